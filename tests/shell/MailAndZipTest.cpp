#include "shell/MailAndZip.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "shell/TDocDispatcher.h"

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

namespace {

namespace fs = std::filesystem;

/// A stand-in "xdg-email" first on the PATH: it writes its arguments, one a line, and ends with `status`.
class MailTest : public ::testing::Test {
protected:
    MailTest()
        : m_root(fs::temp_directory_path() / "mail"),
          m_path("PATH", ((m_root / "bin").string() + ":" + std::getenv("PATH")).c_str())
    {
        fs::create_directories(m_root / "bin");
        shell::InstallServices();
        shell::InstallShellServices();
        shell::CreateDocDispatcher();
        FakeMailProgram(0);
    }
    ~MailTest() override
    {
        shell::FreeDocDispatcher();
        fs::remove_all(m_root);
        fs::remove_all(host::Utf16ToUtf8(platform::GetTempFolder()));
        platform::ResetTempFolder();
    }
    void FakeMailProgram(int status)
    {
        const fs::path program = m_root / "bin" / "xdg-email";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (m_root / "arguments").string() << "'\nexit " << status << "\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    std::vector<std::string> Arguments() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_root / "arguments");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    model::TDoc* Open(const std::string& folder, const std::string& word)
    {
        fs::create_directories(m_root / folder);
        const fs::path path = m_root / folder / "Lettre.rtf";
        std::ofstream(path) << "{\\rtf1\\ansi " << word << "\\par}";
        EXPECT_TRUE(shell::GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(path.string())));
        return shell::GetDocDispatcher()->OpenDocuments().back();
    }

    fs::path m_root;
    TScopedEnvironment m_path;
    shell::TBoxLog Boxes;
};

TEST_F(MailTest, TwoLettersFromTwoFoldersAttachUnderTwoNames)
{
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

} // namespace
