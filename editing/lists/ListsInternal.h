#pragma once

// Shared by the list sources of this layer only.

#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
struct TParFormat;
} // namespace model

namespace editing::ListCommandsDetail {

/// The definition is one of the document's lists (not only made for it).
bool IsDocumentList(const model::TDoc& doc, const model::TAutoList* list);
/// The level a paragraph format names, 0 when unset.
int32_t ParLevel(const model::TParFormat& format);
/// The target ranges as whole paragraphs: the selection, else the caret's paragraph.
std::vector<model::TDocRange> WholeParagraphTargets(model::TDoc& doc);
/// Paragraphs naming the list in a scope: 3 the header and footer story, 0
/// the main text and notes, anything else every story.
std::vector<int32_t> ParagraphsOfList(const model::TDoc& doc, const model::TAutoList& list, int scope);

} // namespace editing::ListCommandsDetail
