#pragma once

// The Qt side of the window layer, shared by its Qt-facing implementation files in host/window only.

#include "host/window/Input.h"
#include "host/window/WindowInternal.h"

#include <QEvent>
#include <QWidget>

#include <memory>

class QScrollBar;

namespace host {

/// The widget of a window: it covers the window rectangle and draws the non-client edge; its client
/// widget covers the client area, shows the back buffer and holds the widgets of child windows.
class THostWidget final : public QWidget {
public:
    THostWidget(THwnd hwnd, QWidget* parent, Qt::WindowFlags flags);
    ~THostWidget() override;

    THwnd Hwnd() const { return m_hwnd; }
    QWidget* Client() const { return m_client; }
    QScrollBar* Bar(int32_t bar) const { return m_bars[bar]; }
    void SetBar(int32_t bar, QScrollBar* scrollBar) { m_bars[bar] = scrollBar; }
    /// Events of the widget in progress: a widget is deleted only when none is.
    int32_t Busy = 0;
    bool Dead = false;
    bool InQtPaint = false;
    bool Applying = false;        ///< geometry being applied from the record
    bool HadPreedit = false;      ///< an input-method composition is shown
    TComposition Composition;     ///< the composition the input method shows
    std::u16string ImeFontFamily; ///< the font the input method is told of
    int32_t ImeFontPixels = 0;
    bool ReplaysInput = false;       ///< the widget wants its input events back from the default handling
    QWidget* ReplayTarget = nullptr; ///< the Qt control that takes them back (else the client widget)

    /// The input method is told where the caret of this window is (client pixels moved to the
    /// widget), so that its pop-ups open beside the text.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    THwnd m_hwnd;
    QWidget* m_client = nullptr;
    QScrollBar* m_bars[2] = {nullptr, nullptr};
};

/// The client widget of a window: shows the back buffer and holds the widgets of child windows.
class TClientWidget final : public QWidget {
public:
    TClientWidget(THostWidget* host);
    THostWidget* Host() const { return m_host; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    THostWidget* m_host;
};

/// The window of a registered widget (a host widget or its client widget); `client` tells which.
THwnd HwndOfWidget(const QObject* object, bool* client = nullptr);

/// Keeps a widget alive while one of its events runs, and the program's loop from taking messages
/// meant for a loop of Qt's own.
class TDesktopEntry {
public:
    explicit TDesktopEntry(THostWidget* widget);
    ~TDesktopEntry();
    TDesktopEntry(const TDesktopEntry&) = delete;
    TDesktopEntry& operator=(const TDesktopEntry&) = delete;

private:
    THostWidget* m_widget;
    bool m_savedOwnWait;
};

/// Input from the desktop, queued as a message.
struct TInputEvent {
    uint32_t Message = 0; ///< WM_MOUSEMOVE.., WM_KEYDOWN.., WM_CHAR or WM_IME_CHAR
    THwnd Hwnd{};         ///< keys and characters: the window; mouse messages find theirs when taken
    TPoint Screen;        ///< the pointer on the screen
    TWParam WParam = 0;
    TLParam LParam = 0;
    uint8_t Buttons = 0;   ///< MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
    uint8_t Modifiers = 0; ///< MOD_SHIFT, MOD_CONTROL, MOD_ALT
    uint8_t TextLength = 0;
    char16_t Text[4] = {};
};
/// Queues input; `saved`, when given, is the desktop's event, which the default handling of the
/// message hands back to the widget.
void QueueInput(const TInputEvent& input, std::unique_ptr<QEvent> saved = nullptr);
/// A registered hot key of that key and modifiers posts WM_HOTKEY; true when one did.
bool TakeHotKey(uint32_t virtualKey, uint32_t modifiers);
/// Whether the program's own loop waits in Qt at the innermost level (so it takes the messages itself).
/// Stays a global: the message loop's own state inside host/, below every registry.
bool& OwnWaitFlag();
/// Deletes widgets of destroyed windows that no event uses any more.
void PurgeDeadWidgets();
/// Delivers a saved desktop event to the widget of a window.
void ReplayEvent(THwnd hwnd, QEvent& event);
/// The virtual key of a Qt key (0 when none).
uint32_t VirtualKeyOfQtKey(int key, quint32 nativeVirtualKey, bool keypad);
/// Records the key and button state known when input is queued (GetAsyncKeyState).
void NoteAsyncState(uint32_t virtualKey, bool down, uint8_t modifiers, uint8_t buttons);
/// Brings the state of GetKeyState up to the message being taken.
void NoteMessageState(const TInputEvent& input);
void ConnectSessionSignals();
/// Passes the desktop's font and appearance changes on to the program's windows.
void ConnectDesktopSettingSignals();
/// Puts a top-level window inside `container`, a widget the window layer does not own (an area of a
/// dialog of Qt's own): the window fills it, shows with it and takes input through the usual queue.
/// False when the window is not a top-level one with a widget.
bool EmbedWindowIn(THwnd hwnd, QWidget* container);
/// Brings an embedded window's rectangle up to its container's place on the screen and size, with the
/// messages of a move or size change; true when it changed.
bool FollowEmbeddingContainer(THwnd hwnd);

} // namespace host
