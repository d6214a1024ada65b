/*
 * Checks enhanced metafile bytes and steps through their records. FromBytes reads the header,
 * trims the data to the size stated there and walks the record sizes before it creates an object;
 * if a check fails, it returns an error. NextRecord then hands out one record at a time from the
 * kept bytes, and PaletteEntries uses it to find the end record.
 */
#include "host/metafile/EnhMetafile.h"

#include "host/base/TByteCursor.h"
#include "host/metafile/EmfFormat.h"

#include <string>

namespace host {

TRect ReadEmfRect(TByteCursor& cur)
{
    TRect r;
    r.Left = cur.ReadI32();
    r.Top = cur.ReadI32();
    r.Right = cur.ReadI32();
    r.Bottom = cur.ReadI32();
    return r;
}

TResult<std::unique_ptr<TEnhMetafile>> TEnhMetafile::FromBytes(std::vector<uint8_t> bytes)
{
    TByteCursor cur(bytes.data(), bytes.size());
    const uint32_t type = cur.ReadU32();
    const uint32_t headerSize = cur.ReadU32();
    TEmfHeader h;
    h.Bounds = ReadEmfRect(cur);
    h.Frame = ReadEmfRect(cur);
    const uint32_t signature = cur.ReadU32();
    cur.Skip(4); // version
    h.Bytes = cur.ReadU32();
    h.Records = cur.ReadU32();
    h.Handles = cur.ReadU16();
    cur.Skip(2);
    cur.Skip(8); // description
    h.PaletteEntries = cur.ReadU32();
    h.DevicePixels.Cx = cur.ReadI32();
    h.DevicePixels.Cy = cur.ReadI32();
    h.DeviceMillimetres.Cx = cur.ReadI32();
    h.DeviceMillimetres.Cy = cur.ReadI32();
    // One test after the last read covers all the header fields, so none of them may be used
    // before it.
    if (cur.Failed())
        return TError{"enhanced metafile header runs past the end of the data"};
    if (type != emr::Header || signature != EmfSignature)
        return TError{"not an enhanced metafile: no header record with the \" EMF\" signature"};
    if (headerSize < EmfHeaderMinSize || headerSize % 4 != 0 || headerSize > h.Bytes)
        return TError{"enhanced metafile header record of " + std::to_string(headerSize) + " bytes"};
    if (h.Bytes <= 100 || h.Bytes > bytes.size())
        return TError{"enhanced metafile of " + std::to_string(h.Bytes) + " bytes in " +
                      std::to_string(bytes.size()) + " bytes of data"};
    // A reference device without size would divide by zero wherever sizes are converted.
    if (h.DevicePixels.Cx <= 0 || h.DevicePixels.Cy <= 0 || h.DeviceMillimetres.Cx <= 0 ||
        h.DeviceMillimetres.Cy <= 0) {
        h.DevicePixels = {ReferenceDevice::WidthPixels, ReferenceDevice::HeightPixels};
        h.DeviceMillimetres = {ReferenceDevice::WidthMillimetres, ReferenceDevice::HeightMillimetres};
    }
    // Drops whatever follows the metafile, so that m_bytes.size() is the stated total, which
    // NextRecord takes as the end.
    bytes.resize(h.Bytes);
    // Every record lies within the total, so that playing needs to check only inside a record.
    uint64_t at = headerSize;
    while (at < h.Bytes) {
        if (h.Bytes - at < 8)
            return TError{"record at offset " + std::to_string(at) + " is cut short"};
        TByteCursor rec(bytes.data() + at, size_t(h.Bytes - at));
        const uint32_t recordType = rec.ReadU32();
        const uint32_t size = rec.ReadU32();
        // A record can't be shorter than its own type and size, and a size of 0 would keep this
        // loop at the same offset forever.
        if (size < 8 || size % 4 != 0 || size > h.Bytes - at)
            return TError{"record of type " + std::to_string(recordType) + " at offset " +
                          std::to_string(at) + " has a size of " + std::to_string(size) + " bytes"};
        at += size;
        // Data without an end record is accepted too: the loop then stops at the total.
        if (recordType == emr::Eof)
            break;
    }
    auto metafile = std::unique_ptr<TEnhMetafile>(new TEnhMetafile);
    metafile->m_bytes = std::move(bytes);
    metafile->m_header = h;
    return metafile;
}

std::unique_ptr<TEnhMetafile> TEnhMetafile::Copy() const
{
    auto copy = std::unique_ptr<TEnhMetafile>(new TEnhMetafile);
    copy->m_bytes = m_bytes;
    copy->m_header = m_header;
    return copy;
}

// The header's count only decides whether to look; the number of colours comes from the end
// record. If that record is absent or its table doesn't fit, the list is empty.
std::vector<TColorRef> TEnhMetafile::PaletteEntries() const
{
    std::vector<TColorRef> entries;
    if (m_header.PaletteEntries == 0)
        return entries;
    uint64_t at = 0;
    TEmfRecordView record;
    while (NextRecord(at, record)) {
        if (record.Type != emr::Eof)
            continue;
        TByteCursor rec(record.Data + 8, record.Size - 8);
        const uint32_t count = rec.ReadU32();
        const uint32_t offset = rec.ReadU32();
        // Type, size, count and offset take the first 16 bytes, so colours can't start earlier.
        // Three colours at offset 16 need a record of at least 28 bytes. The sum is 64-bit because
        // in 32 bits a count of 0x40000000 times 4 would wrap to 0.
        if (offset < 16 || uint64_t(offset) + uint64_t(count) * 4 > record.Size)
            break;
        TByteCursor pal(record.Data + offset, size_t(count) * 4);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t r = pal.ReadU8(), g = pal.ReadU8(), b = pal.ReadU8();
            // Entries are 4 bytes long, and the last byte isn't part of the colour.
            pal.Skip(1);
            entries.push_back(Rgb(r, g, b));
        }
        break;
    }
    return entries;
}

bool TEnhMetafile::NextRecord(uint64_t& at, TEmfRecordView& record) const
{
    if (at == 0) {
        TByteCursor header(m_bytes.data(), m_bytes.size());
        header.Skip(4);
        at = header.ReadU32();
    }
    if (at + 8 > m_bytes.size())
        return false;
    TByteCursor head(m_bytes.data() + at, size_t(m_bytes.size() - at));
    record.Type = head.ReadU32();
    record.Size = head.ReadU32();
    if (record.Size < 8 || record.Size > m_bytes.size() - at)
        return false;
    record.Data = m_bytes.data() + at;
    at += record.Size;
    return true;
}

} // namespace host
