/*
 * Tests how document text is cut into words, checked and marked, from a single word up to a whole
 * document. The fixture links the system's French dictionary into a private folder, lets a manager
 * find it there, and works on one small document. SetText fills a paragraph, a check leaves its
 * marks on that paragraph, and Marks turns them into a short string to compare. Later tests cover
 * the word being typed, the background pass, suggestions at the caret and the walk from error to
 * error. Without the dictionary the tests are skipped.
 */
#include "LanguageTestSupport.h"

#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include "language/spell/SpellPass.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/fields/FieldRegistry.h"
#include "model/ModelHelpers.h"
#include "model/TCharFormat.h"
#include "model/TField.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include "host/base/Utf.h"

#include <gtest/gtest.h>

using namespace language;
using language::test::TTempFolder;

namespace {

class TSpellPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dictionary and its description must be in the folder before EnumerateCheckers looks
        // for them.
        if (!language::test::AddFrenchEngine(Folder))
            GTEST_SKIP() << "the French dictionary is not installed";
        Manager.PinOptions(0x1F0 | 0x20);
        Manager.EnumerateCheckers();
        model::Services().Install(static_cast<const model::TSpellcheckFacts*>(&Facts));
        // TFacts follows this pointer without a test, so it has to be set before a test body makes
        // the model ask for the generation.
        Facts.Manager = &Manager;
    }
    void TearDown() override
    {
        // The service holds the address of a fixture member and has to let go of it before the
        // fixture is destroyed.
        model::Services().Uninstall(static_cast<const model::TSpellcheckFacts*>(&Facts));
    }

    // Replaces the text of a paragraph and adds paragraphs until that index exists. Paragraphs are
    // not removed, so a test that wants an earlier one out of the way must overwrite it.
    void SetText(std::u16string_view text, uint32_t language = 1036, int32_t paragraph = 0)
    {
        while (Doc.ParagraphCount() <= paragraph)
            model::AddParagraph(Doc);
        model::TPar& par = *Doc.Paragraph(paragraph);
        (void)par.DeleteContent(0, par.Content().Size());
        // The language is set before the text, which then carries it; the checks choose their
        // checker by it.
        model::TParBuilder(par).Attr(model::CharAttr::Language, int32_t(language)).Text(text).End();
    }

    std::u16string Text(int32_t paragraph = 0)
    {
        model::TParText text(*Doc.Paragraph(paragraph));
        return std::u16string(text.Data(), size_t(Doc.Paragraph(paragraph)->Length()));
    }

    // Shows how the word around an offset is cut, without checking or marking it. The offset
    // counts from 0 in the first paragraph, and a word of length 0 gives an empty string.
    std::string WordAt(int32_t offset)
    {
        const std::u16string text = Text();
        model::TLanguageId language{};
        const TCheckWord word = GetCheckWordAt(Manager, Doc, 0, text, offset, language);
        return host::Utf16ToUtf8(text.substr(size_t(word.Offset), size_t(word.Length)));
    }

    /// The marked words of a paragraph, "|"-joined, with "?" before a word no checker serves.
    std::string Marks(int32_t paragraph = 0)
    {
        const std::u16string text = Text(paragraph);
        std::string out;
        // Marks come in the paragraph's own order and cover Start up to but not including End, so
        // an expected string also fixes the sequence of the words.
        for (const model::TSpellMark& mark : Doc.Paragraph(paragraph)->SpellMarks()) {
            out += out.empty() ? "" : "|";
            out += mark.Kind == 0x800000 ? "?" : "";
            out += host::Utf16ToUtf8(text.substr(size_t(mark.Start), size_t(mark.End - mark.Start)));
        }
        return out;
    }

    struct TFacts final : model::TSpellcheckFacts {
        TSpellcheckManager* Manager = nullptr;
        uint32_t Generation() const override { return Manager->Generation(); }
        int32_t DictionaryCount() const override { return 0; }
    };

    model::TFakePlatform Platform;
    model::TFakeOptions Options;
    TTempFolder Folder;
    // Declared after Folder because it is built from the folder's path; members are destroyed in
    // reverse, so the manager goes before its files are removed.
    TSpellcheckManager Manager{Folder.Path16()};
    TFacts Facts;
    model::TDoc Doc;
};

} // namespace

