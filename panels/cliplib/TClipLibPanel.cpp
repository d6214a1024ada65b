#include "panels/cliplib/TClipLibPanel.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"

#include "docwindow/print/DocPreviewer.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Picture.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Input.h"
#include "model/Units.h"
#include "panels/board/ControlBoards.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBoxEx.h"
#include "platform/controls/TTreeViewEx.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <functional>

namespace panels::cliplib {

using model::ScaleByUIFont;
namespace vk = host::vk;

const char16_t* const NoClips = u"Aucun(e)";
const char16_t* const FoldersHeading = u"Dossiers des inserts :";
const char16_t* const ClipsHeading = u"Inserts :";

namespace {

constexpr int32_t Gap = 3;

TClipLibPanel*& PanelSlot()
{
    static TClipLibPanel* panel = nullptr;
    return panel;
}

uint8_t& Flags()
{
    return platform::ClipLibraryOptions().Flags;
}

std::u16string FolderPart(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? std::u16string_view()
                                                             : path.substr(0, slash + 1));
}

std::u16string NamePart(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

TClipLibPanel::TClipLibPanel(platform::TComponent* owner, board::TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    using namespace platform;
    SetName("ClipLibPanel");
    SetNoEraseBackground(true);
    m_tree = new TTreeViewEx(this);
    m_tree->SetParent(this);
    m_tree->LeftOffsetVar = &m_treeLeft;
    m_tree->TopLineVar = &m_treeTop;
    m_tree->OnChange = [this](TComponent*, host::TPoint) {
        FolderChanged();
    };
    m_tree->OnExpand = [this](TComponent*) {
        FolderChanged();
    };
    m_tree->OnDblClick = [this](TComponent*) {
        if (TTreeNodeEx* node = m_tree->Root().FindById(m_tree->SelectedId)) {
            node->Collapsed = !node->Collapsed;
            m_tree->RefreshContent();
        }
    };
    m_thumbBox = new TColorCheckBox(this);
    m_thumbBox->SetParent(this);
    m_thumbBox->SetCaption("Vignettes");
    m_thumbBox->OnClick = [this](TComponent*) {
        if (m_ready)
            SetThumbnails(m_thumbBox->Checked());
    };
    m_list = new TListBoxEx(this);
    m_list->SetName("ClipList");
    m_list->SetParent(this);
    m_list->SetStyle(lbOwnerDrawFixed);
    m_list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState state) {
        DrawListItem(index, rect, state);
    };
    m_list->OnClick = [this](TComponent*) {
        if (!m_ready)
            return;
        SelectionToRecentClip();
        m_host.RequestInterfaceUpdate();
    };
    m_list->OnDblClick = [this](TComponent*) {
        SelectionToRecentClip();
        m_host.RunCommand(platform::TCommandId::PlaceInsert);
    };
    m_list->OnKeyDown = [this](TComponent*, uint16_t& key, TShiftState) {
        ListKeyDown(key);
    };
    m_list->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState, int32_t x, int32_t y) {
        ListMouseDown(button == TMouseButton::Left, x, y);
    };
    m_list->OnMouseMove = [this](TComponent*, TShiftState keys, int32_t x, int32_t y) {
        ListMouseMove((keys & (shift::Left | shift::Right | shift::Middle | shift::Shift | shift::Ctrl |
                               shift::Alt)) == shift::Left,
                      x, y);
    };
    m_bottom = new TPanel(this);
    m_bottom->SetParent(this);
    m_bottom->SetBevelInner(bvNone);
    m_bottom->SetBevelOuter(bvNone);
    m_previewBox = new TColorCheckBox(m_bottom);
    m_previewBox->SetParent(m_bottom);
    m_previewBox->SetCaption("Aperçu");
    m_previewBox->OnClick = [this](TComponent*) {
        if (m_ready)
            SetPreview(m_previewBox->Checked());
    };
    m_zoom = new platform::TSpeedButton(m_bottom);
    m_zoom->SetParent(m_bottom);
    m_zoom->SetHint("Zoom");
    m_zoom->OnDrawGlyph = [this](platform::TControl*, const host::TRect& rect, host::TPoint& offset) {
        // The zoom picture in a square in the middle of the face; a "+" without one.
        const int32_t side = std::max(0, std::min(rect.Width(), rect.Height()));
        const int32_t left = (rect.Left + rect.Right - side) / 2 + offset.X;
        const int32_t top = (rect.Top + rect.Bottom - side) / 2 + offset.Y;
        graphics::TCanvas& canvas = m_zoom->Canvas();
        if (!m_host.PaintCommand(canvas, {left, top, left + side, top + side},
                                 platform::TCommandId(ZoomPicture), m_zoom->Enabled())) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.TextOut(left + (side - canvas.TextWidth("+")) / 2, canvas.CenteredTextTop(rect), "+");
        }
        return 0;
    };
    m_zoom->OnClick = [this](TComponent*) {
        Zoom();
    };
    m_image = new TImage(m_bottom);
    m_image->SetParent(m_bottom);
    m_image->SetCenter(true);
    m_image->OnDblClick = [this](TComponent*) {
        Zoom();
    };
    ApplyColours();
    PanelSlot() = this;
    SetClipLibraryChanged();
}

