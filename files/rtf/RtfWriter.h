#pragma once

// The RTF writer's state and steps, shared by its sources: the entry, output
// primitives, body and paragraphs (RtfWriter.cpp), formats, tables, information
// and sections (RtfWriterFormats.cpp), and objects, notes, list labels and row
// definitions (RtfWriterObjects.cpp).

#include "files/SaveContext.h"

#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace model {
class TDoc;
class TField;
class TPar;
class TSection;
class TShape;
struct TBorder;
} // namespace model

namespace files {

/// Writes a document or a range of it as RTF through a save context.
class TRtfWriter {
public:
    explicit TRtfWriter(TSaveContext& context);
    ~TRtfWriter();
    TRtfWriter(const TRtfWriter&) = delete;
    TRtfWriter& operator=(const TRtfWriter&) = delete;

    /// 0 when the whole output was written, 2 when a write error stopped it.
    host::TStatus Write();

private:
    // ---- primitives (RtfWriter.cpp)
    void Word(std::string_view word);
    void WordParam(std::string_view word, int64_t value);
    void Toggle(std::string_view word, bool on);
    void Raw(std::string_view text);
    void HexByte(uint8_t byte);
    void UnicodeChar(int32_t value);
    /// Escaped wide text: characters from 128 up as \u.
    void Text(std::u16string_view text);
    /// "{\word text}"; with the alternative, a text beyond ASCII also goes as an
    /// 8-bit \upr form with its \ud wide form.
    void TextDestination(std::string_view word, std::u16string_view text, bool alternative);
    /// "{\*\word text}", nothing for an empty text.
    void StarTextDestination(std::string_view word, std::u16string_view text);

    // ---- body and paragraphs (RtfWriter.cpp)
    void WriteBody();
    /// Writes paragraphs first..last of one story; offsets limit the first and
    /// the last (-1: to the end).
    void WriteParagraphs(int32_t first, int32_t startOffset, int32_t last, int32_t endOffset, bool progress);
    void WriteParagraph(int32_t index, int32_t startOffset, int32_t endOffset);
    void WriteParagraphFormat(model::TPar& paragraph, bool fromStart);
    size_t ContentEnd(model::TPar& paragraph, int32_t index, int32_t endOffset) const;
    void WriteCharacterRun(const uint8_t* bytes, size_t p, size_t runEnd);
    void WriteObjectAt(const uint8_t* bytes, size_t p, size_t end, model::TField* object, int32_t index);
    void WriteCharacter(char16_t c);
    void WriteSpecial(uint8_t type, int32_t value, int32_t index);
    void ResetFormat();
    /// Writes the attributes in which `format` differs from the current one.
    void ApplyCharFormat(const model::TCharFormat& format, int first = 0);
    /// Asks for an attribute; it is written when text or an object next needs it.
    void SetCharAttr(int attribute, int32_t value);
    /// Writes the attributes asked for that differ from those written.
    void SyncCharFormat();

    // ---- formats and tables (RtfWriterFormats.cpp)
    void WriteCharAttr(int attribute, int32_t value);
    bool WriteParFormat(const model::TParFormat& next, const model::TParFormat& last);
    /// `readerHasNoList`: the reader holds a list taken away (\ls0) that the words written since
    /// the last \pard left in place.
    void WriteParFormatDiff(const model::TParFormat& next, const model::TParFormat& reference,
                            bool readerHasNoList = false);
    /// True when the paragraph's style gives it a list that the format takes away.
    bool ListTakenAway(const model::TParFormat& format) const;
    void WriteBorder(std::string_view selector, const model::TBorder& border, bool paragraph);
    void WriteFontTable();
    void WriteColorTable();
    void WriteStyleSheet();
    void WriteListTables();
    void WriteInfo();
    void WriteDocumentSettings();
    void WriteSectionFormat(const model::TSection& section, bool first);
    void WriteSectionBreakKind(const model::TSection& section);
    void WriteHeadersFooters(const model::TSection& section);
    void WriteHeaderFooter(const model::TField* container, std::string_view word);
    int32_t FontNumber(int32_t font) const;
    /// The font the reader gives text without a font of its own stands for
    /// the registered "Times New Roman".
    int32_t WrittenFont(int32_t font) const;
    int32_t ListNumber(uint32_t list) const;

    // ---- objects, notes, labels and rows (RtfWriterObjects.cpp)
    void WriteObjectCode(bool open, model::TField* field, int32_t index);
    void WriteNote();
    void WriteListLabel(const model::TPar& paragraph);
    void WriteRowDefinition(int32_t index);

