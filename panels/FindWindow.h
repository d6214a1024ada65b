#pragma once

// The find window as commands reach it: showing it at a page, searching again, its options and its saved
// searches. Until the window is built, each says so by name.

#include <cstdint>
#include <string_view>

namespace dialogs {
class TFormatDialogHost;
}
namespace model {
class TDoc;
}
namespace platform {
class TMenuItem;
}

namespace panels {

/// The page the find window opens at.
enum class TFindPage : uint8_t { Find, Replace };

/// Shows the find window at a page.
void ShowFind(TFindPage page);

/// Which way a search runs again.
enum class TSearchDirection : bool { Backward, Forward };

/// A search of the find window runs (the document windows take no input meanwhile).
bool IsSearchRunning();

/// Runs the last search once more (browsing by the last search).
void RepeatLastSearch(TSearchDirection direction);
/// The find window's actions: find the next occurrence, replace it, repeat the last action, replace
/// all that follow (each opens the window on its page when no search is ready).
void FindNext();
void ReplaceNext();
void RepeatFind();
void ReplaceAllNext();
void FindNoAction();
void ClearFindHistory();
void FindWholeWord();
void FindMatchCase();
void FindWildcards();
void StartStandardFind();
/// Saves the current search under a name the user gives.
void SaveFind();
/// The current search can be saved: its find text compiles, and is not empty unless a format is
/// searched.
bool CanSaveFind();
/// At least one search is saved.
bool HasSavedFinds();
/// The saved-search editor.
void EditSavedFinds();
/// The batch dialog.
void EditSavedSelections();

/// Makes the saved search of that name the current one and shows it in the find window.
void ApplySavedSearch(std::u16string_view name);
/// Runs a batch line over the documents searched (the active one); a search it names that is not
/// saved opens the batch dialog on it.
void RunBatch(std::u16string_view batch);
/// The saved searches go in front of the separator of `SavedSearchesMenu` and the batches in front
/// of that of `BatchFindReplaceMenu`, under whichever items of `root` hold them (what stood in
/// front before goes); choosing one applies the search or runs the batch.
void RebuildSearchListItems(platform::TMenuItem& root);

/// The formats of the find window's two sides: what is searched for, and what replacing applies.
enum class TFindFormatSide : uint8_t { Find, Replace };
/// What a side's format bar edits: the character format, the paragraph format, the style name, or
/// the language of the character format.
enum class TFindFormatPart : uint8_t { Font, Paragraph, Style, Language };

/// Edits a part of a side's format in its dialog, on the partial record: what stays unset matches
/// anything (on the find side, or changes nothing when replacing). Styles are those of `doc`. After
/// an accepted change on the find side the find page's results are dropped; the window lays itself
/// out again, which renews its bars' hints. True when the dialog was accepted.
bool EditFindFormat(TFindFormatSide side, TFindFormatPart part, const model::TDoc& doc,
                    dialogs::TFormatDialogHost& host);

} // namespace panels
