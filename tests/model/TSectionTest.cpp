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
    EXPECT_EQ(p.PaperWidth, 1440);

    DefaultPageParams(p);
    p.LeftMargin = 12000;
    ValidatePageParams(p);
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
    const TSection& s = *doc.Section(0);
    EXPECT_EQ(s.PageParams.PaperWidth, 11905);
    EXPECT_EQ(s.PageParams.TextWidth, 9071);
    EXPECT_EQ(s.Format.BreakKind, TBreakKind::NewPage);
    EXPECT_EQ(s.Format.Spacing, 720);
    EXPECT_EQ(s.PageNumberStart, -1);
    EXPECT_EQ(s.Endnotes.NumberFormat, 2);
    TPageParams unset;
    ClearPageParams(unset);
    EXPECT_EQ(unset.LeftMargin, int32_t(0x80000000));
    EXPECT_EQ(unset.TitlePage, 0x80);

    TSection copy(&doc);
    TSection source(&doc);
    source.PageParams.LeftMargin = 500;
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
    GetColumnGeometry(format, page, 1, g);
    EXPECT_EQ(g.Gap, 720);
    EXPECT_EQ(g.Width, 2543);
    EXPECT_EQ(g.X, 3263);
    EXPECT_EQ(g.LeftBound, 2903);
    EXPECT_EQ(g.RightBound, 6166);

    format.ColumnCount = 2;
    format.Spacing = 8000;
    GetColumnGeometry(format, page, 0, g);
    EXPECT_EQ(g.Gap, 6349);

    format.EqualColumns = 0;
    format.Columns[0].Width = 3000;
    format.Columns[0].SpaceAfter = 600;
    format.Columns[1].Width = 5000;
    GetColumnGeometry(format, page, 1, g);
    EXPECT_EQ(g.X, 3600);
    EXPECT_EQ(g.LeftBound, 3300);
    EXPECT_EQ(g.RightBound, 8600);
}

// A document of two sections: paragraphs 0 and 1 end the first, 2 and 3 are the second.
struct TTwoSections {
    TDoc Doc;
    TSection* First;
    TSection* Second;

    TTwoSections()
    {
        First = Doc.Section(0);
        Second = Doc.NewSection();
        Doc.RemoveParagraph(0);
        AddTextParagraph(Doc, u"a");
        TParBuilder(AddParagraph(Doc)).Text(u"b").Code(CodeType::SectionEnd, int32_t(First->Handle()));
        AddTextParagraph(Doc, u"c");
        AddTextParagraph(Doc, u"d");
    }
};

TEST(TSectionTest, SectionsOfParagraphsAndPages)
{
    TFakeView view;
    TTwoSections t;
    EXPECT_EQ(t.Doc.SectionOfParagraph(1), t.First);
    EXPECT_EQ(t.Doc.SectionOfParagraph(2), t.Second);
    EXPECT_EQ(t.First->Number, 0);
    EXPECT_EQ(t.Second->Number, 1);
    EXPECT_EQ(t.Second->FirstParagraph, 2);
    EXPECT_EQ(t.Second->LastParagraph, 3);

    // After a continuous break the page setup stays that of the page's first section.
    t.First->Format.BreakKind = TBreakKind::Continuous;
    EXPECT_EQ(t.Doc.PageSectionOfParagraph(3), t.First);
    EXPECT_EQ(t.Doc.SectionOfParagraph(3), t.Second);

    EXPECT_EQ(t.Doc.SectionOfPage(4), t.First); // nothing laid out
    view.Pages = 2;
    view.PageSections[1] = t.Second;
    EXPECT_EQ(t.Doc.SectionOfPage(9), t.Second);

    view.Boxes = {{0, 0}, {0, 1}, {1, 2}, {2, 3}};
    t.Doc.RefreshSectionPageRanges(nullptr);
    EXPECT_EQ(t.First->FirstPage, 0);
    EXPECT_EQ(t.First->LastPage, 0);
    EXPECT_EQ(t.Second->FirstPage, 1);
    EXPECT_EQ(t.Second->LastPage, 2);

    TDocRange range;
    MakeRange(1, 0, 2, 0, range);
    EXPECT_EQ(t.Doc.GetSectionsOfRange(range).size(), 2u);
    EXPECT_TRUE(t.First->RangeReachesEnd(range));
    MakeRange(0, 0, 1, 1, range);
    EXPECT_FALSE(t.First->RangeReachesEnd(range));
    MakeRange(0, 0, 1, 2, range);
    EXPECT_TRUE(t.First->RangeReachesEnd(range));
}

