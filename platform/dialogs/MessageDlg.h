#pragma once

// The program's own message box: a modal form with the kind's caption, icon and sound, one button per
// member of the set and, for an optional message, the check box "Ne plus poser la question".

#include "platform/dialogs/UiTexts.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TForm.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TBevel;
class TButton;
class TCheckBox;
class TLabel;
class TPaintBox;
class TRichViewer;

/// Value × percent / 100, rounded half away from zero.
int32_t ScaleByPercent(int32_t value, int32_t percent);
/// A space before "?" or ":" becomes a no-break space (U+00A0).
std::string NoBreakBeforePunctuation(std::string_view text);

/// The message box form, built from MessageDlgInfo as it stands when it is made; it lives while it
/// shows. Owned by whoever shows it.
class TMessageDlgForm : public TForm {
public:
    explicit TMessageDlgForm(TComponent* owner);
    ~TMessageDlgForm() override;
    const char* ClassName() const override;

    /// The button of a button index (0..10), nullptr when the set has none.
    TButton* Button(int index) const;
    /// The buttons in the order they stand, left to right.
    const std::vector<TButton*>& ButtonRow() const { return m_row; }
    TCheckBox* DontAskBox() const { return m_checkBox; }
    TLabel* TextLabel() const { return m_label; }
    TRichViewer* Explanation() const { return m_explanation; }
    /// The text of the explanation, in the hint viewer's markup.
    const std::string& ExplanationText() const { return m_explanationText; }
    /// Whether the click that closed the box keeps its answer (box ticked, not Annuler, not Escape).
    bool KeepsAnswer() const { return m_keepsAnswer; }

private:
    void BuildButtons(int32_t clientWidth, int32_t top);
    void ButtonClicked(TComponent* sender);
    void CheckBoxClicked();

    uint16_t m_buttons = 0;
    uint8_t m_messageNo = 255;
    std::array<TButton*, MessageButtonCount> m_byIndex{};
    std::vector<TButton*> m_row;
    TButton* m_cancelButton = nullptr;
    TCheckBox* m_checkBox = nullptr;
    TLabel* m_label = nullptr;
    TPaintBox* m_icon = nullptr;
    TRichViewer* m_explanation = nullptr;
    TBevel* m_bevel = nullptr;
    std::string m_explanationText;
    int32_t m_viewerTop = 0;
    bool m_keepsAnswer = false;
};

/// The presenter the program installs in the platform registry: it runs every message box through
/// TMessageDlgForm, pauses checking as you type while boxes are up and plays the kind's sound.
class TMessageDlgPresenter final : public TMessageBoxPresenter {
public:
    ModalResult ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons) override;
    ModalResult ShowOptionalMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons,
                                       int messageNo, bool& dontAskAgain) override;

    /// Called with each form once it is built, before it shows (tests drive the box from here).
    std::function<void(TMessageDlgForm&)> OnShowing;

private:
    ModalResult Run(std::string_view text, TMessageKind kind, uint16_t buttons, bool& keepsAnswer);
    ModalResult RunForm(bool& keepsAnswer);
};

/// The presenter of the program (one for the whole run).
TMessageDlgPresenter& MessageDlgPresenter();

} // namespace platform
