/*
 * Checks the reader that turns stored menu bytes into a tree of items, the lookup of built-in
 * menus by name, the paper size names, and the build tool that compiles menu sources. Handmade
 * bytes go through ReadMenuItems into a bare root item, and most of the resulting trees are
 * compared as one line of text, so that captions, ids, order and nesting are checked together.
 * Built-in menus are loaded by name into a main or popup menu, then searched by command id. The
 * last test runs the menu compiler as a separate process and needs CORVALEN_SOURCE_DIR to be set.
 */
#include "shell/menus/MenuResources.h"

#include "platform/dialogs/Menus.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using platform::TCommandId;

using namespace shell;
using platform::TMenuItem;

/// Stored bytes written by hand: items, 254 (submenu) and 255 (end) marks.
struct TBytes {
    std::vector<uint8_t> Data;
    TBytes& Item(const std::string& caption, int32_t id)
    {
        // The length is one byte and counts UTF-8 bytes, not letters. Captions must stay below 254
        // bytes, since 254 and 255 in this place are the marks.
        Data.push_back(uint8_t(caption.size()));
        Data.insert(Data.end(), caption.begin(), caption.end());
        // The id follows as four bytes, lowest first: 151201 (0x24EA1) gives A1 4E 02 00. The cast
        // to unsigned keeps negative ids well defined, so -5 gives FB FF FF FF.
        for (int shift = 0; shift < 32; shift += 8)
            Data.push_back(uint8_t(uint32_t(id) >> shift));
        return *this;
    }
    TBytes& Open()
    {
        Data.push_back(254);
        return *this;
    }
    TBytes& End()
    {
        Data.push_back(255);
        return *this;
    }
};

/// The tree as text: "caption:id" and sub-items in brackets.
std::string Shape(const TMenuItem& item)
{
    std::string text;
    for (int32_t i = 0; i < item.GetCount(); ++i) {
        const TMenuItem& sub = *item.GetItem(i);
        text += (i ? " " : "") + sub.Caption() + ":" + std::to_string(sub.Tag());
        // An item without sub-items gets no brackets, so an empty submenu and a plain item give
        // the same text.
        if (sub.GetCount())
            text += "[" + Shape(sub) + "]";
    }
    return text;
}

// Reads into a fresh root and gives its shape. The reader's result, whether stored items were
// dropped, is passed on only when the caller supplies a place for it.
std::string Read(const TBytes& bytes, bool* discarded = nullptr)
{
    TMenuItem root(nullptr);
    const bool dropped = ReadMenuItems(root, bytes.Data);
    if (discarded)
        *discarded = dropped;
    return Shape(root);
}

TEST(MenuResourcesTest, StoredLevelsNestAndTheEndClosesThem)
{
    const std::string nested = "Fichier:0[Nouveau:100 Autres:0[Web:230]]";
    // No end marks here: running out of bytes closes both open levels.
    EXPECT_EQ(Read(TBytes()
                       .Item("Fichier", 0)
                       .Open()
                       .Item("Nouveau", Id(TCommandId::FileNew))
                       .Item("Autres", 0)
                       .Open()
                       .Item("Web", Id(TCommandId::SaveAsWebPage))),
              nested);
    // The same tree with its ends written out, one for each submenu and one for the top level.
    EXPECT_EQ(Read(TBytes()
                       .Item("Fichier", 0)
                       .Open()
                       .Item("Nouveau", Id(TCommandId::FileNew))
                       .Item("Autres", 0)
                       .Open()
                       .Item("Web", Id(TCommandId::SaveAsWebPage))
                       .End()
                       .End()
                       .End()),
              nested);
    // A top-level end stops the menu; a separator keeps its id.
    EXPECT_EQ(Read(TBytes().Item("-", 151201).Item("A", -5).End().Item("B", 2)), "-:151201 A:-5");
}

