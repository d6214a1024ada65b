/*
 * Shows a node tree as lines of link markup in a hyper box and scrolls them with two child bars.
 * RefreshContent is the centre: clicks, bar moves and ScrollIntoView change the selection, an
 * expander or an offset and then call it to rebuild the text, the view's height and both bars. The
 * scroll offsets live in the owner's variables behind LeftOffsetVar and TopLineVar, which each
 * rebuild clamps and writes back; either pointer may be null. Owners must set MaxHeight first,
 * because at its default of 0 no line fits.
 */
#include "platform/controls/TTreeViewEx.h"

#include "host/base/Numeric.h"
#include "graphics/Canvas.h"
#include "platform/controls/THyperBox.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <climits>

namespace platform {

TTreeViewEx::TTreeViewEx(TComponent* owner) : TCustomControl(owner), m_root(std::make_unique<TTreeNodeEx>())
{
    SetControlStyle(uint16_t(ControlStyle() | cstyle::AcceptsControls));
    // Paint fills the whole client area itself, so erasing it first would only add flicker.
    SetNoEraseBackground(true);
    SetColor(graphics::TColor(InterfaceColors().Face));

    m_horzBar = new TScrollBarEx(this);
    m_horzBar->Kind = sbHorizontal;
    m_horzBar->SmallChange = 2 * InterfaceMetrics().PaddingUnit;
    m_horzBar->SetVisible(false);
    m_horzBar->SetParent(this);
    m_horzBar->OnChange = [this](TComponent*) {
        HorzBarChanged();
    };

    m_vertBar = new TScrollBarEx(this);
    m_vertBar->Kind = sbVertical;
    m_vertBar->SetVisible(false);
    m_vertBar->SetParent(this);
    m_vertBar->OnChange = [this](TComponent*) {
        VertBarChanged();
    };

    m_textBox = new THyperBox(this);
    m_textBox->StyleLinks = false;
    m_textBox->Border = false;
    m_textBox->UsePanelColors();
    m_textBox->SetParent(this);
    m_textBox->SetWheelTarget(this);
    m_textBox->OnLinkClick = [this](const THyperBoxHLink* link, host::TPoint point, bool doubleClick) {
        LinkClicked(link, point, doubleClick);
    };
    // Wheel input is chained: the text box hands it to the view, and the view to the vertical bar.
    SetWheelTarget(m_vertBar);
}

TTreeViewEx::~TTreeViewEx()
{
    // The wheel target is a child that is freed with the view, so the link is cut first.
    SetWheelTarget(nullptr);
    // The text box may still be asked to lay out or click while the children go; it must not reach us.
    m_textBox->OnLinkClick = nullptr;
    // The bars' handlers run RefreshContent, which uses all three children, so neither may fire
    // once these are being freed.
    m_horzBar->OnChange = nullptr;
    m_vertBar->OnChange = nullptr;
}

const char* TTreeViewEx::ClassName() const
{
    return "TTreeViewEx";
}

int32_t TTreeViewEx::LineOfNode(int32_t id) const
{
    // The qualifier is needed because the member's name hides the free function.
    return platform::LineOfNode(*m_root, id);
}

void TTreeViewEx::RefreshContent()
{
    THyperBox& box = *m_textBox;
    box.Text = TreeViewMarkup(*m_root, SelectedId);
    box.VisibleLines = INT32_MAX;
    // This first pass has no limit on visible lines, so the line count and widest line measured
    // below cover the whole tree.
    box.LayoutText(INT32_MAX, TopLineVar);

    const int32_t lineHeight = std::max(1, box.GetLineHeight());
    const int32_t margin = box.TopMargin();
    const int32_t padding = InterfaceMetrics().TextPadding;
    const int32_t barWidth = VScrollWidth();
    const int32_t barHeight = HScrollHeight();
    const int32_t lineCount = int32_t(box.Lines().size());
    const int32_t textWidth = 2 * padding + box.MaxLineWidth();

    // Lines that would fit without a horizontal bar; the 2 is the one-pixel frame on both sides.
    // With MaxHeight 100, margin 3 and line height 16 this is 92 / 16 = 5. A 16-pixel bar leaves
    // 76 / 16 = 4, so showing it can in turn call for the vertical bar, which is why needVert is
    // taken from visible later.
    const int32_t fitting = (MaxHeight - 2 * margin - 2) / lineHeight;
    const bool needHorz = Width() - (fitting < lineCount ? barWidth : 0) - 2 < textWidth;
    const int32_t visible =
        std::max(0, (MaxHeight - 2 * margin - (needHorz ? barHeight : 0) - 2) / lineHeight);
    box.VisibleLines = visible;
    // The last page stays full: with 20 lines and 5 visible, the top line is at most 15.
    if (TopLineVar) {
        *TopLineVar = std::clamp(*TopLineVar, 0, std::max(0, lineCount - visible));
        box.SetTopLine(*TopLineVar);
    }

    const bool needVert = visible < lineCount;
    box.SetBounds(1, 1, Width() - (needVert ? barWidth : 0) - 2, lineHeight * visible + margin);

    // Needs the box's final width, so it follows SetBounds. Text 300 wide in a box of 200 allows
    // offsets from -100 to 0.
    if (LeftOffsetVar) {
        const int32_t limit = std::max(0, textWidth - box.Width());
        box.XOffset = std::clamp(*LeftOffsetVar, -limit, 0);
        *LeftOffsetVar = box.XOffset;
    }

    // The bars below are placed by the new Height, so it has to be set before them.
    SetHeight((needHorz ? barHeight : 0) + box.Height() + margin + 2);

    if (needHorz) {
        TScrollBarEx& bar = *m_horzBar;
        bar.SetBounds(1, Height() - barHeight - 1, Width() - (needVert ? barWidth : 0) - 2, barHeight);
        bar.Max = textWidth;
        bar.PageSize = box.Width();
        bar.LargeChange = host::MulDiv(box.Width(), 90, 100);
        bar.Position = -box.XOffset;
        bar.CalcLayout(0);
        bar.SetVisible(true);
    } else {
        m_horzBar->SetVisible(false);
    }

    if (needVert) {
        TScrollBarEx& bar = *m_vertBar;
        bar.SetBounds(Width() - barWidth - 1, 1, barWidth, Height() - (needHorz ? barHeight : 0) - 2);
        bar.Max = lineCount;
        bar.PageSize = visible;
        // Paging keeps one line of the previous page in sight.
        bar.LargeChange = visible - 1;
        if (TopLineVar)
            bar.Position = *TopLineVar;
        bar.CalcLayout(0);
        bar.SetVisible(true);
    } else {
        m_vertBar->SetVisible(false);
    }
}

void TTreeViewEx::ScrollIntoView(int32_t id)
{
    if (!TopLineVar || m_textBox->VisibleLines < 1)
        return;
    const int32_t line = LineOfNode(id);
    if (line < 0)
        return;
    const int32_t visible = m_textBox->VisibleLines;
    if (line < *TopLineVar)
        *TopLineVar = line;
    else if (line >= *TopLineVar + visible)
        *TopLineVar = line - visible + 1;
    RefreshContent();
}

void TTreeViewEx::HorzBarChanged()
{
    m_textBox->XOffset = -m_horzBar->Position;
    // Must be stored before RefreshContent, which reloads the box's offset from this variable and
    // would undo the move.
    if (LeftOffsetVar)
        *LeftOffsetVar = m_textBox->XOffset;
    RefreshContent();
    Invalidate();
    m_textBox->Invalidate();
}

void TTreeViewEx::VertBarChanged()
{
    if (TopLineVar)
        *TopLineVar = m_vertBar->Position;
    RefreshContent();
    Invalidate();
}

void TTreeViewEx::LinkClicked(const THyperBoxHLink* link, host::TPoint point, bool doubleClick)
{
    if (!link)
        return;
    // The sign tells the two kinds of link apart: negative is an expander, 0 or more is a node's
    // id.
    const int32_t number = link->Number1;
    TControlWatch watch(this);
    if (number < 0) {
        if (ToggleTreeExpander(*m_root, number, SelectedId) && OnExpand)
            OnExpand(this);
    } else {
        if (number != SelectedId) {
            // Stored before OnChange runs, so the handler already reads the new selection.
            SelectedId = number;
            if (OnChange)
                OnChange(this, point);
        }
        // OnChange may have freed the view, so Alive is tested before any member is read.
        if (watch.Alive() && doubleClick && OnDblClick)
            OnDblClick(this);
    }
    // The owner may have freed the view from its handler (a double click often closes a dialog).
    if (!watch.Alive())
        return;
    RefreshContent();
    Invalidate();
}

void TTreeViewEx::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const graphics::TColor frame(InterfaceColors().FrameBrush);
    const int32_t width = Width(), height = Height();
    canvas.FillRectColor(frame, {0, 0, width, 1});
    canvas.FillRectColor(frame, {0, height - 1, width, height});
    canvas.FillRectColor(frame, {0, 1, 1, height - 1});
    canvas.FillRectColor(frame, {width - 1, 1, width, height - 1});
    canvas.FillRectColor(Color(), {1, 1, width - 1, height - 1});
}

} // namespace platform
