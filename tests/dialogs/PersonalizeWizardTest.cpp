// "Personnalisation express" on a fake program: its steps and navigation, the documents it makes,
// what Annuler puts back, the timer's typing and the closing information.

#include "dialogs/tools/PersonalizeWizard.h"

#include "platform/CommandIds.h"
#include "platform/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace dialogs {
namespace {

using platform::Id;
using platform::TCommandId;

/// Answers the boxes from a list (then Oui) and keeps their texts.
class TWizardAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    // Registers itself for its own lifetime. The destructor has to withdraw it, as the services
    // were handed a bare pointer to this object.
    TWizardAnsweringBoxes() { platform::Services().Install(this); }
    ~TWizardAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        // Recorded before the answer is picked, so a question met with No is in Texts as well, and
        // `Texts.back()` is the latest question put.
        Texts.emplace_back(text);
        // Once the list is used up the reply is Yes. With Answers = {No}, the first Cancel() is
        // refused and the second goes through.
        if (Answers.empty())
            return platform::ModalResult::Yes;
        // Taken by value, because the erase that follows would leave a reference to the front
        // element pointing at the wrong answer.
        const platform::ModalResult answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    std::vector<std::string> Texts;
    std::vector<platform::ModalResult> Answers;
};

/// The program as the wizard sees it: commands toggle what they name.
class TFakeProgram final : public TPersonalizeHost {
public:
    // Keeps the command, then changes the state it stands for, so that tests can check both the
    // order of commands and their result. Commands without a case of their own flip their entry in
    // Checked: sending one twice undoes it, and the caller has to look at the present state before
    // sending.
    void RunCommand(int32_t command) override
    {
        Commands.push_back(command);
        platform::TViewOptions& view = platform::ViewOptions();
        // The slot gets the distance from the first command of its group: ToolbarsPartitioned
        // stores 0. The board sides below work the same way, with BoardsLeft storing 0.
        if (command == Id(TCommandId::ToolbarsPartitioned) || command == Id(TCommandId::ToolbarsClassic))
            view.Toolbars[1] = uint8_t(command - Id(TCommandId::ToolbarsPartitioned));
        else if (command == Id(TCommandId::ControlBoard))
            view.ControlBoard[0] = view.ControlBoard[0] ? 0 : 1;
        else if (command >= Id(TCommandId::BoardsLeft) && command <= Id(TCommandId::BoardsBoth))
            view.ControlBoard[1] = uint8_t(command - Id(TCommandId::BoardsLeft));
        else
            Checked[command] = !Checked[command];
    }
    // Reading through `[]` adds a missing command as false, so one that was never run counts as
    // unchecked.
    bool IsCommandChecked(int32_t command) override { return Checked[command]; }
    uint8_t ButtonSize() override { return Size; }
    bool CompactSpacing() override { return Compact; }
    void SetButtons(uint8_t size, bool compact) override
    {
        Size = size;
        Compact = compact;
    }
    void Refresh() override { ++Refreshes; }
    // Only the button size is copied, not the spacing. SavedSize starts at 0 while Size starts at
    // 1, so a restore without an earlier save would give 0 and show up in the test of Annuler.
    void SaveCopies() override { SavedSize = Size; }
    void RestoreCopies() override { Size = SavedSize; }
    void PrepareMainWindow() override { Maximised = true; }
    void RestoreMainWindow() override { Maximised = false; }
    void SuspendBackups(bool suspended) override { Suspended = suspended; }
    bool TypingHelpersOn() override { return Helpers; }
    void SetTypingHelpers(bool on) override { Helpers = on; }
    int32_t OpenDocumentCount() override { return Documents; }
    // Handles are 1, 2, 3 and so on, so none is 0. Resetting Made starts the numbering again.
    uintptr_t NewDocument() override
    {
        ++Documents;
        return uintptr_t(++Made);
    }
    // Takes any handle without checking that it was made here. Tests judge by the open count and
    // by the list of closed handles.
    void CloseDocument(uintptr_t document) override
    {
        --Documents;
        Closed.push_back(document);
    }
    std::optional<model::TViewMode> ActiveViewMode() override { return ViewMode; }
    // The size is in half-points, so 22 stands for 11 points.
    bool ReadTemplateFont(std::u16string& font, int32_t& halfPoints) override
    {
        font = u"Arial";
        halfPoints = 22;
        return true;
    }
    // Keeps the name and just the last digit of the size in whole points: 24 half-points are 12
    // points, which is written as "2".
    void WriteTemplateFont(const std::u16string& font, int32_t halfPoints) override
    {
        Written = font + u" " + std::u16string(1, char16_t(u'0' + halfPoints / 2 % 10));
    }
    // Remembers the size alone. 0 means that no font was applied yet.
    void ApplyFontToActiveDocument(const std::u16string&, int32_t halfPoints) override
    {
        Applied = halfPoints;
    }
    // Collects the characters one by one. The undo below drops them all at once, however many were
    // typed.
    void TypeDemonstration(char16_t character) override { Typed += character; }
    void UndoDemonstration() override { Typed.clear(); }
    bool TypingSoundsOffered() override { return SoundsOffered; }
    bool TypingSoundsOn() override { return false; }
    void SetTypingSounds(bool) override {}
    void SetHighlight(uint32_t bits) override { Highlight = bits; }
    void ShowHelp(uint32_t topic) override { Topics.push_back(topic); }
    std::vector<std::u16string> FontNames() override { return {u"Arial", u"Liberation Serif"}; }
    bool SystemReportsColourScheme() override { return ReportsColourScheme; }

