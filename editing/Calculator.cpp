// The calculator: a recursive evaluator of sums, products and atoms over
// narrow text, its own number conversion around the user's decimal
// separator, the command that adds the selected pieces and places the sum,
// and the detection of a calculable text around the caret.

#include "editing/Calculator.h"

#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "layout/Caret.h"
#include "host/locale/CodePage.h"
#include "host/locale/Language.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace editing {

using namespace model;

#if defined(__x86_64__) || defined(__i386__)
// Results depend on the precision of long double, so a build for x86 with a narrower type stops
// here.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculator computes on the 80-bit extended type");
#endif

namespace calc_detail {

/// The currency words in the order they are removed; the last three are the
/// euro, pound and yen signs of code page 1252.
constexpr std::string_view CurrencyWords[] = {"dollars", "dollar", "euros", "euro", "usd",
                                              "eur",     "$",      "\x80",  "\xA3", "\xA5"};

// Only blank and tab are skipped between the parts of an expression.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The colon divides like the slash; the byte B7, the middle dot of code page 1252, multiplies like
// the asterisk.
bool IsMultiplicative(char c)
{
    return c == '*' || c == '/' || c == ':' || c == '\xB7';
}
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/// A "+" or "-" that signs an exponent ("1e-3"), not an operator.
bool IsExponentSign(std::string_view s, size_t i)
{
    // In "1e-3" the sign at index 2 has "e" before it, a digit before that and a digit after it.
    // In "1e-x" the last test fails and the minus is an operator.
    return i >= 2 && (s[i - 1] == 'E' || s[i - 1] == 'e') && IsDigit(s[i - 2]) && i + 1 < s.size() &&
           IsDigit(s[i + 1]);
}

/// An "E" or "e" that starts an exponent: right after a digit, before a sign or digit.
bool IsExponentMark(std::string_view s, size_t i)
{
    // Tells "2e3", one number, from "2eur", a number and a currency word: there the "e" is
    // followed by neither sign nor digit.
    return (s[i] == 'E' || s[i] == 'e') && i >= 1 && IsDigit(s[i - 1]) && i + 1 < s.size() &&
           (s[i + 1] == '+' || s[i + 1] == '-' || IsDigit(s[i + 1]));
}

/// Removes every occurrence of the word, letter case ignored; true when one was there.
bool RemoveCurrencyWord(std::string& text, std::string_view word)
{
    bool found = false;
    size_t i = 0;
    while (i + word.size() <= text.size()) {
        bool match = true;
        // The text alone is lowered, so the words in the table must be written in lower case.
        for (size_t k = 0; k < word.size() && match; ++k)
            match = LowerAscii(text[i + k]) == word[k];
        if (match) {
            // The index stays where it is, as the text after the removed word has moved up to it.
            text.erase(i, word.size());
            found = true;
        } else {
            ++i;
        }
    }
    return found;
}

std::u16string FromNarrow(std::string_view text)
{
    return host::DecodeCodePage(text, 1252);
}

// A recursive evaluator working on offsets into one text. Span trims a piece, lets the scanners
// find its first operator and passes it to Sum, Product or Atom, which call Span again on smaller
// pieces. Offsets refer to the whole text throughout, so an error can be marked where it occurs. A
// false result means the context holds the error, and callers hand it up at once.
class TCalcEvaluator {
public:
    TCalcEvaluator(std::string_view text, char separator, TCalcContext& context)
        : m_text(text), m_separator(separator), m_context(context)
    {
    }

