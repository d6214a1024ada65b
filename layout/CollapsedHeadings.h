#pragma once

// Collapsing and expanding headings in the view: the hidden ranges are the
// model's; here the layout follows and the view is painted again.

#include <cstdint>
#include <vector>

namespace model {
class TCompoundFragment;
class TDoc;
struct TDocPosition;
} // namespace model

namespace layout {

/// Collapses or expands the heading at the position, lays the document out again from the
/// position's page and paints the view.
void ToggleHeadingCollapsed(model::TDoc& doc, const model::TDocPosition& heading);
/// Expands every collapsed heading that hides a paragraph of the fragment (enclosing ones too);
/// true when something was expanded.
bool ExpandCollapsedAround(model::TDoc& doc, const model::TCompoundFragment& fragment);
/// Collapses (or expands) each of the paragraphs that is a heading able to collapse and is not
/// collapsed (or is); lays the document out again and paints it once. When the caret ends up
/// hidden it goes to the start of the first heading changed. The number of headings changed.
int32_t SetHeadingsCollapsed(model::TDoc& doc, const std::vector<int32_t>& paragraphs, bool collapse);

} // namespace layout
