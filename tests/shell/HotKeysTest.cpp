// The hot-key manager on the built-in key table: lookups, the user's keys, chords, Alt with keypad
// digits, AltGr, and what a disabled command does.

#include "host/window/Input.h"
#include "tests/support/DialogRuns.h"
#include "host/window/StdControls.h"
#include "platform/controls/TListBox.h"
#include "shell/hotkeys/HotKeysDialog.h"
#include "shell/hotkeys/HotKeysController.h"
#include "host/locale/Collation.h"
#include "model/TStyle.h"
#include "panels/palette/PaletteTemplates.h"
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
// Raw bytes of the built-in key table, which the manager takes in its constructor.
std::span<const uint8_t> DefaultHotKeys();
}

namespace shell {
namespace {

using platform::TCommandId;

using namespace HotKeyModifier;
namespace vk = host::vk;

// Packs a key as the manager stores it: modifiers in the low byte, the key in the next, the second
// stroke of a chord from bit 16. Ctrl+K, Y is 4 | 0x4B << 8 | 0x59 << 16 = 0x00594B04. There is no
// room for modifiers of the second stroke, so they cannot be part of a binding.
constexpr uint32_t Code(uint32_t modifiers, uint32_t key, uint32_t second = 0)
{
    return modifiers | (key << 8) | (second << 16);
}

// Stands in for the program: it answers the manager's questions from plain fields the tests set,
// and notes each action in a list. Values, symbols and styles share one list, so its order also
// tells which kind of key was tried first.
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
        // The result tells the manager whether a style took the key; on false it must go on to the
        // symbol and value keys.
        if (std::find(StyleKeys.begin(), StyleKeys.end(), code) == StyleKeys.end())
            return false;
        Values.push_back("style:" + std::to_string(code));
        return true;
    }
    void DropRichHint() override { ++HintsDropped; }

    // A single command number can be disabled at a time; the -1 it starts with equals no command
    // used here, so all of them are enabled.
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
    // The manager keeps the address of Actions, so a test can change its fields at any moment and
    // the next key sees the change.
    HotKeys() : Manager(hotkeydata::DefaultHotKeys()) { Manager.SetActions(&Actions); }
    TRecordingActions Actions;
    THotKeyManager Manager;
};

TEST_F(HotKeys, TheBuiltInTableHoldsTheDefaultKeys)
{
    // The size is in bytes and changes with the table's contents, so an edit to the built-in keys
    // has to be matched here.
    EXPECT_EQ(hotkeydata::DefaultHotKeys().size(), 1344u);
    // FindCommand has two answers that are not commands: 0 for the first stroke of a chord, which
    // must wait for a second, and -1 for a key bound to nothing. The rows also keep look-alikes
    // apart: the keypad's 5 is a different key with and without Num Lock.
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
    // The order matters as well as the contents: the keys come back as Ctrl+S, then F2.
    EXPECT_EQ(Manager.GetDefaultKeys(Id(TCommandId::FileSave)),
              (std::vector<uint32_t>{Code(Ctrl, 'S'), Code(0, vk::F(2))}));
    // A prefix is matched with its modifiers: Shift+Alt+K opens a chord, the same letter with Alt
    // alone does not.
    EXPECT_TRUE(Manager.IsChordPrefix(Code(Shift | Alt, 'K')));
    EXPECT_FALSE(Manager.IsChordPrefix(Code(Alt, 'K')));
}

TEST_F(HotKeys, AChordRunsItsCommandAndShiftAloneBetweenTheKeysIsIgnored)
{
    // The first stroke is taken and runs nothing. The Shift press is passed on but leaves the
    // chord waiting, and the Y then counts although Shift is held, because the second stroke is
    // compared by key alone.
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'K'));
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Shift, vk::Shift));
    EXPECT_TRUE(Manager.HandleKey(Shift, 'Y'));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::DeleteLine)});
    // An unbound second key is taken all the same (it must not be typed) and ends the chord.
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'K'));
    // Q is bound to nothing after Ctrl+K. Were it not taken it would reach the text; were the
    // chord not ended, the Ctrl+N that follows would be read as another second stroke.
    EXPECT_TRUE(Manager.HandleKey(0, 'Q'));
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'N'));
    EXPECT_EQ(Actions.Executed, (std::vector<int32_t>{Id(TCommandId::DeleteLine), Id(TCommandId::FileNew)}));
    // With no chord waiting, the same plain Q is left for typing.
    EXPECT_FALSE(Manager.HandleKey(0, 'Q'));
}

