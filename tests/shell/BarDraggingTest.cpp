/*
 * Checks that bar items can be moved, removed and added, first on the settings alone and then with
 * mouse input on real windows. A drag runs from a press through a move to a release; the drop
 * changes the settings of the active style, and the band then shows them again. The window tests
 * therefore compare both the stored lists and the layouts, combo boxes and marks on screen. The
 * settings live in a toolbar manager shared by the whole process, so the fixtures put them back to
 * their defaults, and a band has to be refilled after its settings are changed by hand.
 */
#include "shell/bars/BarItemDragging.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/ToolbarCustomisation.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/ui/DragControls.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::TCommandId;

using namespace shell;

// The result is a copy, so a list taken before a move stays as it was and can be compared with the
// bar afterwards.
std::vector<int32_t> ItemsOfBar(const TToolbarSettings& settings, int32_t bar)
{
    const auto list = settings.GetBarCommands(bar);
    return {list.begin(), list.end()};
}

// The count is cut to the length of the list, so a bar with one item gives just that item instead
// of reading past the end.
std::vector<int32_t> FirstItems(const std::vector<int32_t>& list, size_t count = 4)
{
    return {list.begin(), list.begin() + ptrdiff_t(std::min(count, list.size()))};
}

/// A settings store that keeps what is written in memory.
class TKeptSettings : public platform::TSettingsStorage {
public:
    void WriteString(std::string_view name, std::string_view value) override
    {
        Values[std::string(name)] = std::string(value);
    }
    // A name that was never written gives no value rather than an empty text, which lets the
    // reader tell a style that was not stored from one stored empty.
    std::optional<std::string> ReadStringIfPresent(std::string_view name) override
    {
        const auto it = Values.find(std::string(name));
        return it == Values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Open to the tests, which look up which names were written and build a settings file from the
    // texts.
    std::map<std::string, std::string> Values;
};

/// The program's settings of both styles back at their defaults.
void ResetBarStyles()
{
    // Both styles are reset because the manager outlives each test: a list changed in one would
    // otherwise be the starting point of the next.
    GetToolbarManager().Settings(TToolbarStyle::Banded).SetDefaults();
    GetToolbarManager().Settings(TToolbarStyle::Classic).SetDefaults();
}

TEST(BarMovesTest, ACommandMovesWithinItsBarOrToAnotherAndARefusedMoveChangesNothing)
{
    struct TCase {
        const char* Name;
        int32_t FromBar;
        size_t From;
        int32_t ToBar;
        // Counts places in the target bar before the item is taken out. From 0 to 2 on bar 5,
        // place 2 becomes place 1 when item 0 leaves, so the item ends up second.
        size_t To;
        // Expected from the return value, the Modified mark and the source bar's own list alike,
        // so a refused move has to leave no trace in any of them.
        bool Moved;
        std::vector<int32_t> FromHead; ///< the first items of the source bar afterwards
        std::vector<int32_t> ToHead;   ///< the first items of the target bar afterwards
    };
    using enum TCommandId;
    // Bar 5 starts with the formatting marks, full screen, the control board and the header and footer;
    // bar 6 with the spelling check, the text language, hyphenation and autocorrect.
    const TCase cases[] = {
        {"to the front of its bar", 5, 2, 5, 0, true,
         Ids({ControlBoard, ShowFormattingMarks, FullScreen, HeaderFooter}),
         Ids({ControlBoard, ShowFormattingMarks, FullScreen, HeaderFooter})},
        {"one place further", 5, 0, 5, 2, true,
         Ids({FullScreen, ShowFormattingMarks, ControlBoard, HeaderFooter}),
         Ids({FullScreen, ShowFormattingMarks, ControlBoard, HeaderFooter})},
        {"onto its own place", 5, 1, 5, 1, false,
         Ids({ShowFormattingMarks, FullScreen, ControlBoard, HeaderFooter}),
         Ids({ShowFormattingMarks, FullScreen, ControlBoard, HeaderFooter})},
        {"onto the place after it", 5, 1, 5, 2, false,
         Ids({ShowFormattingMarks, FullScreen, ControlBoard, HeaderFooter}),
         Ids({ShowFormattingMarks, FullScreen, ControlBoard, HeaderFooter})},
        {"to another bar", 5, 0, 6, 1, true,
         Ids({FullScreen, ControlBoard, HeaderFooter, ShowHorizontalRuler}),
         Ids({SpellCheck, ShowFormattingMarks, TextLanguage, Hyphenation})},
        {"to the end of another bar", 5, 0, 6, AtEnd, true,
         Ids({FullScreen, ControlBoard, HeaderFooter, ShowHorizontalRuler}),
         Ids({SpellCheck, TextLanguage, Hyphenation, AutoCorrect})},
        {"from past the end of its bar", 5, 99, 6, 0, false,
         Ids({ShowFormattingMarks, FullScreen, ControlBoard, HeaderFooter}),
         Ids({SpellCheck, TextLanguage, Hyphenation, AutoCorrect})},
        {"to an empty user bar", 6, 0, 8, 0, true,
         Ids({TextLanguage, Hyphenation, AutoCorrect, TypingAssistance}), Ids({SpellCheck})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // New settings for each case, as the expected lists are all worked out from the defaults.
        TToolbarSettings settings(TToolbarStyle::Banded, TBarScreen{});
        // Taken before the move, because the heads compared below hold at most four items and
        // would not show one lost or doubled further back.
        const size_t fromSize = ItemsOfBar(settings, c.FromBar).size(),
                     toSize = ItemsOfBar(settings, c.ToBar).size();
        EXPECT_EQ(MoveBarCommand(settings, c.FromBar, c.From, c.ToBar, c.To), c.Moved);
        EXPECT_EQ(settings.Modified, c.Moved);
        EXPECT_EQ(FirstItems(ItemsOfBar(settings, c.FromBar)), c.FromHead);
        EXPECT_EQ(FirstItems(ItemsOfBar(settings, c.ToBar)), c.ToHead);
        EXPECT_EQ(settings.BarCommands[size_t(c.FromBar)].has_value(), c.Moved)
            << "only a move gives the bar a list of its own";
        // Between two bars the source loses one item and the target gains one; within a bar the
        // length stays, so neither sum would hold.
        if (c.Moved && c.FromBar != c.ToBar) {
            EXPECT_EQ(ItemsOfBar(settings, c.FromBar).size(), fromSize - 1);
            EXPECT_EQ(ItemsOfBar(settings, c.ToBar).size(), toSize + 1);
        }
        // The first four items cannot show what was added at the end of a longer bar. The case
        // that uses AtEnd takes item 0 of bar 5, hence the fixed command here; another such case
        // with a different item would need its own.
        if (c.Moved && c.To == AtEnd) {
            EXPECT_EQ(ItemsOfBar(settings, c.ToBar).back(), TCommandId::ShowFormattingMarks);
        }
    }
}

TEST(BarMovesTest, AComboBoxTakesTheWidthTheUserGaveItToAnotherBar)
{
    TToolbarSettings settings(TToolbarStyle::Banded, TBarScreen{});
    // Read before any width is set, so that it can show further down that the font bar has gone
    // back to it.
    const int32_t fontDefault = settings.GetComboWidth(2, Id(TCommandId::FontName));
    settings.SetComboWidth(2, Id(TCommandId::FontName), fontDefault + 40);
    settings.SetComboWidth(2, Id(TCommandId::FontSize), 70);
    // The font box moves along its bar: its width stays.
    ASSERT_TRUE(MoveBarCommand(settings, 2, 0, 2, 3));
    // Moving from 0 to before 3 leaves size, bold, font, italic: the box is now at position 2,
    // which is where the next move takes it from.
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::FontName)), fontDefault + 40);
    // Then to the paragraph bar: the width goes with it, and the size box keeps its own.
    ASSERT_TRUE(MoveBarCommand(settings, 2, 2, 3, 0));
    EXPECT_EQ(ItemsOfBar(settings, 3).front(), TCommandId::FontName);
    EXPECT_EQ(settings.GetComboWidth(3, Id(TCommandId::FontName)), fontDefault + 40);
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::FontName)), fontDefault)
        << "no width left behind on the font bar";
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::FontSize)), 70);
    // A box the user never sized takes no record along.
    const size_t records = settings.ComboWidths.size();
    // Since the font box was put at the front of bar 3, position 1 is the style box, whose width
    // was not set here. The number of records must therefore stay the same.
    ASSERT_TRUE(MoveBarCommand(settings, 3, 1, 6, 0));
    EXPECT_EQ(settings.ComboWidths.size(), records);
}

