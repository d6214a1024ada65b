/*
 * Checks how an update description is fetched, read and shown. A small INI text is written into a
 * folder that a loopback HTTPS server serves; the fetch downloads it, keeps the versions newer
 * than a given packed number and builds the text and links that the update window offers. The
 * window tests drive the form through a callback in place of a user. They share the process-wide
 * update host, last-check day and monthly reminder, so the order of the steps inside a test
 * matters.
 */
#include "shell/update/UpdateCheck.h"
#include "shell/update/UpdateWindow.h"

#include "platform/settings/OptionRecords.h"
#include "platform/system/SystemHelpers.h"
#include "tests/platform/ui/UiTestSupport.h"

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
    // The search restarts at the beginning after each replacement, so the host must not itself
    // contain the placeholder or the loop would never end.
    for (size_t at = out.find("%s"); at != std::string::npos; at = out.find("%s"))
        out.replace(at, 2, host);
    return out;
}

TEST(UpdateCheck, VersionsPack)
{
    EXPECT_EQ(shell::PackVersion("1.3.10.1"), shell::OwnPackedVersion);
    // The parts take fixed decimal places: 1 * 10000000 + 3 * 100000 + 11 * 1000 + 0 = 10311000,
    // so packed versions compare as plain integers.
    EXPECT_EQ(shell::PackVersion("1.3.11.0"), 10311000);
    // A part that is no number adds nothing and does not stop the reading: 20000000 from the 2,
    // and 7 from the last part.
    EXPECT_EQ(shell::PackVersion("2.x.0.0.7"), 20000007);
    EXPECT_EQ(shell::PackVersion(""), 0);
}

TEST(UpdateCheck, NewerVersionsNewestFirstOverLoopbackHttps)
{
    const fs::path folder = fs::temp_directory_path() / "update-site";
    fs::create_directories(folder);
    THttpsTestServer server(folder.string());
    ASSERT_TRUE(server.Ok());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // server is asked for it.
    std::ofstream(folder / "update_corvalen_fr.txt") << Format(Description, "127.0.0.1");

    auto news = shell::FetchUpdateNews(server.Site(), shell::OwnPackedVersion, server.CertificateFile());
    ASSERT_TRUE(news.IsOk()) << news.Error().Message;
    const shell::TUpdateNews& n = news.Value();
    EXPECT_TRUE(n.Newer);
    EXPECT_EQ(n.LatestVersion, "1.3.11.0");
    // The impossible date is shown as it was written, the valid one as day/month/year, and the
    // double bar in the details becomes a line break.
    EXPECT_EQ(n.Details,
              "Version 1.3.11.0 (sortie le 20261301)\r\n-------\r\nNouveau\r\n\r\n"
              "Version 1.3.10.2 (sortie le 15/03/2026)\r\n-------\r\nCorrectifs\r\nPlus rapide\r\n\r\n");
    // Two newer versions: the page of all changes.
    EXPECT_EQ(n.MoreDetailsUrl, "https://127.0.0.1/changements.html");
    // The download page stays on the update host's port.
    EXPECT_EQ(n.DownloadUrl, "https://" + server.Site() + "/telecharger/corvalen.html");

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
    // Both detail links of the description carry the host under test, so a foreign host leaves
    // none to fall back on.
    for (const auto& c : cases) {
        const std::string text = Format(Description, c.host);
        const auto news = shell::ReadUpdateDescription(text, shell::OwnPackedVersion, "www.corvalen.example");
        EXPECT_EQ(!news.MoreDetailsUrl.empty(), c.kept) << c.host;
    }
    const std::string plain = "[General]\nUpdate_Count=1\nLatestDetails_URL=http://www.corvalen.example/x\n"
                              "[Update_1]\nVersion=9.0\n";
    // The host is the right one and 9.0 is newer than 0, so the plain http scheme is what costs
    // the link.
    EXPECT_EQ(shell::ReadUpdateDescription(plain, 0, "www.corvalen.example").MoreDetailsUrl, "");

    // Nothing past 64 KiB is read.
    std::string big = "[General]\nUpdate_Count=1\n" + std::string(70000, ';') + "\n[Update_1]\nVersion=9.0\n";
    // The 70000 semicolons alone pass 65536 bytes, so the [Update_1] section falls beyond the cut
    // and the announced count of 1 is not enough to report an update.
    EXPECT_FALSE(shell::ReadUpdateDescription(big, shell::OwnPackedVersion, "www.corvalen.example").Newer);
}

class UpdateWindow : public uitest::UiTest {};

