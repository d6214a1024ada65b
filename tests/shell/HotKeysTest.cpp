// The hot-key manager on the built-in key table: lookups, the user's keys, chords, Alt with keypad
// digits, AltGr, and what a disabled command does.

#include "host/window/Input.h"
#include "shell/hotkeys/HotKeysDialog.h"
#include "shell/hotkeys/THotKeyManager.h"

#include "host/base/Utf.h"
#include "platform/settings/OptionRecords.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/commands/TCommandManager.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

namespace shell::hotkeydata {
std::span<const uint8_t> DefaultHotKeys();
}

namespace shell {
namespace {

using platform::TCommandId;

using namespace HotKeyModifier;
namespace vk = host::vk;

constexpr uint32_t Code(uint32_t modifiers, uint32_t key, uint32_t second = 0)
{
    return modifiers | (key << 8) | (second << 16);
}

class TRecordingActions final : public THotKeyActions {
public:
    bool IsEnabled(int32_t command) override { return command != Disabled; }
    void Execute(int32_t command) override { Executed.push_back(command); }
    void ShowUnavailable(int32_t command) override { Unavailable.push_back(command); }
    void ShowHelpTopic(uint32_t topic) override { Topics.push_back(topic); }
    bool GoToStoredPosition(int32_t) override { return false; }
    bool IsFullScreen() override { return FullScreen; }
    bool HasActiveDocument() override { return Document; }
    void EnterCharacterCode(std::string_view code) override { Codes.emplace_back(code); }
    void ApplyValue(int32_t list, std::string_view value) override
    {
        Values.push_back(std::to_string(list) + ":" + std::string(value));
    }
    void InsertSymbol(std::string_view font, uint32_t character) override
    {
        Values.push_back(std::string(font) + ":" + std::to_string(character));
    }
    bool ApplyStyleHotKey(uint32_t code) override
    {
        if (std::find(StyleKeys.begin(), StyleKeys.end(), code) == StyleKeys.end())
            return false;
        Values.push_back("style:" + std::to_string(code));
        return true;
    }
    void DropRichHint() override { ++HintsDropped; }

    int32_t Disabled = -1;
    bool FullScreen = false;
    bool Document = true;
    std::vector<uint32_t> StyleKeys;
    int HintsDropped = 0;
    std::vector<int32_t> Executed, Unavailable;
    std::vector<uint32_t> Topics;
    std::vector<std::string> Codes, Values;
};

class HotKeys : public ::testing::Test {
protected:
    HotKeys() : Manager(hotkeydata::DefaultHotKeys()) { Manager.SetActions(&Actions); }
    TRecordingActions Actions;
    THotKeyManager Manager;
};

TEST_F(HotKeys, TheBuiltInTableHoldsTheDefaultKeys)
{
    EXPECT_EQ(hotkeydata::DefaultHotKeys().size(), 1344u);
    const struct {
        uint32_t Code;
        int32_t Command;
    } cases[] = {
        {0x00004E04, Id(TCommandId::FileNew)},                        // Ctrl+N
        {0x00594B04, Id(TCommandId::DeleteLine)},                     // Ctrl+K, Y
        {Code(Ctrl, 'G'), Id(TCommandId::Bold)},                      // Gras
        {Code(Ctrl, vk::Oem102), Id(TCommandId::ShrinkFontOnePoint)}, // the key beside the left Shift
        {Code(Ctrl | Shift | Alt, vk::Oem102), Id(TCommandId::GrowFont)},
        {Code(Alt, vk::OemPlus), Id(TCommandId::CalculateToClipboard)},
        {Code(Alt, 0x3D), Id(TCommandId::CalculateToClipboard)},
        {Code(Ctrl, vk::Numpad0 + 5), Id(TCommandId::SelectAll)},     // Ctrl+5 of the keypad
        {Code(Alt, vk::Clear), Id(TCommandId::CentreDocumentWindow)}, // Alt+5 of the keypad without Num Lock
        {Code(Ctrl, vk::Divide), Id(TCommandId::PreviousBookmark)},
        {Code(Shift | Alt, 'K', 'V'), Id(TCommandId::PasteAllFormat)},
        {Code(Ctrl | Shift, 'K', '0'), Id(TCommandId::Zoom100)},
        {Code(Shift, vk::F1), Id(TCommandId::HelpContents)},
        {Code(Ctrl, 'K'), 0}, // a chord prefix
        {Code(Ctrl | Alt, 'Q'), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Manager.FindCommand(c.Code), c.Command) << std::hex << c.Code;
    EXPECT_EQ(Manager.GetDefaultKeys(Id(TCommandId::FileSave)),
              (std::vector<uint32_t>{Code(Ctrl, 'S'), Code(0, vk::F(2))}));
    EXPECT_TRUE(Manager.IsChordPrefix(Code(Shift | Alt, 'K')));
    EXPECT_FALSE(Manager.IsChordPrefix(Code(Alt, 'K')));
}

TEST_F(HotKeys, AChordRunsItsCommandAndShiftAloneBetweenTheKeysIsIgnored)
{
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'K'));
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Shift, vk::Shift));
    EXPECT_TRUE(Manager.HandleKey(Shift, 'Y'));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::DeleteLine)});
    // An unbound second key is taken all the same (it must not be typed) and ends the chord.
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'K'));
    EXPECT_TRUE(Manager.HandleKey(0, 'Q'));
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'N'));
    EXPECT_EQ(Actions.Executed, (std::vector<int32_t>{Id(TCommandId::DeleteLine), Id(TCommandId::FileNew)}));
    EXPECT_FALSE(Manager.HandleKey(0, 'Q'));
}

