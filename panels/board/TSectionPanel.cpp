/*
 * Keeps the sections page of the board in step with a document and turns clicks into edits of its
 * sections. Nearly everything hangs on one question, which section is current, and
 * CurrentSectionIndex answers it from a remembered pick or from the caret. The pick and the scroll
 * positions are kept per document outside the control, so the free functions work without a page.
 * A link goes through RunSectionLink, which acts on the current section, renews the pick where the
 * caret moved and asks the host for an update. Refresh then compares a stamp and rebuilds the
 * summary only when something it depends on has changed.
 */
#include "panels/board/TSectionPanel.h"

#include "dialogs/format/NoteDialogs.h"
#include "dialogs/format/PageSetupForm.h"
#include "editing/Actions.h"
#include "editing/LayoutView.h"
#include "editing/sections/Sections.h"
#include "editing/Undo.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/PanelPreview.h"
#include "model/DocTypes.h"
#include "model/NumberText.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "panels/board/BoardLayout.h"
#include "panels/board/SectionSummary.h"
#include "platform/controls/THyperBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ProgramState.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>
#include <functional>
#include <map>

namespace panels::board {

namespace {

/// What the page keeps of a document.
struct TSectionState {
    // An empty handle means that nothing is picked and the caret decides.
    model::TSectionHandle Highlighted{};
    // The pick holds only while the document's caret equals this one, so code that moves the caret
    // on purpose has to pick again afterwards.
    model::TDocPosition CaretAtPick{};
    int32_t TopIndex = 0;
    int32_t TopLine = 0;
};

// Keyed by construction number, not by address. A std::map keeps references to its entries valid
// while others are added, so StateOf may hand out references; they die with ForgetSectionState.
std::map<uint32_t, TSectionState>& States()
{
    static std::map<uint32_t, TSectionState> states;
    return states;
}

} // namespace

// The first call for a document creates an entry with the defaults: no pick, both scroll positions
// at zero.
static TSectionState& StateOf(model::TDoc& doc)
{
    return States()[doc.ConstructionNumber()];
}

// Paragraph and offset alone decide; a difference elsewhere in the positions does not count as a
// move.
static bool SameCaret(const model::TDocPosition& a, const model::TDocPosition& b)
{
    return a.Paragraph == b.Paragraph && a.Offset == b.Offset;
}

// A reference into the general options, one bit per group: flipping a bit changes the option
// itself, and documents share the setting.
static uint8_t& ExpandedGroups()
{
    return platform::GeneralOptions().CBCats[0];
}

// Tries the pick first, then falls back to the edited header or footer, the selection and the
// caret, in that order. Not a pure query: a pick that no longer holds is dropped on the way, so a
// mere call can change the state.
int32_t CurrentSectionIndex(model::TDoc& doc)
{
    // The paragraph ranges may be behind the text after edits, and the lookups below depend on
    // them.
    doc.Sections().UpdateSectionRanges();
    TSectionState& state = StateOf(doc);
    if (state.Highlighted != model::TSectionHandle{}) {
        model::TSection* section = model::TSection::FromHandle(state.Highlighted);
        // A preview moves the caret without the user: the pick holds through it.
        const bool caretStayed =
            SameCaret(state.CaretAtPick, doc.Select().Caret) || layout::PanelPreviewStage(doc) != 0;
        // The handle must still lead to a section of this document, and that section must sit in
        // the list under its own number. One that was removed or moved elsewhere fails here and
        // the caret takes over.
        if (section && section->Owner() == &doc && caretStayed && SectionAt(doc, section->Number) == section)
            return section->Number;
        // Dropped for good: moving the caret back to the old place does not bring the pick back.
        state.Highlighted = {};
    }
    model::TSection* only = nullptr;
    if (editing::IsEditingHeaderFooter(doc)) {
        only = editing::EditedHeaderFooterSection(doc);
    } else if (doc.Select().HasSelection()) {
        // A selection from section 2 into section 3 touches two sections, so none is current and
        // the result is -1.
        const std::vector<model::TSection*> touched =
            doc.Sections().GetSectionsOfFragment(doc.Select().Ranges());
        if (touched.size() == 1)
            only = touched[0];
    } else if (doc.Select().Caret.Paragraph >= 0 && doc.Select().Caret.Paragraph < doc.ParagraphCount()) {
        only = doc.Sections().SectionOfParagraph(doc.Select().Caret.Paragraph);
    }
    return only ? only->Number : -1;
}

// An index without a section leaves the earlier pick as it is.
void HighlightSection(model::TDoc& doc, int32_t index)
{
    doc.Sections().UpdateSectionRanges();
    model::TSection* section = SectionAt(doc, index);
    if (!section)
        return;
    TSectionState& state = StateOf(doc);
    // A handle is kept instead of the pointer, so a section deleted later is found out by
    // FromHandle and not by following a dangling pointer.
    state.Highlighted = section->Handle();
    state.CaretAtPick = doc.Select().Caret;
}

void ForgetSectionState(model::TDoc& doc)
{
    States().erase(doc.ConstructionNumber());
}

std::u16string SectionPageText(model::TDoc& doc)
{
    const int32_t index = CurrentSectionIndex(doc);
    if (index < 0)
        return u"\x0f<Aucune section n'est sélectionnée>";
    return BuildSectionSummary(doc, index, ExpandedGroups());
}

static void LeaveHeaderFooter(model::TDoc& doc)
{
    if (editing::IsEditingHeaderFooter(doc))
        editing::LeaveHeaderFooterEditing(doc);
}

// The offset is forced into the paragraph, so callers may pass one that falls just outside, such
// as -1 for an empty paragraph. The paragraph index is not checked and must be valid.
static void PlaceCaret(model::TDoc& doc, int32_t paragraph, int32_t offset)
{
    doc.Select().ClearSelection(0);
    doc.Select().Caret.Paragraph = paragraph;
    doc.Select().Caret.Offset = std::clamp(offset, 0, doc.ParagraphLength(paragraph));
    layout::ScrollCaretIntoView(doc, 1);
    editing::PlaceCaret(doc);
}

// Callers that run commands at the caret rely on this to put it in the right section first.
bool GoToCurrentSection(model::TDoc& doc)
{
    const int32_t index = CurrentSectionIndex(doc);
    if (index < 0)
        return false;
    // Comes after the index is found: while a header is edited, that header's section can be what
    // makes the index, and leaving would lose it.
    LeaveHeaderFooter(doc);
    const model::TSection& section = *SectionAt(doc, index);
    // A selection counts as outside even when it lies wholly within the section, so it is cleared
    // and the caret goes to the section's start.
    const bool inside = !doc.Select().HasSelection() &&
                        doc.Select().Caret.Paragraph >= section.FirstParagraph &&
                        doc.Select().Caret.Paragraph <= section.LastParagraph;
    if (!inside) {
        PlaceCaret(doc, section.FirstParagraph, 0);
        // The caret has just moved, which would end the pick; picking again ties it to the new
        // place.
        HighlightSection(doc, index);
    }
    return true;
}

// Does nothing when no section is current.
void SelectCurrentSection(model::TDoc& doc)
{
    const int32_t index = CurrentSectionIndex(doc);
    if (index < 0)
        return;
    LeaveHeaderFooter(doc);
    const model::TSection& section = *SectionAt(doc, index);
    // Runs from the start of the first paragraph to the full length of the last one, so the whole
    // last paragraph is included.
    doc.Select().SetSelection(section.FirstParagraph, 0, section.LastParagraph,
                              doc.ParagraphLength(section.LastParagraph), 0);
    layout::ScrollCaretIntoView(doc, 1);
    editing::PlaceCaret(doc);
    // Selecting may move the caret, so the pick is renewed at its new position.
    HighlightSection(doc, index);
}

/// Toggles one of the page setup's flags for the current section, as one undo step.
static void TogglePageFlag(model::TDoc& doc, int32_t key)
{
    if (!GoToCurrentSection(doc))
        return;
    const int32_t index = CurrentSectionIndex(doc);
    // A copy: the section itself stays untouched until ApplyPageSetup takes the changed
    // parameters.
    model::TPageParams params = SectionAt(doc, index)->PageParams;
    // The last branch catches every key that is not one of the three named, so a new flag needs
    // its own case here or it would flip OddEvenHeaders.
    uint8_t& flag = key == sectionlink::MirrorMargins      ? params.MirrorMargins
                    : key == sectionlink::HiddenEndnotes   ? params.EndnotesNotAtEnd
                    : key == sectionlink::FirstPageHeaders ? params.TitlePage
                                                           : params.OddEvenHeaders;
    flag = flag ? 0 : 1;
    (void)editing::ApplyPageSetup(doc, model::TApplyTo::ThisSection, params);
    HighlightSection(doc, index);
}

/// The line numbering of the current section alone, as one undo step.
static void EditLineNumbers(model::TDoc& doc)
{
    if (!GoToCurrentSection(doc))
        return;
    const int32_t index = CurrentSectionIndex(doc);
    model::TPageParams params = SectionAt(doc, index)->PageParams;
    // The dialog works on the copy, so when it returns false nothing is applied and no undo step
    // arises.
    if (dialogs::ShowLineNumberingDialog(params))
        (void)editing::ApplyPageSetup(doc, model::TApplyTo::ThisSection, params);
    HighlightSection(doc, index);
}

/// The first laid-out page that shows a header or footer; -1 for none.
static int32_t PageShowing(model::TDoc& doc, model::TField* field)
{
    if (!field)
        return -1;
    // The search below has to see the whole document, so pagination is completed first; a page not
    // laid out yet would be taken for one that does not exist.
    layout::PaginateAll(doc);
    layout::TDocLayout* pages = layout::FindDocLayout(doc);
    if (!pages)
        return -1;
    for (int32_t i = 0; i < pages->PageCount(); ++i)
        if (layout::TPage* page = pages->Page(i);
            page && (page->HeaderField == field || page->FooterField == field))
            return i;
    return -1;
}

// Works as a switch: the link of the header or footer being edited closes it, another one opens
// it. Without a page to show it on, the user is told what to create first.
static void ShowHeaderFooter(model::TDoc& doc, int32_t index, int32_t slot)
{
    model::TField* field = SectionAt(doc, index)->HeadersFooters[size_t(slot)];
    if (editing::IsEditingHeaderFooter(doc) && editing::EditedContainer(doc) == field) {
        editing::LeaveHeaderFooterEditing(doc);
        return;
    }
    LeaveHeaderFooter(doc);
    // Zero-based, so 0 is a valid page and only a negative result means none.
    const int32_t page = PageShowing(doc, field);
    if (page >= 0) {
        editing::SwitchHeaderFooterMode(doc, field, page);
        return;
    }
    const std::u16string word = HeaderFooterWord(slot);
    const std::u16string number = model::IntegerText(index + 1);
    const std::u16string text =
        u"Actuellement, aucune des pages du document n'utilise " + word +
        u" en question. Par conséquent, il ne peut être affiché ou modifié dans la fenêtre de document.\r\r"
        u"Pour afficher ou modifier " +
        word +
        u" en question dans la fenêtre de document, il vous faut tout d'abord créer les pages "
        u"appropriées pour la section " +
        number +
        u", puis recommencer. Il se peut que vous deviez aussi modifier les paramètres de la section qui se "
        u"trouvent au bas du panneau \"Propriétés de la section\".";
    platform::ShowInformation(host::Utf16ToUtf8(text));
    HighlightSection(doc, index);
}

/// Creating an even-page or first-page header or footer needs its option on: asks to turn it on.
static bool OptionForCreation(model::TDoc& doc, int32_t index, int32_t slot)
{
    // Slots 4 and 5 need TitlePage, slots 0 and 2 need OddEvenHeaders, and slots 1 and 3 need no
    // option. With slot 4 and TitlePage off, the question is about first pages and a Yes turns
    // that flag on; with the flag already on, there is no question.
    const model::TPageParams& params = SectionAt(doc, index)->PageParams;
    std::u16string question;
    int32_t key = 0;
    if ((slot == 4 || slot == 5) && !params.TitlePage) {
        question = u"Vous devez activer \"En-tête et pied de page spécifiques de la première page pour la "
                   u"section " +
                   model::IntegerText(index + 1) + u"\" avant de pouvoir créer " + HeaderFooterWord(slot) +
                   u" de première page.\r\rVoulez-vous que Corvalen active cette option pour vous ?";
        key = sectionlink::FirstPageHeaders;
    } else if ((slot == 0 || slot == 2) && !params.OddEvenHeaders) {
        question =
            u"Vous devez activer l'option \"En-têtes et pieds de pages spécifiques des pages paires et "
            u"impaires pour toutes les sections du document\" avant de pouvoir créer des en-têtes ou des "
            u"pieds de page spécifiques des pages paires et impaires.\r\rVoulez-vous que Corvalen active "
            u"cette option pour vous ?";
        key = sectionlink::OddEvenHeaders;
    }
    // No option is missing, so creation may go ahead unasked.
    if (key == 0)
        return true;
    if (platform::ShowMessageBox(host::Utf16ToUtf8(question), platform::TMessageKind::Confirmation,
                                 platform::MessageButtons::Yes | platform::MessageButtons::No) !=
        platform::ModalResult::Yes)
        return false;
    // This toggles, but the code gets here only with the flag off, so the result is on.
    TogglePageFlag(doc, key);
    return true;
}

/// Gives the section a header or footer of its own (a copy of the nearest earlier one's for
/// `copy`) and edits it on a page that shows it; a new empty one that no page of the section can
/// show is taken back, and the user told why.
static void CreateHeaderFooter(model::TDoc& doc, int32_t index, int32_t slot, bool copy)
{
    LeaveHeaderFooter(doc);
    model::TSection& section = *SectionAt(doc, index);
    // A header or footer that the section already has is reused; one is created only for an empty
    // slot.
    model::TField* field = section.HeadersFooters[size_t(slot)];
    if (!field) {
        field = editing::CreateSectionHeaderFooter(doc, section, slot, copy);
        if (!field) {
            HighlightSection(doc, index);
            return;
        }
    }
    if (const int32_t page = PageShowing(doc, field); page >= 0) {
        editing::SwitchHeaderFooterMode(doc, field, page);
        HighlightSection(doc, index);
        return;
    }
    // An own copy stays in the section even when no page shows it, and no message appears.
    if (!copy) {
        editing::UndoLast(doc);
        editing::ClearRedoTail(doc);
        const std::u16string word = HeaderFooterWord(slot);
        const std::u16string number = model::IntegerText(index + 1);
        std::u16string text = word +
                              u" ne peut pas être créé car actuellement aucune page de type approprié "
                              u"n'appartient à la section " +
                              number + u".\rVeuillez créer une page du type approprié dans la section " +
                              number + u", et recommencez.";
        // HeaderFooterWord gives a form meant for the middle of a sentence. Here it opens one, so
        // a leading l is made a capital.
        if (!text.empty())
            text[0] = text[0] == u'l' ? u'L' : text[0];
        platform::ShowInformation(host::Utf16ToUtf8(text));
    }
    HighlightSection(doc, index);
}

// Each slot owns four consecutive keys, one per action, starting at 18. Key 27 gives 9 / 4 = slot
// 2 and 9 % 4 = action 1; the range 18 to 41 covers slots 0 to 5.
static void RunHeaderFooterLink(model::TDoc& doc, int32_t index, int32_t key)
{
    const int32_t slot = (key - 18) / 4;
    const auto action = THeaderFooterAction((key - 18) % 4);
    // Applies to every action, deletion included, before the section is touched.
    if (doc.View().GetViewMode() != model::TViewMode::PageLayout)
        doc.View().SetViewMode(model::TViewMode::PageLayout);
    switch (action) {
    case THeaderFooterAction::Show:
        ShowHeaderFooter(doc, index, slot);
        return;
    case THeaderFooterAction::Delete:
        // Editing ends first, so the header or footer being deleted cannot be the one still open.
        LeaveHeaderFooter(doc);
        editing::DeleteSectionHeaderFooter(doc, *SectionAt(doc, index), slot);
        HighlightSection(doc, index);
        return;
    case THeaderFooterAction::Create:
        // A No stops the whole action. Making an own copy enters below this and is never asked
        // about options.
        if (!OptionForCreation(doc, index, slot))
            return;
        [[fallthrough]];
    case THeaderFooterAction::CreateOwnCopy:
        CreateHeaderFooter(doc, index, slot, action == THeaderFooterAction::CreateOwnCopy);
        return;
    }
}

/// Runs a dialog command with its scope fixed to the section at the caret.
static void RunForSection(const std::function<void()>& run)
{
    // The state is on only while run executes, so run must do its work before it returns and not
    // put it off.
    platform::SetProgramState(platform::ProgramState::SectionPanelScope, true);
    run();
    platform::SetProgramState(platform::ProgramState::SectionPanelScope, false);
}

// Keys fall into three bands: the low ones open or close a group, those from FirstSection on pick
// a section, and the rest act on the current section. The first two need no current section and
// leave the focus where it is.
void RunSectionLink(TBoardHost& host, model::TDoc& doc, int32_t key)
{
    if (key >= 0 && key < sectiongroup::Count) {
        // Flips the group's bit: key 2 flips the value 4. The changed byte is part of the stamp,
        // so the next Refresh rebuilds the text.
        ExpandedGroups() ^= uint8_t(1u << key);
        host.RequestInterfaceUpdate();
        return;
    }
    if (key >= sectionlink::FirstSection) {
        // FirstSection + 3 picks index 3, which the list shows as "Section 4".
        HighlightSection(doc, key - sectionlink::FirstSection);
        host.RequestInterfaceUpdate();
        return;
    }
    const int32_t index = CurrentSectionIndex(doc);
    if (index < 0)
        return;
    using C = platform::TCommandId;
    // The commands act at the caret, so it is brought into the section first; without a current
    // section the command is not run.
    auto goAndRun = [&](platform::TCommandId id) {
        if (GoToCurrentSection(doc))
            host.RunCommand(id);
    };
    switch (key) {
    case sectionlink::BreakBefore:
    case sectionlink::BreakAfter: {
        // Nothing comes before the first section, and the paragraph below would be -1.
        if (key == sectionlink::BreakBefore && index == 0)
            return;
        LeaveHeaderFooter(doc);
        const model::TSection& section = *SectionAt(doc, index);
        // The break before a section belongs to the last paragraph of the section preceding it,
        // the break after to its own last paragraph.
        const int32_t paragraph =
            key == sectionlink::BreakBefore ? section.FirstParagraph - 1 : section.LastParagraph;
        // Just before the paragraph's last character: a length of 12 gives offset 11. A length of
        // 0 gives -1, which PlaceCaret raises to 0.
        PlaceCaret(doc, paragraph, doc.ParagraphLength(paragraph) - 1);
        // For the break before, the caret now stands in the preceding section; without a new pick
        // that one would become current.
        HighlightSection(doc, index);
        host::TPoint cursor{};
        (void)host::GetCursorPos(cursor);
        host.ShowContextMenu("SECTBREAKKIND", cursor);
        break;
    }
    case sectionlink::Columns:
        RunForSection([&] { goAndRun(C::Columns); });
        break;
    case sectionlink::Paper:
    case sectionlink::Margins:
        // Set before the command runs, so that the dialog opens on the page the link names.
        dialogs::PageFormatPageShown() =
            key == sectionlink::Paper ? dialogs::PageFormatPaperPage : dialogs::PageFormatMarginsPage;
        RunForSection([&] { goAndRun(C::PageSetup); });
        break;
    case sectionlink::LineNumbers:
        EditLineNumbers(doc);
        break;
    case sectionlink::PageNumbers:
        goAndRun(C::PageNumberFormat);
        break;
    case sectionlink::Footnotes:
    case sectionlink::Endnotes:
        goAndRun(C::NoteOptions);
        break;
    case sectionlink::MirrorMargins:
    case sectionlink::HiddenEndnotes:
    case sectionlink::FirstPageHeaders:
    case sectionlink::OddEvenHeaders:
        TogglePageFlag(doc, key);
        break;
    case sectionlink::FootnoteSeparators:
    case sectionlink::EndnoteSeparators:
        // Flips bit 1 for footnotes or bit 2 for endnotes and leaves the other alone: 3 becomes 2
        // for the footnote link. The setting belongs to the document, not to the section.
        editing::actions::SetNoteSeparator(
            doc, uint8_t(doc.Settings.NoteSeparators ^ (key == sectionlink::FootnoteSeparators ? 1 : 2)));
        break;
    default:
        // These bounds go with the arithmetic in RunHeaderFooterLink and change together with it.
        // Other unknown keys do nothing beyond the update and the focus below.
        if (key >= 18 && key <= 41)
            RunHeaderFooterLink(doc, index, key);
        break;
    }
    host.RequestInterfaceUpdate();
    host.FocusDocument();
}

// ---- the page

static constexpr int32_t SectionGap = 6;

TSectionPanel::TSectionPanel(platform::TComponent* owner, TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    // Paint fills the whole client area itself, so erasing it beforehand would only add flicker.
    SetNoEraseBackground(true);
    SetName("SectionPanel");
    m_box = new platform::THyperBox(this);
    m_box->SetName("SectionText");
    m_box->Border = false;
    m_box->UsePanelColors();
    m_box->SetParent(this);
    // The active document is asked for at the click and not captured, since it can change during
    // the page's life.
    m_box->OnLinkClick = [this](const platform::THyperBoxHLink* link, host::TPoint, bool) {
        if (model::TDoc* doc = m_host.ActiveDocument(); doc && link)
            RunSectionLink(m_host, *doc, link->Number1);
    };
    m_box->OnLinkHint = [](platform::THintInfo& info, int32_t number, int32_t) {
        info.Text = host::Utf16ToUtf8(SectionLinkHint(number));
    };
    m_box->OnLinkCursor = [](int32_t number) {
        // The ranges are plain numbers, so renumbering the links means adapting them here too.
        const bool box =
            (number >= 0 && number <= 6) || (number >= 12 && number <= 15) || number == 42 || number == 43;
        return box ? 1 : 20;
    };
}

// The box is a child and is still there after this body, so its handlers are taken off before the
// page they call into is gone.
TSectionPanel::~TSectionPanel()
{
    m_box->OnLinkClick = nullptr;
    m_box->OnLinkHint = nullptr;
    m_box->OnLinkCursor = nullptr;
}

const char* TSectionPanel::ClassName() const
{
    return "TSectionPanel";
}

const std::u16string& TSectionPanel::Text() const
{
    return m_box->Text;
}

// The list takes 40 percent of the height but at most 100 pixels: a client height of 200 gives 80,
// one of 400 would give 160 and is cut to 100. The band above it is left for the heading.
host::TRect TSectionPanel::ListRect() const
{
    const int32_t top = model::PanelHeaderHeight();
    const int32_t height = std::min(100, ClientHeight() * 40 / 100);
    return {0, top, ClientWidth(), top + std::max(0, height)};
}

void TSectionPanel::Arrange()
{
    // Recorded before the early return, so a page without width is not arranged again on each
    // refresh but only once its size changes.
    m_arrangedWidth = ClientWidth();
    m_arrangedHeight = ClientHeight();
    if (m_arrangedWidth <= 0)
        return;
    const host::TRect list = ListRect();
    const int32_t labelTop = list.Bottom + SectionGap;
    const int32_t boxTop = labelTop + model::PanelHeaderHeight();
    // The box gets what remains below the second heading less a gap at the bottom; on a very low
    // page its height stops at zero.
    m_box->SetBounds(0, boxTop, m_arrangedWidth, std::max(0, m_arrangedHeight - boxTop - SectionGap));
    m_box->LayoutText(0, &m_topLine);
    Invalidate();
}

// Brings list and text up to date and is cheap when nothing changed, so it can be called often.
// Size changes are also noticed here, by comparing with the last arranged size.
void TSectionPanel::Refresh(model::TDoc* doc)
{
    // While a preview is on, list and text stay as they are, so trial formatting does not show up
    // in the summary.
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    if (ClientWidth() != m_arrangedWidth || ClientHeight() != m_arrangedHeight)
        Arrange();
    int32_t count = 0;
    int32_t selected = -1;
    TSummaryStamp stamp;
    if (doc) {
        doc->Sections().UpdateSectionRanges();
        count = doc->Sections().Count();
        selected = CurrentSectionIndex(*doc);
        // The summary reads the sections alone: their formats, headers and footers change only by
        // steps that can be undone.
        stamp = {doc->ConstructionNumber(),
                 editing::LastOperationId(*doc),
                 doc->UndoIndex,
                 doc->ParagraphCount(),
                 count,
                 selected,
                 ExpandedGroups(),
                 platform::InterfaceColors().Face};
        TSectionState& state = StateOf(*doc);
        // m_topLine is the live value while one document stays active. On a change of document it
        // is replaced by the line saved for the new one, which the end of this method stored.
        if (doc->ConstructionNumber() != m_document)
            m_topLine = state.TopLine;
        const int32_t rows = std::max(1, ListRect().Height() / model::PanelItemHeight());
        // The saved row may lie past the end after sections were removed: with 3 left, a TopIndex
        // of 7 is cut to 2 before the selected row is brought into view. The row count is at least
        // 1 even on a tiny page.
        state.TopIndex = KeepInView(selected, std::clamp(state.TopIndex, 0, std::max(0, count - 1)), rows);
        if (count != m_itemCount || selected != m_selected || state.TopIndex != m_topIndex) {
            m_itemCount = count;
            m_selected = selected;
            m_topIndex = state.TopIndex;
            Invalidate();
        }
        m_document = doc->ConstructionNumber();
    } else if (m_itemCount != 0 || m_document != 0) {
        m_itemCount = 0;
        m_selected = -1;
        m_document = 0;
        Invalidate();
    }
    // Without a document the stamp keeps its defaults, which differ from those of a shown
    // document, so the old text is replaced by an empty one.
    if (!(stamp == m_stamp)) {
        m_stamp = stamp;
        std::u16string text = doc ? SectionPageText(*doc) : std::u16string();
        // A changed stamp often yields the same text, for example after typing; the box is then
        // left alone.
        if (m_box->Text != text) {
            m_box->Text = std::move(text);
            // A box without width cannot be laid out sensibly; Arrange does it once the page has a
            // size.
            if (m_box->Width() > 0)
                m_box->LayoutText(0, &m_topLine);
        }
    }
    if (doc)
        StateOf(*doc).TopLine = m_topLine;
}

// The summary's text is not rebuilt here: the face colour is part of the stamp, so the next
// Refresh sees to it.
void TSectionPanel::ApplyColours()
{
    m_box->UsePanelColors();
    m_box->Invalidate();
    Invalidate();
}

void TSectionPanel::DocumentDestroyed(model::TDoc& doc)
{
    ForgetSectionState(doc);
    // An empty stamp makes the next Refresh with a document build its text anew.
    m_stamp = {};
    if (m_document == doc.ConstructionNumber()) {
        m_document = 0;
        m_itemCount = 0;
        m_selected = -1;
        // The reset stamp equals the one Refresh makes without a document, so Refresh would not
        // remove the old text by itself.
        m_box->Text.clear();
    }
}

// Counts from the first visible row: with m_topIndex 4, a point two and a half rows below the
// list's top gives item 6. The empty space after the last section gives -1.
int32_t TSectionPanel::ItemAt(int32_t y) const
{
    const host::TRect list = ListRect();
    if (y < list.Top || y >= list.Bottom)
        return -1;
    const int32_t item = m_topIndex + (y - list.Top) / model::PanelItemHeight();
    return item < m_itemCount ? item : -1;
}

void TSectionPanel::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x,
                              int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    model::TDoc* doc = m_host.ActiveDocument();
    if (button != platform::TMouseButton::Left || !doc)
        return;
    const int32_t item = ItemAt(y);
    if (item < 0)
        return;
    // The pick comes before the command and the update, so both work with the clicked section. A
    // double click picks as well and then runs its command.
    HighlightSection(*doc, item);
    if (shift & platform::shift::Double)
        m_host.RunCommand(platform::TCommandId::GoToSection2);
    m_host.RequestInterfaceUpdate();
}

