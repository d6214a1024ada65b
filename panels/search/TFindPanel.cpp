/*
 * Runs the find page of the board: it keeps its boxes in step with the find window, searches the
 * target documents bit by bit and lists the results as links. Edits mostly set a flag and ask for
 * an interface update; Refresh then applies them, drops results of another search, runs one slice
 * and asks for a further update while work remains. Results and highlights are kept by document
 * pointer. m_ready mutes control events while code fills the controls, and m_busy keeps Refresh
 * out during replacements. Clicks and hovering come back as link numbers, which DocumentAt and
 * ResultsOf turn into a document and its occurrences.
 */
#include "panels/search/TFindPanel.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/LayoutView.h"
#include "editing/sections/Sections.h"
#include "graphics/Canvas.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "layout/Caret.h"
#include "layout/CollapsedHeadings.h"
#include "layout/PanelPreview.h"
#include "model/NumberText.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "panels/board/ControlBoards.h"
#include "panels/search/CaretCodes.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/FindFormatBar.h"
#include "panels/search/FindPanelText.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/search/FindReplaceState.h"
#include "panels/search/SavedSearches.h"
#include "host/window/Input.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/ui/THintWindow.h"
#include "platform/dialogs/Menus.h"
#include "platform/controls/THyperBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>

namespace panels::search {

using namespace editing::search;

namespace {

// Layout and Paint both compute positions from these sizes, so the painted labels move with the
// boxes only while both use the same ones.
constexpr int32_t Gap = 4;
constexpr int32_t BoxHeight = 22;
constexpr int32_t LabelHeight = 16;
/// The width of a side's "Format" box, before its format bar.
constexpr int32_t FormatBoxWidth = 70;
constexpr int32_t StatusHeight = 48;
constexpr int32_t ButtonHeight = 22;
/// The results text waits this long after the last edit, so that typing stays quick.
constexpr uint64_t EditPauseMs = 1001;
// A change of one of these flags starts a new search. The direction is not among them, so turning
// it round keeps the results.
constexpr uint8_t SearchedFlags = FindFlag::MatchCase | FindFlag::WholeWords | FindFlag::Wildcards;

// Painted by Paint rather than held by label controls; Layout leaves a row of LabelHeight above
// each box for them.
const char16_t* const FindLabel = u"Rechercher :";
const char16_t* const ReplaceLabel = u"Remplacer par :";

/// The page made for the program, nullptr before the board first shows it.
TFindPanel*& FindPanelInstance()
{
    // Returned by reference so that the constructor and destructor can set it. It does not own the
    // page.
    static TFindPanel* instance = nullptr;
    return instance;
}

/// The face colour moved a little towards the text colour: the band of every other result.
uint32_t BandColour(const platform::TInterfaceColors& colours)
{
    // Works on one colour byte at a time, 15 parts of the first to 1 of the second: 240 and 0 give
    // 225.
    auto mix = [](uint32_t a, uint32_t b, int shift) {
        const uint32_t x = (a >> shift) & 0xFF;
        const uint32_t y = (b >> shift) & 0xFF;
        return ((x * 15 + y) / 16) << shift;
    };
    return mix(colours.Face, colours.Ui[0], 0) | mix(colours.Face, colours.Ui[0], 8) |
           mix(colours.Face, colours.Ui[0], 16);
}

// Either slash ends the folder, so "C:\docs\a.txt" and "docs/a.txt" both give "a.txt". A name
// without a slash comes back whole.
std::u16string NameWithoutFolder(const std::u16string& fileName)
{
    const size_t slash = fileName.find_last_of(u"/\\");
    return slash == std::u16string::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace

/// Two stacked chevrons in the middle of the rectangle, pointing down while the options are hidden
/// (more to show) and up while they show.
static void DrawMoreLessGlyph(graphics::TCanvas& canvas, const host::TRect& rect, bool up, bool enabled)
{
    // The lowest bit makes the width odd, so that a chevron has a middle column. A 22 by 22 face
    // gives a width of 11, 6 rows a chevron and 12 rows for both.
    const int32_t width = std::max(5, std::min(rect.Width(), rect.Height()) / 2) | 1;
    const int32_t rows = (width + 1) / 2;
    const int32_t left = (rect.Left + rect.Right - width) / 2;
    const int32_t top = (rect.Top + rect.Bottom - 2 * rows) / 2;
    const graphics::TColor colour(enabled ? 0x404040u : 0xA0A0A0u);
    for (int32_t chevron = 0; chevron < 2; ++chevron) {
        for (int32_t row = 0; row < rows; ++row) {
            // Each row two points wide at the chevron's arms, meeting at its tip.
            const int32_t inset = up ? rows - 1 - row : row;
            // The second chevron starts right below the last row of the first.
            const int32_t y = top + chevron * rows + row;
            canvas.FillRectColor(colour, {left + inset, y, left + inset + 2, y + 1});
            canvas.FillRectColor(colour, {left + width - inset - 2, y, left + width - inset, y + 1});
        }
    }
}

TFindPanel::TFindPanel(platform::TComponent* owner, board::TBoardHost& host, TFindReplaceForm& window,
                       TDocumentList openDocuments)
    : platform::TCustomControl(owner), m_host(host), m_window(window),
      m_openDocuments(std::move(openDocuments))
{
    // Paint fills the whole client area itself, so erasing it before would be wasted and could
    // flicker.
    SetNoEraseBackground(true);
    SetName("FindPanel");
    // The edit pause and the search slices read the time through this function, so replacing it
    // controls both.
    Clock = [] {
        return host::TickCount64();
    };
    m_scopeBox = new platform::TComboBox(this);
    m_scopeBox->SetParent(this);
    m_scopeBox->SetStyle(platform::csDropDownList);
    // The scope travels as the entry's object, not as its position: Refresh may put a third entry
    // between these two.
    m_scopeBox->Items().AddObject("Chercher dans document courant",
                                  uintptr_t(TFindPanelScope::CurrentDocument));
    m_scopeBox->Items().AddObject("Chercher dans tous les documents",
                                  uintptr_t(TFindPanelScope::AllDocuments));
    m_scopeBox->SetItemIndex(0);
    m_scopeBox->OnChange = [this](platform::TComponent*) {
        if (!m_ready)
            return;
        m_scope = TFindPanelScope(m_scopeBox->GetSelectedObject());
        m_host.RequestInterfaceUpdate();
    };
    m_findBox = new platform::TComboBox(this);
    m_findBox->SetParent(this);
    m_findBox->OnChange = [this](platform::TComponent*) {
        if (!m_ready)
            return;
        // Typing only leaves a mark here; ApplyPendingEdit reads the box later, so several quick
        // keystrokes are applied at once.
        m_pendingEdit = true;
        // At least 1, because 0 stands for "no edit waiting".
        m_lastEdit = std::max<uint64_t>(1, Clock());
        m_host.RequestInterfaceUpdate();
    };
    m_findBox->OnKeyDown = [this](platform::TComponent*, uint16_t& key, platform::TShiftState) {
        // A key that BoxKey used is set to 0, so that the box does not handle it as well.
        if (BoxKey(false, key))
            key = 0;
    };
    m_optionsButton = PictureButton(OptionsPicture, "Options de recherche");
    m_optionsButton->OnClick = [this](platform::TComponent*) {
        OptionsClick();
    };
    m_moreLessButton = new platform::TSpeedButton(this);
    m_moreLessButton->SetParent(this);
    m_moreLessButton->SetHint("Plus");
    m_moreLessButton->OnDrawGlyph = [this](platform::TControl*, const host::TRect& rect,
                                           host::TPoint& offset) {
        const host::TRect place{rect.Left + offset.X, rect.Top + offset.Y, rect.Right + offset.X,
                                rect.Bottom + offset.Y};
        DrawMoreLessGlyph(m_moreLessButton->Canvas(), place, m_window.State().OptionsShown,
                          m_moreLessButton->Enabled());
        return 0;
    };
    m_moreLessButton->OnClick = [this](platform::TComponent*) {
        MoreLessClick();
    };
    for (const bool replaceSide : {false, true}) {
        // A reference to the member, so the assignment below fills the member itself. The handler
        // captures replaceSide by value, as the loop variable is gone when the click comes.
        platform::TSpeedButton*& special = replaceSide ? m_replaceSpecialButton : m_findSpecialButton;
        special = PictureButton(SpecialCharactersPicture, "Caractères spéciaux");
        special->OnClick = [this, replaceSide](platform::TComponent*) {
            SpecialClick(replaceSide);
        };
    }
    for (const TSearchBox side : {TSearchBox::Find, TSearchBox::Replace}) {
        auto* box = new platform::TCheckBox(this);
        box->SetParent(this);
        box->SetName(side == TSearchBox::Find ? "FindFormatBox" : "ReplaceFormatBox");
        box->SetCaption("Format");
        box->OnClick = [this, box, side](platform::TComponent*) {
            if (!m_ready)
                return;
            // The format is kept in the window's state. The next Refresh sees that it differs from
            // the searched one and drops the results.
            m_window.SetFormatTicked(side, box->Checked());
            m_lastEdit = std::max<uint64_t>(1, Clock());
            m_host.RequestInterfaceUpdate();
        };
        m_formatBoxes[size_t(side)] = box;
        auto* bar = new TFindFormatBar(this, side, [this] { return &m_host; });
        bar->SetParent(this);
        m_formatBars[size_t(side)] = bar;
    }
    m_replaceBox = new platform::TComboBox(this);
    m_replaceBox->SetParent(this);
    m_replaceBox->OnChange = [this](platform::TComponent*) {
        if (!m_ready)
            return;
        // m_lastEdit is left alone: the replacement does not change what is found, so the results
        // need no pause.
        m_pendingReplaceEdit = true;
        m_host.RequestInterfaceUpdate();
    };
    m_replaceBox->OnKeyDown = [this](platform::TComponent*, uint16_t& key, platform::TShiftState) {
        if (BoxKey(true, key))
            key = 0;
    };
    m_statusBox = new platform::THyperBox(this);
    m_statusBox->SetParent(this);
    m_statusBox->Border = false;
    m_resultsBox = new platform::THyperBox(this);
    m_resultsBox->SetParent(this);
    // The two numbers of a link are explained at LinkClick; a click beside any link does nothing.
    m_resultsBox->OnLinkClick = [this](const platform::THyperBoxHLink* link, host::TPoint, bool) {
        if (link)
            LinkClick(link->Number1, link->Number2);
    };
    m_resultsBox->OnHotChange = [this](platform::TComponent*) {
        HoverPreview(m_resultsBox->HotLink());
    };
    m_resultsBox->OnLinkHint = [this](platform::THintInfo& info, int32_t number, int32_t second) {
        info.Text = host::Utf16ToUtf8(LinkHint(number, second));
    };
    m_resultsBox->OnLinkColor = [this](const platform::THyperBoxHLink* link, uint32_t& colour) {
        // Occurrences read as text; the other links keep the link colour.
        if (link && link->Number1 >= FindLink::Occurrence && link->Number1 < FindLink::Occurrence + 1000)
            colour = m_resultsBox->TextColor;
    };
    m_selectAllButton = new platform::TButton(this);
    m_selectAllButton->SetParent(this);
    m_selectAllButton->SetCaption("Tout sélectionner");
    m_selectAllButton->OnClick = [this](platform::TComponent*) {
        SelectAllClick();
    };
    m_replaceAllButton = new platform::TButton(this);
    m_replaceAllButton->SetParent(this);
    m_replaceAllButton->SetCaption("Tout remplacer");
    m_replaceAllButton->OnClick = [this](platform::TComponent*) {
        ReplaceAllClick();
    };
    ApplyColours();
    // Set once the controls exist, since the handlers that test it lead to code that uses many of
    // them.
    m_ready = true;
    // From here on GetFindPanel and FindPanelHighlight answer with this page.
    FindPanelInstance() = this;
}

// The page is both owner and parent of the button. The draw handler keeps the button's pointer,
// which is fine because the handler belongs to that same button.
platform::TSpeedButton* TFindPanel::PictureButton(int32_t picture, const char* hint)
{
    auto* button = new platform::TSpeedButton(this);
    button->SetParent(this);
    button->SetHint(hint);
    button->OnDrawGlyph = [this, button, picture](platform::TControl*, const host::TRect& rect,
                                                  host::TPoint& offset) {
        // The picture in a square in the middle of the face; a caret stands in without one.
        const int32_t side = std::max(0, std::min(rect.Width(), rect.Height()));
        const int32_t left = (rect.Left + rect.Right - side) / 2 + offset.X;
        const int32_t top = (rect.Top + rect.Bottom - side) / 2 + offset.Y;
        graphics::TCanvas& canvas = button->Canvas();
        if (!m_host.PaintCommand(canvas, {left, top, left + side, top + side}, platform::TCommandId(picture),
                                 button->Enabled())) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.TextOut(left + (side - canvas.TextWidth("^")) / 2, canvas.CenteredTextTop(rect), "^");
        }
        return 0;
    };
    return button;
}

TFindPanel::~TFindPanel()
{
    // Clears the pointer only when it is still this page, so that the destruction of an older page
    // does not unregister a newer one.
    if (FindPanelInstance() == this)
        FindPanelInstance() = nullptr;
}

void TFindPanel::ApplyColours()
{
    m_statusBox->UsePanelColors();
    m_resultsBox->UsePanelColors();
    Invalidate();
}

// Must be called before the document's memory can be reused: the maps are keyed by address, and a
// new document at the same address would inherit the old results.
void TFindPanel::DocumentDestroyed(model::TDoc& doc)
{
    m_results.erase(&doc);
    m_highlights.erase(&doc);
}

void TFindPanel::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const bool resized = width != Width() || height != Height();
    platform::TCustomControl::SetBounds(left, top, width, height);
    // A mere move needs no new layout. The test of m_resultsBox skips sizes that are set before
    // that box exists.
    if (resized && m_resultsBox)
        Layout();
}

// One line of three fields parted by tabs: a fixed word, the text of the find box and the status
// shown.
std::string TFindPanel::DescribeForTests()
{
    return "findpage\t" + host::Utf16ToUtf8(m_findBox->GetWideCaption()) + "\t" +
           host::Utf16ToUtf8(m_status) + "\n";
}

// Places the controls from top to bottom, with y as the top of the next row. What shows depends on
// the window's OptionsShown; without the options the status box moves up to the row below the find
// box. Refresh calls it on each run, so it also follows changes made in the window.
void TFindPanel::Layout()
{
    const int32_t width = std::max(0, ClientWidth() - 2 * Gap);
    const int32_t button = BoxHeight;
    int32_t y = Gap;
    // The scope box takes the page's width, so that its entries show whole on a narrow board; the
    // options button stands at the end of the label's row below it.
    m_scopeBox->SetBounds(Gap, y, width, BoxHeight);
    y += BoxHeight + Gap;
    m_optionsButton->SetBounds(Gap + width - LabelHeight, y, LabelHeight, LabelHeight);
    y += LabelHeight;
    // Leaves room for two square buttons and their gaps, 2 * (22 + 4) = 52: at a width of 200 the
    // box gets 148.
    m_findBox->SetBounds(Gap, y, std::max(0, width - 2 * (button + Gap)), BoxHeight);
    m_findSpecialButton->SetBounds(Gap + width - 2 * button - Gap, y, button, BoxHeight);
    m_moreLessButton->SetBounds(Gap + width - button, y, button, BoxHeight);
    y += BoxHeight + Gap;
    const bool optionsShown = m_window.State().OptionsShown;
    m_replaceBox->SetVisible(optionsShown);
    m_replaceSpecialButton->SetVisible(optionsShown);
    for (platform::TCheckBox* box : m_formatBoxes)
        box->SetVisible(optionsShown);
    // As in the window, a side's bar shows while its box is ticked and describes its format.
    for (const TSearchBox side : {TSearchBox::Find, TSearchBox::Replace}) {
        TFindFormatBar* bar = m_formatBars[size_t(side)];
        bar->SetVisible(optionsShown && m_window.FormatTicked(side));
        bar->ShowFormat(side == TSearchBox::Find ? m_window.State().FindFormat
                                                 : m_window.State().ReplaceFormat);
    }
    // A side's "Format" box with its bar of format buttons beside it.
    const auto formatRow = [&](size_t side) {
        const int32_t barWidth = TFindFormatBar::WidthFor(BoxHeight);
        // On a narrow page the tick box gives way, down to a width of 0, while the format bar
        // keeps its full width.
        const int32_t boxWidth = std::max(0, std::min(FormatBoxWidth, width - barWidth - Gap));
        m_formatBoxes[side]->SetBounds(Gap, y + (BoxHeight - LabelHeight) / 2, boxWidth, LabelHeight);
        m_formatBars[side]->SetBounds(Gap + boxWidth + Gap, y, barWidth, BoxHeight);
        // y is captured by reference: each call also moves on to the next row, so the order of the
        // calls is the order on the page.
        y += BoxHeight + Gap;
    };
    if (optionsShown) {
        formatRow(0);
        // The row where Paint writes the label of the replace box.
        y += LabelHeight;
        m_replaceBox->SetBounds(Gap, y, std::max(0, width - 2 * (button + Gap)), BoxHeight);
        m_replaceSpecialButton->SetBounds(Gap + width - 2 * button - Gap, y, button, BoxHeight);
        y += BoxHeight + Gap;
        formatRow(1);
    }
    m_statusBox->SetBounds(Gap, y, width, StatusHeight);
    y += StatusHeight + Gap;
    // The buttons keep to the bottom edge but do not climb over the status box. On a low page they
    // run past the bottom and the results box gets a height of 0.
    const int32_t buttonsTop = std::max(y, ClientHeight() - Gap - ButtonHeight);
    m_resultsBox->SetBounds(Gap, y, width, std::max(0, buttonsTop - Gap - y));
    const int32_t half = std::max(0, (width - Gap) / 2);
    m_selectAllButton->SetBounds(Gap, buttonsTop, half, ButtonHeight);
    m_replaceAllButton->SetBounds(Gap + half + Gap, buttonsTop, half, ButtonHeight);
}

void TFindPanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    canvas.FillRectColor(graphics::TColor(colours.Face), GetClientRect());
    canvas.Font().Assign(Font());
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // y is 4 + 22 + 4 = 30, the row Layout gives to the options button below the scope box.
    canvas.TextOutW(Gap, Gap + BoxHeight + Gap, FindLabel);
    if (m_replaceBox->Visible())
        canvas.TextOutW(Gap, m_replaceBox->Top() - LabelHeight, ReplaceLabel);
}

