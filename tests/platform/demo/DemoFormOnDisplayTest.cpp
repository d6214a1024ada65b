// The demonstration form on a real display (a virtual X server started by the test command), driven by
// real input from xdotool and checked on the display's own pixels.

#include "tests/platform/demo/DemoForm.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/dialogs/Menus.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TScrollBar.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTrackBar.h"
#include "tests/platform/demo/DemoChecks.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

// Real input passes through the X server and arrives some time after it was sent, so these tests
// pump messages until a condition holds instead of checking straight away.
class DemoFormOnDisplayTest : public UiTest {
protected:
    /// Runs the program's loop until the condition holds or the time is up.
    template <typename TCondition> bool PumpUntil(TCondition condition, int milliseconds = 5000)
    {
        // The steady clock is not moved by changes to the system time, so the limit stays true.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look after the deadline catches a condition that came true during the final
        // sleep.
        return condition();
    }
    void Settle()
    {
        // The condition is constantly false, so messages are pumped for the full 300 ms, which
        // gives pending paints and focus changes time to finish.
        PumpUntil([] { return false; }, 300);
    }
};

TEST_F(DemoFormOnDisplayTest, ShowsOnTheDisplayAndAnswersRealInput)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // The input comes from xdotool, which talks to an X server; under another Qt platform it would
    // not reach the form.
    ASSERT_TRUE(platform && std::string(platform) == "xcb") << "run under a virtual X display";
    // Registration comes before the form is built, because the constructor loads the layout;
    // LayoutStatus then tells whether that worked.
    demo::RegisterDemo();
    auto* form = new demo::TDemoForm(m_owner.get());
    ASSERT_TRUE(form->LayoutStatus.IsOk()) << form->LayoutStatus.Error().Message;
    TMessageLog log(*form);
    form->Show();
    ASSERT_TRUE(PumpUntil([form] { return IsWindowOnScreen(form->Handle()); })) << "the window never showed";
    Settle();

    const TPoint origin = form->ClientToScreen({0, 0});
    // GrabScreen takes screen coordinates, so the client area is shifted by its origin. In the
    // image the form starts at (0, 0) again, as ExpectDemoLooks requires.
    const TRect area{origin.X, origin.Y, origin.X + form->ClientWidth(), origin.Y + form->ClientHeight()};
    auto shown = GrabScreen(area);
    demo::ExpectDemoLooks(*shown, Rgb(255, 0, 0));

    // The swatch's corner is at (20, 90) in the form, so this is the point (60, 130) that
    // ExpectDemoLooks samples.
    const TPoint centre = form->Swatch()->ClientToScreen({40, 40});
    const std::string click =
        "xdotool mousemove " + std::to_string(centre.X) + " " + std::to_string(centre.Y) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0) << click;
    // A zero from std::system says that xdotool has sent the click, not that the form has handled
    // it, hence the wait on the counter.
    ASSERT_TRUE(PumpUntil([form] { return form->SwatchClicks == 1; })) << "the click never arrived";
    Settle();
    shown = GrabScreen(area);
    demo::ExpectDemoLooks(*shown, Rgb(0, 192, 0));

    // The option lifts modifier keys that are held down, so that the letter arrives plain.
    ASSERT_EQ(std::system("xdotool key --clearmodifiers e"), 0);
    ASSERT_TRUE(PumpUntil([&log] { return log.Count(WM_CHAR) > 0; })) << "the key never arrived";
    for (const TMessage& m : log.Seen()) {
        if (m.Msg == WM_CHAR) {
            EXPECT_EQ(m.WParam, TWParam(u'e'));
        }
    }
}