TEST_F(HotKeys, TheUsersKeysReplaceTheDefaults)
{
    Manager.RemoveCommandKey(Id(TCommandId::FileSave), Code(0, vk::F(2)));
    EXPECT_EQ(Manager.FindCommand(Code(0, vk::F(2))), -1);
    EXPECT_FALSE(Manager.HandleKey(0, vk::F(2)));
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'S'));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::FileSave)});

    // A key the user gave another command runs that command; the most recent change comes first.
    Manager.AddCommandKey(Id(TCommandId::ParagraphFormat), Code(Ctrl, 'G'));
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'G')), TCommandId::ParagraphFormat);
    EXPECT_EQ(Manager.GetCommandKeys(Id(TCommandId::ParagraphFormat)),
              (std::vector<uint32_t>{Code(Ctrl, 'B'), Code(Ctrl, 'G')}));
    EXPECT_EQ(Manager.Overrides()[0], Id(TCommandId::ParagraphFormat) & 0xFF);
    // Bold keeps Ctrl+G among its keys, but the user's record answers first.
    EXPECT_EQ(Manager.GetCommandKeys(Id(TCommandId::Bold)), std::vector<uint32_t>{Code(Ctrl, 'G')});
    Manager.SetCommandKeys(Id(TCommandId::ParagraphFormat), {});
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'B')), -1);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'G')), TCommandId::Bold);
}

TEST_F(HotKeys, AStoredBlobCutShortEndsAtTheLastWholeRecord)
{
    // [FileSave][1][Ctrl+Q] then a record whose count runs past the end: [FileNew][200] and two bytes.
    std::vector<uint8_t> blob;
    for (const int32_t value :
         {Id(TCommandId::FileSave), 1, int32_t(Code(Ctrl, 'Q')), Id(TCommandId::FileNew), 200})
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back(uint8_t(uint32_t(value) >> shift));
    blob.insert(blob.end(), {1, 2});
    Manager.SetOverrides(blob);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'Q')), TCommandId::FileSave);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'S')), -1);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'N')), TCommandId::FileNew);
    Manager.SetCommandKeys(Id(TCommandId::FileClose), std::vector<uint32_t>{Code(Ctrl, 'W')});
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'W')), TCommandId::FileClose);
}

