// The renderer of small list pictures: which items show, their labels, fonts and colours, the room
// a whole picture needs, and the pixels of what is drawn.

#include "dialogs/format/ListPreview.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/gdi/TDibSection.h"
#include "layout/Services.h"
#include "model/Colors.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
using model::TAutoList;

// Each test gets a fresh fixture with its own document. The helpers return references to lists
// made in Doc, and the tests change those lists in place between two layouts, so a layout must
// read the list anew on each call.
class ListPreviewTest : public ::testing::Test {
protected:
    // The layout services are installed before a test body runs, because the tests measure and
    // draw text. Doc is a member, so it is already built at this point.
    ListPreviewTest() { layout::InstallDefaultServices(); }

    // Fills level 0 and no other level, which is enough for a simple list. The negative first
    // indent hangs the label to the left of the text: the text stands at 720 twips and the label
    // at 720 - 360 = 360.
    TAutoList& Simple(int32_t format, int32_t start, std::u16string text)
    {
        // Two lists may be held at once, as in the colour test, so making a second list must leave
        // the first reference valid.
        TAutoList& list = *model::NewAutoList(Doc);
        list.SimpleList = 1;
        list.Levels[0].NumberFormat = format;
        list.Levels[0].StartValue = start;
        list.Levels[0].LevelText = std::move(text);
        list.Levels[0].LevelParFormat.LeftIndent = 720;
        list.Levels[0].LevelParFormat.FirstIndent = -360;
        return list;
    }
    /// Nine decimal levels "n." stepping in by 360 twips.
    TAutoList& Multilevel()
    {
        TAutoList& list = *model::NewAutoList(Doc);
        list.SimpleList = 0;
        // The start value is one more than the level index, so a label tells which level it came
        // from: level 4 shows "5.".
        for (int32_t l = 0; l < 9; ++l) {
            model::TListLevel& level = list.Levels[size_t(l)];
            level.NumberFormat = model::NumberFormat::Decimal;
            level.StartValue = l + 1;
            // In a level text a character whose code is a level index is a placeholder for that
            // level's number. Level 1 has the text {1, '.'} and shows "2.".
            level.LevelText = std::u16string(1, char16_t(l)) + u".";
            // The deepest level reaches 720 + 360 * 8 = 3600 twips, well inside an int16_t.
            level.LevelParFormat.LeftIndent = int16_t(720 + 360 * l);
            level.LevelParFormat.FirstIndent = -360;
        }
        return list;
    }
    static std::vector<std::u16string> Labels(const std::vector<TListPreviewItem>& items)
    {
        std::vector<std::u16string> out;
        for (const TListPreviewItem& item : items)
            out.push_back(item.Label);
        return out;
    }
    model::TDoc Doc;
};

TEST_F(ListPreviewTest, ASimpleListCountsFromItsStartValueAndFillsTheHeight)
{
    TListPreviewRequest request;
    // The string is built from a count and a character because a literal starting with the null
    // placeholder would end there and give an empty text.
    request.List = &Simple(model::NumberFormat::Decimal, 5, std::u16string(1, u'\0') + u".");
    TListLayoutRecord record;
    request.Layout = &record;
    const std::vector<TListPreviewItem> items = LayoutListPreview({200, 150}, request);
    // This stops the test when there are too few items, since the lines below index the first
    // three.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(Labels(items)[0], u"5.");
    EXPECT_EQ(Labels(items)[1], u"6.");
    EXPECT_EQ(Labels(items)[2], u"7.");
    // Items go down; labels stand at a fifth of the indents in from the margin.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_GT(items[i].LabelRect.Top, items[i - 1].LabelRect.Top);
    // The two indents are scaled separately, and each integer division drops its remainder: 7 + 9
    // - 4 = 12. Scaling their difference, 24 / 5 = 4, would give 11.
    EXPECT_EQ(items[0].LabelRect.Left, 7 + 48 / 5 - 24 / 5); // 720 and -360 twips at 96 dpi
    // At 96 dpi a pixel is 15 twips, so the text indent is 720 / 15 = 48 pixels, a fifth of it is
    // 9, and the bar starts at 16.
    EXPECT_EQ(items[0].TextBar.Left, 7 + 720 / 15 / 5);
    // The margin of 7 pixels holds on the right as well, so the bar ends at 193.
    EXPECT_EQ(items[0].Bar.Right, 200 - 7);
    EXPECT_FALSE(record.Cut);
    // A given number of items is kept.
    request.Items = 2;
    // The same height held at least three items above, so it is the request and not the room that
    // limits the count here.
    EXPECT_EQ(LayoutListPreview({200, 150}, request).size(), 2u);
}

