/*
 * Walks the chosen paragraphs position by position and lets the autocorrection engine make each
 * change in the document before asking about it, so a refusal is an undo and an acceptance only
 * keeps what already stands. AutocorrectDocument builds a TRun, which lists the paragraphs, opens
 * a TRunScope and sends each paragraph through two passes of rules. TryRule calls the engine,
 * finds the answer from earlier decisions or from the user, then ends in Accept, Reject or a stop.
 * Decisions live in RuleDecisions() and RunDecisions(), outside the run, which is why the scope
 * clears them at both ends.
 */
#include "language/autocorrect/AutocorrectRun.h"

#include "language/autocorrect/AutocorrectData.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/system/ProgramState.h"

#include <algorithm>

namespace language {

TAutocorrectQuestions::~TAutocorrectQuestions() = default;

namespace {

// Bit j stands for the rule numbered j, tested as `1u << j` in Paragraph. The two masks share no
// bit.
constexpr uint32_t FirstPassLetters = 0xF70F;
constexpr uint32_t SecondPass = 0x108F0;

std::u16string Utf16(std::string_view text)
{
    return host::Utf8ToUtf16(text);
}

// Each value takes the place of the first "%s" left in the pattern. Values beyond the last "%s"
// are dropped, and a "%s" without a value stays in the text.
std::u16string Format(std::u16string pattern, std::initializer_list<std::u16string> values)
{
    for (const std::u16string& value : values) {
        const size_t at = pattern.find(u"%s");
        if (at == std::u16string::npos)
            break;
        pattern.replace(at, 2, value);
    }
    return pattern;
}

/// Ends the run on every path: the progress goes from the status bar, the main window's timed work
/// goes on, the forms come back, the decisions are forgotten.
class TRunScope {
public:
    TRunScope(TAutocorrectQuestions& questions, int32_t paragraphs)
        : m_questions(questions), m_longOperation(platform::ProgramState::LongOperation)
    {
        RuleDecisions().fill(TRunDecision::Ask);
        RunDecisions().clear();
        m_questions.Begin();
        editing::Services().MainWindow().BeginProgress(
            u"Veuillez patienter pendant " +
                Utf16(editing::OperationName(model::TOperationKind::AutoCorrection)) + u" ...",
            paragraphs);
    }
    // The body runs before the members are destroyed, so the long-operation state still holds
    // while the progress ends and End is called.
    ~TRunScope()
    {
        editing::Services().MainWindow().EndProgress(Finished);
        RuleDecisions().fill(TRunDecision::Ask);
        RunDecisions().clear();
        m_questions.End();
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

    /// The run went to its end: the bar is filled before it goes.
    bool Finished = false;

private:
    TAutocorrectQuestions& m_questions;
    platform::TProgramStateScope m_longOperation;
};

// Serves for one run: the two flags only go from false to true and the result accumulates, so each
// call of AutocorrectDocument makes a new one.
class TRun {
public:
    TRun(model::TDoc& doc, TAutocorrectQuestions& questions) : m_doc(doc), m_questions(questions) {}

