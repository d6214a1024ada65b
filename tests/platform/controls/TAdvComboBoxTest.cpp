/*
 * Drives the combo box with the notification codes that a native list sends, then reads back its
 * state, its events and the sounds it asks for. The fixture builds a three-item box on a form,
 * with item 0 selected. The preview tests open the list by notification first, because opening is
 * what puts a preview on the shared idle chain. They then run that chain by hand, so each step
 * happens at a known moment.
 */
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/Services.h"
#include "platform/controls/TAdvComboBox.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "editing/SoundIds.h"

namespace uitest {
namespace {

/// Records the sound events the shell is asked to play.
class TSoundHooks final : public TShellHooks {
public:
    // Registration lasts as long as the object, so a test creates the hooks before the
    // notification whose sound it wants and drops them when its scope ends.
    TSoundHooks() { Services().Install(this); }
    ~TSoundHooks() override { Services().Uninstall(this); }
    void PlaySoundEvent(int32_t event) override { Sounds.push_back(event); }
    std::vector<int32_t> Sounds;
};

class TAdvComboBoxTest : public UiTest {
protected:
    TAdvComboBox* NewCombo()
    {
        auto* combo = new TAdvComboBox(m_owner.get());
        combo->SetParent(NewForm());
        combo->Items().Add("Normal");
        combo->Items().Add("Titre 1");
        combo->Items().Add("Titre 2");
        combo->SetItemIndex(0);
        return combo;
    }
    static void Notify(TAdvComboBox& combo, uint32_t code)
    {
        // The notification code travels in the high word of the first parameter; the low word,
        // where a control identifier would go, stays 0.
        combo.Perform(host::XN_COMMAND, host::TWParam(code << 16), 0);
    }
};

} // namespace

TEST_F(TAdvComboBoxTest, ACancelledListChangesNothing)
{
    TAdvComboBox* combo = NewCombo();
    int changes = 0;
    combo->OnChange = [&](TComponent*) {
        ++changes;
    };
    // The cancel must come first: it sets the flag, and the change that follows uses the flag up
    // instead of firing OnChange.
    Notify(*combo, host::CBN_SELENDCANCEL);
    EXPECT_TRUE(combo->Cancelled());
    Notify(*combo, host::CBN_SELCHANGE);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(combo->Cancelled()) << "the change that follows the cancel clears it";
}

TEST_F(TAdvComboBoxTest, OpeningPlaysTheListSoundAndClosingTells)
{
    TSoundHooks hooks;
    TAdvComboBox* combo = NewCombo();
    int closeUps = 0;
    combo->OnCloseUp = [&](TComponent*) {
        ++closeUps;
    };
    // Leaves the cancel flag set, so that the drop-down has something to clear. The exact
    // comparison of the sounds also shows that the cancel itself plays none.
    Notify(*combo, host::CBN_SELENDCANCEL);
    Notify(*combo, host::CBN_DROPDOWN);
    EXPECT_EQ(hooks.Sounds, std::vector<int32_t>{Id(editing::TSoundId::ToolbarListOpen)});
    EXPECT_FALSE(combo->Cancelled()) << "opening forgets an earlier cancel";
    Notify(*combo, host::CBN_CLOSEUP);
    EXPECT_EQ(closeUps, 1);
}

TEST_F(TAdvComboBoxTest, DownOnAClosedComboBoxOpensItsList)
{
    TAdvComboBox* combo = NewCombo();
    ASSERT_FALSE(combo->DroppedDown());
    // The key goes straight to the window procedure. Down could also have moved the selection to
    // item 1, so the index is checked along with the open list.
    TMessage key{host::WM_KEYDOWN, host::vk::Down, 0, 0};
    EXPECT_EQ(combo->ComboWndProc(key, combo->Handle(), host::TWndProc{}), 0);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0) << "the selection stays";
    combo->SetDroppedDown(false);
}

// Escape in the open list of an editable box keeps the typed text while the list closes; once it is
// closed the program's text shows again (the bar's font box follows the caret).
TEST_F(TAdvComboBoxTest, AfterACancelledListTheProgramsTextShowsAgain)
{
    TAdvComboBox* combo = NewCombo();
    // The captions used here are not among the box's three items, so the box needs a style whose
    // text can be edited.
    combo->SetStyle(csDropDown);
    combo->SetWideCaption(u"Arial");
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    // Closed as Escape closes it: the choice cancelled.
    host::SendMessage(combo->Handle(), host::CB_SHOWDROPDOWN, 0, 0);
    ASSERT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->GetWideCaption(), u"Arial") << "the cancel changes nothing";
    combo->SetWideCaption(u"Times New Roman");
    EXPECT_EQ(combo->GetWideCaption(), u"Times New Roman");
    EXPECT_FALSE(combo->Cancelled());
}

