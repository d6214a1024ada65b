// Scrolling the view: the two bars with lazy pagination ahead of the reader, the thumb hint with
// the page and its heading path, the browse buttons and the mouse wheel.

#include "docwindow/view/TDocFormScrolling.h"

#include "docwindow/TDocForm.h"
#include "docwindow/Services.h"
#include "docwindow/SplitView.h"
#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "layout/SplitView.h"
#include "layout/ViewPainter.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>
#include <array>
#include <utility>

namespace docwindow {

using model::TDoc;

/// The browse commands of the vertical bar's extra buttons 4, 5 and 6.
static TCommandId BrowseCommand(uint8_t button)
{
    return button == 4   ? TCommandId::BrowsePrevious
           : button == 5 ? TCommandId::BrowseObject
                         : TCommandId::BrowseNext;
}

/// The pages a scroll step past nine tenths lays out at most.
static constexpr int32_t MaxPagesAheadPerStep = 4;

TDocFormScrolling::TDocFormScrolling(TDocForm& form) : m_form(form) {}

TDocFormScrolling::~TDocFormScrolling() = default;

void TDocFormScrolling::CloseThumbHint()
{
    m_thumbHint.reset();
}

void TDocFormScrolling::UpdateScrollPageSizes()
{
    platform::TScrollBarEx& vertical = *m_form.VerticalBar;
    platform::TScrollBarEx& horizontal = *m_form.HorizontalBar;
    if (vertical.PageSize != m_form.ViewHeight) {
        vertical.PageSize = m_form.ViewHeight;
        vertical.CalcLayout();
    }
    if (horizontal.PageSize != m_form.ViewWidth) {
        horizontal.PageSize = m_form.ViewWidth;
        horizontal.CalcLayout();
    }
}

void TDocFormScrolling::UpdateScrollRanges()
{
    if (!m_form.Doc())
        return;
    const model::TDocViewState& view = m_form.Doc()->View();
    platform::TScrollBarEx& vertical = *m_form.VerticalBar;
    platform::TScrollBarEx& horizontal = *m_form.HorizontalBar;
    const host::TSize extent = view.DocumentExtent();
    const host::TPoint origin = view.ScrollOrigin();
    m_form.ModeWord |= mm::ScrollCallbacksOff;
    const bool hadVertical = vertical.Min < vertical.Max;
    vertical.SaveRange();
    vertical.Min = 0;
    vertical.Max = std::max(extent.Cy - 1, 0);
    vertical.PageSize = m_form.ViewHeight;
    vertical.UpdateIfRangeChanged();
    vertical.SetPosition(origin.Y);
    horizontal.SaveRange();
    horizontal.Min = 0;
    horizontal.Max = std::max(extent.Cx - 1, 0);
    horizontal.PageSize = m_form.ViewWidth;
    horizontal.UpdateIfRangeChanged();
    horizontal.SetPosition(origin.X);
    m_form.ModeWord &= ~mm::ScrollCallbacksOff;
    const bool hasVertical = vertical.Min < vertical.Max;
    const bool horizontalWanted = extent.Cx > m_form.ViewWidth;
    if (hadVertical != hasVertical || horizontalWanted != horizontal.Visible())
        m_form.LayoutControls();
}

void TDocFormScrolling::OnScrollBarScroll(platform::TComponent* bar)
{
    if ((m_form.ModeWord & mm::ScrollCallbacksOff) || !m_form.IsReady())
        return;
    TDoc& doc = *m_form.Doc();
    ScrolledByWheel = false;
    if (bar == m_form.VerticalBar) {
        const int32_t position = m_form.VerticalBar->Position;
        // The view's bottom past 9/10 of what is laid out: a thumb that can go no lower than one
        // view above the end still lays out the pages ahead.
        if (host::MulDiv(m_form.VerticalBar->Max, 9, 10) < int64_t(position) + m_form.VerticalBar->PageSize &&
            !doc.GetStateFlag(model::TStateFlag::FullyPaginated)) {
            // A quarter more, at least one page (also for a document of fewer than four) and at most
            // four a step, as PgDn lays them out: the bar's range then grows ahead of the reader a
            // few pages a step instead of keeping one step waiting for a quarter of a long document.
            const int32_t pages = layout::DocLayout(doc).PageCount();
            layout::Paginate(doc, pages, pages + std::clamp(pages / 4, 1, MaxPagesAheadPerStep));
        }
        doc.View().ScrollToY(position);
        ScheduleLayOutAhead();
    } else {
        doc.View().ScrollTo({m_form.HorizontalBar->Position, doc.View().ScrollOrigin().Y});
    }
    TDocWindowShell& shell = Services().Shell();
    if (shell.IsPopupShown(TTypingPopup::WordCompletion))
        shell.HidePopup(TTypingPopup::WordCompletion);
    shell.StampActivityTime();
}

// ---------------------------------------------------------------------------------------------
// Pages laid out ahead of the reader in idle time, so that a scroll step finds them built

bool TDocFormScrolling::NeedsPagesAhead() const
{
    if (!m_form.IsReady() || !m_form.HasWindow())
        return false;
    const TDoc& doc = *m_form.Doc();
    if (doc.GetStateFlag(model::TStateFlag::FullyPaginated) ||
        doc.GetStateFlag(model::TStateFlag::BeingPrinted) || layout::ProgramViewPainter().IsPainting())
        return false;
    const int64_t height = std::max(m_form.ViewHeight, 1);
    if (int64_t(doc.View().DocumentExtent().Cy) < int64_t(doc.View().ScrollOrigin().Y) + 3 * height)
        return true;
    if (!m_form.VerticalBar)
        return false;
    const int64_t nextBottom = int64_t(m_form.VerticalBar->Position) + m_form.VerticalBar->LargeChange +
                               m_form.VerticalBar->PageSize;
    return host::MulDiv(m_form.VerticalBar->Max, 9, 10) < nextBottom;
}

bool TDocFormScrolling::LayOutPageAhead()
{
    if (!NeedsPagesAhead())
        return false;
    TDoc& doc = *m_form.Doc();
    const int32_t pages = layout::DocLayout(doc).PageCount();
    layout::Paginate(doc, pages, pages);
    return layout::DocLayout(doc).PageCount() > pages || doc.GetStateFlag(model::TStateFlag::FullyPaginated);
}

void TDocFormScrolling::ScheduleLayOutAhead()
{
    m_viewBusySinceTick = true;
    if (m_layOutAheadTimer || !NeedsPagesAhead())
        return;
    m_layOutAheadTimer = host::SetTimer(m_form.Handle(), LayOutAheadTimer, LayOutAheadInterval) != 0;
}

void TDocFormScrolling::LayOutAheadTick()
{
    // Input waiting goes first, and a view that scrolled or painted since the last tick is left
    // alone for one more: the next tick comes back.
    if (host::QueuedMessageCount() > 0 || std::exchange(m_viewBusySinceTick, false))
        return;
    if (!LayOutPageAhead()) {
        host::KillTimer(m_form.Handle(), LayOutAheadTimer);
        m_layOutAheadTimer = false;
    }
}

// The heading of a paragraph: its outline level 0..8, or -1 for body text.
static int32_t HeadingLevel(TDoc& doc, int32_t paragraph)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount() ||
        doc.StoryOfParagraph(paragraph) != model::TStory::Main)
        return -1;
    const model::TStyle* style = doc.Styles().Find(doc.Paragraph(paragraph)->Format().Style);
    return style && style->IsHeading() ? style->BuiltInId - 1 : -1;
}

