// Word completion: the candidates offered for typed text, ranked by the phrases and counts
// learnt before, and the cache file with every fault of a damaged one.

#include "LanguageTestSupport.h"

#include "language/spell/WordCompletion.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace language;

namespace {

// Keeps the candidates in the order they were offered, so comparing the result with an expected
// list checks the ranking as well as the content. UTF-8 lets the expected words be plain literals
// and keeps failure messages readable.
std::vector<std::string> Texts(const std::vector<TCompletionCandidate>& candidates)
{
    std::vector<std::string> out;
    for (const TCompletionCandidate& candidate : candidates)
        out.push_back(host::Utf16ToUtf8(candidate.Text));
    return out;
}

// Small lists whose counts decide the expected orders: by count alone chapeau (5) leads chaton
// (3), and chat and chameau tie at 1. The single phrase "Le chat" is what lifts chat to the front
// after "Le", so changing a count here changes the expectations of several tests.
TCompletionLists Animals()
{
    TCompletionLists lists;
    lists.Assign({{u"chat", 1}, {u"chaton", 3}, {u"chapeau", 5}, {u"chameau", 1}, {u"maison", 2}},
                 {{u"Le chat", 2}});
    return lists;
}

void AppendU32(std::string& out, uint32_t value)
{
    // The lowest byte goes first whatever the machine's own byte order: 0x01020304 is appended as
    // 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

/// A cache file from its header fields and its inflated body.
std::string Cache(uint32_t magic, uint32_t wordsText, uint32_t wordCounts, uint32_t phrasesText,
                  uint32_t phraseCounts, std::string_view body)
{
    std::string out;
    // Five fields of four bytes make a 20-byte header. It stays uncompressed, and its sizes count
    // bytes of the inflated body, so a test can make them disagree with that body at will.
    for (uint32_t value : {magic, wordsText, wordCounts, phrasesText, phraseCounts})
        AppendU32(out, value);
    return out + host::DeflateZlib(body);
}

std::string Counts(std::initializer_list<int32_t> counts)
{
    std::string out;
    // A negative count wraps to its two's complement pattern, -1 becoming four FF bytes, which is
    // how the case of a count below zero is built.
    for (int32_t count : counts)
        AppendU32(out, uint32_t(count));
    return out;
}

constexpr uint32_t Magic = 0xBFE54B04;

} // namespace

TEST(WordCompletionTest, CandidatesCompleteTheTypedText)
{
    // One set of lists serves every case, since searching takes it as const; the cases differ only
    // in the typed text and the length asked for.
    const TCompletionLists lists = Animals();
    struct TCase {
        const char* Name;
        std::u16string Before;
        int32_t AddedLength;
        std::vector<std::string> Expected;
    };
    // AddedLength is the least a candidate must add to what is typed. With 2, chat adds a single
    // letter to "cha" and is refused. After "Le" it ranks first thanks to its phrase, so all the
    // weaker candidates go with it and nothing is left. After "Un" it ranks third, and chameau,
    // whose count equals chat's, stays.
    const TCase cases[] = {
        {"two characters are too few", u"Le ch", 1, {}},
        {"the phrase typed before comes first", u"Le cha", 1, {"chat", "chapeau", "chaton", "chameau"}},
        {"without the phrase the counts rank", u"Un cha", 1, {"chapeau", "chaton", "chat", "chameau"}},
        {"a short candidate goes with the weaker ones after it", u"Le cha", 2, {}},
        {"a short candidate alone goes", u"Un cha", 2, {"chapeau", "chaton", "chameau"}},
        {"capitals typed, capitals offered", u"CHAP", 1, {"CHAPEAU"}},
        {"an initial capital typed", u"Chap", 1, {"Chapeau"}},
        {"nothing after a full stop without space", u"fin.cha", 1, {}},
        {"a word that starts a longer one", u"mais", 1, {"maison"}},
        {"an unknown start", u"xyz", 1, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCompletionOptions options;
        options.AddedLength = c.AddedLength;
        // The empty third argument is the text after the caret, so here only the text before it
        // and the learnt lists can influence the order.
        EXPECT_EQ(Texts(FindCompletions(lists, c.Before, u"", options)), c.Expected);
    }
}

TEST(WordCompletionTest, WordsAroundTheCaretRaiseTheirCandidates)
{
    const TCompletionLists lists = Animals();
    TCompletionOptions options;
    options.AddedLength = 1;
    // The text after the caret holds chameau twice and chameaux once. That is enough to carry
    // chameau, counted once in the lists, past chapeau with its 5, while the others keep their
    // order by count. The plural chameaux is not offered, though it stands in that text.
    EXPECT_EQ(Texts(FindCompletions(lists, u"Un cha", u"un chameau, deux chameaux et un chameau", options)),
              (std::vector<std::string>{"chameau", "chapeau", "chaton", "chat"}));
}

TEST(WordCompletionTest, TheNounTakesTheNumberItsDeterminerAsks)
{
    TCompletionLists lists;
    // The lists mix singulars and plurals on purpose: chapeaux and chemins are known only in the
    // plural, chat only in the singular, and house in both, so each conversion has a word to act
    // on.
    lists.Assign({{u"chat", 4},
                  {u"chapeaux", 2},
                  {u"chemins", 3},
                  {u"cheval", 1},
                  {u"house", 2},
                  {u"houses", 1},
                  {u"hound", 1}},
                 {});
    // The forms the spell checker knows.
    const std::vector<std::u16string> known = {u"chat",    u"chats", u"chapeau", u"chapeaux", u"chemin",
                                               u"chemins", u"house", u"houses",  u"hound",    u"hounds"};
    struct TCase {
        const char* Name;
        uint32_t Language;
        std::u16string Before;
        std::vector<std::string> Expected;
    };
    // After "les", chat becomes chats and chapeaux is kept as it is; after "ce", chemins becomes
    // chemin. Cheval has no plural among the known forms, so it stays unchanged after "les". In
    // English the singulars stay and their plurals follow, houses appearing once although the
    // lists hold it too; after "this" the listed houses is left out.
    const TCase cases[] = {
        // French replaces, when the other form is a word.
        {"after les", 1036, u"les cha", {"chats", "chapeaux"}},
        {"after a two-word determiner", 1036, u"des milliers de cha", {"chats", "chapeaux"}},
        {"after ce", 1036, u"ce che", {"chemin", "cheval"}},
        {"after un, singular and plural alike", 1036, u"un che", {"chemin", "cheval"}},
        {"no determiner", 1036, u"voici cha", {"chat", "chapeaux"}},
        {"plural not a word", 1036, u"les che", {"chemins", "cheval"}},
        // English adds the plural; one already there is not added twice.
        {"after two", 1033, u"the two hou", {"house", "hound", "houses", "hounds"}},
        {"after this", 1033, u"this hou", {"house", "hound"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCompletionOptions options;
        options.AddedLength = 1;
        options.Language = model::LanguageIdOf(c.Language);
        // Stands in for the spell checker: a changed form is offered only if this accepts it. It
        // captures the list by reference, which is sound because the list outlives every search
        // made in the loop.
        options.IsCorrect = [&](std::u16string_view word) {
            return std::find(known.begin(), known.end(), word) != known.end();
        };
        EXPECT_EQ(Texts(FindCompletions(lists, c.Before, u"", options)), c.Expected);
    }
}

TEST(WordCompletionTest, FrenchOffersTenCandidatesOtherLanguagesSix)
{
    TCompletionLists lists;
    std::vector<TCountedText> words;
    // Twelve words, maisona to maisonl, exceed both limits, so the size of the result is the limit
    // itself and not the number of matches. Each adds four letters to "mai", which satisfies the
    // default added length.
    for (char16_t c = u'a'; c < u'a' + 12; ++c)
        words.push_back({std::u16string(u"maison") + c, 1});
    lists.Assign(words, {});
    // 1036 and 3084 share the same low ten bits (12), the primary language, while 1033 has 9
    // there. The expected 10 for both shows that the larger limit goes with French in general and
    // not with one region.
    for (const auto& [language, count] :
         {std::pair{1036u, 10u}, std::pair{1033u, 6u}, std::pair{3084u, 10u}}) {
        SCOPED_TRACE(language);
        TCompletionOptions options;
        options.Language = model::LanguageIdOf(language);
        EXPECT_EQ(FindCompletions(lists, u"mai", u"", options).size(), count);
    }
}

TEST(WordCompletionTest, TypedWordsMakeThePhrasesThatEndWithThem)
{
    TCompletionLists lists;
    // The typed word is joined to the one word before it, then to the two before it, giving "petit
    // chat" and "Le petit chat". The same call made again below raises both counts to 2 without
    // adding entries.
    CollectTypedPhrases(lists, u"Le petit ", u"chat");
    CollectTypedPhrases(lists, u"", u"maison");
    CollectTypedPhrases(lists, u"Le petit ", u"chat");
    CollectTypedPhrases(lists, u"Le ", u"un");
    EXPECT_EQ(lists.PhraseCount(u"petit chat"), 2);
    EXPECT_EQ(lists.PhraseCount(u"Le petit chat"), 2);
    EXPECT_EQ(lists.PhraseCount(u"maison"), 1);
    EXPECT_EQ(lists.PhraseCount(u"Le un"), 0);
    // The total shows what is not stored: chat alone is no phrase when text precedes it, whereas
    // maison, typed with nothing before it, is one. The call for "Le" and "un" leaves no entry at
    // all.
    EXPECT_EQ(lists.Phrases().size(), 3u);
}

TEST(WordCompletionTest, TheCacheKeepsTheListsFromOneRunToTheNext)
{
    const TCompletionLists lists = Animals();
    TCompletionLists read;
    ASSERT_TRUE(ReadCompletionCache(WriteCompletionCache(lists), read).IsOk());
    ASSERT_EQ(read.Words().size(), lists.Words().size());
    // Compared by position, so the order of the words must survive the round trip as well as their
    // counts.
    for (size_t i = 0; i < read.Words().size(); ++i) {
        EXPECT_EQ(read.Words()[i].Text, lists.Words()[i].Text);
        EXPECT_EQ(read.Words()[i].Count, lists.Words()[i].Count);
    }
    EXPECT_EQ(read.PhraseCount(u"Le chat"), 2);

    test::TTempFolder folder;
    const std::string path = folder.Path() + "Français.cache";
    ASSERT_TRUE(SaveCompletionCache(path, lists).IsOk());
    // The struct keyword is needed because stat also names the function called next.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. The cache holds what the user typed, so only its owner
    // may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    TCompletionLists loaded;
    ASSERT_TRUE(LoadCompletionCache(path, loaded).IsOk());
    EXPECT_EQ(loaded.WordCount(u"chapeau"), 5);
    // Lists with nothing in one of them are not written.
    TCompletionLists wordsOnly;
    // With no phrases, saving still reports success but creates no file, so callers cannot take an
    // OK status as proof that a cache exists.
    wordsOnly.Assign({{u"chat", 1}}, {});
    const std::string other = folder.Path() + "Anglais.cache";
    ASSERT_TRUE(SaveCompletionCache(other, wordsOnly).IsOk());
    EXPECT_FALSE(folder.Exists("Anglais.cache"));
}

TEST(WordCompletionTest, ADamagedCacheLeavesTheListsEmpty)
{
    // The zero byte is added as a character because a string literal would be cut at it. Lines are
    // parted by CR LF and the last one ends with the zero alone, so this text is 12 bytes long and
    // holds two lines.
    const std::string words = std::string("chat\r\nchien") + '\0';
    const std::string phrases = std::string("le chat") + '\0';
    const std::string body = words + Counts({2, 3}) + phrases + Counts({1});
    // The undamaged reference: sizes 12, 8, 8 and 4 add up to the 32 bytes of the body. The
    // damaged cases below are variations of it.
    const std::string good = Cache(Magic, uint32_t(words.size()), 8, uint32_t(phrases.size()), 4, body);
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* Error;
    };
    // Twenty bytes are the header alone. Seven bytes of counts are no multiple of four. Adding 5
    // to the first size announces 37 bytes where 32 exist. The huge size would bring a 32-bit sum
    // round to 4, so it must be refused before such a sum is relied on. In the case without its
    // zero, the byte moves to the next text and both sizes follow it, so the total still agrees
    // and only the terminator is wrong.
    const TCase cases[] = {
        {"short", good.substr(0, 20), "has no lists"},
        {"another magic", Cache(0x12345678, uint32_t(words.size()), 8, uint32_t(phrases.size()), 4, body),
         "another magic"},
        {"more counts than lines",
         Cache(Magic, uint32_t(words.size()), 12, uint32_t(phrases.size()), 4,
               words + Counts({2, 3, 4}) + phrases + Counts({1})),
         "hold 2 lines for 3 counts"},
        {"fewer counts than lines",
         Cache(Magic, uint32_t(words.size()), 4, uint32_t(phrases.size()), 4,
               words + Counts({2}) + phrases + Counts({1})),
         "lines do not match"},
        {"counts in pieces", Cache(Magic, uint32_t(words.size()), 7, uint32_t(phrases.size()), 4, body),
         "not whole"},
        {"sizes past the bytes",
         Cache(Magic, uint32_t(words.size()) + 5, 8, uint32_t(phrases.size()), 4, body), "bytes for"},
        {"a huge size", Cache(Magic, 0xFFFFFFF0u, 8, uint32_t(phrases.size()), 4, body), "past its budget"},
        {"text without its zero",
         Cache(Magic, uint32_t(words.size()) - 1, 8, uint32_t(phrases.size()) + 1, 4,
               words.substr(0, words.size() - 1) + Counts({2, 3}) + '\0' + phrases + Counts({1})),
         "zero byte"},
        {"a count below zero",
         Cache(Magic, uint32_t(words.size()), 8, uint32_t(phrases.size()), 4,
               words + Counts({2, -1}) + phrases + Counts({1})),
         "below zero"},
        {"truncated stream", good.substr(0, good.size() - 6), "completion cache: "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCompletionLists lists;
        // A word is put in first so that the lists are not empty already: the check at the end of
        // the loop then proves that a failed read clears what was there.
        lists.CountWord(u"avant");
        const host::TStatus status = ReadCompletionCache(c.Bytes, lists);
        // An assertion that stops the test, because the error is read on the next line and exists
        // only when the status failed.
        ASSERT_FALSE(status.IsOk());
        EXPECT_NE(status.Error().Message.find(c.Error), std::string::npos) << status.Error().Message;
        EXPECT_TRUE(lists.IsEmpty());
    }
    TCompletionLists lists;
    // Reading the reference bytes successfully shows that each refusal above comes from its own
    // damage and not from the way the test builds a cache.
    ASSERT_TRUE(ReadCompletionCache(good, lists).IsOk());
    EXPECT_EQ(lists.WordCount(u"chien"), 3);
}

// The ranking's later steps: forms of one word grouped behind the best of them, a phrase beaten by
// one typed more often after the same text, a phrase led by a better candidate, and in French the
// search again past an apostrophe.
TEST(WordCompletionTest, RankingGroupsFormsAndWeighsPhrases)
{
    TCompletionLists lists;
    lists.Assign({{u"chapeau", 9},
                  {u"chapeaux", 2},
                  {u"chaton", 5},
                  {u"chat noir", 1},
                  {u"chatons", 1},
                  {u"ordinateur", 3},
                  {u"chaton roux", 4},
                  {u"moulin", 5},
                  {u"moulin rouge", 2}},
                 {{u"chaton gris", 7}});
    // Returns the word itself, then the word with its final s or x removed or an s added, so
    // chaton and chatons lead to each other. Words in "eau" also get an x, which links chapeau to
    // chapeaux. Invented forms such as "chapeaus" do no harm, since none is in the lists.
    const auto related = [](std::u16string_view word) {
        std::u16string lower(word);
        std::vector<std::u16string> forms{lower};
        forms.push_back(lower.ends_with(u's') || lower.ends_with(u'x') ? lower.substr(0, lower.size() - 1)
                                                                       : lower + u"s");
        if (lower.ends_with(u"eau"))
            forms.push_back(lower + u"x");
        return forms;
    };
    struct TCase {
        const char* Name;
        std::u16string Before;
        bool Grouped;
        std::vector<std::string> Expected;
    };
    // Ungrouped, chapeaux (2) comes after chaton (5); grouped, it moves up behind chapeau (9), its
    // best form. "chaton roux" (4) is not offered, "chaton gris" having been typed 7 times, and
    // "moulin rouge" (2) gives way to moulin (5). "l'ordi" matches nothing as a whole, so the
    // search uses "ordi".
    const TCase cases[] = {
        {"ranked by use", u"Un cha", false, {"chapeau", "chaton", "chapeaux", "chatons"}},
        {"forms of one word together", u"Un cha", true, {"chapeau", "chapeaux", "chaton", "chatons"}},
        {"a phrase typed more often after the text beats a candidate phrase",
         u"Un chato",
         false,
         {"chaton", "chatons"}},
        {"a phrase led by a better candidate goes", u"Le mouli", false, {"moulin"}},
        {"past an elided article", u"l'ordi", false, {"ordinateur"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCompletionOptions options;
        options.AddedLength = 1;
        options.Language = model::LanguageIdOf(1036);
        // Left unset in the other cases, which leaves the candidates in plain ranking order.
        if (c.Grouped)
            options.RelatedForms = related;
        EXPECT_EQ(Texts(FindCompletions(lists, c.Before, u"", options)), c.Expected);
    }
}

TEST(WordCompletionTest, CapitalizationKinds)
{
    struct TCase {
        std::u16string Text;
        TCapitalization Kind;
    };
    // A capital after a hyphen counts as an initial one even when the first part is lower case, as
    // in jean-Pierre. A capital inside a part, as in iPhone, makes the word mixed.
    const TCase cases[] = {{u"chat", TCapitalization::Lower},
                           {u"CHAT", TCapitalization::AllCapitals},
                           {u"Paris", TCapitalization::InitialCapital},
                           {u"jean-Pierre", TCapitalization::InitialCapital},
                           {u"iPhone", TCapitalization::Mixed}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Text));
        EXPECT_EQ(CapitalizationKind(c.Text), c.Kind);
    }
}
