#pragma once

// The synonyms dialog ("Synonymes - %s"): meanings and synonyms of a word from the
// language's thesaurus, walked from word to word, the chosen one inserted.

#include "model/LanguageId.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace language {
class TThesData;
}

namespace platform {
class THyperBox;
}

namespace dialogs {

/// Where the dialog stands: the starting and current words, the words visited
/// (for the back link) and what the current word shows.
class TThesaurusBrowser {
public:
    TThesaurusBrowser(const language::TThesData& data, std::u16string startWord);

    const language::TThesData& Data() const { return m_data; }
    const std::u16string& Current() const { return m_current; }
    const std::vector<std::u16string>& History() const { return m_history; }
    /// The edit's text became the current word: the history is cleared.
    void Typed(std::u16string_view text);
    /// A suggestion was clicked (an index into Suggestions()).
    void PickSuggestion(size_t index);
    /// A link of the definitions: (1, 0) goes back, (0, n) to head word n.
    void FollowLink(int32_t number1, int32_t number2);

    /// The head words suggested for the current word (indexes of the thesaurus).
    std::vector<size_t> Suggestions() const;
    std::u16string DefinitionMarkup() const;
    /// "Insérer" is enabled: a current word other than the starting one.
    bool CanInsert() const;
    /// What the dialog inserts: the current word without blanks around it.
    std::u16string Result() const;

private:
    const language::TThesData& m_data;
    std::u16string m_start;
    std::u16string m_current;
    std::vector<std::u16string> m_history;
};

class TThesForm : public platform::TStdDlgForm {
public:
    TThesForm(platform::TComponent* owner, const language::TThesData& data, std::u16string startWord);
    ~TThesForm() override;
    const char* ClassName() const override { return "TThesForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    TThesaurusBrowser& Browser() { return m_browser; }
    platform::THyperBox* Definitions() const { return m_definitions; }
    /// Shows the current word in every control.
    void ShowCurrentWord();
    void ControlChange(platform::TComponent* sender);
    void LinkClick(int32_t number1, int32_t number2);

private:
    TThesaurusBrowser m_browser;
    std::vector<size_t> m_suggestions;
    platform::THyperBox* m_definitions = nullptr;
    int32_t m_topLine = 0;
    bool m_muted = false;
};

/// The synonyms of a word of a language; the word chosen, or nothing when the
/// dialog was closed without inserting or the language has no thesaurus.
std::optional<std::u16string> ShowThesaurusDialog(const std::u16string& word, model::TLanguageId language);
/// Told when a thesaurus language has no thesaurus file; by default it names the
/// distribution's package to install, or says the language has no thesaurus yet.
/// Stays a global: the dialog's own message, replaced only by tests; no layer above provides it.
std::function<void(model::TLanguageId language)>& ThesaurusMissingHandler();

} // namespace dialogs
