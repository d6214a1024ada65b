/*
 * Builds a tree of drawing records in memory and writes it, parent before children, as
 * little-endian bytes. Fill in the data and children first, then write from the root, since each
 * length is computed from the finished subtree. The Put functions overwrite bytes already in a
 * buffer and check no bounds, so the caller must have made room.
 */
#include "wordbinary/EscherRecord.h"

namespace wordbinary {

void AppendU8(std::vector<uint8_t>& out, uint8_t v)
{
    out.push_back(v);
}

void AppendU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void PutU32Array(std::array<uint8_t, 512>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEscherRecord& TEscherRecord::AddChild(uint16_t headerWord, uint16_t type)
{
    // Each child sits in its own heap block, so the returned reference survives later growth of
    // the list.
    m_children.push_back(std::make_unique<TEscherRecord>(headerWord, type));
    return *m_children.back();
}

void TEscherRecord::AddProperty(uint16_t id, uint32_t value)
{
    AppendU16(Data, id);
    AppendU32(Data, value);
    // Adding 0x13 to the cleared low bits keeps version 3 and raises the instance by one: 0x0003
    // becomes 0x0013, then 0x0023.
    m_headerWord = uint16_t((m_headerWord & 0xFFF0) + 0x13);
}

uint64_t TEscherRecord::TotalSize() const
{
    uint64_t size = 8 + Data.size();
    for (const auto& child : m_children)
        size += child->TotalSize();
    return size;
}

void TEscherRecord::WriteTo(std::vector<uint8_t>& out)
{
    m_length = uint32_t(TotalSize() - 8);
    AppendU16(out, m_headerWord);
    AppendU16(out, m_type);
    AppendU32(out, m_length);
    out.insert(out.end(), Data.begin(), Data.end());
    for (const auto& child : m_children)
        child->WriteTo(out);
}

} // namespace wordbinary
