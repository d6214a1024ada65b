// The shortcut dialogs: the free keys offered in their order, a key checked at OK against reserved
// keys and its holder (taken away only on Oui), "Supprimer" and "..." in the dialog, and the symbol
// shortcuts kept per font.

#include "dialogs/format/HotKeyEntry.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/HotKeyForms.h"
#include "dialogs/format/Styles.h"

#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace hotkeyentrytest {

using namespace dialogs;

// Separate bits, so that modifiers can be combined with |.
constexpr uint32_t Shift = 1, Alt = 2, Ctrl = 4;
// Packs a shortcut into one number: modifiers in the lowest 8 bits, the key in the next 8, and the
// second key of a chord from bit 16 up, 0 for no chord. Ctrl+B is 4 | 0x42 << 8 = 0x4204.
constexpr uint32_t Key(uint32_t modifiers, uint32_t key, uint32_t second = 0)
{
    return modifiers | key << 8 | second << 16;
}
// Windows virtual key codes; letters and digits use their character codes instead.
constexpr uint32_t VkHome = 0x24, VkF1 = 0x70, VkF12 = 0x7B;
constexpr uint32_t CtrlHome = Key(Ctrl, VkHome), AltHome = Key(Alt, VkHome), CtrlB = Key(Ctrl, 'B');

// Records what the user would have been told or asked, and answers questions with Answer, which is
// a no unless a test sets it.
class TScriptedAsker final : public TStyleAsker {
public:
    void Tell(std::u16string_view text) override { Told.emplace_back(text); }
    bool Confirm(std::u16string_view text) override
    {
        Asked.emplace_back(text);
        return Answer;
    }
    int YesNoCancel(std::u16string_view) override { return 2; }
    std::vector<std::u16string> Told, Asked;
    bool Answer = false;
};

/// Ctrl+Home is reserved (as the shell says of the movement keys); Ctrl+B is held by "Gras".
class THolders final : public TStyleHotKeyHolders {
public:
    bool IsReserved(uint32_t code) override { return code == CtrlHome; }
    std::u16string HolderOf(uint32_t code) override
    {
        // Tests for the key first, since [] on a missing one would add a holder with an empty
        // name. An empty result means the shortcut is free.
        return Held.count(code) ? Held[code] : std::u16string();
    }
    // Removes the holder and notes the code, so a test can tell a shortcut that was taken away
    // from one that was never held.
    void TakeAway(uint32_t code) override
    {
        Held.erase(code);
        Taken.push_back(code);
    }
    std::u16string KeyText(uint32_t code) override
    {
        return code == CtrlHome ? u"Ctrl+Origine" : code == CtrlB ? u"Ctrl+B" : u"?";
    }
    std::vector<std::string>* SymbolKeys() override { return &Symbols; }
    // F1 is held as well, which pushes the first free key on to F2.
    std::map<uint32_t, std::u16string> Held{{CtrlB, u"Gras"}, {Key(0, VkF1), u"Aide"}};
    std::vector<uint32_t> Taken;
    std::vector<std::string> Symbols;
};

