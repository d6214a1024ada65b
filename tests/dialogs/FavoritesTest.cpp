// Favourites: the groups and how they are listed, dead links found (and links to absent media kept),
// the group dialog and "Organiser les favoris", and the insert collections' box taken at once.

#include "dialogs/tools/Favorites.h"
#include "tests/support/DialogRuns.h"

#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// A favourites folder "Favoris" with the groups Travail and Travail/Clients, a folder link back to
/// the top, a link to a document that exists and one to a document deleted.
class FavoritesTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        platform::ResetOptionRecords();
        // The asker, the remover and the opener are global hooks that tests replace. They are kept
        // here and put back in TearDown, so that no later test calls a lambda whose captures are
        // gone.
        m_asker = FavoriteDocumentsAsker();
        m_remover = FavoriteLinkRemover();
        m_opener = FolderOpener();
        std::string pattern = (fs::temp_directory_path() / "fav-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in the buffer itself, so the pattern must
        // be writable and is copied to m_root only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root + "/Favoris/Travail/Clients");
        // This link leads back to a folder above itself, so a listing that followed folder links
        // would go round without end.
        fs::create_directory_symlink(m_root + "/Favoris", m_root + "/Favoris/Travail/boucle");
        std::ofstream(m_root + "/lettre.rtf") << "{\\rtf1 a}";
        // The document exists while its link is made and is deleted a few lines below. This order
        // leaves a proper link whose target is gone, and not a link that was wrong from the start.
        std::ofstream(m_root + "/parti.rtf") << "{\\rtf1 b}";
        ASSERT_TRUE(platform::CreateShortcut(Path("Favoris/Travail/lettre.rtf.desktop"), Path("lettre.rtf"),
                                             std::nullopt, std::nullopt, Path("")));
        ASSERT_TRUE(platform::CreateShortcut(Path("Favoris/parti.rtf.desktop"), Path("parti.rtf"),
                                             std::nullopt, std::nullopt, Path("")));
        fs::remove(m_root + "/parti.rtf");
        Folder = Path("Favoris/");
    }
    void TearDown() override
    {
        // Puts back the runner that shows the dialog and takes Ok as acceptance.
        dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
        FavoriteDocumentsAsker() = m_asker;
        FavoriteLinkRemover() = m_remover;
        FolderOpener() = m_opener;
        std::error_code error;
        // The error code keeps a failed removal from throwing out of TearDown. remove_all deletes
        // the folder link itself and does not go into what it points to.
        fs::remove_all(m_root, error);
        uitest::UiTest::TearDown();
    }
    std::u16string Path(const std::string& name) const { return host::Utf8ToUtf16(m_root + "/" + name); }

    std::string m_root;
    std::u16string Folder;
    std::function<std::vector<std::u16string>(const std::string&)> m_asker;
    std::function<void(const std::u16string&)> m_remover, m_opener;
};

TEST_F(FavoritesTest, GroupsAreListedIndentedByLevelWithoutFollowingFolderLinks)
{
    const std::vector<std::u16string> groups = ListFavoriteGroups(Folder);
    // A group is named by its path below the favourites folder, so the top is the empty name.
    // "boucle" is missing because it is a link.
    EXPECT_EQ(groups, (std::vector<std::u16string>{u"", u"Travail", u"Travail/Clients"}));
    EXPECT_EQ(FavoriteGroupCaption(u"", u"Favoris"), u"Favoris");
    // Five spaces for each level, then the last part of the path alone: Travail/Clients is at
    // level 2 and gets ten spaces before "Clients".
    EXPECT_EQ(FavoriteGroupCaption(u"Travail", u"Favoris"), u"     Travail");
    EXPECT_EQ(FavoriteGroupCaption(u"Travail/Clients", u"Favoris"), u"          Clients");
    // A folder that does not exist still gives the top group, so the list is not empty.
    EXPECT_EQ(ListFavoriteGroups(Path("absent/")), std::vector<std::u16string>{u""});
}

TEST_F(FavoritesTest, OnlyLinksToDocumentsThatAreGoneAreDead)
{
    // The link to lettre.rtf lies in a subgroup and its document exists, so it must not be
    // reported.
    EXPECT_EQ(DeadFavoriteLinks(Folder), std::vector<std::u16string>{Path("Favoris/parti.rtf.desktop")});
}