    std::map<int32_t, bool> Checked;
    std::vector<int32_t> Commands;
    uint8_t Size = 1, SavedSize = 0;
    bool Compact = true, Maximised = false, Suspended = false, Helpers = true, SoundsOffered = false;
    bool ReportsColourScheme = false;
    // One document is open from the start, before the wizard makes its own. Made counts creations
    // and does not go down when a document closes, unlike Documents.
    int32_t Documents = 1, Made = 0, Refreshes = 0, Applied = 0;
    model::TViewMode ViewMode = model::TViewMode::PageLayout;
    uint32_t Highlight = 0;
    std::vector<uintptr_t> Closed;
    std::vector<uint32_t> Topics;
    std::u16string Written, Typed;
};

// Option records and colour modes outlive a test, so they are reset on both sides: before, to
// start from known values, and after, so that nothing a test chose reaches the next one. The base
// class is set up first and torn down last.
class PersonalizeWizardTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ResetOptionRecords();
        platform::ResetColorModes();
    }
    void TearDown() override
    {
        platform::ResetOptionRecords();
        platform::ResetColorModes();
        UiTest::TearDown();
    }
    // Being members, the program and the boxes outlive the wizards, which the tests make as locals
    // and which work on this program until they are destroyed.
    TFakeProgram Program;
    TWizardAnsweringBoxes Boxes;
};

// Walks through the nine steps with Next() and compares State() at each one. Constructing the
// wizard is enough to prepare the window, suspend the backups and switch the typing helpers off.
TEST_F(PersonalizeWizardTest, StepsShowTheirTitleButtonsAndInformation)
{
    TPersonalizeWizard wizard(Program, false);
    EXPECT_TRUE(Program.Maximised && Program.Suspended);
    EXPECT_FALSE(Program.Helpers) << "the typing helpers are off while it runs";
    // Even steps offer information, odd ones do not.
    const bool info[] = {true, false, true, false, true, false, true, false, true};
    for (int32_t step = 0; step < PersonalizeStepCount; ++step) {
        const TPersonalizeState state = wizard.State();
        EXPECT_EQ(state.Step, step);
        EXPECT_EQ(state.InfoVisible, info[step]) << step;
        EXPECT_EQ(state.BackVisible, step > 0);
        EXPECT_EQ(state.NextCaption, step == 8 ? u"&Terminer" : u"&Suite >");
        if (step == 0) {
            EXPECT_EQ(state.Title, u"Style des barres d'outils");
            EXPECT_EQ(state.StepText, u"1 de 9");
        }
        // Asked for at each step on purpose: nine calls leave five topics below, so a step without
        // information has to ignore the request.
        wizard.ShowInfo();
        // On the last step Next() would finish the wizard. Stopping short of that leaves it at
        // step 8, from where Back() must lead to 7.
        if (step < 8) {
            EXPECT_FALSE(wizard.Next());
        }
    }
    EXPECT_EQ(Program.Topics, (std::vector<uint32_t>{223000, 223100, 222100, 223200, 31000}));
    wizard.Back();
    EXPECT_EQ(wizard.Step(), 7);
    EXPECT_FALSE(wizard.State().SoundsVisible) << "no typing sounds without their scheme file";
}

