// The tables a Word binary file's text depends on: document settings, bookmarks,
// fonts, lists, document properties, the style sheet, the formatting runs and
// the sections.

#include "wordbinary/DocReader.h"
#include "wordbinary/LittleEndian.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/PostLoad.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/locale/CodePage.h"
#include "host/storage/PropertySet.h"
#include "layout/FontManager.h"
#include "model/Keywords.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;

// ---- reading

bool TDocReader::ReadAt(const host::TCompoundStream& stream, uint64_t offset, void* out, size_t count)
{
    // Once one read has failed, later calls return false without touching the stream, so a caller
    // can run several reads and test the outcome once. Nothing in this function clears the flag.
    if (m_failed)
        return false;
    // A count of zero succeeds before the stream is asked, so an empty vector's data pointer may
    // be passed, as ReadLvl does for a level without property bytes.
    if (count == 0)
        return true;
    if (!stream.ReadAt(offset, out, count)) {
        m_failed = true;
        return false;
    }
    return true;
}

// Fetches a block of the table stream whole or not at all. A length of zero or less is an absent
// table and gives an empty block without marking a failure; a block that runs past the stream
// marks the reader failed. Callers therefore see an empty vector in both cases, and only m_failed
// tells them apart.
std::vector<uint8_t> TDocReader::ReadBlock(uint32_t fc, int32_t lcb)
{
    if (lcb <= 0 || m_failed)
        return {};
    // Both operands are widened first, since a 32-bit sum of offset and length could wrap round
    // and pass the test.
    if (uint64_t(fc) + uint64_t(lcb) > m_table.Size()) {
        m_failed = true;
        return {};
    }
    std::vector<uint8_t> block(static_cast<size_t>(lcb));
    if (!ReadAt(m_table, fc, block.data(), block.size()))
        return {};
    return block;
}

// Picks the offset that suits the file's format and loads a 32-bit value from the header bytes
// kept in m_fib. A field beyond the end of a short header reads as 0, which ReadBlock then takes
// as a length of an absent table.
int32_t TDocReader::FibLong(uint16_t offset97, uint16_t offset6) const
{
    const uint16_t at = m_word97 ? offset97 : offset6;
    return at + 4u <= m_fib.size() ? int32_t(LoadU32(m_fib.data() + at)) : 0;
}

uint16_t TDocReader::FibShort(uint16_t offset) const
{
    return offset + 2u <= m_fib.size() ? LoadU16(m_fib.data() + offset) : 0;
}

// Reads the block named by an offset and length pair in the header, the length standing four bytes
// after the offset. An offset6 of 0 says that the older format has no such table, so nothing is
// looked up for it.
std::vector<uint8_t> TDocReader::ReadFibBlock(uint16_t offset97, uint16_t offset6)
{
    if (offset6 == 0 && !m_word97)
        return {};
    return ReadBlock(uint32_t(FibLong(offset97, offset6)), FibLong(offset97 + 4, uint16_t(offset6 + 4)));
}

// A table of Count elements starts with Count + 1 positions, so i may equal Count: that last
// position is the end of the last element. Any index beyond it, or beyond the bytes present, gives
// 0.
int32_t TPlc::Cp(size_t i) const
{
    return i <= Count && 4 * (i + 1) <= Bytes.size() ? int32_t(LoadU32(Bytes.data() + 4 * i)) : 0;
}

// The elements begin after all Count + 1 positions. With Count 3 and 4-byte elements, element 1
// lies at 16 + 4 = byte 20. There is no bounds check here, so callers must keep i below Count and
// have set the count from the size first.
const uint8_t* TPlc::Element(size_t i) const
{
    return Bytes.data() + 4 * (Count + 1) + ElementSize * i;
}

// Derives the count from the byte length, as each element costs its own size plus one 4-byte
// position, with one position over. For 4-byte elements, 28 bytes give (28 - 4) / 8 = 3. A
// remainder too small for a whole element is ignored.
void TPlc::SetCountFromSize(size_t elementSize)
{
    ElementSize = elementSize;
    Count = Bytes.size() >= 4 ? (Bytes.size() - 4) / (4 + elementSize) : 0;
    // Fewer than four bytes cannot hold even one position, so they are dropped. A table of exactly
    // one position keeps its bytes with a count of 0, and that is why NormaliseHeaderTable tests
    // the bytes as well as the count.
    if (Count == 0 && Bytes.size() < 4)
        Bytes.clear();
}

// ---- document settings

void TDocReader::ReadDop()
{
    // The settings are zeroed before the read, so a block shorter than 500 bytes, or none, leaves
    // its later fields as 0 and the code below can take every field without checking the length
    // again. The array is kept in m_dop because NormaliseHeaderTable looks at it later.
    m_dop.fill(0);
    const int32_t lcb = FibLong(0x196, 0x154);
    if (lcb > 0)
        ReadAt(m_table, uint32_t(FibLong(0x192, 0x150)), m_dop.data(), std::min<size_t>(500, size_t(lcb)));
    const uint8_t* d = m_dop.data();
    // Page and note settings that hold for the whole document are put on the first section, which
    // must exist already. ApplySectionProps copies the note settings from there to the other
    // sections.
    TSection& first = *m_doc.Sections().At(0);
    first.PageParams.OddEvenHeaders = d[0] & 1;
    first.PageParams.MirrorMargins = d[6] >> 5 & 1;
    // The width is taken as a signed 16-bit value, and zero or a negative one leaves the
    // document's own default in place.
    if (const int32_t tab = int16_t(LoadU16(d + 0x0A)); tab > 0)
        m_doc.SetDefaultTabWidth(tab);
    // One 16-bit word holds both the zoom percentage, in nine bits from bit 3, and the zoom mode,
    // in bits 12 and 13. For 0x1320 the percentage is 0x264 & 0x1FF = 100 and the mode is 1, which
    // the table turns into 3. A percentage outside 10 to 500 becomes 100.
    int32_t zoom = LoadU16(d + 0x52) >> 3 & 0x1FF;
    m_ctx.Zoom = zoom >= 10 && zoom <= 500 ? zoom : 100;
    static constexpr int32_t ZoomModes[4] = {0, 3, 1, 2};
    m_ctx.ZoomMode = ZoomModes[LoadU16(d + 0x52) >> 12 & 3];
    const int32_t coding = LoadU16(d + 0x12);
    m_doc.Settings.TypingLanguage = coding == 0 ? 0 : files::NormaliseImportedLanguage(coding);
    m_doc.Properties.Created = UnpackDateTime(LoadU32(d + 0x14));
    m_doc.Properties.LastSaved = UnpackDateTime(LoadU32(d + 0x18));
    m_doc.Properties.Printed = UnpackDateTime(LoadU32(d + 0x1C));
    TRecordedStatistics& statistics = m_doc.Settings.Statistics;
    statistics.Words = int32_t(LoadU32(d + 0x26));
    statistics.Characters = int32_t(LoadU32(d + 0x2A));
    statistics.Pages = LoadU16(d + 0x2E);
    if (m_word97)
        statistics.CharactersWithSpaces = int32_t(LoadU32(d + 0x1AA));
    TNoteSettings& footnotes = first.Footnotes;
    footnotes.Position = uint8_t(d[0] >> 5 & 3);
    // The shift and mask belong to the second branch alone: Word 97 files give the format a word
    // of its own, while older ones pack it into four bits of a word shared with the endnote
    // settings.
    footnotes.NumberFormat = m_word97 ? LoadU16(d + 0x1EC) : LoadU16(d + 0x36) >> 2 & 15;
    // The word holds the restart rule in its low two bits and the first number in the fourteen
    // above. A value of 5 gives start 1 and restart 1. The clamp matters for 0, as in a zeroed
    // block, which becomes 1.
    footnotes.Start = std::clamp<int32_t>(LoadU16(d + 2) >> 2, 1, 16383);
    footnotes.Restart = uint8_t(LoadU16(d + 2) & 3);
    TNoteSettings& endnotes = first.Endnotes;
    endnotes.Position = uint8_t(LoadU16(d + 0x36) & 3);
    endnotes.NumberFormat = m_word97 ? LoadU16(d + 0x1EE) : LoadU16(d + 0x36) >> 6 & 15;
    endnotes.Start = std::clamp<int32_t>(LoadU16(d + 0x34) >> 2, 1, 16383);
    endnotes.Restart = uint8_t(LoadU16(d + 0x34) & 3);
    m_doc.Hyphenation.Automatic = (d[5] >> 4 & 1) != 0;
    m_doc.Hyphenation.Capitals = (d[5] >> 3 & 1) != 0;
    m_doc.Hyphenation.ZoneTwips = LoadU16(d + 0x0E);
    m_doc.Hyphenation.ConsecutiveLimit = LoadU16(d + 0x10);
}

