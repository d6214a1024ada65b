// Windows Write documents: text in 128-byte pages, character and paragraph runs
// in formatting pages, a font table, and metafile pictures.

#include "wordbinary/WriteReader.h"
#include "wordbinary/LittleEndian.h"

#include "wordbinary/WordPictures.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "layout/FontManager.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TabStops.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace wordbinary {

using namespace model;

/// Write files above this size are refused.
static constexpr uint64_t MaxWriteFile = 16u << 20;
static constexpr size_t WritePage = 128;

namespace {

/// A walk over the FODs of consecutive formatting pages.
struct TFodWalk {
    size_t Page = 0;  // byte offset of the current page
    size_t Index = 0; // the next FOD of the page
    bool Started = false;
    uint32_t RunEnd = 0; // fcLim of the current FOD
    // Offset of the run's properties counted from byte 4 of Page; 0xFFFF means the defaults.
    uint16_t Property = 0xFFFF;
    bool Done = false;
};

// Read checks the header, loads the fonts and then makes one pass over the text. Two walks run
// alongside it, one over paragraph runs and one over character runs, moving on as m_position
// reaches the end of their current run. m_par and m_char hold the formats in force: a paragraph
// receives m_par when it ends, while character formats go into its content as codes ahead of the
// text they cover. The walks only go forwards, so one reader serves one Read.
class TWriteReader {
public:
    TWriteReader(files::TLoadContext& context, std::vector<uint8_t> file)
        : m_ctx(context), m_doc(context.Doc), m_file(std::move(file))
    {
    }
    bool Read();

private:
    void ReadFonts(size_t pnFfntb, size_t pnMac);
    bool NextFod(TFodWalk& walk, size_t firstPage);
    void ReadParagraphFod();
    void ReadCharacterFod();
    void UpdateCharRun();
    void SkipSpecialParagraphs();
    bool IsPictureHeader(uint32_t at, uint32_t end) const;
    void ImportPicture(uint32_t at, uint32_t end);
    void EmitCharFormat();
    void NewParagraph();

    files::TLoadContext& m_ctx;
    TDoc& m_doc;
    std::vector<uint8_t> m_file;
    uint32_t m_fcMac = 0;
    size_t m_paragraphPages = 0;
    size_t m_characterPages = 0;
    std::vector<int32_t> m_fonts;
    std::vector<uint16_t> m_codePages;
    TFodWalk m_paraWalk, m_charWalk;
    uint32_t m_paraRunEnd = 128;
    uint32_t m_charRunEnd = 128;
    // Neither 0xFFFF nor an offset PropertyBytes accepts, so that the first run read is decoded
    // even when it asks for the defaults.
    uint16_t m_paraProperty = 0xFFFE;
    uint16_t m_charProperty = 0xFFFE;
    std::array<uint8_t, 78> m_pap{};
    TParFormat m_par{};
    TCharFormat m_char{};
    uint16_t m_codePage = 1252;
    uint32_t m_position = 128;
};

} // namespace

/// The code page a Write font's name gives: its last word names a script, and the system's
/// fonts of the OEM character set (box drawing, accented letters of the PC) are known by name.
static uint16_t CodePageOfWriteFont(std::u16string_view name)
{
    std::u16string lower(name);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    if (lower == u"terminal" || lower == u"ms linedraw" || lower.ends_with(u" oem"))
        return files::CodePageOfCharSet(255);
    // The leading space is part of each suffix: "Arial CE" gives 1250, while "Peace" falls through
    // to 1252.
    static constexpr std::pair<std::u16string_view, uint16_t> Suffixes[] = {
        {u" baltic", 1257}, {u" tur", 1254}, {u" greek", 1253}, {u" cyr", 1251}, {u" ce", 1250}};
    for (auto [suffix, codePage] : Suffixes) {
        if (name.size() < suffix.size())
            continue;
        bool match = true;
        for (size_t i = 0; i < suffix.size() && match; ++i) {
            char16_t c = name[name.size() - suffix.size() + i];
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            match = c == suffix[i];
        }
        if (match)
            return codePage;
    }
    return 1252;
}

