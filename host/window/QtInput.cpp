// Desktop input turned into messages, key state, cursors, synthetic input and the session's end.

#include "host/window/QtWindowInternal.h"
#include "host/window/QtStdInternal.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QSessionManager>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstring>

// The desktop-input entry points of Qt's GUI library that its own test library drives.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
// Declared by hand, so the name and parameter list must match the symbol in the Qt library; a
// mismatch shows up when linking, not when compiling this unit.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace host {

// platformName is asked only once an application object exists, so without one the answer is
// false.
static bool IsOffscreen()
{
    return QGuiApplication::instance() && QGuiApplication::platformName() == QLatin1String("offscreen");
}

// ---------------------------------------------------------------------------------------------
// Key state

namespace {
// Each table is indexed by virtual key. Bit 0x80 means the key is down and bit 1 is the toggle of
// a lock key. Async changes while a desktop event is being filtered; Sync follows the TInputEvent
// handed to NoteMessageState, so the two can differ for as long as an input waits in the queue.
struct TKeyState {
    uint8_t Sync[256] = {};
    uint8_t Async[256] = {};
    // Stays false until NotePointer runs; before that Pointer holds no real position and
    // BackendCursorPos must not return it.
    bool PointerKnown = false;
    TPoint Pointer;
    // Buttons held down by SendMouseInput. They persist between calls, so a Press followed by a
    // Move reaches Qt as a drag.
    Qt::MouseButtons SyntheticButtons;
    // Timestamp handed to Qt with synthetic mouse events. It grows with each one, and the size of
    // the step decides whether two presses count as a double click.
    int SyntheticTime = 1;
};
} // namespace

// Allocated on first use and not freed, so the state stays usable while static objects are being
// destroyed at exit.
static TKeyState& Keys()
{
    static auto* state = new TKeyState();
    return *state;
}

// Codes 0 and above 255 are ignored. Callers rely on this to pass 0 for "no key", and it keeps the
// index inside the 256-entry tables.
static void SetDown(uint8_t* table, uint32_t key, bool down)
{
    if (key == 0 || key > 255)
        return;
    // A lock key flips its toggle bit only on the change from up to down, so auto-repeat leaves it
    // alone. Caps Lock starting at 0x00 becomes 0x81 on the press, stays 0x81 on repeats, and is
    // 0x01 after the release; the next press gives 0x80 and its release 0x00.
    if (down && !(table[key] & 0x80) && (key == vk::Capital || key == vk::NumLock || key == vk::Scroll))
        table[key] ^= 1;
    table[key] = uint8_t(down ? table[key] | 0x80 : table[key] & ~0x80);
}

// Overwrites all six entries from the masks, both down and up, so a release that was missed
// elsewhere is put right by the next event of any kind.
static void SetModifiersAndButtons(uint8_t* table, uint8_t modifiers, uint8_t buttons)
{
    SetDown(table, vk::Shift, modifiers & MOD_SHIFT);
    SetDown(table, vk::Control, modifiers & MOD_CONTROL);
    SetDown(table, vk::Menu, modifiers & MOD_ALT);
    SetDown(table, vk::LButton, buttons & MK_LBUTTON);
    SetDown(table, vk::RButton, buttons & MK_RBUTTON);
    SetDown(table, vk::MButton, buttons & MK_MBUTTON);
}

static bool IsModifierKey(uint32_t key)
{
    return key == vk::Shift || key == vk::Control || key == vk::Menu;
}

// Set by a key press in FilterKey and cleared by a button press or double click in FilterMouse.
// Moves, wheel turns and releases leave it as it is.
static bool& KeyboardWasLast()
{
    static bool keyboard = false;
    return keyboard;
}

bool LastInputWasKeyboard()
{
    return KeyboardWasLast();
}

// The masks are applied first and the key last, so the key's own state wins when the mask
// disagrees with it. FilterMouse passes key 0, which SetDown ignores, and so updates just the
// modifiers and buttons.
void NoteAsyncState(uint32_t virtualKey, bool down, uint8_t modifiers, uint8_t buttons)
{
    uint8_t* table = Keys().Async;
    SetModifiersAndButtons(table, modifiers, buttons);
    SetDown(table, virtualKey, down);
}

// The counterpart of NoteAsyncState for the Sync table, fed from a queued input instead of the
// desktop event.
void NoteMessageState(const TInputEvent& input)
{
    uint8_t* table = Keys().Sync;
    const uint32_t m = input.Message;
    const bool key = m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
    // WParam holds a virtual key for the four key messages only. For mouse messages it carries
    // button flags and a wheel amount, so the key stays 0.
    const uint32_t virtualKey = key ? uint32_t(input.WParam) : 0;
    SetModifiersAndButtons(table, input.Modifiers, input.Buttons);
    if (key) {
        const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
        SetDown(table, virtualKey, down);
        // The modifier key itself is down on its own press, whatever the desktop reported beside it.
        if (IsModifierKey(virtualKey))
            SetDown(table, virtualKey, down);
    }
}

// A key that is down gives a negative result, and the low bit is the toggle. An entry of 0x81
// returns 0x8001, which is -32767 as int16_t; an entry of 0x01 returns 1. Codes outside 1 to 255
// return 0.
int16_t GetKeyState(int32_t virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    uint8_t v = Keys().Sync[virtualKey];
    return int16_t(((v & 0x80) ? 0x8000 : 0) | (v & 1));
}

// Reports the down bit alone. The toggle bit kept in the Async table is not passed on, so a lock
// key's on or off state has to come from GetKeyState.
int16_t GetAsyncKeyState(int32_t virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    uint8_t v = Keys().Async[virtualKey];
    return int16_t((v & 0x80) ? 0x8000 : 0);
}

// Follows the desktop's setting when an application exists and falls back to 500 ms otherwise.
// SendMouseInput uses the same value to keep separate presses apart.
uint32_t GetDoubleClickTime()
{
    return QGuiApplication::instance() ? uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval())
                                       : 500;
}

