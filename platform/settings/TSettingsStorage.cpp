/*
 * Supplies the shared half of the settings stores: typed reads and writes built on a few virtual
 * primitives, which in this base class read as absent and drop what is written. Derived stores
 * override the primitives, and the helpers for bytes, paths, long strings and hexadecimal data
 * work on top of them. One settings version, shared by all stores, selects the text encoding and
 * the long-string layout, so it has to be set before such values are read.
 */
#include "platform/settings/TSettingsStorage.h"

#include "platform/settings/PortablePaths.h"
#include "platform/system/SystemHelpers.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/locale/Language.h"

#include <algorithm>
#include <cstdint>

namespace platform {

// Shared by the whole process; 0 means that no version was stored.
static int32_t& StoredVersionSlot()
{
    static int32_t version = 0;
    return version;
}

int32_t StoredSettingsVersion()
{
    return StoredVersionSlot();
}

int32_t SettingsVersion()
{
    return StoredVersionSlot() != 0 ? StoredVersionSlot() : ProgramVersionNumber;
}

// Passing 0 makes SettingsVersion fall back to the program's own version, so the current formats
// are then expected.
void SetSettingsVersions(int32_t stored)
{
    StoredVersionSlot() = stored;
}

std::u16string DecodeStoredText(std::string_view text)
{
    // The limit is 10200000, the packed form of 1.2.0.0. Text from older settings depends on the
    // user's present default language, so the same bytes can decode differently under another
    // language.
    if (SettingsVersion() > 10199999)
        return host::Utf8ToUtf16(text);
    return host::DecodeCodePage(text, host::AnsiCodePageOf(host::UserDefaultLanguageId()));
}

TSettingsStorage::TSettingsStorage() = default;
TSettingsStorage::~TSettingsStorage() = default;

bool TSettingsStorage::KeyExists(std::string_view)
{
    return false;
}

// Remembers the path without the root, so CurrentKey can be handed back to OpenKey later without
// the root being added twice.
void TSettingsStorage::OpenKey(std::string_view path)
{
    m_currentKey = std::string(path);
    DoOpenKey(path);
}

void TSettingsStorage::DoOpenKey(std::string_view) {}

bool TSettingsStorage::ReadBool(std::string_view, bool defaultValue)
{
    return defaultValue;
}

int32_t TSettingsStorage::ReadInteger(std::string_view, int32_t, int32_t defaultValue, int32_t)
{
    return defaultValue;
}

std::optional<std::string> TSettingsStorage::ReadStringIfPresent(std::string_view)
{
    return std::nullopt;
}

std::vector<std::string> TSettingsStorage::ValueNames()
{
    return {};
}

// Only an absent value gives the default; an empty string that was stored is returned as empty.
std::string TSettingsStorage::ReadString(std::string_view name, std::string_view defaultValue)
{
    std::optional<std::string> value = ReadStringIfPresent(name);
    return value ? std::move(*value) : std::string(defaultValue);
}

// These no-ops make an instance of the base class a store that can be written to without effect.
void TSettingsStorage::WriteBool(std::string_view, bool) {}
void TSettingsStorage::WriteInteger(std::string_view, int32_t) {}
void TSettingsStorage::WriteString(std::string_view, std::string_view) {}

// Only the old length is remembered and no separator is added: pushing "B\" on the root "\A\"
// saves 3 and gives "\A\B\", and PopKey cuts back to 3 characters. The root must therefore not be
// replaced between the two calls. The key that is open stays open until the next OpenKey.
void TSettingsStorage::PushKey(std::string_view sub)
{
    m_keyStack.push_back(m_rootPath.size());
    m_rootPath += sub;
}

void TSettingsStorage::PopKey()
{
    // A pop without a matching push leaves the root path unchanged.
    if (m_keyStack.empty())
        return;
    m_rootPath.resize(m_keyStack.back());
    m_keyStack.pop_back();
}

int32_t TSettingsStorage::ReadIntegerDef(std::string_view name, int32_t defaultValue)
{
    // The limits span the whole type, so a stored number is never altered by clamping.
    return ReadInteger(name, INT32_MIN, defaultValue, INT32_MAX);
}

// The bytes {1, 2} give 1 + 2 * 256 = 513. Bytes after the fourth are ignored.
uint32_t PackBytes(std::span<const uint8_t> bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

// Each byte is checked alone, so one bad byte does not discard its neighbours. With min 0, max
// 0x0503 and default 0x0201, a stored 0x0902 keeps its low byte 2, while 9 exceeds 5 and becomes
// 2. Elements after the fourth are not touched.
void TSettingsStorage::ReadBytes(std::string_view name, std::span<uint8_t> bytes, uint32_t min, uint32_t max,
                                 uint32_t defaultValue)
{
    const uint32_t value = uint32_t(ReadIntegerDef(name, int32_t(defaultValue)));
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
        const uint8_t byte = uint8_t(value >> (8 * i));
        const uint8_t low = uint8_t(min >> (8 * i));
        const uint8_t high = uint8_t(max >> (8 * i));
        bytes[i] = (byte < low || byte > high) ? uint8_t(defaultValue >> (8 * i)) : byte;
    }
}

std::u16string TSettingsStorage::ReadWideString(std::string_view name, std::u16string_view defaultValue)
{
    const std::optional<std::string> value = ReadStringIfPresent(name);
    return value ? DecodeStoredText(*value) : std::u16string(defaultValue);
}

std::u16string TSettingsStorage::ReadPath(std::string_view name)
{
    return DecodePortablePath(ReadWideString(name, u""));
}

// The number a part of a split long string is named by, written as the writer wrote it.
static std::optional<uint32_t> PartIndex(std::string_view name)
{
    // Leading zeros are refused, so "7" counts but "07" does not, and no two names can stand for
    // the same part. Ten digits at most also keep the sum below within 64 bits.
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0'))
        return std::nullopt;
    uint64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
    }
    // Count is a signed 32-bit number, so larger indexes cannot belong to a part.
    return value <= INT32_MAX ? std::optional<uint32_t>(uint32_t(value)) : std::nullopt;
}