// Fills m_fonts and m_codePages in step, since character properties name a font by its index here.
// A table cut short keeps the entries read before the break, and with no table both stay empty.
void TWriteReader::ReadFonts(size_t pnFfntb, size_t pnMac)
{
    if (pnFfntb >= pnMac)
        return;
    size_t page = pnFfntb * WritePage;
    if (page + WritePage > m_file.size())
        return;
    const size_t count = LoadU16(m_file.data() + page);
    size_t at = page + 2;
    const std::array<char16_t, 256>& table = files::SingleByteTable(1252);
    layout::TFontManager* manager = layout::TFontManager::Instance();
    while (m_fonts.size() < count) {
        if (at + 2 > m_file.size())
            break;
        const uint16_t size = LoadU16(m_file.data() + at);
        if (size == 0)
            break;
        if (size == 0xFFFF) {
            // The table continues on the next page.
            page += WritePage;
            at = page + 2;
            if (page + WritePage > m_file.size())
                break;
            continue;
        }
        if (size < 1 || at + 2 + size > m_file.size())
            break;
        std::u16string name;
        // The name starts after the two size bytes and one more byte, and stops at a zero, at 33
        // characters or at the entry's end: a size of 6 leaves room for 5.
        for (size_t i = 0; i < 33 && i + 1 < size && m_file[at + 3 + i] != 0; ++i)
            name.push_back(table[m_file[at + 3 + i]]);
        const uint16_t codePage = CodePageOfWriteFont(name);
        int32_t font = 0;
        if (manager) {
            if (layout::TRegFont* reg = manager->FindFont(name, uint8_t(files::CharSetOfCodePage(codePage))))
                font = int32_t(uint32_t(reg->Handle));
        } else {
            font = int32_t(uint32_t(FindRegisteredFont(name)));
        }
        // A font that was not found is stored as 0 rather than left out, or later entries would
        // shift to wrong indexes.
        m_fonts.push_back(font);
        m_codePages.push_back(codePage);
        at += size_t(size) + 2;
    }
}

// Moves the walk to its next run and gives false once the runs are used up; Done then keeps later
// calls from reading on. On success Page stays at the page the run came from, which PropertyBytes
// needs to resolve the offset in Property.
bool TWriteReader::NextFod(TFodWalk& walk, size_t firstPage)
{
    if (walk.Done)
        return false;
    for (int pages = 0; pages < 2; ++pages) {
        if (!walk.Started) {
            walk.Page = firstPage * WritePage;
            walk.Index = 0;
            walk.Started = true;
        }
        if (walk.Page + WritePage > m_file.size()) {
            walk.Done = true;
            return false;
        }
        const uint8_t* page = m_file.data() + walk.Page;
        // Entries of 6 bytes start at byte 4, so 20 of them end at 124, short of the count in byte
        // 127; a 21st would end at 130, outside the page.
        const size_t count = std::min<size_t>(page[127], 20);
        if (walk.Index < count) {
            const uint8_t* fod = page + 4 + 6 * walk.Index++;
            const uint32_t end = LoadU32(fod);
            // Runs only grow; a page that says otherwise ends the runs.
            if (end <= walk.RunEnd) {
                walk.Done = true;
                return false;
            }
            walk.RunEnd = end;
            walk.Property = LoadU16(fod + 4);
            walk.Property = walk.Property == 0xFFFF ? 0xFFFF : walk.Property;
            return true;
        }
        walk.Page += WritePage;
        walk.Index = 0;
    }
    walk.Done = true;
    return false;
}

/// The bytes an FPROP at `bfprop` of a page gives, at most `block` of them.
static size_t PropertyBytes(const std::vector<uint8_t>& file, size_t page, uint16_t bfprop, size_t block,
                            const uint8_t*& bytes)
{
    // The offset points at a length byte, with the properties behind it. An offset of 100 puts
    // that byte at 104 of the page, leaving at most 23 bytes whatever the length says.
    const size_t at = page + 4 + bfprop;
    if (bfprop >= WritePage - 4 || at >= file.size())
        return 0;
    const size_t count = std::min<size_t>({file[at], block, page + WritePage - at - 1});
    bytes = file.data() + at + 1;
    return count;
}

