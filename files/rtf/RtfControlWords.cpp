// The effect of the RTF control words: character and paragraph formats,
// special characters, tabs, borders, table rows and cells, sections, notes,
// document settings, and the ends of paragraphs, cells, rows and sections.

#include "files/rtf/RtfReader.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/PostLoadInternal.h"

#include "platform/settings/OptionRecords.h"

#include "host/locale/CodePage.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <cstring>

namespace files {

using namespace model;

// The document flag is stored the other way round, TargetNotMainText, so a document in which
// nobody has set it counts as main text.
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

// Maps a colour index to an entry of m_colors. An index below zero or past the end gives
// AutoColor, so a document with a short or absent colour table still loads. The sign is tested
// before the cast to size_t.
int32_t TRtfReader::RtfColorParam(const TRtfToken& token) const
{
    const int32_t index = token.Param;
    if (index < 0 || size_t(index) >= m_colors.size())
        return AutoColor;
    return m_colors[size_t(index)];
}

// Inside a table of contents, direct formatting that only repeats what the Hyperlink character
// style already gives is dropped. The current style must be listed in m_ctx.CharacterStyles, bear
// that name in either case, and hold the same value for the attribute. A different value is still
// written, and the style, highlight and language attributes are exempt.
bool TRtfReader::SuppressedInToc(const TCharFormat& cf, int attribute, int32_t value) const
{
    if (!(m_flags & RtfFlag::InToc) || attribute == CharAttr::CharStyle || attribute == CharAttr::Highlight ||
        attribute == CharAttr::Language)
        return false;
    const int32_t style = cf[CharAttr::CharStyle];
    if (std::find(m_ctx.CharacterStyles.begin(), m_ctx.CharacterStyles.end(), style) ==
        m_ctx.CharacterStyles.end())
        return false;
    const TStyle* found = m_ctx.Styles->Find(style);
    return found && host::EqualIgnoringAsciiCase(found->Name, u"Hyperlink") &&
           found->CharFormat[attribute] == value;
}

// Changes an attribute in cf and appends the matching code to the current paragraph, so the two
// stay in step. With onlyWhenChanged a value that cf already holds adds no code. A suppressed
// value leaves cf untouched as well, so later comparisons still see the old value.
void TRtfReader::SetCharAttr(TCharFormat& cf, int attribute, int32_t value, bool onlyWhenChanged)
{
    if (onlyWhenChanged && cf[attribute] == value)
        return;
    if (SuppressedInToc(cf, attribute, value))
        return;
    cf[attribute] = value;
    m_ctx.Paragraph->AppendCode(uint8_t(attribute), value);
}

// The binary search needs m_fonts sorted by ascending Number. A number that is not in the table
// gives m_default, so callers need no null test. The result refers into the reader's own members
// and should not be held while the font table changes.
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
    // The character set follows the font, since a font change can also change how the bytes after
    // it are read. A font without a character set of its own falls back to CharSet::Default.
    m_charSet = font.CharSet == Unset ? CharSet::Default : font.CharSet;
    SetCharAttr(cf, CharAttr::Font, font.Font, false);
}

// Puts the character format back to the document defaults through SetCharAttr, so the resets also
// reach the paragraph as codes. The font and the ranged attributes are written just where they
// differ; the language is written even when it is the same.
void TRtfReader::ApplyPlain(TCharFormat& cf)
{
    const TRtfFont& font = m_default;
    SetCharAttr(cf, CharAttr::Font, font.Font, true);
    // The loop relies on the CharAttr constants from Size to KerningThreshold being consecutive,
    // both ends included. An attribute inserted between them is reset here too and needs a proper
    // value in m_ctx.DefaultChar.
    for (int a = CharAttr::Size; a <= CharAttr::KerningThreshold; ++a)
        SetCharAttr(cf, a, m_ctx.DefaultChar[a], true);
    SetCharAttr(cf, CharAttr::Language, m_defaultLanguage, false);
    m_charSet = font.CharSet == Unset ? CharSet::Default : font.CharSet;
    // The shading state decides whether a later \chcbpat is taken as a highlight, so it has to be
    // cleared along with the character format.
    m_charShading = 0;
    m_charPattern = AutoColor;
}

