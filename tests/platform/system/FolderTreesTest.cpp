/*
 * Tests work on whole folder trees: matching names, listing, copying and moving, deleting,
 * measuring, and deciding which folders may be used. Each test builds a small tree in the
 * fixture's scratch folder, runs one operation and inspects what is left on disk. Copy errors are
 * put to the user through the installed message box presenter, so the tests install their own
 * presenters to script the answers and count the questions.
 */
#include "platform/system/FolderTrees.h"

#include "platform/Services.h"
#include "platform/system/AppFolders.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
using namespace platform;

class FolderTreesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
    // The test framework makes a new fixture object for each test, so no tree is carried over from
    // one to the next.
    TScratchFolder m_folder;
};

TEST_F(FolderTreesTest, MasksMatchWholeExtensions)
{
    struct TCase {
        const char16_t* Name;
        const char16_t* Mask;
        bool Matches;
    };
    // The mask must cover the whole name, so *.doc leaves out a.docx, and case is ignored. As an
    // exception *.* also takes names without a dot. A question mark stands for exactly one
    // character: a?.rtf matches ab.rtf but not abc.rtf.
    const TCase cases[] = {
        {u"a.doc", u"*.doc", true},   {u"a.docx", u"*.doc", false},   {u"A.DOC", u"*.doc", true},
        {u"a.docx", u"*.doc*", true}, {u"noext", u"*.*", true},       {u"noext", u"*", true},
        {u"ab.rtf", u"a?.rtf", true}, {u"abc.rtf", u"a?.rtf", false}, {u"x.rtf", u"*.txt", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)));
        EXPECT_EQ(MatchesFileMask(c.Name, c.Mask), c.Matches);
    }
}

TEST_F(FolderTreesTest, ListsSubfoldersBeforeFilesAndLeafFoldersOnRequest)
{
    m_folder.Write(u"b.doc", "x");
    m_folder.Write(u"a.docx", "x");
    m_folder.Write(u"sub/c.doc", "x");
    ForceFolders(m_folder / u"empty");
    std::vector<std::u16string> files;
    // The mask applies at every level, and a.docx is left out. The last argument adds folders with
    // nothing in them: "empty" is listed below, while "sub", which holds a file, is not.
    ListFilesRecursive(m_folder.Path(), u"*.doc", files, false);
    EXPECT_EQ(files, (std::vector<std::u16string>{m_folder / u"sub/c.doc", m_folder / u"b.doc"}));
    files.clear();
    ListFilesRecursive(m_folder.Path(), u"*.doc", files, true);
    EXPECT_EQ(files, (std::vector<std::u16string>{m_folder / u"empty", m_folder / u"sub/c.doc",
                                                  m_folder / u"b.doc"}));
}

TEST_F(FolderTreesTest, AMoveDeletesOnlyWhatWasCopied)
{
    const std::u16string source = m_folder / u"from";
    const std::u16string target = m_folder / u"to";
    m_folder.Write(u"from/a.rtf", "new a");
    m_folder.Write(u"from/sub/b.rtf", "new b");
    m_folder.Write(u"from/sub/c.rtf", "new c");
    m_folder.Write(u"to/sub/b.rtf", "old b");
    // The third argument allows overwriting and the fourth turns the copy into a move. A file
    // skipped because its target exists does not count as a failure, so the result is still true.
    EXPECT_TRUE(CopyFolderTree(source, target, false, true));
    EXPECT_EQ(ReadFileBytes(m_folder / u"to/a.rtf"), "new a");
    EXPECT_EQ(ReadFileBytes(m_folder / u"to/sub/b.rtf"), "old b") << "no overwrite";
    EXPECT_EQ(ReadFileBytes(m_folder / u"to/sub/c.rtf"), "new c");
    // The skipped file had no copy: it stays, and so does its folder.
    EXPECT_EQ(ReadFileBytes(m_folder / u"from/sub/b.rtf"), "new b");
    EXPECT_FALSE(FileExists(m_folder / u"from/a.rtf"));
    EXPECT_FALSE(FileExists(m_folder / u"from/sub/c.rtf"));
    EXPECT_TRUE(FolderExists(source));

    // The second pass may overwrite, so the file left behind gets its copy and is deleted, which
    // also empties from/sub.
    EXPECT_TRUE(CopyFolderTree(source, target, true, true));
    EXPECT_EQ(ReadFileBytes(m_folder / u"to/sub/b.rtf"), "new b");
    EXPECT_FALSE(FolderExists(m_folder / u"from/sub")) << "an emptied folder goes";
    EXPECT_TRUE(FolderExists(source)) << "the source folder itself stays";
}

