// The edit-action dispatcher: the table of actions, the workers registered
// for them, and the run of one action with its operation, post-actions,
// follow-ups and after-effects.

#include "editing/EditActions.h"

#include "editing/Actions.h"

#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "layout/Caret.h"
#include "editing/LayoutView.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>
#include <array>
#include <exception>

namespace editing {

using namespace model;
using K = TOperationKind;

namespace {

// Short names that keep the table's last column narrow. KeepView is read in Close, where it stops
// the caret from being scrolled to. KindFromValue marks the three actions whose kind KindOf picks
// by value, so a new row with it also needs a case there.
constexpr uint16_t KV = ActionExtra::KeepView;
constexpr uint16_t TF = ActionExtra::TypingFormatFirst;
constexpr uint16_t RF = ActionExtra::RefreshFields;
constexpr uint16_t FV = ActionExtra::KindFromValue;
constexpr uint16_t KC = ActionExtra::KeepsCharFormat;
constexpr uint16_t SP = ActionExtra::SpellcheckAfter;

// Indexed by the value of TEditAction, so the rows must stand in the order of that enumeration.
// Counted from zero, eaDeleteTocFields is row 38 and eaInsertCharacter row 46. The columns are the
// name, the kind of the recorded operation, whether the action sets TracksLastEdit, and the
// extras. A row left out would shift all those after it without a compile error.
const TEditActionInfo Actions[EditActionCount] = {
    {"eaPageSetup", K::PageSetup, false, KV},
    {"eaFormatParagraphs", K::ParagraphFormat, false, 0},
    {"eaFormatCharacters", K::FontFormat, false, SP},
    {"eaStepCharAttribute", K::FontFormat, false, 0},
    {"eaApplyFormatPainter", K::FormatPainter, false, 0},
    {"eaShrinkOnePage", K::ShrinkPages, false, KV},
    {"eaFormatTabs", K::TabFormat, false, 0},
    {"eaResetToStyleFormat", K::FontFormat, false, FV},
    {"eaQuickParagraphFormat", K::ParagraphFormat, false, FV},
    {"eaApplyStyle", K::ApplyStyleToDocument, false, 0},
    {"eaModifyStyles", K::ApplyStyleToDocument, false, 0},
    {"eaUpdateStylesFromTemplate", K::UpdateStyles, false, KV},
    {"eaTypeText", K::Typing, true, TF},
    {"eaInsertRunAtCaret", K::Typing, true, TF},
    {"eaPaste", K::Paste, true, 0},
    {"eaPasteClipCollection", K::Paste, true, 0},
    {"eaDelete", K::DeleteText, true, 0},
    {"eaReplaceWithRun", K::Typing, true, 0},
    {"eaMoveOrCopy", K::Paste, true, 0},
    {"eaJoinParagraphs", K::JoinParagraphs, true, 0},
    {"eaSplitAtLineEnds", K::SplitParagraphs, true, 0},
    {"eaSortParagraphs", K::SortParagraphs, false, 0},
    {"eaMoveParagraphs", K::MoveParagraphs, false, 0},
    {"eaChangeCase", K::KeyboardLayoutConversion, false, FV},
    {"eaSetDefaultLanguage", K::DefaultLanguageChange, false, SP},
    {"eaAutocorrectTyped", K::AutoCorrection, false, 0},
    {"eaAutocorrectAt", K::AutoCorrection, false, 0},
    {"eaFormatSections", K::SectionFormat, false, 0},
    {"eaInsertBookmark", K::BookmarkFormat, false, RF},
    {"eaDeleteBookmark", K::BookmarkFormat, false, RF},
    {"eaInsertIndexEntry", K::Index, false, 0},
    {"eaMarkIndexEntries", K::Index, false, 0},
    {"eaEditFieldText", K::Command, false, 0},
    {"eaRemoveHyperlink", K::HyperlinkFormat, false, 0},
    {"eaDeactivateHyperlinks", K::DeactivateHyperlinks, false, 0},
    {"eaInsertHyperlink", K::HyperlinkFormat, false, 0},
    {"eaHyperlinksToUrlText", K::HyperlinkFormat, false, 0},
    {"eaBuildTableOfContents", K::BuildTableOfContents, true, 0},
    {"eaDeleteTocFields", K::DeleteFields, false, 0},
    {"eaInsertFieldObject", K::InsertField, true, 0},
    {"eaInsertFieldOfCode", K::InsertField, true, 0},
    {"eaUpdateFields", K::UpdateFields, false, 0},
    {"eaDeleteListedFields", K::DeleteFields, false, 0},
    {"eaSetSectionBreakKind", K::SectionBreakChange, false, 0},
    {"eaHeaderFooterSameAsPrevious", K::SameAsPrevious, false, 0},
    {"eaAssignSectionFormat", K::SectionFormat, false, 0},
    {"eaInsertCharacter", K::InsertCharacter, true, KC},
    {"eaInsertPageNumber", K::InsertPageNumber, false, 0},
    {"eaEnvelopes", K::Envelopes, true, 0},
    {"eaHyphenationOptions", K::Hyphenation, false, 0},
    {"eaUpdateListedFields", K::UpdateFields, false, 0},
    {"eaApplyList", K::CreateList, false, 0},
    {"eaRemoveListFromParagraphs", K::CreateList, false, 0},
    {"eaRemoveList", K::CreateList, false, 0},
    {"eaApplyListAsNew", K::CreateList, false, 0},
    {"eaListNumbersToText", K::CreateList, false, 0},
    {"eaProcessPictures", K::PictureFormat, false, 0},
    {"eaFormatListLevel", K::CreateList, false, 0},
    {"eaRedefineList", K::CreateList, false, 0},
    {"eaInsertNote", K::NoteSettings, true, 0},
    {"eaConvertNotes", K::NoteSettings, false, 0},
    {"eaInsertTable", K::TableFormat, true, 0},
    {"eaTableTab", K::TableFormat, false, 0},
    {"eaTableProperties", K::TableFormat, false, 0},
    {"eaMergeCells", K::TableFormat, true, 0},
    {"eaSplitCells", K::TableFormat, true, 0},
    {"eaSplitTable", K::TableFormat, true, 0},
    {"eaDeleteCells", K::TableFormat, true, 0},
    {"eaEqualizeRowHeights", K::TableFormat, false, 0},
    {"eaEqualizeColumnWidths", K::TableFormat, false, 0},
    {"eaDragTableEdges", K::TableFormat, true, 0},
    {"eaInsertRowsAbove", K::TableFormat, true, 0},
    {"eaInsertRowsBelow", K::TableFormat, true, 0},
    {"eaInsertColumnsLeft", K::TableFormat, true, 0},
    {"eaInsertColumnsRight", K::TableFormat, true, 0},
    {"eaInsertCells", K::TableFormat, true, 0},
    {"eaAlignWithTableAbove", K::AutoCorrection, false, 0},
    {"eaTableToText", K::TableFormat, true, 0},
    {"eaTextToTable", K::TableFormat, true, 0},
    {"eaDocumentProperties", K::DocumentProperties, false, 0},
    {"eaBuildIndex", K::Index, false, 0},
    {"eaProtectSelection", K::ProtectSelection, false, 0},
    {"eaNoteSeparator", K::SectionFormat, false, 0},
    {"eaOvertypeMultiSelection", K::Command, false, 0},
    {"eaFastNavigationMark", K::Command, false, 0},
    {"eaFormatShape", K::PictureFormat, false, 0},
    {"eaDropCap", K::DropCaps, false, 0},
};

bool g_writingForTransfer = false;
int32_t g_transferWrites = 0;

} // namespace

const TEditActionInfo& EditActionInfo(TEditAction code)
{
    // There is no bounds check: the code must be below EditActionCount.
    return Actions[size_t(code)];
}

bool IsWritingForTransfer()
{
    return g_writingForTransfer;
}

void SetWritingForTransfer(bool on)
{
    // Each call with true counts, even when writing is already on, and switching off does not
    // lower the count. Comparing two readings therefore tells whether a write began between them.
    if (on)
        ++g_transferWrites;
    g_writingForTransfer = on;
}

int32_t TransferWriteCount()
{
    return g_transferWrites;
}

void SetKindOverride(TDoc& doc, TOperationKind kind)
{
    // Holds for one action: Close gives the kind to the operation if one is recorded, and in
    // either case sets the value back to 255, which means no override.
    State(doc).KindOverride = uint8_t(kind);
}

/// The kind of an action's operation, some depending on its arguments.
static TOperationKind KindOf(TEditAction code, uint8_t value)
{
    switch (code) {
    case TEditAction::ResetToStyleFormat:
        return value == 0 ? K::ParagraphFormat : K::FontFormat;
    case TEditAction::QuickParagraphFormat:
        // Values 6 and 7 are recorded as list creation, the others as paragraph formatting.
        return value == 6 || value == 7 ? K::CreateList : K::ParagraphFormat;
    case TEditAction::ChangeCase:
        // The kinds for changing case follow one another from 28, so value 3 gives 31. The cap
        // keeps a large value within the known kinds.
        return TOperationKind(std::min(28 + int(value), OperationKindCount - 1));
    default:
        return EditActionInfo(code).Kind;
    }
}

// Runs after the action's operation has been committed, so whatever is chained here gets
// operations of its own behind it. `result` is what the worker passed to Result.
static void FollowUps(TDoc& doc, TEditAction code, const TCharFormat& keptFormat,
                      const TDocPosition& insertedAt, int32_t result)
{
    switch (code) {
    case TEditAction::FormatCharacters:
    case TEditAction::SetDefaultLanguage:
        Services().Language().RestartSpellcheck(doc);
        break;
    case TEditAction::BuildTableOfContents: {
        // Looking one position back finds a table of contents that ends right at the caret. At
        // offset 0 the caret's own position is used.
        TDocPosition before = doc.Select().Caret;
        before.Offset = std::max(0, before.Offset - 1);
        TDocRange toc;
        if (FieldAtPosition(doc, before, &toc, nullptr, FieldCode::Toc, ObjectKind::Field)) {
            std::vector<TField*> near;
            FieldsNearRange(doc, toc, near);
            // Searches from the end for the last page reference and lays the document out as far
            // as its bookmark, so that the update below finds that page. The search ends with this
            // one reference, even if its bookmark does not exist.
            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                if ((*it)->Kind != ObjectKind::Field || (*it)->Code != FieldCode::PageRef)
                    continue;
                std::u16string bookmark;
                ParsePageRefInstruction((*it)->Text, nullptr, nullptr, bookmark);
                if (TField* mark = FindBookmark(doc, bookmark))
                    EnsureLayoutAtPosition(doc, GetFieldStart(doc, *mark));
                break;
            }
            TChainedAction chained(doc, K::BuildTableOfContents);
            actions::UpdateFields(doc, {nullptr, &toc}, FieldCodesOfUpdateFlags(32));
        }
        break;
    }
    case TEditAction::InsertFieldOfCode: {
        // For this action the result is the handle of the inserted field. If it leads to no field,
        // there is nothing to update.
        TField* field = TField::FromHandle(TFieldHandle(uint32_t(result)));
        if (!field)
            break;
        TDocRange range = GetFieldRange(doc, *field);
        TFieldCodeSet only;
        // A code beyond the size of the set is left out, and the update then gets an empty set.
        if (field->Code < only.size())
            only.set(field->Code);
        {
            // The inner block ends the chained action before the caret is moved and the last
            // operation is looked up.
            TChainedAction chained(doc, K::InsertField);
            actions::UpdateFields(doc, {nullptr, &range}, only);
        }
        doc.Select().Caret = GetFieldStart(doc, *field);
        // The update may have added an operation, so the one now at the undo index is given the
        // new caret; otherwise it would still hold the position from before the move.
        if (TOperation* last = OperationAt(doc, doc.UndoIndex))
            last->CaretAfter = doc.Select().Caret;
        break;
    }
    case TEditAction::InsertCharacter: {
        TEditingOptions& options = Services().Options();
        const uint32_t bits = options.EditingBits();
        // The bit is off just while the kept format is applied to the explicit range, and the
        // user's setting is put back afterwards.
        options.SetEditingBits(bits & ~uint32_t(EditingBit::FormatWithoutSelection));
        // The paste engine leaves the caret after the character: the range from
        // where it went in to the caret is the character.
        TDocRange inserted;
        MakeRangeFromPositions(insertedAt, doc.Select().Caret, inserted);
        {
            TChainedAction chained(doc, K::InsertCharacter);
            actions::ApplyCharFormat(doc, {nullptr, &inserted}, {keptFormat});
        }
        options.SetEditingBits(bits);
        break;
    }
    case TEditAction::InsertPageNumber: {
        // The update covers whole sections, from the one where the selection starts to the one
        // where its last range ends. Without a selection, both are the section of the caret.
        const TSection* first =
            doc.Sections().SectionOfParagraph(doc.Select().SelectionStartOrCaret().Paragraph);
        const TSection* last =
            doc.Select().HasSelection()
                ? doc.Sections().SectionOfParagraph(doc.Select().Ranges().LastRange().End.Paragraph)
                : first;
        if (!first || !last)
            break;
        TDocRange range;
        MakeRange(first->FirstParagraph, 0, last->LastParagraph, doc.ParagraphLength(last->LastParagraph),
                  range);
        TChainedAction chained(doc, K::InsertPageNumber);
        actions::UpdateFields(doc, {nullptr, &range}, FieldCodesOfUpdateFlags(34));
        break;
    }
    default:
        break;
    }
}