TEST_F(TAdvComboBoxTest, APreviewNearTheRightEdgeGoesLeftOfTheComboBox)
{
    const host::TRect screen{0, 0, 1024, 768};
    // There is room on the right: 250 + 230 = 480 is within 1024, so the preview starts at the
    // box's right edge. Its top is the box's bottom, 72, and 72 + 50 gives 122.
    EXPECT_EQ(TComboBoxHint::PlacePreview({100, 50, 250, 72}, 150, 230, 50, screen),
              (host::TRect{250, 72, 480, 122}));
    // Here 950 + 230 = 1180 passes the screen's 1024, so the preview ends at the box's left edge
    // instead: 800 - 230 = 570. The vertical placement is unchanged.
    EXPECT_EQ(TComboBoxHint::PlacePreview({800, 50, 950, 72}, 150, 230, 50, screen),
              (host::TRect{570, 72, 800, 122}));
}

TEST_F(TAdvComboBoxTest, APreviewFreedWithItsListOpenLeavesTheIdleChain)
{
    TAdvComboBox* combo = NewCombo();
    int paints = 0;
    auto* preview = new TComboBoxHint(
        combo, [&](TComboBoxHint*, int32_t, void*) { ++paints; }, nullptr, 50, 230);
    Notify(*combo, host::CBN_DROPDOWN);
    EXPECT_TRUE(preview->InIdleChain());
    EXPECT_EQ(TComboBoxHint::IdleChainLength(), 1u);
    combo->SetItemIndex(2);
    TComboBoxHint::RunIdleChain();
    EXPECT_EQ(preview->LastItem(), 2);
    // The list is still open, so no close-up has taken the preview off the chain; its destructor
    // has to do it. If a link remained, the idle run and the close-up below would reach a
    // destroyed object.
    delete preview;
    EXPECT_EQ(TComboBoxHint::IdleChainLength(), 0u);
    TComboBoxHint::RunIdleChain();
    Notify(*combo, host::CBN_CLOSEUP);
}

TEST_F(TAdvComboBoxTest, APreviewTakesTheSizeOfTheItemItShowsAndHidesWhenItHasNone)
{
    TAdvComboBox* combo = NewCombo();
    auto* preview = new TComboBoxHint(
        combo, [](TComboBoxHint*, int32_t, void*) {}, nullptr, 50, 230);
    // Item 1 needs a small window, item 2 a large one; no item needs none.
    preview->OnMeasure = [](int32_t item) {
        return item < 0 ? host::TSize{} : host::TSize{100 * item, 30 * item};
    };
    // The third case goes back from 200 by 60 to 100 by 30, so a window that could grow but not
    // shrink would fail. The last case selects nothing, measures as an empty size and must hide
    // the window.
    const struct {
        int32_t Item;
        bool Shown;
        int32_t Width, Height;
    } cases[] = {{1, true, 100, 30}, {2, true, 200, 60}, {1, true, 100, 30}, {-1, false, 0, 0}};
    Notify(*combo, host::CBN_DROPDOWN);
    for (const auto& c : cases) {
        combo->SetItemIndex(c.Item);
        TComboBoxHint::RunIdleChain();
        EXPECT_EQ(preview->PreviewSize(), (host::TSize{c.Width, c.Height})) << c.Item;
        EXPECT_EQ(host::IsWindowVisible(preview->Handle()), c.Shown) << c.Item;
        host::TRect rect;
        // The real window is compared as well as the stored size, but just for shown cases, since
        // a hidden window's bounds mean nothing here.
        if (c.Shown && host::GetWindowRect(preview->Handle(), rect)) {
            EXPECT_EQ(rect.Width(), c.Width) << c.Item;
            EXPECT_EQ(rect.Height(), c.Height) << c.Item;
        }
    }
    Notify(*combo, host::CBN_CLOSEUP);
    EXPECT_FALSE(host::IsWindowVisible(preview->Handle()));
    delete preview;
}

} // namespace uitest
