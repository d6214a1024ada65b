/*
 * Pastes through actions::Paste or the fixture's PasteRich into text, tables and selections, then
 * checks the text, the table's shape, the objects that came along and what undo restores. The
 * clipboard, loader, tools and messages are test doubles that hold the input and record what the
 * paste asked for. Lines starting with "#" in the pasted text steer the fake source, for instance
 * "#kind=1" for copied cells, while "|a|b|" describes a table row. Two pure functions,
 * ChoosePasteMode and CellIndexAtX, and the rectangle shift of MoveOffNearShapes are tested
 * without a document.
 */
#include "RealLinesSupport.h"
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/InsDel.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "editing/paste/Paste.h"
#include "host/base/Geometry.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace editing;
using namespace model;

namespace {

using TPasteTest = TStructureFixture;

// Runs the mode decision on plain facts, without a document or clipboard. The same copied kind can
// give different modes depending on the caret: kind 1 makes new columns in the first row but
// overwrites in a later one.
TEST(TPasteModeTest, ChoosesTheModeFromContentAndTarget)
{
    struct TCase {
        const char* Name;
        TPasteModeFacts Facts;
        int32_t Mode;
        bool TableShaped;
    };
    // Common start for the table cases: the caret and the selection are in a table, and the rest
    // of the facts keep their defaults.
    auto caretInTable = [](int32_t kind) {
        TPasteModeFacts f;
        f.SelectionInTable = true;
        f.CaretParagraphInTable = true;
        f.CopiedKind = kind;
        return f;
    };
    TCase cases[] = {
        {"cells with the caret in a first row: new columns", caretInTable(1), PasteMode::NewColumns, true},
        {"cells with the caret in a later row: overwrite", caretInTable(1), PasteMode::Cells, true},
        {"whole rows: new rows", caretInTable(2), PasteMode::NewRows, true},
        {"whole rows on a row-end marker: overwrite", caretInTable(2), PasteMode::Cells, true},
        {"no kind and one whole table: new rows", caretInTable(255), PasteMode::NewRows, true},
        {"no kind and other content: flattened into the cell", caretInTable(255), PasteMode::CellContents,
         false},
        {"kind 0: overwrite", caretInTable(0), PasteMode::Cells, true},
        {"plain text keeps its command", caretInTable(1), PasteMode::PlainText, false},
        {"floating shapes paste ordinarily", caretInTable(1), PasteMode::Ordinary, false},
        {"a column block", TPasteModeFacts{}, PasteMode::ColumnBlock, false},
        {"a selection of cells and a whole table", TPasteModeFacts{}, PasteMode::SelectedCells, false},
        {"whole rows over whole rows ending at the row end", TPasteModeFacts{}, PasteMode::Ordinary, true},
        {"a cell selection across cells and text", TPasteModeFacts{}, PasteMode::TextIntoCells, false},
        {"ranges outside tables", TPasteModeFacts{}, PasteMode::EachRange, false},
    };
    // The facts that set a case apart are filled in by its index, so adding or moving an entry in
    // the list above means renumbering these lines.
    cases[0].Facts.CaretInFirstRow = true;
    cases[3].Facts.CaretOnRowEnd = true;
    cases[4].Facts.WholeTable = true;
    cases[7].Facts.Command = PasteMode::PlainText;
    cases[7].Facts.PlainText = true;
    cases[8].Facts.ShapeSelection = true;
    cases[9].Facts.ColumnBlockAvailable = true;
    // Cases 10 to 12 share one selected range inside a table; the lines after the loop add what
    // makes each differ.
    for (int i : {10, 11, 12}) {
        cases[i].Facts.HasSelection = true;
        cases[i].Facts.SelectionInTable = true;
        cases[i].Facts.RangeCount = 1;
    }
    cases[10].Facts.WholeTable = true;
    cases[11].Facts.WholeTable = true;
    cases[11].Facts.CopiedKind = 2;
    cases[11].Facts.TargetWholeRows = true;
    cases[11].Facts.SingleRangeEndingAtRowEnd = true;
    cases[12].Facts.CellSelectionAcrossCells = true;
    cases[13].Facts.HasSelection = true;
    cases[13].Facts.RangeCount = 3;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // ChoosePasteMode answers twice: the mode is returned and the table shape is written to
        // this variable, so both are compared.
        bool tableShaped = false;
        EXPECT_EQ(ChoosePasteMode(c.Facts, tableShaped), c.Mode);
        EXPECT_EQ(tableShaped, c.TableShaped);
    }
}