/// The bookmarks a table of contents uses: those its links go to, and one at its start.
static std::vector<TField*> CollectTocBookmarks(TDoc& doc)
{
    std::vector<TField*> marks;
    // Fills the lists of fields in the selection, from which the tables of contents are read next.
    // The first one found is the one examined.
    CollectSelectionObjects(doc);
    const std::vector<TField*>& tocs = State(doc).FieldLists.TocFields;
    if (tocs.empty())
        return marks;
    const TDocRange toc = GetFieldRange(doc, *tocs.front());
    const std::vector<TField*> fields = FieldList(doc);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        TField* field = *it;
        TField* mark = nullptr;
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Hyperlink &&
            PositionInRange(field->Start, toc)) {
            std::u16string target;
            std::u16string location;
            ParseHyperlinkInstruction(field->Text, target, location, nullptr);
            // A link with a location but no target points into this document, so its location is
            // the name of a bookmark.
            if (target.empty() && !location.empty())
                mark = FindBookmark(doc, location);
        } else if (field->Kind == ObjectKind::Bookmark && SamePosition(field->Start, toc.Start))
            mark = field;
        // Several links may lead to one bookmark. Listing it twice would have it deleted twice,
        // the second time through a pointer to a deleted field.
        if (mark && std::find(marks.begin(), marks.end(), mark) == marks.end())
            marks.push_back(mark);
    }
    return marks;
}

