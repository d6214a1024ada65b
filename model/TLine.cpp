/*
 * Holds what a laid-out line can tell about itself, and recycles line objects through a shared
 * pool. A line describes its content twice, as character positions (`First`, `Count`) and as bytes
 * of the paragraph's stream (`StreamOffset`, `StreamBytes`), and the queries read whichever suits
 * them. `AcquireLine` starts a line where the paragraph's last one ends, and `ReleaseLine`
 * detaches it from its box before pooling or deleting it. Placement can be saved in a
 * `TPaginatedLineInfo` and put back later.
 */
#include "model/TLine.h"

#include "host/base/MemoryStatus.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>
#include <vector>

namespace model {

constexpr size_t InitialLinePoolCapacity = 32768;

TLine::TLine() = default;

// Drops the box pointer without telling the view, so the line must have left its box already, as
// `ReleaseLine` sees to. `Serial` is left alone because `AcquireLine` assigns a new one. A field
// added to the line needs a reset here too, or a pooled line carries its old value into the next
// paragraph.
void TLine::Reset()
{
    Paragraph = nullptr;
    Width = 0;
    FormatIndex = 0;
    Ascent = TextAscent = Descent = 0;
    StreamOffset = StreamBytes = 0;
    Height = Top = 0;
    First = Count = 0;
    Box = nullptr;
    LineIndex = 0;
    IndexInBox = 0;
    Flags = 0;
    Row = 0;
    LineNumber = 0;
    LastFootnoteReference = nullptr;
    LastEndnoteReference = nullptr;
    XPositions.clear();
    ZoomedStartX = 0;
    Tabs.clear();
}

TLine::~TLine()
{
    if (Box)
        Services().View().LeaveBox(*this);
}

TDocRange TLine::GetRange() const
{
    TDocRange range;
    const int32_t index = Paragraph ? Paragraph->GetIndex() : 0;
    // The end is exclusive: `First` 10 and `Count` 5 give offsets 10 to 15. A line without a
    // paragraph reports paragraph 0.
    MakeRangeInParagraph(index, First, First + Count, range);
    return range;
}

static bool IsBreak(char16_t c)
{
    return c == SpecialChar::ColumnBreak || c == SpecialChar::LineBreak || c == SpecialChar::PageBreak;
}

bool TLine::EndsWithBreak() const
{
    return Paragraph && Count > 0 && IsBreak(Paragraph->GetCharAt(First + Count - 1));
}

bool TLine::EndsWithPageBreak() const
{
    if (!Paragraph || Count == 0)
        return false;
    const char16_t last = Paragraph->GetCharAt(First + Count - 1);
    if (last == SpecialChar::ColumnBreak || last == SpecialChar::PageBreak)
        return true;
    // A page break still counts when one more character, such as a paragraph's end, follows it on
    // the line.
    if (Count > 1 && Paragraph->GetCharAt(First + Count - 2) == SpecialChar::PageBreak)
        return true;
    // A section end breaks the page only for the kinds from `NewPage` to `OddPage`, so this test
    // depends on the order of `TBreakKind`.
    if (last == PlainChar::SectionEnd)
        if (const TSection* section = Paragraph->GetEndedSection())
            return section->Format.BreakKind >= TBreakKind::NewPage &&
                   section->Format.BreakKind <= TBreakKind::OddPage;
    return false;
}

bool TLine::IsPageBreakOnly() const
{
    // A lone section end that starts a new page passes as well, not just a break character.
    return Count == 1 && EndsWithPageBreak();
}

bool TLine::HoldsSelectedObject() const
{
    const TDoc* doc = Paragraph ? Paragraph->Owner() : nullptr;
    if (!doc || doc->Select().Ranges().GetCount() != 1)
        return false;
    // The selection must be one range over exactly one character of this line. With `First` 10 and
    // `Count` 5, a range from 12 to 13 qualifies if an inline shape stands at 12, while 15 to 16
    // belongs to a later line.
    const TDocRange& range = doc->Select().Ranges().GetRange(0);
    const int32_t index = Paragraph->GetIndex();
    return range.Start.Paragraph == index && range.End.Paragraph == index &&
           range.End.Offset == range.Start.Offset + 1 && range.Start.Offset >= First &&
           range.Start.Offset < First + Count &&
           Paragraph->GetCharAt(range.Start.Offset) == PlainChar::InlineShape;
}

bool TLine::StartsParagraphText() const
{
    if (!Paragraph)
        return false;
    // A later line can still be the one where the text starts, provided that only breaks come
    // before it. The line holding just a column or page break is itself ruled out below, so the
    // number or label moves on to the line after it.
    if (First != 0 && !Paragraph->OnlyBreaksBefore(First))
        return false;
    if (Count == 1) {
        const char16_t c = Paragraph->GetCharAt(First);
        if (c == SpecialChar::ColumnBreak || c == SpecialChar::PageBreak)
            return false;
    }
    return true;
}

bool TLine::ShowsListNumber() const
{
    if (!Paragraph || !Paragraph->HasListNumber() || Paragraph->ListLabel()->Length() == 0)
        return false;
    return StartsParagraphText() && !(Flags & LineFlag::DropCap);
}

// Lines that share a row stand next to each other in the paragraph's list, so a walk over
// neighbours is enough. With rows 0, 1, 1, 2, the line at index 2 leads back to index 1. A line
// whose index lies outside the list gets itself back.
TLine* TLine::FirstLineOfRow()
{
    if (!Paragraph)
        return this;
    const std::vector<TLinePtr>& lines = Paragraph->Lines();
    int32_t i = LineIndex;
    while (i > 0 && i - 1 < int32_t(lines.size()) && lines[size_t(i - 1)]->Row == Row)
        --i;
    return i < int32_t(lines.size()) ? lines[size_t(i)].get() : this;
}

TLine* TLine::LastLineOfRow()
{
    if (!Paragraph)
        return this;
    const std::vector<TLinePtr>& lines = Paragraph->Lines();
    int32_t i = LineIndex;
    while (i + 1 < int32_t(lines.size()) && lines[size_t(i + 1)]->Row == Row)
        ++i;
    return i >= 0 && i < int32_t(lines.size()) ? lines[size_t(i)].get() : this;
}

// Needs the selection's ranges in document order. A binary search finds some range that touches
// the line's paragraph, then the walks in both directions visit its neighbours there, since
// several ranges may share one paragraph. `first` and `last` stay untouched if no range reaches
// the paragraph, and are -1 if some do but none meets the line.
bool TLine::FindSelectionRanges(const TCompoundFragment& selection, int32_t& first, int32_t& last) const
{
    const TDocRange lineRange = GetRange();
    const int32_t paragraph = lineRange.Start.Paragraph;
    int32_t low = 0;
    int32_t high = selection.GetCount() - 1;
    int32_t found = -1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        const TDocRange& r = selection.GetRange(mid);
        if (r.End.Paragraph < paragraph)
            low = mid + 1;
        else if (r.Start.Paragraph > paragraph)
            high = mid - 1;
        else {
            found = mid;
            break;
        }
    }
    if (found < 0)
        return false;
    first = -1;
    last = -1;
    auto take = [&](int32_t i) {
        if (!IntersectRanges(nullptr, selection.GetRange(i), lineRange))
            return;
        if (first < 0 || i < first)
            first = i;
        if (last < 0 || i > last)
            last = i;
    };
    for (int32_t i = found; i >= 0 && selection.GetRange(i).End.Paragraph >= paragraph; --i)
        take(i);
    for (int32_t i = found + 1;
         i < selection.GetCount() && selection.GetRange(i).Start.Paragraph <= paragraph; ++i)
        take(i);
    return first >= 0;
}