    TAutocorrectRunResult Run()
    {
        {
            // The list is fixed before the first change, since accepted changes move the caret and
            // clear the selection it is computed from.
            const std::vector<int32_t> paragraphs = Paragraphs();
            TRunScope scope(m_questions, int32_t(paragraphs.size()));
            int32_t done = 0;
            for (int32_t paragraph : paragraphs) {
                if (m_result.Stopped)
                    break;
                editing::Services().MainWindow().SetProgress(done++);
                Paragraph(paragraph);
                // Also reached in automatic mode, where no further question would give a chance to
                // cancel. Changes accepted so far stay.
                if (!m_result.Stopped && m_asked && m_questions.Poll() == TAutocorrectAnswer::Cancel)
                    m_result.Stopped = true;
            }
            scope.Finished = !m_result.Stopped;
        }
        // Outside the inner block on purpose: the scope has ended by now, so the progress is gone
        // and End has been called before the closing message shows.
        if (!m_result.Stopped)
            m_questions.Finished(AutocorrectClosingMessage(m_result.Changes));
        return m_result;
    }

private:
    /// The selection's paragraphs; without one, from the caret's paragraph to the end, then from
    /// the start to the paragraph before it.
    std::vector<int32_t> Paragraphs()
    {
        model::TDocRange all;
        m_doc.DocumentRange(all);
        const int32_t first = std::max(0, all.Start.Paragraph);
        const int32_t last = std::min(m_doc.ParagraphCount() - 1, all.End.Paragraph);
        std::vector<int32_t> out;
        // A partly selected paragraph is walked whole. Several ranges may touch the same
        // paragraph, so duplicates are skipped, and sorting gives document order whatever the
        // order of the ranges.
        if (m_doc.Select().HasSelection()) {
            for (int32_t r = 0; r < m_doc.Select().Ranges().GetCount(); ++r) {
                const model::TDocRange& range = m_doc.Select().Ranges().GetRange(r);
                for (int32_t p = std::max(first, range.Start.Paragraph);
                     p <= std::min(last, range.End.Paragraph); ++p)
                    if (std::find(out.begin(), out.end(), p) == out.end())
                        out.push_back(p);
            }
            std::sort(out.begin(), out.end());
            return out;
        }
        // With paragraphs 0 to 4 and the caret in 3, the order is 3, 4, 0, 1, 2. The inner max
        // keeps the upper bound from falling under the lower one, which std::clamp requires; when
        // last is below first both loops add nothing.
        const int32_t caret = std::clamp(m_doc.Select().Caret.Paragraph, first, std::max(first, last));
        for (int32_t p = caret; p <= last; ++p)
            out.push_back(p);
        for (int32_t p = first; p < caret; ++p)
            out.push_back(p);
        return out;
    }

    std::u16string Text(int32_t paragraph) const
    {
        const model::TParText text(*m_doc.Paragraph(paragraph));
        return std::u16string(text.Data(), size_t(m_doc.ParagraphLength(paragraph)));
    }

    /// The end of the word at an offset, apostrophes counting as delimiters; the offset when none.
    int32_t WordEnd(int32_t paragraph, int32_t offset)
    {
        // The delimiter setting is shared beyond this class, so its present value is read by
        // testing the apostrophe and put back before any return. A web address is looked for
        // first, so that it is passed as one word.
        const bool apostrophes = model::IsWordDelimiter(u'\'');
        model::SetApostrophesAsDelimiters(true);
        model::TDocPosition at;
        model::MakePosition(paragraph, offset, at);
        model::TDocSpan word = m_doc.GetWebAddressAt(at);
        if (word.Length == 0)
            word = m_doc.GetWordAt(at);
        model::SetApostrophesAsDelimiters(apostrophes);
        if (word.Length == 0 || word.Position.Paragraph != paragraph)
            return offset;
        return word.Position.Offset + word.Length;
    }

    uint32_t FirstPassRules(const std::u16string& text, int32_t b, int32_t n)
    {
        // Too near the start to read two characters back, so only the replacement rule is tried.
        if (b < 2)
            return RuleBit(TAutocorrectRule::Replacement);
        // Position b normally lies just after a delimiter, so b - 2 is the last character of the
        // word before it. In "mot suit", b = 4 looks at the "t" at 2. After a sign instead of a
        // letter or digit, only the few rules below apply.
        if (host::IsAlphaNumericChar(text[size_t(b - 2)]))
            return FirstPassLetters;
        uint32_t rules = RuleBit(TAutocorrectRule::Replacement);
        if (b == n - 1)
            rules |= RuleBit(TAutocorrectRule::Fraction);
        return rules;
    }

