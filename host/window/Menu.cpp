// Menu handles, their entries, measuring and drawing entries, and the menu bar of a top-level window.

#include "host/window/Menu.h"

#include "host/base/THandleTable.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/MenuInternal.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {
// Keeps menus as records behind handles in one process-wide table, edits their entries, and
// measures, lays out and paints them. A bar menu and its window point at each other: SetMenu sets
// both links, and DestroyMenu and SetMenu undo them. Layout writes each entry's Rect, which
// painting and hit-testing of the bar then read, so it has to run before them. The bar is painted
// into an image held by the window record and then handed to the backend. Changing an existing
// entry's state or data repaints the bar, but inserting or removing entries does not; DrawMenuBar
// shows those. Owner-drawn entries send messages to the owner window in the middle of measuring
// and painting.
struct TMenuTable {
    THandleTable Handles;
    // Raised in NewMenu and lowered in DestroyMenu, so it has to change together with the handle
    // table.
    size_t Live = 0;
};
} // namespace

static TMenuTable& MenuTable()
{
    // Allocated on first use and never deleted, so menu calls made during static destruction still
    // find a working table.
    static TMenuTable* table = new TMenuTable();
    return *table;
}

// The pointer stays usable until DestroyMenu deletes the record. Code that lets the owner run has
// to look the handle up again instead of keeping the pointer.
TMenuRecord* FindMenuRecord(THMenu menu)
{
    return static_cast<TMenuRecord*>(MenuTable().Handles.Get(uint32_t(menu)));
}

static THMenu NewMenu(bool popup)
{
    auto* record = new TMenuRecord();
    record->Popup = popup;
    // The record keeps its own handle so that helpers given just the record, such as RefreshBarOf,
    // can compare it with what a window holds.
    record->Handle = THMenu(MenuTable().Handles.Add(record));
    ++MenuTable().Live;
    return record->Handle;
}

THMenu CreateMenu()
{
    return NewMenu(false);
}
THMenu CreatePopupMenu()
{
    return NewMenu(true);
}

// Destroys the menu together with the sub-menus its entries still name. A sub-menu that has to
// survive must first be detached with RemoveMenu.
bool DestroyMenu(THMenu menu)
{
    TMenuRecord* record = FindMenuRecord(menu);
    if (!record)
        return false;
    // The handle goes before the sub-menus are visited, which ends loops: if A opens B and B opens
    // A, the inner DestroyMenu(A) finds no record and returns false.
    MenuTable().Handles.Remove(uint32_t(menu));
    --MenuTable().Live;
    // The window's link is cleared only if it still names this menu, so a menu set on the window
    // since then is left alone.
    if (record->BarWindow != NullHwnd)
        if (TWindowRecord* window = FindWindowRecord(record->BarWindow);
            window && window->Menu == uint32_t(menu))
            window->Menu = 0;
    // The entries are moved out because the record is deleted before the recursion, which must not
    // read from it.
    std::vector<TMenuEntry> entries = std::move(record->Entries);
    delete record;
    for (const TMenuEntry& entry : entries)
        if (entry.SubMenu != NullMenu)
            DestroyMenu(entry.SubMenu);
    return true;
}

bool IsMenu(THMenu menu)
{
    return FindMenuRecord(menu) != nullptr;
}

size_t MenuCount()
{
    return MenuTable().Live;
}

// An unknown handle gives -1, which keeps it apart from an empty menu's 0. GetMenuState has to
// clamp that value.
int32_t GetMenuItemCount(THMenu menu)
{
    TMenuRecord* record = FindMenuRecord(menu);
    return record ? int32_t(record->Entries.size()) : -1;
}

