/*
 * Decides what a link target or a typed address is and hands it to the right place: an open
 * document, the program itself, the desktop's application, the browser or the mail program.
 * OpenLinkTarget trims and sorts the target, then one of three openers works through the TLinkHost
 * that Services() supplies. The same string helpers serve ParseURL and CombineURL, which split
 * addresses and resolve relative ones, and the shortcut functions, which write targets into
 * desktop entries and read them back. Nothing here keeps state between calls; the options and the
 * list of domain endings are read from the program's settings.
 */
#include "platform/system/Links.h"

#include "host/base/Utf.h"
#include "host/shell/Desktop.h"
#include "model/FileExtensions.h"
#include "platform/Services.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/PortablePaths.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <array>
#include <filesystem>
#include <vector>
#include <sys/stat.h>

namespace platform {

// Both destructors are defined out of line, so that under the usual Linux ABI the vtables of the
// two host classes are emitted in this unit alone.
TLinkHost::~TLinkHost() = default;
TDesktopLinkHost::~TDesktopLinkHost() = default;

TLinkOpenResult TDesktopLinkHost::OpenUrl(std::u16string_view url)
{
    // A folder handed to a desktop without a file manager is taken and shows nothing: it fails here,
    // so that the caller can say so.
    if (url.starts_with(u"file://") && url.ends_with(u"/") &&
        !host::DesktopHasApplicationFor("inode/directory", host::DesktopApplicationFolders()))
        return TLinkOpenResult::Failed;
    // The desktop's answer is a plain yes or no, so this host yields Opened or Failed and never
    // NotFound.
    return host::OpenUrlOnDesktop(host::Utf16ToUtf8(url)) ? TLinkOpenResult::Opened : TLinkOpenResult::Failed;
}

namespace linkdetail {

constexpr std::array<std::u16string_view, 5> KnownSchemes = {u"ftp", u"http", u"https", u"mailto", u"file"};

// Changes A to Z only and ignores the locale; a letter outside ASCII stays as it is, so
// comparisons built on this are case-sensitive for such letters.
static char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

static bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

static bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

static bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}

static bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix)
{
    // The length test must come first: the sizes are unsigned, and the subtraction would wrap
    // round for a text shorter than the suffix.
    return text.size() >= suffix.size() && StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

/// Blanks are every character up to the space, as the program trims everywhere.
static std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

// The search goes on behind the inserted text, so a replacement is not looked at again: with "///"
// to "//", the text "////" becomes "///" in one call. This also lets the loop end when `to`
// contains `from`. `from` must not be empty.
static void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

/// The extension after the last dot, lower case, with its dot ("" when there is none).
static std::u16string LowerExtension(std::u16string_view path)
{
    const std::u16string ext = ExtractFileExt(path);
    std::u16string lower;
    for (char16_t c : ext)
        lower += LowerAscii(c);
    return lower;
}

// Compares exactly, so `ext` must come from LowerExtension: lower case and with its dot.
static bool IsOneOf(std::u16string_view ext, std::initializer_list<std::u16string_view> list)
{
    for (std::u16string_view item : list)
        if (ext == item)
            return true;
    return false;
}

static bool IsPictureExtension(std::u16string_view ext)
{
    return IsOneOf(ext, {u".bmp", u".emf", u".wmf", u".jpg", u".jpeg", u".gif", u".png", u".svg"});
}

// Files of these types go to the desktop without the confirmation in OpenLocalTarget, but only
// after its program check, so an ".html" file with an execute bit is still refused.
static bool IsOpenedWithoutQuestion(std::u16string_view ext)
{
    return IsOneOf(ext, {u".htm", u".html", u".shtml", u".xml", u".wav", u".midi", u".wmv", u".avi", u".mp3",
                         u".mpg", u".mpeg"});
}

/// Types that run code when the desktop opens them: server scripts, desktop entries.
static bool IsProgramExtension(std::u16string_view ext)
{
    return IsOneOf(ext, {u".cgi", u".pl", u".php", u".asp", u".desktop"});
}

/// A file the desktop would run rather than show: any execute bit, a "#!" script or an ELF image.
static bool IsExecutableFile(const std::string& nativePath)
{
    struct stat info {};
    // stat follows symbolic links, so a link is judged by the file it points to. Folders are left
    // out here because their execute bits only mean that they may be entered.
    if (stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return true;
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (!file)
        return false;
    unsigned char head[4] = {};
    const size_t count = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // The count guards short files: a two-byte file can still be a "#!" script, while the ELF mark
    // needs all four bytes.
    if (count >= 2 && head[0] == '#' && head[1] == '!')
        return true;
    return count == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

// The value 0 to 15 of a hex digit in either case, or -1 for another character: 'F' becomes 'f'
// and gives 5 + 10 = 15. Callers test for -1 before they calculate with the result.
static int HexValue(char16_t c)
{
    if (IsDigit(c))
        return c - u'0';
    c = LowerAscii(c);
    return c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
}

/// The local path of a "file:" address: the scheme and an empty or "localhost" host dropped, %XX decoded.
static std::u16string FileUrlToPath(std::u16string_view url)
{
    // The caller must have checked that the address begins with "file:", in any case; these are
    // its 5 characters.
    url.remove_prefix(5);
    if (url.substr(0, 2) == u"//") {
        url.remove_prefix(2);
        const size_t slash = url.find(u'/');
        const std::u16string_view hostName = url.substr(0, slash);
        if (hostName.empty() || host::EqualIgnoringAsciiCase(hostName, "localhost"))
            url.remove_prefix(hostName.size());
    }
    // Decoding works on UTF-8 bytes and converts at the end, since one character may span several
    // escapes: "%C3%A9" becomes two bytes that mean "é" only together.
    std::string bytes;
    const std::string utf8 = host::Utf16ToUtf8(url);
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A "%" without two hex digits behind it is kept as it stands, so "100%" survives. In
        // "%20" the digits give 2 * 16 + 0 = 32, a space, and the loop skips both.
        if (utf8[i] == '%' && i + 2 < utf8.size() + 0 && HexValue(char16_t(utf8[i + 1])) >= 0 &&
            HexValue(char16_t(utf8[i + 2])) >= 0) {
            bytes += char(HexValue(char16_t(utf8[i + 1])) * 16 + HexValue(char16_t(utf8[i + 2])));
            i += 2;
        } else {
            bytes += utf8[i];
        }
    }
    return host::Utf8ToUtf16(bytes);
}

/// A "file:" address for an absolute local path, every byte outside the unreserved set and "/" escaped.
static std::u16string PathToFileUrl(std::u16string_view path)
{
    static const char* const Hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : host::Utf16ToUtf8(path)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += char(c);
        } else {
            url += '%';
            url += Hex[c >> 4];
            url += Hex[c & 15];
        }
    }
    return host::Utf8ToUtf16(url);
}

