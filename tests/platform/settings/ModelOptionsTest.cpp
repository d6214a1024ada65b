/*
 * Checks that the options the model reads come from the loaded settings, and that what the model
 * stores goes back to the options holder. Each case writes a small settings file, loads it through
 * the normal start-up path and then queries the model's interface. Platform state is global, so it
 * is reset before each load and after each test.
 */
#include "platform/settings/ModelOptions.h"

#include "platform/settings/TOptionsHolder.h"
#include "platform/system/CommandLine.h"
#include "tests/platform/PlatformTestSupport.h"

#include "model/DocServices.h"
#include "model/DocTypes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

class TModelOptionsTest : public ::testing::Test {
protected:
    void TearDown() override { ResetPlatformState(); }

    /// A fresh start with a settings file of that text, loaded.
    void LoadFresh(std::string_view settings)
    {
        ResetPlatformState();
        m_folder.Write(u"Corvalen.ini", settings);
        SetCommandLineArguments({u"-sfn", m_folder / u"Corvalen.ini"});
        GetOptionsHolder().LoadOptions();
    }

    TScratchFolder m_folder;
};

} // namespace

// The options the model reads are the loaded ones, each from its own key and bit.
TEST_F(TModelOptionsTest, TheModelReadsTheLoadedOptions)
{
    // Taken once, before any load, and captured by all the cases. It must stay valid and show the
    // new values after each reset and reload.
    const model::TModelOptions& options = ModelOptions();
    struct TCase {
        const char* Name;
        const char* Settings;
        // A function rather than a value, because it must be evaluated after the case's settings
        // have been loaded.
        std::function<bool()> Holds;
    };
    const TCase cases[] = {
        {"on-by-default bits all on", "",
         [&] {
             // No key is present here, so these values are the built-in defaults. The next case
             // clears the whole flag word, which shows that a stored 0 differs from a missing key.
             return options.JustifiesNoBreakSpaces() && options.JustifiesLineBreakLines() &&
                    options.DimsInactiveStory() && options.ShrinksInsertedPictures() &&
                    options.RemembersViewModes() && options.ViewOptions().TitlePageAlone &&
                    options.ViewOptions().CentrePageLayout;
         }},
        {"on-by-default bits all off", "[General]\r\nFlagsDOn=0",
         [&] {
             return !options.JustifiesNoBreakSpaces() && !options.JustifiesLineBreakLines() &&
                    !options.DimsInactiveStory() && !options.ShrinksInsertedPictures() &&
                    !options.RemembersViewModes() && !options.ViewOptions().TitlePageAlone &&
                    !options.ViewOptions().CentrePageLayout;
         }},
        {"no-break spaces only", "[General]\r\nFlagsDOn=1",
         [&] {
             // Only bit 0 is set, so the neighbouring option must stay off; this catches two
             // options reading the same bit.
             return options.JustifiesNoBreakSpaces() && !options.JustifiesLineBreakLines();
         }},
        {"one page a row", "[General]\r\nFlagsDOff=2",
         [&] {
             return options.ViewOptions().OnePagePerRow;
         }},
        {"view flags", "[View]\r\nFlags=9",
         [&] {
             // 9 sets bits 0 and 3, one for each of the two options expected on, while CentreDraft
             // has to stay off.
             return options.ShowsPicturePlaceholders() && options.ViewOptions().HideWhiteSpace &&
                    !options.ViewOptions().CentreDraft;
         }},
        {"addresses as words", "[Edit]\r\nFlags=256",
         [&] {
             // 256 is bit 8 alone; the next case clears it to show that the option follows this
             // bit.
             return options.WebAddressesAsWords();
         }},
        {"addresses split", "[Edit]\r\nFlags=0",
         [&] {
             return !options.WebAddressesAsWords();
         }},
        {"user and unit", "[General]\r\nUsrName=Anne\r\nMeasurements=2\r\nTxtRender=1",
         [&] {
             return options.UserName() == u"Anne" && options.MeasurementUnit() == 2 &&
                    options.RenderingOption() == 1;
         }},
        {"preview zoom", "[Preview]\r\nZoom=150\r\nZoomKind=3",
         [&] {
             return options.PreviewZoom() == 150 && options.PreviewZoomMode() == model::TZoomMode::WholePage;
         }},
        {"plain text", "[LoadSave]\r\nTxtEncoding=3",
         [&] {
             return options.PlainTextEncoding() == 3;
         }},
        {"collapsing off", "[Edit]\r\nColH=2",
         [&] {
             return options.CollapseOption() == 2;
         }},
        {"document counter", "[General]\r\nFlags=67108864\r\n[NewDocParams]\r\nNewDoc_Index=5",
         [&] {
             // 67108864 is bit 26 of Flags, set here together with the stored counter.
             return options.NewDocumentIndex() == 5;
         }},
        {"supported files", "",
         [&] {
             // The built-in list ignores case and compares whole extensions: "RTF" matches, while
             // "do", a mere beginning of "docx", and the empty string do not.
             return options.IsSupportedFileType(u"docx") && options.IsSupportedFileType(u"RTF") &&
                    options.IsSupportedFileType(u"exe") && !options.IsSupportedFileType(u"abc") &&
                    !options.IsSupportedFileType(u"") && !options.IsSupportedFileType(u"do");
         }},
        {"supported files of the settings", "[Autocorrect]\r\nFileExts=abc||Log",
         [&] {
             // A stored list replaces the built-in one, so "docx" is no longer supported. The
             // empty item between the two bars does no harm, and case is ignored on both sides.
             return options.IsSupportedFileType(u"ABC") && options.IsSupportedFileType(u"log") &&
                    !options.IsSupportedFileType(u"docx");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LoadFresh(c.Settings);
        // A failed case does not stop the loop; the trace above names the settings that caused it.
        EXPECT_TRUE(c.Holds());
    }
}

// A document's view mode is remembered for its own kind only, and only when that kind's option asks.
TEST_F(TModelOptionsTest, ViewModesAreRememberedPerKindOfDocument)
{
    // 16 sets bit 4 alone, which turns on remembering for ordinary documents but not for plain
    // text. Both kinds have a stored mode of their own.
    LoadFresh("[General]\r\nFlagsDOn=16\r\n[NewDocParams]\r\nViewMode=0\r\nViewModeTXT=2");
    model::TModelOptions& options = ModelOptions();
    options.SetRememberedViewMode(false, model::TViewMode::DraftPartial);
    // The first argument tells whether the document is plain text. With that kind's option off,
    // PageLayout must not be taken over.
    options.SetRememberedViewMode(true, model::TViewMode::PageLayout);
    EXPECT_EQ(options.RememberedViewMode(false), model::TViewMode::DraftPartial);
    EXPECT_EQ(options.RememberedViewMode(true), model::TViewMode::Draft) << "plain text is not remembered";
    options.SetPreviewZoom(75, model::TZoomMode::TwoPages);
    // The setter writes through to the options holder, where the zoom mode is kept as its number.
    EXPECT_EQ(GetOptionsHolder().PreviewZoom, 75);
    EXPECT_EQ(GetOptionsHolder().PreviewZoomKind, uint8_t(model::TZoomMode::TwoPages));
}