// Searches this level completely before going down into sub-menus, so a match near the top wins
// over a deeper one with the same id. Entries that open a sub-menu never match by id. `owner` and
// `position` are written on success only.
static TMenuEntry* FindByCommand(TMenuRecord& record, uint32_t id, TMenuRecord** owner, int32_t* position,
                                 int depth)
{
    // Nothing prevents menus from containing each other in a loop; the depth limit makes such a
    // search end.
    if (depth > 64)
        return nullptr;
    for (size_t i = 0; i < record.Entries.size(); ++i) {
        TMenuEntry& entry = record.Entries[i];
        if (entry.SubMenu == NullMenu && entry.Id == id) {
            if (owner)
                *owner = &record;
            if (position)
                *position = int32_t(i);
            return &entry;
        }
    }
    for (TMenuEntry& entry : record.Entries)
        if (TMenuRecord* sub = FindMenuRecord(entry.SubMenu))
            if (TMenuEntry* found = FindByCommand(*sub, id, owner, position, depth + 1))
                return found;
    return nullptr;
}

// Without MF_BYPOSITION, `item` is a command id and the match may lie in a sub-menu, so `owner`
// can differ from `menu`. The returned pointer leads into the owner's entry vector and is invalid
// after an insertion or removal there.
TMenuEntry* FindMenuEntry(THMenu menu, uint32_t item, uint32_t flags, TMenuRecord** owner, int32_t* position)
{
    TMenuRecord* record = FindMenuRecord(menu);
    if (!record)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= record->Entries.size())
            return nullptr;
        if (owner)
            *owner = record;
        if (position)
            *position = int32_t(item);
        return &record->Entries[item];
    }
    return FindByCommand(*record, item, owner, position, 0);
}

// Repaints only if the window still uses this record as its menu. Entries keep their rectangles,
// so a longer caption gets no more room until the bar is laid out again.
static void RefreshBarOf(const TMenuRecord* record)
{
    if (record && record->BarWindow != NullHwnd && GetMenu(record->BarWindow) == record->Handle)
        PaintMenuBar(record->BarWindow);
}

// Only the fields chosen by the mask change. MIIM_TYPE covers both the type and the text, while
// MIIM_FTYPE and MIIM_STRING cover one each.
static void ApplyInfo(TMenuEntry& entry, const TMenuItemInfo& info)
{
    if (info.Mask & (MIIM_FTYPE | MIIM_TYPE))
        entry.Type = info.Type;
    // Highlighting is not accepted from the caller's state; it is changed through HiliteMenuItem.
    // SetMenuItemInfo puts back the bit that is lost here.
    if (info.Mask & MIIM_STATE)
        entry.State = info.State & ~uint32_t(MFS_HILITE);
    if (info.Mask & MIIM_ID)
        entry.Id = info.Id;
    if (info.Mask & MIIM_SUBMENU)
        entry.SubMenu = info.SubMenu;
    if (info.Mask & MIIM_DATA)
        entry.Data = info.Data;
    if (info.Mask & (MIIM_STRING | MIIM_TYPE))
        entry.Text = info.Text;
}

// Inserts before the given entry and does not repaint the bar. A menu cannot be made its own
// direct sub-menu.
bool InsertMenuItem(THMenu menu, uint32_t item, bool byPosition, const TMenuItemInfo& info)
{
    TMenuRecord* record = FindMenuRecord(menu);
    if (!record || info.SubMenu == menu)
        return false;
    size_t at = record->Entries.size();
    if (byPosition) {
        // Positions past the end append: with 3 entries, position 10 becomes 3, and so does
        // 0xFFFFFFFF.
        at = std::min<size_t>(item, at);
    } else {
        // Unlike FindMenuEntry, this looks at this menu's own entries and not into sub-menus. If
        // the id is not found, `at` keeps the size and the entry is appended.
        for (size_t i = 0; i < record->Entries.size(); ++i)
            if (record->Entries[i].SubMenu == NullMenu && record->Entries[i].Id == item) {
                at = i;
                break;
            }
    }
    TMenuEntry entry;
    ApplyInfo(entry, info);
    record->Entries.insert(record->Entries.begin() + ptrdiff_t(at), std::move(entry));
    return true;
}

