// The DOC writer's pictures: inline pictures and horizontal rules as PICF blocks
// with OfficeArt records in "Data", floating shapes as anchors, FSPAs and the
// drawing group of the table stream with their pictures in "WordDocument".

#include "wordbinary/DocWriterInternal.h"

#include "wordbinary/EscherRecord.h"
#include "wordbinary/LittleEndian.h"
#include "wordbinary/Sprms.h"

#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include "host/base/Zlib.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wordbinary {

using namespace model;

/// The most a picture's side may measure in a PICF, twips.
static constexpr int32_t MaxPictureSide = 31680;

/// An enhanced metafile as a metafile blip holds it: the 34-byte header (its size, its bounds in
/// hundredths of a millimetre, its size in EMU, the size stored, deflated, no filter) and the deflated
/// bytes.
static std::vector<uint8_t> MetafileBlipData(const std::vector<uint8_t>& emf)
{
    // The frame of the header record, hundredths of a millimetre.
    constexpr size_t FrameAt = 24;
    // The frame is four 32-bit values, so 40 bytes must be there before it is read. A shorter file
    // gives empty data, which PictureData reports as no picture.
    if (emf.size() < FrameAt + 16)
        return {};
    int32_t frame[4];
    for (int i = 0; i < 4; ++i)
        frame[i] = int32_t(LoadU32(emf.data() + FrameAt + 4 * size_t(i)));
    // The subtraction is done in 64 bits, since right minus left can overflow 32. A frame whose
    // edges are reversed counts as 0 wide or high.
    const int64_t width = std::max<int64_t>(int64_t(frame[2]) - frame[0], 0);
    const int64_t height = std::max<int64_t>(int64_t(frame[3]) - frame[1], 0);
    const std::string packed =
        host::DeflateZlib(std::string_view(reinterpret_cast<const char*>(emf.data()), emf.size()));
    std::vector<uint8_t> out;
    // These fields make up the 34 bytes: 4 for the unpacked size, 16 for the bounds, 8 for the
    // size in EMU, 4 for the packed size and 2 closing bytes. The bounds are moved to start at
    // 0,0, so only the frame's width and height survive.
    AppendU32(out, uint32_t(emf.size()));
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, uint32_t(std::min<int64_t>(width, INT32_MAX)));
    AppendU32(out, uint32_t(std::min<int64_t>(height, INT32_MAX)));
    // A hundredth of a millimetre is 360 EMU, so a width of 21000 (210 mm) gives 7560000. The
    // product is taken in 64 bits and capped, as it passes INT32_MAX from a width of 5965233 on.
    AppendU32(out, uint32_t(std::min<int64_t>(width * 360, INT32_MAX)));
    AppendU32(out, uint32_t(std::min<int64_t>(height * 360, INT32_MAX)));
    AppendU32(out, uint32_t(packed.size()));
    AppendU8(out, 0x00);
    AppendU8(out, 0xFE);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// Fetches the bytes to store and the kind they are stored as. False means an unsupported kind,
// with both outputs left as they were, or no bytes. WriteInlinePicture then drops the picture,
// while WriteDrawings still writes an empty entry for it.
bool TDocWriter::PictureData(TShape& shape, std::vector<uint8_t>& data, BlipType& blipType) const
{
    TDocGraphic& picture = shape.Picture();
    switch (picture.Kind()) {
    case TPictureKind::Png:
        data = picture.ReadBackingBytes();
        blipType = BlipType::Png;
        break;
    case TPictureKind::Jpeg:
        data = picture.ReadBackingBytes();
        blipType = BlipType::Jpeg;
        break;
    case TPictureKind::Emf:
        // A metafile goes as it is, deflated.
        data = MetafileBlipData(picture.ReadBackingBytes());
        blipType = BlipType::Emf;
        break;
    case TPictureKind::Svg:
        // SVG pictures leave as their PNG rendering.
        data = picture.EnsurePngData();
        blipType = BlipType::Png;
        break;
    default:
        return false;
    }
    // This comes after the bytes were put in the caller's vector, so marking the picture as
    // unloaded does not take them away.
    if (PictureMemoryExceeded())
        picture.SetUnloaded(true);
    return !data.empty();
}