TEST(ToolbarManagerTest, EachStyleKeepsItsOwnSettingsThroughTheSettingsFile)
{
    ResetBarStyles();
    // A manager of its own, apart from the shared one, so the changes below do not reach the bars
    // of other tests.
    TToolbarManager manager;
    TToolbarSettings& banded = manager.Settings(TToolbarStyle::Banded);
    TToolbarSettings& classic = manager.Settings(TToolbarStyle::Classic);
    ASSERT_TRUE(MoveBarCommand(banded, 5, 0, 6, 0));
    ASSERT_TRUE(MoveBarCommand(classic, ClassicBarIndex, 0, ClassicBarIndex, 3));
    // A plain value is changed beside the list, so that the round trip covers both kinds of
    // setting.
    classic.Rows = 4;
    // The addresses are compared, not the contents: the active settings must be the manager's own
    // object, so that a change made through them is kept.
    EXPECT_EQ(&manager.ActiveSettings(0), &banded);
    EXPECT_EQ(&manager.ActiveSettings(1), &classic);
    EXPECT_EQ(&manager.ActiveSettings(7), &banded) << "an unknown style option is the banded style";

    TKeptSettings store;
    manager.WriteSettings(store);
    EXPECT_TRUE(store.Values.count("Toolbars"));
    EXPECT_TRUE(store.Values.count("ToolbarsClassic"));
    // Read back through a settings file.
    auto ini =
        platform::TIniFile::FromText("[General]\r\nToolbars=" + store.Values["Toolbars"] +
                                         "\r\nToolbarsClassic=" + store.Values["ToolbarsClassic"] + "\r\n",
                                     true);
    // The key has to be opened before reading, as the values stand under the General heading and
    // are asked for by their bare names.
    ini->OpenKey("General");

    TToolbarManager loaded;
    // What was there before is replaced, not added to.
    loaded.Settings(TToolbarStyle::Banded).Rows = 1;
    loaded.ReadSettings(*ini);
    EXPECT_TRUE(loaded.Settings(TToolbarStyle::Banded).SameAs(banded));
    EXPECT_TRUE(loaded.Settings(TToolbarStyle::Classic).SameAs(classic));
    // The default order starts with new, open, save. Moving item 0 to before 3 puts it at place 2
    // once it is out, so new comes third and the item after it stays fourth.
    EXPECT_EQ(FirstItems(ItemsOfBar(loaded.Settings(TToolbarStyle::Classic), ClassicBarIndex)),
              (std::vector<int32_t>{Id(TCommandId::FileOpen), Id(TCommandId::FileSave),
                                    Id(TCommandId::FileNew), Id(TCommandId::SendByEmail)}));
    // The banded style's bar 6 received an item above. The same bar of the classic style is
    // compared with newly made settings to show that the two do not share lists.
    EXPECT_EQ(ItemsOfBar(loaded.Settings(TToolbarStyle::Classic), 6),
              ItemsOfBar(TToolbarSettings(TToolbarStyle::Classic, {}), 6))
        << "the banded style's change stays out of the classic style";

    // A style the user never changed is not written, and reads back as its defaults.
    TToolbarManager untouched;
    // The assignment copies everything, the Modified mark included, while the classic settings of
    // this manager stay at their defaults.
    untouched.Settings(TToolbarStyle::Banded) = banded;
    TKeptSettings fresh;
    untouched.WriteSettings(fresh);
    EXPECT_TRUE(fresh.Values.count("Toolbars"));
    EXPECT_FALSE(fresh.Values.count("ToolbarsClassic"));
    // The same manager still holds the changed classic style with its 4 rows. Reading a store
    // without that name has to take it back to 2 rows, not leave the old values standing.
    loaded.ReadSettings(fresh);
    EXPECT_FALSE(loaded.Settings(TToolbarStyle::Classic).Modified);
    EXPECT_EQ(loaded.Settings(TToolbarStyle::Classic).Rows, 2);
}