// The caller's mask selects what is copied out; the other fields of `info` keep their values.
bool GetMenuItemInfo(THMenu menu, uint32_t item, bool byPosition, TMenuItemInfo& info)
{
    const TMenuEntry* entry = FindMenuEntry(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry)
        return false;
    const uint32_t mask = info.Mask;
    if (mask & (MIIM_FTYPE | MIIM_TYPE))
        info.Type = entry->Type;
    if (mask & MIIM_STATE)
        info.State = entry->State;
    if (mask & MIIM_ID)
        info.Id = entry->Id;
    if (mask & MIIM_SUBMENU)
        info.SubMenu = entry->SubMenu;
    if (mask & MIIM_DATA)
        info.Data = entry->Data;
    if (mask & (MIIM_STRING | MIIM_TYPE))
        info.Text = entry->Text;
    return true;
}

bool SetMenuItemInfo(THMenu menu, uint32_t item, bool byPosition, const TMenuItemInfo& info)
{
    TMenuRecord* owner = nullptr;
    TMenuEntry* entry = FindMenuEntry(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
    if (!entry)
        return false;
    // ApplyInfo drops the highlight when it replaces the state, so it is saved here and merged
    // back. Otherwise changing an entry under the cursor would lose its selection.
    const uint32_t hilite = entry->State & MFS_HILITE;
    ApplyInfo(*entry, info);
    entry->State |= hilite;
    RefreshBarOf(owner);
    return true;
}

// Shared by RemoveMenu, which leaves the sub-menu alive for the caller, and DeleteMenu, which
// destroys it. A lookup by command skips entries with a sub-menu, so these can be taken out by
// position only.
static bool TakeEntry(THMenu menu, uint32_t item, uint32_t flags, bool destroySub)
{
    TMenuRecord* owner = nullptr;
    int32_t position = -1;
    if (!FindMenuEntry(menu, item, flags, &owner, &position))
        return false;
    // Read before the erase, which destroys the entry. The sub-menu is destroyed last, when no
    // entry here names it any more.
    const THMenu sub = owner->Entries[size_t(position)].SubMenu;
    owner->Entries.erase(owner->Entries.begin() + position);
    if (destroySub && sub != NullMenu)
        DestroyMenu(sub);
    return true;
}

bool RemoveMenu(THMenu menu, uint32_t item, uint32_t flags)
{
    return TakeEntry(menu, item, flags, false);
}
bool DeleteMenu(THMenu menu, uint32_t item, uint32_t flags)
{
    return TakeEntry(menu, item, flags, true);
}

// All bits set stands for a negative or too large position and also for an entry that opens a
// sub-menu.
uint32_t GetMenuItemID(THMenu menu, int32_t position)
{
    if (position < 0)
        return 0xFFFFFFFFu;
    const TMenuEntry* entry = FindMenuEntry(menu, uint32_t(position), MF_BYPOSITION);
    return entry && entry->SubMenu == NullMenu ? entry->Id : 0xFFFFFFFFu;
}

THMenu GetSubMenu(THMenu menu, int32_t position)
{
    if (position < 0)
        return NullMenu;
    const TMenuEntry* entry = FindMenuEntry(menu, uint32_t(position), MF_BYPOSITION);
    return entry ? entry->SubMenu : NullMenu;
}

// For an entry with a sub-menu, the low byte holds flags and the bits from 8 up hold the
// sub-menu's entry count: 3 entries add 0x300. The mask 0xFF clears higher flags that would mix
// with the count, and max(0, ...) turns the -1 of a destroyed sub-menu into 0.
uint32_t GetMenuState(THMenu menu, uint32_t item, uint32_t flags)
{
    const TMenuEntry* entry = FindMenuEntry(menu, item, flags);
    if (!entry)
        return 0xFFFFFFFFu;
    uint32_t state = (entry->Type & (MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR)) |
                     (entry->State & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT));
    if (entry->SubMenu != NullMenu)
        state = (state & 0xFF) | MF_POPUP | (uint32_t(std::max(0, GetMenuItemCount(entry->SubMenu))) << 8);
    return state;
}