void TLine::CollectNoteRanges(int noteKind, TCompoundFragment& ranges) const
{
    if (!Paragraph)
        return;
    const host::TMemory& content = Paragraph->Content();
    // The drop-cap line's notes are taken with line 1.
    const bool afterDropCap = LineIndex == 1 && Paragraph->HasFlag(ParFlag::DropCap);
    size_t p = afterDropCap ? 0 : size_t(StreamOffset);
    const size_t end = std::min(content.Size(), size_t(StreamOffset) + size_t(StreamBytes));
    const uint8_t* d = content.Data();
    // The stream mixes characters of `CharBytes` with codes of `CodeBytes`, so each step must
    // advance by the size of what it stands on, or later reads would fall in the middle of a code.
    while (p + CharBytes <= end) {
        if (!IsCodeAt(d + p)) {
            p += CharBytes;
            continue;
        }
        if (CodeTypeAt(d + p) == CodeType::ObjectClose) {
            TField* mark = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(d + p))));
            TField* note = mark && mark->Kind == ObjectKind::NoteReference ? mark->Partner : nullptr;
            // Two yes-or-no answers are compared, so any kind other than `Footnote` counts as an
            // endnote on both sides.
            if (note && ((noteKind == NoteType::Footnote) == (note->NoteKind == NoteType::Footnote))) {
                // A note's range is never empty once its position is known.
                const TDocRange range = Services().Editing().GetFieldRange(*Paragraph->Owner(), *note);
                if (IsRangeEmpty(range)) {
                    p += CodeBytes;
                    continue;
                }
                // An empty fragment still has a range 0, which is overwritten rather than added
                // to.
                if (IsFragmentEmpty(&ranges)) {
                    ranges.GetRange(0) = range;
                } else if (range.Start.Paragraph == ranges.LastRange().End.Paragraph + 1) {
                    // Notes whose texts follow each other directly become one range: if the last
                    // range ends in paragraph 7 and this note starts in 8, the range is extended.
                    // Any other note gets a range of its own.
                    ranges.LastRange().End = range.End;
                } else {
                    ranges.InsertRangeAt(ranges.GetCount(), range);
                }
            }
        }
        p += CodeBytes;
    }
}

