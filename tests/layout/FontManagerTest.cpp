/*
 * Checks how font names become registered families, how formats become shared fonts, and what is
 * measured from the font selected last. Most tests look a family up, put its handle into a
 * character format, select a font at a height and then ask the manager for widths, metrics or
 * kerning, so the order of selections matters. Cache trimming and refreshing are checked through
 * the font counts and the current font. The last group works without a manager and covers the
 * tables of Unicode blocks and font files.
 */
#include "layout/FontManager.h"

#include "host/base/Numeric.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/Services.h"
#include "model/Services.h"
#include "model/Units.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace model;
using namespace layout;

namespace {

/// A running font manager over the installed test fonts.
struct TManagerFixture : ::testing::Test {
    // Runs for each test, so shared fonts and their use counts start afresh and a test can state
    // them as absolute numbers. Registered families are compared with an earlier count instead,
    // since the installed ones are there already.
    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallDefaultServices();
    }
    void TearDown() override { Manager.reset(); }

    /// The default format with a family by name, at `halfPoints`.
    TCharFormat Format(std::u16string_view family, int32_t halfPoints = 24)
    {
        TCharFormat a{};
        // Attributes are plain int32_t slots, so the handle is stored through casts and read back
        // with the reverse ones. A family must be known or registered by FindFont before a format
        // can name it.
        a[CharAttr::Font] = int32_t(uint32_t(Manager->FindFont(family, 0)->Handle));
        a[CharAttr::Size] = halfPoints;
        // Percent of the natural width; the braces above leave the slots at zero, so it has to be
        // set.
        a[CharAttr::Scale] = 100;
        return a;
    }
    std::unique_ptr<TFontManager> Manager;
};

} // namespace

TEST_F(TManagerFixture, FindsFamiliesAndRegistersUnknownNames)
{
    TRegFont* arial = Manager->FindFont(u"Arial", 0);
    EXPECT_TRUE(arial->Installed);
    // A script suffix such as "CE" or "cyr" leads to the base family's own entry and adds no new
    // one.
    EXPECT_EQ(Manager->FindFont(u"Arial CE", 0), arial);
    EXPECT_EQ(Manager->FindFont(u"Arial cyr", 0), arial);
    const size_t before = Manager->RegisteredCount();
    // An unknown name is registered too, as not installed. The second argument, 2, is the symbol
    // character set and makes it a symbol font.
    TRegFont* unknown = Manager->FindFont(u"Police Inconnue", 2);
    EXPECT_FALSE(unknown->Installed);
    EXPECT_TRUE(unknown->Symbol);
    EXPECT_EQ(Manager->RegisteredCount(), before + 1);
    // The name alone decides: asking again with character set 0 finds the same entry, still a
    // symbol font.
    EXPECT_EQ(Manager->FindFont(u"Police Inconnue", 0), unknown);
    // Formats refer to families by handle, and the model can ask whether one is a symbol font.
    EXPECT_EQ(Manager->FontOf(unknown->Handle), unknown);
    EXPECT_TRUE(IsSymbolFont(unknown->Handle));
    EXPECT_FALSE(IsSymbolFont(arial->Handle));
    EXPECT_EQ(FontNameOf(unknown->Handle), u"Police Inconnue");
    EXPECT_EQ(FindRegisteredFont(u"Police Inconnue"), unknown->Handle);
    // Unlike FindFont, this lookup does not register a name it fails to find; it answers None.
    EXPECT_EQ(FindRegisteredFont(u"Jamais Vue"), TFontHandle::None);
    EXPECT_EQ(Manager->ArialFont(), arial->Handle);
    EXPECT_NE(Manager->DefaultFormatFont(), TFontHandle::None);
    // The default format with a font names Arial once the manager exists.
    TCharFormat withFont;
    DefaultCharFormatWithFont(withFont);
    EXPECT_EQ(TFontHandle(uint32_t(withFont[CharAttr::Font])), Manager->ArialFont());
}

