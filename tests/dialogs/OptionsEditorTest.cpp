// The options editor: each control changes only its own bit or value, OK untouched and Annuler leave the
// settings file as it was, the live colours and rendering come back on Annuler, export and import,
// the restart question, and the form on its layout.

#include "dialogs/tools/OptionsEditor.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/OptionsEditorForm.h"
#include "dialogs/tools/StringListEditor.h"
#include "dialogs/tools/ToolDialogs.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "layout/FontManager.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "platform/system/TSysData.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// Answers every box with `Answer` and records the texts.
class TBoxes final : public platform::TMessageBoxPresenter {
public:
    // Installs itself for its whole lifetime. The fixture holds one as a member, so the presenter
    // is in place before SetUp runs and stays until after TearDown.
    TBoxes() { platform::Services().Install(this); }
    ~TBoxes() override { platform::Services().Uninstall(this); }
    // Reads `Answer` at the moment of the call, so a test can change the reply between two
    // questions asked by the same editor. The kind and the button set are ignored.
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    std::vector<std::string> Texts;
    // Questions are accepted unless a test says otherwise, so a path that must be declined has to
    // set this first.
    platform::ModalResult Answer = platform::ModalResult::Yes;
};

/// Records what the editor asks of the shell.
class TFakeShell final : public TOptionsShell {
public:
    void ApplyRenderMode(uint8_t mode) override { Calls.push_back("render " + std::to_string(mode)); }
    bool IsFullScreen() override { return FullScreen; }
    void RefreshFullScreen() override { Calls.emplace_back("full screen"); }
    // Keeps the last set of changes in `Applied` and adds nothing to `Calls`, so exact comparisons
    // of `Calls` do not see it.
    void OptionsApplied(const TAppliedOptions& changes) override { Applied = changes; }
    void RefreshInterface() override {}
    bool MainWindowClosing() override { return false; }
    // Reports the window as closed. A "close" entry in `Calls` is how the tests recognise a
    // restart that was really asked for.
    bool CloseMainWindow() override
    {
        Calls.emplace_back("close");
        return true;
    }
    void EditDefaultTemplate(TTemplateSlot, TTemplateEdit, const platform::TDefDocTemplates&) override {}
    void CloseDefaultTemplates(bool) override {}
    bool EditBackupOptions(platform::TLoadSaveOptions&) override { return false; }
    void EditSpellcheckers() override {}
    void EndSpellcheckerEdit(bool) override {}
    void EditAddressBooks() override {}
    std::u16string TemplatesFolder() override { return {}; }
    bool ChooseTemplateFile(std::u16string&) override { return false; }

    bool FullScreen = false;
    // Filled by the rendering, full screen and close requests, in the order they arrive. Tests
    // compare the whole list, so an extra or repeated request fails them too.
    std::vector<std::string> Calls;
    TAppliedOptions Applied;
};

// Gives each test its own folder and freshly reset options. The options, colour modes and system
// data are process-wide, so what one test changes would otherwise be the starting point of the
// next.
class OptionsEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The process number keeps parallel runs apart and the test name keeps tests of one run
        // apart, so none of them reads or deletes another's files.
        m_folder =
            fs::temp_directory_path() / ("corvalen-options-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        // Points the options holder at a settings file inside the test folder, which keeps saves
        // and imports away from the user's own configuration.
        platform::SetCommandLineArguments({u"-sfn", host::Utf8ToUtf16((m_folder / "Corvalen.ini").string())});
        platform::ResetOptionRecords();
        platform::ResetColorModes();
        platform::ResetSystemData();
        // A successful import sets this flag to stop later saves, so it has to be cleared before a
        // test that expects saving to work.
        platform::GetOptionsHolder().KeepSettingsFile = false;
    }
    void TearDown() override
    {
        // A confirmed zoom change or import leaves a restart prepared. It is dropped here so that
        // it does not outlive the test.
        platform::CancelPreparedRestart();
        platform::ResetOptionRecords();
        platform::ResetColorModes();
        platform::SetCommandLineArguments({});
        // The overload taking an error code does not throw on a failed removal, so cleaning up
        // cannot abort the test run.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    /// The live options as a settings file.
    std::string LiveFile(const std::string& name)
    {
        const std::u16string path = host::Utf8ToUtf16((m_folder / name).string());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does
        // not compile in a function that returns a string.
        EXPECT_TRUE(platform::GetOptionsHolder().WriteOptionsFile(platform::LiveOptions(), path));
        // A file that cannot be read becomes empty text, so the caller's comparison fails instead
        // of reading an empty optional.
        return host::ReadFileString((m_folder / name).string()).value_or("");
    }
    std::u16string Path(const std::string& name) const
    {
        return host::Utf8ToUtf16((m_folder / name).string());
    }

    fs::path m_folder;
    // Editors keep working with this shell after construction. As a fixture member it outlives the
    // editors, which are locals of the test bodies.
    TFakeShell m_shell;
    TBoxes m_boxes;
};

