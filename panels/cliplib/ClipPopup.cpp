/*
 * Turns a star marker typed before the caret into a list window and puts the chosen clip in the
 * marker's place. ShowForTyping finds the marker, rescans the library when needed, collects the
 * matches and records the marker's range, which Enter and Escape later act on. ShowList sorts the
 * matches and picks the display mode, then Place builds or resizes the window. Entering a folder
 * item swaps the list for that folder's clips and leaves the recorded range alone. Rows are drawn
 * from the member vector by index, so the list control must be filled in the same order.
 */
#include "panels/cliplib/ClipPopup.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/Units.h"
#include "host/gdi/SystemMetrics.h"
#include "host/locale/Collation.h"
#include "panels/cliplib/ClipCaches.h"
#include "panels/cliplib/TClipLibPanel.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/ControlHelpers.h"

#include <algorithm>

namespace panels::cliplib {

using namespace platform;
using model::ScaleByUIFont;
namespace vk = host::vk;

namespace {

constexpr const char16_t* FolderPrompt = u"Sélectionnez un dossier et tapez Entrée :";
constexpr const char16_t* ClipPrompt = u"Tapez Entrée pour insérer la sélection :";
constexpr const char16_t* EmptyFolder = u"Désolé mais ce dossier est vide.";
/// "Edit" "Flags": cut and paste with smart spaces, off while a clip replaces its marker.
constexpr uint32_t SmartSpaces = 0x20;
constexpr int32_t Margin = 4;

// Keeps the final slash, because FindClipFolder compares whole paths that end with one:
// "a/b/c.txt" gives "a/b/". A path without a slash gives an empty string.
std::u16string FolderPart(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? std::u16string_view()
                                                             : path.substr(0, slash + 1));
}

// The last component of a path, with or without its final slash: "a/b/" and "a/b" both give "b".
// One trailing slash is cut first, otherwise the search would stop at it and return nothing.
std::u16string FolderNameOf(std::u16string_view path)
{
    std::u16string_view trimmed = path;
    if (!trimmed.empty() && trimmed.back() == u'/')
        trimmed.remove_suffix(1);
    const size_t slash = trimmed.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

} // namespace

// Searches backwards from the caret, so the last star decides. "ab*foo" gives one star and the
// text "foo" and is found; "**ab" has two stars but too short a text; "***" is found with an empty
// text. Found is set last, so a rejected marker may still carry its stars, kind and text, and
// callers must test Found first.
TClipMarker FindClipMarker(std::u16string_view before)
{
    TClipMarker marker;
    if (before.size() > size_t(MaxMarkerReach))
        before = before.substr(before.size() - size_t(MaxMarkerReach));
    const size_t star = before.find_last_of(u'*');
    if (star == std::u16string_view::npos)
        return marker;
    int32_t stars = 1;
    // The bound keeps the index from going below zero when the stars reach the start of the text:
    // with "**x" the last star is at 1, and the loop ends at two stars.
    while (size_t(stars) <= star && before[star - size_t(stars)] == u'*')
        ++stars;
    if (stars >= 4)
        return marker;
    marker.Stars = stars;
    // The cast relies on the values of TClipMatchKind being the star counts 1, 2 and 3;
    // renumbering the enum would break it.
    marker.Kind = TClipMatchKind(stars);
    marker.Text = std::u16string(before.substr(star + 1));
    if (marker.Kind != TClipMatchKind::CurrentFolder && marker.Text.size() <= 2)
        return marker;
    marker.Found = true;
    return marker;
}

/// The pop-up window: a prompt, the list and the preview button. It never takes the focus from the
/// document.
class TReplaceClipFileNameForm final : public TShadowedForm {
public:
    explicit TReplaceClipFileNameForm(TComponent* owner) : TShadowedForm(owner)
    {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
        SetColor(graphics::TColor(0xE1FFFF)); // tooltip background
        m_label = new TLabel(this);
        m_label->SetParent(this);
        m_label->SetAutoSize(true);
        m_label->SetLeft(Margin);
        m_label->SetTop(Margin);
        m_preview = new TButton(this);
        m_preview->SetParent(this);
        m_preview->SetCaption("Aperçu");
        m_list = new TListBox(this);
        m_list->SetName("LstBx");
        m_list->SetParent(this);
        // Owner-drawn rows of one fixed height: Place sets that height and DrawItem paints each
        // row.
        m_list->SetStyle(lbOwnerDrawFixed);
    }
    const char* ClassName() const override { return "TReplaceClipFileNameForm"; }
    TListBox& List() { return *m_list; }
    TLabel& Label() { return *m_label; }
    TButton& Preview() { return *m_preview; }

