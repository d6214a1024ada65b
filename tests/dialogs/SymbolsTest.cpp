// The symbols dialog: codes read in either base and refused outside the BMP or among surrogates, a
// font's characters from its own map, favourites kept once per font, insert files kept inside their
// folder, "Insérer" putting the character in its font into the document, the special characters,
// a character's shortcut kept with its font, characters saved as inserts, and the magnified view
// of the character held under the mouse.

#include "dialogs/format/Symbols.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/SymbolPreview.h"
#include "dialogs/format/SymbolsForm.h"
#include "layout/FontManager.h"

#include "dialogs/format/HotKeyForms.h"
#include "dialogs/format/Styles.h"
#include "files/SaveSelection.h"
#include "graphics/Bitmap.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/files/FilesTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace dialogs;

// Each case pairs a typed text with the code it must give. The surrogate limits are tried from
// both sides: d7ff and e000 pass, d800, dc00 and dfff do not, and 55296 is d800 again in decimal.
// 65536 is 10000 in hexadecimal, one past the BMP. Nine digits, as in 123456789, overflow 32 bits,
// so a parser that let the value wrap would be caught only if it also accepted what was left.
TEST(SymbolCodeTest, CodesAreReadInTheirBaseAndOnlyCharactersOfTheBmpAreValid)
{
    struct TCase {
        std::u16string Text;
        bool Hexadecimal;
        uint32_t Code;
    };
    const TCase cases[] = {
        {u"41", true, 0x41},
        {u"65", false, 65},
        {u"00A9", true, 0xA9},
        {u" a9 ", true, 0xA9},
        {u"ffff", true, 0xFFFF},
        {u"d7ff", true, 0xD7FF},
        {u"e000", true, 0xE000},
        {u"10000", true, InvalidCharCode},
        {u"1f600", true, InvalidCharCode},
        {u"d800", true, InvalidCharCode},
        {u"dc00", true, InvalidCharCode},
        {u"dfff", true, InvalidCharCode},
        {u"55296", false, InvalidCharCode},
        {u"65536", false, InvalidCharCode},
        {u"ffffffff", true, InvalidCharCode},
        {u"123456789", true, InvalidCharCode},
        {u"a9", false, InvalidCharCode},
        {u"4g", true, InvalidCharCode},
        {u"-1", false, InvalidCharCode},
        {u"", true, InvalidCharCode},
    };
    for (const TCase& c : cases) {
        // The trace narrows each UTF-16 unit to a char, which loses nothing here because the typed
        // texts are plain ASCII.
        SCOPED_TRACE(std::string(c.Text.begin(), c.Text.end()) + (c.Hexadecimal ? " hex" : " dec"));
        EXPECT_EQ(ParseCharCode(c.Text, c.Hexadecimal), c.Code);
    }
    // Hexadecimal text is padded to four lower-case digits, while decimal text takes only the
    // digits it needs. The code box and the tests below count on both forms.
    EXPECT_EQ(CharCodeText(0x41, true), u"0041");
    EXPECT_EQ(CharCodeText(0x41, false), u"65");
    EXPECT_EQ(CharCodeText(0x20AC, true), u"20ac");
}

TEST(SymbolCodeTest, AFontsCharactersComeFromItsMapAndAMissingFamilyShowsTheLatinRange)
{
    // The flag is written by both calls below, so it has to be checked after each one and before
    // the next.
    bool fromMap = false;
    const std::vector<uint16_t> sans = FontCharacters(u"Liberation Sans", &fromMap);
    EXPECT_TRUE(fromMap);
    // The order is checked first because the binary searches below mean something only on a sorted
    // list.
    EXPECT_TRUE(std::is_sorted(sans.begin(), sans.end()));
    EXPECT_TRUE(std::binary_search(sans.begin(), sans.end(), uint16_t(0x41)));
    EXPECT_TRUE(std::binary_search(sans.begin(), sans.end(), uint16_t(0x20AC)));
    // U+0085 is a control character, and the lower bound of 32 checked below keeps out the first
    // control range as well.
    EXPECT_FALSE(std::binary_search(sans.begin(), sans.end(), uint16_t(0x85)));
    EXPECT_FALSE(std::binary_search(sans.begin(), sans.end(), uint16_t(0x0F40))) << "no Tibetan";
    EXPECT_GE(sans.front(), 32);

    const std::vector<uint16_t> missing = FontCharacters(u"Police Absente Zq", &fromMap);
    EXPECT_FALSE(fromMap);
    // The stand-by range is two runs of 96 codes, 32 to 127 and 160 to 255, which makes 192. Index
    // 95 is therefore the last of the first run, 127, and index 96 jumps over the controls 128 to
    // 159 to 160.
    ASSERT_EQ(missing.size(), 192u);
    EXPECT_EQ(missing.front(), 32);
    EXPECT_EQ(missing.back(), 255);
    EXPECT_EQ(missing[95], 127);
    EXPECT_EQ(missing[96], 160);
}

