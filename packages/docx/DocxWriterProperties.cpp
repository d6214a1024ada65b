// Paragraph and run properties of the DOCX writer, with borders, tab stops and
// note settings. Elements go in the order the format's schema gives, which
// other programs insist on.

#include "packages/docx/DocxVocabulary.h"
#include "packages/docx/DocxWriterInternal.h"

#include "files/SaveContext.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/BorderSets.h"
#include "model/DocServices.h"
#include "model/Handles.h"
#include "model/Services.h"
#include "model/TSection.h"
#include "model/TabStops.h"
#include "model/LanguageId.h"

#include <algorithm>

namespace packages {

using namespace model;

/// An on/off element: alone when on, with "w:val" 0 when off.
static void OnOffElement(TXML& parent, std::string_view name, int32_t value)
{
    TXML& element = parent.AddWChild(name);
    // Any non-zero value counts as on. The explicit 0 matters because leaving the element out
    // would let an "on" from the style show through.
    if (value == 0)
        element.AddWVal("0");
}

// Fills an element its caller has already named, such as "top". Style and color are stated for
// each kind of border, the gap to the text just for paragraph borders that draw a line.
void TDocxWriter::WriteBorder(const TBorder& border, TXML& element, bool paragraph)
{
    if (const char* name = DocxNameOf(DocxTables::BorderStyles, border.Style))
        element.AddWVal(name);
    // Widths are held in twentieths of a point and the format counts eighths: a half-point line of
    // 10 becomes 10 * 8 / 20 = 4. The division drops the remainder, so widths of 1 and 2 give 0.
    // Multiplying in 64 bits keeps a large width from overflowing.
    element.AddWAttrInt("sz", int64_t(border.Width) * 8 / 20);
    // A border without a line keeps no room: other readers would leave the space all the same.
    if (paragraph && border.Style != 0 && border.Style != NoBorderStyle)
        element.AddWAttrInt("space", border.Spacing / 20);
    element.AddWAttr("color", FormatDocxColor(border.Color));
}

// Writes the tab stops as a difference from those inherited, since the format adds a paragraph's
// stops to its style's. With 720 left and 1440 right inherited, and 720 center and 2880 left of
// its own, a paragraph gets "clear" at 1440, then center at 720 and left at 2880.
void TDocxWriter::WriteTabs(TXML& tabs, const TParFormat& format)
{
    const TTabTable& own = TabManager().Table(format.TabTable);
    const TTabTable* inherited = nullptr;
    // A style inherits from the style it is based on, a paragraph from its own style.
    // m_definedStyle or m_paragraphStyle must therefore be current before this runs. With no base
    // style, or an index outside m_styles, nothing is inherited: no stop is cleared and the own
    // table is written whole.
    if (m_inStyleDefinition) {
        if (m_definedStyle && m_definedStyle->BasedOn >= 0)
            inherited = &TabManager().Table(m_styles[size_t(m_definedStyle->BasedOn)].Par.TabTable);
    } else if (m_paragraphStyle >= 0 && size_t(m_paragraphStyle) < m_styles.size()) {
        inherited = &TabManager().Table(m_styles[size_t(m_paragraphStyle)].Par.TabTable);
    }
    std::vector<int32_t> cleared;
    if (inherited)
        for (uint32_t stop : *inherited) {
            const int32_t position = TabStopPosition(stop);
            // In a paragraph, an own stop at the same position replaces the inherited one, so no
            // clear is needed even when kind or leader differs. In a style definition each
            // inherited position is cleared and the own stops are all written again below.
            const bool kept = !m_inStyleDefinition && HasTabStopAt(own, position);
            // Two inherited stops at one position give a single clear.
            if (!kept && std::find(cleared.begin(), cleared.end(), position) == cleared.end())
                cleared.push_back(position);
        }
    for (int32_t position : cleared)
        tabs.AddWChild("tab").AddWVal("clear").AddWAttrInt("pos", position);
    static constexpr const char* Kinds[] = {"left", "center", "right", "decimal", "bar"};
    static constexpr const char* Leaders[] = {"none", "dot", "hyphen", "underscore", "underscore", "dot"};
    // The comparison below takes the whole packed stop, so a paragraph skips just those its style
    // already has unchanged. A stop that differs in kind or leader at the same position is still
    // written.
    for (uint32_t stop : own) {
        if (!m_inStyleDefinition && inherited &&
            std::find(inherited->begin(), inherited->end(), stop) != inherited->end())
            continue;
        const TTabStop unpacked = UnpackTabStop(stop);
        // Kinds has names up to Bar; a later kind has none and would index past the array.
        if (unpacked.Kind > TabKind::Bar)
            continue;
        TXML& tab = tabs.AddWChild("tab");
        tab.AddWVal(Kinds[int(unpacked.Kind)]);
        // Leader 0 is left unsaid, and values from 6 on are dropped to stay inside Leaders. Values
        // 4 and 5 share the names of 3 and 1.
        if (unpacked.Leader != 0 && unpacked.Leader < 6)
            tab.AddWAttr("leader", Leaders[unpacked.Leader]);
        tab.AddWAttrInt("pos", unpacked.Position);
    }
}

// Writes the note settings as four children in schema order: position, number format, start,
// restart. A position above 3 leaves "pos" out; the other three are written each time.
void TDocxWriter::WriteNoteFormat(const TNoteSettings& settings, TXML& element)
{
    static constexpr const char* Positions[] = {"sectEnd", "pageBottom", "beneathText", "docEnd"};
    if (settings.Position <= 3)
        element.AddWChild("pos").AddWVal(Positions[settings.Position]);
    // A number format not listed here falls back to plain decimal numbers.
    const char* format = settings.NumberFormat == 1   ? "upperRoman"
                         : settings.NumberFormat == 2 ? "lowerRoman"
                         : settings.NumberFormat == 3 ? "upperLetter"
                         : settings.NumberFormat == 4 ? "lowerLetter"
                         : settings.NumberFormat == 9 ? "chicago"
                                                      : "decimal";
    element.AddWChild("numFmt").AddWVal(format);
    element.AddWChild("numStart").AddWValInt(settings.Start);
    static constexpr const char* Restarts[] = {"continuous", "eachSect", "eachPage"};
    // Restart values above 2 are read as 2, "eachPage", which keeps the index inside the array.
    element.AddWChild("numRestart").AddWVal(Restarts[std::min<int>(settings.Restart, 2)]);
}

// Adds pPr to the parent and returns it, or returns null and leaves the parent untouched when the
// format sets nothing and no drop cap waits. Each block below stands at its schema position, so a
// new property has to be inserted at its own place, not appended.
TXML* TDocxWriter::WriteParagraphProps(const TParFormat& format, TXML& parent)
{
    if (IsParFormatClear(format) && !m_dropCapPending)
        return nullptr;
    TXML& pPr = parent.AddWChild("pPr");
    // Unset differs from zero: an unset attribute is left out and comes from the style, while a
    // zero is written and overrides it.
    auto set = [&](int slot) {
        return !IsParAttrUnset(format, slot);
    };
    // A style definition does not name itself here. Style 0 gets no pStyle either; the format
    // gives a paragraph without one the default paragraph style.
    if (!m_inStyleDefinition && set(ParAttr::Style) && format.Style > 0 &&
        size_t(format.Style) < m_styles.size())
        pPr.AddWChild("pStyle").AddWVal(m_styles[size_t(format.Style)].Id);
    if (set(ParAttr::KeepWithNext))
        OnOffElement(pPr, "keepNext", format.KeepWithNext);
    if (set(ParAttr::KeepTogether))
        OnOffElement(pPr, "keepLines", format.KeepTogether);
    if (set(ParAttr::PageBreakBefore))
        OnOffElement(pPr, "pageBreakBefore", format.PageBreakBefore);
    // The frame is built from the m_dropCap fields, not from the format. The pending flag is read
    // but not cleared here, so it must be reset elsewhere before the next paragraph's properties
    // are written.
    if (m_dropCapPending) {
        TXML& frame = pPr.AddWChild("framePr");
        frame.AddWAttr("dropCap", m_dropCapKind == 2 ? "margin" : m_dropCapKind == 1 ? "drop" : "none");
        frame.AddWAttrInt("lines", m_dropCapLines);
        if (m_dropCapDistance > 0)
            frame.AddWAttrInt("hSpace", m_dropCapDistance);
        frame.AddWAttr("wrap", "auto").AddWAttr("vAnchor", "text");
        frame.AddWAttr("hAnchor", m_dropCapKind == 2 ? "page" : "text");
    }
    if (set(ParAttr::WidowControl))
        OnOffElement(pPr, "widowControl", format.WidowControl);
    if (set(ParAttr::List) || set(ParAttr::ListLevel)) {
        // Level and list are independent: a level set alone gives "ilvl" without "numId". Levels
        // are clamped to 0..8, the nine the format has.
        TXML& numPr = pPr.AddWChild("numPr");
        // The level is always written: a list without one is read at level 0.
        if (set(ParAttr::ListLevel) || (set(ParAttr::List) && format.List != 0x80000000u))
            numPr.AddWChild("ilvl").AddWValInt(
                set(ParAttr::ListLevel) ? std::clamp<int>(format.ListLevel, 0, 8) : 0);
        // NumberingId gives 0 for no list, and a written 0 takes away numbering that the style
        // would bring.
        if (set(ParAttr::List))
            numPr.AddWChild("numId").AddWValInt(NumberingId(format.List));
    }
    if (set(ParAttr::NoLineNumbers))
        OnOffElement(pPr, "suppressLineNumbers", format.NoLineNumbers);
    if (set(ParAttr::BorderSet)) {
        const TBorderSet& borders = BorderSetAt(format.BorderSet);
        TXML& pBdr = pPr.AddWChild("pBdr");
        const std::pair<const char*, const TBorder*> sides[] = {{"top", &borders.Top},
                                                                {"left", &borders.Left},
                                                                {"bottom", &borders.Bottom},
                                                                {"right", &borders.Right},
                                                                {"between", &borders.Between}};
        // A side without a border is left out, so the style's side stays in force. Set 0 is the
        // exception: its five sides are all written, which overrides whatever borders the style
        // has.
        for (const auto& [name, border] : sides)
            if (border->Style != NoBorderStyle || format.BorderSet == 0)
                WriteBorder(*border, pBdr.AddWChild(name), true);
    }
    if (set(ParAttr::Background))
        pPr.AddWChild("shd")
            .AddWVal("clear")
            .AddWAttr("color", "auto")
            .AddWAttr("fill", FormatDocxColor(format.Background));
    if (set(ParAttr::TabTable))
        WriteTabs(pPr.AddWChild("tabs"), format);
    if (set(ParAttr::NoHyphenation))
        OnOffElement(pPr, "suppressAutoHyphens", format.NoHyphenation);
    if (set(ParAttr::SpaceBefore) || set(ParAttr::SpaceAfter) || set(ParAttr::LineSpacing)) {
        TXML& spacing = pPr.AddWChild("spacing");
        // Automatic spacing is written with the fixed value 280 (14 points) beside it, for readers
        // that ignore the automatic attribute. A fixed value also writes the attribute as "0", or
        // an automatic setting in the style would win over it.
        auto space = [&](int slot, const char* name, const char* automatic) {
            if (!set(slot))
                return;
            const int32_t value = GetParAttr(format, slot);
            if (value == AutoParagraphSpacing) {
                spacing.AddWAttrInt(name, 280).AddWAttr(automatic, "1");
            } else {
                spacing.AddWAttrInt(name, value).AddWAttr(automatic, "0");
            }
        };
        space(ParAttr::SpaceBefore, "before", "beforeAutospacing");
        space(ParAttr::SpaceAfter, "after", "afterAutospacing");
        if (set(ParAttr::LineSpacing)) {
            // The sign and the multiple flag choose the rule. With the flag set, 360 is "auto",
            // counted in 240ths of a line: one and a half lines. Without it, -240 becomes "exact"
            // 240 (12 points) and 240 becomes "atLeast". A value of zero or more whose flag is
            // unset is taken as "auto".
            const int32_t line = format.LineSpacing;
            if (format.LineSpacingMultiple != 0 && format.LineSpacingMultiple != UnsetWord)
                spacing.AddWAttrInt("line", line).AddWAttr("lineRule", "auto");
            else if (line < 0)
                spacing.AddWAttrInt("line", -line).AddWAttr("lineRule", "exact");
            else
                spacing.AddWAttrInt("line", line)
                    .AddWAttr("lineRule", format.LineSpacingMultiple == UnsetWord ? "auto" : "atLeast");
        }
    }
    if (set(ParAttr::FirstIndent) || set(ParAttr::LeftIndent) || set(ParAttr::RightIndent)) {
        TXML& ind = pPr.AddWChild("ind");
        if (set(ParAttr::LeftIndent))
            ind.AddWAttrInt("left", format.LeftIndent);
        if (set(ParAttr::RightIndent))
            ind.AddWAttrInt("right", format.RightIndent);
        // The format has no negative first-line indent: -360 is written as "hanging" 360. The two
        // attributes exclude each other, so one alone is written.
        if (set(ParAttr::FirstIndent)) {
            if (format.FirstIndent < 0)
                ind.AddWAttrInt("hanging", -int32_t(format.FirstIndent));
            else
                ind.AddWAttrInt("firstLine", format.FirstIndent);
        }
    }
    if (set(ParAttr::ContextualSpacing))
        OnOffElement(pPr, "contextualSpacing", format.ContextualSpacing);
    if (set(ParAttr::Alignment)) {
        static constexpr const char* Alignments[] = {"left", "center", "right", "both"};
        // Values outside 0..3 go to the nearest end: anything higher is written as "both",
        // anything negative as "left".
        pPr.AddWChild("jc").AddWVal(Alignments[std::clamp(int(format.Alignment), 0, 3)]);
    }
    // Level 9 is the format's body text, so ten values are valid here, against nine for list
    // levels.
    if (set(ParAttr::OutlineLevel))
        pPr.AddWChild("outlineLvl").AddWValInt(std::clamp<int>(format.OutlineLevel, 0, 9));
    // The element is named with its full prefix, and a prefix the part has not declared would make
    // the XML unreadable; hence the m_partHasW15 test.
    if (m_partHasW15 && set(ParAttr::Collapsed) && format.Collapsed > 0 &&
        model::Services().Options().CollapseOption() == 0)
        pPr.AddChild("w15:collapsed");
    return &pPr;
}

// Writes the attributes that are set, in schema order, and nothing at all for a clear format. It
// also changes the writer: font names are gathered in m_namedFonts and the last language tag is
// kept.
void TDocxWriter::WriteRunProps(const TCharFormat& format, TXML& parent)
{
    if (IsCharFormatClear(format))
        return;
    TXML& rPr = parent.AddWChild("rPr");
    auto set = [&](int attribute) {
        return format[attribute] != Unset;
    };
    // Index 0 is accepted here, unlike in the paragraph's pStyle.
    if (set(CharAttr::CharStyle) && format[CharAttr::CharStyle] >= 0 &&
        size_t(format[CharAttr::CharStyle]) < m_styles.size())
        rPr.AddWChild("rStyle").AddWVal(m_styles[size_t(format[CharAttr::CharStyle])].Id);
    if (set(CharAttr::Font)) {
        const uint32_t font = files::CanonicalFont(format[CharAttr::Font]);
        const std::u16string name = FontNameOf(TFontHandle(font));
        // The first handle met for a name stays; later runs with the same name do not replace it.
        // A font without a name is neither recorded nor written.
        if (!name.empty())
            m_namedFonts.emplace(name, font);
        if (!name.empty())
            rPr.AddWChild("rFonts")
                .AddWAttrW("ascii", name)
                .AddWAttrW("hAnsi", name)
                .AddWAttrW("eastAsia", name);
    }
    // The table's order is the order of the elements in the file, so entries cannot be rearranged
    // freely.
    static constexpr std::pair<int, const char*> Toggles[] = {
        {CharAttr::Bold, "b"},          {CharAttr::Italic, "i"},
        {CharAttr::AllCaps, "caps"},    {CharAttr::SmallCaps, "smallCaps"},
        {CharAttr::Strike, "strike"},   {CharAttr::DoubleStrike, "dstrike"},
        {CharAttr::Outline, "outline"}, {CharAttr::Shadow, "shadow"},
        {CharAttr::Emboss, "emboss"},   {CharAttr::Engrave, "imprint"}};
    for (const auto& [attribute, name] : Toggles)
        if (set(attribute))
            OnOffElement(rPr, name, format[attribute]);
    // One attribute feeds two elements that the schema places far apart: the "no language" value
    // becomes "noProof" here, and a real language becomes "lang" at the end.
    const int32_t language = format[CharAttr::Language];
    if (set(CharAttr::Language) && language == model::AttributeOf(model::NoLanguage))
        rPr.AddWChild("noProof").AddWVal("1");
    if (set(CharAttr::Color))
        rPr.AddWChild("color").AddWVal(FormatDocxColor(format[CharAttr::Color]));
    if (set(CharAttr::Spacing))
        rPr.AddWChild("spacing").AddWValInt(format[CharAttr::Spacing]);
    if (set(CharAttr::Scale))
        rPr.AddWChild("w").AddWValInt(format[CharAttr::Scale]);
    if (set(CharAttr::KerningThreshold))
        rPr.AddWChild("kern").AddWValInt(format[CharAttr::KerningThreshold]);
    // The format counts half-points, so a raise of 3 is written as 6. The size below is already in
    // half-points and goes out unchanged.
    if (set(CharAttr::Raise))
        rPr.AddWChild("position").AddWValInt(int64_t(format[CharAttr::Raise]) * 2);
    if (set(CharAttr::Size))
        rPr.AddWChild("sz").AddWValInt(format[CharAttr::Size]);
    const char* highlight = nullptr;
    bool shade = false;
    // The format's highlight takes just a fixed set of named colors. A color without a name is
    // remembered in "shade" and written as a shading fill after the underline, where the schema
    // wants it.
    if (set(CharAttr::Highlight)) {
        highlight = DocxNameOf(DocxTables::Highlights, format[CharAttr::Highlight]);
        shade = !highlight;
        if (highlight)
            rPr.AddWChild("highlight").AddWVal(highlight);
    }
    // An automatic underline colour is the text's: it is not named (other readers took "auto" in a
    // style for white, and the underline was gone).
    const bool underlineColor =
        set(CharAttr::UnderlineColor) && format[CharAttr::UnderlineColor] != AutoColor;
    // A color set without an underline kind still needs the element, which then carries the color
    // alone.
    if (set(CharAttr::Underline) || underlineColor) {
        TXML& u = rPr.AddWChild("u");
        if (set(CharAttr::Underline))
            if (const char* name = DocxNameOf(DocxTables::Underlines, format[CharAttr::Underline]))
                u.AddWVal(name);
        if (underlineColor)
            u.AddWAttr("color", FormatDocxColor(format[CharAttr::UnderlineColor]));
    }
    if (shade)
        rPr.AddWChild("shd")
            .AddWVal("clear")
            .AddWAttr("color", "auto")
            .AddWAttr("fill", FormatDocxColor(format[CharAttr::Highlight]));
    if (set(CharAttr::VerticalPosition)) {
        static constexpr const char* Positions[] = {"baseline", "superscript", "subscript"};
        rPr.AddWChild("vertAlign").AddWVal(Positions[std::clamp(format[CharAttr::VerticalPosition], 0, 2)]);
    }
    if (set(CharAttr::Language) && language != model::AttributeOf(model::NoLanguage)) {
        // Runs repeat one language: the last tag made is kept.
        if (language != m_languageId) {
            // The id and its tag must change together: a later run with the same id takes
            // m_languageTag without converting again.
            m_languageId = language;
            m_languageTag = host::LanguageIdToTag(uint16_t(language));
        }
        rPr.AddWChild("lang").AddWVal(m_languageTag);
    }
}

} // namespace packages
