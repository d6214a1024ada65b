#pragma once

// The other occurrences of the text the user selected: the selection's text tracked when it is one
// whole word or phrase, the document scanned paragraph by paragraph for it (plain, whole-word at
// its letter or digit ends), and the occurrences made the selection on request.

#include "editing/search/PatternMatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace editing::search {

class TOccurrenceMarker {
public:
    /// The longest selection tracked, in positions.
    static constexpr int32_t MaxTrackedLength = 1024;

    TOccurrenceMarker();
    ~TOccurrenceMarker();
    TOccurrenceMarker(const TOccurrenceMarker&) = delete;
    TOccurrenceMarker& operator=(const TOccurrenceMarker&) = delete;

    /// Starts over from the document's selection: one range inside one paragraph, at most 1024
    /// positions, on word boundaries (apostrophes ending words), holding a letter or a digit. False
    /// when there is nothing to mark.
    bool Track(model::TDoc& doc, bool matchCase);
    /// Scans paragraph after paragraph (hidden ones skipped) while `goOn` says so after each; true
    /// once the document is done.
    bool Scan(model::TDoc& doc, const std::function<bool()>& goOn);
    /// Stops marking.
    void Clear();

    /// The text tracked, special characters as ^ codes.
    const std::u16string& TrackedText() const { return m_tracked; }
    bool Scanning() const { return m_next >= 0; }
    bool Finished() const { return m_finished; }
    /// The occurrences found so far, the selected one included, in document order.
    const std::vector<TSearchSpan>& Occurrences() const { return m_occurrences; }
    /// Makes the occurrences the selection (once the scan is done); marking ends. False when there
    /// were fewer than two.
    bool SelectOccurrences(model::TDoc& doc);

private:
    void ScanParagraph(model::TDoc& doc, int32_t paragraph);

    std::u16string m_tracked;
    bool m_matchCase = false;
    bool m_letterAtStart = false;
    bool m_letterAtEnd = false;
    std::unique_ptr<TPatternMatcher> m_matcher;
    int32_t m_next = -1;
    int32_t m_last = -1;
    bool m_finished = false;
    std::vector<TSearchSpan> m_occurrences;
};

} // namespace editing::search
