// The rules of "Options d'origine", "Barre d'état", "Objectif d'écriture" and the keyboard layout
// chooser.

#include "dialogs/tools/SettingsDialogs.h"

#include "dialogs/tools/ToolDialogHost.h"
#include "model/DocSettings.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {

// Indexed by element number, and that number is also the element's bit in the status bar value:
// "Mots" stands at index 9, so its bit is 1 << 9 = 512. Moving or inserting an entry changes the
// meaning of values already stored.
constexpr std::array<std::u16string_view, StatusElementCount> StatusElements{
    u"Position du curseur (page et section)",
    u"Position du curseur (ligne et colonne)",
    u"Modifié",
    u"Mode Insertion/Refrappe",
    u"Icônes d'état",
    u"Code de langue au point d'insertion",
    u"État de la vérification orthographique",
    u"Caractères sans espaces",
    u"Caractères avec espaces",
    u"Mots",
    u"Taille du fichier",
    u"Durée d'écriture",
    u"Vitesse d'écriture",
    u"Objectif d'écriture",
    u"Brouillon avec mise en page partielle",
    u"Brouillon sans mise en page",
    u"Mise en page complète",
    u"Réglette de zoom",
    u"Zoom",
    u"Mode de couleur",
};

// One bit for each element: with 20 elements this is 0xFFFFF, bits 0 to 19.
constexpr uint32_t AllElements = (1u << StatusElementCount) - 1;

} // namespace

// ---- "Options d'origine"

std::vector<std::u16string> FactoryTrialArguments()
{
    return {u"-dls", u"-dss"};
}

std::vector<std::u16string> FactoryRestoreArguments(std::u16string_view settingsFile)
{
    // The file name is one argument of its own, whatever it holds.
    return {u"-dls", u"-sfn", std::u16string(settingsFile)};
}

// Does nothing, without a message, when a copy without settings already runs; only a failed start
// is reported.
void TFactorySettingsController::TryFactoryOptions()
{
    if (m_host.InstanceWithoutSettingsRunning())
        return;
    if (!m_host.StartProgramCopy(FactoryTrialArguments()))
        ShowError("Corvalen n'a pas pu être lancé avec ses options d'origine.");
}

