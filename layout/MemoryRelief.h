#pragma once

// What the program gives back when it holds too much memory: the pooled objects
// of the model and the layout, and the paragraphs' zoomed widths.

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TPar;
} // namespace model

namespace layout {

/// Above this many bytes held, the pools are emptied and the zoomed widths freed.
constexpr uint64_t MemoryReliefBytes = uint64_t(1) << 30;

/// Frees the paragraph's cache of widths at the view zoom; it is built again when next asked.
void FreeZoomedWidths(model::TPar& paragraph);

/// When `bytesHeld` exceeds MemoryReliefBytes: frees every pooled line, fragment, box and
/// layout state, and the zoomed widths of every paragraph of `documents`. True when it did.
bool RelieveMemory(uint64_t bytesHeld, const std::vector<model::TDoc*>& documents);

} // namespace layout
