// Clipboard HTML into a tree: the tolerant tokenizer with its implicit end
// rules, character references, white space and the style sheets.

#include "packages/html/HtmlReaderInternal.h"

#include "host/base/Utf.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace packages {

// Sorted; a name's code is its index.
static constexpr std::string_view HtmlTagNames[] = {
    "a",          "abbr",     "acronym", "address",  "applet",   "area",     "article",  "aside",
    "audio",      "b",        "base",    "basefont", "bdi",      "bdo",      "big",      "blockquote",
    "body",       "br",       "button",  "canvas",   "caption",  "center",   "cite",     "code",
    "col",        "colgroup", "data",    "datalist", "dd",       "del",      "details",  "dfn",
    "dialog",     "dir",      "div",     "dl",       "dt",       "em",       "embed",    "fieldset",
    "figcaption", "figure",   "font",    "footer",   "form",     "frame",    "frameset", "h1",
    "h2",         "h3",       "h4",      "h5",       "h6",       "h7",       "h8",       "h9",
    "head",       "header",   "hr",      "html",     "i",        "iframe",   "img",      "input",
    "ins",        "kbd",      "label",   "legend",   "li",       "link",     "main",     "map",
    "mark",       "meta",     "meter",   "nav",      "noframes", "noscript", "object",   "ol",
    "optgroup",   "option",   "output",  "p",        "param",    "picture",  "pre",      "progress",
    "q",          "rp",       "rt",      "ruby",     "s",        "samp",     "script",   "section",
    "select",     "small",    "source",  "span",     "strike",   "strong",   "style",    "sub",
    "summary",    "sup",      "svg",     "table",    "tbody",    "td",       "template", "textarea",
    "tfoot",      "th",       "thead",   "time",     "title",    "tr",       "track",    "tt",
    "u",          "ul",       "var",     "video",    "wbr",
};
// Ties the table to the codes in HtmlTag, but by count alone. A name put in must keep the sort
// order, since HtmlTagCode searches by halves, and it shifts the index of the names after it, so
// the constants in HtmlTag have to move with it.
static_assert(std::size(HtmlTagNames) == HtmlTag::Known);

// Touches A to Z alone, independent of locale, so bytes of other characters pass through
// unchanged. Tag names and attribute names both go through here before they are compared.
static std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Gives a known name its index in the table and an unknown one HtmlTag::Known plus its place in
// the tree's ExtraNames. The first unknown name of a tree therefore gets Known + 0 and keeps that
// code when it comes again, which lets an end tag find its start tag. The codes of unknown names
// mean something within one tree only.
int32_t HtmlTagCode(THtmlTree& tree, std::string_view name)
{
    const std::string lower = LowerAscii(name);
    const auto* found =
        std::lower_bound(std::begin(HtmlTagNames), std::end(HtmlTagNames), std::string_view(lower));
    if (found != std::end(HtmlTagNames) && *found == lower)
        return int32_t(found - std::begin(HtmlTagNames));
    for (size_t i = 0; i < tree.ExtraNames.size(); ++i)
        if (tree.ExtraNames[i] == lower)
            return HtmlTag::Known + int32_t(i);
    // Unknown names of one block are few; past a thousand they share the last code.
    if (tree.ExtraNames.size() < 1000)
        tree.ExtraNames.push_back(lower);
    return HtmlTag::Known + int32_t(tree.ExtraNames.size()) - 1;
}

// Codes outside the table, such as those of the extra names, are in no set; the range check also
// keeps the index below valid.
static bool InSet(int32_t tag, std::initializer_list<std::string_view> names)
{
    if (tag < 0 || tag >= HtmlTag::Known)
        return false;
    for (std::string_view name : names)
        if (HtmlTagNames[size_t(tag)] == name)
            return true;
    return false;
}

// A range test is enough because h1 to h9 stand side by side in the sorted table. A name sorted in
// between them would count as a heading too.
static bool IsHeading(int32_t tag)
{
    return tag >= HtmlTag::H1 && tag <= HtmlTag::H9;
}

// Elements without content: EndStartTag does not make them the current element, so what follows
// lands beside them and no end tag is awaited.
static bool IsVoid(int32_t tag)
{
    return InSet(tag, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                       "source", "track", "wbr"});
}

