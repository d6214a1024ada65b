// The edit-action dispatcher: the table of actions, the workers registered
// for them, and the run of one action with its operation, post-actions,
// follow-ups and after-effects.

#include "editing/EditActions.h"

#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/FieldRegistry.h"
#include "editing/Services.h"
#include "editing/Undo.h"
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
#include <cstring>

namespace editing {

using namespace model;
using K = TOperationKind;

namespace {

constexpr uint16_t KV = ActionExtra::KeepView;
constexpr uint16_t TF = ActionExtra::TypingFormatFirst;
constexpr uint16_t RF = ActionExtra::RefreshFields;
constexpr uint16_t FV = ActionExtra::KindFromValue;
constexpr uint16_t KC = ActionExtra::KeepsCharFormat;
constexpr uint16_t SP = ActionExtra::SpellcheckAfter;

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

std::array<TEditWorker, EditActionCount> g_workers{};
bool g_coreRegistered = false;

/// The table of workers; this layer's own are registered on first use.
std::array<TEditWorker, EditActionCount>& Workers()
{
    if (!g_coreRegistered) {
        g_coreRegistered = true;
        RegisterCoreWorkers();
    }
    return g_workers;
}

/// What absent arguments read: a record that is never written.
const uint8_t ZeroRecord[256] = {};

bool g_writingForTransfer = false;
int32_t g_transferWrites = 0;

} // namespace

const void* ZeroArgument()
{
    return ZeroRecord;
}

uint8_t TEditArgs::ModeByte() const
{
    return Mode ? *static_cast<const uint8_t*>(Mode) : 0;
}
uint8_t TEditArgs::ValueByte() const
{
    return Value ? *static_cast<const uint8_t*>(Value) : 0;
}
uint8_t TEditArgs::RangeByte() const
{
    return Range ? *static_cast<const uint8_t*>(Range) : 0;
}
int32_t TEditArgs::RangeInt() const
{
    int32_t v = 0;
    if (Range)
        std::memcpy(&v, Range, sizeof v);
    return v;
}
int32_t TEditArgs::ValueInt() const
{
    int32_t v = 0;
    if (Value)
        std::memcpy(&v, Value, sizeof v);
    return v;
}

const TEditActionInfo& EditActionInfo(TEditAction code)
{
    return Actions[size_t(code)];
}

void RegisterEditWorker(TEditAction code, TEditWorker worker)
{
    Workers()[size_t(code)] = worker;
}

bool IsWritingForTransfer()
{
    return g_writingForTransfer;
}

void SetWritingForTransfer(bool on)
{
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
    State(doc).KindOverride = uint8_t(kind);
}

/// The kind of an action's operation, some depending on its arguments.
static TOperationKind KindOf(TEditAction code, const TEditArgs& args)
{
    switch (code) {
    case TEditAction::ResetToStyleFormat:
        return args.ValueByte() == 0 ? K::ParagraphFormat : K::FontFormat;
    case TEditAction::QuickParagraphFormat:
        return args.ValueByte() == 6 || args.ValueByte() == 7 ? K::CreateList : K::ParagraphFormat;
    case TEditAction::ChangeCase:
        return TOperationKind(std::min(28 + int(args.ValueByte()), OperationKindCount - 1));
    default:
        return EditActionInfo(code).Kind;
    }
}

/// Takes an open operation off the stack when an exception passes; the
/// document stays marked as in a critical change, for the handler to see.
namespace {
class TOpenOperation {
public:
    TOpenOperation(TDoc& doc, TOperation* operation) : m_doc(doc), m_operation(operation) {}
    ~TOpenOperation()
    {
        std::vector<TOperation*>& stack = State(m_doc).OpenStack;
        if (!m_popped && !stack.empty() && stack.back() == m_operation)
            PopOperation(m_doc);
    }
    void Popped() { m_popped = true; }

private:
    TDoc& m_doc;
    TOperation* m_operation;
    bool m_popped = false;
};
} // namespace

static void FollowUps(TDoc& doc, TEditAction code, const TEditArgs& args, int32_t result)
{
    switch (code) {
    case TEditAction::FormatCharacters:
    case TEditAction::SetDefaultLanguage:
        Services().Language().RestartSpellcheck(doc);
        break;
    case TEditAction::BuildTableOfContents: {
        TDocPosition before = doc.Caret;
        before.Offset = std::max(0, before.Offset - 1);
        TDocRange toc;
        if (FieldAtPosition(doc, before, &toc, nullptr, FieldCode::Toc, ObjectKind::Field)) {
            std::vector<TField*> near;
            FieldsNearRange(doc, toc, near);
            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                if ((*it)->Kind != ObjectKind::Field || (*it)->Code != FieldCode::PageRef)
                    continue;
                std::u16string bookmark;
                ParsePageRefInstruction((*it)->Text, nullptr, nullptr, bookmark);
                if (TField* mark = FindBookmark(doc, bookmark))
                    Services().View().EnsureLayoutAtPosition(doc, GetFieldStart(doc, *mark));
                break;
            }
            uint32_t flags = 32;
            PerformChainedEditAction(doc, K::BuildTableOfContents, TEditAction::UpdateFields, &toc, nullptr,
                                     nullptr, &flags, nullptr);
        }
        break;
    }
    case TEditAction::InsertFieldOfCode: {
        TField* field = TField::FromHandle(TFieldHandle(uint32_t(result)));
        if (!field)
            break;
        TDocRange range = GetFieldRange(doc, *field);
        TFieldCodeSet only;
        if (field->Code < only.size())
            only.set(field->Code);
        PerformChainedEditAction(doc, K::InsertField, TEditAction::UpdateFields, &range, nullptr, &only,
                                 nullptr, nullptr);
        doc.Caret = GetFieldStart(doc, *field);
        if (TOperation* last = OperationAt(doc, doc.UndoIndex))
            last->CaretAfter = doc.Caret;
        break;
    }
    case TEditAction::InsertCharacter: {
        TEditingOptions& options = Services().Options();
        const uint32_t bits = options.EditingBits();
        options.SetEditingBits(bits & ~0x80u);
        TCharFormat kept = *static_cast<const TCharFormat*>(args.Second);
        TFragmentPtr selection = CloneFragment(doc.Selection());
        uint8_t mode = 0;
        PerformChainedEditAction(doc, K::InsertCharacter, TEditAction::FormatCharacters, selection.get(),
                                 nullptr, &mode, &kept, nullptr);
        options.SetEditingBits(bits);
        break;
    }
    case TEditAction::InsertPageNumber: {
        const TSection* first = doc.SectionOfParagraph(doc.SelectionStartOrCaret().Paragraph);
        const TSection* last =
            doc.HasSelection() ? doc.SectionOfParagraph(doc.Selection().LastRange().End.Paragraph) : first;
        if (!first || !last)
            break;
        TDocRange range;
        MakeRange(first->FirstParagraph, 0, last->LastParagraph, doc.ParagraphLength(last->LastParagraph),
                  range);
        uint32_t flags = 34;
        PerformChainedEditAction(doc, K::InsertPageNumber, TEditAction::UpdateFields, &range, nullptr,
                                 nullptr, &flags, nullptr);
        break;
    }
    default:
        break;
    }
}

