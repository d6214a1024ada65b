/*
 * Implements the element tree: lookups in it, its building and its writing as UTF-8. Nodes and
 * attribute strings sit in the document's shared storage; an element holds links to its relatives
 * and a begin and end index into the attribute lists. Adding an attribute therefore first brings
 * the element's range to the end of those lists. Freed nodes and attributes are only counted out,
 * and their strings are filled again later. Writing walks the sibling and child links with an
 * explicit stack, into one string or in pieces to a sink.
 */
#include "packages/xml/Xml.h"

#include "packages/xml/XmlInternal.h"

#include "host/base/Utf.h"

#include <algorithm>
#include <charconv>

namespace packages {

const TXML& XmlNullElement()
{
    // Allocated once and never deleted, so references to it hold even while static objects are
    // destroyed at exit. Its owner stays null, which is what IsNull() tests.
    static const TXML* null = new TXML;
    return *null;
}

// ---- lookups

std::vector<const TXML*> TXML::ChildrenBackwards() const
{
    std::vector<const TXML*> out;
    out.reserve(m_childCount);
    for (const TXML* c = m_last; c; c = c->m_previous)
        out.push_back(c);
    return out;
}

const TXML& TXML::FindChild(std::string_view name) const
{
    for (const TXML* c = m_first; c; c = c->m_next)
        if (c->m_name == name)
            return *c;
    return XmlNullElement();
}

const TXML& TXML::FindChild2(std::string_view first, std::string_view second) const
{
    const TXML& found = FindChild(first);
    return found.IsNull() ? FindChild(second) : found;
}

const TXML& TXML::FindChildByAttr(std::string_view name, std::string_view attribute,
                                  std::string_view value) const
{
    // HasAttr is asked as well because Attr gives an empty view for a missing attribute: a search
    // for the value "" must not match a child that lacks the attribute.
    for (const TXML* c = m_first; c; c = c->m_next)
        if (c->m_name == name && c->HasAttr(attribute) && c->Attr(attribute) == value)
            return *c;
    return XmlNullElement();
}

const TXML& TXML::FindChildById(uint32_t tag) const
{
    for (const TXML* c = m_first; c; c = c->m_next)
        if (c->Tag == tag)
            return *c;
    return XmlNullElement();
}

const TXML& TXML::FindPath(std::initializer_list<std::string_view> names) const
{
    // With an empty list of names the result is this element itself.
    const TXML* node = this;
    for (std::string_view name : names) {
        node = &node->FindChild(name);
        if (node->IsNull())
            break;
    }
    return *node;
}

std::string_view TXML::AttrName(size_t index) const
{
    // `index` counts from the element's own first attribute and is not checked against
    // AttrCount(). The view points into the document's list, so adding attributes to any element
    // of the document can invalidate it.
    return m_owner->m_attrNames[m_attrBegin + index];
}

std::string_view TXML::AttrValue(size_t index) const
{
    return m_owner->m_attrValues[m_attrBegin + index];
}

bool TXML::HasAttr(std::string_view name) const
{
    for (uint32_t i = m_attrBegin; i < m_attrEnd; ++i)
        if (m_owner->m_attrNames[i] == name)
            return true;
    return false;
}

std::string_view TXML::Attr(std::string_view name) const
{
    for (uint32_t i = m_attrBegin; i < m_attrEnd; ++i)
        if (m_owner->m_attrNames[i] == name)
            return m_owner->m_attrValues[i];
    return {};
}

bool TXML::GetAttr(std::string_view name, std::string& out) const
{
    for (uint32_t i = m_attrBegin; i < m_attrEnd; ++i) {
        if (m_owner->m_attrNames[i] == name) {
            out = m_owner->m_attrValues[i];
            return true;
        }
    }
    return false;
}

bool TXML::GetAttrW(std::string_view name, std::u16string& out) const
{
    std::string value;
    if (!GetAttr(name, value))
        return false;
    out = host::Utf8ToUtf16(value);
    return true;
}

static std::string WName(std::string_view name)
{
    std::string full = "w:";
    full += name;
    return full;
}

bool TXML::GetWAttr(std::string_view name, std::string& out) const
{
    // GetAttr leaves `out` alone on failure, so it is emptied first to keep an old value from
    // passing for the attribute's.
    out.clear();
    return GetAttr(WName(name), out);
}

bool TXML::GetWAttrW(std::string_view name, std::u16string& out) const
{
    out.clear();
    return GetAttrW(WName(name), out);
}

std::string_view TXML::WAttr(std::string_view name) const
{
    for (uint32_t i = m_attrBegin; i < m_attrEnd; ++i) {
        const std::string& n = m_owner->m_attrNames[i];
        // Compares in place, without building the prefixed name: for "val" a candidate must have 3
        // + 2 = 5 bytes, begin with "w:" and go on with "val".
        if (n.size() == name.size() + 2 && n[0] == 'w' && n[1] == ':' && n.compare(2, name.size(), name) == 0)
            return m_owner->m_attrValues[i];
    }
    return {};
}

int64_t TXML::GetTextInt(int64_t defaultValue) const
{
    const std::string text = host::Utf16ToUtf8(Text);
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus sign, so a leading "+" is stepped over here.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // The number has to fill the whole text: "12" gives 12, while "12a", " 12", an empty text and
    // a value beyond 64 bits give the default.
    if (error != std::errc() || ptr != end || begin == end)
        return defaultValue;
    return value;
}

// ---- building

TXmlDocument::TXmlDocument() = default;
TXmlDocument::~TXmlDocument() = default;

/// Copies `text` into `to`, whose room is used again: cheaper than assign, which allows for
/// overlaps. A streamed part uses its nodes again for elements much like the last ones: often the
/// text is there already.
static void Refill(std::string& to, std::string_view text)
{
    if (std::string_view(to) == text)
        return;
    to.clear();
    to.append(text.data(), text.size());
}

TXML& TXmlDocument::NewNode(std::string_view name)
{
    // A block is added only when the existing ones are full: with one block of 256 nodes, the
    // 257th node makes the second. After Truncate the count is lower, so nodes of existing blocks
    // are handed out again first.
    if (m_nodeCount == m_blocks.size() * BlockNodes)
        m_blocks.push_back(std::make_unique<TXML[]>(BlockNodes));
    ++m_nodeCount;
    TXML& node = LastNode();
    // A node used before starts again empty (its text and name keep their room).
    node.Text.clear();
    node.Tag = 0;
    node.SpacePreserve = 0;
    node.m_first = node.m_last = node.m_next = node.m_previous = nullptr;
    node.m_childCount = 0;
    Refill(node.m_name, name);
    node.m_owner = this;
    // An empty range at the end of the lists: the element's first attribute can follow without a
    // move, as long as no other element gets one before.
    node.m_attrBegin = node.m_attrEnd = uint32_t(m_attrCount);
    return node;
}

TXML& TXmlDocument::NewElement(std::string name)
{
    TXML& node = NewNode({});
    node.m_name = std::move(name);
    return node;
}

uint32_t TXmlDocument::AppendAttr(std::string_view name, std::string_view value)
{
    // Returns the new count, which the caller stores as the element's m_attrEnd. That is right
    // only if the element's range already ended at the old count, hence MoveAttrsToEnd before it.
    if (m_attrCount == m_attrNames.size()) {
        m_attrNames.emplace_back(name);
        m_attrValues.emplace_back(value);
    } else {
        // A freed attribute's room (the views may not point into it: it is no attribute's now).
        Refill(m_attrNames[m_attrCount], name);
        Refill(m_attrValues[m_attrCount], value);
    }
    return uint32_t(++m_attrCount);
}

void TXmlDocument::MoveAttrsToEnd(TXML& element)
{
    // An element's attributes must be contiguous. If it holds 0 to 2 (end excluded) and another
    // element then took 2 to 5, its two are copied to 5 and 6 and its range becomes 5 to 7. The
    // old entries stay behind, used by no element.
    if (element.m_attrEnd == m_attrCount)
        return;
    const uint32_t begin = uint32_t(m_attrCount);
    const size_t count = element.m_attrEnd - element.m_attrBegin;
    // The room first, so that copying does not move what is copied.
    if (m_attrNames.size() < m_attrCount + count) {
        m_attrNames.resize(m_attrCount + count);
        m_attrValues.resize(m_attrCount + count);
    }
    for (uint32_t i = element.m_attrBegin; i < element.m_attrEnd; ++i) {
        m_attrNames[m_attrCount] = m_attrNames[i];
        m_attrValues[m_attrCount] = m_attrValues[i];
        ++m_attrCount;
    }
    element.m_attrBegin = begin;
    element.m_attrEnd = uint32_t(m_attrCount);
}

void TXmlDocument::Truncate(size_t nodes, size_t attributes)
{
    // Only the counts go down; no node or string is destroyed, which is what lets the next ones
    // reuse their room. The caller must first unlink the freed nodes from the elements that
    // remain, as they will be handed out again.
    m_nodeCount = std::min(nodes, m_nodeCount);
    m_attrCount = std::min(attributes, m_attrCount);
}

void TXmlDocument::Adopt(TXML& parent, TXML& child)
{
    // The child must be new or detached: its m_next is not touched here and has to be null
    // already, as NewNode leaves it.
    child.m_previous = parent.m_last;
    if (parent.m_last)
        parent.m_last->m_next = &child;
    else
        parent.m_first = &child;
    parent.m_last = &child;
    ++parent.m_childCount;
}

TXML& TXML::AddChild(std::string name)
{
    TXML& child = m_owner->NewElement(std::move(name));
    m_owner->Adopt(*this, child);
    return child;
}

TXML& TXML::AddWChild(std::string_view name)
{
    return AddChild(WName(name));
}

TXML& TXML::AddAttr(std::string_view name, std::string_view utf8Value)
{
    TXmlDocument& doc = *m_owner;
    // Entries needed past m_attrCount: one for the new attribute, plus the element's present ones
    // if they are not last. With 10 in use, 12 in the list and two to move, 10 + 2 + 1 = 13
    // exceeds 12, so the list would grow and the arguments are copied first.
    const size_t moved = m_attrEnd == doc.m_attrCount ? 0 : AttrCount();
    if (doc.m_attrCount + moved + 1 > doc.m_attrNames.size()) {
        // The views may be this document's own attributes, whose strings a growing list moves.
        const std::string nameCopy(name), valueCopy(utf8Value);
        doc.MoveAttrsToEnd(*this);
        m_attrEnd = doc.AppendAttr(nameCopy, valueCopy);
        return *this;
    }
    doc.MoveAttrsToEnd(*this);
    m_attrEnd = doc.AppendAttr(name, utf8Value);
    return *this;
}

TXML& TXML::AddAttrW(std::string_view name, std::u16string_view value)
{
    return AddAttr(name, host::Utf16ToUtf8(value));
}

TXML& TXML::AddAttrInt(std::string_view name, int64_t value)
{
    return AddAttr(name, std::to_string(value));
}

TXML& TXML::AddWAttr(std::string_view name, std::string_view utf8Value)
{
    return AddAttr(WName(name), utf8Value);
}

TXML& TXML::AddWAttrW(std::string_view name, std::u16string_view value)
{
    return AddAttrW(WName(name), value);
}

TXML& TXML::AddWAttrInt(std::string_view name, int64_t value)
{
    return AddAttrInt(WName(name), value);
}

void TXML::SetTextInt(int64_t value)
{
    const std::string text = std::to_string(value);
    // Digits and the minus sign are ASCII, so widening each char gives the UTF-16 text.
    Text.assign(text.begin(), text.end());
}

void TXML::RemoveLastChild()
{
    TXML* last = m_last;
    if (!last)
        return;
    // Only the links change: the node still counts in the document until Truncate, and a reference
    // to it stays valid.
    m_last = last->m_previous;
    if (m_last)
        m_last->m_next = nullptr;
    else
        m_first = nullptr;
    last->m_previous = nullptr;
    --m_childCount;
}

// ---- writing

void AppendUtf8Char(std::string& out, char32_t c)
{
    // Each further byte carries six bits. U+20AC takes the three-byte form: 0xE0 | 2, 0x80 | 0x02
    // and 0x80 | 0x2C give E2 82 AC. Surrogates and values above U+10FFFF are not checked, so the
    // caller has to exclude them.
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

/// The escape of an ASCII character, nullptr when it goes as it is; characters
/// XML cannot carry give "".
static const char* EscapeOf(char32_t c, bool attribute)
{
    // The two empty-looking results differ: nullptr means "write the character", "" means "write
    // nothing". Callers must test the pointer, not the length.
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return attribute ? "&quot;" : nullptr;
    case '\'':
        return attribute ? "&apos;" : nullptr;
    // XML readers normalize a literal TAB or line end in an attribute value to a space; a
    // character reference survives.
    case '\t':
        return attribute ? "&#9;" : nullptr;
    case '\n':
        return attribute ? "&#10;" : nullptr;
    // A reference in text as well, because XML readers turn a literal CR into LF.
    case '\r':
        return attribute ? "&#13;" : "&#13;";
    default:
        return c < 0x20 ? "" : nullptr;
    }
}

void AppendEscapedXml(std::string& out, std::u16string_view text, bool attribute)
{
    // Through a buffer of our own, flushed before it could overflow: no character
    // takes more than six bytes ("&quot;").
    char buffer[4096];
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        // Past this check n is at most 4088, leaving 8 bytes for the next character.
        if (n > sizeof buffer - 8) {
            out.append(buffer, n);
            n = 0;
        }
        const char16_t unit = text[i];
        if (unit < 0x80) {
            ++i;
            const char* escape =
                unit >= 0x20 && unit != '&' && unit != '<' && unit != '>' && unit != '"' && unit != '\''
                    ? nullptr
                    : EscapeOf(unit, attribute);
            if (!escape) {
                buffer[n++] = char(unit);
                continue;
            }
            while (*escape)
                buffer[n++] = *escape++;
            continue;
        }
        size_t units = 1;
        char32_t c = host::CodePointAt(text, i, &units);
        i += units;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD; // an unpaired surrogate
        // The branches write all bytes but the last, which has the same form in each and follows
        // them. U+1F600 gives F0 9F 98 here and 80 below.
        if (c < 0x800) {
            buffer[n++] = char(0xC0 | c >> 6);
        } else if (c < 0x10000) {
            buffer[n++] = char(0xE0 | c >> 12);
            buffer[n++] = char(0x80 | (c >> 6 & 0x3F));
        } else {
            buffer[n++] = char(0xF0 | c >> 18);
            buffer[n++] = char(0x80 | (c >> 12 & 0x3F));
            buffer[n++] = char(0x80 | (c >> 6 & 0x3F));
        }
        buffer[n++] = char(0x80 | (c & 0x3F));
    }
    out.append(buffer, n);
}

