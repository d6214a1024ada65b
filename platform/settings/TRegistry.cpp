/*
 * Stands in for a system registry on a platform that has none, and adapts it to the settings
 * interface. TRegistry answers each query as if the key or value were missing and refuses writes.
 * TRegistryEx puts its root path before key paths and checks that a value exists before reading
 * it, so callers end up with their own defaults.
 */
#include "platform/settings/TRegistry.h"

#include <algorithm>

namespace platform {

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

// Leaves m_currentPath alone, so CurrentPath stays empty after a failed open.
bool TRegistry::OpenKey(std::string_view)
{
    return false;
}

bool TRegistry::KeyExists(std::string_view) const
{
    return false;
}

void TRegistry::CloseKey()
{
    m_currentPath.clear();
}

bool TRegistry::DeleteKey(std::string_view)
{
    return false;
}

bool TRegistry::ValueExists(std::string_view) const
{
    return false;
}

// -1 keeps an unreadable value apart from an empty one, whose size would be 0.
int64_t TRegistry::GetDataSize(std::string_view) const
{
    return -1;
}

// A result of 0 does not show whether the value exists; ask ValueExists first where that matters,
// as TRegistryEx does.
int32_t TRegistry::ReadInteger(std::string_view) const
{
    return 0;
}

bool TRegistry::ReadBool(std::string_view name) const
{
    return ReadInteger(name) != 0;
}

std::string TRegistry::ReadString(std::string_view) const
{
    return {};
}

bool TRegistry::WriteInteger(std::string_view, int32_t)
{
    return false;
}

bool TRegistry::WriteBool(std::string_view name, bool value)
{
    return WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::WriteString(std::string_view, std::string_view)
{
    return false;
}

bool TRegistry::WriteWideString(std::string_view, std::u16string_view)
{
    return false;
}

TRegistryEx::TRegistryEx()
{
    // The trailing backslash is needed because paths are appended without a separator: "Edit"
    // becomes "\Software\Corvalen Word Processor\Edit".
    SetRootPath("\\Software\\Corvalen Word Processor\\");
}

TRegistryEx::~TRegistryEx() = default;

bool TRegistryEx::KeyExists(std::string_view path)
{
    return m_registry.KeyExists(RootPath() + std::string(path));
}

// The result of the open is dropped; after a failure the reads find no value and give their
// defaults.
void TRegistryEx::DoOpenKey(std::string_view path)
{
    m_registry.OpenKey(RootPath() + std::string(path));
}

bool TRegistryEx::ReadBool(std::string_view name, bool defaultValue)
{
    return m_registry.ValueExists(name) ? m_registry.ReadInteger(name) != 0 : defaultValue;
}

// The default is returned as given, even outside min..max; only a stored value is clamped. min
// must not exceed max, as std::clamp requires.
int32_t TRegistryEx::ReadInteger(std::string_view name, int32_t min, int32_t defaultValue, int32_t max)
{
    if (!m_registry.ValueExists(name))
        return defaultValue;
    return std::clamp(m_registry.ReadInteger(name), min, max);
}

// An empty stored string comes back as a present value, not as nullopt.
std::optional<std::string> TRegistryEx::ReadStringIfPresent(std::string_view name)
{
    return m_registry.ValueExists(name) ? std::optional<std::string>(m_registry.ReadString(name))
                                        : std::nullopt;
}

// The interface returns nothing from its writes, so a refused write goes unnoticed by the caller.
void TRegistryEx::WriteBool(std::string_view name, bool value)
{
    m_registry.WriteBool(name, value);
}

void TRegistryEx::WriteInteger(std::string_view name, int32_t value)
{
    m_registry.WriteInteger(name, value);
}

void TRegistryEx::WriteString(std::string_view name, std::string_view value)
{
    m_registry.WriteString(name, value);
}

} // namespace platform
