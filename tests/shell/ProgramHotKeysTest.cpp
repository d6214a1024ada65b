// The program's answers to hot keys, with the main window and document windows: a style's key
// applies the style, a key drops the rich hint of the bars, and Ctrl with a digit goes to the place
// stored under it ("Navigation éclair") from where "go back" returns. The program's keys work while
// a bar's box or the main window itself has the keyboard.

#include "app/ShellServices.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/BarComboBoxes.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/FastNavigationSlots.h"
#include "shell/hotkeys/THotKeyManager.h"

#include "docwindow/Services.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/base/TickClock.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "layout/FontManager.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"

#include "tests/shell/MainWindowTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using namespace shell::HotKeyModifier;

// Tests of keys in a real main window with open documents. Key hands a combination straight to the
// hot key manager and reports whether it was taken, which suits styles, hints and the numbered
// places. Those places are shared by all documents: setting a mark fills a slot, Ctrl with its
// digit jumps there and remembers the document left, and the go back command uses that memory up.
// BarBoxKeys further down sends its keys through the message queue instead, so that the window
// with the focus has its say first.
class ProgramHotKeys : public shell::MainWindowTest {
protected:
    // As at start-up: the keys are read once the services are installed.
    ProgramHotKeys() : MainWindowTest("corvalen-program-keys") { shell::GetHotKeyManager(); }
    // The result tells whether something took the key; false means that neither a command nor a
    // style answered to it.
    static bool Key(uint32_t modifiers, uint32_t key)
    {
        return shell::GetHotKeyManager().HandleKey(modifiers, key);
    }
    // Reads the style from the paragraph's own format, as an index that can be compared with what
    // Styles().Find returns.
    static int32_t StyleOf(const model::TDoc& doc, int32_t paragraph)
    {
        return model::GetParAttr(doc.Paragraph(paragraph)->Format(), model::ParAttr::Style);
    }
};

TEST_F(ProgramHotKeys, AStylesKeyAppliesTheLastStyleWithThatKey)
{
    model::TDoc& doc = Open("styles.rtf", "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1 Un;}{\\s2 Deux;}}"
                                          "\\pard\\plain Premier\\par\\pard\\plain Second\\par}");
    // A style stores its key as one number, with the modifiers in the low bits and the key code
    // from bit 8 up: Q is 0x51 and contributes 0x5100.
    const uint32_t key = Ctrl | Alt | ('Q' << 8);
    // The combination must be free of commands, or the test could not tell a style's answer from a
    // command's.
    ASSERT_EQ(shell::GetHotKeyManager().FindCommand(key), -1);
    model::TStyleList& styles = doc.Styles();
    // Looked up by name because the position in the list is what decides later, and the test does
    // not assume which of the two comes first.
    const int32_t one = styles.Find(u"Un"), two = styles.Find(u"Deux");
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    styles.At(one).HotKey = key;
    styles.At(two).HotKey = key;
    // The caret goes to the second paragraph so that the first can show that it was left alone.
    CaretAt(doc, 1);
    EXPECT_TRUE(Key(Ctrl | Alt, 'Q'));
    EXPECT_EQ(StyleOf(doc, 1), std::max(one, two)) << "the last style with the key";
    EXPECT_NE(StyleOf(doc, 0), std::max(one, two)) << "only the caret's paragraph";

    // With the key taken from the later style, the earlier one, which had been hidden behind it,
    // answers.
    styles.At(std::max(one, two)).HotKey = 0;
    EXPECT_TRUE(Key(Ctrl | Alt, 'Q'));
    EXPECT_EQ(StyleOf(doc, 1), std::min(one, two));
    styles.At(std::min(one, two)).HotKey = 0;
    EXPECT_FALSE(Key(Ctrl | Alt, 'Q')) << "no style has the key any more";
}

