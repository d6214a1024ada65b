#pragma once

// What the dialog "Date et heure" edits, without its controls: a working copy of the date and time
// formats of every language, the case conversion and the self-updating flag, and the format list of
// the chosen language with its default date and time rows.

#include "host/locale/DateTimeFormat.h"
#include "platform/settings/DateTimeFormats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs {

/// The longest date or time picture the editor takes.
constexpr size_t MaxDateFormatLength = 100;

/// One row of the format list.
struct TDateTimeRow {
    int Slot = 0;
    std::u16string Format;
    /// The moment in that format and language, after the case conversion.
    std::u16string Text;
    bool DefaultDate = false, DefaultTime = false;
    /// Slots 0 and 1: the system's short and long date formats.
    bool SystemFormat = false;
};

/// The case items of the date dialog (0 to 4).
const std::vector<std::u16string>& DateCaseItems();
/// The legend of the format editor: the date then time elements (time ones only for a time
/// format), each element, a tab and its description, carriage returns as "\r\n".
std::u16string DateFormatLegend(bool timeFormat);
/// The hint over a row's first column (its default mark) or second (the system format icon); empty
/// where none is shown.
std::u16string DateTimeRowHint(const TDateTimeRow& row, int column);

class TDateTimeChoice {
public:
    TDateTimeChoice(const platform::TDateTimeFormatInfo& formats, model::TLanguageId language,
                    const host::TLocalTime& now);

    model::TLanguageId Language() const { return m_language; }
    /// Another language: its entry (made with the defaults when missing) and its last chosen slot.
    void SetLanguage(model::TLanguageId language);
    int Case() const { return m_formats.Flags[0] <= 4 ? m_formats.Flags[0] : 0; }
    void SetCase(int kind) { m_formats.Flags[0] = uint8_t(kind >= 0 && kind <= 4 ? kind : 0); }
    bool AutoUpdate() const { return m_formats.Flags[1] != 0; }
    void SetAutoUpdate(bool on) { m_formats.Flags[1] = on ? 1 : 0; }

    std::vector<TDateTimeRow> Rows() const;
    /// The selected row (kept within the list); -1 for an empty list.
    int32_t Selected() const { return m_selected; }
    void Select(int32_t row);
    int SelectedSlot() const;
    bool IsTimeSlot(int slot) const;

    bool CanSetDefaultDate() const;
    bool CanSetDefaultTime() const;
    bool CanEdit() const;
    bool CanRestore() const;
    void SetDefaultDate();
    void SetDefaultTime();
    std::u16string SelectedFormat() const;
    /// The selected slot's own format; empty goes back to the built-in one.
    void SetSelectedFormat(std::u16string format);
    /// The language's built-in formats and defaults come back.
    void Restore();
    /// OK: the selected slot becomes the language's last chosen one, and the working copy with the
    /// case and the flag becomes `program`.
    void Accept(platform::TDateTimeFormatInfo& program);

private:
    platform::TLangDateTimeFormatInfo& Info() const;
    mutable platform::TDateTimeFormatInfo m_formats;
    model::TLanguageId m_language;
    host::TLocalTime m_now;
    int32_t m_selected = -1;
};

} // namespace dialogs