// ---- strings

/// The strings of an STTB: an extended table (0xFFFF, then 16-bit counts and UTF-16
/// strings) or 8-bit strings in `codePage`; `word6` tables start with their size.
static std::vector<std::u16string> ReadSttb(const std::vector<uint8_t>& block, bool word6, uint16_t codePage)
{
    std::vector<std::u16string> strings;
    if (block.size() < 2)
        return strings;
    const uint8_t* p = block.data();
    const uint8_t* end = p + block.size();
    if (word6) {
        // The leading size counts its own two bytes, and the smaller of it and the real block
        // length sets the end. The bytes 06 00 03 followed by three characters make one string: 2
        // + 1 + 3 = 6.
        end = p + std::min<size_t>(block.size(), LoadU16(p));
        p += 2;
        const std::array<char16_t, 256>& table = files::SingleByteTable(codePage);
        while (p < end) {
            const size_t length = *p++;
            // A string that claims more bytes than are left ends the reading, and the strings
            // before it are kept. Callers must therefore expect fewer strings than the table
            // announces.
            if (size_t(end - p) < length)
                break;
            std::u16string text;
            for (size_t i = 0; i < length; ++i)
                text.push_back(table[p[i]]);
            strings.push_back(std::move(text));
            p += length;
        }
        return strings;
    }
    const bool extended = LoadU16(p) == 0xFFFF;
    if (extended)
        p += 2;
    if (end - p < 4)
        return strings;
    const size_t count = LoadU16(p);
    // Each string may be followed by a fixed number of additional bytes, which are stepped over so
    // that the next length is read from the right place.
    const size_t extra = LoadU16(p + 2);
    p += 4;
    const std::array<char16_t, 256>& table = files::SingleByteTable(codePage);
    for (size_t i = 0; i < count && p < end; ++i) {
        std::u16string text;
        if (extended) {
            if (end - p < 2)
                break;
            const size_t length = LoadU16(p);
            p += 2;
            // The length counts UTF-16 units, so twice as many bytes must remain.
            if (size_t(end - p) < 2 * length)
                break;
            for (size_t k = 0; k < length; ++k)
                text.push_back(char16_t(LoadU16(p + 2 * k)));
            p += 2 * length;
        } else {
            const size_t length = *p++;
            if (size_t(end - p) < length)
                break;
            for (size_t k = 0; k < length; ++k)
                text.push_back(table[p[k]]);
            p += length;
        }
        // The string itself was whole, so it is kept even if its additional bytes are cut short.
        // Moving to the end then stops the loop.
        if (size_t(end - p) < extra)
            p = end;
        else
            p += extra;
        strings.push_back(std::move(text));
    }
    return strings;
}

// Loads names, starts and ends from three tables that are matched by index, and makes one bookmark
// field for each complete entry. All the per-bookmark vectors share that index, so they must keep
// the same length and order.
void TDocReader::ReadBookmarkTables()
{
    const std::vector<uint8_t> names = ReadFibBlock(0x142, 0x100);
    m_bkf.Bytes = ReadFibBlock(0x14A, 0x108);
    m_bkf.SetCountFromSize(4);
    m_bkl.Bytes = ReadFibBlock(0x152, 0x110);
    // The table of ends has positions only, with no data per element, hence the size of 0.
    // ReadSttb uses the code page given below only for 8-bit names.
    m_bkl.SetCountFromSize(0);
    const std::vector<std::u16string> strings = ReadSttb(names, !m_word97, 1252);
    // Each table is counted by its own length; a bookmark needs a name, a start and an end.
    const size_t count = std::min({m_bkf.Count, m_bkl.Count, strings.size()});
    // Sized by the table of ends and not by the usable bookmarks, with one slot more for its
    // closing position; -1 marks a slot not yet filled.
    m_bookmarkEnds.assign(m_bkl.Count + 1, -1);
    for (size_t i = 0; i < count; ++i) {
        TField* bookmark = NewFieldOfKind(m_doc, ObjectKind::Bookmark);
        bookmark->Text = strings[i];
        m_bookmarks.push_back(bookmark);
    }
    m_bookmarkOpened.assign(count, false);
    m_bookmarkClosed.assign(count, false);
    m_bookmarkStory.assign(count, Story::None);
    m_bookmarkParagraph.assign(count, nullptr);
}

// ---- fonts

