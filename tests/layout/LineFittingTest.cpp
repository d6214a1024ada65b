/*
 * Checks how paragraphs are cut into lines and where each character lands, in real documents with
 * real font measurement. A test builds a paragraph with Par, which makes it the last one, sets its
 * format, lays it out with Fit and then reads the resulting lines. Expected widths come either
 * from W and K, which measure the current font apart from line fitting and so hold for any font,
 * or from the synthetic font's round numbers. Limits and heights are in twips, x positions and
 * ascents in layout units of a sixteenth of a pixel, and the zoomed positions near the end in
 * pixels.
 */
#include "layout/LineFitting.h"

#include "host/base/Numeric.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "layout/MemoryRelief.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TSection.h"
#include "model/TabStops.h"
#include "model/Units.h"
#include "tests/model/DocTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace model;
using namespace layout;

namespace {

/// Line fitting over a document whose paragraphs use one font at 15 points.
struct TFitFixture : ::testing::Test {
    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallDefaultServices();
        UseFont(host::SyntheticFontName);
    }
    void TearDown() override
    {
        // Reset while the manager still exists, since model services may lead to it. Doc is a
        // member and outlives both, until the fixture itself is destroyed.
        model::Services().Reset();
        Manager.reset();
    }

    // Affects the paragraphs and measurements made from here on; a paragraph already built carries
    // its own font code and keeps it. Fit an earlier paragraph before switching if it is to be
    // compared with W.
    void UseFont(std::u16string_view family)
    {
        Font = int32_t(uint32_t(Manager->FindFont(family, 0)->Handle));
        Family = family;
    }
    /// The test font has a glyph of its own for the character.
    bool Has(char16_t c) { return Manager->FontHasChar(Family, c); }

    /// A new paragraph that starts with the test font at `halfPoints`.
    TParBuilder Par(int32_t halfPoints = 30, TStory story = TStory::Main)
    {
        TPar& par = AddParagraph(Doc, story);
        // Fit, Line and PositionWidth all work on this paragraph, so a second Par redirects them.
        // Keep a reference of your own to go back to an earlier one.
        Last = &par;
        TParBuilder b(par);
        b.Attr(CharAttr::Font, Font).Attr(CharAttr::Size, halfPoints);
        return b;
    }

    /// Width of a text in the test font, layout units.
    int32_t W(std::u16string_view text, int32_t halfPoints = 30)
    {
        TCharFormat format = DefaultCharFormatRef();
        format[CharAttr::Font] = Font;
        // Measured sixteen times larger to get layout units directly: 30 half-points become 480,
        // that is 240 points or 320 pixels at 96 dots per inch, the em of 15 points in sixteenths
        // of a pixel.
        format[CharAttr::Size] = halfPoints * 16;
        SelectScreenFont(format, 0, [](int32_t size) { return HalfPointsToFontHeight(size); });
        int32_t width = 0;
        // A plain sum of widths, without kerning, letter spacing or justification; tests add those
        // themselves.
        for (char16_t c : text)
            width += Manager->CharWidth(c);
        return width;
    }

    /// The kerning of a pair in the test font, layout units.
    int32_t K(char16_t first, char16_t second, int32_t halfPoints = 30)
    {
        TCharFormat format = DefaultCharFormatRef();
        format[CharAttr::Font] = Font;
        format[CharAttr::Size] = halfPoints * 16;
        // A threshold of 1 is reached by every size used here, so the pair's amount is found
        // whatever the paragraph under test asks for.
        format[CharAttr::KerningThreshold] = 1;
        SelectScreenFont(format, screenfont::Kerning,
                         [](int32_t size) { return HalfPointsToFontHeight(size); });
        return KerningAmount(Manager->CurrentKerning(), first, second);
    }

    /// The twips that hold `units` (the width limit that just fits them).
    int32_t Tw(int32_t units) { return LayoutUnitsToTwipsH(units, &Doc); }

    /// Lays the last paragraph out at `width` twips and returns the text of its lines
    /// (the paragraph mark as "¶", the cell mark as "¤").
    std::vector<std::u16string> Fit(int32_t width, TPar* par = nullptr)
    {
        TPar& p = par ? *par : *Last;
        // Lays the whole paragraph out anew, so changes made to its format since the last call
        // take effect.
        p.ResetLayout(true, width);
        std::vector<std::u16string> out;
        const TParText text(p);
        for (int32_t i = 0; i < p.GetLineCount(); ++i) {
            const TLine* line = p.GetLine(i);
            std::u16string s;
            for (int32_t k = 0; k < line->Count; ++k) {
                const char16_t c = text[line->First + k];
                // The other special characters stay as their raw code: expected lines show a line
                // break as \x07, a page break as \x08, an inline shape as \x0A. Object open and
                // close codes take no position and do not appear.
                s.push_back(c == 2 ? u'¶' : c == 4 ? u'¤' : c);
            }
            out.push_back(s);
        }
        return out;
    }

    const TLine& Line(int32_t i) const { return *Last->GetLine(i); }
    /// Width of position k (0-based) of a line.
    int32_t PositionWidth(int32_t line, int32_t k) const
    {
        // XPositions holds one boundary more than the line has positions, so the last position has
        // a right edge too. Taking the difference removes the indent or alignment offset of the
        // line.
        return Line(line).XPositions[size_t(k) + 1] - Line(line).XPositions[size_t(k)];
    }

    std::unique_ptr<TFontManager> Manager;
    // Shared by every paragraph of a test: they pile up in one story, and view settings stay until
    // they are set back.
    TDoc Doc;
    int32_t Font = 0;
    std::u16string Family;
    TPar* Last = nullptr;
};

using TLines = std::vector<std::u16string>;

/// The index of a shared table of stops (position, kind).
int16_t TabTableOf(std::initializer_list<std::pair<int32_t, TabKind>> stops)
{
    TTabTable table;
    for (auto [position, kind] : stops)
        AddTabStop(table, position, kind, 0);
    // Sorted before interning, so a test may list its stops in any order. The resulting index goes
    // into the paragraph format, where 0 stands for no table.
    SortTabStops(table);
    return int16_t(TabManager().InternTable(table));
}

/// Cases that hold in any font: widths are measured, not assumed.
struct TFitCase {
    const char* Name;
    // Takes the fixture as an argument because the table of cases is built before any fixture
    // exists. A failed ASSERT leaves just this function, so the cases after it still run.
    std::function<void(TFitFixture&)> Run;
};