TClipLibPanel::~TClipLibPanel()
{
    if (PanelSlot() == this)
        PanelSlot() = nullptr;
}

const char* TClipLibPanel::ClassName() const
{
    return "TClipLibPanel";
}

TClipLibFolder* TClipLibPanel::FolderOfNode(int32_t id) const
{
    return id >= 0 && size_t(id) < m_nodeFolders.size() ? m_nodeFolders[size_t(id)] : nullptr;
}

int32_t TClipLibPanel::NodeOfFolder(const TClipLibFolder* folder) const
{
    const auto found = std::find(m_nodeFolders.begin(), m_nodeFolders.end(), folder);
    return found == m_nodeFolders.end() ? -1 : int32_t(found - m_nodeFolders.begin());
}

TClipLibFolder* TClipLibPanel::CurrentFolder() const
{
    return FolderOfNode(m_tree->SelectedId);
}

void TClipLibPanel::RebuildTree()
{
    m_tree->Root().Clear();
    m_nodeFolders.clear();
    TClipLibFolder* root = ClipLibrary().Root();
    if (!root)
        return;
    std::function<void(TClipLibFolder&, platform::TTreeNodeEx&, bool)> add =
        [&](TClipLibFolder& folder, platform::TTreeNodeEx& parent, bool collapsed) {
            platform::TTreeNodeEx* node = parent.AddChild();
            node->Parent = &parent;
            node->Text = host::Utf16ToUtf8(folder.Name);
            node->Id = int32_t(m_nodeFolders.size());
            node->Collapsed = collapsed && !folder.Subfolders.empty();
            m_nodeFolders.push_back(&folder);
            for (const auto& sub : folder.Subfolders)
                add(*sub, *node, true);
        };
    add(*root, m_tree->Root(), false);
    m_tree->SelectedId = 0;
}

void TClipLibPanel::FillClipList()
{
    TClipLibFolder* folder = CurrentFolder();
    const bool hasClips = folder && !folder->Files.empty();
    const bool pictures = IsInImagesFolder(folder) || IsInSymbolsFolder(folder);
    m_thumbBox->SetVisible(pictures && hasClips);
    m_thumbnailMode = (Flags() & ClipFlag::Thumbnails) && pictures && hasClips;
    m_thumbBox->SetChecked((Flags() & ClipFlag::Thumbnails) != 0);
    if (m_thumbnailMode)
        m_list->SetItemHeight(ScaleByUIFont(IsInImagesFolder(folder) ? 42 : 34));
    else
        m_list->SetItemHeight(model::PanelItemHeight());
    m_list->Items().Clear();
    if (hasClips) {
        for (const TClipFile& file : folder->Files)
            m_list->Items().Add(host::Utf16ToUtf8(file.Name));
        m_list->SetEnabled(true);
    } else {
        m_list->Items().Add(host::Utf16ToUtf8(NoClips));
        m_list->SetEnabled(false);
    }
    m_list->SetItemIndex(-1);
}

