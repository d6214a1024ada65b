#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

/// Builds a version-3 compound file (512-byte sectors) holding streams of the
/// root storage. The output depends on the streams alone: class ids and times
/// are zero, sectors follow the order the streams were added in.
class TCompoundFileWriter {
public:
    /// Adds a stream; names are unique and at most 31 characters.
    void AddStream(std::u16string name, std::vector<uint8_t> bytes);
    /// The whole file.
    std::vector<uint8_t> Build() const;
    /// The whole file, in order, through `sink` (no copy of the streams is made).
    void Build(const std::function<void(const uint8_t*, size_t)>& sink) const;
    /// The size of the file Build gives.
    uint64_t FileSize() const;

private:
    struct TStream {
        std::u16string Name;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TStream> m_streams;
};

} // namespace host
