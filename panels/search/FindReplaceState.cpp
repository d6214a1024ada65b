/*
 * Decides whether a search command can run at once or must first open a page of the window, and
 * runs the search on a document. Run records the texts in the histories, prepares the search,
 * settles the scope, searches, and then notes the document, caret and selection as the search left
 * them. The next run compares those notes with the document: if nothing moved it keeps the old
 * scope, otherwise it works out a new one. The free functions turn pasted or document text into
 * text for the boxes.
 */
#include "panels/search/FindReplaceState.h"

#include "model/TDocPosition.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>

namespace panels::search {

using namespace editing::search;

namespace {

constexpr int32_t MaxOpeningTextLength = 1024;
/// Ranges inside one paragraph shorter than this are checked for cutting words before the choice
/// of the scope is offered.
constexpr int32_t ScopeChoiceLength = 128;

// A replacement may run unasked once one was done, or while the panel is on screen with the
// options shown. The panel alone is enough only for finding.
bool ReplaceReady(const TFindReplaceState& state, bool panelShown)
{
    return state.ReplaceDone || (panelShown && state.OptionsShown);
}

} // namespace

TSearchAction TFindReplaceState::Decide(TSearchCommand command, bool panelShown) const
{
    switch (command) {
    case TSearchCommand::FindNext:
        return FindDone || panelShown ? TSearchAction::FindNext : TSearchAction::OpenFindPage;
    case TSearchCommand::ReplaceNext:
        return ReplaceReady(*this, panelShown) ? TSearchAction::ReplaceNext : TSearchAction::OpenReplacePage;
    case TSearchCommand::ReplaceAll:
        return ReplaceReady(*this, panelShown) ? TSearchAction::ReplaceAll : TSearchAction::OpenReplacePage;
    case TSearchCommand::Repeat:
        // Only the two replace commands are repeated as such; a last command of Nothing falls to
        // FindNext. The inner call never gets Repeat, so the recursion is one level deep.
        return Decide(LastCommand == TSearchCommand::ReplaceNext || LastCommand == TSearchCommand::ReplaceAll
                          ? LastCommand
                          : TSearchCommand::FindNext,
                      panelShown);
    case TSearchCommand::Nothing:
        break;
    }
    return TSearchAction::Nothing;
}

// Copies the selection's ranges in their stored order; no selection gives an empty list. The
// copies outlive a reset of the selection, which UpdateScope relies on.
static std::vector<TSearchSpan> SelectionSpans(model::TDoc& doc)
{
    std::vector<TSearchSpan> spans;
    if (!doc.Select().HasSelection())
        return spans;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        spans.push_back(
            {{range.Start.Paragraph, range.Start.Offset}, {range.End.Paragraph, range.End.Offset}});
    }
    return spans;
}

bool TFindReplaceState::GoesOn(model::TDoc& doc) const
{
    // The noted document is compared by address and not read through the pointer. The paragraph
    // check catches edits that removed paragraphs the kept ranges still name; without ranges it
    // passes.
    return ScopeDocument == &doc &&
           LeftCaret == TSearchPosition{doc.Select().Caret.Paragraph, doc.Select().Caret.Offset} &&
           LeftSelection == SelectionSpans(doc) &&
           std::all_of(Scope.Ranges.begin(), Scope.Ranges.end(), [&doc](const TSearchSpan& range) {
               return range.End.Paragraph < doc.ParagraphCount();
           });
}

