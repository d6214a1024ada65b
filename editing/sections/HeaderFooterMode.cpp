// The header/footer editing mode: entering it (with the containers a first
// section lacks), leaving it, keeping the edited container current while
// pages change, and the page-number command that fills every header or
// footer with a page number.

#include "editing/sections/Sections.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/Insertion.h"
#include "editing/sections/SectionsInternal.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/Typing.h"
#include "editing/Undo.h"
#include "host/base/TMemory.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Caret.h"
#include "editing/LayoutView.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>

namespace editing {

// Keeps at most one header or footer container open for editing in a document. The editing state
// holds that container, its page and the text caret to return to, and the functions here share
// those fields. SwitchHeaderFooterMode toggles: it saves the caret, gives the first section its
// containers and goes on to EnterHeaderFooter, or leaves when a container is already open.
// EnterHeaderFooter saves no caret, so a caller coming from the text must save it first.
// InsertPageNumbers checks the containers before it changes anything, enters the mode if needed,
// then changes page setup and containers in two operations.
const char16_t* const NonEmptyHeaderFooterMessage =
    u"Le présent document contient un ou plusieurs en-têtes ou pieds de page non vides. Aucun numéro de page "
    u"ne "
    u"peut y être inséré automatiquement car cela pourrait affecter ces en-têtes ou pieds de page de manière "
    u"imprévisible.\r\rPour insérer un numéro de page, veuillez, s'il vous plaît,\r\r a) activer le mode "
    u"\"Affichage | En-tête et pied de page\",\r b) placer la barre d'insertion à l'intérieur de l'en-tête "
    u"ou du "
    u"pied de page voulu,\r c) utiliser le bouton \"Insérer le numéro de page\" situé sur la barre d'outils "
    u"\"En-tête/Pied de page\".";

TPageNumberOptions& PageNumberOptions()
{
    // One set of options serves all documents for the life of the program. The dialog gets it by
    // reference, so the answers given last are still there at the next call.
    static TPageNumberOptions options;
    return options;
}

TPageNumberDialog::~TPageNumberDialog() = default;

namespace {

// Answers as a cancelled dialog does: false makes InsertPageNumbers return before it touches the
// document.
class TNullPageNumberDialog final : public TPageNumberDialog {
public:
    // Until the dialogs' layer installs the dialog, the user is told so by its name.
    bool ShowPageNumbersDialog(TDoc&, TPageNumberOptions&) override
    {
        host::ReportUninstalledCall("editing::TPageNumberDialog::ShowPageNumbersDialog");
        Services().Messages().ShowInformation(u"La fonction \"Numérotation des pages\" n'est pas encore "
                                              u"disponible dans cette version de Corvalen.");
        return false;
    }
};

} // namespace

TPageNumberDialog& NullPageNumberDialog()
{
    // Created at the first call and never deleted, so the reference stays valid even while other
    // static objects are being destroyed at exit.
    static auto* null = new TNullPageNumberDialog;
    return *null;
}

static bool IsHeaderSlot(int slot)
{
    // Any other slot counts as a footer, so callers may pass only valid slot indexes.
    return slot == model::HeaderFooterSlot::LeftHeader || slot == model::HeaderFooterSlot::RightHeader ||
           slot == model::HeaderFooterSlot::FirstHeader;
}

/// The laid-out page, nullptr when the document has no such page yet.
static layout::TPage* LaidOutPage(TDoc& doc, int32_t pageIndex)
{
    layout::TDocLayout* state = layout::FindDocLayout(doc);
    // Page indexes run from 0 to PageCount() - 1. The test for negatives matters, because
    // EditedPage is -1 when no page is being edited.
    if (!state || pageIndex < 0 || pageIndex >= state->PageCount())
        return nullptr;
    return state->Page(pageIndex);
}

/// Lays the page's header and footer boxes out again from their containers.
static void RelayOutPageHeadersFooters(TDoc& doc, int32_t pageIndex)
{
    layout::TPage* page = LaidOutPage(doc, pageIndex);
    if (!page)
        return;
    // A page may show a header, a footer, both or neither, so each is tested by itself.
    if (page->HeaderField)
        page->LayOutHeaderFooter(page->HeaderField);
    if (page->FooterField)
        page->LayOutHeaderFooter(page->FooterField);
}

/// The container a slot of a section shows: its own, else that of the nearest
/// earlier page-governing section that has one.
static TField* ShownContainer(TDoc& doc, TSection* section, int slot)
{
    // Steps back through the paragraph just before the section. With sections starting at
    // paragraphs 0, 40 and 90 and a footer only in the first, a search from the third asks for
    // paragraph 89, then 39, and finds it. The step count is bounded by the number of sections, so
    // the loop ends even if a lookup gives the same section again. The section ranges must be up
    // to date.
    for (int32_t steps = 0; section && !section->HeadersFooters[size_t(slot)] &&
                            section->FirstParagraph > 0 && steps < doc.Sections().Count();
         ++steps)
        section = doc.Sections().PageSectionOfParagraph(section->FirstParagraph - 1);
    // Null when neither the section nor an earlier one has the container; callers must test for
    // it.
    return section ? section->HeadersFooters[size_t(slot)] : nullptr;
}

/// The header of the caret's page: the laid-out page's when there is one, else
/// the one its section shows on ordinary pages.
static TField* CurrentPageHeader(TDoc& doc, int32_t& pageIndex)
{
    // The page index is set on every path, even when no header is found; a negative page becomes
    // 0.
    pageIndex = std::max(0, PageOfPosition(doc, doc.Select().Caret));
    // The laid-out page comes first because it holds the header that page really shows, while the
    // fallback below looks at one slot only.
    if (layout::TPage* page = LaidOutPage(doc, pageIndex); page && page->HeaderField)
        return page->HeaderField;
    doc.Sections().UpdateSectionRanges();
    // The caret may stand in another story, such as a note. A paragraph past the main text is
    // taken as the last main paragraph, so that a section can be found for it.
    const int32_t main = std::min(doc.Select().Caret.Paragraph, doc.LastParagraphOfStory(TStory::Main));
    return ShownContainer(doc, doc.Sections().PageSectionOfParagraph(std::max(0, main)),
                          model::HeaderFooterSlot::RightHeader);
}

TDocRange EditedHeaderFooterRange(TDoc& doc)
{
    // Outside the mode the result is a default range, not an error.
    TField* container = State(doc).EditedContainer;
    return container ? GetFieldRange(doc, *container) : TDocRange{};
}

/// The built-in style, imported from the program's built-in set when the
/// document lacks it (recorded as a change of the style list); -1 when none.
static int32_t HeaderFooterStyle(TDoc& doc, int32_t builtInId)
{
    // The document's own style wins, so one the user has changed is not replaced by the built-in
    // one.
    const int32_t index = doc.Styles().IndexOfBuiltIn(builtInId);
    if (index >= 0)
        return index;
    const model::TStyleList& builtIns = model::StyleManager().BuiltIns();
    // This index counts in the built-in list and means nothing in the document's list.
    const int32_t source = builtIns.IndexOfBuiltIn(builtInId);
    if (source < 0)
        return -1;
    TFormatStyleListInfo info(doc);
    model::TImportStylesInfo import;
    import.Source = &builtIns;
    import.Pending.push_back(source);
    std::vector<int32_t> changed;
    // An import that fails or changes nothing ends here, before ModifyStyles, so no style change
    // is recorded for it.
    if (!info.Styles->ImportStyles(import, &changed, false) || changed.empty())
        return -1;
    info.Changed = changed;
    info.Flags |= StyleListFlag::StylesChanged;
    ModifyStyles(doc, nullptr, nullptr, info);
    // The style is looked up again by its id, since its place in the document's list is known only
    // after the change.
    return doc.Styles().IndexOfBuiltIn(builtInId);
}

/// A new empty container at the start of the header and footer story, in the
/// default paragraph format and the "Header" or "Footer" style.
TField* InsertEmptyContainer(TDoc& doc, int slot)
{
    TField* container = model::NewFieldOfKind(doc, model::ObjectKind::Container);
    // The open and close codes carry the same handle; that is how the pair is matched to its
    // field.
    const int32_t handle = int32_t(uint32_t(container->Handle()));
    model::TParFormat format;
    model::DefaultParFormat(format);
    host::TMemory run;
    // The container encloses a paragraph end of its own, so it holds one empty paragraph from the
    // start and the caret has a place to stand.
    model::AppendRunCode(run, model::CodeType::ObjectOpen, handle);
    model::AppendRunCode(run, model::CodeType::Special, model::SpecialChar::ParagraphEnd);
    model::AppendRunCode(run, model::CodeType::ObjectClose, handle);
    model::AppendParagraphEnd(run, format);
    TDocPosition at;
    model::MakePosition(doc.FirstParagraphOfStory(TStory::HeadersFooters), 0, at);
    {
        model::TStateFlagScope flag(doc, TStateFlag::InsertingAtStoryStart);
        // The typing format is read at the insertion position, which exists only if the story
        // already has a paragraph.
        if (doc.StoryParagraphCount(TStory::HeadersFooters) > 0)
            doc.Select().UpdateTypingFormat(at, true);
        InsertRun(doc, run, at, 0, TStory::HeadersFooters, 1);
    }
    const TDocRange range = GetFieldRange(doc, *container);
    // The default format goes on before the style, so that the style has the last word.
    FormatParagraphs(doc, nullptr, &range, format);
    // Style id 31 is for the header slots and 32 for the footer slots. If the style can't be had,
    // the container just keeps the default format.
    const int32_t style = HeaderFooterStyle(doc, IsHeaderSlot(slot) ? 31 : 32);
    if (style >= 0)
        ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, style);
    return container;
}

