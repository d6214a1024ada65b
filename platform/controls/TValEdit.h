#pragma once

#include "platform/controls/TEdit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class TUpDown;

/// Reads a special text (such as "Auto") into a value; true when it did.
using TValParseEvent = std::function<bool(std::u16string_view text, int32_t& value)>;

/// Number styles of a value edit: fixed-point numbers, or list numbers typed as roman numerals, letters or
/// note symbols. Other list number-format codes show plain numbers.
namespace ValStyle {
constexpr int32_t FixedPoint = 0, UpperRoman = 1, LowerRoman = 2, UpperLetters = 3, LowerLetters = 4,
                  Symbols = 9;
}

/// A fixed-point value written with `sepDigits` decimals after `separator`, trailing zeros dropped.
std::u16string FormatFixedPointValue(int32_t value, int32_t sepDigits, char16_t separator);
/// Reads a number with `sepDigits` decimals (extra decimals dropped, not rounded) into its fixed-point
/// integer; false for a text without digits, anything that is no 32-bit number, and −2147483648.
bool ParseFixedPointValue(std::u16string_view text, int32_t sepDigits, char16_t separator, int32_t& value);
/// A list number in a value edit's style; false when the text is no number of that style.
bool ParseStyledNumber(std::u16string_view text, int32_t style, int32_t& value);
/// True when the text is "Auto", case ignored.
bool IsAutoText(std::u16string_view text);

/// The edit box of every number a dialog asks for: an integer value (the number times 10 to the power of
/// `SepDigits`), shown formatted with a unit suffix, read back from what the user types, checked against
/// a range, and an empty "undefined" state for a property that is mixed over a selection.
class TValEdit : public TEdit {
public:
    explicit TValEdit(TComponent* owner);
    const char* ClassName() const override;

    bool Undefined() const { return m_undefined; }
    /// True empties the box without re-reading it or telling of a change; false shows the stored value
    /// again as a typed change would.
    void SetUndefined(bool flag);
    int32_t Value() const { return m_value; }
    /// Ignored outside `Min` … `Max` with `RangeCheck`; otherwise shows the value and tells of the change.
    void SetValue(int32_t value);
    int32_t Min() const { return m_min; }
    void SetMin(int32_t value) { m_min = value; }
    int32_t Max() const { return m_max; }
    void SetMax(int32_t value) { m_max = value; }
    int32_t SepDigits() const { return m_sepDigits; }
    /// Kept within 0 … 9, the decimals a 32-bit value can carry.
    void SetSepDigits(int32_t value);
    const std::u16string& TailString() const { return m_tailString; }
    void SetTailString(std::u16string_view value);
    /// The suffix of the current measurement unit.
    void SetUnitTail();
    int32_t NumberStyle() const { return m_numberStyle; }
    void SetNumberStyle(int32_t value);
    /// The value as a length in twips, the value being hundredths of the current unit.
    int32_t GetTwips() const;
    void SetTwips(int32_t twips);

    bool IsValid();
    /// `IsValid`, else the warning (after the box takes the focus) and false.
    bool Validate();
    bool ValidateAllowUndefined();
    /// Writes `Value` into `value` only when the text is valid.
    void GetValueIfValid(int32_t& value);

    /// The value as the box shows it.
    std::u16string FormatValue(int32_t value) const;
    /// Reads a text as the box reads what is typed into it.
    bool ParseText(std::u16string_view text, int32_t& value) const;

    bool RangeCheck = true;
    TValParseEvent OnParse;
    TNotifyEvent OnValChange;

    void Change() override;
    void Loaded() override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    /// Shows a value with change notifications off when `notify` is false.
    void ShowValue(bool notify);
    void UpdateFromText();
    bool m_notify = true;

private:
    bool m_undefined = false;
    int32_t m_value = 0;
    int32_t m_numberStyle = 0;
    int32_t m_max = 100;
    int32_t m_min = 0;
    int32_t m_sepDigits = 2;
    std::u16string m_tailString;
    std::u16string m_trimmedTail;
};

/// A value edit with a spin control beside it and stepping by the arrow and page keys.
class TUpDownEdit : public TValEdit {
public:
    explicit TUpDownEdit(TComponent* owner);
    ~TUpDownEdit() override;
    const char* ClassName() const override;

    /// The step of the arrows in fixed-point units; 0 steps nothing.
    int32_t Increment = 10;
    TNotifyEvent OnStep;
    /// Steps by `step`: to the next multiple of it in its direction, clamped to the range.
    void Step(int32_t step);
    /// Places the spin control right of the edit and makes it follow the edit's state.
    void PlaceSpin();
    TUpDown* Spin() const { return m_spin; }

    void KeyDown(uint16_t& key, TShiftState shift) override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void SetParent(TWinControl* parent) override;
    void Dispatch(TMessage& message) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

private:
    TUpDown* m_spin = nullptr;
};

} // namespace platform
