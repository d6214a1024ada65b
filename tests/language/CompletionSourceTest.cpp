// Word completion in documents: the lists read off the interface thread, the candidates at the
// caret of a small document, the word learnt after a typed delimiter, and the candidate put in
// place of the typed text in one undo step.

#include "AutocorrectTestSupport.h"

#include "tests/editing/EditingTestSupport.h"

#include "language/spell/CompletionSource.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace language;

namespace {

std::string CompletionTempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. The process id in the name keeps test processes
    // that run at the same time from writing over each other's caches: for "lists.cache", process
    // 812 gets a file ending in "812-lists.cache".
    return std::string(dir && *dir ? dir : "/tmp") + "/corvalen-completion-" + std::to_string(::getpid()) +
           "-" + name;
}

std::vector<std::string> CandidateTexts(const std::vector<TCompletionCandidate>& candidates)
{
    std::vector<std::string> out;
    for (const TCompletionCandidate& candidate : candidates)
        out.push_back(host::Utf16ToUtf8(candidate.Text));
    return out;
}

TEST(CompletionSource, ReadsTheCacheOnItsOwnThreadAndWritesItBack)
{
    const std::string path = CompletionTempPath("lists.cache");
    {
        TCompletionLists lists;
        lists.Assign({{u"chapeau", 4}, {u"maison", 2}}, {{u"Le chapeau", 3}});
        ASSERT_TRUE(SaveCompletionCache(path, lists).IsOk());
    }
    {
        TCompletionSource source(path);
        source.StartLoading();
        // Nothing here waits for the load, so the count of 4 holds only if Lists(), called right
        // after StartLoading, already gives the loaded lists. IsLoading is asked after it; asked
        // before, its answer would depend on how far the thread had got.
        EXPECT_EQ(source.Lists().WordCount(u"chapeau"), 4);
        EXPECT_FALSE(source.IsLoading());
        EXPECT_TRUE(source.LoadError().empty());
        // This word isn't in the saved lists, so it starts at 1. The phrase count of 3, checked
        // after the next load, shows that Save writes back what was loaded and not just the new
        // word.
        source.Lists().CountWord(u"chapiteau");
        ASSERT_TRUE(source.Save().IsOk());
    }
    TCompletionSource again(path);
    again.StartLoading();
    EXPECT_EQ(again.Lists().WordCount(u"chapiteau"), 1);
    EXPECT_EQ(again.Lists().PhraseCount(u"Le chapeau"), 3);
    std::remove(path.c_str());
}

TEST(CompletionSource, AForeignDamagedOrMissingCacheLeavesTheListsEmpty)
{
    const std::string foreign = CompletionTempPath("foreign.cache");
    const std::string damaged = CompletionTempPath("damaged.cache");
    {
        std::ofstream out(foreign, std::ios::binary);
        out << std::string(40, 'x');
    }
    {
        // The cache's magic, then sizes and a body that are not one.
        std::ofstream out(damaged, std::ios::binary);
        out << std::string("\x04\x4B\xE5\xBF", 4) << std::string(16, '\x7F') << std::string(24, 'z');
    }
    struct TCase {
        std::string Path;
        bool Complains;
    };
    // A file that exists but is no valid cache must leave an error text. A missing one must not:
    // it is a normal start with nothing learnt yet. The lists are empty in all three cases.
    for (const TCase& c :
         {TCase{foreign, true}, TCase{damaged, true}, TCase{CompletionTempPath("absent.cache"), false}}) {
        SCOPED_TRACE(c.Path);
        TCompletionSource source(c.Path);
        source.StartLoading();
        EXPECT_TRUE(source.Lists().IsEmpty());
        EXPECT_EQ(!source.LoadError().empty(), c.Complains);
    }
    std::remove(foreign.c_str());
    std::remove(damaged.c_str());
}

TEST(CompletionSource, CachePathTakesTheDescriptionsName)
{
    // The extension is looked for in the file name, not in the whole path. In the second case the
    // only dot is in the directory "fr.v2", and cutting there would give "/d/fr.cache"; as the
    // name has no extension to replace, ".cache" is added to it.
    EXPECT_EQ(CompletionCachePath(u"/d/fr.v2/Français.cvk"), "/d/fr.v2/Français.cache");
    EXPECT_EQ(CompletionCachePath(u"/d/fr.v2/sans"), "/d/fr.v2/sans.cache");
}

