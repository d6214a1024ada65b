/*
 * Holds a character format while it is edited, with Unset marking an attribute that has no single
 * value. Setters write to m_format in the record's own units and keep exclusive effects apart,
 * while m_entry keeps the format as first given, to decide which boxes have a third state. A typed
 * font name stays outside the record until CheckFontName accepts it, so that check has to succeed
 * before Result is taken.
 */
#include "dialogs/format/FontFormat.h"

#include <cstdlib>

namespace dialogs {

using namespace model::CharAttr;
using model::Unset;

TFontNameAsker::~TFontNameAsker() = default;

// An empty name passes; CheckFontName decides whether it is allowed. `reason` may be null and is
// written only on refusal.
bool IsAcceptableFontName(std::u16string_view name, std::u16string* reason)
{
    for (char16_t ch : name) {
        if (ch == u';' || ch < 0x20 || ch == 0x7F) {
            if (reason)
                *reason = u"Un nom de police ne peut contenir ni point-virgule ni caractère de contrôle.";
            return false;
        }
    }
    return true;
}

TFontFormatEditor::TFontFormatEditor(const model::TCharFormat& format, uint32_t flags, TFontNameAsker& asker)
    : m_format(format), m_flags(flags), m_asker(asker), m_entry(format)
{
    if (m_format[Font] != Unset)
        m_typedName = m_asker.NameOfFont(m_format[Font]);
}

bool TFontFormatEditor::IsThreeState(int attribute) const
{
    // Superscript and subscript are two boxes over one attribute, VerticalPosition.
    if (attribute == Superscript || attribute == Subscript)
        attribute = VerticalPosition;
    // Looks at the format as first given, so a box that started unset keeps its third state after
    // being clicked.
    return MayStayUnset() || m_entry[attribute] == Unset;
}

void TFontFormatEditor::TypeFontName(std::u16string_view name)
{
    m_typedName = std::u16string(name);
    // Other names are only remembered here; Font gets its number in CheckFontName.
    if (name.empty() && MayStayUnset())
        m_format[Font] = Unset;
}

void TFontFormatEditor::ChooseFont(std::u16string_view name)
{
    m_typedName = std::u16string(name);
    m_format[Font] = m_asker.FontOfName(name);
}

void TFontFormatEditor::SetSizeTenths(int32_t tenths)
{
    // Tenths of a point to half points, rounded down: 105 gives 21, and so does 107.
    m_format[Size] = tenths == Unset ? Unset : tenths / 5;
}

void TFontFormatEditor::SetSizeHalfPoints(int32_t halfPoints)
{
    m_format[Size] = halfPoints;
}

void TFontFormatEditor::SetValue(int attribute, int32_t value)
{
    m_format[attribute] = value;
}

TTriState TFontFormatEditor::CheckState(int box) const
{
    if (box == Superscript || box == Subscript) {
        const int32_t position = m_format[VerticalPosition];
        if (position == Unset)
            return Unset;
        // VerticalPosition is 1 for superscript and 2 for subscript, so at most one of the boxes
        // shows as checked.
        return position == (box == Superscript ? 1 : 2) ? 1 : 0;
    }
    const int32_t value = m_format[box];
    return value == Unset ? Unset : value == 1 ? 1 : 0;
}

void TFontFormatEditor::SetCheck(int box, TTriState state)
{
    switch (box) {
    case Superscript:
    case Subscript:
        m_format[VerticalPosition] = state == Unset ? Unset : state == 1 ? (box == Superscript ? 1 : 2) : 0;
        return;
    case Strike:
    case DoubleStrike: {
        const int other = box == Strike ? DoubleStrike : Strike;
        m_format[box] = state;
        // Only a checked partner is cleared; an unset one stays unset.
        if (state == 1 && m_format[other] == 1)
            m_format[other] = 0;
        return;
    }
    case SmallCaps:
    case AllCaps: {
        const int other = box == SmallCaps ? AllCaps : SmallCaps;
        m_format[box] = state;
        // Checking one always clears the other, even an unset one. Where attributes may stay
        // unset, the pair also goes to 0 or Unset together.
        if (state == 1 || (MayStayUnset() && state == 0))
            m_format[other] = 0;
        else if (MayStayUnset() && state == Unset)
            m_format[other] = Unset;
        return;
    }
    case Shadow:
    case Outline:
        m_format[box] = state;
        // Shadow and outline can be combined with each other but not with relief. Even state 0
        // clears the relief, and white text becomes automatic only when the box is checked.
        if (state != Unset) {
            m_format[Emboss] = 0;
            m_format[Engrave] = 0;
            if (state == 1 && m_format[Color] == WhiteColor)
                m_format[Color] = model::AutoColor;
        }
        return;
    case Emboss:
    case Engrave:
        m_format[box] = state;
        // Relief excludes shadow, outline and the other relief, again even with state 0.
        if (state != Unset) {
            m_format[Shadow] = 0;
            m_format[Outline] = 0;
            m_format[box == Emboss ? Engrave : Emboss] = 0;
            // Relief on automatic text shows white letters; taken off, white goes back to automatic.
            if (state == 1 && m_format[Color] == model::AutoColor)
                m_format[Color] = WhiteColor;
            else if (state != 1 && m_format[Color] == WhiteColor)
                m_format[Color] = model::AutoColor;
        }
        return;
    default:
        m_format[box] = state;
        return;
    }
}

void TFontFormatEditor::SetScale(int32_t percent)
{
    m_format[Scale] = percent;
}

TSignChoice TFontFormatEditor::ChoiceOf(int32_t value)
{
    if (value == Unset)
        return TSignChoice::None;
    return value == 0 ? TSignChoice::Normal : value > 0 ? TSignChoice::Positive : TSignChoice::Negative;
}

/// The value a sign list gives: 0, or the current magnitude (`otherwise` when there is none) signed.
static int32_t SignedChoice(TSignChoice choice, int32_t current, int32_t otherwise)
{
    if (choice == TSignChoice::Normal)
        return 0;
    // Keeps the size and changes only the sign: -40 with Positive gives 40. With 0 or Unset there
    // is no size to keep, so `otherwise` is used.
    const int32_t magnitude = current == Unset || current == 0 ? otherwise : std::abs(current);
    return choice == TSignChoice::Positive ? magnitude : -magnitude;
}

void TFontFormatEditor::ChooseSpacing(TSignChoice choice)
{
    // None leaves the spacing untouched; a first choice starts from 20 twips, one point.
    if (choice != TSignChoice::None)
        m_format[Spacing] = SignedChoice(choice, m_format[Spacing], 20);
}

// Example: 150 hundredths give 30 twips.
void TFontFormatEditor::SetSpacingHundredths(int32_t hundredths)
{
    // Hundredths of a point to twips: a twip is five hundredths.
    m_format[Spacing] = hundredths == Unset ? Unset : hundredths / 5;
}

void TFontFormatEditor::ChoosePosition(TSignChoice choice)
{
    if (choice != TSignChoice::None)
        m_format[Raise] = SignedChoice(choice, m_format[Raise], 3);
}

void TFontFormatEditor::SetPositionPoints(int32_t points)
{
    m_format[Raise] = points;
}

void TFontFormatEditor::SetKerning(TTriState state)
{
    if (state == Unset)
        m_format[KerningThreshold] = Unset;
    else if (state == 0)
        m_format[KerningThreshold] = 0;
    else
        m_format[KerningThreshold] = m_format[Size] == Unset ? 20 : m_format[Size];
}

void TFontFormatEditor::SetKerningTenths(int32_t tenths)
{
    m_format[KerningThreshold] = tenths == Unset ? Unset : tenths / 5;
}

int32_t TFontFormatEditor::KerningTenths() const
{
    const int32_t threshold = m_format[KerningThreshold];
    // With kerning off or unset, the text's size is offered instead: size 24 gives 120 tenths, and
    // an unset size gives 100.
    if (threshold != Unset && threshold != 0)
        return threshold * 5;
    return m_format[Size] == Unset ? 100 : m_format[Size] * 5;
}

void TFontFormatEditor::MakeUnset(int attribute)
{
    // The typed name must go too, or CheckFontName would turn it back into a font.
    if (attribute == Font)
        m_typedName.clear();
    if (attribute == Superscript || attribute == Subscript)
        attribute = VerticalPosition;
    m_format[attribute] = Unset;
}

bool TFontFormatEditor::CheckFontName()
{
    // The font the record names already (the default font too) stays as it is.
    if (m_format[Font] != Unset && m_asker.NameOfFont(m_format[Font]) == m_typedName)
        return true;
    // Empty is fine only while the record names no font; otherwise the user is told and the check
    // fails.
    if (m_typedName.empty()) {
        if (m_format[Font] == Unset)
            return true;
        m_asker.ShowError(u"Cette valeur ne peut pas être vide");
        return false;
    }
    std::u16string reason;
    if (!IsAcceptableFontName(m_typedName, &reason)) {
        m_asker.ShowError(reason);
        return false;
    }
    // The question is asked only for a font that is not installed. A refusal leaves the record's
    // font as it was.
    if (!m_asker.IsInstalled(m_typedName) &&
        !m_asker.Confirm(
            u"La police \"" + m_typedName +
            u"\" est indisponible sur ce système. Voulez-vous utiliser cette police quand même ?"))
        return false;
    m_format[Font] = m_asker.FontOfName(m_typedName);
    return true;
}

model::TCharFormat TFontFormatEditor::Result() const
{
    model::TCharFormat result = m_format;
    // Works on a copy: the result carries no language, while m_format keeps its own.
    result[Language] = Unset;
    return result;
}

void TFontFormatEditor::Paste(const model::TCharFormat& format)
{
    // m_entry is left alone, so the third states still follow the format first given.
    m_format = format;
    m_typedName = m_format[Font] == Unset ? std::u16string() : m_asker.NameOfFont(m_format[Font]);
}

} // namespace dialogs
