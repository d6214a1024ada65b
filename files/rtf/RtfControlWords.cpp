// The effect of the RTF control words: character and paragraph formats,
// special characters, tabs, borders, table rows and cells, sections, notes,
// document settings, and the ends of paragraphs, cells, rows and sections.

#include "files/rtf/RtfReader.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/PostLoadInternal.h"

#include "platform/settings/OptionRecords.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <cstring>

namespace files {

using namespace model;

/// Lengths of the model are kept within 22 inches, the most a page allows.
constexpr int32_t MaxTwips = 31680;

static int32_t Clamp(int64_t value, int64_t low, int64_t high)
{
    return int32_t(std::clamp(value, low, high));
}

static int16_t Length16(int32_t value)
{
    return int16_t(Clamp(value, -MaxTwips, MaxTwips));
}

bool TRtfReader::TargetIsMainText() const
{
    return !m_doc.GetStateFlag(TStateFlag::TargetNotMainText);
}

bool TRtfReader::TargetInTable() const
{
    return m_doc.GetStateFlag(TStateFlag::TargetInTable);
}

bool TRtfReader::TablesForbidden() const
{
    return m_doc.GetStateFlag(TStateFlag::TablesNotAllowed);
}

int32_t TRtfReader::ColorParam(const TRtfToken& token) const
{
    const int32_t index = token.Param;
    if (index < 0 || size_t(index) >= m_colors.size())
        return AutoColor;
    return m_colors[size_t(index)];
}

bool TRtfReader::SuppressedInToc(const TCharFormat& cf, int attribute, int32_t value) const
{
    if (!(m_flags & RtfFlag::InToc) || attribute == CharAttr::CharStyle || attribute == CharAttr::Highlight ||
        attribute == CharAttr::Language)
        return false;
    const int32_t style = cf[CharAttr::CharStyle];
    if (std::find(m_ctx.CharacterStyles.begin(), m_ctx.CharacterStyles.end(), style) == m_ctx.CharacterStyles.end())
        return false;
    const TStyle* found = m_ctx.Styles->Find(style);
    return found && host::EqualIgnoringAsciiCase(found->Name, u"Hyperlink") && found->CharFormat[attribute] == value;
}

void TRtfReader::SetCharAttr(TCharFormat& cf, int attribute, int32_t value, bool onlyWhenChanged)
{
    if (onlyWhenChanged && cf[attribute] == value)
        return;
    if (SuppressedInToc(cf, attribute, value))
        return;
    cf[attribute] = value;
    m_ctx.Paragraph->AppendCode(uint8_t(attribute), value);
}

const TRtfFont& TRtfReader::FontOfNumber(int32_t number) const
{
    auto it = std::lower_bound(m_fonts.begin(), m_fonts.end(), number,
                               [](const TRtfFont& font, int32_t n) { return font.Number < n; });
    if (it != m_fonts.end() && it->Number == number)
        return *it;
    return m_default;
}

void TRtfReader::ApplyFont(TCharFormat& cf, int32_t number)
{
    const TRtfFont& font = FontOfNumber(number);
    m_charSet = font.CharSet == Unset ? CharSet::Default : font.CharSet;
    SetCharAttr(cf, CharAttr::Font, font.Font, false);
}

void TRtfReader::ApplyPlain(TCharFormat& cf)
{
    const TRtfFont& font = m_default;
    SetCharAttr(cf, CharAttr::Font, font.Font, true);
    for (int a = CharAttr::Size; a <= CharAttr::KerningThreshold; ++a)
        SetCharAttr(cf, a, m_ctx.DefaultChar[a], true);
    SetCharAttr(cf, CharAttr::Language, m_defaultLanguage, false);
    m_charSet = font.CharSet == Unset ? CharSet::Default : font.CharSet;
    m_charShading = 0;
    m_charPattern = AutoColor;
}

void TRtfReader::ApplyPard(TParFormat& pf)
{
    m_ctx.Tabs.clear();
    InitBorderSet(m_ctx.Borders);
    m_ctx.BordersPending = false;
    const int8_t pageBreak = pf.PageBreakBefore;
    const bool keepPageBreak = &pf == &m_ctx.Paragraph->Format() && m_ctx.Paragraph->Length() > 0;
    DefaultParFormat(pf);
    if (keepPageBreak)
        pf.PageBreakBefore = pageBreak;
    pf.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
    m_parShading = 0;
    m_parPattern = AutoColor;
    m_dropCapKind = m_dropCapLines = m_dropCapDistance = 0;
}

void TRtfReader::SelectBorder(TBorder* border)
{
    m_border = border;
    m_borderOpen = 15;
}

void TRtfReader::WriteBorderField(int field, int32_t value)
{
    const uint8_t bit = uint8_t(1 << field);
    if (!m_border || !(m_borderOpen & bit))
        return;
    m_borderOpen &= uint8_t(~bit);
    switch (field) {
    case 0:
        m_border->Width = Clamp(value, 0, 1440);
        break;
    case 1:
        m_border->Style = value;
        break;
    case 2:
        m_border->Color = value;
        break;
    default:
        m_border->Spacing = Clamp(value, -MaxTwips, MaxTwips);
        break;
    }
}

void TRtfReader::ResetRow()
{
    *m_row = TTableRowRecord{};
    for (TBorder& border : m_row->Borders)
        border.Color = AutoColor;
    m_row->Shading.BackColor = AutoColor;
    m_row->Shading.PatternColor = Unset;
    m_row->Shading.Percent = UnsetWord;
    m_rowWidthType = 0;
}

// Underline words and their Word underline codes.
static int UnderlineKind(int id)
{
    switch (id) {
    case RtfWord::Ulnone: return 0;
    case RtfWord::Ulw: return 2;
    case RtfWord::Uldb: return 3;
    case RtfWord::Uld: return 4;
    case RtfWord::Ulth: return 6;
    case RtfWord::Uldash: return 7;
    case RtfWord::Uldashd: return 9;
    case RtfWord::Uldashdd: return 10;
    case RtfWord::Ulwave: return 11;
    case RtfWord::Ulthd: return 20;
    case RtfWord::Ulthdash: return 23;
    case RtfWord::Ulthdashd: return 25;
    case RtfWord::Ulthdashdd: return 26;
    case RtfWord::Ulhwave: return 27;
    case RtfWord::Ulldash: return 39;
    case RtfWord::Ululdbwave: return 43;
    case RtfWord::Ulthldash: return 55;
    default: return -1;
    }
}

// Border style words and their Word border codes.
static int BorderStyle(int id)
{
    switch (id) {
    case RtfWord::Brdrs: return 1;
    case RtfWord::Brdrth: return 2;
    case RtfWord::Brdrdb: return 3;
    case RtfWord::Brdrhair: return 5;
    case RtfWord::Brdrdot: return 6;
    case RtfWord::Brdrdash: return 7;
    case RtfWord::Brdrdashd: return 8;
    case RtfWord::Brdrdashdd: return 9;
    case RtfWord::Brdrtriple: return 10;
    case RtfWord::Brdrtnthsg: return 11;
    case RtfWord::Brdrthtnsg: return 12;
    case RtfWord::Brdrtnthtnsg: return 13;
    case RtfWord::Brdrtnthmg: return 14;
    case RtfWord::Brdrthtnmg: return 15;
    case RtfWord::Brdrtnthtnmg: return 16;
    case RtfWord::Brdrtnthlg: return 17;
    case RtfWord::Brdrthtnlg: return 18;
    case RtfWord::Brdrtnthtnlg: return 19;
    case RtfWord::Brdrwavy: return 20;
    case RtfWord::Brdrwavydb: return 21;
    case RtfWord::Brdrdashsm: return 22;
    case RtfWord::Brdrdashdotstr: return 23;
    case RtfWord::Brdremboss: return 24;
    case RtfWord::Brdrengrave: return 25;
    case RtfWord::Brdroutset: return 26;
    case RtfWord::Brdrinset: return 27;
    case RtfWord::Brdrnone: return 255;
    default: return -1;
    }
}

void TRtfReader::HandleBodyWord(const TRtfToken& token, int id)
{
    if ((m_flags & RtfFlag::InStyleSheet) && m_style)
        HandleControlWord(token, id, m_style->CharFormat, m_style->ParFormat);
    else
        HandleControlWord(token, id, m_char, m_ctx.Paragraph->Format());
}

void TRtfReader::HandleControlWord(const TRtfToken& token, int id, TCharFormat& cf, TParFormat& pf)
{
    if (id < 0)
        return;
    if (HandleCharWord(token, id, cf) || HandleParWord(token, id, pf) || HandleTableWord(token, id) ||
        HandleSectionWord(token, id))
        return;
    HandleDocumentWord(token, id);
}

bool TRtfReader::HandleCharWord(const TRtfToken& token, int id, TCharFormat& cf)
{
    const int32_t v = token.Param;
    const bool skip = (m_flags & RtfFlag::SkipText) != 0;
    const int underline = UnderlineKind(id);
    if (underline >= 0) {
        SetCharAttr(cf, CharAttr::Underline, underline, false);
        return true;
    }
    switch (id) {
    case RtfWord::F:
        ApplyFont(cf, v);
        return true;
    case RtfWord::Fs:
        if (v >= 2 && v <= 2000)
            SetCharAttr(cf, CharAttr::Size, v, false);
        return true;
    case RtfWord::B:
    case RtfWord::I:
    case RtfWord::Strike:
    case RtfWord::Scaps:
    case RtfWord::Caps:
    case RtfWord::Shad:
    case RtfWord::Outl:
    case RtfWord::Embo:
    case RtfWord::Impr: {
        static constexpr std::pair<int, int> Toggles[] = {
            {RtfWord::B, CharAttr::Bold},         {RtfWord::I, CharAttr::Italic},   {RtfWord::Strike, CharAttr::Strike},
            {RtfWord::Scaps, CharAttr::SmallCaps}, {RtfWord::Caps, CharAttr::AllCaps}, {RtfWord::Shad, CharAttr::Shadow},
            {RtfWord::Outl, CharAttr::Outline},   {RtfWord::Embo, CharAttr::Emboss}, {RtfWord::Impr, CharAttr::Engrave},
        };
        // 129 in a style means the opposite of what its based-on style has.
        const int32_t value = token.ParamOr1();
        const bool toggle = value == 129 && (m_flags & RtfFlag::InStyleSheet);
        for (auto [word, attribute] : Toggles)
            if (word == id)
                SetCharAttr(cf, attribute, toggle ? 129 : value != 0 ? 1 : 0, true);
        return true;
    }
    case RtfWord::Striked:
        SetCharAttr(cf, CharAttr::DoubleStrike, v != 0 ? 1 : 0, true);
        return true;
    case RtfWord::Ul:
        SetCharAttr(cf, CharAttr::Underline, token.ParamOr1() != 0 ? 1 : 0, false);
        return true;
    case RtfWord::Ulc:
        SetCharAttr(cf, CharAttr::UnderlineColor, ColorParam(token), false);
        return true;
    case RtfWord::Cs: {
        // The model keeps the index of the style; a number no style has changes nothing.
        const TStyleList& styles = *m_ctx.Styles;
        for (int32_t i = styles.Count(); i-- > 0;) {
            if (styles.At(i).RtfSourceNumber == v && styles.At(i).Kind == 1) {
                SetCharAttr(cf, CharAttr::CharStyle, i, false);
                break;
            }
        }
        return true;
    }
    case RtfWord::Cf:
        SetCharAttr(cf, CharAttr::Color, ColorParam(token), false);
        return true;
    case RtfWord::Highlight:
        SetCharAttr(cf, CharAttr::Highlight, ColorParam(token), false);
        return true;
    case RtfWord::Chcbpat:
        if (m_charShading == 0 && m_charPattern == AutoColor)
            SetCharAttr(cf, CharAttr::Highlight, ColorParam(token), false);
        return true;
    case RtfWord::Chshdng:
        m_charShading = v;
        return true;
    case RtfWord::Chcfpat:
        m_charPattern = ColorParam(token);
        return true;
    case RtfWord::Super:
    case RtfWord::Sub:
    case RtfWord::Nosupersub:
        SetCharAttr(cf, CharAttr::VerticalPosition, id == RtfWord::Super ? 1 : id == RtfWord::Sub ? 2 : 0, false);
        return true;
    case RtfWord::Charscalex:
        if (v >= 1 && v <= 600)
            SetCharAttr(cf, CharAttr::Scale, v, false);
        return true;
    case RtfWord::Expnd:
        SetCharAttr(cf, CharAttr::Spacing, Clamp(int64_t(v) * 5, -MaxTwips, MaxTwips), false);
        return true;
    case RtfWord::Expndtw:
        SetCharAttr(cf, CharAttr::Spacing, Clamp(v, -MaxTwips, MaxTwips), false);
        return true;
    case RtfWord::Up:
    case RtfWord::Dn: {
        const int32_t points = Clamp(v / 2, -MaxTwips / 20, MaxTwips / 20);
        SetCharAttr(cf, CharAttr::Raise, id == RtfWord::Up ? points : -points, false);
        return true;
    }
    case RtfWord::Kerning:
        if (v == 0 || (v >= 2 && v <= 2000))
            SetCharAttr(cf, CharAttr::KerningThreshold, v, false);
        return true;
    case RtfWord::Lang:
        SetCharAttr(cf, CharAttr::Language, NormaliseImportedLanguage(v), false);
        return true;
    case RtfWord::Deflang:
        m_defaultLanguage = NormaliseImportedLanguage(v);
        SetCharAttr(cf, CharAttr::Language, m_defaultLanguage, false);
        return true;
    case RtfWord::Plain:
        ApplyPlain(cf);
        return true;
    // Special characters.
    case RtfWord::Tab:
        if (!skip)
            LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
        return true;
    case RtfWord::Line:
        if (!skip)
            LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
        return true;
    case RtfWord::Page:
    case RtfWord::Column:
        if (!skip && !(m_flags & RtfFlag::InFieldInstruction)) {
            const bool lineBreak = !TargetIsMainText() || TargetInTable() || m_ctx.Paragraph->Format().InTable == 1 ||
                                   (m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter));
            LoaderAppendParEnd(m_ctx, lineBreak ? SpecialChar::LineBreak
                                      : id == RtfWord::Page ? SpecialChar::PageBreak
                                                            : SpecialChar::ColumnBreak);
        }
        return true;
    case RtfWord::Chftn:
        LoaderAppendParEnd(m_ctx, SpecialChar::AutoNoteNumber);
        return true;
    case RtfWord::Bullet:
    case RtfWord::Emdash:
    case RtfWord::Endash:
    case RtfWord::Lquote:
    case RtfWord::Rquote:
    case RtfWord::Ldblquote:
    case RtfWord::Rdblquote:
        if (!skip) {
            static constexpr std::pair<int, char16_t> Chars[] = {
                {RtfWord::Bullet, 0x2022}, {RtfWord::Emdash, 0x2014}, {RtfWord::Endash, 0x2013},
                {RtfWord::Lquote, 0x2018}, {RtfWord::Rquote, 0x2019}, {RtfWord::Ldblquote, 0x201C},
                {RtfWord::Rdblquote, 0x201D},
            };
            for (auto [word, c] : Chars)
                if (word == id)
                    LoaderAppendChar(m_ctx, c);
        }
        return true;
    case RtfWord::U:
        AppendUnicode(v);
        return true;
    case RtfWord::Uc:
        // A huge or negative count would swallow the rest of the file.
        m_fallbackCount = Clamp(v, 0, 16);
        return true;
    case RtfWord::Deleted:
        if (token.ParamOr1() != 0)
            m_flags |= RtfFlag::SkipText;
        else
            m_flags &= uint16_t(~RtfFlag::SkipText);
        return true;
    case RtfWord::Mac:
        m_flags |= RtfFlag::MacText;
        return true;
    case RtfWord::Ansicpg:
        if (v > 0 && v <= 65535 && host::IsCodePageKnown(uint16_t(v)))
            m_docCodePage = uint16_t(v);
        return true;
    case RtfWord::Ftnalt:
        m_flags |= RtfFlag::Endnote;
        return true;
    default:
        return false;
    }
}

