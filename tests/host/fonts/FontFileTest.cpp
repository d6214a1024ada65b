/*
 * Feeds generated font files to the font reader and checks metrics, character coverage, kerning
 * pairs and collections. Most tests describe a face in a TFontSpec, pass it through Parse and
 * query the resulting file. Others work on the raw bytes to damage them or to wrap a face in a
 * collection. Several inputs are small files that describe enormous results, and they check that
 * the reader's output stays bounded.
 */
#include "host/fonts/FontFile.h"

#include "host/fonts/RealFont.h"
#include "tests/host/fonts/FontBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;
using namespace fonttest;

// Returns null after recording the failure, so callers must assert on the pointer before using it.
static std::shared_ptr<const TFontFile> Parse(const TFontSpec& spec)
{
    auto parsed = TFontFile::Parse(BuildFont(spec), 0);
    EXPECT_TRUE(parsed.IsOk()) << (parsed.IsOk() ? "" : parsed.Error().Message);
    return parsed.IsOk() ? parsed.Value() : nullptr;
}

TEST(FontFileTest, ReadsMetricsMapAndNames)
{
    auto file = Parse({});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->UnitsPerEm, 1000);
    EXPECT_EQ(file->WinAscent, 900);
    EXPECT_EQ(file->HheaDescender, -200);
    // The glyph is 34, from the default delta of -0x1F. The "é" below lies outside the only
    // segment and gets glyph 0.
    EXPECT_EQ(file->GlyphOf(U'A'), 0x41 - 0x1F);
    EXPECT_EQ(file->GlyphOf(U'é'), 0);
    EXPECT_EQ(file->GlyphAdvance(5), 500);
    EXPECT_EQ(file->FamilyNames, std::vector<std::u16string>{u"Test"});
}

TEST(FontFileTest, CoverageFollowsTheCharacterMap)
{
    struct TCase {
        const char* Name;
        TFontSpec Spec;
        bool Found;
        uint16_t First, Last;
        size_t Count;
    };
    TFontSpec symbol;
    symbol.CmapEncoding = 0;
    // The delta wraps to 0x1000, and 0xF020 + 0x1000 keeps 0x20 in 16 bits, so each code maps to
    // its low byte.
    symbol.Segments = {{0xF020, 0xF0FF, int16_t(-0xF000)}};
    TFontSpec noMap;
    noMap.WithCmap = false;
    TFontSpec latin1;
    latin1.Segments = {{0x10, 0xFF, -0x0F}};
    // 0x20 to 0xFF is 224 codes, less the 32 from 0x80 to 0x9F, which makes 192. Coverage goes by
    // the segments and not by the glyphs: 0xFF is listed although its glyph number lies past the
    // face's 100 glyphs.
    const TCase cases[] = {
        {"symbol map in the private-use area starts at U+0020", symbol, true, 0x20, 0xFF, 0xE0 - 32},
        {"no usable map gives 0..255", noMap, false, 0, 255, 256},
        {"controls below 32 and U+0080..U+009F are never listed", latin1, true, 0x20, 0xFF, 0xE0 - 32},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto file = Parse(c.Spec);
        ASSERT_TRUE(file);
        // Starts as the opposite of the expected answer, so the test fails if the function leaves
        // it unset.
        bool found = !c.Found;
        const std::vector<uint16_t> codes = CmapCoverage(*file, found);
        EXPECT_EQ(found, c.Found);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), c.First);
        EXPECT_EQ(codes.back(), c.Last);
        EXPECT_EQ(codes.size(), c.Count);
        for (uint16_t code : codes) {
            // The fallback list is plain 0 to 255 and does hold the codes from 0x80 to 0x9F.
            if (c.Found) {
                EXPECT_FALSE(code >= 0x80 && code <= 0x9F) << code;
            }
        }
    }
}

