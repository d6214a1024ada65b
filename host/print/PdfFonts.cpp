/*
 * Collects the glyphs that text uses in each font face and, at the end, writes those faces into a
 * PDF as composite fonts. Use finds or makes the entry for a file, size and stretch, and
 * UseNewGlyph records a glyph's advance, code and character there. Codes, characters and used
 * marks belong to the face and are shared by its sizes, while advances and widths belong to one
 * size. Write reads what was gathered, so it has to come after the last glyph is noted. It has
 * HarfBuzz cut each face down, then emits the font objects and returns the resource entries.
 */
#include "host/print/PdfFonts.h"

#include "host/base/TByteCursor.h"
#include "host/fonts/RealFont.h"
#include "host/print/PdfFile.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace host {

// The members are destroyed after this body, so File still holds the font's bytes while the
// HarfBuzz objects that point into them are released. Both destroy calls accept null.
TPdfFonts::TFace::~TFace()
{
    hb_face_destroy(Hb);
    hb_blob_destroy(Blob);
}

/// The one-byte codes in the order they are given: printable bytes first, which keeps a page's
/// content readable.
static const std::array<uint8_t, TPdfFonts::ShortCodeCount> ShortCodes = [] {
    // The two passes must fill the table exactly: 0x21 to 0xBF without the two parentheses and the
    // backslash gives 156 codes, and 0 to 0x20 without the carriage return and the space gives 31,
    // together the 187 of ShortCodeCount.
    std::array<uint8_t, TPdfFonts::ShortCodeCount> table{};
    size_t n = 0;
    auto take = [&](uint32_t b) {
        if (b != ' ' && b != '(' && b != ')' && b != '\\' && b != '\r')
            table[n++] = uint8_t(b);
    };
    for (uint32_t b = 0x21; b < TPdfFonts::LongCodes >> 8; ++b)
        take(b);
    for (uint32_t b = 0; b < 0x21; ++b)
        take(b);
    return table;
}();

TPdfFonts::TPdfFonts() = default;
TPdfFonts::~TPdfFonts() = default;

// The array of five is four characters and the closing null, so a shorter tag must be padded with
// spaces, as in "CFF ".
static constexpr hb_tag_t Tag(const char (&name)[5])
{
    return HB_TAG(name[0], name[1], name[2], name[3]);
}

// HarfBuzz hands back an empty blob for a table the face lacks, so an empty table counts as
// missing too. The reference has to be released either way.
static bool HasTable(hb_face_t* face, hb_tag_t tag)
{
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    const bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    return present;
}

TPdfFonts::TSized* TPdfFonts::Use(const TRealFontSource& font)
{
    const TFontFile* file = &font.File();
    const int32_t ppem = font.PixelsPerEm();
    const double stretch = font.Stretch();
    // Text tends to ask for the same font again and again, so the last answer is kept and the map
    // lookup skipped. The first call cannot match, because m_lastFile starts null and the address
    // of a file is not.
    if (m_lastFile == file && m_lastPpem == ppem && m_lastStretch == stretch)
        return m_last;
    const auto key = std::make_tuple(file, ppem, stretch);
    auto found = m_sized.find(key);
    if (found == m_sized.end()) {
        std::unique_ptr<TFace>& face = m_faces[file];
        if (!face) {
            face = std::make_unique<TFace>();
            // The blob made below points at the file's bytes without copying them, so the face
            // must share ownership of the file for as long as the blob lives.
            face->File = font.SharedFile();
            const std::vector<uint8_t>& bytes = file->Bytes();
            face->Blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            face->Hb = hb_face_create(face->Blob, file->FaceIndex());
            face->Cff = HasTable(face->Hb, Tag("CFF "));
            const bool outlines =
                face->Cff || (HasTable(face->Hb, Tag("glyf")) && HasTable(face->Hb, Tag("loca")));
            // Faces whose glyphs a PDF reader could not draw from the embedded file (bitmap-only
            // or variable CFF faces) are drawn as outlines instead.
            if (outlines && file->GlyphCount() > 0 &&
                hb_face_get_glyph_count(face->Hb) >= file->GlyphCount()) {
                // A filled Used is what marks a face as fit to embed. A refused face stays in
                // m_faces with Used empty, so it is not examined again, and it never enters
                // m_faceOrder.
                face->Used.assign(file->GlyphCount(), 0);
                face->Unicode.assign(file->GlyphCount(), 0);
                face->Codes.assign(file->GlyphCount(), TFace::NoCode);
                // The limit keeps every long code within two bytes: the highest glyph of such a
                // face is 0x3FFF, and 0xC000 with 0x3FFF makes 0xFFFF.
                face->ShortCodes = file->GlyphCount() <= MostGlyphsForShortCodes;
                m_faceOrder.push_back(face.get());
            }
        }
        // Stays null for a face that cannot be embedded. The null is stored in the map as well, so
        // later calls for the same key give the same answer at once.
        std::unique_ptr<TSized> sized;
        if (!face->Used.empty()) {
            sized = std::make_unique<TSized>();
            sized->Face = face.get();
            sized->Number = ++m_sizedCount;
            sized->Resource = "F" + std::to_string(sized->Number);
            sized->PixelsPerEm = ppem;
            sized->Stretch = stretch;
            // Zero is a real advance, for instance of a combining mark, so -1 stands for a glyph
            // not yet used at this size.
            sized->Advances.assign(face->Used.size(), -1);
            sized->Widths.assign(face->Used.size(), 0);
            // The face only borrows this pointer; m_sized owns the object, and moving the
            // unique_ptr into the map leaves the address unchanged.
            face->Sizes.push_back(sized.get());
        }
        found = m_sized.emplace(key, std::move(sized)).first;
    }
    m_last = found->second.get();
    m_lastFile = file;
    m_lastPpem = ppem;
    m_lastStretch = stretch;
    return m_last;
}