std::u16string GetMenuString(THMenu menu, uint32_t item, uint32_t flags)
{
    const TMenuEntry* entry = FindMenuEntry(menu, item, flags);
    return entry ? entry->Text : std::u16string();
}

// `flags` carries both the way to look up `item` and the new check state; without MF_CHECKED the
// mark is removed. The previous state is returned, so 0xFFFFFFFF is kept for a missing entry.
uint32_t CheckMenuItem(THMenu menu, uint32_t item, uint32_t flags)
{
    TMenuRecord* owner = nullptr;
    TMenuEntry* entry = FindMenuEntry(menu, item, flags, &owner);
    if (!entry)
        return 0xFFFFFFFFu;
    const uint32_t previous = entry->State & MF_CHECKED;
    entry->State = (entry->State & ~uint32_t(MF_CHECKED)) | (flags & MF_CHECKED);
    RefreshBarOf(owner);
    return previous;
}

uint32_t EnableMenuItem(THMenu menu, uint32_t item, uint32_t flags)
{
    TMenuRecord* owner = nullptr;
    TMenuEntry* entry = FindMenuEntry(menu, item, flags, &owner);
    if (!entry)
        return 0xFFFFFFFFu;
    const uint32_t previous = entry->State & (MF_GRAYED | MF_DISABLED);
    // Greyed entries cannot be chosen either.
    const uint32_t disabled = (flags & MF_GRAYED) ? uint32_t(MFS_GRAYED) : (flags & MF_DISABLED);
    entry->State = (entry->State & ~uint32_t(MF_GRAYED | MF_DISABLED)) | disabled;
    RefreshBarOf(owner);
    return previous;
}

// Changes this one entry and leaves the highlight of its neighbours, so moving a highlight takes
// one call to clear the old entry and one to set the new. True means the entry was found.
bool HiliteMenuItem(THwnd hwnd, THMenu menu, uint32_t item, uint32_t flags)
{
    TMenuEntry* entry = FindMenuEntry(menu, item, flags);
    if (!entry)
        return false;
    entry->State = (entry->State & ~uint32_t(MFS_HILITE)) | (flags & MF_HILITE);
    if (GetMenu(hwnd) == menu)
        PaintMenuBar(hwnd);
    return true;
}

