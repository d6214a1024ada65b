// The forms of the go-to, zoom, spotlight, backup and settings dialogs on their stored layouts:
// each finds its controls, and a click goes through the form to its controller and back.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/tools/BackupDialogs.h"
#include "dialogs/tools/SettingsDialogs.h"
#include "dialogs/tools/ToolDialogHost.h"
#include "dialogs/tools/ToolDialogRun.h"
#include "dialogs/tools/ZoomDialogs.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs {
namespace {

// Opens the tool dialogs without a user and checks the form that runs, the controls its layout
// gives and what reaches the host or the option records. Expect puts a callback in the run hook of
// TForm; the dialog function runs it in place of the user, and its result ends the dialog as OK or
// Annuler. The host records zooms and counts refreshes instead of acting on them, and a presenter
// answers message boxes. The hook is shared, so it is cleared after each run.
class TQuietBoxes final : public platform::TMessageBoxPresenter {
public:
    // Registers its own address, so the object must stay in place until the destructor takes it
    // out again.
    TQuietBoxes() { platform::Services().Install(this); }
    ~TQuietBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Cancel;
    }
    std::vector<std::string> Texts;
};

class TRecordingHost final : public TToolDialogHost {
public:
    // Nothing is applied to the document: the calls are kept in order, so a test can tell the
    // click's zoom from the one put back.
    void ZoomTo(model::TDoc&, int32_t percent, model::TZoomMode kind) override
    {
        Zooms.push_back({percent, kind});
    }
    bool EditDefaultZoom() override { return false; }
    void RefreshDocumentWindows() override {}
    void RefreshInterface() override { ++Refreshes; }
    void RunCommand(int32_t) override {}
    int32_t RunningInstances() override { return 1; }
    bool InstanceWithoutSettingsRunning() override { return false; }
    bool StartProgramCopy(const std::vector<std::u16string>&) override { return true; }
    std::vector<TZoomValue> Zooms;
    int32_t Refreshes = 0;
};

