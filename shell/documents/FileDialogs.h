#pragma once

// The main window's save dialogs for loading and saving: the document save dialog with its filter of
// the formats the program writes, and the picture save dialog.

#include "model/DocTypes.h"

#include <cstdint>
#include <string>

namespace files {
class TFileDialogs;
}

namespace shell {

/// The save dialog's filter: "%s (*.%s)|*.%s" for each format the program writes, in code order.
std::string SaveDocumentFilter();
/// The 1-based index of a writable format in that filter, and back; an unwritable format gives the
/// index of RTF, an index outside the filter gives RTF.
int32_t FormatToSaveFilterIndex(model::DocFormat format);
model::DocFormat SaveFilterToFormat(int32_t index);
/// A filter of the picture types (0 ".bmp" ... 5 ".png", 6 ".svg" with `withSvg`), with the entry of
/// every picture type and the entry of every file when `withAll`.
std::string BuildPictureFilter(bool withSvg, bool withAll);

/// The dialogs that loading and saving ask for: the save dialogs are the main window's; the password,
/// properties and text-encoding dialogs stay as they were (none of them yet).
files::TFileDialogs& ShellFileDialogs();

} // namespace shell
