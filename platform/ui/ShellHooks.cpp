/*
 * Gives the shell interface its default behaviour, so a program that overrides none of it still
 * runs: key notifications report nothing handled, commands and sounds do nothing, and there is no
 * active document. Two members do real work, placing a floating form over the main form and
 * turning a hot key code into French text. That text is built by PlainHotKeyText from a modifier
 * prefix and one or two key names.
 */
#include "platform/ui/TApp.h"

#include "host/window/Input.h"
#include "model/Units.h"
#include "platform/ui/SpellCheckPause.h"
#include "platform/ui/TForm.h"

#include <string>

namespace platform {
using namespace host;

TShellHooks::~TShellHooks() = default;
TSpellCheckPause::~TSpellCheckPause() = default;
bool TShellHooks::KeyDownNotify(TMessage&)
{
    return false;
}
bool TShellHooks::SysKeyDownNotify(TMessage&)
{
    return false;
}
bool TShellHooks::SysCharNotify(TMessage&)
{
    return false;
}
bool TShellHooks::SysKeyUpNotify(TMessage&)
{
    return false;
}
bool TShellHooks::IsChordPrefix(uint32_t)
{
    return false;
}
std::string TShellHooks::HotKeyToText(uint32_t code)
{
    return PlainHotKeyText(code);
}
void TShellHooks::PlaySoundEvent(int32_t) {}
void TShellHooks::RequestUIUpdate() {}
void TShellHooks::StampActivityTime() {}
void TShellHooks::ExecuteCommand(int32_t) {}
void TShellHooks::ShowHelpTopic(uint32_t) {}
model::TDoc* TShellHooks::ActiveDocument()
{
    return nullptr;
}

void TShellHooks::PlaceFloatingForm(TForm& form, uint8_t bottomOffset)
{
    // Without the shell's status bar a line of the interface font stands for its height.
    constexpr int32_t statusBarHeight = 22;
    const TForm* main = HasApp() ? App().MainForm() : nullptr;
    // With no application, no main form, or the main form itself to place, the form stays where it
    // is.
    if (!main || main == &form)
        return;
    // Centred across the main form and set against its bottom edge, raised by bottomOffset status
    // bar heights. A form 200 wide over a main form 800 wide at left 100 lands at 100 + 600 / 2 =
    // 400.
    form.SetBounds(main->Left() + (main->Width() - form.Width()) / 2,
                   main->Top() + main->Height() - form.Height() -
                       bottomOffset * model::ScaleByUIFont(statusBarHeight),
                   form.Width(), form.Height());
}

static std::string KeyName(uint32_t key)
{
    // Key codes of letters and digits equal their ASCII capitals and digits, so the code itself is
    // the character.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are a few bytes long.
    if (key >= vk::F1 && key <= vk::F24)
        return "F" + std::to_string(key - vk::F1 + 1);
#pragma GCC diagnostic pop
    if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)
        return "Num " + std::to_string(key - vk::Numpad0);
    switch (key) {
    case vk::Back:
        return "Retour arrière";
    case vk::Tab:
        return "Tab";
    case vk::Return:
        return "Entrée";
    case vk::Escape:
        return "Échap";
    case vk::Space:
        return "Espace";
    case vk::Prior:
        return "Page préc.";
    case vk::Next:
        return "Page suiv.";
    case vk::End:
        return "Fin";
    case vk::Home:
        return "Début";
    case vk::Left:
        return "Gauche";
    case vk::Up:
        return "Haut";
    case vk::Right:
        return "Droite";
    case vk::Down:
        return "Bas";
    case vk::Insert:
        return "Inser";
    case vk::Delete:
        return "Suppr";
    case vk::Pause:
        return "Pause";
    case vk::Multiply:
        return "Num *";
    case vk::Add:
        return "Num +";
    case vk::Subtract:
        return "Num -";
    case vk::Decimal:
        return "Num ,";
    case vk::Divide:
        return "Num /";
    case vk::OemPlus:
        return "=";
    case vk::OemComma:
        return ",";
    case vk::OemMinus:
        return "-";
    case vk::OemPeriod:
        return ";";
    default:
        // A key without a name still gets distinct text from its number.
        return "Touche " + std::to_string(key);
    }
}

std::string HotKeyModifierText(uint32_t shiftState)
{
    // The order is fixed whatever the bits: 7 gives "Ctrl+Maj+Alt+".
    std::string text;
    if (shiftState & 4)
        text += "Ctrl+";
    if (shiftState & 1)
        text += "Maj+";
    if (shiftState & 2)
        text += "Alt+";
    return text;
}

std::string PlainHotKeyText(uint32_t code)
{
    // One byte each, from the lowest: modifiers, key, and second key of a chord. 0x444B04 splits
    // into 4, 0x4B and 0x44 and reads "Ctrl+K, D".
    const uint32_t shiftState = code & 0xFF, key = (code >> 8) & 0xFF, second = (code >> 16) & 0xFF;
    // Modifiers without a key make no hot key, so the text is empty.
    if (key == 0)
        return {};
    std::string text = HotKeyModifierText(shiftState) + KeyName(key);
    if (second != 0)
        text += ", " + KeyName(second);
    return text;
}

} // namespace platform