bool TRtfReader::HandleParWord(const TRtfToken& token, int id, TParFormat& pf)
{
    const int32_t v = token.Param;
    switch (id) {
    case RtfWord::Pard:
        ApplyPard(pf);
        return true;
    case RtfWord::Fi:
        pf.FirstIndent = Length16(v);
        return true;
    case RtfWord::Li:
        pf.LeftIndent = Length16(v);
        return true;
    case RtfWord::Ri:
        pf.RightIndent = Length16(v);
        return true;
    case RtfWord::Sl:
        pf.LineSpacing = v == 0 || v == 1000 ? int16_t(240) : Length16(v);
        pf.LineSpacingMultiple = 0;
        return true;
    case RtfWord::Slmult:
        pf.LineSpacingMultiple = int16_t(v != 0 && !(pf.LineSpacing < 0 && pf.LineSpacing != UnsetWord) ? 1 : 0);
        return true;
    case RtfWord::Sb:
        pf.SpaceBefore = int16_t(Clamp(v, 0, MaxTwips));
        return true;
    case RtfWord::Sa:
        pf.SpaceAfter = int16_t(Clamp(v, 0, MaxTwips));
        return true;
    case RtfWord::Sbauto:
    case RtfWord::Saauto: {
        int16_t& space = id == RtfWord::Sbauto ? pf.SpaceBefore : pf.SpaceAfter;
        if (v == 1)
            space = AutoParagraphSpacing;
        else if (space == AutoParagraphSpacing)
            space = 0;
        return true;
    }
    case RtfWord::Ql:
    case RtfWord::Qc:
    case RtfWord::Qr:
    case RtfWord::Qj:
        pf.Alignment = int8_t(id == RtfWord::Ql   ? ParAlign::Left
                              : id == RtfWord::Qc ? ParAlign::Center
                              : id == RtfWord::Qr ? ParAlign::Right
                                                  : ParAlign::Justify);
        return true;
    case RtfWord::Keepn:
    case RtfWord::Keepnoff:
        pf.KeepWithNext = int8_t(id == RtfWord::Keepn ? 1 : 0);
        return true;
    case RtfWord::Keep:
    case RtfWord::Keepoff:
        pf.KeepTogether = int8_t(id == RtfWord::Keep ? 1 : 0);
        return true;
    case RtfWord::Pagebb:
    case RtfWord::Pagebboff:
        pf.PageBreakBefore = int8_t(id == RtfWord::Pagebb ? 1 : 0);
        return true;
    case RtfWord::Widctlpar:
    case RtfWord::Nowidctlpar:
        pf.WidowControl = int8_t(id == RtfWord::Widctlpar ? 1 : 0);
        return true;
    case RtfWord::Hyphpar:
        pf.NoHyphenation = int8_t((token.ParamOr1() & 1) ^ 1);
        return true;
    case RtfWord::Contextualspace:
        pf.ContextualSpacing = int8_t(token.ParamOr1() != 0 ? 1 : 0);
        return true;
    case RtfWord::Noline:
        pf.NoLineNumbers = int8_t(token.ParamOr1() != 0 ? 1 : 0);
        return true;
    case RtfWord::S:
        if (m_flags & RtfFlag::InStyleSheet)
            pf.Style = int16_t(Clamp(v, -32767, 32767));
        else
            pf.Style = int16_t(StyleIndexOfId(*m_ctx.Styles, v));
        return true;
    case RtfWord::Outlinelevel:
        pf.OutlineLevel = int8_t(v < 0 || v > 9 ? 9 : v);
        return true;
    case RtfWord::Ilvl:
        pf.ListLevel = int8_t(Clamp(v, 0, 8));
        return true;
    case RtfWord::Ls:
        if (m_flags & RtfFlag::InListOverride) {
            m_overrideNumber = std::max(v, 1);
        } else if (m_flags & RtfFlag::InStyleSheet) {
            pf.List = OverrideNumberMark | uint32_t(Clamp(v, 1, int32_t(OverrideNumberMark - 1)));
        } else {
            const auto& lists = m_doc.Lists();
            for (size_t i = lists.size(); i-- > 0;) {
                const auto& numbers = lists[i]->OverrideNumbers;
                if (std::find(numbers.begin(), numbers.end(), v) != numbers.end()) {
                    pf.List = uint32_t(lists[i]->Handle());
                    break;
                }
            }
        }
        return true;
    case RtfWord::Intbl:
        if (!TablesForbidden()) {
            m_ctx.Paragraph->Format().InTable = 1;
            m_doc.Settings.HasTables = true;
            m_doc.SetStateFlag(TStateFlag::TablesRead, true);
        }
        return true;
    case RtfWord::Collapsedh:
        if (TargetIsMainText() && !TargetInTable() && platform::EditOptions().ColH == 0) {
            m_ctx.Paragraph->Format().Collapsed = 1;
            m_doc.Settings.HasFoldedHeadings = true;
        }
        return true;
    case RtfWord::Shading:
        m_parShading = v;
        return true;
    case RtfWord::Cfpat:
        m_parPattern = ColorParam(token);
        return true;
    case RtfWord::Cbpat:
        if (m_parShading == 0 && m_parPattern == AutoColor && ColorParam(token) != AutoColor)
            pf.Background = ColorParam(token);
        return true;
    // Tabs.
    case RtfWord::Tqc:
        m_tabKind = 1;
        return true;
    case RtfWord::Tqr:
        m_tabKind = 2;
        return true;
    case RtfWord::Tqdec:
        m_tabKind = 3;
        return true;
    case RtfWord::Jclisttab:
        m_tabKind = 6;
        return true;
    case RtfWord::Tldot:
        m_tabLeader = 1;
        return true;
    case RtfWord::Tlhyph:
        m_tabLeader = 2;
        return true;
    case RtfWord::Tlul:
        m_tabLeader = 3;
        return true;
    case RtfWord::Tx:
        if (m_tabKind != 6)
            AddTabStop(m_ctx.Tabs, Clamp(v, 0, MaxTwips), m_tabKind, m_tabLeader);
        m_tabKind = m_tabLeader = 0;
        return true;
    case RtfWord::Tb:
        AddTabStop(m_ctx.Tabs, Clamp(v, 0, MaxTwips), TabKind::Bar, 0);
        return true;
    // Paragraph borders.
    case RtfWord::Brdrt:
    case RtfWord::Brdrl:
    case RtfWord::Brdrb:
    case RtfWord::Brdrr:
    case RtfWord::Brdrbtw: {
        TBorderSet& set = m_ctx.Borders;
        SelectBorder(id == RtfWord::Brdrt   ? &set.Top
                     : id == RtfWord::Brdrl ? &set.Left
                     : id == RtfWord::Brdrb ? &set.Bottom
                     : id == RtfWord::Brdrr ? &set.Right
                                            : &set.Between);
        m_ctx.BordersPending = true;
        return true;
    }
    case RtfWord::Brdrw:
        WriteBorderField(0, v);
        return true;
    case RtfWord::Brdrcf:
        WriteBorderField(2, ColorParam(token));
        return true;
    case RtfWord::Brsp:
        WriteBorderField(3, v);
        return true;
    default: {
        const int style = BorderStyle(id);
        if (style < 0)
            return false;
        WriteBorderField(1, style);
        return true;
    }
    }
}

