/*
 * Checks what an analysis of formatting reports for chosen parts of a document: runs of character
 * formats, special characters, fields, links to missing bookmarks, and tables. Tests build
 * paragraphs with known attributes, gather ranges into a fragment, pass both to AnalyseFormatting
 * and compare what it lists, the format ranges in a short text form. A paragraph's end counts as
 * one position, so a range over a whole paragraph runs one past its letters.
 */
#include "EditingTestSupport.h"

#include "../model/ModelTestSupport.h"
#include "editing/FormatSearch.h"
#include "editing/fields/FieldRegistry.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <string>
#include <vector>

using namespace model;

namespace editing {
namespace {

class TFormatAnalysisTest : public TEditingFixture {
protected:
    /// Empties paragraph p for a builder.
    TParBuilder Rebuild(int32_t p)
    {
        TPar& par = *Doc->Paragraph(p);
        (void)par.DeleteContent(0, par.Content().Size());
        return TParBuilder(par);
    }

    // A fragment taken with AcquireFragment is emptied before use, so the result holds just the
    // ranges given, in their order.
    static TFragmentPtr FragmentOf(std::initializer_list<TDocRange> ranges)
    {
        TFragmentPtr fragment = AcquireFragment();
        fragment->SetCount(0);
        for (const TDocRange& range : ranges)
            fragment->InsertRangeAt(fragment->GetCount(), range);
        return fragment;
    }

    static TDocRange Range(int32_t p1, int32_t o1, int32_t p2, int32_t o2)
    {
        TDocRange range;
        MakeRange(p1, o1, p2, o2, range);
        return range;
    }

