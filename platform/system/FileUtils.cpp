/*
 * Takes UTF-16 file names, converts them with ToNativePath and lets the host layer read, replace,
 * measure and compare the files. It also turns sizes and times into the form shown to the user and
 * splits text into lines. No state is kept between calls, and a failure shows in the return value:
 * nullopt, a status, false, or 0 for a size.
 */
#include "platform/system/FileUtils.h"

#include "platform/system/AppFolders.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "host/locale/Language.h"
#include "host/shell/FileInfo.h"
#include "host/shell/Files.h"
#include "model/NumberText.h"

#include <cstring>

namespace platform {
using namespace model;

std::vector<std::string_view> SplitTextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A line end that closes the text adds no empty line: "a\n" gives one line, "\n\n" gives two
    // empty ones.
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Two different line-end characters in a row count as one end, two equal ones as two. So
        // "a\r\n\r\nb" gives "a", "" and "b". At the end of the text the bounds test fails first,
        // and text[end] is not read.
        const bool pair = end + 1 < text.size() && text[end] != text[end + 1] &&
                          (text[end + 1] == '\r' || text[end + 1] == '\n');
        start = end + (pair ? 2 : 1);
    }
    return lines;
}

std::optional<std::string> ReadWholeFile(std::u16string_view fileName)
{
    return host::ReadFileString(ToNativePath(fileName));
}

host::TStatus WriteFileAtomically(std::u16string_view fileName, std::string_view bytes)
{
    return host::ReplaceFileContents(ToNativePath(fileName), bytes);
}

host::TStatus SaveStringToFile(std::u16string_view fileName, std::string_view text)
{
    return WriteFileAtomically(fileName, text);
}

uint64_t GetFileSizeByName(std::u16string_view fileName)
{
    host::TFileInfo info;
    // 0 stands for an empty file as well as for a failed query; callers that must tell them apart
    // need another test.
    return host::QueryFileInfo(ToNativePath(fileName), &info) ? info.Size : 0;
}

// File times are shown with the two-second steps of the DOS time that the
// document formats store.
static host::TLocalTime TwoSecondSteps(host::TLocalTime time)
{
    // Rounds down, so second 37 becomes 36 and the minute cannot change.
    time.Second -= time.Second % 2;
    time.Millisecond = 0;
    return time;
}

std::optional<host::TLocalTime> GetFileCreationTime(std::u16string_view fileName)
{
    host::TFileInfo info;
    if (!host::QueryFileInfo(ToNativePath(fileName), &info))
        return std::nullopt;
    return TwoSecondSteps(host::LocalTimeFromUnix(info.CreatedUnix));
}

std::optional<host::TLocalTime> GetFileModifiedTime(std::u16string_view fileName)
{
    host::TFileInfo info;
    if (!host::QueryFileInfo(ToNativePath(fileName), &info))
        return std::nullopt;
    return TwoSecondSteps(host::LocalTimeFromUnix(info.ModifiedUnix));
}

bool FilesEqual(std::u16string_view first, std::u16string_view second)
{
    // Files of different length are told apart without reading their contents. Two missing files
    // both count as 0 bytes and go on to the content comparison.
    if (GetFileSizeByName(first) != GetFileSizeByName(second))
        return false;
    return host::SameFileContents(ToNativePath(first), ToNativePath(second));
}

std::u16string FormatByteSize(uint64_t bytes)
{
    constexpr uint64_t Mebi = 1024 * 1024;
    if (bytes < 65535)
        return FormatThousands(int64_t(bytes)) + u" octets";
    // Tested before the whole-mebibyte case, so 20 MiB reads "20,00 Mo" and not "20 Mo".
    if (bytes >= 16777215) {
        // Two decimals, rounded half up, in 64-bit arithmetic.
        const uint64_t hundredths = (bytes * 100 + Mebi / 2) / Mebi;
        // At the lower limit of 16,777,215 bytes `hundredths` is 1600, which gives "16" here and
        // "00" after the separator.
        std::u16string text = host::Utf8ToUtf16(std::to_string(hundredths / 100));
        text.push_back(host::DecimalSeparator());
        const uint64_t fraction = hundredths % 100;
        // The digits are added one by one to keep a leading zero: a fraction of 5 becomes "05".
        text.push_back(char16_t(u'0' + fraction / 10));
        text.push_back(char16_t(u'0' + fraction % 10));
        return text + u" Mo";
    }
    if (bytes % Mebi == 0)
        return host::Utf8ToUtf16(std::to_string(bytes / Mebi)) + u" Mo";
    // Rounded to the nearest kibibyte: 65,535 bytes give (65535 + 512) / 1024 = 64.
    return host::Utf8ToUtf16(std::to_string((bytes + 512) / 1024)) + u" Ko";
}

std::u16string FileSizeText(std::u16string_view fileName)
{
    return FormatByteSize(GetFileSizeByName(fileName));
}

std::u16string RemoveInvalidFileNameChars(std::u16string_view text)
{
    static const std::u16string_view Invalid = u"\"*/:<>?\\|";
    std::u16string out;
    for (char16_t c : text)
        if (Invalid.find(c) == std::u16string_view::npos)
            out.push_back(c);
    // Empty when the text held nothing but such characters.
    return out;
}

bool RewindFile(int fileDescriptor)
{
    return host::RewindFileDescriptor(fileDescriptor);
}

} // namespace platform