// Steps to the next paragraph run and decodes its properties into m_pap and m_par. When no run is
// left, the last format holds to the end of the text.
void TWriteReader::ReadParagraphFod()
{
    if (!NextFod(m_paraWalk, m_paragraphPages)) {
        m_paraRunEnd = m_fcMac;
        return;
    }
    m_paraRunEnd = m_paraWalk.RunEnd;
    const uint16_t property = m_paraWalk.Property;
    if (property == m_paraProperty)
        return;
    m_paraProperty = property;
    m_pap.fill(0);
    // A property may give fewer bytes than the block, and the rest keep these values: with 8 bytes
    // given, the first-line indent at 8 stays 0 and the line spacing at 10 stays 240.
    m_pap[0] = 0x3D;
    m_pap[2] = 0x1E;
    m_pap[10] = 240;
    DefaultParFormat(m_par);
    if (property == 0xFFFF)
        return;
    const uint8_t* bytes = nullptr;
    const size_t count = PropertyBytes(m_file, m_paraWalk.Page, property, m_pap.size(), bytes);
    if (count > 0)
        std::memcpy(m_pap.data(), bytes, count);
    m_par.Alignment = ParAlignFromCode(m_pap[1] & 3);
    m_par.RightIndent = int16_t(LoadU16(&m_pap[4]));
    m_par.LeftIndent = int16_t(LoadU16(&m_pap[6]));
    m_par.FirstIndent = int16_t(LoadU16(&m_pap[8]));
    m_par.LineSpacing = int16_t(LoadU16(&m_pap[10]));
    m_par.LineSpacingMultiple = 1;
    // Fourteen tabs of 4 bytes from byte 22 fill the block to its end at 78. A zero position
    // closes the list, so a zero first one leaves TabTable at its default.
    if (LoadU16(&m_pap[22]) != 0) {
        TTabTable tabs;
        for (size_t t = 0; t < 14; ++t) {
            const uint16_t position = LoadU16(&m_pap[22 + 4 * t]);
            if (position == 0)
                break;
            AddTabStop(tabs, position, (m_pap[22 + 4 * t + 2] & 7) ? TabKind::Decimal : TabKind::Left, 0);
        }
        SortTabStops(tabs);
        m_par.TabTable = int16_t(TabManager().InternTable(tabs));
    }
}

void TWriteReader::ReadCharacterFod()
{
    if (!NextFod(m_charWalk, m_characterPages)) {
        m_charRunEnd = m_fcMac;
        return;
    }
    m_charRunEnd = m_charWalk.RunEnd;
    const uint16_t property = m_charWalk.Property;
    if (property == m_charProperty)
        return;
    m_charProperty = property;
    DefaultCharFormat(m_char);
    if (property == 0xFFFF) {
        m_codePage = 1252;
        return;
    }
    uint8_t chp[6] = {0x01, 0x00, 0x18, 0x00, 0x00, 0x00};
    const uint8_t* bytes = nullptr;
    const size_t count = PropertyBytes(m_file, m_charWalk.Page, property, sizeof chp, bytes);
    if (count > 0)
        std::memcpy(chp, bytes, count);
    // The font index has its low 6 bits above the bold and italic bits of byte 1 and its high bits
    // in byte 4: 0x0D with 1 in byte 4 gives 64 + 3 = 67, bold and not italic.
    const size_t font = (size_t(chp[4]) * 64 + chp[1] / 4) & 0x1FF;
    if (font < m_fonts.size()) {
        m_char[CharAttr::Font] = m_fonts[font];
        m_codePage = m_codePages[font];
    }
    m_char[CharAttr::Size] = std::clamp<int32_t>(chp[2], 2, 2000);
    m_char[CharAttr::Bold] = chp[1] & 1;
    m_char[CharAttr::Italic] = chp[1] >> 1 & 1;
    m_char[CharAttr::Underline] = chp[3] & 1;
    const int8_t position = int8_t(chp[5]);
    m_char[CharAttr::VerticalPosition] = position > 0 ? 1 : position < 0 ? 2 : 0;
}

