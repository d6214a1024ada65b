/*
 * Builds small menu trees in memory, runs the shell's bind, refresh and rebuild functions over
 * them, and compares the captions, visibility, check marks and enabled states that come out.
 * Documents are written as RTF into a test folder and opened through the dispatcher, so item
 * states follow a real selection. The expected captions are French: & stands before the
 * accelerator letter, && is a literal ampersand, and the key text follows a tab. The command
 * manager, dispatcher and options are reached through free functions, so the fixtures reset or
 * restore much of that state around each test. One fixture builds whole trees; the other derives
 * from it and asks about a single item at a time.
 */
#include "shell/commands/CommandMenus.h"

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include "docwindow/Services.h"
#include "host/base/Utf.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "editing/Actions.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/Links.h"
#include "app/ShellServices.h"
#include "shell/menus/MenuResources.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"

#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using platform::TMenuItem;
using shell::GetCommandManager;

// The framework constructs a new fixture for each test, so the constructor and destructor bracket
// every test body and no menu tree passes from one test to the next.
class CommandMenusTest : public ::testing::Test {
protected:
    CommandMenusTest()
    {
        // The two sets of services go in before the dispatcher, and the command manager is reset
        // last, so each test starts with a fresh manager. The destructor resets the manager and
        // then frees the dispatcher, the reverse of this order.
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        shell::ResetCommandManager();
        m_folder = shell::MakeTestFolder("corvalen-menus");
    }
    ~CommandMenusTest() override
    {
        // Bound items carry OnClick handlers, so the tree is destroyed here, ahead of the manager
        // and the dispatcher. Left to the ordinary destruction of members, it would go after this
        // body and outlive both.
        m_root.reset();
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        // Comes after the dispatcher is freed, because the documents it opened were read from this
        // folder.
        fs::remove_all(m_folder);
    }
    /// An item of the tree: a command (tag) or, with id 0, a head or separator.
    TMenuItem* Add(TMenuItem* parent, std::u16string_view caption, int32_t id = 0)
    {
        // The parent is given both as constructor argument and through Add below, and no test
        // deletes an item itself. Just the root sits in a smart pointer, so a returned pointer is
        // good until m_root is reset or replaced.
        auto* item = new TMenuItem(parent);
        item->SetCaptionW(caption);
        shell::SetMenuItemCommand(*item, id);
        parent->Add(item);
        return item;
    }
    // Lists the captions of the direct children in tree order, without descending. By default
    // hidden items are skipped, which gives what a user would see; with visibleOnly false the
    // invisible placeholders are listed too, as empty captions.
    static std::vector<std::u16string> Captions(const TMenuItem& parent, bool visibleOnly = true)
    {
        std::vector<std::u16string> captions;
        for (int32_t i = 0; i < parent.GetCount(); ++i)
            if (!visibleOnly || parent.GetItem(i)->Visible())
                captions.push_back(parent.GetItem(i)->CaptionW());
        return captions;
    }
    // Writes the text to a file, opens it through the dispatcher and returns the document that is
    // active afterwards. Reusing a name overwrites the earlier file, so tests that loop over one
    // name close the previous document first. The reference must not be used after CloseDocument.
    model::TDoc& Open(const std::string& name, const std::string& rtf = "{\\rtf1\\ansi Bonjour\\par}")
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before OpenPath reads the file.
        std::ofstream(path) << rtf;
        // EXPECT rather than ASSERT, because the fatal form returns from the function without a
        // value and cannot be used in one that returns a reference.
        EXPECT_TRUE(shell::GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(path.string())));
        return *shell::GetDocDispatcher()->ActiveDoc();
    }

    // The initialiser runs before the constructor's body, so the root exists before any service is
    // installed. It has no parent, and its children play the heads of the menu bar.
    std::unique_ptr<TMenuItem> m_root = std::make_unique<TMenuItem>(nullptr);
    fs::path m_folder;
    // Tests that install the window services hand its address to platform::Services(). As a member
    // it outlives the test body, which a local would not.
    shell::TBoxLog Boxes;
};

TEST_F(CommandMenusTest, AClashingAcceleratorMovesToAFreeLetterAndTheFirstItemNeverChanges)
{
    // Letters are claimed in order. Fichier takes F and Édition takes É; Format finds F taken and
    // moves to O; Fenêtre finds F taken and moves to E, which is free because É counts as a
    // different letter.
    Add(m_root.get(), u"&Fichier");
    Add(m_root.get(), u"&Édition");
    Add(m_root.get(), u"&Format && style");
    Add(m_root.get(), u"&Fenêtre");
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_EQ(Captions(*m_root),
              (std::vector<std::u16string>{u"&Fichier", u"&Édition", u"F&ormat && style", u"F&enêtre"}));
    // The letter is reported in upper case although the caption marks a small o.
    EXPECT_EQ(shell::GetAcceleratorLetter(*m_root->GetItem(2)), u'O');
    // A doubled ampersand is text and marks no accelerator, hence 0. The item is added after the
    // refresh, so its caption is still exactly as written here.
    EXPECT_EQ(shell::GetAcceleratorLetter(*Add(m_root.get(), u"Sans && lettre")), 0);
}

TEST_F(CommandMenusTest, BindingReplacesTheOldKeyTextAndLeavesItemsWithoutACommandAlone)
{
    TMenuItem* file = Add(m_root.get(), u"&Fichier");
    // Both commands start with the same stale key text after the tab. Binding cuts it and writes
    // the command's own keys, so F9 becomes Ctrl+S for saving, while the item below loses the tab
    // as well because its command has no keys.
    TMenuItem* save = Add(file, u"&Enregistrer\tF9", Id(TCommandId::FileSave));
    TMenuItem* about = Add(file, u"À &propos\tF9", Id(TCommandId::About));
    TMenuItem* separator = Add(file, u"-");
    shell::BindMenu(GetCommandManager(), *m_root);
    EXPECT_EQ(save->CaptionW(), u"&Enregistrer\tCtrl+S");
    EXPECT_EQ(about->CaptionW(), u"À &propos") << "a command without keys shows none";
    EXPECT_TRUE(bool(save->OnClick));
    // The head and the separator were added with id 0. Binding gives the head no click handler and
    // leaves the separator's caption as it was.
    EXPECT_FALSE(bool(file->OnClick));
    EXPECT_EQ(separator->CaptionW(), u"-");
}

