#include "ModelTestSupport.h"

#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

/// Paragraph 0 is text, then a 2 x 3 table (paragraphs 1..8: three cells and a
/// marker per row), then a text paragraph (9).
class TTableFixture : public ::testing::Test {
protected:
    TTableFixture()
    {
        Rows = AddTable(Doc, 2, 3);
        AddTextParagraph(Doc, u"après");
    }
    TDoc Doc;
    std::vector<TTableRow*> Rows;
};

std::string Text(const TDocRange& r)
{
    return std::to_string(r.Start.Paragraph) + "." + std::to_string(r.Start.Offset) + "-" +
           std::to_string(r.End.Paragraph) + "." + std::to_string(r.End.Offset);
}

} // namespace

TEST_F(TTableFixture, FindsCellsRowsAndTables)
{
    TDocRange r;
    Doc.CellRange(2, r);
    EXPECT_EQ(Text(r), "2.0-2.4");
    Doc.RowRange(6, r);
    EXPECT_EQ(Text(r), "5.0-8.1");
    Doc.TableRange(3, r);
    EXPECT_EQ(Text(r), "1.0-8.1");
    EXPECT_TRUE(Doc.IsRowEndMarker(4));
    EXPECT_FALSE(Doc.IsRowEndMarker(3));
    EXPECT_FALSE(Doc.IsRowEndMarker(9));
    EXPECT_EQ(Doc.TableRowOf(6), Rows[1]);
    EXPECT_EQ(Doc.CellIndexOfParagraph(7), 2);
    EXPECT_EQ(Doc.CellIndexOfParagraph(8), 3);

    std::vector<TTableRow*> rows;
    Doc.TableRows(5, rows, r);
    EXPECT_EQ(rows, Rows);

    ASSERT_TRUE(Doc.CellRangeAt(5, 1, r));
    EXPECT_EQ(Text(r), "6.0-6.4");
    // Past the row's cells the walk stops at the marker.
    EXPECT_FALSE(Doc.CellRangeAt(5, 9, r));
    EXPECT_EQ(r.End.Paragraph, 8);
    EXPECT_TRUE(Doc.InSameCell(2, 2));
    EXPECT_FALSE(Doc.InSameCell(2, 3));
}

TEST_F(TTableFixture, CellEdgesComeFromTheRowRecord)
{
    int32_t left = 0;
    int32_t right = 0;
    Doc.CellXRange(3, left, right);
    EXPECT_EQ(left, 2000);
    EXPECT_EQ(right, 3000);
    Doc.CellXRange(4, left, right);
    EXPECT_EQ(left, 0x3FFFFFFF);
    EXPECT_EQ(right, 0x3FFFFFFF);
    // A record that claims more cells than the row holds is bounded by its count.
    Rows[0]->Record.CellCount = 2;
    Doc.CellXRange(3, left, right);
    EXPECT_EQ(left, 0x3FFFFFFF);
}

TEST(TDocTablesTest, LongCellsAreCachedFromSixtyFiveParagraphs)
{
    for (int paragraphs : {65, 66}) {
        SCOPED_TRACE(paragraphs);
        TDoc doc;
        AddTable(doc, 1, 2, paragraphs);
        TDocRange r;
        doc.CellRange(10, r);
        // paragraphs - 1 is last minus first: 64 is not cached, 65 is.
        EXPECT_EQ(doc.CachedLongCellCount(), paragraphs - 1 > 64 ? 1 : 0);
        EXPECT_EQ(r.End.Paragraph, paragraphs);
        EXPECT_EQ(doc.CellIndexOfParagraph(paragraphs + 3), 1);
        doc.ClearTableCaches();
        EXPECT_EQ(doc.CachedLongCellCount(), 0);
    }
}

TEST(TDocTablesTest, DamagedTablesStopAtTheirEnd)
{
    TDoc doc;
    // Two in-table paragraphs without cell ends or a marker, then text.
    for (int i = 0; i < 2; ++i)
        TableParFormat(AddTextParagraph(doc, u"x").Format());
    AddTextParagraph(doc, u"y");
    TDocRange r;
    doc.CellRange(1, r);
    EXPECT_EQ(Text(r), "1.0-2.2");
    doc.RowRange(1, r);
    EXPECT_EQ(r.End.Paragraph, 2);
    EXPECT_EQ(doc.TableRowOf(1), nullptr);
    int32_t left = 0, right = 0;
    doc.CellXRange(1, left, right);
    EXPECT_EQ(left, 0x3FFFFFFF);
    EXPECT_FALSE(doc.IsHiddenCellParagraph(1));
}

TEST_F(TTableFixture, SplitsFragmentsByRowsAndCells)
{
    // From the middle of cell 0.1 to the middle of cell 1.1.
    TFragmentPtr f = AcquireFragment();
    f->SetSingleRange(2, 1, 6, 2);
    TFragmentPtr rows = Doc.SplitFragmentByRows(*f);
    ASSERT_EQ(rows->GetCount(), 2);
    EXPECT_EQ(Text(rows->GetRange(0)), "2.1-3.4");
    EXPECT_EQ(Text(rows->GetRange(1)), "5.0-6.2");

    Doc.SplitFragmentByCells(*rows);
    ASSERT_EQ(rows->GetCount(), 4);
    EXPECT_EQ(Text(rows->GetRange(0)), "2.0-2.4");
    EXPECT_EQ(Text(rows->GetRange(1)), "3.0-3.4");
    EXPECT_EQ(Text(rows->GetRange(2)), "5.0-5.4");
    EXPECT_EQ(Text(rows->GetRange(3)), "6.0-6.4");

    // A whole row ending on its marker ends before the marker.
    f->SetSingleRange(1, 0, 4, 1);
    rows = Doc.SplitFragmentByRows(*f);
    ASSERT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(Text(rows->GetRange(0)), "1.0-3.4");
}

TEST_F(TTableFixture, HiddenMergedCellsLeadToTheirMergeStart)
{
    Rows[0]->Record.Cells[1].MergeStart = 1;
    Rows[0]->Record.Cells[1].Merged = 1;
    Rows[1]->Record.Cells[1].Merged = 1;
    EXPECT_TRUE(Doc.IsHiddenCellParagraph(6));
    EXPECT_FALSE(Doc.IsHiddenCellParagraph(2));
    EXPECT_FALSE(Doc.IsHiddenCellParagraph(0));
    EXPECT_EQ(Doc.VisibleCellParagraph(6), 2);
    EXPECT_EQ(Doc.VisibleCellParagraph(7), 7);
    EXPECT_EQ(Doc.MergedCellsBelow(2), std::vector<int32_t>{1});
    EXPECT_TRUE(Doc.MergedCellsBelow(3).empty());
}
