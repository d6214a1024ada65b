// Clipboard HTML's CSS: the property stack, style-sheet rules, values, and the
// character, paragraph and cell formats a node computes from them.

#include "packages/html/HtmlReaderInternal.h"

#include "packages/PackageFonts.h"
#include "packages/html/HtmlText.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "files/LoadContext.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "model/TAutoList.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace packages {

using namespace model;

// Turns CSS text into the character, paragraph and cell formats of one HTML node. PushNodeEntries
// puts a node's declarations on a stack in rising priority: look of the tag, style-sheet rules,
// attributes. ComputeHtmlFormats then replays the stack from the bottom, so a later entry
// overrides an earlier one, and writes to the node record, the current paragraph and the current
// table cell. Values go through shared parsers for token lists, colours and lengths; these leave
// their target alone when the text is not understood. A property is known by its index in this
// table, which must therefore stay sorted by name.
static constexpr std::string_view CssNames[] = {
    "background",
    "background-color",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "color",
    "float",
    "font",
    "font-family",
    "font-size",
    "font-style",
    "font-variant",
    "font-weight",
    "height",
    "line-height",
    "list-style",
    "list-style-type",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "quotes",
    "text-align",
    "text-decoration",
    "text-decoration-color",
    "text-decoration-line",
    "text-decoration-style",
    "text-indent",
    "text-transform",
    "vertical-align",
    "width",
};

// Only the bytes A to Z are changed. The other bytes of a multi-byte UTF-8 character lie outside
// that range, so accented text passes through whole.
static std::string LowerUtf8(std::u16string_view text)
{
    std::string out = host::Utf16ToUtf8(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The code is the position in CssNames, found by binary search on the lower-cased name: "COLOR"
// gives 22. An unknown or empty name gives -1. A name inserted out of order could make the search
// miss its neighbours, and an insertion shifts the codes after it, which have to agree with the
// CssProp constants.
int32_t CssPropertyCode(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    const auto* found = std::lower_bound(std::begin(CssNames), std::end(CssNames), std::string_view(lower));
    return found != std::end(CssNames) && *found == lower ? int32_t(found - std::begin(CssNames)) : -1;
}

// The inverse of CssPropertyCode. A code outside the table, such as -1, gives an empty view.
std::string_view CssPropertyName(int32_t code)
{
    return code >= 0 && size_t(code) < std::size(CssNames) ? CssNames[size_t(code)] : std::string_view();
}

// ---- values

void SplitCssValue(std::string_view value, std::vector<std::string_view>& tokens)
{
    // The tokens are views into the value's text, so they are good only while that text lives
    // unchanged; the vector is cleared but keeps its buffer for the next call.
    tokens.clear();
    size_t start = 0;
    auto add = [&](size_t end) {
        std::string_view token = value.substr(start, end - start);
        // The quotes go only when they enclose the whole token and something lies between them. In
        // a list such as "courier new", with its comma attached, they stay, and the font-family
        // code removes them itself.
        if (token.size() > 2 && token.front() == '"' && token.back() == '"')
            token = token.substr(1, token.size() - 2);
        tokens.push_back(token);
    };
    bool quoted = false, parenthesis = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '(') {
            parenthesis = true;
        } else if (c == ')') {
            // This is a flag and not a depth: the first ")" ends the protected stretch. It is
            // enough for rgb(1, 2, 3), which stays one token despite its blanks.
            parenthesis = false;
        } else if (c == ' ' && !quoted && !parenthesis) {
            // Every separating blank closes a token, so two blanks in a row give an empty one:
            // "solid  red" becomes "solid", "" and "red". FourSides has to drop these before it
            // counts.
            add(i);
            start = i + 1;
        }
    }
    // The last token is added even when nothing is left, so an empty value gives one empty token
    // and the list is never empty.
    add(value.size());
}

// Copies the tokens into strings of their own, for a caller that keeps them longer than the
// value's text.
std::vector<std::string> SplitCssValue(std::string_view value)
{
    std::vector<std::string_view> views;
    SplitCssValue(value, views);
    return std::vector<std::string>(views.begin(), views.end());
}

namespace {
// Rgb has red in the high byte, as CSS writes it; RgbToColor must turn it round before it reaches
// a format.
struct TNamedColor {
    std::string_view Name;
    uint32_t Rgb;
};
} // namespace

// The named colours of CSS, "gray" spellings only, as 0xRRGGBB.
static constexpr TNamedColor NamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};
// Guards the table against a row lost or doubled by an edit. The order of the rows does not
// matter, since ParseCssColor looks through them one by one.
static_assert(std::size(NamedColors) == 139);

