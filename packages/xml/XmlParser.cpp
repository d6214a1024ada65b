// The XML parser: one pass over the bytes, bounded by their end, with an
// explicit stack of open elements so that no input nests the call stack.

#include "packages/xml/Xml.h"

#include "packages/xml/XmlInternal.h"

#include "host/base/Numeric.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace packages {

static constexpr bool IsSpaceByte(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Ends a tag's name: NUL, blanks, "/" and ">".
static constexpr bool EndsName(uint8_t c)
{
    return c == 0 || IsSpaceByte(c) || c == '/' || c == '>';
}

/// What a byte does in a tag, one table lookup a byte.
enum : uint8_t { EndsTagName = 1, EndsAttrName = 2, PlainValue = 4 };
static constexpr auto ByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const auto b = uint8_t(c);
        if (EndsName(b))
            classes[b] |= EndsTagName | EndsAttrName;
        if (b == '=')
            classes[b] |= EndsAttrName;
        // Taken as it stands in a value: printable ASCII but the quote and "&".
        if (b >= 32 && b < 128 && b != '"' && b != '&')
            classes[b] |= PlainValue;
    }
    return classes;
}();

/// U+FFFE and U+FFFF are no characters of XML: they are dropped, as the writer drops them.
static bool IsNonCharacter(char32_t c)
{
    return c == 0xFFFE || c == 0xFFFF;
}

static void AppendUnit(std::u16string& out, char32_t c)
{
    if (IsNonCharacter(c))
        return;
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

static bool IsTextElementOfOdf(std::string_view name)
{
    if (name == "text:a" || name == "text:h" || name == "text:p" || name == "text:span" ||
        name == "text:bookmark")
        return true;
    if (name.size() >= 14 && name.compare(0, 13, "text:ref-poin") == 0)
        return true;
    if (name.size() > 13 && name.compare(0, 13, "text:bookmark") == 0 && name[13] == '-' &&
        name.size() > 14 && (name[14] == 'e' || name[14] == 's'))
        return true;
    return name.size() == 11 && (name.compare(0, 4, "numb") == 0 || name.compare(4, 4, "er:t") == 0);
}

/// Trims U+0020 from both ends.
static void TrimSpaces(std::u16string& text)
{
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) {
        text.clear();
        return;
    }
    const size_t last = text.find_last_not_of(u' ');
    text.erase(last + 1);
    text.erase(0, first);
}

/// One parse: the bytes, the position, and the stack of open elements.
class TXmlParser {
public:
    TXmlParser(TXmlDocument& doc, std::string_view bytes, const TXmlParseOptions& options)
        : m_doc(doc), m_begin(reinterpret_cast<const uint8_t*>(bytes.data())), m_p(m_begin),
          m_end(m_begin + bytes.size()), m_options(options)
    {
    }

    const TXML& ParseDocument();

private:
    struct TOpen {
        TXML* Element;
        size_t Aliases;  // the alias count before this element
        size_t NodeMark; // the element's place among the document's nodes
        size_t AttrMark; // the attribute count before this element's
    };

    bool AtEnd() const { return m_p >= m_end; }
    uint8_t Peek(size_t ahead = 0) const { return m_p + ahead < m_end ? m_p[ahead] : 0; }
    bool StartsWith(const char* text) const
    {
        const size_t n = std::strlen(text);
        return size_t(m_end - m_p) >= n && std::memcmp(m_p, text, n) == 0;
    }
    /// Moves past the next occurrence of `byte` (or to the end).
    void SkipPast(uint8_t byte)
    {
        const void* at = std::memchr(m_p, byte, size_t(m_end - m_p));
        m_p = at ? static_cast<const uint8_t*>(at) + 1 : m_end;
    }
    /// Past the ">" that closes a declaration, nested brackets counted.
    void SkipDeclaration();
    /// A comment (the position after "<!--"): a "crv:" comment becomes a child of the parent.
    void ReadComment(TXML* parent);
    /// The text of a character-data section, after "<![CDATA[".
    void ReadCData(TXML* element);

