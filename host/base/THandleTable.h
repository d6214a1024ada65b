#pragma once

#include <cstdint>
#include <vector>

namespace host {

/// A program-wide table that turns objects into 32-bit handles for byte streams.
/// Handles start at 1 and are never reused while the program runs, so a stale
/// handle resolves to nothing instead of to a newer object. The table does not
/// own the objects.
class THandleTable {
public:
    /// Registers an object and returns its new handle (never 0).
    uint32_t Add(void* object);
    /// Forgets a handle; later lookups of it give nullptr.
    void Remove(uint32_t handle);
    /// The object of a handle, nullptr for 0, unknown or removed handles.
    void* Get(uint32_t handle) const
    {
        return handle != 0 && handle < m_slots.size() ? m_slots[handle] : nullptr;
    }
    /// Number of handles given out so far.
    uint32_t IssuedCount() const { return m_slots.empty() ? 0 : uint32_t(m_slots.size() - 1); }

private:
    std::vector<void*> m_slots;
};

} // namespace host