TEST_F(FolderTreesTest, ACancelledMoveLeavesTheSourceWhole)
{
    TRecordingMessageBoxes boxes;
    boxes.Answer = ModalResult::Cancel;
    m_folder.Write(u"from/a.rtf", "a");
    m_folder.Write(u"from/b.rtf", "b");
    // A folder where the second file should go makes its copy fail.
    ForceFolders(m_folder / u"to/b.rtf/blocker");
    EXPECT_FALSE(CopyFolderTree(m_folder / u"from", m_folder / u"to", true, true));
    // Cancelling ends the whole operation, with no second question.
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("Impossible de créer le fichier"), std::string::npos);
    // Checked for both files, since one may have been copied before the other failed: a move may
    // delete nothing until the copying has succeeded.
    EXPECT_TRUE(FileExists(m_folder / u"from/a.rtf"));
    EXPECT_TRUE(FileExists(m_folder / u"from/b.rtf"));
}

TEST_F(FolderTreesTest, RetryingAFailedCopyAsksAgain)
{
    TRecordingMessageBoxes boxes;
    boxes.Answer = ModalResult::Retry;
    m_folder.Write(u"from/a.rtf", "a");
    ForceFolders(m_folder / u"to/a.rtf/blocker");
    // Retry twice, then give up.
    struct TGiveUp : TMessageBoxPresenter {
        int Calls = 0;
        ModalResult ShowMessageBox(std::string_view, TMessageKind, uint16_t) override
        {
            // Calls 1 and 2 answer Retry and call 3 answers Cancel. An endless Retry would never
            // let the copy return, as the obstacle stays in place.
            return ++Calls < 3 ? ModalResult::Retry : ModalResult::Cancel;
        }
    } giveUp;
    // Takes the place of the recording presenter for the copy below.
    platform::Services().Install(&giveUp);
    EXPECT_FALSE(CopyFolderTree(m_folder / u"from", m_folder / u"to", true, false));
    EXPECT_EQ(giveUp.Calls, 3);
    // The local presenter is destroyed before the recording one, so it must not stay registered.
    platform::Services().Install(&boxes);
}

TEST_F(FolderTreesTest, DeletingTreesAndEmptySubfolders)
{
    m_folder.Write(u"tree/a/b/c.txt", "x");
    ForceFolders(m_folder / u"tree/empty");
    // A folder that holds only another folder survives when there is a file further down, as under
    // tree/a.
    RemoveEmptySubfolders(m_folder / u"tree");
    EXPECT_FALSE(FolderExists(m_folder / u"tree/empty"));
    EXPECT_TRUE(FolderExists(m_folder / u"tree/a"));
    // The closing slash is deliberate: the path must work with or without one.
    DeleteFolderTree(m_folder / u"tree/");
    EXPECT_FALSE(FolderExists(m_folder / u"tree"));
}

TEST_F(FolderTreesTest, SizesOnDiskRoundUpToTheAllocationUnit)
{
    const uint32_t unit = DriveClusterSize(m_folder.Path());
    ASSERT_GT(unit, 0u);
    m_folder.Write(u"one.bin", "x");
    m_folder.Write(u"sub/two.bin", std::string(unit + 1, 'y'));
    // One byte takes one unit, and unit + 1 bytes take two. With a unit of 4096 that is 4096 +
    // 8192 = 12288. The folder "sub" itself adds nothing.
    EXPECT_EQ(FolderSizeOnDisk(m_folder.Path()), 3u * unit);
    EXPECT_FALSE(FolderSizeText(m_folder.Path()).empty());
}

TEST_F(FolderTreesTest, AllowedFoldersAreAbsoluteWritableAndNoSystemFolder)
{
    // A null pointer cannot become a path, so a made-up folder stands in where HOME is not set.
    const std::u16string home = FromNativePath(std::getenv("HOME") ? std::getenv("HOME") : "/nonexistent");
    struct TCase {
        std::u16string Folder;
        bool Allowed;
    };
    // A folder need not exist yet to be allowed. Refused are relative and empty names, the root in
    // either spelling, the home folder itself, and system folders with everything listed below
    // them. The last case climbs past the root with more ".." than the path has levels and so
    // arrives at /etc/x, which shows that the path is resolved before it is judged.
    const TCase cases[] = {
        {m_folder / u"Sauvegardes", true},
        {m_folder / u"a/b/c", true},
        {m_folder.Path(), true},
        {u"Sauvegardes", false},
        {u"", false},
        {u"/", false},
        {u"//", false},
        {home, false},
        {home + u"/", false},
        {u"/proc", false},
        {u"/sys/kernel", false},
        {u"/dev/shm/x", false},
        {u"/usr/local/backups", false},
        {u"/etc", false},
        {m_folder / u"../../../../../../../../../../../../etc/x", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsAllowedFolder(c.Folder), c.Allowed) << std::string(c.Folder.begin(), c.Folder.end());
}