double TPdfFonts::UseNewGlyph(TSized& sized, const TRealFontSource& font, uint16_t glyph, char32_t shown,
                              bool& givesBack, uint32_t& code)
{
    // A glyph number outside the face is shown as the missing-glyph box. The caller sees this
    // through givesBack, which glyph 0 clears for any character that has extractable text.
    if (glyph >= sized.Advances.size())
        glyph = 0;
    TFace& face = *sized.Face;
    const char32_t extracted = ExtractedChar(shown);
    // This is tested again although UseGlyph already did, since an out-of-range number may have
    // just become glyph 0, which may have been used at this size before.
    if (sized.Advances[glyph] < 0) {
        sized.Advances[glyph] = int32_t(font.ScaleX(font.File().GlyphAdvance(glyph)));
        sized.Widths[glyph] = WidthOf(sized, sized.Advances[glyph]);
        face.Used[glyph] = 1;
        // The code belongs to the face, so a glyph met first at one size keeps its code at the
        // others, and one encoding map serves them all.
        if (face.Codes[glyph] == TFace::NoCode) {
            // For a face with one-byte codes, the first glyph used gets 0x21 whatever its number.
            // Once all 187 are given, glyph 0x0123 gets 0x1C123: the TwoBytes mark, then the code
            // C123.
            if (!face.ShortCodes)
                face.Codes[glyph] = TwoBytes | glyph;
            else if (face.ShortCodesGiven < ShortCodeCount)
                face.Codes[glyph] = ShortCodes[face.ShortCodesGiven++];
            else
                face.Codes[glyph] = TwoBytes | LongCodes | glyph;
        }
        // Text extraction: the first character a glyph shows (a glyph may serve several).
        if (glyph != 0 && face.Unicode[glyph] == 0)
            face.Unicode[glyph] = extracted;
    }
    // The flag is only ever cleared here, never set, so a caller can start with true and pass the
    // same variable for a whole run. Characters that extract to nothing leave it alone.
    if (extracted != 0 && (glyph == 0 || face.Unicode[glyph] != extracted))
        givesBack = false;
    code = face.Codes[glyph];
    return sized.Widths[glyph];
}

// An advance of 7 pixels at 12 pixels per em and stretch 1 gives 583.333. The rounding to three
// decimals matches what WidthArray writes, so the width the caller reckons with is the one in the
// file. A size below 1 counts as 1, which avoids dividing by zero.
double TPdfFonts::WidthOf(const TSized& sized, int32_t advance)
{
    const double em = double(std::max(sized.PixelsPerEm, 1)) * sized.Stretch;
    return std::round(double(advance) * 1000.0 * 1000.0 / em) / 1000.0;
}

// --- writing --------------------------------------------------------------------------------------