// Swaps red and blue, because the model's colours keep red in the low byte: darkorange, 0xff8c00,
// becomes 0x008cff.
static int32_t RgbToColor(uint32_t rgb)
{
    return int32_t((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// Tries the "#" form, then rgb(), then the names. On false the colour is untouched, and callers
// count on it: they pass the format's own field and keep the inherited colour when the value is a
// word such as "inherit". Names are compared exactly, so the text must already be in lower case.
bool ParseCssColor(std::string_view text, int32_t& color)
{
    if (text.size() > 6 && text[0] == '#') {
        uint32_t value = 0;
        int digits = 0;
        for (char c : text.substr(1)) {
            const int d = host::HexDigitValue(char32_t(static_cast<unsigned char>(c)));
            // The limit of eight digits keeps the shifts below within the 32 bits of the value.
            if (d < 0 || ++digits > 8)
                return false; // a "#" form with other characters changes nothing
            value = value << 4 | uint32_t(d);
        }
        color = RgbToColor(value & 0xFFFFFF);
        return true;
    }
    // The shortest text that can pass is rgb(0,0,0), ten characters. The inner part drops the four
    // characters in front and the closing parenthesis, five in all.
    if (text.size() > 9 && text.substr(0, 4) == "rgb(" && text.back() == ')') {
        // Blanks are removed first, so that "rgb( 255, 0, 0 )" and "rgb(255,0,0)" give the same
        // parts and a part begins directly with its digits.
        std::string inner;
        for (char c : text.substr(4, text.size() - 5))
            if (c != ' ')
                inner.push_back(c);
        std::vector<int32_t> parts;
        size_t at = 0;
        for (;;) {
            const size_t comma = inner.find(',', at);
            std::string part = inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            const bool percent = !part.empty() && part.back() == '%';
            if (percent)
                part.pop_back();
            int64_t n = -1;
            // An empty part, as in "rgb(1,,2)", holds no number and fails here, which rejects the
            // whole colour.
            if (std::from_chars(part.data(), part.data() + part.size(), n).ec != std::errc())
                return false;
            if (percent) {
                if (n < 0 || n > 100)
                    return false;
                // A percentage is scaled to 0..255: 20% gives 255 * 20 / 100 = 51. The range is
                // checked before this, so the result always fits a byte.
                n = host::DivRound(255 * n, 100);
            }
            if (n < 0 || n > 255)
                return false;
            parts.push_back(int32_t(n));
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
        if (parts.size() != 3)
            return false;
        // Packs the parts with red lowest, the order RgbToColor produces too: rgb(255,140,0) gives
        // 0x008cff, the same as "darkorange".
        color = parts[0] | parts[1] << 8 | parts[2] << 16;
        return true;
    }
    for (const TNamedColor& named : NamedColors)
        if (named.Name == text) {
            color = RgbToColor(named.Rgb);
            return true;
        }
    return false;
}

// ---- the stack

void THtmlConverter::PushCssProperty(int32_t code, std::u16string_view value)
{
    // m_count is the height of the stack in use, and m_stack may be longer. A slot is added only
    // when all existing ones are taken, so entries at or above m_count are leftovers that must not
    // be read.
    if (size_t(m_count) == m_stack.size())
        m_stack.emplace_back();
    // The entry's strings keep their buffers from one use to the next.
    TEntry& entry = m_stack[size_t(m_count)];
    entry.Code = code;
    entry.Value.assign(value);
    // Both spellings are kept: keywords, colours and units are compared in lower case, while the
    // strings of "quotes" are read from Value with their capitals.
    entry.Lower = LowerUtf8(value);
    ++m_count;
}

// Reads "name: value; ..." from left to right and pushes the known properties in that order, so
// that the last of two equal names wins on replay. "color: Red; foo: 1" pushes one entry, code 22
// with the value "Red"; foo has no code and is dropped. It serves style-sheet rules and style
// attributes alike.
void THtmlConverter::ParseCssDeclarations(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] <= u' ')
            ++i;
        const size_t nameStart = i;
        // A name ends at a blank, a colon, a semicolon or a character above 0xFF. The blanks
        // between it and the colon are skipped next, so "color : red" reads like "color:red".
        while (i < text.size() && text[i] <= 0xFF && text[i] != u' ' && text[i] != u':' && text[i] != u';')
            ++i;
        const std::string name = host::Utf16ToUtf8(text.substr(nameStart, i - nameStart));
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i < text.size() && text[i] == u':')
            ++i;
        while (i < text.size() && text[i] == u' ')
            ++i;
        const size_t valueStart = i;
        // The value runs to the next semicolon, whatever stands between, blanks and commas
        // included; it is split up only when the formats are computed.
        while (i < text.size() && text[i] != u';')
            ++i;
        std::u16string_view value = text.substr(valueStart, i - valueStart);
        while (!value.empty() && value.back() <= u' ')
            value.remove_suffix(1);
        if (i < text.size())
            ++i; // the ";"
        const int32_t code = CssPropertyCode(name);
        // A stray ";" arrives here with an empty name, which has the code -1, and so pushes
        // nothing.
        if (code >= 0)
            PushCssProperty(code, value);
        if (name.empty() && value.empty() && i == nameStart)
            ++i; // a character that starts no name
    }
}

// Compares the word with each blank-separated piece of the class attribute, ignoring ASCII case:
// class="Note big" holds "note" and "big", but not "not".
static bool HasClassWord(const THtmlNode& element, std::string_view word)
{
    for (const auto& [name, value] : element.Attributes) {
        if (name != "class")
            continue;
        const std::string text = host::Utf16ToUtf8(value);
        size_t at = 0;
        // After the last word, at becomes the text's length plus one, which ends the loop; with a
        // plain "less than" an empty last piece would not be looked at.
        while (at <= text.size()) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos)
                end = text.size();
            if (host::EqualIgnoringAsciiCase(std::string_view(text).substr(at, end - at), word))
                return true;
            at = end + 1;
        }
    }
    return false;
}

// Pushes the declarations of the rules that match the element, in the order of the sheet. No
// specificity is weighed: of two matching rules the later one wins, even when the earlier one
// names an id. The selectors understood are "*", "#id", "tag", ".class" and "tag.class".
void THtmlConverter::ApplyStyleSheetRules(const THtmlNode& element)
{
    for (const auto& [selectors, declarations] : m_tree.Rules) {
        // The selectors, trimmed, as views of the rule's text.
        std::vector<std::string_view>& pieces = m_pieces;
        // The list is a member so that its buffer serves the next rule. ParseCssDeclarations runs
        // while it is being walked and must therefore not use it.
        pieces.clear();
        const std::string_view all = selectors;
        size_t at = 0;
        for (;;) {
            const size_t comma = all.find(',', at);
            std::string_view piece =
                all.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
            while (!piece.empty() && piece.back() <= ' ')
                piece.remove_suffix(1);
            while (!piece.empty() && piece.front() <= ' ')
                piece.remove_prefix(1);
            pieces.push_back(piece);
            if (comma == std::string_view::npos)
                break;
            at = comma + 1;
        }
        for (size_t p = pieces.size(); p-- > 0;) {
            const std::string_view piece = pieces[p];
            // A blank left after trimming means a selector that depends on other elements, such as
            // "div p". It is skipped, since only the element itself is examined here.
            if (piece.empty() || piece.find(' ') != std::string_view::npos)
                continue;
            bool match = false;
            if (piece == "*") {
                match = true;
            } else if (piece[0] == '#' && piece.size() > 1) {
                const std::u16string* id = element.Attr("id");
                match = id && host::EqualIgnoringAsciiCase(*id, piece.substr(1));
            } else if (const size_t dot = piece.find('.'); dot != std::string_view::npos) {
                // Splits at the first dot: "p.note" wants the tag p and the class word "note",
                // while ".note" has its dot at 0 and accepts any tag. An element without
                // attributes cannot have a class and is ruled out at once.
                match = !element.Attributes.empty() &&
                        (dot == 0 || host::EqualIgnoringAsciiCase(piece.substr(0, dot), element.Name)) &&
                        HasClassWord(element, piece.substr(dot + 1));
            } else {
                match = host::EqualIgnoringAsciiCase(piece, element.Name);
            }
            if (match)
                ParseCssDeclarations(declarations);
        }
    }
}

