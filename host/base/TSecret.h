#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

/// A secret held in memory (a password, or a key derived from one): its bytes live in a fixed
/// buffer inside the object, which never reallocates, so no stale copy is left behind; the bytes
/// are wiped when the secret is cleared, replaced or destroyed. Copies are explicit (`Assign`).
class TSecret {
public:
    /// Room for a password of 64 characters of four UTF-8 bytes each.
    static constexpr size_t Capacity = 256;

    TSecret() = default;
    ~TSecret();
    TSecret(const TSecret&) = delete;
    TSecret& operator=(const TSecret&) = delete;

    /// Replaces the secret. Bytes beyond Capacity are refused: false, and the secret is left empty.
    [[nodiscard]] bool Assign(std::string_view bytes);
    /// Wipes the whole buffer.
    void Clear();

    bool Empty() const { return m_size == 0; }
    size_t Size() const { return m_size; }
    const char* Data() const { return m_bytes; }
    std::string_view View() const { return {m_bytes, m_size}; }

private:
    char m_bytes[Capacity] = {};
    size_t m_size = 0;
};

/// Overwrites memory with zeros in a way the compiler may not leave out as a dead store.
void WipeBytes(void* data, size_t size);

} // namespace host