TEST(TSectionTest, RangesFollowParagraphsAddedAndRemovedInTheText)
{
    TTwoSections t;
    ASSERT_EQ(t.Doc.SectionOfParagraph(3), t.Second);
    ASSERT_EQ(t.Second->LastParagraph, 3);

    AddTextParagraph(t.Doc, u"e");
    EXPECT_EQ(t.Doc.SectionOfParagraph(4), t.Second);
    EXPECT_EQ(t.Second->LastParagraph, 4);

    t.Doc.RemoveParagraph(0);
    EXPECT_EQ(t.Doc.SectionOfParagraph(0), t.First);
    EXPECT_EQ(t.First->LastParagraph, 0);
    EXPECT_EQ(t.Second->FirstParagraph, 1);
    EXPECT_EQ(t.Second->LastParagraph, 3);

    // A note paragraph leaves the sections of the text alone.
    t.Doc.SectionOfParagraph(0);
    AddTextParagraph(t.Doc, u"note", TStory::Footnotes);
    EXPECT_FALSE(t.Doc.GetStateFlag(TStateFlag::SectionRangesStale));
}

TEST(TSectionTest, NoteAndHeaderParagraphs)
{
    TFakeDocEditing editing;
    TTwoSections t;
    AddTextParagraph(t.Doc, u"note", TStory::Footnotes);
    AddTextParagraph(t.Doc, u"en-tête", TStory::HeadersFooters);
    editing.NoteReferences[4] = 1;
    EXPECT_EQ(t.Doc.SectionOfParagraph(4), t.First);
    t.Doc.SetViewModeValue(TViewMode::Draft);
    EXPECT_EQ(t.Doc.SectionOfParagraph(4), t.Second);
    EXPECT_EQ(t.Doc.SectionOfParagraph(5), t.Second);
    editing.EditingHeaderFooter = true;
    editing.EditedSection = t.First;
    EXPECT_EQ(t.Doc.SectionOfParagraph(5), t.First);
}

TEST(TSectionTest, ExplicitColumnsAreFittedOnce)
{
    TFakeView view;
    TTwoSections t;
    t.Second->Format.EqualColumns = 0;
    t.Doc.SectionOfParagraph(0);
    t.Doc.SectionOfParagraph(0);
    EXPECT_EQ(std::count(view.Log.begin(), view.Log.end(), "fit columns 9071"), 1);
}

TEST(TSectionTest, PageMaximaOverPageStartingSections)
{
    TTwoSections t;
    t.Second->PageParams.PaperWidth = 16838;
    t.Second->PageParams.PaperHeight = 11905;
    TPageMaxima m;
    t.Doc.GetMaxPageExtents(m);
    EXPECT_EQ(m.Width, 16838);
    EXPECT_EQ(m.Height, 16838);
    // A section after a continuous break starts no page.
    t.First->Format.BreakKind = TBreakKind::Continuous;
    t.Doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    t.Doc.GetMaxPageExtents(m);
    EXPECT_EQ(m.Width, 11905);
}

TEST(TSectionTest, ApplyToChoices)
{
    TDoc doc;
    std::vector<TApplyToChoice> choices;
    EXPECT_EQ(doc.FillApplyToList(&choices, 0x1F), TApplyTo::WholeDocument);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].Text, u"à tout le document");

    AddTextParagraph(doc, u"abc");
    MakePosition(1, 2, doc.Caret);
    choices.clear();
    EXPECT_EQ(doc.FillApplyToList(&choices, 0x1F), TApplyTo::FromHere);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].Scope, TApplyTo::WholeDocument);

    TTwoSections t;
    t.Doc.Selection().SetSingleRange(1, 0, 2, 1);
    choices.clear();
    EXPECT_EQ(t.Doc.FillApplyToList(&choices, 0x1F), TApplyTo::SelectedSections);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].Scope, TApplyTo::Selection); // listed, but not allowed across sections
}

