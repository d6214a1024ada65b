#include "../editing/EditingTestSupport.h"

#include "panels/search/ResultSnippets.h"

#include <string>

using namespace panels::search;

namespace {

class TResultSnippetsTest : public editing::TEditingFixture {};

/// A snippet with its markup codes spelt out: 15 as "~", 12 as "*", 13 as "/".
std::u16string Shown(std::u16string text)
{
    for (char16_t& c : text)
        c = c == 15 ? u'~' : c == 12 ? u'*' : c == 13 ? u'/' : c;
    return text;
}

} // namespace

TEST(ResultSnippetRules, LongPiecesAreCutAtWordEnds)
{
    const std::u16string sentence = u"Le petit chat noir dort sur le canapé du salon ce soir";
    struct TCase {
        const char* Name;
        std::u16string Text;
        TSnippetSide Side;
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"32 characters stay whole", std::u16string(32, u'a'), TSnippetSide::KeepStart,
         std::u16string(32, u'a')},
        {"the start kept", sentence, TSnippetSide::KeepStart, u"Le petit chat noir dort sur le ... "},
        {"the end kept", sentence, TSnippetSide::KeepEnd, u"\u00A0...\u00A0sur le canapé du salon ce soir"},
        {"one long word is cut inside", std::u16string(40, u'x'), TSnippetSide::KeepStart,
         std::u16string(32, u'x') + u" ... "},
        {"a word goes while 9 characters stand before it", u"abcdefgh anticonstitutionnellement",
         TSnippetSide::KeepStart, u"abcdefgh ... "},
        {"the same at the front", u"anticonstitutionnellement abcdefgh", TSnippetSide::KeepEnd,
         u"\u00A0...\u00A0abcdefgh"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TrimSnippet(c.Text, c.Side), c.Expected);
    }
}

TEST_F(TResultSnippetsTest, AnOccurrenceStandsInBoldBetweenItsGreyContexts)
{
    SetText({u"Il fait beau.", u"Un chat\tnoir dort."});
    // A tab of the text would be a ticked box in the markup: it shows as a space.
    EXPECT_EQ(Shown(BuildResultSnippet(*Doc, {{1, 3}, {1, 7}})), u"~Un ~*chat*~ noir dort.~");
    // At a paragraph's start the context before is the paragraph before, on its own line; at a
    // paragraph's end the context after is the next paragraph, never joined to the occurrence.
    EXPECT_EQ(Shown(BuildResultSnippet(*Doc, {{1, 0}, {1, 2}})), u"~Il fait beau./~*Un*~ chat noir dort.~");
    EXPECT_EQ(Shown(BuildResultSnippet(*Doc, {{0, 8}, {0, 13}})), u"~Il fait ~*beau.*~/Un chat noir dort.~");
    // Over two paragraphs the occurrence shows both parts on two lines.
    EXPECT_EQ(Shown(BuildResultSnippet(*Doc, {{0, 8}, {1, 2}})), u"~Il fait ~*beau./Un*~ chat noir dort.~");
}
