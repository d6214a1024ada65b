#include "files/rtf/RtfPictures.h"

#include "files/LoadContext.h"
#include "files/ReadWindow.h"
#include "files/rtf/RtfKeywords.h"
#include "files/rtf/RtfReader.h"
#include "files/rtf/RtfWords.h"
#include "editing/ShapePictures.h"
#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/metafile/WmfConverter.h"
#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "host/metafile/EnhMetafile.h"
#include "graphics/JpegImage.h"
#include "graphics/Metafile.h"
#include "graphics/PngImage.h"
#include "model/ContentStream.h"
#include "model/Keywords.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace files {

using model::TPictureKind;
using model::TShape;

namespace {

constexpr size_t MaxSvgBytes = size_t(32) << 20;
constexpr int32_t TwipsPerPixel = 15;
constexpr int32_t TextBoxShapeType = 202;
/// The size of a blank frame that stands for a picture without a size of its own.
constexpr int32_t PlaceholderTwips = 1440;

/// What a \pict group said.
struct TPictData {
    TPictureKind Kind = TPictureKind::None;
    bool Wmf = false;
    int32_t MapMode = 0;
    int32_t PicWidth = 0, PicHeight = 0;
    int32_t GoalWidth = 0, GoalHeight = 0;
    int32_t ScaleX = 100, ScaleY = 100;
    bool Fit = false;
    bool SecondIsSvg = false;
    std::vector<uint8_t> Data;   ///< \bin and hexadecimal data
    std::vector<uint8_t> Second; ///< \jpegdata and \svgdata
    /// The data went past the most bytes a picture may have: the rest was passed over.
    bool TooLarge = false;
};

/// How reading a picture's data ended.
enum class TPictureRead : uint8_t { Read, Failed, TooLarge };

/// Appends bytes of picture data unless that would pass the most a picture may have.
void AppendPictureBytes(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count, bool& tooLarge)
{
    if (tooLarge || out.size() + count > MaxPictureFileBytes) {
        tooLarge = true;
        return;
    }
    out.insert(out.end(), bytes, bytes + count);
}

bool AtStarGroup(TReadWindow& in)
{
    return in.Ensure(2) && in.Peek() == '\\' && in.Peek(1) == '*';
}

/// Hexadecimal digits up to the closing brace of the group, which is passed; control words,
/// nested groups and other bytes are passed over.
void ReadHexData(TRtfReader& reader, std::vector<uint8_t>& out, bool& tooLarge)
{
    TReadWindow& in = reader.Input();
    TRtfToken token;
    TRtfGroupWalk walk(reader, token, TRtfNested::Skip);
    uint8_t chunk[4096];
    for (TRtfItem item = walk.Next(); item != TRtfItem::End; item = walk.Next()) {
        if (item != TRtfItem::Other)
            continue;
        in.KeepAhead(64);
        const int c = in.Peek();
        if (c >= 0 && RtfHexValue(uint8_t(c)) != 255) {
            const size_t got = DecodeRtfHexPairs(in, chunk, sizeof(chunk));
            AppendPictureBytes(out, chunk, got, tooLarge);
            if (got > 0)
                continue;
        }
        walk.PassOther();
    }
}

/// \binN: the next N bytes raw, ending at the end of the stream; false when they run past it.
bool ReadBinary(TReadWindow& in, int32_t count, std::vector<uint8_t>& out, bool& tooLarge)
{
    if (count <= 0)
        return true;
    size_t left = size_t(count);
    while (left > 0 && in.Ensure(1)) {
        const size_t step = std::min(left, in.Available());
        AppendPictureBytes(out, in.Data() + in.Position(), step, tooLarge);
        in.Advance(step);
        left -= step;
    }
    return left == 0;
}

/// The text of a group up to its closing brace (consumed), nested groups included as text.
std::string ReadGroupText(TReadWindow& in)
{
    std::string text;
    int depth = 1;
    while (depth > 0) {
        in.KeepAhead(64);
        const int c = in.Peek();
        if (c < 0)
            break;
        in.Advance(1);
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            break;
        if (text.size() < (size_t(1) << 20))
            text.push_back(char(c));
    }
    return text;
}

bool ParseDecimal(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t(1) << 40);
    v = negative ? -v : v;
    value = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    return true;
}

