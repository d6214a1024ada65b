// The open and save dialogs' column: the folder bar and its history editor, the preview's rules, and
// a dialog run through a runner standing for the desktop's dialog.

#include "dialogs/tools/FilePreview.h"
#include "tests/support/DialogRuns.h"
#include "model/Units.h"
#include "dialogs/tools/FolderHistory.h"
#include "dialogs/tools/ImagePreview.h"
#include "dialogs/tools/OpenDialogs.h"

#include "files/Loader.h"
#include "graphics/Bitmap.h"
#include "host/base/Utf.h"
#include "model/Services.h"
#include "host/window/CommonDialogs.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TFileList.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "tests/files/FilesTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace dialogs;
namespace fs = std::filesystem;

namespace {

/// A private folder for the test's files and folders.
class TScratchFolder {
public:
    TScratchFolder()
    {
        // mkdtemp replaces the six X in the string's own buffer, so after a success pattern
        // already holds the name of the folder made. A failure leaves m_path empty.
        std::string pattern = (fs::temp_directory_path() / "opendlg-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    // The overload with an error code reports a failure there instead of throwing, which matters
    // because an exception leaving a destructor ends the program.
    ~TScratchFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    /// The path of a name in the folder, UTF-16, folders with a final "/".
    std::u16string Path(const std::string& name) const { return host::Utf8ToUtf16(m_path + "/" + name); }
    // Makes missing parent folders too and accepts a folder that already exists. The path comes
    // back with its final "/", the form in which the folder history holds its entries.
    std::u16string MakeFolder(const std::string& name) const
    {
        fs::create_directories(m_path + "/" + name);
        return Path(name + "/");
    }
    std::u16string Write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are in the file before its path is returned.
        std::ofstream(m_path + "/" + name, std::ios::binary) << bytes;
        return Path(name);
    }

private:
    std::string m_path;
};

TEST(OpenDialogColumnTest, TheColumnIsWideFromA1024PixelScreenOnAndNarrowWithoutPreview)
{
    struct TCase {
        bool Preview;
        int32_t Screen;
        int32_t Width;
    };
    // 1023 and 1024 stand on both sides of the limit. The last row has a wide screen but no
    // preview, and the column stays at 160.
    const TCase cases[] = {
        {true, 800, 160}, {true, 1023, 160}, {true, 1024, 280}, {true, 1920, 280}, {false, 1920, 160}};
    for (const TCase& c : cases)
        EXPECT_EQ(OpenDialogAreaWidth(c.Preview, c.Screen), c.Width) << c.Preview << " " << c.Screen;
    EXPECT_STREQ(FolderBarCheckCaption(false), "Ouvrir en lecture seule");
    EXPECT_STREQ(FolderBarCheckCaption(true), "Déplacer le fichier");
}

// With no folder in the history the two removal commands and the dash line are left out as well,
// so the editor's entry moves to index 0.
TEST(FolderBarTest, AnEmptyHistoryOffersOnlyItsEditorWhichMayFillIt)
{
    platform::TFileList history(platform::TFileList::TKind::Folders);
    int edits = 0;
    // Stands for the history editor's form. It changes the list in place, and its true says that
    // the list was changed, which Choose turns into Refill.
    TFolderBar bar(history, [&edits](platform::TFileList& list) {
        ++edits;
        list.Entries().push_back(u"/srv/lettres/");
        return true;
    });
    ASSERT_EQ(bar.Entries().size(), 1u);
    EXPECT_EQ(bar.Entries()[0].Text, u"Modifier la liste...");
    // Refill tells the dialog that the entries it shows are out of date, so Entries has to be read
    // again before another index is used.
    EXPECT_EQ(bar.Choose(0), TFolderBarAction::Refill);
    EXPECT_EQ(edits, 1);
    const std::vector<TFolderEntry> entries = bar.Entries();
    // One folder, the dash line and three commands: 1 + 1 + 3 = 5. The commands follow the
    // folders, so their indexes move with the number of folders.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Text, u"/srv/lettres/");
    EXPECT_EQ(entries[1].Kind, TFolderEntryKind::Separator);
    EXPECT_EQ(entries[2].Text, u"Supprimer les entrées caduques");
    EXPECT_EQ(entries[3].Text, u"Supprimer toutes les entrées");
    EXPECT_EQ(entries[4].Text, u"Modifier la liste...");
}

// Choose works on positions in the current entries. The checks therefore depend on their order:
// each removal shortens the list and shifts the commands below it.
TEST(FolderBarTest, EachEntryDoesItsOwnThing)
{
    TScratchFolder scratch;
    const std::u16string kept = scratch.MakeFolder("gardé");
    const std::u16string gone = scratch.Path("parti/");
    platform::TFileList history(platform::TFileList::TKind::Folders);
    // The entries are now 0 and 1 for the folders, 2 for the dash line, 3 for removing dead
    // folders, 4 for removing all and 5 for the editor. Only the first folder exists on disk.
    history.Entries() = {kept, gone};
    // The editor callback is left empty, which is enough here because the test never chooses the
    // editor's entry.
    TFolderBar bar(history, {});

    // A folder: the dialog goes there.
    EXPECT_EQ(bar.Choose(0), TFolderBarAction::MoveToFolder);
    EXPECT_EQ(bar.Folder(), kept);
    // The dash line does nothing but clear the combo's choice; an index outside does nothing.
    EXPECT_EQ(bar.Choose(2), TFolderBarAction::ClearSelection);
    // Six entries give the valid indexes 0 to 5, so 9 and -1 lie outside on either side.
    EXPECT_EQ(bar.Choose(9), TFolderBarAction::None);
    EXPECT_EQ(bar.Choose(-1), TFolderBarAction::None);
    // Neither the move to a folder nor the ignored choices may change the history itself.
    EXPECT_EQ(history.Entries().size(), 2u);

    // The folder shown by the dialog is found with or without its final "/".
    EXPECT_EQ(bar.IndexOfFolder(kept.substr(0, kept.size() - 1)), 0);
    EXPECT_EQ(bar.IndexOfFolder(kept), 0);
    EXPECT_EQ(bar.IndexOfFolder(u"/ailleurs"), -1);

    // The dead entries go, then all of them.
    EXPECT_EQ(bar.Choose(3), TFolderBarAction::Refill);
    // The second folder's path was built but never created, so it is the one counted as dead.
    EXPECT_EQ(history.Entries(), std::vector<std::u16string>{kept});
    EXPECT_EQ(bar.Choose(3), TFolderBarAction::Refill) << "one folder: the fourth entry removes all";
    // With one folder left, the dash line is at 1, the dead entries' command at 2 and "remove all"
    // at 3. The same index 3 thus runs another command than it did just before.
    EXPECT_TRUE(history.Entries().empty());
}

TEST(FolderBarTest, AChosenFilesFolderGoesToTheTopUnlessTheListIsLocked)
{
    // Option records are shared by the whole program, so they are put back first and settings
    // changed by an earlier test cannot reach this one.
    platform::ResetOptionRecords();
    platform::TFileList history(platform::TFileList::TKind::Folders);
    history.Entries() = {u"/a/", u"/b/"};
    TFolderBar bar(history, {});
    // The file name is cut off and "/b/" is left. The history holds it already, so it moves from
    // second to first place and no duplicate appears.
    bar.RememberFolderOf(u"/b/lettre.rtf");
    EXPECT_EQ(history.Entries(), (std::vector<std::u16string>{u"/b/", u"/a/"}));
    history.SetLocked(true);
    // "/c/" would be a new folder, but a locked list neither takes it nor changes its order.
    bar.RememberFolderOf(u"/c/note.rtf");
    EXPECT_EQ(history.Entries(), (std::vector<std::u16string>{u"/b/", u"/a/"}));
}

TEST(FolderHistoryEditorTest, AddingRemovingAndTheLockChangeTheListOnlyOnApply)
{
    platform::TFileList history(platform::TFileList::TKind::Folders);
    history.Entries() = {u"/a/", u"/b/", u"/c/"};
    // The editor works on a copy of the folders. The history is touched again only when it is
    // passed to Apply.
    TFolderHistoryEditor editor(history);
    EXPECT_EQ(editor.Selected(), 0);

    // The missing final "/" is added before the folder is stored, so "/d" becomes "/d/" at the
    // end, index 3.
    editor.Add(u"/d");
    EXPECT_EQ(editor.Folders().back(), u"/d/");
    EXPECT_EQ(editor.Selected(), 3);
    editor.Add(u"/b/");
    EXPECT_EQ(editor.Folders().size(), 4u) << "a folder the list holds is selected, not added";
    EXPECT_EQ(editor.Selected(), 1);
    editor.Add(u"/B/");
    EXPECT_EQ(editor.Folders().size(), 5u) << "paths compare exactly";
    // A path that does not start at the root is refused without changing the list.
    editor.Add(u"relatif");
    EXPECT_EQ(editor.Folders().size(), 5u);

    // Removing selects the folder now at the same place, or the last.
    editor.Select(1);
    // The copy holds /a/, /b/, /c/, /d/, /B/. Taking out index 1 moves /c/ into its place, so
    // index 1 stays selected.
    editor.Remove();
    EXPECT_EQ(editor.Folders()[1], u"/c/");
    EXPECT_EQ(editor.Selected(), 1);
    editor.Select(3);
    // Index 3 is now /B/, the last of four. Nothing follows it, so the selection falls back to
    // index 2, /d/.
    editor.Remove();
    EXPECT_EQ(editor.Selected(), 2);
    EXPECT_EQ(history.Entries().size(), 3u) << "nothing written before OK";

    editor.SetLocked(true);
    // Apply writes the folders and the lock together; until this call the lock set above exists
    // only in the editor.
    editor.Apply(history);
    EXPECT_EQ(history.Entries(), (std::vector<std::u16string>{u"/a/", u"/c/", u"/d/"}));
    EXPECT_TRUE(history.Locked());

    // The loop ends because CanRemove turns false once the list is empty, and the selection is
    // then -1.
    while (editor.CanRemove())
        editor.Remove();
    EXPECT_EQ(editor.Selected(), -1);
}

// Both the folder browser and the form's runner are hooks that outlive a test. The fixture saves
// the first and reinstalls a runner, so that replacements made in a test do not reach the next
// one.
class FolderHistoryFormTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        m_browser = FolderHistoryBrowser();
    }
    std::function<bool(std::u16string&)> m_browser;
    void TearDown() override
    {
        // Shows the form modally and counts only OK as acceptance, which is the answer that a
        // test's own runner gives directly as true or false.
        dialogruns::AcceptRun<dialogs::TEdtFldrHistoryLstFrm>() = [](TEdtFldrHistoryLstFrm& form) {
            return form.ShowModal() == platform::ModalResult::Ok;
        };
        FolderHistoryBrowser() = m_browser;
        uitest::UiTest::TearDown();
    }
};

