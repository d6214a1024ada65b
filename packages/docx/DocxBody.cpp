// The body of a DOCX part: paragraphs, runs, special characters, fields,
// hyperlinks, bookmarks, sections, headers and footers, notes, drop caps and
// text boxes.

#include "packages/PackageStreams.h"
#include "packages/docx/DocxReaderInternal.h"
#include "packages/docx/DocxVocabulary.h"
#include "packages/zip/ZipReader.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <cstring>

namespace packages {

using namespace model;

// Codes carry a signed 32-bit value, so the handle passes through uint32_t to keep its bits as
// they are.
static int32_t ValueOf(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

bool TDocxReader::TargetIsMainText() const
{
    return !m_doc.GetStateFlag(TStateFlag::TargetNotMainText);
}

bool TDocxReader::TargetInTable() const
{
    return m_doc.GetStateFlag(TStateFlag::TargetInTable);
}

// Looks through the whole stack, since a link or page reference inside the table of contents can
// be the innermost field. A field has no Field object before its "separate" or "end" mark, so one
// whose instruction is still being collected does not count; nor does a w:fldSimple, which is not
// put on this stack.
bool TDocxReader::TocFieldOpen() const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const TDocxOpenField& f) { return f.Field && f.Field->Code == FieldCode::Toc; });
}

files::TFieldPlace TDocxReader::Place() const
{
    return m_inHeader ? files::TFieldPlace::HeaderFooter : files::TFieldPlace::Body;
}

// ---- walking

void TDocxReader::ReadContainer(const TXML& element)
{
    for (const TXML& child : element.Children()) {
        // Tested before each child, so a failure deep inside one child also ends the loops of the
        // containers around it as the calls return.
        if (Failed())
            return;
        ReadBodyElement(child);
    }
}

/// Elements that hold properties or removed content: never walked for text.
static bool IsSkippedElement(std::string_view name)
{
    static constexpr std::string_view skipped[] = {
        "w:pPr",
        "w:rPr",
        "w:tblPr",
        "w:tblGrid",
        "w:trPr",
        "w:tcPr",
        "w:tblPrEx",
        "w:sectPr",
        "w:sdtPr",
        "w:sdtEndPr",
        "w:del",
        "w:moveFrom",
        "w:delText",
        "w:delInstrText",
        "w:customXmlPr",
        "w:smartTagPr",
        "w:commentReference",
        "w:numPr",
        "w:rPrChange",
        "w:pPrChange",
        "w:fldData",
        "w:ffData",
        // The reading over a ruby's base text: the model has no place for it, the base stays.
        "w:rt",
        "w:rubyPr",
    };
    return std::find(std::begin(skipped), std::end(skipped), name) != std::end(skipped);
}

// Revisions are read as if accepted: w:ins and w:moveTo are not in the skipped list, so their
// content is walked, while w:del and w:moveFrom are skipped. This only records on the load that
// such a thing was met.
void TDocxReader::NoteRevision(const TXML& element)
{
    static constexpr std::string_view revisions[] = {
        "w:ins",       "w:del",          "w:moveFrom",    "w:moveTo",          "w:rPrChange",
        "w:pPrChange", "w:sectPrChange", "w:tblPrChange", "w:trPrChange",      "w:tcPrChange",
        "w:cellIns",   "w:cellDel",      "w:cellMerge",   "w:numberingChange",
    };
    const std::string_view name = element.Name();
    if (name.size() > 4 && name[0] == 'w' && name[1] == ':' &&
        std::find(std::begin(revisions), std::end(revisions), name) != std::end(revisions))
        m_ctx.LeftOut |= files::LeftOut::AcceptedRevisions;
}

void TDocxReader::ReadBodyElement(const TXML& element)
{
    if (element.Name() == "crv:deep") {
        // Text the parser kept from below its deepest level: its lines, with line breaks.
        std::u16string_view text = element.Text;
        // Newlines at the end go first, so the kept text does not finish with empty lines.
        while (!text.empty() && text.back() == u'\n')
            text.remove_suffix(1);
        // For "a", a newline and "b" the first pass reads 0 to 1 and sets start to 2; the second
        // appends a line break, reads "b" and sets start to 4, past the size of 3. Empty text
        // makes one pass that reads nothing.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find(u'\n', start), text.size());
            if (start > 0)
                files::LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
            ReadText(text.substr(start, end - start));
            start = end + 1;
        }
        return;
    }
    switch (DocxElementId(element.Name())) {
    case DocxElement::P:
        ReadParagraph(element);
        return;
    case DocxElement::R:
        ReadRun(element);
        return;
    case DocxElement::T:
    case DocxElement::Br:
    case DocxElement::Tab:
    case DocxElement::Ptab:
    case DocxElement::NoBreakHyphen:
    case DocxElement::SoftHyphen:
    case DocxElement::FootnoteRef:
    case DocxElement::EndnoteRef:
    case DocxElement::Sym:
    case DocxElement::PgNum:
    case DocxElement::FootnoteReference:
    case DocxElement::EndnoteReference:
    case DocxElement::FldChar:
    case DocxElement::InstrText:
        // Run content may stand outside a run, so it goes to the run's own handler. Each of these
        // elements has a case there, so it does not come back here through that method's default.
        ReadRunChild(element);
        return;
    case DocxElement::FldSimple:
        ReadSimpleField(element);
        return;
    case DocxElement::Hyperlink:
        ReadHyperlink(element);
        return;
    case DocxElement::BookmarkStart:
        ReadBookmarkStart(element);
        return;
    case DocxElement::BookmarkEnd:
        ReadBookmarkEnd(element);
        return;
    case DocxElement::SectPr:
        // The body's own properties: those of the last section.
        if (m_current == &m_main && m_tableDepth == 0 && TargetIsMainText() && !TargetInTable() &&
            !m_inNote && !m_inHeader)
            ReadSectionProps(element);
        return;
    case DocxElement::Tbl:
        ReadTable(element);
        return;
    case DocxElement::Tr:
        ReadRow(element);
        return;
    case DocxElement::Tc:
        ReadCell(element);
        return;
    default:
        break;
    }
    // Has to come before the skip test, or removed text would be dropped without a record of it.
    NoteRevision(element);
    if (IsSkippedElement(element.Name()))
        return;
    if (element.Name() == "mc:AlternateContent") {
        ReadAlternateContent(element, false);
        return;
    }
    // An element not known here is treated as a mere wrapper: it is walked, so the paragraphs and
    // runs inside it are not lost.
    ReadContainer(element);
}

// ---- runs and text

