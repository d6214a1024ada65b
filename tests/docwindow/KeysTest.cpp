// Movement keys and the special keys of the document window, through the desktop's key path.

#include "DocWindowTestSupport.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "host/window/Input.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "editing/SoundIds.h"

namespace dwtest {
namespace {

using host::MOD_CONTROL;
using host::MOD_SHIFT;
namespace vk = host::vk;

// Sends key presses to the document window and checks where the caret, selection, text, sounds and
// commands end up. A test opens an RTF document, sets the caret with Place, sends keys with Key or
// Type, and compares positions through At. Shell and HotKeys record what the window asks for, so
// their lists are emptied before a key whose effect is counted. Where the cases of a table share
// one document, Place drops the selection and goal column left by the case before.
class KeysTest : public TDocWindowTest {
protected:
    // Starts a case from a known state: no selection, the caret at the given place and no column
    // carried over. The line index is looked up from the offset, so the position also holds in a
    // wrapped paragraph.
    void Place(model::TDoc& doc, int32_t paragraph, int32_t offset)
    {
        doc.Select().ClearSelection(1);
        doc.Select().Caret = {paragraph, offset, 0, doc.Paragraph(paragraph)->LineIndexAt(offset, -1, false)};
        // Up and Down aim for a remembered column. The smallest int32_t replaces it, so a column
        // from an earlier key cannot steer the next vertical move.
        Form(doc).Keys().GoalColumn = int32_t(0x80000000);
        Form(doc).Caret().Update();
    }
    // Leaves out the position's other fields, so an expected place can be written as a plain pair.
    static std::pair<int32_t, int32_t> At(const model::TDocPosition& p) { return {p.Paragraph, p.Offset}; }
};

TEST_F(KeysTest, ArrowsHomeAndEndMoveByCharactersWordsAndLines)
{
    struct TCase {
        const char* Name;
        uint32_t Key;
        uint32_t Modifiers;
        std::pair<int32_t, int32_t> From, To;
    };
    // The paragraphs have 12, 9 and 5 characters, and an offset equal to the length stands just
    // before the paragraph mark. Right at {0, 12} therefore steps over the mark to {1, 0}. The
    // word "tout" starts at offset 8, where both Ctrl+Right from 0 and Ctrl+Left from 10 land.
    const TCase cases[] = {
        {"Right", vk::Right, 0, {0, 2}, {0, 3}},
        {"Right at a paragraph's end", vk::Right, 0, {0, 12}, {1, 0}},
        {"Left at a paragraph's start", vk::Left, 0, {1, 0}, {0, 12}},
        {"Ctrl+Right", vk::Right, MOD_CONTROL, {0, 0}, {0, 8}},
        {"Ctrl+Left", vk::Left, MOD_CONTROL, {0, 10}, {0, 8}},
        {"Home", vk::Home, 0, {1, 3}, {1, 0}},
        {"End stops before the paragraph mark", vk::End, 0, {1, 0}, {1, 9}},
        {"Ctrl+Down", vk::Down, MOD_CONTROL, {0, 5}, {1, 0}},
        {"Ctrl+Up inside a paragraph", vk::Up, MOD_CONTROL, {1, 5}, {1, 0}},
        {"Ctrl+Up at a paragraph's start", vk::Up, MOD_CONTROL, {1, 0}, {0, 0}},
        {"Ctrl+Home", vk::Home, MOD_CONTROL, {2, 2}, {0, 0}},
        {"Ctrl+End", vk::End, MOD_CONTROL, {0, 2}, {2, 5}},
    };
    model::TDoc& doc = Open(Rtf({"Bonjour tout", "le monde.", "Salut"}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Place(doc, c.From.first, c.From.second);
        Key(c.Key, c.Modifiers);
        EXPECT_EQ(At(doc.Select().Caret), c.To);
        EXPECT_FALSE(doc.Select().HasSelection());
    }
}

// The first and third paragraphs have the same text, so one horizontal column falls at offset 15
// in both. The caret is held at offset 1 on "x", but the column it aims for must survive that, or
// the second Down would land near the third paragraph's start.
TEST_F(KeysTest, UpAndDownKeepTheGoalColumnAcrossShorterLines)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde", "x", "Bonjour tout le monde"}));
    Place(doc, 0, 15);
    Key(vk::Down);
    EXPECT_EQ(At(doc.Select().Caret), std::make_pair(1, 1)) << "the short line's end";
    Key(vk::Down);
    EXPECT_EQ(At(doc.Select().Caret), std::make_pair(2, 15)) << "back at the goal column";
    Key(vk::Up);
    Key(vk::Up);
    EXPECT_EQ(At(doc.Select().Caret), std::make_pair(0, 15));
}

TEST_F(KeysTest, ShiftExtendsTheSelectionFromTheAnchor)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout", "le monde."}));
    Place(doc, 0, 2);
    Key(vk::Right, MOD_SHIFT);
    Key(vk::Right, MOD_SHIFT);
    ASSERT_TRUE(doc.Select().HasSelection());
    EXPECT_EQ(At(doc.Select().Ranges().GetRange(0).Start), std::make_pair(0, 2));
    EXPECT_EQ(At(doc.Select().Ranges().GetRange(0).End), std::make_pair(0, 4));
    // A plain arrow ends the selection at its edge in the key's direction.
    Key(vk::Left);
    EXPECT_FALSE(doc.Select().HasSelection());
    // The caret stood at 4, the moving end. Left goes to the selection's start, 2, and not one
    // character back to 3.
    EXPECT_EQ(At(doc.Select().Caret), std::make_pair(0, 2));
}

TEST_F(KeysTest, ShiftExtendsTheSelectionAcrossParagraphsPagesAndTables)
{
    using TPlace = std::pair<int32_t, int32_t>;
    struct TCase {
        const char* Name;
        TPlace From;
        std::vector<uint32_t> Keys; // each with Shift
        // Both are in document order whichever way the keys went. A selection that stops where a
        // paragraph starts is written as ending after the mark before it: from {2, 0}, Shift+Up
        // twice gives {0, 0} to {1, 6}.
        TPlace Start, End;          // the selection, its end at a paragraph's mark when it takes it
    };
    // "Un deux" (7 characters and its mark), "Trois" (5), "Quatre cinq" (11).
    const TCase cases[] = {
        {"Shift+Down once takes the first paragraph", {0, 0}, {vk::Down}, {0, 0}, {0, 8}},
        {"Shift+Down twice takes two paragraphs", {0, 0}, {vk::Down, vk::Down}, {0, 0}, {1, 6}},
        {"Shift+Down past the last paragraph takes the story's end",
         {0, 0},
         {vk::Down, vk::Down, vk::Down, vk::Down},
         {0, 0},
         {2, 12}},
        {"Shift+Up gives the last paragraph back", {0, 0}, {vk::Down, vk::Down, vk::Up}, {0, 0}, {0, 8}},
        {"Shift+Up from a paragraph's start", {2, 0}, {vk::Up, vk::Up}, {0, 0}, {1, 6}},
        {"Shift+Right takes the mark, then the next character",
         {0, 7},
         {vk::Right, vk::Right},
         {0, 7},
         {1, 1}},
        {"Shift+Right through two paragraphs",
         {1, 4},
         {vk::Right, vk::Right, vk::Right, vk::Right},
         {1, 4},
         {2, 2}},
        {"Shift+Left gives the character back", {0, 7}, {vk::Right, vk::Right, vk::Left}, {0, 7}, {0, 8}},
        {"Shift+Left across the start", {2, 0}, {vk::Left, vk::Left}, {1, 4}, {1, 6}},
    };
    // An end that takes the mark is the length plus one: 8, 6 and 12 here. From {1, 4}, four
    // presses of Shift+Right take the last letter, the mark, "Q" and "u", ending at {2, 2}. Four
    // of Shift+Down on three paragraphs must still stop at {2, 12}.
    model::TDoc& doc = Open(Rtf({"Un deux", "Trois", "Quatre cinq"}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Place(doc, c.From.first, c.From.second);
        for (const uint32_t key : c.Keys)
            Key(key, MOD_SHIFT);
        ASSERT_TRUE(doc.Select().HasSelection());
        EXPECT_EQ(At(doc.Select().Ranges().GetRange(0).Start), c.Start);
        EXPECT_EQ(At(doc.Select().Ranges().GetRange(0).End), c.End);
    }

    // The second paragraph on a page of its own.
    model::TDoc& pages = Open(Rtf({"Avant", "\\pagebb Page deux", "Suite"}));
    Place(pages, 0, 0);
    for (int i = 0; i < 2; ++i)
        Key(vk::Down, MOD_SHIFT);
    ASSERT_TRUE(pages.Select().HasSelection());
    EXPECT_EQ(At(pages.Select().Ranges().GetRange(0).End), std::make_pair(1, 10)) << "over the page's break";

    // A table between two paragraphs: its row joins the selection whole, and the selection goes on
    // past it.
    model::TDoc& table = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Avant\\par"
                              "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Un\\cell Deux\\cell\\row"
                              "\\pard\\f0\\fs24 Apres}");
    // Fixes the numbering used below: 0 is "Avant", 1 and 2 are the cells, 3 is the row's end mark
    // and 4 is "Apres".
    ASSERT_EQ(Text(table, 4), u"Apres");
    Place(table, 0, 0);
    Key(vk::Down, MOD_SHIFT);
    ASSERT_TRUE(table.Select().HasSelection());
    EXPECT_EQ(At(table.Select().Ranges().GetRange(0).Start), std::make_pair(0, 0));
    EXPECT_GE(table.Select().Ranges().GetRange(0).End.Paragraph, 3) << "the whole row";
    Key(vk::Down, MOD_SHIFT);
    EXPECT_EQ(At(table.Select().Ranges().GetRange(0).End), std::make_pair(4, 6)) << "past the table";
}

// The move must stay in the second column, from "Deux deux" to "Quatre quatre", though "Trois"
// comes first in the order of the text.
TEST_F(KeysTest, ShiftDownFromACellsLastLineEntersTheNextRowAtTheGoalColumn)
{
    const std::string table =
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Un\\cell Deux deux\\cell\\row"
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Trois\\cell Quatre quatre\\cell\\row";
    model::TDoc& doc = Open(Rtf({"Avant", "Apres"}, table));
    // The paragraphs: the table's two rows, each two cells and its end mark, then the text.
    int32_t second = -1, fourth = -1;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        if (Text(doc, p) == u"Deux deux")
            second = p;
        if (Text(doc, p) == u"Quatre quatre")
            fourth = p;
    }
    // An index still at -1 means the cell was not found; the test stops before Place would use it.
    ASSERT_GE(second, 0);
    ASSERT_GE(fourth, 0);
    Place(doc, second, 2);
    Key(vk::Down, MOD_SHIFT);
    EXPECT_EQ(doc.Select().Caret.Paragraph, fourth);
    EXPECT_EQ(doc.Select().Caret.Offset, 2);
    EXPECT_TRUE(doc.Select().HasSelection());
}

