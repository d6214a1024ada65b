#include "shell/update/UpdateCheck.h"

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const Description =
    "[General]\n"
    "Update_Count=3\n"
    "Update_URL=telecharger/corvalen.html\n"
    "Details_URL=https://%s/changements.html\n"
    "LatestDetails_URL=https://%s/derniere.html\n"
    "[Update_1]\nVersion=1.3.9.0\nRelease_Date=20250101\nDetails=Ancienne\n"
    "[Update_2]\nVersion=1.3.10.2\nRelease_Date=20260315\nDetails=Correctifs||Plus rapide\n"
    "[Update_3]\nVersion=1.3.11.0\nRelease_Date=20261301\nDetails=Nouveau\n";

std::string Format(const std::string& text, const std::string& host)
{
    std::string out = text;
    for (size_t at = out.find("%s"); at != std::string::npos; at = out.find("%s"))
        out.replace(at, 2, host);
    return out;
}

TEST(UpdateCheck, VersionsPack)
{
    EXPECT_EQ(shell::PackVersion("1.3.10.1"), shell::OwnPackedVersion);
    EXPECT_EQ(shell::PackVersion("1.3.11.0"), 10311000);
    EXPECT_EQ(shell::PackVersion("2.x.0.0.7"), 20000007);
    EXPECT_EQ(shell::PackVersion(""), 0);
}

TEST(UpdateCheck, NewerVersionsNewestFirstOverLoopbackHttps)
{
    const fs::path folder = fs::temp_directory_path() / "update-site";
    fs::create_directories(folder);
    THttpsTestServer server(folder.string());
    ASSERT_TRUE(server.Ok());
    std::ofstream(folder / "update_corvalen_fr.txt") << Format(Description, "127.0.0.1");

    auto news = shell::FetchUpdateNews(server.Site(), shell::OwnPackedVersion, server.CertificateFile());
    ASSERT_TRUE(news.IsOk()) << news.Error().Message;
    const shell::TUpdateNews& n = news.Value();
    EXPECT_TRUE(n.Newer);
    EXPECT_EQ(n.LatestVersion, "1.3.11.0");
    EXPECT_EQ(n.Details,
              "Version 1.3.11.0 (sortie le 20261301)\r\n-------\r\nNouveau\r\n\r\n"
              "Version 1.3.10.2 (sortie le 15/03/2026)\r\n-------\r\nCorrectifs\r\nPlus rapide\r\n\r\n");
    // Two newer versions: the page of all changes.
    EXPECT_EQ(n.MoreDetailsUrl, "https://127.0.0.1/changements.html");
    EXPECT_EQ(n.DownloadUrl, "https://127.0.0.1/telecharger/corvalen.html");

    // Up to date.
    auto current =
        shell::FetchUpdateNews(server.Site(), shell::PackVersion("1.3.11.0"), server.CertificateFile());
    ASSERT_TRUE(current.IsOk());
    EXPECT_FALSE(current.Value().Newer);

    // A server that is not trusted gives no news at all.
    EXPECT_FALSE(shell::FetchUpdateNews(server.Site(), shell::OwnPackedVersion).IsOk());
}

TEST(UpdateCheck, LinksOnlyHttpsOnTheUpdateHost)
{
    struct Case {
        const char* host;
        bool kept;
    };
    const Case cases[] = {{"www.corvalen.example", true}, {"evil.example", false}};
    for (const auto& c : cases) {
        const std::string text = Format(Description, c.host);
        const auto news = shell::ReadUpdateDescription(text, shell::OwnPackedVersion, "www.corvalen.example");
        EXPECT_EQ(!news.MoreDetailsUrl.empty(), c.kept) << c.host;
    }
    const std::string plain = "[General]\nUpdate_Count=1\nLatestDetails_URL=http://www.corvalen.example/x\n"
                              "[Update_1]\nVersion=9.0\n";
    EXPECT_EQ(shell::ReadUpdateDescription(plain, 0, "www.corvalen.example").MoreDetailsUrl, "");

    // Nothing past 64 KiB is read.
    std::string big = "[General]\nUpdate_Count=1\n" + std::string(70000, ';') + "\n[Update_1]\nVersion=9.0\n";
    EXPECT_FALSE(shell::ReadUpdateDescription(big, shell::OwnPackedVersion, "www.corvalen.example").Newer);
}

TEST(UpdateCheck, TheCommandTellsTheUserWhatTheHostOffers)
{
    const fs::path folder = fs::temp_directory_path() / ("update-command-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    THttpsTestServer server(folder.string());
    ASSERT_TRUE(server.Ok());
    std::ofstream(folder / "update_corvalen_fr.txt") << Format(Description, "127.0.0.1");
    struct TCase {
        const char* Host;
        const char* Expected;
    };
    const std::string site = server.Site();
    const TCase cases[] = {
        {site.c_str(), "La version 1.3.11.0 de Corvalen est disponible."},
        {"127.0.0.1:1", "Impossible de se connecter au site 127.0.0.1:1."},
        // Not a host name: nothing is fetched, nothing said.
        {"127.0.0.1/../x", nullptr},
    };
    for (const TCase& c : cases) {
        shell::TBoxLog boxes(platform::ModalResult::Cancel);
        shell::UpdateHost() = c.Host;
        shell::RunUpdateCheck(server.CertificateFile());
        if (!c.Expected) {
            EXPECT_TRUE(boxes.Texts.empty());
            continue;
        }
        ASSERT_EQ(boxes.Texts.size(), 1u) << c.Host;
        EXPECT_EQ(boxes.Texts[0].rfind(c.Expected, 0), 0u) << boxes.Texts[0];
    }
    // Up to date.
    std::ofstream(folder / "update_corvalen_fr.txt", std::ios::trunc) << "[General]\nUpdate_Count=0\n";
    shell::TBoxLog boxes;
    shell::UpdateHost() = site;
    shell::RunUpdateCheck(server.CertificateFile());
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0].rfind("Vous utilisez la version la plus récente de Corvalen.", 0), 0u);
    shell::UpdateHost().clear();
    fs::remove_all(folder);
}

} // namespace