// Keeps Shift, Control and Alt; other Qt modifiers such as Meta and the keypad flag are dropped,
// which is why FilterKey reads the keypad flag from the event itself.
static uint8_t ModifiersOf(Qt::KeyboardModifiers mods)
{
    return uint8_t(((mods & Qt::ShiftModifier) ? MOD_SHIFT : 0) |
                   ((mods & Qt::ControlModifier) ? MOD_CONTROL : 0) |
                   ((mods & Qt::AltModifier) ? MOD_ALT : 0));
}

// The reverse of ModifiersOf, used for synthetic input. Bits other than the three tested are
// ignored.
static Qt::KeyboardModifiers QtModifiers(uint32_t modifiers)
{
    Qt::KeyboardModifiers mods;
    if (modifiers & MOD_SHIFT)
        mods |= Qt::ShiftModifier;
    if (modifiers & MOD_CONTROL)
        mods |= Qt::ControlModifier;
    if (modifiers & MOD_ALT)
        mods |= Qt::AltModifier;
    return mods;
}

// Only the left, right and middle buttons have a flag here; an extra button that is held leaves
// the mask unchanged.
static uint8_t ButtonsOf(Qt::MouseButtons buttons)
{
    return uint8_t(((buttons & Qt::LeftButton) ? MK_LBUTTON : 0) |
                   ((buttons & Qt::RightButton) ? MK_RBUTTON : 0) |
                   ((buttons & Qt::MiddleButton) ? MK_MBUTTON : 0));
}

// ---------------------------------------------------------------------------------------------
// The virtual keys of Qt's keys

namespace {
struct TKeyPair {
    int QtKey;
    uint32_t VirtualKey;
};
} // namespace

// Read in both directions, so the order matters. VirtualKeyOfQtKey looks up the Qt key, while
// QtKeyOfVirtualKey takes the first row with the wanted virtual key: vk::Return gives Key_Return
// and not Key_Enter, vk::Tab gives Key_Tab and not Key_Backtab. A new alias belongs below the row
// that should win the reverse lookup.
static const TKeyPair KeyPairs[] = {
    {Qt::Key_Backspace, vk::Back},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Clear, vk::Clear},
    {Qt::Key_Return, vk::Return},
    {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control},
    {Qt::Key_Alt, vk::Menu},
    {Qt::Key_AltGr, vk::Menu},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_CapsLock, vk::Capital},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Select, vk::Select},
    {Qt::Key_Print, vk::Snapshot},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Help, vk::Help},
    {Qt::Key_Meta, vk::LWin},
    {Qt::Key_Super_L, vk::LWin},
    {Qt::Key_Super_R, vk::RWin},
    {Qt::Key_Menu, vk::Apps},
    {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, vk::Scroll},
    {Qt::Key_Semicolon, vk::Oem1},
    {Qt::Key_Equal, vk::OemPlus},
    {Qt::Key_Plus, vk::OemPlus},
    {Qt::Key_Comma, vk::OemComma},
    {Qt::Key_Minus, vk::OemMinus},
    {Qt::Key_Period, vk::OemPeriod},
    {Qt::Key_Slash, vk::Oem2},
    {Qt::Key_QuoteLeft, vk::Oem3},
    {Qt::Key_BracketLeft, vk::Oem4},
    {Qt::Key_Backslash, vk::Oem5},
    {Qt::Key_BracketRight, vk::Oem6},
    {Qt::Key_Apostrophe, vk::Oem7},
    {Qt::Key_Exclam, vk::Oem8},
    {Qt::Key_Less, vk::Oem102},
    {Qt::Key_Greater, vk::Oem102},
    {Qt::Key_Ugrave, vk::Oem3},
    {Qt::Key_Dollar, vk::Oem1},
    {Qt::Key_Asterisk, vk::Oem5},
    {Qt::Key_Colon, vk::Oem2},
    {Qt::Key_twosuperior, vk::Oem7},
    {Qt::Key_Dead_Circumflex, vk::Oem6},
    {Qt::Key_Dead_Diaeresis, vk::Oem6},
    {Qt::Key_ParenRight, vk::Oem4},
};

/// Keys of the row of digits whose characters are not digits on some layouts (é è ç à on a French one).
static const int DigitRowKeys[][2] = {
    {Qt::Key_Ampersand, '1'},  {Qt::Key_Eacute, '2'},    {Qt::Key_QuoteDbl, '3'},
    {Qt::Key_Apostrophe, '4'}, {Qt::Key_ParenLeft, '5'}, {Qt::Key_Egrave, '7'},
    {Qt::Key_Underscore, '8'}, {Qt::Key_Ccedilla, '9'},  {Qt::Key_Agrave, '0'},
};

// Tries the ranges first, then the keypad, the digit row and the pair table; the first match wins.
// 0 means the key has no virtual key, and FilterKey then depends on the text of the event. The
// native virtual key that callers pass is ignored.
uint32_t VirtualKeyOfQtKey(int key, quint32, bool keypad)
{
    // Qt's letter and digit keys have the same values as the virtual keys, the upper-case ASCII
    // codes, so they pass through unchanged.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t(key);
    // With the keypad flag, Key_5 becomes Numpad0 + 5; without it, it stays '5' (0x35).
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? vk::Numpad0 + uint32_t(key - Qt::Key_0) : uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + uint32_t(key - Qt::Key_F1);
    // Must come before the pair table, which would turn the keypad's plus into OemPlus and its
    // minus into OemMinus. Period and comma both give Decimal, since the separator key types
    // either one depending on the layout. Other keypad keys, such as Enter or the arrows, fall
    // through to the tables.
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk:
            return vk::Multiply;
        case Qt::Key_Plus:
            return vk::Add;
        case Qt::Key_Minus:
            return vk::Subtract;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return vk::Decimal;
        case Qt::Key_Slash:
            return vk::Divide;
        default:
            break;
        }
    }
    for (const auto& pair : DigitRowKeys)
        if (pair[0] == key)
            return uint32_t(pair[1]);
    for (const TKeyPair& pair : KeyPairs)
        if (pair.QtKey == key)
            return pair.VirtualKey;
    // Accented Latin-1 keys that neither table lists share one code, so they still count as a
    // known key. Key_Adiaeresis (0xC4) ends here, while Key_Ugrave (0xD9) was already found in the
    // pair table.
    if (key >= 0xC0 && key <= 0xFF)
        return vk::Oem8;
    return 0;
}

