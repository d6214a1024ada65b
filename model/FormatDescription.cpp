/*
 * Turns character and paragraph formatting into a French description, one short term per attribute
 * that is set. DescribeFormat passes one term list to the character part and then to the paragraph
 * part, and joins what they added with the caller's separator. Attributes holding their unset
 * marker give no term, so a partial format yields a partial description. The option bits add
 * colour values, default font and size, extra negative terms or no-break spaces. The order of the
 * tests in the two describing functions is the order of the terms in the text.
 */
#include "model/FormatDescription.h"

#include "host/locale/CaseMap.h"
#include "host/locale/Language.h"
#include "model/BorderSets.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TabStops.h"
#include "model/Units.h"

#include <string>
#include <vector>

namespace model {

using std::u16string;

// With ColorValues, the value goes in front of the name as an unsigned decimal between two
// characters of code 19, so a colour of 255 starts with 255 enclosed in those marks. The value
// 0xFF000000 gets its name alone even then.
static u16string ColorText(int32_t color, int options)
{
    u16string name = TColorManager::ColorName(uint32_t(color));
    for (char16_t& c : name)
        c = host::ToLowerChar(c);
    if ((options & DescribeOption::ColorValues) && color != int32_t(0xFF000000))
        return u16string(1, char16_t(19)) + IntegerText(uint32_t(color)) + char16_t(19) + u' ' + name;
    return name;
}

// The codes have gaps. An unlisted one gives null, which the caller must test before adding a
// term.
static const char16_t* UnderlineName(int32_t kind)
{
    switch (kind) {
    case 0:
        return u"pas de soulignage";
    case 1:
        return u"soulignage simple";
    case 2:
        return u"soulignage des mots";
    case 3:
        return u"soulignage double";
    case 4:
        return u"soulignage en pointillé";
    case 6:
        return u"soulignage épais";
    case 7:
        return u"tirets de soulignage";
    case 9:
        return u"soulignage trait-point";
    case 10:
        return u"soulignage trait-point-point";
    case 11:
        return u"soulignage onduleux";
    case 20:
        return u"soulignage en pointillé épais";
    case 23:
        return u"tirets de soulignage épais";
    case 25:
        return u"soulignage trait-point épais";
    case 26:
        return u"soulignage trait-point-point épais";
    case 27:
        return u"soulignage onduleux épais";
    case 39:
        return u"longs tirets de soulignage";
    case 43:
        return u"soulignage onduleux double";
    case 55:
        return u"longs tirets de soulignage épais";
    default:
        return nullptr;
    }
}

// Position of an underline code in the list of codes that have a name above, or -1 when it is not
// there. Code 6 gives 5 because 5 is skipped, and code 55 gives 17. The list has to be kept in
// step with the cases of UnderlineName.
int UnderlineKindIndex(int32_t code)
{
    static constexpr int32_t Kinds[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55};
    for (size_t i = 0; i < std::size(Kinds); ++i)
        if (Kinds[i] == code)
            return int(i);
    return -1;
}

namespace {
// Collects the terms in the order they are added. They stay separate until the end so that
// DescribeFormat can alter their spaces without touching the separator.
struct TTerms {
    std::vector<u16string> Items;
    void Add(const u16string& term) { Items.push_back(term); }
    void Add(const char16_t* term) { Items.emplace_back(term); }
    // Anything but zero counts as on, so callers rule out the unset marker before calling.
    void TwoState(int32_t value, const char16_t* on, const char16_t* off) { Add(value != 0 ? on : off); }
};
} // namespace

// Adds the terms of a character format. Font and size are the only attributes that can be filled
// in from the defaults; the others are described only as they stand in the format.
static void DescribeChars(const TCharFormat& f, int options, TTerms& t)
{
    TCharFormat defaults;
    DefaultCharFormatWithFont(defaults);
    int32_t font = f[CharAttr::Font];
    int32_t size = f[CharAttr::Size];
    // Defaults replace only a missing font or size, so a value set in the format wins.
    if (options & DescribeOption::DefaultFontAndSize) {
        if (font == Unset)
            font = defaults[CharAttr::Font];
        if (size == Unset)
            size = defaults[CharAttr::Size];
    }
    if (font != Unset) {
        // A font handle without a name adds nothing, rather than a label with nothing after it.
        const u16string name = FontNameOf(TFontHandle(uint32_t(font)));
        if (!name.empty())
            t.Add(u"police : " + name);
    }
    // Sizes are in half-points: 21 gives 10.5 points.
    if (size != Unset)
        t.Add(u"taille de police : " + DecimalText(size / 2.0) + u" pt");
    if (f[CharAttr::Bold] != Unset)
        t.TwoState(f[CharAttr::Bold], u"gras", u"non gras");
    if (f[CharAttr::Italic] != Unset)
        t.TwoState(f[CharAttr::Italic], u"italique", u"non italique");
    // Single and double strike are worded together. With single off and double on, only the double
    // term appears unless NegativeTerms is set; with single off and double unset, nothing is said
    // about single strike without that option.
    if (f[CharAttr::Strike] != Unset) {
        if (f[CharAttr::Strike] == 1)
            t.Add(u"barré");
        else if (f[CharAttr::DoubleStrike] == 0 || (options & DescribeOption::NegativeTerms))
            t.Add(u"non barré");
    }
    if (f[CharAttr::DoubleStrike] != Unset) {
        if (f[CharAttr::DoubleStrike] == 1)
            t.Add(u"barré double");
        else if (options & DescribeOption::NegativeTerms)
            t.Add(u"pas de barré double");
    }
    // A set code that has no name is passed over silently.
    if (f[CharAttr::Underline] != Unset)
        if (const char16_t* name = UnderlineName(f[CharAttr::Underline]))
            t.Add(name);
    if (f[CharAttr::UnderlineColor] != Unset)
        t.Add(u"couleur du soulignage : " + ColorText(f[CharAttr::UnderlineColor], options));
    struct TFlag {
        int Attr;
        const char16_t* On;
        const char16_t* Off;
    };
    // These attributes differ only in wording, so one loop handles them; the row order is the
    // order in the text.
    static const TFlag flags[] = {
        {CharAttr::SmallCaps, u"petites capitales", u"pas de petites capitales"},
        {CharAttr::AllCaps, u"grandes capitales", u"pas de grandes capitales"},
        {CharAttr::Shadow, u"ombré", u"pas d'ombre"},
        {CharAttr::Outline, u"contour", u"pas de contour"},
        {CharAttr::Emboss, u"relief", u"pas de relief"},
        {CharAttr::Engrave, u"empreinte", u"pas d'empreinte"},
    };
    for (const TFlag& flag : flags)
        if (f[flag.Attr] != Unset)
            t.TwoState(f[flag.Attr], flag.On, flag.Off);
    if (f[CharAttr::Color] != Unset)
        t.Add(u"couleur du texte : " + ColorText(f[CharAttr::Color], options));
    if (f[CharAttr::Highlight] != Unset) {
        // Two reserved values stand for any highlight and for no highlight. They are caught before
        // ColorText, which would treat them as ordinary colours.
        const int32_t h = f[CharAttr::Highlight];
        const u16string value = h == int32_t(0xFE000000)   ? u16string(u"Tout(e)")
                                : h == int32_t(0xFF000000) ? u16string(u"Aucun(e)")
                                                           : ColorText(h, options);
        t.Add(u"couleur du surlignage : " + value);
    }
    // Values other than these three, the unset marker included, add no term, so no separate test
    // is needed.
    switch (f[CharAttr::VerticalPosition]) {
    case 0:
        t.Add(u"ni indice, ni exposant");
        break;
    case 1:
        t.Add(u"exposant");
        break;
    case 2:
        t.Add(u"indice");
        break;
    default:
        break;
    }
    if (f[CharAttr::Scale] != Unset) {
        if (f[CharAttr::Scale] == 100)
            t.Add(u"pas d'étirement des caractères");
        else
            t.Add(u"étirement des caractères : " + IntegerText(f[CharAttr::Scale]) + u"%");
    }
    // Spacing is in twentieths of a point: 30 gives 1.5 points.
    if (f[CharAttr::Spacing] != Unset) {
        if (f[CharAttr::Spacing] == 0)
            t.Add(u"pas d'espacement des caractères");
        else
            t.Add(u"espacement des caractères : " + DecimalText(f[CharAttr::Spacing] / 20.0) + u" pt");
    }
    if (f[CharAttr::Raise] != Unset) {
        const int32_t r = f[CharAttr::Raise];
        if (r == 0)
            t.Add(u"aucun décalage vertical");
        else if (r < 0)
            t.Add(u"décalage vers le bas : " + IntegerText(-int64_t(r)) + u" pt");
        else
            t.Add(u"décalage vers le haut : " + IntegerText(r) + u" pt");
    }
    // The threshold is in half-points and shown in whole points, so 24 gives 12.
    if (f[CharAttr::KerningThreshold] != Unset) {
        if (f[CharAttr::KerningThreshold] == 0)
            t.Add(u"pas de crénage");
        else
            t.Add(u"crénage : " + IntegerText(f[CharAttr::KerningThreshold] / 2) + u" pt et plus");
    }
}

// Lists the stops of a tab table in the table's order, separated by commas. Each stop is unpacked
// into position and kind, and a kind outside the four named ones shows its position alone.
static u16string TabsText(int32_t table)
{
    u16string out;
    for (uint32_t stop : TabManager().Table(table)) {
        const TTabStop s = UnpackTabStop(stop);
        if (!out.empty())
            out += u", ";
        out += TwipsToUnitText(s.Position);
        switch (s.Kind) {
        case TabKind::Center:
            out += u" centré";
            break;
        case TabKind::Right:
            out += u" aligné à droite";
            break;
        case TabKind::Decimal:
            out += u" alignement décimal";
            break;
        case TabKind::Bar:
            out += u" barre d'alignement";
            break;
        default:
            break;
        }
    }
    return out;
}

// The automatic marker must be tested before the division, or it would be printed as a distance.
// Other values are in twentieths of a point: 240 gives 12.
static u16string SpacingText(int16_t value)
{
    return value == AutoParagraphSpacing ? u16string(u"Auto") : DecimalText(value / 20.0) + u" pt";
}

// Adds the terms of a paragraph format. Fields differ in width, so each is compared with the unset
// marker of its own size.
static void DescribePars(const TParFormat& f, int options, TTerms& t)
{
    if (f.FirstIndent != UnsetWord) {
        const int32_t first = f.FirstIndent;
        if (first == 0)
            t.Add(u"retrait de 1ère ligne : " + TwipsToUnitText(0));
        else if (first > 0)
            t.Add(u"retrait de 1ère ligne positif : " + TwipsToUnitText(first));
        else
            t.Add(u"retrait de 1ère ligne négatif : " + TwipsToUnitText(-first));
    }
    if (f.LeftIndent != UnsetWord) {
        // A negative first-line indent is added to the left indent, so the figure is where the
        // first line starts: 720 with a first line of -360 is shown as 360.
        int32_t left = f.LeftIndent;
        if (f.FirstIndent != UnsetWord && f.FirstIndent < 0)
            left += f.FirstIndent;
        t.Add(u"retrait gauche : " + TwipsToUnitText(left));
    }
    // The value means nothing without its mode, so both must be set. In multiple mode 240 is one
    // line, so 300 gives 1.25. Otherwise the sign picks the kind: -240 is an exact 12 points and
    // 240 a minimum of 12 points. Zero falls on the exact side.
    if (f.LineSpacing != UnsetWord && f.LineSpacingMultiple != UnsetWord) {
        const int32_t v = f.LineSpacing;
        if (f.LineSpacingMultiple) {
            if (v == 240)
                t.Add(u"interligne simple");
            else if (v == 360)
                t.Add(u"interligne 1,5 ligne");
            else if (v == 480)
                t.Add(u"interligne double");
            else
                t.Add(u"interligne multiple : " + DecimalText(v / 240.0));
        } else if (v < 1) {
            t.Add(u"interligne défini : " + DecimalText((v < 0 ? -v : v) / 20.0) + u" pt");
        } else {
            t.Add(u"interligne d'au moins : " + DecimalText(v / 20.0) + u" pt");
        }
    }
    if (f.RightIndent != UnsetWord)
        t.Add(u"retrait droit : " + TwipsToUnitText(f.RightIndent));
    if (f.Alignment != ParAlign::Unset) {
        switch (f.Alignment) {
        case ParAlign::Left:
            t.Add(u"alignement à gauche");
            break;
        case ParAlign::Center:
            t.Add(u"alignement centré");
            break;
        case ParAlign::Right:
            t.Add(u"alignement à droite");
            break;
        default:
            t.Add(u"alignement justifié");
            break;
        }
    }
    if (f.KeepWithNext != UnsetByte)
        t.TwoState(f.KeepWithNext, u"paragraphes solidaires", u"paragraphes non solidaires");
    if (f.KeepTogether != UnsetByte)
        t.TwoState(f.KeepTogether, u"lignes solidaires", u"lignes non solidaires");
    if (f.PageBreakBefore != UnsetByte)
        t.TwoState(f.PageBreakBefore, u"saut de page avant", u"sans saut de page avant");
    if (f.WidowControl != UnsetByte)
        t.TwoState(f.WidowControl, u"éviter veuves et orphelines", u"ignorer veuves et orphelines");
    // The attribute is itself a negation, so its off wording quotes the on wording and calls it
    // disabled.
    if (f.NoHyphenation != UnsetByte)
        t.TwoState(f.NoHyphenation, u"pas de coupe de mots", u"\"pas de coupe de mots\" désactivé");
    if (f.SpaceBefore != UnsetWord)
        t.Add(u"espacement avant paragraphe : " + SpacingText(f.SpaceBefore));
    if (f.SpaceAfter != UnsetWord)
        t.Add(u"espacement après paragraphe : " + SpacingText(f.SpaceAfter));
    if (f.ContextualSpacing != UnsetByte)
        t.TwoState(f.ContextualSpacing, u"ne pas ajouter d'espace entre paragraphes de même style",
                   u"\"ne pas ajouter d'espace entre paragraphes du même style\" désactivé");
    if (f.NoLineNumbers != UnsetByte)
        t.TwoState(f.NoLineNumbers, u"pas de numéros de lignes", u"ne pas supprimer les numéros de lignes");
    // Levels are stored from 0 and shown from 1, so 0 reads as 1; the value 9 means body text.
    if (f.OutlineLevel != UnsetByte)
        t.Add(u"niveau hiérarchique : " +
              (f.OutlineLevel == 9 ? u16string(u"corps de texte") : IntegerText(f.OutlineLevel + 1)));
    // Table 0 stands for no tab stops and is mentioned only when negative terms are asked for.
    if (f.TabTable != UnsetWord) {
        if (f.TabTable != 0)
            t.Add(u"taquets de tabulation : " + TabsText(f.TabTable));
        else if (options & DescribeOption::NegativeTerms)
            t.Add(u"pas de taquets de tabulation");
    }
    // 0x80000000 is the unset marker here. A handle that leads to no list adds no term.
    if (f.List != 0x80000000u) {
        if (const TAutoList* list = TAutoList::FromHandle(ListOf(f))) {
            switch (list->GetKind()) {
            case ListKind::SimpleBullets:
                t.Add(u"liste simple à puces");
                break;
            case ListKind::SimpleNumbers:
                t.Add(u"liste simple numérotée");
                break;
            default:
                // The level is stored from 0 and shown from 1; an unset level counts as the first.
                t.Add(u"liste hiérarchisée (niveau " +
                      IntegerText((f.ListLevel == UnsetByte ? 0 : f.ListLevel) + 1) + u")");
                break;
            }
        }
    }
    // Set 0 means no borders, which is said in one term. Any other set names its five borders,
    // including those without a line.
    if (f.BorderSet != UnsetWord) {
        if (f.BorderSet == 0) {
            t.Add(u"aucune bordure de paragraphe");
        } else {
            const TBorderSet& b = BorderSetAt(f.BorderSet);
            t.Add(u"bordures de paragraphe : gauche - " + DescribeBorder(b.Left) + u", haute - " +
                  DescribeBorder(b.Top) + u", droite - " + DescribeBorder(b.Right) + u", basse - " +
                  DescribeBorder(b.Bottom) + u", intérieure - " + DescribeBorder(b.Between));
        }
    }
    if (f.Background != Unset) {
        // Negative values mean no background. The unset marker has to be excluded first, as it
        // would otherwise be worded as a colour or as no background.
        if (f.Background < 0)
            t.Add(u"pas d'arrière-plan");
        else
            t.Add(u"arrière-plan de paragraphe : " + ColorText(f.Background, options));
    }
}

// Either format may be null and is then left out; with both null the result is empty. Character
// terms come before paragraph terms, and the separator goes only between terms.
std::u16string DescribeFormat(const TCharFormat* charFormat, const TParFormat* parFormat,
                              std::u16string_view separator, int options)
{
    TTerms terms;
    if (charFormat)
        DescribeChars(*charFormat, options, terms);
    if (parFormat)
        DescribePars(*parFormat, options, terms);
    u16string out;
    for (u16string& term : terms.Items) {
        // Spaces are replaced before joining, so those in the separator stay breakable and a line
        // can still wrap between two terms.
        if (options & DescribeOption::NoBreakSpaces)
            for (char16_t& c : term)
                if (c == u' ')
                    c = u'\u00A0';
        if (!out.empty())
            out += separator;
        out += term;
    }
    // The terms hold no plain space by now, so this pass concerns a space before a colon that
    // comes in with the separator. Each replacement removes its own match, so searching again from
    // the same index moves on.
    if (options & DescribeOption::NoBreakSpaces)
        for (size_t at = out.find(u" :"); at != u16string::npos; at = out.find(u" :", at))
            out[at] = u'\u00A0';
    return out;
}

// The style decides first: without one, width and colour are ignored. The colour name keeps its
// own letter case here and does not depend on the description options, unlike colours that go
// through ColorText.
std::u16string DescribeBorder(const TBorder& border)
{
    if (border.Style == NoBorderStyle)
        return u"pas de bordure";
    const u16string width = Services().FormatDialogs().BorderWidthToText(border.Width);
    return width + u" pt " + TColorManager::ColorName(uint32_t(border.Color));
}

} // namespace model
