/*
 * Turns the document's formats, tables, information and sections into RTF control words. Character
 * and paragraph attributes go through WriteCharAttr and WriteParFormatDiff, which the body, the
 * style sheet and the list table share; m_inStyleSheet and m_inListTable change what the paragraph
 * words look like there. Numbers in the output point into tables: FontNumber reads the map that
 * WriteFontTable fills, so that table has to be written before anything that names a font, and
 * ListNumber reads a map that must be filled before the list tables. Section properties carry
 * their headers and footers, which are written as ordinary paragraphs inside a group of their own,
 * with the tracked reader state saved around them.
 */
#include "files/rtf/RtfWriter.h"

#include "files/FormatNames.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiTypes.h"
#include "layout/FontManager.h"
#include "host/locale/DateTimeFormat.h"
#include "model/BorderSets.h"
#include "model/DocTypes.h"
#include "model/IsoDates.h"
#include "model/TAutoList.h"
#include "model/Keywords.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace files {

using namespace model;

// ---- character attributes

static bool IsHighlightColor(int32_t color)
{
    // The low byte is red, as in WriteColorTable, so 0xFF0000 here is pure blue and 0x0000FF pure
    // red. A color has to match one of the sixteen exactly; a near shade is not a highlight color.
    static constexpr int32_t Colors[16] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                           0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                           0x000080, 0x008080, 0x808080, 0xC0C0C0};
    return std::find(std::begin(Colors), std::end(Colors), color) != std::end(Colors);
}

// Gives the control word without its backslash. A kind with no case of its own, 5 for example,
// comes out as the heavy long dash rather than as no underline.
static const char* UnderlineWord(int32_t kind)
{
    switch (kind) {
    case 0:
        return "ulnone";
    case 1:
        return "ul";
    case 2:
        return "ulw";
    case 3:
        return "uldb";
    case 4:
        return "uld";
    case 6:
        return "ulth";
    case 7:
        return "uldash";
    case 9:
        return "uldashd";
    case 10:
        return "uldashdd";
    case 11:
        return "ulwave";
    case 20:
        return "ulthd";
    case 23:
        return "ulthdash";
    case 25:
        return "ulthdashd";
    case 26:
        return "ulthdashdd";
    case 27:
        return "ulhwave";
    case 39:
        return "ulldash";
    case 43:
        return "ululdbwave";
    default:
        return "ulthldash";
    }
}

// Writes one attribute without comparing it with anything and without recording it in m_char, so
// the caller decides whether it is needed and keeps the state. An Unset value must be filtered out
// before the call, as the loops over styles and list levels do. An attribute without a case writes
// nothing.
void TRtfWriter::WriteCharAttr(int attribute, int32_t value)
{
    switch (attribute) {
    case CharAttr::Font:
        // The number depends on m_charSet as well as on the font, so the charset has to be right
        // before the font is written.
        WordParam("f", FontNumber(value));
        break;
    case CharAttr::Size:
        WordParam("fs", value);
        break;
    case CharAttr::Bold:
        Toggle("b", value != 0);
        break;
    case CharAttr::Italic:
        Toggle("i", value != 0);
        break;
    case CharAttr::Strike:
        Toggle("strike", value != 0);
        break;
    case CharAttr::DoubleStrike:
        // Unlike the plain toggles, this word takes its state as a number: \striked1 turns double
        // strike on and \striked0 turns it off.
        WordParam("striked", value);
        break;
    case CharAttr::Underline:
        Word(UnderlineWord(value));
        break;
    case CharAttr::UnderlineColor:
        WordParam("ulc", m_ctx.ColorNumber(value));
        break;
    case CharAttr::CharStyle:
        // A negative value names no style, and there is no \cs number for that, so nothing is
        // written.
        if (value >= 0)
            WordParam("cs", value);
        break;
    case CharAttr::SmallCaps:
        Toggle("scaps", value != 0);
        break;
    case CharAttr::AllCaps:
        Toggle("caps", value != 0);
        break;
    case CharAttr::Shadow:
        Toggle("shad", value != 0);
        break;
    case CharAttr::Outline:
        Toggle("outl", value != 0);
        break;
    case CharAttr::Emboss:
        Toggle("embo", value != 0);
        break;
    case CharAttr::Engrave:
        Toggle("impr", value != 0);
        break;
    case CharAttr::Color:
        WordParam("cf", m_ctx.ColorNumber(value));
        break;
    case CharAttr::Highlight: {
        // The shading pattern and its foreground are cleared first, so that the background color
        // shows unmixed.
        Raw("\\chshdng0\\chcfpat0");
        const int32_t number = m_ctx.ColorNumber(value);
        // \highlight is meant for the fixed palette, so another color goes as character shading
        // instead. 0x00FFFF (yellow) gives \chcbpat0 and then \highlight, the zero clearing a
        // shading left from earlier text; 0x123456 gives \chcbpat alone. The automatic color also
        // takes the shading branch.
        if (value != AutoColor && IsHighlightColor(value)) {
            Raw("\\chcbpat0");
            WordParam("highlight", number);
        } else {
            WordParam("chcbpat", number);
        }
        break;
    }
    case CharAttr::VerticalPosition:
        Word(value == 1 ? "super" : value == 2 ? "sub" : "nosupersub");
        break;
    case CharAttr::Scale:
        WordParam("charscalex", value);
        break;
    case CharAttr::Spacing:
        // The spacing is in twips, while \expnd counts quarter points of 5 twips each: 30 twips
        // give 30 * 4 / 20 = 6. The division drops a remainder (7 twips give 1), so \expndtw
        // follows with the exact value.
        WordParam("expnd", value * 4 / 20);
        WordParam("expndtw", value);
        break;
    case CharAttr::Raise:
        if (value < 0)
            WordParam("dn", -2 * int64_t(value));
        else
            WordParam("up", 2 * int64_t(value));
        break;
    case CharAttr::KerningThreshold:
        WordParam("kerning", value);
        break;
    case CharAttr::Language:
        WordParam("lang", value);
        break;
    default:
        break;
    }
}

// ---- paragraph formats