    // The no-activate state is set just around Show, so the caret stays in the document. A window
    // already visible is left as it is, which lets Place call this after each update.
    void ShowWithoutFocus()
    {
        if (Visible())
            return;
        IncludeState(cstate::NoActivateShow);
        Show();
        ExcludeState(cstate::NoActivateShow);
    }

private:
    TLabel* m_label = nullptr;
    TButton* m_preview = nullptr;
    TListBox* m_list = nullptr;
};

// Constructor and destructor are defined here because the header only declares the form class, and
// the unique_ptr member needs the complete type to delete it.
TClipPopup::TClipPopup() = default;
TClipPopup::~TClipPopup() = default;

// The marker's paragraph and range are not reset. Clearing the selection makes the next list start
// at its first entry instead of looking for the previous path.
void TClipPopup::Hide()
{
    if (m_held)
        return;
    if (m_form && m_form->Visible())
        m_form->Hide();
    m_shown = false;
    m_doc = nullptr;
    m_items.clear();
    m_selected = -1;
}

void TClipPopup::ShowForTyping(model::TDoc& doc, const dialogs::TCaretPlace& place)
{
    const int32_t paragraph = doc.Select().Caret.Paragraph;
    const int32_t caret = doc.Select().Caret.Offset;
    const int32_t from = std::max(0, caret - MaxMarkerReach);
    model::TDocRange range;
    model::MakeRangeInParagraph(paragraph, from, caret, range);
    const TClipMarker marker = FindClipMarker(doc.GetRangeText(range, 0));
    if (!marker.Found) {
        Hide();
        return;
    }
    // The position of the first star: with the caret at 10 after "**abc", 10 - 3 - 2 = 5. It stays
    // the same while more text is typed after the stars, which is what lets the test below
    // recognise the same marker.
    const int32_t start = caret - int32_t(marker.Text.size()) - marker.Stars;
    // With the inserts page hidden nothing keeps the library current: rescan once per marker.
    const bool pageKeepsIt = InsertsPageShowing && InsertsPageShowing();
    if (!ClipLibraryMade() || !ClipLibrary().Root() ||
        (!pageKeepsIt &&
         (m_scannedDoc != &doc || m_scannedParagraph != paragraph || m_scannedStart != start))) {
        ClipLibrary().Rescan();
        ++m_rescans;
        // The rescan may have replaced the folder objects, and the page's own later rescan would
        // then find no change; asking for a rebuild keeps its tree from pointing at the old ones.
        SetClipLibraryChanged(true);
        m_scannedDoc = &doc;
        m_scannedParagraph = paragraph;
        m_scannedStart = start;
    }
    // Read after the rescan, since a change of structure replaces the root.
    TClipLibFolder* root = ClipLibrary().Root();
    std::vector<TClipMatch> items;
    if (marker.Kind == TClipMatchKind::CurrentFolder) {
        TClipLibFolder* current = PageFolder ? PageFolder() : nullptr;
        // Without a page folder, the folder of the most recent clip counts as the current one. If
        // that is not in the tree either, nothing is collected and the pop-up hides.
        if (!current)
            current = FindClipFolder(root, FolderPart(platform::ClipLibraryOptions().RecentClip));
        if (current)
            CollectClipMatches(*current, marker.Text, marker.Kind, items);
    } else if (root) {
        CollectClipMatches(*root, marker.Text, marker.Kind, items);
    }
    if (items.empty()) {
        Hide();
        return;
    }
    // Stored before ShowList, because Place positions the window from m_place.
    m_doc = &doc;
    m_place = place;
    m_paragraph = paragraph;
    m_start = start;
    m_end = caret;
    ShowList(std::move(items));
}

// Reached from Enter on a folder item. The document and the marker's range stay as ShowForTyping
// left them, so a clip chosen from this second list still replaces the original marker.
void TClipPopup::ShowFolder(TClipLibFolder& folder)
{
    std::vector<TClipMatch> items;
    CollectClipMatches(folder, u"", TClipMatchKind::CurrentFolder, items);
    if (items.empty()) {
        Hide();
        ShowInformation(host::Utf16ToUtf8(EmptyFolder));
        return;
    }
    ShowList(std::move(items));
}

// The list must not be empty, as its first entry is read below; both callers check that. The
// selected path is saved before the old items are replaced, so the selection follows its entry
// while the user types on, and falls back to the first row when that entry is gone.
void TClipPopup::ShowList(std::vector<TClipMatch> items)
{
    std::u16string previous;
    if (m_selected >= 0 && size_t(m_selected) < m_items.size())
        previous = m_items[size_t(m_selected)].Path;
    // Paths that the locale comparison calls equal are ordered by their code units, which keeps
    // the order definite.
    std::stable_sort(items.begin(), items.end(), [](const TClipMatch& a, const TClipMatch& b) {
        const int order = host::CompareLocaleText(a.Path, b.Path, host::TCaseRule::Significant);
        return order != 0 ? order < 0 : a.Path < b.Path;
    });
    m_items = std::move(items);
    // A list holds either folders or clips, so the first entry speaks for all: folder paths end
    // with a slash.
    m_folderList = !m_items.front().Path.empty() && m_items.front().Path.back() == u'/';
    // One clip from the images or symbols folders is enough to switch all rows to thumbnails,
    // since the row height is shared.
    m_thumbnails = !m_folderList && std::any_of(m_items.begin(), m_items.end(), [](const TClipMatch& item) {
        return IsInImagesFolder(item.Folder) || IsInSymbolsFolder(item.Folder);
    });
    m_selected = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Path == previous)
            m_selected = int32_t(i);
    m_shown = true;
    Place();
}

