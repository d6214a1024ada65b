// Keys to commands: the lookup order, chords, Alt with keypad digits, and the user's keys kept as a
// blob of records [command][count][codes] with the most recently changed command first.

#include "shell/hotkeys/THotKeyManager.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "host/window/Input.h"
#include "model/Colors.h"
#include "platform/CommandIds.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/TSettingsStorage.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace shell {

using host::vk::Clear;
using host::vk::Numpad0;

THotKeyActions::~THotKeyActions() = default;

namespace {

// A code holds the modifiers in its low byte, the key in the next one and the second key of a
// chord in the third. F1 without modifiers is therefore its key number shifted by 8.
constexpr uint32_t F1Code = host::vk::F1 << 8;
// Commands that stay silent when their key finds them disabled.
using platform::TCommandId;

constexpr TCommandId SilentCommands[] = {
    TCommandId::FileClose, TCommandId::FileSave,       TCommandId::FileSaveAll, TCommandId::Undo,
    TCommandId::Redo,      TCommandId::BrowsePrevious, TCommandId::BrowseNext};

// The lowest byte comes first: 01 02 00 00 reads as 0x0201, or 513. There is no bounds check, so
// the caller must know that four bytes follow the offset.
uint32_t Read32(std::span<const uint8_t> bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[offset + size_t(i)];
    return value;
}

// The four bytes are inserted, not written over others, so everything from that position on moves
// up by four. The byte order matches Read32.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    out.insert(out.begin() + std::ptrdiff_t(at), bytes, bytes + 4);
}

// One record of the blob: where it starts and ends; false at the end or at a record cut short.
struct TRecord {
    // All three are byte offsets into the blob. A record at 0 with two codes has Keys 8 and End
    // 16, and End is where the next record starts.
    size_t Start = 0, Keys = 0, End = 0;
    int32_t Command = 0;
    uint32_t Count = 0;
};
bool NextRecord(const std::vector<uint8_t>& blob, size_t at, TRecord& record)
{
    if (at + 8 > blob.size())
        return false;
    record.Start = at;
    record.Command = int32_t(Read32(blob, at));
    record.Count = Read32(blob, at + 4);
    record.Keys = at + 8;
    // Dividing the space left, rather than multiplying the count, keeps a huge count from
    // overflowing. In a blob of 20 bytes a record at 0 has 12 left, so 3 codes fit and a count of
    // 4 is refused.
    if (record.Count > (blob.size() - record.Keys) / 4)
        return false; // a count past the end ends the blob
    record.End = record.Keys + 4 * size_t(record.Count);
    return true;
}

// The whole text must be a number: "12" and "-5" pass, "12a", "+5" and an empty text fail. A
// failed call may still have changed the value, as "12a" leaves 12 in it, so callers must look at
// the result first.
bool ParseNumber(std::string_view text, int64_t& value)
{
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Empty fields are kept, so "a\t\tb" gives three and an empty line gives one. The views point into
// the line, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// The hot key of a "value\tcode" line; false when the code is not a number.
bool LineHotKey(std::string_view line, std::string& value, uint32_t& code)
{
    // The last tab separates the code, so the value may itself contain tabs. "Arial\t19201" gives
    // "Arial" and 19201, while a code of 0 is refused because 0 means no key.
    const size_t tab = line.rfind('\t');
    int64_t number = 0;
    if (tab == std::string_view::npos || !ParseNumber(line.substr(tab + 1), number) || number <= 0 ||
        number > INT32_MAX)
        return false;
    value.assign(line.substr(0, tab));
    code = uint32_t(number);
    return true;
}

// Empty pieces are dropped, so "a||||b" gives two lines. The format has no escape: "||" is always
// a separator.
std::vector<std::string> SplitStoredList(const std::string& stored)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < stored.size()) {
        const size_t bar = stored.find("||", start);
        const size_t end = bar == std::string::npos ? stored.size() : bar;
        if (end > start)
            lines.push_back(stored.substr(start, end - start));
        start = bar == std::string::npos ? stored.size() : bar + 2;
    }
    return lines;
}

std::string JoinStoredList(const std::vector<std::string>& lines)
{
    std::string stored;
    for (const std::string& line : lines)
        stored += (stored.empty() ? "" : "||") + line;
    return stored;
}