static const char* BorderStyleWord(int32_t style)
{
    // A style without a case, 1 among them, is written as a single line.
    switch (style) {
    case 2:
        return "brdrth";
    case 3:
        return "brdrdb";
    case 5:
        return "brdrhair";
    case 6:
        return "brdrdot";
    case 7:
        return "brdrdash";
    case 8:
        return "brdrdashd";
    case 9:
        return "brdrdashdd";
    case 10:
        return "brdrtriple";
    case 11:
        return "brdrtnthsg";
    case 12:
        return "brdrthtnsg";
    case 13:
        return "brdrtnthtnsg";
    case 14:
        return "brdrtnthmg";
    case 15:
        return "brdrthtnmg";
    case 16:
        return "brdrtnthtnmg";
    case 17:
        return "brdrtnthlg";
    case 18:
        return "brdrthtnlg";
    case 19:
        return "brdrtnthtnlg";
    case 20:
        return "brdrwavy";
    case 21:
        return "brdrwavydb";
    case 22:
        return "brdrdashsm";
    case 23:
        return "brdrdashdotstr";
    case 24:
        return "brdremboss";
    case 25:
        return "brdrengrave";
    case 26:
        return "brdroutset";
    case 27:
        return "brdrinset";
    case NoBorderStyle:
        return "brdrnone";
    default:
        return "brdrs";
    }
}

// The words after the selector apply to the border selected last, so the selector has to come
// first. A border of no style ends after \brdrnone, as width and color would mean nothing. An
// automatic color is left unsaid, and the distance to the text goes out just for paragraph
// borders.
void TRtfWriter::WriteBorder(std::string_view selector, const TBorder& border, bool paragraph)
{
    Word(selector);
    Word(BorderStyleWord(border.Style));
    if (border.Style == NoBorderStyle)
        return;
    WordParam("brdrw", border.Width);
    if (border.Color != AutoColor)
        WordParam("brdrcf", m_ctx.ColorNumber(border.Color));
    if (paragraph)
        WordParam("brsp", border.Spacing);
}

// An unset list or style means that the format says nothing about it, which is not the same as
// taking a list away, so both give false. Inside the style sheet and the list table the answer is
// false as well, since \ls0 is meant for paragraphs.
bool TRtfWriter::ListTakenAway(const TParFormat& format) const
{
    if (m_inStyleSheet || m_inListTable || ListOf(format) != TListHandle::None ||
        IsParAttrUnset(format, ParAttr::List) || IsParAttrUnset(format, ParAttr::Style))
        return false;
    const TStyle* style = m_doc.Styles().Find(format.Style);
    return style && style->HasList();
}

// Writes words for the attributes that are set in `next` and differ from `reference`; one that is
// unset in `next` writes nothing, so formats with gaps may be passed. Some changes back to "none"
// (a table row, borders, a background) produce no word here. WriteParFormat therefore decides
// first whether a difference is enough or \pard has to clear the old values.
void TRtfWriter::WriteParFormatDiff(const TParFormat& next, const TParFormat& reference, bool readerHasNoList)
{
    if (next.FirstIndent != reference.FirstIndent && next.FirstIndent != UnsetWord)
        WordParam("fi", next.FirstIndent);
    if (next.LeftIndent != reference.LeftIndent && next.LeftIndent != UnsetWord)
        WordParam("li", next.LeftIndent);
    // \sl is read together with \slmult, so a change in either writes both. An unset multiple goes
    // as 0, which makes the spacing a measure and not a multiple of lines.
    if ((next.LineSpacing != reference.LineSpacing ||
         next.LineSpacingMultiple != reference.LineSpacingMultiple) &&
        next.LineSpacing != UnsetWord) {
        WordParam("sl", next.LineSpacing);
        WordParam("slmult", next.LineSpacingMultiple == UnsetWord ? 0 : next.LineSpacingMultiple);
    }
    auto differs = [&](int slot) {
        return GetParAttr(next, slot) != GetParAttr(reference, slot) && !IsParAttrUnset(next, slot);
    };
    if (differs(ParAttr::RightIndent))
        WordParam("ri", next.RightIndent);
    // The clamp keeps the index inside the four words: a value above 3 is written as justified, a
    // negative one as left.
    if (differs(ParAttr::Alignment)) {
        static constexpr const char* Words[4] = {"ql", "qc", "qr", "qj"};
        Word(Words[std::clamp(int(next.Alignment), 0, 3)]);
    }
    if (differs(ParAttr::KeepWithNext))
        Word(next.KeepWithNext ? "keepn" : "keepnoff");
    if (differs(ParAttr::KeepTogether))
        Word(next.KeepTogether ? "keep" : "keepoff");
    if (differs(ParAttr::PageBreakBefore))
        Word(next.PageBreakBefore ? "pagebb" : "pagebboff");
    // Outside the style sheet, turning the control on writes \nowidctlpar and then \widctlpar,
    // where the later word holds.
    if (differs(ParAttr::WidowControl)) {
        if (m_inStyleSheet) {
            Word(next.WidowControl ? "widctlpar" : "nowidctlpar");
        } else {
            Word("nowidctlpar");
            if (next.WidowControl)
                Word("widctlpar");
        }
    }
    // The RTF word has the opposite sense of the attribute: \hyphpar allows hyphenation, so it is
    // on when NoHyphenation is 0.
    if (differs(ParAttr::NoHyphenation))
        Toggle("hyphpar", next.NoHyphenation == 0);
    if (differs(ParAttr::SpaceBefore)) {
        // The 280 twips (14 points) serve readers that do not know \sbauto. Raw text does not
        // announce that it ended in a control word, so the delimiter is asked for by hand: without
        // it a following "5" would be read as \sbauto15.
        if (next.SpaceBefore == AutoParagraphSpacing) {
            Raw("\\sb280\\sbauto1");
            m_ctx.PendingDelimiter = true;
        } else {
            WordParam("sb", next.SpaceBefore);
            // A measure alone would leave the automatic spacing on in the reader, so it is turned
            // off when the reference had it.
            if (reference.SpaceBefore == AutoParagraphSpacing)
                WordParam("sbauto", 0);
        }
    }
    if (differs(ParAttr::SpaceAfter)) {
        // Works as for the space before, with \saauto0 when a measure replaces automatic spacing.
        if (next.SpaceAfter == AutoParagraphSpacing) {
            Raw("\\sa280\\saauto1");
            m_ctx.PendingDelimiter = true;
        } else {
            WordParam("sa", next.SpaceAfter);
            if (reference.SpaceAfter == AutoParagraphSpacing)
                WordParam("saauto", 0);
        }
    }
    if (differs(ParAttr::ContextualSpacing))
        Toggle("contextualspace", next.ContextualSpacing != 0);
    if (differs(ParAttr::NoLineNumbers))
        Toggle("noline", next.NoLineNumbers != 0);
    // A style sheet entry gets its number from WriteStyleSheet; an \s here would number the entry
    // anew.
    if (differs(ParAttr::Style) && !m_inStyleSheet)
        WordParam("s", next.Style);
    // A heading style brings its own outline level, so the paragraph does not repeat it.
    if (differs(ParAttr::OutlineLevel)) {
        const TStyle* style = m_doc.Styles().Find(next.Style);
        if (!(style && style->IsHeading()))
            WordParam("outlinelevel", next.OutlineLevel);
    }
    // Writes the whole new tab table, not the stops that changed, and no word removes a stop. That
    // is why WriteParFormat takes this path without \pard just when the table is unchanged or the
    // last one was table 0.
    if (differs(ParAttr::TabTable)) {
        for (uint32_t packed : TabManager().Table(next.TabTable)) {
            const TTabStop stop = UnpackTabStop(packed);
            // A bar tab is complete with \tb and its position; it has neither alignment nor
            // leader.
            if (stop.Kind == TabKind::Bar) {
                WordParam("tb", stop.Position);
                continue;
            }
            if (m_inListTable)
                Word("jclisttab");
            // Alignment and leader words apply to the next \tx, so the position comes last: a
            // right tab with dots at 9360 twips is \tqr\tldot\tx9360. A left tab has no kind word.
            switch (stop.Kind) {
            case TabKind::Center:
                Word("tqc");
                break;
            case TabKind::Right:
                Word("tqr");
                break;
            case TabKind::Decimal:
                Word("tqdec");
                break;
            case TabKind::List:
                Word("jclisttab");
                break;
            default:
                break;
            }
            switch (stop.Leader) {
            case 1:
                Word("tldot");
                break;
            case 2:
                Word("tlhyph");
                break;
            case 3:
                Word("tlul");
                break;
            default:
                break;
            }
            WordParam("tx", stop.Position);
        }
    }
    // A paragraph in a list always carries its level: a reader's level may have been left by
    // a paragraph without a list, which no word of the writer set.
    bool listWritten = false;
    // ListNumber gives 0 for a list that has no number. No \ls is written then, and the level goes
    // out just when it differs by itself.
    if (differs(ParAttr::List) && ListOf(next) != TListHandle::None) {
        const int32_t number = ListNumber(uint32_t(ListOf(next)));
        if (number > 0) {
            WordParam("ls", number);
            listWritten = true;
        }
    }
    if ((listWritten || differs(ParAttr::ListLevel)) && ListOf(next) != TListHandle::None &&
        !IsParAttrUnset(next, ParAttr::ListLevel))
        WordParam("ilvl", next.ListLevel);
    // "No list" on a paragraph whose style has one: a reader gives the style's list to a paragraph
    // that names none, so the list is taken away in words (\ls0 holds until the next \pard).
    if (ListTakenAway(next) && !(readerHasNoList && next.Style == reference.Style))
        WordParam("ls", 0);
    // Only the "on" state of these two has a word. Leaving a table or a collapsed heading needs
    // \pard, which WriteParFormat chooses for that reason.
    if (differs(ParAttr::InTable) && next.InTable)
        Word("intbl");
    if (differs(ParAttr::Collapsed) && next.Collapsed)
        Word("collapsedh");
    // Borders that are none or unset write nothing, so a border that should vanish is not taken
    // away here. WriteParFormat starts from \pard whenever the border set changes.
    if (differs(ParAttr::BorderSet)) {
        const TBorderSet& set = BorderSetAt(next.BorderSet);
        const std::pair<const char*, const TBorder*> borders[5] = {{"brdrt", &set.Top},
                                                                   {"brdrl", &set.Left},
                                                                   {"brdrb", &set.Bottom},
                                                                   {"brdrr", &set.Right},
                                                                   {"brdrbtw", &set.Between}};
        for (const auto& [selector, border] : borders)
            if (border->Style != NoBorderStyle && border->Style != Unset)
                WriteBorder(selector, *border, true);
    }
    // The automatic background writes nothing, so going back to it also relies on \pard.
    if (differs(ParAttr::Background) && next.Background != AutoColor)
        WordParam("cbpat", m_ctx.ColorNumber(next.Background));
}