TEST_F(ProgramHotKeys, AKeyDropsTheRichHintOfTheBars)
{
    Open("indice.rtf", "{\\rtf1\\ansi Texte\\par}");
    shell::UpdateUINow();
    shell::TCommandBar& bar = *m_main->Band()->Bar(0);
    ASSERT_TRUE(bar.Visible());
    ASSERT_FALSE(bar.Layout().Items.empty());
    // The first item's place is in the bar's own coordinates; ClientToScreen turns it into the
    // screen position the pointer input needs.
    const shell::TBarItemPlace& place = bar.Layout().Items.front();
    // From elsewhere onto the item, so that the bar sees the pointer come in.
    host::SendMouseInput(host::TPointerAction::Move, host::TPointerButton::None,
                         bar.ClientToScreen({place.Left + place.Width / 2, place.Top + 300}));
    // The input is queued, so it has to be processed before the next move, or the bar would not
    // have seen the pointer outside the item.
    platform::App().ProcessMessages();
    // Taken before the pointer moves in, so the time passed to Tick below lies close to five
    // seconds after the entry. The hint's delay thus passes without any waiting.
    const int64_t beforeMove = int64_t(host::TickCount64());
    host::SendMouseInput(host::TPointerAction::Move, host::TPointerButton::None,
                         bar.ClientToScreen({place.Left + place.Width / 2, place.Top + place.Height / 2}));
    platform::App().ProcessMessages();
    bar.Tick(beforeMove + 5000);
    ASSERT_TRUE(bar.IsRichHintShown());
    EXPECT_TRUE(Key(Ctrl, 'G'));
    EXPECT_FALSE(bar.IsRichHintShown());
}

TEST_F(ProgramHotKeys, CtrlAndADigitGoToTheStoredPlaceAndGoBackReturns)
{
    model::TDoc& first = Open("un.rtf", "{\\rtf1\\ansi Alpha\\par Beta\\par Gamma\\par}");
    // Selects offsets 1 to 3 in paragraph 1, two characters, which is the length checked after the
    // jump.
    first.Select().SetSelection(1, 1, 1, 3, 0);
    editing::actions::SetFastNavigationMark(first, 3);
    model::TDoc& second = Open("deux.rtf", "{\\rtf1\\ansi Delta\\par Epsilon\\par}");
    // Caret at paragraph 1, offset 2: the place that go back has to restore at the end.
    CaretAt(second, 1, 2);
    ASSERT_EQ(shell::GetDocDispatcher()->ActiveDoc(), &second);

    // The return value is left unchecked, as an empty slot passes the key on and the outcome then
    // belongs to the command; what matters is that no jump took place.
    Key(Ctrl, '5');
    EXPECT_EQ(shell::GetDocDispatcher()->ActiveDoc(), &second)
        << "an empty slot leaves the key to its command";
    EXPECT_TRUE(Key(Ctrl, '3'));
    EXPECT_EQ(shell::GetDocDispatcher()->ActiveDoc(), &first);
    ASSERT_TRUE(first.Select().HasSelection());
    const model::TDocRange& selected = first.Select().Ranges().GetRange(0);
    EXPECT_EQ(selected.Start.Paragraph, 1);
    EXPECT_EQ(selected.End.Offset - selected.Start.Offset, 2) << "the stored selection comes back";
    // The jump stores the document it left, not the one it went to.
    EXPECT_EQ(shell::FastNavigationSlots().ReturnDocument(), &second);

    shell::GetCommandManager().Execute(TCommandId::BrowseRecentPlaces);
    EXPECT_EQ(shell::GetDocDispatcher()->ActiveDoc(), &second) << "go back returns to the jump's start";
    EXPECT_EQ(second.Select().Caret.Paragraph, 1);
    EXPECT_EQ(second.Select().Caret.Offset, 2);
    // Going back uses the stored start up, so a second go back has none to return to.
    EXPECT_EQ(shell::FastNavigationSlots().ReturnDocument(), nullptr);
}

