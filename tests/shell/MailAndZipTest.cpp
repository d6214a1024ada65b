/*
 * Runs the sending of documents by mail and their packing into zip archives for real, with a small
 * shell script in the place of the mail program and unzip as the judge of the archives. The
 * fixture makes a folder named after the test and the process, puts the script first on the PATH,
 * then starts the services and the document dispatcher. A test opens letters through Open, calls
 * the shell function, and reads back what the outside program saw through Arguments() or Unzip().
 * The script replaces its record at each run, so a test sees the last call.
 */
#include "shell/documents/MailAndZip.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A stand-in "xdg-email" first on the PATH: it writes its arguments, one a line, and ends with `status`.
class MailTest : public ::testing::Test {
protected:
    MailTest()
        : m_root(fs::temp_directory_path() /
                 ("corvalen-mail-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(::getpid()))),
          m_path("PATH", ((m_root / "bin").string() + ":" + std::getenv("PATH")).c_str())
    {
        // FakeMailProgram writes into this folder at the end of the constructor, and an ofstream
        // does not create missing folders.
        fs::create_directories(m_root / "bin");
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        FakeMailProgram(0);
    }
    ~MailTest() override
    {
        // The dispatcher goes first, while the files of its documents still exist. The temporary
        // folder is asked for by name and removed before the reset.
        shell::FreeDocDispatcher();
        fs::remove_all(m_root);
        fs::remove_all(host::Utf16ToUtf8(platform::GetTempFolder()));
        platform::ResetTempFolder();
    }
    void FakeMailProgram(int status)
    {
        const fs::path program = m_root / "bin" / "xdg-email";
        // The stream is a temporary, closed at the end of this statement, so the script is whole
        // on disk before its permissions change and before something runs it.
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (m_root / "arguments").string() << "'\nexit " << status << "\n";
        // A file made by an ofstream has no execute permission; without this line the shell would
        // pass over the script when it looks for xdg-email on the PATH.
        fs::permissions(program, fs::perms::owner_all);
    }
    // When the script did not run there is no file, the stream fails at once and the list is
    // empty. An argument holding a line break would come back as two.
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_root / "arguments");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The file is Lettre.rtf in whichever folder, which is how the tests get documents with
    // clashing names. The word goes into the RTF unescaped, so it must be plain ASCII without
    // braces or backslashes. The result is the last of the open list, where a newly opened
    // document stands.
    model::TDoc* Open(const std::string& folder, const std::string& word)
    {
        fs::create_directories(m_root / folder);
        const fs::path path = m_root / folder / "Lettre.rtf";
        std::ofstream(path) << "{\\rtf1\\ansi " << word << "\\par}";
        EXPECT_TRUE(shell::GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(path.string())));
        return shell::GetDocDispatcher()->OpenDocuments().back();
    }

    // Declared before m_path, whose value is built from it: members are initialised in the order
    // of their declaration.
    fs::path m_root;
    TScopedEnvironment m_path;
    shell::TBoxLog Boxes;
};

TEST_F(MailTest, TwoLettersFromTwoFoldersAttachUnderTwoNames)
{
    // A repeated name takes a number before its extension, counted from 1: the third Lettre.rtf
    // becomes "Lettre (2).rtf". The zip archives below count differently, the second there being
    // "Lettre (2).rtf".
    EXPECT_EQ(shell::AttachmentNames({u"/a/Lettre.rtf", u"/b/Lettre.rtf", u"/c/Lettre.rtf", u"/d/Note"}),
              (std::vector<std::u16string>{u"Lettre.rtf", u"Lettre (1).rtf", u"Lettre (2).rtf", u"Note"}));

    model::TDoc* first = Open("a", "un");
    model::TDoc* second = Open("b", "deux");
    second->SetModified(true);
    ASSERT_TRUE(shell::SendDocumentsByMail({first, second}));
    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 4u);
    EXPECT_EQ(arguments[0], "--attach");
    EXPECT_EQ(fs::path(arguments[1]).filename(), "Lettre.rtf");
    EXPECT_EQ(arguments[2], "--attach");
    EXPECT_EQ(fs::path(arguments[3]).filename(), "Lettre (1).rtf");
    // The attachments stay for the mail program; the modified one holds its unsaved state.
    EXPECT_TRUE(fs::exists(arguments[1]));
    EXPECT_NE(host::ReadFileString(arguments[3])->find("deux"), std::string::npos);
    EXPECT_TRUE(second->IsModified()) << "the document itself is not saved";
    // The temporary copy of the modified document is gone, the mail folder keeps its own.
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(platform::GetTempFolder()) + "Lettre.rtf"));
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(MailTest, AMailProgramThatFailsIsReported)
{
    FakeMailProgram(3);
    model::TDoc* doc = Open("a", "un");
    EXPECT_FALSE(shell::SendDocumentsByMail({doc}));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Impossible de lancer votre gestionnaire de courrier électronique.");
}

