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
static model::TLanguageId SelectionLanguage(const model::TDoc& doc)
{
    // One language stands for the whole selection: the callers take it once, even when the
    // selection has several ranges whose texts they then read.
    return model::LanguageOfAttribute(doc.Select().CurrentCharFormat[model::CharAttr::Language]);
}

/// The typing assistant works for a language with a spell checker; else the user is told why not.
static bool TypingAssistantAvailable(model::TLanguageId code, bool saysNoLanguage)
{
    // The flag chooses the wording, not the outcome. With it set, text of no language gets its own
    // message; without it, the same text falls through to the general message below. False is
    // returned either way.
    if (saysNoLanguage && code == model::NoLanguage) {
        platform::ShowInformation("L'assistance dactylographique n'est pas disponible pour les fragments de "
                                  "texte marqués du code de langue \"<aucune>\".");
        return false;
    }
    // Text of no language has no checker.
    if (code != model::NoLanguage && language::GetSpellcheckManager().GetChecker(code, true))
        return true;
    // Reached when no checker was found, and also for text of no language when the caller did not
    // ask for the special message. The name is converted because the message is put together as a
    // narrow string.
    const std::string name = host::Utf16ToUtf8(model::LanguageName(code));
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
    const model::TLanguageId code = SelectionLanguage(doc);
    // The callback holds the document by reference, so the document must stay open for as long as
    // the list can call it.
    if (TypingAssistantAvailable(code, true))
        (void)dialogs::ShowTypingAssistantList(code, [&doc] { return SwitchOnCheckingAsYouType(doc); });
}

/// AddToTypingAssistance: the selected texts go into the typing assistant's words of the language.
static void AddSelectionToTypingAssistant(model::TDoc& doc)
{
    const model::TLanguageId code = SelectionLanguage(doc);
    if (!TypingAssistantAvailable(code, false))
        return;
    // Counted in UTF-16 units, after the leading blanks are gone but with any trailing ones
    // included. A text of 63 units is accepted and one of 64 is refused.
    constexpr size_t Longest = 63;
    // The texts are gathered first and added together after the loop, so a refusal at a later
    // range leaves the word list as it was, even when earlier ranges were fine.
    std::vector<std::u16string> texts;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        // A local copy, so shortening it below does not change what the user has selected.
        model::TDocRange range = selection.GetRange(i);
        // The first paragraph only.
        if (range.End.Paragraph != range.Start.Paragraph) {
            range.End.Paragraph = range.Start.Paragraph;
            // Stops one position short of the paragraph's length: for a length of 12, the range
            // ends at offset 11. The paragraph must be set back first, since the offset is only
            // meaningful within it.
            range.End.Offset = doc.ParagraphLength(range.Start.Paragraph) - 1;
        }
        std::u16string text = doc.GetRangeText(range, 0);
        // Leading spaces and tabs are dropped: two spaces before "mot" give index 2, and "mot" is
        // left. When the text is nothing but blanks, the search returns npos, which is cut to the
        // size, so the whole text goes and the empty test below skips it.
        text.erase(0, std::min(text.find_first_not_of(u" \t"), text.size()));
        if (text.size() > Longest) {
            platform::ShowInformationFmtInt("La chaîne de caractères que vous voulez ajouter à l'assistance "
                                            "dactylographique est trop longue. Le maximum autorisé est de %d "
                                            "caractères.",
                                            int64_t(Longest));
            // Leaves before the words are added, so the ranges already gathered are dropped along
            // with the long one.
            return;
        }
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    // Ranges that held only blanks have added nothing to the list, so a selection made only of
    // them ends here without a message.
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
    // The callbacks capture nothing and look the dispatcher up at each call, so they follow the
    // document that is active at that moment rather than the one active when the dialog opened.
    shell.ActiveDocument = []() -> model::TDoc* {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        return dispatcher ? dispatcher->ActiveDoc() : nullptr;
    };
    shell.PaintPicture = [](graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture) {
        PaintCommandButton(canvas, rect, picture, 24, true);
    };
    // Unlike the plain lookup above, this one may create a document and may move the editing
    // position out of a header or footer. It belongs to the moment of attaching, not to a mere
    // query.
    shell.AttachTarget = []() -> model::TDoc* {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        if (!dispatcher)
            return nullptr;
        if (!dispatcher->ActiveDoc())
            ExecuteCommand(TCommandId::FileNew);
        // Read again because the command above may have just made a document. It can still be null
        // if none was made, hence the test below and the null that the dialog may receive.
        model::TDoc* doc = dispatcher->ActiveDoc();
        if (doc && model::Services().Editing().IsEditingHeaderFooter(*doc))
            model::Services().Editing().LeaveHeaderFooterEditing(*doc);
        return doc;
    };
    dialogs::ShowEnvelopes(shell);
}

