/*
 * Lets the user pick a field and its switches, then inserts it or rewrites the selected fields
 * with it. The document's formats, styles, bookmarks and notes are gathered into sources, a
 * TFieldChoice is built on them, and the form keeps that choice and its controls in step: a click
 * reads the controls into the choice, and the choice is then written back to the controls. While
 * code sets controls, m_updating makes the click handlers return at once. After OK the chosen code
 * and instructions go back through the caller's variables, and the insert and edit commands apply
 * them, chained with the bookmark step if one was recorded.
 */
#include "dialogs/format/FieldForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/LayoutView.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "host/locale/DateTimeFormat.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TStyle.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/DateTimeFormats.h"
#include "platform/settings/TOptionsHolder.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

/// The entry chosen last, for the next run of the program's session.
int32_t& LastEntry()
{
    // Lives as long as the process and starts at the first entry. It is handed out by reference,
    // so ShowFieldDialog reads it on opening and writes it only after an accepted dialog.
    static int32_t entry = 0;
    return entry;
}

// Replaces the rows rather than adding to them, so it can be called again on a filled list. A null
// list is accepted, which lets callers pass a Find result directly. Callers that need a row
// selected set the index afterwards.
void FillListBox(TListBox* list, const std::vector<std::u16string>& items)
{
    if (!list)
        return;
    list->Items().Clear();
    for (const std::u16string& item : items)
        list->Items().AddW(item);
}

// A null control is skipped, so a layout without it needs no test at the call.
void ShowControl(TControl* control, bool visible)
{
    if (control)
        control->SetVisible(visible);
}

/// The text of a note's first paragraph, from the note's start.
std::u16string NoteText(model::TDoc& doc, model::TField& note)
{
    model::TDocRange range;
    range.Start = note.Start;
    range.End = {note.Start.Paragraph, doc.ParagraphLength(note.Start.Paragraph)};
    // A note that ends inside its first paragraph is cut there: with a paragraph of 40 characters
    // and a note ending at offset 25, the range stops at 25. A note that ends in a later paragraph
    // keeps the whole first one.
    if (note.End.Paragraph == note.Start.Paragraph && note.End.Offset < range.End.Offset)
        range.End = note.End;
    return doc.GetRangeText(range, 0);
}

/// A note's row for its reference mark, with its page when `page` > 0.
std::u16string NoteRowText(model::TDoc& doc, model::TField& mark, int32_t page)
{
    // Partner is dereferenced below without a test, so callers must pass only marks that have one.
    // An automatically numbered mark passes an empty text instead of its NumberText.
    const bool custom = !(mark.Flags & model::FieldFlag::AutoNumbered);
    return FieldNoteItemText(NoteText(doc, *mark.Partner), custom ? mark.NumberText : u"", page);
}

/// The name of a bookmark whose range is exactly `range`, else empty.
std::u16string BookmarkAround(model::TDoc& doc, const model::TDocRange& range)
{
    // The first match in list order wins when several bookmarks cover the same range. A listed
    // name for which FindBookmark gives nothing is passed over.
    for (const std::u16string& name : editing::GetBookmarkList(doc))
        if (model::TField* bookmark = editing::FindBookmark(doc, name))
            if (model::SameRange(editing::GetFieldRange(doc, *bookmark), range))
                return name;
    return {};
}

} // namespace

