#include "shell/commands/CommandMenus.h"

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/Links.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "shell/TDocDispatcher.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using platform::TMenuItem;
using shell::GetCommandManager;

class CommandMenusTest : public ::testing::Test {
protected:
    CommandMenusTest()
    {
        shell::InstallServices();
        shell::InstallShellServices();
        shell::CreateDocDispatcher();
        shell::ResetCommandManager();
        m_folder = shell::MakeTestFolder("corvalen-menus");
    }
    ~CommandMenusTest() override
    {
        m_root.reset();
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
    }
    /// An item of the tree: a command (tag) or, with id 0, a head or separator.
    TMenuItem* Add(TMenuItem* parent, std::u16string_view caption, int32_t id = 0)
    {
        auto* item = new TMenuItem(parent);
        item->SetCaptionW(caption);
        shell::SetMenuItemCommand(*item, id);
        parent->Add(item);
        return item;
    }
    static std::vector<std::u16string> Captions(const TMenuItem& parent, bool visibleOnly = true)
    {
        std::vector<std::u16string> captions;
        for (int32_t i = 0; i < parent.GetCount(); ++i)
            if (!visibleOnly || parent.GetItem(i)->Visible())
                captions.push_back(parent.GetItem(i)->CaptionW());
        return captions;
    }
    model::TDoc& Open(const std::string& name)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "{\\rtf1\\ansi Bonjour\\par}";
        EXPECT_TRUE(shell::GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(path.string())));
        return *shell::GetDocDispatcher()->ActiveDoc();
    }

    std::unique_ptr<TMenuItem> m_root = std::make_unique<TMenuItem>(nullptr);
    fs::path m_folder;
    shell::TBoxLog Boxes;
};

TEST_F(CommandMenusTest, AClashingAcceleratorMovesToAFreeLetterAndTheFirstItemNeverChanges)
{
    Add(m_root.get(), u"&Fichier");
    Add(m_root.get(), u"&Édition");
    Add(m_root.get(), u"&Format && style");
    Add(m_root.get(), u"&Fenêtre");
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_EQ(Captions(*m_root),
              (std::vector<std::u16string>{u"&Fichier", u"&Édition", u"F&ormat && style", u"F&enêtre"}));
    EXPECT_EQ(shell::GetAcceleratorLetter(*m_root->GetItem(2)), u'O');
    EXPECT_EQ(shell::GetAcceleratorLetter(*Add(m_root.get(), u"Sans && lettre")), 0);
}

TEST_F(CommandMenusTest, BindingReplacesTheOldKeyTextAndLeavesItemsWithoutACommandAlone)
{
    TMenuItem* file = Add(m_root.get(), u"&Fichier");
    TMenuItem* save = Add(file, u"&Enregistrer\tF9", 180);
    TMenuItem* about = Add(file, u"À &propos\tF9", 101220);
    TMenuItem* separator = Add(file, u"-");
    shell::BindMenu(GetCommandManager(), *m_root);
    EXPECT_EQ(save->CaptionW(), u"&Enregistrer\tCtrl+S");
    EXPECT_EQ(about->CaptionW(), u"À &propos") << "a command without keys shows none";
    EXPECT_TRUE(bool(save->OnClick));
    EXPECT_FALSE(bool(file->OnClick));
    EXPECT_EQ(separator->CaptionW(), u"-");
}

TEST_F(CommandMenusTest, RefreshSetsStatesAndCaptionsFromTheCommands)
{
    // Documents with windows keep their undo history.
    shell::InstallWindowServices();
    platform::Services().Install(&Boxes);
    model::TDoc& doc = Open("a.rtf");
    TMenuItem* edit = Add(m_root.get(), u"&Édition");
    TMenuItem* undo = Add(edit, u"Annuler", 3840);
    TMenuItem* paste = Add(edit, u"Coller", 3360);
    TMenuItem* fullScreen = Add(edit, u"Plein écran", 7000);
    TMenuItem* placeholder = Add(edit, u"", shell::MenuPlaceholder::RecentStart);
    TMenuItem* save = Add(edit, u"Enregistrer", 180);

    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_EQ(undo->CaptionW(), u"&Annuler\tCtrl+Z");
    EXPECT_FALSE(undo->Enabled());
    EXPECT_EQ(paste->CaptionW(), u"Co&ller\tCtrl+V");
    EXPECT_FALSE(fullScreen->Checked());
    EXPECT_FALSE(placeholder->Visible());
    EXPECT_FALSE(save->Enabled()) << "nothing to save";

    GetCommandManager().Execute(3000);
    GetCommandManager().Execute(7000);
    doc.SetModified(true);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_TRUE(undo->Enabled());
    EXPECT_TRUE(undo->CaptionW().starts_with(u"&Annuler l")) << host::Utf16ToUtf8(undo->CaptionW());
    EXPECT_TRUE(undo->CaptionW().ends_with(u"\tCtrl+Z")) << host::Utf16ToUtf8(undo->CaptionW());
    EXPECT_TRUE(fullScreen->Checked());
    EXPECT_TRUE(save->Enabled());
    shell::GetDocDispatcher()->CloseDocument(&doc, true);
    shell::UninstallWindowServices();
}