bool IsKeypadDigit(uint32_t key)
{
    return key >= Numpad0 && key <= Numpad0 + 9;
}

} // namespace

THotKeyManager::THotKeyManager(std::span<const uint8_t> table)
{
    // The table holds all key codes first and then all commands, four bytes each. With 24 bytes
    // the count is 3: the keys stand at 0, 4 and 8 and their commands at 12, 16 and 20.
    const size_t count = table.size() / 8;
    for (size_t i = 0; i < count; ++i) {
        m_defaultKeys.push_back(Read32(table, 4 * i));
        m_defaultCommands.push_back(int32_t(Read32(table, 4 * (count + i))));
    }
}

std::vector<uint32_t> THotKeyManager::GetDefaultKeys(int32_t command) const
{
    std::vector<uint32_t> keys;
    // The leading chord prefixes (command 0) are not commands; the rest is in ascending order.
    const auto first =
        std::find_if(m_defaultCommands.begin(), m_defaultCommands.end(), [](int32_t id) { return id != 0; });
    // The binary search needs the commands sorted after the leading zeros. For commands 0, 0, 5,
    // 5, 9 a search for 5 finds positions 2 and 3, and the same positions in m_defaultKeys give
    // its keys.
    auto [begin, end] = std::equal_range(first, m_defaultCommands.end(), command);
    for (auto it = begin; it != end; ++it)
        keys.push_back(m_defaultKeys[size_t(it - m_defaultCommands.begin())]);
    return keys;
}

// A user record replaces the defaults altogether and is not merged with them. A record with a
// count of 0 therefore means a command without keys, while no record at all means the default
// keys.
std::vector<uint32_t> THotKeyManager::GetCommandKeys(int32_t command) const
{
    TRecord record;
    for (size_t at = 0; NextRecord(m_overrides, at, record); at = record.End)
        if (record.Command == command) {
            std::vector<uint32_t> keys;
            for (uint32_t i = 0; i < record.Count; ++i)
                keys.push_back(Read32(m_overrides, record.Keys + 4 * i));
            return keys;
        }
    return GetDefaultKeys(command);
}

// The result is a command number, 0 for a chord prefix of the table or -1 for a free code. User
// records come first and the first one holding the code wins, so the order of the blob matters.
int32_t THotKeyManager::FindCommand(uint32_t code) const
{
    if (code == 0)
        return -1;
    TRecord record;
    for (size_t at = 0; NextRecord(m_overrides, at, record); at = record.End)
        for (uint32_t i = 0; i < record.Count; ++i)
            if (Read32(m_overrides, record.Keys + 4 * i) == code)
                return record.Command;
    // The defaults are read from the end, and the first entry with the code decides.
    for (size_t i = m_defaultKeys.size(); i-- > 0;) {
        if (m_defaultKeys[i] != code)
            continue;
        const int32_t command = m_defaultCommands[i];
        if (command == 0)
            return 0;
        // A default key counts only while its command still has it. If the user removed it, the
        // command's record no longer contains the code and the key is free.
        const std::vector<uint32_t> keys = GetCommandKeys(command);
        return std::find(keys.begin(), keys.end(), code) != keys.end() ? command : -1;
    }
    return -1;
}

bool THotKeyManager::IsChordPrefix(uint32_t code) const
{
    // Only the first three table entries can be prefixes. Empty ones are ignored, so a pending
    // code of 0 is not taken for a started chord.
    for (size_t i = 0; i < 3 && i < m_defaultKeys.size(); ++i)
        if (m_defaultKeys[i] != 0 && m_defaultKeys[i] == code)
            return true;
    return false;
}

std::vector<uint32_t> THotKeyManager::ChordPrefixes() const
{
    std::vector<uint32_t> prefixes;
    for (size_t i = 0; i < 3 && i < m_defaultKeys.size(); ++i)
        if (m_defaultKeys[i] != 0)
            prefixes.push_back(m_defaultKeys[i]);
    return prefixes;
}

