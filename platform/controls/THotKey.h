#pragma once

#include "platform/controls/TEdit.h"

#include <cstdint>
#include <string>

namespace platform {

/// The program's shortcut-capture box: a read-only field that turns the keys pressed into a hot-key code
/// (byte 0 the shift state 1 Shift, 2 Alt, 4 Ctrl; byte 1 the key; byte 2 the second key of a two-stroke
/// shortcut), shows it as text, and shows EmptyText while it holds none. While it is a form's active
/// control, buttons and labels leave Enter, Escape and mnemonics to it.
class THotKey : public TEdit {
public:
    explicit THotKey(TComponent* owner);
    const char* ClassName() const override;

    uint32_t HotKey() const { return m_hotKey; }
    /// Caps Lock, Escape, Num Lock and Scroll Lock are no shortcut: they store 0.
    void SetHotKey(uint32_t code);
    bool Pending() const { return m_pending; }
    bool AllowTwoStroke = true;
    std::string EmptyText = "Aucun(e)";

    void Dispatch(TMessage& message) override;

private:
    void KeyPressed(uint32_t key, uint8_t shiftState);
    void KeyReleased(uint32_t key);
    void ShowText(const std::string& text);
    uint32_t m_hotKey = 0;
    bool m_pending = false;
};

} // namespace platform