std::string TSettingsStorage::ReadLongString(std::string_view name, std::string_view defaultValue)
{
    // Settings that name no version count as current here as everywhere.
    if (SettingsVersion() >= 10200004)
        return ReadString(name, defaultValue);
    // The old split form lives in a sub-key of the current key; the caller's key
    // is made current again afterwards.
    const std::string previous = m_currentKey;
    // With "Edit" current and the name "Words", this opens "Edit\Words"; with no current key the
    // name alone is the path.
    OpenKey(previous.empty() ? std::string(name) : previous + "\\" + std::string(name));
    // -1 marks a missing count and leads to the default text, whereas a stored 0 gives an empty
    // string.
    const int32_t count = ReadIntegerDef("Count", -1);
    std::string text;
    if (count < 0)
        text = std::string(defaultValue);
    // Parts 0 to Count - 1 in order, a missing one read as empty. Only the parts the key holds are
    // looked at: a damaged count would otherwise ask for two billion missing parts.
    std::vector<std::pair<uint32_t, std::string>> parts;
    for (std::string& partName : ValueNames()) {
        const std::optional<uint32_t> index = PartIndex(partName);
        // A negative count becomes 0 here, so no part is accepted and the default text stays as it
        // is.
        if (index && *index < uint32_t(std::max(count, 0)))
            parts.emplace_back(*index, std::move(partName));
    }
    // Orders by number, since the names sorted as text would put "10" before "2".
    std::sort(parts.begin(), parts.end());
    for (const auto& part : parts)
        text += ReadString(part.second, "");
    // Needed because the caller goes on reading from its own key; an early return added above
    // would have to restore it too.
    OpenKey(previous);
    return text;
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Eight digits fill 32 bits exactly, so the result cannot overflow. "1F" gives 1 * 16 + 15 = 31.
// The output is written only on success, so the caller's value survives a failure.
bool ParseHexNumber(std::string_view digits, uint32_t* value)
{
    if (digits.empty() || digits.size() > 8)
        return false;
    uint32_t result = 0;
    for (char c : digits) {
        const int digit = HexValue(c);
        if (digit < 0)
            return false;
        result = result * 16 + uint32_t(digit);
    }
    *value = result;
    return true;
}

// Works on whole pairs: "0aff7" gives 0x0a and 0xff, and the single last digit is ignored. A pair
// with one bad character adds nothing and ends the decoding.
std::vector<uint8_t> DecodeHex(std::string_view text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    return bytes;
}

std::string EncodeHex(std::span<const uint8_t> bytes)
{
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // The high nibble goes first, as DecodeHex expects: 0x3f becomes "3f".
        text.push_back(Digits[b >> 4]);
        text.push_back(Digits[b & 15]);
    }
    return text;
}

