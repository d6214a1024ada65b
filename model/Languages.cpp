/*
 * Keeps the list of languages that can be named and the short history of recent ones, mirrors the
 * installed keyboard layouts, and sums weights for fixed-size records. Names are gathered from the
 * host once, on the first request, and that one list then serves both lookups by id and the
 * filling of choice lists. Layout handles mean something only after Refresh has read the layouts,
 * because finding, activating and reporting a layout all work on the handles it stored.
 */
#include "model/Languages.h"

#include "host/locale/Collation.h"
#include "host/locale/KeyboardLayouts.h"
#include "host/locale/Language.h"

#include <algorithm>
#include <cstring>

namespace model {

namespace languages_detail {

// Primary language 118 with sublanguage 1: 118 + 1024 = 1142.
constexpr TLanguageId LatinId{1142};
constexpr size_t HistoryLength = 8;

} // namespace languages_detail

static std::vector<std::pair<std::u16string, TLanguageId>> NameLanguages()
{
    std::vector<std::pair<std::u16string, TLanguageId>> languages;
    size_t count = 0;
    const host::TLanguageInfo* table = host::LanguageTable(&count);
    bool latin = false;
    for (size_t i = 0; i < count; ++i) {
        const TLanguageId id = LanguageIdOf(table[i].LanguageId);
        // Latin is named here and not by the host. A language for which the host gives an empty
        // name is left out of the list.
        std::u16string name =
            id == languages_detail::LatinId ? u"Latin" : host::LanguageDisplayName(uint16_t(Raw(id)));
        latin = latin || id == languages_detail::LatinId;
        if (!name.empty())
            languages.emplace_back(std::move(name), id);
    }
    // Latin is offered even when the host's table lacks it.
    if (!latin)
        languages.emplace_back(u"Latin", languages_detail::LatinId);
    std::stable_sort(languages.begin(), languages.end(), [](const auto& a, const auto& b) {
        return host::CompareLocaleText(a.first, b.first, host::TCaseRule::Ignore) < 0;
    });
    return languages;
}

const std::vector<std::pair<std::u16string, TLanguageId>>& TLangManager::Languages() const
{
    static const std::vector<std::pair<std::u16string, TLanguageId>> languages = NameLanguages();
    return languages;
}

TLangManager& GetLangManager()
{
    // Never deleted, so it stays usable by code that runs while the process shuts down.
    static TLangManager* manager = new TLangManager;
    return *manager;
}

std::u16string LanguageName(TLanguageId id)
{
    if (id == UnsetLanguage || id == NoLanguage)
        return u"<aucune>";
    for (const auto& [name, known] : GetLangManager().Languages())
        if (known == id)
            return name;
    std::string text = "<Autre langue (ID: " + std::to_string(Raw(id)) + ")>";
    return std::u16string(text.begin(), text.end());
}

void TLangManager::AddToHistory(TLanguageId id)
{
    // Removing the id first turns a repeat into a move to the front: with A, B, C stored, adding C
    // gives C, A, B.
    m_history.erase(std::remove(m_history.begin(), m_history.end(), id), m_history.end());
    if (id != NoLanguage)
        m_history.insert(m_history.begin(), id);
    if (m_history.size() > languages_detail::HistoryLength)
        m_history.resize(languages_detail::HistoryLength);
}

void TLangManager::ReadHistory(int32_t count,
                               const std::function<uint32_t(const std::string& key, uint32_t fallback)>& read)
{
    m_history.clear();
    const uint32_t user = host::UserDefaultLanguageId();
    // A negative count means nothing was stored; a count of 0 is a stored empty history and stays
    // empty.
    if (count < 0) {
        AddToHistory(LanguageIdOf(user));
        return;
    }
    count = std::min<int32_t>(count, int32_t(languages_detail::HistoryLength));
    // Read from the last key to the first, because each addition goes to the front: for a count of
    // 3 the keys come as C, B, A, and A ends up most recent.
    for (int32_t n = count - 1; n >= 0; --n)
        AddToHistory(LanguageIdOf(read(std::string(1, char('A' + n)), user)));
}

void TLangManager::WriteHistory(const std::function<void(const std::string& key, int32_t value)>& write) const
{
    write("Count", int32_t(m_history.size()));
    for (size_t i = 0; i < m_history.size(); ++i)
        write(std::string(1, char('A' + i)), int32_t(Raw(m_history[i])));
}

void TLangManager::FillLanguageList(std::vector<std::pair<std::u16string, TLanguageId>>& list, bool withNone,
                                    TLanguageId extra) const
{
    for (TLanguageId id : m_history)
        list.emplace_back(LanguageName(id), id);
    if (withNone)
        list.emplace_back(LanguageName(NoLanguage), NoLanguage);
    list.insert(list.end(), Languages().begin(), Languages().end());
    if (extra != UnsetLanguage && extra != TLanguageId{} &&
        std::none_of(list.begin(), list.end(), [extra](const auto& entry) { return entry.second == extra; }))
        list.emplace_back(LanguageName(extra), extra);
}

int TLangManager::LanguageSwitchSet(uint32_t primaryLanguage)
{
    if (primaryLanguage == 12)
        return 0;
    if (primaryLanguage == 10)
        return 1;
    return -1;
}

int32_t TLayoutManager::Refresh()
{
    const std::vector<host::TKeyboardLayout> layouts = host::InstalledKeyboardLayouts();
    m_handles.clear();
    // The third layout with language 0x040C gets the handle 0x0002040C. The list must be complete
    // before CurrentLayout is called below, as that reads it.
    for (size_t i = 0; i < layouts.size(); ++i)
        m_handles.push_back(uint32_t(i) << 16 | layouts[i].LanguageId);
    const uint32_t current = CurrentLayout();
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (m_handles[size_t(i)] == current) {
            m_current = i;
            return i;
        }
    }
    return -1;
}