// The order of the three steps is the cascade: tag defaults, then matching style-sheet rules, then
// attributes in their stored order. As ComputeHtmlFormats lets later entries win, moving a step
// would change which one prevails; a p with "margin: 0" in the sheet loses its default of 1em only
// because the rule is pushed after it.
void THtmlConverter::PushNodeEntries(THtmlNodeRecord& record)
{
    THtmlNode& node = *record.Node;
    const int32_t tag = node.Tag;
    auto push = [&](int32_t code, std::u16string_view value) {
        PushCssProperty(code, value);
    };
    if (tag == HtmlTag::A) {
        // A link inside another link pushes no look of its own, so the search goes up through all
        // containers.
        bool inLink = false;
        for (const THtmlNode* n = node.Container; n; n = n->Container)
            inLink |= n->Tag == HtmlTag::A;
        const std::u16string* href = node.Attr("href");
        // An A without a target is a mere anchor and keeps the look of the text around it.
        if (!inLink && href && !href->empty()) {
            editing::TEditingOptions& options = editing::Services().Options();
            if (options.HyperlinkUnderline() == 1)
                push(CssProp::TextDecoration, u"underline");
            // An automatic hyperlink colour pushes nothing, which leaves the surrounding text
            // colour in force.
            if (options.HyperlinkColor() != AutoColor)
                push(CssProp::Color, host::Utf8ToUtf16(ColorToHtmlHex(options.HyperlinkColor())));
        }
    } else if (tag == HtmlTag::B || tag == HtmlTag::Strong) {
        push(CssProp::FontWeight, u"bold");
    } else if (tag == HtmlTag::Big) {
        push(CssProp::FontSize, u"larger");
    } else if (tag == HtmlTag::Code) {
        push(CssProp::FontFamily, u"monospace");
    } else if (tag == HtmlTag::Em || tag == HtmlTag::I) {
        push(CssProp::FontStyle, u"italic");
    } else if (tag >= HtmlTag::H1 && tag <= HtmlTag::H9) {
        // Both tables are indexed by the distance from H1 and need one row for each of the nine
        // levels; levels 7 to 9 repeat the values of level 6. The margins are in em of the
        // heading's own finished size: with a base of 24 half-points, H1 becomes 48, and its
        // 0.67em gives 0.67 * 48 * 10, about 322 twips.
        static constexpr const char16_t* Sizes[] = {u"2em",    u"1.5em",  u"1.17em", u"1em",   u"0.83em",
                                                    u"0.67em", u"0.67em", u"0.67em", u"0.67em"};
        static constexpr const char16_t* Margins[] = {u"0.67em 0", u"0.83em 0", u"1em 0",
                                                      u"1.33em 0", u"1.67em 0", u"2.33em 0",
                                                      u"2.33em 0", u"2.33em 0", u"2.33em 0"};
        push(CssProp::FontWeight, u"bold");
        push(CssProp::FontSize, Sizes[tag - HtmlTag::H1]);
        push(CssProp::Margin, Margins[tag - HtmlTag::H1]);
    } else if (tag == HtmlTag::Img) {
        // Cancels an underline pushed by an enclosing link or U, so that it does not carry over to
        // the picture.
        push(CssProp::TextDecoration, u"none");
    } else if (tag == HtmlTag::P) {
        push(CssProp::Margin, u"1em 0");
    } else if (tag == HtmlTag::Pre) {
        push(CssProp::Margin, u"1em 0");
        push(CssProp::FontFamily, u"monospace");
    } else if (tag == HtmlTag::Small) {
        push(CssProp::FontSize, u"smaller");
    } else if (tag == HtmlTag::Td || tag == HtmlTag::Th) {
        push(CssProp::VerticalAlign, u"middle");
        // A number without unit counts as pixels, so this default is 3 * 15 = 45 twips on the four
        // sides. It sets a width only; the line style has to come from another declaration.
        push(CssProp::BorderWidth, u"3");
        if (tag == HtmlTag::Th) {
            push(CssProp::FontWeight, u"bold");
            push(CssProp::TextAlign, u"center");
        }
    } else if (tag == HtmlTag::U) {
        push(CssProp::TextDecoration, u"underline");
    }
    // Rules are tried on elements only, after the tag's defaults and before its attributes.
    if (node.IsElement())
        ApplyStyleSheetRules(node);
    // "color" and "face" count on a font element alone; "align", "bgcolor", "height" and "width"
    // are taken from any node.
    const bool font = node.Name == "font";
    for (const auto& [name, value] : node.Attributes) {
        if (name == "align")
            push(CssProp::TextAlign, value);
        else if (name == "bgcolor")
            push(CssProp::BackgroundColor, value);
        else if (name == "color" && font)
            push(CssProp::Color, value);
        else if (name == "face" && font)
            push(CssProp::FontFamily, value);
        else if (name == "height")
            push(CssProp::Height, value);
        else if (name == "width")
            push(CssProp::Width, value);
        else if (name == "style")
            ParseCssDeclarations(value);
    }
}

