// Writes bytes as a C++ source with one function that returns them, for the build tools that
// compile the program's text tables.

#pragma once

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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
    std::ifstream old(output, std::ios::binary);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == out.str())
        return 0;
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