TEST_F(CommandMenusTest, RefreshSetsStatesAndCaptionsFromTheCommands)
{
    // Documents with windows keep their undo history.
    app::InstallWindowServices();
    platform::Services().Install(&Boxes);
    model::TDoc& doc = Open("a.rtf");
    // The captions are given without a letter or key text, so each & and each tab part expected
    // below was put there by the refresh.
    TMenuItem* edit = Add(m_root.get(), u"&Édition");
    TMenuItem* undo = Add(edit, u"Annuler", Id(TCommandId::Undo));
    TMenuItem* paste = Add(edit, u"Coller", Id(TCommandId::EditPaste));
    TMenuItem* fullScreen = Add(edit, u"Plein écran", Id(TCommandId::FullScreen));
    // A placeholder marks a place in the menu where a list is inserted. It has an empty caption
    // and must never appear as a blank line, so a refresh hides it.
    TMenuItem* placeholder = Add(edit, u"", shell::MenuPlaceholder::RecentStart);
    TMenuItem* save = Add(edit, u"Enregistrer", Id(TCommandId::FileSave));

    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_EQ(undo->CaptionW(), u"&Annuler\tCtrl+Z");
    EXPECT_FALSE(undo->Enabled());
    EXPECT_EQ(paste->CaptionW(), u"Co&ller\tCtrl+V");
    EXPECT_FALSE(fullScreen->Checked());
    EXPECT_FALSE(placeholder->Visible());
    EXPECT_FALSE(save->Enabled()) << "nothing to save";

    // Each of the next three lines turns one expectation of the first refresh: the paragraph mark
    // gives undo an operation, FullScreen gains its check mark, and the modified flag enables
    // saving.
    GetCommandManager().Execute(TCommandId::InsertParagraphMark);
    GetCommandManager().Execute(TCommandId::FullScreen);
    doc.SetModified(true);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_TRUE(undo->Enabled());
    // The undo caption now names the operation between the verb and the key text. The test fixes
    // the start and the end and leaves the wording in between open.
    EXPECT_TRUE(undo->CaptionW().starts_with(u"&Annuler l")) << host::Utf16ToUtf8(undo->CaptionW());
    EXPECT_TRUE(undo->CaptionW().ends_with(u"\tCtrl+Z")) << host::Utf16ToUtf8(undo->CaptionW());
    // The bars' undo button names the operation in its hint as the menu does, but not while customising.
    uint32_t topic = 0;
    // Cuts the operation's name out of the caption: the first 9 characters, "&Annuler ", are
    // dropped here, and the next line stops at the tab before Ctrl+Z. The hint can then be
    // compared without writing the name down twice.
    const std::u16string operation = undo->CaptionW().substr(std::u16string_view(u"&Annuler ").size());
    const std::u16string name = operation.substr(0, operation.find(u'\t'));
    EXPECT_TRUE(GetCommandManager()
                    .GetRichHint(Id(TCommandId::Undo), topic)
                    .starts_with(u"^bAnnuler " + name + u"^d"))
        << host::Utf16ToUtf8(GetCommandManager().GetRichHint(Id(TCommandId::Undo), topic));
    // While customising, the hint must leave out the operation, because it then describes the
    // button itself and not what a click would undo.
    GetCommandManager().SetCustomizing(true);
    EXPECT_EQ(GetCommandManager().GetRichHint(Id(TCommandId::Undo), topic).find(name), std::u16string::npos);
    GetCommandManager().SetCustomizing(false);
    EXPECT_TRUE(fullScreen->Checked());
    EXPECT_TRUE(save->Enabled());
    // The document is closed while the window services it was opened under are still installed;
    // uninstalling them comes after.
    shell::GetDocDispatcher()->CloseDocument(&doc, true);
    app::UninstallWindowServices();
}

TEST_F(CommandMenusTest, TheBarNameLabelCountsWhatTheSelectionHoldsOutsideCustomisation)
{
    app::InstallWindowServices();
    platform::Services().Install(&Boxes);
    // Two footnotes and no endnote, so the bars of the cases below have one count of 2 and one of
    // 0 to show.
    model::TDoc& doc = Open("notes.rtf", "{\\rtf1\\ansi Un{\\chftn{\\footnote \\chftn Note un}} et "
                                         "deux{\\chftn{\\footnote \\chftn Note deux}}.\\par}");
    GetCommandManager().Execute(TCommandId::SelectAll);
    struct TCase {
        int32_t Bar;
        std::u16string_view Name;
        bool Customising;
        std::u16string Expected;
    };
    // Bar 22 appends its count of 2, while bar 23 has nothing to count and keeps its plain name.
    // Bar 24 covers both kinds and does write a zero, on a second line after the carriage return.
    // Bars 12 and 20 get their name back unchanged, and so does bar 22 while customising.
    const TCase cases[] = {
        {22, u"Notes de bas de page", false, u"Notes de bas de page (2)"},
        {23, u"Notes de fin", false, u"Notes de fin"},
        {24, u"Notes", false, u"Notes de bas de page (2) &\rNotes de fin (0)"},
        {22, u"Notes de bas de page", true, u"Notes de bas de page"},
        {12, u"Table des matières", false, u"Table des matières"},
        {20, u"Images", false, u"Images"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(shell::BarNameLabelText(c.Bar, c.Name, c.Customising), c.Expected)
            << c.Bar << (c.Customising ? " customising" : "");
    shell::GetDocDispatcher()->CloseDocument(&doc, true);
    app::UninstallWindowServices();
}

TEST_F(CommandMenusTest, SeparatorsAroundAnEmptyListGo)
{
    // The list between the two placeholders is empty, so the three separators divide nothing: two
    // would stand side by side and the last would close the menu.
    TMenuItem* favorites = Add(m_root.get(), u"F&avoris");
    Add(favorites, u"Ajouter aux favoris", Id(TCommandId::AddToFavorites));
    Add(favorites, u"-");
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesStart);
    Add(favorites, u"-");
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesEnd);
    Add(favorites, u"-");
    shell::RemoveStraySeparators(*favorites);
    // Hidden items are listed as well, so the missing dashes show that the separators were removed
    // from the tree and not merely hidden. Both placeholders stay, since a later rebuild needs
    // them as its insertion points.
    EXPECT_EQ(Captions(*favorites, false), (std::vector<std::u16string>{u"Ajouter aux favoris", u"", u""}));
}