// The rough inverse of VirtualKeyOfQtKey, used to build synthetic key events. Several Qt keys
// share one virtual key, so a round trip gives the same virtual key but not always the same Qt
// key.
int QtKeyOfVirtualKey(uint32_t virtualKey, std::u16string_view text)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return int(virtualKey);
    if (virtualKey >= vk::F1 && virtualKey <= vk::F24)
        return Qt::Key_F1 + int(virtualKey - vk::F1);
    // Keypad digits become the plain digit keys: Numpad0 + 3 gives Key_3. That the key was on the
    // keypad is not part of the result.
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9)
        return Qt::Key_0 + int(virtualKey - vk::Numpad0);
    for (const TKeyPair& pair : KeyPairs)
        if (pair.VirtualKey == virtualKey)
            return pair.QtKey;
    // For a virtual key in none of the ranges or pairs, the first UTF-16 unit of the text names
    // the key in upper case: "é" gives 0xC9, which is Key_Eacute. Without text the result is 0.
    if (!text.empty())
        return int(QChar(text[0]).toUpper().unicode());
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The filter

static THwnd KeyTarget(THwnd fallback)
{
    // Keys follow the focus window, then the active window, and only then the window that received
    // the desktop event. Callers without such a window pass NullHwnd and must cope with getting it
    // back.
    if (THwnd focus = GetFocus(); focus != NullHwnd)
        return focus;
    if (THwnd active = GetActiveWindow(); active != NullHwnd)
        return active;
    return fallback;
}

// Fed by real mouse events, SetCursorPos and SendMouseInput alike, so the offscreen platform has a
// pointer position that follows them.
static void NotePointer(TPoint point)
{
    Keys().PointerKnown = true;
    Keys().Pointer = point;
}

// Turns a mouse or wheel event into one queued input. The result is true on each path, so Qt does
// not handle the event itself; a Qt control gets it later, through the clone queued with it. Hwnd
// is not filled in here, as the input carries just the screen position.
static bool FilterMouse(THostWidget* host, QEvent* event)
{
    TInputEvent input;
    uint32_t base = 0;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
    QPoint global;
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QPoint delta = wheel->angleDelta();
        // One event gives one message, so a diagonal turn counts as vertical and its sideways part
        // is dropped.
        const bool horizontal = delta.y() == 0 && delta.x() != 0;
        input.Message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
        buttons = wheel->buttons();
        mods = wheel->modifiers();
        global = wheel->globalPosition().toPoint();
        int32_t amount = horizontal ? delta.x() : delta.y();
        // The amount goes in the high word as a signed 16-bit value. The cast through uint16_t
        // stops the sign from spreading: -120 becomes 0xFF88, then 0xFF880000, which leaves the
        // low word free for the button and key flags added below.
        input.WParam = TWParam(uint16_t(int16_t(amount))) << 16;
    } else {
        auto* mouse = static_cast<QMouseEvent*>(event);
        buttons = mouse->buttons();
        mods = mouse->modifiers();
        global = mouse->globalPosition().toPoint();
        // The down message is the base for its button: the matching up message is base + 1 and the
        // double click base + 2. Any other button leaves base at 0.
        switch (mouse->button()) {
        case Qt::LeftButton:
            base = WM_LBUTTONDOWN;
            break;
        case Qt::RightButton:
            base = WM_RBUTTONDOWN;
            break;
        case Qt::MiddleButton:
            base = WM_MBUTTONDOWN;
            break;
        default:
            base = 0;
            break;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
            input.Message = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
            input.Message = base;
            break;
        case QEvent::MouseButtonRelease:
            input.Message = base ? base + 1 : 0;
            break;
        case QEvent::MouseButtonDblClick:
            input.Message = base ? base + 2 : 0;
            break;
        default:
            break;
        }
        // Zero here means a button without a message; the event is swallowed without queueing
        // anything. A plain move has base 0 too but has set its message, so the test is on Message
        // and not on base.
        if (input.Message == 0)
            return true;
    }
    input.Buttons = ButtonsOf(buttons);
    input.Modifiers = ModifiersOf(mods);
    input.Screen = {global.x(), global.y()};
    input.WParam |= TWParam(input.Buttons) | ((input.Modifiers & MOD_SHIFT) ? MK_SHIFT : 0) |
                    ((input.Modifiers & MOD_CONTROL) ? MK_CONTROL : 0);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        KeyboardWasLast() = false;
    NotePointer(input.Screen);
    // Async state is updated before the input is queued, so GetAsyncKeyState already knows of a
    // button whose message is still waiting.
    NoteAsyncState(0, false, input.Modifiers, input.Buttons);
    // Qt owns the event and it ends with this call, so a host that replays input needs its own
    // copy; the queue takes ownership of the clone. Other hosts queue nullptr.
    QueueInput(input, host->ReplaysInput ? std::unique_ptr<QEvent>(event->clone()) : nullptr);
    return true;
}

