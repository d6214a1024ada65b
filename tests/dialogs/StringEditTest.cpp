// The one-line entry dialog: OK hands the text back through the caller's check, Cancel never does,
// and a length limit holds for its own run only.

#include "dialogs/format/ScaleFont.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/StringEdit.h"

#include "host/base/Utf.h"
#include "platform/settings/OptionRecords.h"

#include "platform/controls/TEdit.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dialogs;
using namespace platform;

class StringEditTest : public uitest::UiTest {
protected:
    // The hook outlives a test while the functions put in it refer to that test's locals, so it is
    // emptied here, before the base class takes its own part down.
    void TearDown() override
    {
        dialogruns::AcceptRun<dialogs::TStrEditForm>() = nullptr;
        uitest::UiTest::TearDown();
    }
};

TEST_F(StringEditTest, OkGoesThroughTheCheckAndCancelLeavesTheTextAlone)
{
    struct TCase {
        const char* Name;
        std::u16string Typed;
        bool Accept;
        bool HasCheck;
        bool Result;
        std::u16string Kept;
    };
    // Kept is the caller's text afterwards: it changes only when the run is accepted and the
    // check, if there is one, agrees. An empty text is allowed when no check is given.
    const TCase cases[] = {
        {"OK", u"Signet2", true, true, true, u"Signet2"},
        {"Cancel after typing", u"Signet2", false, true, false, u"Signet1"},
        {"refused by the check", u"mauvais nom", true, true, false, u"Signet1"},
        {"empty without a check", u"", true, false, true, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::u16string> checked;
        // Refuses any text with a space, such as "mauvais nom", and notes each call so that the
        // calls can be counted.
        const TStringCheck check = [&](const std::u16string& text) {
            checked.push_back(text);
            return text.find(u' ') == std::u16string::npos;
        };
        std::u16string caption;
        // Runs in place of the modal loop: it types into the form and decides how it closes.
        dialogruns::AcceptRun<dialogs::TStrEditForm>() = [&](TStrEditForm& form) {
            caption = form.GetWideCaption();
            dynamic_cast<TEdit*>(form.FindComponent("TextEdit"))->SetWideCaption(c.Typed);
            // On Cancel the form's Accept is not reached, so the check must not be called at all.
            return c.Accept && form.Accept();
        };
        std::u16string text = u"Signet1";
        EXPECT_EQ(EditString(text, u"Nouveau signet", 40, c.HasCheck ? check : TStringCheck{}), c.Result);
        EXPECT_EQ(text, c.Kept);
        EXPECT_EQ(caption, u"Nouveau signet");
        EXPECT_EQ(checked.size(), c.Accept && c.HasCheck ? 1u : 0u);
    }
}

TEST_F(StringEditTest, ALengthLimitHoldsForItsOwnRunOnly)
{
    std::vector<int32_t> limits;
    dialogruns::AcceptRun<dialogs::TStrEditForm>() = [&](TStrEditForm& form) {
        limits.push_back(dynamic_cast<TEdit*>(form.FindComponent("TextEdit"))->MaxLength());
        return false;
    };
    // Fifty characters, ten more than the first run allows.
    std::u16string text = std::u16string(50, u'x');
    EditString(text, u"Nouveau signet", 40);
    // Must open with 0 and not with the 40 of the run before.
    EditString(text, u"Renommer la recherche", 0);
    EXPECT_EQ(limits, (std::vector<int32_t>{40, 0}));
    EXPECT_EQ(text.size(), 50u) << "a cancelled run keeps even a text past the limit";
}

TEST_F(StringEditTest, AFontScaleOf100PercentChangesNothingAndTheLastValueAccepted)
{
    // The option supplies the value of the first opening, so it is set to a known 200.
    platform::GeneralOptions().FntScale = 200;
    std::vector<int32_t> shown;
    int32_t typed = 100;
    bool accept = true;
    dialogruns::AcceptRun<dialogs::TScaleFontForm>() = [&](TScaleFontForm& form) {
        // Read before anything is typed, so it is the value the dialog opened with.
        shown.push_back(form.Percent());
        dynamic_cast<TEdit*>(form.FindComponent("ScaleEdit"))
            ->SetWideCaption(host::Utf8ToUtf16(std::to_string(typed)));
        return accept && form.Accept();
    };
    int32_t percent = 0;
    // The run is accepted but reports no change to make; 100 is still remembered, as the next
    // opening shows.
    EXPECT_FALSE(ShowFontScaleDialog(percent)) << "100 % changes nothing";
    typed = 150;
    EXPECT_TRUE(ShowFontScaleDialog(percent));
    EXPECT_EQ(percent, 150);
    accept = false;
    typed = 300;
    EXPECT_FALSE(ShowFontScaleDialog(percent));
    // The second cancelled run is there to show that the 300 typed in the first was not kept: it
    // opens with 150 again.
    EXPECT_FALSE(ShowFontScaleDialog(percent));
    EXPECT_EQ(shown, (std::vector<int32_t>{200, 100, 150, 150}))
        << "each opening shows the value last accepted";
    // TearDown empties only the text dialog's hook, so this one and the shared option are put back
    // here.
    dialogruns::AcceptRun<dialogs::TScaleFontForm>() = nullptr;
    platform::GeneralOptions().FntScale = 200;
}

} // namespace
