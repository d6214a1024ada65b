#pragma once

// Changing the case of text, and converting text typed with the wrong
// keyboard layout into what the same keys type in another one.

#include "model/TDocPosition.h"

#include <cstdint>

namespace model {
class TDoc;
class TCompoundFragment;
} // namespace model

namespace editing {

/// The modes of the case change: `Layout` converts between keyboard layouts, `Words` capitalises the
/// first letter of each word.
enum class CaseMode : uint8_t { Layout = 0, Upper = 1, Lower = 2, Invert = 3, Sentence = 4, Words = 5 };

/// Which layouts the conversion goes between: kind 0 from the active layout
/// to the one before it, 1 asks the user, 2 the two indices given.
struct TLayoutChoice {
    uint8_t Kind = 0;
    int32_t Source = 0;
    int32_t Target = 0;
};
static_assert(sizeof(TLayoutChoice) == 12);

/// Flag of ChangeCase: the selection comes back as it was before.
constexpr uint32_t CaseKeepsSelection = 2;

/// The worker of the case change: the ranges of the fragment (the selection
/// when nullptr), or the explicit range, or the word or sentence at the caret.
void ChangeCase(model::TDoc& doc, const model::TCompoundFragment* fragment,
                const model::TDocRange* explicitRange, const TLayoutChoice& choice, uint32_t flags,
                CaseMode mode);

} // namespace editing