namespace {

/// What a font descriptor says of a face, in thousandths of its em.
struct TFaceFacts {
    // These defaults remain for any fact whose table is missing or too short to read.
    double XMin = 0, YMin = 0, XMax = 1000, YMax = 1000;
    double ItalicAngle = 0;
    double Ascent = 800, Descent = -200, CapHeight = 700;
    bool FixedPitch = false;
    bool Serif = false;
    int32_t Weight = 400;
};

/// A table's bytes for reading; the blob is kept alive by the holder.
struct TTable {
    // One reference is held for the life of the object, so a cursor must not outlive its table.
    // Copying is deleted because two copies would release the same reference twice.
    hb_blob_t* Blob;
    explicit TTable(hb_face_t* face, hb_tag_t tag) : Blob(hb_face_reference_table(face, tag)) {}
    ~TTable() { hb_blob_destroy(Blob); }
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;
    TByteCursor Cursor() const
    {
        unsigned length = 0;
        const char* data = hb_blob_get_data(Blob, &length);
        return TByteCursor(reinterpret_cast<const uint8_t*>(data), length);
    }
};

} // namespace

static TFaceFacts ReadFacts(hb_face_t* face, const TFontFile& file)
{
    TFaceFacts facts;
    // Turns font units into thousandths of the em: with 2048 units per em, an ascender of 1900
    // becomes about 927.7. The lower bound of 1 guards against a file that states zero.
    const double scale = 1000.0 / std::max<double>(file.UnitsPerEm, 1);
    {
        const TTable head(face, Tag("head"));
        TByteCursor c = head.Cursor();
        // The bounding box lies at byte 36 of the head table, as four signed 16-bit numbers.
        c.Seek(36);
        const int16_t xMin = c.ReadI16BE(), yMin = c.ReadI16BE(), xMax = c.ReadI16BE(), yMax = c.ReadI16BE();
        if (!c.Failed()) {
            facts.XMin = xMin * scale;
            facts.YMin = yMin * scale;
            facts.XMax = xMax * scale;
            facts.YMax = yMax * scale;
        }
    }
    {
        const TTable post(face, Tag("post"));
        TByteCursor c = post.Cursor();
        c.Seek(4);
        // The angle is a signed 16.16 fixed-point number, negative for a slant to the right:
        // 0xFFF40000 is -12 degrees. The four bytes skipped after it are the underline's position
        // and thickness.
        const auto angle = int32_t(c.ReadU32BE());
        c.Skip(4);
        const uint32_t fixed = c.ReadU32BE();
        if (!c.Failed()) {
            facts.ItalicAngle = angle / 65536.0;
            facts.FixedPitch = fixed != 0;
        }
    }
    facts.Ascent = file.HheaAscender * scale;
    facts.Descent = file.HheaDescender * scale;
    // The ascender stands in for the capital height until the OS/2 table below offers a better
    // value.
    facts.CapHeight = facts.Ascent;
    facts.Weight = file.WeightClass;
    {
        const TTable os2(face, Tag("OS/2"));
        TByteCursor c = os2.Cursor();
        const uint16_t version = c.ReadU16BE();
        // The ten Panose bytes start at 32, and the second of them is the serif style.
        c.Seek(33);
        const uint8_t serifStyle = c.ReadU8();
        // Panose serif styles 2 to 10 have serifs; 11 to 13 have none.
        if (!c.Failed())
            facts.Serif = serifStyle >= 2 && serifStyle <= 10;
        c.Seek(88);
        const int16_t capHeight = c.ReadI16BE();
        // The capital height is in the table only from version 2 on, and a value of zero or less
        // says nothing, so the ascender is kept in those cases.
        if (version >= 2 && !c.Failed() && capHeight > 0)
            facts.CapHeight = capHeight * scale;
    }
    return facts;
}

/// The face's PostScript name as a PDF name allows it, else one made of its family.
static std::string PostScriptName(hb_face_t* face, const TFontFile& file)
{
    char buffer[128] = {};
    unsigned length = sizeof(buffer);
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, buffer);
    std::string name;
    // Drops whatever is not an ASCII letter, digit, hyphen or underscore, so the name needs no
    // escaping and holds no plus sign that could be confused with the one after the subset tag.
    auto keep = [&](char c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_')
            name += c;
    };
    for (const char* p = buffer; *p && name.size() < 63; ++p)
        keep(*p);
    // The style bits are those of the head table, 1 for bold and 2 for italic. A family "Noto
    // Sans" with both set becomes "NotoSans-BoldItalic".
    if (name.empty()) {
        for (char16_t c : file.FamilyNames.empty() ? std::u16string(u"Font") : file.FamilyNames.front())
            if (c < 0x80 && name.size() < 56)
                keep(char(c));
        if (file.MacStyle & 1)
            name += "-Bold";
        if (file.MacStyle & 2)
            name += (file.MacStyle & 1) ? "Italic" : "-Italic";
    }
    return name.empty() ? "Font" : name;
}