/// Leaves the mode: the text's caret comes back (or the one given).
static void LeaveMode(TDoc& doc, const TDocPosition& restore)
{
    TEditingState& state = State(doc);
    {
        // The flag holds for the clearing alone; the whole view is painted at the end.
        model::TStateFlagScope flag(doc, TStateFlag::NoSelectionRepaint);
        doc.Select().ClearSelection(0);
    }
    // The page is kept in a local and the container cleared first, so the boxes are laid out again
    // while no container counts as edited.
    const int32_t page = state.EditedPage;
    state.EditedContainer = nullptr;
    RelayOutPageHeadersFooters(doc, page);
    state.EditedPage = -1;
    Services().Language().RestartSpellcheck(doc);
    // A restore position whose paragraph is NoCaretToRestore means that the caller gave none, and
    // the caret saved on entry is used.
    if (restore.Paragraph != NoCaretToRestore)
        state.SavedCaret = restore;
    TDocPosition caret = state.SavedCaret;
    // The text may have shrunk since the caret was saved. With 10 paragraphs left, a saved
    // paragraph 12 becomes 9. The paragraph must be settled before the offset, whose limit is that
    // paragraph's length: with length 5 the last offset allowed is 4, before the paragraph end.
    caret.Paragraph = std::clamp(caret.Paragraph, 0, std::max(0, doc.ParagraphCount() - 1));
    caret.Offset = std::clamp(caret.Offset, 0, std::max(0, doc.ParagraphLength(caret.Paragraph) - 1));
    // After the clamping the position may lie in the header and footer story, where the caret must
    // not stay once the mode is left; the start of the document is used instead.
    if (doc.StoryOfParagraph(caret.Paragraph) == TStory::HeadersFooters)
        model::MakePosition(0, 0, caret);
    doc.Select().Caret = caret;
    doc.Select().VerticalMoveX = state.SavedCaretX;
    PaintView(doc, TDocRange{});
    model::Services().Shell().RequestUIUpdate();
}