// A relative path is taken from the current working folder. The tidying works on the text alone,
// "/a/./b/../c" giving "/a/c", and does not resolve symbolic links. When no absolute path can be
// formed, the path comes back unchanged.
static std::u16string AbsolutePath(std::u16string_view path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(ToNativePath(path), error);
    if (error)
        return std::u16string(path);
    return FromNativePath(absolute.lexically_normal().string());
}

static void ReportCannotOpen(std::u16string_view target)
{
    ShowError(FormatMessageText(LinkMessageText(TLinkMessage::CannotOpen), host::Utf16ToUtf8(target)));
}

static void ReportProgramRefused(std::u16string_view path)
{
    ShowError(FormatMessageText(LinkMessageText(TLinkMessage::ProgramRefused), host::Utf16ToUtf8(path)));
}

/// A target on this computer: an open document, the program itself, or the desktop after the question.
static void OpenLocalTarget(std::u16string_view target, bool fromFileUrl)
{
    TLinkHost& links = Services().LinkHost();
    const std::u16string path = AbsolutePath(fromFileUrl ? FileUrlToPath(target) : std::u16string(target));
    // Asked before the file is looked for on disk, so a document that is open comes to the front
    // even if its file has gone.
    if (links.ActivateOpenDocument(path))
        return;
    const std::u16string ext = LowerExtension(path);
    // When the program cannot open the file, control falls through and the file is treated like
    // any other local target.
    if ((LoadSaveOptions().Flags & LoadSaveFlags::OpenLinkedFilesInProgram) != 0 &&
        (model::IsDocumentExtension(ext) || IsPictureExtension(ext)) && links.OpenInProgram(path))
        return;
    const std::string nativePath = ToNativePath(path);
    if (!PathExists(path)) {
        ReportCannotOpen(target);
        return;
    }
    // A link never starts a program, whatever answer the user kept for the question below.
    if (IsProgramExtension(ext) || IsExecutableFile(nativePath)) {
        ReportProgramRefused(path);
        return;
    }
    // Pictures and the types listed above skip the question: "/a/photo.png" goes straight to the
    // desktop, "/a/report.pdf" only after a Yes.
    if (!IsPictureExtension(ext) && !IsOpenedWithoutQuestion(ext)) {
        const std::string question =
            FormatMessageText(LinkMessageText(TLinkMessage::OpenQuestion), host::Utf16ToUtf8(path));
        if (AskConfirmation(question, TMessageKind::Confirmation, 11) != ModalResult::Yes)
            return;
    }
    // The address is built anew from the absolute path, so the desktop gets the very path that was
    // checked above, whether the target was a path or a "file:" address.
    if (links.OpenUrl(PathToFileUrl(path)) != TLinkOpenResult::Opened)
        ReportCannotOpen(target);
}

