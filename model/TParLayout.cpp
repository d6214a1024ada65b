// Breaking paragraphs into lines and keeping their layout.

#include "model/TPar.h"

#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/Units.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <memory>

namespace model {

TCharFormat& RunningCharFormat()
{
    static auto* format = new TCharFormat(DefaultCharFormatRef());
    return *format;
}

void TPar::ClearLines()
{
    m_lines.clear();
}

bool TPar::IsLaidOut() const
{
    return HasFlag(ParFlag::LaidOut) && !m_lines.empty() && m_lines.front()->Box != nullptr;
}

void TPar::ResetLayout(bool rebuild, int32_t width)
{
    ClearLines();
    if (!rebuild) {
        ClearFlag(ParFlag::LaidOut | ParFlag::Normalised);
        return;
    }
    NormaliseContent();
    int32_t rightIndent = m_format.RightIndent;
    if (rightIndent < 0 && m_owner && m_owner->View().IsDraftView())
        rightIndent = 0;
    BreakParagraphIntoLines(*this, 0, width - rightIndent, nullptr);
    SetFlag(ParFlag::LaidOut);
}

int32_t TPar::LineIndexAt(int32_t offset, int32_t rememberedLine, bool preferPrevious) const
{
    const int32_t count = GetLineCount();
    if (count == 0)
        return 0;
    const TLine* last = m_lines.back().get();
    if (offset >= last->First + last->Count)
        return count - 1;
    int32_t low = 0;
    int32_t high = count - 1;
    int32_t m = 0;
    while (low <= high) {
        m = (low + high) / 2;
        const TLine* line = m_lines[size_t(m)].get();
        if (offset < line->First)
            high = m - 1;
        else if (offset >= line->First + line->Count && m + 1 < count)
            low = m + 1;
        else
            break;
    }
    if (m >= 1 && offset == m_lines[size_t(m)]->First && rememberedLine < m &&
        (preferPrevious || !m_lines[size_t(m - 1)]->EndsWithBreak()))
        return m - 1;
    return m;
}

// Stream offset just past the drop cap's content: the element at the position of
// its close code, past the codes before it.
static size_t DropCapEnd(const TPar& par)
{
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    uint32_t dropCap = 0;
    int32_t position = 0;
    for (size_t p = 0; p + CharBytes <= size;) {
        if (!IsCodeAt(d + p)) {
            ++position;
            p += CharBytes;
            continue;
        }
        const uint8_t type = CodeTypeAt(d + p);
        const uint32_t value = uint32_t(CodeValueAt(d + p));
        if (type == CodeType::ObjectOpen && dropCap == 0) {
            const TField* field = TField::FromHandle(TFieldHandle(value));
            if (field && field->Kind == ObjectKind::DropCap)
                dropCap = value;
        } else if (type == CodeType::ObjectClose && value == dropCap) {
            return position >= par.Length() ? size : par.StreamOffsetOf(position);
        } else if (CodeTakesPosition(type)) {
            ++position;
        }
        p += CodeBytes;
    }
    return size;
}

// A piece ends where the next shape of its band begins: the shapes that share its
// rows and start at or right of its left edge.
static bool BlocksPieceOnTheRight(const host::TRect& piece, const host::TRect& shape)
{
    return shape.Left >= piece.Left && piece.Top < shape.Bottom &&
           shape.Top < std::max(piece.Bottom, piece.Top + 1);
}

// Fits one line and tells whether it took any bytes.
static bool FitOne(TLineFitting& fitting, TLine& line, TStreamCursor& cursor, const char16_t* text,
                   TWrapRecord* wrap)
{
    const size_t before = cursor.BytesLeft;
    fitting.FitLine(line, cursor, text, wrap);
    assert(cursor.BytesLeft <= before && "line fitting moved the cursor backwards");
    return cursor.BytesLeft < before;
}

static TLine* NewLine(TPar& par, int32_t width)
{
    TLinePtr line = AcquireLine(par);
    line->Width = width;
    line->LineIndex = par.GetLineCount();
    par.Lines().push_back(std::move(line));
    return par.Lines().back().get();
}

static void DropLastLine(TPar& par)
{
    par.Lines().pop_back();
}

namespace {
/// Where breaking around shapes stands between rows.
struct TRowState {
    int32_t Row = -1;        // the row of the last line made
    bool SkippedRow = false; // a row found no room and moved down
    bool HaveStartX = false; // the next row starts at StartX, found below the shapes
    int32_t StartX = 0;
    int32_t FirstRowEnd = -1; // lines [first new, FirstRowEnd) form the first row
    size_t LastRowStart = 0;
};
} // namespace

// Indent of the line that would start after the paragraph's last line, twips.
static int32_t NextLineIndentTwips(const TPar& par)
{
    const TLine* last = par.GetLineCount() > 0 ? par.GetLine(par.GetLineCount() - 1) : nullptr;
    const int32_t position = last ? last->First + last->Count : 0;
    return LayoutUnitsToTwipsH(par.IndentAt(position), par.Owner());
}

// Moves x right past every exclusion that a probe `width` twips wide and one high at (x, y)
// meets, testing the rectangles in order with the x moved so far and again after a move, since
// the new x may meet another. Each move takes x to the right edge of a rectangle further right,
// so this ends after at most one move per rectangle. With `step`, the smallest distance from y
// to the bottom of a rectangle met is kept there.
static int32_t MovePastExclusions(const std::vector<host::TRect>& exclusions, int32_t x, int32_t y,
                                  int32_t width, int64_t* step)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const host::TRect& r : exclusions) {
            const bool meets = r.Left < int64_t(x) + width && x < r.Right && r.Top <= y && y < r.Bottom;
            if (!meets)
                continue;
            x = r.Right;
            if (step)
                *step = std::min<int64_t>(*step, int64_t(r.Bottom) - y);
            moved = true;
        }
    }
    return x;
}