// ---- lengths

/// The most a CSS number reads as: lengths stay far inside 32 bits at every step.
constexpr double MaxCssNumber = 1e6;

// Splits the text into a number and a unit and converts it to twips. sizeHalfPoints is the font
// size that "em" refers to. Text without a proper number returns with Valid not set. A percentage
// or an unknown unit is valid, but its Twips keep their initial value, because only the caller
// knows what a percentage refers to; callers therefore compare Twips with 0x80000000 before using
// them.
TCssNumber THtmlConverter::ParseCssLength(std::string_view text, int32_t sizeHalfPoints) const
{
    TCssNumber out;
    size_t run = 0;
    while (run < text.size() &&
           (text[run] == '-' || text[run] == '.' || (text[run] >= '0' && text[run] <= '9')))
        ++run;
    // The number is read in place: a leading "." ("-.5") reads as with a "0" in front.
    const std::string_view number = text.substr(0, run);
    double value = 0;
    // The pointer test demands that the whole run be one number: "1.2.3" and "1-2" are taken as a
    // run, but the conversion stops early and they are refused.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || result.ec != std::errc() || result.ptr != number.data() + number.size() ||
        !std::isfinite(value))
        return out;
    out.Valid = true;
    out.Number = std::clamp(value, -MaxCssNumber, MaxCssNumber);
    out.UnitText = text.substr(run);
    // The position in this list is stored as the unit's code, so the order has to match the
    // CssUnit constants.
    static constexpr std::string_view Units[] = {"%", "cm", "em", "in", "mm", "pc", "pt", "px", "rem"};
    out.Unit = out.UnitText.empty() ? CssUnit::Px : CssUnit::Unknown;
    // Three characters is the length of "rem", the longest unit. Longer text cannot match and
    // would overrun the buffer below, so it stays Unknown.
    if (out.UnitText.size() <= 3) {
        // Units are short: one copy in lower case on the stack, then plain comparisons.
        char lower[3] = {};
        for (size_t i = 0; i < out.UnitText.size(); ++i) {
            const char c = out.UnitText[i];
            lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        const std::string_view unit(lower, out.UnitText.size());
        for (size_t u = 0; u < std::size(Units); ++u)
            if (Units[u] == unit)
                out.Unit = uint8_t(u);
    }
    double twips = 0;
    switch (out.Unit) {
    case CssUnit::Cm:
        // An inch is 2.54 cm or 1440 twips, hence 144000 / 254: 2.54cm gives 1440.
        twips = out.Number * 144000 / 254;
        break;
    case CssUnit::Em:
        // A half-point is 10 twips: 1.5em at 24 half-points gives 1.5 * 24 * 10 = 360.
        twips = out.Number * sizeHalfPoints * 10;
        break;
    case CssUnit::In:
        twips = out.Number * 1440;
        break;
    case CssUnit::Mm:
        twips = out.Number * 14400 / 254;
        break;
    case CssUnit::Pc:
        twips = out.Number * 240;
        break;
    case CssUnit::Pt:
        twips = out.Number * 20;
        break;
    case CssUnit::Px:
        // A CSS inch has 96 pixels, which makes one pixel 15 twips.
        twips = out.Number * 1440 / 96;
        break;
    case CssUnit::Rem:
        // Unlike em, rem refers to the base size the conversion starts from, whatever size the
        // caller passes.
        twips = out.Number * m_baseChar[CharAttr::Size] * 10;
        break;
    default:
        return out;
    }
    // The limit on the number alone is not enough: a million em at 2000 half-points would be 2e10
    // twips. The clamp comes before the conversion because the result must fit in 32 bits.
    out.Twips = int32_t(host::Round(std::clamp(twips, -1e8, 1e8)));
    return out;
}

void THtmlConverter::ApplyCssLineHeight(std::string_view text, int32_t sizeHalfPoints)
{
    const TCssNumber n = ParseCssLength(text == "normal" ? std::string_view("1") : text, sizeHalfPoints);
    // A line height that is zero, negative or unreadable leaves the paragraph's spacing as it is.
    if (!n.Valid || n.Number <= 0)
        return;
    TParFormat& format = m_ctx.Paragraph->Format();
    // The unit text is tested and not the unit, since a bare number is also marked as Px. Without
    // this check first, "1.5" would become a height of 1.5 pixels. As a multiple, 240 stands for
    // one line, so 1.5 gives 360; 150% gives the same below.
    if (n.UnitText.empty()) {
        format.LineSpacing = int16_t(std::min<int64_t>(host::Round(n.Number * 240), 31680));
        format.LineSpacingMultiple = 1;
    } else if (n.Unit == CssUnit::Percent) {
        format.LineSpacing =
            int16_t(std::min<int64_t>(host::DivRound(240 * host::Round(n.Number), 100), 31680));
        format.LineSpacingMultiple = 1;
    } else if (n.Twips != int32_t(0x80000000) && n.Twips > 0) {
        // A real length is stored in twips with the multiple switched off. The cap of 31680, 22
        // inches, also keeps the value within 16 bits.
        format.LineSpacing = int16_t(std::min(n.Twips, 31680));
        format.LineSpacingMultiple = 0;
    }
}

// ---- formats

/// Sizes of the font-size keywords, half-points.
static constexpr std::pair<std::string_view, int32_t> SizeKeywords[] = {
    {"xx-small", 15}, {"x-small", 20}, {"small", 24},    {"medium", 27},
    {"large", 36},    {"x-large", 48}, {"xx-large", 72},
};

/// 1/1024 half-points are held within the sizes a font can have, at every step.
static int64_t HoldSize(double size)
{
    // The upper limit is four times the 2000 half-points allowed at the end, so "larger" and
    // "smaller" can pass beyond the final range and come back, while long chains of steps cannot
    // overflow.
    return int64_t(std::clamp(size, 1.0, 2000.0 * 1024 * 4));
}

