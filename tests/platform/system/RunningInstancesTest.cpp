/*
 * Checks how a starting copy passes its files to one that is already running. TOtherCopy plays the
 * running copy: it listens on a socket in the instance folder, answers each request according to
 * its flags and logs it. HandOver sets a command line and performs the real hand-over, after which
 * the tests compare the result with the logged requests. Copies are found through the sockets in
 * that folder, so a TOtherCopy has to stay alive during the call and no longer counts once it is
 * destroyed.
 */
#include "platform/system/RunningInstances.h"

#include "platform/system/CommandLine.h"
#include "tests/platform/PlatformTestSupport.h"

#include "host/base/Utf.h"
#include "host/shell/InstanceChannel.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
using namespace platform;

namespace {
// Another running copy: its own channel in the instance folder, answering as a
// script says and recording what it was asked.
class TOtherCopy {
public:
    explicit TOtherCopy(std::string name = "instance-other")
    {
        m_server.Listen(host::InstanceSocketFolder() + "/" + name,
                        [this](uint32_t code, const std::string& payload) {
                            // The handler fills the log while the test may be taking it from
                            // another thread, so both sides hold the mutex.
                            std::lock_guard<std::mutex> lock(m_mutex);
                            // An entry is the request number, followed by a space and the payload
                            // if there is one, as in "1" or "2 /d/a.rtf".
                            Requests.push_back(std::to_string(code) + (payload.empty() ? "" : " " + payload));
                            // 0x100 is not zero and still means no, because its low byte is 0.
                            // 0x101 has a low byte of 1 and means yes.
                            if (code == uint32_t(TInstanceRequest::CanOpen))
                                return Accepting ? 0x101 : 0x100; // only the low byte counts
                            if (code == uint32_t(TInstanceRequest::IsMinimised))
                                return Minimised ? 1 : 0;
                            // The file name scripts the answer: a path containing "refused" is
                            // turned down, while other paths are accepted.
                            if (code == uint32_t(TInstanceRequest::OpenFile) ||
                                code == uint32_t(TInstanceRequest::OpenAndPrint))
                                return payload.find("refused") == std::string::npos ? 1 : 0;
                            if (code == uint32_t(TInstanceRequest::RunsWithoutSettings))
                                return WithoutSettings ? 1 : 0;
                            return 0;
                        });
    }
    std::vector<std::string> TakeRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the log also empties it, so a later call returns only the requests that arrived
        // since.
        return std::exchange(Requests, {});
    }

    bool Accepting = true;
    bool Minimised = false;
    bool WithoutSettings = false;
    std::vector<std::string> Requests;

private:
    std::mutex m_mutex;
    // Declared last and therefore destroyed first: its handler uses the mutex, the log and the
    // flags, which must outlive it.
    host::TInstanceServer m_server;
};
} // namespace

class RunningInstancesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }

    static THandOverResult HandOver(std::vector<std::u16string> arguments)
    {
        SetCommandLineArguments(std::move(arguments));
        return HandOverToRunningInstance(ParseStartupArguments());
    }
};

TEST_F(RunningInstancesTest, FilesGoToTheRunningCopy)
{
    TOtherCopy other;
    const THandOverResult result = HandOver({u"/d/a.rtf", u"/d/b.rtf"});
    EXPECT_TRUE(result.HandedOver);
    EXPECT_TRUE(result.FilesLeft.empty());
    // Request 1 asks whether the copy can take files and comes first. Requests 4 and 0 follow once
    // for the whole hand-over, then one request 2 for each file in command-line order.
    EXPECT_EQ(other.TakeRequests(), (std::vector<std::string>{"1", "4", "0", "2 /d/a.rtf", "2 /d/b.rtf"}));
}

TEST_F(RunningInstancesTest, ACopyWithADisabledWindowTakesNothing)
{
    TOtherCopy other;
    other.Accepting = false;
    const THandOverResult result = HandOver({u"/d/a.rtf", u"/d/b.rtf"});
    EXPECT_FALSE(result.HandedOver);
    EXPECT_EQ(result.FilesLeft, (std::vector<std::u16string>{u"/d/a.rtf", u"/d/b.rtf"}));
    // The refusal of request 1 ends the exchange. No file is sent, and both come back in FilesLeft
    // in their order.
    EXPECT_EQ(other.TakeRequests(), (std::vector<std::string>{"1"}));
}

TEST_F(RunningInstancesTest, FilesTheOtherCopyRefusedAreLeftToThisOne)
{
    TOtherCopy other;
    const THandOverResult result = HandOver({u"/d/a.rtf", u"/d/refused.rtf"});
    // One accepted file is enough for HandedOver to be true, so a caller must also look at
    // FilesLeft to find what it still has to open itself.
    EXPECT_TRUE(result.HandedOver);
    EXPECT_EQ(result.FilesLeft, (std::vector<std::u16string>{u"/d/refused.rtf"}));
}

