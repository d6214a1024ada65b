// Renders the command pictures (resources/icons/, listed in ICONS.txt) into the toolbar image
// strips the program loads: one PNG per image size (20, 24 and 28 pixels) and scale (1 and 2),
// cell i at x = i × the cell size, cell 0 empty; and the list of the command id of every cell
// (32-bit little-endian). Written as a C++ source with two functions.
//
//   MakeToolbarStrip --commands <COMMANDHINTS.txt> <ICONS.txt> <output.cpp> <namespace>
//
// A line names its command by symbol (looked up in the command table); the pictures that serve no
// command (tab, panel and dialog buttons) go by their number, from 1000000000 on, past every command.
// A missing or unreadable picture, one the renderer refuses, a symbol the command table does not hold,
// a command given twice or a damaged line stops the build with the line that holds it.

#include "cmake/tools/ByteTableSource.h"
#include "cmake/tools/CommandSymbols.h"
#include "host/gdi/TDibSection.h"
#include "graphics/ShapePictures.h"
#include "graphics/SvgImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t ImageSizes[] = {20, 24, 28};
constexpr int32_t Scales[] = {1, 2};
/// The first number of the pictures that serve no command.
constexpr int64_t PicturesOfNoCommand = 1000000000;

void WriteBytes(std::ostream& out, const std::string& name, const std::vector<uint8_t>& bytes)
{
    out << "static const uint8_t " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : "") << unsigned(bytes[i]) << ",";
    out << "\n};\n";
}

} // namespace

int main(int argc, char** argv)
{
    TCommandSymbols commands;
    if (const int code = TakeCommandTable(argc, argv, "MakeToolbarStrip", commands); code != 0)
        return code;
    if (argc != 4) {
        std::cerr
            << "usage: MakeToolbarStrip --commands <COMMANDHINTS.txt> <ICONS.txt> <output.cpp> <namespace>\n";
        return 2;
    }
    const std::string list = argv[1];
    const std::string folder = list.substr(0, list.find_last_of('/') + 1);
    std::ifstream in(list, std::ios::binary);
    if (!in) {
        std::cerr << list << ": cannot be read\n";
        return 1;
    }
    std::vector<int32_t> ids = {0};
    std::vector<std::unique_ptr<graphics::TSVGImage>> pictures(1);
    std::set<int32_t> seen;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        auto fail = [&](const std::string& what) {
            std::cerr << list << ":" << lineNumber << ": " << what << "\n";
            return 1;
        };
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return fail("a line is a command, a tab and a file");
        const std::string idText = line.substr(0, tab);
        int32_t id = 0;
        if (!idText.empty() && std::all_of(idText.begin(), idText.end(), ::isdigit)) {
            if (idText.size() != 10 || std::stoll(idText) < PicturesOfNoCommand ||
                std::stoll(idText) > INT32_MAX)
                return fail("a picture of no command is a number from 1000000000 on");
            id = int32_t(std::stoll(idText));
        } else if (!CommandOfSymbol(commands, idText, id)) {
            return fail("\"" + idText + "\" is no command of the command table");
        }
        if (id == 0 || !seen.insert(id).second)
            return fail(idText + " is given twice");
        std::ifstream file(folder + line.substr(tab + 1), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        graphics::TSVGImage& picture = *pictures.emplace_back(std::make_unique<graphics::TSVGImage>());
        if (!file || !picture.LoadFromBytes(bytes.data(), bytes.size()) || !picture.IsRenderable())
            return fail(line.substr(tab + 1) + " is missing or not a picture");
        ids.push_back(id);
    }

    std::ostringstream out;
    out << "// Made by shell/bars/tools/MakeToolbarStrip.cpp from " << list << ".\n"
        << "#include <cstdint>\n#include <span>\n\nnamespace " << argv[3] << " {\n\n";
    std::vector<uint8_t> idBytes;
    for (const int32_t id : ids)
        for (int shift = 0; shift < 32; shift += 8)
            idBytes.push_back(uint8_t(uint32_t(id) >> shift));
    WriteBytes(out, "Commands", idBytes);
    std::string table;
    for (const int32_t size : ImageSizes) {
        for (const int32_t scale : Scales) {
            const int32_t cell = size * scale;
            host::TDibSection strip(cell * int32_t(ids.size()), cell);
            std::fill(strip.Bits(), strip.Bits() + size_t(strip.Width()) * size_t(cell), 0xFFFFFFu);
            for (size_t i = 1; i < pictures.size(); ++i) {
                const auto pixels = pictures[i]->Render(cell, cell);
                for (int32_t y = 0; pixels && y < cell; ++y)
                    std::copy_n(pixels->Row(y), cell, strip.Row(y) + i * size_t(cell));
            }
            const std::string name = "Strip" + std::to_string(size) + "x" + std::to_string(scale);
            WriteBytes(out, name, graphics::EncodePngOfPixels(strip));
            table += "    if (imageSize == " + std::to_string(size) +
                     " && scale == " + std::to_string(scale) + ")\n        return " + name + ";\n";
        }
    }
    out << "\nstd::span<const uint8_t> ImageCommands()\n{\n    return Commands;\n}\n\n"
        << "std::span<const uint8_t> StripPng(int32_t imageSize, int32_t scale)\n{\n"
        << table << "    return {};\n}\n\n} // namespace " << argv[3] << "\n";
    return WriteSourceIfChanged(argv[2], out.str());
}