void SwitchHeaderFooterMode(TDoc& doc, TField* container, int32_t pageIndex, const TDocPosition& restore)
{
    // Works as a toggle. If a container is being edited, the call leaves the mode and takes only
    // the restore position into account; otherwise container and page say what to open, and a null
    // container means the header of the caret's page.
    EndMultiSelectionOvertype(doc);
    TEditingState& state = State(doc);
    if (state.EditedContainer) {
        LeaveMode(doc, restore);
        return;
    }
    // Saved before the caret is moved to another page below, so leaving the mode returns to where
    // the user really was.
    state.SavedCaret = doc.Select().Caret;
    state.SavedCaretX = doc.Select().VerticalMoveX;
    // The caret goes to the first main paragraph on the wanted page. A page not laid out yet
    // leaves it where it is.
    if (container && PageOfPosition(doc, doc.Select().Caret) != pageIndex) {
        model::TStateFlagScope flag(doc, TStateFlag::NoCaretScrolling);
        if (layout::TPage* page = LaidOutPage(doc, pageIndex))
            for (int32_t p = 0; p <= doc.LastParagraphOfStory(TStory::Main); ++p)
                if (PageOfParagraph(doc, p) == pageIndex) {
                    model::MakePosition(p, 0, doc.Select().Caret);
                    (void)page;
                    break;
                }
    }
    // Headers and footers are edited in the page layout view, so print preview is closed first and
    // the view mode changed after it.
    if (doc.View().IsPrintPreview())
        doc.View().SetPrintPreview(false);
    if (doc.View().GetViewMode() != model::TViewMode::PageLayout)
        doc.View().SetViewMode(model::TViewMode::PageLayout);

    {
        // Ended on every path: a document left marked as being changed is
        // taken for a damaged one.
        model::TCriticalChangeScope critical(doc);
        std::unique_ptr<TOperation> operation = BeginOperation(doc, model::TOperationKind::HeaderFooter);
        const TDocPosition caret = doc.Select().Caret;
        // The insertions below may move the caret and the selection, so both are copied here and
        // put back afterwards.
        model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
        doc.Sections().UpdateSectionRanges();
        TSection* first = doc.Sections().Count() > 0 ? doc.Sections().SectionOfParagraph(0) : nullptr;
        std::array<TField*, model::HeaderFooterSlot::Count> containers{};
        if (first) {
            // This is a copy. The section itself gets the new containers only through
            // ChangeSectionHeaders, inside the operation.
            containers = first->HeadersFooters;
            // Each new container goes in at the start of the story, so the slots are taken from
            // last to first: when all are missing, slot 0 is inserted last and ends up in front,
            // and the containers stand in slot order.
            for (int slot = model::HeaderFooterSlot::Count - 1; slot >= 0; --slot)
                if (!containers[size_t(slot)])
                    containers[size_t(slot)] = InsertEmptyContainer(doc, slot);
        }
        // If the section already had all its containers, there are no sub-operations and nothing
        // is committed, so entering the mode adds no empty undo step. Both branches pop the
        // operation that BeginOperation opened.
        if (operation->SubOperationCount() > 0 && first) {
            ChangeSectionHeaders(doc, *first, containers);
            PopOperation(doc);
            doc.Select().Caret = caret;
            doc.Select().Ranges().Assign(*selection);
            model::TPostActions& post = doc.CurrentPostActions();
            post.Caret = caret;
            post.Selection->Assign(*selection);
            // Without a window the operation is not committed but released at the end of the
            // block, and the post actions are reset instead of applied.
            if (doc.Window()) {
                operation->TakeEndSnapshot();
                {
                    model::TStateFlagScope flag(doc, TStateFlag::NoCaretScrolling);
                    ApplyPostActions(doc);
                }
                CommitOperation(doc, std::move(operation));
            } else
                doc.CurrentPostActions().Reset();
        } else
            PopOperation(doc);
    }
    // Done after the missing containers are made, so that a document entered for the first time
    // has a header to find.
    if (!container)
        container = CurrentPageHeader(doc, pageIndex);
    EnterHeaderFooter(doc, container, pageIndex);
}