int32_t TLayoutManager::IndexOfLanguage(TLanguageId language) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if ((m_handles[size_t(i)] & 0xFFFF) == (Raw(language) & 0xFFFF))
            return i;
    return m_current;
}

char16_t TLayoutManager::TranslateChar(char16_t c, uint32_t source, uint32_t target) const
{
    return host::TranslateKeyboardChar(c, int(source >> 16), int(target >> 16));
}

uint32_t TLayoutManager::CurrentLayout() const
{
    const int active = host::ActiveKeyboardLayout();
    if (active < 0 || active >= Count())
        return 0;
    return m_handles[size_t(active)];
}

void TLayoutManager::Activate(uint32_t handle)
{
    // The current index follows only when place and language both match a stored handle; the
    // desktop is asked either way.
    const int32_t index = int32_t(handle >> 16);
    if (index >= 0 && index < Count() && m_handles[size_t(index)] == handle)
        m_current = index;
    host::ActivateKeyboardLayout(int(handle >> 16));
}

TLayoutManager& GetLayoutManager()
{
    static TLayoutManager manager;
    return manager;
}

// Records are compared byte by byte, so padding inside a record counts as part of it. The test
// against the maximum is strict, so a tie keeps the earlier winner: A with 3 stays on top when B
// reaches 3 and gives way when B reaches 4.
void TFrequencyMemList::Add(const void* record, int32_t weight)
{
    const int32_t i = IndexOf(record);
    if (i >= 0) {
        m_weights[size_t(i)] += weight;
        if (m_weights[size_t(i)] > m_maxWeight) {
            m_maxWeight = m_weights[size_t(i)];
            m_maxIndex = i;
        }
        return;
    }
    if (weight > m_maxWeight) {
        m_maxWeight = weight;
        // Nothing has been pushed yet, so Count() is the index the new record is about to get.
        m_maxIndex = Count();
    }
    auto copy = std::make_unique<uint8_t[]>(m_recordSize);
    std::memcpy(copy.get(), record, m_recordSize);
    m_records.push_back(std::move(copy));
    m_weights.push_back(weight);
}

int32_t TFrequencyMemList::IndexOf(const void* record) const
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (std::memcmp(m_records[size_t(i)].get(), record, m_recordSize) == 0)
            return i;
    return -1;
}

} // namespace model