static void OpenWebAddress(std::u16string_view target)
{
    std::u16string address = AddHttpPrefix(target);
    // The desktop needs a scheme: an address that begins with "www" has none yet.
    if (StartsWithNoCase(address, u"www"))
        address = u"http://" + address;
    if (!StartsWithNoCase(address, u"http:") && !StartsWithNoCase(address, u"https:")) {
        ReportCannotOpen(target);
        return;
    }
    TLinkHost& links = Services().LinkHost();
    const TLinkOpenResult result = links.OpenUrl(address);
    if (result == TLinkOpenResult::Failed) {
        // With no browser to show it, the address is left on the clipboard for the user to paste
        // elsewhere; the message names it too.
        links.PutTextOnClipboard(address);
        ShowError(FormatMessageText(LinkMessageText(TLinkMessage::NoBrowser), host::Utf16ToUtf8(address)));
    }
}

static void OpenMailAddress(std::u16string_view target)
{
    std::u16string address(target);
    if (!StartsWithNoCase(address, u"mailto:"))
        address = u"MAILTO:" + address;
    if (Services().LinkHost().OpenUrl(address) != TLinkOpenResult::Opened)
        ShowError(std::string(LinkMessageText(TLinkMessage::NoMailer)));
}

} // namespace linkdetail

// A scheme counts only with its colon, so "http" alone does not match, while "www" needs nothing
// after it.
bool StartsWithSchemeOrWww(std::u16string_view text)
{
    for (std::u16string_view scheme : linkdetail::KnownSchemes)
        if (linkdetail::StartsWithNoCase(text, scheme) && text.size() > scheme.size() &&
            text[scheme.size()] == u':')
            return true;
    return linkdetail::StartsWithNoCase(text, u"www");
}

std::u16string AddHttpPrefix(std::u16string_view text)
{
    return StartsWithSchemeOrWww(text) ? std::u16string(text) : u"http://" + std::u16string(text);
}

bool IsInternetAddress(std::u16string_view text)
{
    using namespace linkdetail;
    if (text.empty())
        return false;
    bool dotBeforeName = false;
    for (size_t i = 0; i + 1 < text.size() && !dotBeforeName; ++i) {
        if (text[i] != u'.')
            continue;
        dotBeforeName = IsDigit(text[i + 1]) ||
                        (i + 2 < text.size() && IsAsciiLetter(text[i + 1]) && IsAsciiLetter(text[i + 2]));
    }
    if (!dotBeforeName)
        return false;
    // A scheme, "www" or "@" settles it; the checks below are for bare names such as
    // "example.org", which look just like file names.
    if (StartsWithSchemeOrWww(text) || text.find(u'@') != std::u16string_view::npos)
        return true;
    // The ending is everything after the last dot, so "example.org/page" is looked up as
    // "org/page".
    const std::u16string_view ending = text.substr(text.rfind(u'.') + 1);
    if (ending.size() < 2)
        return false;
    // Numbers such as "3.14" pass the dot test but are no addresses. The ending has at least two
    // characters here, so the flag cannot stay true for want of characters.
    bool number = true;
    for (char16_t c : ending)
        number = number && IsDigit(c);
    if (number)
        return false;
    for (const std::u16string& known : GetOptionsHolder().DomainEndings)
        if (host::EqualIgnoringAsciiCase(ending, host::Utf16ToUtf8(known)))
            return true;
    return false;
}

