/*
 * Tests the spelling lexicon in its two forms: the compressed ".zlx" file and the plain word list.
 * Most compressed files are built by hand with Zlx, so that a count or a byte can be made wrong on
 * purpose, while others come from the lexicon writer and must read back. In a body the byte 7F
 * ends a word, and a small number in front of a word says how many letters it shares with the one
 * before. Word lists are checked for sorting, comments, encoding and the text written back.
 */
#include "language/spell/SpellLexicon.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"

#include <gtest/gtest.h>

using language::TSpellcheckLexicon;

namespace {

// A ".zlx" file around a body: the header with its counts, then the deflated body.
std::string Zlx(std::string_view body, uint32_t words, uint32_t dataLength, bool replacements = false,
                uint32_t collation = 1036, uint32_t bodyLength = UINT32_MAX)
{
    // The header takes 24 bytes: this four-byte mark, four little-endian numbers, the replacement
    // flag and three zero bytes.
    std::string out = "\x02\x4C\xE5\xBF";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    le32(words);
    // UINT32_MAX stands for the true size of the body. Another value goes into the header as
    // given, which lets a test announce a wrong length.
    le32(bodyLength == UINT32_MAX ? uint32_t(body.size()) : bodyLength);
    le32(dataLength);
    le32(collation);
    out.push_back(replacements ? 1 : 0);
    out.append(3, '\0');
    out += host::DeflateZlib(body);
    return out;
}

// Goes through the words by index, so the result shows the order in the file as well as the
// decoding.
std::vector<std::string> Words(const TSpellcheckLexicon& lexicon)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < lexicon.WordCount(); ++i)
        out.push_back(host::Utf16ToUtf8(lexicon.CompressedWord(i)));
    return out;
}

} // namespace

