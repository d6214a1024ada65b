#pragma once

// Paragraphs of plain text for the matcher, each ending with a paragraph mark, and the occurrence
// a search finds written as text.

#include "editing/search/PatternMatcher.h"

#include <string>
#include <vector>

namespace editing::search {

class TStringText : public TSearchText {
public:
    explicit TStringText(std::vector<std::u16string> paragraphs) : Paragraphs(std::move(paragraphs))
    {
        for (std::u16string& p : Paragraphs)
            p += char16_t(2);
    }
    std::vector<std::u16string> Paragraphs;
    std::vector<int32_t> Stories;
    std::vector<bool> Tables;

    int32_t ParagraphCount() override { return int32_t(Paragraphs.size()); }
    std::u16string_view Paragraph(int32_t p) override { return Paragraphs[size_t(p)]; }
    int32_t StoryOf(int32_t p) override { return Stories.empty() ? 0 : Stories[size_t(p)]; }
    bool InTable(int32_t p) override { return !Tables.empty() && Tables[size_t(p)]; }

    TSearchSpan Everything() const
    {
        return {{0, 0}, {int32_t(Paragraphs.size()) - 1, int32_t(Paragraphs.back().size())}};
    }

    /// The text of a span, paragraph marks written "¶".
    std::u16string TextOf(const TSearchSpan& span) const
    {
        std::u16string out;
        TSearchPosition at = span.Start;
        while (at < span.End) {
            const std::u16string& p = Paragraphs[size_t(at.Paragraph)];
            if (at.Offset >= int32_t(p.size())) {
                at = {at.Paragraph + 1, 0};
                continue;
            }
            const char16_t c = p[size_t(at.Offset)];
            out += c == 2 ? u'¶' : c;
            ++at.Offset;
        }
        return out;
    }
};

} // namespace editing::search
