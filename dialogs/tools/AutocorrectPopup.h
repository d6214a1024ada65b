#pragma once

// The popup that asks about one correction of the whole-document autocorrection ("Correction
// automatique : %s"): the suggestion, six answers, and the correction blinking in the document
// while it waits.

#include "language/autocorrect/AutocorrectRun.h"
#include "platform/dialogs/DialogForms.h"

#include "host/window/WindowTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// Shows the text before and after a correction in turn: undone for one tick out of seven.
/// Whatever ends the question, the correction stands again before the answer acts.
class TCorrectionBlink {
public:
    explicit TCorrectionBlink(model::TDoc& doc) : m_doc(doc) {}
    /// One tick of the blink timer.
    void Tick();
    /// Stops blinking with the correction in the document.
    void End();
    bool Undone() const { return m_undone; }

private:
    model::TDoc& m_doc;
    int32_t m_counter = 0;
    bool m_undone = false;
};

class TAutocorrectForm : public platform::TFormEx {
public:
    explicit TAutocorrectForm(platform::TComponent* owner);
    ~TAutocorrectForm() override;
    const char* ClassName() const override { return "TAutocorrectForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Fills the form for a question; the exception button is offered for a word.
    void ShowSuggestion(model::TLanguageId language, const std::u16string& question,
                        const std::u16string& word = {});
    /// Between questions, while the run works on: only "Annuler" can be pressed, the picture
    /// buttons are hidden, and the form stays shown without holding the program.
    void ShowBusy();
    bool Busy() const { return m_busy; }
    /// The answer of a button; the form closes.
    void Answer(language::TAutocorrectAnswer answer);
    language::TAutocorrectAnswer Result() const { return m_answer; }
    /// Called on each blink tick while the form waits.
    std::function<void()> OnBlink;
    /// The exception button, before it answers as "Pas d'accord"; the options button.
    std::function<void()> OnException;
    std::function<void()> OnOptions;

protected:
    void WndProc(platform::TMessage& message) override;

private:
    void EnableAnswers(bool questioning);
    void PlacePictureButtons();

    language::TAutocorrectAnswer m_answer = language::TAutocorrectAnswer::None;
    bool m_busy = false;
};

/// Lets the busy form's "Annuler" be pressed between paragraphs (the pending messages are handled
/// without waiting); tests replace it.
/// Stays a global: a test's way into the dialog's own loop; no layer above provides it.
std::function<void(TAutocorrectForm& form)>& AutocorrectPopupPump();

/// The run's questions through the popup, on the document the run corrects.
class TAutocorrectPopupQuestions final : public language::TAutocorrectQuestions {
public:
    explicit TAutocorrectPopupQuestions(model::TDoc& doc);
    ~TAutocorrectPopupQuestions() override;
    /// The program's other windows take no input while the run works: typing into the document
    /// between two questions would move the text under it.
    void Begin() override;
    language::TAutocorrectAnswer Ask(const std::u16string& question, const std::u16string& exceptionWord,
                                     model::TLanguageId language) override;
    language::TAutocorrectAnswer Poll() override;
    void End() override;
    void Finished(const std::u16string& message) override;

private:
    model::TDoc& m_doc;
    std::unique_ptr<TAutocorrectForm> m_form;
    std::vector<host::THwnd> m_disabled;
    bool m_begun = false;
};

/// "Correction automatique" (AutoCorrect) over the document or its selection.
bool AutocorrectDocument(model::TDoc& doc);

} // namespace dialogs