// One failing range refuses the choice for the whole selection. Ranges that cross paragraphs or
// hold 128 positions or more pass without a look at their words.
bool TFindReplaceState::OffersScopeChoice(model::TDoc& doc) const
{
    if (!doc.Select().HasSelection() || GoesOn(doc))
        return false;
    for (const TSearchSpan& range : SelectionSpans(doc)) {
        const int32_t length = range.End.Offset - range.Start.Offset;
        if (range.Start.Paragraph != range.End.Paragraph || length >= ScopeChoiceLength)
            continue;
        if (length <= 1)
            return false;
        model::TDocPosition at;
        model::MakePosition(range.Start.Paragraph, range.Start.Offset, at);
        // With a word at offsets 10 to 16, a range 10 to 13 or 12 to 20 refuses the choice, while
        // 10 to 16, the whole word, passes.
        const model::TDocSpan word = doc.GetWordAt(at);
        const int32_t wordStart = word.Position.Offset;
        const int32_t wordEnd = wordStart + word.Length;
        // Starting at a word's start and ending inside it, or starting inside it.
        if (word.Length > 0 && ((range.Start.Offset == wordStart && range.End.Offset < wordEnd) ||
                                (range.Start.Offset > wordStart && range.Start.Offset < wordEnd)))
            return false;
    }
    return true;
}

void TFindReplaceState::UpdateScope(model::TDoc& doc, std::optional<TScopeState> chosen)
{
    const bool goesOn = GoesOn(doc);
    // The user's choice counts only when a new run begins on a selection that qualifies for it.
    // While a run goes on, the choice is ignored and the old ranges stay.
    if (chosen && !goesOn && OffersScopeChoice(doc)) {
        Scope = {};
        Scope.State = *chosen;
    } else if (goesOn) {
        return;
    } else {
        Scope = {};
        Scope.State = DetermineSearchScope(doc, FindText, Flags & FindFlag::Wildcards);
    }
    if (Scope.State != TScopeState::Selection)
        return;
    // The spans are taken before the reset below, since they are read from the selection. Sorting
    // puts the first range in front: with ranges in paragraphs 7 and 2, a downward search begins
    // at the start of the one in 2, an upward search at the end of the one in 7. The list must not
    // be empty here.
    Scope.Ranges = SelectionSpans(doc);
    std::sort(Scope.Ranges.begin(), Scope.Ranges.end(),
              [](const TSearchSpan& a, const TSearchSpan& b) { return a.Start < b.Start; });
    const TSearchPosition caret =
        Flags & FindFlag::Upward ? Scope.Ranges.back().End : Scope.Ranges.front().Start;
    doc.Select().Ranges().Reset();
    model::MakePosition(caret.Paragraph, caret.Offset, doc.Select().Caret);
}

// Must run after the search has moved the caret and selection, because GoesOn compares exactly
// these three values.
void TFindReplaceState::NoteSearchEnd(model::TDoc& doc)
{
    ScopeDocument = &doc;
    LeftCaret = {doc.Select().Caret.Paragraph, doc.Select().Caret.Offset};
    LeftSelection = SelectionSpans(doc);
}

bool TFindReplaceState::Run(TSearchAction action, model::TDoc& doc, TDocumentSearch& search)
{
    const bool replacing = action == TSearchAction::ReplaceNext || action == TSearchAction::ReplaceAll;
    if (action != TSearchAction::FindNext && !replacing)
        return false;
    // The histories take the texts before Prepare can refuse them, so a faulty pattern is still
    // listed. A refusal leaves the scope, last command and done flags unchanged.
    AddToHistory(FindHistory, FindText);
    if (replacing)
        AddToHistory(ReplaceHistory, ReplaceText);
    if (!search.Prepare(Settings(), replacing))
        return false;
    UpdateScope(doc, ScopeChoice);
    // The search borrows a pointer to the scope only for this run; it is cleared below so that the
    // search object keeps no pointer into this state.
    search.SetScope(&Scope);
    bool result = false;
    switch (action) {
    case TSearchAction::FindNext:
        result = search.FindNext(doc);
        // Set even when nothing was found, so the next find command searches again instead of
        // opening the window.
        FindDone = true;
        LastCommand = TSearchCommand::FindNext;
        break;
    case TSearchAction::ReplaceNext:
        result = search.ReplaceNext(doc);
        ReplaceDone = true;
        FindDone = true; // a replacement searched: the find commands search again at once
        LastCommand = TSearchCommand::ReplaceNext;
        break;
    default:
        result = search.ReplaceAll(doc, false) > 0;
        ReplaceDone = true;
        FindDone = true;
        LastCommand = TSearchCommand::ReplaceAll;
        break;
    }
    search.SetScope(nullptr);
    NoteSearchEnd(doc);
    return result;
}

