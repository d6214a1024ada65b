#pragma once

// The typing assistant's list ("Assistance dactylographique - %s"): the words and expressions the
// completion of a language offers, in the list editor, with the assistant's switches around the
// list.

#include "model/LanguageId.h"

#include <cstdint>
#include <functional>

namespace dialogs {

class TStrLstEditForm;

/// The assistant's switches as the page shows them.
struct TTypingAssistantSwitches {
    bool On = false;
    bool ExcludeEncrypted = false;
    bool Collect = false;
    /// Candidates add at least this many characters to the typed text (1 to 20).
    int32_t AddedLength = 2;
};

/// The switches of the edit options and of a language's checker, and setting them back.
TTypingAssistantSwitches ReadTypingAssistantSwitches(model::TLanguageId language);
void WriteTypingAssistantSwitches(model::TLanguageId language, const TTypingAssistantSwitches& switches);

/// What the page asks of the program: switching on checking as you type (which the assistant
/// needs), true when it is on afterwards.
using TSwitchOnChecking = std::function<bool()>;

/// Adds the switches to the list editor's form: each writes its option at once.
void AddTypingAssistantPage(TStrLstEditForm& form, model::TLanguageId language,
                            const TSwitchOnChecking& switchOnChecking);

/// Runs the list of a language whose checker exists; on OK the words and expressions are replaced
/// (a word kept keeps its use count) and the assistant no longer waits for checking as you type
/// to come back; on cancel the switches are put back. True on OK.
bool ShowTypingAssistantList(model::TLanguageId language, const TSwitchOnChecking& switchOnChecking);

} // namespace dialogs
