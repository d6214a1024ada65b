/*
 * Packs shortcuts into 32-bit codes, lists the ones that may be offered, checks a captured one and
 * stores symbol shortcuts as text lines. The low byte holds the shift state, the next byte the key
 * and the bits from 16 up the second key of a chord; 0 means no shortcut. A dialog feeds its entry
 * object with codes and asks for acceptance at OK, and at that point a conflict is settled with
 * the user and the key taken from its holder. Finding and replacing a symbol's line share one
 * strict parser, so both agree on which lines count.
 */
#include "dialogs/format/HotKeyEntry.h"

#include "dialogs/DialogText.h"
#include "dialogs/format/Styles.h"
#include "host/base/Utf.h"

#include <charconv>

namespace dialogs {

namespace {

// These bits form the low byte and the key is shifted above them: Ctrl+A is 4 | 0x41 << 8 =
// 0x4104, or 16644 in decimal.
constexpr uint32_t Shift = 1, Alt = 2, Ctrl = 4;
constexpr uint32_t KeyA = 0x41, Key0 = 0x30, KeyF1 = 0x70, KeyK = 0x4B;

/// One decimal field of a settings line; false for anything else.
bool ReadNumber(std::string_view text, uint32_t& value)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole field: "65x" stops at the x and fails, and a value too large
    // for 32 bits fails with a range error.
    return error == std::errc() && end == text.data() + text.size();
}

/// A symbol line's three fields; false for a damaged line.
bool SplitSymbolLine(std::string_view line, std::string_view& font, uint32_t& code, uint32_t& key)
{
    const size_t first = line.find('\t');
    // A line without a tab, or with an empty font name, is refused.
    if (first == 0 || first == std::string_view::npos)
        return false;
    const size_t second = line.find('\t', first + 1);
    // Exactly two tabs are accepted, so a third one makes the line damaged rather than part of the
    // key.
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
        return false;
    font = line.substr(0, first);
    // Key 0 is refused because a lookup returns 0 for "none". The outputs may be partly filled
    // when the result is false, so callers test the result first.
    return ReadNumber(line.substr(first + 1, second - first - 1), code) &&
           ReadNumber(line.substr(second + 1), key) && code <= 0xFFFF && key != 0;
}

} // namespace

std::vector<uint32_t> HotKeyCandidates(bool withChords)
{
    // Without chords the list has 198 codes: 7 states with 12 F keys, 4 of them with 26 letters,
    // and 10 digits. Chords add 3 times 48, which gives 342.
    std::vector<uint32_t> codes;
    auto addKeys = [&codes](uint32_t prefix, bool letters, bool digits) {
        if (letters)
            for (uint32_t key = KeyA; key < KeyA + 26; ++key)
                codes.push_back(prefix | key << 8);
        if (digits)
            for (uint32_t key = Key0; key < Key0 + 10; ++key)
                codes.push_back(prefix | key << 8);
        for (uint32_t key = KeyF1; key < KeyF1 + 12; ++key)
            codes.push_back(prefix | key << 8);
    };
    for (const uint32_t state :
         {0u, Ctrl, Shift, Ctrl | Shift, Ctrl | Alt, Shift | Alt, Ctrl | Shift | Alt}) {
        const bool letters = state == Ctrl || state == (Ctrl | Shift) || state == (Shift | Alt) ||
                             state == (Ctrl | Shift | Alt);
        addKeys(state, letters, state == Ctrl);
    }
    if (withChords)
        for (const uint32_t first : {Ctrl, Ctrl | Shift, Shift | Alt}) {
            // The first stroke stays in the low 16 bits and the second key goes above it: Ctrl+K
            // is 0x4B04, and Ctrl+K followed by A is 0x414B04.
            const uint32_t prefix = first | KeyK << 8;
            for (uint32_t key = KeyA; key < KeyA + 26; ++key)
                codes.push_back(prefix | key << 16);
            for (uint32_t key = Key0; key < Key0 + 10; ++key)
                codes.push_back(prefix | key << 16);
            for (uint32_t key = KeyF1; key < KeyF1 + 12; ++key)
                codes.push_back(prefix | key << 16);
        }
    return codes;
}

