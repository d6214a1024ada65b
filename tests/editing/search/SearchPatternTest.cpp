/*
 * Checks how search and replacement texts are compiled: which tokens an accepted text gives, and
 * which French message a refused one gives. Most cases go through Compiled, which expects success
 * and returns the pattern, and Kinds, which writes a pattern as one sign per token so that it can
 * be compared with a short literal. Replacement texts are compiled against an already compiled
 * search pattern, because the group numbers they may use depend on it. Nothing is searched here;
 * the tests look only at the compiled result.
 */
#include "editing/search/SearchPattern.h"

#include <gtest/gtest.h>

#include <string>

using namespace editing::search;

namespace {

// A failed compilation is recorded but does not stop the test, as gtest's ASSERT macros cannot be
// used in a function that returns a value. The caller then goes on with whatever the pattern
// holds.
TFindPattern Compiled(std::u16string_view text, bool wildcards, bool wholeWords = false)
{
    TPatternOptions options;
    options.Wildcards = wildcards;
    options.WholeWords = wholeWords;
    TFindPattern pattern;
    std::u16string detail;
    EXPECT_TRUE(CompileFindText(text, options, pattern, detail)) << std::string(text.begin(), text.end());
    return pattern;
}

// Repeat counts, sets and flags do not show in the result, so tests of those read the tokens
// directly. A typed "<" would look the same as a word start; the texts compared this way contain
// none.
std::u16string Kinds(const TFindPattern& pattern)
{
    std::u16string out;
    for (const TToken& t : pattern.Tokens)
        switch (t.Kind) {
        case TTokenKind::Char:
            // Codes below 32 would be unreadable in a failure message. They all become "#", which
            // tells that such a code is there but not which one.
            out += t.Code >= 32 ? t.Code : u'#';
            break;
        case TTokenKind::WordStart:
            out += u'<';
            break;
        case TTokenKind::WordEnd:
            out += u'>';
            break;
        case TTokenKind::ParagraphStart:
            out += u'P';
            break;
        default:
            out += u'?';
        }
    return out;
}

} // namespace

