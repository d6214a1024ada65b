/*
 * Checks the conversion between enhanced and Windows metafiles in both directions. Some tests
 * record a drawing, convert it to a Windows metafile and back, play it and compare it with the
 * same drawing made directly; the list of record functions tells whether it went over record by
 * record or as one bitmap. Others assemble metafiles word by word with MakeWmf to pin down object
 * places, the window, text code pages and the refusal of damaged data. Conversions to the enhanced
 * form ask for the size FrameMM() gives, so playing onto 60 by 40 pixels needs no scaling.
 */
#include "host/metafile/WmfConverter.h"

#include "host/base/Numeric.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"

#include "tests/host/gdi/TestColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

using namespace host;

// Named rather than anonymous: the tests of this folder are compiled together.
namespace wmftest {

constexpr int32_t Width = 60;
constexpr int32_t Height = 40;

struct TWmfSurface {
    // Comes before Dc, which takes its address during construction.
    TDibSection Pixels;
    TDeviceContext Dc;
    TWmfSurface(int32_t width, int32_t height) : Pixels(width, height), Dc(&Pixels)
    {
        TGdiBrush white{White, false, THatch::None};
        Dc.FillRect({0, 0, width, height}, &white);
    }
    TColorRef At(int32_t x, int32_t y) const { return PixelToColor(Pixels.Row(y)[x]) & 0xFFFFFF; }
};

/// The frame of a picture of the test's size on the reference device, both edges included.
TSize FrameMM()
{
    // In hundredths of a millimetre, 2540 to an inch of 96 pixels: 59 pixels give about 1561.
    return {MulDiv(Width - 1, 2540, 96), MulDiv(Height - 1, 2540, 96)};
}

// Runs the drawing against a context that has a recorder and no surface. Callers assert the result
// before they convert it, since a recording that fails gives null.
std::unique_ptr<TEnhMetafile> Record(const std::function<void(TDeviceContext&)>& draw)
{
    TEmfRecorder recorder({0, 0, FrameMM().Cx, FrameMM().Cy});
    TDeviceContext recording;
    recording.AttachRecorder(&recorder);
    draw(recording);
    return recorder.Finish();
}

/// The functions of a Windows metafile's records, in order.
std::vector<uint16_t> Functions(const std::vector<uint8_t>& wmf)
{
    std::vector<uint16_t> out;
    // Records start after the 18 bytes of the header. The head of a record takes six bytes, a size
    // and a function, so the walk ends when fewer are left.
    for (size_t at = 18; at + 6 <= wmf.size();) {
        // The size counts 16-bit words and includes the head. Three of its four bytes are read,
        // enough for 16777215 words.
        const uint32_t words = uint32_t(wmf[at]) | uint32_t(wmf[at + 1]) << 8 | uint32_t(wmf[at + 2]) << 16;
        out.push_back(uint16_t(wmf[at + 4] | wmf[at + 5] << 8));
        // A size below the three words of the head cannot lead to a next record, and zero would
        // loop for ever. The function is already in the list by then.
        if (words < 3)
            break;
        at += size_t(words) * 2;
    }
    return out;
}

/// Plays a Windows metafile converted at the test's size and counts the pixels that differ
/// from drawing straight onto a surface.
int DifferingFromDirect(const std::vector<uint8_t>& wmf, const std::function<void(TDeviceContext&)>& draw)
{
    // No box is passed, so the window has to come from the metafile itself.
    TResult<std::unique_ptr<TEnhMetafile>> emf =
        ConvertWmfToEmf(wmf.data(), wmf.size(), {FrameMM(), std::nullopt});
    // A refused conversion must not pass for zero differing pixels.
    if (!emf)
        return -1;
    TWmfSurface direct(Width, Height), played(Width, Height);
    draw(direct.Dc);
    PlayEnhMetafile(played.Dc, *emf.Value(), {0, 0, Width - 1, Height - 1});
    int differing = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            differing += direct.At(x, y) != played.At(x, y);
    return differing;
}

/// A Windows metafile made record by record: each record is its function and its 16-bit words.
std::vector<uint8_t> MakeWmf(std::initializer_list<std::pair<uint16_t, std::vector<uint16_t>>> records,
                             uint16_t objects = 4)
{
    std::vector<uint8_t> out;
    // Appends a word low byte first, the order in which Windows metafiles store numbers.
    auto word = [&](uint16_t w) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    };
    // Nine words: type 1, the header's own length, version 0x300, the file size in two words, the
    // number of objects, the largest record in two words, and an unused one. Both sizes stay 0, so
    // the tests built on this need a converter that goes by the records instead.
    for (uint16_t w : {uint16_t(1), uint16_t(9), uint16_t(0x300), uint16_t(0), uint16_t(0), objects,
                       uint16_t(0), uint16_t(0), uint16_t(0)})
        word(w);
    for (const auto& [function, params] : records) {
        // Three words of head plus the parameters: a record with one parameter has a size of 4.
        const uint32_t words = uint32_t(3 + params.size());
        word(uint16_t(words));
        word(uint16_t(words >> 16));
        word(function);
        // Parameters go out as given, so callers list them in file order, which is mostly the
        // reverse of the GDI call: y before x, bottom before top.
        for (uint16_t p : params)
            word(p);
    }
    // The end record: three words long, function 0.
    for (uint16_t w : {uint16_t(3), uint16_t(0), uint16_t(0)})
        word(w);
    return out;
}