// `dates` must point to four values; they are copied, so the caller's array need not outlive the
// call. `fieldCount` is only kept for CanAccept.
TFieldForm::TFieldForm(TComponent* owner, TFieldChoice choice, size_t fieldCount, const double dates[4])
    : TStdDlgForm(owner), m_choice(std::move(choice)), m_fieldCount(fieldCount)
{
    std::copy(dates, dates + 4, m_dates);
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(8050);
    // Set while the lists are filled and the handlers attached, so that a change made by code does
    // not read half-filled controls back into the choice.
    m_updating = true;
    FillLists();
    auto changed = [this](TComponent* sender) {
        FieldLstBxClick(sender);
    };
    // A double click does not go through the OK button, so it has to test for itself whether the
    // choice can be accepted.
    auto accept = [this](TComponent*) {
        if (OkEnabled())
            SetModalResult(ModalResult::Ok);
    };
    for (const char* name : {"FieldLstBx", "CaseLstBx", "DateFmtLstBx", "TimeFmtLstBx", "StyleLstBx",
                             "BookmarkLstBx", "FootnoteLstBx", "EndnoteLstBx"})
        if (auto* list = Find<TListBox>(name)) {
            list->OnClick = changed;
            list->OnDblClick = accept;
        }
    // The number list has its own click handler because a click there must also be recorded as
    // NumberClicked.
    if (auto* list = Find<TListBox>("NumFmtLstBx")) {
        list->OnClick = [this](TComponent* sender) {
            NumFmtLstBxClick(sender);
        };
        list->OnDblClick = accept;
    }
    if (auto* combo = Find<TComboBox>("NoteRefCmbBx"))
        combo->OnChange = changed;
    for (const char* name :
         {"HyperlinkChkBx", "RelPosChkBx", "NoteRefInsFormattedChkBx", "NoteRefInsHLinkChkBx"})
        if (auto* box = Find<TCheckBox>(name))
            box->OnClick = changed;
    for (const char* name : {"SearchFromTopRadBtn", "SearchFromBottomRadBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = changed;
    m_updating = false;
    // Called after the flag is cleared, since it sets and clears the same flag itself. This first
    // call gives the controls the state of the choice the form was built with.
    UpdateControls();
}

void TFieldForm::FillLists()
{
    // Rows keep the order of FieldDialogEntries, because ReadControls passes the selected row's
    // index to ChooseEntry as the entry number. The date list is not filled here: its rows depend
    // on the entry, so UpdateControls fills it.
    std::vector<std::u16string> labels;
    for (const TFieldDialogEntry& entry : FieldDialogEntries())
        labels.emplace_back(entry.Label);
    FillListBox(Find<TListBox>("FieldLstBx"), labels);
    FillListBox(Find<TListBox>("CaseLstBx"), {FieldCaseItems().begin(), FieldCaseItems().end()});
    const TFieldDialogSources& sources = m_choice.Sources();
    // Each row shows the present time written with one of the formats, not the picture itself.
    // Rows stay in the order of sources.TimeFormats, one for each, so the row index can serve as
    // the Time choice. The text goes through UTF-8 and back for FormatDatePicture.
    std::vector<std::u16string> times;
    for (const auto& [picture, slot] : sources.TimeFormats)
        times.push_back(host::Utf8ToUtf16(
            host::FormatDatePicture(host::Utf16ToUtf8(ExpandLocaleDateFormat(picture, sources.Language)),
                                    host::CurrentLocalTime(), uint16_t(model::Raw(sources.Language)))));
    FillListBox(Find<TListBox>("TimeFmtLstBx"), times);
    // The style list sorts itself: the choice's order is the same sorted order.
    if (auto* list = Find<TListBox>("StyleLstBx"))
        list->SetSorted(false);
    FillListBox(Find<TListBox>("StyleLstBx"), sources.Styles);
    FillListBox(Find<TListBox>("BookmarkLstBx"), sources.Bookmarks);
    FillNoteLists();
    // The row index is stored as NoteKind and compared with the model::NoteType values, so the
    // order of these two rows must agree with those values. The items are added without clearing,
    // which suits a function run once, from the constructor.
    if (auto* combo = Find<TComboBox>("NoteRefCmbBx")) {
        combo->Items().AddW(u"note de bas de page");
        combo->Items().AddW(u"note de fin");
    }
}

// Kept apart from FillLists because UpdateControls runs it again once the note rows have received
// their page numbers. Rows keep the order of the sources, which the Footnote and Endnote indexes
// rely on.
void TFieldForm::FillNoteLists()
{
    const TFieldDialogSources& sources = m_choice.Sources();
    std::vector<std::u16string> notes;
    for (const TFieldNoteItem& note : sources.Footnotes)
        notes.push_back(note.Text);
    FillListBox(Find<TListBox>("FootnoteLstBx"), notes);
    notes.clear();
    for (const TFieldNoteItem& note : sources.Endnotes)
        notes.push_back(note.Text);
    FillListBox(Find<TListBox>("EndnoteLstBx"), notes);
}

void TFieldForm::ReadControls()
{
    // A control the layout does not have leaves its part of the choice as it was.
    auto index = [this](const char* name, int32_t fallback) {
        auto* list = Find<TListBox>(name);
        return list ? list->ItemIndex() : fallback;
    };
    auto checked = [this](const char* name, bool fallback) {
        auto* box = Find<TCheckBox>(name);
        return box ? box->Checked() : fallback;
    };
    // Read first but applied last: whatever ChooseEntry sets for the new entry is then not
    // overwritten by rows still selected for the old one.
    const int32_t entry = index("FieldLstBx", m_choice.Entry);
    m_choice.Case = index("CaseLstBx", m_choice.Case);
    m_choice.Number = index("NumFmtLstBx", m_choice.Number);
    m_choice.Date = index("DateFmtLstBx", m_choice.Date);
    m_choice.Time = index("TimeFmtLstBx", m_choice.Time);
    m_choice.Style = index("StyleLstBx", m_choice.Style);
    m_choice.Bookmark = index("BookmarkLstBx", m_choice.Bookmark);
    m_choice.Footnote = index("FootnoteLstBx", m_choice.Footnote);
    m_choice.Endnote = index("EndnoteLstBx", m_choice.Endnote);
    m_choice.Hyperlink = checked("HyperlinkChkBx", m_choice.Hyperlink);
    m_choice.RelativePosition = checked("RelPosChkBx", m_choice.RelativePosition);
    m_choice.NoteFormatted = checked("NoteRefInsFormattedChkBx", m_choice.NoteFormatted);
    m_choice.NoteHyperlink = checked("NoteRefInsHLinkChkBx", m_choice.NoteHyperlink);
    // One radio button is enough to read, since UpdateControls always sets the other to the
    // opposite.
    if (auto* radio = Find<TRadioButton>("SearchFromBottomRadBtn"))
        m_choice.FromBottom = radio->Checked();
    // A negative index means no row is selected, and the kind chosen before is kept.
    if (auto* combo = Find<TComboBox>("NoteRefCmbBx"); combo && combo->ItemIndex() >= 0)
        m_choice.NoteKind = combo->ItemIndex();
    // ChooseEntry runs only on a real change of entry, so clicking in another list, or on the same
    // entry again, does not run it.
    if (entry >= 0 && entry != m_choice.Entry)
        m_choice.ChooseEntry(entry);
}

// Serves the other lists, the check boxes, the radio buttons and the note combo too, not the field
// list alone. The full round trip is needed because one change can alter what other controls show
// and whether OK is enabled.
void TFieldForm::FieldLstBxClick(TComponent*)
{
    if (m_updating)
        return;
    ReadControls();
    UpdateControls();
}

void TFieldForm::NumFmtLstBxClick(TComponent* sender)
{
    if (m_updating)
        return;
    // Set before the common handler runs, so that the choice already knows of the click when the
    // controls are refreshed. The guard above keeps a selection made by UpdateControls from
    // counting as a click.
    m_choice.NumberClicked = true;
    FieldLstBxClick(sender);
}

void TFieldForm::UpdateControls()
{
    // Every setter below may fire a handler; with the flag set, none of them reads the controls
    // back before all of them are written.
    m_updating = true;
    const TFieldDialogEntry& entry = m_choice.CurrentEntry();
    auto select = [this](const char* name, int32_t index) {
        if (auto* list = Find<TListBox>(name))
            list->SetItemIndex(index);
    };
    select("FieldLstBx", m_choice.Entry);
    if (auto* label = Find<TLabel>("Desc2Lbl"))
        label->SetWideCaption(m_choice.Description());
    const bool withCase = !(entry.Flags & FieldEntryFlag::NoCase);
    const bool withNumbers = entry.Flags & FieldEntryFlag::NumberFormat;
    // Without the case list, the number list takes its place: the list below stays free (for the
    // bookmarks of a page reference).
    const bool numbersOnTop = withNumbers && !withCase;
    if (auto* label = Find<TLabel>("CaseLbl")) {
        label->SetWideCaption(numbersOnTop ? u"Format des &nombres :" : u"Mise en forme");
        label->SetVisible(withCase || numbersOnTop);
    }
    ShowControl(Find<TControl>("CaseLstBx"), withCase);
    if (auto* numbers = Find<TListBox>("NumFmtLstBx")) {
        // The place is saved on the first run, before the list can be moved; later runs must not
        // save it again, or the upper place would be taken for home. Right and Bottom hold a width
        // and a height here, so a zero Right means nothing has been saved yet.
        if (m_numbersHome.Right == 0)
            m_numbersHome = {numbers->Left(), numbers->Top(), numbers->Width(), numbers->Height()};
        const host::TRect& home = m_numbersHome;
        auto* caseList = Find<TListBox>("CaseLstBx");
        if (numbersOnTop && caseList)
            numbers->SetBounds(caseList->Left(), caseList->Top(), caseList->Width(), caseList->Height());
        else
            numbers->SetBounds(home.Left, home.Top, home.Right, home.Bottom);
    }
    select("CaseLstBx", m_choice.Case);

    if (auto* list = Find<TListBox>("NumFmtLstBx")) {
        const auto items = FieldNumberItems();
        // The last item is the default numbering, left out for entries that do not offer it: with
        // 10 items the list gets 10 or 9 rows. At least one item is needed for the subtraction.
        // The rows are rebuilt only when the count differs, as the other rows do not change.
        const size_t wanted = m_choice.OffersDefaultNumbering() ? items.size() : items.size() - 1;
        if (size_t(list->Items().Count()) != wanted) {
            list->Items().Clear();
            for (size_t i = 0; i < wanted; ++i)
                list->Items().AddW(items[i]);
        }
        list->SetVisible(withNumbers);
        list->SetItemIndex(m_choice.Number);
    }

    const bool withDates = entry.Flags & FieldEntryFlag::DateFormat;
    if (auto* list = Find<TListBox>("DateFmtLstBx")) {
        // The dates shown: the document's own for its creation, save and print dates when known.
        double moment = m_dates[3];
        // The slots are creation, last save, last print and now. A zero date is unknown and leaves
        // the present moment in place, so a print date entry shows today's date on a document with
        // no print date.
        if (entry.Code == model::FieldCode::CreateDate && m_dates[0] != 0)
            moment = m_dates[0];
        else if (entry.Code == model::FieldCode::SaveDate && m_dates[1] != 0)
            moment = m_dates[1];
        else if (entry.Code == model::FieldCode::PrintDate && m_dates[2] != 0)
            moment = m_dates[2];
        // Refilled on each update because the sample date follows the entry. This clears the rows,
        // so the selected index has to be set after it.
        FillListBox(list, m_choice.DateItems(moment));
        list->SetVisible(withDates);
        list->SetItemIndex(m_choice.Date);
    }
    const bool withTimes = entry.Flags & FieldEntryFlag::TimeFormat;
    ShowControl(Find<TControl>("TimeFmtLstBx"), withTimes);
    select("TimeFmtLstBx", m_choice.Time);

    const bool withStyles = entry.Flags & FieldEntryFlag::Style;
    ShowControl(Find<TControl>("StyleLstBx"), withStyles);
    select("StyleLstBx", m_choice.Style);
    ShowControl(Find<TControl>("SearchPagePanel"), entry.Flags & FieldEntryFlag::SearchFromBottom);
    if (auto* radio = Find<TRadioButton>("SearchFromBottomRadBtn"))
        radio->SetChecked(m_choice.FromBottom);
    if (auto* radio = Find<TRadioButton>("SearchFromTopRadBtn"))
        radio->SetChecked(!m_choice.FromBottom);

    const bool withBookmarks = entry.Flags & FieldEntryFlag::Bookmark;
    ShowControl(Find<TControl>("BookmarkLstBx"), withBookmarks);
    select("BookmarkLstBx", m_choice.Bookmark);
    // One title over the list the entry shows, and the list it names.
    if (auto* label = Find<TLabel>("ListLbl")) {
        // The first matching kind wins, and the caption below repeats the same tests in the same
        // order; a change to one chain must be made in the other. An entry with its numbers on top
        // and a bookmark list fails the first test and gets the bookmark title.
        const char* list = withNumbers && !numbersOnTop ? "NumFmtLstBx"
                           : withDates                  ? "DateFmtLstBx"
                           : withTimes                  ? "TimeFmtLstBx"
                           : withStyles                 ? "StyleLstBx"
                           : withBookmarks              ? "BookmarkLstBx"
                                                        : nullptr;
        label->SetWideCaption(withNumbers && !numbersOnTop ? u"Format des &nombres :"
                              : withDates                  ? u"Format de la &date :"
                              : withTimes                  ? u"Format de l'&heure :"
                              : withStyles                 ? u"&Style :"
                                                           : u"&Signets :");
        // With no list to name, the caption has fallen through to the bookmark text, so the label
        // must be hidden.
        label->SetVisible(list != nullptr);
        if (list)
            label->SetFocusControl(Find<TWinControl>(list));
    }
    const bool pageRef = entry.Code == model::FieldCode::PageRef;
    if (auto* box = Find<TCheckBox>("HyperlinkChkBx")) {
        box->SetVisible(pageRef);
        box->SetChecked(m_choice.Hyperlink);
    }
    if (auto* box = Find<TCheckBox>("RelPosChkBx")) {
        box->SetVisible(pageRef);
        // Relative position is greyed while a header or footer is edited, but the box still shows
        // the stored value.
        box->SetEnabled(!m_choice.Sources().EditingHeaderFooter);
        box->SetChecked(m_choice.RelativePosition);
    }

    const bool noteRef = entry.Code == model::FieldCode::NoteRef;
    // The order of the test matters: CompleteNotePages is called only for a note reference, so
    // other entries do not pay for it. When it reports a change the rows are filled again, and the
    // selections further down then restore the chosen notes.
    if (noteRef && m_choice.CompleteNotePages())
        FillNoteLists();
    ShowControl(Find<TControl>("NoteRefPanel"), noteRef);
    if (auto* combo = Find<TComboBox>("NoteRefCmbBx"))
        combo->SetItemIndex(m_choice.NoteKind);
    if (auto* box = Find<TCheckBox>("NoteRefInsFormattedChkBx"))
        box->SetChecked(m_choice.NoteFormatted);
    if (auto* box = Find<TCheckBox>("NoteRefInsHLinkChkBx"))
        box->SetChecked(m_choice.NoteHyperlink);
    if (auto* label = Find<TLabel>("WhichNoteLbl"))
        label->SetWideCaption(m_choice.NoteKind == model::NoteType::Footnote
                                  ? u"Quelle note de bas de &page :"
                                  : u"Quelle note de &fin :");
    ShowControl(Find<TControl>("FootnoteLstBx"), m_choice.NoteKind == model::NoteType::Footnote);
    ShowControl(Find<TControl>("EndnoteLstBx"), m_choice.NoteKind == model::NoteType::Endnote);
    select("FootnoteLstBx", m_choice.Footnote);
    select("EndnoteLstBx", m_choice.Endnote);

    if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetEnabled(m_choice.CanAccept(m_fieldCount));
    // The flag is a plain bool, not a counter: a caller that had set it finds it cleared after
    // this call.
    m_updating = false;
}

bool TFieldForm::OkEnabled() const
{
    return m_choice.CanAccept(m_fieldCount);
}

// Cancel sets no result here. Any other sender, even one that is not a dialog button, counts as OK
// and is ignored while the choice cannot be accepted.
void TFieldForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    if (!OkEnabled())
        return;
    SetModalResult(ModalResult::Ok);
}

TFieldDialogSources FieldDialogSourcesOf(model::TDoc& doc)
{
    TFieldDialogSources sources;
    // The formats follow the language at the start of the selection, or at the caret when nothing
    // is selected.
    const model::TDocPosition at = doc.Select().SelectionStartOrCaret();
    sources.Language = doc.LanguageAt(at.Paragraph, at.Offset);
    const platform::TLangDateTimeFormatInfo& info =
        platform::GetOptionsHolder().DateTimeFormats.GetLangInfo(sources.Language);
    const host::TLocalTime now = host::CurrentLocalTime();
    sources.DateFormats = info.BuildFormatList(1, true, now);
    sources.TimeFormats = info.BuildFormatList(2, false, now);
    sources.DefaultDateSlot = info.DefDateFmt();
    sources.DefaultTimeSlot = info.DefTimeFmt();

    const model::TStyleList& styles = doc.Styles();
    // Looks for the default of the style list: the first named style with built-in id 1, or else
    // the document's first style.
    std::u16string firstHeading;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const model::TStyle& style = styles.At(i);
        if (style.Name.empty())
            continue;
        sources.Styles.push_back(style.Name);
        if (style.BuiltInId == 1 && firstHeading.empty())
            firstHeading = style.Name;
    }
    if (firstHeading.empty() && styles.Count() > 0)
        firstHeading = styles.At(0).Name;
    // The sort is stable, so names that differ only in case keep their document order.
    std::stable_sort(sources.Styles.begin(), sources.Styles.end(), [](const auto& a, const auto& b) {
        return host::CompareLocaleText(a, b, host::TCaseRule::Ignore) < 0;
    });
    // The index can only be found after sorting. Styles "Normal", "Titre 1", "Corps" become
    // "Corps", "Normal", "Titre 1"; if "Titre 1" is the heading, DefaultStyle is 2. Without a
    // match DefaultStyle keeps its initial value.
    for (size_t i = 0; i < sources.Styles.size(); ++i)
        if (sources.Styles[i] == firstHeading) {
            sources.DefaultStyle = int32_t(i);
            break;
        }
    sources.Bookmarks = editing::GetBookmarkList(doc);
    sources.EditingHeaderFooter = editing::IsEditingHeaderFooter(doc);

    // Done ahead of the loop, which reads the positions of marks and notes.
    editing::RefreshFieldPositions(doc);
    for (model::TField* mark : editing::FieldList(doc)) {
        // Leaves out other kinds of field, and marks without a note, which NoteRowText could not
        // handle.
        if (mark->Kind != model::ObjectKind::NoteReference || !mark->Partner)
            continue;
        TFieldNoteItem item;
        item.Mark = mark;
        // Page 0 leaves the page out; AddNotePages may fill it in later.
        item.Text = NoteRowText(doc, *mark, 0);
        item.Bookmark = BookmarkAround(doc, editing::GetFieldRange(doc, *mark));
        (mark->Partner->NoteKind == model::NoteType::Footnote ? sources.Footnotes : sources.Endnotes)
            .push_back(std::move(item));
    }
    // In the page layout view the rows name their notes' pages, which needs every page laid out:
    // that waits until a note reference is chosen, so the dialog opens at once on a long document.
    if (doc.View().GetViewMode() == model::TViewMode::PageLayout &&
        !(sources.Footnotes.empty() && sources.Endnotes.empty()))
        sources.AddNotePages = [&doc](TFieldDialogSources& added) {
            // Every page must be laid out before a position can be turned into a page.
            // PageOfPosition counts from 0, so 1 is added: the first page gives 1, which passes as
            // a real page number. Rows are built anew, not appended to, so a second run would not
            // repeat the page. The function holds `doc` by reference and uses the marks' pointers,
            // so both must outlive the sources.
            model::Services().View().PaginateToEnd(doc);
            for (auto* notes : {&added.Footnotes, &added.Endnotes})
                for (TFieldNoteItem& item : *notes)
                    item.Text =
                        NoteRowText(doc, *item.Mark, editing::PageOfPosition(doc, item.Mark->Start) + 1);
        };
    return sources;
}

