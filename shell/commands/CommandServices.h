#pragma once

// What the commands call in the layers above the shell: the HTML and e-book export, the language
// tools, the side panels, the formatting dialogs and the tool and option dialogs. Each is one
// interface in the commands' registry; until its layer installs it, its null object tells the user
// that the running command is not available yet and answers Cancel.

#include "host/base/ServiceRegistry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
struct TPageParams;
} // namespace model

namespace shell {

/// The HTML and e-book export dialogs of a document.
class TWebExportTools {
public:
    virtual ~TWebExportTools();
    /// The save-as-web-page dialog (SaveAsWebPage); false when cancelled.
    virtual bool SaveAsWebPage(model::TDoc& doc) = 0;
    /// The e-book export dialog (SaveAsEbook); false when cancelled.
    virtual bool ExportEbook(model::TDoc& doc) = 0;
};

/// The spell checker's document check, autocorrection, the typing assistant and the default language.
class TLanguageTools {
public:
    virtual ~TLanguageTools();
    /// The spelling check of the whole document (SpellCheck).
    virtual bool CheckSpelling(model::TDoc& doc) = 0;
    /// The autocorrection options of a language, with a word to add (AutoReplaceOptions, AutoCorrectOptions).
    virtual bool ShowAutocorrectOptions(uint16_t language, std::u16string_view word) = 0;
    /// Autocorrects the document or its selection (AutoCorrect).
    virtual bool AutocorrectDocument(model::TDoc& doc) = 0;
    /// The typing assistant's word list of the selection's language (TypingAssistance).
    /// `switchOnChecking` switches on checking as you type, which the assistant needs; true when on.
    virtual bool ShowTypingAssistant(uint16_t language, const std::function<bool()>& switchOnChecking) = 0;
    /// A spell checker exists for the language (a question: the null object answers no, silently).
    virtual bool HasSpellChecker(uint16_t language) = 0;
    /// Adds texts to the typing assistant's words of a language (AddToTypingAssistance): a known text is used
    /// once more, a new one goes in as the spell checker spells it.
    virtual void AddTypingAssistantWords(uint16_t language, const std::vector<std::u16string>& texts) = 0;
    /// The default language dialog (DefaultLanguage).
    virtual bool ChooseDefaultLanguage(model::TDoc& doc) = 0;
    /// The spell checker ignores words the user told it to (a question: the null object answers no).
    virtual bool HasIgnoredWords() = 0;
};

/// The language tools of the layers not built yet (each call says so); a service built for some
/// of the calls passes the others on to it.
TLanguageTools& UnbuiltLanguageTools();

/// The control board and its pages, find and replace, and the inserts.
class TPanelTools {
public:
    virtual ~TPanelTools();
    /// The path of the insert selected on the inserts page; empty when none (a question: the null
    /// object answers without a word).
    virtual std::u16string SelectedInsert() = 0;
    /// Makes another insert the selected one and tells the page its collections changed.
    virtual void SelectInsert(std::u16string_view path) = 0;
    virtual void InsertsChanged() = 0;
    /// The document map: whether it is shown, and whether its selected headings can all move one
    /// level up (-1) or down (+1) (questions: the null object answers "not shown").
    virtual bool DocumentMapShown() = 0;
    virtual bool MapSelectionCanMove(int32_t direction) = 0;
    /// The index of the section highlighted on the sections page; -1 for none (a question).
    virtual int32_t SelectedSection() = 0;
};

/// The formatting dialogs, each on OK having applied what the user chose.
class TFormatDialogTools {
public:
    virtual ~TFormatDialogTools();
    /// The page setup dialog (PageSetup) on `setup`; `scope` receives the chosen "apply to" choice.
    virtual bool ShowPageSetupDialog(model::TDoc& doc, model::TPageParams& setup, int32_t& scope) = 0;
    /// The one-line entry dialog: true on OK with `text` changed; at most `maxLength` characters (0 no
    /// limit); `validate` refuses a text (it says why itself).
    virtual bool EditString(std::u16string& text, std::u16string_view caption, int32_t maxLength,
                            const std::function<bool(const std::u16string&)>& validate) = 0;
    /// The picture format dialog is open (a question: the null object answers no).
    virtual bool PictureDialogShown() = 0;
};

/// The tool and option dialogs.
class TToolDialogTools {
public:
    virtual ~TToolDialogTools();
    /// The project save dialog, proposing `path`; true on OK with `path` the chosen file.
    virtual bool AskProjectFileName(std::u16string& path) = 0;
};

/// The commands' registry of the layers above the shell. Not owned.
class TCommandServices final : public host::TServiceRegistry {
public:
    TCommandServices();
    ~TCommandServices();

    TWebExportTools& WebExport() const { return m_webExport.Get(); }
    TLanguageTools& Language() const { return m_language.Get(); }
    TPanelTools& Panels() const { return m_panels.Get(); }
    TFormatDialogTools& FormatDialogs() const { return m_formatDialogs.Get(); }
    TToolDialogTools& ToolDialogs() const { return m_toolDialogs.Get(); }

    void Install(TWebExportTools* service) { m_webExport.Install(service); }
    void Install(TLanguageTools* service) { m_language.Install(service); }
    void Install(TPanelTools* service) { m_panels.Install(service); }
    void Install(TFormatDialogTools* service) { m_formatDialogs.Install(service); }
    void Install(TToolDialogTools* service) { m_toolDialogs.Install(service); }
    void Uninstall(const TWebExportTools* service) { m_webExport.Uninstall(service); }
    void Uninstall(const TLanguageTools* service) { m_language.Uninstall(service); }
    void Uninstall(const TPanelTools* service) { m_panels.Uninstall(service); }
    void Uninstall(const TFormatDialogTools* service) { m_formatDialogs.Uninstall(service); }
    void Uninstall(const TToolDialogTools* service) { m_toolDialogs.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TWebExportTools> m_webExport;
    host::TServiceSlot<TLanguageTools> m_language;
    host::TServiceSlot<TPanelTools> m_panels;
    host::TServiceSlot<TFormatDialogTools> m_formatDialogs;
    host::TServiceSlot<TToolDialogTools> m_toolDialogs;
};

/// A rich hint box (the reveal-formatting and sections pages of the control board) while its
/// "HYPERBOX" menu is open: the menu's commands, MapExpandAll "Développer tout" and MapCollapseAll "Réduire
/// tout", go to it.
class THintBoxMenuTarget {
public:
    virtual ~THintBoxMenuTarget();
    virtual void HintBoxMenuCommand(int32_t id) = 0;
};

/// The box shows its menu (`box`), or the box goes away (nullptr, or its own address: a box clears
/// only itself).
void SetHintBoxMenuTarget(THintBoxMenuTarget* box);
void ClearHintBoxMenuTarget(const THintBoxMenuTarget* box);
THintBoxMenuTarget* HintBoxMenuTarget();

/// The registry of the program.
TCommandServices& CommandServices();

/// Tells the user that the command they asked for (the outermost one running) is not available in
/// this version, by its name.
void TellNotYetAvailable();

} // namespace shell