TEST(TPasteModeTest, CellIndexAtX)
{
    TTableRowRecord row{};
    row.CellCount = 3;
    row.Cells[0].Right = 1000;
    row.Cells[1].Right = 2000;
    row.Cells[2].Right = 3000;
    // A right edge belongs to the cell after it: 1000 gives cell 1 and 2999 still gives cell 2. At
    // 3000, past the last edge, the answer is 3, the cell count itself, so callers cannot use it
    // as an index unchecked.
    EXPECT_EQ(CellIndexAtX(row, 0), 0);
    EXPECT_EQ(CellIndexAtX(row, 1000), 1);
    EXPECT_EQ(CellIndexAtX(row, 2999), 2);
    EXPECT_EQ(CellIndexAtX(row, 3000), 3);
    row.CellCount = 500; // damaged: never read past the cells a row can hold
    EXPECT_LE(CellIndexAtX(row, 1 << 30), MaxTableCells);
}

TEST_F(TPasteTest, RichTextFlowsIntoTheCaretParagraph)
{
    SetText({u"avant après"});
    SetCaret(0, 6);
    ASSERT_TRUE(PasteRich("un\ndeux"));
    // The first pasted paragraph joins the text before the caret and the last one takes the text
    // after it, so two pasted paragraphs turn one paragraph into two.
    EXPECT_EQ(Text(), u"avant un|deuxaprès");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"avant après");
}

TEST_F(TPasteTest, FailingRichTextFallsBackToUnicodeText)
{
    SetText({u""});
    const std::u16string text = u"texte seul";
    // Clipboard items are byte strings, so the text is written as UTF-16 with the low byte of each
    // character first.
    std::string utf16;
    for (char16_t c : text) {
        utf16.push_back(char(c & 0xFF));
        utf16.push_back(char(c >> 8));
    }
    // The first item makes the fake loader fail on rich text. The paste must then try the Unicode
    // item, and the loader's record shows both attempts in that order.
    Clipboard.Items = {{ClipFormat::RichText, "#fail"}, {ClipFormat::UnicodeText, utf16}};
    TPasteData data;
    data.Kind = editing::TPasteKind::Clipboard;
    data.Command = PasteMode::Ordinary;
    EXPECT_TRUE(actions::Paste(*Doc, data));
    EXPECT_EQ(Text(), u"texte seul");
    ASSERT_GE(Loader.Formats.size(), 2u);
    EXPECT_EQ(Loader.Formats[0], DocFormat::Rtf);
    EXPECT_EQ(Loader.Formats[1], DocFormat::PlainText);
    // The clipboard must be closed again even though the first format failed.
    EXPECT_FALSE(Clipboard.Opened);
}

TEST_F(TPasteTest, ACollectedClipIsPastedFromItsFile)
{
    struct TCase {
        const char* Name;
        int32_t Format;
        std::string Bytes;
        std::u16string Text;
        DocFormat LoaderFormat;
    };
    // The lengths are given because the bytes contain zeros, where a plain literal would be cut.
    // Ten bytes make the five characters of "collé"; of the eleven rich text bytes only the five
    // before the zero count.
    const TCase cases[] = {
        {"Unicode text as plain text", ClipFormat::UnicodeText, std::string("c\0o\0l\0l\0\xE9\0", 10),
         u"coll\u00E9", DocFormat::PlainText},
        {"rich text up to its first zero", ClipFormat::RichText, std::string("riche\0reste", 11), u"riche",
         DocFormat::Rtf},
    };
    // Whatever the clipboard holds, the clip is what is pasted.
    Clipboard.Items = {{ClipFormat::UnicodeText, std::string("x\0", 2)}};
    // The process id in the name keeps test processes running at the same time from writing to the
    // same file.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("corvalen-clip-" + std::to_string(::getpid()) + ".clp");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u""});
        {
            // The stream lives in its own block so that it is flushed and closed before the paste
            // reads the file.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(c.Bytes.data(), std::streamsize(c.Bytes.size()));
        }
        TCollectedClip clip{c.Format, file.u16string()};
        Clipboard.Clip = &clip;
        Loader.Formats.clear();
        TPasteData data;
        EXPECT_TRUE(actions::Paste(*Doc, data));
        // The clip is a local of this round, so the fake clipboard must let go of its address
        // before the round ends.
        Clipboard.Clip = nullptr;
        EXPECT_EQ(Text(), c.Text);
        ASSERT_FALSE(Loader.Formats.empty());
        // The last format asked of the loader is the one that produced the text.
        EXPECT_EQ(Loader.Formats.back(), c.LoaderFormat);
    }
    std::filesystem::remove(file);
}