// No shape reaches below the rows made so far: the rest becomes plain lines.
static void FitRestAsPlainLines(TPar& par, TLineFitting& fitting, TStreamCursor& cursor, const char16_t* text,
                                int32_t width, const TWrapRecord& wrap, TRowState& state)
{
    bool first = true;
    while (cursor.BytesLeft > 0) {
        TLine* line = NewLine(par, width);
        line->Row = ++state.Row;
        if (first && state.SkippedRow) {
            line->Flags |= LineFlag::MadeWhileWrapping;
            line->Top = wrap.Y;
        }
        first = false;
        if (!FitOne(fitting, *line, cursor, text, nullptr)) {
            DropLastLine(par);
            return;
        }
    }
}

// Fills one row with pieces from wrap.X until the bytes or the row's room run out; line fitting
// moves wrap.X past each piece and the shape after it.
static void FillRow(TPar& par, TLineFitting& fitting, TStreamCursor& cursor, const char16_t* text,
                    int32_t width, TWrapRecord& wrap, TRowState& state)
{
    wrap.Segments.clear();
    wrap.RowHeight = 0;
    wrap.FilledWidth = 0;
    while (cursor.BytesLeft > 0 && wrap.X < wrap.RightLimit) {
        const bool firstPiece = wrap.Segments.empty();
        TLine* line = NewLine(par, width);
        line->Top = wrap.Y;
        line->Flags |= LineFlag::WrappedPiece | LineFlag::MadeWhileWrapping;
        if (firstPiece)
            line->Flags |= LineFlag::FirstPieceOfRow;
        line->Row = firstPiece ? state.Row + 1 : state.Row;
        wrap.Segments.push_back(host::TRect{wrap.X, wrap.Y, wrap.X, wrap.Y});
        const int32_t xBefore = wrap.X;
        if (!FitOne(fitting, *line, cursor, text, &wrap)) {
            DropLastLine(par);
            wrap.Segments.pop_back();
            if (wrap.X <= xBefore)
                return; // nothing fits and nothing moved: this row is done
            continue;
        }
        if (firstPiece)
            ++state.Row;
    }
}

