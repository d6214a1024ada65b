#pragma once

// The texts of the find panel that do not depend on its controls: the instruction shown while its
// find text cannot search, and the caption over its results.

#include <cstdint>
#include <string>
#include <string_view>

namespace panels::search {

/// What the panel knows of the find side of the window when it checks its find text.
struct TFindPanelCheck {
    std::u16string_view FindText;
    bool OptionsShown = false;
    /// The window's "Format" box of the find side is ticked.
    bool FindFormatTicked = false;
    /// The find format sets nothing.
    bool FindFormatEmpty = true;
    bool Wildcards = false;
};

/// The instruction for a find text that cannot search (empty without a format to look for, or
/// faulty, with the compiler's detail); empty when it can, which `valid` then says.
std::u16string FindPanelInstruction(const TFindPanelCheck& check, bool& valid);

/// The caption over the results: the total (grouped by threes) once every document is searched,
/// the total so far and moving dots while searches run, "Résultats:" with nothing found or a
/// faulty text. `tickMs` moves the dots every 300 ms.
std::u16string FindResultsCaption(bool valid, bool allSearched, int64_t total, uint64_t tickMs);

/// The text under the caption when every document was searched and nothing found.
extern const char16_t* const NoResultsText;
/// The text of a document with too many occurrences to list.
extern const char16_t* const TooManyResultsText;
/// The panel's text while the window searches in its place.
extern const char16_t* const PanelUnavailableText;

} // namespace panels::search