// The document bar step tops the open documents up to ten: with one open, nine are made. With ten
// or twelve open nothing is made there, and the font step then creates a single document for its
// demonstration. With nine already made, the font step adds none.
TEST_F(PersonalizeWizardTest, DocumentsAreMadeBeforeTheDocumentBarAndTheFontSteps)
{
    struct TCase {
        const char* Name;
        int32_t Open;
        int32_t MadeAtStep2, MadeAtStep7;
    };
    for (const TCase& c :
         {TCase{"one document open", 1, 9, 9}, TCase{"ten open", 10, 0, 1}, TCase{"twelve open", 12, 0, 1}}) {
        SCOPED_TRACE(c.Name);
        // The cases share one program, so its counters are set again for each of them.
        Program.Documents = c.Open;
        Program.Made = 0;
        Program.Closed.clear();
        TPersonalizeWizard wizard(Program, false);
        // Two calls lead from step 0 to step 2, and the loop below makes five more to reach step
        // 7.
        wizard.Next();
        wizard.Next();
        EXPECT_EQ(int32_t(wizard.CreatedDocuments().size()), c.MadeAtStep2);
        for (int32_t step = 2; step < 7; ++step)
            wizard.Next();
        EXPECT_EQ(int32_t(wizard.CreatedDocuments().size()), c.MadeAtStep7);
        EXPECT_EQ(Program.Applied, 22) << "the demonstration document takes the template's font";
        // Just the wizard's own documents may close: with twelve open and one made, the count goes
        // from 13 back to 12.
        wizard.Close(true);
        EXPECT_EQ(int32_t(Program.Closed.size()), c.MadeAtStep7) << "its documents close";
        EXPECT_EQ(Program.Documents, c.Open);
    }
}

// Changes a setting of each kind, refuses the first Annuler, confirms the second, then compares
// the program with its state before the wizard opened.
TEST_F(PersonalizeWizardTest, AnnulerPutsBackStyleButtonsColoursRulersAndBoard)
{
    // The first value tells whether the board is shown, the second on which side it stands.
    platform::ViewOptions().ControlBoard = {1, 0};
    Program.Checked[Id(TCommandId::ShowHorizontalRuler)] = true;
    const uint8_t mode = platform::ColorModes().Current;
    // Set before the wizard is made, as its constructor reads the view mode and switches the page
    // view on.
    Program.ViewMode = model::TViewMode::Draft;
    {
        TPersonalizeWizard wizard(Program, false);
        EXPECT_EQ(Program.Commands.back(), Id(TCommandId::PageLayoutView)) << "a draft view shows the page";
        EXPECT_EQ(wizard.State().Rulers, TCheckState::Grey) << "one ruler: the box is grey";
        // The horizontal ruler is already shown and the fake toggles, so a command sent for it
        // would hide it. Only the vertical one may be switched, which the On state below confirms.
        wizard.SetRulers(true);
        EXPECT_TRUE(Program.Checked[Id(TCommandId::ShowVerticalRuler)]);
        EXPECT_EQ(wizard.State().Rulers, TCheckState::On);
        wizard.SetClassic(true);
        wizard.SetButtonSize(2);
        wizard.SetColourMode(1);
        wizard.SetBoardSide(1);
        wizard.SetAutoHideToolbars(true);
        wizard.SetBackups(true);
        EXPECT_TRUE(wizard.State().Classic);
        EXPECT_EQ(Program.Size, 2);
        EXPECT_EQ(platform::ColorModes().Current, 1);

        // One No, then the list is empty and the second Cancel() gets Yes. The refusal must leave
        // the wizard open and unfinished.
        Boxes.Answers = {platform::ModalResult::No};
        EXPECT_FALSE(wizard.Cancel());
        EXPECT_FALSE(wizard.Finished());
        EXPECT_EQ(Boxes.Texts.back(), "Voulez-vous vraiment annuler la personnalisation de Corvalen ?");
        EXPECT_TRUE(wizard.Cancel());
        EXPECT_TRUE(wizard.ClosingMessage().empty()) << "no message at a later run";
    }
    EXPECT_EQ(platform::ViewOptions().Toolbars[1], 0);
    EXPECT_EQ(platform::ViewOptions().Toolbars[0], 1);
    EXPECT_EQ(Program.Size, 1) << "the copies taken at opening";
    EXPECT_EQ(platform::ColorModes().Current, mode);
    EXPECT_EQ(platform::ViewOptions().ControlBoard[1], 0);
    EXPECT_FALSE(Program.Checked[Id(TCommandId::ShowVerticalRuler)]);
    EXPECT_TRUE(Program.Checked[Id(TCommandId::ShowHorizontalRuler)]);
    // Being the last command sent, the view mode is restored after the commands that put the
    // rulers back.
    EXPECT_EQ(Program.Commands.back(), Id(TCommandId::DraftView)) << "the document's view mode comes back";
    EXPECT_TRUE(Program.Helpers);
    EXPECT_FALSE(Program.Suspended || Program.Maximised);
    // Annuler leaves the template's font alone.
    EXPECT_TRUE(Program.Written.empty());
}

