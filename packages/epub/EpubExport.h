#pragma once

// The e-book export: a document as an EPUB 2.0 publication.

#include "packages/epub/EbookMeta.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TShape;
} // namespace model

namespace packages {

/// What an e-book says of the fonts of its text (the value the option record stores).
enum class TEbookFonts : uint8_t { Unspecified = 0, Specified = 1, Embedded = 2 };

/// The e-book options of the option record.
struct TEbookOptions {
    bool PageMargins = false;
    bool ContinuousNotes = true;
    bool NoteBraces = true;
    bool ManualLists = false;
    bool Limit300 = true;
    int32_t MarginUnit = 2;                                         // 0..5: "%", "in", "cm", "em", "pt", "px"
    std::array<std::string, 4> Margins{"0.5", "0.5", "0.5", "0.5"}; // left, right, top, bottom
    TEbookFonts FontMode = TEbookFonts::Specified;
    std::u16string EmbedExceptions; // family names separated by "||"
};

/// What one run of the package writer found.
struct TEpubRun {
    int32_t OptionalCuts = 0;
    int64_t TotalBytes = 0;
    int64_t LargestBytes = 0;
};

/// A picture that can be the book's cover.
struct TAvailableCover {
    bool Chosen = false;
    model::TShape* Shape = nullptr;
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    std::u16string FileName;
};

/// The cover candidates of a document: its large pictures of the main text
/// (at most 10), the one of the "_ebook_cover" bookmark chosen.
std::vector<TAvailableCover> CollectCoverCandidates(model::TDoc& doc);

/// The sorting form of an author's name: "Victor Hugo" gives "Hugo, Victor".
std::u16string AuthorFileAs(std::u16string_view author);

/// Writes the document as an EPUB file, replacing `target` only once the whole
/// book is written (a failed export leaves the old book). The document is not
/// changed. False when the book could not be written.
bool ExportEbook(model::TDoc& doc, const std::u16string& target, const TSaveDocAsEbookOptions& metadata,
                 const TEbookOptions& options);

/// The metadata a document gets before the e-book dialog has been filled for it:
/// its title (else its file name without extension), author (else the user's
/// name), subject and comments, and today's date.
TSaveDocAsEbookOptions DefaultEbookMetadata(const model::TDoc& doc);

/// The command "Enregistrer comme eBook": asks for the book's file (the
/// document's name with ".epub"), exports the document there and starts the
/// MOBI converter on it. False when cancelled or when the book was not written.
bool SaveDocumentAsEbook(model::TDoc& doc);

} // namespace packages
