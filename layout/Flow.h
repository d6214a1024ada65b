#pragma once

// The flow engine: the paragraphs of one story poured into a box, line by
// line, with breaks, keep rules, widow control, tables row by row, floating
// shapes and footnote text beside the lines that reference it.

#include <cstdint>

namespace model {
struct TDocRange;
class TTableRow;
} // namespace model

namespace layout {

class TBox;

/// What FlowParagraphs and PlaceParagraph answer.
namespace FlowResult {
enum : uint32_t {
    Full = 0x1,        // nothing (more) could be placed / nothing of the range was placed
    ShapePlaced = 0x2, // a floating shape was newly placed: restore and flow again
    Completed = 0x4,
    Partial = 0x8, // part of the range was placed, more remains
    PageBreak = 0x10,
    ColumnBreak = 0x20,
    SectionBreak = 0x40,
    Breaks = 0x70,
};
}

/// Pours a range of one story into a story area, cell, header or footer box
/// or note area. The range's start moves to the first position not placed.
/// Never answers 0.
uint32_t FlowParagraphs(TBox& box, model::TDocRange& range);

/// Places the lines of one paragraph (the range starts in it and ends in it
/// or at its end) into a flow box.
uint32_t PlaceParagraph(TBox& flowBox, model::TDocRange& range);

} // namespace layout