// The low word of a colour holds red and green and is stored before the high word, which holds
// blue. For 0xFF0000 this gives 0, and Hi gives 0x00FF.
uint16_t Lo(TColorRef c)
{
    return uint16_t(c);
}
uint16_t Hi(TColorRef c)
{
    return uint16_t(c >> 16);
}

TEST(WmfTest, DrawingSurvivesTheWayThroughAWindowsMetafile)
{
    struct TCase {
        const char* Name;
        std::function<void(TDeviceContext&)> Draw;
    };
    TGdiPen redPen{Red, 1, false, TPenStyle::Solid};
    TGdiPen nullPen{Red, 1, true, TPenStyle::Solid};
    TGdiBrush blue{Blue, false, THatch::None};
    TGdiBrush hatch{Red, false, THatch::Cross};
    TLogFont log;
    log.Height = -10;
    log.FaceName = SyntheticFontName;
    TGdiFont font(log);
    // One advance for each of the four characters: from x = 4 they stand at 4, 13, 17 and 29.
    const int32_t advances[] = {9, 4, 12, 7};
    TDibSection picture(7, 5);
    // Red rises by 30 a column and green by 50 a row, so no two pixels match and a flipped or
    // shifted bitmap is caught.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            picture.Row(y)[x] = ColorToPixel(Rgb(uint8_t(x * 30), uint8_t(y * 50), 90));
    TDeviceContext source(&picture);
    const TCase cases[] = {
        {"filled rectangle",
         [&](TDeviceContext& dc) {
             dc.FillRect({5, 6, 30, 20}, &blue);
         }},
        {"objects replaced and deleted",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&redPen);
             dc.SelectBrush(&blue);
             dc.Rectangle({10, 10, 40, 30});
             dc.SelectPen(&nullPen);
             dc.SelectBrush(&hatch);
             dc.Rectangle({20, 5, 50, 25});
             // Goes back to a pen that was replaced earlier, while the hatched brush stays
             // selected.
             dc.SelectPen(&redPen);
             dc.Rectangle({2, 2, 12, 12});
         }},
        {"polyline and winding polygon",
         [&](TDeviceContext& dc) {
             dc.SelectPen(&redPen);
             const TPoint points[] = {{2, 2}, {50, 10}, {20, 35}, {58, 38}};
             dc.Polyline(points, 4);
             dc.SelectBrush(&hatch);
             dc.SetBkMode(TBkMode::Transparent);
             dc.SetPolyFillMode(TPolyFillMode::Winding);
             const TPoint star[] = {{30, 2}, {42, 38}, {10, 14}, {50, 14}, {18, 38}};
             dc.Polygon(star, 5);
         }},
        {"pixels",
         [&](TDeviceContext& dc) {
             dc.SetPixel(3, 4, Red), dc.SetPixel(58, 38, Blue);
         }},
        {"text in the code page with advances",
         [&](TDeviceContext& dc) {
             dc.SelectFont(&font);
             dc.SetBkMode(TBkMode::Transparent);
             dc.SetTextColor(Red);
             // U+00E9 is a single byte in the Western code page, so this text can be stored as
             // bytes, with each advance staying with its character.
             dc.ExtTextOut(4, 8, 0, nullptr, u"Ab\u00E9C", advances);
         }},
        {"stretched bitmap",
         [&](TDeviceContext& dc) {
             dc.StretchBlt(3, 4, 21, 10, source, 0, 0, 7, 5, rop::SrcCopy);
         }},
        {"clipped drawing",
         [&](TDeviceContext& dc) {
             // This clip stays in force to the end. One that is dropped again is a case of the
             // next test, with another outcome.
             dc.IntersectClipRect({10, 10, 30, 30});
             dc.FillRect({0, 0, Width, Height}, &blue);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TEnhMetafile> emf = Record(c.Draw);
        ASSERT_TRUE(emf);
        const std::vector<uint8_t> wmf = ConvertEmfToWmf(*emf, {Width, Height});
        const std::vector<uint16_t> functions = Functions(wmf);
        // A StretchDib record is how a finished rendering is written. The pixels would match in
        // that case too, so this count is what shows that the records themselves were converted.
        EXPECT_EQ(std::count(functions.begin(), functions.end(), meta::StretchDib), 0)
            << "converted one for one";
        EXPECT_EQ(DifferingFromDirect(wmf, c.Draw), 0);
    }
}

