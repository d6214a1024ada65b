#pragma once

// A control-board host for tests and benchmarks: it opens no window and runs nothing, and records
// what the pages ask of it (the commands they run, the menus they show, the focus and refreshes they
// ask for).

#include "panels/board/TBoardPage.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TRecordingBoardHost : public panels::board::TBoardHost {
public:
    /// The active document the pages see; nullptr: none.
    model::TDoc* Doc = nullptr;
    /// What RunCommand answers: the command ran.
    bool Runs = true;
    /// Every command's hint.
    std::u16string Hint;
    /// Runs inside every command, as a dialog would.
    std::function<void()> OnRun;

    std::vector<platform::TCommandId> Ran;
    std::vector<std::string> Menus;
    int Focused = 0;
    int Updates = 0;

    bool RunCommand(platform::TCommandId id) override
    {
        if (OnRun)
            OnRun();
        Ran.push_back(id);
        return Runs;
    }
    model::TDoc* ActiveDocument() override { return Doc; }
    void ShowContextMenu(std::string_view name, host::TPoint) override { Menus.emplace_back(name); }
    void Dock(panels::TDockPlace) override {}
    std::u16string CommandHint(platform::TCommandId) override { return Hint; }
    bool CommandEnabled(platform::TCommandId) override { return true; }
    bool PaintCommand(graphics::TCanvas&, const host::TRect&, platform::TCommandId, bool) override
    {
        return false;
    }
    int32_t ButtonSize() override { return 24; }
    void FocusDocument() override { ++Focused; }
    void RequestInterfaceUpdate() override { ++Updates; }
};

} // namespace testsupport
