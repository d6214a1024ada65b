#pragma once

// The DOCX reader's state and steps, shared by its sources: the package,
// settings, properties, numbering and styles (DocxReader.cpp), paragraph and
// run properties (DocxProperties.cpp), the body (DocxBody.cpp), tables
// (DocxTables.cpp) and pictures (DocxPictures.cpp).

#include "packages/xml/Xml.h"

#include "files/LoaderSteps.h"

#include "host/base/TResult.h"
#include "model/BorderSets.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"
#include "model/TSection.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace files {
class TLoadContext;
}
namespace model {
class TAutoList;
class TDoc;
class TField;
class TPar;
class TShape;
class TStyle;
struct TListLevel;
} // namespace model

namespace packages {

class TUnpackedZip;

/// Why a package is refused, in the user's words (see files::TLoadContext::FailureReason).
inline constexpr const char* UnreadableArchiveReason =
    "le fichier est coupé ou endommagé : le répertoire de son archive ne peut pas être lu";
inline constexpr const char* NoWordDocumentReason = "l'archive ne contient pas de document Word";
inline constexpr const char* OtherOpenDocumentReason =
    "le fichier est un document OpenDocument qui n'est pas un texte";
inline constexpr const char* OutOfMemoryReason = "la mémoire manque pour lire le document";
/// A part of the package that does not read (its data cut, its checksum wrong).
std::string DamagedPartReason(std::string_view entry);

/// The most a part may hold: a larger one fails the load rather than filling memory.
constexpr size_t MaxDocxPartBytes = size_t(256) << 20;
/// Lengths are kept within 22 inches, the most a page allows.
constexpr int32_t DocxMaxTwips = 31680;

/// One XML part of the package: its name and root, and the root of its relationships.
struct TDocxPart {
    std::string Name;
    const TXML* Root = &XmlNullElement();
    const TXML* Relationships = &XmlNullElement();
    /// The bytes of a part whose parse waits (the main part, read piece by piece).
    std::string Deferred;
    bool IsNull() const { return Root->IsNull() && Deferred.empty(); }
};

/// An open complex field: the field once made (nullptr before its "separate"),
/// its place among the loader's open objects, its instruction and whether the
/// instruction is still being collected.
struct TDocxOpenField {
    model::TField* Field = nullptr;
    size_t OpenIndex = 0;
    std::u16string Instruction;
    bool Collecting = true;
    /// A form check box's state from its form data; none when not given.
    std::optional<bool> CheckBoxChecked;
};

/// What a table keeps while it is read; saved when a table starts and put back
/// when it ends, so that a nested table leaves the outer one as it was.
struct TDocxTableState {
    std::vector<int32_t> Grid;
    size_t GridIndex = 0;
    /// Where the grid columns taken so far end, dropped cells included.
    int64_t GridRight = 0;
    std::unique_ptr<model::TTableRowRecord> Template;
    std::unique_ptr<model::TTableRowRecord> Row;
    std::vector<const TXML*> Styles;
    std::string Condition;
    /// The paragraph (in the current list) that ends the last cell read, -1 when none.
    int32_t LastCellParagraph = -1;
    /// The last row-end paragraph of the table, -1 while it has none.
    int32_t LastRowEnd = -1;
};

/// Fills the target's unset attributes from the source; tab stops of both are merged.
void MergeParFormat(model::TParFormat& target, const model::TParFormat& source);
/// A format whose tab table holds "clear" stops gets a table without them.
void DropClearTabStops(model::TParFormat& format);
/// The kind of a "clear" tab stop, which only removes an inherited one.
constexpr model::TabKind ClearTabKind = model::TabKind::Clear;

/// Reads one DOCX package into the document of a load context.
class TDocxReader {
public:
    TDocxReader(files::TLoadContext& context, TUnpackedZip& zip);
    ~TDocxReader();
    TDocxReader(const TDocxReader&) = delete;
    TDocxReader& operator=(const TDocxReader&) = delete;

    /// Reads the package; fails when it holds no main part with content or a
    /// part it needs is damaged.
    host::TStatus Read();

