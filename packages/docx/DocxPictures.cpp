// Pictures of the DOCX reader: DrawingML drawings, inline or floating, VML
// pictures and horizontal rules, and pictures linked outside the package.

#include "packages/docx/DocxReaderInternal.h"
#include "packages/docx/DocxVocabulary.h"
#include "packages/zip/ZipReader.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/rtf/RtfPictures.h"

#include "editing/ShapePictures.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace packages {

using namespace model;

/// A percentage of a picture's natural size (twips) that a size in EMU makes, within 1..1000.
static int32_t ScaleOfEmu(int64_t emu, int32_t naturalTwips)
{
    // Without a natural size there is nothing to take a percentage of, and dividing by zero would
    // follow, so the picture stays unscaled.
    if (naturalTwips <= 0)
        return 100;
    // One twip is 635 EMU. A natural width of 1440 twips shown at 457200 EMU gives 457200 * 100 /
    // 914400 = 50.
    const double percent = double(emu) * 100.0 / (double(naturalTwips) * 635.0);
    // The clamp comes before the conversion, so a huge ratio cannot overflow the integer, and a
    // size of 0 still gives 1 percent.
    return int32_t(std::clamp<double>(std::round(percent), 1, 1000));
}

// Looks at the last four characters only, in either case. The name must be longer than the
// extension, so ".svg" alone does not count.
static bool IsSvgName(std::string_view name)
{
    return name.size() > 4 && host::EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".svg");
}

// The comparison is case-sensitive, and an empty or missing value counts as off. "t" is the
// spelling VML uses.
static bool IsOnText(std::string_view text)
{
    return text == "1" || text == "true" || text == "on" || text == "t";
}

// Writes a link to a picture outside the package as an INCLUDEPICTURE field whose result is a
// single space. No shape is made, so the callers of PictureEntry get an empty entry back.
void TDocxReader::AppendLinkedPicture(const std::string& target)
{
    // Only "%20" is decoded; other percent escapes stay as written. Each replacement removes one
    // match and cannot form a new one, so the loop ends.
    std::u16string address = host::Utf8ToUtf16(target);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes this shrinking replace for an overlapping copy of 2^63 bytes or more
    // (-Wstringop-overflow, -Wrestrict, inside libstdc++); it writes one character.
    for (size_t at; (at = address.find(u"%20")) != std::u16string::npos;)
        address.replace(at, 3, u" ");
#pragma GCC diagnostic pop
    const std::u16string instruction = u"INCLUDEPICTURE \"" + EscapeFieldText(address) + u"\"";
    TField* field = files::AddImportedField(m_ctx, 67, instruction, Place());
    if (!field)
        return;
    // The field just added is taken to be the last open object. Its index is noted before the
    // result text is appended and is then handed to CloseField.
    const size_t index = m_ctx.OpenObjects.size() - 1;
    files::LoaderAppendChar(m_ctx, u' ');
    CloseField(*field, index, false);
}

// Gathers up to two relationship ids, the ordinary picture and its SVG version, and reads them in
// that order so that the SVG can be attached to the shape the fallback made. An element of another
// name, the null element included, leaves both ids empty and gives null.
TShape* TDocxReader::ReadBlipPicture(const TXML& blip, int64_t widthEmu, int64_t heightEmu)
{
    std::string id, svgId;
    if (blip.Name() == "a:blip") {
        // An embedded picture is preferred to a linked one when the element carries both.
        id = std::string(blip.HasAttr("r:embed") ? blip.Attr("r:embed") : blip.Attr("r:link"));
        for (const TXML& ext : blip.FindChild("a:extLst").Children())
            if (ext.Name() == "a:ext" && ext.Attr("uri") == SvgBlipExtension)
                svgId = std::string(ext.FindChild("asvg:svgBlip").Attr("r:embed"));
    } else if (blip.Name() == "v:imagedata") {
        id = std::string(blip.Attr("r:id"));
    }
    // The width of -1 tells ReadPicturePart not to build a shape from an entry that is itself an
    // SVG, since AttachSvgPicture does that next with the real size. Once m_failure is set, the
    // SVG is not read at all.
    TShape* shape = id.empty() ? nullptr : ReadPicturePart(id, svgId.empty() ? widthEmu : -1, heightEmu);
    // An SVG version of the picture wins over its fallback.
    return svgId.empty() || !m_failure.empty() ? shape : AttachSvgPicture(shape, svgId, widthEmu, heightEmu);
}