// Finds the keyword nearest to the size and moves by the gap to its neighbour, keeping the
// distance from the keyword. 30 half-points is nearest to medium, 27: larger adds 36 - 27 and
// gives 39, smaller takes away 27 - 24 and gives 27. Sizes are in 1/1024 half-points.
static int64_t StepSize(int64_t size, bool larger)
{
    size_t closest = 0;
    for (size_t k = 0; k < std::size(SizeKeywords); ++k)
        if (std::abs(SizeKeywords[k].second * 1024 - size) <=
            std::abs(SizeKeywords[closest].second * 1024 - size))
            closest = k;
    // Past the last keyword there is no gap to use, so the size grows by a third; below the first
    // one it shrinks to three quarters.
    if (larger)
        return closest + 1 == std::size(SizeKeywords)
                   ? HoldSize(double(size) * 133 / 100)
                   : HoldSize(double(
                         size + (SizeKeywords[closest + 1].second - SizeKeywords[closest].second) * 1024));
    return closest == 0
               ? HoldSize(double(size) * 75 / 100)
               : HoldSize(
                     double(size - (SizeKeywords[closest].second - SizeKeywords[closest - 1].second) * 1024));
}

// Needs a row: callers test m_row first, directly or through structuralCell. A cell number beyond
// the table's limit is held at the last cell, so surplus cells write there and not outside the
// array.
model::TTableCell& THtmlConverter::CurrentCell()
{
    return m_row->Cells[size_t(std::clamp(m_cell, 0, MaxTableCells - 1))];
}

void THtmlConverter::SetCellBorders(std::string_view value, int sides)
{
    // sides: a bit per side, 1 left, 2 top, 4 right, 8 bottom.
    SplitCssValue(value, m_borderTokens);
    // Each token is tried as a line style, a colour and a width, so their order is free: "1px
    // solid red" and "red 1px solid" give the same border. The list is separate from m_sides
    // because ComputeHtmlFormats calls this while walking the result of FourSides.
    for (const std::string_view token : m_borderTokens) {
        int32_t style = -1;
        if (token == "none" || token == "hidden" || token == "initial")
            style = NoBorderStyle;
        else if (token == "dotted" || token == "dashed" || token == "solid" || token == "double" ||
                 token == "groove" || token == "ridge" || token == "inset" || token == "outset")
            style = 1;
        int32_t color = -1;
        const bool isColor = ParseCssColor(token, color);
        const TCssNumber width = ParseCssLength(token, m_baseChar[CharAttr::Size]);
        for (int side = 0; side < 4; ++side) {
            if (!(sides & (1 << side)))
                continue;
            TBorder& border = CurrentCell().Borders[side];
            if (style >= 0)
                border.Style = style;
            // Pure black becomes the automatic colour; other colours are stored as they are.
            if (isColor)
                border.Color = color == 0 ? AutoColor : color;
            // A width of zero or less changes nothing, and one inch is the most a border can get.
            if (width.Valid && width.Twips != int32_t(0x80000000) && width.Twips > 0)
                border.Width = std::min(width.Twips, 1440);
        }
    }
}

// Expands a one-to-four value shorthand to four tokens in CSS order: top, right, bottom, left.
// With no token, or more than four, the result is empty and the declaration has no effect. The
// reference is to m_sides, so the next call overwrites it.
const std::vector<std::string_view>& THtmlConverter::FourSides(std::string_view value)
{
    SplitCssValue(value, m_sides);
    m_sides.erase(std::remove(m_sides.begin(), m_sides.end(), std::string_view()), m_sides.end());
    switch (m_sides.size()) {
    case 1: {
        // The token is copied first because assign must not be given a reference into the very
        // vector it refills.
        const std::string_view all = m_sides[0];
        m_sides.assign(4, all);
        break;
    }
    case 2: {
        // The first value is for top and bottom, the second for right and left: "1em 0" becomes
        // "1em", "0", "1em", "0".
        const std::string_view vertical = m_sides[0], horizontal = m_sides[1];
        m_sides.push_back(vertical);
        m_sides.push_back(horizontal);
        break;
    }
    case 3: {
        // Of three values the left side is missing and takes the right one's.
        const std::string_view horizontal = m_sides[1];
        m_sides.push_back(horizontal);
        break;
    }
    case 4:
        break;
    default:
        m_sides.clear();
        break;
    }
    return m_sides;
}

