// Repainting after an edit laid pages out again, keeping the pixels of the lines that came back
// unchanged: a line that wraps pushes the lines below it down by one line, and those are moved
// in the window rather than painted again.

#include "layout/KeptLines.h"

#include "host/base/Digest.h"
#include "host/base/Numeric.h"
#include "host/gdi/TRegion.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Painting.h"
#include "layout/PaintOverlays.h"
#include "layout/Services.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace layout {

using namespace model;

namespace {

/// Rows kept at a run's ends are painted again: the painters draw a line up to 5 pixels past its
/// band, so a neighbour's pixels may lie there.
constexpr int32_t EdgeRows = 6;

/// A box of a page and where it shows in the window.
struct TPlacedBox {
    const TBox* Box;
    host::TRect Rect;
};

void PlaceBoxes(const TBox& box, int32_t x, int32_t y, std::vector<TPlacedBox>& out)
{
    if (box.HasFlag(BoxFlag::HiddenCell))
        return;
    out.push_back({&box,
                   {x, y, x + box.PixelBounds.Right - box.PixelBounds.Left,
                    y + box.PixelBounds.Bottom - box.PixelBounds.Top}});
    for (const TBox* child : box.Children())
        PlaceBoxes(*child, x + child->PixelBounds.Left, y + child->PixelBounds.Top, out);
}

bool IsAncestor(const TBox* candidate, const TBox* box)
{
    for (const TBox* up = box ? box->Parent : nullptr; up; up = up->Parent)
        if (up == candidate)
            return true;
    return false;
}

/// The digest of a line's content and widths; 0 when its pixels depend on what its content only
/// refers to (fields, notes, shapes).
uint64_t ContentDigest(const TLine& line)
{
    const host::TMemory& content = line.Paragraph->Content();
    const size_t start = size_t(std::max(0, line.StreamOffset));
    const size_t end = std::min(content.Size(), start + size_t(std::max(0, line.StreamBytes)));
    if (start > end)
        return 0;
    const uint8_t* bytes = content.Data();
    for (size_t at = start; at + 1 < end;) {
        if (!IsCodeAt(bytes + at)) {
            at += CharBytes;
            continue;
        }
        if (at + CodeBytes > end)
            return 0;
        const uint8_t type = CodeTypeAt(bytes + at);
        if (!IsAttributeCode(type) &&
            !(type == CodeType::Special && CodeValueAt(bytes + at) != SpecialChar::AutoNoteNumber))
            return 0;
        at += CodeBytes;
    }
    host::TDigest digest;
    digest.Add(bytes + start, end - start);
    digest.Add(line.XPositions.data(), line.XPositions.size() * sizeof(int32_t));
    for (const TLineTab& tab : line.Tabs)
        digest.Add(uint64_t(uint32_t(tab.Position - line.First)) | uint64_t(tab.Kind) << 32 |
                   uint64_t(tab.Leader) << 40);
    return digest.Word();
}

/// What a line's pixels depend on apart from its place, from its content's digest; 0 when they
/// depend on more (see `ContentDigest`) or on its paragraph's place (a list label).
uint64_t LineLook(const TLine& line, uint64_t content)
{
    const TPar& par = *line.Paragraph;
    if (content == 0 || (line.Flags & LineFlag::DropCap) || (line.First == 0 && par.HasListNumber()))
        return 0;
    // A wave is checked again when its line is painted, and an edit nearby may take it away (a
    // repeated word): a line that shows one is painted again.
    if (PaintSettings().SpellingWaves)
        for (const TSpellMark& mark : par.SpellMarks())
            if (mark.Kind != 0x800000 && mark.Start < line.First + line.Count && line.First < mark.End)
                return 0;
    host::TDigest digest;
    digest.Add(content);
    for (const int32_t value :
         {line.Count, int32_t(line.Flags), line.FormatIndex, line.Width, line.Height, int32_t(line.Ascent),
          int32_t(line.TextAscent), int32_t(line.Descent), line.LineNumber, line.ZoomedStartX})
        digest.Add(uint64_t(uint32_t(value)));
    return digest.Word();
}

bool RowsMeet(int32_t top, int32_t bottom, const host::TRect& rect)
{
    return rect.Top < bottom && top < rect.Bottom && rect.Left < rect.Right;
}

/// The view shows only laid-out lines and what lies still around them.
bool ViewKeepsLines(TDoc& doc)
{
    const TViewPainter& painter = ProgramViewPainter();
    if (!doc.Window() || doc.View().GetViewMode() != TViewMode::PageLayout || doc.View().IsPrintPreview() ||
        doc.View().IsSpotlightActive() || painter.IsSplitViewOn(doc) || painter.DialogPreview ||
        doc.Select().HasSelection() || !doc.Select().SelectedShapes().empty() ||
        doc.GetStateFlag(TStateFlag::DirectPainting) ||
        doc.GetStateFlag(TStateFlag::TextHiddenForHeaderFooter) ||
        doc.GetStateFlag(TStateFlag::FirstVisiblePageOnly) || PaintSettings().ShowMarginLimits)
        return false;
    if (DocPaint(doc).RedrawPending || DocPaint(doc).EditedHeaderFooterPage >= 0)
        return false;
    TOverlaySource& overlays = Services().Overlays();
    return !overlays.OverlayRanges(doc, TOverlay::FindResults) &&
           !overlays.OverlayRanges(doc, TOverlay::WordOccurrences);
}

TShownLines CollectShownLines(TDoc& doc)
{
    TShownLines shown;
    const TDocLayout* layout = FindDocLayout(doc);
    if (!layout || !ViewKeepsLines(doc))
        return shown;
    shown.Area = doc.Window()->PageArea();
    shown.PageCount = std::max(layout->PageCount(), layout->KnownPageCount);
    shown.Scroll = doc.View().ScrollOrigin();
    const int32_t first = std::max(0, FirstVisiblePage(doc));
    const int32_t last = std::min(LastVisiblePage(doc), layout->PageCount() - 1);
    std::vector<host::TRect> pages;
    for (int32_t i = first; i <= last; ++i) {
        const host::TRect b = layout->Page(i)->PixelBounds;
        pages.push_back({b.Left + shown.Area.Left - shown.Scroll.X, b.Top + shown.Area.Top - shown.Scroll.Y,
                         b.Right + shown.Area.Left - shown.Scroll.X,
                         b.Bottom + shown.Area.Top - shown.Scroll.Y});
    }
    std::unordered_map<const TLine*, const TShownLine*> previous;
    if (const TShownLines* remembered = DocPaint(doc).Shown.get())
        for (const TShownLine& line : remembered->Lines)
            previous.emplace(line.Line, &line);
    std::vector<TPlacedBox> boxes;
    for (int32_t i = first; i <= last; ++i) {
        const TPage& page = *layout->Page(i);
        const host::TRect& rect = pages[size_t(i - first)];
        boxes.clear();
        PlaceBoxes(page, rect.Left, rect.Top, boxes);
        // Shapes and tables paint around and over lines: a page with any keeps nothing.
        const bool pageKeeps =
            page.Shapes.empty() && std::none_of(boxes.begin(), boxes.end(), [](const TPlacedBox& placed) {
                return placed.Box->Kind == TBoxKind::Cell || placed.Box->Kind == TBoxKind::Table ||
                       placed.Box->HasFlag(BoxFlag::Table | BoxFlag::Cell);
            });
        if (!pageKeeps)
            shown.BusyPages.push_back(i);
        // A story's area and its flow paint nothing of their own (their lines are compared one
        // by one) and grow with their lines: they are left out.
        for (const TPlacedBox& placed : boxes)
            if (!(placed.Box->Kind == TBoxKind::Plain && placed.Box->Role == BoxRole::Main &&
                  placed.Box->HasFlag(BoxFlag::Flow | BoxFlag::StoryArea) &&
                  placed.Box->SeparatorHeight == 0))
                shown.Boxes.push_back({i, uint8_t(placed.Box->Kind), uint8_t(placed.Box->Role),
                                       placed.Box->Flags, placed.Rect});
        for (const TPlacedBox& placed : boxes) {
            const TBox& box = *placed.Box;
            if (!box.HasFlag(BoxFlag::Flow) || box.Role == BoxRole::HeaderFooter)
                continue;
            std::vector<const TLine*> lines;
            for (const TLine* line : box.Lines)
                if (line)
                    lines.push_back(line);
            const int32_t y0 = placed.Rect.Top + box.PixelPadding.Top;
            for (size_t k = 0; k < lines.size(); ++k) {
                const TLine& line = *lines[k];
                TShownLine one;
                one.Line = &line;
                one.Serial = line.Serial;
                one.Paragraph = line.Paragraph;
                one.First = line.First;
                one.Count = line.Count;
                one.Page = i;
                one.Box = &box;
                one.Slot = int32_t(k);
                one.Left = placed.Rect.Left + box.PixelPadding.Left;
                one.Width = placed.Rect.Right - placed.Rect.Left;
                one.Top = y0 + doc.View().TwipsToPixelsY(line.Top);
                one.Bottom = one.Top + line.PixelHeight();
                const TParFormat& format = line.Paragraph->Format();
                // A line found in the view as last remembered keeps its content's digest.
                const auto known = previous.find(&line);
                one.Content = known != previous.end() && known->second->Serial == line.Serial &&
                                      known->second->Count == line.Count
                                  ? known->second->Content
                                  : ContentDigest(line);
                one.Look = LineLook(line, one.Content);
                one.Plain = format.BorderSet == 0 && format.Background == AutoColor &&
                            !(line.Flags & LineFlag::DropCap);
                bool keepable = pageKeeps && k > 0 && k + 1 < lines.size();
                const int32_t top = one.Top - EdgeRows, bottom = one.Bottom + EdgeRows;
                for (size_t j = 0; keepable && j < pages.size(); ++j)
                    keepable = int32_t(j) == i - first || !RowsMeet(top, bottom, pages[j]);
                for (const TPlacedBox& other : boxes) {
                    if (!keepable)
                        break;
                    if (other.Box != &box && !IsAncestor(other.Box, &box) &&
                        RowsMeet(top, bottom, other.Rect))
                        keepable = false;
                }
                one.Keepable = keepable;
                shown.Lines.push_back(one);
            }
        }
    }
    shown.Usable = true;
    return shown;
}

/// Who a line is: itself, or, for a line of the edited paragraph outside the edit, its look and
/// its first position before the edit.
struct TLineId {
    const void* Object = nullptr;
    uint64_t Value = 0;
    int32_t First = -1;
    bool operator==(const TLineId&) const = default;
};

/// The digest of a line's identity and, with `place`, of where it shows.
size_t HashLine(const TLineId& id, std::initializer_list<int32_t> place = {})
{
    host::TDigest digest;
    digest.Add(uint64_t(reinterpret_cast<uintptr_t>(id.Object)));
    digest.Add(id.Value);
    digest.Add(uint64_t(uint32_t(id.First)));
    for (const int32_t value : place)
        digest.Add(uint64_t(uint32_t(value)));
    return size_t(digest.Word());
}

struct TLineIdHash {
    size_t operator()(const TLineId& id) const { return HashLine(id); }
};

TLineId Identity(const TShownLine& line, const TEditedLines& edited, bool after)
{
    if (edited.Paragraph && line.Paragraph == edited.Paragraph && line.Look != 0) {
        const int64_t end = int64_t(line.First) + line.Count;
        if (end <= edited.From)
            return {line.Paragraph, line.Look, line.First};
        if (line.First >= (after ? edited.NewEnd : edited.OldEnd))
            return {line.Paragraph, line.Look,
                    host::Saturate(after ? int64_t(line.First) - edited.NewEnd + edited.OldEnd : line.First)};
    }
    return {line.Line, line.Serial, -1};
}

bool SameLine(const TShownLine& a, const TShownLine& b)
{
    return a.Paragraph == b.Paragraph && a.Count == b.Count && a.Left == b.Left && a.Width == b.Width &&
           (a.Bottom - a.Top == b.Bottom - b.Top || a.Plain);
}

bool Comparable(const TShownLines& before, const TShownLines& after)
{
    return before.Usable && after.Usable && before.Scroll == after.Scroll && before.Area == after.Area;
}

auto BoxKey(const TShownBox& box)
{
    return std::make_tuple(box.Page, box.Kind, box.Role, box.Flags, box.Rect.Left, box.Rect.Top,
                           box.Rect.Right, box.Rect.Bottom);
}

/// A line and where it shows.
struct TPlacedLine {
    TLineId Id;
    const TShownLine* Line;
};

std::vector<TPlacedLine> PlacedLines(const TShownLines& shown, const TEditedLines& edited, bool after)
{
    std::vector<TPlacedLine> out;
    out.reserve(shown.Lines.size());
    for (const TShownLine& line : shown.Lines)
        out.push_back({Identity(line, edited, after), &line});
    return out;
}

auto LineKey(const TPlacedLine& placed)
{
    const TShownLine& line = *placed.Line;
    return std::make_tuple(placed.Id, line.Page, line.Left, line.Width, line.Top, line.Bottom);
}

struct TLineKeyHash {
    size_t operator()(const decltype(LineKey(std::declval<TPlacedLine>()))& key) const
    {
        return HashLine(std::get<0>(key), {std::get<1>(key), std::get<2>(key), std::get<3>(key),
                                           std::get<4>(key), std::get<5>(key)});
    }
};

/// The lines of one list missing from the other, the same line in the same place.
std::vector<const TPlacedLine*> UnmatchedLines(const std::vector<TPlacedLine>& a,
                                               const std::vector<TPlacedLine>& b)
{
    std::unordered_set<decltype(LineKey(std::declval<TPlacedLine>())), TLineKeyHash> keys;
    keys.reserve(b.size());
    for (const TPlacedLine& line : b)
        keys.insert(LineKey(line));
    std::vector<const TPlacedLine*> out;
    for (const TPlacedLine& line : a)
        if (!keys.count(LineKey(line)))
            out.push_back(&line);
    return out;
}

/// The items of one list missing from the other, both sorted by `key`.
template <typename TItem, typename TKey>
std::vector<const TItem*> Unmatched(const std::vector<TItem>& a, const std::vector<TItem>& b, TKey key)
{
    std::vector<const TItem*> sortedA, sortedB, out;
    for (const TItem& item : a)
        sortedA.push_back(&item);
    for (const TItem& item : b)
        sortedB.push_back(&item);
    auto less = [key](const TItem* x, const TItem* y) {
        return key(*x) < key(*y);
    };
    std::sort(sortedA.begin(), sortedA.end(), less);
    std::sort(sortedB.begin(), sortedB.end(), less);
    std::set_difference(sortedA.begin(), sortedA.end(), sortedB.begin(), sortedB.end(),
                        std::back_inserter(out), less);
    return out;
}

} // namespace