// Each text must be refused with exactly the message given. Some messages quote what was typed, as
// "x{5,2}" gives "{5,2}"; others show only the shape of the fault, as "(a|b)" gives "(...|...)".
TEST(SearchPatternTest, FaultsNameTheConstruct)
{
    struct TCase {
        const char16_t* Text;
        bool Wildcards;
        const char16_t* Detail;
    } cases[] = {
        {u"[z-a]", true, u"\"[...z-a...\" n'est pas autorisé."},
        {u"[^p-z]", true, u"\"[^...-\" n'est pas autorisé."},
        {u"[-a]", true, u"\"[-\" n'est pas autorisé."},
        {u"[a-]", true, u"\"...-]\" n'est pas autorisé."},
        {u"[^?]", true, u"\"[...^?...]\" n'est pas autorisé."},
        {u"[ab", true, u"La parenthèse fermante est absente \"]\"."},
        {u"x{0}", true, u"\"{0}\" n'est pas autorisé."},
        {u"x{0,0}", true, u"\"{0,0}\" n'est pas autorisé."},
        {u"x{5,2}", true, u"\"{5,2}\" n'est pas autorisé."},
        {u"x{2", true, u"La parenthèse fermante est absente \"}\"."},
        {u"{2}", true, u"\"{\" doit être précédé d'un caractère."},
        {u"@", true, u"\"@\" doit être précédé d'un caractère."},
        {u"a|@", true, u"\"|@\" n'est pas autorisé."},
        {u"a|{2}", true, u"\"|{\" n'est pas autorisé."},
        {u"(a)(b)\\3", true, u"\"\\3\" n'est pas un numéro valide de groupe."},
        {u"\\1(a)", true, u"\"\\1\" n'est pas un numéro valide de groupe."},
        {u"(a)\\0", true, u"\"\\0\" n'est pas un numéro valide de groupe."},
        {u"((a))", true, u"\"(...(...)...)\" n'est pas autorisé."},
        {u"(a|b)", true, u"\"(...|...)\" n'est pas autorisé."},
        {u"(ab", true, u"La parenthèse fermante est absente \")\"."},
        {u"ab)", true, u"La parenthèse fermante \")\" est sans contrepartie ouvrante."},
        {u"ab]", true, u"La parenthèse fermante \"]\" est sans contrepartie ouvrante."},
        {u"a|b|c|d", true, u"\"...|...|...|...\" n'est pas autorisé."},
        {u"a||b", true, u"\"||\" n'est pas autorisé."},
        {u"a><b", true, u"\"><\" n'est pas autorisé."},
        {u"<<<<a", true, u"\"<<<<\" n'est pas autorisé."},
        {u"a>>", true, u"\">>\" n'est pas autorisé."},
        {u"<>a", true, u"\"<>\" n'est pas autorisé."},
        {u"a\\", true, u"\"\\\" doit être suivi d'un caractère."},
        {u"^P", false, u"\"^P\" n'est pas autorisé."},
        {u"^c", false, u"\"^c\" n'est pas autorisé."},
        {u"^&", true, u"\"^&\" n'est pas autorisé."},
        {u"abc^", false, u"\"^\" doit être suivi d'un caractère pour constituer un critère spécial."},
        {u"^5", false, u"\"^5\" n'est pas autorisé."},
        {u"^x", false, u"\"^x\" n'est pas autorisé."},
        {u"^u1114112", false, u"\"^u1114112\" n'est pas autorisé."},
        {u"^u55296", false, u"\"^u55296\" n'est pas autorisé."},
        {u"x{1001}", true, u"Le schéma de recherche est trop long."},
        {u"x{1,1001}", true, u"Le schéma de recherche est trop long."},
        // Faults with no detail: a control character, a group that takes nothing, only boundaries.
        {u"a\rb", false, u""},
        {u"()", true, u""},
        {u"(<)", true, u""},
        {u"<>", true, u"\"<>\" n'est pas autorisé."},
        {u"<", true, u""},
        {u"(a{0,1}){2}", true, u""},
    };
    for (const TCase& c : cases) {
        TPatternOptions options;
        options.Wildcards = c.Wildcards;
        TFindPattern pattern;
        // The starting value shows that a failed compilation overwrites the detail even when it
        // has nothing to say: the rows expecting an empty detail would otherwise still hold
        // "stale".
        std::u16string detail = u"stale";
        // EXPECT rather than ASSERT, so that one wrong row does not hide the rows after it.
        EXPECT_FALSE(CompileFindText(c.Text, options, pattern, detail)) << std::u16string(c.Text).size();
        EXPECT_EQ(detail, c.Detail) << std::string(c.Text, c.Text + std::u16string(c.Text).size());
    }
}

TEST(SearchPatternTest, CountsReadInEveryForm)
{
    for (const char16_t* text : {u"x{2,5}", u"x{2;5}", u"x{2-5}", u"x{2:5}", u"x{ 2 , 5 }"}) {
        const TFindPattern p = Compiled(text, true);
        // The count belongs to the token of "x" and adds none of its own. ASSERT stops the test
        // here if that fails, before Tokens[0] is read.
        ASSERT_EQ(p.Tokens.size(), 1u);
        EXPECT_EQ(p.Tokens[0].MinCount, 2);
        EXPECT_EQ(p.Tokens[0].MaxCount, 5);
        EXPECT_TRUE(p.Tokens[0].Greedy);
    }
    // A single number sets both bounds, and spaces inside the braces are ignored.
    const TFindPattern three = Compiled(u"x{ 3 }", true);
    EXPECT_EQ(three.Tokens[0].MinCount, 3);
    EXPECT_EQ(three.Tokens[0].MaxCount, 3);
    // A run of any character typed by the user stays lazy; the run standing for an empty text with a
    // format is greedy and takes whole runs.
    EXPECT_FALSE(Compiled(u"?{1,}", true).Tokens[0].Greedy);
    // An empty text is accepted, not refused: it gives a pattern marked FormatOnly whose token has
    // no upper limit.
    const TFindPattern formatOnly = Compiled(u"", false);
    EXPECT_TRUE(formatOnly.FormatOnly);
    EXPECT_TRUE(formatOnly.Tokens[0].Greedy);
    EXPECT_EQ(formatOnly.Tokens[0].MaxCount, UnboundedCount);
    // "@" makes a lazy run where the counts on "x" above make a greedy one, so the two ways of
    // repeating are not interchangeable.
    EXPECT_FALSE(Compiled(u"a@", true).Tokens[0].Greedy);
}

