#pragma once

// What the editing benchmarks share: the services of a document with the real fonts and line fitting
// but no window, boxes or pages (a stand-in window and view; nothing is painted), and the paragraphs'
// content for byte comparisons.

#include "model/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

/// The text width the stand-in view breaks paragraphs at, twips.
constexpr int32_t EditingTextWidth = 9070;

/// Installs, once, the fonts, line fitting, editing services and the stand-in window and view.
void InstallEditingBenchServices();
/// How many paragraphs the stand-in view broke into lines again when it placed the caret.
int64_t EditingBenchRefits();
/// The code of the font the benchmark documents are written in (Times New Roman).
int32_t EditingBenchFont();
/// The content of every paragraph in its canonical form, for byte comparisons (typing leaves
/// redundant format codes that normalisation drops).
std::vector<std::string> ParagraphContents(model::TDoc& doc);

} // namespace bench
