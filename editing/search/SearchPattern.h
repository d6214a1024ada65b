#pragma once

// The search pattern language: a find text read plain or with wildcards (^ codes, sets, groups,
// repeat counts, word and paragraph boundaries, context bars) and a replacement text (^ codes and
// group references), each checked and compiled into a token tree. A fault is reported by a French
// detail naming the offending construct, or by no detail at all.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editing::search {

enum class TTokenKind : uint8_t {
    Sequence = 0, // the root and the groups
    Char = 1,
    Set = 2,
    NegatedSet = 3,
    GroupRef = 4,
    WordStart = 5,
    WordEnd = 6,
    ParagraphStart = 7,
};

/// Codes of the character tokens below 32: the special elements of the text and the classes.
namespace SearchCode {
enum : char16_t {
    ParagraphMark = 2,
    SectionBreak = 3,
    ColumnBreak = 6,
    LineBreak = 7,
    PageBreak = 8,
    Tab = 9,
    Picture = 10,
    NoBreakSpace = 11,
    NoBreakHyphen = 12,
    OptionalHyphen = 15,
    AnyChar = 20,
    AnyDigit = 21,
    AnyLetter = 22,
    UpperLetter = 23,
    LowerLetter = 24,
    WhiteSpace = 25,
    FootnoteMark = 26,
    EndnoteMark = 27,
    FoundText = 28,
    Clipboard = 29,
};
}

constexpr int32_t UnboundedCount = INT32_MAX;
/// Repeat counts above this are refused, as are programs of more instructions than the matcher's cap.
constexpr int32_t MaxRepeatCount = 1000;

struct TCharRange {
    char16_t Low = 0;
    char16_t High = 0;
    bool Exact = false;
};

struct TToken {
    TTokenKind Kind = TTokenKind::Sequence;
    bool Greedy = false;
    /// A character compared exactly whatever the match-case option says.
    bool Exact = false;
    char16_t Code = 0;
    int32_t MinCount = 1;
    int32_t MaxCount = 1;
    /// A group's number less one; for a reference, the group it names (-1: the whole occurrence).
    int32_t GroupIndex = -1;
    std::vector<TCharRange> Ranges;
    std::vector<TToken> Children;
};

constexpr int32_t NoContextBar = -1;

/// A compiled find text.
struct TFindPattern {
    std::vector<TToken> Tokens;
    /// Tokens before the first bar form the leading context; NoContextBar without a bar.
    int32_t ContextEnd = NoContextBar;
    /// Tokens from the second bar on form the trailing context.
    int32_t MatchPartEnd = NoContextBar;
    int32_t GroupCount = 0;
    /// The groups that lie in a context part (a replacement may not name them).
    std::vector<bool> GroupInContext;
    /// The find text was empty: a run standing for any text in the searched formats.
    bool FormatOnly = false;
    /// Optional hyphens in the text are skipped unless the pattern names them.
    bool HyphensTransparent = true;
    bool UsesGroupReferences = false;
};

/// What a find text is read with.
struct TPatternOptions {
    bool Wildcards = false;
    bool WholeWords = false;
    /// A paragraph format or a style is searched: an empty text takes whole paragraphs.
    bool ParagraphFormatSearched = false;
    /// Code pages of "^0nnn" (ANSI) and "^nnn" (OEM) bytes.
    uint16_t AnsiCodePage = 1252;
    uint16_t OemCodePage = 850;
};

/// Compiles a find text; false with the detail (possibly empty) on a fault.
bool CompileFindText(std::u16string_view text, const TPatternOptions& options, TFindPattern& out,
                     std::u16string& detail);

/// One item of a compiled replacement.
struct TReplaceItem {
    enum class TKind : uint8_t { Text, Group, WholeOccurrence, Clipboard };
    TKind Kind = TKind::Text;
    /// Text items: the characters to insert (paragraph marks as CR, breaks as their characters).
    std::u16string Text;
    int32_t Group = -1;
};

struct TReplacement {
    std::vector<TReplaceItem> Items;
    bool UsesWholeOccurrence = false;
    bool UsesGroups = false;
};

/// Compiles a replacement text against the find pattern whose groups it may name.
bool CompileReplaceText(std::u16string_view text, const TFindPattern& find, bool wildcards, TReplacement& out,
                        std::u16string& detail);

/// Messages of the compiler and of the matcher's limits.
extern const char16_t* const PatternTooLongMessage;
extern const char16_t* const PatternTooComplexMessage;

/// A text escaped so that a wildcard search finds it as it stands.
std::u16string EscapeForWildcards(std::u16string_view text);

} // namespace editing::search