TEST_F(HotKeys, AltWithKeypadDigitsTypesTheCodeWhenAltIsReleased)
{
    for (uint32_t digit : {0u, 2u, 3u, 3u})
        EXPECT_TRUE(Manager.SysKeyDown(Alt, vk::Numpad0 + digit));
    // The characters the digits send while Alt is held are not hot keys (Alt+0 has one).
    EXPECT_TRUE(Manager.SysChar(Alt, '0'));
    EXPECT_EQ(Manager.AltCodeDigits(), "0233");
    EXPECT_TRUE(Manager.SysKeyUp(vk::Menu));
    EXPECT_EQ(Actions.Codes, std::vector<std::string>{"0233"});
    EXPECT_TRUE(Actions.Executed.empty());
    EXPECT_FALSE(Manager.SysKeyUp(vk::Menu));

    // Without a document the digits are hot keys of their own; Alt+X converts the code before the caret.
    EXPECT_TRUE(Manager.SysKeyDown(Alt, 'X'));
    EXPECT_EQ(Actions.Codes, (std::vector<std::string>{"0233", "X"}));
    Actions.Document = false;
    EXPECT_FALSE(Manager.SysKeyDown(Alt, vk::Numpad0 + 1));
    EXPECT_TRUE(Manager.SysKeyDown(Alt, '1'));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::Document1)});
}

TEST_F(HotKeys, NothingRunsWhileAltGrIsHeld)
{
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'E', true));
    EXPECT_FALSE(Manager.SysKeyDown(Ctrl | Alt, vk::Oem102, true));
    EXPECT_FALSE(Manager.SysChar(Alt, 'E', true));
    EXPECT_FALSE(Manager.SysKeyDown(Alt, vk::Numpad0 + 2, true));
    EXPECT_TRUE(Actions.Executed.empty());
    EXPECT_TRUE(Manager.HandleKey(Ctrl, vk::Oem102));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::ShrinkFontOnePoint)});
}

TEST_F(HotKeys, ADisabledCommandSaysWhyUnlessItIsOneOfTheQuietOnes)
{
    Actions.Disabled = Id(TCommandId::Bold);
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'G'));
    Actions.Disabled = Id(TCommandId::FileSave);
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'S'));
    EXPECT_EQ(Actions.Unavailable, std::vector<int32_t>{Id(TCommandId::Bold)});
    EXPECT_TRUE(Actions.Executed.empty());
}

TEST_F(HotKeys, EscapeLeavesFullScreenAndF1OpensTheHintsTopic)
{
    Actions.FullScreen = true;
    EXPECT_TRUE(Manager.KeyDown(0, vk::Escape));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::FullScreen)});
    Manager.SetHelpTopic(204000);
    EXPECT_TRUE(Manager.HandleKey(0, vk::F1));
    EXPECT_EQ(Actions.Topics, std::vector<uint32_t>{204000});
    Manager.SetHelpTopic(0);
    EXPECT_TRUE(Manager.HandleKey(0, vk::F1));
    EXPECT_EQ(Actions.Executed, (std::vector<int32_t>{Id(TCommandId::FullScreen), Id(TCommandId::Help)}));
}

TEST_F(HotKeys, ValueAndSymbolHotKeysActOnTheDocument)
{
    Manager.AddComplexHotKey(1, "14", Code(Ctrl | Alt, 'Q'));
    Manager.SymbolHotKeys() = {"Symbol\t31\t" + std::to_string(Code(Ctrl | Alt, 'W')), "Arial\tabc\t1",
                               "DejaVu Sans\t8364\t" + std::to_string(Code(Ctrl | Alt, 'W'))};
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'W'));
    // Lines that do not read are dropped when a lookup reaches them: only the last line was read.
    EXPECT_EQ(Manager.SymbolHotKeys().size(), 3u);
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'Q'));
    EXPECT_EQ(Actions.Values, (std::vector<std::string>{"DejaVu Sans:8364", "1:14"}));
    EXPECT_EQ(Manager.SymbolHotKeys().size(), 1u);
    Actions.Document = false;
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'Q'));
}

