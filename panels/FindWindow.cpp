#include "panels/FindWindow.h"

#include "dialogs/NotYetAvailable.h"
#include "panels/search/FindReplaceForm.h"

namespace panels {

void ShowFind(TFindPage page)
{
    search::GetFindReplaceForm().OpenOnPage(page == TFindPage::Find ? search::TSearchPage::Find
                                                                    : search::TSearchPage::Replace);
}

void RepeatLastSearch(TSearchDirection direction)
{
    dialogs::NotYetAvailable("panels::RepeatLastSearch",
                             direction == TSearchDirection::Forward ? "Objet suivant" : "Objet précédent");
}

void FindNext()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::FindNext);
}

void ReplaceNext()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::ReplaceNext);
}

void RepeatFind()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::Repeat);
}

void ReplaceAllNext()
{
    search::GetFindReplaceForm().RunSearchCommand(search::TSearchCommand::ReplaceAll);
}

void FindNoAction() {}

void ClearFindHistory()
{
    search::TFindReplaceState& state = search::GetFindReplaceForm().State();
    state.FindHistory.clear();
    state.ReplaceHistory.clear();
}

void FindWholeWord()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    form.State().Flags ^= search::FindFlag::WholeWords;
    form.Relayout();
}

void FindMatchCase()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    form.State().Flags ^= search::FindFlag::MatchCase;
    form.Relayout();
}

void FindWildcards()
{
    search::TFindReplaceForm& form = search::GetFindReplaceForm();
    form.State().Flags ^= search::FindFlag::Wildcards;
    form.Relayout();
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
