#pragma once

// What the editing benchmarks share: the services of a document with the real fonts, line fitting and
// layout in a stand-in window (nothing reaches a screen), and the paragraphs' content for byte
// comparisons.

#include "model/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

/// The text width the benchmark documents are broken into lines at, twips.
constexpr int32_t EditingTextWidth = 9070;

/// Installs, once, the fonts, layout, the editing services and the stand-in window.
void InstallEditingBenchServices();
/// The code of the font the benchmark documents are written in (Times New Roman).
int32_t EditingBenchFont();
/// Appends one paragraph's prose to a paragraph of a benchmark document.
using TWriteProse = void (*)(model::TPar& par, const std::u16string& text);
/// A document of `pages` pages of 3,000 characters of French prose in paragraphs of 300 to 1,200
/// characters, in the benchmark font and broken into lines; `write` appends each paragraph's text
/// (as it is when null). Made once per size and way of writing, and kept.
model::TDoc& ProseDocument(int pages, TWriteProse write = nullptr);
/// The content of every paragraph in its canonical form, for byte comparisons (typing leaves
/// redundant format codes that normalisation drops).
std::vector<std::string> ParagraphContents(model::TDoc& doc);

} // namespace bench