/// The field code of SHAPE fields.
constexpr uint8_t RtfPicturesShapeFieldCode = 95;

class TPictureReader {
public:
    TPictureReader(TRtfReader& reader) : m_reader(reader), m_in(reader.Input()), m_ctx(reader.Context()) {}

    bool ReadPict(TShape* inShape);
    bool ReadShape();
    /// Inside the result of a SHAPE field, whose shape stands inline.
    bool InShapeFieldResult() const;
    /// The result of the SHAPE field being read already shows a picture in the paragraph.
    bool ShapeFieldResultHasPicture() const;

private:
    void ReadProperties(TShape& shape, bool onlyPicture);
    void ReadProperty(TShape& shape, bool onlyPicture);
    void ReadPictureValue(TShape& shape);
    TPictureRead FinishPicture(TShape& shape, TPictData& d);
    /// Just inside a group's "{": true past its first word when that is `word`; otherwise
    /// false, nothing read.
    bool EnterGroupOf(int word);
    /// Up to the closing brace of the current group: each group whose first word is `word` is
    /// read by `read` from just past that word; other groups are skipped.
    void ReadGroupsOf(int word, const std::function<void()>& read);

    TRtfReader& m_reader;
    TReadWindow& m_in;
    TLoadContext& m_ctx;
    /// The picture of a shape's "pib" becomes an inline picture of its own.
    bool m_pictureInline = false;
    /// The shape's "fPseudoInline": a shape that stands in the line of a SHAPE field's result.
    bool m_pseudoInline = false;
};

/// The name of the property that marks a shape standing in its line; no shape property keeps it.
constexpr std::string_view PseudoInlineName = "fPseudoInline";
constexpr int PseudoInlineId = -2;

TPictureRead TPictureReader::FinishPicture(TShape& shape, TPictData& d)
{
    if (shape.IsHorizontalRule()) {
        const int32_t color = shape.Props().HasProp(model::ShapeProp::FillColor)
                                  ? shape.Props().GetProp(model::ShapeProp::FillColor)
                                  : 0;
        return MakeSolidFillPicture(shape, uint32_t(color) & 0xFFFFFF) ? TPictureRead::Read
                                                                       : TPictureRead::Failed;
    }
    if (d.TooLarge)
        return TPictureRead::TooLarge;
    if (d.Kind == TPictureKind::None)
        return TPictureRead::Failed;
    std::vector<uint8_t>* bytes = &d.Data;
    std::vector<uint8_t> inflated;
    if (d.Wmf) {
        // The picture's own size of a Windows metafile is its extent in 0.01 mm.
        host::TResult<std::unique_ptr<host::TEnhMetafile>> converted =
            graphics::ConvertWindowsMetafile(d.Data.data(), d.Data.size(), {d.PicWidth, d.PicHeight});
        if (!converted)
            return TPictureRead::Failed;
        inflated = converted.Value()->Bytes();
        bytes = &inflated;
    }
    if ((d.Kind == TPictureKind::Jpeg || d.Kind == TPictureKind::Svg) && !d.Second.empty()) {
        bytes = &d.Second;
        if (d.SecondIsSvg) {
            const std::string_view compressed(reinterpret_cast<const char*>(d.Second.data()),
                                              d.Second.size());
            host::TResult<std::string> svg = host::InflateZlib(compressed, MaxSvgBytes);
            if (!svg)
                return host::InflateZlibPrefix(compressed, MaxSvgBytes + 1) ? TPictureRead::TooLarge
                                                                            : TPictureRead::Failed;
            inflated.assign(svg.Value().begin(), svg.Value().end());
            bytes = &inflated;
        }
    }
    if (bytes->empty())
        return TPictureRead::Failed;
    model::TDocGraphic& picture = shape.Picture();
    if (!picture.AttachFile(u"", bytes->data(), bytes->size(), false))
        return TPictureRead::Failed;
    picture.SetKind(d.Kind);
    if (d.Wmf) {
        const size_t skip =
            host::ReadWmfPlaceableHeader(d.Data.data(), d.Data.size()) ? host::WmfPlaceableHeaderSize : 0;
        picture.SetWindowsMetafileSource(std::vector<uint8_t>(d.Data.begin() + ptrdiff_t(skip), d.Data.end()),
                                         d.MapMode);
    }
    model::TShapeProps& props = shape.Props();
    props.HorizontalScale = d.ScaleX;
    props.VerticalScale = d.ScaleY;
    props.FitToWidth = d.Fit;
    if (d.Fit)
        props.FitScale = d.ScaleX;
    if (d.GoalWidth > 0 && d.GoalHeight > 0) {
        props.NaturalWidth = d.GoalWidth;
        props.NaturalHeight = d.GoalHeight;
    } else {
        const host::TSize size = picture.GetPixelSize();
        if (size.Cx <= 0 || size.Cy <= 0)
            return TPictureRead::Failed;
        // Without a goal the picture is shown at its own size, still scaled as the file says.
        props.NaturalWidth = size.Cx * TwipsPerPixel;
        props.NaturalHeight = size.Cy * TwipsPerPixel;
    }
    return TPictureRead::Read;
}

