/*
 * Checks how text with caret codes is broken into lines, formatted and sized. The breaker takes
 * its widths from a callback, which the tests replace with fixed widths and also use to record
 * each run with the format in force, so formats can be checked without drawing. The control test
 * then uses a real window and checks that the lines follow the text and the bounds, and that the
 * needed height follows the lines.
 */
#include "platform/controls/TRichViewer.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace uitest {
namespace {

/// Every character 10 pixels wide, bold ones 12; each measured run is recorded with its format.
struct TFixedMeasure {
    std::vector<std::pair<std::u16string, TRichFormat>> Runs;
    // The returned function keeps a pointer to this object, so the object must outlive the layout
    // call and must not be moved in the meantime.
    TRichMeasure Function()
    {
        return [this](std::u16string_view text, const TRichFormat& format) {
            Runs.emplace_back(std::u16string(text), format);
            return int32_t(text.size()) * (format.Bold ? 12 : 10);
        };
    }
};

// The expected strings are cut from the source text, so they include the caret codes and the
// trailing spaces.
std::vector<std::u16string> RichLineTexts(std::u16string_view text, int32_t width)
{
    TFixedMeasure measure;
    std::vector<std::u16string> texts;
    for (const TMessageLine& line : BreakRichText(text, width, measure.Function()))
        texts.emplace_back(text.substr(size_t(line.Start), size_t(line.Length)));
    return texts;
}

using TLines = std::vector<std::u16string>;

} // namespace

TEST(TRichViewerTest, BreaksAtSpacesAndKeepsLongWordsWhole)
{
    struct TCase {
        const char* Name;
        const char16_t* Text;
        int32_t Width;
        TLines Lines;
    };
    // At 10 pixels a character, "un deux " fills 80 exactly. "aaaa bbbb !" takes 110 of 105, yet a
    // lone punctuation mark may overhang where a letter of the same width wraps. In the last case
    // "aaaa bbb" fills 80 exactly and the bold c adds 12, so the whole word moves down, although a
    // code stands in its middle.
    const TCase cases[] = {
        {"fits", u"un deux", 100, {u"un deux"}},
        {"wraps at spaces", u"un deux trois", 80, {u"un deux ", u"trois"}},
        {"a long word stays whole", u"anticonstitutionnel court", 50, {u"anticonstitutionnel ", u"court"}},
        {"a narrow box still ends", u"abc def", 3, {u"abc ", u"def"}},
        {"^p^p gives an empty line", u"a^p^pb", 100, {u"a^p", u"^p", u"b"}},
        {"the line end stays with a full line", u"abcde^pf", 50, {u"abcde^p", u"f"}},
        {"a lone punctuation mark stays", u"aaaa bbbb !", 105, {u"aaaa bbbb !"}},
        {"a word does not", u"aaaa bbbb c", 105, {u"aaaa bbbb ", u"c"}},
        {"a glued character counts", u"aaaa bbb^bc", 80, {u"aaaa ", u"bbb^bc"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RichLineTexts(c.Text, c.Width), c.Lines);
    }
}

TEST(TRichViewerTest, MarkupChangesTheFormatFromWhereItStands)
{
    TFixedMeasure measure;
    // A code ends the current run even inside a word, so "mot" is measured as "mo" and then "t "
    // in bold.
    const std::u16string text = u"mo^bt gras^d ^i^u^Rrouge^zx";
    const std::vector<TMessageLine> lines = BreakRichText(text, 1000, measure.Function());
    ASSERT_EQ(lines.size(), 1u);
    auto formatOf = [&](std::u16string_view run) {
        for (const auto& measured : measure.Runs)
            if (measured.first == run)
                return measured.second;
        // The plain format returned below would satisfy a check that expects plain text, so a
        // missing run has to be reported here.
        ADD_FAILURE() << "run not measured";
        return TRichFormat();
    };
    EXPECT_EQ(formatOf(u"mo"), TRichFormat());
    EXPECT_EQ(formatOf(u"t "), (TRichFormat{true, false, false, u'A'})) << "the rest of the word is bold";
    EXPECT_EQ(formatOf(u"gras"), (TRichFormat{true, false, false, u'A'}));
    EXPECT_EQ(formatOf(u"rouge"), (TRichFormat{false, true, true, u'R'}));
    EXPECT_EQ(formatOf(u"x"), (TRichFormat{false, true, true, u'R'}))
        << "an unknown code is skipped with its caret";

    TRichFormat format{true, true, true, u'G'};
    EXPECT_TRUE(ApplyRichCode(u'd', format));
    EXPECT_EQ(format, TRichFormat()) << "^d resets everything at once";
    EXPECT_FALSE(ApplyRichCode(u'z', format));
    // The letter C has a fixed colour and ignores the second argument, while A returns that
    // argument, the viewer's own text colour.
    EXPECT_EQ(RichCodeColour(u'C', 0x123456), 0xED9564u);
    EXPECT_EQ(RichCodeColour(u'A', 0x123456), 0x123456u);
}

class TRichViewerControlTest : public UiTest {};

TEST_F(TRichViewerControlTest, LaysOutAgainWhenResizedAndSizesFromItsLines)
{
    auto* viewer = new TRichViewer(m_owner.get());
    viewer->SetParent(NewForm());
    // Wide enough for both paragraphs, so the two lines come from the ^p alone.
    viewer->SetBounds(0, 0, 2000, 40);
    viewer->SetText(u"Le ^btexte^b de l'aide^pDeuxième ligne");
    EXPECT_EQ(viewer->Lines().size(), 2u);
    EXPECT_GT(viewer->LineHeight(), 0);
    EXPECT_EQ(viewer->NeededHeight(), 2 * viewer->LineHeight() + 2 * viewer->Margin());
    // The new bounds alone must trigger the layout, as the text is not set again.
    viewer->SetBounds(0, 0, 60, 40);
    EXPECT_GT(viewer->Lines().size(), 2u);
    // The line's format is the one at its start, so the ^b that comes after "Le " does not show in
    // it.
    EXPECT_EQ(viewer->Lines()[0].Format, TRichFormat());
}

} // namespace uitest
