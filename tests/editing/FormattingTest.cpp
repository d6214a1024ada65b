/*
 * Checks commands that change pages, characters, paragraphs, styles and table cells, together with
 * the plain functions that merge or step values. Function tests work on records alone; command
 * tests set up text, apply a change to a range or to the selection, and read the result back,
 * often at single offsets. A field left unset in a cleared record means "leave as it is", so tests
 * fill in just what they want changed. Several tests also undo once, to show that one command is
 * one step.
 */
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

using namespace editing;
using namespace model;

namespace {

using TFormattingTest = TEditingFixture;

// 1417 twips on each side leave 11906 - 2 * 1417 = 9072 for the text. Validation comes last, once
// the sizes and margins are set.
TPageParams A4()
{
    TPageParams p;
    DefaultPageParams(p);
    p.PaperWidth = 11906;
    p.PaperHeight = 16838;
    p.LeftMargin = p.RightMargin = 1417;
    p.TopMargin = p.BottomMargin = 1417;
    ValidatePageParams(p);
    return p;
}

TEST(TPageSetupMergeTest, MergesAsTheDialogAsks)
{
    // The first three numbers go into the record, Unset meaning that the field takes no part in
    // the merge; the Want numbers are what the page must hold afterwards.
    struct TCase {
        const char* Name;
        int32_t Width, Left, Right;
        int32_t WantWidth, WantLeft, WantRight;
    };
    const int32_t U = Unset;
    // A margin is cut so that 180 twips of text remain: 11906 - 1417 - 180 = 10309. When both
    // margins come together and are too large, the left stands and the right gives way, 5000 -
    // 4000 - 180 = 820.
    const TCase cases[] = {
        {"a lone, too large left margin leaves 180 twips of text", U, 20000, U, 11906, 11906 - 1417 - 180,
         1417},
        {"a lone right margin is limited by the left", U, U, 20000, 11906, 1417, 11906 - 1417 - 180},
        {"a valid margin stays", U, 2000, U, 11906, 2000, 1417},
        {"a negative margin becomes 0", U, -50, U, 11906, 0, 1417},
        {"width and margins set together stay when valid", 12240, 1800, 1800, 12240, 1800, 1800},
        // Taken as given, they would leave a negative text width.
        {"width and margins set together are validated", 5000, 4000, 4000, 5000, 4000, 820},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPageParams page = A4();
        TPageParams record;
        ClearPageParams(record);
        record.PaperWidth = c.Width;
        record.LeftMargin = c.Left;
        record.RightMargin = c.Right;
        MergePageParams(page, record);
        EXPECT_EQ(page.PaperWidth, c.WantWidth);
        EXPECT_EQ(page.LeftMargin, c.WantLeft);
        EXPECT_EQ(page.RightMargin, c.WantRight);
        EXPECT_GE(page.TextWidth, 0);
        // The text width is derived, so the merge has to bring it into line with the paper and
        // margins it has just changed.
        EXPECT_EQ(page.TextWidth, page.PaperWidth - page.LeftMargin - page.RightMargin);
    }
}

TEST(TPageSetupMergeTest, OrientationTurnsThePaperAndDistancesStayUnder40Percent)
{
    TPageParams page = A4();
    TPageParams record;
    ClearPageParams(record);
    record.Orientation = 1;
    record.HeaderDistance = 10000;
    MergePageParams(page, record);
    EXPECT_EQ(page.PaperWidth, 16838);
    EXPECT_EQ(page.PaperHeight, 11906);
    // The limit is taken from the height after the turn: 11906 * 40 / 100 = 4762 in whole numbers,
    // not the 6735 that 16838 would give.
    EXPECT_EQ(page.HeaderDistance, 11906 * 40 / 100);
    EXPECT_EQ(page.FooterDistance, A4().FooterDistance);
}

TEST_F(TFormattingTest, PageSetupUndoesToTheOldSetup)
{
    SetText({u"un", u"deux"});
    // A copy, since the section's own parameters change with the command.
    const TPageParams before = Doc->Sections().At(0)->PageParams;
    TPageParams record;
    ClearPageParams(record);
    record.LeftMargin = 3000;
    TDocRange scope;
    MakeRange(0, 0, 1, 0, scope);
    actions::PageSetup(*Doc, record, &scope);
    EXPECT_EQ(Doc->Sections().At(0)->PageParams.LeftMargin, 3000);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().At(0)->PageParams.LeftMargin, before.LeftMargin);
}