/// What `unzip` says of an archive: its test, its listing and one entry's text.
static std::string Unzip(const std::string& options, const fs::path& archive, const std::string& entry = "")
{
    // The single quotes carry names with spaces and parentheses, such as "Lettre (2).rtf", whole
    // through the shell. The names must hold no single quote themselves.
    std::string command = "unzip " + options + " '" + archive.string() + "'";
    if (!entry.empty())
        command += " '" + entry + "'";
    std::string output;
    // The echo puts the exit code at the end of the text, so one string tells both what unzip
    // wrote and how it ended: a good archive gives "status 0". When the pipe cannot open, the
    // result is empty and the checks on it fail.
    if (FILE* pipe = ::popen((command + " 2>&1; echo \"status $?\"").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

TEST_F(MailTest, DocumentsGoIntoAnArchiveThatUnzipAcceptsUnderTheirOwnNames)
{
    if (std::system("unzip -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unzip is not installed";
    model::TDoc* first = Open("a", "un");
    model::TDoc* second = Open("b", "deux");
    second->SetModified(true);
    const fs::path archive = m_root / "Lettres.zip";
    ASSERT_TRUE(shell::AddDocumentsToZip({first, second}, host::Utf8ToUtf16(archive.string())));

    EXPECT_NE(Unzip("-tqq", archive).find("status 0"), std::string::npos) << Unzip("-t", archive);
    const std::string listing = Unzip("-Z1", archive);
    EXPECT_EQ(listing, "Lettre.rtf\nLettre (2).rtf\nstatus 0\n");
    EXPECT_NE(Unzip("-p", archive, "Lettre.rtf").find("un"), std::string::npos);
    EXPECT_NE(Unzip("-p", archive, "Lettre (2).rtf").find("deux"), std::string::npos)
        << "the modified document goes in with its unsaved changes";
    EXPECT_TRUE(second->IsModified());
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(platform::GetTempFolder()) + "Lettre.rtf"))
        << "the temporary copy is gone";
}

TEST_F(MailTest, AFailedAdditionLeavesNoArchive)
{
    model::TDoc* kept = Open("a", "un");
    model::TDoc* lost = Open("b", "deux");
    // The second document's file disappears behind its back: it cannot be added.
    fs::remove(m_root / "b" / "Lettre.rtf");
    const struct {
        const char* Name;
        const char* Before; // nullptr: no file there before
    } cases[] = {{"nouvelle.zip", nullptr}, {"ancienne.zip", "ancienne archive"}};
    for (const auto& c : cases) {
        const fs::path archive = m_root / c.Name;
        if (c.Before)
            std::ofstream(archive) << c.Before;
        EXPECT_FALSE(shell::AddDocumentsToZip({kept, lost}, host::Utf8ToUtf16(archive.string()))) << c.Name;
        if (c.Before) {
            EXPECT_EQ(host::ReadFileString(archive.string()).value_or(""), c.Before) << c.Name;
        } else {
            EXPECT_FALSE(fs::exists(archive)) << c.Name;
        }
    }
    size_t leftovers = 0;
    // The comparison adds 1 or 0. Folders do not count, and the old archive is left out because it
    // is meant to survive; a remaining "nouvelle.zip" or a half-written file under another name
    // would count.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
        leftovers += entry.is_regular_file() && entry.path().filename() != "ancienne.zip";
    EXPECT_EQ(leftovers, 0u) << "no half-written archive stays beside it";
}

TEST_F(MailTest, DocumentsSentZippedGoAsOneArchiveNamedAfterThem)
{
    model::TDoc* first = Open("a", "un");
    model::TDoc* second = Open("b", "deux");
    model::TDoc* third = Open("c", "trois");
    const struct {
        std::vector<model::TDoc*> Docs;
        bool ForMail;
        std::u16string_view Name;
    } names[] = {
        {{first}, false, u"Lettre.zip"},
        {{first}, true, u"Lettre.zip"},
        {{first, second, third}, false, u"3_documents.zip"},
        {{first, second, third}, true, u"3_docs.zip"},
    };
    for (const auto& c : names)
        EXPECT_EQ(shell::ZipArchiveName(c.Docs, c.ForMail), c.Name) << c.Docs.size() << c.ForMail;

    ASSERT_TRUE(shell::SendDocumentsZipped({first, second, third}));
    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0], "--attach");
    EXPECT_EQ(fs::path(arguments[1]).filename(), "3_docs.zip");
    // The earlier checks need no unzip, so its absence leaves out the listing instead of skipping
    // the whole test.
    if (std::system("unzip -v >/dev/null 2>&1") == 0) {
        EXPECT_EQ(Unzip("-Z1", arguments[1]), "Lettre.rtf\nLettre (2).rtf\nLettre (3).rtf\nstatus 0\n");
    }
    EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(platform::GetTempFolder()) + "3_docs.zip"))
        << "only the mail folder keeps the archive";
}

} // namespace