void AppendEscapedXmlUtf8(std::string& out, std::string_view utf8, bool attribute)
{
    // Plain ASCII with nothing to escape, the common value, goes in one step; other
    // ASCII byte by byte; the rest through UTF-16 once.
    const auto plain = [](char c) {
        return uint8_t(c) >= 0x20 && uint8_t(c) < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' &&
               c != '\'';
    };
    if (std::all_of(utf8.begin(), utf8.end(), plain)) {
        out += utf8;
        return;
    }
    if (!std::all_of(utf8.begin(), utf8.end(), [](char c) { return uint8_t(c) < 0x80; })) {
        AppendEscapedXml(out, host::Utf8ToUtf16(utf8), attribute);
        return;
    }
    // A control character gets "" from EscapeOf, which is not null, so it adds nothing and is
    // dropped.
    for (char c : utf8) {
        if (const char* escape = EscapeOf(char32_t(uint8_t(c)), attribute))
            out += escape;
        else
            out.push_back(c);
    }
}

/// A comment's text must not hold "--" nor end with "-".
static void AppendCommentText(std::string& out, std::u16string_view text)
{
    std::string value;
    AppendEscapedXml(value, text, false);
    // A space goes between two adjacent hyphens: "a--b" becomes "a- -b" and "---" becomes "- - -".
    // A hyphen at the end is kept apart from the closing "-->" by the space that WriteStart puts
    // before it.
    char previous = 0;
    for (char c : value) {
        if (c == '-' && previous == '-')
            out.push_back(' ');
        out.push_back(c);
        previous = c;
    }
}

