#pragma once

// "Vérificateurs et dictionnaires d'orthographe": the installed spell checkers, their main
// dictionaries and their personal ones. Everything done there is put back when the dialog, or the
// options dialog around it, is cancelled.

#include "platform/dialogs/DialogForms.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace language {
class TSpellBackup;
class TSpellcheckManager;
class TSpellchecker;
} // namespace language

namespace dialogs {

/// What the dictionary manager asks of the user: the file dialogs and the message boxes.
class TDictionaryManagerQuestions {
public:
    virtual ~TDictionaryManagerQuestions();
    /// "Voulez-vous vraiment supprimer le vérificateur orthographique pour cette langue (%s) ?";
    /// true on Oui.
    virtual bool ConfirmUninstall(const std::u16string& languageName) = 0;
    /// The file dialog of "Ajouter..." (`create` false) or "Créer..." (true), opened in `folder`
    /// with `path` proposed; false when cancelled, else `path` is the full path chosen.
    virtual bool ChooseDictionary(bool create, const std::u16string& folder, std::u16string& path) = 0;
    virtual void Inform(const std::string& text) = 0;
    virtual void ReportError(const std::string& text) = 0;
    /// Opens the words of a checker's personal dictionary.
    virtual void EditDictionary(language::TSpellchecker& checker, size_t index) = 0;
};

/// The dialog without its widgets: the lines of its three lists, which buttons act, and what the
/// buttons do. Checkers are held by their place in the manager's list, never by address.
class TDictionaryManagerController {
public:
    /// `backup`: the copies made before the dialog opened, where a file is copied before it is
    /// deleted; nullptr when none is kept.
    TDictionaryManagerController(language::TSpellcheckManager& manager,
                                 TDictionaryManagerQuestions& questions, language::TSpellBackup* backup);

    /// Fills the three lists again; the selected checker is started.
    void Refresh();
    const std::vector<std::u16string>& CheckerLines() const { return m_checkers; }
    const std::vector<std::u16string>& MainLines() const { return m_main; }
    const std::vector<std::u16string>& PersonalLines() const { return m_personal; }
    /// The line of the checker shown (-1 when there is none).
    int32_t SelectedChecker() const { return m_checkers.empty() ? -1 : m_selectedChecker; }
    /// The line of the personal dictionary acted on (-1 when none is selected).
    int32_t SelectedPersonal() const;

    struct TEnabled {
        bool Uninstall = false;
        bool PersonalList = false;
        bool Add = false;
        bool Remove = false;
        bool Create = false;
        bool Edit = false;
    };
    TEnabled Enabled() const;

    void SelectChecker(int32_t line);
    void SelectPersonal(int32_t line);

    /// "Désinstaller": after the question, the checker's files that no other checker uses go, and
    /// so does the checker.
    void Uninstall();
    /// "Ajouter...": an existing file of the spell-check folder becomes a personal dictionary.
    void Add();
    /// "Retirer": the selected personal dictionary leaves the checker; its file stays.
    void Remove();
    /// "Créer...": a new personal dictionary (an existing file chosen is taken as it is).
    void Create();
    /// "Modifier...": the selected personal dictionary's words.
    void Edit();

private:
    language::TSpellchecker* Checker() const;
    bool CheckerStarted() const;
    void FillPersonal();
    void ChooseAndAdd(bool create);

    language::TSpellcheckManager& m_manager;
    TDictionaryManagerQuestions& m_questions;
    language::TSpellBackup* m_backup;
    std::vector<std::u16string> m_checkers;
    std::vector<std::u16string> m_main;
    std::vector<std::u16string> m_personal;
    int32_t m_selectedChecker = 0;
    int32_t m_selectedPersonal = 0;
};

/// The form on its stored layout, showing a controller.
class TSpellcheckEditForm : public platform::TStdDlgForm {
public:
    TSpellcheckEditForm(platform::TComponent* owner, TDictionaryManagerController& controller);
    ~TSpellcheckEditForm() override;
    const char* ClassName() const override { return "TSpellcheckEditForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Shows the controller's lists and enabled states.
    void ShowState();
    TDictionaryManagerController& Controller() { return m_controller; }

private:
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    void Act(void (TDictionaryManagerController::*action)());

    TDictionaryManagerController& m_controller;
    bool m_filling = false;
};

/// The words of a checker's personal dictionary in the list editor ("Dictionnaire personnel
/// "%s""); on OK the dictionary takes them. True on OK.
bool EditPersonalDictionary(language::TSpellchecker& checker, size_t index);

/// Runs the dialog modally with its backup: cancelled, the files are put back and the checkers
/// made again. Within an options dialog that keeps a backup already, this run's backup nests in
/// it and goes when the run ends; otherwise it stays for the options dialog to put back or drop.
void ShowSpellcheckEditor();
/// The questions the dialog asks (message boxes and file dialogs). Tests replace them.
/// Stays a global: the dialog's own boxes and file choosers, replaced only by tests.
TDictionaryManagerQuestions*& DictionaryManagerQuestions();

} // namespace dialogs