// Writes the shorter of two ways to reach the new format: the difference from the last paragraph,
// or \pard and the difference from the defaults. Returns false without writing when the formats
// are equal, and leaves it to the caller to record the new format as the last one.
bool TRtfWriter::WriteParFormat(const TParFormat& nextFormat, const TParFormat& lastFormat)
{
    // This is the format the reader is taken to hold after \pard. Its widow control follows the
    // document setting that WriteDocumentSettings announces with \widowctrl; if the two disagreed,
    // paragraphs equal to the default would come out wrong.
    TParFormat def;
    DefaultParFormat(def);
    def.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
    // The level of a paragraph in no list is nothing a reader keeps: it is not compared.
    const auto effective = [&def](TParFormat format) {
        if (ListOf(format) == TListHandle::None)
            format.ListLevel = def.ListLevel;
        return format;
    };
    const TParFormat next = effective(nextFormat);
    const TParFormat last = effective(lastFormat);
    if (SameParFormat(next, last))
        return false;
    // Counts the attributes each way would have to write. If the last paragraph was centered and
    // the next is centered and kept with its next, fromLast is 1 and fromDefault is 2 (given a
    // default that is neither), so \keepn alone is enough.
    int fromLast = 0, fromDefault = 0;
    for (int slot = 0; slot < ParAttr::Count; ++slot) {
        fromLast += GetParAttr(next, slot) != GetParAttr(last, slot);
        fromDefault += GetParAttr(next, slot) != GetParAttr(def, slot);
    }
    // A flag may stay as it is or go on without \pard; one that goes off asks for \pard. The "off"
    // words of WriteParFormatDiff serve where the reference is unset, as in a style's own
    // overrides.
    auto equalOrOn = [&](int slot) {
        return GetParAttr(next, slot) == GetParAttr(last, slot) || GetParAttr(next, slot) != 0;
    };
    // A level that changes is written with the list (\ilvl goes with \ls).
    const bool expressible = (ListOf(next) == ListOf(last) || ListOf(next) != TListHandle::None) &&
                             equalOrOn(ParAttr::KeepWithNext) && equalOrOn(ParAttr::KeepTogether) &&
                             equalOrOn(ParAttr::PageBreakBefore) && equalOrOn(ParAttr::ContextualSpacing) &&
                             equalOrOn(ParAttr::InTable) &&
                             (next.NoLineNumbers == last.NoLineNumbers || next.NoLineNumbers == 0) &&
                             (next.OutlineLevel == last.OutlineLevel || next.OutlineLevel != 9) &&
                             (next.TabTable == last.TabTable || last.TabTable == 0) &&
                             (last.Collapsed == 0) && next.BorderSet == last.BorderSet &&
                             next.Background == last.Background;
    // Besides flags going off, \pard is used when a list ends, when tab stops replace others, when
    // borders or background change, when the outline level returns to 9, when line numbers get
    // suppressed and after a collapsed paragraph. On equal counts the difference wins, as it saves
    // the \pard itself.
    if (expressible && fromLast <= fromDefault) {
        // When the last paragraph had its style's list taken away, the reader still holds that
        // \ls0, so it is not repeated for the same style. After \pard it is gone, and the call
        // below leaves the parameter false.
        WriteParFormatDiff(next, last, ListTakenAway(last));
    } else {
        Word("pard");
        WriteParFormatDiff(next, def);
    }
    return true;
}