// Called after m_position moves, and does nothing while it lies inside the current run. A run's
// end is exclusive, so reaching it brings in the next one.
void TWriteReader::UpdateCharRun()
{
    if (m_position < m_charRunEnd || m_charRunEnd >= m_fcMac)
        return;
    // A skipped paragraph can cover several character runs, so one step may not be enough.
    while (m_position >= m_charRunEnd && m_charRunEnd < m_fcMac) {
        const uint32_t before = m_charRunEnd;
        ReadCharacterFod();
        if (m_charRunEnd <= before)
            break;
    }
    // Values equal to the defaults are written too, because they may have to cancel the run
    // before: plain text after bold needs Bold 0.
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_char[a] != Unset)
            m_ctx.Paragraph->AppendCode(uint8_t(a), m_char[a]);
}

// Opens a paragraph's content with the format in force, so only differences from the document's
// defaults are written.
void TWriteReader::EmitCharFormat()
{
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_char[a] != m_ctx.DefaultChar[a])
            m_ctx.Paragraph->AppendCode(uint8_t(a), m_char[a]);
}

// Has to run before ReadParagraphFod moves on, as m_par still describes the paragraph being
// closed.
void TWriteReader::NewParagraph()
{
    m_ctx.Paragraph->Format() = m_par;
    m_ctx.NewParagraph(m_ctx.DefaultPar);
}

bool TWriteReader::IsPictureHeader(uint32_t at, uint32_t end) const
{
    if (uint64_t(at) + 40 > end)
        return false;
    // A bitmap (227), an embedded object (228) or a metafile's mapping mode (1 to 8 in the low bits).
    const uint16_t mm = LoadU16(m_file.data() + at);
    return mm == 227 || mm == 228 || (mm <= 0xFF && (mm & 15) >= 1 && (mm & 15) <= 8);
}

// Appends the picture to the current paragraph as an inline shape. A record that cannot be used
// adds nothing, and the caller passes over its bytes all the same.
void TWriteReader::ImportPicture(uint32_t at, uint32_t end)
{
    if (uint64_t(at) + 40 > end)
        return;
    const uint8_t* header = m_file.data() + at;
    const uint16_t mm = LoadU16(header);
    // Bitmaps and embedded objects are not read.
    if (mm == 227 || mm == 228)
        return;
    const uint32_t size = LoadU32(header + 32);
    if (uint64_t(at) + 40 + size > end)
        return;
    TShape* shape = m_doc.Shapes().NewShape();
    TShapeProps& props = shape->Props();
    props.NaturalWidth = std::max<int32_t>(LoadU16(header + 10), 1);
    props.NaturalHeight = std::max<int32_t>(LoadU16(header + 12), 1);
    props.HorizontalScale = std::clamp<int32_t>(LoadU16(header + 36) / 10, 1, 1000);
    props.VerticalScale = std::clamp<int32_t>(LoadU16(header + 38) / 10, 1, 1000);
    if (!AttachWindowsMetafile(*shape, header + 40, size, mm & 15, int16_t(LoadU16(header + 2)),
                               int16_t(LoadU16(header + 4)))) {
        // The shape had to exist before the conversion, so after a failed one it must be taken out
        // of the document again.
        m_doc.Shapes().DeleteShape(shape);
        return;
    }
    m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
}

// Passes over consecutive paragraphs marked in byte 16 of their properties, until ordinary text or
// the end. Pictures met on the way go into the paragraph now open, which the following text then
// continues.
void TWriteReader::SkipSpecialParagraphs()
{
    while (m_position < m_fcMac) {
        const uint8_t code = m_pap[16];
        if (!(code & 0x06) && !(code & 0x10))
            return;
        const uint32_t end = std::min(m_paraRunEnd, m_fcMac);
        if (end <= m_position)
            return;
        // A paragraph marked as a picture without a picture's header is text.
        if ((code & 0x06) == 0 && !IsPictureHeader(m_position, end))
            return;
        if (code & 0x10)
            ImportPicture(m_position, end);
        m_position = end;
        if (m_paraRunEnd < m_fcMac) {
            const uint32_t before = m_paraRunEnd;
            ReadParagraphFod();
            if (m_paraRunEnd <= before)
                return;
        }
        UpdateCharRun();
    }
}