    void Paragraph(int32_t paragraph)
    {
        // Each pass starts again from the first word, so the second works on the text as the first
        // left it.
        for (int pass = 0; pass < 2 && !m_result.Stopped; ++pass) {
            int32_t n = m_doc.ParagraphLength(paragraph);
            // If the first word ends at 3, b starts at 4, just past the delimiter. The limit n - 1
            // keeps b on the last position when the paragraph holds a single word.
            int32_t b = std::min(WordEnd(paragraph, 0) + 1, n - 1);
            while (b < n && !m_result.Stopped) {
                // Read again at each turn because an accepted change alters both text and length;
                // the rule mask is then settled once for the turn.
                const std::u16string text = Text(paragraph);
                const uint32_t rules = pass == 0 ? FirstPassRules(text, b, n) : SecondPass;
                // Rules run in ascending number, each starting from the position the one before
                // returned.
                for (int32_t j = 0; j < AutocorrectRuleCount && !m_result.Stopped; ++j)
                    if (rules & (1u << j))
                        b = TryRule(paragraph, b, TAutocorrectRule(j));
                n = m_doc.ParagraphLength(paragraph);
                if (b >= n - 1)
                    break;
                const std::u16string now = Text(paragraph);
                int32_t next = b + 1;
                // On a word, b jumps one past its end; on a delimiter it moves by one. With "mot
                // suit" and its mark, n = 9: from b = 4 the word ends at 8, which is n - 1, so b
                // becomes 8 and the following turn is the last.
                if (!model::IsWordDelimiter(now[size_t(b)])) {
                    const int32_t end = WordEnd(paragraph, b);
                    next = end >= n - 1 ? n - 1 : end + 1;
                }
                // Guarantees progress even if the word found ends before b; without it the loop
                // might not finish.
                b = std::max(next, b + 1);
            }
        }
    }

    /// Runs one rule at a position and settles what it changed; the position to go on from.
    int32_t TryRule(int32_t paragraph, int32_t b, TAutocorrectRule rule)
    {
        model::TDocPosition at;
        model::MakePosition(paragraph, b, at);
        if (!AutocorrectAt(m_doc, at, rule))
            return b;
        const TAutocorrectReport report = AutocorrectReport();
        // Read after the change, at the character before the position. The options' LangId is part
        // of the key of a replacement decision, so the same word in another language is asked
        // about separately.
        const model::TLanguageId language = m_doc.LanguageAt(paragraph, std::max(0, b - 1));
        TAutocorrectLangOptions& options = AutocorrectEnvironment().LangOptions(language);
        const size_t index = size_t(rule);
        const bool replacement = rule == TAutocorrectRule::Replacement;
        const auto decided = RunDecisions().find({options.LangId, report.From});
        TAutocorrectAnswer answer = TAutocorrectAnswer::None;
        // Once automatic, a replacement passes unless it was refused for the whole run, even if
        // never met before. The other rules need Apply, which the Automatic answer gave to those
        // still on Ask, so earlier refusals keep their force.
        if (m_automatic) {
            const bool accept =
                replacement ? (decided == RunDecisions().end() || decided->second == TRunDecision::Apply)
                            : RuleDecisions()[index] == TRunDecision::Apply;
            answer = accept ? TAutocorrectAnswer::Accept : TAutocorrectAnswer::Reject;
        } else {
            const TRunDecision decision =
                replacement ? (decided == RunDecisions().end() ? TRunDecision::Ask : decided->second)
                            : RuleDecisions()[index];
            if (decision == TRunDecision::Apply)
                answer = TAutocorrectAnswer::Accept;
            else if (decision == TRunDecision::Never)
                answer = TAutocorrectAnswer::Reject;
            else {
                m_asked = true;
                answer = m_questions.Ask(BuildAutocorrectQuestion(rule, report, options),
                                         report.ExceptionWord, language);
            }
        }
        // A replacement is remembered by language and replaced text, any other rule as a whole:
        // refusing one replacement for the run leaves the others open.
        auto decide = [&](TRunDecision value) {
            if (replacement)
                RunDecisions()[{options.LangId, report.From}] = value;
            else
                RuleDecisions()[index] = value;
        };
        switch (answer) {
        case TAutocorrectAnswer::AcceptAll:
            decide(TRunDecision::Apply);
            return Accept();
        case TAutocorrectAnswer::Automatic:
            for (TRunDecision& decision : RuleDecisions())
                if (decision == TRunDecision::Ask)
                    decision = TRunDecision::Apply;
            m_automatic = true;
            return Accept();
        case TAutocorrectAnswer::Accept:
            return Accept();
        case TAutocorrectAnswer::RejectAll:
            decide(TRunDecision::Never);
            return Reject(rule, report, b);
        case TAutocorrectAnswer::Reject:
            return Reject(rule, report, b);
        // Here None counts as a cancel, whereas from Poll it means no answer yet. The change in
        // question is taken back, earlier ones stay.
        case TAutocorrectAnswer::Cancel:
        case TAutocorrectAnswer::None:
            editing::UndoLast(m_doc);
            editing::ClearRedoTail(m_doc);
            m_result.Stopped = true;
            return b;
        }
        return b;
    }

