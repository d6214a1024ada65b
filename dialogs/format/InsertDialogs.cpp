#include "dialogs/format/InsertDialogs.h"

#include "dialogs/NotYetAvailable.h"
#include "dialogs/tools/Favorites.h"

namespace dialogs {

bool ShowInsertCollectionOptionsDialog(model::TDoc&)
{
    ShowInsertCollections();
    return true;
}

bool ShowAddSelectionToInsertsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowAddSelectionToInsertsDialog",
                    "Ajouter la sélection du document aux inserts");
    return false;
}

} // namespace dialogs