namespace {
/// Writes elements without recursion: an explicit stack of the elements whose
/// end tag is still to come.
class TXmlWriter {
public:
    /// With a sink, the output goes to it whenever it passes a piece's size.
    TXmlWriter(std::string& out, const TXML& root, const TXmlWriteOptions& options,
               const TXmlDocument::TSink* sink = nullptr)
        : m_out(out), m_sink(sink), m_markSpaces(root.SpacePreserve == 1), m_lineBreaks(options.LineBreaks)
    {
    }

    /// False when the sink refused a piece.
    bool Write(const TXML& root)
    {
        // For a root a with children b (empty) and c (text): a's start tag is written and a
        // pushed, b closes itself, c gets its start and end tags, and as c has no next sibling a
        // is popped and ended.
        std::vector<const TXML*> open;
        const TXML* node = &root;
        while (node) {
            // Checked only between elements, so a piece can exceed PieceBytes by what one element
            // and the end tags after it add.
            if (m_sink && m_out.size() >= PieceBytes && !Flush())
                return false;
            const bool hasContent = WriteStart(*node);
            if (hasContent && node->FirstChild()) {
                open.push_back(node);
                node = node->FirstChild();
                continue;
            }
            if (hasContent)
                WriteEnd(*node);
            // Climb until an element has a next sibling.
            while (node != &root && !node->NextSibling() && !open.empty()) {
                node = open.back();
                open.pop_back();
                WriteEnd(*node);
            }
            // Stopping at the root keeps its own siblings out when the root written is an element
            // inside a larger tree.
            node = node == &root ? nullptr : node->NextSibling();
        }
        return !m_sink || Flush();
    }

