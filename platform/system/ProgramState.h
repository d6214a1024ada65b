#pragma once

#include <cstdint>

namespace platform {

/// Bits of the program state flag word, shared by the start-up and shell code
/// and the services that must know what the program is doing.
namespace ProgramState {
/// Raised from the registration of the form classes until the main window has
/// handled its own start-up message.
constexpr uint32_t StartupUnderWay = 1u << 0;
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

} // namespace platform
