#pragma once

// The counts of words and characters that the status bar and the writing goal show, made in
// slices of idle time. Each paragraph's counts are kept with a fingerprint of its content, so that
// counting again after an edit costs the paragraphs that changed; any change of the document or
// of its selection starts a new pass over the others, which only checks their fingerprints.

#include <cstdint>

namespace model {
class TDoc;
}

namespace shell {

/// Longest counting slice, and the least time between two, milliseconds.
constexpr int64_t CountSliceMs = 10;
constexpr int64_t CountSliceGapMs = 50;

struct TTextCounts {
    int64_t CharactersWithoutSpaces = 0;
    int64_t CharactersWithSpaces = 0;
    int64_t Words = 0;
};

/// The document's last pass ended and nothing changed since (neither its text nor its selection).
bool CountsUpToDate(model::TDoc& doc);
/// A pass of the document ended at least once: its counts can be shown.
bool HasCounts(const model::TDoc& doc);
/// Goes on counting the document for at most `budgetMs` of `ShellTicks` (to the end when negative),
/// starting a new pass when it changed; true once its counts are up to date.
bool CountSlice(model::TDoc& doc, int64_t budgetMs);
/// As the last pass ended: the counts of the selection when there was one, else of the main text
/// and the notes.
TTextCounts ShownCounts(const model::TDoc& doc);
/// The counts of the main text and the notes as the last pass ended, whatever was selected.
TTextCounts DocumentCounts(const model::TDoc& doc);
/// Forgets a document (it closes).
void ForgetCounts(const model::TDoc* doc);

} // namespace shell
