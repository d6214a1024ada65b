/*
 * Turns a property set stream into a list of typed values, and such a list back into a stream with
 * one section. The reader finds the section by its format id, then follows a table of id and
 * offset pairs to the values, checking each offset before using it. Those offsets count from the
 * section's start, not the stream's. The writer reserves the table first and fills it in as the
 * values are appended.
 */
#include "host/storage/PropertySet.h"

#include "host/base/TByteCursor.h"

#include <cstring>

namespace host {

const TFormatId& SummaryInformationId()
{
    // F29F85E0-4FF9-1068-AB91-08002B27B3D9, its first three fields little-endian.
    static const TFormatId id = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    return id;
}

const TFormatId& DocumentSummaryInformationId()
{
    // D5CDD502-2E9C-101B-9397-08002B2CF9AE.
    static const TFormatId id = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
    return id;
}

static TError PropertyError(std::string message)
{
    return TError{"property set: " + std::move(message)};
}

/// The most properties a section may name.
static constexpr uint32_t MaxProperties = 4096;

TResult<std::vector<TProperty>> ReadPropertySet(const std::vector<uint8_t>& stream, const TFormatId& formatId)
{
    TByteCursor header(stream.data(), stream.size());
    if (header.ReadU16() != 0xFFFE)
        return PropertyError("unknown byte order");
    header.Skip(2 + 4 + 16);
    const uint32_t sections = header.ReadU32();
    if (header.Failed() || sections == 0 || sections > 16)
        return PropertyError("damaged header");
    uint64_t offset = UINT64_MAX;
    for (uint32_t i = 0; i < sections; ++i) {
        TFormatId id;
        header.ReadBytes(id.data(), id.size());
        const uint32_t at = header.ReadU32();
        if (header.Failed())
            return PropertyError("the list of sections is cut short");
        // The first section with a matching id wins. UINT64_MAX stands for none found and cannot
        // clash with a real offset, which has 32 bits.
        if (id == formatId && offset == UINT64_MAX)
            offset = at;
    }
    if (offset == UINT64_MAX)
        return PropertyError("no section of that format");
    // The size and count fields must lie in the stream before the cursor is made; otherwise the
    // subtractions below could wrap.
    if (offset + 8 > stream.size())
        return PropertyError("the section lies beyond the stream");
    const uint8_t* base = stream.data() + offset;
    TByteCursor section(base, stream.size() - size_t(offset));
    const uint32_t size = section.ReadU32();
    const uint32_t count = section.ReadU32();
    if (size < 8 || size > stream.size() - offset)
        return PropertyError("a section of " + std::to_string(size) + " bytes does not fit the stream");
    // A table entry takes 8 bytes, after the 8 of size and count: a section of 24 bytes has room
    // for 2 at most. The check comes before reserve, so a damaged count cannot ask for a huge
    // allocation.
    if (count > MaxProperties || uint64_t(count) * 8 + 8 > size)
        return PropertyError(std::to_string(count) + " properties do not fit their section");
    std::vector<TProperty> properties;
    properties.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        TProperty property;
        property.Id = section.ReadU32();
        const uint32_t at = section.ReadU32();
        // An offset below 8 would point into the size and count fields. The 4 bytes are the type
        // tag and its padding; once they fit, size - at cannot wrap.
        if (at < 8 || uint64_t(at) + 4 > size)
            return PropertyError("property " + std::to_string(property.Id) + " lies beyond its section");
        // The cursor ends with the section, so a value cannot take in bytes of what follows it.
        TByteCursor value(base + at, size - at);
        property.Type = value.ReadU16();
        value.Skip(2);
        switch (property.Type) {
        case PropertyType::I2:
            property.Integer = value.ReadU16();
            break;
        case PropertyType::Bool:
            property.Integer = value.ReadU16() != 0;
            break;
        case PropertyType::I4:
            property.Integer = value.ReadI32();
            break;
        case PropertyType::UI4:
            property.Integer = value.ReadU32();
            break;
        case PropertyType::FileTime:
            property.Integer = int64_t(value.ReadU64());
            break;
        case PropertyType::LpStr:
        case PropertyType::LpWStr: {
            const uint64_t length = value.ReadU32();
            // A wide string's length counts 2-byte units; in 64 bits the doubling cannot overflow.
            const uint64_t bytes = property.Type == PropertyType::LpWStr ? length * 2 : length;
            if (!value.Has(bytes))
                return PropertyError("the string of property " + std::to_string(property.Id) +
                                     " passes its section");
            // All trailing NULs go, not just one, but in a wide string only as whole units: 41 00
            // 00 00 becomes 41 00, where cutting single bytes would also take the letter's zero
            // half.
            property.Bytes.assign(reinterpret_cast<const char*>(value.Current()), size_t(bytes));
            // The terminating NUL is counted in the length.
            const size_t unit = property.Type == PropertyType::LpWStr ? 2 : 1;
            // GCC 12 at -O3 takes this shrinking resize for a fill of 2^64 - 2 bytes
            // (-Wstringop-overflow, inside libstdc++); the loop only ever shortens the string.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
            while (property.Bytes.size() >= unit &&
                   property.Bytes.compare(property.Bytes.size() - unit, unit, std::string(unit, '\0')) == 0)
                property.Bytes.resize(property.Bytes.size() - unit);
#pragma GCC diagnostic pop
            break;
        }
        // A type not listed is no error: the property is still returned, with its id and tag.
        default:
            break;
        }
        if (value.Failed())
            return PropertyError("the value of property " + std::to_string(property.Id) + " is cut short");
        properties.push_back(std::move(property));
    }
    if (section.Failed())
        return PropertyError("the property list is cut short");
    return properties;
}

