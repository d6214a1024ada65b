#pragma once

// Cutting document text into words to check, and the passes that check them: the background
// pass, the check of a range (a line about to be painted, the word just typed) and the word at
// the caret.

#include "language/spell/DocSpellState.h"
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
class TSpellchecker;

/// A word cut for checking: its place in one paragraph; length 0 when there is none.
struct TCheckWord {
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    int32_t Length = 0;
    /// A web address or a file path: never checked.
    bool Address = false;
    int32_t End() const { return Offset + Length; }
};

/// The word to check at an offset of a paragraph whose text is given (one character per
/// position), with its language (out). Compounds, elisions and abbreviations with points stay
/// whole when the checker accepts them; quotes, sentence points and ellipses are left out.
TCheckWord GetCheckWordAt(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph,
                          std::u16string_view text, int32_t offset, model::TLanguageId& language);

/// The word's text as checked: optional hyphens left out, the no-break hyphen as "-".
std::u16string CheckText(std::u16string_view paragraphText, const TCheckWord& word);

/// The background state of a document.
TDocSpellState& SpellStateOf(const model::TDoc& doc);

/// Checks positions `from` to `to` (excluded) of a paragraph, widened to whole words: the
/// misspelt and repeated words are marked in the paragraph, which records the span as checked.
void CheckParagraphRange(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t from,
                         int32_t to);

/// Background checking: slices of at most 32 positions while less than `budgetMs` has passed.
/// True when the pass reached the end of the document (its state is then final). `marked` (when
/// given) tells whether this call marked words.
bool CheckInBackground(TSpellcheckManager& manager, model::TDoc& doc, uint64_t budgetMs = 10,
                       bool* marked = nullptr);

/// The misspelt words starting from `from` to `to` (excluded) of a paragraph as
/// one checker sees them, whatever the text's language; nothing is marked.
int32_t CountMisspeltWords(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t from,
                           int32_t to, TSpellchecker& checker);

/// Adds a paragraph's words to `words`, and those of unspecified language to `unspecified`.
void CountWordLanguages(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int64_t& words,
                        int64_t& unspecified);

/// Starts background checking of the document from its beginning; forgets the typed word.
void RestartSpellcheck(model::TDoc& doc);

/// Remembers the word at a position as the word being typed (checked once the user moves on).
void NoteTypedWord(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t offset);
/// Checks the word being typed now; true when there was one.
bool CheckPendingWord(TSpellcheckManager& manager, model::TDoc& doc);
/// The typed word is older than this: the timer checks it even if the caret stays in it.
constexpr uint64_t PendingWordDelayMs = 4999;

/// The next marked word after a position, wrapping round the document back to it: misspelt and
/// repeated words, or with `noChecker` the words of a language that has no checker or of unspecified
/// language. A word that
/// ends at the position is passed over, so that repeated calls go from word to word. Paragraphs
/// not yet checked are checked on the way. False when there is none.
bool FindNextMarkedWord(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t offset,
                        bool noChecker, TCheckWord& found);

/// What the caret word check found.
struct TCaretWord {
    TCheckWord Word;
    std::u16string Text;
    model::TLanguageId Language = model::NoLanguage;
    bool HasChecker = false;
    bool Misspelt = false;
    bool Doubled = false;
    std::vector<std::u16string> Suggestions;
};
/// Checks the word at (or just before) a position, with its suggestions.
TCaretWord CheckWordAt(TSpellcheckManager& manager, model::TDoc& doc, int32_t paragraph, int32_t offset);

} // namespace language
