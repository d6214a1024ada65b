// The Word binary reader's entry, its stories and text: pieces, characters,
// paragraph, cell, row and section ends, and the events at character positions
// (bookmarks, notes, headers and footers, text boxes).

#include "wordbinary/DocReader.h"
#include "wordbinary/LittleEndian.h"
#include "wordbinary/Sprms.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderInternal.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"

#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/ModelHelpers.h"
#include "model/TContentCursor.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;
using files::TParList;

static int32_t HandleValue(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

static constexpr int32_t NoEvent = 0x1FFFFFFF;

void ShowEncryptedMessage(files::TLoadContext& context)
{
    platform::ShowInformation(platform::FormatMessageText(
        "Le document \"%s\" est un document MS Word crypté. Désolé, mais ces fichiers MS Word cryptés ne "
        "peuvent pas être ouverts par Corvalen.",
        files::DisplayFileName(context.Options.FileName)));
    context.Doc.SetStateFlag(TStateFlag::ErrorReported, true);
}

TDocReader::TDocReader(files::TLoadContext& context, host::TCompoundFile& storage, host::TCompoundStream main,
                       std::vector<uint8_t> fib)
    : m_ctx(context), m_doc(context.Doc), m_storage(storage), m_main(std::move(main)), m_fib(std::move(fib))
{
    m_fib.resize(1536, 0);
    ClearParProps(m_runPar);
    ClearParProps(m_parProps);
    ClearCharProps(m_runChar);
    ClearCharProps(m_charProps);
    ClearCharFormat(m_styleChar);
    m_emitted = m_ctx.DefaultChar;
}

TDocReader::~TDocReader() = default;

host::TStatus TDocReader::Read()
{
    const uint16_t flags = FibShort(0x0A);
    if (flags & 0x0100) {
        ShowEncryptedMessage(m_ctx);
        return host::TError{"the Word document is encrypted"};
    }
    m_word97 = FibShort(0) == 0xA5EC;
    m_wideOldText = FibShort(0) == 0xA699 && HoldsWideOldText();
    m_complex = (flags & 0x0004) != 0;
    if (m_word97) {
        auto table = m_storage.OpenStream(flags & 0x0200 ? u"1Table" : u"0Table");
        if (!table) {
            m_ctx.FailureReason = "le fichier ne contient pas les tables du document Word";
            return host::TError{"the Word document has no table stream"};
        }
        m_table = table.TakeValue();
        if (auto data = m_storage.OpenStream(u"Data")) {
            m_data = data.TakeValue();
            m_hasData = true;
        }
    } else {
        m_table = m_main;
        m_data = m_main;
        m_hasData = true;
    }
    ReadTable(&TDocReader::ReadDop);
    ReadTable(&TDocReader::ReadBookmarkTables);
    ReadTable(&TDocReader::ReadPlcTables);
    ReadTable(&TDocReader::ReadFontTable);
    if (m_word97)
        ReadTable(&TDocReader::ReadListTables);
    ReadTable(&TDocReader::ReadDocumentProperties);
    ReadTable(&TDocReader::ReadStyleSheet);
    ReadTable(&TDocReader::ReadBinTables);
    ReadDocStories();
    FinishDocument();
    if (m_storage.IsDamaged())
        m_ctx.LeftOut |= files::LeftOut::DamagedParts;
    if (m_failed) {
        m_ctx.FailureReason = "le texte du document Word est endommagé";
        return host::TError{"the Word document's text is damaged"};
    }
    return host::TStatus::Ok();
}

bool TDocReader::HoldsWideOldText()
{
    // Word 95 as some of its versions saved it keeps the Word 6 layout with its text in 16-bit
    // units, others of the same identifier in bytes: 16-bit text of the Latin alphabets has a zero
    // in every other byte, 8-bit text almost never one.
    const uint64_t fcMin = uint32_t(FibLong(0x18, 0x18));
    const uint64_t fcMac = std::min<uint64_t>(uint32_t(FibLong(0x1C, 0x1C)), m_main.Size());
    if (fcMin >= fcMac)
        return false;
    std::vector<uint8_t> text(size_t(std::min<uint64_t>(512, fcMac - fcMin) & ~uint64_t(1)));
    if (text.empty() || !m_main.ReadAt(fcMin, text.data(), text.size()))
        return false;
    size_t highZeros = 0, lowZeros = 0;
    for (size_t i = 0; i < text.size(); i += 2) {
        lowZeros += text[i] == 0;
        highZeros += text[i + 1] == 0;
    }
    const size_t units = text.size() / 2;
    return highZeros * 2 > units && lowZeros * 4 < units;
}

void TDocReader::ReadTable(void (TDocReader::*step)())
{
    (this->*step)();
    if (!m_failed)
        return;
    m_failed = false;
    m_ctx.LeftOut |= files::LeftOut::DamagedParts;
    // What a damaged table left half read is dropped.
    if (step == &TDocReader::ReadBookmarkTables) {
        m_bkf = TPlc{};
        m_bkl = TPlc{};
        m_bookmarkEnds.assign(1, -1);
        m_bookmarkOpened.assign(m_bookmarks.size(), false);
        m_bookmarkClosed.assign(m_bookmarks.size(), false);
        m_bookmarkStory.assign(m_bookmarks.size(), Story::None);
        m_bookmarkParagraph.assign(m_bookmarks.size(), nullptr);
    } else if (step == &TDocReader::ReadBinTables) {
        m_papxBins = TBinTable{};
        m_chpxBins = TBinTable{};
    }
}

void TDocReader::ReadPlcTables()
{
    struct TPlcSource {
        TPlc* Plc;
        uint16_t Offset97, Offset6;
        size_t Element;
    };
    const TPlcSource plcs[] = {
        {&m_fndRef, 0xAA, 0x68, 2},     {&m_fndTxt, 0xB2, 0x70, 0}, {&m_endRef, 0x20A, 0x1D2, 2},
        {&m_endTxt, 0x212, 0x1DA, 0},   {&m_hdd, 0xF2, 0xB0, 0},    {&m_txbx, 0x25A, 0x222, 22},
        {&m_hdrTxbx, 0x26A, 0x232, 22}, {&m_sed, 0xCA, 0x88, 12},
    };
    for (const TPlcSource& source : plcs) {
        // A table that lies outside its stream is left out; the others are read.
        source.Plc->Bytes = ReadFibBlock(source.Offset97, source.Offset6);
        source.Plc->SetCountFromSize(source.Element);
        if (m_failed) {
            m_failed = false;
            m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        }
    }
}

void TDocReader::ReadBinTables()
{
    ReadBinTable(m_papxBins, 0x102, 0xC0);
    ReadBinTable(m_chpxBins, 0xFA, 0xB8);
}

// ---- stories

int32_t TDocReader::StoryStart(Story story) const
{
    return m_storyStart[size_t(std::clamp(int(story), 0, 7))];
}

int32_t TDocReader::StoryLength(Story story) const
{
    return m_storyStart[size_t(story) + 1] - m_storyStart[size_t(story)];
}

TParList* TDocReader::StoryList(Story story)
{
    switch (story) {
    case Story::Main:
        return &m_ctx.Main;
    case Story::Footnotes:
        return &m_ctx.Footnotes;
    case Story::Endnotes:
        return &m_ctx.Endnotes;
    case Story::Headers:
        return &m_ctx.HeadersFooters;
    default:
        return &m_boxScratch;
    }
}

bool TDocReader::FilledForMainText() const
{
    return !m_doc.GetStateFlag(TStateFlag::TargetNotMainText);
}

bool TDocReader::FilledForCell() const
{
    return m_doc.GetStateFlag(TStateFlag::TargetInTable);
}

/// The sprm of a piece's one-sprm property modifier (isprm of the Word 97 layout).
static uint16_t Prm0Sprm(int isprm)
{
    static constexpr std::pair<uint8_t, uint16_t> Table[] = {
        {0x04, SprmCode::ParaLevelIncrement},
        {0x05, SprmCode::ParaJustify80},
        {0x07, SprmCode::ParaKeepTogether},
        {0x08, SprmCode::ParaKeepWithNext},
        {0x09, SprmCode::ParaPageBreakBefore},
        {0x0C, SprmCode::ParaListLevel},
        {0x0E, SprmCode::ParaNoLineNumbers},
        {0x18, SprmCode::ParaInTable},
        {0x19, SprmCode::ParaRowEnd},
        {0x1D, SprmCode::ParaPositionCode},
        {0x25, SprmCode::ParaWrap},
        {0x2C, SprmCode::ParaNoHyphenation},
        {0x2F, SprmCode::ParaLocked},
        {0x30, SprmCode::ParaWidowControl},
        {0x41, SprmCode::CharDeleted},
        {0x42, SprmCode::CharInserted},
        {0x43, SprmCode::CharFieldVanish},
        {0x47, SprmCode::CharData},
        {0x4B, SprmCode::CharOle2},
        {0x4D, SprmCode::CharHighlight},
        {0x4E, SprmCode::CharEmboss},
        {0x53, SprmCode::CharPlain},
        {0x55, SprmCode::CharBold},
        {0x56, SprmCode::CharItalic},
        {0x57, SprmCode::CharStrike},
        {0x58, SprmCode::CharOutline},
        {0x59, SprmCode::CharShadow},
        {0x5A, SprmCode::CharSmallCaps},
        {0x5B, SprmCode::CharAllCaps},
        {0x5C, SprmCode::CharHidden},
        {0x5E, SprmCode::CharUnderline},
        {0x62, SprmCode::CharColorIndex},
        {0x68, SprmCode::CharVerticalPosition},
        {0x73, SprmCode::CharDoubleStrike},
        {0x74, SprmCode::CharEngrave},
        {0x75, SprmCode::CharSpecial},
        {0x76, SprmCode::CharObject},
    };
    for (auto [index, sprm] : Table)
        if (index == isprm)
            return sprm;
    return 0;
}

void TDocReader::ReadPieceTable()
{
    m_pieces.clear();
    m_prcs.clear();
    m_clx = ReadFibBlock(0x1A2, 0x160);
    const uint8_t* p = m_clx.data();
    const uint8_t* end = p + m_clx.size();
    while (p < end && *p == 1) {
        if (end - p < 3)
            return;
        const size_t size = LoadU16(p + 1);
        if (size_t(end - p - 3) < size)
            return;
        m_prcs.emplace_back(p + 3, p + 3 + size);
        p += 3 + size;
    }
    if (end - p < 5 || *p != 2)
        return;
    const size_t lcb = std::min<size_t>(LoadU32(p + 1), size_t(end - p - 5));
    p += 5;
    if (lcb < 4)
        return;
    const size_t count = (lcb - 4) / 12;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* pcd = p + 4 * (count + 1) + 8 * i;
        if (pcd + 8 > end)
            break;
        TPiece piece;
        piece.CpStart = int32_t(LoadU32(p + 4 * i));
        piece.CpEnd = int32_t(LoadU32(p + 4 * (i + 1)));
        const uint32_t fc = LoadU32(pcd + 2);
        piece.Prm = LoadU16(pcd + 6);
        if (!m_word97) {
            piece.Width = m_wideOldText ? 1 : 0;
            piece.Fc = fc;
        } else if (fc & 0x40000000) {
            piece.Width = 0;
            piece.Fc = (fc & ~0x40000000u) / 2;
        } else {
            piece.Width = 1;
            piece.Fc = fc;
        }
        m_pieces.push_back(piece);
    }
}