// Translates one key event into one queued input carrying both the virtual key and the characters
// it types. It returns true on each path, so Qt does no key handling of its own for a host window.
static bool FilterKey(THostWidget* host, QKeyEvent* key)
{
    const bool press = key->type() == QEvent::KeyPress;
    const bool keypad = (key->modifiers() & Qt::KeypadModifier) != 0;
    uint32_t virtualKey = VirtualKeyOfQtKey(key->key(), key->nativeVirtualKey(), keypad);
    // The key beside the left Shift ("<>" in French, "\|" on a 102-key board) is one key, whatever
    // it types: the X key code 94 of the evdev keyboards.
    constexpr quint32 key102 = 94;
    // A key without a virtual key is left at 0, so that it is still delivered through its text.
    if (key->nativeScanCode() == key102 && virtualKey != 0)
        virtualKey = vk::Oem102;
    uint8_t modifiers = ModifiersOf(key->modifiers());
    // The modifier's own press does not always carry its flag.
    if (virtualKey == vk::Shift)
        modifiers = uint8_t(press ? modifiers | MOD_SHIFT : modifiers & ~MOD_SHIFT);
    else if (virtualKey == vk::Control)
        modifiers = uint8_t(press ? modifiers | MOD_CONTROL : modifiers & ~MOD_CONTROL);
    else if (virtualKey == vk::Menu)
        modifiers = uint8_t(press ? modifiers | MOD_ALT : modifiers & ~MOD_ALT);
    // AltGr is the right Alt key: characters typed with it never reach the hot keys.
    if (key->key() == Qt::Key_AltGr) {
        // AltGr maps to vk::Menu, so the queued message cannot tell it from the left Alt. The
        // right Alt is therefore written to both tables here, before TakeHotKey is asked, and
        // stays set until AltGr is released, since SetModifiersAndButtons does not touch it.
        SetDown(Keys().Sync, vk::RMenu, press);
        SetDown(Keys().Async, vk::RMenu, press);
    }
    // A press taken as a hot key ends here: it is neither queued nor noted in the Async table.
    if (press && virtualKey != 0 && TakeHotKey(virtualKey, modifiers))
        return true;
    if (!press && key->isAutoRepeat())
        return true; // a held key repeats as presses only
    // With neither a virtual key nor text, a message would have nothing to report.
    if (virtualKey == 0 && key->text().isEmpty())
        return true;
    const bool alt = (modifiers & MOD_ALT) != 0;
    // Alt+F is a system key, Ctrl+Alt+F an ordinary one, and F10 is a system key with or without
    // Alt. Releasing Alt itself gives WM_KEYUP, because its flag was cleared from the modifiers
    // above.
    const bool system = (alt && !(modifiers & MOD_CONTROL)) || virtualKey == vk::F(10);
    TInputEvent input;
    input.Message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    input.Hwnd = KeyTarget(host->Hwnd());
    // A key known only by its text travels as ProcessKey, with the characters in Text.
    input.WParam = virtualKey != 0 ? virtualKey : vk::ProcessKey;
    // X key codes are the evdev codes plus 8, so 8 is taken off: key code 94 gives 86 (0x56).
    // Codes up to 8 give 0 instead of wrapping around.
    uint32_t scan = key->nativeScanCode() > 8 ? (key->nativeScanCode() - 8) & 0xFF : 0;
    // Bits from the bottom: repeat count 1, scan code from bit 16, Alt at bit 29, "was already
    // down" at bit 30, release at bit 31. For the A key (key code 38, scan 0x1E) the first press
    // is 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
    uint32_t data = 1 | (scan << 16) | (alt ? (1u << 29) : 0);
    if (press)
        data |= key->isAutoRepeat() ? (1u << 30) : 0;
    else
        data |= (1u << 30) | (1u << 31);
    input.LParam = TLParam(data);
    input.Modifiers = modifiers;
    input.Buttons = ButtonsOf(QGuiApplication::mouseButtons());
    if (press) {
        QString text = key->text();
        for (QChar c : text) {
            char16_t unit = c.unicode();
            // Backspace, Tab, Return and Escape stay as characters, and other control codes pass
            // only while Control is held, so Ctrl+C still delivers 3. Delete (0x7F) is dropped in
            // every case, as it is handled as a key and not as text.
            if (unit == 0x7F || (unit < 0x20 && unit != 8 && unit != 9 && unit != 13 && unit != 27 &&
                                 !(modifiers & MOD_CONTROL)))
                continue;
            // At most four UTF-16 units are kept for one key press; the rest are dropped.
            if (input.TextLength < 4)
                input.Text[input.TextLength++] = unit;
        }
    }
    if (press)
        KeyboardWasLast() = true;
    NoteAsyncState(virtualKey, press, modifiers, input.Buttons);
    QueueInput(input, host->ReplaysInput ? std::unique_ptr<QEvent>(key->clone()) : nullptr);
    return true;
}

// Queues one message a character of committed text: a pair of UTF-16 units goes as its code point.
static void QueueCommitted(THwnd target, const QString& text, uint32_t message)
{
    // U+1F600, stored as D83D DE00, goes out as a single message with WParam 0x1F600. A surrogate
    // without its partner is sent as it stands. Empty text queues nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        uint32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(char16_t(code)) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        TInputEvent input;
        input.Message = message;
        input.Hwnd = target;
        input.WParam = code;
        input.LParam = 1;
        QueueInput(input);
    }
}

// Carries no text. A receiver of WM_IME_COMPOSITION reads the current composition with
// GetComposition.
static void QueueImeMessage(THwnd target, uint32_t message)
{
    TInputEvent input;
    input.Message = message;
    input.Hwnd = target;
    QueueInput(input);
}

// The composition of an input-method event: its text, cursor and converted segments.
static TComposition CompositionOf(const QInputMethodEvent& im)
{
    TComposition composition;
    const QString text = im.preeditString();
    composition.Text.assign(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    // The cursor sits at the end of the text unless the event has a Cursor attribute. That
    // attribute is clamped to the text below, so a position of 9 in three units becomes 3.
    composition.Cursor = int32_t(text.size());
    for (const QInputMethodEvent::Attribute& a : im.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            composition.Cursor = std::clamp(int32_t(a.start), 0, int32_t(text.size()));
        } else if (a.type == QInputMethodEvent::TextFormat && a.length > 0) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            TCompositionSegment segment;
            segment.Start = int32_t(a.start);
            segment.Length = int32_t(a.length);
            // Input methods mark the segment being converted with a background colour; one that is
            // merely underlined has no background brush and stays unselected.
            segment.Selected = format.background().style() != Qt::NoBrush;
            composition.Segments.push_back(segment);
        }
    }
    return composition;
}

// The host widget that keeps the composition of a window, nullptr when none.
static THostWidget* CompositionHost(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? window->Widget : nullptr;
}