TEST_F(CommandMenusTest, FavouritesListFoldersFirstThenNamesWithAnEmptyFolderShownEmpty)
{
    // The path ends with its separator, because names are appended to it directly. This folder is
    // not inside m_folder, so the fixture does not clean it and the test removes it itself, before
    // and after.
    const std::u16string folder = shell::FavoritesFolder();
    // Leftover favourites would add items to the exact list compared below.
    fs::remove_all(host::Utf16ToUtf8(folder));
    fs::create_directories(host::Utf16ToUtf8(folder + u"A"));
    // B is created before a, so the expected order cannot come from creation order. Comparing
    // character codes would also put B first; a before B therefore shows sorting that ignores
    // case. The target files are never created, and the shortcuts are listed all the same.
    for (const char* name : {"B", "a"}) {
        const std::u16string target = host::Utf8ToUtf16((m_folder / name).string());
        ASSERT_TRUE(platform::CreateShortcut(folder + host::Utf8ToUtf16(name) + u".desktop", target,
                                             std::nullopt, std::nullopt, {}));
    }
    TMenuItem* favorites = Add(m_root.get(), u"F&avoris");
    Add(favorites, u"Ajouter aux favoris", Id(TCommandId::AddToFavorites));
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesStart);
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesEnd);
    // The bit requests a rebuild, and the rebuild clears it, as checked below. The test sets it
    // again before the second rebuild.
    GetCommandManager().SetStateBits(shell::ShellState::RebuildFavorites, true);
    shell::RebuildFavoritesMenu(GetCommandManager(), *m_root);
    EXPECT_FALSE(GetCommandManager().StateWord() & shell::ShellState::RebuildFavorites);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    // Folder A comes before the shortcuts, whose captions have lost the .desktop ending. A
    // separator parts the list from the command above it, and none follows because B is the last
    // visible item.
    EXPECT_EQ(Captions(*favorites),
              (std::vector<std::u16string>{u"Ajouter aux favoris", u"-", u"A", u"a", u"B"}))
        << "the separator after the list has nothing below it";
    // Position in the tree, not among visible items: the hidden start placeholder counts, so A,
    // third in the list above, has index 3. The count is asserted before the child is read.
    const TMenuItem* a = favorites->GetItem(3);
    ASSERT_EQ(a->GetCount(), 1);
    EXPECT_EQ(a->GetItem(0)->CaptionW(), u"(vide)");
    EXPECT_FALSE(a->GetItem(0)->Enabled());

    // A second rebuild replaces the list, it does not add to it.
    GetCommandManager().SetStateBits(shell::ShellState::RebuildFavorites, true);
    shell::RebuildFavoritesMenu(GetCommandManager(), *m_root);
    EXPECT_EQ(Captions(*favorites).size(), 5u);
    fs::remove_all(host::Utf16ToUtf8(folder));
}

TEST_F(CommandMenusTest, TheWindowListNamesNineDocumentsAndChecksMoreWindowsForTheTenth)
{
    // Twelve documents are three more than the menu names, so the list is cut off and needs its
    // closing item.
    for (int i = 0; i < 12; ++i)
        Open("d" + std::to_string(i) + ".rtf");
    TMenuItem* windows = Add(m_root.get(), u"Fe&nêtre");
    Add(windows, u"Cascade", Id(TCommandId::Cascade));
    Add(windows, u"", shell::MenuPlaceholder::WindowsStart);
    Add(windows, u"", shell::MenuPlaceholder::WindowsEnd);
    shell::TDocDispatcher& dispatcher = *shell::GetDocDispatcher();
    // Index 9 is the tenth document, the first one without an item of its own.
    dispatcher.Activate(*dispatcher.OpenDocuments()[9]);
    shell::RebuildWindowListMenu(GetCommandManager(), *m_root);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    const std::vector<std::u16string> captions = Captions(*windows);
    ASSERT_EQ(captions.size(), 12u) << "cascade, a separator, 9 documents and more windows";
    EXPECT_EQ(captions[2], u"&1 d0.rtf");
    EXPECT_EQ(captions[10], u"&9 d8.rtf");
    EXPECT_EQ(captions[11], u"Autres &fenêtres...");
    // The check mark goes to the closing item, since the active document is not listed. Its
    // caption is number 11 of the visible ones, but its tree index is 12 because the hidden start
    // placeholder counts; d0 to d8 have indexes 3 to 11.
    EXPECT_TRUE(windows->GetItem(12)->Checked());
    for (int32_t i = 3; i < 12; ++i)
        EXPECT_FALSE(windows->GetItem(i)->Checked());

    dispatcher.Activate(*dispatcher.OpenDocuments()[1]);
    // Unlike the favourites and the recent files, the window list is rebuilt without setting a
    // state bit first. No refresh follows either, so the rebuild itself must move the check mark:
    // the second document has index 3 + 1 = 4.
    shell::RebuildWindowListMenu(GetCommandManager(), *m_root);
    EXPECT_TRUE(windows->GetItem(4)->Checked());
    EXPECT_FALSE(windows->GetItem(12)->Checked());
}

TEST_F(CommandMenusTest, AnEmptyRecentListLeavesNoSeparators)
{
    // Two entries share the file name a.rtf and are told apart by their full paths. The third name
    // is unique, so its folder is dropped, and its ampersand is doubled to show as a character and
    // not mark a letter.
    platform::GetOptionsHolder().RecentDocs.Entries() = {u"/x/a.rtf", u"/y/a.rtf", u"/x/b&c.rtf"};
    TMenuItem* file = Add(m_root.get(), u"&Fichier");
    Add(file, u"Ouvrir", Id(TCommandId::FileOpen));
    Add(file, u"", shell::MenuPlaceholder::RecentStart);
    Add(file, u"", shell::MenuPlaceholder::RecentEnd);
    Add(file, u"-");
    Add(file, u"Quitter", Id(TCommandId::Exit));
    GetCommandManager().SetStateBits(shell::ShellState::RebuildRecentFiles, true);
    shell::RebuildRecentFilesMenu(GetCommandManager(), *m_root);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    // The rebuild adds a separator above the files and another between them and the two clearing
    // commands. The dash before Quitter is the one this test added.
    EXPECT_EQ(Captions(*file),
              (std::vector<std::u16string>{u"Ouvrir", u"-", u"/x/a.rtf", u"/y/a.rtf", u"b&&c.rtf", u"-",
                                           u"Supprimer les entrées caduques", u"Supprimer toutes les entrées",
                                           u"-", u"Quitter"}));

    platform::GetOptionsHolder().RecentDocs.Entries().clear();
    GetCommandManager().SetStateBits(shell::ShellState::RebuildRecentFiles, true);
    // Rebuilding from an empty list also takes away the clearing commands and the dash this test
    // added before Quitter. The placeholders need no new refresh, because they stay hidden from
    // the first one.
    shell::RebuildRecentFilesMenu(GetCommandManager(), *m_root);
    EXPECT_EQ(Captions(*file), (std::vector<std::u16string>{u"Ouvrir", u"Quitter"}))
        << "the separator of the list and the one after it were one";
}

/// What one item shows after a refresh.
struct TItemState {
    bool Visible;
    bool Checked;
    bool Default;
    std::u16string Caption;
};

