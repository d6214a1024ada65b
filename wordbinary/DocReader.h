#pragma once

// The Word binary (DOC) reader's state and steps, shared by its sources: the entry,
// stories, text and events (DocReader.cpp), the tables read before the text
// (DocReaderTables.cpp), paragraph and table properties (DocParagraphProps.cpp),
// character and section properties (DocCharacterProps.cpp), and pictures,
// drawings, fields and symbols (DocReaderObjects.cpp).

#include "wordbinary/WordBinaryTables.h"

#include "host/base/TResult.h"
#include "host/storage/CompoundFile.h"
#include "model/BorderSets.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TabStops.h"
#include "model/TTableRow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
class TField;
class TPar;
class TSection;
class TShape;
class TShapeProps;
class TStyleList;
struct TListLevel;
} // namespace model

namespace files {
class TLoadContext;
}

namespace wordbinary {

/// The not-set value of every word of the reader's property records.
constexpr int32_t NotSet = int32_t(0x80000000);
/// Characters of a piece's text read at a time.
constexpr size_t TextChunkChars = 32768;
/// The largest coordinate of a floating shape's rectangle read (about 700 inches).
constexpr int32_t MaxFspaCoordinate = 1000000;
/// Added to the drawing rank of a header's shape while the file is read.
constexpr int32_t HeaderShapeRanks = 1 << 24;
/// Cells of a row the reader keeps; what a damaged file gives beyond is dropped.
constexpr int MaxRowCells = model::MaxTableCells;

/// Stories as the file numbers them (None: a bookmark not opened yet).
enum class Story : int {
    None = -1,
    Main = 0,
    Footnotes = 1,
    Headers = 2,
    Comments = 3,
    Endnotes = 4,
    TextBoxes = 5,
    HeaderTextBoxes = 6
};

/// One cell of a row as its sprms give it.
struct TWordCell {
    /// 1 the first of cells merged across, 2 a cell merged into the one before (older files).
    int32_t HorizMerge;
    int32_t VertMerge;
    int32_t MergeStart;
    int32_t VertAlign;
    int32_t HideMark;
    model::TBorder Borders[4]; // top, left, bottom, right
    int32_t Padding[4];        // left, top, right, bottom
    int32_t Shading;
};

/// A row's properties, carried by the paragraph properties of its row-end mark.
struct TWordRow {
    /// Something was set since the row was last cleared (a fresh row is cleared first).
    bool Touched = true;
    int32_t RowEnd;
    int32_t Alignment;
    int32_t GapHalf;
    int32_t Height;
    int32_t CantSplit;
    int32_t HeaderRow;
    int32_t TableShading;
    int32_t Width; // fiftieths of a percent
    int32_t CellCount;
    int32_t Edges[MaxRowCells + 1];
    TWordCell Cells[MaxRowCells];
    model::TBorder TableBorders[6]; // top, left, bottom, right, inside horizontal, inside vertical
    int32_t DefaultPadding[4];      // left, top, right, bottom
};

/// Paragraph properties: the paragraph format, the row and the drop cap.
struct TWordParProps {
    model::TParFormat Par;
    TWordRow Row;
    int32_t Dcs;
    int32_t DxaFromText;
};

/// Character properties: the 23 attributes and what the text needs besides.
struct TWordCharProps {
    model::TCharFormat Char;
    int32_t Spec;
    int32_t Symbol; // font index in the low 16 bits, character in the high 16
    int32_t Obj;
    int32_t Data;
    int32_t Ole2;
    int32_t PicLocation;
    int32_t ObjLocation;
    int32_t Deleted;
    int32_t Inserted;
    int32_t FarEastFont;
    int32_t ScriptHint;
    int32_t CharSet;
};

void ClearParProps(TWordParProps& props);

/// Tells the user that an encrypted Word document cannot be opened (and that it was told).
void ShowEncryptedMessage(files::TLoadContext& context);

/// A character that goes into the text as itself: no mark, break, field character or
/// character of a special kind (files::SpecialKindOfChar gives none).
inline bool IsPlainTextChar(char16_t c)
{
    return c >= 32 && c != 150 && c != 151 && c != 0xA0 && c != 0xAD && c != 0x2011;
}
void ClearCharProps(TWordCharProps& props);

/// The length of the sprm at `p` with its operand, at most `available`; 0 when
/// the sprm does not fit.
size_t SprmLength(const uint8_t* p, size_t available, bool word97);

/// Word's 16 colours: 0 automatic, 1 black ... 16 light grey; above automatic.
int32_t IcoColor(int32_t ico);
/// A border descriptor: 8-byte (Word 97), 4-byte (BRC80) or 2-byte (Word 6).
model::TBorder ConvertBrc(const uint8_t* p, int size);

/// A table of character positions and the elements that follow them.
struct TPlc {
    std::vector<uint8_t> Bytes;
    size_t ElementSize = 0;
    size_t Count = 0; // elements; Count + 1 positions
    int32_t Cp(size_t i) const;
    const uint8_t* Element(size_t i) const;
    /// A table of `elementSize`-byte elements whose count its own length gives.
    void SetCountFromSize(size_t elementSize);
};

/// One piece of the text.
struct TPiece {
    int32_t CpStart;
    int32_t CpEnd;
    uint32_t Fc;   // byte offset of the text in "WordDocument"
    uint8_t Width; // 0 8-bit, 1 16-bit
    uint16_t Prm;
};

/// A bin table of formatting runs with its page cache and current run.
struct TBinTable {
    std::vector<uint8_t> Data;
    uint32_t Count = 0;
    bool PagesFollow = false;
    std::array<uint8_t, 512> Page{};
    int64_t PageNumber = -1;
    // The current run.
    uint32_t RunStart = 1;
    uint32_t RunEnd = 0;
    int64_t RunPage = -1;
    int32_t RunOffset = -1;
};

/// Kinds of events, in the order they are acted on at one position.
enum class TEventKind : uint8_t {
    BookmarkStart,
    BookmarkEnd,
    FootnoteReference,
    FootnoteText,
    EndnoteReference,
    EndnoteText,
    Header,
    TextBox
};

/// The events of a table in the story being read: the next entry and the last one acted on.
struct TEventCursor {
    const TPlc* Plc;
    int32_t Base; // the position the table's positions count from
    TEventKind Kind;
    size_t Next;
    size_t Last;
};

/// Kinds of picture data a drawing holds.
enum class TBlipKind : uint8_t { Emf = 0, Wmf = 1, Png = 2, Jpeg = 3, Dib = 4 };

/// Reads one Word binary file into the load context's document.
class TDocReader {
public:
    TDocReader(files::TLoadContext& context, host::TCompoundFile& storage, host::TCompoundStream main,
               std::vector<uint8_t> fib);
    ~TDocReader();
    TDocReader(const TDocReader&) = delete;
    TDocReader& operator=(const TDocReader&) = delete;