TEST_F(HotKeys, TheUsersKeysReplaceTheDefaults)
{
    // Taking one key away leaves the command its other key: F2 becomes unbound and is passed on,
    // Ctrl+S still saves.
    Manager.RemoveCommandKey(Id(TCommandId::FileSave), Code(0, vk::F(2)));
    EXPECT_EQ(Manager.FindCommand(Code(0, vk::F(2))), -1);
    EXPECT_FALSE(Manager.HandleKey(0, vk::F(2)));
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'S'));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::FileSave)});

    // A key the user gave another command runs that command; the most recent change comes first.
    Manager.AddCommandKey(Id(TCommandId::ParagraphFormat), Code(Ctrl, 'G'));
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'G')), TCommandId::ParagraphFormat);
    // Adding a key starts from the keys the command has already, so the default Ctrl+B stays in
    // front of the new Ctrl+G.
    EXPECT_EQ(Manager.GetCommandKeys(Id(TCommandId::ParagraphFormat)),
              (std::vector<uint32_t>{Code(Ctrl, 'B'), Code(Ctrl, 'G')}));
    // Overrides begin with a command number, low byte first, so the first byte shows whose record
    // leads. FileSave was changed earlier; ParagraphFormat, changed last, has been put before it.
    EXPECT_EQ(Manager.Overrides()[0], Id(TCommandId::ParagraphFormat) & 0xFF);
    // Bold keeps Ctrl+G among its keys, but the user's record answers first.
    EXPECT_EQ(Manager.GetCommandKeys(Id(TCommandId::Bold)), std::vector<uint32_t>{Code(Ctrl, 'G')});
    // An empty list is a record too: it takes away even the default Ctrl+B. Since the record no
    // longer names Ctrl+G, the lookup falls through to the built-in table and finds Bold again.
    Manager.SetCommandKeys(Id(TCommandId::ParagraphFormat), {});
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'B')), -1);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'G')), TCommandId::Bold);
}

TEST_F(HotKeys, AStoredBlobCutShortEndsAtTheLastWholeRecord)
{
    // [FileSave][1][Ctrl+Q] then a record whose count runs past the end: [FileNew][200] and two bytes.
    std::vector<uint8_t> blob;
    // Writes each number as four bytes, lowest first, as the overrides are stored. The first
    // record fills 12 bytes: command, count and one key. The second starts at byte 12 and claims
    // 200 keys, 800 bytes, of which two are there.
    for (const int32_t value :
         {Id(TCommandId::FileSave), 1, int32_t(Code(Ctrl, 'Q')), Id(TCommandId::FileNew), 200})
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back(uint8_t(uint32_t(value) >> shift));
    blob.insert(blob.end(), {1, 2});
    Manager.SetOverrides(blob);
    // The whole record is honoured and replaces the defaults of its command, so Ctrl+S is gone.
    // The broken one is ignored as a whole, which leaves FileNew on its built-in Ctrl+N.
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'Q')), TCommandId::FileSave);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'S')), -1);
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'N')), TCommandId::FileNew);
    // A change after loading a cut blob must still be found, so the broken tail may not hide or
    // swallow the new record.
    Manager.SetCommandKeys(Id(TCommandId::FileClose), std::vector<uint32_t>{Code(Ctrl, 'W')});
    EXPECT_EQ(Manager.FindCommand(Code(Ctrl, 'W')), TCommandId::FileClose);
}

TEST_F(HotKeys, AltWithKeypadDigitsTypesTheCodeWhenAltIsReleased)
{
    // Each digit is taken as it comes, so none of them reaches a binding of its own while a code
    // is being typed.
    for (uint32_t digit : {0u, 2u, 3u, 3u})
        EXPECT_TRUE(Manager.SysKeyDown(Alt, vk::Numpad0 + digit));
    // The characters the digits send while Alt is held are not hot keys (Alt+0 has one).
    EXPECT_TRUE(Manager.SysChar(Alt, '0'));
    // The digits are kept as text: the leading zero of "0233" would be lost in a number.
    EXPECT_EQ(Manager.AltCodeDigits(), "0233");
    EXPECT_TRUE(Manager.SysKeyUp(vk::Menu));
    EXPECT_EQ(Actions.Codes, std::vector<std::string>{"0233"});
    EXPECT_TRUE(Actions.Executed.empty());
    // Releasing Alt hands over the code and empties the buffer, so a second release has nothing to
    // send and is passed on.
    EXPECT_FALSE(Manager.SysKeyUp(vk::Menu));

    // Without a document the digits are hot keys of their own; Alt+X converts the code before the caret.
    EXPECT_TRUE(Manager.SysKeyDown(Alt, 'X'));
    // Alt+X goes through the same action as typed digits, with the text "X" in place of a code.
    EXPECT_EQ(Actions.Codes, (std::vector<std::string>{"0233", "X"}));
    // No document means nowhere to put a character. The keypad digit is then no longer collected
    // and, having no binding, is passed on, while Alt+1 of the main row runs its command.
    Actions.Document = false;
    EXPECT_FALSE(Manager.SysKeyDown(Alt, vk::Numpad0 + 1));
    EXPECT_TRUE(Manager.SysKeyDown(Alt, '1'));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::Document1)});
}

TEST_F(HotKeys, NothingRunsWhileAltGrIsHeld)
{
    // The last argument says that AltGr is down. Windows reports AltGr as Ctrl+Alt, so without it
    // a character typed with AltGr would set off a Ctrl+Alt binding instead of being typed.
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'E', true));
    EXPECT_FALSE(Manager.SysKeyDown(Ctrl | Alt, vk::Oem102, true));
    EXPECT_FALSE(Manager.SysChar(Alt, 'E', true));
    EXPECT_FALSE(Manager.SysKeyDown(Alt, vk::Numpad0 + 2, true));
    EXPECT_TRUE(Actions.Executed.empty());
    // The same key with plain Ctrl runs straight afterwards: the AltGr presses leave nothing
    // behind, neither a waiting chord nor collected digits.
    EXPECT_TRUE(Manager.HandleKey(Ctrl, vk::Oem102));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::ShrinkFontOnePoint)});
}

