/*
 * Finds out whether a document's text is marked with the wrong language by counting how many words
 * each installed checker would reject, and applies the language that fits better.
 * WantsLanguageStatistics decides whether the count is worth making, StartLanguageStatistics
 * resets the counters, and LanguageStatisticsStep is then called until it returns true.
 * ProposedLanguage compares the totals with the marks of the background check, and
 * ApplyProposedLanguage changes the document. The progress lives in TLanguageStatistics, whose
 * counters match the manager's checkers by index, so a changed number of checkers ends the count
 * without a proposal.
 */
#include "language/spell/LanguageStatistics.h"

#include "language/spell/DocSpellState.h"
#include "language/spell/SpellPass.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Formatting.h"
#include "editing/sections/Sections.h"
#include "host/base/TickClock.h"
#include "model/Languages.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "model/LanguageId.h"

#include <algorithm>

namespace language {

namespace {

// The kind of mark that MarkedWords leaves out: it stands for text without a checker, not for a
// wrong word.
constexpr int32_t NoCheckerKind = 0x800000;
// Characters checked between two looks at the clock, which bounds how far a step can overrun its
// budget.
constexpr int32_t SpanLength = 32;

/// The last paragraph of the main text and the notes.
int32_t LastBodyParagraph(const model::TDoc& doc)
{
    // The clamp needs an upper bound of at least 0, so the document must have a paragraph.
    return std::clamp(doc.LastParagraphOfStory(model::TStory::Endnotes), 0, doc.ParagraphCount() - 1);
}

/// The misspelt and repeated words the background check marked in a paragraph.
int64_t MarkedWords(const model::TPar& par, uint32_t generation)
{
    // Marks from an older generation came from a different state of the checkers and count as
    // none.
    if (par.SpellGeneration() != generation)
        return 0;
    return std::count_if(par.SpellMarks().begin(), par.SpellMarks().end(),
                         [](const model::TSpellMark& mark) { return mark.Kind != NoCheckerKind; });
}

} // namespace

bool WantsLanguageStatistics(TSpellcheckManager& manager, model::TDoc& doc)
{
    const TDocSpellState& state = SpellStateOf(doc);
    if (state.LanguageAsked || editing::IsEditingHeaderFooter(doc) || doc.ParagraphCount() >= 32768)
        return false;
    const size_t checkers = manager.Checkers().size();
    // Text no checker serves needs one checker to propose; misspelt text needs two, since the one
    // that rejected it has to be compared with another.
    if (!((state.State == TSpellProgress::NoChecker && checkers >= 1) ||
          (state.State == TSpellProgress::Misspelt && checkers >= 2)))
        return false;
    // Stops as soon as the threshold is reached, so a text full of errors is decided after a few
    // paragraphs from the end.
    int64_t misspelt = 0;
    for (int32_t p = doc.ParagraphCount() - 1; p >= 0 && misspelt < LanguageStatisticsThreshold; --p)
        misspelt += MarkedWords(*doc.Paragraph(p), manager.Generation());
    return misspelt >= LanguageStatisticsThreshold;
}

void StartLanguageStatistics(TSpellcheckManager& manager, TLanguageStatistics& stats)
{
    // The first steps start the checkers; the real paragraph number is set once they have all been
    // tried.
    stats.Paragraph = TLanguageStatistics::Starting;
    stats.Started = 0;
    stats.Checker = 0;
    stats.Offset = 0;
    // One counter per checker, at the same index. A counter of -1 later marks a checker that could
    // not start.
    stats.Misspelt.assign(manager.Checkers().size(), 0);
}

bool LanguageStatisticsStep(TSpellcheckManager& manager, model::TDoc& doc, TLanguageStatistics& stats,
                            uint64_t budgetMs)
{
    const uint64_t start = host::TickCount64();
    const std::vector<std::unique_ptr<TSpellchecker>>& checkers = manager.Checkers();
    if (stats.Misspelt.size() != checkers.size())
        stats.Paragraph = -1; // the checkers changed: nothing left to compare
    if (stats.Paragraph == TLanguageStatistics::Starting) {
        // Starting a checker can take a moment: one a step. One that cannot start counts for
        // nothing; the others go on.
        if (stats.Started < checkers.size()) {
            TSpellchecker& checker = *checkers[stats.Started];
            // A checker's language is known once its description is read.
            if (!checker.DescriptionLoaded())
                (void)checker.LoadDescription();
            if (!checker.DescriptionLoaded() || !manager.GetChecker(checker.Language(), true))
                stats.Misspelt[stats.Started] = -1;
            ++stats.Started;
        }
        // Tested again after the increment, so the call that starts the last checker also sets the
        // first paragraph. Three checkers take three calls before counting begins; with none, the
        // first call finishes.
        if (stats.Started >= checkers.size())
            stats.Paragraph = doc.ParagraphCount() > 0 && !checkers.empty() ? LastBodyParagraph(doc) : -1;
        return stats.Paragraph < 0;
    }
    while (stats.Paragraph >= 0) {
        // Text may have been deleted between two steps; the count then resumes at the present last
        // paragraph, with the first checker.
        if (stats.Paragraph >= doc.ParagraphCount()) {
            stats.Paragraph = LastBodyParagraph(doc);
            stats.Checker = 0;
            stats.Offset = 0;
        }
        const int32_t length = doc.Paragraph(stats.Paragraph)->Length();
        // A paragraph goes through each checker in turn before the one above it is taken, so the
        // totals cover the same text.
        if (stats.Checker >= checkers.size() || stats.Offset >= length) {
            if (stats.Checker + 1 < checkers.size()) {
                ++stats.Checker;
            } else {
                --stats.Paragraph;
                stats.Checker = 0;
            }
            stats.Offset = 0;
            continue;
        }
        // Moving the offset to the end lets the next turn of the loop pass to the following
        // checker.
        if (stats.Misspelt[stats.Checker] < 0) {
            stats.Offset = length;
            continue;
        }
        // A paragraph of 70 characters is counted as 0 to 32, 32 to 64 and 64 to 70.
        const int32_t to = std::min(length, stats.Offset + SpanLength);
        stats.Misspelt[stats.Checker] +=
            CountMisspeltWords(manager, doc, stats.Paragraph, stats.Offset, to, *checkers[stats.Checker]);
        stats.Offset = to;
        // Looked at after a span is counted, so even a budget of 0 makes progress with each call.
        if (host::TicksBetween(start, host::TickCount64()) >= budgetMs)
            break;
    }
    return stats.Paragraph < 0;
}

/// The paragraphs of the main text and the notes whose language is specified: a proposed language
/// goes to them, paragraphs of unspecified language stay so.
static model::TFragmentPtr LanguageSpecifiedText(model::TDoc& doc)
{
    model::TFragmentPtr fragment = model::AcquireFragment();
    for (int32_t p = 0; p <= LastBodyParagraph(doc); ++p) {
        // The language at the paragraph's start decides for the whole paragraph.
        if (doc.LanguageAt(p, 0) == model::NoLanguage)
            continue;
        model::TDocRange range;
        doc.ParagraphRange(p, range);
        fragment->InsertRangeAt(fragment->GetCount(), range);
    }
    return fragment;
}

model::TLanguageId ProposedLanguage(TSpellcheckManager& manager, model::TDoc& doc,
                                    const TLanguageStatistics& stats, model::TLanguageId interfaceLanguage)
{
    const std::vector<std::unique_ptr<TSpellchecker>>& checkers = manager.Checkers();
    // Counters and checkers are paired by index, so totals from another number of checkers can't
    // be attributed.
    if (stats.Misspelt.size() != checkers.size())
        return model::TLanguageId{};
    int64_t background = 0; // W: the background check's misspelt words
    int64_t characters = 0; // the text's length without the paragraph ends
    for (int32_t p = 0; p <= LastBodyParagraph(doc); ++p) {
        background += MarkedWords(*doc.Paragraph(p), manager.Generation());
        characters += std::max(0, doc.Paragraph(p)->Length() - 1);
    }
    int64_t best = -1;
    model::TLanguageId winner{};
    for (size_t i = 0; i < checkers.size(); ++i) {
        const int64_t found = stats.Misspelt[i];
        if (found < 0)
            continue;
        const model::TLanguageId language = checkers[i]->Language();
        // The fewest misspelt words win. On a tie the interface language is preferred, otherwise
        // the earlier checker stays: with 12, -1 and 12, the first wins unless the third is the
        // interface language.
        if (best < 0 || found < best || (found == best && language == interfaceLanguage)) {
            best = found;
            winner = language;
        }
    }
    // The winner must beat the background count by more than 10 words and more than a tenth, and
    // have under one error per 70 characters. With 60 marked words and a best of 45, 45 < 50 and
    // 450 < 540 hold, but the text needs at least 3220 characters, as 3219 / 70 gives 45. The
    // margin of 10 decides below 100 marked words, the tenth above.
    if (best < 0 || !(best < background - 10 && best * 10 < background * 9 && best < characters / 70))
        return model::TLanguageId{};
    // A text already wholly in that language (and typed in it unless another is imposed) would gain
    // nothing from a yes.
    if (doc.DefaultLanguage == winner || doc.DefaultLanguage == model::TLanguageId{}) {
        // The same paragraphs that ApplyProposedLanguage would change, so an empty fragment means
        // a yes would change no text.
        model::TFragmentPtr text = LanguageSpecifiedText(doc);
        if (text->GetCount() == 0)
            return model::TLanguageId{};
        model::TCharFormat common;
        doc.CommonCharacterFormat(text.get(), nullptr, common);
        if (model::LanguageIdOf(uint32_t(common[model::CharAttr::Language])) == winner)
            return model::TLanguageId{};
    }
    return winner;
}

std::u16string WrongLanguageQuestion(model::TLanguageId language)
{
    return u"Ce document contient du texte qui a pu être associé avec une langue ou un dialecte inapproprié. "
           u"Si c'est le cas, la correction automatique, la vérification orthographique, et divers autres "
           u"modules de Corvalen pourraient bien ne pas fonctionner correctement dans ce document.\r\rCe "
           u"document contient-il exclusivement du texte appartenant à la langue ou au dialecte suivant "
           u":\r\r" +
           model::LanguageName(language);
}

void ApplyProposedLanguage(model::TDoc& doc, model::TLanguageId language)
{
    model::TFragmentPtr fragment = LanguageSpecifiedText(doc);
    const model::TDocPosition caret = doc.Select().Caret;
    // A copy, because the selection's own ranges may change during the edits and are assigned back
    // from it at the end.
    model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    editing::SetKindOverride(doc, model::TOperationKind::DefaultLanguageChange);
    if (fragment->GetCount() > 0) {
        editing::TCharFormatChange change;
        // Cleared first so that the language is the one attribute set in the change.
        model::ClearCharFormat(change.Format);
        change.Format[model::CharAttr::Language] = model::AttributeOf(language);
        editing::actions::ApplyCharFormat(doc, {fragment.get(), nullptr}, change);
        // The default language goes with the text's in the same undo step.
        editing::TChainedAction chained(doc, model::TOperationKind::DefaultLanguageChange);
        editing::actions::SetDefaultLanguage(doc, language);
    } else {
        // With no text to format there is no earlier action to chain to, so the default language
        // is changed on its own.
        editing::actions::SetDefaultLanguage(doc, language);
    }
    // The caret and the selection stay where the user left them.
    doc.Select().Ranges().Assign(*selection);
    doc.Select().Caret = caret;
    doc.Select().SelectionChanged();
}

} // namespace language