void TClipLibPanel::ChooseFolder(TClipLibFolder* folder)
{
    const int32_t id = NodeOfFolder(folder);
    if (id < 0)
        return;
    m_tree->SelectedId = id;
    if (platform::TTreeNodeEx* node = m_tree->Root().FindById(id))
        node->ExpandParents();
    m_tree->RefreshContent();
    FolderChanged();
}

void TClipLibPanel::FolderChanged()
{
    TClipLibFolder* folder = CurrentFolder();
    if (!m_ready || !folder || folder->Path == m_folderPath)
        return;
    m_ready = false;
    FillClipList();
    if (!folder->Files.empty())
        m_list->SetItemIndex(0);
    m_folderPath = folder->Path;
    m_ready = true;
    SelectionToRecentClip();
    m_host.RequestInterfaceUpdate();
}

void TClipLibPanel::ChooseClip(int32_t index)
{
    TClipLibFolder* folder = CurrentFolder();
    if (!folder || folder->Files.empty())
        index = -1;
    else
        index = std::min(index, int32_t(folder->Files.size()) - 1);
    m_list->SetItemIndex(index);
    SelectionToRecentClip();
}

void TClipLibPanel::SelectionToRecentClip()
{
    const bool wasReady = m_ready;
    m_ready = false;
    TClipLibFolder* folder = CurrentFolder();
    const int32_t index = m_list->ItemIndex();
    std::u16string recent;
    if (folder && index >= 0 && size_t(index) < folder->Files.size())
        recent = folder->ClipPath(size_t(index));
    std::u16string& current = platform::ClipLibraryOptions().RecentClip;
    // The insert commands follow the current insert: the bars and menus refresh when it changes.
    if (recent != current) {
        current = recent;
        m_host.RequestInterfaceUpdate();
    }
    if (recent != m_previewPath)
        m_previewOutdated = true;
    m_previewBox->SetChecked((Flags() & ClipFlag::Preview) != 0);
    m_zoom->SetVisible(folder && !folder->Files.empty());
    ArrangeControls();
    m_ready = wasReady;
}

void TClipLibPanel::Refresh(model::TDoc*)
{
    m_pageShown = true;
    if (ClipLibraryChanged()) {
        const TClipChange result = ClipLibrary().Rescan();
        const bool rebuild = result != TClipChange::None || ClipTreeRebuildAsked() || m_nodeFolders.empty();
        if (result != TClipChange::None)
            m_previewPath.clear();
        m_ready = false;
        if (rebuild) {
            RebuildTree();
            const std::u16string& recent = platform::ClipLibraryOptions().RecentClip;
            TClipLibFolder* folder = FindClipFolder(ClipLibrary().Root(), FolderPart(recent));
            if (!folder)
                folder = ClipLibrary().Root();
            const int32_t id = std::max(0, NodeOfFolder(folder));
            m_tree->SelectedId = id;
            if (platform::TTreeNodeEx* node = m_tree->Root().FindById(id))
                node->ExpandParents();
            m_tree->RefreshContent();
            m_tree->ScrollIntoView(id);
            m_folderPath = folder ? folder->Path : std::u16string();
        }
        if (result != TClipChange::None || rebuild) {
            FillClipList();
            TClipLibFolder* folder = CurrentFolder();
            int32_t selected = -1;
            if (folder && !folder->Files.empty()) {
                selected = 0;
                const std::u16string name = NamePart(platform::ClipLibraryOptions().RecentClip);
                for (size_t i = 0; i < folder->Files.size(); ++i)
                    if (folder->Files[i].Name == name)
                        selected = int32_t(i);
            }
            m_list->SetItemIndex(selected);
        }
        m_ready = true;
        ClearClipLibraryMarks();
        // What the page shows changed: the insert commands' states follow.
        if (result != TClipChange::None || rebuild)
            m_host.RequestInterfaceUpdate();
    }
    SelectionToRecentClip();
    if (m_previewOutdated && !m_nodeFolders.empty()) {
        m_previewOutdated = false;
        UpdatePreview();
    }
}