void OpenLinkTarget(std::u16string_view rawTarget)
{
    using namespace linkdetail;
    const std::u16string_view target = Trim(rawTarget);
    if (target.empty())
        return;
    if (target.size() > MaxLinkTargetLength) {
        // Only the first 80 characters are shown, to keep the message readable for a target of
        // more than 2048.
        ReportCannotOpen(target.substr(0, 80));
        return;
    }
    const bool fileUrl = StartsWithNoCase(target, u"file:");
    if (fileUrl || !IsInternetAddress(target))
        OpenLocalTarget(target, fileUrl);
    else if (target.find(u'@') == std::u16string_view::npos ||
             target.find(u"//") != std::u16string_view::npos)
        OpenWebAddress(target);
    else
        OpenMailAddress(target);
}

void ParseURL(std::u16string_view text, TURLComponents& url)
{
    using namespace linkdetail;
    // Clears what an earlier call left in `url`, since the steps below set only the parts they
    // find.
    url = TURLComponents();
    std::u16string rest(Trim(text));
    // The empty host of "file:///" stays, so that a file address keeps its root when combined.
    const bool fileWithEmptyHost = StartsWithNoCase(rest, u"file:///");
    if (fileWithEmptyHost)
        rest.erase(0, 8);
    ReplaceAll(rest, u"///", u"//");
    if (fileWithEmptyHost)
        rest = u"file:///" + rest;
    // One character before the colon is taken as a drive letter. No known scheme is that short, so
    // the two cases cannot clash. The scheme loop is skipped, and "C:/a" gives Scheme "C" and the
    // absolute path "a".
    if (rest.size() >= 2 && rest[1] == u':') {
        url.Scheme = rest.substr(0, 1);
        rest.erase(0, 2);
    } else {
        if (rest.size() > 2 && rest.starts_with(u"//"))
            rest = u"http:" + rest;
        for (std::u16string_view scheme : KnownSchemes) {
            if (StartsWithNoCase(rest, scheme) && rest.size() > scheme.size() &&
                rest[scheme.size()] == u':') {
                url.Scheme = scheme;
                rest.erase(0, scheme.size() + 1);
                if (scheme == u"file") {
                    url.IsFile = 1;
                    // Done before the host and path are split, because those steps look for "/"
                    // only.
                    for (char16_t& c : rest)
                        if (c == u'\\')
                            c = u'/';
                }
                break;
            }
        }
    }
    auto cutAfter = [&rest](char16_t mark, std::u16string& part) {
        const size_t at = rest.find(mark);
        if (at != std::u16string::npos) {
            part = rest.substr(at + 1);
            rest.erase(at);
        }
    };
    // The order matters, since each cut takes everything behind the first mark. "//h/a;p?q#f?x"
    // gives Fragment "f?x", then Query "q", then Params "p" and leaves "//h/a"; cutting at "?"
    // first would tear the fragment apart.
    cutAfter(u'#', url.Fragment);
    cutAfter(u'?', url.Query);
    cutAfter(u';', url.Params);
    // Only a leading "//" introduces a host: a doubled slash inside a path is part of the path.
    if (rest.starts_with(u"//")) {
        // For "//h/a/b" the slash is found at 3, so Host is "h" and "/a/b" remains. Without a
        // further slash the host takes the whole rest. In "///home" the slash is at 2, which gives
        // an empty host with HasHost set.
        const size_t end = rest.find(u'/', 2);
        url.Host = rest.substr(2, end == std::u16string::npos ? std::u16string::npos : end - 2);
        url.HasHost = true;
        rest.erase(0, 2 + url.Host.size());
    }
    if (!rest.empty() && rest.front() == u'/') {
        // Path is kept without its leading slash; PathAbsolute remembers it, and code that puts an
        // address together must write it back.
        url.PathAbsolute = 1;
        rest.erase(0, 1);
    }
    url.Path = rest;
}

