/*
 * Splits RTF input into control words and data bytes, and maps words to their ids. The scanner
 * reduces letters to lower case through the byte classes and leaves a token, whose letters the
 * lookup then searches in a bucket chosen by the first two of them. The index is shared by all
 * callers and filled once from the keyword table, so whatever reads it has to call
 * BuildRtfKeywordIndex first. The byte classes and the destination flags are separate tables that
 * fill themselves on first use. The scanner and the decoders move the window's position as they
 * consume bytes, while the two tests on a const window only look ahead.
 */
#include "files/rtf/RtfKeywords.h"

#include "files/ReadWindow.h"

#include <array>
#include <cstring>
#include <mutex>

namespace files {

namespace {

/// One bucket of the index: the words beginning with two given letters.
struct TBucket {
    // The two-letter word is kept apart from the range because it needs no text comparison. For
    // "cf" and "cfpat" the bucket holds cf here and cfpat as both FirstId and LastId; -1 means
    // there is no such word.
    int16_t TwoLetterId = -1;
    int16_t FirstId = -1;
    int16_t LastId = -1;
};

struct TKeywordIndex {
    // Indexed by letter, 'a' at 0; -1 where the letter alone is no word.
    std::array<int16_t, 26> OneLetter;
    std::array<TBucket, 26 * 26> Buckets;
    std::array<uint8_t, RtfWord::Count> Lengths;
};

} // namespace

// The object exists from the first call, but its contents mean nothing until BuildIndex has run:
// zeroed entries would pass for id 0.
static TKeywordIndex& Index()
{
    static TKeywordIndex index;
    return index;
}

static std::once_flag g_indexBuilt;

static void BuildIndex()
{
    TKeywordIndex& index = Index();
    // The fills must come before the loop, which writes only the slots that have a word and takes
    // a negative FirstId as a sign of an empty bucket.
    index.OneLetter.fill(-1);
    index.Buckets.fill(TBucket());
    for (int id = 0; id < RtfWord::Count; ++id) {
        const char* word = RtfKeywordText(id);
        const size_t length = std::strlen(word);
        index.Lengths[size_t(id)] = uint8_t(length);
        // A one-letter word has its terminator at word[1], which would give a bucket number out of
        // place, so it is stored and left here.
        if (length == 1) {
            index.OneLetter[size_t(word[0] - 'a')] = int16_t(id);
            continue;
        }
        // "bkmkend" falls in bucket 1 * 26 + 10 = 36. The first two characters of every longer
        // word must be 'a' to 'z' for this to stay within the array.
        TBucket& bucket = index.Buckets[size_t(word[0] - 'a') * 26 + size_t(word[1] - 'a')];
        if (length == 2) {
            bucket.TwoLetterId = int16_t(id);
        } else {
            // Ascending order makes each bucket's first id its smallest.
            bucket.LastId = int16_t(id);
            if (bucket.FirstId < 0)
                bucket.FirstId = int16_t(id);
        }
    }
}

void BuildRtfKeywordIndex()
{
    // Threads that arrive during the build wait for it to finish, and later calls return at once,
    // so callers may repeat this freely.
    std::call_once(g_indexBuilt, BuildIndex);
}

size_t RtfKeywordLength(int id)
{
    BuildRtfKeywordIndex();
    return id >= 0 && id < RtfWord::Count ? Index().Lengths[size_t(id)] : 0;
}

bool IsRtfDestinationWord(int id)
{
    // Initialised on the first call, under the language's lock for local statics; it does not need
    // the keyword index.
    static const std::array<bool, RtfWord::Count> table = [] {
        std::array<bool, RtfWord::Count> t{};
        for (int16_t word : RtfDestinationWords())
            t[size_t(word)] = true;
        return t;
    }();
    return id >= 0 && id < RtfWord::Count && table[size_t(id)];
}

int LookupRtfKeyword(std::string_view letters)
{
    BuildRtfKeywordIndex();
    const TKeywordIndex& index = Index();
    const size_t n = letters.size();
    if (n == 0 || n > MaxRtfWordLetters)
        return RtfWord::Unknown;
    // Only the first two letters are checked, since only they become array indexes. Upper case
    // fails here, so the caller must pass lower case.
    for (char c : letters.substr(0, 2))
        if (c < 'a' || c > 'z')
            return RtfWord::Unknown;
    if (n == 1)
        return index.OneLetter[size_t(letters[0] - 'a')];
    const TBucket& bucket = index.Buckets[size_t(letters[0] - 'a') * 26 + size_t(letters[1] - 'a')];
    if (n == 2)
        return bucket.TwoLetterId;
    if (bucket.FirstId < 0)
        return RtfWord::Unknown;
    // The ids from FirstId to LastId all share the first two letters because the table is sorted;
    // an unsorted word would mix foreign words into the range. That is why the comparison may
    // start at the third letter. Testing the length first keeps memcmp inside both strings and
    // stops "aftnsep" from matching "aftnsepc".
    for (int id = bucket.FirstId; id <= bucket.LastId; ++id) {
        if (index.Lengths[size_t(id)] == n &&
            std::memcmp(RtfKeywordText(id) + 2, letters.data() + 2, n - 2) == 0)
            return id;
    }
    return RtfWord::Unknown;
}

namespace {
struct TByteClasses {
    std::array<uint8_t, 256> Letter{};
    std::array<uint8_t, 256> Hex{};
    std::array<bool, 256> Plain{};
    TByteClasses()
    {
        // 0 is a valid digit value, so 255 has to mark the bytes that are no digit.
        Hex.fill(255);
        for (int c = 0; c < 256; ++c) {
            if (c >= 'a' && c <= 'z')
                Letter[size_t(c)] = uint8_t(c);
            else if (c >= 'A' && c <= 'Z')
                Letter[size_t(c)] = uint8_t(c - 'A' + 'a');
            if (c >= '0' && c <= '9')
                Hex[size_t(c)] = uint8_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                Hex[size_t(c)] = uint8_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                Hex[size_t(c)] = uint8_t(c - 'A' + 10);
            Plain[size_t(c)] = c >= 0x20 && c != '\\' && c != '{' && c != '}' && c != 0xA0;
        }
    }
};
} // namespace

static const TByteClasses& Classes()
{
    static const TByteClasses classes;
    return classes;
}

const bool* RtfPlainTextTable()
{
    return Classes().Plain.data();
}

uint8_t RtfLetterClass(uint8_t byte)
{
    return Classes().Letter[byte];
}

uint8_t RtfHexValue(uint8_t byte)
{
    return Classes().Hex[byte];
}

bool IsRtfPlainText(uint8_t byte)
{
    return Classes().Plain[byte];
}

void ScanRtfControlWord(TReadWindow& in, TRtfToken& token)
{
    const TByteClasses& classes = Classes();
    token.LetterCount = 0;
    token.HasParam = false;
    token.Param = 0;
    // Refills move the bytes, so the scan works by offsets from the position.
    for (;;) {
        if (!in.Ensure(1))
            return;
        const uint8_t letter = classes.Letter[uint8_t(in.Peek())];
        if (!letter)
            break;
        // The count stops at MaxRtfWordLetters + 1, here 33, which is enough to mark the word as
        // too long. Its remaining letters are still consumed, so they do not turn up as text.
        if (token.LetterCount < MaxRtfWordLetters)
            token.Letters[token.LetterCount] = char(letter);
        if (token.LetterCount <= MaxRtfWordLetters)
            ++token.LetterCount;
        in.Advance(1);
    }
    int next = in.Peek();
    // A space straight after the letters belongs to the token and is swallowed. Any other byte
    // that is no part of a number stays for the next read.
    if (next == ' ') {
        in.Advance(1);
        return;
    }
    bool negative = false;
    if (next == '-') {
        negative = true;
        token.HasParam = true;
        in.Advance(1);
    }
    // The number is gathered unsigned because signed overflow would be undefined. For "\li-720 "
    // value reaches 720 and 0u - 720 converts to -720; 4294967297 wraps to 1. A '-' without digits
    // leaves Param at 0 with HasParam set.
    uint32_t value = 0;
    for (;;) {
        if (!in.Ensure(1))
            break;
        next = in.Peek();
        if (next < '0' || next > '9')
            break;
        token.HasParam = true;
        value = value * 10 + uint32_t(next - '0'); // wraps at 32 bits, as writers of long numbers expect
        in.Advance(1);
    }
    token.Param = int32_t(negative ? 0u - value : value);
    if (in.Ensure(1) && in.Peek() == ' ')
        in.Advance(1);
}

bool IsRtfControlWordAt(const TReadWindow& in, size_t offset)
{
    // Peek gives a negative number where there is no byte, so this is tested before the cast to
    // uint8_t. Neither of these tests calls Ensure; the caller must have the bytes in the window
    // already.
    const int next = in.Peek(offset + 1);
    return in.Peek(offset) == '\\' && next >= 0 && RtfLetterClass(uint8_t(next)) != 0;
}

bool IsRtfStarGroupAt(const TReadWindow& in, size_t offset)
{
    return in.Peek(offset) == '{' && in.Peek(offset + 1) == '\\' && in.Peek(offset + 2) == '*';
}

size_t DecodeRtfQuotedHexRun(TReadWindow& in, uint8_t* target, size_t maximum)
{
    size_t written = 0;
    while (written < maximum) {
        // The result is not tested because a run may end near the end of the input; the Peek calls
        // below then yield negative values, which count as missing digits. When `maximum` stops
        // the loop, the position is at the next escape and another call can go on from there.
        in.Ensure(4);
        if (in.Peek(0) != '\\' || in.Peek(1) != '\'')
            break;
        const int high = in.Peek(2);
        const int low = in.Peek(3);
        const uint8_t h = high < 0 ? 255 : RtfHexValue(uint8_t(high));
        const uint8_t l = low < 0 ? 255 : RtfHexValue(uint8_t(low));
        if (h == 255 || l == 255) {
            // The escape is dropped; what follows its digits is read again.
            in.Advance(h == 255 ? 2 : 3);
            break;
        }
        // For \'e9 the digits 14 and 9 give 14 << 4 | 9 = 0xE9.
        target[written++] = uint8_t(h << 4 | l);
        in.Advance(4);
    }
    return written;
}

size_t DecodeRtfHexPairs(TReadWindow& in, uint8_t* target, size_t maximum)
{
    size_t written = 0;
    while (written < maximum) {
        if (!in.Ensure(1))
            break;
        const int c = in.Peek();
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            in.Advance(1);
            continue;
        }
        if (!in.Ensure(2))
            break;
        const uint8_t h = RtfHexValue(uint8_t(c));
        if (h == 255)
            break;
        // Only the first byte of a pair can stop the decoding. A second byte that is no digit
        // counts as 0 and is consumed, so "4g" gives 0x40.
        const uint8_t l = RtfHexValue(uint8_t(in.Peek(1)));
        target[written++] = uint8_t(h << 4 | (l == 255 ? 0 : l));
        in.Advance(2);
    }
    return written;
}

void EncodeRtfHex(const uint8_t* source, char* target, size_t count)
{
    static constexpr char Digits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        // 0x2F becomes '2' and 'f'. No terminator is written.
        target[2 * i] = Digits[source[i] >> 4];
        target[2 * i + 1] = Digits[source[i] & 15];
    }
}

} // namespace files
