// Font coverage, the Unicode block table and the table of installed font files.

#include "layout/FontManager.h"

#include "host/base/Utf.h"
#include "host/fonts/FontFile.h"
#include "host/fonts/FontMatch.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/shell/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace layout {

using namespace model;

// Answers which characters a context's font covers, maps code points to Unicode blocks and back,
// and builds the table of installed font files. Coverage is passed straight through from the
// source behind the context's current font. The block functions share one constant table sorted by
// first code, which the search depends on. The font-file table is a pair of lists: names refer to
// file entries by index, so entries may be appended but not reordered or removed. Scanning the
// font folders fills both lists, and completing the styles is the last step.
std::vector<uint16_t> GetFontCharCoverage(host::TDeviceContext& dc, bool& found)
{
    return dc.Font()->Source().Coverage(found);
}

namespace {
struct TBlock {
    uint16_t First, Last;
};
} // namespace

/// The blocks of the Basic Multilingual Plane, in order; the first starts at U+0020.
static const TBlock Blocks[120] = {
    {0x0020, 0x007F}, {0x0080, 0x00FF}, {0x0100, 0x017F}, {0x0180, 0x024F}, {0x0250, 0x02AF},
    {0x02B0, 0x02FF}, {0x0300, 0x036F}, {0x0370, 0x03FF}, {0x0400, 0x04FF}, {0x0500, 0x052F},
    {0x0530, 0x058F}, {0x0590, 0x05FF}, {0x0600, 0x06FF}, {0x0700, 0x074F}, {0x0750, 0x077F},
    {0x0780, 0x07BF}, {0x0900, 0x097F}, {0x0980, 0x09FF}, {0x0A00, 0x0A7F}, {0x0A80, 0x0AFF},
    {0x0B00, 0x0B7F}, {0x0B80, 0x0BFF}, {0x0C00, 0x0C7F}, {0x0C80, 0x0CFF}, {0x0D00, 0x0D7F},
    {0x0D80, 0x0DFF}, {0x0E00, 0x0E7F}, {0x0E80, 0x0EFF}, {0x0F00, 0x0FFF}, {0x1000, 0x109F},
    {0x10A0, 0x10FF}, {0x1100, 0x11FF}, {0x1200, 0x137F}, {0x1380, 0x139F}, {0x13A0, 0x13FF},
    {0x1400, 0x167F}, {0x1680, 0x169F}, {0x16A0, 0x16FF}, {0x1700, 0x171F}, {0x1720, 0x173F},
    {0x1740, 0x175F}, {0x1760, 0x177F}, {0x1780, 0x17FF}, {0x1800, 0x18AF}, {0x1900, 0x194F},
    {0x1950, 0x197F}, {0x1980, 0x19DF}, {0x19E0, 0x19FF}, {0x1A00, 0x1A1F}, {0x1D00, 0x1D7F},
    {0x1D80, 0x1DBF}, {0x1DC0, 0x1DFF}, {0x1E00, 0x1EFF}, {0x1F00, 0x1FFF}, {0x2000, 0x206F},
    {0x2070, 0x209F}, {0x20A0, 0x20CF}, {0x20D0, 0x20FF}, {0x2100, 0x214F}, {0x2150, 0x218F},
    {0x2190, 0x21FF}, {0x2200, 0x22FF}, {0x2300, 0x23FF}, {0x2400, 0x243F}, {0x2440, 0x245F},
    {0x2460, 0x24FF}, {0x2500, 0x257F}, {0x2580, 0x259F}, {0x25A0, 0x25FF}, {0x2600, 0x26FF},
    {0x2700, 0x27BF}, {0x27C0, 0x27EF}, {0x27F0, 0x27FF}, {0x2800, 0x28FF}, {0x2900, 0x297F},
    {0x2980, 0x29FF}, {0x2A00, 0x2AFF}, {0x2B00, 0x2BFF}, {0x2C00, 0x2C5F}, {0x2C80, 0x2CFF},
    {0x2D00, 0x2D2F}, {0x2D30, 0x2D7F}, {0x2D80, 0x2DDF}, {0x2E00, 0x2E7F}, {0x2E80, 0x2EFF},
    {0x2F00, 0x2FDF}, {0x2FF0, 0x2FFF}, {0x3000, 0x303F}, {0x3040, 0x309F}, {0x30A0, 0x30FF},
    {0x3100, 0x312F}, {0x3130, 0x318F}, {0x3190, 0x319F}, {0x31A0, 0x31BF}, {0x31C0, 0x31EF},
    {0x31F0, 0x31FF}, {0x3200, 0x32FF}, {0x3300, 0x33FF}, {0x3400, 0x4DBF}, {0x4DC0, 0x4DFF},
    {0x4E00, 0x9FFF}, {0xA000, 0xA48F}, {0xA490, 0xA4CF}, {0xA700, 0xA71F}, {0xA800, 0xA82F},
    {0xAC00, 0xD7AF}, {0xD800, 0xDB7F}, {0xDB80, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xF8FF},
    {0xF900, 0xFAFF}, {0xFB00, 0xFB4F}, {0xFB50, 0xFDFF}, {0xFE00, 0xFE0F}, {0xFE10, 0xFE1F},
    {0xFE20, 0xFE2F}, {0xFE30, 0xFE4F}, {0xFE50, 0xFE6F}, {0xFE70, 0xFEFF}, {0xFF00, 0xFFEF},
};

