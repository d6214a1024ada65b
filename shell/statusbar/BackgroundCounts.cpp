// Counting words and characters of a document in slices.

#include "shell/statusbar/BackgroundCounts.h"

#include "editing/Statistics.h"
#include "editing/Undo.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "shell/ShellState.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shell {

using model::TDoc;
using model::TDocRange;

namespace {

/// What a pass depends on: a change of any of it starts a new pass.
struct TCountKey {
    int32_t UndoIndex = -2;
    int32_t LastOperation = -1;
    int32_t Paragraphs = -1;
    bool Modified = false;
    bool EditingHeaderFooter = false;
    /// The selection's ranges (empty without one), by paragraph and offset only.
    std::vector<int32_t> Selection;
    bool operator==(const TCountKey&) const = default;
};

struct TParCounts {
    uint64_t Fingerprint = 0;
    int32_t Length = 0;
    /// The pass that last found the paragraph: the others are gone and dropped at its end.
    uint32_t Pass = 0;
    TTextCounts Counts;
};

struct TDocCounts {
    const TDoc* Doc = nullptr;
    TCountKey Key;
    bool Started = false;
    bool Counted = false;
    /// The next paragraph to count, going down to 0; negative once the pass is over.
    int32_t Cursor = -1;
    uint32_t Pass = 0;
    std::unordered_map<const model::TPar*, TParCounts> Paragraphs;
    /// The counts of each paragraph of this pass, by index.
    std::vector<TTextCounts> ByIndex;
    TTextCounts Sum;
    TTextCounts Shown, Document;
};

std::vector<std::unique_ptr<TDocCounts>>& States()
{
    static std::vector<std::unique_ptr<TDocCounts>> states;
    return states;
}

const TDocCounts* FindState(const TDoc& doc)
{
    for (const auto& state : States())
        if (state->Doc == &doc)
            return state.get();
    return nullptr;
}

TDocCounts& StateOf(const TDoc& doc)
{
    if (const TDocCounts* state = FindState(doc))
        return const_cast<TDocCounts&>(*state);
    States().push_back(std::make_unique<TDocCounts>());
    States().back()->Doc = &doc;
    return *States().back();
}

TCountKey KeyOf(TDoc& doc)
{
    TCountKey key;
    key.UndoIndex = doc.UndoIndex;
    key.LastOperation = editing::LastOperationId(doc);
    key.Paragraphs = doc.ParagraphCount();
    key.Modified = doc.IsModified();
    key.EditingHeaderFooter = model::Services().Editing().IsEditingHeaderFooter(doc);
    if (doc.Select().HasSelection())
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i) {
            const TDocRange& range = doc.Select().Ranges().GetRange(i);
            key.Selection.insert(key.Selection.end(), {range.Start.Paragraph, range.Start.Offset,
                                                       range.End.Paragraph, range.End.Offset});
        }
    return key;
}

void Add(TTextCounts& sum, const TTextCounts& counts)
{
    sum.CharactersWithoutSpaces += counts.CharactersWithoutSpaces;
    sum.CharactersWithSpaces += counts.CharactersWithSpaces;
    sum.Words += counts.Words;
}

/// The counts of positions `from` to `to` of a paragraph, as the statistics count a selection of
/// them; nothing for an empty part. The selection is left as it was.
TTextCounts CountPart(TDoc& doc, int32_t paragraph, int32_t from, int32_t to)
{
    if (from >= to)
        return {};
    const model::TFragmentPtr kept = model::CloneFragment(doc.Select().Ranges());
    doc.Select().Ranges().SetSingleRange(paragraph, from, paragraph, to);
    editing::TDocStatistics statistics;
    editing::ComputeStatistics(doc, false, statistics);
    doc.Select().Ranges().Assign(*kept);
    return {statistics.CharactersWithoutSpaces, statistics.CharactersWithSpaces, statistics.Words};
}

uint64_t FingerprintOf(const model::TPar& par)
{
    const host::TMemory& content = par.Content();
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(content.Data()), content.Size()));
}

/// The last paragraph of the main text and the notes.
int32_t LastCountedParagraph(const TDoc& doc)
{
    return std::min(doc.LastParagraphOfStory(model::TStory::Endnotes), doc.ParagraphCount() - 1);
}