TEST(SymbolCodeTest, TheCodeBoxSelectsAndSwitchesBaseAndInsertsOnlyWhatTheFontHas)
{
    // The chooser starts in hexadecimal, so "41" is read as 0x41. Changing the base keeps the
    // character and rewrites the text from its code: 65 in decimal, then 0041 with its padding
    // when it goes back.
    TSymbolChooser chooser(u"Liberation Sans", 32, true);
    chooser.SetCodeText(u"41");
    EXPECT_EQ(chooser.CurrentCode(), 0x41u);
    chooser.SetHexadecimal(false);
    EXPECT_EQ(chooser.CodeText(), u"65");
    chooser.SetHexadecimal(true);
    EXPECT_EQ(chooser.CodeText(), u"0041");

    struct TCase {
        std::u16string Typed;
        TSymbolInsert Result;
        uint32_t Code;
    };
    const TCase cases[] = {
        {u"0041", TSymbolInsert::Insert, 0x41},      {u"20ac", TSymbolInsert::Insert, 0x20AC},
        {u"0f40", TSymbolInsert::NotInFont, 0x0F40}, {u"d800", TSymbolInsert::Invalid, 0},
        {u"1f600", TSymbolInsert::Invalid, 0},       {u"zz", TSymbolInsert::Invalid, 0},
    };
    // One chooser goes through all the cases, so their order matters: 20ac is the last code the
    // font has, and the three refused ones after it must leave it current for the check that
    // follows the loop.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed.begin(), c.Typed.end()));
        chooser.SetCodeText(c.Typed);
        uint32_t code = 0;
        EXPECT_EQ(chooser.CheckInsert(code), c.Result);
        // A code is compared only when the text could be read. NotInFont still reports the code
        // typed, 0x0F40 here, so that a caller can name it; for Invalid the test asks nothing of
        // the output.
        if (c.Result != TSymbolInsert::Invalid) {
            EXPECT_EQ(code, c.Code);
        }
    }
    // A code the font lacks leaves the last character it has current.
    EXPECT_EQ(chooser.CurrentCode(), 0x20ACu);
    // A font change keeps the code when the new font has it.
    chooser.SetFont(u"Police Absente Zq");
    // With the old code absent from the new list, the current character falls back to 32, the
    // first one of that list.
    EXPECT_EQ(chooser.CurrentCode(), 32u) << "U+20AC is not in 32..255";
    // 0xE9 is 233, inside the run from 160 to 255, so it can be selected in the absent family and
    // then carried over to a real font.
    chooser.SelectCode(0xE9);
    chooser.SetFont(u"Liberation Serif");
    EXPECT_EQ(chooser.CurrentCode(), 0xE9u);
}

TEST(SymbolCodeTest, FavouritesAreKeptOncePerFontAndDamagedEntriesAreSkipped)
{
    // An entry is a font name, a tab and a decimal code, and nothing more. Of the nine lines only
    // the first and the last are good. The others lack a font, lack a code, have a third field, or
    // hold a code below 32, past the BMP, among the surrogates or not a number. A bad line is
    // dropped without stopping the lines after it.
    const std::vector<TFavouriteSymbol> read = ReadFavouriteSymbols({
        u"Liberation Sans\t65",
        u"\t66",
        u"Liberation Sans",
        u"Liberation Sans\t67\t1",
        u"Liberation Sans\t31",
        u"Liberation Sans\t65536",
        u"Liberation Sans\t55296",
        u"Liberation Sans\tabc",
        u"Liberation Serif\t233",
    });
    const std::vector<TFavouriteSymbol> expected{{u"Liberation Sans", 65}, {u"Liberation Serif", 233}};
    EXPECT_EQ(read, expected);
    // Writing and reading again must give the same list, since favourites are kept between
    // sessions as these text lines.
    EXPECT_EQ(ReadFavouriteSymbols(WriteFavouriteSymbols(read)), read);

    TSymbolChooser chooser(u"Liberation Sans", 0x41, false);
    // The result is the place of the favourite in the list, whether it was just added or already
    // there. That is why the second call gives 0 again and not 1.
    EXPECT_EQ(chooser.AddFavourite(), 0);
    EXPECT_EQ(chooser.AddFavourite(), 0) << "the same character of the same font once";
    chooser.SetFont(u"Liberation Serif");
    EXPECT_EQ(chooser.AddFavourite(), 1) << "the same code in another font is another favourite";
    chooser.SelectCode(0xE9);
    EXPECT_EQ(chooser.AddFavourite(), 2);
    ASSERT_EQ(chooser.Favourites().size(), 3u);
    // Removing returns the place to select next. Three entries without the last leave 0 and 1, so
    // 1 is selected; removing place 0 of two leaves one entry, now at 0; removing that one leaves
    // nothing, hence -1.
    EXPECT_EQ(chooser.RemoveFavourite(2), 1) << "the last removed selects the one before";
    EXPECT_EQ(chooser.RemoveFavourite(0), 0) << "the entry now at that place";
    EXPECT_EQ(chooser.RemoveFavourite(0), -1) << "none left";
    EXPECT_TRUE(chooser.Favourites().empty());
}

TEST(SymbolCodeTest, InsertFilesAreNamedAfterTheCharacterAndStayInsideTheirFolder)
{
    // The code is written in decimal on five digits, enough for 65535, so the names of one font's
    // characters sort in code order.
    EXPECT_EQ(SymbolInsertFileName(u"Liberation Sans", 65), u"Liberation Sans (#00065).rtf");
    EXPECT_EQ(SpecialInsertFileName(u"Espace 1/2 cadratin"), u"Espace 1_2 cadratin.rtf");

    // The folder ends with a slash, so the prefix comparison below cannot be satisfied by a
    // neighbour whose name only starts the same way.
    const std::u16string folder = u"/tmp/corvalen-inserts/Symboles/";
    struct TCase {
        const char* Name;
        std::u16string FileName;
    };
    // Font names and special character names come from outside the dialog, so they are tried with
    // parent folders, absolute paths, back slashes, a line end and nothing at all. Each has to be
    // turned into a plain file name and not merely be refused.
    const TCase cases[] = {
        {"font ../x", SymbolInsertFileName(u"../x", 65)},
        {"font ..", SymbolInsertFileName(u"..", 65)},
        {"font /etc/passwd", SymbolInsertFileName(u"/etc/passwd", 65)},
        {"font with a back slash", SymbolInsertFileName(u"..\\..\\x", 65)},
        {"font with a line end", SymbolInsertFileName(u"a\nb", 65)},
        {"special ../../x", SpecialInsertFileName(u"../../x")},
        {"special ..", SpecialInsertFileName(u"..")},
        {"special empty", SpecialInsertFileName(u"")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.FileName.find(u'/'), std::u16string::npos);
        // A leading dot would allow ".." or a hidden file. Reading the first unit also needs a
        // name that is not empty, which is what the empty special name is there to check.
        EXPECT_NE(c.FileName.front(), u'.');
        EXPECT_EQ(std::count_if(c.FileName.begin(), c.FileName.end(), [](char16_t ch) { return ch < 32; }),
                  0);
        const std::u16string path = InsertPathInside(folder, c.FileName);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.substr(0, folder.size()), folder);
    }
    // The climbing part is dropped whole, not replaced sign by sign, which leaves just "x" in
    // front of the code.
    EXPECT_EQ(SymbolInsertFileName(u"../x", 65), u"x (#00065).rtf");

    // InsertPathInside is a second barrier behind the cleaned names: it answers a bad name with an
    // empty path. Even "a/b.rtf", which would stay below the folder, is refused, so a bare file
    // name is what it takes.
    for (const std::u16string bad : {u"../x.rtf", u"a/../../x.rtf", u"..", u".", u"", u"a/b.rtf"}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        EXPECT_TRUE(InsertPathInside(folder, bad).empty());
    }
}

