#pragma once

// Runs a compiled find pattern over paragraphs of text. The pattern becomes a program of
// instructions run by a thread-list matcher that keeps one thread per instruction, so that a
// search costs at most a few steps per instruction and character whatever the pattern; leftmost
// occurrences win, and among those from one start the one the pattern's order prefers (greedy
// counts take the most, lazy ones the least). Patterns that refer back to a group run on a
// backtracking walk with a step budget instead.

#include "editing/search/SearchPattern.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace editing::search {

/// A place in the text: a paragraph and a position in it.
struct TSearchPosition {
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    friend bool operator==(const TSearchPosition&, const TSearchPosition&) = default;
    friend auto operator<=>(const TSearchPosition&, const TSearchPosition&) = default;
};

struct TSearchSpan {
    TSearchPosition Start;
    TSearchPosition End;
    friend bool operator==(const TSearchSpan&, const TSearchSpan&) = default;
};

/// What the matcher reads: paragraphs of plain text, one character per position, each ending with
/// its end mark (2 a paragraph mark, 3 a section break, 4 a cell end, 5 a row end).
class TSearchText {
public:
    virtual ~TSearchText() = default;
    virtual int32_t ParagraphCount() = 0;
    /// The paragraph's text, valid until the next call.
    virtual std::u16string_view Paragraph(int32_t paragraph) = 0;
    /// Paragraphs of different stories never take part in one occurrence.
    virtual int32_t StoryOf(int32_t) { return 0; }
    /// The last paragraph of the story of a paragraph (the stories' paragraphs follow each other).
    virtual int32_t LastOfStory(int32_t paragraph);
    virtual bool InTable(int32_t) { return false; }
    virtual bool IsDelimiter(int32_t paragraph, int32_t offset, char16_t c);
    /// The note mark at a position belongs to a footnote (else to an endnote).
    virtual bool IsFootnoteMark(int32_t, int32_t) { return true; }
    /// Searched formats: when true, every character taken outside the contexts must pass FormatAt.
    virtual bool TestsFormats() { return false; }
    virtual bool FormatAt(int32_t, int32_t) { return true; }
};

struct TMatchOptions {
    bool MatchCase = false;
    /// Step budget of a pattern with group references, as a factor of instructions times characters.
    int32_t ReferenceBudgetFactor = 64;
    /// Runs the backtracking walk even without group references: the slow reference the thread-list
    /// run is checked against.
    bool ReferenceWalk = false;
    /// Asked now and then during a long run (every few thousand positions or steps); true ends the
    /// run without an occurrence.
    std::function<bool()> Cancel;
};

struct TMatchResult {
    bool Found = false;
    /// The search met the step budget of a pattern that refers to its groups.
    bool Interrupted = false;
    /// `Cancel` ended the run.
    bool Cancelled = false;
    /// The occurrence, its context parts left out.
    TSearchSpan Occurrence;
    /// The whole span, contexts included.
    TSearchSpan Whole;
    /// Each group's last span; Start == End for a group that took nothing.
    std::vector<TSearchSpan> Groups;
    /// Instructions run, each counted once per thread and position (or per walk step).
    int64_t Steps = 0;
};

/// Compares a pattern code with a character of the text as searches do: exactly, or folding case,
/// accents, spaces, dashes and quotes. Codes below 32 other than the classes stand for themselves.
bool CharMatches(char16_t code, char16_t c, bool exact);

class TPatternProgram;

/// A compiled pattern ready to run; it keeps no state between searches.
class TPatternMatcher {
public:
    explicit TPatternMatcher(const TFindPattern& pattern);
    ~TPatternMatcher();
    TPatternMatcher(const TPatternMatcher&) = delete;
    TPatternMatcher& operator=(const TPatternMatcher&) = delete;

    /// False when the program would pass the instruction cap (PatternTooLongMessage).
    bool IsValid() const;
    int32_t InstructionCount() const;

    /// The first occurrence starting at or after `from`, inside the scope.
    TMatchResult FindForward(TSearchText& text, const TSearchPosition& from, const TSearchSpan& scope,
                             const TMatchOptions& options) const;
    /// The occurrence with the last start before `limit` whose characters all lie before it.
    TMatchResult FindBackward(TSearchText& text, const TSearchPosition& limit, const TSearchSpan& scope,
                              const TMatchOptions& options) const;

private:
    std::unique_ptr<TPatternProgram> m_program;
};

/// Programs longer than this are refused.
constexpr int32_t MaxProgramInstructions = 50000;

} // namespace editing::search