// Without wildcards "*" and "\" are ordinary characters. The final "\" is accepted here, while the
// same ending with wildcards is a fault.
TEST(SearchPatternTest, PlainTextKeepsTheWildcardSigns)
{
    EXPECT_EQ(Kinds(Compiled(u"a*b\\", false)), u"a*b\\");
    // Caret codes are read without wildcards too. Whether the token is Exact depends on the code:
    // it is for "^t" and not for "^s".
    const TFindPattern tab = Compiled(u"^t", false);
    EXPECT_EQ(tab.Tokens[0].Code, SearchCode::Tab);
    EXPECT_TRUE(tab.Tokens[0].Exact);
    EXPECT_FALSE(Compiled(u"^s", false).Tokens[0].Exact);
}

TEST(SearchPatternTest, NumberedCharacters)
{
    TPatternOptions options;
    // Both code pages are fixed so that the expected characters do not depend on the defaults.
    options.AnsiCodePage = 1252;
    options.OemCodePage = 850;
    // Compiled cannot be used here, as it has no way to pass the code pages.
    auto codes = [&](std::u16string_view text) {
        TFindPattern p;
        std::u16string detail;
        EXPECT_TRUE(CompileFindText(text, options, p, detail));
        std::u16string out;
        for (const TToken& t : p.Tokens)
            out += t.Code;
        return out;
    };
    // The leading zero selects the ANSI code page: byte 233 is "é" in 1252 and "Ú" in 850.
    EXPECT_EQ(codes(u"^0233"), u"é");
    EXPECT_EQ(codes(u"^233"), u"Ú"); // the same byte in the OEM code page
    EXPECT_EQ(codes(u"^u233"), u"é");
    EXPECT_EQ(codes(u"^x20AC"), u"€");
    // The hexadecimal form takes four digits at most, so the "5" is a character of its own.
    EXPECT_EQ(codes(u"^x20AC5"), u"€5");
    // 70000 is 0x11170, beyond 16 bits. Each token adds one UTF-16 unit to the result, so the
    // character takes two tokens, the surrogates D804 and DD70.
    EXPECT_EQ(codes(u"^u70000"), u"\U00011170");
    EXPECT_EQ(codes(u"^13"), std::u16string(1, SearchCode::ParagraphMark));
}

// A boundary is added only on a side where the text begins or ends with a word character: the
// comma of ",chat" gets none before it, the "!" of "chat!" none after it.
TEST(SearchPatternTest, WholeWordsAddBoundariesAroundWordCharacters)
{
    EXPECT_EQ(Kinds(Compiled(u"chat", false, true)), u"<chat>");
    EXPECT_EQ(Kinds(Compiled(u",chat", false, true)), u",chat>");
    EXPECT_EQ(Kinds(Compiled(u"chat!", false, true)), u"<chat!");
    // With wildcards the option gives nothing.
    EXPECT_EQ(Kinds(Compiled(u"chat", true, true)), u"chat");
    // Three signs read as a paragraph start followed by a word start; a fourth is a fault.
    EXPECT_EQ(Kinds(Compiled(u"<<<a", true)), u"P<a");
}