    /// One span of the text; false once an error is stored in the context.
    bool Span(int32_t offset, int32_t length, long double& value, bool& empty, bool& percent)
    {
        // The destructor takes the count back on whichever return leaves the function, failures
        // included.
        struct TDepth {
            int32_t& Depth;
            explicit TDepth(int32_t& depth) : Depth(depth) { ++Depth; }
            ~TDepth() { --Depth; }
        } depth(m_context.Depth);
        empty = false;
        percent = false;
        value = 0;
        // The limit bounds the recursion, so deeply nested parentheses end in an error and not in
        // an exhausted stack.
        if (m_context.Depth > CalcNestingLimit)
            return Overflow();

        int32_t b = offset;
        int32_t e = offset + length;
        while (b < e && IsSpace(m_text[size_t(b)]))
            ++b;
        while (e > b && IsSpace(m_text[size_t(e - 1)]))
            --e;
        if (b == e) {
            // The error is an empty place where the operand was expected: for "3+" the second
            // operand starts at offset 2 with length 0, and offset 2 is marked.
            m_context.ErrorOffset = offset + length;
            m_context.ErrorLength = 0;
            return Raise(u"expression manquante");
        }
        const std::string_view s = m_text.substr(size_t(b), size_t(e - b));
        int32_t stop = 0;
        // Addition is looked for first because it binds least: "2+3*4" is cut at the plus, and
        // "3*4" is evaluated as one term. A leading sign alone also leads to Sum.
        const char sign = ScanAdditiveOperator(s, stop);
        if (sign != ' ' || stop < int32_t(s.size()))
            return Sum(b, e, sign, stop, value);
        const char lead = ScanMultiplicativeOperator(s, stop);
        if (lead != ' ' || stop < int32_t(s.size()))
            return Product(b, e, lead, stop, value);
        return Atom(b, e, value, empty, percent);
    }

    bool Overflow() { return Raise(u"dépassement de capacité"); }

private:
    bool Raise(std::u16string message)
    {
        // The first message is kept, so a later failure cannot hide the cause.
        if (!m_context.Failed)
            m_context.ErrorMessage = std::move(message);
        m_context.Failed = true;
        return false;
    }

    int32_t TrimmedEnd(int32_t offset, int32_t length) const
    {
        int32_t e = offset + length;
        while (e > offset && IsSpace(m_text[size_t(e - 1)]))
            --e;
        return e;
    }

    bool Sum(int32_t b, int32_t e, char sign, int32_t stop, long double& value)
    {
        bool empty = false;
        bool percent = false;
        // A leading sign is skipped here and applied to the first term afterwards. For "-2+5" the
        // first term is "2", made -2, and adding 5 gives 3.
        const int32_t first = b + (sign != ' ' ? 1 : 0);
        if (!Span(first, b + stop - first, value, empty, percent))
            return false;
        if (sign == '-')
            value = -value;
        int32_t pos = b + stop;
        while (pos < e) {
            // The rest begins with the operator of the next term. The scanner takes it as the
            // leading sign and finds the operator after it, so `next` covers one operator with its
            // term.
            const std::string_view rest = m_text.substr(size_t(pos), size_t(e - pos));
            const char op = rest[0];
            int32_t next = 0;
            ScanAdditiveOperator(rest, next);
            // At least one character is consumed in each round, so the loop comes to an end.
            if (next <= 0)
                next = int32_t(rest.size());
            long double term = 0;
            if (!Span(pos + 1, next - 1, term, empty, percent))
                return false;
            if (empty)
                term = 0;
            // A percent term is a share of the running value, not of the first term: "100+10%" is
            // 110, and "100+10%+10%" is 121.
            if (percent)
                term = value * term * 0.01L;
            value = op == '-' ? value - term : value + term;
            // Checked after each step, so an infinite or undefined value is not carried into the
            // next one.
            if (!std::isfinite(value))
                return Overflow();
            pos += next;
        }
        return true;
    }

    /// A percent factor is its hundredth part: 200 * 10% is 20.
    bool Factor(int32_t offset, int32_t length, long double& factor)
    {
        bool empty = false;
        bool percent = false;
        if (!Span(offset, length, factor, empty, percent))
            return false;
        // A piece holding nothing but a currency word must not change a product, so it counts as 1
        // here, where Sum counts it as 0.
        if (empty)
            factor = 1;
        else if (percent)
            factor *= 0.01L;
        return true;
    }

    bool DivideBy(long double divisor, int32_t offset, int32_t length, long double& value)
    {
        if (divisor == 0) {
            // The place marked is right behind the divisor, without the blanks that follow it.
            m_context.ErrorOffset = TrimmedEnd(offset, length);
            m_context.ErrorLength = 0;
            return Raise(u"division par zéro");
        }
        value /= divisor;
        return true;
    }