void TClipLibPanel::ApplyColours()
{
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    for (platform::TControl* control : std::initializer_list<platform::TControl*>{m_thumbBox, m_previewBox}) {
        control->Font().SetColor(graphics::TColor(colours.Ui[0]));
        control->SetColor(graphics::TColor(colours.Face));
    }
    m_bottom->SetColor(graphics::TColor(colours.Face));
    // Thumbnails of documents are drawn in the palette's colours: made again in the new ones.
    PreviewCache().Clear();
    m_previewOutdated = true;
    m_list->SetColor(graphics::TColor(colours.Face));
    Invalidate();
}

bool TClipLibPanel::BottomAreaShown() const
{
    return m_bottom->Visible();
}

int32_t TClipLibPanel::ListColumns() const
{
    return m_list->Columns();
}

void TClipLibPanel::ArrangeControls()
{
    m_arrangedWidth = ClientWidth();
    m_arrangedHeight = ClientHeight();
    const int32_t width = m_arrangedWidth, height = m_arrangedHeight;
    if (width <= 0 || height <= 0)
        return;
    const int32_t header = model::PanelHeaderHeight();
    TClipLibFolder* folder = CurrentFolder();
    const bool hasClips = folder && !folder->Files.empty();
    const bool symbols = IsInSymbolsFolder(folder);

    // The tree lays its lines out again only when its room changed (a refresh at every keystroke
    // must not rebuild it).
    const int32_t treeRoom = std::max(header, height * 26 / 100);
    if (treeRoom != m_tree->MaxHeight || width != m_tree->Width() || m_tree->Top() != header) {
        m_tree->MaxHeight = treeRoom;
        m_tree->SetBounds(0, header, width, treeRoom);
        m_tree->RefreshContent();
    }
    const int32_t treeBottom = header + m_tree->Height();

    const int32_t room = height - treeBottom - header - 2 * Gap;
    const bool bottomShown =
        room >= ScaleByUIFont(190) && (m_nodeFolders.empty() || (hasClips && !(symbols && m_thumbnailMode)));
    const bool preview = (Flags() & ClipFlag::Preview) != 0;
    const int32_t bottomHeight = bottomShown ? ScaleByUIFont(preview ? 117 : 21) : 0;

    const int32_t labelTop = treeBottom + Gap;
    const int32_t boxWidth = ScaleByUIFont(80);
    if (labelTop != m_clipLabelTop) {
        m_clipLabelTop = labelTop;
        Invalidate();
    }
    m_thumbBox->SetBounds(std::max(0, width - boxWidth - Gap), labelTop, boxWidth, header);
    const int32_t listTop = labelTop + header;
    int32_t listHeight = std::max(0, height - listTop - bottomHeight - (bottomShown ? ScaleByUIFont(5) : 0));
    m_list->SetBounds(0, listTop, width, listHeight);
    int32_t columns = 0;
    graphics::TColor listColour = graphics::TColor(platform::InterfaceColors().Face);
    if (m_thumbnailMode) {
        const int32_t column = ScaleByUIFont(IsInImagesFolder(folder) ? 50 : 35);
        columns = std::max(1, (width + column / 2) / column);
        listColour = IsInImagesFolder(folder) ? graphics::TColor(0xFFFFFF)
                                              : graphics::TColor(host::GetSysColor(host::syscolor::Window));
    }
    if (m_list->Columns() != columns)
        m_list->SetColumns(columns);
    if (m_list->Color() != listColour)
        m_list->SetColor(listColour);

    m_bottom->SetVisible(bottomShown);
    if (bottomShown) {
        m_bottom->SetBounds(0, height - bottomHeight, width, bottomHeight);
        const int32_t line = ScaleByUIFont(21);
        const int32_t button = ScaleByUIFont(22);
        m_previewBox->SetBounds(Gap, 0, std::max(0, width - button - 2 * Gap), line);
        m_zoom->SetBounds(std::max(0, width - button - Gap), 0, button, button);
        m_image->SetVisible(preview);
        if (preview) {
            const int32_t imageWidth = std::max(0, width - 2 * Gap);
            m_image->SetBounds(Gap, line + 2, imageWidth, std::max(0, bottomHeight - line - 2));
            if (imageWidth != m_previewWidth) {
                m_previewWidth = imageWidth;
                m_previewOutdated = true;
            }
        }
    }
}