TEST_F(HotKeys, ADisabledCommandSaysWhyUnlessItIsOneOfTheQuietOnes)
{
    Actions.Disabled = Id(TCommandId::Bold);
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'G'));
    Actions.Disabled = Id(TCommandId::FileSave);
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'S'));
    // Both keys are taken, so neither is typed, and neither command runs. Only Bold is reported;
    // FileSave is one of the commands that stay silent.
    EXPECT_EQ(Actions.Unavailable, std::vector<int32_t>{Id(TCommandId::Bold)});
    EXPECT_TRUE(Actions.Executed.empty());
}

TEST_F(HotKeys, EscapeLeavesFullScreenAndF1OpensTheHintsTopic)
{
    Actions.FullScreen = true;
    // Escape is sent through KeyDown here, and leaving full screen is done by running the
    // FullScreen command itself.
    EXPECT_TRUE(Manager.KeyDown(0, vk::Escape));
    EXPECT_EQ(Actions.Executed, std::vector<int32_t>{Id(TCommandId::FullScreen)});
    // A topic other than 0 sends F1 to that page; with 0 the key runs its ordinary Help command.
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
    // A symbol line is font, character number and key, parted by tabs. The first line carries the
    // same Ctrl+Alt+W as the last, and its character 31 is not accepted; the second has letters
    // where the number belongs.
    Manager.SymbolHotKeys() = {"Symbol\t31\t" + std::to_string(Code(Ctrl | Alt, 'W')), "Arial\tabc\t1",
                               "DejaVu Sans\t8364\t" + std::to_string(Code(Ctrl | Alt, 'W'))};
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'W'));
    // Lines that do not read are dropped when a lookup reaches them: only the last line was read.
    EXPECT_EQ(Manager.SymbolHotKeys().size(), 3u);
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'Q'));
    // The value list number comes first in "1:14", the value as it was registered after it.
    EXPECT_EQ(Actions.Values, (std::vector<std::string>{"DejaVu Sans:8364", "1:14"}));
    // Ctrl+Alt+Q matches no symbol, so this lookup went through all the lines and threw out the
    // two bad ones before the value list was tried.
    EXPECT_EQ(Manager.SymbolHotKeys().size(), 1u);
    Actions.Document = false;
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'Q'));
}

TEST_F(HotKeys, AStylesKeyComesBeforeSymbolAndValueKeysAndEveryRunKeyDropsTheRichHint)
{
    // One key is given to all three kinds of holder at once, so what lands in Values shows which
    // of them wins.
    const uint32_t key = Code(Ctrl | Alt, 'Q');
    Manager.AddComplexHotKey(1, "14", key);
    Manager.SymbolHotKeys() = {"DejaVu Sans\t8364\t" + std::to_string(key)};
    Actions.StyleKeys = {key};
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'Q'));
    EXPECT_TRUE(Manager.LastKeyConsumed());
    // One entry alone: once the style has taken the key, the symbol and the value are not applied
    // as well.
    EXPECT_EQ(Actions.Values, std::vector<std::string>{"style:" + std::to_string(key)});
    EXPECT_EQ(Actions.HintsDropped, 1);

    Actions.StyleKeys.clear();
    EXPECT_TRUE(Manager.HandleKey(Ctrl | Alt, 'Q'));
    EXPECT_EQ(Actions.Values.back(), "DejaVu Sans:8364") << "without the style the symbol comes next";
    EXPECT_TRUE(Manager.HandleKey(Ctrl, 'G'));
    // Two more keys since the count was 1, each adding exactly one.
    EXPECT_EQ(Actions.HintsDropped, 3) << "a command's key drops the hint too";
    // Makes sure the key is really unbound; otherwise the next check would say nothing about keys
    // that run nothing.
    ASSERT_EQ(Manager.FindCommand(Code(Ctrl | Alt, 'J')), -1);
    EXPECT_FALSE(Manager.HandleKey(Ctrl | Alt, 'J'));
    EXPECT_EQ(Actions.HintsDropped, 4) << "and a key that runs nothing";
    // The style still claims the key, and the symbol and value lists are emptied, so the only
    // thing that can refuse it is the missing document.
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
    // The texts are those of a French keyboard, such as "Maj" for Shift. Two codes may share a
    // text: 0x3D and the plus key both read "Alt+=". Keypad keys are marked, or Ctrl+5 would look
    // like the key of the main row. A code of 0 gives an empty text.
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
    // The second stroke is checked too: F4 is refused after Alt+K just as Alt+F4 is by itself.
    EXPECT_TRUE(IsReservedHotKey(Code(Alt, 'K', vk::F(4))));
    THotKeyManager manager(hotkeydata::DefaultHotKeys());
    std::vector<uint32_t> free;
    // With true the list takes in two-stroke keys as well: Ctrl+K, Q is offered, Ctrl+K, Y is not
    // because it deletes a line. Reserved keys such as Alt+F4 are left out although no command has
    // them.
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
    // The services are installed first, then the dispatcher, and the command manager is reset
    // last, so that it starts anew on top of both. TearDown goes the other way round.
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
    // Expected texts are built from the program's own command names, so rewording a command does
    // not break these tests.
    static std::u16string Name(int32_t command)
    {
        return GetCommandManager().GetCommandHint(platform::TCommandId(command));
    }
    // Separate from the program's manager, so assigning keys here does not change what other tests
    // see.
    THotKeyManager Manager{hotkeydata::DefaultHotKeys()};
    // A test puts the replies in Answers before the step that asks, and reads the questions from
    // Texts afterwards.
    TBoxLog Boxes;
};