/// The entry a relationship of the current part names, empty when it names none
/// in the package; an external target becomes a linked picture when `linkExternal`.
std::string TDocxReader::PictureEntry(const std::string& id, bool linkExternal)
{
    bool external = false;
    const std::string target = RelationshipTarget(*m_current, id, external);
    if (target.empty())
        return {};
    if (external) {
        // The link goes into the document here, as a side effect of the lookup. AttachSvgPicture
        // asks without it, so an external SVG version adds no field beside its fallback.
        if (linkExternal)
            AppendLinkedPicture(target);
        return {};
    }
    // Targets are relative to the part that names them: "media/image1.png" is looked up from the
    // folder of the current part.
    return EntryOfPartName(ResolvePartName(m_current->Name, target));
}

// Makes a shape from the package entry behind a relationship. Null means there is no shape to
// place: the id led nowhere, the target was external and may have become a field, or the data did
// not read.
TShape* TDocxReader::ReadPicturePart(const std::string& id, int64_t widthEmu, int64_t heightEmu)
{
    const std::string entry = PictureEntry(id, true);
    if (entry.empty())
        return nullptr;
    // SVG entries bypass the picture file import and get their size from the drawing. A negative
    // width means the caller attaches the SVG itself.
    if (IsSvgName(entry))
        return widthEmu < 0 ? nullptr : AttachSvgPicture(nullptr, id, widthEmu, heightEmu);
    // A picture that does not read costs itself; the user is told once after the load.
    auto path = m_zip.ExtractToFile(entry);
    // The failure is recorded in the load context rather than in m_failure, so the rest of the
    // document goes on loading.
    if (!path) {
        m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        return nullptr;
    }
    return editing::CreateShapeFromPictureFile(
        m_doc, host::Utf8ToUtf16(path.Value()), editing::DetectPictureKind,
        editing::PictureFileOption::NoMessage | editing::PictureFileOption::PngAsIs |
            editing::PictureFileOption::FreeAspect);
}

// Puts SVG data into the given shape, or into a new one when it is null. On failure the given
// shape comes back with its own picture, so the fallback survives; only a shape made here is
// deleted.
TShape* TDocxReader::AttachSvgPicture(TShape* shape, const std::string& id, int64_t widthEmu,
                                      int64_t heightEmu)
{
    const std::string entry = PictureEntry(id, false);
    if (entry.empty())
        return shape;
    auto bytes = m_zip.Read(entry);
    if (!bytes) {
        m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        return shape;
    }
    const bool created = !shape;
    if (created) {
        // Without a fallback the picture's own size is the size it is shown at.
        shape = m_doc.Shapes().NewShape();
        TShapeProps& props = shape->Props();
        // 914400 EMU become 1440 twips. The lower bound of 1 matters when the drawing gives no
        // size, as ScaleOfEmu needs a natural size above zero.
        props.NaturalWidth = int32_t(std::clamp<int64_t>(widthEmu / 635, 1, DocxMaxTwips));
        props.NaturalHeight = int32_t(std::clamp<int64_t>(heightEmu / 635, 1, DocxMaxTwips));
        props.HorizontalScale = props.VerticalScale = 100;
    }
    const std::string& svg = bytes.Value();
    model::TDocGraphic& picture = shape->Picture();
    if (svg.empty() ||
        !picture.AttachFile(u"", reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), false)) {
        // A new shape without a picture must not stay in the document's shape list.
        if (created)
            m_doc.Shapes().DeleteShape(shape);
        return created ? nullptr : shape;
    }
    // Set only after the data is attached, so a fallback shape keeps its kind when attaching
    // fails.
    picture.SetKind(TPictureKind::Svg);
    return shape;
}