// Goes through ReadLongString, so blobs in the old split layout are joined before they are
// decoded.
std::vector<uint8_t> TSettingsStorage::ReadHexBlob(std::string_view name)
{
    return DecodeHex(ReadLongString(name));
}

void TSettingsStorage::ReadHexFixed(std::string_view name, std::span<uint8_t> dest,
                                    std::span<const uint8_t> defaultBytes)
{
    const std::string text = ReadString(name, "");
    // The length test rejects text that is too long or too short; the size test after decoding
    // catches a bad digit, which makes the result shorter. The destination thus gets either all
    // stored bytes or all defaults, never a mixture, with zeros where the defaults run out.
    const std::vector<uint8_t> bytes =
        text.size() == dest.size() * 2 ? DecodeHex(text) : std::vector<uint8_t>();
    const bool good = bytes.size() == dest.size();
    for (size_t i = 0; i < dest.size(); ++i)
        dest[i] = good ? bytes[i] : (i < defaultBytes.size() ? defaultBytes[i] : 0);
}

// Nothing is written for the default, so the reader must use the same default to get the value
// back. A value already in the store under that name is not removed.
void TSettingsStorage::WriteIntegerIfChanged(std::string_view name, int32_t value, int32_t defaultValue)
{
    if (value != defaultValue)
        WriteInteger(name, value);
}

void TSettingsStorage::WriteIntegerNonZero(std::string_view name, int32_t value)
{
    if (value != 0)
        WriteInteger(name, value);
}

void TSettingsStorage::WriteBytes(std::string_view name, std::span<const uint8_t> bytes,
                                  uint32_t defaultValue)
{
    const uint32_t value = PackBytes(bytes);
    // A top byte of 0x80 or more makes the stored integer negative; ReadBytes casts it back, so
    // the bits survive.
    if (value != defaultValue)
        WriteInteger(name, int32_t(value));
}

// Always writes UTF-8, which DecodeStoredText expects only from version 10200000 on.
void TSettingsStorage::WriteWideString(std::string_view name, std::u16string_view value)
{
    WriteString(name, host::Utf16ToUtf8(value));
}

void TSettingsStorage::WriteStringIfChanged(std::string_view name, std::string_view value,
                                            std::string_view defaultValue)
{
    if (value != defaultValue)
        WriteString(name, value);
}

void TSettingsStorage::WriteWideStringIfChanged(std::string_view name, std::u16string_view value,
                                                std::u16string_view defaultValue)
{
    if (value != defaultValue)
        WriteWideString(name, value);
}

void TSettingsStorage::WriteStringNonEmpty(std::string_view name, std::string_view value)
{
    if (!value.empty())
        WriteString(name, value);
}

void TSettingsStorage::WriteWideStringNonEmpty(std::string_view name, std::u16string_view value)
{
    if (!value.empty())
        WriteWideString(name, value);
}

// The emptiness test applies to the encoded path, and an empty one leaves no entry behind.
void TSettingsStorage::WritePath(std::string_view name, std::u16string_view path)
{
    WriteWideStringNonEmpty(name, EncodePortablePath(path));
}

// Writes one plain string, never the split layout, and an empty span still creates an entry with
// empty text.
void TSettingsStorage::WriteHexBlob(std::string_view name, std::span<const uint8_t> bytes)
{
    WriteString(name, EncodeHex(bytes));
}

} // namespace platform