    // ---- pictures and shapes (RtfWriterPictures.cpp)
    /// One "{\pict ...}" group; nothing for a shape without picture bytes.
    void WriteRtfPicture(model::TShape& shape);
    /// One "{\shp ...}" group of a floating shape anchored in paragraph `index`.
    void WriteRtfShape(model::TShape& shape, int32_t index);
    /// The picture pool of the list table: "{\*\listpicture ...}" when a used list has picture bullets.
    void WriteListPictures();
    /// The position of a picture bullet in the list pictures; -1 when it is none.
    int32_t ListPictureNumber(const model::TShape* picture) const;
    /// Bytes as hexadecimal text, in lines of 64 bytes unless the output is compact.
    void WriteBinaryData(const std::vector<uint8_t>& bytes);

    /// Bookmarks and note marks: objects whose open code writes no text.
    static bool IsMovableMark(const model::TField& field);
    /// One attribute code of the content.
    struct TAttrCode {
        int Attribute;
        int32_t Value;
    };
    size_t ReadCodeBlock(const uint8_t* bytes, size_t p, size_t end, std::vector<TAttrCode>& out,
                         std::vector<std::pair<bool, model::TField*>>* marks) const;
    /// What writing one paragraph's content carries from one code block to the next.
    struct TRunState {
        bool Leading = false;  ///< nothing but codes so far: their attributes went with the start
        bool AfterText = true; ///< the element before is text, a special character or the start
        bool GroupOpen = false;
        model::TCharFormat BeforeGroup{};
        int CharSetBeforeGroup = 0;
        std::vector<TAttrCode> Run;
        std::vector<TAttrCode> Next;
        std::vector<std::pair<bool, model::TField*>> Marks;
    };
    size_t WriteCodeBlock(const uint8_t* bytes, size_t p, size_t end, int32_t index, TRunState& state);
    void CloseRunGroup(TRunState& state);
    model::TCharFormat FormatAfter(const model::TCharFormat& format, const std::vector<TAttrCode>& run) const;

    struct TSavedFormats {
        model::TCharFormat Char;
        int CharSet;
        model::TParFormat Par;
    };

    TSaveContext& m_ctx;
    model::TDoc& m_doc;
    TUsedResources m_used;
    bool m_compact = false;
    /// Pictures in their own form (PNG, JPEG) rather than as Windows metafiles.
    bool m_nativePictures = true;
    // What a reader holds at this point of the output, and what the content
    // asks for next (written lazily, so that codes that change nothing before
    // the next text write nothing).
    model::TCharFormat m_char{};
    model::TCharFormat m_want{};
    // Whether the written font is a symbol font, kept for the last font asked.
    int32_t m_symbolFontCode = int32_t(0x80000000);
    bool m_symbolFont = false;
    int m_charSet = 3;
    model::TParFormat m_lastPar{};
    std::vector<TSavedFormats> m_saved;
    std::vector<model::TField*> m_open;
    // Font handle value to its numbers per charset index; list handle to number.
    std::unordered_map<uint32_t, std::array<int32_t, 9>> m_fontNumbers;
    std::unordered_map<uint32_t, int32_t> m_listNumbers;
    std::vector<const model::TShape*> m_listPictures;
    mutable std::unordered_map<int32_t, int32_t> m_canonicalFonts;
    /// The \cs numbers of the default paragraph font and the two note reference
    /// styles; -1 for a style the document does not have.
    int32_t m_defaultStyleNumber = -1;
    int32_t m_footnoteStyleNumber = -1;
    int32_t m_endnoteStyleNumber = -1;
    bool m_inStyleSheet = false;
    bool m_inListTable = false;
    /// Inside the result of a field that readers make again from its instruction (SYMBOL, a
    /// form check box), whose characters are not written.
    bool m_inRebuiltResult = false;
    model::TField* m_pendingNote = nullptr;
    /// The font of the result of the field being opened, and the result's first character (0 when
    /// it starts with no character).
    int32_t m_resultFont = 0;
    char16_t m_resultFirstChar = 0;
    /// The drop cap whose frame paragraph is being written.
    model::TField* m_dropCapFrame = nullptr;
    // The range being written.
    int32_t m_firstParagraph = 0;
    int32_t m_startOffset = 0;
    int32_t m_lastParagraph = 0;
    int32_t m_endOffset = -1;
};

/// Writes RTF for a save context (formats 0 and 4); 0 or 2.
host::TStatus WriteRtf(TSaveContext& context);

} // namespace files