TEST(MenuResourcesTest, DamagedBytesAreReadUpToTheDamage)
{
    struct TCase {
        const char* Name;
        TBytes Bytes;
        const char* Shape;
    };
    TBytes cut = TBytes().Item("A", 1).Item("Bcdef", 2);
    // The second record takes 10 bytes: 1 for the length, 5 for the caption, 4 for the id. Without
    // its last 3 it keeps one id byte, and the whole item must be left out rather than given a
    // partial id.
    cut.Data.resize(cut.Data.size() - 3);
    TBytes longCaption = TBytes().Item("A", 1).Item(std::string(200, 'x'), 3);
    // Item A takes 6 bytes, so 14 remain: a length byte announcing 200 and only 13 bytes of
    // caption.
    longCaption.Data.resize(20);
    const TCase cases[] = {
        {"record past the end", cut, "A:1"},
        {"submenu without an item", TBytes().Open().Item("A", 1), ""},
        {"caption past the end", longCaption, "A:1"},
    };
    for (const TCase& c : cases) {
        TMenuItem root(nullptr);
        ReadMenuItems(root, c.Bytes.Data);
        EXPECT_EQ(Shape(root), c.Shape) << c.Name;
    }
    // A submenu that never ends, nested past any sensible depth, stops without running away.
    TBytes deep;
    // Each item opens a submenu that holds the next one, so the top level has a single item
    // however deep the reader goes. Only that count is checked; the depth where it stops is left
    // open.
    for (int i = 0; i < 5000; ++i)
        deep.Item("x", i).Open();
    TMenuItem root(nullptr);
    ReadMenuItems(root, deep.Data);
    EXPECT_EQ(root.GetCount(), 1);
}

TEST(MenuResourcesTest, GeneratedSubmenusWinOverStoredOnes)
{
    bool discarded = false;
    // The first command comes with a stored submenu, which must be skipped up to its end mark; the
    // second comes without one and still gets its generated items.
    const std::string shape = Read(TBytes()
                                       .Item("x", Id(TCommandId::PasteOptions))
                                       .Open()
                                       .Item("Stored", 9)
                                       .End()
                                       .Item("y", Id(TCommandId::CellAlignmentSubmenu))
                                       .Item("After", 7),
                                   &discarded);
    EXPECT_TRUE(discarded);
    // The stored caption "x" is replaced as well as the submenu. Only the start of the text is
    // compared, so the items further on are not fixed here.
    const std::string paste = "Options de colla&ge:3370[Coller selon le &format en cours:3380";
    EXPECT_EQ(shape.substr(0, paste.size()), paste);
    EXPECT_EQ(shape.find("Stored"), std::string::npos);
    EXPECT_NE(shape.find("Alignement des cellules:16119[En haut à &gauche:16120"), std::string::npos);
    // The last 8 characters, space included, show that reading resumed at the top level after both
    // generated submenus.
    EXPECT_EQ(shape.substr(shape.size() - 8), " After:7");

    // With no stored submenu there is nothing to drop, so the result is false although items were
    // generated.
    EXPECT_FALSE(ReadMenuItems(*std::make_unique<TMenuItem>(nullptr),
                               TBytes().Item("x", Id(TCommandId::PasteOptions)).Data));
}

TEST(MenuResourcesTest, BuiltInMenusLoadByName)
{
    platform::TMainMenu menu(nullptr);
    // False is also the answer for an unknown name, as checked further down, so it is the titles
    // that prove the menu was loaded.
    EXPECT_FALSE(LoadMenuResource(menu, "MAIN"));
    std::vector<std::string> titles;
    for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
        titles.push_back(menu.Items()->GetItem(i)->Caption());
    EXPECT_EQ(titles, (std::vector<std::string>{"&Fichier", "&Édition", "&Affichage", "&Insertion", "F&ormat",
                                                "O&utils", "&Tableau", "Fenê&tre", "&Aide"}));
    // The paste options of the edit menu, and a three-level path.
    const TMenuItem* paste = FindMenuItemByCommand(menu, Id(TCommandId::PasteOptions));
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->GetCount(), 7) << "the items of PASTEOPTIONS, looked up without regard to case";
    // Equal addresses show that both spellings reach the same stored bytes, not two equal copies.
    EXPECT_EQ(FindMenuResource("pasteoptions").data(), FindMenuResource("PASTEOPTIONS").data());
    EXPECT_NE(FindMenuItemByCommand(menu, Id(TCommandId::SaveAsWebPage)), nullptr);
    EXPECT_EQ(FindMenuItemByCommand(menu, 424242), nullptr);

    const size_t before = size_t(menu.Items()->GetCount());
    EXPECT_FALSE(LoadMenuResource(menu, "NO_SUCH_MENU"));
    EXPECT_EQ(size_t(menu.Items()->GetCount()), before);

    for (const char* name : {"TBAR", "STATBAR", "DOCBAR", "CLIPBRD", "CASE", "LNGHIST", "HELP", "DOCMAP"})
        EXPECT_FALSE(FindMenuResource(name).empty()) << name;
    platform::TPopupMenu bar(nullptr);
    LoadMenuResource(bar, "TBAR");
    // A separator keeps its stored id, so it can be found by it like a command.
    const TMenuItem* mark = FindMenuItemByCommand(bar, 151201);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsSeparator());
}