bool TRtfReader::HandleTableWord(const TRtfToken& token, int id)
{
    const int32_t v = token.Param;
    TTableRowRecord& row = *m_row;
    switch (id) {
    case RtfWord::Trowd:
        ResetRow();
        return true;
    case RtfWord::Trql:
    case RtfWord::Trqc:
    case RtfWord::Trqr:
        row.Alignment = id == RtfWord::Trql ? 0 : id == RtfWord::Trqc ? 1 : 2;
        return true;
    case RtfWord::Trleft:
        row.Left = Clamp(v, -MaxTwips, MaxTwips);
        return true;
    case RtfWord::Trrh:
        row.Height = Clamp(v, -MaxTwips, MaxTwips);
        return true;
    case RtfWord::Trgaph:
        row.Padding[0] = row.Padding[2] = Clamp(v, 0, MaxTwips);
        return true;
    case RtfWord::Trpaddl:
    case RtfWord::Trpaddt:
    case RtfWord::Trpaddr:
    case RtfWord::Trpaddb:
        row.Padding[id == RtfWord::Trpaddl ? 0 : id == RtfWord::Trpaddt ? 1 : id == RtfWord::Trpaddr ? 2 : 3] =
            Clamp(v, 0, MaxTwips);
        return true;
    case RtfWord::Trhdr:
        row.HeaderRow = 1;
        return true;
    case RtfWord::Trkeep:
        row.KeepTogether = 1;
        return true;
    case RtfWord::Trftswidth:
        m_rowWidthType = v;
        return true;
    case RtfWord::Trwwidth:
        row.PreferredWidth = m_rowWidthType == 2 ? Clamp(v, 0, 5000) : 0;
        return true;
    case RtfWord::Trcbpat:
        row.Shading.BackColor = ColorParam(token);
        return true;
    case RtfWord::Trcfpat:
        row.Shading.PatternColor = ColorParam(token);
        return true;
    case RtfWord::Trshdng:
        if (v >= 0 && v <= 10000)
            row.Shading.Percent = int16_t(v);
        return true;
    case RtfWord::Trbrdrt:
    case RtfWord::Trbrdrl:
    case RtfWord::Trbrdrb:
    case RtfWord::Trbrdrr:
    case RtfWord::Trbrdrh:
    case RtfWord::Trbrdrv:
        SelectBorder(&row.Borders[id == RtfWord::Trbrdrl   ? 0
                                  : id == RtfWord::Trbrdrt ? 1
                                  : id == RtfWord::Trbrdrr ? 2
                                  : id == RtfWord::Trbrdrb ? 3
                                  : id == RtfWord::Trbrdrh ? 4
                                                           : 5]);
        return true;
    // Cells.
    case RtfWord::Clpadl:
    case RtfWord::Clpadt:
    case RtfWord::Clpadr:
    case RtfWord::Clpadb:
        m_cell.Padding[id == RtfWord::Clpadl ? 0 : id == RtfWord::Clpadt ? 1 : id == RtfWord::Clpadr ? 2 : 3] =
            Clamp(v, 0, MaxTwips);
        return true;
    case RtfWord::Clvertalt:
    case RtfWord::Clvertalc:
    case RtfWord::Clvertalb:
        m_cell.VerticalAlignment = uint8_t(id == RtfWord::Clvertalt ? 0 : id == RtfWord::Clvertalc ? 1 : 2);
        return true;
    case RtfWord::Clvmgf:
        m_cell.MergeStart = 1;
        m_cell.Merged = 1;
        return true;
    case RtfWord::Clvmrg:
        m_cell.Merged = 1;
        return true;
    case RtfWord::Clrltvwdth:
        m_cell.RelativeWidth = 1;
        return true;
    case RtfWord::Clcbpat:
        m_cell.Shading.BackColor = ColorParam(token);
        return true;
    case RtfWord::Clcfpat:
        m_cell.Shading.PatternColor = ColorParam(token);
        return true;
    case RtfWord::Clshdng:
        if (v >= 0 && v <= 10000)
            m_cell.Shading.Percent = int16_t(v);
        return true;
    case RtfWord::Clbrdrt:
    case RtfWord::Clbrdrl:
    case RtfWord::Clbrdrb:
    case RtfWord::Clbrdrr:
        SelectBorder(&m_cell.Borders[id == RtfWord::Clbrdrl   ? 0
                                     : id == RtfWord::Clbrdrt ? 1
                                     : id == RtfWord::Clbrdrr ? 2
                                                              : 3]);
        return true;
    case RtfWord::Cellx:
        if (!TablesForbidden() && row.CellCount < MaxTableCells) {
            m_cell.Right = Clamp(v, -MaxTwips, MaxTwips);
            row.Cells[size_t(row.CellCount++)] = m_cell;
        }
        InitImportedCell(m_cell);
        m_border = nullptr;
        m_borderOpen = 0;
        return true;
    case RtfWord::Par:
    case RtfWord::Cell:
    case RtfWord::Row:
    case RtfWord::Sect:
        EndParagraphWord(id);
        return true;
    default:
        return false;
    }
}

