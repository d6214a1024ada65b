#include "platform/system/MessageBoxes.h"

#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"

#include <string>

namespace platform {

TMessageBoxPresenter::~TMessageBoxPresenter() = default;

int ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons)
{
    return Services().MessageBoxes().ShowMessageBox(text, kind, buttons);
}

int TMessageBoxPresenter::ShowOptionalMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons, int,
                                                 bool& dontAskAgain)
{
    dontAskAgain = false;
    return ShowMessageBox(text, kind, buttons);
}

namespace {

constexpr uint16_t YN = MessageButtons::Yes | MessageButtons::No;
constexpr uint16_t YNC = YN | MessageButtons::Cancel;
constexpr uint16_t NI = MessageButtons::No | MessageButtons::Ignore;
constexpr uint16_t O = MessageButtons::Ok;

constexpr uint16_t OptionalButtons[OptionalMessageTotal] = {
    YN, YN, YN,  YNC, YN,  NI, YN, YN, 0,  YN, YN, YN, YN, YN, YN, YN, YN, YN, YNC, YNC, YNC, O, YN,
    YN, YN, YN,  YNC, YNC, YN, O,  YN, YN, YN, YN, YN, YN, YN, YN, YN, O,  YN, YN, YN, O,   YN,  O};

constexpr int ButtonResults[] = {ModalResult::Yes,   ModalResult::No, ModalResult::Ok, ModalResult::Cancel,
                                 ModalResult::Abort, ModalResult::Retry, ModalResult::Ignore, 8, 9, 10, ModalResult::None};
constexpr int ButtonCount = int(sizeof(ButtonResults) / sizeof(ButtonResults[0]));

bool g_forceNext = false;

} // namespace

uint16_t OptionalMessageButtons(int messageNo)
{
    return messageNo >= 0 && messageNo < OptionalMessageTotal ? OptionalButtons[messageNo] : 0;
}

int ModalResultOfButton(int index)
{
    return index >= 0 && index < ButtonCount ? ButtonResults[index] : ModalResult::None;
}

int AskConfirmation(std::string_view text, TMessageKind kind, int messageNo)
{
    const uint16_t buttons = OptionalMessageButtons(messageNo);
    const bool forced = g_forceNext;
    g_forceNext = false;
    if (forced || messageNo < 0 || messageNo >= OptionalMessageTotal)
        return ShowMessageBox(text, kind, buttons ? buttons : MessageButtons::Ok);
    uint8_t& kept = GeneralOptions().OptionalMessageAnswers[size_t(messageNo)];
    if ((kept & 0x80) != 0) {
        // A kept answer that names no button of the set counts as not kept.
        const int index = kept & 0x7F;
        if (index < ButtonCount && (buttons & (1u << index)) != 0)
            return ModalResultOfButton(index);
    }
    bool dontAskAgain = false;
    const int result = Services().MessageBoxes().ShowOptionalMessageBox(text, kind, buttons, messageNo, dontAskAgain);
    if (dontAskAgain) {
        for (int index = 0; index < ButtonCount; ++index)
            if ((buttons & (1u << index)) != 0 && ButtonResults[index] == result)
                kept = uint8_t(0x80 | index);
    }
    return result;
}

void ForceNextConfirmation()
{
    g_forceNext = true;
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
