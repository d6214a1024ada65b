#pragma once

#include "host/base/Geometry.h"
#include "host/base/TSecret.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/DocSettings.h"
#include "model/DocTypes.h"
#include "model/LanguageId.h"
#include "model/TCompoundFragment.h"
#include "model/TDocFields.h"
#include "model/TDocSections.h"
#include "model/TDocShapes.h"
#include "model/TDocSelection.h"
#include "model/TDocViewState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace model {

class TPar;
class TSection;
class TField;
class TShape;
class TAutoList;
class TTableRow;
class TPostActions;
class TStyleList;
class TDocWindow;
struct TPageParams;
struct TSectionFormat;
struct TNoteSettings;

/// One open document: its paragraphs in four stories, the objects they name
/// (sections, styles, fields, shapes, list definitions), its interned character
/// formats, what is selected, its view state and state flags. Its window, when it has one, lives as
/// long as it does.
class TDoc {
public:
    explicit TDoc(TDocKind kind = TDocKind::WithoutWindow);
    ~TDoc();
    TDoc(const TDoc&) = delete;
    TDoc& operator=(const TDoc&) = delete;

    // ---- identity and file
    uint32_t ConstructionNumber() const { return m_constructionNumber; }
    std::u16string FileName;
    DocFormat FormatCode = DocFormat::Rtf;
    int32_t PlainTextEncoding = 0;
    uint8_t PlainTextOption = 0;
    TDocProperties Properties;
    /// The title, keywords and author of the document's web page.
    TSaveAsWebInfo WebInfo;
    TDocSettings Settings;
    double LastBackupTime = 0;
    /// Derived from the password of an encrypted document; wiped with the document.
    host::TSecret EncryptionKey;
    /// An open descriptor on the document's file, -1 when none.
    int FileHandle = -1;
    /// A temporary file of the document, deleted with it while OwnsTemporaryFile is set.
    std::string TemporaryFilePath;
    int TemporaryFileHandle = -1;

    bool IsModified() const { return m_modified; }
    /// Asks for a user-interface refresh when the flag changes.
    void SetModified(bool modified);
    bool NeedsSaving() const;
    /// Saved at least once and kept in the templates folder.
    bool IsTemplate() const;

    // ---- paragraphs of all stories in one list
    int32_t ParagraphCount() const { return int32_t(m_paragraphs.size()); }
    TPar* Paragraph(int32_t index) const { return m_paragraphs[size_t(index)].get(); }
    /// A new empty paragraph of this document; the caller puts it in the list.
    std::unique_ptr<TPar> CreateParagraph();
    /// Inserts a paragraph at `index` into `story` (whose count grows) and sets its index.
    TPar* InsertParagraph(int32_t index, TStory story, std::unique_ptr<TPar> paragraph);
    /// Removes a paragraph from the list and from its story's count; the caller owns it.
    std::unique_ptr<TPar> RemoveParagraph(int32_t index);
    int32_t StoryParagraphCount(TStory story) const { return m_storyCounts[size_t(story)]; }
    int32_t FirstParagraphOfStory(TStory story) const;
    int32_t LastParagraphOfStory(TStory story) const;
    /// The story whose paragraphs hold the index; 3 beyond them all.
    TStory StoryOfParagraph(int32_t index) const;
    bool IsNoteParagraph(int32_t index) const;
    int32_t ParagraphLength(int32_t index) const;
    /// Painted dimmed: the story that is not being edited, when the options ask.
    bool IsParagraphDimmed(int32_t index) const;

    /// `change`: the edit of its text that calls for it, when that is all that changed.
    void RelayoutParagraph(int32_t paragraphIndex, const TTextChange* change = nullptr);
    void DiscardLineLayouts();
    void RenumberParagraphs(int32_t start);

    TCharFormatTable& CharFormats() { return m_charFormats; }
    void GetInternedCharFormat(TCharFormat& out, int32_t index) const;

