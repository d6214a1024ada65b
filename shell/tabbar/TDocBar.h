#pragma once

// The document tab bar: one tab per open document, in the dispatcher's order;
// a click activates, the close button closes, scroll buttons page through tabs
// that do not fit.

#include "host/base/Geometry.h"
#include "platform/ui/TCustomControl.h"
#include "shell/tabbar/DocBarPlace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}
namespace graphics {
class TCanvas;
}

namespace shell {

class TDocBarDrops;
class TDocBarDropDown;
class TDocDispatcher;
struct TBandTabMetrics;
struct TBandTabLook;

/// The bar's metrics at 96 dots per inch.
namespace DocBarMetric {
constexpr int32_t RowHeight = 26, TabWidth = 80, NarrowTabWidth = 60, MaxTabWidth = 160, ScrollWidth = 32,
                  CaptionMargin = 35, Edge = 2, Border = 1;
}

/// Where the tabs of a top or bottom bar go.
struct TTabLayout {
    int32_t TabWidth = 0;
    /// Tabs per row, and the first visible tab.
    int32_t PerRow = 1;
    int32_t First = 0;
    int32_t Visible = 0;
    bool Scrolls = false;
    /// The tabs run down a side bar (columns instead of rows; the buttons are up and down).
    bool Vertical = false;
    /// How far one click of a scroll button moves the first visible tab.
    int32_t Step = 1;
    std::vector<host::TRect> Tabs;
    host::TRect LeftButton, RightButton;
};
/// The layout of `count` tabs in `rows` rows of a bar `width` pixels wide, the first visible tab
/// kept within range; a single row that fits is centred with `centred`.
TTabLayout LayoutTopTabs(int32_t width, int32_t count, int32_t rows, int32_t first, bool centred);

/// A click on a tab with Shift or Ctrl changes the documents the bar's menu acts on: Shift adds
/// every document from the active one to the clicked one (open-list order), Ctrl toggles the
/// clicked one (the active one added first to an empty selection). A selection of one is emptied.
void PickDocuments(std::vector<model::TDoc*>& selected, const std::vector<model::TDoc*>& open,
                   model::TDoc* active, model::TDoc* clicked, bool shift, bool ctrl);

/// Where a dragged tab lands: the open-list index it goes before (-1 outside the bar) and whether
/// the point is far from the bar (more than twice the drag distance), which closes the document.
struct TTabDrop {
    int32_t Index = -1;
    bool Away = false;
    /// The insertion mark: across the row at the left edge of the tab the drop goes before (3
    /// pixels further for the first of a row), or at the right edge of the row's last; at the top
    /// and bottom edges in a side bar's column.
    host::TRect Mark;
};
TTabDrop TabDropAt(const TTabLayout& layout, int32_t count, host::TPoint point, const host::TRect& bounds,
                   int32_t dragDistance);
/// The open-list place of a tab dragged from `from` and dropped before `to`; -1 when that is its
/// own place (the same index or the next).
int32_t MovedTabPlace(int32_t from, int32_t to);

/// The document tab bar along an edge of the main window.
class TDocBar final : public platform::TCustomControl {
public:
    explicit TDocBar(platform::TComponent* owner);
    /// The overflow bar of `mainBar` inside the command bars: the tabs that did not fit there.
    TDocBar(platform::TComponent* owner, TDocBar& mainBar);
    ~TDocBar() override;
    const char* ClassName() const override;

    /// Takes the open documents and the active one from the dispatcher and lays the tabs out.
    void Refresh(TDocDispatcher& dispatcher);
    const TTabLayout& Layout() const { return m_layout; }
    const std::vector<model::TDoc*>& Documents() const { return m_docs; }
    /// The tab under a point, -1 for none.
    int32_t TabAt(host::TPoint point) const;
    /// Moves the first visible tab by one step (a scroll button's click).
    void Scroll(bool forward);
    /// The insertion mark while a tab is dragged (empty when none shows).
    const host::TRect& DragMark() const { return m_mark; }
    /// Whether a drag of the bar's inner edge is changing its rows.
    bool ResizingRows() const { return m_rowResizing; }
    void Dispatch(platform::TMessage& message) override;
    /// What another program's drag over the bar does.
    TDocBarDrops& Drops() const { return *m_drops; }
    /// The document of the tab under a point of the screen: on this bar, or inside the command bars
    /// on its partner (the overflow bar of the bar in the band, or that bar); nullptr for none.
    model::TDoc* DocumentAtScreen(host::TPoint point) const;

    /// Inside the command bars: whether this is the overflow bar, its drop-down window (nullptr until
    /// tabs first overflowed), the partner bar, and the overflow bar's "Plus..." button (empty while
    /// every remaining document has a tab).
    bool IsOverflowBar() const { return m_overflowBar; }
    TDocBarDropDown* DropDown() const { return m_dropDown; }
    TDocBar* Partner() const { return m_partner; }
    const host::TRect& MoreButton() const { return m_more; }

