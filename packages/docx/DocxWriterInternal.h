#pragma once

// The DOCX writer's state and steps, shared by its sources: the package,
// settings, properties, styles and numbering (DocxWriter.cpp), the body
// (DocxWriterBody.cpp), paragraph and run properties (DocxWriterProperties.cpp),
// tables and pictures (DocxWriterTables.cpp).

#include "packages/xml/Xml.h"

#include "files/SaveContext.h"

#include "model/TCharFormat.h"
#include "model/TDocPosition.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace model {
class TDoc;
class TField;
class TPar;
class TSection;
class TShape;
struct TBorder;
struct TNoteSettings;
struct TTableRowRecord;
} // namespace model

namespace packages {

/// A style as the package names it: the document's style (or a note-reference
/// style made for the save), its styleId and the formats it resolves to.
struct TDocxWriterStyle {
    std::u16string Name;
    std::string Id;
    int32_t BuiltInId = -1;
    int32_t BasedOn = -1;
    int32_t Next = -1;
    uint32_t HotKey = 0;
    bool Character = false;
    model::TCharFormat Char{};
    model::TParFormat Par{};
};

/// One part of the package being written.
struct TDocxWriterPart {
    std::string Name; // package name, "word/document.xml"
    TXML* Root = nullptr;
    TXML* Relationships = nullptr;
};

/// One media file: its package name and bytes.
struct TDocxMedia {
    std::string Name;
    std::string Bytes;
};

/// Writes one save as a DOCX package.
class TDocxWriter {
public:
    explicit TDocxWriter(files::TSaveContext& context);
    ~TDocxWriter();
    TDocxWriter(const TDocxWriter&) = delete;
    TDocxWriter& operator=(const TDocxWriter&) = delete;

    host::TStatus Write();

private:
    // ---- package (DocxWriter.cpp)
    TDocxWriterPart& AddPart(std::string name, std::string rootName);
    void AddDefaultContentType(std::string_view extension, std::string_view type);
    void AddOverrideContentType(std::string_view partName, std::string_view type);
    /// The id of the relationship from the part to the target, added when new.
    std::string AddRelationship(TDocxWriterPart& from, std::string_view type, std::string_view target);
    void WriteSettings();
    void WriteDocumentProperties();
    void PrepareStyles();
    void WriteNumbering();
    void WriteStyles();
    void WriteNoteSeparators(int kind);
    /// The font table: what documents said of the faces the runs name (written when any says something).
    void WriteFontTable();
    bool WritePackage();
    bool SaveIsCopy() const;

    // ---- body (DocxWriterBody.cpp)
    void WriteStory(const model::TDocRange& range, TDocxWriterPart& part, TXML& target);
    void WriteRange(model::TDocRange range, TXML& parent);
    void WriteParagraph(int32_t index, int32_t startOffset, int32_t endOffset, TXML& parent);
    void WriteParagraphFormat(int32_t index, TXML& p, bool dropCapFrame, bool secondPart);
    TXML& CurrentRun();
    TXML& CurrentText();
    void EndRun() { m_run = nullptr; }
    void WriteObjectCode(bool open, model::TField& field);
    void WriteNoteReference(model::TField& mark);
    /// A bookmark's start or end, by the id of its field, where the paragraph being written puts it.
    int64_t BookmarkId(const model::TField& field);
    TXML& AddBookmarkMark(const model::TField& field, std::string_view element);
    void WriteSectionProps(const model::TSection& section, TXML& parent);
    void WriteHeaderFooter(int slot, const model::TSection& section, TXML& sectPr);
    /// The range a field's codes enclose, from its open code to its close code.
    bool FieldRange(const model::TField& field, model::TDocRange& out) const;

    // ---- properties (DocxWriterProperties.cpp)
    TXML* WriteParagraphProps(const model::TParFormat& format, TXML& parent);
    void WriteRunProps(const model::TCharFormat& format, TXML& parent);
    void WriteBorder(const model::TBorder& border, TXML& element, bool paragraph);
    void WriteTabs(TXML& tabs, const model::TParFormat& format);
    void WriteNoteFormat(const model::TNoteSettings& settings, TXML& element);
    /// The numbering id of a list (0 for none or a list not written).
    int32_t NumberingId(uint32_t list) const;