// With no bookmarks there is no question, and any answer but yes leaves them all.
static void OfferTocBookmarkDeletion(TDoc& doc, const std::vector<TField*>& marks)
{
    if (marks.empty() ||
        Services().Messages().Confirm(
            12, u"Corvalen est en train de supprimer une table des matières.\r\r"
                u"Voulez-vous que les signets correspondants soient eux aussi supprimés ?") !=
            model::ModalResult::Yes)
        return;
    for (TField* mark : marks) {
        // Copied because the name belongs to the very field that is about to be deleted.
        const std::u16string name = mark->Text;
        TChainedAction chained(doc, K::DeleteFields);
        actions::DeleteBookmark(doc, name);
    }
}

/// The index entries and the pages they lie on.
static std::vector<std::pair<TField*, int32_t>> SnapshotIndexEntries(TDoc& doc)
{
    model::Services().View().PaginateToEnd(doc);
    // RunIndexAction compares two of these lists as a whole, so an entry that was added, removed
    // or put in another order counts as a change just like one on a new page.
    std::vector<std::pair<TField*, int32_t>> entries;
    for (TField* entry : GetIndexEntryFields(doc)) {
        const TDocPosition start = GetFieldStart(doc, *entry);
        EnsureLayoutAtPosition(doc, start);
        entries.emplace_back(entry, FieldLayoutFacts().PageOfPosition(doc, start));
    }
    return entries;
}