void TDocxReader::EmitRunFormat()
{
    // Attributes that are on or off. A character style's nonzero value for one of these is written
    // as 1; the other attributes keep the style's value as it is.
    static constexpr bool Toggle[CharAttr::Count] = {false, false, true,  true,  true,  true,  false, false,
                                                     false, true,  true,  true,  true,  true,  true,  false,
                                                     false, false, false, false, false, false, false};
    const TStyleList& styles = *m_ctx.Styles;
    const int32_t charStyle = m_run[CharAttr::CharStyle];
    // The range test also turns away Unset, which is negative. An index that names a style of
    // another kind is ignored as well, so the run then takes its values from m_base.
    const TStyle* style = charStyle >= 0 && charStyle < styles.Count() &&
                                  styles.At(charStyle).Kind == model::StyleKind::Character
                              ? &styles.At(charStyle)
                              : nullptr;
    // Inside a table of contents the Hyperlink style gives neither its underline nor its colour,
    // so entries keep the look of their paragraph. The style's other attributes, and an underline
    // or colour set on the run itself, still apply.
    const bool tocHyperlink =
        style && TocFieldOpen() && host::EqualIgnoringAsciiCase(style->Name, u"Hyperlink");
    // Each attribute is resolved in turn from the run, its character style and m_base; if all are
    // unset, nothing is written. A code is appended only where the value differs from m_emitted,
    // which stands for the format in force at the end of the paragraph. Code that appends format
    // codes by another way must therefore keep m_emitted in step or restore the format itself.
    for (int a = CharAttr::Count - 1; a >= 0; --a) {
        int32_t value = m_run[a];
        if (value == Unset && style && a != CharAttr::CharStyle &&
            !(tocHyperlink && (a == CharAttr::Underline || a == CharAttr::Color))) {
            value = style->CharFormat[a];
            if (value != Unset && Toggle[a])
                value = value != 0 ? 1 : 0;
        }
        if (value == Unset)
            value = m_base[a];
        if (value == Unset || value == m_emitted[a])
            continue;
        value = ClampCharAttr(a, value);
        // Compared a second time because clamping can bring a differing value back to the one
        // already in force.
        if (value != m_emitted[a]) {
            m_ctx.Paragraph->AppendCode(uint8_t(a), value);
            m_emitted[a] = value;
        }
    }
}

void TDocxReader::ReadRun(const TXML& r)
{
    const std::vector<const TXML*> sources =
        m_tableDepth == 1 ? ConditionalStyleSources() : std::vector<const TXML*>();
    // The sources come strongest first, as the merging in ReadParagraph relies on. ReadRunProps
    // lets later values replace earlier ones, so here they are read back to front and the
    // strongest is read last.
    auto conditional = [&] {
        for (size_t i = sources.size(); i-- > 0;)
            ReadRunProps(m_run, sources[i]->FindChild("w:rPr"));
    };
    m_run = m_base;
    conditional();
    // A run that starts with its properties sets its format there.
    const TXML* first = r.FirstChild();
    if (!first || DocxElementId(first->Name()) != DocxElement::RPr)
        EmitRunFormat();
    for (const TXML& child : r.Children()) {
        if (Failed())
            return;
        if (DocxElementId(child.Name()) == DocxElement::RPr) {
            // Cleared, not set to m_base: an attribute the run does not give must stay unset, so
            // that EmitRunFormat can take it from the character style before it falls back to
            // m_base.
            ClearCharFormat(m_run);
            conditional();
            ReadRunProps(m_run, child);
            EmitRunFormat();
            continue;
        }
        ReadRunChild(child);
    }
}

void TDocxReader::ReadRunChild(const TXML& child)
{
    switch (DocxElementId(child.Name())) {
    case DocxElement::T:
        ReadText(child.Text);
        // After a note reference with w:customMarkFollows this text is the note's mark, so the
        // mark's field is closed right behind it. At other times the call does nothing.
        ClosePendingCustomMark();
        return;
    case DocxElement::Br:
        ReadBreak(child);
        return;
    case DocxElement::Tab:
    case DocxElement::Ptab:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
        return;
    case DocxElement::NoBreakHyphen:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::NoBreakHyphen);
        return;
    case DocxElement::SoftHyphen:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::OptionalHyphen);
        return;
    case DocxElement::FootnoteRef:
    case DocxElement::EndnoteRef:
        files::LoaderAppendParEnd(m_ctx, SpecialChar::AutoNoteNumber);
        return;
    case DocxElement::Sym:
        ReadSymbol(child);
        return;
    case DocxElement::PgNum:
        ReadPageNumber();
        return;
    case DocxElement::FootnoteReference:
        ReadNoteReference(child, 1);
        return;
    case DocxElement::EndnoteReference:
        ReadNoteReference(child, 2);
        return;
    case DocxElement::FldChar:
        ReadFieldChar(child);
        return;
    case DocxElement::InstrText:
        // The text goes to the innermost field while any field collects its instruction.
        if (std::any_of(m_fields.begin(), m_fields.end(),
                        [](const TDocxOpenField& f) { return f.Collecting; }))
            m_fields.back().Instruction += child.Text;
        // Instruction text met while no field is collecting is dropped; it must not show up as
        // text of the paragraph.
        return;
    case DocxElement::Drawing:
        ReadDrawing(child);
        return;
    case DocxElement::Pict:
    case DocxElement::Object:
        if (TShape* shape = ReadVmlPicture(child)) {
            m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
        } else {
            // Without a picture, the text is what can be kept. A text box is looked for exactly
            // two levels down, below whatever shape holds it; if there are several with content,
            // the last one is used.
            const TXML* box = nullptr;
            for (const TXML& c : child.Children())
                for (const TXML& d : c.Children())
                    if (d.Name() == "v:textbox" && !d.FindChild("w:txbxContent").IsNull())
                        box = &d.FindChild("w:txbxContent");
            if (box)
                InlineTextBoxContent(*box);
        }
        return;
    default:
        break;
    }
    if (child.Name() == "mc:AlternateContent") {
        ReadAlternateContent(child, true);
        return;
    }
    // Bookmarks, fields, hyperlinks and wrappers inside a run are handled as they are outside one.
    ReadBodyElement(child);
}

void TDocxReader::ReadAlternateContent(const TXML& element, bool inRun)
{
    const TXML& fallback = element.FindChild("mc:Fallback");
    if (!inRun) {
        // Outside a run each choice holds the same content: the fallback alone is read.
        const TXML& chosen = fallback.IsNull() ? element.FindChild("mc:Choice") : fallback;
        ReadContainer(chosen);
        return;
    }
    // In a run: a VML text box or picture of the fallback, else a drawing of the choice.
    const TXML& box = fallback.FindPath({"w:pict", "v:shape", "v:textbox", "w:txbxContent"});
    // Text boxes are tried before pictures, so that a shape with text gives its text and not just
    // its image.
    if (!box.IsNull()) {
        InlineTextBoxContent(box);
        return;
    }
    const TXML& rect = fallback.FindPath({"w:pict", "v:rect", "v:textbox", "w:txbxContent"});
    if (!rect.IsNull()) {
        InlineTextBoxContent(rect);
        return;
    }
    const TXML& pict = fallback.FindChild2("w:pict", "w:object");
    if (!pict.IsNull()) {
        if (TShape* shape = ReadVmlPicture(pict)) {
            m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
            return;
        }
    }
    // A drawing of the choice, else of the fallback: shapes, diagrams and charts draw nothing of
    // their own here, but their fallback often carries a picture of them.
    const size_t shapes = m_doc.Shapes().All().size();
    // Whether ReadDrawing produced anything is judged by its traces: a new shape in the document
    // or a longer paragraph. If both numbers are as before, the fallback's drawing gets its turn;
    // if either changed, reading it too would double the content.
    const size_t length = m_ctx.Paragraph->Content().Size();
    const TXML& drawing = element.FindPath({"mc:Choice", "w:drawing"});
    if (!drawing.IsNull())
        ReadDrawing(drawing);
    if (m_doc.Shapes().All().size() != shapes || m_ctx.Paragraph->Content().Size() != length)
        return;
    const TXML& fallbackDrawing = fallback.FindChild("w:drawing");
    if (!fallbackDrawing.IsNull())
        ReadDrawing(fallbackDrawing);
}