TEST(FontFileTest, SymbolMapsAnswerLowCodesThroughThePrivateUseArea)
{
    TFontSpec symbol;
    symbol.CmapEncoding = 0;
    symbol.Segments = {{0xF020, 0xF0FF, int16_t(-0xF000)}};
    auto file = Parse(symbol);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->SymbolMap);
    // The map has no entry for 0x41 itself, so the lookup must find it at 0xF041, which gives
    // glyph 65.
    EXPECT_EQ(file->GlyphOf(U'A'), file->GlyphOf(0xF041));
    EXPECT_NE(file->GlyphOf(U'A'), 0);
}

TEST(FontFileTest, KerningPairsAreSortedWithoutDuplicatesWhateverTheFileOrder)
{
    TFontSpec spec;
    const uint16_t A = 'A' - 0x1F, V = 'V' - 0x1F, T = 'T' - 0x1F, o = 'o' - 0x1F;
    // The font names pairs by glyph, and the result names them by character, ordered by first and
    // then second character. A,V comes twice, and the first value, -100, is the one kept.
    spec.Kern = {{{T, o}, -80}, {{A, V}, -100}, {{A, V}, -50}, {{A, T}, -20}};
    auto file = Parse(spec);
    ASSERT_TRUE(file);
    const std::vector<TKerningPair>& pairs = DesignKerningPairs(file);
    const std::vector<TKerningPair> expected = {{u'A', u'T', -20}, {u'A', u'V', -100}, {u'T', u'o', -80}};
    EXPECT_EQ(pairs, expected);
}

TEST(FontFileTest, DamagedFilesFailWithAClearError)
{
    std::vector<uint8_t> bytes = BuildFont({});
    // The first three cuts fall inside the 12-byte header, 40 falls inside the table directory,
    // and half the file falls inside hmtx. Either outcome is accepted, but a success must carry
    // the right units and a failure must carry a message.
    for (size_t cut : {size_t(0), size_t(3), size_t(11), size_t(40), bytes.size() / 2}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        auto parsed = TFontFile::Parse(part, 0);
        if (parsed.IsOk()) // a cut after the head table still reads; the tables beyond it are absent
            EXPECT_EQ(parsed.Value()->UnitsPerEm, 1000);
        else
            EXPECT_FALSE(parsed.Error().Message.empty());
    }
    // A table directory claiming far more tables than there are.
    bytes[4] = 0xFF;
    // Bytes 4 and 5 are the table count. 65535 entries of 16 bytes would need over a million
    // bytes, far more than the file has.
    bytes[5] = 0xFF;
    auto parsed = TFontFile::Parse(bytes, 0);
    ASSERT_FALSE(parsed.IsOk());
    EXPECT_EQ(parsed.Error().Message, "font table directory runs past the end of the file");
    // A plain font file holds one face, so face index 1 does not exist.
    EXPECT_FALSE(TFontFile::Parse(BuildFont({}), 1).IsOk());
}

TEST(FontFileTest, OverlappingMapSegmentsAreMergedNotExpanded)
{
    // Every segment but the last covers the whole plane; the last segment of a code decides its glyph.
    TFontSpec spec;
    // A delta of 0 makes the glyph equal to the code. Visiting each code of each segment would
    // take about 2.1 billion steps, 32000 times 65503.
    spec.Segments.assign(32000, TSegment{0x20, 0xFFFE, 0});
    spec.Segments.push_back({0x41, 0x42, int16_t(7 - 0x41)});
    spec.Segments.push_back({0x20, 0x20, int16_t(3 - 0x20)});
    auto file = Parse(spec);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GlyphOf(U'A'), 7);
    EXPECT_EQ(file->GlyphOf(U'B'), 8);
    EXPECT_EQ(file->GlyphOf(U' '), 3);
    // The narrow segments do not cover "C", so the wide ones still decide: glyph 0x43, or 67, is
    // within the face.
    EXPECT_EQ(file->GlyphOf(U'C'), 0x43);
    EXPECT_EQ(file->GlyphOf(U'\u0100'), 0) << "a glyph past the font's glyphs is none";
    bool found = false;
    const std::vector<uint16_t> codes = CmapCoverage(*file, found);
    EXPECT_TRUE(found);
    ASSERT_EQ(codes.size(), size_t(0xFFFE - 0x20 + 1 - 32));
    EXPECT_EQ(codes.front(), 0x20);
    // Index 0x60 would be U+0080 in an unbroken list. The 32 codes left out there bring U+00A0 to
    // this place.
    EXPECT_EQ(codes[0x80 - 0x20], 0xA0);
    EXPECT_EQ(codes.back(), 0xFFFE);
}

