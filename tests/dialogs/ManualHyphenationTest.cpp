// "Coupe de mots manuelle": the positions a click gives, the allowed range, the defaults and the
// answer handed back.

#include "dialogs/tools/ManualHyphenation.h"
#include "tests/support/DialogRuns.h"
#include "graphics/Canvas.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

TEST(HyphenationBoxTest, ClicksGiveTheNearestBoundaryWithinTheAllowedRange)
{
    // Ten characters of 9 pixels: boundaries every 10 pixels from 0; left count 1, right count 2.
    THyphenationBox box(u"abcdefghij", std::vector<int32_t>(10, 9), {3, 5, 9}, 2, 1);
    // Ten characters have eleven boundaries, as the places before the first and after the last
    // count too.
    EXPECT_EQ(box.Boundaries().size(), 11u);
    EXPECT_EQ(box.Boundaries()[3], 30);
    // The first allowed position is the left count plus one, 1 + 1 = 2, and the last is the length
    // less the right count, 10 - 2 = 8.
    EXPECT_EQ(box.FirstAllowed(), 2);
    EXPECT_EQ(box.LastAllowed(), 8);
    // The last suggestion inside 2..8 is 5 (9 lies outside).
    EXPECT_EQ(box.InitialPosition(), 5);
    // The border is taken off before rounding: x = 38 is 34 inside the box, nearest to 30, so
    // position 3; x = 40 is 36, nearest to 40, so position 4. Results outside 2 to 8 move to the
    // nearer end, as x = 200 does.
    struct TCase {
        int32_t x;
        int32_t position;
    };
    // The box's border is 4 pixels: x = 4 is the first boundary.
    const TCase cases[] = {{4, 2}, {10, 2}, {33, 3}, {38, 3}, {40, 4}, {200, 8}};
    for (const TCase& c : cases) {
        box.SetPosition(box.PositionAt(c.x));
        EXPECT_EQ(box.Position(), c.position) << c.x;
    }
    EXPECT_TRUE(box.IsSuggested(3));
    EXPECT_FALSE(box.IsSuggested(4));
    // Position -1 stands for no cut and is accepted although it lies outside the range. The return
    // value tells whether the position changed, so the second call gives false.
    EXPECT_TRUE(box.SetPosition(-1));
    EXPECT_EQ(box.Position(), -1);
    EXPECT_FALSE(box.SetPosition(-1));
}

TEST(ManualHyphFormTest, TheAnswerFollowsTheButtonAndNoSuggestionMeansNoCut)
{
    struct TCase {
        const char* what;
        // The note depends on there being suggestions at all, while the default button depends on
        // one lying in the allowed range. The case {1} separates the two.
        std::vector<int32_t> points;
        platform::ModalResult answer;
        bool result;
        int32_t position;
        bool cutDefault;
        bool noteShown;
    };
    const TCase cases[] = {
        {"a suggestion, Couper", {4}, platform::ModalResult::Yes, true, 4, true, true},
        {"no suggestion in range, Pas de coupe", {1}, platform::ModalResult::No, true, -1, false, true},
        {"no suggestion at all", {}, platform::ModalResult::No, true, -1, false, false},
        {"Annuler", {4}, platform::ModalResult::Cancel, false, 99, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler runs in place of the modal loop, and what it returns is taken as the user's
        // answer.
        dialogruns::ModalRun<dialogs::TManualHyphForm>() = [&c](TManualHyphForm& form) {
            EXPECT_TRUE(form.LayoutStatus);
            EXPECT_EQ(form.Caption().find("Coupe de mots manuelle : "), 0u);
            EXPECT_EQ(form.Find<platform::TButton>("CutBtn")->Default(), c.cutDefault);
            EXPECT_EQ(form.Find<platform::TButton>("NoCutBtn")->Default(), !c.cutDefault);
            EXPECT_EQ(form.Find<platform::TControl>("NoteLbl")->Visible(), c.noteShown);
            EXPECT_EQ(form.Find<platform::TPaintBox>("Box")->Canvas().Font().Name(), "DejaVu Sans");
            return c.answer;
        };
        // The value 99 is no valid answer, so finding it again after Annuler proves that
        // cancelling leaves the caller's variable alone.
        int32_t position = 99;
        EXPECT_EQ(
            AskManualHyphenation(u"anticonstitutionnel", model::LanguageIdOf(1036), c.points, position, 3, 1),
            c.result);
        EXPECT_EQ(position, c.position);
    }
    // The handler holds a reference to a case of the finished loop, so it must not outlive this
    // test.
    dialogruns::ModalRun<dialogs::TManualHyphForm>() = nullptr;
}

TEST(ManualHyphFormTest, TheNextDialogOpensWhereTheLastWasClosed)
{
    int32_t left = 0;
    int32_t bottom = 0;
    dialogruns::ModalRun<dialogs::TManualHyphForm>() = [&](TManualHyphForm& form) {
        form.SetLeft(123);
        form.SetTop(200);
        // The place is read back from the form, so the comparison uses what the form really took.
        // The lower edge is kept rather than the top, so the check holds even if the second form
        // has another height.
        left = form.Left();
        bottom = form.Top() + form.Height();
        return platform::ModalResult::No;
    };
    int32_t position = 0;
    AskManualHyphenation(u"maison", model::LanguageIdOf(1036), {3}, position, 2, 1);
    dialogruns::ModalRun<dialogs::TManualHyphForm>() = [&](TManualHyphForm& form) {
        EXPECT_EQ(form.Left(), left);
        EXPECT_EQ(form.Top() + form.Height(), bottom);
        return platform::ModalResult::Cancel;
    };
    AskManualHyphenation(u"anticonstitutionnellement", model::LanguageIdOf(1036), {3}, position, 2, 1);
    dialogruns::ModalRun<dialogs::TManualHyphForm>() = nullptr;
}

} // namespace
} // namespace dialogs
