#pragma once

// Four small dialogs: "Options d'origine" (try the program on its factory options, or restore
// them), "Barre d'état" (the status bar's elements, changed live), "Objectif d'écriture" (a
// document's writing target) and "Conversion d'une configuration clavier à l'autre" (the two
// layouts of the wrong-layout conversion). Each has a widget-free controller and a thin form.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {
class TDoc;
struct TWritingTarget;
} // namespace model

namespace dialogs {

class TToolDialogHost;

// ---- "Options d'origine"

class TFactorySettingsController {
public:
    explicit TFactorySettingsController(TToolDialogHost& host) : m_host(host) {}
    /// "Lancer Corvalen avec ses options d'origine": another copy on its factory options, neither
    /// loading nor saving its settings, unless such a copy already runs.
    void TryFactoryOptions();
    /// "Restaurer les options d'origine": refused with an information while another copy runs;
    /// else true when the user confirms (the dialog then closes to restore).
    bool Restore();

private:
    TToolDialogHost& m_host;
};

/// The arguments of a copy that runs on its factory options without touching the settings.
std::vector<std::u16string> FactoryTrialArguments();
/// The arguments of the restart that restores the factory options into `settingsFile`.
std::vector<std::u16string> FactoryRestoreArguments(std::u16string_view settingsFile);

// ---- "Barre d'état"

constexpr int32_t StatusElementCount = 20;
std::u16string_view StatusElementName(int32_t element);

class TStatusBarChoiceController {
public:
    /// `value` is "SBarPanels3" at opening; `apply` shows a value on the status bar.
    TStatusBarChoiceController(uint32_t value, std::function<void(uint32_t)> apply);
    bool Shown(int32_t element) const { return (m_value >> element) & 1u; }
    uint32_t Value() const { return m_value; }
    /// One box checked or cleared: the value is rebuilt from the twenty boxes and applied.
    void Check(int32_t element, bool shown);
    void CheckAll(bool shown);
    /// The twenty boxes at once (bit n: element n).
    void SetBoxes(uint32_t boxes);
    /// Annuler: the value at opening comes back.
    void Cancel();

private:
    uint32_t m_opening;
    uint32_t m_value;
    std::function<void(uint32_t)> m_apply;
};

// ---- "Objectif d'écriture"

struct TTargetState {
    bool Checked = false;
    int32_t Number = 500;
    int32_t Kind = 2; ///< 0 characters without spaces, 1 with spaces, 2 words
};

class TWritingTargetController {
public:
    /// The document's target, and the defaults of a new one ("WritingTarget", "WritingTargetType").
    TWritingTargetController(const model::TWritingTarget& target, int32_t defaultNumber, int32_t defaultKind);
    const TTargetState& State() const { return m_state; }
    void SetChecked(bool on) { m_state.Checked = on; }
    void SetKind(int32_t kind);
    /// OK: false (the dialog stays) while checked with an invalid number. Checked, a new target or a
    /// new kind takes its base from `countOf(kind)`; an existing one keeps its base.
    bool Accept(bool numberValid, int32_t number, const std::function<int64_t(int32_t kind)>& countOf,
                model::TWritingTarget& target, int32_t& defaultNumber, int32_t& defaultKind);

private:
    int32_t m_oldValue;
    int32_t m_oldKind;
    TTargetState m_state;
};

// ---- "Conversion d'une configuration clavier à l'autre"

/// The first installed layout other than `layout`; `layout` itself when it is the only one.
int32_t FirstOtherLayout(int32_t layout, int32_t count);

/// The layouts' names in the lists: their languages' names, and the layout's own name after a
/// language that two layouts type ("Français (bepo)").
std::vector<std::u16string> LayoutDisplayNames(const std::vector<std::pair<std::string, uint16_t>>& layouts);

class TKeyboardLayoutController {
public:
    TKeyboardLayoutController(int32_t wrong, int32_t wanted, int32_t count);
    int32_t Wrong() const { return m_wrong; }
    int32_t Wanted() const { return m_wanted; }
    /// A choice in one list that the other shows moves the other to another layout.
    void ChooseWrong(int32_t layout);
    void ChooseWanted(int32_t layout);

private:
    int32_t m_wrong;
    int32_t m_wanted;
    int32_t m_count;
};

/// "Options d'origine"; true when the factory options are to be restored (the caller restarts).
bool ShowFactorySettings(TToolDialogHost& host);
/// "Barre d'état" on the view options' elements; true on OK.
bool CustomizeStatusBar(TToolDialogHost& host);
/// "Objectif d'écriture" on a document; true on OK.
bool EditWritingTarget(model::TDoc& doc, TToolDialogHost& host);
/// The two layouts, indices among the installed ones (in/out); true on OK.
bool ChooseKeyboardLayouts(int32_t& wrong, int32_t& wanted);
/// Installs the layout chooser where editing asks for it.
void InstallKeyboardLayoutChooser();

} // namespace dialogs
