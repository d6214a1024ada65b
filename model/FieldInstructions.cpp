/*
 * Turns the instruction text of document fields into options and options back into instruction
 * text, and renders numbers, letter case and dates as fields show them. Most parsers first pass
 * the text to SplitFieldInstruction, which drops the leading keyword, and then walk the tokens,
 * taking a switch's argument from the token after it. The SYMBOL parser and the numbering-kind
 * lookup scan the raw text instead. The hyperlink and contents builders escape free text with
 * EscapeFieldText so that the splitter can undo it. Nothing is kept between calls: results go to
 * the caller's references or the return value, and the date code asks the host for the user's
 * language each time.
 */
#include "model/FieldInstructions.h"

#include "host/locale/CaseMap.h"
#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "host/locale/Language.h"
#include "model/Handles.h"
#include "model/IsoDates.h"
#include "model/NumberText.h"
#include "model/TStyle.h"

#include <algorithm>
#include <string>

namespace model {

using std::u16string;
using std::u16string_view;

// Typographic quotes count as delimiters just like the straight one, and an opening quote need not
// match the kind of the closing one.
static bool IsQuote(char16_t c)
{
    return c == u'"' || c == u'\u201C' || c == u'\u201D';
}

// Works in passes whose order matters: mark token ends with a carriage return, halve doubled
// backslashes, cut at the marks, then strip quotes and drop blanks. For HYPERLINK "a b" \l "c" the
// result is three tokens: a b, \l and c. The quotes must still be present in the first pass, since
// only they tell a space inside an argument from one between tokens.
std::vector<u16string> SplitFieldInstruction(u16string_view instruction)
{
    u16string text;
    text.reserve(instruction.size() + 8);
    bool quoted = false;
    for (size_t i = 0; i < instruction.size(); ++i) {
        const char16_t c = instruction[i];
        // A quote after an odd run of backslashes is escaped; after an even run (escaped
        // backslashes) it is a real quote.
        size_t backslashes = 0;
        // Counts the backslashes directly before the quote. In "C:\\" there are two before the
        // last quote, so that quote closes the argument; in \" there is one, so the quote is text.
        while (IsQuote(c) && backslashes < i && instruction[i - 1 - backslashes] == u'\\')
            ++backslashes;
        if (IsQuote(c) && backslashes % 2 == 0) {
            text.push_back(c);
            quoted = !quoted;
            // A closing quote always ends a token.
            if (!quoted && i + 1 < instruction.size() && instruction[i + 1] != u'\r')
                text.push_back(u'\r');
            continue;
        }
        // A space inside quotes stays as it is. A space after a closing quote adds a second mark
        // next to the one already pushed; the blank token between them is dropped further down.
        text.push_back(!quoted && c == u' ' ? u'\r' : c);
    }
    u16string single;
    single.reserve(text.size());
    // Each pair of backslashes becomes one. This must wait until the quotes have been judged
    // above, because halving changes whether the run before a quote is odd or even.
    for (size_t i = 0; i < text.size(); ++i) {
        single.push_back(text[i]);
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\')
            ++i;
    }
    std::vector<u16string> tokens;
    size_t start = 0;
    // Runs one step past the last character so that the final token, which has no mark after it,
    // is stored too.
    for (size_t i = 0; i <= single.size(); ++i) {
        if (i < single.size() && single[i] != u'\r' && single[i] != u'\n')
            continue;
        tokens.push_back(single.substr(start, i - start));
        // A carriage return with a line feed after it counts as one separator.
        if (i + 1 < single.size() && single[i] == u'\r' && single[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Goes from the back so that erasing a token does not shift those still to be visited.
    for (size_t k = tokens.size(); k-- > 0;) {
        u16string& token = tokens[k];
        bool wasQuoted = false;
        // The length test keeps a token that is a single quote character from being stripped as if
        // it were a pair.
        if (token.size() >= 2 && IsQuote(token.front()) && IsQuote(token.back())) {
            token = token.substr(1, token.size() - 2);
            wasQuoted = true;
        }
        // Resumes at the quote just freed, not at the start, so that a backslash belonging to the
        // text is kept: the text \" is escaped as \\\", halved to \\" above, and ends here as \"
        // again.
        for (size_t at = token.find(u"\\\""); at != u16string::npos; at = token.find(u"\\\"", at))
            token.erase(at, 1);
        // An argument written as "" survives as an empty token and keeps its place after its
        // switch; only blanks left by repeated separators go.
        if (token.empty() && !wasQuoted)
            tokens.erase(tokens.begin() + ptrdiff_t(k));
    }
    // Drops the field's keyword. The blanks must be gone by now, or an instruction with a leading
    // space would lose a blank here and keep its keyword as the first argument.
    if (!tokens.empty())
        tokens.erase(tokens.begin());
    return tokens;
}

// Puts a backslash before each straight quote and each backslash: C:\a becomes C:\\a. The
// enclosing quotes are left to the caller.
u16string EscapeFieldText(u16string_view text)
{
    u16string out;
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\')
            out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

// The first token that is neither \l, \o nor an argument of theirs becomes the target. The outputs
// are cleared before the instruction is read, so it must not be a view into one of them. A null
// tooltip means the caller does not want it.
void ParseHyperlinkInstruction(u16string_view instruction, u16string& target, u16string& location,
                               u16string* tooltip)
{
    target.clear();
    location.clear();
    if (tooltip)
        tooltip->clear();
    const std::vector<u16string> tokens = SplitFieldInstruction(instruction);
    bool haveTarget = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == u"\\l") {
            if (i + 1 < tokens.size())
                location = tokens[++i];
        } else if (tokens[i] == u"\\o") {
            // The argument is passed over even when no tooltip is wanted; otherwise it could be
            // taken for the target.
            if (i + 1 < tokens.size()) {
                if (tooltip)
                    *tooltip = tokens[i + 1];
                ++i;
            }
        } else if (!haveTarget) {
            // The flag, not the emptiness of the target, records that it was found, so a target
            // written as "" is not replaced by a later token.
            target = tokens[i];
            haveTarget = true;
        }
    }
    // A target that is only a fragment is a place in the document itself: #intro becomes the
    // location intro with an empty target. A location given by \l takes precedence and leaves the
    // target untouched.
    if (location.empty() && !target.empty() && target[0] == u'#') {
        location = target.substr(1);
        target.clear();
    }
}

u16string BuildHyperlinkInstruction(u16string_view target, u16string_view location, const u16string* tooltip)
{
    u16string out = u"HYPERLINK ";
    u16string t(target);
    // A target with an @ but neither // nor mailto: is taken for a mail address and gets the
    // prefix. The check for // leaves web addresses that contain an @ alone.
    if (t.find(u'@') != u16string::npos && t.find(u"//") == u16string::npos &&
        t.find(u"mailto:") == u16string::npos)
        t = u"mailto:" + t;
    t = EscapeFieldText(t);
    // With a location, an empty target is left out altogether; without one the target is written
    // even when empty, so the field still has an argument.
    if (!location.empty()) {
        if (!t.empty())
            out += u"\"" + t + u"\" ";
        out += u"\\l \"" + EscapeFieldText(location) + u"\"";
    } else {
        out += u"\"" + t + u"\"";
    }
    if (tooltip && !tooltip->empty())
        out += u" \\o \"" + EscapeFieldText(*tooltip) + u"\"";
    return out;
}

static int DigitValue(char16_t c)
{
    return (c >= u'0' && c <= u'9') ? c - u'0' : 0;
}

// The tab leader of a "\r" or "\y" switch: its digit less one, 0 to 3.
static uint8_t LeaderOfSwitch(char16_t digit)
{
    // BuildTocInstruction writes the leader plus one, so the digit 3 reads back as 2. A character
    // that is not a digit counts as 0 and is clamped from -1 to 0.
    return uint8_t(std::clamp(DigitValue(digit) - 1, 0, 3));
}

// Sets the options to their defaults first, so a switch that is absent leaves a known value and
// nothing remains from an earlier parse. Tokens not recognised here, such as \h, are ignored.
void ParseTocInstruction(u16string_view instruction, TTOC_Options& o)
{
    o.StyleList.clear();
    o.Levels = 3;
    o.UseOutlineLevels = true;
    o.PageNumbers = true;
    o.RightAlignedPageNumbers = false;
    o.Leader = 0;
    o.TitleFlag = false;
    o.Bookmark.clear();
    o.TitleText.clear();
    const std::vector<u16string> tokens = SplitFieldInstruction(instruction);
    // Moves the caller's index on to the argument so that the loop does not read it as a switch. A
    // switch at the very end yields an empty string, and the loop then stops.
    auto next = [&tokens](size_t& i) {
        return ++i < tokens.size() ? tokens[i] : u16string();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const u16string& t = tokens[i];
        if (t == u"\\b") {
            o.Bookmark = next(i);
        } else if (t == u"\\e") {
            o.TitleFlag = true;
            o.TitleText = next(i);
        } else if (t == u"\\n") {
            o.PageNumbers = false;
        } else if (t == u"\\o") {
            const u16string argument = next(i);
            // Takes only ranges that start at level 1: 1-5 gives 5 levels, while 2-4 leaves the
            // default of 3.
            if (!argument.empty() && argument[0] == u'1')
                o.Levels = uint8_t(std::clamp(DigitValue(argument.back()), 1, 9));
        } else if (t == u"\\p") {
            next(i);
        } else if (t.size() == 3 && t[0] == u'\\' && t[1] == u'r') {
            // The leader digit is part of the switch token itself, as in \r2, so no argument is
            // consumed.
            o.RightAlignedPageNumbers = true;
            o.Leader = LeaderOfSwitch(t[2]);
        } else if (t == u"\\t") {
            o.StyleList = next(i);
        } else if (t == u"\\u") {
            o.UseOutlineLevels = true;
        }
    }
}

u16string BuildTocInstruction(const TTOC_Options& o)
{
    u16string out;
    if (!o.StyleList.empty()) {
        out = u"TOC \\h \\t \"" + EscapeFieldText(o.StyleList) + u"\"";
    } else {
        out = u"TOC \\h \\o \"1-" + IntegerText(o.Levels) + u"\"";
        if (o.UseOutlineLevels)
            out += u" \\u";
    }
    // The three forms exclude one another, and missing page numbers win over right alignment.
    if (!o.PageNumbers)
        out += u" \\n";
    else if (o.RightAlignedPageNumbers)
        out += u" \\r" + IntegerText(o.Leader + 1);
    else
        out += u" \\p \" \"";
    if (!o.Bookmark.empty())
        out += u" \\b \"" + EscapeFieldText(o.Bookmark) + u"\"";
    if (o.TitleFlag && !o.TitleText.empty())
        out += u" \\e \"" + EscapeFieldText(o.TitleText) + u"\"";
    return out;
}

static u16string TrimSpaces(u16string_view text)
{
    const size_t a = text.find_first_not_of(u' ');
    if (a == u16string_view::npos)
        return {};
    const size_t b = text.find_last_not_of(u' ');
    return u16string(text.substr(a, b - a + 1));
}

// Unlike the hyperlink target, the entry text is the last token that is not a two-character
// switch, so an entry of several words needs quotes: XE red apple leaves only apple.
void ParseXeInstruction(u16string_view instruction, TXEOptions& o)
{
    o = TXEOptions{};
    const std::vector<u16string> tokens = SplitFieldInstruction(instruction);
    auto next = [&tokens](size_t& i) {
        return ++i < tokens.size() ? tokens[i] : u16string();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const u16string& t = tokens[i];
        if (t.size() != 2 || t[0] != u'\\') {
            o.EntryText = t;
            continue;
        }
        switch (t[1]) {
        case u'b':
            o.Bold = true;
            break;
        case u'i':
            o.Italic = true;
            break;
        case u'f':
            o.EntryType = next(i);
            break;
        case u'r':
            o.PageRangeBookmark = next(i);
            break;
        case u't':
            o.CrossReference = next(i);
            break;
        case u'y':
            // The argument has no option to go to, but must be passed over or it would replace the
            // entry text.
            next(i);
            break;
        default:
            break;
        }
    }
    o.EntryText = TrimSpaces(o.EntryText);
    o.PageRangeBookmark = TrimSpaces(o.PageRangeBookmark);
}

// Gives 0 for empty text, for more than nine characters and for anything but digits, so 3a is 0
// and not 3. Nine digits reach at most 999999999, which an int32_t holds.
static int32_t ReadDecimal(u16string_view text)
{
    if (text.empty() || text.size() > 9)
        return 0;
    int32_t n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// Only the character after the backslash selects the switch, which lets \y carry its leader digit
// in the same token. Arguments are consumed as in the other parsers.
void ParseIndexInstruction(u16string_view instruction, TIndexOptions& o)
{
    o = TIndexOptions{};
    const std::vector<u16string> tokens = SplitFieldInstruction(instruction);
    auto next = [&tokens](size_t& i) {
        return ++i < tokens.size() ? tokens[i] : u16string();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const u16string& t = tokens[i];
        if (t.size() < 2 || t[0] != u'\\')
            continue;
        switch (t[1]) {
        case u'b':
            o.Bookmark = next(i);
            break;
        case u'c':
            // Text that is not a number gives 0 columns, and 7 is cut to 4.
            o.Columns = std::clamp(ReadDecimal(next(i)), 0, 4);
            break;
        case u'e': {
            const u16string argument = next(i);
            // A missing or empty argument or a single tab means right-aligned numbers; any other
            // separator, such as a comma and a space, turns them off.
            o.RightAlignedPageNumbers = argument.empty() || argument == u"\t";
            break;
        }
        case u'f':
            o.EntryType = next(i);
            break;
        case u'h':
            o.LetterHeadings = true;
            next(i);
            break;
        case u'r':
            o.RunIn = true;
            break;
        case u'y':
            if (t.size() == 3)
                o.Leader = LeaderOfSwitch(t[2]);
            break;
        case u'z':
            o.Language = LanguageIdOf(uint32_t(ReadDecimal(next(i))));
            break;
        default:
            break;
        }
    }
    // A language still unset after the switches becomes the user's default.
    if (o.Language == TLanguageId{})
        o.Language = LanguageIdOf(host::UserDefaultLanguageId());
}

// The position of the word in the table is the kind that NumberToTextByKind takes: PAGE \* roman
// gives 3. The search respects case, since case alone tells small from capital letters, so the
// order and spelling of the table must not change. A default of 255 stands for no default and
// gives 0.
uint8_t FieldNumberingKind(u16string_view instruction, uint8_t defaultKind)
{
    static const char16_t* const words[] = {u"Arabic", u"alphabetic", u"ALPHABETIC", u"roman", u"ROMAN"};
    for (uint8_t k = 0; k < 5; ++k)
        if (instruction.find(words[k]) != u16string_view::npos)
            return k;
    return defaultKind == 255 ? 0 : defaultKind;
}

// The last \@ that has an argument wins. Without one the result is empty, which
// FormatDateByPicture treats as the user's short date.
u16string FieldDatePicture(u16string_view instruction)
{
    const std::vector<u16string> tokens = SplitFieldInstruction(instruction);
    u16string picture;
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i] == u"\\@")
            picture = tokens[i + 1];
    return picture;
}

// Reads the raw text: the number must follow the first space directly, and without any space the
// result is 63, the code of a question mark. For a symbol font, a code from 0xF000 up is brought
// down to the font's own range, so 0xF0B7 becomes 0xB7.
int32_t ParseSymbolInstruction(u16string_view instruction, u16string& fontName)
{
    fontName.clear();
    const size_t space = instruction.find(u' ');
    if (space == u16string_view::npos)
        return 63;
    int64_t code = 0;
    for (size_t i = space + 1; i < instruction.size() && instruction[i] >= u'0' && instruction[i] <= u'9';
         ++i)
        code = std::min<int64_t>(code * 10 + (instruction[i] - u'0'), 0x10FFFF);
    const size_t f = instruction.find(u"\\f ");
    if (f != u16string_view::npos) {
        u16string_view rest = instruction.substr(f + 3);
        while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'"'))
            rest.remove_prefix(1);
        rest = rest.substr(0, rest.find(u'"'));
        fontName = TrimSpaces(rest);
    }
    // Symbol fonts address their glyphs from U+F000.
    if (code > 0xEFFF && !fontName.empty() && IsSymbolFont(FindRegisteredFont(fontName)))
        code -= 0xF000;
    return int32_t(code);
}

