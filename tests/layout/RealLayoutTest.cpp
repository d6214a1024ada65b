// The box tree, flow and pagination with the real line fitting, the real view
// services and the synthetic font.

#include "editing/LayoutView.h"
#include "editing/Services.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LayoutCheck.h"
#include "layout/LineFitting.h"
#include "layout/LayoutState.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace model;
using namespace layout;

namespace {

/// A document of paragraphs in the synthetic font at 15 points: 12-pixel
/// characters, 360-twip lines, about 55 characters a line.
struct TRealLayoutTest : ::testing::Test {
    TFakeOptions Options;
    TFakeShell Shell;
    TFakeDocEditing Editing;
    std::unique_ptr<TFontManager> Manager;
    std::unique_ptr<TDoc> Doc;
    int32_t Font = 0;

    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallDefaultServices();
        Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Doc->RemoveParagraph(0);
        TPageParams& p = Doc->Sections().At(0)->PageParams;
        p.PaperWidth = 12000;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 1000;
        p.PaperHeight = 2000 + 10 * 360;
        p.TextWidth = 10000;
        Doc->View().UpdatePageGeometry();
    }

    void TearDown() override
    {
        ExpectLayoutValid(*Doc);
        Doc.reset();
        EXPECT_EQ(LiveBoxCount(), 0u);
        EXPECT_EQ(LiveLayoutStateCount(), 0u);
        Manager.reset();
    }

    TPar& Paragraph(std::u16string_view text)
    {
        TPar& par = AddParagraph(*Doc);
        TParBuilder(par).Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Text(text).End();
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            Doc->Paragraph(i)->SetIndex(i);
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
        return par;
    }

    /// Four lines of words: "w00 w01 w02 ...".
    TPar& Prose(int32_t words = 52)
    {
        std::u16string text;
        for (int32_t i = 0; i < words; ++i) {
            const std::string word = "w" + std::to_string(10 + i);
            text.append(word.begin(), word.end());
            text += u' ';
        }
        return Paragraph(text);
    }

    TDocLayout& Layout() { return DocLayout(*Doc); }
};

struct TSlot {
    const TLayoutBox* Box;
    int32_t Index;
    bool operator==(const TSlot&) const = default;
};

std::vector<TSlot> SlotsOf(const TPar& par)
{
    std::vector<TSlot> slots;
    for (const TLinePtr& line : par.Lines())
        slots.push_back({line->Box, line->IndexInBox});
    return slots;
}

