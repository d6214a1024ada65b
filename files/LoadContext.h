#pragma once

#include "files/ReadWindow.h"

#include "model/BorderSets.h"
#include "model/DocTypes.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TabStops.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TPar;
class TField;
class TStyleList;
struct TDocOpeningOptions;
} // namespace model

namespace files {

/// A paragraph list a reader fills: the main text or one of the other stories.
using TParList = std::vector<std::unique_ptr<model::TPar>>;

/// The most bytes a picture of a document may have, whether its file is linked or its data
/// stand in the document.
constexpr uint64_t MaxPictureFileBytes = uint64_t(256) << 20;

/// What a reader had to leave out of a document it read (bits of TLoadContext::LeftOut).
namespace LeftOut {
enum : uint8_t {
    DeepGroups = 0x01,    // text nested deeper than a reader goes
    LargePictures = 0x02, // pictures past the size a picture may have
    CutBinaryData = 0x04, // binary data announced longer than the file, with what followed it
    DeepElements = 0x08,  // the structure of elements nested deeper than a reader goes (their text stays)
    DamagedParts = 0x10,  // parts of a damaged file that do not check out (the rest is read)
    CutText = 0x20,       // the end of a text cut short inside its groups (what precedes it is read)
    // Tracked changes, accepted as the document is read: deletions left out, insertions kept as
    // plain text, the old formats of changed formats dropped.
    AcceptedRevisions = 0x40,
};
}

/// State a format's reader keeps between the test and the read (an open
/// compound-file storage, an unpacked package); freed with the context.
class TFormatState {
public:
    virtual ~TFormatState();
};

/// The state of one load, shared by the loader, every reader and the passes
/// after them. Readers build the document through the paragraph being built
/// and the helpers of LoaderSteps.h.
class TLoadContext {
public:
    TLoadContext(model::TDoc& doc, model::TDocOpeningOptions& options);
    ~TLoadContext();
    TLoadContext(const TLoadContext&) = delete;
    TLoadContext& operator=(const TLoadContext&) = delete;

    model::TDoc& Doc;
    model::TDocOpeningOptions& Options;
    TReadWindow Window;

    /// The paragraph being built and the list it belongs to (its last paragraph).
    model::TPar* Paragraph = nullptr;
    TParList* List = nullptr;
    /// The main text, and stories 1 (footnotes), 2 (endnotes) and 3 (headers and footers).
    TParList Main;
    TParList Footnotes;
    TParList Endnotes;
    TParList HeadersFooters;

    /// Objects opened and not yet closed (an entry that closed may be left null,
    /// so that the others keep their places); objects to delete after the load.
    std::vector<model::TField*> OpenObjects;
    std::vector<model::TField*> DeleteAfterLoad;
    /// SHAPE fields read.
    std::vector<model::TField*> ShapeFields;
    /// Styles as the reader finds them (the document takes them after the read).
    std::unique_ptr<model::TStyleList> Styles;
    /// Indexes in Styles of the character styles read.
    std::vector<int32_t> CharacterStyles;
    /// Stops and borders of the paragraph being built, interned when it ends.
    model::TTabTable Tabs;
    model::TBorderSet Borders{};
    bool BordersPending = false;

    model::TCharFormat DefaultChar{};
    model::TParFormat DefaultPar{};

    /// The caret position the file records (main-text paragraph, offset).
    int32_t CaretParagraph = 0;
    int32_t CaretOffset = 0;

    /// The zoom and zoom mode the file records; 0 and -1 when it records none.
    int32_t Zoom = 0;
    int32_t ZoomMode = -1;

    /// The format's template document, while it is open (Write, plain text).
    model::TDoc* Template = nullptr;
    std::unique_ptr<TFormatState> FormatState;
    /// A copy of the file made because it was in use, deleted on every path out.
    std::string TemporaryCopy;
    /// The format a recovery copy records for its document, if it records one.
    std::optional<model::DocFormat> StoredFormat;
    /// Styles hold only their differences from their based-on style; readers of
    /// complete formats clear it.
    bool StylesHoldDifferences = true;
    bool ListTableRead = false;
    /// Section words came after the last section break: the section it opens is meant, even
    /// when no text follows.
    bool SectionWordsAfterBreak = false;
    /// The names of the bookmarks of the document the content goes into (paste, insert-file).
    std::vector<std::u16string> TargetBookmarkNames;
    /// What the reader left out (LeftOut bits): the loader tells the user once, after the load.
    uint8_t LeftOut = 0;
    /// Why a reader refused the file, in the user's words (French, lower case, no final stop):
    /// the loader's error message gives it after the file's name. Empty: no reason is told.
    std::string FailureReason;

    /// Appends a new paragraph with that format to the current list and makes it
    /// the paragraph being built.
    model::TPar* NewParagraph(const model::TParFormat& format);
    /// Index of the paragraph being built in its list.
    int32_t ParagraphIndex() const { return int32_t(List->size()) - 1; }
};

} // namespace files