/// The duplicates that a sort left next to each other, offered for selection.
static void OfferSortDuplicates(TDoc& doc, const TEditArgs& args)
{
    const int32_t first = args.Target ? *static_cast<const int32_t*>(args.Target) : 0;
    const int32_t last = std::min(args.RangeInt(), doc.ParagraphCount() - 1);
    std::vector<int32_t> duplicates;
    for (int32_t p = first + 1; p <= last; ++p) {
        const TPar& a = *doc.Paragraph(p - 1);
        const TPar& b = *doc.Paragraph(p);
        if (a.Length() != b.Length())
            continue;
        const std::u16string ta = doc.GetRangeText(TDocRange{{p - 1, 0, 0, 0}, {p - 1, a.Length(), 0, 0}}, 0);
        const std::u16string tb = doc.GetRangeText(TDocRange{{p, 0, 0, 0}, {p, b.Length(), 0, 0}}, 0);
        if (ta == tb)
            duplicates.push_back(p);
    }
    if (duplicates.empty() ||
        Services().Messages().Confirm(
            36, u"La sélection actuelle contient plusieurs paragraphes au contenu identique. "
                u"Voulez-vous que Corvalen sélectionne les éléments en double ?") != 6)
        return;
    MakePosition(duplicates.front(), 0, doc.Caret);
    TCompoundFragment& selection = doc.Selection();
    selection.SetCount(0);
    for (int32_t p : duplicates) {
        TDocRange range;
        doc.ParagraphRange(p, range);
        selection.InsertRangeAt(selection.GetCount(), range);
    }
    doc.NormaliseFragment(selection);
    doc.SelectionChanged();
    model::Services().Shell().RequestUIUpdate();
    Services().View().PaintView(doc, TDocRange{});
}