// Gives each test a document without a window, known options and a recorder in place of the
// function that inserts a symbol. The options, the inserter and the dialog run hook are shared by
// the whole process, so SetUp keeps the first two and TearDown puts them back and clears the hook.
// A test that changes any other shared hook has to restore it itself.
class SymbolsFormTest : public uitest::UiTest {
protected:
    SymbolsFormTest() : m_doc(model::CreateDocWithoutWindow()) {}
    ~SymbolsFormTest() override { model::DestroyDocument(m_doc); }
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        // The copy must be taken before the lines below change the options, or TearDown would
        // restore the test's own values.
        m_savedOptions = platform::GeneralOptions();
        platform::GeneralOptions().InsSymbolFont = u"Liberation Sans";
        platform::GeneralOptions().InsSymbolChar = 32;
        platform::GeneralOptions().FavSymbols.clear();
        m_savedInserter = SymbolInserter();
        // A second copy is kept for tests that need the real insertion for a while; the first
        // stays private for TearDown.
        m_defaultInserter = m_savedInserter;
        // The recorder holds the fixture's address, so it must be gone before the fixture is;
        // TearDown runs before the destructor and sees to that. The font arrives as a view and is
        // copied into a string, because the view may not outlive the call.
        SymbolInserter() = [this](model::TDoc& doc, char16_t code, std::u16string_view font) {
            EXPECT_EQ(&doc, m_doc);
            Inserted.emplace_back(code, std::u16string(font));
        };
    }
    void TearDown() override
    {
        SymbolInserter() = m_savedInserter;
        // Run hooks capture locals of the test by reference, so one left in place would reach dead
        // variables at the next dialog.
        dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = nullptr;
        platform::GeneralOptions() = m_savedOptions;
        uitest::UiTest::TearDown();
    }
    model::TDoc* m_doc;
    std::vector<std::pair<char16_t, std::u16string>> Inserted;
    std::function<void(model::TDoc&, char16_t, std::u16string_view)> m_defaultInserter;

private:
    platform::TGeneralOptions m_savedOptions;
    std::function<void(model::TDoc&, char16_t, std::u16string_view)> m_savedInserter;
};

TEST_F(SymbolsFormTest, InsertPutsTheTypedCharacterInItsFontAndRefusesInvalidCodes)
{
    dialogstest::TRecordedBoxes boxes;
    // The base is set before the dialog opens, so that "a9" and "e9" are read in hexadecimal. In
    // decimal they would be refused like the surrogate.
    platform::GeneralOptions().Flags |= platform::GeneralFlags::SymbolCodesHexadecimal;
    bool ran = false;
    dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = [&](TInsertSymbolForm& form) {
        ran = true;
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* edit = form.Find<platform::TEdit>("CodeEdit");
        EXPECT_NE(edit, nullptr);
        // ASSERT macros return without a value, which a lambda returning bool cannot do. The hook
        // therefore records the failure with EXPECT and leaves by hand, giving up the dialog.
        if (!edit)
            return false;
        // Boxes is the running total of messages shown, not the number for one case. It stays at 2
        // for the last row because a valid character after two refusals adds no message.
        struct TCase {
            std::u16string Typed;
            bool Inserted;
            size_t Boxes;
        };
        const TCase cases[] = {
            {u"a9", true, 0},
            {u"d800", false, 1},
            {u"10000", false, 2},
            {u"e9", true, 2},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Typed.begin(), c.Typed.end()));
            const size_t before = Inserted.size();
            edit->SetWideCaption(c.Typed);
            EXPECT_EQ(form.InsertCurrent(), c.Inserted);
            EXPECT_EQ(Inserted.size(), before + (c.Inserted ? 1 : 0));
            EXPECT_EQ(boxes.Texts.size(), c.Boxes);
        }
        return true;
    };
    EXPECT_TRUE(ShowInsertSpecialCharacterDialog(*m_doc));
    // Without this check a dialog that never called the hook would skip all the expectations
    // inside it unnoticed.
    EXPECT_TRUE(ran);
    const std::vector<std::pair<char16_t, std::u16string>> expected{{u'\u00A9', u"Liberation Sans"},
                                                                    {u'\u00E9', u"Liberation Sans"}};
    EXPECT_EQ(Inserted, expected);
    ASSERT_FALSE(boxes.Texts.empty());
    EXPECT_EQ(boxes.Texts[0], "Le nombre spécifié n'est pas valide.");
    // The character remembered for the next opening is the last one inserted, 0xE9, and not a
    // refused code.
    EXPECT_EQ(platform::GeneralOptions().InsSymbolChar, 0xE9);
}