// ---- tables of the document

int32_t TRtfWriter::WrittenFont(int32_t font) const
{
    // The canonical font is looked up once per font and kept. The map is mutable so that this
    // const method can fill it.
    const auto it = m_canonicalFonts.find(font);
    if (it != m_canonicalFonts.end())
        return it->second;
    return m_canonicalFonts[font] = int32_t(CanonicalFont(font));
}

// Gives the \f number of a font in the current charset. A font that is not in the table gets 0,
// which is the first entry written. The clamp keeps m_charSet inside the nine numbers kept for
// each font.
int32_t TRtfWriter::FontNumber(int32_t font) const
{
    const uint32_t value = uint32_t(WrittenFont(font));
    const auto it = m_fontNumbers.find(value);
    if (it == m_fontNumbers.end())
        return 0;
    return it->second[size_t(std::clamp(m_charSet, 0, 8))];
}

// Gives 0 for a list without a number, which callers take as "write no \ls".
int32_t TRtfWriter::ListNumber(uint32_t list) const
{
    const auto it = m_listNumbers.find(list);
    return it == m_listNumbers.end() ? 0 : it->second;
}

/// The font table's family word of a pitch-and-family byte; nullptr when it names none.
static const char* FamilyWord(uint8_t pitchAndFamily)
{
    namespace pf = host::pitchfamily;
    switch (pitchAndFamily & pf::FamilyMask) {
    case pf::Roman:
        return "froman";
    case pf::Swiss:
        return "fswiss";
    case pf::Modern:
        return "fmodern";
    case pf::Script:
        return "fscript";
    case pf::Decorative:
        return "fdecor";
    default:
        return nullptr;
    }
}

// Writes one entry for each charset a font is used with, and fills the map FontNumber reads. With
// a mask of 0x28 (bits 3 and 5) and next at 4, the font becomes \f4 for index 3 and \f5 for index
// 5; the other seven indexes then point to 4, the number of the lowest set bit.
void TRtfWriter::WriteFontTable()
{
    Raw("{");
    Word("fonttbl");
    int32_t next = 0;
    for (const auto& [handle, mask] : m_used.Fonts) {
        const bool symbol = IsSymbolFont(TFontHandle(handle));
        // A symbol font is written with charset index 0 alone, and other fonts never with it. If
        // that leaves no bit, index 3 is taken, the same one m_charSet starts with, so each font
        // has at least one entry and the search for the lowest set bit finds one.
        uint16_t set = symbol ? uint16_t(1) : uint16_t(mask & ~1u);
        if (set == 0)
            set = 1u << 3;
        std::array<int32_t, 9> numbers;
        numbers.fill(next);
        std::u16string name = FontNameOf(TFontHandle(handle));
        // A ";" ends a name in the table: of a list of names, the first.
        name = name.substr(0, name.find(u';'));
        if (name.empty())
            name = u"Times New Roman";
        // What the documents said of the face, not what the face shown in its place has.
        const layout::TFaceDescription said = layout::DescriptionOfFont(TFontHandle(handle));
        for (int k = 0; k < 9; ++k) {
            if (!(set & (1u << k)))
                continue;
            numbers[size_t(k)] = next;
            Raw("{");
            WordParam("f", next);
            if (const char* family = FamilyWord(said.PitchAndFamily))
                Word(family);
            WordParam("fcharset", CharSetOfIndex(k));
            // Pitch 0 means no particular pitch and is left out; 1 is fixed and 2 variable.
            if (const int pitch = said.PitchAndFamily & host::pitchfamily::PitchMask;
                pitch == 1 || pitch == 2)
                WordParam("fprq", pitch);
            if (said.HasPanose()) {
                // Ten bytes give twenty digits, and one place is kept for the terminator. Each
                // call writes two digits and a terminator that the next call overwrites, so the
                // array must not grow beyond ten bytes without a larger buffer.
                char hex[21];
                for (size_t i = 0; i < said.Panose.size(); ++i)
                    std::snprintf(hex + 2 * i, 3, "%02x", said.Panose[i]);
                Raw("{\\*\\panose ");
                Raw(std::string_view(hex, 20));
                Raw("}");
            } else {
                // The space ends the last control word before the name. After a panose group the
                // closing brace has already done that.
                Raw(" ");
            }
            Text(name);
            Raw(";}");
            ++next;
        }
        // Charsets not written use the font's first number.
        for (int k = 0; k < 9; ++k)
            if (!(set & (1u << k)))
                numbers[size_t(k)] = numbers[size_t(std::countr_zero(set))];
        // FontNumber searches by the canonical font, so the used fonts have to be listed under
        // their canonical handles; under another handle the font would be written as number 0.
        m_fontNumbers[handle] = numbers;
    }
    Raw("}");
}

// The first, empty entry is the automatic color and has number 0, so the loop starts at 1 and
// Colors[0] is never written as a value. Colors must be complete before this runs, since later
// numbers refer to places in this table. The low byte is red: 0x0080FF gives
// \red255\green128\blue0.
void TRtfWriter::WriteColorTable()
{
    Raw("{");
    Word("colortbl");
    Raw(";");
    for (size_t i = 1; i < m_ctx.Colors.size(); ++i) {
        const int32_t color = m_ctx.Colors[i];
        WordParam("red", color & 0xFF);
        WordParam("green", (color >> 8) & 0xFF);
        WordParam("blue", (color >> 16) & 0xFF);
        Raw(";");
    }
    Raw("}");
}