TEST_F(ProgramHotKeys, AStoredPlaceGoesWithItsDocumentOrWhenFastNavigationIsOff)
{
    model::TDoc& doc = Open("place.rtf", "{\\rtf1\\ansi Alpha\\par Beta\\par}");
    CaretAt(doc, 1);
    editing::actions::SetFastNavigationMark(doc, 1);
    shell::TFastNavigationSlots& slots = shell::FastNavigationSlots();
    EXPECT_EQ(slots.Document(1), &doc);
    EXPECT_EQ(slots.Paragraph(1), 1);

    // The options are shared by the whole program, so the flag has to be cleared again or later
    // tests would run with fast navigation off.
    platform::EditOptions().Flags |= platform::EditFlags::NoFastNavigation;
    EXPECT_EQ(slots.Document(1), nullptr) << "switched off, every slot is emptied";
    platform::EditOptions().Flags &= ~platform::EditFlags::NoFastNavigation;

    // A different slot from the first, since slot 1 was emptied while the option was set.
    editing::actions::SetFastNavigationMark(doc, 2);
    ASSERT_EQ(slots.Document(2), &doc);
    // From here on doc must not be used, as its document is closed; the test asks the slots
    // instead.
    shell::GetDocDispatcher()->CloseDocument(&doc, true);
    EXPECT_EQ(slots.Document(2), nullptr) << "its document closed";

    model::TDoc& again = Open("encore.rtf", "{\\rtf1\\ansi Alpha\\par}");
    again.Select().SelectAll();
    editing::actions::SetFastNavigationMark(again, 4);
    ASSERT_EQ(slots.Document(4), &again);
    // Setting the mark was the last change to this document, so one undo removes it, and the slot
    // goes with it.
    editing::UndoLast(again);
    EXPECT_EQ(slots.Document(4), nullptr) << "its mark was taken back out of the document";
}

} // namespace

namespace {

TEST_F(ProgramHotKeys, AnEditOrClosingTheDocumentLeftForgetsWhereTheJumpStarted)
{
    model::TDoc& target = Open("cible.rtf", "{\\rtf1\\ansi Cible\\par}");
    CaretAt(target, 0);
    editing::actions::SetFastNavigationMark(target, 6);
    model::TDoc& left = Open("quitte.rtf", "{\\rtf1\\ansi Un\\par Deux\\par Trois et plus\\par}");
    // Paragraph 2, offset 10 lies inside the range deleted below, so the place to return to
    // disappears with the text.
    CaretAt(left, 2, 10);
    ASSERT_TRUE(Key(Ctrl, '6'));
    ASSERT_EQ(shell::FastNavigationSlots().ReturnDocument(), &left);
    model::TDocRange tail;
    // The range runs from the end of "Un" in paragraph 0 to the end of "Trois et plus", 13
    // characters long, in paragraph 2.
    model::MakePosition(0, 2, tail.Start);
    model::MakePosition(2, 13, tail.End);
    editing::actions::DeleteRange(left, tail);
    EXPECT_EQ(shell::FastNavigationSlots().ReturnDocument(), nullptr) << "an edit forgets it";

    // The first jump left the target active, so the other document is brought to the front again
    // to be the start of the second.
    shell::GetDocDispatcher()->Activate(left);
    ASSERT_TRUE(Key(Ctrl, '6'));
    ASSERT_EQ(shell::FastNavigationSlots().ReturnDocument(), &left);
    shell::GetDocDispatcher()->CloseDocument(&left, true);
    // Going back after the close has to leave the target active, as the last check shows, and must
    // not reach for the closed document.
    shell::GetCommandManager().Execute(TCommandId::BrowseRecentPlaces);
    EXPECT_EQ(shell::FastNavigationSlots().ReturnDocument(), nullptr)
        << "a closed document is not gone back to";
    EXPECT_EQ(shell::GetDocDispatcher()->ActiveDoc(), &target);
}

} // namespace