std::vector<uint32_t> FreeHotKeys(bool withChords, const std::function<bool(uint32_t)>& isTaken)
{
    std::vector<uint32_t> free;
    // An empty test function lets each candidate through, in the same order.
    for (const uint32_t code : HotKeyCandidates(withChords))
        if (!isTaken || !isTaken(code))
            free.push_back(code);
    return free;
}

THotKeyEntry::THotKeyEntry(uint32_t start, std::u16string target, bool chordsAllowed)
    : m_start(start), m_key(start), m_target(std::move(target)), m_chords(chordsAllowed)
{
}

void THotKeyEntry::SetKey(uint32_t code)
{
    // Masking keeps the first stroke of a chord: 0x414B04 becomes 0x4B04, plain Ctrl+K.
    m_key = m_chords ? code : code & 0xFFFF;
}

bool THotKeyEntry::Accept(TStyleAsker& asker, TStyleHotKeyHolders* holders)
{
    // The starting key passes before any question, since the target already had it; without
    // holders there is nothing to check against.
    if (m_key == 0 || m_key == m_start || !holders)
        return true;
    if (holders->IsReserved(m_key)) {
        asker.Tell(
            FillPlaceholders(u"Le raccourci clavier \"%s\" est réservé. Veuillez choisir un autre raccourci.",
                             {holders->KeyText(m_key)}));
        return false;
    }
    // An empty name means that nobody holds the key.
    const std::u16string holder = holders->HolderOf(m_key);
    if (holder.empty())
        return true;
    if (!asker.Confirm(
            FillPlaceholders(u"Le raccourci clavier \"%s\" est déjà attribué à la commande \"%s\".\r"
                             u"Voulez-vous attribuer ce raccourci clavier à la commande \"%s\" ?",
                             {holders->KeyText(m_key), holder, m_target})))
        return false;
    // The key is taken only after the user's consent, so a refusal leaves its holder untouched.
    holders->TakeAway(m_key);
    return true;
}

std::u16string SymbolHotKeyName(std::u16string_view font, uint32_t code)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
    return u"'" + std::u16string(font) + u"' symbole #" + host::Utf8ToUtf16(std::to_string(code));
#pragma GCC diagnostic pop
}

uint32_t FindSymbolHotKey(const std::vector<std::string>& lines, std::u16string_view font, uint32_t code)
{
    const std::string fontText = host::Utf16ToUtf8(font);
    for (const std::string& line : lines) {
        std::string_view lineFont;
        uint32_t lineCode = 0, key = 0;
        // Fonts are compared as UTF-8 bytes, case included, and the first matching line wins.
        if (SplitSymbolLine(line, lineFont, lineCode, key) && lineCode == code && lineFont == fontText)
            return key;
    }
    return 0;
}

void SetSymbolHotKey(std::vector<std::string>& lines, std::u16string_view font, uint32_t code, uint32_t key)
{
    const std::string fontText = host::Utf16ToUtf8(font);
    // Duplicates for the same character go together, while damaged lines stay because the parser
    // rejects them.
    std::erase_if(lines, [&](const std::string& line) {
        std::string_view lineFont;
        uint32_t lineCode = 0, lineKey = 0;
        return SplitSymbolLine(line, lineFont, lineCode, lineKey) && lineCode == code && lineFont == fontText;
    });
    // The new line goes to the end, for example "Symbol", 65 and 16644 separated by tabs. An empty
    // font is not written, as the parser would refuse its line.
    if (key != 0 && !fontText.empty())
        lines.push_back(fontText + '\t' + std::to_string(code) + '\t' + std::to_string(key));
}

} // namespace dialogs