    // ---- objects named by the content stream; the document owns them
    /// The sections (TDocSections.cpp), the fields (TDocFields.cpp) and the shapes (TDocShapes.cpp).
    TDocSections& Sections() { return *m_sections; }
    const TDocSections& Sections() const { return *m_sections; }
    TDocFields& Fields() { return *m_fields; }
    const TDocFields& Fields() const { return *m_fields; }
    TDocShapes& Shapes() { return *m_shapes; }
    const TDocShapes& Shapes() const { return *m_shapes; }
    TAutoList* NewList();
    TTableRow* NewTableRow();
    /// Frees an object the document owns (when its codes are gone for good).
    void DeleteList(TAutoList* list);
    /// Puts a list of the document at an index of its list of lists (the end when past it).
    void MoveList(TAutoList* list, size_t index);
    void DeleteTableRow(TTableRow* row);
    /// Moves a row whose codes leave the document with a transfer run out
    /// of its list; it keeps its handle and owner, so the run is accepted back.
    std::unique_ptr<TTableRow> DetachTableRow(TTableRow* row);
    void AttachTableRow(std::unique_ptr<TTableRow> row);
    /// Hands objects to another document, keeping their handles, so that the
    /// codes naming them are valid there: rows (as sections and fields do) leave
    /// this document's list and are returned for the target to attach (an
    /// insertion of the run that names them does it); list definitions (as
    /// shapes do) go straight into the target's list. nullptr when the
    /// object is not this document's.
    std::unique_ptr<TTableRow> HandOverTableRow(TTableRow* row, TDoc& target);
    bool HandOverList(TAutoList* list, TDoc& target);
    bool OwnsList(TListHandle handle) const;
    bool OwnsRow(TRowHandle handle) const;
    const std::vector<std::unique_ptr<TAutoList>>& Lists() const { return m_lists; }
    TStyleList& Styles() { return *m_styles; }
    const TStyleList& Styles() const { return *m_styles; }

    int32_t DefaultTabWidth() const { return m_defaultTabWidth; }
    /// Widths below 1 twip are refused (the default stops need a step).
    void SetDefaultTabWidth(int32_t twips);
    THyphenationSettings Hyphenation;

    // ---- words, sentences and plain text (TDocWords.cpp)
    /// The range word moves stay in: the current story.
    void GetNavigationRange(TDocRange& out);
    TDocPosition PrevWordStart(const TDocPosition& position);
    TDocPosition NextWordStart(const TDocPosition& position);
    TDocSpan GetWordAt(const TDocPosition& position);
    /// Length 0 when there is none.
    TDocSpan GetWebAddressAt(const TDocPosition& position);
    TDocSpan GetFilePathAt(const TDocPosition& position);
    TDocSpan GetAddressAt(const TDocPosition& position);
    TDocSpan GetAddressOrWordAt(const TDocPosition& position);
    /// A number, a roman numeral or a single letter opening a paragraph or
    /// following a break, followed by ")" or ".".
    bool IsEnumerator(const TDocSpan& span);
    bool IsSentenceStart(const TDocPosition& position);
    /// The sentence around a position, within its paragraph.
    void GetSentenceAt(const TDocPosition& position, TDocRange& out);
    /// Flags: 1 breaks as spaces, 2 search codes, 4 no-break space as U+00A0,
    /// 8 no-break and optional hyphens as U+2011 and U+00AD, 0x10 visible
    /// names, 0x20 optional hyphen as space, 0x40 symbol positions as "*".
    std::u16string GetPlainText(const TDocSpan& span, uint32_t flags);
    /// The part of a range in its first paragraph.
    std::u16string GetRangeText(const TDocRange& range, uint32_t flags);
    /// Every paragraph's part of a range, their end characters included but the last.
    std::u16string GetMultiParagraphText(const TDocRange& range, uint32_t flags);

