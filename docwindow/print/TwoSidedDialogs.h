#pragma once

// The two-sided printing wizard, which learns how a printer prints both sides, and the prompt
// that tells the user to load paper or to put the printed stack back.

#include "docwindow/print/TwoSided.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class TTabSheet;
}

namespace docwindow {

class TTwoSidePrnOptFrm : public platform::TFormEx {
public:
    explicit TTwoSidePrnOptFrm(platform::TComponent* owner);
    const char* ClassName() const override { return "TTwoSidePrnOptFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Shows the settings of a printer.
    void Init(std::u16string_view printer, const TDuplexSettings& settings);
    /// The settings chosen.
    TDuplexSettings Settings() const;
    /// The page shown: "MainTabSheet", "DuplexTabSheet", "NonDuplexTabSheet1" or "NonDuplexTabSheet2".
    std::string PageName() const;
    void Next();
    void Back();
    /// The illustration a page shows: that of its checked answer (bits of DrawTwoSidedPicture).
    uint32_t PictureBits(std::string_view page) const;
    /// Shows a message with OK ("&Aide...").
    std::function<void(std::u16string_view text)> Message;

private:
    template <typename T> T* Find(const char* name) const;
    void Show(const char* page);
};

class TTwoSidePrintFrm : public platform::TFormEx {
public:
    explicit TTwoSidePrintFrm(platform::TComponent* owner);
    const char* ClassName() const override { return "TTwoSidePrintFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Step 1 asks for `sheets` blank sheets; step 2 to put the printed stack back.
    void Init(std::u16string_view printer, int32_t sheets, int32_t step, const TDuplexSettings& settings);
    /// The text the step shows.
    std::u16string Text() const;
    /// The illustration the step shows (bits of DrawTwoSidedPicture).
    uint32_t PictureBits() const;
    std::function<void(std::u16string_view text)> Message;

private:
    template <typename T> T* Find(const char* name) const;
    uint32_t m_secondPicture = 0;
};

/// Runs the wizard for a printer; true on OK with the settings chosen.
bool RunTwoSidedOptionsWizard(TDuplexSettings& settings, std::u16string_view printer);
/// Runs the prompt; false when the user cancelled.
bool ShowTwoSidedPrompt(std::u16string_view printer, int32_t sheets, int32_t step,
                        const TDuplexSettings& settings);

} // namespace docwindow