bool TLine::IsScaledPictureLine(const TLayoutBox* box) const
{
    if (!(Flags & LineFlag::ScaledPicture) || !Paragraph)
        return false;
    TDoc* doc = Paragraph->Owner();
    if (!doc || doc->StoryOfParagraph(Paragraph->GetIndex()) != TStory::Main ||
        Paragraph->Format().InTable == 1)
        return false;
    return Services().View().BoxScalesPictures(box);
}

// The plain-text character of a line's first position, read from the stream.
static char16_t FirstCharOfLine(const TLine& line)
{
    const host::TMemory& content = line.Paragraph->Content();
    const uint8_t* d = content.Data();
    // Codes that take no text position are skipped. The scan is bounded by the content and not by
    // the line's bytes, so an empty line would yield a character of a later one; `SpaceAbove`
    // checks `Count` first.
    for (size_t p = size_t(line.StreamOffset); p + CharBytes <= content.Size();) {
        if (!IsCodeAt(d + p))
            return char16_t(ReadWord(d + p));
        if (p + CodeBytes > content.Size())
            break;
        const uint8_t type = CodeTypeAt(d + p);
        if (CodeTakesPosition(type))
            return PlainCharOfCode(type, CodeValueAt(d + p));
        p += CodeBytes;
    }
    return 0;
}

static bool IsColumnOrPageBreak(char16_t c)
{
    return c == SpecialChar::ColumnBreak || c == SpecialChar::PageBreak;
}

int32_t TLine::SpaceAbove() const
{
    const TPar* par = Paragraph;
    if (!par)
        return 0;
    const TLine* line = this;
    if (par->HasFlag(ParFlag::ListLabel)) {
        // A label line takes the space of the numbered paragraph's line while it is painted.
        if (!(Flags & LineFlag::Painting) || !par->ListLabel())
            return 0;
        // From here on the numbered paragraph and its line of the same index stand in for the
        // label, so both are painted with equal space above.
        par = par->ListLabel();
        if (LineIndex >= par->GetLineCount())
            return 0;
        line = par->GetLine(LineIndex);
    }
    if (line->Count > 0) {
        const char16_t c = FirstCharOfLine(*line);
        if (c == PlainChar::SectionEnd || IsColumnOrPageBreak(c))
            return 0;
    }
    bool startsText = line->LineIndex == 0 || (line->Flags & LineFlag::FirstWrappedRow) ||
                      (line->Flags & LineFlag::SectionMarkLine);
    if (!startsText && line->LineIndex == 1 && par->GetLineCount() > 0) {
        const TLine* first = par->GetLine(0);
        startsText = (first->Flags & LineFlag::DropCap) ||
                     (first->Count == 1 && IsColumnOrPageBreak(FirstCharOfLine(*first)));
    }
    return startsText ? par->AppliedSpaceBefore + par->TopBorderSpace() : 0;
}

