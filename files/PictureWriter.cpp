/*
 * Turns a shape's picture into the bytes of a chosen format and writes them to a file.
 * SavePictureAs maps the dialog entry to a format, gets the bytes from PictureFileBytes or takes
 * the picture's own, and then replaces the file. An empty byte vector stands for failure
 * throughout, and the file is not touched then.
 */
#include "files/PictureWriter.h"

#include "host/base/Utf.h"
#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "graphics/Bitmap.h"
#include "graphics/PictureFormats.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <iterator>

namespace files {

using model::TPictureKind;

std::vector<uint8_t> PictureFileBytes(model::TShape& shape, TPictureKind format)
{
    model::TDocGraphic& picture = shape.Picture();
    const TPictureKind kind = picture.Kind();
    if (kind == TPictureKind::None)
        return {};
    // The picture's own bytes when it has the format; a metafile becomes a Windows one as it is.
    if (format == kind)
        return picture.ReadBackingBytes();
    if (format == TPictureKind::Wmf && kind == TPictureKind::Emf)
        return graphics::WindowsMetafileOf(picture.ReadBackingBytes());
    // Asked before the picture is rendered, so a format without an encoder costs no bitmap.
    const graphics::TPictureFormat* written = graphics::PictureFormatOf(format);
    if (!written || !written->Encode)
        return {};
    // Else the rendering of the picture (a metafile or SVG at the shape's render size).
    std::unique_ptr<host::TDibSection> pixels = picture.CreateBitmap();
    if (!pixels || pixels->IsEmpty())
        return {};
    return written->Encode(*graphics::Bitmap24Of(*pixels));
}

TPictureKind SaveDialogPictureKind(int32_t format)
{
    static constexpr TPictureKind Kinds[] = {TPictureKind::Bmp,  TPictureKind::Emf, TPictureKind::Wmf,
                                             TPictureKind::Jpeg, TPictureKind::Gif, TPictureKind::Png};
    // SaveDialogOwnFile lies just past the table and gives None here, which is why SavePictureAs
    // handles it first.
    return format >= 0 && format < int32_t(std::size(Kinds)) ? Kinds[format] : TPictureKind::None;
}

bool SavePictureAs(model::TShape& shape, const std::u16string& fileName, int32_t format)
{
    std::vector<uint8_t> bytes = format == SaveDialogOwnFile
                                     ? shape.Picture().ReadBackingBytes()
                                     : PictureFileBytes(shape, SaveDialogPictureKind(format));
    // Comes after the bytes are taken: they are a separate vector, so marking the picture unloaded
    // does not affect what is written.
    if (model::PictureMemoryExceeded())
        shape.Picture().SetUnloaded(true);
    if (bytes.empty())
        return false;
    return bool(host::ReplaceFileContents(
        host::Utf16ToUtf8(fileName),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

} // namespace files
