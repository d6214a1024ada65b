#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// One keyboard layout the desktop offers: its short name ("us", "fr") and
/// the language it types.
struct TKeyboardLayout {
    std::string Name;
    uint16_t LanguageId = 0;
};

/// The installed layouts, read again on each call: the groups of the X
/// server's keymap, or the layouts pinned by PinKeyboardLayouts; one "us"
/// layout when neither can be read.
std::vector<TKeyboardLayout> InstalledKeyboardLayouts();

/// The layout (group) the keyboard types with now; 0 when unknown.
int ActiveKeyboardLayout();

/// Makes a layout the keyboard's by a group lock on X11; false where the
/// server refuses it or there is none (the keyboard stays as it is).
bool ActivateKeyboardLayout(int index);

/// Caps Lock is locked on (X11: the keyboard's locked modifiers); false where it cannot be read.
bool CapsLockOn();
/// Unlocks Caps Lock (X11); false where the server refuses it or there is none (Wayland without
/// XWayland's keyboard).
bool ClearCapsLock();

/// The character typed in layout `to` with the key and Shift state that type
/// `c` in layout `from` (Control and AltGr are not reproduced). `c` itself
/// when `from` has no such key or the target key gives nothing, or more than
/// one UTF-16 unit.
char16_t TranslateKeyboardChar(char16_t c, int from, int to);

/// The language a layout name types ("fr" French, "us" US English, "be"
/// Belgian French); US English for a name nobody knows.
uint16_t LanguageOfKeyboardLayout(std::string_view name);

/// Pins the installed layouts to a list of names ("us,fr"), compiled from
/// the system's key tables, with the first active (tests, and systems
/// without an X server); an empty list goes back to the X server.
void PinKeyboardLayouts(std::string_view layouts);

} // namespace host
