// The tab stops dialog: its rules on the working table, and the table it hands back.

#include "dialogs/format/TabStops.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/TabStopsForm.h"

#include "model/TCharFormat.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dialogs;
using model::TabKind;

/// Answers the position questions from a list, records the messages.
struct TScript {
    // Answers are used up from the front, one per question. An empty list stands for a cancelled
    // position dialog.
    std::vector<int32_t> Positions;
    // Holds the value `twips` had on entry, before the answer overwrites it, so a test can check
    // what position the editor proposed.
    std::vector<int32_t> Asked;
    std::vector<std::u16string> Told;
    // Both callbacks capture `this`, so the script must stay in place and outlive the editor. The
    // tests get this by declaring the script first.
    TTabsEditor Editor(const model::TTabTable& table)
    {
        return TTabsEditor(
            table,
            [this](int32_t& twips) {
                Asked.push_back(twips);
                // The question has already been recorded here, so a cancelled one still shows in
                // `Asked`; `twips` stays untouched.
                if (Positions.empty())
                    return false;
                twips = Positions.front();
                Positions.erase(Positions.begin());
                return true;
            },
            [this](std::u16string_view text) { Told.emplace_back(text); });
    }
};

model::TTabTable Stops(std::initializer_list<uint32_t> stops)
{
    return model::TTabTable(stops);
}

TEST(TabStopsEditorTest, AddingMovingAndRemovingStops)
{
    TScript script;
    // 1440 goes into the empty table, then 720 sorts in front of it at index 0. The third answer,
    // 1440, meets the stop now at index 1, so nothing is added and the selection moves there.
    script.Positions = {1440, 720, 1440};
    TTabsEditor editor = script.Editor({});
    EXPECT_EQ(editor.Selected(), -1);
    EXPECT_TRUE(editor.Add());
    EXPECT_EQ(script.Asked, std::vector<int32_t>{model::Unset}) << "a new stop's dialog starts empty";
    EXPECT_TRUE(editor.Add());
    EXPECT_EQ(model::TabStopPosition(editor.Table()[0]), 720) << "sorted";
    EXPECT_EQ(editor.Selected(), 0) << "the stop added is selected";
    EXPECT_FALSE(editor.Add()) << "a place that has a stop";
    EXPECT_EQ(editor.Table().size(), 2u);
    EXPECT_EQ(editor.Selected(), 1) << "the stop there is selected";
    // Index 1 was the last entry, so the selection falls back to index 0, the stop at 720.
    editor.Remove();
    EXPECT_EQ(editor.Table().size(), 1u);
    EXPECT_EQ(editor.Selected(), 0);
}

TEST(TabStopsEditorTest, TheFiftyFirstStopIsRefused)
{
    model::TTabTable full;
    // Fifty distinct places from 100 to 5000 twips. The scripted answer 9000 matches none of them,
    // so only the count can cause the refusal.
    for (int32_t i = 1; i <= 50; ++i)
        full.push_back(model::PackTabStop(i * 100, TabKind::Left, 0));
    TScript script;
    script.Positions = {9000};
    TTabsEditor editor = script.Editor(full);
    EXPECT_FALSE(editor.Add());
    EXPECT_TRUE(script.Asked.empty()) << "no position is asked";
    EXPECT_EQ(script.Told, std::vector<std::u16string>{u"Taquets de tabulation trop nombreux."});
    EXPECT_EQ(editor.Table().size(), 50u);
}

TEST(TabStopsEditorTest, MovingKeepsKindAndLeaderAndMergesOntoAnotherStop)
{
    const uint32_t decimal = model::PackTabStop(720, TabKind::Decimal, 1);
    const uint32_t right = model::PackTabStop(2880, TabKind::Right, 3);
    TScript script;
    // The first stop is selected without any call, since the first question starts at 720. That
    // stop moves to 1440, then onto 2880, where the right-aligned stop already sits.
    script.Positions = {1440, 2880};
    TTabsEditor editor = script.Editor(Stops({decimal, right}));
    ASSERT_TRUE(editor.Modify());
    EXPECT_EQ(script.Asked, std::vector<int32_t>{720}) << "the dialog starts at the stop's place";
    EXPECT_EQ(editor.Table()[0], model::PackTabStop(1440, TabKind::Decimal, 1));
    ASSERT_TRUE(editor.Modify());
    // The moved stop disappears in the merge: the survivor has kind Right and leader 3, not
    // Decimal and 1.
    EXPECT_EQ(editor.Table(), Stops({right})) << "the other stop stays as it was";
}

TEST(TabStopsEditorTest, ABarStopShowsNoLeaderAndKeepsItsFormerOne)
{
    TScript script;
    TTabsEditor editor = script.Editor(Stops({model::PackTabStop(720, TabKind::Left, 2)}));
    editor.SetKind(TabKind::Bar);
    // Ignored while the kind is Bar. Leader 2 remains in the packed value, so going back to Left
    // gives exactly the starting stop.
    editor.SetLeader(0);
    EXPECT_EQ(editor.SelectedLeader(), 2) << "a bar stop's leader does not change";
    editor.SetKind(TabKind::Left);
    EXPECT_EQ(editor.Table()[0], model::PackTabStop(720, TabKind::Left, 2));
}

