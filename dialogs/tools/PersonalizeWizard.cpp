/*
 * Runs the steps of the personalization and applies each choice at once to the live options or
 * through the host, so that the user sees its effect in the main window. The constructor saves
 * what may have to come back, the setters change it, and State reads it again for the form. GoTo
 * handles each change of step, while Tick, driven from outside, blinks the element concerned and
 * types a sample text. Everything ends in Close, which keeps or takes back the choices and in both
 * cases removes the wizard's temporary documents and settings.
 */
#include "dialogs/tools/PersonalizeWizard.h"

#include "host/base/Utf.h"
#include "platform/CommandIds.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using platform::Id;
using platform::TCommandId;

TPersonalizeHost::~TPersonalizeHost() = default;

namespace {

// A HelpId of 0 means that the step has no help: State then hides the information button and
// ShowInfo does nothing.
struct TStepInfo {
    const char16_t* Title;
    uint32_t HelpId;
};
// The index is the step number, which GoTo, LeaveStep and Tick compare with literals (2 for the
// documents, 7 for the text) and which names the form's panels. Moving an entry means changing all
// of these.
constexpr TStepInfo Steps[PersonalizeStepCount] = {{u"Style des barres d'outils", 223000},
                                                   {u"Boutons de barres d'outils", 0},
                                                   {u"Barre des documents", 223100},
                                                   {u"Barres d'outils masquées automatiquement", 0},
                                                   {u"Le pupitre de commande", 222100},
                                                   {u"Couleurs", 0},
                                                   {u"Règles", 223200},
                                                   {u"Texte du document", 0},
                                                   {u"Sauvegardes", 31000}};

/// Documents are made until this many are open before the document bar and the font steps.
constexpr int32_t DemonstrationDocuments = 10;
/// View Flags: no document bar for a single document. LoadSave Flags: automatic backups.
constexpr uint32_t NoDocBarForOneDocument = 1u << 8;
constexpr uint32_t AutomaticBackups = 1u << 4;

} // namespace

// Prepares the main window for the demonstration. The order matters: a value is saved before the
// line that changes it, because Close relies on these copies.
TPersonalizeWizard::TPersonalizeWizard(TPersonalizeHost& host, bool firstStart)
    : m_host(host), m_firstStart(firstStart), m_saved(std::make_unique<platform::TGlobalDynamicOptions>())
{
    // Full screen and print preview are left before the options are copied, so the state a cancel
    // returns to is taken after them. Close does not turn them on again.
    if (m_host.IsCommandChecked(Id(TCommandId::FullScreen)))
        m_host.RunCommand(Id(TCommandId::FullScreen));
    if (m_host.IsCommandChecked(Id(TCommandId::PrintPreview)))
        m_host.RunCommand(Id(TCommandId::PrintPreview));
    platform::CopyOptionSet(platform::LiveOptions(), *m_saved);
    // The rulers are remembered apart from the options because Close puts them back through their
    // commands.
    m_horizontalRuler = m_host.IsCommandChecked(Id(TCommandId::ShowHorizontalRuler));
    m_verticalRuler = m_host.IsCommandChecked(Id(TCommandId::ShowVerticalRuler));
    platform::BackupColorModes();
    m_host.SuspendBackups(true);
    m_host.PrepareMainWindow();
    platform::TViewOptions& view = platform::ViewOptions();
    // Changed after the copy, so a cancel brings the earlier value back. SetAutoHideToolbars
    // writes the same 1 for toolbars that stay shown and 2 for hidden ones.
    if (view.Toolbars[0] != 1)
        view.Toolbars[0] = 1;
    m_host.Refresh();
    m_host.SaveCopies();
    m_typingHelpers = m_host.TypingHelpersOn();
    // Switched off only if they were on; Close uses the same flag, so helpers that were off are
    // not switched on at the end.
    if (m_typingHelpers)
        m_host.SetTypingHelpers(false);
    // Kept apart from m_saved, which is copied back as a whole only on a cancel; the view mode has
    // to return after OK too.
    m_savedViewMode = platform::LiveOptions().ViewMode;
    platform::LiveOptions().ViewMode = 0;
    // Without a value, neither the switch here nor the return in Close takes place.
    m_savedDocViewMode = m_host.ActiveViewMode();
    if (m_savedDocViewMode && *m_savedDocViewMode != model::TViewMode::PageLayout)
        m_host.RunCommand(Id(TCommandId::PageLayoutView));
    // If the template's font cannot be read, Arial at 22 half points, that is 11 pt, stands in.
    // These values are also what Close compares with, so an untouched font is not written to the
    // template.
    if (!m_host.ReadTemplateFont(m_templateFont, m_templateSize)) {
        m_templateFont = u"Arial";
        m_templateSize = 22;
    }
    m_font = m_templateFont;
    m_size = m_templateSize;
}