/// The options the rows read, given back as they were.
class TSavedOptions {
public:
    // Takes copies of the options that these tests change. The destructor writes them back, so
    // they are restored even when a fatal assertion leaves the test early.
    TSavedOptions()
        : m_general(platform::GeneralOptions()), m_find(platform::GetOptionsHolder().FindReplace),
          m_pictures(platform::GetOptionsHolder().InsertPics.Entries()),
          m_format(platform::LiveOptions().DefDocTemplates.DefDocFmt),
          m_docBar(platform::ViewOptions().DocBar[1])
    {
    }
    ~TSavedOptions()
    {
        platform::GeneralOptions() = m_general;
        platform::GetOptionsHolder().FindReplace = m_find;
        platform::GetOptionsHolder().InsertPics.Entries() = m_pictures;
        platform::LiveOptions().DefDocTemplates.DefDocFmt = m_format;
        platform::ViewOptions().DocBar[1] = m_docBar;
    }

private:
    // The whole record is kept because tests change several of its fields: the FlagsDOff bits,
    // SavedSearches and BatchFindReplace.
    platform::TGeneralOptions m_general;
    platform::TFindReplaceOptions m_find;
    std::vector<std::u16string> m_pictures;
    uint8_t m_format;
    // Adding 0 turns the element into a plain value, so decltype yields a value type. Without it,
    // decltype of the indexed element could be a reference, and the member would follow the live
    // option instead of keeping its old value.
    decltype(platform::ViewOptions().DocBar[1] + 0) m_docBar;
};

// Puts one question at a time: what does a given command's item look like in the present state of
// the document and the options?
class CommandMenuRowsTest : public CommandMenusTest {
protected:
    /// One item of `id` with `caption` in a pop-up (or the main menu's head), refreshed.
    TItemState Refresh(int32_t id, std::u16string_view caption = u"x", bool mainMenu = false)
    {
        // Each call starts from a new tree, so a caption filled in by an earlier refresh cannot
        // influence this one, and no sibling competes for the letter. Replacing the root deletes
        // the previous tree with its items.
        m_root = std::make_unique<TMenuItem>(nullptr);
        TMenuItem* head = Add(m_root.get(), u"&Menu");
        TMenuItem* item = Add(head, caption, id);
        shell::RefreshMenu(GetCommandManager(), *m_root, mainMenu);
        // The values are copied out, so a result stays usable after the next call has deleted the
        // item.
        return {item->Visible(), item->Checked(), item->Default(), item->CaptionW()};
    }
    // Constructed after the base class has installed the services, and destroyed before the base
    // destructor runs, so the options are put back while the services are still in place.
    TSavedOptions m_saved;
};

TEST_F(CommandMenuRowsTest, ItemsOfListsShowOnlyWhileTheirListHasEntries)
{
    using platform::FlagsDOff::DropMissingFromHistories;
    // Setup runs after the loop has put the lists and the flag into a common empty state, so a
    // case names just what differs from it. An empty Setup asks about that state itself.
    struct TCase {
        const char* Name;
        int32_t Id;
        std::function<void()> Setup;
        bool Visible;
    };
    // These references stay good across the cases, because restoring assigns into the same objects
    // and does not replace them.
    auto& general = platform::GeneralOptions();
    auto& options = platform::GetOptionsHolder();
    const auto pictures = [&options] {
        options.InsertPics.Entries() = {u"/p/a.png"};
    };
    const TCase cases[] = {
        {"stale recent files", Id(TCommandId::RecentDocsDropMissing), [] {}, true},
        {"stale recent files, dropped anyway", Id(TCommandId::RecentDocsDropMissing),
         [&] { general.FlagsDOff |= DropMissingFromHistories; }, false},
        {"stale folders, dropped anyway", Id(TCommandId::DocPathsDropMissing),
         [&] { general.FlagsDOff |= DropMissingFromHistories; }, false},
        {"no recent pictures", Id(TCommandId::InsertPicsClear), [] {}, false},
        {"recent pictures", Id(TCommandId::InsertPicsClear), pictures, true},
        {"stale pictures", Id(TCommandId::InsertPicsDropMissing), pictures, true},
        {"stale pictures, dropped anyway", Id(TCommandId::InsertPicsDropMissing),
         [&] {
             // The list is filled on purpose: with the flag set, the item must stay hidden even
             // though there are pictures.
             pictures();
             general.FlagsDOff |= DropMissingFromHistories;
         },
         false},
        {"recent pictures' separator, with dropping", Id(TCommandId::RecentPicturesSeparator),
         [&] {
             // Same setup as the case before with the opposite result, so the separator depends on
             // the pictures alone and not on the flag.
             pictures();
             general.FlagsDOff |= DropMissingFromHistories;
         },
         true},
        {"no find history", Id(TCommandId::ClearFindHistory), [] {}, false},
        {"a replace history", Id(TCommandId::ClearFindHistory),
         [&options] { options.FindReplace.ReplaceHistory = {u"b"}; }, true},
        {"no saved search", Id(TCommandId::SavedSearchesMenu), [&] { general.SavedSearches.clear(); }, false},
        {"a saved search", Id(TCommandId::SavedSearchesMenu), [&] { general.SavedSearches = "{x}"; }, true},
        {"no batch", Id(TCommandId::BatchFindReplaceMenu), [&] { general.BatchFindReplace.clear(); }, false},
        {"a batch", Id(TCommandId::BatchFindReplaceMenu), [&] { general.BatchFindReplace = {u"lot"}; }, true},
        {"no ignored words (no checker)", Id(TCommandId::ClearIgnoredWords), [] {}, false},
        {"no language history", Id(TCommandId::LanguageHistory1),
         [] { model::GetLangManager().ClearHistory(); }, false},
        {"a recent language", Id(TCommandId::LanguageHistory2),
         [] { model::GetLangManager().AddToHistory(model::LanguageIdOf(0x040C)); }, true},
        {"document bar below", Id(TCommandId::CustomizeToolbarsFromDocBar),
         [] { platform::ViewOptions().DocBar[1] = 2; }, false},
        {"document bar among the toolbars", Id(TCommandId::DocBarInToolbarsSeparator),
         [] { platform::ViewOptions().DocBar[1] = 0; }, true},
        {"favourites' start", Id(TCommandId::FavoritesStart), [] {}, false},
        {"window list's end", Id(TCommandId::WindowsEnd), [] {}, false},
        {"automatic colours", Id(TCommandId::ColourModeAuto), [] {}, true},
        // Without a document the commands these items follow cannot run.
        {"section breaks' separator", Id(TCommandId::SectionBreaksSeparator), [] {}, false},
        {"recolouring a picture", Id(TCommandId::ReduceTo2Colours), [] {}, false},
        {"recolouring's separator", Id(TCommandId::RecolourSeparator), [] {}, false},
        {"a paste format", Id(TCommandId::PasteAsNewRows), [] {}, false},
        {"the thesaurus' separator", Id(TCommandId::ThesaurusSeparator), [] {}, false},
        {"a hidden placeholder", Id(TCommandId::HiddenWebPage2), [] {}, false},
        {"selected documents", Id(TCommandId::SelectedDocumentsMenu), [] {}, false},
    };
    // TSavedOptions does not cover the language history, so it is kept separately here. It also
    // carries over between cases: the recent language is added to the history that the case before
    // it cleared.
    const std::vector<model::TLanguageId> languages = model::GetLangManager().History();
    for (const TCase& c : cases) {
        // Lives for one turn of the loop, so whatever a case's Setup changed is undone before the
        // next case begins.
        TSavedOptions restore;
        general.FlagsDOff &= ~DropMissingFromHistories;
        options.InsertPics.Entries().clear();
        options.FindReplace.FindHistory.clear();
        options.FindReplace.ReplaceHistory.clear();
        c.Setup();
        EXPECT_EQ(Refresh(c.Id).Visible, c.Visible) << c.Name;
    }
    model::GetLangManager().ClearHistory();
    // Languages are added back from last to first, so that the one that stood at the front is
    // added last and is again the most recent.
    for (auto it = languages.rbegin(); it != languages.rend(); ++it)
        model::GetLangManager().AddToHistory(*it);
}

