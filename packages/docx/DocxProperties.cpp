// Paragraph and run properties of the DOCX reader, with the small readers
// they use: borders, shading, tab stops, note settings, styles and lists by id.

#include "packages/docx/DocxReaderInternal.h"
#include "packages/PackageFonts.h"
#include "packages/docx/DocxVocabulary.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"

#include "layout/FontManager.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "model/TabStops.h"
#include "model/LanguageId.h"

#include <algorithm>

namespace packages {

using namespace model;

// The result is 0 for off, 1 for a plain on and 129 for an on that toggles. Callers that store
// into an int8_t pass byte as true, since 129 does not fit there.
int32_t TDocxReader::OnOff(const TXML& element, bool byte) const
{
    if (!IsDocxOn(element))
        return 0;
    // Inside a style "on" turns the inherited value of a character attribute over; the
    // paragraph's on/off attributes are plain values, as the format defines them.
    return m_inStyle && !byte ? 129 : 1;
}

// The kind has to match as well as the id, so a character style is not returned for a paragraph
// reference with the same id. The scan runs from the end, so of two styles with equal kind and id
// the later one wins. Callers must handle -1.
int32_t TDocxReader::StyleIndexById(std::string_view id, uint8_t kind) const
{
    const TStyleList& styles = *m_ctx.Styles;
    for (int32_t i = styles.Count(); i-- > 0;)
        if (styles.At(i).Kind == kind && styles.At(i).PackageId == id)
            return i;
    return -1;
}

// As with styles, the last list carrying the number wins. The document keeps ownership of the
// returned list, and nullptr means that no list has this number.
TAutoList* TDocxReader::ListByNumId(int64_t id) const
{
    const auto& lists = m_doc.Lists();
    for (size_t i = lists.size(); i-- > 0;)
        if (lists[i]->Number == id)
            return lists[i].get();
    return nullptr;
}

int32_t TDocxReader::FontOfName(std::u16string_view name) const
{
    return FontAttributeOfName(name);
}

// ---- small readers

void TDocxReader::ReadBorder(const TXML& element, TBorder& border)
{
    // Callers pass the result of a child lookup straight in, so a side the document leaves out
    // arrives as a null element and its border keeps the values it had.
    if (element.IsNull())
        return;
    // The current style is the fallback of the lookup, so an unknown name leaves it as it is.
    border.Style = DocxLookup(DocxTables::BorderStyles, element.WAttr("val"), border.Style);
    // Sizes are in eighths of a point and widths in twips, 20 to the point: a size of 12 gives 12
    // * 20 / 8 = 30. The starting value of 4 gives a width of 10 when there is no size to read.
    int64_t size = 4;
    ParseDocxInt(element.WAttr("sz"), size);
    border.Width = int32_t(std::clamp<int64_t>(size * 20 / 8, 0, 1440));
    if (element.HasAttr("w:color"))
        border.Color = ParseDocxColor(element.WAttr("color"));
    // Spacing is written in points, so 4 becomes 80 twips. Without the attribute the spacing
    // already in the border stays.
    if (element.HasAttr("w:space")) {
        int64_t space = 0;
        ParseDocxInt(element.WAttr("space"), space);
        border.Spacing = NormaliseBorderSpacing(int32_t(std::clamp<int64_t>(space * 20, 0, DocxMaxTwips)));
    }
}

// Patterns are reduced to one colour: a solid pattern shows its foreground, so w:color is taken,
// and any other value takes the fill. If the chosen attribute is missing, color is left untouched,
// which lets callers pass in the current value as the default.
void TDocxReader::ReadShading(const TXML& element, int32_t& color)
{
    const char* attribute = element.WAttr("val") == "solid" ? "w:color" : "w:fill";
    if (element.HasAttr(attribute))
        color = ParseDocxColor(element.Attr(attribute));
}

// A tab marked "clear" is stored as a stop of its own kind instead of being dropped. It has to
// survive until MergeParFormat, where it blocks the inherited stop at its position;
// DropClearTabStops takes it out afterwards. Tabs without a position or with an unlisted kind are
// skipped.
void TDocxReader::ReadTabs(const TXML& tabs, TParFormat& format)
{
    TTabTable table;
    for (const TXML& tab : tabs.Children()) {
        if (tab.Name() != "w:tab" || !tab.HasAttr("w:pos"))
            continue;
        const std::string_view kindName = tab.WAttr("val");
        TabKind kind;
        if (kindName == "left" || kindName == "start")
            kind = TabKind::Left;
        else if (kindName == "center")
            kind = TabKind::Center;
        else if (kindName == "right" || kindName == "end")
            kind = TabKind::Right;
        else if (kindName == "decimal")
            kind = TabKind::Decimal;
        else if (kindName == "bar")
            kind = TabKind::Bar;
        else if (kindName == "clear")
            kind = ClearTabKind;
        else
            continue;
        // A leader name not matched below leaves 0, while the tab itself is still added.
        const std::string_view leaderName = tab.WAttr("leader");
        int leader = 0;
        if (leaderName == "dot" || leaderName == "middleDot")
            leader = 1;
        else if (leaderName == "hyphen")
            leader = 2;
        else if (leaderName == "underscore" || leaderName == "heavy")
            leader = 3;
        AddTabStop(table, DocxIntOr(tab.WAttr("pos"), 0, 0, DocxMaxTwips), kind, leader);
    }
    // With no usable stop the format is marked unset, so a later merge can still bring in the
    // inherited table.
    if (table.empty()) {
        format.TabTable = UnsetWord;
        return;
    }
    // Sorting comes before interning, so the same stops written in another order reach InternTable
    // as the same sequence.
    SortTabStops(table);
    format.TabTable = int16_t(TabManager().InternTable(table));
}

// Values already set in target win and source only fills gaps. Tab tables are the exception, being
// joined stop by stop: a target with a clear at 720 and a stop at 1440, merged with a source that
// has stops at 720 and 2880, ends with the clear at 720 and stops at 1440 and 2880.
void MergeParFormat(TParFormat& target, const TParFormat& source)
{
    if (target.TabTable == UnsetWord) {
        target.TabTable = source.TabTable;
    } else if (source.TabTable != UnsetWord && source.TabTable > 0 && source.TabTable != target.TabTable) {
        // This is a copy on purpose: an interned table is referred to by index and may be shared
        // by other formats, so the joined stops must go into a new table.
        TTabTable merged = TabManager().Table(target.TabTable);
        const TTabTable& inherited = TabManager().Table(source.TabTable);
        for (uint32_t stop : inherited)
            if (!HasTabStopAt(merged, TabStopPosition(stop)))
                AddPackedTabStop(merged, stop);
        SortTabStops(merged);
        target.TabTable = int16_t(TabManager().InternTable(merged));
    }
    FillUnsetParAttrs(target, source);
}

// Call this only after the last merge. A clear entry removed earlier would no longer block the
// stop it cancels, and the next MergeParFormat would bring that stop back.
void DropClearTabStops(TParFormat& format)
{
    if (format.TabTable == UnsetWord || format.TabTable <= 0)
        return;
    const TTabTable& table = TabManager().Table(format.TabTable);
    // Without a clear entry the format keeps its table index and nothing new is interned.
    if (std::none_of(table.begin(), table.end(),
                     [](uint32_t stop) { return TabStopKind(stop) == ClearTabKind; }))
        return;
    // The stops are copied in their existing order, so no second sort is needed. If only clear
    // entries were present, the empty table is interned too, and TabTable is not set back to unset
    // here.
    TTabTable kept;
    for (uint32_t stop : table)
        if (TabStopKind(stop) != ClearTabKind)
            kept.push_back(stop);
    format.TabTable = int16_t(TabManager().InternTable(kept));
}

// Only the elements present change the settings, so values from an earlier call remain. An unknown
// number format or restart value is stored as 0, whereas an unknown position changes nothing.
void TDocxReader::ReadNoteProps(const TXML& element, TNoteSettings& settings)
{
    for (const TXML& child : element.Children()) {
        const std::string_view value = child.WAttr("val");
        switch (DocxElementId(child.Name())) {
        case DocxElement::NumFmt:
            settings.NumberFormat = value == "upperRoman"    ? 1
                                    : value == "lowerRoman"  ? 2
                                    : value == "upperLetter" ? 3
                                    : value == "lowerLetter" ? 4
                                    : value == "chicago"     ? 9
                                                             : 0;
            break;
        case DocxElement::NumRestart:
            settings.Restart = value == "eachSect" ? 1 : value == "eachPage" ? 2 : 0;
            break;
        case DocxElement::NumStart:
            settings.Start = DocxIntOr(value, 1, 1, 16383);
            break;
        case DocxElement::Pos:
            if (value == "sectEnd")
                settings.Position = 0;
            else if (value == "pageBottom")
                settings.Position = 1;
            else if (value == "beneathText")
                settings.Position = 2;
            else if (value == "docEnd")
                settings.Position = 3;
            break;
        default:
            break;
        }
    }
}

// ---- paragraph properties

void TDocxReader::ReadParagraphProps(TParFormat& format, const TXML& pPr, bool mergeList)
{
    // Children are handled in document order, so where two of them set the same attribute the
    // later one wins. Work that depends on the complete set, such as merging the list level, waits
    // until after the loop.
    for (const TXML& child : pPr.Children()) {
        const std::string_view value = child.WAttr("val");
        const int id = DocxElementId(child.Name());
        switch (id) {
        case DocxElement::ContextualSpacing:
            format.ContextualSpacing = int8_t(OnOff(child, true));
            break;
        case DocxElement::FramePr: {
            // A frame without a dropCap attribute is ignored.
            if (!child.HasAttr("w:dropCap"))
                break;
            const std::string_view kind = child.WAttr("dropCap");
            // Drop cap data goes into reader members, not into format. Lines and distance are
            // written only for a non-zero kind and otherwise keep older values, so check the kind
            // before using them.
            m_dropCapKind = kind == "margin" ? 2 : kind == "drop" ? 1 : 0;
            if (m_dropCapKind != 0) {
                m_dropCapLines = DocxIntOr(child.WAttr("lines"), 1, 0, 255);
                m_dropCapDistance = DocxIntOr(child.WAttr("hSpace"), 0, 0, 32767);
            }
            break;
        }
        case DocxElement::Ind: {
            // The alternative name is tried only when the first attribute is absent, not when its
            // value cannot be parsed. In that case the slot keeps its value.
            auto indent = [&](std::string_view name, std::string_view alternative, int16_t& slot) {
                const std::string_view text =
                    child.HasAttr("w:" + std::string(name)) ? child.WAttr(name) : child.WAttr(alternative);
                int64_t v = 0;
                if (ParseDocxInt(text, v))
                    slot = int16_t(std::clamp<int64_t>(v, -DocxMaxTwips, DocxMaxTwips));
            };
            // The locals start from the current indents, so an element giving only one side does
            // not reset the others.
            int16_t left = format.LeftIndent, right = format.RightIndent, first = format.FirstIndent;
            indent("left", "start", left);
            indent("right", "end", right);
            indent("firstLine", "firstLine", first);
            // Hanging is read after firstLine and therefore wins when both are given: firstLine
            // 200 with hanging 360 leaves a first indent of -360.
            int64_t hanging = 0;
            if (ParseDocxInt(child.WAttr("hanging"), hanging))
                first = int16_t(-std::clamp<int64_t>(hanging, -DocxMaxTwips, DocxMaxTwips));
            format.LeftIndent = left;
            format.RightIndent = right;
            format.FirstIndent = first;
            break;
        }
        // An unlisted value keeps the alignment already in format, and "distribute" is treated as
        // justified text.
        case DocxElement::Jc:
            if (value == "left" || value == "start")
                format.Alignment = ParAlign::Left;
            else if (value == "center")
                format.Alignment = ParAlign::Center;
            else if (value == "right" || value == "end")
                format.Alignment = ParAlign::Right;
            else if (value == "both" || value == "distribute")
                format.Alignment = ParAlign::Justify;
            break;
        case DocxElement::KeepLines:
            format.KeepTogether = int8_t(OnOff(child, true));
            break;
        case DocxElement::KeepNext:
            format.KeepWithNext = int8_t(OnOff(child, true));
            break;
        case DocxElement::PageBreakBefore:
            format.PageBreakBefore = int8_t(OnOff(child, true));
            break;
        case DocxElement::SuppressAutoHyphens:
            format.NoHyphenation = int8_t(OnOff(child, true));
            break;
        case DocxElement::SuppressLineNumbers:
            format.NoLineNumbers = int8_t(OnOff(child, true));
            break;
        case DocxElement::WidowControl:
            format.WidowControl = IsDocxOn(child) ? 1 : 0;
            break;
        case DocxElement::NumPr: {
            const TXML& numId = child.FindChild("w:numId");
            const TXML& level = child.FindChild("w:ilvl");
            // Without a list of its own the level applies to the list the style gives (or, in a
            // style, its based-on style): Word writes that for the levels of styled lists.
            if (numId.IsNull()) {
                // This value marks the list as not stated and must stay distinct from 0, which
                // means no list. The merge after the loop tests for both.
                format.List = 0x80000000u;
                if (!level.IsNull())
                    format.ListLevel = int8_t(DocxIntOr(level.WAttr("val"), 0, 0, 8));
                break;
            }
            int64_t number = 0;
            ParseDocxInt(numId.WAttr("val"), number);
            // 0 takes away the list a style gives, whatever list may carry that number.
            const TAutoList* list = number == 0 ? nullptr : ListByNumId(number);
            // The format holds the list's handle, not a pointer. A number that matches no list
            // ends as 0, the same as an explicit removal.
            format.List = list ? uint32_t(list->Handle()) : 0;
            format.ListLevel = int8_t(DocxIntOr(level.WAttr("val"), 0, 0, 8));
            break;
        }
        case DocxElement::OutlineLvl:
            format.OutlineLevel = int8_t(DocxIntOr(value, 0, 0, 9));
            break;
        case DocxElement::PBdr: {
            // The set starts from its initial values, not from the borders already in format, so
            // this element replaces the inherited set as a whole. A side it does not name gets the
            // initial border.
            TBorderSet set;
            InitBorderSet(set);
            ReadBorder(child.FindChild2("w:left", "w:start"), set.Left);
            ReadBorder(child.FindChild("w:top"), set.Top);
            ReadBorder(child.FindChild2("w:right", "w:end"), set.Right);
            ReadBorder(child.FindChild("w:bottom"), set.Bottom);
            ReadBorder(child.FindChild("w:between"), set.Between);
            format.BorderSet = int16_t(InternBorderSet(set));
            break;
        }
        case DocxElement::PStyle: {
            const int32_t style = StyleIndexById(value, model::StyleKind::Paragraph);
            // An unknown style id falls back to style index 0.
            format.Style = int16_t(style < 0 ? 0 : style);
            break;
        }
        case DocxElement::Shd: {
            // Starting from the current background means that shading without the chosen colour
            // attribute changes nothing.
            int32_t color = format.Background;
            ReadShading(child, color);
            format.Background = color;
            break;
        }
        case DocxElement::Spacing: {
            int64_t v = 0;
            // This helper reads through Attr, so its names need the "w:" prefix, unlike those
            // given to WAttr.
            auto autoSpacing = [&](const char* name) {
                const std::string_view text = child.Attr(name);
                return child.HasAttr(name) && (text == "1" || text == "true" || text == "on");
            };
            // Automatic spacing takes priority over a number given beside it; the number is read
            // only when the automatic switch is absent or off.
            if (autoSpacing("w:beforeAutospacing"))
                format.SpaceBefore = AutoParagraphSpacing;
            else if (ParseDocxInt(child.WAttr("before"), v))
                format.SpaceBefore = int16_t(std::clamp<int64_t>(v, 0, DocxMaxTwips));
            if (autoSpacing("w:afterAutospacing"))
                format.SpaceAfter = AutoParagraphSpacing;
            else if (ParseDocxInt(child.WAttr("after"), v))
                format.SpaceAfter = int16_t(std::clamp<int64_t>(v, 0, DocxMaxTwips));
            if (ParseDocxInt(child.WAttr("line"), v)) {
                int32_t line = int32_t(std::clamp<int64_t>(v, -DocxMaxTwips, DocxMaxTwips));
                // A line value of 0 is replaced by 240, which under the "auto" rule is single
                // spacing.
                if (line == 0)
                    line = 240;
                const std::string_view rule = child.WAttr("lineRule");
                // The multiple flag tells how to read LineSpacing. Under "auto" the value counts
                // 240ths of a line, so 360 is one and a half lines. Otherwise it is in twips and
                // the sign carries the rule: "exact" 300 is stored as -300, "atLeast" 300 as 300.
                if (rule.empty() || rule == "auto") {
                    format.LineSpacingMultiple = 1;
                } else {
                    format.LineSpacingMultiple = 0;
                    if (rule == "exact")
                        line = -std::abs(line);
                }
                format.LineSpacing = int16_t(line);
            }
            break;
        }
        case DocxElement::Tabs:
            ReadTabs(child, format);
            break;
        default:
            if (!m_inStyle)
                NoteRevision(child);
            // This element is matched by its name because it has no id of its own. It counts only
            // for body paragraphs of the main text outside tables, and only when the collapse
            // option is 0; styles are left out.
            if (id == DocxElement::None && child.Name() == "w15:collapsed" && m_bodyParagraphProps &&
                !m_inStyle && TargetIsMainText() && !TargetInTable() &&
                model::Services().Options().CollapseOption() == 0) {
                format.Collapsed = 1;
                m_doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
            }
            break;
        }
    }
    // The list level is merged after the loop so that the paragraph's own attributes are all in
    // place and win over it: an indent given directly stays, and the level fills only what is
    // unset. A list that merely comes from a style is still marked as not stated here, so it is
    // not merged.
    if (mergeList && format.List != 0x80000000u && format.List != 0 && format.ListLevel != UnsetByte) {
        if (const TAutoList* list = TAutoList::FromHandle(ListOf(format))) {
            // Working on a copy keeps the list's own level intact. Style, list and level number
            // are unset in it, otherwise the merge could fill a gap in the paragraph with the
            // level's style.
            TParFormat level = list->Level(std::clamp<int>(format.ListLevel, 0, 8)).LevelParFormat;
            UnsetParAttr(level, ParAttr::Style);
            UnsetParAttr(level, ParAttr::List);
            UnsetParAttr(level, ParAttr::ListLevel);
            MergeParFormat(format, level);
        }
    }
}

// ---- run properties

void TDocxReader::ReadRunFonts(TCharFormat& format, const TXML& rFonts)
{
    // The three sources are applied in turn, each overwriting the one before: the plain name, then
    // the theme font, then the East Asian font if the hint asks for it. A lookup that yields Unset
    // leaves the earlier choice standing.
    const std::string_view ascii = rFonts.WAttr("ascii");
    if (!ascii.empty()) {
        const int32_t font = FontOfName(host::Utf8ToUtf16(ascii));
        if (font != Unset)
            format[CharAttr::Font] = font;
    }
    // The name is stored only while the member is empty, so it outlasts this call and later names
    // do not replace it. The hint below uses the stored name.
    if (rFonts.HasAttr("w:eastAsia") && m_eastAsiaFont.empty())
        m_eastAsiaFont = host::Utf8ToUtf16(rFonts.WAttr("eastAsia"));
    if (rFonts.HasAttr("w:asciiTheme")) {
        const std::string_view theme = rFonts.WAttr("asciiTheme");
        // The last choice is a temporary, so the whole expression yields a copy, and binding it to
        // the reference keeps that copy alive to the end of the block.
        const std::u16string& name = theme == "minorHAnsi"   ? m_minorFont
                                     : theme == "majorHAnsi" ? m_majorFont
                                                             : std::u16string();
        const int32_t font = FontOfName(name);
        if (font != Unset)
            format[CharAttr::Font] = font;
    }
    if (rFonts.WAttr("hint") == "eastAsia" && !m_eastAsiaFont.empty()) {
        const int32_t font = FontOfName(m_eastAsiaFont);
        if (font != Unset)
            format[CharAttr::Font] = font;
    }
}

// Simple switches go through OnOff without the byte flag, so inside a style they are stored as
// 129, the toggling form. A child whose value fails its range check leaves the attribute as it
// was.
void TDocxReader::ReadRunProps(TCharFormat& format, const TXML& rPr)
{
    for (const TXML& child : rPr.Children()) {
        const std::string_view value = child.WAttr("val");
        int64_t v = 0;
        switch (DocxElementId(child.Name())) {
        case DocxElement::B:
            format[CharAttr::Bold] = OnOff(child);
            break;
        case DocxElement::I:
            format[CharAttr::Italic] = OnOff(child);
            break;
        case DocxElement::Strike:
            format[CharAttr::Strike] = OnOff(child);
            break;
        case DocxElement::Dstrike:
            format[CharAttr::DoubleStrike] = OnOff(child);
            break;
        case DocxElement::SmallCaps:
            format[CharAttr::SmallCaps] = OnOff(child);
            break;
        case DocxElement::Caps:
            format[CharAttr::AllCaps] = OnOff(child);
            break;
        case DocxElement::Shadow:
            format[CharAttr::Shadow] = OnOff(child);
            break;
        case DocxElement::Outline:
            format[CharAttr::Outline] = OnOff(child);
            break;
        case DocxElement::Emboss:
            format[CharAttr::Emboss] = OnOff(child);
            break;
        case DocxElement::Imprint:
            format[CharAttr::Engrave] = OnOff(child);
            break;
        case DocxElement::U:
            // An unknown underline name keeps the current underline, whereas an unknown highlight
            // name below sets AutoColor.
            format[CharAttr::Underline] =
                DocxLookup(DocxTables::Underlines, value, format[CharAttr::Underline]);
            if (child.HasAttr("w:color"))
                format[CharAttr::UnderlineColor] = ParseDocxColor(child.WAttr("color"));
            break;
        case DocxElement::RStyle:
            format[CharAttr::CharStyle] = StyleIndexById(value, model::StyleKind::Character);
            break;
        case DocxElement::Color:
            format[CharAttr::Color] = ParseDocxColor(value);
            break;
        case DocxElement::Highlight:
            format[CharAttr::Highlight] = DocxLookup(DocxTables::Highlights, value, AutoColor);
            break;
        case DocxElement::Shd:
            // Shading and highlight share one attribute, so whichever comes later in the element
            // decides the colour.
            ReadShading(child, format[CharAttr::Highlight]);
            break;
        case DocxElement::VertAlign:
            format[CharAttr::VerticalPosition] = value == "superscript" ? 1 : value == "subscript" ? 2 : 0;
            break;
        case DocxElement::W:
            // The starting value makes a missing scale mean 100 percent. Values outside 1 to 600
            // are ignored, not clamped.
            v = 100;
            ParseDocxInt(value, v);
            if (v >= 1 && v <= 600)
                format[CharAttr::Scale] = int32_t(v);
            break;
        case DocxElement::Spacing:
            if (ParseDocxInt(value, v))
                format[CharAttr::Spacing] = int32_t(std::clamp<int64_t>(v, -DocxMaxTwips, DocxMaxTwips));
            break;
        case DocxElement::Position:
            // The position is in half-points and is stored in whole points, with the fraction cut
            // off: 7 gives 3 and -7 gives -3. The limit is divided by 20 to turn twips into points
            // as well.
            if (ParseDocxInt(value, v))
                format[CharAttr::Raise] =
                    int32_t(std::clamp<int64_t>(v / 2, -DocxMaxTwips / 20, DocxMaxTwips / 20));
            break;
        case DocxElement::Kern:
        case DocxElement::Kerning:
            // 0 is accepted apart from the range, while 1 and negative values are ignored.
            if (ParseDocxInt(value, v) && (v == 0 || (v >= 2 && v <= 2000)))
                format[CharAttr::KerningThreshold] = int32_t(v);
            break;
        case DocxElement::Sz:
            // The size stays in half-points, so 24 stands for 12 points.
            if (ParseDocxInt(value, v) && v >= 2 && v <= 2000)
                format[CharAttr::Size] = int32_t(v);
            break;
        case DocxElement::Lang: {
            // Runs repeat one tag: the last one found is kept.
            if (value != m_languageTag) {
                // The tag and its id must change together, because the comparison above decides
                // whether the stored id can be reused.
                m_languageTag = std::string(value);
                m_languageId = host::LanguageTagToId(value);
            }
            const int32_t language = m_languageId;
            if (language > model::AttributeOf(model::NoLanguage))
                format[CharAttr::Language] = language;
            break;
        }
        case DocxElement::NoProof:
            if (OnOff(child) == 1)
                format[CharAttr::Language] = model::AttributeOf(model::NoLanguage);
            break;
        case DocxElement::RFonts:
            ReadRunFonts(format, child);
            break;
        default:
            if (!m_inStyle)
                NoteRevision(child);
            // The colour is the element's text, not an attribute. The default passes through
            // uint32_t so that it is not sign-extended, and the mask keeps the low 32 bits before
            // the value is stored as int32_t.
            if (child.Name() == "crv:hilite")
                format[CharAttr::Highlight] =
                    int32_t(child.GetTextInt(int64_t(uint32_t(AutoColor))) & 0xFFFFFFFF);
            break;
        }
    }
}

} // namespace packages