TEST_F(UpdateWindow, TheCommandShowsWhatTheHostOffersAndOpensOnlyItsPages)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("update-command-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    THttpsTestServer server(folder.string());
    ASSERT_TRUE(server.Ok());
    const std::string site = server.Site();
    std::ofstream(folder / "update_corvalen_fr.txt") << Format(Description, site);
    platform::GeneralOptions().LastChkForUpd = 0;

    // Newer versions: listed newest first; "Mettre à jour >" opens the download page and closes.
    shell::UpdateHost() = site;
    std::vector<std::string> opened;
    shell::TBoxLog boxes(platform::ModalResult::Cancel);
    // The callback takes the place of the modal run: it receives the form and returns the result
    // the run would have ended with.
    shell::RunUpdateCheck(server.CertificateFile(), [&](shell::TCheckUpdateForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        EXPECT_EQ(form.Caption(), "Mise à jour de Corvalen");
        form.OpenLink = [&](const std::string& url) {
            opened.push_back(url);
        };
        form.SetRemindMonthly(false);
        form.StartUpdate(); // nothing before the check
        // Continue does the check itself and moves the form from the "check" step to "news"; the
        // links work from then on.
        form.Continue();
        EXPECT_EQ(form.Step(), "news");
        EXPECT_EQ(form.DetailsText().rfind(u"Version 1.3.11.0 (sortie le ", 0), 0u);
        EXPECT_NE(form.DetailsText().find(u"Version 1.3.10.2 (sortie le 15/03/2026)"), std::u16string::npos);
        form.MoreDetails();
        form.StartUpdate();
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
        return form.ModalResult();
    });
    EXPECT_TRUE(boxes.Texts.empty());
    // Two links in this order also prove that the StartUpdate made before the check opened
    // nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://" + site + "/changements.html",
                                                "https://" + site + "/telecharger/corvalen.html"}));
    EXPECT_FALSE(shell::MonthlyUpdateReminder());
    EXPECT_EQ(platform::GeneralOptions().LastChkForUpd, platform::TodayDayNumber());
    // The window's unticked reminder was stored, so even a full 30 days after the check nothing is
    // due.
    EXPECT_FALSE(shell::IsUpdateCheckDue(platform::TodayDayNumber() + 30));
    shell::MonthlyUpdateReminder() = true;
    // With the reminder on, the check falls due on the 30th day: 29 days are too few.
    EXPECT_FALSE(shell::IsUpdateCheckDue(platform::TodayDayNumber() + 29));
    EXPECT_TRUE(shell::IsUpdateCheckDue(platform::TodayDayNumber() + 30));

    // An unreachable host and an up-to-date one are told in a box, and the window closes.
    struct TCase {
        std::string Host;
        std::string Description;
        const char* Expected;
    };
    const TCase cases[] = {
        {"127.0.0.1:1", "", "Impossible de se connecter au site 127.0.0.1:1."},
        {site, "[General]\nUpdate_Count=0\n", "Vous utilisez la version la plus récente de Corvalen."},
    };
    for (const TCase& c : cases) {
        if (!c.Description.empty())
            std::ofstream(folder / "update_corvalen_fr.txt", std::ios::trunc) << c.Description;
        shell::TBoxLog told;
        shell::UpdateHost() = c.Host;
        // This start value is not Cancel, so the check after the run fails if the callback was
        // never called.
        platform::ModalResult result = platform::ModalResult(-1);
        shell::RunUpdateCheck(server.CertificateFile(), [&](shell::TCheckUpdateForm& form) {
            form.Continue();
            EXPECT_EQ(form.Step(), "check");
            result = form.ModalResult();
            return result;
        });
        EXPECT_EQ(result, platform::ModalResult::Cancel);
        ASSERT_EQ(told.Texts.size(), 1u) << c.Host;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test; more text may follow.
        EXPECT_EQ(told.Texts[0].rfind(c.Expected, 0), 0u) << told.Texts[0];
    }

    // Without an update host (or with something that is no host name) nothing happens.
    for (const char* host : {"", "127.0.0.1/../x"}) {
        shell::UpdateHost() = host;
        bool shown = false;
        shell::RunUpdateCheck({}, [&](shell::TCheckUpdateForm&) {
            shown = true;
            return platform::ModalResult::Cancel;
        });
        EXPECT_FALSE(shown);
        // The reminder is still on from above and 365 days exceed the 30, so the missing host is
        // what keeps the check from being due.
        EXPECT_FALSE(shell::IsUpdateCheckDue(platform::TodayDayNumber() + 365));
    }
    shell::UpdateHost().clear();
    fs::remove_all(folder);
}

} // namespace
