/*
 * Implements the byte-wise cipher of the encrypted format, the keyed hash built from it, and the
 * manager that holds the keys of the current session. A password is hashed many times into a key
 * that enciphers only the two random session keys in the header; the body runs under those session
 * keys. Meanwhile the plain bytes are folded into an accumulator, whose hash is the check value at
 * the end of the file. Both directions depend on running state, so bytes must be handled in order,
 * starting right after a header call.
 */
#include "files/Encryption.h"

#include "host/base/TSecret.h"
#include "host/base/TickClock.h"

#include <cstring>
#include <sys/random.h>

namespace files {

// This program's own starting value of the keyed hash: any constant serves, and
// it makes files of the format this program's own.
static constexpr TKey16 StartingValue = {0x43, 0x6F, 0x72, 0x76, 0x61, 0x6C, 0x65, 0x6E,
                                         0x2D, 0x43, 0x4F, 0x44, 0x17, 0xA5, 0x3C, 0xE9};

const TKey16& KeyedHashStartingValue()
{
    return StartingValue;
}

// getrandom may deliver fewer bytes than asked or be interrupted, so filling goes on from where it
// stopped.
static void FillRandom(uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::getrandom(bytes + done, count - done, 0);
        if (got > 0)
            done += size_t(got);
    }
}

// The running state is reset together with the key; two instances given the same key then produce
// the same keystream.
void TCipherInstance::SetKey(const TKey16& key)
{
    Key = key;
    Si = 0;
    X1a2 = 0;
}

// Runs the eight 16-bit words of the key through one step each and folds the results into a byte.
// Si and X1a2 carry over to the next call, while the words in w are built anew from Key each time.
// Any change to the arithmetic makes existing files unreadable.
uint8_t TCipherInstance::NextKeystreamByte()
{
    uint16_t w[8];
    uint16_t inter = 0;
    for (int k = 0; k < 8; ++k) {
        const uint16_t keyWord = uint16_t(Key[size_t(2 * k)] << 8 | Key[size_t(2 * k + 1)]);
        // The previous word has already been through its step here, so each word depends on all
        // those before it.
        w[k] = k == 0 ? keyWord : uint16_t(w[k - 1] ^ keyWord);
        // One step of the cipher on word k, all arithmetic on 16 bits.
        uint16_t d = uint16_t(X1a2 + k);
        // With w as the word and S as the old Si, the swaps below amount to this: Si becomes w *
        // 0x015A, X1a2 becomes S + (X1a2 + k) * 0x4E35 + w * 0x015A, and w becomes w * 0x4E35 + 1.
        // The largest product, 65535 * 20021, still fits a 32-bit int before the cast cuts it to
        // 16 bits.
        uint16_t a = w[k];
        uint16_t e = 0x015A;
        std::swap(a, Si);
        std::swap(a, d);
        if (a != 0)
            a = uint16_t(a * 0x4E35);
        std::swap(a, e);
        if (a != 0) {
            a = uint16_t(a * Si);
            e = uint16_t(a + e);
        }
        std::swap(a, Si);
        a = uint16_t(a * 0x4E35);
        d = uint16_t(e + d);
        a = uint16_t(a + 1);
        X1a2 = d;
        w[k] = a;
        const uint16_t result = uint16_t(a ^ d);
        inter = k == 0 ? result : uint16_t(inter ^ result);
    }
    // The two halves are combined by XOR: 0x12AB gives 0x12 ^ 0xAB = 0xB9.
    return uint8_t((inter >> 8) ^ (inter & 0xFF));
}

void TCipherInstance::MixIntoKey(uint8_t byte)
{
    for (uint8_t& k : Key)
        k ^= byte;
}

uint8_t TCipherInstance::Encipher(uint8_t plain)
{
    const uint8_t out = uint8_t(plain ^ NextKeystreamByte());
    // The plain byte is mixed in here, and Decipher mixes in its output, which is that same plain
    // byte. Both sides thus keep the same key; mixing in the enciphered byte on one side would
    // break the match after the first byte.
    MixIntoKey(plain);
    return out;
}

uint8_t TCipherInstance::Decipher(uint8_t cipher)
{
    const uint8_t out = uint8_t(cipher ^ NextKeystreamByte());
    MixIntoKey(out);
    return out;
}