    static constexpr size_t PieceBytes = 64 * 1024;

private:
    bool Flush()
    {
        // An empty buffer is not offered to the sink and counts as taken. The buffer is emptied
        // even after a refusal, but Write then stops.
        const bool taken = m_out.empty() || (*m_sink)(m_out);
        m_out.clear();
        return taken;
    }

    /// True when the element has content and its end tag is still to come.
    bool WriteStart(const TXML& e)
    {
        if (m_lineBreaks)
            m_out += "\r\n";
        // Only the low byte counts: a Tag of 0x100 still writes a normal element. As a comment,
        // the element loses its attributes and children, since returning false keeps Write from
        // descending.
        if ((e.Tag & 0xFF) != 0) {
            m_out += "<!-- ";
            m_out += e.Name();
            m_out += '=';
            AppendCommentText(m_out, e.Text);
            m_out += " -->";
            return false;
        }
        m_out += '<';
        m_out += e.Name();
        bool hasSpace = false;
        for (size_t i = 0; i < e.AttrCount(); ++i) {
            m_out += ' ';
            m_out += e.AttrName(i);
            m_out += "=\"";
            AppendEscapedXmlUtf8(m_out, e.AttrValue(i), true);
            m_out += '"';
            hasSpace |= e.AttrName(i) == "xml:space";
        }
        // An attribute already present wins, so the name is not written twice. The test for an
        // empty text must precede front() and back(), which need at least one character.
        if (m_markSpaces && !hasSpace && !e.Text.empty() && (e.Text.front() == u' ' || e.Text.back() == u' '))
            m_out += " xml:space=\"preserve\"";
        // A text of characters XML cannot carry writes as no text.
        if (!e.FirstChild() && std::all_of(e.Text.begin(), e.Text.end(), [](char16_t c) {
                return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
            })) {
            // all_of also holds for an empty text, so an element with neither text nor children
            // ends here.
            m_out += "/>";
            return false;
        }
        m_out += '>';
        // The whole text goes before the first child.
        AppendEscapedXml(m_out, e.Text, false);
        return true;
    }

