/*
 * Builds small documents for tests, turns paragraph content back into readable text, and stands in
 * for the font and layout services. TParBuilder appends text and codes to a paragraph, and the Add
 * functions use it to append paragraphs and tables to a story. Describe walks the same stream in
 * the other direction. The fakes install themselves as services when constructed and uninstall
 * themselves when destroyed, so a test only has to keep them in scope.
 */
#include "ModelTestSupport.h"

#include "host/base/THandleTable.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TTableRow.h"

namespace model {

TParBuilder& TParBuilder::Text(std::u16string_view text)
{
    m_par.AppendText(text);
    return *this;
}

// Reads a small markup: "~" is an optional hyphen and "{1036}" switches the language to that id,
// so "a~b{1036}c" gives a, a hyphen code, b, a language code and c. Each opening brace needs a
// closing one after it with a decimal number between them.
TParBuilder& TParBuilder::Marked(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'~') {
            Special(SpecialChar::OptionalHyphen);
        } else if (text[i] == u'{') {
            const size_t end = text.find(u'}', i);
            Attr(CharAttr::Language, std::stoi(host::Utf16ToUtf8(text.substr(i + 1, end - i - 1))));
            // Leaves the index on the closing brace, which the loop's own step then passes.
            i = end;
        } else {
            Text(text.substr(i, 1));
        }
    }
    return *this;
}

TParBuilder& TParBuilder::Code(uint8_t type, int32_t value)
{
    m_par.AppendCode(type, value);
    return *this;
}

TParBuilder& TParBuilder::Special(int32_t kind)
{
    return Code(CodeType::Special, kind);
}

// The code stores only the handle, through which Describe finds the field again.
TParBuilder& TParBuilder::Open(const TField& field)
{
    return Code(CodeType::ObjectOpen, int32_t(field.Handle()));
}

TParBuilder& TParBuilder::Close(const TField& field)
{
    return Code(CodeType::ObjectClose, int32_t(field.Handle()));
}

TParBuilder& TParBuilder::End()
{
    return Special(SpecialChar::ParagraphEnd);
}

TPar& AddParagraph(TDoc& doc, TStory story)
{
    // The index just past the story's last paragraph: a story that starts at 5 and has 3
    // paragraphs gets the new one at 8.
    const int32_t index = doc.FirstParagraphOfStory(story) + doc.StoryParagraphCount(story);
    return *doc.InsertParagraph(index, story, doc.CreateParagraph());
}

TPar& AddTextParagraph(TDoc& doc, std::u16string_view text, TStory story)
{
    TPar& par = AddParagraph(doc, story);
    TParBuilder(par).Text(text).End();
    return par;
}

// Writes each row as its cell paragraphs followed by one row-end paragraph, so 2 rows of 3 columns
// with one paragraph per cell make 2 * (3 + 1) = 8 paragraphs. Each cell paragraph holds its row
// and column, such as "1.2", counted from 0. The returned records are in row order, and the
// columns must fit in a record's Cells.
std::vector<TTableRow*> AddTable(TDoc& doc, int rows, int columns, int paragraphsPerCell, TStory story)
{
    std::vector<TTableRow*> records;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (int k = 0; k < paragraphsPerCell; ++k) {
                TPar& par = AddParagraph(doc, story);
                TableParFormat(par.Format());
                const std::string label = std::to_string(r) + "." + std::to_string(c);
                TParBuilder builder(par);
                builder.Text(std::u16string(label.begin(), label.end()));
                // Only the last paragraph of a cell carries the cell end; the earlier ones end
                // like ordinary paragraphs.
                if (k + 1 < paragraphsPerCell)
                    builder.End();
                else
                    builder.Code(CodeType::CellEnd, 0);
            }
        }
        TTableRow* row = doc.NewTableRow();
        row->Record.CellCount = columns;
        // Right edges are positions, not widths: 1000, 2000, 3000 and so on.
        for (int c = 0; c < columns; ++c)
            row->Record.Cells[size_t(c)].Right = 1000 * (c + 1);
        TPar& marker = AddParagraph(doc, story);
        TableParFormat(marker.Format());
        TParBuilder(marker).Code(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
        records.push_back(row);
    }
    return records;
}

// Gives the content as text with each known code in angle brackets, so that a test can compare a
// whole paragraph with one string. An attribute shows its type and value, as in "<1=28>", and an
// object shows the number of its kind.
std::string Describe(const TPar& par)
{
    std::string out;
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    for (size_t p = 0; p + CharBytes <= size;) {
        // Characters and codes differ in length, so each step has to tell them apart before it
        // advances.
        if (!IsCodeAt(d + p)) {
            out += host::Utf16ToUtf8(std::u16string(1, char16_t(ReadWord(d + p))));
            p += CharBytes;
            continue;
        }
        const uint8_t type = CodeTypeAt(d + p);
        const int32_t value = CodeValueAt(d + p);
        if (IsAttributeCode(type)) {
            out += "<" + std::to_string(type) + "=" + std::to_string(value) + ">";
        } else if (type == CodeType::Special) {
            out += "<S" + std::to_string(value) + ">";
        } else if (IsObjectCode(type)) {
            // A handle that leads to no field is shown as "?".
            const TField* field = TField::FromHandle(TFieldHandle(uint32_t(value)));
            out += std::string(type == CodeType::ObjectOpen ? "<open " : "<close ") +
                   (field ? std::to_string(int(field->Kind)) : "?") + ">";
        } else if (type == CodeType::SectionEnd) {
            out += "<sect>";
        } else if (type == CodeType::CellEnd) {
            out += "<cell>";
        } else if (type == CodeType::RowEnd) {
            out += "<row>";
        } else if (type == CodeType::InlineShape) {
            out += "<shape>";
        }
        // Codes of a type not named above leave no text, but must be stepped over all the same.
        p += CodeBytes;
    }
    return out;
}

