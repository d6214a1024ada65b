/*
 * Pins down how RTF control words are looked up, scanned and decoded, working on short byte
 * strings held in memory. Scan opens a window over a string, lets ScanRtfControlWord fill a token
 * and passes that token to LookupRtfKeyword, so the scanning tests check both steps together. The
 * table test walks the word ids from 0 to Count - 1 and needs no window. The hex tests read
 * through the same kind of window, whose position shows how much input a call has taken.
 */
#include "files/ReadWindow.h"
#include "files/rtf/RtfKeywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace files;

namespace {

/// Scans the word at the start of `text` (after its backslash).
struct TScanned {
    int Id;
    bool HasParam;
    int32_t Param;
    std::string Rest;
};

TScanned Scan(const std::string& text)
{
    TReadWindow in;
    in.OpenMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The scanner starts at the first letter, so the backslash is stepped over here and a text
    // given to Scan has to begin with one.
    in.Advance(1);
    TRtfToken token;
    ScanRtfControlWord(in, token);
    // The bytes left in the window become Rest, which shows whether a delimiting space was taken
    // and where the scan stopped.
    return {LookupRtfKeyword(token), token.HasParam, token.Param,
            std::string(reinterpret_cast<const char*>(in.Data() + in.Position()), in.Available())};
}

} // namespace

TEST(RtfKeywordsTest, TableIsSortedAndIndexFindsEveryWord)
{
    // The two end words are pinned by name, so a word added before the first or after the last
    // shows up here.
    ASSERT_STREQ(RtfKeywordText(0), "aenddoc");
    ASSERT_STREQ(RtfKeywordText(RtfWord::Count - 1), "zoomtofitpage");
    for (int id = 0; id < RtfWord::Count; ++id) {
        SCOPED_TRACE(RtfKeywordText(id));
        if (id > 0) {
            // Strictly less, so a duplicate word fails as well as a misplaced one.
            EXPECT_LT(std::strcmp(RtfKeywordText(id - 1), RtfKeywordText(id)), 0);
        }
        EXPECT_EQ(LookupRtfKeyword(RtfKeywordText(id)), id);
        EXPECT_EQ(RtfKeywordLength(id), std::strlen(RtfKeywordText(id)));
    }
    EXPECT_EQ(RtfDestinationWords().size(), 104u);
    EXPECT_TRUE(IsRtfDestinationWord(RtfWord::Fonttbl));
    EXPECT_FALSE(IsRtfDestinationWord(RtfWord::B));
}

TEST(RtfKeywordsTest, ScansWordsAndParameters)
{
    struct TCase {
        const char* Name;
        std::string Text;
        int Id;
        bool HasParam;
        int32_t Param;
        std::string Rest;
    };
    // In the wrapping case 4294967297 is 2^32 + 1, which leaves 1 in 32 bits. An unknown word
    // still has its parameter scanned, as the 40-letter case shows.
    const TCase cases[] = {
        {"a zero and the delimiting space", "\\b0 x", RtfWord::B, true, 0, "x"},
        {"no parameter, the space taken", "\\b x", RtfWord::B, false, 0, "x"},
        {"a minus without digits", "\\b-", RtfWord::B, true, 0, ""},
        {"a negative value ends before a letter", "\\li-360x", RtfWord::Li, true, -360, "x"},
        {"ends before the next word", "\\fs24\\b", RtfWord::Fs, true, 24, "\\b"},
        {"capitals fold", "\\Fs24", RtfWord::Fs, true, 24, ""},
        {"a 20-letter word", "\\abcdefghijklmnopqrst", RtfWord::Unknown, false, 0, ""},
        {"a bucket without words", "\\zz", RtfWord::Unknown, false, 0, ""},
        {"one letter past the longest word", "\\listoverridestartatx", RtfWord::Unknown, false, 0, ""},
        {"the longest word", "\\listoverridestartat", RtfWord::Listoverridestartat, false, 0, ""},
        {"40 letters are an unknown word", "\\pardpardpardpardpardpardpardpardpardpard1", RtfWord::Unknown,
         true, 1, ""},
        {"a word ending the block", "\\par", RtfWord::Par, false, 0, ""},
        {"a parameter ending the block", "\\fs2", RtfWord::Fs, true, 2, ""},
        {"digits wrap at 32 bits", "\\li4294967297", RtfWord::Li, true, 1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanned s = Scan(c.Text);
        EXPECT_EQ(s.Id, c.Id);
        EXPECT_EQ(s.HasParam, c.HasParam);
        EXPECT_EQ(s.Param, c.Param);
        EXPECT_EQ(s.Rest, c.Rest);
    }
}

TEST(RtfKeywordsTest, ScannerNeverWritesItsInput)
{
    const std::string text = "\\PAR\\B";
    const std::string copy = text;
    EXPECT_EQ(Scan(text).Id, RtfWord::Par);
    // Finding Par from "PAR" needs the capitals folded, and that must not happen in the caller's
    // bytes.
    EXPECT_EQ(text, copy);
}

TEST(RtfKeywordsTest, DecodesHexRuns)
{
    const std::string text = "\\'e9\\'e8abc";
    TReadWindow in;
    in.OpenMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint8_t out[8];
    // The run joins neighbouring escapes and stops at the plain "a", which stays in the window.
    ASSERT_EQ(DecodeRtfQuotedHexRun(in, out, sizeof out), 2u);
    EXPECT_EQ(out[0], 0xE9);
    EXPECT_EQ(out[1], 0xE8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.Data() + in.Position()), in.Available()), "abc");

    // An escape without two digits is dropped; the block's end cuts one short.
    for (const std::string bad : {"\\'4g", "\\'4", "\\'"}) {
        SCOPED_TRACE(bad);
        TReadWindow cut;
        cut.OpenMemory(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
        EXPECT_EQ(DecodeRtfQuotedHexRun(cut, out, sizeof out), 0u);
        // Even a bad escape moves the position on, so a caller that loops over the input makes
        // progress.
        EXPECT_GT(cut.Position(), 0u);
    }

    char hex[4];
    const uint8_t byte = 0xAB;
    EncodeRtfHex(&byte, hex, 1);
    // Two lower-case digits come from one byte; the length is given because no terminator is
    // relied on.
    EXPECT_EQ(std::string(hex, 2), "ab");
}
