/*
 * Turns small text fixtures into documents and answers what the paste and structure commands ask
 * of the application. The load decodes its bytes, cuts them into lines and walks them once:
 * directives change state that later lines read, other lines append paragraphs, and the paragraphs
 * that stood there before are dropped at the end. The clipboard and tools replay what a test
 * stored in them and record what they were asked. The fixture writes tables and sections straight
 * into the paragraphs, so it renumbers and refreshes derived data itself.
 */
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/paste/Paste.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TField.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

namespace editing {

using namespace model;

namespace {

// Cuts at line feeds, strips one carriage return per line and then drops the empty lines at the
// end, while those in the middle stay: "a\r\n\r\nb\n" gives "a", "" and "b". Empty text gives no
// lines.
std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Starts behind the leading bar and takes a cell only when a bar closes it: "|a||b|" gives "a", ""
// and "b", while "|a|b" gives just "a".
std::vector<std::u16string> Cells(const std::u16string& line)
{
    std::vector<std::u16string> cells;
    size_t at = 1;
    while (at < line.size()) {
        const size_t end = line.find(u'|', at);
        if (end == std::u16string::npos)
            break;
        cells.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return cells;
}

/// Drops the paragraphs the document starts with once the new ones follow them.
void DropFirstParagraphs(TDoc& doc, int32_t count)
{
    // Index 0 is removed each time because the paragraphs behind it move down by one. Numbers are
    // put right once, after the last removal.
    for (int32_t i = 0; i < count; ++i)
        doc.RemoveParagraph(0);
    doc.RenumberParagraphs(0);
}

} // namespace

host::TStatus TFakeLoader::LoadDocument(TDoc& doc, TDocOpeningOptions& options)
{
    // Noted before parsing, so a load that fails still leaves its format here.
    Formats.push_back(options.Format);
    std::u16string text;
    const std::string bytes(reinterpret_cast<const char*>(options.Block), options.Length);
    // The loop skips the two mark bytes and joins pairs, low byte first: E9 00 becomes U+00E9. The
    // casts to uint8_t matter where char is signed, since E9 would otherwise extend into the high
    // byte. An odd last byte is ignored.
    if (options.Format == DocFormat::PlainText && bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    } else
        text = host::Utf8ToUtf16(bytes);
    const bool flatten = doc.GetStateFlag(TStateFlag::TablesNotAllowed);
    // New paragraphs are appended behind these; the count tells at the end how many to drop and
    // how many were added.
    const int32_t before = doc.StoryParagraphCount(TStory::Main);
    int32_t style = 0;
    TAutoList* list = nullptr;
    bool lastWasRow = false;
    for (const std::u16string& line : SplitLines(text)) {
        // Leaves at once: paragraphs from earlier lines stay in the document, and the old first
        // ones are not dropped.
        if (line == u"#fail")
            return host::TError{"the fixture asks the load to fail"};
        // rfind with position 0 tests for a prefix, and the substr offset is the length of that
        // prefix.
        if (line.rfind(u"#kind=", 0) == 0) {
            doc.Settings.TableSelectionType = std::stoi(host::Utf16ToUtf8(line.substr(6)));
            continue;
        }
        if (line == u"#fullsave") {
            doc.Sections().UpdateSectionRanges();
            doc.Sections().At(doc.Sections().Count() - 1)->FullSaved = 1;
            continue;
        }
        if (line.rfind(u"note:", 0) == 0) {
            // A paragraph whose reference mark "1" has the rest of the line as its footnote.
            TField* reference = NewFieldOfKind(doc, ObjectKind::NoteReference);
            TField* note = NewFieldOfKind(doc, ObjectKind::Note);
            // The mark and its note find each other through Partner, so both directions are set.
            // Only the paragraph with the mark counts as main text.
            reference->Partner = note;
            note->Partner = reference;
            TPar& par = AddParagraph(doc);
            TParBuilder(par).Text(u"appel").Open(*reference).Text(u"1").Close(*reference).End();
            TPar& text = AddParagraph(doc, TStory::Footnotes);
            TParBuilder(text).Open(*note).Text(line.substr(5)).Close(*note).End();
            lastWasRow = false;
            continue;
        }
        if (line.rfind(u"header:", 0) == 0) {
            TField* container = NewFieldOfKind(doc, ObjectKind::Container);
            // This goes to another story, so lastWasRow keeps its value: a table row before it is
            // still the last thing in the main text.
            TPar& text = AddParagraph(doc, TStory::HeadersFooters);
            TParBuilder(text).Open(*container).Text(line.substr(7)).Close(*container).End();
            continue;
        }
        if (line.rfind(u"#shape=", 0) == 0) {
            // A paragraph holding one inline shape of the natural size "W,H".
            const std::string size = host::Utf16ToUtf8(line.substr(7));
            TShape* shape = doc.Shapes().NewShape();
            // stoi stops at the comma, so "300,200" gives width 300 here and height 200 below.
            // Without a comma, npos + 1 wraps to 0 and the height equals the width.
            shape->Props().NaturalWidth = std::stoi(size);
            shape->Props().NaturalHeight = std::stoi(size.substr(size.find(',') + 1));
            TPar& par = AddParagraph(doc);
            TParBuilder(par).Code(CodeType::InlineShape, int32_t(uint32_t(shape->Handle()))).End();
            lastWasRow = false;
            continue;
        }
        if (line.rfind(u"#floating=", 0) == 0) {
            // A copied selection of floating shapes: a shape of z value N anchored in a paragraph.
            TShape* shape = doc.Shapes().NewShape();
            shape->Props().WrapType = 2;
            shape->Props().ZOrder = std::stoi(host::Utf16ToUtf8(line.substr(10)));
            TField* anchor = NewFieldOfKind(doc, ObjectKind::ShapeAnchor);
            anchor->Shape = shape;
            TPar& par = AddParagraph(doc);
            TParBuilder(par).Open(*anchor).Close(*anchor).End();
            // Done after the paragraph has its anchor field; the shape then knows its paragraph
            // and field, as the field already knows the shape.
            shape->SetAnchor(&par, 0, anchor);
            doc.Settings.SelectedShapesOnly = true;
            lastWasRow = false;
            continue;
        }
        if (line.rfind(u"#left=", 0) == 0) {
            doc.Sections().UpdateSectionRanges();
            doc.Sections().At(doc.Sections().Count() - 1)->PageParams.LeftMargin =
                std::stoi(host::Utf16ToUtf8(line.substr(6)));
            continue;
        }
        if (line == u"#list") {
            // A one-level decimal list: the number, a tab, indents -360 and 360.
            list = NewAutoList(doc);
            list->SimpleList = 1;
            for (TListLevel& level : list->Levels) {
                // Built by count because a literal u"\0" would convert to an empty string.
                level.LevelText = std::u16string(1, u'\0');
                level.LevelParFormat.FirstIndent = -360;
            }
            // Left indents grow by 360 a level: 360, 720, 1080. With the first indent of -360 the
            // first lines start at 0, 360 and 720.
            for (size_t n = 0; n < list->Levels.size(); ++n)
                list->Levels[n].LevelParFormat.LeftIndent = int16_t(360 * (n + 1));
            continue;
        }
        if (line == u"#nolist") {
            list = nullptr;
            continue;
        }
        if (line.rfind(u"#style=", 0) == 0) {
            const std::u16string name = line.substr(7);
            style = doc.Styles().Find(name);
            if (style < 0) {
                // A missing style is created with bold as the one attribute set after clearing.
                // The index that Add assigned is read back from the style's own paragraph format
                // and applies to later plain lines, not to table cells.
                auto added = std::make_unique<TStyle>(&doc.Styles());
                added->Name = added->DisplayName = name;
                ClearCharFormat(added->CharFormat);
                ClearParFormat(added->ParFormat);
                added->CharFormat[CharAttr::Bold] = 1;
                style = doc.Styles().Add(std::move(added)).ParFormat.Style;
            }
            continue;
        }
        if (!line.empty() && line[0] == u'|' && !flatten) {
            std::vector<std::u16string> cells = Cells(line);
            TTableRow* row = doc.NewTableRow();
            row->Record.CellCount = int32_t(cells.size());
            for (size_t c = 0; c < cells.size(); ++c) {
                row->Record.Cells[c].Right = 1000 * int32_t(c + 1);
                std::u16string& cell = cells[c];
                // The merge sign is read before "!", so "^!a" is a bottom-aligned merge start with
                // text "a", while "!^a" keeps "^a" as its text. "^" sets both flags, "_" only
                // Merged.
                if (!cell.empty() && (cell[0] == u'^' || cell[0] == u'_')) {
                    row->Record.Cells[c].Merged = 1;
                    row->Record.Cells[c].MergeStart = cell[0] == u'^';
                    cell.erase(0, 1);
                }
                if (!cell.empty() && cell[0] == u'!') {
                    row->Record.Cells[c].VerticalAlignment = model::TCellVAlign::Bottom;
                    cell.erase(0, 1);
                }
                TPar& par = AddParagraph(doc);
                TableParFormat(par.Format());
                if (cell == u"@") {
                    TShape* shape = doc.Shapes().NewShape();
                    TParBuilder(par)
                        .Code(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())))
                        .Code(CodeType::CellEnd, 0);
                } else
                    TParBuilder(par).Text(cell).Code(CodeType::CellEnd, 0);
            }
            // The row's closing paragraph carries the handle of the record, which ties the cell
            // paragraphs before it to their widths and merges.
            TPar& marker = AddParagraph(doc);
            TableParFormat(marker.Format());
            TParBuilder(marker).Code(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
            lastWasRow = true;
            continue;
        }
        // A line with a leading bar gets here only when tables are flattened. "|a|b|" then gives
        // two paragraphs, and signs such as "^" stay in the text.
        std::vector<std::u16string> parts{line};
        if (!line.empty() && line[0] == u'|')
            parts = Cells(line);
        for (const std::u16string& part : parts) {
            TPar& par = AddTextParagraph(doc, part);
            par.Format().Style = int16_t(style);
            if (list)
                par.Format().List = uint32_t(list->Handle());
        }
        lastWasRow = false;
    }
    // A closing row gets an empty paragraph behind it, so the main text does not end inside a
    // table.
    if (lastWasRow)
        AddTextParagraph(doc, u"");
    const int32_t added = doc.StoryParagraphCount(TStory::Main) - before;
    if (added <= 0)
        return host::TError{"the fixture holds no paragraph"};
    DropFirstParagraphs(doc, before);
    // For "a" followed by "|b|c|" the count is 5: the text, two cells, the row marker and the
    // closing empty paragraph. The result is then 4.
    options.Result = added - 1;
    return host::TStatus::Ok();
}

std::vector<int32_t> TFakeClipboard::Formats() const
{
    std::vector<int32_t> formats;
    for (const auto& item : Items)
        formats.push_back(item.first);
    return formats;
}

bool TFakeClipboard::GetData(int32_t format, std::string& out) const
{
    // Misses are logged too. The first item of the format wins, and on a miss `out` is left as it
    // was.
    Asked.push_back(format);
    for (const auto& item : Items)
        if (item.first == format) {
            out = item.second;
            return true;
        }
    return false;
}

TDoc* TFakeTools::LoadEnvelopeStyleDocument()
{
    TDoc* doc = CreateDocWithoutWindow();
    for (int32_t id : {36, 37}) {
        auto style = std::make_unique<TStyle>(&doc->Styles());
        style->BuiltInId = id;
        style->Name = style->DisplayName = id == 36 ? u"envelope address" : u"envelope return";
        ClearCharFormat(style->CharFormat);
        ClearParFormat(style->ParFormat);
        style->CharFormat[CharAttr::Size] = id == 36 ? 28 : 20;
        doc->Styles().Add(std::move(style));
    }
    return doc;
}

bool TFakeTools::InsertDroppedFiles(TDoc& doc, const std::vector<std::u16string>& files)
{
    // Kept even when the drop is refused, so a test can see what was offered.
    DroppedFiles = files;
    if (!FilesHandled)
        return false;
    for (const std::u16string& file : files)
        actions::TypeText(doc, file);
    return true;
}

int32_t TFakeTools::ShowManualHyphenation(std::u16string_view word, model::TLanguageId,
                                          const std::vector<int32_t>&, int32_t, int32_t)
{
    AskedWords.emplace_back(word);
    // Answers are used up from the front; once they run out, the dialog counts as cancelled.
    if (Answers.empty())
        return ManualHyphenation::Cancel;
    const int32_t answer = Answers.front();
    Answers.pop_front();
    return answer;
}

TStructureFixture::TStructureFixture()
{
    // These flags live outside the fixture, so they are cleared here and again in the destructor
    // to keep one test's paste mode out of the next.
    PasteModeFlags() = 0;
}

TStructureFixture::~TStructureFixture()
{
    PasteModeFlags() = 0;
}

void TStructureFixture::SetTable(const std::vector<int>& cells)
{
    SetText({u"end"});
    TDoc& doc = *Doc;
    std::vector<std::unique_ptr<TPar>> built;
    int32_t at = 0;
    for (size_t r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r]; ++c) {
            // Inserting at a growing index pushes "end" down. For {2, 1} the paragraphs become
            // "0.0", "0.1", marker, "1.0", marker, "end".
            TPar& par = *doc.InsertParagraph(at++, TStory::Main, doc.CreateParagraph());
            TableParFormat(par.Format());
            const std::string label = std::to_string(r) + "." + std::to_string(c);
            TParBuilder(par).Text(host::Utf8ToUtf16(label)).Code(CodeType::CellEnd, 0);
        }
        TTableRow* row = doc.NewTableRow();
        row->Record.CellCount = cells[r];
        for (int c = 0; c < cells[r]; ++c)
            row->Record.Cells[size_t(c)].Right = 1000 * (c + 1);
        TPar& marker = *doc.InsertParagraph(at++, TStory::Main, doc.CreateParagraph());
        TableParFormat(marker.Format());
        TParBuilder(marker).Code(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
    }
    doc.RenumberParagraphs(0);
    doc.ClearTableCaches();
    MakePosition(0, 0, doc.Select().Caret);
}

