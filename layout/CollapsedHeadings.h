#pragma once

// Collapsing and expanding headings in the view: the hidden ranges are the
// model's; here the layout follows and the view is painted again.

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

} // namespace layout
