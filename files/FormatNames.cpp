/*
 * Converts between file formats and their display names through the model's format table; a name
 * must match exactly, and the first row that fits wins.
 */
#include "files/FormatNames.h"

#include "model/FileExtensions.h"

namespace files {

std::string_view FormatDisplayName(model::DocFormat format)
{
    if (!model::IsFileFormat(format))
        return {};
    return model::FileFormatInfo(format).DisplayName;
}

std::optional<model::DocFormat> FormatOfDisplayName(std::string_view name)
{
    for (const model::TFileFormatInfo& info : model::FileFormats())
        if (info.DisplayName == name)
            return info.Format;
    return std::nullopt;
}

} // namespace files
