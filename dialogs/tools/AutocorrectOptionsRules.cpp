/*
 * Decides what the autocorrection options accept and turns their stored values into editable text
 * and back. Replacement entries travel as "from TAB to" strings: the button states, the searches
 * and the file import all rely on the first TAB being the separator. The importer applies the same
 * limits on control characters and "||" as the button rule, so a list read from a file meets the
 * conditions of one typed by hand. The spacing signs work as a pair of opposite conversions over
 * one shared sign list, which is built on first use and kept; the other functions depend on their
 * arguments alone.
 */
#include "dialogs/tools/AutocorrectOptions.h"

#include "dialogs/tools/StringListEditor.h"

#include "language/autocorrect/AutocorrectData.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/CodePage.h"
#include "model/CharSets.h"
#include "model/Words.h"

#include <algorithm>

namespace dialogs {

// The text needs at least one character before its closing ".", "!" or "?", so "." alone is
// refused. Ahead of that last character, word delimiters are refused except hyphens and periods,
// which lets an abbreviation with inner periods through.
bool IsSentenceException(std::u16string_view text)
{
    if (text.size() < 2)
        return false;
    const char16_t last = text.back();
    if (last != u'.' && last != u'!' && last != u'?')
        return false;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'-' && c != u'.' && model::IsWordDelimiter(c))
            return false;
    }
    return true;
}

// The type is given without its leading period: "txt" passes and ".txt" does not, while a period
// further in, as in "tar.gz", is accepted.
bool IsFileTypeEntry(std::u16string_view text)
{
    // The settings keep the list "||"-joined and one entry a line: such texts could not be read back.
    return !text.empty() && text.front() != u'.' && text.find(u"||") == std::u16string_view::npos &&
           std::none_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; });
}

// Bits inside the mask come from the checked value, the others survive from the previous one. With
// a mask of 0110, previous 1010 and checked 0101 give 1000 | 0100 = 1100.
int32_t RebuildAutocorrectSwitches(int32_t previous, int32_t checked)
{
    return (previous & ~AutocorrectDialogSwitches) | (checked & AutocorrectDialogSwitches);
}

// TAB is below 0x20 and so counts too, which keeps a second separator out of either half of an
// entry.
static bool HasControlCharacter(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; });
}

// An unusable text returns the states as constructed. Otherwise a "from" without an entry sets
// Add, and a known one sets Replace only if its target would change. An empty "to" is accepted.
TReplaceButtonStates GetReplaceButtonStates(const language::TAutocorrectLangOptions& options,
                                            std::u16string_view from, std::u16string_view to)
{
    TReplaceButtonStates states;
    // The settings keep the entries "||"-joined: such a text could not be read back.
    if (from.empty() || HasControlCharacter(from) || HasControlCharacter(to) ||
        from.find(u"||") != std::u16string_view::npos || to.find(u"||") != std::u16string_view::npos)
        return states;
    const int32_t index = options.FindReplacement(from);
    if (index < 0) {
        states.Add = true;
        return states;
    }
    // The pair is rebuilt in its stored form so that one whole-string comparison tells whether
    // exactly this replacement is already listed.
    std::u16string entry(from);
    entry += u'\t';
    entry += to;
    const auto& items = options.RplcTxt.Items();
    states.Replace = std::find(items.begin(), items.end(), entry) == items.end();
    return states;
}

static std::u16string_view FromPart(std::u16string_view entry)
{
    // Without a TAB, find gives npos, which min cuts down to the size: the whole entry is then the
    // "from" part.
    return entry.substr(0, std::min(entry.find(u'\t'), entry.size()));
}

static std::u16string_view ToPart(std::u16string_view entry)
{
    // Only the first TAB splits, so a further one stays in the target, where the importer's
    // control character check finds it.
    const size_t tab = entry.find(u'\t');
    return tab == std::u16string_view::npos ? std::u16string_view() : entry.substr(tab + 1);
}

// An entry matches when its target starts with "to" or "to" starts with its target, and the
// longest shared length wins. For "bonjour", a target "bon" scores 3 and "bonjour madame" scores
// 7, so the latter is chosen. An empty text on either side matches nothing; -1 means no match.
int32_t FindReplacementByTarget(const language::TSortedWords& entries, std::u16string_view to)
{
    int32_t best = -1;
    size_t bestLength = 0;
    const auto& items = entries.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::u16string_view target = ToPart(items[i]);
        const size_t length = std::min(target.size(), to.size());
        if (length == 0 || target.substr(0, length) != to.substr(0, length))
            continue;
        // The strict comparison keeps the earliest entry among equal lengths.
        if (best < 0 || length > bestLength) {
            best = int32_t(i);
            bestLength = length;
        }
    }
    return best;
}

static bool StartsWithFolded(std::u16string_view text, std::u16string_view start)
{
    if (start.size() > text.size())
        return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (host::ToUpperChar(text[i]) != host::ToUpperChar(start[i]))
            return false;
    return true;
}