static void SetNoteFormat(TNoteSettings& notes, int32_t format)
{
    notes.NumberFormat = format;
}

bool TRtfReader::HandleSectionWord(const TRtfToken& token, int id)
{
    const int32_t v = token.Param;
    TSection& section = *m_section;
    TPageParams& page = section.PageParams;
    switch (id) {
    case RtfWord::Sectd:
        if (m_doc.SectionCount() >= 2 && !(m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter))) {
            const uint8_t mirror = page.MirrorMargins;
            const uint8_t facing = page.OddEvenHeaders;
            const TNoteSettings footnotes = section.Footnotes;
            const TNoteSettings endnotes = section.Endnotes;
            section.SetDefaults();
            page.MirrorMargins = mirror;
            page.OddEvenHeaders = facing;
            section.Footnotes = footnotes;
            section.Endnotes = endnotes;
            const TPageParams& first = m_doc.Section(0)->PageParams;
            page.PaperWidth = first.PaperWidth;
            page.PaperHeight = first.PaperHeight;
            page.LeftMargin = first.LeftMargin;
            page.RightMargin = first.RightMargin;
            page.TopMargin = first.TopMargin;
            page.BottomMargin = first.BottomMargin;
        }
        return true;
    case RtfWord::Sbknone:
    case RtfWord::Sbkpage:
    case RtfWord::Sbkeven:
    case RtfWord::Sbkodd:
        // The model keeps with each section the break that ends it.
        if (m_doc.SectionCount() >= 2)
            m_doc.Section(m_doc.SectionCount() - 2)->Format.BreakKind =
                id == RtfWord::Sbknone   ? TBreakKind::Continuous
                : id == RtfWord::Sbkpage ? TBreakKind::NewPage
                : id == RtfWord::Sbkeven ? TBreakKind::EvenPage
                                         : TBreakKind::OddPage;
        return true;
    case RtfWord::Paperw:
    case RtfWord::Pgwsxn:
        page.PaperWidth = v;
        return true;
    case RtfWord::Paperh:
    case RtfWord::Pghsxn:
        page.PaperHeight = v;
        return true;
    case RtfWord::Margl:
    case RtfWord::Marglsxn:
        page.LeftMargin = v;
        return true;
    case RtfWord::Margr:
    case RtfWord::Margrsxn:
        page.RightMargin = v;
        return true;
    case RtfWord::Margt:
    case RtfWord::Margtsxn:
        page.TopMargin = v;
        return true;
    case RtfWord::Margb:
    case RtfWord::Margbsxn:
        page.BottomMargin = v;
        return true;
    case RtfWord::Headery:
        page.HeaderDistance = v;
        return true;
    case RtfWord::Footery:
        page.FooterDistance = v;
        return true;
    case RtfWord::Landscape:
    case RtfWord::Lndscpsxn:
        page.Orientation = 1;
        return true;
    case RtfWord::Titlepg:
        page.TitlePage = 1;
        return true;
    case RtfWord::Endnhere:
        page.EndnotesNotAtEnd = 0;
        return true;
    case RtfWord::Margmirror:
        m_doc.Section(0)->PageParams.MirrorMargins = 1;
        return true;
    case RtfWord::Facingp:
        m_doc.Section(0)->PageParams.OddEvenHeaders = 1;
        return true;
    case RtfWord::Cols:
        section.Format.ColumnCount = Clamp(v, 1, MaxColumns);
        return true;
    case RtfWord::Colsx:
        section.Format.Spacing = Clamp(v, 0, MaxTwips);
        return true;
    case RtfWord::Colno:
        m_column = Clamp(v, 1, std::clamp(section.Format.ColumnCount, 1, MaxColumns));
        return true;
    case RtfWord::Colw:
    case RtfWord::Colsr: {
        TColumnRecord& column = section.Format.Columns[size_t(std::max(m_column, 1) - 1)];
        (id == RtfWord::Colw ? column.Width : column.SpaceAfter) = Clamp(v, 0, MaxTwips);
        section.Format.EqualColumns = 0;
        return true;
    }
    case RtfWord::Linebetcol:
        section.Format.LineBetween = 1;
        return true;
    case RtfWord::Pgncont:
        section.PageNumberStart = -1;
        return true;
    case RtfWord::Pgnrestart:
        section.PageNumberStart = 1;
        return true;
    case RtfWord::Pgnstarts:
        section.PageNumberStart = Clamp(v, 0, 32767);
        return true;
    case RtfWord::Pgndec:
    case RtfWord::Pgnlcltr:
    case RtfWord::Pgnucltr:
    case RtfWord::Pgnlcrm:
    case RtfWord::Pgnucrm:
        section.PageNumberFormat = uint8_t(id == RtfWord::Pgndec     ? 0
                                           : id == RtfWord::Pgnlcltr ? 1
                                           : id == RtfWord::Pgnucltr ? 2
                                           : id == RtfWord::Pgnlcrm  ? 3
                                                                     : 4);
        return true;
    case RtfWord::Linemod:
        page.LineNumberCountBy = v >= 0 && v <= 100 ? v : 0;
        return true;
    case RtfWord::Linex:
        page.LineNumberDistance = v >= 0 && v <= MaxTwips ? v : 0;
        return true;
    case RtfWord::Linestarts:
        page.LineNumberStart = v >= 1 && v <= 32767 ? v : 1;
        return true;
    case RtfWord::Lineppage:
    case RtfWord::Linerestart:
    case RtfWord::Linecont:
        page.LineNumberRestart = uint8_t(id == RtfWord::Lineppage ? 0 : id == RtfWord::Linerestart ? 1 : 2);
        return true;
    // Footnotes and endnotes of the current section.
    case RtfWord::Ftnbj:
    case RtfWord::Sftnbj:
        section.Footnotes.Position = 1;
        return true;
    case RtfWord::Ftntj:
    case RtfWord::Sftntj:
        section.Footnotes.Position = 2;
        return true;
    case RtfWord::Ftnnar:
    case RtfWord::Sftnnar:
        SetNoteFormat(section.Footnotes, 0);
        return true;
    case RtfWord::Ftnnruc:
    case RtfWord::Sftnnruc:
        SetNoteFormat(section.Footnotes, 1);
        return true;
    case RtfWord::Ftnnrlc:
    case RtfWord::Sftnnrlc:
        SetNoteFormat(section.Footnotes, 2);
        return true;
    case RtfWord::Ftnnauc:
    case RtfWord::Sftnnauc:
        SetNoteFormat(section.Footnotes, 3);
        return true;
    case RtfWord::Ftnnalc:
    case RtfWord::Sftnnalc:
        SetNoteFormat(section.Footnotes, 4);
        return true;
    case RtfWord::Ftnnchi:
    case RtfWord::Sftnnchi:
        SetNoteFormat(section.Footnotes, 9);
        return true;
    case RtfWord::Ftnstart:
    case RtfWord::Sftnstart:
        section.Footnotes.Start = Clamp(v, 1, 16383);
        return true;
    case RtfWord::Ftnrstcont:
    case RtfWord::Sftnrstcont:
        section.Footnotes.Restart = 0;
        return true;
    case RtfWord::Ftnrestart:
    case RtfWord::Sftnrestart:
        section.Footnotes.Restart = 1;
        return true;
    case RtfWord::Ftnrstpg:
    case RtfWord::Sftnrstpg:
        section.Footnotes.Restart = 2;
        return true;
    case RtfWord::Aenddoc:
        section.Endnotes.Position = 3;
        return true;
    case RtfWord::Aendnotes:
        section.Endnotes.Position = 0;
        return true;
    case RtfWord::Aftnnar:
    case RtfWord::Saftnnar:
        SetNoteFormat(section.Endnotes, 0);
        return true;
    case RtfWord::Aftnnruc:
    case RtfWord::Saftnnruc:
        SetNoteFormat(section.Endnotes, 1);
        return true;
    case RtfWord::Aftnnrlc:
    case RtfWord::Saftnnrlc:
        SetNoteFormat(section.Endnotes, 2);
        return true;
    case RtfWord::Aftnnauc:
    case RtfWord::Saftnnauc:
        SetNoteFormat(section.Endnotes, 3);
        return true;
    case RtfWord::Aftnnalc:
    case RtfWord::Saftnnalc:
        SetNoteFormat(section.Endnotes, 4);
        return true;
    case RtfWord::Aftnnchi:
    case RtfWord::Saftnnchi:
        SetNoteFormat(section.Endnotes, 9);
        return true;
    case RtfWord::Aftnstart:
    case RtfWord::Saftnstart:
        section.Endnotes.Start = Clamp(v, 1, 16383);
        return true;
    case RtfWord::Aftnrstcont:
    case RtfWord::Saftnrstcont:
        section.Endnotes.Restart = 0;
        return true;
    case RtfWord::Aftnrestart:
    case RtfWord::Saftnrestart:
        section.Endnotes.Restart = 1;
        return true;
    default:
        return false;
    }
}

