#pragma once

#include "platform/settings/TSettingsStorage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Access to the system registry of the platform the program was first written
/// for. Linux has no registry: every key is missing, every read gives its
/// default and every write fails, so callers take their fallbacks.
class TRegistry {
public:
    TRegistry();
    ~TRegistry();

    /// False on Linux.
    static bool IsAvailable() { return false; }

    /// False: the key cannot be opened (nothing becomes current).
    bool OpenKey(std::string_view path);
    bool KeyExists(std::string_view path) const;
    void CloseKey();
    bool DeleteKey(std::string_view path);
    /// The path of the open key; empty while none is open.
    const std::string& CurrentPath() const { return m_currentPath; }

    bool ValueExists(std::string_view name) const;
    /// -1: the value cannot be read.
    int64_t GetDataSize(std::string_view name) const;
    int32_t ReadInteger(std::string_view name) const;
    bool ReadBool(std::string_view name) const;
    std::string ReadString(std::string_view name) const;
    bool WriteInteger(std::string_view name, int32_t value);
    bool WriteBool(std::string_view name, bool value);
    bool WriteString(std::string_view name, std::string_view text);
    bool WriteWideString(std::string_view name, std::u16string_view text);

private:
    std::string m_currentPath;
};

/// The settings store over the registry key of older installations; it only
/// ever reads. On Linux no key exists, so the options holder falls back to the
/// null store.
class TRegistryEx : public TSettingsStorage {
public:
    TRegistryEx();
    ~TRegistryEx() override;

    bool KeyExists(std::string_view path) override;
    bool ReadBool(std::string_view name, bool defaultValue) override;
    int32_t ReadInteger(std::string_view name, int32_t min, int32_t defaultValue, int32_t max) override;
    std::optional<std::string> ReadStringIfPresent(std::string_view name) override;
    void WriteBool(std::string_view name, bool value) override;
    void WriteInteger(std::string_view name, int32_t value) override;
    void WriteString(std::string_view name, std::string_view value) override;

protected:
    void DoOpenKey(std::string_view path) override;

private:
    TRegistry m_registry;
};

} // namespace platform