namespace linkdetail {

/// Removes the "." and ".." segments of a combined relative path: "." goes, ".." takes the segment before
/// it with it, and a ".." with nothing before it is dropped; a trailing "." or ".." leaves the path ending
/// in "/".
static std::u16string RemoveDotSegments(std::u16string_view path, bool hasHost)
{
    // The kept segments are views into `path`, which must stay alive until they are joined below.
    std::vector<std::u16string_view> kept;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find(u'/', start);
        const std::u16string_view segment =
            path.substr(start, slash == std::u16string_view::npos ? slash : slash - start);
        const bool last = slash == std::u16string_view::npos;
        if (segment == u"." || segment == u"..") {
            if (segment == u".." && !kept.empty())
                kept.pop_back();
            // The empty last segment makes the join end in "/": "a/b/.." keeps "a" and "", which
            // gives "a/".
            if (last)
                kept.push_back(u"");
        } else {
            kept.push_back(segment);
        }
        if (last)
            break;
        start = slash + 1;
    }
    std::u16string result;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += u'/';
        result += kept[i];
    }
    // "a/.." leaves nothing at all; with a host the result is then the root "/", which CombineURL
    // handles as a special case.
    if (result.empty() && hasHost)
        result = u"/";
    return result;
}

} // namespace linkdetail

std::u16string CombineURL(std::u16string_view rawBase, std::u16string_view rawRelative)
{
    using namespace linkdetail;
    const std::u16string_view base = Trim(rawBase);
    const std::u16string_view relative = Trim(rawRelative);
    if (base.empty())
        return std::u16string(relative);
    if (relative.empty())
        return std::u16string(base);
    TURLComponents rel;
    ParseURL(relative, rel);
    // A relative part with a scheme of its own is already complete and comes back as given, apart
    // from the trimming.
    if (!rel.Scheme.empty())
        return std::u16string(relative);
    TURLComponents b;
    ParseURL(base, b);
    rel.Scheme = b.Scheme;
    if (!rel.HasHost) {
        rel.Host = b.Host;
        rel.HasHost = b.HasHost;
    }
    if (!rel.PathAbsolute) {
        if (!rel.Path.empty()) {
            const size_t slash = b.Path.rfind(u'/');
            const std::u16string directory =
                slash == std::u16string::npos ? u"" : b.Path.substr(0, slash + 1);
            rel.Path = RemoveDotSegments(directory + rel.Path, rel.HasHost);
            if (rel.Path != u"/")
                rel.PathAbsolute = b.PathAbsolute;
        } else {
            rel.Path = b.Path;
            rel.PathAbsolute = b.PathAbsolute;
            if (rel.Params.empty() && rel.Query.empty()) {
                rel.Params = b.Params;
                rel.Query = b.Query;
            }
        }
    }
    std::u16string result;
    if (!rel.Scheme.empty())
        result += rel.Scheme + u":";
    if (rel.HasHost)
        result += u"//" + rel.Host;
    // A path without host or leading "/" stays relative: a relative base gives a relative result.
    if (rel.Path == u"/")
        result += u"/";
    else if (!rel.Path.empty())
        result += (rel.HasHost || rel.PathAbsolute ? u"/" : u"") + rel.Path;
    if (!rel.Params.empty())
        result += u";" + rel.Params;
    if (!rel.Query.empty())
        result += u"?" + rel.Query;
    if (!rel.Fragment.empty())
        result += u"#" + rel.Fragment;
    return result;
}

namespace linkdetail {

// A line break in a value would start a new line, and so a new key, in the desktop entry; escaping
// keeps each value on one line. UnescapeDesktopValue reverses it.
static std::string EscapeDesktopValue(std::u16string_view value)
{
    std::string text;
    for (char c : host::Utf16ToUtf8(value)) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            text += c;
        }
    }
    return text;
}

static std::u16string UnescapeDesktopValue(std::string_view value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Before an unlisted
        // character the backslash is dropped and the character stays, which also turns a doubled
        // backslash into a single one.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        default:
            text += value[i];
        }
    }
    return host::Utf8ToUtf16(text);
}

/// The file's bytes when it exists and is no larger than a shortcut may be.
static std::optional<std::string> ReadSmallFile(std::u16string_view fileName)
{
    // The size is checked before reading, so a huge file with a shortcut's name is not loaded into
    // memory.
    if (!FileExists(fileName) || GetFileSizeByName(fileName) > MaxShortcutFileSize)
        return std::nullopt;
    return ReadWholeFile(fileName);
}

