#pragma once

#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <string>
#include <string_view>
#include <vector>

namespace shelltest {

/// Records every message box and answers with the next scripted answer, else `Default`.
class TScriptedBoxes final : public platform::TMessageBoxPresenter {
public:
    explicit TScriptedBoxes(int defaultAnswer = platform::ModalResult::Ok) : Default(defaultAnswer)
    {
        platform::Services().Install(this);
    }
    ~TScriptedBoxes() override { platform::Services().Uninstall(this); }
    int ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        if (Answers.empty())
            return Default;
        const int answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    std::vector<std::string> Texts;
    std::vector<int> Answers;
    int Default;
};

} // namespace shelltest
