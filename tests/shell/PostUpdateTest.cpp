// The post-update step: the log's newer sections reach the user folder, once, and nothing it
// lists can write or read outside the folders it is meant for.

#include "shell/update/PostUpdate.h"

#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace shell {
namespace {

namespace fs = std::filesystem;

// Writes the eight bytes of the double lowest first by shifting its bits, so the result does not
// depend on the machine's byte order. 46000 has the bits 40E6760000000000 and gives the bytes 00
// 00 00 00 00 76 E6 40.
std::string StampBytes(double days)
{
    const uint64_t bits = std::bit_cast<uint64_t>(days);
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(char(bits >> (8 * i)));
    return bytes;
}

// Makes the line that opens a section of the log: an asterisk and the stamp's bytes as sixteen
// capital hex digits, in the order StampBytes gives. For 46000 that is *000000000076E640.
std::string Header(double days)
{
    std::string line = "*";
    // The unsigned type matters: where char is signed, a byte such as E6 would be widened to a
    // negative int and print as FFFFFFE6, of which the small buffer keeps just FF.
    for (unsigned char byte : StampBytes(days)) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
    }
    return line;
}

// Builds the shared data folder, the user's settings folder and the user's documents below one
// temporary root. The installed stamp is 46000 and the user's 45000, so an update is waiting
// unless a test changes a stamp.
class PostUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "corvalen-postupdate-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        // Filled by position: the shared data, the user's settings, then the user's documents.
        Folders = {Root / "share/corvalen", Root / "config/Corvalen", Root / "Documents/Corvalen"};
        for (const fs::path& folder :
             {Folders.Data / "Hidden", Folders.Data / "Public", Folders.UserData, Folders.User})
            fs::create_directories(folder);
        WriteFileText(Folders.Data / "Hidden/install_stamp", StampBytes(46000));
        WriteFileText(Folders.UserData / "install_stamp", StampBytes(45000));
    }
    void TearDown() override { fs::remove_all(Root); }

    // Gives a path the way the log lists it, absolute and below Public. The rest is appended as it
    // stands, so tests can pass 8-bit names, a trailing mark or steps upwards.
    std::string Public(const std::string& rest) const
    {
        return (Folders.Data / "Public").string() + "/" + rest;
    }

    fs::path Root;
    TPostUpdateFolders Folders;
};

TEST_F(PostUpdate, OnlyNewerSectionsAreCopiedAndTheStepRunsOncePerUpdate)
{
    WriteFileText(Folders.Data / "Public/Modèles/Lettre.rtf", "new letter");
    // Listed below the 44000 header, which is older than the user's stamp of 45000, so it must not
    // arrive. The section at 45500 is newer and is taken.
    WriteFileText(Folders.Data / "Public/Ancien.rtf", "old");
    WriteFileText(Folders.Data / "Public/Notes.txt", "new notes");
    WriteFileText(Folders.Data / "Public/Gardé.txt", "shipped");
    // Not listed in the log, yet expected in the settings folder: files below Hidden are copied
    // without an entry.
    WriteFileText(Folders.Data / "Hidden/Dictionnaires/fr.dic", "words");
    // Both files already exist for the user. Notes.txt is replaced, while the entry for Gardé.txt
    // ends in " !" and the user's text stays.
    WriteFileText(Folders.User / "Gardé.txt", "the user's own");
    WriteFileText(Folders.User / "Notes.txt", "older notes");
    // The user's name kept in the log in its 8-bit form: "è" is 0xE8.
    WriteFileText(Folders.Data / "Update.log",
                  Header(44000) + "\r\n" + Public("Ancien.rtf") + "\r\n" + Header(45500) + "\r\n" +
                      Public("Mod\xE8les/Lettre.rtf") + "\r\n" + Public("Notes.txt") + "\n" +
                      Public("Gard\xE9.txt !") + "\r\n" + "/elsewhere/Ignored.txt\r\n");

    const TPostUpdateReport report = DistributeUpdatedFiles(Folders, 10310001);
    EXPECT_TRUE(report.Ran);
    // The listed path outside Public is passed over without counting as refused, and the mixed
    // line endings in the log do no harm.
    EXPECT_EQ(report.Refused, 0);
    EXPECT_EQ(ReadFileText(Folders.User / "Modèles/Lettre.rtf"), "new letter");
    EXPECT_EQ(ReadFileText(Folders.User / "Notes.txt"), "new notes");
    EXPECT_EQ(ReadFileText(Folders.User / "Gardé.txt"), "the user's own");
    EXPECT_FALSE(fs::exists(Folders.User / "Ancien.rtf"));
    EXPECT_EQ(ReadFileText(Folders.UserData / "Dictionnaires/fr.dic"), "words");
    // The user's stamp takes the installed value, which is what makes the next call find nothing
    // to do.
    EXPECT_EQ(ReadInstallStamp(Folders.UserData / "install_stamp"), 46000);

    // With the copy removed, a second run that still copied would show by bringing it back.
    fs::remove(Folders.User / "Notes.txt");
    EXPECT_FALSE(DistributeUpdatedFiles(Folders, 10310001).Ran);
    EXPECT_FALSE(fs::exists(Folders.User / "Notes.txt"));
}