void TCipherInstance::Wipe()
{
    host::WipeBytes(Key.data(), Key.size());
    Si = 0;
    X1a2 = 0;
}

TEncryptionManager::TEncryptionManager()
{
    FillRandom(m_pool.data(), m_pool.size());
    // No cursor position or disk figure: on some desktops they are not there, and
    // the system's random bytes are better.
    FillRandom(m_memorySeed.data(), m_memorySeed.size());
}

TEncryptionManager::~TEncryptionManager()
{
    WipeKeys();
    host::WipeBytes(m_pool.data(), m_pool.size());
    host::WipeBytes(m_memorySeed.data(), m_memorySeed.size());
}

void TEncryptionManager::AddEntropy(uint8_t byte)
{
    m_pool[m_poolIndex] ^= uint8_t(byte ^ uint8_t(host::TickCount64()));
    m_poolIndex = (m_poolIndex + 1) % m_pool.size();
}

void TEncryptionManager::EncryptBuffer(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // The plain byte must be folded in before it is overwritten; DecryptBuffer folds it in
        // after deciphering, so both reach the same sum. The 17th byte lands in the same slot as
        // the first. The index carries over between calls, so the size of the chunks does not
        // matter.
        m_accumulator[m_accumulatorIndex] ^= bytes[i];
        m_accumulatorIndex = (m_accumulatorIndex + 1) % 16;
        // Each instance depends only on its own input, so enciphering a byte with
        // both in turn equals enciphering the buffer with one, then the other.
        bytes[i] = m_key2.Encipher(m_key1.Encipher(bytes[i]));
    }
}

void TEncryptionManager::DecryptBuffer(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = m_key1.Decipher(m_key2.Decipher(bytes[i]));
        m_accumulator[m_accumulatorIndex] ^= bytes[i];
        m_accumulatorIndex = (m_accumulatorIndex + 1) % 16;
    }
}

TKey16 TEncryptionManager::KeyedHash(const uint8_t* bytes, size_t count)
{
    // The hash borrows the first session instance and puts it back at the end, so it can be called
    // in the middle of a stream.
    const TCipherInstance saved = m_key1;
    m_key1.SetKey(StartingValue);
    TKey16 out{};
    size_t p = 0;
    for (size_t i = 0; i < count; ++i) {
        out[p] = m_key1.NextKeystreamByte();
        m_key1.MixIntoKey(bytes[i]);
        p = (p + 1) % 16;
    }
    // These 160 rounds pass over the 16 output bytes ten times, feeding each old value back into
    // the key. They run for empty input as well.
    for (int round = 0; round < 160; ++round) {
        const uint8_t d = out[p];
        out[p] = m_key1.NextKeystreamByte();
        m_key1.MixIntoKey(d);
        p = (p + 1) % 16;
    }
    m_key1 = saved;
    return out;
}

TKey16 TEncryptionManager::PasswordKey(std::string_view password, void (*progress)(int, void*), void* data)
{
    TKey16 key = KeyedHash(reinterpret_cast<const uint8_t*>(password.data()), password.size());
    // With the first hash above this makes 2049 hashes, which makes each password guess slow. The
    // number is part of the format: another count gives another key. The progress callback gets 0
    // to 2047 here and 2048 at the end.
    for (int step = 0; step < 2048; ++step) {
        if (progress)
            progress(step, data);
        key = KeyedHash(key.data(), key.size());
    }
    if (progress)
        progress(2048, data);
    return key;
}

void TEncryptionManager::LoadSessionKeys(const TKey16& a, const TKey16& b)
{
    m_key1.SetKey(a);
    m_key2.SetKey(b);
    // Clearing the accumulator here keeps the header's bytes out of the check value when the
    // session keys follow the password key.
    m_accumulator.fill(0);
    m_accumulatorIndex = 0;
}

void TEncryptionManager::BuildEncryptedHeader(uint8_t* header, std::string_view password)
{
    std::array<uint8_t, 32> fresh;
    FillRandom(fresh.data(), fresh.size());
    // Fresh random bytes are mixed into the pool rather than replacing it, so entropy gathered by
    // AddEntropy still counts. The two halves of these 32 bytes then give the two session keys.
    for (size_t i = 0; i < fresh.size(); ++i)
        m_pool[i] ^= fresh[i];
    host::WipeBytes(fresh.data(), fresh.size());
    TKey16 a = KeyedHash(m_pool.data(), 16);
    TKey16 b = KeyedHash(m_pool.data() + 16, 16);
    BuildEncryptedHeaderWithKeys(header, password, a, b);
    host::WipeBytes(a.data(), a.size());
    host::WipeBytes(b.data(), b.size());
}