void TClipLibPanel::Paint()
{
    if (ClientWidth() != m_arrangedWidth || ClientHeight() != m_arrangedHeight) {
        if (m_pageShown)
            ArrangeControls();
    }
    // The two headings, bold in the board's text colour.
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    canvas.FillRectColor(graphics::TColor(colours.Face), GetClientRect());
    canvas.Font().Assign(Font());
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const int32_t header = model::PanelHeaderHeight();
    canvas.TextOutW(Gap, (header - canvas.TextHeight()) / 2, FoldersHeading);
    canvas.TextOutW(Gap, m_clipLabelTop + (header - canvas.TextHeight()) / 2, ClipsHeading);
}

void TClipLibPanel::DrawListItem(int32_t index, const host::TRect& rect, uint32_t state)
{
    graphics::TCanvas& canvas = m_list->Canvas();
    TClipLibFolder* folder = CurrentFolder();
    const bool clip = folder && index >= 0 && size_t(index) < folder->Files.size();
    const bool selected = (state & 1) != 0;
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    if (m_thumbnailMode && clip) {
        canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::Window)), rect);
        const graphics::TBitmap& thumbnail =
            PreviewCache().GetThumbnail(folder->ClipPath(size_t(index)), folder);
        const int32_t x = rect.Left + (rect.Width() - thumbnail.Width()) / 2;
        const int32_t y = rect.Top + (rect.Height() - thumbnail.Height()) / 2;
        const host::TRect inner{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
        const host::TRect source{std::max(0, inner.Left - x), std::max(0, inner.Top - y),
                                 std::min(thumbnail.Width(), inner.Right - x),
                                 std::min(thumbnail.Height(), inner.Bottom - y)};
        auto& bitmap = const_cast<graphics::TBitmap&>(thumbnail);
        canvas.CopyRect(host::TRect{x + source.Left, y + source.Top, x + source.Right, y + source.Bottom},
                        bitmap.Canvas(), source);
        if (selected) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            canvas.Brush().SetColor(0);
            canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
        }
        return;
    }
    canvas.FillRectColor(selected && clip ? graphics::TColor(colours.Ui[3]) : graphics::TColor(colours.Face),
                         rect);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetColor(graphics::TColor(!clip      ? colours.Ui[1]
                                            : selected ? colours.Ui[2]
                                                       : colours.Ui[0]));
    const int32_t textTop = canvas.CenteredTextTop(rect);
    if (!clip) {
        canvas.TextOutW(rect.Left + Gap, textTop, NoClips);
        return;
    }
    const std::u16string path = folder->ClipPath(size_t(index));
    const graphics::TBitmap& icon = m_icons.GetIcon(path);
    const int32_t side = 16 * model::ScreenDpi() / 96;
    const int32_t iconTop = rect.Top + (rect.Height() - side) / 2;
    canvas.StretchDraw(host::TRect{rect.Left + Gap, iconTop, rect.Left + Gap + side, iconTop + side},
                       const_cast<graphics::TBitmap*>(&icon));
    const int32_t textLeft = rect.Left + 2 * Gap + side;
    canvas.TextOutW(textLeft, textTop,
                    canvas.TruncateText(ClipTitle(folder->Files[size_t(index)].Name),
                                        std::max(0, rect.Right - textLeft - Gap)));
}

