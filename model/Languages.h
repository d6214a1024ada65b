#pragma once

// The languages the program names and remembers, the installed keyboard
// layouts, and a small weighted counter of fixed-size records.

#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace model {

/// The names of the known languages and the recently used ones.
class TLangManager {
public:
    /// The known languages, sorted by name (case ignored): name and id. Named on first use: naming
    /// them all takes a noticeable part of a start, which a batch worker never needs.
    const std::vector<std::pair<std::u16string, TLanguageId>>& Languages() const;
    /// The recently used languages, most recent first, at most 8, never `NoLanguage`.
    const std::vector<TLanguageId>& History() const { return m_history; }

    void AddToHistory(TLanguageId id);
    /// Forgets every recently used language ("Supprimer toutes les entrées").
    void ClearHistory() { m_history.clear(); }
    /// Reads the history as stored: Count (limited to 0..8, -1 when absent)
    /// and the ids under the keys "A", "B"...; `read` answers a key with its
    /// default. With nothing stored the history holds the user's language.
    void ReadHistory(int32_t count,
                     const std::function<uint32_t(const std::string& key, uint32_t fallback)>& read);
    /// Writes "Count" and the keys "A"... through `write`.
    void WriteHistory(const std::function<void(const std::string& key, int32_t value)>& write) const;
    /// Appends to a list: the history, "<aucune>" with the flag, every known
    /// language, and the extra id when set and not yet in the list.
    void FillLanguageList(std::vector<std::pair<std::u16string, TLanguageId>>& list, bool withNone,
                          TLanguageId extra) const;
    /// The row of the table of languages with autocorrection switches (French 0,
    /// Spanish 1) of a primary language, or -1.
    static int LanguageSwitchSet(uint32_t primaryLanguage);

private:
    std::vector<TLanguageId> m_history;
};

/// The process's language manager, made on first use.
TLangManager& GetLangManager();

/// "<aucune>" for no language; the name of a known id; else
/// "<Autre langue (ID: n)>".
std::u16string LanguageName(TLanguageId id);

/// The installed keyboard layouts. A handle keeps the layout's language in its
/// low 16 bits and its place among the layouts in the high ones.
class TLayoutManager {
public:
    /// Reads the installed layouts again; the index of the active one, -1 when
    /// it is not among them (the current index then stays).
    int32_t Refresh();
    int32_t Count() const { return int32_t(m_handles.size()); }
    uint32_t Handle(int32_t index) const { return m_handles[size_t(index)]; }
    int32_t CurrentIndex() const { return m_current; }
    /// The last layout of the language, else the current index.
    int32_t IndexOfLanguage(TLanguageId language) const;
    /// The character the target layout types with the key and Shift state
    /// typing `c` in the source layout; `c` when there is none.
    char16_t TranslateChar(char16_t c, uint32_t source, uint32_t target) const;
    /// The active layout's handle.
    uint32_t CurrentLayout() const;
    /// Makes the layout the program's current one and asks the desktop to
    /// switch the keyboard to it (which it may refuse).
    void Activate(uint32_t handle);

private:
    std::vector<uint32_t> m_handles;
    int32_t m_current = 0;
};

TLayoutManager& GetLayoutManager();

/// Distinct records of a fixed size with summed weights, and the record that
/// first reached the greatest weight.
class TFrequencyMemList {
public:
    explicit TFrequencyMemList(size_t recordSize) : m_recordSize(recordSize) {}
    void Add(const void* record, int32_t weight);
    int32_t IndexOf(const void* record) const;
    int32_t Count() const { return int32_t(m_weights.size()); }
    int32_t Weight(int32_t index) const { return m_weights[size_t(index)]; }
    const uint8_t* Record(int32_t index) const { return m_records[size_t(index)].get(); }
    int32_t MaxWeight() const { return m_maxWeight; }
    int32_t MaxIndex() const { return m_maxIndex; }

private:
    size_t m_recordSize;
    std::vector<std::unique_ptr<uint8_t[]>> m_records;
    std::vector<int32_t> m_weights;
    int32_t m_maxWeight = 0;
    int32_t m_maxIndex = 0;
};

} // namespace model