bool TPictureReader::EnterGroupOf(int word)
{
    if (!IsRtfControlWordAt(m_in))
        return false;
    const size_t at = m_in.Position();
    m_in.Advance(1);
    TRtfToken token;
    ScanRtfControlWord(m_in, token);
    if (LookupRtfKeyword(token) == word)
        return true;
    m_in.SetPosition(at);
    return false;
}

void TPictureReader::ReadGroupsOf(int word, const std::function<void()>& read)
{
    TRtfToken token;
    TRtfGroupWalk walk(m_reader, token, TRtfNested::Report);
    for (TRtfItem item = walk.Next(); item != TRtfItem::End; item = walk.Next()) {
        if (item == TRtfItem::Other)
            walk.PassOther();
        if (item != TRtfItem::Group)
            continue;
        m_in.Advance(1);
        if (EnterGroupOf(word))
            read();
        else
            m_reader.SkipGroupRest();
    }
}

bool TPictureReader::ReadPict(TShape* inShape)
{
    TPictData d;
    TShape* shape = inShape ? inShape : m_ctx.Doc.Shapes().NewShape();
    for (;;) {
        m_in.KeepAhead(64);
        const int c = m_in.Peek();
        if (c < 0) {
            m_reader.NoteEndInsideGroup();
            break;
        }
        if (c == '}') {
            m_in.Advance(1);
            break;
        }
        if (c == '{') {
            m_in.Advance(1);
            if (AtStarGroup(m_in)) {
                m_in.Advance(2);
                while (m_in.Ensure(1) && (m_in.Peek() == ' ' || m_in.Peek() == '\r' || m_in.Peek() == '\n'))
                    m_in.Advance(1);
                if (IsRtfControlWordAt(m_in)) {
                    m_in.Advance(1);
                    TRtfToken token;
                    ScanRtfControlWord(m_in, token);
                    const int id = LookupRtfKeyword(token);
                    if (id == RtfWord::Jpegdata || id == RtfWord::Svgdata) {
                        d.Kind = id == RtfWord::Jpegdata ? TPictureKind::Jpeg : TPictureKind::Svg;
                        d.SecondIsSvg = id == RtfWord::Svgdata;
                        d.Wmf = false; // the data group's picture wins over a metafile word before it
                        ReadHexData(m_reader, d.Second, d.TooLarge);
                        continue;
                    }
                    if (id == RtfWord::Picprop) {
                        ReadProperties(*shape, false);
                        continue;
                    }
                }
            }
            m_reader.SkipGroupRest();
            continue;
        }
        if (c == '\\') {
            if (!IsRtfControlWordAt(m_in)) {
                m_in.Advance(std::min<size_t>(2, m_in.Available()));
                continue;
            }
            m_in.Advance(1);
            TRtfToken token;
            ScanRtfControlWord(m_in, token);
            const int id = LookupRtfKeyword(token);
            // A data group's kind wins over the kind words.
            const bool unset = d.Kind == TPictureKind::None;
            switch (id) {
            case RtfWord::Emfblip:
                if (unset)
                    d.Kind = TPictureKind::Emf;
                break;
            case RtfWord::Pngblip:
                if (unset)
                    d.Kind = TPictureKind::Png;
                break;
            case RtfWord::Jpegblip:
                if (unset)
                    d.Kind = TPictureKind::Jpeg;
                break;
            case RtfWord::Wmetafile:
                if (unset) {
                    d.Kind = TPictureKind::Emf;
                    d.Wmf = true;
                    d.MapMode = token.Param;
                }
                break;
            case RtfWord::Bin:
                if (!ReadBinary(m_in, token.Param, d.Data, d.TooLarge))
                    m_ctx.LeftOut |= LeftOut::CutBinaryData;
                break;
            case RtfWord::Picw:
                d.PicWidth = token.Param;
                break;
            case RtfWord::Pich:
                d.PicHeight = token.Param;
                break;
            case RtfWord::Picwgoal:
                d.GoalWidth = token.Param;
                break;
            case RtfWord::Pichgoal:
                d.GoalHeight = token.Param;
                break;
            case RtfWord::Picscalex:
                d.ScaleX = std::clamp(token.Param, 1, 1000);
                break;
            case RtfWord::Picscaley:
                d.ScaleY = std::clamp(token.Param, 1, 1000);
                break;
            case RtfWord::Zoomtofitpage:
                d.Fit = true;
                break;
            default:
                break;
            }
            continue;
        }
        if (RtfHexValue(uint8_t(c)) != 255) {
            uint8_t chunk[4096];
            const size_t got = DecodeRtfHexPairs(m_in, chunk, sizeof(chunk));
            AppendPictureBytes(d.Data, chunk, got, d.TooLarge);
            if (got == 0)
                m_in.Advance(1);
            continue;
        }
        m_in.Advance(1);
    }
    const TPictureRead outcome = FinishPicture(*shape, d);
    bool read = outcome == TPictureRead::Read;
    if (outcome == TPictureRead::TooLarge) {
        // Kept limits: the picture is left out, and a blank frame of its size stands in its place.
        m_ctx.LeftOut |= LeftOut::LargePictures;
        model::TShapeProps& props = shape->Props();
        props.NaturalWidth = d.GoalWidth > 0 ? d.GoalWidth : PlaceholderTwips;
        props.NaturalHeight = d.GoalHeight > 0 ? d.GoalHeight : PlaceholderTwips;
        read = MakeSolidFillPicture(*shape, 0xFFFFFF);
    }
    if (inShape) {
        if (!read)
            shape->Picture().SetKind(TPictureKind::None);
        return true;
    }
    if (!read || (m_reader.Flags() & RtfFlag::SkipText)) {
        m_ctx.Doc.Shapes().DeleteShape(shape);
        return true;
    }
    if (m_reader.Flags() & RtfFlag::InListPictures)
        m_reader.ListPictures().push_back(shape);
    else if (m_ctx.Paragraph)
        m_ctx.Paragraph->AppendCode(model::CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
    return true;
}

/// The \sp groups of a shape or of \picprop, up to the closing brace of the group they are in.
void TPictureReader::ReadProperties(TShape& shape, bool onlyPicture)
{
    ReadGroupsOf(RtfWord::Sp, [&] { ReadProperty(shape, onlyPicture); });
}

/// One "{\sp{\sn name}{\sv value}}" after its "{\sp".
void TPictureReader::ReadProperty(TShape& shape, bool onlyPicture)
{
    int id = -1;
    for (;;) {
        m_in.KeepAhead(64);
        const int c = m_in.Peek();
        if (c < 0) {
            m_reader.NoteEndInsideGroup();
            return;
        }
        m_in.Advance(1);
        if (c == '}')
            return;
        if (c != '{')
            continue;
        if (!IsRtfControlWordAt(m_in)) {
            m_reader.SkipGroupRest();
            continue;
        }
        m_in.Advance(1);
        TRtfToken token;
        ScanRtfControlWord(m_in, token);
        const int word = LookupRtfKeyword(token);
        if (word == RtfWord::Sn) {
            std::string name = ReadGroupText(m_in);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\n'))
                name.pop_back();
            id = name == PseudoInlineName ? PseudoInlineId : model::ShapePropIdOfName(name);
            continue;
        }
        if (word == RtfWord::Sv && id == PseudoInlineId) {
            int32_t value = 0;
            m_pseudoInline = ParseDecimal(ReadGroupText(m_in), value) && value != 0;
            continue;
        }
        if (word != RtfWord::Sv || id < 0 || (onlyPicture && id != model::ShapeProp::PictureReference)) {
            m_reader.SkipGroupRest();
            continue;
        }
        if (id == model::ShapeProp::PictureReference) {
            // The value group holds the picture.
            ReadPictureValue(shape);
            continue;
        }
        const std::string text = ReadGroupText(m_in);
        if (id == model::ShapeProp::WrapPolygonVertices) {
            shape.Props().WrapPolygon = ParseWrapPolygon(text);
            continue;
        }
        int32_t value = 0;
        if (ParseDecimal(text, value))
            shape.Props().SetProp(id, value);
    }
}

/// The value group of "pib" after its "{\sv": its \pict gives the shape its picture.
void TPictureReader::ReadPictureValue(TShape& shape)
{
    ReadGroupsOf(RtfWord::Pict, [&] { ReadPict(m_pictureInline ? nullptr : &shape); });
}

bool TPictureReader::ReadShape()
{
    // Notes hold no floating shapes: only the picture of the shape is read, as an inline picture.
    const bool inNote = (m_reader.Flags() & RtfFlag::InNote) != 0;
    m_pictureInline = inNote;
    m_pseudoInline = false;
    TShape* shape = m_ctx.Doc.Shapes().NewShape();
    shape->Props().DeleteProp(model::ShapeProp::ShapeType);
    model::TShapeProps& props = shape->Props();
    TRtfToken token;
    TRtfGroupWalk walk(m_reader, token, TRtfNested::Report);
    for (TRtfItem item = walk.Next(); item != TRtfItem::End; item = walk.Next()) {
        if (item == TRtfItem::Other) {
            walk.PassOther();
            continue;
        }
        if (item == TRtfItem::Group) {
            m_in.Advance(1);
            if (AtStarGroup(m_in))
                m_in.Advance(2);
            while (m_in.Ensure(1) && (m_in.Peek() == '\r' || m_in.Peek() == '\n'))
                m_in.Advance(1);
            if (IsRtfControlWordAt(m_in)) {
                const size_t at = m_in.Position();
                m_in.Advance(1);
                TRtfToken inner;
                ScanRtfControlWord(m_in, inner);
                const int id = LookupRtfKeyword(inner);
                if (id == RtfWord::Shpinst) {
                    walk.EnterGroup(); // its words and \sp groups are read at this level
                    continue;
                }
                if (id == RtfWord::Sp) {
                    ReadProperty(*shape, inNote);
                    continue;
                }
                if (id == RtfWord::Shptxt && !inNote &&
                    props.GetProp(model::ShapeProp::ShapeType) == TextBoxShapeType) {
                    // The text box is dropped below; its text stays where the shape stood.
                    m_reader.ReadGroupAsBodyText();
                    continue;
                }
                m_in.SetPosition(at);
            }
            m_reader.SkipGroupRest();
            continue;
        }
        switch (LookupRtfKeyword(token)) {
        case RtfWord::Shpleft:
            props.Rect.Left = token.Param;
            break;
        case RtfWord::Shptop:
            props.Rect.Top = token.Param;
            break;
        case RtfWord::Shpright:
            props.Rect.Right = token.Param;
            break;
        case RtfWord::Shpbottom:
            props.Rect.Bottom = token.Param;
            break;
        case RtfWord::Shpwr:
            props.WrapType = token.Param;
            break;
        case RtfWord::Shpwrk:
            props.WrapSide = token.Param;
            break;
        case RtfWord::Shpz:
            props.ZOrder = token.Param;
            break;
        default:
            break;
        }
    }
    m_pictureInline = false;
    // Only picture frames with a picture stay; other drawing objects are dropped.
    if (inNote || props.GetProp(model::ShapeProp::ShapeType) != model::PictureFrameShapeType ||
        !shape->Picture().HasBackingFile() || shape->Picture().Kind() == TPictureKind::None ||
        (m_reader.Flags() & RtfFlag::SkipText) || !m_ctx.Paragraph) {
        m_ctx.Doc.Shapes().DeleteShape(shape);
        return true;
    }
    // A shape that lies over the text (wrap 3) floats even there, unless it says it stands in the
    // line: other writers put their floating shapes in SHAPE fields too.
    if (InShapeFieldResult() && (props.WrapType != model::ShapeWrap::None || m_pseudoInline)) {
        // The field's result shows the shape in the line, sized as its frame was.
        if (props.WrapType <= model::ShapeWrap::Inline)
            props.WrapType = model::ShapeWrap::Square;
        shape->MakeInline();
        props.WrapType = model::ShapeWrap::Inline;
        m_ctx.Paragraph->AppendCode(model::CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
        return true;
    }
    // A shape read in a header or footer belongs to that story through the paragraph that anchors it.
    if (props.WrapType <= model::ShapeWrap::Inline)
        props.WrapType = model::ShapeWrap::Square;
    model::TField* anchor = model::NewFieldOfKind(m_ctx.Doc, model::ObjectKind::ShapeAnchor);
    anchor->Shape = shape;
    m_ctx.Paragraph->AppendCode(model::CodeType::ObjectOpen, int32_t(uint32_t(anchor->Handle())));
    m_ctx.Paragraph->AppendCode(model::CodeType::ObjectClose, int32_t(uint32_t(anchor->Handle())));
    return true;
}

/// The innermost SHAPE field still open; nullptr outside any.
static const model::TField* OpenShapeField(const TLoadContext& context)
{
    for (auto it = context.OpenObjects.rbegin(); it != context.OpenObjects.rend(); ++it)
        if (*it && (*it)->Kind == model::ObjectKind::Field && (*it)->Code == RtfPicturesShapeFieldCode)
            return *it;
    return nullptr;
}

bool TPictureReader::InShapeFieldResult() const
{
    return OpenShapeField(m_ctx) != nullptr;
}

bool TPictureReader::ShapeFieldResultHasPicture() const
{
    const model::TField* field = OpenShapeField(m_ctx);
    if (!field || !m_ctx.Paragraph)
        return false;
    // The result starts after the field's open code, or with the paragraph when the field
    // began in an earlier one.
    const host::TMemory& content = m_ctx.Paragraph->Content();
    const uint8_t* bytes = content.Data();
    size_t start = 0;
    for (size_t p = 0; p + model::CharBytes <= content.Size();) {
        if (!model::IsCodeAt(bytes + p)) {
            p += model::CharBytes;
            continue;
        }
        p += model::CodeBytes;
        if (model::CodeTypeAt(bytes + p - model::CodeBytes) == model::CodeType::ObjectOpen &&
            model::CodeValueAt(bytes + p - model::CodeBytes) == int32_t(uint32_t(field->Handle())))
            start = p;
    }
    for (size_t p = start; p + model::CharBytes <= content.Size();) {
        if (!model::IsCodeAt(bytes + p)) {
            p += model::CharBytes;
            continue;
        }
        const uint8_t type = model::CodeTypeAt(bytes + p);
        if (type == model::CodeType::InlineShape)
            return true;
        // A shape that floats over the text from the result is its picture as well.
        if (type == model::CodeType::ObjectOpen) {
            const model::TField* object =
                model::TField::FromHandle(model::TFieldHandle(uint32_t(model::CodeValueAt(bytes + p))));
            if (object && object->Kind == model::ObjectKind::ShapeAnchor)
                return true;
        }
        p += model::CodeBytes;
    }
    return false;
}

} // namespace

std::vector<host::TPoint> ParseWrapPolygon(std::string_view text)
{
    std::vector<host::TPoint> points;
    size_t i = 0;
    while (i < text.size() && points.size() < MaxWrapPolygonPoints + 1) {
        const size_t open = text.find('(', i);
        if (open == std::string_view::npos)
            break;
        const size_t close = text.find(')', open);
        if (close == std::string_view::npos)
            break;
        const std::string_view pair = text.substr(open + 1, close - open - 1);
        const size_t comma = pair.find(',');
        int32_t x = 0, y = 0;
        if (comma != std::string_view::npos && ParseDecimal(pair.substr(0, comma), x) &&
            ParseDecimal(pair.substr(comma + 1), y))
            points.push_back({x, y});
        i = close + 1;
    }
    // The writer closes the ring with the first point again: reading it back must not add a point.
    if (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    if (points.size() > MaxWrapPolygonPoints)
        points.resize(MaxWrapPolygonPoints);
    return points;
}

std::string WriteWrapPolygon(const std::vector<host::TPoint>& points)
{
    std::string text = "8;" + std::to_string(points.size() + 1);
    auto add = [&text](host::TPoint p) {
        text += ";(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    };
    for (const host::TPoint& p : points)
        add(p);
    if (!points.empty())
        add(points.front());
    return text;
}

bool MakeSolidFillPicture(TShape& shape, uint32_t color)
{
    auto bitmap = graphics::NewBitmap24OfSize(1, 1);
    bitmap->ScanLine(0)[0] = host::ColorToPixel(color & 0xFFFFFF);
    graphics::TPNGImage png;
    png.Assign(bitmap.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    // Always a new file of our own: a file the picture was attached to in place is never written over.
    if (!shape.Picture().AttachFile(u"", bytes.data(), bytes.size(), false))
        return false;
    shape.Picture().SetKind(TPictureKind::Png);
    return true;
}

bool ReadPictureDestination(TRtfReader& reader, int word)
{
    TPictureReader pictures(reader);
    switch (word) {
    case RtfWord::Pict:
        // A SHAPE field's result shows its shape; a picture after it is a fallback for readers
        // without shapes. A result that holds no shape shows its picture.
        if (pictures.ShapeFieldResultHasPicture()) {
            reader.SkipGroupRest();
            return true;
        }
        return pictures.ReadPict(nullptr);
    case RtfWord::Shp:
        return pictures.ReadShape();
    default:
        return false;
    }
}

TShape* CreateShapeFromPictureFile(model::TDoc& doc, const std::string& path)
{
    return editing::CreateShapeFromPictureFile(doc, host::Utf8ToUtf16(path), editing::DetectPictureKind,
                                               editing::PictureFileOption::NoMessage);
}

void MakePlaceholderPicture(TShape& shape)
{
    MakeSolidFillPicture(shape, 0xFFFFFF);
}

bool IsBlankPlaceholderPicture(const TShape& shape)
{
    const std::vector<uint8_t> bytes = shape.Picture().ReadBackingBytes();
    graphics::TPNGImage png;
    if (shape.Picture().Kind() != TPictureKind::Png || !png.LoadFromBytes(bytes.data(), bytes.size()))
        return false;
    const host::TDibSection* pixels = png.PixelsForReading();
    if (!pixels)
        return false;
    const int32_t h = pixels->Height();
    for (int32_t y = 0; y < h; ++y) {
        if (y >= h / 3 && y < h - h / 3)
            continue;
        for (int32_t x = 0; x < pixels->Width(); ++x)
            if ((pixels->Row(y)[x] & 0xFFFFFF) != 0xFFFFFF)
                return false;
    }
    return true;
}

} // namespace files
