#include "StructureTestSupport.h"

#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "editing/lists/Lists.h"
#include "model/TAutoList.h"
#include "model/DocumentList.h"
#include "model/ModelHelpers.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <functional>
#include <stdexcept>

using namespace editing;
using namespace model;

namespace {

/// Line fitting that fails: an edit that lays lines out on the way stops there.
class TFailingFitting final : public TFakeLayout {
public:
    bool BeginParagraphFitting(TPar&) override { throw std::runtime_error("fitting failed"); }
};

class TSectionScopesTest : public TStructureFixture {
protected:
    /// Paragraphs of text in one section; the undo list is emptied.
    void OneSection(const std::vector<std::u16string>& paragraphs)
    {
        SetText(paragraphs);
        // The text holds no section end now: every section but the last goes.
        while (Doc->Sections().Count() > 1)
            Doc->Sections().DeleteSection(Doc->Sections().At(0));
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
        ClearUndoHistory(*Doc);
    }
    /// Paragraphs "a", "b" (which ends the first section), "c" and "d".
    void TwoSections()
    {
        OneSection({u"a", u"b", u"c", u"d"});
        TSection* first = &EndSectionWith(1, u"b");
        ASSERT_EQ(Doc->Sections().SectionOfParagraph(1), first);
        ASSERT_EQ(Doc->Sections().Count(), 2);
    }
    TSection& SectionAt(int32_t paragraph)
    {
        Doc->Sections().UpdateSectionRanges();
        return *Doc->Sections().SectionOfParagraph(paragraph);
    }
    /// The main text section by section: paragraphs joined by "|", sections by " / ".
    std::u16string SectionTexts()
    {
        Doc->Sections().UpdateSectionRanges();
        std::u16string text;
        const TSection* current = nullptr;
        for (int32_t p = 0; p < Doc->StoryParagraphCount(TStory::Main); ++p) {
            const TSection* section = Doc->Sections().SectionOfParagraph(p);
            if (p > 0)
                text += section == current ? u"|" : u" / ";
            current = section;
            text += Text(p);
        }
        return text;
    }
    /// The column counts of the sections in the order of the text, "." between them.
    std::string ColumnCounts()
    {
        Doc->Sections().UpdateSectionRanges();
        std::string counts;
        const TSection* current = nullptr;
        for (int32_t p = 0; p < Doc->StoryParagraphCount(TStory::Main); ++p) {
            const TSection* section = Doc->Sections().SectionOfParagraph(p);
            if (section == current)
                continue;
            counts += (current ? "." : "") + std::to_string(section->Format.ColumnCount);
            current = section;
        }
        return counts;
    }
    static TSectionFormat Columns(int32_t count)
    {
        TSectionFormat format;
        DefaultSectionFormat(format);
        format.ColumnCount = count;
        return format;
    }
    TOperationKind LastKind() { return OperationAt(*Doc, Doc->UndoIndex)->Kind; }
};

} // namespace

TEST_F(TSectionScopesTest, ApplyingEndsEverythingItBegins)
{
    TwoSections();
    const int depth = CriticalChangeDepth();
    EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::WholeDocument, Columns(2)));
    EXPECT_EQ(ColumnCounts(), "2.2");
    EXPECT_EQ(LastKind(), TOperationKind::SectionFormat);
    EXPECT_EQ(CriticalChangeDepth(), depth);
    EXPECT_EQ(OpenOperationDepth(*Doc), 0);
    UndoLast(*Doc);
    EXPECT_EQ(ColumnCounts(), "1.1");

    // A failure on the way leaves no operation open and no critical change marked.
    SetCaret(2, 1);
    {
        TFailingFitting failing;
        EXPECT_THROW(ApplySectionFormat(*Doc, TApplyTo::FromHere, Columns(3)), std::runtime_error);
    }
    EXPECT_EQ(CriticalChangeDepth(), depth);
    EXPECT_EQ(OpenOperationDepth(*Doc), 0);
}

TEST_F(TSectionScopesTest, ASelectionGetsItsOwnSectionWhereverItsTextMoves)
{
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Paragraphs;
        int32_t TableParagraph; // -1: none
        std::vector<TDocRange> Selection;
        std::u16string Sections;
        std::string Columns;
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
         u"01234 / 56789 / abcdef|suite",
         "1.2.1"},
        {"two ranges: the second follows the breaks of the first",
         {u"abcdef", u"ghijkl", u"mnop"},
         -1,
         {r(0, 2, 0, 4), r(1, 1, 1, 3)},
         u"ab / cd / ef|g / hi / jkl|mnop",
         "1.2.1.2.1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OneSection(c.Paragraphs);
        Doc->Select().Ranges().GetRange(0) = c.Selection[0];
        for (size_t i = 1; i < c.Selection.size(); ++i)
            Doc->Select().Ranges().InsertRangeAt(int32_t(i), c.Selection[i]);
        EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::Selection, Columns(2)));
        EXPECT_EQ(SectionTexts(), c.Sections);
        EXPECT_EQ(ColumnCounts(), c.Columns);
        EXPECT_EQ(LastKind(), TOperationKind::SectionFormat);
        // One step takes the breaks and the formats back.
        UndoLast(*Doc);
        EXPECT_EQ(SectionTexts(), [&] {
            std::u16string text;
            for (const std::u16string& p : c.Paragraphs)
                text += (text.empty() ? u"" : u"|") + p;
            return text;
        }());
        EXPECT_EQ(ColumnCounts(), "1");
    }
}