// The installed fonts changed (here: the list shows the favourites only): an open symbols dialog makes
// its font list again, and the font it shows stays in it.
TEST_F(SymbolsFormTest, AnOpenDialogsFontListFollowsTheInstalledFonts)
{
    // The manager is made only when the process has none. It is declared before the form, so it is
    // destroyed after it and the form never outlives the fonts it lists.
    std::unique_ptr<layout::TFontManager> own;
    if (!layout::TFontManager::Instance())
        own = std::make_unique<layout::TFontManager>();
    layout::TFontManager& fonts = *layout::TFontManager::Instance();
    TInsertSymbolForm form(nullptr, m_doc);
    auto* combo = form.Find<platform::TComboBox>("FontCombo");
    ASSERT_NE(combo, nullptr);
    // More than two fonts are needed at the start, otherwise the shortened list of two checked
    // below would prove nothing.
    ASSERT_GT(combo->Items().Count(), 2);
    fonts.SetFavouriteFonts({u"Liberation Mono"});
    fonts.SetShowOnlyFavourites(true);
    RefreshSymbolFontLists();
    std::vector<std::u16string> shown;
    for (int32_t i = 0; i < combo->Items().Count(); ++i)
        shown.push_back(combo->Items().GetW(i));
    // Liberation Sans is not a favourite, yet it stays because the form is showing it. A refresh
    // must not change the chosen font on the user's behalf.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Liberation Mono", u"Liberation Sans"}));
    EXPECT_EQ(form.Chooser().Font(), u"Liberation Sans");
    // The font manager is shared and TearDown knows nothing of it, so the filter and the
    // favourites are cleared here. The second refresh also shows that the list grows back.
    fonts.SetShowOnlyFavourites(false);
    fonts.SetFavouriteFonts({});
    RefreshSymbolFontLists();
    EXPECT_GT(combo->Items().Count(), 2);
}

/// Symbol shortcuts kept in a list of their own; the command Espace 1/2 cadratin has Ctrl+Maj+E.
class TSymbolHolders final : public TStyleHotKeyHolders {
public:
    // No key is reserved and none has another holder, so giving a shortcut meets no conflict and
    // raises no question.
    bool IsReserved(uint32_t) override { return false; }
    std::u16string HolderOf(uint32_t) override { return {}; }
    void TakeAway(uint32_t) override {}
    std::u16string KeyText(uint32_t code) override { return code == 0x4504 ? u"Ctrl+E" : u"?"; }
    // The form reads and writes the list through this pointer, so the holders must outlive the
    // form.
    std::vector<std::string>* SymbolKeys() override { return &Lines; }
    std::u16string CommandKeyText(int32_t command) override
    {
        return command == platform::Id(platform::TCommandId::InsertEnSpace) ? u"Ctrl+Maj+E" : u"";
    }
    std::vector<std::string> Lines;
};

TEST_F(SymbolsFormTest, SpecialCharactersAreInsertedAndSavedAsInsertsUnderTheirCleanedNames)
{
    files::TFakeFileShell fileShell;
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs side by side apart, and the folder is emptied
    // first in case an earlier run stopped before its clean-up.
    const fs::path inserts =
        fs::temp_directory_path() / ("corvalen-symbol-inserts-" + std::to_string(::getpid()));
    fs::remove_all(inserts);
    fs::create_directories(inserts);
    fileShell.Inserts = host::Utf8ToUtf16(inserts.string() + "/");
    std::vector<char16_t> specials;
    auto savedSpecial = SpecialCharacterInserter();
    // The wrapper records the character and then calls the real inserter, so that an insert saved
    // from this page really holds something. It captures locals by reference and is put back once
    // the dialog has closed.
    SpecialCharacterInserter() = [&](model::TDoc& doc, const TSpecialCharacter& special) {
        specials.push_back(special.Typed);
        savedSpecial(doc, special);
    };
    auto recording = SymbolInserter();
    TSymbolHolders holders;
    bool ran = false;
    dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = [&](TInsertSymbolForm& form) {
        ran = true;
        auto* list = form.Find<platform::TListBox>("SpecialList");
        EXPECT_NE(list, nullptr);
        if (!list)
            return false;
        EXPECT_EQ(list->Items().Count(), 22);
        form.ShowSpecialPage(true);
        EXPECT_TRUE(form.OnSpecialPage());
        list->SetItemIndex(6); // "Espace 1/2 cadratin"
        EXPECT_EQ(list->Items().GetW(6), u"Espace 1/2 cadratin");
        EXPECT_TRUE(form.InsertCurrent());
        const std::u16string special = form.SaveAsInsert();
        // The slash of the name becomes an underscore; left alone, it would make "Espace 1" a
        // folder.
        EXPECT_EQ(special, host::Utf8ToUtf16((inserts / "Symboles" / "Espace 1_2 cadratin.rtf").string()));

        // A character of a font whose name climbs out of the folder stays inside it.
        form.ShowSpecialPage(false);
        // Saving goes through the symbol inserter too. The recorder writes nothing and expects the
        // fixture's own document, so the real one is put in for this save and the recorder returns
        // right after.
        SymbolInserter() = m_defaultInserter;
        // No installed font has this name, so the chooser offers the stand-by Latin range, which
        // includes 65.
        form.Chooser().SetFont(u"../x");
        form.Chooser().SelectCode(65);
        form.Refresh();
        const std::u16string character = form.SaveAsInsert();
        EXPECT_EQ(character, host::Utf8ToUtf16((inserts / "Symboles" / "x (#00065).rtf").string()));
        SymbolInserter() = recording;
        return true;
    };
    EXPECT_TRUE(ShowInsertSpecialCharacterDialog(*m_doc));
    EXPECT_TRUE(ran);
    SpecialCharacterInserter() = savedSpecial;
    // The en space is seen twice: once for the insertion into the document and once for the insert
    // that was saved.
    EXPECT_EQ(specials, (std::vector<char16_t>{0x2002, 0x2002}));
    EXPECT_EQ(fileShell.InsertRefreshes, 2);
    EXPECT_EQ(files::InsertMemory().LastPath,
              host::Utf8ToUtf16((inserts / "Symboles" / "x (#00065).rtf").string()));
    std::ifstream in(inserts / "Symboles" / "x (#00065).rtf");
    const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the file begins as RTF.
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("A"), std::string::npos);
    // Only the folder "Symboles" may be here. A name "../x" followed from inside it would have
    // left its file at this level, which would count as a second entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(inserts), fs::directory_iterator()), 1);
    fs::remove_all(inserts);
}