TEST(TExclusiveAttributesTest, HigherNumberedAttributeWins)
{
    struct TCase {
        const char* Name;
        int SetA, SetB;
        int Kept, Cleared;
    };
    // Both attributes of a pair are set, and the loser must end as 0, not as unset. Emboss appears
    // on both sides: it yields to engrave and beats shadow.
    const TCase cases[] = {
        {"caps over small caps", CharAttr::SmallCaps, CharAttr::AllCaps, CharAttr::AllCaps,
         CharAttr::SmallCaps},
        {"double strike over strike", CharAttr::Strike, CharAttr::DoubleStrike, CharAttr::DoubleStrike,
         CharAttr::Strike},
        {"engrave over emboss", CharAttr::Emboss, CharAttr::Engrave, CharAttr::Engrave, CharAttr::Emboss},
        {"emboss over shadow", CharAttr::Shadow, CharAttr::Emboss, CharAttr::Emboss, CharAttr::Shadow},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCharFormat f;
        ClearCharFormat(f);
        f[c.SetA] = 1;
        f[c.SetB] = 1;
        ApplyExclusiveCharAttrs(f);
        EXPECT_EQ(f[c.Kept], 1);
        EXPECT_EQ(f[c.Cleared], 0);
    }
}

TEST(TStepCharAttributeTest, StepsAsTheSizeCommands)
{
    const std::vector<int32_t> presets = {16, 20, 24, 144, 192};
    struct TCase {
        const char* Name;
        int Attribute;
        int32_t Value, Step, Want;
    };
    // The step carries its own meaning: 2000 and -2000 go to the next and previous preset, 2150
    // scales to 150 percent (20 gives 30), and small numbers are added. Sizes are half points, so
    // 3 - 5 is raised to 2, which is 1 point. Spacing 7 drops to 6 before 10 is added, and a raise
    // of 995 + 10 stops at 1000.
    const TCase cases[] = {
        {"next preset above 72 points", CharAttr::Size, 144, 2000, 192},
        {"the largest preset stays", CharAttr::Size, 192, 2000, 192},
        {"previous preset", CharAttr::Size, 22, -2000, 20},
        {"a percentage", CharAttr::Size, 20, 2150, 30},
        {"added, at least 1 point", CharAttr::Size, 3, -5, 2},
        {"spacing from an even value", CharAttr::Spacing, 7, 10, 16},
        {"raise is clamped", CharAttr::Raise, 995, 10, 1000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SteppedCharAttr(c.Attribute, c.Value, c.Step, presets), c.Want);
    }
}

TEST_F(TFormattingTest, SteppingMixedSizesKeepsThemApart)
{
    SetText({u"petit grand"});
    TDocRange first;
    MakeRangeInParagraph(0, 0, 5, first);
    TDocRange second;
    MakeRangeInParagraph(0, 6, 11, second);
    TCharFormat ten;
    ClearCharFormat(ten);
    ten[CharAttr::Size] = 20;
    TCharFormat twelve = ten;
    twelve[CharAttr::Size] = 24;
    actions::ApplyCharFormat(*Doc, {nullptr, &first}, {ten});
    actions::ApplyCharFormat(*Doc, {nullptr, &second}, {twelve});
    Select(0, 0, 0, 11);
    // The step applies to each run's own size, 20 to 22 and 24 to 26; one common result would wipe
    // out the difference.
    TStepRecord step{CharAttr::Size, 2};
    actions::StepCharAttribute(*Doc, {}, step);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Size, 1), 22);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Size, 8), 26);
}

