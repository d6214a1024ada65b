#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wordbinary {

/// The types of drawing (OfficeArt) records.
namespace artrecord {
enum : uint16_t {
    DrawingGroupContainer = 0xF000,
    BlipStoreContainer = 0xF001,
    DrawingContainer = 0xF002,
    GroupShapeContainer = 0xF003,
    ShapeContainer = 0xF004,
    DrawingGroup = 0xF006,
    BlipStoreEntry = 0xF007,
    Drawing = 0xF008,
    GroupShape = 0xF009,
    Shape = 0xF00A,
    Properties = 0xF00B,
    ClientAnchor = 0xF010,
    ClientData = 0xF011,
    /// The picture records: the first, then one per picture format.
    BlipFirst = 0xF018,
    BlipEmf = 0xF01A,
    BlipWmf = 0xF01B,
    BlipJpeg = 0xF01D,
    BlipPng = 0xF01E,
    BlipDib = 0xF01F,
    SecondaryProperties = 0xF121,
    TertiaryProperties = 0xF122,
    /// Every drawing record's type is at least this.
    First = DrawingGroupContainer,
};
} // namespace artrecord

/// The instances of picture records that hold one identifier (the others hold two).
namespace blipinstance {
enum : uint16_t {
    Emf = 0x3D4,
    Wmf = 0x216,
    Jpeg = 0x46A,
    JpegCmyk = 0x6E2,
    Png = 0x6E0,
    Dib = 0x7A8,
};
} // namespace blipinstance

/// One record of a drawing (OfficeArt): an 8-byte header (version and instance,
/// type, length), its own data, then its children, which it owns. The length is
/// set when the record is written.
class TEscherRecord {
public:
    /// `headerWord` holds the version in bits 0-3 and the instance in bits 4-15.
    TEscherRecord(uint16_t headerWord, uint16_t type) : m_headerWord(headerWord), m_type(type) {}
    TEscherRecord(const TEscherRecord&) = delete;
    TEscherRecord& operator=(const TEscherRecord&) = delete;

    TEscherRecord& AddChild(uint16_t headerWord, uint16_t type);
    /// Appends a property (id, value) to a property table: version 3, and the
    /// instance counts the properties.
    void AddProperty(uint16_t id, uint32_t value);
    /// Header, data and children, bytes.
    uint64_t TotalSize() const;
    /// Appends the record and its children.
    void WriteTo(std::vector<uint8_t>& out);

    uint16_t HeaderWord() const { return m_headerWord; }
    void SetHeaderWord(uint16_t word) { m_headerWord = word; }
    std::vector<uint8_t> Data;

private:
    uint16_t m_headerWord;
    uint16_t m_type;
    uint32_t m_length = 0;
    std::vector<std::unique_ptr<TEscherRecord>> m_children;
};

/// Little-endian values appended to a byte buffer.
void AppendU8(std::vector<uint8_t>& out, uint8_t v);
void AppendU16(std::vector<uint8_t>& out, uint16_t v);
void AppendU32(std::vector<uint8_t>& out, uint32_t v);
void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v);
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v);
void PutU32Array(std::array<uint8_t, 512>& out, size_t at, uint32_t v);

} // namespace wordbinary
