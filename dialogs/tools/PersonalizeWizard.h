#pragma once

// "Personnalisation express": nine steps that set up the look of the program, each choice applied
// to the live program at once so that the user sees it behind the wizard; Annuler puts everything
// back. The controller holds no widget; what it needs of the program comes through a small
// interface the shell gives.

#include "platform/dialogs/DialogForms.h"
#include "platform/ui/InterfaceLook.h"

#include "dialogs/CheckState.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct TGlobalDynamicOptions;
}

namespace dialogs {

/// What the wizard asks of the program.
class TPersonalizeHost {
public:
    virtual ~TPersonalizeHost();
    virtual void RunCommand(int32_t command) = 0;
    virtual bool IsCommandChecked(int32_t command) = 0;
    /// The active toolbar style's button size (0..2) and compact spacing; a change marks the
    /// settings modified and rebuilds the bars.
    virtual uint8_t ButtonSize() = 0;
    virtual bool CompactSpacing() = 0;
    virtual void SetButtons(uint8_t size, bool compact) = 0;
    /// The bars rebuilt and the interface refreshed after an option changed.
    virtual void Refresh() = 0;
    /// Copies of both toolbar settings and of the sound settings, and putting them back.
    virtual void SaveCopies() = 0;
    virtual void RestoreCopies() = 0;
    /// The tool windows hidden and the main window maximised (window animation off meanwhile); and
    /// the main window's state of before.
    virtual void PrepareMainWindow() = 0;
    virtual void RestoreMainWindow() = 0;
    /// Automatic backups and recovery copies suspended, and resumed.
    virtual void SuspendBackups(bool suspended) = 0;
    /// Checking as you type and the typing assistant: their state, and switching them.
    virtual bool TypingHelpersOn() = 0;
    virtual void SetTypingHelpers(bool on) = 0;
    virtual int32_t OpenDocumentCount() = 0;
    /// A new document, made active; a handle for CloseDocument (0 when none could be made).
    virtual uintptr_t NewDocument() = 0;
    /// Closed without questions.
    virtual void CloseDocument(uintptr_t document) = 0;
    /// The view mode of the active document; none without one.
    virtual std::optional<model::TViewMode> ActiveViewMode() = 0;
    /// The font and size (half points) at the start of the default template of the default format;
    /// false when it cannot be read.
    virtual bool ReadTemplateFont(std::u16string& font, int32_t& halfPoints) = 0;
    /// Applies them to the template's main text and saves it.
    virtual void WriteTemplateFont(const std::u16string& font, int32_t halfPoints) = 0;
    /// The active document's main text takes the font and size.
    virtual void ApplyFontToActiveDocument(const std::u16string& font, int32_t halfPoints) = 0;
    /// A character of the demonstration typed into the active document; the typing undone.
    virtual void TypeDemonstration(char16_t character) = 0;
    virtual void UndoDemonstration() = 0;
    /// The typing sounds: offered (the sound scheme file is there and no other scheme is set), on,
    /// switched.
    virtual bool TypingSoundsOffered() = 0;
    virtual bool TypingSoundsOn() = 0;
    virtual void SetTypingSounds(bool on) = 0;
    /// The elements that blink a red frame (HighlightBits); 0 none.
    virtual void SetHighlight(uint32_t bits) = 0;
    virtual void ShowHelp(uint32_t topic) = 0;
    virtual std::vector<std::u16string> FontNames() = 0;
    /// Whether the desktop reports a light or dark setting.
    virtual bool SystemReportsColourScheme() = 0;
};

/// The elements that blink while their step shows: the interface's own bits.
namespace HighlightBits = platform::HighlightBits;

constexpr int32_t PersonalizeStepCount = 9;

/// The demonstration text typed at the font step.
constexpr char16_t DemonstrationText[] = u"Lorem ipsum dolor sit amet, consectetur adipiscing elit.";

/// What the form shows.
struct TPersonalizeState {
    int32_t Step = 0;
    std::u16string Title;
    std::u16string StepText; ///< "%d de %d"
    bool BackVisible = false;
    std::u16string NextCaption;
    bool InfoVisible = false;
    // Step 0..4.
    bool Classic = false;
    uint8_t ButtonSize = 0;
    bool CompactSpacing = true;
    bool DocBarShown = true;
    uint8_t DocBarPosition = 2;
    bool NoDocBarForOneDocument = false;
    bool AutoHideToolbars = false;
    bool BoardShown = true;
    uint8_t BoardSide = 0;
    // Step 5..8.
    uint8_t ColourMode = 0;
    bool ColourModeFollowsSystem = false;
    bool AutomaticColourVisible = false;
    /// The predefined colour scheme equal to the current mode's; -1 for none.
    int32_t ColourScheme = -1;
    /// On with both rulers, grey with one.
    TCheckState Rulers = TCheckState::Off;
    std::u16string Font;
    int32_t HalfPoints = 22;
    bool SoundsVisible = false;
    bool SoundsOn = false;
    bool Backups = false;
};

class TPersonalizeWizard {
public:
    /// Opens: leaves full screen and print preview, saves the options, suspends backups, prepares the
    /// main window, takes the copies and switches the typing helpers off.
    TPersonalizeWizard(TPersonalizeHost& host, bool firstStart);
    ~TPersonalizeWizard();
    TPersonalizeWizard(const TPersonalizeWizard&) = delete;
    TPersonalizeWizard& operator=(const TPersonalizeWizard&) = delete;

