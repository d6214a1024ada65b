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
#include "shell/DocProject.h"
#include "shell/MailAndZip.h"
#include "shell/Printing.h"
#include "shell/ShellState.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"
#include "shell/ZipSaveDialog.h"
#include "shell/commands/CommandServices.h"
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

/// 864: the selected texts go into the typing assistant's words of the language.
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
    switch (id) {
    case 123:
        tools.ShowBackupOptions();
        return true;
    case 233:
        tools.ShowBatchConversion();
        return true;
    case 620:
        tools.RunPersonalizationWizard();
        return true;
    case 640:
    case 831:
        tools.ShowOptions(id == 640 ? -1 : 5);
        return true;
    case 641:
        ShowSoundSettingsDialog();
        return true;
    case 642:
        ShowHotKeysDialog();
        return true;
    case 643:
        tools.ShowDocumentFormats();
        UpdateUINow();
        return true;
    case 644:
        tools.CustomizeStatusBar();
        return true;
    case 645:
    case 646:
        tools.CustomizeToolbars();
        return true;
    case 647:
        // FIXME: on OK the settings are deleted and the program restarts; start-up does not yet
        // take the restart command line.
        tools.ShowFactorySettings();
        return true;
    case 660:
        RunInstallTo();
        return true;
    case 1270:
        tools.OrganizeFavorites();
        return true;
    case 1428: {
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
    switch (id) {
    case 230:
        CommandServices().WebExport().SaveAsWebPage(*doc);
        return true;
    case 231:
        CommandServices().WebExport().ExportEbook(*doc);
        return true;
    case 240:
        files::Services().Dialogs().AskDocumentProperties(*doc);
        return true;
    case 800:
        language.CheckSpelling(*doc);
        return true;
    case 850:
        language.AutocorrectDocument(*doc);
        return true;
    case 860:
        language.ShowAutocorrectOptions(SelectionLanguage(*doc), {});
        return true;
    case 863:
        language.ShowTypingAssistant(*doc);
        return true;
    case 870: {
        model::THyphenationSettings settings = doc->Hyphenation;
        const int32_t answer = language.ShowHyphenationDialog(settings, SelectionLanguage(*doc));
        if (answer == 0 || answer == 2)
            editing::actions::SetHyphenationOptions(*doc, settings);
        return true;
    }
    case 864:
        AddSelectionToTypingAssistant(*doc);
        return true;
    case 1200:
        tools.ShowEnvelopes(*doc);
        return true;
    default:
        return false;
    }
}

/// The project commands: new, open, save, save as, close with its documents, close keeping them.
/// False when the command stopped early (cancelled, or a save failed).
static bool ExecuteProjectCommand(TDocDispatcher& dispatcher, int32_t id)
{
    switch (id) {
    case 1311: {
        std::u16string path = platform::DefaultFolderFor(1) + u"Nouveau projet.cvdp";
        return AskSaveProjectPath(path) && NewProject(dispatcher, path);
    }
    case 1312: {
        std::u16string path =
            dispatcher.Project() ? dispatcher.Project()->Path() : platform::DefaultFolderFor(1);
        return AskOpenProjectPath(path) && dispatcher.OpenPath(path);
    }
    case 1313:
        return dispatcher.Project() && SaveProjectDocuments(dispatcher, false);
    case 1314: {
        if (!dispatcher.Project())
            return false;
        std::u16string path = dispatcher.Project()->Path();
        return AskSaveProjectPath(path) && SaveProjectAs(dispatcher, path);
    }
    default:
        return CloseProject(dispatcher, id == 1315);
    }
}

void ExecuteFileGroup(TCommandManager& manager, int32_t id)
{
    if (ExecuteCollectorCommand(manager, id))
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    model::TDoc* target = GetTargetDoc();
    if (RunToolCommand(manager, id, target)) {
        RequestUIUpdate();
        return;
    }
    switch (id) {
    case 100:
        if (dispatcher)
            dispatcher->CreatePlainNewDocument();
        break;
    case 140:
        if (dispatcher && target && MayCloseDocument(*target)) {
            dispatcher->CloseDocument(target, true);
            AskToCloseProject();
        }
        break;
    case 160:
    case 170:
    case 340:
    case 343:
    case 345:
    case 346:
    case 349:
    case 350:
    case 351:
    case 352:
    case 1420:
    case 1421:
    case 1427:
    case 1429:
        ExecuteDocumentListCommand(manager, id);
        break;
    case 180:
        if (target)
            files::SaveCommand(*target);
        break;
    case 280:
        // The print sound marks a job that printed.
        if (target && PrintDocumentCommand(*target))
            PlaySoundEvent(2080);
        break;
    case 220:
        if (dispatcher)
            SaveProjectDocuments(*dispatcher, true);
        break;
    case 1311:
    case 1312:
    case 1313:
    case 1314:
    case 1315:
    case 1316:
        if (dispatcher && !ExecuteProjectCommand(*dispatcher, id))
            return;
        break;
    case 300:
    case 305:
        if (target)
            (id == 300 ? SendDocumentsByMail : SendDocumentsZipped)({target});
        break;
    case 320:
    case 325:
        if (dispatcher && !dispatcher->OpenDocuments().empty())
            (id == 320 ? SendDocumentsByMail : SendDocumentsZipped)(dispatcher->OpenDocuments());
        break;
    case 202:
        if (target)
            SaveDocumentsIntoZip({target});
        break;
    case 225:
        if (dispatcher && !dispatcher->OpenDocuments().empty())
            SaveDocumentsIntoZip(dispatcher->OpenDocuments());
        break;
    case 1422:
        if (const std::vector<model::TDoc*> selected = SelectedOpenDocuments(manager); !selected.empty())
            SaveDocumentsIntoZip(selected);
        break;
    case 1423:
    case 1424:
        if (const std::vector<model::TDoc*> selected = SelectedOpenDocuments(manager); !selected.empty())
            (id == 1423 ? SendDocumentsByMail : SendDocumentsZipped)(selected);
        break;
    case 360:
        if (TMainForm* form = GetMainForm())
            form->CloseMainWindow();
        break;
    case 1260:
        if (target && !target->GetStateFlag(model::TStateFlag::NeverSaved)) {
            std::u16string folder;
            if (!FavoritesHaveSubfolders() || CommandServices().ToolDialogs().ChooseFavoritesFolder(folder))
                AddToFavorites(manager, {target->FileName, folder});
        }
        break;
    default:
        if (id >= 700 && id <= 706) {
            const auto tool = TMouseTool(id - 700);
            manager.SetMouseTool(manager.MouseTool() == tool ? TMouseTool::Normal : tool);
        } else if (id >= 1000 && id <= 1099 && dispatcher) {
            dispatcher->NewDocument({}, model::DocFormatFromCode(id - 1000), false);
        }
        break;
    }
    RequestUIUpdate();
}

} // namespace shell