// m_scope is set directly and the box's change event muted. A scope of selected documents that is
// not on offer is turned back into the current document by the next Refresh.
void TFindPanel::SetScope(TFindPanelScope scope)
{
    m_scope = scope;
    m_ready = false;
    m_scopeBox->SetSelectedObject(uintptr_t(scope));
    m_ready = true;
    m_host.RequestInterfaceUpdate();
}

std::u16string TFindPanel::FindText()
{
    return m_findBox->GetWideCaption();
}

// Acts like typing: the event is muted, and the pending mark and the pause are set here instead,
// so the text reaches the window through ApplyPendingEdit.
void TFindPanel::SetFindText(std::u16string_view text)
{
    m_ready = false;
    m_findBox->SetWideCaption(text);
    m_ready = true;
    m_pendingEdit = true;
    m_lastEdit = std::max<uint64_t>(1, Clock());
    m_host.RequestInterfaceUpdate();
}

const std::u16string& TFindPanel::ResultsText() const
{
    return m_resultsBox->Text;
}

std::u16string TFindPanel::ReplaceText()
{
    return m_replaceBox->GetWideCaption();
}

void TFindPanel::SetReplaceText(std::u16string_view text)
{
    m_ready = false;
    m_replaceBox->SetWideCaption(text);
    m_ready = true;
    m_pendingReplaceEdit = true;
    m_host.RequestInterfaceUpdate();
}

