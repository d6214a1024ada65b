#pragma once

// The choice of one language from the known ones ("Langue du texte") and the default language of
// a document's new text ("Langue par défaut").

#include "model/LanguageId.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TDoc;
}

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
    void Init(model::TLanguageId language, uint32_t flags);
    /// The languages listed, in order, and how many of them are recent ones.
    const std::vector<std::pair<std::u16string, model::TLanguageId>>& Listed() const { return m_listed; }
    /// The chosen language: the selected item's, or `model::UnsetLanguage` when none.
    model::TLanguageId Chosen() const { return m_chosen; }
    void DlgButtonClick(platform::TComponent* sender) override;

    /// Whether the spell checker has a dictionary for a language (the mark drawn
    /// before its name); none until the spelling tools say so.
    std::function<bool(model::TLanguageId language)> HasDictionary;

private:
    void DrawItem(int32_t index, const host::TRect& rect);

    std::vector<std::pair<std::u16string, model::TLanguageId>> m_listed;
    size_t m_recentCount = 0;
    model::TLanguageId m_chosen = model::UnsetLanguage;
};

/// The default language of a document's new text ("Langue par défaut"): the check box on, the
/// language chosen in the list; off, none.
class TDefLangForm : public platform::TStdDlgForm {
public:
    explicit TDefLangForm(platform::TComponent* owner);
    ~TDefLangForm() override;
    const char* ClassName() const override { return "TDefLangForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Lists the languages ("<aucune>" among them) and selects the document's default language,
    /// or the user's own when the document has none (the check box then off).
    void Init(model::TLanguageId language);
    const std::vector<std::pair<std::u16string, model::TLanguageId>>& Listed() const { return m_listed; }
    /// The chosen value: the selected language with the check box on, else none (`TLanguageId{}`).
    model::TLanguageId Chosen() const;
    void DlgButtonClick(platform::TComponent* sender) override;

    /// "Par défaut...": offers the chosen value to the template of new documents.
    std::function<void(model::TLanguageId language)> ApplyToTemplate;

private:
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    void SyncEnabled();

    std::vector<std::pair<std::u16string, model::TLanguageId>> m_listed;
};

/// Runs the default-language dialog on a document: on OK its new text takes the chosen language
/// (`TLanguageId{}` none), which joins the recent languages. True on OK.
bool ShowDefaultLanguageDialog(model::TDoc& doc,
                               const std::function<void(model::TLanguageId language)>& applyToTemplate);

/// Lets the user choose a language; true with the choice written back when the
/// dialog was accepted with another language (or any with AlwaysAccept).
bool ShowChooseLanguageDialog(model::TLanguageId& language, uint32_t flags, const std::string& caption,
                              uint32_t helpTopic);

} // namespace dialogs