    /// The tab showing the close button (the one under the pointer), -1 for none.
    int32_t HoveredTab() const { return m_hover; }
    /// The idle work's step with the pointer at `cursor` (screen coordinates): once the pointer is no
    /// longer over the hovered tab (it left without the bar seeing it go, or a window came over the
    /// bar) the close button hides; inside the command bars the drop-down's bar does the same.
    void UpdateHover(host::TPoint cursor);

    /// The bar's context menu (right click), made on first use and kept: its items run their commands.
    platform::TPopupMenu* ContextMenu();

protected:
    void CreateWnd() override;
    void DestroyWindowHandle() override;
    void Paint() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void DblClick() override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;

private:
    void Relayout();
    /// Inside the command bars: the first tabs in the band's place, the next ones in the drop-down.
    void RelayoutInBand();
    /// Takes the bar into the band's document-bar place, or back onto the main window; the place
    /// shows with `placeShown`, the tabs in it with `shown`.
    void PlaceInBand(bool inBand, bool placeShown, bool shown);
    TBandTabMetrics BandMetrics() const;
    /// The overflow bar takes the documents from `offset` on (open-list places) and its size.
    void TakeOverflow(const TDocBar& from, int32_t offset, int32_t count, const TTabLayout& layout,
                      const host::TRect& more, int32_t width, int32_t height);
    void PaintMoreButton(platform::TControlCanvas& canvas);
    /// A tab (or "Plus...") is a command button's face: white, its
    /// contents drawn by `draw`, tinted by `look`, in a state frame.
    void PaintBandFace(platform::TControlCanvas& canvas, const host::TRect& rect, const TBandTabLook& look,
                       uint32_t frame,
                       const std::function<void(graphics::TCanvas&, const host::TRect&)>& draw);
    void PaintBandTab(platform::TControlCanvas& canvas, const host::TRect& rect, size_t index);
    /// The hovered tab's close button: the close picture, pressed while a press on it lasts, hot
    /// under the pointer.
    void PaintCloseButton(platform::TControlCanvas& canvas, const host::TRect& close);
    /// The brightness of the command bars' buttons.
    uint8_t BandBrightness() const;
    /// Docks the bar where the options put it, sized for its form.
    void ApplyPosition();
    /// Moves a bottom bar's bounds above the window, so that it docks above the status bar.
    void KeepAboveBottomBars();
    /// A tab's icon and caption.
    void PaintCaption(graphics::TCanvas& canvas, const host::TRect& rect, size_t index, uint32_t face);
    /// Where the tab `tab` dragged to `point` (bar coordinates) would go: the bar under the pointer
    /// (this one or, inside the command bars, its partner while that shows), what the pointer shows
    /// there, and the open-list place the document goes before (-1 for none).
    struct TTabTarget {
        TDocBar* Bar = nullptr;
        TTabDragFeedback Feedback;
        int32_t Before = -1;
    };
    TTabTarget DragTarget(int32_t tab, host::TPoint point);
    /// The tabs a drop can go between: the band's share inside the command bars, else all of them.
    int32_t TabCount() const;
    /// Inside the command bars, the partner while it shows (the drop-down's bar only while the
    /// drop-down is open); nullptr otherwise.
    TDocBar* ShownPartner() const;
    void ShowDragMark(const host::TRect& mark);
    void DropTab(int32_t tab, host::TPoint point);
    /// The side bar's grip: a width snapped to whole columns for vertical buttons, kept otherwise.
    void SetUpGrip();
    void GripResized(int32_t& width);
    /// The pointer while a tab is dragged or over the edge that changes the rows.
    void ShowCursor(int32_t cursor);
    void EndDrags();
    void ShowMenu(host::TPoint point);
    platform::TPopupMenu* m_menu = nullptr;
    std::vector<model::TDoc*> m_docs;
    std::vector<std::u16string> m_captions;
    std::vector<bool> m_modified;
    model::TDoc* m_active = nullptr;
    TTabLayout m_layout;
    int32_t m_first = 0;
    int32_t m_rows = 1;
    /// Where the bar is docked, and whether its tabs are vertical buttons.
    int32_t m_position = -1;
    bool m_verticalButtons = false;
    int32_t m_hover = -1;
    /// The pointer is over the hovered tab's close button.
    bool m_closeHot = false;
    /// The tab pressed and where; whether it is being dragged.
    int32_t m_pressed = -1;
    host::TPoint m_pressPoint;
    bool m_dragging = false;
    host::TRect m_mark;
    bool m_rowResizing = false;
    std::unique_ptr<TDocBarDrops> m_drops;
    bool m_overflowBar = false;
    TDocBar* m_partner = nullptr;
    TDocBarDropDown* m_dropDown = nullptr;
    host::TRect m_more;
    /// The open-list place of the bar's first document (the overflow bar's follow the band's).
    int32_t m_offset = 0;
};

} // namespace shell
