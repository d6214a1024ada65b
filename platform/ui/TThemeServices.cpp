/*
 * Draws and measures themed elements through a table of library entry points, testing that each
 * one is present before calling it. Drawing and measuring calls reach their theme data through
 * GetTheme, which fills a small cache of handles, one slot per theme class. A change of the
 * desktop's look closes the cached handles, reads the active flag again and then tells the
 * callback. The element functions turn plain element numbers into class, part and state. One
 * shared instance is built on first access and lasts until it is freed.
 */
#include "platform/ui/TThemeServices.h"

#include <memory>

namespace platform {

// The position in this table is the class index, so the order must agree with the indices the
// element functions return: 0 for buttons, 3 for toolbars.
static const char16_t* const ThemeClassNames[TThemeServices::ClassCount] = {u"button", u"edit", u"status",
                                                                            u"toolbar", u"window"};

TThemeServices::TThemeServices(const host::TThemeLibrary* library)
{
    if (library) {
        m_library = *library;
        m_available = true;
    }
    RefreshThemeActive();
}

TThemeServices::~TThemeServices()
{
    CloseThemes();
}

// GetTheme opens handles only while the active flag is set, so a previously inactive state has
// nothing to close. The handles must go before the flag changes.
void TThemeServices::RefreshThemeActive()
{
    if (m_themeActive)
        CloseThemes();
    m_themeActive = m_available && m_library.IsThemeActive && m_library.IsThemeActive();
}

bool TThemeServices::GetThemesEnabled()
{
    // Every "version or later" test of the desktop holds here.
    if (!m_available || !m_themeActive)
        return false;
    // Opening the button class serves as the probe: if that fails, themes count as disabled even
    // though the desktop reports them active.
    return GetTheme(0) != 0;
}

host::THTheme TThemeServices::GetTheme(int32_t classIndex)
{
    if (classIndex < 0 || classIndex >= ClassCount)
        return 0;
    // A slot of 0 means not opened. A failed opening leaves it at 0, so the next call tries again.
    if (m_themeActive && m_themes[size_t(classIndex)] == 0 && m_library.OpenThemeData)
        m_themes[size_t(classIndex)] = m_library.OpenThemeData(host::NullHwnd, ThemeClassNames[classIndex]);
    return m_themes[size_t(classIndex)];
}

void TThemeServices::CloseThemes()
{
    for (host::THTheme& theme : m_themes) {
        if (theme != 0 && m_library.CloseThemeData)
            m_library.CloseThemeData(theme);
        // The slot is cleared even without a closing entry point, so the next GetTheme opens fresh
        // data.
        theme = 0;
    }
}

void TThemeServices::UpdateThemes()
{
    // The state is refreshed before the callback runs, so a handler that asks for themes sees the
    // new look.
    RefreshThemeActive();
    DoOnThemeChange();
}

void TThemeServices::DoOnThemeChange()
{
    if (OnThemeChange)
        OnThemeChange(this);
}

int32_t TThemeServices::DrawElement(host::TDeviceContext* dc, const TThemedElementDetails& details,
                                    const host::TRect& rect, const host::TRect* clip)
{
    // A missing entry point yields -1; otherwise the library's own result is passed on.
    if (!m_library.DrawThemeBackground)
        return -1;
    return m_library.DrawThemeBackground(GetTheme(details.ClassIndex), dc, details.Part, details.State, rect,
                                         clip);
}

int32_t TThemeServices::GetSysSize(int32_t classIndex, int32_t sizeId)
{
    if (!m_library.GetThemeSysSize || !GetThemesEnabled())
        return 0;
    return m_library.GetThemeSysSize(GetTheme(classIndex), sizeId);
}

int32_t TThemeServices::DrawText(host::TDeviceContext* dc, const TThemedElementDetails& details,
                                 std::u16string_view text, uint32_t flags, uint32_t flags2,
                                 const host::TRect& rect)
{
    if (!m_library.DrawThemeText)
        return -1;
    return m_library.DrawThemeText(GetTheme(details.ClassIndex), dc, details.Part, details.State, text, flags,
                                   flags2, rect);
}

host::TRect TThemeServices::GetContentRect(host::TDeviceContext* dc, const TThemedElementDetails& details,
                                           const host::TRect& bounds)
{
    // Starting from the bounds means that without the entry point the whole element counts as
    // content.
    host::TRect content = bounds;
    if (m_library.GetThemeBackgroundContentRect)
        m_library.GetThemeBackgroundContentRect(GetTheme(details.ClassIndex), dc, details.Part, details.State,
                                                bounds, content);
    return content;
}

void TThemeServices::PaintParentBackground(host::THwnd window, host::TDeviceContext* dc,
                                           const TThemedElementDetails* details, bool onlyIfTransparent,
                                           const host::TRect* rect)
{
    // The parent is skipped only when the element is known to be opaque. Without details, or
    // without the entry point that answers this, the background is drawn.
    if (onlyIfTransparent && details && m_library.IsThemeBackgroundPartiallyTransparent &&
        !m_library.IsThemeBackgroundPartiallyTransparent(GetTheme(details->ClassIndex), details->Part,
                                                         details->State))
        return;
    if (m_library.DrawThemeParentBackground)
        m_library.DrawThemeParentBackground(window, dc, rect);
}

TThemedElementDetails TThemeServices::GetButtonDetails(int32_t element)
{
    struct TGroup {
        int32_t First, Last, Part;
    };
    // Each row holds the first and last element number and their part; states count from 1 within
    // a row. Element 8 lies in 6 to 13, so it gives part 2 and state 8 - 6 + 1 = 3.
    static const TGroup groups[] = {{1, 5, 1}, {6, 13, 2}, {14, 21, 3}, {22, 23, 4}};
    for (const TGroup& g : groups)
        if (element >= g.First && element <= g.Last)
            return {0, g.Part, element - g.First + 1};
    return {0, 0, 0};
}

TThemedElementDetails TThemeServices::GetToolbarDetails(int32_t element)
{
    if (element >= 1 && element <= 4)
        return {3, 1, element};
    return {3, 0, element + 1};
}

static std::unique_ptr<TThemeServices>& GlobalThemeServices()
{
    // The holder itself is not destroyed at program exit, so the instance goes away through
    // FreeThemeServices and not during static destruction.
    static auto* global = new std::unique_ptr<TThemeServices>();
    return *global;
}

TThemeServices& ThemeServices()
{
    auto& global = GlobalThemeServices();
    // A call after FreeThemeServices builds a new instance, so references obtained before the
    // freeing must not be kept.
    if (!global)
        global = std::make_unique<TThemeServices>(host::LoadThemeLibrary());
    return *global;
}

void FreeThemeServices()
{
    GlobalThemeServices().reset();
}

} // namespace platform