// The colour step acts as the options' colour page: a predefined scheme goes into the current mode,
// the automatic switch takes the desktop's mode, the interface colour shows at once; Annuler puts the
// three modes back.
TEST_F(PersonalizeWizardTest, TheColourStepChoosesASchemeTheSwitchAndTheInterfaceColour)
{
    // The options holder, made on first use, starts from the built-in colour modes: made first.
    (void)platform::GetOptionsHolder();
    // Switched off before the copy below is taken, so the copy holds false and the last check can
    // tell whether the automatic switch was undone.
    platform::ColorModes().FollowSystem = false;
    const platform::TColorModeState kept = platform::ColorModes();
    const auto schemes = platform::ListBuiltInColorSchemes();
    // The first case picks the scheme at index 2. Checked before the probe is installed, since a
    // failed ASSERT leaves the test at once and would skip the line that removes the probe.
    ASSERT_GE(schemes.size(), 3u);
    // Stands in for a dark desktop, which is why the automatic switch is expected to land on mode
    // 1.
    platform::SetSystemDarkModeProbe([] { return true; });
    Program.ReportsColourScheme = true;
    {
        TPersonalizeWizard wizard(Program, false);
        TPersonalizeForm form(m_owner.get(), wizard, Program);
        // False for a name that is not found or is no control, as well as for a hidden one.
        auto shown = [&form](const char* name) {
            auto* control = dynamic_cast<platform::TControl*>(form.FindComponent(name));
            return control && control->Visible();
        };
        // Five calls lead to step 5, the colours. They go to the wizard directly, so the form has
        // to be brought up to date with ShowState() afterwards.
        for (int32_t step = 0; step < 5; ++step)
            wizard.Next();
        form.ShowState();
        EXPECT_TRUE(shown("FollowSystemChkBx")) << "the desktop reports its setting";
        EXPECT_TRUE(shown("UIColorCmb"));
        EXPECT_TRUE(shown("SchemeCmbBx"));

        struct TCase {
            const char* Name;
            std::function<void()> Act;
            uint8_t Mode;
            int32_t Scheme;
            bool Follows;
        };
        // The order matters, as all three act on the same wizard: the second turns the automatic
        // switch on and the third has to end it. A negative scheme means that the case does not
        // check it.
        const TCase cases[] = {
            {"a scheme", [&] { wizard.SetColourScheme(2); }, kept.Current, 2, false},
            {"the automatic switch", [&] { wizard.SetColourModeFollowsSystem(true); }, 1, -2, true},
            {"a mode chosen ends the switch", [&] { wizard.SetColourMode(0); }, 0, -2, false},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            // Read before the action, so that each case must cause a refresh of its own and cannot
            // pass on an earlier one.
            const int32_t refreshes = Program.Refreshes;
            c.Act();
            const TPersonalizeState state = wizard.State();
            EXPECT_EQ(platform::ColorModes().Current, c.Mode);
            EXPECT_EQ(state.ColourModeFollowsSystem, c.Follows);
            if (c.Scheme >= 0) {
                EXPECT_EQ(state.ColourScheme, c.Scheme);
                EXPECT_TRUE(platform::CurrentColorMode().Scheme == schemes[size_t(c.Scheme)].second);
            }
            EXPECT_GT(Program.Refreshes, refreshes) << "the program shows it at once";
        }
        // Written straight into the current mode, which is 0 after the last case, and announced to
        // the wizard afterwards. Annuler has to undo this change too, although no setter of the
        // wizard made it.
        platform::ColorModes().Modes[platform::ColorModes().Current].UIColor = 0x336699;
        wizard.InterfaceColourChanged();
        EXPECT_TRUE(wizard.Cancel());
    }
    // The probe is shared by the whole process, so it is removed before the test ends.
    platform::SetSystemDarkModeProbe(nullptr);
    // All three modes are compared because the changes are spread out: the scheme went into the
    // mode that was current at first, the interface colour into mode 0.
    for (size_t mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(platform::ColorModes().Modes[mode].UIColor, kept.Modes[mode].UIColor) << mode;
        EXPECT_TRUE(platform::ColorModes().Modes[mode].Scheme == kept.Modes[mode].Scheme) << mode;
    }
    EXPECT_EQ(platform::ColorModes().Current, kept.Current);
    EXPECT_EQ(platform::ColorModes().FollowSystem, kept.FollowSystem);
}