/// The keys of the "[Desktop Entry]" group of a desktop entry.
struct TDesktopEntry {
    // Set once the group has been seen, even if it has no keys; ResolveShortcut uses it to tell a
    // desktop entry from some other text file.
    bool InGroup = false;
    std::string Type, Url, Arguments;
};

static TDesktopEntry ParseDesktopEntry(std::string_view text)
{
    TDesktopEntry entry;
    bool inMainGroup = false;
    for (std::string_view line : SplitTextLines(text)) {
        if (!line.empty() && line.front() == '[') {
            // Keys count only until the next group header, so a "URL" in another group is ignored.
            // If a key comes twice, the later one wins.
            inMainGroup = line == "[Desktop Entry]";
            entry.InGroup = entry.InGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (key == "Type")
            entry.Type = value;
        else if (key == "URL")
            entry.Url = value;
        else if (key == "X-Corvalen-Arguments")
            entry.Arguments = value;
    }
    return entry;
}

} // namespace linkdetail

bool IsShortcutFile(std::u16string_view name)
{
    return linkdetail::EndsWithNoCase(name, u".desktop");
}

std::u16string ResolveShortcut(std::u16string_view name)
{
    using namespace linkdetail;
    const std::optional<std::string> text = ReadSmallFile(name);
    if (!text)
        return std::u16string(name);
    const TDesktopEntry entry = ParseDesktopEntry(*text);
    // An entry of another type, such as one that starts an application, is not followed: the
    // shortcut's own name is returned.
    if (!entry.InGroup || entry.Type != "Link")
        return std::u16string(name);
    const std::u16string arguments = UnescapeDesktopValue(entry.Arguments);
    // Our own key wins over the address, but only in the portable form, which begins with "%";
    // other arguments are ignored here and the address is used.
    if (!arguments.empty() && arguments.front() == u'%')
        return DecodePortablePath(arguments);
    const std::u16string url = UnescapeDesktopValue(entry.Url);
    return StartsWithNoCase(url, u"file:") ? FileUrlToPath(url) : url;
}

bool CreateShortcut(std::u16string_view linkFile, std::u16string_view target,
                    std::optional<std::u16string_view> arguments,
                    std::optional<std::u16string_view> description, std::u16string_view workingFolder)
{
    using namespace linkdetail;
    std::u16string name = ExtractFileName(linkFile);
    // The entry's name is the file name without the 8 characters of ".desktop": "Notes.desktop"
    // gives "Name=Notes".
    if (EndsWithNoCase(name, u".desktop"))
        name.erase(name.size() - 8);
    const bool local = !target.empty() && target.front() == u'/';
    std::string text = "[Desktop Entry]\nType=Link\nName=" + EscapeDesktopValue(name) + "\n";
    text += "URL=" + EscapeDesktopValue(local ? PathToFileUrl(target) : std::u16string(target)) + "\n";
    // An absent description or argument leaves its line out, while an empty one still writes the
    // key with an empty value.
    if (description)
        text += "Comment=" + EscapeDesktopValue(*description) + "\n";
    if (arguments)
        text += "X-Corvalen-Arguments=" + EscapeDesktopValue(*arguments) + "\n";
    if (!workingFolder.empty())
        text += "Path=" + EscapeDesktopValue(workingFolder) + "\n";
    return WriteFileAtomically(linkFile, text).IsOk();
}

std::string ReadInternetShortcutURL(std::u16string_view fileName, std::optional<std::string_view> content)
{
    // Declared outside the branch because `content` becomes a view of it and is read until the end
    // of the function.
    std::optional<std::string> fileText;
    if (!content) {
        fileText = linkdetail::ReadSmallFile(fileName);
        if (!fileText)
            return {};
        content = *fileText;
    }
    // Repeated here because content handed in by the caller has not passed the limit in
    // ReadSmallFile.
    if (content->size() > MaxShortcutFileSize)
        return {};
    // The match is exact and takes no notice of groups: "url=" or a blank before the key does not
    // count, and the first fitting line wins.
    for (std::string_view line : SplitTextLines(*content))
        if (line.starts_with("URL="))
            return std::string(line.substr(4));
    return {};
}

} // namespace platform