// Used in two places that have to agree: white space is collapsed within stretches free of these
// elements, and the converter starts a new paragraph or line at them. A tag added here changes
// both.
bool IsHtmlBlock(int32_t tag)
{
    return IsHeading(tag) ||
           InSet(tag, {"address", "article", "aside", "blockquote", "body",       "canvas", "dd",
                       "div",     "dl",      "dt",    "fieldset",   "figcaption", "figure", "footer",
                       "form",    "header",  "hr",    "li",         "main",       "nav",    "noscript",
                       "ol",      "p",       "pre",   "section",    "table",      "td",     "tfoot",
                       "th",      "thead",   "tr",    "ul",         "video"});
}

// The start tags that close an open p by themselves. This is a different set from IsHtmlBlock: li
// and td, for example, are blocks but do not end a paragraph here.
static bool EndsParagraph(int32_t tag)
{
    return IsHeading(tag) ||
           InSet(tag, {"address",    "article", "aside",  "blockquote", "details", "div", "dl",   "fieldset",
                       "figcaption", "figure",  "footer", "form",       "header",  "hr",  "main", "nav",
                       "ol",         "p",       "pre",    "section",    "table",   "ul"});
}

// Names were stored in lower case, so the name asked for must be lower case as well. With a
// repeated attribute the first one wins. The pointer goes into the node's own list and holds as
// long as that list is not changed.
const std::u16string* THtmlNode::Attr(std::string_view name) const
{
    for (const auto& [n, value] : Attributes)
        if (n == name)
            return &value;
    return nullptr;
}

// Nodes come from arrays of 256 that are not moved when m_blocks grows, so the plain pointers in
// Children, Parent and Container stay valid as long as the tree lives. The 257th call starts the
// second array. No node is handed back singly.
THtmlNode* THtmlTree::NewNode()
{
    constexpr size_t BlockNodes = 256;
    if (m_blocks.empty() || m_used == BlockNodes) {
        m_blocks.push_back(std::make_unique<THtmlNode[]>(BlockNodes));
        m_used = 0;
    }
    return &m_blocks.back()[m_used++];
}

// ---- character references

void HtmlDecodeEntities(std::u16string& text)
{
    // Text without an ampersand is the common case and leaves at once, with nothing copied.
    size_t amp = text.find(u'&');
    if (amp == std::u16string::npos)
        return;
    std::u16string out = text.substr(0, amp);
    size_t i = amp;
    // One pass over the input, with the result in a separate string that is not looked at again.
    // "&amp;lt;" therefore becomes "&lt;" and not "<".
    while (i < text.size()) {
        if (text[i] != u'&') {
            out.push_back(text[i++]);
            continue;
        }
        size_t j = i + 1;
        // The run after the ampersand is cut off at 40 characters, so a long text with many
        // ampersands is not scanned to its end from each of them.
        while (j < text.size() && j - i <= 40 &&
               (text[j] == u'#' || (text[j] >= u'0' && text[j] <= u'9') ||
                (text[j] >= u'a' && text[j] <= u'z') || (text[j] >= u'A' && text[j] <= u'Z'))) {
            ++j;
        }
        // A reference counts only with its semicolon: "&lt;" is decoded, while "&lt" stays as
        // written. That also keeps the parameters in an address such as "a?x=1&lt=2" whole.
        const bool closed = j < text.size() && text[j] == u';';
        const std::u16string_view body(text.data() + i + 1, j - i - 1);
        int64_t code = -1;
        if (closed && !body.empty()) {
            // Decimal and hexadecimal forms: "&#65;" and "&#x41;" both give the value 65. A
            // character that is not a digit of the base drops the whole reference, so "&#6a;"
            // stays as written.
            if (body[0] == u'#') {
                const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
                const std::u16string_view digits = body.substr(hex ? 2 : 1);
                int64_t value = 0;
                bool ok = !digits.empty() && digits.size() <= 8;
                for (char16_t c : digits) {
                    int d = -1;
                    if (c >= u'0' && c <= u'9')
                        d = c - u'0';
                    else if (hex && c >= u'a' && c <= u'f')
                        d = c - u'a' + 10;
                    else if (hex && c >= u'A' && c <= u'F')
                        d = c - u'A' + 10;
                    if (d < 0) {
                        ok = false;
                        break;
                    }
                    value = value * (hex ? 16 : 10) + d;
                }
                if (ok)
                    code = value;
            } else if (body == u"quot") {
                code = 0x22;
            } else if (body == u"amp") {
                code = 0x26;
            } else if (body == u"apos") {
                code = 0x27;
            } else if (body == u"lt") {
                code = 0x3C;
            } else if (body == u"gt") {
                code = 0x3E;
            } else if (body == u"nbsp") {
                // The no-break space becomes U+00A0, not U+0020, and so survives the collapsing of
                // blanks, which compares with the plain blank.
                code = 0xA0;
            }
        }
        // Characters beyond U+FFFF are kept as their pair; codes below 32 and surrogates stay as written.
        if (code >= 32 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE &&
            code != 0xFFFF) {
            if (code > 0xFFFF) {
                // The surrogate pair holds the offset from 0x10000 in two halves of ten bits. For
                // U+1F600 the offset is 0xF600: the upper half 0x3D gives 0xD83D, the lower half
                // 0x200 gives 0xDE00.
                out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
                out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
            } else {
                out.push_back(char16_t(code));
            }
            // Goes on behind the semicolon, which j stands on.
            i = j + 1;
        } else {
            // Just the ampersand is written; the characters after it are copied by the next
            // rounds. An unknown name such as "&foo;" thus comes out unchanged.
            out.push_back(u'&');
            ++i;
        }
    }
    text = std::move(out);
}