void TDocxReader::ReadText(std::u16string_view text)
{
    AppendReadText(m_ctx, text);
}

void TDocxReader::ReadBreak(const TXML& br)
{
    const std::string_view type = br.WAttr("type");
    int32_t kind = type == "column" ? SpecialChar::ColumnBreak
                   : type == "page" ? SpecialChar::PageBreak
                                    : SpecialChar::LineBreak;
    // Page and column breaks are kept only in the main text, outside tables and notes; elsewhere
    // they become line breaks, so the text on both sides stays apart. Headers need no test of
    // their own, because m_current points to their part while they are read.
    if (kind != SpecialChar::LineBreak &&
        (m_current != &m_main || !TargetIsMainText() || TargetInTable() || m_tableDepth != 0 || m_inNote))
        kind = SpecialChar::LineBreak;
    files::LoaderAppendParEnd(m_ctx, kind);
}

void TDocxReader::ReadSymbol(const TXML& sym)
{
    const std::string_view fontName = sym.WAttr("font");
    const int32_t font = fontName.empty() ? Unset : FontOfName(host::Utf8ToUtf16(fontName));
    // Written straight to the paragraph without touching m_emitted, which thus still holds the
    // font in force before the symbol and serves to restore it below.
    if (font != Unset)
        m_ctx.Paragraph->AppendCode(CharAttr::Font, font);
    const std::string_view code = sym.WAttr("char");
    uint32_t value = 0;
    // Eight hexadecimal digits are the most that fit the 32-bit value. "F0B7" grows through 0xF,
    // 0xF0 and 0xF0B to 0xF0B7, which is 61623.
    bool parsed = !code.empty() && code.size() <= 8;
    for (char c : code) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) {
            parsed = false;
            break;
        }
        value = value << 4 | uint32_t(d);
    }
    // Control characters are left out, and so are values above 0xFFFF, which do not fit one
    // char16_t.
    if (parsed && value >= 32 && value <= 0xFFFF)
        files::LoaderAppendChar(m_ctx, char16_t(value));
    // Done even when no character was appended, since the symbol's font code is already in the
    // paragraph.
    if (font != Unset)
        m_ctx.Paragraph->AppendCode(CharAttr::Font, m_emitted[CharAttr::Font]);
    // The custom mark of a note can be a symbol instead of text.
    ClosePendingCustomMark();
}

void TDocxReader::ReadPageNumber()
{
    TField* field = files::AddImportedField(m_ctx, FieldCode::Page, u"PAGE", Place());
    if (!field)
        return;
    // A field just added is the last entry of OpenObjects; CloseField clears that entry.
    const size_t index = m_ctx.OpenObjects.size() - 1;
    // Gives the field a result, as the text between its opening and closing codes.
    files::LoaderAppendChar(m_ctx, u'1');
    CloseField(*field, index, false);
}

// ---- fields

void TDocxReader::CloseField(TField& field, size_t openIndex, bool toPreviousWhenEmpty)
{
    // Say a field starts in paragraph 4 and its end mark comes when paragraph 5 is still empty:
    // the closing code goes to paragraph 4. Had the field started in 5, it would close in 5, since
    // its end may not come before its start. Index entries close where their end mark stands.
    TPar* target = m_ctx.Paragraph;
    // A field that ends at the start of an empty paragraph ended with the paragraph before,
    // unless it started in this one.
    if (toPreviousWhenEmpty && target->Length() == 0 && m_ctx.List->size() >= 2 &&
        field.Code != FieldCode::IndexEntry && field.Start.Paragraph < m_ctx.ParagraphIndex())
        target = (*m_ctx.List)[m_ctx.List->size() - 2].get();
    target->AppendCode(CodeType::ObjectClose, ValueOf(field));
    // The entry is set to null and not erased, because other open fields and bookmarks remember
    // their places in OpenObjects by index. The comparison with the field keeps a wrong index from
    // clearing another object's entry.
    if (openIndex < m_ctx.OpenObjects.size() && m_ctx.OpenObjects[openIndex] == &field)
        m_ctx.OpenObjects[openIndex] = nullptr;
}

void TDocxReader::ReadFieldChar(const TXML& fldChar)
{
    const std::string_view type = fldChar.Attr("w:fldCharType");
    auto collecting = [&] {
        return std::any_of(m_fields.begin(), m_fields.end(),
                           [](const TDocxOpenField& f) { return f.Collecting; });
    };
    if (type == "begin") {
        // One entry per "begin" mark. The field itself is made later, at "separate" or "end", when
        // its whole instruction has been collected.
        TDocxOpenField& field = m_fields.emplace_back();
        // A check box's state: what it is, else what it is by default.
        const TXML& checkBox = fldChar.FindPath({"w:ffData", "w:checkBox"});
        if (!checkBox.IsNull()) {
            const TXML& checked = checkBox.FindChild("w:checked");
            const TXML& byDefault = checkBox.FindChild("w:default");
            field.CheckBoxChecked = !checked.IsNull()     ? IsDocxOn(checked)
                                    : !byDefault.IsNull() ? IsDocxOn(byDefault)
                                                          : false;
        }
        return;
    }
    // A mark with no "begin" before it, or of an unknown type, is ignored.
    if (m_fields.empty() || (type != "separate" && type != "end"))
        return;
    TDocxOpenField& top = m_fields.back();
    // Cleared before the test below, so that the test sees only the fields around this one. With a
    // PAGE field inside the instruction of an IF field, the "separate" of PAGE finds IF still
    // collecting and makes no field; its "end" then removes the entry of PAGE, and IF is the
    // innermost again.
    top.Collecting = false;
    if (collecting()) {
        // A field inside an instruction: its own instruction goes, its result stays as text.
        if (type == "end")
            m_fields.pop_back();
        return;
    }
    auto make = [&] {
        top.Field = files::AddImportedFieldInstruction(m_ctx, top.Instruction, FieldCode::Any, Place());
        top.OpenIndex = m_ctx.OpenObjects.size() - 1;
    };
    if (type == "separate") {
        // A second "separate" mark must not make the field twice.
        if (!top.Field)
            make();
        return;
    }
    // An "end" with no "separate" before it: the field has an instruction but no result, and is
    // made only now.
    if (!top.Field) {
        make();
        // Other programs draw a check box themselves and leave its result empty: the box
        // becomes its character, as the RTF reader draws it.
        if (top.Field && top.Field->Code == FieldCode::FormCheckBox)
            files::LoaderAppendChar(m_ctx, top.CheckBoxChecked == true ? CheckedBoxChar : UncheckedBoxChar);
    } else if (top.Field->Start.Paragraph == m_ctx.ParagraphIndex() &&
               top.Field->Start.Offset == m_ctx.Paragraph->Length()) {
        // The field was made at "separate" and the paragraph has not moved since, so its result is
        // empty. It gets one character: a check box its drawn state, where an unknown state counts
        // as unchecked, and other fields a space.
        files::LoaderAppendChar(m_ctx, top.Field->Code == FieldCode::FormCheckBox
                                           ? (top.CheckBoxChecked == true ? CheckedBoxChar : UncheckedBoxChar)
                                           : u' ');
    }
    if (top.Field)
        CloseField(*top.Field, top.OpenIndex, true);
    // Popped even when no field could be made, to keep the stack in step with the marks.
    m_fields.pop_back();
}

