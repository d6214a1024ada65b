/*
 * Small helpers that mostly stand on their own: version texts, day counts, GUIDs, key state, menu
 * captions and bitmap margins, plus restarting the program. The restart is the part with shared
 * state. PrepareRestart fills one request, SetRestartArguments may then replace its arguments, and
 * CancelPreparedRestart or RunPreparedRestart ends it. An empty program path in that request means
 * that no restart is prepared. AskRestartForConfigurationChange prepares one only after the user
 * has agreed and no other copy answers.
 */
#include "platform/system/SystemHelpers.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "host/shell/Desktop.h"
#include "host/shell/Folders.h"
#include "host/window/Input.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/RunningInstances.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

int32_t VersionStringToNumber(std::string_view text)
{
    static const int32_t Weights[] = {10000000, 100000, 1000, 1};
    int64_t total = 0;
    size_t index = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string part(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        char* end = nullptr;
        const long value = part.empty() ? 0 : std::strtol(part.c_str(), &end, 10);
        // The empty test must come first, because strtol has not set `end` for an empty part.
        // Trailing letters make the whole part 0: "1.3b" gives 10,000,000.
        const int64_t number = (part.empty() || *end != '\0') ? 0 : value;
        total += number * (index < 4 ? Weights[index] : 1);
        ++index;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // The sum is kept in 64 bits so that it can be capped here: a first part of 300 gives
    // 3,000,000,000, more than an int32_t holds.
    if (total > INT32_MAX)
        return INT32_MAX;
    return total < INT32_MIN ? INT32_MIN : int32_t(total);
}

int32_t DayNumber(const host::TLocalTime& date)
{
    return int32_t(host::DaysFromCivil(date.Year, date.Month, date.Day));
}

int32_t TodayDayNumber()
{
    return DayNumber(host::CurrentLocalTime());
}

int32_t DayNumberFromStored(int32_t stored)
{
    // The old form reaches 700,000 in the year 1918; real day counts stay far below.
    if (stored < 700000)
        return stored;
    // year × 365 + month × 31 + day, with month × 31 + day in 32..403. The form is
    // not one-to-one (31 December equals 7 January of the next year); either
    // reading is good enough for ages counted in days.
    const int32_t year = (stored - 32) / 365;
    // For 15 March 2020 the stored value is 737,300 + 93 + 15 = 737,408; the year comes out as
    // 2020, the rest as 108, the month as 107 / 31 = 3 and the day as 15. Subtracting 1 before the
    // division keeps day 31 in its own month. 25 to 31 December come out as 1 to 7 January of the
    // next year.
    const int32_t rest = stored - year * 365;
    const int32_t month = (rest - 1) / 31;
    const int32_t day = rest - month * 31;
    return int32_t(host::DaysFromCivil(year, month, day));
}

std::u16string GetUserName()
{
    return host::Utf8ToUtf16(host::UserFullName());
}

int64_t DateTimeToSeconds(const host::TLocalTime& dateTime)
{
    // Subtracting the day count of 1 January of the year 1 moves the zero point there, so 01:00 on
    // 2 January of that year gives 86,400 + 3,600 = 90,000.
    const int64_t days =
        host::DaysFromCivil(dateTime.Year, dateTime.Month, dateTime.Day) - host::DaysFromCivil(1, 1, 1);
    return days * 86400 + int64_t(dateTime.Hour) * 3600 + int64_t(dateTime.Minute) * 60 + dateTime.Second;
}

std::string NewGuidString()
{
    static const char* const Hex = "0123456789ABCDEF";
    unsigned char bytes[16];
    bool made = false;
    if (std::FILE* source = std::fopen("/dev/urandom", "rb")) {
        made = std::fread(bytes, 1, sizeof bytes, source) == sizeof bytes;
        std::fclose(source);
    }
    // A short read counts as a failure too, so partly filled bytes are not used.
    if (!made) {
        const host::TLocalTime now = host::CurrentLocalTime();
        char text[32];
        std::snprintf(text, sizeof text, "%d-%.2d-%.2dT%.2d:%.2d:%.2dZ", now.Year, now.Month, now.Day,
                      now.Hour, now.Minute, now.Second);
        return text;
    }
    // A version 4 (random) GUID of the variant every system uses.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    // The top two bits become 10, so the first digit of the fourth group is 8, 9, A or B; the line
    // before makes the third group start with 4.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += Hex[bytes[i] >> 4];
        text += Hex[bytes[i] & 15];
    }
    return text;
}

namespace {
/// The program and its arguments for a restart at the end of the run.
struct TRestartRequest {
    std::string Program;
    std::vector<std::string> Arguments;
};
} // namespace

static TRestartRequest& PreparedRestart()
{
    // The object is deliberately not destroyed, so it can still be used while other static objects
    // are torn down at the end of the program.
    static auto* request = new TRestartRequest;
    return *request;
}

void PrepareRestart()
{
    TRestartRequest& request = PreparedRestart();
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure leaves the path empty, and RunPreparedRestart then returns false.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    request.Program = length > 0 ? std::string(path, size_t(length)) : std::string();
    request.Arguments.clear();
    for (const std::u16string& argument : CommandLineArguments())
        request.Arguments.push_back(host::Utf16ToUtf8(argument));
}