TEST_F(CommandMenuRowsTest, CaptionsFollowTheSelectionsNotesSpacingAndPictures)
{
    struct TCase {
        const char* Name;
        int32_t Id;
        std::u16string Caption;
    };
    // A paragraph spaced a line before; then two footnotes and an endnote; everything selected.
    model::TDoc& doc = Open("notes.rtf", "{\\rtf1\\ansi\\sb240 Espace\\par\\pard Un{\\footnote\\pard a} deux"
                                         "{\\footnote\\pard b} trois{\\footnote\\ftnalt\\pard c}\\par}");
    // The selection covers one spaced paragraph and one unspaced paragraph, two footnotes and one
    // endnote. That gives the captions below a plural, a singular and several zero counts to
    // choose from.
    GetCommandManager().Execute(TCommandId::SelectAll);
    ASSERT_TRUE(doc.Select().HasSelection());
    // Refresh starts each item with the caption "x", so the whole expected text is produced by the
    // refresh. Two footnotes give the plural and a count of (2), the single endnote gives the
    // singular without a count, and kinds that are absent give the plural with (0). Spacing counts
    // as absent when just part of the selection has it.
    const TCase selected[] = {
        {"footnotes to endnotes", Id(TCommandId::ConvertToEndnote), u"&Convertir en notes de fin"},
        {"the endnote to a footnote", Id(TCommandId::ConvertToFootnote),
         u"&Convertir en note de bas de page"},
        {"footnotes deleted", Id(TCommandId::DeleteFootnote), u"Su&pprimer les notes de bas de page"},
        {"the endnote deleted", Id(TCommandId::DeleteEndnote), u"Su&pprimer la note de fin"},
        {"footnote marks", Id(TCommandId::SelectFootnoteReference),
         u"&Sélectionner les appels de note de bas de page"},
        {"endnote mark", Id(TCommandId::SelectEndnoteReference), u"&Sélectionner l'appel de note de fin"},
        {"footnotes", Id(TCommandId::SelectFootnote), u"Sé&lectionner les notes de bas de page"},
        {"endnote", Id(TCommandId::SelectEndnote), u"Sélec&tionner la note de fin"},
        {"go to the footnote", Id(TCommandId::ShowFootnote), u"&Atteindre la note de bas de page"},
        {"the collector hidden", Id(TCommandId::ToggleClipCollector), u"&Afficher"},
        {"no table", Id(TCommandId::DeleteCells), u"Supprimer les cellules..."},
        {"no picture", Id(TCommandId::PicturesMenu), u"&Images (0)"},
        {"no spacing before", Id(TCommandId::ToggleSpaceBefore), u"Augmenter l'espacement &avant\tCtrl+0"},
        {"no spacing after", Id(TCommandId::ToggleSpaceAfter), u"Augmenter l'espacement &après\tCtrl+Maj+0"},
        {"neither is a line", Id(TCommandId::ToggleSpaceBeforeAfter),
         u"Ajouter espacement avant && après\tMaj+Alt+0"},
        {"footnotes of the pop-up", Id(TCommandId::FootnotesMenu), u"&Notes de bas de page (2)"},
        {"the endnote of the pop-up", Id(TCommandId::EndnotesMenu), u"&Note de fin"},
        {"both kinds of notes", Id(TCommandId::NotesMenu), u"&Notes de bas de page (2) et de fin (1)"},
        {"no rule", Id(TCommandId::RulesMenu), u"L&ignes horizontales (0)"},
        {"no drop cap", Id(TCommandId::DropCapsMenu), u"Lettrines (0)"},
        {"no link", Id(TCommandId::HyperlinksMenu), u"H&yperliens (0)"},
        {"no heading", Id(TCommandId::HeadingsMenu), u"Titres (0)"},
        {"no list: bullets", Id(TCommandId::BulletListMenu), u"&Liste à puces"},
        {"no list: numbers", Id(TCommandId::NumberedListMenu), u"&Liste numérotée"},
    };
    // Both sides are converted to UTF-8 so that a failure prints readable text.
    for (const TCase& c : selected)
        EXPECT_EQ(host::Utf16ToUtf8(Refresh(c.Id).Caption), host::Utf16ToUtf8(c.Caption)) << c.Name;

    // Narrows the selection to the first paragraph, which has \sb240 and no notes. The item for
    // the space before now offers to remove it, the one for the space after still offers to add
    // it, and the combined item disappears because the two disagree.
    doc.Select().SetSelection(0, 0, 0, 3, 0);
    doc.Select().SelectionChanged();
    EXPECT_EQ(Refresh(Id(TCommandId::ToggleSpaceBefore)).Caption, u"Supprimer l'espacement &avant\tCtrl+0");
    EXPECT_EQ(Refresh(Id(TCommandId::ToggleSpaceAfter)).Caption,
              u"Augmenter l'espacement &après\tCtrl+Maj+0");
    EXPECT_FALSE(Refresh(Id(TCommandId::ToggleSpaceBeforeAfter)).Visible)
        << "one spacing is a line, the other not";
    EXPECT_EQ(Refresh(Id(TCommandId::DeleteFootnote)).Caption, u"Su&pprimer la note de bas de page")
        << "no note selected";
}