    bool Product(int32_t b, int32_t e, char lead, int32_t stop, long double& value)
    {
        const int32_t first = b + (lead != ' ' ? 1 : 0);
        long double factor = 0;
        if (!Factor(first, b + stop - first, factor))
            return false;
        // A leading division sign divides 1, so "/4" gives 0.25; a leading multiplication sign has
        // no effect.
        if (lead == '/' || lead == ':') {
            value = 1;
            if (!DivideBy(factor, first, b + stop - first, value))
                return false;
        } else {
            value = factor;
        }
        int32_t pos = b + stop;
        while (pos < e) {
            const std::string_view rest = m_text.substr(size_t(pos), size_t(e - pos));
            int32_t next = 0;
            // A blank result means the factors adjoin without an operator. "2(3+4)" is cut before
            // the parenthesis, nothing is skipped at the start of the second factor, and the
            // product is 2 * 7 = 14.
            const char op = ScanMultiplicativeOperator(rest, next);
            if (next <= 0)
                next = int32_t(rest.size());
            const int32_t start = pos + (op != ' ' ? 1 : 0);
            if (!Factor(start, pos + next - start, factor))
                return false;
            if (op == '/' || op == ':') {
                if (!DivideBy(factor, start, pos + next - start, value))
                    return false;
            } else {
                value *= factor;
            }
            if (!std::isfinite(value))
                return Overflow();
            pos += next;
        }
        return true;
    }

    bool Atom(int32_t b, int32_t e, long double& value, bool& empty, bool& percent)
    {
        // The number is handed back undivided with the flag set, because its meaning depends on
        // the caller: Sum takes a share of the running value, Factor a hundredth part.
        if (m_text[size_t(e - 1)] == '%') {
            bool innerEmpty = false;
            bool innerPercent = false;
            if (!Span(b, e - 1 - b, value, innerEmpty, innerPercent))
                return false;
            percent = true;
            return true;
        }
        if (m_text[size_t(b)] == '(') {
            // The length test catches a lone "(", which has no room for a closing one. The error
            // is placed at the end, where the parenthesis is missing.
            if (e - b < 2 || m_text[size_t(e - 1)] != ')') {
                m_context.ErrorOffset = e;
                m_context.ErrorLength = 0;
                return Raise(u"parenthèse fermante \")\" manquante");
            }
            bool innerEmpty = false;
            bool innerPercent = false;
            return Span(b + 1, e - b - 2, value, innerEmpty, innerPercent);
        }

        // Works on a copy, since words are removed and separators rewritten below while the error
        // offsets must still fit the original text.
        std::string number(m_text.substr(size_t(b), size_t(e - b)));
        // The table's order matters: "dollars" goes before "dollar", else an "s" would be left in
        // the number. The index of each word found is noted once, for FormatCalcResult to choose
        // the currency sign by.
        for (size_t i = 0; i < std::size(CurrencyWords); ++i) {
            if (RemoveCurrencyWord(number, CurrencyWords[i]) &&
                std::find(m_context.CurrencyMarks.begin(), m_context.CurrencyMarks.end(), uint8_t(i)) ==
                    m_context.CurrencyMarks.end())
                m_context.CurrencyMarks.push_back(uint8_t(i));
        }
        // With the currency words gone nothing is left, as for "eur" in "5 eur"; the flag lets the
        // caller pick the neutral value.
        if (std::all_of(number.begin(), number.end(), IsSpace)) {
            value = 0;
            empty = true;
            return true;
        }
        // Comma and point are both taken as the decimal separator. A number with two of them, such
        // as "1.234,5", then fails in ParseCalcNumber.
        for (char& c : number)
            if (c == ',' || c == '.')
                c = m_separator;
        if (!ParseCalcNumber(number, m_separator, value)) {
            // The mark covers the whole original piece, though the message shows the shortened
            // copy, cut at 64 characters.
            m_context.ErrorOffset = b;
            m_context.ErrorLength = e - b;
            std::u16string shown = FromNarrow(std::string_view(number).substr(0, 64));
            if (number.size() > 64)
                shown += u"...";
            return Raise(u"\"" + shown + u"\" n'est pas un nombre valide");
        }
        size_t first = 0;
        size_t last = number.size();
        while (first < last && IsSpace(number[first]))
            ++first;
        while (last > first && IsSpace(number[last - 1]))
            --last;
        // Recognises amounts: in "12,50" the third character from the end is the separator, in
        // "12,5" it is not. The flag is not cleared for later numbers, so one amount is enough to
        // give the result two decimals.
        if (last - first > 3 && number[last - 3] == m_separator)
            m_context.TwoDecimals = true;
        return true;
    }