// The user's keys as the override block keeps them: the records of the commands.
static std::vector<uint32_t> Record(const THotKeyManager& manager, int32_t command)
{
    const std::vector<uint8_t>& blob = manager.Overrides();
    auto read = [&blob](size_t at) {
        return uint32_t(blob[at]) | uint32_t(blob[at + 1]) << 8 | uint32_t(blob[at + 2]) << 16 |
               uint32_t(blob[at + 3]) << 24;
    };
    // A record is command, count, then the keys, four bytes each, so the next one starts 8 + 4 *
    // count further on: 12 for one key, 20 for three. Four zero bytes, as after a full reset, are
    // shorter than a record's head and are not entered. An empty result means a record without
    // keys, which differs from having no record.
    for (size_t at = 0; at + 8 <= blob.size();) {
        const uint32_t count = read(at + 4);
        if (int32_t(read(at)) == command) {
            std::vector<uint32_t> keys;
            for (uint32_t i = 0; i < count; ++i)
                keys.push_back(read(at + 8 + 4 * i));
            return keys;
        }
        at += 8 + 4 * size_t(count);
    }
    return {0xFFFFFFFFu}; // no record
}

THotKeyValues TestValues()
{
    // Sizes are in half points: 20, 21 and 24 show as 10, 10,5 and 12 pt. Colours have red in the
    // lowest byte, so 0x0000FF is listed as "Rouge".
    return {{u"Arial", u"Liberation Serif"}, {20, 21, 24}, {0x0000FF, 0x00FF00}, 0x000000, 0xFFFFFF};
}

TEST_F(HotKeysDialog, CategoriesLeaveOutTheCustomBarsAndListEveryCommandThenTheValues)
{
    THotKeysController dialog(Manager, TestValues(), nullptr);
    std::vector<int32_t> numbers;
    for (const THotKeyCategory& category : dialog.Categories())
        numbers.push_back(category.Number);
    for (int32_t left : {7, 8, 9, 31})
        EXPECT_EQ(std::find(numbers.begin(), numbers.end(), left), numbers.end()) << left;
    // 28 groups of commands at 0 to 27, then five more: all commands at 28, fonts at 29, sizes at
    // 30, font colours at 31 and highlighting at 32. The tests select categories by these
    // positions, so a new group moves them.
    ASSERT_EQ(numbers.size(), 28u + 5u);
    EXPECT_EQ(dialog.Categories()[28].Name, u"Toutes les commandes");
    EXPECT_EQ(dialog.Categories()[32].Name, u"Couleurs de surlignage");
    for (const THotKeyCategory& category : dialog.Categories())
        EXPECT_EQ(category.Name.find(u'\r'), std::u16string::npos);
    EXPECT_EQ(dialog.SelectedCategory(), 0);
    EXPECT_EQ(dialog.SelectedItem(), 0);

    dialog.SelectCategory(28);
    const auto& all = dialog.Items();
    ASSERT_GT(all.size(), 200u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_LE(all[i].Command, 199999);
        if (i > 0) {
            // Neighbours are compared by the rules of the locale and without regard to case; a
            // plain comparison of characters would put accented names in other places.
            EXPECT_LE(host::CompareLocaleText(all[i - 1].Name, all[i].Name, host::TCaseRule::Ignore), 0);
        }
    }
    // The value lists: fonts, sizes in points, then the automatic colour or none before the palette's.
    struct TValues {
        int32_t Category;
        std::vector<std::u16string> Names;
    };
    for (const TValues& c :
         {TValues{29, {u"Arial", u"Liberation Serif"}}, TValues{30, {u"10 pt", u"10,5 pt", u"12 pt"}},
          TValues{31, {u"Automatique", u"Rouge", u"Citron vert pur"}},
          TValues{32, {u"Aucun(e)", u"Rouge", u"Citron vert pur"}}}) {
        dialog.SelectCategory(c.Category);
        std::vector<std::u16string> names;
        for (const THotKeyItem& item : dialog.Items())
            names.push_back(item.Name);
        EXPECT_EQ(names, c.Names) << c.Category;
    }
    // The last round left highlighting selected. The value is decimal text for 0xFF000000, which
    // has bits above the 24 of a colour and so cannot be mistaken for one.
    EXPECT_EQ(dialog.Items()[0].Value, "4278190080");
    EXPECT_EQ(dialog.TargetName(), u"Couleur de surlignage (Aucun(e))");
    const THotKeysState none = dialog.State();
    EXPECT_EQ(none.Current, std::vector<std::u16string>{u"Aucun(e)"});
    // An item with no key, no change and nothing typed leaves nothing to choose, remove, restore
    // or give.
    EXPECT_FALSE(none.CurrentEnabled || none.RemoveEnabled || none.ResetEnabled || none.AssignEnabled);
}

