#pragma once

// The e-book export's state, shared by its sources: the package, chapters and
// navigation (EpubExport.cpp) and the chapter writer with its style sheet (EbookWriter.cpp).

#include "packages/epub/EpubExport.h"

#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TField;
class TPar;
class TShape;
class TFrequencyMemList;
} // namespace model

namespace packages {

class TXML;

/// One chapter entry: where it starts, its file name and title.
struct TEbookEntry {
    std::string Name;
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    std::u16string Title;
    int64_t Size = 0;
    bool PicturePage = false;
    /// Its first paragraph (or offset) starts a chapter file whatever the size.
    bool Forced = false;
    /// Written inside the file before it, behind an "ncx" anchor.
    bool Merged = false;
    int32_t Depth = 9;
};

/// The styles of one level (0 body text, 1..9 headings).
struct TEbookLevel {
    std::vector<model::TParFormat> Paragraphs;
    std::vector<int64_t> ParagraphWeights;
    std::vector<model::TCharFormat> Characters;
    std::vector<int64_t> CharacterWeights;
    model::TCharFormat Base{};
    bool HasBase = false;
};

/// One run of the package writer over a document.
class TEpubWriter {
public:
    TEpubWriter(model::TDoc& doc, const TSaveDocAsEbookOptions& metadata, const TEbookOptions& options);
    ~TEpubWriter();
    /// Writes the whole book into the temporary folder and zips it into the target; false on failure.
    bool Write(const std::u16string& target, int64_t limit, TEpubRun& run);

    // ---- chapters (EbookWriter.cpp)
    int64_t WriteChapter(size_t entry);
    void CollectFormats();
    std::string StyleSheet() const;

    // ---- helpers (EpubExport.cpp)
    int32_t HeadingLevel(int32_t paragraph) const;
    int32_t HeadingDepth(int32_t paragraph) const;
    bool IsSkipped(int32_t paragraph) const;
    std::string BookmarkHref(const std::u16string& name, size_t current) const;
    std::string NoteHref(const model::TField& note) const;
    /// The unmerged entry whose range holds the position.
    size_t EntryOfPosition(int32_t paragraph, int32_t offset) const;
    size_t LastEntryOfFile(size_t entry) const;

    model::TDoc& Doc;
    const TSaveDocAsEbookOptions& Metadata;
    const TEbookOptions& Options;
    std::string Folder; // the book's temporary folder, with a final "/"
    std::string Language = "en";
    int32_t MinHeading = 1;
    std::vector<TEbookEntry> Entries; // the last is the sentinel
    size_t FirstNotesEntry = 0;
    std::map<const model::TField*, int32_t> FieldIndexes;
    std::map<const model::TField*, int32_t> NoteNumbers;
    model::TShape* Cover = nullptr;
    int32_t CoverParagraph = -1;
    std::string CoverFile;
    TXML* Manifest = nullptr;
    int32_t PictureCounter = 0;
    /// Picture files written: name and bytes, for files written twice.
    std::vector<std::pair<std::string, std::string>> Pictures;
    TEbookLevel Levels[10];
    std::vector<std::string> CellStyles;
    std::vector<std::string> RuleStyles;
    std::vector<std::string> FontFaces;
    std::vector<std::string> FontFiles;

private:
    void CollectChapters(int64_t limit);
    void MergeChapters(int64_t limit, TEpubRun& run);
    void AddNotesEntries(int64_t limit);
    void EmbedFonts();
    std::string PackageDocument(const std::string& identifier, std::unique_ptr<class TXmlDocument>& xml);
};

/// Twips as em of a font size in half-points: ".5em", "0", "-.5em".
std::string TwipsToEm(int64_t twips, int32_t baseHalfPoints);

} // namespace packages
