#include "host/shell/InstanceChannel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(InstanceChannelTest, RequestsAndAnswersTravelWhole)
{
    const std::string folder = host::InstanceSocketFolder();
    ASSERT_FALSE(folder.empty());
    host::TInstanceServer server;
    const std::string socket = folder + "/instance-channel-test";
    ASSERT_TRUE(server.Listen(socket, [](uint32_t code, const std::string& payload) {
        return int32_t(code * 1000 + payload.size());
    }));
    EXPECT_TRUE(server.IsListening());
    const std::string name = "/home/u/Lettres/été.rtf";
    host::TInstanceAnswer answer = host::SendInstanceRequest(socket, 2, name, 2000);
    EXPECT_EQ(answer.Status, host::TInstanceReply::Answered);
    EXPECT_EQ(answer.Value, int32_t(2000 + name.size()));
    const std::string big(host::MaxInstancePayload, 'x');
    EXPECT_EQ(host::SendInstanceRequest(socket, 1, big, 2000).Value, int32_t(1000 + big.size()));
    EXPECT_EQ(host::SendInstanceRequest(socket, 1, big + "x", 2000).Status, host::TInstanceReply::Failed);
    EXPECT_EQ(host::ListInstanceSockets(folder), (std::vector<std::string>{socket}));
    struct stat info;
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    server.Close();
    EXPECT_EQ(host::SendInstanceRequest(socket, 1, "", 500).Status, host::TInstanceReply::NoListener);
    EXPECT_TRUE(host::ListInstanceSockets(folder).empty());
}

TEST(InstanceChannelTest, GarbageIsNotAnswered)
{
    host::TInstanceServer server;
    const std::string socket = host::InstanceSocketFolder() + "/instance-garbage";
    int calls = 0;
    ASSERT_TRUE(server.Listen(socket, [&](uint32_t, const std::string&) { return ++calls; }));
    // A path too long for a socket address cannot be used.
    EXPECT_EQ(host::SendInstanceRequest(std::string(200, 'a'), 1, "", 100).Status,
              host::TInstanceReply::Failed);
    EXPECT_EQ(host::SendInstanceRequest(socket, 0, "", 2000).Value, 1);
    EXPECT_EQ(calls, 1);
}

TEST(InstanceChannelTest, OnlyPrivateFoldersAreTrusted)
{
    const std::string folder = std::string(std::getenv("HOME")) + "/open-" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(host::IsPrivateFolder(folder));
    ::chmod(folder.c_str(), 0700);
    EXPECT_TRUE(host::IsPrivateFolder(folder));
    const std::string link = folder + "-link";
    ::symlink(folder.c_str(), link.c_str());
    EXPECT_FALSE(host::IsPrivateFolder(link));
    ::unlink(link.c_str());
    ::rmdir(folder.c_str());
}
