/*
 * Turns vCard text into a list of envelope addresses. ReadVCardAddressFile loads the text, and
 * ParseVCardAddresses rebuilds the logical lines, cuts each into name, parameters and value, and
 * gathers the outermost card's names and addresses in a single TCard. AddCard makes the entries
 * when that card ends or the reading stops inside it. The decoding order matters: lines are joined
 * first, then quoted-printable is decoded, and only then are separators and backslash escapes
 * read, since each step works on the result of the one before.
 */
#include "dialogs/tools/VCardAddresses.h"

#include "dialogs/tools/ToolTextFiles.h"
#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

namespace {

// Nested cards deeper than this end the reading of the file.
constexpr int MaxCardDepth = 16;

// Changes ASCII letters alone, so the result does not depend on the locale and accented letters
// stay as they are.
char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

std::u16string Upper(std::u16string_view text)
{
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
    return out;
}

// One content line: its name, parameters (upper-cased) and raw value.
struct TContentLine {
    std::u16string Name;
    // TYPE=HOME,WORK is held as three tokens: HOME, WORK and the whole TYPE=HOME,WORK. HasParam
    // can thus look for a bare type whichever way the file wrote it.
    std::vector<std::u16string> Params;
    std::u16string Value;

    // Compares whole tokens, so the name asked for must be in upper case.
    bool HasParam(std::u16string_view param) const
    {
        return std::find(Params.begin(), Params.end(), param) != Params.end();
    }
    // The value of NAME=value among the parameters, upper-cased; empty when absent.
    std::u16string ParamValue(std::u16string_view name) const
    {
        // The size test keeps the index of the '=' inside the string. The first match wins:
        // CHARSET=UTF-8 gives UTF-8 when asked for CHARSET.
        for (const std::u16string& param : Params)
            if (param.size() > name.size() && param.starts_with(name) && param[name.size()] == u'=')
                return param.substr(name.size() + 1);
        return {};
    }
};

// The logical lines: a line starting with a space or a tab continues the one before
// (the break and that one character go); a quoted-printable value's soft breaks
// ("=" at the line's end) join the next line.
std::vector<std::u16string> UnfoldedLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    bool softBreak = false;
    // The equal sign lets a last line without a break through. When the text ends with a break,
    // this last pass meets an empty line.
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        std::u16string_view line = text.substr(start, end - start);
        // CR LF counts as one break; a lone CR or LF ends a line too.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
        // Tested before folding, because after a soft break a leading space belongs to the value
        // and must be kept.
        if (softBreak && !lines.empty()) {
            lines.back() += line;
        } else if (!line.empty() && (line[0] == u' ' || line[0] == u'\t') && !lines.empty()) {
            lines.back() += line.substr(1);
        } else if (!line.empty()) {
            lines.emplace_back(line);
        } else {
            // A folded line that follows empty lines still joins the last line kept.
            continue;
        }
        const std::u16string& last = lines.back();
        // The encoding is looked for before the first colon, so the '=' that pads a base64 value
        // at the end of its line is not taken for a soft break.
        softBreak = !last.empty() && last.back() == u'=' &&
                    Upper(last.substr(0, last.find(u':'))).find(u"QUOTED-PRINTABLE") != std::u16string::npos;
        if (softBreak)
            lines.back().pop_back();
    }
    return lines;
}

// Returns false, with the output untouched, for a line without a colon outside quotes; the caller
// skips such lines.
bool ParseContentLine(std::u16string_view line, TContentLine& out)
{
    // The name and parameters end at the first colon outside quotes.
    bool quoted = false;
    size_t colon = std::u16string_view::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::u16string_view::npos)
        return false;
    std::u16string_view head = line.substr(0, colon);
    out = {};
    out.Value = std::u16string(line.substr(colon + 1));
    size_t start = 0;
    bool first = true;
    for (;;) {
        const size_t semicolon = head.find(u';', start);
        // Without a further semicolon the count is far larger than what is left, and substr stops
        // at the end of the head.
        std::u16string part = Upper(head.substr(start, semicolon - start));
        if (first) {
            // A group prefix ("item1.ADR") names nothing here.
            if (const size_t dot = part.find(u'.'); dot != std::u16string::npos)
                part.erase(0, dot + 1);
            out.Name = std::move(part);
            first = false;
        } else if (!part.empty()) {
            // 2.1 writes bare types; later versions TYPE=a,b: both become single tokens.
            if (part.starts_with(u"TYPE=")) {
                // The quotes go before the split, so TYPE="home,work" gives HOME and WORK without
                // stray quote marks.
                std::u16string types = part.substr(5);
                std::erase(types, u'"');
                size_t from = 0;
                for (;;) {
                    const size_t comma = types.find(u',', from);
                    out.Params.push_back(types.substr(from, comma - from));
                    if (comma == std::u16string::npos)
                        break;
                    from = comma + 1;
                }
            }
            out.Params.push_back(std::move(part));
        }
        if (semicolon == std::u16string_view::npos)
            break;
        start = semicolon + 1;
    }
    return true;
}

