// The screen, the styles and memory blocks as the helpers see them.

#include "platform/system/SystemHelpers.h"

#include "host/gdi/TDeviceContext.h"
#include "host/window/Window.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TThemeServices.h"

namespace platform {

host::TRect GetWorkArea()
{
    // The screen's top left corner is the fallback point; it stays in use when there is no
    // application, no main form, no window yet or no window rectangle.
    host::TPoint point = {host::GetScreenRect().Left, host::GetScreenRect().Top};
    TForm* main = HasApp() ? App().MainForm() : nullptr;
    host::TRect window;
    // The window's centre picks the monitor, so a window lying across two belongs to the one that
    // holds its middle.
    if (main && main->HasWindow() && host::GetWindowRect(main->Handle(), window))
        point = {window.Left + (window.Right - window.Left) / 2,
                 window.Top + (window.Bottom - window.Top) / 2};
    return host::GetMonitorWorkArea(point);
}

int32_t TaskbarHeight()
{
    const host::TRect screen = host::GetScreenRect();
    const host::TRect work = GetWorkArea();
    // A screen 1080 high with a work area 1040 high gives 40.
    return (screen.Bottom - screen.Top) - (work.Bottom - work.Top);
}

int32_t ThemePaddedBorder()
{
    constexpr int32_t WindowClass = 4, PaddedBorderSize = 92;
    return ThemeServices().GetSysSize(WindowClass, PaddedBorderSize);
}

int32_t GetCharAdvance(const host::TDeviceContext* dc, char32_t ch)
{
    return dc ? dc->CharAdvance(ch) : 0;
}

std::string CopyToGlobalMemory(const void* bytes, size_t count)
{
    // The null test must come before the string is built, which needs a valid pointer. The
    // explicit count keeps zero bytes inside the block.
    if (!bytes || count == 0)
        return {};
    return std::string(static_cast<const char*>(bytes), count);
}

std::string DuplicateGlobalMemory(std::string_view block)
{
    return std::string(block);
}

} // namespace platform