void TDocxReader::ReadSimpleField(const TXML& fldSimple)
{
    TField* field = files::AddImportedFieldInstruction(m_ctx, host::Utf8ToUtf16(fldSimple.Attr("w:instr")),
                                                       FieldCode::Any, Place());
    // Meaningful only if the field was made; both uses of it come after the null test below.
    const size_t index = m_ctx.OpenObjects.size() - 1;
    // The place before the content is read. If paragraph and length are the same afterwards, the
    // field has no result and gets a space.
    const int32_t paragraph = m_ctx.ParagraphIndex();
    const int32_t length = m_ctx.Paragraph->Length();
    // Read before the null test, so the text is kept even when its field could not be made.
    ReadContainer(fldSimple);
    if (!field)
        return;
    if (m_ctx.ParagraphIndex() == paragraph && m_ctx.Paragraph->Length() == length)
        files::LoaderAppendChar(m_ctx, u' ');
    CloseField(*field, index, false);
}

void TDocxReader::ReadHyperlink(const TXML& hyperlink)
{
    bool external = false;
    const std::u16string target =
        host::Utf8ToUtf16(RelationshipTarget(*m_current, hyperlink.Attr("r:id"), external));
    const std::u16string location = host::Utf8ToUtf16(hyperlink.Attr("w:anchor"));
    const std::u16string tooltip = host::Utf8ToUtf16(hyperlink.Attr("w:tooltip"));
    // With neither a relationship target nor an anchor there is nothing to link to: the text is
    // read as if the hyperlink element were not there.
    if (target.empty() && location.empty()) {
        ReadContainer(hyperlink);
        return;
    }
    TField* field = files::AddImportedField(
        m_ctx, FieldCode::Hyperlink,
        BuildHyperlinkInstruction(target, location, tooltip.empty() ? nullptr : &tooltip), Place());
    const size_t index = m_ctx.OpenObjects.size() - 1;
    const int32_t paragraph = m_ctx.ParagraphIndex();
    const int32_t length = m_ctx.Paragraph->Length();
    ReadContainer(hyperlink);
    if (!field)
        return;
    if (m_ctx.ParagraphIndex() == paragraph && m_ctx.Paragraph->Length() == length)
        files::LoaderAppendChar(m_ctx, u' ');
    CloseField(*field, index, false);
}

// ---- bookmarks

void TDocxReader::ReadBookmarkStart(const TXML& start)
{
    if (m_inHeader || m_doc.GetStateFlag(TStateFlag::TargetHeaderFooter))
        return;
    std::u16string name = host::Utf8ToUtf16(start.Attr("w:name"));
    // Bookmark names are unique in the document: the first one read keeps the name, and a later
    // start with the same name, or with none, opens nothing.
    if (name.empty() || m_bookmarkNames.count(name))
        return;
    TField* bookmark = NewBookmark(m_doc, name);
    int64_t id = 0;
    ParseDocxInt(start.Attr("w:id"), id);
    // The size before the push is the index the bookmark is about to take; ReadBookmarkEnd finds
    // the field again through it.
    m_openBookmarks.emplace_back(id, m_ctx.OpenObjects.size());
    m_ctx.OpenObjects.push_back(bookmark);
    // Taken before the opening code is appended, so it is the place where the bookmark's content
    // begins.
    bookmark->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, ValueOf(*bookmark));
    m_bookmarkNames.insert(std::move(name));
}

void TDocxReader::ReadBookmarkEnd(const TXML& end)
{
    if (m_inHeader)
        return;
    int64_t id = 0;
    if (!ParseDocxInt(end.Attr("w:id"), id))
        return;
    // Searched from the newest entry, so if an id occurs twice, the bookmark opened last is closed
    // first.
    for (size_t i = m_openBookmarks.size(); i-- > 0;) {
        if (m_openBookmarks[i].first != id)
            continue;
        const size_t index = m_openBookmarks[i].second;
        m_openBookmarks.erase(m_openBookmarks.begin() + std::ptrdiff_t(i));
        if (index >= m_ctx.OpenObjects.size() || !m_ctx.OpenObjects[index])
            return;
        TField& bookmark = *m_ctx.OpenObjects[index];
        TPar* target = m_ctx.Paragraph;
        // Between the cells of a row, an end belongs to the row's own paragraph.
        const bool inRow = m_tableDepth == 1 && m_table.Row && !m_inCell;
        // As in CloseField, an end at the start of an empty paragraph closes the bookmark in the
        // paragraph before, unless the bookmark was opened at the start of this one.
        if (!inRow && target->Length() == 0 && m_ctx.List->size() >= 2 &&
            !files::ObjectOpenedAtParStart(m_ctx, bookmark))
            target = (*m_ctx.List)[m_ctx.List->size() - 2].get();
        target->AppendCode(CodeType::ObjectClose, ValueOf(bookmark));
        m_ctx.OpenObjects[index] = nullptr;
        return;
    }
}

// ---- paragraphs