TEST_F(FolderHistoryFormTest, TheFormsButtonsWorkOnTheCopyAndCancelKeepsTheList)
{
    platform::TFileList history(platform::TFileList::TKind::Folders);
    history.Entries() = {u"/a/"};
    // The string is both input and output: it comes in as the folder to start from and leaves as
    // the folder chosen. Returning true means that a folder was chosen.
    FolderHistoryBrowser() = [](std::u16string& folder) {
        EXPECT_EQ(folder, u"/a/") << "the browser starts at the selected folder";
        folder = u"/nouveau";
        return true;
    };
    // Starts as true so that the check after the run fails if the runner was never called.
    bool removeEnabledWhenEmpty = true;
    dialogruns::AcceptRun<dialogs::TEdtFldrHistoryLstFrm>() = [&](TEdtFldrHistoryLstFrm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        // The click calls the browser above. Its "/nouveau" joins "/a/" in the form's copy and
        // becomes the selected second item.
        form.Find<platform::TButton>("AddBtn")->Click();
        EXPECT_EQ(form.Find<platform::TListBox>("LstBx")->Items().Count(), 2);
        EXPECT_EQ(form.Find<platform::TListBox>("LstBx")->ItemIndex(), 1);
        // The first click removes the new folder and selects "/a/" again; the second empties the
        // copy, after which the button must be disabled.
        form.Find<platform::TButton>("DelBtn")->Click();
        form.Find<platform::TButton>("DelBtn")->Click();
        removeEnabledWhenEmpty = form.Find<platform::TButton>("DelBtn")->Enabled();
        // False plays Annuler: the emptied copy is dropped and never applied to the history.
        return false;
    };
    EXPECT_FALSE(EditFolderHistory(history));
    EXPECT_FALSE(removeEnabledWhenEmpty);
    EXPECT_EQ(history.Entries(), std::vector<std::u16string>{u"/a/"});

    dialogruns::AcceptRun<dialogs::TEdtFldrHistoryLstFrm>() = [](TEdtFldrHistoryLstFrm& form) {
        // This form starts from the unchanged history, so the browser is given "/a/" again and its
        // own check holds for this second run too.
        form.Find<platform::TButton>("AddBtn")->Click();
        form.Find<platform::TCheckBox>("LockChkBx")->SetChecked(true);
        return true;
    };
    EXPECT_TRUE(EditFolderHistory(history));
    EXPECT_EQ(history.Entries(), (std::vector<std::u16string>{u"/a/", u"/nouveau/"}));
    EXPECT_TRUE(history.Locked());
}