TEST(ToolbarManagerTest, ADamagedStoredValueKeepsTheRecordsBeforeTheDamageAndTouchesNoOtherStyle)
{
    TToolbarManager manager;
    // Rows 4, then a bar's own list whose length runs past the end of the value.
    const std::vector<uint8_t> stored = {20, 0, 4, 0, 4, 0, 0, 0, 80, 0, 40, 0, 6, 0, 0, 0, 0x20, 3};
    auto ini = platform::TIniFile::FromText(
        "[General]\r\nToolbarsClassic=" + platform::EncodeHex(stored) + "\r\nToolbars=zz\r\n", true);
    ini->OpenKey("General");
    manager.ReadSettings(*ini);
    const TToolbarSettings& classic = manager.Settings(TToolbarStyle::Classic);
    // 4 differs from the 2 rows the classic style has by default, so the value can only come from
    // the record before the damaged one.
    EXPECT_EQ(classic.Rows, 4);
    // A list that is cut short is dropped as a whole: the bar gets no list of its own, not even a
    // partial one.
    EXPECT_FALSE(classic.BarCommands[5].has_value());
    EXPECT_EQ(manager.Settings(TToolbarStyle::Banded).Rows, 3) << "a value that is no hexadecimal is empty";
}

// Puts a band on a form and plays drags on it with mouse input. The band is filled from the shared
// settings, so a test can see the outcome of a drop both in Banded() and in the bars.
class BarDraggingTest : public uitest::UiTest {
protected:
    // The base class goes first because the owner and the form come from it. The settings are
    // reset before the band is filled, or it would show what an earlier test left.
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        ResetBarStyles();
        m_form = NewForm(0, 0, 1920, 400);
        m_band = new TCommandBarBand(m_owner.get());
        m_band->SetParent(m_form);
        RefillBand(*m_band);
    }
    void TearDown() override
    {
        // A check that fails between press and release ends the test with a drag still under way.
        // It is ended first, before the settings are reset and the base class clears up.
        platform::AbortDrag();
        ResetBarStyles();
        uitest::UiTest::TearDown();
    }
    // Refers to the live settings, so a later read shows what a drop has changed without fetching
    // anything again.
    TToolbarSettings& Banded() { return GetToolbarManager().Settings(TToolbarStyle::Banded); }
    // The index must be one for which the band has a bar, as the pointer is followed without a
    // check.
    TCommandBar& Bar(int32_t index) { return *m_band->Bar(index); }
    /// A point of a bar's item in screen coordinates: its centre, or just inside its left or right edge.
    host::TPoint PointOf(int32_t bar, int32_t command, char where = 'c')
    {
        const TCommandBar& b = Bar(bar);
        const int32_t item = b.ItemOfCommand(command);
        // A failed EXPECT lets the function go on, and an ASSERT cannot be used in a function that
        // returns a value. That is why the index is held at 0 or above on the next line.
        EXPECT_GE(item, 0) << command << " on bar " << bar;
        const TBarItemPlace& place = b.Layout().Items[size_t(std::max(item, 0))];
        // A split button is two items, the button and its arrow part. With a button 30 wide at 3
        // and an arrow of 12 the right edge is 45, so 'r' gives 43, on the arrow, while 'c' gives
        // 18, the middle of the button part.
        int32_t right = place.Left + place.Width;
        if (size_t(item + 1) < b.Layout().Items.size() && b.Layout().Items[size_t(item + 1)].IsArrowPart)
            right += b.Layout().Items[size_t(item + 1)].Width;
        const int32_t x = where == 'l'   ? place.Left + 2
                          : where == 'r' ? right - 2
                                         : place.Left + place.Width / 2;
        // Mouse input is sent in screen coordinates, whereas the layout counts from the bar's own
        // corner.
        return b.ClientToScreen({x, place.Top + place.Height / 2});
    }
    /// A combo box of a bar (or of its overflow bar).
    platform::TAdvComboBox& Box(TCommandBar& bar, int32_t command)
    {
        // A box that does not fit on the bar stands in the overflow bar instead, so both are
        // searched, the bar itself first.
        platform::TAdvComboBox* box = bar.ComboBox(command);
        if (!box && bar.OverflowBar())
            box = bar.OverflowBar()->ComboBox(command);
        EXPECT_NE(box, nullptr) << command << " on bar " << bar.Index();
        return *box;
    }
    /// A point of a combo box in screen coordinates: 'e' in its edit field, 'a' on its arrow (the
    /// box's own window), 'l' or 'r' just inside its left or right edge.
    host::TPoint PointOfBox(platform::TAdvComboBox& box, char where)
    {
        const int32_t w = box.ClientWidth(), h = box.ClientHeight();
        // For a box 120 wide, 'e' gives 40, 'a' 116, 'l' 3 and 'r' 117.
        const int32_t x = where == 'e' ? w / 3 : where == 'a' ? w - 4 : where == 'l' ? 3 : w - 3;
        const host::TPoint point = box.ClientToScreen({x, h / 2});
        // The edit field is a window of its own inside the box, so a press there reaches a
        // different window than one on the arrow. Both must start the drag, and this makes sure
        // that the intended one is hit.
        if (where == 'e') {
            EXPECT_EQ(host::WindowFromPoint(point), box.EditWindow()) << "the press lands in the edit field";
        }
        if (where == 'a') {
            EXPECT_EQ(host::WindowFromPoint(point), box.Handle()) << "the press lands on the box's window";
        }
        return point;
    }
    /// A point just inside the left ('L') or right ('R') end of a combo box's edit field.
    host::TPoint PointOfEdit(platform::TAdvComboBox& box, char where)
    {
        // The rectangle is already in screen coordinates, so the point needs no conversion, unlike
        // those taken from a layout.
        host::TRect edit;
        EXPECT_TRUE(host::GetWindowRect(box.EditWindow(), edit));
        return {where == 'L' ? edit.Left + 2 : edit.Right - 2, (edit.Top + edit.Bottom) / 2};
    }
    /// A point of an item: a combo box's ('e', 'a', 'l', 'r', 'L', 'R') or a button's ('c', 'l', 'r').
    host::TPoint PointOfItem(int32_t bar, int32_t command, char where)
    {
        // Combo boxes and buttons take different letters: 'c' is for buttons, 'e', 'a', 'L' and
        // 'R' for boxes, and 'l' and 'r' for both.
        if (!IsComboCommand(command))
            return PointOf(bar, command, where);
        platform::TAdvComboBox& box = Box(Bar(bar), command);
        return where == 'L' || where == 'R' ? PointOfEdit(box, where) : PointOfBox(box, where);
    }
    // Pumping the messages after each step lets the windows handle it, so that a test can look at
    // the state between press and release.
    void Press(host::TPoint at, uint32_t modifiers)
    {
        host::SendMouseInput(host::TPointerAction::Press, host::TPointerButton::Left, at, modifiers);
        Pump();
    }
    void MoveTo(host::TPoint at)
    {
        host::SendMouseInput(host::TPointerAction::Move, host::TPointerButton::None, at);
        Pump();
    }
    void Release(host::TPoint at)
    {
        host::SendMouseInput(host::TPointerAction::Release, host::TPointerButton::Left, at);
        Pump();
    }
    // Both points are worked out by the caller before the press, so a layout that changes on the
    // drop cannot shift them. The modifiers go with the press alone; the move and the release pass
    // none.
    void Drag(host::TPoint from, host::TPoint to, uint32_t modifiers = host::MOD_ALT)
    {
        Press(from, modifiers);
        MoveTo(to);
        Release(to);
    }

    platform::TForm* m_form = nullptr;
    TCommandBarBand* m_band = nullptr;
};

