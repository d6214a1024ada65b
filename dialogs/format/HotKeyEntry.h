#pragma once

// The rules of the shortcut dialogs apart from their controls: a shortcut given to a symbol or a
// format palette entry, checked against the keys in use and taken from its holder when the user
// agrees; the free shortcuts offered in their order; the symbol shortcuts kept as settings lines.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

class TStyleAsker;
class TStyleHotKeyHolders;

/// The shortcuts the free-key chooser may offer, in its order: per shift state (none, Ctrl, Maj,
/// Ctrl+Maj, Ctrl+Alt, Maj+Alt, Ctrl+Maj+Alt) the letters (Ctrl, Ctrl+Maj, Maj+Alt, Ctrl+Maj+Alt
/// only), the digits (Ctrl only) and F1 to F12; then, with chords, Ctrl+K, Ctrl+Maj+K and Maj+Alt+K
/// each followed by a letter, a digit or an F key.
std::vector<uint32_t> HotKeyCandidates(bool withChords);
/// The candidates that are not reserved and that nobody holds.
std::vector<uint32_t> FreeHotKeys(bool withChords, const std::function<bool(uint32_t code)>& isTaken);

/// The shortcut dialog's state: the key captured for a target, checked at OK.
class THotKeyEntry {
public:
    /// `target` names the new owner in the question ("'Symbol' symbole #65").
    THotKeyEntry(uint32_t start, std::u16string target, bool chordsAllowed);

    uint32_t Key() const { return m_key; }
    /// A chord is kept only when chords are allowed; else its second key is dropped.
    void SetKey(uint32_t code);
    bool ChordsAllowed() const { return m_chords; }

    /// OK: no key or the starting one passes; a reserved key is refused; a key someone holds is
    /// taken from them on Oui, and on Non the dialog stays open with the key shown.
    bool Accept(TStyleAsker& asker, TStyleHotKeyHolders* holders);

private:
    uint32_t m_start;
    uint32_t m_key;
    std::u16string m_target;
    bool m_chords;
};

/// The name the conflict question gives a symbol: "'font' symbole #code".
std::u16string SymbolHotKeyName(std::u16string_view font, uint32_t code);

/// The symbol shortcut lines ("font, tab, decimal code, tab, decimal key", UTF-8): the key of a
/// character in a font, 0 when none; damaged lines are skipped.
uint32_t FindSymbolHotKey(const std::vector<std::string>& lines, std::u16string_view font, uint32_t code);
/// Replaces the character's line by one with `key`, or removes it when `key` is 0.
void SetSymbolHotKey(std::vector<std::string>& lines, std::u16string_view font, uint32_t code, uint32_t key);

} // namespace dialogs