/// The live flag words, in the order of TOptionFlags.
std::vector<uint32_t> LiveWords()
{
    // The position in this list is compared with the numeric value of a control's flag set, so a
    // new set must be added at the same place here and in the enumeration. Narrower and signed
    // fields are widened to 32 bits so that they can be compared alike.
    return {platform::GeneralOptions().Flags,
            platform::GeneralOptions().FlagsDOn,
            platform::GeneralOptions().FlagsDOff,
            platform::ViewOptions().Flags,
            platform::EditOptions().Flags,
            platform::LoadSaveOptions().Flags,
            uint32_t(platform::GeneralOptions().SCFlags),
            platform::ViewOptions().FSGui};
}

} // namespace

// Every check box of the eight pages, toggled then OK: its own bit changes and no other bit of any set.
TEST_F(OptionsEditorTest, EachCheckBoxChangesOnlyItsOwnBit)
{
    // Two passes are needed: starting from all-clear shows bits that are set by mistake, and
    // starting from all-set shows bits that are cleared by mistake.
    for (const uint32_t start : {0u, 0xFFFFFFFFu}) {
        for (const TOptionControl& control : OptionControls()) {
            // Other kinds of control, and boxes without a flag set, have no single bit that the
            // comparison below could expect.
            if (control.Kind != TOptionKind::Check || control.Flags == TOptionFlags::None)
                continue;
            SCOPED_TRACE(std::string(control.Name) + (start ? " on all-set" : " on all-clear"));
            // Accept writes to the live records, so the result of the previous control has to be
            // wiped first.
            platform::ResetOptionRecords();
            platform::GeneralOptions().Flags = platform::GeneralOptions().FlagsDOn =
                platform::GeneralOptions().FlagsDOff = start;
            platform::ViewOptions().Flags = platform::EditOptions().Flags =
                platform::LoadSaveOptions().Flags = start;
            // The two narrower fields get just the bits the cast keeps: in the all-set pass,
            // 0xFFFF here and 0xFF in FSGui.
            platform::GeneralOptions().SCFlags = int32_t(start & 0xFFFF);
            platform::ViewOptions().FSGui = uint8_t(start);
            // Typing assistance stays as it is: the spelling box would ask about it.
            platform::EditOptions().Flags &= ~(3u << 12);
            // Taken after bits 12 and 13 are cleared, so the all-set pass starts with 0xFFFFCFFF
            // in the edit flags.
            const std::vector<uint32_t> before = LiveWords();
            {
                // The inner scope ends the editor before the live words are read again, so the
                // comparison sees what has really been applied.
                TOptionsEditor editor(m_shell, control.Page);
                // The opposite of the current state is requested instead of a fixed one, so the
                // box changes in both passes, whichever way its bit is read.
                const bool checked = editor.Checked(control.Name);
                editor.SetChecked(control.Name, !checked);
                EXPECT_EQ(editor.Checked(control.Name), !checked);
                ASSERT_TRUE(editor.Accept());
            }
            const std::vector<uint32_t> after = LiveWords();
            for (size_t word = 0; word < before.size(); ++word) {
                // XOR leaves just the bits that moved. A control with Bit 4 must give 0x10 in its
                // own word and 0 in the others, whether the bit went on or off.
                const uint32_t expected = word == size_t(control.Flags) ? 1u << control.Bit : 0u;
                EXPECT_EQ(before[word] ^ after[word], expected) << "flag set " << word;
            }
        }
    }
}