TEST_F(BarDraggingTest, AnItemDraggedWithAltMovesOnItsBarToAnotherBarOrOffTheBars)
{
    struct TCase {
        const char* Name;
        int32_t FromBar;
        int32_t Command;
        int32_t ToBar; ///< -1: below the band
        int32_t ToCommand;
        char Where; ///< 'l' or 'r': just inside the target's left or right edge
        std::vector<int32_t> FromHead;
        std::vector<int32_t> ToHead;
        bool Modified;
    };
    using enum TCommandId;
    // The edge that is pointed at gives the position: the left edge of hyphenation on bar 6 is
    // place 2, so the spelling check, dragged from 0, ends up at 1. The right edge of the spelling
    // check is place 1, which is also the left edge of the text language.
    const TCase cases[] = {
        {"to the front of its bar", 6, Id(Hyphenation), 6, Id(SpellCheck), 'l',
         Ids({Hyphenation, SpellCheck, TextLanguage, AutoCorrect}),
         Ids({Hyphenation, SpellCheck, TextLanguage, AutoCorrect}), true},
        {"one place further", 6, Id(SpellCheck), 6, Id(Hyphenation), 'l',
         Ids({TextLanguage, SpellCheck, Hyphenation, AutoCorrect}),
         Ids({TextLanguage, SpellCheck, Hyphenation, AutoCorrect}), true},
        {"onto its own place: refused", 6, Id(TextLanguage), 6, Id(TextLanguage), 'l',
         Ids({SpellCheck, TextLanguage, Hyphenation, AutoCorrect}),
         Ids({SpellCheck, TextLanguage, Hyphenation, AutoCorrect}), false},
        {"onto the place after it: refused", 6, Id(SpellCheck), 6, Id(TextLanguage), 'l',
         Ids({SpellCheck, TextLanguage, Hyphenation, AutoCorrect}),
         Ids({SpellCheck, TextLanguage, Hyphenation, AutoCorrect}), false},
        {"to another bar", 5, Id(ShowFormattingMarks), 6, Id(SpellCheck), 'r',
         Ids({FullScreen, ControlBoard, HeaderFooter, ShowHorizontalRuler}),
         Ids({SpellCheck, ShowFormattingMarks, TextLanguage, Hyphenation}), true},
        {"off the bars: removed",
         6,
         Id(SpellCheck),
         -1,
         0,
         'c',
         Ids({TextLanguage, Hyphenation, AutoCorrect, TypingAssistance}),
         {},
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Settings first, then the band: the points below are read from the layout, which must
        // already be the default one for the case.
        ResetBarStyles();
        RefillBand(*m_band);
        m_band->HideAllOverflows();
        // 100 pixels below the band is still on the form but on no bar, which makes the drop a
        // removal.
        const host::TPoint to = c.ToBar < 0 ? m_form->ClientToScreen({600, m_band->Height() + 100})
                                            : PointOf(c.ToBar, c.ToCommand, c.Where);
        Drag(PointOf(c.FromBar, c.Command), to);
        EXPECT_FALSE(platform::DragControl()) << "the drag ended";
        // A refused drop on the item's own bar must not be taken for a drop off the bars: the item
        // stays and nothing is marked as changed.
        EXPECT_EQ(Banded().Modified, c.Modified);
        EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), c.FromBar)), c.FromHead);
        // With the drop below the band there is no target bar, and the empty ToHead is not looked
        // at.
        if (c.ToBar >= 0) {
            EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), c.ToBar)), c.ToHead);
        }
        // The band shows the settings it was filled from again.
        EXPECT_EQ(Bar(c.FromBar).Layout().Items.front().Command, c.FromHead.front());
        // -1 stands for no item being dragged; left at an old index, the bar would still show one.
        EXPECT_EQ(Bar(c.FromBar).DraggedItem, -1);
    }
}

