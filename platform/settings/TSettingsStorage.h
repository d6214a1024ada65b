#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Versions of the settings (packed a.b.c.d): `StoredSettingsVersion` is the
/// "LastRunVer" read at start-up (0 when none), `SettingsVersion` that or the
/// program's own version, so that fresh settings count as current. The start-up
/// sets both before the options are loaded; the store consults them.
int32_t StoredSettingsVersion();
int32_t SettingsVersion();
void SetSettingsVersions(int32_t stored);
/// Text as the settings store it: UTF-8 in settings of version 1.2.0.0 on, the
/// ANSI code page of the user's language before.
std::u16string DecodeStoredText(std::string_view text);

/// The settings interface: a current key (an ini section), typed reads that fall
/// back to a default and clamp to a range, typed writes. An instance of this
/// class itself is the null store: every read gives its default, writes are dropped.
class TSettingsStorage {
public:
    TSettingsStorage();
    virtual ~TSettingsStorage();
    TSettingsStorage(const TSettingsStorage&) = delete;
    TSettingsStorage& operator=(const TSettingsStorage&) = delete;

    /// Put before every key path given to KeyExists and OpenKey.
    const std::string& RootPath() const { return m_rootPath; }
    void SetRootPath(std::string rootPath) { m_rootPath = std::move(rootPath); }

    virtual bool KeyExists(std::string_view path);
    /// Makes the key RootPath + path current.
    void OpenKey(std::string_view path);
    /// The path last given to OpenKey.
    const std::string& CurrentKey() const { return m_currentKey; }

    virtual bool ReadBool(std::string_view name, bool defaultValue);
    /// An absent or invalid value gives the default, unclamped; any other value
    /// is clamped into min..max.
    virtual int32_t ReadInteger(std::string_view name, int32_t min, int32_t defaultValue, int32_t max);
    /// The value as stored; nullopt when the current key has no such name.
    virtual std::optional<std::string> ReadStringIfPresent(std::string_view name);
    /// The names of the current key's values, each once, sorted.
    virtual std::vector<std::string> ValueNames();
    /// The value, or the default when the key is absent (an empty value reads as empty).
    std::string ReadString(std::string_view name, std::string_view defaultValue);
    virtual void WriteBool(std::string_view name, bool value);
    virtual void WriteInteger(std::string_view name, int32_t value);
    virtual void WriteString(std::string_view name, std::string_view value);

    /// Appends a sub-path to RootPath; PopKey cuts it back.
    void PushKey(std::string_view sub);
    void PopKey();

    int32_t ReadIntegerDef(std::string_view name, int32_t defaultValue = 0);
    /// Up to four byte options packed in one integer, byte 0 lowest: each byte
    /// outside its byte of min..max takes its byte of the default.
    void ReadBytes(std::string_view name, std::span<uint8_t> bytes, uint32_t min, uint32_t max,
                   uint32_t defaultValue);
    /// `DecodeStoredText` of the value; the default only when the key is absent
    /// (an empty value reads as empty).
    std::u16string ReadWideString(std::string_view name, std::u16string_view defaultValue);
    /// A path in portable form, decoded.
    std::u16string ReadPath(std::string_view name);
    /// A long string: in settings of versions before 1.2.0.4 kept in the sub-key
    /// Name as "Count" and the parts "0", "1", ...; later a plain string. The
    /// current key is the same afterwards.
    std::string ReadLongString(std::string_view name, std::string_view defaultValue = {});
    /// Bytes stored as pairs of hexadecimal digits; decoding stops at the first
    /// character that is not one, and only the bytes decoded are returned.
    std::vector<uint8_t> ReadHexBlob(std::string_view name);
    /// Exactly dest.size() bytes when the text has 2 × dest.size() hexadecimal
    /// digits, else the default bytes.
    void ReadHexFixed(std::string_view name, std::span<uint8_t> dest, std::span<const uint8_t> defaultBytes);

    void WriteIntegerIfChanged(std::string_view name, int32_t value, int32_t defaultValue);
    void WriteIntegerNonZero(std::string_view name, int32_t value);
    void WriteBytes(std::string_view name, std::span<const uint8_t> bytes, uint32_t defaultValue);
    void WriteWideString(std::string_view name, std::u16string_view value);
    void WriteStringIfChanged(std::string_view name, std::string_view value, std::string_view defaultValue);
    void WriteWideStringIfChanged(std::string_view name, std::u16string_view value,
                                  std::u16string_view defaultValue);
    void WriteStringNonEmpty(std::string_view name, std::string_view value);
    void WriteWideStringNonEmpty(std::string_view name, std::u16string_view value);
    void WritePath(std::string_view name, std::u16string_view path);
    /// Two lower-case hexadecimal digits per byte, high nibble first.
    void WriteHexBlob(std::string_view name, std::span<const uint8_t> bytes);

protected:
    virtual void DoOpenKey(std::string_view path);

private:
    std::string m_rootPath;
    std::string m_currentKey;
    std::vector<size_t> m_keyStack;
};

/// Packs up to four bytes, byte 0 lowest.
uint32_t PackBytes(std::span<const uint8_t> bytes);
/// One to eight hexadecimal digits of either case as a number; false for any
/// other text.
bool ParseHexNumber(std::string_view digits, uint32_t* value);
/// Decodes hexadecimal digit pairs up to the first non-digit.
std::vector<uint8_t> DecodeHex(std::string_view text);
std::string EncodeHex(std::span<const uint8_t> bytes);

} // namespace platform