// The options shown are part of the window's state, so the window makes the change and the page
// then follows it.
void TFindPanel::MoreLessClick()
{
    if (!m_ready)
        return;
    m_window.MoreLessClick();
    // Hiding the options empties the formats: the results are those of another search.
    InvalidateResults();
    Layout();
    Invalidate();
    m_lastEdit = std::max<uint64_t>(1, Clock());
    m_host.RequestInterfaceUpdate();
}

void TFindPanel::OptionsClick()
{
    // Loads the list before the menu opens, so that a message about an unreadable value comes
    // before the menu and not on top of it.
    TSavedSearchList::Instance();
    m_host.ShowContextMenu("FINDPANEL", m_optionsButton->ClientToScreen({0, m_optionsButton->Height()}));
}

void TFindPanel::SpecialClick(bool replaceBox)
{
    // A text typed in the page but not applied yet goes to the window first, so that the code is
    // inserted into what the user sees.
    ApplyPendingEdit();
    platform::TSpeedButton& button = replaceBox ? *m_replaceSpecialButton : *m_findSpecialButton;
    const host::TPoint at = button.ClientToScreen({0, button.Height()});
    m_window.SpecialMenu(replaceBox ? TSearchBox::Replace : TSearchBox::Find).Popup(at.X, at.Y);
    // The menu works on the window's text. With no edit pending any more, the next Refresh copies
    // that text into the page.
    m_lastEdit = std::max<uint64_t>(1, Clock());
    m_host.RequestInterfaceUpdate();
}