TFakeFonts::TFakeFonts()
{
    model::Services().Install(this);
}

// The service is withdrawn before its handles are removed, so it is never installed with handles
// that no longer exist.
TFakeFonts::~TFakeFonts()
{
    model::Services().Uninstall(this);
    for (TFontHandle font : m_fonts)
        FontHandles().Remove(uint32_t(font));
}

TFontHandle TFakeFonts::Add(bool symbol, std::u16string_view name)
{
    // All fonts share one dummy object and differ only in their handles. Handles and names are
    // stored at the same index, which both lookups rely on.
    const TFontHandle font = TFontHandle(FontHandles().Add(&m_dummy));
    m_fonts.push_back(font);
    m_names.emplace_back(name);
    if (symbol)
        m_symbols.insert(uint32_t(font));
    return font;
}

std::u16string TFakeFonts::NameOfFont(TFontHandle font) const
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return m_names[i];
    return {};
}

// Names must match exactly; if a name was added twice, the first font is returned.
TFontHandle TFakeFonts::FontOfName(std::u16string_view name) const
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_names[i] == name)
            return m_fonts[i];
    return TFontHandle::None;
}

bool TFakeFonts::IsSymbolFont(TFontHandle font) const
{
    return m_symbols.count(uint32_t(font)) != 0;
}

TFakeLayout::TFakeLayout()
{
    model::Services().Install(this);
}

TFakeLayout::~TFakeLayout()
{
    model::Services().Uninstall(this);
}

bool TFakeLayout::BeginParagraphFitting(TPar&)
{
    Calls.push_back("begin");
    return !Refuses;
}

// Fits by counting instead of measuring: a line takes content until it holds PositionsPerLine
// positions or the stream runs out. Each character counts as one position, and codes count only if
// they take one.
void TFakeLayout::FitLine(TLine& line, TStreamCursor& cursor, const char16_t*, TWrapRecord* wrap)
{
    Calls.push_back("fit");
    // Plays a piece too narrow for any text: the place moves on, but the line and the cursor stay
    // untouched, so the caller can see that nothing was placed.
    if (wrap && wrap->X == RefusedPieceAt) {
        wrap->X += PieceWidth;
        return;
    }
    const uint8_t* start = cursor.Pointer;
    int32_t positions = 0;
    // The loop stops as soon as the last position is filled, so a code right after it is left for
    // the next line.
    while (cursor.BytesLeft >= CharBytes && positions < PositionsPerLine) {
        if (IsCodeAt(cursor.Pointer)) {
            const uint8_t type = CodeTypeAt(cursor.Pointer);
            // Attributes go into the running format, which outlives the call, so the next line
            // starts with them in force.
            if (IsAttributeCode(type))
                RunningCharFormat()[type] = CodeValueAt(cursor.Pointer);
            if (CodeTakesPosition(type))
                ++positions;
            cursor.Pointer += CodeBytes;
            cursor.BytesLeft -= CodeBytes;
        } else {
            ++positions;
            cursor.Pointer += CharBytes;
            cursor.BytesLeft -= CharBytes;
        }
    }
    // Count is in positions and StreamBytes in bytes: two characters with an attribute between
    // them make 2 positions but 2 * CharBytes + CodeBytes bytes.
    line.Count = positions;
    line.StreamBytes = int32_t(cursor.Pointer - start);
    line.Ascent = 160;
    line.TextAscent = 150;
    line.Descent = 40;
    if (wrap) {
        wrap->RowHeight = 240;
        for (host::TRect& segment : wrap->Segments)
            segment.Bottom = segment.Top + 240;
        // The wrap record must come with at least one segment, as the last one is cut to the width
        // of this piece.
        wrap->Segments.back().Right = wrap->X + PieceWidth;
        wrap->X += PieceWidth;
        // If the next place falls inside an excluded rectangle, it moves to that rectangle's right
        // edge. Right and bottom edges lie outside, so a place exactly on the right edge stays.
        // The list is gone through once, in order.
        for (const host::TRect& r : wrap->Exclusions)
            if (r.Left <= wrap->X && r.Right > wrap->X && r.Top <= wrap->Y && r.Bottom > wrap->Y)
                wrap->X = r.Right;
    }
}

void TFakeLayout::FinishLine(TLine& line, const char16_t*)
{
    Calls.push_back("finish");
    // The height is whatever the test put in NextHeight, independent of the ascent and descent set
    // while fitting.
    line.Height = NextHeight;
}

// Gives distinct, repeatable addresses for n from 0 to 15, to be compared as pointers only. There
// is no layout box behind them, so they must not be dereferenced.
TLayoutBox* FakeBox(int n)
{
    static char boxes[16];
    return reinterpret_cast<TLayoutBox*>(&boxes[n]);
}

} // namespace model
