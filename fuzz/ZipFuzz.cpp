// Reads any bytes as a ZIP archive: the directory walk, every entry read within
// its budgets, a few extracted to files. What was read, written again by our own
// writer, must read back the same.

#include "packages/zip/ZipReader.h"
#include "packages/zip/ZipWriter.h"

#include "files/ZipProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    files::TRandomSource source;
    source.Block = data;
    source.Size = size;
    (void)files::ReadZipEntry(source, "mimetype", 1024);
    packages::TUnpackedZip zip;
    if (!zip.Open(source))
        return 0;
    std::vector<std::pair<std::string, std::string>> read;
    int extracted = 0;
    for (const packages::TUnpackedZip::TEntry& entry : zip.Entries()) {
        auto bytes = zip.Read(entry.Name);
        if (!bytes)
            continue;
        if (extracted++ < 2) {
            // An extracted file holds what the entry holds.
            auto path = zip.ExtractToFile(entry.Name);
            if (path) {
                std::ifstream in(path.Value(), std::ios::binary);
                const std::string written((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
                if (written != bytes.Value())
                    __builtin_trap();
            }
        }
        read.emplace_back(entry.Name, bytes.TakeValue());
    }

    packages::TMemoryZipSink sink;
    packages::TZipFile out(sink);
    for (const auto& [name, bytes] : read)
        out.AddEntry(name, bytes, packages::TZipMethod::Deflated, packages::TZipTime{});
    if (!out.Close())
        return 0; // a name too long for an archive
    files::TRandomSource again;
    again.Block = reinterpret_cast<const uint8_t*>(sink.Bytes.data());
    again.Size = sink.Bytes.size();
    packages::TUnpackedZip copy;
    if (!copy.Open(again))
        __builtin_trap();
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i].second.empty())
            continue; // empty entries are not listed
        auto bytes = copy.Read(out.Names()[i]);
        if (!bytes || bytes.Value() != read[i].second)
            __builtin_trap();
    }
    return 0;
}