// ---- the tokenizer

namespace {

/// UTF-8 read by position: every sequence checked against the end, a bad byte read as U+FFFD.
class THtmlDecoder {
public:
    // Keeps a view, not a copy: the bytes must outlive the decoder.
    explicit THtmlDecoder(std::string_view bytes) : m_bytes(bytes) {}
    /// The character `ahead` characters on (0 the next); 0 at the end.
    char32_t Peek(size_t ahead = 0)
    {
        // Asking beyond the end adds zeros and does no harm, because DecodeNext stays at the end
        // and gives 0 again. A caller can therefore look two characters ahead without checking
        // first.
        while (m_ahead.size() - m_head <= ahead)
            m_ahead.push_back(DecodeNext());
        return m_ahead[m_head + ahead];
    }
    char32_t Next()
    {
        // Most characters are read without a look ahead: they go straight through.
        if (m_head == m_ahead.size())
            return DecodeNext();
        const char32_t c = m_ahead[m_head++];
        // Once the characters looked at are used up the list is emptied, which brings back the
        // direct path above and lets TakeAsciiRun work again.
        if (m_head == m_ahead.size()) {
            m_ahead.clear();
            m_head = 0;
        }
        return c;
    }

    /// The bytes from here on that are plain text as they stand (printable ASCII and blanks, no
    /// "<"), read at once; empty while a look ahead is pending.
    std::string_view TakeAsciiRun()
    {
        // m_at already stands behind the characters looked at, so a run taken now would overtake
        // them.
        if (m_head != m_ahead.size())
            return {};
        const size_t start = m_at;
        while (m_at < m_bytes.size()) {
            const unsigned char b = static_cast<unsigned char>(m_bytes[m_at]);
            // Tabs and line ends stop the run because the tokenizer turns them into other
            // characters. An ampersand does not stop it, since references are decoded later on the
            // finished text.
            if (b < 0x20 || b >= 0x80 || b == '<')
                break;
            ++m_at;
        }
        return m_bytes.substr(start, m_at - start);
    }

private:
    char32_t DecodeNext()
    {
        // The end is told by 0, so a zero byte in the input would look like the end too.
        // ReadHtmlDocument cuts the HTML at its first zero byte before it gets here.
        if (m_at >= m_bytes.size())
            return 0;
        const unsigned char b = static_cast<unsigned char>(m_bytes[m_at]);
        if (b < 0x80) {
            ++m_at;
            return b;
        }
        const int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (length == 0 || m_at + size_t(length) > m_bytes.size()) {
            ++m_at;
            return 0xFFFD;
        }
        // Keeps the payload bits of the lead byte: five for a sequence of two bytes, four for
        // three, three for four. For C3 A9 this leaves 3, and the loop makes it 3 << 6 | 0x29,
        // which is 0xE9.
        char32_t c = b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(m_bytes[m_at + size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                // Just the lead byte is given up. The byte that did not fit is read anew on its
                // own, so a "<" after a broken sequence still starts a tag.
                ++m_at;
                return 0xFFFD;
            }
            c = c << 6 | (next & 0x3F);
        }
        m_at += size_t(length);
        // Overlong forms, surrogates and values above U+10FFFF are well formed byte by byte, so
        // they are passed over as a whole and give a single U+FFFD.
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return 0xFFFD;
        return c;
    }