void TDocxReader::ReadParagraph(const TXML& p)
{
    // A paragraph directly inside another one is not read. Stories and text boxes reset this flag
    // before they read their content, so their paragraphs do get through.
    if (m_inParagraph)
        return;
    m_inParagraph = true;
    TPar& par = *m_ctx.Paragraph;
    TParFormat& format = par.Format();
    // Text can already stand here, above all a drop cap, which leaves its paragraph open for the
    // next w:p. Then the page break setting is put back after the merging, and m_emitted is not
    // reset, because the codes already written are still in force.
    const bool continuing = par.Length() > 0;
    const int8_t pageBreak = format.PageBreakBefore;
    ClearParFormat(format);
    m_dropCapKind = m_dropCapLines = m_dropCapDistance = 0;
    const TXML& pPr = p.FindChild("w:pPr");
    // On only for the paragraph's own properties. The table style's formats below go through the
    // same ReadParagraphProps and must not be taken for them.
    m_bodyParagraphProps = true;
    ReadParagraphProps(format, pPr, true);
    m_bodyParagraphProps = false;

    const TStyleList& styles = *m_ctx.Styles;
    int32_t styleIndex =
        format.Style == UnsetWord ? m_defaultParagraphStyle : std::max<int32_t>(format.Style, 0);
    // An index out of range, or of a style that is not a paragraph style, falls back to the
    // default paragraph style and then to 0. Only an empty style list leaves the paragraph without
    // a style.
    if (styleIndex >= styles.Count() || styles.At(styleIndex).Kind != model::StyleKind::Paragraph)
        styleIndex = m_defaultParagraphStyle < styles.Count() ? m_defaultParagraphStyle : 0;
    const TStyle* style = styleIndex < styles.Count() ? &styles.At(styleIndex) : nullptr;
    format.Style = int16_t(styleIndex);
    // In a table with a style: the paragraph style, then the table style's formats, then the
    // document defaults (which the styles at the roots of the chains hold).
    const bool tableStyled = m_tableDepth == 1 && !m_table.Styles.empty() &&
                             size_t(styleIndex) < m_styleParsWithoutDefaults.size();
    // Merging fills only what is still unset, so the order of the steps is the order of strength:
    // the paragraph's own properties, its style, the style's list level, the table style's
    // conditional formats, and the document defaults last.
    if (style) {
        // In a styled table the style is taken without the document defaults; with them, a default
        // would fill an attribute before the table style could set it.
        TParFormat own = tableStyled ? m_styleParsWithoutDefaults[size_t(styleIndex)] : style->ResolvedPar;
        UnsetParAttr(own, ParAttr::Style);
        MergeParFormat(format, own);
        const TAutoList* list = TAutoList::FromHandle(ListOf(own));
        if (list && own.ListLevel != UnsetByte) {
            // A list has nine levels, 0 to 8. The level's own style and list reference are taken
            // out, since only its formatting is wanted here.
            TParFormat level = list->Level(std::clamp<int>(own.ListLevel, 0, 8)).LevelParFormat;
            UnsetParAttr(level, ParAttr::Style);
            UnsetParAttr(level, ParAttr::List);
            UnsetParAttr(level, ParAttr::ListLevel);
            MergeParFormat(format, level);
        }
    }
    // The paragraph's w:cnfStyle changes the table's condition, which ConditionalStyleSources uses
    // for the runs and the paragraph mark too. It is put back at the very end, so that it does not
    // reach the next paragraph.
    const std::string savedCondition = m_table.Condition;
    if (m_tableDepth == 1) {
        MergeCnfStyle(pPr.FindChild("w:cnfStyle"));
        // The conditional formats first: what is merged first wins.
        for (const TXML* source : ConditionalStyleSources()) {
            TParFormat conditional;
            ClearParFormat(conditional);
            ReadParagraphProps(conditional, source->FindChild("w:pPr"), true);
            UnsetParAttr(conditional, ParAttr::Style);
            MergeParFormat(format, conditional);
        }
    }
    if (style && tableStyled) {
        TParFormat withDefaults = style->ResolvedPar;
        UnsetParAttr(withDefaults, ParAttr::Style);
        MergeParFormat(format, withDefaults);
    }
    TParFormat defaults = m_ctx.DefaultPar;
    UnsetParAttr(defaults, ParAttr::Style);
    MergeParFormat(format, defaults);
    DropClearTabStops(format);
    if (continuing)
        format.PageBreakBefore = pageBreak;

    if (style)
        m_base = style->ResolvedChar;
    else
        ClearCharFormat(m_base);
    // Leaves no gap that the defaults can fill, so EmitRunFormat finds a value for what neither
    // the run nor its character style sets.
    FillUnsetCharAttrs(m_base, m_ctx.DefaultChar);
    if (!continuing)
        DefaultCharFormat(m_emitted);
    m_run = m_base;
    // The paragraph starts in its base format, and each run then writes only what differs from the
    // format before it.
    EmitRunFormat();

    ReadContainer(p);

    const bool dropCap = (m_dropCapKind == 1 || m_dropCapKind == 2) && m_ctx.Paragraph == &par &&
                         par.Length() > 0 && m_tableDepth == 0 && par.Format().InTable != 1 && !m_inNote &&
                         !m_inHeader && TargetIsMainText() && !TargetInTable();
    // A drop cap's paragraph is not ended, so the next w:p finds text in it and continues it; that
    // makes the letter and the text after it one paragraph. If a text box has moved the reader on
    // to another paragraph, the test fails and the paragraph ends as usual.
    if (dropCap)
        MakeDropCap();
    else
        EndParagraph(pPr);
    m_table.Condition = savedCondition;
    m_inParagraph = false;
}

void TDocxReader::EndParagraph(const TXML& pPr)
{
    // The paragraph mark has a format of its own, from the table style and the w:rPr of the
    // paragraph's properties. It has to be written before the end code it applies to.
    ClearCharFormat(m_run);
    if (m_tableDepth == 1) {
        const std::vector<const TXML*> sources = ConditionalStyleSources();
        for (size_t i = sources.size(); i-- > 0;)
            ReadRunProps(m_run, sources[i]->FindChild("w:rPr"));
    }
    ReadRunProps(m_run, pPr.FindChild("w:rPr"));
    EmitRunFormat();
    TPar& par = *m_ctx.Paragraph;
    const TXML& sectPr = pPr.FindChild("w:sectPr");
    if (!sectPr.IsNull() && m_current == &m_main && TargetIsMainText() && !TargetInTable() &&
        m_tableDepth == 0 && !m_inNote && !m_inHeader) {
        // Must come before NewSection: ReadSectionProps fills the last section of the document,
        // and until then that is the one ending here.
        ReadSectionProps(sectPr);
        TSection* last = m_doc.Sections().At(m_doc.Sections().Count() - 1);
        // The section's end code stands in place of the paragraph's, so this paragraph gets no
        // ParagraphEnd.
        par.AppendCode(CodeType::SectionEnd, int32_t(uint32_t(last->Handle())));
        TSection* next = m_doc.Sections().NewSection();
        next->SetDefaults();
    } else {
        files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
    }
    m_ctx.NewParagraph(par.Format());
    // Each paragraph's codes start from the default format, so what the last paragraph had in
    // force no longer counts.
    DefaultCharFormat(m_emitted);
}