/// Six capital letters that name a subset: the same face and glyphs give the same tag.
static std::string SubsetTag(const std::string& name, const std::vector<uint16_t>& glyphs)
{
    // The hash takes in the name, then each glyph number high byte first, so the tag does not
    // depend on the machine's byte order. Overflow in the multiplication simply wraps, as unsigned
    // arithmetic does.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint8_t b) {
        hash ^= b;
        hash *= 1099511628211ull;
    };
    for (char c : name)
        mix(uint8_t(c));
    for (uint16_t g : glyphs) {
        mix(uint8_t(g >> 8));
        mix(uint8_t(g));
    }
    // Takes six base-26 digits, the lowest first: a hash of 27 would give "BBAAAA".
    std::string tag(6, 'A');
    for (char& c : tag) {
        c = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

/// The face cut down to `glyphs` (sorted, .notdef first): the font program and each glyph's
/// number in it; false when HarfBuzz cannot make it.
static bool Subset(const TPdfFonts::TFace& face, const std::vector<uint16_t>& glyphs,
                   std::vector<uint32_t>& newNumbers, std::string& program)
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return false;
    // This set belongs to the input and goes away with it, so it is not destroyed here. The same
    // holds for the drop set below.
    hb_set_t* set = hb_subset_input_glyph_set(input);
    for (uint16_t g : glyphs)
        hb_set_add(set, g);
    // A PDF reader draws glyphs by number: the layout tables and hints only add bytes. The
    // missing-glyph box keeps its outline, as on screen. CFF faces keep their glyph numbers, which
    // their fonts use as character codes.
    unsigned flags = HB_SUBSET_FLAGS_NOTDEF_OUTLINE | HB_SUBSET_FLAGS_NO_HINTING;
    if (face.Cff)
        flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
    hb_subset_input_set_flags(input, flags);
    // Adds to the tables HarfBuzz drops by default rather than replacing that list.
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : {Tag("GSUB"), Tag("GPOS"), Tag("GDEF"), Tag("BASE"), Tag("JSTF"), Tag("MATH"),
                         Tag("DSIG"), Tag("hdmx"), Tag("VDMX"), Tag("LTSH"), Tag("kern")})
        hb_set_add(drop, tag);
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(face.Hb, input);
    hb_subset_input_destroy(input);
    if (!plan)
        return false;
    hb_face_t* made = hb_subset_plan_execute_or_fail(plan);
    // The mapping belongs to the plan, so it must be read before the plan is destroyed.
    const hb_map_t* numbers = hb_subset_plan_old_to_new_glyph_mapping(plan);
    bool ok = made != nullptr;
    // Indexed by the face's own glyph numbers; a glyph left out of the subset keeps 0, the missing
    // glyph. If any requested glyph has no new number, the whole subset is refused.
    newNumbers.assign(face.Used.size(), 0);
    for (uint16_t g : glyphs) {
        const hb_codepoint_t to = hb_map_get(numbers, g);
        if (to == HB_MAP_VALUE_INVALID)
            ok = false;
        else
            newNumbers[g] = to;
    }
    if (ok) {
        hb_blob_t* blob = hb_face_reference_blob(made);
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        // The bytes are copied because the data pointer is valid only while the blob is held.
        program.assign(data ? data : "", data ? length : 0);
        hb_blob_destroy(blob);
        ok = !program.empty();
    }
    hb_face_destroy(made);
    hb_subset_plan_destroy(plan);
    return ok;
}

static void AppendHex4(std::string& out, uint32_t value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Hex[(value >> shift) & 15];
}

