#pragma once

// The RTF reader's state and steps, shared by its sources: the group parser
// and text (RtfReader.cpp), control words (RtfControlWords.cpp), the tables of
// fonts, colours, styles and lists (RtfTables.cpp) and the destinations that
// put content into the document (RtfContent.cpp).

#include "files/LoaderSteps.h"
#include "files/rtf/RtfKeywords.h"

#include "host/base/TResult.h"

#include "model/BorderSets.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace model {
class TDoc;
class TField;
enum class ObjectKind : uint8_t;
class TPar;
class TSection;
class TShape;
class TStyle;
} // namespace model

namespace files {

class TLoadContext;
class TReadWindow;

/// Lengths of the model are kept within 22 inches, the most a page allows.
constexpr int32_t MaxTwips = 31680;

inline int32_t ClampValue(int64_t value, int64_t low, int64_t high)
{
    return int32_t(value < low ? low : value > high ? high : value);
}

/// Bits of the reader's flags.
namespace RtfFlag {
enum : uint16_t {
    MacText = 0x0001,            // text bytes are Mac Roman
    InStyleSheet = 0x0002,       // format words go to the style being read
    InNote = 0x0004,             // no nested notes, headers, footers or shapes
    Endnote = 0x0008,            // the note being read is an endnote
    InHeaderFooter = 0x0010,     // no nested headers, footers or notes
    SkipText = 0x0020,           // deleted text: nothing is appended
    InToc = 0x0040,              // attributes equal to the "Hyperlink" style's are not set
    InFieldInstruction = 0x0080, // \tab is a tab character; ends and breaks are ignored
    InListPictures = 0x0100,     // pictures are collected for picture bullets
    InListOverride = 0x0200,     // \listid, \ls, \levelstartat go to the override
    StartAtOverride = 0x0400,    // the override makes a list of its own
    InShape = 0x0800,
    InPictureProperties = 0x1000,
    DropCapPending = 0x4000, // the \par that ends a drop-cap paragraph starts no new one
    CollectingText = 0x8000, // text is in the document code page
};
}

/// An entry of the font table.
struct TRtfFont {
    int32_t Number = 0;
    int32_t Font = 0; // the document font (attribute 0)
    std::u16string Name;
    int32_t CharSet = int32_t(0x80000000);
    uint8_t PitchAndFamily = 0; // \froman.. and \fprq, as a logical font holds them
    uint8_t Panose[10] = {};    // {\*\panose}; all zero when the entry has none
};

/// A level of a list override: each value is set or not.
struct TRtfOverrideLevel {
    model::TListLevel Level;
    bool StartSet = false;
    bool FormatSet = false;
    bool AlignmentSet = false;
    bool FollowerSet = false;
    bool NoRestartSet = false;
};

/// One state of the group stack: what closing a group restores.
struct TRtfState {
    model::TCharFormat Char;
    int32_t CharSet;
    model::TParFormat Par;
    int32_t FallbackCount;
    bool SkipText;
};

/// Reads one RTF stream into the document of a load context. Pictures and
/// shapes are read through the picture reader (files::Services().Pictures()).
class TRtfReader {
public:
    explicit TRtfReader(TLoadContext& context);
    ~TRtfReader();
    TRtfReader(const TRtfReader&) = delete;
    TRtfReader& operator=(const TRtfReader&) = delete;

    /// Reads the stream; false when a read failed or memory ran out.
    bool Read();

    TLoadContext& Context() { return m_ctx; }
    TReadWindow& Input() { return m_in; }
    /// Skips the rest of the group the position stands in, up to its closing brace.
    void SkipGroupRest();
    /// The stream ended inside a group other than the document's own.
    void NoteEndInsideGroup() { m_endedInsideGroup = true; }
    /// Passes the `count` bytes of \bin data; false (and the load told so) when the data runs
    /// past the end of the stream.
    bool SkipBinaryData(int32_t count);
    /// Reads the rest of the group the position stands in as document text, in a state
    /// of its own (the text of a text box).
    void ReadGroupAsBodyText();
    /// The reading flags (RtfFlag).
    uint16_t Flags() const { return m_flags; }
    /// Pictures read inside \listpicture, for the levels' picture bullets.
    std::vector<model::TShape*>& ListPictures() { return m_listPictures; }