// A row without room: the next row starts at the first height below the current one where a
// probe of the minimum piece width finds room left of the right limit, and at the x found there.
static void MoveBelowShapes(TPar& par, TWrapRecord& wrap, TRowState& state)
{
    par.SetFlag(ParFlag::WrapsShapes);
    state.SkippedRow = true;
    int64_t y = INT32_MAX;
    for (const host::TRect& r : wrap.Exclusions)
        if (r.Bottom > wrap.Y)
            y = std::min<int64_t>(y, r.Bottom);
    int32_t probeX = 0;
    // Each round moves y to the bottom of a rectangle the probe met, below every bottom passed
    // before: at most one round per rectangle, and one more that finds no rectangle.
    for (size_t round = 0; round <= wrap.Exclusions.size(); ++round) {
        int64_t step = INT32_MAX;
        probeX = MovePastExclusions(wrap.Exclusions, NextLineIndentTwips(par), int32_t(y), wrap.MinPieceWidth,
                                    &step);
        if (probeX < wrap.RightLimit || step == INT32_MAX || step <= 0)
            break;
        y += step;
    }
    wrap.Y = int32_t(std::min<int64_t>(y, INT32_MAX));
    state.StartX = probeX;
    state.HaveStartX = true;
}

// A row with pieces: the next row starts below its first piece; each piece's width ends at the
// next shape of its band, and all pieces take the row's largest metrics.
static void FinishRow(TPar& par, size_t rowStart, TWrapRecord& wrap)
{
    const std::vector<host::TRect>& pieces = wrap.Segments;
    wrap.Y = pieces.front().Bottom;
    int16_t ascent = 0, textAscent = 0, descent = 0;
    for (size_t i = rowStart; i < size_t(par.GetLineCount()); ++i) {
        TLine* line = par.GetLine(int32_t(i));
        const host::TRect& piece = pieces[i - rowStart];
        int32_t right = wrap.RightLimit;
        for (const host::TRect& r : wrap.Exclusions)
            if (BlocksPieceOnTheRight(piece, r))
                right = std::min(right, r.Left);
        line->Width = right;
        ascent = std::max(ascent, line->Ascent);
        textAscent = std::max(textAscent, line->TextAscent);
        descent = std::max(descent, line->Descent);
    }
    for (size_t i = rowStart; i < size_t(par.GetLineCount()); ++i) {
        TLine* line = par.GetLine(int32_t(i));
        line->Ascent = ascent;
        line->TextAscent = textAscent;
        line->Descent = descent;
    }
}

// The pieces of the first and of the last wrapped row say so.
static void MarkFirstAndLastRows(TPar& par, size_t firstNew, const TRowState& state)
{
    if (state.FirstRowEnd < 0)
        return;
    for (size_t i = firstNew; i < size_t(state.FirstRowEnd); ++i)
        par.GetLine(int32_t(i))->Flags |= LineFlag::FirstWrappedRow;
    for (size_t i = state.LastRowStart; i < size_t(par.GetLineCount()); ++i)
        if (par.GetLine(int32_t(i))->Flags & LineFlag::WrappedPiece)
            par.GetLine(int32_t(i))->Flags |= LineFlag::LastWrappedRow;
}