// Tracks a composition through HadPreedit, so that each start gets one end. Preedit "ni" queues
// START and COMPOSITION; a commit with empty preedit then queues WM_IME_CHAR and END. A commit
// that arrives with new preedit keeps the composition open, without END or a second START. An
// event with neither ends a running composition, and text committed with none running is plain
// WM_CHAR.
static bool FilterInputMethod(THostWidget* host, QInputMethodEvent* im)
{
    const THwnd target = KeyTarget(host->Hwnd());
    // The state is kept on the widget of the key target, which may differ from the widget that got
    // the event, because GetComposition looks it up by that window. The event's own host stands in
    // when the target has no widget.
    THostWidget* keeper = CompositionHost(target);
    if (!keeper)
        keeper = host;
    const QString commit = im->commitString();
    const bool preedit = !im->preeditString().isEmpty();
    if (!commit.isEmpty()) {
        // Must run before HadPreedit is cleared, since that flag chooses between WM_IME_CHAR and
        // WM_CHAR.
        QueueCommitted(target, commit, keeper->HadPreedit ? WM_IME_CHAR : WM_CHAR);
        if (keeper->HadPreedit && !preedit) {
            keeper->HadPreedit = false;
            keeper->Composition = {};
            QueueImeMessage(target, WM_IME_ENDCOMPOSITION);
        }
    }
    if (preedit) {
        if (!keeper->HadPreedit)
            QueueImeMessage(target, WM_IME_STARTCOMPOSITION);
        keeper->HadPreedit = true;
        // Stored before the message is queued, so the composition is there when the message is
        // handled. Only the latest one is kept: if two preedit events arrive first, both messages
        // see the second.
        keeper->Composition = CompositionOf(*im);
        QueueImeMessage(target, WM_IME_COMPOSITION);
    } else if (commit.isEmpty() && keeper->HadPreedit) {
        keeper->HadPreedit = false;
        keeper->Composition = {};
        QueueImeMessage(target, WM_IME_ENDCOMPOSITION);
    }
    im->accept();
    return true;
}

// On false the caller's composition is left untouched.
bool GetComposition(THwnd hwnd, TComposition& composition)
{
    THostWidget* host = CompositionHost(hwnd);
    if (!host || !host->HadPreedit)
        return false;
    composition = host->Composition;
    return true;
}

void SetInputMethodFont(THwnd hwnd, std::u16string_view family, int32_t pixelHeight)
{
    THostWidget* host = CompositionHost(hwnd);
    if (!host)
        return;
    host->ImeFontFamily = std::u16string(family);
    host->ImeFontPixels = pixelHeight;
    // The values are stored either way; a widget without focus has no active input method to
    // notify.
    if (host->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImFont);
}

void BackendCommitComposition(THwnd hwnd)
{
    THostWidget* host = CompositionHost(hwnd);
    if (!host || !host->HadPreedit)
        return;
    // The desktop's input method commits what it shows; one that does not (or none at all) leaves
    // it to the window layer.
    if (QGuiApplication::inputMethod() && host->hasFocus())
        QGuiApplication::inputMethod()->commit();
    // commit() can deliver its input-method event before it returns, in which case
    // FilterInputMethod has already queued the text and cleared HadPreedit. Without this second
    // test the text would be committed twice.
    if (!host->HadPreedit)
        return;
    // Copied out first, because Composition is reset before the text is queued.
    const std::u16string text = host->Composition.Text;
    host->HadPreedit = false;
    host->Composition = {};
    QueueCommitted(hwnd, QString::fromUtf16(text.data(), qsizetype(text.size())), WM_IME_CHAR);
    QueueImeMessage(hwnd, WM_IME_ENDCOMPOSITION);
}

static bool& Replaying();

/// The host widget whose Qt control holds `object` (the control or one of its parts), else null.
static THostWidget* HostOfControlWidget(QObject* object)
{
    // Climbs the parents until one is a direct child of a THostWidget, and that child must be the
    // host's ReplayTarget. The client widget or any other child gives nullptr, as do objects that
    // are not widgets.
    for (auto* w = qobject_cast<QWidget*>(object); w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* host = dynamic_cast<THostWidget*>(w->parentWidget()))
            return host->ReplayTarget == w ? host : nullptr;
    }
    return nullptr;
}

// Sorts desktop events by the host window they belong to. True keeps the event from Qt's own
// handling, false lets it through. Widgets outside any host window keep their normal behaviour,
// apart from hot keys.
bool FilterDesktopEvent(QObject* watched, QEvent* event)
{
    // A replayed event has been through the queue already; filtering it again would queue it once
    // more instead of letting the control have it.
    if (Replaying())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    THostWidget* host = nullptr;
    // An event may arrive at the host widget, at its client widget or at a part of its Qt control;
    // all three lead to the same host.
    if (auto* h = dynamic_cast<THostWidget*>(watched))
        host = h;
    else if (auto* c = dynamic_cast<TClientWidget*>(watched))
        host = c->Host();
    else
        host = HostOfControlWidget(watched);
    if (event->type() == QEvent::ContextMenu)
        return host != nullptr; // the window's own default handling shows a control's menu
    if (!host) {
        // Hot keys see key presses first wherever they go.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            uint32_t virtualKey = VirtualKeyOfQtKey(key->key(), key->nativeVirtualKey(),
                                                    (key->modifiers() & Qt::KeypadModifier) != 0);
            // Exceptions must not travel up through Qt's event dispatch, so they are reported here
            // and the event counts as handled.
            try {
                return virtualKey != 0 && TakeHotKey(virtualKey, ModifiersOf(key->modifiers()));
            } catch (...) {
                ReportUnhandledException(std::current_exception());
                return true;
            }
        }
        return false;
    }
    // Input for a dead host is swallowed, so that it neither queues a message nor falls through to
    // Qt.
    if (host->Dead)
        return true;
    TDesktopEntry entry(host);
    try {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepting the override tells Qt not to treat the key as a shortcut; it then arrives
            // as an ordinary KeyPress and goes through FilterKey.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return FilterKey(host, static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            return FilterInputMethod(host, static_cast<QInputMethodEvent*>(event));
        default:
            return FilterMouse(host, event);
        }
    } catch (...) {
        ReportUnhandledException(std::current_exception());
        return true;
    }
}

static bool& Replaying()
{
    static bool replaying = false;
    return replaying;
}