    /// Groups deeper than this are skipped whole.
    static constexpr int MaxDepth = 500;

private:
    friend class TRtfDepthScope;
    friend class TRtfGroupWalk;

    // ---- groups and text (RtfReader.cpp)
    void ParseRtfGroup(bool saveState);
    void ParseLoop(bool pushed);
    void HandleBackslash(bool collecting, std::u16string* collected);
    void HandleOpenBrace();
    /// At '{': reads the group as a destination when its first word is one, else skips it.
    void HandleOpenBraceAsDestination();
    /// At "{\*" or "{\word": reads the group as a destination when the word is
    /// one, skips a star group otherwise; false when it is an ordinary group
    /// (the position is then past its first word, which `token`/`id` hold).
    bool TryDestinationGroup(bool star);
    void AppendTextRun();
    void AppendScratchText();
    void AppendDecodedBytes(const uint8_t* bytes, size_t count);
    bool AppendRtfSpecialChar(uint32_t c);
    void AppendUnicode(int32_t param);
    void SkipRtfUnicodeFallback();
    /// \uN in text a destination collects: the character, its fallback passed over.
    void CollectUnicode(int32_t param, std::u16string& target);
    /// At a backslash before no letter, in text a destination collects: a run
    /// of \'hh escapes is decoded in the document code page, the symbols in
    /// `kept` are kept as characters, other symbols are dropped.
    void CollectControlSymbol(std::u16string& target, std::string_view kept);
    void PushRtfState();
    void PopRtfState();
    void CompleteParagraph();
    uint16_t RtfCurrentCodePage() const;
    /// The double-byte code page escaped bytes of text are read in now, or 0 for a single-byte one.
    uint16_t MultiByteCodePageOfText() const;
    void SetCodePage(uint16_t codePage);
    std::u16string DecodeBytes(const uint8_t* bytes, size_t count, uint16_t codePage) const;
    /// Where the run of plain text at the position ends: before the first byte
    /// that is no plain text or is `stop` (0: none).
    size_t PlainTextEnd(char16_t stop = 0) const;
    /// Collects the text of a destination up to its closing brace (or to a stop character).
    void CollectRtfText(std::u16string& out, char16_t stop = 0);
    bool EnterNested();
    void LeaveNested() { --m_depth; }
    void ReadRtfPanose(uint8_t (&panose)[10]);
    /// After a group: notes when the stream ended before its closing brace.
    void NoteIfEndedInsideGroup();

    // ---- control words (RtfControlWords.cpp)
    void HandleRtfControlWord(const TRtfToken& token, int id, model::TCharFormat& cf, model::TParFormat& pf);
    void HandleRtfBodyWord(const TRtfToken& token, int id);
    bool HandleCharWord(const TRtfToken& token, int id, model::TCharFormat& cf);
    bool HandleParWord(const TRtfToken& token, int id, model::TParFormat& pf);
    bool HandleTableWord(const TRtfToken& token, int id);
    bool HandleSectionWord(const TRtfToken& token, int id);
    bool HandleDocumentWord(const TRtfToken& token, int id);
    void SetCharAttr(model::TCharFormat& cf, int attribute, int32_t value, bool onlyWhenChanged);
    bool SuppressedInToc(const model::TCharFormat& cf, int attribute, int32_t value) const;
    int32_t RtfColorParam(const TRtfToken& token) const;
    void SelectBorder(model::TBorder* border);
    void WriteBorderField(int field, int32_t value);
    void ApplyPlain(model::TCharFormat& cf);
    void ApplyFont(model::TCharFormat& cf, int32_t number);
    void EndParagraphWord(int id);
    void StartNewParagraph();
    void EndRow();
    void EndSection();
    void ResetRow();
    void ApplyPard(model::TParFormat& pf);
    bool TargetIsMainText() const;
    bool TargetInTable() const;
    bool TablesForbidden() const;

