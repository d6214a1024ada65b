#pragma once

// A builder of small Word binary files for the reader's tests: the text, its
// character and paragraph runs, styles, fonts, sections and any further table,
// in the Word 97 layout (a table stream) or the Word 6 one (one stream).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wordbinary {

/// Little-endian bytes for hand-written property lists and tables.
void Put16(std::vector<uint8_t>& out, uint32_t value);
void Put32(std::vector<uint8_t>& out, uint32_t value);
/// A Word 97 sprm: its opcode and operand bytes.
std::vector<uint8_t> Sprm(uint16_t opcode, std::initializer_list<uint8_t> operand = {});
std::vector<uint8_t> Sprm16(uint16_t opcode, uint16_t operand);
std::vector<uint8_t> Sprm32(uint16_t opcode, uint32_t operand);
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b);

struct TMiniStyle {
    uint16_t Sti = 0;
    uint8_t Sgc = 1; // 1 paragraph, 2 character
    uint16_t Base = 0xFFF;
    std::u16string Name;
    std::vector<uint8_t> Papx; // sprms, without the style number
    std::vector<uint8_t> Chpx;
};

struct TMiniFont {
    std::u16string Name;
    uint8_t CharSet = 0;
};

/// A run of text up to a position (exclusive) and its sprms.
struct TMiniRun {
    int32_t End;
    std::vector<uint8_t> Sprms;
    uint16_t Istd = 0; // paragraph runs
};

/// The streams of a built file, to alter before they become one file.
struct TMiniStreams {
    std::vector<uint8_t> Main;
    std::vector<uint8_t> Table; // empty in the Word 6 layout
    std::vector<uint8_t> Data;
    size_t ChpxPage = 0; // offsets of the formatted-run pages in the main stream
    size_t PapxPage = 0;
    size_t Text = 0; // offset of the text
};

class TMiniDoc {
public:
    bool Word6 = false;
    bool Complex = false; // Word 6: a piece table (always one in the Word 97 layout)
    bool Unicode = false; // Word 97: 16-bit text
    uint16_t Flags = 0;   // more FIB flags (0x0100 encrypted)
    /// Every story's text one after the other; `StoryLengths` splits it (main first)
    /// and leaves it all to the main story when empty.
    std::u16string Text;
    std::vector<int32_t> StoryLengths;
    /// Character runs; positions past the last run have none.
    std::vector<TMiniRun> CharRuns;
    /// Paragraph runs, ending after their paragraph marks; one unformatted run when empty.
    std::vector<TMiniRun> ParRuns;
    /// Styles by number; a "Normal" paragraph style when empty.
    std::vector<TMiniStyle> Styles;
    uint16_t DefaultFont = 0;
    std::vector<TMiniFont> Fonts;
    /// Sections: the position after each end and its sprms; one default section when empty.
    std::vector<TMiniRun> Sections;
    bool SectionsWithoutSepx = false;
    bool NoSectionTable = false;
    std::vector<uint8_t> Dop;
    /// More tables of the table stream by the FIB offset of their position.
    std::map<uint16_t, std::vector<uint8_t>> Blocks;
    /// FIB offsets of tables placed first, in this order (the others follow by offset).
    std::vector<uint16_t> FirstBlocks;
    /// More 32-bit FIB values by offset.
    std::map<uint16_t, uint32_t> FibLongs;

    TMiniStreams Streams() const;
    /// The compound file of the streams.
    static std::vector<uint8_t> File(const TMiniStreams& streams, bool word6);
    std::vector<uint8_t> Build() const;
    /// Builds, lets `alter` change the streams, then makes the file.
    std::vector<uint8_t> Build(const std::function<void(TMiniStreams&)>& alter) const;
};

} // namespace wordbinary