void TClipPopup::Place()
{
    // Built once and reused afterwards. The handlers capture this, which is sound because the form
    // is owned by this object.
    if (!m_form) {
        m_form = std::make_unique<TReplaceClipFileNameForm>(nullptr);
        m_form->List().OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect,
                                           TOwnerDrawState state) {
            DrawItem(index, rect, state);
        };
        m_form->List().OnDblClick = [this](TComponent*) {
            if (m_doc)
                (void)Enter(*m_doc);
        };
        // With the keyboard in the list: Entrée as in the document, Échap to the document's marker.
        m_form->List().OnKeyDown = [this](TComponent*, uint16_t& key, TShiftState) {
            if (key == vk::Return && m_doc) {
                key = 0;
                (void)Enter(*m_doc);
            } else if (key == vk::Escape) {
                key = 0;
                (void)EscapeKey();
            }
        };
        m_form->Preview().OnClick = [this](TComponent*) {
            PreviewSelected();
        };
    }
    TReplaceClipFileNameForm& form = *m_form;
    // The caption is set before measuring, because the label sizes itself to its text.
    form.Label().SetCaption(host::Utf16ToUtf8(m_folderList ? FolderPrompt : ClipPrompt));
    form.Preview().SetVisible(!m_folderList);
    // The clip prompt's width is a minimum for folder lists too, so the text part does not get
    // narrower than that prompt when a folder prompt is shown.
    const int32_t labelWidth = std::max(form.Label().Width(), form.Canvas().TextWidthW(ClipPrompt));
    const int32_t buttonWidth = m_folderList ? 0 : ScaleByUIFont(70);
    const int32_t width = labelWidth + buttonWidth + 3 * Margin;
    const int32_t headerHeight = std::max(form.Label().Height(), ScaleByUIFont(22)) + 2 * Margin;
    form.Preview().SetBounds(width - buttonWidth - Margin, Margin / 2, buttonWidth, ScaleByUIFont(22));
    const int32_t itemHeight = m_thumbnails ? ThumbnailSide : ScaleByUIFont(16);
    TListBox& list = form.List();
    list.SetItemHeight(itemHeight);
    const host::TRect screen = host::GetScreenRect();
    // At least one row and at most two fifths of the screen height: 50 rows of 16 pixels ask for
    // 804, but a screen 1080 high allows 432.
    const int32_t listHeight =
        std::max(itemHeight, std::min(int32_t(m_items.size()) * itemHeight + 4, screen.Height() * 2 / 5));
    list.SetBounds(Margin, headerHeight, width - ScaleByUIFont(8), listHeight);
    list.Items().Clear();
    for (const TClipMatch& item : m_items)
        list.Items().Add(host::Utf16ToUtf8(item.Path));
    list.SetItemIndex(m_selected);
    const int32_t height = headerHeight + listHeight + Margin;
    const host::TRect work = WorkArea ? WorkArea() : GetWorkArea();
    // A visible window keeps its left edge, so it does not slide along with the caret during
    // typing. The left limit is applied last and wins when the window is wider than the work area.
    int32_t left = form.Visible() ? form.Left() : std::min(m_place.CaretX, work.Right - width);
    left = std::max(work.Left, left);
    int32_t top = m_place.LineBottom;
    // No room below the line, so the window goes above it: with a line from 880 to 900, a height
    // of 200 and a work area ending at 1000, the top becomes 680.
    if (top + height > work.Bottom)
        top = m_place.LineTop - height;
    form.SetBounds(left, top, width, height);
    form.ShowWithoutFocus();
}