/// What a BLIP record holds before its data: the 16-byte identifier, and a tag byte for bitmaps (a
/// metafile's data start with their own header).
static size_t BlipPrefixSize(BlipType type)
{
    // AppendBlip writes this many bytes and both length fields count them, so the three must keep
    // using this one function.
    return type == BlipType::Emf ? 16 : 17;
}

/// The BLIP record of picture data: its identifier (and tag), then the data.
static void AppendBlip(std::vector<uint8_t>& out, const std::vector<uint8_t>& data, BlipType type)
{
    const uint16_t instance = type == BlipType::Png   ? blipinstance::Png
                              : type == BlipType::Emf ? blipinstance::Emf
                                                      : blipinstance::Jpeg;
    // A record header starts with 16 bits: the version in the low four, here 0, and the instance
    // in the twelve above.
    AppendU16(out, uint16_t(instance << 4));
    // The numbers of BlipType serve twice, as the offset from the first BLIP record type here and
    // as the type byte in AppendFbse. Changing one changes both.
    AppendU16(out, uint16_t(artrecord::BlipFirst + int(type)));
    // The length counts the identifier and the tag as well as the data.
    AppendU32(out, uint32_t(BlipPrefixSize(type) + data.size()));
    // The identifier and the tag are left as zeros; no digest of the data is computed.
    out.insert(out.end(), BlipPrefixSize(type), 0);
    out.insert(out.end(), data.begin(), data.end());
}

/// The 36 bytes of an FBSE.
static void AppendFbse(std::vector<uint8_t>& out, BlipType type, size_t dataSize, uint32_t references,
                       uint32_t delay)
{
    AppendU8(out, uint8_t(type));
    // The Macintosh kind of a metafile is a PICT.
    AppendU8(out, type == BlipType::Emf ? uint8_t(4) : uint8_t(type));
    out.insert(out.end(), 16, 0);
    AppendU16(out, 0);
    // The size of the whole BLIP record with its 8-byte header: a PNG of 1000 bytes gives 8 + 17 +
    // 1000 = 1025.
    AppendU32(out, uint32_t(8 + BlipPrefixSize(type) + dataSize));
    AppendU32(out, references);
    // The place of the BLIP in "WordDocument" for floating shapes. Inline pictures pass 0, because
    // their BLIP follows inside the same record.
    AppendU32(out, delay);
    out.insert(out.end(), 4, 0);
}

/// The boolean properties (group property and bit) a shape's pairs stand for.
static bool BooleanBit(int32_t id, uint16_t& group, int& bit)
{
    // A bit is the group's id less the property's id: 954 in group 0x3BF (959) is bit 5. A new
    // entry has to keep to this. For an id not listed here, the outputs stay untouched.
    static constexpr struct {
        int32_t Id;
        uint16_t Group;
        int Bit;
    } Booleans[] = {{120, 0x7F, 7},   {443, 0x1BF, 4},  {508, 0x1FF, 3},  {944, 0x3BF, 15},
                    {946, 0x3BF, 13}, {947, 0x3BF, 12}, {948, 0x3BF, 11}, {954, 0x3BF, 5}};
    for (const auto& entry : Booleans)
        if (entry.Id == id) {
            group = entry.Group;
            bit = entry.Bit;
            return true;
        }
    return false;
}

/// The shape's boolean properties folded into their group properties: each bit with
/// the bit that says it is given.
static std::map<uint16_t, uint32_t> BooleanGroups(const TShapeProps& props)
{
    // The low half holds the values and the high half says which of them are given. Property 954
    // adds 0x00200020 when on and 0x00200000 when off. A group none of whose properties is given
    // has no entry, which the callers test to choose their defaults.
    std::map<uint16_t, uint32_t> groups;
    for (auto [id, value] : props.Pairs()) {
        uint16_t group = 0;
        int bit = 0;
        if (BooleanBit(id, group, bit))
            groups[group] |= 1u << (16 + bit) | (value ? 1u << bit : 0u);
    }
    return groups;
}

