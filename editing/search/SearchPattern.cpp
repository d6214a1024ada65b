/*
 * Compiles find and replacement text into pattern tokens and replacement items, or fails with a
 * French detail message. The two entry points at the end clear the caller's detail string and run
 * a fresh TCompiler, which walks the text from left to right with one cursor. Find text goes
 * through ParseSequence, whose helpers append tokens or, for repeat signs, rewrite the last one;
 * end checks, whole-word boundaries and group flags follow once all tokens exist. Replacement text
 * needs the find pattern compiled first, because its group numbers are checked against that
 * pattern. Both sides read plain characters and caret constructs through ReadChar and so share one
 * table of codes.
 */
#include "editing/search/SearchPattern.h"

#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"

#include <algorithm>
#include <string>

namespace editing::search {

// RepeatCount also gives this message, when a single count passes MaxRepeatCount, before any
// program is built.
const char16_t* const PatternTooLongMessage = u"Le schéma de recherche est trop long.";
const char16_t* const PatternTooComplexMessage =
    u"La recherche a été interrompue : ce schéma est trop complexe.";

namespace {

// The construct is either the user's own characters or a schematic form such as [...z-a..., which
// names the kind of mistake instead of quoting the text.
std::u16string NotAllowed(std::u16string_view construct)
{
    return u"\"" + std::u16string(construct) + u"\" n'est pas autorisé.";
}

std::u16string MustFollow(std::u16string_view sign)
{
    return u"\"" + std::u16string(sign) + u"\" doit être précédé d'un caractère.";
}

// Serves ")", "]" and "}" alike; the wording stays the same and only the quoted bracket changes.
std::u16string MissingClose(char16_t bracket)
{
    return u"La parenthèse fermante est absente \"" + std::u16string(1, bracket) + u"\".";
}

std::u16string Unmatched(char16_t bracket)
{
    return u"La parenthèse fermante \"" + std::u16string(1, bracket) + u"\" est sans contrepartie ouvrante.";
}

const char16_t* const CaretAtEnd =
    u"\"^\" doit être suivi d'un caractère pour constituer un critère spécial.";
const char16_t* const BackslashAtEnd = u"\"\\\" doit être suivi d'un caractère.";

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Tokens that test a place and take no character. Repeat signs after them are accepted and
// ignored, and they don't count when a group is checked for needing a character.
bool IsBoundary(const TToken& token)
{
    return token.Kind == TTokenKind::WordStart || token.Kind == TTokenKind::WordEnd ||
           token.Kind == TTokenKind::ParagraphStart;
}

/// A group none of whose tokens needs a character.
bool MatchesNothing(const TToken& group)
{
    // A token with a minimum of 0 needs nothing, so both (a{0,1}) and (<<) qualify. The repeat
    // signs refuse such a group, since a round of it could pass without taking a character.
    return std::none_of(group.Children.begin(), group.Children.end(),
                        [](const TToken& t) { return !IsBoundary(t) && t.MinCount > 0; });
}

/// A character as the text reads it: the control characters of breaks and hyphens become their
/// codes; -1 for a control character that stands for nothing.
int MapChar(char32_t c)
{
    // A typed carriage return (13) or line feed (10) falls to the default and gives -1, so a
    // paragraph mark has to be written as ^p or by its number.
    switch (c) {
    case 9:
        return SearchCode::Tab;
    case 11:
        return SearchCode::LineBreak;
    case 12:
        return SearchCode::PageBreak;
    case 15:
        return SearchCode::ColumnBreak;
    case 16:
    case 0x2011:
        return SearchCode::NoBreakHyphen;
    case 31:
    case 0xAD:
        return SearchCode::OptionalHyphen;
    case 0xA0:
        return SearchCode::NoBreakSpace;
    default:
        return c >= 32 ? int(c) : -1;
    }
}

// One letter after a caret and the code it stands for. Where is a bit mask that AllowedHere tests,
// so 3 is simply 1 and 2 together.
struct TCaretCode {
    char16_t Letter;
    char16_t Code;
    uint8_t Where; // 1 find, 2 replacement, 3 both
};

// Letters are compared with their case: ^l is a line break and ^L a lower-case letter. ReadChar
// sends u, x and digits to ReadNumber before it looks here, so an entry for one of them would
// never be reached.
constexpr TCaretCode CaretCodes[] = {
    {u'p', SearchCode::ParagraphMark, 3},
    {u'l', SearchCode::LineBreak, 3},
    {u'n', SearchCode::ColumnBreak, 3},
    {u'm', SearchCode::PageBreak, 3},
    {u'b', SearchCode::SectionBreak, 1},
    {u't', SearchCode::Tab, 3},
    {u'g', SearchCode::Picture, 1},
    {u'f', SearchCode::FootnoteMark, 1},
    {u'e', SearchCode::EndnoteMark, 1},
    {u'w', SearchCode::WhiteSpace, 1},
    {u's', SearchCode::NoBreakSpace, 3},
    {u'~', SearchCode::NoBreakHyphen, 3},
    {u'-', SearchCode::OptionalHyphen, 3},
    {u'+', 0x2014, 3},
    {u'=', 0x2013, 3},
    {u'^', u'^', 3},
    {u'?', SearchCode::AnyChar, 1},
    {u'#', SearchCode::AnyDigit, 1},
    {u'$', SearchCode::AnyLetter, 1},
    {u'U', SearchCode::UpperLetter, 1},
    {u'L', SearchCode::LowerLetter, 1},
    {u'&', SearchCode::FoundText, 2},
    {u'c', SearchCode::Clipboard, 2},
};

// What ^w accepts, as plain character values with exact matching off. None of the paragraph end
// marks 2 to 5 is listed, so a run of white space doesn't take the end of a paragraph.
constexpr TCharRange WhiteSpaceRanges[] = {
    {0x0009, 0x0009, false}, {0x000B, 0x000B, false}, {0x0020, 0x0020, false}, {0x00A0, 0x00A0, false},
    {0x1680, 0x1680, false}, {0x2000, 0x200B, false}, {0x202F, 0x202F, false}, {0x205F, 0x205F, false},
    {0x3000, 0x3000, false}, {0xFEFF, 0xFEFF, false},
};

/// One character read: one code, or two for a character beyond the basic plane.
struct TReadUnit {
    char16_t Codes[2] = {0, 0};
    int Count = 0;
    bool Exact = false;
    // Lets Set tell a caret construct from a typed or escaped character that has the same code.
    bool ViaCaret = false;
};

// Good for one compilation: the cursor and flags are not reset between calls. The options and the
// detail string are held by reference and must outlive the object.
class TCompiler {
public:
    TCompiler(std::u16string_view text, const TPatternOptions& options, bool replacement,
              std::u16string& detail)
        : m_text(text), m_options(options), m_replacement(replacement), m_detail(detail)
    {
    }