void TClipLibPanel::ListMouseDown(bool left, int32_t x, int32_t y)
{
    if (left) {
        m_press = {x, y};
        return;
    }
    const int32_t index = m_list->ItemAtPos({x, y});
    if (index >= 0 && m_list->Enabled()) {
        if (m_list->CanTakeFocus())
            m_list->SetFocus();
        m_list->SetItemIndex(index);
        SelectionToRecentClip();
        m_host.RequestInterfaceUpdate();
    }
}

void TClipLibPanel::ListMouseMove(bool leftOnly, int32_t x, int32_t y)
{
    const std::u16string& recent = platform::ClipLibraryOptions().RecentClip;
    // The drag starts once the pointer left the press point by more than the system's threshold.
    if (leftOnly && (platform::EditOptions().Flags & platform::EditFlags::DragAndDrop) && !recent.empty() &&
        platform::DragThresholdExceeded(m_press, {x, y})) {
        ++m_drags;
        m_host.RequestInterfaceUpdate();
        editing::Services().Sounds().PlaySoundEvent(editing::TSoundId::DragStart);
        DragClip(m_list->HasWindow() ? m_list->Handle() : host::NullHwnd, recent);
        return;
    }
    std::u16string hint;
    TClipLibFolder* folder = CurrentFolder();
    const int32_t index = m_list->ItemAtPos({x, y});
    if (folder && index >= 0 && size_t(index) < folder->Files.size()) {
        const std::u16string& name = folder->Files[size_t(index)].Name;
        hint = ClipTitle(name);
        if (m_thumbnailMode && IsPictureClip(name)) {
            hint = PreviewCache().GetSizeHint(folder->ClipPath(size_t(index)));
        } else if (!m_thumbnailMode) {
            const int32_t needed = m_list->Canvas().TextWidthW(hint) + ScaleByUIFont(6) + ScaleByUIFont(16);
            if (needed < m_list->Width() - 4)
                hint.clear();
        }
    }
    if (hint != m_hint) {
        m_hint = hint;
        m_list->SetHint(host::Utf16ToUtf8(hint));
    }
}

void TClipLibPanel::ListKeyDown(uint16_t& key)
{
    if (key == vk::Delete) {
        key = 0;
        m_host.RunCommand(platform::TCommandId::DeleteInsert);
    }
}

void TClipLibPanel::SetThumbnails(bool on)
{
    Flags() = on ? Flags() | ClipFlag::Thumbnails : Flags() & ~ClipFlag::Thumbnails;
    const int32_t index = m_list->ItemIndex();
    m_ready = false;
    FillClipList();
    m_list->SetItemIndex(index);
    m_ready = true;
    ArrangeControls();
    m_list->Invalidate();
}

void TClipLibPanel::SetPreview(bool on)
{
    Flags() = on ? Flags() | ClipFlag::Preview : Flags() & ~ClipFlag::Preview;
    m_previewOutdated = true;
    ArrangeControls();
}

void TClipLibPanel::ShowNothing()
{
    const int32_t width = std::max(1, m_image->Width()), height = std::max(1, m_image->Height());
    std::unique_ptr<graphics::TBitmap> bitmap = graphics::NewBitmap24OfSize(width, height);
    graphics::TCanvas& canvas = bitmap->Canvas();
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::BtnFace)), {0, 0, width, height});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW((width - canvas.TextWidthW(NoClips)) / 2, (height - canvas.TextHeight()) / 2, NoClips);
    m_image->Picture().SetGraphic(std::move(bitmap));
    m_previewShown = false;
}

