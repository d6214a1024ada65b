/*
 * Compiles a find pattern into a small program of instructions and runs it over text, forwards or
 * backwards. TPatternProgram makes the instructions, and TSegment presents the paragraphs of one
 * story as a single stream of positions. TThreadRun advances all possible matches together, while
 * TWalk tries them one after another when a pattern refers back to its groups or the options ask
 * for it. Both record positions in numbered slots, which Fill turns into the spans of the result.
 * FindForward and FindBackward take the stories in turn and stop at the first one that gives an
 * occurrence, or when a run is cancelled or exceeds its budget.
 */
#include "editing/search/PatternMatcher.h"

#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "model/Words.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace editing::search {

// ---- character comparison

namespace {

bool InList(char16_t c, std::initializer_list<char16_t> list)
{
    return std::find(list.begin(), list.end(), c) != list.end();
}

bool IsSpace(char16_t c)
{
    return c == 0x0B || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// These are all spaces for IsSpace as well. In a search that is not exact, a plain space in the
// pattern therefore finds a no-break space, but a no-break space does not find a plain one.
bool IsNoBreakSpace(char16_t c)
{
    return InList(c, {0x0B, 0xA0, 0x202F, 0xFEFF});
}

bool IsDash(char16_t c)
{
    return InList(c, {0x0C, 0x0F, 0x2D, 0x2010, 0x2011, 0x2013, 0x2014, 0x2015});
}

bool IsDoubleQuote(char16_t c)
{
    return InList(c, {0x22, 0xAB, 0xBB, 0x201C, 0x201D, 0x201E});
}

bool IsSingleQuote(char16_t c)
{
    return InList(c, {0x27, 0x60, 0x2018, 0x2019});
}

/// Every unit's upper-cased base letter, made once.
const std::array<char16_t, 65536>& FoldTable()
{
    static std::array<char16_t, 65536> table;
    static std::once_flag once;
    // The table is filled on first use, and call_once makes other threads wait until it is
    // complete.
    std::call_once(once, [] {
        // Units below 0x80 are folded by arithmetic, so a (97) becomes A (65). Surrogate halves
        // stay as they are, because half a pair is no letter by itself.
        for (uint32_t c = 0; c < 65536; ++c)
            table[c] = (c >= 0xD800 && c <= 0xDFFF) || c < 0x80
                           ? char16_t(c >= u'a' && c <= u'z' ? c - 32 : c)
                           : host::UpperBaseLetter(char16_t(c));
    });
    return table;
}

} // namespace

// The first argument is the pattern's code and the second the text's character; swapping them
// changes the answer, since only the first can stand for a class such as any digit. The tests go
// from narrow to wide, and their order matters: no-break spaces must be settled before the general
// space test.
bool CharMatches(char16_t a, char16_t c, bool exact)
{
    const bool asciiA = (a >= u'a' && a <= u'z') || (a >= u'A' && a <= u'Z');
    const bool asciiC = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Setting bit 0x20 makes an ASCII letter lower case: 0x41 (A) and 0x61 (a) both give 0x61.
    // This settles the commonest case without the table.
    if (asciiA && asciiC)
        return exact ? a == c : (a | 0x20) == (c | 0x20);
    if (a == SearchCode::NoBreakSpace || a == 0xA0 || a == 0x202F || a == 0xFEFF)
        return exact ? a == c : IsNoBreakSpace(c);
    switch (a) {
    case SearchCode::AnyChar:
        return true;
    case SearchCode::AnyDigit:
        return c >= u'0' && c <= u'9';
    case SearchCode::AnyLetter:
        return c >= 32 && host::IsAlphaChar(c);
    case SearchCode::UpperLetter:
        // A character counts as upper case when lowering changes it, so letters without case are
        // neither upper nor lower.
        return c >= 32 && host::ToLowerChar(c) != c;
    case SearchCode::LowerLetter:
        return c >= 32 && host::ToUpperChar(c) != c;
    default:
        break;
    }
    // Exact comparison ends here, so the groups of alike spaces, dashes and quotes below serve the
    // loose one.
    if (exact || a == c)
        return a == c;
    if (IsSpace(a))
        return IsSpace(c);
    if (IsDash(a))
        return IsDash(c);
    if (IsDoubleQuote(a))
        return IsDoubleQuote(c);
    if (IsSingleQuote(a))
        return IsSingleQuote(c);
    // Control codes match just themselves from here on; 0x0B, 0x0C and 0x0F in the pattern were
    // dealt with above as a space and two dashes.
    if (a < 32 || c < 32)
        return false;
    // Characters are equal when they fold to the same base letter, so this comparison ignores more
    // than case.
    const auto& fold = FoldTable();
    return fold[a] == fold[c];
}

// Walks one paragraph at a time until the story changes, so the cost grows with the story's
// length. A text that knows its stories can override this with something quicker.
int32_t TSearchText::LastOfStory(int32_t paragraph)
{
    const int32_t story = StoryOf(paragraph);
    const int32_t count = ParagraphCount();
    while (paragraph + 1 < count && StoryOf(paragraph + 1) == story)
        ++paragraph;
    return paragraph;
}

// The position is not used here; a text can override this to decide by place. The word delimiters
// are those in force when the search runs, not when the pattern was compiled.
bool TSearchText::IsDelimiter(int32_t, int32_t, char16_t c)
{
    return model::IsWordDelimiter(c);
}

// ---- the program

namespace {

// Char, NoteMark, Set and NegatedSet take one character, GroupRef takes as many as its group held,
// and the rest take none. GroupRef is carried out by TWalk alone: in a thread run it takes nothing
// and the thread ends, so patterns with references must be sent to the walk.
enum class TOp : uint8_t {
    Char,
    NoteMark,
    Set,
    NegatedSet,
    WordStart,
    WordEnd,
    ParagraphStart,
    Split, // X first, then Y
    Jump,
    Save,
    GroupRef,
    Match,
};

struct TInst {
    TOp Op = TOp::Match;
    // Compares case for this one character even when the options do not ask for it.
    bool Exact = false;
    /// Part of a context: searched formats are not tested.
    bool Outside = false;
    // Used by Char and NoteMark.
    char16_t Code = 0;
    // Its meaning depends on the instruction: the target of a Jump, the preferred target of a
    // Split, the slot of a Save, the list of ranges of a set, or the group of a GroupRef.
    int32_t X = 0;
    int32_t Y = 0;
};

// Slots come in pairs of start and end. Slots 0 and 1 hold the whole match, 2 and 3 the part
// between the context bars, and group g has 4 + 2g and 5 + 2g, so group 1 uses 6 and 7.
constexpr int32_t WholeStartSlot = 0;
constexpr int32_t PartStartSlot = 2;
constexpr int32_t PartEndSlot = 3;
constexpr int32_t FirstGroupSlot = 4;

} // namespace

// The compiled form of a pattern. Everything is settled in the constructor except the leading
// tables, which are made when first asked for. If the pattern needs too many instructions, Valid()
// is false and the code must not be run.
class TPatternProgram {
public:
    explicit TPatternProgram(const TFindPattern& pattern) : m_pattern(pattern)
    {
        m_slots = FirstGroupSlot + 2 * pattern.GroupCount;
        m_hasContext = pattern.ContextEnd != NoContextBar || pattern.MatchPartEnd != NoContextBar;
        Emit({TOp::Save, false, false, 0, WholeStartSlot, 0});
        const int32_t count = int32_t(pattern.Tokens.size());
        // Runs one turn past the last token, so that a part reaching to the end of the pattern
        // still gets its end slot saved.
        for (int32_t i = 0; i <= count && m_valid; ++i) {
            // Without a bar the part starts at token 0 and ends after the last one, so slots 2 and
            // 3 then cover the whole match.
            if (i == (pattern.ContextEnd == NoContextBar ? 0 : pattern.ContextEnd))
                Emit({TOp::Save, false, false, 0, PartStartSlot, 0});
            if (i == (pattern.MatchPartEnd == NoContextBar ? count : pattern.MatchPartEnd))
                Emit({TOp::Save, false, false, 0, PartEndSlot, 0});
            if (i == count)
                break;
            // With 5 tokens, ContextEnd 2 and MatchPartEnd 4, tokens 0, 1 and 4 are context and
            // tokens 2 and 3 are the part that is found.
            const bool outside = (pattern.ContextEnd != NoContextBar && i < pattern.ContextEnd) ||
                                 (pattern.MatchPartEnd != NoContextBar && i >= pattern.MatchPartEnd);
            // Copied because its count may be cut below: from 0 to unbounded becomes 0 to 1, and
            // from 3 to unbounded becomes exactly 3.
            TToken token = pattern.Tokens[size_t(i)];
            // A leading lazy run of any characters takes at most one character at a given start, so
            // that it does not reach across the rest of the text from every start.
            if (i == 0 && token.Kind == TTokenKind::Char && token.Code == SearchCode::AnyChar &&
                token.MaxCount == UnboundedCount && !token.Greedy && !pattern.FormatOnly)
                token.MaxCount = std::max(token.MinCount, 1);
            EmitRepeated(token, outside);
        }
        Emit({TOp::Save, false, false, 0, 1, 0});
        Emit({TOp::Match, false, false, 0, 0, 0});
        // Saves take no character, so the first instruction behind them decides how a match can
        // begin. An optional first token puts a Split there, and a set is not considered either;
        // both leave no leading character.
        int32_t pc = 0;
        while (pc < Size() && m_code[size_t(pc)].Op == TOp::Save)
            ++pc;
        if (m_valid && pc < Size() && m_code[size_t(pc)].Op == TOp::Char &&
            m_code[size_t(pc)].Code != SearchCode::AnyChar)
            m_leading = pc;
    }