TEST(SearchPatternTest, SetsAndContexts)
{
    const TFindPattern set = Compiled(u"[a-z]", true);
    ASSERT_EQ(set.Tokens[0].Kind, TTokenKind::Set);
    std::u16string members;
    // Only the low end of each range is collected. The result shows that "[a-z]" also takes in
    // ranges starting at "æ" and "œ", which lie outside a to z by code.
    for (const TCharRange& r : set.Tokens[0].Ranges)
        members += r.Low;
    EXPECT_EQ(members, u"aæœ");
    const TFindPattern context = Compiled(u"(chat)|(noir)", true);
    EXPECT_EQ(context.ContextEnd, 1);
    // One entry per group: "(chat)", before the bar, belongs to the context and "(noir)" does not.
    // Replacements relies on this when "\1" is refused.
    EXPECT_EQ(context.GroupInContext, (std::vector<bool>{true, false}));
    EXPECT_EQ(Compiled(u"|a", true).ContextEnd, 0);
    // A hyphen asked for with "^-" turns the transparency off; a soft hyphen that is merely part
    // of the text leaves it on.
    EXPECT_FALSE(Compiled(u"a^-b", false).HyphensTransparent);
    EXPECT_TRUE(Compiled(u"a\u00ADb", false).HyphensTransparent);
}

TEST(SearchPatternTest, Replacements)
{
    // Two groups, the first of them in the context: "\3" is refused because there is no such
    // group, "\1" because its group is context.
    const TFindPattern find = Compiled(u"(chat)|(noir)", true);
    struct TCase {
        const char16_t* Text;
        bool Wildcards;
        bool Ok;
        const char16_t* Detail;
    } cases[] = {
        {u"^&\\2", true, false, u"\"^&...\\n\" n'est pas autorisé."},
        {u"^?", true, false, u"\"^?\" n'est pas autorisé."},
        {u"^1", false, false, u"\"^1\" n'est pas autorisé."},
        {u"\\1", true, false, u"\"\\1\" n'est pas autorisé."}, // a group of the context
        {u"\\3", true, false, u"\"\\3\" n'est pas un numéro valide de groupe."},
        {u"", true, true, u""},
        {u"(x)*", true, true, u""},
    };
    for (const TCase& c : cases) {
        TReplacement replacement;
        std::u16string detail;
        EXPECT_EQ(CompileReplaceText(c.Text, find, c.Wildcards, replacement, detail), c.Ok);
        EXPECT_EQ(detail, c.Detail);
    }
    TReplacement r;
    std::u16string detail;
    // The refused text is compiled into the same r first, so the count of three below also shows
    // that nothing of it is left behind.
    ASSERT_TRUE(CompileReplaceText(u"\\2^p^t^&^c", find, true, r, detail) == false); // ^& with \2
    ASSERT_TRUE(CompileReplaceText(u"a^pb^tc^&^c", find, true, r, detail));
    ASSERT_EQ(r.Items.size(), 3u);
    // "^p" and "^t" are merged with the letters around them into one text item; only "^&" and "^c"
    // need items of their own.
    EXPECT_EQ(r.Items[0].Text, u"a\rb\tc");
    EXPECT_EQ(r.Items[1].Kind, TReplaceItem::TKind::WholeOccurrence);
    EXPECT_EQ(r.Items[2].Kind, TReplaceItem::TKind::Clipboard);
}

TEST(SearchPatternTest, EscapedTextFindsItself)
{
    EXPECT_EQ(EscapeForWildcards(u"f(x)"), u"f\\(x\\)");
    // The escaped signs must come back as plain characters, with no set made of "[b]" and no
    // wildcard of "*".
    const TFindPattern p = Compiled(EscapeForWildcards(u"a*[b]"), true);
    EXPECT_EQ(Kinds(p), u"a*[b]");
}
