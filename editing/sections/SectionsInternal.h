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

} // namespace editing
