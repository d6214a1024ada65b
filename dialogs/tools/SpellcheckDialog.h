#pragma once

// The spell-check dialog of the document check ("Vérification orthographique - %s"): the word
// found, the replacement and suggestions, and what to do with the word. It answers the questions
// of the run of `language/spell/`.

#include "language/spell/SpellRun.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// What the buttons do, by the tag each carries.
enum class TSpellButton : uint8_t {
    Change = 0,
    ChangeAll = 1,
    Ignore = 2,
    IgnoreAll = 3,
    AddWord = 4,
    AddReplacement = 5,
    EditDictionary = 6,
    Close = 7
};

class TSpellcheckForm : public platform::TFormEx {
public:
    explicit TSpellcheckForm(platform::TComponent* owner);
    ~TSpellcheckForm() override;
    const char* ClassName() const override { return "TSpellcheckForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Fills the form for a word: caption, label, edits, suggestions, dictionaries.
    void ShowWord(const language::TSpellRunWord& word, const std::vector<std::u16string>& dictionaries,
                  int32_t dictionary);
    /// The action of a button (also a double click in the suggestions: Change).
    void ButtonAction(TSpellButton button);
    /// The answer once the form closed with OK; Stop when cancelled.
    language::TSpellRunAnswer Answer() const { return m_answer; }
    std::u16string Replacement() const;
    int32_t SelectedDictionary() const;
    /// The check is of the word at the caret alone: "Ignorer" is off, "Tout remplacer" offers a
    /// check of the whole document instead.
    bool SingleWord = false;
    /// "Tout remplacer" in single-word mode was answered Yes.
    bool WholeDocumentWanted = false;

    /// Asks Yes or No; tests replace it.
    std::function<bool(const std::string& text)> Confirm;

private:
    void UpdateHints();
    template <typename T> T* Find(const char* name) const;

    language::TSpellRunAnswer m_answer;
    std::vector<std::u16string> m_suggestions;
    language::TSpellchecker* m_checker = nullptr;
    std::u16string m_word;
    bool m_muted = false;
};

/// "Ajout de mot au dictionnaire": how a word with capitals may be written.
class TAdjustWordCaseFrm : public platform::TStdDlgForm {
public:
    explicit TAdjustWordCaseFrm(platform::TComponent* owner);
    ~TAdjustWordCaseFrm() override;
    const char* ClassName() const override { return "TAdjustWordCaseFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    void Init(const language::TCaseSchemeQuestion& question);
    /// 1 lower case, 2 initial capital, 3 capitals.
    int32_t Choice() const;
    void SetChoice(int32_t choice);
};

/// Asks the form of a word to add; `choice` in and out; false when cancelled.
bool ShowAdjustWordCaseDialog(const language::TCaseSchemeQuestion& question, int32_t& choice);

/// The questions of a run asked through the dialog; the closing message in a message box.
class TSpellcheckDialogQuestions final : public language::TSpellRunQuestions {
public:
    TSpellcheckDialogQuestions();
    ~TSpellcheckDialogQuestions() override;
    language::TSpellRunAnswer Ask(const language::TSpellRunWord& word) override;
    bool AskCaseScheme(const language::TCaseSchemeQuestion& question, int32_t& choice) override;
    bool AskContinue(const std::u16string& question) override;
    void Finished(const std::u16string& message) override;
    bool AskTextLanguage(const std::u16string& message, model::TLanguageId& language) override;
    void LanguageWithoutChecker(model::TLanguageId language, const std::u16string& warning) override;
    /// The check of one word: the dialog offers the whole document in place of "Tout remplacer".
    bool SingleWord = false;
    /// In a single-word check, "Tout remplacer" asked for the whole document.
    bool WholeDocumentWanted() const;

private:
    std::unique_ptr<TSpellcheckForm> m_form;
    int32_t m_dictionary = 0;
};

/// The check of a document from the caret through the dialog (F7); false when it did not run.
bool CheckDocumentSpelling(model::TDoc& doc);
/// The check of the word at the caret alone ("Orthographe du mot"), then of the whole document
/// when the dialog asked for it; the caret goes back to the word's start. False when it did not run.
bool CheckWordSpelling(model::TDoc& doc);

/// The closing question of "Tout remplacer" when only one word is checked.
extern const char* const WholeDocumentQuestion;

} // namespace dialogs