TEST_F(TManagerFixture, NamesLongerThanThirtyTwoUnitsAreKnownByTheirFirstThirtyTwo)
{
    // The name has 41 units. The cut at 32 falls just after "Bien ", so the kept name ends in a
    // space, which the lookup must not trim away.
    const std::u16string name = u"Une Police Au Nom Vraiment Bien Trop Long";
    const std::u16string kept = name.substr(0, 32);
    TRegFont* font = Manager->FindFont(name, 0);
    EXPECT_EQ(font->Name, kept);
    const size_t count = Manager->RegisteredCount();
    EXPECT_EQ(Manager->FindFont(name, 0), font);
    // The full and the cut name must meet in one entry; otherwise each use of the long form would
    // register another family.
    EXPECT_EQ(Manager->FindFont(kept, 0), font);
    EXPECT_EQ(Manager->RegisteredCount(), count);
    EXPECT_EQ(FindRegisteredFont(name), font->Handle);
    // A known long name is accepted without asking.
    struct TAnswers : TFontNameQuestions {
        int Asked = 0;
        bool Confirm(std::u16string_view, void*) override
        {
            ++Asked;
            // Refusing makes the check below sharp: had the question been asked, CheckFontName
            // would have returned false.
            return false;
        }
        void ShowError(std::u16string_view, void*) override {}
    } answers;
    layout::Services().Install(&answers);
    int32_t reference = 0;
    EXPECT_TRUE(Manager->CheckFontName(reference, name, nullptr));
    EXPECT_EQ(answers.Asked, 0);
    EXPECT_EQ(reference, int32_t(uint32_t(font->Handle)));
    EXPECT_EQ(Manager->RegisteredCount(), count);
    // The answers object is local, so it is uninstalled before it goes out of scope; the service
    // would otherwise keep a dangling pointer.
    layout::Services().Uninstall(&answers);
}

TEST_F(TManagerFixture, FontListPutsFavouritesFirst)
{
    // The middle name is not installed. It is left out of the list, so Arial moves up to second
    // place.
    Manager->SetFavouriteFonts({u"Carlito", u"Police Absente", u"Arial"});
    auto list = Manager->FillFontList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].first, u"Carlito");
    EXPECT_EQ(list[1].first, u"Arial");
    // A favourite is moved to the front and not listed again among the other families.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& e) { return e.first == u"Arial"; }), 1);
    Manager->SetShowOnlyFavourites(true);
    list = Manager->FillFontList();
    // Three favourites less the missing one leave two entries.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].second, Manager->FindFont(u"Arial", 0));
}

TEST_F(TManagerFixture, CheckFontNameAsksBeforeAcceptingAnUnavailableName)
{
    struct TAnswers : TFontNameQuestions {
        bool Answer = false;
        std::u16string Asked, Error;
        bool Confirm(std::u16string_view message, void*) override
        {
            Asked = message;
            return Answer;
        }
        void ShowError(std::u16string_view message, void*) override { Error = message; }
    } answers;
    layout::Services().Install(&answers);
    int32_t reference = 0;
    // The answer is still false here: the question is put, refused, and the name rejected.
    EXPECT_FALSE(Manager->CheckFontName(reference, u"Fantaisie", nullptr));
    EXPECT_EQ(answers.Asked, u"La police \"Fantaisie\" est indisponible sur ce système. Voulez-vous utiliser "
                             u"cette police quand même ?");
    // With consent the name is registered although not installed, and the reference receives its
    // handle.
    answers.Answer = true;
    EXPECT_TRUE(Manager->CheckFontName(reference, u"Fantaisie", nullptr));
    EXPECT_EQ(Manager->FontOf(TFontHandle(uint32_t(reference)))->Name, u"Fantaisie");
    EXPECT_FALSE(Manager->CheckFontName(reference, u"", nullptr));
    EXPECT_EQ(answers.Error, u"Cette valeur ne peut pas être vide");
    // A reference that already holds 0x80000000 accepts an empty name and comes back unchanged,
    // whereas the same empty name over a font handle was an error just above.
    int32_t mixed = int32_t(0x80000000);
    EXPECT_TRUE(Manager->CheckFontName(mixed, u"", nullptr));
    EXPECT_EQ(mixed, int32_t(0x80000000));
    layout::Services().Uninstall(&answers);
}