TEST_F(SymbolsFormTest, AShortcutIsGivenToTheCharacterInItsFontOnly)
{
    TSymbolHolders holders;
    // One line is damaged and the other gives a key to the same code, 65, in another font. Neither
    // may be taken for the shortcut of "A" in Liberation Sans.
    holders.Lines = {"Liberation Sans\tbroken", "Liberation Serif\t65\t1093"};
    // Changing the shortcut opens a second dialog, which needs a run hook of its own.
    dialogruns::AcceptRun<dialogs::THotKeyForm>() = [](THotKeyForm& form) {
        if (auto* box = form.Find<platform::THotKey>("HotKeyBox"))
            box->SetHotKey(0x4504); // Ctrl+E
        return form.Accept();
    };
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc, &holders);
    form->Chooser().SelectCode(65);
    form->Refresh();
    EXPECT_EQ(form->ShortcutText(), u"Aucun(e)"); // the key of "A" in another font is not this one's
    EXPECT_TRUE(form->ChangeShortcut());
    EXPECT_EQ(form->ShortcutText(), u"Ctrl+E");
    // The new line is font, code and key, separated by tabs, with the key in decimal: 17668 is
    // 0x4504. It is added after the lines already there.
    EXPECT_EQ(holders.Lines.back(), "Liberation Sans\t65\t17668");
    form->Chooser().SelectCode(66);
    EXPECT_EQ(form->ShortcutText(), u"Aucun(e)");
    // TearDown clears the hook of the symbols dialog only, so this one is cleared here.
    dialogruns::AcceptRun<dialogs::THotKeyForm>() = nullptr;
}

TEST_F(SymbolsFormTest, TheChooserOnAFixedFontReturnsACodeOfItsListAndOnlySaysWhatIsMissing)
{
    dialogstest::TRecordedBoxes boxes;
    // 0x43 is left out on purpose so that "C" can be refused, and 0xB7, which is 183 in decimal,
    // is the code chosen in the end.
    const std::vector<uint16_t> codes{0x41, 0x42, 0xB7};
    dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = [&](TInsertSymbolForm& form) {
        EXPECT_EQ(form.Mode(), TInsertSymbolForm::TMode::FixedFontChooser);
        EXPECT_EQ(form.Chooser().Codes(), codes);
        for (const char* hidden : {"FontCombo", "SubsetCombo", "SubsetLabel", "FavMap", "ChangeKeyBtn",
                                   "SaveInsertBtn", "CopyBtn"}) {
            SCOPED_TRACE(hidden);
            auto* control = form.Find<platform::TControl>(hidden);
            EXPECT_TRUE(control && !control->Visible());
        }
        auto* edit = form.Find<platform::TEdit>("CodeEdit");
        if (!edit)
            return false;
        // The rows left empty close up: the dialog is shorter than the tool's, the code box and the
        // buttons still inside it, one below the other.
        TInsertSymbolForm tool(nullptr, m_doc);
        EXPECT_LT(form.ClientHeight(), tool.ClientHeight());
        // Without the font and subset lists the map takes their row.
        EXPECT_LT(form.Find<platform::TPaintBox>("CharMap")->Top(),
                  tool.Find<platform::TPaintBox>("CharMap")->Top());
        auto* ok = form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok);
        if (!ok)
            return false;
        // The bottom of the code box is taken to the screen and back into the form's coordinates,
        // so the comparison does not depend on which control holds the box.
        EXPECT_GT(ok->Top(), edit->ClientToScreen({0, edit->Height()}).Y - form.ClientToScreen({0, 0}).Y);
        EXPECT_LE(ok->Top() + ok->Height(), form.ClientHeight());
        edit->SetWideCaption(u"67"); // "C" is not in the list: said, no search offered
        EXPECT_FALSE(form.InsertCurrent());
        edit->SetWideCaption(u"183");
        return form.InsertCurrent();
    };
    std::u16string font = u"Liberation Serif";
    // The dialog starts on 0x42 but returns the code accepted last, 0xB7. The font is passed as a
    // variable, and in this fixed mode it must come back unchanged.
    EXPECT_EQ(ShowSymbolChooser(font, 0x42, &codes, true), 0xB7u);
    EXPECT_EQ(font, u"Liberation Serif");
    EXPECT_EQ(boxes.Texts,
              std::vector<std::string>{
                  "Désolé, mais la police sélectionnée ne comprend pas de caractère de code 67."});
    EXPECT_TRUE(Inserted.empty()); // a chooser inserts nothing

    dialogruns::AcceptRun<dialogs::TInsertSymbolForm>() = [](TInsertSymbolForm&) {
        return false;
    };
    // A dialog given up returns 0, which no listed character can be mistaken for.
    EXPECT_EQ(ShowSymbolChooser(font, 0x42, &codes, true), 0u);
}

