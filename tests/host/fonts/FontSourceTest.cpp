/*
 * Checks how a requested face name becomes an installed font file and what the opened font then
 * reports. MatchFont turns a name, weight, slant and optional TFaceTraits into a family and a
 * path; OpenFontSource takes the same wishes in a TLogFont and returns an object that answers for
 * metrics, advances, kerning and outlines. The traits themselves come from the document, from a
 * Panose text or from words in the name. The expected values hold only where the Liberation,
 * Carlito, Caladea and DejaVu faces are installed and Symbol and Wingdings are not.
 */
#include "host/fonts/FontMetricsSource.h"

#include "host/fonts/FontMatch.h"
#include "host/fonts/SymbolEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;

// Sets the face and the height and leaves the other fields at their defaults. A negative height
// asks for an em of that many pixels, a positive one for a whole cell: for Arial, -2048 and 2288
// lead to the same em of 2048.
static TLogFont Font(std::u16string face, int32_t height)
{
    TLogFont lf;
    lf.FaceName = std::move(face);
    lf.Height = height;
    return lf;
}

// Runs without traits, so the name alone decides. The lower-case "times new roman" shows that
// letter case does not count, and Carlito, which is itself installed, must come back as itself.
TEST(FontSourceTest, CommonFamiliesResolveToTheirSubstitutes)
{
    struct TCase {
        const char16_t* Asked;
        const char16_t* Family;
        // False only for the last row: a family is still returned there, but as the general
        // fallback and not as a substitute known for that name.
        bool Found;
    };
    const TCase cases[] = {
        {u"Arial", u"Liberation Sans", true},
        {u"times new roman", u"Liberation Serif", true},
        {u"Courier New", u"Liberation Mono", true},
        {u"Calibri", u"Carlito", true},
        {u"Cambria", u"Caladea", true},
        {u"Carlito", u"Carlito", true},
        {u"Times", u"Liberation Serif", true},
        {u"Helvetica", u"Liberation Sans", true},
        {u"Courier", u"Liberation Mono", true},
        {u"Calibri Light", u"Carlito", true},
        {u"No Such Family 42", u"DejaVu Sans", false},
    };
    for (const TCase& c : cases) {
        const TFontMatch m = MatchFont(c.Asked, 400, false);
        EXPECT_EQ(m.Family, c.Family);
        EXPECT_EQ(m.FamilyFound, c.Found);
        // Holds for the unknown name too: a caller gets a file to open whatever it asks for.
        EXPECT_FALSE(m.Path.empty());
    }
    // The weight must reach the choice of file: bold and regular Arial share a family but not a
    // path.
    EXPECT_NE(MatchFont(u"Arial", 700, false).Path, MatchFont(u"Arial", 400, false).Path);
}

