#pragma once

// The tool dialogs a command opens: the program's options, the view's options and the document's
// properties. Until a dialog is
// built, its function says so by name.

#include <cstdint>
#include <string_view>

namespace graphics {
class TGraphic;
}
namespace model {
class TDoc;
}

namespace dialogs {

/// The page the options dialog opens at.
enum class TOptionsPage : int8_t {
    Last = -1, ///< the page it showed last
    General = 0,
    View = 1,
    Editing = 2,
    LoadSave = 3,
    ColourModes = 4,
    Spelling = 5,
    TextLayout = 6,
    Accessibility = 7
};

class TOptionsShell;

/// The options dialog at a page, with what it needs of the shell; false when cancelled.
bool ShowOptions(TOptionsPage page, TOptionsShell& shell);
/// The document's properties (title, subject, author, keywords, comments, statistics), changed as
/// one undo step on OK; false when cancelled.
bool ShowDocumentPropertiesDialog(model::TDoc& doc);

/// A picture shown at full size in a window of its own, named by its file (modal); `resizable` false
/// shows it borderless and maximised with scroll bars. The caller keeps the picture.
void ShowImagePreviewWindow(graphics::TGraphic& graphic, std::u16string_view fileName, bool resizable);
/// A document's pages at 100 % in a borderless, maximised window that scrolls both ways (modal); Échap
/// or a click closes it. The caller keeps the document, laid out for the window's life.
void ShowDocPreviewWindow(model::TDoc& doc);

} // namespace dialogs