// With no page left below, Page Down still moves the caret: from offset 1 of the first line to the
// end of the last, offset 5 of "trois".
TEST_F(KeysTest, PageDownAtTheEndGoesToTheLastLineWithoutScrolling)
{
    model::TDoc& doc = Open(Rtf({"Un", "deux", "trois"}));
    layout::PaginateAll(doc);
    model::Services().View().ArrangePages(doc);
    // The view at its bottom.
    doc.View().ScrollToY(doc.View().DocumentExtent().Cy);
    Place(doc, 0, 1);
    const host::TPoint origin = doc.View().ScrollOrigin();
    // The view must really stand lower than the top, or an unchanged origin would prove nothing.
    ASSERT_GT(origin.Y, 0);
    Key(vk::Next);
    EXPECT_EQ(At(doc.Select().Caret), std::make_pair(2, 5));
    EXPECT_EQ(doc.View().ScrollOrigin().Y, origin.Y);
}

TEST_F(KeysTest, PageDownMovesTheViewAPageAndTheCaretWithIt)
{
    std::vector<std::string> paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs.push_back("Ligne " + std::to_string(i));
    model::TDoc& doc = Open(Rtf(paragraphs));
    Place(doc, 0, 0);
    Key(vk::Next);
    EXPECT_GT(doc.View().ScrollOrigin().Y, 0);
    // The bound is loose, because the number of lines in a page of the view depends on the
    // window's height.
    EXPECT_GT(doc.Select().Caret.Paragraph, 5);
    const int32_t first = doc.Select().Caret.Paragraph;
    Key(vk::Prior);
    EXPECT_LT(doc.Select().Caret.Paragraph, first);
}