/// A settings file as "Section/Key" to value.
std::map<std::string, std::string> IniValues(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::string section;
    // Skipping the three bytes matters for the first line: with them in front, it would not begin
    // with '[' and the keys below it would be filed under an empty section name.
    size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; // the mark of a file with non-ASCII text
    while (start < text.size()) {
        // The last line may lack a newline; it then runs to the end of the text. The start moves
        // past the end after it and stops the loop.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Files with CR LF line ends would otherwise keep the CR in each value and in the section
        // names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Drops both brackets: "[General]" has 9 characters, so 7 are taken from index 1. Other
        // lines are split at their first '=', so a value may contain more of them. Lines without
        // '=' are ignored, and a repeated key keeps its last value.
        if (!line.empty() && line.front() == '[')
            section = line.substr(1, line.size() - 2);
        else if (const size_t equals = line.find('='); equals != std::string::npos)
            values[section + "/" + line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The controls that are no plain bit, each changed then OK: only its own keys differ in the settings file.
TEST_F(OptionsEditorTest, EachValueControlChangesOnlyItsKeys)
{
    // One control, the change made to it, and the complete set of keys that may differ afterwards.
    // The name is also used to find the page to open.
    struct TCase {
        const char* Name;
        std::function<void(TOptionsEditor&)> Change;
        std::set<std::string> Keys;
    };
    // Each new value must differ from the one in place after the reset, or no key would change and
    // the case would fail. A choice can touch two keys: ViewModeCmb stores the mode and also the
    // flag telling whether a fixed mode is used.
    const TCase cases[] = {
        {"UnitCmb", [](TOptionsEditor& e) { e.Choose("UnitCmb", 3); }, {"General/Measurements"}},
        {"FldShadingCmb", [](TOptionsEditor& e) { e.Choose("FldShadingCmb", 0); }, {"View/FldShading"}},
        {"ViewModeCmb",
         [](TOptionsEditor& e) { e.Choose("ViewModeCmb", 1); },
         {"General/FlagsDOn", "NewDocParams/ViewMode"}},
        {"FindDefaultCmb", [](TOptionsEditor& e) { e.Choose("FindDefaultCmb", 1); }, {"Edit/Flags"}},
        {"ColHCmb", [](TOptionsEditor& e) { e.Choose("ColHCmb", 2); }, {"Edit/ColH"}},
        {"CalcCmb", [](TOptionsEditor& e) { e.Choose("CalcCmb", 0); }, {"General/FlagsDOff"}},
        {"KAccelsCmb", [](TOptionsEditor& e) { e.Choose("KAccelsCmb", 1); }, {"General/KAccels"}},
        {"RenderCmb", [](TOptionsEditor& e) { e.Choose("RenderCmb", 0); }, {"General/TxtRender"}},
        {"HistoriesEdt", [](TOptionsEditor& e) { e.SetNumber("HistoriesEdt", 5); }, {"General/Histories"}},
        {"MargBellEdt", [](TOptionsEditor& e) { e.SetNumber("MargBellEdt", 1440); }, {"Edit/MargBellArea"}},
        {"AutoSaveEdt", [](TOptionsEditor& e) { e.SetNumber("AutoSaveEdt", 7); }, {"LoadSave/AutoSave"}},
        {"UserNameEdt", [](TOptionsEditor& e) { e.SetText("UserNameEdt", u"Zoé"); }, {"General/UsrName"}},
        {"HLinkULineBx", [](TOptionsEditor& e) { e.SetChecked("HLinkULineBx", true); }, {"Edit/HLinkULine"}},
        {"HLinkColorCmb",
         [](TOptionsEditor& e) { e.SetColorValue("HLinkColorCmb", 0x0000FF); },
         {"Edit/HLinkColor"}},
        {"ClipFmtsLst", [](TOptionsEditor& e) { e.SetCopiesFormat(1, false); }, {"Edit/ClipFmts"}},
        {"SchemeCmb", [](TOptionsEditor& e) { e.Choose("SchemeCmb", 3); }, {"ColorScheme/Mode0CS"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The scheme case changes the colour modes as well as the option records, so both go back
        // to their defaults before the first file is written.
        platform::ResetOptionRecords();
        platform::ResetColorModes();
        // A known name different from "Zoé", so the user name case finds a change whatever name
        // the reset leaves.
        platform::GeneralOptions().UserName = u"Personne";
        const std::map<std::string, std::string> before = IniValues(LiveFile("before.ini"));
        {
            // The lookup result is used directly, so each name in the cases must exist in the
            // control table.
            TOptionsEditor editor(m_shell, FindOptionControl(c.Name)->Page);
            c.Change(editor);
            ASSERT_TRUE(editor.Accept());
        }
        const std::map<std::string, std::string> after = IniValues(LiveFile("after.ini"));
        std::set<std::string> changed;
        // Finds new and altered keys. `contains` has to come first, because `at` throws for a
        // missing key.
        for (const auto& [key, value] : after)
            if (!before.contains(key) || before.at(key) != value)
                changed.insert(key);
        // Finds keys that have disappeared, which the loop over the later file cannot see.
        for (const auto& [key, value] : before)
            if (!after.contains(key))
                changed.insert(key);
        EXPECT_EQ(changed, c.Keys);
    }
}

// OK without a change, on defaults and on all-set and all-clear bits, and Annuler after changing every
// page, leave the settings file byte for byte as it was; Annuler puts back the live colours and rendering.
TEST_F(OptionsEditorTest, UntouchedOkAndCancelLeaveTheSettingsAsTheyWere)
{
    // 0x12345678 is not written to any option. It marks the pass that keeps the defaults, and the
    // other two values fill the flag sets.
    for (const uint32_t start : {0x12345678u, 0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(start);
        platform::ResetOptionRecords();
        if (start != 0x12345678u) {
            platform::GeneralOptions().Flags = platform::GeneralOptions().FlagsDOn =
                platform::GeneralOptions().FlagsDOff = start;
            platform::ViewOptions().Flags = platform::EditOptions().Flags =
                platform::LoadSaveOptions().Flags = start;
        }
        // Compared as raw text rather than parsed keys, so a change in order, spacing or line ends
        // counts as a difference too.
        const std::string original = LiveFile("before.ini");
        {
            TOptionsEditor editor(m_shell, 0);
            ASSERT_TRUE(editor.Accept());
        }
        EXPECT_EQ(LiveFile("after.ini"), original) << "OK untouched";
    }

    platform::ResetOptionRecords();
    const std::string original = LiveFile("before.ini");
    // A copy, not a reference: the colour changes below act on the live state and would otherwise
    // alter the value it is compared with.
    const platform::TColorModeState colours = platform::ColorModes();
    const uint8_t render = platform::GeneralOptions().TxtRender;
    {
        TOptionsEditor editor(m_shell, 0);
        // Unlike the single-bit test, this includes boxes without a flag set. The comparison with
        // a string_view is by content, not by address. The presenter answers Yes, so the spelling
        // questions let their change through.
        for (const TOptionControl& control : OptionControls())
            if (control.Kind == TOptionKind::Check && control.Name != std::string_view("FollowSystemBx"))
                editor.SetChecked(control.Name, !editor.Checked(control.Name));
        editor.SetNumber("HistoriesEdt", 3);
        editor.SetNumber("MargBellEdt", 1440);
        editor.Choose("UnitCmb", 3);
        editor.Choose("ColHCmb", 2);
        editor.SetText("UserNameEdt", u"Quelqu'un");
        editor.SetCopiesFormat(2, false);
        editor.Choose("ColorModeCmb", 2);
        editor.Choose("SchemeCmb", 3);
        editor.SetInterfaceColor(0x123456);
        // Rendering is applied to the live options without waiting for OK, so Annuler has to undo
        // it rather than merely drop the working copy.
        editor.Choose("RenderCmb", 1);
        EXPECT_EQ(platform::GeneralOptions().TxtRender, 1) << "the rendering is shown at once";
        editor.Cancel();
    }
    EXPECT_EQ(LiveFile("after.ini"), original) << "Annuler";
    EXPECT_EQ(platform::ColorModes(), colours);
    EXPECT_EQ(platform::GeneralOptions().TxtRender, render);
    // The first call comes from choosing item 1, the second from Cancel putting back mode 4, the
    // one in force when the editor opened.
    EXPECT_EQ(m_shell.Calls, (std::vector<std::string>{"render 1", "render 4"}));
}

// The controls whose storage is not a plain bit.
TEST_F(OptionsEditorTest, ValuesAndDependentControls)
{
    TOptionsEditor editor(m_shell, 0);
    // A reference into the editor's working copy, so each check below sees the latest change while
    // the live options are still untouched.
    platform::TGlobalDynamicOptions& set = editor.Working();

    // All four clipboard formats unchecked are stored as 0: every format.
    for (int format = 0; format < 4; ++format)
        editor.SetCopiesFormat(format, false);
    // In the working copy an unchecked format is a set bit, so four of them give 1 + 2 + 4 + 8 =
    // 0x0F. The change to 0 happens in Accept and is checked at the end of this test.
    EXPECT_EQ(set.Edit->ClipFmts, 0x0F);

    // Recovery copies: checking from 0 gives 3 minutes, clearing gives 0 and an empty edit.
    editor.SetChecked("AutoSaveBx", false);
    EXPECT_EQ(set.LoadSave->AutoSave, 0);
    // With copies switched off the edit holds no number at all, which is different from holding 0.
    EXPECT_FALSE(editor.Number("AutoSaveEdt"));
    EXPECT_FALSE(editor.Enabled("AutoSaveEdt"));
    editor.SetChecked("AutoSaveBx", true);
    EXPECT_EQ(editor.Number("AutoSaveEdt"), 3);
    // 121 lies above the upper limit, so it is dropped and the 3 set by the check box stays.
    editor.SetNumber("AutoSaveEdt", 121);
    EXPECT_EQ(set.LoadSave->AutoSave, 3) << "out of range";

    // History count 0 greys the history boxes but keeps their values.
    editor.SetChecked("ClearFilesBx", true);
    editor.SetNumber("HistoriesEdt", 0);
    EXPECT_FALSE(editor.Enabled("ClearFilesBx"));
    EXPECT_FALSE(editor.Enabled("StaleHistBx"));
    EXPECT_TRUE(editor.Checked("ClearFilesBx"));

    // "Le mode utilisé pour le dernier document actif" for plain text: bit 5, "ViewModeTXT" kept.
    editor.Choose("ViewKindCmb", 1);
    editor.Choose("ViewModeCmb", 0);
    // The list position is not the stored value: item 0 is stored as 1 here.
    EXPECT_EQ(set.ViewModeTXT, 1);
    EXPECT_EQ(set.General->FlagsDOn & (1u << 5), 0u);
    editor.Choose("ViewModeCmb", 3);
    EXPECT_NE(set.General->FlagsDOn & (1u << 5), 0u);
    EXPECT_EQ(set.ViewModeTXT, 1);
    // Read back from bit 5, which takes precedence over the stored mode: `ViewModeTXT` is still 1,
    // yet the last item is shown.
    EXPECT_EQ(editor.Choice("ViewModeCmb"), 3);
    editor.Choose("ViewKindCmb", 0);
    // The choices made for plain text have not reached the mode of the other kind.
    EXPECT_EQ(set.ViewMode, 0);

    // Combos stored as bits: the first item sets them.
    editor.Choose("FindDefaultCmb", 1);
    // Item 1 clears bit 21 here, while below item 0 sets bit 4 in a different flag set.
    EXPECT_EQ(set.Edit->Flags & (1u << 21), 0u);
    editor.Choose("CalcCmb", 0);
    EXPECT_NE(set.General->FlagsDOff & (1u << 4), 0u);

    // A number typed wrong keeps OK and export from going through.
    editor.SetNumberInvalid("MargBellEdt", true);
    // The editor returns the name of the faulty control, so the caller can tell which one to show.
    EXPECT_EQ(editor.InvalidNumber(), "MargBellEdt");
    EXPECT_FALSE(editor.Export(Path("x.ini")));
    // A refused Accept leaves the editor usable. A valid number then clears the mark and the same
    // editor can be accepted.
    EXPECT_FALSE(editor.Accept());
    editor.SetNumber("MargBellEdt", 1440);
    EXPECT_EQ(editor.InvalidNumber(), "");
    EXPECT_TRUE(editor.Accept());
    EXPECT_EQ(platform::EditOptions().ClipFmts, 0) << "no format left means every format";
    EXPECT_EQ(platform::EditOptions().MargBellArea, 1440);
    // The shift binds tighter than the mask, so this isolates bit 20 of the edit flags and
    // compares it with what Accept reported to the shell.
    EXPECT_TRUE(m_shell.Applied.FastNavigationOff == ((platform::EditOptions().Flags >> 20 & 1) != 0));
}

// Colours act live; the reset button is greyed at the built-in colours; Annuler brings all three modes
// and the current one back.
TEST_F(OptionsEditorTest, ColoursAreLiveAndComeBackOnCancel)
{
    const platform::TColorModeState before = platform::ColorModes();
    TOptionsEditor editor(m_shell, 4);
    EXPECT_FALSE(editor.CanResetColors());
    editor.Choose("SchemeCmb", 2);
    EXPECT_EQ(editor.Choice("SchemeCmb"), 2);
    EXPECT_TRUE(editor.CanResetColors());
    editor.SetColorItem(4); // "Marge de page", kept last in a scheme
    editor.SetItemColor(0x00FF00);
    // The position in the colour list differs from the index in the scheme: item 4 is stored in
    // `Colors[14]`.
    EXPECT_EQ(platform::CurrentColorMode().Scheme.Colors[14], 0x00FF00u);
    EXPECT_EQ(editor.ItemColor(4), 0x00FF00u);
    // The current scheme is recognised by comparing its colours, so one altered colour is enough
    // for no item to be selected.
    EXPECT_EQ(editor.Choice("SchemeCmb"), -1) << "no scheme equals the changed one";
    editor.ResetColors();
    EXPECT_FALSE(editor.CanResetColors());
    // Switching after the first mode was edited makes Cancel restore more than the mode that is
    // current at that moment.
    editor.Choose("ColorModeCmb", 1);
    editor.SetInterfaceColor(0x010203);
    EXPECT_EQ(platform::ColorModes().Current, 1);
    editor.Cancel();
    EXPECT_EQ(platform::ColorModes(), before);
}

// Spelling as you type and typing assistance: 33 when switching spelling off, 34 when on again.
TEST_F(OptionsEditorTest, SpellingAsYouTypeAsksAboutTypingAssistance)
{
    // Set before the editor is constructed, because the editor copies the live options at that
    // point.
    platform::EditOptions().Flags |= 1u << 12;
    TOptionsEditor editor(m_shell, 5);
    uint32_t& edit = editor.Working().Edit->Flags;
    m_boxes.Answer = platform::ModalResult::No;
    editor.SetChecked("SpellTypingBx", false);
    EXPECT_TRUE(editor.Checked("SpellTypingBx")) << "Non keeps the box checked";
    m_boxes.Answer = platform::ModalResult::Yes;
    editor.SetChecked("SpellTypingBx", false);
    EXPECT_FALSE(editor.Checked("SpellTypingBx"));
    // Of the two bits, 12 means assistance is on and 13 remembers that it was switched off
    // together with spelling. The pair goes from 1 to 2 here, and back to 1 when spelling is
    // switched on again.
    EXPECT_EQ(edit >> 12 & 3, 2u) << "assistance off, switched off with spelling";
    EXPECT_FALSE(editor.Enabled("SpellUnderlineBx"));
    editor.SetChecked("SpellTypingBx", true);
    EXPECT_EQ(edit >> 12 & 3, 1u);
    // One box for the refused attempt, one for the accepted one and one for switching on again.
    // The first two ask; the last tells that assistance was activated.
    ASSERT_EQ(m_boxes.Texts.size(), 3u);
    EXPECT_NE(m_boxes.Texts[0].find("est nécessaire"), std::string::npos);
    EXPECT_NE(m_boxes.Texts[2].find("a été activée"), std::string::npos);
}

// The interface zoom alone asks for the restart; declining keeps the old zoom and prepares nothing.
// A full screen whose hides changed is switched off and on.
TEST_F(OptionsEditorTest, ZoomAsksForRestartAndFullScreenFollows)
{
    m_shell.FullScreen = true;
    TOptionsEditor editor(m_shell, 7);
    // Item 2 is a zoom of 110 percent, as the file read back further down shows.
    editor.Choose("ZoomCmb", 2);
    editor.SetChecked("FsRulersBx", false);
    m_boxes.Answer = platform::ModalResult::Cancel;
    // Declining the restart does not make OK fail: the zoom is dropped, the other changes are
    // applied.
    ASSERT_TRUE(editor.Accept());
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    EXPECT_EQ(m_boxes.Texts[0],
              "Corvalen doit redémarrer pour que les changements de configuration prennent effet.");
    EXPECT_EQ(platform::SystemData().InterfaceScale(), 100);
    EXPECT_EQ(m_shell.Calls, (std::vector<std::string>{"full screen"}));
    // Unchecking FsRulersBx appears as bit 2 of FSGui, which shows that this change went through
    // although the restart was declined.
    EXPECT_EQ(platform::ViewOptions().FSGui & 4, 4) << "rulers no longer hidden";

    // Accepted: both records written and saved, the main window closed for the restart.
    platform::LoadSystemData();
    m_boxes.Answer = platform::ModalResult::Ok;
    // Emptied so that the next comparison covers the second editor alone. That one leaves the full
    // screen boxes as they are, so no "full screen" entry is expected although the shell still
    // reports a full screen.
    m_shell.Calls.clear();
    {
        TOptionsEditor accepted(m_shell, 7);
        accepted.Choose("ZoomCmb", 2);
        ASSERT_TRUE(accepted.ChooseUserFolder(Path("perso")));
        ASSERT_TRUE(accepted.Accept());
    }
    EXPECT_EQ(m_shell.Calls, (std::vector<std::string>{"close"}));
    // A separate record loaded from the same file proves that the values reached the disk and not
    // just the live object.
    platform::TSysData reread(platform::SystemData().FileName());
    reread.Load();
    EXPECT_EQ(reread.InterfaceScale(), 110);
    // The requested folder has its own tag, apart from the folder in use, so the running program
    // goes on using its current files.
    EXPECT_EQ(reread.ReadTag(platform::TSysData::RequestedUserFolderTag), host::Utf16ToUtf8(Path("perso")));
    EXPECT_EQ(reread.ReadTag(platform::TSysData::UserFolderTag), "")
        << "the folder in use changes at the restart";
    std::error_code error;
    // The name comes from the system data, so the file has to be removed before that record is
    // reset.
    fs::remove(host::Utf16ToUtf8(platform::SystemData().FileName()), error);
    platform::ResetSystemData();
}

// The user folder: refused places say so and keep the choice.
TEST_F(OptionsEditorTest, RefusedUserFolders)
{
    TOptionsEditor editor(m_shell, 3);
    // A relative path, the root, and places inside system folders, including /usr/share/x, which
    // need not exist to be refused.
    for (const char16_t* path : {u"relatif/dossier", u"/", u"/proc/self", u"/etc", u"/usr/share/x"}) {
        SCOPED_TRACE(host::Utf16ToUtf8(path));
        m_boxes.Texts.clear();
        EXPECT_FALSE(editor.ChooseUserFolder(path));
        EXPECT_EQ(m_boxes.Texts, (std::vector<std::string>{"Cet emplacement n'est pas autorisé."}));
        EXPECT_EQ(editor.UserFolder(), u"");
    }
    // The trailing slash is removed, so the same folder is stored in one form however it was
    // typed.
    EXPECT_TRUE(editor.ChooseUserFolder(Path("perso/")));
    EXPECT_EQ(editor.UserFolder(), Path("perso"));
    editor.Cancel();
}

// Export writes the working set; importing it back gives the same file; a file that is no settings
// file is refused, the settings file stays and nothing restarts.
TEST_F(OptionsEditorTest, ExportImportAndRefusedImports)
{
    const std::u16string settings = platform::GetOptionsHolder().SettingsFileName();
    // Fatal on purpose: the steps below write this file directly and expect the holder to use the
    // same one.
    ASSERT_EQ(settings, Path("Corvalen.ini"));
    {
        TOptionsEditor editor(m_shell, 0);
        editor.SetNumber("HistoriesEdt", 7);
        ASSERT_TRUE(editor.Export(Path("export.ini")));
        editor.Cancel();
    }
    // The default count is still live although the exported file holds 7.
    EXPECT_EQ(platform::GeneralOptions().Histories, 10) << "export leaves the live options";
    const std::string exported = host::ReadFileString((m_folder / "export.ini").string()).value_or("");
    EXPECT_NE(exported.find("Histories=7"), std::string::npos);

    // Marker text that no export would produce, so any write to the settings file shows at once.
    ASSERT_TRUE(host::ReplaceFileContents((m_folder / "Corvalen.ini").string(), "ancien"));
    // The length is given because the data ends in two zero bytes: 8 bytes of signature and 2
    // zeros make 10. Without it the string would stop at the first zero.
    ASSERT_TRUE(host::ReplaceFileContents((m_folder / "image.ini").string(),
                                          std::string("\x89PNG\r\n\x1a\n\0\0", 10)));
    // Has the right shape and a familiar section and key, and must still be refused: being
    // readable as an INI file is not enough.
    ASSERT_TRUE(host::ReplaceFileContents((m_folder / "other.ini").string(), "[General]\nFlags=1\n"));
    for (const char* name : {"image.ini", "other.ini", "missing.ini"}) {
        SCOPED_TRACE(name);
        m_boxes.Texts.clear();
        TOptionsEditor editor(m_shell, 0);
        EXPECT_FALSE(editor.Import(Path(name)));
        // The first box asks for confirmation and is answered Yes; the second reports the refusal.
        ASSERT_EQ(m_boxes.Texts.size(), 2u);
        EXPECT_NE(m_boxes.Texts[1].find("n'est pas un fichier de configuration"), std::string::npos);
        // The result is an optional, so a settings file that has vanished fails this comparison as
        // well.
        EXPECT_EQ(host::ReadFileString((m_folder / "Corvalen.ini").string()), "ancien");
        editor.Cancel();
    }
    EXPECT_TRUE(m_shell.Calls.empty());

    m_boxes.Answer = platform::ModalResult::No;
    {
        TOptionsEditor editor(m_shell, 0);
        EXPECT_FALSE(editor.Import(Path("export.ini"))) << "declined";
        editor.Cancel();
    }
    EXPECT_EQ(host::ReadFileString((m_folder / "Corvalen.ini").string()), "ancien");

    m_boxes.Answer = platform::ModalResult::Yes;
    {
        TOptionsEditor editor(m_shell, 0);
        EXPECT_TRUE(editor.Import(Path("export.ini")));
    }
    // Byte for byte the exported text: the import replaces the file instead of writing the options
    // out again.
    EXPECT_EQ(host::ReadFileString((m_folder / "Corvalen.ini").string()), exported);
    EXPECT_EQ(m_shell.Calls, (std::vector<std::string>{"close"}));
    EXPECT_TRUE(platform::GetOptionsHolder().KeepSettingsFile);
    // Saving reports success while leaving the file alone. Without this, a save on the way out
    // would put the old live options over the imported ones.
    EXPECT_TRUE(platform::GetOptionsHolder().SaveOptions()) << "nothing written over the import";
    EXPECT_EQ(host::ReadFileString((m_folder / "Corvalen.ini").string()), exported);
    platform::GetOptionsHolder().KeepSettingsFile = false;
}

// The layout holds every control of the table, on its page; the form shows the working copy and
// changes it through the editor; switching pages shows only that page.
TEST_F(OptionsEditorTest, TheFormFollowsTheEditor)
{
    TOptionsEditor editor(m_shell, 1);
    TOptionsEditorForm form(nullptr, editor);
    // Fatal, because the lookups below depend on a layout that has loaded.
    ASSERT_TRUE(form.LayoutStatus);
    for (const TOptionControl& control : OptionControls()) {
        SCOPED_TRACE(control.Name);
        // The cast gives null both for a missing component and for one that is not a control, so a
        // single check covers the two.
        auto* widget = dynamic_cast<platform::TControl*>(form.FindComponent(control.Name));
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->Parent(), nullptr);
        // The page is the direct parent, found by its name: a control of page 4 must sit in
        // "Page4".
        EXPECT_EQ(widget->Parent()->Name(), "Page" + std::to_string(control.Page));
    }
    auto* page1 = dynamic_cast<platform::TControl*>(form.FindComponent("Page1"));
    auto* page2 = dynamic_cast<platform::TControl*>(form.FindComponent("Page2"));
    EXPECT_TRUE(page1->Visible());
    EXPECT_FALSE(page2->Visible());
    auto* box = form.Find<platform::TCheckBox>("PicHoldersBx");
    EXPECT_EQ(box->Checked(), editor.Checked("PicHoldersBx"));
    // Changing the box reaches the editor by itself, whereas for the list below the test calls the
    // form's handler after setting the index.
    box->SetChecked(!box->Checked());
    EXPECT_EQ(box->Checked(), editor.Checked("PicHoldersBx"));
    auto* list = form.Find<platform::TListBox>("CategoryLst");
    list->SetItemIndex(2);
    form.ControlChange(list);
    EXPECT_EQ(editor.Page(), 2);
    EXPECT_EQ(editor.HelpContext(), 24002);
    EXPECT_FALSE(page1->Visible());
    EXPECT_TRUE(page2->Visible());
    editor.Cancel();
}

// Numbers typed wrong in the form: the edit's own French message, OK refused, nothing applied; a good
// number goes through.
TEST_F(OptionsEditorTest, BadNumbersKeepOkFromClosing)
{
    // Text typed into one edit and whether OK should take it. The text is kept raw so that input
    // which is no number can be tried.
    struct TCase {
        const char* Edit;
        const char16_t* Text;
        bool Valid;
    };
    // Covers empty and blank text, a sign, a number too large for 64 bits, both decimal
    // separators, a unit, and values around the limits: 31 is too many histories, 12 is accepted.
    const TCase cases[] = {
        {"HistoriesEdt", u"", false},     {"HistoriesEdt", u"   ", false},
        {"HistoriesEdt", u"-3", false},   {"HistoriesEdt", u"99999999999999999999", false},
        {"HistoriesEdt", u"10.5", false}, {"HistoriesEdt", u"10,5", false},
        {"HistoriesEdt", u"2 cm", false}, {"HistoriesEdt", u"31", false},
        {"HistoriesEdt", u"12", true},    {"MargBellEdt", u"-1", false},
        {"MargBellEdt", u"abc", false},   {"MargBellEdt", u"1", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Edit) + " \"" + host::Utf16ToUtf8(c.Text) + "\"");
        platform::ResetOptionRecords();
        TOptionsEditor editor(m_shell, FindOptionControl(c.Edit)->Page);
        TOptionsEditorForm form(nullptr, editor);
        m_boxes.Texts.clear();
        // Puts the text in as typed, without going through the editor's numeric setter, so the
        // form has to parse it itself.
        form.Find<platform::TUpDownEdit>(c.Edit)->SetWideCaption(c.Text);
        form.DlgButtonClick(nullptr);
        if (c.Valid) {
            EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
            EXPECT_TRUE(m_boxes.Texts.empty());
            editor.Cancel();
            continue;
        }
        // No result means the dialog stays open, so the user can correct the number.
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::None);
        ASSERT_EQ(m_boxes.Texts.size(), 1u);
        // Two wordings are possible: one for text that is no number, such as "abc", and one for a
        // number outside the limits, such as 31.
        EXPECT_TRUE(m_boxes.Texts[0] == "Le nombre spécifié n'est pas valide." ||
                    m_boxes.Texts[0].starts_with("Le nombre doit être compris entre "))
            << m_boxes.Texts[0];
        editor.Cancel();
        // Both defaults are checked whichever edit the case used, so a bad number that lands in
        // the other option is noticed too.
        EXPECT_EQ(platform::GeneralOptions().Histories, 10);
        EXPECT_EQ(platform::EditOptions().MargBellArea, 720);
    }
}

// The shell's entry: OK applies, Annuler drops; the page shown last is the next default.
TEST_F(OptionsEditorTest, ShowOptionsAppliesOnOkOnly)
{
    // Replaces the modal loop: the function works on the form as a user would and returns the
    // result with which the dialog closes.
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = [](TOptionsEditorForm& form) {
        form.Editor().SetNumber("HistoriesEdt", 4);
        form.Editor().SetPage(6);
        return platform::ModalResult::Cancel;
    };
    EXPECT_FALSE(ShowOptions(TOptionsPage::General, m_shell));
    EXPECT_EQ(platform::GeneralOptions().Histories, 10);
    // The page is remembered even though the dialog was cancelled; the number was not.
    EXPECT_EQ(TOptionsEditor::LastPage(), 6);
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = [](TOptionsEditorForm& form) {
        EXPECT_EQ(form.Editor().Page(), 6);
        // Has to be entered again, since Annuler dropped the first entry.
        form.Editor().SetNumber("HistoriesEdt", 4);
        return platform::ModalResult::Ok;
    };
    EXPECT_TRUE(ShowOptions(TOptionsPage::Last, m_shell));
    EXPECT_EQ(platform::GeneralOptions().Histories, 4);
    // The run function is shared and outlives this test, so it is left as one that really shows
    // the form.
    dialogruns::ModalRun<dialogs::TOptionsEditorForm>() = [](TOptionsEditorForm& form) {
        return form.ShowModal();
    };
}

// "Mes polices préférées..." picks the favourites among every installed family, also while only the
// favourites are shown in the font boxes.
TEST_F(OptionsEditorTest, FavouriteFontsArePickedAmongTheInstalledFamilies)
{
    // Declared first so that it is destroyed last, after the form and editor that may use the
    // fonts. It stays empty when a manager already exists, which this test then does not own.
    std::unique_ptr<layout::TFontManager> fonts;
    if (!layout::TFontManager::Instance())
        fonts = std::make_unique<layout::TFontManager>();
    // With no favourites and the font boxes limited to favourites, a list taken from those boxes
    // would be empty. A filled list therefore shows that the choices come from all families.
    layout::TFontManager::Instance()->SetFavouriteFonts({});
    layout::TFontManager::Instance()->SetShowOnlyFavourites(true);
    TOptionsEditor editor(m_shell, 1);
    TOptionsEditorForm form(nullptr, editor);
    // A copy of the current function, needed because the next statement overwrites it in place.
    const auto saved = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
    std::vector<std::u16string> choices;
    // Captures `choices` by reference. The function runs inside ControlChange and is replaced
    // again before the test ends, so it is not called after the vector is gone.
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&choices](TStrLstEditForm& list) {
        choices = list.Editor().Choices();
        // Cancels the list when there is nothing to pick, since `back` on an empty vector is
        // undefined. The fatal check further down then reports it.
        if (choices.empty())
            return false;
        list.Editor().SetText(choices.back());
        list.Editor().Add();
        return true;
    };
    form.ControlChange(form.FindComponent("FavFontsBtn"));
    // Restored before the fatal check, which would leave the test early and let later tests run
    // with this function.
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = saved;
    ASSERT_FALSE(choices.empty());
    EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
    const auto& favourites = editor.FavoriteFonts();
    // Looked up before Cancel, while the editor still holds the changed favourites.
    EXPECT_NE(std::find(favourites.begin(), favourites.end(), choices.back()), favourites.end());
    editor.Cancel();
}
