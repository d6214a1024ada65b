// The shell's side of the options editor: what the editor changes in the windows, the full-screen
// mode and the spelling files goes through here.

#include "shell/commands/CommandsInternal.h"

#include "dialogs/tools/BackupDialogs.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/PageSetupForm.h"
#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/DictionaryManager.h"
#include "dialogs/tools/OptionDialogs.h"
#include "dialogs/tools/OptionsShell.h"
#include "dialogs/tools/ToolDialogs.h"
#include "editing/Undo.h"
#include "editing/sections/Sections.h"
#include "files/SaveCommands.h"
#include "language/spell/DictionaryFiles.h"
#include "model/DocumentList.h"
#include "model/Words.h"
#include "panels/search/WordOccurrences.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "language/spell/SpellcheckManager.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "shell/UiRefresh.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"

#include <algorithm>
#include <array>

namespace shell {

namespace {

// Carries out on the windows, documents and spelling files what the options dialogs ask for
// through dialogs::TOptionsShell. An object lives for one showing of a dialog and keeps up to two
// template documents open between calls: EditDefaultTemplate fills a slot through OpenSlot, and
// CloseDefaultTemplates saves or undoes the edits and empties it. No destructor does this, so
// template edits must end with that call. Spelling edits follow a similar pair, EditSpellcheckers
// and EndSpellcheckerEdit, but their backup is held outside the object.
class TShellOptions final : public dialogs::TOptionsShell {
public:
    explicit TShellOptions(TCommandManager& manager) : m_manager(manager) {}

    void ApplyRenderMode(uint8_t) override { RefreshAllDocWindows(); }
    bool IsFullScreen() override { return m_manager.IsFullScreen(); }
    void RefreshFullScreen() override
    {
        // Two toggles cancel out: the mode ends as it began, while full screen is left and entered
        // again. A single call would flip the mode.
        ToggleFullScreen(m_manager);
        ToggleFullScreen(m_manager);
    }
    void OptionsApplied(const dialogs::TAppliedOptions& changes) override
    {
        // Both changes come before the refresh at the end, so that the windows are redrawn from
        // the new state.
        if (changes.OccurrencesOff)
            panels::ClearAllWordOccurrences();
        // The flag is read from the general options, not from the change record, so these must
        // already hold the new values here.
        if (changes.Respell)
            model::SetApostrophesAsDelimiters(
                (platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::ApostrophesDelimitWords) != 0);
        RefreshAllDocWindows();
    }
    void RefreshInterface() override { RequestUIUpdate(); }
    bool MainWindowClosing() override { return false; }
    bool CloseMainWindow() override
    {
        TMainForm* main = GetMainForm();
        if (!main)
            return false;
        // A refused close forgets the restart that was prepared.
        main->CloseMainWindow();
        // True means that a close was asked for, not that the window did close.
        return true;
    }
    void EditDefaultTemplate(dialogs::TTemplateSlot slot, dialogs::TTemplateEdit edit,
                             const platform::TDefDocTemplates& templates) override;
    void CloseDefaultTemplates(bool keepChanges) override;
    bool EditBackupOptions(platform::TLoadSaveOptions& options) override
    {
        // The options editor's working copy: its OK or Annuler decides.
        return dialogs::ShowBackupOptions(
            options, [] { GetCommandManager().Execute(platform::TCommandId::ViewBackups); });
    }
    void EditSpellcheckers() override
    {
        // The copy must be made before the editor opens, since EndSpellcheckerEdit restores from
        // it.
        language::SpellBackup().Make(language::GetSpellcheckManager());
        dialogs::ShowSpellcheckEditor();
    }
    void EndSpellcheckerEdit(bool keepChanges) override
    {
        language::TSpellBackup& backup = language::SpellBackup();
        // Without an active backup there is nothing to restore or discard.
        if (!backup.Active())
            return;
        if (!keepChanges)
            backup.Restore(language::GetSpellcheckManager());
        // Discarding comes last on both paths; done earlier, it would drop the copy that Restore
        // needs.
        backup.Discard(language::GetSpellcheckManager());
    }
    void EditAddressBooks() override
    {
        if (model::TDoc* doc = GetActiveDoc())
            (void)dialogs::ShowAddressBooksDialog(*doc);
    }
    // The shell:: qualifier is needed: the bare name would find this method, which would then call
    // itself without end.
    std::u16string TemplatesFolder() override { return shell::TemplatesFolder(); }
    bool ChooseTemplateFile(std::u16string& name) override
    {
        return shell::ChooseTemplateFile(name, shell::TemplatesFolder());
    }

private:
    /// A default template opened for editing: the document, whether it was opened for this (not one
    /// of the open documents), the last operation it had then, and whether its page setup changed.
    struct TTemplateSlot {
        // Null marks an empty slot; the other fields count only when this is set.
        model::TDoc* Doc = nullptr;
        // Decides ownership: a hidden document is destroyed on closing, one that was already open
        // stays open.
        bool Hidden = false;
        // Set by each of the three kinds of edit; it makes the closing save the file even when no
        // later operation is counted.
        bool Modified = false;
        int32_t Mark = 0;
    };
    TTemplateSlot* OpenSlot(dialogs::TTemplateSlot slot, const platform::TDefDocTemplates& templates);

