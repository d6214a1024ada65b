#include "files/rtf/RtfWriter.h"

#include "files/PictureWriter.h"
#include "files/rtf/RtfPictures.h"
#include "host/base/Zlib.h"
#include "host/metafile/WmfConverter.h"
#include "model/Keywords.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <algorithm>

namespace files {

using model::TPictureKind;
using model::TShape;

namespace {

/// The bytes a picture is written with and the kind word that announces them.
struct TWrittenPicture {
    std::vector<uint8_t> Bytes;
    bool Jpeg = false;
    /// An enhanced metafile as it is (`\emfblip`).
    bool Emf = false;
    /// Windows-metafile records in this mapping mode (0: a native picture).
    int32_t MetafileMappingMode = 0;
};

// Native pictures go out in their own form (PNG, JPEG, an enhanced metafile as it is, a Windows one as
// the enhanced metafile it was read into); an SVG picture as its PNG rendering.
TWrittenPicture RtfWriterNativePictureBytes(model::TDocGraphic& picture)
{
    TWrittenPicture out;
    switch (picture.Kind()) {
    case TPictureKind::Png:
        out.Bytes = picture.ReadBackingBytes();
        break;
    case TPictureKind::Jpeg:
        out.Bytes = picture.ReadBackingBytes();
        out.Jpeg = true;
        break;
    case TPictureKind::Emf:
        out.Bytes = picture.ReadBackingBytes();
        out.Emf = true;
        break;
    case TPictureKind::Svg:
        out.Bytes = picture.EnsurePngData();
        break;
    case TPictureKind::Bmp:
    case TPictureKind::Wmf:
    case TPictureKind::Gif:
    case TPictureKind::None:
        break;
    }
    return out;
}

// For readers without native pictures: a picture read from a Windows metafile goes back as its
// own records; any other is drawn into a metafile written in the anisotropic mapping mode.
TWrittenPicture RtfWriterMetafilePictureBytes(TShape& shape)
{
    TWrittenPicture out;
    const model::TDocGraphic& picture = shape.Picture();
    if (picture.Kind() == TPictureKind::None)
        return out;
    if (picture.Kind() == TPictureKind::Emf && picture.FromWindowsMetafile()) {
        out.Bytes = picture.WindowsMetafileSource();
        out.MetafileMappingMode = picture.MappingMode();
        return out;
    }
    std::vector<uint8_t> placeable = PictureFileBytes(shape, TPictureKind::Wmf);
    if (placeable.size() <= host::WmfPlaceableHeaderSize)
        return out;
    out.Bytes.assign(placeable.begin() + ptrdiff_t(host::WmfPlaceableHeaderSize), placeable.end());
    out.MetafileMappingMode = 8;
    return out;
}

int32_t RtfWriterTwipsToHundredthsMm(int32_t twips)
{
    const int64_t product = int64_t(twips) * 2540;
    const int64_t rounded = product >= 0 ? (product + 720) / 1440 : -((-product + 720) / 1440);
    return int32_t(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

} // namespace

void TRtfWriter::WriteBinaryData(const std::vector<uint8_t>& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    constexpr size_t BytesPerLine = 64;
    char line[BytesPerLine * 2 + 2];
    for (size_t at = 0; at < bytes.size() && !m_ctx.Aborted(); at += BytesPerLine) {
        const size_t count = std::min(BytesPerLine, bytes.size() - at);
        size_t n = 0;
        if (at > 0 && !m_compact) {
            line[n++] = '\r';
            line[n++] = '\n';
        }
        m_ctx.WriteBytes(line, n);
        n = 0;
        for (size_t i = 0; i < count; ++i) {
            line[n++] = Digits[bytes[at + i] >> 4];
            line[n++] = Digits[bytes[at + i] & 15];
        }
        m_ctx.WriteBytes(line, n);
    }
}

/// A picture frame whose aspect ratio is locked: what the reader gives a picture that does not say,
/// so that it goes unsaid and a file read and saved again does not gain it.
static bool LockIsTheReadersDefault(const model::TShapeProps& props)
{
    return props.GetProp(model::ShapeProp::LockAspectRatio) == 1 &&
           (!props.HasProp(model::ShapeProp::ShapeType) ||
            props.GetProp(model::ShapeProp::ShapeType) == model::PictureFrameShapeType);
}

void TRtfWriter::WriteRtfPicture(TShape& shape)
{
    model::TDocGraphic& picture = shape.Picture();
    const TWrittenPicture data =
        m_nativePictures ? RtfWriterNativePictureBytes(picture) : RtfWriterMetafilePictureBytes(shape);
    if (data.Bytes.empty())
        return; // a reader drops a picture without data
    const model::TShapeProps& props = shape.Props();
    Raw("{");
    Word("pict");
    if (props.WrapType == model::ShapeWrap::Inline) {
        model::TShapeProps written = props;
        if (LockIsTheReadersDefault(written))
            written.DeleteProp(model::ShapeProp::LockAspectRatio);
        const std::string named = written.WriteRtfProps();
        if (!named.empty()) {
            Raw("{\\*");
            Word("picprop");
            Raw(named);
            Raw("}");
        }
    }
    if (picture.Kind() == TPictureKind::Svg) {
        const std::vector<uint8_t> source = picture.ReadBackingBytes();
        const std::string packed =
            host::DeflateZlib(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()));
        Raw("{\\*");
        Word("svgdata");
        Raw(" ");
        WriteBinaryData(std::vector<uint8_t>(packed.begin(), packed.end()));
        Raw("}");
    }
    if (data.MetafileMappingMode != 0)
        WordParam("wmetafile", data.MetafileMappingMode);
    else
        Word(data.Jpeg ? "jpegblip" : data.Emf ? "emfblip" : "pngblip");
    const int32_t width = props.NaturalWidth;
    int32_t height = props.NaturalHeight;
    if (shape.IsHorizontalRule()) {
        height = props.GetProp(model::ShapeProp::HeightHR);
        if (height < 2 || height > 31680)
            height = 30;
    }
    WordParam("picw", RtfWriterTwipsToHundredthsMm(width));
    WordParam("pich", RtfWriterTwipsToHundredthsMm(height));
    WordParam("picwgoal", width);
    WordParam("pichgoal", height);
    if (props.FitToWidth && props.FitScale != 0) {
        WordParam("picscalex", props.FitScale);
        WordParam("picscaley", props.FitScale);
    } else {
        if (props.HorizontalScale != 100)
            WordParam("picscalex", props.HorizontalScale);
        if (props.VerticalScale != 100)
            WordParam("picscaley", props.VerticalScale);
    }
    if (props.FitToWidth)
        Word("zoomtofitpage");
    Raw(" ");
    if (data.MetafileMappingMode != 0 && picture.Kind() == TPictureKind::Jpeg && m_ctx.ToMemory()) {
        // Copies inside the program (memory targets) carry the JPEG too, so they keep it.
        Raw("{\\*");
        Word("jpegdata");
        Raw(" ");
        WriteBinaryData(picture.ReadBackingBytes());
        Raw("}");
    }
    WriteBinaryData(data.Bytes);
    Raw("}");
    if (model::PictureMemoryExceeded())
        picture.SetUnloaded(true);
}

void TRtfWriter::WriteRtfShape(TShape& shape, int32_t index)
{
    if (shape.Picture().Kind() == TPictureKind::None || !shape.Picture().HasBackingFile())
        return; // a reader keeps only picture frames with a picture
    const model::TShapeProps& props = shape.Props();
    Raw("{");
    Word("shp");
    Raw("{\\*");
    Word("shpinst");
    WordParam("shpleft", props.Rect.Left);
    WordParam("shptop", props.Rect.Top);
    WordParam("shpright", props.Rect.Right);
    WordParam("shpbottom", props.Rect.Bottom);
    WordParam("shpfhdr", m_doc.StoryOfParagraph(index) == model::TStory::HeadersFooters ? 1 : 0);
    WordParam("shpwr", props.WrapType);
    WordParam("shpwrk", props.WrapSide);
    WordParam("shpz", props.ZOrder);
    Word("shpbxignore");
    Word("shpbyignore");

    // The picture and the wrap polygon join the named pairs at their places in id order.
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const auto& pair : props.Pairs())
        if (pair.first != model::ShapeProp::PictureReference &&
            pair.first != model::ShapeProp::WrapPolygonVertices)
            pairs.push_back(pair);
    pairs.emplace_back(model::ShapeProp::PictureReference, 0);
    if (props.HasWrapPolygon())
        pairs.emplace_back(model::ShapeProp::WrapPolygonVertices, 0);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, value] : pairs) {
        const std::string_view name = model::ShapePropNameOfId(id);
        if (name.empty() || (id == model::ShapeProp::LockAspectRatio && LockIsTheReadersDefault(props)))
            continue;
        Raw("{");
        Word("sp");
        Raw("{");
        Word("sn");
        Raw(" ");
        Raw(name);
        Raw("}{");
        Word("sv");
        Raw(" ");
        if (id == model::ShapeProp::PictureReference) {
            WriteRtfPicture(shape);
        } else if (id == model::ShapeProp::WrapPolygonVertices) {
            Raw(WriteWrapPolygon(props.WrapPolygon));
        } else {
            Raw(std::to_string(value));
        }
        Raw("}}");
    }
    Raw("}}");
}

