/*
 * Keeps batches of saved searches, checks them and runs them over a set of documents. A batch is
 * one line of text, its name followed by the names of its searches, separated by bars, as in
 * "Typo|a|b". Lines from the settings are cleaned and sorted before use, and cleaned again when
 * stored. A run first resolves and compiles all the searches of its batch, then passes them one by
 * one through the window's find state, which it restores at the end. The dialog's editor works on
 * its own sorted copy of the lines, with one current batch and one selected search.
 */
#include "panels/search/BatchFindReplace.h"

#include "editing/search/DocumentSearch.h"
#include "panels/search/FindReplaceState.h"
#include "editing/search/PatternMatcher.h"
#include "editing/search/SearchPattern.h"

#include "editing/Undo.h"

#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"

#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <algorithm>

namespace panels::search {

using namespace editing::search;

const char16_t* const BatchWithoutSearchMessage =
    u"Une recherche/remplacement par lots inclut obligatoirement des recherches enregistrées.";
const char16_t* const MissingSavedSearchMessage = u"Aucune recherche enregistrée n'a pour nom '%s'.";
const char16_t* const BadSavedSearchMessage =
    u"La recherche enregistrée '%s' ne peut pas être exécutée : %s Aucun remplacement n'a été effectué.";

// Fills only the first "%s", so nested calls fill a message with several of them from left to
// right. A message without one comes back unchanged.
static std::u16string WithText(std::u16string_view message, std::u16string_view text)
{
    std::u16string out(message);
    const size_t at = out.find(u"%s");
    if (at != std::u16string::npos)
        out.replace(at, 2, text);
    return out;
}

std::u16string BatchNameOf(std::u16string_view line)
{
    // Without a bar, find gives npos and the whole line is the name.
    return std::u16string(line.substr(0, line.find(u'|')));
}

// "Typo" gives no names, "Typo|a||b" gives "a", "" and "b", and "Typo|" gives one empty name.
// Empty names are left for the caller to deal with.
std::vector<std::u16string> BatchSearchNames(std::u16string_view line)
{
    std::vector<std::u16string> names;
    size_t bar = line.find(u'|');
    while (bar != std::u16string_view::npos) {
        const size_t next = line.find(u'|', bar + 1);
        names.emplace_back(line.substr(bar + 1, next == std::u16string_view::npos ? next : next - bar - 1));
        bar = next;
    }
    return names;
}

// Compares whole lines, searches included. The editor's binary search relies on the list having
// been sorted with this same comparison.
static bool LocaleLess(const std::u16string& a, const std::u16string& b)
{
    return host::CompareLocaleText(a, b, host::TCaseRule::Ignore) < 0;
}

// Drops lines whose name is empty or only spaces, later lines whose name repeats an earlier one
// regardless of case, and empty search names. Each such loss clears Whole; sorting does not.
// "Typo|a||b" becomes "Typo|a|b", and a batch without searches is kept.
TBatchListRead CleanBatchLines(const std::vector<std::u16string>& lines)
{
    TBatchListRead read;
    for (const std::u16string& line : lines) {
        const std::u16string name = BatchNameOf(line);
        if (name.find_first_not_of(u' ') == std::u16string::npos) {
            read.Whole = false;
            continue;
        }
        const bool taken = std::any_of(read.Lines.begin(), read.Lines.end(), [&](const std::u16string& kept) {
            return host::SameTextIgnoringCase(BatchNameOf(kept), name);
        });
        if (taken) {
            read.Whole = false;
            continue;
        }
        std::u16string clean = name;
        for (const std::u16string& search : BatchSearchNames(line)) {
            if (search.empty()) {
                read.Whole = false;
                continue;
            }
            clean += u'|';
            clean += search;
        }
        read.Lines.push_back(std::move(clean));
    }
    std::stable_sort(read.Lines.begin(), read.Lines.end(), LocaleLess);
    return read;
}

TBatchListRead ReadBatchList(std::u16string_view value)
{
    std::vector<std::u16string> lines;
    // Without this test the loop would produce one blank line, and an empty value would be
    // reported as damaged.
    if (value.empty())
        return {};
    size_t start = 0;
    while (true) {
        // A double bar separates batches: "A|x||B|y" gives "A|x" and "B|y". The last piece has no
        // separator after it, so it takes the rest of the value.
        const size_t bars = value.find(u"||", start);
        lines.emplace_back(value.substr(start, bars == std::u16string_view::npos ? bars : bars - start));
        if (bars == std::u16string_view::npos)
            break;
        start = bars + 2;
    }
    return CleanBatchLines(lines);
}

// Expects lines as CleanBatchLines leaves them: an empty search name inside a line would write a
// double bar, which ReadBatchList would take for the start of another batch.
std::u16string WriteBatchList(const std::vector<std::u16string>& lines)
{
    std::u16string value;
    for (const std::u16string& line : lines) {
        if (!value.empty())
            value += u"||";
        value += line;
    }
    return value;
}

const char* const DamagedBatchListMessage =
    "Certaines recherches/remplacements par lots enregistrées ne peuvent pas être lues et sont "
    "ignorées. La valeur enregistrée est conservée jusqu'à la prochaine modification des lots.";

std::vector<std::u16string> LoadBatchList()
{
    // The notice appears once per program run, however often the list is loaded. The settings are
    // not written here, so the damaged lines stay until StoreBatchList replaces them.
    static bool told = false;
    TBatchListRead read = CleanBatchLines(platform::GeneralOptions().BatchFindReplace);
    if (!read.Whole && !told) {
        told = true;
        platform::ShowInformation(DamagedBatchListMessage);
    }
    // A member of a local is not moved implicitly on return; without the move the lines would be
    // copied.
    return std::move(read.Lines);
}

void StoreBatchList(const std::vector<std::u16string>& lines)
{
    platform::GeneralOptions().BatchFindReplace = CleanBatchLines(lines).Lines;
}

// Gives the first problem found, with the position of the search in the batch. `line` is only
// passed through to the result. A batch without searches is no problem here; CheckBatchList is
// what refuses it.
TBatchProblem CheckBatch(std::u16string_view batch, const std::vector<TSavedSearch>& searches, size_t line)
{
    TBatchProblem problem;
    problem.Line = line;
    const std::vector<std::u16string> names = BatchSearchNames(batch);
    // Every name first: a missing search stops the run before anything is compiled or replaced.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!FindSavedSearch(searches, names[i])) {
            problem.Kind = TBatchProblem::TKind::MissingSearch;
            problem.Entry = i;
            problem.Message = WithText(MissingSavedSearchMessage, names[i]);
            return problem;
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // The loop above has found every name, so the result can be dereferenced.
        const TSavedSearch& search = searches[*FindSavedSearch(searches, names[i])];
        std::u16string fault;
        std::u16string detail;
        TPatternOptions options;
        options.Wildcards = search.Flags & FindFlag::Wildcards;
        options.WholeWords = search.Flags & FindFlag::WholeWords;
        TFindPattern pattern;
        TReplacement replacement;
        // The order matters: the matcher and the replacement both need the compiled pattern. An
        // empty fault at the end of the chain means that the search can run.
        if (search.FindText.empty()) {
            fault = u"le texte à rechercher est vide.";
        } else if (!CompileFindText(search.FindText, options, pattern, detail)) {
            fault = u"le schéma de recherche n'est pas valide.";
        } else if (!TPatternMatcher(pattern).IsValid()) {
            fault = u"le schéma de recherche est trop long.";
        } else if (!CompileReplaceText(search.ReplaceText, pattern, options.Wildcards, replacement, detail)) {
            fault = u"le schéma de remplacement n'est pas valide.";
        }
        if (!fault.empty()) {
            if (!detail.empty())
                fault += u" (" + detail + u")";
            problem.Kind = TBatchProblem::TKind::BadSearch;
            problem.Entry = i;
            // The inner call puts in the search name and the outer one the fault.
            problem.Message = WithText(WithText(BadSavedSearchMessage, names[i]), fault);
            return problem;
        }
    }
    return problem;
}