    TCommandManager& m_manager;
    // Indexed by the numeric value of dialogs::TTemplateSlot, which must therefore stay below 2.
    std::array<TTemplateSlot, 2> m_slots;
};

/// The template of a slot: formatted documents take that of the default format (RTF when it is plain
/// text), plain text that of the plain-text format.
static std::u16string SlotTemplateName(dialogs::TTemplateSlot slot,
                                       const platform::TDefDocTemplates& templates)
{
    // The list must not be empty, and its order must match that of the Templates array; its last
    // entry is plain text.
    const std::vector<uint8_t>& formats = dialogs::TemplateFormats();
    const uint8_t plainText = formats.back();
    uint8_t format = slot == dialogs::TTemplateSlot::PlainText ? plainText : templates.DefDocFmt;
    // Without this swap both slots would lead to the same template whenever plain text is the
    // default format.
    if (slot == dialogs::TTemplateSlot::Formatted && format == plainText)
        format = formats.front();
    const auto it = std::find(formats.begin(), formats.end(), format);
    // A format at position 2 of the list takes Templates[2]; one that is not in the list falls
    // back to Templates[0].
    return templates.Templates[it == formats.end() ? 0 : size_t(it - formats.begin())];
}

// Gives the slot's document, opening it on first use. On a missing file or a failed opening it
// returns null and Doc stays null, so the next call tries again.
TShellOptions::TTemplateSlot* TShellOptions::OpenSlot(dialogs::TTemplateSlot slot,
                                                      const platform::TDefDocTemplates& templates)
{
    TTemplateSlot& state = m_slots[size_t(slot)];
    // An open slot keeps its document and its first Mark, so the edits of several dialogs are
    // counted together.
    if (state.Doc)
        return &state;
    const std::u16string folder = shell::TemplatesFolder();
    const std::u16string name = SlotTemplateName(slot, templates);
    // A name starting with a slash is a full path; any other is joined to the folder as is, so the
    // folder must end with its separator.
    const std::u16string path = !name.empty() && name.front() == u'/' ? name : folder + name;
    if (!platform::FileExists(path)) {
        platform::ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", path);
        return nullptr;
    }
    TDocDispatcher* dispatcher = GetDocDispatcher();
    // A template the user already has open is edited in place, rather than in a second copy of the
    // same file.
    model::TDoc* open = dispatcher ? dispatcher->FindOpenDocument(path, true) : nullptr;
    state.Doc = open ? open : OpenTemplateDocument(name, folder);
    state.Hidden = open == nullptr;
    if (!state.Doc)
        return nullptr;
    // Taken before any edit, so that closing can tell the operations made since.
    state.Mark = editing::LastOperationId(*state.Doc);
    return &state;
}

void TShellOptions::EditDefaultTemplate(dialogs::TTemplateSlot slot, dialogs::TTemplateEdit edit,
                                        const platform::TDefDocTemplates& templates)
{
    TTemplateSlot* state = OpenSlot(slot, templates);
    if (!state)
        return;
    model::TDoc& doc = *state->Doc;
    // The dialogs change the selection's format: the whole main text of the template.
    doc.Select().SelectAll();
    switch (edit) {
    case dialogs::TTemplateEdit::Font:
        // The |= keeps an earlier change: true followed by a cancelled dialog's false stays true.
        // It also runs the dialog every time, which a short-circuiting || would not.
        state->Modified |= dialogs::ShowFontDialog(doc, dialogs::LocalFormatDialogHost());
        break;
    case dialogs::TTemplateEdit::Paragraph:
        state->Modified |= dialogs::ShowParagraphDialog(doc, dialogs::LocalFormatDialogHost());
        break;
    case dialogs::TTemplateEdit::PageSetup: {
        // The template's first section carries the page setup of new documents; it goes to the
        // whole template.
        if (doc.Sections().Count() == 0)
            break;
        // The dialog works on a copy, which reaches the template only when it is accepted.
        model::TPageParams setup = doc.Sections().At(0)->PageParams;
        model::TApplyTo scope = model::TApplyTo::WholeDocument;
        if (dialogs::ShowPageFormatDialog(doc, setup, scope, dialogs::LocalFormatDialogHost(),
                                          model::TApplyTo::WholeDocument)) {
            editing::ApplyPageSetup(doc, model::TApplyTo::WholeDocument, setup);
            state->Modified = true;
        }
        break;
    }
    }
}

// Ends the edits of both slots. Kept changes are written to the template's file; rejected ones are
// undone in a document that was already open, while a hidden document is simply destroyed with
// them.
void TShellOptions::CloseDefaultTemplates(bool keepChanges)
{
    for (TTemplateSlot& state : m_slots) {
        if (!state.Doc)
            continue;
        model::TDoc& doc = *state.Doc;
        // Equal ids mean no operation since opening. With three operations after Mark the count is
        // 3, and a rejection undoes three steps.
        const int32_t changes =
            editing::LastOperationId(doc) == state.Mark ? 0 : editing::OperationsAfterId(doc, state.Mark);
        if ((changes > 0 || state.Modified) && keepChanges) {
            if (!files::WriteToFile(doc, doc.FileName, 0))
                platform::ShowErrorFmtW("Erreur lors de l'écriture du fichier \"%s\".", doc.FileName);
        } else if (changes > 0 && !keepChanges && !state.Hidden) {
            // Every change made from the options goes, not only the last one.
            for (int32_t step = 0; step < changes; ++step)
                editing::UndoLast(doc);
            // Otherwise the user could bring the rejected edits back with redo.
            editing::ClearRedoTail(doc);
        }
        if (state.Hidden)
            model::DestroyDocument(state.Doc);
        // Emptying the slot drops the pointer, which may now be to a destroyed document, and lets
        // a later edit open the template afresh.
        state = TTemplateSlot{};
    }
}

} // namespace

bool ShowOptionsEditor(dialogs::TOptionsPage page)
{
    // Lives only as long as this call, so each showing starts with empty template slots.
    TShellOptions options(GetCommandManager());
    return dialogs::ShowOptions(page, options);
}

bool ShowDocumentFormatsDialog()
{
    TShellOptions options(GetCommandManager());
    return dialogs::ShowFormatsAndTemplates(platform::LiveOptions().DefDocTemplates, options);
}

} // namespace shell