/// How many times an index is built for one command: the build repeats while
/// entries move between pages because of the index, at most this often.
static constexpr int MaxIndexBuilds = 3;
// Counts the builds nested in one another; it is back at 0 when the outermost one ends.
static int g_indexBuilds = 0;

/// What a scope keeps between the steps before and after the work.
struct TEditActionScope::TState {
    TState(TDoc& doc, TEditAction code) : Doc(doc), Code(code) {}
    TDoc& Doc;
    TEditAction Code;
    std::unique_ptr<TOperation> Operation;
    // The number of exceptions in flight when the scope opens. A higher number in the destructor
    // means the scope is being left by an exception. Comparing with it, rather than with 0, also
    // works for a scope opened while another exception is unwinding.
    int Exceptions = std::uncaught_exceptions();
    // How many flags the constructor pushed; Close pops exactly that many.
    int Pushed = 0;
    int32_t Result = 0;
    bool Closed = false;
    // Set in Close, when it is known whether the operation holds any sub-operations.
    bool Recorded = false;
    /// Code 46: the character format before the insertion and where the character
    /// goes in, for the chained formatting.
    TCharFormat KeptFormat{};
    TDocPosition InsertedAt;
    /// Code 38: the bookmarks of the table of contents being deleted.
    std::vector<TField*> TocBookmarks;
};

