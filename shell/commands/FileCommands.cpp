// The file, tools and customisation commands (100 to 2999), and the window and help groups.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Envelopes.h"
#include "files/SaveCommands.h"
#include "files/Services.h"
#include "language/spell/CompletionSource.h"
#include "language/spell/DictionaryFiles.h"
#include "language/spell/SpellcheckManager.h"
#include "host/base/Utf.h"
#include "model/Languages.h"
#include "model/TCompoundFragment.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "packages/epub/EpubExport.h"
#include "packages/html/WebPage.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/DocProject.h"
#include "shell/documents/MailAndZip.h"
#include "shell/documents/OpenSaveCommands.h"
#include "shell/commands/Commands.h"
#include "shell/bars/CommandPicture.h"
#include "shell/documents/Printing.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/documents/ZipSaveDialog.h"
#include "dialogs/tools/AutocorrectOptions.h"
#include "dialogs/tools/AutocorrectPopup.h"
#include "dialogs/tools/BatchConversion.h"
#include "dialogs/tools/DictionaryManager.h"
#include "dialogs/tools/Envelopes.h"
#include "dialogs/tools/Favorites.h"
#include "dialogs/tools/HyphOptionsDialog.h"
#include "dialogs/tools/ToolDialogs.h"
#include "dialogs/tools/BackupDialogs.h"
#include "dialogs/tools/SettingsDialogs.h"
#include "dialogs/tools/SpellcheckDialog.h"
#include "dialogs/tools/TypingAssistantList.h"
#include "platform/system/CommandLine.h"
#include "platform/system/SystemHelpers.h"
#include "shell/commands/ShellToolDialogHost.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/PortableCopy.h"
#include "shell/bars/CustomizeToolbarsForm.h"
#include "shell/mainwindow/PersonalizeHost.h"
#include "shell/hotkeys/HotKeysDialog.h"
#include "shell/sound/SoundDialog.h"
#include "shell/update/InstallWindow.h"

#include <algorithm>
#include <iterator>