    // ---- tables (RtfTables.cpp)
    void HandleRtfDestination(int id);
    void ReadRtfFontTable();
    void ReadRtfColorTable();
    void ReadRtfStyleSheet();
    void ReadRtfStyle();
    void ReadKeyCode(model::TStyle& style);
    void ReadRtfListTable();
    void ReadList();
    void ReadRtfListLevel();
    void ReadLevelText(model::TListLevel& level);
    void ReadRtfListOverride();
    void ReadRtfOldNumbering(model::TParFormat& pf);
    model::TListLevel* CurrentListLevel();
    const TRtfFont& FontOfNumber(int32_t number) const;
    /// The styles read so far by file number, made again when the list has grown.
    const TStyleIdIndex& StyleIndex();

    // ---- content destinations (RtfContent.cpp)
    /// Reads the text of a destination into `target` (emptied first), up to and with its closing brace.
    void ReadTextProperty(std::u16string& target);
    double ReadDateGroup();
    void ReadBookmarkStart();
    void ReadBookmarkEnd();
    void ReadRtfField();
    void ReadFieldInstruction();
    void ReadRtfIndexEntry();
    /// Makes `list` the target of the text that follows, for a story of its own
    /// (a header, a footer or a note): its first paragraph opens a new container
    /// of `kind` and takes the current character format. Returns the container.
    model::TField* BeginStory(std::vector<std::unique_ptr<model::TPar>>& list, model::ObjectKind kind);
    void ReadRtfHeaderFooter(int slot);
    void ReadRtfNote();
    void ReadNoteSeparator(int id);
    void ReadUpr();
    void ReadUd();
    void ReadRecoveryName();
    void ReadRecoveryFormat();
    void CloseFieldAfterResult(model::TField* field, size_t openIndex, int32_t parCount, int32_t length,
                               bool hadToc);
    /// At a "{\*" group inside a field instruction: reads a form field's data group
    /// ({\*\formfield ...}) for the state of a check box, skips any other.
    void ReadFormFieldOrSkip();

    TLoadContext& m_ctx;
    model::TDoc& m_doc;
    TReadWindow& m_in;
    TRtfToken m_token;

    // Text.
    model::TCharFormat m_char{};
    int32_t m_charSet = 0;
    int32_t m_fallbackCount = 1;
    uint16_t m_docCodePage = 1252;
    int32_t m_defaultLanguage = 1033;
    uint16_t m_flags = 0;
    uint16_t m_tableCodePage = 0; // code page of the table in m_table
    const std::array<char16_t, 256>* m_table = nullptr;
    std::u16string m_scratch; // converted text before it is appended

    // Groups.
    int m_depth = 0;
    bool m_outerClosed = false;      // the document's group was closed by its brace
    bool m_endedInsideGroup = false; // the stream ended inside a group inside the document's
    std::vector<TRtfState> m_stack;

    // Fonts and colours.
    std::vector<TRtfFont> m_fonts; // sorted by number after the table
    TRtfFont m_default;            // the default font: the first of the table
    std::vector<int32_t> m_colors;

    // Sections, rows, cells and borders.
    model::TSection* m_section = nullptr;
    std::unique_ptr<model::TTableRowRecord> m_row;
    model::TTableCell m_cell{};
    int32_t m_closedCells = 0;
    int32_t m_rowWidthType = 0; // \trftswidth: 2 fiftieths of a percent
    model::TBorder* m_border = nullptr;
    uint8_t m_borderOpen = 0; // fields of m_border still to be written: 1 width, 2 style, 4 colour, 8 spacing
    int32_t m_parShading = 0;
    int32_t m_parPattern = model::AutoColor;
    int32_t m_charShading = 0;
    int32_t m_charPattern = model::AutoColor;
    int32_t m_column = 0;
    model::TabKind m_tabKind = model::TabKind::Left;
    int m_tabLeader = 0;
    // Drop caps.
    int32_t m_dropCapKind = 0;
    int32_t m_dropCapLines = 0;
    int32_t m_dropCapDistance = 0;

    // Lists.
    std::vector<std::unique_ptr<model::TAutoList>> m_listDefs; // entry 0 a dummy
    std::vector<int> m_levelsRead;
    int32_t m_overrideListId = int32_t(0x80000000);
    int32_t m_overrideNumber = 0;
    int m_overrideLevelIndex = 0;
    std::array<TRtfOverrideLevel, 9> m_overrideLevels;
    std::vector<model::TShape*> m_listPictures;
    std::u16string m_pnTextBefore;
    std::u16string m_pnTextAfter;