// Reads the picture first, then its natural size, then the scales, which depend on both. An inline
// picture ends there with one code in the paragraph; a floating one goes on to wrapping, position
// and distances and is hung on an anchor object.
void TDocxReader::ReadDrawing(const TXML& drawing)
{
    const TXML* frame = &drawing.FindChild("wp:inline");
    bool floating = false;
    if (frame->IsNull()) {
        frame = &drawing.FindChild("wp:anchor");
        floating = true;
    }
    if (frame->IsNull())
        return;
    // In notes a floating picture is placed inline. The frame still points at wp:anchor, so its
    // size and locks are read as usual.
    if (floating && (m_inNote || m_doc.GetStateFlag(TStateFlag::TargetNote)))
        floating = false;
    const TXML& extent = frame->FindChild("wp:extent");
    int64_t cx = 0, cy = 0;
    // These flags tell a missing or unreadable size from a real 0; the right and bottom edges are
    // worked out only when the size was read.
    const bool hasCx = ParseDocxInt(extent.Attr("cx"), cx);
    const bool hasCy = ParseDocxInt(extent.Attr("cy"), cy);
    // Negative sizes become 0, which further down means that the scale is left alone.
    cx = std::clamp<int64_t>(cx, 0, int64_t(DocxMaxTwips) * 635 * 10);
    cy = std::clamp<int64_t>(cy, 0, int64_t(DocxMaxTwips) * 635 * 10);
    const TXML& graphicData = frame->FindPath({"a:graphic", "a:graphicData"});
    TShape* shape = ReadBlipPicture(graphicData.FindPath({"pic:pic", "pic:blipFill", "a:blip"}), cx, cy);
    // Null also comes back after an external picture was written as a field. Such a drawing holds
    // no text box, so nothing more is added.
    if (!shape) {
        // A text box drawn as a shape: its text goes into the flow.
        const TXML& box = graphicData.FindPath({"wps:wsp", "wps:txbx", "w:txbxContent"});
        if (!box.IsNull())
            InlineTextBoxContent(box);
        return;
    }
    TShapeProps& props = shape->Props();
    const TXML& locks = frame->FindPath({"wp:cNvGraphicFramePr", "a:graphicFrameLocks"});
    // Without the attribute the shape keeps the setting it was created with.
    if (locks.HasAttr("noChangeAspect"))
        props.SetProp(ShapeProp::LockAspectRatio, IsOnText(locks.Attr("noChangeAspect")) ? 1 : 0);
    // The natural size this program wrote, which the scales are of.
    if (const TXML& natural = frame->FindChild("crv:naturalSize"); !natural.IsNull()) {
        // The text is a width and a height in twips with a space between, such as "2880 1440".
        // Both must parse, be positive and be in range, or the natural size already in the shape
        // stays.
        const std::string text = host::Utf16ToUtf8(natural.Text);
        const size_t space = text.find(' ');
        int64_t width = 0, height = 0;
        if (space != std::string::npos && ParseDocxInt(text.substr(0, space), width) &&
            ParseDocxInt(text.substr(space + 1), height) && width > 0 && height > 0 &&
            width <= int64_t(DocxMaxTwips) * 10 && height <= int64_t(DocxMaxTwips) * 10) {
            props.NaturalWidth = int32_t(width);
            props.NaturalHeight = int32_t(height);
        }
    }
    // Must follow the natural size above. With a natural width of 2880 twips, a cx of 914400 EMU
    // (1440 twips) gives 50 percent.
    if (cx != 0)
        props.HorizontalScale = ScaleOfEmu(cx, props.NaturalWidth);
    if (cy != 0)
        props.VerticalScale = ScaleOfEmu(cy, props.NaturalHeight);
    if (!floating) {
        if (!frame->FindChild("crv:zoomToFitPage").IsNull())
            props.FitToWidth = true;
        // An inline shape is one code holding the shape's handle, with no anchor object. The
        // floating properties below are not read for it.
        m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
        return;
    }
    if (IsOnText(frame->Attr("behindDoc")))
        props.SetProp(ShapeProp::BehindDocument, 1);
    if (frame->HasAttr("layoutInCell"))
        props.SetProp(ShapeProp::LayoutInCell, IsOnText(frame->Attr("layoutInCell")) ? 1 : 0);
    props.ZOrder = DocxIntOr(frame->Attr("relativeHeight"), 0, INT32_MIN, INT32_MAX);
    // Stands when the frame has none of the wrap elements listed below.
    props.WrapType = model::ShapeWrap::Square;
    static constexpr std::pair<const char*, int32_t> Wraps[] = {{"wp:wrapThrough", 5},
                                                                {"wp:wrapTight", 4},
                                                                {"wp:wrapNone", 3},
                                                                {"wp:wrapSquare", 2},
                                                                {"wp:wrapTopAndBottom", 1}};
    // The order of the table decides, not the order in the document: the first wrap element found
    // is used and the loop ends.
    for (const auto& [name, type] : Wraps) {
        const TXML& wrap = frame->FindChild(name);
        if (wrap.IsNull())
            continue;
        props.WrapType = type;
        const std::string_view side = wrap.Attr("wrapText");
        // A missing side, or one such as "bothSides", becomes 0.
        props.WrapSide = side == "left" ? 1 : side == "right" ? 2 : side == "largest" ? 3 : 0;
        // Points that do not parse or exceed the limit are dropped. Coordinates may reach one
        // whole WrapPolygonSpace outside the picture on either side, hence the range from -1 to 2
        // times it.
        for (const TXML& point : wrap.FindChild("wp:wrapPolygon").Children()) {
            int64_t x = 0, y = 0;
            if (point.Name() == "wp:lineTo" && ParseDocxInt(point.Attr("x"), x) &&
                ParseDocxInt(point.Attr("y"), y) && props.WrapPolygon.size() < files::MaxWrapPolygonPoints)
                props.WrapPolygon.push_back(
                    host::TPoint{int32_t(std::clamp<int64_t>(x, -WrapPolygonSpace, 2 * WrapPolygonSpace)),
                                 int32_t(std::clamp<int64_t>(y, -WrapPolygonSpace, 2 * WrapPolygonSpace))});
        }
        break;
    }
    // Serves both axes. The loops run over exactly 5 alignments and 8 references, so each table
    // passed in must have that many entries. The edge is changed in place and keeps its value when
    // neither an alignment nor an offset is read.
    auto position = [&](const char* name, const char* const* aligns, const char* const* relatives,
                        int32_t alignProp, int32_t relativeProp, int32_t& edge) {
        const TXML& element = frame->FindChild(name);
        if (element.IsNull())
            return;
        const std::u16string& alignText = element.FindChild("wp:align").Text;
        const std::string align = host::Utf16ToUtf8(alignText);
        bool aligned = false;
        for (int i = 0; i < 5; ++i)
            if (!element.FindChild("wp:align").IsNull() && align == aligns[i]) {
                // Alignments are stored one above their index, so "center" becomes 2. The edge is
                // set to 0 so that it no longer counts as unset when the opposite edge is
                // computed.
                props.SetProp(alignProp, i + 1);
                edge = 0;
                aligned = true;
            }
        if (!aligned) {
            // An offset counts only without a known alignment. It is in EMU and may be negative:
            // -457200 becomes -720 twips.
            const TXML& offset = element.FindChild("wp:posOffset");
            int64_t emu = 0;
            if (!offset.IsNull() && ParseDocxInt(host::Utf16ToUtf8(offset.Text), emu))
                edge = int32_t(std::clamp<int64_t>(emu / 635, -DocxMaxTwips * 4, DocxMaxTwips * 4));
        }
        const std::string_view relative = element.Attr("relativeFrom");
        // The index itself is stored, so "page" becomes 1 on either axis and the order of the
        // tables must not change. An unknown name sets nothing.
        for (int i = 0; i < 8; ++i)
            if (relative == relatives[i])
                props.SetProp(relativeProp, i);
    };
    static constexpr const char* HorizontalAligns[] = {"left", "center", "right", "inside", "outside"};
    static constexpr const char* VerticalAligns[] = {"top", "center", "bottom", "inside", "outside"};
    static constexpr const char* HorizontalRelatives[] = {"margin",       "page",         "column",
                                                          "character",    "leftMargin",   "rightMargin",
                                                          "insideMargin", "outsideMargin"};
    static constexpr const char* VerticalRelatives[] = {
        "margin", "page", "paragraph", "line", "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
    position("wp:positionH", HorizontalAligns, HorizontalRelatives, ShapeProp::PosH, ShapeProp::PosRelH,
             props.Rect.Left);
    position("wp:positionV", VerticalAligns, VerticalRelatives, ShapeProp::PosV, ShapeProp::PosRelV,
             props.Rect.Top);
    // The far edge needs both a known near edge and a size that was read. A left edge of 720 with
    // a cx of 914400 puts the right edge at 720 + 1440 = 2160.
    if (props.Rect.Left != ShapeNotSet && hasCx)
        props.Rect.Right = props.Rect.Left + int32_t(cx / 635);
    if (props.Rect.Top != ShapeNotSet && hasCy)
        props.Rect.Bottom = props.Rect.Top + int32_t(cy / 635);
    static constexpr std::pair<const char*, int32_t> Distances[] = {{"distL", ShapeProp::WrapDistLeft},
                                                                    {"distT", ShapeProp::WrapDistTop},
                                                                    {"distR", ShapeProp::WrapDistRight},
                                                                    {"distB", ShapeProp::WrapDistBottom}};
    // Wrap distances stay in EMU, unlike the edges above, so their upper limit is the twip limit
    // times 635. A missing attribute leaves the shape's own distance.
    for (const auto& [name, id] : Distances)
        if (frame->HasAttr(name))
            props.SetProp(id, DocxIntOr(frame->Attr(name), 0, 0, int64_t(DocxMaxTwips) * 635));
    // A floating shape belongs to an anchor object. Its opening and closing codes carry the same
    // handle and stand side by side, so the object encloses no text.
    TField* anchor = NewFieldOfKind(m_doc, ObjectKind::ShapeAnchor);
    anchor->Shape = shape;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(anchor->Handle())));
    m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(anchor->Handle())));
}