    std::string_view m_text;
    char m_separator;
    TCalcContext& m_context;
};

/// The C locale, for the conversion of a normalised number whatever the
/// process's numeric locale.
locale_t CalcCLocale()
{
    // Created at the first call and kept, so conversions share one locale object.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace calc_detail

// Returns the sign the text begins with, or a blank, and in `position` the next plus or minus
// outside parentheses, or the text's length when there is none. For "(1-2)-3" the result is a
// blank and position 5.
char ScanAdditiveOperator(std::string_view s, int32_t& position)
{
    using namespace calc_detail;
    int depth = 0;
    bool seen = false;
    char lead = ' ';
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '+' || c == '-') {
            // A sign before any other character belongs to the first term, so it is remembered and
            // the search goes on.
            if (!seen) {
                lead = c;
                seen = true;
                continue;
            }
            if (depth <= 0 && !IsExponentSign(s, i)) {
                position = int32_t(i);
                return lead;
            }
        }
        if (!IsSpace(c))
            seen = true;
    }
    position = int32_t(s.size());
    return lead;
}

// Returns a leading operator, or a blank, and in `position` where the next factor starts. That is
// an operator or a place where multiplication is merely implied. Callers must have ruled out a
// plus or minus at the top level first, since this scan does not stop at them.
char ScanMultiplicativeOperator(std::string_view s, int32_t& position)
{
    using namespace calc_detail;
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    char lead = ' ';
    char previous = 0;
    if (i < s.size() && IsMultiplicative(s[i])) {
        lead = s[i];
        previous = s[i];
        ++i;
    }
    int depth = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        // `previous` is the last character that is not a blank. While it is 0 no factor has begun,
        // so nothing can be cut off.
        if (depth <= 0 && previous != 0) {
            // Besides operators, these cut: the second parenthesis in "(2)(3)", the 3 in "(2)3",
            // the "e" in "5 eur", and a new word after a blank. The "e" in "2e3" marks an exponent
            // and does not.
            bool stop = false;
            if (IsMultiplicative(c))
                stop = true;
            else if (c == '(')
                stop = previous == ')' || IsDigit(previous);
            else if ((IsDigit(c) || IsLetter(c)) && previous == ')')
                stop = true;
            else if (IsLetter(c) && IsDigit(previous))
                stop = !IsExponentMark(s, i);
            else if ((IsDigit(c) || IsLetter(c)) && IsLetter(previous) && i > 0 && IsSpace(s[i - 1]))
                stop = true;
            if (stop) {
                position = int32_t(i);
                return lead;
            }
        }
        // The depth changes after the test, so an opening parenthesis is itself still judged at
        // the outer level and can start a factor.
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (!IsSpace(c))
            previous = c;
    }
    position = int32_t(s.size());
    return lead;
}