// The font name goes in unescaped because ParseSymbolInstruction reads it as raw text up to the
// next quote; it must therefore contain no quote.
u16string BuildSymbolInstruction(int32_t code, u16string_view fontName)
{
    u16string out = u"SYMBOL " + IntegerText(code) + u" \\f \"" + u16string(fontName) + u"\"";
    if (code >= 128)
        out += u" \\u";
    return out;
}

// Returns whether \l was given. When the style is found, the name is replaced by the one in the
// style list; otherwise the index is negative and the name stays as written.
bool ParseStyleRefInstruction(const TStyleList& styles, u16string_view instruction, int32_t& styleIndex,
                              bool& listNumber, u16string& styleName)
{
    styleIndex = -1;
    listNumber = false;
    styleName.clear();
    bool fromBottom = false;
    bool haveName = false;
    const std::vector<u16string> tokens = SplitFieldInstruction(instruction);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const u16string& t = tokens[i];
        if (t == u"\\l")
            fromBottom = true;
        else if (t == u"\\n")
            listNumber = true;
        else if (t == u"\\*")
            ++i;
        else if (!haveName && (t.empty() || t[0] != u'\\')) {
            styleName = t;
            haveName = true;
        }
    }
    // Only the part before the first comma is looked up; without a comma the whole name is kept.
    styleName = styleName.substr(0, styleName.find(u','));
    styleIndex = styles.Find(styleName);
    if (styleIndex >= 0)
        styleName = styles.At(styleIndex).Name;
    return fromBottom;
}