// A wizard destroyed before its end is treated as cancelled, so the options, the documents and the
// main window do not stay in their demonstration state.
TPersonalizeWizard::~TPersonalizeWizard()
{
    if (!m_finished)
        Close(false);
}

// Built afresh at each call from the live options and the host, so a change made by a command also
// appears. Only the step, the font and the size come from the wizard's own members.
TPersonalizeState TPersonalizeWizard::State() const
{
    const platform::TViewOptions& view = platform::ViewOptions();
    TPersonalizeState state;
    state.Step = m_step;
    state.Title = Steps[m_step].Title;
    // Steps count from 0 inside and from 1 on screen: step 4 reads "5 de 9".
    state.StepText =
        host::Utf8ToUtf16(std::to_string(m_step + 1) + " de " + std::to_string(PersonalizeStepCount));
    state.BackVisible = m_step > 0;
    state.NextCaption = m_step + 1 == PersonalizeStepCount ? u"&Terminer" : u"&Suite >";
    state.InfoVisible = Steps[m_step].HelpId != 0;
    state.Classic = view.Toolbars[1] == 1;
    state.ButtonSize = m_host.ButtonSize();
    state.CompactSpacing = m_host.CompactSpacing();
    state.DocBarShown = view.DocBar[0] != 0;
    state.DocBarPosition = view.DocBar[1];
    state.NoDocBarForOneDocument = (view.Flags & NoDocBarForOneDocument) != 0;
    state.AutoHideToolbars = view.Toolbars[0] == 2;
    state.BoardShown = view.ControlBoard[0] != 0;
    // Limited to the three sides that exist, so that one of the form's radio buttons matches even
    // a larger stored value.
    state.BoardSide = std::min<uint8_t>(view.ControlBoard[1], 2);
    const platform::TColorModeState& modes = platform::ColorModes();
    state.ColourMode = modes.Current;
    state.ColourModeFollowsSystem = modes.FollowSystem;
    state.AutomaticColourVisible = m_host.SystemReportsColourScheme();
    // The first scheme equal to the current mode's gives the index. Without a match, ColourScheme
    // keeps its initial value.
    const auto schemes = platform::ListBuiltInColorSchemes();
    for (size_t index = 0; index < schemes.size(); ++index)
        if (schemes[index].second == platform::CurrentColorMode().Scheme) {
            state.ColourScheme = int32_t(index);
            break;
        }
    const bool horizontal = m_host.IsCommandChecked(Id(TCommandId::ShowHorizontalRuler));
    const bool vertical = m_host.IsCommandChecked(Id(TCommandId::ShowVerticalRuler));
    state.Rulers = horizontal && vertical   ? TCheckState::On
                   : horizontal || vertical ? TCheckState::Grey
                                            : TCheckState::Off;
    state.Font = m_font;
    state.HalfPoints = m_size;
    state.SoundsVisible = m_host.TypingSoundsOffered();
    state.SoundsOn = m_host.TypingSoundsOn();
    state.Backups = (platform::LoadSaveOptions().Flags & AutomaticBackups) != 0;
    return state;
}

// Opens documents up to the demonstration count: with 3 open it makes 7. `needOwn` asks for at
// least one made by the wizard even if ten are open already, which makes an eleventh. Each is
// noted in m_created so that Close closes these and leaves the user's own.
void TPersonalizeWizard::MakeDocuments(bool needOwn)
{
    while (m_host.OpenDocumentCount() < DemonstrationDocuments || (needOwn && m_created.empty())) {
        const uintptr_t document = m_host.NewDocument();
        // A failed creation must end the loop, since the count would not grow and the condition
        // would stay true.
        if (document == 0)
            break;
        m_created.push_back(document);
    }
}

// Must run before m_step changes, because it looks at the step being left. It takes the frame away
// and removes the sample text if any was typed; -1 makes Tick draw a new delay when typing starts
// again.
void TPersonalizeWizard::LeaveStep()
{
    m_host.SetHighlight(0);
    m_blinkOn = false;
    if (m_step == 7 && m_typed > 0) {
        m_host.UndoDemonstration();
        m_typed = 0;
    }
    m_nextChar = -1;
}

