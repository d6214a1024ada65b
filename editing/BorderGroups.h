#pragma once

// Consecutive paragraphs with the same borders draw as one bordered block,
// consecutive shaded paragraphs as one shaded block: the groups they form.

#include <cstdint>

namespace model {
class TDoc;
}

namespace editing {

/// What makes a group: the inline code numbers of borders and of shading.
namespace GroupKind {
enum : uint8_t { Borders = 22, Shading = 23 };
}

/// The first and last paragraph of a paragraph's group. A group stays within
/// the paragraph's table cell, section (main text), header or footer, or note story.
void ParagraphGroupRange(model::TDoc& doc, int32_t paragraph, uint8_t kind, int32_t& first, int32_t& last);
void BorderGroupRange(model::TDoc& doc, int32_t paragraph, int32_t& first, int32_t& last);
void ShadingGroupRange(model::TDoc& doc, int32_t paragraph, int32_t& first, int32_t& last);
/// The paragraph starts its border group (without walking the group).
bool IsFirstOfBorderGroup(model::TDoc& doc, int32_t paragraph);

} // namespace editing