// The end of this document is not laid out when it opens, so Page Down has to bring in further
// pages as it goes. If it relied on the height known at the start, it would stop short of the last
// paragraph.
TEST_F(KeysTest, PageDownLaysOutThePagesAheadAndReachesTheEnd)
{
    std::vector<std::string> paragraphs;
    for (int i = 0; i < 600; ++i)
        paragraphs.push_back("Ligne " + std::to_string(i));
    model::TDoc& doc = Open(Rtf(paragraphs));
    Place(doc, 0, 0);
    ASSERT_FALSE(doc.GetStateFlag(model::TStateFlag::FullyPaginated))
        << "only the pages in view are laid out";
    for (int i = 0; i < 1000; ++i) {
        const model::TDocPosition before = doc.Select().Caret;
        const int32_t top = doc.View().ScrollOrigin().Y;
        Key(vk::Next);
        // The end is reached when a press changes neither caret nor scroll position; both are
        // compared, since a press may move just one of them.
        if (model::SamePosition(before, doc.Select().Caret) && doc.View().ScrollOrigin().Y == top)
            break;
    }
    EXPECT_EQ(doc.Select().Caret.Paragraph, doc.StoryParagraphCount(model::TStory::Main) - 1);
}

// A held arrow arrives as repeated key-down input with no release between. The presses at 0 and
// 1000 ms move the shape 20 twips, the one at 2500 ms moves it 160.
TEST_F(KeysTest, HeldArrowsMoveSelectedShapesFasterAfterTwoSeconds)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                            "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
    const std::string shape =
        "{\\shp{\\*\\shpinst\\shpleft1000\\shptop1000\\shpright2440\\shpbottom2440\\shpwr3"
        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
        png + "}}}}}";
    model::TDoc& doc = Open(Rtf({"Avec " + shape + "une image"}));
    ASSERT_EQ(doc.Shapes().All().size(), 1u);
    model::TShape* image = doc.Shapes().All()[0].get();
    Place(doc, 0, 0);
    doc.Select().SelectedShapes() = {image};
    std::vector<int32_t> lefts{image->Props().Rect.Left};
    for (uint64_t at : {0, 1000, 2500}) {
        // The clock is set by hand, so the two-second limit is passed without the test waiting for
        // it.
        Now = 100000 + at;
        host::SendKeyInput(vk::Right, true);
        Pump();
        lefts.push_back(image->Props().Rect.Left);
    }
    // The release ends the hold, so the Shift presses below do not count as part of it.
    host::SendKeyInput(vk::Right, false);
    Pump();
    EXPECT_EQ(lefts[1] - lefts[0], 20);
    EXPECT_EQ(lefts[2] - lefts[1], 20);
    EXPECT_EQ(lefts[3] - lefts[2], 160);

    // Shift resizes keeping the ratio; a shape of no height (a line) keeps its size.
    const host::TRect before = image->Props().Rect;
    Key(vk::Right, MOD_SHIFT);
    // The shape was 1440 by 1440 twips, so keeping the ratio means that both sides grow by 40, to
    // 1480.
    const host::TRect grown = image->Props().Rect;
    EXPECT_EQ(grown.Bottom - grown.Top, before.Bottom - before.Top + 40);
    EXPECT_EQ(grown.Right - grown.Left, before.Right - before.Left + 40);
    // Top and bottom now coincide. With a height of zero there is no ratio to keep, so the whole
    // rectangle must come out unchanged.
    image->Props().Rect.Bottom = image->Props().Rect.Top;
    const host::TRect line = image->Props().Rect;
    Key(vk::Right, MOD_SHIFT);
    EXPECT_EQ(image->Props().Rect, line);
}