namespace shell {

/// The language of the selection's character format (the caret's when nothing is selected).
static uint16_t SelectionLanguage(const model::TDoc& doc)
{
    return uint16_t(
        model::Raw(model::LanguageOfAttribute(doc.Select().CurrentCharFormat[model::CharAttr::Language])));
}

/// The typing assistant works for a language with a spell checker; else the user is told why not.
static bool TypingAssistantAvailable(uint16_t code, bool saysNoLanguage)
{
    if (saysNoLanguage && model::LanguageIdOf(code) == model::NoLanguage) {
        platform::ShowInformation("L'assistance dactylographique n'est pas disponible pour les fragments de "
                                  "texte marqués du code de langue \"<aucune>\".");
        return false;
    }
    // Text of no language has no checker.
    if (model::LanguageIdOf(code) != model::NoLanguage &&
        language::GetSpellcheckManager().GetChecker(model::LanguageIdOf(code), true))
        return true;
    const std::string name = host::Utf16ToUtf8(model::LanguageName(model::LanguageIdOf(code)));
    platform::ShowInformation(
        "L'assistance dactylographique n'est pas disponible pour la langue \"" + name +
        "\" parce qu'aucun vérificateur orthographique n'est installé pour cette langue. "
        "Veuillez, s'il vous plaît, installer en premier un vérificateur orthographique "
        "pour la langue \"" +
        name + "\".");
    return false;
}

/// TypingAssistance: the words and expressions of the selection's language, with the switches.
static void ShowTypingAssistantList(model::TDoc& doc)
{
    const uint16_t code = SelectionLanguage(doc);
    if (TypingAssistantAvailable(code, true))
        (void)dialogs::ShowTypingAssistantList(code, [&doc] { return SwitchOnCheckingAsYouType(doc); });
}

/// AddToTypingAssistance: the selected texts go into the typing assistant's words of the language.
static void AddSelectionToTypingAssistant(model::TDoc& doc)
{
    const uint16_t code = SelectionLanguage(doc);
    if (!TypingAssistantAvailable(code, false))
        return;
    constexpr size_t Longest = 63;
    std::vector<std::u16string> texts;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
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
        (void)language::AddCompletionWords(code, texts);
}

/// "Enveloppes": printed through the print dialog, or attached to the active document (a new one
/// when none is open; out of the headers and footers first).
static void ShowEnvelopesDialog()
{
    dialogs::TEnvelopeShell shell;
    // The job's document is envelopes only: they are not offered again after it.
    shell.Print = [](model::TDoc& doc, const dialogs::TEnvelopePrint& print) {
        return PrintEnvelopePages(doc, print.FirstPage, print.LastPage, print.Feed, print.FaceUp);
    };
    shell.ActiveDocument = []() -> model::TDoc* {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        return dispatcher ? dispatcher->ActiveDoc() : nullptr;
    };
    shell.PaintPicture = [](graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture) {
        PaintCommandButton(canvas, rect, picture, 24, true);
    };
    shell.AttachTarget = []() -> model::TDoc* {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        if (!dispatcher)
            return nullptr;
        if (!dispatcher->ActiveDoc())
            ExecuteCommand(TCommandId::FileNew);
        model::TDoc* doc = dispatcher->ActiveDoc();
        if (doc && model::Services().Editing().IsEditingHeaderFooter(*doc))
            model::Services().Editing().LeaveHeaderFooterEditing(*doc);
        return doc;
    };
    dialogs::ShowEnvelopes(shell);
}

/// The commands that run a dialog or tool of a layer above the shell (`doc` may be nullptr for
/// those that need no document); false for an id that is none of them.
static bool RunToolCommand(TCommandManager& manager, int32_t id, model::TDoc* doc)
{
    switch (TCommandId(id)) {
    case TCommandId::BackupOptions:
        dialogs::ShowBackupOptions(platform::LoadSaveOptions(),
                                   [&manager] { manager.Execute(TCommandId::ViewBackups); });
        return true;
    case TCommandId::BatchConversion:
        dialogs::RunBatchConversion();
        return true;
    case TCommandId::QuickSetup:
        RunPersonalizeWizard(false);
        return true;
    case TCommandId::Options:
        ShowOptionsEditor(dialogs::TOptionsPage::Last);
        return true;
    case TCommandId::SpellingOptions:
        ShowOptionsEditor(dialogs::TOptionsPage::Spelling);
        return true;
    case TCommandId::SoundSettings:
        ShowSoundSettingsDialog();
        return true;
    case TCommandId::HotKeySettings:
        ShowHotKeysDialog();
        return true;
    case TCommandId::DocumentFormats:
        ShowDocumentFormatsDialog();
        UpdateUINow();
        return true;
    case TCommandId::CustomizeStatusBar:
        dialogs::CustomizeStatusBar(ShellToolDialogHost());
        return true;
    case TCommandId::CustomizeToolbars:
    case TCommandId::CustomizeToolbarsFromDocBar:
        ShowCustomizeToolbars();
        return true;
    case TCommandId::FactoryOptions:
        // Restoring restarts the program on its default options, which it then writes to the
        // settings file it was using.
        if (dialogs::ShowFactorySettings(ShellToolDialogHost())) {
            platform::PrepareRestart();
            platform::SetRestartArguments(dialogs::FactoryRestoreArguments(
                platform::RawSwitchValue(platform::TSwitch::SettingsFileName).value_or(u"Corvalen.ini")));
            if (TMainForm* main = GetMainForm())
                main->CloseMainWindow();
        }
        return true;
    case TCommandId::InstallToRemovable:
        RunInstallTo();
        return true;
    case TCommandId::OrganizeFavorites: {
        dialogs::TFavoritesShell favorites;
        favorites.Folder = FavoritesFolder();
        favorites.DocumentFilter = OpenDocumentFilter();
        favorites.Add = [&manager](const std::u16string& file, const std::u16string& group) {
            AddToFavorites(manager, {file, group});
        };
        favorites.Changed = [&manager] {
            manager.SetStateBits(ShellState::RebuildFavorites, true);
            RequestUIUpdate();
        };
        dialogs::OrganizeFavorites(favorites);
        return true;
    }
    case TCommandId::SaveSelectedAsProject: {
        std::u16string path = platform::DefaultFolderFor(1) + u"Nouveau projet.cvdp";
        if (AskSaveProjectPath(path))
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
        (void)packages::SaveAsWebPageCommand(*doc);
        return true;
    case TCommandId::SaveAsEbook:
        (void)packages::SaveDocumentAsEbook(*doc);
        return true;
    case TCommandId::SpellCheck:
        (void)dialogs::CheckDocumentSpelling(*doc);
        return true;
    case TCommandId::AutoCorrect:
        (void)dialogs::AutocorrectDocument(*doc);
        return true;
    case TCommandId::AutoCorrectOptions:
        (void)dialogs::ShowAutocorrectOptions(SelectionLanguage(*doc), {});
        return true;
    case TCommandId::TypingAssistance:
        ShowTypingAssistantList(*doc);
        return true;
    case TCommandId::Hyphenation: {
        model::THyphenationSettings settings = doc->Hyphenation;
        const dialogs::THyphOptionsResult answer =
            dialogs::ShowHyphOptionsDialog(settings, SelectionLanguage(*doc));
        if (answer == dialogs::THyphOptionsResult::Cancelled)
            return true;
        // Manual hyphenation asks, line end by line end, where to cut the words of the selection (or
        // of the story); its hyphens undo in one step with the settings it turned the automatic
        // hyphenation off with.
        if (answer == dialogs::THyphOptionsResult::Manual)
            editing::HyphenateManually(*doc, settings);
        else
            editing::actions::SetHyphenationOptions(*doc, settings);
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
        ShowEnvelopesDialog();
        return true;
    default:
        return false;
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

// Each file command brings the interface up to date after it, unless it stopped early.

void NewPlainDocumentCommand(TCommandManager&, TCommandId)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->CreatePlainNewDocument();
    RequestUIUpdate();
}

void CloseDocumentCommand(TCommandManager&, TCommandId)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (model::TDoc* target = GetTargetDoc(); dispatcher && target && MayCloseDocument(*target)) {
        dispatcher->CloseDocument(target, true);
        AskToCloseProject();
    }
    RequestUIUpdate();
}

void DocumentListCommand(TCommandManager& manager, TCommandId id)
{
    static constexpr TCommandId Commands[] = {
        TCommandId::FileCloseAll,           TCommandId::DeleteDocumentFile,
        TCommandId::RecentDocsDropMissing,  TCommandId::RecentDocsClear,
        TCommandId::InsertDocsDropMissing,  TCommandId::InsertDocsClear,
        TCommandId::InsertPicsDropMissing,  TCommandId::InsertPicsClear,
        TCommandId::DocPathsDropMissing,    TCommandId::DocPathsClear,
        TCommandId::SelectAllDocuments,     TCommandId::UnselectAllDocuments,
        TCommandId::CloseSelectedDocuments, TCommandId::DeleteSelectedDocuments};
    if (std::find(std::begin(Commands), std::end(Commands), TCommandId(id)) != std::end(Commands))
        ExecuteDocumentListCommand(manager, Id(id));
    RequestUIUpdate();
}

void SaveDocumentCommand(TCommandManager&, TCommandId)
{
    if (model::TDoc* target = GetTargetDoc())
        files::SaveCommand(*target);
    RequestUIUpdate();
}

void PrintTargetCommand(TCommandManager&, TCommandId)
{
    // The print sound marks a job that printed.
    if (model::TDoc* target = GetTargetDoc(); target && PrintDocumentCommand(*target))
        PlaySoundEvent(TSoundId::PrintDocument);
    RequestUIUpdate();
}

void SaveAllCommand(TCommandManager&, TCommandId)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        SaveProjectDocuments(*dispatcher, true);
    RequestUIUpdate();
}

void ProjectCommand(TCommandManager&, TCommandId id)
{
    if (id < TCommandId::ProjectNew || id > TCommandId::ProjectCloseKeepDocuments) {
        RequestUIUpdate();
        return;
    }
    if (TDocDispatcher* dispatcher = GetDocDispatcher();
        dispatcher && !ExecuteProjectCommand(*dispatcher, Id(id)))
        return;
    RequestUIUpdate();
}

void SendByMailCommand(TCommandManager& manager, TCommandId id)
{
    const bool zipped = id == TCommandId::SendZippedByEmail || id == TCommandId::SendAllZippedByEmail ||
                        id == TCommandId::SendSelectedZippedByEmail;
    const auto send = zipped ? SendDocumentsZipped : SendDocumentsByMail;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (id == TCommandId::SendByEmail || id == TCommandId::SendZippedByEmail) {
        if (model::TDoc* target = GetTargetDoc())
            send({target});
    } else if (id == TCommandId::SendAllByEmail || id == TCommandId::SendAllZippedByEmail) {
        if (dispatcher && !dispatcher->OpenDocuments().empty())
            send(dispatcher->OpenDocuments());
    } else if (id == TCommandId::SendSelectedByEmail || id == TCommandId::SendSelectedZippedByEmail) {
        if (const std::vector<model::TDoc*> selected = SelectedOpenDocuments(manager); !selected.empty())
            send(selected);
    }
    RequestUIUpdate();
}

void ZipCommand(TCommandManager& manager, TCommandId id)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (id == TCommandId::ZipDocument) {
        if (model::TDoc* target = GetTargetDoc())
            SaveDocumentsIntoZip({target});
    } else if (id == TCommandId::ZipAllDocuments) {
        if (dispatcher && !dispatcher->OpenDocuments().empty())
            SaveDocumentsIntoZip(dispatcher->OpenDocuments());
    } else if (id == TCommandId::ZipSelectedDocuments) {
        if (const std::vector<model::TDoc*> selected = SelectedOpenDocuments(manager); !selected.empty())
            SaveDocumentsIntoZip(selected);
    }
    RequestUIUpdate();
}

void ExitCommand(TCommandManager&, TCommandId)
{
    if (TMainForm* form = GetMainForm())
        form->CloseMainWindow();
    RequestUIUpdate();
}

void AddToFavoritesCommand(TCommandManager& manager, TCommandId)
{
    if (model::TDoc* target = GetTargetDoc();
        target && !target->GetStateFlag(model::TStateFlag::NeverSaved)) {
        std::u16string folder;
        if (!FavoritesHaveSubfolders() || dialogs::ChooseFavoritesGroup(FavoritesFolder(), folder))
            AddToFavorites(manager, {target->FileName, folder});
    }
    RequestUIUpdate();
}

void MouseToolCommand(TCommandManager& manager, TCommandId id)
{
    if (id >= TCommandId::MouseNormal && id <= TCommandId::MouseCopyFormat) {
        const auto tool = TMouseTool(id - TCommandId::MouseNormal);
        manager.SetMouseTool(manager.MouseTool() == tool ? TMouseTool::Normal : tool);
    }
    RequestUIUpdate();
}

void NewDocumentOfKind(TCommandManager&, TCommandId id)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher();
        dispatcher && id >= TCommandId::NewRtfDocument && id <= TCommandId::NewDocumentKindLast)
        dispatcher->NewDocument({}, model::DocFormatFromCode(id - TCommandId::NewRtfDocument), false);
    RequestUIUpdate();
}

void OpenSaveCommand(TCommandManager&, TCommandId id)
{
    // The command brings the interface up to date itself.
    if (!ExecuteOpenSaveCommand(Id(id)))
        RequestUIUpdate();
}

void ToolDialogCommand(TCommandManager& manager, TCommandId id)
{
    (void)RunToolCommand(manager, Id(id), GetTargetDoc());
    RequestUIUpdate();
}

void SpellingCommand(TCommandManager& manager, TCommandId id)
{
    if (model::TDoc* target = GetTargetDoc())
        (void)ExecuteSpellingCommand(manager, *target, Id(id));
    RequestUIUpdate();
}

void DocumentToolCommand(TCommandManager& manager, TCommandId id)
{
    (void)ExecuteDocumentToolCommand(manager, Id(id), GetTargetDoc());
    RequestUIUpdate();
}

void RunFileTool(TCommandManager&, TCommandId)
{
    RequestUIUpdate();
}

} // namespace shell
