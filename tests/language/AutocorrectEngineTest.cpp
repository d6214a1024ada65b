// Autocorrection as the user types: each rule on small documents typed character by character
// as the document window types them, the undo step of one character's corrections, and the
// spacing classifier the rules share.

#include "AutocorrectTestSupport.h"

#include "tests/editing/EditingTestSupport.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/autocorrect/PunctuationSpacing.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TField.h"
#include "model/TDoc.h"
#include "model/Words.h"
#include "platform/settings/TIniFile.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace language;
using namespace language::test;

namespace {

// Fixture for corrections made while typing. Each test picks a language and switches in Env, types
// through the helpers below, then compares the paragraph text or formatting. Typed resets the
// paragraph and the caret but leaves Env's switches, dictionary and options alone, so whatever a
// test sets there holds for its later calls too.
class TAutocorrectEngineTest : public editing::TEditingFixture {
protected:
    /// Types as the document window does: after each delimiter or apostrophe the corrections
    /// run in their own edit action.
    void TypeCorrected(std::u16string_view text)
    {
        // The character is already in the document when its corrections run, so the rules see the
        // word together with what ended it. A last word with no delimiter after it gets no pass of
        // its own: in "sim -- não" the run stops at the space before não.
        for (char16_t c : text) {
            Type(std::u16string_view(&c, 1));
            // The apostrophe is named separately so that the part before it is corrected as soon
            // as it is typed, as in aujourd'hui or '90. One test with an "or" keeps it to a single
            // pass per character.
            if (model::IsWordDelimiter(c) || c == u'\'')
                (void)AutocorrectTyped(*Doc, c);
        }
    }

    /// A fresh empty paragraph in a language, then the typed text; the result with no-break
    /// spaces as U+00A0.
    std::u16string Typed(int32_t language, std::u16string_view text)
    {
        // The language comes first because the corrections triggered inside TypeCorrected depend
        // on it, and so do the options that Env.Options() hands out.
        Env.Language = language;
        SetText({u""});
        SetCaret(0, 0);
        TypeCorrected(text);
        return Plain(0);
    }

    std::u16string Plain(int32_t paragraph)
    {
        model::TDocRange range;
        Doc->ParagraphRange(paragraph, range);
        // Pulls the end back by one so that the paragraph's closing character stays out of the
        // compared text; the max keeps the offset from going below zero.
        range.End.Offset = std::max(0, range.End.Offset - 1);
        return Doc->GetRangeText(range, 4);
    }

    // Reads the format of the single character at this offset in the first paragraph. In the
    // ordinal and fraction cases 0 is the normal line, 1 is raised and 2 is lowered.
    int32_t VerticalPositionAt(int32_t offset)
    {
        model::TDocRange range;
        model::MakeRangeInParagraph(0, offset, offset + 1, range);
        model::TCharFormat format;
        Doc->CommonCharacterFormat(nullptr, &range, format);
        return format[model::CharAttr::VerticalPosition];
    }

    // Facts is declared after Env, so it is constructed after it and destroyed before it.
    TFakeAutocorrect Env;
    TAutocorrectFactsScope Facts;
};

} // namespace

