#pragma once

// What the find and replace window keeps between its showings, apart from its controls: the texts
// and their histories, the option flags, the options mode, the page, the last command run and
// whether a find or a replacement has been done; the rules that turn a search command into an
// action; and the texts put into its boxes (typed, pasted, or taken from the document).

#include "editing/search/DocumentSearch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}
namespace platform {
struct TFindReplaceOptions;
}

namespace panels::search {

/// The search commands, by what they ask.
enum class TSearchCommand : uint8_t {
    FindNext = 0,
    ReplaceNext = 1,
    Repeat = 2,
    ReplaceAll = 3,
    Nothing = 4
};

/// What a search command comes to.
enum class TSearchAction : uint8_t {
    Nothing,
    FindNext,
    ReplaceNext,
    ReplaceAll,
    OpenFindPage,
    OpenReplacePage
};

/// The window's two pages.
enum class TSearchPage : uint8_t { Find = 0, Replace = 1 };

class TFindReplaceState {
public:
    std::u16string FindText;
    std::u16string ReplaceText;
    /// The formats searched and applied; not stored.
    editing::search::TFindFormat FindFormat;
    editing::search::TFindFormat ReplaceFormat;
    uint8_t Flags = 0;
    bool OptionsShown = false;
    TSearchPage Page = TSearchPage::Find;
    /// The last command run: find next, replace next, replace all, or none yet.
    TSearchCommand LastCommand = TSearchCommand::Nothing;
    bool FindDone = false;
    bool ReplaceDone = false;
    std::vector<std::u16string> FindHistory;
    std::vector<std::u16string> ReplaceHistory;
    /// The most items a history keeps.
    int32_t HistoryLimit = 10;
    /// Where the run of searches looks, and the document, caret and selection its last search left:
    /// when the user moved since, a new run begins.
    editing::search::TSearchScope Scope;
    /// The scope the user chose in the window, when it offered the choice.
    std::optional<editing::search::TScopeState> ScopeChoice;
    const model::TDoc* ScopeDocument = nullptr;
    editing::search::TSearchPosition LeftCaret;
    std::vector<editing::search::TSearchSpan> LeftSelection;

    /// Begins a run on the document unless it goes on from the last search: the scope its
    /// selection calls for; a selection searched in gives way to the caret at its start.
    void UpdateScope(model::TDoc& doc, std::optional<editing::search::TScopeState> chosen = std::nullopt);
    /// The run goes on from the last search: the document, caret and selection are as it left them.
    bool GoesOn(model::TDoc& doc) const;
    /// The user may choose between the selection and the whole document: a selection not left by a
    /// search whose short single-paragraph ranges are neither one character nor a part of a word.
    bool OffersScopeChoice(model::TDoc& doc) const;
    /// Notes what the search left.
    void NoteSearchEnd(model::TDoc& doc);

    /// The action of a command: a search once one is ready, else the window on the page that asks
    /// for the texts. `panelShown`: the find panel of the control board is on screen.
    TSearchAction Decide(TSearchCommand command, bool panelShown) const;

    /// Runs a search action on a document and notes it: the histories, the last command, the done
    /// flags. False when the action searched nothing (faulty pattern, nothing found).
    bool Run(TSearchAction action, model::TDoc& doc, editing::search::TDocumentSearch& search);

    /// The text goes first in the history; an equal item (case-sensitively under match case) goes.
    void AddToHistory(std::vector<std::u16string>& history, std::u16string_view text) const;

    /// The whole-words box is ticked: the option set and wildcards off.
    bool WholeWordsShown() const;

    void Load(const platform::TFindReplaceOptions& options);
    void Save(platform::TFindReplaceOptions& options) const;

    editing::search::TSearchSettings Settings() const;
};

/// A box's text as typed or pasted: tabs become "^t", line ends "^p".
std::u16string BoxText(std::u16string_view text);

/// The find text the window opens with: the selection inside one paragraph of at most 1024
/// positions, or the word at the caret, with special characters as ^ codes (escaped for wildcards
/// when they are on); empty when there is neither.
std::u16string FindTextFromDocument(model::TDoc& doc, bool wildcards);

} // namespace panels::search
