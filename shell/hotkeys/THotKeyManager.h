#pragma once

// The hot-key manager: the default key table, the user's keys per command, two-key chords, the
// value hot keys (a font, a size, a colour, a symbol) and Alt with keypad digits. A hot-key code is
// byte 0 the modifiers (1 Shift, 2 Alt, 4 Ctrl), byte 1 the virtual key, byte 2 the second key of
// a chord.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TSettingsStorage;
}

namespace shell {

namespace HotKeyModifier {
constexpr uint32_t Shift = 1, Alt = 2, Ctrl = 4;
}

/// What a key can start, answered by the program (tests give their own).
class THotKeyActions {
public:
    virtual ~THotKeyActions();
    virtual bool IsEnabled(int32_t command) = 0;
    virtual void Execute(int32_t command) = 0;
    /// A disabled command reached by its key: the message that says why.
    virtual void ShowUnavailable(int32_t command) = 0;
    virtual void ShowHelpTopic(uint32_t topic) = 0;
    /// Ctrl+digit goes to the position stored under the digit; false when none is stored.
    virtual bool GoToStoredPosition(int32_t digit) = 0;
    virtual bool IsFullScreen() = 0;
    /// Whether a document window accepts input.
    virtual bool HasActiveDocument() = 0;
    /// Digits typed with Alt ("0233"), or "X" for the code before the caret, to the active document.
    virtual void EnterCharacterCode(std::string_view code) = 0;
    /// A font (list 0) or a size (list 1) applied from a value hot key.
    virtual void ApplyValue(int32_t list, std::string_view value) = 0;
    /// A symbol hot key: the character in its font.
    virtual void InsertSymbol(std::string_view font, uint32_t character) = 0;
    /// The active document's style with the hot key (the last such style) goes onto the selection;
    /// false when no style has it.
    virtual bool ApplyStyleHotKey(uint32_t code) = 0;
    /// After a hot key ran: the command bars drop any rich hint they show.
    virtual void DropRichHint() = 0;
};

class THotKeyManager {
public:
    /// From the table of default keys: N codes, then N command ids, 32-bit little-endian each.
    explicit THotKeyManager(std::span<const uint8_t> table);

    void SetActions(THotKeyActions* actions) { m_actions = actions; }

    /// The command a code runs: the user's keys first, then the last default entry with the code,
    /// when its command still has that key; -1 when none.
    int32_t FindCommand(uint32_t code) const;
    /// The command's keys: its own list when the user changed it, else its defaults in table order.
    std::vector<uint32_t> GetCommandKeys(int32_t command) const;
    std::vector<uint32_t> GetDefaultKeys(int32_t command) const;
    bool IsChordPrefix(uint32_t code) const;
    /// The first keys of the two-stroke keys.
    std::vector<uint32_t> ChordPrefixes() const;
    void SetCommandKeys(int32_t command, std::span<const uint32_t> keys);
    void AddCommandKey(int32_t command, uint32_t code);
    void RemoveCommandKey(int32_t command, uint32_t code);
    void DeleteOverride(int32_t command);
    /// The command's keys go back to its defaults: a default key another command holds now is taken
    /// from it first, then the command's own record goes.
    void RestoreCommandKeys(int32_t command);
    const std::vector<uint8_t>& Overrides() const { return m_overrides; }
    void SetOverrides(std::vector<uint8_t> blob) { m_overrides = std::move(blob); }

    /// A key-down of a window; true when it was consumed. `altGr` when the right Alt key is held.
    bool HandleKey(uint32_t modifiers, uint32_t key, bool altGr = false);
    /// The key notifications: the plain key-down (Escape leaves full screen first), the system key-down
    /// (Alt with keypad digits, Alt+X), the system key-up (Alt released ends the digits) and the
    /// system character (a letter typed with Alt on another layout).
    bool KeyDown(uint32_t modifiers, uint32_t key, bool altGr = false);
    bool SysKeyDown(uint32_t modifiers, uint32_t key, bool altGr = false);
    bool SysKeyUp(uint32_t key);
    bool SysChar(uint32_t modifiers, uint32_t virtualKey, bool altGr = false);
    /// The digits of the Alt-code entry under way; empty when none.
    const std::string& AltCodeDigits() const { return m_altDigits; }
    /// A chord's first key waiting for its second one; ClearPendingKey forgets it.
    bool HasPendingKey() const { return m_pending != 0; }
    void ClearPendingKey() { m_pending = 0; }
    bool LastKeyConsumed() const { return m_flags & 1; }
    bool IsExecutingHotKey() const { return m_flags & 2; }