TEST(FilePreviewRulesTest, PicturesShrinkToTheBoxKeepingTwoPixelsAtLeast)
{
    struct TCase {
        host::TSize Picture, Box, Copy;
    };
    // One scale serves both sides. 4000x10 in a box of 200 is divided by 20, which leaves a height
    // of 0.5, raised to 2. 201x100 gives 99.5, rounded to 100. 300x300 in 150x100 is limited by
    // the height. 100x50 already fits and is not enlarged.
    const TCase cases[] = {
        {{4000, 10}, {200, 200}, {200, 2}},   {{10, 4000}, {200, 200}, {2, 200}},
        {{100, 50}, {200, 200}, {100, 50}},   {{400, 300}, {200, 200}, {200, 150}},
        {{201, 100}, {200, 200}, {200, 100}}, {{300, 300}, {150, 100}, {100, 100}},
    };
    for (const TCase& c : cases) {
        const host::TSize copy = FittedPictureSize(c.Picture, c.Box);
        EXPECT_EQ(copy.Cx, c.Copy.Cx) << c.Picture.Cx << "x" << c.Picture.Cy;
        EXPECT_EQ(copy.Cy, c.Copy.Cy) << c.Picture.Cx << "x" << c.Picture.Cy;
    }
}

TEST(FilePreviewRulesTest, OnlyRegularFilesWithoutWildcardsArePreviewed)
{
    TScratchFolder scratch;
    const std::u16string file = scratch.Write("lettre.rtf", "{\\rtf1 a}");
    const std::u16string pipe = scratch.Path("tube.rtf");
    // Opening a pipe for reading waits until something opens it for writing. Here nothing does, so
    // a check that opened the file would hang the test.
    ASSERT_EQ(::mkfifo(host::Utf16ToUtf8(pipe).c_str(), 0600), 0);
    // Folder, pipe and link all carry the .rtf extension, so the answer has to come from the kind
    // of file and not from its name.
    const std::u16string folder = scratch.MakeFolder("dossier.rtf");
    const std::u16string link = scratch.Path("lien.rtf");
    // A link is judged by its target: this one leads to a regular file and is accepted.
    fs::create_symlink(host::Utf16ToUtf8(file), host::Utf16ToUtf8(link));
    EXPECT_TRUE(IsPreviewableFile(file));
    EXPECT_TRUE(IsPreviewableFile(link));
    EXPECT_FALSE(IsPreviewableFile(pipe)) << "a pipe would block the dialog";
    EXPECT_FALSE(IsPreviewableFile(folder));
    EXPECT_FALSE(IsPreviewableFile(scratch.Path("*.rtf")));
    EXPECT_FALSE(IsPreviewableFile(scratch.Path("absent.rtf")));
    EXPECT_FALSE(IsPreviewableFile(u""));
}