// Takes both cases and answers -1 for anything but a hexadecimal digit, which callers test before
// using the value.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    c = AsciiUpper(c);
    return c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
}

// A quoted-printable value decoded and read in its character set.
std::u16string DecodeQuotedPrintable(std::u16string_view value, std::u16string_view charset)
{
    // Bytes are gathered first and read as text at the end, because one character may take several
    // escapes: =C3=A9 gives the bytes C3 and A9, which together are one é in UTF-8.
    std::string bytes;
    for (size_t i = 0; i < value.size(); ++i) {
        // An '=' not followed by two hexadecimal digits fails this test and is kept as a plain
        // character by the next branch.
        if (value[i] == u'=' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            bytes.push_back(char(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2])));
            i += 2;
        } else if (value[i] < 0x80) {
            bytes.push_back(char(value[i]));
        } else {
            bytes += host::Utf16ToUtf8(value.substr(i, 1));
        }
    }
    // Without a stated character set, the bytes are read as UTF-8 when they are well formed. A
    // named set other than UTF-8 is read as Windows-1252.
    if (charset == u"UTF-8" || (charset.empty() && IsWellFormedUtf8(bytes)))
        return host::Utf8ToUtf16(bytes);
    return host::DecodeCodePage(bytes, 1252);
}

// The value's components (split at unescaped ';'), each with its escapes read.
std::vector<std::u16string> Components(std::u16string_view value, bool split)
{
    // There is one part from the start, even for an empty value, so callers may read index 0
    // without a test.
    std::vector<std::u16string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        // Escapes are read before separators, so "\;" and "\," give a plain semicolon and comma. A
        // backslash at the very end is kept.
        if (c == u'\\' && i + 1 < value.size()) {
            const char16_t next = value[++i];
            parts.back().push_back(next == u'n' || next == u'N' ? u'\n' : next);
        } else if (c == u';' && split) {
            parts.emplace_back();
        } else if (c == u',' && split) {
            // Several values of one component: one line each.
            parts.back().push_back(u'\n');
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

// Removes spaces and tabs at both ends but not line breaks; blank text gives an empty string.
std::u16string Trimmed(std::u16string_view text)
{
    size_t a = 0;
    size_t b = text.size();
    while (a < b && (text[a] == u' ' || text[a] == u'\t'))
        ++a;
    while (b > a && (text[b - 1] == u' ' || text[b - 1] == u'\t'))
        --b;
    return std::u16string(text.substr(a, b - a));
}

// Trims each line of the text, drops the empty ones and puts CR LF between those kept, so the
// address never starts or ends with a break.
void AddLines(std::u16string& address, std::u16string_view text)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string line = Trimmed(text.substr(start, end - start));
        if (!line.empty()) {
            if (!address.empty())
                address += u"\r\n";
            address += line;
        }
        start = end + 1;
    }
}

struct TCard {
    std::u16string FormattedName;
    std::u16string StructuredName;
    struct TAdr {
        // May hold fewer parts than a full address has, depending on the semicolons in the file.
        std::vector<std::u16string> Parts;
        std::u16string Kind;
    };
    std::vector<TAdr> Addresses;
};

// Handles both spellings of the encoding, the bare QUOTED-PRINTABLE and ENCODING=QUOTED-PRINTABLE.
std::u16string ValueText(const TContentLine& line)
{
    if (line.HasParam(u"QUOTED-PRINTABLE") || line.ParamValue(u"ENCODING") == u"QUOTED-PRINTABLE")
        return DecodeQuotedPrintable(line.Value, line.ParamValue(u"CHARSET"));
    return line.Value;
}