/// The bookmarks a table of contents uses: those its links go to, and one at its start.
static std::vector<TField*> CollectTocBookmarks(TDoc& doc)
{
    std::vector<TField*> marks;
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
            if (target.empty() && !location.empty())
                mark = FindBookmark(doc, location);
        } else if (field->Kind == ObjectKind::Bookmark && SamePosition(field->Start, toc.Start))
            mark = field;
        if (mark && std::find(marks.begin(), marks.end(), mark) == marks.end())
            marks.push_back(mark);
    }
    return marks;
}

static void OfferTocBookmarkDeletion(TDoc& doc, const std::vector<TField*>& marks)
{
    if (marks.empty() ||
        Services().Messages().Confirm(
            12, u"Corvalen est en train de supprimer une table des matières.\r\r"
                u"Voulez-vous que les signets correspondants soient eux aussi supprimés ?") != 6)
        return;
    for (TField* mark : marks) {
        std::u16string name = mark->Text;
        PerformChainedEditAction(doc, K::DeleteFields, TEditAction::DeleteBookmark, &name);
    }
}

/// The index entries and the pages they lie on.
static std::vector<std::pair<TField*, int32_t>> SnapshotIndexEntries(TDoc& doc)
{
    model::Services().View().PaginateToEnd(doc);
    std::vector<std::pair<TField*, int32_t>> entries;
    for (TField* entry : GetIndexEntryFields(doc)) {
        const TDocPosition start = GetFieldStart(doc, *entry);
        Services().View().EnsureLayoutAtPosition(doc, start);
        entries.emplace_back(entry, Services().View().PageOfPosition(doc, start));
    }
    return entries;
}

/// How many times an index is built for one command: the build repeats while
/// entries move between pages because of the index, at most this often.
static constexpr int MaxIndexBuilds = 3;
static int g_indexBuilds = 0;

