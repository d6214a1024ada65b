// The hidden menu window and its messages, the menu-character rule, showing a pop-up menu and the
// texts of shortcuts.

#include "platform/dialogs/Menus.h"
#include "platform/dialogs/UiTexts.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/CaseMap.h"
#include "host/window/Menu.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "model/Units.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TWinControl.h"

#include <algorithm>
#include <cstdio>

namespace platform {
using namespace host;

// ---------------------------------------------------------------------------------------------
// The list and its window

TPopupList& PopupList()
{
    // Allocated once and never deleted, so the reference stays valid until the process ends, even
    // for menus destroyed late during shutdown.
    static auto* list = new TPopupList();
    return *list;
}

// Null and already listed menus are ignored, so a menu is dispatched to once per message. The
// first menu added creates the hidden window; its callback captures this, so the list has to
// outlive the window.
void TPopupList::Add(TMenu* menu)
{
    if (!menu || Contains(menu))
        return;
    if (m_menus.empty() && m_window == NullHwnd)
        m_window = AllocateUtilityWindow([this](TMessage& message) { WndProc(message); });
    m_menus.push_back(menu);
}

// Removing an unlisted menu does nothing. When the last menu goes, the window is freed and the
// handle reset to null, which is what lets a later Add create a new one.
void TPopupList::Remove(TMenu* menu)
{
    auto it = std::find(m_menus.begin(), m_menus.end(), menu);
    if (it == m_menus.end())
        return;
    m_menus.erase(it);
    if (m_menus.empty() && m_window != NullHwnd) {
        FreeUtilityWindow(m_window);
        m_window = NullHwnd;
    }
}

bool TPopupList::Contains(const TMenu* menu) const
{
    return std::find(m_menus.begin(), m_menus.end(), menu) != m_menus.end();
}

// Clears the raw pointers to a control that is going away. Without this, the end of the menu loop
// would hand a dangling source to the PopupClosed hook.
void TPopupList::ForgetControl(TControl* control)
{
    if (m_lastPopupSource == control)
        m_lastPopupSource = nullptr;
    for (TMenu* menu : m_menus)
        if (auto* popup = dynamic_cast<TPopupMenu*>(menu); popup && popup->PopupSource() == control)
            popup->SetPopupSource(nullptr);
}

/// The menu font of the desktop on a canvas.
static void SelectMenuFont(graphics::TCanvas& canvas)
{
    const TSystemFont font = SystemMetrics().NonClient().MenuFont;
    // Only a weight of 700 or more counts as bold; a 600 weight is drawn plain. The comparisons
    // below leave an unchanged font alone, so repeated draws don't reset it.
    const uint8_t style = font.Weight >= 700 ? graphics::fontstyle::Bold : 0;
    if (canvas.Font().NameW() != font.Face)
        canvas.Font().SetNameW(font.Face);
    if (canvas.Font().Height() != font.Height)
        canvas.Font().SetHeight(font.Height);
    if (canvas.Font().Style() != style)
        canvas.Font().SetStyle(style);
}

/// The canvas the menus measure and draw with: one for the program, so that its font is made once.
static graphics::TCanvas& MenuCanvas()
{
    static auto* canvas = new graphics::TCanvas();
    return *canvas;
}

/// Binds the menu canvas to a device context with the menu font for the scope's life.
namespace {
// Because the canvas is shared, scopes must not overlap: an inner one would rebind the handle and
// then null it while the outer one is still drawing. WndProc tests the handle for null to avoid
// that.
class TMenuCanvasScope {
public:
    explicit TMenuCanvasScope(TDeviceContext* dc) : m_canvas(MenuCanvas())
    {
        m_canvas.SetHandle(dc);
        SelectMenuFont(m_canvas);
    }
    ~TMenuCanvasScope() { m_canvas.SetHandle(nullptr); }
    TMenuCanvasScope(const TMenuCanvasScope&) = delete;
    TMenuCanvasScope& operator=(const TMenuCanvasScope&) = delete;
    graphics::TCanvas& Canvas() { return m_canvas; }

private:
    graphics::TCanvas& m_canvas;
};
} // namespace

// True only for direct children of a main menu's root item, the entries on the menu bar. The root
// itself has no parent and gives false, as do items of a pop-up menu.
static bool IsTopLevelItem(const TMenuItem* item)
{
    const TMenuItem* parent = item->Parent();
    return parent && !parent->Parent() && dynamic_cast<const TMainMenu*>(parent->Menu()) != nullptr;
}

// A case that returns has settled message.Result itself; a case that breaks falls through to
// DefWindowProc at the end, which overwrites Result.
void TPopupList::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_COMMAND:
        // Iterates over a copy, because a command handler that creates or frees menus would change
        // m_menus and invalidate the iterators. The low word of WParam is the command id, and the
        // first menu that accepts it ends the search.
        for (TMenu* menu : std::vector<TMenu*>(m_menus))
            if (menu->DispatchCommand(LowWordU(TLParam(message.WParam))))
                return;
        break;
    case WM_INITMENUPOPUP:
        for (TMenu* menu : std::vector<TMenu*>(m_menus))
            if (menu->DispatchPopup(ParamToMenu(TLParam(message.WParam))))
                return;
        break;
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<TDrawItemStruct*>(message.LParam);
        if (!draw || draw->CtlType != ODT_MENU || !draw->Hdc)
            break;
        // Searches from the newest menu backwards, so the most recently added one wins if an id is
        // found in several. The false argument looks the item up by command id rather than by
        // sub-menu handle.
        for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
            TMenuItem* item = (*it)->FindItem(draw->ItemId, false);
            if (!item)
                continue;
            const int32_t saved = draw->Hdc->SaveState();
            {
                // An item drawing a sub-menu's items in turn gets a canvas of its own.
                graphics::TCanvas own;
                // A bound handle on the shared canvas means an outer draw is still in progress, so
                // this call must use its own canvas.
                const bool nested = MenuCanvas().CurrentHandle() != nullptr;
                if (nested) {
                    own.SetHandle(draw->Hdc);
                    SelectMenuFont(own);
                    item->DrawItem(own, draw->RcItem, IsTopLevelItem(item), draw->ItemState);
                    own.SetHandle(nullptr);
                } else {
                    TMenuCanvasScope scope(draw->Hdc);
                    item->DrawItem(scope.Canvas(), draw->RcItem, IsTopLevelItem(item), draw->ItemState);
                }
            }
            // Restoring has to come before the clip change below, since RestoreState would
            // otherwise undo it. For an item rectangle with right 200, top 20 and bottom 40, the
            // excluded strip is the square from x 180 to 200.
            draw->Hdc->RestoreState(saved);
            // The loop draws no arrow of its own where the item drew one.
            if (item->GetCount() > 0 && !IsTopLevelItem(item))
                draw->Hdc->ExcludeClipRect({draw->RcItem.Right - draw->RcItem.Height(), draw->RcItem.Top,
                                            draw->RcItem.Right, draw->RcItem.Bottom});
            message.Result = 1;
            return;
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<TMeasureItemStruct*>(message.LParam);
        if (!measure || measure->CtlType != ODT_MENU)
            break;
        for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
            TMenuItem* item = (*it)->FindItem(measure->ItemId, false);
            if (!item)
                continue;
            // The message brings no device context, so the text is measured against the screen's.
            // The canvas lets go of it before ReleaseDC.
            TDeviceContext* dc = GetDC(NullHwnd);
            int32_t width = 0, height = 0;
            if (MenuCanvas().CurrentHandle() != nullptr) {
                graphics::TCanvas own;
                own.SetHandle(dc);
                SelectMenuFont(own);
                item->MeasureItem(own, width, height, IsTopLevelItem(item));
                own.SetHandle(nullptr);
            } else {
                TMenuCanvasScope scope(dc);
                item->MeasureItem(scope.Canvas(), width, height, IsTopLevelItem(item));
            }
            ReleaseDC(NullHwnd, dc);
            // Negative sizes are clamped first; converted directly to unsigned they would become
            // huge.
            measure->ItemWidth = uint32_t(std::max(0, width));
            measure->ItemHeight = uint32_t(std::max(0, height));
            message.Result = 1;
            return;
        }
        break;
    }
    case WM_MENUCHAR: {
        const THMenu menu = ParamToMenu(message.LParam);
        // LParam is the handle of the open menu, which may be a root menu or one of its sub-menus,
        // so both are compared to find the owning menu.
        for (TMenu* owner : m_menus)
            if (owner->Items()->HandleIfMade() == menu || owner->FindItem(uint32_t(menu), true)) {
                message.Result = MenuCharAnswer(menu, char16_t(LowWordU(TLParam(message.WParam))), owner);
                return;
            }
        break;
    }
    case WM_ENTERMENULOOP:
        m_inMenuLoop = true;
        break;
    case WM_EXITMENULOOP:
        m_inMenuLoop = false;
        // The source is cleared before the hook runs, so a hook that pops the same menu up again
        // with a new source doesn't have it wiped afterwards. The copy protects the loop if the
        // hook changes the list.
        for (TMenu* menu : std::vector<TMenu*>(m_menus)) {
            auto* popup = dynamic_cast<TPopupMenu*>(menu);
            if (!popup || !popup->PopupSource())
                continue;
            TControl* source = popup->PopupSource();
            m_lastPopupSource = source;
            popup->SetPopupSource(nullptr);
            MenuHooks().PopupClosed(source);
        }
        break;
    default:
        break;
    }
    // m_window is still null while the window is being created, so messages arriving then get no
    // default handling.
    if (m_window != NullHwnd)
        message.Result = DefWindowProc(m_window, message.Msg, message.WParam, message.LParam);
}

