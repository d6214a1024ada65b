#include "dialogs/format/InsertDialogs.h"

#include "dialogs/NotYetAvailable.h"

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
    NotYetAvailable("dialogs::ShowInsertCollectionOptionsDialog", "Options des collections d'inserts");
    return false;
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
