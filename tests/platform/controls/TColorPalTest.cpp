/*
 * Checks how the colour palette lays out its cells, reacts to clicks and edits the stored list of
 * colours. The palette reads its colours from the global options, where entry 0 is reserved and
 * the grid starts at entry 1, so the fixture saves and restores that list around each test. A test
 * sets the stored palette, the current colour and the special entries first and then calls
 * BuildButtons, which turns them into cells. The last test covers the list model behind the editor
 * on its own, without a window.
 */
#include "platform/controls/TColorPal.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <algorithm>

namespace uitest {
namespace {

using TCellKind = TColorPalCell::TKind;

class TColorPalTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The options are shared by the whole process, so a palette left changed here would reach
        // the tests that run later.
        m_savedPalette = GetOptionsHolder().Colors.Palette;
    }
    void TearDown() override
    {
        GetOptionsHolder().Colors.Palette = m_savedPalette;
        UiTest::TearDown();
    }
    /// The reserved automatic entry followed by `count` distinct greys.
    static void SetPalette(int count)
    {
        std::vector<uint32_t>& palette = GetOptionsHolder().Colors.Palette;
        // The list ends up with count + 1 entries. Colour i repeats i in its three low bytes, so i
        // = 2 gives 0x020202, which a test below looks for.
        palette.assign(1, 0xFF000000);
        for (int i = 0; i < count; ++i)
            palette.push_back(uint32_t(i * 0x010101));
    }
    TColorPal* NewPalette()
    {
        auto* palette = new TColorPal(m_owner.get());
        palette->SetParent(NewForm());
        return palette;
    }
    static size_t CountCells(const TColorPal& palette, TCellKind kind)
    {
        return size_t(std::count_if(palette.Cells().begin(), palette.Cells().end(),
                                    [kind](const TColorPalCell& cell) { return cell.Kind == kind; }));
    }
    static int32_t FindCell(const TColorPal& palette, TCellKind kind)
    {
        for (size_t i = 0; i < palette.Cells().size(); ++i)
            if (palette.Cells()[i].Kind == kind)
                return int32_t(i);
        // With no match the result is -1, which becomes a huge index once cast to size_t, so a
        // caller needs to be sure that the cell exists.
        return -1;
    }
    std::vector<uint32_t> m_savedPalette;
};

} // namespace

TEST_F(TColorPalTest, TheGridHasEightColoursARow)
{
    struct TCase {
        int Colours;
        int Rows;
    };
    // Rows are rounded up: 17 colours fill two rows and start a third, and 0 colours give none.
    // 400 colours would need 50 rows, but the grid stops at 32.
    for (const TCase& c :
         {TCase{17, 3}, TCase{16, 2}, TCase{1, 1}, TCase{0, 0}, TCase{72, 9}, TCase{400, 32}}) {
        SCOPED_TRACE(c.Colours);
        SetPalette(c.Colours);
        TColorPal* palette = NewPalette();
        palette->BuildButtons();
        EXPECT_EQ(palette->GridRows(), c.Rows);
        EXPECT_EQ(palette->Width(), 8 * 21 + 14);
        // One row of 21 pixels is added to the grid rows: 17 colours give 21 * 4 + 18 = 102, and
        // an empty grid still gives 39.
        EXPECT_EQ(palette->Height(), 21 * (c.Rows + 1) + 18);
    }
}

TEST_F(TColorPalTest, AColourOutsideThePaletteGetsARowThatAddsIt)
{
    SetPalette(17);
    TColorPal* palette = NewPalette();
    palette->Color = 0x020202;
    palette->BuildButtons();
    EXPECT_FALSE(palette->HasCustomRow()) << "the colour is in the palette";
    EXPECT_EQ(CountCells(*palette, TCellKind::Add), 0u);

    int changes = 0;
    palette->OnPaletteChanged = [&](TComponent*) {
        ++changes;
    };
    // This value is not one of the 17 greys. The cells reflect it after BuildButtons has run
    // again.
    palette->Color = 0x123456;
    palette->BuildButtons();
    ASSERT_TRUE(palette->HasCustomRow());
    const int32_t add = FindCell(*palette, TCellKind::Add);
    ASSERT_GE(add, 0);
    EXPECT_EQ(palette->Cells()[size_t(add)].Hint, "Ajoute cette couleur personnalisée à la palette de base");
    EXPECT_EQ(CountCells(*palette, TCellKind::AddLabel), 1u);
    const int32_t heightWithRow = palette->Height();
    // The custom row adds one cell height of 21 and a gap of 2 * 21 / 3 = 14, so the height goes
    // from 102 to 14 + 105 + 18 = 137.
    EXPECT_EQ(heightWithRow, 2 * 21 / 3 + 21 * (3 + 1 + 1) + 18);

    // The click appends the colour to the palette, making 18. Being in the palette now, the colour
    // no longer needs its own row, and the cells are up to date without another BuildButtons call.
    palette->ClickCell(size_t(add));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(palette->HasCustomRow());
    EXPECT_EQ(palette->GridColours().size(), 18u);
    EXPECT_EQ(palette->GridColours().back(), 0x123456u);
}

