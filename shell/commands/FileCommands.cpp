// The file, tools and customisation commands (100 to 2999), and the window and help groups.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "files/SaveCommands.h"
#include "files/Services.h"
#include "host/base/Utf.h"
#include "model/Languages.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/DocProject.h"
#include "shell/documents/MailAndZip.h"
#include "shell/documents/OpenSaveCommands.h"
#include "shell/documents/Printing.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/documents/ZipSaveDialog.h"
#include "shell/commands/CommandServices.h"
#include "dialogs/NotYetAvailable.h"
#include "dialogs/tools/HyphOptionsDialog.h"
#include "dialogs/tools/ToolDialogs.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/PortableCopy.h"
#include "shell/hotkeys/HotKeysDialog.h"
#include "shell/sound/SoundDialog.h"
#include "shell/update/InstallWindow.h"

namespace shell {

/// The language of the selection's character format (the caret's when nothing is selected).
static uint16_t SelectionLanguage(const model::TDoc& doc)
{
    const int32_t language = doc.CurrentCharFormat[model::CharAttr::Language];
    return language == model::Unset ? uint16_t(1024) : uint16_t(language);
}

/// AddToTypingAssistance: the selected texts go into the typing assistant's words of the language.
static void AddSelectionToTypingAssistant(model::TDoc& doc)
{
    TLanguageTools& language = CommandServices().Language();
    const uint16_t code = SelectionLanguage(doc);
    if (!language.HasSpellChecker(code)) {
        const std::string name = host::Utf16ToUtf8(model::LanguageName(code));
        platform::ShowInformation(
            "L'assistance dactylographique n'est pas disponible pour la langue \"" + name +
            "\" parce qu'aucun vérificateur orthographique n'est installé pour cette langue. "
            "Veuillez, s'il vous plaît, installer en premier un vérificateur orthographique "
            "pour la langue \"" +
            name + "\".");
        return;
    }
    constexpr size_t Longest = 63;
    std::vector<std::u16string> texts;
    const model::TCompoundFragment& selection = doc.Selection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        model::TDocRange range = selection.GetRange(i);
        // The first paragraph only.
        if (range.End.Paragraph != range.Start.Paragraph) {
            range.End.Paragraph = range.Start.Paragraph;
            range.End.Offset = doc.ParagraphLength(range.Start.Paragraph) - 1;
        }
        std::u16string text = doc.GetRangeText(range, 0);
        text.erase(0, std::min(text.find_first_not_of(u" \t"), text.size()));
        if (text.size() > Longest) {
            platform::ShowInformationFmtInt("La chaîne de caractères que vous voulez ajouter à l'assistance "
                                            "dactylographique est trop longue. Le maximum autorisé est de %d "
                                            "caractères.",
                                            int64_t(Longest));
            return;
        }
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    if (!texts.empty())
        language.AddTypingAssistantWords(code, texts);
}

/// The commands that run a dialog or tool of a layer above the shell (`doc` may be nullptr for
/// those that need no document); false for an id that is none of them.
static bool RunToolCommand(TCommandManager& manager, int32_t id, model::TDoc* doc)
{
    TToolDialogTools& tools = CommandServices().ToolDialogs();
    TLanguageTools& language = CommandServices().Language();
    switch (TCommandId(id)) {
    case TCommandId::BackupOptions:
        tools.ShowBackupOptions();
        return true;
    case TCommandId::BatchConversion:
        tools.ShowBatchConversion();
        return true;
    case TCommandId::QuickSetup:
        tools.RunPersonalizationWizard();
        return true;
    case TCommandId::Options:
    case TCommandId::SpellingOptions:
        dialogs::ShowOptions(id == TCommandId::Options ? dialogs::TOptionsPage::Last
                                                       : dialogs::TOptionsPage::Spelling);
        return true;
    case TCommandId::SoundSettings:
        ShowSoundSettingsDialog();
        return true;
    case TCommandId::HotKeySettings:
        ShowHotKeysDialog();
        return true;
    case TCommandId::DocumentFormats:
        tools.ShowDocumentFormats();
        UpdateUINow();
        return true;
    case TCommandId::CustomizeStatusBar:
        tools.CustomizeStatusBar();
        return true;
    case TCommandId::CustomizeToolbars:
    case TCommandId::CustomizeToolbarsFromDocBar:
        tools.CustomizeToolbars();
        return true;
    case TCommandId::FactoryOptions:
        // FIXME: on OK the settings are deleted and the program restarts; start-up does not yet
        // take the restart command line.
        tools.ShowFactorySettings();
        return true;
    case TCommandId::InstallToRemovable:
        RunInstallTo();
        return true;
    case TCommandId::OrganizeFavorites:
        tools.OrganizeFavorites();
        return true;
    case TCommandId::SaveSelectedAsProject: {
        std::u16string path = platform::DefaultFolderFor(1) + u"Nouveau projet.cvdp";
        if (tools.AskProjectFileName(path))
            SaveSelectionAsProject(manager, path);
        return true;
    }
    default:
        break;
    }
    if (!doc)
        return false;
    switch (TCommandId(id)) {
    case TCommandId::SaveAsWebPage:
        CommandServices().WebExport().SaveAsWebPage(*doc);
        return true;
    case TCommandId::SaveAsEbook:
        CommandServices().WebExport().ExportEbook(*doc);
        return true;
    case TCommandId::SpellCheck:
        language.CheckSpelling(*doc);
        return true;
    case TCommandId::AutoCorrect:
        language.AutocorrectDocument(*doc);
        return true;
    case TCommandId::AutoCorrectOptions:
        language.ShowAutocorrectOptions(SelectionLanguage(*doc), {});
        return true;
    case TCommandId::TypingAssistance:
        language.ShowTypingAssistant(*doc);
        return true;
    case TCommandId::Hyphenation: {
        model::THyphenationSettings settings = doc->Hyphenation;
        const dialogs::THyphOptionsResult answer =
            dialogs::ShowHyphOptionsDialog(settings, SelectionLanguage(*doc));
        if (answer == dialogs::THyphOptionsResult::Cancelled)
            return true;
        // Asking for manual hyphenation turned the automatic one off: that much is kept.
        editing::actions::SetHyphenationOptions(*doc, settings);
        if (answer == dialogs::THyphOptionsResult::Manual)
            dialogs::SayNotYetAvailable(u"Coupe de mots manuelle");
        return true;
    }
    case TCommandId::AutoHyphenation: {
        model::THyphenationSettings settings = doc->Hyphenation;
        settings.Automatic = !settings.Automatic;
        editing::actions::SetHyphenationOptions(*doc, settings);
        return true;
    }
    case TCommandId::AddToTypingAssistance:
        AddSelectionToTypingAssistant(*doc);
        return true;
    case TCommandId::Envelopes:
        tools.ShowEnvelopes(*doc);
        return true;
    default:
        return ExecuteSpellingCommand(manager, *doc, id);
    }
}

/// The project commands: new, open, save, save as, close with its documents, close keeping them.
/// False when the command stopped early (cancelled, or a save failed).
static bool ExecuteProjectCommand(TDocDispatcher& dispatcher, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::ProjectNew: {
        std::u16string path = platform::DefaultFolderFor(1) + u"Nouveau projet.cvdp";
        return AskSaveProjectPath(path) && NewProject(dispatcher, path);
    }
    case TCommandId::ProjectOpen: {
        std::u16string path =
            dispatcher.Project() ? dispatcher.Project()->Path() : platform::DefaultFolderFor(1);
        return AskOpenProjectPath(path) && dispatcher.OpenPath(path);
    }
    case TCommandId::ProjectSave:
        return dispatcher.Project() && SaveProjectDocuments(dispatcher, false);
    case TCommandId::ProjectSaveAs: {
        if (!dispatcher.Project())
            return false;
        std::u16string path = dispatcher.Project()->Path();
        return AskSaveProjectPath(path) && SaveProjectAs(dispatcher, path);
    }
    default:
        return CloseProject(dispatcher, id == TCommandId::ProjectClose);
    }
}