void TPersonalizeWizard::GoTo(int32_t step)
{
    LeaveStep();
    // Documents are made only on the way forward; going back from step 8 to 7 adds none.
    if (step > m_step && (step == 2 || step == 7))
        MakeDocuments(step == 7);
    m_step = std::clamp(step, 0, PersonalizeStepCount - 1);
    // Done on arrival from either side, so the active document shows the chosen font before any
    // sample text is typed.
    if (m_step == 7)
        m_host.ApplyFontToActiveDocument(m_font, m_size);
}

// True tells the form that the wizard is finished and the dialog can end; false means that another
// step is to be shown.
bool TPersonalizeWizard::Next()
{
    if (m_finished)
        return true;
    if (m_step + 1 == PersonalizeStepCount) {
        Close(true);
        return true;
    }
    GoTo(m_step + 1);
    return false;
}

void TPersonalizeWizard::Back()
{
    if (m_step > 0 && !m_finished)
        GoTo(m_step - 1);
}

void TPersonalizeWizard::ShowInfo()
{
    if (Steps[m_step].HelpId != 0)
        m_host.ShowHelp(Steps[m_step].HelpId);
}

// True when the wizard is finished, including when it already was, in which case no question is
// asked. Any answer but Yes leaves everything as it is.
bool TPersonalizeWizard::Cancel()
{
    if (m_finished)
        return true;
    std::string text = "Voulez-vous vraiment annuler la personnalisation de Corvalen ?";
    if (m_firstStart)
        text += " Dans ce cas, Corvalen utilisera sa configuration par défaut.";
    if (platform::ShowMessageBox(text, platform::TMessageKind::Confirmation,
                                 platform::MessageButtons::Yes | platform::MessageButtons::No) !=
        platform::ModalResult::Yes)
        return false;
    Close(false);
    return true;
}

void TPersonalizeWizard::SetClassic(bool classic)
{
    m_host.RunCommand(Id(classic ? TCommandId::ToolbarsClassic : TCommandId::ToolbarsPartitioned));
}

// The host takes size and spacing together, so the one that does not change is read back from it;
// SetCompactSpacing does the same the other way round.
void TPersonalizeWizard::SetButtonSize(uint8_t size)
{
    m_host.SetButtons(std::min<uint8_t>(size, 2), m_host.CompactSpacing());
}

void TPersonalizeWizard::SetCompactSpacing(bool compact)
{
    m_host.SetButtons(m_host.ButtonSize(), compact);
}

void TPersonalizeWizard::SetDocBarShown(bool shown)
{
    platform::ViewOptions().DocBar[0] = shown ? 1 : 0;
    m_host.Refresh();
}

void TPersonalizeWizard::SetDocBarPosition(uint8_t position)
{
    platform::ViewOptions().DocBar[1] = std::min<uint8_t>(position, 4);
    m_host.Refresh();
}

void TPersonalizeWizard::SetNoDocBarForOneDocument(bool on)
{
    uint32_t& flags = platform::ViewOptions().Flags;
    flags = on ? flags | NoDocBarForOneDocument : flags & ~NoDocBarForOneDocument;
    m_host.Refresh();
}

void TPersonalizeWizard::SetAutoHideToolbars(bool on)
{
    platform::ViewOptions().Toolbars[0] = on ? 2 : 1;
    m_host.Refresh();
}

void TPersonalizeWizard::SetBoardShown(bool shown)
{
    // The command switches the board over, so it runs only when the board is not yet in the wanted
    // state.
    if ((platform::ViewOptions().ControlBoard[0] != 0) != shown)
        m_host.RunCommand(Id(TCommandId::ControlBoard));
}

void TPersonalizeWizard::SetBoardSide(uint8_t side)
{
    // Relies on the three side commands having consecutive numbers from BoardsLeft: side 2 runs
    // BoardsLeft + 2.
    m_host.RunCommand(Id(TCommandId::BoardsLeft) + std::min<uint8_t>(side, 2));
}

void TPersonalizeWizard::SetColourMode(uint8_t mode)
{
    platform::TColorModeState& modes = platform::ColorModes();
    // A mode chosen by hand ends the following of the system; the form then shows that box
    // unchecked.
    modes.FollowSystem = false;
    platform::SelectColorMode(std::min<uint8_t>(mode, 2));
    platform::ApplyColorMode();
    m_host.Refresh();
}