void THotKeyManager::DeleteOverride(int32_t command)
{
    TRecord record;
    for (size_t at = 0; NextRecord(m_overrides, at, record); at = record.End)
        if (record.Command == command) {
            m_overrides.erase(m_overrides.begin() + std::ptrdiff_t(record.Start),
                              m_overrides.begin() + std::ptrdiff_t(record.End));
            return;
        }
}

void THotKeyManager::SetCommandKeys(int32_t command, std::span<const uint32_t> keys)
{
    // The old record goes first, otherwise the command would have two and the stale one could
    // still answer for its old keys.
    DeleteOverride(command);
    size_t at = 0;
    // The new record is built at the very front, where FindCommand looks first. Command 300 with
    // the code 0x4B02 becomes 2C 01 00 00, 01 00 00 00, 02 4B 00 00.
    Put32(m_overrides, at, uint32_t(command));
    Put32(m_overrides, at += 4, uint32_t(keys.size()));
    for (uint32_t key : keys)
        Put32(m_overrides, at += 4, key);
}

void THotKeyManager::AddCommandKey(int32_t command, uint32_t code)
{
    // Starting from the present keys copies the defaults into the user's record, so adding one key
    // does not lose the others. A code already present is added again.
    std::vector<uint32_t> keys = GetCommandKeys(command);
    keys.push_back(code);
    SetCommandKeys(command, keys);
}

void THotKeyManager::RemoveCommandKey(int32_t command, uint32_t code)
{
    std::vector<uint32_t> keys = GetCommandKeys(command);
    const auto last = std::find(keys.rbegin(), keys.rend(), code);
    // Only the last occurrence is removed: of A, B, A the first two stay. The step with next and
    // base turns the reverse iterator into a forward one on the same element.
    if (last != keys.rend())
        keys.erase(std::next(last).base());
    // The record is written even if the code was not found, which also moves the command to the
    // front of the blob.
    SetCommandKeys(command, keys);
}

void THotKeyManager::RestoreCommandKeys(int32_t command)
{
    // Other commands must give up these keys first. If command 9 had taken a default key of
    // command 5, its record would still be found before the defaults and 5 would not get the key
    // back. Prefixes, reported as 0, are left alone.
    for (const uint32_t code : GetDefaultKeys(command)) {
        const int32_t holder = FindCommand(code);
        if (holder > 0 && holder != command)
            RemoveCommandKey(holder, code);
    }
    DeleteOverride(command);
}

bool THotKeyManager::HandleKey(uint32_t modifiers, uint32_t key, bool altGr)
{
    // A modifier pressed alone is not a stroke and must not end a started chord, so the pending
    // code stays as it is. AltGr combinations are left alone in the same way.
    if (key == host::vk::Shift || key == host::vk::Control || key == host::vk::Menu || altGr)
        return false;
    modifiers &= 7;
    // Keypad 5 without Num Lock is keypad 5, unless Alt alone starts a character code with it.
    if (key == Clear && modifiers != HotKeyModifier::Alt)
        key = Numpad0 + 5;
    // The second stroke counts by its key alone and its modifiers are dropped. With 0x4B01
    // pending, the key 'C' (0x43) makes 0x434B01.
    if (IsChordPrefix(m_pending))
        m_pending = (m_pending & 0xFFFF) | ((key & 0xFF) << 16);
    else
        m_pending = modifiers | ((key & 0xFF) << 8);
    const bool consumed = ExecuteHotKey(m_pending);
    // Only a prefix waits for another stroke. A finished chord is forgotten even when nothing is
    // bound to it, so the next key starts afresh.
    if (!IsChordPrefix(m_pending))
        m_pending = 0;
    return consumed;
}