TEST(FilePreviewRulesTest, TheTypeGivesTheFormatAndTheCatchAllTypesDetect)
{
    // The dialog's types count from 1 and the format codes from 0, so type 1 stands for code 0.
    // The two types after the last format have no code of their own and leave the format to
    // detection.
    for (int32_t index = 1; index <= model::FileFormatCount; ++index)
        EXPECT_EQ(PreviewFormat(false, index), model::DocFormat(index - 1)) << index;
    EXPECT_EQ(PreviewFormat(false, model::FileFormatCount + 1), model::DocFormat::Detect);
    EXPECT_EQ(PreviewFormat(false, model::FileFormatCount + 2), model::DocFormat::Detect);
    EXPECT_EQ(PreviewFormat(true, 1), model::DocFormat::Rtf);
}

TEST(FilePreviewRulesTest, PropertyLinesLeaveOutWhatPlainTextOrAnUnsavedDocumentLacks)
{
    model::TDocProperties properties;
    properties.Title = u"Rapport";
    properties.Created = 45000.5;
    // A last save equal to the creation means that the document was not saved again. The lines for
    // that save and its author are then left out even though an author is set.
    properties.LastSaved = 45000.5;
    properties.LastAuthor = u"Claire";
    std::vector<TPropertyLine> lines = PreviewPropertyLines(properties, false);
    ASSERT_EQ(lines.size(), 9u) << "saved when made: no last save nor its author";
    EXPECT_EQ(lines[0].Label, u"Titre :");
    EXPECT_EQ(lines[0].Value, u"Rapport");
    EXPECT_EQ(lines[1].Value, u"") << "shown as Aucun(e)";
    EXPECT_EQ(lines[8].Label, u"Créé le :");
    // Only the year is looked for, so the check does not depend on how the day and time are
    // written.
    EXPECT_NE(lines[8].Value.find(u"2023"), std::u16string::npos);

    // A later save brings in its two lines, 9 + 2 = 11, both after the creation date.
    properties.LastSaved = 45001.25;
    lines = PreviewPropertyLines(properties, false);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9].Label, u"Dernière modif. :");
    EXPECT_EQ(lines[10].Label, u"Dernière modif. par :");
    EXPECT_EQ(lines[10].Value, u"Claire");

    // The revision number comes as an argument of its own, not from the properties, and adds a
    // twelfth line at the end.
    lines = PreviewPropertyLines(properties, false, 7);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[11].Label, u"Numéro de révision :");
    EXPECT_EQ(lines[11].Value, u"7");

    lines = PreviewPropertyLines(properties, true, 7);
    ASSERT_EQ(lines.size(), 1u) << "plain text has no revision";
    EXPECT_EQ(lines[0].Label, u"Créé le :");
}