bool TDocReader::PiecesCheckOut() const
{
    // Pieces that go back or lie past the stream are passed over one by one (a fast-saved file may
    // hold such); a table without a first piece at position 0, or none of whose pieces lies in
    // the stream, is no piece table.
    if (m_pieces.empty() || m_pieces.front().CpStart != 0)
        return false;
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [&](const TPiece& piece) { return uint64_t(piece.Fc) < m_main.Size(); });
}

void TDocReader::TakeTextRangeAsOnePiece()
{
    m_pieces.clear();
    m_prcs.clear();
    const uint32_t fcMin = uint32_t(FibLong(0x18, 0x18));
    const uint32_t fcMac = uint32_t(FibLong(0x1C, 0x1C));
    // Simple files hold the text of every story from fcMin to fcMac, one or two bytes a character.
    int width = m_wideOldText ? 1 : 0;
    if (m_word97 && m_totalCps > 0 && fcMac > fcMin && uint64_t(fcMac - fcMin) >= 2 * uint64_t(m_totalCps))
        width = 1;
    if (fcMin >= m_main.Size())
        return;
    TPiece piece{};
    piece.CpStart = 0;
    piece.CpEnd = int32_t(std::min<uint64_t>(uint64_t(m_totalCps), (m_main.Size() - fcMin) >> width));
    piece.Fc = fcMin;
    piece.Width = uint8_t(width);
    m_pieces.push_back(piece);
}

void TDocReader::SetPieceGrpprl(uint16_t prm)
{
    m_pieceGrpprl = nullptr;
    m_pieceGrpprlSize = 0;
    if (prm == 0)
        return;
    if (prm & 1) {
        const size_t index = prm >> 1;
        if (index < m_prcs.size() && !m_prcs[index].empty()) {
            m_pieceGrpprl = m_prcs[index].data();
            m_pieceGrpprlSize = m_prcs[index].size();
        }
        return;
    }
    const int isprm = prm >> 1 & 0x7F;
    const uint8_t value = uint8_t(prm >> 8);
    if (m_word97) {
        const uint16_t sprm = Prm0Sprm(isprm);
        if (sprm == 0)
            return;
        m_pieceSprm[0] = uint8_t(sprm);
        m_pieceSprm[1] = uint8_t(sprm >> 8);
        m_pieceSprm[2] = value;
        m_pieceGrpprlSize = 3;
    } else {
        m_pieceSprm[0] = uint8_t(isprm);
        m_pieceSprm[1] = value;
        m_pieceGrpprlSize = 2;
    }
    m_pieceGrpprl = m_pieceSprm;
}

