#pragma once

// The user at the dialogs' message boxes: each box's text kept, answered from a queue (OK once it is
// empty).

#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <deque>
#include <string>
#include <vector>

namespace dialogs::test {

class TAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    TAnsweringBoxes() { platform::Services().Install(this); }
    ~TAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        if (Answers.empty())
            return platform::ModalResult::Ok;
        const platform::ModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<std::string> Texts;
    std::deque<platform::ModalResult> Answers;
};

} // namespace dialogs::test
