#pragma once

// What the control board asks of its host (the shell) and of every page it shows. A page is one
// control made once for the program; the board moves it between its two boards.

#include "host/base/Geometry.h"
#include "panels/TPanelHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dialogs {
class TFormatDialogHost;
class TStyleHotKeyHolders;
} // namespace dialogs
namespace graphics {
class TCanvas;
}
namespace platform {
class TWinControl;
}

namespace panels::board {

/// The shell's side of the boards: the panel host's commands, menus and docking, and what the
/// board's own buttons need (hints, states and pictures of commands, the bars' button size).
class TBoardHost : public TPanelHost {
public:
    ~TBoardHost() override;
    /// A command's hint as the bars show it.
    virtual std::u16string CommandHint(platform::TCommandId id) = 0;
    virtual bool CommandEnabled(platform::TCommandId id) = 0;
    /// Paints a command's picture as a bar button inside `rect`; false when it has none.
    virtual bool PaintCommand(graphics::TCanvas& canvas, const host::TRect& rect, platform::TCommandId id,
                              bool enabled) = 0;
    /// The side of a command-bar button, pixels.
    virtual int32_t ButtonSize() = 0;
    /// Gives the keyboard back to the active document window.
    virtual void FocusDocument() = 0;
    /// Asks for a refresh of the interface at the next idle moment.
    virtual void RequestInterfaceUpdate() = 0;
    /// What the format and style dialogs a page opens borrow of the program: by default a
    /// character-format clipboard of the process and no template.
    virtual dialogs::TFormatDialogHost& FormatDialogs();
    /// Who else holds hot keys, for the style editor; nullptr: nobody.
    virtual dialogs::TStyleHotKeyHolders* StyleHotKeys() { return nullptr; }
    /// The open documents in the document bar's order, for the find page's scopes; by default none.
    virtual std::vector<model::TDoc*> OpenDocuments();
    /// The documents selected in the document bar; by default none.
    virtual std::vector<model::TDoc*> SelectedDocuments();
};

/// One page of the board.
class TBoardPage {
public:
    virtual ~TBoardPage();
    /// The page's control; the board sets its parent and its bounds.
    virtual platform::TWinControl& Control() = 0;
    /// Brings the page in line with the document (nullptr: none open). Called at every refresh of
    /// the interface while the page shows: it changes nothing when nothing changed.
    virtual void Refresh(model::TDoc* doc) = 0;
    /// The interface colours changed.
    virtual void ApplyColours() {}
    /// The document is going: forget what is kept of it.
    virtual void DocumentDestroyed(model::TDoc& doc) { (void)doc; }
    /// A line per thing an end-to-end test may point at, in screen pixels ("" when none).
    virtual std::string DescribeForTests() { return {}; }
};

/// Makes a page's control; the board gives it its parent and its bounds.
using TPageMaker = std::unique_ptr<TBoardPage> (*)(TBoardHost& host);

} // namespace panels::board