void StartPass(TDocCounts& state, TDoc& doc)
{
    state.Started = true;
    ++state.Pass;
    state.Cursor = LastCountedParagraph(doc);
    state.ByIndex.assign(size_t(std::max(state.Cursor + 1, 0)), TTextCounts{});
    state.Sum = {};
}

void CountParagraph(TDocCounts& state, TDoc& doc, int32_t index)
{
    const model::TPar& par = *doc.Paragraph(index);
    const uint64_t fingerprint = FingerprintOf(par);
    TParCounts& kept = state.Paragraphs[&par];
    if (kept.Pass == 0 || kept.Fingerprint != fingerprint || kept.Length != par.Length()) {
        kept.Fingerprint = fingerprint;
        kept.Length = par.Length();
        kept.Counts = CountPart(doc, index, 0, par.Length());
    }
    kept.Pass = state.Pass;
    state.ByIndex[size_t(index)] = kept.Counts;
    Add(state.Sum, kept.Counts);
}

/// The selection's counts: a paragraph a range covers whole adds its counts of the pass, one it
/// covers in part is counted over that part.
TTextCounts SelectionCounts(TDocCounts& state, TDoc& doc)
{
    TTextCounts sum;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t r = 0; r < selection.GetCount(); ++r) {
        const TDocRange range = selection.GetRange(r);
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
            // A range that ends at offset 0 of a later paragraph leaves that paragraph out.
            if (p == range.End.Paragraph && range.End.Offset == 0 && p > range.Start.Paragraph)
                break;
            const int32_t length = doc.Paragraph(p)->Length();
            const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
            const int32_t to = p == range.End.Paragraph ? std::min(range.End.Offset, length) : length;
            if (from == 0 && to == length && size_t(p) < state.ByIndex.size())
                Add(sum, state.ByIndex[size_t(p)]);
            else
                Add(sum, CountPart(doc, p, from, to));
        }
    }
    return sum;
}

void EndPass(TDocCounts& state, TDoc& doc)
{
    std::erase_if(state.Paragraphs, [&state](const auto& entry) { return entry.second.Pass != state.Pass; });
    state.Document = state.Sum;
    if (!doc.Select().HasSelection())
        state.Shown = state.Document;
    else if (state.Key.EditingHeaderFooter) {
        // The selection lies in the header or footer being edited: counted as it is.
        editing::TDocStatistics statistics;
        editing::ComputeStatistics(doc, false, statistics);
        state.Shown = {statistics.CharactersWithoutSpaces, statistics.CharactersWithSpaces, statistics.Words};
    } else
        state.Shown = SelectionCounts(state, doc);
    state.Counted = true;
}

} // namespace

bool CountsUpToDate(TDoc& doc)
{
    const TDocCounts* state = FindState(doc);
    return state && state->Counted && state->Cursor < 0 && state->Key == KeyOf(doc);
}

bool HasCounts(const TDoc& doc)
{
    const TDocCounts* state = FindState(doc);
    return state && state->Counted;
}

bool CountSlice(TDoc& doc, int64_t budgetMs)
{
    TDocCounts& state = StateOf(doc);
    TCountKey key = KeyOf(doc);
    if (!state.Started || !(key == state.Key)) {
        state.Key = std::move(key);
        StartPass(state, doc);
    } else if (state.Cursor < 0)
        return true;
    const int64_t start = ShellTicks();
    // Words, characters and pictures only, without laying anything out.
    const bool quick = doc.GetStateFlag(model::TStateFlag::QuickWordCount);
    doc.SetStateFlag(model::TStateFlag::QuickWordCount, true);
    while (state.Cursor >= 0) {
        CountParagraph(state, doc, state.Cursor--);
        if (budgetMs >= 0 && ShellTicks() - start >= budgetMs)
            break;
    }
    if (state.Cursor < 0)
        EndPass(state, doc);
    doc.SetStateFlag(model::TStateFlag::QuickWordCount, quick);
    return state.Cursor < 0;
}

TTextCounts ShownCounts(const TDoc& doc)
{
    const TDocCounts* state = FindState(doc);
    return state ? state->Shown : TTextCounts{};
}

TTextCounts DocumentCounts(const TDoc& doc)
{
    const TDocCounts* state = FindState(doc);
    return state ? state->Document : TTextCounts{};
}

void ForgetCounts(const TDoc* doc)
{
    std::erase_if(States(), [doc](const auto& state) { return state->Doc == doc; });
}

} // namespace shell