TEST_F(TSpellPassTest, CutsWordsForChecking)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        int32_t Offset;
        const char* Word;
    };
    const TCase cases[] = {
        {"a compound the dictionary holds stays whole", u"un porte-monnaie neuf", 5, "porte-monnaie"},
        {"a compound of two known words is correct whole", u"le chat-chien dort", 10, "chat-chien"},
        {"a compound of two wrong words stays whole", u"le xqzt-wvbk dort", 4, "xqzt-wvbk"},
        {"letters with points stay whole", u"les U.S.A. sont", 5, "U.S.A."},
        {"a sentence point is left out", u"Fin. Début", 1, "Fin"},
        {"an ellipsis splits two words", u"mot...suite", 7, "suite"},
        {"before an ellipsis", u"mot...suite", 1, "mot"},
        {"quotes are left out", u"«chat»", 2, "chat"},
        {"an elision stays whole", u"l'homme", 3, "l'homme"},
        {"a typographic apostrophe too", u"l\u2019homme", 3, "l\u2019homme"},
        {"a misspelt word after an elision is cut there", u"l\u2019homrne", 4, "homrne"},
        {"the elided word alone", u"l\u2019homrne", 0, "l"},
        {"an apostrophe that ends no elided word is kept", u"ajourd\u2019hui", 8, "ajourd\u2019hui"},
        {"at its start too", u"ajourd\u2019hui", 1, "ajourd\u2019hui"},
        {"an elision before it is cut", u"qu\u2019ajourd\u2019hui", 5, "ajourd\u2019hui"},
        {"points and hyphens alone are no word", u"--.--", 2, ""},
        {"parenthesised letters stay out", u"ami(e)s", 1, "ami"},
        {"an ordinal", u"le 1er mai", 4, "1er"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(c.Text);
        EXPECT_EQ(WordAt(c.Offset), c.Word);
    }
}

TEST_F(TSpellPassTest, MarksMisspeltAndRepeatedWords)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        uint32_t Language;
        const char* Marks;
    };
    // Language 1024 means unspecified and gets no mark, whereas 1041 is a real language without a
    // checker here and gets the other kind of mark. Under 3084, Canadian French, capitals may lack
    // their accents. Of two equal words in a row the second is marked, unless the repetition is
    // usual, as in "Nous nous".
    const TCase cases[] = {
        {"one misspelling", u"Bonjour, ceci est un tecxte. ", 1036, "tecxte"},
        {"a repeated word: the second one", u"Il voit le le chat.", 1036, "le"},
        {"a usual repetition", u"Nous nous sommes vus.", 1036, ""},
        {"ordinals and enumerators", u"1. Le 1er mai, XIV.", 1036, ""},
        {"ordinals as autocorrection writes them", u"Les 22èmes, au XIXe siècle, les 21es.", 1036, ""},
        {"compounds", u"un porte-monnaie, un chat-chien, un xqzt-wvbk", 1036, "xqzt-wvbk"},
        {"an elided misspelling is marked whole", u"Et ajourd\u2019hui l\u2019homrne", 1036,
         "ajourd\u2019hui|homrne"},
        {"no language", u"tecxte", 1024, ""},
        {"a language without checker", u"tecxte", 1041, "?tecxte"},
        {"Canada's capitals without accents", u"L'ECOLE EST FERMEE", 3084, ""},
        {"web addresses are not checked", u"Voir www.exemplxe.fr puis tecxte.", 1036, "tecxte"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(c.Text, c.Language);
        CheckParagraphRange(Manager, Doc, 0, 0, int32_t(c.Text.size()));
        EXPECT_EQ(Marks(), c.Marks);
        // The range counts as checked even when no mark was set, so text without errors can be
        // told from text not yet looked at.
        EXPECT_TRUE(Doc.Paragraph(0)->IsSpellChecked(0, int32_t(c.Text.size())));
    }
}