/// A font name: up to its NUL, trimmed.
static std::u16string TrimmedName(std::u16string text)
{
    // The cut at the NUL comes before trimming, as a record may hold a second name after it. A
    // name of nothing but spaces gives an empty string.
    if (const size_t nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Turns each font record into a font handle and a character set. m_fonts and m_charSets grow
// together, and a font that cannot be matched still adds a 0, so a position in either vector is
// the font number used elsewhere in the file. ReadStyleSheet looks up its default font this way,
// so this table has to be read first.
void TDocReader::ReadFontTable()
{
    const std::vector<uint8_t> block = ReadFibBlock(0x112, 0xD0);
    if (block.size() < 4)
        return;
    const uint8_t* p = block.data();
    const uint8_t* end = p + block.size();
    // Older tables give a byte size and no count, so the count stays unlimited and the end pointer
    // alone stops the loop.
    size_t count = SIZE_MAX;
    if (m_word97) {
        count = LoadU16(p);
        p += 4;
    } else {
        end = p + std::min<size_t>(block.size(), LoadU16(p));
        p += 2;
    }
    layout::TFontManager* manager = layout::TFontManager::Instance();
    const std::array<char16_t, 256>& ansi = files::SingleByteTable(files::UserAnsiCodePage());
    while (m_fonts.size() < count && end - p >= 1) {
        // The first byte leaves itself out of the record's length, hence the added one. The least
        // sizes, 40 and 6, are where the names start, so the fixed fields read below lie inside
        // the record.
        const size_t size = size_t(p[0]) + 1;
        if (size_t(end - p) < size || size < (m_word97 ? 40u : 6u)) {
            // The fonts after a damaged record are left out; the user is told.
            m_ctx.LeftOut |= files::LeftOut::DamagedParts;
            break;
        }
        uint8_t charSet = p[4];
        const size_t alternative = p[5];
        // What the table says of the face: pitch and family as a logical font holds them, its
        // weight, and (in Word 97 files) its PANOSE classification.
        host::TFaceTraits face;
        std::array<uint8_t, 10> panose{};
        if (m_word97) {
            uint8_t classification[10];
            std::copy(p + 6, p + 16, classification);
            face = host::FaceTraitsOfPanose(classification);
            std::copy(p + 6, p + 16, panose.begin());
        }
        // The record's own family and pitch replace what the classification gave, each only when
        // it holds a usable value. A byte of 0x12 sets family 0x10 and then pitch 2, giving 0x12;
        // a zero part leaves the earlier value.
        if ((p[1] & 0x70) != 0 && (p[1] & 0x70) <= 0x50)
            face.PitchAndFamily = uint8_t((face.PitchAndFamily & 0x03) | (p[1] & 0x70));
        if ((p[1] & 0x03) == 1 || (p[1] & 0x03) == 2)
            face.PitchAndFamily = uint8_t((face.PitchAndFamily & 0xF0) | (p[1] & 0x03));
        if (const uint16_t weight = LoadU16(p + 2); weight >= 100 && weight <= 1000)
            face.Weight = weight;
        std::u16string name;
        if (m_word97) {
            for (size_t at = 40; at + 1 < size; at += 2)
                name.push_back(char16_t(LoadU16(p + at)));
        } else {
            for (size_t at = 6; at < size; ++at)
                name.push_back(ansi[p[at]]);
        }
        p += size;
        std::u16string alternate;
        // The alternative is a character index into the name text, not a byte offset. With "Ab",
        // NUL, "Cd" and an index of 3, the main name is "Ab" and the alternate "Cd". Zero means
        // that there is none.
        if (alternative != 0 && alternative < name.size())
            alternate = TrimmedName(name.substr(alternative));
        std::u16string main = TrimmedName(name);
        // The Mac character set is recorded as 0, both for the font search and in m_charSets.
        if (charSet == files::CharSet::Mac)
            charSet = 0;
        int32_t font = 0;
        if (manager) {
            layout::TRegFont* reg = main.empty() ? nullptr : manager->FindFont(main, charSet, face, panose);
            // The alternate name is tried when the main one is unknown, and also when it is known
            // but the font is not installed.
            if ((!reg || !reg->Installed) && !alternate.empty())
                reg = manager->FindFont(alternate, charSet, face, panose);
            if (reg)
                font = int32_t(uint32_t(reg->Handle));
        } else {
            font = int32_t(uint32_t(FindRegisteredFont(main)));
        }
        m_fonts.push_back(font);
        m_charSets.push_back(charSet);
    }
}

// ---- lists

namespace {
/// A list level as the file gives it.
struct TLvl {
    int32_t Start = 1;
    uint8_t Nfc = 0;
    uint8_t Flags = 0;
    uint8_t Follow = 0;
    std::vector<uint8_t> Papx;
    std::vector<uint8_t> Chpx;
    std::u16string Text;
};
} // namespace

/// Reads one LVL at `at` of the table stream (advanced past it); false when it runs
/// past the stream.
static bool ReadLvl(TDocReader& reader, const host::TCompoundStream& stream, uint64_t& at, TLvl& out)
{
    // A level is a fixed header of 28 bytes, the paragraph properties, the character properties, a
    // character count and the text. None of the later parts can be found without the lengths
    // before them, so a failed read ends the list tables altogether.
    uint8_t lvlf[28];
    if (!reader.ReadAt(stream, at, lvlf, sizeof lvlf))
        return false;
    at += sizeof lvlf;
    out.Start = int32_t(LoadU32(lvlf));
    out.Nfc = lvlf[4];
    out.Flags = lvlf[5];
    out.Follow = lvlf[15];
    // The two length bytes stand in the opposite order to the data: the paragraph properties,
    // counted by the second, come first in the stream.
    out.Papx.resize(lvlf[25]);
    out.Chpx.resize(lvlf[24]);
    if (!reader.ReadAt(stream, at, out.Papx.data(), out.Papx.size()))
        return false;
    at += out.Papx.size();
    if (!reader.ReadAt(stream, at, out.Chpx.data(), out.Chpx.size()))
        return false;
    at += out.Chpx.size();
    uint8_t count[2];
    if (!reader.ReadAt(stream, at, count, 2))
        return false;
    at += 2;
    std::vector<uint8_t> text(size_t(LoadU16(count)) * 2);
    if (!reader.ReadAt(stream, at, text.data(), text.size()))
        return false;
    // The position moves past the whole text, though only 255 characters of it are kept, so that
    // the next level is still read from its proper start.
    at += text.size();
    for (size_t i = 0; i < text.size() / 2 && out.Text.size() < 255; ++i) {
        char16_t c = char16_t(LoadU16(text.data() + 2 * i));
        // Characters in the private range F000 to F0FF, as symbol fonts use them, are brought down
        // to their low byte: 0xF0B7 becomes 0xB7.
        if (c >= 0xF000 && c <= 0xF0FF)
            c = char16_t(c & 0xFF);
        out.Text.push_back(c);
    }
    return true;
}

// Carries a level read by ReadLvl into the document's list level. The source must point to a TLvl.
// With onlyPresent set, as for an override, empty property bytes or an empty text leave what the
// level already has, but the start value, number format and flags are replaced regardless.
void TDocReader::ApplyLevel(const void* source, TListLevel& level, bool onlyPresent)
{
    const TLvl& lvl = *static_cast<const TLvl*>(source);
    level.StartValue = lvl.Start;
    level.NumberFormat = NearestNumberFormat(lvl.Nfc);
    // The flag byte holds the alignment in its low two bits, with 3 lowered to 2, and two switches
    // above it. A value of 0x0E is alignment 2 with both Legal and NoRestart set.
    level.Alignment = uint8_t(std::min(lvl.Flags & 3, 2));
    level.Legal = (lvl.Flags & 4) != 0;
    level.NoRestart = (lvl.Flags & 8) != 0;
    level.Follower = uint8_t(std::min<int>(lvl.Follow, 2));
    if (!onlyPresent || !lvl.Chpx.empty()) {
        // The picture bullet is handed over through these two members, not through the returned
        // properties. They are cleared before the call so that an earlier value cannot reach this
        // level, and afterwards so that this one does not reach a later reader of character
        // properties.
        m_pictureBulletFlag = m_pictureBulletIndex = 0;
        TWordCharProps chpx;
        ReadChpx(lvl.Chpx.data(), lvl.Chpx.size(), chpx);
        level.NumberCharFormat = chpx.Char;
        level.PicturePending = m_pictureBulletFlag != 0;
        level.PictureIndex = m_pictureBulletIndex;
        m_pictureBulletFlag = m_pictureBulletIndex = 0;
    }
    if (!onlyPresent || !lvl.Papx.empty()) {
        TWordParProps props;
        ClearParProps(props);
        // The tabs and borders are also collected in members while the properties are applied.
        // They have to start empty for each level, or one level's settings would run into the
        // next.
        m_tabs.clear();
        InitBorderSet(m_borders);
        m_bordersSeen = false;
        ApplyGrpprlToPar(lvl.Papx.data(), lvl.Papx.size(), props, false);
        FinishParBorders(props);
        // A tab table of 0 is recorded as unset, so that the level does not claim to set tabs of
        // its own.
        if (props.Par.TabTable == 0)
            UnsetParAttr(props.Par, ParAttr::TabTable);
        level.LevelParFormat = props.Par;
    }
    if (!onlyPresent || !lvl.Text.empty())
        level.LevelText = lvl.Text;
}

// Reads the lists first and then the overrides that refer to them by list number. An override that
// changes nothing is attached to its list, and one that changes levels becomes a changed copy of
// the list. Any early return leaves ListTableRead unset, though the lists made up to then stay in
// the document.
void TDocReader::ReadListTables()
{
    const uint32_t fcLst = uint32_t(FibLong(0x2E2, 0));
    const int32_t lcbLst = FibLong(0x2E6, 0);
    const uint32_t fcLfo = uint32_t(FibLong(0x2EA, 0));
    const int32_t lcbLfo = FibLong(0x2EE, 0);
    if (lcbLst <= 0 || lcbLfo <= 0 || m_failed)
        return;
    // The LSTFs, then the LVLs of every list one after another: bounded by the stream,
    // whatever the table that follows.
    uint64_t at = fcLst;
    uint8_t countBytes[2];
    if (!ReadAt(m_table, at, countBytes, 2))
        return;
    at += 2;
    const size_t count = LoadU16(countBytes);
    // The count is checked against what is left of the stream before memory is taken for it.
    // Limiting the position to the stream's size keeps the unsigned subtraction from wrapping.
    if (uint64_t(count) * 28 > m_table.Size() - std::min<uint64_t>(at, m_table.Size())) {
        m_failed = true;
        return;
    }
    std::vector<uint8_t> lstfs(count * 28);
    if (!ReadAt(m_table, at, lstfs.data(), lstfs.size()))
        return;
    at += lstfs.size();
    std::vector<TAutoList*> read;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* lstf = lstfs.data() + 28 * i;
        TAutoList* list = NewAutoList(m_doc);
        list->Number = int32_t(LoadU32(lstf));
        list->SimpleList = lstf[26] & 1;
        // A simple list stores one level and any other list nine. Since the levels of all lists
        // stand in one row, a wrong number here would shift every list after it.
        const int levels = list->SimpleList ? 1 : 9;
        for (int l = 0; l < levels; ++l) {
            TLvl lvl;
            if (!ReadLvl(*this, m_table, at, lvl))
                return;
            ApplyLevel(&lvl, list->Levels[size_t(l)], false);
        }
        read.push_back(list);
    }

    at = fcLfo;
    uint8_t lfoCount[4];
    if (!ReadAt(m_table, at, lfoCount, 4))
        return;
    at += 4;
    const uint64_t lfos = LoadU32(lfoCount);
    if (lfos * 16 > m_table.Size()) {
        m_failed = true;
        return;
    }
    std::vector<uint8_t> lfoBytes(size_t(lfos) * 16);
    if (!ReadAt(m_table, at, lfoBytes.data(), lfoBytes.size()))
        return;
    at += lfoBytes.size();
    for (size_t j = 0; j < lfos; ++j) {
        const uint8_t* lfo = lfoBytes.data() + 16 * j;
        const int32_t lsid = int32_t(LoadU32(lfo));
        // The number of overrides is kept in the fixed 16-byte records, while the overrides
        // themselves follow after all the records, in the same order.
        const size_t overrides = lfo[12];
        // Every LFO's data follows: a marker, then its level overrides.
        at += 4;
        struct TOverride {
            int32_t Start;
            int Level;
            bool StartAt;
            bool Formatting;
            TLvl Lvl;
        };
        std::vector<TOverride> levels;
        for (size_t k = 0; k < overrides; ++k) {
            uint8_t entry[8];
            if (!ReadAt(m_table, at, entry, 8))
                return;
            at += 8;
            // Markers of 0xFFFFFFFF stand between the entries of some files.
            if (LoadU32(entry) == 0xFFFFFFFF && LoadU32(entry + 4) != 0xFFFFFFFF) {
                std::memmove(entry, entry + 4, 4);
                if (!ReadAt(m_table, at, entry + 4, 4))
                    return;
                at += 4;
            }
            // The fifth byte packs the level number and two switches: 0x12 is level 2 with a new
            // start value and no formatting. Numbers above 8 are brought down to 8, the last of
            // the nine levels.
            TOverride o{int32_t(LoadU32(entry)),
                        std::min(entry[4] & 15, 8),
                        (entry[4] & 0x10) != 0,
                        (entry[4] & 0x20) != 0,
                        {}};
            // The replacement level stands directly after its entry, so it must be read before the
            // next entry can be.
            if (o.Formatting && !ReadLvl(*this, m_table, at, o.Lvl))
                return;
            levels.push_back(std::move(o));
        }
        TAutoList* base = nullptr;
        // The search runs from the back, so the last list read wins when two have the same number.
        // The copies made below are not added to this vector, so an override always starts from a
        // list as the file gave it.
        for (size_t i = read.size(); i-- > 0 && !base;)
            if (read[i]->Number == lsid)
                base = read[i];
        // An override of an unknown list is dropped only here, after its entries have been read,
        // as the stream position must already stand at the next override's data.
        if (!base)
            continue;
        const bool restarts = std::any_of(levels.begin(), levels.end(),
                                          [](const TOverride& o) { return o.StartAt || o.Formatting; });
        if (!restarts && files::AddListOverride(m_doc, lsid, int32_t(j)))
            continue;
        TAutoList* copy = CloneAutoList(m_doc, *base);
        copy->Number = lsid;
        // The copy keeps the list number of its base and is told apart by its override number,
        // which is the zero-based place of the override in the file.
        copy->OverrideNumbers.assign(1, int32_t(j));
        for (const TOverride& o : levels) {
            TListLevel& level = copy->Levels[size_t(o.Level)];
            // Formatting goes before a bare start value, because the replacement level brings its
            // own start.
            if (o.Formatting)
                ApplyLevel(&o.Lvl, level, true);
            else if (o.StartAt)
                level.StartValue = o.Start;
        }
    }
    m_ctx.ListTableRead = true;
}

// ---- document properties

void TDocReader::ReadDocumentProperties()
{
    // For a Word 97 file the values come from two places in turn: the string table first, then the
    // property streams, whose strings replace those already set. Older files have only the string
    // table.
    const std::vector<std::u16string> strings =
        ReadSttb(ReadFibBlock(0x19A, 0x158), !m_word97, files::UserAnsiCodePage());
    TDocProperties& properties = m_doc.Properties;
    std::u16string* targets[] = {&properties.Title,    &properties.Subject, &properties.Keywords,
                                 &properties.Comments, &properties.Author,  &properties.LastAuthor};
    for (size_t i = 0; i < std::size(targets); ++i)
        if (i + 2 < strings.size() && !strings[i + 2].empty())
            *targets[i] = strings[i + 2];
    if (!m_word97)
        return;
    auto readSet = [&](std::u16string_view name, const host::TFormatId& id) -> std::vector<host::TProperty> {
        auto stream = m_storage.OpenStream(name);
        // Streams over 1 MiB, missing streams and unreadable sets all give an empty list. That is
        // not treated as a failure of the whole document.
        if (!stream || stream.Value().Size() > (1u << 20))
            return {};
        auto bytes = stream.Value().ReadAll(1u << 20);
        if (!bytes)
            return {};
        auto properties = host::ReadPropertySet(bytes.Value(), id);
        return properties ? properties.TakeValue() : std::vector<host::TProperty>{};
    };
    auto store = [&](const std::vector<host::TProperty>& set, auto&& apply) {
        int64_t codePage = 0;
        // The code page is itself one of the properties and may stand anywhere in the set, so it
        // is looked for in a pass of its own before any string is decoded.
        for (const host::TProperty& p : set)
            if (p.Id == 1 && p.Type == host::PropertyType::I2)
                codePage = p.Integer;
        // Without a code page from 1250 to 1257 or UTF-8 the whole set is passed over, numbers as
        // well as strings.
        if (!((codePage >= 1250 && codePage <= 1257) || codePage == 65001))
            return;
        for (const host::TProperty& p : set) {
            std::u16string text;
            if (p.Type == host::PropertyType::LpStr)
                text = host::DecodeCodePage(p.Bytes, uint16_t(codePage));
            apply(p, text);
        }
    };
    store(readSet(u"\x05SummaryInformation", host::SummaryInformationId()),
          [&](const host::TProperty& p, const std::u16string& text) {
              std::u16string* target = nullptr;
              switch (p.Id) {
              case 2:
                  target = &properties.Title;
                  break;
              case 3:
                  target = &properties.Subject;
                  break;
              case 4:
                  target = &properties.Author;
                  break;
              case 5:
                  target = &properties.Keywords;
                  break;
              case 6:
                  target = &properties.Comments;
                  break;
              case 8:
                  target = &properties.LastAuthor;
                  break;
              case 9: {
                  int32_t revision = 0;
                  for (char16_t c : text) {
                      if (c < u'0' || c > u'9')
                          break;
                      // The revision is stored as text, and only its leading digits count: "12a"
                      // gives 12. The cap keeps the next multiplication within 32 bits, as
                      // 99999999 * 10 is still below 2147483647.
                      revision = std::min(revision * 10 + (c - u'0'), 99999999);
                  }
                  m_doc.Settings.Version = revision;
                  break;
              }
              case 14:
                  m_doc.Settings.Statistics.Pages = int32_t(p.Integer);
                  break;
              case 15:
                  m_doc.Settings.Statistics.Words = int32_t(p.Integer);
                  break;
              case 16:
                  m_doc.Settings.Statistics.Characters = int32_t(p.Integer);
                  break;
              default:
                  break;
              }
              if (target && p.Type == host::PropertyType::LpStr)
                  *target = text;
          });
    store(readSet(u"\x05DocumentSummaryInformation", host::DocumentSummaryInformationId()),
          [&](const host::TProperty& p, const std::u16string& text) {
              if (p.Type != host::PropertyType::LpStr)
                  return;
              if (p.Id == 2)
                  properties.Category = text;
              else if (p.Id == 14)
                  properties.Manager = text;
              else if (p.Id == 15)
                  properties.Company = text;
          });
}

// ---- style sheet

void TDocReader::ReadStyleSheet()
{
    // Builds the styles in stages: every record is first turned into a bare style, then based-on
    // links and properties are filled in, and last the lists are resolved and joined. Character
    // styles are gathered in a separate list so that paragraph styles come first in the document.
    // The font table must be read beforehand.
    TStyleList& styles = m_doc.Styles();
    styles.Clear();
    m_charStyleList = std::make_unique<TStyleList>(&m_doc);
    const std::vector<uint8_t> block = ReadFibBlock(0xA2, 0x60);
    struct TStd {
        size_t Start = 0; // of the STD in the block
        size_t Length = 0;
        int Sgc = 0;
        int Sti = 0;
        // 0xFFF in the twelve-bit based-on field means that the style has no base.
        int Base = 0xFFF;
        int Next = 0;
        size_t UpxAt = 0; // after the name
        TStyle* Style = nullptr;
    };
    std::vector<TStd> stds;
    int32_t defaultFont = -1;
    if (block.size() >= 2) {
        const size_t cbStshi = LoadU16(block.data());
        if (cbStshi >= 4 && 2 + cbStshi <= block.size()) {
            const uint8_t* stshi = block.data() + 2;
            const size_t cstd = LoadU16(stshi);
            const size_t base = LoadU16(stshi + 2);
            if (cbStshi >= 14)
                defaultFont = LoadU16(stshi + 12);
            size_t at = 2 + cbStshi;
            for (size_t slot = 0; slot < cstd && at + 2 <= block.size(); ++slot) {
                const size_t length = LoadU16(block.data() + at);
                at += 2;
                TStd std;
                // A record must be at least as long as the fixed part announced in the header, and
                // never under 8 bytes, since fields are read from it below. An empty or unusable
                // slot is still stepped over and counted, because styles refer to each other by
                // slot number.
                if (length > 0 && at + length <= block.size() && length >= std::max<size_t>(base, 8)) {
                    const uint8_t* s = block.data() + at;
                    std.Start = at;
                    std.Length = length;
                    std.Sti = LoadU16(s) & 0xFFF;
                    std.Sgc = LoadU16(s + 2) & 15;
                    std.Base = LoadU16(s + 2) >> 4;
                    std.Next = LoadU16(s + 4) >> 4;
                    // The name, its count and its final NUL.
                    size_t name = base;
                    std::u16string text;
                    if (m_word97 && name + 2 <= length) {
                        const size_t count = LoadU16(s + name);
                        for (size_t k = 0; k < count && name + 4 + 2 * k <= length; ++k)
                            text.push_back(char16_t(LoadU16(s + name + 2 + 2 * k)));
                        // The properties start after the count, the characters and the closing
                        // NUL. With the name at 10 and four characters, that is 10 + 2 + 2 * 5 =
                        // 22 in a Word 97 file, and 10 + 1 + 4 + 1 = 16 in an older one.
                        std.UpxAt = name + 2 + 2 * (count + 1);
                    } else if (!m_word97 && name + 1 <= length) {
                        const size_t count = s[name];
                        const std::array<char16_t, 256>& table = files::SingleByteTable(1252);
                        for (size_t k = 0; k < count && name + 1 + k < length; ++k)
                            text.push_back(table[s[name + 1 + k]]);
                        std.UpxAt = name + 1 + count + 1;
                    }
                    if (std.Sgc == 1 || std.Sgc == 2) {
                        TStyleList& list = std.Sgc == 1 ? styles : *m_charStyleList;
                        auto style = std::make_unique<TStyle>(&list);
                        // The slot number is kept on the style because the lists skip empty slots
                        // and split by kind, so a style's index in its list need not equal its
                        // slot.
                        style->RtfSourceNumber = style->WordSourceNumber = int32_t(slot);
                        style->Kind = std.Sgc == 2 ? 1 : 0;
                        ClearCharFormat(style->CharFormat);
                        ClearParFormat(style->ParFormat);
                        if (std.Sti <= 90) {
                            style->BuiltInId = std.Sti;
                            style->Name = std::u16string(BuiltInStyleName(std.Sti));
                            style->DisplayName = std::u16string(BuiltInStyleDisplayName(std.Sti));
                        }
                        // Built-in styles already have their names here, and the file's text is
                        // not used for them. Other styles take the part before the first comma, as
                        // Word puts aliases after it; a text that starts with a comma is taken
                        // whole.
                        if (style->Name.empty()) {
                            const size_t comma = text.find(u',');
                            style->Name =
                                comma != std::u16string::npos && comma > 0 ? text.substr(0, comma) : text;
                        }
                        // This pointer is used again after more styles have been added, so the
                        // list must keep its styles at fixed addresses.
                        std.Style = &list.Add(std::move(style));
                    }
                }
                stds.push_back(std);
                at += length;
            }
        }
    }
    // Steps through the property blocks of one style record. Each starts at an even offset within
    // the record, so 23 is moved to 24, and begins with its size. A block that is missing or too
    // long gives a null pointer and size 0, which the property readers are then called with.
    auto upx = [&](const TStd& std, size_t& at, const uint8_t*& bytes, size_t& size) {
        at = (at + 1) & ~size_t(1);
        bytes = nullptr;
        size = 0;
        if (at + 2 > std.Length)
            return;
        size = LoadU16(block.data() + std.Start + at);
        at += 2;
        if (at + size > std.Length) {
            size = 0;
            return;
        }
        bytes = block.data() + std.Start + at;
        at += size;
    };
    auto resolve = [&](TStyleList& list) {
        for (int32_t i = 0; i < list.Count(); ++i)
            list.At(i).ResolveFormat(&list.At(i).ResolvedChar, &list.At(i).ResolvedPar,
                                     ResolveFlag::KeepLanguage);
    };
    for (int group = 1; group <= 2; ++group) {
        TStyleList& list = group == 1 ? styles : *m_charStyleList;
        // The links are set for the whole group before any properties are read, since a style may
        // be based on one in a later slot.
        for (TStd& std : stds)
            if (std.Style && std.Sgc == group)
                std.Style->BasedOn = std.Base == 0xFFF ? -1 : files::StyleIndexOfId(list, std.Base);
        // Paragraph styles are read twice, so that each finds its based-on style's tabs read.
        for (int round = 0; round < (group == 1 ? 2 : 1); ++round) {
            for (TStd& std : stds) {
                if (!std.Style || std.Sgc != group)
                    continue;
                TStyle& style = *std.Style;
                style.Next = std.Next;
                size_t at = std.UpxAt;
                const uint8_t* bytes = nullptr;
                size_t size = 0;
                if (group == 1) {
                    // Tells the tab reader what the style builds on: -1 for no base style, 0 for a
                    // base without tabs of its own, otherwise the base's tab table.
                    int32_t baseTabs = -1;
                    if (style.BasedOn >= 0) {
                        const TParFormat& base = list.At(style.BasedOn).ParFormat;
                        baseTabs = IsParAttrUnset(base, ParAttr::TabTable) ? 0 : base.TabTable;
                    }
                    upx(std, at, bytes, size);
                    TWordParProps props;
                    ReadPapx(bytes, size, props, true, baseTabs);
                    // The paragraph format is replaced as a whole, so the style reference it held
                    // is saved and put back.
                    const int16_t index = style.ParFormat.Style;
                    style.ParFormat = props.Par;
                    style.ParFormat.Style = index;
                }
                upx(std, at, bytes, size);
                TWordCharProps chpx;
                ReadChpx(bytes, size, chpx);
                style.CharFormat = chpx.Char;
                // A style's own format must not name a character style in turn.
                style.CharFormat[CharAttr::CharStyle] = Unset;
                if (group == 1 && style.BasedOn < 0 && style.CharFormat[CharAttr::Size] == Unset)
                    style.CharFormat[CharAttr::Size] = 20;
            }
            resolve(list);
        }
    }
    // The header names the default font by its place in the font table. It is given only to
    // paragraph styles that have no base and no font of their own; styles based on them receive it
    // when the list is resolved again below.
    if (defaultFont >= 0 && size_t(defaultFont) < m_fonts.size()) {
        m_defaultFont = m_fonts[size_t(defaultFont)];
        for (int32_t i = 0; i < styles.Count(); ++i)
            if (styles.At(i).BasedOn < 0 && styles.At(i).CharFormat[CharAttr::Font] == Unset)
                styles.At(i).CharFormat[CharAttr::Font] = m_defaultFont;
    }
    // A character style with a base is flattened: its format becomes the sum of its chain, with
    // unset attributes left unset. AddCharacterStyles depends on this, as it may leave out the
    // base or keep it only as a name to show.
    for (int32_t i = 0; i < m_charStyleList->Count(); ++i) {
        TStyle& style = m_charStyleList->At(i);
        if (style.BasedOn >= 0) {
            TCharFormat resolved;
            ClearCharFormat(resolved);
            style.ResolveFormat(&resolved, nullptr, ResolveFlag::StartUnset | ResolveFlag::KeepLanguage);
            style.CharFormat = resolved;
        }
    }
    // A document needs at least one style, so a missing or unreadable style sheet leaves it with
    // the first built-in one.
    if (styles.Count() == 0)
        styles.Add(TStyle::CreateCopy(&styles, StyleManager().BuiltIns().At(0)));
    // Until this point Next holds slot numbers from the file. The paragraph styles are settled
    // before the character styles are appended behind them, which does not move their indexes.
    files::ResolveNextStyleIds(styles);
    files::NormaliseStyleChains(styles);
    resolve(styles);
    AddCharacterStyles();
}

void TDocReader::AddCharacterStyles()
{
    // The document takes the character styles after its paragraph styles, as the other readers
    // give them. The default paragraph font, which every character style is based on, and the
    // note reference styles, which live in the document's note settings, are made by a save.
    TStyleList& styles = m_doc.Styles();
    // Maps an index in the character style list to one in the document's styles, with -1 for
    // styles left out. After twelve paragraph styles, a list whose first entry is left out maps to
    // -1, 12, 13.
    m_charStyleIndex.assign(size_t(m_charStyleList->Count()), -1);
    for (int32_t i = 0; i < m_charStyleList->Count(); ++i) {
        const TStyle& style = m_charStyleList->At(i);
        const int32_t id = style.BuiltInId;
        if (id == 65 || id == 38 || id == 42 || style.Name.empty())
            continue;
        m_charStyleIndex[size_t(i)] = styles.Count();
        styles.Add(TStyle::CreateCopy(&styles, style));
    }
    // A second pass is needed because a style can be based on one that is copied after it, whose
    // new index is not known until all are in place. A base that was left out becomes -1.
    for (int32_t i = 0; i < m_charStyleList->Count(); ++i) {
        const int32_t index = m_charStyleIndex[size_t(i)];
        if (index < 0)
            continue;
        TStyle& style = styles.At(index);
        const int32_t base = m_charStyleList->At(i).BasedOn;
        // Its format is complete: the based-on style is kept for the user, not to resolve it.
        style.BasedOn =
            base >= 0 && size_t(base) < m_charStyleIndex.size() ? m_charStyleIndex[size_t(base)] : -1;
        style.Next = -1;
        style.ResolveFormat(&style.ResolvedChar, &style.ResolvedPar, ResolveFlag::KeepLanguage);
    }
    // A character style named like an earlier style gets a name of its own, as from the other
    // readers: the names find the styles.
    styles.Normalize();
}

// ---- formatting runs

void TDocReader::ReadBinTable(TBinTable& table, uint16_t offset97, uint16_t offset6)
{
    // The new table also drops the remembered page and run, so nothing found through an earlier
    // table is reused. An entry costs a 4-byte file position plus a page number of 4 or 2 bytes:
    // 28 bytes give (28 - 4) / 8 = 3 entries in a Word 97 file.
    table = TBinTable{};
    table.Data = ReadFibBlock(offset97, offset6);
    const size_t entry = m_word97 ? 8 : 6;
    table.Count = table.Data.size() >= 4 ? uint32_t((table.Data.size() - 4) / entry) : 0;
}

/// The page number of bin-table entry i.
static int64_t BinPage(const TBinTable& table, uint32_t i, bool word97)
{
    // The page numbers follow the Count + 1 file positions, so with three entries they begin at
    // byte 16. In Word 97 files only the low 22 bits are the number.
    const uint8_t* pn = table.Data.data() + 4 * (size_t(table.Count) + 1) + (word97 ? 4 : 2) * size_t(i);
    return word97 ? int64_t(LoadU32(pn) & 0x3FFFFF) : int64_t(LoadU16(pn));
}

// Finds the run that holds fc on one 512-byte page and loads its properties into m_runChar or
// m_runPar. It returns false when the page cannot be read, its counts do not fit or fc lies
// outside it, and in those cases the run on record is left alone, which lets SeekFormatRun try
// another page.
bool TDocReader::LoadRunFromPage(TBinTable& table, int64_t page, uint32_t fc, bool paragraph)
{
    const uint64_t offset = uint64_t(page) * 512;
    if (page < 0 || offset + 512 > m_main.Size())
        return false;
    // The last page read is kept, as neighbouring runs mostly share one. Its number is recorded
    // only after the read succeeds.
    if (table.PageNumber != page) {
        if (!m_main.ReadAt(offset, table.Page.data(), 512))
            return false;
        table.PageNumber = page;
    }
    const uint8_t* data = table.Page.data();
    // The last byte of the page is the run count. For Word 97 paragraphs 29 runs fit, 120 + 377 =
    // 497 bytes, while 30 would need 514 and are refused.
    const size_t runs = data[511];
    // The first fc, the run ends, and one property byte (CHPX) or BX (PAPX) per run must fit.
    const size_t bx = paragraph ? (m_word97 ? 13 : 7) : 1;
    if (runs == 0 || 4 * (runs + 1) + bx * runs > 511)
        return false;
    // The run ends grow through the page: the first end past fc closes fc's run.
    size_t low = 0, high = runs;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (LoadU32(data + 4 * (middle + 1)) <= fc)
            low = middle + 1;
        else
            high = middle;
    }
    const size_t run = low;
    // The search alone does not prove a match: fc may lie past the last run or before the first,
    // so both ends are compared again.
    if (run == runs || !(LoadU32(data + 4 * run) <= fc && fc < LoadU32(data + 4 * (run + 1))))
        return false;
    const int32_t offsetWords = data[4 * (runs + 1) + bx * run];
    table.RunStart = LoadU32(data + 4 * run);
    table.RunEnd = LoadU32(data + 4 * (run + 1));
    // Runs on a page may share one set of property bytes. If the place is the same as last time,
    // the properties already loaded still hold and only the run's limits change. This relies on
    // nobody altering m_runChar or m_runPar between calls.
    if (table.RunPage == page && table.RunOffset == offsetWords)
        return true;
    table.RunPage = page;
    table.RunOffset = offsetWords;
    const size_t at = size_t(offsetWords) * 2;
    if (!paragraph) {
        // Offsets are counted in 2-byte words from the start of the page, and 0 means a run
        // without properties of its own.
        if (offsetWords == 0 || at + 1 > 511) {
            ClearCharProps(m_runChar);
            return true;
        }
        const size_t length = std::min<size_t>(data[at], 511 - (at + 1));
        ReadChpx(data + at + 1, length, m_runChar);
        return true;
    }
    const uint8_t* papx = nullptr;
    size_t length = 0;
    if (at + 2 <= 511 && offsetWords != 0) {
        if (m_word97) {
            // Word 97 has two forms of length. A first byte of 5 means 2 * 5 - 1 = 9 bytes from
            // the next one; a first byte of 0 followed by 5 means 10 bytes after both. Older files
            // always count whole words after the single length byte.
            if (data[at] == 0) {
                length = 2 * size_t(data[at + 1]);
                papx = data + at + 2;
            } else {
                length = 2 * size_t(data[at]) - 1;
                papx = data + at + 1;
            }
        } else {
            length = 2 * size_t(data[at]);
            papx = data + at + 1;
        }
        // Property bytes past the page are not read.
        length = std::min<size_t>(length, size_t(data + 511 - papx));
    }
    ReadPapx(papx, length, m_runPar, false);
    // The paragraph's style supplies the character format its text starts from, so the style sheet
    // must be read and resolved before any paragraph run is loaded.
    const TStyle* style = m_doc.Styles().Find(m_runPar.Par.Style);
    m_hasParagraphStyle = style != nullptr;
    if (style) {
        m_styleChar = style->ResolvedChar;
        m_styleChar[CharAttr::VerticalPosition] = 0;
    } else {
        ClearCharFormat(m_styleChar);
    }
    return true;
}