TEST(SymbolCodeTest, SubsetsAreTheBlocksOfTheFontInCodeOrderThenTheCodesOfNoBlock)
{
    // 0x7C0 lies in none of the known blocks, so it goes to the closing group even though its code
    // is lower than 0x2701. Each group carries the first code the font has in it, such as 0xE9 for
    // Latin-1, and not the start of the block.
    const std::vector<TSymbolSubset> subsets = SymbolSubsets({0x41, 0x42, 0xE9, 0x7C0, 0x2701, 0x2702});
    std::vector<std::pair<std::u16string, uint16_t>> got;
    for (const TSymbolSubset& subset : subsets)
        got.emplace_back(subset.Name, subset.FirstCode);
    const std::vector<std::pair<std::u16string, uint16_t>> expected{{u"Latin de base", 0x41},
                                                                    {u"Latin-1", 0xE9},
                                                                    {u"Symboles \"Dingbats\"", 0x2701},
                                                                    {u"Caractères spéciaux", 0x7C0}};
    EXPECT_EQ(got, expected);
    // 119 is the last block, so the table has 120 entries; an index past it gives an empty name.
    EXPECT_EQ(UnicodeBlockName(119), u"Formes de demi et pleine chasse");
    EXPECT_TRUE(UnicodeBlockName(120).empty());
}

TEST_F(SymbolsFormTest, ChoosingASubsetMakesItsFirstCharacterCurrentAndAFontWithoutMapHasNone)
{
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    ASSERT_GE(form->Subsets().size(), 2u);
    EXPECT_EQ(form->Subsets()[0].Name, u"Latin de base");
    EXPECT_EQ(form->Subsets()[1].Name, u"Latin-1");
    form->ChooseSubset(1);
    EXPECT_EQ(form->Chooser().CurrentCode(), 0xA0u);
    // The row chosen becomes the first one shown, so the new subset starts at the top of the map.
    EXPECT_EQ(form->FirstRow(), form->Chooser().CurrentIndex() / TInsertSymbolForm::Columns);
    EXPECT_EQ(form->Find<platform::TComboBox>("SubsetCombo")->ItemIndex(), 1);

    // Without a character map the codes are only a stand-by range, so no subsets are offered and
    // their box is hidden.
    form->Chooser().SetFont(u"Police Absente");
    form->Refresh();
    EXPECT_TRUE(form->Subsets().empty());
    EXPECT_FALSE(form->Find<platform::TComboBox>("SubsetCombo")->Visible());
}

TEST_F(SymbolsFormTest, MapKeysMoveByCellsRowsAndPagesAndStopAtTheEnds)
{
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    // 40 codes: three rows, the last one short; the map shows all of them.
    std::vector<uint16_t> codes;
    for (uint16_t code = 0x41; code < 0x41 + 40; ++code)
        codes.push_back(code);
    form->RestrictCodes(codes);
    namespace vk = host::vk;
    struct TStep {
        uint16_t Key;
        bool Moved;
        int32_t Index;
    };
    // With 16 cells in a row, Down goes from 1 to 17 to 33. The next would be 49, past the last
    // index 39, so the key does nothing instead of jumping to the end. The result tells whether
    // the current cell changed, which is why Home at 0 and Next at 39 give false.
    const TStep steps[] = {
        {vk::Home, false, 0},  {vk::Left, false, 0},  {vk::Right, true, 1}, {vk::Down, true, 17},
        {vk::Down, true, 33},  {vk::Down, false, 33}, {vk::Up, true, 17},   {vk::End, true, 39},
        {vk::Next, false, 39}, {vk::Prior, true, 0},
    };
    form->Chooser().SelectIndex(0);
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Key);
        EXPECT_EQ(form->MapKey(step.Key), step.Moved);
        EXPECT_EQ(form->Chooser().CurrentIndex(), step.Index);
    }

    // Pages of a long map: Pg.suiv. goes a page down from the first row shown, not past the last page.
    form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    // Adding 15 before dividing by 16 counts a short last row as a row: 40 codes would give 55 /
    // 16 = 3.
    const int32_t rows = int32_t((form->Chooser().Codes().size() + 15) / 16);
    ASSERT_GT(rows, 10);
    form->MapKey(vk::Home);
    EXPECT_TRUE(form->MapKey(vk::Next));
    // A page is one row less than what is shown, so the last row seen before becomes the first one
    // seen after.
    EXPECT_EQ(form->FirstRow(), TInsertSymbolForm::VisibleRows - 1);
    EXPECT_EQ(form->Chooser().CurrentIndex(), form->FirstRow() * 16);
    EXPECT_TRUE(form->MapKey(vk::End));
    // End stops with the last row at the bottom of the map, leaving no empty rows below it.
    EXPECT_EQ(form->FirstRow(), rows - TInsertSymbolForm::VisibleRows);
    EXPECT_FALSE(form->MapKey(vk::Next));
}

/// The form shown without activation, as a dialog on the screen is.
void ShowQuietly(platform::TForm& form)
{
    // The flag is set around Show alone, so that the test window takes no activation and later
    // showings of the form behave as usual.
    form.IncludeState(platform::cstate::NoActivateShow);
    form.Show();
    form.ExcludeState(platform::cstate::NoActivateShow);
}