// A face that is not installed is shown in the installed face closest to what the document says
// of it (and its name tells): metric-compatible faces of the set-up first.
TEST(FontSourceTest, AbsentFacesGetTheInstalledFaceOfTheirKind)
{
    namespace pf = pitchfamily;
    struct TCase {
        const char16_t* Asked;
        // Either half may be missing. "Andale Mono" gives only the pitch and "OCR A" only the
        // family, and each alone is enough for the monospaced face.
        uint8_t PitchAndFamily;
        // Zero says nothing about the width. The row with 3 has no telling word in its name, so
        // the class alone must lead to the narrow face.
        uint8_t WidthClass;
        // The weight the absent face has by design, apart from the weight asked for in the next
        // field. "Arial Black" is asked for at 400, but its own 900 still picks the bold file.
        uint16_t FaceWeight;
        int32_t Weight;
        const char16_t* Family;
        const char* FileEnd; // the face's file name ends so
    };
    const TCase cases[] = {
        // The document's family and pitch.
        {u"Consolas", pf::Modern | pf::FixedPitch, 0, 0, 400, u"Liberation Mono", "Mono-Regular.ttf"},
        {u"Lucida Console", pf::Modern | pf::FixedPitch, 0, 0, 700, u"Liberation Mono", "Mono-Bold.ttf"},
        {u"Andale Mono", pf::FixedPitch, 0, 0, 400, u"Liberation Mono", "Mono-Regular.ttf"},
        {u"OCR A", pf::Modern, 0, 0, 400, u"Liberation Mono", "Mono-Regular.ttf"},
        {u"Garamond", pf::Roman | pf::VariablePitch, 0, 0, 400, u"Liberation Serif", "Serif-Regular.ttf"},
        {u"Book Antiqua", pf::Roman, 0, 0, 700, u"Liberation Serif", "Serif-Bold.ttf"},
        {u"Verdana", pf::Swiss | pf::VariablePitch, 0, 0, 400, u"Liberation Sans", "Sans-Regular.ttf"},
        {u"Segoe UI", pf::Swiss, 0, 0, 700, u"Liberation Sans", "Sans-Bold.ttf"},
        {u"Brush Script MT", pf::Script, 0, 0, 400, u"Liberation Serif", "Serif-Regular.ttf"},
        {u"Impact", pf::Decorative, 0, 0, 400, u"Liberation Sans", "Sans-Regular.ttf"},
        // Width and weight.
        {u"Tw Cen MT Condensed", pf::Swiss, 0, 0, 400, u"Liberation Sans Narrow", "SansNarrow-Regular.ttf"},
        {u"Univers 57", pf::Swiss, 3, 0, 700, u"Liberation Sans Narrow", "SansNarrow-Bold.ttf"},
        {u"Arial Black", pf::Swiss, 0, 900, 400, u"Liberation Sans", "Sans-Bold.ttf"},
        // What the name alone tells.
        {u"Consolas", 0, 0, 0, 400, u"Liberation Mono", "Mono-Regular.ttf"},
        {u"Source Code Pro", 0, 0, 0, 400, u"Liberation Mono", "Mono-Regular.ttf"},
        {u"Franklin Gothic Narrow", 0, 0, 0, 400, u"Liberation Sans Narrow", "SansNarrow-Regular.ttf"},
        {u"PT Serif", 0, 0, 0, 400, u"Liberation Serif", "Serif-Regular.ttf"},
        // Metric-compatible substitutes are installed families.
        {u"Arial Narrow", pf::Swiss | pf::VariablePitch, 0, 0, 400, u"Liberation Sans Narrow",
         "SansNarrow-Regular.ttf"},
        {u"Calibri", pf::Swiss, 0, 0, 400, u"Carlito", "Carlito-Regular.ttf"},
        {u"Cambria", pf::Roman, 0, 0, 700, u"Caladea", "Caladea-Bold.ttf"},
        {u"Courier", pf::Modern | pf::FixedPitch, 0, 0, 400, u"Liberation Mono", "Mono-Regular.ttf"},
        // Nothing said: the fallback family.
        {u"Police Inconnue", 0, 0, 0, 400, u"DejaVu Sans", "DejaVuSans.ttf"},
        {u"Police Inconnue", pf::VariablePitch, 0, 0, 700, u"DejaVu Sans", "DejaVuSans-Bold.ttf"},
    };
    for (const TCase& c : cases) {
        TFaceTraits traits;
        traits.PitchAndFamily = c.PitchAndFamily;
        traits.WidthClass = c.WidthClass;
        traits.Weight = c.FaceWeight;
        const TFontMatch m = MatchFont(c.Asked, c.Weight, false, traits);
        SCOPED_TRACE(std::string(m.Path));
        EXPECT_EQ(m.Family, c.Family);
        // A face reached only through traits or hints in the name does not count as found. Calibri
        // gives true, because Carlito is its substitute by name; "Police Inconnue" gives a usable
        // family but must report what the substitute table says of it.
        EXPECT_EQ(m.FamilyFound, SubstituteFamily(c.Asked) == c.Family);
        const std::string end = c.FileEnd;
        // The length is tested first: with a shorter path the unsigned subtraction would wrap and
        // compare would throw. Comparing only the end keeps the test free of the font directory,
        // and "Sans-Regular.ttf" still cannot be mistaken for "SansNarrow-Regular.ttf".
        EXPECT_TRUE(m.Path.size() >= end.size() &&
                    m.Path.compare(m.Path.size() - end.size(), end.size(), end) == 0);
    }
}