TEST(TSectionTest, CommonSectionFormat)
{
    TTwoSections t;
    t.Second->Format.ColumnCount = 2;
    t.Doc.Selection().SetSingleRange(0, 0, 3, 1);
    TSectionFormat common;
    t.Doc.GetCommonSectionFormat(common);
    EXPECT_EQ(common.ColumnCount, int32_t(0x80000000));
    EXPECT_EQ(common.LineBetween, 0);
    t.Doc.Selection().Reset();
    MakePosition(3, 0, t.Doc.Caret);
    t.Doc.GetCommonSectionFormat(common);
    EXPECT_EQ(common.ColumnCount, 2);
}

TEST(TSectionTest, ApplySectionFormatEndsEverythingItBegins)
{
    TFakeDocEditing editing;
    TTwoSections t;
    TSectionFormat format;
    DefaultSectionFormat(format);
    EXPECT_TRUE(t.Doc.ApplySectionFormat(TApplyTo::WholeDocument, format));
    EXPECT_EQ(editing.Log.back(), "end 41");
    EXPECT_NE(std::find(editing.Log.begin(), editing.Log.end(), "format sections 0.0-3.2"),
              editing.Log.end());
    EXPECT_EQ(CriticalChangeDepth(), 0);

    editing.ThrowOnFormat = true;
    EXPECT_THROW(t.Doc.ApplySectionFormat(TApplyTo::ThisSection, format), std::runtime_error);
    EXPECT_EQ(CriticalChangeDepth(), 0);
    EXPECT_EQ(editing.OpenOperations, 0);
}

