/*
 * Turns the names and values of WordprocessingML into the numbers the program works with, and some
 * of them back. Element names and attribute values become ids through sorted tables whose entry 0
 * is empty, 0 being the answer for an unknown name. Highlights, borders and list formats go
 * through tables of named values that can be searched in either direction. Colours, switches and
 * integers have parsers of their own, which answer bad text with a default or with a failure the
 * caller has to check. The rest builds schema names and content types and declares the namespaces
 * a part's root element needs.
 */
#include "packages/docx/DocxVocabulary.h"

#include "packages/xml/NameIndex.h"
#include "packages/xml/Xml.h"

#include "host/base/Numeric.h"

#include <algorithm>
#include <charconv>

namespace packages {

// `path` must bring its own leading slash, as no separator is added.
std::string DocxSchemaUri(std::string_view path)
{
    std::string uri(DocxSchemaBase);
    uri += path;
    return uri;
}

std::string DocxContentType(std::string_view kind)
{
    std::string type = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    type += kind;
    type += "+xml";
    return type;
}

std::string DocxRelationshipType(std::string_view segment)
{
    return DocxSchemaUri("/officeDocument/2006/relationships") + std::string(segment);
}

// Pairs each namespace with a prefix. The list is built on the first call and never freed, so the
// reference stays valid until the process ends, even while static objects are being destroyed.
const std::vector<std::pair<std::string, std::string>>& DocxKnownNamespaces()
{
    static const auto* known = new std::vector<std::pair<std::string, std::string>>{
        {DocxSchemaUri("/wordprocessingml/2006/main"), "w"},
        {DocxSchemaUri("/officeDocument/2006/relationships"), "r"},
        {DocxSchemaUri("/drawingml/2006/wordprocessingDrawing"), "wp"},
        {DocxSchemaUri("/drawingml/2006/main"), "a"},
        {DocxSchemaUri("/drawingml/2006/picture"), "pic"},
        {DocxSchemaUri("/markup-compatibility/2006"), "mc"},
        {DocxSchemaUri("/package/2006/metadata/core-properties"), "cp"},
        {DocxNamespace::Vml, "v"},
        {DocxNamespace::Office, "o"},
        {DocxNamespace::W15, "w15"},
        {DocxNamespace::Asvg, "asvg"},
        {"http://schemas.microsoft.com/office/word/2010/wordprocessingShape", "wps"},
        {DocxNamespace::DublinCore, "dc"},
        {DocxNamespace::DcTerms, "dcterms"},
    };
    return *known;
}

// Adds the declarations for one kind of part, in the order of the calls. "styles" and "fonts"
// share a set, and a set name not listed here adds nothing.
void AddDocxNamespaces(TXML& root, std::string_view set)
{
    const std::string office = DocxNamespace::Office;
    auto add = [&](const char* name, const std::string& value) {
        root.AddAttr(name, value);
    };
    auto o = [&] {
        add("xmlns:o", office);
    };
    auto r = [&] {
        add("xmlns:r", DocxSchemaUri("/officeDocument/2006/relationships"));
    };
    auto m = [&] {
        add("xmlns:m", DocxSchemaUri("/officeDocument/2006/math"));
    };
    auto v = [&] {
        add("xmlns:v", DocxNamespace::Vml);
    };
    auto wp = [&] {
        add("xmlns:wp", DocxSchemaUri("/drawingml/2006/wordprocessingDrawing"));
    };
    auto w10 = [&] {
        add("xmlns:w10", DocxNamespace::Word);
    };
    auto w = [&] {
        add("xmlns:w", DocxSchemaUri("/wordprocessingml/2006/main"));
    };
    auto wne = [&] {
        add("xmlns:wne", DocxNamespace::Wne);
    };
    if (set == "document") {
        add("xmlns:mc", DocxSchemaUri("/markup-compatibility/2006"));
        o();
        r();
        m();
        v();
        add("xmlns:wp14", DocxNamespace::Wp14);
        wp();
        w10();
        w();
        wne();
        add("xmlns:w15", DocxNamespace::W15);
        // The value refers to w15 by its prefix, so xmlns:mc and xmlns:w15 must both be declared
        // on this element. A consumer that does not know w15 may then skip what uses it.
        add("mc:Ignorable", "w15");
    } else if (set == "core") {
        add("xmlns:cp", DocxSchemaUri("/package/2006/metadata/core-properties"));
        add("xmlns:dc", DocxNamespace::DublinCore);
        add("xmlns:dcterms", DocxNamespace::DcTerms);
        add("xmlns:dcmitype", DocxNamespace::DcmiType);
        add("xmlns:xsi", DocxNamespace::Xsi);
    } else if (set == "application") {
        add("xmlns", DocxSchemaUri("/officeDocument/2006/extended-properties"));
        add("xmlns:vt", DocxSchemaUri("/officeDocument/2006/docPropsVTypes"));
    } else if (set == "settings") {
        o();
        r();
        m();
        v();
        w10();
        w();
        add("xmlns:sl", DocxSchemaUri("/schemaLibrary/2006/main"));
    } else if (set == "numbering") {
        // The namespace that "document" declares as mc has the prefix ve here.
        add("xmlns:ve", DocxSchemaUri("/markup-compatibility/2006"));
        o();
        r();
        m();
        v();
        wp();
        w10();
        w();
        wne();
    } else if (set == "styles" || set == "fonts") {
        r();
        w();
    }
}

// ---- names and values

static constexpr const char* ElementNames[] = {
    "",
    "autoHyphenation",
    "b",
    "bookmarkEnd",
    "bookmarkStart",
    "br",
    "caps",
    "col",
    "color",
    "cols",
    "contextualSpacing",
    "defaultTabStop",
    "doNotHyphenateCaps",
    "docDefaults",
    "drawing",
    "dstrike",
    "emboss",
    "endnotePr",
    "endnoteRef",
    "endnoteReference",
    "evenAndOddHeaders",
    "fldChar",
    "fldSimple",
    "footerReference",
    "footnotePr",
    "footnoteRef",
    "footnoteReference",
    "framePr",
    "headerReference",
    "highlight",
    "hyperlink",
    "hyphenationZone",
    "i",
    "imprint",
    "ind",
    "instrText",
    "isLgl",
    "jc",
    "keepLines",
    "keepNext",
    "kern",
    "kerning",
    "lang",
    "lnNumType",
    "lvl",
    "lvlJc",
    "lvlPicBulletId",
    "lvlRestart",
    "lvlText",
    "mirrorMargins",
    "noBreakHyphen",
    "noEndnote",
    "noProof",
    "numFmt",
    "numPr",
    "numRestart",
    "numStart",
    "numStyleLink",
    "object",
    "outline",
    "outlineLvl",
    "p",
    "pBdr",
    "pPr",
    "pStyle",
    "pageBreakBefore",
    "pgMar",
    "pgNum",
    "pgNumType",
    "pgSz",
    "pict",
    "pos",
    "position",
    "ptab",
    "r",
    "rFonts",
    "rPr",
    "rStyle",
    "sectPr",
    "shadow",
    "shd",
    "smallCaps",
    "softHyphen",
    "spacing",
    "start",
    "strike",
    "style",
    "suff",
    "suppressAutoHyphens",
    "suppressLineNumbers",
    "sym",
    "sz",
    "t",
    "tab",
    "tabs",
    "tbl",
    "tc",
    "titlePg",
    "tr",
    "trPr",
    "type",
    "u",
    "vertAlign",
    "w",
    "widowControl",
    "zoom",
};
// A name added in the middle moves those after it to new positions, and this count must change
// with it. The order is by byte value, capitals before small letters, which is why
// doNotHyphenateCaps precedes docDefaults.
static_assert(std::size(ElementNames) == 106);

// SearchNames halves this table, so it must stay sorted by byte value; a name out of order could
// be missed.
static constexpr const char* ValueNames[] = {
    "",
    "bar",
    "begin",
    "beneathText",
    "bestFit",
    "both",
    "bullet",
    "cardinalText",
    "center",
    "character",
    "chicago",
    "clear",
    "column",
    "continuous",
    "decimal",
    "decimalZero",
    "default",
    "docEnd",
    "dot",
    "eachPage",
    "eachSect",
    "end",
    "even",
    "evenPage",
    "first",
    "fullPage",
    "heavy",
    "hyphen",
    "left",
    "lowerLetter",
    "lowerRoman",
    "middleDot",
    "none",
    "nothing",
    "numbering",
    "oddPage",
    "ordinal",
    "ordinalText",
    "page",
    "pageBottom",
    "paragraph",
    "right",
    "sectEnd",
    "separate",
    "space",
    "subscript",
    "superscript",
    "textFit",
    "textWrapping",
    "underscore",
    "upperLetter",
    "upperRoman",
};
static_assert(std::size(ValueNames) == 52);

/// Binary search over entries 1..count-1 of a table sorted by byte value.
static int SearchNames(const char* const* names, size_t count, std::string_view name)
{
    // The range runs from low up to but not including high, and starts at 1 to leave out the empty
    // entry. For "bar" among the 52 value names the middles are 26, 13, 7, 4, 2 and 1, where it is
    // found; a range that runs empty gives 0.
    size_t low = 1, high = count;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const int order = name.compare(names[middle]);
        if (order == 0)
            return int(middle);
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return 0;
}

// Only a name with the w: prefix and at least one character after it is looked up; "w:" alone or
// an element with another prefix gives 0. The index is built once, on the first call that gets
// that far.
int DocxElementId(std::string_view name)
{
    if (name.size() <= 2 || name[0] != 'w' || name[1] != ':')
        return 0;
    static_assert(std::size(ElementNames) < 256);
    static const TNameIndex index(ElementNames, std::size(ElementNames));
    return index.Find(name.substr(2));
}

int DocxValueId(std::string_view value)
{
    return value.empty() ? 0 : SearchNames(ValueNames, std::size(ValueNames), value);
}

namespace DocxTables {
// Colours have red in the low byte, so blue is 0xFF0000 and red 0x0000FF. "none" has the number
// ParseDocxColor returns for an automatic colour.
const TDocxNamedValue Highlights[17] = {
    {"black", 0x000000},     {"blue", 0xFF0000},
    {"cyan", 0xFFFF00},      {"darkBlue", 0x800000},
    {"darkCyan", 0x808000},  {"darkGray", 0x808080},
    {"darkGreen", 0x008000}, {"darkMagenta", 0x800080},
    {"darkRed", 0x000080},   {"darkYellow", 0x008080},
    {"green", 0x00FF00},     {"lightGray", 0xC0C0C0},
    {"magenta", 0xFF00FF},   {"none", int32_t(0xFF000000)},
    {"red", 0x0000FF},       {"white", 0xFFFFFF},
    {"yellow", 0x00FFFF},
};
const TDocxNamedValue Underlines[18] = {
    {"dash", 7},          {"dashDotDotHeavy", 26},
    {"dashDotHeavy", 25}, {"dashedHeavy", 23},
    {"dashLong", 39},     {"dashLongHeavy", 55},
    {"dotDash", 9},       {"dotDotDash", 10},
    {"dotted", 4},        {"dottedHeavy", 20},
    {"double", 3},        {"none", 0},
    {"single", 1},        {"thick", 6},
    {"wave", 11},         {"wavyDouble", 43},
    {"wavyHeavy", 27},    {"words", 2},
};
// "nil" and "none" share 255 and so read alike, but DocxNameOf turns 255 back into "nil", the
// first of the two.
const TDocxNamedValue BorderStyles[27] = {
    {"dashDotStroked", 23},
    {"dashed", 7},
    {"dashSmallGap", 22},
    {"dotDash", 8},
    {"dotDotDash", 9},
    {"dotted", 6},
    {"double", 3},
    {"doubleWave", 21},
    {"inset", 27},
    {"nil", 255},
    {"none", 255},
    {"outset", 26},
    {"single", 1},
    {"thick", 2},
    {"thickThinLargeGap", 18},
    {"thickThinMediumGap", 15},
    {"thickThinSmallGap", 12},
    {"thinThickLargeGap", 17},
    {"thinThickMediumGap", 14},
    {"thinThickSmallGap", 11},
    {"thinThickThinLargeGap", 19},
    {"thinThickThinMediumGap", 16},
    {"thinThickThinSmallGap", 13},
    {"threeDEmboss", 24},
    {"threeDEngrave", 25},
    {"triple", 10},
    {"wave", 20},
};
const TDocxNamedValue ListFormats[11] = {
    {"bullet", 23},     {"cardinalText", 6}, {"decimal", 0},    {"decimalZero", 22},
    {"lowerLetter", 4}, {"lowerRoman", 2},   {"none", 255},     {"ordinal", 5},
    {"ordinalText", 7}, {"upperLetter", 3},  {"upperRoman", 1},
};
// None of these numbers occurs in ListFormats, so a number belongs to one of the two tables only.
// Here bahtText, dollarText and hex share 8, for which DocxNameOf gives bahtText.
const TDocxNamedValue OtherListFormats[49] = {
    {"aiueo", 12},
    {"aiueoFullWidth", 20},
    {"arabicAbjad", 48},
    {"arabicAlpha", 46},
    {"bahtText", 8},
    {"chicago", 9},
    {"chineseCounting", 37},
    {"chineseCountingThousand", 39},
    {"chineseLegalSimplified", 38},
    {"chosung", 25},
    {"decimalEnclosedCircle", 18},
    {"decimalEnclosedCircleChinese", 28},
    {"decimalEnclosedFullstop", 26},
    {"decimalEnclosedParen", 27},
    {"decimalFullWidth", 14},
    {"decimalFullWidth2", 19},
    {"decimalHalfWidth", 15},
    {"dollarText", 8},
    {"ganada", 24},
    {"hebrew1", 45},
    {"hebrew2", 47},
    {"hex", 8},
    {"hindiConsonants", 50},
    {"hindiCounting", 52},
    {"hindiNumbers", 51},
    {"hindiVowels", 49},
    {"ideographDigital", 10},
    {"ideographEnclosedCircle", 29},
    {"ideographLegalTraditional", 34},
    {"ideographTraditional", 30},
    {"ideographZodiac", 31},
    {"ideographZodiacTraditional", 32},
    {"iroha", 13},
    {"irohaFullWidth", 21},
    {"japaneseCounting", 11},
    {"japaneseDigitalTenThousand", 17},
    {"japaneseLegal", 16},
    {"koreanCounting", 42},
    {"koreanDigital", 41},
    {"koreanDigital2", 44},
    {"koreanLegal", 43},
    {"numberInDash", 57},
    {"russianLower", 58},
    {"russianUpper", 59},
    {"taiwaneseCounting", 33},
    {"taiwaneseCountingThousand", 35},
    {"taiwaneseDigital", 36},
    {"thaiCounting", 55},
    {"thaiLetters", 53},
};
} // namespace DocxTables

// Compares entry by entry and with case, so the tables need not be sorted; an unknown name gives
// `fallback`.
int32_t DocxLookup(const TDocxNamedValue* table, size_t count, std::string_view name, int32_t fallback)
{
    for (size_t i = 0; i < count; ++i)
        if (name == table[i].Name)
            return table[i].Value;
    return fallback;
}

// The first entry with the value wins, so the order matters where entries share a number. A value
// without a name gives nullptr, so the result needs a test before use.
const char* DocxNameOf(const TDocxNamedValue* table, size_t count, int32_t value)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].Value == value)
            return table[i].Name;
    return nullptr;
}

