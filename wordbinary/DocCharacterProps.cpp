// Character and section properties of Word binary files, and the merge of run,
// style and piece properties into the running formats.

#include "wordbinary/DocReader.h"
#include "wordbinary/LittleEndian.h"
#include "wordbinary/Sprms.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/FormatDescription.h"
#include "model/Units.h"
#include "host/locale/Language.h"

#include <algorithm>

namespace wordbinary {

using namespace model;

/// The character attributes that switch on and off.
static bool IsToggleAttribute(int attribute)
{
    // Two closed ranges, so this depends on the order of CharAttr: an attribute inserted inside
    // either range would be treated as a toggle, and its values 0x80 and 0x81 would be taken as
    // references to the style.
    return (attribute >= CharAttr::Bold && attribute <= CharAttr::DoubleStrike) ||
           (attribute >= CharAttr::SmallCaps && attribute <= CharAttr::Engrave);
}

void ClearCharProps(TWordCharProps& props)
{
    // NotSet marks a word that the properties never mentioned. RefreshRunFormat relies on it to
    // leave such words at the value of the layer below, which a 0 here would overwrite.
    ClearCharFormat(props.Char);
    props.Spec = props.Symbol = props.Obj = props.Data = props.Ole2 = NotSet;
    props.PicLocation = props.ObjLocation = props.Deleted = props.Inserted = props.FarEastFont = NotSet;
    props.ScriptHint = props.CharSet = NotSet;
}

/// The extra words' defaults: 0, but no picture location and no far-east font.
static void DefaultCharExtras(TWordCharProps& props)
{
    props.Spec = props.Symbol = props.Obj = props.Data = props.Ole2 = 0;
    props.ObjLocation = props.Deleted = props.Inserted = props.ScriptHint = props.CharSet = 0;
    props.PicLocation = -1;
    props.FarEastFont = -1;
}

/// Stores a toggle: 0x81 on an attribute that already holds 0x81 unsets it.
static void SetToggle(TCharFormat& format, int attribute, int32_t value)
{
    // 0x81 means "the opposite of the style", so a second one cancels the first, and Unset makes
    // MergeCharProps pass over the attribute. Any other pair just keeps the later value: 1
    // followed by 0x81 stores 0x81.
    if (value == 0x81 && format[attribute] == 0x81)
        format[attribute] = Unset;
    else
        format[attribute] = value;
}

void TDocReader::ReadChpx(const uint8_t* bytes, size_t length, TWordCharProps& out)
{
    // Whatever out held before is lost, so afterwards it names just what these bytes set.
    // Properties are applied in file order, and a later one overrides an earlier one.
    ClearCharProps(out);
    WalkGrpprl(bytes, length, [&](uint16_t sprm, const uint8_t* operand, size_t size) {
        ApplyCharSprm(sprm, operand, size, out);
    });
}

int32_t TDocReader::FontOfIndex(int32_t index) const
{
    // The sign is tested before the cast, since a negative index would become a huge size_t. An
    // index outside the table gives the default font, so text with a bad font number still gets a
    // usable one.
    return index >= 0 && size_t(index) < m_fonts.size() ? m_fonts[size_t(index)] : m_defaultFont;
}

int32_t TDocReader::CharSetOfIndex(int32_t index) const
{
    // Uses the same index as FontOfIndex, the two lists being parallel; outside the list the
    // answer is 0.
    return index >= 0 && size_t(index) < m_charSets.size() ? m_charSets[size_t(index)] : 0;
}

void TDocReader::ApplyCharSprm(uint16_t sprm, const uint8_t* o, size_t size, TWordCharProps& out)
{
    TCharFormat& cf = out.Char;
    // Older files number their properties differently. Three whose operands have another shape are
    // handled right here; the others are translated to the Word 97 code and go through the switch
    // below, which then reads their operands exactly as it reads Word 97 ones.
    if (!m_word97) {
        switch (sprm) {
        case 101: // one signed byte
            // The halving cuts towards zero: 3 gives 1 and -3 gives -1.
            cf[CharAttr::Raise] = int8_t(o[0]) / 2;
            return;
        case 74: // a length byte, the font index and an 8-bit character
            if (size >= 4) {
                const int32_t font = LoadU16(o + 1);
                // The font index takes the low 16 bits and the character the bits above: font 3
                // with character 0x41 gives 0x00410003.
                out.Symbol = font | int32_t(o[3]) << 16;
                out.Spec = 1;
                // An index outside the table leaves the font and character set as they were,
                // though Symbol still carries the index. CharFontAscii differs: it falls back to
                // the default font.
                if (size_t(font) < m_fonts.size()) {
                    cf[CharAttr::Font] = m_fonts[size_t(font)];
                    out.CharSet = m_charSets[size_t(font)];
                }
            }
            return;
        case 68: // a length byte and the position in "Data"
            // A shorter operand is ignored as a whole, so the run is not marked special without a
            // picture position.
            if (size >= 5) {
                out.PicLocation = int32_t(LoadU32(o + 1));
                out.Spec = 1;
            }
            return;
        default:
            break;
        }
        static const std::pair<uint16_t, uint16_t> map[] = {
            {85, SprmCode::CharBold},
            {86, SprmCode::CharItalic},
            {87, SprmCode::CharStrike},
            {88, SprmCode::CharOutline},
            {89, SprmCode::CharShadow},
            {90, SprmCode::CharSmallCaps},
            {91, SprmCode::CharAllCaps},
            {99, SprmCode::CharFontSize},
            {93, SprmCode::CharFontAscii},
            {94, SprmCode::CharUnderline},
            {80, SprmCode::CharStyle},
            {98, SprmCode::CharColorIndex},
            {104, SprmCode::CharVerticalPosition},
            {96, SprmCode::CharSpacing},
            {107, SprmCode::CharKerning},
            {97, SprmCode::CharLanguage80},
            {117, SprmCode::CharSpecial},
            {118, SprmCode::CharObject},
            {71, SprmCode::CharData},
            {75, SprmCode::CharOle2},
            {65, SprmCode::CharDeleted},
            {66, SprmCode::CharInserted},
        };
        // 0 stands for "no match", and such a property is dropped. Code 85, for example, leaves
        // here as CharBold.
        uint16_t word97 = 0;
        for (auto [from, to] : map)
            if (from == sprm)
                word97 = to;
        if (word97 == 0)
            return;
        sprm = word97;
    }
    switch (sprm) {
    // Toggles keep the raw operand: 0 and 1 are final, while 0x80 and 0x81 refer to the style and
    // are resolved in MergeCharProps, because the style is not consulted here.
    case SprmCode::CharBold:
        SetToggle(cf, CharAttr::Bold, o[0]);
        return;
    case SprmCode::CharItalic:
        SetToggle(cf, CharAttr::Italic, o[0]);
        return;
    case SprmCode::CharStrike:
        SetToggle(cf, CharAttr::Strike, o[0]);
        return;
    case SprmCode::CharDoubleStrike:
        SetToggle(cf, CharAttr::DoubleStrike, o[0]);
        return;
    case SprmCode::CharSmallCaps:
        SetToggle(cf, CharAttr::SmallCaps, o[0]);
        return;
    case SprmCode::CharAllCaps:
        SetToggle(cf, CharAttr::AllCaps, o[0]);
        return;
    case SprmCode::CharShadow:
        SetToggle(cf, CharAttr::Shadow, o[0]);
        return;
    case SprmCode::CharOutline:
        SetToggle(cf, CharAttr::Outline, o[0]);
        return;
    case SprmCode::CharEmboss:
        SetToggle(cf, CharAttr::Emboss, o[0]);
        return;
    case SprmCode::CharEngrave:
        SetToggle(cf, CharAttr::Engrave, o[0]);
        return;
    case SprmCode::CharFontSize: {
        const int32_t size = LoadU16(o);
        // In half-points, so 1 to 1000 points. A size outside that range is skipped, and the one
        // set earlier stays.
        if (size >= 2 && size <= 2000)
            cf[CharAttr::Size] = size;
        return;
    }
    case SprmCode::CharFontAscii: {
        const int32_t index = LoadU16(o);
        // The font and its character set are stored together, since RefreshRunFormat picks the
        // code page of older text from the character set.
        cf[CharAttr::Font] = FontOfIndex(index);
        out.CharSet = CharSetOfIndex(index);
        return;
    }
    case SprmCode::CharFontFarEast:
        out.FarEastFont = FontOfIndex(LoadU16(o));
        return;
    case SprmCode::CharUnderline:
        // A kind the model does not know becomes 1, so the text stays underlined instead of losing
        // its line.
        cf[CharAttr::Underline] = UnderlineKindIndex(o[0]) < 0 ? 1 : o[0];
        return;
    case SprmCode::CharUnderlineColor:
        cf[CharAttr::UnderlineColor] = int32_t(LoadU32(o));
        return;
    case SprmCode::CharStyle:
        // The style's values are written over what earlier properties of the run set, and
        // properties after this one override the style in turn, so the order in the file matters.
        ApplyCharStyle(LoadU16(o), out);
        return;
    case SprmCode::CharColor:
        cf[CharAttr::Color] = int32_t(LoadU32(o));
        return;
    case SprmCode::CharColorIndex:
        cf[CharAttr::Color] = IcoColor(o[0]);
        return;
    case SprmCode::CharHighlight:
        cf[CharAttr::Highlight] = IcoColor(o[0] & 31);
        return;
    case SprmCode::CharShading:
        // After a length byte come a foreground colour, a background colour and a pattern. Just
        // the plain case, automatic foreground and pattern 0, can be shown as a highlight, and it
        // takes the background; other shadings are ignored.
        if (size >= 11 && int32_t(LoadU32(o + 1)) == AutoColor && LoadU16(o + 9) == 0)
            cf[CharAttr::Highlight] = int32_t(LoadU32(o + 5));
        return;
    case SprmCode::CharVerticalPosition:
        // Values above 2 are brought down to 2, so a damaged byte such as 7 cannot store a
        // position outside 0 to 2.
        cf[CharAttr::VerticalPosition] = std::min<int32_t>(o[0], 2);
        return;
    case SprmCode::CharScale: {
        const int32_t scale = LoadU16(o);
        if (scale >= 1 && scale <= 600)
            cf[CharAttr::Scale] = scale;
        return;
    }
    case SprmCode::CharSpacing:
        // Signed, so that text can be drawn closer together: 0xFFEC gives -20.
        cf[CharAttr::Spacing] = int16_t(LoadU16(o));
        return;
    case SprmCode::CharRaise:
        cf[CharAttr::Raise] = int16_t(LoadU16(o)) / 2;
        return;
    case SprmCode::CharKerning: {
        const int32_t kern = LoadU16(o);
        // 0 is let through on its own, as a threshold of none; 1 and anything above 2000 leave the
        // earlier value.
        if (kern == 0 || (kern >= 2 && kern <= 2000))
            cf[CharAttr::KerningThreshold] = kern;
        return;
    }
    case SprmCode::CharLanguage80:
        cf[CharAttr::Language] = files::NormaliseImportedLanguage(LoadU16(o));
        return;
    case SprmCode::CharSpecial:
        out.Spec = o[0];
        return;
    case SprmCode::CharSymbol: {
        const int32_t font = LoadU16(o);
        out.Symbol = font | int32_t(LoadU16(o + 2)) << 16;
        out.Spec = 1;
        if (size_t(font) < m_fonts.size()) {
            cf[CharAttr::Font] = m_fonts[size_t(font)];
            out.CharSet = m_charSets[size_t(font)];
        }
        return;
    }
    case SprmCode::CharObject:
        out.Obj = o[0];
        return;
    case SprmCode::CharData:
        out.Data = o[0];
        return;
    case SprmCode::CharOle2:
        out.Ole2 = o[0];
        return;
    case SprmCode::CharPictureLocation:
        out.PicLocation = int32_t(LoadU32(o));
        // A picture position makes the character special even if no CharSpecial accompanies it. An
        // object position, below, does not.
        out.Spec = 1;
        return;
    case SprmCode::CharObjectLocation:
        out.ObjLocation = int32_t(LoadU32(o));
        return;
    case SprmCode::CharDeleted:
        out.Deleted = o[0];
        return;
    case SprmCode::CharInserted:
        out.Inserted = o[0];
        return;
    case SprmCode::CharScriptHint:
        out.ScriptHint = o[0];
        return;
    case SprmCode::CharPictureBulletFlags:
        // This flag and the index below go into the reader and not into out, so ReadChpx does not
        // clear them between runs.
        m_pictureBulletFlag = LoadU16(o) & 1;
        return;
    case SprmCode::CharPictureBulletIndex:
        m_pictureBulletIndex = int32_t(LoadU32(o));
        return;
    default:
        return;
    }
}

void TDocReader::ApplyCharStyle(int32_t fileNumber, TWordCharProps& out)
{
    if (!m_charStyleList || m_charStyleList->Count() == 0)
        return;
    int32_t index = -1;
    // Searched from the end, so of several styles with the same number the last one counts. A
    // number that is not found leaves the run untouched.
    for (int32_t i = m_charStyleList->Count(); i-- > 0;)
        if (m_charStyleList->At(i).RtfSourceNumber == fileNumber) {
            index = i;
            break;
        }
    if (index < 0)
        return;
    // Without a valid entry the run gets no style reference, but the style's formatting is still
    // applied below.
    if (size_t(index) < m_charStyleIndex.size() && m_charStyleIndex[size_t(index)] >= 0)
        out.Char[CharAttr::CharStyle] = m_charStyleIndex[size_t(index)];
    const TStyle& style = m_charStyleList->At(index);
    // Inside a table of contents, at any depth of the field stack, a style with this id gives the
    // run its reference but none of its formatting.
    if (style.BuiltInId == 85)
        for (const TField* field : m_fieldStack)
            if (field && field->Code == FieldCode::Toc)
                return;
    TCharFormat format = style.CharFormat;
    // With a paragraph style in force, the character style is laid over that style's formatting,
    // so values from m_styleChar are copied into the run too, and they replace properties the run
    // set before naming the style.
    if (m_hasParagraphStyle) {
        TCharFormat under = m_styleChar;
        OverlayCharFormat(under, style.CharFormat);
        format = under;
    }
    // Copies the attributes from Language down to 0. CharStyle is left out because it was set
    // above from m_charStyleIndex, and a value from the style's own format would overwrite it.
    for (int a = CharAttr::Language; a >= 0; --a) {
        if (format[a] == Unset || a == CharAttr::CharStyle)
            continue;
        if (IsToggleAttribute(a))
            SetToggle(out.Char, a, format[a]);
        else
            out.Char[a] = format[a];
    }
}

uint16_t TDocReader::OldTextCodePage() const
{
    // A run that names no font of its own is in its style's or the document's default font.
    int32_t charSet = m_charProps.CharSet;
    // Looks the font up by its merged value in m_char, so the code page has to be asked for after
    // the run's formats are merged. If several table entries gave the same font, the first one
    // decides.
    if (charSet == 0 || charSet == NotSet)
        for (size_t i = 0; i < m_fonts.size() && i < m_charSets.size(); ++i)
            if (m_fonts[i] == m_char[CharAttr::Font]) {
                charSet = m_charSets[i];
                break;
            }
    const uint16_t fromFont = files::CodePageOfCharSet(charSet == NotSet ? 0 : charSet);
    // A font with a code page of its own settles the matter; the language is consulted just for
    // fonts that give 1252.
    if (fromFont != 1252)
        return fromFont;
    // Fonts of the Western character set carried the text of other alphabets too (Cyrillic
    // text in Times New Roman): the text's language gives its code page.
    const int32_t language = m_char[CharAttr::Language];
    // Checked before the cast to 16 bits, which would turn 0x10409 into the valid-looking language
    // 0x0409.
    if (language <= 0 || language > 0xFFFF)
        return fromFont;
    const uint16_t fromLanguage = host::AnsiCodePageOf(uint16_t(language));
    // Takes the language's answer only within 1250 to 1258 or 874. Russian text in a Western font
    // is read as 1251, while an answer such as 932 is turned down and the text stays 1252.
    return (fromLanguage >= 1250 && fromLanguage <= 1258) || fromLanguage == 874 ? fromLanguage : fromFont;
}

void TDocReader::MergeCharProps(TCharFormat& running, const TWordCharProps& run)
{
    for (int a = 0; a < CharAttr::Count; ++a) {
        const int32_t value = run.Char[a];
        if (value == Unset)
            continue;
        if (IsToggleAttribute(a) && (value == 0x80 || value == 0x81)) {
            // The reference is to the style, not to the value in running. With a bold style 0x80
            // gives 1 and 0x81 gives 0; with a plain one they give 0 and 1. A piece that repeats
            // the run's 0x81 therefore gets the same result instead of switching it back.
            const int32_t below = m_styleChar[a] == Unset ? 0 : m_styleChar[a];
            running[a] = value == 0x80 ? below : (below != 0 ? 0 : 1);
            continue;
        }
        running[a] = value;
    }
}

// ---- sections

void TDocReader::ReadSepx(const uint8_t* bytes, size_t length, TWordSectProps& out)
{
    ClearSectProps(out);
    WalkGrpprl(bytes, length, [&](uint16_t sprm, const uint8_t* operand, size_t size) {
        ApplySectSprm(sprm, operand, size, out);
    });
}

void TDocReader::ApplySectSprm(uint16_t sprm, const uint8_t* o, size_t size, TWordSectProps& out)
{
    (void)size;
    struct TEntry {
        // A 0 in this or the next field means that the property has no code in that format.
        uint16_t Word97;
        uint8_t Word6;
        // Otherwise the index into out.Words. Of the negative values, -1 selects the column widths
        // and -2 the column spacings.
        int8_t Word;  // -1: a column table entry
        uint8_t Kind; // 1 byte, 2 unsigned 16 bits, 3 signed 16 bits
    };
    using namespace SectWord;
    static constexpr TEntry entries[] = {
        {SprmCode::SectOrientation, 162, Orientation, 1},
        {SprmCode::SectPageWidth, 164, PageWidth, 2},
        {SprmCode::SectPageHeight, 165, PageHeight, 2},
        {SprmCode::SectLeftMargin, 166, LeftMargin, 3},
        {SprmCode::SectRightMargin, 167, RightMargin, 3},
        {SprmCode::SectTopMargin, 168, TopMargin, 3},
        {SprmCode::SectBottomMargin, 169, BottomMargin, 3},
        {SprmCode::SectHeaderDistance, 156, HeaderDistance, 2},
        {SprmCode::SectFooterDistance, 157, FooterDistance, 2},
        {SprmCode::SectTitlePage, 143, TitlePage, 1},
        {0, 153, HeaderFlags, 1},
        {SprmCode::SectColumns, 144, Columns, 2},
        {SprmCode::SectBreakKind, 142, BreakKind, 1},
        {SprmCode::SectEvenlySpaced, 138, EvenlySpaced, 1},
        {SprmCode::SectColumnSpacing, 145, ColumnSpacing, 2},
        {SprmCode::SectLineBetween, 158, LineBetween, 1},
        {SprmCode::SectPageNumberFormat, 147, PageNumberFormat, 1},
        {SprmCode::SectPageNumberStart, 161, PageNumberStart, 2},
        {SprmCode::SectPageNumberRestart, 150, PageNumberRestart, 1},
        {SprmCode::SectFootnotePosition, 0, FootnotePosition, 1},
        {SprmCode::SectFootnoteFormat, 0, FootnoteFormat, 2},
        {SprmCode::SectFootnoteStart, 0, FootnoteStart, 2},
        {SprmCode::SectFootnoteRestart, 0, FootnoteRestart, 1},
        {SprmCode::SectEndnoteFormat, 0, EndnoteFormat, 2},
        {SprmCode::SectEndnoteStart, 0, EndnoteStart, 2},
        {SprmCode::SectEndnoteRestart, 0, EndnoteRestart, 1},
        {SprmCode::SectEndnotesAtEnd, 151, EndnotesAtEnd, 1},
        {SprmCode::SectLineNumberRestart, 152, LineNumberRestart, 1},
        {SprmCode::SectLineNumberCountBy, 154, LineNumberCountBy, 2},
        {SprmCode::SectLineNumberDistance, 155, LineNumberDistance, 2},
        {SprmCode::SectLineNumberStart, 160, LineNumberStart, 2},
        {SprmCode::SectColumnWidthAt, 136, -1, 0},
        {SprmCode::SectColumnSpacingAt, 137, -2, 0},
    };
    for (const TEntry& e : entries) {
        // The extra test for 0 keeps a property numbered 0 from matching the rows that have no
        // code in the file's format.
        if (m_word97 ? e.Word97 != sprm || e.Word97 == 0 : e.Word6 != sprm || e.Word6 == 0)
            continue;
        if (e.Word < 0) {
            // A column's width or spacing: the column index byte, then 16 bits.
            const uint8_t column = o[0];
            // The index comes from the file and is used on a fixed array, so a column beyond it is
            // dropped.
            if (column >= SectionColumns)
                return;
            const int32_t value = int16_t(LoadU16(o + 1));
            (e.Word == -1 ? out.ColumnWidths : out.ColumnSpacings)[column] = value;
            return;
        }
        int32_t value = e.Kind == 1 ? o[0] : e.Kind == 2 ? LoadU16(o) : int16_t(LoadU16(o));
        // The file stores the number of columns less one: 0 means a single column.
        if (e.Word == Columns)
            value += 1;
        out.Words[size_t(e.Word)] = value;
        return;
    }
}

void TDocReader::ApplyPictureSprms(const uint8_t* bytes, size_t length)
{
    WalkGrpprl(bytes, length, [&](uint16_t sprm, const uint8_t* o, size_t size) {
        // The operand is a length byte, passed over here, and two 16-bit scales. A shorter one
        // leaves both scales alone.
        if ((m_word97 ? sprm == SprmCode::PicScale : sprm == 120) && size >= 5) {
            m_picScaleX = LoadU16(o + 1);
            m_picScaleY = LoadU16(o + 3);
        }
    });
}

// ---- the running formats

void TDocReader::RefreshRunFormat(int flags)
{
    // flags is a set of bits: 1 rebuilds the paragraph format, 2 the character format and the code
    // page, 4 the picture scale. Each part starts again from its defaults and puts the piece's
    // properties on last, so nothing of the previous run stays and the piece wins over the run.
    if (flags & 1) {
        ClearParProps(m_parProps);
        DefaultParFormat(m_parProps.Par);
        OverlayParFormat(m_parProps.Par, m_runPar.Par);
        // Both rows cleared and untouched are equal already.
        if (m_runPar.Row.Touched || m_parProps.Row.Touched)
            m_parProps.Row = m_runPar.Row;
        m_parProps.Dcs = m_runPar.Dcs;
        m_parProps.DxaFromText = m_runPar.DxaFromText;
        if (m_pieceGrpprlSize > 0) {
            m_applyingPieceGrpprl = true;
            // Borders are gathered in members while the properties are applied, so they start
            // empty here, and FinishParBorders has to follow once the last property is in.
            InitBorderSet(m_borders);
            m_bordersSeen = false;
            ApplyGrpprlToPar(m_pieceGrpprl, m_pieceGrpprlSize, m_parProps, false);
            FinishParBorders(m_parProps);
            m_applyingPieceGrpprl = false;
        }
    }
    if (flags & 2) {
        DefaultCharFormat(m_char);
        // Ten points in half-points. It is set before the style is laid over, so a style that
        // names a size still wins.
        m_char[CharAttr::Size] = 20;
        m_char[CharAttr::Language] = files::NormaliseImportedLanguage(FibShort(0x06));
        OverlayCharFormat(m_char, m_styleChar);
        // The style overlay may have brought a character style reference with it. It goes back to
        // the default, so that only the run or the piece can name one.
        m_char[CharAttr::CharStyle] = DefaultCharFormatRef()[CharAttr::CharStyle];
        MergeCharProps(m_char, m_runChar);
        DefaultCharExtras(m_charProps);
        m_charProps.Char = m_char;
        // Words the layer did not mention keep their value. Called for the run and then for the
        // piece, this lets the piece replace just what it sets.
        auto takeSet = [](int32_t& to, int32_t from) {
            if (from != NotSet)
                to = from;
        };
        auto takeExtras = [&](const TWordCharProps& from) {
            takeSet(m_charProps.Spec, from.Spec);
            takeSet(m_charProps.Symbol, from.Symbol);
            takeSet(m_charProps.Obj, from.Obj);
            takeSet(m_charProps.Data, from.Data);
            takeSet(m_charProps.Ole2, from.Ole2);
            takeSet(m_charProps.PicLocation, from.PicLocation);
            takeSet(m_charProps.ObjLocation, from.ObjLocation);
            takeSet(m_charProps.Deleted, from.Deleted);
            takeSet(m_charProps.Inserted, from.Inserted);
            takeSet(m_charProps.FarEastFont, from.FarEastFont);
            takeSet(m_charProps.ScriptHint, from.ScriptHint);
            takeSet(m_charProps.CharSet, from.CharSet);
        };
        takeExtras(m_runChar);
        if (m_pieceGrpprlSize > 0) {
            m_applyingPieceGrpprl = true;
            TWordCharProps piece;
            ReadChpx(m_pieceGrpprl, m_pieceGrpprlSize, piece);
            MergeCharProps(m_char, piece);
            takeExtras(piece);
            m_applyingPieceGrpprl = false;
        }
        // Such a run takes its far-east font if it has one. Otherwise, unless its character set is
        // already one of the three tested, it takes the first font in the table that has one of
        // them; with none there, the font stays.
        if (m_charProps.ScriptHint == 1) {
            if (m_charProps.FarEastFont != -1 && m_charProps.FarEastFont != NotSet) {
                m_char[CharAttr::Font] = m_charProps.FarEastFont;
            } else {
                const int32_t set = m_charProps.CharSet;
                if (set != 128 && set != 134 && set != 136)
                    for (size_t i = 0; i < m_charSets.size(); ++i)
                        if (m_charSets[i] == 128 || m_charSets[i] == 134 || m_charSets[i] == 136) {
                            m_char[CharAttr::Font] = m_fonts[i];
                            break;
                        }
            }
        }
        // Copied again, because the piece and the script hint may have changed m_char since the
        // first copy.
        m_charProps.Char = m_char;
        // Word 97 text of one byte per character is code page 1252 whatever its font;
        // older files are in the code page of the run's font.
        if (m_word97)
            m_codePage = 1252;
        else if (m_charProps.CharSet == files::CharSet::Symbol)
            m_codePage = files::UserAnsiCodePage();
        else
            m_codePage = OldTextCodePage();
    }
    if (flags & 4) {
        // Reset first, so that a scale from an earlier piece does not reach a picture whose piece
        // names none; both then stay 0.
        m_picScaleX = m_picScaleY = 0;
        if (m_pieceGrpprlSize > 0)
            ApplyPictureSprms(m_pieceGrpprl, m_pieceGrpprlSize);
    }
}

} // namespace wordbinary
