// "Ajouter la sélection du document aux inserts": the selection, or the one picture selected, saved in
// the inserts folder, where the inserts page finds it.

#include "dialogs/format/InsertDialogs.h"

#include "files/SaveCommands.h"
#include "files/SaveSelection.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

namespace dialogs {

bool ShowAddSelectionToInsertsDialog(model::TDoc& doc)
{
    model::TShape* picture =
        doc.Select().SelectedShapes().size() == 1 ? doc.Select().SelectedShapes().front() : nullptr;
    // The subfolders last chosen come from the settings and go back to them.
    platform::TClipLibraryOptions& options = platform::ClipLibraryOptions();
    files::TInsertMemory& memory = files::InsertMemory();
    memory.TextSubfolder = options.AddTextClipRecentFolder;
    memory.PictureSubfolder = options.AddGraphicClipRecentFolder;
    // Table cells go among the tables; the folder remembered for texts stays as it was.
    const bool cells = !picture && doc.Select().HasSelection() && doc.IsCellSelection(doc.Select().Ranges());
    if (cells)
        memory.TextSubfolder = u"Tableaux";
    const files::CommandResult result = files::SaveAsInsert(doc, picture);
    if (cells)
        memory.TextSubfolder = options.AddTextClipRecentFolder;
    options.AddTextClipRecentFolder = memory.TextSubfolder;
    options.AddGraphicClipRecentFolder = memory.PictureSubfolder;
    return result == files::CommandResult::Saved;
}

} // namespace dialogs