    /// The character instruction every occurrence starts with; -1 when there is none.
    int32_t Leading() const { return m_leading; }
    /// Whether the leading instruction may take a character (optional hyphens included), one bit a
    /// character, made on first use for each way of comparing case.
    const std::vector<bool>& LeadingTable(bool matchCase) const
    {
        std::vector<bool>& table = m_leadingTables[matchCase ? 1 : 0];
        // Stays empty when there is no leading instruction, so callers check Leading() before they
        // index it.
        if (table.empty() && m_leading >= 0) {
            const TInst& inst = m_code[size_t(m_leading)];
            const bool exact = matchCase || inst.Exact;
            table.resize(65536);
            // Optional hyphens are let through because a run may skip them before the leading
            // character. Letting through too much costs time but no correctness, since the run
            // itself still decides.
            for (uint32_t c = 0; c < 65536; ++c)
                table[c] = c == SearchCode::OptionalHyphen || CharMatches(inst.Code, char16_t(c), exact);
        }
        return table;
    }

    bool Valid() const { return m_valid; }
    int32_t Size() const { return int32_t(m_code.size()); }
    const TInst& At(int32_t pc) const { return m_code[size_t(pc)]; }
    const std::vector<TCharRange>& Ranges(int32_t index) const { return m_sets[size_t(index)]; }
    int32_t Slots() const { return m_slots; }
    bool HasContext() const { return m_hasContext; }
    const TFindPattern& Pattern() const { return m_pattern; }

private:
    // Adds an instruction and returns its index. At the limit it marks the program invalid and
    // returns the last index, so callers can carry on until their next test of m_valid.
    int32_t Emit(const TInst& inst)
    {
        if (int32_t(m_code.size()) >= MaxProgramInstructions) {
            m_valid = false;
            return int32_t(m_code.size()) - 1;
        }
        m_code.push_back(inst);
        return int32_t(m_code.size()) - 1;
    }

    // Writes one copy of a token and ignores its counts, which are EmitRepeated's affair. The two
    // call each other for groups inside groups.
    void EmitOnce(const TToken& token, bool outside)
    {
        switch (token.Kind) {
        case TTokenKind::Char:
            // Both kinds of note have the same character in the text, so a character comparison
            // could not tell them apart; NoteMark asks the text which it is.
            if (token.Code == SearchCode::FootnoteMark || token.Code == SearchCode::EndnoteMark)
                Emit({TOp::NoteMark, false, outside, token.Code, 0, 0});
            else
                Emit({TOp::Char, token.Exact, outside, token.Code, 0, 0});
            break;
        case TTokenKind::Set:
        case TTokenKind::NegatedSet:
            // Each copy of a repeated set stores its own list, and X tells the instruction which
            // one to read.
            m_sets.push_back(token.Ranges);
            Emit({token.Kind == TTokenKind::Set ? TOp::Set : TOp::NegatedSet, false, outside, 0,
                  int32_t(m_sets.size()) - 1, 0});
            break;
        case TTokenKind::WordStart:
            Emit({TOp::WordStart, false, outside, 0, 0, 0});
            break;
        case TTokenKind::WordEnd:
            Emit({TOp::WordEnd, false, outside, 0, 0, 0});
            break;
        case TTokenKind::ParagraphStart:
            Emit({TOp::ParagraphStart, false, outside, 0, 0, 0});
            break;
        case TTokenKind::GroupRef:
            Emit({TOp::GroupRef, false, outside, 0, token.GroupIndex, 0});
            break;
        case TTokenKind::Sequence:
            // The saves lie inside the copy, so a repeated group ends up holding the span of its
            // last turn.
            Emit({TOp::Save, false, outside, 0, FirstGroupSlot + 2 * token.GroupIndex, 0});
            for (const TToken& child : token.Children) {
                TToken inner = child;
                EmitRepeated(inner, outside);
            }
            Emit({TOp::Save, false, outside, 0, FirstGroupSlot + 2 * token.GroupIndex + 1, 0});
            break;
        }
    }