TEST_F(TPasteTest, BitmapBesideIgnoredFilesPastesThePicture)
{
    SetText({u""});
    // The bitmap bytes need not decode: what counts is whether the paste asks the clipboard for
    // that format after the tools decline the files.
    Clipboard.Items = {{ClipFormat::Files, "/tmp/inconnu.xyz\n"}, {ClipFormat::Bitmap, "not a png"}};
    Tools.FilesHandled = false;
    TPasteData data;
    actions::Paste(*Doc, data);
    ASSERT_EQ(Tools.DroppedFiles.size(), 1u);
    EXPECT_EQ(Tools.DroppedFiles[0], u"/tmp/inconnu.xyz");
    // The files were left alone, so the bitmap is read as the picture to paste.
    EXPECT_NE(std::find(Clipboard.Asked.begin(), Clipboard.Asked.end(), ClipFormat::Bitmap),
              Clipboard.Asked.end());
}

TEST_F(TPasteTest, HandledFilesEndThePaste)
{
    SetText({u""});
    Clipboard.Items = {{ClipFormat::Files, "/tmp/a.rtf\n/tmp/b.rtf\n"}, {ClipFormat::Bitmap, "x"}};
    // With the files taken by the tools, the paste stops there. Both paths, one a line, reach the
    // tools, and the bitmap beside them is not even asked for.
    Tools.FilesHandled = true;
    TPasteData data;
    actions::Paste(*Doc, data);
    EXPECT_EQ(Tools.DroppedFiles.size(), 2u);
    EXPECT_EQ(std::find(Clipboard.Asked.begin(), Clipboard.Asked.end(), ClipFormat::Bitmap),
              Clipboard.Asked.end());
}

TEST_F(TPasteTest, ColumnBlockAddsTheParagraphsItNeeds)
{
    // Paragraphs without lines: each takes the offset of the block's start.
    Fitting.Refuses = true;
    // The five lines start at paragraph 2: "a" and "b" go into "trois" and "quatre", and the other
    // three need new paragraphs, which makes 4 + 3 = 7.
    SetText({u"un", u"deux", u"trois", u"quatre"});
    SetCaret(2, 0);
    Clipboard.Items = {{ClipFormat::ColumnBlock, ""}, {ClipFormat::RichText, "a\nb\nc\nd\ne"}};
    TPasteData data;
    actions::Paste(*Doc, data);
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::Main), 7);
    EXPECT_EQ(Text(), u"un|deux|atrois|bquatre|c|d|e");
}

using TPasteOnLinesTest = TRealLinesFixture;

TEST_F(TPasteOnLinesTest, AColumnBlockGoesLineBelowLineAtTheCaretsX)
{
    SetFrenchLines({u"un bel exemple", u"fin"}); // lines "un bel " and "exemple", then "fin"
    // Four characters of 180 twips put the caret 720 twips into the line. "fin" ends at 540, short
    // of that x, so the third line of the block lands at its end.
    SetCaret(0, 4);
    Clipboard.Items = {{ClipFormat::ColumnBlock, ""}, {ClipFormat::RichText, "A\nB\nC\nD"}};
    TPasteData data;
    ASSERT_TRUE(actions::Paste(*Doc, data));
    // B four characters into the second line, C at the end of the shorter "fin",
    // D in a paragraph added after the text.
    EXPECT_EQ(Text(), u"un bAel exemBple|finC|D");
    // The inserted letters and the added paragraph form one undo step.
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un bel exemple|fin");
}

TEST_F(TPasteOnLinesTest, APictureShrinksToTheWidthOfTheCaretsLine)
{
    SetFrenchLine(u"un bel exemple");
    SetCaret(0, 3);
    ModelOptions.ShrinkPictures = true;
    // The line is 11 x 180 = 1980 twips wide and the picture four times that, 7920, so it has to
    // shrink to 25 percent.
    const int32_t lineWidth = LineChars * CharTwips;
    ASSERT_TRUE(PasteRich("#shape=" + std::to_string(4 * lineWidth) + ",100"));
    ModelOptions.ShrinkPictures = false;
    ASSERT_FALSE(Doc->Shapes().All().empty());
    EXPECT_EQ(Doc->Shapes().All().back()->Props().HorizontalScale, 25)
        << "the line's box, not the page, is the space";
}