// Returns true when the key was used up. Escape goes back to the document; Enter in the find box
// finds the next occurrence, while in the replace box it adds the text to the history and replaces
// nothing.
bool TFindPanel::BoxKey(bool replaceBox, uint16_t key)
{
    if (key == host::vk::Escape) {
        m_host.FocusDocument();
        return true;
    }
    if (key != host::vk::Return)
        return false;
    // The window searches with its own text, so what was just typed must reach it before the
    // search.
    ApplyPendingEdit();
    TFindReplaceState& state = m_window.State();
    if (replaceBox) {
        state.AddToHistory(state.ReplaceHistory, BoxText(m_replaceBox->GetWideCaption()));
        return true;
    }
    // Enter finds downwards whatever the window's direction.
    const uint8_t flags = state.Flags;
    state.Flags = uint8_t(flags & ~FindFlag::Upward);
    m_window.FindNextClick();
    // Puts back the direction bit alone; the other flags stay as FindNextClick left them.
    state.Flags = uint8_t((state.Flags & ~FindFlag::Upward) | (flags & FindFlag::Upward));
    m_host.RequestInterfaceUpdate();
    return true;
}

// Does nothing while the box is hidden or disabled; Refresh disables it as long as the find window
// shows.
void TFindPanel::FocusFindBox()
{
    if (!m_findBox->Visible() || !m_findBox->Enabled())
        return;
    m_findBox->SetFocus();
    m_findBox->SetSelLength(int32_t(m_findBox->GetWideCaption().size()));
}

// Null when the document has no entry yet. The pointer leads into m_results, so it must not be
// kept beyond the destruction of the document.
const TPanelResults* TFindPanel::ResultsOf(const model::TDoc& doc) const
{
    const auto found = m_results.find(&doc);
    return found == m_results.end() ? nullptr : &found->second;
}

// Makes the search start over. With m_resultsComplete false, the links, hints and hover previews
// of the old list stop acting until the new search is done.
void TFindPanel::InvalidateResults()
{
    for (auto& [doc, results] : m_results)
        results.Drop();
    m_resultsComplete = false;
    // The views that showed the results lose them a moment later.
    for (auto& [doc, highlight] : m_highlights)
        if (highlight.Ranges)
            editing::ScheduleRedraw(*const_cast<model::TDoc*>(doc), 100);
    // Cleared after the loop above, which needs the entries to know which views have to be
    // redrawn.
    m_highlights.clear();
}

// The ranges to mark in the document's view. Null unless its results are live and not empty, the
// pattern is valid, the page is really showing and the document belongs to the current scope.
const model::TCompoundFragment* TFindPanel::Highlight(model::TDoc& doc)
{
    const TPanelResults* results = ResultsOf(doc);
    if (!results || !results->Live || results->Occurrences.empty() || !m_patternValid || !Visible() ||
        !BoardPageShown(platform::TBoardPageId::Find))
        return nullptr;
    const std::vector<model::TDoc*> targets = TargetDocuments();
    if (std::find(targets.begin(), targets.end(), &doc) == targets.end())
        return nullptr;
    THighlight& highlight = m_highlights[&doc];
    // The ranges are kept from call to call and rebuilt when the number of occurrences has
    // changed, as it does while slices add more.
    if (!highlight.Ranges || highlight.Count != results->Occurrences.size()) {
        if (!highlight.Ranges)
            highlight.Ranges = model::AcquireFragment();
        highlight.Ranges->SetCount(0);
        for (const TSearchSpan& o : results->Occurrences) {
            model::TDocRange range;
            model::MakeRange(o.Start.Paragraph, o.Start.Offset, o.End.Paragraph, o.End.Offset, range);
            highlight.Ranges->InsertRangeAt(highlight.Ranges->GetCount(), range);
        }
        highlight.Count = results->Occurrences.size();
    }
    return highlight.Ranges.get();
}

TFindPanel* GetFindPanel()
{
    return FindPanelInstance();
}

// Can be called at any time: without a page there is nothing to mark and the answer is null.
const model::TCompoundFragment* FindPanelHighlight(model::TDoc& doc)
{
    return FindPanelInstance() ? FindPanelInstance()->Highlight(doc) : nullptr;
}

