#include "dialogs/format/InsertDialogs.h"

#include "dialogs/NotYetAvailable.h"
#include "dialogs/tools/Favorites.h"

namespace dialogs {

bool ShowPasteSpecialDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowPasteSpecialDialog", "Collage spécial");
    return false;
}

bool ShowInsertDateTimeDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertDateTimeDialog", "Insérer date & heure");
    return false;
}

bool ShowInsertHorizontalRuleDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertHorizontalRuleDialog", "Insérer une ligne horizontale");
    return false;
}

bool ShowInsertFileDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertFileDialog", "Insérer un fichier");
    return false;
}

bool ShowInsertFieldDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertFieldDialog", "Insérer un champ");
    return false;
}

bool ShowInsertHyperlinkDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertHyperlinkDialog", "Insérer un hyperlien");
    return false;
}

bool ShowEditHyperlinkDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowEditHyperlinkDialog", "Modifier l'hyperlien");
    return false;
}

bool ShowInsertContentsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowInsertContentsDialog", "Créer une table des matières");
    return false;
}

bool ShowEditContentsDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowEditContentsDialog", "Modifer la table des matières");
    return false;
}

bool ShowEditFieldDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowEditFieldDialog", "Modifier");
    return false;
}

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

bool ShowIndexDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowIndexDialog", "Index");
    return false;
}

bool ShowNewIndexEntryDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowNewIndexEntryDialog", "Nouvelle entrée d'index");
    return false;
}

bool ShowAutoIndexDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowAutoIndexDialog", "Indexation automatique");
    return false;
}

bool ShowEditIndexDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowEditIndexDialog", "Modifier l'index");
    return false;
}

bool ShowSaveSelectionDialog(model::TDoc&)
{
    NotYetAvailable("dialogs::ShowSaveSelectionDialog", "Enregistrer la sélection");
    return false;
}

} // namespace dialogs
