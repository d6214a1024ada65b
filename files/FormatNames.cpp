#include "files/FormatNames.h"

namespace files {

static constexpr std::string_view Names[model::FileFormatCount] = {
    "Document RTF",     "Document MS Word DOC", "Document MS Word DOCX",
    "OpenDocument ODF", "Document COD crypté",  "Document MS Write",
    "Texte pur",
};

std::string_view FormatDisplayName(model::DocFormat format)
{
    if (!model::IsFileFormat(format))
        return {};
    return Names[int32_t(format)];
}

std::optional<model::DocFormat> FormatOfDisplayName(std::string_view name)
{
    for (int32_t i = 0; i < int32_t(std::size(Names)); ++i)
        if (Names[i] == name)
            return model::DocFormat(i);
    return std::nullopt;
}

} // namespace files