// The warning has two parts: a sound for the Caps Lock key itself, then the LockKey sound with the
// first character typed after it. The second character must not repeat it.
TEST_F(KeysTest, CapsLockWarnsOnceAndTheNextCharacterSaysSo)
{
    Shell.Settings.KeySounds = true;
    Shell.SchemeSounds = {Id(editing::TSoundId::LockKey)};
    model::TDoc& doc = Open(Rtf({"abc"}));
    Place(doc, 0, 1);
    Key(vk::Capital);
    EXPECT_EQ(Shell.Sounds, std::vector<int32_t>{Id(editing::TSoundId::CapsLockKey)});
    Shell.Sounds.clear();
    Type(u"x");
    ASSERT_FALSE(Shell.Sounds.empty());
    EXPECT_EQ(Shell.Sounds.front(), editing::TSoundId::LockKey);
    Shell.Sounds.clear();
    Type(u"y");
    // The whole list is searched, since other sounds may accompany the character; LockKey is what
    // must be absent.
    EXPECT_TRUE(std::find(Shell.Sounds.begin(), Shell.Sounds.end(), Id(editing::TSoundId::LockKey)) ==
                Shell.Sounds.end());
}

// "Signal de fin de ligne :": the bell rings for a character typed no further from the line's end than
// the option's width; 0 never rings.
TEST_F(KeysTest, TheEndOfLineBellRingsWithinTheOptionsWidthOfTheLinesEnd)
{
    struct TCase {
        const char* Name;
        int32_t BellTwips;
        bool Rings;
    };
    // The character is typed near the left end of an almost empty line. 15 twips is about a
    // hundredth of an inch, far less than the space left on it; 15840 twips is 11 inches, more
    // than the line's whole width.
    const TCase cases[] = {
        {"off", 0, false},
        {"far from the end of the line", 15, false},
        {"within the width", 15840, true},
    };
    Shell.SchemeSounds = {Id(editing::TSoundId::EndOfLine)};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Shell.Settings.EndOfLineBell = c.BellTwips;
        model::TDoc& doc = Open(Rtf({"abc"}));
        Place(doc, 0, 1);
        Shell.Sounds.clear();
        Type(u"x");
        const bool rang = std::find(Shell.Sounds.begin(), Shell.Sounds.end(),
                                    Id(editing::TSoundId::EndOfLine)) != Shell.Sounds.end();
        EXPECT_EQ(rang, c.Rings);
    }
}

