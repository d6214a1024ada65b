/*
 * Checks helpers that work on the document model: recognising typed list numbers, snapping to the
 * tab grid, creating fields and lists, and reading a table gallery. Fakes for the options,
 * platform, shell and files take the place of the real services while they are in scope, so no
 * dialog, keyboard or disk is needed. The gallery test builds its document paragraph by paragraph
 * and lets the loader find it as an open document.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"
#include "model/Services.h"

#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

using namespace model;

TEST(ModelHelpersTest, TypedListNumbers)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::vector<int32_t> Formats;
        std::vector<int32_t> Starts;
        std::u16string Level;
    };
    // A null character marks the place of the number in a level's text. It is built by count
    // because a literal would end at the null.
    const std::u16string zero(1, u'\0');
    // Formats and Starts run in parallel, one start for each possible reading: "(c)" is either the
    // roman numeral 100 or the third letter. A repeated letter goes on after z, so "aa" is 26 + 1
    // = 27, whereas "ab" is no number at all.
    const TCase cases[] = {
        {"one and a full stop", u"1.", {0}, {1}, zero + u"."},
        {"leading zero", u"01.", {22}, {1}, zero + u"."},
        {"twelve", u"12)", {0, 22}, {12, 12}, zero + u")"},
        {"letter in parentheses", u"(b)", {4}, {2}, u"(" + zero + u")"},
        {"roman or letter", u"(c)", {2, 4}, {100, 3}, u"(" + zero + u")"},
        {"repeated letter", u"aa.", {4}, {27}, zero + u"."},
        {"upper roman", u"IV.", {1}, {4}, zero + u"."},
        {"mixed letters", u"ab.", {}, {}, u""},
        {"no closing mark", u"12", {}, {}, u""},
        {"open parenthesis needs a closing one", u"(1.", {}, {}, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int32_t> formats;
        std::vector<int32_t> starts;
        std::u16string level;
        // Text that is not a number must give false and leave all three results empty.
        EXPECT_EQ(RecogniseTypedListNumber(c.Text, level, formats, starts), !c.Formats.empty());
        EXPECT_EQ(formats, c.Formats);
        EXPECT_EQ(starts, c.Starts);
        EXPECT_EQ(level, c.Level);
    }
}

TEST(ModelHelpersTest, TabGridSnapping)
{
    TFakeOptions options;
    TFakePlatform platform;
    // Half of a quarter centimetre: 1000 twips is 14.1 eighths of a centimetre.
    EXPECT_EQ(SnapToTabGrid(1000, int32_t(0x80000000), {}, true), 992);
    // The candidate at 1050 is taken although the grid position 992 is closer to 1000.
    EXPECT_EQ(SnapToTabGrid(1000, 1050, {}, true), 1050); // a near candidate wins
    // A candidate 200 twips away is too far to attract the position, and 0x80000000 means no
    // candidate, so the grid decides.
    EXPECT_EQ(SnapToTabGrid(1000, 1200, {int32_t(0x80000000)}, true), 992);
    // 0x12 is the virtual key code of Alt. Holding it turns snapping off, unless the last argument
    // tells the call not to look at the key.
    platform.KeysDown.insert(0x12);
    EXPECT_EQ(SnapToTabGrid(1000, 1050, {}, true), 1000);
    EXPECT_EQ(SnapToTabGrid(1000, int32_t(0x80000000), {}, false), 992);
    // The step is 1440 / 2 / 6 / 2 = 60 twips, and 1000 lies nearest to 17 * 60 = 1020.
    options.Unit = 2; // points: half of a sixth of half an inch
    platform.KeysDown.clear();
    EXPECT_EQ(SnapToTabGrid(1000, int32_t(0x80000000), {}, true), 1020);
}

TEST(ModelHelpersTest, Factories)
{
    TDoc doc;
    TField* bookmark = NewBookmark(doc, u"marque");
    EXPECT_EQ(bookmark->Kind, ObjectKind::Bookmark);
    EXPECT_EQ(bookmark->Text, u"marque");
    EXPECT_EQ(NewFieldOfCode(doc, 37)->Code, 37);
    EXPECT_EQ(NewFieldOfKind(doc, ObjectKind::Note)->Kind, ObjectKind::Note);
    TAutoList* list = NewAutoList(doc);
    list->SimpleList = 1;
    list->Levels[0].NumberFormat = 3;
    TAutoList* clone = CloneAutoList(doc, *list);
    // The clone has equal levels but a handle of its own, and belongs to the document it was made
    // for.
    EXPECT_TRUE(clone->SameLevels(*list, 0));
    EXPECT_NE(clone->Handle(), list->Handle());
    EXPECT_TRUE(doc.OwnsList(clone->Handle()));
}

TEST(ModelHelpersTest, ObjectKindCodesOutsideTheKnownKindsReadAsBookmarks)
{
    // The code must be checked at its full width: cut down to 8 or 16 bits, 0x10000 would become 0
    // and pass for a field.
    const struct {
        int Code;
        ObjectKind Kind;
    } cases[] = {
        {0, ObjectKind::Field},      {2, ObjectKind::Note},           {5, ObjectKind::Container},
        {8, ObjectKind::DropCap},    {-1, ObjectKind::Bookmark},      {9, ObjectKind::Bookmark},
        {255, ObjectKind::Bookmark}, {0x10000, ObjectKind::Bookmark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectKindFromCode(c.Code), c.Kind) << c.Code;
}

namespace {
// Serves as the file service from construction to destruction, counts the attempts to load a
// document and makes each one fail.
class TFakeFiles : public TFileServices {
public:
    TFakeFiles() { model::Services().Install(this); }
    ~TFakeFiles() override { model::Services().Uninstall(this); }
    int Loads = 0;
    host::TStatus LoadDocument(TDoc&, TDocOpeningOptions&) override
    {
        ++Loads;
        return host::TError{"no file in this test"};
    }
};
} // namespace

TEST(ModelHelpersTest, TableGalleryTakesTheFirstTable)
{
    TFakePlatform platform;
    TFakeShell shell;
    TDoc gallery;
    AddTextParagraph(gallery, u"avant");
    // Adds one cell holding a single paragraph. The left indent differs from cell to cell, so the
    // checks can tell which cell a format came from.
    auto cell = [&gallery](std::u16string_view text, int32_t left) {
        TPar& par = AddParagraph(gallery);
        TParBuilder(par).Attr(1, 28).Text(text).Code(CodeType::CellEnd, 0);
        par.Format().InTable = 1;
        par.Format().LeftIndent = int16_t(left);
    };
    // Closes a row. The marker paragraph follows the row's cells and carries the handle of the
    // row's record, which is how the loader gets from the text to the record.
    auto rowEnd = [&gallery](const TTableRow& row) {
        TPar& marker = AddParagraph(gallery);
        marker.AppendCode(CodeType::RowEnd, int32_t(row.Handle()));
        marker.Format().InTable = 1;
    };
    TTableRow* row = gallery.NewTableRow();
    row->Record.CellCount = 2;
    row->Record.Cells[1].Right = 4000;
    row->Record.Cells[1].Span = 3;
    cell(u"a", 100);
    cell(u"b", 200);
    rowEnd(*row);
    // A second row whose record counts three cells but holds one.
    TTableRow* shortRow = gallery.NewTableRow();
    shortRow->Record.CellCount = 3;
    cell(u"c", 300);
    rowEnd(*shortRow);
    AddTextParagraph(gallery, u"après");

    platform.TableFile = u"/tables.rtf";
    // The gallery is registered as already open under the name the platform gives, so the rows
    // come from this document and not from disk.
    shell.OpenByName[u"/tables.rtf"] = &gallery;
    std::vector<TGalleryCellFormat> formats;
    const std::vector<TTableRowRecord> rows = LoadTableGallery(&formats);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Cells[1].Right, 4000);
    EXPECT_EQ(rows[0].Cells[1].Span, 3); // the grid columns stay
    // Formats is an index into the list of cell formats, which runs on across rows: a, b and c
    // take 0, 1 and 2. Cells that the record counts but the text lacks get -1.
    EXPECT_EQ(rows[0].Cells[1].Formats, 1);
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_EQ(formats[1].Paragraph.LeftIndent, 200);
    EXPECT_EQ(formats[0].Characters[CharAttr::Size], 28);
    EXPECT_EQ(rows[1].Cells[0].Formats, 2);
    EXPECT_EQ(formats[2].Paragraph.LeftIndent, 300);
    EXPECT_EQ(rows[1].Cells[1].Formats, -1);
    EXPECT_EQ(rows[1].Cells[2].Formats, -1);

    TFakeFiles files;
    shell.OpenByName.clear();
    EXPECT_TRUE(LoadTableGallery(nullptr).empty()); // no such file: nothing loaded
    // The counter shows that the empty result came without a call to the file service.
    EXPECT_EQ(files.Loads, 0);
}