// The page whose vertical centre is nearest the middle of the view at the thumb's position.
static int32_t PageAtThumb(TDoc& doc, int32_t middle)
{
    layout::TDocLayout& layout = layout::DocLayout(doc);
    const int32_t count = layout.PageCount();
    const int32_t step = std::max(layout.PagesPerRow, 1);
    int32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int32_t i = 0; i < count; i += step) {
        host::TRect r;
        doc.View().GetPageViewRect(i, r);
        const int64_t distance = std::abs(int64_t(r.Top + r.Bottom) / 2 - middle);
        if (distance > bestDistance)
            break;
        bestDistance = distance;
        best = i;
    }
    // Pages that hold no text lines (a picture alone) give way to the one before.
    while (best > 0 && layout.Page(best)->CollectLines(layout::RoleBit(layout::BoxRole::Main)).empty())
        --best;
    return best;
}

/// The hint of the thumb at a page: "Page %d" and the path of headings that lead to it.
static std::u16string BuildThumbHint(TDoc& doc, int32_t pageIndex, bool pageLayout)
{
    layout::TDocLayout& layout = layout::DocLayout(doc);
    std::array<int32_t, 9> slots;
    slots.fill(-1);
    std::vector<model::TLine*> lines;
    if (pageIndex >= 0 && pageIndex < layout.PageCount())
        lines = layout.Page(pageIndex)->CollectLines(layout::RoleBit(layout::BoxRole::Main));
    int32_t found = -1;
    size_t foundAt = lines.size();
    for (size_t i = 0; i < lines.size() && found < 0; ++i)
        if (HeadingLevel(doc, lines[i]->Paragraph->GetIndex()) >= 0) {
            found = lines[i]->Paragraph->GetIndex();
            foundAt = i;
        }
    if (found < 0 && !lines.empty())
        for (int32_t p = lines.front()->Paragraph->GetIndex() - 1; p >= 0 && found < 0; --p)
            if (HeadingLevel(doc, p) >= 0)
                found = p;
    if (found >= 0) {
        int32_t level = HeadingLevel(doc, found);
        slots[size_t(level)] = found;
        for (int32_t p = found - 1; p >= 0 && level > 0; --p) {
            const int32_t l = HeadingLevel(doc, p);
            if (l >= 0 && l < level) {
                slots[size_t(l)] = p;
                level = l;
            }
        }
        int32_t expected = HeadingLevel(doc, found) + 1;
        for (size_t i = foundAt + 1; i < lines.size() && expected < 9; ++i) {
            const int32_t p = lines[i]->Paragraph->GetIndex();
            const int32_t l = HeadingLevel(doc, p);
            if (l < 0 || p == found || (i > 0 && lines[i - 1]->Paragraph->GetIndex() == p))
                continue;
            if (l < expected - 1)
                break;
            slots[size_t(l)] = p;
            expected = l + 1;
        }
    }
    std::u16string text;
    if (pageLayout)
        text = host::Utf8ToUtf16("Page " + std::to_string(pageIndex + 1));
    int32_t shown = 0;
    for (int32_t level = 0; level < 9; ++level) {
        if (slots[size_t(level)] < 0)
            continue;
        if (shown == 0 && pageLayout)
            text += u"\r";
        model::TDocRange range;
        doc.ParagraphRange(slots[size_t(level)], range);
        std::u16string heading = doc.GetRangeText(range, 1);
        while (!heading.empty() && (heading.back() == u'\r' || heading.back() < 32))
            heading.pop_back();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overread"
        // GCC 12 at -O3 takes these joins of a short heading for copies of 2^63 bytes or more
        // (-Warray-bounds, -Wstringop-overflow, -Wstringop-overread, -Wrestrict, inside libstdc++); a
        // heading keeps 60 characters at most.
        if (heading.size() > 60)
            heading = heading.substr(0, 57) + u"...";
        text += u"\r" + std::u16string(size_t(7 * shown), u' ') + heading;
#pragma GCC diagnostic pop
        ++shown;
    }
    if (!text.empty() && text.front() == u'\r')
        text.erase(0, 1);
    return text;
}