TEST_F(HotKeysDialog, KeysAreAddedRemovedAndRestoredOnTheManager)
{
    THotKeysController dialog(Manager, TestValues(), nullptr);
    // The two asserts below fix the starting keys, so that a change in the built-in table is
    // reported there and not as a fault of the dialog.
    const uint32_t ctrlS = Code(Ctrl, 'S'), f2 = Code(0, vk::F(2)), ctrlN = Code(Ctrl, 'N');
    const uint32_t free = Code(Ctrl | Shift | Alt, 'Q');
    const int32_t save = Id(TCommandId::FileSave), fileNew = Id(TCommandId::FileNew);
    ASSERT_EQ(Manager.GetDefaultKeys(save), (std::vector<uint32_t>{ctrlS, f2}));
    ASSERT_EQ(Manager.GetDefaultKeys(fileNew), std::vector<uint32_t>{ctrlN});

    // A new key joins the defaults; the record lists both.
    ASSERT_TRUE(dialog.SelectCommand(save));
    dialog.SetNewKey(free);
    EXPECT_TRUE(dialog.State().AssignEnabled);
    dialog.Assign();
    // The record replaces the defaults on lookup, so it has to repeat Ctrl+S and F2; with the new
    // key alone both would stop working.
    EXPECT_EQ(Record(Manager, save), (std::vector<uint32_t>{ctrlS, f2, free}));
    EXPECT_TRUE(Boxes.Texts.empty());
    EXPECT_EQ(dialog.State().NewKey, 0u) << "the capture field is cleared";
    EXPECT_TRUE(dialog.State().ResetEnabled);
    dialog.SetNewKey(ctrlS);
    EXPECT_FALSE(dialog.CanAssign()) << "a key the item has already";

    // The only key removed: a record of no key; the default comes back on reset.
    ASSERT_TRUE(dialog.SelectCommand(fileNew));
    dialog.Remove();
    // An empty record is needed to switch off the default: without any record Ctrl+N would answer
    // again.
    EXPECT_EQ(Record(Manager, fileNew), std::vector<uint32_t>{});
    EXPECT_EQ(dialog.State().Current, std::vector<std::u16string>{u"Aucun(e)"});
    EXPECT_FALSE(dialog.State().RemoveEnabled);
    EXPECT_EQ(dialog.State().Defaults, std::vector<std::u16string>{u"Ctrl+N"});
    dialog.ResetItem();
    EXPECT_EQ(Manager.GetCommandKeys(fileNew), std::vector<uint32_t>{ctrlN});
    // Reset deletes the record instead of writing the default into it, so the command is again
    // marked as unchanged.
    EXPECT_EQ(Record(Manager, fileNew), std::vector<uint32_t>{0xFFFFFFFFu});

    // A default key moved to another command, Non first (nothing changes), then Oui.
    ASSERT_TRUE(dialog.SelectCommand(save));
    // The same assignment is tried twice. No must leave Ctrl+N where it was, and the key is set
    // anew each time, so the second round does not depend on what the first left in the field.
    for (const platform::ModalResult answer : {platform::ModalResult::No, platform::ModalResult::Yes}) {
        Boxes.Texts.clear();
        Boxes.Answers = {answer};
        dialog.SetNewKey(ctrlN);
        dialog.Assign();
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0], "Le raccourci clavier \"Ctrl+N\" est déjà attribué à la commande \"" +
                                      host::Utf16ToUtf8(Name(fileNew)) +
                                      "\".\rVoulez-vous attribuer ce raccourci clavier à la commande \"" +
                                      host::Utf16ToUtf8(Name(save)) + "\" ?");
        EXPECT_EQ(Manager.FindCommand(ctrlN), answer == platform::ModalResult::Yes ? save : fileNew);
    }
    // Restoring the command whose default was taken takes it back.
    ASSERT_TRUE(dialog.SelectCommand(fileNew));
    // The key sits in the record of FileSave by now, so dropping the record of FileNew is not
    // enough; it must also be taken out of the other command's list, which keeps its three
    // remaining keys.
    dialog.ResetItem();
    EXPECT_EQ(Manager.FindCommand(ctrlN), fileNew);
    EXPECT_EQ(Manager.GetCommandKeys(save), (std::vector<uint32_t>{ctrlS, f2, free}));

    // Everything back, after the question; the symbol keys stay.
    Manager.SymbolHotKeys() = {"Symbol\t65\t" + std::to_string(Code(Ctrl | Alt, 'Y'))};
    Manager.ComplexHotKeys(0) = {"Arial\t" + std::to_string(Code(Ctrl | Alt, 'A'))};
    // One reply for each of the two ResetAll calls below.
    Boxes.Answers = {platform::ModalResult::No, platform::ModalResult::Yes};
    dialog.ResetAll();
    EXPECT_EQ(Manager.GetCommandKeys(save).size(), 3u) << "Non changes nothing";
    dialog.ResetAll();
    EXPECT_EQ(Boxes.Texts.back(), "Voulez-vous rétablir les raccourcis clavier originaux de Corvalen ?");
    // A full reset leaves four zero bytes, not an empty block.
    EXPECT_EQ(Manager.Overrides(), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The reset covers the value keys as well as the commands; the symbol line set just above has
    // to survive it.
    EXPECT_TRUE(Manager.ComplexHotKeys(0).empty());
    EXPECT_EQ(Manager.SymbolHotKeys().size(), 1u);
}