TEST(SpellLexiconTest, DecodesFrontCodedBodies)
{
    struct TCase {
        const char* Name;
        std::string Body;
        std::vector<std::string> Expected;
    };
    // After "chat", 04 and "s" give "chats". After "paris", 05 and 00 take all five letters and
    // turn the case of the first, giving "Paris", and the next word builds on that form. A 00 at
    // the start of a word means that nothing is shared. Bodies with a zero byte need an explicit
    // length, and one literal is split so that "1a" is not read as part of the hex escape.
    const TCase cases[] = {
        {"shared prefix", std::string("chat\x7F\x04s\x7F"), {"chat", "chats"}},
        {"case inversion, then a prefix of the inverted word",
         std::string("paris\x7F\x05\x00\x7F\x05ien\x7F", 14),
         {"paris", "Paris", "Parisien"}},
        {"explicit zero prefix before a digit",
         std::string("abc\x7F\x00"
                     "1a\x7F",
                     8),
         {"abc", "1a"}},
        {"code-page letters", std::string("\xE9t\xE9\x7F\x03s\x7F"), {"été", "étés"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The header's data length counts each decoded word in UTF-16 units plus one: "chat" and
        // "chats" make 5 + 6 = 11.
        size_t data = 0;
        for (const std::string& w : c.Expected)
            data += host::Utf8ToUtf16(w).size() + 1;
        auto read =
            TSpellcheckLexicon::ReadCompressed(Zlx(c.Body, uint32_t(c.Expected.size()), uint32_t(data)));
        ASSERT_TRUE(read) << read.Error().Message;
        EXPECT_EQ(Words(*read.Value()), c.Expected);
    }
}

TEST(SpellLexiconTest, FirstLetterRangesCoverBothCases)
{
    // Twelve words start with a or A and take places 0 to 11, with the capitals in the midst of
    // the range; "ba" follows at 12. A range that looked at one case would miss "Ak" and "Al".
    std::vector<std::u16string> words = {u"aa", u"ab", u"ac", u"ad", u"ae", u"af", u"ag",
                                         u"ah", u"ai", u"aj", u"Ak", u"Al", u"ba"};
    auto read = TSpellcheckLexicon::ReadCompressed(language::WriteCompressedLexicon(words, 1036, false));
    ASSERT_TRUE(read) << read.Error().Message;
    const TSpellcheckLexicon& lexicon = *read.Value();
    for (uint8_t letter : {uint8_t('a'), uint8_t('A')}) {
        SCOPED_TRACE(char(letter));
        EXPECT_EQ(lexicon.FirstIndex(letter), 0);
        EXPECT_EQ(lexicon.LastIndex(letter), 11);
    }
    EXPECT_EQ(lexicon.FirstIndex('b'), 12);
    // A letter that starts no word gives -1, so callers must test for it before using the index.
    EXPECT_EQ(lexicon.FirstIndex('c'), -1);
    // "AL" is not in the list as such: an all-capitals word is accepted on the strength of "Al".
    EXPECT_TRUE(lexicon.Contains(u"AL"));
    EXPECT_TRUE(lexicon.Contains(u"ba"));
    EXPECT_FALSE(lexicon.Contains(u"bb"));
}

TEST(SpellLexiconTest, EntriesWithReplacementsAreKnownMisspellings)
{
    // A tab separates the entry from its replacement, and both count towards the data length:
    // seven characters and the word end make 8.
    auto read = TSpellcheckLexicon::ReadCompressed(Zlx("teh\tthe\x7F", 1, 8, true, 1033));
    ASSERT_TRUE(read) << read.Error().Message;
    const std::vector<language::TLexiconMatch> found = read.Value()->FindAll(u"teh");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Entry, u"teh");
    EXPECT_EQ(found[0].Replacements, std::vector<std::u16string>{u"the"});
}

TEST(SpellLexiconTest, EveryWrittenWordIsFound)
{
    // The list is deliberately unsorted and mixes accents, a ligature, a hyphen, apostrophes and a
    // digit, the places where the writer's order and the reader's search could disagree.
    std::vector<std::u16string> words = {u"chat",   u"Chat", u"chats",       u"école",
                                         u"Écosse", u"été",  u"œuvre",       u"porte-manteau",
                                         u"'tis",   u"1er",  u"aujourd'hui", u"Zoé"};
    auto read = TSpellcheckLexicon::ReadCompressed(language::WriteCompressedLexicon(words, 1036, false));
    ASSERT_TRUE(read) << read.Error().Message;
    for (const std::u16string& word : words) {
        SCOPED_TRACE(host::Utf16ToUtf8(word));
        // A search can give several matches, such as entries that differ in case, so one of them
        // must have the very spelling asked for.
        bool exact = false;
        for (const language::TLexiconMatch& match : read.Value()->FindAll(word))
            exact |= match.Entry == word;
        EXPECT_TRUE(exact);
    }
    // Accents are significant: "école" in the list does not make "ecole" known.
    EXPECT_FALSE(read.Value()->Contains(u"ecole"));
}

TEST(SpellLexiconTest, DamagedFilesAreRefused)
{
    struct TCase {
        const char* Name;
        std::string File;
        const char* Message;
    };
    // The counts are chosen so that one check fails at a time. "chat" and "chats" need 11 units,
    // so 7 is too few; a shared prefix of 9 exceeds the four letters of "chat"; and the eight-byte
    // body is announced as 4. The last file has a correct header of 24 bytes but carries its five
    // body bytes undeflated.
    const TCase cases[] = {
        {"truncated header", std::string("\x02\x4C\xE5\xBF\x01", 5), "truncated"},
        {"wrong magic", std::string(24, 'x'), "magic"},
        {"more words than data", Zlx("chat\x7F", 10, 5), "more words"},
        {"no final word end", Zlx("chat\x7F\x04s", 2, 11), "ends inside"},
        {"more words than counted", Zlx("chat\x7F\x04s\x7F", 1, 11), "more than its 1 words"},
        {"words past the data length", Zlx("chat\x7F\x04s\x7F", 2, 7), "data length"},
        {"prefix longer than the previous word", Zlx("chat\x7F\x09s\x7F", 2, 20), "shares more"},
        {"body longer than announced", Zlx("chat\x7F\x04s\x7F", 2, 11, false, 1036, 4), "lexicon body"},
        {"sizes past 64 MiB", Zlx("chat\x7F", 1, 5, false, 1036, 0x7FFFFFFF), "64 MiB"},
        {"body not deflated",
         std::string("\x02\x4C\xE5\xBF\x01\0\0\0\x05\0\0\0\x05\0\0\0\x0C\x04\0\0\0\0\0\0chat\x7F", 29),
         "lexicon body"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto read = TSpellcheckLexicon::ReadCompressed(c.File);
        // ASSERT ends the test here if a file was accepted, since Error() is meaningful for a
        // failed read only.
        ASSERT_FALSE(read);
        EXPECT_NE(read.Error().Message.find(c.Message), std::string::npos) << read.Error().Message;
    }
}

TEST(SpellLexiconTest, WordListsDropCommentsAndWriteBackWithout)
{
    // Lines starting with "#" or ";" and blank lines are left out, and the words are sorted
    // without regard to case, so "Chat" comes before "chien". The list has lost lines and changed
    // order, and therefore counts as modified.
    auto list = TSpellcheckLexicon::ReadWordList("# mes mots\r\n\r\nchien\r\n;note\r\nChat\r\nabricot", 1252,
                                                 model::LanguageIdOf(1036));
    EXPECT_EQ(list->Words(), (std::vector<std::u16string>{u"abricot", u"Chat", u"chien"}));
    EXPECT_TRUE(list->Modified());
    EXPECT_EQ(list->WordListFileText(), "abricot\r\nChat\r\nchien");

    // A list already in order stays unmodified, although its final line end would not be written
    // back.
    auto clean = TSpellcheckLexicon::ReadWordList("chat\r\nchien\r\n", 1252, model::LanguageIdOf(1036));
    EXPECT_FALSE(clean->Modified());
}

TEST(SpellLexiconTest, WordListEncodings)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::u16string Word;
        std::string Written;
    };
    // The code page is used only when there is no byte-order mark. Writing gives UTF-8, with a
    // mark as soon as a letter is outside ASCII, so the E9 bytes come back as C3 A9. The literals
    // are split before "d" because it would otherwise count as a hex digit.
    const TCase cases[] = {
        {"code page without a byte-order mark", "\xE9t\xE9", u"été", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"},
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", u"été",
         "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"},
        // A character the code page lacks is kept as read.
        {"outside the code page",
         "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         u"Łódź",
         "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"ASCII only: no mark", "chat", u"chat", "chat"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto list = TSpellcheckLexicon::ReadWordList(c.Bytes, 1252, model::LanguageIdOf(1036));
        ASSERT_EQ(list->Words().size(), 1u);
        EXPECT_EQ(list->Words()[0], c.Word);
        EXPECT_EQ(list->WordListFileText(), c.Written);
    }
}

// The lexicon tool's lists: every word kept is found, lists merged without duplicates, comments,
// blank lines and words the code page cannot hold left out.
TEST(SpellLexiconTest, LexiconMadeFromWordLists)
{
    // Counts words the code page cannot hold, here the Polish one; the comment and the blank line
    // are not counted.
    size_t dropped = 0;
    const std::string bytes = language::MakeLexiconFromLists(
        {"\xEF\xBB\xBF"
         "chat\r\nchats\r\n# a comment\r\n\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n\xC3\xA9\x63ole \r\n",
         "chat\nParis\nparis\n"},
        model::LanguageIdOf(1036), &dropped);
    EXPECT_EQ(dropped, 1u);
    host::TResult<std::unique_ptr<TSpellcheckLexicon>> read = TSpellcheckLexicon::ReadCompressed(bytes);
    ASSERT_TRUE(read);
    // Takes the lexicon out of the result, which must not be used for it afterwards.
    const std::unique_ptr<TSpellcheckLexicon> lexicon = read.TakeValue();
    // "chat" is in both lists and counts once, "Paris" and "paris" count as two, and "école" has
    // lost its trailing space: chat, chats, école, Paris, paris.
    EXPECT_EQ(lexicon->WordCount(), 5u);
    for (std::u16string_view word : {u"chat", u"chats", u"école", u"Paris", u"paris"}) {
        SCOPED_TRACE(host::Utf16ToUtf8(word));
        bool exact = false;
        for (const language::TLexiconMatch& match : lexicon->FindAll(word))
            exact |= match.Entry == word;
        EXPECT_TRUE(exact);
    }
    EXPECT_FALSE(lexicon->Contains(u"Łódź"));
    EXPECT_FALSE(lexicon->Contains(u"# a comment"));
}