/// A length of a VML style in EMU: points, or inches with "in"; -1 when it does not parse.
static int64_t VmlLengthEmu(std::string_view value)
{
    // The last two characters are taken as the unit, so there must be at least one more for the
    // number.
    if (value.size() <= 2)
        return -1;
    const std::string_view unit = value.substr(value.size() - 2);
    const std::string number(value.substr(0, value.size() - 2));
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    // strtod leaves the end at the start when it finds no number, and it also accepts "inf" and
    // "nan", which must not reach the conversion below.
    if (end == number.c_str() || !std::isfinite(v))
        return -1;
    // A point is 12700 EMU and an inch 72 points: "36pt" gives 457200 and "1.5in" gives 1371600.
    const double emu = v * 12700.0 * (unit == "in" ? 72.0 : 1.0);
    // A negative length becomes 0, which keeps -1 free to mean that the text did not parse.
    return int64_t(std::clamp(emu, 0.0, double(DocxMaxTwips) * 635.0 * 10.0));
}

// Turns a VML colour, named or in "#rrggbb" form, into the model's number with red in the lowest
// byte. Anything not understood gives Unset, so callers can fall back.
static int32_t VmlColor(std::string_view text)
{
    static constexpr std::pair<const char*, int32_t> Names[] = {
        {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"white", 0xFFFFFF},
        {"maroon", 0x000080}, {"red", 0x0000FF},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
        {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x008080},  {"yellow", 0x00FFFF},
        {"navy", 0x800000},   {"blue", 0xFF0000},   {"teal", 0x808000},   {"aqua", 0xFFFF00}};
    // The name ends at the first space, so "white [3212]" is read as "white".
    if (!text.empty() && text[0] != '#') {
        const std::string_view name = text.substr(0, text.find(' '));
        for (const auto& [n, color] : Names)
            if (host::EqualIgnoringAsciiCase(name, n))
                return color;
        return Unset;
    }
    // Empty text also ends here, as do short forms such as "#fff": the "#" and six digits are
    // needed.
    if (text.size() <= 6)
        return Unset;
    // "#rrggbb": the model keeps blue, green, red.
    const int32_t rgb = ParseDocxColor(text.substr(1, 6));
    // An automatic colour names no definite one, so it is reported like a missing colour.
    return rgb == AutoColor ? Unset : rgb;
}

