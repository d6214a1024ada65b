#pragma once

// The find window as commands reach it: showing it at a page, searching again, its options and its saved
// searches. Until the window is built, each says so by name.

#include <cstdint>

namespace panels {

/// The page the find window opens at.
enum class TFindPage : uint8_t { Find, Replace };

/// Shows the find window at a page.
void ShowFind(TFindPage page);

/// Which way a search runs again.
enum class TSearchDirection : bool { Backward, Forward };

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
void SaveFind();
void EditSavedFinds();
void EditSavedSelections();

} // namespace panels
