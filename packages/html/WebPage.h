#pragma once

// Saving a document as a web page: picture names, the page's folder of pictures,
// and the copy of a selection as clipboard HTML.

#include "host/base/TResult.h"
#include "model/DocTypes.h"

#include <string>

namespace model {
class TDoc;
class TShape;
} // namespace model

namespace packages {

struct THtmlPage;

/// The title, keywords and author of a document's web page (the document's `WebInfo`).
using TSaveAsWebInfo = model::TSaveAsWebInfo;

/// The web-page options (settings section "SaveAsWeb").
struct TSaveAsWebOptions {
    bool SeparateFolder = true;                    // "SepFldr"
    int32_t BackgroundColor = int32_t(0x80000000); // "BkClr"; 0x80000000 none
    std::u16string BackgroundPicture;              // "BkImg"; empty none
};
/// The program's web-page options, as the option records keep them.
TSaveAsWebOptions WebPageOptions();
void StoreWebPageOptions(const TSaveAsWebOptions& options);

/// The next free picture name of a page: the pictures folder, "Image", the
/// counter in six digits (the tick count in front on the clipboard) and the
/// extension of the picture file, else of the shape's picture kind (".jpg",
/// ".svg", ".png"); names already taken in the page's folder are skipped. The
/// extension keeps only letters and digits.
std::u16string NextPictureName(THtmlPage& page, const std::u16string& pageFolder, const model::TShape* shape,
                               const std::u16string& pictureFile);
/// Names the background picture and every picture of the main text and the
/// notes (of the selection on the clipboard), in the order they are met.
void AssignPictureNames(model::TDoc& doc, THtmlPage& page, const std::u16string& pageFolder);

/// Writes the document as the page `fileName` with the options' pictures folder
/// and background; the title, keywords and author come from the document's web
/// information, else from its properties. The writer's result.
host::TStatus SaveWebPage(model::TDoc& doc, const std::u16string& fileName, const TSaveAsWebOptions& options);

/// The command "Enregistrer comme page Web": asks for the page's file (the
/// document's name with ".htm"), shows the web-page dialog and saves the page
/// there. Cancelling the dialog puts the options and the document's web
/// information back. False when cancelled or when the page was not written.
bool SaveAsWebPageCommand(model::TDoc& doc);

/// The HTML a copy puts on the clipboard for a private document holding the
/// copied selection: the page written in clipboard mode ("clip.htm" of the
/// folder "CrvClip" in the temporary folder, made anew), with its fragment
/// markers. Empty when it could not be written.
std::string CopyAsHtml(model::TDoc& selection);

} // namespace packages
