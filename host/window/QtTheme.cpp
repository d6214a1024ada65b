// Visual styles drawn with Qt's style on the program's device contexts.

#include "host/window/Themes.h"

#include "host/base/Utf.h"
#include "host/gdi/QtDibSection.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"
#include "host/qt/QtApp.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <vector>

namespace host {

// Offers the theme functions as a table of function pointers whose background drawing goes to the
// application's Qt style. A caller takes the table from LoadThemeLibrary, opens a theme by class
// name and passes the handle it gets, with part and state numbers, to the drawing functions. These
// turn the handle back into a class through one shared list and choose the Qt element from it.
// Backgrounds are painted straight onto the device context's image within its clip region, while
// text goes through the device context's own text output.
bool& VisualStylesFlag();
int32_t DrawParentBackground(THwnd window, TDeviceContext* dc, const TRect* rect);

namespace {
/// Theme classes the program opens, by the index of their name.
enum class TThemeClass : uint8_t { None = 0, Button, Edit, Status, Toolbar, Window };
} // namespace

static std::vector<TThemeClass>& ThemeOpenList()
{
    // Allocated once and never freed, so the list stays usable while other static objects are
    // being destroyed.
    static auto* themes = new std::vector<TThemeClass>();
    return *themes;
}

static TThemeClass ThemeClassOf(THTheme theme)
{
    auto& themes = ThemeOpenList();
    // A handle is the position in the list plus one: handle 2 reads themes[1]. Zero, handles out
    // of range and closed ones all give None.
    return theme > 0 && theme <= themes.size() ? themes[theme - 1] : TThemeClass::None;
}

// Compares without regard to ASCII case, but lowers only `a`, so `b` has to be in lower case
// already.
static bool ThemeSameClassName(std::u16string_view a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
        if (x != char16_t(b[i]))
            return false;
    }
    // Both names must end together: "butt" and "buttons" both fail against "button".
    return i == a.size() && !b[i];
}

static THTheme ThemeOpen(THwnd, std::u16string_view classList)
{
    // The order must follow TThemeClass after None, since the index plus one is cast to it: "edit"
    // at index 1 becomes 2, which is Edit.
    static const char* const names[] = {"button", "edit", "status", "toolbar", "window"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (ThemeSameClassName(classList, names[i])) {
            ThemeOpenList().push_back(TThemeClass(i + 1));
            return THTheme(ThemeOpenList().size());
        }
    }
    return 0;
}

static int32_t ThemeClose(THTheme theme)
{
    auto& themes = ThemeOpenList();
    // The slot is emptied but not removed, because the other handles are positions in this list
    // and would shift.
    if (theme > 0 && theme <= themes.size())
        themes[theme - 1] = TThemeClass::None;
    return 0;
}

/// A painter over the device context's surface, with its origin and clip region.
static bool ThemeBeginPainting(QPainter& painter, TDeviceContext* dc, const TRect* clip)
{
    // False means there is nothing to paint on; ThemeDrawBackground then returns 0, as after
    // drawing.
    if (!dc || !dc->Surface() || dc->Surface()->IsEmpty())
        return false;
    painter.begin(&dc->Surface()->Impl().Image);
    TRegion region;
    QRegion area;
    if (dc->GetClipRegion(region)) {
        for (const TRect& r : region.Rects())
            area += QRect(r.Left, r.Top, r.Width(), r.Height());
    } else {
        area = QRegion(0, 0, dc->Surface()->Width(), dc->Surface()->Height());
    }
    const TPoint origin = dc->ViewportOrigin();
    // The clip region is in surface coordinates and `clip` is relative to the origin, so it is
    // shifted before the two are intersected: left 5 with an origin of 100 becomes 105.
    if (clip)
        area &= QRegion(clip->Left + origin.X, clip->Top + origin.Y, clip->Width(), clip->Height());
    // The clip has to be set before the translation, or the painter would shift the region by the
    // origin a second time.
    painter.setClipRegion(area);
    painter.translate(origin.X, origin.Y);
    return true;
}

static QStyle::State ThemeStateFlags(bool enabled, bool hot, bool pressed)
{
    QStyle::State state = QStyle::State_None;
    if (enabled)
        state |= QStyle::State_Enabled;
    if (hot)
        state |= QStyle::State_MouseOver;
    if (pressed)
        state |= QStyle::State_Sunken;
    return state;
}

static int32_t ThemeDrawBackground(THTheme theme, TDeviceContext* dc, int32_t part, int32_t state,
                                   const TRect& rect, const TRect* clip)
{
    // The painter ends in its destructor, on every way out of this function.
    QPainter painter;
    if (!ThemeBeginPainting(painter, dc, clip))
        return 0;
    QStyle* style = QApplication::style();
    const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    switch (ThemeClassOf(theme)) {
    case TThemeClass::Button:
        if (part == 1) {
            QStyleOptionButton option;
            option.rect = r;
            option.palette = QApplication::palette();
            // State 2 draws as hot, 3 as pressed, 4 as disabled and 5 as the default button; other
            // values give the plain enabled look.
            option.state = ThemeStateFlags(state != 4, state == 2, state == 3) | QStyle::State_Raised;
            if (state == 5)
                option.features |= QStyleOptionButton::DefaultButton;
            style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, nullptr);
        } else if (part == 2 || part == 3) {
            QStyleOptionButton option;
            option.rect = r;
            option.palette = QApplication::palette();
            const bool checked = state >= 5;
            // Checked states repeat the unchecked ones 4 higher: state 6 has base 2 and draws as
            // hot and checked.
            const int32_t base = checked ? state - 4 : state;
            option.state = ThemeStateFlags(base != 4, base == 2, base == 3) |
                           (checked ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(part == 2 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                                 &option, &painter, nullptr);
        } else if (part == 4) {
            QStyleOptionFrame option;
            option.rect = r;
            option.palette = QApplication::palette();
            option.state = ThemeStateFlags(state != 2, false, false);
            option.lineWidth = 1;
            style->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, nullptr);
        }
        break;
    case TThemeClass::Edit: {
        QStyleOptionFrame option;
        option.rect = r;
        option.palette = QApplication::palette();
        option.state = ThemeStateFlags(state != 4, state == 2, false) | QStyle::State_Sunken;
        option.lineWidth = 1;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, nullptr);
        break;
    }
    case TThemeClass::Status: {
        QStyleOption option;
        option.rect = r;
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, nullptr);
        break;
    }
    case TThemeClass::Toolbar: {
        QStyleOptionToolButton option;
        option.rect = r;
        option.palette = QApplication::palette();
        option.state = ThemeStateFlags(state != 4, state == 2, state == 3) | QStyle::State_AutoRaise;
        // The button gets its raised look only while hot; AutoRaise leaves it flat otherwise.
        if (state == 2)
            option.state |= QStyle::State_Raised;
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, nullptr);
        break;
    }
    case TThemeClass::Window:
        painter.fillRect(r, QApplication::palette().color(QPalette::Window));
        break;
    default:
        // The handle is 0, out of range or closed: nothing is drawn.
        return -1;
    }
    return 0;
}