// A pasted rectangle whose left or top edge lies less than 36 twips from that of a placed one is
// shifted by 180 along that axis. A left edge at 1020 against 1000 goes to 1200 although the tops
// are 4000 apart, and the right edge moves along to keep the width.
TEST(TPastedShapeTest, MovesOffNearEdgesBy180)
{
    const std::vector<host::TRect> placed = {{1000, 1000, 3000, 2000}};
    struct TCase {
        const char* Name;
        host::TRect Rect;
        host::TRect Want;
    };
    const TCase cases[] = {
        {"left edges 20 twips apart", {1020, 5000, 2020, 6000}, {1200, 5000, 2200, 6000}},
        {"top edges 35 twips apart", {5000, 1035, 6000, 1535}, {5000, 1215, 6000, 1715}},
        {"36 twips apart is clear", {1036, 5000, 2036, 6000}, {1036, 5000, 2036, 6000}},
        {"far away", {8000, 8000, 9000, 9000}, {8000, 8000, 9000, 9000}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // MoveOffNearShapes changes the rectangle in place, so it works on a copy of the constant
        // case.
        host::TRect r = c.Rect;
        MoveOffNearShapes(r, placed);
        EXPECT_EQ(r.Left, c.Want.Left);
        EXPECT_EQ(r.Top, c.Want.Top);
        EXPECT_EQ(r.Right, c.Want.Right);
        EXPECT_EQ(r.Bottom, c.Want.Bottom);
    }
}

TEST_F(TPasteTest, SymbolFontCharacterBecomesASymbolField)
{
    TFakeFonts fonts;
    // The font is registered before the paste names it.
    fonts.Add(true, u"Symbol");
    SetText({u"ab"});
    SetCaret(0, 1);
    TPasteData data;
    data.Kind = editing::TPasteKind::Character;
    data.Character = 0xF061;
    data.FontName = u"Symbol";
    actions::Paste(*Doc, data);
    // Field positions are refreshed before the list is read, as in the other tests here that look
    // up fields after a paste.
    RefreshFieldPositions(*Doc);
    TField* symbol = nullptr;
    for (TField* field : FieldList(*Doc))
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Symbol)
            symbol = field;
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Text, BuildSymbolInstruction(0xF061, u"Symbol"));
    EXPECT_EQ(Doc->ParagraphLength(0), 4);
}

// ---- the column limit: refused with the message, nothing changed

struct TLimitCase {
    const char* Name;
    // One entry for each row of the target table, giving its number of cells.
    std::vector<int> TargetRows;
    // Row and cell are counted from 0.
    int32_t CaretRow;
    int32_t CaretCell;
    // What is pasted, in the notation PasteRich takes.
    std::string Paste;
};

class TColumnLimitTest : public TStructureFixture, public ::testing::WithParamInterface<TLimitCase> {};

// The whole document is compared, paragraph by paragraph, before and after the refused paste,
// together with the undo index and the cell count of each row. A paste that had begun to add rows
// or columns before noticing the limit would show up here.
TEST_P(TColumnLimitTest, RefusesAndChangesNothing)
{
    const TLimitCase& c = GetParam();
    SetTable(c.TargetRows);
    int32_t caret = 0;
    // Each earlier row takes one paragraph for each cell plus its end mark. For rows of 3 and 61
    // with the caret in row 1, cell 60, that gives 3 + 1 = 4, then 4 + 60 = 64.
    for (int32_t r = 0; r < c.CaretRow; ++r)
        caret += c.TargetRows[size_t(r)] + 1;
    SetCaret(caret + c.CaretCell, 0);
    std::vector<std::u16string> before;
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
        before.push_back(Text(p));
    const int32_t undoIndex = Doc->UndoIndex;
    PasteRich(c.Paste);
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back(), ColumnLimitMessage);
    std::vector<std::u16string> after;
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
        after.push_back(Text(p));
    EXPECT_EQ(after, before);
    // An unchanged index means that the refusal leaves no empty step for the user to undo.
    EXPECT_EQ(Doc->UndoIndex, undoIndex);
    for (size_t r = 0; r < c.TargetRows.size(); ++r)
        EXPECT_EQ(CellCount(int32_t(r)), c.TargetRows[r]);
}

