#pragma once

#include "model/ColorScheme.h"
#include "platform/settings/BoardPageId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class TSettingsStorage;
struct TViewOptions;
struct TViewControls;

/// Each colour as 8 hexadecimal digits, most significant first; trailing default
/// colours are left out.
std::string ColorSchemeToText(const model::TColorScheme& scheme);
/// All colours default, then each complete group of 8 digits (at most 15) sets one.
model::TColorScheme TextToColorScheme(std::string_view text);

/// The named colour schemes the program offers, in menu order.
std::vector<std::pair<std::string, model::TColorScheme>> ListBuiltInColorSchemes();

/// One interface colour mode: a base colour and a colour scheme.
struct TColorMode {
    uint32_t UIColor = 0xFFFFFF;
    model::TColorScheme Scheme;
    friend bool operator==(const TColorMode&, const TColorMode&) = default;
};
/// The built-in modes: 0 light, 1 dark ("Fantaisie Somnambulesque"), 2 the user's
/// own ("Amours Polaires").
const TColorMode& BuiltInColorMode(int mode);
void CopyColorMode(TColorMode& to, const TColorMode& from);
bool ColorModesEqual(const TColorMode& a, const TColorMode& b);

/// The three live modes, the current one and whether it follows the desktop.
struct TColorModeState {
    std::array<TColorMode, 3> Modes;
    uint8_t Current = 0;
    bool FollowSystem = true;
    friend bool operator==(const TColorModeState&, const TColorModeState&) = default;
};
TColorModeState& ColorModes();
/// Live modes back to the built-in ones (start-up, tests).
void ResetColorModes();
const TColorMode& CurrentColorMode();
/// Keeps a copy of the live modes for a dialog that may be cancelled / puts it back.
void BackupColorModes();
void RestoreColorModes();

/// Makes a mode current and hands its scheme to the colour palette.
void SelectColorMode(int mode);
/// SelectColorMode with the current mode, then everything that draws with the
/// interface colours is refreshed.
void ApplyColorMode();

/// Chooses the palette a document is painted with: the fixed default one while
/// it is in print preview, else the current mode's. Nothing without a document.
void SelectDocColorPalette(bool hasDocument, bool printPreview);

/// True when the desktop asks for dark applications.
bool SystemUsesDarkApps();
/// Replaces the desktop probe (the window layer knows the palette; tests).
void SetSystemDarkModeProbe(std::function<bool()> probe);

/// Reads section "ColorScheme" (the store's key is opened here). `legacyColor`:
/// the command bars' stored custom colour, for settings of 1.3.6.999 or older.
void LoadColorModes(TSettingsStorage& store, uint32_t legacyColor);
/// Writes the modes that differ from the built-in ones into the open section.
void SaveColorModes(TSettingsStorage& store);

/// Where the command-bar band stands in the main window.
namespace BandPosition {
enum : uint8_t { Top = 0, Left = 1, Right = 2 };
} // namespace BandPosition

/// The command-bar position: a `BandPosition` (always top for the classic style).
int GetToolbarPosition(const TViewOptions& view);
/// Makes the control-board page sets consistent after loading.
void ValidateControlBoardPages(TViewOptions& view);
bool IsControlBoardPageActive(const TViewOptions& view, int page);
/// The settings name control-board pages by numbers of their own that never change when pages are
/// added or reordered. The page of a stored number (0 for a number no page has), and back.
int ControlBoardPageOfStoredNumber(int number);
int ControlBoardStoredNumberOfPage(int page);
/// The current pages ("CBTab") and the page sets ("DisCBTabs", "CBTabs2") between the stored
/// numbers and the pages' indexes.
void ControlBoardPagesFromStored(TViewOptions& view);
void ControlBoardPagesToStored(TViewOptions& view);

} // namespace platform
