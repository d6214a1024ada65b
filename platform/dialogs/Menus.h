#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"
#include "host/window/Menu.h"
#include "platform/ui/TComponent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {
class TCanvas;
} // namespace graphics

// Menus of the framework: trees of items owned by a menu (the bar of a form or a pop-up menu), turned
// into the window layer's menus on demand and drawn item by item in the interface colours.

namespace platform {

class TControl;
class TMenu;
struct TMessage;

/// Break kinds of an item: none, a new column, a new column with a bar.
namespace menubreak {
constexpr uint8_t None = 0, Column = 1, BarColumn = 2;
}

/// The owner-draw state bits an item is drawn with.
namespace menustate {
constexpr uint32_t Selected = 0x1, Hot = 0x40, NoAccel = 0x100;
}

/// What the menus ask of the application shell: the colours of the colour mode, the command-bar
/// image strip, the shared glyphs, the end of a drop-down of a command-bar button and the command
/// states. Every call has a default that needs no shell.
class TMenuHooks {
public:
    virtual ~TMenuHooks();
    struct TColors {
        host::TColorRef Background, Text, DisabledText, Highlight, HighlightText;
    };
    virtual TColors Colors();
    /// The side of the square images of the command-bar strip at 96 dots per inch.
    virtual int32_t ToolbarImageSize() { return 16; }
    virtual void DrawToolbarImage(graphics::TCanvas& canvas, int32_t index, const host::TRect& rect,
                                  bool enabled);
    virtual void DrawSharedGlyph(graphics::TCanvas& canvas, int32_t index, const host::TRect& rect);
    /// A drop-down menu opened from `source` closed: a command-bar button repaints, is remembered as
    /// the last popup source and the bars forget their open button.
    virtual void PopupClosed(TControl* source);
    /// The enabled and checked states of the commands are brought up to date.
    virtual void RefreshCommandStates() {}
    /// The work area of the main window's monitor (pop-ups keep their right edge inside it).
    virtual host::TRect MainWindowWorkArea(host::TPoint near);
};
TMenuHooks& MenuHooks();
/// Installs the shell's hooks (not owned; nullptr goes back to the defaults).
void InstallMenuHooks(TMenuHooks* hooks);

/// One item of a menu tree; it owns its sub-items.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    const char* ClassName() const override;

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string_view utf8);
    std::u16string CaptionW() const;
    void SetCaptionW(std::u16string_view caption);
    bool IsSeparator() const { return m_caption == "-"; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    bool RadioItem() const { return m_radioItem; }
    void SetRadioItem(bool value) { m_radioItem = value; }
    uint8_t BreakKind() const { return m_breakKind; }
    void SetBreak(uint8_t kind);
    uint16_t CommandId() const { return m_commandId; }
    /// Takes a given id instead of the one the item drew (copies of an item answer to its id).
    void SetCommandId(uint16_t id);
    intptr_t Tag() const { return m_tag; }
    void SetTag(intptr_t tag) { m_tag = tag; }
    int32_t ToolbarImage() const { return m_toolbarImage; }
    void SetToolbarImage(int32_t index) { m_toolbarImage = index; }
    int32_t SharedGlyph() const { return m_sharedGlyph; }
    void SetSharedGlyph(int32_t index) { m_sharedGlyph = index; }

    // The tree
    int32_t GetCount() const { return int32_t(m_items.size()); }
    TMenuItem* GetItem(int32_t index) const { return m_items.at(size_t(index)); }
    void Insert(int32_t index, TMenuItem* item);
    void Add(TMenuItem* item) { Insert(GetCount(), item); }
    /// Detaches a sub-item (it is not freed).
    void Delete(int32_t index);
    int32_t IndexOf(const TMenuItem* item) const;
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return m_parent; }
    TMenu* Menu() const { return m_menu; }
    void SetMenu(TMenu* menu) { m_menu = menu; }
    TMenu* GetParentMenu() const;

    /// The window layer's menu of the sub-items, made on first use.
    host::THMenu GetHandle();
    host::THMenu HandleIfMade() const { return m_handle; }
    virtual void Click();
    virtual void MenuChanged(bool rebuild);
    /// Measures with the canvas's font: width and height of the item.
    virtual void MeasureItem(graphics::TCanvas& canvas, int32_t& width, int32_t& height, bool topLevel);
    virtual void DrawItem(graphics::TCanvas& canvas, const host::TRect& rect, bool topLevel, uint32_t state);

    std::function<void(TMenuItem* sender, bool rebuild)> ChangeCallback;
    std::function<void(TMenuItem* sender)> OnClick;
    std::function<void(TMenuItem* sender, graphics::TCanvas& canvas, bool selected, const host::TRect& rect)>
        OnCustomDraw;
    std::function<void(TMenuItem* sender, graphics::TCanvas& canvas, int32_t& height, int32_t& width)>
        OnCustomMeasure;