    /// Ok when read; an error with its reason after damage (the loader reports it)
    /// or a refusal the reader reported.
    host::TStatus Read();

    /// Reads `count` bytes at `offset` of a stream; a failed read marks the reader failed.
    bool ReadAt(const host::TCompoundStream& stream, uint64_t offset, void* out, size_t count);

private:
    // ---- entry, stories and text (DocReader.cpp)
    /// Runs one step of the tables read before the text; a table that does not check out is left
    /// out (the user is told), and the text is read with what does.
    void ReadTable(void (TDocReader::*step)());
    /// A Word 95 file of identifier 0xA699 whose text lies in 16-bit units (Latin text: a zero in
    /// more than half of the units' high bytes).
    bool HoldsWideOldText();
    void ReadPlcTables();
    void ReadBinTables();
    void ReadPieceTable();
    /// The pieces make a piece table: the first at position 0, one at least within the text stream.
    bool PiecesCheckOut() const;
    /// The text as one piece over the range the header gives (as simple files lay it out).
    void TakeTextRangeAsOnePiece();
    void SetPieceGrpprl(uint16_t prm);
    void ReadDocStories();
    void ReadStory(Story story);
    void ReadPieceText(int32_t cpStart, uint32_t fc, uint64_t byteCount, int width, Story story);
    void ShowProgress();
    void HandleChar(char16_t c);
    void StoreParFormat();
    void EmitCharCodes();
    void RefreshParagraphAtMark();
    void EndParagraph(bool appendMark);
    void StartParagraphRuns();
    void EndCellOrRow();
    void EndSection();
    void SetupEvents(Story story);
    void ComputeNextEvent(int32_t from);
    void HandleCpEvents();
    void StartBookmark(size_t j);
    void EndBookmark(size_t j);
    void NoteReference(int kind, const TPlc& plc, size_t j);
    void NoteText(int kind, size_t notes, size_t j);
    void StartHeaderStory(size_t j);
    void CloseContainer();
    void EndTextBox();
    void MoveObjectCodes(model::TPar& from, model::TPar& to);
    void RemoveTrailingEmptyParagraph();
    /// Drops paragraphs [from, to) of a list with the objects their codes name.
    void DiscardParagraphs(std::vector<std::unique_ptr<model::TPar>>& list, size_t from, size_t to);
    void CloseStoryObjects();
    void FinishMainStory();
    void FinishNoteStory(Story story);
    void FinishHeaderStory();
    void FinishDocument();
    bool ParagraphClosesObject(const model::TPar& paragraph, const model::TField& field) const;
    /// Removes an object's codes from the main text and deletes it.
    void RemoveObject(model::TField& field);
    void RemoveObjectCodes(model::TPar& paragraph, const model::TField& field);
    bool IsSectionEnd(int32_t cp) const;
    bool FilledForMainText() const;
    bool FilledForCell() const;
    int32_t StoryStart(Story story) const;
    int32_t StoryLength(Story story) const;
    std::vector<std::unique_ptr<model::TPar>>* StoryList(Story story);