// Checks the text by hand and builds a normalised copy with a point as separator, which the
// library then converts under the C locale. `value` is written on success alone.
bool ParseCalcNumber(std::string_view text, char separator, long double& value)
{
    using namespace calc_detail;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsSpace(text[i]))
        ++i;
    std::string normal;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        normal += text[i++];
    bool digit = false;
    bool point = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i])) {
            digit = true;
            // A second separator ends this loop as any other character does, and the remainder is
            // refused further down.
            normal += text[i];
        } else if (text[i] == separator && !point) {
            point = true;
            normal += '.';
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough: ",5" and "5," pass when the separator
    // is a comma, a lone "," does not.
    if (!digit)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        normal += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            normal += text[i++];
        bool exponentDigit = false;
        for (; i < n && IsDigit(text[i]); ++i) {
            exponentDigit = true;
            normal += text[i];
        }
        // An exponent mark needs digits after it, so "2e" and "2e+" are refused.
        if (!exponentDigit)
            return false;
    }
    while (i < n && IsSpace(text[i]))
        ++i;
    if (i != n)
        return false;
    char* end = nullptr;
    errno = 0;
    const long double v = strtold_l(normal.c_str(), &end, CalcCLocale());
    // The conversion must use up the whole copy and stay finite; "1e9999" overflows to infinity
    // and is refused as a number.
    if (end != normal.c_str() + normal.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool EvaluateCalcText(std::string_view text, char separator, TCalcContext& context, long double& value)
{
    // The error state is reset for each text, and the default mark is the whole text, which an
    // overflow keeps. CurrencyMarks and TwoDecimals are left alone on purpose of adding up: after
    // "$5", a second piece "3" still gives a result with a dollar sign.
    context.ErrorOffset = 0;
    context.ErrorLength = int32_t(text.size());
    context.ErrorMessage.clear();
    context.Failed = false;
    context.Depth = 0;
    value = 0;
    calc_detail::TCalcEvaluator evaluator(text, separator, context);
    bool empty = false;
    bool percent = false;
    if (evaluator.Span(0, int32_t(text.size()), value, empty, percent))
        return true;
    if (context.ErrorMessage.empty())
        context.ErrorMessage = u"type d'erreur inconnu";
    ReportCalcError(context.ErrorMessage, context);
    return false;
}

std::u16string FormatCalcResult(long double sum, bool twoDecimals, const std::vector<uint8_t>& marks,
                                char16_t separator)
{
    if (sum == 0)
        sum = 0; // no "-0"
    char buffer[128];
    std::string number;
    // Below ten thousand million the number is written with six decimals and trimmed; from there
    // on in scientific form.
    if (std::fabs(sum) < 1e10L) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, sum, std::chars_format::fixed, 6);
        number.assign(buffer, r.ptr);
        // At most four zeros go when two decimals are wanted: "12.500000" becomes "12.50",
        // otherwise "12.5". Further digits are not rounded away, so 12.345 stays as it is.
        int removable = twoDecimals ? 4 : 6;
        while (removable > 0 && !number.empty() && number.back() == '0') {
            number.pop_back();
            --removable;
        }
        // When all six decimals were zeros the point is left at the end, as in "12.", and is
        // dropped here.
        if (!number.empty() && !calc_detail::IsDigit(number.back()) && number.back() != '-')
            number.pop_back();
        if (number == "-0") // a tiny negative sum
            number = "0";
    } else {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, sum, std::chars_format::scientific, 6);
        const std::string written(buffer, r.ptr);
        const size_t e = written.find('e');
        // The exponent gets a sign and at least three digits: 1.5e10 is written as
        // "1.500000E+010", with the caller's separator put in below.
        number = written.substr(0, e) + "E";
        std::string exponent = written.substr(e + 1);
        const char expSign = exponent[0] == '-' ? '-' : '+';
        if (exponent[0] == '-' || exponent[0] == '+')
            exponent.erase(0, 1);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes this insert for an overlapping copy of 2^63 bytes or more
        // (-Wstringop-overflow, -Wrestrict, inside libstdc++); it adds one character at a time.
        while (exponent.size() < 3)
            exponent.insert(0, "0");