class ToolFormsTest : public editing::TEditingFixture {
protected:
    ToolFormsTest()
    {
        platform::InitControlFramework();
        // A fixed height, the layouts' own, stands in for the screen's, so the forms do not depend
        // on the machine.
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    ~ToolFormsTest() override { dialogruns::AcceptRun<platform::TForm>() = nullptr; }

    /// Runs a dialog with `play` standing for the user; the names its layout must give.
    void Expect(const std::function<bool()>& open, const char* className, std::vector<const char*> names,
                const std::function<bool(platform::TForm&)>& play = nullptr)
    {
        // Stays empty when the dialog function returns without running a form, which the class
        // name check after the run then reports.
        std::string shown;
        dialogruns::AcceptRun<platform::TForm>() = [&](platform::TForm& form) {
            shown = form.ClassName();
            for (const char* name : names)
                EXPECT_NE(form.FindComponent(name), nullptr) << className << " " << name;
            // Without a play the run ends as Annuler, so a plain layout check accepts nothing.
            return play ? play(form) : false;
        };
        open();
        // The callback refers to locals of this call and must be gone before they are.
        dialogruns::AcceptRun<platform::TForm>() = nullptr;
        EXPECT_EQ(shown, className);
    }

    TQuietBoxes Boxes;
    TRecordingHost Host;
};

TEST_F(ToolFormsTest, EachFormFindsItsControlsOnItsLayout)
{
    SetText({u"un"});
    Expect([&] { return ShowZoom(*Doc, Host); }, "TZoomForm",
           {"ZoomEdt", "Zoom200Rb", "Zoom100Rb", "Zoom75Rb", "PageWidthRb", "TextWidthRb", "WholePageRb",
            "TwoPagesRb", "DefaultBtn"});
    // Both words start alike and the run ends as Annuler, so the checks show a change that
    // outlives cancelling: the first-use bit goes, the other bits stay.
    uint16_t word = 201;
    int32_t height = 0, live = 201;
    Expect([&] { return ShowSpotOptions(word, height, live, Host); }, "TSpotlightForm",
           {"LineRb", "ParRb", "BlurChk", "DimChk", "DimCmbBx", "CentreChk", "HeightChk", "HeightEdt",
            "HideCaretChk", "PreviewPb"});
    EXPECT_EQ(word, 201 & ~spot::FirstUse) << "the first-use bit goes whatever the end";
    EXPECT_EQ(live, 201 & ~spot::FirstUse);
    Expect([&] { return ShowFactorySettings(Host); }, "TFactSettingsForm", {"TryBtn", "RestoreBtn"});
    Expect([&] { return EditWritingTarget(*Doc, Host); }, "TTargetForm",
           {"TargetChk", "NumberEdt", "KindCmbBx"});
    int32_t wrong = 0, wanted = 0;
    Expect([&] { return ChooseKeyboardLayouts(wrong, wanted); }, "TChooseKeyLayoutForm",
           {"WrongLst", "WantedLst"});
    platform::TLoadSaveOptions options;
    options.BackupFolder = u"/introuvable";
    Expect([&] { return ShowBackupOptions(options, nullptr); }, "TBackupFilesForm",
           {"FolderEdt", "BrowseBtn", "SizeLbl", "CreateChk", "IntervalCmbBx", "SubfolderChk", "MaxCmbBx",
            "RemoveChk", "DaysEdt", "ViewBtn", "DeleteBtn"});
    Expect([&] { return ShowDeleteBackups(u"/introuvable"); }, "TDelBackupFilesForm", {"NamesLst"});
    TFolderFiles mode = TFolderFiles::Ignore;
    bool overwrite = false;
    Expect([&] { return AskFolderChangeMode(mode, overwrite, u"Changement"); }, "TChangeSysFolderFrm",
           {"IgnoreRb", "CopyRb", "MoveRb", "OverwriteChk"});
}

TEST_F(ToolFormsTest, ZoomButtonsApplyAtOnceAndAnnulerPutsTheZoomBack)
{
    SetText({u"un"});
    // Read before the dialog opens, as the last ZoomTo call must carry these values.
    const int32_t zoom = Doc->View().Zoom();
    const model::TZoomMode kind = Doc->View().GetZoomMode();
    Expect([&] { return ShowZoom(*Doc, Host); }, "TZoomForm", {},
           [](platform::TForm& form) {
               dynamic_cast<platform::TRadioButton*>(form.FindComponent("Zoom200Rb"))->Click();
               return false;
           });
    // One call comes from the click and one from the Annuler end; the count is asserted because
    // the next lines index both.
    ASSERT_EQ(Host.Zooms.size(), 2u);
    EXPECT_EQ(Host.Zooms[0], (TZoomValue{200, model::TZoomMode::None}));
    EXPECT_EQ(Host.Zooms[1], (TZoomValue{zoom, kind})) << "Annuler puts the zoom of the opening back";
}

TEST_F(ToolFormsTest, StatusBarBoxesApplyLiveAndAnnulerPutsTheValueBack)
{
    const int32_t opening = platform::ViewOptions().SBarPanels3;
    int32_t during = -1;
    Expect([&] { return CustomizeStatusBar(Host); }, "TCustomizeStatusBar", {"ElementsLst"},
           [&during](platform::TForm& form) {
               auto* list = dynamic_cast<platform::TCheckListBox*>(form.FindComponent("ElementsLst"));
               // Entry 1 stands for the bit of value 2: an opening value of 5 becomes 7, and 7
               // becomes 5, so the XOR check holds whatever the start.
               list->Toggle(1);
               // Read while the dialog still runs, since the value is back to the opening one once
               // it has ended.
               during = platform::ViewOptions().SBarPanels3;
               return false;
           });
    EXPECT_EQ(during, opening ^ 2) << "the bar changed behind the dialog";
    EXPECT_EQ(platform::ViewOptions().SBarPanels3, opening);
    // One refresh for the toggle and one for putting the value back.
    EXPECT_EQ(Host.Refreshes, 2);
}

} // namespace
} // namespace dialogs