// Moves to the run holding fc and returns true only when a run was loaded. False therefore means
// either that the current run still covers fc or that no run was found; callers that need to know
// must compare fc with the run's limits.
bool TDocReader::SeekFormatRun(uint32_t fc, bool paragraph)
{
    TBinTable& table = paragraph ? m_papxBins : m_chpxBins;
    if (fc >= table.RunStart && fc < table.RunEnd)
        return false;
    if (!table.PagesFollow) {
        // The first entry whose end passes fc (the ends grow through the table).
        uint32_t low = 0, high = table.Count;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (LoadU32(table.Data.data() + 4 * (size_t(middle) + 1)) <= fc)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < table.Count && LoadRunFromPage(table, BinPage(table, low, m_word97), fc, paragraph))
            return true;
        // For a file that is not complex, positions the table does not cover are looked for on the
        // pages that follow one another. The switch stays on for the rest of the table, so later
        // calls skip the search by entry.
        if (m_complex || table.Count == 0)
            return false;
        table.PagesFollow = true;
        if (table.RunPage < 0)
            table.RunPage = BinPage(table, 0, m_word97);
    }
    // fc may lie on the page of the last run or on the one after it. No page further on is tried,
    // so this way of searching needs positions that move forward in small steps.
    const int64_t page = table.RunPage;
    return LoadRunFromPage(table, page, fc, paragraph) || LoadRunFromPage(table, page + 1, fc, paragraph);
}

