/*
 * Runs the interactive spelling check: it walks the marked words of a document, asks the caller's
 * question object about them and carries out the answers. RunSpellCheck guards against a second
 * run and hands over to TRun, which fixes the part to walk, goes through the selection or from the
 * caret round to the caret again, and then offers the other headers and footers. In each paragraph
 * NextMark refreshes and picks a mark, CheckWordAt turns it into a word and HandleWord asks and
 * acts. Replacements change the text during the walk, so the stored caret and selection end move
 * with them.
 */
#include "language/spell/SpellRun.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/spell/SpellPass.h"
#include "language/spell/Spelling.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/Formatting.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "model/DocTypes.h"
#include "model/Languages.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/LanguageId.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace language {

TSpellRunQuestions::~TSpellRunQuestions() = default;

// The empty body means that nothing is shown; HandleWord goes on past the word either way, as no
// answer comes back.
void TSpellRunQuestions::LanguageWithoutChecker(model::TLanguageId, const std::u16string&) {}

namespace {

// One flag for all documents: a run in one of them keeps RunSpellCheck from starting another
// anywhere.
bool g_runActive = false;

/// Marks a run as going on for as long as it lives, however the run ends.
class TRunActiveScope {
public:
    TRunActiveScope() { g_runActive = true; }
    // The flag is cleared outright, not put back to its earlier value, so scopes must not be
    // nested. This is why the second pass in AskLanguageAndRunAgain uses TRun directly and not
    // RunSpellCheck.
    ~TRunActiveScope() { g_runActive = false; }
    TRunActiveScope(const TRunActiveScope&) = delete;
    TRunActiveScope& operator=(const TRunActiveScope&) = delete;
};

bool IsElisionLanguage(model::TLanguageId language)
{
    // French, Italian, Catalan: articles elide before a vowel ("l'Homme").
    const uint32_t primary = model::PrimaryLanguage(language);
    return primary == 0x0C || primary == 0x10 || primary == 0x03;
}

// Works one UTF-16 unit at a time, so the result has the same length as the word.
std::u16string Lowered(std::u16string_view word)
{
    std::u16string out(word);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

std::u16string Raised(std::u16string_view word)
{
    std::u16string out(word);
    for (char16_t& c : out)
        c = host::ToUpperChar(c);
    return out;
}

/// The status bar's progress display for as long as it lives: filled at the end unless the run
/// was stopped.
class TProgressScope {
public:
    // The flag is kept by reference because its value matters when the display ends, not when it
    // begins. It must therefore outlive this object; here it is part of TRun's m_result, which
    // outlives the local in Run.
    TProgressScope(int32_t maximum, const bool& stopped) : m_stopped(stopped)
    {
        editing::Services().MainWindow().BeginProgress(SpellRunProgressText, std::max(1, maximum));
    }
    ~TProgressScope() { editing::Services().MainWindow().EndProgress(!m_stopped); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    const bool& m_stopped;
};

// One pass over one document. The offsets, counters and remembered answers belong to that pass, so
// a second pass needs a new object.
class TRun {
public:
    TRun(TSpellcheckManager& manager, model::TDoc& doc, TSpellRunQuestions& questions, bool singleWord)
        : m_manager(manager), m_doc(doc), m_questions(questions), m_singleWord(singleWord)
    {
    }

    // FindBody must come first, since the progress maximum, the clamping of the caret and the
    // walks all use its bounds. A stop at any stage skips the later ones, and Finish then does
    // nothing.
    TSpellRunResult Run()
    {
        FindBody();
        m_hadSelection = m_doc.Select().HasSelection();
        // Held in an optional so that it can be ended early: the display is closed before the
        // language question, the second run (which opens its own) and the closing message.
        std::optional<TProgressScope> progress(std::in_place, m_bodyLast - m_bodyFirst + 1, m_result.Stopped);
        if (m_hadSelection) {
            RunSelectionFirst();
        } else {
            const model::TDocPosition start = m_doc.Select().SelectionStartOrCaret();
            // A caret outside the part to walk is moved to its nearest paragraph. Its offset then
            // means nothing there, so the walk starts at 0.
            m_caretParagraph = std::clamp(start.Paragraph, m_bodyFirst, m_bodyLast);
            m_caretOffset = m_caretParagraph == start.Paragraph ? std::max(0, start.Offset) : 0;
            // From the caret to the end, then from the start back to the caret.
            WalkFrom(m_caretParagraph, m_caretOffset);
        }
        if (!m_result.Stopped && !m_singleWord)
            WalkHeadersFooters();
        if (!m_result.Stopped && !m_singleWord) {
            CountLanguages();
            // The language is asked for only when not one word has a language; a single word with
            // one is enough to go on to the closing message. m_languageChosen keeps the second
            // pass from asking again, whatever it counts.
            if (m_words > 0 && m_unspecified == m_words && !m_languageChosen) {
                progress.reset();
                AskLanguageAndRunAgain();
                return m_result;
            }
        }
        progress.reset();
        Finish();
        return m_result;
    }

    /// The run's words and those of unspecified language among them, over the part walked.
    void CountLanguages()
    {
        // CountWordLanguages adds to the totals it is given, so they start from zero here. Only
        // the body is counted, not the other headers and footers.
        m_words = 0;
        m_unspecified = 0;
        for (int32_t p = m_bodyFirst; p <= m_bodyLast; ++p)
            CountWordLanguages(m_manager, m_doc, p, m_words, m_unspecified);
    }

    /// The text's language from the user, given to the selection or the whole part walked, and the
    /// run again.
    void AskLanguageAndRunAgain()
    {
        // The value given beforehand is French; the question may change it. A refusal, or an
        // answer that names no language, leaves the text unchanged and ends the run without a
        // closing message.
        model::TLanguageId language = model::FrenchFrance;
        if (!m_questions.AskTextLanguage(NoTextLanguageMessage, language) ||
            language == model::TLanguageId{} || language == model::NoLanguage)
            return;
        model::TDocRange range;
        if (m_hadSelection)
            m_doc.Select().Ranges().GetSpan(range);
        else
            model::MakeRange(m_bodyFirst, 0, m_bodyLast, Length(m_bodyLast), range);
        editing::TCharFormatChange change;
        model::ClearCharFormat(change.Format);
        change.Format[model::CharAttr::Language] = model::AttributeOf(language);
        editing::SetKindOverride(m_doc, model::TOperationKind::LanguageChange);
        editing::actions::ApplyCharFormat(m_doc, {nullptr, &range}, change);
        // The new object begins with zero replacements, so its first one is not chained to the
        // language change just made. Its counts are added to this run's, and its own Finish places
        // the caret and shows the closing message.
        TRun again(m_manager, m_doc, m_questions, false);
        again.m_languageChosen = true;
        const TSpellRunResult result = again.Run();
        m_result.Replacements += result.Replacements;
        m_result.Asked += result.Asked;
        m_result.Stopped = result.Stopped;
    }

private:
    /// The part of the document the run walks first: the header or footer holding the caret, or
    /// the main text with the notes.
    void FindBody()
    {
        const int32_t count = m_doc.ParagraphCount();
        const int32_t caret = std::clamp(m_doc.Select().SelectionStartOrCaret().Paragraph, 0, count - 1);
        m_inHeaderFooter = m_doc.StoryOfParagraph(caret) == model::TStory::HeadersFooters;
        if (m_inHeaderFooter) {
            const model::TDocRange edited = editing::EditedHeaderFooterRange(m_doc);
            // The edited header or footer is taken only when it holds the caret. Otherwise the
            // body is the whole story of headers and footers, and the caret is still inside it.
            if (editing::IsEditingHeaderFooter(m_doc) && edited.Start.Paragraph <= caret &&
                caret <= edited.End.Paragraph) {
                m_bodyFirst = edited.Start.Paragraph;
                m_bodyLast = edited.End.Paragraph;
            } else {
                m_bodyFirst = m_doc.FirstParagraphOfStory(model::TStory::HeadersFooters);
                m_bodyLast = m_doc.LastParagraphOfStory(model::TStory::HeadersFooters);
            }
        } else {
            m_bodyFirst = 0;
            m_bodyLast = std::clamp(m_doc.LastParagraphOfStory(model::TStory::Endnotes), 0, count - 1);
        }
    }

    /// A header or footer with its paragraphs (both ends included).
    struct THeaderFooterPart {
        model::TField* Container = nullptr;
        int32_t First = 0;
        int32_t Last = 0;
    };

    /// The containers of the headers and footers outside the part walked first, headers before
    /// footers, in the order of their sections; each once.
    std::vector<THeaderFooterPart> OtherHeadersFooters()
    {
        std::vector<THeaderFooterPart> parts;
        std::vector<const model::TField*> seen;
        m_doc.Sections().UpdateSectionRanges();
        constexpr int HeaderSlots[] = {model::HeaderFooterSlot::FirstHeader,
                                       model::HeaderFooterSlot::RightHeader,
                                       model::HeaderFooterSlot::LeftHeader};
        constexpr int FooterSlots[] = {model::HeaderFooterSlot::FirstFooter,
                                       model::HeaderFooterSlot::RightFooter,
                                       model::HeaderFooterSlot::LeftFooter};
        const int32_t storyFirst = m_doc.FirstParagraphOfStory(model::TStory::HeadersFooters);
        const int32_t storyLast = m_doc.LastParagraphOfStory(model::TStory::HeadersFooters);
        for (const auto* slots : {HeaderSlots, FooterSlots})
            for (int32_t s = 0; s < m_doc.Sections().Count(); ++s)
                for (int slot = 0; slot < 3; ++slot) {
                    model::TField* container = m_doc.Sections().At(s)->HeadersFooters[size_t(slots[slot])];
                    // Several sections can lead to the same container. It is noted as seen before
                    // the tests below, so one that is rejected is not looked at again either.
                    if (!container || std::find(seen.begin(), seen.end(), container) != seen.end())
                        continue;
                    seen.push_back(container);
                    const model::TDocRange range = editing::GetFieldRange(m_doc, *container);
                    const int32_t first = std::max(range.Start.Paragraph, storyFirst);
                    const int32_t last = std::min(range.End.Paragraph, storyLast);
                    // The second test is an overlap of two closed ranges: with a body of
                    // paragraphs 5 to 6, a part of 6 to 8 is left out because 6 <= 6 and 8 >= 5.
                    // Those paragraphs would otherwise be walked twice.
                    if (first > last || (m_inHeaderFooter && first <= m_bodyLast && last >= m_bodyFirst))
                        continue;
                    if (HoldsText(first, last))
                        parts.push_back({container, first, last});
                }
        return parts;
    }

    // Spaces, control characters and no-break spaces do not count as text, so a header of blank
    // paragraphs is not offered for checking.
    bool HoldsText(int32_t first, int32_t last) const
    {
        for (int32_t p = first; p <= last; ++p) {
            const model::TParText text(*m_doc.Paragraph(p));
            for (int32_t i = 0; i < Length(p); ++i)
                if (text[i] > u' ' && text[i] != u'\u00A0')
                    return true;
        }
        return false;
    }

    /// After the body: the other headers and footers, when the user wants them checked. The view
    /// edits the header or footer whose words it shows; a run that began in the text leaves that
    /// mode again at its end, one that began in a header or footer goes back to it.
    void WalkHeadersFooters()
    {
        // The list is made before the question, so the user is not asked when no other header or
        // footer holds text.
        const std::vector<THeaderFooterPart> others = OtherHeadersFooters();
        if (others.empty())
            return;
        if (!m_questions.AskContinue(m_inHeaderFooter ? OtherHeadersFootersQuestion : HeadersFootersQuestion))
            return;
        // Noted before the loop, because showing a part changes which container is being edited.
        model::TField* const startContainer = editing::EditedContainer(m_doc);
        const int32_t startPage = editing::EditedContainerPage(m_doc);
        bool switched = false;
        for (const THeaderFooterPart& part : others) {
            if (m_result.Stopped)
                break;
            // The view changes only for a part with something to ask about. The |= always
            // evaluates its right side, so each such part is shown; a short-circuit || would stop
            // switching after the first success.
            if (HasMarkedWord(part.First, part.Last))
                switched |= editing::EditHeaderFooterOnItsPage(m_doc, part.Container);
            for (int32_t p = part.First; p <= part.Last && !m_result.Stopped; ++p)
                WalkParagraph(p, 0, false, false);
        }
        // After a stop the view stays where the user left it, on the last word asked about. With
        // no switch there is nothing to undo.
        if (m_result.Stopped || !switched)
            return;
        if (!m_inHeaderFooter) {
            if (editing::IsEditingHeaderFooter(m_doc))
                editing::SwitchHeaderFooterMode(m_doc, nullptr, 0,
                                                model::TDocPosition{m_caretParagraph, m_caretOffset, 0, 0});
        } else if (startContainer && editing::EditedContainer(m_doc) != startContainer) {
            editing::EnterHeaderFooter(m_doc, startContainer, startPage);
        }
    }

    /// Whether some paragraph of a range holds a marked word (the paragraphs get checked).
    bool HasMarkedWord(int32_t first, int32_t last)
    {
        model::TSpellMark mark{};
        // NextMark checks each paragraph before reading its marks, so this also works on
        // paragraphs the background pass has not reached. It stops at the first mark found.
        for (int32_t p = first; p <= last; ++p)
            if (NextMark(p, 0, false, false, mark))
                return true;
        return false;
    }

    /// The selection (widened to whole words), then, when the user agrees, the rest of the document:
    /// from the selection's end to the document's end and from its start back to the selection.
    void RunSelectionFirst()
    {
        // A word is taken if it ends after the selection's start and begins before its end. With a
        // selection of 5 to 12, words at 3 to 7 and 10 to 15 are asked about, one starting at 12
        // is not.
        model::TDocRange span;
        m_doc.Select().Ranges().GetSpan(span);
        const int32_t last = m_bodyLast;
        m_caretParagraph = std::clamp(span.Start.Paragraph, m_bodyFirst, last);
        m_caretOffset = std::max(0, span.Start.Offset);
        m_endParagraph = std::clamp(span.End.Paragraph, m_caretParagraph, last);
        m_endOffset = std::max(0, span.End.Offset);
        // Keeps the end from falling before the start within one paragraph.
        if (m_endParagraph == m_caretParagraph)
            m_endOffset = std::max(m_endOffset, m_caretOffset);
        int32_t restFrom = m_endOffset;
        for (int32_t p = m_caretParagraph; p <= m_endParagraph && !m_result.Stopped; ++p) {
            const int32_t reached =
                WalkParagraph(p, p == m_caretParagraph ? m_caretOffset : 0, false, p == m_endParagraph);
            // The last word may reach beyond the selection: with an end of 12 and a word at 10 to
            // 15 passed over, the rest starts at 15 and the word is not asked about twice.
            // m_endOffset is read after the walk because replacements move it.
            if (p == m_endParagraph)
                restFrom = std::max(m_endOffset, reached);
        }
        // The final position of the last paragraph holds no word to check, so a selection that
        // reaches it counts as reaching the end.
        const bool restEmpty = m_caretParagraph == m_bodyFirst && m_caretOffset == 0 &&
                               m_endParagraph == last && m_endOffset >= Length(last) - 1;
        // The question stands last in the condition, so it appears only when the run goes on and
        // something remains to check.
        if (!m_result.Stopped && !restEmpty && !m_singleWord &&
            m_questions.AskContinue(m_inHeaderFooter ? RestOfHeaderFooterQuestion : RestOfDocumentQuestion)) {
            for (int32_t p = m_endParagraph; p <= m_bodyLast && !m_result.Stopped; ++p)
                WalkParagraph(p, p == m_endParagraph ? restFrom : 0, false, false);
            for (int32_t p = m_bodyFirst; p <= m_caretParagraph && !m_result.Stopped; ++p)
                WalkParagraph(p, 0, p == m_caretParagraph, false);
        }
    }

    /// From a position to the end, then from the start back to the caret.
    void WalkFrom(int32_t paragraph, int32_t offset)
    {
        // The caret's paragraph is walked twice, and a word across the caret belongs to the first
        // walk only. With the caret at 10 and a word at 8 to 13, the first walk takes it since 13
        // > 10, and the second passes it over for the same reason.
        for (int32_t p = paragraph; p <= m_bodyLast && !m_result.Stopped; ++p)
            WalkParagraph(p, p == paragraph ? offset : 0, false, false);
        for (int32_t p = m_bodyFirst; p <= m_caretParagraph && !m_result.Stopped; ++p)
            WalkParagraph(p, 0, p == m_caretParagraph, false);
    }

    void Finish()
    {
        // A stopped run leaves the last word asked about selected and shows no message. Otherwise
        // the caret returns to where the run began, or to the start of the selection, shifted by
        // the replacements made before it.
        if (!m_result.Stopped) {
            PlaceCaret(m_caretParagraph, m_caretOffset);
            m_questions.Finished(SpellRunClosingMessage(m_result.Replacements, m_unspecified > 0));
        }
    }

    int32_t Length(int32_t paragraph) const { return m_doc.Paragraph(paragraph)->Length(); }

    /// The first marked word of a paragraph past `from` (before the caret: ending by it; in the
    /// selection's last paragraph: starting before the selection's end).
    bool NextMark(int32_t paragraph, int32_t from, bool toCaret, bool toSelectionEnd,
                  model::TSpellMark& found)
    {
        // Done at each call, not once per paragraph, because a replacement or a word added to a
        // lexicon since the last call may have made the marks out of date.
        CheckParagraphRange(m_manager, m_doc, paragraph, 0, Length(paragraph));
        bool any = false;
        for (const model::TSpellMark& mark : m_doc.Paragraph(paragraph)->SpellMarks()) {
            // A word no checker serves is stopped at once per language.
            if (mark.Kind == 0x800000 &&
                (m_singleWord || m_reported.count(m_doc.LanguageAt(paragraph, mark.Start + 1)) > 0))
                continue;
            if (mark.End <= from)
                continue;
            if (toCaret && mark.End > m_caretOffset)
                continue;
            if (toSelectionEnd && mark.Start >= m_endOffset)
                continue;
            // The smallest start wins, so the marks need not be in order. On entry `found` may
            // still hold the mark of an earlier call, which is why `any` is tested before the
            // comparison.
            if (!any || mark.Start < found.Start) {
                found = mark;
                any = true;
            }
        }
        return any;
    }

    /// Asks about the marked words of a paragraph in turn; the offset the walk reached.
    int32_t WalkParagraph(int32_t paragraph, int32_t from, bool toCaret, bool toSelectionEnd)
    {
        // Counts changes of paragraph, not calls, so walking the same paragraph twice in a row
        // moves the display once.
        if (paragraph != m_lastParagraph) {
            m_lastParagraph = paragraph;
            editing::Services().MainWindow().SetProgress(++m_paragraphsPassed);
        }
        model::TSpellMark mark{};
        while (!m_result.Stopped && NextMark(paragraph, from, toCaret, toSelectionEnd, mark)) {
            // The mark gives only a place and a kind; the text, language, checker and suggestions
            // are worked out afresh here from the current text.
            const TCaretWord word = CheckWordAt(m_manager, m_doc, paragraph, mark.Start);
            // The word cut here can differ from the marked one. When it is empty or lies before
            // `from`, the walk steps past the mark; otherwise NextMark would return the same mark
            // for ever.
            if (word.Word.Length == 0 || word.Word.End() <= from) {
                from = mark.End;
                continue;
            }
            from = HandleWord(paragraph, word, toCaret);
        }
        return from;
    }

    /// Asks about one word and acts; the offset where the walk goes on.
    int32_t HandleWord(int32_t paragraph, const TCaretWord& found, bool beforeCaret)
    {
        if (!found.HasChecker && found.Language != model::NoLanguage) {
            // The insertion both tests and remembers the language: the first word in it is
            // reported, later ones are passed over here or already in NextMark.
            if (!m_reported.insert(found.Language).second)
                return found.Word.End();
            m_doc.Select().SetSelection(paragraph, found.Word.Offset, paragraph, found.Word.End(), 0);
            std::u16string warning;
            // The warning stays empty while some missing language has not been offered yet, but
            // the question object is told of the language in both cases.
            if (EveryMissingLanguageOffered(m_manager)) {
                warning = NoCheckerWarning;
                warning.replace(warning.find(u"%s"), 2, model::LanguageName(found.Language));
            }
            m_questions.LanguageWithoutChecker(found.Language, warning);
            return found.Word.End();
        }
        // Looked up by exact text, so the same word with other capitals is asked about separately.
        // A pair found here is applied without a question and does not count in Asked.
        const auto changeAll = m_changeAll.find(found.Text);
        if (changeAll != m_changeAll.end())
            return Replace(paragraph, found, changeAll->second, beforeCaret);
        if (!found.Misspelt)
            return found.Word.End();
        TSpellRunWord word;
        word.Word = found.Text;
        word.Doubled = found.Doubled;
        word.Suggestions = found.Suggestions;
        // A repeated word gets no proposed replacement: an empty one makes Replace take the
        // repetition out.
        if (!word.Doubled && !word.Suggestions.empty())
            word.Replacement = word.Suggestions.front();
        word.Language = found.Language;
        word.Checker = m_manager.GetChecker(found.Language, true);
        word.Paragraph = paragraph;
        word.Offset = found.Word.Offset;
        m_doc.Select().SetSelection(paragraph, found.Word.Offset, paragraph, found.Word.End(), 0);
        // Goes round again only when a word could not be added. Each round counts as a question,
        // and the other choices return.
        for (;;) {
            ++m_result.Asked;
            const TSpellRunAnswer answer = m_questions.Ask(word);
            switch (answer.Choice) {
            case TSpellRunChoice::Stop:
                // The walking loops all test this flag, so setting it ends the whole run,
                // including the headers and footers still to come.
                m_result.Stopped = true;
                return found.Word.End();
            case TSpellRunChoice::Ignore:
                return found.Word.End();
            case TSpellRunChoice::IgnoreAll:
                if (word.Checker)
                    word.Checker->IgnoreAll(word.Word);
                return found.Word.End();
            case TSpellRunChoice::ReplaceAll:
                // Kept before replacing, so that later words with the same text take the branch
                // above without a question. The key is the word as checked, the value the user's
                // text as given.
                m_changeAll[word.Word] = answer.Replacement;
                // Autocorrection learns the pair when its options say so: typed again, the
                // misspelling is corrected at once.
                if (AutocorrectEnvironment().Switches() & AutocorrectSwitch::Splchk)
                    (void)AutocorrectEnvironment()
                        .LangOptions(word.Language)
                        .SetReplacement(NormalizeWordW(word.Word), answer.Replacement);
                return Replace(paragraph, found, answer.Replacement, beforeCaret);
            case TSpellRunChoice::Replace:
                return Replace(paragraph, found, answer.Replacement, beforeCaret);
            case TSpellRunChoice::AddWord:
                if (AddWord(word.Checker, word.Word, word.Language, answer.Dictionary))
                    return found.Word.End();
                break; // not added: the same word is asked about again
            case TSpellRunChoice::AddReplacement:
                // Here the corrected form goes to the lexicon, not the word found, and the text is
                // changed only once that has worked.
                if (AddWord(word.Checker, answer.Replacement, word.Language, answer.Dictionary))
                    return Replace(paragraph, found, answer.Replacement, beforeCaret);
                break;
            }
        }
    }

    // False means that nothing was added: no checker, an empty text, a refused case question or a
    // refusal by the lexicon. HandleWord then asks about the word again.
    bool AddWord(TSpellchecker* checker, const std::u16string& text, model::TLanguageId language,
                 int32_t dictionary)
    {
        if (!checker || text.empty())
            return false;
        const TCaseSchemeQuestion question = CaseSchemeFor(text, language);
        std::u16string form = text;
        // With 0 there is no choice of capitals to make, and the text is added just as it stands.
        if (question.Preselected != 0) {
            int32_t choice = question.Preselected;
            if (!m_questions.AskCaseScheme(question, choice))
                return false;
            // 1 is small letters and 3 is capitals; any other value gives initial capitals.
            form = choice == 1 ? question.Lower : choice == 3 ? question.Capitals : question.Initial;
        }
        return checker->AddToLexicon(form, dictionary);
    }

    /// Puts the replacement in the word's place as one undo step with the run's other
    /// replacements. A repeated word replaced by nothing goes with the spaces before it.
    int32_t Replace(int32_t paragraph, const TCaretWord& found, const std::u16string& replacement,
                    bool beforeCaret)
    {
        int32_t start = found.Word.Offset;
        const int32_t end = found.Word.End();
        // For "le le" the second word lies at 3 to 5. The start moves back over the space to 2,
        // and removing 2 to 5 leaves "le" with no space behind it.
        if (found.Doubled && replacement.empty()) {
            model::TParText text(*m_doc.Paragraph(paragraph));
            while (start > 0 && text[start - 1] == u' ')
                --start;
        }
        model::TDocRange range;
        model::MakeRangeInParagraph(paragraph, start, end, range);
        {
            // The first replacement sets the kind of its own undo step and later ones are chained
            // to it. The optional keeps the chained action alive across ReplaceText, and the count
            // must go up only afterwards, since it tells the first one from the others.
            std::optional<editing::TChainedAction> chained;
            if (m_result.Replacements > 0)
                chained.emplace(m_doc, model::TOperationKind::SpellingCorrection);
            else
                editing::SetKindOverride(m_doc, model::TOperationKind::SpellingCorrection);
            editing::actions::ReplaceText(m_doc, range, replacement);
        }
        ++m_result.Replacements;
        // Measured from the widened start, so spaces removed with a repeated word are included.
        // Replacing 3 characters with 5 gives +2.
        const int32_t delta = int32_t(replacement.size()) - (end - start);
        if (beforeCaret && paragraph == m_caretParagraph)
            m_caretOffset = std::max(0, m_caretOffset + delta);
        // The end never falls before the replaced word: with an end of 12 and a word at 10 to 18
        // replaced by 2 characters, 12 - 8 + 2 gives 6, which is raised to 10. Without a selection
        // m_endParagraph is -1 and matches no paragraph.
        if (paragraph == m_endParagraph && start < m_endOffset)
            m_endOffset = std::max(start, m_endOffset + delta);
        // The offset just after the new text, so the walk does not ask about the replacement
        // itself.
        return start + int32_t(replacement.size());
    }

    void PlaceCaret(int32_t paragraph, int32_t offset)
    {
        // The position was noted at the start of the run, so it is fitted to the text as it is
        // now.
        if (paragraph >= m_doc.ParagraphCount())
            return;
        offset = std::clamp(offset, 0, std::max(0, Length(paragraph) - 1));
        m_doc.Select().Ranges().Reset();
        model::MakePosition(paragraph, offset, m_doc.Select().Caret);
        // Comes last, once the old ranges are gone and the caret has its new place.
        m_doc.Select().SelectionChanged();
    }

    TSpellcheckManager& m_manager;
    model::TDoc& m_doc;
    TSpellRunQuestions& m_questions;
    // Leaves out the question about the rest, the other headers and footers, the language count
    // and the words that no checker serves.
    bool m_singleWord = false;
    TSpellRunResult m_result;
    /// The part walked first (paragraphs, both ends included) and whether it is a header or footer.
    int32_t m_bodyFirst = 0;
    int32_t m_bodyLast = 0;
    bool m_inHeaderFooter = false;
    bool m_hadSelection = false;
    /// Words met, those of unspecified language, and whether the user gave the text a language.
    int64_t m_words = 0;
    int64_t m_unspecified = 0;
    bool m_languageChosen = false;
    int32_t m_caretParagraph = 0;
    // The caret or the selection's start when the run began. It is also the limit of the walk that
    // comes back from the start, so replacements in that walk move it to keep the same words on
    // each side.
    int32_t m_caretOffset = 0;
    /// The selection's end, moved by the replacements before it (-1: no selection).
    int32_t m_endParagraph = -1;
    int32_t m_endOffset = 0;
    /// The progress display's paragraphs passed, and the last one walked.
    int32_t m_paragraphsPassed = 0;
    // Starts at -1 so that the first paragraph walked already counts as a change.
    int32_t m_lastParagraph = -1;
    /// Languages without checker met in this run.
    std::set<model::TLanguageId> m_reported;
    /// "Remplacer tout": pairs kept for this run only.
    std::map<std::u16string, std::u16string> m_changeAll;
};

} // namespace

// Works out the three ways of writing a word with capitals before it goes into a lexicon.
// "JEAN-PIERRE" gives "jean-pierre", "JEAN-PIERRE" and "Jean-Pierre" with 3 preselected, as the
// word is all capitals; "Paris" preselects 2.
TCaseSchemeQuestion CaseSchemeFor(std::u16string_view word, model::TLanguageId language)
{
    TCaseSchemeQuestion out;
    const std::u16string lower = Lowered(word);
    // A single character, a word without capitals or one with irregular capitals leaves nothing to
    // choose, so the question goes back unfilled and AddWord asks nothing.
    if (word.size() <= 1 || lower == word || HasIrregularCapitals(word))
        return out;
    out.Lower = lower;
    out.Capitals = Raised(word);
    out.Initial = lower;
    const bool elision = IsElisionLanguage(language) || model::PrimaryLanguage(language) == 0x09;
    for (size_t i = 0; i < out.Initial.size(); ++i) {
        // A letter after a hyphen is raised in any language, one after a straight or curly
        // apostrophe only where `elision` holds: "L'HOMME" in French becomes "L'Homme".
        const bool first = i == 0 || out.Initial[i - 1] == u'-' ||
                           (elision && (out.Initial[i - 1] == u'\'' || out.Initial[i - 1] == u'\u2019'));
        if (first)
            out.Initial[i] = host::ToUpperChar(out.Initial[i]);
    }
    out.Preselected = out.Capitals == word ? 3 : 2;
    return out;
}

TSpellRunResult RunSpellCheck(TSpellcheckManager& manager, model::TDoc& doc, TSpellRunQuestions& questions,
                              bool singleWord)
{
    // TRun needs at least one paragraph, since it clamps positions between 0 and the count less
    // one. A call during a run, for instance while a question is open, returns an empty result and
    // leaves that run alone.
    if (g_runActive || doc.ParagraphCount() == 0)
        return {};
    TRunActiveScope active;
    return TRun(manager, doc, questions, singleWord).Run();
}

const char16_t* const RestOfDocumentQuestion =
    u"Vérification terminée pour la sélection courante. Voulez-vous que Corvalen procède à la "
    u"vérification du reste du document ?";

const char16_t* const RestOfHeaderFooterQuestion =
    u"Corvalen a fini de vérifier la sélection actuelle. Voulez-vous vérifier l'orthographe du reste de cet "
    u"en-tête ou de ce pied de page ?";

const char16_t* const HeadersFootersQuestion = u"Corvalen a fini de vérifier le corps de ce document. "
                                               u"Voulez-vous vérifier l'orthographe des en-têtes et "
                                               u"pieds de page maintenant ?";

const char16_t* const OtherHeadersFootersQuestion =
    u"Corvalen a fini de vérifier l'en-tête ou le pied de page actif. Voulez-vous vérifier l'orthographe des "
    u"autres en-têtes et pieds de page maintenant ?";

bool SpellRunActive()
{
    // Stays true while questions are shown and through the second pass after a language was
    // chosen.
    return g_runActive;
}

// The text must keep its "%s": HandleWord searches for it and puts the language's name in its
// place, and std::u16string::replace throws when the search finds nothing.
const char16_t* const NoCheckerWarning =
    u"Aucun vérificateur orthographique n'est installé pour cette langue : %s";

const char16_t* const SpellRunProgressText = u"Vérification orthographique en cours ...";

const char16_t* const NoTextLanguageMessage =
    u"Aucune indication concernant la langue utilisée n'a pu être trouvée dans le codage de ce document.\r"
    u"Veuillez, s'il vous plaît, préciser la langue utilisée dans ce document.";

// The count is given even when it is 0. The second part is added when the body holds words of
// unspecified language; a single-word run does not count them, so its message stays short.
std::u16string SpellRunClosingMessage(int32_t replacements, bool unspecifiedPassedOver)
{
    std::u16string out = u"Vérification orthographique terminée.\r" +
                         host::Utf8ToUtf16(std::to_string(replacements)) + u" changement(s) effectué(s).";
    if (unspecifiedPassedOver)
        out +=
            u"\r\rAttention ! Toutes les portions de texte dont la langue d'origine n'était pas précisée "
            u"dans le codage du document ont été ignorées par le vérificateur orthographique.\rSi vous "
            u"souhaitez que Corvalen procède à la vérification orthographique de portions de texte dont la "
            u"langue d'origine n'est pas indiquée, veuillez, s'il vous plaît, sélectionner ces fragments "
            u"de texte, puis utiliser la commande \"Format\" | \"Langue du texte...\" pour spécifier à "
            u"quelle langue ces portions de texte appartiennent.\rRelancez alors la vérification "
            u"orthographique.";
    return out;
}

} // namespace language