void TDocReader::ReadDocStories()
{
    // The stories follow one another in this order in the positions of the text.
    static constexpr uint16_t Counts97[7] = {0x4C, 0x50, 0x54, 0x5C, 0x60, 0x64, 0x68};
    static constexpr uint16_t Counts6[7] = {0x34, 0x38, 0x3C, 0x44, 0x48, 0x4C, 0x50};
    int64_t total = 0;
    m_storyStart[0] = 0;
    for (int k = 0; k < 7; ++k) {
        const int64_t count = std::max<int32_t>(0, FibLong(Counts97[k], Counts6[k]));
        total += count;
        if (total > 0x0FFFFFFF) {
            m_failed = true;
            return;
        }
        m_storyStart[size_t(k) + 1] = int32_t(total);
    }
    m_totalCps = int32_t(total);
    if (m_word97 || m_complex) {
        ReadPieceTable();
        // Without a piece table that checks out (missing, or not where the header says), the text
        // is read as simple files lay it out; the user is told that the file is damaged.
        if (!PiecesCheckOut()) {
            TakeTextRangeAsOnePiece();
            m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        }
    } else {
        TakeTextRangeAsOnePiece();
    }

    static constexpr Story Order[] = {Story::TextBoxes, Story::HeaderTextBoxes, Story::Main,
                                      Story::Footnotes, Story::Endnotes,        Story::Headers};
    for (Story story : Order) {
        if (m_failed)
            return;
        if (story != Story::Main && story != Story::TextBoxes && story != Story::HeaderTextBoxes &&
            !FilledForMainText())
            continue;
        ReadStory(story);
    }
}

void TDocReader::ReadStory(Story story)
{
    m_story = story;
    TParList* list = StoryList(story);
    m_ctx.List = list;
    const bool empty = StoryLength(story) <= 0;
    if (empty && story != Story::Main)
        return;
    if (list->empty()) {
        m_ctx.NewParagraph(m_ctx.DefaultPar);
        m_emitted = m_ctx.DefaultChar;
    }
    m_ctx.Paragraph = list->back().get();
    static constexpr uint16_t Fields97[7] = {0x11A, 0x12A, 0x122, 0, 0x21A, 0x262, 0x272};
    static constexpr uint16_t Fields6[7] = {0xD8, 0xE8, 0xE0, 0, 0x1E2, 0x22A, 0x23A};
    m_fields.Bytes = ReadFibBlock(Fields97[size_t(story)], Fields6[size_t(story)]);
    m_fields.SetCountFromSize(2);
    model::TStateFlagScope flags(m_doc);
    if (story == Story::TextBoxes || story == Story::HeaderTextBoxes)
        flags.Push(TStateFlag::TablesNotAllowed);
    else if (story != Story::Main)
        flags.PushCleared(TStateFlag::TablesNotAllowed);
    m_nextEvent = -1;
    m_fieldStack.clear();
    m_instructions.clear();
    m_inInstruction.clear();
    m_fieldBeginCp.clear();
    m_fieldOpenedAt.clear();
    m_fieldResultAt.clear();
    m_formData.clear();
    m_ignoredFields = 0;
    m_skipPlainField = false;
    m_markPending = false;
    m_droppingNote = false;
    m_container = nullptr;
    SetupEvents(story);
    if (!empty) {
        for (const TPiece& piece : m_pieces) {
            if (m_failed)
                break;
            if (piece.CpEnd <= piece.CpStart || piece.CpStart < 0)
                continue;
            SetPieceGrpprl(piece.Prm);
            ReadPieceText(piece.CpStart, piece.Fc, uint64_t(piece.CpEnd - piece.CpStart) << piece.Width,
                          piece.Width, story);
        }
    }
    if (m_failed)
        return;
    CloseStoryObjects();
    switch (story) {
    case Story::Main:
        FinishMainStory();
        break;
    case Story::Footnotes:
    case Story::Endnotes:
        FinishNoteStory(story);
        break;
    case Story::Headers:
        FinishHeaderStory();
        break;
    default:
        DiscardParagraphs(m_boxScratch, 0, m_boxScratch.size());
        m_boxScratch.clear();
        break;
    }
}