/// The program's loader behind the model's file services.
class FilePreviewPanelTest : public files::TFilesTest {
protected:
    void SetUp() override
    {
        files::TFilesTest::SetUp();
        // The loader has to be installed before a panel previews a document, since the model
        // reaches files through these services. TearDown removes it first and lets the base class
        // finish afterwards.
        model::Services().Install(&files::FileServices());
    }
    void TearDown() override
    {
        model::Services().Uninstall(&files::FileServices());
        files::TFilesTest::TearDown();
    }
};

TEST_F(FilePreviewPanelTest, AReadableDocumentPreviewsAndAPipeOrAMissingFileShowsNone)
{
    const std::u16string rtf =
        WriteFile("rapport.rtf", "{\\rtf1{\\info{\\title Rapport annuel}{\\author Claire}}Bonjour\\par}");
    const std::u16string pipe = Folder() + u"tube.rtf";
    ASSERT_EQ(::mkfifo(host::Utf16ToUtf8(pipe).c_str(), 0600), 0);
    // The panel keeps a reference to this byte and writes mode changes into it, so the byte must
    // live at least as long as the panel.
    uint8_t mode = uint8_t(TPreviewMode::Properties);
    TFilePreviewPanel panel(nullptr, mode, false);

    panel.ShowPreview(rtf, model::DocFormat::Detect);
    EXPECT_TRUE(panel.Valid());
    // A good preview was showing just before. The refusal must also drop that one, not only leave
    // the new file unread.
    panel.ShowPreview(pipe, model::DocFormat::Detect);
    EXPECT_FALSE(panel.Valid()) << "at once, without reading the pipe";
    panel.ShowPreview(Folder() + u"absent.rtf", model::DocFormat::Detect);
    EXPECT_FALSE(panel.Valid());
    panel.ShowPreview(rtf, model::DocFormat::Detect);
    EXPECT_TRUE(panel.Valid());

    // No preview mode: nothing is loaded; back to a mode loads again.
    panel.SetMode(TPreviewMode::None);
    // Changing to no preview drops the loaded document, and the 0 has already been written through
    // the reference.
    EXPECT_FALSE(panel.Valid());
    EXPECT_EQ(mode, 0);
    // No new path is given: the panel still knows the last file asked for and loads it again for
    // the new mode.
    panel.SetMode(TPreviewMode::Contents);
    EXPECT_TRUE(panel.Valid());
    EXPECT_EQ(mode, 1) << "the options keep the mode";

    // A file that is not of the format asked shows nothing, without a message.
    const std::u16string text = WriteFile("note.txt", "pas du RTF");
    panel.ShowPreview(text, model::DocFormat::Docx);
    EXPECT_FALSE(panel.Valid());
    // Boxes collects the messages shown during the test. A user stepping through a folder must not
    // be stopped by one for each unsuitable file.
    EXPECT_TRUE(Boxes.Texts.empty());
    panel.ShowPreview(u"", model::DocFormat::Detect);
    EXPECT_FALSE(panel.Valid());
}