TEST_F(FavoritesTest, TheGroupDialogStartsOnTheGroupKeptAndKeepsTheOneChosen)
{
    // The group kept from last time is the third one listed, so the dialog must open on index 2.
    platform::GeneralOptions().FavSubfolder = u"Travail/Clients";
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto& dialog = dynamic_cast<TAddToFavFrm&>(form);
        EXPECT_TRUE(dialog.LayoutStatus.IsOk());
        auto* list = dialog.Find<platform::TListBox>("LstBx");
        EXPECT_EQ(list->Items().Count(), 3);
        EXPECT_EQ(list->ItemIndex(), 2);
        EXPECT_EQ(list->Items().GetW(1), u"     Travail");
        list->SetItemIndex(1);
        // The runner's answer stands for how the dialog was closed: true for OK, false for Cancel.
        return true;
    };
    std::u16string group;
    ASSERT_TRUE(ChooseFavoritesGroup(Folder, group));
    EXPECT_EQ(group, u"Travail");
    // The choice is also kept in the options, where the next dialog starts from.
    EXPECT_EQ(platform::GeneralOptions().FavSubfolder, u"Travail");

    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm&) {
        return false;
    };
    // A cancelled dialog must leave the caller's group alone, so it is given a value that no list
    // could supply.
    group = u"inchangé";
    EXPECT_FALSE(ChooseFavoritesGroup(Folder, group));
    EXPECT_EQ(group, u"inchangé");
}

TEST_F(FavoritesTest, OrganizingAddsToTheChosenGroupAndRemovesTheDeadLinksOnly)
{
    std::vector<std::pair<std::u16string, std::u16string>> added;
    int32_t changes = 0;
    TFavoritesShell shell;
    shell.Folder = Folder;
    shell.Add = [&](const std::u16string& file, const std::u16string& group) {
        added.emplace_back(file, group);
    };
    shell.Changed = [&] {
        ++changes;
    };
    FavoriteDocumentsAsker() = [this](const std::string&) {
        return std::vector<std::u16string>{Path("lettre.rtf")};
    };
    std::u16string opened;
    FolderOpener() = [&](const std::u16string& folder) {
        opened = folder;
    };
    // Starts as true so that the check at the end passes only if the runner really read the
    // button.
    bool removeEnabledAfter = true;
    FavoriteLinkRemover() = [](const std::u16string& link) {
        // The link is really deleted, because the form's state afterwards depends on no dead link
        // being left in the folder.
        fs::remove(host::Utf16ToUtf8(link));
    };
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [&](platform::TStdDlgForm& form) {
        // Both dialogs go through this one runner. "AddBtn" opens the group dialog while the
        // organizer's run is still going on, so the lambda is entered a second time and must first
        // tell which form it has been given.
        if (auto* group = dynamic_cast<TAddToFavFrm*>(&form)) {
            group->Find<platform::TListBox>("LstBx")->SetItemIndex(2);
            return true;
        }
        auto& organizer = dynamic_cast<TOrgFavForm&>(form);
        EXPECT_TRUE(organizer.LayoutStatus.IsOk());
        EXPECT_EQ(organizer.Find<platform::TEdit>("FldrEdt")->GetWideCaption(), Folder);
        organizer.Find<platform::TButton>("ViewFldrBtn")->Click();
        organizer.Find<platform::TButton>("AddBtn")->Click();
        // The one dead link is gone after this click, so nothing is left to remove and the button
        // must be disabled.
        organizer.Find<platform::TButton>("RmvBtn")->Click();
        removeEnabledAfter = organizer.Find<platform::TButton>("RmvBtn")->Enabled();
        // Closing without OK takes nothing back: the document was added and the link removed as
        // the buttons were clicked.
        return false;
    };
    OrganizeFavorites(shell);
    EXPECT_EQ(opened, Folder);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].first, Path("lettre.rtf"));
    EXPECT_EQ(added[0].second, u"Travail/Clients");
    // One document was added and one link removed, yet the shell is told of a change a single
    // time.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(removeEnabledAfter);
    EXPECT_FALSE(fs::exists(m_root + "/Favoris/parti.rtf.desktop"));
    EXPECT_TRUE(fs::exists(m_root + "/Favoris/Travail/lettre.rtf.desktop"));
}

TEST_F(FavoritesTest, TheInsertNamesBoxIsTakenAtOnceEvenWhenTheDialogIsClosed)
{
    // The 3 stands beside the tested flag to show that unticking the box clears that flag alone: 3
    // with the flag becomes 3.
    platform::ClipLibraryOptions().Flags = 3 | ReplaceInsertNamesFlag;
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto& dialog = dynamic_cast<TOrganizeClipLibForm&>(form);
        EXPECT_TRUE(dialog.LayoutStatus.IsOk());
        auto* box = dialog.Find<platform::TCheckBox>("RplcChkBx");
        EXPECT_TRUE(box->Checked());
        box->SetChecked(false);
        // The dialog is closed as if cancelled, so the new value can come only from the box having
        // acted when it was unticked.
        return false;
    };
    ShowInsertCollections();
    EXPECT_EQ(platform::ClipLibraryOptions().Flags, 3);
}

} // namespace