// ---------------------------------------------------------------------------------------------
// The menu-character rule

namespace {
// Running result of one scan over a menu's entries; positions are zero-based and -1 means not
// found.
struct TCharMatch {
    int32_t First = -1;
    int32_t Highlighted = -1;
    int32_t Next = -1;
    uint32_t Kind = 0; ///< 0 none, 2 execute, 3 select
    // Also set by a disabled match, so a disabled mnemonic still prevents the second pass.
    bool AnyMatch = false;
    bool DisabledClose = false;
};
} // namespace

// Entries that open a sub-menu have no usable command id, as GetMenuItemID returns -1 for them, so
// they are looked up by the sub-menu's handle.
static TMenuItem* ItemOfEntry(const TMenu* owner, THMenu menu, int32_t position)
{
    const THMenu sub = GetSubMenu(menu, position);
    if (sub != NullMenu)
        return owner->FindItem(uint32_t(sub), true);
    return owner->FindItem(GetMenuItemID(menu, position), false);
}

// One match means execute, a second turns it into select. Next is tested before Highlighted is
// updated, so the highlighted entry is never its own successor. With matches at 1 and 4 and 1
// highlighted, Next becomes 4; with 4 highlighted it stays -1.
static void CountMatch(TCharMatch& match, int32_t position, uint32_t state)
{
    if (match.First < 0) {
        match.First = position;
        match.Kind = 2;
    } else {
        match.Kind = 3;
    }
    if (match.Highlighted >= 0)
        match.Next = position;
    if (state & MF_HILITE)
        match.Highlighted = position;
}