// Checks that each batch has searches and that they exist, without compiling them; faulty patterns
// come to light in CheckBatch.
TBatchProblem CheckBatchList(const std::vector<std::u16string>& lines,
                             const std::vector<TSavedSearch>& searches)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::u16string> names = BatchSearchNames(lines[i]);
        if (names.empty()) {
            TBatchProblem problem;
            problem.Kind = TBatchProblem::TKind::NoSearch;
            problem.Line = i;
            problem.Message = BatchWithoutSearchMessage;
            return problem;
        }
        for (size_t e = 0; e < names.size(); ++e) {
            if (!FindSavedSearch(searches, names[e])) {
                TBatchProblem problem;
                problem.Kind = TBatchProblem::TKind::MissingSearch;
                problem.Line = i;
                problem.Entry = e;
                problem.Message = WithText(MissingSavedSearchMessage, names[e]);
                return problem;
            }
        }
    }
    return {};
}

std::string BatchNameFault(const std::vector<std::u16string>& lines, std::u16string_view name,
                           std::optional<size_t> renamed)
{
    if (std::string fault = SavedSearchNameFault(name); !fault.empty())
        return fault;
    for (size_t i = lines.size(); i-- > 0;) {
        if (host::SameTextIgnoringCase(BatchNameOf(lines[i]), name)) {
            // The renamed batch may match its own line, so "typo" can become "Typo".
            if (renamed && *renamed == i)
                return {};
            return "Ce nom est déjà utilisé pour une recherche par lots.";
        }
    }
    return {};
}