void TDocReader::ReadPieceText(int32_t cpStart, uint32_t fc, uint64_t byteCount, int width, Story story)
{
    const int64_t storyStart = StoryStart(story);
    int64_t storyEnd = storyStart + StoryLength(story);
    // Notes and headers end with a mark of their own that belongs to no note or header.
    if (story == Story::Footnotes || story == Story::Endnotes || story == Story::Headers)
        --storyEnd;
    int64_t from = std::max<int64_t>(cpStart, storyStart);
    int64_t to = std::min<int64_t>(int64_t(cpStart) + int64_t(byteCount >> width), storyEnd);
    if (story == Story::Headers && m_hdd.Count > 0)
        from = std::max<int64_t>(from, storyStart + m_hdd.Cp(0));
    if (from >= to)
        return;
    const uint64_t fcFrom = uint64_t(fc) + (uint64_t(from - cpStart) << width);
    const uint64_t bytes = uint64_t(to - from) << width;
    if (fcFrom + bytes > m_main.Size()) {
        // A file cut short keeps the text that is there, and a piece that lies past the stream is
        // left out; the user is told once that some is missing.
        m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        if (!m_main.IsCut() || fcFrom + bytes > m_main.DeclaredSize())
            return;
        if (fcFrom >= m_main.Size())
            return;
        to = from + int64_t((m_main.Size() - fcFrom) >> width);
        if (from >= to)
            return;
    }
    // The text is read in chunks, so that a long piece never needs its whole size at once.
    const size_t count = size_t(to - from);
    size_t chunkStart = 0, chunkEnd = 0;
    auto loadChunk = [&](size_t i) {
        chunkStart = i;
        chunkEnd = std::min(count, i + TextChunkChars);
        m_pieceBytes.resize((chunkEnd - chunkStart) << width);
        return ReadAt(m_main, fcFrom + (uint64_t(chunkStart) << width), m_pieceBytes.data(),
                      m_pieceBytes.size());
    };
    if (!loadChunk(0))
        return;
    m_pieceWidth = width;
    m_cp = int32_t(from);
    m_fc = uint32_t(fcFrom);
    SeekFormatRun(m_fc, true);
    SeekFormatRun(m_fc, false);
    RefreshRunFormat(1 | 2 | 4);
    StoreParFormat();
    EmitCharCodes();
    if (m_nextEvent < 0)
        ComputeNextEvent(m_cp);
    // The code page of the text follows the character runs (Word 6 fonts).
    const std::array<char16_t, 256>* table = &files::SingleByteTable(m_codePage);
    auto rawAt = [&](size_t i) {
        const size_t k = i - chunkStart;
        if (!width)
            return char16_t(m_pieceBytes[k]);
        const char16_t unit = char16_t(LoadU16(m_pieceBytes.data() + 2 * k));
        if (!m_wideOldText || unit < 0x100)
            return unit;
        // Word 95 keeps a code-page character in the low byte of each 16-bit unit; a high byte that
        // is not 0 is no part of it (a control character there leaves the high byte).
        return char16_t((unit & 0xFF) >= 0x20 ? unit & 0xFF : unit >> 8);
    };
    // Characters of 8-bit text, and those of Word 95's 16-bit units, go through the code page.
    const bool codePageText = !width || m_wideOldText;
    auto charAt = [&](size_t i) {
        const char16_t c = rawAt(i);
        return !codePageText || c < 128 ? c : (*table)[c];
    };
    for (size_t i = 0; i < count && !m_failed; ++i) {
        if (i >= chunkEnd && !loadChunk(i))
            break;
        m_cp = int32_t(from + int64_t(i));
        m_fc = uint32_t(fcFrom + (uint64_t(i) << width));
        if (SeekFormatRun(m_fc, false)) {
            RefreshRunFormat(2);
            EmitCharCodes();
        }
        HandleCpEvents();
        if (m_droppingNote)
            continue;
        // Tracked changes are accepted: deleted text is left out, inserted text is plain text.
        if (m_charProps.Deleted == 1 || m_charProps.Inserted == 1)
            m_ctx.LeftOut |= files::LeftOut::AcceptedRevisions;
        table = &files::SingleByteTable(m_codePage);
        // Plain text up to the next event, the end of the character run or a character of
        // its own goes into the paragraph at once.
        if (m_charProps.Spec != 1 && m_charProps.Deleted != 1 && !m_skipPlainField &&
            m_inInstruction.empty() && IsPlainTextChar(charAt(i))) {
            size_t end = i + 1;
            const int64_t eventLimit = m_nextEvent >= 0 ? int64_t(m_nextEvent) - from : int64_t(count);
            const uint64_t runLimit =
                (uint64_t(m_chpxBins.RunEnd) - std::min<uint64_t>(m_chpxBins.RunEnd, fcFrom)) >> width;
            const size_t limit = size_t(std::clamp<int64_t>(
                std::min<int64_t>(eventLimit, int64_t(std::min<uint64_t>(runLimit, chunkEnd))),
                int64_t(i + 1), int64_t(chunkEnd)));
            if (m_plainText.size() < TextChunkChars)
                m_plainText.resize(TextChunkChars);
            char16_t* out = m_plainText.data();
            out[0] = charAt(i);
            while (end < limit && !(m_markPending && from + int64_t(end) == m_markCloseCp)) {
                const char16_t next = charAt(end);
                if (!IsPlainTextChar(next))
                    break;
                out[end - i] = next;
                ++end;
            }
            m_ctx.Paragraph->AppendText(std::u16string_view(out, end - i));
            m_progressStep += int(end - i);
            if (m_progressStep >= 4096) {
                m_progressStep = 0;
                ShowProgress();
            }
            i = end - 1;
            continue;
        }
        const char16_t c = rawAt(i);
        if (m_charProps.Deleted == 1 && !(c == 12 && IsSectionEnd(m_cp)))
            continue;
        const bool inInstruction =
            std::find(m_inInstruction.begin(), m_inInstruction.end(), true) != m_inInstruction.end();
        // A character that a file marks special but that is no object, symbol or special character
        // is text (other programs show it), not a character to drop.
        const bool textMarkedSpecial = c >= 32 && files::SpecialKindOfChar(c) == 0 &&
                                       (m_charProps.Symbol == 0 || m_charProps.Symbol == NotSet);
        if (m_charProps.Spec == 1 && c != 7 && c != 12 && c != 13 && !textMarkedSpecial &&
            (!inInstruction || (c >= 19 && c <= 21))) {
            HandleSpecialChar(c, m_cp);
            continue;
        }
        if (inInstruction && c == 1 && m_charProps.Spec == 1 && m_charProps.PicLocation >= 0 &&
            !m_formData.empty())
            m_formData.back() = m_charProps.PicLocation; // a form field's data, in its instruction

        if (inInstruction) {
            if (c > 31 && !m_instructions.empty())
                m_instructions.back().push_back(
                    !codePageText || c < 128 ? c : files::SingleByteTable(m_codePage)[c]);
            continue;
        }
        if (m_skipPlainField) {
            if (c == 20 || c == 21)
                m_skipPlainField = false;
            continue;
        }
        HandleChar(!codePageText || c < 128 ? c : files::SingleByteTable(m_codePage)[c]);
        if (++m_progressStep == 4096) {
            m_progressStep = 0;
            ShowProgress();
        }
    }
    m_cp = int32_t(to);
    HandleCpEvents();
}

void TDocReader::ShowProgress()
{
    if (m_ctx.Options.Source != TDocSource::File || m_totalCps <= 0 ||
        files::Services().Shell().IsBatchConversionRunning())
        return;
    files::Services().Shell().SetProgress(uint64_t(m_cp) * m_ctx.Window.FileSize() / uint64_t(m_totalCps));
}

void TDocReader::HandleChar(char16_t c)
{
    TPar& par = *m_ctx.Paragraph;
    const bool breaksAllowed = FilledForMainText() && !FilledForCell() && m_parProps.Par.InTable != 1;
    switch (c) {
    case 7:
        EndCellOrRow();
        return;
    case 9:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
        return;
    case 11:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
        return;
    case 12:
        if (IsSectionEnd(m_cp)) {
            EndSection();
            return;
        }
        files::LoaderAppendParEnd(m_ctx, breaksAllowed ? SpecialChar::PageBreak : SpecialChar::LineBreak);
        return;
    case 13:
        RefreshParagraphAtMark();
        EndParagraph(true);
        return;
    case 14:
        files::LoaderAppendParEnd(m_ctx, breaksAllowed ? SpecialChar::ColumnBreak : SpecialChar::LineBreak);
        return;
    case 19:
        m_skipPlainField = true;
        return;
    case 20:
    case 21:
        return;
    case 30:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::NoBreakHyphen);
        return;
    case 31:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::OptionalHyphen);
        return;
    case 150:
    case 151:
        // Bytes 150 and 151 of 8-bit text are the dashes; the characters U+0096 and U+0097 of 16-bit
        // text, and the bytes of a symbol font, are that font's own glyphs.
        if (m_pieceWidth == 0 && m_codePage != files::SymbolCodePage)
            files::LoaderAppendChar(m_ctx, c == 150 ? u'\u2013' : u'\u2014');
        else
            par.AppendText(std::u16string_view(&c, 1));
        return;
    default:
        break;
    }
    if (c < 32)
        return;
    if (const int32_t kind = files::SpecialKindOfChar(c); kind != 0)
        files::LoaderAppendParEnd(m_ctx, kind);
    else
        par.AppendText(std::u16string_view(&c, 1));
}