/// The VML shape of a picture element: a shape, rectangle or image of its own, else the first of a
/// group's (groups within groups included) that holds a picture.
static const TXML& VmlPictureShape(const TXML& parent, int depth = 0)
{
    // A shape that holds an image is taken at once; one without an image gives way to a picture
    // found in a group.
    const TXML& own = parent.FindChild2("v:shape", "v:rect");
    if (!own.IsNull() && !own.FindChild("v:imagedata").IsNull())
        return own;
    // The depth limit bounds the recursion for deeply nested groups.
    if (depth < 8)
        for (const TXML& child : parent.Children())
            if (child.Name() == "v:group")
                if (const TXML& inner = VmlPictureShape(child, depth + 1); !inner.IsNull())
                    return inner;
    // At the top level the shape without an image is still returned, as it may be a horizontal
    // rule. Inside a group the null element is returned instead, so the search goes on to the next
    // group.
    return depth == 0 ? own : XmlNullElement();
}

// Makes a picture or a horizontal rule from a VML element, or returns null when it is neither. The
// shape is handed back without being put into the paragraph.
TShape* TDocxReader::ReadVmlPicture(const TXML& pict)
{
    const TXML& vml = VmlPictureShape(pict);
    if (vml.IsNull())
        return nullptr;
    int64_t width = 0, height = 0;
    // A shape in a group is measured in the group's units: the group's own size is the picture's.
    const TXML& group = pict.FindChild("v:group");
    // The lookup returns references into the same tree, so comparing addresses tells whether the
    // chosen shape is the element's own or came from within a group.
    const bool grouped = &vml != &pict.FindChild2("v:shape", "v:rect") && !group.IsNull();
    const std::string_view style = grouped ? group.Attr("style") : vml.Attr("style");
    size_t start = 0;
    // Splits a style such as "width:36pt;height:1in" at the semicolons. The last item needs none,
    // items without a colon are skipped, and a later width or height replaces an earlier one.
    while (start < style.size()) {
        size_t end = style.find(';', start);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string_view item = style.substr(start, end - start);
        start = end + 1;
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = item.substr(0, colon);
        std::string_view value = item.substr(colon + 1);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        const int64_t emu = VmlLengthEmu(value);
        // An unreadable length arrives as -1 and leaves the earlier value in place.
        if (name == "width" && emu >= 0)
            width = emu;
        else if (name == "height" && emu >= 0)
            height = emu;
    }
    TShape* shape = ReadBlipPicture(vml.FindChild("v:imagedata"), width, height);
    if (shape) {
        TShapeProps& props = shape->Props();
        // A width of 0 means the style gave none, and the shape keeps the scale it has.
        if (width > 0)
            props.HorizontalScale = ScaleOfEmu(width, props.NaturalWidth);
        if (height > 0)
            props.VerticalScale = ScaleOfEmu(height, props.NaturalHeight);
        if (vml.FindChild("o:lock").Attr("aspectratio") == "t")
            props.SetProp(ShapeProp::LockAspectRatio, 1);
        return shape;
    }
    // Reached when no picture came of the image, including one that became a linked field. Only an
    // element marked as a rule still yields a shape.
    if (vml.Attr("o:hr") != "t")
        return nullptr;
    TShape* rule = m_doc.Shapes().NewShape();
    TShapeProps& props = rule->Props();
    // Multiplying by 20 and dividing by 12700 turns EMU into twips: 457200 gives 720.
    if (width > 0)
        props.SetProp(ShapeProp::WidthHR, int32_t(width * 20 / 12700));
    // A rule with no height here gets 30 twips, or 1.5 points, further down.
    if (height > 0)
        props.SetProp(ShapeProp::HeightHR, int32_t(height * 20 / 12700));
    // An explicit percentage is stored alongside any width. It counts in tenths of a percent, so
    // 1000 is the full width.
    if (vml.HasAttr("o:hrpct")) {
        int64_t percent = 0;
        if (ParseDocxInt(vml.Attr("o:hrpct"), percent))
            props.SetProp(ShapeProp::PercentHR, int32_t(std::clamp<int64_t>(percent, 0, 1000)));
    } else if (width <= 0) {
        // With neither a percentage nor a width, the rule spans the full width.
        props.SetProp(ShapeProp::PercentHR, 1000);
    }
    if (vml.HasAttr("o:hralign")) {
        const std::string_view align = vml.Attr("o:hralign");
        // Left, and any other value, becomes 0.
        props.SetProp(ShapeProp::AlignHR, align == "center" ? 1 : align == "right" ? 2 : 0);
    }
    // Stays Unset when the colour is missing or not understood. The fill property is then left
    // out, and the rule's picture is drawn in grey.
    const int32_t fill = vml.HasAttr("fillcolor") ? VmlColor(vml.Attr("fillcolor")) : Unset;
    if (fill != Unset)
        props.SetProp(ShapeProp::FillColor, fill);
    // What makes a shape a horizontal rule.
    if (!props.HasProp(ShapeProp::HeightHR))
        props.SetProp(ShapeProp::HeightHR, 30);
    props.SetProp(ShapeProp::Filled, 1);
    props.SetProp(ShapeProp::Line, 0);
    props.SetProp(946, 1);
    props.SetProp(947, 1);
    rule->SetHorizontalRule(true);
    // The grey has three equal channels, so it reads the same in either byte order.
    files::MakeSolidFillPicture(*rule, uint32_t(fill != Unset ? fill : 0xA0A0A0));
    return rule;
}

} // namespace packages
