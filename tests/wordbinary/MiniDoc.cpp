/*
 * Builds the bytes of a small Word binary document from the settings of TMiniDoc and wraps them in
 * a compound file. Streams() fills the main stream in order: a zeroed header area, the text, one
 * page of character runs, one of paragraph runs, then section properties. Tables gather meanwhile
 * in a map keyed by the header offset that will hold their position, and are written last: to the
 * table stream in the Word 97 layout, to the end of the main stream in the Word 6 one. Build()
 * packs the streams into a file, with an optional callback in between.
 */
#include "tests/wordbinary/MiniDoc.h"

#include "host/storage/CompoundFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wordbinary {

// Writes the low byte first and drops bits above 16: 0xA5EC becomes EC A5.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::vector<uint8_t> Sprm(uint16_t opcode, std::initializer_list<uint8_t> operand)
{
    std::vector<uint8_t> out;
    Put16(out, opcode);
    out.insert(out.end(), operand.begin(), operand.end());
    return out;
}

std::vector<uint8_t> Sprm16(uint16_t opcode, uint16_t operand)
{
    std::vector<uint8_t> out;
    Put16(out, opcode);
    Put16(out, operand);
    return out;
}

std::vector<uint8_t> Sprm32(uint16_t opcode, uint32_t operand)
{
    std::vector<uint8_t> out;
    Put16(out, opcode);
    Put32(out, operand);
    return out;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

namespace {

constexpr size_t TextAt = 0x600;

// Overwrites in place, unlike Put16: the two bytes at `at` must already exist.
void Set16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    Set16(out, at, value & 0xFFFF);
    Set16(out, at + 2, value >> 16);
}

void PadTo(std::vector<uint8_t>& out, size_t multiple)
{
    // Rounds the size up to the next multiple and leaves an exact one as it is: 0x605 bytes grow
    // to 0x800 for a multiple of 512.
    out.resize((out.size() + multiple - 1) / multiple * multiple, 0);
}

/// One page of formatted runs: the run ends (positions in the main stream) and
/// each run's property bytes as stored (empty: no properties).
std::vector<uint8_t> RunPage(size_t firstFc, const std::vector<std::pair<size_t, std::vector<uint8_t>>>& runs,
                             size_t bxSize)
{
    std::vector<uint8_t> page(512, 0);
    const size_t count = runs.size();
    Set32(page, 0, uint32_t(firstFc));
    for (size_t i = 0; i < count; ++i)
        Set32(page, 4 * (i + 1), uint32_t(runs[i].first));
    // Property bytes fill the page downwards from its last byte, which holds the run count. Starts
    // are rounded down to even because the entry stores half the offset in one byte: a first run
    // of 5 bytes starts at 506 and is stored as 253.
    size_t free = 511;
    const size_t bxAt = 4 * (count + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::vector<uint8_t>& bytes = runs[i].second;
        // The entry stays 0, which marks a run without properties.
        if (bytes.empty())
            continue;
        // The first test keeps the unsigned subtraction from wrapping; the second keeps the bytes
        // clear of the entry array that grows from the front. A run that does not fit fails the
        // test and ends the loop, leaving the remaining entries 0.
        if (free < bytes.size() || ((free - bytes.size()) & ~size_t(1)) < bxAt + bxSize * count) {
            ADD_FAILURE() << "the runs do not fit one page";
            break;
        }
        free = (free - bytes.size()) & ~size_t(1);
        std::copy(bytes.begin(), bytes.end(), page.begin() + std::ptrdiff_t(free));
        page[bxAt + bxSize * i] = uint8_t(free / 2);
    }
    page[511] = uint8_t(count);
    return page;
}

} // namespace