TEST(HotKeyEntryTest, FreeKeysComeInTheChoosersOrderWithoutHeldOrForbiddenOnes)
{
    THolders holders;
    const std::vector<uint32_t> free = holders.FreeKeys(false);
    // Makes sure that the fixed indexes used below exist.
    ASSERT_GE(free.size(), 13u);
    // F1 is held: the list starts at F2 without modifiers, then Ctrl with its letters first.
    EXPECT_EQ(free[0], Key(0, VkF1 + 1));
    // F2 to F12 are eleven keys and fill indexes 0 to 10, so Ctrl+A follows at 11.
    EXPECT_EQ(free[10], Key(0, VkF12));
    EXPECT_EQ(free[11], Key(Ctrl, 'A'));
    EXPECT_EQ(std::count(free.begin(), free.end(), CtrlB), 0);
    EXPECT_EQ(std::count(free.begin(), free.end(), Key(0, VkF1)), 0);
    const auto ctrlDigit = std::find(free.begin(), free.end(), Key(Ctrl, '0'));
    const auto ctrlZ = std::find(free.begin(), free.end(), Key(Ctrl, 'Z'));
    const auto ctrlF1 = std::find(free.begin(), free.end(), Key(Ctrl, VkF1));
    // Within one modifier the order is letters, digits, function keys. Comparing places in the
    // list avoids fixed indexes, which would shift with each held key.
    EXPECT_TRUE(ctrlZ < ctrlDigit && ctrlDigit < ctrlF1);

    for (const uint32_t code : free) {
        // Takes the code apart again, the reverse of Key().
        const uint32_t modifiers = code & 0xFF, key = (code >> 8) & 0xFF;
        const bool letter = key >= 'A' && key <= 'Z', digit = key >= '0' && key <= '9';
        SCOPED_TRACE(code);
        EXPECT_EQ(code >> 16, 0u); // no chord without chords
        if (letter) {
            // Alone or with Shift a letter is ordinary typing, and Ctrl+Alt acts as AltGr on many
            // keyboards, so these combinations must not be offered.
            EXPECT_TRUE(modifiers != 0 && modifiers != Shift && modifiers != (Ctrl | Alt));
        }
        if (digit) {
            EXPECT_EQ(modifiers, Ctrl);
        }
    }

    const std::vector<uint32_t> withChords = holders.FreeKeys(true);
    // The chords follow the single keys. Three modifier combinations with K as first key each take
    // 26 letters, 10 digits and 12 function keys as second key, which makes 3 * 48 = 144 more.
    EXPECT_EQ(withChords.size(), free.size() + 3 * (26 + 10 + 12));
    EXPECT_EQ(withChords[free.size()], Key(Ctrl, 'K', 'A'));
    EXPECT_EQ(withChords.back(), Key(Shift | Alt, 'K', VkF12));
}

TEST(HotKeyEntryTest, OkChecksReservedKeysAndMovesAKeyOnlyWhenTheUserAgrees)
{
    struct TCase {
        const char* Name;
        // The shortcut on opening and the one entered before OK; 0 means none.
        uint32_t Start, Typed;
        bool Answer;
        bool Accepted;
        size_t Told, Asked;
        bool TakenFromGras;
    };
    // The order of the checks matters. An unchanged key passes at once, although Ctrl+B has a
    // holder; a reserved one is refused with a message and no question, even though the answer
    // would be yes; only then is the holder asked about.
    const TCase cases[] = {
        {"the key the target had asks nothing", CtrlB, CtrlB, false, true, 0, 0, false},
        {"no key asks nothing", CtrlB, 0, false, true, 0, 0, false},
        {"Ctrl+Home is reserved", 0, CtrlHome, true, false, 1, 0, false},
        {"Alt+Home is free", 0, AltHome, false, true, 0, 0, false},
        {"Non keeps the key with its holder", 0, CtrlB, false, false, 0, 1, false},
        {"Oui moves the key", 0, CtrlB, true, true, 0, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THolders holders;
        TScriptedAsker asker;
        asker.Answer = c.Answer;
        // The last argument allows chords; the end of this test shows the effect of false.
        THotKeyEntry entry(c.Start, u"'Symbol' symbole #65", true);
        entry.SetKey(c.Typed);
        EXPECT_EQ(entry.Accept(asker, &holders), c.Accepted);
        EXPECT_EQ(entry.Key(), c.Typed); // a refused key stays shown
        EXPECT_EQ(asker.Told.size(), c.Told);
        EXPECT_EQ(asker.Asked.size(), c.Asked);
        // The holder may lose its key only after a yes, so a refusal has to leave the list empty.
        EXPECT_EQ(holders.Taken.size(), c.TakenFromGras ? 1u : 0u);
        if (c.Told) {
            EXPECT_EQ(
                asker.Told[0],
                u"Le raccourci clavier \"Ctrl+Origine\" est réservé. Veuillez choisir un autre raccourci.");
        }
        if (c.Asked) {
            // Names both sides: the command that holds the key now and the target that would get
            // it.
            EXPECT_EQ(asker.Asked[0],
                      u"Le raccourci clavier \"Ctrl+B\" est déjà attribué à la commande \"Gras\".\r"
                      u"Voulez-vous attribuer ce raccourci clavier à la commande \"'Symbol' "
                      u"symbole #65\" ?");
        }
    }
    THotKeyEntry noChords(0, u"Format de la palette (Titre)", false);
    // Where chords are not allowed the second key is dropped and the first one stays, so the entry
    // is shortened and not refused.
    noChords.SetKey(Key(Ctrl, 'K', 'A'));
    EXPECT_EQ(noChords.Key(), Key(Ctrl, 'K'));
}

TEST(HotKeyEntryTest, SymbolShortcutsAreKeptPerFontAndDamagedLinesSkipped)
{
    // A line holds font, character code and shortcut, separated by tabs. The first four are
    // unusable: no shortcut, no font, a code that is no number, and a shortcut of 0. They must not
    // keep the good last line from being found.
    std::vector<std::string> lines{"Symbol\t65", "\t65\t1028", "Symbol\tx\t1028", "Wingdings\t65\t0",
                                   "Symbol\t70\t1092"};
    // 0 stands for no shortcut, the same value as an empty entry in the dialog.
    EXPECT_EQ(FindSymbolHotKey(lines, u"Symbol", 65), 0u);
    EXPECT_EQ(FindSymbolHotKey(lines, u"Symbol", 70), 1092u);

    SetSymbolHotKey(lines, u"Symbol", 65, CtrlB);
    EXPECT_EQ(FindSymbolHotKey(lines, u"Symbol", 65), CtrlB);
    // The font is part of the lookup, so the same character code in another font is a different
    // symbol.
    EXPECT_EQ(FindSymbolHotKey(lines, u"Wingdings", 65), 0u); // same code, other font: no shortcut
    EXPECT_EQ(lines.back(), "Symbol\t65\t" + std::to_string(CtrlB));

    SetSymbolHotKey(lines, u"Symbol", 65, AltHome); // a new key replaces the old line
    // The tab at the end of the prefix keeps codes such as 650 from matching, and leaves out the
    // damaged line that has no third field.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("Symbol\t65\t"); }),
              1);
    // Setting 0 removes the shortcut; the entry for code 70 must survive that.
    SetSymbolHotKey(lines, u"Symbol", 65, 0);
    EXPECT_EQ(FindSymbolHotKey(lines, u"Symbol", 65), 0u);
    EXPECT_EQ(FindSymbolHotKey(lines, u"Symbol", 70), 1092u);
}

