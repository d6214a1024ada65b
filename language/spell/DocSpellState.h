#pragma once

#include "language/spell/LanguageStatistics.h"

#include <cstdint>

namespace language {

/// Where a document's background spell check stands.
enum class TSpellProgress : uint8_t {
    NeverStarted = 0,
    Off = 1,
    Clean = 2,
    /// Finished with text no checker serves.
    NoChecker = 3,
    Misspelt = 4,
    Running = 5,
};

/// A document's background spell check and the word being typed, kept by the language tools
/// under the document's construction number.
struct TDocSpellState {
    TSpellProgress State = TSpellProgress::NeverStarted;
    bool MisspeltFound = false;
    bool NoCheckerFound = false;
    /// A pass started while checking was off: the view is painted again when it ends.
    bool RestartedWhileOff = false;
    /// Where the background pass goes on.
    int32_t NextParagraph = 0;
    int32_t NextOffset = 0;
    /// The word being typed, checked once the user has moved on from it.
    bool PendingWord = false;
    int32_t PendingParagraph = 0;
    int32_t PendingOffset = 0;
    int32_t PendingLength = 0;
    uint64_t PendingTime = 0;
    /// Set while a pass runs over the document.
    bool Busy = false;
    /// The checkers' generation the pass started in: a newer one starts it again.
    uint32_t Generation = 0;
    /// Whether the text has the wrong language is counted (and asked) once per document; the
    /// counts are pending from the end of a pass with many misspelt words until they are done.
    bool LanguageAsked = false;
    bool LanguageCheckPending = false;
    TLanguageStatistics LanguageCounts;
};

} // namespace language