TEST_F(HotKeysDialog, ReservedKeysAndTwoStrokeKeysOfTheDesktopWideCommandAreRefused)
{
    THotKeysController dialog(Manager, TestValues(), nullptr);
    ASSERT_TRUE(dialog.SelectCommand(Id(TCommandId::FileSave)));
    const std::vector<uint32_t> before = Manager.GetCommandKeys(Id(TCommandId::FileSave));
    // Covers plain, modified and two-stroke keys. The last one, Ctrl+K alone, is refused because
    // it begins chords: as a key of its own it would cut off those that start with it.
    const uint32_t reserved[] = {Code(0, vk::Escape),       Code(0, vk::Prior),     Code(Shift, vk::Next),
                                 Code(Ctrl, vk::End),       Code(0, vk::Home),      Code(Ctrl, vk::Left),
                                 Code(0, vk::Up),           Code(Shift, vk::Right), Code(0, vk::Down),
                                 Code(Alt, vk::F(4)),       Code(Alt, ' '),         Code(Ctrl, vk::F(4)),
                                 Code(Ctrl, vk::F(6)),      Code(Shift, vk::F(10)), Code(Ctrl, 'K', vk::F(4)),
                                 Code(Ctrl, 'K', vk::F(6)), Code(Ctrl, 'K')};
    for (const uint32_t code : reserved) {
        Boxes.Texts.clear();
        dialog.SetNewKey(code);
        dialog.Assign();
        ASSERT_EQ(Boxes.Texts.size(), 1u) << code;
        EXPECT_EQ(Boxes.Texts[0], "Le raccourci clavier \"" + HotKeyToText(code) +
                                      "\" est réservé. Veuillez choisir un autre raccourci.");
    }
    // A refused key must leave neither a changed list nor an empty record behind.
    EXPECT_EQ(Manager.GetCommandKeys(Id(TCommandId::FileSave)), before);
    EXPECT_TRUE(Manager.Overrides().empty());

    // The desktop-wide command takes no two-stroke key; the capture field is cleared.
    ASSERT_TRUE(dialog.SelectCommand(Id(TCommandId::NextMisspelling)));
    Boxes.Texts.clear();
    // The key is free and allowed for other commands; it is the Ctrl+K stroke, named at the end of
    // the message, that rules it out here.
    dialog.SetNewKey(Code(Ctrl, 'K', 'Q'));
    dialog.Assign();
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_TRUE(Boxes.Texts[0].starts_with("L'opération \"" +
                                           host::Utf16ToUtf8(Name(Id(TCommandId::NextMisspelling))) +
                                           "\" ne peut pas être associée à un raccourci clavier contenant "
                                           "l'un des éléments suivants :\r\rCtrl+K"))
        << Boxes.Texts[0];
    EXPECT_EQ(dialog.State().NewKey, 0u);
    EXPECT_TRUE(Manager.Overrides().empty());
}