void TDocxReader::MakeDropCap()
{
    TPar& par = *m_ctx.Paragraph;
    const TParFormat& format = par.Format();
    // A height is kept only for negative line spacing without a multiple: -480 gives -480, while
    // 480 gives 0.
    const int32_t exact = format.LineSpacingMultiple == 0 && format.LineSpacing < 0 ? format.LineSpacing : 0;
    TField* dropCap = NewFieldOfKind(m_doc, ObjectKind::DropCap);
    auto data = std::make_unique<TDropCapData>();
    data->Kind = uint8_t(m_dropCapKind);
    data->Lines = uint8_t(m_dropCapLines);
    data->Distance = uint16_t(m_dropCapDistance);
    data->Height = exact;
    dropCap->DropCapData = std::move(data);
    // The opening code goes in at position 0, ahead of what the paragraph already holds, and the
    // closing code is appended, so the drop cap takes in all of the content read so far.
    uint8_t code[CodeBytes];
    WriteCode(code, CodeType::ObjectOpen, ValueOf(*dropCap));
    (void)par.InsertContent(0, code, CodeBytes);
    par.AppendCode(CodeType::ObjectClose, ValueOf(*dropCap));
    // Every attribute is written, changed or not, so the text that continues this paragraph starts
    // from the default format whatever the drop cap used. m_emitted is set to the same values to
    // match.
    const TCharFormat& defaults = DefaultCharFormatRef();
    for (int a = 0; a < CharAttr::Count; ++a)
        par.AppendCode(uint8_t(a), defaults[a]);
    m_emitted = defaults;
}

// ---- sections

void TDocxReader::ReadSectionProps(const TXML& sectPr)
{
    // The properties go to the last section in the list. Those in a paragraph arrive before the
    // next section is made, those of the body after the last one was.
    TSection& section = *m_doc.Sections().At(m_doc.Sections().Count() - 1);
    // The document's note settings come first; a w:footnotePr or w:endnotePr below then changes
    // them for this section.
    section.Footnotes = m_defaultFootnotes;
    section.Endnotes = m_defaultEndnotes;
    TPageParams& page = section.PageParams;
    TSectionFormat& columns = section.Format;
    // A missing attribute leaves the target as it is, and the target is also the fallback for a
    // value that cannot be used.
    auto number = [](const TXML& e, const char* name, int32_t& target, int64_t low, int64_t high) {
        if (e.HasAttr(name))
            target = DocxIntOr(e.Attr(name), target, low, high);
    };
    for (const TXML& child : sectPr.Children()) {
        switch (DocxElementId(child.Name())) {
        case DocxElement::Cols: {
            if (child.HasAttr("w:equalWidth")) {
                const std::string_view equal = child.Attr("w:equalWidth");
                columns.EqualColumns = equal == "0" || equal == "false" || equal == "off" ? 0 : 1;
            }
            if (child.HasAttr("w:num"))
                columns.ColumnCount = DocxIntOr(child.Attr("w:num"), 1, 1, MaxColumns);
            if (child.HasAttr("w:sep")) {
                const std::string_view sep = child.Attr("w:sep");
                columns.LineBetween = sep == "1" || sep == "true" || sep == "on" ? 1 : 0;
            }
            if (child.HasAttr("w:space"))
                columns.Spacing = DocxIntOr(child.Attr("w:space"), 720, 0, DocxMaxTwips);
            // For unequal columns the w:col entries decide, not w:num. Entries without a width are
            // passed over and the others move up: widths of 3000, 0 and 5000 give two columns of
            // 3000 and 5000. With no usable entry there is one column.
            if (!columns.EqualColumns) {
                int count = 0;
                for (const TXML& col : child.Children()) {
                    if (col.Name() != "w:col" || count >= MaxColumns)
                        continue;
                    const int32_t width = DocxIntOr(col.Attr("w:w"), 0, 0, DocxMaxTwips);
                    if (width == 0)
                        continue;
                    columns.Columns[size_t(count)].Width = width;
                    columns.Columns[size_t(count)].SpaceAfter =
                        DocxIntOr(col.Attr("w:space"), 720, 0, DocxMaxTwips);
                    ++count;
                }
                columns.ColumnCount = std::max(count, 1);
            }
            break;
        }
        case DocxElement::FootnotePr:
            ReadNoteProps(child, section.Footnotes);
            break;
        case DocxElement::EndnotePr:
            ReadNoteProps(child, section.Endnotes);
            break;
        case DocxElement::HeaderReference:
        case DocxElement::FooterReference: {
            const bool header = DocxElementId(child.Name()) == DocxElement::HeaderReference;
            const std::string_view type = child.Attr("w:type");
            // Even pages use the left slots and first pages their own; every other type, and a
            // missing one, counts as the right-hand page.
            const int slot =
                type == "even"    ? (header ? HeaderFooterSlot::LeftHeader : HeaderFooterSlot::LeftFooter)
                : type == "first" ? (header ? HeaderFooterSlot::FirstHeader : HeaderFooterSlot::FirstFooter)
                                  : (header ? HeaderFooterSlot::RightHeader : HeaderFooterSlot::RightFooter);
            ReadHeaderFooter(slot, child.Attr("r:id"));
            break;
        }
        case DocxElement::LnNumType: {
            int64_t v = 0;
            if (child.HasAttr("w:countBy"))
                page.LineNumberCountBy =
                    ParseDocxInt(child.Attr("w:countBy"), v) && v >= 0 && v <= 100 ? int32_t(v) : 0;
            if (child.HasAttr("w:distance"))
                page.LineNumberDistance =
                    ParseDocxInt(child.Attr("w:distance"), v) && v >= 0 && v <= DocxMaxTwips ? int32_t(v) : 0;
            if (child.HasAttr("w:restart")) {
                const std::string_view restart = child.Attr("w:restart");
                page.LineNumberRestart = restart == "newSection" ? 1 : restart == "continuous" ? 2 : 0;
            }
            // The model's number is one higher than the file's: "0" gives 1 and "4" gives 5. A
            // value that cannot be read, or whose result would lie outside 1 to 32767, gives 1.
            if (child.HasAttr("w:start"))
                page.LineNumberStart = ParseDocxInt(child.Attr("w:start"), v) && v + 1 >= 1 && v + 1 <= 32767
                                           ? int32_t(v + 1)
                                           : 1;
            break;
        }
        case DocxElement::NoEndnote:
            page.EndnotesNotAtEnd = IsDocxOn(child) ? 1 : 0;
            break;
        case DocxElement::PgMar: {
            // Top and bottom margins may be negative in the file; the model gets their size
            // without the sign, so -1440 becomes 1440. The clamp comes before std::abs because the
            // smallest 64-bit number has no positive counterpart.
            auto absolute = [&](const char* name, int32_t& target) {
                int64_t v = 0;
                if (child.HasAttr(name) && ParseDocxInt(child.Attr(name), v))
                    target = int32_t(std::min<int64_t>(
                        std::abs(std::clamp<int64_t>(v, -DocxMaxTwips, DocxMaxTwips)), DocxMaxTwips));
            };
            absolute("w:top", page.TopMargin);
            absolute("w:bottom", page.BottomMargin);
            number(child, "w:left", page.LeftMargin, 0, DocxMaxTwips);
            number(child, "w:right", page.RightMargin, 0, DocxMaxTwips);
            number(child, "w:header", page.HeaderDistance, 0, DocxMaxTwips);
            number(child, "w:footer", page.FooterDistance, 0, DocxMaxTwips);
            break;
        }
        case DocxElement::PgNumType: {
            // The fallback of -1 lies outside the range of 0 to 32767, so it cannot be mistaken
            // for a real first page number.
            if (child.HasAttr("w:start"))
                section.PageNumberStart = DocxIntOr(child.Attr("w:start"), -1, 0, 32767);
            if (child.HasAttr("w:fmt")) {
                const std::string_view fmt = child.Attr("w:fmt");
                section.PageNumberFormat = fmt == "lowerLetter"   ? PageNumberFormat::LowerLetters
                                           : fmt == "upperLetter" ? PageNumberFormat::UpperLetters
                                           : fmt == "lowerRoman"  ? PageNumberFormat::LowerRoman
                                           : fmt == "upperRoman"  ? PageNumberFormat::UpperRoman
                                                                  : PageNumberFormat::Decimal;
            }
            break;
        }
        case DocxElement::PgSz:
            number(child, "w:w", page.PaperWidth, 1, DocxMaxTwips);
            number(child, "w:h", page.PaperHeight, 1, DocxMaxTwips);
            if (child.HasAttr("w:orient"))
                page.Orientation = child.Attr("w:orient") == "landscape" ? 1 : 0;
            break;
        case DocxElement::TitlePg:
            page.TitlePage = IsDocxOn(child) ? 1 : 0;
            break;
        case DocxElement::Type:
            // The file says of a section how it begins, the model of a section how it ends. The
            // type is therefore stored in the section before, and for the first section it has no
            // place to go. A missing or unknown value means a new page.
            if (m_doc.Sections().Count() >= 2) {
                const std::string_view value = child.WAttr("val");
                TSection& before = *m_doc.Sections().At(m_doc.Sections().Count() - 2);
                before.Format.BreakKind = value == "continuous" ? TBreakKind::Continuous
                                          : value == "evenPage" ? TBreakKind::EvenPage
                                          : value == "oddPage"  ? TBreakKind::OddPage
                                                                : TBreakKind::NewPage;
            }
            break;
        default:
            break;
        }
    }
}

