#pragma once

// The DOC writer's state and steps, shared by its sources: the file, its FIB and
// the tables of the table stream (DocWriter.cpp), property lists, text output,
// formatting pages and sections (DocWriterProps.cpp), the stories, tables and
// fields (DocWriterText.cpp), and pictures and drawings (DocWriterPictures.cpp).

#include "files/SaveContext.h"

#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TField;
class TPar;
class TSection;
class TShape;
class TStyle;
class TAutoList;
struct TBorder;
struct TParSnapshot;
struct TListLevel;
struct TTableRowRecord;
} // namespace model

namespace wordbinary {

class TEscherRecord;

/// A 512-byte formatting page being filled: character runs or paragraph runs.
struct TFkpPage {
    std::array<uint8_t, 512> Bytes{};
    size_t Runs = 0;
    size_t Low = 511;  // the start of the properties, growing down
    size_t Free = 511; // bytes left
};

/// What a drawing (main text or headers) collects: its shapes, anchors and FSPAs.
struct TDrawing {
    std::vector<model::TShape*> Shapes;
    std::vector<int32_t> Cps;
    std::vector<std::array<uint8_t, 26>> Fspas;
};

/// A field table of one story: positions and 2-byte descriptors.
struct TFieldTable {
    std::vector<int32_t> Cps;
    std::vector<uint8_t> Descriptors;
};

/// The notes of one kind: references in the main text and their texts.
struct TNoteTables {
    std::vector<int32_t> ReferenceCps;
    std::vector<uint8_t> AutoNumbered;
    std::vector<model::TField*> Notes;
    std::vector<int32_t> TextCps;
};

/// The picture data kinds the writer stores (their numbers are written to the file).
enum class BlipType : uint8_t { Emf = 2, Jpeg = 5, Png = 6 };

/// Stories as the writer numbers them.
namespace WriterStory {
enum : int { Main = 0, Footnotes = 1, Endnotes = 2, Headers = 3 };
}

/// A character that code page 1252 holds in one byte.
bool IsCp1252Char(char16_t c);
/// The index of a colour that is exactly one of Word's 16 colours (0 automatic); -1 otherwise.
int ExactStandardColor(int32_t color);

/// Writes a document, or its range, as a Word 97-2003 file.
class TDocWriter {
public:
    explicit TDocWriter(files::TSaveContext& context);
    ~TDocWriter();
    TDocWriter(const TDocWriter&) = delete;
    TDocWriter& operator=(const TDocWriter&) = delete;

    /// 0 when the file was written through the context, 2 when it was not.
    host::TStatus Write();

private:
    // ---- the file (DocWriter.cpp)
    void Prepare();
    void Restore();
    void NumberFonts();
    void AddTemporaryStyles();
    void NumberStyles();
    void CollectPictureBullets();
    void MakeGeneratedBookmarks();
    void WriteStyleSheet();
    void WriteStyle(int32_t index);
    void WriteNoteTables();
    void WriteBookmarkTables();
    void WriteFieldTables();
    void WriteListTables();
    void WriteListLevel(const model::TListLevel& level);
    void WritePieceTable();
    void WriteFontTable();
    void WriteDop();
    void WriteAssociatedStrings();
    std::vector<uint8_t> SummaryInformation() const;
    std::vector<uint8_t> DocumentSummaryInformation() const;
    /// The compound file of the streams, written through the context.
    void WriteFile();
    /// Appends a table to the table stream and records its fc and lcb in the FIB.
    void PutTable(uint16_t fibOffset, const std::vector<uint8_t>& bytes);
    void SetFib16(size_t offset, uint16_t value);
    void SetFib32(size_t offset, uint32_t value);
    int32_t FontNumber(int32_t font) const;
    int32_t StyleNumber(int32_t styleIndex) const;
    int32_t ListNumber(uint32_t list) const;

    // ---- property lists, text, pages and sections (DocWriterProps.cpp)
    void EncodeCharProps(const model::TCharFormat& format, std::vector<uint8_t>& out) const;
    void EncodeParProps(const model::TParFormat& format, std::vector<uint8_t>& out, bool styleMode,
                        int32_t styleIndex) const;
    void EncodeTabs(const model::TParFormat& format, std::vector<uint8_t>& out, bool styleMode,
                    int32_t styleIndex) const;
    void EncodeBorders(int32_t borderSet, std::vector<uint8_t>& out) const;
    void MoveHugeParProps(std::vector<uint8_t>& grpprl);
    void WriteChars(const char16_t* text, size_t count);
    void WriteChar(char16_t c);
    /// Characters as a paragraph's content holds them (CharBytes each), up to `count` or the
    /// first code; the count written.
    size_t WriteContentChars(const uint8_t* words, size_t count);
    void AddCharRun(uint32_t start, uint32_t end, const std::vector<uint8_t>& grpprl);
    void AddParRun(uint32_t start, uint32_t end, const std::vector<uint8_t>& grpprl);
    void FinishPages();
    void WriteBinTables();
    void WriteSections();
    void EncodeSection(const model::TSection& section, const model::TSection& breakSource,
                       std::vector<uint8_t>& out) const;
    void PadWordDocument();

