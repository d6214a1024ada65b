/*
 * Checks that property sets survive writing and reading, and that malformed ones are refused. Two
 * helpers build integer and text properties; the writer turns a list of them into a byte stream
 * under a section identifier, and the reader must be given the same identifier. The damage test
 * patches or cuts one valid stream at offsets worked out from its layout.
 */
#include "host/storage/PropertySet.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

TProperty Integer(uint32_t id, uint16_t type, int64_t value)
{
    TProperty p;
    p.Id = id;
    p.Type = type;
    p.Integer = value;
    return p;
}

TProperty Text(uint32_t id, std::string text)
{
    TProperty p;
    p.Id = id;
    p.Type = PropertyType::LpStr;
    p.Bytes = std::move(text);
    return p;
}

} // namespace

TEST(PropertySetTest, PropertiesComeBackAsWritten)
{
    const std::vector<TProperty> written = {
        Integer(1, PropertyType::I2, 65001),
        Text(2, "Titre é"),
        Text(3, ""),
        Text(4, "abc"),
        Integer(14, PropertyType::I4, -5),
        Integer(15, PropertyType::I4, 123456),
    };
    const std::vector<uint8_t> stream = WritePropertySet(SummaryInformationId(), written);
    // Holds although the text lengths vary, so the stream must be padded to a multiple of four.
    EXPECT_EQ(stream.size() % 4, 0u);
    auto read = ReadPropertySet(stream, SummaryInformationId());
    ASSERT_TRUE(read.IsOk()) << read.Error().Message;
    ASSERT_EQ(read.Value().size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Value()[i].Id, written[i].Id);
        EXPECT_EQ(read.Value()[i].Type, written[i].Type);
        EXPECT_EQ(read.Value()[i].Integer, written[i].Integer);
        EXPECT_EQ(read.Value()[i].Bytes, written[i].Bytes);
    }
    // A 16-bit code page reads unsigned: 65001 is 0xFDE9, not -1047.
    EXPECT_EQ(read.Value()[0].Integer, 65001);
    // The same bytes must be refused when a different section identifier is asked for.
    EXPECT_FALSE(ReadPropertySet(stream, DocumentSummaryInformationId()).IsOk());
}

TEST(PropertySetTest, DamagedStreamsFail)
{
    // The property order fixes the offsets patched below. Within the section, 8 bytes of size and
    // count and two 8-byte pairs put the first value at 24. It takes 8 bytes with its type, so the
    // text starts at 32 and its length at 36.
    const std::vector<uint8_t> good =
        WritePropertySet(SummaryInformationId(), {Integer(1, PropertyType::I2, 1252), Text(2, "Titre")});
    struct TCase {
        const char* Name;
        size_t Offset;
        uint32_t Value;
        size_t CutTo;
    };
    // The section starts at 48: its size, its count, then (id, offset) pairs.
    const TCase cases[] = {
        {"byte order", 0, 0x1234, 0},
        {"section offset beyond the stream", 44, 5000, 0},
        {"section size beyond the stream", 48, 5000, 0},
        {"too many properties", 52, 100000, 0},
        {"property offset beyond the section", 60, 4000, 0},
        {"string length beyond the section", 48 + 36, 1000, 0},
        {"cut inside the property list", 0, 0, 60},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> stream = good;
        // A nonzero CutTo shortens the stream and ignores Offset and Value. Cutting at 60 leaves
        // the first property's id without its offset.
        if (c.CutTo) {
            stream.resize(c.CutTo);
        } else {
            // The byte order mark is two bytes wide, so that case leaves the field after it
            // intact; the other patched fields take four.
            for (int i = 0; i < (c.Offset == 0 ? 2 : 4); ++i)
                stream[c.Offset + size_t(i)] = uint8_t(c.Value >> (8 * i));
        }
        EXPECT_FALSE(ReadPropertySet(stream, SummaryInformationId()).IsOk());
    }
}
