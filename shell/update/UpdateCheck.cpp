#include "shell/update/UpdateCheck.h"

#include "platform/settings/TIniFile.h"

#include "host/base/Utf.h"
#include "host/net/Download.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"
#include "shell/sound/SoundManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace shell {
namespace {

std::string HttpsOnHost(std::string url, std::string_view host)
{
    return host::IsHttpsUrlOnHost(url, host) ? url : std::string();
}

// "YYYYMMDD" as the French short date; a value that is no date is shown as it stands.
std::string ShortDate(const std::string& stamp)
{
    const long value = std::strtol(stamp.c_str(), nullptr, 10);
    const int year = int(value / 10000);
    const int month = int(value / 100 % 100);
    const int day = int(value % 100);
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return stamp;
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return text;
}

std::string Replace(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

int64_t PackVersion(std::string_view version)
{
    static const int64_t weights[] = {10000000, 100000, 1000, 1};
    int64_t packed = 0;
    size_t index = 0;
    while (true) {
        const size_t dot = version.find('.');
        const std::string_view field = version.substr(0, dot);
        int64_t value = 0;
        bool number = !field.empty() && field.size() <= 9;
        for (char c : field)
            number = number && c >= '0' && c <= '9';
        if (number)
            for (char c : field)
                value = value * 10 + (c - '0');
        packed += value * (index < 4 ? weights[index] : 1);
        ++index;
        if (dot == std::string_view::npos)
            break;
        version.remove_prefix(dot + 1);
    }
    return packed;
}

TUpdateNews ReadUpdateDescription(std::string_view text, int64_t ownVersion, std::string_view host)
{
    auto ini = platform::TIniFile::FromText(text.substr(0, MaxUpdateDescriptionBytes), false);
    TUpdateNews news;
    ini->OpenKey("General");
    const int32_t count = ini->ReadInteger("Update_Count", 0, 0, 1000);
    const std::string details = HttpsOnHost(ini->ReadString("Details_URL", ""), host);
    news.MoreDetailsUrl = HttpsOnHost(ini->ReadString("LatestDetails_URL", ""), host);
    const std::string path = ini->ReadString("Update_URL", "");
    if (!path.empty())
        news.DownloadUrl = HttpsOnHost("https://" + std::string(host) + "/" + path, host);
    for (int32_t i = 1; i <= count; ++i) {
        ini->OpenKey("Update_" + std::to_string(i));
        const std::string version = ini->ReadString("Version", "1.3.10.1");
        if (!news.Newer && PackVersion(version) <= ownVersion)
            continue;
        if (news.Newer)
            news.MoreDetailsUrl = details;
        news.Newer = true;
        const std::string header =
            "Version " + version + " (sortie le " + ShortDate(ini->ReadString("Release_Date", "")) + ")";
        news.Details = header + "\r\n-------\r\n" + Replace(ini->ReadString("Details", ""), "||", "\r\n") +
                       "\r\n\r\n" + news.Details;
        news.LatestVersion = version;
    }
    return news;
}

host::TResult<TUpdateNews> FetchUpdateNews(std::string_view site, int64_t ownVersion,
                                           const std::string& extraCaFile)
{
    const std::string_view hostName =
        site.substr(0, site.rfind(':') == std::string_view::npos ? site.size() : site.rfind(':'));
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/corvalen-update-XXXXXX";
    const int file = ::mkstemp(name.data());
    if (file < 0)
        return host::TError{"cannot make a temporary file for the update description"};
    ::close(file);
    host::TDownloadRequest request;
    request.Url = "https://" + std::string(site) + "/" + std::string(UpdateDescriptionPath);
    request.TargetPath = name;
    request.MaxBytes = MaxUpdateDescriptionBytes;
    request.ExtraCaFile = extraCaFile;
    host::TDownloadProgress progress;
    const host::TStatus status = host::DownloadUrlToFile(request, progress);
    std::string text;
    if (status) {
        std::ifstream in(name, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    ::unlink(name.c_str());
    if (!status)
        return status.Error();
    return ReadUpdateDescription(text, ownVersion, hostName);
}

std::string& UpdateHost()
{
    static std::string host;
    return host;
}

bool IsValidUpdateHost(std::string_view host)
{
    const size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-'))
            return false;
    if (colon == std::string_view::npos)
        return true;
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5)
        return false;
    for (char c : port)
        if (c < '0' || c > '9')
            return false;
    return std::stoi(std::string(port)) <= 65535;
}

void RunUpdateCheck(const std::string& extraCaFile)
{
    const std::string site = UpdateHost();
    if (!IsValidUpdateHost(site))
        return;
    const host::TResult<TUpdateNews> fetched = FetchUpdateNews(site, OwnPackedVersion, extraCaFile);
    platform::GeneralOptions().LastChkForUpd = platform::TodayDayNumber();
    if (!fetched.IsOk()) {
        platform::ShowMessageBoxFmt("Impossible de se connecter au site %s.", site,
                                    platform::TMessageKind::Error, platform::MessageButtons::Ok);
        return;
    }
    const TUpdateNews& news = fetched.Value();
    if (!news.Newer) {
        platform::ShowMessageBox(
            "Vous utilisez la version la plus récente de Corvalen.\r\rN'hésitez pas à vérifier "
            "de nouveau à une date ultérieure.",
            platform::TMessageKind::Information, platform::MessageButtons::Ok);
        return;
    }
    PlaySoundEvent(1002);
    std::string text =
        "La version " + news.LatestVersion +
        " de Corvalen est disponible. Comparée à la version dont vous disposez actuellement, cette "
        "toute dernière version de Corvalen comprend les changements suivants :\r\r" +
        Replace(news.Details, "\r\n", "\r");
    const std::string& page = !news.DownloadUrl.empty() ? news.DownloadUrl : news.MoreDetailsUrl;
    if (page.empty()) {
        platform::ShowMessageBox(text, platform::TMessageKind::Information, platform::MessageButtons::Ok);
        return;
    }
    text += "Cliquez sur \"OK\" pour ouvrir la page de téléchargement.";
    if (platform::ShowMessageBox(text, platform::TMessageKind::Information,
                                 platform::MessageButtons::Ok | platform::MessageButtons::Cancel) ==
        platform::ModalResult::Ok)
        platform::OpenLinkTarget(host::Utf8ToUtf16(page));
}

} // namespace shell