bool TWriteReader::Read()
{
    if (m_file.size() < WritePage)
        return false;
    const uint8_t* header = m_file.data();
    m_fcMac = LoadU32(header + 14);
    const size_t pnPara = LoadU16(header + 18);
    const size_t pnFfntb = LoadU16(header + 28);
    const size_t pnMac = LoadU16(header + 96);
    if (m_fcMac < WritePage || m_fcMac > m_file.size())
        return false;
    m_paragraphPages = pnPara;
    // Character pages follow the text on the next page boundary: text ending at 300 puts them at
    // page 3, and an end at 256 at page 2.
    m_characterPages = (size_t(m_fcMac) + WritePage - 1) / WritePage;
    if (pnPara * WritePage + WritePage > m_file.size())
        return false;
    ReadFonts(pnFfntb, pnMac);

    // The list must already hold a paragraph; the text goes on from its last one.
    m_ctx.Paragraph = m_ctx.List->back().get();
    DefaultParFormat(m_par);
    DefaultCharFormat(m_char);
    ReadParagraphFod();
    ReadCharacterFod();
    m_position = 128;
    SkipSpecialParagraphs();
    EmitCharFormat();
    while (m_position < m_fcMac) {
        const uint8_t c = m_file[m_position];
        if (c == 13) {
            files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
            NewParagraph();
            ++m_position;
            if (m_position < m_fcMac && m_file[m_position] == 10)
                ++m_position;
            if (m_position >= m_paraRunEnd && m_paraRunEnd < m_fcMac)
                ReadParagraphFod();
            UpdateCharRun();
            // Has to come before EmitCharFormat: skipping can change the character format, and the
            // codes must be those of the text that follows.
            SkipSpecialParagraphs();
            EmitCharFormat();
            continue;
        }
        // What a byte above 31 means depends on the font: 0xE9 is é in 1252 and й in 1251. Control
        // bytes not named here are dropped.
        if (c == 9)
            files::LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
        else if (c == 11)
            files::LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
        else if (c == 12)
            files::LoaderAppendParEnd(m_ctx, SpecialChar::PageBreak);
        else if (c > 31)
            files::LoaderAppendChar(m_ctx, files::SingleByteTable(m_codePage)[c]);
        ++m_position;
        UpdateCharRun();
    }
    // The last paragraph has no return to close it, so it gets its format here.
    m_ctx.Paragraph->Format() = m_par;
    return true;
}

host::TStatus ReadWriteDocument(files::TLoadContext& context)
{
    const uint64_t size = context.Window.FileSize();
    std::vector<uint8_t> file;
    if (context.Options.Source == TDocSource::Memory) {
        if (!context.Options.Block || context.Options.Length > MaxWriteFile)
            return host::TError{"the Write document in memory is missing or too large"};
        file.assign(context.Options.Block, context.Options.Block + context.Options.Length);
    } else {
        if (size > MaxWriteFile || context.Doc.FileHandle < 0) {
            context.FailureReason = "le document Write est trop grand";
            return host::TError{"the Write file is not open or too large"};
        }
        file.resize(size_t(size));
        size_t done = 0;
        // pread may return fewer bytes than asked for; 0 means the file ended before the size
        // given, and counts as a failure like an error.
        while (done < file.size()) {
            const ssize_t got =
                ::pread(context.Doc.FileHandle, file.data() + done, file.size() - done, off_t(done));
            if (got <= 0)
                return host::TError{"the Write file could not be read"};
            done += size_t(got);
        }
    }
    TWriteReader reader(context, std::move(file));
    if (!reader.Read()) {
        context.FailureReason = "le document Write est endommagé";
        return host::TError{"the Write document is damaged"};
    }
    return host::TStatus::Ok();
}

} // namespace wordbinary
