#pragma once

// The check for a newer version: the description the program's web site publishes, read.

#include "host/base/TResult.h"
#include "model/MessageResults.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace shell {

/// This program's own version, packed.
constexpr int64_t OwnPackedVersion = 10310001;
/// The largest update description read.
constexpr size_t MaxUpdateDescriptionBytes = 64 * 1024;
/// The description's path on the update host.
constexpr std::string_view UpdateDescriptionPath = "update_corvalen_fr.txt";

/// A dotted version as one number: fields weighted 10000000, 100000, 1000 and 1 (further fields
/// weigh 1); a field that is not a number counts 0.
int64_t PackVersion(std::string_view version);

/// What a description tells about versions newer than `ownVersion`.
struct TUpdateNews {
    bool Newer = false;
    /// The newest version's text.
    std::string LatestVersion;
    /// One block per newer version, the newest first (lines end in "\r\n").
    std::string Details;
    /// Where the changes are described at length, and where the new version is downloaded:
    /// https addresses on the update host only, else empty.
    std::string MoreDetailsUrl;
    std::string DownloadUrl;
};

/// Reads an update description (an ini text, cut at `MaxUpdateDescriptionBytes`). Addresses that
/// are not https on the host of `site` (a host name, with ":port" when not 443) are dropped; the
/// download address is relative to the site.
TUpdateNews ReadUpdateDescription(std::string_view text, int64_t ownVersion, std::string_view site);

/// Fetches the description from `site` (a host name, with ":port" when not 443) over https and
/// reads it; `extraCaFile` adds trusted certificates (tests).
host::TResult<TUpdateNews> FetchUpdateNews(std::string_view site, int64_t ownVersion,
                                           const std::string& extraCaFile = {});

/// The host of the program's web site ("General", "UpdateHost"), with ":port" when not 443;
/// empty (the default): the program never checks.
std::string& UpdateHost();
/// True for a host name (with an optional ":port") and nothing else.
bool IsValidUpdateHost(std::string_view host);

class TCheckUpdateForm;

/// Whether the user asked to be reminded every month ("General", "ChkForUpdMonthly").
/// Stays a global: a setting of the shell read and written by the shell alone.
bool& MonthlyUpdateReminder();
/// True when the monthly reminder is on, an update host is set and at least 30 days have passed
/// since the day of the last check.
bool IsUpdateCheckDue(int32_t today);

/// The check for a newer version, run by its command and by the monthly reminder when the program
/// closes: the window "Mise à jour de Corvalen" (`run` stands in for its modal loop in tests).
/// Nothing happens without an update host. Today becomes the last check's day, and the window's
/// reminder box the monthly option.
void RunUpdateCheck(const std::string& extraCaFile = {},
                    const std::function<model::ModalResult(TCheckUpdateForm&)>& run = {});

} // namespace shell