TEST(WmfTest, WhatHasNoRecordIsWrittenAsTheRendering)
{
    struct TCase {
        const char* Name;
        std::function<void(TDeviceContext&)> Draw;
    };
    TLogFont log;
    log.Height = -10;
    log.FaceName = SyntheticFontName;
    TGdiFont font(log);
    TGdiBrush blue{Blue, false, THatch::None};
    const TCase cases[] = {
        {"text outside the code page",
         [&](TDeviceContext& dc) {
             dc.FillRect({0, 0, 20, 20}, &blue);
             dc.SelectFont(&font);
             dc.SetBkMode(TBkMode::Transparent);
             // Two Cyrillic letters, while the font keeps its default character set.
             dc.TextOut(4, 8, u"\u0416\u0436");
         }},
        {"clip region dropped again",
         [&](TDeviceContext& dc) {
             dc.IntersectClipRect({10, 10, 30, 30});
             dc.FillRect({0, 0, Width, Height}, &blue);
             // Takes the clip off. The next fill lies wholly outside the old clip of 10 to 30, so
             // it would vanish if this call were lost.
             dc.SelectClipRegion(nullptr);
             dc.FillRect({40, 0, 50, 5}, &blue);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TEnhMetafile> emf = Record(c.Draw);
        ASSERT_TRUE(emf);
        const std::vector<uint8_t> wmf = ConvertEmfToWmf(*emf, {Width, Height});
        const std::vector<uint16_t> functions = Functions(wmf);
        // The complete list is compared: the rendering replaces the whole picture, including the
        // blue fills, and is not mixed with converted records.
        EXPECT_EQ(functions, (std::vector<uint16_t>{meta::SetWindowOrg, meta::SetWindowExt, meta::StretchDib,
                                                    meta::Eof}));
        EXPECT_EQ(DifferingFromDirect(wmf, c.Draw), 0);
    }
}

// Records name an object by its place in a table, so a wrong place selects the wrong object. Had
// the second brush gone to place 2, selecting 0 would not give blue, and the check at (45, 20)
// would fail. Pen style 5 is the null pen and brush style 0 a solid one; the window extent lists
// height before width.
TEST(WmfTest, ObjectsTakeTheLowestFreePlaceOfTheTable)
{
    // Brush red at 0, null pen at 1; the brush is deleted and the blue one takes place 0.
    const std::vector<uint8_t> wmf = MakeWmf({
        {meta::SetWindowOrg, {0, 0}},
        {meta::SetWindowExt, {40, 60}},
        {meta::CreateBrushIndirect, {0, Lo(Red), Hi(Red), 0}},
        {meta::CreatePenIndirect, {5, 0, 0, 0, 0}},
        {meta::SelectObject, {1}},
        {meta::SelectObject, {0}},
        {meta::Rectangle, {40, 30, 0, 0}}, // bottom, right, top, left
        {meta::DeleteObject, {0}},
        {meta::CreateBrushIndirect, {0, Lo(Blue), Hi(Blue), 0}},
        {meta::SelectObject, {0}},
        {meta::Rectangle, {40, 60, 0, 30}},
    });
    TResult<std::unique_ptr<TEnhMetafile>> emf =
        ConvertWmfToEmf(wmf.data(), wmf.size(), {FrameMM(), std::nullopt});
    ASSERT_TRUE(emf) << emf.Error().Message;
    TWmfSurface played(Width, Height);
    PlayEnhMetafile(played.Dc, *emf.Value(), {0, 0, Width - 1, Height - 1});
    // The left half, up to x = 30, was drawn before the red brush was deleted, the right half with
    // the brush that took over its place.
    EXPECT_EQ(played.At(10, 20), Red);
    EXPECT_EQ(played.At(45, 20), Blue);
}

TEST(WmfTest, TheWindowComesFromTheMetafileOrElseTheBox)
{
    // There is no window record here, so the 1000 units of the square have no scale until the
    // caller's box gives them one.
    const std::vector<uint8_t> withoutWindow = MakeWmf({
        {meta::CreateBrushIndirect, {0, Lo(Blue), Hi(Blue), 0}},
        {meta::SelectObject, {0}},
        {meta::CreatePenIndirect, {5, 0, 0, 0, 0}},
        {meta::SelectObject, {1}},
        {meta::Rectangle, {1000, 1000, 0, 0}},
    });
    // The box is 2000 by 1000 units: the square fills the left half.
    TResult<std::unique_ptr<TEnhMetafile>> emf =
        ConvertWmfToEmf(withoutWindow.data(), withoutWindow.size(), {FrameMM(), TRect{0, 0, 2000, 1000}});
    ASSERT_TRUE(emf) << emf.Error().Message;
    // The frame follows the size asked for, not the shape of the box.
    EXPECT_EQ(emf.Value()->Header().Frame, (TRect{0, 0, FrameMM().Cx, FrameMM().Cy}));
    TWmfSurface played(Width, Height);
    PlayEnhMetafile(played.Dc, *emf.Value(), {0, 0, Width - 1, Height - 1});
    EXPECT_EQ(played.At(5, 20), Blue);
    // 1000 of 2000 units put the edge near x = 30; 27 and 33 lie on either side of it, with room
    // for rounding.
    EXPECT_EQ(played.At(27, 20), Blue);
    EXPECT_EQ(played.At(33, 20), White);

    // A metafile that sets its window wins over the box; viewport records are left out.
    const std::vector<uint8_t> withWindow = MakeWmf({
        {meta::SetWindowExt, {100, 100}},
        {meta::SetViewportExt, {1, 1}},
        {meta::CreateBrushIndirect, {0, Lo(Blue), Hi(Blue), 0}},
        {meta::SelectObject, {0}},
        {meta::Rectangle, {100, 50, 0, 0}},
    });
    // By the box, 50 units would be about 1.5 pixels wide and (25, 20) would stay white. By the
    // window of 100 the edge comes near x = 30.
    emf = ConvertWmfToEmf(withWindow.data(), withWindow.size(), {FrameMM(), TRect{0, 0, 2000, 1000}});
    ASSERT_TRUE(emf) << emf.Error().Message;
    TWmfSurface second(Width, Height);
    PlayEnhMetafile(second.Dc, *emf.Value(), {0, 0, Width - 1, Height - 1});
    // No pen is selected in this metafile, so the default one outlines the rectangle; both points
    // keep away from that edge.
    EXPECT_EQ(second.At(25, 20), Blue);
    EXPECT_EQ(second.At(35, 20), White);
}

// The font record has nine words before the face name: the height of -10 first, the weight of 400
// fifth, and in the high byte of the seventh the character set, 204. The record's text is plain
// bytes, so it is this character set that decides which letter 0xC6 stands for.
TEST(WmfTest, EightBitTextIsReadInTheFontsCodePage)
{
    // A font of the Cyrillic character set: byte 0xC6 is U+0416.
    std::vector<uint16_t> font = {uint16_t(-10 & 0xFFFF), 0, 0, 0, 400, 0, 204 << 8, 0, 0};
    std::string face;
    // Keeps one byte of each character, which is enough for a name in ASCII.
    for (const char16_t* c = SyntheticFontName; *c; ++c)
        face.push_back(char(*c));
    face.push_back('\0');
    // The name and its terminator have to fill whole words, or face[i + 1] below would run past
    // the end. A name of four characters makes five bytes and gets a sixth.
    if (face.size() % 2)
        face.push_back('\0');
    for (size_t i = 0; i < face.size(); i += 2)
        font.push_back(uint16_t(uint8_t(face[i]) | uint8_t(face[i + 1]) << 8));
    // 39 by 59 units over a frame of as many pixels make one unit one pixel, so the text lands at
    // x = 4, y = 8 as in the direct drawing.
    const std::vector<uint8_t> wmf = MakeWmf({
        {meta::SetWindowExt, {uint16_t(Height - 1), uint16_t(Width - 1)}},
        {meta::CreateFontIndirect, font},
        {meta::SelectObject, {0}},
        {meta::SetBkMode, {1}},
        {meta::TextOut, {1, 0x00C6, 8, 4}}, // one byte, padded; y, x
    });
    TLogFont log;
    log.Height = -10;
    log.FaceName = SyntheticFontName;
    TGdiFont direct(log);
    EXPECT_EQ(DifferingFromDirect(wmf,
                                  [&](TDeviceContext& dc) {
                                      dc.SelectFont(&direct);
                                      dc.SetBkMode(TBkMode::Transparent);
                                      // The direct drawing passes the character as UTF-16, so it
                                      // needs no character set of its own to compare with.
                                      dc.TextOut(4, 8, u"\u0416");
                                  }),
              0);
}

TEST(WmfTest, DamagedMetafilesAreRefused)
{
    // This makes 42 bytes: the header up to 18, SetBkMode with 8 bytes from 18, MoveTo with 10
    // from 26, and the end record with 6 from 36.
    const std::vector<uint8_t> good = MakeWmf({{meta::SetBkMode, {1}}, {meta::MoveTo, {0, 0}}});
    struct TCase {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
        const char* Message;
    };
    // Byte 18 is the low byte of the first record's size: 0xFF asks for 510 bytes, more than there
    // are, and 2 is less than the three words of a head. Cutting 10 bytes leaves 32, which ends in
    // the middle of MoveTo.
    const TCase cases[] = {
        {"truncated header", [](std::vector<uint8_t>& b) { b.resize(10); }, "runs past the end"},
        {"another type", [](std::vector<uint8_t>& b) { b[0] = 7; }, "not a windows metafile"},
        {"another header size", [](std::vector<uint8_t>& b) { b[2] = 12; }, "not a windows metafile"},
        {"record past the end", [](std::vector<uint8_t>& b) { b[18] = 0xFF; }, "runs past the end"},
        {"record shorter than its head", [](std::vector<uint8_t>& b) { b[18] = 2; }, "runs past the end"},
        {"cut inside a record", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); },
         "runs past the end"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> bytes = good;
        c.Damage(bytes);
        TResult<std::unique_ptr<TEnhMetafile>> result =
            ConvertWmfToEmf(bytes.data(), bytes.size(), {FrameMM(), {}});
        ASSERT_FALSE(result);
        EXPECT_NE(result.Error().Message.find(c.Message), std::string::npos) << result.Error().Message;
    }
    // A metafile without its end record ends with its data.
    std::vector<uint8_t> noEnd = good;
    // Removes exactly the end record, so the 36 bytes left stop between two records. That sets it
    // apart from the cut inside a record, which is refused.
    noEnd.resize(noEnd.size() - 6);
    EXPECT_TRUE(ConvertWmfToEmf(noEnd.data(), noEnd.size(), {FrameMM(), {}}));
}

} // namespace wmftest
