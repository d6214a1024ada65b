#pragma once

// What the document window and the shell ask of spelling.

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace language {

class TSpellcheckManager;
enum class TSpellProgress : uint8_t;

/// One tick of the spelling timer on the active document: the word typed more than five seconds
/// ago is checked, the background pass starts or goes on for about 10 ms. True when the
/// document's view must be painted again.
bool SpellTimerTick(model::TDoc& doc);
/// Once a pass has ended with many misspelt words: whether another checker fits the text far
/// better, counted in steps of about 10 ms; the question comes once the user has left commands
/// alone for `commandIdleMs` ≥ 5 s, and once per document.
void LanguageCheckTick(model::TDoc& doc, int64_t commandIdleMs);
/// Where the document's background check stands, as the status bar shows it.
TSpellProgress SpellStateForStatus(const model::TDoc& doc);
/// Whether words are checked as they are typed and in the background (the options, unless a
/// message box paused it).
bool CheckingAsYouType();
/// Whether misspelt words get their wavy underline (the options, unless a message box paused
/// checking as you type).
bool SpellingWavesShown();

/// Whether some paragraph holds marked words of the current checkers.
bool HasSpellMarks(const model::TDoc& doc);

/// The word at the caret checked on demand (the spelling menu).
struct TSpellingWord {
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    int32_t Length = 0;
    std::u16string Text;
    model::TLanguageId Language = model::NoLanguage;
    bool HasChecker = false;
    bool Misspelt = false;
    bool Doubled = false;
    std::vector<std::u16string> Suggestions;
};
TSpellingWord CheckWordAtCaret(model::TDoc& doc);
/// The word typed at the caret waits to be checked once the user moves on.
void NoteTypedWord(model::TDoc& doc);
/// Checks the typed word now; true when there was one.
bool CheckPendingWord(model::TDoc& doc);
/// The typed word's place, when one waits.
bool PendingWord(const model::TDoc& doc, int32_t& paragraph, int32_t& offset, int32_t& length);
/// Adds the word to the personal dictionary of its language (one is made when there is none).
bool AddToDictionary(const TSpellingWord& word, int32_t dictionary);
void IgnoreEverywhere(const TSpellingWord& word);
/// Opens the words of a personal dictionary of the word's language (-1: the first, made when
/// there is none); true when the user changed them.
bool EditDictionary(const TSpellingWord& word, int32_t dictionary);
/// Whether a spell checker serves the language (language lists mark it); starts no checker, and
/// says no before the checkers were first looked for.
bool HasDictionaryFor(model::TLanguageId language);
/// Whether the checker of a language ignores words the user told it to (any checker when no
/// language is given).
bool HasIgnoredWords(model::TLanguageId language = model::TLanguageId{});
/// Forgets the words the checker of a language ignores (every checker's when no language is given)
/// and checks again.
void ClearIgnoredWords(model::TLanguageId language = model::TLanguageId{});
/// Moves the caret to the end of the next misspelt or repeated word after it, wrapping round the
/// document; false (caret unmoved) when there is none.
bool GoToNextMisspelling(model::TDoc& doc);
/// Moves the caret to the start of the next word whose language has no checker, wrapping round.
bool GoToNextWordWithoutChecker(model::TDoc& doc);
/// Offers, once a language in the session, the languages met without a checker: the answer yes
/// names the distribution's package that brings its dictionary (message boxes).
void OfferMissingDictionaries();
/// Whether every language met without a checker (that a dictionary could serve) was offered.
bool EveryMissingLanguageOffered(TSpellcheckManager& manager);
/// The personal dictionaries of a language's checker, by file name.
std::vector<std::u16string> PersonalDictionaries(model::TLanguageId language);

/// Installs the spelling services of the layers below (the paragraph facts, the painter's checks,
/// the restart after edits, the pause of message boxes).
void InstallSpellingServices();

} // namespace language