TEST_F(BarDraggingTest, AComboBoxPressedWithAltMovesAsAButtonDoesAndShowsWhatItShowed)
{
    struct TCase {
        const char* Name;
        int32_t FromBar;
        int32_t Command;
        char FromWhere; ///< 'e' in the box's edit field, 'a' on its arrow, 'c' a button's centre
        int32_t ToBar;  ///< -1: below the band
        int32_t ToCommand;
        char ToWhere;
        std::vector<int32_t> FromHead;
        std::vector<int32_t> ToHead;
        bool Modified;
    };
    using enum TCommandId;
    // The font bar starts with the font and size boxes, bold, italic and underline; the paragraph bar with
    // the style box, align left and centre.
    const TCase cases[] = {
        {"the font box, by its edit field, after Italique", 2, Id(FontName), 'e', 2, Id(Italic), 'r',
         Ids({FontSize, Bold, Italic, FontName}), Ids({FontSize, Bold, Italic, FontName}), true},
        {"the size box, by its arrow, onto the front of the paragraph bar's style box", 2, Id(FontSize), 'a',
         3, Id(StyleByName), 'L', Ids({FontName, Bold, Italic, Underline}),
         Ids({FontSize, StyleByName, AlignLeft, AlignCentre}), true},
        {"a button onto the right end of a box's edit field goes after the box", 2, Id(Italic), 'c', 2,
         Id(FontName), 'R', Ids({FontName, Italic, FontSize, Bold}), Ids({FontName, Italic, FontSize, Bold}),
         true},
        {"a box onto its own edit field: refused, and kept", 2, Id(FontName), 'e', 2, Id(FontName), 'L',
         Ids({FontName, FontSize, Bold, Italic}), Ids({FontName, FontSize, Bold, Italic}), false},
        {"a box onto the arrow of the box after it: refused", 2, Id(FontName), 'e', 2, Id(FontSize), 'l',
         Ids({FontName, FontSize, Bold, Italic}), Ids({FontName, FontSize, Bold, Italic}), false},
        {"a box off the bars: removed",
         2,
         Id(FontSize),
         'e',
         -1,
         0,
         'c',
         Ids({FontName, Bold, Italic, Underline}),
         {},
         true},
    };
    // Dropping on a box follows the same rule as on a button. The size box is at place 1, so the
    // font box dropped at its left edge, from 0, would land where it already stands and is
    // refused.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetBarStyles();
        RefillBand(*m_band);
        m_band->HideAllOverflows();
        const bool box = IsComboCommand(c.Command);
        // The text is set before the drag so that it can be looked for afterwards in whichever bar
        // the box then stands.
        if (box)
            Box(Bar(c.FromBar), c.Command).SetWideCaption(u"Libre");
        const host::TPoint to = c.ToBar < 0 ? m_form->ClientToScreen({600, m_band->Height() + 100})
                                            : PointOfItem(c.ToBar, c.ToCommand, c.ToWhere);
        Drag(PointOfItem(c.FromBar, c.Command, c.FromWhere), to);
        EXPECT_FALSE(platform::DragControl()) << "the drag ended";
        EXPECT_EQ(Banded().Modified, c.Modified);
        EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), c.FromBar)), c.FromHead);
        if (c.ToBar >= 0) {
            EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), c.ToBar)), c.ToHead);
        }
        // Every box stands at its item's place, shows what it showed, and took no focus.
        for (const int32_t bar : {c.FromBar, c.ToBar < 0 ? c.FromBar : c.ToBar}) {
            // When the box was dragged off the bars or stayed on one, the same bar comes up twice
            // here, which does no harm because the checks change nothing.
            for (const TBarItemPlace& place : Bar(bar).Layout().Items) {
                if (!place.IsCombo)
                    continue;
                // Looked up by command after the drop, as the box may by then stand on another bar
                // than before.
                platform::TAdvComboBox& shown = Box(Bar(bar), place.Command);
                EXPECT_EQ(shown.Left(), place.Left) << place.Command;
                EXPECT_FALSE(shown.DroppedDown()) << place.Command;
                EXPECT_EQ(shown.Color(), graphics::SystemColor(5)) << "back to the window colours";
                if (box && place.Command == c.Command) {
                    EXPECT_EQ(shown.GetWideCaption(), u"Libre");
                }
            }
        }
        const host::THwnd focus = host::GetFocus();
        for (const int32_t command : {Id(TCommandId::FontName), Id(TCommandId::FontSize)}) {
            // The size box may have gone to the paragraph bar or been removed, so each box is
            // looked for on the font bar before it is asked for its edit window.
            if (Bar(2).ComboBox(command)) {
                EXPECT_NE(focus, Bar(2).ComboBox(command)->EditWindow());
            }
        }
        if (c.ToBar < 0 && box) {
            EXPECT_EQ(Bar(c.FromBar).ComboBox(c.Command), nullptr) << "the removed box is gone";
        }
    }
}

TEST_F(BarDraggingTest, TheDraggedBoxTakesTheHighlightWhileItsListStaysClosed)
{
    platform::TAdvComboBox& font = Box(Bar(2), Id(TCommandId::FontName));
    // The press is sent alone, without Drag(), because the highlight and the closed list can only
    // be seen before the release.
    Press(PointOfBox(font, 'e'), host::MOD_ALT);
    ASSERT_TRUE(platform::DragControl()) << "Alt and a press in the box's edit field start its drag";
    EXPECT_EQ(Bar(2).DraggedItem, Bar(2).ItemOfCommand(Id(TCommandId::FontName)));
    EXPECT_FALSE(font.DroppedDown());
    EXPECT_NE(host::GetFocus(), font.EditWindow()) << "no text edit starts";
    EXPECT_EQ(font.Color(), graphics::SystemColor(13));
    EXPECT_EQ(font.Font().Color(), graphics::SystemColor(14));
    const host::TPoint over = PointOf(2, Id(TCommandId::Italic), 'r');
    MoveTo(over);
    // Any place from 0 up means that a mark is shown; its exact place is not checked here.
    EXPECT_GE(Bar(2).DropMarkX, 0) << "the insertion mark after Italique";
    Release(over);
    EXPECT_EQ(Bar(2).DropMarkX, -1);
    EXPECT_EQ(Bar(2).DraggedItem, -1);
    // Fetched again through the bar instead of the reference taken before the drop, so the check
    // holds for the box that now stands there.
    EXPECT_EQ(Box(Bar(2), Id(TCommandId::FontName)).Color(), graphics::SystemColor(5));

    // Without Alt a press on the arrow opens the list as before.
    platform::TAdvComboBox& size = Box(Bar(2), Id(TCommandId::FontSize));
    // The handler below counts through a reference to this local, so it is taken off again at the
    // end, before the variable goes and while the box still exists.
    int32_t opened = 0;
    size.OnDropDown = [&opened](platform::TComponent*) {
        ++opened;
    };
    Press(PointOfBox(size, 'a'), 0);
    EXPECT_FALSE(platform::DragControl());
    EXPECT_EQ(opened, 1);
    size.SetDroppedDown(false);
    Release(PointOfBox(size, 'a'));
    size.OnDropDown = nullptr;
}

