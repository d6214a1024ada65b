// The dialogs' small picture buttons show the toolbar strip's pictures through the shell's painter:
// the correction popup's exception and options buttons, the character table beside the autocorrect
// dialogs' edits.

#include "app/ShellServices.h"
#include "dialogs/CommandPictures.h"
#include "dialogs/Services.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/AutocorrectOptions.h"
#include "dialogs/tools/AutocorrectPopup.h"
#include "dialogs/tools/Envelopes.h"
#include "graphics/ShapePictures.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Paint.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/ui/TForm.h"
#include "shell/bars/CommandPicture.h"
#include "shell/bars/ToolbarImages.h"
#include "tests/language/AutocorrectTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Opens dialogs with the shell's command painter installed and judges their small buttons by the
// pixels of the shown window. A test builds a form, shows it, pumps and hands button names to
// ExpectPictures, which finds the buttons and counts their coloured pixels through FaceOf.
// Snapshot can then save the same window for a person to look at. The painter is shared state in
// the dialogs' services: it goes in after the base fixture is up and comes out before the base
// goes down, and one test takes it out early to see the fallback glyph.
class DialogPicturesTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        dialogs::Services().Install(&app::DialogCommandPictures());
    }
    void TearDown() override
    {
        dialogs::Services().Uninstall(&app::DialogCommandPictures());
        uitest::UiTest::TearDown();
    }

    struct TFace {
        int32_t Coloured = -1; ///< channels apart by more than 20: the pictures' colours and ink
        int32_t Dark = -1;     ///< all channels below 0x80: ink, or a glyph in the font's colour
    };
    /// What a button's face shows. A glyph standing in for a picture is drawn in the font's grey, a
    /// blank face is the face's grey.
    static TFace FaceOf(platform::TControl& button)
    {
        // Both counts stay at -1 until a picture of the window is in hand. A button without a
        // parent, or a failed grab, therefore fails the check for more than 12 coloured pixels and
        // also the check for exactly 0.
        TFace face;
        platform::TWinControl* parent = button.Parent();
        if (!parent)
            return face;
        // The button is read out of its parent's window, so that window is brought up to date
        // before it is grabbed.
        host::UpdateWindow(parent->Handle());
        const auto shown = host::GrabWindow(parent->Handle());
        if (!shown)
            return face;
        face = {0, 0};
        const host::TRect bounds = button.BoundsRect();
        // The button's bounds are used directly as positions in the parent's picture. They are
        // clipped to it, so a button partly outside the window never leads to a row or column that
        // does not exist.
        for (int32_t y = std::max(0, bounds.Top); y < std::min(shown->Height(), bounds.Bottom); ++y)
            for (int32_t x = std::max(0, bounds.Left); x < std::min(shown->Width(), bounds.Right); ++x) {
                const host::TColorRef pixel = host::PixelToColor(shown->Row(y)[x]);
                // Red is the low byte. 0x0000FF gives r 255, g 0, b 0, a spread of 255: coloured,
                // not dark. 0x404040 has a spread of 0 and a maximum of 0x40: dark, not coloured.
                const int32_t r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
                face.Coloured += std::max({r, g, b}) - std::min({r, g, b}) > 20;
                face.Dark += std::max({r, g, b}) < 0x80;
            }
        return face;
    }

    /// With CORVALEN_SNAPSHOT_DIR set, the form as it shows is written there as a PNG.
    static void Snapshot(platform::TForm& form, const std::string& name)
    {
        const char* folder = std::getenv("CORVALEN_SNAPSHOT_DIR");
        if (!folder)
            return;
        host::UpdateWindow(form.Handle());
        if (const auto shown = host::GrabWindow(form.Handle())) {
            const std::vector<uint8_t> png = graphics::EncodePngOfPixels(*shown);
            std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }

    void ExpectPictures(platform::TForm& form, std::initializer_list<const char*> buttons)
    {
        // ASSERT_NE returns from this helper alone: a missing button ends the list, but the
        // calling test goes on.
        for (const char* name : buttons) {
            SCOPED_TRACE(name);
            auto* button = dynamic_cast<platform::TSpeedButton*>(form.FindComponent(name));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->Caption().empty()) << "no glyph drawn over the picture";
            EXPECT_GT(FaceOf(*button).Coloured, 12) << "the face shows a picture";
        }
    }
};