// Rows split into pieces around the exclusions of `wrap`, until no shape reaches below.
static void BreakAroundShapes(TPar& par, TLineFitting& fitting, TStreamCursor& cursor, const char16_t* text,
                              int32_t width, TWrapRecord& wrap)
{
    const size_t firstNew = size_t(par.GetLineCount());
    TRowState state;
    state.Row = par.GetLineCount() > 0 ? par.GetLine(par.GetLineCount() - 1)->Row : -1;
    state.LastRowStart = firstNew;
    while (cursor.BytesLeft > 0) {
        const bool shapesBelow = std::any_of(wrap.Exclusions.begin(), wrap.Exclusions.end(),
                                             [&](const host::TRect& r) { return r.Bottom > wrap.Y; });
        if (!shapesBelow) {
            FitRestAsPlainLines(par, fitting, cursor, text, width, wrap, state);
            break;
        }
        const int32_t x = state.HaveStartX ? state.StartX : NextLineIndentTwips(par);
        state.HaveStartX = false;
        wrap.X = MovePastExclusions(wrap.Exclusions, x, wrap.Y, 1, nullptr);

        const size_t rowStart = size_t(par.GetLineCount());
        FillRow(par, fitting, cursor, text, width, wrap, state);
        if (wrap.Segments.empty()) {
            MoveBelowShapes(par, wrap, state);
            continue;
        }
        FinishRow(par, rowStart, wrap);
        if (state.FirstRowEnd < 0)
            state.FirstRowEnd = par.GetLineCount();
        state.LastRowStart = rowStart;
    }
    MarkFirstAndLastRows(par, firstNew, state);
}

void BreakParagraphIntoLines(TPar& par, int32_t firstLine, int32_t width, TWrapRecord* wrap)
{
    TLineFitting* fitting = &Services().LineFitting();
    TDoc* doc = par.Owner();
    if (!doc)
        return;
    const int32_t k = std::max(firstLine, 0);
    if (k == 0)
        par.ClearFlag(ParFlag::WrapsShapes);
    const TParText text(par);

    TStreamCursor cursor{par.Content().Data(), par.Content().Size()};
    TCharFormat& running = RunningCharFormat();
    if (k == 0) {
        running = DefaultCharFormatRef();
    } else if (k < par.GetLineCount()) {
        const TLine* line = par.GetLine(k);
        doc->GetInternedCharFormat(running, line->FormatIndex);
        cursor.Pointer += line->StreamOffset;
        cursor.BytesLeft -= size_t(line->StreamOffset);
    } else if (par.GetLineCount() > 0) {
        const TLine* last = par.Lines().back().get();
        const size_t end = size_t(last->StreamOffset) + size_t(last->StreamBytes);
        running = DefaultCharFormatRef();
        ApplyAttributeCodes(running, par.Content().Data(), end);
        cursor.Pointer += end;
        cursor.BytesLeft -= end;
    }
    if (!fitting->BeginParagraphFitting(par))
        return; // nothing can fit it: the paragraph keeps the lines it has
    if (wrap)
        wrap->RightLimit = width;

    while (par.GetLineCount() > k)
        DropLastLine(par);
    const size_t firstNew = size_t(par.GetLineCount());

    if (k == 0 && par.HasFlag(ParFlag::DropCap)) {
        TLine* line = NewLine(par, width);
        line->Row = 0;
        line->Flags |= LineFlag::DropCap;
        TStreamCursor dropCap{cursor.Pointer, std::min(cursor.BytesLeft, DropCapEnd(par))};
        const bool fixed = doc->View().IsFixedMeasure();
        doc->View().SetFixedMeasure(true);
        if (!FitOne(*fitting, *line, dropCap, text.Data(), nullptr))
            DropLastLine(par);
        doc->View().SetFixedMeasure(fixed);
    } else if (!wrap) {
        while (cursor.BytesLeft > 0) {
            TLine* line = NewLine(par, width);
            line->Row = line->LineIndex;
            if (!FitOne(*fitting, *line, cursor, text.Data(), nullptr)) {
                DropLastLine(par);
                break;
            }
        }
    } else {
        BreakAroundShapes(par, *fitting, cursor, text.Data(), width, *wrap);
    }

    for (size_t i = firstNew; i < size_t(par.GetLineCount()); ++i) {
        TLine* line = par.GetLine(int32_t(i));
        fitting->FinishLine(*line, text.Data());
        if (wrap && (line->Flags & LineFlag::HorizontalRule)) {
            const host::TRect band{0, line->Top, wrap->RightLimit, line->Top + line->Height};
            for (const host::TRect& r : wrap->Exclusions)
                if (host::Overlaps(band, r))
                    par.SetFlag(ParFlag::WrapsShapes);
        }
    }
}

} // namespace model