// ---- sections

void TDocReader::GetSectionProps(int32_t cp, TWordSectProps& out)
{
    // Three layers are laid over each other: the defaults, then what the section's own record
    // sets, then the properties of the current text piece. The later ones win, so their order
    // matters.
    out = DefaultSectionProps();
    if (m_sed.Count > 0) {
        // The last section is the answer for a negative cp and for one past the end. Otherwise the
        // first section ending after cp is taken: with ends at 100 and 250, cp 100 belongs to the
        // second.
        size_t sed = m_sed.Count - 1;
        if (cp >= 0)
            for (size_t i = 1; i <= m_sed.Count; ++i)
                if (m_sed.Cp(i) > cp) {
                    sed = i - 1;
                    break;
                }
        const uint32_t fcSepx = LoadU32(m_sed.Element(sed) + 2);
        // A position of 0xFFFFFFFF marks a section that has no record and keeps the defaults.
        if (fcSepx != 0xFFFFFFFF) {
            uint8_t lengthBytes[2];
            // The stream is read directly here, not through the reader's own ReadAt, so a damaged
            // section record is reported as left out and does not mark the whole file failed.
            const bool there = m_main.ReadAt(fcSepx, lengthBytes, 2) &&
                               uint64_t(fcSepx) + 2 + LoadU16(lengthBytes) <= m_main.Size();
            if (!there)
                m_ctx.LeftOut |= files::LeftOut::DamagedParts;
            if (there) {
                std::vector<uint8_t> grpprl(LoadU16(lengthBytes));
                if (m_main.ReadAt(uint64_t(fcSepx) + 2, grpprl.data(), grpprl.size())) {
                    TWordSectProps read;
                    ReadSepx(grpprl.data(), grpprl.size(), read);
                    // The record is read into a separate set, and only the values it sets are
                    // copied, so that the defaults show through for the rest.
                    for (size_t w = 0; w < out.Words.size(); ++w)
                        if (read.Words[w] != NotSet)
                            out.Words[w] = read.Words[w];
                    for (size_t c = 0; c < size_t(SectionColumns); ++c) {
                        if (read.ColumnWidths[c] != NotSet)
                            out.ColumnWidths[c] = read.ColumnWidths[c];
                        if (read.ColumnSpacings[c] != NotSet)
                            out.ColumnSpacings[c] = read.ColumnSpacings[c];
                    }
                }
            }
        }
    }
    if (m_pieceGrpprlSize > 0) {
        WalkGrpprl(m_pieceGrpprl, m_pieceGrpprlSize,
                   [&](uint16_t sprm, const uint8_t* o, size_t size) { ApplySectSprm(sprm, o, size, out); });
    }
}