TEST_F(DialogPicturesTest, EveryPictureOfTheDialogsIsInTheStrip)
{
    // An index of 0 fails too, so a picture has to be found past the strip's first place.
    for (const int32_t picture : {dialogs::AddressBookPicture, dialogs::CharacterTablePicture,
                                  dialogs::AutocorrectExceptionPicture, dialogs::AutocorrectOptionsPicture})
        EXPECT_GT(shell::CommandImageIndex(picture), 0) << picture;
}

TEST_F(DialogPicturesTest, TheAutocorrectDialogsShowTheirPictures)
{
    dialogs::TAutocorrectForm popup(m_owner.get());
    ASSERT_TRUE(popup.LayoutStatus.IsOk());
    popup.Show();
    Pump();
    ExpectPictures(popup, {"ExceptBtn", "OptionsBtn"});
    Snapshot(popup, "autocorrect-popup");

    dialogs::TAutocorrectOptionsForm options(m_owner.get());
    ASSERT_TRUE(options.LayoutStatus.IsOk());
    options.Show();
    Pump();
    ExpectPictures(options, {"RplcSymBtn", "WithSymBtn"});
    Snapshot(options, "autocorrect-options");
    options.Hide();

    // The runner outlives this test and its replacement refers to locals here, so the old one is
    // put back before they go. The checks in between are EXPECTs, which do not leave the test
    // early.
    const auto savedRunner = dialogruns::ModalRun<platform::TForm>();
    bool shown = false;
    dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm& rules) {
        shown = true;
        rules.Show();
        Pump();
        ExpectPictures(rules, {"RSymBtn", "LSymBtn"});
        Snapshot(rules, "autocorrect-rules");
        // Cancel ends the dialog without accepting it, which is why ShowSpacingRulesDialog is
        // expected to return false.
        return platform::ModalResult::Cancel;
    };
    language::test::TFakeAutocorrect languages;
    EXPECT_FALSE(dialogs::ShowSpacingRulesDialog(languages.Options()));
    dialogruns::ModalRun<platform::TForm>() = savedRunner;
    // Without this check a dialog that never reached the runner would pass, since the picture
    // checks sit inside it.
    EXPECT_TRUE(shown);
}

TEST_F(DialogPicturesTest, TheEnvelopesAddressBookButtonsShowTheirPicture)
{
    // The request's mode decides which buttons are looked for: two address buttons in mode 1, the
    // mailing list's one in mode 2.
    for (const int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        dialogs::TEnvelopeRequest request;
        request.Mode = mode;
        const dialogs::TEnvelopeShell shell;
        dialogs::TEnvelopeForm form(m_owner.get(), request, shell);
        ASSERT_TRUE(form.LayoutStatus.IsOk());
        form.Show();
        Pump();
        if (mode == 1)
            ExpectPictures(form, {"DelivAddrBtn", "RetAddrBtn"});
        else
            ExpectPictures(form, {"MailListBtn"});
        Snapshot(form, "envelopes-" + std::to_string(mode));
    }
}

TEST_F(DialogPicturesTest, WithoutThePainterTheButtonsKeepAGlyph)
{
    // The painter goes before the form is built, so neither building nor painting can use it.
    dialogs::Services().Uninstall(&app::DialogCommandPictures());
    dialogs::TAutocorrectForm popup(m_owner.get());
    ASSERT_TRUE(popup.LayoutStatus.IsOk());
    popup.Show();
    Pump();
    auto* button = dynamic_cast<platform::TSpeedButton*>(popup.FindComponent("OptionsBtn"));
    ASSERT_NE(button, nullptr);
    const TFace face = FaceOf(*button);
    EXPECT_EQ(face.Coloured, 0) << "no picture without the shell";
    EXPECT_GT(face.Dark, 0) << "but the glyph of the layout";
}

} // namespace
