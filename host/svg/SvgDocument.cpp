/*
 * Works on SVG as plain text, without building a document tree. One pass copies the text while
 * emptying href values that lead elsewhere; the other looks up width and height in the root tag
 * and turns them into whole pixels.
 */
#include "host/svg/SvgDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace host {

// The prefix must be given in lower case, since only the text is lowered. The cast to uint8_t
// matters because tolower is undefined for negative values.
static bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(uint8_t(text[i])) != prefix[i])
            return false;
    return true;
}

std::string RemoveOutsideReferences(std::string_view svg)
{
    std::string out;
    out.reserve(svg.size());
    size_t at = 0;
    // Everything before `at` has already been copied or dropped, and each round moves `at`
    // forward, so the loop ends.
    while (at < svg.size()) {
        const size_t found = svg.find("href", at);
        if (found == std::string_view::npos) {
            out.append(svg.substr(at));
            break;
        }
        // "href" or "xlink:href" as an attribute: spaces, '=', spaces, a quote.
        size_t p = found + 4;
        while (p < svg.size() && std::isspace(uint8_t(svg[p])))
            ++p;
        if (p >= svg.size() || svg[p] != '=') {
            out.append(svg.substr(at, found + 4 - at));
            at = found + 4;
            continue;
        }
        ++p;
        while (p < svg.size() && std::isspace(uint8_t(svg[p])))
            ++p;
        if (p >= svg.size() || (svg[p] != '"' && svg[p] != '\'')) {
            out.append(svg.substr(at, p - at));
            at = p;
            continue;
        }
        const char quote = svg[p];
        const size_t end = svg.find(quote, p + 1);
        // Without a closing quote the value runs to the end of the text.
        const size_t valueEnd = end == std::string_view::npos ? svg.size() : end;
        std::string_view value = svg.substr(p + 1, valueEnd - p - 1);
        while (!value.empty() && std::isspace(uint8_t(value.front())))
            value.remove_prefix(1);
        // The attribute and its opening quote are kept even when the value is dropped:
        // href="a.png" becomes href="", while href="#a" stays whole. The closing quote is copied
        // by the next round, which starts on it.
        out.append(svg.substr(at, p + 1 - at));
        if (!value.empty() && (value.front() == '#' || StartsWithNoCase(value, "data:")))
            out.append(svg.substr(p + 1, valueEnd - p - 1));
        at = valueEnd;
    }
    return out;
}

// The value of an attribute of the root element, empty when it has none.
static std::string_view RootAttribute(std::string_view svg, std::string_view name)
{
    const size_t root = svg.find("<svg");
    if (root == std::string_view::npos)
        return {};
    const size_t close = svg.find('>', root);
    const std::string_view tag =
        svg.substr(root, close == std::string_view::npos ? svg.size() - root : close - root);
    // A match counts only after white space, so "width" is not found inside "stroke-width". The
    // result is a view into `svg` and lives no longer than that text.
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(uint8_t(tag[at - 1])))
            continue;
        size_t p = at + name.size();
        while (p < tag.size() && std::isspace(uint8_t(tag[p])))
            ++p;
        if (p >= tag.size() || tag[p] != '=')
            continue;
        ++p;
        while (p < tag.size() && std::isspace(uint8_t(tag[p])))
            ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\''))
            continue;
        const size_t end = tag.find(tag[p], p + 1);
        if (end == std::string_view::npos)
            return {};
        return tag.substr(p + 1, end - p - 1);
    }
    return {};
}

static int32_t SizeOf(std::string_view value)
{
    constexpr int32_t Default = 100;
    // The copy gives strtod the terminating NUL it needs.
    std::string text(value);
    while (!text.empty() && std::isspace(uint8_t(text.back())))
        text.pop_back();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "px") == 0)
        text.resize(text.size() - 2);
    if (text.empty())
        return Default;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "50%" gives 100. Writing !(v >= 1.0) also turns away
    // NaN, and the upper bound keeps the cast within int32_t; "12.9px" gives 12.
    if (end == text.c_str() || *end != 0 || !(v >= 1.0) || v > 1e9)
        return Default;
    return int32_t(v);
}

TSize SvgNaturalSize(std::string_view svg)
{
    return {SizeOf(RootAttribute(svg, "width")), SizeOf(RootAttribute(svg, "height"))};
}

} // namespace host