// "\h" and one other switch set their flags; the first other token is the bookmark.
static void ParseReferenceInstruction(u16string_view instruction, bool* hyperlink, u16string_view otherSwitch,
                                      bool* other, u16string& bookmark)
{
    // Only the bookmark is reset. The flags are set to true but not cleared, so the caller must
    // initialise them; a null flag is skipped.
    bookmark.clear();
    bool haveName = false;
    for (const u16string& t : SplitFieldInstruction(instruction)) {
        if (t == u"\\h") {
            if (hyperlink)
                *hyperlink = true;
        } else if (t == otherSwitch) {
            if (other)
                *other = true;
        } else if (!haveName) {
            bookmark = t;
            haveName = true;
        }
    }
}

void ParsePageRefInstruction(u16string_view instruction, bool* hyperlink, bool* relativePosition,
                             u16string& bookmark)
{
    ParseReferenceInstruction(instruction, hyperlink, u"\\p", relativePosition, bookmark);
}

void ParseNoteRefInstruction(u16string_view instruction, bool* hyperlink, bool* noteFormat,
                             u16string& bookmark)
{
    ParseReferenceInstruction(instruction, hyperlink, u"\\f", noteFormat, bookmark);
}

// Kind 1 gives capitals, 2 small letters, 3 a capital first character and 4 a capital at the start
// of each word; any other kind returns the text unchanged. hELLO wORLD becomes Hello world with 3
// and Hello World with 4.
u16string ApplyCaseFormat(u16string_view text, int kind)
{
    u16string out(text);
    if (kind == 1) {
        for (char16_t& c : out)
            c = host::ToUpperChar(c);
        return out;
    }
    if (kind < 2 || kind > 4)
        return out;
    // Lowering everything first means that kinds 3 and 4 only have to raise single characters.
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    if (kind == 3 && !out.empty()) {
        out[0] = host::ToUpperChar(out[0]);
    } else if (kind == 4) {
        bool inWord = false;
        for (char16_t& c : out) {
            // Digits count as part of a word, so the r in 3rd stays small.
            const bool alnum = host::IsAlphaNumericChar(c);
            if (alnum && !inWord)
                c = host::ToUpperChar(c);
            inWord = alnum;
        }
    }
    return out;
}