// With `true`, the wizard runs as at a first start, and its closing message appears whether it is
// finished or cancelled. The hint on reopening it is kept for the finished run.
TEST_F(PersonalizeWizardTest, TheFirstStartEndsWithItsInformationAndTheFontGoesToTheTemplate)
{
    for (const bool ok : {true, false}) {
        TPersonalizeWizard wizard(Program, true);
        Boxes.Texts.clear();
        if (ok) {
            // Seven calls reach the font step. The next one moves to the last step and returns
            // false, and the one after that finishes, returns true and has the font written.
            for (int32_t step = 0; step < 7; ++step)
                wizard.Next();
            wizard.SetFont(u"Liberation Serif", 24);
            wizard.Next();
            EXPECT_TRUE(wizard.Next()) << "Terminer";
            EXPECT_EQ(Program.Written, u"Liberation Serif 2");
        } else {
            EXPECT_TRUE(wizard.Cancel());
            EXPECT_EQ(Boxes.Texts.back(),
                      "Voulez-vous vraiment annuler la personnalisation de Corvalen ? Dans ce "
                      "cas, Corvalen utilisera sa configuration par défaut.");
        }
        const std::string message = wizard.ClosingMessage();
        EXPECT_TRUE(message.starts_with("Le traitement de texte Corvalen est prêt à être utilisé.\r\r"));
        EXPECT_EQ(message.find("Pour rouvrir") != std::string::npos, ok);
        EXPECT_NE(message.find("Un clic droit"), std::string::npos);
    }
}

// Time is passed in as milliseconds, so the test decides when the element blinks and when a letter
// is typed, without waiting.
TEST_F(PersonalizeWizardTest, TheTimerBlinksTheStepsElementAndTypesTheDemonstration)
{
    TPersonalizeWizard wizard(Program, false);
    wizard.Tick(1000, 0);
    EXPECT_EQ(Program.Highlight, HighlightBits::Toolbars);
    wizard.Tick(1100, 0);
    EXPECT_EQ(Program.Highlight, HighlightBits::Toolbars) << "about once a second";
    // 600 ms after the frame came on it goes off, whereas 100 ms were too short to change
    // anything.
    wizard.Tick(1600, 0);
    EXPECT_EQ(Program.Highlight, 0u);
    for (int32_t step = 0; step < 7; ++step)
        wizard.Next();
    EXPECT_EQ(Program.Highlight, 0u) << "leaving a step takes its frame away";
    int64_t now = 2000;
    wizard.Tick(now, 50); // the first pause: 150 ms
    // At 2100 the pause of 150 ms that began at 2000 is still running, so no letter may appear.
    wizard.Tick(now += 100, 0);
    EXPECT_TRUE(Program.Typed.empty());
    // Ticks at 2900, 3700, 4500, 5300 and 6100. Each types one letter, however much time has
    // passed, hence five letters.
    for (int i = 0; i < 5; ++i)
        wizard.Tick(now += 800, 0);
    EXPECT_EQ(Program.Typed, u"Lorem");
    wizard.Next();
    EXPECT_TRUE(Program.Typed.empty()) << "leaving the step undoes the typing";
    wizard.Close(true);
}

TEST_F(PersonalizeWizardTest, TheFormShowsTheStepsPanelAndItsChoices)
{
    TPersonalizeWizard wizard(Program, false);
    // Declared after the wizard it is given, so it is destroyed before it.
    TPersonalizeForm form(m_owner.get(), wizard, Program);
    EXPECT_TRUE(form.LayoutStatus.IsOk());
    auto shown = [&form](const char* name) {
        auto* control = dynamic_cast<platform::TControl*>(form.FindComponent(name));
        return control && control->Visible();
    };
    EXPECT_TRUE(shown("Step0Pnl"));
    EXPECT_FALSE(shown("Step1Pnl"));
    EXPECT_FALSE(shown("BackBtn"));
    wizard.Next();
    // Next() was called on the wizard and not through the form's button, so the panels change only
    // once the form reads the state again.
    form.ShowState();
    EXPECT_TRUE(shown("Step1Pnl"));
    EXPECT_FALSE(shown("InfoBtn"));
    wizard.Close(false);
}

} // namespace
} // namespace dialogs