// The installer's item keeps the menu's own letter: its key opens it from "Outils" (the item once
// lost its letter to a caption without one).
TEST_F(CommandMenuRowsTest, TheInstallerKeepsItsLetter)
{
    // The item goes in with its real caption instead of "x", since the point is that its own
    // letter, m, comes through unchanged.
    EXPECT_EQ(Refresh(Id(TCommandId::InstallToRemovable), u"Installer sur lecteur a&movible...").Caption,
              u"Installer sur lecteur a&movible...");
}

TEST_F(CommandMenuRowsTest, FieldItemsShowForTheCodesTheyHandle)
{
    struct TCase {
        const char* Field;
        bool Updates;
        bool Edits;
    };
    // A hyperlink is stored as a field too, but neither updating nor editing is offered for it.
    const TCase cases[] = {
        {"PAGE", true, true},
        {"AUTHOR", true, true},
        {"HYPERLINK \"https://example.org\"", false, false},
    };
    for (const TCase& c : cases) {
        model::TDoc& doc = Open("field.rtf", std::string("{\\rtf1\\ansi a {\\field{\\*\\fldinst ") + c.Field +
                                                 "}{\\fldrslt 1}} b\\par}");
        // The selection starts in the text before the field and reaches into it; the items must
        // recognise the field from such a selection.
        doc.Select().SetSelection(0, 0, 0, 4, 0);
        doc.Select().SelectionChanged();
        EXPECT_EQ(Refresh(Id(TCommandId::FieldUpdate)).Visible, c.Updates) << c.Field;
        EXPECT_EQ(Refresh(Id(TCommandId::FieldEdit)).Visible, c.Edits) << c.Field;
        // The next turn writes the same file name again, so the document is closed first.
        shell::GetDocDispatcher()->CloseDocument(&doc, true);
    }
    model::TDoc& plain = Open("plain.rtf");
    EXPECT_FALSE(Refresh(Id(TCommandId::FieldUpdate)).Visible) << "no field";
    EXPECT_FALSE(Refresh(Id(TCommandId::PreviousBookmark)).Visible) << "no bookmark";
    // Selects the first letters of the default text "Bonjour" and puts a bookmark there. The
    // document had none a moment ago, so the bookmark is what brings the navigation item into
    // view.
    plain.Select().SetSelection(0, 0, 0, 3, 0);
    editing::actions::InsertBookmark(plain, u"Signet");
    EXPECT_TRUE(Refresh(Id(TCommandId::NextBookmark)).Visible);
}

TEST_F(CommandMenuRowsTest, PopupCaptionsNameAndCountTheSelectionsFieldsLinksHeadingsAndList)
{
    struct TCase {
        const char* Name;
        std::string Body; // everything of it is selected
        int32_t Id;
        std::u16string Caption;
    };
    // Wraps an instruction in an RTF field whose shown result is 1. The expected captions name the
    // kind of field, which comes from the instruction and not from that result.
    const auto field = [](const std::string& instruction) {
        return "{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt 1}}";
    };
    const std::string link = field("HYPERLINK \"https://example.org\"");
    // The tables refer to one another: \ls1 in a paragraph names the override, whose \listid7
    // names the list. The level text is 2 characters long, the number's placeholder followed by a
    // full stop, and \levelnumbers gives the placeholder's position as 1.
    const std::string list = "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
                             "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid7}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";
    // One object gives the singular without a count, two give the plural with (2). With several
    // fields, the first one is still named before the count. An ampersand in a style name is
    // doubled so that it appears as text. The last two cases share one body: both list items
    // follow the multilevel list, whichever kind of marks they stand for.
    const TCase cases[] = {
        {"one field", "a " + field("PAGE") + " b", Id(TCommandId::FieldsMenu),
         u"&Champ (Numéro de page courante)"},
        {"a style reference names its style as text", "a " + field("STYLEREF \"Titre & fin\"") + " b",
         Id(TCommandId::FieldsMenu), u"&Champ (Reprise de style \"Titre && fin\")"},
        {"a page reference names its bookmark", "a " + field("PAGEREF Signet \\h") + " b",
         Id(TCommandId::FieldsMenu), u"&Champ (Renvoi de page \"Signet\")"},
        {"two fields: the first's name and the count", field("PAGE") + " et " + field("DATE"),
         Id(TCommandId::FieldsMenu), u"&Champs (Numéro de page courante) (2)"},
        {"one drop cap", "\\pard\\dropcapli3\\dropcapt1 L\\par\\pard ettre", Id(TCommandId::DropCapsMenu),
         u"Lettrine"},
        {"two drop caps",
         "\\pard\\dropcapli3\\dropcapt1 L\\par\\pard un\\par\\pard\\dropcapli3\\dropcapt1 D\\par\\pard eux",
         Id(TCommandId::DropCapsMenu), u"Lettrines (2)"},
        {"one link", "a " + link + " b", Id(TCommandId::HyperlinksMenu), u"H&yperlien"},
        {"two links", link + " " + link, Id(TCommandId::HyperlinksMenu), u"H&yperliens (2)"},
        {"one heading", "\\outlinelevel0 Titre\\par\\pard corps", Id(TCommandId::HeadingsMenu), u"Titre"},
        {"two headings and body text", "\\outlinelevel0 Un\\par\\pard\\outlinelevel1 Deux\\par\\pard corps",
         Id(TCommandId::HeadingsMenu), u"Titres (2)"},
        {"a multilevel list's bullets", list + "\\pard\\ls1 un", Id(TCommandId::BulletListMenu),
         u"&Liste hiérarchisée à puces"},
        {"a multilevel list's numbers", list + "\\pard\\ls1 un", Id(TCommandId::NumberedListMenu),
         u"&Liste hiérarchisée numérotée"},
    };
    for (const TCase& c : cases) {
        model::TDoc& doc = Open("objets.rtf", "{\\rtf1\\ansi " + c.Body + "\\par}");
        // Selecting everything brings all the objects of the body into the count, so the caption
        // depends on the body alone.
        GetCommandManager().Execute(TCommandId::SelectAll);
        EXPECT_EQ(host::Utf16ToUtf8(Refresh(c.Id).Caption), host::Utf16ToUtf8(c.Caption)) << c.Name;
        shell::GetDocDispatcher()->CloseDocument(&doc, true);
    }
}

