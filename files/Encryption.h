#pragma once

// The encrypted document format: RTF enciphered under a password with two
// cascaded 128-bit stream ciphers, session keys drawn from an entropy pool,
// and a keyed-hash check value after the payload.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {
class TSecret;
}

namespace files {

/// The signature that opens an encrypted file, in the clear.
constexpr std::string_view EncryptedSignature = "987D Ttcad";
/// Signature and the two enciphered session keys.
constexpr size_t EncryptedHeaderSize = 42;
constexpr size_t EncryptedTrailerSize = 16;
/// The most bytes a damaged encrypted file can have: no room for a document between the header
/// and the check value.
constexpr size_t MinEncryptedFileSize = EncryptedHeaderSize + EncryptedTrailerSize;

using TKey16 = std::array<uint8_t, 16>;

/// One instance of the stream cipher: a 16-byte key and its two state words.
struct TCipherInstance {
    TKey16 Key{};
    uint16_t Si = 0;
    uint16_t X1a2 = 0;

    void SetKey(const TKey16& key);
    /// The next keystream byte (before the key takes the text byte).
    uint8_t NextKeystreamByte();
    /// XORs a byte into every key byte.
    void MixIntoKey(uint8_t byte);
    uint8_t Encipher(uint8_t plain);
    uint8_t Decipher(uint8_t cipher);
    void Wipe();
};

/// All cipher state of the program: the two keys, the plaintext accumulator,
/// the entropy pool and the memory key's seed. One instance (GetEncryptionManager).
class TEncryptionManager {
public:
    TEncryptionManager();
    ~TEncryptionManager();
    TEncryptionManager(const TEncryptionManager&) = delete;
    TEncryptionManager& operator=(const TEncryptionManager&) = delete;

    /// Mixes a byte of user input (a key or a mouse event) into the pool.
    void AddEntropy(uint8_t byte);

    /// Enciphers in place, continuing the current state; the plaintext joins the accumulator.
    void EncryptBuffer(uint8_t* bytes, size_t count);
    void DecryptBuffer(uint8_t* bytes, size_t count);
    /// The keyed hash of the bytes; key 1 is borrowed and restored.
    TKey16 KeyedHash(const uint8_t* bytes, size_t count);
    /// The key of a password: its hash, hashed again 2,048 times. `progress`
    /// is told every step (0 to 2,048) when given.
    TKey16 PasswordKey(std::string_view password, void (*progress)(int step, void* data) = nullptr,
                       void* data = nullptr);

    /// Fills the 42 header bytes with the signature and fresh session keys
    /// enciphered under the password, and makes the manager ready to encipher
    /// the payload. Fresh random bytes join the pool at every call, so two saves
    /// never share keys.
    void BuildEncryptedHeader(uint8_t* header, std::string_view password);
    /// The same with given session keys (the pool is not used).
    void BuildEncryptedHeaderWithKeys(uint8_t* header, std::string_view password, const TKey16& sessionA,
                                      const TKey16& sessionB);
    /// Deciphers the session keys of a header in place and makes the manager
    /// ready to decipher the payload.
    void OpenEncryptedHeader(uint8_t* header, std::string_view password);
    /// The check value of the payload so far: the keyed hash of the accumulator.
    TKey16 TrailerValue();
    /// Resets every key, state word and the accumulator to zero.
    void WipeKeys();

    /// Enciphers or deciphers text kept in memory under the memory key (the same
    /// text always gives the same bytes within one run).
    void EncipherForMemory(std::string_view text, host::TSecret& out);
    void DecipherFromMemory(const host::TSecret& enciphered, host::TSecret& out);

private:
    /// Enciphers or deciphers with the key made from the memory seed (at most a secret's capacity).
    void CipherWithMemoryKey(std::string_view in, bool encipher, host::TSecret& out);
    void LoadSessionKeys(const TKey16& a, const TKey16& b);

    TCipherInstance m_key1;
    TCipherInstance m_key2;
    size_t m_accumulatorIndex = 0;
    std::array<uint8_t, 32> m_pool{};
    size_t m_poolIndex = 0;
    TKey16 m_memorySeed{};
    TKey16 m_accumulator{};
};

/// The one manager, made on first use.
TEncryptionManager& GetEncryptionManager();

/// The fixed starting key of the keyed hash.
const TKey16& KeyedHashStartingValue();

} // namespace files
