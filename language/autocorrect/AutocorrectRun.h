#pragma once

// Autocorrection over a whole document or a selection: the rules tried at each
// position of each paragraph, every change shown to the user through a popup
// given by the caller, accepted or taken back, one undo step for the run.

#include "language/autocorrect/AutocorrectEngine.h"

#include <cstdint>
#include <string>

namespace model {
class TDoc;
}

namespace language {

/// The popup's answers, numbered as its buttons.
enum class TAutocorrectAnswer : uint8_t {
    None = 0,
    Accept = 1,    ///< "&D'accord"
    AcceptAll = 2, ///< "D'accord pour &tout": this rule or replacement for the rest of the run
    Automatic = 3, ///< "Correction a&utomatique": everything without asking
    Reject = 4,    ///< "&Pas d'accord"
    RejectAll = 5, ///< "&Aucune correction": this rule or replacement for the rest of the run
    Cancel = 6,    ///< "Annuler", or the popup closed
};

/// What the run asks of the user; the program's popup or a test's script.
class TAutocorrectQuestions {
public:
    virtual ~TAutocorrectQuestions();
    /// The run starts: every other form is disabled until End.
    virtual void Begin() = 0;
    /// Shows the question while the change stands in the document and waits for the answer.
    /// `exceptionWord` is what the exceptions button would add (empty: no button).
    virtual TAutocorrectAnswer Ask(const std::u16string& question, const std::u16string& exceptionWord,
                                   model::TLanguageId language) = 0;
    /// Between paragraphs once a question was asked: an answer given meanwhile (Cancel stops the
    /// run), None when there is none.
    virtual TAutocorrectAnswer Poll() = 0;
    /// The run ends, however it ends.
    virtual void End() = 0;
    /// The closing message when the run was not cancelled.
    virtual void Finished(const std::u16string& message) = 0;
};

struct TAutocorrectRunResult {
    int32_t Changes = 0;
    bool Stopped = false;
};

/// Walks the selection's paragraphs, or the document from the caret's paragraph round to it.
TAutocorrectRunResult AutocorrectDocument(model::TDoc& doc, TAutocorrectQuestions& questions);

/// The question for a change the last call of the engine made with a rule.
std::u16string BuildAutocorrectQuestion(TAutocorrectRule rule, const TAutocorrectReport& report,
                                        const TAutocorrectLangOptions& options);

/// "Correction automatique terminée.\r%d changement(s) effectué(s)."
std::u16string AutocorrectClosingMessage(int32_t changes);

} // namespace language