    // ---- package (DocxReader.cpp)
    /// A part by name; a missing one gives a null part, a damaged one fails the load.
    /// With `defer` its bytes are kept unparsed (its relationships are read).
    TDocxPart LoadPart(const std::string& name, bool trim, bool defer = false);
    TDocxPart
    OpenPartByContentType(std::string_view kind, bool trim,
                          std::string_view prefix = "application/vnd.openxmlformats-officedocument.",
                          bool defer = false);
    /// Parses the main part, reading each element of its body as soon as it is
    /// complete and freeing it then, so that the whole tree is never held.
    void ReadMainPart();
    TDocxPart OpenPartByRelationship(const TDocxPart& from, std::string_view id, bool trim);
    /// The target of a relationship of a part; `external` says whether it lies outside the package.
    std::string RelationshipTarget(const TDocxPart& from, std::string_view id, bool& external) const;
    /// A target relative to a part, as the name of a part of this package; empty
    /// when it would leave the package.
    static std::string ResolvePartName(std::string_view from, std::string_view target);
    /// The entry of the archive a part name stands for (exact, else case ignored,
    /// else percent escapes decoded); empty when there is none.
    std::string EntryOfPartName(const std::string& name) const;

private:
    bool Failed() const { return !m_failure.empty(); }
    /// Fails the load: `failure` for the log, `reason` for the user (French).
    void Refuse(std::string failure, std::string reason);

    void ReadNoteSeparators();
    void ReadSettingsAndTheme();
    void ReadDocumentProperties();
    void ReadNumbering();
    void ReadListLevel(model::TAutoList& list, const TXML& lvl, const TXML& numbering);
    void ReadStyles();
    void ApplyDocDefaultsToRoots();

    // ---- paragraph and run properties (DocxProperties.cpp)
    void ReadParagraphProps(model::TParFormat& format, const TXML& pPr, bool mergeList);
    void ReadRunProps(model::TCharFormat& format, const TXML& rPr);
    void ReadRunFonts(model::TCharFormat& format, const TXML& rFonts);
    void ReadBorder(const TXML& element, model::TBorder& border);
    void ReadShading(const TXML& element, int32_t& color);
    void ReadTabs(const TXML& tabs, model::TParFormat& format);
    void ReadNoteProps(const TXML& element, model::TNoteSettings& settings);
    /// ReadOnOff: 0 or 1, the toggle value inside a style (`byte`: 127 for one-byte paragraph slots).
    int32_t OnOff(const TXML& element, bool byte = false) const;
    /// The last style with that styleId of that kind (a `model::StyleKind`), -1 when none.
    int32_t StyleIndexById(std::string_view id, uint8_t kind) const;
    model::TAutoList* ListByNumId(int64_t id) const;
    int32_t FontOfName(std::u16string_view name) const;

    // ---- body (DocxBody.cpp)
    void ReadContainer(const TXML& element);
    void ReadBodyElement(const TXML& element);
    /// An element of tracked changes: they are accepted as the file is read (deleted and moved-away
    /// text left out, inserted text and new formats kept), and the user is told once.
    void NoteRevision(const TXML& element);
    void ReadParagraph(const TXML& p);
    void EndParagraph(const TXML& pPr);
    void MakeDropCap();
    void ReadRun(const TXML& r);
    void ReadRunChild(const TXML& child);
    void ReadText(std::u16string_view text);
    void EmitRunFormat();
    void ReadBreak(const TXML& br);
    void ReadSymbol(const TXML& sym);
    void ReadPageNumber();
    void ReadFieldChar(const TXML& fldChar);
    void ReadSimpleField(const TXML& fldSimple);
    void ReadHyperlink(const TXML& hyperlink);
    void CloseField(model::TField& field, size_t openIndex, bool toPreviousWhenEmpty);
    void ReadBookmarkStart(const TXML& start);
    void ReadBookmarkEnd(const TXML& end);
    void ReadSectionProps(const TXML& sectPr);
    /// The reading state of the story being read, set aside while a header, footer
    /// or note is read into a list of its own, and put back when the scope ends.
    class TStoryScope;
    void ReadHeaderFooter(int slot, std::string_view id);
    void ReadNoteReference(const TXML& element, int kind);
    void ClosePendingCustomMark();
    void InlineTextBoxContent(const TXML& txbxContent);
    void ReadAlternateContent(const TXML& element, bool inRun);
    bool TargetIsMainText() const;
    bool TargetInTable() const;
    bool TocFieldOpen() const;
    files::TFieldPlace Place() const;

    // ---- tables (DocxTables.cpp)
    void ReadTable(const TXML& tbl);
    void ReadRow(const TXML& tr);
    void ReadCell(const TXML& tc);
    void ReadTableProps(const TXML& tblPr, model::TTableRowRecord& row, int depth = 0);
    void ReadRowProps(const TXML& trPr, model::TTableRowRecord& row);
    void ReadCellProps(const TXML& tcPr, model::TTableCell& cell);
    void ApplyTableStyle(std::string_view id, model::TTableRowRecord& row, int depth);
    std::vector<const TXML*> ConditionalStyleSources() const;
    void MergeCnfStyle(const TXML& cnfStyle);
    void ReadTwipsWidth(const TXML& element, int32_t& target) const;
    /// Turns the end of the paragraph before the current one into a cell end; false when it has none.
    bool EndCellAtPreviousParagraph();