// Builds the WM_MENUCHAR reply: the action in the high word (0 ignore, 1 close, 2 execute, 3
// select) and the entry's position in the low word. Without an owner no entry resolves to an item,
// and the answer is 0.
TLResult MenuCharAnswer(THMenu menu, char16_t character, const TMenu* owner)
{
    const char16_t folded = ToLowerChar(character);
    const int32_t count = GetMenuItemCount(menu);
    TCharMatch match;
    // The first pass compares mnemonics; only if none matches does the second compare the first
    // letter of each caption. Both sides are lower-cased, so case doesn't matter.
    for (int32_t pass = 1; pass <= 2 && !match.AnyMatch; ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            const TMenuItem* item = owner ? ItemOfEntry(owner, menu, i) : nullptr;
            if (!item)
                continue;
            const std::u16string caption = item->CaptionW();
            const char16_t key = pass == 1 ? MnemonicOf(caption) : (caption.empty() ? u'\0' : caption[0]);
            if (key == 0 || ToLowerChar(key) != folded)
                continue;
            match.AnyMatch = true;
            if (!item->Enabled()) {
                // A disabled first-letter match closes the menu at once. A disabled mnemonic match
                // is merely skipped, and if nothing else matches the answer is 0.
                if (pass == 2)
                    return 0x10000;
                continue;
            }
            CountMatch(match, i, GetMenuState(menu, uint32_t(i), MF_BYPOSITION));
        }
    }
    // A single match at position 3 gives 0x20003.
    if (match.Kind == 2)
        return TLResult(2 << 16) | match.First;
    // With no match after the highlighted one, selection wraps to the first, so repeated presses
    // go round the matching entries.
    if (match.Kind == 3)
        return TLResult(3 << 16) | (match.Next >= 0 ? match.Next : match.First);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Showing a pop-up menu

