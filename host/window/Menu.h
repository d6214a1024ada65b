#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"
#include "host/window/WindowTypes.h"

#include <string>
#include <vector>

// Menus of the desktop, in the system's vocabulary: menu handles and their entries, the menu bar that
// a top-level window shows in its non-client area, pop-up menus shown as top-level windows of their
// own, and the modal loop that tracks them. The loop tells the owner window what happens in the
// system's order: WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP before each pop-up shows,
// WM_MENUSELECT as the highlight moves, WM_MENUCHAR for a typed character no caption answers,
// WM_ENTERIDLE while nothing is queued, WM_UNINITMENUPOPUP as a pop-up closes, WM_MENUSELECT with
// 0xFFFF when the menu closes, WM_EXITMENULOOP, and then WM_COMMAND with the chosen id, posted.

namespace host {

/// A menu: a 32-bit handle, never 0 for a live menu and never reused while the program runs.
enum class THMenu : uint32_t {};
constexpr THMenu NullMenu{};
inline TLParam MenuToParam(THMenu menu)
{
    return TLParam(uint32_t(menu));
}
inline THMenu ParamToMenu(intptr_t value)
{
    return THMenu(uint32_t(value));
}

/// What a TMenuItemInfo carries.
constexpr uint32_t MIIM_STATE = 0x1, MIIM_ID = 0x2, MIIM_SUBMENU = 0x4, MIIM_CHECKMARKS = 0x8,
                   MIIM_TYPE = 0x10, MIIM_DATA = 0x20, MIIM_STRING = 0x40, MIIM_FTYPE = 0x100;
/// Entry types: a new column (with a bar between the columns), drawn by the owner, a separator.
constexpr uint32_t MFT_STRING = 0x0, MFT_MENUBARBREAK = 0x20, MFT_MENUBREAK = 0x40, MFT_OWNERDRAW = 0x100,
                   MFT_SEPARATOR = 0x800;
constexpr uint32_t MFS_ENABLED = 0x0, MFS_GRAYED = 0x3, MFS_DISABLED = 0x3, MFS_CHECKED = 0x8,
                   MFS_HILITE = 0x80, MFS_DEFAULT = 0x1000;
/// Flags of the calls that name an entry by command id or by position, and of GetMenuState.
constexpr uint32_t MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400, MF_ENABLED = 0x0, MF_GRAYED = 0x1,
                   MF_DISABLED = 0x2, MF_UNCHECKED = 0x0, MF_CHECKED = 0x8, MF_POPUP = 0x10,
                   MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40, MF_HILITE = 0x80, MF_OWNERDRAW = 0x100,
                   MF_SEPARATOR = 0x800, MF_DEFAULT = 0x1000, MF_MOUSESELECT = 0x8000;
/// TrackPopupMenuEx flags.
constexpr uint32_t TPM_LEFTALIGN = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_CENTERALIGN = 0x4, TPM_RIGHTALIGN = 0x8,
                   TPM_TOPALIGN = 0x0, TPM_VCENTERALIGN = 0x10, TPM_BOTTOMALIGN = 0x20, TPM_HORIZONTAL = 0x0,
                   TPM_VERTICAL = 0x40, TPM_NONOTIFY = 0x80, TPM_RETURNCMD = 0x100;
/// The kinds of WM_MENUCHAR answers (high word): do nothing, close the menu, choose or highlight the
/// entry at the low word's position.
constexpr uint32_t MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3;
/// The kind of control in the owner-draw records of menus (WM_MEASUREITEM, WM_DRAWITEM); their actions
/// and state bits are those of StdControls.h.
constexpr uint32_t ODT_MENU = 1;
/// WM_ENTERIDLE's WParam while a menu is open.
constexpr uint32_t MSGF_MENU = 2;

/// One entry of a menu. Text is the caption (for an owner-drawn entry the owner draws it; the loop
/// still reads its "&" letter); Data travels in the owner-draw records.
struct TMenuItemInfo {
    uint32_t Mask = 0;
    uint32_t Type = 0;
    uint32_t State = 0;
    uint32_t Id = 0;
    THMenu SubMenu{};
    uintptr_t Data = 0;
    std::u16string Text;
};

/// TrackPopupMenuEx's extra parameters: a screen rectangle the menu must not cover.
struct TTpmParams {
    TRect Exclude;
};

THMenu CreateMenu();
THMenu CreatePopupMenu();
/// Destroys a menu and the sub-menus its entries hold.
bool DestroyMenu(THMenu menu);
bool IsMenu(THMenu menu);
/// Number of entries; -1 for a dead handle.
int32_t GetMenuItemCount(THMenu menu);
/// Inserts before the entry (by position or command id); a position past the end appends.
bool InsertMenuItem(THMenu menu, uint32_t item, bool byPosition, const TMenuItemInfo& info);
bool GetMenuItemInfo(THMenu menu, uint32_t item, bool byPosition, TMenuItemInfo& info);
bool SetMenuItemInfo(THMenu menu, uint32_t item, bool byPosition, const TMenuItemInfo& info);
/// Takes an entry out; its sub-menu lives on (RemoveMenu) or is destroyed (DeleteMenu).
bool RemoveMenu(THMenu menu, uint32_t item, uint32_t flags);
bool DeleteMenu(THMenu menu, uint32_t item, uint32_t flags);
/// The command id at a position; 0xFFFFFFFF for an entry with a sub-menu or no entry.
uint32_t GetMenuItemID(THMenu menu, int32_t position);
THMenu GetSubMenu(THMenu menu, int32_t position);
/// The MF_ bits of an entry (with the sub-menu's entry count in the high byte's place, as the system
/// does, for an entry with a sub-menu); 0xFFFFFFFF when there is no such entry.
uint32_t GetMenuState(THMenu menu, uint32_t item, uint32_t flags);
/// The caption of an entry ("" when there is none).
std::u16string GetMenuString(THMenu menu, uint32_t item, uint32_t flags);
/// Returns the previous MF_CHECKED bit, or 0xFFFFFFFF when there is no such entry.
uint32_t CheckMenuItem(THMenu menu, uint32_t item, uint32_t flags);
/// MF_GRAYED, MF_DISABLED or MF_ENABLED; returns the previous bits, or 0xFFFFFFFF.
uint32_t EnableMenuItem(THMenu menu, uint32_t item, uint32_t flags);
/// Sets or clears MF_HILITE of an entry of a window's bar and redraws the bar.
bool HiliteMenuItem(THwnd hwnd, THMenu menu, uint32_t item, uint32_t flags);
/// The brush colour the bar and the menu's pop-up are filled with before their entries are drawn.
bool SetMenuBackground(THMenu menu, TColorRef color);

/// Gives a top-level window a menu bar (NullMenu takes it away): the client area shrinks by the
/// bar's height and WM_SIZE follows.
bool SetMenu(THwnd hwnd, THMenu menu);
THMenu GetMenu(THwnd hwnd);
/// Lays the bar out again (the client area follows its height) and paints it now.
bool DrawMenuBar(THwnd hwnd);
/// The height of a window's menu bar (0 without one).
int32_t GetMenuBarHeight(THwnd hwnd);
/// The screen rectangle of an entry of a window's bar or of an open pop-up menu.
bool GetMenuItemRect(THwnd hwnd, THMenu menu, uint32_t position, TRect& rect);
/// The bar as last painted (window width × bar height), for tests and benchmarks; null before.
const class TDibSection* MenuBarImage(THwnd hwnd);

/// Shows a pop-up menu at a screen point and tracks it until the user chooses or cancels. With
/// TPM_RETURNCMD the chosen id is returned (0 for none) and nothing is posted; otherwise WM_COMMAND
/// is posted to `owner` and the answer is non-zero when the menu was shown. The menu never covers
/// `params->Exclude`: it moves past it vertically (TPM_VERTICAL) or horizontally.
int32_t TrackPopupMenuEx(THMenu menu, uint32_t flags, int32_t x, int32_t y, THwnd owner,
                         const TTpmParams* params);
/// Tracks a window's menu bar: key 0 highlights its first entry (Alt, F10), a character opens the
/// entry it names, and a screen point (with `mouse`) opens the entry under it.
void TrackMenuBar(THwnd hwnd, char16_t key, bool mouse = false, TPoint screenPoint = {});
/// Ends the menu loop in progress (no command).
bool EndMenu();
bool IsInMenuLoop();

/// What the menu loop shows now: the bar's highlighted entry (-1 none) and each open pop-up, outermost
/// first, with its highlighted position (-1 none).
struct TMenuLoopView {
    THwnd Owner{};
    THMenu Bar{};
    int32_t BarSelected = -1;
    std::vector<THMenu> Menus;
    std::vector<THwnd> Windows;
    std::vector<int32_t> Selected;
};
TMenuLoopView GetMenuLoopView();

/// The size a pop-up of these entry sizes takes: each entry without a column break is 12 pixels wider
/// than measured, columns are 6 pixels apart, the frame adds 10 across and 6 down.
TSize PopupMenuSize(const std::vector<TSize>& entrySizes, const std::vector<bool>& startsColumn);

/// Number of live menus, for tests and leak checks.
size_t MenuCount();

} // namespace host
