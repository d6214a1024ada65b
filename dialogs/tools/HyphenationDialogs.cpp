/*
 * Lets the user edit one language's hyphenated words in a list with an edit field, and read or
 * write them as a text file. The form works on its own copy in m_editor: each action goes to the
 * editor, which answers with a view, and Show puts that view on the controls. m_muted is raised
 * while the code itself fills controls, so that their handlers don't answer changes the user
 * didn't make. The language data is written only by ShowHyphExceptionsDialog, once the form is
 * accepted.
 */
#include "dialogs/tools/HyphenationDialogs.h"

#include "platform/dialogs/ColorPalForms.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/StoredLayout.h"

#include "language/hyphenation/HyphManager.h"

#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/locale/Language.h"
#include "model/Languages.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

void RegisterToolDialogLayouts();

namespace dialogs {

using namespace platform;

void RegisterToolLayouts()
{
    // The initialiser of a static local runs on the first call only, so each form's constructor
    // can call this without registering twice.
    static const bool registered = [] {
        // The option pages' colour boxes are a class of their own, registered with the layouts
        // that name it.
        RegisterComponentClass("TGUIColorPalComboBox",
                               [](platform::TComponent* owner) -> platform::TComponent* {
                                   return new platform::TGUIColorPalComboBox(owner);
                               });
        RegisterToolDialogLayouts();
        return true;
    }();
    (void)registered;
}

template <typename T> T* TCustomizeHyphForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

// An empty name stands for a cancelled dialog, and LoadBtnClick then does nothing.
static std::u16string AskPatternFileToLoad()
{
    TOpenDialog dialog(nullptr);
    dialog.Title = "Chargement des schémas de coupe de mots";
    dialog.Filter = "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*";
    dialog.Options |= openoption::ofPathMustExist | openoption::ofFileMustExist;
    return dialog.Execute() && !dialog.Files.empty() ? dialog.Files.front() : std::u16string();
}

static std::u16string AskPatternFileToSave(const std::u16string& proposed)
{
    TSaveDialog dialog(nullptr);
    dialog.Title = "Enregistrement des schémas de coupe de mots";
    dialog.Filter = "Fichiers texte (*.txt)|*.txt";
    dialog.Options |= openoption::ofOverwritePrompt | openoption::ofHideReadOnly |
                      openoption::ofPathMustExist | openoption::ofNoReadOnlyReturn;
    dialog.FileName = proposed;
    return dialog.Execute() && !dialog.Files.empty() ? dialog.Files.front() : std::u16string();
}

TCustomizeHyphForm::TCustomizeHyphForm(TComponent* owner) : TFormEx(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(37500);
    AskLoadFile = AskPatternFileToLoad;
    AskSaveFile = AskPatternFileToSave;
    if (auto* edit = Find<TEdit>("PatternEdt"))
        edit->OnChange = [this](TComponent*) {
            PatternEdtChange();
        };
    if (auto* list = Find<TListBox>("PatternLstBx"))
        list->OnClick = [this](TComponent*) {
            PatternLstBxClick();
        };
    const std::pair<const char*, void (TCustomizeHyphForm::*)()> buttons[] = {
        {"AddBtn", &TCustomizeHyphForm::AddBtnClick},
        {"DelBtn", &TCustomizeHyphForm::DelBtnClick},
        {"LoadBtn", &TCustomizeHyphForm::LoadBtnClick},
        {"SaveBtn", &TCustomizeHyphForm::SaveBtnClick},
        {"OKBtn", &TCustomizeHyphForm::OKBtnClick}};
    // The capture copies the member pointer into the lambda, which outlives both the loop and the
    // table.
    for (const auto& [name, handler] : buttons)
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this, handler = handler](TComponent*) {
                (this->*handler)();
            };
}

TCustomizeHyphForm::~TCustomizeHyphForm() = default;

