#pragma once

// The document map page of the control board: the headings of the active document as an outline,
// indented by level. A click goes to a heading, a double click or a click on the box collapses
// and expands its branch, Ctrl and Shift select several, and dragging rows up or down moves the
// headings with their text.

#include "panels/board/TBoardPage.h"
#include "panels/lists/MapScrollBars.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <vector>

namespace platform {
class TScrollBarEx;
}

namespace panels::lists {

class TDocMapItems;

class TDocMap final : public platform::TCustomControl, public board::TBoardPage {
public:
    TDocMap(platform::TComponent* owner, board::TBoardHost& host);
    ~TDocMap() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override;
    void DocumentDestroyed(model::TDoc& doc) override;
    std::string DescribeForTests() override;

    /// The row under a client point; -1 off the rows.
    int32_t RowAt(int32_t y) const;
    /// Where a heading's text lies in the client area.
    host::TRect TextRect(int32_t row);
    /// Acts as a click at a client point (`doubleClick`: collapses or expands instead of going).
    void ClickAt(int32_t x, int32_t y, platform::TShiftState shift, bool doubleClick);
    /// Moves the dragged headings `steps` levels (one undo step).
    void ShiftLevels(int32_t steps);
    /// Drops the headings being dragged before row `dropRow` (after the last when it equals the
    /// number of rows).
    void DropAt(int32_t dropRow);
    const std::vector<int32_t>& Rows() const { return m_rows; }
    const TMapScrollLayout& ScrollLayout() const { return m_layout; }
    platform::TScrollBarEx& VerticalBar() { return *m_vBar; }
    platform::TScrollBarEx& HorizontalBar() { return *m_hBar; }
    /// The pointer held above (-1) or below (+1) the map during a drag; 0 when inside.
    int32_t AutoScrollDirection() const { return m_autoScroll; }
    /// One tick of the automatic scrolling: a row up or down.
    void AutoScrollTick();
    /// Lays the rows out again at the next refresh (the marks changed from outside).
    void Reload() { m_shownList = nullptr; }

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    platform::TWheelKind WheelKind() const override { return platform::TWheelKind::ScrollingWindow; }
    /// Ends a preview when the pointer leaves the map.
    void Dispatch(platform::TMessage& message) override;
    void WheelNotch(int32_t direction, int32_t lines, bool page) override;

protected:
    void Paint() override;

private:
    TDocMapItems* List();
    void RebuildRows(int32_t current, bool refreshing);
    int32_t PageRows() const;
    void SetTopRow(int32_t row);
    void LayoutScrollBars();
    void StopAutoScroll();
    int32_t TextLeft(int32_t level) const;
    /// Pointing at a heading previews it in the document while the option asks for previews.
    void PreviewAt(int32_t x, int32_t y);

    board::TBoardHost& m_host;
    model::TDoc* m_doc = nullptr;
    const TDocMapItems* m_shownList = nullptr;
    std::vector<int32_t> m_rows;
    int32_t m_rowHeight = 18;
    int32_t m_levelFilter = 8;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_levelDrag = false;
    int32_t m_levelSteps = 0;
    bool m_refreshing = false;
    int32_t m_dropRow = -1;
    host::TPoint m_pressPoint;
    platform::TScrollBarEx* m_hBar = nullptr; ///< children, freed with the map
    platform::TScrollBarEx* m_vBar = nullptr;
    TMapScrollLayout m_layout;
    bool m_settingBars = false;
    int32_t m_autoScroll = 0;
    bool m_timerOn = false;
    int32_t m_laidOutWidth = -1;
    int32_t m_laidOutHeight = -1;
};

} // namespace panels::lists
