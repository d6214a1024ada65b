#pragma once

#include "model/LanguageId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {
struct TLocalTime;
}

namespace platform {

/// The date and time formats of one language: the user's override of each slot
/// of the built-in list, and the default date and time slots.
class TLangDateTimeFormatInfo {
public:
    /// Slots out of range take the defaults; for a language other than the
    /// locale's, date slots 0 and 1 (the locale's own formats) become 2.
    TLangDateTimeFormatInfo(uint16_t lang, const std::vector<std::u16string>& overrides, int dateTimeSlot,
                            int timeSlot, int dateSlot);

    uint16_t Lang() const { return m_lang; }
    int DefDateFmt() const { return m_dateSlot; }
    int DefTimeFmt() const { return m_timeSlot; }
    int DefDateTimeFmt() const { return m_dateTimeSlot; }
    const std::vector<std::u16string>& Overrides() const { return m_overrides; }
    /// A date slot (below DateSlots) or a time slot (from it); another slot is ignored.
    void SetDefDateFmt(int slot);
    void SetDefTimeFmt(int slot);
    /// The slot chosen last in the date and time dialog.
    void SetDefDateTimeFmt(int slot);
    /// The user's own format of a slot; empty gives the built-in one back.
    void SetOverride(int slot, std::u16string format);
    int SlotCount() const;
    int DateSlots() const;
    bool IsLocaleLanguage() const;

    /// (format, slot) for each slot in order: date slots when kinds has bit 0,
    /// time slots with bit 1 (slots 0 and 1 only for the locale's language), the
    /// override where set. With `dropDuplicates` a format that shows `now`
    /// exactly like an earlier one is left out.
    std::vector<std::pair<std::u16string, int>> BuildFormatList(int kinds, bool dropDuplicates,
                                                                const host::TLocalTime& now) const;
    /// True when any override is set or a default slot differs from the built-in one.
    bool IsCustomized() const;

private:
    uint16_t m_lang;
    int m_dateSlot;
    int m_timeSlot;
    int m_dateTimeSlot;
    std::vector<std::u16string> m_overrides;
};

/// One entry per language that has one, and the two option bytes of the
/// date-and-time dialog.
class TDateTimeFormatInfo {
public:
    /// The two option bytes of the date-and-time dialog ("Flags"); bytes 2 and 3 unused.
    std::array<uint8_t, 4> Flags{};

    /// The entry of a language; a missing one is made with the defaults.
    TLangDateTimeFormatInfo& GetLangInfo(model::TLanguageId language);
    const std::vector<std::unique_ptr<TLangDateTimeFormatInfo>>& Entries() const { return m_entries; }
    void Add(std::unique_ptr<TLangDateTimeFormatInfo> entry);
    void Assign(const TDateTimeFormatInfo& other);
    void Clear() { m_entries.clear(); }
    /// Drops a language's entry: its built-in formats and defaults come back.
    void Remove(model::TLanguageId language);

private:
    std::vector<std::unique_ptr<TLangDateTimeFormatInfo>> m_entries;
};

} // namespace platform