// Each file command brings the interface up to date after it, unless it stopped early.

void RunOnTarget(TCommandManager& manager, TTargetWork work)
{
    if (model::TDoc* doc = GetTargetDoc())
        work(manager, *doc);
    // Asked for even when there was no target and nothing ran.
    RequestUIUpdate();
}

/// Runs `work` on the target when there is one, then brings the interface up to date.
template <typename TWork> static void OnTarget(TWork work)
{
    if (model::TDoc* doc = GetTargetDoc())
        work(*doc);
    // A return inside the work leaves only the work, so this line still runs when a dialog was
    // cancelled or an action failed.
    RequestUIUpdate();
}

void RunBackupOptions(TCommandManager& manager)
{
    // The options are loaded at each call, so the dialog starts from what is stored at that time.
    // The callback lets it open the list of backups through the ordinary command.
    dialogs::ShowBackupOptions(platform::LoadSaveOptions(),
                               [&manager] { manager.Execute(TCommandId::ViewBackups); });
    RequestUIUpdate();
}

void RunBatchConversion(TCommandManager&)
{
    dialogs::RunBatchConversion();
    RequestUIUpdate();
}

void RunQuickSetup(TCommandManager&)
{
    RunPersonalizeWizard(false);
    RequestUIUpdate();
}

void RunOptions(TCommandManager&)
{
    ShowOptionsEditor(dialogs::TOptionsPage::Last);
    RequestUIUpdate();
}

void RunSpellingOptions(TCommandManager&)
{
    ShowOptionsEditor(dialogs::TOptionsPage::Spelling);
    RequestUIUpdate();
}

void RunSoundSettings(TCommandManager&)
{
    ShowSoundSettingsDialog();
    RequestUIUpdate();
}

void RunHotKeySettings(TCommandManager&)
{
    ShowHotKeysDialog();
    RequestUIUpdate();
}

void RunDocumentFormats(TCommandManager&)
{
    ShowDocumentFormatsDialog();
    UpdateUINow();
    RequestUIUpdate();
}

void RunCustomizeStatusBar(TCommandManager&)
{
    dialogs::CustomizeStatusBar(ShellToolDialogHost());
    RequestUIUpdate();
}

void RunCustomizeToolbars(TCommandManager&)
{
    ShowCustomizeToolbars();
    RequestUIUpdate();
}

void RunFactoryOptions(TCommandManager&)
{
    // Restoring restarts the program on its default options, which it then writes to the
    // settings file it was using.
    if (dialogs::ShowFactorySettings(ShellToolDialogHost())) {
        // The restart and its arguments are set up before the main window is told to close, since
        // closing it is what ends this run.
        platform::PrepareRestart();
        // The restarted program is given the settings file named on this run's command line, or
        // "Corvalen.ini" when that switch was absent, so both runs work on the same file.
        platform::SetRestartArguments(dialogs::FactoryRestoreArguments(
            platform::RawSwitchValue(platform::TSwitch::SettingsFileName).value_or(u"Corvalen.ini")));
        if (TMainForm* main = GetMainForm())
            main->CloseMainWindow();
    }
    RequestUIUpdate();
}