// Reads six hex digits and swaps the outer bytes: "FF8000" is collected as 0xFF8000 and returned
// as 0x0080FF. Any other length, as in "auto", or a character that is no hex digit gives the
// automatic colour.
int32_t ParseDocxColor(std::string_view text)
{
    constexpr int32_t automatic = int32_t(0xFF000000);
    if (text.size() != 6)
        return automatic;
    uint32_t rgb = 0;
    for (char c : text) {
        // The cast through uint8_t keeps a byte above 127 from becoming a huge character number
        // where char is signed.
        const int d = host::HexDigitValue(char32_t(uint8_t(c)));
        if (d < 0)
            return automatic;
        rgb = rgb << 4 | uint32_t(d);
    }
    // Red first in the file, red in the low byte in the model.
    return int32_t((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// The reverse of ParseDocxColor: 0x0080FF gives "ff8000", the low byte written first. Any bit set
// in the top byte, as in the automatic colour, gives "auto".
std::string FormatDocxColor(int32_t color)
{
    if (color == int32_t(0xFF000000) || (uint32_t(color) >> 24) != 0)
        return "auto";
    static constexpr char digits[] = "0123456789abcdef";
    const uint32_t c = uint32_t(color);
    const uint8_t bytes[3] = {uint8_t(c & 0xFF), uint8_t(c >> 8 & 0xFF), uint8_t(c >> 16 & 0xFF)};
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// An element without w:val counts as on, and a value outside the three listed as off. A missing
// element is not told apart here, so ReadRowProps tests IsNull first.
bool IsDocxOn(const TXML& element)
{
    if (!element.HasAttr("w:val"))
        return true;
    const std::string_view value = element.WAttr("val");
    return value == "on" || value == "1" || value == "true";
}

// `out` is written only on success, so a caller's default survives a failure. " 12.0 " and "+12"
// give 12 and "-1.9" gives -1, while "12pt", ".5" and a number too large for 64 bits are refused.
bool ParseDocxInt(std::string_view text, int64_t& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so a plus is removed here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    int64_t value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || ptr == text.data())
        return false;
    // A fraction is ignored ("12.0"); anything else after the digits refuses the number.
    const std::string_view rest(ptr, size_t(text.data() + text.size() - ptr));
    if (!rest.empty() && (rest[0] != '.' || !std::all_of(rest.begin() + 1, rest.end(),
                                                         [](char c) { return c >= '0' && c <= '9'; })))
        return false;
    out = value;
    return true;
}

// The parsed number is kept within `low` and `high`, but the fallback is returned as it is. With a
// fallback of 180 and limits of 0 and 31680, "40000" gives 31680 and "abc" gives 180. Both limits
// must fit in 32 bits, as the result is narrowed.
int32_t DocxIntOr(std::string_view text, int32_t fallback, int64_t low, int64_t high)
{
    int64_t value = 0;
    if (!ParseDocxInt(text, value))
        return fallback;
    return int32_t(std::clamp(value, low, high));
}

} // namespace packages
