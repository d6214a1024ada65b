/*
 * Fills message patterns in one pass over the pattern, so a "%s" inside an inserted text is not
 * expanded.
 */
#include "dialogs/DialogText.h"

namespace dialogs {

std::u16string FillPlaceholders(std::u16string_view pattern,
                                std::initializer_list<std::u16string_view> values)
{
    std::u16string out;
    auto value = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // "%s/%s" with the single value "a" gives "a/%s".
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace dialogs
