// The system clipboard's MIME types mapped to the formats the paste engine knows.

#include "editing/StructureServices.h"

#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"

#include <algorithm>
#include <cstdio>

namespace editing {

namespace {

/// The program's own markers travel as private MIME types.
constexpr const char* ColumnBlockMime = "application/x-corvalen-column-block";
constexpr const char* TableSelectionMime = "application/x-corvalen-table-selection-type";
constexpr const char* NonWholeWordsMime = "application/x-corvalen-non-whole-words";

// Folds only A to Z, so the result does not depend on the locale. IsFileUri uses it for the scheme
// of an address too.
std::string LowerMime(std::string mime)
{
    std::transform(mime.begin(), mime.end(), mime.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return mime;
}

/// Text whose bytes may be UTF-16 (with a byte-order mark, as some browsers
/// write HTML and web addresses) or UTF-8.
std::u16string DecodeText(const std::string& bytes)
{
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        std::u16string text;
        // Pairs the bytes low byte first, starting behind the mark. An odd last byte has no
        // partner and is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        return text;
    }
    return host::Utf8ToUtf16(bytes);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A negative result cannot be confused with the digit 0, and PercentDecode tests for it before
    // it computes with the value.
    return -1;
}

std::string PercentDecode(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after the sign. A malformed or cut-off one, such as "%4"
        // at the end, is copied as it stands. "%20" gives 2 * 16 + 0 = 32, a space.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out.push_back(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else
            out.push_back(text[i]);
    }
    return out;
}

/// The addresses of a URI list, comments and blank lines left out.
std::vector<std::string> UriLines(const std::string& list)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(at, end - at);
        // Lines may end in CR LF. The CR would otherwise stay in the address and make a blank line
        // look filled.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
        // After a last line without a newline this lies beyond the size, which ends the loop.
        at = end + 1;
    }
    return lines;
}

bool IsFileUri(const std::string& uri)
{
    return LowerMime(uri.substr(0, 5)) == "file:";
}

std::string PathOfFileUri(const std::string& uri)
{
    // The caller must have checked the address with IsFileUri: it then has at least five
    // characters, and substr does not throw.
    std::string rest = uri.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    // Decoding comes last, so that an escaped slash is not taken for the one that ends the host.
    return PercentDecode(rest);
}

/// The HTML a browser puts on the clipboard, with the offset header the HTML
/// reader expects of clipboard HTML.
std::string HtmlWithHeader(const std::string& bytes)
{
    // The header's offsets count bytes, so the text is brought to UTF-8 before its size is
    // measured.
    const std::string html = host::Utf16ToUtf8(DecodeText(bytes));
    const char* layout = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\n"
                         "EndFragment:%010zu\r\n";
    char probe[160];
    // The offsets include the header's own length, so it is measured first with zeros. Padding to
    // ten digits keeps that length the same for the real numbers: the header takes 105 bytes, and
    // 20 bytes of HTML give 105 for both starts and 125 for both ends.
    const int headerSize =
        std::snprintf(probe, sizeof probe, layout, size_t(0), size_t(0), size_t(0), size_t(0));
    const size_t start = size_t(std::max(0, headerSize));
    const size_t end = start + html.size();
    char header[160];
    std::snprintf(header, sizeof header, layout, start, end, start, end);
    return std::string(header) + html;
}

} // namespace