#pragma GCC diagnostic pop
        number += expSign + exponent;
    }
    std::u16string text;
    for (char c : number)
        text += c == '.' ? separator : char16_t(c);

    // The numbers are indexes into CurrencyWords, so reordering that table means changing the
    // tests below as well.
    auto has = [&marks](std::initializer_list<int> any) {
        for (int m : any)
            if (std::find(marks.begin(), marks.end(), uint8_t(m)) != marks.end())
                return true;
        return false;
    };
    // The first test that applies decides, and nothing is converted: a sum of dollars and euros is
    // shown with the dollar sign.
    if (has({0, 1, 6}))
        return u"$" + text;
    if (has({4}))
        return u"USD" + text;
    if (has({5}))
        return text + u" EUR";
    if (has({2, 3, 7}))
        return text + u" \u20AC";
    if (has({8}))
        return u"\u00A3" + text;
    if (has({9}))
        return text + u"\u00A5";
    return text;
}

void ReportCalcError(const std::u16string& message, TCalcContext& context)
{
    // Detection evaluates many pieces that are no expressions; their errors must neither move the
    // selection nor show a message.
    if (context.Quiet)
        return;
    if (context.Doc) {
        TDoc& doc = *context.Doc;
        // The error's offset counts from the start of the evaluated piece, so the piece's own
        // offset in the paragraph is added.
        const int32_t start = context.StartOffset + context.ErrorOffset;
        const int32_t p = context.Paragraph;
        doc.Select().SetSelection(p, start, p, start + context.ErrorLength, 0);
        // The clamp keeps the caret from going past the last position of the paragraph.
        MakePosition(p, std::clamp(start, 0, doc.ParagraphLength(p) - 1), doc.Select().Caret);
        // The place is selected and scrolled into view before the message appears, so the user can
        // see it while reading.
        layout::ScrollCaretIntoView(doc, 0);
    }
    Services().Messages().ShowError(u"Erreur lors du calcul : " + message + u".");
}

namespace calc_detail {

char NarrowSeparator()
{
    const char16_t s = host::DecimalSeparator();
    // The evaluator works with comma or point, so a separator other than the comma is treated as a
    // point.
    return s == u',' ? ',' : '.';
}

std::string PieceText(TDoc& doc, int32_t paragraph, int32_t from, int32_t to)
{
    TDocRange range;
    MakeRangeInParagraph(paragraph, from, to, range);
    // The text is encoded in code page 1252 because the currency signs and the middle dot are
    // compared as bytes of that page.
    return host::EncodeCodePage(doc.GetRangeText(range, 1 | 0x20), 1252);
}

} // namespace calc_detail

// Evaluates the part of each paragraph that lies in the selection as an expression of its own and
// adds the results, so two lines "3" and "4*2" give 11. An expression cannot run on into the next
// paragraph.
void CalculateExpression(TDoc& doc)
{
    // Detection just selects what it finds. The function returns either way, and the user starts
    // the calculation again on that selection.
    if (!doc.Select().HasSelection()) {
        if (Services().Messages().Confirm(
                28, u"Aucune expression calculable n'est actuellement sélectionnée dans ce document.\r"
                    u"Voulez-vous que Corvalen essaie de détecter et de sélectionner une telle expression "
                    u"dans ce document ?") == model::ModalResult::Yes &&
            !DetectCalculableExpression(doc))
            Services().Messages().ShowInformation(
                u"Corvalen n'a trouvé aucune expression calculable dans ce document.\r"
                u"Veuillez sélectionner l'expression voulue manuellement, et relancer le calcul.");
        return;
    }

    const char separator = calc_detail::NarrowSeparator();
    // One context serves all pieces, so currency signs and two-decimal amounts found anywhere
    // shape the final result.
    TCalcContext context;
    context.Doc = &doc;
    long double sum = 0;
    bool ok = true;
    // Errors select their place, so the ranges are walked from a copy.
    const TFragmentPtr ranges = CloneFragment(doc.Select().Ranges());
    for (int32_t r = 0; r < ranges->GetCount(); ++r) {
        const TDocRange range = ranges->GetRange(r);
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
            const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
            int32_t to = p == range.End.Paragraph ? range.End.Offset : doc.ParagraphLength(p);
            // The last position of the paragraph is left out, as it is not part of the expression.
            // Paragraphs with nothing before it are skipped, since an empty text would count as a
            // missing expression.
            to = std::min(to, doc.ParagraphLength(p) - 1);
            if (to <= from)
                continue;
            const std::string text = calc_detail::PieceText(doc, p, from, to);
            context.Paragraph = p;
            context.StartOffset = from;
            long double value = 0;
            if (!EvaluateCalcText(text, separator, context, value)) {
                ok = false;
                break;
            }
            const long double total = sum + value;
            // Finite values can still overflow when added; the mark then covers the piece that did
            // it.
            if (!std::isfinite(total)) {
                context.ErrorOffset = 0;
                context.ErrorLength = to - from;
                ReportCalcError(u"dépassement de capacité", context);
                ok = false;
                break;
            }
            sum = total;
        }
    }
    // After a failure nothing is typed or copied, so a partial sum cannot be taken for the result.
    if (!ok)
        return;

    std::u16string result =
        FormatCalcResult(sum, context.TwoDecimals, context.CurrencyMarks, host::DecimalSeparator());
    if (Services().Options().CalculatorReplacesSelection())
        actions::TypeText(doc, result);
    else
        Services().Clipboard().SetTextNotWholeWords(result);
    Services().Sounds().PlaySoundEvent(TSoundId::Calculate);
    Services().MainWindow().UpdateUINow();
}