// Tells whether cp is the last character of a section. With a section ending at 100 the answer is
// true for 99. The sum is made in 64 bits so that the largest cp does not overflow.
bool TDocReader::IsSectionEnd(int32_t cp) const
{
    for (size_t i = 1; i <= m_sed.Count; ++i)
        if (int64_t(m_sed.Cp(i)) == int64_t(cp) + 1)
            return true;
    return false;
}

// Writes the properties that hold at cp into a section. Sections after the first start from the
// first one's note settings as they stand at that moment, so the first should be filled in before
// the others; their own values are then laid over these.
void TDocReader::ApplySectionProps(TSection& section, int32_t cp)
{
    using namespace SectWord;
    TWordSectProps props;
    GetSectionProps(cp, props);
    const auto& w = props.Words;
    TPageParams& page = section.PageParams;
    page.Orientation = w[Orientation] != 1 ? 1 : 0;
    page.PaperWidth = w[PageWidth];
    page.PaperHeight = w[PageHeight];
    page.LeftMargin = w[LeftMargin];
    page.RightMargin = w[RightMargin];
    page.TopMargin = w[TopMargin];
    page.BottomMargin = w[BottomMargin];
    page.HeaderDistance = w[HeaderDistance];
    page.FooterDistance = w[FooterDistance];
    page.TitlePage = uint8_t(w[TitlePage] != 0);
    page.EndnotesNotAtEnd = uint8_t(w[EndnotesAtEnd] == 0);
    TSectionFormat& format = section.Format;
    format.ColumnCount = std::clamp(w[Columns], 1, MaxColumns);
    format.EqualColumns = w[EvenlySpaced];
    format.Spacing = w[ColumnSpacing];
    for (int c = 0; c < MaxColumns; ++c) {
        format.Columns[size_t(c)].Width = props.ColumnWidths[size_t(c)];
        format.Columns[size_t(c)].SpaceAfter = props.ColumnSpacings[size_t(c)];
    }
    format.LineBetween = w[LineBetween];
    section.PageNumberFormat = uint8_t(NfcToPageNumberFormat(w[SectWord::PageNumberFormat]));
    // A start of -1 means that numbering goes on from the section before.
    section.PageNumberStart = w[PageNumberRestart] != 0 ? w[PageNumberStart] : -1;
    if (&section != m_doc.Sections().At(0)) {
        section.Footnotes = m_doc.Sections().At(0)->Footnotes;
        section.Endnotes = m_doc.Sections().At(0)->Endnotes;
    }
    // Copies a note setting only when the section sets it, so NotSet never reaches the narrower
    // target fields.
    auto take = [](int32_t value, auto& target) {
        if (value != NotSet)
            target = static_cast<std::remove_reference_t<decltype(target)>>(value);
    };
    take(w[FootnotePosition], section.Footnotes.Position);
    take(w[FootnoteFormat], section.Footnotes.NumberFormat);
    take(w[FootnoteStart], section.Footnotes.Start);
    take(w[FootnoteRestart], section.Footnotes.Restart);
    take(w[EndnoteFormat], section.Endnotes.NumberFormat);
    take(w[EndnoteStart], section.Endnotes.Start);
    take(w[EndnoteRestart], section.Endnotes.Restart);
    const int32_t countBy = w[LineNumberCountBy];
    page.LineNumberCountBy = countBy >= 0 && countBy <= 100 ? countBy : 0;
    page.LineNumberRestart = uint8_t(std::min(w[LineNumberRestart], 2));
    const int32_t distance = w[LineNumberDistance];
    page.LineNumberDistance = distance >= 0 && distance <= 31680 ? distance : 0;
    // The file counts the first line number from zero, so a stored 0 means 1. Results outside 1 to
    // 32767 also become 1.
    const int32_t start = w[LineNumberStart] + 1;
    page.LineNumberStart = start >= 1 && start <= 32767 ? start : 1;
}

