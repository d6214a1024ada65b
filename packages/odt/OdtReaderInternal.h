#pragma once

// The OpenDocument text reader's state and steps, shared by its sources: the
// package and the walker (OdtReader.cpp), styles and properties (OdtStyles.cpp),
// pages, headers, footers and sections (OdtPages.cpp), paragraphs, lists and
// runs (OdtParagraphs.cpp), and notes, fields, bookmarks and links (OdtFields.cpp).

#include "packages/xml/Xml.h"

#include "files/LoaderSteps.h"

#include "host/base/TMemory.h"
#include "host/base/TResult.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <map>
#include <memory>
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
class TSection;
class TShape;
class TStyle;
class TStyleList;
struct TListLevel;
} // namespace model

namespace packages {

class TUnpackedZip;

/// Lengths of pages, indents and stops are kept within 22 inches.
constexpr int32_t OdtMaxTwips = 31680;

/// Where the reader is: the body, a footnote, an endnote, a header or footer.
enum class TOdtMode : uint8_t { Body = 0, Footnote = 1, Endnote = 2, HeaderFooter = 3 };

/// Reads one OpenDocument text package into the document of a load context.
class TOdtReader {
public:
    TOdtReader(files::TLoadContext& context, TUnpackedZip& zip);
    ~TOdtReader();
    TOdtReader(const TOdtReader&) = delete;
    TOdtReader& operator=(const TOdtReader&) = delete;

    /// Reads the package. Fails when it has no content part, when that part is
    /// damaged or holds no body, or when the package is encrypted.
    host::TStatus Read();

    // ---- styles (OdtStyles.cpp)
    /// Sets what the attributes of a properties element name, and its tab stops.
    void ApplyProperties(const TXML& properties, model::TParFormat& par, model::TCharFormat& chars);
    /// The index of the last style of that lookup name and kind (0 paragraph,
    /// 1 text) in the list; "_crv_" goes before the name with `prefix` inside a
    /// header or footer. -1 when none.
    int32_t FindStyle(const model::TStyleList& styles, bool prefix, std::string_view name,
                      uint8_t kind) const;
    /// The text style of a name: automatic first, then named; nullptr when none.
    const model::TStyle* FindTextStyle(std::string_view name) const;
    /// With tabs counted from the indent, the stops move by the left indent.
    void ShiftTabsByIndent(model::TParFormat& format) const;

private:
    bool Failed() const { return !m_failure.empty(); }
    /// Reads an XML part of the package; a missing part gives the null element.
    const TXML& LoadPart(std::string_view name, bool mixed);
    /// How the parts are parsed: `mixed` keeps each run of text as a child, in order.
    static TXmlParseOptions PartOptions(bool mixed);
    void ReadSettings(const TXML& root);
    void ReadDocumentInformation(const TXML& element);

    // ---- styles (OdtStyles.cpp)
    void ReadStyles();
    void ReadStyle(const TXML& element, bool automatic, bool prefix);
    void ReadNotesConfiguration(const TXML& styles);
    void ResolveAutomaticStyles(model::TStyleList& list);
    void ReadOutlineStyle(const TXML& outline);
    int32_t FontOfFamily(std::string_view styleName) const;
    void ReadTabStops(const TXML& stops, model::TParFormat& format);

    // ---- pages and sections (OdtPages.cpp)
    void StartSectionIfPending(const model::TStyle* style);
    void ApplyMasterPage(const std::u16string& name, model::TSection& section);
    void ReadHeaderFooter(const TXML& element, int slot, model::TSection& section, model::TSection* previous);
    void ReadColumns(const TXML& properties, model::TSection& section);
    void ReadTextSection(const TXML& element);
    void EndBody();
    /// Turns the end of paragraph `index` of the current list into the end of `section`.
    void EndSectionAt(int32_t index, model::TSection& section);

    // ---- paragraphs, lists and runs (OdtParagraphs.cpp)
    void ReadParagraph(const TXML& element, bool heading);
    const model::TStyle* ParagraphStyle(std::string_view name, bool heading, int32_t outlineLevel,
                                        int32_t& index);
    void ReadList(const TXML& element);
    void ReadListItem(const TXML& element, bool header);
    void ReadListStyle(model::TAutoList& list, std::string_view name);
    void ReadListLevel(const TXML& element, model::TListLevel& level, int index);
    void ReadListLevelPosition(const TXML& element, model::TListLevel& level);
    void AppendText(std::u16string_view text);
    void ReadSpaces(const TXML& element);
    void ReadLineBreak();
    void ReadSpan(const TXML& element);
    void EmitCharFormat();
    void ReplayDeferred();