TEST(TSectionTest, ASelectionGetsItsOwnSectionWhereverItsTextMoves)
{
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Paragraphs;
        int32_t TableParagraph; // -1: none
        std::vector<TDocRange> Selection;
        std::vector<std::string> Calls;
    };
    auto r = [](int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
        TDocRange range;
        MakeRange(p1, o1, p2, o2, range);
        return range;
    };
    const TCase cases[] = {
        {"inside one paragraph",
         {u"0123456789abcdef", u"suite"},
         -1,
         {r(0, 5, 0, 10)},
         {"break at 0.5", "break at 1.5", "format sections 1.0-1.5"}},
        {"two ranges: the second follows the breaks of the first",
         {u"abcdef", u"ghijkl", u"mnop"},
         -1,
         {r(0, 2, 0, 4), r(1, 1, 1, 3)},
         {"break at 0.2", "break at 1.2", "format sections 1.0-1.2", "break at 3.1", "break at 4.2",
          "format sections 4.0-4.2"}},
        {"a table split comes before the break",
         {u"abc", u"cellule", u"xyz"},
         1,
         {r(1, 1, 2, 2)},
         {"split table 1", "break at 2.1", "break at 4.2", "format sections 3.0-4.2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeDocEditing editing;
        TDoc doc;
        doc.RemoveParagraph(0);
        for (const std::u16string& text : c.Paragraphs)
            AddTextParagraph(doc, text);
        if (c.TableParagraph >= 0)
            doc.Paragraph(c.TableParagraph)->Format().InTable = 1;
        doc.Selection().GetRange(0) = c.Selection[0];
        for (size_t i = 1; i < c.Selection.size(); ++i)
            doc.Selection().InsertRangeAt(int32_t(i), c.Selection[i]);
        TSectionFormat format;
        DefaultSectionFormat(format);
        EXPECT_TRUE(doc.ApplySectionFormat(TApplyTo::Selection, format));
        std::vector<std::string> calls;
        for (const std::string& line : editing.Log)
            if (line.rfind("break", 0) == 0 || line.rfind("split", 0) == 0 || line.rfind("format", 0) == 0)
                calls.push_back(line);
        EXPECT_EQ(calls, c.Calls);
    }
}

TEST(TSectionTest, NewPageSetupBreaksContinuousSections)
{
    TFakeDocEditing editing;
    TTwoSections t;
    t.First->Format.BreakKind = TBreakKind::Continuous;
    TPageParams landscape = t.Second->PageParams;
    std::swap(landscape.PaperWidth, landscape.PaperHeight);
    landscape.Orientation = 1;
    MakePosition(3, 0, t.Doc.Caret);
    EXPECT_TRUE(t.Doc.ApplyPageSetup(TApplyTo::ThisSection, landscape));
    EXPECT_NE(std::find(editing.Log.begin(), editing.Log.end(), "break kind 0=1"), editing.Log.end());
    EXPECT_EQ(editing.EndedKinds.back(), TOperationKind::PageSetup);

    editing.Log.clear();
    MakePosition(0, 1, t.Doc.Caret);
    t.Doc.ApplyPageSetup(TApplyTo::FromHere, landscape);
    EXPECT_NE(std::find(editing.Log.begin(), editing.Log.end(), "break at 0.1"), editing.Log.end());
}

// Each command goes to its own entry point, and only its own change and operation kind reach the
// editing layer.
TEST(TSectionTest, PageSetupSectionFormatAndNoteSettingsEachApplyAlone)
{
    TSectionFormat format;
    DefaultSectionFormat(format);
    struct TCase {
        const char* Name;
        std::function<bool(TDoc&, const TSection& notes)> Apply;
        std::string Call;
        TOperationKind Kind;
    };
    const TCase cases[] = {
        {"page setup",
         [](TDoc& doc, const TSection& notes) {
             return doc.ApplyPageSetup(TApplyTo::WholeDocument, notes.PageParams);
         },
         "page setup 0.0-3.2", TOperationKind::PageSetup},
        {"section format",
         [&](TDoc& doc, const TSection&) { return doc.ApplySectionFormat(TApplyTo::WholeDocument, format); },
         "format sections 0.0-3.2", TOperationKind::SectionFormat},
        {"note settings",
         [](TDoc& doc, const TSection& notes) {
             return doc.ApplyNoteSettings(TApplyTo::WholeDocument, notes, nullptr);
         },
         "format notes 0.0-3.2", TOperationKind::NoteSettings},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeDocEditing editing;
        TTwoSections t;
        EXPECT_TRUE(c.Apply(t.Doc, *t.Second));
        const std::vector<std::string> expected{"begin", c.Call, "end " + std::to_string(int(c.Kind))};
        EXPECT_EQ(editing.Log, expected);
        EXPECT_EQ(editing.OpenOperations, 0);
    }
}

TEST(TSectionTest, TheSelectedSectionsAreTheSectionsOfTheSelection)
{
    TFakeDocEditing editing;
    TTwoSections t;
    t.Doc.Selection().SetSingleRange(2, 0, 3, 1);
    TSectionFormat format;
    DefaultSectionFormat(format);
    EXPECT_TRUE(t.Doc.ApplySectionFormat(TApplyTo::SelectedSections, format));
    EXPECT_NE(std::find(editing.Log.begin(), editing.Log.end(), "format sections 2.0-3.1"),
              editing.Log.end());
    EXPECT_FALSE(IsFragmentEmpty(&t.Doc.Selection())) << "the selection stays";
}

TEST(TSectionTest, WithoutTheEditingLayerNothingChangesAndTheSkippedWorkIsReported)
{
    TTwoSections t;
    TSectionFormat format;
    DefaultSectionFormat(format);
    EXPECT_FALSE(t.Doc.ApplySectionFormat(TApplyTo::WholeDocument, format));
    EXPECT_TRUE(host::WasUninstalledCallReported("model::TDocEditingServices::FormatSections"));
    EXPECT_EQ(CriticalChangeDepth(), 0);
}