TEST_F(RunningInstancesTest, ProjectsAndPrintingToAPrinterStayHere)
{
    TOtherCopy other;
    // A single project keeps the whole command line here, including the plain document beside it.
    // The empty log at the end shows that in all four cases the decision falls before the other
    // copy is contacted, without even a request 1.
    EXPECT_FALSE(HandOver({u"/d/a.rtf", u"/d/projet.cvdp"}).HandedOver);
    EXPECT_FALSE(HandOver({u"-pt", u"/d/a.rtf", u"Imprimante"}).HandedOver);
    EXPECT_FALSE(HandOver({u"-p", u"-npd", u"/d/a.rtf"}).HandedOver);
    EXPECT_FALSE(HandOver({u"-m"}).HandedOver);
    EXPECT_TRUE(other.TakeRequests().empty());
}

TEST_F(RunningInstancesTest, APrintedFileLeavesAMinimisedCopyMinimised)
{
    TOtherCopy other;
    other.Minimised = true;
    EXPECT_TRUE(HandOver({u"-p", u"/d/a.rtf"}).HandedOver);
    // Compared with plain opening, request 3 carries the file in place of request 2, and a closing
    // 5 goes to this minimised copy.
    EXPECT_EQ(other.TakeRequests(), (std::vector<std::string>{"1", "4", "0", "3 /d/a.rtf", "5"}));
}

TEST_F(RunningInstancesTest, WithoutAnotherCopyNothingIsHandedOver)
{
    const THandOverResult result = HandOver({u"/d/a.rtf"});
    EXPECT_FALSE(result.HandedOver);
    // The file is returned as left over, so the caller opens it itself just as after a refusal.
    EXPECT_EQ(result.FilesLeft.size(), 1u);
    EXPECT_FALSE(IsAnotherInstanceRunning());
}

TEST_F(RunningInstancesTest, CopiesAreFoundAndCounted)
{
    struct TThisCopy : TInstanceRequestHandler {
        int32_t AnswerInstanceRequest(TInstanceRequest request, const std::u16string&) override
        {
            // This copy claims to run without settings, so the search below would find it if it
            // did not leave itself out.
            return request == TInstanceRequest::RunsWithoutSettings ? 1 : 0;
        }
    } self;
    ASSERT_TRUE(StartInstanceChannel(&self));
    // The count includes this copy, while IsAnotherInstanceRunning does not.
    EXPECT_EQ(CountRunningInstances(), 1);
    EXPECT_FALSE(IsAnotherInstanceRunning()) << "this copy is not another one";
    {
        TOtherCopy other;
        EXPECT_EQ(CountRunningInstances(), 2);
        EXPECT_FALSE(FindRunningInstance(TInstanceSearch::WithoutSettings).has_value());
        other.WithoutSettings = true;
        EXPECT_TRUE(FindRunningInstance(TInstanceSearch::WithoutSettings).has_value());
    }
    EXPECT_EQ(CountRunningInstances(), 1);
}

TEST_F(RunningInstancesTest, AStaleSocketIsRemoved)
{
    const std::string folder = host::InstanceSocketFolder();
    {
        // A socket whose process ended without closing it.
        host::TInstanceServer dead;
        ASSERT_TRUE(dead.Listen(folder + "/instance-dead", [](uint32_t, const std::string&) { return 0; }));
        // The hard link gives the socket a second name, which remains when the server is gone. It
        // then points to a socket on which nobody listens.
        ASSERT_EQ(::link((folder + "/instance-dead").c_str(), (folder + "/instance-stale").c_str()), 0);
    }
    struct stat info;
    // Makes sure the stale name is really there, since otherwise its absence after the search
    // would prove nothing.
    ASSERT_EQ(::lstat((folder + "/instance-stale").c_str(), &info), 0);
    // The search does the cleaning: it finds no living copy and removes the dead socket on its
    // way.
    EXPECT_FALSE(FindRunningInstance(TInstanceSearch::Any).has_value());
    EXPECT_NE(::lstat((folder + "/instance-stale").c_str(), &info), 0);
}

TEST_F(RunningInstancesTest, TheChannelIsClosedToOtherUsers)
{
    TOtherCopy other;
    const std::string folder = host::InstanceSocketFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(host::IsPrivateFolder(folder));
    struct stat info;
    ASSERT_EQ(::stat((folder + "/instance-other").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
    // The mask 077 covers the permission bits of the group and of others, so zero leaves access to
    // the owner alone.
    EXPECT_EQ(info.st_mode & 077, 0u);

    if (::geteuid() != 0)
        return; // switching users needs the superuser
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs neither the destructors nor the test reporting it
    // inherited from the parent. The group is changed before the user, because the right to change
    // it is lost with the superuser.
    if (child == 0) {
        // Another user: neither the folder nor the socket lets it in.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const host::TInstanceAnswer answer =
            host::SendInstanceRequest(folder + "/instance-other", 1, "", 1000);
        ::_exit(answer.Status == host::TInstanceReply::Answered ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 0 means that no answer came, 1 that the socket answered and 2 that the user could
    // not be switched.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(other.TakeRequests().empty());
}