// Resets pf and also the paragraph state that the reader collects outside it: tabs, borders,
// shading and drop cap. Without that, tabs or borders given for one paragraph would carry over
// past the \pard meant to end them.
void TRtfReader::ApplyPard(TParFormat& pf)
{
    m_ctx.Tabs.clear();
    InitBorderSet(m_ctx.Borders);
    m_ctx.BordersPending = false;
    const int8_t pageBreak = pf.PageBreakBefore;
    // The addresses are compared to tell the current paragraph's format from a style's. If that
    // paragraph already has content, its page break before survives the reset; in an empty
    // paragraph or a style it does not. The old value must be read before DefaultParFormat.
    const bool keepPageBreak = &pf == &m_ctx.Paragraph->Format() && m_ctx.Paragraph->Length() > 0;
    DefaultParFormat(pf);
    if (keepPageBreak)
        pf.PageBreakBefore = pageBreak;
    pf.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
    m_parShading = 0;
    m_parPattern = AutoColor;
    m_dropCapKind = m_dropCapLines = m_dropCapDistance = 0;
}

// Makes a border the target of the width, style, colour and spacing words that follow. The value
// 15 sets four bits, one for each field WriteBorderField can fill. The pointer is kept, so the
// border must outlive its selection.
void TRtfReader::SelectBorder(TBorder* border)
{
    m_border = border;
    m_borderOpen = 15;
}

// Each field is taken once per selected border: the first value wins and later ones are ignored
// until SelectBorder opens the fields again. For example, a first width clears bit 0 and turns the
// mask from 15 into 14, so a second width does nothing. With no border selected the value is
// dropped.
void TRtfReader::WriteBorderField(int field, int32_t value)
{
    const uint8_t bit = uint8_t(1 << field);
    if (!m_border || !(m_borderOpen & bit))
        return;
    m_borderOpen &= uint8_t(~bit);
    switch (field) {
    case 0:
        m_border->Width = ClampValue(value, 0, 1440);
        break;
    case 1:
        m_border->Style = value;
        break;
    case 2:
        m_border->Color = value;
        break;
    default:
        m_border->Spacing = ClampValue(value, -MaxTwips, MaxTwips);
        break;
    }
}

// Underline words and their Word underline codes.
static int UnderlineKind(int id)
{
    static constexpr std::pair<int, int> Table[] = {
        {RtfWord::Ulnone, 0},      {RtfWord::Ulw, 2},      {RtfWord::Uldb, 3},      {RtfWord::Uld, 4},
        {RtfWord::Ulth, 6},        {RtfWord::Uldash, 7},   {RtfWord::Uldashd, 9},   {RtfWord::Uldashdd, 10},
        {RtfWord::Ulwave, 11},     {RtfWord::Ulthd, 20},   {RtfWord::Ulthdash, 23}, {RtfWord::Ulthdashd, 25},
        {RtfWord::Ulthdashdd, 26}, {RtfWord::Ulhwave, 27}, {RtfWord::Ulldash, 39},  {RtfWord::Ululdbwave, 43},
        {RtfWord::Ulthldash, 55}};
    for (auto [word, value] : Table)
        if (word == id)
            return value;
    return -1;
}

// Border style words and their Word border codes.
static int BorderStyle(int id)
{
    // As with the underlines, -1 means that the word is no border style. \brdrnone is a style of
    // its own with code 255, so it is written to the border like the others.
    static constexpr std::pair<int, int> Table[] = {
        {RtfWord::Brdrs, 1},           {RtfWord::Brdrth, 2},      {RtfWord::Brdrdb, 3},
        {RtfWord::Brdrhair, 5},        {RtfWord::Brdrdot, 6},     {RtfWord::Brdrdash, 7},
        {RtfWord::Brdrdashd, 8},       {RtfWord::Brdrdashdd, 9},  {RtfWord::Brdrtriple, 10},
        {RtfWord::Brdrtnthsg, 11},     {RtfWord::Brdrthtnsg, 12}, {RtfWord::Brdrtnthtnsg, 13},
        {RtfWord::Brdrtnthmg, 14},     {RtfWord::Brdrthtnmg, 15}, {RtfWord::Brdrtnthtnmg, 16},
        {RtfWord::Brdrtnthlg, 17},     {RtfWord::Brdrthtnlg, 18}, {RtfWord::Brdrtnthtnlg, 19},
        {RtfWord::Brdrwavy, 20},       {RtfWord::Brdrwavydb, 21}, {RtfWord::Brdrdashsm, 22},
        {RtfWord::Brdrdashdotstr, 23}, {RtfWord::Brdremboss, 24}, {RtfWord::Brdrengrave, 25},
        {RtfWord::Brdroutset, 26},     {RtfWord::Brdrinset, 27},  {RtfWord::Brdrnone, 255}};
    for (auto [word, value] : Table)
        if (word == id)
            return value;
    return -1;
}