    void WriteEnd(const TXML& e)
    {
        // No break after plain text, where it would become part of the element's content.
        if (m_lineBreaks && e.FirstChild())
            m_out += "\r\n";
        m_out += "</";
        m_out += e.Name();
        m_out += '>';
    }

    std::string& m_out;
    // Null when the whole output stays in m_out; Flush may run only when it is set.
    const TXmlDocument::TSink* m_sink;
    bool m_markSpaces;
    bool m_lineBreaks;
};
} // namespace

std::string TXmlDocument::Write(const TXML& root, std::string_view prolog, size_t sizeHint,
                                const TXmlWriteOptions& options)
{
    std::string out;
    // The hint only saves reallocations; a hint that is too small does no harm to the result.
    out.reserve(std::max(sizeHint, prolog.size() + 64));
    out += prolog;
    if (!root.IsNull()) {
        TXmlWriter writer(out, root, options);
        writer.Write(root);
    }
    return out;
}

bool TXmlDocument::WriteTo(const TXML& root, std::string_view prolog, const TSink& sink,
                           const TXmlWriteOptions& options)
{
    std::string piece;
    // The extra 4096 bytes take what an element adds past the limit, so that the buffer seldom has
    // to grow. The prolog is at its front and leaves with the first piece.
    piece.reserve(TXmlWriter::PieceBytes + 4096);
    piece += prolog;
    // Without a root the sink still gets one call, with the prolog alone, and its answer is the
    // result.
    if (root.IsNull())
        return sink(piece);
    TXmlWriter writer(piece, root, options, &sink);
    return writer.Write(root);
}

} // namespace packages
