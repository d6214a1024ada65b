#pragma once

// The standard controls that show Qt widgets, shared by their Qt-facing files in host/window only.

#include "host/window/QtWindowInternal.h"
#include "host/window/StdControlsInternal.h"

#include <QColor>
#include <QPointer>
#include <QRect>

#include <memory>

class QFont;
class QKeyEvent;

namespace host {

/// A Qt widget over a window's client area, with what the class procedure keeps beside it.
class TQtControl : public TControlState {
public:
    explicit TQtControl(THwnd hwnd) : Hwnd(hwnd) {}
    ~TQtControl() override;

    /// Where the widget goes, in the host widget's coordinates, given the client area there.
    virtual QRect PlaceIn(const QRect& client) const { return client; }
    /// Applies the window's font.
    virtual void SetFont(const QFont& font);
    /// The widget took its place (its size may have changed).
    virtual void Placed() {}

    THwnd Hwnd;
    QPointer<QWidget> Widget;
};

/// The Qt control of a window, or null.
TQtControl* QtControlOf(THwnd hwnd);
/// Puts `widget` over the window's client area as its control: a child of the host widget that never
/// takes the focus on a click; with `replaysInput` the window's input events are handed back to it
/// by the default handling. The window keeps `control`.
void AttachQtControl(THwnd hwnd, std::unique_ptr<TQtControl> control, QWidget* widget, bool replaysInput);
/// Moves the control of a window with the window's client area (called when the geometry is applied).
void PlaceQtControl(TWindowRecord& window);
/// The Qt font of a font made from a logical font.
QFont QtFontOf(const TGdiFont* font);
/// HandleFontMessage for a window with a Qt control: WM_SETFONT also gives the font to the control.
bool HandleQtFontMessage(TQtControl& control, uint32_t message, TWParam wParam, TLParam lParam,
                         TLResult& result);
/// Shows the control enabled or greyed; a greyed one lets the mouse through to the window.
void SetQtControlEnabled(TQtControl& control, bool enabled);
/// Asks the parent for the control's colours and gives them to the widget's palette (text and base
/// or window colour) when they changed.
void ApplyParentColors(THwnd hwnd, uint32_t ctlColorMessage, QWidget* widget, bool field);
/// Text for a Qt widget from a caption: mnemonics kept ("&" marks them for Qt as well) or, when the
/// window hides keyboard cues, taken out; CR LF becomes a line break.
QString QtCaption(THwnd hwnd, std::u16string_view text);

/// Installs the accessibility of the program's windows (once).
void InstallAccessibleFactory();
/// Gives a window's Qt control the name the window gives, before it takes the focus.
void RefreshAccessibleName(THwnd hwnd);
/// Loads Qt's own texts in the interface language (once).
void LoadQtTranslations();

/// The Qt key of a virtual key (with the characters it types, for keys without a table entry).
int QtKeyOfVirtualKey(uint32_t virtualKey, std::u16string_view text);
/// The saved desktop event of the message being handled, taken over by the caller (null when none).
std::unique_ptr<QEvent> TakeSavedEvent(THwnd hwnd, uint32_t message);
/// A copy of a key press without the characters it types: the window types them with WM_CHAR.
std::unique_ptr<QKeyEvent> KeyPressWithoutText(const QKeyEvent& key);
/// Sends a saved input event to the widget of a window's control (mouse events to the part under the
/// pointer).
void ReplayToControl(THwnd hwnd, std::unique_ptr<QEvent> event);

} // namespace host