TEST_F(TFormattingTest, FormatsTheWordAtTheCaretWithoutSelection)
{
    SetText({u"un mot ici"});
    SetCaret(0, 4);
    TCharFormat bold;
    ClearCharFormat(bold);
    bold[CharAttr::Bold] = 1;
    // With neither a range nor a selection, the command takes the word around the caret. "mot"
    // covers 3 to 6, so offsets 1 and 7 fall in its neighbours.
    actions::ApplyCharFormat(*Doc, {}, {bold});
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 1), 0);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 3), 1);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 5), 1);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 7), 0);
}

TEST_F(TFormattingTest, ApplyingAStyleKeepsLinkColourAndAnItalicWord)
{
    SetText({u""});
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TField& link = *NewFieldOfKind(*Doc, ObjectKind::Field);
    link.Code = FieldCode::Hyperlink;
    link.Text = u"HYPERLINK \"https://exemple.fr\"";
    TParBuilder(par)
        .Text(u"voir ")
        .Open(link)
        .Attr(CharAttr::Color, 0x00FF0000)
        .Attr(CharAttr::Underline, 1)
        .Text(u"lien")
        .Attr(CharAttr::Color, AutoColor)
        .Attr(CharAttr::Underline, 0)
        .Close(link)
        .Text(u" et ")
        .Attr(CharAttr::Italic, 1)
        .Text(u"penché")
        .Attr(CharAttr::Italic, 0)
        .End();
    MarkFieldPositionsStale(*Doc);
    auto style = std::make_unique<TStyle>(&Doc->Styles());
    style->Name = style->DisplayName = u"Rouge";
    ClearCharFormat(style->CharFormat);
    ClearParFormat(style->ParFormat);
    // The style's colour differs from the link's, so the checks can tell which of the two won.
    style->CharFormat[CharAttr::Color] = 0x000000FF;
    const int32_t index = Doc->Styles().Add(std::move(style)).ParFormat.Style;
    TDocRange range;
    Doc->ParagraphRange(0, range);
    TApplyStyleArgs args;
    args.Style = index;
    actions::ApplyStyle(*Doc, {nullptr, &range}, args);
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, index);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Color, 1), 0x000000FF);
    // "lien" keeps the link's colour and underline.
    const int32_t inLink = 7;
    // "voir " fills 0 to 4 and "lien" 5 to 8, so 7 is within the link.
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Color, inLink), 0x00FF0000);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Underline, inLink), 1);
    // "penché" keeps its italic; the text around it takes no italic.
    const std::u16string text = Doc->GetRangeText(range, 0);
    const int32_t italic = int32_t(text.find(u"penché"));
    // A failed search turns into -1 through the cast, and this stops the test before that is used
    // as an offset.
    ASSERT_GT(italic, 0);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Italic, italic + 1), 1);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Italic, 1), 0);
}

/// Adds a user style based on "Normal" with one character attribute set.
int32_t AddStyle(TDoc& doc, std::u16string_view name, int attribute, int32_t value)
{
    // The new style refers to its base by index 0, so the normal style has to be in the list
    // first.
    StyleManager().EnsureNormalStyle(doc.Styles());
    auto style = std::make_unique<TStyle>(&doc.Styles());
    style->Name = style->DisplayName = std::u16string(name);
    style->BasedOn = 0;
    style->CharFormat[attribute] = value;
    return doc.Styles().Add(std::move(style)).ParFormat.Style;
}

