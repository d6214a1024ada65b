/*
 * Fetches the update description from the program's web site, reads from it what newer versions
 * bring, and tells when the monthly reminder is due. FetchUpdateNews downloads the text to a
 * temporary file and hands it to ReadUpdateDescription, which ranks versions as packed numbers and
 * gathers the newer ones into one TUpdateNews. An address that fails the host check becomes empty,
 * which the window takes as nothing to open. The host and the reminder switch are statics handed
 * out by reference, so callers set them by assignment and IsUpdateCheckDue reads them.
 */
#include "shell/update/UpdateCheck.h"

#include "platform/settings/TIniFile.h"

#include "host/base/Utf.h"
#include "host/net/Download.h"
#include "platform/settings/OptionRecords.h"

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
    // Reading stops at the first character that is no digit: "2024-02-29" gives 2024, hence year
    // 0, and comes back unchanged, as does an empty text. "20240229" splits into 2024, 2 and 29
    // and gives "29/02/2024".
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
    // The search resumes behind the inserted text, so a replacement is not itself searched again.
    // `from` must not be empty: it would match at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
        // GCC 12 at -O3 misreads this replace of a few bytes as a move of 2^64 - 1 bytes.
        text.replace(at, from.size(), to);
#pragma GCC diagnostic pop
    }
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
        // Nine digits at most: even multiplied by the largest weight, such a field fits in an
        // int64_t.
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

TUpdateNews ReadUpdateDescription(std::string_view text, int64_t ownVersion, std::string_view site)
{
    // The site may name a port: addresses are checked against its host name, and the download
    // page keeps the port.
    const std::string_view host =
        site.substr(0, site.rfind(':') == std::string_view::npos ? site.size() : site.rfind(':'));
    auto ini = platform::TIniFile::FromText(text.substr(0, MaxUpdateDescriptionBytes), false);
    TUpdateNews news;
    ini->OpenKey("General");
    const int32_t count = ini->ReadInteger("Update_Count", 0, 0, 1000);
    const std::string details = HttpsOnHost(ini->ReadString("Details_URL", ""), host);
    news.MoreDetailsUrl = HttpsOnHost(ini->ReadString("LatestDetails_URL", ""), host);
    const std::string path = ini->ReadString("Update_URL", "");
    // The path is joined to the site first and the whole address is then checked, like the two
    // read complete from the text.
    if (!path.empty())
        news.DownloadUrl = HttpsOnHost("https://" + std::string(site) + "/" + path, host);
    for (int32_t i = 1; i <= count; ++i) {
        ini->OpenKey("Update_" + std::to_string(i));
        const std::string version = ini->ReadString("Version", "1.3.10.1");
        if (!news.Newer && PackVersion(version) <= ownVersion)
            continue;
        // One newer version keeps the page of the latest changes; from the second on, the general
        // page takes its place, even when that address is empty.
        if (news.Newer)
            news.MoreDetailsUrl = details;
        news.Newer = true;
        const std::string header =
            "Version " + version + " (sortie le " + ShortDate(ini->ReadString("Release_Date", "")) + ")";
        // Each block goes in front of the earlier ones, which turns the file's order into newest
        // first.
        news.Details = header + "\r\n-------\r\n" + Replace(ini->ReadString("Details", ""), "||", "\r\n") +
                       "\r\n\r\n" + news.Details;
        news.LatestVersion = version;
    }
    return news;
}

host::TResult<TUpdateNews> FetchUpdateNews(std::string_view site, int64_t ownVersion,
                                           const std::string& extraCaFile)
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/corvalen-update-XXXXXX";
    // mkstemp creates the file and writes its final name over the X's in `name`. Only the name is
    // needed afterwards, since the download is given a path, so the descriptor is closed at once.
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
    // Tested after the unlink, so a failed download leaves no temporary file behind either.
    if (!status)
        return status.Error();
    return ReadUpdateDescription(text, ownVersion, site);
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
    // At most five digits get here, so stoi cannot throw; 99999 is read and then refused.
    return std::stoi(std::string(port)) <= 65535;
}

bool& MonthlyUpdateReminder()
{
    static bool remind = true;
    return remind;
}

// With a last check on day 45000, day 45029 is too early and day 45030 is due. A last day later
// than today gives a negative difference, so no check is due.
bool IsUpdateCheckDue(int32_t today)
{
    return MonthlyUpdateReminder() && IsValidUpdateHost(UpdateHost()) &&
           int64_t(today) - platform::GeneralOptions().LastChkForUpd >= 30;
}

} // namespace shell