// The document modes show the whole document and scroll through it: its three pages one under the
// other in the layout mode, each whole in the box; in the contents mode pages as wide as the box
// (less 20 pixels) without margins. A scroll stays within the document.
TEST_F(FilePreviewPanelTest, TheDocumentModesScrollThroughEveryPage)
{
    // Paper sizes in RTF are in twips, 1440 to the inch, so this is an A4 page. The two \page
    // breaks make three pages.
    const std::u16string rtf =
        WriteFile("trois.rtf", "{\\rtf1\\paperw11906\\paperh16838 Un\\page Deux\\page Trois\\par}");
    struct TCase {
        const char* Name;
        TPreviewMode Mode;
        int32_t MinimumHeight; ///< of the document shown, pixels
    };
    // The minimums are 3 x 300 = 900 pixels for the layout mode and, at 96 pixels per inch for
    // example, 3 x 22 x 96 = 6336 for the contents mode.
    const TCase cases[] = {
        {"layout: three pages each whole in the box", TPreviewMode::Layout, 3 * 300},
        {"contents: pages of 22 inches", TPreviewMode::Contents, 3 * 22 * model::ScreenDpi()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        uint8_t mode = uint8_t(c.Mode);
        TFilePreviewPanel panel(nullptr, mode, false);
        // The box gets its size and arrangement before the document is shown, because the size of
        // the pages follows from the box.
        panel.SetBounds(0, 0, 320, 420);
        panel.Arrange();
        panel.ShowPreview(rtf, model::DocFormat::Detect);
        ASSERT_TRUE(panel.Valid());
        const int32_t height = panel.DocumentHeight();
        EXPECT_GE(height, c.MinimumHeight);
        // The document's full height is past the last possible view, so the position is held back
        // to a smaller value; the -10 below is raised to 0.
        panel.ScrollTo(height);
        EXPECT_GT(panel.ScrollTop(), 0);
        EXPECT_LT(panel.ScrollTop(), height) << "the last view is still on the document";
        panel.ScrollTo(-10);
        EXPECT_EQ(panel.ScrollTop(), 0);
    }
    // The result is in twips. At 96 pixels per inch, 320 - 20 = 300 pixels give 300 x 1440 / 96 =
    // 4500. A box of 40 leaves 20 pixels, or 300 twips, which the next check expects raised to
    // 1440.
    EXPECT_EQ(ContentsPreviewWidth(320), (320 - 20) * 1440 / model::ScreenDpi());
    EXPECT_EQ(ContentsPreviewWidth(40), 1440) << "never below an inch";
}

TEST_F(FilePreviewPanelTest, APictureShowsWithItsSizeAndAFileThatIsNoPictureShowsNone)
{
    graphics::TBitmap bitmap;
    bitmap.SetSize(40, 10);
    std::vector<uint8_t> bytes;
    bitmap.SaveToBytes(bytes);
    const std::u16string picture = WriteFile("image.bmp", std::string(bytes.begin(), bytes.end()));
    const std::u16string broken = WriteFile("cassee.bmp", "pas une image");
    // 0 is the mode without preview, but the panel below is made for pictures and does not follow
    // it.
    uint8_t mode = 0;
    TFilePreviewPanel panel(nullptr, mode, true);
    panel.ShowPreview(picture, model::DocFormat::Detect);
    ASSERT_TRUE(panel.Valid()) << "the picture mode previews whatever the document mode";
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // caption and leaves the text after the size open.
    EXPECT_EQ(panel.CaptionText().rfind(u" (40x10), ", 0), 0u);

    // The zoom opens the picture in a window of its own; without a preview nothing opens.
    int32_t windows = 0;
    // The runner is shared by all tests, so it is kept here and put back at the end.
    const auto runner = dialogruns::ShowRun<platform::TForm>();
    dialogruns::ShowRun<platform::TForm>() = [&windows](platform::TForm&) {
        ++windows;
    };
    panel.ShowEnlarged();
    EXPECT_EQ(windows, 1);
    panel.ShowPreview(broken, model::DocFormat::Detect);
    EXPECT_FALSE(panel.Valid());
    EXPECT_EQ(panel.CaptionText(), u"");
    // The count stays at 1, since the failed preview left no picture to enlarge.
    panel.ShowEnlarged();
    EXPECT_EQ(windows, 1);
    dialogruns::ShowRun<platform::TForm>() = runner;
}

/// The dialog run by a runner that makes the program's area as the desktop's dialog does, then
/// plays the user.
class ExOpenDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        platform::ResetOptionRecords();
        // The history of folders belongs to the program's options and outlives a dialog, so each
        // test starts with it empty and unlocked.
        platform::GetOptionsHolder().DocPaths.Entries().clear();
        platform::GetOptionsHolder().DocPaths.SetLocked(false);
        // The runner captures this fixture, so TearDown must take it out before the fixture is
        // destroyed.
        host::SetFileDialogRunner([this](const host::TFileDialogRequest& request) {
            Requests.push_back(request);
            const host::THwnd area =
                host::CreateWindowEx(0, host::StaticClass, u"", host::WS_POPUP | host::WS_VISIBLE, 300, 200,
                                     request.ExtraAreaWidth, 400, host::NullHwnd, 0, nullptr);
            // The dialog fills the area with its panel and controls during this call. They can be
            // looked up only from here until the area is destroyed, which is why User runs in
            // between.
            request.OnLayout(area);
            if (User)
                User(request);
            // The area goes before the answer is returned, and the dialog's controls go with it.
            host::DestroyWindow(area);
            return Answer;
        });
    }
    void TearDown() override
    {
        host::SetFileDialogRunner(nullptr);
        platform::GetOptionsHolder().DocPaths.Entries().clear();
        uitest::UiTest::TearDown();
    }
    // Gives null when the dialog has no panel, when no component has the name, or when it is of
    // another type. It finds controls only while a run is under way.
    template <typename T> T* Control(TExOpenDialog& dialog, const char* name)
    {
        return dialog.ExtraPanel() ? dynamic_cast<T*>(dialog.ExtraPanel()->FindComponent(name)) : nullptr;
    }
    std::vector<host::TFileDialogRequest> Requests;
    std::function<void(const host::TFileDialogRequest&)> User;
    host::TFileDialogResult Answer;
};