static int32_t ThemeDrawText(THTheme theme, TDeviceContext* dc, int32_t, int32_t state,
                             std::u16string_view text, uint32_t flags, uint32_t, const TRect& rect)
{
    if (!dc || ThemeClassOf(theme) == TThemeClass::None)
        return -1;
    // Text goes through the device context's own font, like every other text of the program.
    const TSize extent = dc->TextExtent(text);
    // Text starts at the top left unless the flags say otherwise. Centred text 40 wide in a
    // rectangle from 10 to 110 starts at 10 + (100 - 40) / 2 = 40. Text wider than the rectangle
    // starts left of it and is cut by the clipped output below.
    int32_t x = rect.Left, y = rect.Top;
    if (flags & DT_CENTER)
        x = rect.Left + (rect.Width() - extent.Cx) / 2;
    else if (flags & DT_RIGHT)
        x = rect.Right - extent.Cx;
    if (flags & DT_VCENTER)
        y = rect.Top + (rect.Height() - extent.Cy) / 2;
    else if (flags & DT_BOTTOM)
        y = rect.Bottom - extent.Cy;
    const bool disabled = state == 4;
    // The caller's text colour and background mode are kept here and put back after the output,
    // since the device context belongs to the caller.
    const TColorRef old = dc->SetTextColor(GetSysColor(disabled ? syscolor::GrayText : syscolor::BtnText));
    const TBkMode oldMode = dc->SetBkMode(TBkMode::Transparent);
    dc->ExtTextOut(x, y, eto::Clipped, &rect, text, nullptr);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(old);
    return 0;
}

static int32_t ThemeContentRect(THTheme theme, TDeviceContext*, int32_t part, int32_t, const TRect& bounds,
                                TRect& content)
{
    // The room taken by the border on each side: a push button (part 1) of 100 by 30 leaves 94 by
    // 24. Classes and parts not named here keep the full bounds.
    int32_t inset = 0;
    switch (ThemeClassOf(theme)) {
    case TThemeClass::Button:
        inset = part == 1 ? 3 : (part == 4 ? 2 : 0);
        break;
    case TThemeClass::Edit:
        inset = 2;
        break;
    case TThemeClass::Toolbar:
        inset = 2;
        break;
    case TThemeClass::None:
        return -1;
    default:
        break;
    }
    content = {bounds.Left + inset, bounds.Top + inset, bounds.Right - inset, bounds.Bottom - inset};
    return 0;
}

static bool ThemePartiallyTransparent(THTheme theme, int32_t, int32_t)
{
    switch (ThemeClassOf(theme)) {
    case TThemeClass::Button:
        return true; // rounded buttons, boxes and group frames leave their corners to the parent
    case TThemeClass::Toolbar:
        return true;
    default:
        return false;
    }
}

static bool ThemeIsActive()
{
    // The application object has to exist before its style can be asked for.
    EnsureGuiApplication();
    return VisualStylesFlag() && QApplication::style() != nullptr;
}

static int32_t ThemeSystemSize(THTheme, int32_t sizeId)
{
    switch (sizeId) {
    case 2: // SM_CXVSCROLL
        return SystemMetrics().Metric(TSysMetric::VScrollWidth);
    case 3: // SM_CYHSCROLL
        return SystemMetrics().Metric(TSysMetric::HScrollHeight);
    case 92: // SM_CXPADDEDBORDER: the desktop's window manager draws the frames outside our windows
        return 0;
    // Any other size is answered with the caption height.
    default:
        return SystemMetrics().NonClient().CaptionHeight;
    }
}

const TThemeLibrary* LoadThemeLibrary()
{
    static const TThemeLibrary library = [] {
        TThemeLibrary l;
        l.OpenThemeData = &ThemeOpen;
        l.CloseThemeData = &ThemeClose;
        l.DrawThemeBackground = &ThemeDrawBackground;
        l.DrawThemeText = &ThemeDrawText;
        l.GetThemeBackgroundContentRect = &ThemeContentRect;
        // Left null, so a caller has to test this pointer before using it.
        l.DrawThemeIcon = nullptr;
        l.IsThemeBackgroundPartiallyTransparent = &ThemePartiallyTransparent;
        l.IsThemeActive = &ThemeIsActive;
        l.DrawThemeParentBackground = &DrawParentBackground;
        l.GetThemeSysSize = &ThemeSystemSize;
        return l;
    }();
    return &library;
}

} // namespace host
