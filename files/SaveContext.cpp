/*
 * Carries the bytes of one save from the format writers to a file or a memory block, and finds out
 * beforehand which fonts, colours and lists the document uses. For a file, bytes collect in a
 * buffer that Flush enciphers when a cipher is set and hands to the atomic writer; for memory they
 * are appended to the block at once. BeginFile has to succeed before anything is flushed, and
 * CommitFile or AbandonFile ends the save. Once the user gives up on an error, m_aborted makes
 * later writes do nothing, so writers need not test each call and ask Outcome at the end.
 * MarkUsedResources fills the context's colour list and the font and list tables, and colour
 * numbers hold only after it has returned.
 */
#include "files/SaveContext.h"

#include "files/CodePages.h"
#include "files/Encryption.h"
#include "files/Services.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace files {

using namespace model;

// The starting size for file saves. WriteBytes enlarges the buffer when a single block is bigger
// than this.
static constexpr size_t OutputBufferSize = 65536;

TSaveContext::TSaveContext(TDoc& doc, const TDocSavingOptions& options) : m_doc(doc), m_options(options)
{
    // A memory save needs no buffer. The block may already hold bytes, so its size at this moment
    // is kept as the zero point for Position and PatchAt.
    if (!ToMemory())
        m_buffer.resize(OutputBufferSize);
    else if (m_options.Memory)
        m_memoryStart = m_options.Memory->Size();
}

TSaveContext::~TSaveContext() = default;

host::TStatus TSaveContext::Outcome() const
{
    if (m_aborted)
        return host::TError{"the save was abandoned after a write error"};
    return host::TStatus::Ok();
}

static std::string WriteErrorText(const TDoc& doc)
{
    return "Erreur lors de l'écriture du fichier \"" + host::Utf16ToUtf8(doc.FileName) + "\".";
}

static bool AskRetry(const TDoc& doc)
{
    return platform::ShowMessageBox(WriteErrorText(doc), platform::TMessageKind::Error,
                                    platform::MessageButtons::Retry | platform::MessageButtons::Cancel) ==
           platform::ModalResult::Retry;
}

// Tries the same path again for as long as the user answers Retry. Giving up marks the whole save
// as aborted, so writers that run anyway produce nothing.
bool TSaveContext::BeginFile(const std::string& path)
{
    while (!m_file.Begin(path)) {
        const std::string text =
            "Impossible de créer le fichier \"" + host::Utf16ToUtf8(m_doc.FileName) + "\".";
        if (platform::ShowMessageBox(text, platform::TMessageKind::Error,
                                     platform::MessageButtons::Retry | platform::MessageButtons::Cancel) !=
            platform::ModalResult::Retry) {
            m_aborted = true;
            return false;
        }
    }
    return true;
}

bool TSaveContext::CommitFile()
{
    // The last bytes may still be waiting, and writing them can itself end in an abort, so the
    // flag is tested only after the flush.
    Flush();
    if (m_aborted) {
        m_file.Abandon();
        return false;
    }
    // A failed commit leaves m_aborted unset. After a false answer, Aborted() therefore tells a
    // write the user gave up from a file that could not be put in place.
    if (!m_file.Commit()) {
        // The output is gone with its temporary file: the caller writes it again
        // when the user asks to retry.
        return false;
    }
    return true;
}

void TSaveContext::AbandonFile()
{
    m_file.Abandon();
}

// The cipher is borrowed and must outlive the last flush. It works at flush time, so bytes already
// waiting in the buffer are enciphered too, except those among the first clearBytes of the output.
void TSaveContext::SetCipher(TEncryptionManager* cipher, size_t clearBytes)
{
    m_cipher = cipher;
    m_clearBytes = clearBytes;
}

