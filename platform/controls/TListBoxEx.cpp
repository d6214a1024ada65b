/*
 * Replaces the list box's own vertical scroll bar with a sibling bar laid over its right edge,
 * adds a list that erases only below its items, and implements a small owning tree. After each
 * WM_PAINT the list copies its item count, page size and top index into the bar; the bar's
 * OnChange sets the top index in return. The tree code is independent of the lists: nodes own
 * their children through raw pointers, and line numbers come from a walk in display order that
 * skips collapsed branches.
 */
#include "platform/controls/TListBoxEx.h"

#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "model/Colors.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/ControlHelpers.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

bool ListBoxHasHiddenItems(TListBox& list)
{
    // Only whole rows count: a height of 100 with items of 16 gives 6 rows, so 7 items hide one
    // and 6 hide none. The max keeps an item height of 0 from dividing by zero.
    return list.Height() / std::max(1, list.ItemHeight()) < list.Items().Count();
}

// ---------------------------------------------------------------------------------------------
// TListBoxEx

namespace {

/// The list's own bar, which tells its owner when it goes (the list's parent may free it first).
class TListBar final : public TScrollBarEx {
public:
    TListBar(TComponent* owner, TScrollBarEx*& slot) : TScrollBarEx(owner), m_slot(slot) {}
    // Clears the owner's pointer, whichever side frees the bar; the slot must therefore outlive
    // it.
    ~TListBar() override { m_slot = nullptr; }

private:
    TScrollBarEx*& m_slot;
};

} // namespace

TListBoxEx::TListBoxEx(TComponent* owner) : TListBox(owner), m_bar(nullptr)
{
    m_bar = new TListBar(this, m_bar);
    m_bar->Kind = sbVertical;
    m_bar->SetVisible(false);
    m_bar->OnChange = [this](TComponent*) {
        if (m_bar)
            SetTopIndex(m_bar->Position);
    };
    SetWheelTarget(m_bar);
}

TListBoxEx::~TListBoxEx()
{
    // The wheel target goes first, or it would point at a freed bar. Deleting the bar here, while
    // m_bar still exists, lets its destructor write to the slot; a null m_bar is harmless.
    SetWheelTarget(nullptr);
    delete m_bar;
}

const char* TListBoxEx::ClassName() const
{
    return "TListBoxEx";
}

void TListBoxEx::CreateParams(TCreateParams& params)
{
    TListBox::CreateParams(params);
    // Without this the system would show its own bar beneath the program's.
    params.Style &= ~WS_VSCROLL;
}

void TListBoxEx::UpdateBar()
{
    if (!m_bar)
        return;
    const int32_t rows = Height() / std::max(1, ItemHeight());
    const int32_t count = Items().Count();
    if (Columns() > 1 || rows >= count || !Parent() || !Visible()) {
        m_bar->SetVisible(false);
        return;
    }
    TScrollBarEx& bar = *m_bar;
    bar.Max = count;
    // A page step keeps one row in view: 6 rows move by 5. The max keeps the step at 1 when fewer
    // than two rows fit.
    bar.LargeChange = std::max(1, rows - 1);
    bar.PageSize = rows;
    bar.Position = TopIndex();
    bar.CalcLayout(ClientHeight());
    if (bar.Parent() != Parent())
        bar.SetParent(Parent());
    const int32_t thickness = VScrollWidth();
    // Half the difference between outer and client width is one border. With Left 10, Width 120,
    // ClientWidth 116 and thickness 17 the bar starts at 10 + 120 - 2 - 17 = 111, just inside the
    // right border.
    bar.SetBounds(Left() + Width() - (Width() - ClientWidth()) / 2 - thickness,
                  Top() + (Height() - ClientHeight()) / 2, thickness, ClientHeight());
    bar.SetVisible(true);
    bar.BringToFront();
    bar.Invalidate();
}

void TListBoxEx::Dispatch(TMessage& message)
{
    if (message.Msg == WM_PAINT) {
        // Painting can run handlers that free the list, so its members are touched only if it is
        // still alive.
        TControlWatch watch(this);
        TListBox::Dispatch(message);
        if (watch.Alive())
            UpdateBar();
        return;
    }
    TListBox::Dispatch(message);
    // The bar is a sibling, so hiding the list does not hide it. Showing it again is left to the
    // next paint.
    if (message.Msg == XM_VISIBLECHANGED && m_bar && !Visible())
        m_bar->SetVisible(false);
}

// ---------------------------------------------------------------------------------------------
// TNonFlickListBox

TNonFlickListBox::TNonFlickListBox(TComponent* owner) : TListBoxEx(owner) {}

const char* TNonFlickListBox::ClassName() const
{
    return "TNonFlickListBox";
}

void TNonFlickListBox::Dispatch(TMessage& message)
{
    if (message.Msg != WM_ERASEBKGND) {
        TListBoxEx::Dispatch(message);
        return;
    }
    auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam);
    // A nonzero result reports the background as erased, so nothing else clears the item area.
    message.Result = 1;
    if (!dc)
        return;
    TColor color = BackgroundColor;
    if (color == SystemWindowColor)
        color = SystemColor(5);
    else if (color == InterfaceBackground)
        color = TColor(model::ColorManager().ActivePalette().Color(3));
    // Only below the last item: the items paint their own background.
    const TRect client = GetClientRect();
    // With 10 items, top index 7 and height 16 the items end at 48. The 64-bit product cannot
    // overflow before the clamp brings it into the client area.
    const int64_t itemsBottom = int64_t(Items().Count() - TopIndex()) * ItemHeight();
    const int32_t top = int32_t(std::clamp<int64_t>(itemsBottom, 0, client.Bottom));
    if (top >= client.Bottom)
        return;
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.FillRectColor(color, {client.Left, top, client.Right, client.Bottom});
    canvas.SetHandle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// TTreeNodeEx

TTreeNodeEx::~TTreeNodeEx()
{
    for (TTreeNodeEx* child : m_children)
        delete child;
}

void TTreeNodeEx::Clear()
{
    for (TTreeNodeEx* child : m_children)
        delete child;
    m_children.clear();
}

TTreeNodeEx* TTreeNodeEx::AddChild()
{
    auto* child = new TTreeNodeEx();
    child->Parent = this;
    m_children.push_back(child);
    return child;
}

TTreeNodeEx* TTreeNodeEx::FindById(int32_t id)
{
    // Going backwards means that, among siblings sharing an id, the last one wins.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if ((*it)->Id == id)
            return *it;
        if (TTreeNodeEx* found = (*it)->FindById(id))
            return found;
    }
    return nullptr;
}

void TTreeNodeEx::ExpandParents()
{
    for (TTreeNodeEx* node = Parent; node; node = node->Parent)
        node->Collapsed = false;
}

namespace {

bool CountLines(const TTreeNodeEx& node, int32_t id, int32_t& line)
{
    for (int32_t i = 0; i < node.Count(); ++i) {
        const TTreeNodeEx& child = *node.Child(i);
        if (child.Id == id)
            return true;
        ++line;
        if (!child.Collapsed && CountLines(child, id, line))
            return true;
    }
    return false;
}

} // namespace

int32_t LineOfNode(const TTreeNodeEx& root, int32_t id)
{
    int32_t line = 0;
    return CountLines(root, id, line) ? line : -1;
}

} // namespace platform