TEST(MenuResourcesTest, ItemsGoAheadOfAnItemsOwnAndSearchFindsTheDeepestLast)
{
    platform::TPopupMenu menu(nullptr);
    ReadMenuItems(*menu.Items(), TBytes().Item("Own", 1).Data);
    AddMenuResourceItems(*menu.Items()->GetItem(0), "CASE");
    auto* own = new TMenuItem(nullptr);
    own->SetCaption("Last");
    own->SetTag(Id(TCommandId::UpperCase));
    // Added after the CASE items, this one stands last and shares its id with the first of them.
    menu.Items()->GetItem(0)->Add(own);
    EXPECT_EQ(menu.Items()->GetItem(0)->GetItem(0)->Tag(), Id(TCommandId::UpperCase));
    // Two items 3980: the later one (visited first from the last) wins.
    EXPECT_EQ(FindMenuItemByCommand(menu, Id(TCommandId::UpperCase)), own);
    // The search also matches an item that has sub-items, not just the leaves.
    EXPECT_EQ(FindMenuItemByCommand(menu, 1), menu.Items()->GetItem(0));
}

TEST(MenuResourcesTest, PaperSizeNamesSwapTheirDimensionsInLandscape)
{
    struct TCase {
        int32_t Index;
        bool Landscape;
        const char* Name;
    };
    const TCase cases[] = {
        {1, false, "A4 (210 x 297 mm)"},
        {1, true, "A4 (297 x 210 mm)"},
        {10, true, "US Executive (10 1/2 x 7 1/4 in.)"},
        {35, true, "Taille personnalisée"},
        {36, false, ""},
    };
    // Landscape swaps the two measures and leaves the unit in place, fractions included; a name
    // without measures stays as it is, and index 36 gives an empty name.
    for (const TCase& c : cases)
        EXPECT_EQ(platform::PaperSizeNameAt(c.Index, c.Landscape), c.Name) << c.Index;
}

/// Runs the build's menu compiler on a source (items naming commands by symbol); its exit code.
int Compile(const std::string& source)
{
    const std::string folder = testing::TempDir();
    static int count = 0;
    // The process id and the counter keep the names apart between test processes running at once
    // and between calls in one process.
    const std::string in =
        folder + "menus_" + std::to_string(getpid()) + "_" + std::to_string(++count) + ".txt";
    const std::string out = in + ".cpp";
    // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the file is complete before the compiler reads it.
    std::ofstream(in, std::ios::binary) << source;
    const char* sourceDir = std::getenv("CORVALEN_SOURCE_DIR");
    const std::string table =
        std::string(sourceDir ? sourceDir : ".") + "/resources/commands/COMMANDHINTS.txt";
    // The result is the status from std::system, which callers only compare with zero. The
    // messages of expected failures are thrown away.
    const int code = std::system((std::string(CORVALEN_MAKE_MENUS) + " --commands " + table + " " + in + " " +
                                  out + " x f 2>/dev/null")
                                     .c_str());
    std::remove(in.c_str());
    std::remove(out.c_str());
    return code;
}

TEST(MenuResourcesTest, ADamagedSourceFailsTheBuild)
{
    ASSERT_NE(std::getenv("CORVALEN_SOURCE_DIR"), nullptr);
    // A sound source must compile first; otherwise a missing tool or command table would make each
    // damaged source below seem rightly rejected. A leading tab puts an item one level deeper.
    EXPECT_EQ(Compile("[A]\nUn\tFileNew\n\tDeux\tFileOpen\n"), 0);
    for (const char* source : {
             "Un\tFileNew\n",                           // outside a menu
             "[A]\nUn\tFileNew\n[A]\nDeux\tFileOpen\n", // named twice
             "[A]\n[B]\nUn\tFileNew\n",                 // empty menu
             "[A]\nUn\tFileNew\n\t\tDeux\tFileOpen\n",  // two levels deeper
             "[A]\n\tUn\tFileNew\n",                    // first item indented
             "[A]\nUn\tdouze\n",                        // no command of the table
             "[A]\nUn\t100\n",                          // a number, not a symbol
             "[A]\n\xff\xfe\tFileNew\n",                // not UTF-8
             "[a]\nUn\tFileNew\n",                      // name not in capitals
         })
        EXPECT_NE(Compile(source), 0) << source;
    // A caption of 254 bytes would have a length byte equal to the submenu mark, so it cannot be
    // stored.
    EXPECT_NE(Compile("[A]\n" + std::string(254, 'x') + "\tFileNew\n"), 0);
}

} // namespace