    std::string_view m_bytes;
    size_t m_at = 0;
    /// Characters looked at but not yet read, from m_head on.
    std::vector<char32_t> m_ahead;
    size_t m_head = 0;
};

// What the next character belongs to. A start tag goes from Text to TagName, then between AttrName
// and AttrValue for its attributes, and back to Text through EndStartTag; the other states return
// to Text at their closing characters.
enum class TState { Text, TagName, EndTagName, AttrName, AttrValue, Comment, Declaration };

// Builds the tree while reading. An element is hung into the tree at the first letter of its name
// and gets its Tag at the end of the start tag. Container and the Children lists keep the place
// where a node was opened; Parent can be moved up by the implicit end rules, and it is Parent that
// closing follows.
class THtmlTokenizer {
public:
    THtmlTokenizer(THtmlTree& tree, std::string_view bytes) : m_tree(tree), m_input(bytes)
    {
        m_current = &tree.Root;
        tree.Root.Tag = HtmlTag::Root;
    }
    void Run();

private:
    void AppendText(char32_t c);
    void AppendAsciiRun(std::string_view run);
    void FlushText();
    void OpenElement(char32_t first);
    void EndStartTag();
    void CloseElement();
    void EndTag();
    void StoreAttribute();
    bool IsLetter(char32_t c) const { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool IsAlnum(char32_t c) const { return IsLetter(c) || (c >= '0' && c <= '9'); }
    // The opening quote is kept as the first character of m_value and serves as the mark of a
    // quoted value until StoreAttribute takes it off.
    bool Quoted() const { return !m_value.empty() && m_value[0] == u'"'; }

    THtmlTree& m_tree;
    THtmlDecoder m_input;
    TState m_state = TState::Text;
    THtmlNode* m_current = nullptr;
    THtmlNode* m_element = nullptr;  // the element whose start tag is being read
    THtmlNode* m_textNode = nullptr; // the text node characters go to
    std::string m_name;
    std::string m_attrName;
    std::u16string m_value;
    bool m_skippedElement = false; // a start tag past the nesting limit
};

// Lets go of the node without ending its text for good: AppendText picks it up again if it is
// still the last child. "a<!-- x -->b" thus ends up as the one text "ab".
void THtmlTokenizer::FlushText()
{
    m_textNode = nullptr;
}

void THtmlTokenizer::AppendText(char32_t c)
{
    if (!m_textNode) {
        if (!m_current->Children.empty() && !m_current->Children.back()->IsElement()) {
            m_textNode = m_current->Children.back();
        } else {
            THtmlNode* node = m_tree.NewNode();
            node->Tag = HtmlTag::Text;
            node->Parent = node->Container = m_current;
            node->Depth = m_current->Depth + 1;
            m_textNode = node;
            m_current->Children.push_back(node);
        }
    }
    std::u16string& text = m_textNode->Text;
    if (c > 0xFFFF) {
        text.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        text.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        text.push_back(char16_t(c));
    }
}

void THtmlTokenizer::AppendAsciiRun(std::string_view run)
{
    // Called after AppendText: the text node is there.
    std::u16string& text = m_textNode->Text;
    // Each byte of the run is one UTF-16 unit, so the text can be grown once to its new length.
    const size_t at = text.size();
    text.resize(at + run.size());
    std::copy(run.begin(), run.end(), text.begin() + std::ptrdiff_t(at));
}

void THtmlTokenizer::OpenElement(char32_t first)
{
    FlushText();
    m_name.assign(1, char(first));
    m_state = TState::TagName;
    // At the depth limit no node is made and m_current stays, so the text inside the tag falls to
    // the element around it. The limit also bounds ConvertNode, which calls itself along Children.
    // The flag is passed on to the load context by ReadHtmlDocument.
    if (m_current->Depth >= MaxHtmlDepth) {
        m_tree.PassedDepthBound = true;
        m_skippedElement = true;
        m_element = nullptr;
        return;
    }
    m_skippedElement = false;
    THtmlNode* node = m_tree.NewNode();
    node->Parent = node->Container = m_current;
    node->Depth = m_current->Depth + 1;
    m_element = node;
    m_current->Children.push_back(node);
    m_current = m_element;
}

void THtmlTokenizer::StoreAttribute()
{
    // Attributes of a tag past the nesting limit have no element to go to; name and value are
    // still cleared below, or they would run into the next attribute.
    if (m_element && !m_attrName.empty()) {
        std::u16string value = m_value;
        // The quotes go before the references are decoded. The other way round, a value that
        // begins or ends with "&quot;" would lose that character.
        if (!value.empty() && value.front() == u'"')
            value.erase(0, 1);
        if (!value.empty() && value.back() == u'"')
            value.pop_back();
        HtmlDecodeEntities(value);
        m_element->Attributes.emplace_back(LowerAscii(m_attrName), std::move(value));
    }
    m_attrName.clear();
    m_value.clear();
}

// Runs when the name is complete, at ">", at "/>" or at the end of the input. It gives the element
// its code, applies the implicit ends and decides where the following content goes.
void THtmlTokenizer::EndStartTag()
{
    m_state = TState::Text;
    if (!m_element)
        return;
    THtmlNode& element = *m_element;
    element.Name = LowerAscii(m_name);
    element.Tag = HtmlTagCode(m_tree, element.Name);
    const int32_t tag = element.Tag;
    // Whether the new tag ends an open element of the given kind, as li ends li, or dd ends dt.
    auto moves = [&](int32_t parent) {
        return ((parent == HtmlTag::Dd || parent == HtmlTag::Dt) &&
                (tag == HtmlTag::Dd || tag == HtmlTag::Dt)) ||
               (parent == HtmlTag::Li && tag == HtmlTag::Li) ||
               (parent == HtmlTag::Tr && tag == HtmlTag::Tr) ||
               (parent == HtmlTag::Option && (tag == HtmlTag::Optgroup || tag == HtmlTag::Option)) ||
               (parent == HtmlTag::P && EndsParagraph(tag)) ||
               ((parent == HtmlTag::Tbody || parent == HtmlTag::Thead) &&
                (tag == HtmlTag::Tbody || tag == HtmlTag::Tfoot)) ||
               ((parent == HtmlTag::Td || parent == HtmlTag::Th) &&
                (tag == HtmlTag::Td || tag == HtmlTag::Th || tag == HtmlTag::Tr));
    };
    // One start tag can end several elements. A tr inside an open td first leaves the td, then the
    // tr around it, and stops at the table or tbody. Only Parent changes: the node stays in the
    // Children of the element it was opened in.
    while (element.Parent && element.Parent != &m_tree.Root && moves(element.Parent->Tag) &&
           element.Parent->Parent)
        element.Parent = element.Parent->Parent;
    // Gives the picture one character that is not a blank, so CollectLeaves counts it as a leaf
    // and the blanks before and after it survive the collapsing. ConvertNode writes the Text of
    // text nodes only, so the character does not reach the document.
    if (tag == HtmlTag::Img)
        element.Text.assign(1, u'\0');
    // For a void element this is the Parent after the loop above. An hr inside an open p has ended
    // that p, so the text after the hr goes to the element around the paragraph.
    m_current = IsVoid(tag) ? element.Parent : &element;
    m_element = nullptr;
}

void THtmlTokenizer::CloseElement()
{
    // EndStartTag resets m_element, so it is kept here first. Callers have seen the ">" by looking
    // ahead; it is taken off at the end.
    THtmlNode* element = m_element;
    EndStartTag();
    if (element && element->Parent)
        m_current = element->Parent;
    m_input.Next(); // the ">" after the "/"
}

void THtmlTokenizer::EndTag()
{
    m_state = TState::Text;
    if (m_name.empty())
        return;
    const int32_t tag = HtmlTagCode(m_tree, m_name);
    // Closes the nearest open element of that name with everything still open inside it: in
    // "<b><i>x</b>" the i ends along with the b. An end tag that matches nothing open is passed
    // over.
    for (THtmlNode* node = m_current; node && node != &m_tree.Root; node = node->Parent)
        if (node->Tag == tag) {
            m_current = node->Parent ? node->Parent : &m_tree.Root;
            return;
        }
}

void THtmlTokenizer::Run()
{
    for (;;) {
        const char32_t c = m_input.Next();
        if (c == 0)
            break;
        const bool blankish = c >= 1 && c <= 32;
        const bool lineEnd = c == '\n' || c == '\r';
        if (c == '\r' && m_input.Peek() == '\n' && m_state == TState::Text)
            continue; // CR LF is one line end, taken at the LF
        switch (m_state) {
        case TState::Text:
            if (lineEnd) {
                // Line ends are stored as CR, whatever their form in the input. Outside pre they
                // become blanks in DecodeAndJoinLines; inside pre they last until the converter
                // starts a paragraph at each of them.
                AppendText(u'\r');
            } else if (blankish) {
                AppendText(u' ');
            } else if (c == '<') {
                // A "<" opens markup only before a letter, before "/" with a letter, or before
                // "!". In "a < b" it is ordinary text.
                const char32_t next = m_input.Peek();
                if (IsLetter(next)) {
                    OpenElement(m_input.Next());
                } else if (next == '/' && IsLetter(m_input.Peek(1))) {
                    FlushText();
                    m_input.Next();
                    m_name.clear();
                    m_state = TState::EndTagName;
                } else if (next == '!') {
                    FlushText();
                    m_input.Next();
                    // After "<!" two dashes make a comment, which runs to "-->" and can hold ">"
                    // itself. Anything else, such as a doctype, ends at the first ">".
                    if (m_input.Peek() == '-' && m_input.Peek(1) == '-') {
                        m_input.Next();
                        m_input.Next();
                        m_state = TState::Comment;
                    } else {
                        m_state = TState::Declaration;
                    }
                } else {
                    AppendText(c);
                }
            } else {
                // One character goes through AppendText, which makes sure of the text node; the
                // rest of the plain stretch is then added in one go.
                AppendText(c);
                AppendAsciiRun(m_input.TakeAsciiRun());
            }
            break;
        // Characters other than ASCII letters and digits are left out of the name, so "o:p" is
        // read as "op". The end tag is read the same way and still matches.
        case TState::TagName:
            if (blankish)
                m_state = TState::AttrName;
            else if (c == '/' && m_input.Peek() == '>')
                CloseElement();
            else if (c == '>')
                EndStartTag();
            else if (IsAlnum(c))
                m_name.push_back(char(c));
            break;
        case TState::EndTagName:
            if (c == '>')
                EndTag();
            else if (IsAlnum(c))
                m_name.push_back(char(c));
            break;
        case TState::AttrName:
            if (c == '-' || IsAlnum(c))
                m_attrName.push_back(char(c));
            else if (c == '=')
                m_state = TState::AttrValue;
            else if (c == '/' && m_input.Peek() == '>') {
                StoreAttribute();
                CloseElement();
            } else if (c == '>') {
                StoreAttribute();
                EndStartTag();
            }
            break;
        case TState::AttrValue:
            // A blank belongs to a quoted value, ends an unquoted one, and is skipped between the
            // "=" and the start of the value.
            if (blankish) {
                if (Quoted())
                    m_value.push_back(u' ');
                else if (!m_value.empty()) {
                    StoreAttribute();
                    m_state = TState::AttrName;
                }
            } else if (c == '"') {
                if (m_value.empty()) {
                    m_value = u"\"";
                } else {
                    // The closing quote is added so that StoreAttribute finds one at both ends:
                    // for an empty quoted value it receives two quotes and stores an empty string.
                    m_value.push_back(u'"');
                    StoreAttribute();
                    m_state = TState::AttrName;
                }
            } else if (c == '>' && !Quoted()) {
                StoreAttribute();
                EndStartTag();
            } else if (c == '/' && !Quoted() && m_input.Peek() == '>') {
                // A "/" inside an unquoted value stays in it; only "/>" closes the element.
                StoreAttribute();
                CloseElement();
            } else {
                if (c > 0xFFFF) {
                    m_value.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
                    m_value.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
                } else {
                    m_value.push_back(char16_t(c));
                }
            }
            break;
        case TState::Comment:
            if (c == '-' && m_input.Peek() == '-' && m_input.Peek(1) == '>') {
                m_input.Next();
                m_input.Next();
                m_state = TState::Text;
            }
            break;
        case TState::Declaration:
            if (c == '>')
                m_state = TState::Text;
            break;
        }
    }
    // Input that breaks off inside a start tag still completes it. Its node already hangs in the
    // tree and would otherwise stay without name and code.
    if (m_state == TState::TagName || m_state == TState::AttrName || m_state == TState::AttrValue) {
        StoreAttribute();
        EndStartTag();
    }
    FlushText();
}

} // namespace

// Fills the tree from UTF-8 bytes. Names and texts are stored as strings of their own, so the
// bytes are not needed afterwards. White space and the references in text are left for
// NormaliseHtmlWhiteSpace.
void ParseHtml(std::string_view bytes, THtmlTree& tree)
{
    THtmlTokenizer tokenizer(tree, bytes);
    tokenizer.Run();
}

// ---- white space

static bool InsidePre(const THtmlNode& node)
{
    // Goes by Container, the nesting as opened, since Parent may have been moved out of the pre.
    for (const THtmlNode* n = node.Container; n; n = n->Container)
        if (n->Tag == HtmlTag::Pre)
            return true;
    return node.Tag == HtmlTag::Pre;
}

/// Decodes references and turns line ends with their blanks into one blank, without recursion.
static void DecodeAndJoinLines(THtmlNode& root)
{
    // Each text is handled by itself, so the order in which the list is worked off does not
    // matter.
    std::vector<THtmlNode*> pending{&root};
    while (!pending.empty()) {
        THtmlNode* node = pending.back();
        pending.pop_back();
        if (!node->IsElement()) {
            HtmlDecodeEntities(node->Text);
            std::u16string& text = node->Text;
            if (!InsidePre(*node) && text.find(u'\r') != std::u16string::npos) {
                // In place: the text only gets shorter.
                size_t out = 0;
                for (size_t i = 0; i < text.size(); ++i) {
                    if (text[i] != u'\r') {
                        text[out++] = text[i];
                        continue;
                    }
                    // Blanks already written before the line end are taken back, then those after
                    // it are skipped, so "a  ", a line end and "  b" become "a b". Several line
                    // ends in a row also leave one blank.
                    while (out > 0 && text[out - 1] == u' ')
                        --out;
                    while (i + 1 < text.size() && (text[i + 1] == u' ' || text[i + 1] == u'\r'))
                        ++i;
                    text[out++] = u' ';
                }
                text.resize(out);
            }
        }
        for (auto& child : node->Children)
            pending.push_back(child);
    }
}

/// Whether the subtree holds a block element (itself included), computed once per node.
static bool HoldsBlock(const THtmlNode& node, std::vector<std::pair<const THtmlNode*, bool>>& memo)
{
    std::vector<std::pair<const THtmlNode*, size_t>> stack{{&node, 0}};
    bool found = false;
    while (!stack.empty() && !found) {
        // The second value counts the children already visited. It is 0 only on the first visit,
        // when the node's own tag is tested.
        auto& [current, next] = stack.back();
        if (next == 0 && current->IsElement() && IsHtmlBlock(current->Tag))
            found = true;
        if (next < current->Children.size())
            stack.emplace_back(current->Children[next++], 0);
        else
            stack.pop_back();
    }
    (void)memo;
    return found;
}

static void CollectLeaves(THtmlNode& node, std::vector<THtmlNode*>& leaves)
{
    std::vector<THtmlNode*> stack{&node};
    while (!stack.empty()) {
        THtmlNode* current = stack.back();
        stack.pop_back();
        if (current->Tag == HtmlTag::Br || (!current->Text.empty() && current->Tag != HtmlTag::Script))
            leaves.push_back(current);
        // Children are pushed last to first so that the leaves come out in document order, which
        // CollapseRun relies on when it looks at the next leaf.
        for (size_t i = current->Children.size(); i-- > 0;)
            stack.push_back(current->Children[i]);
    }
}

static void CollapseRun(std::vector<THtmlNode*>& leaves)
{
    // Carried from leaf to leaf, because a stretch of text can be split over several elements.
    // With "a " in one leaf and " b" in the next, the first blank goes, since another follows, and
    // the second stays.
    bool previousBlank = true; // the run's start counts as a blank
    for (size_t l = 0; l < leaves.size(); ++l) {
        THtmlNode& leaf = *leaves[l];
        if (leaf.Tag == HtmlTag::Br) {
            previousBlank = true;
            continue;
        }
        // In place: the text only gets shorter, and what is looked at ahead is not written yet.
        std::u16string& text = leaf.Text;
        size_t out = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u' ') {
                text[out++] = text[i];
                previousBlank = false;
                continue;
            }
            // The next character: in this text, else at the start of the next leaf with text.
            bool nextBlank = true;
            // Stays true when no text follows before a br or the end of the run, so blanks there
            // are dropped.
            if (i + 1 < text.size()) {
                nextBlank = text[i + 1] == u' ';
            } else {
                for (size_t k = l + 1; k < leaves.size(); ++k) {
                    if (leaves[k]->Tag == HtmlTag::Br)
                        break;
                    if (!leaves[k]->Text.empty()) {
                        nextBlank = leaves[k]->Text[0] == u' ';
                        break;
                    }
                }
            }
            if (previousBlank || nextBlank)
                continue;
            text[out++] = u' ';
            previousBlank = true;
        }
        text.resize(out);
    }
}