    // Writes the required copies one after another, then the optional ones. A character taken 2 to
    // 4 times becomes two Chars followed by two pairs of Split and Char, 6 instructions in all.
    // High counts therefore use up the instruction limit quickly.
    void EmitRepeated(const TToken& token, bool outside)
    {
        // Boundaries take no character, so a second copy would test the same place again and an
        // unbounded loop of them would not move. They are written exactly once, whatever their
        // counts say.
        const bool boundary = token.Kind == TTokenKind::WordStart || token.Kind == TTokenKind::WordEnd ||
                              token.Kind == TTokenKind::ParagraphStart;
        const int32_t minimum = boundary ? 1 : token.MinCount;
        const int32_t maximum = boundary ? 1 : token.MaxCount;
        for (int32_t k = 0; k < minimum && m_valid; ++k)
            EmitOnce(token, outside);
        if (maximum == UnboundedCount) {
            // The loop is a Split, the body and a Jump back to the Split. The targets are filled
            // in afterwards, because the place behind the loop is not known until the body is
            // written.
            const int32_t loop = Emit({TOp::Split, false, outside, 0, 0, 0});
            const int32_t body = Size();
            EmitOnce(token, outside);
            Emit({TOp::Jump, false, outside, 0, loop, 0});
            const int32_t after = Size();
            // Once the limit is hit, the indexes may not belong to this loop any more, so nothing
            // is filled in.
            if (!m_valid)
                return;
            // The branch in X is tried first: greedy prefers another turn, lazy prefers to leave.
            m_code[size_t(loop)].X = token.Greedy ? body : after;
            m_code[size_t(loop)].Y = token.Greedy ? after : body;
            return;
        }
        // Nested optional copies: a copy not taken skips all the later ones at once.
        std::vector<int32_t> splits;
        for (int32_t k = minimum; k < maximum && m_valid; ++k) {
            splits.push_back(Emit({TOp::Split, false, outside, 0, 0, 0}));
            EmitOnce(token, outside);
        }
        const int32_t after = Size();
        if (!m_valid)
            return;
        // For 0 to 2 copies starting at instruction 0, the Splits are at 0 and 2 and the end is 4.
        // Greedy gives them the targets 1, 4 and 3, 4; lazy swaps each pair.
        for (const int32_t split : splits) {
            m_code[size_t(split)].X = token.Greedy ? split + 1 : after;
            m_code[size_t(split)].Y = token.Greedy ? after : split + 1;
        }
    }

    // A copy: a matcher may outlive the pattern it was made from.
    TFindPattern m_pattern;
    std::vector<TInst> m_code;
    std::vector<std::vector<TCharRange>> m_sets;
    int32_t m_slots = FirstGroupSlot;
    bool m_hasContext = false;
    bool m_valid = true;
    int32_t m_leading = -1;
    // Index 0 is for comparing without case and 1 for comparing with it. They are mutable because
    // a const program fills them on demand.
    mutable std::vector<bool> m_leadingTables[2];
};

// ---- running

namespace {

// Marks a slot that no Save has reached; no paragraph has the number -1.
constexpr TSearchPosition Unset{-1, -1};

/// A list whose largest size is known beforehand: no checks and no reallocation on the hot path.
template <typename T> class TBoundedList {
public:
    void Reserve(size_t capacity) { m_data = std::make_unique<T[]>(capacity); }
    // Keeps the memory, so the lists can be emptied at each position without cost.
    void Clear() { m_size = 0; }
    bool Empty() const { return m_size == 0; }
    size_t Size() const { return m_size; }
    // Nothing checks the capacity: whoever reserves must prove the largest size, as TThreadRun's
    // constructor does.
    void Push(const T& value) { m_data[m_size++] = value; }
    T Pop() { return m_data[--m_size]; }
    T& operator[](size_t i) { return m_data[i]; }
    T* Data() { return m_data.get(); }
    /// Makes room for n more items and gives the first.
    T* Grow(size_t n)
    {
        // The new items still hold earlier values until the caller writes them.
        T* at = m_data.get() + m_size;
        m_size += n;
        return at;
    }

private:
    std::unique_ptr<T[]> m_data;
    size_t m_size = 0;
};

/// Paragraphs of one story taken together, clipped to the scope; positions step over paragraph
/// ends into the next paragraph.
class TSegment {
public:
    TSegment(TSearchText& text, int32_t first, int32_t last, const TSearchSpan& scope)
        : m_text(text), m_first(first), m_last(last), m_scope(scope)
    {
    }

    int32_t First() const { return m_first; }
    int32_t Last() const { return m_last; }

    std::u16string_view Text(int32_t paragraph)
    {
        // The last paragraph's view is kept, as most steps stay in one paragraph. TDocSearchText
        // has room for one paragraph's text, so do not hold on to a returned view while reading
        // another paragraph.
        if (paragraph != m_cached) {
            m_view = m_text.Paragraph(paragraph);
            m_cached = paragraph;
        }
        return m_view;
    }

    /// The position made canonical: the end of a paragraph is the start of the next one.
    TSearchPosition Normalise(TSearchPosition at)
    {
        // With 5 characters in paragraph 3, {3, 5} becomes {4, 0}. Runs compare positions for
        // equality, so one place must not have two spellings. The loop also passes over empty
        // paragraphs, and the last paragraph keeps its end position.
        while (at.Paragraph < m_last && at.Offset >= int32_t(Text(at.Paragraph).size()))
            at = {at.Paragraph + 1, 0};
        return at;
    }