// One line per visible row: the section's number from 1, then a screen point inside the row, 10
// pixels from the left and at half its height, where a test can click.
std::string TSectionPanel::DescribeForTests()
{
    std::string out;
    const host::TRect list = ListRect();
    const host::TPoint origin = ClientToScreen({0, 0});
    for (int32_t i = m_topIndex; i < m_itemCount; ++i) {
        const int32_t top = list.Top + (i - m_topIndex) * model::PanelItemHeight();
        if (top >= list.Bottom)
            break;
        out += "section " + std::to_string(i + 1) + " " + std::to_string(origin.X + 10) + " " +
               std::to_string(origin.Y + top + model::PanelItemHeight() / 2) + "\n";
    }
    return out;
}

// Draws from the fields the last Refresh set and does not ask the document, so a new pick shows
// only after a refresh. The text below is the child box's own business.
void TSectionPanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    // With a clear brush the text leaves the row colour behind it intact.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    const host::TRect list = ListRect();
    canvas.TextOutW(3, canvas.CenteredTextTop({0, 0, client.Right, list.Top}), u"Sections :");
    // The same height as labelTop in Arrange; the two must agree or the box would cover the
    // heading.
    canvas.TextOutW(3, list.Bottom + SectionGap, u"Propriétés de la section :");
    canvas.Font().SetStyle(0);
    const int32_t itemHeight = model::PanelItemHeight();
    for (int32_t i = m_topIndex; i < m_itemCount; ++i) {
        const int32_t top = list.Top + (i - m_topIndex) * itemHeight;
        // A row that does not fit whole is left out, since it would run into the heading below the
        // list.
        if (top + itemHeight > list.Bottom)
            break;
        const host::TRect row{0, top, client.Right, top + itemHeight};
        const bool selected = i == m_selected;
        canvas.FillRectColor(graphics::TColor(selected ? colours.Ui[3] : colours.Face), row);
        canvas.Font().SetColor(graphics::TColor(selected ? colours.Ui[2] : colours.Ui[0]));
        canvas.TextOutW(row.Left + 2, canvas.CenteredTextTop(row), u"Section " + model::IntegerText(i + 1));
    }
}

} // namespace panels::board
