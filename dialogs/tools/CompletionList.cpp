/*
 * Shows the words that could complete the one being typed in a small window by the caret, and
 * inserts the chosen one. Refresh looks for candidates and either hides the list or has ShowForm
 * measure, place and fill it. m_items keeps the candidates in display order, with m_selected as an
 * index into it, while m_found keeps the search result that Accept needs for the insertion. Hide
 * clears this state but keeps the window, which is created at first need and used again.
 */
#include "dialogs/tools/CompletionList.h"

#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/ControlHelpers.h"

#include <algorithm>

namespace dialogs {

using namespace platform;
namespace vk = host::vk;

namespace {

/// The list keeps this far left of the typed text it completes.
constexpr int32_t LeftMargin = 5;
/// The list's frame and inner margins, each side.
constexpr int32_t Frame = 2;
// The lower limit of the list's text size: 8 points make 8 * 96 / 72 = 10 pixels in ShowForm.
constexpr int32_t MinimumPoints = 8;

} // namespace

/// The borderless list window: it never takes the focus from the document.
class TCompletionListForm final : public TShadowedForm {
public:
    explicit TCompletionListForm(TComponent* owner) : TShadowedForm(owner)
    {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
        // The form is the list box's owner and frees it, so m_list is a plain pointer.
        m_list = new TListBox(this);
        m_list->SetName("LstBx");
        m_list->SetParent(this);
        m_list->SetAlign(TAlign::alClient);
    }
    const char* ClassName() const override { return "TCompletionListForm"; }
    TListBox& List() { return *m_list; }