TEST_F(TColorPalTest, ChoosingACellSelectsItsColour)
{
    SetPalette(10);
    TColorPal* palette = NewPalette();
    // The special entry must be in place before BuildButtons. Its first value equals the current
    // colour, which is why cell 0 comes out pressed.
    palette->Specials[0] = {0xFF000000, 0x000000, "Automatique", true};
    palette->Color = 0xFF000000;
    palette->BuildButtons();
    EXPECT_FALSE(palette->HasCustomRow()) << "the colour of a shown special entry is no custom colour";
    EXPECT_TRUE(palette->Cells()[0].Pressed);
    int selections = 0;
    palette->OnSelect = [&](TComponent*) {
        ++selections;
    };
    // Copied rather than referenced, so that the expected colour and rectangle survive whatever
    // the click does to the cells.
    const TColorPalCell third = palette->Cells()[3];
    ASSERT_EQ(third.Kind, TCellKind::Grid);
    palette->MouseUp(TMouseButton::Left, 0, third.Rect.Left + 2, third.Rect.Top + 2);
    EXPECT_EQ(palette->Color, third.Colour);
    EXPECT_EQ(selections, 1);
    EXPECT_FALSE(palette->Cells()[0].Pressed);
    EXPECT_TRUE(palette->Cells()[3].Pressed);
}

TEST_F(TColorPalTest, OtherColourClosesUpThenAsks)
{
    SetPalette(4);
    TColorPal* palette = NewPalette();
    palette->BuildButtons();
    std::vector<std::string> events;
    palette->OnCloseUp = [&](TComponent*) {
        events.push_back("closeup");
    };
    palette->OnSelect = [&](TComponent*) {
        events.push_back("select");
    };
    // Stands in for the colour dialog: the choice goes back through the reference, and true means
    // that it was accepted.
    palette->OnChooseColour = [&](uint32_t& colour) {
        events.push_back("dialog");
        colour = 0x00ABCDEF;
        return true;
    };
    palette->ClickCell(size_t(FindCell(*palette, TCellKind::More)));
    // The order matters as much as the events: the palette closes before the dialog opens, and the
    // selection is reported last, once the colour is known.
    EXPECT_EQ(events, (std::vector<std::string>{"closeup", "dialog", "select"}));
    EXPECT_EQ(palette->Color, 0x00ABCDEFu);
    EXPECT_EQ(TColorPal::LastCustomColour(), 0x00ABCDEFu);
    // The chosen colour is not one of the four greys, so it gets a custom row.
    EXPECT_TRUE(palette->HasCustomRow());
}

TEST_F(TColorPalTest, TheEditorRestoresTheDefaultsAfterTheReservedEntry)
{
    SetPalette(3);
    GetOptionsHolder().Colors.Palette[0] = 0xFF000000;
    TColorPal* palette = NewPalette();
    // What the handler leaves in the list is stored from index 1 on. The 72 defaults therefore
    // make 73 stored entries, with the reserved one untouched, and fill 72 / 8 = 9 rows.
    palette->OnEditColours = [](std::vector<uint32_t>& colours) {
        TColorPaletteList list(colours);
        list.SetDefault();
        colours = list.Colours();
        return true;
    };
    palette->BuildButtons();
    palette->ClickCell(size_t(FindCell(*palette, TCellKind::Edit)));
    const std::vector<uint32_t>& stored = GetOptionsHolder().Colors.Palette;
    ASSERT_EQ(stored.size(), 73u);
    EXPECT_EQ(stored[0], 0xFF000000u);
    EXPECT_EQ(std::vector<uint32_t>(stored.begin() + 1, stored.end()), DefaultPaletteColors());
    EXPECT_EQ(palette->GridRows(), 9);
}

TEST(TColorPaletteListTest, KeepsASelectionThroughEveryEdit)
{
    TColorPaletteList list({1, 2, 3});
    EXPECT_FALSE(list.CanMoveUp());
    list.Add(2);
    EXPECT_EQ(list.Selected(), 1) << "a colour already there is selected, not added";
    EXPECT_EQ(list.Colours().size(), 3u);
    // Moves the colour 2 from index 1 to index 2, and the selection follows the colour rather than
    // staying at its index.
    list.MoveSelected(+1);
    EXPECT_EQ(list.Colours(), (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_EQ(list.Selected(), 2);
    EXPECT_FALSE(list.CanMoveDown());
    list.DeleteSelected();
    EXPECT_EQ(list.Selected(), 1) << "deleting the last selects the new last";
    // Deleting the first of {1, 3} leaves the index at 0, which now names the colour that moved up
    // into its place.
    list.Select(0);
    list.DeleteSelected();
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_EQ(list.Colours(), (std::vector<uint32_t>{3}));
    // Emptying the list drops the selection to -1, and with nothing selected nothing can be
    // modified until the defaults return.
    list.DeleteSelected();
    EXPECT_EQ(list.Selected(), -1);
    EXPECT_FALSE(list.CanModify());
    list.SetDefault();
    EXPECT_EQ(list.Colours().size(), 72u);
    EXPECT_EQ(list.Selected(), 0);
}

} // namespace uitest