void RunInstallToRemovable(TCommandManager&)
{
    RunInstallTo();
    RequestUIUpdate();
}

void RunOrganizeFavorites(TCommandManager& manager)
{
    dialogs::TFavoritesShell favorites;
    favorites.Folder = FavoritesFolder();
    favorites.DocumentFilter = OpenDocumentFilter();
    favorites.Add = [&manager](const std::u16string& file, const std::u16string& group) {
        AddToFavorites(manager, {file, group});
    };
    // The rebuild bit is set before the update is requested, so that the update finds it already
    // set.
    favorites.Changed = [&manager] {
        manager.SetStateBits(ShellState::RebuildFavorites, true);
        RequestUIUpdate();
    };
    dialogs::OrganizeFavorites(favorites);
    RequestUIUpdate();
}

void RunSaveSelectedAsProject(TCommandManager& manager)
{
    // The name is appended directly, so the folder must end with a separator. The path holds the
    // proposal when the question is asked and the place to save once it is accepted; a refusal
    // saves nothing.
    std::u16string path = platform::DefaultFolderFor(1) + u"Nouveau projet.cvdp";
    if (AskSaveProjectPath(path))
        SaveSelectionAsProject(manager, path);
    RequestUIUpdate();
}

void RunSaveAsWebPage(TCommandManager&)
{
    // The result is dropped, so the interface is brought up to date whether or not the page was
    // saved. The project commands further down differ in this.
    OnTarget([](model::TDoc& doc) { (void)packages::SaveAsWebPageCommand(doc); });
}

void RunSaveAsEbook(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) { (void)packages::SaveDocumentAsEbook(doc); });
}

void RunSpellCheck(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) { (void)dialogs::CheckDocumentSpelling(doc); });
}

void RunAutoCorrect(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) { (void)dialogs::AutocorrectDocument(doc); });
}

void RunAutoCorrectOptions(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) { (void)dialogs::ShowAutocorrectOptions(SelectionLanguage(doc), {}); });
}

void RunTypingAssistance(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) { ShowTypingAssistantList(doc); });
}

void RunHyphenation(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) {
        // A working copy: the document's own settings change only through one of the two calls at
        // the end, so cancelling leaves them untouched.
        model::THyphenationSettings settings = doc.Hyphenation;
        const dialogs::THyphOptionsResult answer =
            dialogs::ShowHyphOptionsDialog(settings, SelectionLanguage(doc));
        if (answer == dialogs::THyphOptionsResult::Cancelled)
            return;
        // Manual hyphenation asks, line end by line end, where to cut the words of the selection (or
        // of the story); its hyphens undo in one step with the settings it turned the automatic
        // hyphenation off with.
        if (answer == dialogs::THyphOptionsResult::Manual)
            editing::HyphenateManually(doc, settings);
        else
            editing::actions::SetHyphenationOptions(doc, settings);
    });
}

void RunAutoHyphenation(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) {
        // The whole record is copied and a single switch is flipped, so the other hyphenation
        // settings go back unchanged. The change goes through the same action as the dialog's, not
        // by writing to the document directly.
        model::THyphenationSettings settings = doc.Hyphenation;
        settings.Automatic = !settings.Automatic;
        editing::actions::SetHyphenationOptions(doc, settings);
    });
}

void RunAddToTypingAssistance(TCommandManager&)
{
    OnTarget([](model::TDoc& doc) { AddSelectionToTypingAssistant(doc); });
}

void RunEnvelopes(TCommandManager&)
{
    // The envelopes need a target document, as the other language and layout tools do.
    OnTarget([](model::TDoc&) { ShowEnvelopesDialog(); });
}

