/*
 * Checks the French wording that DescribeFormat gives for character and paragraph formats. Chars
 * and Pars each clear a format, let a small function set a few attributes, and describe the result
 * with "; " between the terms. They take plain function pointers, so the lambdas passed to them
 * cannot capture; values known only at run time, such as a font handle or a table index, reach
 * them through static locals. Measures are stored in twips or half points and read in centimetres
 * or points.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "model/BorderSets.h"
#include "model/FormatDescription.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "model/TabStops.h"

#include <gtest/gtest.h>

using namespace model;

// Clearing comes before set, so attributes the caller leaves alone stay unset and yield no term.
// The null paragraph format keeps paragraph terms out of the text.
static std::u16string Chars(void (*set)(TCharFormat&), int options = 0)
{
    TCharFormat f;
    ClearCharFormat(f);
    set(f);
    return DescribeFormat(&f, nullptr, u"; ", options);
}

static std::u16string Pars(void (*set)(TParFormat&), int options = 0)
{
    TParFormat f;
    ClearParFormat(f);
    set(f);
    return DescribeFormat(nullptr, &f, u"; ", options);
}

TEST(FormatDescriptionTest, CharacterTerms)
{
    TFakeFonts fonts;
    // Static, so that the lambda can read it without a capture.
    static TFontHandle arial;
    arial = fonts.Add(false, u"Arial");
    EXPECT_EQ(Chars([](TCharFormat& f) {
                  f[CharAttr::Font] = int32_t(arial);
                  // Sizes are in half points: 21 reads as 10,5 pt, with a decimal comma.
                  f[CharAttr::Size] = 21;
                  f[CharAttr::Bold] = 1;
                  f[CharAttr::Italic] = 0;
              }),
              u"police : Arial; taille de police : 10,5 pt; gras; non italique");
    EXPECT_EQ(Chars([](TCharFormat& f) {
                  // Both strikes are off, yet a single "non barré" comes out; an absent double
                  // strike is only mentioned when negative terms are asked for.
                  f[CharAttr::Strike] = 0;
                  f[CharAttr::DoubleStrike] = 0;
                  f[CharAttr::Underline] = 3;
              }),
              u"non barré; soulignage double");
    EXPECT_EQ(Chars([](TCharFormat& f) { f[CharAttr::DoubleStrike] = 0; }, DescribeOption::NegativeTerms),
              u"pas de barré double");
    EXPECT_EQ(Chars([](TCharFormat& f) {
                  // Red is the low byte of a colour, and 0xFF000000 means no colour. The terms
                  // follow a fixed order, not the order of setting: the scale is named before the
                  // raise. A raise of -3 reads as 3 pt down, and the kerning threshold of 24 half
                  // points as 12 pt.
                  f[CharAttr::Color] = 0x0000FF;
                  f[CharAttr::Highlight] = int32_t(0xFF000000);
                  f[CharAttr::Raise] = -3;
                  f[CharAttr::KerningThreshold] = 24;
                  f[CharAttr::Scale] = 80;
              }),
              u"couleur du texte : rouge; couleur du surlignage : Aucun(e); étirement des caractères : 80%; "
              u"décalage vers le bas : 3 pt; crénage : 12 pt et plus");
    // The option puts the decimal colour value, 255 for 0x0000FF, between two U+0013 characters
    // ahead of the name.
    EXPECT_EQ(Chars([](TCharFormat& f) { f[CharAttr::Color] = 0x0000FF; }, DescribeOption::ColorValues),
              u"couleur du texte : \u0013255\u0013 rouge");
    // The size appears although the format leaves it unset. Spaces inside a term become no-break
    // spaces, but the separator keeps its ordinary one.
    EXPECT_EQ(Chars([](TCharFormat& f) { f[CharAttr::Bold] = 1; },
                    DescribeOption::NoBreakSpaces | DescribeOption::DefaultFontAndSize),
              u"taille\u00A0de\u00A0police\u00A0:\u00A012\u00A0pt; gras");
}

TEST(FormatDescriptionTest, ParagraphTerms)
{
    TFakeOptions options;
    EXPECT_EQ(Pars([](TParFormat& f) {
                  // The left indent is described where the first line starts: 720 - 360 = 360
                  // twips, or 0,64 cm, the same figure as the negative first indent.
                  f.FirstIndent = -360;
                  f.LeftIndent = 720;
              }),
              u"retrait de 1ère ligne négatif : 0,64 cm; retrait gauche : 0,64 cm");
    EXPECT_EQ(Pars([](TParFormat& f) {
                  // With the multiple flag, 240 stands for one line, so 360 reads as 1,5.
                  // Paragraph spacing is in twips: 120 / 20 = 6 pt.
                  f.LineSpacing = 360;
                  f.LineSpacingMultiple = 1;
                  f.Alignment = ParAlign::Justify;
                  f.SpaceBefore = AutoParagraphSpacing;
                  f.SpaceAfter = 120;
                  f.OutlineLevel = 9;
              }),
              u"interligne 1,5 ligne; alignement justifié; espacement avant paragraphe : Auto; "
              u"espacement après paragraphe : 6 pt; niveau hiérarchique : corps de texte");
    EXPECT_EQ(Pars([](TParFormat& f) {
                  // A negative spacing without the multiple flag is an exact height: 300 / 20 = 15
                  // pt.
                  f.LineSpacing = -300;
                  f.LineSpacingMultiple = 0;
                  f.KeepWithNext = 0;
                  f.Background = int32_t(0xFF000000);
              }),
              u"interligne défini : 15 pt; paragraphes non solidaires; pas d'arrière-plan");
    // Index 0 is the table without tab stops, which is passed over in silence unless negative
    // terms are wanted.
    EXPECT_EQ(Pars([](TParFormat& f) { f.TabTable = 0; }), u"");
    EXPECT_EQ(Pars([](TParFormat& f) { f.TabTable = 0; }, DescribeOption::NegativeTerms),
              u"pas de taquets de tabulation");

    TTabTable tabs;
    // 567 twips are 1 cm and 1134 are 2 cm. A left tab is the ordinary kind, so its alignment is
    // not named.
    AddTabStop(tabs, 567, TabKind::Center, 0);
    AddTabStop(tabs, 1134, TabKind::Left, 0);
    static int16_t index;
    index = int16_t(TabManager().InternTable(tabs));
    EXPECT_EQ(Pars([](TParFormat& f) { f.TabTable = index; }), u"taquets de tabulation : 1 cm centré, 2 cm");
}

TEST(FormatDescriptionTest, ListsAndBorders)
{
    TFakeDialogs dialogs;
    TDoc doc;
    static TAutoList* list;
    list = doc.NewList();
    EXPECT_EQ(Pars([](TParFormat& f) {
                  f.List = uint32_t(list->Handle());
                  // Levels count from 0 in the format and from 1 in the text.
                  f.ListLevel = 2;
              }),
              u"liste hiérarchisée (niveau 3)");
    list->SimpleList = 1;
    EXPECT_EQ(Pars([](TParFormat& f) { f.List = uint32_t(list->Handle()); }), u"liste simple numérotée");

    EXPECT_EQ(Pars([](TParFormat& f) { f.BorderSet = 0; }), u"aucune bordure de paragraphe");
    TBorderSet set;
    InitBorderSet(set);
    set.Top.Style = 1;
    // The width is in twips, so 40 gives 2 pt, and blue is the high byte of the colour. Sides left
    // as InitBorderSet made them are still listed, as having no border.
    set.Top.Width = 40;
    set.Top.Color = 0xFF0000;
    static int16_t borders;
    borders = int16_t(InternBorderSet(set));
    EXPECT_EQ(
        Pars([](TParFormat& f) { f.BorderSet = borders; }),
        u"bordures de paragraphe : gauche - pas de bordure, haute - 2 pt Bleu, droite - pas de bordure, "
        u"basse - pas de bordure, intérieure - pas de bordure");
}