bool TRtfReader::HandleDocumentWord(const TRtfToken& token, int id)
{
    const int32_t v = token.Param;
    TDocSettings& settings = m_doc.Settings;
    switch (id) {
    case RtfWord::Deftab:
        m_doc.SetDefaultTabWidth(v < 1 ? 720 : std::min(v, MaxTwips));
        return true;
    case RtfWord::Deflangcoding:
        settings.TypingLanguage = v == 0 ? 0 : NormaliseImportedLanguage(v);
        return true;
    case RtfWord::Hyphauto:
        m_doc.Hyphenation.Automatic = token.ParamOr1() != 0;
        return true;
    case RtfWord::Hyphcaps:
        m_doc.Hyphenation.Capitals = token.ParamOr1() != 0;
        return true;
    case RtfWord::Hyphconsec:
        m_doc.Hyphenation.ConsecutiveLimit = Clamp(v, 0, 32767);
        return true;
    case RtfWord::Hyphhotz:
        m_doc.Hyphenation.ZoneTwips = Clamp(v, 0, MaxTwips);
        return true;
    case RtfWord::Widowctrl:
        settings.DefaultWidowControl = 1;
        if (!m_ctx.Main.empty())
            m_ctx.Main.front()->Format().WidowControl = 1;
        return true;
    case RtfWord::Viewscale:
        m_ctx.Zoom = Clamp(v, 10, 500);
        return true;
    case RtfWord::Viewzk: {
        static constexpr int32_t Modes[] = {0, 3, 1, 2};
        m_ctx.ZoomMode = v >= 0 && v <= 3 ? Modes[v] : 0;
        return true;
    }
    case RtfWord::Version:
        settings.Version = v;
        return true;
    case RtfWord::Nofchars:
        settings.Statistics.Characters = v;
        return true;
    case RtfWord::Nofcharsws:
        settings.Statistics.CharactersWithSpaces = v;
        return true;
    case RtfWord::Nofpages:
        settings.Statistics.Pages = v;
        return true;
    case RtfWord::Nofwords:
        settings.Statistics.Words = v;
        return true;
    case RtfWord::Clippybank:
        // Only a recovery copy of the clip collector's document may make a file the
        // collector's: its Save would overwrite the user's collection.
        if (m_doc.GetStateFlag(TStateFlag::RestoringRecoveryCopy))
            m_doc.SetStateFlag(TStateFlag::ClipCollectorDocument, true);
        return true;
    case RtfWord::Dskparnr:
        m_ctx.CaretParagraph = v;
        return true;
    case RtfWord::Dskcharnr:
        m_ctx.CaretOffset = v;
        return true;
    case RtfWord::Wrttarg:
        settings.WritingTarget.Value = v;
        return true;
    case RtfWord::Wrttargrelto:
        settings.WritingTarget.CountedFrom = v;
        return true;
    case RtfWord::Wrttargtype:
        settings.WritingTarget.Kind = v;
        return true;
    case RtfWord::Tblseltype:
        settings.TableSelectionType = v;
        return true;
    case RtfWord::Shpsel:
        if (!(m_flags & RtfFlag::InNote) && !m_doc.GetStateFlag(TStateFlag::TargetNote))
            settings.SelectedShapesOnly = true;
        return true;
    case RtfWord::Yr:
    case RtfWord::Mo:
    case RtfWord::Dy:
    case RtfWord::Hr:
    case RtfWord::Min:
    case RtfWord::Sec:
        m_date[size_t(id == RtfWord::Yr   ? 0
                      : id == RtfWord::Mo ? 1
                      : id == RtfWord::Dy ? 2
                      : id == RtfWord::Hr ? 3
                      : id == RtfWord::Min ? 4
                                           : 5)] = v;
        return true;
    // Lists.
    case RtfWord::Listid:
        if (m_flags & RtfFlag::InListOverride)
            m_overrideListId = v;
        else if (m_listDefs.size() > 1)
            m_listDefs.back()->Number = v;
        return true;
    case RtfWord::Listsimple:
    case RtfWord::Listhybrid:
        if (m_listDefs.size() > 1)
            m_listDefs.back()->SimpleList = uint8_t(id == RtfWord::Listsimple && token.ParamOr1() != 0 ? 1 : 0);
        return true;
    case RtfWord::Listoverridestartat:
        if (m_flags & RtfFlag::InListOverride)
            m_flags |= RtfFlag::StartAtOverride;
        return true;
    case RtfWord::Levelstartat:
        if (m_flags & RtfFlag::InListOverride) {
            TRtfOverrideLevel& level = m_overrideLevels[size_t(m_overrideLevelIndex)];
            level.Level.StartValue = v;
            level.StartSet = true;
        }
        return true;
    case RtfWord::Dropcapt:
        m_dropCapKind = v;
        return true;
    case RtfWord::Dropcapli:
        m_dropCapLines = Clamp(v, 0, 255);
        return true;
    case RtfWord::Dxfrtext:
        m_dropCapDistance = Clamp(v, 0, 32767);
        return true;
    default:
        return false;
    }
}