void TClipPopup::DrawItem(int32_t index, const host::TRect& rect, uint32_t state)
{
    // Hide empties m_items but not the list control's strings, so a row may be asked for that has
    // no item any more.
    if (!m_form || index < 0 || size_t(index) >= m_items.size())
        return;
    graphics::TCanvas& canvas = m_form->List().Canvas();
    const TClipMatch& item = m_items[size_t(index)];
    const bool selected = (state & 1) != 0;
    // Thumbnail rows keep the plain window colours when selected; a black frame marks them
    // instead, drawn last so that it lies over the picture.
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(
                             selected && !m_thumbnails ? host::syscolor::Highlight : host::syscolor::Window)),
                         rect);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetColor(graphics::TColor(host::GetSysColor(
        selected && !m_thumbnails ? host::syscolor::HighlightText : host::syscolor::WindowText)));
    const int32_t textTop = canvas.CenteredTextTop(rect);
    if (m_thumbnails) {
        const graphics::TBitmap& thumbnail = PreviewCache().GetThumbnail(item.Path, item.Folder);
        canvas.Draw(rect.Left + 1, rect.Top + 1, const_cast<graphics::TBitmap*>(&thumbnail));
        canvas.TextOutW(rect.Left + 1 + ThumbnailSide + 5, textTop, ClipTitle(item.Path));
        if (selected) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            canvas.Brush().SetColor(0);
            canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
        }
    } else if (m_folderList) {
        const int32_t side = ScaleByUIFont(16);
        const int32_t x = rect.Left + ScaleByUIFont(3), y = rect.Top + (rect.Height() - side) / 2;
        // A folder glyph: a tab and a body.
        canvas.FillRectColor(0x40B0E0, host::TRect{x, y + side / 4, x + side, y + side - 1});
        canvas.FillRectColor(0x3090C0, host::TRect{x, y + side / 8, x + side / 2, y + side / 4});
        canvas.TextOutW(x + side + ScaleByUIFont(3), textTop, FolderNameOf(item.Path));
    } else {
        canvas.TextOutW(rect.Left + ScaleByUIFont(3), textTop, ClipTitle(item.Path));
    }
}

// Works on m_selected and copies the result to the list control, so the keys can come from the
// document while the list has no focus. Up and Down wrap around at the ends, the page keys stop
// there. Other keys return false and are left to the caller.
bool TClipPopup::MoveSelection(uint32_t key)
{
    if (!m_shown || m_items.empty())
        return false;
    const int32_t last = int32_t(m_items.size()) - 1;
    int32_t visible = 1;
    if (m_form && m_form->List().ItemHeight() > 0)
        visible = std::max(1, m_form->List().Height() / m_form->List().ItemHeight());
    int32_t at = m_selected;
    switch (key) {
    case vk::Up:
        at = at <= 0 ? last : at - 1;
        break;
    case vk::Down:
        at = at >= last ? 0 : at + 1;
        break;
    case vk::Prior:
        // A page step is one row less than what fits, keeping one row in common: with 10 visible
        // rows, page down from row 3 goes to row 12.
        at = std::max(0, at - visible + 1);
        break;
    case vk::Next:
        at = std::min(last, at + visible - 1);
        break;
    case vk::Home:
        at = 0;
        break;
    case vk::End:
        at = last;
        break;
    default:
        return false;
    }
    m_selected = at;
    if (m_form)
        m_form->List().SetItemIndex(at);
    return true;
}