host::TRegion ChangedRows(const TShownLines& before, const TShownLines& after, const TEditedLines& edited)
{
    const host::TRect& area = after.Area;
    host::TRegion changed;
    if (!Comparable(before, after))
        return host::TRegion(area);
    // What a page shows is painted inside its rectangle: a change on it repaints those rows of the
    // page only, not the gap beside it. A page that came or went repaints whole rows.
    std::unordered_map<int32_t, host::TRect> pageRects;
    for (const auto* shown : {&before, &after})
        for (const TShownBox& box : shown->Boxes)
            if (box.Kind == uint8_t(TBoxKind::Page))
                pageRects.emplace(box.Page, box.Rect);
    // The rows marked are joined before they make the region: it grows slowly a rectangle at a time.
    std::vector<host::TRect> marks;
    auto mark = [&](int32_t top, int32_t bottom, int32_t page = -1) {
        int32_t left = area.Left, right = area.Right;
        if (const auto known = pageRects.find(page); known != pageRects.end()) {
            left = std::max(left, known->second.Left - EdgeRows);
            right = std::min(right, known->second.Right + EdgeRows);
        }
        marks.push_back({left, top - EdgeRows, right, bottom + EdgeRows});
    };
    std::vector<int32_t> busyPages = before.BusyPages;
    busyPages.insert(busyPages.end(), after.BusyPages.begin(), after.BusyPages.end());
    std::vector<int32_t> pages;
    const std::vector<TPlacedLine> linesBefore = PlacedLines(before, edited, false);
    const std::vector<TPlacedLine> linesAfter = PlacedLines(after, edited, true);
    for (const auto* shown : {&before, &after}) {
        const TShownLines& other = shown == &before ? after : before;
        for (const TShownBox* box : Unmatched(shown->Boxes, other.Boxes, BoxKey)) {
            mark(box->Rect.Top, box->Rect.Bottom, box->Kind == uint8_t(TBoxKind::Page) ? -1 : box->Page);
            pages.push_back(box->Page);
        }
        const bool first = shown == &before;
        for (const TPlacedLine* placed :
             UnmatchedLines(first ? linesBefore : linesAfter, first ? linesAfter : linesBefore)) {
            mark(placed->Line->Top, placed->Line->Bottom, placed->Line->Page);
            pages.push_back(placed->Line->Page);
        }
    }
    // The count of pages may show in every header and footer.
    if (before.PageCount != after.PageCount)
        for (const TShownBox& box : after.Boxes)
            pages.push_back(box.Page);
    // Shapes and tables paint around their lines: their pages are painted whole. A header or
    // footer is laid out as it is painted, from fields that may read the page's text: it is
    // painted again wherever anything of its page changed.
    for (std::vector<int32_t>* list : {&busyPages, &pages}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    for (const auto* shown : {&before, &after})
        for (const TShownBox& box : shown->Boxes) {
            if (box.Kind == uint8_t(TBoxKind::Page) &&
                std::binary_search(busyPages.begin(), busyPages.end(), box.Page))
                mark(box.Rect.Top, box.Rect.Bottom);
            if (box.Role == uint8_t(BoxRole::HeaderFooter) &&
                std::binary_search(pages.begin(), pages.end(), box.Page))
                mark(box.Rect.Top, box.Rect.Bottom, box.Page);
        }
    // Marks of the same columns that meet or overlap make one rectangle.
    std::sort(marks.begin(), marks.end(), [](const host::TRect& a, const host::TRect& b) {
        return std::tie(a.Left, a.Right, a.Top) < std::tie(b.Left, b.Right, b.Top);
    });
    for (size_t i = 0; i < marks.size();) {
        host::TRect joined = marks[i];
        for (++i; i < marks.size() && marks[i].Left == joined.Left && marks[i].Right == joined.Right &&
                  marks[i].Top <= joined.Bottom;
             ++i)
            joined.Bottom = std::max(joined.Bottom, marks[i].Bottom);
        changed.CombineRect(joined, host::TCombineMode::Or);
    }
    changed.CombineRect(area, host::TCombineMode::And);
    return changed;
}

bool ShowsViewAsLaidOut(TDoc& doc)
{
    const TDocPaint& paint = DocPaint(doc);
    return paint.Shown && paint.Shown->Usable && paint.VisibleLayoutChanges == paint.ShownLayoutChanges &&
           ViewKeepsLines(doc);
}

TShownLines ShownLines(TDoc& doc)
{
    const TDocPaint& paint = DocPaint(doc);
    // What was remembered when the window last showed the view as laid out; nothing when the
    // layout of what it shows changed since, or when the view now shows more than lines.
    if (!paint.Shown || paint.VisibleLayoutChanges != paint.ShownLayoutChanges || !ViewKeepsLines(doc))
        return {};
    return *paint.Shown;
}

void RememberShownLines(TDoc& doc)
{
    TDocPaint& paint = DocPaint(doc);
    paint.ShownLayoutChanges = paint.VisibleLayoutChanges;
    paint.Shown = std::make_shared<TShownLines>(CollectShownLines(doc));
}

std::vector<TKeptRows> RowsToMove(const TShownLines& before, const TShownLines& after,
                                  const TEditedLines& edited)
{
    std::vector<TKeptRows> runs;
    if (!Comparable(before, after))
        return runs;
    std::unordered_map<TLineId, size_t, TLineIdHash> old;
    for (size_t i = 0; i < before.Lines.size(); ++i)
        old.emplace(Identity(before.Lines[i], edited, false), i);
    // Runs of lines found again, consecutive in their box before and after, moved alike.
    const TShownLine* previous = nullptr;
    const TShownLine* previousOld = nullptr;
    for (const TShownLine& line : after.Lines) {
        const auto found = old.find(Identity(line, edited, true));
        const TShownLine* was = found == old.end() ? nullptr : &before.Lines[found->second];
        if (!was || !line.Keepable || !was->Keepable || !SameLine(*was, line)) {
            previous = previousOld = nullptr;
            continue;
        }
        const int32_t shift = line.Top - was->Top;
        if (previous && previous->Box == line.Box && previous->Slot + 1 == line.Slot &&
            previousOld->Box == was->Box && previousOld->Slot + 1 == was->Slot && runs.back().Shift == shift)
            runs.back().Bottom = was->Bottom;
        else
            runs.push_back({was->Top, was->Bottom, shift});
        previous = &line;
        previousOld = was;
    }
    // Moved rows keep their pixels when they moved the way most of them did (down or up): those
    // moves can be made one after another, from the far end, without one covering rows another
    // has still to move.
    int64_t down = 0, up = 0;
    for (const TKeptRows& run : runs) {
        if (run.Shift > 0)
            down += run.Bottom - run.Top;
        else if (run.Shift < 0)
            up += run.Bottom - run.Top;
    }
    const int32_t direction = down >= up ? 1 : -1;
    std::vector<TKeptRows> kept;
    const host::TRect& area = after.Area;
    for (const TKeptRows& run : runs) {
        if (run.Shift == 0 || run.Shift * direction < 0)
            continue;
        // Only rows the window shows before and after the move, less the ends.
        const int32_t top = std::max({run.Top + EdgeRows, area.Top, area.Top - run.Shift});
        const int32_t bottom = std::min({run.Bottom - EdgeRows, area.Bottom, area.Bottom - run.Shift});
        if (top < bottom)
            kept.push_back({top, bottom, run.Shift});
    }
    std::sort(kept.begin(), kept.end(), [direction](const TKeptRows& a, const TKeptRows& b) {
        return direction > 0 ? a.Top > b.Top : a.Top < b.Top;
    });
    return kept;
}

bool RepaintAroundKeptLines(TDoc& doc, const TShownLines& before, const TEditedLines& edited)
{
    TDocWindow* window = doc.Window();
    if (!window || !before.Usable)
        return false;
    const TShownLines after = CollectShownLines(doc);
    if (!Comparable(before, after))
        return false;
    host::TRegion repaint = ChangedRows(before, after, edited);
    const host::TRect& area = after.Area;
    for (const TKeptRows& rows : RowsToMove(before, after, edited)) {
        // A move that fails leaves pixels out of place: the view is painted whole.
        if (!window->MoveRows({area.Left, rows.Top, area.Right, rows.Bottom}, rows.Shift)) {
            window->Repaint();
            return true;
        }
        repaint.CombineRect({area.Left, rows.Top + rows.Shift, area.Right, rows.Bottom + rows.Shift},
                            host::TCombineMode::Diff);
    }
    if (!repaint.IsEmpty())
        window->RepaintRegion(repaint);
    TDocPaint& paint = DocPaint(doc);
    paint.ShownLayoutChanges = paint.VisibleLayoutChanges;
    paint.Shown = std::make_shared<TShownLines>(after);
    return true;
}

void NoteVisibleLayoutChange(TDoc& doc, int32_t fromPage)
{
    TDocPaint& paint = DocPaint(doc);
    if (!doc.Window() || fromPage <= LastVisiblePage(doc))
        ++paint.VisibleLayoutChanges;
}

} // namespace layout