    TSearchPosition Start() { return Normalise(std::max(m_scope.Start, TSearchPosition{m_first, 0})); }
    /// The end: no character at or after it is taken.
    TSearchPosition End()
    {
        // The scope may reach past this story, so the earlier of the two ends counts. It is made
        // canonical to be comparable with the positions a run steps through.
        const TSearchPosition last{m_last, int32_t(Text(m_last).size())};
        return Normalise(std::min(m_scope.End, last));
    }

    /// The character at a position that may be taken; -1 past the end.
    int32_t CharAt(TSearchPosition at, const TSearchPosition& end)
    {
        if (!(at < end))
            return -1;
        const std::u16string_view text = Text(at.Paragraph);
        return at.Offset < int32_t(text.size()) ? int32_t(text[size_t(at.Offset)]) : -1;
    }

    TSearchPosition Next(TSearchPosition at) { return Normalise({at.Paragraph, at.Offset + 1}); }
    /// The position before; the segment's first position stays.
    TSearchPosition Previous(TSearchPosition at)
    {
        if (at.Offset > 0)
            return {at.Paragraph, at.Offset - 1};
        if (at.Paragraph <= m_first)
            return at;
        // The last character of the paragraph before, normally its end mark; an empty paragraph
        // gives offset 0.
        return {at.Paragraph - 1, std::max(0, int32_t(Text(at.Paragraph - 1).size()) - 1)};
    }
    /// Characters from one position to another.
    int64_t Distance(TSearchPosition from, const TSearchPosition& to)
    {
        int64_t n = 0;
        // From {2, 3} in a paragraph of 10 characters to {3, 4} makes 7 + 4 = 11. A target earlier
        // in the same paragraph gives 0, not a negative number.
        while (from.Paragraph < to.Paragraph) {
            n += int64_t(Text(from.Paragraph).size()) - from.Offset;
            from = {from.Paragraph + 1, 0};
        }
        return n + std::max(0, to.Offset - from.Offset);
    }

    /// Moving into this position enters a table from outside one.
    bool EntersTable(const TSearchPosition& at)
    {
        // Only the first position of a paragraph can enter a table, and the segment's first
        // paragraph has nothing before it to come from.
        return at.Offset == 0 && at.Paragraph > m_first && m_text.InTable(at.Paragraph) &&
               !m_text.InTable(at.Paragraph - 1);
    }

    TSearchText& Source() { return m_text; }

private:
    TSearchText& m_text;
    int32_t m_first;
    int32_t m_last;
    TSearchSpan m_scope;
    int32_t m_cached = -1;
    std::u16string_view m_view;
};

/// The story runs of the scope, in order.
std::vector<std::pair<int32_t, int32_t>> StoryRuns(TSearchText& text, const TSearchSpan& scope)
{
    // Keeping the stories apart means that no occurrence can begin in one and end in another.
    std::vector<std::pair<int32_t, int32_t>> runs;
    const int32_t count = text.ParagraphCount();
    const int32_t first = std::max(0, scope.Start.Paragraph);
    const int32_t last = std::min(count - 1, scope.End.Paragraph);
    for (int32_t p = first; p <= last;) {
        // The inner max guarantees that the loop moves on even if a text answers with an earlier
        // paragraph; the outer min clips the story to the scope.
        const int32_t q = std::min(last, std::max(p, text.LastOfStory(p)));
        runs.emplace_back(p, q);
        p = q + 1;
    }
    return runs;
}

// What both ways of running share: the tests of single instructions and the cancel question. The
// step counter is a reference to the one in the result, so several runs of a search add up.
class TRunner {
public:
    TRunner(const TPatternProgram& program, TSegment& segment, const TMatchOptions& options, int64_t& steps)
        : m_program(program), m_segment(segment), m_options(options), m_steps(steps),
          m_transparent(program.Pattern().HyphensTransparent), m_formats(segment.Source().TestsFormats())
    {
    }

    /// The run was ended by the options' cancel question.
    bool Cancelled() const { return m_cancelled; }

    /// Asks the cancel question once every `period` calls.
    bool CancelDue(uint32_t period)
    {
        // The question is put at every period-th call, to keep a possibly slow callback out of the
        // hot path. Run returns false after a cancel just as it does without a match, so callers
        // must look at Cancelled().
        if (!m_options.Cancel || ++m_sinceCancelQuestion < period)
            return false;
        m_sinceCancelQuestion = 0;
        m_cancelled = m_options.Cancel();
        return m_cancelled;
    }

    bool ZeroWidthHolds(const TInst& inst, const TSearchPosition& at)
    {
        // The whole paragraph is read, not just the part in scope, so a scope that ends in the
        // middle of a word does not make a word end there.
        const std::u16string_view text = m_segment.Text(at.Paragraph);
        const int32_t offset = at.Offset;
        // Past the paragraph's text counts as a delimiter, so a word may end with the text.
        auto delimiter = [&](int32_t i) {
            return i >= int32_t(text.size()) ||
                   m_segment.Source().IsDelimiter(at.Paragraph, i, text[size_t(i)]);
        };
        switch (inst.Op) {
        case TOp::WordStart:
            // In "a cat" this holds at 0 and 2. A place between two delimiters is neither a start
            // nor an end.
            return (offset == 0 || delimiter(offset - 1)) && !delimiter(offset);
        case TOp::WordEnd:
            return offset != 0 && !delimiter(offset - 1) && delimiter(offset);
        case TOp::ParagraphStart:
            return offset == 0;
        default:
            return false;
        }
    }

    /// The consuming instruction takes the character at the position.
    bool Takes(const TInst& inst, char16_t c, const TSearchPosition& at)
    {
        // Refused before the instruction is looked at, so even any character or a negated set
        // cannot carry an occurrence from one cell into the next.
        if (c == 4 || c == 5) // cell and row ends
            return false;
        // Context need not have the searched formats; only the characters of the found part are
        // tested.
        if (m_formats && !inst.Outside && !m_segment.Source().FormatAt(at.Paragraph, at.Offset))
            return false;
        const bool exact = m_options.MatchCase || inst.Exact;
        switch (inst.Op) {
        case TOp::Char:
            return CharMatches(inst.Code, c, exact);
        case TOp::NoteMark:
            // Character 16 marks a note of either kind. The answers are compared as booleans, so
            // an endnote instruction needs a mark that is not a footnote's.
            return c == 16 && m_segment.Source().IsFootnoteMark(at.Paragraph, at.Offset) ==
                                  (inst.Code == SearchCode::FootnoteMark);
        case TOp::Set:
        case TOp::NegatedSet: {
            bool any = false;
            for (const TCharRange& range : m_program.Ranges(inst.X)) {
                const bool rangeExact = m_options.MatchCase || range.Exact;
                // A range of one character goes through CharMatches, so a loose set holding a
                // quote takes the other quotes too. A wider range compares code values, with the
                // other case added.
                if (range.Low == range.High
                        ? CharMatches(range.Low, c, rangeExact)
                        : (c >= range.Low && c <= range.High) || (!rangeExact && RangeFolds(range, c))) {
                    any = true;
                    break;
                }
            }
            return inst.Op == TOp::Set ? any : !any;
        }
        default:
            return false;
        }
    }