TMiniStreams TMiniDoc::Streams() const
{
    TMiniStreams s;
    const bool word97 = !Word6;
    auto at = [&](uint16_t offset97, uint16_t offset6) {
        return size_t(word97 ? offset97 : offset6);
    };
    // Unicode has no effect in the Word 6 layout, which stores one byte per character.
    const size_t width = word97 && Unicode ? 2 : 1;
    const size_t length = Text.size();

    std::vector<uint8_t>& main = s.Main;
    main.assign(TextAt, 0);
    Set16(main, 0, word97 ? 0xA5EC : 0xA5DC);
    Set16(main, 2, word97 ? 0xC1 : 0x65);
    uint16_t flags = Flags;
    if (word97)
        flags |= 0x0200;
    // This is the same condition that writes the piece table near the end; the flag and the table
    // must stay in step.
    if (Complex || word97)
        flags |= 0x0004;
    Set16(main, 0x0A, flags);
    s.Text = TextAt;
    for (char16_t c : Text) {
        main.push_back(uint8_t(c));
        if (width == 2)
            main.push_back(uint8_t(c >> 8));
    }
    // The text's start and end. The end is taken here, before padding, so that it excludes the
    // filler bytes.
    Set32(main, 0x18, uint32_t(TextAt));
    Set32(main, 0x1C, uint32_t(main.size()));
    static constexpr uint16_t Counts97[7] = {0x4C, 0x50, 0x54, 0x5C, 0x60, 0x64, 0x68};
    static constexpr uint16_t Counts6[7] = {0x34, 0x38, 0x3C, 0x44, 0x48, 0x4C, 0x50};
    std::vector<int32_t> lengths = StoryLengths;
    if (lengths.empty())
        lengths.push_back(int32_t(length));
    // Lengths beyond the seventh are ignored, and stories without one keep the 0 of the cleared
    // header.
    for (size_t k = 0; k < lengths.size() && k < 7; ++k)
        Set32(main, at(Counts97[k], Counts6[k]), uint32_t(lengths[k]));

    // Character runs.
    auto fcOf = [&](int64_t cp) {
        // Turns a character position into a main stream offset: position 5 is 0x605 in 8-bit text
        // and 0x60A in 16-bit text.
        return size_t(TextAt + size_t(cp) * width);
    };
    std::vector<std::pair<size_t, std::vector<uint8_t>>> runs;
    int32_t cp = 0;
    for (const TMiniRun& run : CharRuns) {
        // A character run is stored behind one length byte, so its properties must stay within 255
        // bytes.
        std::vector<uint8_t> chpx{uint8_t(run.Sprms.size())};
        chpx.insert(chpx.end(), run.Sprms.begin(), run.Sprms.end());
        runs.emplace_back(fcOf(run.End), run.Sprms.empty() ? std::vector<uint8_t>{} : chpx);
        cp = run.End;
    }
    // An unformatted run covers the text after the last given run. The second test serves an empty
    // text, whose page still gets one run.
    if (size_t(cp) < length || runs.empty())
        runs.emplace_back(fcOf(int64_t(length)), std::vector<uint8_t>{});
    // Bin tables refer to pages by number, so this page must start on a multiple of 512. The
    // paragraph page follows directly and is aligned too, as RunPage returns exactly 512 bytes.
    PadTo(main, 512);
    s.ChpxPage = main.size();
    const std::vector<uint8_t> chpxPage = RunPage(TextAt, runs, 1);
    main.insert(main.end(), chpxPage.begin(), chpxPage.end());

    // Paragraph runs.
    runs.clear();
    std::vector<TMiniRun> parRuns = ParRuns;
    if (parRuns.empty())
        parRuns.push_back({int32_t(length), {}, 0});
    for (const TMiniRun& run : parRuns) {
        std::vector<uint8_t> papx;
        Put16(papx, run.Istd);
        papx.insert(papx.end(), run.Sprms.begin(), run.Sprms.end());
        std::vector<uint8_t> stored;
        // The length byte counts 16-bit units. Word 6 pads the data to even size first. In Word 97
        // an odd size is rounded up, with the length byte making the total even: 5 bytes are
        // stored as 3 plus the data. An even size takes a zero byte first: 6 bytes are stored as
        // 0, 3 plus the data.
        if (!word97) {
            if (papx.size() % 2)
                papx.push_back(0);
            stored.push_back(uint8_t(papx.size() / 2));
        } else if (papx.size() % 2) {
            stored.push_back(uint8_t((papx.size() + 1) / 2));
        } else {
            stored.push_back(0);
            stored.push_back(uint8_t(papx.size() / 2));
        }
        stored.insert(stored.end(), papx.begin(), papx.end());
        runs.emplace_back(fcOf(run.End), stored);
    }
    s.PapxPage = main.size();
    const std::vector<uint8_t> papxPage = RunPage(TextAt, runs, word97 ? 13 : 7);
    main.insert(main.end(), papxPage.begin(), papxPage.end());

    // A copy, so that the document can be built again. The caller's entries win over the tables
    // added with emplace below, but the two bin tables replace whatever stands at their offsets.
    std::map<uint16_t, std::vector<uint8_t>> blocks = Blocks;
    // Bin tables: one page each.
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> bte;
        Put32(bte, uint32_t(TextAt));
        Put32(bte, uint32_t(fcOf(int64_t(length))));
        const size_t page = (k == 0 ? s.ChpxPage : s.PapxPage) / 512;
        if (word97)
            Put32(bte, uint32_t(page));
        else
            Put16(bte, uint32_t(page));
        blocks[uint16_t(k == 0 ? at(0xFA, 0xB8) : at(0x102, 0xC0))] = bte;
    }

    // Sections.
    std::vector<TMiniRun> sections = Sections;
    if (sections.empty())
        sections.push_back({lengths[0], {}, 0});
    std::vector<uint8_t> sed;
    // The section positions, one more than there are sections, come before the 12-byte
    // descriptors.
    Put32(sed, 0);
    for (const TMiniRun& section : sections)
        Put32(sed, uint32_t(section.End));
    for (const TMiniRun& section : sections) {
        Put16(sed, 0);
        if (SectionsWithoutSepx) {
            Put32(sed, 0xFFFFFFFF);
        } else {
            // The offset is read before appending, so it points at the length word in front of the
            // properties. These go to the main stream in both layouts.
            Put32(sed, uint32_t(main.size()));
            Put16(main, uint32_t(section.Sprms.size()));
            main.insert(main.end(), section.Sprms.begin(), section.Sprms.end());
        }
        Put16(sed, 0);
        Put32(sed, 0xFFFFFFFF);
    }
    if (!NoSectionTable)
        blocks.emplace(uint16_t(at(0xCA, 0x88)), sed);

    // Styles.
    std::vector<TMiniStyle> styles = Styles;
    if (styles.empty())
        styles.push_back({0, 1, 0xFFF, u"Normal", {}, {}});
    std::vector<uint8_t> stsh;
    const size_t stdBase = word97 ? 10 : 8;
    // The header's size after this word: 2 + 2 + 8 + 6 = 18 bytes, up to the first style.
    Put16(stsh, 18);
    Put16(stsh, uint32_t(styles.size()));
    Put16(stsh, uint32_t(stdBase));
    for (int i = 0; i < 4; ++i)
        Put16(stsh, 0);
    for (int i = 0; i < 3; ++i)
        Put16(stsh, DefaultFont);
    for (const TMiniStyle& style : styles) {
        std::vector<uint8_t> std;
        Put16(std, style.Sti);
        // The kind takes the low four bits and the base style the rest: a paragraph style with the
        // default base gives 0xFFF1.
        Put16(std, uint32_t(style.Sgc | style.Base << 4));
        // The number of property lists that follow: two for a paragraph style, otherwise one.
        Put16(std, uint32_t((style.Sgc == 1 ? 2 : 1) | 0 << 4));
        Put16(std, 0);
        if (word97)
            Put16(std, 0);
        if (word97) {
            Put16(std, uint32_t(style.Name.size()));
            for (char16_t c : style.Name)
                Put16(std, c);
            Put16(std, 0);
        } else {
            std.push_back(uint8_t(style.Name.size()));
            for (char16_t c : style.Name)
                std.push_back(uint8_t(c));
            std.push_back(0);
        }
        // Appends a property list at an even offset within the style. Its length includes the
        // style number, if there is one, but not the padding.
        auto upx = [&](const std::vector<uint8_t>& bytes, bool withIstd) {
            PadTo(std, 2);
            Put16(std, uint32_t(bytes.size() + (withIstd ? 2 : 0)));
            if (withIstd)
                Put16(std, 0);
            std.insert(std.end(), bytes.begin(), bytes.end());
        };
        if (style.Sgc == 1)
            upx(style.Papx, true);
        upx(style.Chpx, false);
        PadTo(std, 2);
        Put16(stsh, uint32_t(std.size()));
        stsh.insert(stsh.end(), std.begin(), std.end());
    }
    blocks.emplace(uint16_t(at(0xA2, 0x60)), stsh);

    // Fonts.
    std::vector<TMiniFont> fonts = Fonts;
    if (fonts.empty())
        fonts.push_back({u"Times New Roman", 0});
    std::vector<uint8_t> ffn;
    if (word97) {
        Put16(ffn, uint32_t(fonts.size()));
        Put16(ffn, 0);
    } else {
        // Room for the table's total size, which is filled in once the fonts are known.
        Put16(ffn, 0);
    }
    for (const TMiniFont& font : fonts) {
        std::vector<uint8_t> one(word97 ? 40 : 6, 0);
        one[4] = font.CharSet;
        for (char16_t c : font.Name) {
            one.push_back(uint8_t(c));
            if (word97)
                one.push_back(uint8_t(c >> 8));
        }
        one.push_back(0);
        if (word97)
            one.push_back(0);
        // The length byte does not count itself: "Arial" in Word 6 takes 6 + 5 + 1 = 12 bytes and
        // stores 11.
        one[0] = uint8_t(one.size() - 1);
        ffn.insert(ffn.end(), one.begin(), one.end());
    }
    if (!word97)
        Set16(ffn, 0, uint32_t(ffn.size()));
    blocks.emplace(uint16_t(at(0x112, 0xD0)), ffn);

    if (!Dop.empty())
        blocks.emplace(uint16_t(at(0x192, 0x150)), Dop);

    // One piece holds the whole text.
    if (word97 || Complex) {
        std::vector<uint8_t> clx{2};
        // Two text positions and one 8-byte piece descriptor: 16 bytes.
        Put32(clx, 4 * 2 + 8);
        Put32(clx, 0);
        Put32(clx, uint32_t(length));
        Put16(clx, 0);
        // In the Word 97 layout 8-bit text is marked by bit 0x40000000 with the offset doubled:
        // 0x600 becomes 0x40000C00.
        Put32(clx, word97 && !Unicode ? uint32_t(TextAt * 2) | 0x40000000 : uint32_t(TextAt));
        Put16(clx, 0);
        blocks.emplace(uint16_t(at(0x1A2, 0x160)), clx);
    }

    std::vector<uint8_t>& table = word97 ? s.Table : main;
    // Takes the table's size before appending, as that is the block's position; the length goes
    // into the next four header bytes.
    auto place = [&](uint16_t offset, const std::vector<uint8_t>& bytes) {
        Set32(main, offset, uint32_t(table.size()));
        Set32(main, offset + 4u, uint32_t(bytes.size()));
        table.insert(table.end(), bytes.begin(), bytes.end());
    };
    // Placed blocks leave the map, so the loop after this one does not write them twice. Offsets
    // without a block are skipped.
    for (uint16_t offset : FirstBlocks)
        if (auto found = blocks.find(offset); found != blocks.end()) {
            place(offset, found->second);
            blocks.erase(found);
        }
    for (const auto& [offset, bytes] : blocks)
        place(offset, bytes);
    // Written last, so these values override header fields set above.
    for (const auto& [offset, value] : FibLongs)
        Set32(main, offset, value);
    return s;
}

std::vector<uint8_t> TMiniDoc::File(const TMiniStreams& streams, bool word6)
{
    host::TCompoundFileWriter writer;
    writer.AddStream(u"WordDocument", streams.Main);
    if (!word6)
        writer.AddStream(u"1Table", streams.Table);
    if (!streams.Data.empty())
        writer.AddStream(u"Data", streams.Data);
    return writer.Build();
}

std::vector<uint8_t> TMiniDoc::Build() const
{
    return File(Streams(), Word6);
}

// The header already holds offsets and sizes when `alter` runs, so a callback that moves or
// resizes data must update them itself.
std::vector<uint8_t> TMiniDoc::Build(const std::function<void(TMiniStreams&)>& alter) const
{
    TMiniStreams streams = Streams();
    alter(streams);
    return File(streams, Word6);
}

} // namespace wordbinary