    // ---- tables (TDocTables.cpp). A table is a run of in-table paragraphs of one
    // story; cells end with a cell end, rows with a one-position row-end marker
    // whose code names the row's record. Every walk stays inside the story and
    // the table, so a damaged table gives short answers, never a walk past it.
    bool IsInTable(int32_t paragraph) const;
    /// A paragraph of length 1 in a table whose end is a row end.
    bool IsRowEndMarker(int32_t paragraph) const;
    /// Offset 0 of the cell's first paragraph to the end of the one that ends it.
    void CellRange(int32_t paragraph, TDocRange& out);
    /// Offset 0 of the row's first paragraph to its row-end marker (offset 1).
    void RowRange(int32_t paragraph, TDocRange& out);
    /// Offset 0 of the table's first paragraph to the end of its last.
    void TableRange(int32_t paragraph, TDocRange& out);
    /// The table's range and its row records in order (the list is replaced).
    void TableRows(int32_t paragraph, std::vector<TTableRow*>& rows, TDocRange& out);
    /// A table as the table caches keep it: its range, its row records in order, and what
    /// layout notes of it: the width it last made the rows ready for (unset until it notes
    /// one), with the leftmost and rightmost cell edges of all the rows at that width.
    struct TCachedTable {
        TDocRange Range;
        std::vector<TTableRow*> Rows;
        int32_t PreparedWidth = int32_t(0x80000000);
        int32_t LeftEdge = 0;
        int32_t RightEdge = 0;
    };
    /// The cached table around a paragraph, made on first use; it stays where it is until the
    /// caches are cleared. Layout reads it for every page a long table runs onto.
    TCachedTable& CachedTable(int32_t paragraph);
    /// The record of the row holding the paragraph; nullptr for a damaged row.
    TTableRow* TableRowOf(int32_t paragraph);
    int32_t CellIndexOfParagraph(int32_t paragraph);
    /// The range of cell `cellIndex` of the row that starts at `rowFirstParagraph`;
    /// false (and the row's marker) when the row has fewer cells.
    bool CellRangeAt(int32_t rowFirstParagraph, int32_t cellIndex, TDocRange& out);
    /// The x edges of the paragraph's cell, twips; both 0x3FFFFFFF past the
    /// row's cell count (the row-end marker).
    void CellXRange(int32_t paragraph, int32_t& left, int32_t& right);
    bool InSameCell(int32_t first, int32_t second);
    /// Empties the caches of table, row and cell ranges; every change of
    /// structure calls it.
    void ClearTableCaches();
    /// Cells and rows longer than this many paragraphs are cached.
    static constexpr int32_t LongTablePartParagraphs = 64;
    int32_t CachedLongCellCount() const;
    /// A new fragment in which no range crosses a row boundary.
    TFragmentPtr SplitFragmentByRows(const TCompoundFragment& fragment);
    /// Rewrites the fragment into whole-cell ranges.
    void SplitFragmentByCells(TCompoundFragment& fragment);
    /// The paragraph lies in a cell covered by a vertical merge.
    bool IsHiddenCellParagraph(int32_t paragraph);
    /// The paragraph itself, or the first paragraph of the cell whose merge covers it.
    int32_t VisibleCellParagraph(int32_t paragraph);
    /// The indices of the cells below that the merge started by the paragraph's cell covers.
    std::vector<int32_t> MergedCellsBelow(int32_t paragraph);

    // ---- headings collapsed in the view (TDocCollapsed.cpp). A collapsed
    // heading hides the main-text paragraphs under it down to the next heading
    // of its level or higher; a document without window hides nothing.
    /// The heading can be collapsed (the collapse option allows it).
    bool IsCollapsibleHeading(int32_t paragraph) const;
    /// The number of hidden ranges, rebuilt when the collapsed-headings flag asks for it.
    int32_t CollapsedRanges();
    /// The hidden range holding the paragraph; first = -1 when none.
    void CollapsedRangeOf(int32_t paragraph, int32_t& first, int32_t& last);
    /// The heading of the range hiding the paragraph, or the paragraph itself
    /// (or the last earlier one that no collapse hides, for note text).
    int32_t VisibleParagraphAtOrBefore(int32_t paragraph);
    /// The position, or the end of the visible paragraph before it when it is hidden.
    void VisiblePositionAtOrBefore(const TDocPosition& position, TDocPosition& out);
    /// A note paragraph whose reference mark a collapsed heading hides.
    bool IsNoteHiddenByCollapse(int32_t paragraph);
    /// Hidden by a vertical merge, by a collapsed heading, or note text of a hidden reference.
    bool IsParagraphHidden(int32_t paragraph);

    /// Rows with a percentage width keep their stored widths instead of being
    /// scaled to the space a table is given.
    bool NoTablePercentScaling = false;