// Tries the pieces of text around the caret that touch it and selects the longest one that
// evaluates.
bool DetectCalculableExpression(TDoc& doc)
{
    const int32_t p = doc.Select().Caret.Paragraph;
    const int32_t caret = doc.Select().Caret.Offset;
    const int32_t last = doc.ParagraphLength(p) - 1;
    if (caret < 0 || caret > last)
        return false;
    // The window holds up to 64 characters, half on each side, and a side cut short passes its
    // share to the other. A caret at offset 5 of a long paragraph gives 5 before and 59 after.
    int32_t before = std::min(32, caret);
    int32_t after = std::min(32, last - caret);
    if (after < 32)
        before = std::min(caret, 64 - after);
    else if (before < 32)
        after = std::min(last - caret, 64 - before);
    if (before == 0 && after == 0)
        return false;

    const std::string text = calc_detail::PieceText(doc, p, caret - before, caret + after);
    const char separator = calc_detail::NarrowSeparator();
    TCalcContext context;
    context.Quiet = true;
    int32_t bestStart = 0;
    int32_t bestEnd = 0;
    // A candidate has n characters before the caret and c after it, so it touches the caret. A
    // full window with 32 on each side means up to 33 * 33 - 1 = 1088 evaluations.
    for (int32_t n = before; n >= 0; --n) {
        for (int32_t c = 0; c <= after; ++c) {
            // Skips the empty candidate and those reaching past the text, which may be shorter
            // than the window.
            if (n + c == 0 || size_t(before + c) > text.size())
                continue;
            long double value = 0;
            if (!EvaluateCalcText(std::string_view(text).substr(size_t(before - n), size_t(n + c)), separator,
                                  context, value))
                continue;
            int32_t s = before - n;
            int32_t e = before + c;
            // A leading slash or colon evaluates as a division of 1 but is more likely
            // punctuation, so it is cut off after the evaluation: ": 12" selects "12".
            while (s < e && (text[size_t(s)] == ' ' || text[size_t(s)] == '/' || text[size_t(s)] == ':'))
                ++s;
            while (e > s && text[size_t(e - 1)] == ' ')
                --e;
            // Lengths are compared after trimming. On a tie the earlier candidate stays, the one
            // reaching further back from the caret.
            if (e - s > bestEnd - bestStart) {
                bestStart = s;
                bestEnd = e;
            }
        }
    }
    if (bestEnd <= bestStart)
        return false;
    // The best offsets count from the start of the window, so the window's own offset in the
    // paragraph is added before selecting.
    const int32_t base = caret - before;
    doc.Select().SetSelection(p, base + bestStart, p, base + bestEnd, 0);
    MakePosition(p, base + bestEnd, doc.Select().Caret);
    layout::ScrollCaretIntoView(doc, 0);
    return true;
}

} // namespace editing
