/*
 * Turns key presses in a read-only field into a hot key code and shows its name. The low byte
 * holds the modifiers (1 Shift, 2 Alt, 4 Ctrl), the next byte the key, and the one above it the
 * key of an optional second stroke. Dispatch catches the key messages, KeyPressed builds the code
 * and SetHotKey stores and shows it. Between two strokes m_pending is set and m_hotKey holds the
 * first one.
 */
#include "platform/controls/THotKey.h"

#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"

namespace platform {
using namespace host;

THotKey::THotKey(TComponent* owner) : TEdit(owner)
{
    SetReadOnly(true);
    AutoSelect = false;
    SetCaption(EmptyText);
}

const char* THotKey::ClassName() const
{
    return "THotKey";
}

void THotKey::ShowText(const std::string& text)
{
    SetCaption(text);
    if (Parent() && HasWindow()) {
        // An empty range at the text's length puts the caret behind the text.
        const TLParam end = TLParam(GetWideCaption().size());
        SendMessage(Handle(), EM_SETSEL, TWParam(end), end);
    }
}

static uint8_t HeldModifiers()
{
    return uint8_t(((GetKeyState(vk::Shift) & 0x8000) ? 1 : 0) | ((GetKeyState(vk::Menu) & 0x8000) ? 2 : 0) |
                   ((GetKeyState(vk::Control) & 0x8000) ? 4 : 0));
}

void THotKey::SetHotKey(uint32_t code)
{
    const uint32_t key = (code >> 8) & 0xFF;
    // Caps Lock, Escape, Num Lock and Scroll Lock cannot be hot keys; pressing one clears the
    // field.
    if (key == vk::Capital || key == vk::Escape || key == vk::NumLock || key == vk::Scroll)
        code = 0;
    m_hotKey = code;
    m_pending = false;
    ShowText(code == 0 ? EmptyText
                       : (HasApp() ? Services().ShellHooks().HotKeyToText(code) : PlainHotKeyText(code)));
}

/// Whether the key message being handled types exactly one ordinary character: the character the
/// translation of the key put in the queue.
static bool TypesOneCharacter(THwnd hwnd)
{
    TMsg next;
    // The character is only looked at and stays in the queue; Dispatch drops it when it arrives.
    if (!PeekMessage(next, hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE | PM_NOYIELD))
        return false;
    // Control characters lie below 32, so Ctrl+A, which gives 1, does not count as typing.
    return next.WParam >= 32;
}

void THotKey::KeyPressed(uint32_t key, uint8_t shiftState)
{
    // Keypad 5 without Num Lock arrives as Clear and is treated as the digit key, except with Alt
    // alone.
    if (key == vk::Clear && shiftState != 2)
        key = vk::Numpad0 + 5;
    const bool modifier = key == vk::Shift || key == vk::Control || key == vk::Menu;
    if (m_pending) {
        if (!modifier)
            SetHotKey(m_hotKey | (key << 16));
        return;
    }
    if (modifier) {
        m_hotKey = 0;
        ShowText(HotKeyModifierText(shiftState));
        return;
    }
    // Ctrl+Space produces an ordinary space, so it needs this exception to be accepted.
    const bool ctrlSpace = key == vk::Space && shiftState == 4;
    if (!(shiftState & 2) && !ctrlSpace && HasWindow() && TypesOneCharacter(Handle()))
        return;
    const uint32_t code = shiftState | (key << 8);
    const bool prefix = HasApp() && Services().ShellHooks().IsChordPrefix(code);
    if (!prefix) {
        SetHotKey(code);
    } else if (AllowTwoStroke) {
        SetHotKey(code);
        ShowText(Caption() + ", ");
        // Set last, because SetHotKey clears it.
        m_pending = true;
    } else {
        SetHotKey(0);
    }
}

void THotKey::KeyReleased(uint32_t key)
{
    // Only a released modifier with no key chosen changes the text: letting go of Shift while Ctrl
    // is held leaves Ctrl shown.
    if (m_pending || m_hotKey != 0 || (key != vk::Shift && key != vk::Control && key != vk::Menu))
        return;
    const uint8_t held = HeldModifiers();
    ShowText(held ? HotKeyModifierText(held) : EmptyText);
}

void THotKey::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (RunKeyDown(message))
            return;
        const uint8_t shiftState = uint8_t(((GetKeyState(vk::Shift) & 0x8000) ? 1 : 0) |
                                           ((uint32_t(message.LParam) & 0x20000000) ? 2 : 0) |
                                           ((GetKeyState(vk::Control) & 0x8000) ? 4 : 0));
        KeyPressed(uint32_t(message.WParam) & 0xFF, shiftState);
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (RunKeyUp(message))
            return;
        KeyReleased(uint32_t(message.WParam) & 0xFF);
        return;
    case WM_CHAR:
        return;
    case WM_SYSCHAR:
        message.Result = 1;
        return;
    case WM_GETDLGCODE:
        TEdit::Dispatch(message);
        // Tab comes to the field, so it can be chosen as a hot key.
        message.Result |= DLGC_WANTTAB;
        return;
    case WM_KILLFOCUS:
        // Leaving between two strokes discards the unfinished first one.
        if (m_pending)
            m_hotKey = 0;
        m_pending = false;
        if (m_hotKey == 0)
            ShowText(EmptyText);
        TEdit::Dispatch(message);
        return;
    default:
        TEdit::Dispatch(message);
        return;
    }
}

} // namespace platform