// Columns for a selection put it in a section of its own on the same page: the breaks around it are
// continuous, each in a paragraph of its own when the selection holds whole paragraphs, and the list
// items keep their numbers.
TEST_F(TSectionScopesTest, TheBreaksAroundSelectedParagraphsAreContinuous)
{
    struct TCase {
        const char* Name;
        TDocRange Selection;
    };
    auto r = [](int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
        TDocRange range;
        MakeRange(p1, o1, p2, o2, range);
        return range;
    };
    const TCase cases[] = {
        {"the paragraph with its mark", r(1, 0, 1, 5)},
        {"the paragraph's text", r(1, 0, 1, 4)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OneSection({u"un", u"deux", u"trois"});
        TAutoList& list = *NewAutoList(*Doc);
        list.SimpleList = 1;
        list.Levels[0].NumberFormat = NumberFormat::Decimal;
        list.Levels[0].LevelText = std::u16string(1, u'\0') + u".";
        for (int32_t p = 0; p < 3; ++p) {
            Doc->Paragraph(p)->Format().List = uint32_t(list.Handle());
            Doc->Paragraph(p)->Format().ListLevel = 0;
        }
        Select(c.Selection.Start.Paragraph, c.Selection.Start.Offset, c.Selection.End.Paragraph,
               c.Selection.End.Offset);
        TSectionFormat columns = Columns(2);
        columns.BreakKind = TBreakKind(Unset); // as the dialog leaves it
        EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::Selection, columns));
        EXPECT_EQ(ColumnCounts(), "1.2.1");
        // Each break in an empty paragraph at the end of its section.
        EXPECT_EQ(host::Utf16ToUtf8(SectionTexts()), "un| / deux| / trois");
        Doc->Sections().UpdateSectionRanges();
        for (int32_t p = 0; p < Doc->StoryParagraphCount(TStory::Main); ++p) {
            SCOPED_TRACE(p);
            EXPECT_GE(Doc->ParagraphLength(p), 1) << "every paragraph has its mark";
            if (const TSection* ended = Doc->Paragraph(p)->GetEndedSection()) {
                EXPECT_EQ(ended->Format.BreakKind, TBreakKind::Continuous);
                EXPECT_EQ(Doc->Paragraph(p)->Format().List, 0u) << "a break's paragraph has no number";
            }
        }
        RenumberLists(*Doc);
        for (const auto& [text, number] : {std::pair{u"deux", u'2'}, std::pair{u"trois", u'3'}})
            for (int32_t p = 0; p < Doc->StoryParagraphCount(TStory::Main); ++p)
                if (Text(p) == text) {
                    const TPar* par = Doc->Paragraph(p);
                    ASSERT_TRUE(par->ListLabel() && par->HasListNumber());
                    EXPECT_EQ(par->ListLabel()->GetCharAt(0), number) << host::Utf16ToUtf8(text);
                }
        UndoLast(*Doc);
        EXPECT_EQ(host::Utf16ToUtf8(SectionTexts()), "un|deux|trois");
    }

    // From the caret on, likewise.
    OneSection({u"abc", u"def"});
    SetCaret(1, 0);
    EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::FromHere, Columns(3)));
    EXPECT_EQ(ColumnCounts(), "1.3");
    EXPECT_EQ(SectionAt(0).Format.BreakKind, TBreakKind::Continuous);
}

// The table is split above the selected row, and one step takes it back.
TEST_F(TSectionScopesTest, ATableIsSplitAboveASelectionInIt)
{
    SetTable({1, 1});
    const std::u16string before = Text();
    // The selection lies inside the second row.
    Select(2, 1, 2, 2);
    EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::Selection, Columns(2)));
    EXPECT_FALSE(Doc->IsInTable(2)) << "the paragraph between the rows";
    int32_t inTables = 0;
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
        inTables += Doc->IsInTable(p) ? 1 : 0;
    EXPECT_TRUE(Doc->IsInTable(1) && inTables == 4) << "both rows stay";
    UndoLast(*Doc);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Doc->Sections().Count(), 1);
}