bool TClipPopup::Enter(model::TDoc& doc)
{
    if (!m_shown || m_selected < 0 || size_t(m_selected) >= m_items.size())
        return false;
    // A copy, because both ShowFolder and Hide replace or clear m_items.
    const TClipMatch chosen = m_items[size_t(m_selected)];
    if (m_folderList) {
        if (chosen.Folder)
            ShowFolder(*chosen.Folder);
        return true;
    }
    const int32_t paragraph = m_paragraph, start = m_start, end = m_end;
    // Hide does nothing while the hold is set, so it is released first.
    m_held = false;
    Hide();
    // The recorded range must still fit the document before anything is deleted. If it does not,
    // the key counts as taken all the same, as the pop-up has closed.
    if (paragraph < 0 || paragraph >= doc.ParagraphCount() || end > doc.ParagraphLength(paragraph))
        return true;
    model::TDocRange range;
    model::MakeRangeInParagraph(paragraph, start, end, range);
    editing::actions::DeleteRange(doc, range);
    // A reference to the option itself: PlaceRecentClip takes no argument and reads the clip from
    // there, so the chosen path is lent to it for the call and the previous value put back
    // afterwards.
    std::u16string& recent = platform::ClipLibraryOptions().RecentClip;
    const std::u16string previous = recent;
    const uint32_t smart = platform::EditOptions().Flags & SmartSpaces;
    recent = chosen.Path;
    platform::EditOptions().Flags &= ~SmartSpaces;
    {
        // The inner block ends the chained action before the options are restored.
        editing::TChainedAction chained(doc, model::TOperationKind::Paste);
        if (PlaceRecentClip)
            PlaceRecentClip();
    }
    // Puts back just the one bit: flags of 0x21 become 0x01 during the insertion and 0x21 again
    // here, while a user who had the bit off gets 0 added.
    platform::EditOptions().Flags |= smart;
    recent = previous;
    return true;
}

// Hides first, then deletes the recorded range if it is not empty and still lies within the
// paragraph; otherwise the document is left unchanged.
void TClipPopup::Escape(model::TDoc& doc)
{
    const int32_t paragraph = m_paragraph, start = m_start, end = m_end;
    m_held = false;
    Hide();
    if (paragraph < 0 || paragraph >= doc.ParagraphCount() || end > doc.ParagraphLength(paragraph) ||
        end <= start)
        return;
    model::TDocRange range;
    model::MakeRangeInParagraph(paragraph, start, end, range);
    editing::TChainedAction chained(doc, model::TOperationKind::Typing);
    editing::actions::DeleteRange(doc, range);
}

bool TClipPopup::EscapeKey()
{
    if (!m_shown || !m_doc)
        return false;
    // Hide clears m_doc during this call, but Escape works on its own reference to the document
    // and is not affected.
    Escape(*m_doc);
    return true;
}

void TClipPopup::PreviewSelected()
{
    if (!m_shown || m_folderList || m_selected < 0 || size_t(m_selected) >= m_items.size())
        return;
    // While this is set, Hide returns at once, so a request to hide that arrives during the
    // full-size view leaves the list and its selection in place.
    m_held = true;
    ShowClipFullSize(m_items[size_t(m_selected)].Path);
    m_held = false;
}

TClipPopup& ClipPopup()
{
    // Created on first use and never deleted, so its window is not torn down among the static
    // objects at program exit.
    static auto* popup = new TClipPopup;
    return *popup;
}

// Fills in just the hooks that are still empty, so it can be called repeatedly: a hook set earlier
// stays, and a later placeRecentClip is ignored.
TClipPopup& InstalledClipPopup(std::function<void()> placeRecentClip)
{
    TClipPopup& popup = ClipPopup();
    if (!popup.PlaceRecentClip)
        popup.PlaceRecentClip = std::move(placeRecentClip);
    if (!popup.InsertsPageShowing)
        popup.InsertsPageShowing = [] {
            return ClipLibPanelShowing();
        };
    if (!popup.PageFolder)
        popup.PageFolder = []() -> TClipLibFolder* {
            TClipLibPanel* panel = ShownClipLibPanel();
            // A null result sends ShowForTyping to the folder of the most recent clip.
            return panel ? panel->CurrentFolder() : nullptr;
        };
    return popup;
}

} // namespace panels::cliplib