// The order of the calls matters. If answers were remembered by name alone, the second call would
// return the monospaced face of the first. The last call comes after all three answers exist and
// changes the letter case, so it must find the first one again.
TEST(FontSourceTest, MatchesAreKeptPerNameAndTraits)
{
    // One name described two ways gets two answers; each asked again gives the same.
    TFaceTraits mono;
    mono.PitchAndFamily = pitchfamily::Modern | pitchfamily::FixedPitch;
    TFaceTraits roman;
    roman.PitchAndFamily = pitchfamily::Roman;
    EXPECT_EQ(MatchFont(u"Police Mystère", 400, false, mono).Family, u"Liberation Mono");
    EXPECT_EQ(MatchFont(u"Police Mystère", 400, false, roman).Family, u"Liberation Serif");
    EXPECT_EQ(MatchFont(u"Police Mystère", 400, false).Family, u"DejaVu Sans");
    EXPECT_EQ(MatchFont(u"police mystère", 400, false, mono).Family, u"Liberation Mono");
    // A logical font carries the traits to the face it opens.
    TLogFont lf = Font(u"Police Mystère", -20);
    lf.Face = mono;
    EXPECT_EQ(OpenFontSource(lf)->FamilyName(), u"Liberation Mono");
}

// Reading is all or nothing. The text with a Z agrees with the first row for 17 digits, yet gives
// zeros in every field where the first row gives Swiss, 3 and 400; a text cut short is treated the
// same way.
TEST(FontSourceTest, PanoseClassificationsGiveFamilyPitchWidthAndWeight)
{
    namespace pf = pitchfamily;
    struct TCase {
        const char* Panose;
        uint8_t PitchAndFamily;
        // Zero means that no width is told, as for the monospaced row, where the equal advances
        // leave nothing to say about it.
        uint8_t WidthClass;
        uint16_t Weight;
    };
    const TCase cases[] = {
        {"020B0606020202030204", pf::Swiss | pf::VariablePitch, 3, 400}, // a narrow sans
        {"020B0609020204030204", pf::Modern | pf::FixedPitch, 0, 400},   // a monospace
        {"02040503050406030204", pf::Roman | pf::VariablePitch, 5, 400}, // a serif
        {"020B0A04020102020204", pf::Swiss | pf::VariablePitch, 5, 900}, // a black sans
        {"03010101010101010101", pf::Script, 0, 0},                      // hand-written
        {"05000000000000000000", 0, 0, 0},                               // symbols say nothing
        {"00000000000000000000", 0, 0, 0},
        {"020B06", 0, 0, 0},               // cut short
        {"020B0606020202030Z04", 0, 0, 0}, // not hexadecimal
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Panose);
        const TFaceTraits t = FaceTraitsOfPanoseText(c.Panose);
        EXPECT_EQ(t.PitchAndFamily, c.PitchAndFamily);
        EXPECT_EQ(t.WidthClass, c.WidthClass);
        EXPECT_EQ(t.Weight, c.Weight);
    }
    // What the document says comes before what the name tells.
    TFaceTraits said;
    said.PitchAndFamily = pf::Roman | pf::VariablePitch;
    // Only fields still at zero are filled from the name. "Mono" is ignored because the family and
    // pitch are already given, while "Narrow" supplies the 3 and "Black" the 900.
    const TFaceTraits named = WithTraitsOfName(u"Mono Narrow Black", said);
    EXPECT_EQ(named.PitchAndFamily, pf::Roman | pf::VariablePitch);
    EXPECT_EQ(named.WidthClass, 3);
    EXPECT_EQ(named.Weight, 900);
}

// The list offers names a user may ask for, not just those of the files: Arial and Calibri stand
// in it beside the faces that replace them. Wingdings has no such entry, although a font can still
// be opened under that name.
TEST(FontSourceTest, InstalledFamiliesListSubstitutedNames)
{
    const std::vector<TInstalledFamily> families = ListInstalledFamilies();
    auto has = [&](std::u16string_view name) {
        return std::any_of(families.begin(), families.end(),
                           [&](const TInstalledFamily& f) { return f.Name == name; });
    };
    EXPECT_TRUE(has(u"Liberation Sans"));
    EXPECT_TRUE(has(u"Arial"));
    EXPECT_TRUE(has(u"Calibri"));
    EXPECT_FALSE(has(u"Wingdings"));
    const auto mono = std::find_if(families.begin(), families.end(),
                                   [](const TInstalledFamily& f) { return f.Name == u"Liberation Mono"; });
    // Must stop the test on failure, since the next line dereferences the iterator.
    ASSERT_NE(mono, families.end());
    EXPECT_TRUE(mono->FixedPitch);
}

