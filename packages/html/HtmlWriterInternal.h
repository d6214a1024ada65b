#pragma once

// The HTML writer's state and steps, shared by its sources: the page, paragraphs,
// runs and objects (HtmlWriter.cpp) and tables, pictures and rules (HtmlTables.cpp).

#include "packages/html/HtmlWriter.h"

#include "model/BorderSets.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace files {
class TSaveContext;
}
namespace model {
class TContentCursor;
class TDoc;
class TField;
class TPar;
class TShape;
} // namespace model

namespace packages {

/// CSS declarations of the set attributes of a paragraph format ("name:value",
/// separated by ";", none after the last).
std::string ParagraphCss(const model::TParFormat& format);
/// Declarations of a character format for the paragraph rule (mode 1), or the
/// opening and closing markup of a run (mode 0).
std::string CharacterCss(const model::TCharFormat& format, const model::TCharFormat& base, int mode,
                         std::string* closing);
std::string BorderCss(const model::TBorder& border, std::string_view name);
std::string BorderSetCss(const model::TBorder& left, const model::TBorder& right, const model::TBorder& top,
                         const model::TBorder& bottom);
std::string PaddingCss(int32_t left, int32_t right, int32_t top, int32_t bottom);
/// Writes a file of the page (a picture), making its folder; false when nothing was written.
bool WritePageFile(const std::u16string& path, const std::vector<uint8_t>& bytes);
/// `style="..."` of CSS declarations, the double quotes they hold escaped.
std::string StyleAttribute(std::string_view css);

/// One glyph image of the page: the format reduced to font, size, bold, italic
/// and colour, the character and the picture's path relative to the page.
struct TSymbolGlyph {
    model::TCharFormat Format;
    char16_t Character = 0;
    std::u16string Path;
};

/// Writes one page.
class THtmlWriter {
public:
    explicit THtmlWriter(files::TSaveContext& context);
    host::TStatus Write();

    // ---- paragraphs (HtmlWriter.cpp)
    /// Writes the current paragraph; the current paragraph moves on.
    void WriteParagraph();
    void FlushPendingText();
    /// The paragraph's text colour when the format's is automatic.
    int32_t AutomaticTextColor(int32_t color, int32_t paragraph);

    // ---- tables, pictures and rules (HtmlTables.cpp)
    void WriteTable();
    void WriteShape(model::TShape& shape, bool pictureBullet);
    std::string CellWidthCss(int64_t width) const;

private:
    void CollectBaseFormats();
    void WriteHead();
    void WriteBody();
    void WriteRun(std::u16string_view text);
    // ---- characters of symbol fonts (HtmlGlyphs.cpp)
    /// Whether the current character format's font is a symbol font.
    bool IsSymbolFontNow() const;
    /// Each character as the image of its glyph in the current format.
    void WriteSymbolGlyphs(std::u16string_view text);
    void WriteTab(int32_t position, int32_t value);
    /// The start of an object; `cursor` stands after its open code and moves past
    /// the attribute codes a note number takes.
    void ObjectStart(model::TField& field, model::TContentCursor& cursor);
    void ObjectEnd(model::TField& field);
    /// Applies the attribute codes that come next and moves past them.
    void ApplyCodesAfter(model::TContentCursor& cursor, bool resolveColor);
    void WriteNoteNumber(const model::TField& mark);
    void CloseLink();
    std::string LinkTarget(const std::u16string& target);
    std::u16string PageFolder() const;
    void Out(std::string_view text);
    /// The name a shape's picture is written under, named now when the page has none for it.
    std::u16string PictureNameOf(model::TShape& shape);

    files::TSaveContext& m_ctx;
    model::TDoc& m_doc;
    THtmlPage& m_page;
    model::TParFormat m_basePar{};
    model::TCharFormat m_baseChar{};
    std::string m_paragraphRule;
    std::map<const model::TField*, int32_t> m_noteNumbers;
    std::map<const model::TField*, int32_t> m_fieldIndexes;
    int32_t m_tableWidthDivisor = 0;
    bool m_relativeTable = false;

    // The paragraph being written.
    int32_t m_current = 0;
    int32_t m_lastOfRange = 0;
    int32_t m_rangeStartOffset = 0;
    int32_t m_rangeEndOffset = -1;
    model::TPar* m_par = nullptr;
    int32_t m_labelLength = 0;
    std::string m_pending;
    model::TCharFormat m_format{};
    model::TField* m_openLink = nullptr;
    model::TField* m_symbolField = nullptr;
    model::TField* m_suppressed = nullptr;
    bool m_inDropCap = false;
    bool m_inToc = false;
    int32_t m_position = 0;

    // The glyph images written by this run.
    std::vector<TSymbolGlyph> m_glyphs;
    int32_t m_glyphCounter = 0;
};

} // namespace packages