private:
    void SubItemChanged(bool rebuild);
    void AppendEntry(TMenuItem* item);
    void RebuildHandle();
    void ClearHandles();

    std::string m_caption;
    host::THMenu m_handle{};
    bool m_checked = false;
    bool m_enabled = true;
    bool m_default = false;
    bool m_visible = true;
    bool m_radioItem = false;
    uint8_t m_breakKind = menubreak::None;
    uint16_t m_commandId = 0;
    bool m_ownsCommandId = true;
    intptr_t m_tag = 0;
    int32_t m_toolbarImage = -1;
    int32_t m_sharedGlyph = -1;
    std::vector<TMenuItem*> m_items;
    TMenuItem* m_parent = nullptr;
    TMenu* m_menu = nullptr;
};

/// A menu: the root item and the window that shows it.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    const char* ClassName() const override;

    TMenuItem* Items() const { return m_items; }
    host::THwnd WindowHandle() const { return m_windowHandle; }
    void SetWindowHandle(host::THwnd handle);
    const std::string& BarStateText() const { return m_barStateText; }
    virtual void MenuChanged(TMenuItem* sender, bool rebuild);
    virtual host::THMenu GetHandle();
    void AddSeparator();
    /// Depth first, in pre-order, below the root: the item whose command id (or system menu) is `value`.
    TMenuItem* FindItem(uint32_t value, bool byHandle) const;
    bool DispatchCommand(uint32_t id);
    bool DispatchPopup(host::THMenu handle);
    /// The bar state text of the window's bar: captions and "$", "@", "#" marks, ";" after each.
    static std::string ReadBarState(host::THwnd window);

protected:
    std::string m_barStateText;

private:
    TMenuItem* m_items = nullptr;
    host::THwnd m_windowHandle{};
};

/// The bar of a form.
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    const char* ClassName() const override;
    void MenuChanged(TMenuItem* sender, bool rebuild) override;
    /// Shows the bar in a top-level window (NullHwnd takes it away).
    void AttachTo(host::THwnd window);
    /// The bar's background in the colour mode's menu colour.
    void SetBackground();
};

/// A context or drop-down menu.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    const char* ClassName() const override;
    /// Shows the menu at a screen point; non-zero when it was shown. The choice arrives as a command.
    virtual int32_t Popup(int32_t x, int32_t y);
    TControl* PopupSource() const { return m_popupSource; }
    void SetPopupSource(TControl* source) { m_popupSource = source; }
    /// The size the menu will take (its visible items measured with the menu font).
    host::TSize MeasureMenuSize();

    std::function<void(TPopupMenu* sender)> OnBeforePopup;

private:
    TControl* m_popupSource = nullptr;
};

/// The menus whose messages the hidden menu window receives; popup menus join it while they live.
class TPopupList {
public:
    void Add(TMenu* menu);
    void Remove(TMenu* menu);
    bool Contains(const TMenu* menu) const;
    const std::vector<TMenu*>& Menus() const { return m_menus; }
    host::THwnd Window() const { return m_window; }
    bool InMenuLoop() const { return m_inMenuLoop; }
    /// The list window's handling; the forms forward their menu messages here (Result 0: not handled).
    void WndProc(TMessage& message);
    /// The popup source of the last drop-down that closed (read by commands of drop-down buttons).
    TControl* LastPopupSource() const { return m_lastPopupSource; }
    void ForgetControl(TControl* control);

private:
    std::vector<TMenu*> m_menus;
    host::THwnd m_window{};
    bool m_inMenuLoop = false;
    TControl* m_lastPopupSource = nullptr;
};
TPopupList& PopupList();

/// The menu-character rule: the answer to WM_MENUCHAR for a typed character in a menu.
host::TLResult MenuCharAnswer(host::THMenu menu, char16_t character, const TMenu* owner);

/// A 16-bit shortcut from a key code and a shift set (bit 0 Shift, bit 1 Alt, bit 2 Ctrl); 0 when the
/// key code has a high byte.
uint16_t MakeShortcut(uint16_t key, uint8_t shift);
/// The text of a shortcut: "Ctrl+Maj+Alt+" and the key's name ("F5", "7 (pavé num.)").
std::string ShortcutKeyText(uint16_t shortcut);

/// Appends to `menu` a copy of `item` and, recursively, of its sub-items.
void CopyMenuItemInto(TMenuItem* menu, const TMenuItem* item);
/// Builds the shared popup menu from the sources (null: a separator; trailing nulls skipped), refreshes
/// the command states and tracks it outside the exclusion rectangle; the chosen command id, 0 for none.
int32_t TrackCombinedPopup(int32_t x, int32_t y, TPopupMenu* const* sources, int32_t count,
                           const host::TRect& exclusion);

} // namespace platform