    // ---- tables before the text (DocReaderTables.cpp)
    std::vector<uint8_t> ReadBlock(uint32_t fc, int32_t lcb);
    int32_t FibLong(uint16_t offset97, uint16_t offset6) const;
    uint16_t FibShort(uint16_t offset) const;
    /// The table whose fc and lcb stand at the layout's offset; empty for an absent one
    /// (lcb 0 or less, or a table of the Word 97 layout only in a Word 6 file).
    std::vector<uint8_t> ReadFibBlock(uint16_t offset97, uint16_t offset6);
    void ReadDop();
    void ReadBookmarkTables();
    void ReadFontTable();
    void ReadListTables();
    /// Gives a list level what a level record of the file holds (with `onlyPresent`,
    /// its formats and text only when the record has them).
    void ApplyLevel(const void* source, model::TListLevel& level, bool onlyPresent);
    void ReadDocumentProperties();
    void ReadStyleSheet();
    void ReadBinTable(TBinTable& table, uint16_t offset97, uint16_t offset6);
    bool SeekFormatRun(uint32_t fc, bool paragraph);
    bool LoadRunFromPage(TBinTable& table, int64_t page, uint32_t fc, bool paragraph);
    void GetSectionProps(int32_t cp, TWordSectProps& out);
    void ApplySectionProps(model::TSection& section, int32_t cp);
    void NormaliseHeaderTable();
    int32_t FontOfIndex(int32_t index) const;
    int32_t CharSetOfIndex(int32_t index) const;

    // ---- paragraph and table properties (DocParagraphProps.cpp)
    /// A PAPX: its style number, then its grpprl. In the style context the format
    /// starts cleared with the based-on style's tab table (`baseTabTable`, -1 none).
    void ReadPapx(const uint8_t* bytes, size_t length, TWordParProps& out, bool styleContext,
                  int32_t baseTabTable = -1);
    void ApplyGrpprlToPar(const uint8_t* bytes, size_t length, TWordParProps& out, bool styleContext);
    void ApplyParSprm(uint16_t sprm, const uint8_t* operand, size_t size, TWordParProps& out,
                      bool styleContext);
    void ApplyTableSprm(uint16_t sprm, const uint8_t* operand, size_t size, TWordRow& row);
    void StartTabList(TWordParProps& out, bool styleContext);
    void ApplyTabs(const uint8_t* operand, size_t size, TWordParProps& out, bool styleContext,
                   bool tolerance);
    void ApplyListOverride(int32_t number, TWordParProps& out);
    void ApplyAnld(const uint8_t* operand, size_t size, TWordParProps& out);
    void FinishParBorders(TWordParProps& out);
    model::TTableRow* BuildTableRow(const TWordParProps& props);
    /// Cells merged across (older files keep them as cells of their own, flagged) become one cell,
    /// as wide as they were together, holding their paragraphs; the row's cells are those left.
    void JoinCellsMergedAcross(TWordRow& row);
    /// Walks a grpprl: (opcode, operand, operand size) per sprm; a variable operand
    /// keeps its length prefix.
    void WalkGrpprl(const uint8_t* bytes, size_t length,
                    const std::function<void(uint16_t, const uint8_t*, size_t)>& apply) const;