TEST_F(CommandMenuRowsTest, DefaultItemsAndCheckedStatesReadTheDocumentAndTheOptions)
{
    // The value 2 makes the docx item the default one. The fixture's saved options put the old
    // value back.
    platform::LiveOptions().DefDocTemplates.DefDocFmt = 2;
    EXPECT_TRUE(Refresh(Id(TCommandId::NewDocxDocument)).Default) << "the default format of new documents";
    EXPECT_FALSE(Refresh(Id(TCommandId::NewRtfDocument)).Default);
    EXPECT_FALSE(Refresh(Id(TCommandId::NewDocxDocument), u"x", true).Default) << "not in the main menu";
    EXPECT_FALSE(Refresh(Id(TCommandId::PictureFormat)).Default) << "no picture to format";

    // The item is checked while insertion is active, so its check mark is the inverse of the
    // overtype flag.
    EXPECT_TRUE(Refresh(Id(TCommandId::InsertOverwrite)).Checked) << "insertion while overtype is off";
    GetCommandManager().SetOvertype(true);
    EXPECT_FALSE(Refresh(Id(TCommandId::InsertOverwrite)).Checked);
    GetCommandManager().SetOvertype(false);

    // The break that ends the caret's paragraph and the alignment of the caret's cell, each as its
    // own command set them.
    Open("sections.rtf", "{\\rtf1\\ansi Un\\sect Deux\\par}");
    GetCommandManager().Execute(TCommandId::SectionBreakEvenPageKind);
    // The loop relies on the ids of the break kinds following one another. Going through the whole
    // range shows that the chosen kind is checked and that its neighbours are not.
    for (int32_t id = Id(TCommandId::SectionBreakContinuousKind);
         id <= Id(TCommandId::SectionBreakOddPageKind); ++id)
        EXPECT_EQ(Refresh(id).Checked, id == TCommandId::SectionBreakEvenPageKind) << id;
    EXPECT_TRUE(Refresh(Id(TCommandId::SectionBreaksSeparator2)).Visible)
        << "the section breaks' separator, with the breaks";
    model::TDoc& table = Open("table.rtf", "{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000\\pard\\intbl "
                                           "a\\cell\\pard\\intbl b\\cell\\row\\pard Fin\\par}");
    // Places the caret in the first cell, so that the alignment command has a cell to act on.
    table.Select().SetSelection(0, 0, 0, 0, 0);
    GetCommandManager().Execute(TCommandId::AlignCellsMiddleRight);
    // As with the break kinds, the alignment ids are consecutive and exactly the one just executed
    // may be checked. The caption passed in must come back empty, because the grid's items show a
    // picture instead of text.
    for (int32_t id = Id(TCommandId::AlignCellsTopLeft); id <= Id(TCommandId::AlignCellsBottomRight); ++id) {
        const TItemState state = Refresh(id, u"Au &centre");
        EXPECT_EQ(state.Checked, id == TCommandId::AlignCellsMiddleRight) << id;
        EXPECT_EQ(state.Caption, u"") << "a picture grid shows pictures alone";
    }
}

/// Language tools whose word at the caret is in the language the test sets; nothing else.
class TCaretLanguage final : public docwindow::TLanguageTools {
public:
    // Installs itself for as long as it lives, so declaring a local is enough to replace the
    // language of the caret's word, and leaving the test takes it out again.
    TCaretLanguage() { docwindow::Services().Install(this); }
    ~TCaretLanguage() override { docwindow::Services().Uninstall(this); }
    // Read anew by each call of WordAtCaret, so a test can change the language between two
    // refreshes without installing another object.
    uint32_t Language = 0;

    void CheckWordAtCaret(model::TDoc&, bool) override {}
    bool CheckPendingWord(model::TDoc&) override { return true; }
    bool PendingMisspelledWord(model::TDoc&, model::TDocRange&) override { return false; }
    // Sets the language alone and leaves the other fields of the word at their defaults. The
    // document passed in is ignored.
    docwindow::TCheckedWord WordAtCaret(model::TDoc&) override
    {
        docwindow::TCheckedWord word;
        word.Language = model::LanguageIdOf(Language);
        return word;
    }
    bool AutocorrectTyped(model::TDoc&, char16_t) override { return false; }
    std::vector<std::u16string> UserDictionaries() override { return {}; }
    std::vector<model::TLanguageId> LanguageHistory() override { return {}; }
    // Forwards to the model, so the name in the caption is the one the test obtains from
    // model::LanguageName.
    std::u16string LanguageName(model::TLanguageId language) override
    {
        return model::LanguageName(language);
    }
    void ReplaceWord(model::TDoc&, const docwindow::TCheckedWord&, std::u16string_view) override {}
    void AddToDictionary(const docwindow::TCheckedWord&, int32_t) override {}
    void EditDictionary(const docwindow::TCheckedWord&, int32_t) override {}
    void AddAutocorrectEntry(const docwindow::TCheckedWord&, std::u16string_view) override {}
    void SetWordLanguage(model::TDoc&, model::TLanguageId) override {}
};

TEST_F(CommandMenuRowsTest, TheLanguageNameGoesIntoTheCaptionAsText)
{
    Open("langue.rtf");
    // The caption is a template in which %s is replaced by the language's name. The %d after it
    // must survive as plain text, which shows that the caption is not treated as a general format
    // string.
    const std::u16string caption = Refresh(Id(TCommandId::SpellingLanguage), u"Langue : %s %d").Caption;
    EXPECT_TRUE(caption.starts_with(u"Langue : ")) << host::Utf16ToUtf8(caption);
    EXPECT_EQ(caption.find(u"%s"), std::u16string::npos);
    EXPECT_TRUE(caption.ends_with(u" %d")) << "the rest of the caption is no format";

    // The same item refreshed again, once the caret's word changed language, fills its format again.
    TCaretLanguage tools;
    // Built by hand, because Refresh would create a new item on each call and here the same item
    // has to go through several refreshes.
    m_root = std::make_unique<TMenuItem>(nullptr);
    TMenuItem* item = Add(Add(m_root.get(), u"&Menu"), u"Langue : %s", Id(TCommandId::SpellingLanguage));
    std::vector<std::u16string> shown;
    for (const uint32_t language : {0x040Cu, 0x0407u}) {
        tools.Language = language;
        // After the first turn the caption no longer contains %s. The second language can appear
        // only if the original template was remembered apart from the caption.
        shell::RefreshMenu(GetCommandManager(), *m_root, false);
        shown.push_back(item->CaptionW());
        EXPECT_EQ(shown.back(),
                  u"Langue : " + shell::LiteralCaption(model::LanguageName(model::LanguageIdOf(language))));
    }
    EXPECT_NE(shown[0], shown[1]) << "the second refresh named the second language";
    // Setting a different caption replaces the remembered template: the next refresh fills in the
    // new text and does not return to the old one.
    item->SetCaptionW(u"Vérifier en %s");
    shell::RefreshMenu(GetCommandManager(), *m_root, false);
    EXPECT_TRUE(item->CaptionW().starts_with(u"Vérifier en ")) << "a new format set on the item is taken";
    EXPECT_EQ(item->CaptionW().find(u"%s"), std::u16string::npos);
}

