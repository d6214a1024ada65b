// Reads the command table (resources/commands/COMMANDHINTS.txt: "id<TAB>Symbol[<TAB>name]" lines) for
// the build tools whose sources name commands by symbol, so that a row naming an unknown command stops
// the build.

#pragma once

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

/// The command ids by symbol.
using TCommandSymbols = std::map<std::string, int32_t>;

/// Reads the command table at `path`; false (having said why) when it cannot be read.
inline bool ReadCommandSymbols(const std::string& path, TCommandSymbols& symbols)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const size_t end = line.find_first_of("\t\r", tab + 1);
        symbols[line.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1)] =
            int32_t(std::stoll(line.substr(0, tab)));
    }
    return true;
}

/// Takes a leading "--commands <table>" off the arguments and reads that table into `symbols`.
/// Returns 0, or the exit code after saying what is wrong (the option missing, the table unreadable).
inline int TakeCommandTable(int& argc, char**& argv, const char* tool, TCommandSymbols& symbols)
{
    if (argc < 3 || std::string(argv[1]) != "--commands") {
        std::cerr << tool << ": the first arguments are --commands <COMMANDHINTS.txt>\n";
        return 2;
    }
    if (!ReadCommandSymbols(argv[2], symbols))
        return 1;
    argc -= 2;
    argv += 2;
    return 0;
}

/// The id of the command named `symbol`; false when the table has no such command.
inline bool CommandOfSymbol(const TCommandSymbols& symbols, const std::string& symbol, int32_t& id)
{
    const auto found = symbols.find(symbol);
    if (found == symbols.end())
        return false;
    id = found->second;
    return true;
}