class TDocCompletionTest : public editing::TEditingFixture {
protected:
    TDocCompletionTest() : m_source(CompletionTempPath("doc.cache"))
    {
        // The edit options are global, so both values are saved before they are changed, and the
        // destructor puts them back. The default member initialisers have already run and can't
        // overwrite what is saved here.
        m_savedFlags = platform::EditOptions().Flags;
        m_savedLength = platform::EditOptions().SuggAddedLength;
        platform::EditOptions().Flags |= platform::EditFlags::WordCompletion;
        platform::EditOptions().SuggAddedLength = 1;
        m_source.Lists().Assign({{u"chat", 1}, {u"chaton", 3}, {u"chapeau", 5}, {u"maison", 2}},
                                {{u"Le chat", 4}});
        // The finder returns this source for whatever language is asked. It holds a pointer to the
        // fixture, so the destructor clears it before m_source goes.
        SetCompletionSourceFinder([this](model::TLanguageId) { return &m_source; });
        // These are the words the fake checker accepts. "secret" is not among them, and in the
        // learning test its word count stays 0, as that of "jardni" does.
        Env.Dictionary = {u"maison", u"jardin", u"chapeau"};
    }
    ~TDocCompletionTest() override
    {
        SetCompletionSourceFinder({});
        platform::EditOptions().Flags = m_savedFlags;
        platform::EditOptions().SuggAddedLength = m_savedLength;
    }

    /// A paragraph typed from empty, the caret after it.
    void TypedLine(std::u16string_view text)
    {
        SetText({u""});
        SetCaret(0, 0);
        Type(text);
    }

    TCompletionSource m_source;
    language::test::TFakeAutocorrect Env;

private:
    uint32_t m_savedFlags = 0;
    int32_t m_savedLength = 2;
};

TEST_F(TDocCompletionTest, CandidatesAtTheCaret)
{
    struct TCase {
        const char16_t* Typed;
        std::vector<std::string> Expected;
        int32_t PrefixStart;
    };
    // By word counts alone the order is chapeau 5, chaton 3, chat 1, as after "Un". After "Le",
    // the phrase "Le chat", counted 4 times, lifts "chat" from last to first. PrefixStart is an
    // offset in the paragraph: in "Une mai" the word starts at 4 and ends at the caret, 7.
    const TCase cases[] = {
        // Two characters get nothing; "Le chat" learnt before raises "chat".
        {u"Le ch", {}, 0},
        {u"Le cha", {"chat", "chapeau", "chaton"}, 3},
        {u"Un cha", {"chapeau", "chaton", "chat"}, 3},
        // A capital asks for capitals in what is offered.
        {u"CHA", {"CHAPEAU", "CHATON", "CHAT"}, 0},
        {u"ma", {}, 0},
        {u"Une mai", {"maison"}, 4},
        {u"Le cha ", {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Typed));
        TypedLine(c.Typed);
        const TDocCompletion found = FindDocCompletions(*Doc, false);
        EXPECT_EQ(CandidateTexts(found.Candidates), c.Expected);
        if (!c.Expected.empty()) {
            EXPECT_EQ(found.PrefixStart, c.PrefixStart);
            EXPECT_EQ(found.PrefixEnd, Doc->Select().Caret.Offset);
        }
    }
}

TEST_F(TDocCompletionTest, NothingIsOfferedWhereCompletionDoesNotApply)
{
    TypedLine(u"Un chat");
    // The caret stands between "cha" and "t". The same three letters do bring candidates when the
    // word ends at the caret, so it is the letter after it that rules them out.
    SetCaret(0, 6); // inside the word
    EXPECT_TRUE(FindDocCompletions(*Doc, false).Candidates.empty());

    TypedLine(u"Un cha");
    EXPECT_TRUE(FindDocCompletions(*Doc, true).Candidates.empty()) << "overwrite mode";
    platform::EditOptions().Flags &= ~platform::EditFlags::WordCompletion;
    EXPECT_TRUE(FindDocCompletions(*Doc, false).Candidates.empty()) << "switched off";
    // Switched on again, or the selection check would pass because of the switch and not because
    // of the selection.
    platform::EditOptions().Flags |= platform::EditFlags::WordCompletion;
    Select(0, 3, 0, 6);
    EXPECT_TRUE(FindDocCompletions(*Doc, false).Candidates.empty()) << "a selection";

    SetCompletionSourceFinder([](model::TLanguageId) { return static_cast<TCompletionSource*>(nullptr); });
    TypedLine(u"Un cha");
    EXPECT_TRUE(FindDocCompletions(*Doc, false).Candidates.empty()) << "no checker";
}