    // ---- notes, fields, bookmarks and links (OdtFields.cpp)
    void ReadNote(const TXML& element);
    void AppendCitation(const TXML& citation, bool automatic, host::TMemory* prefix);
    model::TField* BeginField(int code, std::u16string_view instruction);
    void EndField(const TXML& element, model::TField* field);
    void ReadField(const TXML& element, int name);
    void ReadBookmark(const TXML& element, int name);
    void ReadHyperlink(const TXML& element);
    void CloseObject(model::TField& field, bool toPreviousWhenEmpty);
    void LinkTocEntries();
    void ResolveChapterFields();

    // ---- the walker (OdtReader.cpp)
    /// Reads "content.xml", each element of the body walked and freed as soon as it is complete.
    void ReadContent();
    /// The styles, read once the content's own styles are complete, before the body's first element.
    void BeginBody();
    /// Walks the children of the body that the parse kept and that are not walked yet, up to `end`
    /// (all of them when `end` is null).
    void WalkKeptBodyChildren(const TXML& body, const TXML* end);
    void Walk(const TXML& element);
    void WalkChild(const TXML& child);
    void ReadFrame(const TXML& frame);
    /// The picture an href of the package names, as a new shape; nullptr when
    /// the href names no entry of the package or the entry is no picture.
    model::TShape* PictureOfHref(std::string_view href);
    void ReadTableElement(const TXML& element, int name);

    files::TLoadContext& m_ctx;
    model::TDoc& m_doc;
    TUnpackedZip& m_zip;
    TXmlDocument m_xml;
    std::string m_failure;

    const TXML* m_content = &XmlNullElement();
    const TXML* m_styles = &XmlNullElement();
    /// Automatic styles of "content.xml" and, prefixed, of "styles.xml".
    std::unique_ptr<model::TStyleList> m_autoParagraphStyles;
    std::unique_ptr<model::TStyleList> m_autoTextStyles;
    /// The master page each style names.
    std::map<const model::TStyle*, std::u16string> m_masterPages;

    TOdtMode m_mode = TOdtMode::Body;
    bool m_tabsRelativeToIndent = true;
    model::TCharFormat m_current{};
    model::TCharFormat m_base{};
    model::TCharFormat m_emitted{};
    model::TAutoList* m_list = nullptr;
    int32_t m_listDepth = -1;
    bool m_firstOfItem = false;
    bool m_inListHeader = false;
    bool m_inParagraph = false;
    /// White space of the text collapses: a space is left out at a paragraph's start and after
    /// another space of the text (spaces of text:s stay).
    bool m_afterSpace = true;
    bool m_replaying = false;
    bool m_inSection = false;
    bool m_inToc = false;
    bool m_chapterField = false;
    std::vector<const TXML*> m_deferred;
    /// AppendText's room, kept from call to call.
    std::u16string m_collapsed;
    bool m_masterPending = false;
    std::u16string m_pendingMaster;
    /// The note's start and its own mark, waiting for the note's first paragraph.
    std::unique_ptr<host::TMemory> m_notePrefix;
    int32_t m_tocLevelLimit = 9;
    int32_t m_walkDepth = 0;
    uint64_t m_progressMaximum = 0;
    /// The body being streamed ("office:text"), once its first element is complete; the children
    /// the parse kept in it (text directly in the body, elements whose paragraphs wait to be
    /// replayed) and that are walked already.
    const TXML* m_body = nullptr;
    size_t m_bodyWalked = 0;
    /// Hyperlinks read, with the level limit of the table of contents in force.
    std::vector<std::pair<model::TField*, int32_t>> m_links;
    std::set<std::u16string> m_bookmarkNames;
    /// The master page each section was given last.
    std::map<const model::TSection*, std::u16string> m_sectionMasters;
    /// The list ids ("xml:id") of the lists read.
    std::map<const model::TAutoList*, std::string> m_listIds;
    /// Levels whose left indent adds to the paragraph's own.
    std::set<const model::TListLevel*> m_relativeLevels;
};

} // namespace packages