    // ---- ranges and their shape against tables (TDocRanges.cpp)
    /// Offsets limited, ends in order, a start at a paragraph end moved to the
    /// next paragraph and an end at offset 0 to the previous one's end (not in
    /// a table with the table flag).
    void OrderRangeEnds(TDocRange& range, bool tableFlag);
    /// Cell ends, Normalise and the merging of ranges meeting at paragraph ends.
    void NormaliseFragment(TCompoundFragment& fragment);
    bool IsCellSelection(const TCompoundFragment& fragment);
    bool RangeCutsTableRow(const TDocRange& range);
    bool RangeCrossesNoteEnd(const TDocRange& range);
    bool IsAtNoteEnd(const TDocPosition& position);
    bool IsWholeWordsFragment(const TCompoundFragment& fragment);

    // ---- character formats at positions (TDocRanges.cpp)
    /// The format of the character before a position, with the rules at the
    /// end of fields unless state flag 88 is set.
    void CharFormatAtPosition(const TDocPosition& position, TCharFormat& out);
    void CharFormatInParagraph(int32_t paragraph, int32_t offset, TCharFormat& out);
    TLanguageId LanguageAt(int32_t paragraph, int32_t offset);
    /// Over a fragment (or the range, or the selection when both are nullptr);
    /// attributes that differ are unset.
    void CommonParagraphFormat(const TCompoundFragment* fragment, const TDocRange* range, TParFormat& out);
    void CommonCharacterFormat(const TCompoundFragment* fragment, const TDocRange* range, TCharFormat& out);

    // ---- ranges of paragraphs and stories (TDocRanges.cpp)
    void LastCharOfParagraph(TDocPosition& position, int32_t paragraph);
    void EndOfParagraph(TDocPosition& position, int32_t paragraph);
    void ParagraphRange(int32_t paragraph, TDocRange& out);
    void AllParagraphsRange(TDocRange& out);
    void StoryRange(TStory story, TDocRange& out);
    void MainTextRange(TDocRange& out);
    void CurrentStoryRange(TDocRange& out);
    /// The main text and both note stories.
    void DocumentRange(TDocRange& out);

    // ---- what is selected (TDocSelection.cpp)
    TDocSelection& Select() { return *m_select; }
    const TDocSelection& Select() const { return *m_select; }

    // ---- formats taken by edits
    /// Taken just before content is removed: the format of the range's first
    /// position and of the position after it.
    TCharFormat RemovedFirstFormat{};
    TCharFormat RemovedFollowingFormat{};

    // ---- language of new text and typing time
    /// The language of all new text when set (not `TLanguageId{}`).
    TLanguageId DefaultLanguage{};
    /// The language at the caret, kept by commands that insert in it.
    TLanguageId CommandLanguage{};
    /// Milliseconds spent typing, typed characters and the tick of the last
    /// activity (0 before the first).
    double TypingTimeMs = 0;
    int32_t TypedCharacters = 0;
    int64_t LastActivityTick = 0;

    // ---- undo bookkeeping
    int32_t UndoIndex = -1;
    int32_t SavedUndoIndex = -1;
    int32_t AutoSaveUndoIndex = int32_t(0x80000000);
    int32_t BackupUndoIndex = int32_t(0x80000000);

    TPostActions& CurrentPostActions() { return *m_postActions[m_currentPostActions]; }
    TPostActions& PostActions(int which) { return *m_postActions[size_t(which)]; }
    void SelectPostActions(int which) { m_currentPostActions = size_t(which); }

    /// What a higher layer keeps per document (the editing layer's undo
    /// list, open operations and field registry). Freed first when the
    /// document goes, while the objects it may name still exist.
    class TExtension {
    public:
        virtual ~TExtension();
    };
    std::unique_ptr<TExtension>& EditingState() { return m_editingState; }
    /// What layout keeps per document (the laid-out pages and the view's
    /// arrangement). Freed after the paragraphs, whose lines leave their
    /// boxes first.
    std::unique_ptr<TExtension>& LayoutState() { return m_layoutState; }

