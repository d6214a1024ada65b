#include "host/fonts/RealFont.h"

#include <hb-ot.h>
#include <hb.h>

#include <map>
#include <mutex>

namespace host {

/// The characters whose pairs are taken from GPOS: Latin letters, digits and the common punctuation.
static std::vector<uint16_t> KerningRepertoire(const TFontFile& file)
{
    std::vector<uint16_t> chars;
    auto addRange = [&](uint16_t first, uint16_t last) {
        for (uint32_t c = first; c <= last; ++c)
            if (file.GlyphOf(c) != 0)
                chars.push_back(uint16_t(c));
    };
    addRange(0x20, 0x7E);
    addRange(0xA0, 0x17F);
    addRange(0x2013, 0x2014);
    addRange(0x2018, 0x201E);
    addRange(0x2026, 0x2026);
    addRange(0x2039, 0x203A);
    return chars;
}

std::vector<TKerningPair> KernTablePairs(const TFontFile& file)
{
    std::vector<std::vector<uint16_t>> charsByGlyph;
    file.CharsOfGlyphs(charsByGlyph);
    std::vector<TKerningPair> pairs;
    for (const TGlyphKern& k : file.KernPairs) {
        if (k.Value == 0 || k.Left >= charsByGlyph.size() || k.Right >= charsByGlyph.size())
            continue;
        // A glyph that thousands of characters share would multiply into hundreds of millions of
        // pairs: the pairs are bounded, the earlier ones in the table kept.
        for (uint16_t first : charsByGlyph[k.Left])
            for (uint16_t second : charsByGlyph[k.Right]) {
                if (pairs.size() == MaxKerningPairsPerFace)
                    return pairs;
                pairs.push_back({first, second, k.Value});
            }
    }
    return pairs;
}

// Pair adjustments of GPOS, read by shaping: for each first character a, the run "a b1 a b2 ..."
// is shaped with only kerning on; the advance of each a beyond its own, plus the offset of the b
// after it, is the pair's amount.
static std::vector<TKerningPair> PairsFromGpos(const TFontFile& file)
{
    std::vector<TKerningPair> pairs;
    const std::vector<uint8_t>& bytes = file.Bytes();
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, file.FaceIndex());
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, file.UnitsPerEm, file.UnitsPerEm);
    hb_buffer_t* buffer = hb_buffer_create();
    const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 1, 0, ~0u}, {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
        {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}, {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u},
        {HB_TAG('d', 'l', 'i', 'g'), 0, 0, ~0u}, {HB_TAG('m', 'a', 'r', 'k'), 0, 0, ~0u},
    };
    const std::vector<uint16_t> chars = KerningRepertoire(file);
    std::vector<uint32_t> run;
    run.reserve(chars.size() * 2);
    for (uint16_t first : chars) {
        run.clear();
        for (uint16_t second : chars) {
            run.push_back(first);
            run.push_back(second);
        }
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, run.data(), int(run.size()), 0, int(run.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
        hb_shape(font, buffer, features, sizeof(features) / sizeof(features[0]));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        if (count != run.size())
            continue; // something merged or split glyphs: this row cannot be read pair by pair
        for (unsigned i = 0; i + 1 < count; i += 2) {
            if (info[i].cluster != i || info[i + 1].cluster != i + 1)
                break;
            const int32_t own = hb_font_get_glyph_h_advance(font, info[i].codepoint);
            const int32_t amount = pos[i].x_advance - own + pos[i + 1].x_offset;
            if (amount != 0)
                pairs.push_back({first, uint16_t(run[i + 1]), amount});
        }
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return pairs;
}

const std::vector<TKerningPair>& DesignKerningPairs(const std::shared_ptr<const TFontFile>& file)
{
    static std::mutex lock;
    static auto* cache = new std::map<const TFontFile*,
                                      std::pair<std::shared_ptr<const TFontFile>, std::vector<TKerningPair>>>;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = cache->find(file.get()); it != cache->end())
        return it->second.second;
    std::vector<TKerningPair> pairs;
    if (file->HasKern)
        pairs = KernTablePairs(*file);
    else if (file->HasGpos)
        pairs = PairsFromGpos(*file);
    SortKerningPairs(pairs);
    auto& entry = (*cache)[file.get()];
    entry.first = file;
    entry.second = std::move(pairs);
    return entry.second;
}

} // namespace host