void TSaveContext::WriteBytes(const void* bytes, size_t count)
{
    // Cleared before the early returns, so even an empty or ignored write drops the flag.
    PendingDelimiter = false;
    if (m_aborted || count == 0)
        return;
    if (ToMemory()) {
        m_options.Memory->Append(bytes, count);
        return;
    }
    // A block is never split between two flushes. With 65000 of 65536 bytes waiting, a write of
    // 1000 finds 536 free, flushes, and lands at the start of the buffer. A block of 70001 bytes
    // flushes first and then grows the buffer to 70002, the size being rounded up to even.
    if (m_buffer.size() - m_waiting < count) {
        Flush();
        if (m_aborted)
            return;
        if (m_buffer.size() < count)
            m_buffer.resize((count + 1) & ~size_t(1));
    }
    std::memcpy(m_buffer.data() + m_waiting, bytes, count);
    m_waiting += count;
}

void TSaveContext::WriteByte(uint8_t byte)
{
    PendingDelimiter = false;
    if (m_aborted)
        return;
    if (ToMemory()) {
        m_options.Memory->Append(&byte, 1);
        return;
    }
    if (m_waiting == m_buffer.size()) {
        Flush();
        if (m_aborted)
            return;
    }
    m_buffer[m_waiting++] = byte;
}

// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12.
void TSaveContext::WriteWord(uint16_t word)
{
    const uint8_t bytes[2] = {uint8_t(word), uint8_t(word >> 8)};
    WriteBytes(bytes, 2);
}

bool TSaveContext::WriteWithRetry(const uint8_t* bytes, size_t count)
{
    // A failed write counts nothing as written, so a retry writes the same
    // bytes from the place where the failed one started.
    while (!m_file.Write(bytes, count)) {
        if (!AskRetry(m_doc))
            return false;
    }
    return true;
}

void TSaveContext::Flush()
{
    if (ToMemory() || m_aborted || m_waiting == 0)
        return;
    // The buffer is enciphered in place, once, before the retry loop; a retry sends the same
    // enciphered bytes and does not advance the cipher again. With 100 clear bytes, a first flush
    // of 65536 leaves bytes 0 to 99 alone and enciphers 65436; later flushes are enciphered whole.
    if (m_cipher) {
        const size_t clear =
            m_flushed < m_clearBytes ? std::min(m_waiting, size_t(m_clearBytes - m_flushed)) : 0;
        m_cipher->EncryptBuffer(m_buffer.data() + clear, m_waiting - clear);
    }
    // Giving up discards the waiting bytes and leaves m_flushed as it was, so Position falls back
    // to what really reached the file.
    if (!WriteWithRetry(m_buffer.data(), m_waiting)) {
        m_aborted = true;
        m_waiting = 0;
        return;
    }
    m_flushed += m_waiting;
    m_waiting = 0;
}

uint64_t TSaveContext::Position() const
{
    if (ToMemory())
        return m_options.Memory ? m_options.Memory->Size() - m_memoryStart : 0;
    return m_flushed + m_waiting;
}

bool TSaveContext::PatchAt(uint64_t offset, const void* bytes, size_t count)
{
    // The length is compared with what remains after offset rather than by adding the two, which
    // could overflow. Enciphered output is refused because plain bytes cannot be laid over it.
    if (m_aborted || m_cipher || offset > Position() || count > Position() - offset)
        return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (ToMemory()) {
        std::memcpy(m_options.Memory->Data() + m_memoryStart + offset, p, count);
        return true;
    }
    // The part already flushed is rewritten in the file, the rest in the buffer.
    if (offset < m_flushed) {
        // The range can straddle the flush boundary. With 65536 bytes flushed, a patch of 4 bytes
        // at 65534 puts 2 in the file and the other 2 at the start of the buffer. If the file part
        // fails, the buffer part is left unchanged.
        const size_t inFile = size_t(std::min<uint64_t>(count, m_flushed - offset));
        if (!m_file.PatchAt(offset, p, inFile))
            return false;
        offset += inFile;
        p += inFile;
        count -= inFile;
    }
    if (count > 0)
        std::memcpy(m_buffer.data() + (offset - m_flushed), p, count);
    return true;
}