    // ---- stories, tables and fields (DocWriterText.cpp)
    void ChooseTextEncoding();
    void WriteTextStream();
    int32_t WriteStoryRange(int32_t firstParagraph, int32_t startOffset, int32_t lastParagraph,
                            int32_t endOffset);
    void WriteParagraph(int32_t index, int32_t first, int32_t last);
    void WriteParagraphProps(int32_t index, int32_t trailingFieldEnds);
    void WriteParagraphMark(int32_t index);
    void WriteSeparatorMark();
    void CloseRun();
    void WriteSpecialRun(char16_t c, const std::vector<uint8_t>& extra);
    void HandleObject(bool open, model::TField& field, int32_t paragraph);
    void AppendRowProps(int32_t index, std::vector<uint8_t>& out);
    void WriteNoteStory(int kind);
    void WriteHeaderStory();
    void SetBaseFormats(int32_t styleIndex);
    model::TCharFormat RunBaseFormat(const model::TCharFormat& run) const;
    model::TCharFormat RunOwnFormat(const model::TCharFormat& run) const;
    int32_t Cp() const;
    int32_t StoryCp() const { return Cp() - m_storyBase; }
    bool RangeHoldsTables() const { return m_rangeHoldsTables; }

    // ---- pictures and drawings (DocWriterPictures.cpp)
    bool PictureData(model::TShape& shape, std::vector<uint8_t>& data, BlipType& blipType) const;
    void WriteInlinePicture(model::TShape& shape);
    /// The form data of a check box ("Data") and the picture character that points at them.
    void WriteCheckBoxData(bool ticked);
    void WriteShapeAnchor(model::TShape& shape);
    void WriteDrawings();
    void WriteShapeAnchors();

    // ---- state
    files::TSaveContext& m_ctx;
    model::TDoc& m_doc;
    std::vector<uint8_t> m_word;  // "WordDocument"
    std::vector<uint8_t> m_table; // "1Table"
    std::vector<uint8_t> m_data;  // "Data"
    bool m_dataUsed = false;
    std::array<uint8_t, 1536> m_fib{};
    bool m_eightBit = true;
    int32_t m_counts[4] = {}; // characters of the main text, footnotes, headers, endnotes

    // The range being written.
    int32_t m_firstParagraph = 0;
    int32_t m_startOffset = 0;
    int32_t m_lastParagraph = 0;
    int32_t m_endOffset = 0;
    bool m_rangeHoldsTables = false;

    // Numbers given to fonts, styles and lists.
    std::map<uint32_t, int32_t> m_fontNumbers; // canonical font handle to number
    std::vector<uint32_t> m_fontOrder;         // handles in number order
    std::vector<int32_t> m_styleNumbers;       // by style index
    int32_t m_styleCount = 15;
    std::vector<int32_t> m_temporaryStyles; // indexes of the styles added for the write
    std::vector<uint32_t> m_lists;          // list handles in number order
    std::vector<model::TShape*> m_pictureBullets;
    std::vector<model::TField*> m_createdBookmarks;
    model::TPar* m_bookmarkParagraph = nullptr;
    std::unique_ptr<model::TParSnapshot> m_snapshot;
    std::vector<std::u16string> m_bookmarkNames; // by bookmark, in start order

    // Runs and pages.
    uint32_t m_fc = 0x600;
    uint32_t m_runStart = 0x600;
    uint32_t m_parRunEnd = 0x600; // where the next paragraph run starts
    model::TCharFormat m_run{};
    model::TCharFormat m_baseChar{};
    model::TParFormat m_basePar{};
    int32_t m_baseStyle = -1;
    TFkpPage m_charPage, m_parPage;
    std::vector<std::array<uint8_t, 512>> m_charPages, m_parPages;
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> m_hugeProps;
    std::vector<uint8_t> m_runScratch, m_parScratch; // property lists being made, kept for their room
    int m_story = WriterStory::Main;
    int32_t m_storyBase = 0;
    int m_inNoteReference = -1;    // the kind of the note reference being written; -1 none
    bool m_paragraphEnded = false; // the paragraph's end element is written
    // A check box's state goes in its form data: its result (the box) is not written.
    const model::TField* m_checkBoxResult = nullptr;
    bool m_checkBoxTicked = false;
    int32_t m_trailingFieldEnds = 0; // field ends written after it
    bool m_dropCapWritten = false;
    std::map<int32_t, std::pair<model::TCharFormat, model::TParFormat>> m_styleFormats;

    // Tables gathered while the text is written.
    std::array<TFieldTable, 4> m_fields; // main, footnotes, endnotes, headers
    std::array<TNoteTables, 2> m_notes;
    std::vector<model::TField*> m_openBookmarks;
    std::vector<int32_t> m_bookmarkStarts;
    std::vector<int32_t> m_bookmarkEnds;
    std::vector<int32_t> m_bookmarkEndIndex; // by bookmark: the place of its end
    std::vector<model::TField*> m_open;      // objects opened and not yet closed
    std::vector<std::pair<int32_t, model::TSection*>> m_sections;
    std::vector<int32_t> m_headerCps;
    std::array<TDrawing, 2> m_drawings; // main, headers
    int32_t m_collapsedNumber = 0;
    bool m_hasPicture = false;
};

} // namespace wordbinary
