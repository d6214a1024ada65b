#include "platform/system/MessageBoxes.h"

#include <cstdio>
#include <string>

namespace platform {

TMessageBoxPresenter::~TMessageBoxPresenter() = default;

static TMessageBoxPresenter*& Presenter()
{
    static TMessageBoxPresenter* presenter = nullptr;
    return presenter;
}

void InstallMessageBoxPresenter(TMessageBoxPresenter* presenter)
{
    Presenter() = presenter;
}

int ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons)
{
    if (TMessageBoxPresenter* presenter = Presenter())
        return presenter->ShowMessageBox(text, kind, buttons);
    std::fprintf(stderr, "corvalen: %.*s\n", int(text.size()), text.data());
    if (buttons & MessageButtons::Cancel)
        return ModalResult::Cancel;
    if (buttons & MessageButtons::No)
        return ModalResult::No;
    return ModalResult::Ok;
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
