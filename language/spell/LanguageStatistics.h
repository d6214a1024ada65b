#pragma once

// Whether a document's text was given the wrong language: once the background check has found many
// misspelt words, every installed checker counts the misspelt words of the text, a slice at a time,
// and the checker that finds far fewer than the background check did is proposed as the text's
// language.

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace language {

class TSpellcheckManager;

/// The counts of one document, kept with its spell-check state.
struct TLanguageStatistics {
    /// While the checkers are being started, one a step.
    static constexpr int32_t Starting = 0x7FFFFFFF;
    /// The paragraph counted next, from the last backwards; -1 when every one is counted.
    int32_t Paragraph = -1;
    /// The checkers started so far.
    size_t Started = 0;
    /// The checker counting it (index in the manager's list) and the offset it reached.
    size_t Checker = 0;
    int32_t Offset = 0;
    /// Per checker: the misspelt words it found; -1 for a checker that cannot start.
    std::vector<int64_t> Misspelt;
};

/// The count of one check by another language begins after the background check has ended with at
/// least this many misspelt words.
constexpr int64_t LanguageStatisticsThreshold = 10;

/// Whether the text's language is worth checking now the background check has ended: never asked
/// for this document, no header or footer being edited, fewer than 32768 paragraphs, and misspelt
/// words (at least the threshold) with a second checker installed, or text no checker serves with
/// one installed.
bool WantsLanguageStatistics(TSpellcheckManager& manager, model::TDoc& doc);

/// Makes the count start: the checkers are started first, one a step, then the paragraphs are
/// counted from the last of the main text and the notes backwards.
void StartLanguageStatistics(TSpellcheckManager& manager, TLanguageStatistics& stats);

/// Starts the next checker, or counts spans of at most 32 positions while less than `budgetMs`
/// has passed; true when every paragraph is counted.
bool LanguageStatisticsStep(TSpellcheckManager& manager, model::TDoc& doc, TLanguageStatistics& stats,
                            uint64_t budgetMs);

/// The language to propose once counted, 0 for none: the checker with the fewest misspelt words
/// (on a tie the one of `interfaceLanguage`), when it found clearly fewer than the background check
/// and few for the length of the text; none when the text is in that language already and the
/// document imposes no other for typing.
model::TLanguageId ProposedLanguage(TSpellcheckManager& manager, model::TDoc& doc,
                                    const TLanguageStatistics& stats, model::TLanguageId interfaceLanguage);

/// The question asked with the language's name.
std::u16string WrongLanguageQuestion(model::TLanguageId language);

/// Gives the language to all the text whose language is specified and makes it the document's
/// default language, in one undo step.
void ApplyProposedLanguage(model::TDoc& doc, model::TLanguageId language);

} // namespace language