void ExecuteFileGroup(TCommandManager& manager, int32_t id)
{
    if (ExecuteCollectorCommand(manager, id) || ExecuteOpenSaveCommand(id))
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    model::TDoc* target = GetTargetDoc();
    if (RunToolCommand(manager, id, target) || ExecuteDocumentToolCommand(manager, id, target)) {
        RequestUIUpdate();
        return;
    }
    switch (TCommandId(id)) {
    case TCommandId::FileNew:
        if (dispatcher)
            dispatcher->CreatePlainNewDocument();
        break;
    case TCommandId::FileClose:
        if (dispatcher && target && MayCloseDocument(*target)) {
            dispatcher->CloseDocument(target, true);
            AskToCloseProject();
        }
        break;
    case TCommandId::FileCloseAll:
    case TCommandId::DeleteDocumentFile:
    case TCommandId::RecentDocsDropMissing:
    case TCommandId::RecentDocsClear:
    case TCommandId::InsertDocsDropMissing:
    case TCommandId::InsertDocsClear:
    case TCommandId::InsertPicsDropMissing:
    case TCommandId::InsertPicsClear:
    case TCommandId::DocPathsDropMissing:
    case TCommandId::DocPathsClear:
    case TCommandId::SelectAllDocuments:
    case TCommandId::UnselectAllDocuments:
    case TCommandId::CloseSelectedDocuments:
    case TCommandId::DeleteSelectedDocuments:
        ExecuteDocumentListCommand(manager, id);
        break;
    case TCommandId::FileSave:
        if (target)
            files::SaveCommand(*target);
        break;
    case TCommandId::FilePrint:
        // The print sound marks a job that printed.
        if (target && PrintDocumentCommand(*target))
            PlaySoundEvent(TSoundId::PrintDocument);
        break;
    case TCommandId::FileSaveAll:
        if (dispatcher)
            SaveProjectDocuments(*dispatcher, true);
        break;
    case TCommandId::ProjectNew:
    case TCommandId::ProjectOpen:
    case TCommandId::ProjectSave:
    case TCommandId::ProjectSaveAs:
    case TCommandId::ProjectClose:
    case TCommandId::ProjectCloseKeepDocuments:
        if (dispatcher && !ExecuteProjectCommand(*dispatcher, id))
            return;
        break;
    case TCommandId::SendByEmail:
    case TCommandId::SendZippedByEmail:
        if (target)
            (id == TCommandId::SendByEmail ? SendDocumentsByMail : SendDocumentsZipped)({target});
        break;
    case TCommandId::SendAllByEmail:
    case TCommandId::SendAllZippedByEmail:
        if (dispatcher && !dispatcher->OpenDocuments().empty())
            (id == TCommandId::SendAllByEmail ? SendDocumentsByMail
                                              : SendDocumentsZipped)(dispatcher->OpenDocuments());
        break;
    case TCommandId::ZipDocument:
        if (target)
            SaveDocumentsIntoZip({target});
        break;
    case TCommandId::ZipAllDocuments:
        if (dispatcher && !dispatcher->OpenDocuments().empty())
            SaveDocumentsIntoZip(dispatcher->OpenDocuments());
        break;
    case TCommandId::ZipSelectedDocuments:
        if (const std::vector<model::TDoc*> selected = SelectedOpenDocuments(manager); !selected.empty())
            SaveDocumentsIntoZip(selected);
        break;
    case TCommandId::SendSelectedByEmail:
    case TCommandId::SendSelectedZippedByEmail:
        if (const std::vector<model::TDoc*> selected = SelectedOpenDocuments(manager); !selected.empty())
            (id == TCommandId::SendSelectedByEmail ? SendDocumentsByMail : SendDocumentsZipped)(selected);
        break;
    case TCommandId::Exit:
        if (TMainForm* form = GetMainForm())
            form->CloseMainWindow();
        break;
    case TCommandId::AddToFavorites:
        if (target && !target->GetStateFlag(model::TStateFlag::NeverSaved)) {
            std::u16string folder;
            if (!FavoritesHaveSubfolders() || CommandServices().ToolDialogs().ChooseFavoritesFolder(folder))
                AddToFavorites(manager, {target->FileName, folder});
        }
        break;
    default:
        if (id >= TCommandId::MouseNormal && id <= TCommandId::MouseCopyFormat) {
            const auto tool = TMouseTool(id - TCommandId::MouseNormal);
            manager.SetMouseTool(manager.MouseTool() == tool ? TMouseTool::Normal : tool);
        } else if (id >= TCommandId::NewRtfDocument && id <= TCommandId::NewDocumentKindLast && dispatcher) {
            dispatcher->NewDocument({}, model::DocFormatFromCode(id - TCommandId::NewRtfDocument), false);
        }
        break;
    }
    RequestUIUpdate();
}

} // namespace shell
