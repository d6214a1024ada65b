// Reads any bytes as a search: the first byte holds the options (match case, whole words,
// wildcards), the rest up to a line feed the find text and after it the text searched, paragraphs
// split at carriage returns. Whatever compiles runs both ways; the thread-list run must find what
// the backtracking walk finds whenever the walk ends within its budget, every occurrence must lie
// in the text and take something, and a run without group references stays within its step bound.

#include "host/base/Utf.h"
#include "editing/search/PatternMatcher.h"
#include "editing/search/SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class TText : public editing::search::TSearchText {
public:
    std::vector<std::u16string> Paragraphs;
    int32_t ParagraphCount() override { return int32_t(Paragraphs.size()); }
    std::u16string_view Paragraph(int32_t p) override { return Paragraphs[size_t(p)]; }
};

bool Same(const editing::search::TMatchResult& a, const editing::search::TMatchResult& b)
{
    return a.Found == b.Found &&
           (!a.Found || (a.Occurrence.Start == b.Occurrence.Start && a.Occurrence.End == b.Occurrence.End));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace editing::search;
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t flags = data[0];
    const std::u16string all =
        host::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const size_t split = all.find(u'\n');
    const std::u16string find = all.substr(0, split);
    TText text;
    std::u16string rest = split == std::u16string::npos ? std::u16string() : all.substr(split + 1);
    size_t from = 0;
    while (true) {
        const size_t cr = rest.find(u'\r', from);
        text.Paragraphs.push_back(
            rest.substr(from, cr == std::u16string::npos ? std::u16string::npos : cr - from) + char16_t(2));
        if (cr == std::u16string::npos)
            break;
        from = cr + 1;
    }

    TPatternOptions options;
    options.Wildcards = flags & 8;
    options.WholeWords = flags & 2;
    TFindPattern pattern;
    std::u16string detail;
    if (!CompileFindText(find, options, pattern, detail))
        return 0;
    TReplacement replacement;
    (void)CompileReplaceText(find, pattern, options.Wildcards, replacement, detail);
    const TPatternMatcher matcher(pattern);
    if (!matcher.IsValid())
        return 0;

    const TSearchSpan scope{{0, 0}, {text.ParagraphCount() - 1, int32_t(text.Paragraphs.back().size())}};
    int64_t characters = 0;
    for (const std::u16string& p : text.Paragraphs)
        characters += int64_t(p.size());
    TMatchOptions run;
    run.MatchCase = flags & 1;
    TMatchOptions walk = run;
    walk.ReferenceWalk = true;
    walk.ReferenceBudgetFactor = 16;
    for (const bool upward : {false, true}) {
        const TMatchResult fast = upward ? matcher.FindBackward(text, scope.End, scope, run)
                                         : matcher.FindForward(text, scope.Start, scope, run);
        if (fast.Found) {
            Check(!(fast.Occurrence.End < fast.Occurrence.Start));
            Check(!(fast.Whole.End < fast.Whole.Start) && fast.Whole.Start < fast.Whole.End);
            Check(!(scope.End < fast.Occurrence.End));
        }
        if (!pattern.UsesGroupReferences && !upward)
            Check(fast.Steps <= 4 * int64_t(matcher.InstructionCount()) * (characters + 2));
        const TMatchResult slow = upward ? matcher.FindBackward(text, scope.End, scope, walk)
                                         : matcher.FindForward(text, scope.Start, scope, walk);
        if (!slow.Interrupted && !fast.Interrupted)
            Check(Same(fast, slow));
    }
    return 0;
}
