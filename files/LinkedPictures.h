#pragma once

// Pictures that a document links to by a file name or a web address (INCLUDEPICTURE fields). A
// local file is read only when it is safe to read and holds a picture; nothing is fetched from the
// network until the user asks for it, for one document at a time. A linked picture stays linked:
// the writers save its field, never its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
class TField;
class TShape;
} // namespace model

namespace files {

/// The bytes of a local picture file that a document links to, when it may be read: `path` is
/// absolute and names an ordinary file (never a folder, a device or a FIFO, nothing under /proc,
/// /sys or /dev), not reached through a symbolic link that leads into a system folder, of at most
/// MaxPictureFileBytes, whose name ends with the extension of a picture format the program reads
/// and whose first bytes are those of such a format. Empty otherwise; a file whose name is no
/// picture's is never opened.
std::optional<std::vector<uint8_t>> ReadLinkedPictureFile(const std::string& path);

/// The address of a linked picture's field: its first argument that is no switch.
std::u16string LinkedPictureAddress(const model::TField& field);
/// An "http" or "https" address.
bool IsWebAddress(std::u16string_view address);

/// The linked picture's field whose result shows the shape; nullptr for a picture the document
/// holds.
model::TField* LinkOfPicture(model::TDoc& doc, const model::TShape& shape);

/// The linked pictures of a document that wait for their web address: each shows a placeholder.
std::vector<model::TField*> WebPicturesWaiting(model::TDoc& doc);

/// What fetching a document's web pictures came to.
struct TFetchOutcome {
    int32_t Fetched = 0;
    /// Addresses that gave no picture (no answer, an error, bytes of no picture format).
    int32_t Failed = 0;
};
/// Fetches the pictures that wait for their web address, each address once, through the shell's
/// downloader, and shows each in place of its placeholder (the link stays, and is what a save
/// keeps). The document is laid out again when one came. For this document only: nothing changes
/// the options.
TFetchOutcome FetchWebPictures(model::TDoc& doc);

} // namespace files