// A style's number is its position in the list, and the \s and \cs words of the body refer to it,
// so no entry may be skipped. Each entry holds the full format, resolved through the styles it is
// based on, and then in \stloverrides just what the style sets itself.
void TRtfWriter::WriteStyleSheet()
{
    m_inStyleSheet = true;
    Raw("{");
    Word("stylesheet");
    TStyleList& styles = m_doc.Styles();
    TCharFormat defChar = DefaultCharFormatRef();
    TParFormat defPar;
    DefaultParFormat(defPar);
    defPar.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const TStyle& style = styles.At(i);
        const bool characterStyle = style.Kind == model::StyleKind::Character;
        if (characterStyle) {
            // The \* lets a reader that does not know character styles skip the entry. \additive
            // makes the style add to the paragraph's format instead of replacing it.
            Raw("{\\*");
            WordParam("cs", i);
            Word("additive");
        } else {
            Raw("{");
            // An entry without a number is style 0 to a reader.
            if (i > 0)
                WordParam("s", i);
        }
        if (style.HotKey != 0) {
            Raw("{\\*");
            Word("keycode");
            Raw(" ");
            // The low bits hold the modifiers (1 shift, 2 alt, 4 ctrl) and the next byte the key.
            // 0x7405 is shift and ctrl with key 0x74 = 116, written as \fn5.
            if (style.HotKey & 1)
                Word("shift");
            if (style.HotKey & 4)
                Word("ctrl");
            if (style.HotKey & 2)
                Word("alt");
            Raw(" ");
            const uint32_t key = (style.HotKey >> 8) & 0xFF;
            // Codes 112 to 135 are the function keys F1 to F24. Other keys are written as the
            // character with the same code.
            if (key >= 112 && key <= 135) {
                WordParam("fn", key - 111);
            } else {
                const char16_t c = char16_t(key);
                Text(std::u16string_view(&c, 1));
            }
            Raw("}");
        }
        if (style.BasedOn >= 0)
            WordParam("sbasedon", style.BasedOn);
        if (!characterStyle)
            WordParam("snext", style.Next);
        TCharFormat resolvedChar;
        TParFormat resolvedPar;
        style.ResolveFormat(&resolvedChar, &resolvedPar, 0);
        // Closing the entry's group gives the reader back the format from before it, so the
        // tracked format and charset are put back at the end of each entry.
        const TCharFormat savedChar = m_char;
        const int savedCharSet = m_charSet;
        for (int a = 0; a < CharAttr::Count; ++a)
            if (resolvedChar[a] != Unset && resolvedChar[a] != defChar[a] && a != CharAttr::CharStyle)
                WriteCharAttr(a, resolvedChar[a]);
        // The level is cleared here because WriteParFormatDiff could not recognize the heading: it
        // looks at the style named in the format, and the line below sets that to the default one.
        // Level 9 is body text and needs no word.
        if (style.IsHeading() || resolvedPar.OutlineLevel == 9)
            resolvedPar.OutlineLevel = defPar.OutlineLevel;
        resolvedPar.Style = defPar.Style;
        WriteParFormatDiff(resolvedPar, defPar);
        // The style's own differences from its based-on style.
        Raw("{\\*");
        Word("stloverrides");
        for (int a = 0; a < CharAttr::Count; ++a)
            if (style.CharFormat[a] != Unset && a != CharAttr::CharStyle)
                WriteCharAttr(a, style.CharFormat[a]);
        // Compared with a format in which nothing is set, each attribute the style sets counts as
        // different and is written, even when it equals the default. A style that turns "keep with
        // next" off thus gives \keepnoff, which the resolved format above would not show.
        TParFormat own = style.ParFormat;
        own.Style = UnsetWord;
        TParFormat unset;
        ClearParFormat(unset);
        WriteParFormatDiff(own, unset);
        Raw("} ");
        // The brace has ended the last control word. A delimiter still owed would put one more
        // space before the name.
        m_ctx.PendingDelimiter = false;
        std::u16string name = style.Name;
        const std::u16string& read = style.ReadName;
        // True when the text is the file name or the display name of this very built-in style.
        auto names = [&style](const std::u16string& text) {
            return BuiltInStyleIdOfName(text) == style.BuiltInId ||
                   BuiltInStyleIdOfDisplayName(text) == style.BuiltInId;
        };
        // Both the name read and the present name must still stand for the same built-in style. If
        // the style was renamed since, the new name is written and not the old one.
        if (style.BuiltInId >= 0 && !read.empty() && names(read) && names(style.Name)) {
            // A built-in style keeps the name its file gave it, in its case and language.
            name = read;
        } else if (style.UsesLowerCaseName()) {
            // Only the letters A to Z change, so "Heading 1" becomes "heading 1" and an accented
            // capital stays.
            for (char16_t& c : name)
                if (c >= 'A' && c <= 'Z')
                    c = char16_t(c - 'A' + 'a');
        }
        // A semicolon ends the name: one inside it is written as its code.
        size_t start = 0;
        // "Body;Text" is written as "Body", the code \'3b and "Text", with start moving from 0 to
        // 5. A name without a semicolon skips the loop and goes out whole below.
        for (size_t semicolon = name.find(u';'); semicolon != std::u16string::npos;
             semicolon = name.find(u';', start)) {
            Text(std::u16string_view(name).substr(start, semicolon - start));
            HexByte(';');
            start = semicolon + 1;
        }
        Text(std::u16string_view(name).substr(start));
        Raw(";}");
        m_char = savedChar;
        m_charSet = savedCharSet;
    }
    // The reader keeps these entries as character styles, and a footnote
    // reference style makes it wrap the marks of notes in objects: a document
    // without them gets none, so that a file written and read keeps its styles
    // and its notes. A document that has them refers to its own.
    m_defaultStyleNumber = styles.IndexOfName(u"Default Paragraph Font");
    m_footnoteStyleNumber = styles.IndexOfName(u"Footnote Reference");
    m_endnoteStyleNumber = styles.IndexOfName(u"Endnote Reference");
    Raw("}");
    m_inStyleSheet = false;
}