// ---- ends of paragraphs, cells, rows and sections

void TRtfReader::EndParagraphWord(int id)
{
    if (m_flags & RtfFlag::InFieldInstruction)
        return;
    // While the style sheet or the list table is read the paragraph being built is
    // a scratch one outside every list: nothing ends there.
    if (m_ctx.List->empty() || m_ctx.List->back().get() != m_ctx.Paragraph)
        return;
    if (id != RtfWord::Sect && (m_flags & RtfFlag::SkipText))
        return;
    TPar& par = *m_ctx.Paragraph;
    switch (id) {
    case RtfWord::Cell:
        if (TablesForbidden() || m_closedCells >= MaxTableCells) {
            LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        } else {
            par.AppendCode(CodeType::CellEnd, 0);
            ++m_closedCells;
        }
        break;
    case RtfWord::Par:
        if ((m_dropCapKind == 1 || m_dropCapKind == 2) && par.Length() > 0 && par.Format().InTable != 1 &&
            !(m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter)) && TargetIsMainText() && !TargetInTable()) {
            TField* dropCap = NewFieldOfKind(m_doc, ObjectKind::DropCap);
            auto data = std::make_unique<std::array<uint8_t, 8>>();
            const int32_t spacing =
                par.Format().LineSpacing < 0 && par.Format().LineSpacingMultiple == 0 ? par.Format().LineSpacing : 0;
            (*data)[0] = uint8_t(m_dropCapKind);
            (*data)[1] = uint8_t(m_dropCapLines);
            (*data)[2] = uint8_t(m_dropCapDistance & 0xFF);
            (*data)[3] = uint8_t(m_dropCapDistance >> 8 & 0xFF);
            std::memcpy(data->data() + 4, &spacing, 4);
            dropCap->DropCapData = std::move(data);
            uint8_t code[CodeBytes];
            WriteCode(code, CodeType::ObjectOpen, int32_t(uint32_t(dropCap->Handle())));
            (void)par.InsertContent(0, code, CodeBytes);
            par.AppendCode(CodeType::ObjectClose, int32_t(uint32_t(dropCap->Handle())));
            m_dropCapKind = 0; // the next \par ends the paragraph
            return;
        }
        LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        break;
    case RtfWord::Sect:
        if (!TargetIsMainText() || TargetInTable() || par.Format().InTable == 1 ||
            (m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter))) {
            LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        } else {
            EndSection();
        }
        break;
    case RtfWord::Row:
        if (TablesForbidden())
            return;
        EndRow();
        break;
    default:
        return;
    }
    StartNewParagraph();
}

