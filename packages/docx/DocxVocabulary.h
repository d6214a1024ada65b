#pragma once

// What the DOCX reader and writer share: the parts of a package, namespaces,
// the program's own entries, the value tables of WordprocessingML and units.

#include "model/TField.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace packages {

class TXML;

using model::CheckedBoxChar;
using model::UncheckedBoxChar;

/// The common beginning of the ECMA-376 namespaces.
constexpr std::string_view DocxSchemaBase = "http://schemas.openxmlformats.org";
/// The schema base followed by a path ("/wordprocessingml/2006/main").
std::string DocxSchemaUri(std::string_view path);
/// "application/vnd.openxmlformats-officedocument.wordprocessingml.<kind>+xml".
std::string DocxContentType(std::string_view kind);
/// The schema base + "/officeDocument/2006/relationships" + segment ("/styles").
std::string DocxRelationshipType(std::string_view segment);

/// Namespaces that other Office specifications name.
namespace DocxNamespace {
inline constexpr const char* Wp14 = "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
inline constexpr const char* Wne = "http://schemas.microsoft.com/office/word/2006/wordml";
inline constexpr const char* W15 = "http://schemas.microsoft.com/office/word/2012/wordml";
inline constexpr const char* Asvg = "http://schemas.microsoft.com/office/drawing/2016/SVG/main";
inline constexpr const char* DublinCore = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* DcTerms = "http://purl.org/dc/terms/";
inline constexpr const char* DcmiType = "http://purl.org/dc/dcmitype/";
inline constexpr const char* Xsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* Vml = "urn:schemas-microsoft-com:vml";
inline constexpr const char* Office = "urn:schemas-microsoft-com:office:office";
inline constexpr const char* Word = "urn:schemas-microsoft-com:office:word";
} // namespace DocxNamespace

/// The extension of an SVG picture in "a:blip".
inline constexpr const char* SvgBlipExtension = "{96DAC541-7B7A-43D3-8B79-37D633B846F1}";

/// The namespaces the reader knows with the prefix it matches names by, for
/// packages that bind them to other prefixes.
const std::vector<std::pair<std::string, std::string>>& DocxKnownNamespaces();

/// The namespace declarations of a root element, in order ("document", "core",
/// "application", "settings", "numbering", "styles").
void AddDocxNamespaces(TXML& root, std::string_view set);

/// The entry of a "w:" element name in the element-name table (1..105), 0 when unknown.
int DocxElementId(std::string_view name);
/// The entry of an attribute value in the value table (1..51), 0 when unknown.
int DocxValueId(std::string_view value);

/// Element ids (the entries of the element-name table).
namespace DocxElement {
enum : int {
    None = 0,
    AutoHyphenation = 1,
    B,
    BookmarkEnd,
    BookmarkStart,
    Br,
    Caps,
    Col,
    Color,
    Cols,
    ContextualSpacing, // 10
    DefaultTabStop,
    DoNotHyphenateCaps,
    DocDefaults,
    Drawing,
    Dstrike,
    Emboss,
    EndnotePr,
    EndnoteRef,
    EndnoteReference,
    EvenAndOddHeaders, // 20
    FldChar,
    FldSimple,
    FooterReference,
    FootnotePr,
    FootnoteRef,
    FootnoteReference,
    FramePr,
    HeaderReference,
    Highlight,
    Hyperlink, // 30
    HyphenationZone,
    I,
    Imprint,
    Ind,
    InstrText,
    IsLgl,
    Jc,
    KeepLines,
    KeepNext,
    Kern, // 40
    Kerning,
    Lang,
    LnNumType,
    Lvl,
    LvlJc,
    LvlPicBulletId,
    LvlRestart,
    LvlText,
    MirrorMargins,
    NoBreakHyphen, // 50
    NoEndnote,
    NoProof,
    NumFmt,
    NumPr,
    NumRestart,
    NumStart,
    NumStyleLink,
    Object,
    Outline,
    OutlineLvl, // 60
    P,
    PBdr,
    PPr,
    PStyle,
    PageBreakBefore,
    PgMar,
    PgNum,
    PgNumType,
    PgSz,
    Pict, // 70
    Pos,
    Position,
    Ptab,
    R,
    RFonts,
    RPr,
    RStyle,
    SectPr,
    Shadow,
    Shd, // 80
    SmallCaps,
    SoftHyphen,
    Spacing,
    Start,
    Strike,
    Style,
    Suff,
    SuppressAutoHyphens,
    SuppressLineNumbers,
    Sym, // 90
    Sz,
    T,
    Tab,
    Tabs,
    Tbl,
    Tc,
    TitlePg,
    Tr,
    TrPr,
    Type, // 100
    U,
    VertAlign,
    W,
    WidowControl,
    Zoom, // 105
};
}

