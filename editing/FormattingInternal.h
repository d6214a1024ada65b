#pragma once

// Shared by the formatting, style, paste and envelope sources of this layer.

#include "model/TDocPosition.h"

#include <vector>

namespace model {
class TDoc;
class TCompoundFragment;
} // namespace model

namespace editing {

/// The ranges a formatting command works on: the range, else the normalised
/// fragment (the selection when nullptr) without its empty ranges, else the
/// caret as an empty range.
std::vector<model::TDocRange> FormattingTargets(model::TDoc& doc, const model::TCompoundFragment* fragment,
                                                const model::TDocRange* range);
/// The post-actions keep the selection and the caret.
void KeepSelectionAndCaret(model::TDoc& doc);

} // namespace editing