TEST(FontSourceTest, MetricsComeFromTheFontTablesWithOneRoundingRule)
{
    // Liberation Sans: 2048 units per em, win ascent 1854, win descent 434, hhea 1854/-434/67.
    auto font = OpenFontSource(Font(u"Arial", -2048));
    const TTextMetrics& tm = font->TextMetrics();
    EXPECT_EQ(tm.Ascent, 1854);
    EXPECT_EQ(tm.Descent, 434);
    EXPECT_EQ(tm.Height, 1854 + 434);
    // The part of the cell that exceeds the em: 2288 - 2048 = 240.
    EXPECT_EQ(tm.InternalLeading, 1854 + 434 - 2048);
    EXPECT_EQ(font->OutlineMetrics().MacAscent, 1854);
    EXPECT_EQ(font->Advance(U'A'), 1366);
    // At 16 pixels: 1854 × 16 / 2048 = 14.48 → 14; 434 × 16 / 2048 = 3.39 → 3.
    auto small = OpenFontSource(Font(u"Arial", -16));
    EXPECT_EQ(small->TextMetrics().Ascent, 14);
    EXPECT_EQ(small->TextMetrics().Descent, 3);
    // A cell height asks for the em that gives it.
    auto cell = OpenFontSource(Font(u"Arial", 2288));
    // 2288 is the ascent plus descent found above, 1854 + 434, so the em behind that cell is 2048
    // again.
    EXPECT_EQ(cell->OutlineMetrics().PixelsPerEm, 2048);
}

// A width of zero, as in the first font, keeps the natural proportions; any other value is the
// average character width wanted, and the horizontal scale follows from it.
TEST(FontSourceTest, HorizontalScaleStretchesAdvances)
{
    TLogFont lf = Font(u"Arial", -2048);
    auto natural = OpenFontSource(lf);
    lf.Width = natural->TextMetrics().AveCharWidth / 2;
    auto half = OpenFontSource(lf);
    EXPECT_EQ(half->TextMetrics().AveCharWidth, lf.Width);
    // The halved width and the scaled advance are both whole pixels, so the two ways of halving
    // may differ by one.
    EXPECT_NEAR(half->Advance(U'W'), natural->Advance(U'W') / 2, 1);
}

TEST(FontSourceTest, KerningFindsPairsInKernAndGposFonts)
{
    for (const char16_t* family : {u"Liberation Sans", u"Carlito", u"Caladea", u"Liberation Serif"}) {
        // Copies each UTF-16 unit into a char, which keeps the names readable because they are
        // plain ASCII.
        SCOPED_TRACE(std::string(family, family + std::char_traits<char16_t>::length(family)));
        auto font = OpenFontSource(Font(family, -2048));
        const std::vector<TKerningPair> pairs = font->KerningPairs();
        ASSERT_FALSE(pairs.empty());
        // Ordered by the first character, then by the second. The binary search below relies on
        // exactly this order.
        EXPECT_TRUE(
            std::is_sorted(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) {
                return a.First != b.First ? a.First < b.First : a.Second < b.Second;
            }));
        // Gives 0 for a pair that is not listed, so a missing pair fails the checks for a negative
        // amount just as a wrong sign does. The amount in the search key plays no part in the
        // comparison.
        auto amount = [&](char16_t a, char16_t b) {
            auto it =
                std::lower_bound(pairs.begin(), pairs.end(), TKerningPair{a, b, 0},
                                 [](const TKerningPair& x, const TKerningPair& y) {
                                     return x.First != y.First ? x.First < y.First : x.Second < y.Second;
                                 });
            return it != pairs.end() && it->First == a && it->Second == b ? it->Amount : 0;
        };
        EXPECT_LT(amount(u'A', u'V'), 0);
        EXPECT_LT(amount(u'T', u'o'), 0);
    }
}