const TFitCase FontCases[] = {
    {"words break after spaces",
     [](TFitFixture& f) {
         f.Par().Text(u"Le chat dort sur un lit").End();
         // The limit holds the words up to "dort". The space after it hangs past the edge instead
         // of moving down.
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"Le chat dort")) + 1), (TLines{u"Le chat dort ", u"sur un lit¶"}));
     }},
    {"trailing spaces hang past the edge",
     [](TFitFixture& f) {
         f.Par().Text(u"ab cd   ef").End();
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"ab cd"))), (TLines{u"ab cd   ", u"ef¶"}));
         // The boundaries record the hanging spaces, so the last one lies beyond the text and here
         // beyond the limit.
         EXPECT_GT(f.Line(0).XPositions.back(), f.W(u"ab cd"));
     }},
    {"trailing spaces count for no centring",
     [](TFitFixture& f) {
         f.Par().Text(u"ab cd   ef").End();
         f.Last->Format().Alignment = ParAlign::Center;
         const int32_t width = f.Tw(f.W(u"ab cd")) + 300;
         ASSERT_EQ(f.Fit(width), (TLines{u"ab cd   ", u"ef¶"}));
         // The free room is measured from the end of "cd". Counting the three spaces would make it
         // smaller and pull the text to the left.
         const int32_t free = TwipsToLayoutUnitsH(width, &f.Doc) - f.W(u"ab cd");
         EXPECT_EQ(f.Line(0).XPositions[0], free / 2);
     }},
    {"trailing spaces count for no right alignment",
     [](TFitFixture& f) {
         f.Par().Text(u"ab cd   ef").End();
         f.Last->Format().Alignment = ParAlign::Right;
         const int32_t width = f.Tw(f.W(u"ab cd")) + 300;
         ASSERT_EQ(f.Fit(width), (TLines{u"ab cd   ", u"ef¶"}));
         // Boundary 5 is the right edge of "ab cd", which must touch the limit; the spaces lie
         // beyond it.
         EXPECT_EQ(f.Line(0).XPositions[5], TwipsToLayoutUnitsH(width, &f.Doc));
     }},
    {"a tab after hanging blanks starts a new line",
     [](TFitFixture& f) {
         f.Par().Text(u"mmmmmmmmmm  ").Special(SpecialChar::Tab).Text(u"mm").End();
         // Spaces may hang but a tab may not, so it opens the next line and takes the text after
         // it along.
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"mmmmmmmmmm"))), (TLines{u"mmmmmmmmmm  ", u"\tmm¶"}));
     }},
    {"the paragraph mark never breaks",
     [](TFitFixture& f) {
         f.Par().Text(u"abc").End();
         // The limit is used up by the three letters, yet the mark stays on their line and does
         // not make an empty one.
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"abc"))), (TLines{u"abc¶"}));
     }},
    {"the cell and row marks never break",
     [](TFitFixture& f) {
         f.Par().Text(u"abc").Code(CodeType::CellEnd, 0);
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"abc"))), (TLines{u"abc¤"}));
         f.Par().Text(u"abc").Code(CodeType::RowEnd, 0);
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"abc"))), (TLines{u"abc\x05"}));
     }},
    {"a first character wider than the limit is still placed",
     [](TFitFixture& f) {
         f.Par().Text(u"WW").End();
         // 15 twips are one pixel, less than the letter. Each line still takes one character,
         // without which breaking would not advance.
         EXPECT_EQ(f.Fit(15), (TLines{u"W", u"W¶"}));
     }},
    {"a word longer than the line is cut at the edge",
     [](TFitFixture& f) {
         f.Par().Text(u"mmmmmmmmmm").End();
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"mmmm")) + 1), (TLines{u"mmmm", u"mmmm", u"mm¶"}));
     }},
    {"a hyphen is a break opportunity, the non-breaking hyphen is not",
     [](TFitFixture& f) {
         f.Par().Text(u"anti-gel").End();
         // The "l" does not fit, so the line goes back to the last opportunity, just after the
         // hyphen.
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"anti-ge"))), (TLines{u"anti-", u"gel¶"}));
         f.Par().Text(u"anti").Special(SpecialChar::NoBreakHyphen).Text(u"gel").End();
         // Without an opportunity the word is treated as too long and cut at the edge, which
         // leaves the "l" alone.
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"anti-ge"))), (TLines{u"anti\x0Cge", u"l¶"}));
     }},
    {"a no-break space is no break opportunity",
     [](TFitFixture& f) {
         f.Par().Text(u"un 10").Special(SpecialChar::NoBreakSpace).Text(u"km").End();
         // The "m" does not fit and the no-break space offers no break, so the line goes back to
         // the space after "un" and "10 km" moves as a whole.
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"un 10 k"))), (TLines{u"un ", u"10\x0Bkm¶"}));
     }},
    {"a typed non-breaking hyphen is no break opportunity and measures as the hyphen without its glyph",
     [](TFitFixture& f) {
         f.Par().Text(u"anti\u2011gel").End();
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"anti-ge"))), (TLines{u"anti\u2011ge", u"l¶"}));
         // Position 4 is the typed hyphen. Its own glyph is used if the font has one, otherwise
         // the width of an ordinary hyphen.
         EXPECT_EQ(f.PositionWidth(0, 4), f.Has(u'\u2011') ? f.W(u"\u2011") : f.W(u"-"));
     }},
    {"a typed no-break space is no break opportunity and measures as a space without its glyph",
     [](TFitFixture& f) {
         f.Par().Text(u"un 10\u00A0km").End();
         EXPECT_EQ(f.Fit(f.Tw(f.W(u"un 10 k"))), (TLines{u"un ", u"10\u00A0km¶"}));
         EXPECT_EQ(f.PositionWidth(1, 2), f.Has(u'\u00A0') ? f.W(u"\u00A0") : f.W(u" "));
     }},
    {"a line break ends the line and keeps its mark",
     [](TFitFixture& f) {
         f.Par().Text(u"ab").Special(SpecialChar::LineBreak).Text(u"cd").End();
         EXPECT_EQ(f.Fit(9000), (TLines{u"ab\x07", u"cd¶"}));
         EXPECT_TRUE(f.Line(0).EndsWithBreak());
         // The break has a fixed width of 11 pixels, which is 176 layout units, whatever the font.
         EXPECT_EQ(f.PositionWidth(0, 2), 11 * 16);
     }},
    {"a page break before the mark stays with it",
     [](TFitFixture& f) {
         f.Par().Text(u"ab").Special(SpecialChar::PageBreak).End();
         TPar& staying = *f.Last;
         f.Par().Text(u"next").End();
         // This paragraph has a successor in the story, so the mark may stay on the line of the
         // page break and no empty line opens the next page.
         EXPECT_EQ(f.Fit(9000, &staying), (TLines{u"ab\x08¶"}));
         EXPECT_TRUE(staying.GetLine(0)->Flags & LineFlag::PageBreakWithMark);
         // Not in the story's last paragraph.
         f.Par().Text(u"ab").Special(SpecialChar::PageBreak).End();
         EXPECT_EQ(f.Fit(9000), (TLines{u"ab\x08", u"¶"}));
         // Not in the draft views.
         f.Doc.View().SetViewModeValue(TViewMode::Draft);
         EXPECT_EQ(f.Fit(9000, &staying), (TLines{u"ab\x08", u"¶"}));
         // The other cases share the document and expect the page layout view.
         f.Doc.View().SetViewModeValue(TViewMode::PageLayout);
     }},
    {"exact line spacing gives every line its size",
     [](TFitFixture& f) {
         f.Par(60).Text(u"abc").End();
         f.Last->Format().LineSpacingMultiple = 0;
         // With the multiple at 0, a negative value is an exact height and a positive one a
         // minimum. The 30-point text is taller than 360 twips and still does not enlarge the
         // line.
         f.Last->Format().LineSpacing = -360;
         f.Fit(9000);
         EXPECT_EQ(f.Line(0).Height, 360);
     }},
    {"multiple spacing of 240 leaves the font height, 480 adds one text height",
     [](TFitFixture& f) {
         f.Par().Text(u"abc").End();
         f.Last->Format().LineSpacingMultiple = 1;
         f.Last->Format().LineSpacing = 240;
         f.Fit(9000);
         const TLine& line = f.Line(0);
         // Single height is the line's own ascent and descent turned into twips.
         const int32_t single = LayoutUnitsToTwipsV(line.Ascent + line.Descent, &f.Doc);
         EXPECT_EQ(line.Height, single);
         f.Last->Format().LineSpacing = 480;
         f.Fit(9000);
         // 480 is twice 240, so one more text height is added. It is taken from TextAscent, the
         // ascent of the text alone.
         EXPECT_EQ(f.Line(0).Height, single + LayoutUnitsToTwipsV(line.TextAscent + line.Descent, &f.Doc));
     }},
    {"at least spacing raises the height",
     [](TFitFixture& f) {
         f.Par().Text(u"abc").End();
         f.Last->Format().LineSpacingMultiple = 0;
         f.Last->Format().LineSpacing = 1000;
         f.Fit(9000);
         EXPECT_EQ(f.Line(0).Height, 1000);
     }},
    {"space before and after go to the first and last lines",
     [](TFitFixture& f) {
         f.Par().Text(u"mmmm mmmm").End();
         f.Last->AppliedSpaceBefore = 120;
         f.Last->AppliedSpaceAfter = 60;
         ASSERT_EQ(f.Fit(f.Tw(f.W(u"mmmm")) + 1).size(), 2u);
         // Worked out from the second line, whose ascent and descent are those of the same font,
         // so that each of the two spaces shows up by itself.
         const int32_t single = LayoutUnitsToTwipsV(f.Line(1).Ascent + f.Line(1).Descent, &f.Doc);
         EXPECT_EQ(f.Line(0).SpaceAbove(), 120);
         EXPECT_EQ(f.Line(0).Height, single + 120);
         EXPECT_EQ(f.Line(1).SpaceAbove(), 0);
         EXPECT_EQ(f.Line(1).Height, single + 60);
     }},
    {"small capitals measure capitals at full size and lower case at 80 %",
     [](TFitFixture& f) {
         f.Par().Attr(CharAttr::SmallCaps, 1).Text(u"Ab1").End();
         f.Fit(9000);
         EXPECT_EQ(f.PositionWidth(0, 0), f.W(u"A"));
         // The lower-case letter is measured as a capital "B" at 24 half-points, 80 % of 30. The
         // digit after it keeps the full size.
         EXPECT_EQ(f.PositionWidth(0, 1), f.W(u"B", 24));
         EXPECT_EQ(f.PositionWidth(0, 2), f.W(u"1"));
     }},
    {"letter spacing widens every character",
     [](TFitFixture& f) {
         f.Par().Attr(CharAttr::Spacing, 30).Text(u"ab").End();
         f.Fit(9000);
         // 30 twips are 32 layout units, added to the width of each letter.
         EXPECT_EQ(f.PositionWidth(0, 0), f.W(u"a") + TwipsToLayoutUnitsH(30, &f.Doc));
     }},
    {"tabs stop at their kind of stop",
     [](TFitFixture& f) {
         // One stop at 1440 twips: 96 pixels, 1536 layout units.
         struct TTab {
             TabKind Kind;
             const char16_t* Text;
             int32_t Width;
         };
         // Distances from the stop to where the text must start. Centred text begins half its
         // width before the stop and right-aligned text its whole width before. A decimal stop
         // puts the comma at the stop, so just "12" counts; a number without a comma ends there
         // like right-aligned text.
         const int32_t d = 1536;
         const TTab tabs[] = {
             {TabKind::Left, u"abc", d},
             {TabKind::Center, u"abc", (2 * d - f.W(u"abc")) / 2},
             {TabKind::Right, u"abc", d - f.W(u"abc")},
             {TabKind::Decimal, u"12,50", d - f.W(u"12")},
             {TabKind::Decimal, u"1250", d - f.W(u"1250")},
         };
         for (const TTab& tab : tabs) {
             f.Par().Special(SpecialChar::Tab).Text(tab.Text).End();
             // Position 0 is the tab, whose width is what the stop decides; the text itself keeps
             // its natural width.
             f.Last->Format().TabTable = TabTableOf({{1440, tab.Kind}});
             f.Fit(9000);
             EXPECT_EQ(f.PositionWidth(0, 0), tab.Width) << "kind " << int(tab.Kind);
         }
     }},
    {"a justified line ends at the limit and its last line does not",
     [](TFitFixture& f) {
         f.Par().Text(u"Le chat dort sur un lit").End();
         f.Last->Format().Alignment = ParAlign::Justify;
         const int32_t width = f.Tw(f.W(u"Le chat dort")) + 100;
         ASSERT_EQ(f.Fit(width), (TLines{u"Le chat dort ", u"sur un lit¶"}));
         // Boundary 12 is the end of "dort", before the hanging space. It must reach the limit
         // exactly, with the slack shared between the two inner spaces.
         EXPECT_EQ(f.Line(0).XPositions[12], TwipsToLayoutUnitsH(width, &f.Doc));
         EXPECT_EQ(f.Line(1).XPositions[10], f.W(u"sur un lit"));
     }},
    {"kerning applies when the threshold is reached",
     [](TFitFixture& f) {
         const int32_t pair = f.K(u'A', u'V');
         EXPECT_LT(pair, 0);
         f.Par().Attr(CharAttr::KerningThreshold, 20).Text(u"AV").End();
         f.Fit(9000);
         EXPECT_EQ(f.Line(0).XPositions[2] - f.Line(0).XPositions[0], f.W(u"AV") + pair);
         // The text is 30 half-points, so a threshold of 20 is reached and one of 32 is not.
         f.Par().Attr(CharAttr::KerningThreshold, 32).Text(u"AV").End();
         f.Fit(9000);
         EXPECT_EQ(f.Line(0).XPositions[2] - f.Line(0).XPositions[0], f.W(u"AV"));
     }},
    {"the x positions follow the widths",
     [](TFitFixture& f) {
         f.Par().Text(u"Voilà, très bien.").End();
         f.Fit(20000);
         EXPECT_EQ(f.Line(0).XPositions[17] - f.Line(0).XPositions[0], f.W(u"Voilà, très bien."));
     }},
    {"long lines break after their last space that fits and every position follows the widths",
     [](TFitFixture& f) {
         // Over a hundred characters a line, letters from beyond the first 256 among them.
         const std::u16string words =
             u"L’œuvre « réussie » coûte 12 € ; celle là, “non” : ainsi va l’été où ŉ et ĳ se montrent. ";
         std::u16string text;
         for (int i = 0; i < 6; ++i)
             text += words;
         f.Par().Text(text).End();
         // One sentence and 40 characters of the next, so that breaks fall at different words and
         // every line is long.
         const int32_t width = f.Tw(f.W(words) + f.W(words.substr(0, 40)));
         const TLines lines = f.Fit(width);
         ASSERT_GE(lines.size(), 3u);
         std::u16string joined;
         for (size_t i = 0; i < lines.size(); ++i) {
             SCOPED_TRACE(i);
             const std::u16string& line = lines[i];
             joined += line;
             if (i + 1 < lines.size()) {
                 // Ends after a space, and the next word would not have fitted.
                 EXPECT_EQ(line.back(), u' ');
                 const std::u16string& next = lines[i + 1];
                 const std::u16string word = next.substr(0, next.find(u' ') + 1);
                 // Trailing spaces may hang past the limit, so they are removed before asking
                 // whether the line fits.
                 std::u16string trimmed = line;
                 while (!trimmed.empty() && trimmed.back() == u' ')
                     trimmed.pop_back();
                 // Checks that the break is not too early: the line and the next word, without
                 // that word's own space, must exceed the limit.
                 EXPECT_GT(f.W(line + word.substr(0, word.size() - 1)), TwipsToLayoutUnitsH(width, &f.Doc));
                 EXPECT_LE(f.W(trimmed), TwipsToLayoutUnitsH(width, &f.Doc));
             }
             for (size_t k = 0; k < line.size(); ++k) {
                 if (line[k] == u'¶')
                     continue;
                 // Compared from the start of the line and not one character at a time, so an
                 // error that builds up along the line shows.
                 ASSERT_EQ(f.Line(int32_t(i)).XPositions[k + 1] - f.Line(int32_t(i)).XPositions[0],
                           f.W(line.substr(0, k + 1)))
                     << "position " << k;
             }
         }
         // No character may be lost or doubled at a line break.
         EXPECT_EQ(joined, text + u"¶");
     }},
};

