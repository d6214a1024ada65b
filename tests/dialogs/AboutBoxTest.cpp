// "À propos de Corvalen": its picture, its text and its one button for Entrée and Échap alike.

#include "dialogs/tools/AboutBox.h"
#include "tests/support/DialogRuns.h"
#include "graphics/Bitmap.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

TEST(AboutBoxTest, ShowsThePictureTheVersionAndOneButtonForEnterAndEscape)
{
    // The checks sit in the runner and count only if it is called; this flag makes the test fail
    // when the box never opens.
    bool shown = false;
    // Has to be set before ShowAboutBox(), which runs the form through it.
    dialogruns::AcceptRun<dialogs::TAboutForm>() = [&shown](TAboutForm& form) {
        shown = true;
        EXPECT_TRUE(form.LayoutStatus);
        EXPECT_EQ(form.Caption(), "À propos de Corvalen");
        EXPECT_NE(form.Picture(), nullptr);
        if (form.Picture()) {
            EXPECT_EQ(form.Picture()->Width(), 120);
            EXPECT_EQ(form.Picture()->Height(), 300);
        }
        EXPECT_NE(form.Find<platform::TLabel>("Lbl")->Caption().find("Version 1.3.10.1"), std::string::npos);
        auto* ok = form.Find<platform::TButton>("OkBtn");
        EXPECT_TRUE(ok->Default());
        EXPECT_TRUE(ok->Cancel());
        EXPECT_EQ(ok->ModalResult(), platform::ModalResult::Ok);
        return true;
    };
    ShowAboutBox();
    // The runner outlives the test and captures a local by reference, so it is cleared here.
    dialogruns::AcceptRun<dialogs::TAboutForm>() = nullptr;
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace dialogs