    /// A range of letters compared without case: the other case of the character lies in it.
    static bool RangeFolds(const TCharRange& range, char16_t c)
    {
        if (c < 32)
            return false;
        // For the range a to f and the character C, the lower-case c lies inside, so it matches.
        // Both cases are tried because the range may be written in either.
        const char16_t lower = host::ToLowerChar(c);
        const char16_t upper = host::ToUpperChar(c);
        return (lower >= range.Low && lower <= range.High) || (upper >= range.Low && upper <= range.High);
    }

    bool SkipsHyphen(const TInst& inst, int32_t c) const
    {
        // The hyphen is passed over without using up the instruction, so "cat" is found even with
        // an optional hyphen after the c. An instruction that asks for that hyphen itself still
        // gets it.
        return m_transparent && c == SearchCode::OptionalHyphen &&
               !(inst.Op == TOp::Char && inst.Code == SearchCode::OptionalHyphen);
    }

protected:
    const TPatternProgram& m_program;
    TSegment& m_segment;
    const TMatchOptions& m_options;
    int64_t& m_steps;
    uint32_t m_sinceCancelQuestion = 0;
    bool m_cancelled = false;
    bool m_transparent;
    bool m_formats;
};

/// The thread-list run: every live thread of one position advances together.
class TThreadRun : public TRunner {
public:
    // Leftmost gives the preferred occurrence at the earliest start; Rightmost looks through the
    // whole stretch for the latest start.
    enum class TMode : uint8_t { Leftmost, Rightmost };

    TThreadRun(const TPatternProgram& program, TSegment& segment, const TMatchOptions& options,
               int64_t& steps, int32_t slots)
        : TRunner(program, segment, options, steps), m_slots(slots)
    {
        // Two states an instruction: reached by a thread that started at this position, or by an
        // older one. The marks admit each state once a position, which bounds the lists. Each
        // admission pushes at most one item, so the stack cannot outgrow its room either.
        const size_t states = size_t(program.Size()) * 2;
        m_marks.assign(states, 0);
        m_list.Reserve(states);
        m_listCaps.Reserve(states * size_t(slots));
        m_seeds.Reserve(states);
        m_seedCaps.Reserve(states * size_t(slots));
        m_stack.Reserve(states * 2 + 2);
    }

    /// Runs from `from`; starts are tried up to `lastStart` (excluded) or only at `from` (anchored).
    /// Leftmost: the first occurrence in priority order, with its slots. Rightmost: the last start of
    /// any occurrence (slots hold only that start).
    bool Run(TMode mode, TSearchPosition from, const TSearchPosition& end, const TSearchPosition& lastStart,
             bool anchored, std::vector<TSearchPosition>& found)
    {
        bool matched = false;
        TSearchPosition best = Unset;
        m_seeds.Clear();
        m_seedCaps.Clear();
        TSearchPosition at = m_segment.Normalise(from);
        bool first = true;
        while (true) {
            // Asked once every 4096 positions; false is returned even if a match was already seen.
            if (CancelDue(4096))
                return false;
            if (m_seeds.Empty() && !anchored && !matched)
                SkipHopelessStarts(at, end, lastStart);
            // An anchored run starts one thread, at its first position. A leftmost run starts none
            // after a match, as a later start could not beat it; a rightmost run keeps starting up
            // to lastStart.
            const bool canStart =
                (anchored ? first : true) && at < lastStart && !(mode == TMode::Leftmost && matched);
            if (!canStart && m_seeds.Empty())
                break;
            // A new number makes all the marks stale at once, without clearing them. When the
            // counter wraps to 0 they are really cleared, since 0 is the value of an untouched
            // mark.
            ++m_generation;
            if (m_generation == 0) {
                std::fill(m_marks.begin(), m_marks.end(), 0);
                m_generation = 1;
            }
            m_list.Clear();
            m_listCaps.Clear();
            auto addFresh = [&] {
                // Slot 0 is set here because AddThread passes over the save of the whole start.
                m_scratch.assign(size_t(m_slots), Unset);
                m_scratch[0] = at;
                AddThread(0, m_scratch.data(), at);
            };
            // Newer starts go first, so when two threads meet at an instruction the one that
            // started later survives.
            if (canStart && mode == TMode::Rightmost)
                addFresh();
            for (size_t i = 0; i < m_seeds.Size(); ++i)
                AddThread(m_seeds[i], m_seedCaps.Data() + i * size_t(m_slots), at);
            // Older threads go first here, so the earliest start keeps its priority.
            if (canStart && mode == TMode::Leftmost)
                addFresh();
            first = false;
            m_seeds.Clear();
            m_seedCaps.Clear();
            const int32_t c = m_segment.CharAt(at, end);
            const TSearchPosition next = c >= 0 ? m_segment.Next(at) : at;
            // Worked out once for the position, since asking about tables goes to the document.
            const bool tableEntry = c >= 0 && m_segment.EntersTable(at);
            for (size_t i = 0; i < m_list.Size(); ++i) {
                const int32_t pc = m_list[i];
                const TInst& inst = m_program.At(pc);
                const TSearchPosition* caps = m_listCaps.Data() + i * size_t(m_slots);
                if (inst.Op == TOp::Match) {
                    // A run with 2 slots does not know the found part and tests just the whole
                    // match; an empty part is then caught by the run that carries all the slots.
                    if (caps[0] == at || (m_slots > PartEndSlot && caps[PartStartSlot] == caps[PartEndSlot]))
                        continue; // an empty occurrence is never found
                    if (mode == TMode::Rightmost) {
                        if (!matched || best < caps[0])
                            best = caps[0];
                        matched = true;
                        continue;
                    }
                    // Threads ahead in the list have already left seeds and may replace this match
                    // with one they prefer. For one or more a's in "aaa", greedy records ends 1, 2
                    // and 3 in turn and keeps 3. Lazy has its match first in the list, leaves no
                    // seeds and keeps 1.
                    found.assign(caps, caps + m_slots);
                    found.resize(std::max<size_t>(found.size(), 2), Unset);
                    found[1] = at;
                    matched = true;
                    break; // threads of lower priority go
                }
                if (c < 0 || (tableEntry && caps[0] != at))
                    continue; // an occurrence never runs into a table
                // The thread waits at the same instruction for the next character.
                if (SkipsHyphen(inst, c))
                    Seed(pc, caps);
                else if (Takes(inst, char16_t(c), at))
                    Seed(pc + 1, caps);
            }
            // Tested after the list was gone through, so a match that ends exactly at the end of
            // the text still counts.
            if (c < 0)
                break;
            at = next;
        }
        if (mode == TMode::Rightmost && matched) {
            // The end and the other slots stay unset: threads of several starts took part, so the
            // caller runs again from this start to get them.
            found.assign(std::max<size_t>(size_t(m_slots), 2), Unset);
            found[0] = best;
        }
        return matched;
    }

private:
    /// With no thread alive, positions where the leading character cannot be taken start nothing.
    void SkipHopelessStarts(TSearchPosition& at, const TSearchPosition& end, const TSearchPosition& lastStart)
    {
        const int32_t leading = m_program.Leading();
        // Without a known leading character any position may start an occurrence, so none can be
        // skipped.
        if (leading < 0)
            return;
        const std::vector<bool>& takes = m_program.LeadingTable(m_options.MatchCase);
        while (at < lastStart) {
            const int32_t c = m_segment.CharAt(at, end);
            if (c < 0 || takes[size_t(c)])
                return;
            at = m_segment.Next(at);
        }
    }

