#pragma once

// The inserts page of the control board: the collections as a folder tree above the inserts of the
// chosen folder, and a preview of the selected insert below. The selected insert is the one the
// insert commands act on (the option "RecentClip"); a double click places it in the document, the
// Suppr key deletes it, and it can be dragged into a document window.

#include "panels/board/TBoardPage.h"
#include "panels/cliplib/ClipCaches.h"
#include "panels/cliplib/ClipLibrary.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TColorCheckBox;
class TImage;
class TListBoxEx;
class TPanel;
class TSpeedButton;
class TTreeViewEx;
} // namespace platform

namespace panels::cliplib {

/// The picture of the zoom button (shared with the file previews).
constexpr int32_t ZoomPicture = 1000000024;
/// What the list holds for a folder without inserts.
extern const char16_t* const NoClips;
/// The headings above the tree and above the list.
extern const char16_t* const FoldersHeading;
extern const char16_t* const ClipsHeading;

/// "ClipLib" "Flags" bits.
namespace ClipFlag {
constexpr uint8_t Thumbnails = 1, Preview = 2, Popup = 4;
}

class TClipLibPanel final : public platform::TCustomControl, public board::TBoardPage {
public:
    TClipLibPanel(platform::TComponent* owner, board::TBoardHost& host);
    ~TClipLibPanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override;
    std::string DescribeForTests() override;

    /// The folder whose inserts the list shows; nullptr before the first refresh.
    TClipLibFolder* CurrentFolder() const;
    const std::u16string& CurrentFolderPath() const { return m_folderPath; }
    /// Shows another folder's inserts, as a click in the tree does.
    void ChooseFolder(TClipLibFolder* folder);
    /// Selects an insert of the list, as a click does; the first for -1 ... −1 clears.
    void ChooseClip(int32_t index);
    /// The "Vignettes" and "Aperçu" boxes clicked.
    void SetThumbnails(bool on);
    void SetPreview(bool on);
    /// Draws the preview of `RecentClip` now (the idle work does when it is outdated).
    void UpdatePreview();
    bool PreviewOutdated() const { return m_previewOutdated; }
    bool PreviewShown() const { return m_previewShown; }
    /// The zoom button: the selected insert at full size.
    void Zoom();
    void ArrangeControls();

    platform::TListBoxEx& List() const { return *m_list; }
    platform::TTreeViewEx& Tree() const { return *m_tree; }
    bool ThumbnailMode() const { return m_thumbnailMode; }
    bool BottomAreaShown() const;
    /// The list's item count shown, columns and item height.
    int32_t ListColumns() const;
    TClipIconCache& Icons() { return m_icons; }
    /// The list's mouse, as the list reports it (tests play them).
    void ListMouseDown(bool left, int32_t x, int32_t y);
    void ListMouseMove(bool leftOnly, int32_t x, int32_t y);
    void ListKeyDown(uint16_t& key);
    /// How many drags started.
    int32_t Drags() const { return m_drags; }
    const std::u16string& ListHint() const { return m_hint; }

protected:
    void Paint() override;

private:
    void RebuildTree();
    void FillClipList();
    void FolderChanged();
    void SelectionToRecentClip();
    void DrawListItem(int32_t index, const host::TRect& rect, uint32_t state);
    void ShowNothing();
    TClipLibFolder* FolderOfNode(int32_t id) const;
    int32_t NodeOfFolder(const TClipLibFolder* folder) const;

    board::TBoardHost& m_host;
    platform::TTreeViewEx* m_tree = nullptr;
    platform::TColorCheckBox* m_thumbBox = nullptr;
    platform::TListBoxEx* m_list = nullptr;
    platform::TPanel* m_bottom = nullptr;
    platform::TColorCheckBox* m_previewBox = nullptr;
    platform::TSpeedButton* m_zoom = nullptr;
    platform::TImage* m_image = nullptr;

    TClipIconCache m_icons;
    /// The tree's folders, a node's id being its index.
    std::vector<TClipLibFolder*> m_nodeFolders;
    std::u16string m_folderPath;
    std::u16string m_previewPath;
    std::u16string m_hint;
    host::TPoint m_press{};
    int32_t m_treeLeft = 0;
    int32_t m_treeTop = 0;
    int32_t m_previewWidth = -1;
    int32_t m_arrangedWidth = -1;
    int32_t m_arrangedHeight = -1;
    int32_t m_clipLabelTop = 0;
    int32_t m_drags = 0;
    bool m_previewShown = false;
    bool m_previewOutdated = true;
    bool m_thumbnailMode = false;
    bool m_ready = true;
    bool m_pageShown = false;
};

/// The inserts page when it has been made; nullptr otherwise.
TClipLibPanel* ShownClipLibPanel();
/// The page is made and shown on a board.
bool ClipLibPanelShowing();

} // namespace panels::cliplib