void TCustomizeHyphForm::InitControls(const language::TLangHyphData& data, std::u16string_view initial)
{
    std::string caption = "Coupe de mots personnalisée : ";
    caption += host::Utf16ToUtf8(model::LanguageName(model::LanguageIdOf(data.Lang())));
    // Kept for LoadBtnClick, which picks the code page of an unmarked file by it.
    m_language = data.Lang();
    SetCaption(caption);
    m_editor.Load(data.ExceptionWords(), data.ExceptionForms());
    m_muted = true;
    if (auto* list = Find<TListBox>("PatternLstBx")) {
        list->Items().Clear();
        for (const std::u16string& line : m_editor.Lines())
            list->Items().AddW(line);
    }
    if (auto* edit = Find<TEdit>("PatternEdt"))
        edit->SetWideCaption(initial);
    m_muted = false;
    // The handler was muted during the filling, so one call now sets the selection and the buttons
    // for the initial pattern.
    PatternEdtChange();
}

// Brings the controls in line with the editor's lines and the given view. It leaves the edit's
// text alone; callers that change it do so themselves.
void TCustomizeHyphForm::Show(const THyphExceptionsEditor::TView& view)
{
    m_muted = true;
    if (auto* list = Find<TListBox>("PatternLstBx")) {
        // A changed count rebuilds the list. With an equal count only the lines that differ are
        // written, so replacing one form among 500 touches one item.
        if (list->Items().Count() != int32_t(m_editor.Lines().size())) {
            list->Items().Clear();
            for (const std::u16string& line : m_editor.Lines())
                list->Items().AddW(line);
        } else {
            for (int32_t i = 0; i < list->Items().Count(); ++i)
                if (list->Items().GetW(i) != m_editor.Lines()[size_t(i)])
                    list->Items().PutW(i, m_editor.Lines()[size_t(i)]);
        }
        // Set after the lines are up to date, since the index counts in the editor's new order; -1
        // selects nothing.
        list->SetItemIndex(view.Selected);
        if (view.ScrollToSelected && view.Selected >= 0)
            list->SetTopIndex(view.Selected);
    }
    if (auto* add = Find<TButton>("AddBtn")) {
        add->SetEnabled(view.AddEnabled);
        add->SetCaption(view.AddReplaces ? "&Remplacer" : "&Ajouter");
    }
    if (auto* del = Find<TButton>("DelBtn"))
        del->SetEnabled(view.DeleteEnabled);
    m_muted = false;
}

static std::u16string EditText(TEdit* edit)
{
    return edit ? edit->GetWideCaption() : std::u16string();
}

void TCustomizeHyphForm::PatternEdtChange()
{
    if (m_muted)
        return;
    Show(m_editor.Update(EditText(Find<TEdit>("PatternEdt")), m_fromList));
}

void TCustomizeHyphForm::PatternLstBxClick()
{
    auto* list = Find<TListBox>("PatternLstBx");
    // Without a selection the index is -1, which must not reach the access to Lines() below.
    if (m_muted || !list || list->ItemIndex() < 0)
        return;
    // Stays up over both the caption change and the direct call, so that whichever reaches the
    // editor reports the text as coming from the list.
    m_fromList = true;
    m_editor.Select(list->ItemIndex());
    if (auto* edit = Find<TEdit>("PatternEdt"))
        edit->SetWideCaption(m_editor.Lines()[size_t(list->ItemIndex())]);
    PatternEdtChange();
    m_fromList = false;
}

void TCustomizeHyphForm::AddBtnClick()
{
    Show(m_editor.Add(EditText(Find<TEdit>("PatternEdt"))));
}

void TCustomizeHyphForm::DelBtnClick()
{
    // Goes in as the edit's present text and comes back as the text to show after the deletion.
    std::u16string text = EditText(Find<TEdit>("PatternEdt"));
    const THyphExceptionsEditor::TView view = m_editor.Delete(text);
    // Without the mute, the new text could trigger an Update and a Show of its own before the view
    // from Delete is shown.
    m_muted = true;
    if (auto* edit = Find<TEdit>("PatternEdt"))
        edit->SetWideCaption(text);
    m_muted = false;
    Show(view);
}