    void Seed(int32_t pc, const TSearchPosition* caps)
    {
        // Seeds keep the order of the list they come from, which carries the priorities over to
        // the next position.
        m_seeds.Push(pc);
        std::copy(caps, caps + m_slots, m_seedCaps.Grow(size_t(m_slots)));
    }

    /// Follows the instructions that take no character from `pc`, adding a thread for each
    /// consuming instruction and match reached, in priority order.
    void AddThread(int32_t startPc, TSearchPosition* caps, const TSearchPosition& at)
    {
        m_stack.Clear();
        m_stack.Push({startPc, -1, {}});
        while (!m_stack.Empty()) {
            const TStackItem entry = m_stack.Pop();
            // An item with a slot undoes a Save. It lies above the branch that was put aside
            // earlier, so that branch sees the slots as they were before the preferred one changed
            // them.
            if (entry.Slot >= 0) {
                caps[size_t(entry.Slot)] = entry.Value;
                continue;
            }
            int32_t pc = entry.Pc;
            while (true) {
                // A thread that started here is kept apart from older ones, because reaching the
                // end here is an empty match for it but a real one for them. Sharing one mark
                // would let the first block the other.
                const size_t key = size_t(pc) * 2 + (caps[0] == at ? 0 : 1);
                // Whoever arrives first has priority, so a later thread in the same state is
                // dropped. This also ends loops that take no character.
                if (m_marks[key] == m_generation)
                    break;
                m_marks[key] = m_generation;
                ++m_steps;
                const TInst& inst = m_program.At(pc);
                if (inst.Op == TOp::Jump) {
                    pc = inst.X;
                } else if (inst.Op == TOp::Split) {
                    m_stack.Push({inst.Y, -1, {}});
                    pc = inst.X;
                } else if (inst.Op == TOp::Save) {
                    // Slots beyond those this run carries are not recorded, which lets a quick
                    // scan run the same program with less to copy.
                    if (inst.X < m_slots && inst.X != WholeStartSlot) {
                        m_stack.Push({0, inst.X, caps[size_t(inst.X)]});
                        caps[size_t(inst.X)] = at;
                    }
                    ++pc;
                } else if (inst.Op == TOp::WordStart || inst.Op == TOp::WordEnd ||
                           inst.Op == TOp::ParagraphStart) {
                    if (!ZeroWidthHolds(inst, at))
                        break;
                    ++pc;
                } else {
                    // Reached by the instructions that take text and by Match; Run deals with them
                    // once all threads of the position are listed.
                    m_list.Push(pc);
                    std::copy(caps, caps + m_slots, m_listCaps.Grow(size_t(m_slots)));
                    break;
                }
            }
        }
    }

    // How many slots each thread carries: 2, 4 or all the program has.
    int32_t m_slots;
    std::vector<uint32_t> m_marks;
    uint32_t m_generation = 0;
    TBoundedList<int32_t> m_list;
    TBoundedList<TSearchPosition> m_listCaps;
    TBoundedList<int32_t> m_seeds;
    TBoundedList<TSearchPosition> m_seedCaps;
    // Kept as a member so that a fresh thread at each position needs no new allocation.
    std::vector<TSearchPosition> m_scratch;
    struct TStackItem {
        int32_t Pc;
        int32_t Slot; // >= 0: put this slot back to Value
        TSearchPosition Value;
    };
    TBoundedList<TStackItem> m_stack;
};

/// The backtracking walk, for patterns that refer back to a group: the spans a reference compares
/// with depend on the way taken, so the walk tries ways one after another within a step budget.
class TWalk : public TRunner {
public:
    TWalk(const TPatternProgram& program, TSegment& segment, const TMatchOptions& options, int64_t& steps,
          int64_t budget)
        : TRunner(program, segment, options, steps), m_budget(budget)
    {
    }

    bool Interrupted() const { return m_interrupted; }