    // ---- tables and pictures (DocxWriterTables.cpp)
    /// Writes the table that starts at the range's start; moves the start past it.
    void WriteTable(model::TDocRange& range, TXML& parent);
    /// The properties a table's rows share; the table's own (with its indent) or a row's exceptions.
    void WriteTableLevelProps(const model::TTableRowRecord* earlier, const model::TTableRowRecord& row,
                              TXML& element, const int32_t* indent);
    /// Bookmarks that start or end in a row-end paragraph, written into the row.
    void WriteRowEndObjects(int32_t marker, TXML& tr, TXML& tbl);
    void WriteShape(model::TShape& shape, TXML& run);
    std::string WritePictureMedia(model::TShape& shape);
    void WriteSvgBlip(model::TShape& shape, TXML& blip);
    void WriteVmlPicture(model::TShape& shape, TXML& parent);
    std::string StoreMedia(std::string bytes, std::string_view extension);

    files::TSaveContext& m_ctx;
    model::TDoc& m_doc;
    files::TUsedResources m_used;
    TXmlDocument m_xml;
    std::deque<TDocxWriterPart> m_parts;
    std::vector<TDocxMedia> m_media;

    // Parts.
    TXML* m_types = nullptr;
    std::vector<std::pair<std::string, std::string>> m_defaults;
    std::vector<std::pair<std::string, std::string>> m_overrides;
    TDocxWriterPart* m_documentPart = nullptr;
    TDocxWriterPart* m_currentPart = nullptr;
    TDocxWriterPart* m_footnotesPart = nullptr;
    TDocxWriterPart* m_endnotesPart = nullptr;
    TXML* m_body = nullptr;

    // Counters.
    int32_t m_relationships = 0;
    int32_t m_headers = 1;
    int32_t m_footers = 1;
    int32_t m_pictures = 0;
    int32_t m_drawings = 0;
    int32_t m_footnoteIds = 2;
    int32_t m_endnoteIds = 2;

    // Styles.
    std::vector<TDocxWriterStyle> m_styles;
    /// The language written last and its tag.
    int32_t m_languageId = -1;
    /// Each field's place among the document's fields, made at the first bookmark.
    /// The ids of the bookmarks written so far.
    std::unordered_map<const model::TField*, int64_t> m_fieldIds;
    std::string m_languageTag;
    int32_t m_footnoteStyle = -1;
    int32_t m_endnoteStyle = -1;
    bool m_inStyleDefinition = false;
    const TDocxWriterStyle* m_definedStyle = nullptr;
    bool m_paragraphBorders = false;
    /// The part being written can name the w15 namespace.
    bool m_partHasW15 = false;
    /// Picture-bullet ids by shape.
    std::map<const model::TShape*, int32_t> m_pictureBullets;
    /// The fonts the runs and styles name, by handle, in the order of their names.
    std::map<std::u16string, uint32_t> m_namedFonts;

    // The paragraph being written.
    TXML* m_p = nullptr;
    TXML* m_parent = nullptr;
    TXML* m_pPr = nullptr;
    TXML* m_run = nullptr;
    model::TCharFormat m_runFormat{};
    int32_t m_paragraphStyle = 0;
    int32_t m_paragraphIndex = 0;
    bool m_paragraphEnd = false;
    bool m_fieldCodes = false;
    /// The field codes being written say their language (a date's, which other programs show in it).
    bool m_fieldLanguage = false;
    /// The field being started has nothing between its start and its end.
    bool m_emptyFieldResult = false;
    /// The form check box whose result is being passed over (its state went into its form data).
    const model::TField* m_checkBoxResult = nullptr;
    bool m_checkBoxChecked = false;
    bool m_inFootnoteMark = false;
    bool m_inEndnoteMark = false;
    /// The drop cap of the paragraph being written: kind, lines, distance, exact line height.
    bool m_dropCapPending = false;
    uint8_t m_dropCapKind = 0;
    uint8_t m_dropCapLines = 0;
    int32_t m_dropCapDistance = 0;
    int32_t m_dropCapHeight = 0;
    std::vector<model::TField*> m_open;
    std::vector<model::TField*> m_deferredEnds;
    int32_t m_rangeLastParagraph = 0;
    int m_tableDepth = 0;
};

} // namespace packages
