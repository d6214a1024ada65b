/*
 * Implements a volume chooser and a folder list that keep each other in step. Choosing a volume
 * calls the folder list's SetDrive, which moves to the same path on that volume or to its mount
 * point; opening a folder on another volume calls the drive box's SetDrive in turn. The two hold
 * plain pointers to each other, cleared from both sides when either is unlinked or destroyed.
 * Change handlers run in the middle of these calls and may free a control, so the code checks a
 * TControlWatch before it goes on using members.
 */
#include "platform/controls/DriveLists.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/Collation.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Glyphs.h"
#include "model/Units.h"
#include "platform/system/AppFolders.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
using namespace host;
using namespace graphics;

namespace {

namespace fs = std::filesystem;

/// The mount point that holds a folder, "/" kept as it is.
std::u16string MountOfFolder(std::u16string_view path)
{
    if (path.empty())
        return {};
    return Utf8ToUtf16(MountRootOf(ToNativePath(path)));
}

/// The part of a folder below a mount point, without leading or trailing '/'.
std::u16string BelowMount(std::u16string_view path, std::u16string_view root)
{
    // The root's length is cut off without comparing the text, so the caller must pass a root that
    // holds the path. With root "/mnt/usb", "/mnt/usb/a/b/" becomes "/a/b/" and then "a/b".
    std::u16string rest(path.substr(std::min(path.size(), root.size())));
    while (!rest.empty() && rest.front() == u'/')
        rest.erase(rest.begin());
    while (!rest.empty() && rest.back() == u'/')
        rest.pop_back();
    return rest;
}

std::u16string JoinBelow(std::u16string_view root, std::u16string_view rest)
{
    std::u16string out = AddTrailingBackslash(root);
    out += rest;
    return AddTrailingBackslash(out);
}

/// The parent of a folder given with a trailing '/' ("/" stays "/").
std::u16string ParentFolder(std::u16string_view folder)
{
    std::u16string out = RemoveTrailingBackslash(folder);
    const size_t slash = out.find_last_of(u'/');
    // "/a/b/" gives "/a/", and "/a/" gives "/". A name without any slash also ends at "/", so a
    // caller that climbs step by step always reaches the root.
    if (slash == std::u16string::npos || out == u"/")
        return u"/";
    out.resize(slash + 1);
    return out;
}

/// Draws glyph `index` of the shared strip at (x, centred in `rect`), `height` rows high at most.
int32_t DrawStripGlyph(TCanvas& canvas, int32_t index, const TRect& rect, int32_t x, int32_t height)
{
    std::unique_ptr<TBitmap> glyph = CutSharedGlyph(index, ResolveColor(canvas.Brush().Color()));
    if (!glyph)
        return 0;
    const int32_t w = glyph->Width();
    // A height of 0 means the whole glyph. A taller glyph loses rows equally at top and bottom: 16
    // rows cut to 11 start at source row 2.
    const int32_t h = height > 0 ? std::min(height, glyph->Height()) : glyph->Height();
    const int32_t sourceTop = (glyph->Height() - h) / 2;
    const int32_t top = rect.Top + (rect.Height() - h) / 2;
    canvas.CopyRect({x, top, x + w, top + h}, glyph->Canvas(), {0, sourceTop, w, sourceTop + h});
    return w;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TDriveComboBox

TDriveComboBox::TDriveComboBox(TComponent* owner) : TComboBox(owner)
{
    SetStyle(csOwnerDrawFixed);
    VolumeSource = [] {
        return ListVolumes();
    };
}

TDriveComboBox::~TDriveComboBox()
{
    // The folder list must not keep a pointer to a freed drive box.
    if (m_dirList)
        m_dirList->m_driveCombo = nullptr;
}

const char* TDriveComboBox::ClassName() const
{
    return "TDriveComboBox";
}

void TDriveComboBox::BuildList()
{
    Items().Clear();
    m_roots.clear();
    // An empty VolumeSource gives an empty list.
    const std::vector<TVolume> volumes = VolumeSource ? VolumeSource() : std::vector<TVolume>();
    for (const TVolume& volume : volumes) {
        if (volume.Type == TDriveType::CdRom)
            continue;
        const bool removable = volume.Type == TDriveType::Removable;
        // Every type other than Removable counts as fixed here, so FixedOnly keeps network volumes
        // too.
        if ((removable && DriveFilter == TDriveFilter::FixedOnly) ||
            (!removable && DriveFilter == TDriveFilter::RemovableOnly))
            continue;
        std::u16string name;
        // A network volume shows its device, or its label when it has none, without brackets.
        // Other volumes show the label in brackets, as in "/mnt/usb  [DATA]", or the mount point
        // alone.
        if (volume.Type == TDriveType::Remote)
            name = Utf8ToUtf16(!volume.Device.empty() ? volume.Device : volume.Label);
        else if (!volume.Label.empty())
            name = u"[" + Utf8ToUtf16(volume.Label) + u"]";
        const std::u16string root = Utf8ToUtf16(volume.Root);
        std::u16string text = root;
        if (!name.empty())
            text += u"  " + name;
        const int32_t index = Items().AddW(text);
        // The number stored with the item tells DrawItem which glyph to draw: 3 for a removable
        // volume, 2 for the others.
        Items().PutObject(index, removable ? 3 : 2);
        // Roots are added in step with the items, because Click and SetDrive use one index for
        // both.
        m_roots.push_back(root);
    }
}

void TDriveComboBox::CreateWnd()
{
    TComboBox::CreateWnd();
    if (!HasWindow())
        return;
    BuildList();
    // A drive set before the window existed is selected now that the roots are known; one that is
    // not in the list leaves no selection.
    const auto it = std::find(m_roots.begin(), m_roots.end(), m_drive);
    SetItemIndex(it == m_roots.end() ? -1 : int32_t(it - m_roots.begin()));
}

void TDriveComboBox::SetDrive(std::u16string_view root)
{
    // The same drive is let through while no item is selected, so that its item can still be
    // chosen.
    if (root.empty() || (ItemIndex() >= 0 && root == m_drive))
        return;
    m_drive = std::u16string(root);
    const auto it = std::find(m_roots.begin(), m_roots.end(), m_drive);
    if (it != m_roots.end())
        SetItemIndex(int32_t(it - m_roots.begin()));
    TControlWatch watch(this);
    // The folder list moves before Change runs, so a handler already sees the new folder there.
    if (m_dirList)
        m_dirList->SetDrive(m_drive);
    if (watch.Alive())
        Change();
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list)
{
    if (list == m_dirList)
        return;
    if (m_dirList) {
        m_dirList->m_driveCombo = nullptr;
        RemoveFreeNotification(m_dirList);
    }
    m_dirList = list;
    if (list) {
        // A list belongs to one drive box at a time, so the box that had it before loses its link.
        if (list->m_driveCombo && list->m_driveCombo != this)
            list->m_driveCombo->m_dirList = nullptr;
        list->m_driveCombo = this;
        FreeNotification(list);
    }
}

void TDriveComboBox::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == TOperation::Remove && component == m_dirList)
        m_dirList = nullptr;
}