    void ShowWithoutFocus()
    {
        if (Visible())
            return;
        // The state is set only around Show, so it affects no later use of the form.
        IncludeState(cstate::NoActivateShow);
        Show();
        ExcludeState(cstate::NoActivateShow);
    }

private:
    TListBox* m_list = nullptr;
};

TListPlacement PlaceCompletionList(const TCaretPlace& caret, host::TSize size, int32_t prefixWidth,
                                   const host::TRect& workArea)
{
    TListPlacement placement;
    int32_t top = caret.LineBottom;
    // With a caret line from 700 to 720, a list 100 high and a work area from 0 to 800, 820 is too
    // low and 600 fits, so the list goes above. When neither side has room it stays below.
    if (top + size.Cy > workArea.Bottom && caret.LineTop - size.Cy >= workArea.Top) {
        top = caret.LineTop - size.Cy;
        placement.Above = true;
    }
    int32_t left = caret.CaretX - prefixWidth - LeftMargin;
    // The right edge is fitted first and the left edge last, so a list wider than the work area
    // starts at its left side.
    left = std::max(workArea.Left, std::min(left, workArea.Right - size.Cx));
    placement.Bounds = host::TRect{left, top, left + size.Cx, top + size.Cy};
    return placement;
}

// Defined here, where TCompletionListForm is complete, because the unique_ptr in the header cannot
// delete a type that is only declared.
TCompletionList::TCompletionList() = default;
TCompletionList::~TCompletionList() = default;

void TCompletionList::Hide()
{
    if (m_form && m_form->Visible())
        m_form->Hide();
    m_shown = false;
    m_doc = nullptr;
    m_items.clear();
    m_selected = -1;
    m_found = {};
}

void TCompletionList::Refresh(model::TDoc& doc, bool overtype, const TCaretPlace& place)
{
    language::TDocCompletion found = language::FindDocCompletions(doc, overtype);
    if (found.Candidates.empty()) {
        Hide();
        return;
    }
    m_found = std::move(found);
    ShowForm(doc, place);
}

void TCompletionList::ShowForm(model::TDoc& doc, const TCaretPlace& place)
{
    if (!m_form)
        m_form = std::make_unique<TCompletionListForm>(nullptr);
    TListBox& list = m_form->List();
    // The list speaks in the text's own font, at the view's zoom.
    model::TCharFormat format;
    doc.CharFormatAtPosition(doc.Select().Caret, format);
    graphics::TFont font;
    font.Assign(m_form->Font());
    const int32_t fontHandle = format[model::CharAttr::Font];
    // A font handle that is unset or not positive leaves the form's own font name in place; the
    // size below is treated likewise.
    if (fontHandle > 0 && fontHandle != model::Unset)
        font.SetNameW(model::FontNameOf(model::TFontHandle(fontHandle)));
    const int32_t halfPoints = format[model::CharAttr::Size];
    if (halfPoints > 0 && halfPoints != model::Unset) {
        // The document gives the height negative, as fonts take a character height.
        const int32_t pixels = -doc.View().FontHeightToPixels(halfPoints);
        // The height goes back to negative after the limit is applied: -16 stays -16, while -6
        // becomes -10.
        font.SetHeight(-std::max(pixels, MinimumPoints * 96 / 72));
    }
    m_fontHeight = font.Height();
    uint8_t style = 0;
    if (format[model::CharAttr::Bold] == 1)
        style |= graphics::fontstyle::Bold;
    if (format[model::CharAttr::Italic] == 1)
        style |= graphics::fontstyle::Italic;
    font.SetStyle(style);
    list.Font().Assign(font);
    graphics::TCanvas& canvas = m_form->Canvas();
    // The canvas needs the list's font too, since the measurements below decide the window's size.
    canvas.Font().Assign(font);

    m_items.clear();
    int32_t width = 0;
    for (const language::TCompletionCandidate& candidate : m_found.Candidates) {
        m_items.push_back(candidate.Text);
        width = std::max(width, canvas.TextWidthW(candidate.Text));
    }
    // At least 3 pixels, so the division below never meets zero.
    const int32_t itemHeight = std::max(canvas.TextHeight(), 1) + 2;
    const host::TRect screen = host::GetScreenRect();
    // The list takes up to two fifths of the screen's height: 1080 pixels give 432, which is 24
    // rows of 18 pixels. One row is shown in any case.
    const int32_t fit = std::max(1, (screen.Height() * 2 / 5) / itemHeight);
    const int32_t visible = std::min(int32_t(m_items.size()), fit);
    if (visible < int32_t(m_items.size()))
        width += platform::VScrollWidth();
    const host::TSize size{width + 2 * Frame + 8, visible * itemHeight + 2 * Frame};
    model::TDocRange range;
    model::MakeRangeInParagraph(m_found.Paragraph, m_found.PrefixStart, m_found.PrefixEnd, range);
    const std::u16string prefix = doc.GetRangeText(range, 0);
    const host::TRect work = WorkArea ? WorkArea() : platform::GetWorkArea();
    // The typed text's width moves the list back from the caret to where the word begins.
    const TListPlacement placement = PlaceCompletionList(place, size, canvas.TextWidthW(prefix), work);
    m_above = placement.Above;
    // Above the caret the best candidate is the one nearest to it, at the bottom.
    if (m_above)
        std::reverse(m_items.begin(), m_items.end());
    m_selected = m_above ? int32_t(m_items.size()) - 1 : 0;

    list.Items().Clear();
    for (const std::u16string& item : m_items)
        list.Items().Add(host::Utf16ToUtf8(item));
    list.SetItemIndex(m_selected);
    m_doc = &doc;
    list.OnDblClick = [this](TComponent*) {
        // The document is read from m_doc at the time of the click, and Hide resets it to null.
        if (m_doc)
            (void)Accept(*m_doc);
    };
    // While the list stays on the same line it may move left but not right, so it does not jump
    // about during typing: from 255, a new left of 258 is ignored and 250 is taken. Above the
    // caret the top depends on the height, so another number of rows places it afresh.
    const bool moved =
        !m_shown || placement.Bounds.Top != m_bounds.Top || placement.Bounds.Left < m_bounds.Left;
    if (moved)
        m_bounds = placement.Bounds;
    else {
        // Only the size changes here. The kept left edge is never to the right of the newly fitted
        // one, so neither is the right edge.
        m_bounds.Right = m_bounds.Left + size.Cx;
        m_bounds.Bottom = m_bounds.Top + size.Cy;
    }
    m_form->SetBounds(m_bounds.Left, m_bounds.Top, m_bounds.Width(), m_bounds.Height());
    // Read before m_shown is set, so that OnAppear runs once per appearance and not at each
    // character.
    const bool appeared = !m_shown;
    m_form->ShowWithoutFocus();
    m_shown = true;
    if (appeared && OnAppear)
        OnAppear();
}

bool TCompletionList::MoveSelection(uint32_t key)
{
    if (!m_shown || m_items.empty())
        return false;
    const int32_t last = int32_t(m_items.size()) - 1;
    const int32_t page = 5;
    int32_t at = m_selected;
    // Movement stops at either end without wrapping: page up from item 3 gives 0. Other keys
    // return false and change nothing.
    switch (key) {
    case vk::Up:
        at = std::max(0, at - 1);
        break;
    case vk::Down:
        at = std::min(last, at + 1);
        break;
    case vk::Prior:
        at = std::max(0, at - page);
        break;
    case vk::Next:
        at = std::min(last, at + page);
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

bool TCompletionList::Accept(model::TDoc& doc)
{
    if (!m_shown || m_selected < 0 || size_t(m_selected) >= m_items.size())
        return false;
    // Both copies are needed because Hide empties m_items and m_found before the insertion uses
    // them.
    const std::u16string chosen = m_items[size_t(m_selected)];
    const language::TDocCompletion found = m_found;
    Hide();
    return language::InsertCompletion(doc, found, chosen);
}

TCompletionList& CompletionList()
{
    // Created at the first call and never deleted, so no destructor runs while the program is
    // ending.
    static auto* list = new TCompletionList;
    return *list;
}

} // namespace dialogs