// The documents of the current scope; empty when no document is active. The scope of all documents
// falls back to the active one when no function for the open documents was given.
std::vector<model::TDoc*> TFindPanel::TargetDocuments()
{
    if (m_scope == TFindPanelScope::AllDocuments && m_openDocuments)
        return m_openDocuments();
    if (m_scope == TFindPanelScope::SelectedDocuments) {
        std::vector<model::TDoc*> selected =
            SelectedDocuments ? SelectedDocuments() : std::vector<model::TDoc*>{};
        // A single selected document is no group. Refresh then changes the scope to the current
        // document.
        if (selected.size() < 2)
            selected.clear();
        return selected;
    }
    std::vector<model::TDoc*> targets;
    if (model::TDoc* doc = m_host.ActiveDocument())
        targets.push_back(doc);
    return targets;
}

// Turns the document number of a link back into a document. The number is the place in the list of
// open documents that Refresh wrote into the links; one out of range gives null.
model::TDoc* TFindPanel::DocumentAt(int32_t index)
{
    const std::vector<model::TDoc*> open = m_openDocuments ? m_openDocuments() : std::vector<model::TDoc*>{};
    if (index >= 0 && size_t(index) < open.size())
        return open[size_t(index)];
    // Without a list of open documents the active one stands alone.
    model::TDoc* active = m_host.ActiveDocument();
    return index == 0 && open.empty() ? active : nullptr;
}

// Carries typed text from the page to the window, the replacement first because the find part may
// return early. Each pending mark is cleared before its box is read. BoxText may alter the text,
// and the altered form is then written back so that the page shows what will be used.
void TFindPanel::ApplyPendingEdit()
{
    if (m_pendingReplaceEdit) {
        m_pendingReplaceEdit = false;
        const std::u16string typed = m_replaceBox->GetWideCaption();
        const std::u16string text = BoxText(typed);
        if (text != typed) {
            m_ready = false;
            m_replaceBox->SetWideCaption(text);
            m_ready = true;
        }
        // The window is touched only when the text really differs.
        if (text != m_window.ReplaceBoxText())
            m_window.SetReplaceBoxText(text);
    }
    if (!m_pendingEdit)
        return;
    m_pendingEdit = false;
    const std::u16string typed = m_findBox->GetWideCaption();
    const std::u16string text = BoxText(typed);
    if (text != typed) {
        m_ready = false;
        m_findBox->SetWideCaption(text);
        m_ready = true;
    }
    if (text != m_window.FindBoxText())
        m_window.SetFindBoxText(text);
}

// Works on the first unfinished document of the scope for about SliceMs and returns. True means
// that a slice ran and another call is worthwhile; the slice that finishes the last document also
// gives true, and the next call then finds nothing to do and gives false.
bool TFindPanel::SearchSlice()
{
    for (model::TDoc* doc : TargetDocuments()) {
        TPanelResults& results = m_results[doc];
        if (results.Done())
            continue;
        TPatternOptions options;
        options.Wildcards = m_searchedFlags & FindFlag::Wildcards;
        options.WholeWords = m_searchedFlags & FindFlag::WholeWords;
        options.ParagraphFormatSearched = m_searchedFormat.SearchesParagraphs();
        TFindPattern pattern;
        std::u16string detail;
        // False rather than going on to the next document: the same text would fail there too, and
        // true would make Refresh ask for updates without end.
        if (!CompileFindText(m_searchedText, options, pattern, detail))
            return false;
        const TPatternMatcher matcher(pattern);
        if (!matcher.IsValid())
            return false;
        const uint64_t start = Clock();
        // The function passed in says whether time is left. The state of the search stays in
        // `results`, where the next slice takes it up. An empty format is passed as null.
        SearchPanelSlice(
            *doc, matcher, m_searchedFlags & FindFlag::MatchCase, results,
            [this, start] { return host::TicksBetween(start, Clock()) < SliceMs; },
            m_searchedFormat.IsEmpty() ? nullptr : &m_searchedFormat);
        // The view shows the results once the document is done.
        if (results.Done() && !results.Occurrences.empty())
            editing::ScheduleRedraw(*doc, 100);
        return true;
    }
    return false;
}

