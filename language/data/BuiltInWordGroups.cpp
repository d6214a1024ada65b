/*
 * Returns the built-in English word lists by resource name, compressed anew at each call, and
 * nothing for other names.
 */
#include "language/data/EnglishWordGroups.h"

#include "host/base/Zlib.h"

namespace language {

std::optional<std::string> BuiltInWordGroups(std::string_view name)
{
    if (name == "INFLECTEDFORMS_9")
        return host::DeflateZlib(EnglishInflectedFormsText());
    if (name == "HOMOPHONES_9")
        return host::DeflateZlib(EnglishHomophonesText());
    return std::nullopt;
}

} // namespace language