TEST_F(TDocCompletionTest, TheCandidateReplacesTheTypedTextInOneUndoStep)
{
    TypedLine(u"Un cha");
    const TDocCompletion found = FindDocCompletions(*Doc, false);
    ASSERT_FALSE(found.Candidates.empty());
    ASSERT_TRUE(InsertCompletion(*Doc, found, u"chapeau"));
    EXPECT_EQ(Text(), u"Un chapeau");
    // The typed "cha", offsets 3 to 6, gives way to seven letters, so the caret ends at 3 + 7 =
    // 10.
    EXPECT_EQ(Doc->Select().Caret.Offset, 10);
    // Accepted words are learnt: the phrase it ends counts.
    EXPECT_EQ(m_source.Lists().PhraseCount(u"Un chapeau"), 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"Un cha");

    // The document moved on since the list was made: nothing is put in.
    Type(u"p");
    // `found` still describes a prefix that ends at 6, while the caret is now at 7. Carried out on
    // the old range, the call would leave "Un chapeaup".
    EXPECT_FALSE(InsertCompletion(*Doc, found, u"chapeau"));
    EXPECT_EQ(Text(), u"Un chap");
}

TEST_F(TDocCompletionTest, TypedWordsAreLearntAfterTheirDelimiter)
{
    struct TCase {
        const char16_t* Typed;
        model::DocFormat Format;
        bool KeepEncrypted;
        const char16_t* Word;
        int32_t WordCount;
        const char16_t* Phrase;
        int32_t PhraseCount;
    };
    const TCase cases[] = {
        {u"Le jardin ", model::DocFormat::Rtf, false, u"jardin", 1, u"Le jardin", 1},
        // A misspelt word is not offered later, its phrase still ranks.
        {u"Le jardni ", model::DocFormat::Rtf, false, u"jardni", 0, u"Le jardni", 1},
        {u"Un jardin secret ", model::DocFormat::Rtf, false, u"secret", 0, u"Un jardin secret", 1},
        {u"de ", model::DocFormat::Rtf, false, u"de", 0, u"de", 0},
        // Encrypted documents keep their words out of the cache unless the user lets them in.
        {u"Le jardin ", model::DocFormat::EncryptedRtf, false, u"jardin", 0, u"Le jardin", 0},
        {u"Le jardin ", model::DocFormat::EncryptedRtf, true, u"jardin", 1, u"Le jardin", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Typed));
        // The counts from the constructor and from the previous row go first; otherwise "jardin"
        // would grow from row to row and the expected 1 would not hold.
        m_source.Lists().Clear();
        Doc->FormatCode = c.Format;
        if (c.KeepEncrypted)
            platform::EditOptions().Flags &= ~platform::EditFlags::NoCollectionInEncrypted;
        else
            platform::EditOptions().Flags |= platform::EditFlags::NoCollectionInEncrypted;
        SetText({u""});
        SetCaret(0, 0);
        for (const char16_t* p = c.Typed; *p; ++p) {
            Type(std::u16string_view(p, 1));
            // Called after each character, not just after delimiters: "Le jardin " makes ten
            // calls, yet the word and the phrase may count only once.
            CollectTypedWord(*Doc);
        }
        EXPECT_EQ(m_source.Lists().WordCount(c.Word), c.WordCount);
        EXPECT_EQ(m_source.Lists().PhraseCount(c.Phrase), c.PhraseCount);
    }
}

TEST(CompletionDefaults, EncryptedDocumentsKeepTheirWordsOutByDefault)
{
    // Built fresh and not taken from EditOptions(), so flags changed by other tests don't matter.
    const platform::TEditOptions defaults;
    EXPECT_NE(defaults.Flags & platform::EditFlags::NoCollectionInEncrypted, 0u);
    EXPECT_NE(defaults.Flags & platform::EditFlags::WordCompletion, 0u);
}

} // namespace

TEST_F(TDocCompletionTest, WordsTheUserAddsAreOffered)
{
    // The empty last entry doesn't make the call fail, and the entry with a space in it is counted
    // whole, as one word.
    EXPECT_TRUE(
        AddCompletionWords(model::LanguageIdOf(1036), {u"anticonstitutionnellement", u"à bientôt", u""}));
    EXPECT_EQ(m_source.Lists().WordCount(u"anticonstitutionnellement"), 1);
    EXPECT_EQ(m_source.Lists().WordCount(u"à bientôt"), 1);
    TypedLine(u"Un anti");
    EXPECT_EQ(CandidateTexts(FindDocCompletions(*Doc, false).Candidates),
              std::vector<std::string>{"anticonstitutionnellement"});
    SetCompletionSourceFinder([](model::TLanguageId) { return static_cast<TCompletionSource*>(nullptr); });
    EXPECT_FALSE(AddCompletionWords(model::LanguageIdOf(1036), {u"mot"})) << "no checker for the language";
}