static void AppendU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

static void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

static void PutU32At(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> WritePropertySet(const TFormatId& formatId, const std::vector<TProperty>& properties)
{
    // The filter runs first because the count and the table's size must be known before the first
    // value is placed.
    std::vector<TProperty> written;
    for (const TProperty& p : properties)
        if (p.Type == PropertyType::I2 || p.Type == PropertyType::I4 || p.Type == PropertyType::UI4 ||
            p.Type == PropertyType::Bool || p.Type == PropertyType::LpStr)
            written.push_back(p);

    std::vector<uint8_t> out;
    AppendU16(out, 0xFFFE);
    AppendU16(out, 0);
    AppendU32(out, 0x00020006); // the system that wrote it: a fixed value
    out.insert(out.end(), 16, 0);
    AppendU32(out, 1);
    out.insert(out.end(), formatId.begin(), formatId.end());
    // The section begins right after this field: 2 + 2 + 4 + 16 + 4 + 16 + 4 = 48.
    AppendU32(out, 48);

    const size_t sectionStart = out.size();
    AppendU32(out, 0); // size, filled below
    AppendU32(out, uint32_t(written.size()));
    const size_t table = out.size();
    out.resize(out.size() + written.size() * 8);
    for (size_t i = 0; i < written.size(); ++i) {
        const TProperty& p = written[i];
        PutU32At(out, table + 8 * i, p.Id);
        // The value is about to be appended at the end, so the current size gives its offset; for
        // a single property that is 8 + 8 = 16.
        PutU32At(out, table + 8 * i + 4, uint32_t(out.size() - sectionStart));
        AppendU16(out, p.Type);
        AppendU16(out, 0);
        switch (p.Type) {
        case PropertyType::I2:
        case PropertyType::Bool:
            // An I2 keeps its low 16 bits: -1 is stored as 0xFFFF, which ReadPropertySet gives
            // back as 65535. A true Bool comes back as 1.
            AppendU16(out, uint16_t(p.Type == PropertyType::Bool ? (p.Integer ? 0xFFFF : 0) : p.Integer));
            AppendU16(out, 0);
            break;
        case PropertyType::I4:
        case PropertyType::UI4:
            AppendU32(out, uint32_t(p.Integer));
            break;
        case PropertyType::LpStr:
            // The length counts the NUL but not the padding: "abcd" gives 5, then 3 zero bytes.
            // The padding can be measured on the whole stream because the section starts at 48, a
            // multiple of 4.
            AppendU32(out, uint32_t(p.Bytes.size() + 1));
            out.insert(out.end(), p.Bytes.begin(), p.Bytes.end());
            out.push_back(0);
            while (out.size() % 4 != 0)
                out.push_back(0);
            break;
        default:
            break;
        }
    }
    PutU32At(out, sectionStart, uint32_t(out.size() - sectionStart));
    return out;
}

} // namespace host
