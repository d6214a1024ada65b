#pragma once

// The Unicode bidirectional algorithm, for showing right-to-left text in its order: the runs of a
// line in the order they are seen, and the mirrored forms of brackets.

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

/// A run of a line as it is seen: `Length` units of the line from `Start`, all at one embedding
/// level; odd levels read right to left.
struct TBidiRun {
    int32_t Start = 0;
    int32_t Length = 0;
    uint8_t Level = 0;
};

/// The text holds a character of a right-to-left script or a right-to-left mark or embedding:
/// without one, every run of any text reads left to right.
bool HasRightToLeft(std::u16string_view text);

/// The paragraph's level as the algorithm finds it by itself: 1 when its first strong character
/// reads right to left, else 0 (also without a strong character).
uint8_t ParagraphLevel(std::u16string_view paragraph);

/// The runs of one line at a paragraph level, in visual order from left to right; one run of
/// the whole line when the algorithm cannot run.
std::vector<TBidiRun> VisualRuns(std::u16string_view line, uint8_t paragraphLevel);

/// The character a right-to-left run shows in place of `c` ("(" for ")"), `c` when it has none.
char32_t MirroredChar(char32_t c);

} // namespace host