// Replays the stack twice. The first pass settles the character format and, with it, the font
// size; the second sets paragraph and cell properties, whose em lengths need that finished size.
// The second is left out for inline nodes inside a paragraph that already has text. Character
// properties come from the whole stack, while borders, margins and paddings are limited to the
// entries of one node, as CSS does not inherit them.
void THtmlConverter::ComputeHtmlFormats(THtmlNodeRecord& record)
{
    THtmlNode& node = *record.Node;
    TCharFormat& format = record.Format;
    format = m_baseChar;
    // The size is carried in 1/1024 half-points, so that repeated percentages and em steps do not
    // lose their fractions: 24 half-points start as 24576.
    int64_t size = int64_t(m_baseChar[CharAttr::Size]) << 10;
    int32_t background = AutoColor;
    // Only a td or th that really forms a cell of an open row may write to the cell; one flagged
    // as not structural is treated like other nodes.
    const bool structuralCell = (node.Tag == HtmlTag::Td || node.Tag == HtmlTag::Th) &&
                                !(record.Flags & HtmlNodeFlag::NotStructural) && m_row;
    // A block sets up its paragraph, and so does any node met while the paragraph is empty. An
    // inline node further on must not reset what the paragraph already has.
    m_paragraphApplies =
        ((record.Flags & HtmlNodeFlag::Block) && !(record.Flags & HtmlNodeFlag::LineBreak)) ||
        m_ctx.Paragraph->Length() == 0;
    // The defaults must be in place before the first pass, since a line height is written to the
    // paragraph during it.
    if (m_paragraphApplies)
        DefaultParFormat(m_ctx.Paragraph->Format());

    for (int32_t e = 0; e < m_count; ++e) {
        const TEntry& entry = m_stack[size_t(e)];
        const std::string& value = entry.Lower;
        // The size reached so far, which is what em in a font size refers to. It is kept at 1 or
        // more.
        const int32_t halfPoints = int32_t(std::max<int64_t>(size >> 10, 1));
        switch (entry.Code) {
        case CssProp::Background: {
            SplitCssValue(value, m_tokens);
            // Goes from the last token to the first, so the first colour in the value is the one
            // that stays. Tokens that are no colour, such as a position or "no-repeat", leave the
            // result alone.
            for (size_t t = m_tokens.size(); t-- > 0;)
                ParseCssColor(m_tokens[t], background);
            break;
        }
        case CssProp::BackgroundColor:
            ParseCssColor(value, background);
            break;
        case CssProp::Color:
            ParseCssColor(value, format[CharAttr::Color]);
            break;
        case CssProp::Quotes: {
            const std::u16string& raw = entry.Value;
            // Collects the strings between pairs of double quotes, from the unlowered value and
            // with blanks intact. A quote without a partner ends the search.
            for (size_t at = raw.find(u'"'); at != std::u16string::npos;) {
                const size_t end = raw.find(u'"', at + 1);
                if (end == std::u16string::npos)
                    break;
                record.Quotes.push_back(raw.substr(at + 1, end - at - 1));
                at = raw.find(u'"', end + 1);
            }
            break;
        }
        case CssProp::TextTransform:
            format[CharAttr::AllCaps] = value == "uppercase" ? 1 : 0;
            break;
        case CssProp::TextDecoration:
        case CssProp::TextDecorationColor:
        case CssProp::TextDecorationLine:
        case CssProp::TextDecorationStyle: {
            SplitCssValue(value, m_tokens);
            const std::vector<std::string_view>& tokens = m_tokens;
            // A new decoration replaces the lines inherited so far, unless it says "inherit". The
            // colour and style properties on their own do not clear anything, as they only refine
            // an existing line.
            if ((entry.Code == CssProp::TextDecoration || entry.Code == CssProp::TextDecorationLine) &&
                std::find(tokens.begin(), tokens.end(), "inherit") == tokens.end()) {
                format[CharAttr::Underline] = 0;
                format[CharAttr::Strike] = 0;
            }
            for (const std::string_view token : tokens) {
                // A style or colour token counts only when an underline is already on. In
                // "underline dotted red" the first token sets 1, the second changes it to the
                // dotted kind, and the third gives the colour.
                if (token == "underline")
                    format[CharAttr::Underline] = 1;
                else if (token == "line-through")
                    format[CharAttr::Strike] = 1;
                else if (format[CharAttr::Underline] != 0 && format[CharAttr::Underline] != Unset) {
                    static constexpr std::pair<std::string_view, int32_t> Styles[] = {
                        {"wavy", 11}, {"solid", 1}, {"dotted", 4}, {"double", 3}, {"dashed", 7}};
                    for (const auto& [name, kind] : Styles)
                        if (token == name)
                            format[CharAttr::Underline] = kind;
                    int32_t color = 0;
                    if (ParseCssColor(token, color))
                        format[CharAttr::UnderlineColor] = color;
                }
            }
            break;
        }
        case CssProp::Font:
        case CssProp::FontFamily:
        case CssProp::FontSize:
        case CssProp::FontStyle:
        case CssProp::FontVariant:
        case CssProp::FontWeight:
        case CssProp::LineHeight: {
            const int32_t code = entry.Code;
            const bool font = code == CssProp::Font;
            // The parts a declaration covers go back to their plain value before its tokens are
            // read, so "font: 12pt arial" also ends inherited bold and italic, and "font-weight:
            // normal" needs no case of its own.
            if (font || code == CssProp::FontFamily)
                format[CharAttr::Font] = m_baseChar[CharAttr::Font];
            if (font || code == CssProp::FontStyle)
                format[CharAttr::Italic] = 0;
            if (font || code == CssProp::FontVariant)
                format[CharAttr::SmallCaps] = 0;
            if (font || code == CssProp::FontWeight)
                format[CharAttr::Bold] = 0;
            SplitCssValue(value, m_tokens);
            const std::vector<std::string_view>& tokens = m_tokens;
            bool sizeSeen = false;
            for (size_t t = 0; t < tokens.size(); ++t) {
                std::string_view token = tokens[t];
                // In the font shorthand the family list follows the size, so after the size the
                // remaining tokens belong together. They were split at blanks and are joined again
                // to restore names such as "courier new".
                if (code == CssProp::FontFamily || (font && sizeSeen)) {
                    std::string joined;
                    for (size_t k = t; k < tokens.size(); ++k) {
                        if (k > t)
                            joined += ' ';
                        joined += tokens[k];
                    }
                    size_t at = 0;
                    for (;;) {
                        const size_t comma = joined.find(',', at);
                        std::string name =
                            joined.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
                        name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
                        while (!name.empty() && name.back() == ' ')
                            name.pop_back();
                        while (!name.empty() && name.front() == ' ')
                            name.erase(0, 1);
                        // Only these two names change the font; other families are passed over and
                        // the base font stays. For "12pt arial, courier new" the list is "arial"
                        // and "courier new", and the second one matches.
                        if (name == "monospace" || name == "courier new") {
                            const int32_t courier = FontAttributeOfName(u"Courier New");
                            // If the font has no attribute value, the base font set above is kept.
                            if (courier != Unset)
                                format[CharAttr::Font] = courier;
                            break;
                        }
                        if (comma == std::string::npos)
                            break;
                        at = comma + 1;
                    }
                    break;
                }
                if ((font || code == CssProp::FontStyle) && (token == "italic" || token == "oblique")) {
                    format[CharAttr::Italic] = 1;
                    continue;
                }
                if ((font || code == CssProp::FontVariant) && token == "small-caps") {
                    format[CharAttr::SmallCaps] = 1;
                    continue;
                }
                if (font || code == CssProp::FontWeight) {
                    int64_t weight = 0;
                    const auto r = std::from_chars(token.data(), token.data() + token.size(), weight);
                    // The whole token must be a number, so that "700" is a weight but "12pt" in a
                    // font shorthand goes on to the size.
                    const bool whole = r.ec == std::errc() && r.ptr == token.data() + token.size();
                    if (whole && weight >= 100 && weight <= 499) {
                        format[CharAttr::Bold] = 0;
                        continue;
                    }
                    // Matches "bolder" as well as "bold". Numbers from 500 up are bold; 100 to 499
                    // were dealt with just before.
                    if ((whole && weight >= 500) || token.rfind("bold", 0) == 0) {
                        format[CharAttr::Bold] = 1;
                        continue;
                    }
                    if (code == CssProp::FontWeight)
                        continue;
                }
                if (font || code == CssProp::FontSize) {
                    if (font) {
                        // "12pt/1.5" holds both size and line height: the part after the slash
                        // goes to the paragraph, and the part before it is read on as the size.
                        const size_t slash = token.find('/');
                        if (slash != std::string::npos) {
                            ApplyCssLineHeight(token.substr(slash + 1), halfPoints);
                            token = token.substr(0, slash);
                        }
                    }
                    bool keyword = false;
                    for (const auto& [name, halfPointsOfName] : SizeKeywords)
                        if (token == name) {
                            size = int64_t(halfPointsOfName) << 10;
                            keyword = true;
                        }
                    if (token == "larger" || token == "smaller") {
                        size = StepSize(size, token == "larger");
                        keyword = true;
                    }
                    if (keyword) {
                        sizeSeen = true;
                        continue;
                    }
                    // Percent and em multiply the size reached so far, so nested elements
                    // compound: 50% inside 50% gives a quarter. The absolute units replace it:
                    // 16px is 16 * 1.5 = 24 half-points, the same as 12pt. Zero and negative sizes
                    // are ignored.
                    const TCssNumber n = ParseCssLength(token, halfPoints);
                    if (n.Valid && n.Number > 0) {
                        switch (n.Unit) {
                        case CssUnit::Percent:
                            size = HoldSize(double(size) * n.Number / 100);
                            break;
                        case CssUnit::Em:
                            size = HoldSize(double(size) * n.Number);
                            break;
                        case CssUnit::Pt:
                            size = HoldSize(n.Number * 2 * 1024);
                            break;
                        case CssUnit::Px:
                            size = HoldSize(n.Number * 1.5 * 1024);
                            break;
                        case CssUnit::Rem:
                            size = HoldSize(double(m_baseChar[CharAttr::Size]) * 1024 * n.Number);
                            break;
                        default:
                            break;
                        }
                        sizeSeen = true;
                    }
                    continue;
                }
                if (code == CssProp::LineHeight)
                    ApplyCssLineHeight(token, halfPoints);
            }
            break;
        }
        default:
            break;
        }
    }
    // Drops the fraction kept during the pass and holds the size within 2 to 2000 half-points, 1
    // to 1000 points.
    format[CharAttr::Size] = int32_t(std::clamp<int64_t>(size >> 10, 2, 2000));
    // A real cell takes the background as its shading. Other nodes get it as a highlight, except
    // where the cell already has that colour; otherwise the text of a shaded cell would be
    // highlighted as well.
    if (structuralCell)
        CurrentCell().Shading.BackColor = background;
    else if (!(m_row && CurrentCell().Shading.BackColor == background))
        format[CharAttr::Highlight] = background;
    // Searches from the node outwards and stops at the first Sub or Sup, so the innermost one
    // decides.
    for (const THtmlNode* n = &node; n; n = n->Container) {
        if (n->Tag == HtmlTag::Sub) {
            format[CharAttr::VerticalPosition] = 2;
            break;
        }
        if (n->Tag == HtmlTag::Sup) {
            format[CharAttr::VerticalPosition] = 1;
            break;
        }
    }
    // White text without a background, or on white, would be invisible on the page, so it becomes
    // automatic. White on another colour is kept.
    if (format[CharAttr::Color] == 0xFFFFFF && (background == AutoColor || background == 0xFFFFFF))
        format[CharAttr::Color] = AutoColor;

    if (!m_paragraphApplies)
        return;
    // Finds the nearest enclosing block element, which may be the node itself; its entries are the
    // ones whose margins and paddings count. Without one, the search ends at the outermost node.
    const THtmlNode* block = &node;
    while (block && !(block->IsElement() && IsHtmlBlock(block->Tag)) && block->Container)
        block = block->Container;
    // Unset tells "not declared" from a declared 0, which matters for the left indent below.
    for (int i = 0; i < 4; ++i)
        m_margins[i] = m_paddings[i] = Unset;
    TParFormat& par = m_ctx.Paragraph->Format();
    const int32_t halfPoints = format[CharAttr::Size];
    for (int32_t e = 0; e < m_count; ++e) {
        const TEntry& entry = m_stack[size_t(e)];
        const std::string& value = entry.Lower;
        const int32_t code = entry.Code;
        // The test relies on the sorted table: the codes from "border" to "border-width" are
        // exactly the border properties. Entries before the cell's own first one belong to its
        // ancestors and are skipped.
        if (code >= CssProp::Border && code <= CssProp::BorderWidth) {
            if (!structuralCell || e < node.Data1)
                continue;
            // Searching from position 7 starts just after "border-", so another dash means a
            // property of one side: "border-left-color" has one, "border-color" does not and goes
            // to the four-sides case.
            const std::string_view name = CssPropertyName(code);
            if (code == CssProp::Border) {
                SetCellBorders(value, 15);
            } else if (name == "border-top" || name == "border-right" || name == "border-bottom" ||
                       name == "border-left" || name.find('-', 7) != std::string_view::npos) {
                // A side property sets its own side.
                const int side = name.find("left") != std::string_view::npos    ? 1
                                 : name.find("top") != std::string_view::npos   ? 2
                                 : name.find("right") != std::string_view::npos ? 4
                                                                                : 8;
                SetCellBorders(value, side);
            } else {
                // Translates the CSS order into side bits: top 2, right 4, bottom 8, left 1.
                // "border-width: 1px 2px" gives top and bottom 15 twips, right and left 30.
                const std::vector<std::string_view>& sides = FourSides(value);
                for (size_t s = 0; s < sides.size(); ++s)
                    SetCellBorders(sides[s], s == 0 ? 2 : s == 1 ? 4 : s == 2 ? 8 : 1);
            }
            continue;
        }
        if (code >= CssProp::Margin && code <= CssProp::PaddingTop) {
            // Takes the margins and paddings from the enclosing block's own entries, Data1 to
            // Data2 inclusive; those of outer blocks are not added.
            if (e < block->Data1 || e > block->Data2)
                continue;
            const bool margin = code <= CssProp::MarginTop;
            int32_t* target = margin ? m_margins : m_paddings; // top, right, bottom, left
            const std::vector<std::string_view>& sides = FourSides(value);
            auto store = [&](int side, std::string_view token) {
                const TCssNumber n = ParseCssLength(token, halfPoints);
                // Negative lengths and percentages are ignored, so an earlier value for that side
                // survives. The cap keeps the result within the 16-bit paragraph fields.
                if (n.Valid && n.Twips != int32_t(0x80000000) && n.Twips >= 0)
                    target[side] = std::min(n.Twips, 31680);
            };
            if (code == CssProp::Margin || code == CssProp::Padding) {
                for (size_t s = 0; s < sides.size(); ++s)
                    store(int(s), sides[s]);
            } else if (!sides.empty()) {
                const std::string_view name = CssPropertyName(code);
                const int side = name.ends_with("top")      ? 0
                                 : name.ends_with("right")  ? 1
                                 : name.ends_with("bottom") ? 2
                                                            : 3;
                // A side property uses its first token, and one without any token is skipped.
                store(side, sides[0]);
            }
            continue;
        }
        if (code == CssProp::TextAlign) {
            static constexpr std::pair<std::string_view, ParAlign> Aligns[] = {
                {"left", ParAlign::Left},
                {"center", ParAlign::Center},
                {"right", ParAlign::Right},
                {"justify", ParAlign::Justify}};
            // A value not in the list leaves the alignment from earlier entries or the defaults.
            for (const auto& [name, align] : Aligns)
                if (value == name)
                    par.Alignment = align;
        } else if (code == CssProp::TextIndent) {
            // A percentage refers to the text width: 10% of 9000 twips is 900. Other lengths may
            // be negative, which gives a hanging first line. Both are clamped before they are
            // narrowed to 16 bits.
            const TCssNumber n = ParseCssLength(value, halfPoints);
            if (n.Valid && n.Unit == CssUnit::Percent && n.Number >= 0)
                par.FirstIndent = int16_t(std::clamp<int32_t>(
                    host::MulDiv(m_textWidth, int32_t(std::min<int64_t>(host::Round(n.Number), 100000)), 100),
                    -31680, 31680));
            else if (n.Valid && n.Twips != int32_t(0x80000000))
                par.FirstIndent = int16_t(std::clamp(n.Twips, -31680, 31680));
        } else if (code == CssProp::VerticalAlign && structuralCell) {
            if (value == "top")
                CurrentCell().VerticalAlignment = model::TCellVAlign::Top;
            else if (value == "middle")
                CurrentCell().VerticalAlignment = model::TCellVAlign::Center;
            else if (value == "bottom")
                CurrentCell().VerticalAlignment = model::TCellVAlign::Bottom;
        }
    }
    auto zero = [](int32_t v) {
        return v == Unset ? 0 : v;
    };
    // Without a declared left margin the paragraph keeps its default indent. A declared 0 does set
    // it.
    if (m_margins[3] != Unset)
        par.LeftIndent = int16_t(m_margins[3]);
    // Margin and padding of the block are added into one spacing, as the paragraph has a single
    // field for each end: a margin of 240 and a padding of 75 give 315. Undeclared sides count as
    // 0.
    par.SpaceBefore = int16_t(std::min(zero(m_margins[0]) + zero(m_paddings[0]), 31680));
    par.SpaceAfter = int16_t(std::min(zero(m_margins[2]) + zero(m_paddings[2]), 31680));
    par.List = m_list ? uint32_t(m_list->Handle()) : 0;
    par.ListLevel = m_list ? int8_t(std::clamp(m_level, 0, 8)) : UnsetByte;
    if (m_row)
        par.InTable = 1;
    // The indents of the list level replace those from CSS, so this must come after the margins
    // and the text indent. The level is held within 0 to 8.
    if (m_list) {
        const TParFormat& level = m_list->Levels[size_t(std::clamp(m_level, 0, 8))].LevelParFormat;
        par.FirstIndent = level.FirstIndent;
        par.LeftIndent = level.LeftIndent;
    }
    // The nearest heading around the node, or the node itself, gives the paragraph its built-in
    // heading style: H1 asks for 1, H3 for 3. If the style is not found, the paragraph's style is
    // left alone.
    for (const THtmlNode* n = &node; n; n = n->Container)
        if (n->Tag >= HtmlTag::H1 && n->Tag <= HtmlTag::H9) {
            const int32_t style = m_ctx.Styles->IndexOfBuiltIn(n->Tag - HtmlTag::H1 + 1);
            if (style >= 0)
                par.Style = int16_t(style);
            break;
        }
    if (structuralCell) {
        // The order changes here: m_paddings is top, right, bottom, left, while m_cellPadding is
        // left, top, right, bottom.
        m_cellPadding[0] = zero(m_paddings[3]);
        m_cellPadding[1] = zero(m_paddings[0]);
        m_cellPadding[2] = zero(m_paddings[1]);
        m_cellPadding[3] = zero(m_paddings[2]);
    }
}

} // namespace packages