void TPersonalizeWizard::SetColourModeFollowsSystem(bool on)
{
    platform::TColorModeState& modes = platform::ColorModes();
    modes.FollowSystem = on;
    // Switching on takes the system's mode at once, 1 for dark and 0 for light. Switching off
    // keeps the mode that is in use.
    if (on)
        platform::SelectColorMode(platform::SystemUsesDarkApps() ? 1 : 0);
    platform::ApplyColorMode();
    m_host.Refresh();
}

void TPersonalizeWizard::SetColourScheme(int32_t index)
{
    const auto schemes = platform::ListBuiltInColorSchemes();
    if (index < 0 || size_t(index) >= schemes.size())
        return;
    platform::TColorModeState& modes = platform::ColorModes();
    // The scheme goes into the current mode only; the other modes keep theirs.
    modes.Modes[modes.Current].Scheme = schemes[size_t(index)].second;
    platform::ApplyColorMode();
    m_host.Refresh();
}

void TPersonalizeWizard::InterfaceColourChanged()
{
    m_host.Refresh();
}

void TPersonalizeWizard::SetRulers(bool shown)
{
    // Each ruler is compared on its own because the commands switch over. With only the horizontal
    // one shown, asking for both runs just the vertical command.
    for (const TCommandId ruler : {TCommandId::ShowHorizontalRuler, TCommandId::ShowVerticalRuler})
        if (m_host.IsCommandChecked(Id(ruler)) != shown)
            m_host.RunCommand(Id(ruler));
}

// Either part can be left out: an empty name keeps the font, and a size outside 2 to 2000 half
// points (1 to 1000 pt) keeps the size. Both are then applied together.
void TPersonalizeWizard::SetFont(const std::u16string& font, int32_t halfPoints)
{
    if (!font.empty())
        m_font = font;
    if (halfPoints >= 2 && halfPoints <= 2000)
        m_size = halfPoints;
    m_host.ApplyFontToActiveDocument(m_font, m_size);
}

void TPersonalizeWizard::SetTypingSounds(bool on)
{
    m_host.SetTypingSounds(on);
}

void TPersonalizeWizard::SetBackups(bool on)
{
    uint32_t& flags = platform::LoadSaveOptions().Flags;
    flags = on ? flags | AutomaticBackups : flags & ~AutomaticBackups;
}

void TPersonalizeWizard::CustomizeBackups()
{
    if (platform::LoadSaveOptions().Flags & AutomaticBackups)
        m_host.RunCommand(Id(TCommandId::BackupOptions));
}

// Drives the two animations without waiting: each keeps the time of its next change and a call
// before that time leaves it alone. `bit` stays 0 on steps with nothing to frame or when the
// element is hidden.
void TPersonalizeWizard::Tick(int64_t nowMs, uint32_t random)
{
    if (m_finished)
        return;
    const platform::TViewOptions& view = platform::ViewOptions();
    uint32_t bit = 0;
    switch (m_step) {
    case 0:
    case 1:
    case 3:
        bit = view.Toolbars[0] == 1 ? HighlightBits::Toolbars : 0;
        break;
    case 2:
        bit = view.DocBar[0] != 0 ? HighlightBits::DocumentBar : 0;
        break;
    case 4:
        bit = view.ControlBoard[0] != 0 ? HighlightBits::ControlBoards : 0;
        break;
    case 6:
        bit = State().Rulers != TCheckState::Off ? HighlightBits::Rulers : 0;
        break;
    default:
        break;
    }
    // About once a second the element's frame shows or goes.
    if (bit != 0 && nowMs >= m_nextBlink) {
        m_blinkOn = !m_blinkOn;
        m_host.SetHighlight(m_blinkOn ? bit : 0);
        // Half a second on and half a second off make the full second.
        m_nextBlink = nowMs + 500;
    }
    if (m_step != 7)
        return;
    // The first tick on this step only sets the time of the first character. The delay runs from
    // 100 to 799 ms: a random value of 1500 gives 100 + 1500 % 700 = 200.
    if (m_nextChar < 0) {
        m_nextChar = nowMs + 100 + int64_t(random % 700);
        return;
    }
    if (nowMs < m_nextChar)
        return;
    // The array's size counts the terminating zero, which must not be typed.
    constexpr size_t length = std::size(DemonstrationText) - 1;
    if (m_typed < length) {
        m_host.TypeDemonstration(DemonstrationText[m_typed++]);
    } else {
        // After the last character the text is undone and the font applied once more, then typing
        // starts over from the first character for as long as the step stays open.
        m_host.UndoDemonstration();
        m_host.ApplyFontToActiveDocument(m_font, m_size);
        m_typed = 0;
    }
    m_nextChar = nowMs + 100 + int64_t(random % 700);
}