TEST_F(ExOpenDialogTest, TheBoxTickedOpensReadOnlyAndTheFolderJoinsTheHistory)
{
    TExOpenDialog dialog(nullptr);
    // The field works both ways: set before the run it asks for the box, and after the run it
    // tells whether the box was ticked.
    dialog.CheckBoxWanted = true;
    bool boxShown = false;
    int32_t comboItems = 0;
    User = [&](const host::TFileDialogRequest&) {
        auto* box = Control<platform::TCheckBox>(dialog, "FldrChkBx");
        ASSERT_NE(box, nullptr);
        boxShown = box->Visible();
        EXPECT_FALSE(box->Checked());
        box->SetChecked(true);
        comboItems = Control<platform::TComboBox>(dialog, "FldrCmbBx")->Items().Count();
        EXPECT_NE(dialog.Preview(), nullptr);
    };
    Answer.Accepted = true;
    // Only the path is needed: its folder part, "/srv/lettres/", is what joins the history.
    Answer.Files = {u"/srv/lettres/a.rtf"};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(dialog.CheckBoxWanted) << "out: ticked";
    EXPECT_EQ(comboItems, 1) << "an empty history: the editor's entry only";
    EXPECT_EQ(platform::GetOptionsHolder().DocPaths.Entries(), std::vector<std::u16string>{u"/srv/lettres/"});
    EXPECT_GT(Requests.back().ExtraAreaWidth, 0);
    EXPECT_EQ(dialog.Preview(), nullptr) << "the controls go with the dialog";

    // Not wanted: the box stays hidden and a cancelled run remembers nothing.
    TExOpenDialog plain(nullptr);
    User = [&](const host::TFileDialogRequest&) {
        // boxShown is still true from the first run, so the false expected below can only come
        // from this assignment.
        boxShown = Control<platform::TCheckBox>(plain, "FldrChkBx")->Visible();
    };
    // An empty answer is not accepted, which stands for the user pressing Annuler.
    Answer = {};
    EXPECT_FALSE(plain.Execute());
    EXPECT_FALSE(boxShown);
    EXPECT_FALSE(plain.CheckBoxWanted);
    EXPECT_EQ(platform::GetOptionsHolder().DocPaths.Entries().size(), 1u);
}

