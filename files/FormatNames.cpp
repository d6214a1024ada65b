#include "files/FormatNames.h"

namespace files {

static constexpr std::string_view Names[] = {
    "Document RTF",     "Document MS Word DOC", "Document MS Word DOCX",
    "OpenDocument ODF", "Document COD crypté",  "Document MS Write",
    "Texte pur",
};

std::string_view FormatDisplayName(int32_t format)
{
    if (format < 0 || format >= int32_t(std::size(Names)))
        return {};
    return Names[format];
}

int32_t FormatOfDisplayName(std::string_view name)
{
    for (int32_t i = 0; i < int32_t(std::size(Names)); ++i)
        if (Names[i] == name)
            return i;
    return -1;
}

} // namespace files