void TDocFormScrolling::OnThumbTrack()
{
    if (!m_form.IsReady())
        return;
    TDoc& doc = *m_form.Doc();
    layout::TDocLayout& layout = layout::DocLayout(doc);
    if (layout.PageCount() <= 1 && doc.GetStateFlag(model::TStateFlag::FullyPaginated))
        return;
    if (layout.PageCount() <= 1)
        return;
    if (!(m_form.ModeWord & mm::ThumbHint)) {
        m_form.ModeWord |= mm::ThumbHint;
        m_thumbHint = platform::THintWindow::Make(&m_form);
        ThumbHintPage = int32_t(0x80000000);
        ThumbHintText.clear();
    }
    const bool pageLayout = doc.View().GetViewMode() == model::TViewMode::PageLayout;
    const int32_t page = PageAtThumb(doc, m_form.VerticalBar->Position + m_form.ViewHeight / 2);
    if (pageLayout && page == ThumbHintPage)
        return;
    ThumbHintPage = page;
    const std::string text = host::Utf16ToUtf8(BuildThumbHint(doc, page, pageLayout));
    if (text == ThumbHintText)
        return;
    ThumbHintText = text;
    if (text.empty()) {
        if (m_thumbHint)
            m_thumbHint->Hide();
        return;
    }
    std::string measured = text;
    host::TRect rect = m_thumbHint->CalcHintRect(host::GetScreenRect().Width() / 2, measured);
    const int32_t width = std::max(rect.Width() + 2, ThumbHintWidth);
    ThumbHintWidth = width;
    const host::TPoint topRight = m_form.ClientToScreen({m_form.ViewRect.Right, m_form.ViewRect.Top});
    const int32_t left = std::max(topRight.X - width, 0);
    m_thumbHint->ActivateHint({left, topRight.Y, left + width, topRight.Y + rect.Height()}, measured);
}