    bool CompileFind(TFindPattern& out)
    {
        m_pattern = &out;
        out = TFindPattern();
        bool wildcards = m_options.Wildcards;
        std::u16string defaultText;
        // Empty text means that only formats are searched. A built-in wildcard pattern takes its
        // place: for paragraph formats the rest of a paragraph with its end mark if there is one,
        // else the longest run of characters.
        if (m_text.empty()) {
            defaultText = m_options.ParagraphFormatSearched ? u"[!^p^b]{0,}[^p^b]{0,1}" : u"?{1,}";
            // The view now points into the local string, which therefore has to live until parsing
            // is over.
            m_text = defaultText;
            wildcards = true;
            // Must be set before ParseSequence runs: RepeatCount reads it to make ?{1,} greedy,
            // where the same text typed by a user would be lazy.
            out.FormatOnly = true;
        }
        m_wildcards = wildcards;
        if (!ParseSequence(out.Tokens, 0))
            return false;
        if (m_pos < m_text.size()) // a ")" that closes nothing
            return Fail(Unmatched(u')'));
        if (!CheckEnd(out.Tokens))
            return false;
        // Tests the caller's Wildcards option and not m_wildcards, which is also true for the
        // built-in pattern of an empty search. Whole words thus apply to plain text and to
        // format-only searches, but not to typed wildcard patterns.
        if (m_options.WholeWords && (!m_options.Wildcards || out.FormatOnly))
            AddWordBoundaries(out);
        out.GroupInContext.assign(size_t(out.GroupCount), false);
        // Runs after the boundaries are added, because the bar positions are token indexes and
        // have to match the final list. For (a)|(b)|(c) ContextEnd is 1 and MatchPartEnd is 2, so
        // tokens 0 and 2 are context and groups 1 and 3 are flagged.
        for (size_t i = 0; i < out.Tokens.size(); ++i) {
            const TToken& token = out.Tokens[i];
            const bool inContext = (out.ContextEnd != NoContextBar && int32_t(i) < out.ContextEnd) ||
                                   (out.MatchPartEnd != NoContextBar && int32_t(i) >= out.MatchPartEnd);
            if (token.Kind == TTokenKind::Sequence && inContext)
                out.GroupInContext[size_t(token.GroupIndex)] = true;
            if (token.Kind == TTokenKind::GroupRef)
                out.UsesGroupReferences = true;
            // One level down is enough, since Group refuses a group inside a group.
            for (const TToken& child : token.Children)
                if (child.Kind == TTokenKind::GroupRef)
                    out.UsesGroupReferences = true;
        }
        return true;
    }

