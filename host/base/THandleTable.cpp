/*
 * Hands out vector indexes as handles: Add appends a slot, and Remove only empties one.
 */
#include "host/base/THandleTable.h"

#include <stdexcept>

namespace host {

uint32_t THandleTable::Add(void* object)
{
    if (m_slots.empty())
        m_slots.push_back(nullptr); // handle 0 is "none"
    if (m_slots.size() >= 0x7FFFFFFF)
        throw std::length_error("handle table full");
    m_slots.push_back(object);
    return uint32_t(m_slots.size() - 1);
}

void THandleTable::Remove(uint32_t handle)
{
    if (handle != 0 && handle < m_slots.size())
        m_slots[handle] = nullptr;
}

} // namespace host
