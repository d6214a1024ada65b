#pragma once

// The model's names that the section and header/footer commands share.

#include "model/Forward.h"

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TField;
using model::TSection;
using model::TStateFlag;
using model::TStory;

/// A new empty container at the start of the header and footer story, in the "En-tête" (header
/// slots) or "Pied de page" style.
TField* InsertEmptyContainer(TDoc& doc, int slot);

} // namespace editing