class HotKeyFormTest : public uitest::UiTest {
protected:
    // The accept functions outlive a single test, so they are cleared before the base class takes
    // down the user interface.
    void TearDown() override
    {
        dialogruns::AcceptRun<dialogs::THotKeyForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TChooseHotKeyFrm>() = nullptr;
        uitest::UiTest::TearDown();
    }
};

TEST_F(HotKeyFormTest, SupprimerGivesNoKeyAndTheDotsButtonTakesTheChosenFreeKey)
{
    THolders holders;
    // Set up ahead of the main form, because ChooseFreeKey opens this chooser while that form is
    // still running.
    dialogruns::AcceptRun<dialogs::TChooseHotKeyFrm>() = [](TChooseHotKeyFrm& chooser) {
        EXPECT_TRUE(chooser.LayoutStatus.IsOk());
        EXPECT_FALSE(chooser.Keys().empty());
        return true; // the first free key, selected on opening
    };
    dialogruns::AcceptRun<dialogs::THotKeyForm>() = [](THotKeyForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        // Leaves no key, which OK accepts without asking, so the caller's code changes from Ctrl+B
        // to 0.
        form.ClearKey();
        return form.Accept();
    };
    // Passed in as the starting shortcut and overwritten with the result; the second run below
    // therefore starts from 0.
    uint32_t code = CtrlB;
    EXPECT_TRUE(ShowHotKeyDialog(code, u"x", true, &holders));
    EXPECT_EQ(code, 0u);

    dialogruns::AcceptRun<dialogs::THotKeyForm>() = [](THotKeyForm& form) {
        form.ChooseFreeKey();
        return form.Accept();
    };
    EXPECT_TRUE(ShowHotKeyDialog(code, u"x", true, &holders));
    // The chooser lists what FreeKeys gives, and as F1 is held its first entry is F2.
    EXPECT_EQ(code, Key(0, VkF1 + 1));
    // A key from the free list has no holder, so accepting it takes nothing away.
    EXPECT_TRUE(holders.Taken.empty());
}

} // namespace hotkeyentrytest
