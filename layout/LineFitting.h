#pragma once

// Line fitting: a paragraph's content stream cut into laid-out lines, their
// alignment and height, the zoomed widths that painting and hit testing use,
// and queries on laid-out lines.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {
class TLine;
class TPar;
struct TStreamCursor;
struct TWrapRecord;
} // namespace model

namespace layout {

/// Fills `line` from the content stream at `cursor` and advances the cursor past
/// the line's elements. `text` is the paragraph's plain text. The caller has set
/// the line's first position, stream offset, width limit, index and row flags,
/// set the running character format to the line's start format in layout units
/// and selected its font (BeginParagraphFitting).
void FitLine(model::TLine& line, model::TStreamCursor& cursor, const char16_t* text,
             model::TWrapRecord* wrap);

/// Aligns or justifies a fitted line and sets its height, twips.
void FinishLine(model::TLine& line, const char16_t* text);

/// Prepares fitting of a paragraph with the running character format: its tab
/// table, the size and kerning threshold in layout units, the screen font.
void BeginParagraphFitting(model::TPar& paragraph);

/// Makes the paragraph's zoomed widths current for this line.
void BuildZoomedWidths(model::TLine& line);

/// The x at the view zoom (pixels, relative to the line's box) of each boundary 0..Count.
void LineZoomedXs(model::TLine& line, std::vector<int32_t>& xs);
/// x of the boundary before position n of the line (0..Count), pixels at 100 %.
int32_t LineXAtPosition(model::TLine& line, int32_t n);
/// The boundary nearest to x (pixels at 100 %); never after the paragraph mark.
int32_t LineIndexAtX(model::TLine& line, int32_t x);
/// First and last boundaries of the line inside the span between x1 and x2
/// (either order, pixels at 100 %).
void LineColumnSpan(model::TLine& line, int32_t x1, int32_t x2, int32_t& first, int32_t& last);

/// Number of 16-bit characters from `p` before the next code within `bytes`.
int32_t CountCharsBeforeCode(const uint8_t* p, size_t bytes);
/// Widths of `count` positions from their x positions (count + 1 values).
void PositionsToWidths(const int32_t* positions, int32_t count, uint16_t* widths);
/// x positions (count + 1 values) from a start x and `count` widths.
void WidenWidths(const uint16_t* widths, int32_t count, int32_t startX, int32_t* positions);

} // namespace layout