// Writes character 1 as a run of its own whose properties hold an offset into "Data", then appends
// the block found at that offset: a picture header, the shape records and, except for a rule, the
// picture itself.
void TDocWriter::WriteInlinePicture(TShape& shape)
{
    const bool rule = shape.IsHorizontalRule();
    std::vector<uint8_t> data;
    BlipType type = BlipType::Png;
    // A horizontal rule has no picture data to fetch. Leaving here, before any text is written,
    // keeps a picture character from pointing at a block that never comes.
    if (!rule && !PictureData(shape, data, type))
        return;
    // The text before is closed off first, so that the properties made below cover the picture
    // character alone.
    CloseRun();
    WriteChar(1);
    TCharFormat format = m_run;
    UnsetEqualCharAttrs(format, m_baseChar);
    format[CharAttr::CharStyle] = Unset;
    std::vector<uint8_t> grpprl;
    EncodeCharProps(format, grpprl);
    AppendU16(grpprl, SprmCode::CharPictureLocation);
    // The block is appended only at the end of this method, so its offset is the present size of
    // m_data. Nothing may be added to m_data in between.
    AppendU32(grpprl, uint32_t(m_data.size()));
    AppendU16(grpprl, SprmCode::CharSpecial);
    AppendU8(grpprl, 1);
    // A picture used as a list bullet gets a hidden character: it is stored in the document but
    // does not show in the text.
    if (std::find(m_pictureBullets.begin(), m_pictureBullets.end(), &shape) != m_pictureBullets.end()) {
        AppendU16(grpprl, SprmCode::CharHidden);
        AppendU8(grpprl, 1);
    }
    AddCharRun(m_runStart, m_fc, grpprl);
    m_runStart = m_fc;
    m_hasPicture = true;
    m_dataUsed = true;

    const TShapeProps& props = shape.Props();
    // The header proper takes 68 bytes. The total length at offset 0 can only be filled in once
    // all records have been added.
    std::vector<uint8_t> block(68, 0);
    PutU16(block, 4, 68);
    PutU16(block, 6, 100);
    if (rule) {
        const int32_t height = props.HasProp(ShapeProp::HeightHR) ? props.GetProp(ShapeProp::HeightHR) : 0;
        PutU16(block, 28, uint16_t(std::clamp(props.NaturalWidth, 0, MaxPictureSide)));
        // A height that is missing, below 2 or above the limit becomes 30 twips.
        PutU16(block, 30, uint16_t(height >= 2 && height <= MaxPictureSide ? height : 30));
        // Scales are percentages in the model and tenths of a percent here, so 100 becomes 1000.
        PutU16(block, 32, uint16_t(props.HorizontalScale * 10));
        PutU16(block, 34, uint16_t(props.VerticalScale * 10));
    } else {
        // Sides are at least 1 twip, and the longer one is brought down to the limit with the
        // proportions kept. A picture of 63360 by 31680 has a factor of 0.5 and is stored as 31680
        // by 15840.
        const int32_t width = std::max(props.NaturalWidth, 1), height = std::max(props.NaturalHeight, 1);
        const double factor =
            std::max(width, height) > MaxPictureSide ? double(MaxPictureSide) / std::max(width, height) : 1.0;
        PutU16(block, 28, uint16_t(std::lround(width * factor)));
        PutU16(block, 30, uint16_t(std::lround(height * factor)));
        int32_t scaleX = props.HorizontalScale, scaleY = props.VerticalScale;
        // A fit-to-width scale replaces both of the shape's own scales.
        if (props.FitToWidth && props.FitScale != 0) {
            scaleX = scaleY = props.FitScale;
            block[44] = 1;
        }
        // Dividing by the factor makes up for the reduced sides: at a factor of 0.5, a scale of
        // 100 is written as 2000 instead of 1000, and the picture shows at its intended size.
        PutU16(block, 32, uint16_t(std::lround(scaleX * 10 / factor)));
        PutU16(block, 34, uint16_t(std::lround(scaleY * 10 / factor)));
    }
    TEscherRecord container(0x000F, artrecord::ShapeContainer);
    TEscherRecord& fsp = container.AddChild(rule ? 0x0012 : 0x04B2, artrecord::Shape);
    AppendU32(fsp.Data, 0);
    AppendU32(fsp.Data, 0x0A00);
    TEscherRecord& options = container.AddChild(0x0003, artrecord::Properties);
    const bool filled = props.HasProp(ShapeProp::FillColor);
    std::map<uint16_t, uint32_t> groups = BooleanGroups(props);
    if (rule) {
        if (filled)
            options.AddProperty(0x0181, uint32_t(props.GetProp(ShapeProp::FillColor)));
        // Without a value of its own, a rule has property 443 given and on (bits 20 and 4). The
        // default on the next line gives property 508 as off (bit 19 alone).
        options.AddProperty(0x01BF, groups.count(0x1BF) ? groups[0x1BF] : 0x00100010);
        options.AddProperty(0x01FF, groups.count(0x1FF) ? groups[0x1FF] : 0x00080000);
    } else {
        if (groups.count(0x7F))
            options.AddProperty(0x007F, groups[0x7F]);
        // Picture references count from 1, and this one means the single store entry written after
        // the container.
        options.AddProperty(0x4104, 1);
        if (filled)
            options.AddProperty(0x0181, uint32_t(props.GetProp(ShapeProp::FillColor)));
        if (groups.count(0x1BF))
            options.AddProperty(0x01BF, groups[0x1BF]);
        options.AddProperty(0x01FF, groups.count(0x1FF) ? groups[0x1FF] : 0x00080000);
    }
    std::vector<std::pair<uint16_t, uint32_t>> tertiary;
    for (int32_t id = ShapeProp::PercentHR; id <= ShapeProp::WidthHR; ++id)
        if (props.HasProp(id))
            tertiary.emplace_back(uint16_t(id), uint32_t(props.GetProp(id)));
    // Bits 11 to 13 are forced on together with their given bits, so properties 948, 947 and 946
    // hold for each rule whatever the shape says. Its other bits in the group are kept.
    if (rule)
        tertiary.emplace_back(0x03BF, groups.count(0x3BF) ? groups[0x3BF] | 0x38003800 : 0x38003800);
    else if (groups.count(0x3BF))
        tertiary.emplace_back(0x03BF, groups[0x3BF]);
    if (!tertiary.empty()) {
        TEscherRecord& more = container.AddChild(0x0003, artrecord::TertiaryProperties);
        for (auto [id, value] : tertiary)
            more.AddProperty(id, value);
    }
    TEscherRecord& anchor = container.AddChild(0x0000, artrecord::ClientAnchor);
    AppendU32(anchor.Data, rule ? 0x80000000 : 0);
    container.WriteTo(block);
    if (!rule) {
        // The instance repeats the type number, with version 2 below it: a PNG gives 0x62.
        TEscherRecord bse(uint16_t(int(type) << 4 | 2), artrecord::BlipStoreEntry);
        AppendFbse(bse.Data, type, data.size(), 0, 0);
        AppendBlip(bse.Data, data, type);
        bse.WriteTo(block);
    }
    // The total counts the 68 header bytes too, so it is set after the last record and before the
    // block is copied out.
    PutU32(block, 0, uint32_t(block.size()));
    m_data.insert(m_data.end(), block.begin(), block.end());
}