// Tries the holders of a code in a fixed order: the help topic, a stored position, a command, and
// then, with a document active, a style, a symbol and a value. The result tells whether the key is
// used up, not whether something ran.
bool THotKeyManager::ExecuteHotKey(uint32_t code)
{
    if (code == 0)
        return false;
    if (code == F1Code && m_helpTopic != 0) {
        if (m_actions)
            m_actions->ShowHelpTopic(m_helpTopic);
        return true;
    }
    const uint32_t key = (code >> 8) & 0xFF;
    // This applies only to a single stroke with that modifier alone. When no position is reached,
    // the same key goes on to the ordinary lookup.
    if ((code & 0xFF) == HotKeyModifier::Ctrl && (code >> 16) == 0 && key >= '0' && key <= '9' && m_actions &&
        m_actions->GoToStoredPosition(int32_t(key - '0')))
        return true;
    // Bit 2 is set only while the code is being carried out. Bit 1 records that the code had a
    // holder, which SysChar reads afterwards.
    m_flags |= 2;
    bool consumed = true;
    if (const int32_t command = FindCommand(code); command >= 0) {
        m_flags |= 1;
        // Command 0 is a chord prefix: the key is used up but nothing runs yet. A disabled command
        // uses up its key too, with a message unless it is one of the silent ones.
        if (command != 0 && m_actions) {
            if (m_actions->IsEnabled(command))
                m_actions->Execute(command);
            else if (std::find(std::begin(SilentCommands), std::end(SilentCommands), command) ==
                     std::end(SilentCommands))
                m_actions->ShowUnavailable(command);
        }
    } else if (m_actions && m_actions->HasActiveDocument()) {
        uint32_t character = 0;
        std::string text;
        int32_t list = 0;
        if (m_actions->ApplyStyleHotKey(code)) {
            m_flags |= 1;
        } else if (FindSymbol(code, character, text) >= 0) {
            m_flags |= 1;
            m_actions->InsertSymbol(text, character);
        } else if (FindComplexCommand(code, list, text) >= 0) {
            m_flags |= 1;
            m_actions->ApplyValue(list, text);
        } else {
            // An unbound chord still takes its second key, which must not be typed.
            consumed = (code >> 16) != 0;
        }
    } else {
        consumed = (code >> 16) != 0;
    }
    m_flags &= uint8_t(~2);
    if (m_actions)
        m_actions->DropRichHint();
    return consumed;
}

bool THotKeyManager::KeyDown(uint32_t modifiers, uint32_t key, bool altGr)
{
    // In full screen Escape leaves that mode before any lookup, so neither a user key nor a
    // pending chord is consulted.
    if (key == host::vk::Escape && m_actions && m_actions->IsFullScreen()) {
        m_actions->Execute(Id(TCommandId::FullScreen));
        return true;
    }
    return HandleKey(modifiers, key, altGr);
}

void THotKeyManager::EndAltCode()
{
    m_altCodeActive = false;
    m_altDigits.clear();
}

bool THotKeyManager::SysKeyDown(uint32_t modifiers, uint32_t key, bool altGr)
{
    // Cleared for each new key, so that SysChar sees the outcome of this key and not of an earlier
    // one.
    m_flags &= uint8_t(~1);
    const bool altAlone = (modifiers & (HotKeyModifier::Alt | HotKeyModifier::Shift)) == HotKeyModifier::Alt;
    // Num Lock is read from the key the keypad sent: digits with it on, movement keys with it off.
    const bool keypadMovement =
        key == Clear || (key >= host::vk::Prior && key <= host::vk::Down) || key == host::vk::Insert;
    m_keypad = altAlone && (keypadMovement || IsKeypadDigit(key));
    const bool document = m_actions && m_actions->HasActiveDocument();
    if (key == 'X') {
        EndAltCode();
        // Without a document, or with other modifiers, the key is left unhandled here and bit 1
        // stays clear, so SysChar can still pass it to HandleKey.
        if (!document || (modifiers & 7) != HotKeyModifier::Alt)
            return false;
        // A command on this key wins. Only when it is free does it ask for a character code, and
        // bit 1 then keeps SysChar from handling it a second time.
        if (FindCommand(HotKeyModifier::Alt | ('X' << 8)) < 0) {
            m_flags |= 1;
            m_actions->EnterCharacterCode("X");
            return true;
        }
        return HandleKey(modifiers, key, altGr);
    }
    if (IsKeypadDigit(key) && altAlone && !altGr && document) {
        if (!m_altCodeActive) {
            m_altCodeActive = true;
            m_altDigits.clear();
        }
        // Digits gather as text while Alt is held: keypad 2, 3, 3 gives "233". SysKeyUp passes
        // them on when Alt is released.
        m_altDigits.push_back(char('0' + (key - Numpad0)));
        return true;
    }
    // Any other key abandons the digits gathered so far.
    EndAltCode();
    if (key == host::vk::Shift || key == host::vk::Control || key == host::vk::Menu)
        return false;
    return HandleKey(modifiers, key, altGr);
}