// Builds a row in the paste notation: Row(2) gives "|x|x|".
std::string Row(int cells)
{
    std::string row = "|";
    for (int i = 0; i < cells; ++i)
        row += "x|";
    return row;
}

// The cases turn on the step from 63 cells to 64. The first asks for 60 + 4 = 64. In the second 61
// + 2 = 63 still fits and 61 + 3 = 64 does not; in the third 60 + 3 fits and 60 + 4 does not. So
// the later two fail at their second row, after a first row that would have been accepted.
// GoogleTest allows no spaces in parameter names, hence "case" and the index instead of the Name
// texts.
INSTANTIATE_TEST_SUITE_P(
    Paste, TColumnLimitTest,
    ::testing::Values(
        TLimitCase{"60 cells plus 4 new columns", {60}, 0, 0, "#kind=1\n" + Row(4)},
        // The 3-cell row lands on a row appended as a copy of the 61-cell one.
        TLimitCase{"rows of 2 and 3 as new columns on a 61-cell row",
                   {61},
                   0,
                   0,
                   "#kind=1\n" + Row(2) + "\n" + Row(3)},
        // From cell 60: 3 cells fit the caret's row, 4 overflow the appended copy.
        TLimitCase{
            "pasted cells reaching an appended row", {3, 61}, 1, 60, "#kind=0\n" + Row(3) + "\n" + Row(4)}),
    [](const ::testing::TestParamInfo<TLimitCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(TPasteTest, CellsAsNewColumnsWidenEveryRow)
{
    SetTable({2, 2});
    SetCaret(0, 0);
    PasteRich("#kind=1\n|a|\n|b|");
    // One pasted cell for each of the two rows widens both from 2 to 3. The new column goes in
    // before the caret's cell, so "a" becomes paragraph 0.
    EXPECT_EQ(CellCount(0), 3);
    EXPECT_EQ(CellCount(1), 3);
    EXPECT_EQ(Text(0), u"a");
    UndoLast(*Doc);
    EXPECT_EQ(CellCount(0), 2);
    EXPECT_EQ(Text(0), u"0.0");
}

TEST_F(TPasteTest, PastedCellsOverwriteFromTheCaretCell)
{
    SetTable({3, 3});
    SetCaret(5, 0); // row 1, cell 1
    PasteRich("#kind=0\n|p|q|");
    // Starting at cell 1, the two pasted cells fill the row to its end, so no column is added and
    // "1.0" before the caret stays.
    EXPECT_EQ(CellCount(1), 3);
    EXPECT_EQ(Text(4), u"1.0");
    EXPECT_EQ(Text(5), u"p");
    EXPECT_EQ(Text(6), u"q");
}

TEST_F(TPasteTest, OverwrittenCellsTakeTheirObjectsAlong)
{
    SetTable({2, 2});
    TField* bookmark = NewFieldOfKind(*Doc, ObjectKind::Bookmark);
    bookmark->Text = u"signet";
    TPar& cell = *Doc->Paragraph(1);
    (void)cell.DeleteContent(0, cell.Content().Size());
    // The cell's content was deleted together with its end, so the rebuilt content has to finish
    // with a CellEnd code. The bookmark's opening and closing codes enclose the text, so
    // overwriting the cell removes both.
    TParBuilder(cell).Open(*bookmark).Text(u"0.1").Close(*bookmark).Code(CodeType::CellEnd, 0);
    RefreshFieldPositions(*Doc);
    ASSERT_EQ(FieldList(*Doc).size(), 1u);
    SetCaret(1, 0);
    ASSERT_TRUE(PasteRich("#kind=0\n|p|"));
    EXPECT_EQ(Text(1), u"p");
    RefreshFieldPositions(*Doc);
    EXPECT_TRUE(FieldList(*Doc).empty()) << "the bookmark went with its text";
    UndoLast(*Doc);
    RefreshFieldPositions(*Doc);
    // Undo has to bring back the bookmark as well as the cell's text.
    EXPECT_EQ(FieldList(*Doc).size(), 1u);
    EXPECT_EQ(Text(1), u"0.1");
}

TEST_F(TPasteTest, APictureInAPastedCellComesWithIt)
{
    SetTable({2, 2});
    SetCaret(1, 0);
    const size_t shapesBefore = Doc->Shapes().All().size();
    // The "@" in the cell makes the fake source put a picture there.
    ASSERT_TRUE(PasteRich("#kind=0\n|@|"));
    ASSERT_EQ(Doc->Shapes().All().size(), shapesBefore + 1);
    TShape* shape = Doc->Shapes().All().back().get();
    // The shape was loaded elsewhere, so it must now name the target document as its owner.
    EXPECT_EQ(shape->Owner(), Doc);
    const TPar& cell = *Doc->Paragraph(1);
    bool found = false;
    const uint8_t* d = cell.Content().Data();
    // Content mixes characters and codes of different sizes. The walk steps by CharBytes or
    // CodeBytes according to what it stands on; a wrong step would read the following data out of
    // place.
    for (size_t at = 0; at + CharBytes <= cell.Content().Size() && !found;) {
        if (!IsCodeAt(d + at)) {
            at += CharBytes;
            continue;
        }
        // The inline code carries the shape's handle as a 32-bit value, so the handle is cut down
        // to the same width before comparing.
        found = CodeTypeAt(d + at) == CodeType::InlineShape &&
                CodeValueAt(d + at) == int32_t(uint32_t(shape->Handle()));
        at += CodeBytes;
    }
    EXPECT_TRUE(found) << "the cell holds the picture's code";
    UndoLast(*Doc);
    EXPECT_EQ(Text(1), u"0.1");
}

TEST_F(TPasteTest, ATablePasteRepairsTheTableItReshapes)
{
    SetTable({2, 2});
    SetCaret(0, 0);
    // Whole rows go in above the caret's row: the pasted row of covered cells
    // goes, and the merge start above it, covering nothing now, loses its flags.
    ASSERT_TRUE(PasteRich("#kind=2\n|^a|b|\n|_|_|"));
    std::vector<TTableRow*> rows;
    TDocRange table;
    Doc->TableRows(0, rows, table);
    // Two target rows and the one pasted row that survives make three; keeping the row of covered
    // cells would make four.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Text(0), u"a");
    EXPECT_EQ(rows[0]->Record.Cells[0].MergeStart, 0);
    EXPECT_EQ(rows[0]->Record.Cells[0].Merged, 0);
    UndoLast(*Doc);
    EXPECT_EQ(CellCount(0), 2);
    EXPECT_EQ(Text(0), u"0.0");
    // The paste had added a row, so the list is collected again after undo.
    Doc->TableRows(0, rows, table);
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(TPasteTest, SelectedCellsTakeThePastedCellsRecordsButKeepTheirEdges)
{
    SetTable({2, 2});
    Select(1, 0, 1, Doc->ParagraphLength(1) - 1); // cell 0.1
    // The "!" gives the first pasted cell bottom alignment. One cell is selected, so "a" lands
    // there and "b" has no target.
    ASSERT_TRUE(PasteRich("|!a|b|"));
    EXPECT_EQ(Text(1), u"a");
    std::vector<TTableRow*> rows;
    TDocRange table;
    Doc->TableRows(0, rows, table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Record.Cells[1].VerticalAlignment, model::TCellVAlign::Bottom);
    EXPECT_EQ(rows[0]->Record.Cells[1].Right, 2000) << "the target cell keeps its edge";
    // The neighbouring cell was outside the selection and keeps its own alignment.
    EXPECT_EQ(rows[0]->Record.Cells[0].VerticalAlignment, model::TCellVAlign::Top);
    UndoLast(*Doc);
    EXPECT_EQ(Text(1), u"0.1");
    EXPECT_EQ(rows[0]->Record.Cells[1].VerticalAlignment, model::TCellVAlign::Top);
}

TEST_F(TPasteTest, TextSpreadsOverTheSelectedCellsInReadingOrder)
{
    struct TCase {
        const char* Name;
        const char* Lines;
        std::vector<std::u16string> Cells; // 0.0, 0.1, 1.0, 1.1
    };
    const TCase cases[] = {
        {"a paragraph a cell, from the first again", "un\ndeux\ntrois", {u"un", u"deux", u"trois", u"un"}},
        {"tabbed paragraphs give a value a cell", "a\tb\nc\td", {u"a", u"b", u"c", u"d"}},
        {"one paragraph fills every cell", "x", {u"x", u"x", u"x", u"x"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetTable({2, 2});
        // Paragraphs 0, 1, 3 and 4 are the four cells; 2 is the first row's end mark, which the
        // checks below skip. Three pasted paragraphs for four cells start over, so the last cell
        // gets "un" again.
        Select(0, 0, 4, Doc->ParagraphLength(4) - 1);
        ASSERT_TRUE(PasteRich(c.Lines));
        EXPECT_EQ(Text(0), c.Cells[0]);
        EXPECT_EQ(Text(1), c.Cells[1]);
        EXPECT_EQ(Text(3), c.Cells[2]);
        EXPECT_EQ(Text(4), c.Cells[3]);
        // Spreading text fills the cells already there and adds no column.
        EXPECT_EQ(CellCount(0), 2);
        UndoLast(*Doc);
        EXPECT_EQ(Text(0), u"0.0");
        EXPECT_EQ(Text(4), u"1.1");
    }
}

TEST_F(TPasteTest, CopiedFloatingShapesAreAnchoredAtTheCaretOnTopAndSelected)
{
    SetText({u"abc", u"de"});
    TShape& placed = *Doc->Shapes().NewShape();
    placed.Props().WrapType = 2;
    // The placed shape's order of 5 is the base: the two pasted shapes must get 6 and 7.
    placed.Props().ZOrder = 5;
    SetCaret(0, 1);
    const size_t shapesBefore = Doc->Shapes().All().size();
    ASSERT_TRUE(PasteRich("#floating=0\n#floating=0"));
    EXPECT_EQ(Text(), u"abc|de") << "no text comes with the shapes";
    ASSERT_EQ(Doc->Shapes().All().size(), shapesBefore + 2);
    ASSERT_EQ(Doc->Select().SelectedShapes().size(), 2u);
    std::vector<int32_t> z;
    for (TShape* shape : Doc->Select().SelectedShapes()) {
        ASSERT_NE(shape->AnchorObject(), nullptr);
        EXPECT_EQ(shape->AnchorObject()->Owner(), Doc);
        // The anchor object's own position shows where the shape hangs: both must be at the caret,
        // paragraph 0, offset 1.
        const TDocRange anchor = GetFieldRange(*Doc, *shape->AnchorObject());
        EXPECT_EQ(anchor.Start.Paragraph, 0);
        EXPECT_EQ(anchor.Start.Offset, 1);
        z.push_back(shape->Props().ZOrder);
    }
    EXPECT_EQ(z, (std::vector<int32_t>{6, 7})) << "above the shapes already there, in their order";
    UndoLast(*Doc);
    // Undo clears the shape selection but leaves the pasted shapes in the list, marked with the
    // Removed flag. Code that counts shapes must therefore look at the flag and not at the list's
    // size.
    EXPECT_TRUE(Doc->Select().SelectedShapes().empty());
    for (size_t i = shapesBefore; i < Doc->Shapes().All().size(); ++i)
        EXPECT_NE(Doc->Shapes().All()[i]->Flags & ShapeFlag::Removed, 0)
            << "the pasted shapes count as removed";
}

TEST_F(TPasteTest, ALonePastedPictureShrinksToTheSpaceAtTheCaret)
{
    SetText({u"x"});
    // The section ranges are brought up to date before the text width is read from the first
    // section.
    Doc->Sections().UpdateSectionRanges();
    const int32_t width = Doc->Sections().At(0)->PageParams.TextWidth;
    ASSERT_GT(width, 0);
    // The picture is made from the page's own width, so the expected 50 percent holds whatever the
    // default page is.
    const std::string wide = "#shape=" + std::to_string(2 * width) + ",100";
    struct TCase {
        const char* Name;
        std::string Lines;
        bool Shrink;
        int32_t Scale;
    };
    const TCase cases[] = {
        {"twice the text width takes half", wide, true, 50},
        {"the option off keeps its size", wide, false, 100},
        {"a picture among text keeps its size", wide + "\ntexte", true, 100},
        {"a small picture is never enlarged", "#shape=100,100", true, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The text is set afresh in each round, so a picture from an earlier case is not beside
        // the caret.
        SetText({u"x"});
        ModelOptions.ShrinkPictures = c.Shrink;
        ASSERT_TRUE(PasteRich(c.Lines));
        // The pasted shape is the last one handed to the document.
        ASSERT_FALSE(Doc->Shapes().All().empty());
        EXPECT_EQ(Doc->Shapes().All().back()->Props().HorizontalScale, c.Scale);
        EXPECT_EQ(Doc->Shapes().All().back()->Props().VerticalScale, c.Scale);
    }
    ModelOptions.ShrinkPictures = false;
}

// ---- inserting another document

TEST_F(TPasteTest, MissingStyleIsImportedAndSameNamedOneKept)
{
    SetText({u"x"});
    auto own = std::make_unique<TStyle>(&Doc->Styles());
    own->Name = own->DisplayName = u"Citation";
    // Clearing both formats leaves their attributes unset, so italic is the one character
    // attribute this style defines. Bold still being Unset after the paste shows that the source's
    // definition was not merged in.
    ClearCharFormat(own->CharFormat);
    ClearParFormat(own->ParFormat);
    own->CharFormat[CharAttr::Italic] = 1;
    // Add returns the stored style, whose ParFormat.Style is the number paragraphs use to refer to
    // it.
    const int32_t citation = Doc->Styles().Add(std::move(own)).ParFormat.Style;
    const int32_t stylesBefore = Doc->Styles().Count();
    SetCaret(0, 1);
    PasteRich("#style=Citation\nun\n#style=Nouveau\ndeux\ntrois");
    // Two styles are named in the paste, but "Citation" is matched by name, so the count rises by
    // one.
    EXPECT_EQ(Doc->Styles().Count(), stylesBefore + 1);
    const int32_t added = Doc->Styles().Find(u"Nouveau");
    ASSERT_GE(added, 0);
    // The caret paragraph takes the style of the first pasted paragraph, translated to the
    // target's own number for that name.
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, citation);
    EXPECT_EQ(Doc->Styles().At(citation).CharFormat[CharAttr::Italic], 1);
    EXPECT_EQ(Doc->Styles().At(citation).CharFormat[CharAttr::Bold], Unset);
    EXPECT_EQ(Doc->Paragraph(1)->Format().Style, added);
}

TEST_F(TPasteTest, NotesAndHeadersComeWithTheirObjects)
{
    SetText({u"cible"});
    SetCaret(0, 5);
    ASSERT_TRUE(PasteRich("avant\nnote:la note\nheader:en-tête\nfin"));
    // Notes and headers are separate stories in the same paragraph numbering, so the story's first
    // index can be given straight to Text.
    const int32_t notes = Doc->FirstParagraphOfStory(TStory::Footnotes);
    ASSERT_EQ(Doc->StoryParagraphCount(TStory::Footnotes), 1);
    EXPECT_EQ(Text(notes), u"la note");
    const int32_t headers = Doc->FirstParagraphOfStory(TStory::HeadersFooters);
    ASSERT_GE(Doc->StoryParagraphCount(TStory::HeadersFooters), 1);
    EXPECT_EQ(Text(headers), u"en-tête");
    EXPECT_EQ(Text(1), u"appel1");
    // The objects the pasted codes name are the target's now.
    RefreshFieldPositions(*Doc);
    int kinds = 0;
    for (TField* field : FieldList(*Doc)) {
        EXPECT_EQ(field->Owner(), Doc);
        if (field->Kind == ObjectKind::NoteReference || field->Kind == ObjectKind::Note ||
            field->Kind == ObjectKind::Container)
            ++kinds;
    }
    // One note brings two objects, its reference and the note itself, and the header brings a
    // container.
    EXPECT_EQ(kinds, 3);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"cible");
    // Undoing the paste must also empty the footnote story, or a note without a reference would
    // remain.
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::Footnotes), 0);
}

TEST_F(TPasteTest, FullSaveIntoAnEmptyDocumentBringsItsPageSetup)
{
    struct TCase {
        const char* Name;
        bool Empty;
        uint32_t Flags;
        int32_t Left;
    };
    const TCase cases[] = {
        {"an empty document takes it", true, 0, 2500},
        {"not in insert mode", true, PasteModeFlag::InsertMode, 1417},
        {"not into text", false, 0, 1417},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Empty ? u"" : u"texte"});
        Doc->Sections().UpdateSectionRanges();
        // The target gets a margin unlike the pasted 2500, so the result tells which page setup
        // won.
        Doc->Sections().At(0)->PageParams.LeftMargin = 1417;
        // PasteModeFlags gives access to a shared setting, so it is put back to 0 after the paste
        // and the next case starts without insert mode.
        PasteModeFlags() = c.Flags;
        PasteRich("#fullsave\n#left=2500\nun\ndeux");
        PasteModeFlags() = 0;
        // Reading the last section works whether or not the paste adds one.
        EXPECT_EQ(Doc->Sections().At(Doc->Sections().Count() - 1)->PageParams.LeftMargin, c.Left);
    }
}

} // namespace