    // Styles and fields.
    model::TStyle* m_style = nullptr;
    std::unique_ptr<TStyleIdIndex> m_styleIndex;
    model::TField* m_field = nullptr;
    size_t m_fieldIndex = 0; // where m_field stands in the open objects
    // Bookmark names met so far, and where each open bookmark stands in the open
    // objects: a file of many bookmarks is read in linear time.
    std::unordered_set<std::u16string> m_bookmarkNames;
    std::unordered_map<std::u16string, size_t> m_openBookmarks;
    std::array<int32_t, 6> m_date{}; // year, month, day, hour, minute, second
    /// The state of the check box whose field instruction is being read: \ffres and \ffdefres
    /// (-1 when the instruction has none; a result of 25 leaves the default in force).
    struct TFormField {
        int32_t Result = -1;
        int32_t Default = -1;
    };
    TFormField m_formField;
};

/// Counts one level of nesting for the time of a scope; Entered() is false
/// (and the group was skipped) past the deepest level.
class TRtfDepthScope {
public:
    explicit TRtfDepthScope(TRtfReader& reader) : m_reader(reader), m_entered(reader.EnterNested()) {}
    ~TRtfDepthScope()
    {
        if (m_entered)
            m_reader.LeaveNested();
    }
    TRtfDepthScope(const TRtfDepthScope&) = delete;
    TRtfDepthScope& operator=(const TRtfDepthScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    TRtfReader& m_reader;
    bool m_entered;
};

/// How a walk over a group treats the groups nested in it.
enum class TRtfNested : uint8_t {
    Skip,           // passed over whole
    AsDestinations, // read as a destination when their first word opens one, else passed over
    Enter,          // walked into: their words come too
    Report,         // handed to the caller at their opening brace
};

/// What the next step of a walk over a group found.
enum class TRtfItem : uint8_t {
    End,   // the group's closing brace, now passed, or the end of the data
    Word,  // a control word, scanned into the walk's token
    Group, // an opening brace, not passed (TRtfNested::Report only)
    Other, // text, a control symbol or a control byte, not passed
};

/// Walks the rest of the group the position stands in, up to its closing
/// brace: the step the destinations that read control words share. Nesting is
/// counted without recursion; a group skipped goes through SkipGroupRest.
class TRtfGroupWalk {
public:
    TRtfGroupWalk(TRtfReader& reader, TRtfToken& token, TRtfNested nested);
    TRtfGroupWalk(const TRtfGroupWalk&) = delete;
    TRtfGroupWalk& operator=(const TRtfGroupWalk&) = delete;

    /// The next item; after an Other item the caller reads it or calls PassOther.
    TRtfItem Next();
    /// The next control word, passing every Other item; false at the end.
    bool NextWord();
    /// Passes the Other item at the position: a control symbol, else one byte.
    void PassOther();
    /// After a Group item, once the caller has passed its opening brace: the
    /// group is walked into, so that its closing brace does not end the walk.
    void EnterGroup() { ++m_depth; }

private:
    TRtfReader& m_reader;
    TReadWindow& m_in;
    TRtfToken& m_token;
    TRtfNested m_nested;
    int m_depth = 0; // groups walked into and not yet closed
};

/// While the style sheet or the list table is read, words may append codes to
/// the paragraph being built; they go to a scratch paragraph that is dropped.
class TScratchParagraph {
public:
    explicit TScratchParagraph(TLoadContext& context);
    ~TScratchParagraph();
    TScratchParagraph(const TScratchParagraph&) = delete;
    TScratchParagraph& operator=(const TScratchParagraph&) = delete;

private:
    TLoadContext& m_ctx;
    model::TPar* m_saved;
    std::unique_ptr<model::TPar> m_scratch;
};

/// Reads the RTF stream of a load context (formats 0 and 4); an error with its
/// reason when a read failed or memory ran out. Truncated input loads what it holds.
host::TStatus ReadRtfDocument(TLoadContext& context);

} // namespace files
