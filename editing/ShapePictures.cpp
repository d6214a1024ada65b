/*
 * Builds shapes from picture bytes, gives floating shapes their z values, copies shapes and
 * reduces picture colours. Both creating functions meet in ShapeFromPictureBytes, which makes a
 * shape, has FillFromPictureBytes detect, decode and attach the picture, and deletes the shape
 * again if that fails. StoryOfShape decides which shapes a z value is counted among, so NextZOrder
 * and PlaceShapeOnTop rest on it. Colour reduction goes through an undo operation that swaps
 * pictures, while creating, filling and copying record nothing here.
 */
#include "editing/ShapePictures.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/ShapeFormatting.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "editing/Services.h"
#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EnhMetafile.h"
#include "host/shell/Files.h"
#include "graphics/ColorReduction.h"
#include "graphics/GifImage.h"
#include "graphics/JpegImage.h"
#include "graphics/Metafile.h"
#include "graphics/PictureFormats.h"
#include "graphics/PngImage.h"
#include "graphics/ShapePictures.h"
#include "model/Keywords.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace editing {

using model::TPictureKind;
using model::TShape;

namespace {

// A twip is 1/1440 inch, so 15 twips a pixel takes pictures at 96 pixels an inch: 200 pixels
// become 3000 twips.
constexpr int32_t TwipsPerPixel = 15;

/// Turns the in-place switch of pictures on for the time of a call.
class TInPlaceScope {
public:
    explicit TInPlaceScope(bool on) : m_saved(model::TDocGraphic::InPlaceAttaching())
    {
        // Passing false does not turn off a switch that an enclosing scope turned on; the
        // destructor puts back the state found here.
        model::TDocGraphic::InPlaceAttaching() = on || m_saved;
    }
    ~TInPlaceScope() { model::TDocGraphic::InPlaceAttaching() = m_saved; }
    TInPlaceScope(const TInPlaceScope&) = delete;
    TInPlaceScope& operator=(const TInPlaceScope&) = delete;

private:
    bool m_saved;
};

// Each shifted byte is widened first, so a high first byte does not run into an int's sign bit.
// PNG stores its sizes this way: 00 00 01 2C reads as 300.
uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

// Gives a shape the picture whose bytes are given; `path` names the file they were read from (its
// extension a hint to their kind; empty for bytes of no file). False when no decoder reads them or
// the picture cannot be kept; the shape is then as it was.
static bool FillFromPictureBytes(TShape& shape, const std::u16string& path, const std::vector<uint8_t>& bytes,
                                 TPictureKind kind, uint32_t options)
{
    // The scope must outlive the AttachFile calls below, which run under the switch; as a local
    // object it also restores the switch on the early returns.
    TInPlaceScope inPlace((options & PictureFileOption::AttachInPlace) != 0);
    if (kind == DetectPictureKind)
        kind = graphics::SniffPictureKind(bytes.data(), bytes.size(), graphics::PictureKindOfExtension(path));

    std::optional<graphics::TDecodedPicture> decoded;
    // A PNG file starts with 8 signature bytes, then the first chunk's 4-byte length and 4-byte
    // type, so the width stands at 16 and the height at 20. The signature decides here, whatever
    // `kind` was asked for.
    if ((options & PictureFileOption::PngAsIs) && bytes.size() >= 24 &&
        graphics::HasPngSignature(bytes.data(), bytes.size())) {
        // The size is capped at 0x7FFFFFFF / 15 = 143165576 pixels so that the multiplication by
        // 15 further down stays within int32_t. The byte list stays empty because AsFile makes the
        // input bytes the ones to keep.
        decoded = graphics::TDecodedPicture{
            {},
            TPictureKind::Png,
            {int32_t(std::min<uint32_t>(BigEndian32(bytes.data() + 16), 0x7FFFFFFF / TwipsPerPixel)),
             int32_t(std::min<uint32_t>(BigEndian32(bytes.data() + 20), 0x7FFFFFFF / TwipsPerPixel))},
            true};
    } else {
        decoded = graphics::DecodePicture(kind, bytes);
    }
    if (!decoded)
        return false;

    model::TDocGraphic& picture = shape.Picture();
    // AsFile means the input is kept unchanged; otherwise the decoder's own bytes are, and they
    // are attached from memory even when a path is known. Neither vector is copied here.
    const std::vector<uint8_t>& kept = decoded->AsFile ? bytes : decoded->Bytes;
    const bool attached = decoded->AsFile && !path.empty()
                              ? picture.AttachFile(path, nullptr, 0, false)
                              : picture.AttachFile(u"", kept.data(), kept.size(), false);
    if (!attached)
        return false;
    picture.SetKind(decoded->Kind);
    shape.Props().NaturalWidth = std::max(decoded->Pixels.Cx, 1) * TwipsPerPixel;
    shape.Props().NaturalHeight = std::max(decoded->Pixels.Cy, 1) * TwipsPerPixel;
    if (!(options & PictureFileOption::FreeAspect))
        shape.Props().SetProp(model::ShapeProp::LockAspectRatio, 1);
    return true;
}

static TShape* ShapeFromPictureBytes(model::TDoc& doc, const std::u16string& path,
                                     const std::vector<uint8_t>* bytes, TPictureKind kind, uint32_t options)
{
    // Missing bytes, meaning the file could not be read, and a picture that fails to decode end
    // the same way: no shape remains and one message covers both.
    TShape* shape = bytes ? doc.Shapes().NewShape() : nullptr;
    if (shape && !FillFromPictureBytes(*shape, path, *bytes, kind, options)) {
        doc.Shapes().DeleteShape(shape);
        shape = nullptr;
    }
    if (!shape) {
        if (!(options & PictureFileOption::NoMessage))
            Services().Messages().ShowInformation(u"Impossible d'ouvrir l'image \"" + path + u"\".");
        return nullptr;
    }
    PlaceShapeOnTop(doc, *shape);
    return shape;
}

model::TShape* CreateShapeFromPictureFile(model::TDoc& doc, const std::u16string& path, TPictureKind kind,
                                          uint32_t options)
{
    const std::optional<std::vector<uint8_t>> bytes = host::ReadFileBytes(host::Utf16ToUtf8(path));
    return ShapeFromPictureBytes(doc, path, bytes ? &*bytes : nullptr, kind, options);
}

model::TShape* CreateShapeFromPictureBytes(model::TDoc& doc, const std::vector<uint8_t>& bytes,
                                           TPictureKind kind, uint32_t options)
{
    return ShapeFromPictureBytes(doc, u"", &bytes, kind, options | PictureFileOption::NoMessage);
}

bool SetShapePictureFromBytes(TShape& shape, const std::vector<uint8_t>& bytes, TPictureKind kind)
{
    return FillFromPictureBytes(shape, u"", bytes, kind, 0);
}

model::TStory StoryOfShape(model::TDoc& doc, const model::TShape& shape)
{
    const model::TPar* anchor = shape.AnchorParagraph();
    if (anchor && anchor->Owner() == &doc) {
        const int32_t index = anchor->GetIndex();
        // An anchor counts when the paragraph belongs to this document and still stands at the
        // index it reports; otherwise the search goes on below.
        if (index >= 0 && index < doc.ParagraphCount() && doc.Paragraph(index) == anchor)
            return doc.StoryOfParagraph(index);
    }
    // Until layout anchors it, a floating shape is found through the object that marks it.
    for (const auto& field : doc.Fields().All())
        if (field->Kind == model::ObjectKind::ShapeAnchor && field->Shape == &shape) {
            const model::TDocPosition start = GetFieldStart(doc, *field);
            if (start.Paragraph >= 0 && start.Paragraph < doc.ParagraphCount())
                return doc.StoryOfParagraph(start.Paragraph);
        }
    return IsEditingHeaderFooter(doc) ? model::TStory::HeadersFooters : model::TStory::Main;
}

int32_t NextZOrder(model::TDoc& doc, model::TStory story)
{
    const bool headers = story == model::TStory::HeadersFooters;
    // The result is one above the highest value in use, and gaps are not filled: shapes at 0, 1
    // and 4 give 5. With no floating shape to count it is 0. Removed shapes are passed over.
    int32_t next = 0;
    for (const auto& shape : doc.Shapes().All())
        if (shape->Props().WrapType != model::ShapeWrap::Inline &&
            !(shape->Flags & model::ShapeFlag::Removed) &&
            (StoryOfShape(doc, *shape) == model::TStory::HeadersFooters) == headers)
            next = std::max(next, shape->Props().ZOrder + 1);
    return next;
}

int32_t NextZOrder(model::TDoc& doc)
{
    return NextZOrder(doc, model::TStory::Main);
}

void PlaceShapeOnTop(model::TDoc& doc, model::TShape& shape)
{
    if (shape.Props().WrapType != model::ShapeWrap::Inline)
        shape.Props().ZOrder = NextZOrder(doc, StoryOfShape(doc, shape));
}

namespace {

/// A shape's picture, exchanged with the one it has.
class TChangeShapeGraphicOperation final : public TSubOperation {
public:
    TChangeShapeGraphicOperation(model::TDoc& doc, TShape& shape, std::unique_ptr<model::TDocGraphic> picture)
        : TSubOperation(doc), m_shape(shape), m_picture(std::move(picture))
    {
    }
    // The swap leaves the shape's former picture in the operation, so running it once more brings
    // the other one back; undo and redo need no separate code.
    void Undo() override { m_picture = m_shape.ExchangePicture(std::move(m_picture)); }

private:
    TShape& m_shape;
    std::unique_ptr<model::TDocGraphic> m_picture;
};

} // namespace

bool ReducePictureColors(model::TShape& shape, int level)
{
    // Level 0 gives 2 colours, level 3 gives 16 and level 7 gives 256.
    level = std::clamp(level, 0, 7);
    const int32_t colors = 1 << (level + 1);
    model::TDocGraphic& picture = shape.Picture();
    if (picture.ColorCount() <= colors)
        return false;
    std::unique_ptr<host::TDibSection> pixels = picture.CreateBitmap();
    if (!pixels)
        return false;
    std::unique_ptr<graphics::TBitmap> reduced =
        graphics::ReduceColors(*graphics::Bitmap24Of(*pixels), level);
    const std::vector<uint8_t> png = graphics::PictureFormatOf(TPictureKind::Png)->Encode(*reduced);
    auto next = std::make_unique<model::TDocGraphic>(&shape);
    if (!next->AttachFile(u"", png.data(), png.size(), false))
        return false;
    next->SetKind(TPictureKind::Png);
    next->SetColorCount(colors);
    // The new picture reaches the shape through this operation's exchange. Afterwards `next` is
    // empty and `picture` no longer stands for the shape's current picture, which is why the lines
    // below ask the shape again.
    RecordSubOperation(
        std::make_unique<TChangeShapeGraphicOperation>(*shape.Owner(), shape, std::move(next)));
    if (model::PictureMemoryExceeded())
        shape.Picture().SetUnloaded(true);
    return true;
}

void actions::ProcessPictures(model::TDoc& doc, int colourLevel)
{
    TEditActionScope action(doc, TEditAction::ProcessPictures);
    const int level = std::clamp(colourLevel, 0, 7);
    RecordSubOperation(std::make_unique<TSelShapesOperation>(doc, doc.Select().SelectedShapes()));
    const std::vector<TShape*> shapes = doc.Select().SelectedShapes();
    TMainWindowServices& window = Services().MainWindow();
    for (size_t i = 0; i < shapes.size(); ++i) {
        // The same test as in ReducePictureColors, made early so that no progress display opens
        // for a picture that needs no work.
        if (shapes[i]->Picture().ColorCount() <= (1 << (level + 1)))
            continue;
        const std::u16string text =
            shapes.size() == 1 ? std::u16string(u"Traitement de l'image ...")
                               : u"Traitement de l'image " + host::Utf8ToUtf16(std::to_string(i + 1)) +
                                     u" de " + host::Utf8ToUtf16(std::to_string(shapes.size())) + u" ...";
        window.BeginProgress(text, std::max(1, shapes[i]->GetRenderSize().Cy));
        ReducePictureColors(*shapes[i], level);
        window.EndProgress(true);
    }
    RecordSubOperation(std::make_unique<TSelShapesOperation>(doc, doc.Select().SelectedShapes()));
}

TShape* CopyShape(model::TDoc& doc, const TShape& shape)
{
    TShape* copy = doc.Shapes().NewShape();
    copy->Props().Assign(shape.Props());
    const model::TDocGraphic& source = shape.Picture();
    if (source.HasBackingFile()) {
        const std::vector<uint8_t> bytes = source.ReadBackingBytes();
        // The copy is attached from the bytes read, not to the original's file. If that fails the
        // shape is still returned, with its properties but without the picture's kind and metafile
        // data.
        if (copy->Picture().AttachFile(u"", bytes.data(), bytes.size(), false)) {
            copy->Picture().SetKind(source.Kind());
            if (source.FromWindowsMetafile())
                copy->Picture().SetWindowsMetafileSource(source.WindowsMetafileSource(),
                                                         source.MappingMode());
        }
    }
    return copy;
}

} // namespace editing