TEST_F(CommandMenusTest, PictureGridsAreBoundToTheirPicturesThreeToAColumn)
{
    TMenuItem* head = Add(m_root.get(), u"&Tableau");
    std::vector<TMenuItem*> cells;
    // The ids are walked in order, so the index in cells equals the item's place in the grid.
    for (int32_t id = Id(TCommandId::AlignCellsTopLeft); id <= Id(TCommandId::AlignCellsBottomRight); ++id)
        cells.push_back(Add(head, u"En &haut", id));
    TMenuItem* wrap = Add(head, u"&Carré", Id(TCommandId::WrapInline));
    shell::BindMenu(GetCommandManager(), *m_root);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->CaptionW(), u"") << i;
        EXPECT_GE(cells[i]->ToolbarImage(), 0) << i;
        // A column break stands on items 3 and 6, so the columns hold items 0 to 2, 3 to 5 and 6
        // onwards.
        EXPECT_EQ(cells[i]->BreakKind(),
                  i == 3 || i == 6 ? platform::menubreak::BarColumn : platform::menubreak::None)
            << i;
    }
    // This item has a picture too but keeps its text, so having a picture is not what empties a
    // caption. Just the beginning is compared.
    EXPECT_TRUE(wrap->CaptionW().starts_with(u"&Carré")) << "a picture beside its caption";
    EXPECT_GE(wrap->ToolbarImage(), 0);
}

TEST_F(CommandMenusTest, OpeningAHeadOfTheBarLeavesItsItemsLettersAndKeepsTheHeadsUnique)
{
    // Two items below are given the same letter O, and two heads the same letter T, so one call
    // shows both how items and how heads are treated.
    TMenuItem* file = Add(m_root.get(), u"&Fichier");
    TMenuItem* open = Add(file, u"&Ouvrir", Id(TCommandId::FileOpen));
    TMenuItem* close = Add(file, u"&Organiser", Id(TCommandId::OrganizeFavorites));
    Add(m_root.get(), u"&Tableau");
    Add(m_root.get(), u"Fenê&tre");
    // Refreshes the one head being opened. Unlike a full refresh of the tree, it is also given the
    // root, because the letters of the bar are settled across all the heads.
    shell::RefreshMainMenuHead(GetCommandManager(), *m_root, *file);
    EXPECT_TRUE(open->CaptionW().starts_with(u"&Ouvrir"));
    EXPECT_TRUE(close->CaptionW().starts_with(u"&Organiser")) << "items of a head may share a letter";
    // Tableau comes first and keeps T. Fenêtre has to give it up: F belongs to Fichier, so it
    // moves on to E.
    EXPECT_EQ(Captions(*m_root), (std::vector<std::u16string>{u"&Fichier", u"&Tableau", u"F&enêtre"}));
}

TEST_F(CommandMenusTest, TheMainBarsHeadsTakeLettersOfTheirOwnOnceBoundAndRefreshed)
{
    platform::TMainMenu menu(nullptr);
    shell::LoadMenuResource(menu, "MAIN");
    // Binding precedes the refresh, as the loaded bar must end up with both its commands attached
    // and its letters settled.
    shell::BindMenu(GetCommandManager(), *menu.Items());
    shell::RefreshMenu(GetCommandManager(), *menu.Items(), true);
    EXPECT_EQ(Captions(*menu.Items()),
              (std::vector<std::u16string>{u"&Fichier", u"&Édition", u"&Affichage", u"&Insertion", u"F&ormat",
                                           u"O&utils", u"&Tableau", u"F&enêtre", u"Ai&de"}));
    // Opening a head keeps them so.
    shell::RefreshMainMenuHead(GetCommandManager(), *menu.Items(), *menu.Items()->GetItem(7));
    // Index 7 is Fenêtre and index 6 is Tableau, two captions that both contain a t. Opening the
    // first must not take the letter away from the second.
    EXPECT_EQ(menu.Items()->GetItem(7)->CaptionW(), u"F&enêtre");
    EXPECT_EQ(shell::GetAcceleratorLetter(*menu.Items()->GetItem(6)), u'T');
}

TEST_F(CommandMenuRowsTest, TheTableDeletionAndTheNoteJumpFollowWhereTheSelectionIs)
{
    // One row of two cells. The document uses it twice, which makes a table of two rows, followed
    // by a paragraph with a footnote.
    const std::string row = "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell\\pard\\intbl b\\cell\\row";
    model::TDoc& doc =
        Open("cellules.rtf", "{\\rtf1\\ansi" + row + row + "\\pard Fin{\\footnote\\pard note}\\par}");
    doc.Select().SetSelection(0, 0, 0, 0, 0);
    EXPECT_EQ(Refresh(Id(TCommandId::DeleteCells)).Caption, u"Supprimer les cellules...")
        << "the caret in a cell";
    // Once the whole table is selected, the same command announces that the table goes and no
    // longer speaks of cells.
    GetCommandManager().Execute(TCommandId::SelectTable);
    EXPECT_EQ(Refresh(Id(TCommandId::DeleteCells)).Caption, u"Supprimer le tableau");
    // In the footnote's own text the jump goes back to its mark.
    int32_t note = 0;
    // Note texts are numbered among the document's paragraphs, so the search goes through all of
    // them until one belongs to the footnotes. The bound is tested first, so no paragraph beyond
    // the last is asked for its story.
    while (note < doc.ParagraphCount() && doc.StoryOfParagraph(note) != model::TStory::Footnotes)
        ++note;
    // Fatal on purpose: without a footnote paragraph, the number would lie beyond the end and must
    // not become the caret's position.
    ASSERT_LT(note, doc.ParagraphCount());
    // The table is still selected from the step before. The selection is cleared and the caret set
    // directly, and SelectionChanged then announces the new position before the captions are read.
    doc.Select().ClearSelection(1);
    doc.Select().Caret = model::TDocPosition{note, 0};
    doc.Select().SelectionChanged();
    // Just the footnote item turns round and leads back to the mark. The endnote item keeps its
    // usual caption, because the caret is in a footnote.
    EXPECT_EQ(Refresh(Id(TCommandId::ShowFootnote)).Caption, u"&Atteindre l'appel de note");
    EXPECT_EQ(Refresh(Id(TCommandId::ShowEndnote)).Caption, u"&Atteindre la note de fin")
        << "not in the endnotes";
}

} // namespace