void TDriveComboBox::Click()
{
    TControlWatch watch(this);
    TComboBox::Click();
    // The base Click may free this control; -1 then skips the rest.
    const int32_t index = watch.Alive() ? ItemIndex() : -1;
    if (index >= 0 && index < int32_t(m_roots.size()))
        SetDrive(m_roots[size_t(index)]);
}

void TDriveComboBox::DrawItem(int32_t index, const TRect& rect, TOwnerDrawState)
{
    TCanvas& canvas = Canvas();
    canvas.FillRect(rect);
    if (index < 0 || index >= Items().Count())
        return;
    const int32_t glyph = Items().GetObject(index) == 3 ? 3 : 2;
    const int32_t x = rect.Left + InterfaceMetrics().SmallMargin;
    // The glyph is limited to 11 rows, scaled from 96 DPI, to fit the line.
    const int32_t width = DrawStripGlyph(canvas, glyph, rect, x, ScaleFrom96DPI(11));
    TRect text{x + width + model::ScaleByUIFont(6), rect.Top, rect.Right, rect.Bottom};
    TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(TBkMode::Transparent);
    // The text takes the canvas font's colour, so a selection colour set there before the call is
    // kept.
    dc->SetTextColor(ResolveColor(canvas.Font().Color()));
    host::DrawText(*dc, Items().GetW(index), text,
                   DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ---------------------------------------------------------------------------------------------
// TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TListBox(owner)
{
    SetStyle(lbOwnerDrawFixed);
}

TDirectoryListBox::~TDirectoryListBox()
{
    if (m_driveCombo)
        m_driveCombo->m_dirList = nullptr;
}

const char* TDirectoryListBox::ClassName() const
{
    return "TDirectoryListBox";
}

void TDirectoryListBox::Notification(TComponent* component, TOperation operation)
{
    TListBox::Notification(component, operation);
    if (operation == TOperation::Remove && component == m_driveCombo)
        m_driveCombo = nullptr;
}

std::u16string TDirectoryListBox::DriveOf(std::u16string_view path) const
{
    if (path.empty())
        return {};
    // The linked drive box's volumes first: the deepest one that holds the path.
    std::u16string best;
    if (m_driveCombo) {
        for (const std::u16string& root : m_driveCombo->Roots()) {
            // The character after the root must be a slash, so "/mnt/usb" does not claim
            // "/mnt/usb2/x". The root "/" holds every path but loses to any longer match.
            const bool holds = root == u"/" || path == root ||
                               (path.size() > root.size() && path.substr(0, root.size()) == root &&
                                path[root.size()] == u'/');
            if (holds && root.size() > best.size())
                best = root;
        }
    }
    return !best.empty() ? best : MountOfFolder(path);
}

void TDirectoryListBox::BuildList()
{
    Items().BeginUpdate();
    Items().Clear();
    m_pathLines = 0;
    if (!m_directory.empty()) {
        const std::u16string root = DriveOf(m_directory);
        // The path from the mount point down; the current folder's line is the last of them.
        Items().AddW(root);
        Items().PutObject(0, 1);
        // Starting from an empty string for "/" makes the next line "/home" and not "//home".
        std::u16string path = root == u"/" ? std::u16string() : root;
        const std::u16string below = BelowMount(m_directory, root);
        size_t start = 0;
        while (start < below.size()) {
            size_t end = below.find(u'/', start);
            if (end == std::u16string::npos)
                end = below.size();
            path += u"/";
            path += below.substr(start, end - start);
            Items().PutObject(Items().AddW(path), 1);
            start = end + 1;
        }
        m_pathLines = Items().Count();
        // The subfolders, in the locale's order; a folder that cannot be read has none.
        std::vector<std::u16string> names;
        std::error_code error;
        // The error-code forms keep an unreadable folder from throwing. If reading fails halfway,
        // the names found so far are still listed.
        for (fs::directory_iterator it(ToNativePath(m_directory), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code typeError;
            // Links to folders pass this test because is_directory follows them; an entry whose
            // type cannot be read is skipped.
            if (!it->is_directory(typeError) || typeError)
                continue;
            const std::u16string name = Utf8ToUtf16(it->path().filename().string());
            // Dot-folders are hidden by the desktop's convention.
            if (name.empty() || name.front() == u'.')
                continue;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
            const int order = CompareLocaleText(a, b, TCaseRule::Ignore);
            // Names that differ only in case fall back to a plain comparison, which gives them a
            // fixed order.
            return order != 0 ? order < 0 : a < b;
        });
        for (const std::u16string& name : names)
            Items().PutObject(Items().AddW(m_directory + name), 0);
    }
    Items().EndUpdate();
    if (HasWindow() && m_pathLines > 0)
        SetItemIndex(m_pathLines - 1);
}

void TDirectoryListBox::CreateWnd()
{
    TListBox::CreateWnd();
    if (HasWindow())
        BuildList();
}

void TDirectoryListBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TDirectoryListBox::Click()
{
    TControlWatch watch(this);
    TListBox::Click();
    if (watch.Alive() && ItemIndex() >= 0)
        SetDirectory(Items().GetW(ItemIndex()));
}

void TDirectoryListBox::SetDirectory(std::u16string_view value)
{
    if (value.empty())
        return;
    std::u16string path = AddTrailingBackslash(value);
    if (path == m_directory)
        return;
    // A folder that went away shows its nearest existing ancestor.
    while (!FolderExists(path) && path != u"/")
        path = ParentFolder(path);
    // The climb may end at the folder already shown: with "/a/" current, a missing "/a/gone" comes
    // back to "/a/", and nothing is rebuilt or reported.
    if (path == m_directory)
        return;
    const std::u16string oldRoot = DriveOf(m_directory);
    const std::u16string newRoot = DriveOf(path);
    TControlWatch watch(this);
    // The new folder is stored before the drive box is told. When the box calls back into
    // SetDrive, the volume already matches and the call returns without moving the folder.
    m_directory = path;
    if (newRoot != oldRoot) {
        Changing = true;
        if (m_driveCombo)
            m_driveCombo->SetDrive(newRoot);
        else
            SetDrive(newRoot);
        // The drive box's change handler may have freed this list, so not even Changing may be
        // reset then.
        if (!watch.Alive())
            return;
        Changing = false;
    }
    BuildList();
    Change();
}

void TDirectoryListBox::SetDrive(std::u16string_view root)
{
    if (root.empty())
        return;
    const std::u16string oldRoot = DriveOf(m_directory);
    if (root == oldRoot)
        return;
    // The same path below the new mount point when it exists there, else the mount point itself.
    const std::u16string moved = JoinBelow(root, BelowMount(m_directory, oldRoot));
    // Moving from "/mnt/usb/a/" to "/data" tries "/data/a/" first. With no current folder the
    // mount point is taken at once.
    m_directory = !m_directory.empty() && FolderExists(moved) ? moved : AddTrailingBackslash(root);
    // While SetDirectory is passing on a volume change, it does the rebuild and the notification
    // itself, once.
    if (Changing)
        return;
    BuildList();
    Change();
}

void TDirectoryListBox::DrawItem(int32_t index, const TRect& rect, TOwnerDrawState)
{
    TCanvas& canvas = Canvas();
    canvas.FillRect(rect);
    if (index < 0 || index >= Items().Count())
        return;
    const bool onPath = Items().GetObject(index) == 1;
    const int32_t step = model::ScaleByUIFont(12);
    // Each path line is one step deeper than the line above, and all subfolders share the next
    // depth. With a step of 12 and three path lines, the path indents are 3, 15 and 27 and the
    // subfolders start at 39.
    const int32_t indent = (onPath ? index : m_pathLines) * step + 3;
    const int32_t width = DrawStripGlyph(canvas, onPath ? 1 : 0, rect, rect.Left + indent, 0);
    const std::u16string item = Items().GetW(index);
    // The first line shows the whole mount point, the others only their last name.
    const std::u16string text = index == 0 ? item : ExtractFileName(RemoveTrailingBackslash(item));
    TRect place{rect.Left + indent + width + 4, rect.Top, rect.Right, rect.Bottom};
    TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(TBkMode::Transparent);
    dc->SetTextColor(ResolveColor(canvas.Font().Color()));
    host::DrawText(*dc, text, place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

bool TDirectoryListBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "OnChange")
        return BindLayoutEvent(this, name, value);
    return TListBox::SetProperty(name, value);
}

} // namespace platform