TEST_F(TAutocorrectEngineTest, TypedTextIsCorrectedRuleByRule)
{
    struct TCase {
        const char* Name;
        int32_t Language;
        std::u16string Typed;
        // The whole paragraph after all rules have run, not just the effect of the one named.
        // Every text starts an empty paragraph, so a lower-case first word also gets its sentence
        // capital: "une exigeance " gives "Une exigence ", one change from each of two rules.
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"a replacement", English, u"I saw teh ", u"I saw the "},
        {"a replacement keeps a capital", English, u"I saw Teh ", u"I saw The "},
        {"a replacement in capitals", English, u"I saw TEH ", u"I saw THE "},
        {"any case fits a lower-case entry", English, u"I saw tEH ", u"I saw the "},
        {"a French typing error", French, u"une exigeance ", u"Une exigence "},
        {"common French misspellings", French, u"acceuil parmis apparament quelquechose ",
         u"Accueil parmi apparemment quelque chose "},
        {"an elided misspelling", French, u"et ajourd'hui ", u"Et aujourd\u2019hui "},
        {"an extracted entry typed with a straight apostrophe", French, u"et aujourd'hiu ",
         u"Et aujourd\u2019hui "},
        {"two hyphens become a dash", Portuguese, u"sim -- não", u"Sim – não"},
        {"a hyphen between spaces becomes a dash", Portuguese, u"sim - não", u"Sim – não"},
        {"two initial capitals", French, u"le BOnjour ", u"Le Bonjour "},
        {"capitals and a digit stay", French, u"le AB1c et ABC ", u"Le AB1c et ABC "},
        {"a sentence starts with a capital", French, u"bonjour. merci ", u"Bonjour. Merci "},
        {"an abbreviation does not end the sentence", French, u"voir etc. et la suite ",
         u"Voir etc. et la suite "},
        {"French quotes", French, u"Il dit \"oui\" : bien!", u"Il dit «\u00A0oui\u00A0»\u00A0: bien\u00A0!"},
        {"French signs after a word", French, u"Bonjour! Oui? Non; ",
         u"Bonjour\u00A0! Oui\u00A0? Non\u00A0; "},
        {"a French sign after its space", French, u"oui : non ", u"Oui\u00A0: non "},
        {"a comma takes no space", French, u"oui, non ", u"Oui, non "},
        {"a time keeps its colon", French, u"à 12:30 ", u"À 12:30 "},
        {"an address keeps its colon", French, u"voir http://exemple.fr ", u"Voir http://exemple.fr "},
        {"English quotes", English, u"He said \"yes\" ", u"He said “yes” "},
        {"English signs take no space", English, u"Hello! Yes? ", u"Hello! Yes? "},
        {"an elided year", English, u"in '90 ", u"In ’90 "},
        {"an elided them", English, u"get 'em ", u"Get ’em "},
        {"Spanish ordinal", Spanish, u"el 1o ", u"El 1º "},
        {"Spanish opening question", Spanish, u"?", u"¿"},
    };
    for (const TCase& c : cases) {
        // A failed EXPECT does not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(host::Utf16ToUtf8(Typed(c.Language, c.Typed)), host::Utf16ToUtf8(c.Expected));
    }
}

TEST_F(TAutocorrectEngineTest, SwitchesTurnTheirRulesOff)
{
    struct TCase {
        const char* Name;
        // The switch bits to clear for this case; the rules behind the other bits of the mask keep
        // running and show in Expected. With RmvSpaces off, the quotes still turn into « » and Non
        // still gets its capital, but no no-break space is added.
        uint32_t Off;
        std::u16string Typed;
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"replacements", AutocorrectSwitch::Rplc, u"une exigeance ", u"Une exigeance "},
        {"sentence capitals", AutocorrectSwitch::CapSent, u"une exigeance ", u"une exigence "},
        {"two initial capitals", AutocorrectSwitch::InitCaps, u"Le BOnjour ", u"Le BOnjour "},
        {"spaces", AutocorrectSwitch::RmvSpaces, u"Oui! \"non\" ", u"Oui! «Non» "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts again from the full mask for each row, so a switch cleared by one case is back on
        // for the next.
        Env.Flags = 0x1BFF & ~c.Off;
        EXPECT_EQ(host::Utf16ToUtf8(Typed(French, c.Typed)), host::Utf16ToUtf8(c.Expected));
    }
}

TEST_F(TAutocorrectEngineTest, KnownWordsAndExceptionsAreLeftAlone)
{
    // The rule tests turn BOnjour into Bonjour; once the dictionary holds the odd spelling, the
    // same typing has to leave it as it is.
    Env.Dictionary.insert(u"BOnjour");
    EXPECT_EQ(host::Utf16ToUtf8(Typed(French, u"Le BOnjour ")), "Le BOnjour ");
    // Options() belongs to the current language, so English must be set before the exception is
    // added, or it would land in the French options and teh would still be replaced.
    Env.Language = English;
    Env.Options().OtherEx.Add(u"teh");
    EXPECT_EQ(host::Utf16ToUtf8(Typed(English, u"I saw teh ")), "I saw teh ");
}

TEST_F(TAutocorrectEngineTest, CapsLockWordsAreInvertedOnlyWithCapsLockOn)
{
    EXPECT_EQ(host::Utf16ToUtf8(Typed(French, u"Le cAPS ")), "Le cAPS ");
    EXPECT_EQ(Env.CapsLockCleared, 0);
    // Same text as before, now with the key on: cAPS becomes Caps and the key is released once.
    // Le, typed with the key on as well, is left alone because its case is not inverted.
    Env.CapsLock = true;
    EXPECT_EQ(host::Utf16ToUtf8(Typed(French, u"Le cAPS ")), "Le Caps ");
    EXPECT_EQ(Env.CapsLockCleared, 1);
    EXPECT_FALSE(Env.CapsLock);
}