// The height of a row depends on the fonts, so each case first measures the whole list and then
// builds its test height from that measure.
TEST_F(ListPreviewTest, AMultilevelListShowsTheItemsAroundTheCurrentLevelAndSaysItIsCut)
{
    const TAutoList& list = Multilevel();
    const struct {
        // Levels are counted from 0. A Height of 0 stands for room for four items and -1 for room
        // for one; other values are pixels.
        int32_t Current, Height;
        std::vector<int32_t> Levels;
        bool Cut;
    } cases[] = {
        {6, 0, {4, 5, 6, 7}, true}, // four items, level 7 (1-based) among 5 to 8
        {8, 0, {5, 6, 7, 8}, true}, // the last levels, kept within the nine
        {NoPreviewLevel, 0, {0, 1, 2, 3}, true},
        {6, -1, {6, 7}, true}, // cramped: the current level first, two items
        {2, 1000, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
    };
    for (const auto& c : cases) {
        TListPreviewRequest request;
        request.List = &list;
        request.CurrentLevel = c.Current;
        TListLayoutRecord record;
        request.Layout = &record;
        // The height of an item without spare room, from the layout of the whole list.
        TListLayoutRecord whole;
        // The copy keeps the list and the current level, but its Layout pointer still leads to
        // record, so it is redirected to a record of its own.
        TListPreviewRequest measure = request;
        measure.Layout = &whole;
        // Asking for nine items makes the layout take in the whole list however little room there
        // is.
        measure.Items = 9;
        // With a height of 1 there is no spare room to share out between the items, so the needed
        // height is the bare sum of the rows.
        LayoutListPreview({600, 1}, measure);
        // The 14 pixels are the upper and lower margins of 7. A needed height of 194, for
        // instance, would give (194 - 14) / 9 = 20 for each item.
        const int32_t rowPair = (whole.NeededHeight - 14) / 9;
        // In the cramped case the height holds one item, yet two are expected: the current level
        // and the one after it.
        const int32_t height = c.Height == 0 ? 14 + 4 * rowPair : c.Height == -1 ? 14 + rowPair : c.Height;
        const std::vector<TListPreviewItem> items = LayoutListPreview({600, height}, request);
        std::vector<int32_t> levels;
        for (const TListPreviewItem& item : items)
            levels.push_back(item.Level);
        EXPECT_EQ(levels, c.Levels) << "current " << c.Current << " height " << height;
        EXPECT_EQ(record.Cut, c.Cut) << c.Current;
        // Calling front() on an empty vector is undefined, and the check above lets the test go on
        // after a failure.
        if (!levels.empty()) {
            // The offset is the height of the levels left out above the first one shown. When
            // levels 4 to 7 show, it is four rows; when the picture starts at level 0, it is 0.
            EXPECT_EQ(record.FirstItemOffset, levels.front() * rowPair) << c.Current;
        }
        for (const TListPreviewItem& item : items)
            EXPECT_EQ(item.CurrentLevel, item.Level == c.Current) << c.Current;
    }
}

// The needed width is filled in for a cut picture too, so a caller can learn from a rectangle that
// is too small how wide it has to be.
TEST_F(ListPreviewTest, ANarrowRectangleIsCutAndTheNeededWidthSaysByHowMuch)
{
    TListPreviewRequest request;
    request.List = &Simple(model::NumberFormat::Decimal, 1, std::u16string(1, u'\0') + u".");
    TListLayoutRecord wide, narrow;
    request.Layout = &wide;
    LayoutListPreview({400, 300}, request);
    EXPECT_FALSE(wide.Cut);
    request.Layout = &narrow;
    LayoutListPreview({10, 300}, request);
    EXPECT_TRUE(narrow.Cut);
    // In the 10-pixel rectangle the same list asks for 20 pixels more than it does where it fits.
    EXPECT_EQ(narrow.NeededWidth, wide.NeededWidth + 20);
    // The right side is the left edge of the label, 7 + 9 - 4 = 12, so the needed width must reach
    // beyond the start of the label.
    EXPECT_GT(wide.NeededWidth, 7 + 48 / 5 - 24 / 5);
}

TEST_F(ListPreviewTest, LabelsTakeTheirOwnColourElseTheTextColourAndBulletsIgnoreBoldAndItalic)
{
    TAutoList& numbers = Simple(model::NumberFormat::Decimal, 1, std::u16string(1, u'\0') + u".");
    TAutoList& bullets = Simple(model::NumberFormat::Bullet, 1, u"\u2022");
    // The document's text of the list is bold italic: numbers follow it, bullets do not.
    model::TCharFormat text = model::DefaultCharFormatRef();
    // The variable holds a copy of the default format, so these settings do not reach the shared
    // defaults or other tests.
    text[model::CharAttr::Bold] = 1;
    text[model::CharAttr::Italic] = 1;
    text[model::CharAttr::AllCaps] = 1;
    EXPECT_EQ(GetLevelLabelFormat(numbers, 0, text)[model::CharAttr::Bold], 1);
    EXPECT_EQ(GetLevelLabelFormat(bullets, 0, text)[model::CharAttr::Bold], 0);
    EXPECT_EQ(GetLevelLabelFormat(bullets, 0, text)[model::CharAttr::Italic], 0);
    EXPECT_EQ(GetLevelLabelFormat(bullets, 0, text)[model::CharAttr::AllCaps], 0);
    // Only the attributes a bullet would inherit from the text are dropped; one set in the level's
    // own number format is kept.
    bullets.Levels[0].NumberCharFormat[model::CharAttr::Bold] = 1;
    EXPECT_EQ(GetLevelLabelFormat(bullets, 0, text)[model::CharAttr::Bold], 1) << "its own bold stays";

    // The mask drops the top byte of the palette entry, so that only the three colour bytes are
    // compared with the label colour.
    const uint32_t textColor =
        model::ColorManager().ActivePalette().Color(model::ColorEntry::AutoText) & 0x00FFFFFF;
    TListPreviewRequest request;
    request.List = &numbers;
    EXPECT_EQ(LayoutListPreview({200, 100}, request).front().LabelColor, textColor);
    // An explicit automatic colour must give the same result as no colour at all, which is why the
    // expectation is repeated unchanged.
    numbers.Levels[0].NumberCharFormat[model::CharAttr::Color] = model::AutoColor;
    EXPECT_EQ(LayoutListPreview({200, 100}, request).front().LabelColor, textColor);
    numbers.Levels[0].NumberCharFormat[model::CharAttr::Color] = 0x000080;
    EXPECT_EQ(LayoutListPreview({200, 100}, request).front().LabelColor, 0x000080u);
}

TEST_F(ListPreviewTest, AStyleTiedToALevelGivesItsFormatAndItsNameTakesRoom)
{
    TAutoList& list = Simple(model::NumberFormat::Decimal, 1, std::u16string(1, u'\0') + u".");
    // The style is filled in before it is moved into the document's styles, because the local
    // pointer is null after the move.
    auto style = std::make_unique<model::TStyle>(&Doc.Styles());
    style->Name = style->DisplayName = u"Titre de liste";
    style->CharFormat[model::CharAttr::Bold] = 1;
    Doc.Styles().Add(std::move(style));
    TListPreviewOptions options;
    // The style is in the document by now, but nothing ties it to the level, so its bold must not
    // show yet.
    EXPECT_NE(GetLevelTextFormat(list, 0, &Doc, &options)[model::CharAttr::Bold], 1);
    // The tie is a pair of style name and level index. The style itself is looked up by that name
    // in the document passed along.
    options.StyleNames = {{u"Titre de liste", 0}};
    EXPECT_EQ(GetLevelTextFormat(list, 0, &Doc, &options)[model::CharAttr::Bold], 1);
    EXPECT_EQ(
        GetLevelLabelFormat(list, 0, GetLevelTextFormat(list, 0, &Doc, &options))[model::CharAttr::Bold], 1)
        << "a number follows its text";

    TListPreviewRequest request;
    request.List = &list;
    request.Doc = &Doc;
    TListLayoutRecord plain, named;
    request.Layout = &plain;
    LayoutListPreview({600, 200}, request);
    request.Options = &options;
    request.Layout = &named;
    LayoutListPreview({600, 200}, request);
    // The tie also makes the label bold, which can change its width a little. The 20 extra pixels
    // make sure that the name itself is counted.
    EXPECT_GT(named.NeededWidth, plain.NeededWidth + 20) << "the names are written on the bar";
    // The request holds a pointer to these options, so the change is seen by the next layout
    // without setting it again. That layout overwrites the record in named.
    options.NoStyleNames = true;
    LayoutListPreview({600, 200}, request);
    EXPECT_LT(named.NeededWidth, plain.NeededWidth + 20) << "unless they are not drawn";
}

TEST_F(ListPreviewTest, LegalLevelsShowTheirHigherLevelsInDecimal)
{
    TAutoList& list = Multilevel();
    list.Levels[0].NumberFormat = model::NumberFormat::UpperLetter;
    // The text holds two placeholders, 0 and 1, and is given as a list of characters because a
    // literal would end at the first null.
    list.Levels[1].LevelText = std::u16string{u'\0', u'.', u'\1', u'.'};
    TListPreviewRequest request;
    request.List = &list;
    request.Items = 2;
    // Level 0 starts at 1 and shows as the letter A, and level 1 starts at 2, so the label of the
    // second item is "A.2.".
    EXPECT_EQ(LayoutListPreview({300, 300}, request)[1].Label, u"A.2.");
    // The flag is set on the level that shows the number, not on level 0, whose own format stays a
    // letter.
    list.Levels[1].Legal = true;
    EXPECT_EQ(LayoutListPreview({300, 300}, request)[1].Label, u"1.2.");
}

TEST_F(ListPreviewTest, PictureBulletsKeepTheirProportionsWithinSixtyPixels)
{
    const struct {
        host::TSize Picture;
        int32_t HalfPoints;
        host::TSize Fit, Expected;
    } cases[] = {
        {{10, 10}, 24, {60, 60}, {13, 13}},    // 85 % of a 16-pixel font
        {{600, 100}, 72, {60, 60}, {60, 10}},  // very wide: 60 wide, proportions kept
        {{10, 1000}, 2000, {60, 60}, {2, 60}}, // very tall: at least 2 wide
        {{10, 10}, 2000, {45, 27}, {27, 27}},  // one bullet in a box
    };
    for (const auto& c : cases) {
        // The height comes from the font and is then limited by the box. For 24 half-points, 16 *
        // 0.85 = 13.6 gives 13. For 72, a 48-pixel font gives a height of 40, and a 600 by 100
        // picture would be 240 wide, so the width is held at 60 and the height falls to 10.
        const host::TSize size = GetPictureBulletSize(c.Picture, c.HalfPoints, c.Fit);
        EXPECT_EQ(size.Cx, c.Expected.Cx) << c.Picture.Cx << "x" << c.Picture.Cy;
        EXPECT_EQ(size.Cy, c.Expected.Cy) << c.Picture.Cx << "x" << c.Picture.Cy;
    }
}

/// Counts pixels of a colour in a bitmap's rectangle.
int32_t CountColor(graphics::TBitmap& bitmap, const host::TRect& rect, uint32_t color)
{
    int32_t count = 0;
    // Right and Bottom are not part of the rectangle, so a rectangle of 30 by 15 counts at most
    // 450 pixels.
    for (int32_t y = rect.Top; y < rect.Bottom; ++y)
        for (int32_t x = rect.Left; x < rect.Right; ++x)
            count += (bitmap.Canvas().GetPixel(x, y) & 0x00FFFFFF) == color;
    return count;
}

TEST_F(ListPreviewTest, WhatIsDrawnStaysInItsRectangle)
{
    const TAutoList& list = Simple(model::NumberFormat::Decimal, 1, std::u16string(1, u'\0') + u".");
    graphics::TBitmap bitmap;
    bitmap.SetPixelFormat(graphics::TPixelFormat::Bit32);
    bitmap.SetSize(300, 200);
    // The ground is a colour the picture is not expected to use, so each pixel that is still green
    // was not drawn on.
    bitmap.Canvas().FillRectColor(0x0000FF00, {0, 0, 300, 200});
    const host::TRect rect{50, 40, 250, 160};
    TListPreviewRequest request;
    request.List = &list;
    request.Background = 0x00FFFFFF;
    request.Flags = ListPreviewFlag::DefaultMark;
    DrawListPreview(bitmap.Canvas(), rect, request);
    // Equality checks both sides: 60000 - 24000 = 36000 green pixels means that nothing was drawn
    // outside and that the background covered the whole inside.
    EXPECT_EQ(CountColor(bitmap, {0, 0, 300, 200}, 0x0000FF00), 300 * 200 - 200 * 120) << "outside untouched";
    // The layout knows only a size, so its rectangles count from the picture's own corner. They
    // are moved by rect.Left and rect.Top before they are compared with the bitmap.
    const std::vector<TListPreviewItem> items = LayoutListPreview({200, 120}, request);
    // The grey bar after the label; the default mark of a numbered list is dark green.
    const host::TRect bar = items[0].Bar;
    EXPECT_EQ(
        CountColor(bitmap,
                   {rect.Left + bar.Left, rect.Top + bar.Top, rect.Left + bar.Right, rect.Top + bar.Bottom},
                   0x00C0C0C0),
        bar.Width() * bar.Height());
    EXPECT_GT(CountColor(bitmap, {rect.Right - 20, rect.Top, rect.Right, rect.Top + 15}, 0x00008000), 0);
    EXPECT_EQ(CountColor(bitmap, {rect.Right - 20, rect.Top, rect.Right, rect.Top + 15}, 0x000000FF), 0);
}

TEST_F(ListPreviewTest, NoListAndSeveralListsWriteTheirWordsCentred)
{
    for (const bool several : {false, true}) {
        graphics::TBitmap bitmap;
        bitmap.SetPixelFormat(graphics::TPixelFormat::Bit32);
        bitmap.SetSize(200, 60);
        TListPreviewRequest request;
        request.SeveralLists = several;
        request.Background = 0x00FFFFFF;
        TListLayoutRecord record;
        // It starts out true so that the check below can tell a cleared record from one that was
        // never touched.
        record.Cut = true;
        request.Layout = &record;
        DrawListPreview(bitmap.Canvas(), {0, 0, 200, 60}, request);
        EXPECT_FALSE(record.Cut) << "cleared";
        EXPECT_TRUE(LayoutListPreview({200, 60}, request).empty());
        // Ink in the middle, none in the corners.
        const int32_t ink = 200 * 60 - CountColor(bitmap, {0, 0, 200, 60}, 0x00FFFFFF);
        EXPECT_GT(ink, 20) << several;
        // The upper left corner is checked here and the lower right one next; words that were not
        // centred would put ink in one of them.
        EXPECT_EQ(CountColor(bitmap, {0, 0, 30, 15}, 0x00FFFFFF), 30 * 15) << several;
        EXPECT_EQ(CountColor(bitmap, {170, 45, 200, 60}, 0x00FFFFFF), 30 * 15) << several;
    }
}

} // namespace