// Backspace here removes the numbering alone: the list id becomes 0, meaning no list, and the
// paragraph keeps its text and is not joined to the one above.
TEST_F(KeysTest, BackspaceAtTheStartOfANumberedParagraphTakesItsNumberAway)
{
    const std::string lists = NumberedListTable();
    model::TDoc& doc = Open("{\\rtf1\\ansi " + lists + "\\pard\\ls1 un\\par\\pard\\ls1 deux\\par}");
    ASSERT_NE(doc.Paragraph(1)->Format().List, 0u);
    Place(doc, 1, 0);
    Key(vk::Back);
    EXPECT_EQ(doc.Paragraph(1)->Format().List, 0u);
    EXPECT_EQ(Text(doc, 1), u"deux");
}

// The number belongs to the paragraph style, whose definition carries \ls1. Backspace must ask
// before taking it away, and the answer No leaves list and text as they were.
TEST_F(KeysTest, BackspaceBeforeTheNumberOfAStylesListAsksInstead)
{
    const std::string lists = NumberedListTable();
    model::TDoc& doc = Open("{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 Enumeration;}}" + lists +
                            "\\pard\\s1\\ls1 un\\par\\pard\\s1\\ls1 deux\\par}");
    const uint32_t list = doc.Paragraph(1)->Format().List;
    ASSERT_NE(list, 0u);
    // The question, answered No.
    struct TQuestions final : editing::TUserMessages {
        std::vector<std::u16string> Asked;
        void ShowInformation(std::u16string_view) override {}
        model::ModalResult Confirm(int, std::u16string_view text) override
        {
            Asked.emplace_back(text);
            return platform::ModalResult::No;
        }
        void ShowMessage(std::u16string_view, std::u16string_view) override {}
        void ShowError(std::u16string_view) override {}
    } questions;
    editing::Services().Install(&questions);
    Place(doc, 1, 0);
    Key(vk::Back);
    // Removed before the assertions: a failing ASSERT returns from the test at once, which would
    // leave the services holding a pointer to a destroyed local.
    editing::Services().Uninstall(&questions);
    ASSERT_EQ(questions.Asked.size(), 1u) << "the style's list asks first";
    EXPECT_NE(questions.Asked[0].find(u"Enumeration"), std::u16string::npos);
    EXPECT_EQ(doc.Paragraph(1)->Format().List, list);
    EXPECT_EQ(Text(doc, 1), u"deux");
}