TEST(FontFileTest, KerningPairsOfAGlyphManyCharactersShareStayWithinTheBudget)
{
    // 16,384 characters drawn with glyph 5, and a pair of glyph 5 with itself: 268 million
    // character pairs. The pairs of the table before it are kept.
    TFontSpec spec;
    spec.Segments = {{0x20, 0x7E, -0x1F}};
    // Each character gets its own segment whose delta wraps round to glyph 5: for 0x1000 the delta
    // is 0xF005, and the sum 0x10005 keeps 5.
    for (uint32_t c = 0x1000; c < 0x1000 + 16384; ++c)
        spec.Segments.push_back({uint16_t(c), uint16_t(c), int16_t(uint16_t(5 - c))});
    const uint16_t A = 'A' - 0x1F, V = 'V' - 0x1F;
    spec.Kern = {{{A, V}, -100}, {{5, 5}, -40}};
    auto file = Parse(spec);
    ASSERT_TRUE(file);
    const std::vector<TKerningPair>& pairs = DesignKerningPairs(file);
    // The limit cuts off the flood from the second pair, but A,V comes earlier in the table and
    // must still be found.
    EXPECT_LE(pairs.size(), MaxKerningPairsPerFace);
    EXPECT_TRUE(std::find(pairs.begin(), pairs.end(), TKerningPair{u'A', u'V', -100}) != pairs.end());
}

TEST(FontFileTest, ACollectionReadsNoMoreFaceDirectoriesThanItHolds)
{
    // A collection naming one face's directory for 20,000 faces: read for each, that is 20,000
    // times the directory; its faces may only take as many directories as the file holds.
    const std::vector<uint8_t> face = BuildFont({});
    const uint32_t faces = 20000;
    TBytes collection;
    collection.U32(0x74746366); // "ttcf"
    collection.U32(0x00010000);
    collection.U32(faces);
    // The header takes 12 bytes plus a 4-byte offset per face, so the one shared directory starts
    // at 80012.
    const uint32_t faceAt = 12 + faces * 4;
    for (uint32_t i = 0; i < faces; ++i)
        collection.U32(faceAt);
    // The face's own table offsets count from the start of the file: move them past the header.
    std::vector<uint8_t> moved = face;
    const uint16_t tables = uint16_t(moved[4] << 8 | moved[5]);
    for (uint16_t t = 0; t < tables; ++t) {
        // A directory entry has 16 bytes: tag, checksum, offset and length, so the offset is at
        // byte 8.
        uint8_t* offset = &moved[12 + t * 16 + 8];
        // The first byte is widened to unsigned before the shift, because shifting it by 24 as an
        // int could reach the sign bit.
        const uint32_t value =
            (uint32_t(offset[0]) << 24 | offset[1] << 16 | offset[2] << 8 | offset[3]) + faceAt;
        for (int k = 0; k < 4; ++k)
            offset[k] = uint8_t(value >> (24 - 8 * k));
    }
    collection.Data.insert(collection.Data.end(), moved.begin(), moved.end());
    const std::vector<TFontFileFace> read = ReadFontFileFaces(collection.Data.data(), collection.Data.size());
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front().Families, std::vector<std::u16string>{u"Test"});
    // Seven tables make a directory of 124 bytes, and the file has 80804, so at most 651 of the
    // 20000 faces may be read.
    EXPECT_LE(read.size(), collection.Data.size() / (12 + tables * 16));
}