void TSaveContext::ParagraphWritten()
{
    ++ParagraphsWritten;
    // The low eight bits are zero at 256, 512 and so on, which keeps the progress call off the
    // path of most paragraphs.
    if (ToMemory() || !ShowsProgress || (ParagraphsWritten & 255) != 0)
        return;
    Services().Shell().SetProgress(uint64_t(ParagraphsWritten));
}

// Zero means both the automatic colour and a colour not in the list. During the pre-pass entry 0
// can be some other colour, so numbers must not be taken until MarkUsedResources has rebuilt the
// list.
int32_t TSaveContext::ColorNumber(int32_t color) const
{
    const auto it = std::find(Colors.begin(), Colors.end(), color);
    return it == Colors.end() ? 0 : int32_t(it - Colors.begin());
}

void TSaveContext::AddColor(int32_t color)
{
    if (color == Unset)
        return;
    if (std::find(Colors.begin(), Colors.end(), color) == Colors.end())
        Colors.push_back(color);
}

// Maps a font value to the handle registered for its name, so that two handles with one name share
// one table entry. When the name is not registered the value itself is kept, with 0 standing for
// Unset.
uint32_t CanonicalFont(int32_t font)
{
    std::u16string name =
        font == 0 || font == Unset ? std::u16string() : FontNameOf(TFontHandle(uint32_t(font)));
    // A font without a name is written, and read back, as "Times New Roman".
    if (name.empty())
        name = u"Times New Roman";
    const TFontHandle registered = FindRegisteredFont(name);
    return registered == TFontHandle::None ? uint32_t(font == Unset ? 0 : font) : uint32_t(registered);
}

// ---- character sets

static constexpr uint16_t IndexCodePages[9] = {0, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257};
// Runs parallel to IndexCodePages: index 2 pairs code page 1251 with charset 204. Both arrays must
// keep the same order.
static constexpr int32_t IndexCharSets[9] = {2, 238, 204, 0, 161, 162, 177, 178, 186};
// The order in which a character's code page is looked for.
static constexpr int SearchOrder[8] = {3, 1, 2, 4, 5, 6, 7, 8};

// An index out of range gets 1252, the code page of index 3, while index 0 answers 0.
uint16_t CodePageOfCharSetIndex(int index)
{
    return index >= 0 && index < 9 ? IndexCodePages[index] : 1252;
}

int32_t CharSetOfIndex(int index)
{
    return index >= 0 && index < 9 ? IndexCharSets[index] : 0;
}

namespace {
/// For every UTF-16 unit: its byte in each code page of a charset index (0 when
/// it has none), and its charset index plus one. Built once.
struct TCharSetTables {
    // Entry 0 stays empty because the symbol index has no code page, so callers must keep to
    // indexes 1 to 8.
    std::vector<uint8_t> Bytes[9];
    std::vector<uint8_t> Index;

    TCharSetTables()
    {
        for (int index = 1; index < 9; ++index) {
            Bytes[index].assign(65536, 0);
            const std::array<char16_t, 256>& table = SingleByteTable(IndexCodePages[index]);
            // Going down from 255 lets the lowest byte win when a code page holds one character
            // twice. Bytes below 128 are not stored, which leaves 0 free to mean "none".
            for (int b = 255; b >= 128; --b)
                if (table[size_t(b)] != 0xFFFD)
                    Bytes[index][table[size_t(b)]] = uint8_t(b);
        }
        Index.assign(65536, 0);
        for (uint32_t c = 128; c < 65536; ++c) {
            // The first code page in SearchOrder wins: é is in several, but gets index 3 and is
            // stored as 4; ж is missing from 1252 and 1250, gets index 2 and is stored as 3.
            for (int index : SearchOrder) {
                if (Bytes[index][c]) {
                    Index[c] = uint8_t(index + 1);
                    break;
                }
            }
        }
    }
};
} // namespace

static const TCharSetTables& CharSetTables()
{
    // Built on first use and never deleted, so the tables remain valid while other static objects
    // are destroyed at exit.
    static const TCharSetTables* tables = new TCharSetTables;
    return *tables;
}

