#pragma once

// The code tables of autocorrection, for its own sources.

#include <cstddef>

namespace language {

extern const char* const FrenchLigatureExceptions[];
extern const size_t FrenchLigatureExceptionCount;
extern const char* const FrenchDoubledOe[];
extern const size_t FrenchDoubledOeCount;
extern const char* const FrenchNonOrdinals[];
extern const size_t FrenchNonOrdinalCount;

/// The text of a list extracted from the office suite's autocorrect files
/// ("CAPSENTEX_12", "RPLCTXT_9"): entries joined by LF; null for another name.
const char* ExtractedListText(const char* name);

} // namespace language