// ---- paragraphs

void TDocReader::StoreParFormat()
{
    TPar& par = *m_ctx.Paragraph;
    TParFormat format = m_parProps.Par;
    if (par.Length() > 0)
        format.PageBreakBefore = par.Format().PageBreakBefore;
    if (format.List == 0x80000000u)
        format.List = 0;
    par.Format() = format;
}

void TDocReader::EmitCharCodes()
{
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_char[a] != m_emitted[a])
            m_ctx.Paragraph->AppendCode(uint8_t(a), m_char[a]);
    m_emitted = m_char;
}

void TDocReader::RefreshParagraphAtMark()
{
    // In files saved fast a paragraph's text may lie in several runs: the properties that
    // count are those of the run holding its mark.
    if (SeekFormatRun(m_fc, true)) {
        RefreshRunFormat(1);
        StoreParFormat();
    }
}

void TDocReader::EndParagraph(bool appendMark)
{
    TPar& par = *m_ctx.Paragraph;
    const int32_t dcs = m_parProps.Dcs;
    const int kind = dcs == NotSet ? 0 : dcs & 7;
    if ((kind == 1 || kind == 2) && par.Length() > 0 && par.Format().InTable != 1 && m_story == Story::Main &&
        FilledForMainText() && !FilledForCell()) {
        TField* dropCap = NewFieldOfKind(m_doc, ObjectKind::DropCap);
        auto data = std::make_unique<TDropCapData>();
        data->Kind = uint8_t(kind);
        data->Lines = uint8_t(dcs >> 3 & 31);
        if (m_parProps.DxaFromText != NotSet)
            data->Distance = uint16_t(m_parProps.DxaFromText & 0xFFFF);
        const TParFormat& format = par.Format();
        if (format.LineSpacing < 0 && format.LineSpacingMultiple == 0)
            data->Height = format.LineSpacing;
        dropCap->DropCapData = std::move(data);
        uint8_t code[CodeBytes];
        WriteCode(code, CodeType::ObjectOpen, HandleValue(*dropCap));
        (void)par.InsertContent(0, code, CodeBytes);
        par.AppendCode(CodeType::ObjectClose, HandleValue(*dropCap));
        StartParagraphRuns();
        return;
    }
    if (appendMark)
        files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
    m_ctx.NewParagraph(m_ctx.DefaultPar);
    m_emitted = m_ctx.DefaultChar;
    StartParagraphRuns();
}

void TDocReader::StartParagraphRuns()
{
    const uint32_t next = m_fc + (1u << m_pieceWidth);
    if (SeekFormatRun(next, true))
        RefreshRunFormat(1 | 2);
    StoreParFormat();
    EmitCharCodes();
}