// Characters below 128 are their own byte for any index, even 0 or one out of range; the index is
// checked only for the rest.
int ByteInCharSetIndex(char16_t c, int index)
{
    if (c < 128)
        return int(c);
    if (index < 1 || index > 8)
        return -1;
    const uint8_t byte = CharSetTables().Bytes[index][c];
    return byte ? int(byte) : -1;
}

int CharSetIndexOfChar(char16_t c)
{
    if (c < 128)
        return 3;
    const uint8_t index = CharSetTables().Index[c];
    return index ? int(index) - 1 : 0;
}

// ---- the used-resources pre-pass

namespace {
// Gathers the marks of the pre-pass. FontMasks and FontUsed are indexed by canonical font value
// and always grow together in MarkFont; bit n of a mask says that a character of charset index n
// occurs in that font.
struct TMarker {
    TSaveContext& Context;
    TUsedResources& Out;
    std::vector<uint16_t> FontMasks; // by handle value
    std::vector<bool> FontUsed;

    // Remembers the answers of CanonicalFont, which looks fonts up by name and would otherwise run
    // again for every font code.
    std::unordered_map<int32_t, uint32_t> Canonical;
    uint32_t FontValue(int32_t font)
    {
        const auto it = Canonical.find(font);
        if (it != Canonical.end())
            return it->second;
        return Canonical[font] = CanonicalFont(font);
    }
    void MarkFont(int32_t font)
    {
        const uint32_t value = FontValue(font);
        if (value >= FontUsed.size()) {
            FontUsed.resize(value + 1);
            FontMasks.resize(value + 1);
        }
        FontUsed[value] = true;
    }
    void MarkChar(int32_t font, char16_t c)
    {
        const uint32_t value = FontValue(font);
        // Has to come before the mask is touched, since it is what makes the vectors long enough
        // for this value.
        MarkFont(int32_t(value));
        if (IsSymbolFont(TFontHandle(value)))
            return;
        FontMasks[value] |= uint16_t(1u << CharSetIndexOfChar(c));
    }
    void MarkCharColors(const TCharFormat& format)
    {
        for (int a : {CharAttr::UnderlineColor, CharAttr::Color, CharAttr::Highlight})
            Context.AddColor(format[a]);
    }
    void MarkBorderSet(int32_t index)
    {
        if (index <= 0)
            return;
        const TBorderSet& set = BorderSetAt(index);
        for (const TBorder* border : {&set.Left, &set.Top, &set.Right, &set.Bottom, &set.Between})
            if (border->Style != NoBorderStyle)
                Context.AddColor(border->Color);
    }
    void MarkList(TListHandle list)
    {
        // Handles that no longer lead to a list are dropped here, which lets MarkUsedResources use
        // the lists it looks up later without a null test.
        if (list == TListHandle::None || !TAutoList::FromHandle(list))
            return;
        if (std::find(Out.Lists.begin(), Out.Lists.end(), uint32_t(list)) == Out.Lists.end())
            Out.Lists.push_back(uint32_t(list));
    }
    void MarkParFormat(const TParFormat& format)
    {
        MarkList(ListOf(format));
        MarkBorderSet(format.BorderSet);
        Context.AddColor(format.Background);
    }
    // Walks the paragraph while keeping the current font and colours, and marks them only when
    // written() runs. With a red code, then a blue code, then text, only blue is added.
    void MarkContent(const TPar& paragraph)
    {
        // A font or colour counts once something is written in it: the writer writes formats
        // only before text, special characters and the objects that hold text, so that codes
        // changed again before any of these leave nothing in the file to name them.
        const TCharFormat& defaults = DefaultCharFormatRef();
        int32_t fontCode = defaults[CharAttr::Font];
        uint32_t font = FontValue(fontCode);
        bool symbol = IsSymbolFont(TFontHandle(font));
        std::array<int32_t, 3> colors = {defaults[CharAttr::UnderlineColor], defaults[CharAttr::Color],
                                         defaults[CharAttr::Highlight]};
        // Starts false, so the default colours are not added unless a colour code comes first;
        // after one, all three current colours are added together.
        bool pending = false;
        bool fontMarked = false;
        // The fonts of the codes right after a field's open code go into its instruction and result.
        bool afterFieldOpen = false;
        const auto written = [&] {
            if (!fontMarked) {
                MarkFont(int32_t(font));
                fontMarked = true;
            }
            if (pending) {
                for (int32_t color : colors)
                    Context.AddColor(color);
                pending = false;
            }
        };
        for (const TContentItem& item : TContentCursor(paragraph)) {
            if (item.IsCode()) {
                const uint8_t type = item.Type;
                const int32_t value = item.Value;
                // Attribute codes keep the state alive, so in field open, font A, font B, text,
                // both fonts are marked although nothing is written in A. Any other code ends it,
                // and an opening field sets it again below.
                if (!item.IsAttribute())
                    afterFieldOpen = false;
                if (type == CharAttr::Font) {
                    if (value != fontCode) {
                        fontCode = value;
                        font = FontValue(value);
                        symbol = IsSymbolFont(TFontHandle(font));
                        fontMarked = false;
                    }
                    if (afterFieldOpen) {
                        MarkFont(int32_t(font));
                        fontMarked = true;
                    }
                } else if (type == CharAttr::UnderlineColor || type == CharAttr::Color ||
                           type == CharAttr::Highlight) {
                    // The slots follow the starting array: underline, text, highlight.
                    colors[type == CharAttr::UnderlineColor ? 0 : type == CharAttr::Color ? 1 : 2] = value;
                    pending = true;
                } else if (item.TakesPosition()) {
                    written();
                } else if (item.Kind == TContentKind::ObjectOpen) {
                    const TField* field = TField::FromHandle(item.Field());
                    if (field &&
                        (field->Kind == ObjectKind::Field || field->Kind == ObjectKind::ShapeAnchor ||
                         (field->Kind == ObjectKind::Bookmark &&
                          !(field->Flags & FieldFlag::HiddenBookmark))))
                        written();
                    afterFieldOpen = field && field->Kind == ObjectKind::Field;
                }
                continue;
            }
            if (!item.IsText())
                break; // bytes cut short (streams are checked when they enter a paragraph)
            afterFieldOpen = false;
            written();
            // written() has marked the font, so its mask entry exists. A font that holds only
            // characters below 128 keeps mask 0, and symbol fonts get no bits at all.
            if (!symbol)
                for (size_t i = 0; i < item.CharCount(); ++i)
                    if (const char16_t c = item.CharAt(i); c >= 128)
                        FontMasks[font] |= uint16_t(1u << CharSetIndexOfChar(c));
        }
    }
};
} // namespace