    /// Reads character data up to the terminator (not consumed) into UTF-16.
    void ReadText(std::u16string& out, uint8_t terminator);
    /// The same into UTF-8, for attribute values, up to the closing quote (not
    /// consumed): a view of the bytes when they stand as they are, else of m_value.
    std::string_view ReadValue();
    /// After "&": the character of a reference, 0 when it is dropped; npos-like
    /// value 0xFFFFFFFF when the "&" stands for itself.
    char32_t ReadReference(uint8_t terminator);
    /// The next UTF-8 character (the position moves past it); U+FFFD for a bad byte.
    char32_t DecodeUtf8();

    /// Starts an element at "<" + name; true when it is still open for content.
    bool ReadStartTag(TXML* parent, std::string_view name);
    void ApplyAliases(TXML& element, size_t firstAttr);
    std::string Aliased(std::string_view name, bool attribute) const;
    bool Trims(const TXML& element) const;
    /// A complete element at the streaming depth goes to the caller, and is freed when it says so.
    void Stream(TXML& parent, TXML& element, size_t nodeMark, size_t attrMark);

    TXmlDocument& m_doc;
    const uint8_t* m_begin;
    const uint8_t* m_p;
    const uint8_t* m_end;
    const TXmlParseOptions& m_options;
    std::vector<TOpen> m_open;
    /// Elements opened beyond the deepest level allowed, not yet closed.
    size_t m_skipped = 0;
    /// Their names, while their text is kept (DeepTextNames), and where that text goes.
    std::vector<std::string> m_skippedNames;
    TXML* m_deep = nullptr;
    bool KeepsDeepText() const { return !m_options.DeepTextNames.empty(); }
    static bool Names(const std::vector<std::string>& names, std::string_view name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    /// The element that holds the deep text of the deepest element kept, made when first needed.
    TXML& DeepText()
    {
        if (!m_deep) {
            m_deep = &m_doc.NewElement("crv:deep");
            m_doc.Adopt(*m_open.back().Element, *m_deep);
        }
        return *m_deep;
    }
    /// Prefix aliases in force: (prefix as written, prefix known).
    std::vector<std::pair<std::string, std::string>> m_aliases;
    std::u16string m_run;
    /// An attribute value that references or other bytes changed.
    std::string m_value;
};

char32_t TXmlParser::DecodeUtf8()
{
    const uint8_t b0 = *m_p;
    auto continuation = [&](size_t i) {
        return m_p + i < m_end && (m_p[i] & 0xC0) == 0x80;
    };
    char32_t c = 0xFFFD;
    size_t length = 1;
    if (b0 >= 0xC2 && b0 <= 0xDF && continuation(1)) {
        c = char32_t(b0 & 0x1F) << 6 | char32_t(m_p[1] & 0x3F);
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF && continuation(1) && continuation(2)) {
        c = char32_t(b0 & 0x0F) << 12 | char32_t(m_p[1] & 0x3F) << 6 | char32_t(m_p[2] & 0x3F);
        length = 3;
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
    } else if (b0 >= 0xF0 && b0 <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
        c = char32_t(b0 & 0x07) << 18 | char32_t(m_p[1] & 0x3F) << 12 | char32_t(m_p[2] & 0x3F) << 6 |
            char32_t(m_p[3] & 0x3F);
        length = 4;
        if (c < 0x10000 || c > 0x10FFFF)
            c = 0xFFFD;
    }
    m_p += length;
    return c;
}

char32_t TXmlParser::ReadReference(uint8_t terminator)
{
    // The name runs to ";"; an "&" not followed by a name and ";" is plain text.
    const uint8_t* start = m_p;
    const uint8_t* semicolon = start;
    auto isNameByte = [](uint8_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' ||
               c == '_' || c == '-' || c == '.';
    };
    while (semicolon < m_end && isNameByte(*semicolon) && *semicolon != terminator && semicolon - start < 32)
        ++semicolon;
    if (semicolon >= m_end || *semicolon != ';')
        return 0xFFFFFFFF;
    const std::string_view name(reinterpret_cast<const char*>(start), size_t(semicolon - start));
    m_p = semicolon + 1;
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    if (name.size() < 2 || name[0] != '#')
        return 0;
    uint64_t value = 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return 0;
    for (char d : digits) {
        const int v = host::HexDigitValue(char32_t(uint8_t(d)));
        if (v < 0 || (!hex && v > 9))
            return 0;
        value = value * (hex ? 16 : 10) + uint64_t(v);
    }
    // Control characters are dropped but TAB, which the writer gives as a reference in values.
    if ((value < 32 && value != '\t') || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        value == 0xFFFE || value == 0xFFFF)
        return 0;
    return char32_t(value);
}

void TXmlParser::ReadText(std::u16string& out, uint8_t terminator)
{
    // No character of the text reaches past the terminator (references and
    // multi-byte sequences hold neither it nor NUL), and none takes more units
    // than bytes: the room is made once and filled in place.
    const void* found = terminator ? std::memchr(m_p, terminator, size_t(m_end - m_p)) : nullptr;
    const uint8_t* stop = found ? static_cast<const uint8_t*>(found) : m_end;
    const size_t at = out.size();
    out.resize(at + size_t(stop - m_p));
    char16_t* const first = out.data() + at;
    char16_t* o = first;
    auto put = [&o](char32_t c) {
        if (IsNonCharacter(c))
            return;
        if (c < 0x10000) {
            *o++ = char16_t(c);
        } else {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
        }
    };
    while (m_p < stop) {
        const uint8_t c = *m_p;
        if (c >= 32 && c < 128 && c != '&') {
            *o++ = char16_t(c);
            ++m_p;
        } else if (c == '&') {
            ++m_p;
            const char32_t r = ReadReference(terminator);
            if (r == 0xFFFFFFFF)
                *o++ = u'&';
            else if (r)
                put(r);
        } else if (c < 32) {
            if (c == 0)
                break;
            // TAB is kept; line ends and other control bytes are dropped. In OpenDocument text
            // TAB and line ends are white space, which the reader collapses.
            if (m_options.OdfMode && (c == '\t' || c == '\n' || c == '\r'))
                *o++ = u' ';
            else if (c == '\t')
                *o++ = u'\t';
            ++m_p;
        } else {
            put(DecodeUtf8());
        }
    }
    out.resize(at + size_t(o - first));
}

std::string_view TXmlParser::ReadValue()
{
    const uint8_t* const start = m_p;
    while (m_p < m_end && (ByteClasses[*m_p] & PlainValue))
        ++m_p;
    const std::string_view plain(reinterpret_cast<const char*>(start), size_t(m_p - start));
    if (m_p >= m_end || *m_p == '"' || *m_p == 0)
        return plain;
    std::string& out = m_value;
    out.assign(plain);
    while (m_p < m_end) {
        const uint8_t c = *m_p;
        if (c == 0 || c == '"')
            return out;
        if (c == '&') {
            ++m_p;
            const char32_t r = ReadReference('"');
            if (r == 0xFFFFFFFF)
                out.push_back('&');
            else if (r)
                AppendUtf8Char(out, r);
            continue;
        }
        if (c < 32) {
            if (c == '\t')
                out.push_back('\t');
            ++m_p;
            continue;
        }
        if (c < 128) {
            out.push_back(char(c));
            ++m_p;
            continue;
        }
        if (const char32_t c = DecodeUtf8(); !IsNonCharacter(c))
            AppendUtf8Char(out, c);
    }
    return out;
}

void TXmlParser::SkipDeclaration()
{
    int depth = 1;
    while (m_p < m_end && depth > 0) {
        if (*m_p == '<')
            ++depth;
        else if (*m_p == '>')
            --depth;
        ++m_p;
    }
}

void TXmlParser::ReadComment(TXML* parent)
{
    const uint8_t* start = m_p;
    const uint8_t* close = m_p;
    while (close + 3 <= m_end && std::memcmp(close, "-->", 3) != 0)
        ++close;
    if (close + 3 > m_end)
        close = m_end;
    m_p = close + 3 <= m_end ? close + 3 : m_end;
    if (!parent || m_skipped > 0)
        return;
    std::string_view text(reinterpret_cast<const char*>(start), size_t(close - start));
    // " crv:name=value ": the program's own values; other comments are dropped.
    if (text.size() < 5 || text.compare(1, 4, "crv:") != 0)
        return;
    text = text.substr(1, text.size() - 2);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return;
    // A name that could not stand in a tag is no value of ours.
    const std::string_view name = text.substr(0, equals);
    if (std::any_of(name.begin(), name.end(), [](char c) {
            return EndsName(uint8_t(c)) || c == '<' || c == '"' || c == '\'' || c == '&' || uint8_t(c) < 0x20;
        }))
        return;
    TXML& child = parent->AddChild(std::string(name));
    child.SpacePreserve = parent->SpacePreserve;
    TXmlParser valueParser(m_doc, text.substr(equals + 1), m_options);
    valueParser.ReadText(child.Text, 0);
    // The value reads as the element it stands for would.
    if (Trims(child))
        TrimSpaces(child.Text);
}

void TXmlParser::ReadCData(TXML* element)
{
    const uint8_t* start = m_p;
    const uint8_t* close = m_p;
    while (close + 3 <= m_end && std::memcmp(close, "]]>", 3) != 0)
        ++close;
    if (close + 3 > m_end)
        close = m_end;
    const uint8_t* end = close;
    m_p = start;
    if (element && m_skipped == 0) {
        while (m_p < end) {
            const uint8_t c = *m_p;
            if (c < 32) {
                // As in other text: white space of OpenDocument text is a space to collapse.
                if (m_options.OdfMode && (c == '\t' || c == '\n' || c == '\r'))
                    element->Text.push_back(u' ');
                else if (c == '\t')
                    element->Text.push_back(u'\t');
                ++m_p;
            } else if (c < 128) {
                element->Text.push_back(char16_t(c));
                ++m_p;
            } else {
                AppendUnit(element->Text, DecodeUtf8());
            }
        }
        // Trimming takes the whole text, as after any run.
        if (Trims(*element))
            TrimSpaces(element->Text);
    }
    m_p = close + 3 <= m_end ? close + 3 : m_end;
}

std::string TXmlParser::Aliased(std::string_view name, bool attribute) const
{
    const size_t colon = name.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    // Unprefixed attributes are in no namespace, whatever the default one is.
    if (colon == std::string_view::npos && attribute)
        return std::string(name);
    for (size_t i = m_aliases.size(); i-- > 0;) {
        if (m_aliases[i].first != prefix)
            continue;
        std::string out = m_aliases[i].second;
        if (!out.empty())
            out += ':';
        out += colon == std::string_view::npos ? name : name.substr(colon + 1);
        return out;
    }
    return std::string(name);
}

void TXmlParser::ApplyAliases(TXML& element, size_t firstAttr)
{
    // Bindings this element makes of a known namespace under another prefix.
    for (size_t i = firstAttr; i < m_doc.m_attrCount; ++i) {
        const std::string_view name = m_doc.m_attrNames[i];
        if (name.size() < 5 || name[0] != 'x')
            continue;
        std::string_view prefix;
        if (name == "xmlns")
            prefix = "";
        else if (name.starts_with("xmlns:"))
            prefix = name.substr(6);
        else
            continue;
        for (const auto& [uri, known] : m_options.Namespaces) {
            if (m_doc.m_attrValues[i] != uri)
                continue;
            if (prefix != known) {
                m_aliases.emplace_back(std::string(prefix), known);
            } else if (std::any_of(m_aliases.begin(), m_aliases.end(),
                                   [&](const auto& alias) { return alias.first == prefix; })) {
                // Rebinds to itself a prefix that an outer element aliased; with none, names stay.
                m_aliases.emplace_back(std::string(prefix), std::string(prefix));
            }
            break;
        }
    }
    if (m_aliases.empty())
        return;
    element.m_name = Aliased(element.m_name, false);
    for (size_t i = firstAttr; i < m_doc.m_attrCount; ++i)
        m_doc.m_attrNames[i] = Aliased(m_doc.m_attrNames[i], true);
}

bool TXmlParser::Trims(const TXML& element) const
{
    if (m_options.OdfMode)
        return !IsTextElementOfOdf(element.Name());
    return m_options.TrimText && element.SpacePreserve == 0;
}

void TXmlParser::Stream(TXML& parent, TXML& element, size_t nodeMark, size_t attrMark)
{
    if (!m_options.OnElement || !m_options.OnElement(parent, element, size_t(m_p - m_begin)))
        return;
    parent.RemoveLastChild();
    m_doc.Truncate(nodeMark, attrMark);
}

bool TXmlParser::ReadStartTag(TXML* parent, std::string_view name)
{
    TXML* element = nullptr;
    const size_t aliases = m_aliases.size();
    const bool skipping = m_skipped > 0 || m_open.size() >= size_t(MaxXmlDepth);
    size_t firstAttr = m_doc.m_attrCount;
    std::string skippedName;
    if (skipping) {
        if (m_skipped == 0)
            m_doc.m_passedDepthBound = true;
        if (KeepsDeepText())
            skippedName = std::string(name);
    } else {
        element = &m_doc.NewNode(name);
        if (parent)
            element->SpacePreserve = parent->SpacePreserve;
    }
    for (;;) {
        while (m_p < m_end && IsSpaceByte(*m_p))
            ++m_p;
        if (m_p >= m_end)
            break;
        const uint8_t c = *m_p;
        if (c == '/') {
            SkipPast('>');
            if (element) {
                ApplyAliases(*element, firstAttr);
                if (parent)
                    m_doc.Adopt(*parent, *element);
            }
            m_aliases.resize(aliases);
            if (element && parent && m_options.StreamDepth > 0 && m_open.size() == m_options.StreamDepth)
                Stream(*parent, *element, m_doc.m_nodeCount - 1, firstAttr);
            return false;
        }
        if (c == '>') {
            ++m_p;
            break;
        }
        const uint8_t* nameStart = m_p;
        while (m_p < m_end && !(ByteClasses[*m_p] & EndsAttrName))
            ++m_p;
        const std::string_view attrName(reinterpret_cast<const char*>(nameStart), size_t(m_p - nameStart));
        while (m_p < m_end && (IsSpaceByte(*m_p) || *m_p == '='))
            ++m_p;
        if (m_p >= m_end || *m_p != '"') {
            // Single-quoted and unquoted values are not read; the loop goes on from here.
            if (attrName.empty() && m_p < m_end && *m_p == 0)
                ++m_p;
            continue;
        }
        ++m_p;
        const std::string_view value = ReadValue();
        if (m_p < m_end)
            ++m_p; // the closing quote
        if (attrName.empty() || !element)
            continue;
        if (!m_options.OdfMode && attrName == "xml:space")
            element->SpacePreserve = value == "default" ? 0 : 1;
        m_doc.MoveAttrsToEnd(*element);
        element->m_attrEnd = m_doc.AppendAttr(attrName, value);
    }
    if (element) {
        ApplyAliases(*element, firstAttr);
        if (parent)
            m_doc.Adopt(*parent, *element);
        m_open.push_back(TOpen{element, aliases, m_doc.m_nodeCount - 1, firstAttr});
    } else {
        ++m_skipped;
        if (KeepsDeepText() && !m_open.empty())
            m_skippedNames.push_back(std::move(skippedName));
    }
    return true;
}

const TXML& TXmlParser::ParseDocument()
{
    TXML* root = nullptr;
    while (m_p < m_end) {
        TXML* current = m_open.empty() ? nullptr : m_open.back().Element;
        if (*m_p != '<') {
            if (!current) {
                // Outside the root: anything but a tag is skipped.
                const void* at = std::memchr(m_p, '<', size_t(m_end - m_p));
                m_p = at ? static_cast<const uint8_t*>(at) : m_end;
                continue;
            }
            if (m_skipped > 0) {
                if (!m_skippedNames.empty() && Names(m_options.DeepTextNames, m_skippedNames.back())) {
                    ReadText(DeepText().Text, '<');
                    if (m_p < m_end && *m_p == 0)
                        ++m_p;
                    continue;
                }
                const void* at = std::memchr(m_p, '<', size_t(m_end - m_p));
                m_p = at ? static_cast<const uint8_t*>(at) : m_end;
                continue;
            }
            if (m_options.MixedContent) {
                m_run.clear();
                ReadText(m_run, '<');
                if (m_p < m_end && *m_p == 0)
                    ++m_p;
                if (Trims(*current))
                    TrimSpaces(m_run);
                if (!m_run.empty())
                    current->AddChild("content:crv").Text = m_run;
            } else {
                ReadText(current->Text, '<');
                if (m_p < m_end && *m_p == 0)
                    ++m_p;
                if (Trims(*current))
                    TrimSpaces(current->Text);
            }
            continue;
        }
        ++m_p; // "<"
        if (Peek() == '/') {
            SkipPast('>');
            if (m_skipped > 0) {
                --m_skipped;
                if (!m_skippedNames.empty()) {
                    if (Names(m_options.DeepBreakNames, m_skippedNames.back()))
                        DeepText().Text.push_back(u'\n');
                    m_skippedNames.pop_back();
                }
                if (m_skipped == 0)
                    m_deep = nullptr;
            } else if (!m_open.empty()) {
                const TOpen closed = m_open.back();
                m_aliases.resize(closed.Aliases);
                m_open.pop_back();
                if (m_open.empty())
                    break; // the root is complete
                if (m_options.StreamDepth > 0 && m_open.size() == m_options.StreamDepth)
                    Stream(*m_open.back().Element, *closed.Element, closed.NodeMark, closed.AttrMark);
            }
            continue;
        }
        if (StartsWith("!--")) {
            m_p += 3;
            ReadComment(current);
            continue;
        }
        if (StartsWith("![CDATA[")) {
            m_p += 8;
            ReadCData(current);
            continue;
        }
        const uint8_t* nameStart = m_p;
        while (m_p < m_end && !(ByteClasses[*m_p] & EndsTagName))
            ++m_p;
        const std::string_view name(reinterpret_cast<const char*>(nameStart), size_t(m_p - nameStart));
        if (name.empty() || name[0] == '!' || name[0] == '?') {
            SkipDeclaration();
            continue;
        }
        const bool open = ReadStartTag(current, name);
        if (!root && !m_open.empty()) {
            root = m_open.front().Element;
            m_doc.m_openRoot = root;
        }
        if (!open && !current && !root) {
            // An empty root element.
            root = &m_doc.LastNode();
            break;
        }
    }
    return root ? *root : XmlNullElement();
}

const TXML& TXmlDocument::Parse(std::string_view bytes, const TXmlParseOptions& options)
{
    TXmlParser parser(*this, bytes, options);
    // The root is open only while the parse runs, also when a handler of its elements throws.
    struct TCloseRoot {
        TXmlDocument& Doc;
        ~TCloseRoot() { Doc.m_openRoot = nullptr; }
    } closeRoot{*this};
    return parser.ParseDocument();
}

const TXML& TXmlDocument::OpenRoot() const
{
    return m_openRoot ? *m_openRoot : XmlNullElement();
}

} // namespace packages