// Chooses what the word formats: the style being defined while the style sheet is read, otherwise
// the running character format and the current paragraph. Without a current style, words in the
// style sheet fall through to the second choice.
void TRtfReader::HandleRtfBodyWord(const TRtfToken& token, int id)
{
    if ((m_flags & RtfFlag::InStyleSheet) && m_style)
        HandleRtfControlWord(token, id, m_style->CharFormat, m_style->ParFormat);
    else
        HandleRtfControlWord(token, id, m_char, m_ctx.Paragraph->Format());
}

void TRtfReader::HandleRtfControlWord(const TRtfToken& token, int id, TCharFormat& cf, TParFormat& pf)
{
    // A negative id has no entry in the word enumeration, so it must not reach the handlers below;
    // \revised is recognised by its text instead.
    if (id < 0) {
        // Text inserted with tracked changes reads as plain text: the changes are accepted.
        if (token.Word() == "revised" && token.ParamOr1() != 0)
            m_ctx.LeftOut |= LeftOut::AcceptedRevisions;
        return;
    }
    // The handlers are tried in turn and the first to return true ends the search. A word added to
    // two of them would take effect in the earlier one.
    if (HandleCharWord(token, id, cf) || HandleParWord(token, id, pf) || HandleTableWord(token, id))
        return;
    // Records that a section word has been read, which the later handling of section breaks can
    // look at. Words that fall through to HandleDocumentWord do not set it.
    if (HandleSectionWord(token, id)) {
        m_ctx.SectionWordsAfterBreak = true;
        return;
    }
    HandleDocumentWord(token, id);
}