TEST_F(PostUpdate, StampsThatAreMissingShortOrNotLaterDoNothing)
{
    WriteFileText(Folders.Data / "Public/A.txt", "a");
    WriteFileText(Folders.Data / "Update.log", Header(45500) + "\n" + Public("A.txt") + "\n");
    // Equal to the user's stamp, so not later: the step does not run, even though the log has a
    // section at 45500.
    WriteFileText(Folders.Data / "Hidden/install_stamp", StampBytes(45000));
    EXPECT_FALSE(DistributeUpdatedFiles(Folders, 10310001).Ran);
    // Seven bytes, one short of a stamp. It reads as 0, which is not later than 45000.
    WriteFileText(Folders.Data / "Hidden/install_stamp", "1234567");
    EXPECT_EQ(ReadInstallStamp(Folders.Data / "Hidden/install_stamp"), 0);
    EXPECT_FALSE(DistributeUpdatedFiles(Folders, 10310001).Ran);
    EXPECT_FALSE(fs::exists(Folders.User / "A.txt"));
    // A user without a stamp takes every section.
    fs::remove(Folders.UserData / "install_stamp");
    // The seven-byte stamp has to be made whole again, or the step would still not run.
    WriteFileText(Folders.Data / "Hidden/install_stamp", StampBytes(46000));
    EXPECT_TRUE(DistributeUpdatedFiles(Folders, 10310001).Ran);
    EXPECT_EQ(ReadFileText(Folders.User / "A.txt"), "a");
}

TEST_F(PostUpdate, PathsLinksAndSpecialFilesThatLeadOutsideAreRefused)
{
    const fs::path outside = Root / "outside";
    fs::create_directories(outside);
    WriteFileText(Root / "secret.txt", "secret");
    WriteFileText(outside / "victim.txt", "untouched");
    // Listed last in the log, so its arrival shows that the refusals before it do not end the run.
    WriteFileText(Folders.Data / "Public/Good.txt", "good");
    WriteFileText(Folders.Data / "Public/Victim.txt", "overwrite?");
    WriteFileText(Folders.Data / "Public/Sub/In.txt", "into a linked folder?");
    // A listed file that is a link to a file outside, and a pipe.
    fs::create_symlink(Root / "secret.txt", Folders.Data / "Public/Linked.txt");
    // Opening a pipe for reading waits for a writer, and there is none here; a step that opened it
    // in the usual way would hang the test.
    ASSERT_EQ(::mkfifo((Folders.Data / "Public/Pipe").c_str(), 0600), 0);
    // Targets in the user folder that are links leading outside.
    fs::create_symlink(outside / "victim.txt", Folders.User / "Victim.txt");
    // Here a folder on the way is the link, not the file itself: writing Sub/In.txt through it
    // would create In.txt in outside.
    fs::create_symlink(outside, Folders.User / "Sub");
    WriteFileText(Folders.Data / "Update.log",
                  Header(45500) + "\n" + Public("../../../secret.txt") + "\n" + Public("Good/../../x.txt") +
                      "\n" + Public("Linked.txt") + "\n" + Public("Pipe") + "\n" + Public("Victim.txt") +
                      "\n" + Public("Sub/In.txt") + "\n" + Public("Good.txt") + "\n");
    // A link in the shared data tree is not followed either.
    fs::create_symlink(Root / "secret.txt", Folders.Data / "Hidden/secret-link");

    const TPostUpdateReport report = DistributeUpdatedFiles(Folders, 10310001);
    EXPECT_TRUE(report.Ran);
    EXPECT_EQ(ReadFileText(Folders.User / "Good.txt"), "good");
    // Six entries of the log, namely the two with steps upwards, the link, the pipe and the two
    // whose targets are links, and the link below Hidden make seven.
    EXPECT_EQ(report.Refused, 7);
    EXPECT_EQ(ReadFileText(outside / "victim.txt"), "untouched");
    EXPECT_FALSE(fs::exists(outside / "In.txt"));
    EXPECT_FALSE(fs::exists(Root / "x.txt"));
    EXPECT_FALSE(fs::exists(Folders.User / "Linked.txt"));
    EXPECT_FALSE(fs::exists(Folders.User / "Pipe"));
    // symlink_status looks at the link itself. A plain exists would follow it and report on the
    // file it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Folders.UserData / "secret-link")));
    // The user's link is left as a link and not replaced by a file of the same name.
    EXPECT_TRUE(fs::is_symlink(Folders.User / "Victim.txt"));
}

} // namespace
} // namespace shell
