// Writes bytes as a C++ source with one function that returns them, for the build tools that
// compile the program's text tables.

#pragma once

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

/// Appends a 32-bit little-endian value.
inline void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

/// Checks a table tool's arguments (<source.txt> <output.cpp> <namespace> <function>) and opens its
/// source; returns 0, or the exit code after saying what is wrong.
inline int OpenTableSource(int argc, char** argv, const char* tool, std::ifstream& in)
{
    if (argc != 5) {
        std::cerr << "usage: " << tool << " <source.txt> <output.cpp> <namespace> <function>\n";
        return 2;
    }
    in.open(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    return 0;
}

/// Writes `text` to `output` unless the file already holds it, so that nothing rebuilds for
/// nothing. Returns the tool's exit code: 0, or 1 when the output cannot be written.
inline int WriteSourceIfChanged(const char* output, const std::string& text)
{
    std::ifstream old(output, std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text)
        return 0;
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}

/// Writes `bytes` to `output` as `std::span<const uint8_t> <function>()` in `nameSpace`, naming
/// `tool` and `source` in its first line. Only a changed table touches the output, so that nothing
/// rebuilds for nothing. Returns the tool's exit code: 0, or 1 when the output cannot be written.
inline int WriteByteTableSource(const char* tool, const char* source, const char* output,
                                const char* nameSpace, const char* function,
                                const std::vector<uint8_t>& bytes)
{
    std::ostringstream out;
    out << "// Made by " << tool << " from " << source << ".\n"
        << "#include <cstdint>\n#include <span>\n\nnamespace " << nameSpace << " {\n\nstatic const uint8_t "
        << function << "Bytes[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : "") << unsigned(bytes[i]) << ",";
    out << "\n};\n\nstd::span<const uint8_t> " << function << "()\n{\n    return " << function
        << "Bytes;\n}\n\n} // namespace " << nameSpace << "\n";
    return WriteSourceIfChanged(output, out.str());
}
