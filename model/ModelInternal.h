#pragma once

// Shared by the model's own sources only.

#include <cstdint>

namespace model {

class TPar;

/// Keeps a pinned paragraph's text current after its content changed, or
/// unpins it when it goes away.
void RefreshPinnedText(const TPar* paragraph, bool destroyed);
/// The character of a pinned paragraph; *found is false when it is not pinned.
char16_t PinnedCharAt(const TPar* paragraph, int32_t position, bool* found);

} // namespace model