int32_t PerformEditAction(TDoc& doc, TEditAction code, void* target, void* second, void* mode, void* value,
                          void* range)
{
    const TEditActionInfo& info = EditActionInfo(code);
    TEditArgs args{target, second, mode, value, range};
    // Not a scope: an exception must leave the document marked as half-changed.
    doc.BeginCriticalChange();
    const bool keepView = info.Extras & ActionExtra::KeepView;
    doc.SetStateFlag(TStateFlag::InEditAction, true);
    doc.SetStateFlag(TStateFlag::DeferRepaint, true);
    doc.SetStateFlag(TStateFlag::LastActionRecorded, false);
    doc.SetStateFlag(TStateFlag::CaretRefreshRequested, false);
    if (!doc.GetStateFlag(TStateFlag(131)))
        doc.SetStateFlag(TStateFlag(130), false);
    if (!IsWritingForTransfer())
        Services().FastNavigation().ForgetReturnPoint();

    std::unique_ptr<TOperation> operation = BeginOperation(doc, TOperationKind::Command);
    TOpenOperation open(doc, operation.get());
    operation->Kind = KindOf(code, args);
    if (info.Track)
        doc.SetStateFlag(TStateFlag::TracksLastEdit, true);
    TCharFormat keptFormat{};
    int pushed = 0;
    switch (code) {
    case TEditAction::TypeText:
    case TEditAction::InsertRunAtCaret:
        doc.UpdateTypingFormat(doc.Caret, false);
        break;
    case TEditAction::Paste:
        doc.SetStateFlag(TStateFlag::InPasteAction, true);
        break;
    case TEditAction::PasteClipCollection:
        doc.PushFlag(TStateFlag::PastedText);
        ++pushed;
        break;
    case TEditAction::Delete:
        if (!doc.SelectedShapes().empty())
            model::Services().View().PaginateToEnd(doc);
        doc.PushFlag(TStateFlag::DeleteCellByCell);
        ++pushed;
        if (!args.Range)
            args.Range = args.Value = const_cast<uint8_t*>(ZeroRecord);
        break;
    case TEditAction::InsertBookmark:
    case TEditAction::DeleteBookmark:
        RefreshFieldPositions(doc);
        break;
    case TEditAction::InsertCharacter:
        keptFormat = doc.CurrentCharFormat;
        args.Second = &keptFormat;
        break;
    default:
        break;
    }
    std::vector<TField*> tocBookmarks;
    if (code == TEditAction::DeleteTocFields)
        tocBookmarks = CollectTocBookmarks(doc);
    const bool temporaryLayout =
        code == TEditAction::BuildIndex && doc.GetViewMode() != TViewMode::PageLayout;
    if (temporaryLayout)
        doc.BeginTemporaryViewMode(TViewMode::PageLayout, false);
    std::vector<std::pair<TField*, int32_t>> indexEntries;
    if (code == TEditAction::BuildIndex)
        indexEntries = SnapshotIndexEntries(doc);

    const TEditWorker worker = Workers()[size_t(code)];
    const int32_t result = worker ? worker(doc, args) : 0;
    doc.PopFlags(pushed);
    doc.SetStateFlag(TStateFlag::InPasteAction, false);

    PopOperation(doc);
    open.Popped();
    doc.SetStateFlag(TStateFlag::TracksLastEdit, false);
    if (doc.GetStateFlag(TStateFlag::RulerResetRequested))
        Services().Window().ResetRulers(doc);
    const bool recorded = operation->SubOperationCount() > 0;
    doc.SetStateFlag(TStateFlag::LastActionRecorded, recorded);
    TEditingState& state = State(doc);
    if (recorded && doc.Window()) {
        operation->TakeEndSnapshot();
        if (keepView)
            doc.PushFlag(TStateFlag::NoCaretScrolling);
        ApplyPostActions(doc);
        if (keepView)
            doc.PopFlag();
        if (state.KindOverride != 255)
            operation->Kind = TOperationKind(state.KindOverride);
        state.KindOverride = 255;
        CommitOperation(doc, std::move(operation));
        doc.SetStateFlag(TStateFlag::FreshDocument, false);
        FollowUps(doc, code, args, result);
        doc.SetStateFlag(TStateFlag::LastActionRecorded, true);
    } else {
        operation.reset();
        state.KindOverride = 255;
        // Without a window nothing is applied: what the worker noted must not
        // reach the next action.
        if (!doc.Window())
            doc.CurrentPostActions().Reset();
    }
    doc.EndCriticalChange();
    doc.SetStateFlag(TStateFlag::InEditAction, false);
    doc.SetStateFlag(TStateFlag::RulerResetRequested, false);
    doc.SetStateFlag(TStateFlag::DeferRepaint, false);

    switch (code) {
    case TEditAction::FormatCharacters:
    case TEditAction::StepCharAttribute:
    case TEditAction::ResetToStyleFormat:
        if (doc.GetStateFlag(TStateFlag::FormatPending) && doc.Window()) {
            doc.Window()->UpdateCaret();
            model::Services().Shell().RequestUIUpdate();
        }
        break;
    case TEditAction::ShrinkOnePage:
        if (result == 0) {
            Services().View().PaintView(doc, TDocRange{});
            Services().Messages().ShowInformation(u"Impossible de réduire le nombre de pages.");
        }
        break;
    case TEditAction::Paste:
    case TEditAction::MoveOrCopy:
        if (!doc.GetStateFlag(TStateFlag::BatchPaste))
            Services().MainWindow().ClearStatusMessage();
        break;
    case TEditAction::SortParagraphs:
        if (result)
            OfferSortDuplicates(doc, args);
        break;
    case TEditAction::SplitCells:
        if (doc.GetStateFlag(TStateFlag::LastActionRecorded))
            PerformChainedEditAction(doc, K::TableFormat, TEditAction::EqualizeRowHeights);
        break;
    case TEditAction::DeleteTocFields:
        if (recorded)
            OfferTocBookmarkDeletion(doc, tocBookmarks);
        break;
    case TEditAction::BuildIndex: {
        bool outOfDate = false;
        if (recorded) {
            const std::vector<std::pair<TField*, int32_t>> after = SnapshotIndexEntries(doc);
            outOfDate = after != indexEntries;
        }
        if (temporaryLayout)
            doc.EndTemporaryViewMode(true);
        model::Services().View().ArrangePages(doc);
        Services().View().PaintView(doc, TDocRange{});
        ++g_indexBuilds;
        if (outOfDate && g_indexBuilds < MaxIndexBuilds) {
            if (doc.Caret.Paragraph > 0)
                MakePosition(doc.Caret.Paragraph - 1, doc.ParagraphLength(doc.Caret.Paragraph - 1) - 1,
                             doc.Caret);
            Services().View().ScrollCaretIntoView(doc, 4);
            PerformChainedEditAction(doc, K::Index, TEditAction::BuildIndex, target);
        }
        --g_indexBuilds;
        break;
    }
    default:
        break;
    }
    if (doc.GetStateFlag(TStateFlag::CaretRefreshRequested) && doc.Window() &&
        Services().Window().HasFocus(doc))
        doc.Window()->UpdateCaret();
    return result;
}