void RunCases(TFitFixture& f)
{
    for (const TFitCase& c : FontCases) {
        // Names the case in a failure message, since every case runs inside one test.
        SCOPED_TRACE(c.Name);
        c.Run(f);
    }
}

} // namespace

TEST_F(TFitFixture, CasesOverTheSyntheticFont)
{
    RunCases(*this);
}

TEST_F(TFitFixture, CasesOverTheRealFonts)
{
    for (const char16_t* family : {u"Arial", u"Times New Roman", u"Calibri"}) {
        SCOPED_TRACE(std::string(family, family + std::char_traits<char16_t>::length(family)));
        // W, K and Has follow the new family, so the same cases produce expectations for that
        // font.
        UseFont(family);
        RunCases(*this);
    }
}

TEST_F(TFitFixture, TheRealFontsOfTheTableLackTheNoBreakGlyphs)
{
    // The typed no-break cases above mean most in fonts without the glyphs: keep such fonts
    // among those the cases run over.
    EXPECT_FALSE(Manager->FontHasChar(u"Arial", 0x2011));
    EXPECT_FALSE(Manager->FontHasChar(u"Times New Roman", 0x2011));
    EXPECT_FALSE(Manager->FontHasChar(u"Calibri", 0x00A0));
    EXPECT_FALSE(Manager->FontHasChar(host::SyntheticFontName, 0x2011));
}

