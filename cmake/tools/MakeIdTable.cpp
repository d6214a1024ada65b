// Compiles a text source of "id<TAB>text" lines into the id-table layout the program looks texts up
// in (a 32-bit count N, the N ids ascending, N entries of offset * 1024 + length, then the UTF-8
// texts; little-endian), written as a C++ source with one function that returns the bytes.
//
//   MakeIdTable <source.txt> <output.cpp> <namespace> <function>
//
// Empty lines and lines that begin with "#" are skipped. An id that is not a decimal number, an id
// given twice, a text of 1024 bytes or more, or a text that is not UTF-8 stops the build with the
// line that holds it.

#include "ByteTableSource.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

static void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: MakeIdTable <source.txt> <output.cpp> <namespace> <function>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::map<int64_t, std::string> texts;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        const std::string idText = line.substr(0, tab);
        const std::string text = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        auto fail = [&](const std::string& what) {
            std::cerr << argv[1] << ":" << lineNumber << ": " << what << "\n";
            return 1;
        };
        if (idText.empty() || idText.size() > 10 || !std::all_of(idText.begin(), idText.end(), ::isdigit))
            return fail("the id is not a decimal number");
        const int64_t id = std::stoll(idText);
        if (id > INT32_MAX)
            return fail("the id is too large");
        if (texts.count(id))
            return fail("id " + idText + " is given twice");
        if (text.size() >= 1024)
            return fail("the text is 1024 bytes or longer");
        if (!IsUtf8(text))
            return fail("the text is not UTF-8");
        texts.emplace(id, text);
    }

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
