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
        TPageParams& p = Doc->Section(0)->PageParams;
        p.PaperWidth = 12000;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 1000;
        p.PaperHeight = 2000 + 10 * 360;
        p.TextWidth = 10000;
        Doc->UpdatePageGeometry();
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
    TSection* first = Doc->Section(0);
    TSection* second = Doc->NewSection();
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

} // namespace