/// A project command on the dispatcher; the interface is brought up to date unless it stopped
/// early (cancelled, or a save failed).
template <typename TWork> static void OnProject(TWork work)
{
    // The work returns true when it went through. Without a dispatcher the condition is false, so
    // the update is still requested; with one, only a false result skips it.
    if (TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && !work(*dispatcher))
        return;
    RequestUIUpdate();
}

void RunProjectNew(TCommandManager&)
{
    OnProject([](TDocDispatcher& dispatcher) {
        std::u16string path = platform::DefaultFolderFor(1) + u"Nouveau projet.cvdp";
        // The second call runs only when a path was accepted. A cancelled question and a project
        // that could not be made both give false, and so no interface update.
        return AskSaveProjectPath(path) && NewProject(dispatcher, path);
    });
}

void RunProjectOpen(TCommandManager&)
{
    OnProject([](TDocDispatcher& dispatcher) {
        // Starts from the open project's file, or from a bare folder when no project is open.
        std::u16string path =
            dispatcher.Project() ? dispatcher.Project()->Path() : platform::DefaultFolderFor(1);
        return AskOpenProjectPath(path) && dispatcher.OpenPath(path);
    });
}

void RunProjectSave(TCommandManager&)
{
    OnProject([](TDocDispatcher& dispatcher) {
        // With no project open this gives false before anything is saved, and the command ends
        // silently.
        return dispatcher.Project() && SaveProjectDocuments(dispatcher, false);
    });
}

void RunProjectSaveAs(TCommandManager&)
{
    OnProject([](TDocDispatcher& dispatcher) {
        // Must come first, because the path is read through the project pointer just below.
        if (!dispatcher.Project())
            return false;
        // A copy, so the open project keeps its own path while the user chooses, and also when the
        // choice is cancelled.
        std::u16string path = dispatcher.Project()->Path();
        return AskSaveProjectPath(path) && SaveProjectAs(dispatcher, path);
    });
}

void RunProjectClose(TCommandManager&)
{
    // The flag is all that separates this command from the next one.
    OnProject([](TDocDispatcher& dispatcher) { return CloseProject(dispatcher, true); });
}

void RunProjectCloseKeepDocuments(TCommandManager&)
{
    OnProject([](TDocDispatcher& dispatcher) { return CloseProject(dispatcher, false); });
}

void NewPlainDocumentCommand(TCommandManager&)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->CreatePlainNewDocument();
    RequestUIUpdate();
}

void CloseDocumentCommand(TCommandManager&)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // The document is asked about before it is closed, and a refusal leaves it open. The project
    // question follows only a close that was made, and the target is not used after it.
    if (model::TDoc* target = GetTargetDoc(); dispatcher && target && MayCloseDocument(*target)) {
        dispatcher->CloseDocument(target, true);
        AskToCloseProject();
    }
    RequestUIUpdate();
}

void SaveDocumentCommand(TCommandManager&)
{
    if (model::TDoc* target = GetTargetDoc())
        files::SaveCommand(*target);
    RequestUIUpdate();
}

void PrintTargetCommand(TCommandManager&)
{
    // The print sound marks a job that printed.
    if (model::TDoc* target = GetTargetDoc(); target && PrintDocumentCommand(*target))
        PlaySoundEvent(TSoundId::PrintDocument);
    RequestUIUpdate();
}

void SaveAllCommand(TCommandManager&)
{
    // Needs only a dispatcher, whereas the project's save command also insists on an open project.
    // The result is not looked at, so a failed save still ends with the interface update.
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        SaveProjectDocuments(*dispatcher, true);
    RequestUIUpdate();
}

/// The documents a mail or Zip command sends: the target, every open document, or those chosen on
/// the document bar (empty when there is none).
static std::vector<model::TDoc*> TargetDocuments()
{
    model::TDoc* target = GetTargetDoc();
    // An empty list rather than one holding a null, because the sender tests only whether the list
    // is empty.
    return target ? std::vector<model::TDoc*>{target} : std::vector<model::TDoc*>{};
}