TEST_F(KeysTest, BackspaceAndTabAtAParagraphsStartChangeTheListLevelOnlyWhenTheyCan)
{
    using platform::Id;
    using platform::TCommandId;
    const int32_t up = Id(TCommandId::IncreaseListLevel), down = Id(TCommandId::DecreaseListLevel);
    // What the key does: -1 goes on to the hot-key manager (joins paragraphs, types a tab), else
    // the command it runs.
    constexpr int32_t ToHotKeys = -1;
    struct TCase {
        const char* Name;
        uint32_t Key;
        int32_t Offset;
        bool Selected;
        bool Option;
        std::set<int32_t> Enabled;
        int32_t Expected;
    };
    // Backspace looks for the higher level, so {down} is not enough and the key goes on. Tab acts
    // when either command is enabled, yet it runs down even if up is the enabled one. A caret at
    // offset 1, a selection or the option switched off sends the key to the hot-key manager.
    const TCase cases[] = {
        {"Backspace, no list level to leave", vk::Back, 0, false, true, {}, ToHotKeys},
        {"Backspace, only a lower level to reach", vk::Back, 0, false, true, {down}, ToHotKeys},
        {"Backspace, a higher level to reach", vk::Back, 0, false, true, {up, down}, up},
        {"Tab, no list level to change", vk::Tab, 0, false, true, {}, ToHotKeys},
        {"Tab, a lower level to reach", vk::Tab, 0, false, true, {down}, down},
        {"Tab, only a higher level to reach", vk::Tab, 0, false, true, {up}, down},
        {"Backspace inside the paragraph", vk::Back, 1, false, true, {up, down}, ToHotKeys},
        {"Tab inside the paragraph", vk::Tab, 1, false, true, {up, down}, ToHotKeys},
        {"Tab over a selection", vk::Tab, 0, true, true, {up, down}, ToHotKeys},
        {"Backspace with the option off", vk::Back, 0, false, false, {up, down}, ToHotKeys},
    };
    model::TDoc& doc = Open(Rtf({"abc", "def"}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Place(doc, 1, c.Offset);
        // The caret is put back at offset 0 after selecting 0 to 2, so this case differs from a
        // plain Tab by the selection and not by the caret's place.
        if (c.Selected) {
            doc.Select().SetSelection(1, 0, 1, 2, 0);
            doc.Select().Caret = {1, 0, 0, 0};
        }
        Shell.Settings.TabChangesListLevels = c.Option;
        Shell.EnabledCommands = c.Enabled;
        Shell.Commands.clear();
        HotKeys.Keys.clear();
        Key(c.Key);
        if (c.Expected == ToHotKeys) {
            EXPECT_TRUE(Shell.Commands.empty());
            EXPECT_EQ(HotKeys.Keys, std::vector<uint32_t>{c.Key});
        } else {
            EXPECT_EQ(Shell.Commands, std::vector<int32_t>{c.Expected});
            EXPECT_TRUE(HotKeys.Keys.empty());
        }
    }
    Shell.Settings.TabChangesListLevels = true;
    Shell.EnabledCommands.clear();
}

TEST_F(KeysTest, KeysNoneTakesGoToTheHotKeyManager)
{
    model::TDoc& doc = Open(Rtf({"abc"}));
    Place(doc, 0, 1);
    HotKeys.Keys.clear();
    Key(vk::F(5));
    Key('B', MOD_CONTROL);
    // Enter and Delete too: controls keep them from the hot-key manager, but in a document they
    // are its commands (a new paragraph, deleting forward), each offered once.
    Key(vk::Return);
    Key(vk::Delete);
    // Comparing the exact list also shows the order and that no key came twice. Ctrl+B stands here
    // as plain 'B'.
    EXPECT_EQ(HotKeys.Keys, (std::vector<uint32_t>{vk::F(5), 'B', vk::Return, vk::Delete}));
    EXPECT_EQ(Text(doc, 0), u"abc");
    // Alt with the keypad's digits goes to its character entry.
    Key(vk::Numpad0 + 6, host::MOD_ALT);
    Key(vk::Numpad0 + 5, host::MOD_ALT);
    EXPECT_EQ(HotKeys.SysKeys.size(), 2u) << "each key once";
    // What that entry hands the window is typed as its code.
    ASSERT_EQ(docwindow::GetActiveDocForm(), &Form(doc));
    docwindow::GetActiveDocForm()->EnterCharacterCode("65");
    // Code 65 is "A", inserted at the caret between "a" and "b".
    EXPECT_EQ(Text(doc, 0), u"aAbc");
}

/// The marking of identical text as the window sees it: whether Enter found occurrences to select,
/// and the released keys reported.
class TMarkingBoard final : public model::TControlBoardServices {
public:
    TMarkingBoard() { model::Services().Install(this); }
    ~TMarkingBoard() override { model::Services().Uninstall(this); }
    void ResetFindOrigin(model::TDoc&) override {}
    void DocumentDestroyed(model::TDoc&) override {}
    void UserSelectionMoved(model::TDoc&) override { ++Moves; }
    // The answer decides what becomes of Enter: true uses the key up, false lets it go on to the
    // hot-key manager.
    bool SelectWordOccurrences(model::TDoc&) override
    {
        ++Selects;
        return Marked;
    }
    bool Marked = true;
    int Moves = 0;
    int Selects = 0;
};

TEST_F(KeysTest, EnterSelectsTheMarkedOccurrencesWhenTheOptionSaysSo)
{
    TMarkingBoard board;
    model::TDoc& doc = Open(Rtf({"abc"}));
    Place(doc, 0, 1);
    HotKeys.Keys.clear();
    Shell.Settings.EnterSelectsOccurrences = true;
    Key(vk::Return);
    EXPECT_EQ(board.Selects, 1);
    EXPECT_TRUE(HotKeys.Keys.empty()) << "Enter was used to select them";
    EXPECT_GE(board.Moves, 1) << "a released key tells the marking";
    board.Marked = false;
    Key(vk::Return);
    EXPECT_EQ(HotKeys.Keys, std::vector<uint32_t>{vk::Return}) << "nothing marked: Enter goes on as ever";
    Shell.Settings.EnterSelectsOccurrences = false;
    // Something is marked again, so the option alone can be what keeps Enter from selecting.
    board.Marked = true;
    const int asked = board.Selects;
    Key(vk::Return);
    EXPECT_EQ(board.Selects, asked) << "without the option the marking is not asked";
    Shell.Settings.EnterSelectsOccurrences = false;
}

} // namespace
} // namespace dwtest
