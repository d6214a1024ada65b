// The document window's registry and the null object of every interface it holds.

#include "docwindow/Services.h"

#include "model/TDocPosition.h"

namespace docwindow {

TDocWindowState::~TDocWindowState() = default;
TDocWindowSounds::~TDocWindowSounds() = default;
TDocWindowCommands::~TDocWindowCommands() = default;
TDocWindowPopups::~TDocWindowPopups() = default;
TDocWindowStatus::~TDocWindowStatus() = default;
TDocWindowDocuments::~TDocWindowDocuments() = default;
TDocWindowShell::~TDocWindowShell() = default;
TLanguageTools::~TLanguageTools() = default;
TMouseShell::~TMouseShell() = default;
TDragDropShell::~TDragDropShell() = default;

// Called by the null objects where a request would otherwise be lost without a trace, such as
// running a command or closing a document. Questions, and notifications that can be dropped, get a
// neutral answer without a report.
static void Missing(const char* call)
{
    host::ReportUninstalledCall(call);
}

namespace {

/// The default options, no sounds, no commands, no pop-ups and no dispatcher.
class TNullShell final : public TDocWindowShell {
public:
    TDocFormOptions Options() override { return {}; }
    bool IsCustomizingToolbars() override { return false; }
    bool IsEmergencyHandlingActive() override { return false; }
    bool IsStartupOpeningActive() override { return false; }
    bool IsFindRunning() override { return false; }
    bool IsClosingForDriveRemoval() override { return false; }
    // A caller that asks this first does not get as far as PlaySound, which reports the call.
    bool HasSound(int32_t) override { return false; }
    void PlaySound(int32_t, bool) override { Missing("docwindow::TDocWindowShell::PlaySound"); }
    bool CanMixSounds() override { return true; }
    void MuteSounds(bool) override {}
    void MarkSoundRepeat(int32_t) override {}
    void ExecuteCommand(TCommandId) override { Missing("docwindow::TDocWindowShell::ExecuteCommand"); }
    // Every command counts as disabled, so code that checks before executing stays clear of the
    // report in ExecuteCommand.
    bool IsCommandEnabled(TCommandId) override { return false; }
    std::u16string CommandHint(TCommandId) override { return {}; }
    std::u16string CommandCaption(TCommandId) override { return {}; }
    bool IsPopupShown(TTypingPopup) override { return false; }
    void HidePopup(TTypingPopup) override {}
    void HideTypingPopups() override {}
    void RefreshTypingPopups(model::TDoc&, bool) override {}
    bool PopupListKey(TTypingPopup, uint16_t) override { return false; }
    bool PopupEnter(model::TDoc&, TTypingPopup) override { return false; }
    void SetStatusMessage(std::u16string_view) override {}
    void StampActivityTime() override {}
    void RequestUIUpdate() override {}
    void RefreshMainMenuSoon() override {}
    void RequestCursorRefresh() override {}
    // The document is not closed; the call is merely reported.
    void CloseDocument(model::TDoc&) override { Missing("docwindow::TDocWindowShell::CloseDocument"); }
    void DocumentActivated(model::TDoc&) override {}
    // Null here and -1 from FastNavigationParagraph both stand for a slot that holds nothing,
    // whatever its number.
    model::TDoc* FastNavigationDocument(int32_t) override { return nullptr; }
    void FreeFastNavigationSlot(int32_t) override
    {
        Missing("docwindow::TDocWindowShell::FreeFastNavigationSlot");
    }
    int32_t FastNavigationParagraph(int32_t) override { return -1; }
};

/// No checker: words are accepted, nothing is corrected, no languages are known.
class TNullLanguage final : public TLanguageTools {
public:
    void CheckWordAtCaret(model::TDoc&, bool) override {}
    bool CheckPendingWord(model::TDoc&) override { return true; }
    // With false the range is left untouched, so a caller must not read it.
    bool PendingMisspelledWord(model::TDoc&, model::TDocRange&) override { return false; }
    TCheckedWord WordAtCaret(model::TDoc&) override
    {
        // HasChecker is cleared explicitly and the other fields keep their defaults, so a caller
        // can tell a missing checker from a word that was checked.
        TCheckedWord word;
        word.HasChecker = false;
        return word;
    }
    bool AutocorrectTyped(model::TDoc&, char16_t) override { return false; }
    std::vector<std::u16string> UserDictionaries() override { return {}; }
    std::vector<model::TLanguageId> LanguageHistory() override { return {}; }
    std::u16string LanguageName(model::TLanguageId) override { return {}; }
    // This and the four methods after it would change a text, a dictionary or a language setting.
    // They do nothing but report, and the caller gets no sign of it, since they return void.
    void ReplaceWord(model::TDoc&, const TCheckedWord&, std::u16string_view) override
    {
        Missing("docwindow::TLanguageTools::ReplaceWord");
    }
    void AddToDictionary(const TCheckedWord&, int32_t) override
    {
        Missing("docwindow::TLanguageTools::AddToDictionary");
    }
    void EditDictionary(const TCheckedWord&, int32_t) override
    {
        Missing("docwindow::TLanguageTools::EditDictionary");
    }
    void AddAutocorrectEntry(const TCheckedWord&, std::u16string_view) override
    {
        Missing("docwindow::TLanguageTools::AddAutocorrectEntry");
    }
    void SetWordLanguage(model::TDoc&, model::TLanguageId) override
    {
        Missing("docwindow::TLanguageTools::SetWordLanguage");
    }
};

/// No parameterised commands, no palette, no menus, every sound enabled.
class TNullMouseShell final : public TMouseShell {
public:
    void ExecuteCommandParam(TCommandId, const TCommandParam&) override
    {
        Missing("docwindow::TMouseShell::ExecuteCommandParam");
    }
    void AddPickedFormat(const model::TCharFormat&) override
    {
        Missing("docwindow::TMouseShell::AddPickedFormat");
    }
    // Null whatever the name, so callers have to test the menu before showing it.
    platform::TPopupMenu* NamedPopupMenu(std::string_view) override { return nullptr; }
    bool IsSoundDisabled(int32_t) override { return false; }
};

/// A drag offers nothing and dropped files are not opened.
class TNullDragDropShell final : public TDragDropShell {
public:
    std::vector<std::string> DragFormats(model::TDoc&) override { return {}; }
    // False says that nothing was rendered; the output string is not written.
    bool RenderSelection(model::TDoc&, std::string_view, std::string&) override { return false; }
    void OpenDroppedFiles(const std::vector<std::u16string>&, int32_t) override
    {
        Missing("docwindow::TDragDropShell::OpenDroppedFiles");
    }
};

// Groups one null object per interface, so that they are created together and live equally long.
struct TNulls {
    TNullShell Shell;
    TNullLanguage Language;
    TNullMouseShell Mouse;
    TNullDragDropShell DragDrop;
};

} // namespace

// Built on the first call and deliberately not deleted: the registry holds references into it,
// which must stay valid even while other static objects are destroyed at the program's end.
static TNulls& Nulls()
{
    static auto* nulls = new TNulls;
    return *nulls;
}

// Each slot is given the registry, the name of its accessor and the null object for its interface.
// Calling Nulls() here makes sure that the null objects exist before a slot refers to them,
// whatever the order in which static objects are set up.
TDocWindowRegistry::TDocWindowRegistry()
    : m_shell(*this, "docwindow::Services().Shell()", Nulls().Shell),
      m_language(*this, "docwindow::Services().Language()", Nulls().Language),
      m_mouse(*this, "docwindow::Services().Mouse()", Nulls().Mouse),
      m_dragDrop(*this, "docwindow::Services().DragDrop()", Nulls().DragDrop)
{
}
TDocWindowRegistry::~TDocWindowRegistry() = default;

// Goes through the slots one by one, so a service added to the constructor needs its line here
// too, or it would keep its state across a reset.
void TDocWindowRegistry::Reset()
{
    m_shell.Reset();
    m_language.Reset();
    m_mouse.Reset();
    m_dragDrop.Reset();
}

// One registry for the whole program, made on first use. Like the null objects it is not deleted,
// so a destructor that runs late can still call it.
TDocWindowRegistry& Services()
{
    static auto* registry = new TDocWindowRegistry();
    return *registry;
}

} // namespace docwindow
