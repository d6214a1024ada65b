// Compiles the text source of the program's menus into their stored form, written as a C++ source
// with one function that returns the bytes of a menu by name.
//
//   MakeMenus --commands <COMMANDHINTS.txt> <source.txt> <output.cpp> <namespace> <function>
//
// The source: "[NAME]" starts a menu; each following line is an item, indented by one tab per
// level below the menu's top, holding its caption, then a tab and its command's symbol, looked up in
// the command table (no command means 0). A line indented one level deeper than the one before it starts that
// item's submenu. Empty lines and lines that begin with "#" are skipped.
//
// Stored form, one level after another: an item is its caption length L (0 to 253), L bytes of
// UTF-8 caption and the id as a little-endian signed 32-bit number; 254 opens the submenu of the
// item just written, 255 ends a level.
//
// An item outside a menu, a menu named twice or left empty, a line indented more than one level
// deeper than the one before, an empty caption, one of 254 bytes or more, a caption that is not
// UTF-8 or a symbol the command table does not hold stops the build with the line that holds it.

#include "ByteTableSource.h"
#include "CommandSymbols.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

static bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

struct TMenuSource {
    std::vector<uint8_t> Bytes;
    int Depth = -1;
};

int main(int argc, char** argv)
{
    TCommandSymbols commands;
    if (const int code = TakeCommandTable(argc, argv, "MakeMenus", commands); code != 0)
        return code;
    if (argc != 5) {
        std::cerr << "usage: MakeMenus --commands <COMMANDHINTS.txt> <source.txt> <output.cpp> <namespace> "
                     "<function>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::map<std::string, TMenuSource> menus;
    TMenuSource* menu = nullptr;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        std::cerr << argv[1] << ":" << lineNumber << ": " << what << "\n";
        return 1;
    };
    auto close = [](TMenuSource& source, int depth) {
        for (; source.Depth > depth; --source.Depth)
            source.Bytes.push_back(255);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const std::string name = line.substr(1, line.size() - 2);
            if (line.back() != ']' || name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                    return std::isupper(static_cast<unsigned char>(c)) ||
                           std::isdigit(static_cast<unsigned char>(c)) || c == '_';
                }))
                return fail("a menu name is \"[NAME]\" in capitals");
            if (menu && menu->Bytes.empty())
                return fail("the menu before has no items");
            if (menus.count(name))
                return fail("menu " + name + " is given twice");
            menu = &menus[name];
            continue;
        }
        if (!menu)
            return fail("an item outside a menu");
        const int depth = int(line.find_first_not_of('\t'));
        if (depth < 0)
            return fail("an item without a caption");
        if (depth > menu->Depth + 1 || (menu->Bytes.empty() && depth > 0))
            return fail("the item is indented more than one level below the one before");
        const std::string rest = line.substr(size_t(depth));
        const size_t tab = rest.find('\t');
        const std::string caption = rest.substr(0, tab);
        int32_t id = 0;
        if (tab != std::string::npos) {
            const size_t start = rest.find_first_not_of('\t', tab);
            const std::string symbol = start == std::string::npos ? std::string() : rest.substr(start);
            if (!CommandOfSymbol(commands, symbol, id))
                return fail("\"" + symbol + "\" is no command of the command table");
        }
        if (caption.empty())
            return fail("an item without a caption");
        if (caption.size() > 253)
            return fail("the caption is 254 bytes or longer");
        if (!IsUtf8(caption))
            return fail("the caption is not UTF-8");
        if (depth == menu->Depth + 1 && !menu->Bytes.empty())
            menu->Bytes.push_back(254);
        else
            close(*menu, depth);
        menu->Depth = depth;
        menu->Bytes.push_back(uint8_t(caption.size()));
        menu->Bytes.insert(menu->Bytes.end(), caption.begin(), caption.end());
        for (int shift = 0; shift < 32; shift += 8)
            menu->Bytes.push_back(uint8_t(uint32_t(id) >> shift));
    }
    if (menu && menu->Bytes.empty())
        return fail("the last menu has no items");
    // The first item's depth 0 counts as the top level; its terminator ends the menu.
    for (auto& [name, source] : menus)
        close(source, -1);

    std::ostringstream out;
    out << "// Made by cmake/tools/MakeMenus.cpp from " << argv[1] << ".\n"
        << "#include <cctype>\n#include <cstdint>\n#include <span>\n#include <string_view>\n\nnamespace "
        << argv[3] << " {\n\n";
    int index = 0;
    for (const auto& [name, source] : menus) {
        out << "static const uint8_t Menu" << index++ << "[] = {";
        for (size_t i = 0; i < source.Bytes.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : "") << unsigned(source.Bytes[i]) << ",";
        out << "\n};\n";
    }
    out << "\nstruct TMenuEntry {\n    std::string_view Name;\n    std::span<const uint8_t> Data;\n};\n\n"
        << "static const TMenuEntry Entries[] = {\n";
    index = 0;
    for (const auto& [name, source] : menus)
        out << "    {\"" << name << "\", Menu" << index++ << "},\n";
    out << "};\n\nstd::span<const uint8_t> " << argv[4] << "(std::string_view name)\n{\n"
        << "    for (const TMenuEntry& entry : Entries) {\n"
        << "        if (entry.Name.size() != name.size())\n            continue;\n"
        << "        bool same = true;\n"
        << "        for (size_t i = 0; i < name.size() && same; ++i)\n"
        << "            same = std::toupper(static_cast<unsigned char>(name[i])) == entry.Name[i];\n"
        << "        if (same)\n            return entry.Data;\n    }\n    return {};\n}\n\n} // namespace "
        << argv[3] << "\n";
    return WriteSourceIfChanged(argv[2], out.str());
}