static std::vector<model::TDoc*> AllDocuments()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    return dispatcher ? dispatcher->OpenDocuments() : std::vector<model::TDoc*>{};
}

/// Sends or zips the documents when there are some, then brings the interface up to date.
static void SendDocuments(const std::vector<model::TDoc*>& documents,
                          bool (*send)(const std::vector<model::TDoc*>&))
{
    // Mailing, mailing zipped and saving to a Zip file share this signature, so each command is
    // just a choice of list and function. An empty list never reaches the function, and its result
    // is ignored.
    if (!documents.empty())
        send(documents);
    RequestUIUpdate();
}

void RunSendByEmail(TCommandManager&)
{
    SendDocuments(TargetDocuments(), SendDocumentsByMail);
}

void RunSendZippedByEmail(TCommandManager&)
{
    SendDocuments(TargetDocuments(), SendDocumentsZipped);
}

void RunSendAllByEmail(TCommandManager&)
{
    SendDocuments(AllDocuments(), SendDocumentsByMail);
}

void RunSendAllZippedByEmail(TCommandManager&)
{
    SendDocuments(AllDocuments(), SendDocumentsZipped);
}

void RunSendSelectedByEmail(TCommandManager& manager)
{
    SendDocuments(SelectedOpenDocuments(manager), SendDocumentsByMail);
}

void RunSendSelectedZippedByEmail(TCommandManager& manager)
{
    SendDocuments(SelectedOpenDocuments(manager), SendDocumentsZipped);
}

void RunZipDocument(TCommandManager&)
{
    SendDocuments(TargetDocuments(), SaveDocumentsIntoZip);
}

void RunZipAllDocuments(TCommandManager&)
{
    SendDocuments(AllDocuments(), SaveDocumentsIntoZip);
}

void RunZipSelectedDocuments(TCommandManager& manager)
{
    SendDocuments(SelectedOpenDocuments(manager), SaveDocumentsIntoZip);
}

void ExitCommand(TCommandManager&)
{
    if (TMainForm* form = GetMainForm())
        form->CloseMainWindow();
    RequestUIUpdate();
}

void AddToFavoritesCommand(TCommandManager& manager)
{
    // A document that was never saved has no file of its own for a favourite to point to, so it is
    // passed over without a message.
    if (model::TDoc* target = GetTargetDoc();
        target && !target->GetStateFlag(model::TStateFlag::NeverSaved)) {
        std::u16string folder;
        // Without subfolders the group is not asked for and stays empty. With them, cancelling the
        // choice adds nothing.
        if (!FavoritesHaveSubfolders() || dialogs::ChooseFavoritesGroup(FavoritesFolder(), folder))
            AddToFavorites(manager, {target->FileName, folder});
    }
    RequestUIUpdate();
}

void MouseToolCommand(TCommandManager& manager, int32_t index)
{
    // The index is cast without a check, so whoever registers the command must pass values of the
    // enumeration.
    const auto tool = TMouseTool(index);
    // Choosing the tool already in use switches it off: the first call sets the tool, and a second
    // with the same index goes back to Normal.
    manager.SetMouseTool(manager.MouseTool() == tool ? TMouseTool::Normal : tool);
    RequestUIUpdate();
}

void NewDocumentOfKind(TCommandManager&, int32_t index)
{
    // The index is a format code, turned into a document format here, so one function serves the
    // new-document commands of different kinds.
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->NewDocument({}, model::DocFormatFromCode(index), false);
    RequestUIUpdate();
}

void RefreshInterfaceOnly(TCommandManager&)
{
    RequestUIUpdate();
}

void RefreshInterfaceOnlyForMember(TCommandManager&, int32_t)
{
    // The index is ignored; it is there so that the function fits the same signature as the other
    // indexed commands.
    RequestUIUpdate();
}

void RunFileTool(TCommandManager&)
{
    RequestUIUpdate();
}

} // namespace shell