TEST_F(TFormattingTest, ChangedAndDeletedStylesReachTheirParagraphsAsOneStep)
{
    SetText({u"un", u"deux", u"trois"});
    const int32_t red = AddStyle(*Doc, u"Rouge", CharAttr::Color, 0x000000FF);
    const int32_t bold = AddStyle(*Doc, u"Gras", CharAttr::Bold, 1);
    ASSERT_EQ(Doc->Styles().At(0).BuiltInId, 0);
    ASSERT_GT(red, 0);
    for (auto [paragraph, style] : {std::pair{0, red}, std::pair{1, bold}, std::pair{2, bold}}) {
        TDocRange range;
        MakeRangeInParagraph(paragraph, 0, Doc->Paragraph(paragraph)->Length(), range);
        TApplyStyleArgs args;
        args.Style = style;
        actions::ApplyStyle(*Doc, {nullptr, &range}, args);
    }
    ASSERT_EQ(Doc->Paragraph(1)->CharAttrAt(CharAttr::Bold, 1), 1);
    const int32_t stylesBefore = Doc->Styles().Count();

    // "Rouge" is deleted (its paragraph goes to "Normal"), "Gras" becomes italic too and moves down.
    TFormatStyleListInfo info(*Doc);
    // Runs before Delete, because it needs the base of the style still found at index red;
    // afterwards another style stands there.
    info.StyleDeleted(red, info.Styles->At(red).BasedOn);
    info.Styles->Delete(red);
    // "Gras" was added behind "Rouge", so its index drops by one. From here on the new index must
    // be used, also for marking the style as changed.
    const int32_t boldAfter = bold - 1;
    info.Styles->At(boldAfter).CharFormat[CharAttr::Italic] = 1;
    info.MarkStyleChanged(boldAfter);
    info.Flags |= StyleListFlag::StylesChanged | StyleListFlag::ReapplyStyles;
    // One call takes over the list and updates the paragraphs, so the single Undo below must
    // restore count, indexes and formats together.
    actions::ModifyStyles(*Doc, info);

    EXPECT_EQ(Doc->Styles().Count(), stylesBefore - 1);
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, 0) << "a deleted style's paragraph takes its base";
    EXPECT_NE(Doc->Paragraph(0)->CharAttrAt(CharAttr::Color, 1), 0x000000FF);
    for (int32_t p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Doc->Paragraph(p)->Format().Style, boldAfter) << "indexes follow the deletion";
        EXPECT_EQ(Doc->Paragraph(p)->CharAttrAt(CharAttr::Italic, 1), 1) << "what changed is applied";
        EXPECT_EQ(Doc->Paragraph(p)->CharAttrAt(CharAttr::Bold, 1), 1) << "what stayed stays";
    }

    UndoLast(*Doc);
    EXPECT_EQ(Doc->Styles().Count(), stylesBefore);
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, red);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Color, 1), 0x000000FF);
    EXPECT_EQ(Doc->Paragraph(2)->Format().Style, bold);
    EXPECT_EQ(Doc->Paragraph(2)->CharAttrAt(CharAttr::Italic, 1), 0);
}

TEST_F(TFormattingTest, ShrinkingTextAtOnePointFailsUnchanged)
{
    SetText({u"tout petit"});
    TDocRange all;
    Doc->ParagraphRange(0, all);
    TCharFormat tiny;
    ClearCharFormat(tiny);
    // This is the 1 point that stepping sizes does not go below, so there is nothing left to
    // shrink.
    tiny[CharAttr::Size] = 2;
    actions::ApplyCharFormat(*Doc, {nullptr, &all}, {tiny});
    const int32_t undoIndex = Doc->UndoIndex;
    const std::string before = Describe(*Doc->Paragraph(0));
    EXPECT_FALSE(actions::ShrinkOnePage(*Doc));
    EXPECT_EQ(Describe(*Doc->Paragraph(0)), before);
    // The failed command adds no step, so the next Undo still takes back the change made before
    // it.
    EXPECT_EQ(Doc->UndoIndex, undoIndex);
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back(), u"Impossible de réduire le nombre de pages.");
}