    // ---- pictures (DocxPictures.cpp)
    void ReadDrawing(const TXML& drawing);
    /// The picture a blip or VML image names, nullptr when it has none that can be read;
    /// the sizes (EMU) are those it is shown at.
    model::TShape* ReadBlipPicture(const TXML& blip, int64_t widthEmu, int64_t heightEmu);
    std::string PictureEntry(const std::string& id, bool linkExternal);
    /// A picture part as a new shape; an SVG part only when `widthEmu` is not negative.
    model::TShape* ReadPicturePart(const std::string& id, int64_t widthEmu, int64_t heightEmu);
    /// Puts the SVG part `id` names into `shape`, or into a new shape when it is nullptr.
    model::TShape* AttachSvgPicture(model::TShape* shape, const std::string& id, int64_t widthEmu,
                                    int64_t heightEmu);
    model::TShape* ReadVmlPicture(const TXML& pict);
    void AppendLinkedPicture(const std::string& target);

    files::TLoadContext& m_ctx;
    model::TDoc& m_doc;
    TUnpackedZip& m_zip;
    TXmlDocument m_xml;
    /// The main part's tree alone: its body's elements are freed as they are read.
    TXmlDocument m_mainXml;
    std::string m_failure;
    /// The language tag read last and its number.
    std::string m_languageTag;
    int32_t m_languageId = 0;

    // Parts.
    const TXML* m_types = &XmlNullElement();
    TDocxPart m_main;
    TDocxPart m_footnotes;
    TDocxPart m_endnotes;
    TDocxPart m_styles;
    TDocxPart m_numbering;
    /// The part whose relationships resolve ids: the main part, a header, footer or notes part.
    const TDocxPart* m_current = &m_main;

    // Settings, theme and defaults.
    std::u16string m_minorFont;
    std::u16string m_majorFont;
    std::u16string m_eastAsiaFont;
    model::TNoteSettings m_defaultFootnotes{};
    model::TNoteSettings m_defaultEndnotes{};
    /// What the document defaults (and the 10-point size) set, the rest unset.
    model::TCharFormat m_docDefaultChar{};
    model::TParFormat m_docDefaultPar{};
    /// Each style's paragraph format along its based-on chain without the document defaults, which
    /// rank below a table style's.
    std::vector<model::TParFormat> m_styleParsWithoutDefaults;
    int32_t m_defaultParagraphStyle = 0;
    std::vector<std::unique_ptr<model::TAutoList>> m_abstractLists;
    /// Lists of the document and the numbering style they take their levels from.
    std::vector<std::pair<model::TAutoList*, std::string>> m_listStyleLinks;
    /// Numbering styles: styleId and the list their format names.
    std::vector<std::pair<std::string, uint32_t>> m_numberingStyles;

    // Flags.
    bool m_inStyle = false;
    bool m_inHeader = false;
    bool m_inParagraph = false;
    bool m_inNote = false;
    bool m_bodyParagraphProps = false;
    /// The drop-cap frame of the paragraph being read: kind, lines, distance, exact line height.
    int32_t m_dropCapKind = 0;
    int32_t m_dropCapLines = 0;
    int32_t m_dropCapDistance = 0;

    // Runs.
    model::TCharFormat m_emitted{};
    model::TCharFormat m_base{};
    model::TCharFormat m_run{};

    // Fields and notes.
    std::vector<TDocxOpenField> m_fields;
    model::TField* m_pendingCustomMark = nullptr;
    size_t m_pendingCustomMarkIndex = 0;
    std::set<std::u16string> m_bookmarkNames;
    /// Open bookmarks: id and place among the loader's open objects.
    std::vector<std::pair<int64_t, size_t>> m_openBookmarks;

    // Tables.
    int m_tableDepth = 0;
    /// A cell's content is being read (not what lies between the cells of a row).
    bool m_inCell = false;
    TDocxTableState m_table;
    const TXML* m_defaultTableStyle = nullptr;
    /// Table styles being applied, so that a chain that comes back to one stops.
    std::vector<const TXML*> m_applyingStyles;
    bool m_defaultTableStyleLooked = false;
};

} // namespace packages
