// Drops on the document window: what other programs may drop, the drop caret that follows the
// drag, and the drop itself, read once through the paste engine or handed to the dispatcher.

#include "docwindow/dnd/DragDrop.h"

#include "docwindow/Services.h"
#include "docwindow/SplitView.h"
#include "docwindow/TDocForm.h"
#include "docwindow/input/EditCalls.h"
#include "docwindow/input/Mouse.h"
#include "docwindow/input/MouseInternal.h"
#include "editing/Actions.h"
#include "editing/paste/Paste.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "layout/SplitView.h"
#include "layout/ViewPainter.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

#include <sys/stat.h>

#include <algorithm>

namespace docwindow {

using host::TDragInfo;

// Only the text is lowered, so the prefix must be passed in lower case: "TEXT/Plain;charset=utf-8"
// matches "text/plain", whose parameters need no match.
static bool StartsWith(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// One usable type is enough. Drop also calls this with a single type to filter what it reads, so a
// type added here is both accepted on entry and read at the drop.
bool CanPasteTypes(const std::vector<std::string>& types)
{
    for (const std::string& type : types)
        if (StartsWith(type, "text/plain") || StartsWith(type, "text/rtf") ||
            StartsWith(type, "application/rtf") || StartsWith(type, "text/html") ||
            StartsWith(type, "image/png") || StartsWith(type, "image/bmp") ||
            StartsWith(type, "text/uri-list") || StartsWith(type, "text/x-moz-url"))
            return true;
    return false;
}

static bool HasType(const std::vector<std::string>& types, std::string_view wanted)
{
    return std::any_of(types.begin(), types.end(),
                       [&](const std::string& type) { return StartsWith(type, wanted); });
}

// Returns -1 for anything that is no hex digit, so callers test for >= 0 before they use the
// value; 'F' gives 15.
static int HexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// The lines of a text/uri-list that are addresses (comments and blank lines left out).
static std::vector<std::string> UriLines(const std::string& list)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        // The last line may lack its newline; start then ends up past the end of the list and the
        // loop stops.
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(start, end - start);
        // Lines of a uri-list end in CR LF, so the CR is left behind by the search for '\n';
        // trailing spaces and zero bytes would otherwise become part of the file name.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0'))
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool HasFileAddresses(const std::string& uriList)
{
    for (const std::string& line : UriLines(uriList))
        if (StartsWith(line, "file:"))
            return true;
    return false;
}

std::vector<std::u16string> DroppedFilePaths(const std::string& uriList)
{
    std::vector<std::u16string> paths;
    for (const std::string& line : UriLines(uriList)) {
        if (!StartsWith(line, "file:"))
            continue;
        // file:///path or file://localhost/path; another host names no file of this machine.
        std::string rest = line.substr(5);
        if (rest.rfind("//", 0) == 0) {
            const size_t slash = rest.find('/', 2);
            if (slash == std::string::npos)
                continue;
            const std::string host = rest.substr(2, slash - 2);
            if (!host.empty() && host != "localhost")
                continue;
            rest = rest.substr(slash);
        }
        std::string path;
        bool bad = false;
        // Percent escapes are decoded byte by byte, so "%20" gives 2 * 16 + 0 = 32, a space. A '%'
        // without two hex digits after it stays as it stands. UTF-8 sequences come together in
        // path and are converted only once it is complete.
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 &&
                HexDigit(rest[i + 2]) >= 0) {
                path.push_back(char(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2])));
                i += 2;
            } else {
                path.push_back(rest[i]);
            }
        }
        // A path with a zero byte would name another file than it shows.
        bad = path.empty() || path[0] != '/' || path.find('\0') != std::string::npos;
        // stat follows symbolic links, so a link to a regular file passes, while a folder, pipe or
        // device fails S_ISREG. A path that fails is skipped and the others are still returned.
        struct stat info {};
        if (bad || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        paths.push_back(host::Utf8ToUtf16(path));
    }
    return paths;
}

namespace {
/// The drop's clipboard stands in for the system's while it lives.
class TDropClipboardScope {
public:
    // Remembers the installed manager before the snapshot replaces it. The snapshot must outlive
    // this scope, as only a reference to it is held.
    explicit TDropClipboardScope(editing::TClipboardSnapshot& clipboard) : m_clipboard(clipboard)
    {
        m_previous = &editing::Services().ClipboardManager();
        editing::Services().Install(&m_clipboard);
    }
    ~TDropClipboardScope()
    {
        // The snapshot is taken out first, then the earlier manager goes back. The null manager is
        // not installed again.
        editing::Services().Uninstall(&m_clipboard);
        if (m_previous != &editing::NullClipboardManager())
            editing::Services().Install(m_previous);
    }
    TDropClipboardScope(const TDropClipboardScope&) = delete;
    TDropClipboardScope& operator=(const TDropClipboardScope&) = delete;

private:
    editing::TClipboardSnapshot& m_clipboard;
    editing::TClipboardManager* m_previous = nullptr;
};
} // namespace