// The exact-case pass covers the whole list before case is ignored, so a later exact match beats
// an earlier folded one: with "Abc" then "abd", typing "ab" gives index 1, not 0. An empty "from"
// matches the first entry if there is one.
int32_t FindReplacementByStart(const language::TSortedWords& entries, std::u16string_view from)
{
    const auto& items = entries.Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (FromPart(items[i]).substr(0, from.size()) == from)
            return int32_t(i);
    for (size_t i = 0; i < items.size(); ++i)
        if (StartsWithFolded(FromPart(items[i]), from))
            return int32_t(i);
    return -1;
}

bool OrdinalEditorOffered(const language::TAutocorrectLangOptions& options)
{
    // Only the low ten bits of the identifier are compared, so 0x0407 and 0x0807 both give 7 and
    // are both refused.
    static constexpr int32_t WithoutEditor[] = {5, 7, 10, 11, 16, 20, 22};
    return options.OrdinalsEditable && std::find(std::begin(WithoutEditor), std::end(WithoutEditor),
                                                 options.LangId & 0x3FF) == std::end(WithoutEditor);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: find would succeed at each position and
// the loop would not end.
static void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes this replace for an overlapping copy of 2^63 bytes or more
    // (-Wstringop-overflow, -Wrestrict, inside libstdc++); it copies the replacement once.
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
#pragma GCC diagnostic pop
}

TReplacementImport ParseReplacementFile(std::string_view bytes, uint16_t codePage)
{
    std::u16string text;
    // A UTF-8 byte order mark overrides the given code page. It is cut off before decoding, or it
    // would become part of the first word.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = host::Utf8ToUtf16(bytes.substr(3));
    else
        text = host::DecodeCodePage(bytes, codePage);
    TReplacementImport result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end;
        // At most one CR and then one LF are consumed, so CR, LF and CRLF each end one line. Blank
        // lines are skipped below without counting as dropped.
        if (start < text.size() && text[start] == u'\r')
            ++start;
        if (start < text.size() && text[start] == u'\n')
            ++start;
        if (line.empty())
            continue;
        ReplaceAll(line, u"^s^", u"\u00A0");
        const size_t tab = line.find(u'\t');
        // A line without TAB would replace its word by nothing as soon as it is typed.
        if (tab == 0 || tab == std::u16string::npos || HasControlCharacter(FromPart(line)) ||
            HasControlCharacter(ToPart(line)) || line.find(u"||") != std::u16string::npos) {
            // "teh", a line starting with TAB, and "a TAB b TAB c" are all counted here. "teh TAB"
            // with nothing behind it is kept, as an entry with an empty target.
            ++result.Dropped;
            continue;
        }
        result.Entries.push_back(std::move(line));
    }
    return result;
}

std::string FormatReplacementFile(const std::vector<std::u16string>& entries)
{
    // A replacement list is saved as any string list is.
    return StringListFileBytes(entries);
}

std::u16string ProposedReplacementFileName(std::u16string_view caption)
{
    return ProposedStringListFileName(caption);
}

// Built once and sorted. Control characters, the double quote and space characters are left out,
// so the two conversions below neither show nor change them.
const std::u16string& EditableSpacingSigns()
{
    static const std::u16string signs = [] {
        std::u16string out;
        for (char16_t c : model::PunctuationChars().Members())
            if (c >= 0x20 && c != u'"' && !model::SpaceChars().Contains(c))
                out += c;
        std::sort(out.begin(), out.end());
        return out;
    }();
    return signs;
}

// The text lists the signs that are absent from the set. If the editable signs were "!", "," and
// ";" and the set held ",", the text would be "! ;".
std::u16string SpacingSignsText(const std::vector<char16_t>& set)
{
    std::u16string out;
    for (char16_t c : EditableSpacingSigns()) {
        if (std::find(set.begin(), set.end(), c) != set.end())
            continue;
        if (!out.empty())
            out += u' ';
        out += c;
    }
    return out;
}

// The reverse of SpacingSignsText: an editable sign missing from the text goes into the set, so "!
// ;" puts "," back. Characters in the text that are not editable signs have no effect.
void ApplySpacingSignsText(std::vector<char16_t>& set, std::u16string_view text)
{
    const std::u16string& signs = EditableSpacingSigns();
    // Editable signs are taken out first, so that those now listed leave the set and the rest are
    // not added twice. Other members of the set stay.
    std::erase_if(set, [&](char16_t c) { return signs.find(c) != std::u16string::npos; });
    for (char16_t c : signs)
        if (text.find(c) == std::u16string_view::npos)
            set.push_back(c);
    std::sort(set.begin(), set.end());
}

// Returns the position of the sign, whether it was there already or has just been appended: adding
// "?" to "! ;" gives "! ; ?" and 4.
size_t AddSpacingSign(std::u16string& text, char16_t sign)
{
    const size_t at = text.find(sign);
    if (at != std::u16string::npos)
        return at;
    if (!text.empty() && text.back() != u' ')
        text += u' ';
    text += sign;
    return text.size() - 1;
}

int32_t ApplyLanguageSwitchStates(int32_t word, const std::vector<bool>& states)
{
    // Bit i follows states[i], and bits beyond the vector keep their value: 101 with {false, true}
    // becomes 110. Stopping at 31 leaves the sign bit alone.
    for (size_t i = 0; i < states.size() && i < 31; ++i)
        word = states[i] ? word | (1 << i) : word & ~(1 << i);
    return word;
}

} // namespace dialogs