    int32_t Accept()
    {
        ++m_result.Changes;
        // From the second accepted change on, the operation is chained to the one before, which
        // makes the run a single undo step. The first stays unchained so that the chain ends
        // there.
        if (m_result.Changes > 1)
            if (editing::TOperation* operation = editing::OperationAt(m_doc, m_doc.UndoIndex))
                operation->Flags |= editing::OperationFlag::Chained;
        m_doc.Select().ClearSelection(1);
        return m_doc.Select().Caret.Offset;
    }

    // The redo tail is cleared so that the refused change does not remain to be redone. For
    // ExtraSpaces the walk resumes from the report's RemovedEnd instead of b, so the next rules
    // start from there.
    int32_t Reject(TAutocorrectRule rule, const TAutocorrectReport& report, int32_t b)
    {
        editing::UndoLast(m_doc);
        editing::ClearRedoTail(m_doc);
        m_doc.Select().ClearSelection(1);
        return rule == TAutocorrectRule::ExtraSpaces ? report.RemovedEnd : b;
    }

    model::TDoc& m_doc;
    TAutocorrectQuestions& m_questions;
    TAutocorrectRunResult m_result;
    bool m_automatic = false;
    bool m_asked = false;
};

} // namespace

TAutocorrectRunResult AutocorrectDocument(model::TDoc& doc, TAutocorrectQuestions& questions)
{
    return TRun(doc, questions).Run();
}

std::u16string BuildAutocorrectQuestion(TAutocorrectRule rule, const TAutocorrectReport& report,
                                        const TAutocorrectLangOptions& options)
{
    const platform::TTextTable names = platform::AutocorrectRuleNames();
    const size_t index = size_t(rule);
    // A rule beyond the name table gets an empty text instead of an access out of bounds.
    const std::u16string name = index < names.size() ? Utf16(names[index]) : std::u16string();
    switch (rule) {
    case TAutocorrectRule::Replacement: {
        if (report.RaiseStart >= 0)
            return u"Mettre la partie abrégée en exposant";
        std::u16string to = report.Replacement;
        // Makes a no-break space visible in the question. Only this copy is altered, not the
        // document.
        std::replace(to.begin(), to.end(), char16_t(0x00A0), u'°');
        return Format(name, {report.From, to});
    }
    case TAutocorrectRule::Quotes: {
        // For an apostrophe the new character itself is shown; for other quotes, the name of the
        // language's quote style.
        if (report.TypedQuote == u'\'')
            return Format(u"Utiliser une typographie curviligne ( %s )",
                          {std::u16string(1, report.NewQuote)});
        const platform::TTextTable styles = platform::QuoteStyleNames();
        return Format(name,
                      {options.Quotes < styles.size() ? Utf16(styles[options.Quotes]) : std::u16string()});
    }
    case TAutocorrectRule::LanguageFirst:
    case TAutocorrectRule::LanguageSecond:
    case TAutocorrectRule::LanguageThird: {
        const platform::TTextTable captions = platform::LanguageCorrectionOptions(options.LangId);
        const size_t which = index - size_t(TAutocorrectRule::LanguageFirst);
        return which < captions.size() ? Utf16(captions[which]) : std::u16string();
    }
    default:
        return name;
    }
}

std::u16string AutocorrectClosingMessage(int32_t changes)
{
    // Sent for a completed run even when the count is 0.
    return u"Correction automatique terminée.\r" + host::Utf8ToUtf16(std::to_string(changes)) +
           u" changement(s) effectué(s).";
}

} // namespace language