// The formats keep the order of the clipboard items. Types not listed here are skipped. A BMP
// loses its first 14 bytes, the file header, because a DIB begins after it.
std::vector<std::pair<int32_t, std::string>> MapClipboardItems(const std::vector<host::TClipboardItem>& items)
{
    std::vector<std::pair<int32_t, std::string>> formats;
    // The first item to supply a format wins, and later ones for the same format are dropped.
    // Plain text offered with and without a charset therefore gives one entry.
    auto add = [&formats](int32_t format, std::string data) {
        for (const auto& entry : formats)
            if (entry.first == format)
                return;
        formats.emplace_back(format, std::move(data));
    };
    for (const host::TClipboardItem& item : items) {
        const std::string mime = LowerMime(item.MimeType);
        if (mime == "text/plain;charset=utf-8" || mime == "text/plain")
            add(ClipFormat::UnicodeText, host::Utf16LeBytes(host::Utf8ToUtf16(item.Data)));
        else if (mime == "text/rtf" || mime == "application/rtf")
            add(ClipFormat::RichText, item.Data);
        else if (mime == "text/html")
            add(ClipFormat::Html, HtmlWithHeader(item.Data));
        else if (mime == "image/png")
            add(ClipFormat::Bitmap, item.Data);
        else if (mime == "image/bmp" && item.Data.size() > 14)
            add(ClipFormat::Dib, item.Data.substr(14));
        else if (mime == "text/uri-list" || mime == "text/x-moz-url") {
            // The two types differ in encoding: text/x-moz-url may be UTF-16 and is decoded first,
            // while a URI list is split as it comes.
            const std::string list =
                mime == "text/x-moz-url" ? host::Utf16ToUtf8(DecodeText(item.Data)) : item.Data;
            std::vector<std::string> uris = UriLines(list);
            if (mime == "text/x-moz-url" && !uris.empty())
                uris.resize(1); // the second line is the link's title
            // An empty list must stop here, because all_of is true for an empty range and would
            // add a file list without files.
            if (uris.empty())
                continue;
            if (std::all_of(uris.begin(), uris.end(), IsFileUri)) {
                // Each path ends in a newline, the last one too.
                std::string paths;
                for (const std::string& uri : uris)
                    paths += PathOfFileUri(uri) + "\n";
                add(ClipFormat::Files, paths);
            } else if (uris.size() == 1) {
                // A dragged web link: pasted as a hyperlink to its address.
                add(ClipFormat::FileGroupDescriptor, std::string(1, '\1'));
                // Both formats are added together, and HasPendingDataObject looks for the
                // descriptor. Several web addresses, or web addresses mixed with files, match
                // neither branch and add nothing.
                add(ClipFormat::FileContents, "[InternetShortcut]\r\nURL=" + uris.front() + "\r\n");
            }
        } else if (mime == ColumnBlockMime)
            add(ClipFormat::ColumnBlock, item.Data);
        else if (mime == TableSelectionMime)
            add(ClipFormat::TableSelectionType, item.Data);
        else if (mime == NonWholeWordsMime)
            add(ClipFormat::NonWholeWords, item.Data);
    }
    return formats;
}

// Replaces the whole earlier snapshot. The queries below answer from this copy and do not read the
// system clipboard again.
void TClipboardSnapshot::Take(const std::vector<host::TClipboardItem>& items)
{
    m_formats = MapClipboardItems(items);
}

std::vector<int32_t> TClipboardSnapshot::Formats() const
{
    std::vector<int32_t> formats;
    for (const auto& entry : m_formats)
        formats.push_back(entry.first);
    return formats;
}

// For a missing format the output is cleared as well, so that the caller does not go on with data
// from an earlier call.
bool TClipboardSnapshot::GetData(int32_t format, std::string& out) const
{
    for (const auto& entry : m_formats)
        if (entry.first == format) {
            out = entry.second;
            return true;
        }
    out.clear();
    return false;
}

bool TClipboardSnapshot::HasPendingDataObject() const
{
    for (const auto& entry : m_formats)
        if (entry.first == ClipFormat::FileGroupDescriptor)
            return true;
    return false;
}

// Writes to the system clipboard without touching the formats held here, which change through
// Take.
void TClipboardSnapshot::SetText(std::u16string_view text)
{
    host::WriteSystemClipboard({{"text/plain;charset=utf-8", host::Utf16ToUtf8(text)}});
}

} // namespace editing
