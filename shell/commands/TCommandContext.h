#pragma once

// What the enabled and checked tests of the commands read, gathered once per interface refresh
// (or once per question outside one). It holds no allocation of its own, so a refresh after the
// first allocates nothing.

#include "model/DocTypes.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>

namespace model {
class TDoc;
}

namespace shell {

class TCommandManager;

/// The state of the program and of the target document as the command tests see it.
struct TCommandContext {
    model::TDoc* Target = nullptr;

    // The selection of the target document
    bool HasSelection = false;
    bool MultipleSelection = false;
    /// A non-empty selection of nothing but table end-of-row marks.
    bool RowEndsOnly = false;
    /// The same, or the caret alone on such a mark.
    bool OnRowEnds = false;
    int32_t SelectedShapes = 0;
    /// The most colours a selected picture has.
    int32_t MostPictureColors = 0;
    bool SelectionInTable = false;
    bool SelectionInNotes = false;
    bool EditingHeaderFooter = false;
    /// The formats the checked states read: the format painter's while it is armed and the
    /// command is one of its own (chosen per call), else the selection's (unset = mixed).
    model::TCharFormat CharFormat{};
    model::TParFormat ParFormat{};

    // The target document's view and file
    bool PrintPreview = false;
    uint8_t ViewMode = 0;
    model::TZoomMode FitMode = model::TZoomMode::None;
    int32_t Zoom = 100;
    bool NeedsSaving = false;
    bool IsClipCollector = false;
    /// The clip collector is loaded and holds content; it takes everything copied; its window shows.
    bool CollectorHasContent = false;
    bool CollectorTakesAll = false;
    bool CollectorShown = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool HasFile = false;

    // The program
    int32_t OpenDocuments = 0;
    bool AnyNeedsSaving = false;
    bool HasDeletable = false;
    /// The documents chosen on the document bar that are open, and whether one may be deleted.
    int32_t SelectedDocuments = 0;
    bool SelectedDeletable = false;
    /// An insert is selected on the control board's inserts page.
    bool InsertSelected = false;
    bool MainWindowEnabled = true;
    bool FullScreen = false;
    uint8_t MouseTool = 0;
    bool PainterArmed = false;
    bool CharFormatCopied = false;
    bool ParFormatCopied = false;
    bool ProjectOpen = false;
    uint32_t EditFlags = 0;
    uint32_t ViewFlags = 0;
    uint32_t GeneralFlags = 0;
    /// The control board: shown, placement (2: two boards), and the page sets (bit per page).
    bool ControlBoardShown = false;
    uint8_t BoardPlacement = 0;
    /// Where the document tab bar is docked (0 to 4).
    uint8_t DocBarPosition = 2;
    int32_t DisabledBoardPages = 0;
    int32_t SecondBoardPages = 0;
    /// The heading levels the document map shows.
    int32_t DocMapLevels = 0;
};

/// Fills the context from the program's state now.
void BuildCommandContext(TCommandManager& manager, TCommandContext& context);

} // namespace shell