namespace {

TEST(BarComboKeysTest, ABoxKeepsTheKeysItEditsWithAndHandsTheOthersOn)
{
    namespace vk = host::vk;
    // Each row gives a combination and whether the box keeps it. Shift can change the outcome:
    // Ctrl+C is kept as copying, Ctrl+Shift+C is handed on. So can Ctrl: Tab alone is kept,
    // Ctrl+Tab is not.
    const struct {
        const char* Name;
        uint32_t Modifiers, Key;
        bool Kept;
    } cases[] = {
        {"a letter", 0, 'T', true},
        {"a capital", Shift, 'T', true},
        {"a digit", 0, '1', true},
        {"the space bar", 0, vk::Space, true},
        {"an arrow", 0, vk::Left, true},
        {"selecting with an arrow", Shift, vk::Right, true},
        {"Home", 0, vk::Home, true},
        {"End", Shift, vk::End, true},
        {"Backspace", 0, vk::Back, true},
        {"Delete", 0, vk::Delete, true},
        {"Enter", 0, vk::Return, true},
        {"Ctrl+Enter", Ctrl, vk::Return, true},
        {"Escape", 0, vk::Escape, true},
        {"Tab", 0, vk::Tab, true},
        {"Ctrl+A", Ctrl, 'A', true},
        {"Ctrl+C", Ctrl, 'C', true},
        {"Ctrl+V", Ctrl, 'V', true},
        {"Ctrl+X", Ctrl, 'X', true},
        {"Ctrl+Z", Ctrl, 'Z', true},
        {"a word to the left", Ctrl, vk::Left, true},
        {"selecting to the start", Ctrl | Shift, vk::Home, true},
        {"deleting a word", Ctrl, vk::Back, true},
        {"copying with Ctrl+Insert", Ctrl, vk::Insert, true},
        {"F4 opens the list", 0, vk::F(4), true},
        {"Alt+Down opens the list", Alt, vk::Down, true},
        {"Alt with a keypad digit", Alt, vk::Numpad0 + 2, true},
        {"Ctrl+N", Ctrl, 'N', false},
        {"Ctrl+O", Ctrl, 'O', false},
        {"Ctrl+S", Ctrl, 'S', false},
        {"Ctrl+P", Ctrl, 'P', false},
        {"Ctrl+B", Ctrl, 'B', false},
        {"Ctrl+Shift+C", Ctrl | Shift, 'C', false},
        {"Ctrl+Shift+Z", Ctrl | Shift, 'Z', false},
        {"Ctrl+Tab", Ctrl, vk::Tab, false},
        {"Ctrl+Down", Ctrl, vk::Down, false},
        {"F1", 0, vk::F1, false},
        {"F12", 0, vk::F(12), false},
        {"Shift+F12", Shift, vk::F(12), false},
        {"Alt+F", Alt, 'F', false},
        {"Ctrl+Alt+Down", Ctrl | Alt, vk::Down, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last two arguments stand for AltGr and for an open list. Both are off for the table,
        // so the rows depend on the modifiers and the key alone.
        EXPECT_EQ(shell::BarComboKeepsKey(c.Modifiers, c.Key, false, false), c.Kept);
    }
    // AltGr arrives as Ctrl and Alt together, so the extra flag is needed to tell typing a
    // character from a command such as Ctrl+Alt+Down, which the table hands on.
    EXPECT_TRUE(shell::BarComboKeepsKey(Ctrl | Alt, 'E', true, false)) << "AltGr types a character";
    // The same Ctrl+N is handed on in the table, where the list is closed.
    EXPECT_TRUE(shell::BarComboKeepsKey(Ctrl, 'N', false, true)) << "the open list takes every key";
}

class BarBoxKeys : public ProgramHotKeys {
protected:
    /// Presses a key with Ctrl or Shift held, as a user does: the modifiers down first, up last.
    static void Press(uint32_t key, uint32_t modifiers = 0, std::u16string_view text = {})
    {
        // Ctrl gets its own key events around the key, while the key's own events also carry the
        // modifiers they are given. The text goes with the press alone, not with the release.
        if (modifiers & host::MOD_CONTROL)
            host::SendKeyInput(host::vk::Control, true, host::MOD_CONTROL);
        host::SendKeyInput(key, true, modifiers, text);
        host::SendKeyInput(key, false, modifiers);
        if (modifiers & host::MOD_CONTROL)
            host::SendKeyInput(host::vk::Control, false, 0);
        // Nothing sent above has been handled until the queue is run, so a caller can check the
        // outcome as soon as Press returns.
        platform::App().ProcessMessages();
    }
    // Searches the bars in order, then each one's overflow bar, where the box may sit when it does
    // not fit. The update at the start brings the bars in line with the current state, so tests
    // call this again after closing a document instead of keeping an old reference.
    platform::TAdvComboBox& FontBox() const
    {
        shell::UpdateUINow();
        for (int32_t i = 0; i < shell::BarCount; ++i) {
            shell::TCommandBar* bar = m_main->Band()->Bar(i);
            platform::TAdvComboBox* box = bar->ComboBox(Id(TCommandId::FontName));
            if (!box && bar->OverflowBar())
                box = bar->OverflowBar()->ComboBox(Id(TCommandId::FontName));
            if (box)
                return *box;
        }
        // A reference has to be returned and there is no box to refer to, so the failure is
        // recorded and the exception ends the test.
        ADD_FAILURE() << "no font box";
        throw std::runtime_error("no font box");
    }
    static size_t Documents() { return shell::GetDocDispatcher()->OpenDocuments().size(); }
};

TEST_F(BarBoxKeys, TheProgramsKeysWorkWhileTheFontBoxHasTheKeyboard)
{
    model::TDoc& doc = Open("boite.rtf", "{\\rtf1\\ansi Texte\\par}");
    CaretAt(doc, 0, 2);
    platform::TAdvComboBox& box = FontBox();
    host::SetFocus(box.EditWindow());
    platform::App().ProcessMessages();
    ASSERT_EQ(host::GetFocus(), box.EditWindow());

    // What the box edits with stays in it: a letter, Ctrl+A.
    box.SetWideCaption(u"Aria");
    // An empty selection at offset 4 puts the caret behind "Aria", so the typed l makes it "Arial"
    // rather than replacing text or landing in front.
    host::SendMessage(box.EditWindow(), host::EM_SETSEL, 4, 4);
    Press('L', 0, u"l");
    EXPECT_EQ(box.GetWideCaption(), u"Arial");
    Press('A', host::MOD_CONTROL);
    EXPECT_FALSE(doc.Select().HasSelection()) << "Ctrl+A selects the box's text, not the document";
    EXPECT_EQ(host::GetFocus(), box.EditWindow());

    // A program key goes to its command: Ctrl+N opens a new document.
    const size_t before = Documents();
    Press('N', host::MOD_CONTROL);
    EXPECT_EQ(Documents(), before + 1);
    EXPECT_NE(shell::GetDocDispatcher()->ActiveDoc(), &doc);
}

TEST_F(BarBoxKeys, WithTheLastDocumentClosedTheKeyboardIsTheMainWindowsAndCtrlNWorks)
{
    Open("seul.rtf", "{\\rtf1\\ansi Seul\\par}");
    // The keyboard was left in the font box; the document is closed from the menu.
    host::SetFocus(FontBox().EditWindow());
    platform::App().ProcessMessages();
    // Confirms that the box had the keyboard before the close; otherwise the checks after it would
    // prove nothing.
    ASSERT_EQ(host::GetFocus(), FontBox().EditWindow());
    shell::GetCommandManager().Execute(TCommandId::FileClose);
    platform::App().ProcessMessages();
    shell::UpdateUINow();
    // Without this the focus checks could pass with a document still open, which is not the case
    // meant here.
    ASSERT_EQ(Documents(), 0u);
    const host::THwnd focus = host::GetFocus();
    EXPECT_NE(focus, FontBox().EditWindow()) << "not in the font box";
    EXPECT_TRUE(focus == m_main->Handle() || focus == m_main->ClientWindow())
        << "the main window or its document area has the keyboard";

    // Escape in a box hands the keyboard back to the document area, with no document as with one.
    host::SetFocus(FontBox().EditWindow());
    platform::App().ProcessMessages();
    // Goes through the queue to the box itself, which has the focus; handing the key to the
    // manager directly would bypass the box.
    Press(host::vk::Escape);
    EXPECT_EQ(host::GetFocus(), m_main->ClientWindow());

    // Starts from the focus that Escape left on the document area, so it shows that the key
    // reaches its command from there with no document open.
    Press('N', host::MOD_CONTROL);
    EXPECT_EQ(Documents(), 1u) << "Ctrl+N opens a new document";
}

} // namespace
