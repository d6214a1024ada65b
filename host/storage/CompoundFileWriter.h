#pragma once

#include <cstdint>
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

private:
    struct TStream {
        std::u16string Name;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TStream> m_streams;
};

} // namespace host