    // ---- state flags and their stack
    bool GetStateFlag(TStateFlag flag) const { return m_stateFlags[size_t(flag)] != 0; }
    void SetStateFlag(TStateFlag flag, bool on) { m_stateFlags[size_t(flag)] = on ? 1 : 0; }
    /// Records the flag's value and sets it.
    void PushFlag(TStateFlag flag);
    void PushFlags(TStateFlag first, TStateFlag second);
    /// Records the flag's value and clears it.
    void PushFlagCleared(TStateFlag flag);
    /// Restores the flag of the last entry.
    void PopFlag();
    void PopFlags(int count);
    int FlagStackDepth() const { return int(m_flagStack.size()); }

    /// Marks the document as being changed where an exception would leave it
    /// inconsistent; see TCriticalChangeScope.
    void BeginCriticalChange();
    void EndCriticalChange();

    // ---- how the document is shown (TDocViewState.cpp)
    TDocViewState& View() { return *m_view; }
    const TDocViewState& View() const { return *m_view; }
    void BringToFront();

    TDocWindow* Window() const { return m_window; }

    // ---- naming (TDocNaming.cpp)
    /// The documents folder, "Doc" and the next free number, the format's extension.
    std::u16string UntitledDocumentName();
    /// Author, times, the first paragraph, default styles, caret at the start.
    void InitNewDocument();

private:
    struct TTableCaches;
    TTableCaches& TableCaches();
    /// The row record named by a row-end marker's code.
    TTableRow* RowOfMarker(int32_t paragraph) const;

    uint32_t m_constructionNumber = 0;
    bool m_modified = false;
    std::vector<std::unique_ptr<TPar>> m_paragraphs;
    std::array<int32_t, StoryCount> m_storyCounts{};
    TCharFormatTable m_charFormats;
    std::unique_ptr<TDocSections> m_sections;
    std::unique_ptr<TStyleList> m_styles;
    std::unique_ptr<TDocFields> m_fields;
    std::unique_ptr<TDocShapes> m_shapes;
    std::vector<std::unique_ptr<TAutoList>> m_lists;
    std::vector<std::unique_ptr<TTableRow>> m_rows;
    int32_t m_defaultTabWidth = 720;
    std::unique_ptr<TDocSelection> m_select;
    std::array<std::unique_ptr<TPostActions>, 2> m_postActions;
    size_t m_currentPostActions = 0;

    std::array<uint8_t, 256> m_stateFlags{};
    std::vector<uint16_t> m_flagStack;

    std::unique_ptr<TDocViewState> m_view;
    TDocWindow* m_window = nullptr;
    std::unique_ptr<TTableCaches> m_tableCaches;
    std::unique_ptr<TExtension> m_editingState;
    std::unique_ptr<TExtension> m_layoutState;
    struct THiddenRange {
        int32_t First;
        int32_t Last;
    };
    std::vector<THiddenRange> m_hiddenRanges;
};

/// Pushes state flags and pops exactly as many when it goes out of scope,
/// also when an exception passes.
class TStateFlagScope {
public:
    explicit TStateFlagScope(TDoc& doc) : m_doc(doc) {}
    TStateFlagScope(TDoc& doc, TStateFlag flag) : m_doc(doc) { Push(flag); }
    ~TStateFlagScope() { m_doc.PopFlags(m_count); }
    TStateFlagScope(const TStateFlagScope&) = delete;
    TStateFlagScope& operator=(const TStateFlagScope&) = delete;
    void Push(TStateFlag flag)
    {
        m_doc.PushFlag(flag);
        ++m_count;
    }
    void PushCleared(TStateFlag flag)
    {
        m_doc.PushFlagCleared(flag);
        ++m_count;
    }

private:
    TDoc& m_doc;
    int m_count = 0;
};

/// Brackets a critical change: ended on every path out of the scope.
class TCriticalChangeScope {
public:
    explicit TCriticalChangeScope(TDoc& doc) : m_doc(doc) { m_doc.BeginCriticalChange(); }
    ~TCriticalChangeScope() { m_doc.EndCriticalChange(); }
    TCriticalChangeScope(const TCriticalChangeScope&) = delete;
    TCriticalChangeScope& operator=(const TCriticalChangeScope&) = delete;

private:
    TDoc& m_doc;
};

} // namespace model