void EnterHeaderFooter(TDoc& doc, TField* container, int32_t pageIndex)
{
    // Also serves to go straight from one container to another while the mode is on; the saved
    // text caret is then left as it is.
    EndMultiSelectionOvertype(doc);
    TEditingState& state = State(doc);
    {
        model::TStateFlagScope flags(doc);
        flags.Push(TStateFlag::NoSelectionRepaint);
        flags.Push(TStateFlag::NoCaretScrolling);
        doc.Select().ClearSelection(0);
        Services().FastNavigation().ForgetReturnPoint();
        // The container left behind is cleared before its page is laid out again, in the same
        // order as when leaving the mode.
        if (state.EditedContainer) {
            const int32_t old = state.EditedPage;
            state.EditedContainer = nullptr;
            RelayOutPageHeadersFooters(doc, old);
        }
        // The page is replaced together with the container, since the index passed in need not be
        // the page that shows it.
        if (!container) {
            int32_t current = 0;
            container = CurrentPageHeader(doc, current);
            pageIndex = current;
        }
        // Happens when neither the page nor its section has a header. No container is then
        // current, and the repaint below is skipped.
        if (!container)
            return;
        state.EditedContainer = container;
        state.EditedPage = std::max(0, pageIndex);
        const TDocRange range = GetFieldRange(doc, *container);
        {
            model::TStateFlagScope evaluation(doc, TStateFlag::RefreshingHeaderFooterFields);
            const TDocPosition caret = doc.Select().Caret;
            // A null operation is pushed while the fields are brought up to date for this page, so
            // no operation begun by the caller is on top to collect these changes. The pop must
            // match it, and the caret is put back because the update may move it.
            PushOperation(doc, nullptr);
            UpdateHeaderFooterFields(doc, *container, state.EditedPage, range);
            PopOperation(doc);
            doc.Select().Caret = caret;
        }
        layout::TDocLayout* laidOut = layout::FindDocLayout(doc);
        // Lays out just the pages that are lacking. With 3 pages done (0 to 2) and page 5 wanted,
        // pages 3 to 5 are asked for.
        if (laidOut && state.EditedPage >= laidOut->PageCount() &&
            !doc.GetStateFlag(TStateFlag::FullyPaginated))
            layout::Paginate(doc, laidOut->PageCount(), state.EditedPage);
        Services().Language().RestartSpellcheck(doc);
        // The page is looked up only now, as the pagination above may have created it.
        if (layout::TPage* page = LaidOutPage(doc, state.EditedPage))
            page->LayOutHeaderFooter(container);
        doc.View().RequestSpotlightRepaint();
        // The range is read again because the field update may have changed the container's
        // contents.
        doc.Select().Caret = GetFieldRange(doc, *container).Start;
    }
    // Scrolling waits until the flags above are gone, since NoCaretScrolling is set throughout
    // that block.
    layout::ScrollCaretIntoView(doc, 0);
    PaintView(doc, TDocRange{});
    model::Services().Shell().RequestUIUpdate();
}