std::u16string BookmarkForNoteReference(model::TDoc& doc, model::TField& mark)
{
    const model::TDocRange range = editing::GetFieldRange(doc, mark);
    if (std::u16string name = BookmarkAround(doc, range); !name.empty())
        return name;
    std::u16string name;
    // Takes the first free number: with "_Ref1" and "_Ref3" in use, the name is "_Ref2".
    for (int32_t n = 1;; ++n) {
        name = u"_Ref" + host::Utf8ToUtf16(std::to_string(n));
        if (!editing::BookmarkExists(doc, name))
            break;
    }
    // InsertBookmark is given no range, so the mark is passed to it through the selection. The
    // user's caret and selection are saved first and put back afterwards.
    const model::TDocPosition caret = doc.Select().Caret;
    const bool hadSelection = doc.Select().HasSelection();
    const model::TDocRange selection = hadSelection ? doc.Select().Ranges().GetRange(0) : model::TDocRange{};
    doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                              range.End.Offset, 1);
    editing::actions::InsertBookmark(doc, name);
    if (hadSelection)
        doc.Select().SetSelection(selection.Start.Paragraph, selection.Start.Offset, selection.End.Paragraph,
                                  selection.End.Offset, 1);
    else
        doc.Select().ClearSelection(1);
    // Comes last, so that whatever the selection calls did to the caret is undone.
    doc.Select().Caret = caret;
    return name;
}

