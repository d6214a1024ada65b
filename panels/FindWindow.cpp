#include "panels/FindWindow.h"

#include "dialogs/NotYetAvailable.h"

namespace panels {

void ShowFind(TFindPage page)
{
    dialogs::NotYetAvailable("panels::ShowFind", page == TFindPage::Find ? "Rechercher" : "Remplacer");
}

void RepeatLastSearch(TSearchDirection direction)
{
    dialogs::NotYetAvailable("panels::RepeatLastSearch",
                             direction == TSearchDirection::Forward ? "Objet suivant" : "Objet précédent");
}

void FindNext()
{
    dialogs::NotYetAvailable("panels::FindNext", "Rechercher l'occurrence suivante");
}

void ReplaceNext()
{
    dialogs::NotYetAvailable("panels::ReplaceNext", "Remplacer l'occurrence suivante");
}

void RepeatFind()
{
    dialogs::NotYetAvailable("panels::RepeatFind", "Refaire la dernière opération de recherche/remplacement");
}

void ReplaceAllNext()
{
    dialogs::NotYetAvailable("panels::ReplaceAllNext", "Remplacer toutes les occurrences suivantes");
}

void FindNoAction()
{
    dialogs::NotYetAvailable("panels::FindNoAction", "Action de recherche sans effet");
}

void ClearFindHistory()
{
    dialogs::NotYetAvailable("panels::ClearFindHistory", "Effacer l'historique des recherches");
}

void FindWholeWord()
{
    dialogs::NotYetAvailable("panels::FindWholeWord", "Mot entier");
}

void FindMatchCase()
{
    dialogs::NotYetAvailable("panels::FindMatchCase", "Correspondance exacte");
}

void FindWildcards()
{
    dialogs::NotYetAvailable("panels::FindWildcards", "Caractères génériques");
}

void StartStandardFind()
{
    dialogs::NotYetAvailable("panels::StartStandardFind", "Lancer la recherche standard");
}

void SaveFind()
{
    dialogs::NotYetAvailable("panels::SaveFind", "Enregistrer la recherche...");
}

void EditSavedFinds()
{
    dialogs::NotYetAvailable("panels::EditSavedFinds", "Modifier les recherches enregistrées...");
}

void EditSavedSelections()
{
    dialogs::NotYetAvailable("panels::EditSavedSelections", "Modifier...");
}

} // namespace panels