TEST_F(TFitFixture, AttributesFromOutsideLayOutAsTheEndsOfTheirRange)
{
    struct TCase {
        const char* Name;
        int Attribute;
        int32_t Outside;
        int32_t End;
    };
    const TCase cases[] = {
        {"raise", CharAttr::Raise, INT32_MAX, 1000},
        {"lowering", CharAttr::Raise, INT32_MIN + 1, -1000},
        {"size", CharAttr::Size, INT32_MAX, 2000},
        {"spacing", CharAttr::Spacing, INT32_MAX, 20000},
        {"condensed spacing", CharAttr::Spacing, INT32_MIN, -20000},
        {"scale", CharAttr::Scale, INT32_MAX, 600},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The value at the end of the range is laid out first and serves as the reference for the
        // one beyond it.
        Par().Attr(c.Attribute, c.End).Text(u"ab").End();
        Fit(9000);
        // Copied now, because Line(0) reads the last paragraph and that is about to change.
        struct {
            std::vector<int32_t> XPositions;
            int16_t Ascent, Descent;
            int32_t Height;
        } const expected{Line(0).XPositions, Line(0).Ascent, Line(0).Descent, Line(0).Height};
        // The content is written code by code to carry the raw value in. The tested attribute
        // comes after the font and size, so in the size cases it replaces the 30 set before it.
        host::TMemory run;
        AppendRunCode(run, CharAttr::Font, Font);
        AppendRunCode(run, CharAttr::Size, 30);
        AppendRunCode(run, uint8_t(c.Attribute), c.Outside);
        AppendRunText(run, u"ab");
        AppendRunCode(run, CodeType::Special, SpecialChar::ParagraphEnd);
        TPar& par = AddParagraph(Doc);
        Last = &par;
        // The content has to be accepted with the value in it; the limit shows in the layout and
        // not as an error.
        ASSERT_TRUE(par.SetContent(run.Data(), run.Size()).IsOk());
        Fit(9000);
        EXPECT_EQ(Line(0).XPositions, expected.XPositions);
        EXPECT_EQ(Line(0).Ascent, expected.Ascent);
        EXPECT_EQ(Line(0).Descent, expected.Descent);
        EXPECT_EQ(Line(0).Height, expected.Height);
    }
}

TEST_F(TFitFixture, PositionsOfAnUnlimitedLineNeverWrapPast32Bits)
{
    // Fixed-measure documents fit a paragraph on one line however long: 70,000 wide
    // characters sum to more than 2^31 layout units.
    Par(2000)
        .Attr(CharAttr::Scale, 600)
        .Attr(CharAttr::Spacing, 20000)
        .Text(std::u16string(70000, u'W'))
        .End();
    Doc.View().SetFixedMeasure(true);
    Fit(9000);
    Doc.View().SetFixedMeasure(false);
    ASSERT_EQ(Last->GetLineCount(), 1);
    const std::vector<int32_t>& x = Line(0).XPositions;
    // 70,000 letters and the mark are 70,001 positions, with one boundary more.
    ASSERT_EQ(x.size(), 70002u);
    // A sum that wrapped would turn negative and break the rising order. Equal neighbours are
    // allowed, so positions may stop growing at an upper limit.
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    EXPECT_GT(x.back(), 1 << 25);
}

TEST_F(TFitFixture, SyntheticWidthsAreExact)
{
    // 15 points at 96 dots per inch: an em of 20 pixels, 320 layout units.
    Par().Text(u"aa b").End();
    EXPECT_EQ(Fit(9000), (TLines{u"aa b¶"}));
    // A letter is 0.6 em or 192 units, the space 0.3 em or 96, and the mark is 192 wide too. Later
    // tests build on these numbers.
    EXPECT_EQ(Line(0).XPositions, (std::vector<int32_t>{0, 192, 384, 480, 672, 864}));
    EXPECT_EQ(Line(0).Ascent, 288);
    EXPECT_EQ(Line(0).TextAscent, 288);
    EXPECT_EQ(Line(0).Descent, 96);
    // 288 + 96 = 384 units are 24 pixels, or 360 twips at 15 twips a pixel.
    EXPECT_EQ(Line(0).Height, 360);
}

TEST_F(TFitFixture, WidthLimitsBeyondTheLayoutRangeHoldTheWholeParagraph)
{
    Par().Text(u"aa b").End();
    // The largest width is 2,133,333,333 layout units, so close to the 32-bit maximum that little
    // can be added to it. Such limits must act as plenty of room and not turn negative.
    for (int32_t width : {40000000, 62900000, 100000000, 2000000000}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(Fit(width), (TLines{u"aa b¶"}));
        EXPECT_EQ(Line(0).XPositions.back(), 864);
    }
}

TEST_F(TFitFixture, JustificationRoundsSharesHalvesToEven)
{
    // 11 points: characters 141 units, spaces 71. The first line holds 17 characters
    // and 2 spaces (2539 units) in 2544: 5 units to share, 2.5 and 5.
    Par(22).Text(u"aaaaaa bbbbbb ccccc dd").End();
    Last->Format().Alignment = ParAlign::Justify;
    // 2385 twips x 16 / 15 are the 2544 units of the limit. The em of 11 points is 235 units, from
    // which 141 and 71 follow.
    ASSERT_EQ(Fit(2385), (TLines{u"aaaaaa bbbbbb ccccc ", u"dd¶"}));
    const std::vector<int32_t>& x = Line(0).XPositions;
    EXPECT_EQ(x[6], 6 * 141);             // before the first space: unmoved
    // Rounding halves upwards would give 3 here. Working from running totals and not from single
    // shares leaves the last space to reach 5 exactly.
    EXPECT_EQ(x[7], 6 * 141 + 71 + 2);    // the first space takes Round(2.5) = 2
    EXPECT_EQ(x[14], 12 * 141 + 142 + 5); // the second space the rest
    EXPECT_EQ(x[19], 2544);               // the last character ends at the limit
    EXPECT_EQ(x[20] - x[19], 71);         // the trailing space keeps its width
    // The last line is not justified.
    EXPECT_EQ(Line(1).XPositions[1], 141);
}