TEST(FontSourceTest, WithoutSymbolFontsTheirCharactersShowByTheirUnicodeValues)
{
    struct TCase {
        char32_t Code;
        // Zero where the set has no character for the code. That includes 0x2022: it is the bullet
        // in Unicode, but not a code of this set.
        char32_t Shown;
    };
    // Letters become Greek, 0xB7 the bullet of lists, the private-use copies the same; gaps show nothing.
    for (const TCase& c : {TCase{U'a', U'\u03B1'}, TCase{U'A', U'\u0391'}, TCase{0xB7, U'\u2022'},
                           TCase{0xF0B7, U'\u2022'}, TCase{0xCE, U'\u2208'}, TCase{0xFE, U'\u23AD'},
                           TCase{U'1', U'1'}, TCase{0x7F, 0}, TCase{0xF0, 0}, TCase{0x2022, 0}})
        EXPECT_EQ(SymbolCharToUnicode(c.Code), c.Shown) << std::hex << uint32_t(c.Code);

    // No "Symbol" is installed for the tests: the face standing in measures the bullet, not "·".
    TLogFont symbol;
    symbol.Height = -20;
    symbol.FaceName = u"Symbol";
    TLogFont plain = symbol;
    plain.FaceName = u"DejaVu Sans";
    const auto standIn = OpenFontSource(symbol);
    const auto dejaVu = OpenFontSource(plain);
    ASSERT_FALSE(standIn->IsSymbol());
    EXPECT_EQ(standIn->Advance(0xB7), dejaVu->Advance(U'\u2022'));
    // Guards the check before it: if both characters had one width, that check would pass even
    // without any translation.
    EXPECT_NE(dejaVu->Advance(0xB7), dejaVu->Advance(U'\u2022')) << "the two characters differ in width";
    EXPECT_EQ(standIn->Advance(U'p'), dejaVu->Advance(U'\u03C0'));
    EXPECT_TRUE(standIn->HasGlyph(0xF0B7));
    EXPECT_EQ(standIn->Advance(0x7F), dejaVu->Advance(0x7F)) << "a code outside the set stays as it is";

    // Of Wingdings, the bullets of lists; other codes stay as they are.
    for (const TCase& c : {TCase{0xA7, U'\u25AA'}, TCase{0xF0A7, U'\u25AA'}, TCase{0x76, U'\u2756'},
                           TCase{0xD8, U'\u27A2'}, TCase{0xFC, U'\u2713'}, TCase{U'a', 0}})
        EXPECT_EQ(WingdingsCharToUnicode(c.Code), c.Shown) << std::hex << uint32_t(c.Code);
    // Letter case is ignored but the whole name must agree, so "Wingdings 2" gets no map instead
    // of a wrong one.
    EXPECT_EQ(SymbolCharMapFor(u"WINGDINGS"), &WingdingsCharToUnicode);
    EXPECT_EQ(SymbolCharMapFor(u"Symbol"), &SymbolCharToUnicode);
    EXPECT_EQ(SymbolCharMapFor(u"Wingdings 2"), nullptr);
    TLogFont wingdings = symbol;
    wingdings.FaceName = u"Wingdings";
    EXPECT_EQ(OpenFontSource(wingdings)->Advance(0xA7), dejaVu->Advance(U'\u25AA'));
}

// The figures are fixed shares of the em: at 100 the ascent is 90 and the descent 30, which leaves
// 90 + 30 - 100 = 20 of internal leading. Tests that count pixels can therefore work out their
// results by hand.
TEST(FontSourceTest, SyntheticFontHasExactMetrics)
{
    auto font = OpenFontSource(Font(SyntheticFontName, -100));
    EXPECT_EQ(font->TextMetrics().Ascent, 90);
    EXPECT_EQ(font->TextMetrics().Descent, 30);
    EXPECT_EQ(font->TextMetrics().InternalLeading, 20);
    EXPECT_EQ(font->Advance(U'x'), 60);
    EXPECT_EQ(font->Advance(U' '), 30);
    EXPECT_EQ(font->OutlineMetrics().MacAscent, 80);
    ASSERT_EQ(font->KerningPairs().size(), 2u);
    EXPECT_EQ(font->KerningPairs()[0], (TKerningPair{u'A', u'V', -10}));
}

// Points are measured from the baseline with Y growing downward, so the highest point has the
// smallest Y. A space yields an empty outline, which callers must accept as a normal answer.
TEST(FontSourceTest, OutlinesComeFromTheGlyph)
{
    auto font = OpenFontSource(Font(u"Liberation Serif", -40));
    const std::vector<TOutlinePoint> outline = font->Outline(U'O');
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.front().Kind, TOutlinePoint::TKind::MoveTo);
    const auto top =
        std::min_element(outline.begin(), outline.end(),
                         [](const TOutlinePoint& a, const TOutlinePoint& b) { return a.Y < b.Y; });
    EXPECT_LT(top->Y, -20); // above the baseline, within the ascent
    EXPECT_GT(top->Y, -40);
    EXPECT_TRUE(font->Outline(U' ').empty());
}
