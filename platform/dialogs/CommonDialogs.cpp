/*
 * Runs the file, folder and colour dialogs modally and carries their settings between the
 * program's options and the host's dialogs. The `Execute` methods build a request, run it through
 * `TaskModalDialog`, which disables the program's other windows for that time, and then store the
 * outcome. While a file dialog is up, its callbacks update the current path, folder and filter and
 * place the program's own panel in the extra area. Dialog sizes and custom colours live in the
 * options; the last folders live in a process-wide map keyed by slot. Folder slot and initial
 * folder apply to one run only.
 */
#include "platform/dialogs/CommonDialogs.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/window/CommonDialogs.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/ui/TApp.h"

#include <algorithm>
#include <array>
#include <map>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Placement on the main window's monitor

/// The monitor the main window keeps up to date; the desktop's screen until it has one.
static host::TRect CommonDlgMonitor()
{
    host::TRect screen{0, 0, graphics::ScreenWidth(), graphics::ScreenHeight()};
    if (screen.IsEmpty())
        screen = host::GetScreenRect();
    return screen;
}

// Moves the window without changing its size, stacking order or activation: 400 by 300 on a 1920
// by 1080 monitor at the origin lands at 760, 390.
void CenterWindowOnScreen(host::THwnd window)
{
    host::TRect rect;
    if (!host::GetWindowRect(window, rect))
        return;
    const host::TRect monitor = CommonDlgMonitor();
    host::SetWindowPos(window, host::NullHwnd, monitor.Left + (monitor.Width() - rect.Width()) / 2,
                       monitor.Top + (monitor.Height() - rect.Height()) / 2, 0, 0,
                       host::SWP_NOSIZE | host::SWP_NOZORDER | host::SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// The last folders

static std::map<int, std::u16string>& CommonDlgLastFolders()
{
    // Allocated once and never freed, so the map stays usable while other static objects are
    // destroyed at exit.
    static auto* folders = new std::map<int, std::u16string>();
    return *folders;
}

// A slot without an entry gives an empty string and, thanks to `find`, does not create one.
std::u16string LastFolder(int slot)
{
    const auto found = CommonDlgLastFolders().find(slot);
    return found != CommonDlgLastFolders().end() ? found->second : std::u16string();
}

// A negative slot means that nothing is remembered.
void SetLastFolder(int slot, std::u16string_view folder)
{
    if (slot >= 0)
        CommonDlgLastFolders()[slot] = std::u16string(folder);
}

void ClearLastFolders()
{
    CommonDlgLastFolders().clear();
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" because the root keeps its slash, and a name without a
// slash gives an empty string.
static std::u16string CommonDlgFolderOf(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return {};
    return std::u16string(path.substr(0, slash == 0 ? 1 : slash));
}

// ---------------------------------------------------------------------------------------------
// TCommonDialog

TCommonDialog::TCommonDialog(TComponent* owner) : TComponent(owner) {}

TCommonDialog::~TCommonDialog() = default;

const char* TCommonDialog::ClassName() const
{
    return "TCommonDialog";
}

void TCommonDialog::DoLayout() {}
void TCommonDialog::DoSelectionChange() {}
void TCommonDialog::DoFolderChange() {}
void TCommonDialog::DoTypeChange(int32_t) {}

bool TCommonDialog::TaskModalDialog(const std::function<bool()>& dialog)
{
    // Both windows are noted before anything is disabled, since disabling windows and opening the
    // dialog can change them.
    const host::THwnd active = host::GetActiveWindow();
    // The keyboard goes back where it was (the document), not to the first control of the window.
    const host::THwnd focus = host::GetFocus();
    std::vector<host::THwnd> disabled;
    if (HasApp())
        disabled = App().DisableTaskWindows(host::NullHwnd);
    m_running = true;
    // Runs on both the normal and the throwing path. The windows are enabled before the activation
    // and focus go back, because a disabled window cannot take input. Each handle is checked
    // first, as its window may have been destroyed while the dialog ran.
    auto restore = [&] {
        m_running = false;
        if (HasApp())
            App().EnableTaskWindows(disabled);
        if (active != host::NullHwnd && host::IsWindow(active))
            host::SetActiveWindow(active);
        if (focus != host::NullHwnd && host::IsWindow(focus))
            host::SetFocus(focus);
    };
    bool result = false;
    try {
        result = dialog();
    } catch (...) {
        // Without this an exception would leave the program's windows disabled.
        restore();
        throw;
    }
    restore();
    return result;
}

// ---------------------------------------------------------------------------------------------
// TOpenDialog

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}

TOpenDialog::~TOpenDialog()
{
    delete m_panel;
}

const char* TOpenDialog::ClassName() const
{
    return "TOpenDialog";
}

const char* TSaveDialog::ClassName() const
{
    return "TSaveDialog";
}

bool TOpenDialog::Execute()
{
    return DoExecute(false);
}

bool TSaveDialog::Execute()
{
    return DoExecute(true);
}

std::u16string TOpenDialog::GetFileName() const
{
    // While the dialog runs this is the path selected in it; `FileName` changes only once a choice
    // is accepted.
    return Running() ? m_current : FileName;
}

host::TRect TOpenDialog::GetStaticRect()
{
    // Empty until the dialog has reported its extra area and the panel has its window.
    return m_panel && m_panel->HasWindow() ? m_panel->GetClientRect() : host::TRect{};
}

// Called by the dialog for each layout of the extra area. The first call creates the panel inside
// that foreign window; later ones only resize it. `DoLayout` comes last, so it finds the panel in
// its new size.
void TOpenDialog::AreaChanged(host::THwnd area)
{
    host::TRect client;
    if (!host::GetClientRect(area, client))
        return;
    if (!m_panel) {
        auto* panel = new TPanel(nullptr);
        panel->SetBevelOuter(bvNone);
        panel->SetForeignParent(area);
        m_panel = panel;
    }
    m_panel->SetBounds(0, 0, client.Width(), client.Height());
    // The window is created only after the parent and bounds are set, so it appears in the right
    // place.
    if (!m_panel->HasWindow()) {
        m_panel->HandleNeeded();
        m_panel->Show();
    }
    DoLayout();
}

void TOpenDialog::DoSelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TOpenDialog::DoFolderChange()
{
    if (OnFolderChange)
        OnFolderChange(this);
}

void TOpenDialog::DoTypeChange(int32_t newIndex)
{
    if (OnTypeChange)
        OnTypeChange(this, newIndex);
}

// Shared by the open and save dialogs. Returns true only if the user accepted and at least one
// file came back.
bool TOpenDialog::DoExecute(bool save)
{
    Files.clear();
    Initialised = false;
    host::TFileDialogRequest request;
    request.Owner = HasApp() ? App().Handle() : host::NullHwnd;
    request.Save = save;
    request.MultiSelect = (Options & openoption::ofAllowMultiSelect) != 0;
    request.FileMustExist = (Options & openoption::ofFileMustExist) != 0;
    request.OverwritePrompt = (Options & openoption::ofOverwritePrompt) != 0;
    // A save dialog never picks folders, even if the option is set.
    request.PickFolder = !save && (Options & openoption::ofPickFolder) != 0;
    request.Title = host::Utf8ToUtf16(Title);
    request.Filter = host::Utf8ToUtf16(Filter);
    request.FilterIndex = FilterIndex;
    request.FileName = FileName;
    // The box that opens the files read-only shows unless the options hide it.
    if (!save && !(Options & openoption::ofHideReadOnly) && !request.PickFolder) {
        request.ReadOnlyCaption = u"Ouvrir en lecture seule";
        request.ReadOnly = (Options & openoption::ofReadOnly) != 0;
    }
    if (save && OnNameChosen)
        request.OnNameChosen = [this](std::u16string& path, int32_t& index) {
            return OnNameChosen(this, path, index);
        };

    // The starting folder comes from `InitialDir`, then from the folder of `FileName`, then from
    // the one remembered for the slot; the first that is not empty counts.
    std::u16string folder = InitialDir;
    if (folder.empty())
        folder = CommonDlgFolderOf(FileName);
    if (folder.empty() && FolderSlot >= 0)
        folder = LastFolder(FolderSlot);
    // A trailing slash goes, except the root's own.
    if (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    request.Folder = folder;

    // The size the user gave the dialog last, as a share of the monitor, centred on it.
    std::array<uint8_t, 4>& sizes = GeneralOptions().ODlgData;
    const host::TRect monitor = CommonDlgMonitor();
    // The program's column comes on top of the size the user gave the standard controls.
    const int32_t extra = std::max(0, ExtraAreaWidth);
    // Sizes 2 and 3 are the width and height in percent of the monitor. With a monitor 1920 wide,
    // 50 gives 960, and an extra area of 200 makes 1160; the sum is capped at the monitor's width.
    const int32_t base = host::MulDiv(monitor.Width(), sizes[2], 100);
    const int32_t width = base > 0 ? std::min(monitor.Width(), base + extra) : 0;
    const int32_t height = host::MulDiv(monitor.Height(), sizes[3], 100);
    // If either share is 0, `Bounds` is left unset.
    if (width > 0 && height > 0) {
        const int32_t left = monitor.Left + (monitor.Width() - width) / 2;
        const int32_t top = monitor.Top + (monitor.Height() - height) / 2;
        request.Bounds = {left, top, left + width, top + height};
    }

    // Kept because the type callback changes `FilterIndex` while the dialog is still open.
    const int32_t filterIndexBefore = FilterIndex;
    m_current = FileName;
    request.OnTypeChange = [this](int32_t index) {
        // Reports only real changes, and stores the new index first so the handler sees it.
        if (index != FilterIndex) {
            FilterIndex = index;
            DoTypeChange(index);
        }
    };
    m_folder = folder;
    request.OnFolderChange = [this](const std::u16string& shown) {
        m_folder = shown;
        DoFolderChange();
    };
    request.OnSelectionChange = [this](const std::u16string& path) {
        m_current = path;
        DoSelectionChange();
    };
    request.ExtraAreaWidth = std::max(0, ExtraAreaWidth);
    request.OnLayout = [this](host::THwnd area) {
        AreaChanged(area);
    };
    host::TFileDialogResult result;
    bool chosen = false;
    try {
        chosen = TaskModalDialog([&] {
            result = host::RunFileDialog(request);
            return result.Accepted;
        });
    } catch (...) {
        // The panel sits in the dialog's area, so it must not outlive the dialog on this path
        // either.
        delete m_panel;
        m_panel = nullptr;
        throw;
    }
    // The panel and the controls it owns go with the dialog's area.
    delete m_panel;
    m_panel = nullptr;

    // Stored whether or not a file was chosen. The extra width is taken off first, or the dialog
    // would grow by it at each run: 1160 - 200 = 960 gives 50 again. The clamp to 0 to 95 also
    // keeps the value within a byte.
    if (result.FinalSize.Cx > 0 && result.FinalSize.Cy > 0 && !monitor.IsEmpty()) {
        sizes[2] =
            uint8_t(std::clamp(host::MulDiv(result.FinalSize.Cx - extra, 100, monitor.Width()), 0, 95));
        sizes[3] = uint8_t(std::clamp(host::MulDiv(result.FinalSize.Cy, 100, monitor.Height()), 0, 95));
    }
    if (chosen && !result.Files.empty()) {
        Files = result.Files;
        FileName = Files.front();
        FilterIndex = result.FilterIndex;
        // The read-only option follows the box's final state, so the caller reads the answer from
        // `Options`.
        if (!save && !(Options & openoption::ofHideReadOnly))
            Options = result.ReadOnly ? uint16_t(Options | openoption::ofReadOnly)
                                      : uint16_t(Options & ~openoption::ofReadOnly);
        if (FolderSlot >= 0)
            SetLastFolder(FolderSlot, CommonDlgFolderOf(FileName));
    } else {
        // A cancelled dialog leaves the filter as it was before the run.
        FilterIndex = filterIndexBefore;
    }
    // These settings last for one run: a caller sets the initial folder and slot before each
    // `Execute`, otherwise slot 0 applies.
    m_folder.clear();
    InitialDir.clear();
    FolderSlot = 0;
    return chosen && !Files.empty();
}

// ---------------------------------------------------------------------------------------------
// TColorDialog

const char* TColorDialog::ClassName() const
{
    return "TColorDialog";
}

bool TColorDialog::Execute()
{
    // The options keep the 16 colours as 64 bytes, red first; an unset one (all 0xFF) shows white.
    std::array<uint8_t, 64>& stored = GetOptionsHolder().Colors.CustomColors;
    std::array<host::TColorRef, 16> custom{};
    for (size_t i = 0; i < 16; ++i)
        custom[i] = (host::TColorRef(stored[4 * i]) | host::TColorRef(stored[4 * i + 1]) << 8 |
                     host::TColorRef(stored[4 * i + 2]) << 16) &
                    0xFFFFFF;
    // A copy of what the dialog was given, to tell afterwards which colours it changed.
    const std::array<host::TColorRef, 16> shown = custom;
    host::TColorRef color = Color;
    const bool chosen = TaskModalDialog(
        [&] { return host::RunColorDialog(HasApp() ? App().Handle() : host::NullHwnd, color, custom); });
    // Edited custom colours are kept even when the dialog itself is cancelled.
    for (size_t i = 0; i < 16; ++i) {
        // Skipping unchanged entries keeps an unset one at all 0xFF; writing it back would clear
        // its fourth byte.
        if (custom[i] == shown[i])
            continue;
        stored[4 * i] = uint8_t(custom[i]);
        stored[4 * i + 1] = uint8_t(custom[i] >> 8);
        stored[4 * i + 2] = uint8_t(custom[i] >> 16);
        stored[4 * i + 3] = 0;
    }
    if (chosen)
        Color = color;
    return chosen;
}

// ---------------------------------------------------------------------------------------------
// The folder dialog

bool RunFolderDialog(std::u16string_view title, std::u16string& path)
{
    TOpenDialog dialog(nullptr);
    dialog.Options = openoption::ofPickFolder | openoption::ofHideReadOnly;
    dialog.Title = host::Utf16ToUtf8(title);
    // With a negative slot the run neither reads nor changes a remembered folder.
    dialog.FolderSlot = -1;
    // A folder that is gone opens the dialog on what is left of its path.
    std::u16string start = path;
    // Each pass cuts one path component. The search starts before the last character, so a
    // trailing slash does not count: a missing "/a/b/" becomes "/a", then "/". A relative name
    // without a slash becomes empty, which also ends the loop.
    while (start.size() > 1 && !FolderExists(start)) {
        const size_t slash = start.find_last_of(u'/', start.size() - 2);
        start =
            slash == std::u16string::npos ? std::u16string() : start.substr(0, std::max<size_t>(1, slash));
    }
    dialog.InitialDir = start;
    // On cancel `path` keeps the caller's value.
    if (!dialog.Execute() || dialog.Files.empty())
        return false;
    path = dialog.Files.front();
    // The result carries no trailing slash unless it is the root itself.
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    return true;
}

} // namespace platform