// Brings the page up to date in a fixed order: controls, pending edits, check for a changed
// search, one slice, status, results list, buttons. The parameter is unused, as the documents come
// from TargetDocuments.
void TFindPanel::Refresh(model::TDoc*)
{
    // A replacement can bring on updates while positions are changing; searching or rebuilding the
    // list must wait until it is over.
    if (m_busy || m_window.Busy())
        return;
    // Filling the controls below raises their change events, which would otherwise be taken for
    // typing.
    m_ready = false;
    Layout();
    const bool windowShown = m_window.Visible();
    for (platform::TControl* control : std::initializer_list<platform::TControl*>{
             m_scopeBox, m_findBox, m_replaceBox, m_optionsButton, m_moreLessButton, m_findSpecialButton,
             m_replaceSpecialButton, m_formatBars[0], m_formatBars[1]})
        control->SetEnabled(!windowShown);
    // The selected documents are a scope only while several are selected; a stored choice of them
    // falls back to the current document.
    const bool offerSelected = SelectedDocuments && SelectedDocuments().size() > 1;
    // The entries are rebuilt when the offer changes, not on every update. Clearing them loses the
    // choice, which is put back below from m_scope.
    if (offerSelected != m_selectedOffered) {
        m_selectedOffered = offerSelected;
        m_scopeBox->Items().Clear();
        m_scopeBox->Items().AddObject("Chercher dans document courant",
                                      uintptr_t(TFindPanelScope::CurrentDocument));
        if (offerSelected)
            m_scopeBox->Items().AddObject("Chercher dans documents sélectionnés",
                                          uintptr_t(TFindPanelScope::SelectedDocuments));
        m_scopeBox->Items().AddObject("Chercher dans tous les documents",
                                      uintptr_t(TFindPanelScope::AllDocuments));
    }
    if (m_scope == TFindPanelScope::SelectedDocuments && !offerSelected)
        m_scope = TFindPanelScope::CurrentDocument;
    if (m_scopeBox->GetSelectedObject() != uintptr_t(m_scope))
        m_scopeBox->SetSelectedObject(uintptr_t(m_scope));
    // Remembered before ApplyPendingEdit clears the mark: after typing the page's text counts,
    // otherwise the window's text is copied into the page.
    const bool typing = m_pendingEdit;
    if (m_pendingEdit || m_pendingReplaceEdit)
        ApplyPendingEdit();
    if (!typing) {
        const std::u16string windowText = m_window.FindBoxText();
        if (m_findBox->GetWideCaption() != windowText)
            m_findBox->SetWideCaption(windowText);
    }
    if (m_replaceBox->GetWideCaption() != m_window.ReplaceBoxText())
        m_replaceBox->SetWideCaption(m_window.ReplaceBoxText());
    for (const TSearchBox side : {TSearchBox::Find, TSearchBox::Replace}) {
        platform::TCheckBox& box = *m_formatBoxes[size_t(side)];
        box.SetEnabled(!windowShown);
        if (box.Checked() != m_window.FormatTicked(side))
            box.SetChecked(m_window.FormatTicked(side));
    }
    m_moreLessButton->SetHint(m_window.State().OptionsShown ? "Moins" : "Plus");
    m_moreLessButton->Invalidate();
    const TFindReplaceState& state = m_window.State();
    const std::u16string text = BoxText(m_findBox->GetWideCaption());
    const uint8_t flags = state.Flags & SearchedFlags;
    // The m_searched members record the search that the results belong to. When one differs, the
    // results go and the members take the new values; the slices and the replacements read them
    // from there.
    if (text != m_searchedText || flags != m_searchedFlags ||
        !SameFindFormat(state.FindFormat, m_searchedFormat)) {
        InvalidateResults();
        m_searchedText = text;
        m_searchedFlags = flags;
        m_searchedFormat = state.FindFormat;
    }

    std::u16string instruction;
    // While the find window is open the page searches nothing and shows a notice in place of the
    // status.
    if (windowShown) {
        m_patternValid = false;
        instruction = PanelUnavailableText;
    } else {
        TFindPanelCheck check;
        check.FindText = text;
        check.OptionsShown = state.OptionsShown;
        check.Wildcards = flags & FindFlag::Wildcards;
        check.FindFormatTicked = !state.FindFormat.IsEmpty();
        check.FindFormatEmpty = state.FindFormat.IsEmpty();
        bool valid = false;
        instruction = FindPanelInstruction(check, valid);
        m_patternValid = valid;
    }

    const std::vector<model::TDoc*> targets = TargetDocuments();
    // One slice for each update: asking for another one carries the search on while the program
    // can still react in between.
    if (m_patternValid && SearchSlice())
        m_host.RequestInterfaceUpdate();
    bool allSearched = true;
    std::vector<TPanelDocument> documents;
    for (model::TDoc* doc : targets) {
        // Read after the slice, so a document finished just now counts. One without an entry has
        // not been searched yet.
        const TPanelResults* results = ResultsOf(*doc);
        if (!results || !results->Done())
            allSearched = false;
        documents.push_back({results, 0, {}});
    }
    const uint64_t now = Clock();
    // After an edit at 5000 the page still waits at 5600 and stops waiting at 6001. The search
    // itself goes on during the pause; only the list is held back.
    const bool waiting = m_lastEdit != 0 && host::TicksBetween(m_lastEdit, now) < EditPauseMs;
    int64_t total = 0;
    if (waiting) {
        // Keeps the updates coming, so that the pause ends without any action of the user.
        m_host.RequestInterfaceUpdate();
    } else {
        // Zero also lets the links act again, as LinkClick, LinkHint and HoverPreview test it.
        m_lastEdit = 0;
        total = m_patternValid ? TotalResults(documents) : 0;
    }
    m_resultsComplete = m_patternValid && allSearched;
    m_status =
        instruction.empty() ? FindResultsCaption(m_patternValid, allSearched, total, now) : instruction;
    // The box is laid out anew only for a changed text, since most updates leave it the same.
    if (m_statusBox->Text != m_status) {
        m_statusBox->Text = m_status;
        m_statusBox->LayoutText();
    }
    bool someListed = false;
    // During the pause or an unfinished search the old list stays on show. An invalid pattern does
    // come in here, and empties it.
    if (!waiting && (allSearched || !m_patternValid)) {
        std::u16string results;
        if (m_patternValid) {
            const std::vector<model::TDoc*> open =
                m_openDocuments ? m_openDocuments() : std::vector<model::TDoc*>{};
            for (size_t i = 0; i < targets.size(); ++i) {
                const auto at = std::find(open.begin(), open.end(), targets[i]);
                // The link number must be a place in the list of open documents, not in `targets`,
                // because DocumentAt looks it up there. A document outside the list gets 0, which
                // DocumentAt takes for the active document when the list is empty.
                documents[i].Index = at == open.end() ? 0 : int32_t(at - open.begin());
                documents[i].Name = NameWithoutFolder(targets[i]->FileName);
            }
            TResultsTextStyle style;
            style.MultiDocument = m_scope != TFindPanelScope::CurrentDocument;
            style.ReplaceLinks = state.OptionsShown;
            style.BandColour = BandColour(platform::InterfaceColors());
            style.PanelColour = platform::InterfaceColors().Face;
            results = FindResultsText(documents, style, someListed);
            // Nothing found may still have left out collapsed parts, which the text then offers.
            if (total == 0)
                results = NoResultsText + (results.empty() ? u"" : platform::hyper::LineEnd + results);
        }
        if (m_resultsBox->Text != results) {
            m_resultsBox->Text = results;
            m_resultsBox->LayoutText(0, &m_topLine);
        }
    }
    // someListed stays false during the pause and the search, and total is 0 during the pause, so
    // neither button can act on an old list.
    m_selectAllButton->SetEnabled(someListed && !windowShown);
    m_replaceAllButton->SetEnabled(m_resultsComplete && total > 0 && !windowShown);
    m_replaceAllButton->SetVisible(state.OptionsShown);
    m_ready = true;
}

