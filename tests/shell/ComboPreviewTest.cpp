#include "shell/bars/ComboPreview.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using namespace shell;

constexpr int32_t StyleBox = Id(TCommandId::StyleByName), FontBox = Id(TCommandId::FontName),
                  SizeBox = Id(TCommandId::FontSize), ZoomBox = Id(TCommandId::ZoomTo);

class ComboPreviewTest : public ::testing::Test {
protected:
    ComboPreviewTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        CreateDocDispatcher();
        ResetCommandManager();
        std::string pattern = (fs::temp_directory_path() / "preview-XXXXXX").string();
        m_folder = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~ComboPreviewTest() override
    {
        GetHotKeyManager().ComplexHotKeys(0).clear();
        ResetCommandManager();
        FreeDocDispatcher();
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }
    model::TDoc& OpenDocument(const char* rtf)
    {
        const fs::path file = m_folder / "apercu.rtf";
        std::ofstream(file) << rtf;
        EXPECT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file.string())));
        return *GetDocDispatcher()->ActiveDoc();
    }
    /// Ink pixels (not white) of a sample painted into a window of its own preview size.
    static int32_t PaintedInk(const TComboPreviewSample& sample, host::TSize& size)
    {
        host::TDibSection scratch(1, 1);
        host::TDeviceContext measureDc(&scratch);
        graphics::TCanvas measure;
        measure.SetHandle(&measureDc);
        size = ComboPreviewSize(MeasureComboPreview(measure, sample), {0, 0, 1920, 1080});
        measure.SetHandle(nullptr);
        if (size.Cx <= 0)
            return 0;
        host::TDibSection image(size.Cx, size.Cy);
        host::TDeviceContext dc(&image);
        graphics::TCanvas canvas;
        canvas.SetHandle(&dc);
        canvas.Brush().SetColor(0xFFFFFF);
        canvas.FillRect({0, 0, size.Cx, size.Cy});
        canvas.Font().SetColor(0);
        PaintComboPreview(canvas, {0, 0, size.Cx, size.Cy}, sample);
        int32_t ink = 0;
        for (int32_t y = 0; y < size.Cy; ++y)
            for (int32_t x = 0; x < size.Cx; ++x)
                ink += (dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        canvas.SetHandle(nullptr);
        return ink;
    }
    fs::path m_folder;
};

} // namespace

TEST(ComboPreviewSizeTest, TheWindowGrowsTwentyPixelsPastItsTextAndStaysOnTheScreen)
{
    const host::TRect screen{0, 0, 1200, 900};
    const struct {
        host::TSize Text, Window;
    } cases[] = {
        {{100, 20}, {120, 40}},   // room around the text
        {{300, 96}, {320, 116}},  // a large size
        {{80, 400}, {100, 300}},  // at most a third of the screen high
        {{5000, 20}, {1200, 40}}, // never wider than the screen
        {{0, 20}, {0, 0}},        // nothing to show: no window
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComboPreviewSize(c.Text, screen), c.Window) << c.Text.Cx << "x" << c.Text.Cy;
}

TEST_F(ComboPreviewTest, EachBoxShowsItsItemAsItWouldLookAtTheSelection)
{
    model::TDoc& doc = OpenDocument("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 Liberation "
                                    "Serif;}}\\f1\\fs48\\b Gros titre\\par}");
    ASSERT_TRUE(GetCommandManager().Execute(TCommandId::SelectAll));
    const std::u16string normal =
        doc.Styles().At(0).DisplayName.empty() ? doc.Styles().At(0).Name : doc.Styles().At(0).DisplayName;
    const struct {
        int32_t Command;
        std::u16string Value;
        int32_t HalfPoints;
        std::u16string Text, Font;
        int32_t Points;
        bool Bold;
    } cases[] = {
        // A font in its own face, at the selection's size (24 pt is above the preview's 14) and bold.
        {FontBox, u"Liberation Sans", 0, u"Liberation Sans", u"Liberation Sans", 24, true},
        // An unknown font: the interface font says so.
        {FontBox, u"Police Fantôme", 0, u"La police \"Police Fantôme\" est indisponible sur ce système", u"",
         14, false},
        // A size in the selection's font ("*": as the font registry names it) at that size; typed
        // sizes are read; at most 72 pt.
        {SizeBox, u"10,5", 21, u"10,5", u"*", 10, true},
        {SizeBox, u"36", 0, u"36", u"*", 36, true},
        {SizeBox, u"400", 800, u"400", u"*", 72, true},
        {SizeBox, u"abc", 0, u"", u"", 0, false},
        // A style by its name in its own format.
        {StyleBox, normal, 0, normal, u"", -1, false},
        {StyleBox, u"Pas un style", 0, u"", u"", 0, false},
        // Other boxes, and nothing to show.
        {ZoomBox, u"100%", 0, u"", u"", 0, false},
        {FontBox, u"", 0, u"", u"", 0, false},
    };
    for (const auto& c : cases) {
        const TComboPreviewSample sample = ComboPreviewSample(c.Command, c.Value, c.HalfPoints, &doc);
        const std::string label = std::to_string(c.Command) + " " + host::Utf16ToUtf8(c.Value);
        EXPECT_EQ(sample.Text, c.Text) << label;
        if (c.Points < 0) {
            EXPECT_GT(sample.Points, 0) << label;
            continue;
        }
        if (c.Font != u"*") {
            EXPECT_EQ(sample.Font, c.Font) << label;
        }
        EXPECT_EQ(sample.Points, c.Points) << label;
        EXPECT_EQ(sample.Bold, c.Bold) << label;
    }

    // A long selection or name is cut to 256 characters.
    const std::u16string longName(400, u'x');
    EXPECT_LE(ComboPreviewSample(FontBox, longName, 0, &doc).Text.size(), MaxPreviewCharacters);
}

TEST_F(ComboPreviewTest, AFontWithAHotKeyNamesItAndTheWindowFitsEachSample)
{
    model::TDoc& doc = OpenDocument("{\\rtf1\\ansi Texte\\par}");
    const uint32_t ctrlShiftL = 0x4C | (3u << 16);
    GetHotKeyManager().AddComplexHotKey(0, "Liberation Sans", ctrlShiftL);
    const TComboPreviewSample keyed = ComboPreviewSample(FontBox, u"Liberation Sans", 0, &doc);
    EXPECT_EQ(keyed.Text, u"Liberation Sans (" + host::Utf8ToUtf16(HotKeyToText(ctrlShiftL)) + u")");
    EXPECT_NE(keyed.Text, u"Liberation Sans (");

    // The window follows its sample: a larger size gives a larger window, and the text is drawn.
    host::TSize small, large;
    const int32_t smallInk = PaintedInk(ComboPreviewSample(SizeBox, u"8", 16, &doc), small);
    const int32_t largeInk = PaintedInk(ComboPreviewSample(SizeBox, u"48", 96, &doc), large);
    EXPECT_GT(smallInk, 0);
    EXPECT_GT(largeInk, smallInk);
    EXPECT_GT(large.Cy, small.Cy + 40);
    EXPECT_GT(large.Cx, small.Cx);
    EXPECT_GE(small.Cy, 20 + 8) << "the text and 20 pixels";
}