// Stores the colour without repainting; PaintMenuBar picks it up the next time the bar is drawn.
bool SetMenuBackground(THMenu menu, TColorRef color)
{
    TMenuRecord* record = FindMenuRecord(menu);
    if (!record)
        return false;
    record->HasBackground = true;
    record->Background = color;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing entries

static TLogFont MenuLogFont()
{
    const TSystemFont font = SystemMetrics().NonClient().MenuFont;
    TLogFont log;
    log.Height = font.Height;
    log.Weight = font.Weight;
    log.Italic = font.Italic;
    log.FaceName = font.Face;
    return log;
}

// Keeps one font and rebuilds it when the system metrics describe a different one. The rebuild
// deletes the old font, so the reference must not be kept across later calls.
static TGdiFont& MenuEntryFont()
{
    static TGdiFont* font = nullptr;
    static TLogFont made;
    const TLogFont wanted = MenuLogFont();
    if (!font || !(made == wanted)) {
        delete font;
        font = new TGdiFont(wanted);
        made = wanted;
    }
    return *font;
}

// Selects the menu font for the life of the scope and then restores the previous one. The scope
// has to end before its device context is released, hence the inner blocks in the layout
// functions.
TMenuFontScope::TMenuFontScope(TDeviceContext& dc) : m_dc(dc), m_previous(dc.SelectFont(&MenuEntryFont())) {}

TMenuFontScope::~TMenuFontScope()
{
    m_dc.SelectFont(m_previous);
}

static int32_t MenuHeightMetric()
{
    return SystemMetrics().NonClient().MenuHeight;
}

TSize MeasureMenuEntry(THwnd owner, const TMenuEntry& entry, bool bar, TDeviceContext& dc)
{
    if (entry.Type & MFT_OWNERDRAW) {
        TMeasureItemStruct measure;
        measure.CtlType = ODT_MENU;
        measure.ItemId = entry.Id;
        // Preset so that an owner who fills in just the width still gets an entry of normal
        // height.
        measure.ItemHeight = uint32_t(MenuHeightMetric());
        measure.ItemData = entry.Data;
        // The owner's code runs during this call, so the result is built from `measure` and not
        // from `entry`. The limit of 0x7FFF keeps huge unsigned sizes from turning negative in the
        // cast.
        SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<TLParam>(&measure));
        // A bar entry gets the 12 pixels a drop-down adds to every entry (PopupMenuSize): owners
        // measure only their caption and draw it a few pixels in.
        return {int32_t(std::min<uint32_t>(measure.ItemWidth, 0x7FFF)) + (bar ? 12 : 0),
                int32_t(std::min<uint32_t>(measure.ItemHeight, 0x7FFF))};
    }
    // A separator asks for no width of its own; in a drop-down it is stretched to its column.
    if (IsSeparatorEntry(entry))
        return {0, bar ? MenuHeightMetric() : 9};
    const std::u16string_view text = entry.Text;
    // A tab divides the caption from the shortcut text. Without one, `tab` is npos and substr(0,
    // tab) yields the whole text.
    const size_t tab = text.find(u'\t');
    TRect left{0, 0, 0, 0};
    DrawText(dc, StripMnemonics(text.substr(0, tab)), left, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    int32_t width = left.Width();
    if (tab != std::u16string_view::npos) {
        TRect right{0, 0, 0, 0};
        DrawText(dc, text.substr(tab + 1), right, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        // 24 pixels keep caption and shortcut apart. A caption of 40 and a shortcut of 30 give 94,
        // and with a menu height of 20 a drop-down entry becomes 94 + 40 = 134 wide.
        width += 24 + right.Width();
    }
    // The 12 pixels are the margin of 6 that DrawMenuEntry leaves on each side of a bar caption;
    // the two values have to change together.
    if (bar)
        return {width + 12, MenuHeightMetric()};
    // Room for the check mark on the left and a sub-menu arrow on the right.
    return {width + 2 * MenuHeightMetric(), MenuHeightMetric()};
}

uint32_t MenuEntryDrawState(const TMenuEntry& entry, bool hot, bool noAccel)
{
    uint32_t state = 0;
    if (entry.State & MFS_HILITE)
        state |= ODS_SELECTED;
    if (hot)
        state |= ODS_HOTLIGHT;
    if (entry.State & MF_GRAYED)
        state |= ODS_GRAYED;
    if (entry.State & MF_DISABLED)
        state |= ODS_DISABLED;
    if (entry.State & MFS_CHECKED)
        state |= ODS_CHECKED;
    if (entry.State & MFS_DEFAULT)
        state |= ODS_DEFAULT;
    if (noAccel)
        state |= ODS_NOACCEL;
    return state;
}

void DrawMenuEntry(THwnd owner, THMenu menu, const TMenuEntry& entry, TDeviceContext& dc, const TRect& rect,
                   bool bar, bool hot, bool noAccel)
{
    if (entry.Type & MFT_OWNERDRAW) {
        TDrawItemStruct draw;
        draw.CtlType = ODT_MENU;
        draw.ItemId = entry.Id;
        draw.ItemAction = ODA_DRAWENTIRE;
        draw.ItemState = MenuEntryDrawState(entry, hot, noAccel);
        // For menus this field carries the menu handle in place of a window handle.
        draw.HwndItem = THwnd(uint32_t(menu));
        draw.Hdc = &dc;
        draw.RcItem = rect;
        draw.ItemData = entry.Data;
        // Whatever the owner selects or sets in the device context is undone afterwards, so it
        // cannot affect the entries drawn next.
        const int32_t saved = dc.SaveState();
        SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<TLParam>(&draw));
        dc.RestoreState(saved);
        return;
    }
    const bool selected = (entry.State & MFS_HILITE) != 0;
    TGdiBrush fill;
    fill.Color = GetSysColor(selected ? syscolor::Highlight : 4);
    dc.FillRect(rect, &fill);
    if (IsSeparatorEntry(entry)) {
        // A strip two pixels high around the middle: for an entry 9 high starting at 0, it runs
        // from 3 to 5.
        TRect line{rect.Left + 2, rect.Top + rect.Height() / 2 - 1, rect.Right - 2,
                   rect.Top + rect.Height() / 2 + 1};
        DrawEdge(dc, line, EDGE_ETCHED, BF_TOP);
        return;
    }
    dc.SetBkMode(TBkMode::Transparent);
    // Being disabled is tested first, so a highlighted disabled entry has the highlight fill but
    // grey text.
    dc.SetTextColor(!IsEnabledEntry(entry) ? GetSysColor(syscolor::GrayText)
                    : selected             ? GetSysColor(syscolor::HighlightText)
                                           : GetSysColor(7));
    const std::u16string_view text = entry.Text;
    const size_t tab = text.find(u'\t');
    const uint32_t prefix = noAccel ? DT_HIDEPREFIX : 0;
    // Matches the space added in MeasureMenuEntry. In a drop-down, the left margin holds the check
    // mark and the right one the sub-menu arrow.
    const int32_t margin = bar ? 6 : MenuHeightMetric();
    TRect left{rect.Left + margin, rect.Top, rect.Right - margin, rect.Bottom};
    DrawText(dc, text.substr(0, tab), left, DT_SINGLELINE | DT_VCENTER | prefix);
    if (tab != std::u16string_view::npos) {
        TRect right = left;
        DrawText(dc, text.substr(tab + 1), right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if (entry.SubMenu != NullMenu && !bar) {
        TRect arrow{rect.Right - rect.Height(), rect.Top, rect.Right, rect.Bottom};
        DrawMarlettGlyph(dc, arrow, u'8', dc.TextColor());
    }
    if ((entry.State & MFS_CHECKED) && !bar) {
        TRect check{rect.Left, rect.Top, rect.Left + rect.Height(), rect.Bottom};
        DrawMarlettGlyph(dc, check, u'a', dc.TextColor());
    }
}

// Adds up columns with 6 pixels between them, plus a border of 5 left and right and 3 above and
// below. Entries of 50x20 and 60x20 in one column give 72 + 10 by 40 + 6, that is 82x46; if the
// second starts a column, the result is 62 + 6 + 60 + 10 = 138 by 26.
TSize PopupMenuSize(const std::vector<TSize>& entrySizes, const std::vector<bool>& startsColumn)
{
    int32_t total = 0, columnWidth = 0, columnHeight = 0, tallest = 0;
    for (size_t i = 0; i < entrySizes.size(); ++i) {
        const bool breaks = i < startsColumn.size() && startsColumn[i];
        if (breaks && i > 0) {
            total += columnWidth + 6;
            tallest = std::max(tallest, columnHeight);
            columnWidth = columnHeight = 0;
        }
        columnWidth = std::max(columnWidth, entrySizes[i].Cx + (breaks ? 0 : 12));
        columnHeight += entrySizes[i].Cy;
    }
    tallest = std::max(tallest, columnHeight);
    return {total + columnWidth + 10, tallest + 6};
}

TSize LayoutPopupMenu(THwnd owner, TMenuRecord& menu)
{
    TDeviceContext* dc = GetDC(NullHwnd);
    std::vector<TSize> sizes;
    std::vector<bool> breaks;
    {
        TMenuFontScope font(*dc);
        for (const TMenuEntry& entry : menu.Entries) {
            sizes.push_back(MeasureMenuEntry(owner, entry, false, *dc));
            breaks.push_back((entry.Type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0);
        }
    }
    ReleaseDC(NullHwnd, dc);
    if (!FindMenuRecord(menu.Handle))
        return {};
    // Entries fill their column's width; columns start 6 pixels after the previous one.
    int32_t x = 5;
    size_t first = 0;
    // Places the entries from `first` up to `end` below each other, all as wide as the widest,
    // then moves `x` and `first` on to the next column.
    auto placeColumn = [&](size_t end) {
        int32_t width = 0;
        for (size_t i = first; i < end; ++i)
            width = std::max(width, sizes[i].Cx + (breaks[i] && i > 0 ? 0 : 12));
        int32_t y = 3;
        for (size_t i = first; i < end; ++i) {
            menu.Entries[i].Rect = {x, y, x + width, y + sizes[i].Cy};
            y += sizes[i].Cy;
        }
        x += width + 6;
        first = end;
    };
    // Starts at 1 because a break on the first entry would close an empty column and shift the
    // rest by 6 pixels.
    for (size_t i = 1; i < sizes.size(); ++i)
        if (breaks[i])
            placeColumn(i);
    placeColumn(sizes.size());
    return PopupMenuSize(sizes, breaks);
}

// ---------------------------------------------------------------------------------------------
// The bar

bool SetMenu(THwnd hwnd, THMenu menu)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window || window->IsChild())
        return false;
    // NullMenu is allowed and takes the bar away; any other handle without a record is refused
    // before anything changes.
    TMenuRecord* record = FindMenuRecord(menu);
    if (menu != NullMenu && !record)
        return false;
    // The replaced menu loses its link to the window but is not destroyed, so it remains the
    // caller's to destroy or reuse.
    if (TMenuRecord* old = FindMenuRecord(THMenu(window->Menu)); old && old != record)
        old->BarWindow = NullHwnd;
    window->Menu = uint32_t(menu);
    if (record)
        record->BarWindow = hwnd;
    if (!record)
        window->MenuBarImage.reset();
    // Moves and resizes nothing but has the frame worked out again. It comes before painting
    // because PaintMenuBar takes the bar's height from the window's top inset.
    SetWindowPos(hwnd, NullHwnd, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (record)
        PaintMenuBar(hwnd);
    return true;
}

// A child window's Menu field is not treated as a menu handle, in line with SetMenu, which refuses
// child windows.
THMenu GetMenu(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return window && !window->IsChild() ? THMenu(window->Menu) : NullMenu;
}

// Sets the entries' rectangles, relative to the bar's top left corner, and returns the height of
// all rows. With a width of 100 and three entries 40 wide and 20 high, the third would end at 120,
// so it starts a second row and the result is 40.
int32_t LayoutMenuBar(THwnd hwnd, TMenuRecord& menu, int32_t width)
{
    TDeviceContext* dc = GetDC(NullHwnd);
    std::vector<TSize> sizes;
    {
        TMenuFontScope font(*dc);
        for (const TMenuEntry& entry : menu.Entries)
            sizes.push_back(MeasureMenuEntry(hwnd, entry, true, *dc));
    }
    ReleaseDC(NullHwnd, dc);
    if (!FindMenuRecord(menu.Handle) || sizes.size() != menu.Entries.size())
        return 0;
    // Entries run left to right and wrap into a new row where the window ends or a break asks.
    int32_t x = 0, y = 0, rowHeight = MenuHeightMetric();
    size_t rowStart = 0;
    // Stretches the row's entries to the height of its tallest one, so hit-testing leaves no gaps
    // below shorter entries.
    auto endRow = [&](size_t end) {
        for (size_t i = rowStart; i < end; ++i)
            menu.Entries[i].Rect.Bottom = y + rowHeight;
        y += rowHeight;
        x = 0;
        rowHeight = MenuHeightMetric();
        rowStart = end;
    };
    for (size_t i = 0; i < sizes.size(); ++i) {
        const bool breaks = (menu.Entries[i].Type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
        // `i > rowStart` keeps at least one entry in each row: an entry wider than the window
        // stays alone in its row instead of producing empty ones.
        if (i > rowStart && (breaks || x + sizes[i].Cx > width))
            endRow(i);
        menu.Entries[i].Rect = {x, y, x + sizes[i].Cx, y + sizes[i].Cy};
        rowHeight = std::max(rowHeight, sizes[i].Cy);
        x += sizes[i].Cx;
    }
    // Closes the last row. A menu without entries still gets one row of the standard height.
    endRow(sizes.size());
    return y;
}

int32_t GetMenuBarHeight(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return window && window->Menu != 0 && !window->IsChild() ? window->Insets.Top : 0;
}

// Call this after inserting or removing entries. The frame is updated only when RecalcInsets
// reports a change; the bar is repainted in either case.
bool DrawMenuBar(THwnd hwnd)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window || window->Menu == 0)
        return false;
    if (RecalcInsets(*window)) {
        SetWindowPos(hwnd, NullHwnd, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    PaintMenuBar(hwnd);
    return true;
}

void PaintMenuBar(THwnd hwnd)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window)
        return;
    TMenuRecord* menu = FindMenuRecord(THMenu(window->Menu));
    const int32_t width = window->Rect.Width(), height = window->Insets.Top;
    if (!menu || width <= 0 || height <= 0)
        return;
    // The image is reused while the bar keeps its size and replaced otherwise.
    if (!window->MenuBarImage || window->MenuBarImage->Width() != width ||
        window->MenuBarImage->Height() != height)
        window->MenuBarImage = std::make_unique<TDibSection>(width, height);
    // The owner may do anything while it draws: the image is held here until the bar is done.
    std::unique_ptr<TDibSection> image = std::move(window->MenuBarImage);
    // Copied because the owner may destroy the menu while drawing, after which `menu` must not be
    // read.
    const THMenu handle = menu->Handle;
    {
        TDeviceContext dc(image.get());
        TMenuFontScope font(dc);
        TGdiBrush fill;
        fill.Color = menu->HasBackground ? menu->Background : GetSysColor(4);
        dc.FillRect({0, 0, width, height}, &fill);
        const bool noAccel = !MenuCuesShown(hwnd);
        // A copy, since an owner that adds or removes entries during WM_DRAWITEM would otherwise
        // invalidate the loop's references.
        const std::vector<TMenuEntry> entries = menu->Entries;
        for (const TMenuEntry& entry : entries) {
            if (!FindMenuRecord(handle) || !IsWindow(hwnd))
                break;
            DrawMenuEntry(hwnd, handle, entry, dc, entry.Rect, true, false, noAccel);
        }
    }
    // The window is looked up again because drawing may have destroyed it; the image is then freed
    // with the local pointer. An image stored by a nested paint is replaced by this one.
    if ((window = LiveWindowRecord(hwnd)) == nullptr)
        return;
    window->MenuBarImage = std::move(image);
    BackendRefreshNonClient(*window);
}

// The window keeps ownership. The pointer is null while the bar is being painted and becomes
// invalid when the image is replaced.
const TDibSection* MenuBarImage(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->MenuBarImage.get() : nullptr;
}

// The point uses the coordinates of LayoutMenuBar's rectangles, with 0,0 at the bar's top left
// corner. Separators and disabled entries are reported too, and the result can be used as a
// MF_BYPOSITION item.
int32_t MenuBarEntryAt(THwnd hwnd, TPoint windowPoint)
{
    const TMenuRecord* menu = FindMenuRecord(GetMenu(hwnd));
    if (!menu)
        return -1;
    for (size_t i = 0; i < menu->Entries.size(); ++i)
        if (menu->Entries[i].Rect.Contains(windowPoint))
            return int32_t(i);
    return -1;
}

} // namespace host