void TDocReader::EndCellOrRow()
{
    RefreshParagraphAtMark();
    const bool rowEnd = m_parProps.Row.RowEnd == 1;
    if (m_doc.GetStateFlag(TStateFlag::TablesNotAllowed)) {
        if (!rowEnd)
            EndParagraph(true);
        return;
    }
    TPar& par = *m_ctx.Paragraph;
    if (par.Format().InTable != 1) {
        // A cell mark whose paragraph the file does not put in a table still ends the cell's
        // text, as the paragraph mark of a cell: the cells' words stay apart.
        EndParagraph(true);
        return;
    }
    if (!rowEnd) {
        par.AppendCode(CodeType::CellEnd, 0);
        EndParagraph(false);
        return;
    }
    if (m_parProps.Row.CellCount == NotSet || m_parProps.Row.CellCount <= 0) {
        par.Format().InTable = 0;
        EndParagraph(true);
        return;
    }
    // The run's properties may serve a later row too: the joining works on a copy.
    auto props = std::make_unique<TWordParProps>(m_parProps);
    JoinCellsMergedAcross(props->Row);
    TTableRow* row = BuildTableRow(*props);
    par.AppendCode(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
    m_doc.Settings.HasTables = true;
    m_doc.SetStateFlag(TStateFlag::TablesRead, true);
    EndParagraph(false);
}

/// Whether a paragraph's content ends with a cell end and holds no character, object or shape
/// besides (formats only).
static bool HoldsOnlyCellEnd(const TPar& par)
{
    bool cellEnd = false;
    for (const TContentItem& item : TContentCursor(par)) {
        if (item.IsAttribute())
            continue;
        if (item.Kind != TContentKind::CellEnd || cellEnd)
            return false;
        cellEnd = true;
    }
    return cellEnd;
}

/// Turns the cell end that ends a paragraph into a paragraph end.
static void CellEndToParagraphEnd(TPar& par)
{
    const host::TMemory& content = par.Content();
    size_t at = SIZE_MAX;
    for (const TContentItem& item : TContentCursor(par))
        if (item.Kind == TContentKind::CellEnd)
            at = item.Offset;
    if (at == SIZE_MAX || at + CodeBytes > content.Size() || !par.DeleteContent(at, CodeBytes).IsOk())
        return;
    uint8_t code[CodeBytes];
    WriteCode(code, CodeType::Special, SpecialChar::ParagraphEnd);
    (void)par.InsertContent(at, code, CodeBytes);
}

void TDocReader::JoinCellsMergedAcross(TWordRow& row)
{
    const int count = std::clamp(row.CellCount == NotSet ? 0 : row.CellCount, 0, MaxRowCells);
    bool merged = false;
    for (int k = 1; k < count; ++k)
        merged |= row.Cells[k].HorizMerge == 2;
    if (!merged)
        return;
    // The last paragraph of each cell, back from the row's end mark; a row whose cells are not all
    // there (a damaged file) stays as it is.
    TParList& list = *m_ctx.List;
    std::vector<size_t> ends(static_cast<size_t>(count));
    size_t p = list.size() - 1;
    for (int k = count - 1; k >= 0; --k) {
        for (;;) {
            if (p == 0)
                return;
            --p;
            if (list[p]->Format().InTable != 1)
                return;
            if (list[p]->GetEndChar() == PlainChar::CellEnd)
                break;
        }
        ends[size_t(k)] = p;
    }
    for (int k = count - 1; k >= 1; --k) {
        if (row.Cells[k].HorizMerge != 2)
            continue;
        // The cell goes into the one before it: an empty cell's paragraph goes (unless a field is
        // open, whose place is counted in paragraphs), a cell with text keeps its paragraphs.
        const size_t last = ends[size_t(k)], before = ends[size_t(k - 1)];
        if (last == before + 1 && m_fieldStack.empty() && HoldsOnlyCellEnd(*list[last]))
            list.erase(list.begin() + std::ptrdiff_t(last));
        else
            CellEndToParagraphEnd(*list[before]);
        // Its right edge and right border become those of the cell before.
        row.Cells[k - 1].Borders[3] = row.Cells[k].Borders[3];
        for (int i = k; i < row.CellCount; ++i)
            row.Edges[i] = row.Edges[i + 1];
        for (int i = k; i + 1 < row.CellCount; ++i)
            row.Cells[i] = row.Cells[i + 1];
        --row.CellCount;
    }
}

void TDocReader::EndSection()
{
    RefreshParagraphAtMark();
    if (!FilledForMainText() || FilledForCell() || m_parProps.Par.InTable == 1 || m_story != Story::Main) {
        EndParagraph(true);
        return;
    }
    TSection& ending = *m_doc.Sections().At(m_doc.Sections().Count() - 1);
    m_ctx.Paragraph->AppendCode(CodeType::SectionEnd, int32_t(uint32_t(ending.Handle())));
    ApplySectionProps(ending, m_cp);
    TWordSectProps next;
    GetSectionProps(m_cp + 1, next);
    switch (next.Words[SectWord::BreakKind]) {
    case 0:
        ending.Format.BreakKind = TBreakKind::Continuous;
        break;
    case 2:
        ending.Format.BreakKind = TBreakKind::NewPage;
        break;
    case 3:
        ending.Format.BreakKind = TBreakKind::EvenPage;
        break;
    case 4:
        ending.Format.BreakKind = TBreakKind::OddPage;
        break;
    default:
        break;
    }
    m_doc.Sections().NewSection();
    EndParagraph(false);
}

// ---- events

void TDocReader::SetupEvents(Story story)
{
    m_events.clear();
    auto add = [&](const TPlc& plc, int32_t base, TEventKind kind, size_t first, size_t last) {
        if (plc.Bytes.empty() || last < first || last == SIZE_MAX)
            return;
        m_events.push_back({&plc, base, kind, first, last});
    };
    const size_t bookmarks = m_bookmarks.size();
    if (bookmarks > 0) {
        add(m_bkf, 0, TEventKind::BookmarkStart, 0, bookmarks - 1);
        add(m_bkl, 0, TEventKind::BookmarkEnd, 0, m_bkl.Count - 1);
    }
    if (story == Story::Main) {
        add(m_fndRef, 0, TEventKind::FootnoteReference, 0, m_fndRef.Count - 1);
        add(m_endRef, 0, TEventKind::EndnoteReference, 0, m_endRef.Count - 1);
    }
    if (story == Story::Footnotes)
        add(m_fndTxt, StoryStart(Story::Footnotes), TEventKind::FootnoteText, 0, m_fndTxt.Count - 1);
    if (story == Story::Endnotes)
        add(m_endTxt, StoryStart(Story::Endnotes), TEventKind::EndnoteText, 0, m_endTxt.Count - 1);
    if (story == Story::Headers && m_hdd.Count > 0)
        add(m_hdd, StoryStart(Story::Headers), TEventKind::Header, 0, m_hdd.Count - 1);
    if (story == Story::TextBoxes)
        add(m_txbx, StoryStart(Story::TextBoxes), TEventKind::TextBox, 1, m_txbx.Count);
    if (story == Story::HeaderTextBoxes)
        add(m_hdrTxbx, StoryStart(Story::HeaderTextBoxes), TEventKind::TextBox, 1, m_hdrTxbx.Count);
    // The tables are walked in their order of action at one position.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const TEventCursor& a, const TEventCursor& b) { return a.Kind < b.Kind; });
}

void TDocReader::ComputeNextEvent(int32_t from)
{
    m_nextEvent = NoEvent;
    for (TEventCursor& cursor : m_events) {
        while (cursor.Next <= cursor.Last && int64_t(cursor.Base) + cursor.Plc->Cp(cursor.Next) < from)
            ++cursor.Next;
        if (cursor.Next <= cursor.Last)
            m_nextEvent =
                int32_t(std::min<int64_t>(m_nextEvent, int64_t(cursor.Base) + cursor.Plc->Cp(cursor.Next)));
    }
}

void TDocReader::HandleCpEvents()
{
    if (m_markPending && m_cp == m_markCloseCp) {
        if (FilledForMainText() && m_pendingMark)
            m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, HandleValue(*m_pendingMark));
        m_markPending = false;
    }
    if (m_nextEvent < 0)
        ComputeNextEvent(m_cp);
    if (m_cp == m_nextEvent) {
        bool stop = false;
        for (TEventCursor& cursor : m_events) {
            if (stop)
                break;
            auto at = [&](size_t i) {
                return int64_t(cursor.Base) + cursor.Plc->Cp(i);
            };
            if (cursor.Kind == TEventKind::Header) {
                // Empty stories share the position of the story after them: the last entry counts.
                size_t last = SIZE_MAX;
                while (cursor.Next <= cursor.Last && at(cursor.Next) == m_cp)
                    last = cursor.Next++;
                if (last != SIZE_MAX)
                    StartHeaderStory(last);
                continue;
            }
            while (cursor.Next <= cursor.Last && at(cursor.Next) == m_cp) {
                const size_t j = cursor.Next++;
                switch (cursor.Kind) {
                case TEventKind::BookmarkStart:
                    StartBookmark(j);
                    break;
                case TEventKind::BookmarkEnd:
                    EndBookmark(j);
                    break;
                case TEventKind::FootnoteReference:
                case TEventKind::EndnoteReference:
                    NoteReference(cursor.Kind == TEventKind::EndnoteReference ? 1 : 0, *cursor.Plc, j);
                    stop = true;
                    break;
                case TEventKind::FootnoteText:
                case TEventKind::EndnoteText:
                    NoteText(cursor.Kind == TEventKind::EndnoteText ? 1 : 0, cursor.Plc->Count - 1, j);
                    break;
                case TEventKind::TextBox:
                    EndTextBox();
                    break;
                default:
                    break;
                }
                if (stop)
                    break;
            }
        }
    }
    if (m_cp >= m_nextEvent)
        ComputeNextEvent(m_cp + 1);
}

void TDocReader::StartBookmark(size_t j)
{
    if (j >= m_bookmarks.size() || !m_bookmarks[j])
        return;
    const size_t end = LoadU16(m_bkf.Element(j));
    if (end < m_bookmarkEnds.size())
        m_bookmarkEnds[end] = int32_t(j);
    if (m_story == Story::Headers || m_bookmarkOpened[j])
        return;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, HandleValue(*m_bookmarks[j]));
    m_bookmarkOpened[j] = true;
    m_bookmarkStory[j] = m_story;
    m_bookmarkParagraph[j] = m_ctx.Paragraph;
}

void TDocReader::EndBookmark(size_t j)
{
    if (j >= m_bookmarkEnds.size() || m_bookmarkEnds[j] < 0)
        return;
    const size_t b = size_t(m_bookmarkEnds[j]);
    TField* bookmark = m_bookmarks[b];
    if (!bookmark)
        return;
    if (m_story == Story::Headers) {
        // Bookmarks in headers and footers are dropped.
        if (!m_bookmarkOpened[b]) {
            m_doc.Fields().DeleteField(bookmark);
            m_bookmarks[b] = nullptr;
        }
        return;
    }
    if (!m_bookmarkOpened[b] || m_bookmarkClosed[b] || m_bookmarkStory[b] != m_story)
        return;
    TParList& list = *m_ctx.List;
    TPar* target = m_ctx.Paragraph;
    if (target->Length() == 0 && m_bookmarkParagraph[b] != target && list.size() >= 2)
        target = list[list.size() - 2].get();
    target->AppendCode(CodeType::ObjectClose, HandleValue(*bookmark));
    m_bookmarkClosed[b] = true;
}