TEST_F(TFormattingTest, QuickSpacingSteps)
{
    struct TCase {
        const char* Name;
        int SubCommand;
        int16_t Before;
        int32_t Want;
    };
    // A step is 60: 120 becomes 180, and 40 - 60 is held at 0. From automatic spacing the results
    // are 340 going up and 0 going down.
    const TCase cases[] = {
        {"automatic space before up gives 340", 3, AutoParagraphSpacing, 340},
        {"automatic space before down gives 0", 2, AutoParagraphSpacing, 0},
        {"up adds 60", 3, 120, 180},
        {"down stops at 0", 2, 40, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"alinéa"});
        Doc->Paragraph(0)->Format().SpaceBefore = c.Before;
        actions::QuickParagraphFormat(*Doc, {}, TQuickParagraphStep(c.SubCommand));
        EXPECT_EQ(Doc->Paragraph(0)->Format().SpaceBefore, c.Want);
    }
}

TEST_F(TFormattingTest, LeftIndentSetAloneKeepsAHangingFirstLine)
{
    SetText({u"un", u"deux"});
    // Written to the paragraph directly, so the Undo below goes back to these values and not past
    // them.
    Doc->Paragraph(0)->Format().FirstIndent = -360;
    Doc->Paragraph(0)->Format().LeftIndent = 360;
    TParFormat record;
    ClearParFormat(record);
    record.LeftIndent = 720;
    TDocRange range;
    MakeRange(0, 0, 1, 1, range);
    actions::FormatParagraphs(*Doc, {nullptr, &range}, record);
    EXPECT_EQ(Doc->Paragraph(0)->Format().FirstIndent, -360);
    // The hanging part is added to the wanted indent, 720 + 360 = 1080, so that the first line
    // starts at 1080 - 360 = 720, level with the second paragraph.
    EXPECT_EQ(Doc->Paragraph(0)->Format().LeftIndent, 1080);
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 720);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Paragraph(0)->Format().LeftIndent, 360);
    EXPECT_EQ(Doc->Paragraph(1)->Format().LeftIndent, 0);
}

using TPainterTest = TStructureFixture;

TEST_F(TPainterTest, PainterCellsGoToTheSelectedCells)
{
    SetTable({3, 3});
    TFormatPainterState painter;
    ClearCharFormat(painter.CharFormat);
    ClearParFormat(painter.ParFormat);
    TTableRowRecord row{};
    // The painter has two cells for three selected ones. The first gives its alignment, the second
    // is covered and gives nothing, and the third has no counterpart, so it stays at the top.
    row.CellCount = 2;
    row.Alignment = model::TRowAlign::Right;
    row.Cells[0].VerticalAlignment = model::TCellVAlign::Center;
    row.Cells[1].VerticalAlignment = model::TCellVAlign::Bottom;
    row.Cells[1].Merged = 1; // a covered cell gives nothing
    painter.Rows.push_back(row);
    // Each row ends in a paragraph of its own, so row 0 takes paragraphs 0 to 3 and row 1 begins
    // at 4.
    Select(4, 0, 6, 3); // row 1, cells 0 to 2
    actions::ApplyFormatPainter(*Doc, painter);
    std::vector<TTableRow*> rows;
    TDocRange table;
    Doc->TableRows(0, rows, table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->Record.Cells[0].VerticalAlignment, model::TCellVAlign::Center);
    EXPECT_EQ(rows[1]->Record.Cells[1].VerticalAlignment, model::TCellVAlign::Top);
    EXPECT_EQ(rows[1]->Record.Cells[2].VerticalAlignment, model::TCellVAlign::Top);
    EXPECT_EQ(rows[1]->Record.Alignment, model::TRowAlign::Left); // mode 0 leaves the row's own fields
    EXPECT_EQ(rows[0]->Record.Cells[0].VerticalAlignment, model::TCellVAlign::Top);
    UndoLast(*Doc);
    // The row pointers gathered before Undo are used again, as it restores the record inside the
    // same rows.
    EXPECT_EQ(rows[1]->Record.Cells[0].VerticalAlignment, model::TCellVAlign::Top);
}

} // namespace