    // Tries one start and leaves the others to the caller. True means caps holds every slot; after
    // false the caller must ask Interrupted() and Cancelled() before going on, as these end the
    // whole search.
    bool Run(const TSearchPosition& start, const TSearchPosition& end, std::vector<TSearchPosition>& caps)
    {
        caps.assign(size_t(m_program.Slots()), Unset);
        caps[0] = start;
        m_stack.clear();
        m_stack.push_back({0, -1, start});
        while (!m_stack.empty()) {
            const TItem item = m_stack.back();
            m_stack.pop_back();
            if (item.Slot >= 0) {
                caps[size_t(item.Slot)] = item.At;
                continue;
            }
            int32_t pc = item.Pc;
            TSearchPosition at = item.At;
            while (true) {
                // Nothing remembers states already tried, so the number of ways can grow steeply
                // and the budget is what bounds them. The counter is not set back between starts.
                if (++m_steps > m_budget) {
                    m_interrupted = true;
                    return false;
                }
                if (CancelDue(65536))
                    return false;
                const TInst& inst = m_program.At(pc);
                if (inst.Op == TOp::Jump) {
                    pc = inst.X;
                } else if (inst.Op == TOp::Split) {
                    // The other way is put aside with its position and taken up when the preferred
                    // one fails.
                    m_stack.push_back({inst.Y, -1, at});
                    pc = inst.X;
                } else if (inst.Op == TOp::Save) {
                    if (inst.X != WholeStartSlot) {
                        // The former value is put aside first, so that going back past this point
                        // restores it.
                        m_stack.push_back({0, inst.X, caps[size_t(inst.X)]});
                        caps[size_t(inst.X)] = at;
                    }
                    ++pc;
                } else if (inst.Op == TOp::WordStart || inst.Op == TOp::WordEnd ||
                           inst.Op == TOp::ParagraphStart) {
                    if (!ZeroWidthHolds(inst, at))
                        break;
                    ++pc;
                } else if (inst.Op == TOp::GroupRef) {
                    if (!Reference(inst, caps, at, end)) {
                        // False means either different text, where another way may still succeed,
                        // or a spent budget, where the walk must stop.
                        if (m_interrupted)
                            return false;
                        break;
                    }
                    ++pc;
                } else if (inst.Op == TOp::Match) {
                    // An empty match does not end the walk; the ways put aside may still give a
                    // longer one.
                    if (caps[0] == at || caps[PartStartSlot] == caps[PartEndSlot])
                        break;
                    caps[1] = at;
                    return true;
                } else {
                    const int32_t c = m_segment.CharAt(at, end);
                    // At the end of the text, or where a match begun outside would run into a
                    // table, this way fails.
                    if (c < 0 || (m_segment.EntersTable(at) && caps[0] != at))
                        break;
                    if (SkipsHyphen(inst, c)) {
                        at = m_segment.Next(at);
                        continue;
                    }
                    if (!Takes(inst, char16_t(c), at))
                        break;
                    at = m_segment.Next(at);
                    ++pc;
                }
            }
        }
        return false;
    }

private:
    /// The text from `at` equals the group's text; `at` moves past it.
    bool Reference(const TInst& inst, const std::vector<TSearchPosition>& caps, TSearchPosition& at,
                   const TSearchPosition& end)
    {
        TSearchPosition from = caps[size_t(FirstGroupSlot + 2 * inst.X)];
        const TSearchPosition to = caps[size_t(FirstGroupSlot + 2 * inst.X + 1)];
        // A group that no way has passed through yet refers to nothing, so the reference holds
        // without taking any text.
        if (from == Unset || to == Unset)
            return true;
        // Works on a copy, so a failed comparison leaves the caller's position alone.
        TSearchPosition here = at;
        while (from < to) {
            if (++m_steps > m_budget) {
                m_interrupted = true;
                return false;
            }
            const int32_t want = m_segment.CharAt(from, to);
            const int32_t c = m_segment.CharAt(here, end);
            if (want < 0 || c < 0)
                return want < 0 && from < to ? false : c >= 0;
            if (c == 4 || c == 5)
                return false;
            if (m_formats && !inst.Outside && !m_segment.Source().FormatAt(here.Paragraph, here.Offset))
                return false;
            // The group's character takes the pattern's place, so without case a group that held
            // "Ab" is also matched by "aB".
            if (!CharMatches(char16_t(want), char16_t(c), m_options.MatchCase))
                return false;
            from = m_segment.Next(from);
            here = m_segment.Next(here);
        }
        at = here;
        return true;
    }