// Writes two linked tables: the definitions, and one override for each list. A paragraph's \ls
// names an override, whose \listid leads to the definition, so both loops have to give a list the
// same number. The list numbers must be assigned before this runs.
void TRtfWriter::WriteListTables()
{
    m_inListTable = true;
    Raw("{\\*");
    Word("listtable");
    // The pictures come first because \levelpicture below is a position among them.
    WriteListPictures();
    TParFormat defPar;
    DefaultParFormat(defPar);
    for (uint32_t handle : m_used.Lists) {
        // The pointer is used without a test, so each handle in the used lists has to belong to an
        // existing list.
        const TAutoList* list = TAutoList::FromHandle(TListHandle(handle));
        const int32_t number = ListNumber(handle);
        Raw("{");
        Word("list");
        if (list->IsSimple())
            Word("listsimple");
        for (int l = 0; l < list->LevelsInUse(); ++l) {
            const TListLevel& level = list->Levels[size_t(l)];
            Raw("{");
            Word("listlevel");
            WordParam("levelstartat", level.StartValue);
            WordParam("levelnfc", level.NumberFormat);
            if (const int32_t picture = ListPictureNumber(level.PictureBullet); picture >= 0)
                WordParam("levelpicture", picture);
            WordParam("leveljc", level.Alignment);
            Raw("{");
            Word("leveltext");
            Raw(" ");
            // The level text starts with its length as a single byte, hence the limit of 255.
            HexByte(uint8_t(std::min<size_t>(level.LevelText.size(), 255)));
            // Characters below 32 are placeholders for level numbers and must go as bytes, not as
            // text. A first level shown as "1." has the text {0, '.'} and is written as \'02\'00
            // followed by the dot.
            for (char16_t c : level.LevelText) {
                if (c < 32)
                    HexByte(uint8_t(c));
                else if (c >= 128)
                    UnicodeChar(c);
                else
                    Text(std::u16string_view(&c, 1));
            }
            Raw(";}{");
            Word("levelnumbers");
            Raw(" ");
            // Tells the reader where the placeholders stand in the level text, counted with the
            // length byte: \'01 for the example above.
            for (char position : BuildLevelNumberPositions(level.LevelText))
                HexByte(uint8_t(position));
            Raw(";}");
            WordParam("levelfollow", level.Follower);
            if (level.NoRestart)
                Word("levelnorestart");
            if (level.Legal)
                Word("levellegal");
            for (int a = 0; a < CharAttr::Count; ++a)
                if (level.NumberCharFormat[a] != Unset && a != CharAttr::CharStyle)
                    WriteCharAttr(a, level.NumberCharFormat[a]);
            TParFormat format = level.LevelParFormat;
            FillUnsetParAttrs(format, defPar);
            WriteParFormatDiff(format, defPar);
            Raw("}");
        }
        // List number 3 gets the id 65538. The override table repeats this sum, and the two must
        // stay the same.
        WordParam("listid", int64_t(number) + 65535);
        Raw("}");
    }
    Raw("}{\\*");
    Word("listoverridetable");
    for (uint32_t handle : m_used.Lists) {
        const int32_t number = ListNumber(handle);
        Raw("{");
        Word("listoverride");
        WordParam("listid", int64_t(number) + 65535);
        // No level is overridden, so the override uses the definition as it stands.
        WordParam("listoverridecount", 0);
        WordParam("ls", number);
        Raw("}");
    }
    Raw("}");
    m_inListTable = false;
}

// ---- information and settings

void TRtfWriter::WriteInfo()
{
    // The generator goes in a skippable group of its own, ahead of the information group. In what
    // follows, empty texts, dates that are not after the origin and counts of zero are left out,
    // while the version is written always.
    Raw("{\\*\\generator Corvalen Word Processor 1.3.10.1;}");
    Raw("{");
    Word("info");
    const TDocProperties& properties = m_doc.Properties;
    // A document that records no last author names its author as the operator; with neither, the
    // group is left out.
    const std::u16string& lastAuthor =
        properties.LastAuthor.empty() ? properties.Author : properties.LastAuthor;
    if (!lastAuthor.empty())
        TextDestination("operator", lastAuthor, true);
    // No date before the days' origin: a file's empty date (the year 1601) is none.
    auto writeDate = [&](std::string_view word, double value) {
        if (value <= 0)
            return;
        host::TLocalTime time;
        DecodeDays(value, time);
        Raw("{");
        Word(word);
        WordParam("yr", time.Year);
        WordParam("mo", time.Month);
        WordParam("dy", time.Day);
        WordParam("hr", time.Hour);
        WordParam("min", time.Minute);
        WordParam("sec", time.Second);
        Raw("}");
    };
    writeDate("creatim", properties.Created);
    // A save time equal to the creation time tells the reader nothing new.
    if (properties.LastSaved != properties.Created)
        writeDate("revtim", properties.LastSaved);
    writeDate("printim", properties.Printed);
    if (!properties.Title.empty())
        TextDestination("title", properties.Title, false);
    if (!properties.Subject.empty())
        TextDestination("subject", properties.Subject, false);
    if (!properties.Author.empty())
        TextDestination("author", properties.Author, true);
    // A recovery copy names the document it keeps and that document's format, so that a later
    // start restores it under its own name.
    if (m_ctx.Options().Purpose == TSavePurpose::RecoveryCopy) {
        // A document that was never saved has no name to go back to, so the copy records its
        // format alone.
        if (!m_doc.GetStateFlag(TStateFlag::NeverSaved))
            StarTextDestination("autosavedorigname", m_ctx.Options().FileName);
        StarTextDestination("autosavedorigfmt", host::Utf8ToUtf16(FormatDisplayName(m_doc.FormatCode)));
    }
    StarTextDestination("manager", properties.Manager);
    StarTextDestination("company", properties.Company);
    StarTextDestination("category", properties.Category);
    if (!properties.Keywords.empty())
        TextDestination("keywords", properties.Keywords, false);
    if (!properties.Comments.empty())
        TextDestination("doccomm", properties.Comments, true);
    const TRecordedStatistics& statistics = m_doc.Settings.Statistics;
    if (statistics.CharactersWithSpaces > 0) {
        Raw("{");
        WordParam("nofcharsws", statistics.CharactersWithSpaces);
        Raw("}");
    }
    if (statistics.Characters > 0)
        WordParam("nofchars", statistics.Characters);
    if (statistics.Words > 0)
        WordParam("nofwords", statistics.Words);
    if (statistics.Pages > 0)
        WordParam("nofpages", statistics.Pages);
    Raw("{");
    WordParam("version", m_doc.Settings.Version);
    Raw("}");
    const TWritingTarget& target = m_doc.Settings.WritingTarget;
    // The target stays with the document itself: it is not written into a copy, nor when its value
    // is 0.
    if (target.Value != 0 && !(m_ctx.Options().Flags & SavingFlag::Copy)) {
        WordParam("wrttargtype", target.Kind);
        WordParam("wrttarg", target.Value);
        WordParam("wrttargrelto", target.CountedFrom);
    }
    Raw("}");
}

// The word comes without a backslash, so that WriteSectionFormat can put "\s" before it: "ftnnar"
// gives \sftnnar, the section's form. A format without a case is written as Arabic numerals.
static const char* NoteNumberingWord(int32_t format, bool endnotes)
{
    switch (format) {
    case 1:
        return endnotes ? "aftnnruc" : "ftnnruc";
    case 2:
        return endnotes ? "aftnnrlc" : "ftnnrlc";
    case 3:
        return endnotes ? "aftnnauc" : "ftnnauc";
    case 4:
        return endnotes ? "aftnnalc" : "ftnnalc";
    case 9:
        return endnotes ? "aftnnchi" : "ftnnchi";
    default:
        return endnotes ? "aftnnar" : "ftnnar";
    }
}