/// A code as a character map writes it: two hex digits for one byte, four for two.
static void AppendCode(std::string& out, uint32_t code)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '<';
    // A one-byte code starts at its upper digit, so 0x41 gives <41>. For a long code such as
    // 0x1C123 the four digits give <C123>, and the TwoBytes mark lies above the first digit and is
    // not written.
    for (int shift = (code & TPdfFonts::TwoBytes) ? 12 : 4; shift >= 0; shift -= 4)
        out += Hex[(code >> shift) & 15];
    out += '>';
}

/// The start of a character map with the codes text uses: one byte or two from LongCodes on, or
/// two bytes only.
static std::string CharacterMapHead(std::string_view system, std::string_view name, int type, bool shortCodes)
{
    std::string map = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo";
    map += system;
    map += "def\n/CMapName";
    AppendPdfName(map, name);
    map += " def\n/CMapType ";
    AppendPdfInteger(map, type);
    // The first byte alone tells a reader how long a code is: the bytes 41 C1 23 split into 41 and
    // C123. These ranges must agree with LongCodes and with the codes UseNewGlyph gives.
    map += shortCodes ? " def\n2 begincodespacerange\n<00><BF>\n<C000><FFFF>\nendcodespacerange\n"
                      : " def\n1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    return map;
}

// The two closing "end" words match the two "begin" words of CharacterMapHead, one for the
// procedure set and one for the dictionary.
static constexpr std::string_view CharacterMapTail =
    "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";

/// The glyphs a face gave codes to, in the order of their numbers.
static std::vector<uint16_t> GlyphsWithCodes(const TPdfFonts::TFace& face)
{
    std::vector<uint16_t> glyphs;
    for (size_t g = 0; g < face.Codes.size(); ++g)
        if (face.Codes[g] != TPdfFonts::TFace::NoCode)
            glyphs.push_back(uint16_t(g));
    return glyphs;
}

static constexpr std::string_view IdentitySystem = "<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>";

/// The face's encoding: each code to the glyph number it stands for (the fonts' glyph identifiers).
static std::string EncodingMap(const TPdfFonts::TFace& face, std::string_view name)
{
    std::string map = CharacterMapHead(IdentitySystem, name, 1, true);
    std::vector<uint16_t> shortCoded;
    for (uint16_t g : GlyphsWithCodes(face))
        if (!(face.Codes[g] & TPdfFonts::TwoBytes))
            shortCoded.push_back(g);
    // A character map may hold at most 100 entries in one block, so longer lists are cut up: 187
    // codes make blocks of 100 and 87.
    for (size_t i = 0; i < shortCoded.size(); i += 100) {
        const size_t n = std::min<size_t>(100, shortCoded.size() - i);
        AppendPdfInteger(map, int64_t(n));
        map += " begincidchar\n";
        for (size_t k = i; k < i + n; ++k) {
            AppendCode(map, face.Codes[shortCoded[k]]);
            map += ' ';
            AppendPdfInteger(map, shortCoded[k]);
            map += '\n';
        }
        map += "endcidchar\n";
    }
    // One range covers the long codes, whether used or not: C123 is 0x123 past the start and so
    // stands for glyph 0x123.
    map += "1 begincidrange\n<C000><FFFF> 0\nendcidrange\n";
    map += CharacterMapTail;
    return map;
}