bool THotKeyManager::SysKeyUp(uint32_t key)
{
    if (!m_altCodeActive)
        return false;
    // While a code is being entered, the release of other keys is swallowed; only that of Alt ends
    // the entry.
    if (key != host::vk::Menu)
        return true;
    // The digits are copied because EndAltCode clears them, and the entry is closed before the
    // action runs.
    const std::string digits = m_altDigits;
    EndAltCode();
    if (m_actions && !digits.empty())
        m_actions->EnterCharacterCode(digits);
    return true;
}

bool THotKeyManager::SysChar(uint32_t modifiers, uint32_t virtualKey, bool altGr)
{
    if (m_altCodeActive)
        return true; // the digits of a character code are not typed
    // SysKeyDown already found a holder for this key, and handling it again here would run it
    // twice.
    if (m_flags & 1)
        return false;
    return virtualKey != 0 && HandleKey(modifiers, virtualKey, altGr);
}

int32_t THotKeyManager::FindComplexCommand(uint32_t code, int32_t& list, std::string& value) const
{
    // Lists are searched from 0 to 3 and each one from its end, so the line added last wins within
    // a list. A lower list wins over a higher one.
    for (int32_t l = 0; l < 4; ++l)
        for (size_t i = m_complex[l].size(); i-- > 0;) {
            uint32_t lineCode = 0;
            if (LineHotKey(m_complex[l][i], value, lineCode) && lineCode == code) {
                list = l;
                return int32_t(i);
            }
        }
    // Lines that did not match have left their text in the value, so it is emptied when nothing is
    // found.
    value.clear();
    return -1;
}

void THotKeyManager::AddComplexHotKey(int32_t list, std::string_view value, uint32_t code)
{
    // The mask keeps the index within the four lists, so 5 would mean 1. The code is written in
    // decimal, as LineHotKey reads it.
    m_complex[list & 3].push_back(std::string(value) + "\t" + std::to_string(code));
}

uint32_t THotKeyManager::FindComplexHotKey(int32_t list, std::string_view value, int32_t& line) const
{
    const std::vector<std::string>& lines = m_complex[list & 3];
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string lineValue;
        uint32_t code = 0;
        if (LineHotKey(lines[i], lineValue, code) && lineValue == value) {
            line = int32_t(i);
            return code;
        }
    }
    line = -1;
    return 0;
}

void THotKeyManager::SetComplexHotKey(int32_t list, std::string_view value, uint32_t code)
{
    // A value keeps at most one key: its old lines go before the new one is added, and a code of 0
    // only removes them. Lines that cannot be read stay.
    std::erase_if(m_complex[list & 3], [value](const std::string& line) {
        std::string lineValue;
        uint32_t lineCode = 0;
        return LineHotKey(line, lineValue, lineCode) && lineValue == value;
    });
    if (code != 0)
        AddComplexHotKey(list, value, code);
}