TEST_F(TFitFixture, KerningNeedsAReachedThresholdAndSkipsTheLineStart)
{
    // The synthetic font kerns A-V by a tenth of an em: 32 units at 15 points.
    struct TCase {
        const char* Name;
        int32_t Threshold;
        int32_t Expected;
    };
    const TCase cases[] = {
        {"no threshold", 0, 2 * 192},
        {"threshold reached", 20, 2 * 192 - 32},
        {"threshold equal to the size", 30, 2 * 192 - 32},
        {"threshold above the size", 32, 2 * 192},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Par().Attr(CharAttr::KerningThreshold, c.Threshold).Text(u"AV").End();
        Fit(9000);
        EXPECT_EQ(Line(0).XPositions[2] - Line(0).XPositions[0], c.Expected);
    }
    // A line that starts with the second character of a pair is not kerned.
    Par().Attr(CharAttr::KerningThreshold, 20).Text(u"AAAV").End();
    // Three letters fill the limit of 576 units, so the pair A-V is split by the line end.
    ASSERT_EQ(Fit(Tw(3 * 192)), (TLines{u"AAA", u"V¶"}));
    // "V" keeps its full 192 units: the letter before it stands on another line and no longer
    // forms a pair with it.
    EXPECT_EQ(PositionWidth(1, 0), 192);
}

TEST_F(TFitFixture, KernedRunsMoveTheFirstCharacterOfEachPair)
{
    // A run of kerned text: each pair takes its amount from the right edge of its first
    // character, all along the run, and the amounts count in what fits.
    const int32_t a = 192, kern = 32;
    Par().Attr(CharAttr::KerningThreshold, 20).Text(u"AVAVAV").End();
    ASSERT_EQ(Fit(9000), (TLines{u"AVAVAV¶"}));
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // At positions 0, 2 and 4 an "A" stands before a "V" and shrinks to 160. The "V" positions
        // stay at 192, since the font does not kern V-A.
        EXPECT_EQ(PositionWidth(0, k), k % 2 == 0 && k < 5 ? a - kern : a);
    }
    // Two pairs fit in the width of four characters less two amounts; one less twip does not.
    Par().Attr(CharAttr::KerningThreshold, 20).Text(u"AVAV x").End();
    // 4 x 192 - 2 x 32 = 704 units, exactly 660 twips. The letters fit because of the kerning, and
    // the space hangs.
    EXPECT_EQ(Fit(Tw(4 * a - 2 * kern))[0], u"AVAV ");
    Par().Attr(CharAttr::KerningThreshold, 20).Text(u"AVAVA").End();
    // At 659 twips the fourth letter ends just past the limit. The word has no break opportunity,
    // so it is cut after three.
    EXPECT_EQ(Fit(Tw(4 * a - 2 * kern) - 1)[0], u"AVA");
}

TEST_F(TFitFixture, RowsSplitAroundAFloatingShapeAndTakeTheirPieceWidths)
{
    Par().Text(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll").End();
    TWrapRecord wrap;
    wrap.RightLimit = 6000;
    // The shape covers 2000 to 3000 twips across and 0 to 500 down. Rows start at 0, 360 and 720,
    // so the first two meet it and the third runs over the full width.
    wrap.Exclusions.push_back(host::TRect{2000, 0, 3000, 500}); // two rows of 360 twips
    // Fit has no way to hand over a wrap record, so the breaker is called directly and the content
    // normalised here first.
    Last->NormaliseContent();
    BreakParagraphIntoLines(*Last, 0, 6000, &wrap);
    struct TPiece {
        std::u16string Text;
        int32_t Row, Top, Width, StartX;
        uint32_t Flags;
    };
    const uint32_t piece = LineFlag::New | LineFlag::WrappedPiece | LineFlag::MadeWhileWrapping;
    // Width is the right edge of the piece measured from the left of the text, not its length: the
    // pieces right of the shape end at 6000 twips and start at 3000, which is 3200 units. Row
    // counts rows, so two pieces side by side share its value and their top.
    const TPiece expected[] = {
        {u"aaaa bbbb ", 0, 0, 2000, 0, piece | LineFlag::FirstPieceOfRow | LineFlag::FirstWrappedRow},
        {u"cccc dddd eeee ", 0, 0, 6000, 3200, piece | LineFlag::FirstWrappedRow},
        {u"ffff gggg ", 1, 360, 2000, 0, piece | LineFlag::FirstPieceOfRow | LineFlag::LastWrappedRow},
        {u"hhhh iiii jjjj ", 1, 360, 6000, 3200, piece | LineFlag::LastWrappedRow},
        {u"kkkk llll\x02", 2, 0, 6000, 0, LineFlag::New},
    };
    ASSERT_EQ(Last->GetLineCount(), 5);
    const TParText text(*Last);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TLine& line = *Last->GetLine(i);
        EXPECT_EQ(std::u16string(text.Data() + line.First, size_t(line.Count)), expected[i].Text);
        EXPECT_EQ(line.Row, expected[i].Row);
        EXPECT_EQ(line.Top, expected[i].Top);
        EXPECT_EQ(line.Width, expected[i].Width);
        EXPECT_EQ(line.XPositions[0], expected[i].StartX);
        // Flags are compared as a whole, so an extra flag fails as well. The row below the shape
        // carries none of the wrapping flags.
        EXPECT_EQ(line.Flags, expected[i].Flags);
        EXPECT_EQ(line.Height, 360);
    }
}

TEST_F(TFitFixture, ARowWithoutRoomMovesBelowTheShape)
{
    Par().Text(u"aaaa bbbb").End();
    TWrapRecord wrap;
    wrap.RightLimit = 6000;
    // The shape takes the full width down to 720 twips and leaves no piece on either side.
    wrap.Exclusions.push_back(host::TRect{0, 0, 6000, 720});
    Last->NormaliseContent();
    BreakParagraphIntoLines(*Last, 0, 6000, &wrap);
    ASSERT_EQ(Last->GetLineCount(), 1);
    EXPECT_TRUE(Last->HasFlag(ParFlag::WrapsShapes));
    // The line moves to the lower edge of the shape, and no empty line is left behind above it.
    EXPECT_EQ(Line(0).Top, 720);
    EXPECT_EQ(Line(0).Count, 10);
}

TEST_F(TFitFixture, AHorizontalRuleStandsAloneOnItsLine)
{
    TShape* rule = Doc.Shapes().NewShape();
    rule->SetHorizontalRule(true);
    Par().Text(u"ab").Code(CodeType::InlineShape, int32_t(rule->Handle())).Text(u"cd").End();
    // The rule breaks the line before and after itself, although the text around it would easily
    // fit.
    ASSERT_EQ(Fit(6000), (TLines{u"ab", u"\x0A", u"cd¶"}));
    const TLine& line = Line(1);
    EXPECT_TRUE(line.Flags & LineFlag::HorizontalRule);
    // The whole width; 30 twips high plus 100: 9 pixels.
    EXPECT_EQ(PositionWidth(1, 0), 6400);
    EXPECT_EQ(line.Ascent, 9 * 16);
    EXPECT_EQ(line.TextAscent, 9 * 16);
    EXPECT_EQ(line.Descent, 0);
    EXPECT_EQ(rule->Props().NaturalWidth, 6000);
    // Fitting writes the size it worked out back to the shape: 130 twips are 8.7 pixels, rounded
    // to 9 for the ascent.
    EXPECT_EQ(rule->Props().NaturalHeight, 130);

    // A width in tenths of a percent, aligned by the rule's own alignment.
    rule->Props().SetProp(ShapeProp::PercentHR, 500);
    rule->Props().SetProp(ShapeProp::AlignHR, 2);
    ASSERT_EQ(Fit(6000), (TLines{u"ab", u"\x0A", u"cd¶"}));
    // 500 tenths of a percent are half of 6400. The rule is aligned to the right, so it starts at
    // 3200 and ends at the limit.
    EXPECT_EQ(PositionWidth(1, 0), 3200);
    EXPECT_EQ(Line(1).XPositions[0], 3200);
}