// Hands a queued event to the Qt control of a window, or to its client widget when there is no
// control. A window that has gone in the meantime is ignored.
void ReplayEvent(THwnd hwnd, QEvent& event)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || !window->Widget)
        return;
    QWidget* target = window->Widget->ReplayTarget ? window->Widget->ReplayTarget : window->Widget->Client();
    // Past the filter this time; the client widget keeps Qt from passing it on to the parent window.
    TDesktopEntry entry(window->Widget);
    // The old value is put back at the end instead of false, so a replay nested in another does
    // not switch the filter on for the outer one.
    bool saved = Replaying();
    Replaying() = true;
    if (window->Widget->ReplayTarget &&
        (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonRelease ||
         event.type() == QEvent::MouseButtonDblClick || event.type() == QEvent::MouseMove)) {
        // A control's mouse event goes to its part under the pointer, in that part's coordinates.
        auto* mouse = static_cast<QMouseEvent*>(&event);
        const QPointF global = mouse->globalPosition();
        // childAt returns null when the pointer is over the control's own surface or outside it,
        // as during a drag; the control itself then receives the event.
        QWidget* part = target->childAt(target->mapFromGlobal(global.toPoint()));
        QWidget* receiver = part ? part : target;
        // A new event is built because the stored one has positions relative to the widget that
        // first received it. The global position is kept and the local one worked out again for
        // the receiver.
        QMouseEvent moved(mouse->type(), receiver->mapFromGlobal(global), global, mouse->button(),
                          mouse->buttons(), mouse->modifiers());
        QCoreApplication::sendEvent(receiver, &moved);
    } else if (window->Widget->ReplayTarget && event.type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(&event);
        const QPointF global = wheel->globalPosition();
        QWidget* part = target->childAt(target->mapFromGlobal(global.toPoint()));
        QWidget* receiver = part ? part : target;
        QWheelEvent moved(receiver->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        QCoreApplication::sendEvent(receiver, &moved);
    } else {
        QCoreApplication::sendEvent(target, &event);
    }
    Replaying() = saved;
}

// ---------------------------------------------------------------------------------------------
// Cursors

namespace {
// Picture takes precedence when it is set; otherwise Shape is shown. An empty Name marks an entry
// made by CursorOfShape for a system cursor.
struct TCursorEntry {
    Qt::CursorShape Shape = Qt::ArrowCursor;
    QPixmap Picture;
    QPoint HotSpot;
    std::string Name;
};
struct TCursorTable {
    // Entries are appended or replaced in place but not removed or reordered, so a handle stays
    // valid once given out.
    std::vector<TCursorEntry> Entries; ///< handle = index + 1
    THCursor Current = 0;
};
} // namespace

static TCursorTable& Cursors()
{
    static auto* table = new TCursorTable();
    return *table;
}

// Cursor names are compared in upper case. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
static std::string Upper(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reuses the plain entry of that shape, so loading the same system cursor again gives the same
// handle and the table does not grow.
static THCursor CursorOfShape(Qt::CursorShape shape)
{
    auto& entries = Cursors().Entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Name.empty() && entries[i].Picture.isNull() && entries[i].Shape == shape)
            return THCursor(i + 1);
    entries.push_back({shape, {}, {}, {}});
    return THCursor(entries.size());
}

THCursor LoadCursor(TSystemCursor cursor)
{
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,        Qt::IBeamCursor,   Qt::WaitCursor,     Qt::CrossCursor,   Qt::SizeFDiagCursor,
        Qt::SizeBDiagCursor,    Qt::SizeHorCursor, Qt::SizeVerCursor,  Qt::SizeAllCursor, Qt::ForbiddenCursor,
        Qt::PointingHandCursor, Qt::BusyCursor,    Qt::WhatsThisCursor};
    // The enum value is the index, so the array must keep the order of TSystemCursor. A value past
    // the end gives handle 0.
    size_t index = size_t(cursor);
    return index < std::size(shapes) ? CursorOfShape(shapes[index]) : 0;
}

/// The nearest system shapes for the program's own cursor names, used until a picture is registered.
static const struct {
    // Must be in upper case, since LoadCursor compares it with the upper-cased key.
    const char* Name;
    Qt::CursorShape Shape;
} NamedShapes[] = {
    {"DRAGTEXT", Qt::DragMoveCursor}, {"DUPTEXT", Qt::DragCopyCursor},   {"DRAGRMV", Qt::DragMoveCursor},
    {"HAND", Qt::OpenHandCursor},     {"FIST", Qt::ClosedHandCursor},    {"HSPLIT", Qt::SplitVCursor},
    {"VSPLIT", Qt::SplitHCursor},     {"SHIFTHOR", Qt::SizeHorCursor},   {"MOVETABLE", Qt::SizeAllCursor},
    {"MOVEPIC", Qt::SizeAllCursor},   {"MOVEANCHOR", Qt::SizeAllCursor}, {"SELECTPIC", Qt::ArrowCursor},
    {"MAGNGLASS", Qt::CrossCursor},   {"FMTPICK", Qt::CrossCursor},
};

// Looks for an entry of that name first, registered pictures included, then chooses a substitute
// shape and stores it under the name, so the next call gives the same handle. A name that fits no
// rule returns 0.
THCursor LoadCursor(std::string_view name)
{
    std::string key = Upper(name);
    auto& entries = Cursors().Entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Name == key)
            return THCursor(i + 1);
    for (const auto& named : NamedShapes) {
        if (key == named.Name) {
            entries.push_back({named.Shape, {}, {}, key});
            return THCursor(entries.size());
        }
    }
    // rfind with position 0 tests for a prefix, so any name that begins with WHLSCL matches.
    if (key.rfind("WHLSCL", 0) == 0) {
        entries.push_back({Qt::SizeAllCursor, {}, {}, key});
        return THCursor(entries.size());
    }
    // Caret-shaped cursors of the text area (italic, brush, highlighter, colour modes).
    if (key.find("CAR") != std::string::npos || key.find("SELLINE") != std::string::npos ||
        key.find("ARR") != std::string::npos || key.find("CELL") != std::string::npos ||
        key.find("COL") != std::string::npos || key.find("WHITESPACE") != std::string::npos ||
        key == "SELBUL" || key == "FOOTNOTE" || key.find("WRAPPOINT") != std::string::npos) {
        // Within this group, names containing CAR get the text caret shape and the rest an arrow.
        Qt::CursorShape shape = key.find("CAR") != std::string::npos ? Qt::IBeamCursor : Qt::ArrowCursor;
        entries.push_back({shape, {}, {}, key});
        return THCursor(entries.size());
    }
    return 0;
}

