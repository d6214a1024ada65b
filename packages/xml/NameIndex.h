#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace packages {

/// A fixed list of up to 255 names found by a hash of their bytes: one probe or two in place of a
/// binary search over strings, for the readers that look up every element name of a part. Entry 0
/// of the list stands for "none of them" and is never found.
class TNameIndex {
public:
    /// `names` outlive the index.
    TNameIndex(const std::string_view* names, size_t count);
    TNameIndex(const char* const* names, size_t count);

    /// The name's index in the list, 0 when it is none of them.
    int Find(std::string_view name) const;

private:
    void Fill();

    /// A power of two, several times the names, so that probes stay short.
    static constexpr size_t Slots = 1024;

    std::vector<std::string_view> m_names;
    uint8_t m_slots[Slots] = {};
};

} // namespace packages