// A line is font, character and key code, as in "Symbol\t183\t19201". Lines that do not fit this
// form are erased on the way, which is why the method is not const.
int32_t THotKeyManager::FindSymbol(uint32_t code, uint32_t& character, std::string& font)
{
    // Going backwards lets a bad line be erased without shifting those still to be checked, and
    // the returned index stays valid.
    for (size_t i = m_symbols.size(); i-- > 0;) {
        const std::vector<std::string_view> fields = Fields(m_symbols[i]);
        int64_t charCode = 0, keyCode = 0;
        if (fields.size() != 3 || fields[0].empty() || !ParseNumber(fields[1], charCode) || charCode < 32 ||
            charCode > 0xFFFF || !ParseNumber(fields[2], keyCode)) {
            m_symbols.erase(m_symbols.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (uint32_t(keyCode) == code && keyCode > 0) {
            character = uint32_t(charCode);
            font.assign(fields[0]);
            return int32_t(i);
        }
    }
    return -1;
}

bool IsReservedHotKey(uint32_t code)
{
    const uint32_t modifiers = code & 0xFF;
    uint32_t key = (code >> 8) & 0xFF;
    if (!(modifiers & HotKeyModifier::Alt) &&
        (key == host::vk::Escape || (key >= host::vk::Prior && key <= host::vk::Down)))
        return true;
    // In a chord the second key takes the place of the first but keeps the first stroke's
    // modifiers. 0x734B04 is compared as 0x7304 and is therefore reserved.
    if ((code >> 16) & 0xFF)
        key = (code >> 16) & 0xFF;
    const uint32_t plain = modifiers | (key << 8);
    return plain == 0x7901 || plain == 0x7504 || plain == 0x7304 || plain == 0x2002 || plain == 0x7302;
}

void THotKeyManager::ListFreeHotKeys(std::vector<uint32_t>& list, bool withChords) const
{
    using namespace HotKeyModifier;
    const uint32_t sets[] = {0, Ctrl, Shift, Ctrl | Shift, Ctrl | Alt, Shift | Alt, Ctrl | Shift | Alt};
    auto isValueKey = [&](uint32_t code) {
        int32_t l = 0;
        std::string value;
        if (FindComplexCommand(code, l, value) >= 0)
            return true;
        // The symbol lines are read directly because FindSymbol may erase lines, which this const
        // method must not do.
        for (const std::string& line : m_symbols) {
            const std::vector<std::string_view> fields = Fields(line);
            int64_t keyCode = 0;
            if (fields.size() == 3 && ParseNumber(fields[2], keyCode) && uint32_t(keyCode) == code)
                return true;
        }
        return false;
    };
    auto offer = [&](uint32_t prefix, bool letters, bool digits) {
        auto add = [&](uint32_t key) {
            // A prefix that already has a key puts the new one in the third byte: 0x4B01 with 'A'
            // gives 0x414B01. A bare modifier set puts it in the second, so 1 with 'A' gives
            // 0x4101.
            const uint32_t code = prefix & 0xFF00 ? prefix | (key << 16) : prefix | (key << 8);
            // FindCommand answers 0 for a chord prefix, so testing for a negative result keeps
            // prefixes out of the list as well.
            if (!IsReservedHotKey(code) && FindCommand(code) < 0 && !isValueKey(code))
                list.push_back(code);
        };
        if (letters)
            for (uint32_t key = 'A'; key <= 'Z'; ++key)
                add(key);
        if (digits)
            for (uint32_t key = '0'; key <= '9'; ++key)
                add(key);
        for (int32_t n = 1; n <= 12; ++n)
            add(host::vk::F(n));
    };
    // Function keys are tried with every set, letters with four of them and digits with Ctrl
    // alone. No modifier, or Shift alone, offers only function keys, as letters and digits are
    // needed for typing.
    for (uint32_t set : sets)
        offer(set,
              set == (Shift | Alt) || set == Ctrl || set == (Ctrl | Shift) || set == (Ctrl | Shift | Alt),
              set == Ctrl);
    if (withChords)
        for (uint32_t prefix : {Ctrl | ('K' << 8), Ctrl | Shift | ('K' << 8), Shift | Alt | ('K' << 8)})
            offer(prefix, true, true);
}

void THotKeyManager::ReadSettings(platform::TSettingsStorage& settings)
{
    settings.OpenKey("General");
    // The blob is taken as stored. A damaged tail does no harm to the lookups, since NextRecord
    // stops at the first record that does not fit.
    m_overrides = settings.ReadHexBlob("HotKeyOverridesEx_fr");
    for (int32_t list = 0; list < 4; ++list)
        m_complex[list] =
            SplitStoredList(settings.ReadString("ComplexCmdHotKeys" + std::to_string(list), ""));
    m_symbols = SplitStoredList(settings.ReadString("SymbolHotKeys", ""));
    m_favourites = SplitStoredList(settings.ReadString("FavSymbols", ""));
}

void THotKeyManager::WriteSettings(platform::TSettingsStorage& settings) const
{
    // The names and the list format must stay in step with ReadSettings, or the user's keys would
    // not be found at the next reading.
    settings.OpenKey("General");
    settings.WriteHexBlob("HotKeyOverridesEx_fr", m_overrides);
    for (int32_t list = 0; list < 4; ++list)
        settings.WriteString("ComplexCmdHotKeys" + std::to_string(list), JoinStoredList(m_complex[list]));
    settings.WriteString("SymbolHotKeys", JoinStoredList(m_symbols));
    settings.WriteString("FavSymbols", JoinStoredList(m_favourites));
}

namespace {

// The punctuation keys by their place on the French keyboard, which the key table of the host
// layer follows; 0x3D is the "=" key of keyboards that give it its character's code.
std::string_view PunctuationKeyName(uint32_t key)
{
    static constexpr std::pair<uint32_t, std::string_view> names[] = {{0x3D, "="},
                                                                      {host::vk::Oem1, "$"},
                                                                      {host::vk::OemPlus, "="},
                                                                      {host::vk::OemComma, ","},
                                                                      {host::vk::OemMinus, "-"},
                                                                      {host::vk::OemPeriod, ";"},
                                                                      {host::vk::Oem2, ":"},
                                                                      {host::vk::Oem3, "ù"},
                                                                      {host::vk::Oem4, ")"},
                                                                      {host::vk::Oem5, "*"},
                                                                      {host::vk::Oem6, "^"},
                                                                      {host::vk::Oem7, "²"},
                                                                      {host::vk::Oem8, "!"},
                                                                      {host::vk::Oem102, "<"}};
    for (const auto& [code, name] : names)
        if (code == key)
            return name;
    return {};
}

std::string KeyText(uint32_t shift, uint32_t key)
{
    // Punctuation is looked up first, so these names take precedence over whatever the shortcut
    // text would give.
    if (const std::string_view name = PunctuationKeyName(key); !name.empty()) {
        // The modifiers as the shortcut text writes them, in front of a letter that is then dropped.
        std::string text = platform::ShortcutKeyText(platform::MakeShortcut('A', uint8_t(shift)));
        // The text for 'A' ends in that one letter, so dropping it leaves just the modifiers:
        // "Ctrl+A" would become "Ctrl+". Without modifiers nothing is left and the name stands
        // alone.
        text.pop_back();
        return text + std::string(name);
    }
    std::string text = platform::ShortcutKeyText(platform::MakeShortcut(uint16_t(key), uint8_t(shift)));
    if (text.empty()) {
        text = platform::ShortcutKeyText(platform::MakeShortcut('A', uint8_t(shift)));
        text.pop_back();
        // A key without a name is shown by its decimal number, so that it does not look like no
        // key at all.
        text += "Touche " + std::to_string(key);
    }
    return text;
}

} // namespace

std::u16string DescribeComplexCommand(int32_t list, std::string_view value)
{
    int64_t number = 0;
    // Negative numbers and those beyond 32 bits count as text, because a colour has to fit in 32
    // bits.
    const bool isNumber = ParseNumber(value, number) && number >= 0 && number <= 0xFFFFFFFFll;
    switch (list) {
    case 0:
        return u"Police (" + host::Utf8ToUtf16(value) + u")";
    case 1: {
        // Sizes are in half points: "24" gives 12, while "21" gives 10 and, being odd, the decimal
        // separator and a 5. A value that is not a number is shown as it stands.
        std::u16string size = host::Utf8ToUtf16(std::to_string(number / 2));
        if (number % 2)
            size += std::u16string(1, host::DecimalSeparator()) + u"5";
        return u"Taille de police (" + (isNumber ? size : host::Utf8ToUtf16(value)) + u" pt)";
    }
    default: {
        const uint32_t colour = isNumber ? uint32_t(number) : 0;
        // One special value means automatic in the font colour list and none in the highlight
        // list; other colours get their name. A value that is not a number is treated as colour 0.
        const std::u16string name = colour == 0xFF000000u ? (list == 2 ? u"Automatique" : u"Aucun(e)")
                                                          : model::TColorManager::ColorName(colour);
        return (list == 2 ? u"Couleur de police (" : u"Couleur de surlignage (") + name + u")";
    }
    }
}

std::string HotKeyToText(uint32_t code)
{
    if (code == 0)
        return {};
    std::string text = KeyText(code & 0xFF, (code >> 8) & 0xFF);
    if (const uint32_t second = (code >> 16) & 0xFF; second != 0)
        text += ", " + KeyText(0, second);
    return text;
}

} // namespace shell
