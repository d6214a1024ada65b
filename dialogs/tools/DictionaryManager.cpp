/*
 * Manages the installed spelling checkers and their personal dictionaries. The controller holds
 * the selections and the lines to show, acts on the spellcheck manager, and asks its questions
 * through an interface; the form passes clicks to it and then redraws everything from its state.
 * Selections are indexes into the manager's own lists, so lines must be refilled after a list
 * changes. ShowSpellcheckEditor ties it together: it makes a backup, refreshes the controller
 * before the form is built, and restores the backup when the dialog is not accepted.
 */
#include "dialogs/tools/DictionaryManager.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/StringListEditor.h"
#include "language/spell/DictionaryFiles.h"
#include "language/spell/SpellcheckManager.h"
#include "language/spell/Spellchecker.h"

#include "host/base/Utf.h"
#include "model/Languages.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {

constexpr const char* DictionaryFilter =
    "Dictionnaires (*.tlx;*.dic;*.txt)|*.tlx;*.dic;*.txt|Tous fichiers (*.*)|*.*";
constexpr const char* OutsideFolderMessage =
    "Les fichiers de vérification orthographique doivent se trouver dans ce dossier :\r\r%s";

// Cuts at the last "/": "spell/fr.tlx" gives "fr.tlx". A path without a slash comes back whole.
std::u16string FileNamePart(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Removes the last extension only: "fr.main.tlx" gives "fr.main". A name whose only dot comes
// first, such as ".dic", is kept, as it would otherwise become empty.
std::u16string WithoutExtension(std::u16string_view name)
{
    const size_t dot = name.find_last_of(u'.');
    return std::u16string(dot == std::u16string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// Searches the known languages by identifier; Refresh falls back to a file name for a language not
// among them.
bool IsKnownLanguage(model::TLanguageId language)
{
    const auto& known = model::GetLangManager().Languages();
    return std::any_of(known.begin(), known.end(),
                       [&](const auto& entry) { return entry.second == language; });
}

/// The questions asked through the message boxes and the file dialogs.
class TBoxQuestions final : public TDictionaryManagerQuestions {
public:
    // Any answer but Yes counts as a refusal.
    bool ConfirmUninstall(const std::u16string& languageName) override
    {
        return ShowMessageBoxFmtW("Voulez-vous vraiment supprimer le vérificateur orthographique pour cette "
                                  "langue (%s) ?",
                                  languageName, TMessageKind::Confirmation,
                                  MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes;
    }
    // The path goes in as the proposed name and comes out as the chosen file; it is left alone on
    // cancel. Creating asks before overwriting a file, while adding requires that the file exists.
    bool ChooseDictionary(bool create, const std::u16string& folder, std::u16string& path) override
    {
        if (create) {
            TSaveDialog dialog(nullptr);
            dialog.Title = "Créer un dictionnaire personnel";
            dialog.Filter = DictionaryFilter;
            dialog.Options = openoption::ofOverwritePrompt | openoption::ofHideReadOnly |
                             openoption::ofPathMustExist | openoption::ofNoReadOnlyReturn;
            return Run(dialog, folder, path);
        }
        TOpenDialog dialog(nullptr);
        dialog.Title = "Ajouter un dictionnaire";
        dialog.Filter = DictionaryFilter;
        dialog.Options =
            openoption::ofPathMustExist | openoption::ofFileMustExist | openoption::ofNoReadOnlyReturn;
        return Run(dialog, folder, path);
    }
    void Inform(const std::string& text) override { ShowInformation(text); }
    void ReportError(const std::string& text) override { ShowError(text); }
    void EditDictionary(language::TSpellchecker& checker, size_t index) override
    {
        (void)EditPersonalDictionary(checker, index);
    }

private:
    static bool Run(TOpenDialog& dialog, const std::u16string& folder, std::u16string& path)
    {
        // Offers the name without its folder. When ChooseAndAdd asks again after a file outside
        // the folder, the path still holds that choice, so its name is proposed once more, this
        // time in the right folder.
        dialog.FileName = FileNamePart(path);
        dialog.InitialDir = folder;
        // The folder is neither taken from nor kept among the last folders.
        dialog.FolderSlot = -1;
        if (!dialog.Execute() || dialog.Files.empty())
            return false;
        path = dialog.Files.front();
        return true;
    }
};

} // namespace

TDictionaryManagerQuestions::~TDictionaryManagerQuestions() = default;

// Keeps references to the manager and the questions, so both must outlive the controller. The
// backup pointer is handed on to UninstallChecker. Nothing is listed until Refresh is called.
TDictionaryManagerController::TDictionaryManagerController(language::TSpellcheckManager& manager,
                                                           TDictionaryManagerQuestions& questions,
                                                           language::TSpellBackup* backup)
    : m_manager(manager), m_questions(questions), m_backup(backup)
{
}

// The selected checker, still owned by the manager, or null when the index is out of range, as it
// is with no checker installed. The pointer is looked up anew each time rather than kept, because
// the list may change.
language::TSpellchecker* TDictionaryManagerController::Checker() const
{
    const auto& checkers = m_manager.Checkers();
    return m_selectedChecker >= 0 && size_t(m_selectedChecker) < checkers.size()
               ? checkers[size_t(m_selectedChecker)].get()
               : nullptr;
}

bool TDictionaryManagerController::CheckerStarted() const
{
    const language::TSpellchecker* checker = Checker();
    return checker && checker->Initialized();
}

// Rebuilds all lines from the manager. Adds one line per checker in the manager's order, so a line
// number can serve as an index into Checkers().
void TDictionaryManagerController::Refresh()
{
    m_checkers.clear();
    for (const auto& checker : m_manager.Checkers()) {
        if (!checker->DescriptionLoaded())
            (void)checker->LoadDescription();
        // Shows the language's name when the description was read and the language is known;
        // otherwise the description file's name without folder or extension, so a failed load
        // still gives a line.
        m_checkers.push_back(checker->DescriptionLoaded() && IsKnownLanguage(checker->Language())
                                 ? model::LanguageName(checker->Language())
                                 : WithoutExtension(FileNamePart(checker->DescriptionPath())));
    }
    // Brings the selection back into range: with three checkers, 5 becomes 2. With none the upper
    // bound is max(0, -1) = 0, so the index is 0 and Checker() returns null.
    m_selectedChecker = std::clamp(m_selectedChecker, 0, std::max(0, int32_t(m_checkers.size()) - 1));
    // The checker shown is started; one that cannot start stays listed without its dictionaries'
    // buttons.
    if (language::TSpellchecker* checker = Checker(); checker && !checker->Initialized())
        (void)checker->Initialize();
    m_main.clear();
    if (const language::TSpellchecker* checker = Checker())
        for (const language::TLexiconEntry& entry : checker->FixedLexicons())
            m_main.push_back(FileNamePart(entry.Path));
    // The old line belonged to the list shown before, so the selection goes back to the first one.
    m_selectedPersonal = 0;
    FillPersonal();
}

// Lines follow the order of EditableLexicons, whose indexes Remove and Edit use. The selection is
// not touched here; the callers set it.
void TDictionaryManagerController::FillPersonal()
{
    m_personal.clear();
    if (const language::TSpellchecker* checker = Checker())
        for (const language::TLexiconEntry& entry : checker->EditableLexicons())
            m_personal.push_back(FileNamePart(entry.Path));
}

// Gives -1 when the stored index has no line, for example 0 with an empty list, so the list box
// shows no selection.
int32_t TDictionaryManagerController::SelectedPersonal() const
{
    return m_selectedPersonal >= 0 && size_t(m_selectedPersonal) < m_personal.size() ? m_selectedPersonal
                                                                                     : -1;
}

// Each right builds on the one before: a checker must exist to be uninstalled, must also be
// started for dictionaries to be added or created, and must have a selected personal dictionary
// for removing and editing.
TDictionaryManagerController::TEnabled TDictionaryManagerController::Enabled() const
{
    TEnabled enabled;
    const bool any = !m_checkers.empty();
    enabled.Uninstall = any;
    enabled.PersonalList = any;
    enabled.Add = any && CheckerStarted();
    enabled.Create = enabled.Add;
    // Removing and editing act on a selected line only.
    enabled.Remove = enabled.Add && !m_personal.empty() && SelectedPersonal() >= 0;
    enabled.Edit = enabled.Remove;
    return enabled;
}

// Ignores a line that does not exist, such as the -1 of a list with no selection. Refresh then
// starts the newly selected checker and fills its dictionaries' lines.
void TDictionaryManagerController::SelectChecker(int32_t line)
{
    if (m_checkers.empty() || line < 0 || size_t(line) >= m_checkers.size())
        return;
    m_selectedChecker = line;
    Refresh();
}

// A negative line becomes 0. The upper limit is not checked here, since SelectedPersonal does that
// when the value is read.
void TDictionaryManagerController::SelectPersonal(int32_t line)
{
    m_selectedPersonal = line < 0 ? 0 : line;
}

void TDictionaryManagerController::Uninstall()
{
    language::TSpellchecker* checker = Checker();
    if (!checker || !m_questions.ConfirmUninstall(model::LanguageName(checker->Language())))
        return;
    // Works by index, and the checker pointer is not used after this call, as the checker may be
    // gone. On failure the message is shown and the selection stays.
    const host::TStatus done = language::UninstallChecker(m_manager, size_t(m_selectedChecker), m_backup);
    if (!done) {
        m_questions.ReportError(done.Error().Message);
        return;
    }
    // The old index may now stand for another checker or for none, so the first is selected before
    // the lines are rebuilt.
    m_selectedChecker = 0;
    Refresh();
}

// Shared by Add and Create: asks for a file until it lies in the spelling folder or the user
// cancels, then adds it to the selected checker, which must be started.
void TDictionaryManagerController::ChooseAndAdd(bool create)
{
    language::TSpellchecker* checker = Checker();
    if (!checker || !checker->Initialized())
        return;
    // Creating proposes a name from the checker; adding starts with an empty one.
    std::u16string path = create ? checker->NewPersonalLexiconName() : std::u16string();
    for (;;) {
        if (!m_questions.ChooseDictionary(create, m_manager.Folder(), path))
            return;
        if (language::IsInSpellFolder(m_manager, path))
            break;
        m_questions.Inform(FormatMessageText(OutsideFolderMessage, host::Utf16ToUtf8(m_manager.Folder())));
    }
    // The new dictionary, appended last, is the selected line; a file the checker names already
    // has its own line selected.
    (void)checker->AddLexicon(path, create);
    const auto& entries = checker->EditableLexicons();
    // Found by its path rather than taken as the last entry. When the path is not in the list, the
    // selection stays where it was.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const language::TLexiconEntry& entry) { return entry.Path == path; });
    FillPersonal();
    if (found != entries.end())
        m_selectedPersonal = int32_t(found - entries.begin());
}

void TDictionaryManagerController::Add()
{
    ChooseAndAdd(false);
}

void TDictionaryManagerController::Create()
{
    ChooseAndAdd(true);
}

void TDictionaryManagerController::Remove()
{
    language::TSpellchecker* checker = Checker();
    // Enabled().Remove implies that SelectedPersonal() is not -1, which the cast below would turn
    // into a huge index.
    if (!Enabled().Remove || !checker)
        return;
    (void)checker->RemoveLexicon(size_t(SelectedPersonal()));
    m_selectedPersonal = 0;
    FillPersonal();
}

void TDictionaryManagerController::Edit()
{
    language::TSpellchecker* checker = Checker();
    if (Enabled().Edit && checker)
        m_questions.EditDictionary(*checker, size_t(SelectedPersonal()));
}

// Keeps a reference to the controller, which must outlive the form and have been refreshed
// already: ShowState at the end reads its lines without rebuilding them.
TSpellcheckEditForm::TSpellcheckEditForm(TComponent* owner, TDictionaryManagerController& controller)
    : TStdDlgForm(owner), m_controller(controller)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(30000);
    // Links a button to a controller action by name, through Act so that the controls are redrawn
    // afterwards. A button the layout lacks is skipped.
    auto bind = [this](const char* name, void (TDictionaryManagerController::*action)()) {
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this, action](TComponent*) {
                Act(action);
            };
    };
    bind("UninstallBtn", &TDictionaryManagerController::Uninstall);
    bind("AddUsrLexBtn", &TDictionaryManagerController::Add);
    bind("RmvUsrLexBtn", &TDictionaryManagerController::Remove);
    bind("NewUsrLexBtn", &TDictionaryManagerController::Create);
    bind("EdtLexBtn", &TDictionaryManagerController::Edit);
    if (auto* list = Find<TListBox>("SystemLstBx"))
        list->OnClick = [this, list](TComponent*) {
            // ShowState fills the lists with m_filling set. A click raised by that filling must
            // not reach the controller, where it would change the selection and rebuild the lines
            // being shown.
            if (m_filling)
                return;
            m_controller.SelectChecker(list->ItemIndex());
            ShowState();
        };
    if (auto* list = Find<TListBox>("UsrLexLstBx"))
        list->OnClick = [this, list](TComponent*) {
            if (m_filling)
                return;
            m_controller.SelectPersonal(list->ItemIndex());
            ShowState();
        };
    // The main dictionaries are shown for information; no action applies to them, and ShowState
    // never selects a line there.
    if (auto* list = Find<TListBox>("MainLexLstBx"))
        list->SetEnabled(false);
    ShowState();
}

TSpellcheckEditForm::~TSpellcheckEditForm() = default;

// The state is shown again whatever the action did, even when the user cancelled it.
void TSpellcheckEditForm::Act(void (TDictionaryManagerController::*action)())
{
    (m_controller.*action)();
    ShowState();
}

// Copies the controller's lines, selections and rights into the controls. m_filling stays set
// throughout, so the click handlers ignore what happens meanwhile.
void TSpellcheckEditForm::ShowState()
{
    m_filling = true;
    auto fill = [this](const char* name, const std::vector<std::u16string>& lines, int32_t selected) {
        auto* list = Find<TListBox>(name);
        if (!list)
            return;
        // A list that shows the same lines is left alone (its scroll position stays).
        bool same = list->Items().Count() == int32_t(lines.size());
        for (size_t i = 0; same && i < lines.size(); ++i)
            same = list->Items().GetW(int32_t(i)) == lines[i];
        if (!same) {
            list->Items().Clear();
            for (const std::u16string& line : lines)
                list->Items().AddW(line);
        }
        // Set even when the lines are unchanged, because the selection can move on its own.
        list->SetItemIndex(selected);
    };
    fill("SystemLstBx", m_controller.CheckerLines(), m_controller.SelectedChecker());
    fill("MainLexLstBx", m_controller.MainLines(), -1);
    fill("UsrLexLstBx", m_controller.PersonalLines(), m_controller.SelectedPersonal());
    const TDictionaryManagerController::TEnabled enabled = m_controller.Enabled();
    auto enable = [this](const char* name, bool on) {
        if (auto* control = Find<TWinControl>(name))
            control->SetEnabled(on);
    };
    enable("UninstallBtn", enabled.Uninstall);
    enable("UsrLexLstBx", enabled.PersonalList);
    enable("AddUsrLexBtn", enabled.Add);
    enable("RmvUsrLexBtn", enabled.Remove);
    enable("NewUsrLexBtn", enabled.Create);
    enable("EdtLexBtn", enabled.Edit);
    m_filling = false;
}

// Edits a copy of the words and writes it back on acceptance. Returns false for an index out of
// range or a cancelled editor, otherwise what SetLexiconWords reports.
bool EditPersonalDictionary(language::TSpellchecker& checker, size_t index)
{
    if (index >= checker.EditableLexicons().size())
        return false;
    std::vector<std::u16string> words = checker.LexiconWords(index);
    const std::u16string caption =
        u"Dictionnaire personnel \"" + FileNamePart(checker.EditableLexicons()[index].Path) + u"\"";
    // A word of a personal dictionary is one line: no line break, no tab.
    auto oneLine = [](const std::u16string& text) {
        // Refuses characters below U+0020, which include tab (U+0009), line feed (U+000A) and
        // carriage return (U+000D). An empty text passes.
        return std::none_of(text.begin(), text.end(), [](char16_t c) { return c < u' '; });
    };
    if (!ShowStringListEditor(words, caption, u"M&ots :", 0, 0, oneLine))
        return false;
    return checker.SetLexiconWords(index, std::move(words));
}

// Returns a reference to the pointer, so a caller can put its own questions in place of the
// message boxes. ShowSpellcheckEditor dereferences it, so it must not be null, and the object must
// last as long as it is in use.
TDictionaryManagerQuestions*& DictionaryManagerQuestions()
{
    static TBoxQuestions boxes;
    static TDictionaryManagerQuestions* questions = &boxes;
    return questions;
}

void ShowSpellcheckEditor()
{
    language::TSpellcheckManager& manager = language::GetSpellcheckManager();
    language::TSpellBackup& backup = language::SpellBackup();
    // A backup of an earlier run in the same options dialog is set aside: this run has its own,
    // which goes when the run ends, on every path, the earlier one taking its place again.
    language::TSpellBackup outer = std::move(backup);
    // Acts only when there was an earlier backup: this run's backup is discarded before the
    // earlier one is moved into its place.
    auto putOuterBack = [&] {
        if (outer.Active()) {
            backup.Discard(manager);
            backup = std::move(outer);
        }
    };
    try {
        // Made before the controller can change anything, so that Restore can bring back the state
        // from before the dialog.
        backup.Make(manager);
        // Declared before the form so that it is destroyed after it, as the form refers to it.
        TDictionaryManagerController controller(manager, *DictionaryManagerQuestions(), &backup);
        controller.Refresh();
        TSpellcheckEditForm form(nullptr, controller);
        // Changes take effect while the dialog is open, so accepting has nothing more to apply,
        // and any other way of closing undoes them from the backup.
        if (!platform::RunModalAccepted(form))
            backup.Restore(manager);
    } catch (...) {
        putOuterBack();
        throw;
    }
    putOuterBack();
}

} // namespace dialogs