// Selects an occurrence, scrolls to it and returns its document. Null, with nothing changed, when
// the document is gone, its results are no longer live or the number is out of range.
model::TDoc* TFindPanel::SelectOccurrence(int32_t documentIndex, int32_t occurrence)
{
    model::TDoc* doc = DocumentAt(documentIndex);
    const TPanelResults* results = doc ? ResultsOf(*doc) : nullptr;
    if (!results || !results->Live || occurrence < 0 || size_t(occurrence) >= results->Occurrences.size())
        return nullptr;
    if (doc != m_host.ActiveDocument())
        editing::Services().MainWindow().ActivateLater(*doc);
    TFindReplaceState& state = m_window.State();
    // Using a result counts as a search, so the text goes into the history.
    state.AddToHistory(state.FindHistory, m_searchedText);
    if (editing::IsEditingHeaderFooter(*doc))
        editing::LeaveHeaderFooterEditing(*doc);
    // A copy, so that the calls below do not depend on the results staying unchanged.
    const TSearchSpan span = results->Occurrences[size_t(occurrence)];
    doc->Select().SetSelection(span.Start.Paragraph, span.Start.Offset, span.End.Paragraph, span.End.Offset,
                               0);
    model::MakePosition(span.End.Paragraph, span.End.Offset, doc->Select().Caret);
    layout::ScrollCaretIntoView(*doc, 1);
    return doc;
}

/// The view option that lets pointing at a page's item preview it in the document.
static constexpr uint32_t PanelPreviewsFlag = 0x200;

// Previews the item pointed at: all collapsed parts of a document, or one occurrence. When there
// is nothing to preview, such as a null link, the view option turned off or an unfinished search,
// a preview running in the active document is ended.
void TFindPanel::HoverPreview(const platform::THyperBoxHLink* link)
{
    model::TDoc* active = m_host.ActiveDocument();
    const bool previews = (platform::ViewOptions().Flags & PanelPreviewsFlag) != 0;
    model::TDoc* doc = nullptr;
    const TPanelResults* results = nullptr;
    int32_t occurrence = -1;
    if (link && previews && m_resultsComplete && m_lastEdit == 0 &&
        link->Number1 == FindLink::SelectCollapsed) {
        // The collapsed parts are previewed where they show: at their headings.
        doc = DocumentAt(link->Number2);
        results = doc ? ResultsOf(*doc) : nullptr;
        if (results && results->Live && !results->CollapsedParts.empty()) {
            if (doc != active) {
                if (active && layout::PanelPreviewStage(*active) != 0)
                    layout::EndPanelPreview(*active);
                editing::Services().MainWindow().ActivateLater(*doc);
            }
            const model::TFragmentPtr parts = model::AcquireFragment();
            for (const TSearchSpan& part : results->CollapsedParts) {
                model::TDocRange range;
                model::MakeRange(part.Start.Paragraph, part.Start.Offset, part.End.Paragraph, part.End.Offset,
                                 range);
                parts->InsertRangeAt(parts->GetCount(), range);
            }
            layout::StartPanelPreview(*doc, parts.get(), parts->GetRange(0), false);
            return;
        }
        // Sends this case to the common exit below, which ends a running preview.
        results = nullptr;
    } else if (link && previews && m_resultsComplete && m_lastEdit == 0 &&
               link->Number1 >= FindLink::Occurrence) {
        // Replace is the higher base, so it is tested first. Replace + 2 with a second number of 5
        // means the sixth occurrence of the third document.
        const int32_t base = link->Number1 >= FindLink::Replace ? FindLink::Replace : FindLink::Occurrence;
        doc = DocumentAt(link->Number1 - base);
        results = doc ? ResultsOf(*doc) : nullptr;
        occurrence = link->Number2;
    }
    if (!results || !results->Live || occurrence < 0 || size_t(occurrence) >= results->Occurrences.size()) {
        if (active && layout::PanelPreviewStage(*active) != 0)
            layout::EndPanelPreview(*active);
        return;
    }
    // The old preview is ended before another document comes forward, so that it does not stay
    // behind in the one left.
    if (doc != active) {
        if (active && layout::PanelPreviewStage(*active) != 0)
            layout::EndPanelPreview(*active);
        editing::Services().MainWindow().ActivateLater(*doc);
    }
    const TSearchSpan& span = results->Occurrences[size_t(occurrence)];
    model::TDocRange range;
    model::MakeRange(span.Start.Paragraph, span.Start.Offset, span.End.Paragraph, span.End.Offset, range);
    layout::StartPanelPreview(*doc, nullptr, range, false);
}

// The first number tells the kind of link. For Fold, SelectCollapsed and ExpandCollapsed the
// second number is the document; for occurrences and replacements the document is added to the
// first number and the second is the occurrence. The tests run from the higher base to the lower,
// so their order matters.
void TFindPanel::LinkClick(int32_t number1, int32_t number2)
{
    // The list on show may still belong to an earlier text, so its numbers must not be used yet.
    if (!m_resultsComplete || m_lastEdit != 0)
        return;
    if (number1 == FindLink::Fold) {
        if (model::TDoc* doc = DocumentAt(number2))
            m_results[doc].Folded = !m_results[doc].Folded;
    } else if (number1 == FindLink::SelectCollapsed || number1 == FindLink::ExpandCollapsed) {
        SelectCollapsedParts(number2, number1 == FindLink::ExpandCollapsed);
    } else if (number1 >= FindLink::Replace) {
        if (model::TDoc* doc = SelectOccurrence(number1 - FindLink::Replace, number2)) {
            // Set for the length of the replacement, so that an update in the middle of it does
            // not run Refresh.
            m_busy = true;
            TDocumentSearch search(m_window.SearchPrompts());
            TSearchSettings settings = m_window.State().Settings();
            // The text the results were found with, so that the replacement looks for the same
            // thing as the list shows.
            settings.FindText = m_searchedText;
            settings.ReplaceText = m_window.ReplaceBoxText();
            settings.Flags = uint8_t(settings.Flags & ~FindFlag::Upward);
            if (search.Prepare(settings, true))
                search.ReplaceNext(*doc, false);
            m_busy = false;
            // The replacement may shift the text after it, so the stored positions no longer count
            // and the search starts over.
            InvalidateResults();
            m_host.FocusDocument();
        }
    } else if (number1 >= FindLink::Occurrence) {
        if (SelectOccurrence(number1 - FindLink::Occurrence, number2))
            m_host.FocusDocument();
    }
    m_host.RequestInterfaceUpdate();
}

