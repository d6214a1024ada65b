#pragma once

// A 128-bit digest of words and bytes, to tell whether two things are the same without keeping
// them (an image drawn before, a line painted before). Not for security.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace host {

struct TDigest {
    uint64_t A = 0x9E3779B97F4A7C15ull;
    uint64_t B = 0xC2B2AE3D27D4EB4Full;
    void Add(uint64_t word)
    {
        A = (A ^ word) * 0x100000001B3ull;
        A ^= A >> 32;
        B = (B + word) * 0xFF51AFD7ED558CCDull;
        B ^= B >> 29;
    }
    /// The size first, then the bytes eight at a time.
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        Add(uint64_t(size));
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            Add(word);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, bytes + i, size - i);
        Add(tail);
    }
    std::pair<uint64_t, uint64_t> Value() const { return {A, B}; }
    /// Both halves folded into one word, never 0.
    uint64_t Word() const { return (A ^ (B * 0x9E3779B97F4A7C15ull)) | 1; }
};

} // namespace host