// Text that fields produce is not the user's to spell: a page number in Roman numerals, the words a
// field shows, a note's mark; a word running into a field stops where the field starts.
TEST_F(TSpellPassTest, FieldTextIsNotChecked)
{
    struct TCase {
        const char* Name;
        uint8_t Code;
        std::u16string Before, Shown, After;
        const char* Marks;
    };
    // Code 255 marks the case without a field. It shows that lower-case "xiv" is an error in plain
    // text, so its absence from the marks in the page-number case is due to the field. In "mott"
    // followed by the field text "zzqx" only "mott" is marked, though the letters touch.
    const TCase cases[] = {
        {"a page number in Roman numerals", 33, u"Page ", u"XIV", u" tecxte", "tecxte"},
        {"a lower-case Roman page number", 33, u"page ", u"xiv", u"", ""},
        {"the words a field shows", 3, u"Voir ", u"tecxte mott", u" ici", ""},
        {"a word running into a field", 3, u"Un tecxte et mott", u"zzqx", u" fin", "tecxte|mott"},
        {"a Roman numeral outside a field is a word", 255, u"Page xiv tecxte", u"", u"", "xiv|tecxte"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TPar& par = *Doc.Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        // One builder writes the text before, the field around its shown text, and the text after.
        // The language is set once at the start and holds for all of it.
        model::TParBuilder builder(par);
        builder.Attr(model::CharAttr::Language, 1036).Text(c.Before);
        if (c.Code != 255) {
            model::TField* field = model::NewFieldOfCode(Doc, c.Code);
            builder.Open(*field).Text(c.Shown).Close(*field);
        }
        builder.Text(c.After).End();
        // The builder put the field straight into the paragraph, so the known field positions must
        // be declared stale before a check relies on them.
        editing::MarkFieldPositionsStale(Doc);
        const std::u16string text = Text();
        CheckParagraphRange(Manager, Doc, 0, 0, int32_t(text.size()));
        EXPECT_EQ(Marks(), c.Marks);
    }
}

TEST_F(TSpellPassTest, TheTypedWordWaitsUntilTheUserMovesOn)
{
    // "tecxte" ends at 9, where the caret stands after typing. The range check passes over the
    // noted word, and CheckPendingWord then marks it and returns true. The second call finds
    // nothing waiting and returns false.
    SetText(u"Un tecxte");
    NoteTypedWord(Manager, Doc, 0, 9);
    CheckParagraphRange(Manager, Doc, 0, 0, 9);
    EXPECT_EQ(Marks(), "");
    EXPECT_TRUE(CheckPendingWord(Manager, Doc));
    EXPECT_EQ(Marks(), "tecxte");
    EXPECT_FALSE(CheckPendingWord(Manager, Doc));
    // Typing changes the paragraph: its marks are stale and go.
    (void)Doc.Paragraph(0)->InsertText(0, u"x");
    // The insertion makes the earlier result invalid for the whole paragraph. Checking 0 to 3
    // again marks "xUn", and the old mark on "tecxte" does not come back, as that part has not
    // been checked again.
    EXPECT_FALSE(Doc.Paragraph(0)->IsSpellChecked(0, 1));
    CheckParagraphRange(Manager, Doc, 0, 0, 3);
    EXPECT_EQ(Marks(), "xUn");
}

TEST_F(TSpellPassTest, BackgroundPassGoesBySlices)
{
    // The sentence is 64 characters long with its final space. The first slice would stop at 32,
    // inside "partons", which runs from 30 to 37, and so goes on to the end of that word; hence
    // the bounds 32 and 40 below.
    const std::u16string clean = u"Il fait beau ce matin et nous partons tous ensemble à la plage. ";
    for (int32_t p = 0; p < 4; ++p)
        SetText(clean + clean, 1036, p);
    // The one error is in the last paragraph, so it is found only if the pass gets through the
    // four before it.
    SetText(clean + u"Un tecxte.", 1036, 4);
    RestartSpellcheck(Doc);
    // A reference to the document's own state: the later expectations see what the pass has
    // changed, also after the second restart.
    TDocSpellState& state = SpellStateOf(Doc);
    ASSERT_EQ(state.State, TSpellProgress::Running);
    // No time at all: one slice of 32 positions, widened to the word it ends in.
    EXPECT_FALSE(CheckInBackground(Manager, Doc, 0));
    EXPECT_EQ(state.NextParagraph, 0);
    EXPECT_GE(state.NextOffset, 32);
    EXPECT_LE(state.NextOffset, 40);
    int ticks = 0;
    // CheckInBackground returns true when the pass is finished. The limit turns a pass that never
    // ends into a failed expectation instead of a hanging test.
    while (!CheckInBackground(Manager, Doc, 0) && ticks < 1000)
        ++ticks;
    EXPECT_EQ(state.State, TSpellProgress::Misspelt);
    EXPECT_EQ(Marks(4), "tecxte");
    EXPECT_EQ(Marks(0), "");

    // With the error overwritten, a restarted pass has to end as clean; the earlier result must
    // not linger.
    SetText(clean, 1036, 4);
    RestartSpellcheck(Doc);
    while (!CheckInBackground(Manager, Doc, 50)) {
    }
    EXPECT_EQ(state.State, TSpellProgress::Clean);
}

// English "s" and "es" in parentheses go with the word before them: right when it takes them,
// else the other ending is the one suggestion ("box(s)": "es").
TEST_F(TSpellPassTest, ParenthesisedEnglishEndingsGoWithTheWordBefore)
{
    // The fixture's folder describes French, so English gets a folder and a manager of its own.
    // The small word list decides which endings are right.
    TTempFolder folder;
    folder.Write("en.tlx", "word\r\nwords\r\nbox\r\nboxes\r\nfriend\r\nfriends\r\n");
    folder.Write("en.cvk",
                 "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en.tlx\r\n");
    TSpellcheckManager english(folder.Path16());
    english.PinOptions(0x1F0 | 0x20);
    english.EnumerateCheckers();
    struct TCase {
        const char* Name;
        std::u16string Text;
        const char* Marks;
    };
    // "box" takes "es" because "boxes" is listed and "boxs" is not, so the "s" in "box(s)" is
    // marked, without its parentheses and without "box". After an unknown word both the word and
    // the ending are marked, and an ending with no word before it is an error by itself.
    const TCase cases[] = {
        {"the word takes them", u"word(s) box(es) FRIEND(S)", ""},
        {"the other ending", u"box(s)", "s"},
        {"no word before", u"(s) (es)", "s|es"},
        {"a word that takes neither", u"xyz(s)", "xyz|s"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(c.Text, 1033);
        CheckParagraphRange(english, Doc, 0, 0, int32_t(c.Text.size()));
        EXPECT_EQ(Marks(), c.Marks);
    }
    SetText(u"box(s)", 1033);
    // Offset 4 is the "s" itself: b, o, x and the parenthesis take 0 to 3.
    const TCaretWord word = CheckWordAt(english, Doc, 0, 4);
    EXPECT_EQ(word.Text, u"s");
    EXPECT_TRUE(word.Misspelt);
    EXPECT_EQ(word.Suggestions, std::vector<std::u16string>{u"es"});
}

TEST_F(TSpellPassTest, TheCaretWordComesWithSuggestions)
{
    SetText(u"Il voit le le chat et un tecxte. ");
    // "tecxte" covers 25 to 30 and the point stands at 31, so 27 is inside the word and 32 is past
    // the point.
    TCaretWord word = CheckWordAt(Manager, Doc, 0, 27);
    EXPECT_TRUE(word.Misspelt);
    EXPECT_FALSE(word.Doubled);
    ASSERT_FALSE(word.Suggestions.empty());
    EXPECT_EQ(word.Suggestions[0], u"texte");
    // Just after the word's end, past its point, the word before is taken.
    word = CheckWordAt(Manager, Doc, 0, 32);
    EXPECT_EQ(word.Text, u"tecxte");
    // Offset 12 is in the second "le" (11 to 12). A repeated word counts as misspelt too, and
    // Doubled tells the two kinds of error apart.
    word = CheckWordAt(Manager, Doc, 0, 12);
    EXPECT_TRUE(word.Misspelt);
    EXPECT_TRUE(word.Doubled);
    word = CheckWordAt(Manager, Doc, 0, 4);
    EXPECT_FALSE(word.Misspelt);
    // Tells a word found correct from one that could not be checked, since neither is reported as
    // misspelt.
    EXPECT_TRUE(word.HasChecker);
    // A misspelt word with an apostrophe inside is one word with whole-word suggestions.
    SetText(u"Et ajourd\u2019hui. ");
    word = CheckWordAt(Manager, Doc, 0, 5);
    EXPECT_TRUE(word.Misspelt);
    EXPECT_EQ(host::Utf16ToUtf8(word.Text), "ajourd\u2019hui");
    ASSERT_FALSE(word.Suggestions.empty());
    EXPECT_EQ(host::Utf16ToUtf8(word.Suggestions[0]), "aujourd\u2019hui");
}

// Going from error to error: the word ending at the position is passed over, the walk wraps round
// the document, and words of a language without checker are found by the other walk only.
TEST_F(TSpellPassTest, NextMarkedWordGoesFromWordToWordAndWraps)
{
    // No check is run before the walk: FindNextMarkedWord has to find the errors in text that
    // carries no marks yet.
    SetText(u"Un tecxte avec une fote.");
    SetText(u"Bonjour le le monde.", 1036, 1);
    SetText(u"Guten Tag.", 1031, 2);
    struct TStep {
        int32_t Paragraph;
        int32_t Offset;
        bool NoChecker;
        std::string Found; ///< "paragraph:word", "" for none
    };
    // "tecxte" covers 3 to 8, so 5 is inside it and 9 is its end; likewise "fote" ends at 23 and
    // the second "le" at 13. The walk for misspellings never stops at the German text, and the
    // walk for words without checker stops nowhere else. From the end of "Tag" it wraps round to
    // "Guten".
    const TStep steps[] = {
        {0, 0, false, "0:tecxte"},  {0, 5, false, "0:tecxte"}, // the caret inside the word finds that word
        {0, 9, false, "0:fote"},                               // the word ending at the caret is passed over
        {0, 23, false, "1:le"},                                // the repeated word of the next paragraph
        {1, 13, false, "0:tecxte"},                            // past the last error: back to the first
        {0, 0, true, "2:Guten"},    {2, 5, true, "2:Tag"},     {2, 9, true, "2:Guten"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(std::to_string(step.Paragraph) + ":" + std::to_string(step.Offset));
        TCheckWord word;
        const bool found =
            FindNextMarkedWord(Manager, Doc, step.Paragraph, step.Offset, step.NoChecker, word);
        std::string text;
        if (found)
            text = std::to_string(word.Paragraph) + ":" +
                   host::Utf16ToUtf8(Text(word.Paragraph).substr(size_t(word.Offset), size_t(word.Length)));
        EXPECT_EQ(text, step.Found);
    }
    // A document without errors has nothing to go to.
    SetText(u"Un texte.");
    SetText(u"Bonjour.", 1036, 1);
    SetText(u"Bonjour.", 1036, 2);
    TCheckWord word;
    // Starting in the middle, the walk must go round once and give up, not circle for ever.
    EXPECT_FALSE(FindNextMarkedWord(Manager, Doc, 1, 3, false, word));
}

// Text of unspecified language is a stop of the walk to words without checker, word by word, and
// never of the walk to misspelt words.
TEST_F(TSpellPassTest, UnspecifiedLanguageStopsTheWalkToWordsWithoutChecker)
{
    SetText(u"Un tecxte.");
    SetText(u"Sin idioma.", 1024, 1);
    SetText(u"Guten Tag.", 1031, 2);
    struct TStep {
        int32_t Paragraph;
        int32_t Offset;
        bool NoChecker;
        std::string Found;
    };
    // The range check puts no mark on language 1024, yet this walk stops at its words. "Sin" ends
    // at 3 and "idioma" at 10, so those offsets lead to the next word. From the end of "Tag" the
    // walk wraps, passes the French paragraph and returns to "Sin". The walk for misspellings,
    // started at "Sin", skips both later paragraphs and wraps to "tecxte".
    const TStep steps[] = {
        {0, 0, true, "1:Sin"}, {1, 3, true, "1:idioma"},  {1, 10, true, "2:Guten"},
        {2, 9, true, "1:Sin"}, {1, 0, false, "0:tecxte"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(std::to_string(step.Paragraph) + ":" + std::to_string(step.Offset));
        TCheckWord word;
        // Stays empty when nothing is found, so a failed search shows up as a mismatch with the
        // expected word.
        std::string text;
        if (FindNextMarkedWord(Manager, Doc, step.Paragraph, step.Offset, step.NoChecker, word))
            text = std::to_string(word.Paragraph) + ":" +
                   host::Utf16ToUtf8(Text(word.Paragraph).substr(size_t(word.Offset), size_t(word.Length)));
        EXPECT_EQ(text, step.Found);
    }
}
