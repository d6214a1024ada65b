/*
 * Checks how the text of a paragraph is read as sentences, words, web addresses and plain text.
 * The fixture installs fakes for the platform, the options and the language facts, then rewrites
 * paragraph 0 for each case through SetText. The tests ask about an offset in that paragraph,
 * built by At, and compare the position, span or string that comes back. The language is written
 * into the text as an attribute, because sentence rules can depend on it.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

#include <set>

using namespace model;

namespace {

/// Abbreviations the autocorrection keeps a capital after, by language.
class TFakeLanguageFacts : public TLanguageFacts {
public:
    // Registered for exactly as long as the object lives, so lookups made by the document reach
    // this list.
    TFakeLanguageFacts() { model::Services().Install(this); }
    ~TFakeLanguageFacts() override { model::Services().Uninstall(this); }
    std::set<std::u16string> Exceptions{u"M."};
    bool IsAutocorrectException(model::TLanguageId, std::u16string_view word) override
    {
        return Exceptions.count(std::u16string(word)) != 0;
    }
};

class TDocWordsTest : public ::testing::Test {
protected:
    void SetText(std::u16string_view text, uint32_t language = 0x040C)
    {
        TPar& par = *Doc.Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        // The language code goes in first so that it covers the whole text.
        TParBuilder(par).Attr(CharAttr::Language, int32_t(language)).Text(text).End();
    }
    TDocPosition At(int32_t offset)
    {
        TDocPosition p;
        MakePosition(0, offset, p);
        return p;
    }
    // The services are declared before Doc, so they exist when it is built and are still there
    // when it is destroyed.
    TFakePlatform Platform;
    TFakeOptions Options;
    TFakeLanguageFacts Language;
    TDoc Doc;
};

} // namespace

TEST_F(TDocWordsTest, SentenceStarts)
{
    struct TCase {
        const char* Name;
        const char16_t* Text;
        uint32_t Language;
        int32_t Offset;
        bool Start;
    };
    // Each offset is that of the word after the punctuation, not of the full stop: in "Il pleut.
    // Demain" the stop is at 8 and "Demain" starts at 10. "e.g." is not in the exception list, so
    // its inner dots alone mark it as an abbreviation.
    const TCase cases[] = {
        {"after a full stop", u"Il pleut. Demain", 0x040C, 10, true},
        {"after an abbreviation of the exception list", u"Voir M. Dupont", 0x040C, 8, false},
        {"after a dotted abbreviation", u"Voir e.g. Dupont", 0x040C, 10, false},
        {"after an ellipsis", u"Attendez... Puis", 0x040C, 12, false},
        {"after an English spaced ellipsis", u"Wait . . . Then", 0x0409, 11, false},
        {"at the paragraph start", u"Début", 0x040C, 0, true},
        {"after an enumerator", u"1. Premier", 0x040C, 3, true},
        {"inside a sentence", u"Il pleut encore", 0x040C, 3, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(c.Text, c.Language);
        EXPECT_EQ(Doc.IsSentenceStart(At(c.Offset)), c.Start);
    }
    // With the list empty the same offset becomes a sentence start, which shows that only the list
    // held it back.
    Language.Exceptions.clear();
    SetText(u"Voir M. Dupont");
    EXPECT_TRUE(Doc.IsSentenceStart(At(8)));
}

TEST_F(TDocWordsTest, WebAddressesLeaveOutTrailingPunctuation)
{
    SetText(u"(voir http://exemple.fr/page).");
    const TDocSpan span = Doc.GetWebAddressAt(At(10));
    // The address starts at 6, after the opening bracket, the word and a space. The closing
    // bracket and the full stop are left out of the span.
    EXPECT_EQ(span.Position.Offset, 6);
    EXPECT_EQ(Doc.GetPlainText(span, 1), u"http://exemple.fr/page");
    SetText(u"écrire à +33 pas une adresse");
    // A length of 0 means that no address was found.
    EXPECT_EQ(Doc.GetWebAddressAt(At(10)).Length, 0);
}

TEST_F(TDocWordsTest, WordsAndTheirMoves)
{
    SetText(u"un deux, trois");
    const TDocSpan word = Doc.GetWordAt(At(4));
    EXPECT_EQ(word.Position.Offset, 3);
    EXPECT_EQ(word.Length, 4);
    EXPECT_EQ(Doc.NextWordStart(At(0)).Offset, 3);
    // The comma at 7 is a stop of its own, so moves in both directions halt there between "deux"
    // at 3 and "trois" at 9.
    EXPECT_EQ(Doc.NextWordStart(At(3)).Offset, 7);
    EXPECT_EQ(Doc.PrevWordStart(At(9)).Offset, 7);
    EXPECT_EQ(Doc.PrevWordStart(At(7)).Offset, 3);
}

TEST_F(TDocWordsTest, PlainTextOfSpecialCharacters)
{
    TPar& par = *Doc.Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Text(u"a").Special(9).Text(u"b").Special(11).Text(u"^").End();
    TDocSpan all;
    all.Position = At(0);
    all.Length = par.Length();
    EXPECT_EQ(Doc.GetPlainText(all, 0), u"a\tb ^\r\n");
    // Mode 2 writes special characters as caret codes, so a real caret has to be doubled to stay
    // distinct.
    EXPECT_EQ(Doc.GetPlainText(all, 2), u"a^tb\u00A0^^^p");
    // Mode 0x10 writes names in place of characters and drops the paragraph end after other text.
    // When the end is all there is, as below, it is named.
    EXPECT_EQ(Doc.GetPlainText(all, 0x10), u"a<tabulation>b ^");
    TDocSpan end;
    end.Position = At(par.Length() - 1);
    end.Length = 1;
    EXPECT_EQ(Doc.GetPlainText(end, 0x10), u"<marque de paragraphe>");
}
