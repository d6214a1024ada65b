#pragma once

// What the document window and the shell ask of spelling.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace language {

/// One tick of the spelling timer on the active document: the word typed more than five seconds
/// ago is checked, the background pass starts or goes on for about 10 ms. True when the
/// document's view must be painted again.
bool SpellTimerTick(model::TDoc& doc);
/// The state the status bar shows: 0 never started, 1 off, 2 clean, 3 text without checker,
/// 4 misspelt words, 5 running.
int32_t SpellStateForStatus(const model::TDoc& doc);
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
    uint32_t Language = 1024;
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
/// The personal dictionaries of a language's checker, by file name.
std::vector<std::u16string> PersonalDictionaries(uint32_t language);

/// Installs the spelling services of the layers below (the paragraph facts, the painter's checks,
/// the restart after edits, the pause of message boxes).
void InstallSpellingServices();

} // namespace language