bool ShowFieldDialog(model::TDoc& doc, uint8_t& code, std::vector<std::u16string>& instructions)
{
    TFieldChoice choice(FieldDialogSourcesOf(doc));
    // The remembered entry is only a starting point: LoadInstructions runs after it, so what it
    // takes from the edited fields has the last word.
    choice.ChooseEntry(LastEntry());
    choice.LoadInstructions(code, instructions);
    const double dates[4] = {doc.Properties.Created, doc.Properties.LastSaved, doc.Properties.Printed,
                             model::NowAsDays()};
    // The choice moves into the form, so from here on it must be read through form->Choice(). The
    // number of instructions is the number of fields that CanAccept is asked about.
    auto form = std::make_unique<TFieldForm>(nullptr, std::move(choice), instructions.size(), dates);
    const bool accepted = platform::RunModalAccepted(*form);
    // On refusal the caller's code and instructions, and the remembered entry, are left as they
    // were.
    if (!accepted || !form->OkEnabled())
        return false;
    const TFieldChoice& chosen = form->Choice();
    LastEntry() = chosen.Entry;
    code = chosen.CurrentEntry().Code;
    // The bookmark is made only now, after acceptance, so a cancelled dialog leaves none behind. A
    // null mark gives an empty name. `chosen` refers into the form, which must live until this is
    // done.
    instructions = chosen.BuildInstructions(instructions, [&doc](model::TField* mark) {
        return mark ? BookmarkForNoteReference(doc, *mark) : std::u16string();
    });
    return true;
}

