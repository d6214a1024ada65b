#pragma once

// What the panels ask of the layers above them: the shell's answers for the find window.

#include "host/base/ServiceRegistry.h"

namespace panels::board {
class TBoardHost;
}

namespace panels {

/// What the find window asks of the application shell.
class TFindWindowShell {
public:
    virtual ~TFindWindowShell();
    /// Whether the find commands open the control board's find page in place of the window: the
    /// user prefers it and the board can show.
    virtual bool FindPageInstead() = 0;
    /// What the window's format bars run their commands through; nullptr when nothing can run them.
    virtual board::TBoardHost* CommandHost() = 0;
};

/// Everything the panels call in the layers above them, one slot per interface. The program
/// installs the real ones at start-up; tests install fakes; a slot nobody filled answers through its
/// null object (the find window, format bars that run nothing). Not owned.
class TPanelsRegistry final : public host::TServiceRegistry {
public:
    TPanelsRegistry();
    ~TPanelsRegistry();

    TFindWindowShell& FindWindow() const { return m_findWindow.Get(); }

    void Install(TFindWindowShell* service) { m_findWindow.Install(service); }
    void Uninstall(const TFindWindowShell* service) { m_findWindow.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TFindWindowShell> m_findWindow;
};

/// The panels' registry of the program.
TPanelsRegistry& Services();

} // namespace panels