void CancelPreparedRestart()
{
    // Clearing the path is enough, since it alone marks a prepared restart; the next
    // PrepareRestart replaces the old arguments.
    PreparedRestart().Program.clear();
}

bool RunPreparedRestart()
{
    TRestartRequest& request = PreparedRestart();
    if (request.Program.empty())
        return false;
    // The program's own file with its own arguments, started directly: nothing passes through a shell.
    std::vector<char*> argv;
    // argv holds pointers into the request's own strings, which must stay unchanged until
    // posix_spawn returns. The path goes first as argv[0], and a null pointer ends the list.
    argv.push_back(request.Program.data());
    for (std::string& argument : request.Arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const bool started =
        posix_spawn(&child, request.Program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    // Cleared whether or not the start worked, so one preparation gives at most one attempt.
    request.Program.clear();
    return started;
}

// Call this after PrepareRestart, which would overwrite these arguments with those of the current
// run. It prepares no restart by itself.
void SetRestartArguments(const std::vector<std::u16string>& arguments)
{
    TRestartRequest& request = PreparedRestart();
    request.Arguments.clear();
    for (const std::u16string& argument : arguments)
        request.Arguments.push_back(host::Utf16ToUtf8(argument));
}

bool StartProgramCopy(const std::vector<std::u16string>& arguments)
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    std::string program(path, size_t(length));
    std::vector<std::string> texts;
    for (const std::u16string& argument : arguments)
        texts.push_back(host::Utf16ToUtf8(argument));
    // Pointers are taken only once `texts` is complete, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<char*> argv{program.data()};
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

bool AskRestartForConfigurationChange(bool skipQuestion)
{
    if (!skipQuestion &&
        ShowMessageBox("Corvalen doit redémarrer pour que les changements de configuration prennent effet.",
                       TMessageKind::Confirmation,
                       MessageButtons::Ok | MessageButtons::Cancel) != ModalResult::Ok)
        return false;
    // This copy may be in the count, so only more than one means that others run. The count is
    // taken afresh after every OK, and `skipQuestion` does not skip this step.
    while (CountRunningInstances() > 1) {
        if (ShowMessageBox("S'il vous plaît, fermez tout autre exemplaire de Corvalen éventuellement ouvert.",
                           TMessageKind::Confirmation,
                           MessageButtons::Ok | MessageButtons::Cancel) != ModalResult::Ok)
            return false;
    }
    PrepareRestart();
    return true;
}

void PlaySystemBeep(uint32_t)
{
    // The desktop keeps no sound per message kind: every kind rings its bell.
    host::RingDesktopBell();
}

bool IsKeyDown(int32_t virtualKey)
{
    // The sign bit of the state tells that the key is down, hence the test for a negative value.
    return host::GetAsyncKeyState(virtualKey) < 0;
}

uint32_t GetInputStateBits()
{
    uint32_t bits = 0;
    if (IsKeyDown(int32_t(host::vk::Shift)))
        bits |= 1;
    if (IsKeyDown(int32_t(host::vk::Control)))
        bits |= 4;
    if (IsKeyDown(int32_t(host::vk::LButton)))
        bits |= 8;
    if (IsKeyDown(int32_t(host::vk::RButton)))
        bits |= 16;
    return bits;
}

std::string EscapeMenuCaption(std::string_view text)
{
    if (text == "-")
        return "- ";
    std::string escaped;
    // Doubling keeps a menu from reading "&" as the mark of an access key: "Save & Close" becomes
    // "Save && Close".
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

void FillUndefined(int32_t* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        values[i] = int32_t(0x80000000u);
}

host::TRect TrimBitmapMargins(int32_t width, int32_t height,
                              const std::function<uint32_t(int32_t x, int32_t y)>& pixel, uint32_t background)
{
    host::TRect r{0, 0, width, height};
    // A row outside the bitmap counts as content, which ends the trimming loops without a call to
    // `pixel` there.
    auto rowIsBackground = [&](int32_t y) {
        if (y < 0 || y >= height)
            return false;
        for (int32_t x = 0; x < width - 10; ++x)
            if (pixel(x, y) != background)
                return false;
        return true;
    };
    auto columnIsBackground = [&](int32_t x) {
        if (x < 0 || x >= width)
            return false;
        // `r` is captured by reference, so the bottom edge already trimmed applies here; the rows
        // must therefore be trimmed before the columns.
        for (int32_t y = 5; y < r.Bottom - 5; ++y)
            if (pixel(x, y) != background)
                return false;
        return true;
    };
    // With 100 rows and content in rows 20 to 29, the top stops at 15, where row 20 is tested, and
    // the bottom at 35, where row 29 is tested: five rows of margin on either side. In a uniform
    // bitmap of 100 rows the top runs on to 95 and the bottom stays at 100.
    while (r.Top < r.Bottom - 5 && rowIsBackground(r.Top + 5))
        ++r.Top;
    while (r.Bottom - r.Top > 10 && rowIsBackground(r.Bottom - 6))
        --r.Bottom;
    while (r.Left < r.Right - 5 && columnIsBackground(r.Left + 5))
        ++r.Left;
    while (r.Right - r.Left > 10 && columnIsBackground(r.Right - 6))
        --r.Right;
    return r;
}

} // namespace platform