TSize TPopupMenu::MeasureMenuSize()
{
    // Estimates the menu's size before it is shown, so that Popup can place it. Visible items
    // stack into columns, and widths add up while the tallest column sets the height.
    TDeviceContext* dc = GetDC(NullHwnd);
    int32_t total = 0, columnWidth = 0, columnHeight = 0, tallest = 0;
    bool first = true;
    {
        graphics::TCanvas canvas;
        canvas.SetHandle(dc);
        SelectMenuFont(canvas);
        for (int32_t i = 0; i < Items()->GetCount(); ++i) {
            TMenuItem* item = Items()->GetItem(i);
            if (!item->Visible())
                continue;
            int32_t width = 0, height = 0;
            item->MeasureItem(canvas, width, height, false);
            const bool breaks = item->BreakKind() != menubreak::None;
            if (!breaks)
                width += model::ScaleByUIFont(12);
            // A break on the first visible item opens no new column, as there is nothing to close
            // yet. If scaling left values unchanged, columns of 100 by 60 and 80 by 90 would give
            // 100 + 6 + 80 + 10 = 196 wide and 90 + 6 = 96 high.
            if (breaks && !first) {
                total += columnWidth + model::ScaleByUIFont(2 + 4);
                tallest = std::max(tallest, columnHeight);
                columnWidth = columnHeight = 0;
            }
            columnWidth = std::max(columnWidth, width);
            columnHeight += height;
            first = false;
        }
        canvas.SetHandle(nullptr);
    }
    ReleaseDC(NullHwnd, dc);
    // The last column is never closed by a break, so its height is counted here and its width in
    // the return value.
    tallest = std::max(tallest, columnHeight);
    return {total + columnWidth + model::ScaleByUIFont(2 + 8), tallest + model::ScaleByUIFont(6)};
}