// Puts character 8 in the text and notes the shape, its position and its FSPA for later.
// WriteDrawings then writes the shape and its picture, and WriteShapeAnchors the positions and
// FSPAs.
void TDocWriter::WriteShapeAnchor(TShape& shape)
{
    const int index = m_story == WriterStory::Headers ? 1 : 0;
    TDrawing& drawing = m_drawings[size_t(index)];
    // The position is taken before the character is written, so it is that of the character
    // itself. In the headers it counts from the start of their story.
    drawing.Cps.push_back(index == 1 ? StoryCp() : Cp());
    std::vector<uint8_t> spec;
    AppendU16(spec, SprmCode::CharSpecial);
    AppendU8(spec, 1);
    WriteSpecialRun(8, spec);
    m_hasPicture = true;
    drawing.Shapes.push_back(&shape);
    TShapeProps& props = shape.Props();
    // The shape is already in the list, so the first one in the main text gets 1026 and the first
    // in the headers 2049. The ids 1024 and 2048 belong to the group shapes and 1025 to the
    // background. The id is the link between the FSPA and the shape record.
    props.ShapeId = uint32_t(drawing.Shapes.size()) + (index == 1 ? 2048 : 1025);
    std::array<uint8_t, 26> fspa{};
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            fspa[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(0, props.ShapeId);
    const host::TRect rect = props.Rect;
    // The rectangle counts only when all four edges are set. Otherwise the shape starts at 0,0
    // with its scaled natural size: 1440 wide at 50 percent ends at 720.
    const bool placed = rect.Left != ShapeNotSet && rect.Top != ShapeNotSet && rect.Right != ShapeNotSet &&
                        rect.Bottom != ShapeNotSet;
    put32(4, uint32_t(placed ? rect.Left : 0));
    put32(8, uint32_t(placed ? rect.Top : 0));
    put32(12, uint32_t(placed ? rect.Right : props.NaturalWidth * props.HorizontalScale / 100));
    put32(16, uint32_t(placed ? rect.Bottom : props.NaturalHeight * props.VerticalScale / 100));
    // Each value is masked to its field so that it cannot spill into the next: the relations in
    // bits 1 to 4, the wrap type in 5 to 8, the side in 9 to 12, behind-text in 14. A horizontal
    // relation of 1 with wrap type 2 and the rest 0 gives 0x42.
    const uint16_t flags = uint16_t(
        (props.GetProp(ShapeProp::PosRelH) & 3) << 1 | (props.GetProp(ShapeProp::PosRelV) & 3) << 3 |
        (props.WrapType & 15) << 5 | (props.WrapSide & 15) << 9 |
        (props.HasProp(ShapeProp::BehindDocument) && props.GetProp(ShapeProp::BehindDocument) ? 0x4000 : 0));
    fspa[20] = uint8_t(flags);
    fspa[21] = uint8_t(flags >> 8);
    drawing.Fspas.push_back(fspa);
}

void TDocWriter::WriteShapeAnchors()
{
    static constexpr uint16_t Offsets[2] = {0x1DA, 0x1E2};
    // The header drawing's table first, then the main one's.
    for (int index : {1, 0}) {
        const TDrawing& drawing = m_drawings[size_t(index)];
        // A drawing without shapes gets no table, and its entry in the FIB is not touched.
        if (drawing.Shapes.empty())
            continue;
        std::vector<uint8_t> plc;
        for (int32_t cp : drawing.Cps)
            AppendU32(plc, uint32_t(cp));
        // The table needs one position more than it has FSPAs, to close the last one. Two shapes
        // take 3 positions and 2 FSPAs, 12 + 52 = 64 bytes.
        AppendU32(plc, uint32_t(Cp()));
        // Positions and FSPAs were added in pairs and must stay in the same order. The sorting in
        // WriteDrawings reorders only the shapes.
        for (const auto& fspa : drawing.Fspas)
            plc.insert(plc.end(), fspa.begin(), fspa.end());
        PutTable(Offsets[index], plc);
    }
}

// Builds the drawing group with its picture store and one container per drawing, and puts them in
// the table stream. The pictures themselves go to the end of m_word, and the store entries keep
// their offsets, so nothing may be inserted before them afterwards.
void TDocWriter::WriteDrawings()
{
    TDrawing& main = m_drawings[0];
    TDrawing& header = m_drawings[1];
    const uint32_t nm = uint32_t(main.Shapes.size()), nh = uint32_t(header.Shapes.size());
    if (nm + nh == 0)
        return;
    // The number of header drawings. The main drawing is written even without shapes, as it holds
    // the background, so there are 1 + h drawings.
    const uint32_t h = nh > 0 ? 1 : 0;
    // Drawing order: by z-order, the anchors keeping their shape ids.
    for (TDrawing* drawing : {&main, &header})
        std::stable_sort(
            drawing->Shapes.begin(), drawing->Shapes.end(),
            [](const TShape* a, const TShape* b) { return a->Props().ZOrder < b->Props().ZOrder; });
    TEscherRecord group(0x000F, artrecord::DrawingGroupContainer);
    TEscherRecord& fdgg = group.AddChild(0x0000, artrecord::DrawingGroup);
    AppendU32(fdgg.Data, 4096);
    AppendU32(fdgg.Data, 2 + h);
    // All shapes plus one group shape per drawing: 3 in the main text and 2 in the headers make 7.
    AppendU32(fdgg.Data, nm + nh + 1 + h);
    AppendU32(fdgg.Data, 1 + h);
    // Each block of ids is listed with its drawing's number and the ids it uses. The main drawing
    // is number 1 + h and uses nm + 2, for its group shape and background. The header drawing is
    // number 1 and uses nh + 1.
    AppendU32(fdgg.Data, 1 + h);
    AppendU32(fdgg.Data, nm + 2);
    if (h) {
        AppendU32(fdgg.Data, 1);
        AppendU32(fdgg.Data, nh + 1);
    }
    // The instance is the number of entries, so the loop below has to add exactly one for each
    // shape.
    TEscherRecord& store = group.AddChild(uint16_t((nm + nh) << 4 | 0xF), artrecord::BlipStoreContainer);
    std::array<TEscherRecord*, 2> containers{};
    for (int i = 0; i < 2; ++i) {
        TDrawing& drawing = m_drawings[size_t(i)];
        const uint32_t count = uint32_t(drawing.Shapes.size());
        if (count == 0 && i == 1)
            continue;
        auto container = std::make_unique<TEscherRecord>(0x000F, artrecord::DrawingContainer);
        // The drawing's number must match the one listed with its ids above: with a header drawing
        // present, the main one is 2, otherwise 1.
        TEscherRecord& fdg = container->AddChild(uint16_t((i == 0 ? 1 + h : 1) << 4), artrecord::Drawing);
        AppendU32(fdg.Data, count + 1);
        // The last id in use: three main shapes have 1026 to 1028, and 3 + 1025 is 1028. With none
        // it is 1025, the background's.
        AppendU32(fdg.Data, count + (i == 0 ? 1025 : 2048));
        TEscherRecord& shapes = container->AddChild(0x000F, artrecord::GroupShapeContainer);
        TEscherRecord& groupShape = shapes.AddChild(0x000F, artrecord::ShapeContainer);
        TEscherRecord& fspgr = groupShape.AddChild(0x0001, artrecord::GroupShape);
        fspgr.Data.insert(fspgr.Data.end(), 16, 0);
        TEscherRecord& groupFsp = groupShape.AddChild(0x0002, artrecord::Shape);
        AppendU32(groupFsp.Data, i == 0 ? 1024 : 2048);
        AppendU32(groupFsp.Data, 5);
        for (size_t j = 0; j < drawing.Shapes.size(); ++j) {
            TShape& shape = *drawing.Shapes[j];
            const TShapeProps& props = shape.Props();
            std::vector<uint8_t> data;
            BlipType type = BlipType::Png;
            // The shape is anchored and counted by now, so it keeps its entry even without a
            // picture. Skipping it would shift the numbers of the entries that follow.
            if (!PictureData(shape, data, type))
                data.clear();
            // Entries are added in the order in which the shapes refer to them, counting from 1
            // with the main drawing first. After 3 main shapes, the second header shape refers to
            // 3 + 1 + 1 = 5.
            TEscherRecord& bse = store.AddChild(uint16_t(int(type) << 4 | 2), artrecord::BlipStoreEntry);
            // The offset is the size of m_word before the picture is appended, so this has to come
            // before AppendBlip.
            AppendFbse(bse.Data, type, data.size(), 1, uint32_t(m_word.size()));
            AppendBlip(m_word, data, type);
            TEscherRecord& container = shapes.AddChild(0x000F, artrecord::ShapeContainer);
            TEscherRecord& fsp = container.AddChild(0x04B2, artrecord::Shape);
            // The id given with the anchor still finds the right FSPA, although the shapes have
            // been sorted since.
            AppendU32(fsp.Data, props.ShapeId);
            AppendU32(fsp.Data, 0x0A00);
            TEscherRecord& options = container.AddChild(0x0003, artrecord::Properties);
            std::map<uint16_t, uint32_t> groups = BooleanGroups(props);
            if (groups.count(0x7F))
                options.AddProperty(0x007F, groups[0x7F]);
            // The properties in the order of their ids; the complex data follows them.
            std::vector<std::pair<uint16_t, uint32_t>> fixed = {{0x4104, nm * uint32_t(i) + uint32_t(j) + 1},
                                                                {0x0106, 2}};
            // Left out here are properties that are written in another way: the booleans as
            // groups, the picture reference among the fixed ones and the wrap polygon as complex
            // data. Ids above 0x3FFF would run into the two flag bits.
            for (auto [id, value] : props.Pairs()) {
                uint16_t booleanGroup = 0;
                int bit = 0;
                if (BooleanBit(id, booleanGroup, bit) || id <= 0x0106 ||
                    id == ShapeProp::WrapPolygonVertices || id > 0x3FFF)
                    continue;
                fixed.emplace_back(uint16_t(id), uint32_t(value));
            }
            for (auto [groupId, value] : groups)
                if (groupId != 0x3BF && groupId != 0x7F)
                    fixed.emplace_back(groupId, value);
            // Behind the text only when the shape is.
            fixed.emplace_back(0x03BF, groups.count(0x3BF) ? groups[0x3BF] : 0x00200000);
            std::vector<uint8_t> polygon;
            if (props.HasWrapPolygon()) {
                // The first point is repeated at the end to close the polygon: 4 points are
                // written as 5, the last index 4 wrapping round to 0.
                const size_t count = props.WrapPolygon.size() + 1;
                AppendU16(polygon, uint16_t(count));
                AppendU16(polygon, uint16_t(count));
                AppendU16(polygon, 8);
                for (size_t k = 0; k < count; ++k) {
                    const host::TPoint& point = props.WrapPolygon[k % props.WrapPolygon.size()];
                    AppendU32(polygon, uint32_t(point.X));
                    AppendU32(polygon, uint32_t(point.Y));
                }
                // This is id 0x383 with the complex bit 0x8000, and its value is the length of the
                // data that follow the properties: 6 + 5 * 8 = 46 bytes for 5 points.
                fixed.emplace_back(0x8383, uint32_t(polygon.size()));
            }
            // The flag bits are masked off for the comparison, so 0x4104 sorts as 0x104 and 0x8383
            // as 0x383, ahead of 0x3BF.
            std::stable_sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) {
                return (a.first & 0x3FFF) < (b.first & 0x3FFF);
            });
            for (auto [id, value] : fixed)
                options.AddProperty(id, value);
            options.Data.insert(options.Data.end(), polygon.begin(), polygon.end());
            TEscherRecord& anchor = container.AddChild(0x0002, artrecord::ClientAnchor);
            AppendU32(anchor.Data, 0);
            TEscherRecord& client = container.AddChild(0x0002, artrecord::ClientData);
            AppendU32(client.Data, 1);
        }
        // Only the main drawing has a background shape. It takes the id 1025, which
        // WriteShapeAnchor leaves free.
        if (i == 0) {
            TEscherRecord& background = container->AddChild(0x000F, artrecord::ShapeContainer);
            TEscherRecord& fsp = background.AddChild(0x0012, artrecord::Shape);
            AppendU32(fsp.Data, 1025);
            AppendU32(fsp.Data, 0x0E00);
            TEscherRecord& options = background.AddChild(0x0003, artrecord::Properties);
            options.AddProperty(0x01BF, 0x00100000);
            options.AddProperty(0x01CB, 0);
            options.AddProperty(0x01FF, 0x00080000);
            options.AddProperty(0x0304, 9);
            options.AddProperty(0x033F, 0x00010001);
            TEscherRecord& client = background.AddChild(0x0002, artrecord::ClientData);
            AppendU32(client.Data, 1);
        }
        // The array now owns the container through a plain pointer, until the loop below takes it
        // back and frees it. The header entry stays null when there is no such drawing.
        containers[size_t(i)] = container.release();
    }
    std::vector<uint8_t> content;
    group.WriteTo(content);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TEscherRecord> container(containers[size_t(i)]);
        if (!container)
            continue;
        // A byte before each drawing says whose it is: 0 for the main text, 1 for the headers.
        content.push_back(uint8_t(i));
        container->WriteTo(content);
    }
    PutTable(0x22A, content);
}