// Opens the action: marks the document as changing, begins the operation and makes the
// preparations that some actions need before their worker runs. Close undoes the marks in the
// normal case.
TEditActionScope::TEditActionScope(TDoc& doc, TEditAction code, uint8_t kindValue)
    : m_state(std::make_unique<TState>(doc, code))
{
    const TEditActionInfo& info = EditActionInfo(code);
    // Not a critical-change scope: an exception must leave the document marked as half-changed.
    doc.BeginCriticalChange();
    doc.SetStateFlag(TStateFlag::InEditAction, true);
    doc.SetStateFlag(TStateFlag::DeferRepaint, true);
    doc.SetStateFlag(TStateFlag::LastActionRecorded, false);
    doc.SetStateFlag(TStateFlag::CaretRefreshRequested, false);
    // The scratch flag starts cleared, except when ActionScratchKept asks to carry it over from
    // the action before.
    if (!doc.GetStateFlag(TStateFlag::ActionScratchKept))
        doc.SetStateFlag(TStateFlag::ActionScratch, false);
    if (!IsWritingForTransfer())
        Services().FastNavigation().ForgetReturnPoint();

    m_state->Operation = BeginOperation(doc, TOperationKind::Command);
    // The operation begins as a plain command and gets its real kind here, as this may depend on
    // the argument.
    m_state->Operation->Kind = KindOf(code, kindValue);
    if (info.Track)
        doc.SetStateFlag(TStateFlag::TracksLastEdit, true);
    switch (code) {
    case TEditAction::TypeText:
    case TEditAction::InsertRunAtCaret:
        // Brings the typing format up to date for the caret before the text goes in.
        doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
        break;
    case TEditAction::Paste:
        // A plain flag rather than a pushed one: Close clears it after every action, not just
        // after a paste.
        doc.SetStateFlag(TStateFlag::InPasteAction, true);
        break;
    case TEditAction::PasteClipCollection:
        doc.PushFlag(TStateFlag::PastedText);
        ++m_state->Pushed;
        break;
    case TEditAction::Delete:
        // Selected shapes need the whole document paginated before they are deleted; a deletion
        // without them is spared that work.
        if (!doc.Select().SelectedShapes().empty())
            model::Services().View().PaginateToEnd(doc);
        doc.PushFlag(TStateFlag::DeleteCellByCell);
        ++m_state->Pushed;
        break;
    case TEditAction::InsertBookmark:
    case TEditAction::DeleteBookmark:
        RefreshFieldPositions(doc);
        break;
    case TEditAction::InsertCharacter:
        // Both values must be taken before the insertion, which moves the caret and may change the
        // current format. FollowUps uses them to find the character and format it.
        m_state->KeptFormat = doc.Select().CurrentCharFormat;
        m_state->InsertedAt = doc.Select().SelectionStartOrCaret();
        break;
    case TEditAction::DeleteTocFields:
        // Collected now because the links that name the bookmarks are gone once the worker has
        // run; Close offers their deletion.
        m_state->TocBookmarks = CollectTocBookmarks(doc);
        break;
    default:
        break;
    }
}

// May throw, because Close commits and runs follow-up actions that can fail.
TEditActionScope::~TEditActionScope() noexcept(false)
{
    TState& state = *m_state;
    TDoc& doc = state.Doc;
    if (std::uncaught_exceptions() > state.Exceptions) {
        // The operation is never committed; the document stays marked for the handler.
        std::vector<TOperation*>& stack = State(doc).OpenStack;
        // The operation is taken off the stack just when it is on top and Close has not already
        // removed it.
        if (!state.Closed && !stack.empty() && stack.back() == state.Operation.get())
            PopOperation(doc);
        return;
    }
    // Does nothing if the worker has closed the scope itself.
    Close();
    if (doc.GetStateFlag(TStateFlag::CaretRefreshRequested) && doc.Window() &&
        Services().Window().HasFocus(doc))
        doc.Window()->UpdateCaret();
}

