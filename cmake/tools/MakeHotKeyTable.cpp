// Compiles the default hot keys ("key<TAB>Command" lines, the key as menus show it, the command by
// its symbol in the command table, "-" for the chord prefixes, which run no command) into the
// hot-key table the program reads: the array of 32-bit hot-key codes (byte 0 the modifiers, 1 Shift,
// 2 Alt, 4 Ctrl; byte 1 the virtual key; byte 2 the second key of a chord), then the array of command
// ids, little-endian, written as a C++ source with one function that returns the bytes.
//
//   MakeHotKeyTable --commands <COMMANDHINTS.txt> <source.txt> <output.cpp> <namespace> <function>
//
// Empty lines and lines that begin with "#" are skipped. A key that cannot be read, a symbol the
// command table does not hold, or command ids out of ascending order (after the leading chord prefixes
// of command 0) stop the build with the line that holds them.

#include "ByteTableSource.h"
#include "CommandSymbols.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The virtual key of one key name; 0 when unknown.
static uint32_t KeyOf(std::string name)
{
    static const std::map<std::string, uint32_t> named = {
        {"Ret.arr.", 0x08},   {"Tab", 0x09},        {"Entrée", 0x0D},   {"Échap", 0x1B}, {"Espace", 0x20},
        {"Page préc.", 0x21}, {"Page suiv.", 0x22}, {"Fin", 0x23},      {"Début", 0x24}, {"Gauche", 0x25},
        {"Haut", 0x26},       {"Droite", 0x27},     {"Bas", 0x28},      {"Inser", 0x2D}, {"Suppr", 0x2E},
        {"[=]", 0x3D},        {"[OEM+]", 0xBB},     {"[OEM102]", 0xE2},
    };
    const std::string keypad = " (pavé num.)";
    if (name.size() > keypad.size() &&
        name.compare(name.size() - keypad.size(), keypad.size(), keypad) == 0) {
        name.resize(name.size() - keypad.size());
        static const std::map<std::string, uint32_t> pad = {
            {"*", 0x6A}, {"+", 0x6B}, {"-", 0x6D}, {"/", 0x6F}};
        if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
            return 0x60 + uint32_t(name[0] - '0');
        auto found = pad.find(name);
        return found == pad.end() ? 0 : found->second;
    }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return uint32_t(name[0]);
    if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos &&
        name.size() <= 3) {
        const int n = std::stoi(name.substr(1));
        return n >= 1 && n <= 24 ? uint32_t(0x6F + n) : 0;
    }
    if (name.size() == 6 && name.compare(0, 3, "[0x") == 0 && name[5] == ']') {
        const std::string hex = name.substr(3, 2);
        if (hex.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos)
            return uint32_t(std::stoul(hex, nullptr, 16));
    }
    auto found = named.find(name);
    return found == named.end() ? 0 : found->second;
}

// One key with its modifiers ("Ctrl+Maj+K"); 0 when it cannot be read.
static uint32_t StrokeOf(std::string text, bool modifiersAllowed)
{
    uint32_t modifiers = 0;
    for (;;) {
        const std::pair<const char*, uint32_t> prefixes[] = {{"Ctrl+", 4}, {"Maj+", 1}, {"Alt+", 2}};
        bool found = false;
        for (const auto& [prefix, bit] : prefixes) {
            const std::string p = prefix;
            if (text.size() > p.size() && text.compare(0, p.size(), p) == 0) {
                modifiers |= bit;
                text.erase(0, p.size());
                found = true;
            }
        }
        if (!found)
            break;
    }
    if (modifiers != 0 && !modifiersAllowed)
        return 0;
    uint32_t key = KeyOf(text);
    // Alt alone with the keypad's 5 is the key it sends without Num Lock (12): with Num Lock on,
    // Alt and keypad digits type a character code.
    if (key == 0x65 && modifiers == 2)
        key = 0x0C;
    return key == 0 ? 0 : modifiers | (key << 8);
}

int main(int argc, char** argv)
{
    TCommandSymbols symbols;
    if (const int code = TakeCommandTable(argc, argv, "MakeHotKeyTable", symbols); code != 0)
        return code;
    std::ifstream in;
    if (const int code = OpenTableSource(argc, argv, "MakeHotKeyTable", in); code != 0)
        return code;
    std::vector<uint32_t> codes, commands;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        auto fail = [&](const std::string& what) {
            std::cerr << argv[1] << ":" << lineNumber << ": " << what << "\n";
            return 1;
        };
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return fail("no tab between the key and the command");
        const std::string keyText = line.substr(0, tab), commandText = line.substr(tab + 1);
        int32_t command = 0;
        if (commandText != "-" && !CommandOfSymbol(symbols, commandText, command))
            return fail("\"" + commandText + "\" is no command of the command table");
        const size_t comma = keyText.find(", ");
        uint32_t code = StrokeOf(keyText.substr(0, comma), true);
        if (code != 0 && comma != std::string::npos) {
            const uint32_t second = StrokeOf(keyText.substr(comma + 2), false);
            code = second == 0 ? 0 : code | ((second >> 8) << 16);
        }
        if (code == 0)
            return fail("the key \"" + keyText + "\" cannot be read");
        if (!commands.empty() && uint32_t(command) < commands.back())
            return fail("the command ids are not in ascending order");
        codes.push_back(code);
        commands.push_back(uint32_t(command));
    }

    std::vector<uint8_t> bytes;
    for (uint32_t code : codes)
        Put32(bytes, code);
    for (uint32_t command : commands)
        Put32(bytes, command);

    return WriteByteTableSource("cmake/tools/MakeHotKeyTable.cpp", argv[1], argv[2], argv[3], argv[4], bytes);
}
