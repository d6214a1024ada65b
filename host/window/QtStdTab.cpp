// The tab strip (SysTabControl32): one row of tabs (Qt's tab bar, with scroll buttons when the tabs do
// not fit) over a display area framed by the window itself. A click on a tab asks the parent
// (TCN_SELCHANGING) before the selection moves and tells it afterwards (TCN_SELCHANGE).

#include "host/window/QtStdInternal.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <vector>

namespace host {

namespace {
// Runs a tab strip as a Qt tab bar laid over the top of a window and driven by window messages.
// TabControlProc creates the bar on WM_CREATE and finds it again for later messages through the
// window's control state. Captions and item data live in a vector that matches the bar's tabs
// index for index, so an insertion or removal has to change both. Mouse and keyboard choices go
// through SelectTab with notifications, which lets the parent refuse them; a choice made by
// message skips the notifications. The window itself paints the frame below the strip, placed by
// the strip's height.
struct TTabEntry {
    std::u16string Text;
    intptr_t Param = 0;
};

class TQtTab final : public TQtControl {
public:
    using TQtControl::TQtControl;
    // Null once the widget is destroyed, because the QPointer clears itself; callers test it
    // before use.
    QTabBar* Bar() const { return qobject_cast<QTabBar*>(Widget.data()); }
    int32_t StripHeight() const
    {
        return Bar() ? std::max(Bar()->sizeHint().height(), Bar()->minimumSizeHint().height()) : 0;
    }
    // The strip keeps the full width but never grows past the client area: a strip of 28 in a
    // client area 20 high gets 20.
    QRect PlaceIn(const QRect& client) const override
    {
        return QRect(client.x(), client.y(), client.width(), std::min(client.height(), StripHeight()));
    }
    // Holds the texts as the program gave them. The bar only has the version made by QtCaption,
    // from which mnemonics may be missing, so TCM_GETITEMW answers from here.
    std::vector<TTabEntry> Tabs;
};
} // namespace

static TQtTab* TabOf(THwnd hwnd)
{
    return ControlStateOf<TQtTab>(hwnd);
}

// `index` must already be valid for Tabs; the callers check or clamp it.
static void RefreshTabCaption(THwnd hwnd, TQtTab& tab, int32_t index)
{
    if (QTabBar* bar = tab.Bar())
        bar->setTabText(index, QtCaption(hwnd, tab.Tabs[size_t(index)].Text));
}

// Moves the selection if the index is valid and differs from the current one. With `notify` the
// parent is asked first and told afterwards; choosing the current tab again sends nothing.
static void SelectTab(THwnd hwnd, TQtTab& tab, int32_t index, bool notify)
{
    QTabBar* bar = tab.Bar();
    if (!bar || index < 0 || index >= int32_t(tab.Tabs.size()) || index == bar->currentIndex())
        return;
    if (notify) {
        TNotifyHeader header;
        // A nonzero answer from the parent refuses the change, and the old tab stays selected.
        if (NotifyParent(hwnd, TCN_SELCHANGING, header) != 0)
            return;
        // The parent's handler may have destroyed this window, so the control and its bar are
        // looked up again and `tab` is not used past this point.
        TQtTab* again = TabOf(hwnd);
        if (!again || !(bar = again->Bar()))
            return;
    }
    {
        // Silences the bar's own change signal. The scope ends before TCN_SELCHANGE goes out,
        // since that handler may destroy the bar the blocker still points to.
        QSignalBlocker block(bar);
        bar->setCurrentIndex(index);
    }
    if (notify) {
        TNotifyHeader header;
        NotifyParent(hwnd, TCN_SELCHANGE, header);
    }
}

static void PaintTabFrame(THwnd hwnd, const TQtTab& tab, TDeviceContext& dc)
{
    TRect client;
    GetClientRect(hwnd, client);
    FillWithControlColors(hwnd, WM_CTLCOLORDLG, dc);
    // Without tabs the frame takes the whole client area; with a strip of 28 it starts 28 below
    // the top.
    TRect frame{client.Left, client.Top + (tab.Tabs.empty() ? 0 : tab.StripHeight()), client.Right,
                client.Bottom};
    DrawEdge(dc, frame, EDGE_RAISED, BF_RECT | BF_SOFT);
}

TLResult TabControlProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    if (message == WM_CREATE) {
        auto* bar = new QTabBar();
        bar->setUsesScrollButtons(true);
        bar->setExpanding(false);
        bar->setElideMode(Qt::ElideNone);
        // The bar draws no base line of its own, because PaintTabFrame draws the edge under it.
        bar->setDrawBase(false);
        const auto* create = reinterpret_cast<const TCreateStruct*>(lParam);
        if (create && (create->Style & TCS_FOCUSNEVER))
            bar->setFocusPolicy(Qt::NoFocus);
        AttachQtControl(hwnd, std::make_unique<TQtTab>(hwnd), bar, true);
        return 0;
    }
    TQtTab* tab = TabOf(hwnd);
    QTabBar* bar = tab ? tab->Bar() : nullptr;
    // Covers messages that come before WM_CREATE or after the widget has gone.
    if (!tab || !bar)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Taken before the message is handled, so in the insertion case 0 means that the first tab is
    // being added.
    const int32_t count = int32_t(tab->Tabs.size());
    TLResult result = 0;
    if (HandleQtFontMessage(*tab, message, wParam, lParam, result)) {
        // The strip's height follows the font.
        if (TWindowRecord* window = FindWindowRecord(hwnd); window && message == WM_SETFONT)
            PlaceQtControl(*window);
        return result;
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased; PaintTabFrame fills it during painting.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintControl(hwnd, message, wParam, [&](TDeviceContext& dc) { PaintTabFrame(hwnd, *tab, dc); });
        return 0;
    case WM_SIZE:
        if (TWindowRecord* window = FindWindowRecord(hwnd))
            PlaceQtControl(*window);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_ENABLE:
        SetQtControlEnabled(*tab, wParam != 0);
        return 0;
    case WM_UPDATEUISTATE:
        // The default handling comes first so that the captions are rebuilt with the new state of
        // the keyboard cues.
        DefWindowProc(hwnd, message, wParam, lParam);
        for (int32_t i = 0; i < count; ++i)
            RefreshTabCaption(hwnd, *tab, i);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        TPoint screen = PointFromLParam(lParam);
        ClientToScreen(hwnd, screen);
        // The message gives client coordinates, while the bar has its own origin, so the point
        // goes through screen coordinates.
        const QPoint local = bar->mapFromGlobal(QPoint(screen.X, screen.Y));
        if (!bar->rect().contains(local))
            return 0;
        const int index = bar->tabAt(local);
        QWidget* under = bar->childAt(local);
        // A child widget under the pointer is a scroll button, and a negative index is a spot
        // without a tab. Both get the original Qt event back instead of a selection.
        if (index < 0 || under) {
            // The strip's scroll buttons.
            ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
            return 0;
        }
        if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & TCS_FOCUSNEVER) && GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus can run program code that destroys the window, so the control is fetched again
        // before selecting.
        if ((tab = TabOf(hwnd)) != nullptr)
            SelectTab(hwnd, *tab, index, true);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_KEYDOWN:
        if ((wParam == vk::Left || wParam == vk::Right) && count > 0) {
            const int32_t current = bar->currentIndex();
            // At either end the clamp gives the current index and SelectTab does nothing: Left on
            // tab 0 gives -1, clamped to 0.
            SelectTab(hwnd, *tab, std::clamp(current + (wParam == vk::Left ? -1 : 1), 0, count - 1), true);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_GETITEMW: {
        auto* item = reinterpret_cast<TTabItem*>(lParam);
        const int32_t index = int32_t(intptr_t(wParam));
        if (!item || index < 0 || index >= count)
            return 0;
        const TTabEntry& entry = tab->Tabs[size_t(index)];
        if (item->Mask & TCIF_TEXT) {
            item->WholeText = entry.Text;
            if (item->Text && item->TextMax > 0) {
                // One place is kept for the terminating zero: with TextMax 4, "Options" is copied
                // as "Opt" plus the zero. WholeText gets the uncut text in any case.
                const size_t n = std::min(entry.Text.size(), size_t(item->TextMax) - 1);
                std::copy_n(entry.Text.data(), n, item->Text);
                item->Text[n] = 0;
            }
        }
        if (item->Mask & TCIF_PARAM)
            item->Param = entry.Param;
        return 1;
    }
    case TCM_SETITEMW: {
        const auto* item = reinterpret_cast<const TTabItem*>(lParam);
        const int32_t index = int32_t(intptr_t(wParam));
        if (!item || index < 0 || index >= count)
            return 0;
        TTabEntry& entry = tab->Tabs[size_t(index)];
        if (item->Mask & TCIF_TEXT) {
            // A null text pointer means that the caller put the text in WholeText.
            entry.Text = item->Text ? std::u16string(item->Text) : item->WholeText;
            RefreshTabCaption(hwnd, *tab, index);
            NotifyAccessibleChange(hwnd);
        }
        if (item->Mask & TCIF_PARAM)
            entry.Param = item->Param;
        return 1;
    }
    case TCM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const TTabItem*>(lParam);
        if (!item)
            return -1;
        // An index past the end appends: with 3 tabs, 99 becomes 3. A negative one inserts at the
        // front.
        const int32_t index = std::clamp(int32_t(intptr_t(wParam)), 0, count);
        TTabEntry entry;
        if (item->Mask & TCIF_TEXT)
            entry.Text = item->Text ? std::u16string(item->Text) : item->WholeText;
        if (item->Mask & TCIF_PARAM)
            entry.Param = item->Param;
        // The entry goes in before the caption is refreshed, as RefreshTabCaption reads it from
        // Tabs.
        tab->Tabs.insert(tab->Tabs.begin() + index, entry);
        {
            QSignalBlocker block(bar);
            bar->insertTab(index, QString());
        }
        RefreshTabCaption(hwnd, *tab, index);
        // The first tab brings the strip into being: the control is placed again and the frame
        // moves down below it.
        if (count == 0) {
            if (TWindowRecord* window = FindWindowRecord(hwnd))
                PlaceQtControl(*window);
            InvalidateRect(hwnd, nullptr, true);
        }
        return index;
    }
    case TCM_DELETEITEM: {
        const int32_t index = int32_t(intptr_t(wParam));
        if (index < 0 || index >= count)
            return 0;
        tab->Tabs.erase(tab->Tabs.begin() + index);
        // Qt may pick another current tab during the removal; with signals blocked this stays
        // silent, and the parent gets no notification.
        QSignalBlocker block(bar);
        bar->removeTab(index);
        if (tab->Tabs.empty())
            InvalidateRect(hwnd, nullptr, true);
        return 1;
    }
    case TCM_DELETEALLITEMS: {
        tab->Tabs.clear();
        QSignalBlocker block(bar);
        while (bar->count() > 0)
            bar->removeTab(0);
        InvalidateRect(hwnd, nullptr, true);
        return 1;
    }
    case TCM_GETCURSEL:
        return count == 0 ? -1 : bar->currentIndex();
    case TCM_SETCURSEL: {
        const int32_t old = count == 0 ? -1 : bar->currentIndex();
        const int32_t index = int32_t(intptr_t(wParam));
        if (index < 0 || index >= count)
            return -1;
        SelectTab(hwnd, *tab, index, false);
        return old;
    }
    case TCM_GETCURFOCUS:
        return count == 0 ? -1 : bar->currentIndex();
    case TCM_GETROWCOUNT:
        return count > 0 ? 1 : 0;
    case TCM_GETITEMRECT: {
        auto* rect = reinterpret_cast<TRect*>(lParam);
        const int32_t index = int32_t(intptr_t(wParam));
        if (!rect || index < 0 || index >= count)
            return 0;
        // tabRect is relative to the bar. Adding the bar's position gives host widget coordinates,
        // and taking off the insets below gives client coordinates. QRect's right and bottom are
        // inclusive, hence the + 1: left 10 and width 50 give right() 59 and an edge of 60.
        const QRect r = bar->tabRect(index).translated(bar->geometry().topLeft());
        TWindowRecord* window = FindWindowRecord(hwnd);
        const int32_t dx = window ? window->Insets.Left : 0, dy = window ? window->Insets.Top : 0;
        *rect = {r.left() - dx, r.top() - dy, r.right() + 1 - dx, r.bottom() + 1 - dy};
        return 1;
    }
    case TCM_ADJUSTRECT: {
        auto* rect = reinterpret_cast<TRect*>(lParam);
        if (!rect)
            return 0;
        // Converts between the window's rectangle and the display area inside it, with a border of
        // 2. With a strip of 28, {0, 0, 200, 100} becomes {2, 30, 198, 98}; a nonzero wParam goes
        // the other way.
        const int32_t strip = count == 0 ? 0 : tab->StripHeight();
        if (wParam) {
            *rect = {rect->Left - 2, rect->Top - strip - 2, rect->Right + 2, rect->Bottom + 2};
        } else {
            *rect = {rect->Left + 2, rect->Top + strip + 2, rect->Right - 2, rect->Bottom - 2};
            // A rectangle too small for strip and border collapses to zero size instead of turning
            // over: height 20 with a strip of 28 gives top 30 and bottom 18, raised to 30.
            if (rect->Bottom < rect->Top)
                rect->Bottom = rect->Top;
            if (rect->Right < rect->Left)
                rect->Right = rect->Left;
        }
        return 0;
    }
    case WM_GETOBJECT:
        DescribedItem(wParam, lParam, TAccRole::PageTabList);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace host