// Session key A goes to bytes 10 to 25 and B to 26 to 41, and just these 32 bytes are enciphered
// with the password's key. On return the session keys are loaded and the body can be enciphered
// directly.
void TEncryptionManager::BuildEncryptedHeaderWithKeys(uint8_t* header, std::string_view password,
                                                      const TKey16& sessionA, const TKey16& sessionB)
{
    std::memcpy(header, EncryptedSignature.data(), EncryptedSignature.size());
    std::memcpy(header + 10, sessionA.data(), 16);
    std::memcpy(header + 26, sessionB.data(), 16);
    TKey16 key = PasswordKey(password);
    LoadSessionKeys(key, key);
    host::WipeBytes(key.data(), key.size());
    EncryptBuffer(header + 10, 32);
    LoadSessionKeys(sessionA, sessionB);
}

// Nothing here tells whether the password was right: a wrong one simply yields other session keys,
// which shows only once the payload or the trailer is checked.
void TEncryptionManager::OpenEncryptedHeader(uint8_t* header, std::string_view password)
{
    TKey16 key = PasswordKey(password);
    LoadSessionKeys(key, key);
    host::WipeBytes(key.data(), key.size());
    DecryptBuffer(header + 10, 32);
    TKey16 a, b;
    std::memcpy(a.data(), header + 10, 16);
    std::memcpy(b.data(), header + 26, 16);
    LoadSessionKeys(a, b);
    host::WipeBytes(a.data(), a.size());
    host::WipeBytes(b.data(), b.size());
}

TKey16 TEncryptionManager::TrailerValue()
{
    const TKey16 accumulator = m_accumulator;
    return KeyedHash(accumulator.data(), accumulator.size());
}

// After this the manager needs a new header call before it can handle another stream.
void TEncryptionManager::WipeKeys()
{
    m_key1.Wipe();
    m_key2.Wipe();
    host::WipeBytes(m_accumulator.data(), m_accumulator.size());
    m_accumulatorIndex = 0;
}

void TEncryptionManager::CipherWithMemoryKey(std::string_view in, bool encipher, host::TSecret& out)
{
    char buffer[host::TSecret::Capacity];
    // Text longer than a TSecret can hold is cut to its capacity.
    const size_t count = std::min(in.size(), sizeof buffer);
    std::memcpy(buffer, in.data(), count);
    // The session's own keys and accumulator stay as they were around the memory key's use.
    const TCipherInstance saved1 = m_key1, saved2 = m_key2;
    const TKey16 savedAccumulator = m_accumulator;
    const size_t savedIndex = m_accumulatorIndex;
    // The seed is drawn at random when the manager is created, so text enciphered for memory can
    // be read back only by that same manager, within this run.
    const TKey16 key = KeyedHash(m_memorySeed.data(), m_memorySeed.size());
    LoadSessionKeys(key, key);
    if (encipher)
        EncryptBuffer(reinterpret_cast<uint8_t*>(buffer), count);
    else
        DecryptBuffer(reinterpret_cast<uint8_t*>(buffer), count);
    m_key1 = saved1;
    m_key2 = saved2;
    m_accumulator = savedAccumulator;
    m_accumulatorIndex = savedIndex;
    (void)out.Assign(std::string_view(buffer, count));
    host::WipeBytes(buffer, sizeof buffer);
}

void TEncryptionManager::EncipherForMemory(std::string_view text, host::TSecret& out)
{
    CipherWithMemoryKey(text, true, out);
}

void TEncryptionManager::DecipherFromMemory(const host::TSecret& enciphered, host::TSecret& out)
{
    CipherWithMemoryKey(std::string_view(enciphered.Data(), enciphered.Size()), false, out);
}

TEncryptionManager& GetEncryptionManager()
{
    // There is one manager with one set of session keys, so one file's stream must be finished
    // before another one begins.
    static TEncryptionManager manager;
    return manager;
}

} // namespace files