/// The character map from codes to the characters their glyphs show, for copying text.
static std::string ToUnicodeMap(const TPdfFonts::TFace& face)
{
    std::vector<uint16_t> mapped;
    for (uint16_t g : GlyphsWithCodes(face))
        if (face.Unicode[g] != 0)
            mapped.push_back(g);
    std::string map = CharacterMapHead("<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>",
                                       "Adobe-Identity-UCS", 2, face.ShortCodes);
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = std::min<size_t>(100, mapped.size() - i);
        AppendPdfInteger(map, int64_t(n));
        map += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            const char32_t c = face.Unicode[mapped[k]];
            AppendCode(map, face.Codes[mapped[k]]);
            map += '<';
            // Characters past U+FFFF are written in UTF-16 as a surrogate pair: U+1F600 leaves
            // 0xF600 after the subtraction, which gives D83D and DE00.
            if (c > 0xFFFF) {
                AppendHex4(map, 0xD800 + ((c - 0x10000) >> 10));
                AppendHex4(map, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                AppendHex4(map, c);
            }
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += CharacterMapTail;
    return map;
}

/// The widths of the glyphs used at one size: runs of consecutive glyph numbers.
static std::string WidthArray(const TPdfFonts::TSized& sized)
{
    // Unused glyphs split the runs. If glyphs 3, 4 and 7 have advances of 8, 9 and 4 pixels at 16
    // pixels per em, the array is [3[500 562.5]7[250]]. Glyphs left out fall to the default width
    // of 0 set in Write.
    std::string w = "[";
    const std::vector<int32_t>& advances = sized.Advances;
    for (size_t g = 0; g < advances.size();) {
        if (advances[g] < 0) {
            ++g;
            continue;
        }
        AppendPdfInteger(w, int64_t(g));
        w += '[';
        for (bool first = true; g < advances.size() && advances[g] >= 0; ++g, first = false) {
            if (!first)
                w += ' ';
            AppendPdfNumber(w, TPdfFonts::WidthOf(sized, advances[g]), 3);
        }
        w += ']';
    }
    w += ']';
    return w;
}

static std::string Name(std::string_view name)
{
    std::string out;
    AppendPdfName(out, name);
    return out;
}

// Objects shared by all sizes of a face are written once: font program, descriptor, character maps
// and glyph map. Each size then adds a descendant font with its own widths and a Type 0 font on
// top. Numbers are reserved before the objects are written, so that others can refer to them.
std::string TPdfFonts::Write(TPdfFile& file)
{
    std::string entries;
    for (TFace* face : m_faceOrder) {
        if (face->Sizes.empty())
            continue;
        const TFontFile& font = *face->File;
        std::vector<uint16_t> glyphs;
        // Glyph 0 is included even when unused, since a font program needs its missing glyph. The
        // list is therefore sorted and never empty, which the use of glyphs.back() below relies
        // on.
        for (size_t g = 0; g < face->Used.size(); ++g)
            if (g == 0 || face->Used[g])
                glyphs.push_back(uint16_t(g));

        std::vector<uint32_t> numbers;
        std::string program;
        const bool subset = Subset(*face, glyphs, numbers, program);
        if (!subset) {
            // Without a subset, a plain font file is embedded whole; a face of a collection cannot be.
            program.clear();
            numbers.clear();
            const std::vector<uint8_t>& bytes = font.Bytes();
            if (TFontFile::FaceCount(bytes.data(), bytes.size()) == 1)
                program.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        const std::string postScript = PostScriptName(face->Hb, font);
        // PDF marks a subset by six capitals and a plus sign before the name. A file embedded
        // whole goes by its plain name.
        const std::string baseName = subset ? SubsetTag(postScript, glyphs) + "+" + postScript : postScript;

        // Zero means that no font program is embedded, and the descriptor then refers to none.
        uint32_t programObject = 0;
        if (!program.empty()) {
            programObject = file.Reserve();
            std::string streamEntries;
            if (face->Cff) {
                streamEntries = "/Subtype/OpenType";
            } else {
                // Length1 is the size of the font program before compression.
                streamEntries = "/Length1 ";
                AppendPdfInteger(streamEntries, int64_t(program.size()));
            }
            file.Stream(programObject, streamEntries, program, TPdfFilter::Deflate);
        }

        const TFaceFacts facts = ReadFacts(face->Hb, font);
        int32_t flags = 4; // symbolic: glyphs are reached by number, not by a standard encoding
        if (facts.FixedPitch)
            flags |= 1;
        if (facts.Serif)
            flags |= 2;
        if (facts.ItalicAngle != 0 || (font.MacStyle & 2))
            flags |= 64;
        const uint32_t descriptor = file.Reserve();
        std::string d = "<</Type/FontDescriptor/FontName";
        d += Name(baseName);
        d += "/Flags ";
        AppendPdfInteger(d, flags);
        d += "/FontBBox[";
        for (double v : {facts.XMin, facts.YMin, facts.XMax, facts.YMax}) {
            AppendPdfInteger(d, std::lround(v));
            d += ' ';
        }
        // The loop leaves a space after the last number, and the closing bracket takes its place.
        d.back() = ']';
        d += "/ItalicAngle ";
        AppendPdfNumber(d, facts.ItalicAngle, 2);
        d += "/Ascent ";
        AppendPdfInteger(d, std::lround(facts.Ascent));
        d += "/Descent ";
        AppendPdfInteger(d, std::lround(facts.Descent));
        d += "/CapHeight ";
        AppendPdfInteger(d, std::lround(facts.CapHeight));
        // No face says its stem width; this common estimate grows with the weight.
        d += "/StemV ";
        // A weight of 400 gives 88 and a weight of 700 gives 166.
        AppendPdfInteger(d, std::lround(50 + std::pow(facts.Weight / 65.0, 2)));
        if (programObject) {
            d += face->Cff ? "/FontFile3 " : "/FontFile2 ";
            AppendPdfInteger(d, programObject);
            d += " 0 R";
        }
        d += ">>";
        file.Object(descriptor, d);

        const uint32_t toUnicode = file.Reserve();
        file.Stream(toUnicode, "", ToUnicodeMap(*face), TPdfFilter::Deflate);
        // Stays 0 for a face too large for one-byte codes. Its text consists of two-byte glyph
        // numbers, which the predefined Identity-H encoding passes through unchanged.
        uint32_t encoding = 0;
        if (face->ShortCodes) {
            encoding = file.Reserve();
            const std::string encodingName = baseName + "-Codes";
            std::string encodingEntries = "/Type/CMap/CMapName";
            encodingEntries += Name(encodingName);
            encodingEntries += "/CIDSystemInfo";
            encodingEntries += IdentitySystem;
            file.Stream(encoding, encodingEntries, EncodingMap(*face, encodingName), TPdfFilter::Deflate);
        }

        // TrueType glyphs are found through a map from the character codes (the face's own glyph
        // numbers) to the subset's numbers; a whole file needs none.
        uint32_t glyphMap = 0;
        if (!face->Cff && !numbers.empty()) {
            glyphMap = file.Reserve();
            // Two bytes for each glyph number up to the highest used, high byte first. If glyph 5
            // is the highest and became glyph 1, the map has 12 bytes and bytes 10 and 11 hold 00
            // 01. Unused numbers stay 0 and lead to the missing glyph.
            std::string map(size_t(glyphs.back() + 1) * 2, '\0');
            for (uint16_t g : glyphs) {
                map[size_t(g) * 2] = char(numbers[g] >> 8);
                map[size_t(g) * 2 + 1] = char(numbers[g] & 0xFF);
            }
            file.Stream(glyphMap, "", map, TPdfFilter::Deflate);
        }

        for (TSized* sized : face->Sizes) {
            const uint32_t descendant = file.Reserve();
            std::string c = face->Cff ? "<</Type/Font/Subtype/CIDFontType0/BaseFont"
                                      : "<</Type/Font/Subtype/CIDFontType2/BaseFont";
            c += Name(baseName);
            c += "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
            AppendPdfInteger(c, descriptor);
            c += " 0 R/DW 0/W";
            c += WidthArray(*sized);
            if (!face->Cff) {
                if (glyphMap) {
                    c += "/CIDToGIDMap ";
                    AppendPdfInteger(c, glyphMap);
                    c += " 0 R";
                } else {
                    c += "/CIDToGIDMap/Identity";
                }
            }
            c += ">>";
            file.Object(descendant, c);

            // Kept in the sized font because the resource entries are put together in a later
            // loop, after all faces are written.
            sized->Object = file.Reserve();
            std::string t = "<</Type/Font/Subtype/Type0/BaseFont";
            t += Name(baseName);
            if (encoding) {
                t += "/Encoding ";
                AppendPdfInteger(t, encoding);
                t += " 0 R";
            } else {
                t += "/Encoding/Identity-H";
            }
            t += "/DescendantFonts[";
            AppendPdfInteger(t, descendant);
            t += " 0 R]/ToUnicode ";
            AppendPdfInteger(t, toUnicode);
            t += " 0 R>>";
            file.Object(sized->Object, t);
        }
    }
    // The resource names in the order the pages use them.
    std::vector<const TSized*> sizes;
    for (const TFace* face : m_faceOrder)
        for (const TSized* sized : face->Sizes)
            sizes.push_back(sized);
    // Collecting by face can break the order of first use: if F1 and F3 share a face and F2 has
    // another, the list comes out as 1, 3, 2 before sorting.
    std::sort(sizes.begin(), sizes.end(),
              [](const TSized* a, const TSized* b) { return a->Number < b->Number; });
    for (const TSized* sized : sizes) {
        entries += Name(sized->Resource);
        entries += ' ';
        AppendPdfInteger(entries, sized->Object);
        entries += " 0 R";
    }
    return entries;
}

} // namespace host