TEST_F(TManagerFixture, EqualKeysShareOneFontAndOnlyTheKeyCounts)
{
    TCharFormat a = Format(u"Corvalen Test Box");
    TSharedFont* first = Manager->SelectSharedFont(a, -100, false, nullptr);
    a[15] = 0x0000FF; // colour and underline never make another font
    a[6] = 1;
    EXPECT_EQ(Manager->SelectSharedFont(a, -100, false, nullptr), first);
    // Selecting an existing font again counts as a use. TrimCache ranks fonts by this number.
    EXPECT_EQ(first->UseCount, 2u);
    a[CharAttr::Bold] = 1;
    EXPECT_NE(Manager->SelectSharedFont(a, -100, false, nullptr), first);
    // One plain and one bold font; the change of colour and underline added none.
    EXPECT_EQ(Manager->SharedFontCount(), 2u);
    // Layout ascent and descent: mac values with the line gap shared out (80 + 10, 20 + 10).
    EXPECT_EQ(first->Ascent(), 90);
    EXPECT_EQ(first->Descent(), 30);
}

TEST_F(TManagerFixture, SpacesOfTheEmAreMeasuredFromTheEm)
{
    // The synthetic font's em at -100 is 100 pixels: height 120, internal leading 20.
    Manager->SelectSharedFont(Format(u"Corvalen Test Box"), -100, false, nullptr);
    // At an em of 100 the en space is 100 / 2 = 50, the em space 100 and the four-per-em space 100
    // / 4 = 25.
    EXPECT_EQ(Manager->CharWidth(0x2002), 50);
    EXPECT_EQ(Manager->CharWidth(0x2003), 100);
    EXPECT_EQ(Manager->CharWidth(0x2005), 25);
    EXPECT_EQ(Manager->CharWidth(U'x'), 60);
    EXPECT_EQ(Manager->CharWidth(0x0101), 60);
    // The same holds for a real font whatever its own glyph: Liberation Mono has none for these
    // spaces, and its missing-glyph box is 1229 of 2048 units wide.
    Manager->SelectSharedFont(Format(u"Liberation Mono"), -2048, false, nullptr);
    EXPECT_EQ(Manager->CharWidth(0x2002), 1024);
    EXPECT_EQ(Manager->CharWidth(0x2003), 2048);
    EXPECT_EQ(Manager->CharWidth(0x2005), 512);
    // The thin space is not among those measured from the em: it keeps the missing-glyph width of
    // 1229, where a fifth of the em would be about 410.
    EXPECT_EQ(Manager->CharWidth(0x2009), 1229);
}