int32_t TRtfWriter::ListPictureNumber(const TShape* picture) const
{
    const auto it = std::find(m_listPictures.begin(), m_listPictures.end(), picture);
    return picture && it != m_listPictures.end() ? int32_t(it - m_listPictures.begin()) : -1;
}

void TRtfWriter::WriteListPictures()
{
    m_listPictures.clear();
    for (uint32_t handle : m_used.Lists) {
        const model::TAutoList* list = model::TAutoList::FromHandle(model::TListHandle(handle));
        for (int l = 0; list && l < list->LevelsInUse(); ++l) {
            const TShape* picture = list->Levels[size_t(l)].PictureBullet;
            if (picture && ListPictureNumber(picture) < 0 && picture->Picture().Kind() != TPictureKind::None)
                m_listPictures.push_back(picture);
        }
    }
    if (m_listPictures.empty())
        return;
    Raw("{\\*");
    Word("listpicture");
    // Picture bullets always go in their own form.
    const bool native = m_nativePictures;
    m_nativePictures = true;
    for (const TShape* picture : m_listPictures) {
        Raw("{\\*");
        Word("shppict");
        WriteRtfPicture(const_cast<TShape&>(*picture));
        Raw("}");
    }
    m_nativePictures = native;
    Raw("}");
}

} // namespace files