int32_t TEditActionScope::Result(int32_t result)
{
    // Returned unchanged, so a worker can store and return its result in one statement. It must be
    // called before Close, which reads the value at its start.
    m_state->Result = result;
    return result;
}

bool TEditActionScope::Recorded() const
{
    // False until Close has run.
    return m_state->Recorded;
}

void TEditActionScope::KeepInsertedFont()
{
    // An unset font is left out of the follow-up formatting, so the inserted character keeps the
    // font it came with while the rest of the earlier format is applied.
    m_state->KeptFormat[CharAttr::Font] = Unset;
}

// Ends the action in a fixed order: flags and operation stack first, then post-actions, commit and
// follow-ups, then the end of the critical change, and last the messages and further actions that
// need a settled document.
void TEditActionScope::Close()
{
    TState& state = *m_state;
    if (state.Closed)
        return;
    // Set before any work, so if something below throws, the destructor neither closes again nor
    // pops a second time.
    state.Closed = true;
    TDoc& doc = state.Doc;
    const TEditAction code = state.Code;
    const int32_t result = state.Result;
    doc.PopFlags(state.Pushed);
    doc.SetStateFlag(TStateFlag::InPasteAction, false);

    // Taken off the stack before the follow-ups, which open operations of their own.
    PopOperation(doc);
    doc.SetStateFlag(TStateFlag::TracksLastEdit, false);
    if (doc.GetStateFlag(TStateFlag::RulerResetRequested))
        Services().Window().ResetRulers(doc);
    std::unique_ptr<TOperation> operation = std::move(state.Operation);
    // An operation without sub-operations changed nothing and is discarded instead of being added
    // to the undo list.
    const bool recorded = operation->SubOperationCount() > 0;
    state.Recorded = recorded;
    doc.SetStateFlag(TStateFlag::LastActionRecorded, recorded);
    TEditingState& editing = State(doc);
    if (recorded && doc.Window()) {
        operation->TakeEndSnapshot();
        // For page setup and similar actions the flag is pushed around the post-actions alone, so
        // placing the caret does not scroll the view.
        const bool keepView = EditActionInfo(code).Extras & ActionExtra::KeepView;
        if (keepView)
            doc.PushFlag(TStateFlag::NoCaretScrolling);
        ApplyPostActions(doc);
        if (keepView)
            doc.PopFlag();
        if (editing.KindOverride != 255)
            operation->Kind = TOperationKind(editing.KindOverride);
        // Cleared before the follow-ups, whose chained actions set overrides of their own; the
        // other branch clears it too, so it cannot pass to a later action.
        editing.KindOverride = 255;
        // Has to come before the follow-ups: TChainedAction works out its place from the undo
        // index, which must already stand at this operation.
        CommitOperation(doc, std::move(operation));
        doc.SetStateFlag(TStateFlag::FreshDocument, false);
        FollowUps(doc, code, state.KeptFormat, state.InsertedAt, result);
        // The chained actions open scopes that clear this flag, so it is set again for the action
        // that was recorded.
        doc.SetStateFlag(TStateFlag::LastActionRecorded, true);
    } else {
        operation.reset();
        editing.KindOverride = 255;
        // Without a window nothing is applied: what the worker noted must not
        // reach the next action.
        if (!doc.Window())
            doc.CurrentPostActions().Reset();
    }
    // Matches the call in the constructor and is not reached when an exception leaves the scope.
    doc.EndCriticalChange();
    doc.SetStateFlag(TStateFlag::InEditAction, false);
    doc.SetStateFlag(TStateFlag::RulerResetRequested, false);
    doc.SetStateFlag(TStateFlag::DeferRepaint, false);

    switch (code) {
    case TEditAction::FormatCharacters:
    case TEditAction::StepCharAttribute:
    case TEditAction::ResetToStyleFormat:
        // Formatting that is still pending, for text yet to be typed, changes no text on screen,
        // so the caret and the controls are refreshed instead.
        if (doc.GetStateFlag(TStateFlag::FormatPending) && doc.Window()) {
            doc.Window()->UpdateCaret();
            model::Services().Shell().RequestUIUpdate();
        }
        break;
    case TEditAction::ShrinkOnePage:
        // A result of 0 means that the page count could not be reduced. The view is painted before
        // the message appears.
        if (result == 0) {
            PaintView(doc, TDocRange{});
            Services().Messages().ShowInformation(u"Impossible de réduire le nombre de pages.");
        }
        break;
    case TEditAction::Paste:
    case TEditAction::MoveOrCopy:
        if (!doc.GetStateFlag(TStateFlag::BatchPaste))
            Services().MainWindow().ClearStatusMessage();
        break;
    case TEditAction::SplitCells:
        // Splitting cells is followed by evening out the row heights, as a chained action, if the
        // split was recorded.
        if (doc.GetStateFlag(TStateFlag::LastActionRecorded)) {
            TChainedAction chained(doc, K::TableFormat);
            actions::EqualizeRowHeights(doc);
        }
        break;
    case TEditAction::DeleteTocFields:
        // Asked here, after the critical change has ended, and just when the deletion really took
        // place.
        if (recorded)
            OfferTocBookmarkDeletion(doc, state.TocBookmarks);
        break;
    default:
        break;
    }
}

