/*
 * Converts between the text of an edit box and a 32-bit integer, in fixed-point, list-number or
 * plain style, and adds stepping by a spin control and keys. Typed text goes through Change,
 * UpdateFromText and ParseText into m_value; a value set by code goes through SetValue, ShowValue
 * and FormatValue into the caption. The flag m_notify links the two paths: while it is off, Change
 * neither reads the caption back nor reports it. Text that can't be read or is out of range leaves
 * m_value as it was, so the box and Value can differ until the text is valid again.
 */
#include "platform/controls/TValEdit.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "model/FieldInstructions.h"
#include "model/NumberText.h"
#include "model/Units.h"
#include "platform/controls/TTrackBar.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/StoredLayout.h"

#include <climits>

namespace platform {

using namespace host;

/// The value that marks a failed reading; never a valid value.
static constexpr int32_t ValEditFailedReading = INT32_MIN;

// Accepts ASCII digits only, not those of other scripts.
static bool ValEditIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

static std::u16string ValEditTrimmed(std::u16string_view text)
{
    // Strips ordinary spaces only; tabs and no-break spaces stay and make a number unreadable.
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return std::u16string(text);
}

/// A decimal 32-bit integer with an optional sign, nothing else.
static bool ValEditParseInt32(std::u16string_view text, int32_t& value)
{
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Twelve digits can't overflow the 64-bit sum below. Leading zeros count towards the limit.
    if (text.empty() || text.size() > 12)
        return false;
    int64_t number = 0;
    for (char16_t c : text) {
        if (!ValEditIsDigit(c))
            return false;
        number = number * 10 + (c - u'0');
    }
    number = negative ? -number : number;
    // Checked after the sign is applied, because -2147483648 fits although 2147483648 doesn't.
    if (number < INT32_MIN || number > INT32_MAX)
        return false;
    value = int32_t(number);
    return true;
}

std::u16string FormatFixedPointValue(int32_t value, int32_t sepDigits, char16_t separator)
{
    // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    std::u16string digits = model::IntegerText(magnitude);
    if (sepDigits > 0) {
        // Zeros in front guarantee a digit before the separator: 5 with two decimals becomes "005"
        // and then "0.05".
        if (digits.size() < size_t(sepDigits) + 1)
            digits.insert(0, size_t(sepDigits) + 1 - digits.size(), u'0');
        digits.insert(digits.size() - size_t(sepDigits), 1, separator);
        // The separator stops this loop, so zeros of the whole part survive: 1000 with two
        // decimals goes from "10.00" to "10." and then "10".
        while (digits.back() == u'0')
            digits.pop_back();
        if (digits.back() == separator)
            digits.pop_back();
    }
    return value < 0 ? u"-" + digits : digits;
}

bool ParseFixedPointValue(std::u16string_view source, int32_t sepDigits, char16_t separator, int32_t& value)
{
    std::u16string text(source);
    bool hasDigit = false;
    // Without this test the zeros filled in below would turn a lone "-" or "," into a valid 0.
    for (char16_t c : text)
        hasDigit = hasDigit || ValEditIsDigit(c);
    if (!hasDigit)
        return false;
    if (sepDigits > 0) {
        // The given separator is preferred, then a comma, then a full stop. A second mark is left
        // in the text and refused later, so "1,234.5" is no number with a full stop as separator.
        size_t at = text.find(separator);
        if (at == std::u16string::npos)
            at = text.find(u',');
        if (at == std::u16string::npos)
            at = text.find(u'.');
        if (at == std::u16string::npos) {
            text.append(size_t(sepDigits), u'0');
        } else {
            // Gives ".5" and "-.5" a leading zero; the index then moves on to stay on the
            // separator.
            if (at == 0 || (at == 1 && (text[0] == u'-' || text[0] == u'+'))) {
                text.insert(at, 1, u'0');
                ++at;
            }
            std::u16string decimals = text.substr(at + 1);
            // Extra decimals are dropped, but they must be digits: "1,2,3" and "1,5 km" are no numbers.
            for (size_t i = size_t(sepDigits); i < decimals.size(); ++i)
                if (!ValEditIsDigit(decimals[i]))
                    return false;
            // Cuts or pads to the exact number of decimals: with two, "1.5" gives "150" and
            // "1.239" gives "123".
            decimals.resize(size_t(sepDigits), u'0');
            text = text.substr(0, at) + decimals;
        }
    }
    int32_t number = 0;
    if (!ValEditParseInt32(text, number) || number == ValEditFailedReading)
        return false;
    // Written only on success, so a failed reading leaves the caller's value alone.
    value = number;
    return true;
}

bool ParseStyledNumber(std::u16string_view text, int32_t style, int32_t& value)
{
    if (text.empty())
        return false;
    if (style == ValStyle::UpperRoman || style == ValStyle::LowerRoman) {
        std::u16string upper;
        for (char16_t c : text)
            upper += c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        // The marker is passed as the result for a failed reading, which keeps failure apart from
        // any real number.
        const int32_t number = model::RomanToInt(upper, ValEditFailedReading);
        if (number == ValEditFailedReading)
            return false;
        value = number;
        return true;
    }
    // Letters and symbols repeat one sign n times: its rank plus the alphabet's length times (n − 1).
    int64_t rank = 0, alphabet = 0;
    // "CC" is 3 + 26 * 1 = 29, and "‡‡" is 3 + 4 * 1 = 7. Capitals and small letters are both
    // accepted, whichever letter style is set.
    if (style == ValStyle::UpperLetters || style == ValStyle::LowerLetters) {
        const char16_t c = text[0];
        alphabet = 26;
        if (c >= u'A' && c <= u'Z')
            rank = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            rank = c - u'a' + 1;
    } else if (style == ValStyle::Symbols) {
        const std::u16string_view symbols = u"*†‡§";
        alphabet = 4;
        const size_t at = symbols.find(text[0]);
        rank = at == std::u16string_view::npos ? 0 : int64_t(at) + 1;
    } else {
        return false;
    }
    if (rank == 0)
        return false;
    // The signs must match exactly, so "AB" and "aA" are both refused.
    for (char16_t c : text)
        if (c != text[0])
            return false;
    const int64_t number = rank + alphabet * (int64_t(text.size()) - 1);
    if (number > INT32_MAX)
        return false;
    value = int32_t(number);
    return true;
}

bool IsAutoText(std::u16string_view text)
{
    return host::EqualIgnoringAsciiCase(text, "Auto");
}

// ---------------------------------------------------------------------------------------------
// TValEdit

TValEdit::TValEdit(TComponent* owner) : TEdit(owner)
{
    SetBounds(Left(), Top(), 70, Height());
}

const char* TValEdit::ClassName() const
{
    return "TValEdit";
}

void TValEdit::SetSepDigits(int32_t value)
{
    m_sepDigits = value < 0 ? 0 : value > 9 ? 9 : value;
    // Notification stays off while undefined, because Change would clear that state.
    ShowValue(m_notify && !m_undefined);
}

void TValEdit::SetTailString(std::u16string_view value)
{
    m_tailString = value;
    // ParseText looks for the trimmed form, so with the tail " cm" both "5 cm" and "5cm" can be
    // read.
    m_trimmedTail = ValEditTrimmed(value);
    ShowValue(m_notify && !m_undefined);
}

void TValEdit::SetUnitTail()
{
    SetTailString(model::UnitSuffix());
}

void TValEdit::SetNumberStyle(int32_t value)
{
    m_numberStyle = value;
    ShowValue(m_notify && !m_undefined);
}

std::u16string TValEdit::FormatValue(int32_t value) const
{
    switch (m_numberStyle) {
    case ValStyle::FixedPoint:
        return FormatFixedPointValue(value, m_sepDigits, DecimalSeparator()) + m_tailString;
    case ValStyle::Symbols:
        return model::NumberToTextByFormat(value, 9);
    case ValStyle::UpperRoman:
        // The kind codes passed here differ from ValStyle's: UpperRoman is 1 there but 4 here.
        return model::NumberToTextByKind(value, 4);
    case ValStyle::LowerRoman:
        return model::NumberToTextByKind(value, 3);
    case ValStyle::UpperLetters:
        return model::NumberToTextByKind(value, 2);
    case ValStyle::LowerLetters:
        return model::NumberToTextByKind(value, 1);
    default:
        return model::IntegerText(value);
    }
}

bool TValEdit::ParseText(std::u16string_view source, int32_t& value) const
{
    // List styles skip both the tail and OnParse.
    if (m_numberStyle == ValStyle::UpperRoman || m_numberStyle == ValStyle::LowerRoman ||
        m_numberStyle == ValStyle::UpperLetters || m_numberStyle == ValStyle::LowerLetters ||
        m_numberStyle == ValStyle::Symbols)
        return ParseStyledNumber(ValEditTrimmed(source), m_numberStyle, value);
    std::u16string text(source);
    if (!m_trimmedTail.empty()) {
        // Removes the first match wherever it stands, not just at the end.
        const size_t at = text.find(m_trimmedTail);
        if (at != std::u16string::npos)
            text.erase(at, m_trimmedTail.size());
    }
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    // The handler sees the text without tail and trailing spaces, and comes before the number
    // reading. It fills a local, so a refusal can't disturb the caller's value.
    if (OnParse) {
        int32_t special = 0;
        if (OnParse(text, special)) {
            value = special;
            return true;
        }
    }
    // Styles other than FixedPoint read whole numbers, so a decimal mark makes the text invalid
    // there.
    return ParseFixedPointValue(ValEditTrimmed(text), m_numberStyle == ValStyle::FixedPoint ? m_sepDigits : 0,
                                DecimalSeparator(), value);
}

bool TValEdit::IsValid()
{
    int32_t value = 0;
    // Judges the text in the box, not m_value, which may still hold an earlier number.
    if (!ParseText(GetWideCaption(), value))
        return false;
    return !RangeCheck || (value >= m_min && value <= m_max);
}

bool TValEdit::Validate()
{
    int32_t value = 0;
    const bool parsed = ParseText(GetWideCaption(), value);
    if (parsed && (!RangeCheck || (value >= m_min && value <= m_max)))
        return true;
    if (CanTakeFocus())
        SetFocus();
    if (!parsed) {
        ShowMessageBox("Le nombre spécifié n'est pas valide.", TMessageKind::Warning, MessageButtons::Ok);
    } else {
        std::string text = "Le nombre doit être compris entre %s et %s.";
        for (int32_t bound : {m_min, m_max}) {
            // Each pass fills the first placeholder left, so the minimum must come before the
            // maximum. FormatValue shows the bounds in the box's own notation.
            const size_t at = text.find("%s");
            text.replace(at, 2, Utf16ToUtf8(FormatValue(bound)));
        }
        ShowMessageBox(text, TMessageKind::Warning, MessageButtons::Ok);
    }
    return false;
}

bool TValEdit::ValidateAllowUndefined()
{
    return m_undefined || Validate();
}

void TValEdit::GetValueIfValid(int32_t& value)
{
    if (IsValid())
        value = m_value;
}

int32_t TValEdit::GetTwips() const
{
    return model::UnitsToTwips(m_value);
}

void TValEdit::SetTwips(int32_t twips)
{
    SetValue(model::TwipsToUnits(twips));
}

void TValEdit::ShowValue(bool notify)
{
    // The old state is restored instead of simply switched on, because Step calls this through
    // SetValue with notification already off.
    const bool saved = m_notify;
    m_notify = notify;
    SetWideCaption(m_undefined ? std::u16string() : FormatValue(m_value));
    m_notify = saved;
}

void TValEdit::SetValue(int32_t value)
{
    if (RangeCheck && (value < m_min || value > m_max))
        return;
    // An equal value is not enough to skip the work: after an unreadable entry m_value still holds
    // the old number, and setting that number again must replace the bad text.
    if (!m_undefined && value == m_value && IsValid()) {
        int32_t shown = 0;
        if (ParseText(GetWideCaption(), shown) && shown == value)
            return;
    }
    m_value = value;
    // Cleared before ShowValue, which would otherwise leave the box empty.
    m_undefined = false;
    ShowValue(m_notify);
    // Doesn't depend on m_notify, so a Step, which turns it off, is still reported here.
    if (OnValChange)
        OnValChange(this);
}

void TValEdit::SetUndefined(bool flag)
{
    if (flag) {
        // The stored m_value is kept, and SetUndefined(false) shows it again.
        m_undefined = true;
        ShowValue(false);
    } else {
        m_undefined = false;
        ShowValue(true);
    }
}

void TValEdit::UpdateFromText()
{
    int32_t value = 0;
    if (ParseText(GetWideCaption(), value) && (!RangeCheck || (value >= m_min && value <= m_max)))
        m_value = value;
}

void TValEdit::Change()
{
    if (m_notify) {
        // Any reported edit ends the undefined state, even if its text can't be read.
        m_undefined = false;
        UpdateFromText();
        // The handler may free this edit, so the base method runs only if it is still alive.
        TControlWatch watch(this);
        if (OnValChange)
            OnValChange(this);
        if (!watch.Alive())
            return;
    }
    TEdit::Change();
}

void TValEdit::Loaded()
{
    TEdit::Loaded();
    // Formats the value again after the base class has finished loading.
    ShowValue(!m_undefined);
}

bool TValEdit::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    // A known name with a value of the wrong kind falls through to the base class. The stored
    // value isn't checked again when a bound changes.
    if (name == "Max" && value.AsInt32(number)) {
        m_max = number;
        return true;
    }
    if (name == "Min" && value.AsInt32(number)) {
        m_min = number;
        return true;
    }
    if (name == "SepDigits" && value.AsInt32(number)) {
        SetSepDigits(number);
        return true;
    }
    if (name == "TailString" && value.Kind == TLayoutValue::TKind::String) {
        SetTailString(Utf8ToUtf16(value.Text));
        return true;
    }
    if (name == "OnValChange")
        return BindLayoutEvent(this, name, value);
    return TEdit::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TUpDownEdit

TUpDownEdit::TUpDownEdit(TComponent* owner) : TValEdit(owner)
{
    // The spin belongs to the edit's owner, as the forms that hold both expect.
    m_spin = new TUpDown(owner ? owner : this);
    // The spin may be freed before the edit; this request lets Notification clear m_spin, which
    // the other methods test before use.
    m_spin->FreeNotification(this);
    m_spin->OnArrowClick = [this](TComponent*, TUpDownArrow button) {
        if (Increment != 0)
            Step(button == TUpDownArrow::Up ? Increment : -Increment);
    };
}

TUpDownEdit::~TUpDownEdit()
{
    // Withdraws the request, so a spin that outlives the edit won't notify a destroyed object.
    if (m_spin)
        m_spin->RemoveFreeNotification(this);
}

void TUpDownEdit::Notification(TComponent* component, TOperation operation)
{
    TValEdit::Notification(component, operation);
    if (component == m_spin && operation == TOperation::Remove)
        m_spin = nullptr;
}

const char* TUpDownEdit::ClassName() const
{
    return "TUpDownEdit";
}

void TUpDownEdit::Step(int32_t step)
{
    // Also protects the remainder below from a division by zero.
    if (step == 0)
        return;
    // Read now, because SetValue rewrites the caption without the sign.
    const bool plus = GetWideCaption().starts_with(u"+");
    // 64-bit so that steps near the ends of the 32-bit range clamp instead of wrapping.
    const int64_t value = Value();
    const int64_t size = step < 0 ? -int64_t(step) : int64_t(step);
    // Taking off the remainder lands on a multiple of the step: 23 stepped by 10 gives 23 + 10 - 3
    // = 30.
    int64_t next = value + step - value % size;
    // The range applies to steps even when RangeCheck is off.
    next = next > Max() ? Max() : next;
    next = next < Min() ? Min() : next;
    // The lowest 32-bit value marks a failed reading, so a step never lands on it.
    next = next > INT32_MAX ? INT32_MAX : next <= INT32_MIN ? INT32_MIN + 1 : next;
    const bool saved = m_notify;
    m_notify = false;
    SetValue(int32_t(next));
    if (plus && !GetWideCaption().starts_with(u"+") && !Undefined())
        SetWideCaption(u"+" + GetWideCaption());
    m_notify = saved;
    if (OnStep)
        OnStep(this);
}

void TUpDownEdit::KeyDown(uint16_t& key, TShiftState shift)
{
    // One whole unit in fixed-point terms: 100 with two decimals. SepDigits is at most 9, so the
    // result fits the 32-bit casts below.
    const int64_t page = [this] {
        int64_t unit = 1;
        for (int32_t i = 0; i < SepDigits(); ++i)
            unit *= 10;
        return unit;
    }();
    switch (key) {
    case vk::Up:
        Step(Increment);
        // A zeroed key counts as handled. This happens even if Increment is 0 and nothing moves.
        key = 0;
        return;
    case vk::Down:
        Step(-Increment);
        key = 0;
        return;
    case vk::Prior:
        Step(int32_t(page));
        key = 0;
        return;
    case vk::Next:
        Step(int32_t(-page));
        key = 0;
        return;
    default:
        TValEdit::KeyDown(key, shift);
    }
}

void TUpDownEdit::PlaceSpin()
{
    if (!m_spin)
        return;
    if (m_spin->Parent() != Parent())
        m_spin->SetParent(Parent());
    // The spin's position is set only here, so call this again after moving or resizing the edit.
    m_spin->SetBounds(Left() + Width() + 1, Top(), m_spin->Width(), Height());
    m_spin->SetEnabled(Enabled());
    m_spin->SetVisible(Visible());
}

void TUpDownEdit::Loaded()
{
    TValEdit::Loaded();
    PlaceSpin();
}

void TUpDownEdit::SetParent(TWinControl* parent)
{
    TValEdit::SetParent(parent);
    // A null parent isn't passed on; the spin then keeps the one it has.
    if (m_spin && parent)
        m_spin->SetParent(parent);
}

void TUpDownEdit::Dispatch(TMessage& message)
{
    // The base class handles the message first, and the spin then copies the resulting state.
    TValEdit::Dispatch(message);
    if (message.Msg == XM_ENABLEDCHANGED || message.Msg == XM_VISIBLECHANGED) {
        if (m_spin) {
            m_spin->SetEnabled(Enabled());
            m_spin->SetVisible(Visible());
        }
    }
}

bool TUpDownEdit::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    if (name == "Increment" && value.AsInt32(number)) {
        Increment = number;
        return true;
    }
    if (name == "OnStep")
        return BindLayoutEvent(this, name, value);
    return TValEdit::SetProperty(name, value);
}

} // namespace platform