bool EditHeaderFooterOnItsPage(TDoc& doc, TField* container)
{
    // Returns true when the container is open on return, false when it is null or no page shows
    // it; in the false cases the mode, the view and the caret are as before.
    TEditingState& state = State(doc);
    if (!container)
        return false;
    if (state.EditedContainer == container)
        return true;
    int32_t pageIndex = 0;
    if (layout::TDocLayout* laidOut = layout::FindDocLayout(doc)) {
        // The container may be shown only far into the document, so every page must exist before
        // the search.
        if (!doc.GetStateFlag(TStateFlag::FullyPaginated))
            layout::PaginateAll(doc);
        pageIndex = -1;
        // The first page that shows the container wins. Sections can share a container, so there
        // may be several such pages.
        for (int32_t i = 0; i < laidOut->PageCount() && pageIndex < 0; ++i) {
            const layout::TPage* page = laidOut->Page(i);
            if (page->HeaderField == container || page->FooterField == container)
                pageIndex = i;
        }
        if (pageIndex < 0)
            return false;
    }
    // Only a caret coming from the text is saved. Saving again inside the mode would replace it
    // with a position in a header or footer.
    if (!state.EditedContainer) {
        state.SavedCaret = doc.Select().Caret;
        state.SavedCaretX = doc.Select().VerticalMoveX;
    }
    if (doc.View().IsPrintPreview())
        doc.View().SetPrintPreview(false);
    if (doc.View().GetViewMode() != model::TViewMode::PageLayout)
        doc.View().SetViewMode(model::TViewMode::PageLayout);
    EnterHeaderFooter(doc, container, pageIndex);
    return true;
}

void RefreshEditedHeaderFooter(TDoc& doc)
{
    TEditingState& state = State(doc);
    TField* container = state.EditedContainer;
    if (!container)
        return;
    layout::TPage* page = LaidOutPage(doc, state.EditedPage);
    // After a new pagination the page may be gone or show another container. The state is then
    // simply cleared; the saved text caret is not restored here.
    if (!page || (page->HeaderField != container && page->FooterField != container)) {
        state.EditedContainer = nullptr;
        state.EditedPage = -1;
        return;
    }
    model::TStateFlagScope flags(doc, TStateFlag::NoCaretScrolling);
    // The range is taken before and after the update, to tell whether the field results have
    // changed the container's extent.
    const TDocRange before = GetFieldRange(doc, *container);
    const TDocPosition caret = doc.Select().Caret;
    {
        model::TStateFlagScope evaluation(doc, TStateFlag::RefreshingHeaderFooterFields);
        PushOperation(doc, nullptr);
        UpdateHeaderFooterFields(doc, *container, state.EditedPage, before);
        PopOperation(doc);
    }
    const TDocRange after = GetFieldRange(doc, *container);
    if (model::SameRange(before, after))
        doc.Select().Caret = caret;
    else {
        // With a changed extent the caret stays if it is still inside, otherwise it goes to the
        // start of the container. The selection is dropped, as its positions may no longer fit.
        doc.Select().Caret = model::PositionInRangeInclusive(caret, after) ? caret : after.Start;
        doc.Select().ClearSelection(0);
    }
    // The layout follows the field update, so the box shows the new results.
    page->LayOutHeaderFooter(container);
    model::Services().Shell().RequestUIUpdate();
}