void TDocReader::NoteReference(int kind, const TPlc& plc, size_t j)
{
    if (!FilledForMainText())
        return;
    if (m_charProps.Deleted == 1) {
        m_references[kind].push_back(nullptr);
        return;
    }
    TField* mark = NewFieldOfKind(m_doc, ObjectKind::NoteReference);
    mark->NoteKind = uint8_t(kind);
    if (LoadU16(plc.Element(j)) != 0)
        mark->Flags |= FieldFlag::AutoNumbered;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, HandleValue(*mark));
    m_references[kind].push_back(mark);
    m_markPending = true;
    m_markCloseCp = m_cp + 1;
    m_pendingMark = mark;
}

void TDocReader::NoteText(int kind, size_t notes, size_t j)
{
    TParList& list = *m_ctx.List;
    if (j > 0 && j - 1 < m_notes[kind].size()) {
        m_droppingNote = false;
        if (TField* note = m_notes[kind][j - 1]) {
            TPar* last = list.size() >= 2 ? list[list.size() - 2].get() : m_ctx.Paragraph;
            last->AppendCode(CodeType::ObjectClose, HandleValue(*note));
            m_openNote = nullptr;
        }
    }
    if (j >= notes)
        return;
    if (j >= m_references[kind].size()) {
        // A note text without a reference: the tables do not agree.
        m_failed = true;
        return;
    }
    TField* reference = m_references[kind][j];
    if (!reference) {
        // The reference is a deleted revision: its note goes with it.
        m_notes[kind].push_back(nullptr);
        m_droppingNote = true;
        return;
    }
    TField* note = NewFieldOfKind(m_doc, ObjectKind::Note);
    note->NoteKind = uint8_t(kind);
    note->Partner = reference;
    reference->Partner = note;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, HandleValue(*note));
    m_notes[kind].push_back(note);
    m_openNote = note;
    m_ownMarkCp = m_cp;
}

void TDocReader::StartHeaderStory(size_t j)
{
    if (m_container)
        CloseContainer();
    const size_t section = j / 6;
    if (section >= size_t(m_doc.Sections().Count()))
        return;
    // A story of no characters (the next entry's place is its own) is no header or footer: the
    // paragraph being built belongs to the story that ends here, or to the closing mark.
    if (j + 1 <= m_hdd.Count && m_hdd.Cp(j + 1) <= m_hdd.Cp(j))
        return;
    TField* container = NewFieldOfKind(m_doc, ObjectKind::Container);
    if (m_firstContainerParagraph == SIZE_MAX)
        m_firstContainerParagraph = m_ctx.List->size() - 1;
    TSection& target = *m_doc.Sections().At(int32_t(section));
    if (TField* old = target.HeadersFooters[j % 6]; old && old != container)
        m_ctx.DeleteAfterLoad.push_back(old);
    target.HeadersFooters[j % 6] = container;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, HandleValue(*container));
    m_container = container;
    m_containerFirst = m_ctx.List->size() - 1;
}

void TDocReader::CloseContainer()
{
    TParList& list = *m_ctx.List;
    // Each header or footer ends with a mark of its own that is not shown; one that ends with
    // a table's last row has none (that row's end is no such mark).
    if (list.size() - m_containerFirst > 2 && list[list.size() - 2]->Format().InTable != 1) {
        MoveObjectCodes(*list[list.size() - 2], *list[list.size() - 3]);
        list.erase(list.end() - 2);
    }
    TPar* last = list.size() >= 2 ? list[list.size() - 2].get() : m_ctx.Paragraph;
    last->AppendCode(CodeType::ObjectClose, HandleValue(*m_container));
    m_container = nullptr;
}

void TDocReader::RemoveObjectCodes(TPar& paragraph, const TField& field)
{
    const host::TMemory& content = paragraph.Content();
    for (size_t p = 0; p + CodeBytes <= content.Size();) {
        const uint8_t* at = content.Data() + p;
        if (!IsCodeAt(at)) {
            p += CharBytes;
            continue;
        }
        if (IsObjectCode(CodeTypeAt(at)) && CodeValueAt(at) == HandleValue(field) &&
            paragraph.DeleteContent(p, CodeBytes).IsOk())
            continue;
        p += CodeBytes;
    }
}

void TDocReader::EndTextBox()
{
    const int box = m_story == Story::HeaderTextBoxes ? 1 : 0;
    TParList paragraphs;
    if (m_boxScratch.size() >= 2) {
        for (size_t i = 0; i + 1 < m_boxScratch.size(); ++i)
            paragraphs.push_back(std::move(m_boxScratch[i]));
        m_boxScratch.erase(m_boxScratch.begin(), m_boxScratch.end() - 1);
    }
    m_textBoxes[box].push_back(std::move(paragraphs));
}

// ---- the ends of stories

void TDocReader::MoveObjectCodes(TPar& from, TPar& to)
{
    for (const TContentItem& item : TContentCursor(from))
        if (item.IsObject())
            to.AppendCode(item.Type, item.Value);
}

void TDocReader::RemoveTrailingEmptyParagraph()
{
    TParList& list = *m_ctx.List;
    if (list.size() >= 2 && list.back()->Length() == 0) {
        MoveObjectCodes(*list.back(), *list[list.size() - 2]);
        list.pop_back();
        m_ctx.Paragraph = list.back().get();
    }
}

void TDocReader::DiscardParagraphs(TParList& list, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < list.size(); ++i) {
        // The objects go, the paragraph's bytes stay as they are until the paragraph goes.
        for (const TContentItem& item : TContentCursor(*list[i])) {
            if (item.Kind == TContentKind::ObjectOpen) {
                TField* field = TField::FromHandle(item.Field());
                if (!field || field->Owner() != &m_doc || field->Kind == ObjectKind::Bookmark ||
                    field->Kind == ObjectKind::Note || field->Kind == ObjectKind::NoteReference)
                    continue;
                std::replace(m_ctx.OpenObjects.begin(), m_ctx.OpenObjects.end(), field,
                             static_cast<TField*>(nullptr));
                std::erase(m_ctx.ShapeFields, field);
                if (field->Kind == ObjectKind::ShapeAnchor && field->Shape)
                    m_doc.Shapes().DeleteShape(field->Shape);
                // A discarded header or footer leaves no section pointing at its container.
                for (int32_t s = 0; s < m_doc.Sections().Count(); ++s)
                    std::replace(m_doc.Sections().At(s)->HeadersFooters.begin(),
                                 m_doc.Sections().At(s)->HeadersFooters.end(), field,
                                 static_cast<TField*>(nullptr));
                m_doc.Fields().DeleteField(field);
            } else if (item.Kind == TContentKind::InlineShape) {
                if (TShape* shape = TShape::FromHandle(item.Shape()); shape && shape->Owner() == &m_doc)
                    m_doc.Shapes().DeleteShape(shape);
            } else if (item.Kind == TContentKind::RowEnd) {
                if (TTableRow* row = TTableRow::FromHandle(item.Row()); row && row->Owner() == &m_doc)
                    m_doc.DeleteTableRow(row);
            }
        }
    }
    if (from < list.size())
        list.erase(list.begin() + std::ptrdiff_t(from),
                   list.begin() + std::ptrdiff_t(std::min(to, list.size())));
}

