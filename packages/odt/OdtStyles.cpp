// OpenDocument styles: formatting properties, named and automatic styles,
// their inheritance, the notes configuration and the outline numbering.

#include "packages/odt/OdtReaderInternal.h"
#include "packages/odt/OdtVocabulary.h"
#include "packages/PackageFonts.h"

#include "files/LoadContext.h"
#include "files/PostLoad.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"
#include "model/LanguageId.h"

#include <algorithm>
#include <charconv>

namespace packages {

using namespace model;

/// The prefix that keeps the automatic styles of "styles.xml" apart from those of "content.xml".
static constexpr std::string_view OdtStylesPrefix = "_crv_";

// Clamping to 31680 on both sides comes before the cast, so the value fits the 16-bit fields of a
// paragraph format and can also be negated, as the exact line height needs, without wrapping.
static int16_t OdtTwipsWord(std::string_view value)
{
    return int16_t(std::clamp(OdtLengthToTwips(value), -OdtMaxTwips, OdtMaxTwips));
}

// The first character of the value is dropped as the color's leading sign and the rest goes to
// OdtColor; an empty value or a single character gives the automatic color.
static int32_t OdtColorOfValue(std::string_view value)
{
    return value.size() > 1 ? OdtColor(value.substr(1)) : AutoColor;
}

/// Word's underline kind of an OpenDocument underline style; -1 leaves it as it is.
static int32_t OdtUnderlineKind(const TXML& properties, std::string_view style)
{
    // Width and type are separate attributes of the same element, so they are looked up here
    // whatever order the file writes them in.
    const bool bold = properties.Attr("style:text-underline-width") == "bold";
    const bool dbl = properties.Attr("style:text-underline-type") == "double";
    if (style == "none")
        return 0;
    if (style == "solid") {
        // Words only: the mode is "style:text-underline-mode"; some files write the
        // line-through attribute of the same meaning.
        if (properties.Attr("style:text-underline-mode") == "skip-white-space" ||
            properties.Attr("style:text-line-through-mode") == "skip-white-space")
            return 2;
        // For a solid line the double type goes before the bold width: a line that is both gives
        // 3, not 6.
        return dbl ? 3 : bold ? 6 : 1;
    }
    if (style == "dotted")
        return bold ? 20 : 4;
    if (style == "dash")
        return bold ? 23 : 7;
    if (style == "long-dash")
        return bold ? 55 : 39;
    if (style == "dot-dash")
        return bold ? 25 : 9;
    if (style == "dot-dot-dash")
        return bold ? 26 : 10;
    // A wave checks the double type first as well; the dotted and dashed kinds above look at the
    // width only.
    if (style == "wave")
        return dbl ? 43 : bold ? 27 : 11;
    return -1;
}

// Turns the name of a font declaration into a font attribute. The declarations of the styles part
// are searched before those of the content part, so the former win when both declare the name.
int32_t TOdtReader::FontOfFamily(std::string_view styleName) const
{
    const TXML* face = &m_styles->FindChild("office:font-face-decls")
                            .FindChildByAttr("style:font-face", "style:name", styleName);
    if (face->IsNull())
        face = &m_content->FindChild("office:font-face-decls")
                    .FindChildByAttr("style:font-face", "style:name", styleName);
    std::u16string family;
    if (face->IsNull()) {
        // Without a declaration the style name itself serves as the family name, and the traits
        // below keep their defaults.
        family = host::Utf8ToUtf16(styleName);
    } else {
        // The attribute can be a quoted, comma-separated list, of which the first entry counts:
        // "'Some Face', serif" loses its quotes, is cut at the comma and gives "Some Face".
        // Without a comma, find returns npos and substr keeps the whole text.
        std::u16string text = host::Utf8ToUtf16(face->Attr("svg:font-family"));
        text.erase(std::remove(text.begin(), text.end(), u'\''), text.end());
        family = text.substr(0, text.find(u','));
        const size_t first = family.find_first_not_of(u' ');
        family = first == std::u16string::npos ? std::u16string() : family.substr(first);
        while (!family.empty() && family.back() == u' ')
            family.pop_back();
        // A list whose first entry is blank, such as ", serif", falls back to the whole text
        // without its quotes.
        if (family.empty())
            family = text;
    }
    host::TFaceTraits traits;
    if (!face->IsNull())
        traits.PitchAndFamily =
            PitchAndFamilyOfNames(face->Attr("style:font-family-generic"), face->Attr("style:font-pitch"));
    return FontAttributeOfName(family, traits);
}

// Collects the stops in a fresh table, so they replace the format's earlier stops instead of
// adding to them. The table is interned and its index stored even when no stop was usable.
// Positions stay as the file gives them; ShiftTabsByIndent moves them later, when the indent is
// known.
void TOdtReader::ReadTabStops(const TXML& stops, TParFormat& format)
{
    TTabTable table;
    for (const TXML& stop : stops.Children()) {
        if (stop.Name() != "style:tab-stop")
            continue;
        // Positions beyond the limit are pulled back to it, while those at zero or before it are
        // dropped.
        const int32_t position = std::min(OdtLengthToTwips(stop.Attr("style:position")), OdtMaxTwips);
        if (position <= 0)
            continue;
        const std::string_view type = stop.Attr("style:type");
        const TabKind kind = type == "center"  ? TabKind::Center
                             : type == "right" ? TabKind::Right
                             : type == "char"  ? TabKind::Decimal
                                               : TabKind::Left;
        // Only the first byte of the leader text counts: a dot gives 1, a hyphen 2, an underscore
        // 3, and other or missing text no leader.
        const std::string_view leaderText = stop.Attr("style:leader-text");
        const char leader = leaderText.empty() ? 0 : leaderText[0];
        AddTabStop(table, position, kind, leader == '.' ? 1 : leader == '-' ? 2 : leader == '_' ? 3 : 0);
    }
    format.TabTable = int16_t(TabManager().InternTable(table));
}

// Goes through the attributes in file order and writes only what they name, so a caller that
// cleared the formats first can tell set attributes from inherited ones. Paragraph and text
// attributes are both understood whichever element they stand on. Where two attributes write the
// same field, the later one stands.
void TOdtReader::ApplyProperties(const TXML& properties, TParFormat& par, TCharFormat& chars)
{
    for (size_t i = 0; i < properties.AttrCount(); ++i) {
        const std::string_view name = properties.AttrName(i);
        const std::string_view value = properties.AttrValue(i);
        double number = 0;
        // Index 0 leaves the attribute out before the chain of string comparisons is tried.
        switch (OdtNameIndex(name)) {
        case 0:
            break;
        default:
            if (name == "fo:background-color")
                chars[CharAttr::Highlight] = value == "transparent" ? AutoColor : OdtColorOfValue(value);
            else if (name == "fo:break-before")
                par.PageBreakBefore = value == "page" ? 1 : 0;
            else if (name == "fo:color")
                chars[CharAttr::Color] = OdtColorOfValue(value);
            else if (name == "fo:font-size") {
                // Points are stored as half points, so 10.5pt gives 21. A percentage is stored
                // negative, 80% as -80, because the size it refers to is not known yet; ReadStyles
                // and ResolveAutomaticStyles turn it into a real size. Sizes in other units leave
                // the attribute as it was.
                const int unit = OdtParseLength(value, number);
                if (unit == OdtUnit::Point)
                    chars[CharAttr::Size] = int32_t(std::clamp<int64_t>(host::Round(number * 2), 2, 2000));
                else if (unit == OdtUnit::Percent)
                    chars[CharAttr::Size] = -int32_t(std::clamp(number, 1.0, 1000.0));
            } else if (name == "fo:font-style")
                chars[CharAttr::Italic] = value != "normal" ? 1 : 0;
            else if (name == "fo:font-variant") {
                // Small capitals and all capitals exclude each other. Turning one on writes 0 to
                // the other instead of leaving it unset, so an ancestor's value cannot fill it in
                // later; turning one off leaves the other alone.
                chars[CharAttr::SmallCaps] = value == "small-caps" ? 1 : 0;
                if (chars[CharAttr::SmallCaps] == 1)
                    chars[CharAttr::AllCaps] = 0;
            } else if (name == "fo:font-weight")
                chars[CharAttr::Bold] = value != "normal" ? 1 : 0;
            else if (name == "fo:hyphenate")
                par.NoHyphenation = value != "true" ? 1 : 0;
            else if (name == "fo:keep-together")
                par.KeepTogether = value == "always" ? 1 : 0;
            else if (name == "fo:keep-with-next")
                par.KeepWithNext = value == "always" ? 1 : 0;
            else if (name == "fo:language") {
                // "zxx" is the ISO 639 code for text without linguistic content and needs no
                // country. Other languages are looked up as a tag such as "en-US", so without a
                // country the attribute stays as it was.
                if (value == "zxx") {
                    chars[CharAttr::Language] = model::AttributeOf(model::NoLanguage);
                } else if (properties.HasAttr("fo:country")) {
                    const std::string tag =
                        std::string(value) + "-" + std::string(properties.Attr("fo:country"));
                    const uint16_t id = host::LanguageTagToId(tag);
                    // Ids up to the value of NoLanguage are not taken over, which keeps the
                    // inherited language in force.
                    if (id > model::Raw(model::NoLanguage))
                        chars[CharAttr::Language] = id;
                }
            } else if (name == "fo:letter-spacing")
                chars[CharAttr::Spacing] =
                    value == "normal" ? 0 : std::clamp(OdtLengthToTwips(value), -20000, 20000);
            else if (name == "fo:line-height") {
                // A percentage becomes a multiple in 240ths of a line: 150% gives 360 with
                // LineSpacingMultiple 1. A length is an exact height and is stored negative, which
                // tells it from the positive minimum height of "style:line-height-at-least".
                if (OdtParseLength(value, number) == OdtUnit::Percent) {
                    const int64_t percent = host::Round(std::clamp(number, 0.0, 10000.0));
                    par.LineSpacing = int16_t(std::min<int64_t>(host::DivRound(240 * percent, 100), 32767));
                    par.LineSpacingMultiple = 1;
                } else {
                    par.LineSpacing = int16_t(-OdtTwipsWord(value));
                    par.LineSpacingMultiple = 0;
                }
            } else if (name == "style:line-height-at-least") {
                par.LineSpacing = OdtTwipsWord(value);
                par.LineSpacingMultiple = 0;
            } else if (name == "style:line-spacing") {
                // This attribute is the extra room between lines, so it is added to 240 twips, a
                // line of 12 points: 144 twips give 384. The sum is clamped again because the
                // addition can pass the limit.
                par.LineSpacing =
                    int16_t(std::clamp(int32_t(OdtTwipsWord(value)) + 240, -OdtMaxTwips, OdtMaxTwips));
                par.LineSpacingMultiple = 0;
            } else if (name == "fo:margin-bottom")
                par.SpaceAfter = OdtTwipsWord(value);
            else if (name == "fo:margin-left")
                par.LeftIndent = OdtTwipsWord(value);
            else if (name == "fo:margin-right")
                par.RightIndent = OdtTwipsWord(value);
            else if (name == "fo:margin-top")
                par.SpaceBefore = OdtTwipsWord(value);
            else if (name == "fo:text-indent")
                par.FirstIndent = OdtTwipsWord(value);
            else if (name == "fo:orphans" || name == "fo:widows")
                par.WidowControl = OdtIntegerOr(value, 0) != 0 ? 1 : 0;
            else if (name == "fo:text-align")
                par.Alignment = value == "center"                    ? ParAlign::Center
                                : value == "end" || value == "right" ? ParAlign::Right
                                : value == "justify"                 ? ParAlign::Justify
                                                                     : ParAlign::Left;
            else if (name == "fo:text-shadow") {
                // Shadow and outline exclude each other in the same way as the two kinds of
                // capitals: the one turned on writes 0 to the other.
                chars[CharAttr::Shadow] = value != "none" ? 1 : 0;
                if (chars[CharAttr::Shadow] == 1)
                    chars[CharAttr::Outline] = 0;
            } else if (name == "fo:text-transform") {
                chars[CharAttr::AllCaps] = value == "uppercase" ? 1 : 0;
                if (chars[CharAttr::AllCaps] == 1)
                    chars[CharAttr::SmallCaps] = 0;
            } else if (name == "style:font-name") {
                const int32_t font = FontOfFamily(value);
                if (font != Unset)
                    chars[CharAttr::Font] = font;
            } else if (name == "style:font-relief") {
                // Both attributes are written each time, so a relief other than these two clears
                // what an ancestor may have set.
                chars[CharAttr::Emboss] = value == "embossed" ? 1 : 0;
                chars[CharAttr::Engrave] = value == "engraved" ? 1 : 0;
            } else if (name == "style:letter-kerning")
                chars[CharAttr::KerningThreshold] = value == "true" ? 20 : 0;
            else if (name == "style:tab-stop-distance") {
                // The default tab width belongs to the whole document and not to the format being
                // filled, so it takes effect even when the style is never used. The lower limit of
                // 15 twips keeps it above zero.
                const int32_t width = std::clamp(OdtLengthToTwips(value), 15, OdtMaxTwips);
                m_doc.SetDefaultTabWidth(width);
            } else if (name == "style:text-line-through-style") {
                if (value == "none") {
                    chars[CharAttr::Strike] = 0;
                    chars[CharAttr::DoubleStrike] = 0;
                } else {
                    chars[CharAttr::Strike] = 1;
                }
            } else if (name == "style:text-line-through-type") {
                const bool dbl = value == "double";
                const bool none = value == "none";
                chars[CharAttr::Strike] = dbl || none ? 0 : 1;
                chars[CharAttr::DoubleStrike] = dbl ? 1 : 0;
            } else if (name == "style:text-outline") {
                chars[CharAttr::Outline] = value == "true" ? 1 : 0;
                if (chars[CharAttr::Outline] == 1)
                    chars[CharAttr::Shadow] = 0;
            } else if (name == "style:text-position")
                chars[CharAttr::VerticalPosition] = value.substr(0, 5) == "super" ? 1
                                                    : value.substr(0, 3) == "sub" ? 2
                                                                                  : 0;
            else if (name == "style:text-scale") {
                OdtParseLength(value, number);
                chars[CharAttr::Scale] = int32_t(host::Round(std::clamp(number, 1.0, 600.0)));
            } else if (name == "style:text-underline-color")
                chars[CharAttr::UnderlineColor] = value == "font-color" ? AutoColor : OdtColorOfValue(value);
            else if (name == "style:text-underline-style") {
                // The whole element is passed along because the kind also depends on the width,
                // type and mode attributes. A style without a matching kind gives -1 and leaves
                // the underline untouched.
                const int32_t kind = OdtUnderlineKind(properties, value);
                if (kind >= 0)
                    chars[CharAttr::Underline] = kind;
            } else if (name == "style:use-window-font-color") {
                if (value == "true")
                    chars[CharAttr::Color] = AutoColor;
            }
            break;
        }
    }
    // Tab stops are a child element, not an attribute. Without that element the table index stays
    // as it was, so a style can still inherit its stops.
    const TXML& stops = properties.FindChild("style:tab-stops");
    if (!stops.IsNull())
        ReadTabStops(stops, par);
}

int32_t TOdtReader::FindStyle(const TStyleList& styles, bool prefix, std::string_view name,
                              uint8_t kind) const
{
    // An empty name finds nothing, which is how a style without a parent ends up with -1.
    if (name.empty())
        return -1;
    std::string key;
    // Both the argument and the mode must ask for the prefix. Inside a header or footer "P1" is
    // looked up as "_crv_P1", the automatic style of "styles.xml"; in the body the same call finds
    // the "P1" of "content.xml".
    if (prefix && m_mode == TOdtMode::HeaderFooter)
        key = std::string(OdtStylesPrefix);
    key += name;
    // Searching from the end lets the last of several styles with the same name win. The kind must
    // match too, since a paragraph style and a text style may share a name.
    for (int32_t i = styles.Count(); i-- > 0;)
        if (styles.At(i).Kind == kind && styles.At(i).PackageId == key)
            return i;
    return -1;
}

const TStyle* TOdtReader::FindTextStyle(std::string_view name) const
{
    // Only the automatic styles are searched with the prefix; ReadStyles stores the named ones
    // without it.
    int32_t index = FindStyle(*m_autoTextStyles, true, name, 1);
    if (index >= 0)
        return &m_autoTextStyles->At(index);
    index = FindStyle(*m_ctx.Styles, false, name, 1);
    return index >= 0 ? &m_ctx.Styles->At(index) : nullptr;
}

// Each call moves the stops again, so a format must pass through here once only, after its left
// indent has its final value. Nothing happens when the table or the indent is unset, the table
// index is below 1 or the indent is zero.
void TOdtReader::ShiftTabsByIndent(TParFormat& format) const
{
    if (!m_tabsRelativeToIndent || format.TabTable == UnsetWord || format.TabTable < 1 ||
        format.LeftIndent == UnsetWord || format.LeftIndent == 0)
        return;
    const int32_t indent = format.LeftIndent;
    TTabTable shifted;
    for (uint32_t packed : TabManager().Table(format.TabTable)) {
        const TTabStop stop = UnpackTabStop(packed);
        // A stop at 720 with an indent of 360 lands at 1080. A negative indent can carry a stop
        // past the margin, so the result is held at 15 twips or more.
        AddTabStop(shifted, std::clamp(stop.Position + indent, 15, OdtMaxTwips), stop.Kind, stop.Leader);
    }
    // The moved stops are interned as a table of their own; other formats that hold the old index
    // keep their stops.
    format.TabTable = int16_t(TabManager().InternTable(shifted));
}

// Adds one style with just its own attributes and the names of its parent and successor. These
// stay names because the styles they refer to may come later in the part; ReadStyles and
// ResolveAutomaticStyles look them up afterwards. Families other than paragraph and text are
// skipped.
void TOdtReader::ReadStyle(const TXML& element, bool automatic, bool prefix)
{
    const std::string_view name = element.Attr("style:name");
    const std::string_view family = element.Attr("style:family");
    if (name.empty() || (family != "paragraph" && family != "text"))
        return;
    const uint8_t kind = family == "text" ? 1 : 0;
    TStyleList& list = automatic ? (kind == 1 ? *m_autoTextStyles : *m_autoParagraphStyles) : *m_ctx.Styles;
    auto style = std::make_unique<TStyle>(&list);
    style->Kind = kind;
    // References between styles use this lookup name; the display name below is separate and does
    // not take part in FindStyle.
    style->PackageId = (prefix ? std::string(OdtStylesPrefix) : std::string()) + std::string(name);
    const std::string_view display = element.Attr("style:display-name");
    style->Name = host::Utf8ToUtf16(display.empty() ? name : display);
    style->DisplayName = style->Name;
    style->PackageBasedOn = std::string(element.Attr("style:parent-style-name"));
    style->PackageNext = std::string(element.Attr("style:next-style-name"));
    // Everything starts out unset, since the resolving steps fill in only unset attributes from
    // the ancestors.
    ClearCharFormat(style->CharFormat);
    ClearParFormat(style->ParFormat);
    // The text properties are applied second, so they win where both elements write the same
    // character attribute, such as the background color.
    ApplyProperties(element.FindChild("style:paragraph-properties"), style->ParFormat, style->CharFormat);
    ApplyProperties(element.FindChild("style:text-properties"), style->ParFormat, style->CharFormat);
    if (element.HasAttr("style:default-outline-level")) {
        // Levels count from 1 in the file and from 0 here: 1 becomes 0, and 10 or more becomes 9,
        // which ReadOutlineStyle leaves unnumbered.
        const int64_t level = OdtIntegerOr(element.Attr("style:default-outline-level"), 10);
        style->ParFormat.OutlineLevel = int8_t(std::clamp<int64_t>(level - 1, 0, 9));
    }
    style->ResolvedChar = style->CharFormat;
    style->ResolvedPar = style->ParFormat;
    // The key is the address of the style object, which stays the same when the pointer moves into
    // the list below.
    if (element.HasAttr("style:master-page-name"))
        m_masterPages[style.get()] = host::Utf8ToUtf16(element.Attr("style:master-page-name"));
    // The count before the style is added is the index it is about to get, so this has to come
    // before Add.
    if (!automatic && kind == 1)
        m_ctx.CharacterStyles.push_back(list.Count());
    list.Add(std::move(style));
}

void TOdtReader::ReadNotesConfiguration(const TXML& styles)
{
    // The settings are kept in the document's first section; without a section there is nowhere to
    // put them.
    if (m_doc.Sections().Count() == 0)
        return;
    TSection& first = *m_doc.Sections().At(0);
    for (const char* noteClass : {"footnote", "endnote"}) {
        const TXML& config = styles.FindChildByAttr("text:notes-configuration", "text:note-class", noteClass);
        if (config.IsNull())
            continue;
        TNoteSettings& settings =
            std::string_view(noteClass) == "footnote" ? first.Footnotes : first.Endnotes;
        const std::string_view format = config.Attr("style:num-format");
        // Only the first character of the format decides, and one that is not listed leaves the
        // setting as it was.
        if (!format.empty()) {
            switch (format[0]) {
            case '1':
                settings.NumberFormat = 0;
                break;
            case 'I':
                settings.NumberFormat = 1;
                break;
            case 'i':
                settings.NumberFormat = 2;
                break;
            case 'A':
                settings.NumberFormat = 3;
                break;
            case 'a':
                settings.NumberFormat = 4;
                break;
            default:
                break;
            }
        }
        const std::string_view position = config.Attr("text:footnotes-position");
        if (position == "section")
            settings.Position = 0;
        else if (position == "page")
            settings.Position = 1;
        else if (position == "text")
            settings.Position = 2;
        else if (position == "document")
            settings.Position = 3;
        const std::string_view restart = config.Attr("text:start-numbering-at");
        if (restart == "document")
            settings.Restart = 0;
        else if (restart == "chapter")
            settings.Restart = 1;
        else if (restart == "page")
            settings.Restart = 2;
        // The file's value is one less than the first number shown: 0 starts at 1, and 4 starts at
        // 5.
        if (config.HasAttr("text:start-value"))
            settings.Start =
                int32_t(std::clamp<int64_t>(OdtIntegerOr(config.Attr("text:start-value"), 0) + 1, 1, 32767));
    }
}

// Completes the automatic styles from their named parents. The named styles must be resolved
// before this runs, because the parent's resolved formats are copied from here on.
void TOdtReader::ResolveAutomaticStyles(TStyleList& list)
{
    const TStyleList& named = *m_ctx.Styles;
    for (int32_t i = list.Count(); i-- > 0;) {
        TStyle& style = list.At(i);
        // The parent is looked up among the named styles, so BasedOn is an index into that list
        // and not into the one holding the style.
        const int32_t parent = FindStyle(named, false, style.PackageBasedOn, style.Kind);
        style.BasedOn = parent;
        // Text styles keep their unset attributes, so they hold only what they change themselves.
        if (style.Kind != model::StyleKind::Paragraph)
            continue;
        if (parent >= 0) {
            TCharFormat parentChar = named.At(parent).ResolvedChar;
            // A percentage is worked out against the parent's size before the fill: -80 with a
            // parent of 24 half points gives 1920 / 100, cut to 19. The fill alone would leave the
            // negative number, as it counts as set.
            if (style.ResolvedChar[CharAttr::Size] != Unset && style.ResolvedChar[CharAttr::Size] < 0 &&
                parentChar[CharAttr::Size] != Unset && parentChar[CharAttr::Size] > 0)
                style.ResolvedChar[CharAttr::Size] = int32_t(std::clamp<int64_t>(
                    int64_t(-style.ResolvedChar[CharAttr::Size]) * parentChar[CharAttr::Size] / 100, 2,
                    2000));
            FillUnsetCharAttrs(style.ResolvedChar, parentChar);
            FillUnsetParAttrs(style.ResolvedPar, named.At(parent).ResolvedPar);
        }
        // A size still negative here had no parent with a usable size and is taken from the
        // document's default. The defaults are filled in last so that the parent's values go
        // first.
        if (style.ResolvedChar[CharAttr::Size] != Unset && style.ResolvedChar[CharAttr::Size] < 0)
            style.ResolvedChar[CharAttr::Size] = int32_t(std::clamp<int64_t>(
                int64_t(-style.ResolvedChar[CharAttr::Size]) * m_ctx.DefaultChar[CharAttr::Size] / 100, 2,
                2000));
        FillUnsetCharAttrs(style.ResolvedChar, m_ctx.DefaultChar);
        FillUnsetParAttrs(style.ResolvedPar, m_ctx.DefaultPar);
        // Paragraphs of an automatic style belong to its named parent.
        style.ResolvedPar.Style = int16_t(std::max<int32_t>(parent, 0));
        // Only stops the style sets itself are moved here, by the resolved indent, which may come
        // from the parent. Inherited stops are taken as the parent holds them.
        if (style.ParFormat.TabTable != UnsetWord) {
            ShiftTabsByIndent(style.ResolvedPar);
            style.ParFormat.TabTable = style.ResolvedPar.TabTable;
        }
    }
}

// Builds one list from the outline levels and ties the paragraph styles to it through their
// outline level, so all headings share one numbering.
void TOdtReader::ReadOutlineStyle(const TXML& outline)
{
    TAutoList* list = NewAutoList(m_doc);
    for (const TXML& child : outline.Children()) {
        if (child.Name() != "text:outline-level-style")
            continue;
        // Levels 1 to 9 fill entries 0 to 8; a missing number counts as level 1, and others are
        // skipped.
        const int64_t level = OdtIntegerOr(child.Attr("text:level"), 1);
        if (level < 1 || level > 9)
            continue;
        ReadListLevel(child, list->Levels[size_t(level - 1)], int(level - 1));
    }
    TStyleList& styles = *m_ctx.Styles;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        // The style's own outline level is tested, not the resolved one, so a style that merely
        // inherits a level is not tied to the list here.
        const int8_t level = style.ParFormat.OutlineLevel;
        if (style.Kind != model::StyleKind::Paragraph || level == UnsetByte || level < 0 || level >= 9)
            continue;
        style.ParFormat.List = uint32_t(list->Handle());
        style.ParFormat.ListLevel = level;
        style.ResolvedPar.List = style.ParFormat.List;
        style.ResolvedPar.ListLevel = level;
        // Indents set by the level replace the resolved ones, even those the style set itself; the
        // style's own format keeps its values.
        const TParFormat& levelFormat = list->Levels[size_t(level)].LevelParFormat;
        if (levelFormat.LeftIndent != UnsetWord)
            style.ResolvedPar.LeftIndent = levelFormat.LeftIndent;
        if (levelFormat.FirstIndent != UnsetWord)
            style.ResolvedPar.FirstIndent = levelFormat.FirstIndent;
    }
}