void ApplySavedSearch(const TSavedSearch& search, TFindReplaceState& state)
{
    state.OptionsShown = search.OptionsShown;
    // Flags outside the mask keep the window's values; those inside come from the saved search.
    state.Flags = uint8_t((state.Flags & ~SavedSearchFlagMask) | (search.Flags & SavedSearchFlagMask));
    state.FindText = search.FindText;
    state.ReplaceText = search.ReplaceText;
    // A saved search keeps the styles of its formats only.
    state.FindFormat.Clear();
    state.FindFormat.Style = search.FindStyle;
    state.ReplaceFormat.Clear();
    state.ReplaceFormat.Style = search.ReplaceStyle;
}

TSavedSearch CaptureCurrentSearch(const TFindReplaceState& state)
{
    TSavedSearch search;
    search.OptionsShown = state.OptionsShown;
    search.Flags = uint8_t(state.Flags & SavedSearchFlagMask);
    search.FindText = state.FindText;
    search.FindStyle = state.FindFormat.Style;
    // While the options are hidden, the replacement text and style are not captured, even if the
    // state still holds some.
    if (state.OptionsShown) {
        search.ReplaceText = state.ReplaceText;
        search.ReplaceStyle = state.ReplaceFormat.Style;
    }
    return search;
}

TBatchRun RunBatch(std::u16string_view batch, const std::vector<TSavedSearch>& searches,
                   const std::vector<model::TDoc*>& documents, TFindReplaceState& state,
                   TSearchPrompts& prompts)
{
    TBatchRun run;
    run.Problem = CheckBatch(batch, searches);
    // A refusal returns before the find state or any document has been touched.
    if (run.Problem) {
        prompts.ShowInformation(run.Problem.Message);
        run.Refused = true;
        return run;
    }
    // The window's own texts, flags and options mode come back whatever the run did: a search
    // captured as saved would lose the replacement while the options are hidden.
    const std::u16string findText = state.FindText;
    const std::u16string replaceText = state.ReplaceText;
    const uint8_t flags = state.Flags;
    const bool optionsShown = state.OptionsShown;
    const TFindFormat findFormat = state.FindFormat;
    const TFindFormat replaceFormat = state.ReplaceFormat;
    const std::vector<std::u16string> names = BatchSearchNames(batch);
    // Documents are taken from last to first. A cancelled run starts no further document.
    for (size_t d = documents.size(); d-- > 0 && !run.Cancelled;) {
        model::TDoc& doc = *documents[d];
        const int32_t undoBefore = doc.UndoIndex;
        for (const std::u16string& name : names) {
            ApplySavedSearch(searches[*FindSavedSearch(searches, name)], state);
            // The saved direction is ignored: each search of the batch runs downwards over the
            // document.
            state.Flags &= uint8_t(~FindFlag::Upward);
            TDocumentSearch search(prompts);
            if (!search.Prepare(state.Settings(), true))
                continue; // checked above: cannot happen
            // Drops the ranges and the caret left by the previous search, so that each one starts
            // from the same state.
            doc.Select().Ranges().Reset();
            doc.Select().Caret = model::TDocPosition{};
            run.Total += search.ReplaceAll(doc, true);
            // A search past its step budget has said so: the run ends there, as on Escape.
            if (prompts.Cancelled() || search.WasInterrupted()) {
                run.Cancelled = true;
                break;
            }
        }
        // Runs after a cancelled search too, so replacements already made are still chained. The
        // first new operation stays unchained: with undoBefore at 5 and UndoIndex at 8, operations
        // 7 and 8 are flagged and 6 is not.
        for (int32_t i = undoBefore + 2; i <= doc.UndoIndex; ++i)
            if (editing::TOperation* operation = editing::OperationAt(doc, i))
                operation->Flags |= editing::OperationFlag::Chained;
    }
    state.FindText = findText;
    state.ReplaceText = replaceText;
    state.Flags = flags;
    state.OptionsShown = optionsShown;
    state.FindFormat = findFormat;
    state.ReplaceFormat = replaceFormat;
    // A cancelled run shows no total, but the result still carries the count reached so far.
    if (!run.Cancelled)
        prompts.ShowInformation(WithNumber(ReplacedMessage, run.Total));
    return run;
}

// ---- the dialog's working list

TBatchEditor::TBatchEditor(std::vector<std::u16string> lines) : m_lines(std::move(lines))
{
    // Place inserts by binary search, so the list has to be sorted from the start.
    std::stable_sort(m_lines.begin(), m_lines.end(), LocaleLess);
    if (!m_lines.empty())
        Select(0);
}