// Restores nothing itself: true only means that the user answered Oui, and the caller must act on
// it. The count of instances includes this one, hence the test against 1 and not 0.
bool TFactorySettingsController::Restore()
{
    if (m_host.RunningInstances() > 1) {
        ShowInformation("S'il vous plaît, fermez tout autre exemplaire de Corvalen éventuellement ouvert.");
        return false;
    }
    return ShowMessageBox("Êtes-vous sûr(e) de vouloir restaurer les options d'origine de Corvalen ?",
                          TMessageKind::Confirmation,
                          MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes;
}

// ---- "Barre d'état"

std::u16string_view StatusElementName(int32_t element)
{
    return element >= 0 && element < StatusElementCount ? StatusElements[size_t(element)]
                                                        : std::u16string_view();
}

// Keeps `value` as given, bits past the elements included, and does not call `apply`: the first
// call comes with the first change.
TStatusBarChoiceController::TStatusBarChoiceController(uint32_t value, std::function<void(uint32_t)> apply)
    : m_opening(value), m_value(value), m_apply(std::move(apply))
{
}

void TStatusBarChoiceController::Check(int32_t element, bool shown)
{
    // Must come before the shift below, which is undefined for a negative count or one of 32 and
    // more.
    if (element < 0 || element >= StatusElementCount)
        return;
    // Rebuilt from the twenty boxes: bits past them do not survive a change.
    const uint32_t bit = 1u << element;
    // With value 0b101, showing element 1 gives 0b111, and clearing element 0 gives 0b100.
    m_value = ((shown ? m_value | bit : m_value & ~bit)) & AllElements;
    if (m_apply)
        m_apply(m_value);
}

void TStatusBarChoiceController::CheckAll(bool shown)
{
    m_value = shown ? AllElements : 0;
    if (m_apply)
        m_apply(m_value);
}

void TStatusBarChoiceController::SetBoxes(uint32_t boxes)
{
    m_value = boxes & AllElements;
    if (m_apply)
        m_apply(m_value);
}

void TStatusBarChoiceController::Cancel()
{
    // The opening value returns unmasked, so bits past the elements that a change had dropped come
    // back too.
    m_value = m_opening;
    if (m_apply)
        m_apply(m_value);
}

// ---- "Objectif d'écriture"

TWritingTargetController::TWritingTargetController(const model::TWritingTarget& target, int32_t defaultNumber,
                                                   int32_t defaultKind)
    : m_oldValue(target.Value), m_oldKind(target.Kind)
{
    // A value of 0 or less means that the document has no target; number and kind then come from
    // the defaults.
    m_state.Checked = target.Value > 0;
    // Only the default is forced into range (5 becomes 10); a target the document already has is
    // shown with its own number.
    m_state.Number = target.Value > 0 ? target.Value : std::clamp(defaultNumber, 10, 1000000);
    m_state.Kind = std::clamp(target.Value > 0 ? target.Kind : defaultKind, 0, 2);
}

void TWritingTargetController::SetKind(int32_t kind)
{
    m_state.Kind = std::clamp(kind, 0, 2);
}

// `target` goes in holding the document's present target, since its CountedFrom is left alone when
// the target is merely changed. A refusal returns before any output is written.
bool TWritingTargetController::Accept(bool numberValid, int32_t number,
                                      const std::function<int64_t(int32_t kind)>& countOf,
                                      model::TWritingTarget& target, int32_t& defaultNumber,
                                      int32_t& defaultKind)
{
    if (!m_state.Checked) {
        // Unchecking clears the whole target, its base included, but leaves the defaults for the
        // next one untouched.
        target = {};
        return true;
    }
    if (!numberValid || number < 10 || number > 1000000)
        return false;
    m_state.Number = number;
    // Only a new target, or a new kind, starts counting again from the text as it is.
    if (m_oldValue <= 0 || m_oldKind != m_state.Kind) {
        const int64_t base = countOf ? countOf(m_state.Kind) : 0;
        target.CountedFrom = int32_t(std::clamp<int64_t>(base, 0, INT32_MAX));
    }
    target.Value = number;
    target.Kind = m_state.Kind;
    defaultNumber = number;
    defaultKind = m_state.Kind;
    return true;
}

// ---- "Conversion d'une configuration clavier à l'autre"

int32_t FirstOtherLayout(int32_t layout, int32_t count)
{
    // With three layouts, 0 gives 1 and 2 gives 0.
    for (int32_t i = 0; i < count; ++i)
        if (i != layout)
            return i;
    return layout;
}

// The inner max keeps the upper bound at 0 when no layout is installed; std::clamp needs bounds in
// order.
TKeyboardLayoutController::TKeyboardLayoutController(int32_t wrong, int32_t wanted, int32_t count)
    : m_wrong(std::clamp(wrong, 0, std::max(0, count - 1))),
      m_wanted(std::clamp(wanted, 0, std::max(0, count - 1))), m_count(count)
{
}

// With wrong 0 and wanted 1, choosing 1 as wrong moves wanted to 0. An index out of range, such as
// the -1 of a list without selection, changes nothing.
void TKeyboardLayoutController::ChooseWrong(int32_t layout)
{
    if (layout < 0 || layout >= m_count)
        return;
    m_wrong = layout;
    if (m_wanted == layout)
        m_wanted = FirstOtherLayout(layout, m_count);
}

void TKeyboardLayoutController::ChooseWanted(int32_t layout)
{
    if (layout < 0 || layout >= m_count)
        return;
    m_wanted = layout;
    if (m_wrong == layout)
        m_wrong = FirstOtherLayout(layout, m_count);
}

} // namespace dialogs
