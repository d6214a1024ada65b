/*
 * Checks how sections take their page and column settings, which paragraphs and pages belong to
 * which section, and what a selection that spans sections reports. The lookups share cached
 * paragraph ranges in the document: a section lookup brings them up to date, and a test reads
 * Number, FirstParagraph or LastParagraph only after such a lookup. Several tests build on
 * TTwoSections, whose section end is a code inside paragraph 1. Layout and editing state come from
 * fakes, so a test sets pages, boxes and the edited header by hand.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "host/base/ServiceRegistry.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace model;

TEST(TSectionTest, ValidatePageParamsClamps)
{
    TPageParams p;
    DefaultPageParams(p);
    p.PaperWidth = 1000;
    ValidatePageParams(p);
    // A paper narrower than the minimum is widened to 1440 rather than refused.
    EXPECT_EQ(p.PaperWidth, 1440);

    DefaultPageParams(p);
    p.LeftMargin = 12000;
    ValidatePageParams(p);
    // The left margin may take the paper width less 180, here 11905 - 180 = 11725. The right
    // margin then gives way to 0, so that a text width of 180 is left.
    EXPECT_EQ(p.LeftMargin, 11725);
    EXPECT_EQ(p.RightMargin, 0);
    EXPECT_EQ(p.TextWidth, 180);

    DefaultPageParams(p);
    p.HeaderDistance = 9000;
    p.FooterDistance = -5;
    ValidatePageParams(p);
    EXPECT_EQ(p.HeaderDistance, 6735);
    EXPECT_EQ(p.FooterDistance, 0);
}

TEST(TSectionTest, DefaultsAndUnsetRecords)
{
    TDoc doc;
    const TSection& s = *doc.Sections().At(0);
    EXPECT_EQ(s.PageParams.PaperWidth, 11905);
    EXPECT_EQ(s.PageParams.TextWidth, 9071);
    EXPECT_EQ(s.Format.BreakKind, TBreakKind::NewPage);
    EXPECT_EQ(s.Format.Spacing, 720);
    EXPECT_EQ(s.PageNumberStart, -1);
    EXPECT_EQ(s.Endnotes.NumberFormat, 2);
    TPageParams unset;
    ClearPageParams(unset);
    // The lowest 32-bit integer marks a number as not set, and 0x80 does the same for a byte
    // field. A zero could not serve, since it is a valid margin.
    EXPECT_EQ(unset.LeftMargin, int32_t(0x80000000));
    EXPECT_EQ(unset.TitlePage, 0x80);

    TSection copy(&doc);
    TSection source(&doc);
    source.PageParams.LeftMargin = 500;
    // The pointer is only a non-null value to compare and is not a real field. AssignFormat has to
    // copy the page settings but leave the header and footer links of the target alone.
    source.HeadersFooters[HeaderFooterSlot::FirstHeader] = reinterpret_cast<TField*>(&doc);
    copy.AssignFormat(source);
    EXPECT_EQ(copy.PageParams.LeftMargin, 500);
    EXPECT_EQ(copy.HeadersFooters[HeaderFooterSlot::FirstHeader], nullptr);
}

TEST(TSectionTest, ColumnGeometry)
{
    TSectionFormat format;
    DefaultSectionFormat(format);
    TPageParams page;
    DefaultPageParams(page);
    format.ColumnCount = 3;
    TColumnGeometry g;
    // Three equal columns share the default text width of 9071 less two gaps: (9071 - 1440) / 3 =
    // 2543, rounded down. Column 1 starts at 2543 + 720 = 3263. Its bounds reach half a gap to
    // each side, so they are 3263 - 360 = 2903 and 3263 + 2543 + 360 = 6166.
    GetColumnGeometry(format, page, 1, g);
    EXPECT_EQ(g.Gap, 720);
    EXPECT_EQ(g.Width, 2543);
    EXPECT_EQ(g.X, 3263);
    EXPECT_EQ(g.LeftBound, 2903);
    EXPECT_EQ(g.RightBound, 6166);

    format.ColumnCount = 2;
    format.Spacing = 8000;
    GetColumnGeometry(format, page, 0, g);
    // A gap of 8000 is cut down to 6349, which leaves 9071 - 6349 = 2722 for the two columns.
    EXPECT_EQ(g.Gap, 6349);

    format.EqualColumns = 0;
    format.Columns[0].Width = 3000;
    format.Columns[0].SpaceAfter = 600;
    format.Columns[1].Width = 5000;
    GetColumnGeometry(format, page, 1, g);
    // With explicit columns the start is the sum of what comes before: 3000 + 600 = 3600. The left
    // bound takes half of the 600. The last column has no gap after it, so its right bound is its
    // plain end, 3600 + 5000 = 8600.
    EXPECT_EQ(g.X, 3600);
    EXPECT_EQ(g.LeftBound, 3300);
    EXPECT_EQ(g.RightBound, 8600);
}

// A document of two sections: paragraphs 0 and 1 end the first, 2 and 3 are the second.
struct TTwoSections {
    TDoc Doc;
    // Both pointers refer to sections held by Doc, so they are good only as long as Doc lives.
    TSection* First;
    TSection* Second;

    TTwoSections()
    {
        First = Doc.Sections().At(0);
        Second = Doc.Sections().NewSection();
        // A new document already has one paragraph. It is dropped so that the four added below get
        // the indexes 0 to 3.
        Doc.RemoveParagraph(0);
        AddTextParagraph(Doc, u"a");
        // The end of a section is a code in the text that carries the handle of the section it
        // ends. It stands at position 1, after the letter b, and the range checks depend on that
        // position.
        TParBuilder(AddParagraph(Doc)).Text(u"b").Code(CodeType::SectionEnd, int32_t(First->Handle()));
        AddTextParagraph(Doc, u"c");
        AddTextParagraph(Doc, u"d");
    }
};

TEST(TSectionTest, SectionsOfParagraphsAndPages)
{
    // The fake is declared before the document so that it is destroyed after it.
    TFakeView view;
    TTwoSections t;
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(1), t.First);
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(2), t.Second);
    EXPECT_EQ(t.First->Number, 0);
    EXPECT_EQ(t.Second->Number, 1);
    EXPECT_EQ(t.Second->FirstParagraph, 2);
    EXPECT_EQ(t.Second->LastParagraph, 3);

    // After a continuous break the page setup stays that of the page's first section.
    t.First->Format.BreakKind = TBreakKind::Continuous;
    // The break kind belongs to the section that ends at the break. Set on First, it lets Second
    // begin in the middle of First's page.
    EXPECT_EQ(t.Doc.Sections().PageSectionOfParagraph(3), t.First);
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(3), t.Second);

    EXPECT_EQ(t.Doc.Sections().SectionOfPage(4), t.First); // nothing laid out
    view.Pages = 2;
    view.PageSections[1] = t.Second;
    // Page 9 lies past the two laid-out pages, so the section of the last one, index 1, is the
    // answer.
    EXPECT_EQ(t.Doc.Sections().SectionOfPage(9), t.Second);

    // Each box pairs a page with a paragraph. Paragraphs 0 and 1 are both on page 0, while 2 and 3
    // are on pages 1 and 2, which gives the page ranges checked below.
    view.Boxes = {{0, 0}, {0, 1}, {1, 2}, {2, 3}};
    t.Doc.Sections().RefreshSectionPageRanges(nullptr);
    EXPECT_EQ(t.First->FirstPage, 0);
    EXPECT_EQ(t.First->LastPage, 0);
    EXPECT_EQ(t.Second->FirstPage, 1);
    EXPECT_EQ(t.Second->LastPage, 2);

    TDocRange range;
    MakeRange(1, 0, 2, 0, range);
    EXPECT_EQ(t.Doc.Sections().GetSectionsOfRange(range).size(), 2u);
    EXPECT_TRUE(t.First->RangeReachesEnd(range));
    // Position 1 of paragraph 1 is just before the section end code, so the range stops short of
    // it. Ending at position 2 takes the code in and reaches the end of the section.
    MakeRange(0, 0, 1, 1, range);
    EXPECT_FALSE(t.First->RangeReachesEnd(range));
    MakeRange(0, 0, 1, 2, range);
    EXPECT_TRUE(t.First->RangeReachesEnd(range));
}

TEST(TSectionTest, RangesFollowParagraphsAddedAndRemovedInTheText)
{
    TTwoSections t;
    // This lookup fills the cached ranges first, so the later checks show that they are renewed
    // and not merely computed for the first time.
    ASSERT_EQ(t.Doc.Sections().SectionOfParagraph(3), t.Second);
    ASSERT_EQ(t.Second->LastParagraph, 3);

    AddTextParagraph(t.Doc, u"e");
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(4), t.Second);
    EXPECT_EQ(t.Second->LastParagraph, 4);

    t.Doc.RemoveParagraph(0);
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(0), t.First);
    EXPECT_EQ(t.First->LastParagraph, 0);
    EXPECT_EQ(t.Second->FirstParagraph, 1);
    EXPECT_EQ(t.Second->LastParagraph, 3);

    // A note paragraph leaves the sections of the text alone.
    t.Doc.Sections().SectionOfParagraph(0);
    AddTextParagraph(t.Doc, u"note", TStory::Footnotes);
    EXPECT_FALSE(t.Doc.GetStateFlag(TStateFlag::SectionRangesStale));
}

TEST(TSectionTest, NoteAndHeaderParagraphs)
{
    TFakeDocEditing editing;
    TTwoSections t;
    AddTextParagraph(t.Doc, u"note", TStory::Footnotes);
    AddTextParagraph(t.Doc, u"en-tête", TStory::HeadersFooters);
    // The note is paragraph 4 and its reference stands in paragraph 1, so it belongs to First. In
    // draft view the reference no longer decides, and the note goes to the last section.
    editing.NoteReferences[4] = 1;
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(4), t.First);
    t.Doc.View().SetViewModeValue(TViewMode::Draft);
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(4), t.Second);
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(5), t.Second);
    // A header paragraph has no place in the text. It counts to the last section unless a header
    // is being edited, in which case the section being edited wins.
    editing.EditingHeaderFooter = true;
    editing.EditedSection = t.First;
    EXPECT_EQ(t.Doc.Sections().SectionOfParagraph(5), t.First);
}

TEST(TSectionTest, ExplicitColumnsAreFittedOnce)
{
    TFakeView view;
    TTwoSections t;
    t.Second->Format.EqualColumns = 0;
    t.Doc.Sections().SectionOfParagraph(0);
    t.Doc.Sections().SectionOfParagraph(0);
    // Only Second has explicit columns, and they are fitted to its text width of 9071. The second
    // lookup must find this done, so one log entry is expected and not two.
    EXPECT_EQ(std::count(view.Log.begin(), view.Log.end(), "fit columns 9071"), 1);
}

TEST(TSectionTest, PageMaximaOverPageStartingSections)
{
    TTwoSections t;
    t.Second->PageParams.PaperWidth = 16838;
    t.Second->PageParams.PaperHeight = 11905;
    TPageMaxima m;
    t.Doc.Sections().GetMaxPageExtents(m);
    // Width and height are taken separately: 16838 wide comes from Second and 16838 high from
    // First, a square that neither page has.
    EXPECT_EQ(m.Width, 16838);
    EXPECT_EQ(m.Height, 16838);
    // A section after a continuous break starts no page.
    t.First->Format.BreakKind = TBreakKind::Continuous;
    // The break kind was written straight into the field, so the test marks the ranges stale
    // itself before asking again.
    t.Doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    t.Doc.Sections().GetMaxPageExtents(m);
    EXPECT_EQ(m.Width, 11905);
}

TEST(TSectionTest, ApplyToChoices)
{
    TDoc doc;
    std::vector<TApplyToChoice> choices;
    EXPECT_EQ(doc.Sections().FillApplyToList(&choices, 0x1F), TApplyTo::WholeDocument);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].Text, u"à tout le document");

    AddTextParagraph(doc, u"abc");
    MakePosition(1, 2, doc.Select().Caret);
    choices.clear();
    // With the caret inside the second paragraph, applying from here on becomes a choice of its
    // own. It is listed first and is also the proposed one.
    EXPECT_EQ(doc.Sections().FillApplyToList(&choices, 0x1F), TApplyTo::FromHere);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].Scope, TApplyTo::WholeDocument);

    TTwoSections t;
    t.Doc.Select().Ranges().SetSingleRange(1, 0, 2, 1);
    choices.clear();
    // The proposed scope is not simply the first entry: the selection crosses the section end, so
    // the whole selected sections are proposed instead.
    EXPECT_EQ(t.Doc.Sections().FillApplyToList(&choices, 0x1F), TApplyTo::SelectedSections);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].Scope, TApplyTo::Selection); // listed, but not allowed across sections
}

TEST(TSectionTest, CommonSectionFormat)
{
    TTwoSections t;
    t.Second->Format.ColumnCount = 2;
    t.Doc.Select().Ranges().SetSingleRange(0, 0, 3, 1);
    TSectionFormat common;
    t.Doc.Sections().GetCommonSectionFormat(common);
    // The sections disagree on the column count, so it comes back as not set, while LineBetween is
    // equal in both and keeps its value.
    EXPECT_EQ(common.ColumnCount, int32_t(0x80000000));
    EXPECT_EQ(common.LineBetween, 0);
    // Without a selection the caret alone decides. Paragraph 3 is in Second, hence the plain count
    // of 2.
    t.Doc.Select().Ranges().Reset();
    MakePosition(3, 0, t.Doc.Select().Caret);
    t.Doc.Sections().GetCommonSectionFormat(common);
    EXPECT_EQ(common.ColumnCount, 2);
}