int32_t EditedFooterTextOffset(TDoc& doc)
{
    TEditingState& state = State(doc);
    layout::TPage* page = LaidOutPage(doc, state.EditedPage);
    // Zero stands for no offset: outside the mode, while a header is edited, or when the page has
    // no footer box.
    if (!state.EditedContainer || !page || page->FooterField != state.EditedContainer || !page->FooterBox)
        return 0;
    layout::TBox* box = page->FooterBox;
    const model::TLine* line = box->FirstLine();
    if (!line || !page->Section)
        return 0;
    // Subtracting the page's top makes the result relative to the page. With the box at 35000, the
    // line at 100, a footer distance of 700 and the page at 20000, the result is 15800.
    return box->Bounds.Top + line->Top + page->Section->PageParams.FooterDistance - page->Bounds.Top;
}

// ---- page numbers

/// Where a scan of a paragraph stands against its page field.
enum class TPageFieldStage : uint8_t { Before, Inside, After };

/// Nothing but its end, or a PAGE field and its end: what page numbers may replace.
static bool HoldsOnlyPageNumber(const model::TPar& par, const TField& container)
{
    // Walks the paragraph with a three-stage state. For a PAGE field showing "3", the opening code
    // leads to Inside, the character is accepted there, the closing code leads to After and the
    // paragraph end is let through: true. For "Page 3" with the number in a field, the first
    // letter comes in stage Before, so the answer is false.
    const TField* pageField = nullptr;
    TPageFieldStage stage = TPageFieldStage::Before;
    for (const model::TContentItem& item : model::TContentCursor(par)) {
        if (!item.IsCode()) {
            // Characters (or a code cut short) belong inside the page field only.
            if (stage != TPageFieldStage::Inside)
                return false;
            continue;
        }
        const uint8_t type = item.Type;
        const int32_t value = item.Value;
        // Attribute codes are ignored at every stage, so formatting doesn't count as content.
        // Inside the field everything is skipped up to the closing code with the same handle, so a
        // nested field doesn't end it early.
        if (model::IsAttributeCode(type) || stage == TPageFieldStage::Inside) {
            if (stage == TPageFieldStage::Inside && type == model::CodeType::ObjectClose &&
                TField::FromHandle(model::TFieldHandle(uint32_t(value))) == pageField)
                stage = TPageFieldStage::After;
            continue;
        }
        if (model::IsObjectCode(type)) {
            const TField* field = TField::FromHandle(model::TFieldHandle(uint32_t(value)));
            // The container's own opening and closing codes may stand in the paragraph.
            if (field == &container)
                continue;
            // Only the stage Before accepts a PAGE field, so a second one in the same paragraph is
            // refused, as is any other object.
            if (stage == TPageFieldStage::Before && type == model::CodeType::ObjectOpen && field &&
                field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Page) {
                pageField = field;
                stage = TPageFieldStage::Inside;
                continue;
            }
            return false;
        }
        if (!model::IsEndCode(type, value))
            return false;
    }
    // A field still open at the end of the paragraph runs on beyond it and may hold more, so it is
    // refused. Stage Before is accepted: the paragraph held no content.
    return stage != TPageFieldStage::Inside;
}

static bool IsEmptyParagraph(const model::TPar& par)
{
    // A length of 1 is the paragraph end alone.
    return par.Length() <= 1;
}

/// The slots page numbers fill at a position: headers at the top, footers at the bottom.
static std::array<int, 3> TargetSlots(layout::TPageNumberPosition position)
{
    using namespace model::HeaderFooterSlot;
    if (position == layout::TPageNumberPosition::Top)
        return {LeftHeader, RightHeader, FirstHeader};
    return {LeftFooter, RightFooter, FirstFooter};
}

static bool PageNumbersMayReplace(TDoc& doc, const TPageNumberOptions& options)
{
    // One paragraph with other content, in any section, refuses the whole command. A slot without
    // a container of its own is passed over: what it shows belongs to an earlier section and is
    // checked there.
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        for (int slot : TargetSlots(options.Position)) {
            TField* container = doc.Sections().At(i)->HeadersFooters[size_t(slot)];
            if (!container)
                continue;
            const TDocRange range = GetFieldRange(doc, *container);
            for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount();
                 ++p) {
                const model::TPar& par = *doc.Paragraph(p);
                if (!IsEmptyParagraph(par) && !HoldsOnlyPageNumber(par, *container))
                    return false;
            }
        }
    return true;
}