// Stops at the first text or position-taking code, and accepts a drop cap only if it has the same
// owner as the paragraph.
TField* LeadingDropCap(const TPar& paragraph)
{
    // Among the codes before the first position.
    for (const TContentItem& item : TContentCursor(paragraph)) {
        if (!item.IsCode() || item.TakesPosition())
            break;
        if (item.Kind != TContentKind::ObjectOpen)
            continue;
        TField* field = TField::FromHandle(item.Field());
        if (field && field->Owner() == paragraph.Owner() && field->Kind == ObjectKind::DropCap)
            return field;
    }
    return nullptr;
}

// Collects from the default font, the styles, the paragraphs and finally the lists, whose levels
// can add more fonts and colours. Only then are the final tables built. All paragraphs of the
// document are walked, whatever range the options hold.
void MarkUsedResources(TSaveContext& context, TUsedResources& out)
{
    TDoc& doc = context.Doc();
    TMarker marker{context, out, {}, {}};
    out.Fonts.clear();
    out.Lists.clear();
    context.Colors.clear();
    marker.MarkFont(DefaultCharFormatRef()[CharAttr::Font]);

    for (int32_t i = 0; i < doc.Styles().Count(); ++i) {
        const TStyle& style = doc.Styles().At(i);
        marker.MarkBorderSet(style.ParFormat.BorderSet);
        if (style.ParFormat.Background != Unset)
            context.AddColor(style.ParFormat.Background);
        marker.MarkCharColors(style.CharFormat);
        // An Unset font must not reach MarkFont, which would turn it into "Times New Roman" and
        // mark a font the style never names.
        if (style.CharFormat[CharAttr::Font] != Unset)
            marker.MarkFont(style.CharFormat[CharAttr::Font]);
        marker.MarkList(ListOf(style.ParFormat));
    }
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
        const TPar& paragraph = *doc.Paragraph(i);
        marker.MarkParFormat(paragraph.Format());
        marker.MarkContent(paragraph);
        // Cell borders and shading are taken from the row's record, once per row, at the paragraph
        // that marks its end. The count is capped at MaxTableCells to stay within the record.
        if (TTableRow* row = doc.IsRowEndMarker(i) ? doc.TableRowOf(i) : nullptr) {
            const TTableRowRecord& record = row->Record;
            for (int32_t c = 0; c < std::min(record.CellCount, int32_t(MaxTableCells)); ++c) {
                for (const TBorder& border : record.Cells[size_t(c)].Borders)
                    if (border.Style != NoBorderStyle)
                        context.AddColor(border.Color);
                context.AddColor(record.Cells[size_t(c)].Shading.BackColor);
            }
            context.AddColor(record.Shading.BackColor);
        }
    }
    if (context.Options().Flags & SavingFlag::AllLists)
        for (const auto& list : doc.Lists())
            marker.MarkList(list->Handle());
    // Used lists bring the fonts and colours of their levels.
    std::vector<uint32_t> ordered;
    // Puts the lists in document order instead of order of first use, because a list's place gives
    // its number. If handle 7 was met before 3 but the document holds 3 first, 3 becomes number 1.
    for (const auto& list : doc.Lists())
        if (std::find(out.Lists.begin(), out.Lists.end(), uint32_t(list->Handle())) != out.Lists.end())
            ordered.push_back(uint32_t(list->Handle()));
    out.Lists = ordered;
    for (uint32_t handle : out.Lists) {
        const TAutoList* list = TAutoList::FromHandle(TListHandle(handle));
        // Only the levels the list table writes: a colour or font of another level would stand
        // in the tables with nothing to name it, and be gone the next time.
        for (int32_t l = 0; l < list->LevelsInUse(); ++l) {
            const TListLevel& level = list->Levels[size_t(l)];
            if (level.NumberCharFormat[CharAttr::Font] != Unset)
                marker.MarkFont(level.NumberCharFormat[CharAttr::Font]);
            marker.MarkCharColors(level.NumberCharFormat);
            // Level text can bring in a charset no paragraph uses. A level without its own font is
            // counted under the default font.
            for (char16_t c : level.LevelText)
                if (c >= 128)
                    marker.MarkChar(level.NumberCharFormat[CharAttr::Font] == Unset
                                        ? DefaultCharFormatRef()[CharAttr::Font]
                                        : level.NumberCharFormat[CharAttr::Font],
                                    c);
        }
    }

    // Puts the automatic colour at entry 0 exactly once and keeps the others in the order they
    // were found: red, automatic, blue becomes automatic, red, blue, so blue has number 2.
    std::vector<int32_t> colors;
    colors.push_back(AutoColor);
    for (int32_t color : context.Colors)
        if (color != Unset && color != AutoColor)
            colors.push_back(color);
    context.Colors = std::move(colors);
    // Done last, since list levels may still have marked fonts; counting upwards gives the handle
    // order that Fonts promises.
    for (uint32_t value = 0; value < marker.FontUsed.size(); ++value)
        if (marker.FontUsed[value])
            out.Fonts.emplace_back(value, marker.FontMasks[value]);
}

} // namespace files