// ---- headers and footers

class TDocxReader::TStoryScope {
public:
    // Turns the reader to another story, whose paragraphs go to the given list, and keeps the
    // state of the interrupted one. The list must outlive this object. m_current, m_inHeader and
    // m_inNote are not covered: the caller sets them and puts them back.
    TStoryScope(TDocxReader& reader, files::TParList& list)
        : m_reader(reader), m_list(reader.m_ctx.List), m_paragraph(reader.m_ctx.Paragraph),
          m_emitted(reader.m_emitted), m_base(reader.m_base), m_run(reader.m_run),
          m_inParagraph(reader.m_inParagraph), m_table(std::move(reader.m_table)),
          m_tableDepth(reader.m_tableDepth), m_fields(std::move(reader.m_fields))
    {
        // The moved-from table state and field stack are set to empty, so the new story starts
        // outside any table and field. m_ctx.Paragraph still points to the old paragraph, so the
        // caller has to make a new one before it reads anything.
        reader.m_table = TDocxTableState{};
        reader.m_tableDepth = 0;
        reader.m_fields.clear();
        reader.m_ctx.List = &list;
        DefaultCharFormat(reader.m_emitted);
        reader.m_inParagraph = false;
    }
    // Puts the interrupted story back on whatever way the block is left. The context's list and
    // paragraph go back together, since the loader appends to that paragraph and adds new ones to
    // that list.
    ~TStoryScope()
    {
        m_reader.m_ctx.List = m_list;
        m_reader.m_ctx.Paragraph = m_paragraph;
        m_reader.m_emitted = m_emitted;
        m_reader.m_base = m_base;
        m_reader.m_run = m_run;
        m_reader.m_inParagraph = m_inParagraph;
        m_reader.m_table = std::move(m_table);
        m_reader.m_tableDepth = m_tableDepth;
        m_reader.m_fields = std::move(m_fields);
    }
    TStoryScope(const TStoryScope&) = delete;
    TStoryScope& operator=(const TStoryScope&) = delete;

private:
    TDocxReader& m_reader;
    files::TParList* const m_list;
    TPar* const m_paragraph;
    const TCharFormat m_emitted;
    const TCharFormat m_base;
    const TCharFormat m_run;
    const bool m_inParagraph;
    TDocxTableState m_table;
    const int m_tableDepth;
    std::vector<TDocxOpenField> m_fields;
};

void TDocxReader::ReadHeaderFooter(int slot, std::string_view id)
{
    // Headers and footers are read only while the main part's own text is being read, so one
    // cannot be started from within another, a note or a table.
    if (m_current != &m_main || !TargetIsMainText() || TargetInTable() || m_inHeader || m_inNote)
        return;
    const TDocxPart part = OpenPartByRelationship(m_main, id, true);
    if (part.IsNull())
        return;
    TStateFlagScope flags(m_doc);
    // A header may hold tables even when the place that refers to it may not.
    flags.PushCleared(TStateFlag::TablesNotAllowed);
    m_inHeader = true;
    files::TParList list;
    TStoryScope scope(*this, list);
    TParFormat format = m_ctx.DefaultPar;
    TPar& first = *m_ctx.NewParagraph(format);
    TField* container = NewFieldOfKind(m_doc, ObjectKind::Container);
    // The container's opening code comes before all the content and its closing code after it, so
    // the field stored in the section's slot encloses the whole header or footer.
    first.AppendCode(CodeType::ObjectOpen, ValueOf(*container));
    m_current = &part;
    ReadContainer(*part.Root);
    // The part is local to this method, so m_current must not keep pointing to it.
    m_current = &m_main;
    // The empty paragraph after the last one goes, unless a table ends there: a table is always
    // followed by a paragraph.
    if (!list.empty() && list.back()->Length() == 0 && list.size() >= 2 &&
        list[list.size() - 2]->Format().InTable != 1)
        list.pop_back();
    if (!list.empty()) {
        TPar& last = *list.back();
        // The story must end outside a table, with a paragraph end before the container's closing
        // code.
        last.Format().InTable = 0;
        if (last.Length() == 0 || last.GetEndChar() != SpecialChar::ParagraphEnd)
            last.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
        last.AppendCode(CodeType::ObjectClose, ValueOf(*container));
        TSection& section = *m_doc.Sections().At(m_doc.Sections().Count() - 1);
        // A slot filled a second time takes the new container; the old one is only queued here, to
        // be deleted after the load.
        if (TField* old = section.HeadersFooters[size_t(slot)]; old && old != container)
            m_ctx.DeleteAfterLoad.push_back(old);
        section.HeadersFooters[size_t(slot)] = container;
        // The pointers move to the context's list, so the paragraphs themselves stay where they
        // are in memory.
        for (auto& paragraph : list)
            m_ctx.HeadersFooters.push_back(std::move(paragraph));
    } else {
        m_doc.Fields().DeleteField(container);
    }
    m_inHeader = false;
}