    // ---- character and section properties (DocCharacterProps.cpp)
    void ReadChpx(const uint8_t* bytes, size_t length, TWordCharProps& out);
    void ApplyCharSprm(uint16_t sprm, const uint8_t* operand, size_t size, TWordCharProps& out);
    /// A value no format has: the attribute is emitted again at the next character.
    static constexpr int32_t EmitAgain = int32_t(0x80000007u);
    /// Removes the format codes of an empty field result.
    void DropEmptyResultCodes();
    /// Adds the character styles read to the document's styles.
    void AddCharacterStyles();
    /// The code page of 8-bit text in the Word 6 layout: its font's, or its language's.
    uint16_t OldTextCodePage() const;
    void ApplyCharStyle(int32_t fileNumber, TWordCharProps& out);
    void ReadSepx(const uint8_t* bytes, size_t length, TWordSectProps& out);
    void ApplySectSprm(uint16_t sprm, const uint8_t* operand, size_t size, TWordSectProps& out);
    void ApplyPictureSprms(const uint8_t* bytes, size_t length);
    /// Flags: 1 paragraph, 2 character, 4 picture scale.
    void RefreshRunFormat(int flags);
    void MergeCharProps(model::TCharFormat& running, const TWordCharProps& run);

    // ---- pictures, drawings, fields and symbols (DocReaderObjects.cpp)
    void HandleSpecialChar(char16_t c, int32_t cp);
    void FieldBegin(int32_t cp);
    void FieldSeparator();
    void FieldEnd();
    int FieldTypeAt(int32_t cp) const;
    /// Whether the form data at a place in "Data" say a check box is ticked.
    bool CheckBoxTicked(int64_t location);
    void AppendSymbol(char16_t c, int32_t fontIndex);
    void CreateInlinePicture();
    void ReadFloatingShape(int32_t cp);
    void ReadDrawings();
    /// Builds the shape of a picture: floating with an FSPA, inline without; false when
    /// no picture was read.
    bool FinishPictureShape(model::TShape& shape, const uint8_t* fspa);
    bool LoadBlip(const uint8_t* bse, size_t size, bool fromDrawing, model::TShape& shape, int32_t extentX,
                  int32_t extentY);
    bool AttachPicture(model::TShape& shape, const uint8_t* data, size_t size, TBlipKind kind,
                       int32_t mappingMode, int32_t extentX, int32_t extentY);
    void ReadShapeProperties(const uint8_t* table, size_t size, uint16_t headerWord,
                             model::TShapeProps& props, int32_t& blip, int32_t& textBox);
    void PlaceTextBox(size_t index, bool header);

    // ---- state
    files::TLoadContext& m_ctx;
    model::TDoc& m_doc;
    host::TCompoundFile& m_storage;
    host::TCompoundStream m_main;
    host::TCompoundStream m_table;
    host::TCompoundStream m_data;
    bool m_hasData = false;
    std::vector<uint8_t> m_fib;
    bool m_word97 = true;
    bool m_complex = false;
    /// Text stored in 16-bit characters in the Word 6 layout (a Word 95 file of identifier 0xA699).
    bool m_wideOldText = false;
    bool m_failed = false;
    std::array<uint8_t, 500> m_dop{};
    std::array<int32_t, 8> m_storyStart{};
    int32_t m_totalCps = 0;

    // Whole tables: the events in their order, sections, the fields of the story being read.
    TPlc m_bkf, m_bkl, m_fndRef, m_fndTxt, m_endRef, m_endTxt, m_hdd, m_txbx, m_hdrTxbx;
    TPlc m_sed;
    TPlc m_fields;
    std::vector<uint8_t> m_clx;
    std::vector<std::vector<uint8_t>> m_prcs;
    std::vector<TPiece> m_pieces;
    std::vector<model::TField*> m_bookmarks;
    std::vector<int32_t> m_bookmarkEnds; // by end index: the bookmark it closes, -1 none
    std::vector<bool> m_bookmarkOpened;
    std::vector<bool> m_bookmarkClosed;
    std::vector<Story> m_bookmarkStory;
    std::vector<model::TPar*> m_bookmarkParagraph;

