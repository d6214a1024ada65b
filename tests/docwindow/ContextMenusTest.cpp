// The spelling menu of a rejected word and the context menu of the keyboard.

#include "DocWindowTestSupport.h"

#include "docwindow/menus/ContextMenus.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "layout/Caret.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"

namespace dwtest {
namespace {

using docwindow::TCheckedWord;
using platform::TMenuItem;

// Checks the menus a document window offers for a word, a right press or Shift+F10. The first
// tests build the spelling menu from a made-up checker result and read its captions, or send the
// window the keyboard's menu message. RightPressTest goes through the mouse path instead: trackers
// note which menu was asked for, with its groups, and the tests then look at the caret and the
// selection. The fixture's Language and MouseShell objects supply the dictionaries, languages,
// checked word and named menus.
class ContextMenusTest : public TDocWindowTest {
protected:
    // Gives a rejected word without its place in the text; a test that presses on the word sets
    // Paragraph and Offset itself.
    TCheckedWord Misspelled(std::vector<std::u16string> suggestions)
    {
        TCheckedWord word;
        word.Text = u"bonjuor";
        word.Length = 7;
        word.Misspelled = true;
        word.Language = model::LanguageIdOf(1036);
        word.Suggestions = std::move(suggestions);
        return word;
    }
    // Lists the direct children only; a submenu appears as one caption and is read with a call of
    // its own.
    static std::vector<std::string> Captions(const TMenuItem* item)
    {
        std::vector<std::string> captions;
        for (int32_t i = 0; i < item->GetCount(); ++i)
            captions.push_back(item->GetItem(i)->Caption());
        return captions;
    }
    // Searches depth first, an item before its submenu, and compares the whole caption with its &
    // and dots. \"&Remplacement automatique\" therefore does not match the entry ending in dots,
    // which tells the submenu from the plain command.
    static const TMenuItem* Find(const TMenuItem* item, std::string_view caption)
    {
        for (int32_t i = 0; i < item->GetCount(); ++i) {
            if (item->GetItem(i)->Caption() == caption)
                return item->GetItem(i);
            if (const TMenuItem* found = Find(item->GetItem(i), caption))
                return found;
        }
        return nullptr;
    }
};

TEST_F(ContextMenusTest, TheMenuFollowsWhatTheCheckerSaysOfTheWord)
{
    model::TDoc& doc = Open(Rtf({"bonjuor"}));
    docwindow::TDocForm& form = Form(doc);

    // With no suggestion a placeholder comes first, and automatic replacement is a command ending
    // in dots; with suggestions it is a submenu that lists them.
    docwindow::TSpellingMenu menu = docwindow::BuildSpellingMenu(form, Misspelled({}));
    EXPECT_EQ(Captions(menu.Menu->Items()).front(), "(aucune suggestion)");
    EXPECT_NE(Find(menu.Menu->Items(), "&Remplacement automatique..."), nullptr);

    menu = docwindow::BuildSpellingMenu(form, Misspelled({u"bonjour", u"B&O"}));
    const std::vector<std::string> captions = Captions(menu.Menu->Items());
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions[0], "bonjour");
    // A single & in a caption marks the access key, so the one in the word is doubled.
    EXPECT_EQ(captions[1], "B&&O") << "a suggestion shows as it stands";
    EXPECT_EQ(captions[2], "-");
    const TMenuItem* automatic = Find(menu.Menu->Items(), "&Remplacement automatique");
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(Captions(automatic).front(), "bonjour");

