#pragma once

// Batches of find and replace: named, ordered lists of saved searches, their stored value (lines
// joined by "||"), the checks of their names and of the searches they run, the run itself over
// documents (one undo step a document, the window's state as it was afterwards), and the editing
// the batch dialog does on its working list.

#include "panels/search/SavedSearches.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace editing::search {
class TSearchPrompts;
}

namespace panels::search {

class TFindReplaceState;
/// The batch name of a line: the text before its first bar.
std::u16string BatchNameOf(std::u16string_view line);
/// The names of the searches a line runs, in order.
std::vector<std::u16string> BatchSearchNames(std::u16string_view line);

struct TBatchListRead {
    std::vector<std::u16string> Lines;
    /// False when something was left out: a line without a name, an empty search name, a name
    /// used twice (case ignored).
    bool Whole = true;
};

/// The sound lines of a list, sorted: empty search names dropped, lines without a name and the
/// later of two lines of the same name left out.
TBatchListRead CleanBatchLines(const std::vector<std::u16string>& lines);
/// A stored value: lines joined by "||".
TBatchListRead ReadBatchList(std::u16string_view value);
std::u16string WriteBatchList(const std::vector<std::u16string>& lines);

/// The first fault that keeps a batch from running, or from being kept by the dialog.
struct TBatchProblem {
    enum class TKind : uint8_t { None, NoSearch, MissingSearch, BadSearch };
    TKind Kind = TKind::None;
    size_t Line = 0;
    /// The entry of the line's searches at fault.
    size_t Entry = 0;
    /// What the user is told.
    std::u16string Message;
    explicit operator bool() const { return Kind != TKind::None; }
};

extern const char16_t* const BatchWithoutSearchMessage;
extern const char16_t* const MissingSavedSearchMessage; // one %s
extern const char16_t* const BadSavedSearchMessage;     // two %s: the name, the fault

/// Checks a batch before it runs: every search it names is saved, and its find text and its
/// replacement compile. `line` is only copied into the problem.
TBatchProblem CheckBatch(std::u16string_view batch, const std::vector<TSavedSearch>& searches,
                         size_t line = 0);
/// What the dialog refuses to keep, line after line: a batch without search, a missing search.
TBatchProblem CheckBatchList(const std::vector<std::u16string>& lines,
                             const std::vector<TSavedSearch>& searches);

/// The refusal of a batch name as the user is told it; empty when accepted. `renamed`: the line
/// being renamed, which may keep its own name in other letter case.
std::string BatchNameFault(const std::vector<std::u16string>& lines, std::u16string_view name,
                           std::optional<size_t> renamed);

/// The program's batches from the "BFR" setting: the sound lines; when some were left out the user
/// is told once, and the setting keeps its value until the batches are stored.
std::vector<std::u16string> LoadBatchList();
void StoreBatchList(const std::vector<std::u16string>& lines);
extern const char* const DamagedBatchListMessage;

/// How a run ended.
struct TBatchRun {
    /// Nothing ran: the batch did not pass its check (already told).
    bool Refused = false;
    bool Cancelled = false;
    int32_t Total = 0;
    TBatchProblem Problem;
};

/// Runs a batch over documents, from the last to the first: each search in turn replaces every
/// occurrence from the document's start downwards, quietly; every operation of the run in a
/// document is chained to its first, so one undo takes it all back. The state's texts, flags and
/// options mode are what they were afterwards. The final count is told unless cancelled.
TBatchRun RunBatch(std::u16string_view batch, const std::vector<TSavedSearch>& searches,
                   const std::vector<model::TDoc*>& documents, TFindReplaceState& state,
                   editing::search::TSearchPrompts& prompts);

/// Puts a saved search into the window's state: texts, options mode and the flags it keeps; the
/// other flags (the direction) stay.
void ApplySavedSearch(const TSavedSearch& search, TFindReplaceState& state);
/// The current search as a saved one, without a name: the replacement only when the options show.
TSavedSearch CaptureCurrentSearch(const TFindReplaceState& state);

/// The batch dialog's working list and what it does to it.
class TBatchEditor {
public:
    explicit TBatchEditor(std::vector<std::u16string> lines);

    const std::vector<std::u16string>& Lines() const { return m_lines; }
    /// The current line, none when the list is empty.
    std::optional<size_t> Current() const { return m_current; }
    std::vector<std::u16string> CurrentSearches() const;
    int32_t SelectedSearch() const { return m_selectedSearch; }

    void Select(size_t line, int32_t search = 0);
    void SelectSearch(int32_t search);
    /// The name actions; false with the refusal told through `fault` when the name is refused.
    bool New(std::u16string_view name, std::string* fault);
    bool Rename(std::u16string_view name, std::string* fault);
    bool Duplicate(std::u16string_view name, std::string* fault);
    void Delete();
    void AddSearch(std::u16string_view name);
    void MoveSearch(int32_t by);
    void RemoveSearch();

private:
    size_t Place(std::u16string line);
    void SetSearches(std::vector<std::u16string> names);

    std::vector<std::u16string> m_lines;
    std::optional<size_t> m_current;
    int32_t m_selectedSearch = -1;
};

} // namespace panels::search