TEST_F(HotKeysDialog, ValueKeysReplaceTheirOldKeyAndKeysComeFromEveryKindOfHolder)
{
    panels::palette::TPaletteTemplates& palette = panels::palette::PaletteTemplates();
    // The palette is shared by the whole program, so it is put into its default state here and
    // again at the end.
    palette.LoadDefault();
    ASSERT_GT(palette.Count(), 0);
    THotKeysController dialog(Manager, TestValues(), &palette);
    dialog.SelectCategory(29);
    dialog.SelectItem(0); // Arial
    std::vector<uint32_t> free;
    Manager.ListFreeHotKeys(free, false);
    // The test uses five different free keys; taking them from the manager keeps it independent of
    // the built-in table.
    ASSERT_GE(free.size(), 5u);
    const uint32_t first = free[0], second = free[1];
    for (const uint32_t code : {first, second}) {
        dialog.SetNewKey(code);
        dialog.Assign();
    }
    // A value has room for one key, unlike a command: the second assignment pushes the first out
    // instead of joining it.
    EXPECT_EQ(Manager.ComplexHotKeys(0), std::vector<std::string>{"Arial\t" + std::to_string(second)});
    EXPECT_EQ(dialog.State().Defaults, std::vector<std::u16string>{u"Aucun(e)"});

    // The holders, in turn: a value, a palette entry, a symbol; each loses its key on Oui.
    const uint32_t paletteKey = free[2], symbolKey = free[3];
    palette.SetHotKey(0, paletteKey);
    Manager.SymbolHotKeys() = {"Symbol\t65\t" + std::to_string(symbolKey)};
    struct THolder {
        uint32_t Code;
        std::string Name;
    };
    // The names are the ones the question must show for each kind of holder; 65 is the character
    // number in the symbol line.
    const THolder holders[] = {
        {second, "Police (Arial)"},
        {paletteKey, "Format de la palette (" + host::Utf16ToUtf8(palette.Name(0)) + ")"},
        {symbolKey, "'Symbol' symbole #65"}};
    dialog.SelectCategory(30);
    dialog.SelectItem(1); // 10,5 pt
    // Each round takes the key from its holder and gives it to the 10,5 pt size, where it replaces
    // the key won in the round before. After the third round only the symbol's key is left there.
    for (const THolder& c : holders) {
        Boxes.Texts.clear();
        Boxes.Answers = {platform::ModalResult::Yes};
        dialog.SetNewKey(c.Code);
        dialog.Assign();
        ASSERT_EQ(Boxes.Texts.size(), 1u) << c.Name;
        EXPECT_NE(Boxes.Texts[0].find("commande \"" + c.Name + "\""), std::string::npos) << Boxes.Texts[0];
        EXPECT_NE(Boxes.Texts[0].find("\"Taille de police (10,5 pt)\" ?"), std::string::npos)
            << Boxes.Texts[0];
    }
    EXPECT_TRUE(Manager.ComplexHotKeys(0).empty());
    EXPECT_EQ(palette.Template(0).HotKey, 0u);
    EXPECT_TRUE(Manager.SymbolHotKeys().empty());
    // The size is stored in half points, so 10,5 pt appears as 21. The checks above show that the
    // old holders were emptied, not merely outranked.
    EXPECT_EQ(Manager.ComplexHotKeys(1), std::vector<std::string>{"21\t" + std::to_string(symbolKey)});
    EXPECT_EQ(dialog.CurrentKeys(), (std::vector<uint32_t>{symbolKey}));

    // OK with a key typed but not given asks; Non keeps the dialog open.
    dialog.SetNewKey(free[4]);
    Boxes.Texts.clear();
    Boxes.Answers = {platform::ModalResult::No, platform::ModalResult::Yes};
    // The two replies are used in turn: No refuses to close and leaves the typed key in place, so
    // the second call asks again and Yes lets it close.
    EXPECT_FALSE(dialog.CanClose());
    EXPECT_TRUE(dialog.CanClose());
    EXPECT_EQ(Boxes.Texts[0],
              "Voulez-vous vraiment fermer cette boîte de dialogue sans attribuer le raccourci "
              "clavier \"" +
                  HotKeyToText(free[4]) + "\" à la commande \"Taille de police (10,5 pt)\" ?");
    palette.LoadDefault();
}

TEST_F(HotKeysDialog, TheAssignedListMarksTheUsersKeysAndCopiesAsText)
{
    const int32_t save = Id(TCommandId::FileSave);
    const uint32_t added = Code(Ctrl | Shift | Alt, 'Q');
    Manager.AddCommandKey(save, added);
    // The value is a decimal colour: 255 is 0x0000FF, so the line reads "Rouge" in the list.
    Manager.ComplexHotKeys(2) = {"255\t" + std::to_string(Code(Ctrl | Alt, 'R'))};
    const std::vector<TAssignedHotKey> lines = ListAssignedHotKeys(Manager, nullptr);
    // Finds a line by its text, the form in which the list holds its keys, so the expected key
    // goes through the same conversion.
    auto find = [&lines](const std::string& keys) {
        return std::find_if(lines.begin(), lines.end(), [&keys](const TAssignedHotKey& line) {
            return line.Keys == host::Utf8ToUtf16(keys);
        });
    };
    ASSERT_NE(find("Ctrl+S"), lines.end());
    EXPECT_EQ(find("Ctrl+S")->Name, Name(save));
    EXPECT_FALSE(find("Ctrl+S")->UserDefined);
    ASSERT_NE(find(HotKeyToText(added)), lines.end());
    // Only the added key is marked. Ctrl+S is now in the same record, yet it is also a default and
    // stays unmarked.
    EXPECT_TRUE(find(HotKeyToText(added))->UserDefined);
    ASSERT_NE(find("Ctrl+Alt+R"), lines.end());
    EXPECT_EQ(find("Ctrl+Alt+R")->Name, u"Couleur de police (Rouge)");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i - 1].Keys == lines[i].Keys && lines[i - 1].Name == lines[i].Name) << "each once";
    // Key and name parted by a tab, each line ended by CR LF, the last one too; the mark for the
    // user's keys is not copied.
    EXPECT_EQ(AssignedHotKeysText({{u"Ctrl+S", u"Enregistrer", false}, {u"F2", u"Enregistrer", false}}),
              u"Ctrl+S\tEnregistrer\r\nF2\tEnregistrer\r\n");

    // The form is handed to m_owner, which frees it, so there is no delete here.
    auto* form = new TAssignedHotKeysForm(m_owner.get(), lines);
    EXPECT_TRUE(form->LayoutStatus.IsOk());
}

