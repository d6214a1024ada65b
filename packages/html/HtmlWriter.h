#pragma once

// The HTML writer: one page of UTF-8 text with its pictures, for the web-page
// save and for the HTML a copy puts on the clipboard.

#include "host/base/TResult.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace files {
class TSaveContext;
}
namespace model {
class TShape;
}

namespace packages {

/// What the web-page step prepares for the writer, program-wide, for one save.
struct THtmlPage {
    /// The page is the clipboard's: no document type line, fragment markers,
    /// pictures named by their full "file://" address.
    bool Clipboard = false;
    /// The pictures' folder relative to the page, ending with "/"; empty: beside the page.
    std::u16string PicturesFolder;
    /// Relative names of the pictures in the order they were named; with a
    /// background picture, it is the first.
    std::vector<std::u16string> PictureNames;
    /// The entry of PictureNames each shape is written under.
    std::map<const model::TShape*, size_t> ShapeNames;
    /// Page background: a colour (0x80000000 none) and a picture file (empty none).
    int32_t BackgroundColor = int32_t(0x80000000);
    std::u16string BackgroundPicture;
    /// The page's title, keywords and author.
    std::u16string Title, Keywords, Author;
    /// Picture names are numbered from here (NextPictureName).
    int32_t PictureCounter = 1;
    /// Tick count put in front of clipboard picture numbers.
    uint64_t Ticks = 0;
};

/// The page the next HTML save writes (reset by the web-page step).
THtmlPage& CurrentHtmlPage();

/// Writes the save's range as an HTML page; 0 on success, 2 on failure. The
/// page's folder is that of the document's file name (the target).
host::TStatus WriteHtmlDocument(files::TSaveContext& context);

/// The clipboard's "HTML Format" block of a page written in clipboard mode: the
/// header with the byte offsets of the page and of its fragment, then the page.
std::string ClipboardHtmlWithHeader(std::string_view page);

} // namespace packages