TEST_F(TSectionScopesTest, ANewPageSetupBreaksContinuousSections)
{
    TwoSections();
    TSection& first = SectionAt(0);
    TSection& second = SectionAt(3);
    first.Format.BreakKind = TBreakKind::Continuous;
    TPageParams landscape = second.PageParams;
    std::swap(landscape.PaperWidth, landscape.PaperHeight);
    landscape.Orientation = 1;
    SetCaret(3, 0);
    EXPECT_TRUE(ApplyPageSetup(*Doc, TApplyTo::ThisSection, landscape));
    EXPECT_EQ(first.Format.BreakKind, TBreakKind::NewPage);
    EXPECT_EQ(second.PageParams.Orientation, 1);
    EXPECT_EQ(first.PageParams.Orientation, 0);
    EXPECT_EQ(LastKind(), TOperationKind::PageSetup);
    UndoLast(*Doc);
    EXPECT_EQ(first.Format.BreakKind, TBreakKind::Continuous);

    // From the caret on: a break goes in at the caret.
    OneSection({u"abc", u"def"});
    SetCaret(0, 1);
    EXPECT_TRUE(ApplyPageSetup(*Doc, TApplyTo::FromHere, landscape));
    EXPECT_EQ(SectionTexts(), u"a / bc|def");
    EXPECT_EQ(SectionAt(0).PageParams.Orientation, 0);
    EXPECT_EQ(SectionAt(1).PageParams.Orientation, 1);
}

// Each command changes its own settings only, in an operation of its own kind.
TEST_F(TSectionScopesTest, PageSetupSectionFormatAndNoteSettingsEachApplyAlone)
{
    struct TCase {
        const char* Name;
        std::function<bool(TDoc&, const TSection& settings)> Apply;
        TOperationKind Kind;
        bool Page, Format, Notes;
    };
    const TCase cases[] = {
        {"page setup",
         [](TDoc& doc, const TSection& settings) {
             return ApplyPageSetup(doc, TApplyTo::WholeDocument, settings.PageParams);
         },
         TOperationKind::PageSetup, true, false, false},
        {"section format",
         [](TDoc& doc, const TSection& settings) {
             return ApplySectionFormat(doc, TApplyTo::WholeDocument, settings.Format);
         },
         TOperationKind::SectionFormat, false, true, false},
        {"note settings",
         [](TDoc& doc, const TSection& settings) {
             return ApplyNoteSettings(doc, TApplyTo::WholeDocument, settings, nullptr);
         },
         TOperationKind::NoteSettings, false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TwoSections();
        // Settings that differ from every section's in all three respects.
        TSection settings(nullptr);
        settings.PageParams = SectionAt(0).PageParams;
        settings.PageParams.LeftMargin += 567;
        settings.Format = Columns(3);
        settings.Footnotes = SectionAt(0).Footnotes;
        settings.Footnotes.Start = 7;
        settings.Endnotes = SectionAt(0).Endnotes;
        EXPECT_TRUE(c.Apply(*Doc, settings));
        EXPECT_EQ(LastKind(), c.Kind);
        EXPECT_EQ(OpenOperationDepth(*Doc), 0);
        for (int32_t p : {0, 3}) {
            const TSection& section = SectionAt(p);
            EXPECT_EQ(section.PageParams.LeftMargin == settings.PageParams.LeftMargin, c.Page) << p;
            EXPECT_EQ(section.Format.ColumnCount == 3, c.Format) << p;
            EXPECT_EQ(section.Footnotes.Start == 7, c.Notes) << p;
        }
        UndoLast(*Doc);
        EXPECT_EQ(SectionAt(0).Format.ColumnCount, 1);
        EXPECT_NE(SectionAt(3).PageParams.LeftMargin, settings.PageParams.LeftMargin);
    }
}

TEST_F(TSectionScopesTest, TheSelectedSectionsAreTheSectionsOfTheSelection)
{
    TwoSections();
    Select(2, 0, 3, 1);
    EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::SelectedSections, Columns(2)));
    EXPECT_EQ(ColumnCounts(), "1.2");
    EXPECT_EQ(SectionTexts(), u"a|b / c|d") << "no break goes in";
    EXPECT_FALSE(IsFragmentEmpty(&Doc->Select().Ranges())) << "the selection stays";
}

// A selection in a middle row gets its own section: the table splits above and below the row, and
// the breaks go between the pieces, never into a cell or a row's end.
TEST_F(TSectionScopesTest, TheBreaksAroundASelectedRowStayOutOfTheTable)
{
    SetTable({1, 1, 1});
    const std::u16string before = Text();
    Select(2, 1, 2, 2);
    EXPECT_TRUE(ApplySectionFormat(*Doc, TApplyTo::Selection, Columns(2)));
    Doc->Sections().UpdateSectionRanges();
    for (int32_t p = 0; p < Doc->StoryParagraphCount(TStory::Main); ++p) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(Doc->Paragraph(p)->GetEndedSection() && Doc->IsInTable(p))
            << "a section ends in the table";
    }
    EXPECT_EQ(ColumnCounts(), "1.2.1");
    // The row's text and the end of the table's pieces between the breaks.
    EXPECT_EQ(host::Utf16ToUtf8(SectionTexts()), "0.0|| / |1.0|| / |2.0||end");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Doc->Sections().Count(), 1);
}