// Takes the kinds FieldNumberingKind returns: 1 and 2 are letters, 3 and 4 Roman numerals, with 1
// and 3 lowered afterwards. Every other kind gives plain digits.
u16string NumberToTextByKind(int32_t n, uint8_t kind)
{
    u16string out;
    switch (kind) {
    case 1:
    case 2:
        out = AlphaListNumber(n);
        break;
    case 3:
    case 4:
        out = IntToRoman(n);
        break;
    default:
        return IntegerText(n);
    }
    if (kind == 1 || kind == 3)
        for (char16_t& c : out)
            c = host::ToLowerChar(c);
    return out;
}

// Formats 1 to 4 run opposite to the kinds, so format 1 is kind 4 and format 4 is kind 1. Formats
// outside 0 to 4 give reference symbols.
u16string NumberToTextByFormat(int32_t n, int32_t format)
{
    switch (format) {
    case 0:
        return IntegerText(n);
    case 1:
        return NumberToTextByKind(n, 4);
    case 2:
        return NumberToTextByKind(n, 3);
    case 3:
        return NumberToTextByKind(n, 2);
    case 4:
        return NumberToTextByKind(n, 1);
    default:
        break;
    }
    if (n <= 0)
        return {};
    // The four symbols are used in turn and doubled on the next round: 6 gives (6 + 3) / 4 = 2
    // copies of the symbol at 5 % 4 = 1, two daggers. The sum is 64-bit because adding 3 to the
    // largest int32_t would overflow.
    const int64_t repeats = (int64_t(n) + 3) / 4;
    // Beyond the limit the plain number takes the place of a very long run of symbols.
    if (repeats > MaxRepeatedSymbols)
        return IntegerText(n);
    static const char16_t symbols[] = u"*\u2020\u2021\u00A7";
    return u16string(size_t(repeats), symbols[(n - 1) % 4]);
}

static bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Replaces the tokens that stand for the user's formats and separators.
static u16string ExpandPicture(u16string_view picture)
{
    const uint16_t language = host::UserDefaultLanguageId();
    struct {
        u16string ShortDate, LongDate, Time, DateSeparator, TimeSeparator;
    } user{host::Utf8ToUtf16(host::ShortDatePicture(language)),
           host::Utf8ToUtf16(host::LongDatePicture(language)), host::Utf8ToUtf16(host::TimePicture(language)),
           host::Utf8ToUtf16(host::DateSeparator(language)),
           host::Utf8ToUtf16(host::TimeSeparator(language))};
    u16string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char16_t c = picture[i];
        // Quoted text is copied with its quotes, since the result is still a picture to be
        // formatted. An unclosed quote runs to the end.
        if (c == u'\'') {
            const size_t end = picture.find(u'\'', i + 1);
            const size_t stop = end == u16string_view::npos ? picture.size() : end + 1;
            out.append(picture.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (IsAsciiLetter(c)) {
            size_t j = i;
            while (j < picture.size() && IsAsciiLetter(picture[j]))
                ++j;
            // Compares the whole run of letters, so that dddddd is not read as ddddd with a d left
            // over. Inserted pictures go straight to the output and are not expanded again.
            const u16string_view token = picture.substr(i, j - i);
            if (token == u"ddddd")
                out += user.ShortDate;
            else if (token == u"dddddd")
                out += user.LongDate;
            else if (token == u"ttttt")
                out += user.Time;
            else
                out.append(token);
            i = j;
            continue;
        }
        if (c == u'/')
            out += user.DateSeparator;
        else if (c == u':')
            out += user.TimeSeparator;
        else
            out.push_back(c);
        ++i;
    }
    return out;
}

// Case matters: the small m is minutes, while the capital M, the month, must stay in the date
// part.
static bool IsTimeLetter(char16_t c)
{
    return c == u'H' || c == u'h' || c == u'm' || c == u's' || c == u't';
}

static bool ContinuesTime(char16_t c)
{
    return IsTimeLetter(c) || c == u' ' || c == u'\'' || c == u'.' || c == u'/' || c == u':';
}

// Formats the time separately and puts it back into the date. For French on the first of May at
// 09:05, d MMMM HH:mm splits into d MMMM '%s' and HH:mm; the date part formats to ~d mai %s, and
// the replacements give 1er mai 09:05.
u16string FormatDateByPicture(u16string_view picture, TLanguageId language, double value)
{
    u16string expanded = ExpandPicture(picture.empty() ? u16string_view(u"ddddd") : picture);

    // The time part: from the first time letter outside quotes, over what may
    // belong to a time.
    u16string datePart;
    u16string timePart;
    bool quoted = false;
    size_t timeStart = u16string::npos;
    for (size_t i = 0; i < expanded.size(); ++i) {
        // Letters inside quotes are literal text, so the t and h of a quoted word do not start a
        // time.
        if (expanded[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && IsTimeLetter(expanded[i])) {
            timeStart = i;
            break;
        }
    }
    if (timeStart == u16string::npos) {
        datePart = expanded;
    } else {
        size_t timeEnd = timeStart;
        while (timeEnd < expanded.size() && ContinuesTime(expanded[timeEnd]))
            ++timeEnd;
        timePart = expanded.substr(timeStart, timeEnd - timeStart);
        // The marker is quoted so that the formatter copies it as text instead of reading the s as
        // seconds.
        datePart = expanded.substr(0, timeStart) + u"'%s'" + expanded.substr(timeEnd);
    }

    const uint16_t user = host::UserDefaultLanguageId();
    const uint16_t number = uint16_t(Raw(language));
    const uint16_t effective = (number == 0 || LanguageIdOf(number) == NoLanguage) ? user : number;
    // Tests the primary language, so the regional varieties of French get the same day form.
    const bool french = host::PrimaryLanguage(effective) == 12;
    if (french) {
        // A lone "d" becomes a marker that the day's French form replaces.
        u16string marked;
        // The scan for the time may have ended inside an unclosed quote, so the state starts
        // afresh.
        quoted = false;
        for (size_t i = 0; i < datePart.size(); ++i) {
            const char16_t c = datePart[i];
            if (c == u'\'')
                quoted = !quoted;
            // A d next to another letter belongs to a longer token such as dd or dddd, which the
            // formatter handles itself.
            const bool lone = !quoted && c == u'd' && (i == 0 || !IsAsciiLetter(datePart[i - 1])) &&
                              (i + 1 >= datePart.size() || !IsAsciiLetter(datePart[i + 1]));
            if (lone)
                marked += u"'~d'";
            else
                marked.push_back(c);
        }
        datePart = marked;
    }

    host::TLocalTime moment;
    DecodeDays(value, moment);
    // A language the system would refuse formats in the user's locale.
    const uint16_t locale = host::FindLanguage(effective) ? effective : user;
    auto format = [&moment, locale](const u16string& picture) {
        return host::Utf8ToUtf16(host::FormatDatePicture(host::Utf16ToUtf8(picture), moment, locale));
    };

    u16string result = format(datePart);
    if (french) {
        const u16string day = moment.Day == 1 ? u16string(u"1er") : IntegerText(moment.Day);
        // The search goes on after the inserted day, so the replacement text is not scanned again.
        for (size_t at = result.find(u"~d"); at != u16string::npos; at = result.find(u"~d", at + day.size()))
            result.replace(at, 2, day);
    }
    if (!timePart.empty()) {
        const u16string time = format(timePart);
        const size_t at = result.find(u"%s");
        if (at != u16string::npos)
            result.replace(at, 2, time);
    }
    return result;
}

} // namespace model
