// Compiles a text source of "id<TAB>text" lines into the id-table layout the program looks texts up
// in (a 32-bit count N, the N ids ascending, N entries of offset * 1024 + length, then the UTF-8
// texts; little-endian), written as a C++ source with one function that returns the bytes.
//
//   MakeIdTable <source.txt> <output.cpp> <namespace> <function>
//   MakeIdTable --enum <source.txt> <output.h> <namespace> <EnumName>
//   MakeIdTable --commands <COMMANDHINTS.txt> <source.txt> <output.cpp> <namespace> <function>
//
// A source may name its ids: "id<TAB>Symbol<TAB>text" lines. The table leaves the symbol out, and a
// line with no text gives no entry. With --enum the tool writes a header instead, holding
// `enum class <EnumName> : int32_t` with one enumerator per symbol.
//
// With --commands the source's lines name commands by symbol ("Symbol<TAB>text"): each symbol is
// looked up in the command table, and one the table does not hold stops the build.
//
// Empty lines and lines that begin with "#" are skipped. An id that is not a decimal number, an id
// given twice, a text of 1024 bytes or more, a text that is not UTF-8, and (with --enum) a missing,
// malformed or repeated symbol stop the build with the line that holds it.

#include "ByteTableSource.h"
#include "CommandSymbols.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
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

static bool IsSymbol(const std::string& symbol)
{
    if (symbol.empty() || !std::isupper(static_cast<unsigned char>(symbol[0])))
        return false;
    return std::all_of(symbol.begin(), symbol.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

/// The header of the enumeration: one enumerator per symbol, in id order.
static std::string EnumHeader(const char* source, const char* nameSpace, const char* enumName,
                              const std::map<int64_t, std::string>& symbols)
{
    std::ostringstream out;
    out << "// Made by cmake/tools/MakeIdTable.cpp from " << source << "; edit that file.\n"
        << "#pragma once\n\n#include <compare>\n#include <cstdint>\n\nnamespace " << nameSpace
        << " {\n\nenum class " << enumName << " : int32_t {\n";
    for (const auto& [id, symbol] : symbols)
        out << "    " << symbol << " = " << id << ",\n";
    // Ids travel as numbers (menus, hot keys, settings, the command manager's routing): an id compares
    // with an enumerator, and an offset from an enumerator reads as one subtraction.
    out << "};\n\n/// The number of the id, as menus, hot keys and settings store it.\n"
        << "constexpr int32_t Id(" << enumName << " value)\n{\n    return static_cast<int32_t>(value);\n}\n\n"
        << "constexpr bool operator==(int32_t id, " << enumName << " value)\n{\n"
        << "    return id == static_cast<int32_t>(value);\n}\n\n"
        << "constexpr std::strong_ordering operator<=>(int32_t id, " << enumName << " value)\n{\n"
        << "    return id <=> static_cast<int32_t>(value);\n}\n\n"
        << "/// How far `id` lies past `base`.\n"
        << "constexpr int32_t operator-(int32_t id, " << enumName << " base)\n{\n"
        << "    return id - static_cast<int32_t>(base);\n}\n\n"
        << "} // namespace " << nameSpace << "\n";
    return out.str();
}

int main(int argc, char** argv)
{
    const bool enumMode = argc > 1 && std::string(argv[1]) == "--enum";
    if (enumMode) {
        --argc;
        ++argv;
    }
    TCommandSymbols commands;
    const bool byCommand = !enumMode && argc > 1 && std::string(argv[1]) == "--commands";
    if (byCommand)
        if (const int code = TakeCommandTable(argc, argv, "MakeIdTable", commands); code != 0)
            return code;
    std::ifstream in;
    if (const int code = OpenTableSource(argc, argv, "MakeIdTable", in); code != 0)
        return code;
    std::map<int64_t, std::string> texts;
    std::map<int64_t, std::string> symbols;
    std::set<std::string> symbolsSeen;
    // A source names its ids when any of its lines holds two tabs; then every line's second field is
    // its symbol.
    std::vector<std::string> lines;
    bool named = enumMode;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!byCommand && !line.empty() && line[0] != '#' && std::count(line.begin(), line.end(), '\t') >= 2)
            named = true;
        lines.push_back(line);
    }
    int lineNumber = 0;
    for (const std::string& line : lines) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        const std::string idText = line.substr(0, tab);
        std::string text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        std::string symbol;
        if (const size_t second = text.find('\t'); second != std::string::npos) {
            symbol = text.substr(0, second);
            text = text.substr(second + 1);
        } else if (named) {
            symbol = text;
            text.clear();
        }
        auto fail = [&](const std::string& what) {
            std::cerr << argv[1] << ":" << lineNumber << ": " << what << "\n";
            return 1;
        };
        int64_t id = 0;
        if (byCommand) {
            int32_t command = 0;
            if (!CommandOfSymbol(commands, idText, command))
                return fail("\"" + idText + "\" is no command of the command table");
            id = command;
        } else {
            if (idText.empty() || idText.size() > 10 || !std::all_of(idText.begin(), idText.end(), ::isdigit))
                return fail("the id is not a decimal number");
            id = std::stoll(idText);
        }
        if (id > INT32_MAX)
            return fail("the id is too large");
        if (texts.count(id) || symbols.count(id))
            return fail("id " + idText + " is given twice");
        if (enumMode) {
            if (!IsSymbol(symbol))
                return fail("the symbol \"" + symbol + "\" is not an UpperCamelCase name");
            if (!symbolsSeen.insert(symbol).second)
                return fail("the symbol " + symbol + " is given twice");
            symbols.emplace(id, symbol);
            continue;
        }
        if (text.size() >= 1024)
            return fail("the text is 1024 bytes or longer");
        if (!IsUtf8(text))
            return fail("the text is not UTF-8");
        if (named && text.empty())
            continue;
        texts.emplace(id, text);
    }
    if (enumMode)
        return WriteSourceIfChanged(argv[2], EnumHeader(argv[1], argv[3], argv[4], symbols));

    std::vector<uint8_t> bytes;
    const uint32_t count = uint32_t(texts.size());
    Put32(bytes, count);
    for (const auto& [id, text] : texts)
        Put32(bytes, uint32_t(id));
    uint64_t offset = 4 + 8 * uint64_t(count);
    for (const auto& [id, text] : texts) {
        if (offset >= (uint64_t(1) << 22)) {
            std::cerr << argv[1] << ": the texts pass 4 MiB\n";
            return 1;
        }
        Put32(bytes, uint32_t(offset * 1024 + text.size()));
        offset += text.size();
    }
    for (const auto& [id, text] : texts)
        bytes.insert(bytes.end(), text.begin(), text.end());

    return WriteByteTableSource("cmake/tools/MakeIdTable.cpp", argv[1], argv[2], argv[3], argv[4], bytes);
}