void RegisterCursorResource(std::string_view name, const uint32_t* pixels, int32_t width, int32_t height,
                            TPoint hotSpot)
{
    // Bad sizes and null pixels are ignored silently, so an earlier entry of that name stays as it
    // was.
    if (!pixels || width <= 0 || height <= 0 || width > 256 || height > 256)
        return;
    QImage image(width, height, QImage::Format_ARGB32);
    // The source rows follow each other without padding, 4 bytes a pixel in ARGB32 order; row y
    // starts at pixel y * width.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels + size_t(y) * size_t(width), size_t(width) * 4);
    std::string key = Upper(name);
    auto& entries = Cursors().Entries;
    TCursorEntry entry{Qt::BitmapCursor, QPixmap::fromImage(image), QPoint(hotSpot.X, hotSpot.Y), key};
    for (auto& e : entries) {
        if (e.Name == key) {
            // Replaced in place, so a handle that LoadCursor gave out for the substitute shape now
            // stands for the picture. Windows already showing the substitute change when the
            // cursor is next applied to them.
            e = entry;
            return;
        }
    }
    entries.push_back(entry);
}

void BackendSetCursor(TWindowRecord& window, THCursor cursor)
{
    if (!window.Widget)
        return;
    QWidget* client = window.Widget->Client();
    auto& entries = Cursors().Entries;
    // Handle 0, or one past the table, hides the pointer instead of failing.
    if (cursor == 0 || cursor > entries.size()) {
        client->setCursor(Qt::BlankCursor);
        return;
    }
    const TCursorEntry& entry = entries[cursor - 1];
    if (!entry.Picture.isNull())
        client->setCursor(QCursor(entry.Picture, entry.HotSpot.x(), entry.HotSpot.y()));
    else
        client->setCursor(entry.Shape);
}

// Records the cursor as current in any case, then applies it to the window with the capture, or
// else to the one under the pointer. The previous handle is returned so that a caller can restore
// it.
THCursor SetCursor(THCursor cursor)
{
    THCursor old = Cursors().Current;
    Cursors().Current = cursor;
    THwnd target = GetCapture();
    if (target == NullHwnd) {
        TPoint point;
        GetCursorPos(point);
        target = WindowFromPoint(point);
    }
    // Skipping an unchanged cursor avoids a call into Qt on each mouse move.
    if (TWindowRecord* window = FindWindowRecord(target); window && window->Cursor != cursor) {
        window->Cursor = cursor;
        BackendSetCursor(*window, cursor);
    }
    return old;
}

THCursor GetCursor()
{
    return Cursors().Current;
}

