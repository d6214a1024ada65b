/*
 * Checks how mixed-direction text is split and ordered for display. HasRightToLeft tells whether a
 * line needs reordering, ParagraphLevel finds the base direction, and VisualRuns takes a line with
 * such a level and returns its runs from left to right as seen. RunTexts turns those runs into one
 * string, so that order, extent and direction are compared together.
 */
#include "host/locale/Bidi.h"

#include <gtest/gtest.h>

#include <string>

using namespace host;

namespace {

/// The line's units as the runs show them: each run's units in logical order, runs apart.
std::u16string RunTexts(std::u16string_view line, const std::vector<TBidiRun>& runs)
{
    // An odd level reads right to left and is marked with <, an even one with >. Since units stay
    // in logical order, the mark alone shows the direction.
    std::u16string out;
    for (const TBidiRun& run : runs) {
        if (!out.empty())
            out += u'|';
        out += line.substr(size_t(run.Start), size_t(run.Length));
        out += run.Level % 2 ? u"<" : u">";
    }
    return out;
}

} // namespace

TEST(BidiTest, OnlyRightToLeftScriptsAndMarksNeedReordering)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        bool RightToLeft;
    };
    const TCase cases[] = {
        {"French", u"L'été à Noël, 2 €", false},
        {"Greek and Cyrillic", u"αβγ жзи", false},
        {"Hebrew", u"abc \u05E9\u05DC\u05D5\u05DD", true},
        {"Arabic", u"\u0633\u0644\u0627\u0645", true},
        {"a right-to-left mark", u"a\u200Fb", true},
        {"an emoji pair", u"a\U0001F600b", false},
        {"an old right-to-left script beyond the first plane", u"\U00010900", true},
        // Long runs are passed over several units at a time: what follows them still counts.
        {"a long French line with its typographic marks",
         u"\u00AB L\u2019\u00E9t\u00E9\u2026 \u00BB dit-il\u202F; et l\u2019on reprit la route vers le sud",
         false},
        {"Hebrew at the end of a long line", u"Une assez longue phrase en fran\u00E7ais, puis \u05E9", true},
        {"a right-to-left mark inside a stretch of eight", u"abcdefghijklmnop\u200Fqrstuvwxyzabcdef", true},
        {"Arabic after a character that ends the quick pass", u"abcdefgh\u2019ijklmnopqrstuvw\u0633", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(HasRightToLeft(c.Text), c.RightToLeft);
    }
}

TEST(BidiTest, RunsComeInTheOrderTheyAreSeen)
{
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD"; // shalom
    struct TCase {
        const char* Name;
        std::u16string Line;
        uint8_t Level;
        std::u16string Runs;
    };
    // In the third case the paragraph runs right to left, so the digits, which come last in the
    // text, are seen first from the left; they still read 123 and keep an even level.
    const TCase cases[] = {
        {"left to right only", u"abc def", 0, u"abc def>"},
        {"a Hebrew word in French", u"le mot " + hebrew + u" ici", 0, u"le mot >|" + hebrew + u"<| ici>"},
        {"digits in Hebrew keep their order", hebrew + u" 123", 1, u"123>|" + hebrew + u" <"},
        {"a Latin word in a right-to-left paragraph", hebrew + u" abc", 1, u"abc>|" + hebrew + u" <"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunTexts(c.Line, VisualRuns(c.Line, c.Level)), c.Runs);
    }
    EXPECT_TRUE(VisualRuns(u"", 0).empty());
}

TEST(BidiTest, AParagraphReadsInTheDirectionOfItsFirstStrongCharacter)
{
    // Digits and spaces have no strong direction, so the Hebrew letter decides here, although
    // Latin letters follow it.
    EXPECT_EQ(ParagraphLevel(u"123 \u05D0 abc"), 1);
    EXPECT_EQ(ParagraphLevel(u"123 abc \u05D0"), 0);
    EXPECT_EQ(ParagraphLevel(u"123 !"), 0) << "no strong character";
    EXPECT_EQ(MirroredChar(U'('), U')');
    EXPECT_EQ(MirroredChar(U'\u00AB'), U'\u00BB');
    // A character without a mirrored partner comes back unchanged.
    EXPECT_EQ(MirroredChar(U'a'), U'a');
}
