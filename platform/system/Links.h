#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The parts of an address as `ParseURL` splits it.
struct TURLComponents {
    std::u16string Scheme; ///< "http", "file", …; a drive letter for a path with a drive
    std::u16string Host;
    std::u16string Path;
    std::u16string Params;    ///< after ";"
    std::u16string Query;     ///< after "?"
    std::u16string Fragment;  ///< after "#"
    uint8_t PathAbsolute = 0; ///< the path began with "/"
    uint8_t IsFile = 0;       ///< the scheme is "file"
    /// "//" was there, even with an empty host ("file:///home/…"), so that combining keeps it.
    bool HasHost = false;
};

/// How the desktop took an address.
enum class TLinkOpenResult : uint8_t { Opened = 0, NotFound = 1, Failed = 2 };

/// What following a link asks of the layers above the platform and of the desktop. The application shell
/// installs its own, derived from `TDesktopLinkHost`; tests install a recorder.
class TLinkHost {
public:
    virtual ~TLinkHost();
    /// Hands an address ("http:", "https:", "mailto:" or a "file:" address of a local file) to the desktop.
    virtual TLinkOpenResult OpenUrl(std::u16string_view url) = 0;
    /// Brings the open document of that path to the front; false when no document of that path is open.
    virtual bool ActivateOpenDocument(std::u16string_view path) = 0;
    /// Opens a document or picture file in the program; false when it could not.
    virtual bool OpenInProgram(std::u16string_view path) = 0;
    virtual void PutTextOnClipboard(std::u16string_view text) = 0;
};

/// Opens addresses through the desktop (xdg-open); knows no open document and no clipboard.
class TDesktopLinkHost : public TLinkHost {
public:
    ~TDesktopLinkHost() override;
    TLinkOpenResult OpenUrl(std::u16string_view url) override;
    bool ActivateOpenDocument(std::u16string_view) override { return false; }
    bool OpenInProgram(std::u16string_view) override { return false; }
    void PutTextOnClipboard(std::u16string_view) override {}
};

/// Longest link target that is followed; longer ones are refused.
constexpr size_t MaxLinkTargetLength = 2048;
/// Largest shortcut or internet-shortcut file that is read.
constexpr uint64_t MaxShortcutFileSize = 64 * 1024;

bool IsInternetAddress(std::u16string_view text);
/// The text begins (case ignored) with a known scheme and ":", or with "www".
bool StartsWithSchemeOrWww(std::u16string_view text);
/// "http://" + text unless it begins with a known scheme or "www".
std::u16string AddHttpPrefix(std::u16string_view text);

/// Follows a link target: an open document is activated, a document or picture opens in the program when
/// the options say so, a local file opens with its application after the safety question (never a program,
/// script or desktop entry), a web address in the browser, a mail address in the mail program. Failures
/// are reported to the user; nothing is returned.
void OpenLinkTarget(std::u16string_view target);

void ParseURL(std::u16string_view text, TURLComponents& url);
/// Resolves `relative` against `base` (both trimmed).
std::u16string CombineURL(std::u16string_view base, std::u16string_view relative);

/// Shortcuts are desktop entries of type Link.
bool IsShortcutFile(std::u16string_view name);
/// The target of a shortcut: the path our own key holds in portable form when there is one, else the
/// entry's address as a path; the name itself when the file is no link entry or cannot be read; empty
/// when the entry has no target.
std::u16string ResolveShortcut(std::u16string_view name);
/// Writes a desktop entry of type Link for `target`; false when it cannot be written.
bool CreateShortcut(std::u16string_view linkFile, std::u16string_view target,
                    std::optional<std::u16string_view> arguments,
                    std::optional<std::u16string_view> description, std::u16string_view workingFolder);
/// The text after "URL=" on the first line that begins with it, of `content` or else of the file; empty
/// when there is none or the file is too large.
std::string ReadInternetShortcutURL(std::u16string_view fileName, std::optional<std::string_view> content);

} // namespace platform