TEST_F(TAutocorrectEngineTest, OrdinalsAndFractionsAreRaisedAndLowered)
{
    struct TCase {
        const char* Name;
        int32_t Language;
        std::u16string Typed;
        // One entry per typed character, trailing space included, which also proves that raising
        // stops at the end of the word. This works only while the corrections keep the text's
        // length, since the index doubles as the offset in the paragraph.
        std::vector<int32_t> Positions; // the vertical position of each typed character
    };
    // In XIXe only the e at offset 3 is raised, and in 2nd both letters are. In 1/2 the 1 is
    // raised, the slash stays at 0 and the 2 is lowered. 21er, 1/0 and 10/2 keep every character
    // at 0.
    const TCase cases[] = {
        {"French century", French, u"XIXe ", {0, 0, 0, 1, 0}},
        {"French first", French, u"1er ", {0, 1, 1, 0}},
        {"not an ordinal", French, u"21er ", {0, 0, 0, 0, 0}},
        {"English ordinal", English, u"2nd ", {0, 1, 1, 0}},
        {"a half", French, u"1/2 ", {1, 0, 2, 0}},
        {"no zero denominator", French, u"1/0 ", {0, 0, 0, 0}},
        {"two-digit numerator", French, u"10/2 ", {0, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        (void)Typed(c.Language, c.Typed);
        for (size_t i = 0; i < c.Positions.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(VerticalPositionAt(int32_t(i)), c.Positions[i]);
        }
    }
    (void)Typed(French, u"1/2 ");
    // The loop ended on "10/2 ", so 1/2 is typed afresh. Offsets 1 to 2 cover just the slash,
    // which keeps its vertical position but turns italic.
    model::TDocRange slash;
    model::MakeRangeInParagraph(0, 1, 2, slash);
    model::TCharFormat format;
    Doc->CommonCharacterFormat(nullptr, &slash, format);
    EXPECT_EQ(format[model::CharAttr::Italic], 1);
}

TEST_F(TAutocorrectEngineTest, WebAddressesBecomeHyperlinks)
{
    struct TCase {
        const char* Name;
        std::u16string Typed;
        const char* Target; // nullptr: no link
    };
    const TCase cases[] = {
        {"a www address gets its scheme", u"see www.example.com ", "http://www.example.com"},
        {"an address with its scheme", u"see http://example.com/page ", "http://example.com/page"},
        {"plain words", u"see the page ", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The steps of Typed are written out here because the field count has to be taken after
        // the paragraph is reset and before the first character is typed.
        Env.Language = English;
        SetText({u""});
        SetCaret(0, 0);
        // Only fields from this index on are looked at, so those the document already had are not
        // taken for new links. This relies on new fields being added at the end of the list.
        const size_t before = Doc->Fields().All().size();
        TypeCorrected(c.Typed);
        EXPECT_EQ(host::Utf16ToUtf8(Plain(0)), "S" + host::Utf16ToUtf8(c.Typed.substr(1)));
        std::vector<std::string> links;
        for (size_t i = before; i < Doc->Fields().All().size(); ++i)
            if (Doc->Fields().All()[i]->Code == 88)
                links.push_back(host::Utf16ToUtf8(Doc->Fields().All()[i]->Text));
        if (!c.Target) {
            EXPECT_TRUE(links.empty());
            continue;
        }
        // An ASSERT, because links[0] is read next and must exist; a failure here leaves the test
        // without trying the remaining cases.
        ASSERT_EQ(links.size(), 1u);
        // Looks for the address inside the field's text, which may hold more than the address
        // itself.
        EXPECT_NE(links[0].find(c.Target), std::string::npos) << links[0];
    }
}

TEST_F(TAutocorrectEngineTest, FrenchLanguageSwitches)
{
    struct TCase {
        const char* Name;
        int32_t Flags;
        std::u16string Typed;
        std::u16string Expected;
    };
    // The two flag values differ only in the bit of value 2, and "les 12345 " is typed with both:
    // with the bit set it becomes 12 345 with a no-break space, without it nothing is grouped.
    // Four digits stay together even with the bit set.
    const TCase cases[] = {
        {"ligatures", 0x7FFFFFFD, u"le coeur ", u"Le cœur "},
        {"numbers grouped", 0x7FFFFFFF, u"les 12345 ", u"Les 12\u00A0345 "},
        {"short numbers stay", 0x7FFFFFFF, u"les 1234 ", u"Les 1234 "},
        {"numbers not grouped by default", 0x7FFFFFFD, u"les 12345 ", u"Les 12345 "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set here as well as in Typed, because the next line needs the French options before
        // Typed is called.
        Env.Language = French;
        Env.Options().Flags = c.Flags;
        EXPECT_EQ(host::Utf16ToUtf8(Typed(French, c.Typed)), host::Utf16ToUtf8(c.Expected));
    }
}

TEST_F(TAutocorrectEngineTest, UndoTakesBackOnlyTheLastCharactersCorrections)
{
    struct TCase {
        const char* Name;
        int32_t Language;
        std::u16string Typed;
        std::u16string AfterUndo;
    };
    // One undo takes back everything the last character caused and nothing earlier. After "bien!"
    // only the space before the exclamation mark goes, while the quotes and the colon keep theirs.
    // For "exigeance " the replacement and its capital go together, and the typed space remains,
    // since corrections form an action apart from the typing.
    const TCase cases[] = {
        {"the space before a sign", French, u"Il dit \"oui\" : bien!",
         u"Il dit «\u00A0oui\u00A0»\u00A0: bien!"},
        {"a replacement and the capital it gets", French, u"exigeance ", u"exigeance "},
        {"a quote with its space", French, u"Il dit \"", u"Il dit \""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        (void)Typed(c.Language, c.Typed);
        editing::UndoLast(*Doc);
        EXPECT_EQ(host::Utf16ToUtf8(Plain(0)), host::Utf16ToUtf8(c.AfterUndo));
    }
}

TEST_F(TAutocorrectEngineTest, SignsTypedInsideAParagraphTakeOneSpace)
{
    Env.Language = French;
    SetText({u"Debut Au jardin."});
    // Offset 6 is just after "Debut ", so the new words go in before Au. The semicolon gains a
    // no-break space in front, and the space typed after it must not be doubled.
    SetCaret(0, 6);
    TypeCorrected(u"mot, autre; fin ");
    EXPECT_EQ(host::Utf16ToUtf8(Plain(0)), "Debut mot, autre\u00A0; fin Au jardin.");
}

TEST_F(TAutocorrectEngineTest, TheCaretStaysAfterTheTypedCharacter)
{
    (void)Typed(French, u"Il dit \"oui\" : bien!");
    // The 20 typed characters become 23 through three added no-break spaces, two inside the quotes
    // and one before the exclamation mark, so the caret has to move along with them. The space
    // typed before the colon is converted, not added.
    EXPECT_EQ(Doc->Select().Caret.Offset, int32_t(Plain(0).size()));
    TypeCorrected(u" la");
    EXPECT_EQ(host::Utf16ToUtf8(Plain(0)), "Il dit «\u00A0oui\u00A0»\u00A0: bien\u00A0! la");
}

TEST_F(TAutocorrectEngineTest, SpacingClassesOfFrenchAndGeneralSigns)
{
    // Options() follows the current language, so each reference is taken right after its language
    // is set; both go on pointing to their own options once the language changes.
    Env.Language = French;
    TAutocorrectLangOptions& french = Env.Options();
    Env.Language = English;
    TAutocorrectLangOptions& english = Env.Options();
    struct TCase {
        const char* Name;
        TAutocorrectLangOptions* Options;
        std::u16string Text;
        // The boundary examined, between Text[Position - 1] and Text[Position]. In "12:30"
        // position 2 lies before the colon and 3 after it; position 4 in "oui\x02" is past the
        // last character.
        int32_t Position;
        bool Wanted;
    };
    const TCase cases[] = {
        {"French letter and colon", &french, u"oui:\x02", 3, true},
        {"French letter and comma", &french, u"oui,\x02", 3, false},
        {"bracket and letter", &french, u"(oui\x02", 1, false},
        {"French time", &french, u"12:30\x02", 2, false},
        {"French time, after the colon", &french, u"12:30\x02", 3, false},
        {"English letter and colon", &english, u"yes:\x02", 3, false},
        {"two words", &english, u"ab\x02", 1, true},
        {"paragraph end", &french, u"oui\x02", 4, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSpacingAround around = ClassifyAroundPosition(c.Text, c.Position, *c.Options, u':');
        EXPECT_EQ(SpaceWanted(around), c.Wanted);
    }
    const TSpacingAround end = ClassifyAroundPosition(u"oui\x02", 4, french, u':');
    EXPECT_EQ(end.After, TSpacingClass::NoSpaceBefore);
    // Changed only after the loop, because the cases read the same options objects through their
    // pointers.
    english.Quotes = 3;
    // With the general signs, » opens and « closes in style 3.
    EXPECT_EQ(ClassifyAroundPosition(u"»a\x02", 1, english, u':').Before, TSpacingClass::NoSpaceAfter);
    EXPECT_EQ(ClassifyAroundPosition(u"a«\x02", 1, english, u':').After, TSpacingClass::NoSpaceBefore);
    french.Quotes = 3;
    // The same style number in the French options: the boundary between a and » wants a space.
    EXPECT_TRUE(SpaceWanted(ClassifyAroundPosition(u"a»b\x02", 1, french, u':')));
}