void TDocWriter::WriteCheckBoxData(bool ticked)
{
    // The data as Word keeps them for a form field: a 68-byte picture header of which only the
    // total length and the header's length count, then the form data: version 0xFFFFFFFF, the
    // bits (a check box, iType 1, with its state in iRes), cch 0, hps 0 (the box takes the text's
    // size), an empty name, the default state, and five empty strings (format, help, status,
    // entry and exit macros). A picture character in the instruction points at them.
    std::vector<uint8_t> block(68, 0);
    AppendU32(block, 0xFFFFFFFFu);
    // A ticked box gives 5 (1 and bit 2), an empty one gives 1.
    AppendU16(block, uint16_t(1 | (ticked ? 1 : 0) << 2));
    AppendU16(block, 0);
    AppendU16(block, 0);
    AppendU32(block, 0); // the name: no characters, and its end
    AppendU16(block, ticked ? 1 : 0);
    // Each empty string takes 4 bytes, its count and its end, like the name above.
    for (int i = 0; i < 5; ++i)
        AppendU32(block, 0);
    // The total is the same for both states: 68 header bytes and 36 of form data, 104 in all.
    PutU32(block, 0, uint32_t(block.size()));
    PutU16(block, 4, 68); // cbHeader

    CloseRun();
    WriteChar(1);
    std::vector<uint8_t> grpprl;
    TCharFormat format = RunOwnFormat(m_run);
    EncodeCharProps(format, grpprl);
    AppendU16(grpprl, SprmCode::CharPictureLocation);
    // The block is appended after the run is added, so its offset is the size of m_data at this
    // point.
    AppendU32(grpprl, uint32_t(m_data.size()));
    // This marks the block as form data, where WriteInlinePicture leaves the same kind of
    // character to stand for a picture.
    AppendU16(grpprl, SprmCode::CharData);
    AppendU8(grpprl, 1);
    AppendU16(grpprl, SprmCode::CharSpecial);
    AppendU8(grpprl, 1);
    AppendU16(grpprl, SprmCode::CharFieldVanish);
    AppendU8(grpprl, 1);
    AddCharRun(m_runStart, m_fc, grpprl);
    m_runStart = m_fc;
    m_data.insert(m_data.end(), block.begin(), block.end());
    m_dataUsed = true;
}

} // namespace wordbinary
