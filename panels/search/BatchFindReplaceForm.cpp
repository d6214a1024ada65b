/*
 * Drives the batch dialog around one TBatchEditor: a click arrives in ControlChange, which picks
 * the action from the sender's name, lets the editor change its working list, and redraws both
 * boxes and the button states through ShowLists. Pressing OK runs CheckBatchList over the whole
 * working list, and a fault keeps the dialog open on the faulty entry. EditBatchFindReplace loads
 * the batches, selects the requested one before the dialog is shown, and stores the working list
 * only when the dialog ends with OK.
 */
#include "panels/search/BatchFindReplaceForm.h"

#include "dialogs/format/StringEdit.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "panels/search/EditSavedSearchForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

void RegisterPanelLayouts();

namespace panels::search {

using namespace platform;

namespace {

const char* const NoSavedSearchMessage =
    "Aucune recherche enregistrée n'est disponible. Enregistrez des recherches.";

} // namespace

// `searches` is kept by reference, not copied: the vector has to outlive the form, and an index
// from ChooseSearch must refer to that same vector.
TBFRForm::TBFRForm(TComponent* owner, std::vector<std::u16string> lines,
                   const std::vector<TSavedSearch>& searches)
    : TStdDlgForm(owner), m_editor(std::move(lines)), m_searches(searches)
{
    // A function-local static is initialised once, so the layouts are registered by the first form
    // built, before it loads its own; the comma expression only gives the call a value to store.
    static const bool registered = (RegisterPanelLayouts(), true);
    (void)registered;
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(217200);
    AskName = AskNameInDialog;
    ChooseSearch = [](size_t* chosen) {
        return EditSavedSearches(TSavedSearchEditor::TMode::Choose, chosen);
    };
    // One handler serves all these controls, so the names here and those compared in ControlChange
    // must stay the same; a name that finds no control is skipped.
    for (const char* name :
         {"LstBx", "NewBtn", "RenBtn", "DupBtn", "DelBtn", "LstBx2", "AddBtn", "UpBtn", "DnBtn", "DelBtn2"})
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->OnClick = [this](TComponent* sender) {
                ControlChange(sender);
            };
    ShowLists();
}

TBFRForm::~TBFRForm() = default;

void TBFRForm::ShowLists()
{
    // While m_ready is false ControlChange returns at once, so a click event raised by refilling
    // the boxes can't reach the editor or start another ShowLists.
    m_ready = false;
    if (auto* list = dynamic_cast<TListBox*>(FindComponent("LstBx"))) {
        // Read before Clear and put back after the selection is set, so that a refill keeps the
        // scroll position.
        const int32_t top = list->TopIndex();
        list->Items().Clear();
        for (const std::u16string& line : m_editor.Lines())
            list->Items().AddW(BatchNameOf(line));
        list->SetItemIndex(m_editor.Current() ? int32_t(*m_editor.Current()) : -1);
        list->SetTopIndex(top);
    }
    const std::vector<std::u16string> names = m_editor.CurrentSearches();
    if (auto* list = dynamic_cast<TListBox*>(FindComponent("LstBx2"))) {
        const int32_t top = list->TopIndex();
        list->Items().Clear();
        for (const std::u16string& name : names)
            list->Items().AddW(name);
        list->SetItemIndex(m_editor.SelectedSearch());
        list->SetTopIndex(top);
    }
    const bool any = !m_editor.Lines().empty();
    const int32_t selected = m_editor.SelectedSearch();
    // With three searches, index 2 enables UpBtn (2 > 0) and disables DnBtn (2 + 1 is not below
    // 3); with -1, no search selected, both are off along with DelBtn2.
    const std::pair<const char*, bool> states[] = {
        {"RenBtn", any},
        {"DupBtn", any},
        {"DelBtn", any},
        {"AddBtn", any},
        {"UpBtn", selected > 0},
        {"DnBtn", selected >= 0 && selected + 1 < int32_t(names.size())},
        {"DelBtn2", selected >= 0},
    };
    for (const auto& [name, enabled] : states)
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->SetEnabled(enabled);
    m_ready = true;
}

void TBFRForm::ControlChange(TComponent* sender)
{
    if (!m_ready || !sender)
        return;
    const std::string name = sender->Name();
    const auto ask = [this](std::u16string_view caption, std::u16string text,
                            std::optional<size_t> renamed) -> std::optional<std::u16string> {
        // The check tells the refusal itself, during the entry; the `fault` passed later to New,
        // Rename or Duplicate is therefore not shown.
        const auto check = [this, renamed](std::u16string_view candidate) {
            const std::string fault = BatchNameFault(m_editor.Lines(), candidate, renamed);
            if (!fault.empty())
                platform::ShowInformation(fault);
            return fault.empty();
        };
        if (!AskName(caption, text, check))
            return std::nullopt;
        return text;
    };
    std::string fault;
    if (name == "LstBx") {
        if (auto* list = dynamic_cast<TListBox*>(sender); list && list->ItemIndex() >= 0)
            m_editor.Select(size_t(list->ItemIndex()));
    } else if (name == "LstBx2") {
        if (auto* list = dynamic_cast<TListBox*>(sender))
            m_editor.SelectSearch(list->ItemIndex());
    } else if (name == "NewBtn") {
        if (auto text = ask(u"Nouvelle recherche/remplacement par lots", {}, std::nullopt))
            m_editor.New(*text, &fault);
    } else if (name == "RenBtn" && m_editor.Current()) {
        if (auto text = ask(u"Renommer la recherche/remplacement par lots",
                            BatchNameOf(m_editor.Lines()[*m_editor.Current()]), m_editor.Current()))
            m_editor.Rename(*text, &fault);
    } else if (name == "DupBtn" && m_editor.Current()) {
        if (auto text = ask(u"Dupliquer la recherche/remplacement par lots", {}, std::nullopt))
            m_editor.Duplicate(*text, &fault);
    } else if (name == "DelBtn") {
        m_editor.Delete();
    } else if (name == "AddBtn") {
        size_t chosen = 0;
        // The choice comes back as an index, but the batch is given the name found there; an index
        // outside m_searches is dropped.
        if (m_searches.empty())
            platform::ShowInformation(NoSavedSearchMessage);
        else if (ChooseSearch(&chosen) && chosen < m_searches.size())
            m_editor.AddSearch(m_searches[chosen].Name);
    } else if (name == "UpBtn") {
        m_editor.MoveSearch(-1);
    } else if (name == "DnBtn") {
        m_editor.MoveSearch(1);
    } else if (name == "DelBtn2") {
        m_editor.RemoveSearch();
    }
    ShowLists();
}

void TBFRForm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != ModalResult::Ok)
        return;
    if (const TBatchProblem problem = CheckBatchList(m_editor.Lines(), m_searches)) {
        m_editor.Select(problem.Line, int32_t(problem.Entry));
        ShowLists();
        platform::ShowInformation(host::Utf16ToUtf8(problem.Message));
        // Without this the Ok result would stand and the dialog would close with the faulty batch.
        SetModalResult(ModalResult::None);
    }
}

bool EditBatchFindReplace(std::u16string_view batch, int32_t search)
{
    TSavedSearchList& saved = TSavedSearchList::Instance();
    auto form = std::make_unique<TBFRForm>(nullptr, LoadBatchList(), saved.Searches());
    const std::vector<std::u16string>& lines = form->Editor().Lines();
    // Names match without regard to case. When none does, the editor's own initial selection
    // stands; a negative `search` is raised to 0.
    for (size_t i = 0; i < lines.size(); ++i)
        if (host::SameTextIgnoringCase(BatchNameOf(lines[i]), batch))
            form->Editor().Select(i, std::max(search, 0));
    // The constructor filled the boxes before the selection above was made, so they are filled
    // again.
    form->ShowLists();
    const bool ok = form->ShowModal() == ModalResult::Ok;
    if (ok)
        StoreBatchList(form->Editor().Lines());
    return ok;
}

} // namespace panels::search