    TPersonalizeState State() const;
    int32_t Step() const { return m_step; }
    /// "&Suite >" (on the last step it finishes with OK: true returned then).
    bool Next();
    void Back();
    /// "Plus d'&infos...".
    void ShowInfo();
    /// "Annuler" or closing the window: the question, then closed as cancelled; false on Non.
    bool Cancel();
    bool Finished() const { return m_finished; }
    /// Closes: with OK the choices stay, else everything is put back; then what the wizard set up for
    /// its own time goes.
    void Close(bool ok);
    /// The documents the wizard made.
    const std::vector<uintptr_t>& CreatedDocuments() const { return m_created; }

    // The steps' controls.
    void SetClassic(bool classic);
    void SetButtonSize(uint8_t size);
    void SetCompactSpacing(bool compact);
    void SetDocBarShown(bool shown);
    void SetDocBarPosition(uint8_t position);
    void SetNoDocBarForOneDocument(bool on);
    void SetAutoHideToolbars(bool on);
    void SetBoardShown(bool shown);
    /// 0 left, 1 right, 2 both.
    void SetBoardSide(uint8_t side);
    void SetColourMode(uint8_t mode);
    /// "Basculer automatiquement entre les modes Clair et Sombre": on, the mode the desktop says.
    void SetColourModeFollowsSystem(bool on);
    /// "Mo&dèle de couleurs :": a predefined scheme's colours go into the current mode.
    void SetColourScheme(int32_t index);
    /// The interface-colour picker set and applied a colour of the current mode.
    void InterfaceColourChanged();
    void SetRulers(bool shown);
    void SetFont(const std::u16string& font, int32_t halfPoints);
    void SetTypingSounds(bool on);
    void SetBackups(bool on);
    /// "&Personnaliser..." of the backups step.
    void CustomizeBackups();

    /// The 50 ms timer: the blinking frames and the typing of the demonstration; `nowMs` a monotonic
    /// clock, `random` a number for the typing pauses.
    void Tick(int64_t nowMs, uint32_t random);

    /// The information shown at the first start once the wizard closed; empty at a later run.
    std::string ClosingMessage() const;

private:
    void GoTo(int32_t step);
    void LeaveStep();
    void MakeDocuments(bool needOwn);

    TPersonalizeHost& m_host;
    bool m_firstStart;
    std::unique_ptr<platform::TGlobalDynamicOptions> m_saved;
    std::u16string m_templateFont;
    int32_t m_templateSize = 22;
    std::u16string m_font;
    int32_t m_size = 22;
    bool m_typingHelpers = false;
    bool m_horizontalRuler = false;
    bool m_verticalRuler = false;
    uint8_t m_savedViewMode = 0;
    std::optional<model::TViewMode> m_savedDocViewMode;
    std::vector<uintptr_t> m_created;
    int32_t m_step = 0;
    bool m_finished = false;
    bool m_ok = false;
    // The timer's state.
    int64_t m_nextBlink = 0;
    bool m_blinkOn = false;
    int64_t m_nextChar = -1;
    size_t m_typed = 0;
};

/// The wizard's form on its stored layout.
class TPersonalizeForm : public platform::TFormEx {
public:
    TPersonalizeForm(platform::TComponent* owner, TPersonalizeWizard& wizard, TPersonalizeHost& host);
    ~TPersonalizeForm() override;
    const char* ClassName() const override { return "TPersonalizeForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    void ShowState();
    TPersonalizeWizard& Wizard() { return m_wizard; }

private:
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    void Act(const std::function<void()>& action);
    /// The left band (the step and the progress) and the top band (the step's title).
    void PaintBands();

    TPersonalizeWizard& m_wizard;
    std::vector<std::u16string> m_fonts;
    uintptr_t m_timer = 0;
    bool m_filling = false;
};

/// Runs the wizard modally, then shows the closing information at the first start.
void ShowPersonalizeWizard(TPersonalizeHost& host, bool firstStart);

} // namespace dialogs