// Brings the header story table to one layout for all files, six stories for each section in
// order, so that story k of section s is found at 6 * s + k. It needs the section table and the
// document settings to be loaded already.
void TDocReader::NormaliseHeaderTable()
{
    std::vector<int32_t> cps;
    for (size_t i = 0; i <= m_hdd.Count && !m_hdd.Bytes.empty(); ++i)
        cps.push_back(m_hdd.Cp(i));
    if (cps.empty())
        return;
    // GetSectionProps lays the current piece's properties over every section, so they are cleared
    // first. Otherwise they would change the header flags read below.
    m_pieceGrpprl = nullptr;
    m_pieceGrpprlSize = 0;
    if (!m_word97) {
        // Only the stories that exist have entries: an empty story gets a copy of the
        // entry at its place.
        auto insertAt = [&](size_t index) {
            // Repeating a position makes a story of no length. Inserting at 1 in 0, 10, 20 gives
            // 0, 10, 10, 20, so story 1 runs from 10 to 10 and the later ones move up by one. The
            // calls must go in rising order, as each index counts the entries already put in.
            index = std::min(index, cps.size() - 1);
            cps.insert(cps.begin() + std::ptrdiff_t(index), cps[index]);
        };
        const uint8_t separators = m_dop[1] & 0xE0;
        for (size_t k = 0; k < 6; ++k)
            if (!(separators & (1u << k)))
                insertAt(k);
        for (size_t s = 0; s < m_sed.Count; ++s) {
            TWordSectProps props;
            GetSectionProps(m_sed.Cp(s), props);
            const int32_t flags =
                props.Words[SectWord::HeaderFlags] == NotSet ? 0 : props.Words[SectWord::HeaderFlags];
            for (size_t k = 0; k < 6; ++k)
                if (!(flags & (1 << k)))
                    insertAt(6 + 6 * s + k);
        }
    }
    // Seven positions bound the six note separator stories that stand before the first section's
    // headers. If story 0 or story 3 is just two characters long, its flag in the settings is
    // cleared. The six are then removed, so that section 0 starts at index 0.
    if (cps.size() >= 7) {
        if (int64_t(cps[1]) - cps[0] == 2)
            m_doc.Settings.NoteSeparators &= uint8_t(~NoteSeparator::Footnotes);
        if (int64_t(cps[4]) - cps[3] == 2)
            m_doc.Settings.NoteSeparators &= uint8_t(~NoteSeparator::Endnotes);
        cps.erase(cps.begin(), cps.begin() + 6);
    }
    // The positions are written back as little-endian bytes because TPlc::Cp reads them in that
    // form. Nineteen positions lose six and leave thirteen, which is a count of 12: two sections
    // of six stories.
    m_hdd.Bytes.clear();
    for (int32_t cp : cps)
        for (int i = 0; i < 4; ++i)
            m_hdd.Bytes.push_back(uint8_t(uint32_t(cp) >> (8 * i)));
    m_hdd.ElementSize = 0;
    m_hdd.Count = cps.size() - 1;
}

} // namespace wordbinary
