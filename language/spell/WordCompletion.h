#pragma once

// Word completion: the words and phrases a language's checker learns from typed text with
// their use counts, the candidates offered for the text before the caret, best first, and
// the cache file that keeps the lists from one run to the next.

#include "host/base/TResult.h"
#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace language {

struct TCountedText {
    std::u16string Text;
    int32_t Count = 0;
};

/// The completion lists of one language, each sorted by its text with case folded first
/// (so that a prefix finds its neighbours), then as written.
class TCompletionLists {
public:
    const std::vector<TCountedText>& Words() const { return m_words; }
    const std::vector<TCountedText>& Phrases() const { return m_phrases; }
    /// A new entry counts 1, a known one one more.
    void CountWord(std::u16string_view word);
    void CountPhrase(std::u16string_view phrase);
    /// 0 when absent.
    int32_t WordCount(std::u16string_view word) const;
    int32_t PhraseCount(std::u16string_view phrase) const;
    /// Replaces both lists; the entries are sorted and duplicates merged.
    void Assign(std::vector<TCountedText> words, std::vector<TCountedText> phrases);
    void Clear();
    bool IsEmpty() const { return m_words.empty() && m_phrases.empty(); }

private:
    std::vector<TCountedText> m_words;
    std::vector<TCountedText> m_phrases;
};

/// The words and expressions as the typing assistant's list shows them, in list order.
std::vector<std::u16string> CompletionWordTexts(const TCompletionLists& lists);
/// The list the user edited put back: the words kept keep their use counts, new ones count 1; the
/// phrases stay.
void ReplaceCompletionWords(TCompletionLists& lists, const std::vector<std::u16string>& texts);

/// Counts the phrases that end with a word just typed: the word with the word before it, and
/// with the two words before it; a word alone in its paragraph so far is counted alone.
/// `before` is the paragraph's text before the word.
void CollectTypedPhrases(TCompletionLists& lists, std::u16string_view before, std::u16string_view word);

struct TCompletionOptions {
    /// A candidate must add at least this many characters to the typed text (1 to 20).
    int32_t AddedLength = 2;
    /// The language (primary id 12 French lists 10 candidates, others 6).
    model::TLanguageId Language = model::FrenchFrance;
    /// Whether a word is spelled right in the language; unset, candidates keep their number.
    std::function<bool(std::u16string_view word)> IsCorrect;
    /// The forms related to a word (its inflected forms, itself among them), which bring the
    /// forms of one word together in the list; unset, nothing is grouped.
    std::function<std::vector<std::u16string>(std::u16string_view word)> RelatedForms;
    /// The form a word is usually written in: forms of different capitalisation are not grouped.
    std::function<std::u16string(std::u16string_view word)> CaseForm;
};

/// How a text is capitalised: all lower case, a part (between spaces, apostrophes and hyphens) with
/// an initial capital and lower case after it, anything else, or all capitals.
enum class TCapitalization : uint8_t { Lower, InitialCapital, Mixed, AllCapitals };
TCapitalization CapitalizationKind(std::u16string_view text);

/// Whether the words before a noun ask for it in the singular (1), the plural (2), or neither (0):
/// French and English determiners ("les", "plusieurs", "milliers de"; "the two", "these").
int32_t DeterminerNumber(model::TLanguageId language, std::u16string_view wordsBefore);

struct TCompletionCandidate {
    std::u16string Text;
    int32_t Score = 0;
    /// The use count of the learnt entry it comes from (shown in capitals when the typed text is).
    int32_t Uses = 0;
};

/// The candidates for the text before the caret in its paragraph (`before`), best first. The
/// longest typed phrase that has candidates wins, down to the last word alone; a word of two
/// characters or fewer gets none. `evidence` is text around the caret (the caller keeps it to a
/// bounded size): each of its words equal to a candidate raises that candidate.
std::vector<TCompletionCandidate> FindCompletions(const TCompletionLists& lists, std::u16string_view before,
                                                  std::u16string_view evidence,
                                                  const TCompletionOptions& options);
/// Where the prefix the candidates complete starts in `before`, after FindCompletions found
/// some; its length is the rest of `before`.
size_t CompletionPrefixStart(const TCompletionLists& lists, std::u16string_view before,
                             model::TLanguageId language = {});

/// The cache file's bytes for the lists.
std::string WriteCompletionCache(const TCompletionLists& lists);
/// Reads a cache file. Every size and count is checked against the bytes there, the
/// decompressed size has a budget; on any fault the lists are left empty and the error says
/// what was wrong.
host::TStatus ReadCompletionCache(std::string_view bytes, TCompletionLists& lists);

/// Writes the cache through a temporary file, readable by its owner only; nothing is written
/// while either list is empty.
host::TStatus SaveCompletionCache(const std::string& path, const TCompletionLists& lists);
/// Reads the cache at `path`; a missing, short or foreign file leaves the lists empty.
host::TStatus LoadCompletionCache(const std::string& path, TCompletionLists& lists);

} // namespace language