uint32_t UnicodeBlockOf(uint32_t codePoint)
{
    const TBlock* end = Blocks + 120;
    // Finds the first block that starts after the code, so only the block before it can contain
    // the code. A code past the last block yields `end`, and stepping back from there is still
    // valid.
    const TBlock* it = std::upper_bound(Blocks, end, codePoint,
                                        [](uint32_t code, const TBlock& b) { return code < b.First; });
    // Codes below U+0020 come before the first block, so there is no entry to step back to.
    if (it == Blocks)
        return 0x80000000u;
    --it;
    // Blocks have gaps between them, so the end must be checked too: U+0860 steps back to block 15
    // (0780 to 07BF) and is reported as in none.
    return codePoint <= it->Last ? uint32_t(it - Blocks) : 0x80000000u;
}

std::pair<uint32_t, uint32_t> UnicodeBlockRange(uint32_t index)
{
    // Also catches the 0x80000000 that UnicodeBlockOf returns for no block.
    if (index >= 120)
        return {0, 0};
    return {Blocks[index].First, Blocks[index].Last};
}

/// Font files larger than this are not read for the table.
static constexpr uintmax_t MaxFontFileSize = uintmax_t(64) << 20;

void BuildFontFileTable(std::vector<std::pair<std::u16string, size_t>>& families,
                        std::vector<TFontFileEntry>& files)
{
    families.clear();
    files.clear();
    namespace fs = std::filesystem;
    // Canonical paths already read, so that a file reached through overlapping folders or links is
    // listed once.
    std::set<std::string> seen;
    for (const std::string& folder : host::FontFolders()) {
        std::error_code error;
        // A folder that cannot be opened sets `error`, which skips the loop; the next folder
        // starts with a fresh one.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // A failed size query returns the largest value, so it is skipped by the size test as
            // well. The increment then resets `error`, and one bad file does not end the scan.
            if (!it->is_regular_file(error) || it->file_size(error) > MaxFontFileSize || error)
                continue;
            const std::string path = fs::weakly_canonical(it->path(), error).string();
            if (error || !seen.insert(path).second)
                continue;
            const std::optional<std::vector<uint8_t>> bytes = host::ReadFileBytes(path);
            if (!bytes)
                continue;
            for (const host::TFontFileFace& face : host::ReadFontFileFaces(bytes->data(), bytes->size())) {
                for (const std::u16string& family : face.Families) {
                    // The index is taken before the entry is pushed, so it names the entry added
                    // next. A face with several family names gets one entry for each.
                    families.emplace_back(family, files.size());
                    // The low two bits of the font's macStyle are bold (1) and italic (2), which
                    // gives the numbering of TFontFileEntry::Style directly.
                    files.push_back({path, uint8_t(face.MacStyle & 3)});
                }
            }
        }
    }
    FillMissingFontStyles(families, files);
}

void FillMissingFontStyles(std::vector<std::pair<std::u16string, size_t>>& families,
                           std::vector<TFontFileEntry>& files)
{
    // Brings equal names together, as the grouping below needs; being stable, it keeps files of
    // one family in the order they were found.
    std::stable_sort(families.begin(), families.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A missing style repeats the file of the family's lowest style.
    std::vector<std::pair<std::u16string, size_t>> added;
    // Each pass handles one family, the entries from i up to j.
    for (size_t i = 0; i < families.size();) {
        size_t j = i;
        bool present[4] = {false, false, false, false};
        size_t lowest = families[i].second;
        while (j < families.size() && families[j].first == families[i].first) {
            const TFontFileEntry& entry = files[families[j].second];
            present[entry.Style & 3] = true;
            // Strictly less: of two files with the same style, the first one found stays the
            // source.
            if (entry.Style < files[lowest].Style)
                lowest = families[j].second;
            ++j;
        }
        for (uint8_t style = 0; style < 4; ++style) {
            if (present[style])
                continue;
            // Collected apart, because growing `families` here would put new entries behind the
            // groups still being walked. A family with only bold (1) gains styles 0, 2 and 3, all
            // with the bold file's path.
            added.emplace_back(families[i].first, files.size());
            files.push_back({files[lowest].Path, style});
        }
        i = j;
    }
    families.insert(families.end(), added.begin(), added.end());
    // The additions went to the end, so sorting again restores name order; within a family, real
    // files stay ahead of the filled-in styles.
    std::stable_sort(families.begin(), families.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace layout