TEST_F(HotKeysDialog, CancelGivesBackTheKeysTheValueListsAndTakenSymbolKeysOkKeepsThem)
{
    // The dialog opened below edits the program's own manager, so this test has to put back what
    // it changes.
    THotKeyManager& program = GetHotKeyManager();
    // A copy, not a reference: the loop replaces the overrides it would refer to.
    const std::vector<uint8_t> saved = program.Overrides();
    const std::function<platform::ModalResult(THotKeysFrm&)> keep =
        dialogruns::ModalRun<shell::THotKeysFrm>();
    std::vector<uint32_t> free;
    program.ListFreeHotKeys(free, false);
    ASSERT_FALSE(free.empty());
    const uint32_t symbolKey = free[0];
    for (const platform::ModalResult answer : {platform::ModalResult::Cancel, platform::ModalResult::Ok}) {
        // The same starting point for both answers, so the Ok round does not see what the Cancel
        // round did. With empty overrides the commands have their default keys.
        program.SetOverrides({});
        program.ComplexHotKeys(1) = {"14\t1234"};
        program.SymbolHotKeys() = {"Symbol\t65\t" + std::to_string(symbolKey)};
        // Takes the place of the modal loop: it works the dialog as a user would and returns the
        // button pressed. It captures by reference, which is fine because ShowHotKeysDialog runs
        // it within this round.
        dialogruns::ModalRun<shell::THotKeysFrm>() = [&](THotKeysFrm& form) {
            EXPECT_TRUE(form.LayoutStatus.IsOk());
            THotKeysController& dialog = form.Controller();
            // Every kind of item draws: a command with its picture, a font with its sample, a colour.
            auto* list = dynamic_cast<platform::TListBox*>(form.FindComponent("CommandLstBx"));
            // EXPECT and an if, because gtest's ASSERT macros return without a value and cannot be
            // used in a function that returns one.
            EXPECT_NE(list, nullptr);
            if (list) {
                form.Show();
                for (const int32_t category : {0, 29, 31}) {
                    dialog.SelectCategory(category);
                    form.ShowState();
                    if (list->Items().Count() > 0)
                        list->OnDrawItem(list, 0, list->ItemRect(0), host::ODS_SELECTED);
                }
                form.Hide();
            }
            EXPECT_TRUE(dialog.SelectCommand(Id(TCommandId::FileSave)));
            dialog.Remove();
            dialog.SetNewKey(symbolKey);
            // One Yes for taking the key from the symbol, one for restoring everything. ResetAll
            // then wipes commands and values but does not give the symbol its key back.
            Boxes.Answers = {platform::ModalResult::Yes, platform::ModalResult::Yes};
            dialog.Assign();
            dialog.ResetAll();
            form.ShowState();
            return answer;
        };
        const bool kept = ShowHotKeysDialog();
        EXPECT_EQ(kept, answer == platform::ModalResult::Ok);
        if (kept) {
            // After Ok both lists are empty for different reasons: the size key fell to the reset,
            // the symbol key to the assignment.
            EXPECT_TRUE(program.ComplexHotKeys(1).empty());
            EXPECT_TRUE(program.SymbolHotKeys().empty());
        } else {
            // Cancel has to undo three separate stores: the overrides, the value lists and the
            // symbol lines. Putting back the overrides alone would lose the other two.
            EXPECT_TRUE(program.Overrides().empty());
            EXPECT_EQ(program.ComplexHotKeys(1), std::vector<std::string>{"14\t1234"});
            EXPECT_EQ(program.SymbolHotKeys().size(), 1u);
            EXPECT_EQ(program.GetCommandKeys(Id(TCommandId::FileSave)).size(), 2u);
        }
    }
    // The hook still holds a lambda with references to this test's variables, so it must be
    // replaced before they go.
    dialogruns::ModalRun<shell::THotKeysFrm>() = keep;
    program.SetOverrides(saved);
    program.ComplexHotKeys(1).clear();
    program.SymbolHotKeys().clear();
}

// A colour hot key takes up its pen with the colour; pressed again it colours the selection.
class ColourHotKeys : public HotKeysDialog {};

TEST_F(ColourHotKeys, TheColourBecomesThePensAndThePenIsTakenUpOnce)
{
    std::string folder = ::testing::TempDir() + "colour-hot-keys-XXXXXX";
    // mkdtemp writes the unique name over the X's, so it needs a changeable buffer and folder
    // holds the real path afterwards.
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
        // Puts the pen down between the cases; otherwise the one left by the case before would
        // still be in hand.
        commands.SetMouseTool(TMouseTool::Normal);
        // The check is the same after both presses: the second must not put the pen down again or
        // switch to another.
        for (int press = 0; press < 2; ++press) {
            ApplyColourHotKey(c.List, c.Colour);
            EXPECT_EQ(commands.MouseTool(), c.Pen) << c.List << " press " << press;
        }
        const platform::TGeneralOptions& general = platform::GeneralOptions();
        // The colour must also be stored in the options, in a field of its own for each list: 2
        // sets the font colour, 3 the highlighting.
        EXPECT_EQ(uint32_t(c.List == 2 ? general.FontCol : general.HiliteCol), c.Colour);
    }
    commands.SetMouseTool(TMouseTool::Normal);
    // Walks a copy of the list, because closing a document changes the dispatcher's own.
    for (model::TDoc* doc : std::vector<model::TDoc*>(GetDocDispatcher()->OpenDocuments()))
        GetDocDispatcher()->CloseDocument(doc, true);
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

} // namespace
} // namespace shell
