/*
 * Keeps, for each language, the user's own date and time formats and the default choices among
 * them. A format is named by its slot in the built-in list of the language's group: date slots
 * come first, time slots follow from `DateSlots` on. An empty override means the built-in format
 * of that slot. Entries are made on first request and owned by the collection, which copies them
 * deeply when assigned.
 */
#include "platform/settings/DateTimeFormats.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "host/locale/Language.h"

namespace platform {

static const host::TBuiltInDateTimeFormats& FormatsOf(uint16_t lang)
{
    return host::BuiltInDateTimeFormats(host::DateTimeFormatGroupOf(lang));
}

TLangDateTimeFormatInfo::TLangDateTimeFormatInfo(uint16_t lang, const std::vector<std::u16string>& overrides,
                                                 int dateTimeSlot, int timeSlot, int dateSlot)
    : m_lang(lang), m_overrides(overrides)
{
    const host::TBuiltInDateTimeFormats& formats = FormatsOf(lang);
    // Gives each slot exactly one override, adding empty ones or cutting extras; `BuildFormatList`
    // indexes them without a check.
    m_overrides.resize(size_t(formats.SlotCount));
    m_dateSlot = dateSlot >= 0 && dateSlot < formats.DateSlots ? dateSlot : formats.DefaultDateSlot;
    m_timeSlot =
        timeSlot >= formats.DateSlots && timeSlot < formats.SlotCount ? timeSlot : formats.DefaultTimeSlot;
    // Falls back on the date slot just chosen, not on the built-in default.
    m_dateTimeSlot = dateTimeSlot >= 0 && dateTimeSlot < formats.SlotCount ? dateTimeSlot : m_dateSlot;
    if (!IsLocaleLanguage()) {
        if (m_dateSlot < 2)
            m_dateSlot = 2;
        // Needs its own test: it may have been copied from `m_dateSlot` before that was raised to
        // 2.
        if (m_dateTimeSlot < 2)
            m_dateTimeSlot = 2;
    }
}

int TLangDateTimeFormatInfo::SlotCount() const
{
    return FormatsOf(m_lang).SlotCount;
}

int TLangDateTimeFormatInfo::DateSlots() const
{
    return FormatsOf(m_lang).DateSlots;
}

bool TLangDateTimeFormatInfo::IsLocaleLanguage() const
{
    return m_lang == host::UserDefaultLanguageId();
}

std::vector<std::pair<std::u16string, int>>
TLangDateTimeFormatInfo::BuildFormatList(int kinds, bool dropDuplicates, const host::TLocalTime& now) const
{
    const host::TBuiltInDateTimeFormats& formats = FormatsOf(m_lang);
    std::vector<std::pair<std::u16string, int>> list;
    std::vector<std::string> shown;
    const int first = IsLocaleLanguage() ? 0 : 2;
    for (int slot = first; slot < formats.SlotCount; ++slot) {
        const bool isDate = slot < formats.DateSlots;
        if ((isDate && !(kinds & 1)) || (!isDate && !(kinds & 2)))
            continue;
        std::u16string format = m_overrides[size_t(slot)];
        if (format.empty())
            format = host::Utf8ToUtf16(formats.Formats[slot]);
        if (dropDuplicates) {
            // Duplicates are judged by the text shown for `now`, not by the pattern: "d/MM" and
            // "dd/MM" look alike on the 25th but not on the 3rd. The lower slot wins, and the list
            // can change with the date.
            std::string text = host::FormatDatePicture(host::Utf16ToUtf8(format), now, m_lang);
            bool seen = false;
            for (const std::string& earlier : shown)
                seen = seen || earlier == text;
            if (seen)
                continue;
            shown.push_back(std::move(text));
        }
        // The slot goes along because skipped formats make the position in the list differ from
        // it.
        list.emplace_back(std::move(format), slot);
    }
    return list;
}

// The lower bound keeps the constructor's rule that slots 0 and 1 belong to the locale's language.
void TLangDateTimeFormatInfo::SetDefDateFmt(int slot)
{
    if (slot >= (IsLocaleLanguage() ? 0 : 2) && slot < DateSlots())
        m_dateSlot = slot;
}

void TLangDateTimeFormatInfo::SetDefTimeFmt(int slot)
{
    if (slot >= DateSlots() && slot < SlotCount())
        m_timeSlot = slot;
}

void TLangDateTimeFormatInfo::SetDefDateTimeFmt(int slot)
{
    if (slot >= (IsLocaleLanguage() ? 0 : 2) && slot < SlotCount())
        m_dateTimeSlot = slot;
}

void TLangDateTimeFormatInfo::SetOverride(int slot, std::u16string format)
{
    if (slot >= 0 && slot < int(m_overrides.size()))
        m_overrides[size_t(slot)] = std::move(format);
}

bool TLangDateTimeFormatInfo::IsCustomized() const
{
    for (const std::u16string& format : m_overrides)
        if (!format.empty())
            return true;
    const host::TBuiltInDateTimeFormats& formats = FormatsOf(m_lang);
    int defaultDate = formats.DefaultDateSlot;
    // Raised just as the constructor does; otherwise an untouched entry of another language would
    // count as customized. The slot last chosen in the dialog is not compared.
    if (!IsLocaleLanguage() && defaultDate < 2)
        defaultDate = 2;
    if (m_dateSlot != defaultDate)
        return true;
    return m_timeSlot != formats.DefaultTimeSlot;
}

TLangDateTimeFormatInfo& TDateTimeFormatInfo::GetLangInfo(model::TLanguageId language)
{
    const uint16_t lang = uint16_t(model::Raw(language));
    for (const auto& entry : m_entries)
        if (entry->Lang() == lang)
            return *entry;
    // Entries are held by pointer, so a returned reference survives growth of the vector, but not
    // `Remove`, `Clear` or `Assign` on this object.
    m_entries.push_back(
        std::make_unique<TLangDateTimeFormatInfo>(lang, std::vector<std::u16string>(), -1, -1, -1));
    return *m_entries.back();
}

void TDateTimeFormatInfo::Remove(model::TLanguageId language)
{
    const uint16_t lang = uint16_t(model::Raw(language));
    std::erase_if(m_entries, [lang](const auto& entry) { return entry->Lang() == lang; });
}

void TDateTimeFormatInfo::Add(std::unique_ptr<TLangDateTimeFormatInfo> entry)
{
    m_entries.push_back(std::move(entry));
}

void TDateTimeFormatInfo::Assign(const TDateTimeFormatInfo& other)
{
    // Without this check, clearing the entries would also empty the source.
    if (this == &other)
        return;
    Flags = other.Flags;
    m_entries.clear();
    for (const auto& entry : other.m_entries)
        m_entries.push_back(std::make_unique<TLangDateTimeFormatInfo>(*entry));
}

} // namespace platform
