#pragma once

#include "host/base/Geometry.h"
#include "host/window/Themes.h"

#include <array>
#include <functional>
#include <string_view>

namespace platform {

/// An element of a theme class: its class index (0 "button", 1 "edit", 2 "status", 3 "toolbar",
/// 4 "window"), part and state.
struct TThemedElementDetails {
    int32_t ClassIndex = 0;
    int32_t Part = 0;
    int32_t State = 0;
    friend bool operator==(const TThemedElementDetails&, const TThemedElementDetails&) = default;
};

/// The one place where the framework draws with the desktop's visual styles. Every themed drawing path
/// asks GetThemesEnabled first and draws the classic way when it answers false. One global instance.
class TThemeServices {
public:
    /// Takes the styles library's entry points; null when the library is missing.
    explicit TThemeServices(const host::TThemeLibrary* library);
    virtual ~TThemeServices();
    TThemeServices(const TThemeServices&) = delete;
    TThemeServices& operator=(const TThemeServices&) = delete;

    static constexpr int32_t ClassCount = 5;

    bool Available() const { return m_available; }
    bool ThemeActive() const { return m_themeActive; }
    bool GetThemesEnabled();
    /// The theme data of a class, opened on first use; 0 when themes are off or the opening failed.
    host::THTheme GetTheme(int32_t classIndex);
    void CloseThemes();
    /// After the desktop's look changed: the theme data is closed and reopened on demand.
    void UpdateThemes();
    virtual void DoOnThemeChange();

    int32_t DrawElement(host::TDeviceContext* dc, const TThemedElementDetails& details,
                        const host::TRect& rect, const host::TRect* clip = nullptr);
    int32_t DrawText(host::TDeviceContext* dc, const TThemedElementDetails& details, std::u16string_view text,
                     uint32_t flags, uint32_t flags2, const host::TRect& rect);
    host::TRect GetContentRect(host::TDeviceContext* dc, const TThemedElementDetails& details,
                               const host::TRect& bounds);
    /// Draws the parent's background under a window (unless `onlyIfTransparent` and the element is opaque).
    void PaintParentBackground(host::THwnd window, host::TDeviceContext* dc,
                               const TThemedElementDetails* details, bool onlyIfTransparent,
                               const host::TRect* rect);

    /// A size of the styles of a class (a system metric number); 0 without styles or that entry point.
    int32_t GetSysSize(int32_t classIndex, int32_t sizeId);

    static TThemedElementDetails GetButtonDetails(int32_t element);
    static TThemedElementDetails GetToolbarDetails(int32_t element);

    std::function<void(TThemeServices*)> OnThemeChange;

private:
    void RefreshThemeActive();

    bool m_themeActive = false;
    std::array<host::THTheme, ClassCount> m_themes{};
    bool m_available = false;
    host::TThemeLibrary m_library;
};

/// The program's theme services (made with the desktop's styles library on first use).
TThemeServices& ThemeServices();
/// Frees the global instance (at the end of the framework).
void FreeThemeServices();

} // namespace platform