std::vector<std::u16string> TBatchEditor::CurrentSearches() const
{
    return m_current ? BatchSearchNames(m_lines[*m_current]) : std::vector<std::u16string>();
}

// An index past the end leaves no current batch. The batch is set first because SelectSearch
// clamps against its searches.
void TBatchEditor::Select(size_t line, int32_t search)
{
    m_current = line < m_lines.size() ? std::optional<size_t>(line) : std::nullopt;
    SelectSearch(search);
}

void TBatchEditor::SelectSearch(int32_t search)
{
    const int32_t count = int32_t(CurrentSearches().size());
    // Keeps the index within the current batch: 5 among three searches becomes 2, and -1 stands
    // for no search.
    m_selectedSearch = count == 0 ? -1 : std::clamp(search, 0, count - 1);
}

size_t TBatchEditor::Place(std::u16string line)
{
    const auto at = std::upper_bound(m_lines.begin(), m_lines.end(), line, LocaleLess);
    // Taken before the insertion, which invalidates the iterator. After it, the same index is that
    // of the new line.
    const size_t index = size_t(at - m_lines.begin());
    m_lines.insert(at, std::move(line));
    return index;
}

bool TBatchEditor::New(std::u16string_view name, std::string* fault)
{
    *fault = BatchNameFault(m_lines, name, std::nullopt);
    if (!fault->empty())
        return false;
    // The new batch has a name only; CheckBatchList refuses it until a search is added.
    Select(Place(std::u16string(name)));
    return true;
}

// Fails without a message when no batch is current: `fault` is then left as it was.
bool TBatchEditor::Rename(std::u16string_view name, std::string* fault)
{
    if (!m_current)
        return false;
    *fault = BatchNameFault(m_lines, name, m_current);
    if (!fault->empty())
        return false;
    const std::u16string old = m_lines[*m_current];
    // Everything after the name, bar included: "|a|b" for "Typo|a|b".
    const std::u16string rest = old.substr(BatchNameOf(old).size());
    // The old line goes first, since the new name may sort elsewhere. The selected search is kept
    // because the searches do not change.
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(*m_current));
    Select(Place(std::u16string(name) + rest), m_selectedSearch);
    return true;
}

bool TBatchEditor::Duplicate(std::u16string_view name, std::string* fault)
{
    if (!m_current)
        return false;
    *fault = BatchNameFault(m_lines, name, std::nullopt);
    if (!fault->empty())
        return false;
    const std::u16string& old = m_lines[*m_current];
    // The new line is fully built from `old` before Place inserts it, which matters because the
    // insertion may move the strings `old` refers to.
    Select(Place(std::u16string(name) + old.substr(BatchNameOf(old).size())));
    return true;
}

void TBatchEditor::Delete()
{
    if (!m_current)
        return;
    const size_t at = *m_current;
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(at));
    if (m_lines.empty())
        Select(0);
    else
        Select(std::min(at, m_lines.size() - 1));
}

// Needs a current batch, which the callers make sure of. The line is rewritten in place, so the
// current index stays valid.
void TBatchEditor::SetSearches(std::vector<std::u16string> names)
{
    std::u16string line = BatchNameOf(m_lines[*m_current]);
    for (const std::u16string& name : names)
        line += u'|' + name;
    m_lines[*m_current] = std::move(line);
}

// Appends without looking for duplicates, so a batch may run the same search twice.
void TBatchEditor::AddSearch(std::u16string_view name)
{
    if (!m_current)
        return;
    std::vector<std::u16string> names = CurrentSearches();
    names.emplace_back(name);
    SetSearches(names);
    SelectSearch(int32_t(names.size()) - 1);
}

void TBatchEditor::MoveSearch(int32_t by)
{
    std::vector<std::u16string> names = CurrentSearches();
    const int32_t to = m_selectedSearch + by;
    // Covers a batch without searches (-1) as well as a move past either end; the order is then
    // left alone.
    if (m_selectedSearch < 0 || to < 0 || to >= int32_t(names.size()))
        return;
    std::swap(names[size_t(m_selectedSearch)], names[size_t(to)]);
    SetSearches(names);
    SelectSearch(to);
}

void TBatchEditor::RemoveSearch()
{
    std::vector<std::u16string> names = CurrentSearches();
    if (m_selectedSearch < 0)
        return;
    names.erase(names.begin() + m_selectedSearch);
    SetSearches(names);
    // The same index now means the following search, or the last one after clamping: removing
    // index 2 of three selects 1. When none is left it becomes -1.
    SelectSearch(m_selectedSearch);
}

} // namespace panels::search