    // Literal characters gather in one pending string, which is flushed before each special item
    // to keep the order: a^&b gives the text a, the whole occurrence, then the text b. The
    // backslash is special only with wildcards on; caret constructs work either way.
    bool CompileReplacement(const TFindPattern& find, bool wildcards, TReplacement& out)
    {
        out = TReplacement();
        m_wildcards = wildcards;
        std::u16string pending;
        auto flush = [&] {
            if (!pending.empty())
                out.Items.push_back({TReplaceItem::TKind::Text, std::move(pending), -1});
            // A moved-from string has an unspecified value, so it is cleared before more text is
            // added.
            pending.clear();
        };
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos];
            if (wildcards && c == u'\\') {
                if (m_pos + 1 >= m_text.size())
                    return Fail(BackslashAtEnd);
                const char16_t next = m_text[m_pos + 1];
                if (IsDigit(next)) {
                    // Only one digit is read: \12 means group 1 followed by the character 2.
                    const int number = next - u'0';
                    if (number == 0 || number > find.GroupCount)
                        return Fail(u"\"\\" + std::u16string(1, next) +
                                    u"\" n'est pas un numéro valide de groupe.");
                    // Contexts are left out of the occurrence that gets replaced, so a group
                    // inside one can't be inserted.
                    if (find.GroupInContext[size_t(number - 1)])
                        return Fail(NotAllowed(u"\\" + std::u16string(1, next)));
                    flush();
                    out.Items.push_back({TReplaceItem::TKind::Group, {}, number - 1});
                    out.UsesGroups = true;
                } else {
                    if (next < 32)
                        return Fail({});
                    // An escaped character goes in as it is, without the mapping that ReadChar and
                    // InsertedChar apply.
                    pending += next;
                }
                m_pos += 2;
                continue;
            }
            TReadUnit unit;
            if (!ReadChar(unit))
                return false;
            for (int i = 0; i < unit.Count; ++i) {
                const char16_t code = unit.Codes[i];
                if (code == SearchCode::FoundText) {
                    flush();
                    out.Items.push_back({TReplaceItem::TKind::WholeOccurrence, {}, -1});
                    out.UsesWholeOccurrence = true;
                } else if (code == SearchCode::Clipboard) {
                    flush();
                    out.Items.push_back({TReplaceItem::TKind::Clipboard, {}, -1});
                } else {
                    pending += InsertedChar(code);
                }
            }
        }
        flush();
        // Both flags are known only at the end, so the mix is refused wherever the two constructs
        // stand and in whichever order.
        if (out.UsesWholeOccurrence && out.UsesGroups)
            return Fail(NotAllowed(u"^&...\\n"));
        return true;
    }

private:
    // The way back from search codes to the control characters put into the text; any other code
    // is inserted unchanged. A typed 0x2011, for example, was read as NoBreakHyphen and comes out
    // as 16.
    static char16_t InsertedChar(char16_t code)
    {
        switch (code) {
        case SearchCode::ParagraphMark:
            return u'\r';
        case SearchCode::ColumnBreak:
            return 15;
        case SearchCode::LineBreak:
            return 11;
        case SearchCode::PageBreak:
            return 12;
        case SearchCode::NoBreakSpace:
            return 0xA0;
        case SearchCode::NoBreakHyphen:
            return 16;
        case SearchCode::OptionalHyphen:
            return 31;
        default:
            return code;
        }
    }

    // Returns false so that callers can write return Fail(...). Some failures pass an empty
    // detail, so an empty string after a false result is still a failure.
    bool Fail(std::u16string detail)
    {
        m_detail = std::move(detail);
        return false;
    }

    // For example ^g has Where 1: in a replacement 1 & 2 is 0 and it is refused, while ^p with 3
    // passes on both sides.
    bool AllowedHere(uint8_t where) const { return (where & (m_replacement ? 2 : 1)) != 0; }

    /// Reads one character at the position: a plain character or a ^ construct.
    bool ReadChar(TReadUnit& unit)
    {
        const char16_t c = m_text[m_pos];
        if (c != u'^') {
            ++m_pos;
            const int mapped = MapChar(c);
            if (mapped < 0)
                return Fail({});
            unit.Codes[0] = char16_t(mapped);
            unit.Count = 1;
            return true;
        }
        if (m_pos + 1 >= m_text.size())
            return Fail(CaretAtEnd);
        const char16_t next = m_text[m_pos + 1];
        unit.ViaCaret = true;
        if (next == u'u' || next == u'x' || IsDigit(next))
            return ReadNumber(unit);
        for (const TCaretCode& code : CaretCodes)
            if (code.Letter == next) {
                // Leaving the loop leads to the same message as an unknown letter.
                if (!AllowedHere(code.Where))
                    break;
                m_pos += 2;
                unit.Codes[0] = code.Code;
                unit.Count = 1;
                unit.Exact = code.Code != SearchCode::NoBreakSpace;
                // Naming the optional hyphen with a caret, by letter or by number, clears the flag
                // for the whole pattern. The typed character 0xAD gives the same code but leaves
                // the flag alone.
                if (code.Code == SearchCode::OptionalHyphen && !m_replacement && m_pattern)
                    m_pattern->HyphensTransparent = false;
                return true;
            }
        return Fail(NotAllowed(u"^" + std::u16string(1, next)));
    }

