/*
 * Gives the commands an answer for each service of the layers above the shell, even when none is
 * installed. A command asks CommandServices() for an interface, and each slot of that registry is
 * built with a fallback object from Nulls(). The web export and language fallbacks report the call
 * and refuse, the panel ones report and answer "nothing there", while page setup, text entry and
 * the project path do real work. Registry and fallbacks are created on first use and never
 * deleted. Apart from them, one pointer tracks the hint box whose menu is open.
 */
#include "shell/commands/CommandServices.h"

#include "shell/commands/TCommandManager.h"
#include "shell/commands/CommandsInternal.h"

#include "platform/system/MessageBoxes.h"
#include "shell/documents/DocProject.h"
#include "dialogs/NotYetAvailable.h"
#include "dialogs/format/StringEdit.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/PageSetupForm.h"
#include "shell/documents/DocumentResources.h"

namespace shell {

void TellNotYetAvailable()
{
    TCommandManager& manager = GetCommandManager();
    dialogs::SayNotYetAvailable(manager.GetCommandHint(TCommandId(manager.UserCommand())));
}

/// A call of a layer not built yet: reported, and the user told.
static void Unavailable(const char* call)
{
    host::ReportUninstalledCall(call);
    TellNotYetAvailable();
}

namespace {

class TNullWebExport final : public TWebExportTools {
public:
    bool SaveAsWebPage(model::TDoc&) override
    {
        // The comma runs the void call first and then yields false, which the caller reads as a
        // cancelled dialog.
        return Unavailable("shell::TWebExportTools::SaveAsWebPage"), false;
    }
    bool ExportEbook(model::TDoc&) override
    {
        return Unavailable("shell::TWebExportTools::ExportEbook"), false;
    }
};

class TNullLanguage final : public TLanguageTools {
public:
    bool CheckSpelling(model::TDoc&) override
    {
        return Unavailable("shell::TLanguageTools::CheckSpelling"), false;
    }
    bool ShowAutocorrectOptions(uint16_t, std::u16string_view) override
    {
        return Unavailable("shell::TLanguageTools::ShowAutocorrectOptions"), false;
    }
    bool AutocorrectDocument(model::TDoc&) override
    {
        return Unavailable("shell::TLanguageTools::AutocorrectDocument"), false;
    }
    // The callback is not called here, so checking as you type stays as it was.
    bool ShowTypingAssistant(uint16_t, const std::function<bool()>&) override
    {
        return Unavailable("shell::TLanguageTools::ShowTypingAssistant"), false;
    }
    bool HasSpellChecker(uint16_t) override
    {
        // Only reported, without the notice: a command may ask this while deciding what to do, and
        // a message box would interrupt it.
        host::ReportUninstalledCall("shell::TLanguageTools::HasSpellChecker");
        return false;
    }
    // Returns nothing, so the caller can't tell that the texts were dropped; only the notice to
    // the user shows it.
    void AddTypingAssistantWords(uint16_t, const std::vector<std::u16string>&) override
    {
        Unavailable("shell::TLanguageTools::AddTypingAssistantWords");
    }
    bool ChooseDefaultLanguage(model::TDoc&) override
    {
        return Unavailable("shell::TLanguageTools::ChooseDefaultLanguage"), false;
    }
    bool HasIgnoredWords() override
    {
        host::ReportUninstalledCall("shell::TLanguageTools::HasIgnoredWords");
        return false;
    }
};

class TNullPanels final : public TPanelTools {
public:
    // Questions and notices: nothing is selected and nobody needs telling.
    std::u16string SelectedInsert() override
    {
        host::ReportUninstalledCall("shell::TPanelTools::SelectedInsert");
        return {};
    }
    void SelectInsert(std::u16string_view) override
    {
        host::ReportUninstalledCall("shell::TPanelTools::SelectInsert");
    }
    void InsertsChanged() override { host::ReportUninstalledCall("shell::TPanelTools::InsertsChanged"); }
    bool DocumentMapShown() override
    {
        host::ReportUninstalledCall("shell::TPanelTools::DocumentMapShown");
        return false;
    }
    bool MapSelectionCanMove(int32_t) override
    {
        host::ReportUninstalledCall("shell::TPanelTools::MapSelectionCanMove");
        return false;
    }
    int32_t SelectedSection() override
    {
        host::ReportUninstalledCall("shell::TPanelTools::SelectedSection");
        // Zero would be a valid section index, so "none" has to be -1.
        return -1;
    }
};

/// The page setup dialog's "Par dé&faut..." changes the template of new documents.
class TPageSetupHost final : public dialogs::TFormatDialogHost {
public:
    // The three copied-format calls go to the local host, so a format copied in one dialog is
    // found in the others that use that host. Only ApplyToTemplate differs.
    bool HasCopiedCharFormat() const override
    {
        return dialogs::LocalFormatDialogHost().HasCopiedCharFormat();
    }
    model::TCharFormat CopiedCharFormat() const override
    {
        return dialogs::LocalFormatDialogHost().CopiedCharFormat();
    }
    void CopyCharFormat(const model::TCharFormat& format) override
    {
        dialogs::LocalFormatDialogHost().CopyCharFormat(format);
    }
    bool ApplyToTemplate(std::string_view message, const std::function<void(model::TDoc&)>& apply) override
    {
        return ApplyToDefaultTemplate(message, apply, TemplatesFolder());
    }
};

// Unlike the fallbacks above, this one opens the real dialogs, so page setup and text entry work
// with nothing installed.
class TNullFormatDialogs final : public TFormatDialogTools {
public:
    bool ShowPageSetupDialog(model::TDoc& doc, model::TPageParams& setup, int32_t& scope) override
    {
        // Lives on the stack for this one call, so the dialog must not keep a reference to it
        // after returning.
        TPageSetupHost host;
        // The dialog starts from the whole document; the value the caller left in `scope` is not
        // read.
        model::TApplyTo chosen = model::TApplyTo::WholeDocument;
        // On cancel `scope` is left untouched, so callers may use it only after true.
        if (!dialogs::ShowPageFormatDialog(doc, setup, chosen, host, SectionPanelScope()))
            return false;
        scope = int32_t(chosen);
        return true;
    }
    bool EditString(std::u16string& text, std::u16string_view caption, int32_t maxLength,
                    const std::function<bool(const std::u16string&)>& validate) override
    {
        return dialogs::EditString(text, caption, maxLength, validate);
    }
    /// The picture dialog is modal: no menu of the program is made while it shows.
    bool PictureDialogShown() override { return false; }
};

class TNullToolDialogs final : public TToolDialogTools {
public:
    /// The shell's own project save dialog, as for a new project.
    bool AskProjectFileName(std::u16string& path) override { return AskSaveProjectPath(path); }
};

/// Kept to the end of the program, so that nothing that runs at exit meets a destroyed one.
struct TNulls {
    TNullWebExport WebExport;
    TNullLanguage Language;
    TNullPanels Panels;
    TNullFormatDialogs FormatDialogs;
    TNullToolDialogs ToolDialogs;
};

} // namespace

static TNulls& Nulls()
{
    // Allocated and never deleted, so no destructor runs at exit and the references held by the
    // slots stay valid to the end.
    static auto* nulls = new TNulls;
    return *nulls;
}

// Returns the fallback itself rather than what CommandServices().Language() gives. A partly built
// service that passes calls on would otherwise reach itself again and recurse without end.
TLanguageTools& UnbuiltLanguageTools()
{
    return Nulls().Language;
}

TWebExportTools::~TWebExportTools() = default;
TLanguageTools::~TLanguageTools() = default;
TPanelTools::~TPanelTools() = default;
TFormatDialogTools::~TFormatDialogTools() = default;
TToolDialogTools::~TToolDialogTools() = default;

// A box destroyed while its menu is open takes itself out, so the menu's commands can't reach a
// dead object.
THintBoxMenuTarget::~THintBoxMenuTarget()
{
    ClearHintBoxMenuTarget(this);
}

// Not owned: the box is never deleted through this pointer. Null means that no box has its menu
// open.
static THintBoxMenuTarget* g_hintBox = nullptr;

void SetHintBoxMenuTarget(THintBoxMenuTarget* box)
{
    g_hintBox = box;
}

void ClearHintBoxMenuTarget(const THintBoxMenuTarget* box)
{
    // Compared first because another box may have taken over: if A was set, then B, destroying A
    // leaves B in place.
    if (g_hintBox == box)
        g_hintBox = nullptr;
}

THintBoxMenuTarget* HintBoxMenuTarget()
{
    return g_hintBox;
}

// Each slot gets the registry, the expression that reaches it as its name, and its fallback.
// Calling Nulls() here creates the fallbacks before the registry is complete, so they exist before
// any command can ask for a service.
TCommandServices::TCommandServices()
    : m_webExport(*this, "shell::CommandServices().WebExport()", Nulls().WebExport),
      m_language(*this, "shell::CommandServices().Language()", Nulls().Language),
      m_panels(*this, "shell::CommandServices().Panels()", Nulls().Panels),
      m_formatDialogs(*this, "shell::CommandServices().FormatDialogs()", Nulls().FormatDialogs),
      m_toolDialogs(*this, "shell::CommandServices().ToolDialogs()", Nulls().ToolDialogs)
{
}

TCommandServices::~TCommandServices() = default;

// Goes through the slots one by one, so a slot added to the class needs its own line here.
void TCommandServices::Reset()
{
    m_webExport.Reset();
    m_language.Reset();
    m_panels.Reset();
    m_formatDialogs.Reset();
    m_toolDialogs.Reset();
}

TCommandServices& CommandServices()
{
    // Never deleted, like the fallbacks, so code that runs at exit can still ask for a service.
    static auto* registry = new TCommandServices;
    return *registry;
}

} // namespace shell