TEST_F(BarDraggingTest, AComboBoxGoesIntoItsBarsOverflowWindowAndComesBack)
{
    // The font bar as narrow as its widest item: most of it overflows.
    Banded().BarWidths[2] = 1;
    // The width of 1 is only a setting until the band is filled again; then the bar lays itself
    // out with it and gives an overflow.
    RefillBand(*m_band);
    TCommandBar& bar = Bar(2);
    ASSERT_TRUE(bar.Layout().OverflowFrom);
    bar.ShowOverflow();
    // The overflow window has to be up and laid out before points in it can be taken.
    Pump();
    TCommandBar& inner = *bar.OverflowBar();
    ASSERT_TRUE(bar.IsOverflowShown());
    Box(bar, Id(TCommandId::FontName)).SetWideCaption(u"Libre");
    // Refers into the overflow bar's layout, which the drop changes. It serves only to work out
    // the target point, and that is done before the drag starts.
    const TBarItemPlace& last = inner.Layout().Items.back();
    Drag(PointOfBox(Box(bar, Id(TCommandId::FontName)), 'e'),
         inner.ClientToScreen({last.Left + last.Width - 2, last.Top + last.Height / 2}));
    EXPECT_EQ(ItemsOfBar(Banded(), 2).back(), TCommandId::FontName) << "at the end of the overflow window";
    EXPECT_EQ(bar.ComboBox(Id(TCommandId::FontName)), nullptr);
    // The box must be in exactly one of the two places: gone from the bar, present in the overflow
    // bar, and with its text.
    ASSERT_NE(inner.ComboBox(Id(TCommandId::FontName)), nullptr) << "the box is in the overflow window";
    EXPECT_EQ(inner.ComboBox(Id(TCommandId::FontName))->GetWideCaption(), u"Libre");

    // And back to the front of the bar, pressed in its edit field in the overflow window.
    bar.ShowOverflow();
    Pump();
    // With the font box at the end of the list, the size box is first, so its left end is place 0
    // and the drop restores the default order of the two.
    Drag(PointOfBox(*inner.ComboBox(Id(TCommandId::FontName)), 'e'),
         PointOfItem(2, Id(TCommandId::FontSize), 'L'));
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 2), 2),
              (std::vector<int32_t>{Id(TCommandId::FontName), Id(TCommandId::FontSize)}));
    EXPECT_EQ(inner.ComboBox(Id(TCommandId::FontName)), nullptr);
    ASSERT_NE(bar.ComboBox(Id(TCommandId::FontName)), nullptr);
    EXPECT_EQ(bar.ComboBox(Id(TCommandId::FontName))->GetWideCaption(), u"Libre");
}

TEST_F(BarDraggingTest, WhileCustomisingAPressOnABoxOfTheSelectedBarMovesIt)
{
    // Both bars are being customised but only bar 2 is selected, so a difference between them can
    // only come from the selection.
    Bar(2).Customising = Bar(3).Customising = true;
    Bar(2).SelectedForCustomising = true;
    // A box of a bar that is not selected opens its list.
    platform::TAdvComboBox& style = Box(Bar(3), Id(TCommandId::StyleByName));
    int32_t opened = 0;
    style.OnDropDown = [&opened](platform::TComponent*) {
        ++opened;
    };
    Press(PointOfBox(style, 'a'), 0);
    EXPECT_FALSE(platform::DragControl());
    EXPECT_EQ(opened, 1);
    style.SetDroppedDown(false);
    Release(PointOfBox(style, 'a'));
    style.OnDropDown = nullptr;

    // No modifier is passed, since the selection takes the place of Alt. The size box goes from 1
    // to after bold, place 3, and stands at 2 once it has been taken out.
    Drag(PointOfItem(2, Id(TCommandId::FontSize), 'e'), PointOf(2, Id(TCommandId::Bold), 'r'), 0);
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 2)),
              (std::vector<int32_t>{Id(TCommandId::FontName), Id(TCommandId::Bold), Id(TCommandId::FontSize),
                                    Id(TCommandId::Italic)}));
    // Only the selected bar takes it: dropped on another, away from its own, it leaves.
    Drag(PointOfItem(2, Id(TCommandId::FontSize), 'e'), PointOfItem(3, Id(TCommandId::StyleByName), 'L'), 0);
    // A bar that refuses the drop counts like the empty form: the item is removed from its own
    // bar. With Alt and no customisation the same move would have put it on the other bar.
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 2)),
              (std::vector<int32_t>{Id(TCommandId::FontName), Id(TCommandId::Bold), Id(TCommandId::Italic),
                                    Id(TCommandId::Underline)}));
    EXPECT_EQ(ItemsOfBar(Banded(), 3).front(), TCommandId::StyleByName);
}

