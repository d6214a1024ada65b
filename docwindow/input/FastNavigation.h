#pragma once

// Fast navigation ("Navigation éclair"): ten digits that bind places of the open documents, so
// that Ctrl and the digit go back to a place.

#include "platform/dialogs/DialogForms.h"
#include "platform/ui/TCustomControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace model {
class TDoc;
}

namespace docwindow {

class TFastNavButton;

/// The dialog of the ten digit buttons: a free digit binds the caret's place and closes the
/// dialog; a taken digit is freed and the dialog stays.
class TFastNavForm : public platform::TFormEx {
public:
    TFastNavForm(platform::TComponent* owner, model::TDoc& doc);
    ~TFastNavForm() override;
    const char* ClassName() const override;

    /// Acts on a digit 0..9.
    void ToggleSlot(int32_t number);
    /// The buttons' hints: the document and its page (or paragraph) of each bound digit.
    void RefreshHints();
    /// The button of a digit (the buttons show 1 to 9, then 0).
    TFastNavButton* Button(int32_t number) const;
    const std::string& Explanation() const { return m_explanation; }

    void KeyDown(uint16_t& key, platform::TShiftState shift) override;

private:
    model::TDoc& m_doc;
    std::array<TFastNavButton*, 10> m_buttons{};
    std::string m_explanation;
};

/// One digit of the dialog: light blue while it holds a place, light yellow while free.
class TFastNavButton : public platform::TGraphicControl {
public:
    TFastNavButton(platform::TComponent* owner, int32_t number);
    const char* ClassName() const override;
    int32_t Number() const { return m_number; }
    bool Bound = false;

protected:
    void Paint() override;

private:
    int32_t m_number;
};

/// Opens the dialog on a document and runs it modally.
void RunFastNavigation(model::TDoc& doc);
/// Replaces the modal run (tests act on the dialog and close it); empty: the modal run.
void SetFastNavigationRunner(std::function<void(TFastNavForm&)> runner);

} // namespace docwindow
