#pragma once

// Shapes made from picture files, copies of shapes, the z-order of new floating shapes and the
// reduction of a picture's colours.

#include "model/DocTypes.h"
#include "model/TDocGraphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TShape;
} // namespace model

namespace editing {

/// The kind CreateShapeFromPictureFile is given to find the file's kind itself.
constexpr model::TPictureKind DetectPictureKind = model::TPictureKind::None;

/// Options of CreateShapeFromPictureFile (bits).
namespace PictureFileOption {
enum : uint32_t {
    NoMessage = 1,     ///< no error message
    PngAsIs = 2,       ///< a PNG file is attached without decoding, its size from its header
    FreeAspect = 4,    ///< the aspect ratio is not locked
    AttachInPlace = 8, ///< the file itself becomes the backing file
};
}

/// A new inline shape of the document holding the picture of a file of any kind of the picture
/// format table (graphics/PictureFormats.h): for DetectPictureKind the kind is found from the
/// file's first bytes, else from its extension; when the kind's decoder fails, the others are
/// tried in the table's order. Its natural size is the picture's pixels x 15 twips.
/// nullptr when no decoder reads the file, after the message "Impossible d'ouvrir l'image" unless
/// the NoMessage option is given.
model::TShape* CreateShapeFromPictureFile(model::TDoc& doc, const std::u16string& path,
                                          model::TPictureKind kind, uint32_t options);

/// The same from the bytes of a picture file, kept in a backing file of the shape's own; nullptr
/// (without a message) when no decoder reads them.
model::TShape* CreateShapeFromPictureBytes(model::TDoc& doc, const std::vector<uint8_t>& bytes,
                                           model::TPictureKind kind, uint32_t options);

/// Puts the picture of such bytes in place of a shape's own (the same shape, its code where it
/// stands), with its natural size and a locked aspect ratio, outside undo; false when no decoder
/// reads them, the shape then unchanged.
bool SetShapePictureFromBytes(model::TShape& shape, const std::vector<uint8_t>& bytes,
                              model::TPictureKind kind);

/// The story a shape belongs to: that of its anchor paragraph; one not anchored yet belongs to
/// the header and footer story while a header or footer is being edited, else to the main text.
model::TStory StoryOfShape(model::TDoc& doc, const model::TShape& shape);
/// The next free z value for a new floating shape of a story. The shapes of headers and footers
/// are numbered apart from those of the other stories, which all lie above them.
int32_t NextZOrder(model::TDoc& doc, model::TStory story);
/// The next free z value for a new floating shape outside headers and footers.
int32_t NextZOrder(model::TDoc& doc);
/// Gives a floating shape the next free z value of its story.
void PlaceShapeOnTop(model::TDoc& doc, model::TShape& shape);

/// Reduces a shape's picture to 2^(level + 1) colours when it has more: the shape gets a new PNG
/// picture, the exchange recorded for undo. False when nothing changed.
bool ReducePictureColors(model::TShape& shape, int level);

/// A copy of a shape made in a document, its picture read again from the original's file.
model::TShape* CopyShape(model::TDoc& doc, const model::TShape& shape);

} // namespace editing
