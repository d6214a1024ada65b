// The pop-up string list's rules: its size and place on the monitor, the scroll buttons, the
// selection, the keys, the type-ahead, the mouse, the repeat ticks and the wheel.

#include "dialogs/tools/StringListPopup.h"

#include "host/locale/Collation.h"
#include "host/window/Input.h"

#include <algorithm>

namespace dialogs {

namespace vk = host::vk;

namespace {

// Keeps the state of a pop-up list and turns input into new state, without touching a window.
// ComputePopupGeometry first fixes the size, place and button rectangles; a list object then works
// inside that geometry. Keys, typed characters and the mouse end in Select, which also scrolls,
// while buttons, repeat ticks and the wheel go through Scroll and leave the selection alone. Top
// and selection pass from one list to the next through the shared RememberedPopupPlace, written by
// Remember and read by the constructor.
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    return prefix.size() <= text.size() && host::SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

// Bounds is in screen coordinates, while List and Buttons count from the window's own corner. Each
// side keeps a 3-pixel frame, hence the 3s and 6s.
TPopupGeometry ComputePopupGeometry(const TPopupMetrics& m)
{
    TPopupGeometry g;
    const int32_t rh = std::max(1, m.RowHeight);
    g.RowHeight = rh;
    // The 40 is the frame, 2 x 3, plus the 17 pixels the form leaves on both sides of a row's
    // text.
    const int32_t width = std::min(m.Monitor.Width() * 2 / 3, m.Widest) + 40;
    const int32_t threeQuarters = (m.Monitor.Height() * 3) >> 2;
    // With 20-pixel rows on a monitor 1080 high the limit is 810: 40 rows take 806 and need no
    // buttons, 41 take 826 and get them. The 64-bit product keeps a huge count from overflowing.
    g.HasButtons = int64_t(m.Count) * rh + 6 > threeQuarters;
    int32_t height = 0;
    if (g.HasButtons) {
        // The two button rows come out of the same space: (810 - 6) / 20 - 2 leaves 38 rows, and
        // the height is again 806.
        g.VisibleRows = std::max(1, (threeQuarters - 6) / rh - 2);
        height = (g.VisibleRows + 2) * rh + 6;
        g.Buttons[0] = {3, 3, 3 + rh, 3 + rh};
        g.Buttons[1] = {3 + rh, 3, 3 + 2 * rh, 3 + rh};
        g.Buttons[2] = {3 + 2 * rh, 3, width - 3, 3 + rh};
        const int32_t y = height - 3 - rh;
        const int32_t lineWidth = width - 6 - 2 * rh;
        g.Buttons[3] = {3, y, 3 + lineWidth, y + rh};
        g.Buttons[4] = {3 + lineWidth, y, 3 + lineWidth + rh, y + rh};
        g.Buttons[5] = {3 + lineWidth + rh, y, 3 + lineWidth + 2 * rh, y + rh};
        g.List = {3, rh + 3, width - 3, rh + 3 + g.VisibleRows * rh};
    } else {
        g.VisibleRows = m.Count;
        height = m.Count * rh + 6;
        g.List = {3, 3, width - 3, 3 + m.Count * rh};
    }
    int32_t left = 0;
    int32_t top = 0;
    if (m.Point.X == CentredPopupX) {
        left = m.MainWindow.Left + (m.MainWindow.Width() - width) / 2;
        top = m.MainWindow.Top + (m.MainWindow.Height() - height) / 2;
    } else {
        left = m.Point.X;
        top = m.Point.Y;
        const int32_t right = m.Monitor.Left + m.Monitor.Width();
        if (left + width > right)
            left = right - width;
        else if (left < 0)
            left = 0;
        const int32_t bottom = m.Monitor.Top + m.Monitor.Height();
        // A list that would pass the bottom edge is put above the point when it fits there: asked
        // for at 900 with height 306, it starts at 594. Otherwise it rests on the bottom edge.
        if (top + height > bottom)
            top = height < m.Point.Y ? m.Point.Y - height : bottom - height;
        else if (top < 0)
            top = 0;
    }
    g.Bounds = {left, top, left + width, top + height};
    return g;
}

TPopupMemory& RememberedPopupPlace()
{
    static TPopupMemory memory;
    return memory;
}

// The remembered indexes may come from a different list, so each counts only if the same string
// still stands there, and the top only if a full page follows it. The selection otherwise falls
// back to the top row.
TStringListPopup::TStringListPopup(std::vector<std::u16string> strings, const TPopupGeometry& geometry)
    : m_strings(std::move(strings)), m_geometry(geometry)
{
    const int32_t count = int32_t(m_strings.size());
    const TPopupMemory& memory = RememberedPopupPlace();
    if (memory.Top >= 0 && memory.Top + m_geometry.VisibleRows <= count && memory.Top < count &&
        m_strings[size_t(memory.Top)] == memory.TopText)
        m_top = memory.Top;
    m_selected = memory.Selected >= 0 && memory.Selected < count &&
                         m_strings[size_t(memory.Selected)] == memory.SelectedText
                     ? memory.Selected
                     : m_top;
}

bool TStringListPopup::CanScroll(int32_t button) const
{
    if (button >= 0 && button <= 2)
        return m_top > 0;
    if (button >= 3 && button <= 5)
        return m_top + m_geometry.VisibleRows < int32_t(m_strings.size());
    return false;
}

bool TStringListPopup::Scroll(int32_t button)
{
    const int32_t visible = m_geometry.VisibleRows;
    // The top row of the last full page: 100 strings with 38 visible give 62, and a list shorter
    // than the view gives 0.
    const int32_t last = std::max(0, int32_t(m_strings.size()) - visible);
    int32_t top = m_top;
    switch (button) {
    case 0:
        top = 0;
        break;
    case 1:
        // A page is one row less than the view, so one row stays visible as a landmark.
        top = std::max(0, m_top - (visible - 1));
        break;
    case 2:
        top = std::max(0, m_top - 1);
        break;
    case 3:
        top = std::min(last, m_top + 1);
        break;
    case 4:
        top = std::min(last, m_top + visible - 1);
        break;
    case 5:
        top = last;
        break;
    default:
        return false;
    }
    // A list already scrolled past the last full page never jumps back down.
    top = std::max(0, std::min(top, std::max(m_top, last)));
    if (top == m_top)
        return false;
    m_top = top;
    return true;
}

// An index out of range or already selected changes nothing, not even the scroll position. With 10
// visible rows and top 0, selecting row 12 moves the top to 3.
bool TStringListPopup::Select(int32_t index)
{
    const int32_t count = int32_t(m_strings.size());
    if (index < 0 || index >= count || index == m_selected)
        return false;
    // Only a row outside the view scrolls: above it, it becomes the top; below it, the last row.
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + m_geometry.VisibleRows)
        m_top = index - m_geometry.VisibleRows + 1;
    m_selected = index;
    CheckPrefix();
    return true;
}

// Runs after each change of selection, so the typed prefix survives a move by arrow or mouse only
// while the new row also begins with it.
void TStringListPopup::CheckPrefix()
{
    if (m_selected < 0 || m_selected >= int32_t(m_strings.size()) ||
        !StartsWithIgnoringCase(m_strings[size_t(m_selected)], m_prefix))
        m_prefix.clear();
}

// The caller checks that the point is in the list area and limits the result to the last string.
int32_t TStringListPopup::RowAt(host::TPoint point) const
{
    return (point.Y - m_geometry.List.Top) / std::max(1, m_geometry.RowHeight) + m_top;
}

TPopupOutcome TStringListPopup::Key(uint16_t key)
{
    const int32_t count = int32_t(m_strings.size());
    const int32_t visible = m_geometry.VisibleRows;
    switch (key) {
    case vk::Return:
        return TPopupOutcome::Choose;
    case vk::Escape:
        return TPopupOutcome::Close;
    case vk::Prior:
        Select(std::max(0, m_selected - (visible - 1)));
        break;
    case vk::Next:
        Select(std::min(count - 1, m_selected + visible - 1));
        break;
    case vk::End:
        Select(count - 1);
        break;
    case vk::Home:
        Select(0);
        break;
    case vk::Up:
        Select(std::max(0, m_selected - 1));
        break;
    case vk::Down:
        Select(std::min(count - 1, m_selected + 1));
        break;
    default:
        break;
    }
    return TPopupOutcome::None;
}

// Typing searches from the first string with the whole prefix. In Alpha, Beta, Bravo, "b" finds
// Beta, "r" makes it "br" and finds Bravo, and a "z" then matches nothing, so the prefix is
// emptied and the next character starts afresh.
TPopupOutcome TStringListPopup::Type(char16_t character)
{
    if (character < 32)
        return TPopupOutcome::None;
    m_prefix += character;
    const auto found = std::find_if(m_strings.begin(), m_strings.end(), [this](const std::u16string& s) {
        return StartsWithIgnoringCase(s, m_prefix);
    });
    if (found == m_strings.end()) {
        m_prefix.clear();
        return TPopupOutcome::Beep;
    }
    // A selected row that still matches is kept, even if an earlier one matches too. Indexing is
    // valid here because a match proves the list is not empty.
    if (!StartsWithIgnoringCase(m_strings[size_t(m_selected)], m_prefix))
        Select(int32_t(found - m_strings.begin()));
    return TPopupOutcome::None;
}

TPopupOutcome TStringListPopup::MouseDown(host::TPoint point)
{
    m_mouseDown = true;
    if (m_geometry.List.Contains(point)) {
        Select(std::min(RowAt(point), int32_t(m_strings.size()) - 1));
        return TPopupOutcome::None;
    }
    // A press on a button only records it; the scrolling comes from Tick or MouseUp.
    for (int32_t i = 0; i < PopupButtonCount; ++i)
        if (m_geometry.HasButtons && m_geometry.Buttons[size_t(i)].Contains(point))
            m_pressed = i;
    return TPopupOutcome::None;
}

// The row under the pointer is selected without any button held, but not while a scroll button is
// pressed.
TPopupOutcome TStringListPopup::MouseMove(host::TPoint point)
{
    if (m_pressed == NoPopupButton && m_geometry.List.Contains(point))
        Select(std::min(RowAt(point), int32_t(m_strings.size()) - 1));
    return TPopupOutcome::None;
}

// A release whose press this list did not receive is ignored. Over the rows it chooses the current
// selection, and a scroll button acts only if the pointer is still on it.
TPopupOutcome TStringListPopup::MouseUp(host::TPoint point)
{
    if (!m_mouseDown)
        return TPopupOutcome::None;
    m_mouseDown = false;
    if (m_pressed == NoPopupButton)
        return m_geometry.List.Contains(point) ? TPopupOutcome::Choose : TPopupOutcome::None;
    if (m_geometry.Buttons[size_t(m_pressed)].Contains(point)) {
        // The line buttons already stepped on the ticks once repeating began; the others always
        // step once more on release.
        const bool line = m_pressed == 2 || m_pressed == 3;
        if (!line || m_repeats < 2)
            Scroll(m_pressed);
    }
    m_pressed = NoPopupButton;
    m_repeats = 0;
    return TPopupOutcome::None;
}

// Ticks count only while the pointer is on the pressed button. The first merely counts and the
// second starts scrolling, so MouseUp can tell a short click from a repeat.
bool TStringListPopup::Tick(host::TPoint pointer)
{
    if (m_pressed == NoPopupButton || !m_geometry.Buttons[size_t(m_pressed)].Contains(pointer))
        return false;
    ++m_repeats;
    return m_repeats >= 2 && Scroll(m_pressed);
}

void TStringListPopup::Wheel(bool held, int32_t delta, int32_t lines, int32_t direction)
{
    // A started notch counts as a whole one: 120 gives one round, 130 gives two.
    for (int32_t turned = 0; turned < std::abs(delta); turned += 120) {
        if (held || lines == -1) {
            Scroll(direction < 0 ? 1 : 4);
            continue;
        }
        for (int32_t i = 0; i < lines; ++i)
            Scroll(direction < 0 ? 2 : 3);
    }
}

// Clearing first means that an index out of range is stored as -1, which the constructor ignores.
void TStringListPopup::Remember() const
{
    TPopupMemory& memory = RememberedPopupPlace();
    const int32_t count = int32_t(m_strings.size());
    memory = {};
    if (m_top >= 0 && m_top < count) {
        memory.Top = m_top;
        memory.TopText = m_strings[size_t(m_top)];
    }
    if (m_selected >= 0 && m_selected < count) {
        memory.Selected = m_selected;
        memory.SelectedText = m_strings[size_t(m_selected)];
    }
}

} // namespace dialogs