TEST_F(BarDraggingTest, TheDraggedItemAndTheInsertionMarkShowWhileTheDragLasts)
{
    // The press and the moves are sent one by one, so that the mark can be checked on each bar
    // while the button is still down.
    Press(PointOf(6, Id(TCommandId::Hyphenation)), host::MOD_ALT);
    ASSERT_TRUE(platform::DragControl()) << "Alt and a press on an item start its drag";
    EXPECT_EQ(Bar(6).DraggedItem, Bar(6).ItemOfCommand(Id(TCommandId::Hyphenation)));
    // Hyphenation is at 2 and autocorrect at 3, so the left edge of autocorrect is the place right
    // after the dragged item.
    MoveTo(PointOf(6, Id(TCommandId::AutoCorrect), 'l'));
    ASSERT_TRUE(platform::DragIsActive());
    EXPECT_EQ(Bar(6).DropMarkX, -1) << "the place after the item is refused and shows no mark";
    const host::TPoint over = PointOf(5, Id(TCommandId::FullScreen), 'l');
    MoveTo(over);
    TCommandBar& target = Bar(5);
    EXPECT_EQ(Bar(6).DropMarkX, -1) << "the mark left the bar";
    // An ASSERT, because the value is used as an index into a row of pixels below and -1 would
    // read outside it.
    ASSERT_GE(target.DropMarkX, 0);
    // Painting is otherwise put off until later. Forcing it now gets the mark onto the window
    // before the picture is taken.
    host::UpdateWindow(target.Handle());
    const auto shown = host::GrabWindow(target.Handle());
    ASSERT_NE(shown, nullptr);
    const int32_t y = target.ScreenToClient(over).Y;
    // The mask leaves out the top byte, which is not part of the colour, so that black compares as
    // 0.
    EXPECT_EQ(host::PixelToColor(shown->Row(y)[target.DropMarkX]) & 0xFFFFFF, 0u)
        << "the black insertion mark";

    Release(over);
    EXPECT_EQ(target.DropMarkX, -1);
    EXPECT_EQ(Bar(6).DraggedItem, -1);
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 5)),
              (std::vector<int32_t>{Id(TCommandId::ShowFormattingMarks), Id(TCommandId::Hyphenation),
                                    Id(TCommandId::FullScreen), Id(TCommandId::ControlBoard)}));
}

TEST_F(BarDraggingTest, AnItemGoesIntoAndComesOutOfItsBarsOverflowWindow)
{
    TCommandBar& bar = Bar(0);
    ASSERT_TRUE(bar.Layout().OverflowFrom) << "the file bar's 22 buttons do not all fit";
    // Copied out of the layout, because the drop lays the bar out again and the value from before
    // it is needed for the expected list.
    const size_t from = *bar.Layout().OverflowFrom;
    bar.ShowOverflow();
    Pump();
    TCommandBar& inner = *bar.OverflowBar();
    ASSERT_TRUE(bar.IsOverflowShown());
    const TBarItemPlace& first = inner.Layout().Items.front();
    const host::TPoint intoOverflow = inner.ClientToScreen({first.Left + 2, first.Top + first.Height / 2});
    const std::vector<int32_t> before = ItemsOfBar(Banded(), 0);

    // The first button goes before the overflow window's first item.
    Drag(PointOf(0, Id(TCommandId::FileNew)), intoOverflow);
    std::vector<int32_t> expected = before;
    expected.erase(expected.begin());
    // Taking item 0 out moves all the others down by one. If the overflow starts at 18, its first
    // item is then at 17, and the dragged button goes in there, just before it.
    expected.insert(expected.begin() + ptrdiff_t(from - 1), Id(TCommandId::FileNew));
    EXPECT_EQ(ItemsOfBar(Banded(), 0), expected);

    // And back from the overflow window to the front of the bar.
    bar.ShowOverflow();
    Pump();
    // (The bar lays itself out again: the wider split button may not fit where it went.)
    const TBarItemPlace& again = bar.OverflowBar()->Layout().Items.front();
    // Kept by value, since the reference points into a layout that the next drag replaces.
    const int32_t moved = again.Command;
    Drag(bar.OverflowBar()->ClientToScreen({again.Left + again.Width / 2, again.Top + again.Height / 2}),
         PointOf(0, Id(TCommandId::FileOpen), 'l'));
    // The new button left the front in the first drag, so open is the first item and its left edge
    // is place 0.
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 0), 2),
              (std::vector<int32_t>{moved, Id(TCommandId::FileOpen)}));
    EXPECT_EQ(ItemsOfBar(Banded(), 0).size(), before.size());
}

TEST_F(BarDraggingTest, WhileCustomisingOnlyTheSelectedBarMovesItsItemsAndOnlyItTakesThem)
{
    // Without Alt and without customisation a press is a click, not a drag.
    Press(PointOf(6, Id(TCommandId::SpellCheck)), 0);
    EXPECT_FALSE(platform::DragControl());
    // The button is let go below the band, not on the item, so that the press does not end there
    // as a click.
    Release(m_form->ClientToScreen({600, m_band->Height() + 100}));

    // Bar 5 is being customised without being selected, which is the state that must neither start
    // a drag nor take a drop.
    Bar(6).Customising = Bar(5).Customising = true;
    Bar(6).SelectedForCustomising = true;
    Press(PointOf(5, Id(TCommandId::ShowFormattingMarks)), 0);
    EXPECT_FALSE(platform::DragControl()) << "a bar not selected does not drag";
    Release(m_form->ClientToScreen({600, m_band->Height() + 100}));

    Drag(PointOf(6, Id(TCommandId::SpellCheck)), PointOf(6, Id(TCommandId::Hyphenation), 'r'), 0);
    // The spelling check goes from 0 to after hyphenation, place 3, and stands at 2 after it has
    // been taken out.
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 6)),
              (std::vector<int32_t>{Id(TCommandId::TextLanguage), Id(TCommandId::Hyphenation),
                                    Id(TCommandId::SpellCheck), Id(TCommandId::AutoCorrect)}));

    // Dropped on a bar that refuses it, away from its own bar, the item leaves.
    Drag(PointOf(6, Id(TCommandId::TextLanguage)), PointOf(5, Id(TCommandId::ShowFormattingMarks), 'l'), 0);
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 5)),
              (std::vector<int32_t>{Id(TCommandId::ShowFormattingMarks), Id(TCommandId::FullScreen),
                                    Id(TCommandId::ControlBoard), Id(TCommandId::HeaderFooter)}));
    EXPECT_EQ(FirstItems(ItemsOfBar(Banded(), 6)),
              (std::vector<int32_t>{Id(TCommandId::Hyphenation), Id(TCommandId::SpellCheck),
                                    Id(TCommandId::AutoCorrect), Id(TCommandId::TypingAssistance)}));
}