TEST_F(TManagerFixture, SmallCapitalsAndRaisedTextSelectSmallerSizes)
{
    struct TCase {
        const char* Name;
        bool SmallCaps;
        int32_t Position;
        std::vector<int32_t> Sizes;
    };
    // Sizes are in half-points and in the order asked for. Small capitals take 80 % of 20, which
    // is 16; raised or lowered text asks for the full size first and then for a reduced one, so
    // both effects together give 16 and then 10.
    const TCase cases[] = {
        {"small capitals", true, 0, {16}},
        {"superscript", false, 1, {20, 13}},
        {"subscript", false, 2, {20, 13}},
        {"raised small capitals", true, 1, {16, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCharFormat a = Format(u"Corvalen Test Box", 20);
        a[CharAttr::SmallCaps] = c.SmallCaps ? 1 : 0;
        a[CharAttr::VerticalPosition] = c.Position;
        std::vector<int32_t> sizes;
        // The callback turns a size into a font height, and it is called once for each size
        // needed; recording its argument shows which sizes were chosen.
        SelectScreenFont(a, screenfont::Kerning | screenfont::RaisedLowered | screenfont::SmallCaps,
                         [&](int32_t halfPoints) {
                             sizes.push_back(halfPoints);
                             return HalfPointsToFontHeight(halfPoints);
                         });
        EXPECT_EQ(sizes, c.Sizes);
        // The ascent stays the full-size font's.
        EXPECT_EQ(Manager->CurrentAscent,
                  Manager->SelectSharedFont(a, HalfPointsToFontHeight(c.Sizes[0]), false, nullptr)->Ascent());
    }
}

TEST_F(TManagerFixture, KerningAmountFindsPairsInKernAndGposFonts)
{
    for (const char16_t* family : {u"Arial", u"Calibri", u"Cambria", u"Corvalen Test Box"}) {
        // Copying UTF-16 units into a narrow string works because these family names are plain
        // ASCII.
        SCOPED_TRACE(std::string(family, family + std::char_traits<char16_t>::length(family)));
        TCharFormat a = Format(family, 24);
        a[CharAttr::KerningThreshold] = 16;
        // Gives layout units, sixteen to a pixel: 24 half-points are 12 points, 16 pixels at 96
        // dots per inch, so 24 x 16 x 96 / 144 = 256. The minus sign asks for an em height, as in
        // GDI.
        SelectScreenFont(a, screenfont::Kerning, [](int32_t h) { return -h * 16 * 96 / 144; });
        const TKerningPairs* table = Manager->CurrentKerning();
        ASSERT_NE(table, nullptr);
        EXPECT_LT(KerningAmount(table, u'A', u'V'), 0);
        EXPECT_LT(KerningAmount(table, u'T', u'o'), 0);
        EXPECT_EQ(KerningAmount(table, u'o', u'o'), 0);
        // Pairs must be ordered by first and then by second character, whichever kind of font
        // table they came from.
        EXPECT_TRUE(
            std::is_sorted(table->Pairs.begin(), table->Pairs.end(), [](const auto& x, const auto& y) {
                return x.First != y.First ? x.First < y.First : x.Second < y.Second;
            }));
    }
    // A null table means no kerning, so callers may pass CurrentKerning() on without testing it.
    EXPECT_EQ(KerningAmount(nullptr, u'A', u'V'), 0);
}

TEST_F(TManagerFixture, NoKerningBelowTheThreshold)
{
    TCharFormat a = Format(u"Corvalen Test Box", 20);
    a[CharAttr::KerningThreshold] = 24;
    // The size of 20 stays below the threshold of 24, so no table is made current at all.
    SelectScreenFont(a, screenfont::Kerning, HalfPointsToFontHeight);
    EXPECT_EQ(Manager->CurrentKerning(), nullptr);
}

TEST_F(TManagerFixture, HorizontalScaleOfFiftyHalvesTheAverageWidth)
{
    TCharFormat a = Format(u"Liberation Sans");
    const int32_t natural = Manager->SelectSharedFont(a, -200, false, nullptr)->Metrics().AveCharWidth;
    a[CharAttr::Scale] = 50;
    // The scale belongs to the key of a shared font: the same height at 50 % must give another
    // font, or the natural metrics would come back. MulDiv rounds to the nearest unit.
    const int32_t half = Manager->SelectSharedFont(a, -200, false, nullptr)->Metrics().AveCharWidth;
    EXPECT_EQ(half, host::MulDiv(natural, 50, 100));
}

TEST_F(TManagerFixture, TrimKeepsTheNewestFontsWhenAllAreUsedAlike)
{
    TCharFormat a = Format(u"Corvalen Test Box");
    // Each height makes a font of its own, so 140 fonts have one use each, 12 more than trimming
    // keeps.
    for (int32_t h = 1; h <= 140; ++h)
        Manager->SelectSharedFont(a, -h, false, nullptr);
    TSharedFont* current = Manager->CurrentFont();
    EXPECT_EQ(Manager->SharedFontCount(), 140u);
    Manager->TrimCache();
    EXPECT_EQ(Manager->SharedFontCount(), 128u);
    EXPECT_EQ(Manager->CurrentFont(), current);
    // The current font is the one of height 140, and "x" is 0.6 em wide: 84.
    EXPECT_EQ(Manager->CharWidth(U'x'), 84);
}

TEST_F(TManagerFixture, TrimNeverFreesTheCurrentFontEvenWhenItIsLittleUsed)
{
    TCharFormat a = Format(u"Corvalen Test Box");
    for (int32_t h = 1; h <= 140; ++h)
        Manager->SelectSharedFont(a, -h, false, nullptr);
    // Fonts 2 to 129 are used three times, font 1 twice: it ranks 129th, past the 128 kept.
    for (int round = 0; round < 2; ++round)
        for (int32_t h = 2; h <= 129; ++h)
            Manager->SelectSharedFont(a, -h, false, nullptr);
    TSharedFont* current = Manager->SelectSharedFont(a, -1, false, nullptr);
    ASSERT_EQ(current->UseCount, 2u);
    // Measured before trimming, so that the same question afterwards shows the current font still
    // works.
    const int32_t width = Manager->CharWidth(U'x');
    Manager->TrimCache();
    // The 128 fonts used three times are kept, and the current one stays on top of that limit.
    // Heights 130 to 140, used once, go.
    EXPECT_EQ(Manager->SharedFontCount(), 129u);
    EXPECT_EQ(Manager->CurrentFont(), current);
    EXPECT_EQ(Manager->CharWidth(U'x'), width);
}

TEST_F(TManagerFixture, CoverageOfInstalledFamilies)
{
    EXPECT_TRUE(Manager->FontHasChar(u"Arial", U'é'));
    EXPECT_TRUE(Manager->FontHasChar(u"DejaVu Sans", 0x2192));
    EXPECT_FALSE(Manager->FontHasChar(u"Carlito", 0x4E00));
    // U+0085 is a control character, which counts as not covered.
    EXPECT_FALSE(Manager->FontHasChar(u"Arial", 0x85));
}

TEST_F(TManagerFixture, RefreshFreesEveryFontAndTellsTheListener)
{
    struct TListener : TFontChangeListener {
        int Calls = 0;
        void FontsRefreshed() override { ++Calls; }
    } listener;
    layout::Services().Install(&listener);
    TRegFont* unknown = Manager->FindFont(u"Nom Perdu", 0);
    // Makes a font current, so that the refresh has something to free.
    Manager->SelectSharedFont(Format(u"Arial"), -20, true, &Manager->MeasuringDC());
    Manager->RefreshFonts();
    EXPECT_EQ(listener.Calls, 1);
    // Pointers to shared fonts end with a refresh; select again before measuring anything.
    EXPECT_EQ(Manager->CurrentFont(), nullptr);
    EXPECT_EQ(Manager->SharedFontCount(), 0u);
    EXPECT_TRUE(Manager->FindFont(u"Arial", 0)->Installed);
    EXPECT_FALSE(unknown->Installed);
    // Registered families outlive the refresh as the same objects, so handles stored in formats
    // still lead to them.
    EXPECT_EQ(Manager->FindFont(u"Nom Perdu", 0), unknown);
    layout::Services().Uninstall(&listener);
}

TEST(FontTablesTest, UnicodeBlocks)
{
    EXPECT_EQ(UnicodeBlockOf(0x41), 0u);
    // 0x80000000 means that no block holds the character: 0x1F lies just before the first block,
    // 0x07C0 in a gap of the table and 0xFFF0 just past block 119.
    EXPECT_EQ(UnicodeBlockOf(0x1F), 0x80000000u);
    EXPECT_EQ(UnicodeBlockOf(0xE9), 1u);
    EXPECT_EQ(UnicodeBlockOf(0x2700), 70u);
    EXPECT_EQ(UnicodeBlockOf(0x07C0), 0x80000000u);
    EXPECT_EQ(UnicodeBlockOf(0xFFEF), 119u);
    EXPECT_EQ(UnicodeBlockOf(0xFFF0), 0x80000000u);
    // Both ends of the range belong to the block.
    EXPECT_EQ(UnicodeBlockRange(33), (std::pair<uint32_t, uint32_t>{0x1380, 0x139F}));
}

TEST(FontTablesTest, FontFileTableGivesEveryFamilyFourStyles)
{
    std::vector<std::pair<std::u16string, size_t>> families;
    std::vector<TFontFileEntry> files;
    BuildFontFileTable(families, files);
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    // One bit for each style from 0 to 3, so 0x0F means that the family has all four.
    uint8_t styles = 0;
    // Each entry pairs a family name with an index into the files, and a family appears once for
    // every style.
    for (const auto& [name, index] : families)
        if (name == u"Liberation Sans")
            styles |= uint8_t(1u << files[index].Style);
    EXPECT_EQ(styles, 0x0F);
    uint8_t carlito = 0;
    for (const auto& [name, index] : families)
        if (name == u"Carlito")
            carlito |= uint8_t(1u << files[index].Style);
    EXPECT_EQ(carlito, 0x0F);
}

TEST(FontTablesTest, MissingStylesRepeatTheFileOfTheLowestStyle)
{
    // "Deux" ships bold and italic, "Une" bold italic only, "Toutes" all four.
    std::vector<TFontFileEntry> files = {{"/deux-i.ttf", 2}, {"/une-bi.ttf", 3}, {"/deux-b.ttf", 1},
                                         {"/t-r.ttf", 0},    {"/t-b.ttf", 1},    {"/t-i.ttf", 2},
                                         {"/t-bi.ttf", 3}};
    std::vector<std::pair<std::u16string, size_t>> families = {{u"Deux", 0},   {u"Une", 1},    {u"Deux", 2},
                                                               {u"Toutes", 3}, {u"Toutes", 4}, {u"Toutes", 5},
                                                               {u"Toutes", 6}};
    // Deux has styles 2 and 1, so its styles 0 and 3 repeat the bold file; Une has just style 3,
    // repeated for 0, 1 and 2. Toutes gains nothing.
    FillMissingFontStyles(families, files);
    std::vector<std::tuple<std::u16string, uint8_t, std::string>> table;
    for (const auto& [name, index] : families)
        table.emplace_back(name, files[index].Style, files[index].Path);
    // Families come out sorted by name. Within one, the shipped entries keep their order and the
    // filled ones follow by rising style.
    const std::vector<std::tuple<std::u16string, uint8_t, std::string>> expected = {
        {u"Deux", 2, "/deux-i.ttf"}, {u"Deux", 1, "/deux-b.ttf"}, {u"Deux", 0, "/deux-b.ttf"},
        {u"Deux", 3, "/deux-b.ttf"}, {u"Toutes", 0, "/t-r.ttf"},  {u"Toutes", 1, "/t-b.ttf"},
        {u"Toutes", 2, "/t-i.ttf"},  {u"Toutes", 3, "/t-bi.ttf"}, {u"Une", 3, "/une-bi.ttf"},
        {u"Une", 0, "/une-bi.ttf"},  {u"Une", 1, "/une-bi.ttf"},  {u"Une", 2, "/une-bi.ttf"},
    };
    EXPECT_EQ(table, expected);
    // Every filled style gets a file entry of its own: two for Deux and three for Une.
    EXPECT_EQ(files.size(), 7u + 5u);
}