// The equal item is erased before the insert, so a repeated text moves to the front: without match
// case, adding "a" to b, A, c gives a, b, c. `text` must not be a view into `history` itself,
// since the erase would disturb the characters it points to.
void TFindReplaceState::AddToHistory(std::vector<std::u16string>& history, std::u16string_view text) const
{
    if (text.empty())
        return;
    const bool matchCase = Flags & FindFlag::MatchCase;
    auto same = [&](const std::u16string& item) {
        if (matchCase || item.size() != text.size())
            return item == text;
        // Both directions must match, so the result does not depend on which text is the older.
        return std::equal(item.begin(), item.end(), text.begin(), [](char16_t a, char16_t b) {
            return CharMatches(a, b, false) && CharMatches(b, a, false);
        });
    };
    history.erase(std::remove_if(history.begin(), history.end(), same), history.end());
    history.insert(history.begin(), std::u16string(text));
    // The text just added stays even when the limit is 0 or less.
    if (int32_t(history.size()) > std::max(HistoryLimit, 1))
        history.resize(size_t(std::max(HistoryLimit, 1)));
}

bool TFindReplaceState::WholeWordsShown() const
{
    // The flag itself stays set while wildcards are on, so the tick returns when they are turned
    // off.
    return (Flags & FindFlag::WholeWords) && !(Flags & FindFlag::Wildcards);
}

void TFindReplaceState::Load(const platform::TFindReplaceOptions& options)
{
    OptionsShown = options.Size == 1;
    Flags = options.FindTextFlags;
    FindHistory = options.FindHistory;
    ReplaceHistory = options.ReplaceHistory;
    // The items at the back, the oldest ones, are dropped; a negative limit counts as 0.
    if (int32_t(FindHistory.size()) > HistoryLimit)
        FindHistory.resize(size_t(std::max(HistoryLimit, 0)));
    if (int32_t(ReplaceHistory.size()) > HistoryLimit)
        ReplaceHistory.resize(size_t(std::max(HistoryLimit, 0)));
}

void TFindReplaceState::Save(platform::TFindReplaceOptions& options) const
{
    options.Size = OptionsShown ? 1 : 0;
    options.FindTextFlags = Flags;
    options.FindHistory = FindHistory;
    options.ReplaceHistory = ReplaceHistory;
}

TSearchSettings TFindReplaceState::Settings() const
{
    TSearchSettings settings;
    settings.FindText = FindText;
    settings.ReplaceText = ReplaceText;
    settings.FindFormat = FindFormat;
    settings.ReplaceFormat = ReplaceFormat;
    settings.Flags = Flags;
    return settings;
}

std::u16string BoxText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\t') {
            out += u"^t";
        } else if (c == u'\r' || c == u'\n') {
            // A carriage return and line feed together are one line end, so the pair gives a
            // single "^p"; either one alone gives one too.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"^p";
        } else {
            out += c;
        }
    }
    return out;
}

// A selection that does not qualify gives an empty text and does not fall back to the word at the
// caret. A length of 1024 is accepted, 1025 is not.
std::u16string FindTextFromDocument(model::TDoc& doc, bool wildcards)
{
    model::TDocSpan span;
    if (doc.Select().HasSelection()) {
        if (doc.Select().Ranges().GetCount() != 1)
            return {};
        const model::TDocRange& range = doc.Select().Ranges().GetRange(0);
        if (range.Start.Paragraph != range.End.Paragraph ||
            range.End.Offset - range.Start.Offset > MaxOpeningTextLength)
            return {};
        span.Position = range.Start;
        span.Length = range.End.Offset - range.Start.Offset;
    } else {
        span = doc.GetWordAt(doc.Select().Caret);
    }
    if (span.Length <= 0)
        return {};
    const std::u16string text = doc.GetPlainText(span, 2);
    return wildcards ? EscapeForWildcards(text) : text;
}

} // namespace panels::search
