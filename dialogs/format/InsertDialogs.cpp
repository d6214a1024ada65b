#include "dialogs/format/InsertDialogs.h"

#include "dialogs/NotYetAvailable.h"
#include "dialogs/tools/Favorites.h"

namespace dialogs {

bool ShowInsertFileDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertFileDialog", "Insérer un fichier");
    return false;
}

bool ShowInsertCollectionOptionsDialog(model::TDoc&)
{
    ShowInsertCollections();
    return true;
}

bool ShowAutoIndexDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowAutoIndexDialog", "Indexation automatique");
    return false;
}

bool ShowSaveSelectionDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowSaveSelectionDialog", "Enregistrer la sélection");
    return false;
}

} // namespace dialogs