TEST_F(DemoFormOnDisplayTest, TabVisitsEveryControlInTabOrderAndAccentedTextReachesTheField)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ASSERT_TRUE(platform && std::string(platform) == "xcb") << "run under a virtual X display";
    auto* form = new TForm(m_owner.get());
    form->SetBounds(50, 50, 640, 420);
    form->SetCaption("Contrôles");

    // Every kind of control; those that take the focus are listed in the order Tab visits them.
    std::vector<TWinControl*> tabbed;
    int32_t top = 10;
    // Stacks the controls in a column with 6 pixels between them: the edit, 24 high, starts at 10
    // and the memo at 10 + 24 + 6 = 40. The cast is unchecked, so pass true for tabs with windowed
    // controls only.
    auto place = [&](TControl* control, int32_t height, bool tabs) {
        control->SetBounds(120, top, 200, height);
        control->SetParent(form);
        top += height + 6;
        if (tabs)
            tabbed.push_back(static_cast<TWinControl*>(control));
    };
    auto* label = new TLabel(m_owner.get());
    label->SetBounds(10, 14, 100, 16);
    label->SetWideCaption(u"&Nom :");
    label->SetParent(form);
    auto* edit = new TEdit(m_owner.get());
    place(edit, 24, true);
    label->SetFocusControl(edit);
    auto* memo = new TMemo(m_owner.get());
    place(memo, 40, true);
    auto* button = new TButton(m_owner.get());
    button->SetWideCaption(u"&Appliquer");
    place(button, 26, true);
    auto* check = new TCheckBox(m_owner.get());
    check->SetWideCaption(u"Case à cocher");
    place(check, 20, true);
    auto* radio = new TRadioButton(m_owner.get());
    radio->SetWideCaption(u"Bouton radio");
    radio->SetChecked(true); // only the checked radio button of a group is a tab stop
    place(radio, 20, true);
    auto* list = new TListBox(m_owner.get());
    place(list, 50, true);
    list->Items().Add("premier");
    list->Items().Add("deuxième");
    auto* combo = new TComboBox(m_owner.get());
    combo->SetStyle(csDropDownList);
    place(combo, 24, true);
    combo->Items().Add("rouge");
    auto* track = new TTrackBar(m_owner.get());
    place(track, 30, true);
    auto* checks = new TCheckListBox(m_owner.get());
    place(checks, 50, true);
    checks->Items().Add("à cocher");

    auto* tabs = new TTabControl(m_owner.get());
    tabs->SetBounds(340, 10, 280, 80);
    tabs->SetParent(form);
    tabs->Tabs().Add("Général");
    tabs->Tabs().Add("Affichage");
    tabbed.push_back(tabs);
    // The scroll bar, progress bar, panel, speed button and bevel stay out of tabbed: Tab has to
    // pass them by and go from the tab control to the hot key field.
    auto* bar = new TScrollBar(m_owner.get());
    bar->SetBounds(340, 100, 280, 17);
    bar->SetParent(form);
    auto* progress = new TProgressBar(m_owner.get());
    progress->SetBounds(340, 125, 280, 16);
    progress->SetParent(form);
    auto* panel = new TPanel(m_owner.get());
    panel->SetBounds(340, 150, 280, 60);
    panel->SetParent(form);
    auto* speed = new TSpeedButton(m_owner.get());
    speed->SetBounds(5, 5, 80, 24);
    speed->SetWideCaption(u"Rapide");
    speed->SetParent(panel);
    auto* bevel = new TBevel(m_owner.get());
    bevel->SetBounds(340, 220, 280, 4);
    bevel->SetParent(form);
    auto* hotKey = new THotKey(m_owner.get());
    hotKey->SetBounds(340, 235, 200, 24);
    hotKey->SetParent(form);
    tabbed.push_back(hotKey); // it keeps Tab for itself: last

    form->Show();
    ASSERT_TRUE(PumpUntil([form] { return IsWindowOnScreen(form->Handle()); })) << "the window never showed";
    // Without a window manager the keyboard follows the pointer.
    const TPoint inside = form->ClientToScreen({600, 400});
    // The point (600, 400) lies inside the 640 by 420 form, clear of the controls, so the pointer
    // rests on the form itself.
    const std::string move = "xdotool mousemove " + std::to_string(inside.X) + " " + std::to_string(inside.Y);
    ASSERT_EQ(std::system(move.c_str()), 0);
    SetActiveWindow(form->Handle());
    // The first stop is set by hand, so the loop below starts at index 1 and presses Tab ten times
    // for eleven stops.
    form->SetActiveControl(tabbed.front());
    Settle();
    ASSERT_EQ(form->ActiveControl(), tabbed.front());

    for (size_t i = 1; i < tabbed.size(); ++i) {
        ASSERT_EQ(std::system("xdotool key --clearmodifiers Tab"), 0);
        EXPECT_TRUE(PumpUntil([&] { return form->ActiveControl() == tabbed[i]; }, 3000))
            << "Tab " << i << " should reach " << tabbed[i]->ClassName() << ", the focus is on "
            << (form->ActiveControl() ? form->ActiveControl()->ClassName() : "nothing");
        // After a miss the focus is put where it should have gone, so that one wrong stop does not
        // make the following ones fail too.
        if (form->ActiveControl() != tabbed[i])
            form->SetActiveControl(tabbed[i]);
    }

    // A French keyboard has keys of their own for these letters, as the program's users have; xdotool's
    // borrowed key codes for letters the keyboard lacks do not reach a running Qt program reliably.
    ASSERT_EQ(std::system("setxkbmap fr"), 0);
    // The Tab loop ended on the hot key field, so the edit needs the focus back before the text is
    // typed.
    form->SetActiveControl(edit);
    Settle();
    edit->SetWideCaption(u"");
    // The UTF-8 locale lets xdotool read the accented letters in its argument, and the delay puts
    // 40 ms between keystrokes.
    ASSERT_EQ(std::system("LC_ALL=C.UTF-8 xdotool type --delay 40 'été où ça'"), 0);
    // This is an EXPECT and not an ASSERT, so that a wrong text still lets the keyboard layout be
    // set back below.
    EXPECT_TRUE(PumpUntil([edit] { return edit->GetWideCaption() == u"été où ça"; }, 5000))
        << "the field holds \"" << edit->Text() << "\"";
    // The layout belongs to the display and not to this program, so it would otherwise stay French
    // for whatever uses the display next.
    std::system("setxkbmap us");
}