    /// The ranges of the entry with that key and value as "p.o-p.o", "none" without one; with
    /// `entry` the n-th such entry (several when styles tell them apart).
    static std::vector<std::string> RangesOf(const std::vector<TFormatOccurrence>& list, int key,
                                             int32_t value, int entry = 0)
    {
        for (const TFormatOccurrence& o : list) {
            // The counter goes down on matching entries alone, since || stops at the first
            // mismatch. With entry 1 the first match is skipped and the second returned.
            if (o.Key != key || o.Value != value || entry-- > 0)
                continue;
            std::vector<std::string> out;
            for (const TDocRange& r : o.Ranges)
                out.push_back(RangeText(r));
            return out;
        }
        return {"none"};
    }
};

} // namespace

TEST_F(TFormatAnalysisTest, RunsJoinAcrossParagraphEndsFromWhereTheFragmentStarts)
{
    SetText({u"", u"", u""});
    // Bold is still on at End(), so the paragraph's end is bold too and the run can pass into the
    // next paragraph. It goes from "gras" at 0.3 to the end of "suite" at 1.5; the fragment's own
    // limits, 0.1 and 1.7, cut the parts without bold.
    Rebuild(0).Text(u"un ").Attr(CharAttr::Bold, 1).Text(u"gras").End();
    Rebuild(1).Attr(CharAttr::Bold, 1).Text(u"suite").Attr(CharAttr::Bold, 0).Text(u" fin").End();
    Rebuild(2).Text(u"hors").End();
    const TFragmentPtr fragment = FragmentOf({Range(0, 1, 1, 7)});
    const TFormatAnalysis analysis = AnalyseFormatting(*Doc, *fragment, {});
    EXPECT_EQ(RangesOf(analysis.Character, CharAttr::Bold, 1), (std::vector<std::string>{"0.3-1.5"}));
    EXPECT_EQ(RangesOf(analysis.Character, CharAttr::Bold, 0),
              (std::vector<std::string>{"0.1-0.3", "1.5-1.7"}))
        << "nothing before the fragment's start, nothing after its end";
}

TEST_F(TFormatAnalysisTest, SpecialElementsTakeOnePositionEachAndNeverJoin)
{
    SetText({u""});
    Rebuild(0)
        .Text(u"a")
        .Special(SpecialChar::Tab)
        .Text(u"b\u2014\u2014c\u00E9")
        .Special(SpecialChar::NoBreakSpace)
        .End();
    const TFragmentPtr fragment = FragmentOf({Range(0, 0, 0, 8)});
    const TFormatAnalysis analysis = AnalyseFormatting(*Doc, *fragment, {});
    // Entries for special characters carry the character as both key and value.
    EXPECT_EQ(RangesOf(analysis.Special, SpecialChar::Tab, SpecialChar::Tab),
              (std::vector<std::string>{"0.1-0.2"}));
    // The two dashes touch, yet remain two ranges of one entry; joining them as format runs are
    // joined would lose their count.
    EXPECT_EQ(RangesOf(analysis.Special, 0x2014, 0x2014), (std::vector<std::string>{"0.3-0.4", "0.4-0.5"}));
    EXPECT_EQ(RangesOf(analysis.Special, SpecialChar::NoBreakSpace, SpecialChar::NoBreakSpace),
              (std::vector<std::string>{"0.7-0.8"}));
    EXPECT_EQ(analysis.Special.size(), 3u) << "letters are no special elements";
}

TEST_F(TFormatAnalysisTest, DirectFormatsAreToldApartByStyleAndTheStylesOwnLeftOut)
{
    SetText({u"un", u"deux", u"trois"});
    int32_t styles[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto style = std::make_unique<TStyle>(&Doc->Styles());
        style->Name = style->DisplayName = i == 0 ? u"Gras" : u"Maigre";
        ClearCharFormat(style->CharFormat);
        ClearParFormat(style->ParFormat);
        style->CharFormat[CharAttr::Bold] = i == 0 ? 1 : 0;
        // The index is read back from the style that Add returns, as the paragraphs refer to their
        // style by it.
        styles[i] = Doc->Styles().Add(std::move(style)).ParFormat.Style;
    }
    const int32_t paragraphStyles[3] = {styles[0], styles[1], styles[1]};
    for (int32_t p = 0; p < 3; ++p) {
        Doc->Paragraph(p)->Format().Style = int16_t(paragraphStyles[p]);
    }
    // The first paragraph's bold repeats its style and is left out; the third's bold goes against
    // a style with bold off, so it counts as direct. Italic comes from neither style and is direct
    // in the first two.
    Rebuild(0).Attr(CharAttr::Bold, 1).Attr(CharAttr::Italic, 1).Text(u"un").End();
    Rebuild(1).Attr(CharAttr::Italic, 1).Text(u"deux").End();
    Rebuild(2).Attr(CharAttr::Bold, 1).Text(u"trois").End();
    const TFragmentPtr fragment = FragmentOf({Range(0, 0, 2, 6)});
    TAnalysisOptions options;
    options.DirectOnly = true;
    const TFormatAnalysis analysis = AnalyseFormatting(*Doc, *fragment, options);
    EXPECT_EQ(RangesOf(analysis.Character, CharAttr::Italic, 1), (std::vector<std::string>{"0.0-0.3"}));
    EXPECT_EQ(RangesOf(analysis.Character, CharAttr::Italic, 1, 1), (std::vector<std::string>{"1.0-1.5"}))
        << "italic under the second style is an entry of its own";
    EXPECT_EQ(RangesOf(analysis.Character, CharAttr::Bold, 1), (std::vector<std::string>{"2.0-2.6"}))
        << "bold is the first style's own, and direct only in the third paragraph";

    // Without DirectOnly the styles do not split entries, so the same italic is one run over both
    // paragraphs.
    const TFormatAnalysis all = AnalyseFormatting(*Doc, *fragment, {});
    EXPECT_EQ(RangesOf(all.Character, CharAttr::Italic, 1), (std::vector<std::string>{"0.0-1.5"}));
}

TEST_F(TFormatAnalysisTest, LinksToMissingBookmarksAreBrokenButNotLinksElsewhere)
{
    SetText({u""});
    struct TLink {
        uint8_t Code;
        const char16_t* Instruction;
        bool Broken;
    };
    // A link is broken when its bookmark is unknown in this document. The last one also has an
    // address, so its bookmark belongs to the target and is not looked for here.
    const TLink links[] = {
        {FieldCode::PageRef, u"PAGEREF absent \\h", true},
        {FieldCode::PageRef, u"PAGEREF present", false},
        {FieldCode::NoteRef, u"NOTEREF absent", true},
        {FieldCode::Hyperlink, u"HYPERLINK \\l \"absent\"", true},
        {FieldCode::Hyperlink, u"HYPERLINK \"http://exemple.fr\" \\l \"absent\"", false},
    };
    // The name alone is enough for the check; no bookmark of that name stands in the text.
    Doc->Fields().BookmarkNames().push_back(u"present");
    TParBuilder builder = Rebuild(0);
    std::vector<TField*> fields;
    for (const TLink& link : links) {
        TField* field = NewFieldOfCode(*Doc, link.Code);
        field->Text = link.Instruction;
        builder.Open(*field).Text(u"x").Close(*field).Text(u" ");
        fields.push_back(field);
    }
    builder.End();
    MarkFieldPositionsStale(*Doc);
    const TFragmentPtr fragment = FragmentOf({Range(0, 0, 0, Doc->ParagraphLength(0))});
    const TFormatAnalysis analysis = AnalyseFormatting(*Doc, *fragment, {});
    EXPECT_EQ(analysis.Fields, fields);
    std::vector<TField*> broken;
    for (size_t i = 0; i < fields.size(); ++i)
        if (links[i].Broken)
            broken.push_back(fields[i]);
    EXPECT_EQ(analysis.BrokenLinks, broken);

    // The fragment covers the first "x" alone; the other links begin at offset 2 or later.
    const TFragmentPtr start = FragmentOf({Range(0, 0, 0, 1)});
    EXPECT_EQ(AnalyseFormatting(*Doc, *start, {}).Fields, std::vector<TField*>{fields[0]})
        << "only the fields the fragment touches";
}

TEST_F(TFormatAnalysisTest, TheTablesTouchedAreListedWholeAndOnce)
{
    SetText({u"avant"});
    AddTable(*Doc, 2, 2);
    AddTextParagraph(*Doc, u"après");
    const int32_t count = Doc->ParagraphCount();
    // Both ranges reach into the table, the first from the paragraph before it, yet one entry
    // results. It spans the whole table, from paragraph 1 to the one before "après".
    const TFragmentPtr fragment = FragmentOf({Range(0, 2, 1, 1), Range(3, 0, 3, 1)});
    const TFormatAnalysis analysis = AnalyseFormatting(*Doc, *fragment, {});
    ASSERT_EQ(analysis.Tables.size(), 1u);
    EXPECT_EQ(analysis.Tables[0].Start.Paragraph, 1);
    EXPECT_EQ(analysis.Tables[0].End.Paragraph, count - 2);
    const TFragmentPtr outside = FragmentOf({Range(0, 0, 0, 2)});
    EXPECT_TRUE(AnalyseFormatting(*Doc, *outside, {}).Tables.empty());
}

} // namespace editing