TSection& TStructureFixture::EndSectionWith(int32_t paragraph, std::u16string_view text)
{
    TSection* section = Doc->Sections().NewSection();
    Doc->Sections().AttachSection(Doc->Sections().DetachSection(section));
    TPar& ending = *Doc->Paragraph(paragraph);
    (void)ending.DeleteContent(0, ending.Content().Size());
    // The old content went together with its end mark; the section end code now closes the
    // paragraph and names the section by its handle.
    TParBuilder(ending).Text(text).Code(CodeType::SectionEnd, int32_t(uint32_t(section->Handle())));
    Doc->RenumberParagraphs(0);
    // The content was written directly, so the ranges are marked stale by hand before the update
    // is asked to recompute them.
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    Doc->Sections().UpdateSectionRanges();
    return *section;
}

int32_t TStructureFixture::CellCount(int32_t row)
{
    std::vector<TTableRow*> rows;
    TDocRange table;
    Doc->TableRows(0, rows, table);
    return row < int32_t(rows.size()) ? rows[size_t(row)]->Record.CellCount : -1;
}

bool TStructureFixture::PasteRich(const std::string& lines, int32_t command, uint8_t options)
{
    TPasteData data;
    data.Kind = editing::TPasteKind::RichText;
    data.Command = command;
    data.Options = options;
    // The bytes are fixture lines rather than real rich text; the installed fake loader is what
    // reads them.
    data.Bytes = lines;
    return actions::Paste(*Doc, data);
}

} // namespace editing
