/*
 * Forwards the command to ShowInsertCollections and answers true, ignoring the document.
 */
#include "dialogs/format/InsertDialogs.h"

#include "dialogs/tools/Favorites.h"

namespace dialogs {

bool ShowInsertCollectionOptionsDialog(model::TDoc&)
{
    ShowInsertCollections();
    return true;
}

} // namespace dialogs
