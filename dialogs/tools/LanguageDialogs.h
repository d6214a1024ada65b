#pragma once

// The choice of one language from the known ones ("Langue du texte").

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dialogs {

/// Flags of the language choice.
namespace chooselang {
constexpr uint32_t OfferNone = 1;    ///< "<aucune>" is listed
constexpr uint32_t AlwaysAccept = 2; ///< accepting the given language counts as a choice
} // namespace chooselang

class TChooseLangForm : public platform::TStdDlgForm {
public:
    explicit TChooseLangForm(platform::TComponent* owner);
    ~TChooseLangForm() override;
    const char* ClassName() const override { return "TChooseLangForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Lists the recent languages, "<aucune>" when asked, every known language and
    /// the given one when it is none of them; selects the given one.
    void Init(uint32_t language, uint32_t flags);
    /// The languages listed, in order, and how many of them are recent ones.
    const std::vector<std::pair<std::u16string, uint32_t>>& Listed() const { return m_listed; }
    /// The chosen language: the selected item's, or 0x80000000 when none.
    uint32_t Chosen() const { return m_chosen; }
    void DlgButtonClick(platform::TComponent* sender) override;

    /// Whether the spell checker has a dictionary for a language (the mark drawn
    /// before its name); none until the spelling tools say so.
    std::function<bool(uint32_t language)> HasDictionary;

private:
    void DrawItem(int32_t index, const host::TRect& rect);

    std::vector<std::pair<std::u16string, uint32_t>> m_listed;
    size_t m_recentCount = 0;
    uint32_t m_chosen = 0x80000000u;
};

/// Lets the user choose a language; true with the choice written back when the
/// dialog was accepted with another language (or any with AlwaysAccept).
bool ShowChooseLanguageDialog(uint32_t& language, uint32_t flags, const std::string& caption,
                              uint32_t helpTopic);
/// Runs the form modally; true on OK. Tests replace it.
std::function<bool(TChooseLangForm& form)>& ChooseLanguageDialogRunner();

} // namespace dialogs
