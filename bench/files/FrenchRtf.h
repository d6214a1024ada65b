#pragma once

// A long French document written as RTF by a fixed recipe, for the benchmarks of
// loading and saving: both read and write the same bytes from run to run.

#include <cstdint>
#include <string>

namespace files {

/// About 300 pages: 42 chapters of 4 sections of 10 justified paragraphs, with
/// "heading 1" and "heading 2" styles, a page break before each chapter, a centred
/// PAGE field in the footer of every page but the first (whose footer shows the
/// title), bold and italic runs and accents written as \'xx. The same seed gives
/// the same bytes (about 1.2 MB).
std::string GenerateFrenchRtf(uint32_t seed = 1);

} // namespace files