std::u16string TFindPanel::LinkHint(int32_t number1, int32_t number2)
{
    if (!m_resultsComplete || m_lastEdit != 0)
        return {};
    if (number1 == FindLink::SelectCollapsed)
        return u"Cliquez pour sélectionner les parties de document réduites";
    // Each base has room for 1000 documents; a number outside its range gets no hint.
    if (number1 >= FindLink::Replace && number1 < FindLink::Replace + 1000)
        return u"Remplacer";
    if (number1 < FindLink::Occurrence || number1 >= FindLink::Occurrence + 1000)
        return {};
    std::u16string text = u"Cliquez pour sélectionner cet élément dans le document";
    model::TDoc* doc = DocumentAt(number1 - FindLink::Occurrence);
    const TPanelResults* results = doc ? ResultsOf(*doc) : nullptr;
    if (!results || !results->Live || number2 < 0 || size_t(number2) >= results->Occurrences.size() ||
        doc->View().IsDraftView())
        return text;
    // In the page view the hint names the occurrence's page, paginated up to it when needed.
    const TSearchSpan& span = results->Occurrences[size_t(number2)];
    model::TDocPosition at;
    model::MakePosition(span.Start.Paragraph, span.Start.Offset, at);
    editing::EnsureLayoutAtPosition(*doc, at);
    const int32_t page = editing::PageOfPosition(*doc, at);
    // Pages count from 0, so page 0 reads "Page 1". A negative page, when none was found, leaves
    // the plain hint.
    return page >= 0 ? u"Page " + model::IntegerText(page + 1) + u"\r\r" + text : text;
}

// Selects the collapsed parts that the search left out, and with `expand` opens them as well.
void TFindPanel::SelectCollapsedParts(int32_t documentIndex, bool expand)
{
    model::TDoc* doc = DocumentAt(documentIndex);
    const TPanelResults* results = doc ? ResultsOf(*doc) : nullptr;
    if (!results || !results->Live || results->CollapsedParts.empty())
        return;
    if (doc != m_host.ActiveDocument())
        editing::Services().MainWindow().ActivateLater(*doc);
    if (editing::IsEditingHeaderFooter(*doc))
        editing::LeaveHeaderFooterEditing(*doc);
    const std::vector<TSearchSpan> parts = results->CollapsedParts;
    uint32_t flags = 0;
    for (const TSearchSpan& part : parts) {
        // Skips a part that reaches beyond the document's present last paragraph.
        if (part.End.Paragraph >= doc->ParagraphCount())
            continue;
        doc->Select().SetSelection(part.Start.Paragraph, part.Start.Offset, part.End.Paragraph,
                                   part.End.Offset, flags);
        // Changed only after a part was really selected, so a skipped first part does not use up
        // the 0 that the first selection needs.
        flags = 4;
    }
    model::MakePosition(parts.front().Start.Paragraph, parts.front().Start.Offset, doc->Select().Caret);
    if (expand) {
        // The parts come back into view and into the search, which starts over.
        layout::ExpandCollapsedAround(*doc, doc->Select().Ranges());
        // Only now, because the expansion above takes its ranges from the selection.
        doc->Select().ClearSelection(0);
        InvalidateResults();
    }
    layout::ScrollCaretIntoView(*doc, 1);
    editing::ScheduleRedraw(*doc, 0);
    m_host.FocusDocument();
}

// Refresh comes first, so that the button's state and the results are those of the present text;
// the click is dropped if the button turns out disabled.
void TFindPanel::SelectAllClick()
{
    Refresh(m_host.ActiveDocument());
    if (!m_selectAllButton->Enabled())
        return;
    const std::vector<model::TDoc*> targets = TargetDocuments();
    // Runs from the last document to the first, so the first one is handled last.
    for (size_t i = targets.size(); i-- > 0;) {
        model::TDoc& doc = *targets[i];
        const TPanelResults* results = ResultsOf(doc);
        const int32_t count = results && results->Live ? int32_t(results->Occurrences.size()) : 0;
        // A document without results, or with more than MaxListedResults, loses its selection
        // instead of getting a partial one.
        if (count == 0 || count > MaxListedResults) {
            doc.Select().ClearSelection(0);
            continue;
        }
        if (editing::IsEditingHeaderFooter(doc))
            editing::LeaveHeaderFooterEditing(doc);
        model::TCompoundFragment& selection = doc.Select().Ranges();
        selection.Reset();
        selection.SetCount(0);
        for (int32_t k = 0; k < count; ++k) {
            const TSearchSpan& span = results->Occurrences[size_t(k)];
            model::TDocRange range;
            model::MakeRange(span.Start.Paragraph, span.Start.Offset, span.End.Paragraph, span.End.Offset,
                             range);
            selection.InsertRangeAt(k, range);
        }
        // The ranges and the caret were written directly, so the selection must be told of the
        // change afterwards.
        doc.Select().Caret = selection.GetRange(0).Start;
        doc.Select().SelectionChanged();
    }
    TFindReplaceState& state = m_window.State();
    state.AddToHistory(state.FindHistory, m_searchedText);
    m_host.RequestInterfaceUpdate();
    m_host.FocusDocument();
}

// Replaces in the documents of the scope that have results. The button is enabled only for a
// complete search with at least one result, which is why Refresh runs first.
void TFindPanel::ReplaceAllClick()
{
    Refresh(m_host.ActiveDocument());
    if (!m_replaceAllButton->Enabled())
        return;
    // Set after the Refresh above, which would return at once if it were already true.
    m_busy = true;
    TSearchPrompts& prompts = m_window.SearchPrompts();
    TSearchSettings settings = m_window.State().Settings();
    settings.FindText = m_searchedText;
    settings.ReplaceText = m_window.ReplaceBoxText();
    settings.Flags = uint8_t(settings.Flags & ~FindFlag::Upward);
    const std::vector<model::TDoc*> targets = TargetDocuments();
    for (size_t i = targets.size(); i-- > 0;) {
        model::TDoc& doc = *targets[i];
        const TPanelResults* results = ResultsOf(doc);
        if (!results || !results->Live || results->Occurrences.empty())
            continue;
        if (&doc != m_host.ActiveDocument())
            editing::Services().MainWindow().ActivateLater(doc);
        if (editing::IsEditingHeaderFooter(doc))
            editing::LeaveHeaderFooterEditing(doc);
        // With no selection and the caret at the very start, nothing left over from the user's
        // place in the document narrows the replacement.
        doc.Select().ClearSelection(0);
        model::MakePosition(0, 0, doc.Select().Caret);
        TDocumentSearch search(prompts);
        // Leaves the loop rather than the method, so that m_busy is still reset below; otherwise
        // Refresh would stay shut out for good.
        if (!search.Prepare(settings, true))
            break;
        search.ReplaceAll(doc, true);
        if (prompts.Cancelled())
            break;
    }
    m_busy = false;
    InvalidateResults();
    // No pause is wanted here: the list can appear as soon as the new search is done.
    m_lastEdit = 0;
    m_host.RequestInterfaceUpdate();
    m_host.FocusDocument();
}

} // namespace panels::search