namespace {

/// The undo step of the dialog's OK: the bookmark a note reference needed, then the fields.
class TFieldStep {
public:
    // Must be created before the dialog runs, because it compares the undo index of that moment
    // with the current one.
    explicit TFieldStep(model::TDoc& doc) : m_doc(doc), m_depth(doc.UndoIndex) {}
    /// Whether something (a bookmark) was recorded since the dialog opened.
    bool Recorded() const { return m_doc.UndoIndex != m_depth; }

private:
    model::TDoc& m_doc;
    int32_t m_depth;
};

} // namespace

bool ShowInsertFieldDialog(model::TDoc& doc)
{
    uint8_t code = 255;
    // The single empty instruction makes the field count 1, as for editing one field.
    std::vector<std::u16string> instructions{u""};
    const TFieldStep step(doc);
    if (!ShowFieldDialog(doc, code, instructions))
        return false;
    // The chain object lives to the end of its block and so covers the insertion. Without a
    // recorded bookmark there is nothing to join, and the insertion runs by itself.
    if (step.Recorded()) {
        const editing::TChainedAction chain(doc, model::TOperationKind::InsertField);
        editing::actions::InsertFieldOfCode(doc, code, &instructions.front());
    } else
        editing::actions::InsertFieldOfCode(doc, code, &instructions.front());
    return true;
}

bool ShowEditFieldDialog(model::TDoc& doc, const std::vector<model::TField*>& fields)
{
    // Also protects front() below, which needs at least one field.
    if (fields.empty())
        return false;
    // The first field's code stands for the whole selection, even when the codes differ. The
    // instructions are collected in the order of `fields`, so an index means the same field in
    // both lists.
    uint8_t code = fields.front()->Code;
    std::vector<std::u16string> instructions;
    for (const model::TField* field : fields)
        instructions.push_back(field->Text);
    const TFieldStep step(doc);
    if (!ShowFieldDialog(doc, code, instructions))
        return false;
    // Joins the bookmark and the update in the same way as ShowInsertFieldDialog does.
    if (step.Recorded()) {
        const editing::TChainedAction chain(doc, model::TOperationKind::UpdateFields);
        editing::actions::UpdateListedFields(doc, fields, code, instructions);
    } else
        editing::actions::UpdateListedFields(doc, fields, code, instructions);
    return true;
}

} // namespace dialogs