    /// The help topic of the rich hint a command bar shows; F1 opens it.
    uint32_t HelpTopic() const { return m_helpTopic; }
    void SetHelpTopic(uint32_t topic) { m_helpTopic = topic; }

    /// The value hot keys: lists 0 font, 1 size, 2 font colour, 3 highlight colour ("value\tcode"
    /// lines) and the symbol keys ("font\tcharacter\tcode").
    std::vector<std::string>& ComplexHotKeys(int32_t list) { return m_complex[list & 3]; }
    std::vector<std::string>& SymbolHotKeys() { return m_symbols; }
    std::vector<std::string>& FavouriteSymbols() { return m_favourites; }
    /// The line of a value hot key of the code (its list and value), -1 when none.
    int32_t FindComplexCommand(uint32_t code, int32_t& list, std::string& value) const;
    void AddComplexHotKey(int32_t list, std::string_view value, uint32_t code);
    /// The hot key of a value of a list (0 when it has none) and its line (-1 when none).
    uint32_t FindComplexHotKey(int32_t list, std::string_view value, int32_t& line) const;
    /// The value's line is replaced by one with the code, or removed for code 0.
    void SetComplexHotKey(int32_t list, std::string_view value, uint32_t code);
    /// The symbol line of the code, -1 when none; malformed lines met on the way are removed.
    int32_t FindSymbol(uint32_t code, uint32_t& character, std::string& font);

    /// Every free key (not reserved, no command, no value hot key), with the chords when asked.
    void ListFreeHotKeys(std::vector<uint32_t>& list, bool withChords) const;

    /// The settings of section "General": the user's keys, the value lists, the symbols.
    void ReadSettings(platform::TSettingsStorage& settings);
    void WriteSettings(platform::TSettingsStorage& settings) const;

private:
    bool ExecuteHotKey(uint32_t code);
    void EndAltCode();

    std::vector<uint32_t> m_defaultKeys;
    std::vector<int32_t> m_defaultCommands;
    uint32_t m_pending = 0;
    std::vector<uint8_t> m_overrides;
    std::vector<std::string> m_complex[4];
    std::vector<std::string> m_symbols;
    std::vector<std::string> m_favourites;
    uint8_t m_flags = 0;
    bool m_keypad = false;
    bool m_altCodeActive = false;
    std::string m_altDigits;
    uint32_t m_helpTopic = 0;
    THotKeyActions* m_actions = nullptr;
};

/// Keys that cannot be given to a command: Escape and the movement keys without Alt, and the
/// desktop's own keys (Maj+F10, Ctrl+F6, Ctrl+F4, Alt+Espace, Alt+F4).
bool IsReservedHotKey(uint32_t code);

/// A hot-key code as menus, hints and the hot-key dialog show it: the shortcut text of the key with
/// its modifiers ("Ctrl+Maj+F5", "Ctrl+5 (pavé num.)", "Ret.arr."), the punctuation keys named by
/// their place on the French keyboard ("Alt+=", "Ctrl+<"), and a chord's second key after ", ".
std::string HotKeyToText(uint32_t code);

/// A colour hot key (list 2 the font colour, 3 the highlight colour): the colour becomes the current
/// one of its pen and the bars show it; the pen is taken up, or, when it already is, the colour goes
/// onto the active document's selection.
void ApplyColourHotKey(int32_t list, uint32_t colour);

/// The name of a value hot key's action: "Police (%s)", "Taille de police (%s pt)", "Couleur de
/// police (%s)" or "Couleur de surlignage (%s)" by list; the colour 0xFF000000 is "Automatique" for
/// the font colour and "Aucun(e)" for the highlight.
std::u16string DescribeComplexCommand(int32_t list, std::string_view value);

/// The program's hot-key manager, on the built-in table.
THotKeyManager& GetHotKeyManager();

} // namespace shell
