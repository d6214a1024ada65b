/*
 * Builds an open-addressed hash table over a fixed list of names. Filling puts an index into the
 * first free slot from its name's hash onward, and a lookup walks the same slots until the names
 * match or a free slot ends the search.
 */
#include "packages/xml/NameIndex.h"

#include <cassert>

namespace packages {

static size_t HashOfName(std::string_view name, size_t slots)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (const char c : name)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h % slots;
}

TNameIndex::TNameIndex(const std::string_view* names, size_t count) : m_names(names, names + count)
{
    Fill();
}

TNameIndex::TNameIndex(const char* const* names, size_t count) : m_names(names, names + count)
{
    Fill();
}

void TNameIndex::Fill()
{
    assert(m_names.size() < 256 && m_names.size() < Slots);
    for (size_t i = 1; i < m_names.size() && i < 256; ++i) {
        size_t slot = HashOfName(m_names[i], Slots);
        // Zero marks a free slot, so the loop starts at entry 1.
        while (m_slots[slot] != 0)
            slot = (slot + 1) % Slots;
        m_slots[slot] = uint8_t(i);
    }
}

int TNameIndex::Find(std::string_view name) const
{
    for (size_t slot = HashOfName(name, Slots); m_slots[slot] != 0; slot = (slot + 1) % Slots)
        if (m_names[m_slots[slot]] == name)
            return m_slots[slot];
    return 0;
}

} // namespace packages