void TDocFormScrolling::OnThumbRelease()
{
    m_thumbHint.reset();
    m_form.ModeWord &= ~mm::ThumbHint;
    ThumbHintWidth = 0;
    ThumbHintPage = int32_t(0x80000000);
    ThumbHintText.clear();
}

void TDocFormScrolling::OnScrollBarButton(uint8_t button)
{
    Services().Shell().ExecuteCommand(BrowseCommand(button));
}

void TDocFormScrolling::OnScrollBarButtonHint(platform::TMessage& message)
{
    auto* info = reinterpret_cast<platform::THintInfo*>(message.LParam);
    if (!info)
        return;
    const uint8_t part = m_form.VerticalBar->HitTest(info->CursorInControl.X, info->CursorInControl.Y);
    if (part < 4 || part > 6) {
        message.Result = 1;
        return;
    }
    info->Text = host::Utf16ToUtf8(Services().Shell().CommandHint(BrowseCommand(part)));
    info->BesideControl = true;
    info->BesideAtCursor = true;
    info->ReshowAfter = 200;
}

void TDocFormScrolling::OnMouseWheelEvent(platform::TShiftState shift, int32_t delta, int32_t direction,
                                          int32_t lines)
{
    TDocWindowShell& shell = Services().Shell();
    if (shell.IsCustomizingToolbars() || !m_form.IsReady())
        return;
    TDoc& doc = *m_form.Doc();
    // The wheel comes to the focused window: over the other pane of a split view that pane becomes
    // the live one first, and scrolls.
    if (m_form.InactivePane && m_form.InactivePane->Visible() && layout::IsSplitOn(doc)) {
        host::TPoint cursor;
        host::GetCursorPos(cursor);
        const host::TPoint local = m_form.InactivePane->ScreenToClient(cursor);
        if (local.X >= 0 && local.Y >= 0 && local.X < m_form.InactivePane->Width() &&
            local.Y < m_form.InactivePane->Height())
            layout::ProgramViewPainter().SwitchSplitViewPane(doc, false);
    }
    const platform::TShiftState keys = shift & (platform::shift::Shift | platform::shift::Ctrl |
                                                platform::shift::Left | platform::shift::Right);
    if (keys == platform::shift::Ctrl) {
        shell.ExecuteCommand(direction == -1 ? TCommandId::ZoomIn : TCommandId::ZoomOut);
    } else if (keys == 0 || keys == platform::shift::Shift) {
        for (int32_t notch = 0; notch < delta / 120; ++notch) {
            ScrolledByWheel = true;
            const int32_t y = doc.View().ScrollOrigin().Y;
            if ((keys & platform::shift::Shift) || lines == -1 ||
                int64_t(lines) * m_form.VerticalBar->SmallChange >= m_form.VerticalBar->LargeChange)
                doc.View().ScrollToY(y + direction * m_form.VerticalBar->LargeChange);
            else
                doc.View().ScrollToY(y + direction * lines * m_form.VerticalBar->SmallChange);
        }
    }
    doc.SetStateFlag(model::TStateFlag::SpotlightRecentre, false);
    if (shell.IsPopupShown(TTypingPopup::WordCompletion))
        shell.HidePopup(TTypingPopup::WordCompletion);
    shell.StampActivityTime();
}

} // namespace docwindow
