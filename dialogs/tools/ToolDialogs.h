#pragma once

// The tool dialogs a command opens: the program's options, the view's options and the document's
// properties. Until a dialog is
// built, its function says so by name.

#include <cstdint>

namespace model {
class TDoc;
}

namespace dialogs {

/// The page the options dialog opens at.
enum class TOptionsPage : int8_t {
    Last = -1, ///< the page it showed last
    ColourModes = 4,
    Spelling = 5
};

/// The options dialog at a page; false when cancelled.
bool ShowOptions(TOptionsPage page);
/// The document's properties (title, subject, author, keywords, comments, statistics), changed as
/// one undo step on OK; false when cancelled.
bool ShowDocumentPropertiesDialog(model::TDoc& doc);

} // namespace dialogs