    struct TItem {
        int32_t Pc;
        int32_t Slot; // >= 0: put this slot back to At
        TSearchPosition At;
    };
    // Compared with the shared step counter, which includes the steps of earlier runs in the same
    // search.
    int64_t m_budget;
    bool m_interrupted = false;
    std::vector<TItem> m_stack;
};

/// Positions of an end at the start of a later paragraph move back to the end of the one before;
/// optional hyphens at both ends are left out while they are skipped.
TSearchSpan Trimmed(TSegment& segment, TSearchSpan span, bool hyphens)
{
    if (hyphens) {
        // The test against the end comes first, so a span made up of optional hyphens shrinks to
        // nothing and does not run on.
        while (span.Start < span.End && segment.CharAt(span.Start, span.End) == SearchCode::OptionalHyphen)
            span.Start = segment.Next(span.Start);
        while (span.Start < span.End) {
            const TSearchPosition before = segment.Previous(span.End);
            if (segment.CharAt(before, span.End) != SearchCode::OptionalHyphen)
                break;
            span.End = before;
        }
    }
    // With 8 characters in paragraph 3, an end of {4, 0} becomes {3, 8}: the same place, but the
    // span no longer touches a paragraph it has no text in.
    if (span.End.Offset == 0 && span.End.Paragraph > span.Start.Paragraph)
        span.End = {span.End.Paragraph - 1, int32_t(segment.Text(span.End.Paragraph - 1).size())};
    return span;
}

// Turns slots into the result. The caps must hold all of the program's slots, so a run that
// carried fewer has to be repeated before this is called.
void Fill(const TPatternProgram& program, TSegment& segment, const std::vector<TSearchPosition>& caps,
          TMatchResult& result)
{
    const bool hyphens = program.Pattern().HyphensTransparent;
    result.Found = true;
    result.Whole = Trimmed(segment, {caps[0], caps[1]}, hyphens);
    result.Occurrence = Trimmed(segment, {caps[PartStartSlot], caps[PartEndSlot]}, hyphens);
    result.Groups.clear();
    for (int32_t g = 0; g < program.Pattern().GroupCount; ++g) {
        TSearchSpan span{caps[size_t(FirstGroupSlot + 2 * g)], caps[size_t(FirstGroupSlot + 2 * g + 1)]};
        // A group that took no part gets an empty span at the start of the match, so Groups has
        // one entry for each group and can be indexed by number.
        if (span.Start == Unset || span.End == Unset)
            span = {caps[0], caps[0]};
        result.Groups.push_back(span);
    }
}

} // namespace

TPatternMatcher::TPatternMatcher(const TFindPattern& pattern)
    : m_program(std::make_unique<TPatternProgram>(pattern))
{
}

TPatternMatcher::~TPatternMatcher() = default;

// False when the pattern needed too many instructions; both searches then return a result with
// nothing found.
bool TPatternMatcher::IsValid() const
{
    return m_program->Valid();
}

int32_t TPatternMatcher::InstructionCount() const
{
    return m_program->Size();
}

namespace {

int64_t ReferenceBudget(const TPatternProgram& program, TSegment& segment, const TMatchOptions& options)
{
    // One is added so that an empty stretch still has a budget. A factor of 10, 20 instructions
    // and 999 characters allow 10 * 20 * 1000 = 200000 steps. The product is formed in 64 bits, as
    // long texts would overflow 32.
    const int64_t characters = segment.Distance(segment.Start(), segment.End()) + 1;
    return int64_t(options.ReferenceBudgetFactor) * program.Size() * characters;
}

} // namespace

TMatchResult TPatternMatcher::FindForward(TSearchText& text, const TSearchPosition& from,
                                          const TSearchSpan& scope, const TMatchOptions& options) const
{
    TMatchResult result;
    if (!m_program->Valid())
        return result;
    const TPatternProgram& program = *m_program;
    const bool references = program.Pattern().UsesGroupReferences || options.ReferenceWalk;
    // No occurrence starts before `from`: the paragraphs before it are not walked.
    const TSearchSpan ahead{std::max(scope.Start, TSearchPosition{from.Paragraph, 0}), scope.End};
    for (const auto& [first, last] : StoryRuns(text, ahead)) {
        if (last < from.Paragraph)
            continue;
        TSegment segment(text, first, last, ahead);
        const TSearchPosition end = segment.End();
        // The start is made canonical too, since the run compares it with later positions.
        const TSearchPosition start = segment.Normalise(std::max(from, segment.Start()));
        if (!(start < end))
            continue;
        std::vector<TSearchPosition> caps;
        if (references) {
            TWalk walk(program, segment, options, result.Steps, ReferenceBudget(program, segment, options));
            // Starts are tried in order, so the first success is the leftmost occurrence.
            for (TSearchPosition at = start; at < end; at = segment.Next(at)) {
                if (walk.Run(at, end, caps)) {
                    Fill(program, segment, caps, result);
                    return result;
                }
                if (walk.Interrupted() || walk.Cancelled()) {
                    // Tells the caller why there is no result: the budget was spent or the user
                    // stopped.
                    result.Interrupted = walk.Interrupted();
                    result.Cancelled = walk.Cancelled();
                    return result;
                }
            }
            continue;
        }
        // This scan carries as few slots as it can, since they are copied for each thread at each
        // position. It finds the start; with a context it also has the bounds of the part.
        TThreadRun scan(program, segment, options, result.Steps, program.HasContext() ? PartEndSlot + 1 : 2);
        if (!scan.Run(TThreadRun::TMode::Leftmost, start, end, end, false, caps)) {
            if (scan.Cancelled()) {
                result.Cancelled = true;
                return result;
            }
            continue;
        }
        // With a context and no groups, the scan's 4 slots are already all there are. Otherwise a
        // second run from the known start collects the rest, and being anchored it covers little
        // text.
        if (program.Slots() > PartEndSlot + 1 || !program.HasContext()) {
            const TSearchPosition at = caps[0];
            TThreadRun anchored(program, segment, options, result.Steps, program.Slots());
            if (!anchored.Run(TThreadRun::TMode::Leftmost, at, end, end, true, caps)) {
                if (anchored.Cancelled()) {
                    result.Cancelled = true;
                    return result;
                }
                continue;
            }
        }
        Fill(program, segment, caps, result);
        return result;
    }
    return result;
}

// Finds the occurrence with the latest start that takes no character at or after the limit.
// Stories are visited from last to first, so the first hit is the answer.
TMatchResult TPatternMatcher::FindBackward(TSearchText& text, const TSearchPosition& limit,
                                           const TSearchSpan& scope, const TMatchOptions& options) const
{
    TMatchResult result;
    if (!m_program->Valid())
        return result;
    const TPatternProgram& program = *m_program;
    const bool references = program.Pattern().UsesGroupReferences || options.ReferenceWalk;
    std::vector<std::pair<int32_t, int32_t>> runs = StoryRuns(text, scope);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->first > limit.Paragraph)
            continue;
        TSegment segment(text, run->first, run->second, scope);
        const TSearchPosition start = segment.Start();
        // The limit is made canonical before it is compared with the story's end, and then serves
        // the runs as the end of the text.
        const TSearchPosition end = std::min(segment.End(), segment.Normalise(limit));
        if (!(start < end))
            continue;
        std::vector<TSearchPosition> caps;
        if (references) {
            TWalk walk(program, segment, options, result.Steps, ReferenceBudget(program, segment, options));
            TSearchPosition at = end;
            while (start < at) {
                // Starts are tried from the end backwards, so the first success has the latest
                // start.
                at = segment.Previous(at);
                if (walk.Run(at, end, caps)) {
                    Fill(program, segment, caps, result);
                    return result;
                }
                if (walk.Interrupted() || walk.Cancelled()) {
                    result.Interrupted = walk.Interrupted();
                    result.Cancelled = walk.Cancelled();
                    return result;
                }
                if (at == start)
                    break;
            }
            continue;
        }
        TSearchPosition lastStart = end;
        while (true) {
            // The text is still read forwards: this run goes through the whole stretch and notes
            // the latest start. With 2 slots it cannot see an empty part, so the anchored run has
            // the last word.
            TThreadRun scan(program, segment, options, result.Steps, 2);
            if (!scan.Run(TThreadRun::TMode::Rightmost, start, end, lastStart, false, caps)) {
                if (scan.Cancelled()) {
                    result.Cancelled = true;
                    return result;
                }
                break;
            }
            const TSearchPosition at = caps[0];
            TThreadRun anchored(program, segment, options, result.Steps, program.Slots());
            if (anchored.Run(TThreadRun::TMode::Leftmost, at, end, end, true, caps)) {
                Fill(program, segment, caps, result);
                return result;
            }
            if (anchored.Cancelled()) {
                result.Cancelled = true;
                return result;
            }
            // The start was refused, so the next round looks only at earlier ones. Each round
            // moves this bound down, which ends the loop.
            lastStart = at;
        }
    }
    return result;
}

} // namespace editing::search
