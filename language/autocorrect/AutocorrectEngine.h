#pragma once

// The engine that corrects text automatically: the rules tried after a typed
// character or at a position, each through the editing operations of the edit
// action that calls it, and the typed-character worker that opens that action.

#include "model/LanguageId.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace model {
class TDoc;
class TLanguageFacts;
} // namespace model
namespace platform {
class TSettingsStorage;
}

namespace language {

class TAutocorrectLangOptions;

/// The rules in the order the engine tries them; bit n of a rule set is rule n.
enum class TAutocorrectRule : uint8_t {
    Replacement = 0,
    TwoInitialCapitals = 1,
    CapsLock = 2,
    SentenceCapital = 3,
    Quotes = 4,
    ExtraSpaces = 5,
    MissingSpace = 6,
    NoBreakSpace = 7,
    Ordinal = 8,
    Fraction = 9,
    WebAddress = 10,
    AutomaticList = 11,
    LanguageFirst = 12,
    LanguageSecond = 13,
    LanguageThird = 14,
    TypedTable = 15,
    HorizontalRule = 16,
};
constexpr int32_t AutocorrectRuleCount = 17;

constexpr uint32_t RuleBit(TAutocorrectRule rule)
{
    return 1u << uint32_t(rule);
}

/// The switches shared by every language ("Autocorrect" "Flags").
namespace AutocorrectSwitch {
enum : uint32_t {
    AsYouType = 0x0001,
    InitCaps = 0x0002,
    CapSent = 0x0004,
    CapsLock = 0x0008,
    RmvSpaces = 0x0010,
    Rplc = 0x0020,
    Ordinal = 0x0040,
    Fract = 0x0080,
    FmtUrl = 0x0100,
    Numbering = 0x0200,
    Splchk = 0x0400,
    AlignTables = 0x0800,
    HR = 0x1000,
};
}

/// Bits of the engine's mode.
namespace AutocorrectMode {
enum : int32_t {
    AtPosition = 1, ///< each change is recorded as a selection (the whole-document run)
    Typing = 2,     ///< Caps Lock and what applies only while typing
};
}

/// What the last correction did; the whole-document run words its question from it.
struct TAutocorrectReport {
    int32_t FoundIndex = -1;
    std::u16string From;
    std::u16string To;
    std::u16string Replacement;
    std::u16string Matched;
    int32_t MatchStart = 0, MatchEnd = 0;
    int32_t RemovedStart = 0, RemovedEnd = 0;
    bool SpaceBefore = false, SpaceAfter = false;
    char16_t TypedQuote = 0;
    char16_t NewQuote = 0;
    bool CaretAtParagraphStart = false;
    int32_t RaiseStart = -1, RaiseEnd = -1;
    std::u16string ExceptionWord;
    /// Rules that changed the document in the last call, bit n for rule n.
    uint32_t ChangedRules = 0;
};

/// What the engine needs from the rest of the program; tests give their own.
class TAutocorrectEnvironment {
public:
    virtual ~TAutocorrectEnvironment();
    /// The options of a language (those of its primary language).
    virtual TAutocorrectLangOptions& LangOptions(model::TLanguageId language) = 0;
    /// AutocorrectSwitch bits.
    virtual uint32_t Switches() = 0;
    /// The spell checker of the language accepts the word; false without one.
    virtual bool IsSpelledCorrectly(std::u16string_view word, model::TLanguageId language) = 0;
    virtual bool CapsLockOn() = 0;
    virtual void ClearCapsLock() = 0;
};

/// The environment in use: the program's unless a test set its own.
TAutocorrectEnvironment& AutocorrectEnvironment();
/// nullptr goes back to the program's.
void SetAutocorrectEnvironment(TAutocorrectEnvironment* environment);

/// Writes every language's options: those loaded in the run, the others as stored.
void SaveAutocorrectLanguages(platform::TSettingsStorage& target);

/// What the model asks of the languages' lists: the abbreviations after which no sentence starts.
model::TLanguageFacts& AutocorrectLanguageFacts();

TAutocorrectReport& AutocorrectReport();
/// What a whole-document run does with a correction the user decided on for the rest of the run.
enum class TRunDecision : uint8_t {
    Ask = 0,
    /// Applied without asking.
    Apply = 1,
    Never = 2,
};

/// Per rule, during one whole-document run.
std::array<TRunDecision, AutocorrectRuleCount>& RuleDecisions();

/// Per primary language and replacement "from" text, during one whole-document run (never `Ask`).
std::map<std::pair<int32_t, std::u16string>, TRunDecision>& RunDecisions();

/// The rules tried after a typed character.
uint32_t TypedRuleSet(char16_t typed);

/// Tries the rules of the set at a position of a paragraph, in their order,
/// inside the edit action that is open. `position` moves with the text
/// inserted or removed before it. True when something changed.
bool AutocorrectAtCaret(model::TDoc& doc, model::TDocPosition& position, uint32_t rules,
                        model::TLanguageId language, int32_t mode);

/// After a typed character at the caret: the corrections run in their own edit
/// action, so that one undo takes them back and leaves the typed text. True
/// when something changed.
bool AutocorrectTyped(model::TDoc& doc, char16_t typed);
/// One rule at a position in its own edit action; true when something changed.
bool AutocorrectAt(model::TDoc& doc, const model::TDocPosition& position, TAutocorrectRule rule);

} // namespace language