// Ends the wizard once; later calls return at once. The first part depends on `ok`, while what
// follows it is undone in both cases.
void TPersonalizeWizard::Close(bool ok)
{
    if (m_finished)
        return;
    // Set before any command runs, so that a tick or a second Close arriving meanwhile finds the
    // wizard finished.
    m_finished = true;
    m_ok = ok;
    // The sample text is undone while its document is still open, before the documents are closed
    // below.
    LeaveStep();
    platform::TGlobalDynamicOptions& live = platform::LiveOptions();
    if (!ok) {
        // The rulers and the board's side by their commands, then every option as it was.
        const platform::TViewOptions& saved = *m_saved->View;
        // These comparisons need the present state, so they come before the options are copied
        // back.
        if (m_host.IsCommandChecked(Id(TCommandId::ShowHorizontalRuler)) != m_horizontalRuler)
            m_host.RunCommand(Id(TCommandId::ShowHorizontalRuler));
        if (m_host.IsCommandChecked(Id(TCommandId::ShowVerticalRuler)) != m_verticalRuler)
            m_host.RunCommand(Id(TCommandId::ShowVerticalRuler));
        if (platform::ViewOptions().ControlBoard[1] != saved.ControlBoard[1] && saved.ControlBoard[0] != 0)
            m_host.RunCommand(Id(TCommandId::BoardsLeft) + std::min<uint8_t>(saved.ControlBoard[1], 2));
        // Taken before the copy overwrites it: this is what the window shows now.
        const bool boardShown = platform::ViewOptions().ControlBoard[0] != 0;
        platform::CopyOptionSet(*m_saved, live);
        // The board's state follows the options back: its command shows or hides it.
        if (boardShown != (platform::ViewOptions().ControlBoard[0] != 0)) {
            platform::ViewOptions().ControlBoard[0] = boardShown ? 1 : 0;
            m_host.RunCommand(Id(TCommandId::ControlBoard));
        }
        m_host.RestoreCopies();
        platform::RestoreColorModes();
        platform::GetOptionsHolder().ApplyOptions();
    } else if (m_font != m_templateFont || m_size != m_templateSize) {
        // On OK the other choices are already in force; only the font still has to reach the
        // template, and only if it or the size changed.
        m_host.WriteTemplateFont(m_font, m_size);
    }
    for (const uintptr_t document : m_created)
        m_host.CloseDocument(document);
    m_created.clear();
    // Also after OK, so that the documents made for the demonstration leave no trace in this
    // index.
    live.NewDocIndex = m_saved->NewDocIndex;
    live.ViewMode = m_savedViewMode;
    // Only the two draft views need a command, since the constructor put the document in page
    // layout.
    if (m_savedDocViewMode == model::TViewMode::DraftPartial || m_savedDocViewMode == model::TViewMode::Draft)
        m_host.RunCommand(Id(m_savedDocViewMode == model::TViewMode::DraftPartial
                                 ? TCommandId::DraftPartialView
                                 : TCommandId::DraftView));
    if (m_typingHelpers)
        m_host.SetTypingHelpers(true);
    m_host.RestoreMainWindow();
    // Backups start again only after the demonstration documents are closed.
    m_host.SuspendBackups(false);
    m_host.Refresh();
}

// Empty unless this was the first start and the wizard is finished, so the caller shows nothing
// otherwise. The paragraph on reopening the dialog is added only after OK.
std::string TPersonalizeWizard::ClosingMessage() const
{
    if (!m_firstStart || !m_finished)
        return {};
    std::string text = "Le traitement de texte Corvalen est prêt à être utilisé.";
    if (m_ok)
        text +=
            "\r\rPour rouvrir la boîte de dialogue \"Personnalisation express\" à l'avenir, cliquez sur la "
            "commande de menu principal \"Outils | Personnalisation express...\"";
    text += "\r\rLes commandes des menus principaux \"Affichage\" et \"Outils\" comprennent des options de "
            "personnalisation supplémentaires. Un clic droit sur la plupart des composants de l'interface de "
            "Corvalen vous offrira également des options supplémentaires.";
    return text;
}

} // namespace dialogs