/// Puts a PAGE field at the start of a container and aligns its paragraphs.
static void PutPageNumber(TDoc& doc, TField* container, model::ParAlign alignment)
{
    // A section without its own container shows an earlier one, which gets its number in its own
    // turn.
    if (!container)
        return;
    const TDocRange range = GetFieldRange(doc, *container);
    doc.Select().Caret = range.Start;
    // The selection is emptied so that only the caret decides where the field goes.
    doc.Select().Ranges().Reset();
    InsertFieldOfCode(doc, model::FieldCode::Page, nullptr);
    model::TParFormat record;
    // A cleared record leaves every other paragraph attribute alone; just the alignment is set.
    model::ClearParFormat(record);
    record.Alignment = alignment;
    // Read again, so that the range takes in the field just inserted.
    const TDocRange aligned = GetFieldRange(doc, *container);
    FormatParagraphs(doc, nullptr, &aligned, record);
}

/// Empties every paragraph of a container that holds something.
static void EmptyContainer(TDoc& doc, TField* container)
{
    if (!container)
        return;
    const TDocRange range = GetFieldRange(doc, *container);
    // Goes from the last paragraph to the first, so a deletion can't shift those still to be
    // visited.
    for (int32_t p = range.End.Paragraph; p >= range.Start.Paragraph; --p) {
        if (p >= doc.ParagraphCount() || IsEmptyParagraph(*doc.Paragraph(p)))
            continue;
        TDocPosition start;
        TDocPosition end;
        model::MakePosition(p, 0, start);
        // Stops before the paragraph end, so the paragraph stays and the container keeps its
        // structure. With six characters and the end, the length is 7 and positions 0 to 6 are
        // deleted.
        model::MakePosition(p, doc.ParagraphLength(p) - 1, end);
        DeleteRange(doc, nullptr, start, 0, end);
    }
}

/// Opens an operation of the page-number kind, chained to the operation
/// before it when asked.
static std::unique_ptr<TOperation> BeginPageNumberOperation(TDoc& doc, bool chained)
{
    std::unique_ptr<TOperation> operation = BeginOperation(doc, model::TOperationKind::InsertPageNumber);
    // The flag ties this operation to the one before it, so that entering the mode and numbering
    // the pages belong together.
    if (chained)
        operation->Flags |= OperationFlag::Chained;
    return operation;
}

static void CommitPageNumberOperation(TDoc& doc, std::unique_ptr<TOperation> operation,
                                      const TDocPosition& caret, const model::TCompoundFragment& selection)
{
    // The operation is popped before anything else, whatever follows. The caret and selection
    // passed in become the state after the command. Only an operation with sub-operations, in a
    // document with a window, is committed, its end snapshot taken before the post actions are
    // applied.
    PopOperation(doc);
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = caret;
    post.Selection->Assign(selection);
    if (operation->SubOperationCount() > 0 && doc.Window()) {
        operation->TakeEndSnapshot();
        ApplyPostActions(doc);
        CommitOperation(doc, std::move(operation));
    } else if (!doc.Window())
        post.Reset();
}