TEST_F(DemoFormOnDisplayTest, AltFOpensFichierAndAnItemsLetterSendsItsCommand)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ASSERT_TRUE(platform && std::string(platform) == "xcb") << "run under a virtual X display";
    auto* form = new TForm(m_owner.get());
    form->SetBounds(60, 60, 400, 240);
    form->SetCaption("Menus");
    auto* menu = new TMainMenu(m_owner.get());
    std::vector<std::string> opened;
    // Top-level items get the recording handler as well, because opening a drop-down calls the
    // handler of the item that holds it.
    auto add = [&](TMenuItem* parent, const char* caption) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        item->OnClick = [&opened](TMenuItem* sender) {
            opened.push_back(sender->Caption());
        };
        parent->Add(item);
        return item;
    };
    TMenuItem* file = add(menu->Items(), "&Fichier");
    // The caption keeps its ampersand, tab and shortcut text, and the handler records it whole, so
    // the check below compares with Caption() rather than with the bare word.
    TMenuItem* open = add(file, "&Ouvrir\tCtrl+O");
    add(file, "&Enregistrer");
    add(menu->Items(), "&Aide");
    form->SetMenu(menu);
    // The log has to be in place before the keys are sent, as the check for WM_COMMAND reads what
    // it gathered.
    TMessageLog log(*form);
    form->Show();
    ASSERT_TRUE(PumpUntil([form] { return IsWindowOnScreen(form->Handle()); })) << "the window never showed";
    // Keystrokes go to the window that has the focus, so the form is brought forward before any
    // are sent.
    host::SetForegroundWindow(form->Handle());
    Settle();
    EXPECT_GT(GetMenuBarHeight(form->Handle()), 0);

    // The menu loop runs inside the program's loop; both keys wait in the queue for it.
    ASSERT_EQ(std::system("xdotool key --clearmodifiers alt+f o"), 0);
    // Two calls are expected: Alt+F opens the first menu and calls its handler, then the letter o
    // picks the item inside. A wrong item would show up as another caption.
    ASSERT_TRUE(PumpUntil([&] { return opened.size() >= 2; })) << "the command never arrived";
    EXPECT_EQ(opened[0], "&Fichier") << "its drop-down was about to show";
    EXPECT_EQ(opened[1], open->Caption());
    bool commandSeen = false;
    // The log may hold other commands, so one match is enough. The whole WParam is compared, which
    // means that it carries the item's id and nothing else.
    for (const TMessage& m : log.Seen())
        commandSeen |= m.Msg == WM_COMMAND && m.WParam == TWParam(open->CommandId());
    EXPECT_TRUE(commandSeen) << "the item's letter posts WM_COMMAND with its id";
    // Choosing an item has to end the nested menu loop and hand control back to the program's own
    // loop.
    EXPECT_FALSE(IsInMenuLoop());
}

} // namespace
} // namespace uitest