    TBinTable m_chpxBins, m_papxBins;
    std::vector<int32_t> m_fonts;    // document font (attribute 0) by font index
    std::vector<uint8_t> m_charSets; // charset by font index
    std::unique_ptr<model::TStyleList> m_charStyleList;
    /// The document's index of each style of m_charStyleList; -1 for one it does not take.
    std::vector<int32_t> m_charStyleIndex;
    int32_t m_defaultFont = 0;

    // The current piece and position.
    int m_pieceWidth = 0;
    Story m_story = Story::Main;
    const uint8_t* m_pieceGrpprl = nullptr;
    size_t m_pieceGrpprlSize = 0;
    uint8_t m_pieceSprm[3] = {};
    uint16_t m_codePage = 1252;
    std::vector<uint8_t> m_pieceBytes;
    std::u16string m_plainText; // plain characters appended at once
    int32_t m_cp = 0;
    uint32_t m_fc = 0;
    bool m_applyingPieceGrpprl = false;
    bool m_inHugePapx = false;
    int m_progressStep = 0;

    // Running properties.
    TWordParProps m_runPar;   // the current PAPX run
    TWordParProps m_parProps; // the paragraph being built
    TWordCharProps m_runChar; // the current CHPX run
    TWordCharProps m_charProps;
    model::TCharFormat m_char{};      // the running text's format
    model::TCharFormat m_emitted{};   // the format the paragraph's codes give so far
    model::TCharFormat m_styleChar{}; // the paragraph style's resolved character format
    bool m_hasParagraphStyle = false;
    int32_t m_picScaleX = 0, m_picScaleY = 0;
    model::TBorderSet m_borders{};
    bool m_bordersSeen = false;
    model::TTabTable m_tabs;
    bool m_anldSuppressed = false;
    int32_t m_pictureBulletFlag = 0, m_pictureBulletIndex = 0;

    // Fields.
    std::vector<model::TField*> m_fieldStack;
    std::vector<std::u16string> m_instructions;
    std::vector<bool> m_inInstruction;
    std::vector<int32_t> m_fieldBeginCp;
    std::vector<std::pair<size_t, int32_t>> m_fieldOpenedAt; // paragraph count and length
    /// Where each field starts: its paragraph and the content's size there.
    struct TFieldStart {
        const model::TPar* Paragraph;
        size_t ContentSize;
    };
    std::vector<TFieldStart> m_fieldResultAt;
    /// Where each field's form data lie in "Data" (a form field's state); -1 when it has none.
    std::vector<int64_t> m_formData;
    int m_ignoredFields = 0;
    bool m_skipPlainField = false;

    // Events.
    std::vector<TEventCursor> m_events;
    int32_t m_nextEvent = -1;
    model::TField* m_container = nullptr;
    size_t m_containerFirst = 0;
    size_t m_firstContainerParagraph = SIZE_MAX;
    std::vector<model::TField*> m_references[2]; // footnotes, endnotes
    std::vector<model::TField*> m_notes[2];
    model::TField* m_openNote = nullptr;
    int32_t m_ownMarkCp = -1; // the first position of the note being read
    bool m_droppingNote = false;
    bool m_markPending = false;
    int32_t m_markCloseCp = 0;
    model::TField* m_pendingMark = nullptr;
    std::vector<std::vector<std::unique_ptr<model::TPar>>> m_textBoxes[2];
    std::vector<std::unique_ptr<model::TPar>> m_boxScratch;

    // Drawings, read once.
    bool m_drawingsRead = false;
    std::vector<uint8_t> m_dggInfo;
    TPlc m_spaMom, m_spaHdr;
    std::vector<std::pair<size_t, size_t>> m_bses; // start and end of each BSE's data in m_dggInfo
    struct TDrawnShape {
        uint32_t Id;
        uint16_t Type;
        size_t Container; // the shape container's data in m_dggInfo
        size_t End;
        int32_t Rank; // its place in its drawing, the group 0
    };
    std::vector<TDrawnShape> m_drawnShapes;
    int64_t m_pictureBytes = 0;
};

} // namespace wordbinary