int32_t PerformPlainEditAction(TDoc& doc, TEditAction code)
{
    return PerformEditAction(doc, code);
}

int32_t PerformEditActionOn(TDoc& doc, TEditAction code, void* target)
{
    return PerformEditAction(doc, code, target);
}

int32_t PerformEditActionOnRange(TDoc& doc, TEditAction code, void* target, void* range)
{
    return PerformEditAction(doc, code, target, nullptr, nullptr, nullptr, range);
}

int32_t PerformEditActionWithValue(TDoc& doc, TEditAction code, void* target, void* value, void* range)
{
    return PerformEditAction(doc, code, target, nullptr, nullptr, value, range);
}

int32_t PerformEditActionWithFlag(TDoc& doc, TEditAction code, void* target, void* mode, void* value,
                                  void* range)
{
    return PerformEditAction(doc, code, target, nullptr, mode, value, range);
}

int32_t PerformChainedEditAction(TDoc& doc, TOperationKind kindOverride, TEditAction code, void* target,
                                 void* second, void* mode, void* value, void* range)
{
    SetKindOverride(doc, kindOverride);
    // The action's own operation goes right after the undo index; actions it
    // chains in turn come after it.
    const int32_t at = doc.UndoIndex + 1;
    const int32_t result = PerformEditAction(doc, code, target, second, mode, value, range);
    if (doc.GetStateFlag(TStateFlag::LastActionRecorded)) {
        if (TOperation* own = OperationAt(doc, at))
            own->Flags |= OperationFlag::Chained;
    } else
        doc.SetStateFlag(TStateFlag::LastActionRecorded, true);
    return result;
}

} // namespace editing