    // No checker for the language is a different case from a word without suggestions and has its
    // own first line, which names the language.
    TCheckedWord foreign = Misspelled({});
    foreign.HasChecker = false;
    foreign.Language = model::LanguageIdOf(1031);
    menu = docwindow::BuildSpellingMenu(form, foreign);
    EXPECT_EQ(Captions(menu.Menu->Items()).front(), "< pas de vérificateur pour Langue 1031 >");
}

TEST_F(ContextMenusTest, TwoUserDictionariesMakeASubmenu)
{
    model::TDoc& doc = Open(Rtf({"bonjuor"}));
    Language.Dictionaries = {u"/home/u/perso.dic", u"/home/u/travail.dic"};
    docwindow::TSpellingMenu menu = docwindow::BuildSpellingMenu(Form(doc), Misspelled({u"bonjour"}));
    const TMenuItem* add = Find(menu.Menu->Items(), "&Ajouter au dictionnaire");
    ASSERT_NE(add, nullptr);
    // The entries are the file names without folder and extension: \"/home/u/perso.dic\" gives
    // \"perso\".
    EXPECT_EQ(Captions(add), (std::vector<std::string>{"perso", "travail"}));
    // An item that opens a submenu carries no command of its own.
    EXPECT_EQ(add->CommandId(), 0);
    Language.Dictionaries = {u"/home/u/perso.dic"};
    menu = docwindow::BuildSpellingMenu(Form(doc), Misspelled({u"bonjour"}));
    EXPECT_NE(Find(menu.Menu->Items(), "Modifier le &dictionnaire..."), nullptr);
}

TEST_F(ContextMenusTest, TheLanguagesAreSixRecentOnesAndTheWordsOwnChecked)
{
    model::TDoc& doc = Open(Rtf({"bonjuor"}));
    struct TCase {
        const char* Name;
        uint32_t WordLanguage;
        std::vector<std::string> Listed;
    };
    // Eight languages are more than the six the menu takes, so the cut shows.
    for (uint32_t id = 1; id <= 8; ++id)
        Language.History.push_back(model::LanguageIdOf(id));
    // 1036 is not in the history and is added as a seventh entry. 7 is in the history but past the
    // sixth place, so it is neither listed nor checked. 2 keeps its place.
    const TCase cases[] = {
        {"a language not in the history joins, checked",
         1036,
         {"Langue 1", "Langue 2", "Langue 3", "Langue 4", "Langue 5", "Langue 6", "Langue 1036"}},
        {"the seventh of the history is not listed",
         7,
         {"Langue 1", "Langue 2", "Langue 3", "Langue 4", "Langue 5", "Langue 6"}},
        {"a listed one is checked in its place",
         2,
         {"Langue 1", "Langue 2", "Langue 3", "Langue 4", "Langue 5", "Langue 6"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCheckedWord word = Misspelled({u"bonjour"});
        word.Language = model::LanguageIdOf(c.WordLanguage);
        docwindow::TSpellingMenu menu = docwindow::BuildSpellingMenu(Form(doc), word);
        const TMenuItem* languages = Find(menu.Menu->Items(), "&Langue du texte");
        ASSERT_NE(languages, nullptr);
        std::vector<std::string> listed = Captions(languages);
        listed.resize(listed.size() - 2); // the separator and "&Autres options..."
        EXPECT_EQ(listed, c.Listed);
        // Goes over the separator and the last command too, which must stay unchecked. For
        // language 7 no caption matches, so the loop then demands that no item is checked.
        for (int32_t i = 0; i < languages->GetCount(); ++i) {
            const TMenuItem* item = languages->GetItem(i);
            EXPECT_EQ(item->Checked(), item->Caption() == host::Utf16ToUtf8(Language.LanguageName(
                                                              model::LanguageIdOf(c.WordLanguage))));
        }
    }
}

TEST_F(ContextMenusTest, ShiftF10OpensTheMenuAtTheEndOfTheSelectionWithTheCaretHitTest)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde"}));
    docwindow::TDocForm& form = Form(doc);
    doc.Select().SetSelection(0, 2, 0, 7, 0);
    // The caret is put at the start of the selection, position 2, so that its move to position 7
    // can be seen.
    doc.Select().Caret = {0, 2, 0, 0};
    std::vector<host::TPoint> presses;
    bool caretMode = false;
    const auto previous = form.WindowProc;
    // The wrapper notes the press and hands each message on to the former procedure, so the real
    // handling still takes place. It refers to locals, and the former procedure is put back right
    // after the message.
    form.WindowProc = [&](platform::TMessage& message) {
        if (message.Msg == host::WM_RBUTTONDOWN) {
            presses.push_back(host::PointFromLParam(message.LParam));
            // The mode bit has to be read during the press, as it is cleared again by the time
            // Perform returns.
            caretMode = (form.ModeWord & docwindow::mm::CaretHitTest) != 0;
        }
        previous(message);
    };
    // A position of -1 is how this message says that it came from the keyboard and has no mouse
    // point.
    form.Perform(host::WM_CONTEXTMENU, host::TWParam(uint32_t(form.Handle())), -1);
    form.WindowProc = previous;
    EXPECT_EQ(doc.Select().Caret.Offset, 7) << "the caret goes to the selection's last position";
    ASSERT_EQ(presses.size(), 1u);
    // Worked out after the message, when the caret is already at the end of the selection.
    const host::TPoint caret = form.ViewToWindow(layout::CaretPoint(doc));
    EXPECT_EQ(presses[0].X, caret.X + 1);
    // Half the caret's height puts the press inside the line: a height of 20 gives 10 below the
    // top, and a height of 1 still gives 1.
    EXPECT_EQ(presses[0].Y, caret.Y + std::max(layout::CaretShape(doc).Height / 2, 1));
    EXPECT_TRUE(caretMode);
    EXPECT_FALSE(form.ModeWord & docwindow::mm::CaretHitTest) << "only while the press is handled";
    EXPECT_EQ(form.ContextMenus().KeyboardMenuExclusion, nullptr);
}

/// Right presses: the composed menu's groups, or the spelling menu.
class RightPressTest : public ContextMenusTest {
protected:
    void SetUp() override
    {
        ContextMenusTest::SetUp();
        // The trackers receive the menu in place of the user, so a press is noted and the test
        // goes on. They are set after the base set-up and refer to this fixture, so TearDown
        // removes them first.
        docwindow::SetContextMenuTracker(
            [this](platform::TPopupMenu&, uint16_t groups) { Groups.push_back(groups); });
        docwindow::SetSpellingMenuTracker([this](docwindow::TSpellingMenu&) { ++SpellingMenus; });
    }
    void TearDown() override
    {
        docwindow::SetContextMenuTracker(nullptr);
        docwindow::SetSpellingMenuTracker(nullptr);
        ContextMenusTest::TearDown();
    }
    // Sends both halves of the click at one point, as a user's right click does.
    void RightPress(docwindow::TDocForm& form, host::TPoint point)
    {
        MouseAt(form, host::TPointerAction::Press, point, 0, host::TPointerButton::Right);
        MouseAt(form, host::TPointerAction::Release, point, 0, host::TPointerButton::Right);
    }
    std::vector<uint16_t> Groups;
    int32_t SpellingMenus = 0;
};

TEST_F(RightPressTest, ARejectedWordGivesTheSpellingMenu)
{
    model::TDoc& doc = Open(Rtf({"Un bonjuor ici"}));
    Language.Word = Misspelled({u"bonjour"});
    Language.Word.Paragraph = 0;
    // The word covers positions 3 to 9 of the paragraph, so the press at 5 falls on it, and the
    // later one at 12 falls in \"ici\".
    Language.Word.Offset = 3;
    RightPress(Form(doc), PointOf(doc, 0, 5));
    EXPECT_EQ(SpellingMenus, 1);
    EXPECT_TRUE(Groups.empty());
    // An accepted word gives the composed menu.
    Language.Word.Misspelled = false;
    RightPress(Form(doc), PointOf(doc, 0, 12));
    ASSERT_EQ(Groups.size(), 1u);
    EXPECT_EQ(Groups[0], docwindow::ContextGroup::Clipboard | docwindow::ContextGroup::TextFormat);
}

TEST_F(RightPressTest, APageReferenceOutsideTheSelectionTakesTheCaret)
{
    model::TDoc& doc =
        Open(Rtf({"Voir {\\field{\\*\\fldinst PAGEREF signet \\\\h}{\\fldrslt 12}} plus loin"}));
    // Selects \"Voi\", well before the field, so the press lands outside the selection.
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    const int32_t at = int32_t(Text(doc, 0).find(u"12"));
    // A text that is not found would give -1 here, so this also stops the test when the field's
    // result is missing.
    ASSERT_GT(at, 0);
    RightPress(Form(doc), PointOf(doc, 0, at + 1));
    EXPECT_FALSE(doc.Select().HasSelection());
    ASSERT_EQ(Groups.size(), 1u);
    EXPECT_TRUE(Groups[0] & docwindow::ContextGroup::Field);
    // The exact position depends on where the press falls within the digits, so the check asks for
    // the start of the result or later.
    EXPECT_GE(doc.Select().Caret.Offset, at);
}

TEST_F(RightPressTest, FieldsAndLinksJoinWithoutASeparator)
{
    const auto menu = [](const char* caption) {
        auto* popup = new platform::TPopupMenu(nullptr);
        auto* item = new TMenuItem(popup->Items());
        item->SetCaption(caption);
        popup->Items()->Add(item);
        return popup;
    };
    // These pointers own the four source menus; the shell's table below holds plain pointers to
    // them.
    std::unique_ptr<platform::TPopupMenu> clip(menu("Copier")), field(menu("Champ")), link(menu("Lien")),
        toc(menu("Table"));
    MouseShell.Menus = {
        {"CLIPBRD", clip.get()}, {"FIELD", field.get()}, {"HLINK", link.get()}, {"TOC", toc.get()}};
    using namespace docwindow::ContextGroup;
    struct TCase {
        const char* Name;
        uint16_t Groups;
        std::vector<std::string> Captions;
    };
    // One separator follows the clipboard group, and the field, link and table groups share the
    // part after it. It is there even when the table comes alone.
    const TCase cases[] = {
        {"fields and links", Clipboard | Field | Hyperlink, {"Copier", "-", "Champ", "Lien"}},
        {"links and a table of contents", Clipboard | Hyperlink | Toc, {"Copier", "-", "Lien", "Table"}},
        {"a table of contents alone", Clipboard | Toc, {"Copier", "-", "Table"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Captions(docwindow::JoinContextMenus(c.Groups)->Items()), c.Captions);
    }
}

TEST_F(RightPressTest, AnUnselectedFloatingShapeIsSelectedAlone)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                            "0000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082";
    // A floating picture frame 2880 by 1440 twips in size, two inches by one, placed at the start
    // of the paragraph's text.
    const std::string shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom1440\\shpwr3"
                              "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
                              png + "}}}}}";
    model::TDoc& doc = Open(Rtf({shape + "Bonjour tout le monde"}));
    ASSERT_EQ(doc.Shapes().All().size(), 1u);
    docwindow::TDocForm& form = Form(doc);
    // The text selection is there to be lost: choosing the shape must clear it.
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    host::TPoint inside;
    bool found = false;
    // The shape's place in the window depends on the layout, so the view is scanned every 4 pixels
    // for a point that hits the shape, lies outside the selection and has a caret position. Both
    // loop conditions test found, so the scan ends at the first such point.
    for (int32_t y = form.ViewRect.Top; y < form.ViewRect.Bottom && !found; y += 4)
        for (int32_t x = form.ViewRect.Left; x < form.ViewRect.Right && !found; x += 4) {
            docwindow::TDocHitInfo hit;
            form.HitTest(x, y, hit);
            if (hit.Shape && !hit.OverSelection && hit.CaretPos.Paragraph >= 0) {
                inside = {x, y};
                found = true;
            }
        }
    // Without a hit the press would go to a default point and the checks below would mean nothing.
    ASSERT_TRUE(found);
    RightPress(form, inside);
    ASSERT_EQ(doc.Select().SelectedShapes().size(), 1u);
    EXPECT_EQ(doc.Select().SelectedShapes()[0], doc.Shapes().All()[0].get());
    EXPECT_FALSE(doc.Select().HasSelection());
    ASSERT_EQ(Groups.size(), 1u);
    // The mask looks at two groups and leaves others free to be present.
    EXPECT_EQ(Groups[0] & (docwindow::ContextGroup::Clipboard | docwindow::ContextGroup::Picture),
              docwindow::ContextGroup::Clipboard | docwindow::ContextGroup::Picture);
}

} // namespace
} // namespace dwtest
