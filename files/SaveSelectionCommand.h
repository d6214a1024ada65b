#pragma once

// Saving the selection to a file of its own, from the save dialog.

#include "files/SaveCommands.h"
#include "model/DocTypes.h"

#include <string>

namespace model {
class TDoc;
}

namespace files {

/// What the command remembers between calls: the format and the folder last used.
struct TSelectionSaveMemory {
    model::DocFormat Format = model::DocFormat::Rtf;
    /// With its final "/"; empty before the first save.
    std::u16string Folder;
};
TSelectionSaveMemory& SelectionSaveMemory();

/// The title a selection's file carries: the text of the first selected range without trailing
/// ".", "!" and "?"; `oldTitle` when that leaves nothing.
std::u16string SelectionTitle(model::TDoc& doc, const std::u16string& oldTitle);

/// "Enregistrer la sélection dans un fichier": the save dialog proposes an untitled name in the
/// format and folder used last, and asks again when another open document has the name or the
/// format would lose part of the selection; the document's properties and password stay its own.
CommandResult SaveSelectionCommand(model::TDoc& doc);

} // namespace files
