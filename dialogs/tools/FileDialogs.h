#pragma once

// The dialogs that loading and saving ask for: the document save dialog with its filter of the formats
// the program writes and its preview, the picture save dialog, the passwords, the properties asked
// before a first save and the text encodings.

#include "model/DocTypes.h"

#include <cstdint>
#include <string>

namespace files {
class TFileDialogs;
}

namespace dialogs {

/// The save dialog's filter: "%s (*.%s)|*.%s" for each format the program writes, in code order.
std::string SaveDocumentFilter();
/// The 1-based index of a writable format in that filter, and back; an unwritable format gives the
/// index of RTF, an index outside the filter gives RTF.
int32_t FormatToSaveFilterIndex(model::DocFormat format);
model::DocFormat SaveFilterToFormat(int32_t index);
/// What a name accepted in the document save dialog saves: the file and its format, or a refusal.
struct TSaveNameChoice {
    std::u16string FileName;
    model::DocFormat Format = model::DocFormat::Rtf;
    /// The name's extension is that of a format the program reads but cannot write.
    bool Refused = false;
};
/// The name typed in the save dialog with the type chosen there (its 1-based index): a name without
/// extension takes the type's; an extension of a writable format is followed, whatever the type
/// (".doc" saves a DOC file); one of a format the program only reads is refused; any other
/// extension is kept and the type's added ("M. Dupont" becomes "M. Dupont.rtf").
TSaveNameChoice ResolveSaveName(std::u16string_view typed, int32_t filterIndex);
/// The folder a save dialog starts in for a proposed name: its own folder when it exists or can be
/// made, else the desktop's documents folder; with a final "/".
std::u16string SaveStartFolder(std::u16string_view proposedName);

/// A filter of the picture types (0 ".bmp" ... 5 ".png", 6 ".svg" with `withSvg`), with the entry of
/// every picture type and the entry of every file when `withAll`.
std::string BuildPictureFilter(bool withSvg, bool withAll);

/// The dialogs that loading and saving ask for, which the program installs in the files library.
files::TFileDialogs& FileDialogs();

} // namespace dialogs