void NormaliseHtmlWhiteSpace(THtmlTree& tree)
{
    // Has to come first: the collapsing below knows only the plain blank, and a CR left in the
    // text would count as a visible character.
    DecodeAndJoinLines(tree.Root);
    std::vector<std::pair<const THtmlNode*, bool>> memo;
    std::vector<THtmlNode*> pending{&tree.Root};
    while (!pending.empty()) {
        THtmlNode* element = pending.back();
        pending.pop_back();
        // Inside pre, blanks and line ends are kept as they are, so nothing below it is visited.
        if (element->Tag == HtmlTag::Pre || !element->IsElement())
            continue;
        if (!(IsHtmlBlock(element->Tag) || HoldsBlock(*element, memo)))
            continue;
        std::vector<THtmlNode*> leaves;
        auto flush = [&] {
            CollapseRun(leaves);
            leaves.clear();
        };
        // Neighbouring children without a block form one run; a child that holds a block ends the
        // run and is worked through later by itself. In a div with "a ", a bold "b", a p and " d",
        // the runs are "a b" and "d".
        for (auto& child : element->Children) {
            if (HoldsBlock(*child, memo)) {
                flush();
                pending.push_back(child);
            } else {
                CollectLeaves(*child, leaves);
            }
        }
        flush();
    }
}

