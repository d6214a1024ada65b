#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The command-line switches, numbered as the program refers to them.
enum class TSwitch : uint8_t {
    Print = 0,            ///< "p": print the files named on the command line
    PrintTo = 1,          ///< "pt": print the file that follows to a named printer
    NoPrintDialog = 2,    ///< "npd"
    DontCreateNewDoc = 3, ///< "n"
    Restored = 4,         ///< "r": main window in normal state
    Maximized = 5,        ///< "m"
    DontLoadSettings = 6, ///< "dls": default options
    DontSaveSettings = 7, ///< "dss"
    FullScreen = 8,       ///< "fs"
    SettingsFileName = 9, ///< "sfn": the next argument names the settings file
    ShutDown = 10,        ///< "sd": close when the start-up has finished (takes the next argument)
    Uninstall = 11,       ///< "ui" (takes the next argument)
};
constexpr uint8_t SwitchCount = 12;
constexpr uint8_t NoSwitch = 255;

/// The short and long name of a switch.
const char* SwitchShortName(TSwitch which);
const char* SwitchLongName(TSwitch which);

/// Sets the arguments of the program (without the program's own name); the
/// start-up code passes argv, tests their own lists.
void SetCommandLineArguments(std::vector<std::u16string> arguments);
const std::vector<std::u16string>& CommandLineArguments();

/// The switch an argument names: "-" followed by a short or long name, case
/// ignored; NoSwitch for anything else ("--dls", "/dls" and file names included).
uint8_t SwitchIndexOf(std::u16string_view argument);
/// True when an argument names the switch.
bool HasCommandLineSwitch(TSwitch which);
/// Position (from 1) of the first argument that is "-" followed by the name,
/// case ignored; 0 when none.
size_t FindSwitchArgument(std::string_view name);
/// The argument after the switch (short name first, then long) as typed;
/// nullopt when the switch is missing or is the last argument.
std::optional<std::u16string> RawSwitchValue(TSwitch which);
/// `RawSwitchValue` made an absolute path; the default when there is none.
std::u16string GetSwitchValue(TSwitch which, std::string_view defaultValue);

/// An argument as an absolute, lexically normal path (relative to the current folder).
std::u16string NormalizeLongPath(std::u16string_view argument);

/// What the files named on the command line are for.
enum class TStartupOpenMode : uint8_t { NoFiles = 0, Open = 1, Print = 2 };

/// What the start-up code takes from the command line.
struct TStartupCommandLine {
    /// Files to open or print, in argument order, as absolute paths.
    std::vector<std::u16string> Files;
    /// Every switch as typed, each after one space, a value after its switch in
    /// double quotes: passed on when the program starts itself again.
    std::u16string SwitchText;
    /// "PrintTo" was given: Files holds its one file, PrinterArguments the rest.
    bool PrintTo = false;
    std::vector<std::u16string> PrinterArguments;
    TStartupOpenMode OpenMode = TStartupOpenMode::NoFiles;
};
TStartupCommandLine ParseStartupArguments();

/// Whether one of the arguments asks for the usage ("--help", "-help", "-h" or "-?"): the program then
/// prints `UsageText` and ends without opening a window.
bool AsksForUsage(const std::vector<std::u16string>& arguments);
/// The usage, in French: how to name the files and every switch with its short and long name.
std::string UsageText();

} // namespace platform