void TRtfWriter::WriteDocumentSettings()
{
    const int32_t zoom = m_doc.View().Zoom();
    if (zoom != 100)
        WordParam("viewscale", zoom);
    switch (m_doc.View().GetZoomMode()) {
    case TZoomMode(1):
        Word("viewzk2");
        break;
    case TZoomMode(2):
        Word("viewzk3");
        break;
    case TZoomMode(3):
    case TZoomMode(4):
        Word("viewzk1");
        break;
    default:
        break;
    }
    // 720 twips, half an inch, is what a reader takes when \deftab is missing.
    if (m_doc.DefaultTabWidth() != 720)
        WordParam("deftab", m_doc.DefaultTabWidth());
    Raw("\\htmautsp\\useltbaln\\alntblind");
    m_ctx.PendingDelimiter = true;
    // New paragraphs of the reader take their widow control from here.
    if (m_doc.Settings.DefaultWidowControl)
        Word("widowctrl");
    // Everything below depends on section 0 being there; the hyphenation words come after this
    // point too, so they are left out along with the note words.
    if (m_doc.Sections().Count() == 0)
        return;
    // The note words of the whole document are taken from its first section. Each section then
    // gives its own in WriteSectionFormat, with the section forms of the words.
    const TSection& first = *m_doc.Sections().At(0);
    if (first.Footnotes.Position == 1)
        Word("ftnbj");
    else if (first.Footnotes.Position == 2)
        Word("ftntj");
    Word(NoteNumberingWord(first.Footnotes.NumberFormat, false));
    if (first.Footnotes.Start != 1)
        WordParam("ftnstart", first.Footnotes.Start);
    if (first.Footnotes.Restart == 1)
        Word("ftnrestart");
    else if (first.Footnotes.Restart == 2)
        Word("ftnrstpg");
    if (m_doc.Hyphenation.Automatic)
        WordParam("hyphauto", 1);
    if (!m_doc.Hyphenation.Capitals)
        WordParam("hyphcaps", 0);
    if (m_doc.Hyphenation.ZoneTwips != 360)
        WordParam("hyphhotz", m_doc.Hyphenation.ZoneTwips);
    if (m_doc.Hyphenation.ConsecutiveLimit != 0)
        WordParam("hyphconsec", m_doc.Hyphenation.ConsecutiveLimit);
    // Position 0 puts the endnotes at the end of the section and 3 at the end of the document;
    // other positions write nothing.
    if (first.Endnotes.Position == 0)
        Word("aendnotes");
    else if (first.Endnotes.Position == 3)
        Word("aenddoc");
    Word(NoteNumberingWord(first.Endnotes.NumberFormat, true));
    if (first.Endnotes.Start != 1)
        WordParam("aftnstart", first.Endnotes.Start);
    if (first.Endnotes.Restart == 1)
        Word("aftnrestart");
}

// ---- sections

void TRtfWriter::WriteSectionFormat(const TSection& section, bool first)
{
    // The first section written is compared with cleared parameters, so its sizes go out in the
    // words for the whole document. Later sections are compared with the section where the range
    // starts, whose sizes the reader then holds. If that one is 12240 twips wide, a later section
    // of the same width writes nothing and one of 15840 gives \pgwsxn15840.
    TPageParams reference;
    ClearPageParams(reference);
    const bool rangeSection = first;
    if (!rangeSection && m_doc.Sections().Count() > 0) {
        // The ranges are brought up to date before the lookup by paragraph. If no section is
        // found, the reference stays cleared and the sizes are written in full.
        m_doc.Sections().UpdateSectionRanges();
        if (TSection* start = m_doc.Sections().SectionOfParagraph(m_firstParagraph))
            reference = start->PageParams;
    }
    const TPageParams& page = section.PageParams;
    // These pairs and the two word lists below share one order, so a change in one has to be made
    // in the other two.
    const std::pair<int32_t, int32_t> values[6] = {
        {page.PaperWidth, reference.PaperWidth}, {page.PaperHeight, reference.PaperHeight},
        {page.LeftMargin, reference.LeftMargin}, {page.RightMargin, reference.RightMargin},
        {page.TopMargin, reference.TopMargin},   {page.BottomMargin, reference.BottomMargin}};
    static constexpr const char* FirstWords[6] = {"paperw", "paperh", "margl", "margr", "margt", "margb"};
    static constexpr const char* LaterWords[6] = {"pgwsxn",   "pghsxn",   "marglsxn",
                                                  "margrsxn", "margtsxn", "margbsxn"};
    for (int i = 0; i < 6; ++i)
        if (values[i].first != values[i].second)
            WordParam(first ? FirstWords[i] : LaterWords[i], values[i].first);
    if (page.Orientation == 1)
        Word("lndscpsxn");
    // Mirrored margins, like the facing pages below, are set for the whole document in RTF, so
    // they go out with the first section alone.
    if (first && page.MirrorMargins)
        Word("margmirror");
    if (page.HeaderDistance != 720)
        WordParam("headery", page.HeaderDistance);
    if (page.FooterDistance != 720)
        WordParam("footery", page.FooterDistance);
    if (first && page.OddEvenHeaders)
        Word("facingp");
    if (page.TitlePage)
        Word("titlepg");
    if (!page.EndnotesNotAtEnd)
        Word("endnhere");
    switch (section.PageNumberFormat) {
    case 0:
        Word("pgndec");
        break;
    case 2:
        Word("pgnucltr");
        break;
    case 3:
        Word("pgnlcrm");
        break;
    case 4:
        Word("pgnucrm");
        break;
    // Format 1, and a number without a case, gives lower-case letters and not decimal numbers.
    default:
        Word("pgnlcltr");
        break;
    }
    // -1 means that the numbers go on from the section before. Any other value restarts them
    // there, 0 included.
    if (section.PageNumberStart == -1) {
        Word("pgncont");
    } else {
        Word("pgnrestart");
        WordParam("pgnstarts", section.PageNumberStart);
    }
    const TSectionFormat& format = section.Format;
    if (format.ColumnCount > 1) {
        WordParam("cols", format.ColumnCount);
        if (format.Spacing != 720)
            WordParam("colsx", format.Spacing);
        if (!format.EqualColumns) {
            // Each \colno selects the column that the next words describe, counted from 1. The
            // last column has no space after it, so two columns give \colno1\colw\colsr and
            // \colno2\colw with their values. The bound keeps the index inside the stored columns.
            for (int c = 0; c < std::min(format.ColumnCount, int32_t(MaxColumns)); ++c) {
                WordParam("colno", c + 1);
                WordParam("colw", format.Columns[size_t(c)].Width);
                if (c + 1 < format.ColumnCount)
                    WordParam("colsr", format.Columns[size_t(c)].SpaceAfter);
            }
        }
        if (format.LineBetween)
            Word("linebetcol");
    }
    // Headers and footers belong to the section's properties, so they have to come before the
    // section's text.
    WriteHeadersFooters(section);
    const TNoteSettings& footnotes = section.Footnotes;
    Word(footnotes.Position == 2 ? "sftntj" : "sftnbj");
    WordParam("sftnstart", footnotes.Start);
    Word(footnotes.Restart == 0 ? "sftnrstcont" : footnotes.Restart == 1 ? "sftnrestart" : "sftnrstpg");
    // The two raw pieces join into one control word, such as \sftnnar; a call of Word for each
    // would make two words of them. The backslash of the next word ends it here, but after the
    // endnote word nothing certain follows, so the delimiter is asked for there.
    Raw("\\s");
    Raw(NoteNumberingWord(footnotes.NumberFormat, false));
    const TNoteSettings& endnotes = section.Endnotes;
    WordParam("saftnstart", endnotes.Start);
    Word(endnotes.Restart == 1 ? "saftnrestart" : "saftnrstcont");
    Raw("\\s");
    Raw(NoteNumberingWord(endnotes.NumberFormat, true));
    m_ctx.PendingDelimiter = true;
    // A count of 0 means no line numbers, and distance, start and restart are then left out too.
    if (page.LineNumberCountBy > 0) {
        WordParam("linemod", page.LineNumberCountBy);
        if (page.LineNumberDistance != 0)
            WordParam("linex", page.LineNumberDistance);
        if (page.LineNumberStart > 1)
            WordParam("linestarts", page.LineNumberStart);
        if (page.LineNumberRestart == 1)
            Word("linerestart");
        else if (page.LineNumberRestart == 2)
            Word("linecont");
    }
    TDocRange range;
    // A negative end offset stands for the end of the paragraph, so it is replaced by the
    // paragraph's length.
    MakeRange(m_firstParagraph, m_startOffset, m_lastParagraph,
              m_endOffset < 0 ? m_doc.ParagraphLength(m_lastParagraph) : m_endOffset, range);
    // Tells a reader that the output holds the section to its end. WriteHeadersFooters makes the
    // same test, so a section marked this way is also one whose headers were written.
    if (section.RangeReachesEnd(range))
        Word("sectfullsaved");
}