// The Shift and Ctrl bits are compared together, so Ctrl+Shift does not count as Ctrl alone and
// stays a move where that is allowed. When a copy is called for but the source allows only a move,
// the result is None, not a move.
uint32_t TDocDropTarget::Effect(const TDragInfo& drag) const
{
    if (!m_accepted)
        return host::DropEffect::None;
    const bool ctrlAlone = (drag.KeyState & (host::MK_SHIFT | host::MK_CONTROL)) == host::MK_CONTROL;
    // Files, links and clips are never moved: a source honouring a move would delete them.
    if (ctrlAlone || m_files || m_clip || !(drag.Allowed & host::DropEffect::Move))
        return (drag.Allowed & host::DropEffect::Copy) ? host::DropEffect::Copy : host::DropEffect::None;
    return host::DropEffect::Move;
}

bool IsCollectionFile(std::u16string_view path)
{
    const std::u16string& folder = platform::ClipLibraryOptions().ClipFolder;
    // The size test refuses the folder itself. A zero byte is refused because stat would stop at
    // it and check a shorter name than the one passed on.
    if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder ||
        path.find(u"/../") != std::u16string_view::npos || path.find(u'\0') != std::u16string_view::npos)
        return false;
    struct stat info {};
    return ::stat(host::Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

uint32_t TDocDropTarget::DragEnter(const TDragInfo& drag)
{
    TMouseState& mouse = m_form.Mouse();
    // A point outside the client area, so that the first DragOver normally counts as a movement.
    mouse.AutoScroll.Point = {-1, -1};
    m_allowed = drag.Allowed;
    // The flags are reset before any early return, as DragOver and Drop rely on them and must not
    // see those of an earlier drag.
    m_accepted = false;
    m_clip = HasType(drag.Types, ClipLibraryMime);
    m_files = false;
    if (!(platform::EditOptions().Flags & platform::EditFlags::DragAndDrop) || !m_form.IsReady())
        return host::DropEffect::None;
    // Files and links come as addresses; which of the two is read at the drop.
    m_files = HasType(drag.Types, "text/uri-list") || HasType(drag.Types, "text/x-moz-url");
    // A source that allows neither copy nor move is refused whatever its types. A clip is accepted
    // by its private type alone.
    m_accepted = (drag.Allowed & (host::DropEffect::Copy | host::DropEffect::Move)) &&
                 (CanPasteTypes(drag.Types) || m_clip);
    if (!m_accepted)
        return host::DropEffect::None;
    model::TDoc& doc = *m_form.Doc();
    Services().Shell().MuteSounds(true);
    doc.BringToFront();
    Services().Shell().MuteSounds(false);
    m_form.Caret().Hide();
    m_form.ModeWord |= mm::TextDragPending | mm::OleDragOver;
    m_form.ModeWord &= ~mm::DragFeedbackShown;
    mouse.DragStartScreen = drag.Point;
    mouse.DropCaret.Paragraph = NoValue;
    // Inverting a second time would take the drop caret away again, so it is done only when it is
    // not yet shown inverted.
    if (!(m_form.ModeWord & mm::CaretInverted))
        m_form.Drag().InvertDropCaret();
    return Effect(drag);
}

// Feeds the drag to the window's ordinary mouse-move handling, so that the drop caret and
// scrolling work as in a drag of the window's own.
uint32_t TDocDropTarget::DragOver(const TDragInfo& drag)
{
    if (!m_accepted)
        return host::DropEffect::None;
    const host::TPoint point = m_form.ScreenToClient(drag.Point);
    TAutoScrollState& state = m_form.Mouse().AutoScroll;
    const host::TPoint before = state.Point;
    const uint64_t tick = state.LastMoveTick;
    // Both tests are needed: FromThisProgram is also true for a drag from another document window,
    // while OleDragging is set only in the window that started the drag.
    if (drag.FromThisProgram && (m_form.ModeWord & mm::OleDragging))
        m_form.ModeWord |= mm::TextDragPending;
    // OleDragging is hidden while the move is handled and put back afterwards; Drop needs it to
    // recognise the window's own drag. The left button is added to the keys so that the message
    // reads as a drag.
    const uint32_t saved = m_form.ModeWord & mm::OleDragging;
    m_form.ModeWord &= ~mm::OleDragging;
    m_form.Perform(host::WM_MOUSEMOVE, drag.KeyState | host::MK_LBUTTON, host::MakeLParam(point.X, point.Y));
    m_form.ModeWord |= saved;
    // A drag may report the same point again and again. The old tick is put back then, so that
    // only a real change of position counts as the last movement.
    if (state.Point == before)
        state.LastMoveTick = tick;
    return Effect(drag);
}

void TDocDropTarget::DragLeave()
{
    // Cancelling may clear OleDragging, but the source's drag goes on until DoDragDrop returns.
    // Keeping the flag lets a drag that leaves and comes back still be known as the window's own.
    const uint32_t saved = m_form.ModeWord & mm::OleDragging;
    m_form.Perform(host::WM_CANCELMODE);
    m_form.ModeWord |= saved;
}

uint32_t TDocDropTarget::Drop(const TDragInfo& drag, host::TDropData& data)
{
    const uint32_t effect = Effect(drag);
    // Read before the cancel below, whose handling may change the mode bits.
    const bool ownDrag = (m_form.ModeWord & mm::OleDragging) != 0;
    const uint32_t saved = m_form.ModeWord & mm::OleDragging;
    m_form.Perform(host::WM_CANCELMODE);
    m_form.ModeWord |= saved;
    if (!m_accepted || !m_form.IsReady())
        return host::DropEffect::None;
    model::TDoc& doc = *m_form.Doc();
    TDocWindowShell& shell = Services().Shell();
    const model::TDocPosition drop = doc.Select().Caret;
    const bool ctrl = (drag.KeyState & host::MK_CONTROL) != 0;
    // The window's own drag come back: its own move or copy, the source deleting nothing.
    if (ownDrag) {
        // StartOleDrag checks this flag before it deletes the selection. The Copy returned below
        // says the same to the source, even when the text was moved here. A drop inside the
        // selection changes nothing.
        m_form.Mouse().DroppedOnItself = true;
        if (doc.Select().HasSelection() && !doc.Select().IsInSelection(drop))
            edits::MoveOrCopy(doc, drop, 0x102 | (effect == host::DropEffect::Move ? 0x2000u : 0u));
        shell.PlaySound(TSoundId::DragEnd, false);
        return host::DropEffect::Copy;
    }
    shell.MuteSounds(true);
    const std::vector<std::string> types = data.Types();
    std::string list;
    // The list is kept even when it holds only links, so the paste branch below can use it without
    // a second read.
    const bool fileAddresses = HasType(types, "text/uri-list") &&
                               data.Read("text/uri-list", MaxDropBytes, list) && HasFileAddresses(list);
    if (fileAddresses) {
        // Only regular files reach the dispatcher; other addresses of the list are left out.
        const std::vector<std::u16string> paths = DroppedFilePaths(list);
        // Ctrl picks mode 2, a link to each file; otherwise mode 1 pastes them.
        if (!paths.empty())
            Services().DragDrop().OpenDroppedFiles(paths, ctrl ? 2 : 1);
    } else if (CanPasteTypes(types)) {
        // Each type read once, all of them at most the limit together.
        std::vector<host::TClipboardItem> items;
        // The budget is shared: after 60 MiB of one type, 4 MiB are left for the rest. A type that
        // does not fit is skipped, and a smaller one after it may still be taken.
        size_t left = MaxDropBytes;
        for (const std::string& type : types) {
            if (!CanPasteTypes({type}) && type != ClipLibraryMime)
                continue;
            std::string bytes;
            if (type == "text/uri-list" && !list.empty())
                bytes = list;
            else if (!data.Read(type, left, bytes))
                continue;
            // Needed for the list above, which was read under the full limit and may exceed what
            // is left by now.
            if (bytes.size() > left)
                continue;
            left -= bytes.size();
            items.push_back({type, std::move(bytes)});
        }
        editing::TClipboardSnapshot clipboard(items);
        {
            // The snapshot is declared outside this block, so it is still alive when the scope
            // uninstalls it.
            TDropClipboardScope scope(clipboard);
            model::TStateFlagScope flags(doc, model::TStateFlag::NoCaretScrolling);
            editing::TPasteData paste;
            paste.Kind = editing::TPasteKind::Clipboard;
            paste.Command = editing::PasteMode::Ordinary;
            editing::actions::Paste(doc, paste);
        }
        // Must follow the paste, as it records the document's last step. PairMoveWithDrop compares
        // that step's id once the source has deleted its selection.
        if (drag.FromThisProgram)
            NoteDropPaste(m_form);
    } else if (m_clip) {
        // The drag names its clip: a drag from another running copy places that clip. Only a file
        // of the collections is taken; otherwise the selected insert is placed.
        std::u16string& current = platform::ClipLibraryOptions().RecentClip;
        // A copy, since current refers to the option itself. The dragged clip takes its place only
        // while the command runs, and the user's own choice is put back after it.
        const std::u16string kept = current;
        std::string named;
        if (data.Read(ClipLibraryMime, MaxClipPathBytes, named)) {
            const std::u16string path = host::Utf8ToUtf16(named);
            if (IsCollectionFile(path))
                current = path;
        }
        shell.ExecuteCommand(TCommandId::PlaceInsert);
        current = kept;
    }
    // Sounds come back on before the one that ends the drag, which would otherwise be muted too.
    shell.MuteSounds(false);
    shell.PlaySound(TSoundId::DragEnd, false);
    return effect;
}

// Switching the live pane is all this target does; it refuses the drag itself, and its DragOver
// and Drop do the same.
uint32_t TPaneDropTarget::DragEnter(const TDragInfo&)
{
    if (model::TDoc* doc = m_form.Doc())
        layout::ProgramViewPainter().SwitchSplitViewPane(*doc, true);
    return host::DropEffect::None;
}

} // namespace docwindow