void TClipLibPanel::UpdatePreview()
{
    if (!(Flags() & ClipFlag::Preview) || m_image->Height() <= 0)
        return;
    const std::u16string path = platform::ClipLibraryOptions().RecentClip;
    m_previewPath = path;
    if (path.empty()) {
        ShowNothing();
        return;
    }
    const int32_t width = std::max(1, m_image->Width()), height = std::max(1, m_image->Height());
    std::unique_ptr<graphics::TBitmap> bitmap = graphics::NewBitmap24OfSize(width, height);
    graphics::TCanvas& canvas = bitmap->Canvas();
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::Window)), {0, 0, width, height});
    TClipLibFolder* folder = CurrentFolder();
    if (IsPictureClip(path)) {
        graphics::TPicture picture;
        if (!picture.LoadFromFile(path) || !picture.Graphic() || picture.Width() <= 0 ||
            picture.Height() <= 0) {
            ShowNothing();
            return;
        }
        const double ratio = std::max({1.0, double(picture.Width()) / std::max(1, width - 2),
                                       double(picture.Height()) / std::max(1, height - 2)});
        const int32_t w = std::max(2, int32_t(picture.Width() / ratio + 0.5));
        const int32_t h = std::max(2, int32_t(picture.Height() / ratio + 0.5));
        const int32_t x = (width - w) / 2, y = (height - h) / 2;
        canvas.StretchDraw(host::TRect{x, y, x + w, y + h}, picture.Graphic());
    } else if (IsInImagesFolder(folder) || IsInSymbolsFolder(folder) || !IsDocumentClip(path)) {
        const graphics::TBitmap& thumbnail = PreviewCache().GetThumbnail(path, folder);
        canvas.Draw((width - thumbnail.Width()) / 2, (height - thumbnail.Height()) / 2,
                    const_cast<graphics::TBitmap*>(&thumbnail));
    } else {
        docwindow::TDocPreviewer previewer;
        if (ReadClipStamp(path).Size > MaxPreviewDocumentBytes ||
            !previewer.Load(path, model::DocFormat::Detect)) {
            ShowNothing();
            return;
        }
        previewer.RenderFirstPage(*bitmap, true);
    }
    m_image->Picture().SetGraphic(std::move(bitmap));
    m_previewShown = true;
}

void TClipLibPanel::Zoom()
{
    if (!(Flags() & ClipFlag::Preview) || m_previewPath != platform::ClipLibraryOptions().RecentClip) {
        const uint8_t flags = Flags();
        Flags() |= ClipFlag::Preview;
        UpdatePreview();
        Flags() = flags;
    }
    if (m_previewShown)
        ShowClipFullSize(platform::ClipLibraryOptions().RecentClip);
}

std::string TClipLibPanel::DescribeForTests()
{
    // "clip", the file name (control characters as "?"), the item's centre on the screen.
    std::string out;
    TClipLibFolder* folder = CurrentFolder();
    if (!folder || !HasWindow())
        return out;
    for (size_t i = 0; i < folder->Files.size(); ++i) {
        const host::TRect rect = m_list->ItemRect(int32_t(i));
        if (rect.Width() <= 0 || rect.Bottom <= 0 || rect.Top >= m_list->Height())
            continue;
        std::string name = host::Utf16ToUtf8(folder->Files[i].Name);
        for (char& c : name)
            if (uint8_t(c) < 0x20)
                c = '?';
        const host::TPoint centre =
            m_list->ClientToScreen({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
        out += "clip\t" + name + "\t" + std::to_string(centre.X) + "\t" + std::to_string(centre.Y) + "\n";
    }
    return out;
}

TClipLibPanel* ShownClipLibPanel()
{
    return PanelSlot();
}

bool ClipLibPanelShowing()
{
    TClipLibPanel* panel = PanelSlot();
    return panel && panel->Showing() && panel->Visible();
}

} // namespace panels::cliplib
