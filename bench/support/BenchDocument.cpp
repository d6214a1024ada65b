/*
 * Builds tables at the end of the main story. Each cell is one paragraph closed by a CellEnd code,
 * and a marker paragraph after the three cells carries the row's handle in its RowEnd code, tying
 * the text to the edges and borders in the row record. The caller's seed runs on through the
 * cells, so a given starting seed gives the same table.
 */
#include "bench/support/BenchDocument.h"

#include "bench/support/FrenchProse.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

namespace bench {

using namespace model;

TPar& AppendParagraph(TDoc& doc, TStory story)
{
    const int32_t index = doc.FirstParagraphOfStory(story) + doc.StoryParagraphCount(story);
    return *doc.InsertParagraph(index, story, doc.CreateParagraph());
}

void AppendProseRow(TDoc& doc, int32_t font, uint32_t& seed, TCellLength length, bool headerRow)
{
    for (int c = 0; c < 3; ++c) {
        TPar& par = AppendParagraph(doc, TStory::Main);
        TableParFormat(par.Format());
        par.AppendCode(CharAttr::Font, font);
        // The length comes from the seed as the previous cell left it; {40, 80} gives 40 to 119
        // characters.
        par.AppendText(FrenchProse(seed, length.Least + (seed >> 20) % length.Spread, TProse::Rich));
        par.AppendCode(CodeType::CellEnd, 0);
    }
    TTableRow* row = doc.NewTableRow();
    row->Record.CellCount = 3;
    row->Record.HeaderRow = headerRow;
    for (int c = 0; c < 3; ++c) {
        TTableCell& cell = row->Record.Cells[size_t(c)];
        // Right edges are running positions, not widths: 3000, 6000, 9000.
        cell.Right = 3000 * (c + 1);
        for (int k = 0; k < 4; ++k) {
            cell.Padding[k] = int32_t(0x80000000);
            cell.Borders[k].Width = 10;
            cell.Borders[k].Style = 1;
            cell.Borders[k].Color = int32_t(0xFF000000);
        }
    }
    row->Record.Padding[0] = row->Record.Padding[2] = 108;
    TPar& marker = AppendParagraph(doc, TStory::Main);
    TableParFormat(marker.Format());
    marker.AppendCode(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
}

void AppendProseTable(TDoc& doc, int32_t font, uint32_t& seed, bool headerRow)
{
    for (int r = 0; r < 5; ++r)
        AppendProseRow(doc, font, seed, {40, 80}, headerRow && r == 0);
}

} // namespace bench
