/*
 * Checks the menu classes from several sides: the system menu behind the items, measuring and
 * drawing, typed letters, shortcut texts, pop-ups and the bar of a form. Items are built with
 * AddItem, and clicks are observed through callbacks that record them. A menu loop is modal, so a
 * test that opens one queues its keys first and the loop then takes them from the queue. The
 * drawing tests paint into an off-screen bitmap and look for pixels that differ from the menu
 * background.
 */
#include "platform/dialogs/Menus.h"

#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "platform/controls/ExtCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <functional>

using namespace host;

namespace uitest {
namespace {

/// A menu item of a pop-up or bar, captioned and owned by its parent.
TMenuItem* AddItem(TMenuItem* parent, const char* caption, std::function<void(TMenuItem*)> onClick = nullptr)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
}

class MenusTest : public UiTest {
protected:
    /// Keys the next menu loop takes from the queue as soon as it starts.
    void PostKeys(std::initializer_list<uint32_t> keys)
    {
        // The keys are addressed to the application's window because no menu window exists yet
        // when they are queued.
        for (uint32_t key : keys)
            PostMessage(App().Handle(), WM_KEYDOWN, key, 0);
    }
};

TEST_F(MenusTest, TheSystemMenuFollowsVisibilityAndDefaultIsExclusive)
{
    TPopupMenu menu(nullptr);
    TMenuItem* open = AddItem(menu.Items(), "&Ouvrir");
    TMenuItem* save = AddItem(menu.Items(), "&Enregistrer");
    TMenuItem* close = AddItem(menu.Items(), "&Fermer");
    save->SetVisible(false);
    // The same handle is read again after each change below, so a change of visibility, state or
    // default has to reach the system menu that already exists.
    const THMenu handle = menu.GetHandle();
    ASSERT_EQ(GetMenuItemCount(handle), 2) << "an invisible item is not in the system menu";
    EXPECT_EQ(GetMenuItemID(handle, 1), close->CommandId());
    // While hidden, Enregistrer leaves position 1 to Fermer. Shown again, it must return between
    // its two neighbours and not at the end.
    save->SetVisible(true);
    ASSERT_EQ(GetMenuItemCount(handle), 3);
    EXPECT_EQ(GetMenuItemID(handle, 1), save->CommandId());
    EXPECT_EQ(GetMenuString(handle, 1, MF_BYPOSITION), u"&Enregistrer");
    EXPECT_EQ(GetMenuState(handle, 0, MF_BYPOSITION) & MF_OWNERDRAW, MF_OWNERDRAW);

    open->SetDefault(true);
    close->SetDefault(true);
    EXPECT_FALSE(open->Default());
    EXPECT_TRUE(close->Default());
    EXPECT_EQ(GetMenuState(handle, 2, MF_BYPOSITION) & MF_DEFAULT, MF_DEFAULT);
    save->SetEnabled(false);
    EXPECT_EQ(GetMenuState(handle, 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    open->SetChecked(true);
    EXPECT_EQ(GetMenuState(handle, 0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);

    // Command ids are unique, and a freed item's id goes to the next new item.
    EXPECT_NE(open->CommandId(), save->CommandId());
    // Read before the delete, since the item is gone afterwards. Deleting it also takes its entry
    // out of the system menu, so the count falls from 3 to 2.
    const uint16_t freed = save->CommandId();
    delete save;
    EXPECT_EQ(GetMenuItemCount(handle), 2);
    auto* again = new TMenuItem(nullptr);
    EXPECT_EQ(again->CommandId(), freed);
    delete again;
}

TEST_F(MenusTest, ItemsAreFoundInPreOrderAndCommandsClickThem)
{
    TMainMenu menu(nullptr);
    std::vector<std::string> clicked;
    auto record = [&](TMenuItem* item) {
        clicked.push_back(item->Caption());
    };
    TMenuItem* file = AddItem(menu.Items(), "&Fichier", record);
    TMenuItem* recent = AddItem(file, "&Récents", record);
    TMenuItem* a = AddItem(recent, "a.rtf", record);
    TMenuItem* edit = AddItem(menu.Items(), "&Edition", record);
    // The second argument of FindItem selects the kind of key: false looks for a command id, true
    // for the handle of a sub-menu.
    EXPECT_EQ(menu.FindItem(a->CommandId(), false), a);
    EXPECT_EQ(menu.FindItem(menu.Items()->CommandId(), false), nullptr) << "the root is not searched";
    menu.GetHandle();
    EXPECT_EQ(menu.FindItem(uint32_t(recent->GetHandle()), true), recent);
    EXPECT_TRUE(menu.DispatchCommand(a->CommandId()));
    // Opening the sub-menu of Fichier counts as a click on Fichier, which is why its caption
    // follows a.rtf in the recorded list.
    EXPECT_TRUE(menu.DispatchPopup(file->GetHandle()));
    edit->SetEnabled(false);
    EXPECT_TRUE(menu.DispatchCommand(edit->CommandId())) << "found, though a disabled item does not click";
    EXPECT_FALSE(menu.DispatchCommand(0xFFFF));
    // Three dispatches succeeded but only two clicked: the disabled Edition was found and left no
    // entry.
    EXPECT_EQ(clicked, (std::vector<std::string>{"a.rtf", "&Fichier"}));
}

TEST_F(MenusTest, MeasuringSeparatorsAndShortcuts)
{
    TPopupMenu menu(nullptr);
    TMenuItem* separator = AddItem(menu.Items(), "-");
    // Only the exact caption "-" makes a separator. With the trailing blank the entry is measured
    // at full menu height.
    TMenuItem* blank = AddItem(menu.Items(), "- ");
    TMenuItem* open = AddItem(menu.Items(), "&Ouvrir");
    TMenuItem* withKey = AddItem(menu.Items(), "&Ouvrir\tCtrl+O");
    TDeviceContext* dc = GetDC(NullHwnd);
    graphics::TCanvas canvas;
    canvas.SetHandle(dc);
    int32_t width = 0, height = 0;
    separator->MeasureItem(canvas, width, height, false);
    EXPECT_EQ(height, 9) << "a separator is 8 pixels high, one more in a drop-down";
    separator->MeasureItem(canvas, width, height, true);
    EXPECT_EQ(height, 8);
    blank->MeasureItem(canvas, width, height, false);
    EXPECT_EQ(height, SystemMetrics().NonClient().MenuHeight + 1) << "\"- \" is an ordinary item";
    int32_t plainWidth = 0, keyWidth = 0;
    open->MeasureItem(canvas, plainWidth, height, false);
    withKey->MeasureItem(canvas, keyWidth, height, false);
    // The part after the tab is the shortcut text. It widens the item by its own width plus 15
    // pixels.
    EXPECT_EQ(keyWidth, plainWidth + 15 + canvas.TextWidthW(u"Ctrl+O"));

    // The image column: none on the bar without an image, 16 or 24 pixels plus 2, and 15 more in a
    // drop-down; then the caption and 7.
    struct TCase {
        const char* Name;
        bool TopLevel;
        // In both columns -1 stands for none.
        int32_t Image, Glyph;
        // Pixels added to the width of the caption. An image on the bar adds 24 + 2 + 7 = 33, and
        // the same image in a drop-down adds 15 more, which makes 48.
        int32_t Extra;
    };
    // The plain bar item adds -7 + 7 = 0, so it is exactly as wide as its caption.
    const TCase cases[] = {
        {"bar item", true, -1, -1, -7 + 7},
        {"bar item with an image", true, 3, -1, 24 + 2 + 7},
        {"bar item with a glyph", true, -1, 2, 16 + 2 + 7},
        {"drop-down item", false, -1, -1, 16 + 2 + 15 + 7},
        {"drop-down item with an image", false, 3, -1, 24 + 2 + 15 + 7},
    };
    // Measured without the ampersand, which only marks the accelerator and takes no room.
    const int32_t captionWidth = canvas.TextWidthW(u"Ouvrir");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Image and glyph are both set in each round because the rows share one item; -1 takes
        // away what an earlier row left behind.
        open->SetToolbarImage(c.Image);
        open->SetSharedGlyph(c.Glyph);
        open->MeasureItem(canvas, width, height, c.TopLevel);
        EXPECT_EQ(width, captionWidth + c.Extra);
        EXPECT_EQ(height, SystemMetrics().NonClient().MenuHeight + (c.TopLevel ? 0 : 1));
    }
    // The canvas lets go of the device context before the context is released, so it does not keep
    // a handle that is no longer valid.
    canvas.SetHandle(nullptr);
    ReleaseDC(NullHwnd, dc);
}

TEST_F(MenusTest, TheShortcutTextEndsTwentyPixelsFromTheRight)
{
    TPopupMenu menu(nullptr);
    TMenuItem* item = AddItem(menu.Items(), "&Ouvrir\tCtrl+O");
    TDibSection image(200, 20);
    TDeviceContext dc(&image);
    graphics::TCanvas canvas;
    canvas.SetHandle(&dc);
    const TRect rect{0, 0, 200, 20};
    item->DrawItem(canvas, rect, false, 0);
    canvas.SetHandle(nullptr);
    const TColorRef background = MenuHooks().Colors().Background;
    // The start values lie outside the bitmap. If nothing were drawn, rightmostInk would stay at
    // -1 and fail the lower bound below, so an empty picture cannot pass.
    int32_t rightmostInk = -1, leftmostInk = 200;
    for (int32_t x = 0; x < 200; ++x)
        for (int32_t y = 0; y < 20; ++y)
            if (dc.GetPixel(x, y) != background) {
                rightmostInk = std::max(rightmostInk, x);
                leftmostInk = std::min(leftmostInk, x);
            }
    // Together the two limits allow columns 177 to 179. The 3 pixels of slack leave room for blank
    // space at the edge of the last letter.
    EXPECT_LT(rightmostInk, 200 - 20);
    EXPECT_GE(rightmostInk, 200 - 20 - 3) << "the text reaches its right edge, 20 pixels from the item's";
    // With a menu height of 20, for example, the image column takes 2 + 18 pixels and no ink may
    // stand left of column 26.
    EXPECT_GE(leftmostInk, 2 + (SystemMetrics().NonClient().MenuHeight - 2) + 6)
        << "the caption starts 6 pixels after the image column";
}

TEST_F(MenusTest, TypedLettersExecuteOrCycleThroughMatches)
{
    struct TCase {
        const char* Name;
        std::vector<const char*> Captions;
        std::vector<int32_t> Highlights; ///< the entry highlighted before each typing (-1 none)
        // An answer has the form that WM_MENUCHAR expects: the action in the high word (0 ignore,
        // 1 close, 2 execute, 3 select) and the item's position in the low word. So (3 << 16) | 2
        // highlights the third item, and 0x10000 closes the menu.
        std::vector<TLResult> Answers;
    };
    // The cycling rows feed each answer back as the next highlight: with nothing highlighted the
    // answer is position 0, from 0 it is 2, and from 2 it is 0 again. With three matches position
    // 1 is passed over, and the third row pins this down.
    const TCase cases[] = {
        {"one match executes", {"&Ouvrir", "&Fermer"}, {-1}, {(2 << 16) | 1}},
        {"two matches cycle first, second, first",
         {"&Fermer", "&Ouvrir", "&Fenêtre"},
         {-1, 0, 2},
         {(3 << 16) | 0, (3 << 16) | 2, (3 << 16) | 0}},
        {"three matches go first, third, first",
         {"&Fermer", "&Format", "&Fenêtre"},
         {-1, 0, 2},
         {(3 << 16) | 0, (3 << 16) | 2, (3 << 16) | 0}},
        {"only a disabled match answers 0", {"&Ouvrir", "~&Fermer"}, {-1}, {0}},
        {"no accelerator: the first letter", {"Ouvrir", "Fermer"}, {-1}, {(2 << 16) | 1}},
        {"a disabled first letter closes the menu", {"Ouvrir", "~Fermer"}, {-1}, {0x10000}},
        {"no match at all", {"&Ouvrir"}, {-1}, {0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPopupMenu menu(nullptr);
        for (const char* caption : c.Captions) {
            // The tilde is this table's own mark for a disabled item and is cut off before the
            // caption is set.
            const bool disabled = caption[0] == '~';
            AddItem(menu.Items(), disabled ? caption + 1 : caption)->SetEnabled(!disabled);
        }
        const THMenu handle = menu.GetHandle();
        for (size_t step = 0; step < c.Answers.size(); ++step) {
            // The highlight is written afresh into the system menu before each letter, so a step
            // depends on the table and not on what the step before left. A value of -1 equals no
            // position and clears them all.
            for (int32_t i = 0; i < GetMenuItemCount(handle); ++i)
                HiliteMenuItem(NullHwnd, handle, uint32_t(i),
                               MF_BYPOSITION | (i == c.Highlights[step] ? MF_HILITE : 0));
            // The letter is typed in lower case while the captions have a capital F, so the match
            // has to ignore case.
            EXPECT_EQ(MenuCharAnswer(handle, u'f', &menu), c.Answers[step]) << "step " << step;
        }
    }
}

TEST_F(MenusTest, ShortcutTexts)
{
    struct TCase {
        uint16_t Key;
        // Bit 1 is Maj, 2 is Alt and 4 is Ctrl. The text names them in the order Ctrl, Maj, Alt,
        // which is not the order of the bits.
        uint8_t Shift;
        const char* Text;
    };
    // A key for which there is no text gives an empty string, as the last row shows. Clear reads
    // as the 5 of the numeric pad, the key that sends it when Num Lock is off.
    const TCase cases[] = {
        {uint16_t(vk::F(5)), 1 | 4, "Ctrl+Maj+F5"},
        {uint16_t(vk::Numpad0 + 7), 0, "7 (pavé num.)"},
        {'O', 4, "Ctrl+O"},
        {uint16_t(vk::Delete), 2, "Alt+Suppr"},
        {uint16_t(vk::Home), 1 | 2 | 4, "Ctrl+Maj+Alt+Debut"},
        {uint16_t(vk::Clear), 0, "5 (pavé num.)"},
        {uint16_t(vk::Multiply), 4, "Ctrl+* (pavé num.)"},
        {uint16_t(vk::F24), 0, "F24"},
        {uint16_t(vk::Decimal), 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ShortcutKeyText(MakeShortcut(c.Key, c.Shift)), c.Text);
    }
    // The key stays in the low byte and the three shift bits set the three highest bits. With 'A'
    // as 0x41 the sum is 0xE041.
    EXPECT_EQ(MakeShortcut('A', 1 | 2 | 4), 'A' + 0x2000 + 0x4000 + 0x8000);
    EXPECT_EQ(MakeShortcut(0x141, 0), 0) << "a key code with a high byte makes no shortcut";
}

/// A pop-up menu that records where it was asked to show instead of showing.
class TRecordingPopup : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    int32_t Popup(int32_t x, int32_t y) override
    {
        Shown.push_back({x, y});
        // Taken during the call, because the source has to be set before the menu shows.
        Sources.push_back(PopupSource());
        return 1;
    }
    std::vector<TPoint> Shown;
    std::vector<TControl*> Sources;
};

TEST_F(MenusTest, ARightClickShowsTheNearestParentsMenuAtTheClickPoint)
{
    TForm* form = NewForm(100, 100, 400, 300);
    auto* panel = new TPanel(m_owner.get());
    panel->SetBounds(10, 10, 200, 150);
    panel->SetParent(form);
    auto* inner = new TProbeControl(m_owner.get());
    inner->SetBounds(20, 20, 100, 50);
    inner->SetParent(panel);
    TRecordingPopup menu(m_owner.get());
    AddItem(menu.Items(), "&Copier");
    panel->SetPopupMenu(&menu);
    // The inner control has no menu of its own, so the search climbs to the panel.
    EXPECT_TRUE(inner->ShowContextMenu({5, 6}));
    ASSERT_EQ(menu.Shown.size(), 1u);
    // The point is converted from the clicked control, although the menu belongs to the panel: (5,
    // 6) counts from the corner of inner.
    EXPECT_EQ(menu.Shown[0], inner->ClientToScreen({5, 6}));
    EXPECT_EQ(menu.Sources[0], panel) << "the control that owns the menu is its source";

    // The flag is added to the existing style bits. It ends the search at inner, which has no
    // menu, so the panel above is not asked.
    inner->SetControlStyle(uint16_t(inner->ControlStyle() | cstyle::StopsPopupSearch));
    EXPECT_FALSE(inner->ShowContextMenu({5, 6})) << "the search stops here";
    delete inner;
    // Deleting the clicked control leaves the source alone, because the source is the panel.
    EXPECT_EQ(menu.PopupSource(), panel);
    // Now neither the panel nor the form above it has a menu, so the search ends with nothing to
    // show.
    panel->SetPopupMenu(nullptr);
    EXPECT_FALSE(panel->ShowContextMenu({1, 1}));
}

TEST_F(MenusTest, APopupChosenWithTheKeysClicksItsItem)
{
    TPopupMenu menu(m_owner.get());
    std::vector<std::string> clicked;
    int32_t beforePopup = 0;
    menu.OnBeforePopup = [&](TPopupMenu*) {
        ++beforePopup;
    };
    auto record = [&](TMenuItem* item) {
        clicked.push_back(item->Caption());
    };
    AddItem(menu.Items(), "&Couper", record);
    AddItem(menu.Items(), "-");
    TMenuItem* paste = AddItem(menu.Items(), "Co&ller", record);
    TMenuItem* special = AddItem(paste, "&Texte seul", record);
    // The first Down selects Couper, the second passes over the separator to Coller, and Right
    // opens its sub-menu. The letter t posted next picks Texte seul by its accelerator.
    PostKeys({vk::Down, vk::Down, vk::Right});
    PostMessage(App().Handle(), WM_CHAR, u't', 0);
    EXPECT_NE(menu.Popup(200, 200), 0);
    EXPECT_EQ(beforePopup, 1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Co&ller"})) << "the sub-menu's item clicked as it opened";
    // Popup returns before the chosen item has clicked. Its click comes when the message queue is
    // run, so the list grows only here.
    Pump();
    EXPECT_EQ(clicked.back(), special->Caption());
    EXPECT_FALSE(PopupList().InMenuLoop());

    TPopupMenu empty(m_owner.get());
    EXPECT_EQ(empty.Popup(10, 10), 0) << "a popup with no items shows nothing";
}

TEST_F(MenusTest, APopupFromAButtonNearTheBottomOpensAboveIt)
{
    const TRect work = MenuHooks().MainWindowWorkArea({0, 0});
    // The form starts 80 pixels above the end of the work area, which leaves too little room under
    // the button for the four entries.
    TForm* form = NewForm(100, work.Bottom - 80, 300, 60);
    auto* button = new TProbeControl(m_owner.get());
    button->SetBounds(10, 10, 80, 24);
    button->SetParent(form);
    TPopupMenu menu(m_owner.get());
    TRect shown;
    for (const char* caption : {"&Un", "&Deux", "&Trois", "&Quatre"}) {
        TMenuItem* item = AddItem(menu.Items(), caption);
        // The menu's window exists only while the modal loop runs, and Popup does not return
        // before that loop ends. The rectangle is therefore taken from inside a drawing callback.
        item->OnCustomDraw = [&](TMenuItem*, graphics::TCanvas&, bool, const TRect&) {
            const TMenuLoopView view = GetMenuLoopView();
            if (!view.Windows.empty())
                GetWindowRect(view.Windows[0], shown);
        };
    }
    // With the button as source the menu keeps clear of it: it flips to end at the button's top,
    // not at the point passed to Popup, which is the button's lower edge.
    menu.SetPopupSource(button);
    const TPoint below = button->ClientToScreen({0, 24});
    // Queued beforehand, as nothing else here would end the menu loop.
    PostKeys({vk::Escape});
    menu.Popup(below.X, below.Y);
    EXPECT_EQ(shown.Bottom, button->ClientToScreen({0, 0}).Y) << "the menu ends at the button's top";
    EXPECT_EQ(shown.Height(), menu.MeasureMenuSize().Cy) << "the measured size is the size shown";
    EXPECT_EQ(shown.Width(), menu.MeasureMenuSize().Cx);
}

TEST_F(MenusTest, CombinedPopupsCopyTheSourcesItems)
{
    TPopupMenu first(m_owner.get()), second(m_owner.get());
    int32_t prepared = 0;
    first.OnBeforePopup = [&](TPopupMenu*) {
        ++prepared;
    };
    second.OnBeforePopup = [&](TPopupMenu*) {
        ++prepared;
    };
    TMenuItem* cut = AddItem(first.Items(), "&Couper");
    cut->SetChecked(true);
    TMenuItem* field = AddItem(second.Items(), "&Champ");
    TMenuItem* update = AddItem(field, "&Mettre à jour");
    update->SetEnabled(false);

    TPopupMenu target(m_owner.get());
    // The copy takes the sub-items along, with their captions and their enabled state.
    CopyMenuItemInto(target.Items(), field);
    ASSERT_EQ(target.Items()->GetCount(), 1);
    TMenuItem* copy = target.Items()->GetItem(0);
    EXPECT_EQ(copy->CommandId(), field->CommandId()) << "a copy answers to its item's id";
    ASSERT_EQ(copy->GetCount(), 1);
    EXPECT_FALSE(copy->GetItem(0)->Enabled());
    EXPECT_EQ(copy->GetItem(0)->Caption(), "&Mettre à jour");

    // Null entries are passed over, so five slots stand for two menus. OnBeforePopup runs once for
    // each of these, which brings the counter to 2.
    TPopupMenu* sources[] = {&first, nullptr, &second, nullptr, nullptr};
    // Down lands on Couper, the first entry of the first source, and Return chooses it. The call
    // returns the command id of the chosen item, or 0 when nothing is chosen.
    PostKeys({vk::Down, vk::Return});
    EXPECT_EQ(TrackCombinedPopup(200, 200, sources, 5, {190, 190, 260, 210}), int32_t(cut->CommandId()));
    EXPECT_EQ(prepared, 2);
    // Up with nothing selected goes to the last entry, Champ, and Return opens its sub-menu. The
    // second Return meets the disabled item and chooses nothing, so two Escapes are needed to
    // close the sub-menu and then the pop-up.
    PostKeys({vk::Up, vk::Return, vk::Return, vk::Escape, vk::Escape});
    EXPECT_EQ(TrackCombinedPopup(200, 200, sources, 5, {}), 0) << "the copied sub-item stays disabled";
    PostKeys({vk::Escape});
    EXPECT_EQ(TrackCombinedPopup(200, 200, sources, 5, {}), 0);
}

/// A form with a bar of its own: "&Fichier" holding "&Ouvrir" and "&Enregistrer".
class FormMenuTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        m_form = NewForm(100, 100, 400, 300);
        m_menu = new TMainMenu(m_owner.get());
        m_file = AddItem(m_menu->Items(), "&Fichier");
        m_open = AddItem(m_file, "&Ouvrir\tCtrl+O", [this](TMenuItem* item) { m_clicked.push_back(item); });
        m_save = AddItem(m_file, "&Enregistrer", [this](TMenuItem* item) { m_clicked.push_back(item); });
        AddItem(m_menu->Items(), "&Aide");
        m_form->SetMenu(m_menu);
    }
    TForm* m_form = nullptr;
    TMainMenu* m_menu = nullptr;
    TMenuItem *m_file = nullptr, *m_open = nullptr, *m_save = nullptr;
    // Items in the order of their clicks. Fichier and Aide have no callback, so opening them
    // leaves no entry.
    std::vector<TMenuItem*> m_clicked;
};

TEST_F(FormMenuTest, TheBarShowsInTheFormAndItsStateIsRecorded)
{
    EXPECT_EQ(GetMenu(m_form->Handle()), m_menu->GetHandle());
    EXPECT_GT(GetMenuBarHeight(m_form->Handle()), 0);
    // The text lists the captions of the bar itself, each closed by a semicolon. The items inside
    // Fichier are left out.
    EXPECT_EQ(m_menu->BarStateText(), "&Fichier;&Aide;");
    m_file->SetEnabled(false);
    // Disabling an item changes the text of that item alone, so a changed state can be told from
    // the text.
    EXPECT_EQ(m_menu->BarStateText(), "&Fichier$#;&Aide;");
    m_form->SetMenu(nullptr);
    EXPECT_EQ(GetMenu(m_form->Handle()), NullMenu);
}

TEST_F(FormMenuTest, AltFOpensFichierAndALetterClicksItsItem)
{
    SetFocus(m_form->Handle());
    // F pressed while Alt is held opens Fichier. Alt is let go before the E, which then goes to
    // the open menu as a plain letter and picks Enregistrer.
    SendKeyInput(vk::Menu, true, MOD_ALT);
    SendKeyInput(u'F', true, MOD_ALT, u"f");
    SendKeyInput(u'F', false, MOD_ALT);
    SendKeyInput(vk::Menu, false, 0);
    SendKeyInput(u'E', true, 0, u"e");
    SendKeyInput(u'E', false, 0);
    Pump();
    ASSERT_EQ(m_clicked.size(), 1u);
    EXPECT_EQ(m_clicked[0], m_save);
}

TEST_F(FormMenuTest, TheMenuKeyOfAFormWithItsOwnBarOpensThatBar)
{
    // The form receives the system command wrapped: XM_APPSYSCOMMAND carries a pointer to this
    // message. An answer of 0 means that the form took the key itself, 1 that it passes it on.
    TMessage command{WM_SYSCOMMAND, SC_KEYMENU, 0, 0};
    EXPECT_EQ(m_form->Perform(XM_APPSYSCOMMAND, 0, reinterpret_cast<TLParam>(&command)), 0);
    TForm* plain = NewForm(50, 50, 200, 100);
    EXPECT_EQ(plain->Perform(XM_APPSYSCOMMAND, 0, reinterpret_cast<TLParam>(&command)), 1)
        << "a form without a bar hands the key to the main window";
}

// A shared glyph (the dictionary mark of the language menus) is drawn in the item's picture
// column; without one the column stays empty.
TEST_F(MenusTest, ASharedGlyphIsDrawnInThePictureColumn)
{
    TPopupMenu menu(nullptr);
    TMenuItem* item = AddItem(menu.Items(), "Français");
    // The scan has to stop at the end of the picture column, or the caption to its right would
    // count as ink.
    const int32_t column = 2 + (SystemMetrics().NonClient().MenuHeight - 2);
    // The round with -1 is the counter-check: it shows that nothing but the glyph paints in the
    // column.
    for (const int32_t glyph : {-1, 13}) {
        SCOPED_TRACE(glyph);
        item->SetSharedGlyph(glyph);
        TDibSection image(200, 20);
        TDeviceContext dc(&image);
        graphics::TCanvas canvas;
        canvas.SetHandle(&dc);
        item->DrawItem(canvas, {0, 0, 200, 20}, false, 0);
        canvas.SetHandle(nullptr);
        const TColorRef background = MenuHooks().Colors().Background;
        int32_t ink = 0;
        for (int32_t x = 0; x < column; ++x)
            for (int32_t y = 0; y < 20; ++y)
                ink += dc.GetPixel(x, y) != background;
        // One check serves both rounds: there must be ink exactly when a glyph was set.
        EXPECT_EQ(ink > 0, glyph >= 0) << ink;
    }
}

} // namespace
} // namespace uitest
