#pragma once

// Shared by the editing layer's own sources only.

#include "model/LanguageId.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TField;
class TCompoundFragment;
struct TCharFormat;
class TLine;
} // namespace model

namespace editing {

/// Hyperlinks within one paragraph, not exactly `range`, whose text is their address.
std::vector<model::TField*> AddressLinksAround(model::TDoc& doc, const model::TDocRange& range);
/// A link whose text was its address follows an edit of that text.
void UpdateAddressLinks(model::TDoc& doc, const std::vector<model::TField*>& links);
/// Formats the ranges of a fragment with the set attributes of a format.
void FormatCharacters(model::TDoc& doc, const model::TCompoundFragment& fragment,
                      const model::TCharFormat& format);
/// The language new text takes (state flags 45, 46, 47 and the document's default).
model::TLanguageId LanguageForNewText(model::TDoc& doc, model::TLanguageId language);
/// The laid-out line holding a position, or nullptr while it is not placed in a box.
const model::TLine* PlacedLineAt(model::TDoc& doc, const model::TDocPosition& position);
/// The page of a placed line, -1 when it is on none.
int32_t PageOfPlacedLine(const model::TLine* line);

} // namespace editing