// Must be created right before the action it chains, because both the override and the expected
// place apply to the next operation. With the undo index at 7, the action's operation is looked
// for at 8, and those it chains itself follow from 9.
TChainedAction::TChainedAction(TDoc& doc, TOperationKind kindOverride) : m_doc(doc)
{
    SetKindOverride(doc, kindOverride);
    // The action's own operation goes right after the undo index; actions it
    // chains in turn come after it.
    m_at = doc.UndoIndex + 1;
}

TChainedAction::~TChainedAction()
{
    // If the action was recorded, its first operation is marked as chained to the one before. If
    // it found nothing to do, the flag is set back to true, since the action that started the
    // chain was recorded and later steps, such as those in Close, ask for it.
    if (m_doc.GetStateFlag(TStateFlag::LastActionRecorded)) {
        if (TOperation* own = OperationAt(m_doc, m_at))
            own->Flags |= OperationFlag::Chained;
    } else
        m_doc.SetStateFlag(TStateFlag::LastActionRecorded, true);
}

// Builds the index and builds it again if that moved entries to other pages, since the page
// numbers in it would then be out of date.
void RunIndexAction(TDoc& doc, std::u16string_view instruction, TIndexBuilder build)
{
    TEditActionScope scope(doc, TEditAction::BuildIndex);
    // Page numbers are taken in page layout, so another view is switched for the time of the
    // build. It is switched back before a repeat, which makes its own switch.
    const bool temporaryLayout = doc.View().GetViewMode() != TViewMode::PageLayout;
    if (temporaryLayout)
        doc.View().BeginTemporaryViewMode(TViewMode::PageLayout, false);
    const std::vector<std::pair<TField*, int32_t>> before = SnapshotIndexEntries(doc);
    build(doc, instruction);
    // Closed by hand because Recorded is valid only after that, the second list must be taken with
    // the finished index in place, and a repeat must come after a committed operation.
    scope.Close();

    bool outOfDate = false;
    // When nothing was recorded the pages cannot have changed, so the second pagination is spared.
    if (scope.Recorded())
        outOfDate = SnapshotIndexEntries(doc) != before;
    if (temporaryLayout)
        doc.View().EndTemporaryViewMode(true);
    model::Services().View().ArrangePages(doc);
    PaintView(doc, TDocRange{});
    // The first build sees 1 here and may repeat, the second sees 2 and may repeat, and the third
    // sees 3 and stops, even if entries are still moving.
    ++g_indexBuilds;
    if (outOfDate && g_indexBuilds < MaxIndexBuilds) {
        // The caret goes to the last position of the paragraph before: from paragraph 12, with a
        // paragraph 11 of length 20, it moves to offset 19 there. In the first paragraph it stays
        // where it is.
        if (doc.Select().Caret.Paragraph > 0)
            MakePosition(doc.Select().Caret.Paragraph - 1,
                         doc.ParagraphLength(doc.Select().Caret.Paragraph - 1) - 1, doc.Select().Caret);
        layout::ScrollCaretIntoView(doc, 4);
        // Marks the repeated build as chained, which ties it to the build before it.
        TChainedAction chained(doc, K::Index);
        RunIndexAction(doc, instruction, build);
    }
    --g_indexBuilds;
}

} // namespace editing
