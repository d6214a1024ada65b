/*
 * Tells whether a word is on the frequent-word list, which exists for one language only. The
 * list's text is turned once into a sorted, duplicate-free vector of lower-case words, and a query
 * lower-cases its word the same way and bisects that vector.
 */
#include "language/spell/PriorityWords.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace language {

namespace {

std::u16string Lower(std::u16string_view word)
{
    std::u16string out(word);
    for (char16_t& c : out)
        c = host::ToLowerChar(c);
    return out;
}

const std::vector<std::u16string>& EnglishWords()
{
    static const std::vector<std::u16string> words = [] {
        std::vector<std::u16string> list;
        const std::string_view text = PriorityWordsEnglishText();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            if (end > start)
                list.push_back(Lower(host::Utf8ToUtf16(text.substr(start, end - start))));
            start = end + 1;
        }
        // IsPriorityWord bisects in this order, which is plain code-unit order and not a
        // language's collation.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }();
    return words;
}

} // namespace

bool IsPriorityWord(model::TLanguageId checkerLanguage, std::u16string_view word)
{
    // Every primary language but 9 answers false here, before the list is even built.
    if (model::PrimaryLanguage(checkerLanguage) != 9 || word.empty())
        return false;
    const std::vector<std::u16string>& words = EnglishWords();
    return std::binary_search(words.begin(), words.end(), Lower(word));
}

} // namespace language