TEST_F(HotKeys, AStylesKeyComesBeforeSymbolAndValueKeysAndEveryRunKeyDropsTheRichHint)
{
    const uint32_t key = Code(Ctrl | Alt, 'Q');
    Manager.AddComplexHotKey(1, "14", key);
    Manager.SymbolHotKeys() = {"DejaVu Sans\t8364\t" + std::to_string(key)};
    Actions.StyleKeys = {key};
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'Q'));
    EXPECT_TRUE(Manager.LastKeyConsumed());
    EXPECT_EQ(Actions.Values, std::vector<std::string>{"style:" + std::to_string(key)});
    EXPECT_EQ(Actions.HintsDropped, 1);

    Actions.StyleKeys.clear();
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'Q'));
    EXPECT_EQ(Actions.Values.back(), "DejaVu Sans:8364") << "without the style the symbol comes next";
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'G'));
    EXPECT_EQ(Actions.HintsDropped, 3) << "a command's key drops the hint too";
    ASSERT_EQ(Manager.FindCommand(Code(Ctrl | Alt, 'J')), -1);
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'J'));
    EXPECT_EQ(Actions.HintsDropped, 4) << "and a key that runs nothing";
    Actions.Document = false;
    Actions.StyleKeys = {key};
    Manager.SymbolHotKeys().clear();
    Manager.ComplexHotKeys(1).clear();
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'Q')) << "no style without a document window";
}

TEST(HotKeyCodes, TextsAsMenusAndHintsShowThem)
{
    struct TCase {
        uint32_t Code;
        const char* Text;
    };
    const TCase cases[] = {
        {Code(Ctrl, 'N'), "Ctrl+N"},
        {Code(Ctrl | Shift | Alt, vk::F(5)), "Ctrl+Maj+Alt+F5"},
        {Code(Ctrl, 'K', 'Y'), "Ctrl+K, Y"},
        {Code(Ctrl | Shift, 'K', '1'), "Ctrl+Maj+K, 1"},
        {Code(Ctrl, 'K', vk::Back), "Ctrl+K, Ret.arr."},
        {Code(Alt, 0x3D), "Alt+="},
        {Code(Alt, vk::OemPlus), "Alt+="},
        {Code(Ctrl | Alt, vk::Oem102), "Ctrl+Alt+<"},
        {Code(Ctrl, vk::Numpad0 + 5), "Ctrl+5 (pavé num.)"},
        {Code(Ctrl, vk::Divide), "Ctrl+/ (pavé num.)"},
        {Code(Shift | Alt, vk::Up), "Maj+Alt+Haut"},
        {0, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HotKeyToText(c.Code), c.Text) << c.Code;
}

TEST(HotKeyCodes, ReservedAndFreeKeys)
{
    EXPECT_TRUE(IsReservedHotKey(Code(Ctrl, vk::Left)));
    EXPECT_FALSE(IsReservedHotKey(Code(Alt, vk::Left)));
    EXPECT_TRUE(IsReservedHotKey(Code(Alt, vk::F(4))));
    EXPECT_TRUE(IsReservedHotKey(Code(Alt, 'K', vk::F(4))));
    THotKeyManager manager(hotkeydata::DefaultHotKeys());
    std::vector<uint32_t> free;
    manager.ListFreeHotKeys(free, true);
    EXPECT_NE(std::find(free.begin(), free.end(), Code(Ctrl | Shift, 'Q')), free.end());
    EXPECT_EQ(std::find(free.begin(), free.end(), Code(Ctrl, 'G')), free.end());
    EXPECT_EQ(std::find(free.begin(), free.end(), Code(Ctrl, 'K', 'Y')), free.end());
    EXPECT_NE(std::find(free.begin(), free.end(), Code(Ctrl, 'K', 'Q')), free.end());
    EXPECT_EQ(std::find(free.begin(), free.end(), Code(Alt, vk::F(4))), free.end());
}

// The dialog "Raccourcis clavier" on a manager of its own, with the program's command names.
class HotKeysDialog : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        app::InstallServices();
        app::InstallShellServices();
        CreateDocDispatcher();
        ResetCommandManager();
    }
    void TearDown() override
    {
        ResetCommandManager();
        FreeDocDispatcher();
        UiTest::TearDown();
    }
    static std::u16string Name(int32_t command) { return GetCommandManager().GetCommandHint(command); }
    THotKeyManager Manager{hotkeydata::DefaultHotKeys()};
    TBoxLog Boxes;
};