// The order of the steps matters: defaults and named styles are read first, then linked by index,
// then resolved along their chains. The automatic styles follow, since they copy from resolved
// parents.
void TOdtReader::ReadStyles()
{
    const TXML& officeStyles = m_styles->FindChild("office:styles");
    ReadNotesConfiguration(officeStyles);
    for (const TXML& child : officeStyles.Children()) {
        if (child.Name() == "style:default-style" && child.Attr("style:family") == "paragraph") {
            ApplyProperties(child.FindChild("style:paragraph-properties"), m_ctx.DefaultPar,
                            m_ctx.DefaultChar);
            ApplyProperties(child.FindChild("style:text-properties"), m_ctx.DefaultPar, m_ctx.DefaultChar);
            // The default style has nothing a percentage could refer to, so a negative size is
            // replaced by 24 half points, that is 12 points.
            if (m_ctx.DefaultChar[CharAttr::Size] < 0)
                m_ctx.DefaultChar[CharAttr::Size] = 24;
            ShiftTabsByIndent(m_ctx.DefaultPar);
        } else if (child.Name() == "style:style") {
            ReadStyle(child, false, false);
        }
    }

    TStyleList& styles = *m_ctx.Styles;
    // Only now are all named styles in the list, so a parent or successor defined further down is
    // found too. A missing successor becomes the first style, while a missing parent stays -1.
    for (int32_t i = styles.Count(); i-- > 0;) {
        TStyle& style = styles.At(i);
        style.BasedOn = FindStyle(styles, false, style.PackageBasedOn, style.Kind);
        style.Next = std::max<int32_t>(FindStyle(styles, false, style.PackageNext, style.Kind), 0);
        style.ParFormat.Style = int16_t(i);
        style.ResolvedPar.Style = int16_t(i);
    }
    files::NormaliseStyleChains(styles);

    const int32_t defaultSize = m_ctx.DefaultChar[CharAttr::Size];
    for (int32_t i = styles.Count(); i-- > 0;) {
        TStyle& style = styles.At(i);
        TCharFormat& resolved = style.ResolvedChar;
        int guard = 0;
        // The chain is followed from the nearest ancestor outward, and as only unset attributes
        // are filled, the nearest value wins. The guard ends the walk after as many steps as there
        // are styles, even if the chain were a loop.
        for (int32_t b = style.BasedOn; b >= 0 && b < styles.Count() && guard < styles.Count();
             b = styles.At(b).BasedOn, ++guard) {
            const TStyle& ancestor = styles.At(b);
            const int32_t own = resolved[CharAttr::Size];
            const int32_t theirs = ancestor.CharFormat[CharAttr::Size];
            // Percentages multiply along the chain until a real size turns up: -50 over -80 gives
            // -40, and -40 over 20 half points gives 8. This has to precede the fill, which would
            // treat the negative size as set and pass over the ancestor's.
            if (own != Unset && own < 0 && theirs != Unset) {
                const int64_t product = int64_t(-own) * std::abs(int64_t(theirs)) / 100;
                resolved[CharAttr::Size] = theirs < 0 ? -int32_t(std::clamp<int64_t>(product, 1, 100000))
                                                      : int32_t(std::clamp<int64_t>(product, 2, 2000));
            }
            FillUnsetCharAttrs(resolved, ancestor.CharFormat);
            // The ancestor's style index is removed from a copy, so the resolved format keeps
            // pointing to its own style.
            TParFormat ancestorPar = ancestor.ParFormat;
            UnsetParAttr(ancestorPar, ParAttr::Style);
            FillUnsetParAttrs(style.ResolvedPar, ancestorPar);
        }
        // A percentage left at the end of the chain met no real size and refers to the document's
        // default size.
        if (resolved[CharAttr::Size] != Unset && resolved[CharAttr::Size] < 0)
            resolved[CharAttr::Size] =
                int32_t(std::clamp<int64_t>(int64_t(-resolved[CharAttr::Size]) * defaultSize / 100, 2, 2000));
        FillUnsetCharAttrs(resolved, m_ctx.DefaultChar);
        FillUnsetParAttrs(style.ResolvedPar, m_ctx.DefaultPar);
        // The style's own format gets the resolved size as well, so no percentage remains in it.
        if (style.CharFormat[CharAttr::Size] != Unset && style.CharFormat[CharAttr::Size] < 0)
            style.CharFormat[CharAttr::Size] = resolved[CharAttr::Size];
        if (style.ParFormat.TabTable != UnsetWord) {
            ShiftTabsByIndent(style.ResolvedPar);
            style.ParFormat.TabTable = style.ResolvedPar.TabTable;
        }
    }
    // With no named styles a normal style is created and given the defaults. It must exist before
    // the automatic styles are resolved, because those without a parent refer to style 0.
    if (styles.Count() == 0) {
        StyleManager().EnsureNormalStyle(styles);
        for (int32_t i = 0; i < styles.Count(); ++i) {
            styles.At(i).ResolvedChar = m_ctx.DefaultChar;
            styles.At(i).ResolvedPar = m_ctx.DefaultPar;
            styles.At(i).ResolvedPar.Style = int16_t(i);
        }
    }

    // These keep their plain names, while those of "styles.xml" below get the prefix: both parts
    // may define a "P1" of their own.
    const TXML& contentAutomatic = m_content->FindChild("office:automatic-styles");
    for (const TXML& child : contentAutomatic.Children())
        if (child.Name() == "style:style")
            ReadStyle(child, true, false);
    for (const TXML& child : m_styles->FindChild("office:automatic-styles").Children())
        if (child.Name() == "style:style")
            ReadStyle(child, true, true);
    ResolveAutomaticStyles(*m_autoParagraphStyles);
    ResolveAutomaticStyles(*m_autoTextStyles);

    // The automatic styles have copied their parents' formats by now, so the list and indents set
    // here reach the named styles and not those copies.
    const TXML& outline = officeStyles.FindChild("text:outline-style");
    if (!outline.IsNull())
        ReadOutlineStyle(outline);

    StyleManager().RecogniseBuiltInStyles(styles);
}

} // namespace packages