TEST_F(TRealLayoutTest, ParagraphsBreakIntoLinesOfTheirBoxWidth)
{
    TPar& par = Prose();
    Paginate(*Doc, 0, 100);
    ASSERT_GT(par.GetLineCount(), 1);
    EXPECT_EQ(par.GetLine(0)->Height, 360);
    EXPECT_EQ(par.GetLine(0)->Width, 10000);
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

TEST_F(TRealLayoutTest, AnEditKeepingLineHeightsKeepsEverySlot)
{
    for (int i = 0; i < 6; ++i)
        Prose();
    Paginate(*Doc, 0, 100);
    ASSERT_GE(Layout().PageCount(), 3);
    TPar& par = *Doc->Paragraph(3);
    const std::vector<TSlot> before = SlotsOf(par);
    // "w20" becomes "x20": the same width in the synthetic font.
    const int32_t at = 40;
    ASSERT_EQ(par.GetCharAt(at), u'w');
    ASSERT_TRUE(par.DeleteContent(par.StreamOffsetOf(at), CharBytes).IsOk());
    ASSERT_TRUE(par.InsertText(at, u"x").IsOk());
    Doc->RelayoutParagraph(3);
    EXPECT_EQ(SlotsOf(par), before);
    EXPECT_EQ(Doc->CurrentPostActions().FirstPage, TPostActions::NoPage) << "nothing to paginate again";
}

TEST_F(TRealLayoutTest, AnEditAddingALineIsPlacedByPaginationFromItsPage)
{
    for (int i = 0; i < 6; ++i)
        Prose();
    Paginate(*Doc, 0, 100);
    TPar& par = *Doc->Paragraph(3);
    const int32_t page = TBox::From(par.GetLine(0)->Box)->Page->PageIndex;
    const TPage* earlier = Layout().Page(0);
    ASSERT_TRUE(par.InsertText(10, std::u16string(120, u'y')).IsOk());
    Doc->RelayoutParagraph(3);
    for (const TLinePtr& line : par.Lines())
        EXPECT_EQ(line->Box, nullptr) << "placed again by the pagination that was marked";
    ExpectLayoutValid(*Doc);
    ASSERT_FALSE(Editing.Invalidated.empty());
    EXPECT_EQ(Editing.Invalidated.back(), 3);

    Paginate(*Doc, page, Layout().PageCount() + 5);
    EXPECT_EQ(Layout().Page(0), earlier) << "earlier pages untouched";
    for (const TLinePtr& line : par.Lines())
        EXPECT_NE(line->Box, nullptr);
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

TEST_F(TRealLayoutTest, EditingFindsThePagesOfItsChangesThroughTheLayout)
{
    editing::InstallDefaultServices();
    for (int i = 0; i < 6; ++i)
        Prose();
    EXPECT_EQ(editing::PageOfParagraph(*Doc, 3), -1) << "not laid out yet";
    Paginate(*Doc, 0, 100);
    TPar& par = *Doc->Paragraph(3);
    const int32_t page = TBox::From(par.GetLine(0)->Box)->Page->PageIndex;
    ASSERT_GT(page, 0);
    EXPECT_EQ(editing::PageOfParagraph(*Doc, 3), page);
    const int32_t lastLine = par.GetLineCount() - 1;
    EXPECT_EQ(editing::PageOfPosition(*Doc, {3, par.Length() - 1, 0, 0}),
              TBox::From(par.GetLine(lastLine)->Box)->Page->PageIndex);
    EXPECT_FALSE(editing::HasPendingNotes(*Doc, page));
    EXPECT_FALSE(editing::HasPendingNotes(*Doc, 1000));

    ASSERT_TRUE(par.InsertText(10, std::u16string(120, u'y')).IsOk());
    Doc->RelayoutParagraph(3);
    EXPECT_EQ(Doc->CurrentPostActions().FirstPage, page - 1)
        << "from the page before the edited one: text may flow back";
    Paginate(*Doc, page, Layout().PageCount() + 5);
    EXPECT_TRUE(IsLayoutComplete(*Doc));
    EXPECT_EQ(editing::PageOfParagraph(*Doc, 3), page);
}

TEST_F(TRealLayoutTest, ALoneSectionEndIsAMarkBesideThePreviousLine)
{
    TSection* first = Doc->Sections().At(0);
    TSection* second = Doc->Sections().NewSection();
    second->PageParams = first->PageParams;
    first->Format.BreakKind = TBreakKind::Continuous;
    Paragraph(u"Un deux trois");
    TPar& mark = AddParagraph(*Doc);
    TParBuilder(mark)
        .Attr(CharAttr::Font, Font)
        .Code(CodeType::SectionEnd, int32_t(uint32_t(first->Handle())));
    Paragraph(u"Quatre");
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
        Doc->Paragraph(i)->SetIndex(i);
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    Paginate(*Doc, 0, 100);
    const TLine* previous = Doc->Paragraph(0)->GetLine(0);
    const TLine* line = mark.GetLine(0);
    ASSERT_NE(line->Box, nullptr);
    EXPECT_TRUE(line->Flags & LineFlag::SectionMarkLine);
    EXPECT_EQ(line->Top, previous->Top);
    EXPECT_EQ(line->XPositions.front(), previous->XPositions.back());
    EXPECT_GE(line->XPositions.back() - line->XPositions.front(), 150);
}

// A table wider than the page is placed all the same, cut at the page's edge: pagination ends
// after a few pages, whatever the page's width, the rows' contents and their merges, and the
// text after the table is placed.
TEST_F(TRealLayoutTest, ATableWiderThanANarrowPageIsPlacedAndPaginationEnds)
{
    struct TCase {
        int32_t PaperWidth; // twips
        int32_t Columns;
        int32_t CellWidth;     // twips
        int32_t WordsInCell;   // "wa wb ..." in the synthetic font
        int32_t WordsBefore;   // of a paragraph before the table
        bool Merged;           // the first column's cells are one vertical merge
        bool Header = false;   // the first row repeats on every page
        int32_t RowHeight = 0; // twips, negative for an exact height
    };
    const TCase cases[] = {
        {3168, 3, 2500, 3, 1, false},  // 2.2 inches: the table three times the text width
        {3168, 3, 1200, 12, 1, false}, // a table a little wider than the text
        {1500, 3, 3000, 30, 1, false}, // text narrower than one cell
        {800, 3, 4000, 1, 1, false},   // text 0 twips wide
        {3168, 1, 3000, 12, 14, true}, // one merged column whose text runs past the page
        {1100, 1, 1500, 12, 8, true},
        {3168, 2, 3000, 12, 14, true},
        {3168, 1, 3000, 60, 0, true}, // a merged cell taller than a page
        // A repeated first row leaves too little of each page for the next row.
        {3168, 2, 2000, 20, 0, false, true},
        // Rows of an exact height taller than the page.
        {3168, 3, 2500, 3, 0, false, false, -6000},
        {800, 4, 4000, 3, 2, false, true, -6000},
        {800, 4, 4000, 3, 0, true, false, -4000},
        {3168, 2, 4000, 3, 0, true, false, -4000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.PaperWidth << " " << c.Columns << " " << c.CellWidth << " " << c.WordsInCell << " "
                     << c.WordsBefore << " " << c.Merged << " " << c.Header);
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        Doc->RemoveParagraph(0);
        TPageParams& p = Doc->Sections().At(0)->PageParams;
        p.PaperWidth = c.PaperWidth;
        p.LeftMargin = p.RightMargin = 400;
        p.TopMargin = p.BottomMargin = 720;
        p.PaperHeight = 1440 + 10 * 360;
        p.TextWidth = std::max(0, p.PaperWidth - 800);
        Doc->View().UpdatePageGeometry();
        std::u16string before = u"Avant";
        for (int32_t i = 0; i < c.WordsBefore; ++i)
            before += u" avant";
        Paragraph(before);
        std::u16string words;
        for (int32_t i = 0; i < c.WordsInCell; ++i)
            words += u"w" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < c.Columns; ++k) {
                TPar& cell = AddParagraph(*Doc);
                TableParFormat(cell.Format());
                TParBuilder(cell)
                    .Attr(CharAttr::Font, Font)
                    .Attr(CharAttr::Size, 30)
                    .Text(c.Merged && k == 0 && r > 0 ? u"" : std::u16string_view(words))
                    .Code(CodeType::CellEnd, 0);
            }
            TTableRow* row = Doc->NewTableRow();
            row->Record.CellCount = c.Columns;
            row->Record.HeaderRow = c.Header && r == 0;
            row->Record.Height = c.RowHeight;
            for (int k = 0; k < c.Columns; ++k) {
                TTableCell& cell = row->Record.Cells[size_t(k)];
                cell.Right = c.CellWidth * (k + 1);
                if (c.Merged && k == 0) {
                    cell.Merged = 1;
                    cell.MergeStart = r == 0;
                }
            }
            TPar& marker = AddParagraph(*Doc);
            TableParFormat(marker.Format());
            TParBuilder(marker).Code(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
        }
        TPar& after = Paragraph(u"Après");
        Paginate(*Doc, 0, 200);
        EXPECT_TRUE(IsLayoutComplete(*Doc));
        EXPECT_TRUE(after.IsLaidOut());
        EXPECT_LE(Layout().PageCount(), 12);
        ExpectLayoutValid(*Doc);
    }
}

// A face the document names but this machine lacks is laid out in the installed face of its
// kind: a monospace face keeps every advance equal, where the fallback for a face nothing is
// said of is proportional.
TEST_F(TRealLayoutTest, AnAbsentMonospaceFaceLaysOutWithMonospaceAdvances)
{
    host::TFaceTraits mono;
    mono.PitchAndFamily = host::pitchfamily::Modern | host::pitchfamily::FixedPitch;
    const int32_t consolas = int32_t(uint32_t(Manager->FindFont(u"Consolas", 0, mono)->Handle));
    const int32_t unknown = int32_t(uint32_t(Manager->FindFont(u"Police Sans Description", 0)->Handle));
    ASSERT_FALSE(Manager->FindFont(u"Consolas", 0)->Installed);
    auto line = [&](int32_t font, std::u16string_view text) {
        TPar& par = AddParagraph(*Doc);
        TParBuilder(par).Attr(CharAttr::Font, font).Attr(CharAttr::Size, 24).Text(text).End();
        return &par;
    };
    const TPar* monoNarrow = line(consolas, u"iiiiiiiiii");
    const TPar* monoWide = line(consolas, u"WWWWWWWWWW");
    const TPar* plainNarrow = line(unknown, u"iiiiiiiiii");
    const TPar* plainWide = line(unknown, u"WWWWWWWWWW");
    const TPar* courier =
        line(int32_t(uint32_t(Manager->FindFont(u"Courier New", 0)->Handle)), u"WWWWWWWWWW");
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
        Doc->Paragraph(i)->SetIndex(i);
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    Paginate(*Doc, 0, 100);
    auto textWidth = [](const TPar* par) {
        const std::vector<int32_t>& x = par->GetLine(0)->XPositions;
        return x.size() > 10 ? x[10] - x[0] : -1;
    };
    EXPECT_GT(textWidth(monoNarrow), 0);
    EXPECT_EQ(textWidth(monoNarrow), textWidth(monoWide));
    EXPECT_LT(textWidth(plainNarrow) * 2, textWidth(plainWide));
    // The monospace face of the set-up: the same advances as Courier New's stand-in.
    EXPECT_EQ(textWidth(monoWide), textWidth(courier));
}

} // namespace