/// The height of the rows of a picture holding a pixel other than `background`.
int32_t InkHeight(graphics::TBitmap& bitmap, const host::TRect& rect, uint32_t background)
{
    // -1 means that no ink has been met yet. The first row with ink fixes the top and each later
    // one moves the bottom, so ink on rows 4 to 9 gives 9 - 4 + 1 = 6, and an empty picture gives
    // 0.
    int32_t top = -1, bottom = -1;
    for (int32_t y = rect.Top; y < rect.Bottom; ++y)
        for (int32_t x = rect.Left; x < rect.Right; ++x)
            if ((bitmap.Canvas().GetPixel(x, y) & 0x00FFFFFF) != background) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(SymbolsFormTest, TheMagnifiedViewFollowsTheHeldCellScrollsAtTheEdgesAndGoesOnRelease)
{
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    ShowQuietly(*form);
    auto* map = form->Find<platform::TPaintBox>("CharMap");
    ASSERT_NE(map, nullptr);
    const int32_t cellWidth = (map->Width() - 1) / TInsertSymbolForm::Columns;
    const int32_t cellHeight = (map->Height() - 1) / TInsertSymbolForm::VisibleRows;
    EXPECT_EQ(form->LargePreview(), nullptr) << "made on first use";

    // A press: the cell under the pointer is current and magnified over itself, five thirds its size.
    form->MapPress(3 * cellWidth + 4, cellHeight + 4);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 16 + 3);
    ASSERT_TRUE(form->LargePreviewShown());
    // The reference is used again after the release, so the form has to hide this one view and
    // reuse it, not make another each time.
    TSymbolLargePreviewForm& view = *form->LargePreview();
    const host::TRect cell = form->CurrentCellOnScreen();
    EXPECT_EQ(cell.Right - cell.Left, cellWidth);
    EXPECT_EQ(view.BoundsRect(), TSymbolLargePreviewForm::PlaceOver(cell));
    EXPECT_EQ(view.Width(), cellWidth * 5 / 3);
    // The view is wider than the cell by two thirds. Starting one third to the left shares that
    // out evenly: a cell 24 wide gives a view of 40 that starts 8 before it.
    EXPECT_EQ(view.Left(), cell.Left - cellWidth / 3);
    EXPECT_EQ(view.Code(), char16_t(form->Chooser().CurrentCode()));
    EXPECT_EQ(view.FontName(), u"Liberation Sans");
    EXPECT_NE(host::GetActiveWindow(), view.Handle()) << "the view never takes the activation";

    // Held, the pointer drags the current cell; off the sides it stays on the nearest column.
    form->MapDrag(5 * cellWidth + 2, 2 * cellHeight + 2);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 32 + 5);
    EXPECT_EQ(view.Code(), char16_t(form->Chooser().CurrentCode()));
    EXPECT_EQ(view.BoundsRect(), TSymbolLargePreviewForm::PlaceOver(form->CurrentCellOnScreen()));
    form->MapDrag(map->Width() + 40, 2 * cellHeight + 2);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 32 + 15);

    // Below the map the timer brings in a row at a time, the column kept; above, back up.
    form->MapDrag(2 * cellWidth + 2, map->Height() + 10);
    EXPECT_EQ(form->FirstRow(), 0) << "nothing scrolls before the timer ticks";
    form->AutoScrollTick();
    form->AutoScrollTick();
    EXPECT_EQ(form->FirstRow(), 2);
    // After two ticks the rows shown start at 2, and the current cell is on the last of them, in
    // column 2, where the pointer is held.
    EXPECT_EQ(form->Chooser().CurrentIndex(), (2 + TInsertSymbolForm::VisibleRows - 1) * 16 + 2);
    form->MapDrag(2 * cellWidth + 2, -10);
    form->AutoScrollTick();
    EXPECT_EQ(form->FirstRow(), 1);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 16 + 2);
    EXPECT_EQ(view.Code(), char16_t(form->Chooser().CurrentCode()));

    // The release ends it: the view goes, the timer does nothing more.
    form->MapRelease();
    EXPECT_FALSE(form->LargePreviewShown());
    EXPECT_FALSE(form->MapDragging());
    // A tick may still arrive after the button is released, and it must find no drag to continue.
    form->AutoScrollTick();
    EXPECT_EQ(form->FirstRow(), 1);

    // The glyph is drawn larger than in its cell.
    form->Chooser().SelectCode(u'W');
    form->ScrollToCurrentCode();
    form->Refresh();
    graphics::TBitmap large, small;
    for (graphics::TBitmap* bitmap : {&large, &small}) {
        bitmap->SetPixelFormat(graphics::TPixelFormat::Bit32);
        bitmap->SetSize(map->Width(), map->Height());
    }
    form->ShowLargePreview(true);
    view.Paint(large.Canvas(), view.Width(), view.Height());
    // The colour behind the glyph is read from the view itself, near the middle of its top edge,
    // so the test does not depend on the system's colours. The area measured next leaves out two
    // pixels all round.
    const uint32_t highlight = large.Canvas().GetPixel(view.Width() / 2, 2) & 0x00FFFFFF;
    const int32_t magnified = InkHeight(large, {2, 2, view.Width() - 2, view.Height() - 2}, highlight);
    form->PaintMap(small.Canvas(), map->Width(), map->Height());
    const host::TPoint inMap =
        map->ScreenToClient({form->CurrentCellOnScreen().Left, form->CurrentCellOnScreen().Top});
    const int32_t plain =
        InkHeight(small, {inMap.X + 2, inMap.Y + 2, inMap.X + cellWidth - 1, inMap.Y + cellHeight - 1},
                  small.Canvas().GetPixel(inMap.X + 2, inMap.Y + 2) & 0x00FFFFFF);
    // A glyph not drawn at all would give 0 rows and let the comparison below pass with 0 against
    // 0.
    EXPECT_GT(plain, 0);
    // Both sides are scaled to stay in whole numbers: 12 plain rows ask for at least 18 magnified
    // ones. One and a half is asked of a view five thirds the size, which leaves room for
    // rounding.
    EXPECT_GE(magnified * 10, plain * 15) << magnified << " rows against " << plain;
}

