#pragma once

// The open, save and colour dialogs: the desktop layer runs them; these classes fill them from their
// fields, follow them while they run and keep what outlives them (the dialog's size as a share of
// the main window's monitor, a last folder per kind of file, the 16 custom colours) in the options.

#include "host/base/Geometry.h"
#include "host/window/WindowTypes.h"
#include "platform/ui/TComponent.h"
#include "platform/ui/TControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class TWinControl;

/// The options of the open and save dialogs, a set.
namespace openoption {
constexpr uint16_t ofReadOnly = 1, ofOverwritePrompt = 2, ofHideReadOnly = 4, ofAllowMultiSelect = 8,
                   ofPathMustExist = 16, ofFileMustExist = 32, ofNoReadOnlyReturn = 64;
/// Folders only: the dialog answers the folder chosen.
constexpr uint16_t ofPickFolder = 128;
} // namespace openoption

/// What the common dialogs share: the run over disabled program windows and the events that the
/// dialog reports while it runs.
class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* owner);
    ~TCommonDialog() override;
    const char* ClassName() const override;

    /// True while the dialog runs.
    bool Running() const { return m_running; }
    virtual bool Execute() = 0;

    virtual void DoLayout();
    virtual void DoSelectionChange();
    virtual void DoFolderChange();
    virtual void DoTypeChange(int32_t newIndex);

protected:
    /// Runs `dialog` with the program's other windows disabled; they are enabled again and the
    /// active window given back on every path.
    bool TaskModalDialog(const std::function<bool()>& dialog);

private:
    bool m_running = false;
};

/// The open dialog; the extended open dialog with previews derives from it.
class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;
    const char* ClassName() const override;

    uint16_t Options = openoption::ofHideReadOnly;
    /// Pairs of description and patterns separated by "|" (UTF-8).
    std::string Filter;
    std::string Title;
    std::u16string FileName;
    TNotifyEvent OnSelectionChange;
    TNotifyEvent OnFolderChange;
    std::function<void(TComponent* sender, int32_t newIndex)> OnTypeChange;
    /// A save dialog's name accepted by the user (a full path; a name typed without extension has the
    /// chosen type's already) and the chosen type, before the question about replacing an existing
    /// file: the handler may change both; false keeps the dialog open.
    std::function<bool(TComponent* sender, std::u16string& fileName, int32_t& filterIndex)> OnNameChosen;
    /// Reset when the dialog starts, for descendants.
    bool Initialised = false;
    /// A slot of the last folders, one per kind of file; negative for none. Back to 0 after each run.
    int8_t FolderSlot = 0;
    /// Cleared after each run.
    std::u16string InitialDir;
    /// The chosen full paths.
    std::vector<std::u16string> Files;
    int32_t FilterIndex = 1;

    bool Execute() override;
    /// The current selection while the dialog runs, else FileName.
    std::u16string GetFileName() const;
    /// The folder the running dialog shows (as it told it last), else empty.
    const std::u16string& CurrentFolder() const { return m_folder; }
    /// The width descendants want for their own controls at the right of the standard ones; 0 for none.
    int32_t ExtraAreaWidth = 0;
    /// The area of descendants' controls while the dialog runs (their parent), else null. It fills the
    /// dialog's area and follows it; it is freed, with the controls it owns, when the dialog ends.
    TWinControl* ExtraPanel() const { return m_panel; }
    /// Where descendants may place their own controls: the client rectangle of `ExtraPanel`, empty
    /// when the dialog has no area or does not run.
    virtual host::TRect GetStaticRect();

    void DoSelectionChange() override;
    void DoFolderChange() override;
    void DoTypeChange(int32_t newIndex) override;

protected:
    bool DoExecute(bool save);

private:
    /// Puts the panel on the dialog's area (made on the first call) and lets descendants lay out.
    void AreaChanged(host::THwnd area);

    std::u16string m_current;
    std::u16string m_folder;
    TWinControl* m_panel = nullptr;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    const char* ClassName() const override;
    bool Execute() override;
};

/// The colour dialog; the 16 custom colours are shared through the options.
class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* owner) : TCommonDialog(owner) {}
    const char* ClassName() const override;
    host::TColorRef Color = 0;
    bool Execute() override;
};

/// The folder dialog: the open dialog showing folders only, titled `title`, opened on `path` (on its
/// nearest existing parent when it does not exist). True with `path` the chosen folder, without a
/// trailing '/'.
bool RunFolderDialog(std::u16string_view title, std::u16string& path);

/// The last folder of a slot (empty when none); slots belong to the callers.
std::u16string LastFolder(int slot);
void SetLastFolder(int slot, std::u16string_view folder);
void ClearLastFolders();

/// Moves a window, without resizing or activating it, to the centre of the main window's monitor.
void CenterWindowOnScreen(host::THwnd window);

} // namespace platform