TEST_F(HotKeysDialog, KeysMoveBetweenCommandsAndComeBackOnReset)
{
    auto* form = new THotKeysFrm(m_owner.get(), Manager);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    ASSERT_GE(form->CategoryCount(), 3);
    EXPECT_EQ(form->CategoryName(0), u"Fichier");
    EXPECT_EQ(form->CategoryName(form->CategoryCount() - 2), u"Couleurs de police");

    const uint32_t ctrlS = Code(Ctrl, 'S'), f2 = Code(0, vk::F(2)), ctrlN = Code(Ctrl, 'N');
    ASSERT_TRUE(form->SelectCommand(Id(TCommandId::FileSave)));
    EXPECT_EQ(form->ItemKeys(), (std::vector<uint32_t>{ctrlS, f2}));
    form->RemoveKey(1);
    EXPECT_EQ(form->ItemKeys(), std::vector<uint32_t>{ctrlS});
    EXPECT_EQ(Manager.FindCommand(f2), -1);

    // A key another command has is named, and taken from it when it is given.
    form->SetNewKey(ctrlN);
    EXPECT_EQ(form->AssignedText(), u"Actuellement attribué à : " + Name(Id(TCommandId::FileNew)));
    EXPECT_TRUE(form->CanAssign());
    form->Assign();
    EXPECT_EQ(Manager.FindCommand(ctrlN), TCommandId::FileSave);
    EXPECT_TRUE(Manager.GetCommandKeys(Id(TCommandId::FileNew)).empty());
    EXPECT_EQ(form->ItemKeys(), (std::vector<uint32_t>{ctrlS, ctrlN}));

    // The desktop's keys and the first key of a chord cannot be given.
    struct TRefused {
        uint32_t Code;
        const char16_t* Text;
    };
    const TRefused refused[] = {{Code(Alt, vk::F(4)), u"Ce raccourci est réservé."},
                                {Code(Ctrl, 'K'), u"Ce raccourci est réservé."},
                                {Code(Ctrl, vk::Left), u"Ce raccourci est réservé."},
                                {ctrlS, nullptr}};
    for (const TRefused& c : refused) {
        form->SetNewKey(c.Code);
        EXPECT_FALSE(form->CanAssign()) << c.Code;
        if (c.Text) {
            EXPECT_EQ(form->AssignedText(), c.Text);
        }
    }
    form->SetNewKey(Code(Ctrl | Shift | Alt, 'Q'));
    EXPECT_EQ(form->AssignedText(), u"Actuellement non attribué.");

    form->ResetItem();
    EXPECT_EQ(form->ItemKeys(), (std::vector<uint32_t>{ctrlS, f2}));
    EXPECT_EQ(Manager.FindCommand(f2), TCommandId::FileSave);
    form->ResetAll();
    EXPECT_EQ(Manager.FindCommand(ctrlN), TCommandId::FileNew);
    EXPECT_TRUE(Manager.Overrides().empty());
}