// Returns true for a word it knows even if the value is out of range and ignored; returning false
// there would pass the word on to the paragraph, table and section handlers.
bool TRtfReader::HandleCharWord(const TRtfToken& token, int id, TCharFormat& cf)
{
    const int32_t v = token.Param;
    // Deleted text keeps its formatting words in effect, so this is tested at the characters to be
    // inserted and not for the whole method.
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
        // The size is in half points, so \fs24 is 12 points and the accepted range is 1 to 1000
        // points. Outside it the previous size stays.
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
            {RtfWord::B, CharAttr::Bold},        {RtfWord::I, CharAttr::Italic},
            {RtfWord::Strike, CharAttr::Strike}, {RtfWord::Scaps, CharAttr::SmallCaps},
            {RtfWord::Caps, CharAttr::AllCaps},  {RtfWord::Shad, CharAttr::Shadow},
            {RtfWord::Outl, CharAttr::Outline},  {RtfWord::Embo, CharAttr::Emboss},
            {RtfWord::Impr, CharAttr::Engrave},
        };
        // 129 in a style means the opposite of what its based-on style has.
        const int32_t value = token.ParamOr1();
        // Outside the style sheet 129 is simply nonzero and means on. A bare \b reads as 1 and
        // turns bold on, while \b0 turns it off.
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
        SetCharAttr(cf, CharAttr::UnderlineColor, RtfColorParam(token), false);
        return true;
    case RtfWord::Cs: {
        // The model keeps the index of the style; a number no style has changes nothing. While
        // the style sheet is read its styles still change: they are looked through.
        int32_t index = -1;
        if (!(m_flags & RtfFlag::InStyleSheet)) {
            index = StyleIndex().CharacterStyleOf(v);
        } else {
            const TStyleList& styles = *m_ctx.Styles;
            // Counting down makes the last style win if several character styles share a number,
            // and the loop stops at the first match.
            for (int32_t i = styles.Count(); i-- > 0 && index < 0;)
                if (styles.At(i).RtfSourceNumber == v && styles.At(i).Kind == model::StyleKind::Character)
                    index = i;
        }
        if (index >= 0)
            SetCharAttr(cf, CharAttr::CharStyle, index, false);
        return true;
    }
    case RtfWord::Cf:
        SetCharAttr(cf, CharAttr::Color, RtfColorParam(token), false);
        return true;
    case RtfWord::Highlight:
        SetCharAttr(cf, CharAttr::Highlight, RtfColorParam(token), false);
        return true;
    case RtfWord::Chcbpat:
        // The background colour becomes a highlight just where no shading amount or pattern colour
        // is in force. This makes the order matter: \chshdng and \chcfpat count if they come
        // before \chcbpat.
        if (m_charShading == 0 && m_charPattern == AutoColor)
            SetCharAttr(cf, CharAttr::Highlight, RtfColorParam(token), false);
        return true;
    case RtfWord::Chshdng:
        m_charShading = v;
        return true;
    case RtfWord::Chcfpat:
        m_charPattern = RtfColorParam(token);
        return true;
    case RtfWord::Super:
    case RtfWord::Sub:
    case RtfWord::Nosupersub:
        SetCharAttr(cf, CharAttr::VerticalPosition,
                    id == RtfWord::Super ? 1
                    : id == RtfWord::Sub ? 2
                                         : 0,
                    false);
        return true;
    case RtfWord::Charscalex:
        if (v >= 1 && v <= 600)
            SetCharAttr(cf, CharAttr::Scale, v, false);
        return true;
    case RtfWord::Expnd:
        // \expnd counts quarter points, which are 5 twips each: \expnd4 gives 20 twips, or 1
        // point. The product is formed in 64 bits so that a huge parameter is clamped and does not
        // overflow. \expndtw is in twips already.
        SetCharAttr(cf, CharAttr::Spacing, ClampValue(int64_t(v) * 5, -MaxTwips, MaxTwips), false);
        return true;
    case RtfWord::Expndtw:
        SetCharAttr(cf, CharAttr::Spacing, ClampValue(v, -MaxTwips, MaxTwips), false);
        return true;
    case RtfWord::Up:
    case RtfWord::Dn: {
        const int32_t points = ClampValue(v / 2, -MaxTwips / 20, MaxTwips / 20);
        SetCharAttr(cf, CharAttr::Raise, id == RtfWord::Up ? points : -points, false);
        return true;
    }
    case RtfWord::Kerning:
        // Zero is let through besides the size range because it turns kerning off.
        if (v == 0 || (v >= 2 && v <= 2000))
            SetCharAttr(cf, CharAttr::KerningThreshold, v, false);
        return true;
    case RtfWord::Lang:
        SetCharAttr(cf, CharAttr::Language, NormaliseImportedLanguage(v), false);
        return true;
    case RtfWord::Deflang:
        // Kept in the reader as well as applied, because ApplyPlain returns to this language at
        // each later \plain.
        m_defaultLanguage = NormaliseImportedLanguage(v);
        SetCharAttr(cf, CharAttr::Language, m_defaultLanguage, false);
        return true;
    case RtfWord::Plain:
        ApplyPlain(cf);
        // Deleted text is a character property: it ends where the others are reset.
        m_flags &= uint16_t(~RtfFlag::SkipText);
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
            // A page or column break becomes a line break wherever the text is not plain body
            // text: in another target, a table, a note, a header or a footer. Both the target's
            // table flag and the paragraph's own InTable mark are checked.
            const bool lineBreak = !TargetIsMainText() || TargetInTable() ||
                                   m_ctx.Paragraph->Format().InTable == 1 ||
                                   (m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter));
            LoaderAppendParEnd(m_ctx, lineBreak             ? SpecialChar::LineBreak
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
                {RtfWord::Bullet, 0x2022},    {RtfWord::Emdash, 0x2014}, {RtfWord::Endash, 0x2013},
                {RtfWord::Lquote, 0x2018},    {RtfWord::Rquote, 0x2019}, {RtfWord::Ldblquote, 0x201C},
                {RtfWord::Rdblquote, 0x201D},
            };
            // These words name fixed Unicode characters, so they are appended directly and do not
            // depend on the code page or the font's character set.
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
        m_fallbackCount = ClampValue(v, 0, 16);
        return true;
    case RtfWord::Deleted:
        if (token.ParamOr1() != 0) {
            // Text deleted with tracked changes is left out: the changes are accepted.
            m_flags |= RtfFlag::SkipText;
            m_ctx.LeftOut |= LeftOut::AcceptedRevisions;
        } else
            m_flags &= uint16_t(~RtfFlag::SkipText);
        return true;
    case RtfWord::Mac:
        m_flags |= RtfFlag::MacText;
        return true;
    case RtfWord::Ansicpg:
        // The range is checked before the cast: 66788 would otherwise wrap to 1252 and pass as a
        // known page. An unknown page leaves m_docCodePage as it was.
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