class TabStopsFormTest : public uitest::UiTest {
protected:
    // These hooks are reached through functions and outlast a test, while their lambdas may refer
    // to locals of the test that set them. They are cleared before the next test can call them.
    void TearDown() override
    {
        dialogruns::AcceptRun<dialogs::TEditTabsForm>() = nullptr;
        TabStopPositionAsker() = nullptr;
        uitest::UiTest::TearDown();
    }
    dialogstest::TRecordedBoxes Boxes;
};

TEST_F(TabStopsFormTest, IdenticalTablesShareOneIndexAndAnEmptyTableIsNone)
{
    // Interned before the dialog runs, so the dialog has to find this index again instead of
    // creating it.
    const int32_t shared =
        model::TabManager().InternTable(Stops({model::PackTabStop(1000, TabKind::Center, 0)}));
    auto run = [](TTabsDialogRecord record, const std::function<void(TEditTabsForm&)>& act) {
        // `act` is held by reference. That works because ShowTabsDialog runs the hook before this
        // lambda returns.
        dialogruns::AcceptRun<dialogs::TEditTabsForm>() = [&](TEditTabsForm& form) {
            act(form);
            return form.Accept();
        };
        EXPECT_TRUE(ShowTabsDialog(record, -1, false));
        return record;
    };
    TabStopPositionAsker() = [](int32_t& twips) {
        twips = 1000;
        return true;
    };
    // The added stop at 1000 becomes Center with leader 0, which equals the interned stop bit for
    // bit, so the same index comes back.
    TTabsDialogRecord made = run({720, 0}, [](TEditTabsForm& form) {
        form.Editor().Add();
        form.Editor().SetKind(TabKind::Center);
    });
    EXPECT_EQ(made.TabTable, shared);
    // The only stop is selected on opening, so one Remove empties the table. Index 0 then means no
    // stops.
    TTabsDialogRecord emptied = run({720, shared}, [](TEditTabsForm& form) { form.Editor().Remove(); });
    EXPECT_EQ(emptied.TabTable, 0);
}

TEST_F(TabStopsFormTest, TheDefaultSpacingIsCheckedWhenShownAndLeftAloneWhenHidden)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        // Both passes run in one fixture, so a message from the visible pass would otherwise be
        // counted in the hidden one.
        Boxes.Texts.clear();
        auto* form = new TEditTabsForm(m_owner.get(), {720, 0}, -1, hidden);
        ASSERT_TRUE(form->LayoutStatus.IsOk());
        auto* box = form->Find<platform::TValEdit>("DefaultEdit");
        EXPECT_EQ(box->Visible(), !hidden);
        box->SetWideCaption(u"100 cm");
        // 100 cm is refused only when the box is shown. Hidden, its text is not taken over and the
        // record keeps 720.
        EXPECT_EQ(form->Accept(), hidden);
        EXPECT_EQ(Boxes.Texts.size(), hidden ? 0u : 1u);
        EXPECT_EQ(form->Record().DefaultTabWidth, 720);
        box->SetWideCaption(u"2,54 cm");
        EXPECT_TRUE(form->Accept());
        // 2,54 cm is one inch, or 1440 twips.
        EXPECT_EQ(form->Record().DefaultTabWidth, hidden ? 720 : 1440);
    }
}

TEST_F(TabStopsFormTest, WithoutStopsTheButtonsThatNeedOneAreDisabled)
{
    auto* form = new TEditTabsForm(m_owner.get(), {720, 0}, -1, false);
    EXPECT_FALSE(form->Find<platform::TButton>("ModifyBtn")->Enabled());
    EXPECT_FALSE(form->Find<platform::TRadioButton>("LeftRadio")->Enabled());
    // Must be in place before the click, because adding a stop asks for its position at once.
    TabStopPositionAsker() = [](int32_t& twips) {
        twips = 1440;
        return true;
    };
    form->Find<platform::TButton>("AddBtn")->OnClick(nullptr);
    EXPECT_TRUE(form->Find<platform::TButton>("ModifyBtn")->Enabled());
    EXPECT_TRUE(form->Find<platform::TRadioButton>("LeftRadio")->Checked());
    EXPECT_TRUE(form->Find<platform::TRadioButton>("Leader1Radio")->Checked());
    EXPECT_EQ(form->Find<platform::TListBox>("PositionList")->Items().GetW(0), u"2,54 cm");
    form->Find<platform::TRadioButton>("BarRadio")->SetChecked(true);
    EXPECT_FALSE(form->Find<platform::TRadioButton>("Leader1Radio")->Enabled());
    // The leader radio is cleared as well as disabled, since a bar stop shows no leader.
    EXPECT_FALSE(form->Find<platform::TRadioButton>("Leader1Radio")->Checked());
}

} // namespace