TEST_F(HotKeysDialog, AColourTakesAKeyThatACommandThenTakesBack)
{
    auto* form = new THotKeysFrm(m_owner.get(), Manager);
    const int32_t fontColours = form->CategoryCount() - 2;
    form->SelectCategory(fontColours);
    const auto& items = form->Items();
    const auto red = std::find_if(items.begin(), items.end(), [](const THotKeyItem& item) {
        return item.List == 2 && item.Colour == 0x0000FF;
    });
    ASSERT_NE(red, items.end());
    EXPECT_EQ(red->Name, u"Couleur de police : Rouge");
    form->SelectItem(int32_t(red - items.begin()));
    const uint32_t key = Code(Ctrl | Alt, 'R');
    form->SetNewKey(key);
    form->Assign();
    EXPECT_EQ(Manager.ComplexHotKeys(2), std::vector<std::string>{"255\t" + std::to_string(key)});
    EXPECT_EQ(form->ItemKeys(), std::vector<uint32_t>{key});

    ASSERT_TRUE(form->SelectCommand(Id(TCommandId::FileNew)));
    form->SetNewKey(key);
    EXPECT_EQ(form->AssignedText(), u"Actuellement attribué à : Couleur de police : Rouge");
    form->Assign();
    EXPECT_TRUE(Manager.ComplexHotKeys(2).empty());
    EXPECT_EQ(Manager.FindCommand(key), TCommandId::FileNew);

    // A colour the user gave a key before is listed even when it is not among those offered.
    Manager.ComplexHotKeys(3) = {"1193046\t" + std::to_string(Code(Ctrl | Alt, 'J'))};
    auto* again = new THotKeysFrm(m_owner.get(), Manager);
    again->SelectCategory(again->CategoryCount() - 1);
    EXPECT_EQ(again->Items().back().Colour, 1193046u);
    again->SelectItem(int32_t(again->Items().size()) - 1);
    EXPECT_EQ(again->ItemKeys(), std::vector<uint32_t>{Code(Ctrl | Alt, 'J')});
}

TEST_F(HotKeysDialog, CancelGivesBackTheKeysAndTheValueListsOkKeepsThem)
{
    THotKeyManager& program = GetHotKeyManager();
    const std::vector<uint8_t> saved = program.Overrides();
    for (const platform::ModalResult answer : {platform::ModalResult::Cancel, platform::ModalResult::Ok}) {
        program.SetOverrides({});
        program.ComplexHotKeys(1) = {"14\t1234"};
        const bool kept = ShowHotKeysDialog([&](THotKeysFrm& form) {
            EXPECT_TRUE(form.SelectCommand(Id(TCommandId::FileSave)));
            form.RemoveKey(0);
            form.ResetAll();
            return answer;
        });
        EXPECT_EQ(kept, answer == platform::ModalResult::Ok);
        if (kept) {
            EXPECT_TRUE(program.ComplexHotKeys(1).empty());
        } else {
            EXPECT_TRUE(program.Overrides().empty());
            EXPECT_EQ(program.ComplexHotKeys(1), std::vector<std::string>{"14\t1234"});
            EXPECT_EQ(program.GetCommandKeys(Id(TCommandId::FileSave)).size(), 2u);
        }
    }
    program.SetOverrides(saved);
    program.ComplexHotKeys(1).clear();
}

// A colour hot key takes up its pen with the colour; pressed again it colours the selection.
class ColourHotKeys : public HotKeysDialog {};

TEST_F(ColourHotKeys, TheColourBecomesThePensAndThePenIsTakenUpOnce)
{
    std::string folder = ::testing::TempDir() + "colour-hot-keys-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string file = folder + "/lettre.rtf";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("{\\rtf1\\ansi Bonjour\\par}", out);
        std::fclose(out);
    }
    ASSERT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file)));
    TCommandManager& commands = GetCommandManager();
    struct TCase {
        int32_t List;
        uint32_t Colour;
        TMouseTool Pen;
    };
    for (const TCase& c :
         {TCase{2, 0x0000FF, TMouseTool::FontColour}, TCase{3, 0x00FFFF, TMouseTool::Highlighting}}) {
        commands.SetMouseTool(TMouseTool::Normal);
        for (int press = 0; press < 2; ++press) {
            ApplyColourHotKey(c.List, c.Colour);
            EXPECT_EQ(commands.MouseTool(), c.Pen) << c.List << " press " << press;
        }
        const platform::TGeneralOptions& general = platform::GeneralOptions();
        EXPECT_EQ(uint32_t(c.List == 2 ? general.FontCol : general.HiliteCol), c.Colour);
    }
    commands.SetMouseTool(TMouseTool::Normal);
    for (model::TDoc* doc : std::vector<model::TDoc*>(GetDocDispatcher()->OpenDocuments()))
        GetDocDispatcher()->CloseDocument(doc, true);
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

} // namespace
} // namespace shell