// Most words write straight into pf, but tabs, borders and shading are gathered in the reader or
// its context. Values are clamped before they are narrowed to 16 or 8 bits, so a large parameter
// stops at the limit and does not wrap round.
bool TRtfReader::HandleParWord(const TRtfToken& token, int id, TParFormat& pf)
{
    const int32_t v = token.Param;
    switch (id) {
    case RtfWord::Pard:
        ApplyPard(pf);
        return true;
    case RtfWord::Fi:
        pf.FirstIndent = int16_t(ClampValue(v, -MaxTwips, MaxTwips));
        return true;
    case RtfWord::Li:
        pf.LeftIndent = int16_t(ClampValue(v, -MaxTwips, MaxTwips));
        return true;
    case RtfWord::Ri:
        pf.RightIndent = int16_t(ClampValue(v, -MaxTwips, MaxTwips));
        return true;
    case RtfWord::Sl:
        // 0 and 1000 both stand for single spacing and are stored as 240. The multiple flag is
        // cleared here, so \slmult has effect if it follows \sl, not if it precedes it.
        pf.LineSpacing = v == 0 || v == 1000 ? int16_t(240) : int16_t(ClampValue(v, -MaxTwips, MaxTwips));
        pf.LineSpacingMultiple = 0;
        return true;
    case RtfWord::Slmult:
        // A negative spacing is an exact height and cannot be a multiple: \sl360\slmult1 sets the
        // flag, \sl-240\slmult1 leaves it 0. UnsetWord is exempt from the sign test because it
        // means no spacing was given.
        pf.LineSpacingMultiple =
            int16_t(v != 0 && !(pf.LineSpacing < 0 && pf.LineSpacing != UnsetWord) ? 1 : 0);
        return true;
    case RtfWord::Sb:
        pf.SpaceBefore = int16_t(ClampValue(v, 0, MaxTwips));
        return true;
    case RtfWord::Sa:
        pf.SpaceAfter = int16_t(ClampValue(v, 0, MaxTwips));
        return true;
    case RtfWord::Sbauto:
    case RtfWord::Saauto: {
        int16_t& space = id == RtfWord::Sbauto ? pf.SpaceBefore : pf.SpaceAfter;
        // Turning automatic spacing off clears the field just where it holds the automatic mark,
        // so \sb120\sbauto0 keeps the 120.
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
        pf.Alignment = (id == RtfWord::Ql   ? ParAlign::Left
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
        // The model stores the opposite sense, so the low bit is flipped: a bare \hyphpar gives 0
        // and \hyphpar0 gives 1.
        pf.NoHyphenation = int8_t((token.ParamOr1() & 1) ^ 1);
        return true;
    case RtfWord::Contextualspace:
        pf.ContextualSpacing = int8_t(token.ParamOr1() != 0 ? 1 : 0);
        return true;
    case RtfWord::Noline:
        pf.NoLineNumbers = int8_t(token.ParamOr1() != 0 ? 1 : 0);
        return true;
    case RtfWord::S:
        // While the style sheet is read, a style's format holds the number from the file; a body
        // paragraph holds what StyleIndex finds for that number. Code that reads pf.Style has to
        // know which of the two it has.
        if (m_flags & RtfFlag::InStyleSheet)
            pf.Style = int16_t(ClampValue(v, -32767, 32767));
        else
            pf.Style = int16_t(StyleIndex().IndexOf(v));
        return true;
    case RtfWord::Outlinelevel:
        pf.OutlineLevel = int8_t(v < 0 || v > 9 ? 9 : v);
        return true;
    case RtfWord::Ilvl:
        pf.ListLevel = int8_t(ClampValue(v, 0, 8));
        return true;
    case RtfWord::Ls:
        // In the list override table the word defines a number instead of using one, so it is kept
        // for the entry and pf is left alone.
        if (m_flags & RtfFlag::InListOverride) {
            m_overrideNumber = std::max(v, 1);
        } else if (v <= 0) {
            // No list, even where the paragraph's style gives one.
            pf.List = m_flags & RtfFlag::InStyleSheet ? 0 : ListTakenAwayMark;
        } else if (m_flags & RtfFlag::InStyleSheet) {
            // A style keeps the override number itself, marked with OverrideNumberMark to tell it
            // from a list handle. The clamp keeps the number below the mark so the two parts do
            // not mix.
            pf.List = OverrideNumberMark | uint32_t(ClampValue(v, 1, int32_t(OverrideNumberMark - 1)));
        } else {
            const auto& lists = m_doc.Lists();
            // Searches from the last list back, so the latest one wins if a number occurs twice. A
            // number no list has leaves pf.List unchanged.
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
        // The mark goes to the current paragraph and not to pf, so a style's format does not
        // record it. Where tables are not allowed the word is still consumed, and the text reads
        // as ordinary paragraphs.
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
        m_parPattern = RtfColorParam(token);
        return true;
    case RtfWord::Cbpat:
        // As with \chcbpat, the colour counts if no shading or pattern came before it. An
        // automatic colour is not written, so an earlier background stays.
        if (m_parShading == 0 && m_parPattern == AutoColor && RtfColorParam(token) != AutoColor)
            pf.Background = RtfColorParam(token);
        return true;
    // Tabs.
    case RtfWord::Tqc:
        m_tabKind = TabKind::Center;
        return true;
    case RtfWord::Tqr:
        m_tabKind = TabKind::Right;
        return true;
    case RtfWord::Tqdec:
        m_tabKind = TabKind::Decimal;
        return true;
    case RtfWord::Jclisttab:
        m_tabKind = TabKind::List;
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
        // Kind and leader are collected from the words before \tx and apply to one stop:
        // \tqr\tldot\tx9000 adds a right tab at 9000 with leader 1, and a plain \tx after it is a
        // left tab again. A list tab is not added, but it still uses up the pending kind and
        // leader.
        if (m_tabKind != TabKind::List)
            AddTabStop(m_ctx.Tabs, ClampValue(v, 0, MaxTwips), m_tabKind, m_tabLeader);
        m_tabKind = TabKind::Left;
        m_tabLeader = 0;
        return true;
    case RtfWord::Tb:
        // A bar tab takes its kind from the word itself, so a pending kind or leader is neither
        // used nor cleared.
        AddTabStop(m_ctx.Tabs, ClampValue(v, 0, MaxTwips), TabKind::Bar, 0);
        return true;
    // Paragraph borders.
    case RtfWord::Brdrt:
    case RtfWord::Brdrl:
    case RtfWord::Brdrb:
    case RtfWord::Brdrr:
    case RtfWord::Brdrbtw: {
        TBorderSet& set = m_ctx.Borders;
        // The border words that follow fill this side in m_ctx.Borders, not in pf. BordersPending
        // tells the later steps that there are borders to pass on; ApplyPard clears both.
        SelectBorder(id == RtfWord::Brdrt   ? &set.Top
                     : id == RtfWord::Brdrl ? &set.Left
                     : id == RtfWord::Brdrb ? &set.Bottom
                     : id == RtfWord::Brdrr ? &set.Right
                                            : &set.Between);
        m_ctx.BordersPending = true;
        return true;
    }
    case RtfWord::Brdrw:
        // The border property words name no side, so they go to whichever border SelectBorder took
        // last.
        WriteBorderField(0, v);
        return true;
    case RtfWord::Brdrcf:
        WriteBorderField(2, RtfColorParam(token));
        return true;
    case RtfWord::Brsp:
        WriteBorderField(3, v);
        return true;
    default: {
        // The style words are looked up here because they share one table. Returning false for the
        // rest lets HandleRtfControlWord offer the word to the table, section and document
        // handlers.
        const int style = BorderStyle(id);
        if (style < 0)
            return false;
        WriteBorderField(1, style);
        return true;
    }
    }
}

} // namespace files
