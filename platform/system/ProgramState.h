#pragma once

#include <cstdint>

namespace platform {

/// Bits of the program state flag word, shared by the start-up and shell code
/// and the services that must know what the program is doing.
namespace ProgramState {
/// Raised from the registration of the form classes until the main window has
/// handled its own start-up message.
constexpr uint32_t StartupUnderWay = 1u << 0;
/// A long operation that Escape or its own window cancels is running (the autocorrection over a
/// document): the main window's timer holds back its timed work (backups, recovery copies).
constexpr uint32_t LongOperation = 1u << 2;
/// The recent-file list changed and its menu must be rebuilt.
constexpr uint32_t RecentFilesChanged = 1u << 6;
/// The sections page of the control board runs the columns or page setup dialog: the dialog offers
/// only the section at the caret.
constexpr uint32_t SectionPanelScope = 1u << 10;
/// The settings are being written for a copy of the program on a fixed disk:
/// paths on the program's medium keep their full form.
constexpr uint32_t SavingForInstall = 1u << 12;
/// Makes the options writer add bit 21 to the general flag word.
constexpr uint32_t MarkGeneralFlags = 1u << 18;
} // namespace ProgramState

/// The program state flag word.
/// Stays a global: the program's state word, one per process.
uint32_t& ProgramStateFlags();

inline bool HasProgramState(uint32_t bit)
{
    return (ProgramStateFlags() & bit) != 0;
}
inline void SetProgramState(uint32_t bit, bool on)
{
    if (on)
        ProgramStateFlags() |= bit;
    else
        ProgramStateFlags() &= ~bit;
}

/// Raises a bit of the program state for the life of the scope, then puts back what it was.
class TProgramStateScope {
public:
    explicit TProgramStateScope(uint32_t bit) : m_bit(bit), m_was(HasProgramState(bit))
    {
        SetProgramState(bit, true);
    }
    ~TProgramStateScope() { SetProgramState(m_bit, m_was); }
    TProgramStateScope(const TProgramStateScope&) = delete;
    TProgramStateScope& operator=(const TProgramStateScope&) = delete;

private:
    uint32_t m_bit;
    bool m_was;
};

} // namespace platform