TPoint BackendCursorPos()
{
    // Offscreen, or without an application, there is no real pointer to ask, so the noted position
    // is used. Without an application and without a noted position the result is a default point.
    if ((IsOffscreen() || !QGuiApplication::instance()) && Keys().PointerKnown)
        return Keys().Pointer;
    if (!QGuiApplication::instance())
        return {};
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

bool GetCursorPos(TPoint& point)
{
    point = BackendCursorPos();
    return true;
}

bool SetCursorPos(int32_t x, int32_t y)
{
    // Noted first, so that GetCursorPos returns the new position on the offscreen platform as
    // well.
    NotePointer({x, y});
    if (QGuiApplication::instance())
        QCursor::setPos(x, y);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Synthetic input

static QWindow* DesktopWindowAt(TPoint point)
{
    // The window with the capture wins wherever the point lies, so a synthetic drag that leaves
    // the window still reaches it. If neither capture nor point leads to a window with a widget,
    // Qt's own top-level window at that point is used.
    THwnd hwnd = GetCapture();
    if (hwnd == NullHwnd)
        hwnd = WindowFromPoint(point);
    if (TWindowRecord* window = FindWindowRecord(GetAncestorTopLevel(hwnd)); window && window->Widget)
        return window->Widget->window()->windowHandle();
    return QGuiApplication::topLevelAt(QPoint(point.X, point.Y));
}

// Feeds the event in at Qt's desktop level, so it comes back through FilterDesktopEvent like real
// input. False means that no window, or for the wheel no widget, was found at the point.
bool SendMouseInput(TPointerAction action, TPointerButton button, TPoint screenPoint, uint32_t modifiers,
                    int32_t wheelDelta)
{
    InitWindowing();
    TKeyState& keys = Keys();
    QWindow* window = DesktopWindowAt(screenPoint);
    if (!window)
        return false;
    const QPointF global(screenPoint.X, screenPoint.Y);
    // With the window at (100, 50), the screen point (130, 70) becomes (30, 20).
    const QPointF local = global - QPointF(window->geometry().topLeft());
    const Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    Qt::MouseButton qtButton = button == TPointerButton::Left     ? Qt::LeftButton
                               : button == TPointerButton::Right  ? Qt::RightButton
                               : button == TPointerButton::Middle ? Qt::MiddleButton
                                                                  : Qt::NoButton;
    NotePointer(screenPoint);
    auto send = [&](QEvent::Type type, Qt::MouseButton b) {
        keys.SyntheticTime += type == QEvent::MouseMove ? 1 : 10;
        qt_handleMouseEvent(window, local, global, keys.SyntheticButtons, b, type, mods, keys.SyntheticTime);
    };
    switch (action) {
    case TPointerAction::Move:
        send(QEvent::MouseMove, Qt::NoButton);
        break;
    case TPointerAction::Press:
        // A press of its own never completes a double click with an earlier one.
        keys.SyntheticTime += int(GetDoubleClickTime()) + 1;
        // The button state is changed before sending, because Qt expects a press to include its
        // own button and a release to leave it out.
        keys.SyntheticButtons |= qtButton;
        send(QEvent::MouseButtonPress, qtButton);
        break;
    case TPointerAction::Release:
        keys.SyntheticButtons &= ~qtButton;
        send(QEvent::MouseButtonRelease, qtButton);
        break;
    case TPointerAction::DoubleClick:
        // Two clicks in quick succession: the second press arrives as a double click.
        keys.SyntheticTime += int(GetDoubleClickTime()) + 1;
        // Each send adds 10 to the time, so the presses fall at +10 and +30 after the jump above:
        // 20 ms apart, close enough for Qt to report the second as a double click.
        for (int i = 0; i < 2; ++i) {
            keys.SyntheticButtons |= qtButton;
            send(QEvent::MouseButtonPress, qtButton);
            keys.SyntheticButtons &= ~qtButton;
            send(QEvent::MouseButtonRelease, qtButton);
        }
        break;
    case TPointerAction::Wheel: {
        // The mouse entry point has no parameter for a wheel amount, so the wheel event goes
        // straight to the widget under the point, with a vertical delta only.
        QWidget* target = QApplication::widgetAt(QPoint(screenPoint.X, screenPoint.Y));
        if (!target)
            return false;
        QWheelEvent wheel(target->mapFromGlobal(global), global, QPoint(), QPoint(0, wheelDelta),
                          keys.SyntheticButtons, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        break;
    }
    }
    return true;
}

// Sends the key to the top-level window of the focus or active window, or to Qt's focus window if
// that gives none, and returns false when there is none at all. FilterKey then chooses the final
// target itself.
bool SendKeyInput(uint32_t virtualKey, bool press, uint32_t modifiers, std::u16string_view text)
{
    InitWindowing();
    QWindow* window = nullptr;
    if (TWindowRecord* top = FindWindowRecord(GetAncestorTopLevel(KeyTarget(NullHwnd))); top && top->Widget)
        window = top->Widget->window()->windowHandle();
    if (!window)
        window = QGuiApplication::focusWindow();
    if (!window)
        return false;
    // The text decides the Qt key only when the virtual key has no mapping of its own.
    int qtKey = QtKeyOfVirtualKey(virtualKey, text);
    QString qtext = QString::fromUtf16(text.data(), qsizetype(text.size()));
    qt_handleKeyEvent(window, press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, QtModifiers(modifiers),
                      qtext, false, 1);
    return true;
}

bool SendCommittedText(std::u16string_view text, bool afterPreedit)
{
    InitWindowing();
    TWindowRecord* window = FindWindowRecord(KeyTarget(NullHwnd));
    if (!window || !window->Widget)
        return false;
    QWidget* target = window->Widget->Client();
    QString qtext = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // Sending the text as preedit first opens a composition, so the commit arrives as WM_IME_CHAR
    // followed by the end of the composition; without it the commit is plain WM_CHAR.
    if (afterPreedit) {
        QInputMethodEvent preedit(qtext, {});
        QCoreApplication::sendEvent(target, &preedit);
    }
    QInputMethodEvent commit;
    commit.setCommitString(qtext);
    QCoreApplication::sendEvent(target, &commit);
    return true;
}

// Imitates an input method that shows text being composed, as one underlined segment without a
// background, so it is not marked as selected. An empty text ends a composition that is running.
bool SendPreeditText(std::u16string_view text, int32_t cursor)
{
    InitWindowing();
    TWindowRecord* window = FindWindowRecord(KeyTarget(NullHwnd));
    if (!window || !window->Widget)
        return false;
    QList<QInputMethodEvent::Attribute> attributes;
    attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1));
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    attributes.append(
        QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(text.size()), underline));
    QInputMethodEvent preedit(QString::fromUtf16(text.data(), qsizetype(text.size())), attributes);
    QCoreApplication::sendEvent(window->Widget->Client(), &preedit);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The end of the session

static bool& SessionEnded()
{
    // Once true, the aboutToQuit handler sends nothing more, so windows are not told twice that
    // the session ends.
    static bool ended = false;
    return ended;
}

// Works in two rounds: each top-level window is asked, and only if none answers 0 are they told
// that the session ends. With no windows at all the result is true.
bool SimulateSessionEnd()
{
    std::vector<THwnd> tops = GetTopLevelWindows();
    for (THwnd t : tops) {
        // The list is a snapshot and handling a message may destroy other windows, so each handle
        // is checked again just before use.
        if (IsWindow(t) && SendMessageFromDesktop(t, WM_QUERYENDSESSION, 0, 0) == 0) {
            // One refusal stops the asking, and all the windows, including those not yet asked,
            // get WM_ENDSESSION with 0 to say that the session goes on.
            for (THwnd u : tops)
                if (IsWindow(u))
                    SendMessageFromDesktop(u, WM_ENDSESSION, 0, 0);
            return false;
        }
    }
    // Set before the messages go out, so a handler that quits the application does not set off a
    // second round from aboutToQuit.
    SessionEnded() = true;
    for (THwnd t : tops)
        if (IsWindow(t))
            SendMessageFromDesktop(t, WM_ENDSESSION, 1, 0);
    return true;
}

// Needs the application object to exist already; without a GUI application it connects nothing.
void ConnectSessionSignals()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // A refusal by any window is passed on to the desktop by cancelling the session's end.
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager& manager) {
        if (!SimulateSessionEnd())
            manager.cancel();
    });
    // An ordinary quit is reported to the windows as a session end too, without asking them first,
    // as quitting can no longer be refused at this point.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        if (SessionEnded())
            return;
        SessionEnded() = true;
        for (THwnd t : GetTopLevelWindows())
            if (IsWindow(t))
                SendMessageFromDesktop(t, WM_ENDSESSION, 1, 0);
    });
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
        // Any state other than active counts as losing the desktop's focus. The offscreen platform
        // is left out.
        if (IsOffscreen() || state == Qt::ApplicationActive)
            return;
        // An exception must not leave a slot called by Qt, so it is reported here.
        try {
            OnDesktopDeactivatedApp();
        } catch (...) {
            ReportUnhandledException(std::current_exception());
        }
    });
}

} // namespace host