// A kind without a case writes nothing, which leaves the reader at RTF's default, a break to a new
// page.
void TRtfWriter::WriteSectionBreakKind(const TSection& section)
{
    switch (section.Format.BreakKind) {
    case TBreakKind::Continuous:
        Word("sbknone");
        break;
    case TBreakKind::EvenPage:
        Word("sbkeven");
        break;
    case TBreakKind::OddPage:
        Word("sbkodd");
        break;
    default:
        break;
    }
}

// Collects the header and footer containers with their words, sorts them by place in the document
// and writes them. A section whose end lies outside the written range gets none, so copying a few
// words does not carry its headers along.
void TRtfWriter::WriteHeadersFooters(const TSection& section)
{
    TDocRange range;
    MakeRange(m_firstParagraph, m_startOffset, m_lastParagraph,
              m_endOffset < 0 ? m_doc.ParagraphLength(m_lastParagraph) : m_endOffset, range);
    if (!section.RangeReachesEnd(range))
        return;
    const auto& slots = section.HeadersFooters;
    // The words are kept as strings, because most are joined together on the spot and a view of
    // them would not outlive the call.
    std::vector<std::pair<const TField*, std::string>> blocks;
    for (int footer = 0; footer < 2; ++footer) {
        const TField* left =
            slots[size_t(footer ? HeaderFooterSlot::LeftFooter : HeaderFooterSlot::LeftHeader)];
        const TField* right =
            slots[size_t(footer ? HeaderFooterSlot::RightFooter : HeaderFooterSlot::RightHeader)];
        const TField* firstPage =
            slots[size_t(footer ? HeaderFooterSlot::FirstFooter : HeaderFooterSlot::FirstHeader)];
        const char* base = footer ? "footer" : "header";
        // Empty ones too: an empty paragraph still takes its line, and a header below the top
        // margin moves the text down.
        auto add = [&](const TField* container, const std::string& word) {
            if (container)
                blocks.emplace_back(container, word);
        };
        // Without a left container the right one serves all pages under the plain word \header.
        // With one, they split into \headerr and \headerl. The first page has its own word,
        // \headerf, in both cases.
        if (!left) {
            add(right, base);
        } else {
            add(right, std::string(base) + "r");
            add(left, std::string(base) + "l");
        }
        add(firstPage, std::string(base) + "f");
    }
    // In the order of their story, which is the order a file gave them in.
    std::stable_sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) {
        // Containers that start in the same paragraph keep the order in which they were added, as
        // the sort is stable.
        return a.first->Start.Paragraph < b.first->Start.Paragraph;
    });
    for (const auto& [container, word] : blocks)
        WriteHeaderFooter(container, word);
}

// Writes the container's paragraphs with the body's own methods, which change the tracked formats.
// When the group closes, the reader returns to what it held before, so the four saved values are
// put back after the brace; otherwise the next body text would be compared with the header's last
// format.
void TRtfWriter::WriteHeaderFooter(const TField* container, std::string_view word)
{
    const TCharFormat savedWant = m_want;
    const TCharFormat savedChar = m_char;
    const int savedCharSet = m_charSet;
    const TParFormat savedPar = m_lastPar;
    Raw("{");
    Word(word);
    // The group starts from default formatting, so that nothing is left out on the strength of the
    // text written before it.
    ResetFormat();
    const int32_t first = container->Start.Paragraph;
    // An end before the start still gives one paragraph, so the group is not empty; the loop also
    // stops at the document's last paragraph.
    const int32_t last = std::max(first, container->End.Paragraph);
    // Every paragraph with its end: a last one written without it loses its tab stops when it is
    // read back, and an empty last one goes.
    for (int32_t index = first; index <= last && index < m_doc.ParagraphCount(); ++index)
        WriteParagraph(index, 0, -1);
    Raw("}");
    m_char = savedChar;
    m_want = savedWant;
    m_charSet = savedCharSet;
    m_lastPar = savedPar;
}

} // namespace files