int32_t TLine::PixelHeight() const
{
    const TDoc* doc = Paragraph ? Paragraph->Owner() : nullptr;
    if (!doc)
        return std::max(1, TwipsToPixels(Height));
    auto toPixels = [doc](int32_t twips) {
        return doc->View().TwipsToPixelsY(twips);
    };
    int32_t pixels = toPixels(Height);
    // The next row of the same box: a gap left by rounding goes to this line.
    const std::vector<TLinePtr>& lines = Paragraph->Lines();
    // Lines of the same row are passed over, and the first line of another row decides. If the
    // tops land on pixels 1 and 3 while the height converts to 1, this line becomes 2 pixels high.
    // Just one pixel is ever added, so a real gap between rows stays.
    for (size_t i = size_t(LineIndex) + 1; i < lines.size(); ++i) {
        const TLine* next = lines[i].get();
        if (next->Row == Row)
            continue;
        if (Box && next->Box == Box && toPixels(next->Top) - toPixels(Top) > pixels)
            ++pixels;
        break;
    }
    return std::max(1, pixels);
}

static std::vector<TLine*>& LinePool()
{
    // The vector is allocated once and never destroyed, so lines released while the program's
    // static objects are torn down still find a live pool.
    static auto* pool = [] {
        auto* p = new std::vector<TLine*>;
        p->reserve(InitialLinePoolCapacity);
        return p;
    }();
    return *pool;
}

TLinePtr AcquireLine(TPar& paragraph)
{
    std::vector<TLine*>& pool = LinePool();
    TLinePtr line;
    if (pool.empty()) {
        line.reset(new TLine);
    } else {
        line.reset(pool.back());
        pool.pop_back();
        line->Reset();
    }
    static uint32_t serials = 0;
    // A recycled object keeps its address, so the new serial is what tells this use of it from the
    // last.
    line->Serial = ++serials;
    // The new line continues after the paragraph's last one: `First` 40 and `Count` 25 there give
    // 65 here. The line isn't added to the paragraph here, so acquiring twice without adding gives
    // the same start.
    if (paragraph.GetLineCount() > 0) {
        const TLine* last = paragraph.GetLine(paragraph.GetLineCount() - 1);
        line->StreamOffset = last->StreamOffset + last->StreamBytes;
        line->First = last->First + last->Count;
    }
    if (TDoc* doc = paragraph.Owner())
        line->FormatIndex = InternCharFormat(*doc, RunningCharFormat());
    line->Flags = LineFlag::New;
    line->Paragraph = &paragraph;
    return line;
}

void ReleaseLine(TLine* line)
{
    if (!line)
        return;
    // The box tree lets go of the line before the line goes, on either path.
    if (line->Box) {
        Services().View().LeaveBox(*line);
        // Cleared so that the destructor, on the delete path, doesn't leave the box a second time.
        line->Box = nullptr;
    }
    // With a large heap the memory is given back instead of being kept for reuse.
    if (host::IsHeapLarge()) {
        delete line;
        return;
    }
    // Swapping with an empty vector frees the storage, which `clear()` would keep for as long as
    // the line sits in the pool.
    std::vector<int32_t>().swap(line->XPositions);
    std::vector<TLineTab>().swap(line->Tabs);
    line->Paragraph = nullptr;
    LinePool().push_back(line);
}

size_t PooledLineCount()
{
    return LinePool().size();
}

void ClearLinePool()
{
    for (TLine* line : LinePool())
        delete line;
    // The pointers are dangling after the loop, and `AcquireLine` would hand them out if they
    // stayed.
    LinePool().clear();
}

TPaginatedLineInfo::TPaginatedLineInfo(const TLine& line)
    : Box(line.Box), Top(line.Top), IndexInBox(line.IndexInBox), Flags(line.Flags), Height(line.Height),
      LineNumber(line.LineNumber)
{
}

// Wrapping flags are only added, so one already set on the line survives, and the other saved
// flags are ignored. `Height` is kept in the info but isn't written back.
void RestoreLinePlacement(const TPaginatedLineInfo& info, TLine& line)
{
    line.Box = info.Box;
    line.Top = info.Top;
    line.IndexInBox = info.IndexInBox;
    line.Flags |= info.Flags & LineFlag::WrappingFlags;
    line.LineNumber = info.LineNumber;
}

} // namespace model