void TDocReader::CloseStoryObjects()
{
    // Fields whose end never came, and bookmarks of this story still open, close where the
    // story ends.
    while (!m_fieldStack.empty()) {
        if (TField* field = m_fieldStack.back()) {
            m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, HandleValue(*field));
            std::replace(m_ctx.OpenObjects.begin(), m_ctx.OpenObjects.end(), field,
                         static_cast<TField*>(nullptr));
        }
        m_fieldStack.pop_back();
    }
    m_instructions.clear();
    m_inInstruction.clear();
    m_fieldBeginCp.clear();
    m_fieldOpenedAt.clear();
    m_fieldResultAt.clear();
    m_formData.clear();
    for (size_t b = 0; b < m_bookmarks.size(); ++b)
        if (m_bookmarks[b] && m_bookmarkOpened[b] && !m_bookmarkClosed[b] && m_bookmarkStory[b] == m_story) {
            m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, HandleValue(*m_bookmarks[b]));
            m_bookmarkClosed[b] = true;
        }
    if (m_markPending && m_pendingMark && FilledForMainText())
        m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, HandleValue(*m_pendingMark));
    m_markPending = false;
}

void TDocReader::FinishMainStory()
{
    TSection& last = *m_doc.Sections().At(m_doc.Sections().Count() - 1);
    ApplySectionProps(last, -1);
    if (StoryLength(Story::Headers) > 0)
        NormaliseHeaderTable();
    // A section break as the very last character: its section ends the text.
    TParList& main = m_ctx.Main;
    if (main.size() >= 2 && main.back()->Length() == 0) {
        TPar& previous = *main[main.size() - 2];
        if (TSection* ended = previous.GetEndedSection()) {
            const host::TMemory& content = previous.Content();
            size_t at = content.Size();
            while (at >= CodeBytes && ReadWord(content.Data() + at - CharBytes) == 1 &&
                   CodeTypeAt(content.Data() + at - CodeBytes) != CodeType::SectionEnd)
                at -= CodeBytes;
            if (at >= CodeBytes && previous.DeleteContent(at - CodeBytes, CodeBytes).IsOk()) {
                uint8_t code[CodeBytes];
                WriteCode(code, CodeType::Special, SpecialChar::ParagraphEnd);
                (void)previous.InsertContent(at - CodeBytes, code, CodeBytes);
                MoveObjectCodes(*main.back(), previous);
                main.pop_back();
                m_ctx.Paragraph = &previous;
                TSection* dropped = m_doc.Sections().At(m_doc.Sections().Count() - 1);
                if (dropped != ended) {
                    ended->AssignFormat(*dropped);
                    m_doc.Sections().DeleteSection(dropped);
                }
            }
        }
    }
}

void TDocReader::FinishNoteStory(Story story)
{
    const int kind = story == Story::Endnotes ? 1 : 0;
    if (m_openNote) {
        TPar& last = *m_ctx.Paragraph;
        if (last.Length() == 0 || last.GetEndChar() != SpecialChar::ParagraphEnd)
            files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        last.AppendCode(CodeType::ObjectClose, HandleValue(*m_openNote));
        m_openNote = nullptr;
    }
    RemoveTrailingEmptyParagraph();
    TParList& list = *m_ctx.List;
    // Paragraphs after the last note's end lie in no note.
    size_t end = 0;
    for (size_t i = 0; i < list.size(); ++i)
        for (TField* note : m_notes[kind])
            if (note && ParagraphClosesObject(*list[i], *note))
                end = i + 1;
    if (end < list.size())
        DiscardParagraphs(list, end, list.size());
    if (!list.empty())
        m_ctx.Paragraph = list.back().get();
}

bool TDocReader::ParagraphClosesObject(const TPar& paragraph, const TField& field) const
{
    for (const TContentItem& item : TContentCursor(paragraph))
        if (item.Kind == TContentKind::ObjectClose && item.Value == HandleValue(field))
            return true;
    return false;
}

void TDocReader::FinishHeaderStory()
{
    TParList& list = *m_ctx.List;
    if (m_container)
        CloseContainer();
    if (m_firstContainerParagraph == SIZE_MAX) {
        DiscardParagraphs(list, 0, list.size());
    } else {
        RemoveTrailingEmptyParagraph();
        if (m_firstContainerParagraph > 0)
            DiscardParagraphs(list, 0, m_firstContainerParagraph);
    }
    if (!list.empty())
        m_ctx.Paragraph = list.back().get();
}

void TDocReader::FinishDocument()
{
    // Floating shapes keep the order of their drawing, numbered from 1 in each story.
    std::vector<TShape*> floating;
    for (const auto& shape : m_doc.Shapes().All())
        if (shape->Props().WrapType != model::ShapeWrap::Inline)
            floating.push_back(shape.get());
    std::stable_sort(floating.begin(), floating.end(),
                     [](const TShape* a, const TShape* b) { return a->Props().ZOrder < b->Props().ZOrder; });
    int32_t next[2] = {1, 1};
    for (TShape* shape : floating)
        shape->Props().ZOrder = next[shape->Props().ZOrder >= HeaderShapeRanks ? 1 : 0]++;

    // Text boxes that no anchor placed are dropped.
    for (auto& boxes : m_textBoxes)
        for (TParList& box : boxes)
            DiscardParagraphs(box, 0, box.size());
    // Bookmarks that got no place in the text, and references whose note text never came.
    for (size_t b = 0; b < m_bookmarks.size(); ++b)
        if (m_bookmarks[b] && !m_bookmarkOpened[b])
            m_doc.Fields().DeleteField(m_bookmarks[b]);
    for (auto& references : m_references)
        for (TField* reference : references)
            if (reference && !reference->Partner)
                RemoveObject(*reference);
    m_ctx.List = &m_ctx.Main;
    m_ctx.Paragraph = m_ctx.Main.empty() ? nullptr : m_ctx.Main.back().get();
}

void TDocReader::RemoveObject(TField& field)
{
    for (auto& par : m_ctx.Main)
        RemoveObjectCodes(*par, field);
    m_doc.Fields().DeleteField(&field);
}

} // namespace wordbinary
