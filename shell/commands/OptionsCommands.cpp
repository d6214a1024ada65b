// The shell's side of the options editor: what the editor changes in the windows, the full-screen
// mode and the spelling files goes through here.

#include "shell/commands/CommandsInternal.h"

#include "dialogs/NotYetAvailable.h"
#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/DictionaryManager.h"
#include "dialogs/tools/OptionsShell.h"
#include "dialogs/tools/ToolDialogs.h"
#include "language/spell/DictionaryFiles.h"
#include "language/spell/SpellcheckManager.h"
#include "shell/UiRefresh.h"
#include "shell/commands/CommandServices.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"

namespace shell {

namespace {

class TShellOptions final : public dialogs::TOptionsShell {
public:
    explicit TShellOptions(TCommandManager& manager) : m_manager(manager) {}

    void ApplyRenderMode(uint8_t) override { RefreshAllDocWindows(); }
    bool IsFullScreen() override { return m_manager.IsFullScreen(); }
    void RefreshFullScreen() override
    {
        ToggleFullScreen(m_manager);
        ToggleFullScreen(m_manager);
    }
    void OptionsApplied(const dialogs::TAppliedOptions&) override { RefreshAllDocWindows(); }
    void RefreshInterface() override { RequestUIUpdate(); }
    bool MainWindowClosing() override { return false; }
    bool CloseMainWindow() override
    {
        TMainForm* main = GetMainForm();
        if (!main)
            return false;
        // A refused close forgets the restart that was prepared.
        main->CloseMainWindow();
        return true;
    }
    void EditDefaultTemplate(dialogs::TTemplateSlot, dialogs::TTemplateEdit,
                             const platform::TDefDocTemplates&) override
    {
        dialogs::SayNotYetAvailable(u"Valeurs par défaut des modèles");
    }
    void CloseDefaultTemplates(bool) override {}
    bool EditBackupOptions(platform::TLoadSaveOptions&) override
    {
        return CommandServices().ToolDialogs().ShowBackupOptions();
    }
    void EditSpellcheckers() override
    {
        language::SpellBackup().Make(language::GetSpellcheckManager());
        dialogs::ShowSpellcheckEditor();
    }
    void EndSpellcheckerEdit(bool keepChanges) override
    {
        language::TSpellBackup& backup = language::SpellBackup();
        if (!backup.Active())
            return;
        if (!keepChanges)
            backup.Restore(language::GetSpellcheckManager());
        backup.Discard(language::GetSpellcheckManager());
    }
    void EditAddressBooks() override
    {
        if (model::TDoc* doc = GetActiveDoc())
            (void)dialogs::ShowAddressBooksDialog(*doc);
    }
    std::u16string TemplatesFolder() override { return shell::TemplatesFolder(); }
    bool ChooseTemplateFile(std::u16string& name) override
    {
        return shell::ChooseTemplateFile(name, shell::TemplatesFolder());
    }

private:
    TCommandManager& m_manager;
};

} // namespace

bool ShowOptionsEditor(dialogs::TOptionsPage page)
{
    TShellOptions options(GetCommandManager());
    return dialogs::ShowOptions(page, options);
}

} // namespace shell
