#pragma once

// What painting asks of the spell checker (the language tools install it).

#include <cstdint>

namespace model {
class TDoc;
}

namespace layout {

/// Checks asked for by the line painter: a line about to be painted that the
/// paragraph's checked span does not cover. Without a spell checker nothing is
/// checked and no marks appear.
class TSpellingChecks {
public:
    virtual ~TSpellingChecks();
    /// Checks positions `from` to `to` (excluded) of a paragraph now; the marks
    /// found go into the paragraph and its checked span grows.
    virtual void CheckRange(model::TDoc& doc, int32_t paragraph, int32_t from, int32_t to) = 0;
};

} // namespace layout