TEST_F(ExOpenDialogTest, TheComboOpensTheEditorAndTheDashLineChoosesNothing)
{
    platform::GetOptionsHolder().DocPaths.Entries() = {u"/srv/a/", u"/srv/b/"};
    const auto editor = dialogruns::AcceptRun<dialogs::TEdtFldrHistoryLstFrm>();
    int32_t edits = 0;
    dialogruns::AcceptRun<dialogs::TEdtFldrHistoryLstFrm>() = [&edits](TEdtFldrHistoryLstFrm& form) {
        ++edits;
        form.Editor().Add(u"/srv/c");
        return true;
    };
    TExOpenDialog dialog(nullptr);
    std::vector<int32_t> counts;
    int32_t afterDash = 0;
    User = [&](const host::TFileDialogRequest&) {
        auto* combo = Control<platform::TComboBox>(dialog, "FldrCmbBx");
        ASSERT_NE(combo, nullptr);
        counts.push_back(combo->Items().Count());
        // The last entry is the editor's, index 5 of six. The runner adds a folder and accepts,
        // and the combo is refilled within this call, which the second count shows.
        dialog.FolderComboClick(combo->Items().Count() - 1);
        counts.push_back(combo->Items().Count());
        // A folder is chosen first, so that the -1 afterwards shows the dash line clearing the
        // choice.
        combo->SetItemIndex(0);
        // With three folders at 0 to 2, the dash line is at index 3.
        dialog.FolderComboClick(3);
        afterDash = combo->ItemIndex();
    };
    dialog.Execute();
    dialogruns::AcceptRun<dialogs::TEdtFldrHistoryLstFrm>() = editor;
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(counts, (std::vector<int32_t>{6, 7}))
        << "two folders, the dash line, three entries; then three folders";
    EXPECT_EQ(afterDash, -1);
    EXPECT_EQ(platform::GetOptionsHolder().DocPaths.Entries().back(), u"/srv/c/");
}

TEST_F(ExOpenDialogTest, TheTemplatesKeepTheirOwnPreviewMode)
{
    // A reference to the stored options, so the modes that the dialogs save can be read here
    // directly.
    std::array<uint8_t, 4>& bytes = platform::GeneralOptions().ODlgData;
    bytes[0] = 1;
    bytes[1] = 2;
    TOpenDocumentsRequest request;
    request.Templates = true;
    // Nothing is done while this dialog is up, so the run must leave both bytes as they are.
    User = [&](const host::TFileDialogRequest&) {
    };
    OpenDocuments(request);
    TExOpenDialog dialog(nullptr);
    dialog.ChoosingTemplates = true;
    int32_t shownMode = -1;
    User = [&](const host::TFileDialogRequest&) {
        shownMode = int32_t(dialog.Preview()->Mode());
        // The change is written to the byte the mode was read from: bytes[1] goes from 2 to 3, the
        // value of Properties, while bytes[0] stays at 1.
        dialog.Preview()->SetMode(TPreviewMode::Properties);
    };
    dialog.Execute();
    EXPECT_EQ(shownMode, 2);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[0], 1) << "the documents' mode is another byte";
}

} // namespace