TEST_F(TFitFixture, InlinePicturesTakeTheirScaledSize)
{
    TShape* picture = Doc.Shapes().NewShape();
    picture->Props().HorizontalScale = 50;
    picture->Props().VerticalScale = 200;
    Par().Text(u"a").Code(CodeType::InlineShape, int32_t(picture->Handle())).End();
    ASSERT_EQ(Fit(6000), (TLines{u"a\x0A¶"}));
    EXPECT_EQ(PositionWidth(0, 1), 48 * 16); // an inch at 50 %
    EXPECT_EQ(Line(0).Ascent, 192 * 16);     // an inch at 200 %
    // The picture raises Ascent alone. TextAscent keeps the value of the text, which multiple line
    // spacing relies on.
    EXPECT_EQ(Line(0).TextAscent, 288);
    EXPECT_EQ(Line(0).Descent, 96);

    // A picture scaled to fit the width starts a line of its own.
    TShape* wide = Doc.Shapes().NewShape();
    wide->Props().NaturalWidth = 20000;
    wide->Props().FitToWidth = true;
    Par().Text(u"a").Code(CodeType::InlineShape, int32_t(wide->Handle())).End();
    ASSERT_EQ(Fit(6000), (TLines{u"a", u"\x0A¶"}));
    // 6000 of 20000 twips are 30 %. The scaled picture is 400 pixels wide, the whole line, so it
    // cannot share one with the "a".
    EXPECT_EQ(wide->Props().FitScale, 30);
    EXPECT_EQ(PositionWidth(1, 0), 400 * 16);
    EXPECT_TRUE(Line(1).Flags & LineFlag::ScaledPicture);
}

TEST_F(TFitFixture, NoteMarksTakeTheWidthOfTheirNumber)
{
    TField* note = Doc.Fields().NewField();
    note->Kind = ObjectKind::Note;
    // 1 makes it an endnote, so the reference must be recorded as the line's last endnote and
    // leave the footnote field null.
    note->NoteKind = 1;
    TField* mark = Doc.Fields().NewField();
    mark->Kind = ObjectKind::NoteReference;
    mark->NumberText = u"iv";
    // The link is set in both directions: the kind is read from the note, the number text from the
    // reference.
    mark->Partner = note;
    note->Partner = mark;
    Par().Text(u"ab").Open(*mark).Special(SpecialChar::AutoNoteNumber).Close(*mark).Text(u"c").End();
    Fit(6000);
    // Position 2 is the automatic number, a single character in the stream that takes the width of
    // the text "iv".
    EXPECT_EQ(PositionWidth(0, 2), W(u"iv"));
    EXPECT_EQ(Line(0).LastEndnoteReference, mark);
    EXPECT_EQ(Line(0).LastFootnoteReference, nullptr);
}

TEST_F(TFitFixture, TheDropCapLineTakesTheDropCapHeight)
{
    TField* dropCap = Doc.Fields().NewField();
    dropCap->Kind = ObjectKind::DropCap;
    dropCap->DropCapData = std::make_unique<TDropCapData>();
    dropCap->DropCapData->Height = -1000;
    Par().Open(*dropCap).Text(u"I").Close(*dropCap).Text(u"l était").End();
    Last->AppliedSpaceBefore = 100;
    // Fitting stops after the drop cap; the rest of the paragraph is not broken yet.
    ASSERT_EQ(Fit(6000), (TLines{u"I"}));
    EXPECT_TRUE(Line(0).Flags & LineFlag::DropCap);
    EXPECT_EQ(Line(0).XPositions[0], 0);
    // The height keeps its negative sign and the space before is added to it: -900.
    EXPECT_EQ(Line(0).Height, -1000 + 100);
    BreakParagraphIntoLines(*Last, 1, 6000, nullptr);
    ASSERT_EQ(Last->GetLineCount(), 2);
    // Seven characters of "l était" and the mark.
    EXPECT_EQ(Line(1).Count, 8);
    // The line after the drop cap takes the space before.
    EXPECT_EQ(Line(1).SpaceAbove(), 100);
}

TEST_F(TFitFixture, HighlightedTextMarksTheLine)
{
    Par()
        .Text(u"ab")
        .Attr(CharAttr::Highlight, 0x00FFFF)
        .Text(u"cd")
        .Attr(CharAttr::Highlight, AutoColor)
        .End();
    Fit(6000);
    EXPECT_TRUE(Line(0).Flags & LineFlag::Highlighted);
    Par().Text(u"ab").End();
    Fit(6000);
    // The flag belongs to the line and must not carry over from the paragraph before.
    EXPECT_FALSE(Line(0).Flags & LineFlag::Highlighted);
}

TEST_F(TFitFixture, ZoomedWidthsStayWithinAPixelOfTheLayout)
{
    for (const char16_t* family : {host::SyntheticFontName, u"Arial", u"Times New Roman"}) {
        UseFont(family);
        // 11.5 points give widths that are not whole pixels, and the tab and the justification add
        // further places where rounding could drift.
        Par(23)
            .Text(u"« Voilà, dit-il, l’été ; c’était très élégant. » Puis\tla fenêtre s’ouvrit doucement.")
            .End();
        Last->Format().Alignment = ParAlign::Justify;
        Fit(4000);
        for (int32_t i = 0; i < Last->GetLineCount(); ++i) {
            TLine& line = *Last->GetLine(i);
            for (int32_t k = 0; k <= line.Count; ++k) {
                // Sixteen layout units make a pixel; MulDiv rounds to the nearest.
                const int32_t layout = host::MulDiv(line.XPositions[size_t(k)], 1, 16);
                EXPECT_LE(std::abs(LineXAtPosition(line, k) - layout), 1)
                    << "line " << i << " boundary " << k;
            }
            // Asking for a position fills the line's zoomed widths and marks them current.
            EXPECT_TRUE(line.Flags & LineFlag::ZoomedWidthsCurrent);
        }
    }
}

