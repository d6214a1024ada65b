// The document tab bar.

#include "shell/TDocBar.h"

#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/Commands.h"
#include "shell/TDocDispatcher.h"

#include <algorithm>

namespace shell {

using namespace DocBarMetric;
using host::TRect;

// Works out the tabs' places without touching the control. If all the tabs fit at TabWidth they
// share the width; otherwise the bar gets scroll buttons and shows a part of them, starting at a
// clamped `first`. No documents or no usable width gives a layout without tabs.
TTabLayout LayoutTopTabs(int32_t width, int32_t count, int32_t rows, int32_t first, bool centred)
{
    TTabLayout layout;
    const int32_t n = std::max(1, rows);
    const int32_t available = width - 2 * Edge;
    if (count <= 0 || available <= 0)
        return layout;
    // The count rounded up to full rows: 7 tabs in 3 rows give (7 + 2) / 3 * 3 = 9 slots, that is
    // 3 columns.
    const int32_t slots = std::max(n, (count + n - 1) / n * n);
    int32_t offset = 0;
    // Compares the width of one row's slots with the available width; multiplying in 64 bits
    // avoids both rounding and overflow.
    if (int64_t(slots) * TabWidth < int64_t(available) * n) {
        layout.TabWidth = std::min(MaxTabWidth, available / (slots / n));
        layout.PerRow = std::max(1, std::min(count, available / layout.TabWidth));
        // When the tabs need more than one row, they are widened to fill it. With a single row,
        // MaxTabWidth may leave space over, which centring then halves.
        if (layout.PerRow < count)
            layout.TabWidth = available / layout.PerRow;
        layout.First = 0;
        layout.Visible = count;
        if (centred && n == 1 && layout.PerRow >= count)
            offset = (available - count * layout.TabWidth) / 2;
    } else {
        // Narrow tabs are used once normal ones would need at least three times the bar's width.
        const int32_t base = slots / n * TabWidth + 2 * Edge >= 3 * width ? NarrowTabWidth : TabWidth;
        const int32_t q = std::max(1, width - 2 * (Edge + ScrollWidth));
        // The division comes first, so only whole tabs per row are counted before multiplying by
        // the rows.
        layout.Visible = std::min(count, q / base * n);
        layout.PerRow = std::max(1, layout.Visible / n);
        layout.TabWidth = q / layout.PerRow;
        layout.First = std::clamp(first, 0, std::max(0, count - layout.Visible));
        layout.Scrolls = true;
        layout.LeftButton = {Edge, Edge + Border, Edge + ScrollWidth, Edge + Border + n * RowHeight};
        layout.RightButton = {width - Edge - ScrollWidth, Edge + Border, width - Edge,
                              Edge + Border + n * RowHeight};
    }
    // One less than a full page, so that a tab stays in view across a scroll: 2 rows of 4 tabs
    // move by 7. It is at least 1, so that scrolling still moves when a page holds one tab.
    layout.Step = std::max(1, layout.PerRow * n - 1);
    const int32_t perPage = n * layout.PerRow;
    // Unused rows are left at the top, so the tabs sit against the bar's lower edge. For 5 tabs in
    // 3 rows of 4, (12 - 5) / 4 = 1 row stays empty and the tabs fill rows 1 and 2.
    const int32_t emptyRows = std::max(0, perPage - (count - layout.First)) / layout.PerRow;
    const int32_t left = (layout.Scrolls ? ScrollWidth : 0) + Edge + offset;
    for (int32_t i = layout.First; i < count && i < layout.First + perPage; ++i) {
        const int32_t column = (i - layout.First) % layout.PerRow;
        const int32_t row = (i - layout.First) / layout.PerRow + emptyRows;
        const int32_t x = left + column * layout.TabWidth;
        const int32_t y = row * RowHeight + Edge + Border;
        layout.Tabs.push_back({x, y, x + layout.TabWidth, y + RowHeight});
    }
    return layout;
}

TDocBar::TDocBar(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    SetName("DocBar");
    SetAlign(platform::alTop);
    // Read only here: a change of the row option does not reach a bar that already exists.
    m_rows = std::clamp(int32_t(platform::ViewOptions().DocBar[2]), 1, 5);
    SetHeight(m_rows * RowHeight + 2 * Edge + Border);
    // Hidden until Refresh finds open documents and the option that allows the bar.
    SetVisible(false);
}

TDocBar::~TDocBar() = default;

const char* TDocBar::ClassName() const
{
    return "TDocBar";
}

// Takes a new snapshot of the open documents. m_docs, m_captions and m_modified run in parallel:
// Paint uses one index for all three, so they must be filled together.
void TDocBar::Refresh(TDocDispatcher& dispatcher)
{
    m_docs = dispatcher.OpenDocuments();
    m_active = dispatcher.ActiveDoc();
    m_captions.clear();
    m_modified.clear();
    for (model::TDoc* doc : m_docs) {
        m_captions.push_back(dispatcher.DocumentCaption(*doc));
        m_modified.push_back(doc->IsModified());
    }
    const bool shown = !m_docs.empty() && platform::ViewOptions().DocBar[0] != 0;
    if (shown != Visible())
        SetVisible(shown);
    if (dispatcher.RevealTabRequested() && m_active) {
        const auto it = std::find(m_docs.begin(), m_docs.end(), m_active);
        // The test uses the layout of the previous pass. An active document missing from the list
        // gives an index past the end, which the clamp in LayoutTopTabs brings back into range.
        const int32_t index = int32_t(it - m_docs.begin());
        if (index < m_first || index >= m_first + std::max(1, m_layout.Visible))
            m_first = index;
    }
    Relayout();
}

void TDocBar::Relayout()
{
    const bool centred = (platform::ViewOptions().Flags & 0x8000) != 0;
    m_layout = LayoutTopTabs(Width(), int32_t(m_docs.size()), m_rows, m_first, centred);
    // Takes back the clamped value, which is why Scroll may add or subtract a whole step without
    // checking the ends.
    m_first = m_layout.First;
    Invalidate();
}

// Gives an index into m_docs, not into the visible tabs, or -1 where there is no tab.
int32_t TDocBar::TabAt(host::TPoint point) const
{
    for (size_t i = 0; i < m_layout.Tabs.size(); ++i)
        if (m_layout.Tabs[i].Contains(point))
            return m_layout.First + int32_t(i);
    return -1;
}

void TDocBar::Scroll(bool forward)
{
    m_first += forward ? m_layout.Step : -m_layout.Step;
    Relayout();
}

void TDocBar::MouseUp(platform::TMouseButton button, platform::TShiftState, int32_t x, int32_t y)
{
    if (button != platform::TMouseButton::Left)
        return;
    if (m_layout.Scrolls && m_layout.LeftButton.Contains({x, y}))
        return Scroll(false);
    if (m_layout.Scrolls && m_layout.RightButton.Contains({x, y}))
        return Scroll(true);
    const int32_t tab = TabAt({x, y});
    if (tab < 0 || size_t(tab) >= m_docs.size())
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // m_docs dates from the last Refresh, so the dispatcher is asked whether the document is still
    // open before it is activated.
    if (!dispatcher || !dispatcher->IsOpen(*m_docs[size_t(tab)]))
        return;
    // Layout.Tabs holds only the visible tabs, so the first visible index is subtracted.
    const TRect& rect = m_layout.Tabs[size_t(tab - m_layout.First)];
    // The close button in the tab's top-right corner.
    const TRect close{rect.Right - 12 - Edge, rect.Top + Edge, rect.Right - Edge, rect.Top + Edge + 12};
    // The pointer and the close box are copied out before Activate, so they do not depend on lists
    // that a Refresh replaces.
    model::TDoc* doc = m_docs[size_t(tab)];
    dispatcher->Activate(*doc);
    if (close.Contains({x, y}))
        ExecuteCommand(Command::CloseDocument, doc);
}

void TDocBar::MouseMove(platform::TShiftState, int32_t x, int32_t y)
{
    const int32_t hover = TabAt({x, y});
    // Repaints only when the pointer passes to another tab, not at each movement.
    if (hover != m_hover) {
        m_hover = hover;
        Invalidate();
    }
}

void TDocBar::Paint()
{
    platform::TControlCanvas& canvas = Canvas();
    const TRect client = GetClientRect();
    canvas.FillRectColor(0x00E0E0E0, client);
    canvas.FillRectColor(0x00A0A0A0, {0, client.Bottom - Border, client.Right, client.Bottom});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    for (size_t i = 0; i < m_layout.Tabs.size(); ++i) {
        const size_t index = size_t(m_layout.First) + i;
        // Stops if the layout has more tabs than the snapshot has documents.
        if (index >= m_docs.size())
            break;
        const TRect& rect = m_layout.Tabs[i];
        const bool active = m_docs[index] == m_active;
        canvas.FillRectColor(active ? 0x00FFFFFF : 0x00D0D0D0,
                             {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom});
        canvas.Brush().SetColor(0x00909090);
        // The frame reaches one pixel below the tab, over the edge of what lies beneath.
        canvas.FrameRect({rect.Left, rect.Top, rect.Right, rect.Bottom + 1});
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        canvas.Font().SetColor(m_modified[index] ? 0x000000FF : 0x00000000);
        const std::u16string caption =
            canvas.TruncateText(m_captions[index], std::max(0, rect.Width() - CaptionMargin));
        // The caption's indent grows with the tab's height: a height of 24 gives m = 4 and a start
        // 12 pixels from the left.
        const int32_t m = (rect.Height() - 16) / 2;
        canvas.TextOutW(rect.Left + 2 * m + 4, canvas.CenteredTextTop(rect), caption);
        if (int32_t(index) == m_hover) {
            // Drawn only on the tab under the pointer. The box has to match the one MouseUp tests,
            // or clicks would miss what is shown.
            const TRect close{rect.Right - 12 - Edge, rect.Top + Edge, rect.Right - Edge,
                              rect.Top + Edge + 12};
            canvas.Brush().SetColor(0x00606060);
            canvas.FrameRect(close);
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        }
    }
    if (m_layout.Scrolls) {
        canvas.FillRectColor(0x00C0C0C0, m_layout.LeftButton);
        canvas.FillRectColor(0x00C0C0C0, m_layout.RightButton);
        canvas.TextOut(m_layout.LeftButton.Left + 10, canvas.CenteredTextTop(m_layout.LeftButton), "<");
        canvas.TextOut(m_layout.RightButton.Left + 10, canvas.CenteredTextTop(m_layout.RightButton), ">");
    }
}

} // namespace shell