    // Reads ^u with decimal digits, ^x with at most four hexadecimal digits, or bare decimal
    // digits. ^x00419 is therefore the character 0x41 followed by a plain 9. A form without digits
    // gives 0, which is refused below with the other unassigned control values.
    bool ReadNumber(TReadUnit& unit)
    {
        const size_t start = m_pos;
        const char16_t form = m_text[m_pos + 1];
        size_t p = m_pos + (form == u'u' || form == u'x' ? 2 : 1);
        uint64_t value = 0;
        const size_t firstDigit = p;
        if (form == u'x') {
            while (p < m_text.size() && p - firstDigit < 4 && IsHexDigit(m_text[p])) {
                const char16_t d = m_text[p++];
                // Setting bit 0x20 lowers the letter, so F and f both give 15.
                value = value * 16 + uint64_t(IsDigit(d) ? d - u'0' : (d | 0x20) - u'a' + 10);
            }
        } else {
            while (p < m_text.size() && IsDigit(m_text[p])) {
                // Capped at each digit, so a long number can't wrap round to a small one; the cap
                // lies above 0x10FFFF and is refused below.
                value = std::min<uint64_t>(value * 10 + uint64_t(m_text[p++] - u'0'), 0xFFFFFFFFull);
            }
        }
        m_pos = p;
        const std::u16string construct(m_text.substr(start, p - start));
        const bool direct = form == u'u' || form == u'x';
        char32_t code = char32_t(value);
        // Bare numbers from 32 to 255 are bytes of a code page, chosen by the first digit: ^0233
        // is read with the ANSI page and ^233 with the OEM page. If the byte doesn't decode to
        // exactly one unit, the number itself is taken as the character. ^u and ^x skip this step.
        if (!direct && value >= 32 && value <= 255) {
            const uint16_t codePage =
                m_text[firstDigit] == u'0' ? m_options.AnsiCodePage : m_options.OemCodePage;
            const char byte = char(uint8_t(value));
            const std::u16string decoded = host::DecodeCodePage(std::string_view(&byte, 1), codePage);
            code = decoded.size() == 1 ? decoded[0] : char32_t(value);
        }
        // Lone surrogate values are refused; a character beyond the basic plane has to be given by
        // its full number.
        if (value > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return Fail(NotAllowed(construct));
        if (code < 32) {
            switch (code) {
            case 1:
                if (m_replacement)
                    return Fail(NotAllowed(u"^1"));
                code = SearchCode::Picture;
                break;
            case 2:
                if (m_replacement)
                    return Fail(NotAllowed(u"^2"));
                code = 16;
                break;
            case 9:
                code = SearchCode::Tab;
                break;
            case 11:
                code = SearchCode::LineBreak;
                break;
            case 12:
                code = SearchCode::PageBreak;
                break;
            case 13:
                code = SearchCode::ParagraphMark;
                break;
            case 14:
                code = SearchCode::ColumnBreak;
                break;
            default:
                return Fail(NotAllowed(construct));
            }
        } else if (code > 0xFFFF) {
            // Split into a UTF-16 surrogate pair. For ^u128512 (0x1F600) the remainder is 0xF600,
            // which gives 0xD83D and 0xDE00.
            unit.Codes[0] = char16_t(0xD800 + ((code - 0x10000) >> 10));
            unit.Codes[1] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            unit.Count = 2;
            unit.Exact = true;
            return true;
        } else {
            code = char32_t(MapChar(code));
        }
        unit.Codes[0] = char16_t(code);
        unit.Count = 1;
        // ^u160 stays an exact no-break space, while ^s, or a code page byte that decodes to one,
        // also matches by folding.
        unit.Exact = direct || code != SearchCode::NoBreakSpace;
        if (code == SearchCode::OptionalHyphen && !m_replacement && m_pattern)
            m_pattern->HyphensTransparent = false;
        return true;
    }

    // Turns one code into a token. White space becomes a set with a greedy, unbounded count, so a
    // single ^w takes a whole run. Adding a token also ends the state that follows a bar.
    void AddCharToken(std::vector<TToken>& tokens, char16_t code, bool exact)
    {
        TToken token;
        if (code == SearchCode::WhiteSpace) {
            token.Kind = TTokenKind::Set;
            token.Ranges.assign(std::begin(WhiteSpaceRanges), std::end(WhiteSpaceRanges));
            token.MaxCount = UnboundedCount;
            token.Greedy = true;
        } else {
            token.Kind = TTokenKind::Char;
            token.Code = code;
            token.Exact = exact;
        }
        tokens.push_back(std::move(token));
        m_afterBar = false;
    }

    void AddToken(std::vector<TToken>& tokens, TToken token)
    {
        tokens.push_back(std::move(token));
        m_afterBar = false;
    }

    // Parses up to the end of the text or, at depth 1, up to the ")" of the group, which is left
    // for Group to consume. Without wildcards only the caret is special, and brackets, stars and
    // the rest are ordinary characters.
    bool ParseSequence(std::vector<TToken>& tokens, int depth)
    {
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos];
            if (!m_wildcards) {
                TReadUnit unit;
                if (!ReadChar(unit))
                    return false;
                for (int i = 0; i < unit.Count; ++i)
                    AddCharToken(tokens, unit.Codes[i], unit.Exact);
                continue;
            }
            switch (c) {
            case u'?':
                ++m_pos;
                AddCharToken(tokens, SearchCode::AnyChar, false);
                break;
            case u'*': {
                ++m_pos;
                TToken token;
                token.Kind = TTokenKind::Char;
                token.Code = SearchCode::AnyChar;
                token.MinCount = 0;
                token.MaxCount = UnboundedCount;
                AddToken(tokens, std::move(token));
                break;
            }
            case u'@':
                if (!OneOrMore(tokens))
                    return false;
                break;
            case u'{':
                if (!RepeatCount(tokens))
                    return false;
                break;
            case u'<':
                ++m_pos;
                if (!tokens.empty() && tokens.back().Kind == TTokenKind::WordEnd)
                    return Fail(NotAllowed(u"><"));
                // A second "<" turns the word start before it into a paragraph start. A third adds
                // a new word start after that, and a fourth finds this pair and is refused. A bar
                // in between keeps the two signs apart.
                if (!tokens.empty() && tokens.back().Kind == TTokenKind::WordStart && !m_afterBar) {
                    if (tokens.size() >= 2 && tokens[tokens.size() - 2].Kind == TTokenKind::ParagraphStart)
                        return Fail(NotAllowed(u"<<<<"));
                    tokens.back().Kind = TTokenKind::ParagraphStart;
                } else {
                    TToken token;
                    token.Kind = TTokenKind::WordStart;
                    AddToken(tokens, std::move(token));
                }
                break;
            case u'>':
                ++m_pos;
                if (!tokens.empty() && !m_afterBar && tokens.back().Kind == TTokenKind::WordEnd)
                    return Fail(NotAllowed(u">>"));
                // An end right after a word or paragraph start is refused, unless a bar separates
                // them.
                if (!tokens.empty() && !m_afterBar && IsBoundary(tokens.back()))
                    return Fail(NotAllowed(u"<>"));
                {
                    TToken token;
                    token.Kind = TTokenKind::WordEnd;
                    AddToken(tokens, std::move(token));
                }
                break;
            case u'(':
                if (!Group(tokens, depth))
                    return false;
                break;
            case u')':
                if (depth == 1)
                    return true;
                return Fail(Unmatched(u')'));
            case u']':
            case u'}':
                return Fail(Unmatched(c));
            case u'[':
                if (!Set(tokens))
                    return false;
                break;
            case u'|':
                if (!Bar(tokens, depth))
                    return false;
                break;
            case u'\\':
                if (!Escape(tokens))
                    return false;
                break;
            default: {
                TReadUnit unit;
                if (!ReadChar(unit))
                    return false;
                for (int i = 0; i < unit.Count; ++i)
                    AddCharToken(tokens, unit.Codes[i], unit.Exact);
            }
            }
        }
        return true;
    }

    // Makes the last token repeat without an upper end and lazily. After a boundary the sign is
    // swallowed without effect, so <@ is the same as <.
    bool OneOrMore(std::vector<TToken>& tokens)
    {
        ++m_pos;
        if (tokens.empty())
            return Fail(MustFollow(u"@"));
        if (m_afterBar)
            return Fail(NotAllowed(u"|@"));
        TToken& token = tokens.back();
        if (IsBoundary(token))
            return true;
        if (token.Kind == TTokenKind::Sequence && MatchesNothing(token))
            return Fail({});
        // The minimum stays as it was: a{2,3}@ becomes two or more, taking the fewest.
        token.MaxCount = UnboundedCount;
        token.Greedy = false;
        return true;
    }

    void SkipSpaces(size_t& p) const
    {
        while (p < m_text.size() && m_text[p] == u' ')
            ++p;
    }

    // Moves p over the digits. The limit is tested after each digit, so the 64-bit sum can't
    // overflow. Without any digit it stores 0 and returns false.
    static bool ReadCount(std::u16string_view text, size_t& p, int32_t& value)
    {
        const size_t start = p;
        int64_t v = 0;
        while (p < text.size() && IsDigit(text[p])) {
            v = v * 10 + (text[p++] - u'0');
            if (v > INT32_MAX - 1)
                return false;
        }
        value = int32_t(v);
        return p > start;
    }

    // Accepts {n}, {n,} and {n,m}, with "-", ":" or ";" also allowed as the separator and spaces
    // around the numbers. The minimum is required, and a count that could only mean zero times,
    // {0} or {0,0}, is refused.
    bool RepeatCount(std::vector<TToken>& tokens)
    {
        if (tokens.empty())
            return Fail(MustFollow(u"{"));
        // The last token lies on the other side of the bar, so a count here would change the part
        // before it.
        if (m_afterBar)
            return Fail(NotAllowed(u"|{"));
        const size_t close = m_text.find(u'}', m_pos);
        const std::u16string construct(m_text.substr(
            m_pos, close == std::u16string_view::npos ? std::u16string_view::npos : close - m_pos + 1));
        size_t p = m_pos + 1;
        SkipSpaces(p);
        if (p >= m_text.size())
            return Fail(MissingClose(u'}'));
        int32_t minimum = 0;
        if (!ReadCount(m_text, p, minimum))
            return Fail(NotAllowed(construct));
        SkipSpaces(p);
        if (p >= m_text.size())
            return Fail(MissingClose(u'}'));
        int32_t maximum = minimum;
        if (m_text[p] == u'}') {
            if (minimum == 0)
                return Fail(NotAllowed(construct));
        } else {
            const char16_t sep = m_text[p];
            if (sep != u',' && sep != u'-' && sep != u':' && sep != u';')
                return Fail(NotAllowed(construct));
            ++p;
            SkipSpaces(p);
            if (!ReadCount(m_text, p, maximum)) {
                if (p < m_text.size() && IsDigit(m_text[p]))
                    return Fail(NotAllowed(construct));
                maximum = UnboundedCount;
            }
            SkipSpaces(p);
            if (p >= m_text.size() || m_text[p] != u'}')
                return Fail(MissingClose(u'}'));
            if (maximum < minimum)
                return Fail(NotAllowed(construct));
            if (minimum == 0 && maximum == 0)
                return Fail(NotAllowed(u"{0,0}"));
        }
        m_pos = p + 1;
        if (minimum > MaxRepeatCount || (maximum != UnboundedCount && maximum > MaxRepeatCount))
            return Fail(PatternTooLongMessage);
        TToken& token = tokens.back();
        // The count has been checked and passed over by now; on a boundary it is then dropped.
        if (IsBoundary(token))
            return true;
        if (token.Kind == TTokenKind::Sequence && MatchesNothing(token))
            return Fail({});
        // Replaces earlier counts instead of multiplying them: a{2}{3} means three times, and *{2}
        // exactly two characters.
        token.MinCount = minimum;
        token.MaxCount = maximum;
        // An open count of any character is lazy, so ?{2,} takes as few as it can, while the
        // bounded ?{2,4} falls to the last branch and is greedy. A group is greedy if it holds
        // something other than boundaries and any-character tokens: (a?){2,} is greedy and (?){2,}
        // lazy.
        if (token.Kind == TTokenKind::Char && token.Code == SearchCode::AnyChar && maximum == UnboundedCount)
            token.Greedy = m_pattern && m_pattern->FormatOnly;
        else if (token.Kind == TTokenKind::Sequence)
            token.Greedy = std::any_of(token.Children.begin(), token.Children.end(), [](const TToken& t) {
                return !IsBoundary(t) && !(t.Kind == TTokenKind::Char && t.Code == SearchCode::AnyChar);
            });
        else
            token.Greedy = true;
        return true;
    }

    bool Group(std::vector<TToken>& tokens, int depth)
    {
        if (depth == 1)
            return Fail(NotAllowed(u"(...(...)...)"));
        if (m_pos + 1 >= m_text.size())
            return Fail(MissingClose(u')'));
        ++m_pos;
        TToken group;
        group.Kind = TTokenKind::Sequence;
        if (!ParseSequence(group.Children, 1))
            return false;
        // ParseSequence also returns true at the end of the text, so the bracket itself has to be
        // checked.
        if (m_pos >= m_text.size() || m_text[m_pos] != u')')
            return Fail(MissingClose(u')'));
        ++m_pos;
        // Refuses () and groups made only of word boundaries, such as (<).
        if (!CheckEnd(group.Children))
            return false;
        // Numbered at the closing bracket, so a group can't refer to itself: in (a\1) no group
        // exists yet when \1 is read, and it is refused.
        group.GroupIndex = m_pattern->GroupCount++;
        AddToken(tokens, std::move(group));
        return true;
    }

    // Reads [...] or [!...] into a list of ranges, a single character being a range of one. A "-"
    // marks the last range as pending and the next character becomes its upper end; a hyphen meant
    // as a member has to be escaped.
    bool Set(std::vector<TToken>& tokens)
    {
        if (m_pos + 1 >= m_text.size())
            return Fail(MissingClose(u']'));
        TToken set;
        set.Kind = TTokenKind::Set;
        ++m_pos;
        if (m_text[m_pos] == u'!') {
            set.Kind = TTokenKind::NegatedSet;
            ++m_pos;
        }
        bool pending = false;
        bool lastBelow32 = false;
        size_t items = 0;
        // Stops short of the last character of the text, which can only be the closing bracket; if
        // it is something else, the check after the loop reports the missing one.
        while (m_pos + 1 < m_text.size() && m_text[m_pos] != u']') {
            const char16_t c = m_text[m_pos];
            if (c == u'-') {
                if (items == 0)
                    return Fail(NotAllowed(u"[-"));
                if (pending)
                    return Fail(NotAllowed(u"[...--"));
                // A caret code below 32 stands for a special mark, so it can't begin a range.
                if (lastBelow32)
                    return Fail(NotAllowed(u"[^...-"));
                pending = true;
                ++m_pos;
                continue;
            }
            TReadUnit unit;
            if (c == u'\\') {
                if (m_pos + 2 >= m_text.size())
                    return Fail(BackslashAtEnd);
                const char16_t next = m_text[m_pos + 1];
                if (next < 32)
                    return Fail({});
                unit.Codes[0] = next;
                unit.Count = 1;
                m_pos += 2;
            } else if (!ReadChar(unit)) {
                return false;
            }
            // Ranges compare single codes, so a surrogate pair can't be a member.
            if (unit.Count != 1)
                return Fail(NotAllowed(u"[...]"));
            const char16_t code = unit.Codes[0];
            if (code == SearchCode::AnyChar && unit.ViaCaret)
                return Fail(NotAllowed(u"[...^?...]"));
            if (code == SearchCode::WhiteSpace && unit.ViaCaret) {
                if (pending)
                    return Fail(NotAllowed(u"[...z-a..."));
                set.Ranges.insert(set.Ranges.end(), std::begin(WhiteSpaceRanges), std::end(WhiteSpaceRanges));
            } else if (pending) {
                TCharRange& range = set.Ranges.back();
                if (code < range.Low)
                    return Fail(NotAllowed(u"[...z-a..."));
                const char16_t low = range.Low;
                // Copied: the ranges added below may move the vector's elements.
                const auto exact = range.Exact;
                range.High = code;
                pending = false;
                // The ligatures lie outside the plain alphabet, so the full range brings them in:
                // [a-z] gives three ranges, a to z, æ and œ. Only these exact ends do so; [b-z]
                // stays one range.
                if (low == u'a' && code == u'z') {
                    set.Ranges.push_back({u'æ', u'æ', exact});
                    set.Ranges.push_back({u'œ', u'œ', exact});
                } else if (low == u'A' && code == u'Z') {
                    set.Ranges.push_back({u'Æ', u'Æ', exact});
                    set.Ranges.push_back({u'Œ', u'Œ', exact});
                }
            } else {
                set.Ranges.push_back({code, code, unit.Exact});
            }
            // An escaped or typed character leaves this false, whatever its code.
            lastBelow32 = code < 32 && unit.ViaCaret;
            ++items;
        }
        if (pending)
            return Fail(NotAllowed(u"...-]"));
        if (m_pos >= m_text.size() || m_text[m_pos] != u']')
            return Fail(MissingClose(u']'));
        ++m_pos;
        if (set.Ranges.empty())
            return Fail(NotAllowed(u"[]"));
        AddToken(tokens, std::move(set));
        return true;
    }

    // The first bar ends the leading context and the second ends the matched part, both kept as
    // token indexes: ab|cd|ef gives ContextEnd 2 and MatchPartEnd 4. A second bar with no token
    // since the first, or a third bar, is refused.
    bool Bar(std::vector<TToken>& tokens, int depth)
    {
        ++m_pos;
        if (depth == 1)
            return Fail(NotAllowed(u"(...|...)"));
        if (m_pattern->ContextEnd == NoContextBar) {
            m_pattern->ContextEnd = int32_t(tokens.size());
        } else if (m_pattern->MatchPartEnd == NoContextBar) {
            if (int32_t(tokens.size()) == m_pattern->ContextEnd)
                return Fail(NotAllowed(u"||"));
            m_pattern->MatchPartEnd = int32_t(tokens.size());
        } else {
            return Fail(NotAllowed(u"...|...|...|..."));
        }
        // Until the next token is added, repeat signs are refused and "<" or ">" doesn't combine
        // with a boundary before the bar.
        m_afterBar = true;
        return true;
    }

    bool Escape(std::vector<TToken>& tokens)
    {
        if (m_pos + 1 >= m_text.size())
            return Fail(BackslashAtEnd);
        const char16_t next = m_text[m_pos + 1];
        m_pos += 2;
        if (IsDigit(next)) {
            const int number = next - u'0';
            // GroupCount holds only the groups closed so far, so a reference can only point back
            // to an earlier one.
            if (number == 0 || number > m_pattern->GroupCount)
                return Fail(u"\"\\" + std::u16string(1, next) + u"\" n'est pas un numéro valide de groupe.");
            TToken token;
            token.Kind = TTokenKind::GroupRef;
            token.GroupIndex = number - 1;
            AddToken(tokens, std::move(token));
            return true;
        }
        if (next < 32)
            return Fail({});
        AddCharToken(tokens, next, false);
        return true;
    }

    // Refuses a sequence that is empty or holds only word starts and ends, with no detail text. A
    // paragraph start is enough to pass, so << alone is a valid pattern. For the whole pattern
    // this also ensures that AddWordBoundaries finds a first and last token.
    bool CheckEnd(const std::vector<TToken>& tokens)
    {
        if (std::all_of(tokens.begin(), tokens.end(), [](const TToken& t) {
                return t.Kind == TTokenKind::WordStart || t.Kind == TTokenKind::WordEnd;
            }))
            return Fail({});
        return true;
    }

    // Whether whole-word search puts a boundary beside this token. Format-only patterns pass at
    // once, because their tokens can be sets, which the kind test would turn away.
    static bool WordLike(const TToken& token, bool formatOnly)
    {
        if (formatOnly)
            return true;
        if (token.Kind != TTokenKind::Char)
            return false;
        return (token.Code >= SearchCode::AnyChar && token.Code <= SearchCode::LowerLetter) ||
               (token.Code >= 32 && host::IsAlphaNumericChar(token.Code));
    }

    // Each end is judged on its own: cat gets a boundary on both sides, while (cat in plain text
    // gets only the one after t, because the bracket is not part of a word.
    void AddWordBoundaries(TFindPattern& pattern)
    {
        if (WordLike(pattern.Tokens.front(), pattern.FormatOnly)) {
            TToken start;
            start.Kind = TTokenKind::WordStart;
            pattern.Tokens.insert(pattern.Tokens.begin(), std::move(start));
            if (pattern.ContextEnd != NoContextBar)
                ++pattern.ContextEnd;
            if (pattern.MatchPartEnd != NoContextBar)
                ++pattern.MatchPartEnd;
        }
        if (WordLike(pattern.Tokens.back(), pattern.FormatOnly)) {
            TToken end;
            end.Kind = TTokenKind::WordEnd;
            pattern.Tokens.push_back(std::move(end));
        }
    }

    std::u16string_view m_text;
    const TPatternOptions& m_options;
    bool m_replacement;
    std::u16string& m_detail;
    // Null while a replacement is compiled, which is why the shared reading methods test it. The
    // pattern-only helpers use it directly and may run only after CompileFind has set it.
    TFindPattern* m_pattern = nullptr;
    bool m_wildcards = false;
    bool m_afterBar = false;
    size_t m_pos = 0;
};

} // namespace

// On failure out can hold a partly built pattern, so it should be used only when the result is
// true.
bool CompileFindText(std::u16string_view text, const TPatternOptions& options, TFindPattern& out,
                     std::u16string& detail)
{
    detail.clear();
    TCompiler compiler(text, options, false, detail);
    return compiler.CompileFind(out);
}

// The find pattern supplies the number of groups and which of them lie in a context, so it must be
// the compiled pattern that this replacement will go with.
bool CompileReplaceText(std::u16string_view text, const TFindPattern& find, bool wildcards, TReplacement& out,
                        std::u16string& detail)
{
    detail.clear();
    TPatternOptions options;
    options.Wildcards = wildcards;
    TCompiler compiler(text, options, true, detail);
    return compiler.CompileReplacement(find, wildcards, out);
}

std::u16string EscapeForWildcards(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        // Puts a backslash before each sign that is special outside brackets, so a(b)? becomes
        // a\(b\)\?. The caret is not in the list: ^p in the text still means a paragraph mark
        // afterwards.
        if (std::u16string_view(u"()*<>?@[]{|}\\").find(c) != std::u16string_view::npos)
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace editing::search