TEST_F(SymbolsFormTest, PressesOnTheMagnifiedViewAreTheMapsAndAQuickSecondOneInserts)
{
    std::vector<uint16_t> codes;
    for (uint16_t code = 0x41; code < 0x41 + 40; ++code)
        codes.push_back(code);
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    form->RestrictCodes(codes);
    ShowQuietly(*form);
    auto* map = form->Find<platform::TPaintBox>("CharMap");
    const int32_t cellWidth = (map->Width() - 1) / TInsertSymbolForm::Columns;
    const int32_t cellHeight = (map->Height() - 1) / TInsertSymbolForm::VisibleRows;

    // Past the short last row the nearest cell counts rows plus columns: the one above, not the last.
    form->MapPress(12 * cellWidth + 2, 2 * cellHeight + 2);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 16 + 12);
    form->MapDrag(12 * cellWidth + 2, 4 * cellHeight + 2);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 16 + 12);
    // Column 8 of the short row is one step from both index 39 on its left and index 24 above it.
    // The cell of the same row wins.
    form->MapDrag(8 * cellWidth + 2, 2 * cellHeight + 2);
    EXPECT_EQ(form->Chooser().CurrentIndex(), 39);
    form->MapRelease();

    // The view shown on its own (as on a SYMBOL field): a press on its rim reaches the cell under
    // it; a press in its middle soon after is the map's double click and inserts.
    form->Chooser().SelectIndex(20);
    form->Refresh();
    form->ShowLargePreview(true);
    TSymbolLargePreviewForm& view = *form->LargePreview();
    ASSERT_TRUE(view.Shown());
    view.OnPress(0, {view.Left() + 1, view.Top() + 1});
    EXPECT_EQ(form->Chooser().CurrentIndex(), 20 - 16 - 1) << "the cell up and left, under the rim";
    EXPECT_TRUE(Inserted.empty());
    ASSERT_TRUE(view.Shown());
    // The middle is worked out after the first press, because the view has moved over the new
    // current cell by then.
    const host::TRect centre = view.CellArea();
    const host::TPoint middle{view.Left() + (centre.Left + centre.Right) / 2,
                              view.Top() + (centre.Top + centre.Bottom) / 2};
    view.OnPress(0, middle);
    ASSERT_EQ(Inserted.size(), 1u);
    // The character inserted is the one the first press selected, index 3, not the one the view
    // showed at the start.
    EXPECT_EQ(Inserted[0].first, char16_t(0x41 + 3));
    view.OnRelease(0, middle);
    EXPECT_FALSE(form->MapDragging());

    // The view follows its cell when the dialog moves.
    form->ShowLargePreview(true);
    const host::TRect before = view.BoundsRect();
    form->SetBounds(form->Left() + 40, form->Top() + 10, form->Width(), form->Height());
    // The move is told to the form through window messages, so they have to be handled before the
    // view's place is read.
    platform::App().ProcessMessages();
    EXPECT_EQ(view.Left(), before.Left + 40);
    EXPECT_EQ(view.Top(), before.Top + 10);

    // A key in the map and the dialog's going both hide it.
    EXPECT_TRUE(view.Shown());
    form->MapKey(host::vk::Right);
    EXPECT_FALSE(view.Shown());
    form->ShowLargePreview(true);
    EXPECT_TRUE(view.Shown());
    form->Hide();
    // A refresh of the hidden dialog must not bring the view back.
    form->Refresh();
    EXPECT_FALSE(view.Shown());
}

TEST_F(SymbolsFormTest, AFavouritesHintNamesItsFontAndItsCodeInTheBaseShown)
{
    // The favourites are set before the form is made, because it reads them from the options. 8364
    // is 0x20AC, the euro sign, stored in decimal whatever base is shown.
    platform::GeneralOptions().FavSymbols = {u"Liberation Serif\t8364", u"Liberation Sans\t65"};
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    EXPECT_EQ(form->FavouriteHint(0), u"Liberation Serif (8364)");
    form->Chooser().SetHexadecimal(true);
    EXPECT_EQ(form->FavouriteHint(0), u"Liberation Serif (20ac)");
    // The hint writes the bare digits, 41, unlike the code box, which pads the same code to 0041.
    EXPECT_EQ(form->FavouriteHint(1), u"Liberation Sans (41)");
    EXPECT_TRUE(form->FavouriteHint(2).empty()) << "an empty cell has no hint";
}

TEST_F(SymbolsFormTest, AFavouriteHeldIsMagnifiedInItsOwnFont)
{
    platform::GeneralOptions().FavSymbols = {u"Liberation Serif\t8364", u"Liberation Sans\t65"};
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, m_doc);
    ShowQuietly(*form);
    auto* favourites = form->Find<platform::TPaintBox>("FavMap");
    ASSERT_NE(favourites, nullptr);
    const int32_t cellWidth = (favourites->Width() - 1) / TInsertSymbolForm::Columns;

    // The favourites are a single row, so a horizontal position is enough: one cell width plus 3
    // falls in the second cell, index 1.
    form->FavouritePress(cellWidth + 3);
    ASSERT_TRUE(form->LargePreviewShown());
    TSymbolLargePreviewForm& view = *form->LargePreview();
    EXPECT_EQ(view.Code(), u'A');
    EXPECT_EQ(view.FontName(), u"Liberation Sans");
    const host::TPoint cell = favourites->ClientToScreen({cellWidth, 0});
    EXPECT_EQ(view.BoundsRect(), TSymbolLargePreviewForm::PlaceOver({cell.X, cell.Y, cell.X + cellWidth,
                                                                     cell.Y + favourites->Height() - 1}));

    form->FavouriteDrag(3);
    EXPECT_EQ(view.Code(), u'€');
    EXPECT_EQ(view.FontName(), u"Liberation Serif");
    // Nine cells along is far past the two favourites, so the last one is taken instead of an
    // empty cell.
    form->FavouriteDrag(9 * cellWidth);
    EXPECT_EQ(view.Code(), u'A') << "past the last favourite, the last one";

    form->MapRelease();
    EXPECT_FALSE(view.Shown());
    // Holding a favourite makes both its code and its font current in the chooser, and the release
    // hides the view without undoing that.
    EXPECT_EQ(form->Chooser().CurrentCode(), 0x41u) << "the favourite stays current";
    EXPECT_EQ(form->Chooser().Font(), u"Liberation Sans");
}

} // namespace
