#pragma once

// What the shell's tests share: message boxes recorded and answered.

#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// Records every message box and answers OK, for the time it lives.
class TBoxLog final : public platform::TMessageBoxPresenter {
public:
    TBoxLog() { platform::Services().Install(this); }
    ~TBoxLog() override { platform::Services().Uninstall(this); }
    int ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace shell
