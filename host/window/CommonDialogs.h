#pragma once

// The desktop's common dialogs: opening and saving files and choosing a colour, run modally over the
// program's windows, and the standard icons of message boxes.

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"
#include "host/window/WindowTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class TDeviceContext;

/// What an open or save dialog is asked to show.
struct TFileDialogRequest {
    THwnd Owner{};
    bool Save = false;
    bool MultiSelect = false;
    bool FileMustExist = false;
    bool OverwritePrompt = false;
    /// Shows folders only and answers the folder chosen (an open dialog; no filter, no name box).
    bool PickFolder = false;
    std::u16string Title;
    /// Pairs of description and patterns separated by "|"; patterns are separated by ";".
    std::u16string Filter;
    int32_t FilterIndex = 1; ///< 1-based
    std::u16string Folder;
    std::u16string FileName; ///< pre-selected; a bare name or a path
    /// The dialog's outer rectangle on the screen; an empty one leaves the desktop's placement.
    TRect Bounds;
    /// Told while the dialog runs: the chosen type (1-based), the folder shown, the file selected.
    std::function<void(int32_t filterIndex)> OnTypeChange;
    std::function<void(const std::u16string& folder)> OnFolderChange;
    std::function<void(const std::u16string& path)> OnSelectionChange;
    /// The width of an area of the program's own at the right of the standard controls, as high as
    /// they are; 0 for none. The area is a window of the program that lives while the dialog runs:
    /// its owner puts child windows in it.
    int32_t ExtraAreaWidth = 0;
    /// Told with the area once the dialog shows and whenever the area moves or changes size.
    std::function<void(THwnd area)> OnLayout;
    /// An open dialog's box that opens the files read-only: its caption (none when empty) and its
    /// first state.
    std::u16string ReadOnlyCaption;
    bool ReadOnly = false;
    /// Told when the user accepts a name in a save dialog (a full path that already carries the
    /// chosen type's extension when the name had none), before the question about replacing an
    /// existing file: it may change the name and the type; false keeps the dialog open.
    std::function<bool(std::u16string& path, int32_t& filterIndex)> OnNameChosen;
};

struct TFileDialogResult {
    bool Accepted = false;
    std::vector<std::u16string> Files; ///< full paths
    int32_t FilterIndex = 1;
    /// The state of the read-only box (false without one).
    bool ReadOnly = false;
    /// The size the user left the dialog at.
    TSize FinalSize;
};

/// Runs an open or save dialog (the program's own look, French through Qt's translations). Patterns
/// match names whatever their case: "*.rtf" lists "LETTRE.RTF". In a save dialog a name typed
/// without extension takes the extension of the chosen type's first pattern, and choosing another
/// type puts that type's extension in place of the name's.
TFileDialogResult RunFileDialog(const TFileDialogRequest& request);
/// Replaces the dialog (tests answer it themselves); an empty function restores the real one.
void SetFileDialogRunner(std::function<TFileDialogResult(const TFileDialogRequest&)> runner);
/// Moves the file dialog that runs now (the innermost) to a folder, as if the user had gone there; the
/// name typed stays. False when no dialog runs or the folder does not exist.
bool MoveFileDialogTo(std::u16string_view folder);
/// Whether a file name shows under a filter's patterns (separated by ";"), case ignored: the rule the
/// dialog's list follows.
bool FilterPatternMatches(std::u16string_view patterns, std::u16string_view name);
/// The extension, without its dot, of a filter's first pattern when it is "*.ext" with no wildcard
/// in "ext"; empty otherwise ("*.*", "*", "a*.txt").
std::u16string FilterDefaultExtension(std::u16string_view patterns);

/// Runs the colour dialog with its 16 custom colours (COLORREF; read and written back). True when the
/// user chose a colour, which `color` then holds.
bool RunColorDialog(THwnd owner, TColorRef& color, std::array<TColorRef, 16>& customColors);
void SetColorDialogRunner(
    std::function<bool(TColorRef& color, std::array<TColorRef, 16>& customColors)> runner);

/// The system icons of message boxes: IDI_HAND 32513, IDI_QUESTION 32514, IDI_EXCLAMATION 32515,
/// IDI_ASTERISK 32516. Their size is SM_CXICON.
constexpr int32_t IDI_HAND = 32513, IDI_QUESTION = 32514, IDI_EXCLAMATION = 32515, IDI_ASTERISK = 32516;
/// Draws a system icon of the style into a rectangle of the device context; false for another id.
bool DrawStandardIcon(TDeviceContext& dc, const TRect& rect, int32_t iconId);

} // namespace host
