// Fast navigation: three quick releases of Ctrl open the dialog of the ten digits.

#include "DocWindowTestSupport.h"

#include "docwindow/input/FastNavigation.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "model/TDoc.h"
#include "model/TField.h"

namespace dwtest {
namespace {

namespace vk = host::vk;

// Counts and inspects openings of the fast navigation dialog through a runner that SetUp installs:
// the runner records the opening and the caption, then hands the form to Act when a test has set
// one. CtrlRelease moves the fixture's Now forward before sending the key, so the gaps between
// releases are exact and nothing waits. One test builds the form directly instead and reads its
// buttons.
class FastNavigationTest : public TDocWindowTest {
protected:
    void SetUp() override
    {
        TDocWindowTest::SetUp();
        docwindow::SetFastNavigationRunner([this](docwindow::TFastNavForm& form) {
            ++Opened;
            Caption = form.Caption();
            if (Act)
                Act(form);
        });
    }
    void TearDown() override
    {
        // The runner's lambda holds this fixture's address, so it is taken out before the fixture
        // is torn down.
        docwindow::SetFastNavigationRunner(nullptr);
        TDocWindowTest::TearDown();
    }
    /// Ctrl pressed and released, `gap` milliseconds after the previous release.
    void CtrlRelease(uint64_t gap)
    {
        Now += gap;
        Key(vk::Control);
    }
    static int32_t FastNavigationMarks(model::TDoc& doc)
    {
        int32_t marks = 0;
        for (const auto& field : doc.Fields().All())
            marks += field->Kind == model::ObjectKind::Bookmark && field->Text.starts_with(u"__fastnav");
        return marks;
    }

    int Opened = 0;
    std::string Caption;
    std::function<void(docwindow::TFastNavForm&)> Act;
};

TEST_F(FastNavigationTest, ThreeQuickCtrlReleasesOpenTheDialogAndAPauseStartsOver)
{
    Open(Rtf({"Bonjour"}));
    CtrlRelease(100);
    CtrlRelease(100);
    CtrlRelease(100);
    EXPECT_EQ(Opened, 1);
    EXPECT_EQ(Caption, "Navigation éclair");
    // A pause longer than the double-click time before the third release: two more are needed.
    CtrlRelease(100);
    CtrlRelease(100);
    // One millisecond too long, so this release counts as the first of a new series: the next
    // makes two and opens nothing, the one after makes three.
    CtrlRelease(host::GetDoubleClickTime() + 1);
    EXPECT_EQ(Opened, 1);
    CtrlRelease(100);
    EXPECT_EQ(Opened, 1);
    CtrlRelease(100);
    EXPECT_EQ(Opened, 2);
    // Another key between the releases starts over.
    CtrlRelease(100);
    CtrlRelease(100);
    // Without this key the following release would be the third in a row and open the dialog.
    Key('A', 0, u"a");
    CtrlRelease(100);
    EXPECT_EQ(Opened, 2);
    // Off in the options.
    Shell.Settings.FastNavigation = false;
    for (int i = 0; i < 3; ++i)
        CtrlRelease(100);
    EXPECT_EQ(Opened, 2);
}

TEST_F(FastNavigationTest, AFreeDigitBindsTheCaretsPlaceAndATakenOneIsFreed)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    docwindow::TFastNavForm* shown = nullptr;
    Act = [&](docwindow::TFastNavForm& form) {
        shown = &form;
        form.Perform(host::WM_KEYDOWN, '5', 0);
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok) << "a bound digit closes the dialog";
    };
    for (int i = 0; i < 3; ++i)
        CtrlRelease(100);
    // Proves that Act ran, as its own expectations would otherwise be skipped in silence.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(FastNavigationMarks(doc), 1);

    // Filled by hand so that the next form finds digit 5 taken.
    Shell.Slots[5] = &doc;
    Act = [&](docwindow::TFastNavForm& form) {
        EXPECT_TRUE(form.Button(5)->Bound);
        form.Perform(host::WM_KEYDOWN, '5', 0);
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::None) << "freeing keeps the dialog open";
        EXPECT_FALSE(form.Button(5)->Bound);
    };
    for (int i = 0; i < 3; ++i)
        CtrlRelease(100);
    EXPECT_EQ(Shell.Slots.count(5), 0u);
    // The bookmark from the first opening is still there: freeing the digit empties the slot, not
    // the document.
    EXPECT_EQ(FastNavigationMarks(doc), 1);
}

TEST_F(FastNavigationTest, TheButtonsShowOneToNineThenZeroAndTheHintsNameThePage)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    doc.FileName = u"/tmp/dossier/lettre.rtf";
    Shell.Slots[0] = &doc;
    Shell.SlotParagraphs[0] = 0;
    docwindow::TFastNavForm form(nullptr, doc);
    form.RefreshHints();
    EXPECT_LT(form.Button(1)->Left(), form.Button(9)->Left());
    EXPECT_LT(form.Button(9)->Left(), form.Button(0)->Left()) << "0 is the last button";
    EXPECT_EQ(form.Button(0)->Hint(),
              "lettre.rtf (page 1)\r\rCliquez pour ôter cet emplacement de la navigation éclair.");
    EXPECT_EQ(form.Button(1)->Hint(), "");
    Shell.Settings.ShowFullPaths = true;
    form.RefreshHints();
    // Only the first 29 characters are compared: the 23 of the full path and the 6 that follow it.
    EXPECT_EQ(form.Button(0)->Hint().substr(0, 29), "/tmp/dossier/lettre.rtf (page");
}

} // namespace
} // namespace dwtest
