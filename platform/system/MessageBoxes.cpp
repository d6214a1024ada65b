#include "platform/system/MessageBoxes.h"

#include "platform/Services.h"

#include <string>

namespace platform {

TMessageBoxPresenter::~TMessageBoxPresenter() = default;

int ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons)
{
    return Services().MessageBoxes().ShowMessageBox(text, kind, buttons);
}

std::string FormatMessageText(std::string_view format, std::string_view argument)
{
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

} // namespace platform