/// Value ids (the entries of the value table).
namespace DocxValue {
enum : int {
    None = 0,
    Bar = 1,
    Begin,
    BeneathText,
    BestFit,
    Both,
    Bullet,
    CardinalText,
    Center,
    Character,
    Chicago, // 10
    Clear,
    Column,
    Continuous,
    Decimal,
    DecimalZero,
    Default,
    DocEnd,
    Dot,
    EachPage,
    EachSect, // 20
    End,
    Even,
    EvenPage,
    First,
    FullPage,
    Heavy,
    Hyphen,
    Left,
    LowerLetter,
    LowerRoman, // 30
    MiddleDot,
    NoneValue,
    Nothing,
    Numbering,
    OddPage,
    Ordinal,
    OrdinalText,
    Page,
    PageBottom,
    Paragraph, // 40
    Right,
    SectEnd,
    Separate,
    Space,
    Subscript,
    Superscript,
    TextFit,
    TextWrapping,
    Underscore,
    UpperLetter, // 50
    UpperRoman,
};
}

/// A name of a table and the model's value for it.
struct TDocxNamedValue {
    const char* Name;
    int32_t Value;
};

/// The tables of the package format.
namespace DocxTables {
/// Highlight names and their colours (0x00BBGGRR; "none" automatic).
extern const TDocxNamedValue Highlights[17];
/// Underline kinds and the model's underline codes.
extern const TDocxNamedValue Underlines[18];
/// Border styles and the model's border codes (255 no line).
extern const TDocxNamedValue BorderStyles[27];
/// List number formats and the model's codes.
extern const TDocxNamedValue ListFormats[11];
/// The other list number formats, and Word's codes for them (the reader takes the nearest the
/// model has, `NearestNumberFormat`).
extern const TDocxNamedValue OtherListFormats[49];
} // namespace DocxTables

/// The value of a name in a table; `fallback` when it is not there.
int32_t DocxLookup(const TDocxNamedValue* table, size_t count, std::string_view name, int32_t fallback);
/// The name of the first entry with the value; nullptr when none.
const char* DocxNameOf(const TDocxNamedValue* table, size_t count, int32_t value);
template <size_t N>
int32_t DocxLookup(const TDocxNamedValue (&table)[N], std::string_view name, int32_t fallback)
{
    return DocxLookup(table, N, name, fallback);
}
template <size_t N> const char* DocxNameOf(const TDocxNamedValue (&table)[N], int32_t value)
{
    return DocxNameOf(table, N, value);
}

/// "auto" and text that is not six hexadecimal digits (red first) give 0xFF000000 (automatic).
int32_t ParseDocxColor(std::string_view text);
/// "auto" for 0xFF000000, else six lower-case hexadecimal digits, red first.
std::string FormatDocxColor(int32_t color);
/// An element's "w:val" as on or off: absent, "on", "1" and "true" are on.
bool IsDocxOn(const TXML& element);
/// A decimal integer of 64 bits (a "+" allowed, a fraction ignored as Word writes
/// "12.0"); false when the text is no number.
bool ParseDocxInt(std::string_view text, int64_t& out);
/// ParseDocxInt clamped into a range, or the default when the text is no number.
int32_t DocxIntOr(std::string_view text, int32_t fallback, int64_t low, int64_t high);

/// The program's version as "crv:appVersion" gives it.
inline constexpr const char* DocxAppVersion = "1.3.10.1";

} // namespace packages
