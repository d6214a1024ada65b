#pragma once

// Tools for tests, fuzzing and debugging: a text dump of a page's boxes and a
// checker of what the box tree promises.

#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace layout {

class TBox;

/// One line per box, indented by depth: kind, flags, role, bounds, padding,
/// fill and the lines it holds ("p3.1" is line 1 of paragraph 3).
std::string DumpBoxes(const TBox& box);

/// What the document's layout breaks of its invariants, one message each; empty
/// when all hold: every slot's line names the box and the slot; every placed
/// line of a paragraph stands in the slot it names, in a box of a page of the
/// document; boxes name their document, page and parent; pages are numbered in
/// order; no layout state is left on a page. With `onlyDocument`, the box and
/// state pools also balance: every box in use belongs to this document's pages.
std::vector<std::string> CheckLayout(model::TDoc& doc, bool onlyDocument = false);

} // namespace layout
