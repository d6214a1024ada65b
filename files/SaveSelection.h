#pragma once

// Saving part of a document: a selection to its own file, the pictures of a
// selection to picture files.

#include "files/SaveCommands.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
class TShape;
} // namespace model

namespace files {

/// How pictures saved one after the other are named: a pattern with two "%s"
/// (the counter, then the extension), the counter and its digit count.
struct TPictureNaming {
    std::u16string Pattern = u"Image%s%s";
    int32_t Counter = 0;
    int32_t Digits = 1;
};
/// The process-wide naming of the picture commands.
TPictureNaming& PictureNaming();

/// Advances the counter (after the largest integer it returns to 1) and fills
/// the pattern with it, written with leading zeros to the digit count.
std::u16string NextPictureName(TPictureNaming& naming, std::u16string_view extension);
/// A name chosen in the dialog sets the naming of the following pictures: its
/// trailing digits become the counter and their count the digit count.
void TakeNamingFromChosenName(TPictureNaming& naming, std::u16string_view chosenName, bool singleShape);

/// The extension, with its dot, of an entry of the picture save dialog (".png" for another).
std::u16string PictureExtension(int32_t format);

/// Saves pictures: the first through the save dialog, the others under the next
/// free numbered names in the same folder and format. A picture that cannot be
/// written is reported and ends the command. Returns how many were written.
int32_t SavePictures(model::TDoc& doc, const std::vector<model::TShape*>& pictures);

/// Writes the selection to a file in a format (a selection of several ranges or
/// of shapes through a clip bank); true when written.
bool SaveSelectionToFile(model::TDoc& doc, const std::u16string& fileName, model::DocFormat format);

/// The first name of a pattern with "%d" for n = 1, 2, ... that names no file.
std::u16string FreeInsertName(std::u16string_view pattern);

/// What Save as Insert remembers between calls: the last insert written and
/// the subfolders of the inserts folder last used for text and for pictures.
struct TInsertMemory {
    std::u16string LastPath;
    std::u16string TextSubfolder;
    std::u16string PictureSubfolder = u"Images";
};
TInsertMemory& InsertMemory();

/// The folder of `path` relative to the inserts folder (which ends in "/"),
/// without its final "/"; empty when `path` lies directly in it or outside it.
std::u16string InsertSubfolderOf(std::u16string_view insertsFolder, std::u16string_view path);
/// Whether a file lies in the inserts folder or one of its subfolders; a path
/// that climbs with ".." never does.
bool IsInInsertsFolder(std::u16string_view insertsFolder, std::u16string_view path);
/// A file name from the selection's text: its first range up to the end of its
/// first paragraph, without trailing word delimiters, at most 50 characters,
/// with the characters that cannot stand in a file name replaced.
std::u16string SuggestInsertName(model::TDoc& doc);
/// The extension of a document format (".rtf" ...).
std::u16string_view DocumentExtension(model::DocFormat format);

/// Save as Insert: the selection, or `picture` when the selection is that one
/// picture, is saved in the inserts folder.
CommandResult SaveAsInsert(model::TDoc& doc, model::TShape* picture);

} // namespace files