void TCustomizeHyphForm::LoadBtnClick()
{
    const std::u16string file = AskLoadFile ? AskLoadFile() : std::u16string();
    if (file.empty())
        return;
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", file);
        return;
    }
    std::u16string text;
    // A file that starts with the UTF-8 mark is read as UTF-8, any other in the language's ANSI
    // code page. SaveBtnClick writes the mark whenever the text goes beyond ASCII, so its files
    // read back correctly.
    if (bytes->substr(0, 3) == "\xEF\xBB\xBF")
        text = host::Utf8ToUtf16(std::string_view(*bytes).substr(3));
    else
        text = host::DecodeCodePage(*bytes, host::AnsiCodePageOf(m_language));
    std::vector<std::u16string> lines;
    const std::string utf8 = host::Utf16ToUtf8(text);
    for (std::string_view line : SplitTextLines(utf8))
        if (!line.empty())
            lines.push_back(host::Utf8ToUtf16(line));
    // The file's lines take the place of the present list; they are not added to it.
    m_editor.LoadLines(lines);
    m_muted = true;
    if (auto* edit = Find<TEdit>("PatternEdt"))
        edit->SetWideCaption(u"");
    m_muted = false;
    Show(m_editor.Update(u"", false));
}

void TCustomizeHyphForm::SaveBtnClick()
{
    const std::u16string folder = AddTrailingBackslash(DefaultFolderFor(1));
    std::u16string proposed;
    // Proposes the first number not yet taken: with 1 and 2 on disk it stops at 3. If all 9999
    // exist, the last one is proposed and the save dialog asks before overwriting.
    for (int n = 1; n < 10000; ++n) {
        proposed = folder + u"Schémas de coupe de mots " + host::Utf8ToUtf16(std::to_string(n)) + u".txt";
        if (!PathExists(proposed))
            break;
    }
    const std::u16string file = AskSaveFile ? AskSaveFile(proposed) : std::u16string();
    if (file.empty())
        return;
    std::string text;
    for (const std::u16string& line : m_editor.Lines())
        text += host::Utf16ToUtf8(line) + "\r\n";
    // In UTF-8 only characters beyond ASCII give bytes above 0x7F. The cast matters where char is
    // signed: 0xC3 would be negative there and fail the comparison.
    const bool wide = std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) > 0x7F; });
    if (host::TStatus status = WriteFileAtomically(file, wide ? "\xEF\xBB\xBF" + text : text); !status)
        ShowErrorFmtW("Impossible d'enregistrer le fichier \"%s\".", file);
}

void TCustomizeHyphForm::OKBtnClick()
{
    auto* add = Find<TButton>("AddBtn");
    // An enabled add button means the edit holds a pattern not yet taken into the list. Closing
    // would drop it, so anything but Yes keeps the dialog open.
    if (add && add->Enabled()) {
        const std::u16string pattern = NormaliseHyphPattern(EditText(Find<TEdit>("PatternEdt")));
        const std::string question =
            "Voulez-vous vraiment fermer cette boîte de dialogue sans ajouter le schéma de coupe de mot \"" +
            host::Utf16ToUtf8(pattern) + "\" ?";
        if (ShowMessageBox(question, TMessageKind::Confirmation, MessageButtons::Yes | MessageButtons::No) !=
            ModalResult::Yes)
            return;
    }
    SetModalResult(ModalResult::Ok);
}

// The form edits copies, so a cancelled run needs no undoing: data is written only after
// acceptance, with the whole list at once.
bool ShowHyphExceptionsDialog(language::TLangHyphData& data, std::u16string_view initial)
{
    TCustomizeHyphForm form(nullptr);
    form.InitControls(data, initial);
    if (!platform::RunModalAccepted(form))
        return false;
    data.SetExceptionForms(form.Editor().Lines());
    return true;
}

} // namespace dialogs