// ---- notes

void TDocxReader::ClosePendingCustomMark()
{
    if (!m_pendingCustomMark)
        return;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, ValueOf(*m_pendingCustomMark));
    m_pendingCustomMark = nullptr;
}

void TDocxReader::ReadNoteReference(const TXML& element, int kind)
{
    // A reference inside a note or header, or outside the main text, is left out with its note.
    if (m_current != &m_main || !TargetIsMainText() || m_inNote || m_inHeader)
        return;
    const TDocxPart& notes = kind == 2 ? m_endnotes : m_footnotes;
    TStateFlagScope flags(m_doc);
    flags.PushCleared(TStateFlag::TablesNotAllowed);
    // An earlier custom mark that no text followed is still open; it has to close before the next
    // mark opens.
    ClosePendingCustomMark();
    m_inNote = true;
    TField* mark = NewFieldOfKind(m_doc, ObjectKind::NoteReference);
    const std::string_view custom = element.Attr("w:customMarkFollows");
    const bool automatic = !(custom == "1" || custom == "true" || custom == "on");
    if (automatic)
        mark->Flags |= FieldFlag::AutoNumbered;
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, ValueOf(*mark));
    // An automatic mark is complete at once: its code stands for the number. A custom mark stays
    // open, for its text is still to come in the run content after the reference.
    if (automatic) {
        files::LoaderAppendParEnd(m_ctx, SpecialChar::AutoNoteNumber);
        m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, ValueOf(*mark));
    }

    files::TParList list;
    TField* note = NewFieldOfKind(m_doc, ObjectKind::Note);
    {
        // The inner block ends the scope early, so that the reader is back in the main text for
        // what follows it.
        TStoryScope scope(*this, list);
        TPar& first = *m_ctx.NewParagraph(m_ctx.DefaultPar);
        // The mark in the text and the note in its story are two fields, each pointing to the
        // other.
        note->Partner = mark;
        mark->Partner = note;
        first.AppendCode(CodeType::ObjectOpen, ValueOf(*note));
        m_current = &notes;
        const std::string_view id = element.Attr("w:id");
        const char* entryName = kind == 2 ? "w:endnote" : "w:footnote";
        // Ids are compared as text and the first match is read. If no entry matches, the note's
        // first paragraph stays empty and is filled in below.
        for (const TXML& entry : notes.Root->Children())
            if (entry.Name() == entryName && entry.Attr("w:id") == id) {
                ReadContainer(entry);
                break;
            }
        m_current = &m_main;
        if (list.size() >= 2 && list.back()->Length() == 0 && list[list.size() - 2]->Format().InTable != 1)
            list.pop_back();
        TPar& last = *list.back();
        // A note left empty, or one ending with a table, gets a last paragraph with a space and an
        // end. The loader calls write to m_ctx.Paragraph, which is this paragraph because it was
        // not removed above.
        if (last.Length() == 0) {
            files::LoaderAppendChar(m_ctx, u' ');
            files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        }
        last.Format().InTable = 0;
        last.AppendCode(CodeType::ObjectClose, ValueOf(*note));
    }
    note->NoteKind = mark->NoteKind = kind == 2 ? 1 : 0;
    files::TParList& story = kind == 2 ? m_ctx.Endnotes : m_ctx.Footnotes;
    for (auto& paragraph : list)
        story.push_back(std::move(paragraph));
    m_inNote = false;
    // Set only after the note's own content has been read. Set earlier, the first text inside the
    // note would close the mark in the wrong story.
    if (!automatic)
        m_pendingCustomMark = mark;
}

// ---- text boxes

void TDocxReader::InlineTextBoxContent(const TXML& txbxContent)
{
    TStateFlagScope flags(m_doc);
    flags.Push(TStateFlag::TablesNotAllowed);
    // The state is saved by hand and not with a TStoryScope, because the content becomes part of
    // the anchoring text: the open fields and the table state stay in force while it is read.
    TPar* const remembered = m_ctx.Paragraph;
    files::TParList* const savedList = m_ctx.List;
    const TCharFormat savedEmitted = m_emitted;
    const TCharFormat savedBase = m_base;
    const TCharFormat savedRun = m_run;
    const bool savedInParagraph = m_inParagraph;
    files::TParList list;
    m_ctx.List = &list;
    m_ctx.NewParagraph(remembered->Format());
    DefaultCharFormat(m_emitted);
    m_inParagraph = false;
    ReadContainer(txbxContent);
    m_ctx.List = savedList;
    m_ctx.Paragraph = remembered;
    // Needed before the EmitRunFormat call at the end, which resolves the anchoring run's format
    // from these two. m_emitted is left alone here, as its right value depends on whether the box
    // gave any text.
    m_base = savedBase;
    m_run = savedRun;
    m_inParagraph = savedInParagraph;
    if (list.size() >= 1 && list.back()->Length() == 0)
        list.pop_back();
    if (list.empty()) {
        // Nothing was appended to the anchoring paragraph, so the format noted before is still the
        // one in force there.
        m_emitted = savedEmitted;
        return;
    }
    // The paragraphs join the anchoring one, so they must agree with it on lying in a table.
    const int8_t inTable = remembered->Format().InTable;
    for (auto& paragraph : list)
        paragraph->Format().InTable = inTable;
    // The text box's first paragraph continues the anchoring one, from the default format.
    const TCharFormat& defaults = DefaultCharFormatRef();
    for (int a = 0; a < CharAttr::Count; ++a)
        remembered->AppendCode(uint8_t(a), defaults[a]);
    // The paragraph's own elements, appended one by one: they come from this load.
    AppendStreamElements(*remembered, list.front()->Content());
    // The joined paragraph runs on to the end mark of the box's first paragraph, so it takes that
    // paragraph's format.
    remembered->Format() = list.front()->Format();
    const TParFormat format = remembered->Format();
    // Starts at 1: the content of the first paragraph has been copied, and the paragraph itself
    // goes with the local list.
    for (size_t i = 1; i < list.size(); ++i)
        m_ctx.List->push_back(std::move(list[i]));
    // What follows the box in the anchoring paragraph goes into a new paragraph behind the box's
    // last one, in the same format.
    m_ctx.NewParagraph(format);
    // The rest of the anchoring paragraph starts from the default format again.
    DefaultCharFormat(m_emitted);
    EmitRunFormat();
}

} // namespace packages