TEST_F(CommandMenusTest, SeparatorsAroundAnEmptyListGo)
{
    TMenuItem* favorites = Add(m_root.get(), u"F&avoris");
    Add(favorites, u"Ajouter aux favoris", 1260);
    Add(favorites, u"-");
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesStart);
    Add(favorites, u"-");
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesEnd);
    Add(favorites, u"-");
    shell::RemoveStraySeparators(*favorites);
    EXPECT_EQ(Captions(*favorites, false), (std::vector<std::u16string>{u"Ajouter aux favoris", u"", u""}));
}

TEST_F(CommandMenusTest, FavouritesListFoldersFirstThenNamesWithAnEmptyFolderShownEmpty)
{
    const std::u16string folder = shell::FavoritesFolder();
    fs::remove_all(host::Utf16ToUtf8(folder));
    fs::create_directories(host::Utf16ToUtf8(folder + u"A"));
    for (const char* name : {"B", "a"}) {
        const std::u16string target = host::Utf8ToUtf16((m_folder / name).string());
        ASSERT_TRUE(platform::CreateShortcut(folder + host::Utf8ToUtf16(name) + u".desktop", target,
                                             std::nullopt, std::nullopt, {}));
    }
    TMenuItem* favorites = Add(m_root.get(), u"F&avoris");
    Add(favorites, u"Ajouter aux favoris", 1260);
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesStart);
    Add(favorites, u"", shell::MenuPlaceholder::FavoritesEnd);
    GetCommandManager().SetStateBits(shell::ShellState::RebuildFavorites, true);
    shell::RebuildFavoritesMenu(GetCommandManager(), *m_root);
    EXPECT_FALSE(GetCommandManager().StateWord() & shell::ShellState::RebuildFavorites);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_EQ(Captions(*favorites),
              (std::vector<std::u16string>{u"Ajouter aux favoris", u"-", u"A", u"a", u"B"}))
        << "the separator after the list has nothing below it";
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
    for (int i = 0; i < 12; ++i)
        Open("d" + std::to_string(i) + ".rtf");
    TMenuItem* windows = Add(m_root.get(), u"Fe&nêtre");
    Add(windows, u"Cascade", 90000);
    Add(windows, u"", shell::MenuPlaceholder::WindowsStart);
    Add(windows, u"", shell::MenuPlaceholder::WindowsEnd);
    shell::TDocDispatcher& dispatcher = *shell::GetDocDispatcher();
    dispatcher.Activate(*dispatcher.OpenDocuments()[9]);
    shell::RebuildWindowListMenu(GetCommandManager(), *m_root);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    const std::vector<std::u16string> captions = Captions(*windows);
    ASSERT_EQ(captions.size(), 12u) << "cascade, a separator, 9 documents and more windows";
    EXPECT_EQ(captions[2], u"&1 d0.rtf");
    EXPECT_EQ(captions[10], u"&9 d8.rtf");
    EXPECT_EQ(captions[11], u"Autres &fenêtres...");
    EXPECT_TRUE(windows->GetItem(12)->Checked());
    for (int32_t i = 3; i < 12; ++i)
        EXPECT_FALSE(windows->GetItem(i)->Checked());

    dispatcher.Activate(*dispatcher.OpenDocuments()[1]);
    shell::RebuildWindowListMenu(GetCommandManager(), *m_root);
    EXPECT_TRUE(windows->GetItem(4)->Checked());
    EXPECT_FALSE(windows->GetItem(12)->Checked());
}

TEST_F(CommandMenusTest, AnEmptyRecentListLeavesNoSeparators)
{
    platform::GetOptionsHolder().RecentDocs.Entries() = {u"/x/a.rtf", u"/y/a.rtf", u"/x/b&c.rtf"};
    TMenuItem* file = Add(m_root.get(), u"&Fichier");
    Add(file, u"Ouvrir", 120);
    Add(file, u"", shell::MenuPlaceholder::RecentStart);
    Add(file, u"", shell::MenuPlaceholder::RecentEnd);
    Add(file, u"-");
    Add(file, u"Quitter", 360);
    GetCommandManager().SetStateBits(shell::ShellState::RebuildRecentFiles, true);
    shell::RebuildRecentFilesMenu(GetCommandManager(), *m_root);
    shell::RefreshMenu(GetCommandManager(), *m_root, true);
    EXPECT_EQ(Captions(*file),
              (std::vector<std::u16string>{u"Ouvrir", u"-", u"/x/a.rtf", u"/y/a.rtf", u"b&&c.rtf", u"-",
                                           u"Supprimer les entrées caduques", u"Supprimer toutes les entrées",
                                           u"-", u"Quitter"}));

    platform::GetOptionsHolder().RecentDocs.Entries().clear();
    GetCommandManager().SetStateBits(shell::ShellState::RebuildRecentFiles, true);
    shell::RebuildRecentFilesMenu(GetCommandManager(), *m_root);
    EXPECT_EQ(Captions(*file), (std::vector<std::u16string>{u"Ouvrir", u"Quitter"}))
        << "the separator of the list and the one after it were one";
}

} // namespace