void CollectHtmlStyleSheets(THtmlTree& tree)
{
    // Takes style elements directly in a head directly in an html, and adds their rules in
    // document order.
    for (auto& html : tree.Root.Children) {
        if (html->Tag != HtmlTag::Html)
            continue;
        for (auto& head : html->Children) {
            if (head->Tag != HtmlTag::Head)
                continue;
            for (auto& style : head->Children) {
                if (style->Tag != HtmlTag::Style)
                    continue;
                std::u16string text;
                for (auto& child : style->Children)
                    if (!child->IsElement())
                        text += child->Text;
                auto trim = [](std::u16string s) {
                    while (!s.empty() && s.back() <= u' ')
                        s.pop_back();
                    size_t first = 0;
                    while (first < s.size() && s[first] <= u' ')
                        ++first;
                    return s.substr(first);
                };
                // Cuts the sheet at its braces: "p { color:red }" gives the selector text "p" and
                // the declarations "color:red". A list such as "h1, h2" stays one entry. If the
                // last closing brace is absent, the rest of the text counts as declarations and
                // the loop ends.
                for (size_t at = 0; at < text.size();) {
                    const size_t open = text.find(u'{', at);
                    if (open == std::u16string::npos)
                        break;
                    const size_t close = text.find(u'}', open);
                    const std::u16string selectors = trim(text.substr(at, open - at));
                    const std::u16string declarations = trim(text.substr(
                        open + 1, (close == std::u16string::npos ? text.size() : close) - open - 1));
                    if (!selectors.empty() && !declarations.empty())
                        tree.Rules.emplace_back(host::Utf16ToUtf8(selectors), declarations);
                    if (close == std::u16string::npos)
                        break;
                    at = close + 1;
                }
            }
        }
    }
}

} // namespace packages
