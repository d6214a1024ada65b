#pragma once

#include "host/shell/Drives.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListBox.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class TDirectoryListBox;

/// Which volumes a drive list offers.
enum class TDriveFilter : uint8_t { Every, FixedOnly, RemovableOnly };

/// The mounted volumes, in the place of drive letters: each item is a mount point and its label, with
/// the glyph of a fixed or a removable drive. A linked folder list follows the chosen volume.
class TDriveComboBox : public TComboBox {
public:
    explicit TDriveComboBox(TComponent* owner);
    ~TDriveComboBox() override;
    const char* ClassName() const override;

    TDriveFilter DriveFilter = TDriveFilter::Every;
    /// Where the volumes come from (the system's mounted volumes unless a test gives its own).
    std::function<std::vector<host::TVolume>()> VolumeSource;

    /// The current volume's mount point; empty at first.
    const std::u16string& Drive() const { return m_drive; }
    void SetDrive(std::u16string_view root);
    TDirectoryListBox* DirList() const { return m_dirList; }
    void SetDirList(TDirectoryListBox* list);
    /// The mount points of the items, in item order.
    const std::vector<std::u16string>& Roots() const { return m_roots; }
    void BuildList();

    void Click() override;
    void DrawItem(int32_t index, const host::TRect& rect, TOwnerDrawState state) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void CreateWnd() override;

private:
    friend class TDirectoryListBox;
    std::u16string m_drive;
    std::vector<std::u16string> m_roots;
    TDirectoryListBox* m_dirList = nullptr;
};

/// The current folder's path from its volume's mount point down, then its subfolders. Names are
/// case-sensitive and shown as stored; a folder that cannot be read lists no subfolders.
class TDirectoryListBox : public TListBox {
public:
    explicit TDirectoryListBox(TComponent* owner);
    ~TDirectoryListBox() override;
    const char* ClassName() const override;

    /// The current folder, with a trailing '/'; empty at first.
    const std::u16string& Directory() const { return m_directory; }
    /// Shows `path`, or its nearest existing ancestor; a change of volume is passed to the linked
    /// drive box.
    void SetDirectory(std::u16string_view path);
    /// Moves to another volume: the same path below its mount point when that folder exists there,
    /// else the mount point itself.
    void SetDrive(std::u16string_view root);
    TDriveComboBox* DriveCombo() const { return m_driveCombo; }
    /// The volume that holds a folder: the deepest mount point of the linked drive box that holds it,
    /// else the system's mount point.
    std::u16string DriveOf(std::u16string_view path) const;
    /// Set while a change of volume passes between the two controls.
    bool Changing = false;
    TNotifyEvent OnChange;

    virtual void BuildList();
    virtual void Change();
    void Click() override;
    void DrawItem(int32_t index, const host::TRect& rect, TOwnerDrawState state) override;
    void Notification(TComponent* component, TOperation operation) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateWnd() override;

private:
    friend class TDriveComboBox;
    std::u16string m_directory;
    int32_t m_pathLines = 0;
    TDriveComboBox* m_driveCombo = nullptr;
};

} // namespace platform