int32_t TPopupMenu::Popup(int32_t x, int32_t y)
{
    // Runs before the item count is checked, so the handler can fill the menu on demand; if it is
    // still empty, nothing is shown and 0 is returned.
    if (OnBeforePopup)
        OnBeforePopup(this);
    if (Items()->GetCount() == 0)
        return 0;
    const TSize size = MeasureMenuSize();
    const TRect work = MenuHooks().MainWindowWorkArea({x, y});
    // Shifts the menu left when it would cross the right edge: x 1900 with width 200 and an edge
    // at 1920 becomes 1720.
    if (x + size.Cx > work.Right)
        x = work.Right - size.Cx;
    if (TControl* source = PopupSource()) {
        const TPoint top = source->ClientToScreen({0, 0});
        const TRect screen = GetScreenRect();
        // Flips the menu above its source when it would run off the bottom and there is room
        // above. With the source's top at 900, height 300, y 930 and a bottom of 1080, y becomes
        // 600. Without a source y is left unchanged.
        if (top.Y > size.Cy && (y + size.Cy > screen.Bottom || y + size.Cy > work.Bottom))
            y = top.Y - size.Cy;
    }
    // The list's hidden window is the owner, so the chosen command arrives in TPopupList::WndProc
    // as WM_COMMAND. The return value tells whether the call succeeded, not which item was picked.
    return TrackPopupMenuEx(GetHandle(), TPM_RIGHTBUTTON, x, y, PopupList().Window(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Shortcuts

uint16_t MakeShortcut(uint16_t key, uint8_t shift)
{
    // The high byte carries the modifier flags, so a key code that reaches into it is rejected
    // with 0.
    if (key & 0xFF00)
        return 0;
    uint16_t shortcut = key;
    // The key's high bits are clear, so each addition just sets a flag. Key 0x53 with shift 5
    // (bits 1 and 4) gives 0x6053.
    if (shift & 1)
        shortcut = uint16_t(shortcut + 0x2000);
    if (shift & 4)
        shortcut = uint16_t(shortcut + 0x4000);
    if (shift & 2)
        shortcut = uint16_t(shortcut + 0x8000);
    return shortcut;
}

static std::string ShortcutKeyName(uint32_t key)
{
    // The text table takes precedence; the rules below only cover keys it has no name for. An
    // empty result means the key can't be shown.
    if (const std::string_view name = ShortcutKeyNameText(key); !name.empty())
        return std::string(name);
    switch (key) {
    // Key 12 is the keypad's 5 with Num Lock off, which is why ShortcutKeyText puts it in the
    // keypad pattern too.
    case 12:
        return "5";
    case 19:
        return "Pause";
    case 106:
        return "*";
    case 107:
        return "+";
    case 109:
        return "-";
    case 111:
        return "/";
    default:
        break;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, char(key));
    if (key >= 96 && key <= 105)
        return std::string(1, char('0' + key - 96));
    // Codes 112 to 135 become F1 to F24, so the text always fits the buffer.
    if (key >= 112 && key <= 135) {
        char text[8];
        std::snprintf(text, sizeof text, "F%d", int(key - 111));
        return text;
    }
    // Other keypad keys have no name of their own; any other key shows as its code's character.
    if (key >= 96 && key <= 111)
        return {};
    if (key < 0x20 || key == 0x7F)
        return {};
    char16_t unit = char16_t(key);
    std::string utf8;
    if (unit < 0x80) {
        utf8 += char(unit);
    } else {
        // Two-byte UTF-8, enough because the caller masks the key to 0xFF: 0xE9 becomes 0xC3 0xA9.
        utf8 += char(0xC0 | (unit >> 6));
        utf8 += char(0x80 | (unit & 0x3F));
    }
    return utf8;
}

std::string ShortcutKeyText(uint16_t shortcut)
{
    const uint32_t key = shortcut & 0xFF;
    std::string name = ShortcutKeyName(key);
    // A key without a name yields an empty text even when modifiers are set, so no prefix ever
    // stands alone.
    if (name.empty())
        return {};
    if ((key >= 96 && key <= 111) || key == 12) {
        std::string keypad(KeypadKeyPattern());
        // Puts the name in place of the first %s; a pattern without one is used as it is, and the
        // key's name is dropped.
        if (const size_t at = keypad.find("%s"); at != std::string::npos)
            keypad.replace(at, 2, name);
        name = keypad;
    }
    const TTextTable prefixes = ShortcutPrefixes();
    // Each prefix goes in front of what is already there, so the last test ends up leftmost:
    // 0x6053 reads as prefixes[1], prefixes[0], then the key name. Reordering the tests would
    // change the displayed text.
    if (shortcut & 0x8000)
        name = prefixes[2] + name;
    if (shortcut & 0x2000)
        name = prefixes[0] + name;
    if (shortcut & 0x4000)
        name = prefixes[1] + name;
    return name;
}

} // namespace platform