void TRtfReader::EndSection()
{
    m_ctx.Paragraph->AppendCode(CodeType::SectionEnd, int32_t(uint32_t(m_section->Handle())));
    TSection* next = m_doc.NewSection();
    next->AssignFormat(*m_section);
    m_section = next;
    m_column = 0;
}

void TRtfReader::EndRow()
{
    TTableRowRecord& row = *m_row;
    TPar& par = *m_ctx.Paragraph;
    while (m_closedCells < row.CellCount) {
        par.AppendCode(CodeType::CellEnd, 0);
        ++m_closedCells;
    }
    while (row.CellCount < m_closedCells && row.CellCount < MaxTableCells) {
        const int32_t previous = row.CellCount ? row.Cells[size_t(row.CellCount - 1)].Right : row.Left;
        TTableCell cell;
        InitImportedCell(cell);
        cell.Right = int32_t(std::min<int64_t>(int64_t(previous == Unset ? 0 : previous) + 720, MaxTwips));
        row.Cells[size_t(row.CellCount++)] = cell;
    }
    // The row-end paragraph holds nothing but its mark; objects opened or closed
    // there keep their codes.
    std::vector<std::pair<uint8_t, int32_t>> objects;
    const host::TMemory& content = par.Content();
    for (size_t p = 0; p + CharBytes <= content.Size();) {
        const uint8_t* at = content.Data() + p;
        if (IsCodeAt(at) && p + CodeBytes <= content.Size()) {
            if (IsObjectCode(CodeTypeAt(at)))
                objects.emplace_back(CodeTypeAt(at), CodeValueAt(at));
            p += CodeBytes;
        } else {
            p += CharBytes;
        }
    }
    if (content.Size())
        (void)par.DeleteContent(0, content.Size());
    for (auto [type, value] : objects)
        par.AppendCode(type, value);
    TTableRow* record = m_doc.NewTableRow();
    record->Record = row;
    par.AppendCode(CodeType::RowEnd, int32_t(uint32_t(record->Handle())));
    par.Format().InTable = 1;
    m_doc.Settings.HasTables = true;
    m_doc.SetStateFlag(TStateFlag::TablesRead, true);
    m_closedCells = 0;
}

void TRtfReader::StartNewParagraph()
{
    CompleteParagraph();
    const TParFormat format = m_ctx.Paragraph->Format();
    TPar& par = *m_ctx.NewParagraph(format);
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_char[a] != m_ctx.DefaultChar[a])
            par.AppendCode(uint8_t(a), m_char[a]);
}

} // namespace files