// "Commandes disponibles" of the customisation dialog: a command dragged from the list joins the bar
// being customised where it is dropped; every other bar refuses it, and nothing changes then.
TEST_F(BarDraggingTest, ACommandDraggedFromTheListOfAvailableCommandsJoinsTheSelectedBar)
{
    auto* list = new platform::TListBox(m_owner.get());
    list->SetParent(m_form);
    list->SetBounds(20, m_band->Height() + 40, 300, 120);
    list->Items().AddW(u"Synonymes");
    // In this mode a plain press on the list begins the drag by itself, so the cases below need no
    // modifier.
    list->SetDragMode(1);
    // One object on the stack serves all the cases. The handler hands out its address, so it has
    // to last longer than the last drag.
    TAvailableCommandDrag drag(Id(TCommandId::Thesaurus));
    list->OnStartDrag = [&drag](platform::TComponent*, platform::TDragObject*& object) {
        object = &drag;
    };
    const host::TPoint item = list->ClientToScreen({30, 8});
    struct TCase {
        const char* Name;
        int32_t Selected; ///< the bar being customised; -1 for none
        int32_t ToBar;
        int32_t ToCommand;
        char Where;
        bool Taken;
    };
    const TCase cases[] = {
        {"before an item of the selected bar", 6, 6, Id(TCommandId::SpellCheck), 'l', true},
        {"after an item of the selected bar", 6, 6, Id(TCommandId::SpellCheck), 'r', true},
        {"a bar not selected refuses it", 6, 5, Id(TCommandId::ShowFormattingMarks), 'l', false},
        {"no bar takes it outside customisation", -1, 6, Id(TCommandId::SpellCheck), 'l', false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetBarStyles();
        RefillBand(*m_band);
        for (int32_t bar : {5, 6}) {
            // With Selected at -1 neither bar is being customised, and no bar index equals it, so
            // both marks are off.
            Bar(bar).Customising = c.Selected >= 0;
            Bar(bar).SelectedForCustomising = bar == c.Selected;
        }
        const std::vector<int32_t> before = ItemsOfBar(Banded(), c.ToBar);
        const auto at = std::find(before.begin(), before.end(), c.ToCommand);
        // The position found is used to build the expected list, so the case cannot go on without
        // it.
        ASSERT_NE(at, before.end());
        std::vector<int32_t> expected = before;
        // The spelling check is at 0 on bar 6: dropped at its left edge the new command gets index
        // 0, at its right edge index 1. Nothing is taken out first, so no place shifts.
        if (c.Taken)
            expected.insert(expected.begin() + (at - before.begin()) + (c.Where == 'r' ? 1 : 0),
                            Id(TCommandId::Thesaurus));
        Drag(item, PointOf(c.ToBar, c.ToCommand, c.Where), 0);
        EXPECT_EQ(ItemsOfBar(Banded(), c.ToBar), expected);
        EXPECT_EQ(Banded().Modified, c.Taken);
        // The sign of a change must not carry over from one case to the next: the second case
        // expects it, the third does not.
        EXPECT_EQ(TakeCustomisedBarsChanged(), c.Taken) << "the dialog shows its lists again";
    }
}

// Runs on a whole main window, as the style is switched through the view options and not on the
// band directly.
class BarStylesTest : public ::testing::Test {
protected:
    BarStylesTest() { m_main = MakeMainForm(); }
    ~BarStylesTest() override
    {
        // The options and the toolbar settings belong to the whole process, so both are put back
        // for the tests that follow.
        platform::ViewOptions() = m_keptView;
        ResetBarStyles();
        PutAwayMainForm(m_main);
    }
    TMainForm* m_main = nullptr;
    // A copy, not a reference. Member initialisers run before the constructor's body, so it is
    // taken before the main form is made and holds the options as they were found.
    platform::TViewOptions m_keptView = platform::ViewOptions();
};

TEST_F(BarStylesTest, SwitchingStyleBringsBackThatStylesOwnBars)
{
    ResetBarStyles();
    TCommandBarBand& band = *m_main->Band();
    TToolbarSettings& banded = GetToolbarManager().Settings(TToolbarStyle::Banded);
    TToolbarSettings& classic = GetToolbarManager().Settings(TToolbarStyle::Classic);
    // Each style gets a change that shows in its first item: full screen leads bar 5 once the
    // formatting marks have gone to the end, and save leads the classic bar after moving from 2 to
    // 0.
    ASSERT_TRUE(MoveBarCommand(banded, 5, 0, 5, AtEnd));
    ASSERT_TRUE(MoveBarCommand(classic, ClassicBarIndex, 2, ClassicBarIndex, 0));
    RefillBand(band);

    struct TStep {
        uint8_t Style;
        int32_t Bar;
        int32_t First;
    };
    // The classic style comes twice, so that its own bars are also seen to return after the banded
    // style has been shown in between.
    const TStep steps[] = {{1, ClassicBarIndex, Id(TCommandId::FileSave)},
                           {0, 5, Id(TCommandId::FullScreen)},
                           {1, ClassicBarIndex, Id(TCommandId::FileSave)}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Style);
        platform::ViewOptions().Toolbars[1] = step.Style;
        // Changing the option alone does not touch the band; this call makes the window take it
        // up.
        ApplyMainWindowBars(*m_main);
        EXPECT_EQ(band.FilledStyle(), step.Style ? TToolbarStyle::Classic : TToolbarStyle::Banded);
        // The mask has one bit for each bar, 1 << 5 = 32 for bar 5. It is asserted before the
        // bar's layout is read.
        ASSERT_TRUE(band.VisibleMask() & (1u << step.Bar));
        EXPECT_EQ(band.Bar(step.Bar)->Layout().Items.front().Command, step.First);
        EXPECT_EQ(&GetToolbarManager().ActiveSettings(), step.Style ? &classic : &banded);
    }
    // Holds because the last step leaves the classic style in force; another order of steps would
    // change the answer.
    EXPECT_FALSE(band.VisibleMask() & (1u << 5)) << "the classic style shows its bar alone";
}

} // namespace