void AddCard(const TCard& card, TEnvAddressList& entries)
{
    std::u16string name = Trimmed(card.FormattedName);
    if (name.empty())
        name = Trimmed(card.StructuredName);
    for (const TCard::TAdr& adr : card.Addresses) {
        // Components the file left out read as empty, and AddLines then adds nothing for them.
        auto part = [&](size_t i) {
            return i < adr.Parts.size() ? adr.Parts[i] : std::u16string();
        };
        std::u16string address;
        AddLines(address, name);
        AddLines(address, part(2)); // street
        AddLines(address, part(1)); // extended address
        AddLines(address, part(0)); // post office box
        // The postal code comes first: "75002" and "Paris" give "75002 Paris", and either one
        // alone stands without a space.
        std::u16string town = Trimmed(part(5));
        if (const std::u16string locality = Trimmed(part(3)); !locality.empty())
            town += (town.empty() ? u"" : u" ") + locality;
        AddLines(address, town);
        AddLines(address, part(4)); // region
        AddLines(address, part(6)); // country
        // Either nothing was filled in, or the address is no more than the person's name, so there
        // is nothing to post to.
        if (address.empty() || address == name)
            continue;
        TEnvAddress entry;
        // A card without a name lends its entry the first line of the address.
        entry.Name = name.empty() ? address.substr(0, address.find(u'\r')) : name;
        // Counts all the card's addresses, including those that were skipped above as blank.
        if (card.Addresses.size() > 1 && !adr.Kind.empty())
            entry.Name += u" (" + adr.Kind + u")";
        // When the last unit kept would be the first half of a surrogate pair, the cut moves back
        // by one so that the pair is not split. It comes after the kind was added, so a long name
        // can lose that part.
        if (entry.Name.size() > MaxAddressNameLength)
            entry.Name.resize(MaxAddressNameLength -
                              host::IsHighSurrogate(entry.Name[MaxAddressNameLength - 1]));
        if (address.size() > MaxAddressLength)
            address.resize(MaxAddressLength - host::IsHighSurrogate(address[MaxAddressLength - 1]));
        entry.Address = std::move(address);
        entries.push_back(std::move(entry));
    }
}

} // namespace

// Depth counts the cards open at a line: 0 is outside, 1 is the card being gathered, and more is a
// card nested in it.
host::TResult<TEnvAddressList> ParseVCardAddresses(std::u16string_view text, std::u16string_view fileName)
{
    TEnvAddressList entries;
    TCard card;
    int depth = 0;
    for (const std::u16string& raw : UnfoldedLines(text)) {
        TContentLine line;
        if (!ParseContentLine(raw, line))
            continue;
        const std::u16string upperValue = Upper(Trimmed(line.Value));
        if (line.Name == u"BEGIN" && upperValue == u"VCARD") {
            // Leaves the loop with depth above 0, so the outermost card gathered so far is still
            // added after it.
            if (++depth > MaxCardDepth)
                break;
            // A nested BEGIN must not clear the outer card, whose properties may go on after the
            // nested END.
            if (depth == 1)
                card = {};
            continue;
        }
        if (line.Name == u"END" && upperValue == u"VCARD") {
            if (depth == 1)
                AddCard(card, entries);
            // An END without a BEGIN leaves the depth at 0 instead of taking it below, so the next
            // card still opens at 1.
            depth = std::max(depth - 1, 0);
            continue;
        }
        // Properties of nested cards (2.1's AGENT) describe someone else.
        if (depth != 1)
            continue;
        if (line.Name == u"FN") {
            // Not split, so a comma in the name stays. A later FN in the same card replaces this
            // one.
            card.FormattedName = Components(ValueText(line), false)[0];
        } else if (line.Name == u"N") {
            const std::vector<std::u16string> parts = Components(ValueText(line), true);
            // The family name comes first in the file: "Dupont;Jean" becomes "Jean Dupont".
            std::u16string given = parts.size() > 1 ? Trimmed(parts[1]) : u"";
            const std::u16string family = Trimmed(parts[0]);
            card.StructuredName = given + (given.empty() || family.empty() ? u"" : u" ") + family;
            // Components turned the commas between several given names into line breaks; here they
            // become spaces to keep the name on one line.
            std::replace(card.StructuredName.begin(), card.StructuredName.end(), u'\n', u' ');
        } else if (line.Name == u"ADR") {
            TCard::TAdr adr;
            adr.Parts = Components(ValueText(line), true);
            // An address marked both HOME and WORK counts as home, since that is tested first.
            if (line.HasParam(u"HOME"))
                adr.Kind = u"domicile";
            else if (line.HasParam(u"WORK"))
                adr.Kind = u"travail";
            card.Addresses.push_back(std::move(adr));
        }
    }
    // A last card whose END is missing still counts.
    if (depth >= 1)
        AddCard(card, entries);
    if (entries.empty()) {
        // Keeps what follows the last slash, or the whole name when there is none.
        const size_t slash = fileName.find_last_of(u'/');
        return host::TError{platform::FormatMessageText(
            "Aucune adresse postale n'a été trouvée dans \"%s\".",
            host::Utf16ToUtf8(slash == std::u16string_view::npos ? fileName : fileName.substr(slash + 1)))};
    }
    return entries;
}

host::TResult<TEnvAddressList> ReadVCardAddressFile(std::u16string_view fileName)
{
    host::TResult<std::u16string> text = ReadToolTextFile(fileName);
    // The reading error already names the file, so it is passed on unchanged.
    if (!text)
        return text.Error();
    return ParseVCardAddresses(text.Value(), fileName);
}

} // namespace dialogs