void InsertPageNumbers(TDoc& doc)
{
    TPageNumberOptions& options = PageNumberOptions();
    if (!Services().PageNumberDialog().ShowPageNumbersDialog(doc, options))
        return;
    // The options are brought into range in the shared set itself: any position but Top becomes
    // Bottom, and an alignment beyond Outside becomes Outside.
    if (options.Position != layout::TPageNumberPosition::Top)
        options.Position = layout::TPageNumberPosition::Bottom;
    options.Alignment = std::min(options.Alignment, layout::TPageNumberAlign::Outside);
    doc.Sections().UpdateSectionRanges();
    // Must come before the mode is entered, so that a refusal leaves the document unchanged.
    if (!PageNumbersMayReplace(doc, options)) {
        Services().Messages().ShowInformation(NonEmptyHeaderFooterMessage);
        return;
    }

    // The page setup: odd and even pages differ for inside and outside
    // numbers, the first page does unless it is numbered.
    const int32_t lastId = LastOperationId(doc);
    TEditingState& state = State(doc);
    bool chained = false;
    if (!state.EditedContainer) {
        SwitchHeaderFooterMode(doc, nullptr, 0);
        if (LastOperationId(doc) != lastId && doc.UndoIndex >= 0) {
            if (TOperation* entered = OperationAt(doc, doc.UndoIndex)) {
                // The entering operation takes the page-number kind, and the operations below are
                // chained to it, so they show as one command.
                entered->Kind = model::TOperationKind::InsertPageNumber;
                chained = true;
            }
        }
    }
    {
        model::TCriticalChangeScope critical(doc);
        const TDocPosition caret = doc.Select().Caret;
        model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
        std::unique_ptr<TOperation> operation = BeginPageNumberOperation(doc, chained);
        doc.Sections().UpdateSectionRanges();
        if (const TSection* section =
                doc.Sections().Count() > 0 ? doc.Sections().SectionOfParagraph(0) : nullptr) {
            const TSection& first = *section;
            model::TPageParams record;
            // Only the two fields set below are meant to change; the cleared record leaves the
            // rest of the page setup alone.
            model::ClearPageParams(record);
            // Inside and Outside come last in the alignment's order, so one comparison covers
            // both.
            record.OddEvenHeaders = options.Alignment >= layout::TPageNumberAlign::Inside ? 1 : 0;
            record.TitlePage = options.StartOnFirstPage ? 0 : 1;
            TDocRange range;
            model::MakeRange(first.FirstParagraph, 0, first.LastParagraph,
                             doc.ParagraphLength(first.LastParagraph), range);
            ChangePageSetup(doc, range, record);
        }
        CommitPageNumberOperation(doc, std::move(operation), caret, *selection);
    }

    // The caret goes to the side the numbers go to.
    if (TField* edited = state.EditedContainer) {
        for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
            TSection& section = *doc.Sections().At(i);
            for (int slot = 0; slot < model::HeaderFooterSlot::Count; ++slot) {
                // Looks for the slot of the edited container and goes on if that slot is already
                // on the side of the numbers.
                if (section.HeadersFooters[size_t(slot)] != edited ||
                    IsHeaderSlot(slot) == (options.Position == layout::TPageNumberPosition::Top))
                    continue;
                // Crosses to the slot of the same sort on the other side: 0 and 2, 1 and 3, 4 and
                // 5 are the pairs. A right header in slot 1 leads to the right footer in slot 3.
                const int other =
                    IsHeaderSlot(slot) ? (slot == 4 ? 5 : slot + 2) : (slot == 5 ? 4 : slot - 2);
                if (TField* target = ShownContainer(doc, &section, other))
                    EnterHeaderFooter(doc, target, state.EditedPage);
                // Ends the outer loop as well, since the break leaves only the inner one.
                i = doc.Sections().Count();
                break;
            }
        }
    }

    model::TCriticalChangeScope critical(doc);
    // Taken after the caret has changed sides, because PutPageNumber moves the caret and empties
    // the selection for each container.
    const TDocPosition caret = doc.Select().Caret;
    model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    std::unique_ptr<TOperation> operation = BeginPageNumberOperation(doc, chained);
    using namespace model::HeaderFooterSlot;
    const bool top = options.Position == layout::TPageNumberPosition::Top;
    const int even = top ? LeftHeader : LeftFooter;
    const int odd = top ? RightHeader : RightFooter;
    const int firstPage = top ? FirstHeader : FirstFooter;
    for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
        TSection& section = *doc.Sections().At(i);
        // All three slots are emptied first, the one for first pages too, so an earlier page
        // number never stays beside the new one.
        for (int slot : TargetSlots(options.Position))
            EmptyContainer(doc, section.HeadersFooters[size_t(slot)]);
        switch (options.Alignment) {
        // An odd page lies on the right of a spread, so its inner edge is the left one; on even
        // pages it is the right one. Outside is the mirror image.
        case layout::TPageNumberAlign::Inside:
            PutPageNumber(doc, section.HeadersFooters[size_t(odd)], model::ParAlign::Left);
            PutPageNumber(doc, section.HeadersFooters[size_t(even)], model::ParAlign::Right);
            break;
        case layout::TPageNumberAlign::Outside:
            PutPageNumber(doc, section.HeadersFooters[size_t(odd)], model::ParAlign::Right);
            PutPageNumber(doc, section.HeadersFooters[size_t(even)], model::ParAlign::Left);
            break;
        case layout::TPageNumberAlign::Left:
        case layout::TPageNumberAlign::Center:
        case layout::TPageNumberAlign::Right: {
            const model::ParAlign alignment = model::ParAlignFromCode(static_cast<int>(options.Alignment));
            PutPageNumber(doc, section.HeadersFooters[size_t(odd)], alignment);
            PutPageNumber(doc, section.HeadersFooters[size_t(even)], alignment);
            // When numbering doesn't start on the first page, its container stays empty.
            if (options.StartOnFirstPage)
                PutPageNumber(doc, section.HeadersFooters[size_t(firstPage)], alignment);
            break;
        }
        }
    }
    CommitPageNumberOperation(doc, std::move(operation), caret, *selection);
}

} // namespace editing
