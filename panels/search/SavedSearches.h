#pragma once

// Saved searches: named snapshots of a search (texts, option flags, style names of the formats),
// their stored value (an RTF text of five paragraphs a search), their description, and the checks
// of a name. The value is read with the document loader and written as plain RTF without a line
// break, so that it stays one line of the settings file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panels::search {

/// The option bits a saved search keeps: match case, whole words, wildcards.
constexpr uint8_t SavedSearchFlagMask = 1 | 2 | 8;

struct TSavedSearch {
    std::u16string Name;
    bool OptionsShown = false;
    uint8_t Flags = 0;
    std::u16string FindText;
    std::u16string ReplaceText;
    /// The style names of the find and replace formats (empty when none).
    std::u16string FindStyle;
    std::u16string ReplaceStyle;

    bool operator==(const TSavedSearch&) const = default;
};

/// What a stored value gave.
struct TSavedSearchesRead {
    std::vector<TSavedSearch> Searches;
    /// False when part of the value could not be read (the readable searches before the fault
    /// are loaded all the same).
    bool Whole = true;
};

/// The searches of a stored value's paragraphs, five a search: header ("4", four flag
/// characters, the name), find text, find style, replacement, replace style. A header whose first
/// digit N (4 to 9) counts its flag characters; the first four are read. Sorted by name.
TSavedSearchesRead ReadSavedSearchParagraphs(const std::vector<std::u16string>& paragraphs);

/// The paragraphs of a list, in list order; line breaks in the texts become ^ codes.
std::vector<std::u16string> SavedSearchParagraphs(const std::vector<TSavedSearch>& searches);

/// The stored value of a list: an RTF text of one line; empty for an empty list.
std::string WriteSavedSearches(const std::vector<TSavedSearch>& searches);

/// Reads a stored value through the document loader. An empty value is a whole, empty list.
TSavedSearchesRead ReadSavedSearches(std::string_view value);

/// Line breaks and other control characters of a text as the ^ codes that find them: a paragraph
/// end (CR, LF or CR LF) "^p", a line break "^l", a tab "^t", others "^u" and their number.
std::u16string LineBreaksAsCodes(std::u16string_view text);

/// Sorts by name with the locale's order, case ignored.
void SortSavedSearches(std::vector<TSavedSearch>& searches);

/// The index of the search of that name (case ignored), looking from the end; none when absent.
std::optional<size_t> FindSavedSearch(const std::vector<TSavedSearch>& searches, std::u16string_view name);

/// The search with the same flags, texts and formats, looking from the end (the options state is
/// not compared); none when absent.
std::optional<size_t> FindSameSavedSearch(const std::vector<TSavedSearch>& searches,
                                          const TSavedSearch& search);

/// The refusal of a name as the user is told it: empty, or holding a bar; empty when accepted.
std::string SavedSearchNameFault(std::u16string_view name);

/// The multi-line description of a search, lines ended by CR LF but the last.
std::u16string DescribeSavedSearch(const TSavedSearch& search);

/// The program's saved searches, loaded from the setting on first use. A value that could not be
/// read wholly loads its readable searches and is left in the setting until the list is stored;
/// the user is told once.
class TSavedSearchList {
public:
    /// Loads the list from the "SavedSearches" setting when it was not loaded yet.
    static TSavedSearchList& Instance();
    /// A list read from a value; `tell`: say once when it could not be read wholly.
    explicit TSavedSearchList(std::string_view value, bool tell);

    std::vector<TSavedSearch>& Searches() { return m_searches; }
    bool ReadWhole() const { return m_whole; }
    /// Sorts the list and writes it into the setting.
    void Store();
    /// Adds a search in place of one of the same name; sorts and stores.
    void Save(TSavedSearch search);

private:
    std::vector<TSavedSearch> m_searches;
    bool m_whole = true;
};

/// What the saved-search editor does to the list: renames and deletions on the list itself, a
/// backup taken first that comes back on Cancel (and always when a search is only chosen).
class TSavedSearchEditor {
public:
    enum class TMode : uint8_t { Edit = 0, Choose = 1 };
    TSavedSearchEditor(std::vector<TSavedSearch>& searches, TMode mode);

    /// Sorts the list and selects the search of that name (the first when there is none).
    void FillList(std::u16string_view name);
    std::vector<std::u16string> Names() const;
    /// The selected search; none when the list is empty.
    std::optional<size_t> Selected() const { return m_selected; }
    void Select(size_t index);
    /// Rename and delete are possible.
    bool ButtonsEnabled() const { return !m_searches.empty(); }
    /// The description of the selected search; empty when none.
    std::u16string Description() const;
    /// The refusal of a new name for the selected search in `fault`; true when accepted.
    bool CanRename(std::u16string_view name, std::string* fault) const;
    /// Renames the selected search; false with the refusal in `fault`.
    bool Rename(std::u16string_view name, std::string* fault);
    /// Deletes the selected search; the next one is selected, the one before when it was the last.
    void Delete();
    /// Closes the editor: the backup comes back on Cancel and in choose mode. The index chosen in
    /// choose mode after OK.
    std::optional<size_t> Close(bool ok);

private:
    std::vector<TSavedSearch>& m_searches;
    std::vector<TSavedSearch> m_backup;
    TMode m_mode;
    std::optional<size_t> m_selected;
};

/// The message shown once when the stored value could not be read wholly.
extern const char* const UnreadableSavedSearchesMessage;

} // namespace panels::search
