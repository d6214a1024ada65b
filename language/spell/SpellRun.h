#pragma once

// The interactive spell-check run over a document (F7): from the caret to the end, then from the
// start back to the caret, each doubtful word selected and handed to a questioner (the dialog, or
// a script in tests). Replacements of one run are undone together.

#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace language {

class TSpellcheckManager;
class TSpellchecker;

/// A doubtful word the run stopped at.
struct TSpellRunWord {
    std::u16string Word;
    /// The word repeats the one before it ("le le"): replacing it removes it.
    bool Doubled = false;
    std::vector<std::u16string> Suggestions;
    /// The replacement proposed: the first suggestion, nothing for a repeated word.
    std::u16string Replacement;
    model::TLanguageId Language = model::NoLanguage;
    TSpellchecker* Checker = nullptr;
    int32_t Paragraph = 0;
    int32_t Offset = 0;
};

/// AddReplacement adds the replacement to a personal dictionary, then replaces the word by it.
enum class TSpellRunChoice : uint8_t {
    Ignore,
    IgnoreAll,
    Replace,
    ReplaceAll,
    AddWord,
    AddReplacement,
    Stop
};

struct TSpellRunAnswer {
    TSpellRunChoice Choice = TSpellRunChoice::Stop;
    /// Replace, ReplaceAll: the text put in the word's place.
    std::u16string Replacement;
    /// AddWord, AddReplacement: the personal dictionary (-1: a new one is made).
    int32_t Dictionary = -1;
};

/// How a word with capitals may be written once it is in a personal dictionary.
struct TCaseSchemeQuestion {
    /// 0: nothing to ask (one character, all lower case, or irregular capitals such as "iPhone");
    /// else the option preselected: 2 initial capital, 3 all capitals.
    int32_t Preselected = 0;
    std::u16string Lower;
    std::u16string Initial;
    std::u16string Capitals;
};
/// The question for a word about to be added (elision languages also capitalise after an
/// apostrophe, every language after a hyphen).
TCaseSchemeQuestion CaseSchemeFor(std::u16string_view word, model::TLanguageId language);

/// What the run asks; the dialog answers in the program.
class TSpellRunQuestions {
public:
    virtual ~TSpellRunQuestions();
    virtual TSpellRunAnswer Ask(const TSpellRunWord& word) = 0;
    /// The word to add has capitals: `choice` gets 1 (lower case), 2 or 3; false when cancelled.
    virtual bool AskCaseScheme(const TCaseSchemeQuestion& question, int32_t& choice) = 0;
    /// A yes-or-no question (after the selection: the rest of the document?); true for yes.
    virtual bool AskContinue(const std::u16string& question) = 0;
    /// The run ended without being stopped; the closing message to show.
    virtual void Finished(const std::u16string& message) = 0;
    /// Every word the run met is of unspecified language: `message` tells so, then the user
    /// chooses the text's language, starting from `language`; false when cancelled.
    virtual bool AskTextLanguage(const std::u16string& message, model::TLanguageId& language) = 0;
    /// The run met words of a language no checker serves (the first one is selected), once per
    /// language and run: `warning` is the warning to show when the dictionaries that could be had
    /// were all offered already, else empty and the offer is made. Nothing by default.
    virtual void LanguageWithoutChecker(model::TLanguageId language, const std::u16string& warning);
};

struct TSpellRunResult {
    int32_t Replacements = 0;
    int32_t Asked = 0;
    bool Stopped = false;
};

/// When every word met is of unspecified language, the user is asked for the text's language,
/// which goes to the selection (or the whole text), and the check runs again.
/// Runs the check over the main text and the notes starting at the caret (over the header or footer
/// when the caret is in one). With a selection, the selection is checked first, then, when the user
/// agrees, the rest. Then, when the user agrees, the other headers and footers. The caret goes back
/// where it was (moved by the replacements before it) unless the run was stopped, which leaves the
/// word selected.
/// `singleWord`: the check of the selected word alone, the rest of the document not offered.
TSpellRunResult RunSpellCheck(TSpellcheckManager& manager, model::TDoc& doc, TSpellRunQuestions& questions,
                              bool singleWord = false);

/// A run is going on (the command does not start a second one).
bool SpellRunActive();

/// The question asked once the selection is checked.
extern const char16_t* const RestOfDocumentQuestion;
/// The same, for a selection in a header or footer.
extern const char16_t* const RestOfHeaderFooterQuestion;
/// Asked once the main text and the notes are checked, when headers or footers hold text.
extern const char16_t* const HeadersFootersQuestion;
/// Asked once the header or footer holding the caret is checked, when others hold text.
extern const char16_t* const OtherHeadersFootersQuestion;

/// The warning of a language no checker serves ("%s": its name).
extern const char16_t* const NoCheckerWarning;

/// The status bar's text while a run goes on.
extern const char16_t* const SpellRunProgressText;

/// Told when every word met is of unspecified language.
extern const char16_t* const NoTextLanguageMessage;

/// "Vérification orthographique terminée." with the count of replacements, and a notice when
/// words of unspecified language were passed over.
std::u16string SpellRunClosingMessage(int32_t replacements, bool unspecifiedPassedOver = false);

} // namespace language