TEST_F(TFitFixture, BoundariesAtAnX)
{
    Par().Text(u"abcdef").End();
    Fit(6000);
    TLine& line = *Last->GetLine(0);
    // Boundaries every 12 pixels.
    EXPECT_EQ(LineXAtPosition(line, 3), 36);
    EXPECT_EQ(LineIndexAtX(line, 0), 0);
    // The middle between boundaries 1 at 12 and 2 at 24 is 18; 17 lies before it and 19 after.
    EXPECT_EQ(LineIndexAtX(line, 17), 1);
    EXPECT_EQ(LineIndexAtX(line, 19), 2);
    EXPECT_EQ(LineIndexAtX(line, 18), 2);  // halfway: the boundary right of x
    EXPECT_EQ(LineIndexAtX(line, 500), 6); // never after the paragraph mark
    int32_t first = -1, last = -1;
    // The two x values may come in either order: 22 is nearest to boundary 2 and 48 is boundary 4.
    LineColumnSpan(line, 48, 22, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    // A span without width gives 0 and 0, not the boundary nearest to it.
    LineColumnSpan(line, 30, 30, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

TEST_F(TFitFixture, ACentredTabRoundsDownAndKeepsThePlainTabInTheStream)
{
    // 11 points: "abc" is 423 units wide, (2 x 1536 - 423) / 2 = 1324.5.
    Par(22).Special(SpecialChar::Tab).Text(u"abc").End();
    Last->Format().TabTable = TabTableOf({{1440, TabKind::Center}});
    Fit(9000);
    // The half is cut off, so the text starts slightly left of exact centring.
    EXPECT_EQ(PositionWidth(0, 0), 1324);
    // The kind of stop is kept with the line, while the content still holds an ordinary tab.
    // Changing the stops therefore needs no change to the text.
    ASSERT_EQ(Line(0).Tabs.size(), 1u);
    EXPECT_EQ(Line(0).Tabs[0].Kind, TabKind::Center);
    EXPECT_EQ(Line(0).Tabs[0].Position, 0);
    EXPECT_EQ(CodeValueAt(Last->Content().Data() + Last->StreamOffsetOf(0)), SpecialChar::Tab);
    // Text wider than twice the distance takes no shift.
    Par().Special(SpecialChar::Tab).Text(u"abcdefghijklmnopq").End();
    Last->Format().TabTable = TabTableOf({{1440, TabKind::Center}});
    Fit(9000);
    // 17 letters are 3264 units, more than 2 x 1536 = 3072. The shift would be negative and is
    // held at 0.
    EXPECT_EQ(PositionWidth(0, 0), 0);
}

TEST_F(TFitFixture, TheLeftIndentIsAStopOnAHangingFirstLine)
{
    // Left indent 1000 twips (67 pixels), hanging by all of it.
    auto hanging = [this](std::initializer_list<std::pair<int32_t, TabKind>> stops) {
        Par().Text(u"1.").Special(SpecialChar::Tab).Text(u"texte").End();
        Last->Format().LeftIndent = 1000;
        Last->Format().FirstIndent = -1000;
        // Index 0 leaves the paragraph without stops of its own, so just the default ones and the
        // indent apply.
        Last->Format().TabTable = stops.size() ? TabTableOf(stops) : int16_t(0);
        Fit(9000);
        // Boundary 3 is the right edge of the tab, after "1" and ".", and so the place where the
        // text begins.
        return Line(0).XPositions[3];
    };
    EXPECT_EQ(hanging({}), 67 * 16);                     // the default stop at 720 comes before it
    EXPECT_EQ(hanging({{720, TabKind::Left}}), 48 * 16); // unless the paragraph sets that stop
    // The paragraph's own stop lies beyond the indent, so the indent is reached first.
    EXPECT_EQ(hanging({{1440, TabKind::Left}}), 67 * 16);
}

TEST_F(TFitFixture, ATabPastTheLastStopReachesTheWidthLimit)
{
    // A right indent of 31000 leaves one default stop, at 720 twips.
    Par().Text(u"aaaaa").Special(SpecialChar::Tab).Text(u"b").End();
    Last->Format().RightIndent = 31000;
    // The right indent leaves 9000 of 40000 twips. Five letters end at 900, already past the stop
    // at 720, so the tab fills the line and "b" moves down.
    ASSERT_EQ(Fit(40000), (TLines{u"aaaaa\t", u"b¶"}));
    EXPECT_EQ(Line(0).XPositions[6], TwipsToLayoutUnitsH(9000, &Doc));
    EXPECT_EQ(Line(0).Tabs[0].Kind, TabKind::Left);
}

TEST_F(TFitFixture, LinesEndingWithALineBreakStayRaggedUnlessTheOptionSaysSo)
{
    TFakeOptions options;
    Par().Text(u"aa bb").Special(SpecialChar::LineBreak).Text(u"cc").End();
    Last->Format().Alignment = ParAlign::Justify;
    Fit(1800);
    // Natural width, four letters and a space: 864 units.
    EXPECT_EQ(Line(0).XPositions[5], 4 * 192 + 96);
    // The option is read at each fit, so laying the paragraph out again is enough to apply it.
    options.JustifyLineBreakLines = true;
    Fit(1800);
    // The text before the break now ends at 1920 units, the whole limit.
    EXPECT_EQ(Line(0).XPositions[5], TwipsToLayoutUnitsH(1800, &Doc));
}

TEST_F(TFitFixture, ANoBreakSpaceBeforeAQuestionMarkNeverStretches)
{
    TFakeOptions options;
    options.JustifyNoBreakSpaces = true;
    Par()
        .Text(u"oui")
        .Special(SpecialChar::NoBreakSpace)
        .Text(u"? et")
        .Special(SpecialChar::NoBreakSpace)
        .Text(u"non encore")
        .End();
    Last->Format().Alignment = ParAlign::Justify;
    ASSERT_EQ(Fit(2700), (TLines{u"oui\x0B? et\x0Bnon ", u"encore¶"}));
    // Positions 3, 5 and 8 are the three inner spaces; 3 stands before the question mark and takes
    // no share of the slack.
    EXPECT_EQ(PositionWidth(0, 3), 96); // before "?": its own width
    EXPECT_GT(PositionWidth(0, 5), 96); // a plain space stretches
    EXPECT_GT(PositionWidth(0, 8), 96); // so does a no-break space before a word
    // Boundary 12 is the end of "non": the two spaces that stretch take up the whole slack, and
    // the trailing space hangs.
    EXPECT_EQ(Line(0).XPositions[12], TwipsToLayoutUnitsH(2700, &Doc));
    options.JustifyNoBreakSpaces = false;
    Fit(2700);
    // With the option off the plain space alone stretches, and the no-break space returns to 96
    // units.
    EXPECT_EQ(PositionWidth(0, 8), 96);
}

TEST_F(TFitFixture, ASymbolFieldChangesTheFontOfExactlyOneCharacter)
{
    UseFont(u"Arial");
    TField* symbol = Doc.Fields().NewField();
    symbol->Kind = ObjectKind::Field;
    symbol->Code = FieldCode::Symbol;
    // The field names the synthetic font, whose letters are 192 units wide, in a paragraph set in
    // Arial. The change is visible from the widths.
    symbol->Text = u"SYMBOL 65 \\f \"Corvalen Test Box\"";
    Par().Text(u"x").Open(*symbol).Text(u"AB").Close(*symbol).Text(u"C").End();
    Fit(9000);
    EXPECT_EQ(PositionWidth(0, 1), 192);
    // "B" lies inside the field like "A" but is measured in Arial again, as is the text after the
    // field.
    EXPECT_EQ(PositionWidth(0, 2), W(u"B"));
    EXPECT_EQ(PositionWidth(0, 3), W(u"C"));
}

TEST_F(TFitFixture, PageBreaksAndSectionEnds)
{
    Par().Text(u"ab").Special(SpecialChar::PageBreak).Text(u"cd").End();
    ASSERT_EQ(Fit(9000), (TLines{u"ab\x08", u"cd¶"}));
    EXPECT_TRUE(Line(0).EndsWithPageBreak());
    EXPECT_FALSE(Line(0).IsPageBreakOnly());
    EXPECT_FALSE(Line(1).EndsWithPageBreak());
    // A left-aligned break takes the rest of the line.
    EXPECT_EQ(Line(0).XPositions[3], TwipsToLayoutUnitsH(9000, &Doc));
    Par().Special(SpecialChar::ColumnBreak).Text(u"cd").End();
    ASSERT_EQ(Fit(9000), (TLines{u"\x06", u"cd¶"}));
    // A column break counts here like a page break.
    EXPECT_TRUE(Line(0).IsPageBreakOnly());

    TSection* section = Doc.Sections().NewSection();
    section->Format.BreakKind = TBreakKind::NewPage;
    Par().Text(u"ab").Code(CodeType::SectionEnd, int32_t(section->Handle()));
    ASSERT_EQ(Fit(9000), (TLines{u"ab\x03"}));
    EXPECT_TRUE(Line(0).Flags & LineFlag::SectionEnd);
    EXPECT_TRUE(Line(0).EndsWithPageBreak());
    section->Format.BreakKind = TBreakKind::Continuous;
    // No new fit in between: the line asks its section for the current kind of break, so the
    // answer changes with the section alone.
    EXPECT_FALSE(Line(0).EndsWithPageBreak());
    // In the draft views a break after text takes no width.
    Doc.View().SetViewModeValue(TViewMode::Draft);
    Fit(9000);
    // Position 2 is the section end, which filled no space in this view.
    EXPECT_EQ(PositionWidth(0, 2), 0);
    Doc.View().SetViewModeValue(TViewMode::PageLayout);
}

TEST_F(TFitFixture, PixelHeightsCloseRoundingGapsWithinABox)
{
    Par().Text(u"mmmm mmmm").End();
    Last->Format().LineSpacingMultiple = 0;
    Last->Format().LineSpacing = -350; // 23.3 pixels
    ASSERT_EQ(Fit(Tw(W(u"mmmm")) + 1).size(), 2u);
    TLine& first = *Last->GetLine(0);
    TLine& second = *Last->GetLine(1);
    // 350 twips are 23.3 pixels, rounded down to 23 as long as no next line in the same box says
    // otherwise.
    EXPECT_EQ(first.PixelHeight(), 23);
    first.Box = second.Box = FakeBox(0);
    second.Top = 360; // 24 pixels below
    // The next line starts at pixel 24, so this one grows by a pixel to meet it; otherwise a row
    // of pixels between them would belong to neither.
    EXPECT_EQ(first.PixelHeight(), 24);
    second.Box = FakeBox(1); // another box: no gap to close
    EXPECT_EQ(first.PixelHeight(), 23);
    // The boxes are stand-alone fakes, so the lines let go of them before the paragraph is
    // destroyed.
    first.Box = second.Box = nullptr;
}

TEST_F(TFitFixture, ZoomedWidthsFollowTheZoom)
{
    UseFont(u"Times New Roman");
    Par().Text(u"Voilà, très bien : l’été est là.").End();
    Fit(20000);
    TLine& line = *Last->GetLine(0);
    for (int32_t zoom : {200, 75, 150}) {
        SCOPED_TRACE(zoom);
        Doc.View().SetZoom(zoom);
        uint32_t key = 0;
        // Asked for its effect: the first question after a change of zoom fills the cache again
        // under the new key.
        LineXAtPosition(line, 0);
        std::memcpy(&key, Last->ScreenPositionCache().Data(), 4);
        // The cache begins with its key, the zoom in both halves of 32 bits: 200 gives 200 x 65536
        // + 200 = 13,107,400. A different key makes the stored widths out of date.
        EXPECT_EQ(key, uint32_t(zoom) << 16 | uint32_t(zoom));
        for (int32_t k = 0; k <= line.Count; ++k)
            EXPECT_LE(std::abs(LineXAtPosition(line, k) - host::MulDiv(line.XPositions[size_t(k)], 1, 16)), 2)
                << "boundary " << k;
    }
    Doc.View().SetZoom(100);
}

TEST_F(TFitFixture, AboveOneGibibyteThePoolsEmptyAndZoomedWidthsGo)
{
    Par().Text(u"Voilà, très bien : l’été est là.").End();
    struct TCase {
        uint64_t Held;
        bool Relieved;
    };
    for (const TCase c :
         {TCase{layout::MemoryReliefBytes, false}, TCase{layout::MemoryReliefBytes + 1, true}}) {
        SCOPED_TRACE(c.Held);
        Fit(20000);
        Doc.View().SetZoom(150);
        TLine& line = *Last->GetLine(0);
        // Fills the cache and keeps a value to compare with after the memory has been released.
        const int32_t x = LineXAtPosition(line, 5);
        ASSERT_GT(Last->ScreenPositionCache().Size(), 0u);
        // Something waiting in the line and fragment pools.
        std::unique_ptr<TPar> spare = Doc.CreateParagraph();
        // A paragraph hands its lines back to the pool when destroyed, which is how the pool comes
        // to hold one.
        spare->Lines().push_back(AcquireLine(*spare));
        spare.reset();
        AcquireFragment().reset();
        ASSERT_GT(PooledLineCount(), 0u);
        ASSERT_GT(PooledFragmentCount(), 0u);

        EXPECT_EQ(layout::RelieveMemory(c.Held, {&Doc}), c.Relieved);
        EXPECT_EQ(Last->ScreenPositionCache().Size() == 0, c.Relieved);
        EXPECT_EQ(PooledLineCount() == 0, c.Relieved);
        EXPECT_EQ(PooledFragmentCount() == 0, c.Relieved);
        // The flag has to go together with the cache, or the line would read widths that are no
        // longer there.
        EXPECT_EQ(bool(line.Flags & LineFlag::ZoomedWidthsCurrent), !c.Relieved);
        // The widths come back when next asked, at the same place.
        EXPECT_EQ(LineXAtPosition(line, 5), x);
        EXPECT_GT(Last->ScreenPositionCache().Size(), 0u);
        Doc.View().SetZoom(100);
    }
}

TEST_F(TFitFixture, TheListNumberMovesTheFirstLineAndRaisesItsHeight)
{
    Par().Text(u"mmmm mmmm").End();
    TPar& numbered = *Last;
    std::unique_ptr<TPar> label = Doc.CreateParagraph();
    label->SetFlag(ParFlag::ListLabel);
    label->SetListLabelReference(&numbered);
    TParBuilder(*label).Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 60).Text(u"1.").End();
    // Ownership moves to the numbered paragraph next, so a plain pointer is kept to lay the label
    // out and read it.
    TPar* labelPar = label.get();
    numbered.SetListLabel(std::move(label));
    labelPar->SetFlag(ParFlag::ListLabel);
    // The label is laid out before its paragraph, whose first line takes over the label's width
    // and ascent.
    labelPar->ResetLayout(true, 9000);
    ASSERT_EQ(labelPar->GetLineCount(), 1);
    labelPar->LabelShift = 16;
    const TLine& labelLine = *labelPar->GetLine(0);
    const int32_t labelWidth = labelLine.XPositions.back() - labelLine.XPositions.front();
    ASSERT_EQ(Fit(9000), (TLines{u"mmmm mmmm¶"}));
    EXPECT_TRUE(Line(0).ShowsListNumber());
    // The text starts after the label, less the shift of 16 units set above.
    EXPECT_EQ(Line(0).XPositions[0], labelWidth - 16);
    // The label's larger font raises the line.
    EXPECT_EQ(Line(0).Ascent, labelLine.Ascent);
    EXPECT_EQ(Line(0).Height, LayoutUnitsToTwipsV(labelLine.Ascent + Line(0).Descent, &Doc));
}

TEST_F(TFitFixture, ALineHoldsTheSelectedObjectWhenTheSelectionIsJustIt)
{
    TShape* picture = Doc.Shapes().NewShape();
    Par().Text(u"a").Code(CodeType::InlineShape, int32_t(picture->Handle())).Text(u"b").End();
    Fit(9000);
    TDocRange range;
    // Positions 1 to 2 hold just the picture, between the two letters.
    MakeRange(Last->GetIndex(), 1, Last->GetIndex(), 2, range);
    Doc.Select().Ranges().SetCount(0);
    Doc.Select().Ranges().InsertRangeAt(0, range);
    EXPECT_TRUE(Line(0).HoldsSelectedObject());
    MakeRange(Last->GetIndex(), 0, Last->GetIndex(), 2, range);
    // The range is overwritten in place and the line not fitted again: the answer is worked out
    // from the current selection. From position 0 the "a" is selected too, so it no longer counts
    // as a selected object.
    Doc.Select().Ranges().GetRange(0) = range;
    EXPECT_FALSE(Line(0).HoldsSelectedObject());
}
