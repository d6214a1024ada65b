/*
 * Runs the save, save as, copy, backup and recovery commands on documents built from RTF and
 * checks what reaches the disk. A test arranges files in a private home folder, sets the answers
 * of the dialogs and message boxes, and may arm a write fault before calling a command. It then
 * compares the result, the message texts, the requests put to the dialogs, the bytes on disk and
 * the document's own state. Answers and faults have to be in place before the command, since the
 * command uses them up while it runs.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/Backup.h"
#include "files/Save.h"
#include "files/SaveCommands.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Files.h"
#include "model/DocServices.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace files;
using namespace model;
namespace fs = std::filesystem;

namespace {

// The fixture owns one folder per process and builds documents tied to real files in it. Google
// Test makes a new fixture for each test, so the dialog answers and the folder path do not carry
// over.
class SaveCommandsTest : public TFilesTest {
protected:
    // Documents live in the home folder: a file in a temporary folder is saved through Save As.
    void SetUp() override
    {
        TFilesTest::SetUp();
        // The process id keeps test programs running at the same time apart. HOME must be set,
        // since a std::string cannot be built from a null pointer. The final slash lets Path()
        // join by plain concatenation.
        m_home = std::string(std::getenv("HOME")) + "/documents-" + std::to_string(::getpid()) + "/";
        // An earlier process with the same id may have left files here, and these would upset the
        // tests that count directory entries.
        fs::remove_all(m_home);
        fs::create_directories(m_home);
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT never reaches its own cleanup, and an armed fault
        // lives outside the fixture, so it is disarmed here before the next test writes anything.
        host::ClearWriteFault();
        std::error_code error;
        // The error_code overload does not throw on a file system error, so the base class
        // TearDown still runs.
        fs::remove_all(m_home, error);
        TFilesTest::TearDown();
    }
    std::string Path(const std::string& name) const { return m_home + name; }
    std::string m_home;
    /// A document of about 200 KB of text, so that a save flushes several times.
    TDoc* BigDocument()
    {
        std::string rtf = "{\\rtf1 ";
        // Each turn adds 65 characters of text, 260,000 in all. The save buffer starts at 65,536
        // bytes, so the output needs several writes and a fault on the second one has something to
        // hit.
        for (int i = 0; i < 4000; ++i)
            rtf += "Une ligne de texte assez longue pour remplir le tampon de sortie.\\par ";
        rtf += "}";
        return LoadRtf(rtf);
    }
    /// A document whose file is `name` in the test folder, holding "old" bytes.
    TDoc* DocumentWithFile(const std::string& name, const std::string& old)
    {
        TDoc* doc = BigDocument();
        const std::string path = Path(name);
        EXPECT_TRUE(host::ReplaceFileContents(path, old));
        // An explicit mode gives the failed-save test something to compare: it expects 0640 to be
        // still there afterwards.
        EXPECT_EQ(::chmod(path.c_str(), 0640), 0);
        doc->FileName = host::Utf8ToUtf16(path);
        // The identity is taken once the file is in place and the document bears its name.
        // Replacing the file after this point is what makes SaveCommand see a change by another
        // program, so a test that wants a quiet save must not touch the file again.
        RecordFileIdentity(*doc);
        return doc;
    }
    // Counts the direct entries of the test folder, whatever their names, so a temporary file left
    // behind by a failed save shows up as one too many.
    size_t EntryCount() const
    {
        return size_t(std::distance(fs::directory_iterator(m_home), fs::directory_iterator()));
    }
    TFakeFileDialogs Dialogs;
};

} // namespace

// Crosses three commands with five faults, fifteen runs in all. Each run rebuilds both files and
// expects them, the file mode and the document's name to come through unchanged.
TEST_F(SaveCommandsTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    struct TFault {
        const char* Name;
        host::TWriteFault Fault;
        // Counted from zero: 0 fails the first write and 1 the second, when part of the output has
        // already gone out.
        int WriteIndex;
    };
    const TFault faults[] = {
        {"first write", host::TWriteFault::Write, 0},  {"middle write", host::TWriteFault::Write, 1},
        {"full disk", host::TWriteFault::DiskFull, 1}, {"last flush", host::TWriteFault::Flush, 0},
        {"rename", host::TWriteFault::Rename, 0},
    };
    enum class TCommand { Save, SaveAsOverAFile, SaveACopy };
    for (TCommand command : {TCommand::Save, TCommand::SaveAsOverAFile, TCommand::SaveACopy}) {
        for (const TFault& fault : faults) {
            SCOPED_TRACE(std::string(fault.Name) + " in command " + std::to_string(int(command)));
            TDoc* doc = DocumentWithFile("lettre.rtf", "old content");
            // The target exists even for plain Save, which does not use it, so the same content
            // checks and the entry count of two hold for all three commands.
            ASSERT_TRUE(host::ReplaceFileContents(Path("cible.rtf"), "target content"));
            const std::u16string before = doc->FileName;
            Boxes.Texts.clear();
            // The error box can also be answered with Retry. Cancel ends the command at the first
            // error, hence the single box expected below.
            Boxes.DefaultAnswer = platform::ModalResult::Cancel;
            // Armed only after both files are set up, so that the fault falls on the command's own
            // writes and not on the preparation.
            host::InjectWriteFault(fault.Fault, fault.WriteIndex);
            // Starts as the opposite of what is expected, so a branch that forgot to store its
            // result would fail the check.
            CommandResult result = CommandResult::Saved;
            std::string written;
            switch (command) {
            case TCommand::Save:
                result = SaveCommand(*doc);
                written = Path("lettre.rtf");
                break;
            case TCommand::SaveAsOverAFile:
                // With false as the last argument the given path is used directly. The tests that
                // pass true go through the dialog instead.
                result = SaveAsCommand(*doc, host::Utf8ToUtf16(Path("cible.rtf")), false);
                written = Path("cible.rtf");
                break;
            case TCommand::SaveACopy:
                // Save a Copy gets its target from the dialog, so the answer is queued afresh for
                // each run.
                Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("cible.rtf")), DocFormat::Rtf}};
                result = SaveCopyCommand(*doc);
                written = Path("cible.rtf");
                break;
            }
            EXPECT_EQ(result, CommandResult::Failed);
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            // The message names the file being written, which for Save As and Save a Copy is the
            // target and not the document's own file.
            EXPECT_EQ(Boxes.Texts[0], "Erreur lors de l'écriture du fichier \"" + written + "\".");
            EXPECT_EQ(host::ReadFileString(Path("lettre.rtf")), "old content");
            EXPECT_EQ(host::ReadFileString(Path("cible.rtf")), "target content");
            // Two entries are lettre.rtf and cible.rtf. A third would be a partly written file
            // that the failed command did not remove.
            EXPECT_EQ(EntryCount(), 2u);
            struct stat info;
            ASSERT_EQ(::stat(Path("lettre.rtf").c_str(), &info), 0);
            // The mask drops the file type bits that st_mode also carries and leaves the
            // permissions.
            EXPECT_EQ(info.st_mode & 0777, 0640u);
            EXPECT_EQ(doc->FileName, before);
            // Disarmed before the next run writes its starting files.
            host::ClearWriteFault();
        }
    }
}

// Saves once without a fault to learn the full size, then fails the second write and answers
// Retry. A retry that kept bytes from the first attempt, or lost some, would give another size.
TEST_F(SaveCommandsTest, RetryAfterAPartialWriteWritesTheSameFileAsACleanSave)
{
    TDoc* doc = DocumentWithFile("lettre.rtf", "old");
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    const std::string clean = host::ReadFileString(Path("lettre.rtf")).value_or("");
    // More than twice the 65,536-byte buffer (131,072), so the output cannot go out in a single
    // buffer and a second write is there to fail. A file that could not be read counts as empty
    // and stops the test here too.
    ASSERT_GT(clean.size(), 150000u);
    host::InjectWriteFault(host::TWriteFault::DiskFull, 1);
    Boxes.Answers = {platform::ModalResult::Retry};
    // The stored date changes with every save; the writer's output is compared whole.
    doc->Properties.LastSaved = doc->Properties.Created;
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    EXPECT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(host::ReadFileString(Path("lettre.rtf")).value_or("").size(), clean.size());
}

TEST_F(SaveCommandsTest, ASingleLargeWriteGrowsTheBufferToItsSize)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    TDocSavingOptions options;
    InitFileSavingOptions(*doc, options);
    TSaveContext context(*doc, options);
    EXPECT_EQ(context.BufferCapacity(), 65536u);
    const std::string big(100000, 'x');
    context.WriteBytes(big.data(), big.size());
    // The capacity becomes exactly the size of the write. Doubling the old capacity would have
    // given 131,072.
    EXPECT_EQ(context.BufferCapacity(), 100000u);
}

TEST_F(SaveCommandsTest, SaveAsksBeforeOverwritingAFileChangedByAnotherProgram)
{
    TDoc* doc = DocumentWithFile("lettre.rtf", "old");
    // Replaced after DocumentWithFile recorded the identity, so the file on disk no longer matches
    // what the document remembers.
    ASSERT_TRUE(host::ReplaceFileContents(Path("lettre.rtf"), "changed elsewhere"));
    Boxes.Answers = {platform::ModalResult::Cancel};
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Cancelled);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("a été modifié par une autre application"), std::string::npos);
    // Cancel keeps the other program's bytes. The Yes queued next lets the same save go through.
    EXPECT_EQ(host::ReadFileString(Path("lettre.rtf")), "changed elsewhere");
    Boxes.Answers = {platform::ModalResult::Yes};
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Saved);
}

TEST_F(SaveCommandsTest, SaveACopyAsTextKeepsTheDocumentsFormat)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux\\par}");
    ASSERT_TRUE(doc);
    doc->FileName = host::Utf8ToUtf16(Path("doc.rtf"));
    // These values differ from the dialog answers below, 1 against 0 and 0 against 2, so a copy
    // that stored its own choices in the document would be noticed.
    doc->PlainTextEncoding = 1;
    doc->PlainTextOption = 0;
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("copie.txt")), DocFormat::PlainText}};
    Dialogs.EncodingAnswer = 0;
    Dialogs.LineEndAnswer = 2;
    ASSERT_EQ(SaveCopyCommand(*doc), CommandResult::Saved);
    // The paragraph mark after the last word gives no line end in the text file: two paragraphs,
    // one newline between them.
    EXPECT_EQ(host::ReadFileString(Path("copie.txt")), "un\ndeux");
    EXPECT_EQ(doc->FormatCode, DocFormat::Rtf);
    EXPECT_EQ(doc->PlainTextEncoding, 1);
    EXPECT_EQ(doc->PlainTextOption, 0);
    EXPECT_EQ(doc->FileName, host::Utf8ToUtf16(Path("doc.rtf")));
    ASSERT_EQ(FileShell.Recent.size(), 1u);
}

// Two saves in a row test the minimum interval, then a third save with planted 2020 files tests
// the removal by age.
TEST_F(SaveCommandsTest, BackupsAreMadeOncePerIntervalAndPruned)
{
    const std::string backups = Path("Sauvegardes/");
    FileShell.Backups.Enabled = true;
    FileShell.Backups.Folder = host::Utf8ToUtf16(backups);
    FileShell.Backups.MaxFilesIndex = 1; // two copies
    FileShell.Backups.MinDiffIndex = 2;  // five minutes
    TDoc* doc = DocumentWithFile("lettre.rtf", "version 1");
    // Counts names that begin with "lettre " including the space, which takes in stamped copies
    // and leaves out the personal notes. The directory iterator throws when the folder is missing,
    // so this may be called only after a first backup has created it.
    auto backupCount = [&] {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(backups))
            count += entry.path().filename().string().rfind("lettre ", 0) == 0;
        return count;
    };
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    // The second save came well within five minutes of the first, so it added no copy.
    EXPECT_EQ(backupCount(), 1u);

    // Older copies of the document beside an unstamped file and another document's copy.
    ASSERT_TRUE(host::ReplaceFileContents(backups + "lettre 20-01-01 1000.rtf", "a"));
    ASSERT_TRUE(host::ReplaceFileContents(backups + "lettre 20-01-02 1000.rtf", "b"));
    ASSERT_TRUE(host::ReplaceFileContents(backups + "notes personnelles.rtf", "mine"));
    // Seconds since 1970: 1577869200 is 1 January 2020 at 09:00 UTC. The other value is 86,400
    // seconds, one day, later, so the file times agree with the days in the names.
    const struct timeval old[2] = {{1577869200, 0}, {1577869200, 0}};
    ASSERT_EQ(::utimes((backups + "lettre 20-01-01 1000.rtf").c_str(), old), 0);
    const struct timeval older[2] = {{1577955600, 0}, {1577955600, 0}};
    ASSERT_EQ(::utimes((backups + "lettre 20-01-02 1000.rtf").c_str(), older), 0);
    // The notes are made as old as the oldest copy, so only their unstamped name can spare them.
    ASSERT_EQ(::utimes((backups + "notes personnelles.rtf").c_str(), old), 0);
    FileShell.Backups.RemoveOld = true;
    FileShell.Backups.RemoveAfterDays = 30;
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    // Three stamped copies were present before this save. The limit of two files alone would have
    // left two, so a count of one shows that the 30-day rule removed both copies from 2020.
    EXPECT_EQ(backupCount(), 1u);
    EXPECT_TRUE(fs::exists(backups + "notes personnelles.rtf"));
}

// The copied bytes come from the given file in each case, while the document, the flag or a
// missing title decides the name. The extension follows the same source as the name: a .txt file
// is stored as .rtf when the document names it.
TEST_F(SaveCommandsTest, ABackupIsNamedAfterTheDocumentUnlessTheGivenFileNamesIt)
{
    FileShell.Backups.Enabled = true;
    TDoc* doc = DocumentWithFile("lettre.rtf", "version 1");
    const std::u16string docName = doc->FileName;
    struct TCase {
        const char* Name;
        bool Untitled;
        uint32_t Flags;
        const char* Prefix;
        const char* Extension;
    };
    const TCase cases[] = {
        {"the document names it", false, 0, "lettre ", ".rtf"},
        {"the given file names it", false, BackupFlag::NamedByPath, "autre ", ".txt"},
        {"an untitled document takes the file's name", true, 0, "autre ", ".txt"},
    };
    int folder = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, so that the single entry expected below can only come from
        // that case.
        const std::string backups = Path("Sauvegardes" + std::to_string(++folder) + "/");
        FileShell.Backups.Folder = host::Utf8ToUtf16(backups);
        const std::string given = Path("autre.txt");
        ASSERT_TRUE(host::ReplaceFileContents(given, "contenu donné"));
        doc->FileName = c.Untitled ? u"" : docName;
        // The cases follow one another at once, so the interval is ignored to keep the minimum
        // delay from suppressing a copy.
        ASSERT_TRUE(MakeBackupCopy(*doc, host::Utf8ToUtf16(given), c.Flags | BackupFlag::IgnoreInterval));
        std::vector<std::string> made;
        for (const auto& entry : fs::directory_iterator(backups))
            made.push_back(entry.path().filename().string());
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0].starts_with(c.Prefix)) << made[0];
        EXPECT_TRUE(made[0].ends_with(c.Extension)) << made[0];
        EXPECT_EQ(host::ReadFileString(backups + made[0]), "contenu donné");
    }
    // The last case leaves the document untitled, so its name is put back.
    doc->FileName = docName;
}

TEST_F(SaveCommandsTest, LongBackupNamesAreShortenedBeforeTheExtension)
{
    // The folder takes 202 characters. With 60 for the name, 14 for the space and stamp and 4 for
    // the extension, the full path would be 280 and must be cut.
    const std::string folder = "/" + std::string(200, 'd') + "/";
    const std::string name = BackupFileName(folder, std::string(60, 'n') + ".rtf", 0);
    EXPECT_LT(name.size(), 256u);
    // The last 21 characters are the three dots, the 14 of a stamp such as " 70-01-01 0000" and
    // the 4 of ".rtf". The cut therefore falls in the document's name, and the stamp and extension
    // stay whole.
    EXPECT_EQ(name.substr(name.size() - 21, 3), "...");
    EXPECT_EQ(name.substr(name.size() - 4), ".rtf");
    const std::string shortName = BackupFileName("/b/", "lettre.rtf", 0);
    // Only the length is compared, so the check does not depend on the digits in the stamp.
    EXPECT_EQ(shortName.size(), std::string("/b/lettre 70-01-01 0000.rtf").size());
}

TEST_F(SaveCommandsTest, AFailedBackupCancelsTheSave)
{
    FileShell.Backups.Enabled = true;
    FileShell.Backups.Folder = host::Utf8ToUtf16(Path("Sauvegardes/"));
    TDoc* doc = DocumentWithFile("lettre.rtf", "version 1");
    // The backup is made before the document is written, so its rename is the one that meets the
    // fault. The command then returns Cancelled, not Failed, and the document's file is not
    // touched.
    host::InjectWriteFault(host::TWriteFault::Rename);
    Boxes.DefaultAnswer = platform::ModalResult::Cancel;
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Cancelled);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0].rfind("Erreur lors de la création d'une copie de sauvegarde", 0), 0u);
    EXPECT_EQ(host::ReadFileString(Path("lettre.rtf")), "version 1");
}

// Writing a recovery copy must not pass for a save: the document stays modified and its file keeps
// the old bytes. Only the real save clears the modified state and deletes the copy.
TEST_F(SaveCommandsTest, ARecoveryCopyIsWrittenAndForgottenAfterTheSave)
{
    TDoc* doc = DocumentWithFile("lettre.rtf", "old");
    doc->SetModified(true);
    ASSERT_TRUE(WriteRecoveryCopy(*doc));
    // The path is copied before the save, so the test can still look for the file once the save
    // has dropped it.
    const std::u16string recovery = RecoveryFileOf(*doc);
    ASSERT_FALSE(recovery.empty());
    EXPECT_TRUE(fs::exists(host::Utf16ToUtf8(recovery)));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(host::ReadFileString(Path("lettre.rtf")), "old");
    ASSERT_EQ(FileShell.Sounds.size(), 1u);
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(recovery)));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SaveCommandsTest, ADocumentInATemporaryFolderIsSavedThroughSaveAs)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    // Nothing is created at this path. The folder in the name is enough to send Save to the Save
    // As dialog.
    doc->FileName = Folder() + u"piece-jointe.rtf";
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("gardee.rtf")), DocFormat::Rtf}};
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Saved);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_EQ(Dialogs.SaveRequests[0].Title, u"Enregistrer sous");
    EXPECT_EQ(doc->FileName, host::Utf8ToUtf16(Path("gardee.rtf")));
    EXPECT_TRUE(fs::exists(Path("gardee.rtf")));
}

TEST_F(SaveCommandsTest, TwoCopiesKeepTheTwoNewestBackups)
{
    const std::string backups = Path("Sauvegardes/");
    FileShell.Backups.Enabled = true;
    FileShell.Backups.Folder = host::Utf8ToUtf16(backups);
    FileShell.Backups.MaxFilesIndex = 1; // two copies
    fs::create_directories(backups);
    const char* names[] = {"lettre 24-01-01 1000.rtf", "lettre 24-01-02 1000.rtf",
                           "lettre 24-01-03 1000.rtf"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(host::ReplaceFileContents(backups + names[i], "old"));
        // 1704099600 is 1 January 2024 at 09:00 UTC, and each turn adds a day, so the order of the
        // file times matches the order of the names.
        const struct timeval when[2] = {{1704099600 + i * 86400, 0}, {1704099600 + i * 86400, 0}};
        ASSERT_EQ(::utimes((backups + names[i]).c_str(), when), 0);
    }
    TDoc* doc = DocumentWithFile("lettre.rtf", "version 2");
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(backups))
        left.push_back(entry.path().filename().string());
    // Stamps run year, month, day, so sorting by name also sorts by date and puts today's copy
    // last. The save makes a fourth copy, and the two oldest go to respect the limit of two.
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], names[2]);
    // The backup holds the file as it was before the save, not the new RTF.
    EXPECT_EQ(host::ReadFileString(backups + left[1]), "version 2");
}

TEST_F(SaveCommandsTest, SaveAsWithTheMoveBoxMovesAnUnchangedDocumentsFile)
{
    TDoc* doc = DocumentWithFile("brouillon.rtf", "as saved");
    // The document holds its file open, as one loaded for editing might, so the move is tested
    // with a live descriptor.
    doc->FileHandle = ::open(Path("brouillon.rtf").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(doc->FileHandle, 0);
    // The unmodified state selects the move. A modified document is written to the new name first,
    // as the next test shows.
    doc->SetModified(false);
    Dialogs.MoveAnswer = true;
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("final.rtf")), DocFormat::Rtf}};
    ASSERT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Saved);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_TRUE(Dialogs.SaveRequests[0].OfferMove);
    // Moved as it stands, not written again.
    EXPECT_EQ(host::ReadFileString(Path("final.rtf")), "as saved");
    EXPECT_FALSE(fs::exists(Path("brouillon.rtf")));
    EXPECT_EQ(doc->FileName, host::Utf8ToUtf16(Path("final.rtf")));
    EXPECT_EQ(FileShell.Recent.back(), doc->FileName);
}

// One document goes through three Save As calls with the move box ticked throughout: a new name,
// its own name, then a folder that does not exist.
TEST_F(SaveCommandsTest, SaveAsWithTheMoveBoxWritesAChangedDocumentThenDeletesTheOldFile)
{
    TDoc* doc = DocumentWithFile("brouillon.rtf", "as saved");
    doc->FileHandle = ::open(Path("brouillon.rtf").c_str(), O_RDWR | O_CLOEXEC);
    doc->SetModified(true);
    Dialogs.MoveAnswer = true;
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("final.rtf")), DocFormat::Rtf}};
    ASSERT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Saved);
    // The RTF header shows that the document was written out. A plain move would have carried over
    // the text "as saved".
    EXPECT_EQ(host::ReadFileString(Path("final.rtf")).value_or("").rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(fs::exists(Path("brouillon.rtf")));

    // Ticked with the same name, the file is written in place and nothing is deleted.
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("final.rtf")), DocFormat::Rtf}};
    ASSERT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Saved);
    EXPECT_TRUE(fs::exists(Path("final.rtf")));

    // A move that fails is reported and changes nothing.
    doc->SetModified(false);
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("absent/ailleurs.rtf")), DocFormat::Rtf}};
    // The folder "absent" was never created, so the move cannot succeed. The result is Cancelled,
    // with the error box naming the source file.
    EXPECT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Cancelled);
    ASSERT_FALSE(Boxes.Texts.empty());
    EXPECT_EQ(Boxes.Texts.back(), "Échec du déplacement de \"" + Path("final.rtf") + "\".");
    EXPECT_EQ(doc->FileName, host::Utf8ToUtf16(Path("final.rtf")));
    EXPECT_TRUE(fs::exists(Path("final.rtf")));
}

TEST_F(SaveCommandsTest, TheProgressSaysWhatIsWritten)
{
    TDoc* doc = DocumentWithFile("rapport.rtf", "old");
    doc->SetModified(true);
    ASSERT_TRUE(WriteRecoveryCopy(*doc));
    ASSERT_FALSE(FileShell.ProgressMessages.empty());
    const std::u16string path = host::Utf8ToUtf16(Path("rapport.rtf"));
    // The message names the document's own path, not that of the recovery file being written.
    EXPECT_EQ(FileShell.ProgressMessages.back(),
              u"Création d'une copie de secours du document \"" + path + u"\" ...");
    ::unlink(host::Utf16ToUtf8(RecoveryFileOf(*doc)).c_str());

    doc->SetModified(true);
    ASSERT_EQ(SaveCommand(*doc), CommandResult::Saved);
    EXPECT_EQ(FileShell.ProgressMessages.back(), u"Enregistrement du document \"" + path + u"\" ...");

    TDocSavingOptions options;
    InitFileSavingOptions(*doc, options);
    options.Purpose = TSavePurpose::Backup;
    options.FileName = u"/d/lettre.rtf";
    // For a backup the name comes from the options and not from the document. Only text is
    // composed, so the path need not exist.
    EXPECT_EQ(SaveProgressMessage(*doc, options), u"Création d'une sauvegarde pour \"/d/lettre.rtf\" ...");
}

TEST_F(SaveCommandsTest, TheClipCollectorSavesACopyAndKeepsItsOwnFile)
{
    TDoc* doc = DocumentWithFile("collecteur.rtf", "collected");
    // This flag turns Save As into a copy: the text goes to the chosen file, while the document
    // keeps its name, its format and its untouched file.
    doc->SetStateFlag(TStateFlag::ClipCollectorDocument, true);
    doc->SetModified(true);
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("extraits.txt")), DocFormat::PlainText}};
    Dialogs.EncodingAnswer = 0;
    Dialogs.LineEndAnswer = 2;
    ASSERT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Saved);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    // No move is offered although the call passes true, since moving would take away the
    // collector's own file.
    EXPECT_FALSE(Dialogs.SaveRequests[0].OfferMove);
    EXPECT_EQ(Dialogs.SaveRequests[0].Format, DocFormat::Rtf);
    EXPECT_TRUE(Dialogs.SaveRequests[0].FileName.ends_with(u".rtf"));
    EXPECT_EQ(host::ReadFileString(Path("extraits.txt")).value_or("").substr(0, 10), "Une ligne ");
    EXPECT_EQ(doc->FileName, host::Utf8ToUtf16(Path("collecteur.rtf")));
    EXPECT_EQ(doc->FormatCode, DocFormat::Rtf);
    EXPECT_EQ(host::ReadFileString(Path("collecteur.rtf")), "collected");

    // The next Save As proposes the format it used last.
    Dialogs.SaveAnswers.clear();
    EXPECT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Cancelled);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 2u);
    // The remembered format is kept apart from the document's FormatCode, which was still Rtf
    // after the copy. The proposed extension follows the remembered one.
    EXPECT_EQ(Dialogs.SaveRequests[1].Format, DocFormat::PlainText);
    EXPECT_TRUE(Dialogs.SaveRequests[1].FileName.ends_with(u".txt"));
}

TEST_F(SaveCommandsTest, ABatchConversionNeitherBacksUpNorKeepsTheFileOpen)
{
    const std::string backups = Path("Sauvegardes/");
    FileShell.Backups.Enabled = true;
    FileShell.Backups.Folder = host::Utf8ToUtf16(backups);
    // Backups are switched on and the target already exists, so it is batch mode that accounts for
    // the missing backup, the closed file and the silent progress.
    FileShell.Batch = true;
    TDoc* doc = DocumentWithFile("source.rtf", "source");
    ASSERT_TRUE(host::ReplaceFileContents(Path("cible.rtf"), "older target"));
    ASSERT_EQ(SaveAsCommand(*doc, host::Utf8ToUtf16(Path("cible.rtf")), false), CommandResult::Saved);
    EXPECT_EQ(host::ReadFileString(Path("cible.rtf")).value_or("").rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(doc->FileHandle, -1);
    // The existence test comes first because is_empty throws on a missing path.
    EXPECT_TRUE(!fs::exists(backups) || fs::is_empty(backups));
    EXPECT_TRUE(FileShell.ProgressMessages.empty());
}

TEST_F(SaveCommandsTest, ANameAnotherOpenDocumentUsesIsRefused)
{
    TDoc* other = LoadRtf("{\\rtf1 autre\\par}");
    const std::u16string taken = host::Utf8ToUtf16(Path("pris.rtf"));
    ASSERT_TRUE(host::ReplaceFileContents(Path("pris.rtf"), "other document"));
    other->FileName = taken;
    // Stands in for the list of open documents, which the commands consult by full path.
    Shell.OpenByName[taken] = other;
    const std::string refusal =
        "Un document situé dans le même dossier et portant le même nom (\"pris.rtf\") est "
        "déjà ouvert.";

    struct TCase {
        const char* Name;
        // Save As needs two more arguments, so a lambda without captures wraps it and converts to
        // this pointer. SaveCopyCommand already has the right signature.
        CommandResult (*Run)(TDoc&);
    };
    const TCase cases[] = {
        {"Save As",
         [](TDoc& doc) {
             return SaveAsCommand(doc, doc.FileName, true);
         }},
        {"Save a Copy", SaveCopyCommand},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = DocumentWithFile("mien.rtf", "mine");
        Boxes.Texts.clear();
        Dialogs.SaveRequests.clear();
        // The first answer is refused with a box and the dialog comes back for the second, hence
        // two requests and one box.
        Dialogs.SaveAnswers = {{taken, DocFormat::Rtf},
                               {host::Utf8ToUtf16(Path("libre.rtf")), DocFormat::Rtf}};
        EXPECT_EQ(c.Run(*doc), CommandResult::Saved);
        EXPECT_EQ(Dialogs.SaveRequests.size(), 2u);
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0].rfind(refusal, 0), 0u);
        EXPECT_EQ(host::ReadFileString(Path("pris.rtf")), "other document");
        EXPECT_TRUE(fs::exists(Path("libre.rtf")));
        // Removed so that the next case has to create the file itself to pass.
        fs::remove(Path("libre.rtf"));
    }
    // The document's own name is no other document's.
    TDoc* doc = DocumentWithFile("mien.rtf", "mine");
    // The name is now found in the open list but leads to the document being saved, so it is no
    // conflict.
    Shell.OpenByName[doc->FileName] = doc;
    Boxes.Texts.clear();
    Dialogs.SaveAnswers = {{doc->FileName, DocFormat::Rtf}};
    EXPECT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Saved);
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(SaveCommandsTest, SaveNeverWritesOverAFileReadWithLosses)
{
    // A file cut short opens with what it holds; Save says why it does not write over the file and
    // goes to Save As with a new name beside it. The file on disk keeps every byte.
    const std::string cut = "{\\rtf1 debut\\par {\\b fin";
    ASSERT_TRUE(host::ReplaceFileContents(Path("coupe.rtf"), cut));
    TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(Path("coupe.rtf"));
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));

    Boxes.Texts.clear();
    // No dialog answer is queued, so the Save As that follows the warning is cancelled, and the
    // document keeps its loss flag.
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Cancelled);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              std::string("Le document \"coupe.rtf\"") +
                  " a été ouvert avec des pertes : l'enregistrer sous son nom remplacerait le "
                  "fichier d'origine par ce qui en a été lu. Enregistrez-le sous un nouveau nom.");
    ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
    EXPECT_EQ(Dialogs.SaveRequests[0].Title, u"Enregistrer sous");
    EXPECT_EQ(Dialogs.SaveRequests[0].FileName, host::Utf8ToUtf16(Path("coupe (récupéré).rtf")));
    // The damaged file is never moved in place of the new one.
    EXPECT_FALSE(Dialogs.SaveRequests[0].OfferMove);
    EXPECT_EQ(host::ReadFileString(Path("coupe.rtf")), cut);
    EXPECT_TRUE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));

    // A name already taken is not proposed.
    ASSERT_TRUE(host::ReplaceFileContents(Path("coupe (récupéré).rtf"), "autre"));
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Cancelled);
    ASSERT_EQ(Dialogs.SaveRequests.size(), 2u);
    EXPECT_EQ(Dialogs.SaveRequests[1].FileName, host::Utf8ToUtf16(Path("coupe (récupéré 2).rtf")));

    // Saved under the new name, the document is sound: the next Save writes there without a question.
    Dialogs.SaveAnswers = {{host::Utf8ToUtf16(Path("coupe (récupéré 2).rtf")), DocFormat::Rtf}};
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Saved);
    EXPECT_EQ(doc->FileName, host::Utf8ToUtf16(Path("coupe (récupéré 2).rtf")));
    EXPECT_FALSE(doc->GetStateFlag(TStateFlag::OpenedWithLosses));
    EXPECT_EQ(host::ReadFileString(Path("coupe.rtf")), cut);
    Boxes.Texts.clear();
    EXPECT_EQ(SaveCommand(*doc), CommandResult::Saved);
    // The count is still three, the last request being the save under the new name, so this Save
    // went straight to the file.
    EXPECT_EQ(Dialogs.SaveRequests.size(), 3u);
    EXPECT_TRUE(Boxes.Texts.empty());

    // A sound file is saved over as before.
    ASSERT_TRUE(host::ReplaceFileContents(Path("sain.rtf"), "{\\rtf1 sain\\par}"));
    // Starts from fresh options so that nothing set for the damaged file carries over.
    options = TDocOpeningOptions{};
    options.FileName = host::Utf8ToUtf16(Path("sain.rtf"));
    TDoc* sound = Load(options, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(sound->GetStateFlag(TStateFlag::OpenedWithLosses));
    EXPECT_EQ(SaveCommand(*sound), CommandResult::Saved);
    EXPECT_EQ(Dialogs.SaveRequests.size(), 3u);
    EXPECT_NE(host::ReadFileString(Path("sain.rtf"))->find("sain"), std::string::npos);
}
