#pragma once

// What the shell's tests share: message boxes recorded and answered, small files read and written,
// the main window and dispatcher made for a test and put away after it, a folder of the test's own.

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/CommandLine.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// The ids of the commands, in their order: the lists that bars and menus hold.
inline std::vector<int32_t> Ids(std::initializer_list<platform::TCommandId> commands)
{
    std::vector<int32_t> ids;
    for (const platform::TCommandId command : commands)
        ids.push_back(platform::Id(command));
    return ids;
}

/// The main window and the dispatcher, made as the program makes them: no arguments, the services
/// installed, the controls ready and text measured at the layout's height. The control board is
/// hidden: the tests measure the document area without it (its own tests show it). A run is counted
/// already, so the end of start-up offers no personalisation (the first run's offer has its own test).
inline TMainForm* MakeMainForm()
{
    platform::SetCommandLineArguments({});
    platform::ViewOptions().ControlBoard[0] = 0;
    platform::GeneralOptions().RunCount = 1;
    app::InstallServices();
    app::InstallShellServices();
    platform::InitControlFramework();
    platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    auto* main = new TMainForm(nullptr);
    platform::App().SetMainForm(main);
    CreateDocDispatcher();
    return main;
}

/// A new folder for the running test, named after `prefix`, the test and the process.
inline std::filesystem::path MakeTestFolder(const std::string& prefix)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
         std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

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

/// A mono 8-bit wave file at 8 kHz of `bytes` silent samples.
inline std::string SilentWave(uint32_t bytes)
{
    const auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(char(v >> (8 * i)));
    };
    std::string s = "RIFF";
    put32(s, 36 + bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    s += std::string("\x01\x00\x01\x00", 4);
    put32(s, 8000);
    put32(s, 8000);
    s += std::string("\x01\x00\x08\x00", 4);
    s += "data";
    put32(s, bytes);
    return s + std::string(bytes, '\x80');
}

/// Records every message box, for the time it lives, and answers with the next scripted answer,
/// else with `Default` (OK unless given).
class TBoxLog final : public platform::TMessageBoxPresenter {
public:
    explicit TBoxLog(platform::ModalResult defaultAnswer = platform::ModalResult::Ok) : Default(defaultAnswer)
    {
        platform::Services().Install(this);
    }
    ~TBoxLog() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        if (Answers.empty())
            return Default;
        const platform::ModalResult answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    std::vector<std::string> Texts;
    std::vector<platform::ModalResult> Answers;
    platform::ModalResult Default;
};

/// Records the addresses handed to the desktop, for the time it lives, and opens none.
class TLinkRecorder final : public platform::TLinkHost {
public:
    TLinkRecorder() { platform::Services().Install(this); }
    ~TLinkRecorder() override { platform::Services().Uninstall(this); }
    platform::TLinkOpenResult OpenUrl(std::u16string_view url) override
    {
        Opened.emplace_back(url);
        return platform::TLinkOpenResult::Opened;
    }
    bool ActivateOpenDocument(std::u16string_view) override { return false; }
    bool OpenInProgram(std::u16string_view) override { return false; }
    void PutTextOnClipboard(std::u16string_view) override {}
    std::vector<std::u16string> Opened;
};

} // namespace shell
