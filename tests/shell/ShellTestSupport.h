#pragma once

// What the shell's tests share: message boxes recorded and answered, small files read and written,
// the main window and dispatcher put away after a test.

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// Frees the dispatcher and the main window a test made, drops the messages they left queued and
/// lets the next test's application run again.
inline void PutAwayMainForm(TMainForm*& main)
{
    FreeDocDispatcher();
    platform::App().SetMainForm(nullptr);
    delete main;
    main = nullptr;
    host::TMsg msg;
    while (host::PeekMessage(msg, host::NullHwnd, 0, 0, host::PM_REMOVE | host::PM_NOYIELD)) {
    }
    platform::App().ResetQuitState();
}

inline std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Writes a file, making its folders.
inline void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Records every message box, for the time it lives, and answers with the next scripted answer,
/// else with `Default` (OK unless given).
class TBoxLog final : public platform::TMessageBoxPresenter {
public:
    explicit TBoxLog(int defaultAnswer = platform::ModalResult::Ok) : Default(defaultAnswer)
    {
        platform::Services().Install(this);
    }
    ~TBoxLog() override { platform::Services().Uninstall(this); }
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

} // namespace shell
