// OpenDocument notes, text fields, bookmarks, hyperlinks and tables of contents.

#include "packages/PackageStreams.h"
#include "packages/odt/OdtReaderInternal.h"
#include "packages/odt/OdtVocabulary.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/Keywords.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <charconv>

namespace packages {

using namespace model;

// Stream codes carry a 32-bit signed value, so the handle is narrowed through uint32_t to keep its
// low 32 bits unchanged.
static int32_t OdtHandleValue(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

// ---- notes

void TOdtReader::AppendCitation(const TXML& citation, bool automatic, host::TMemory* prefix)
{
    if (automatic) {
        if (prefix)
            AppendRunCode(*prefix, CodeType::Special, SpecialChar::AutoNoteNumber);
        else
            files::LoaderAppendParEnd(m_ctx, SpecialChar::AutoNoteNumber);
        return;
    }
    std::u16string text;
    for (const TXML& child : citation.Children())
        if (child.Name() == "content:crv")
            text += child.Text;
    if (text.empty())
        text = citation.Text;
    // Characters that have a special meaning in the content stream become spaces, so that a label
    // cannot be taken for structure such as a paragraph end.
    for (char16_t& c : text)
        if (files::SpecialKindOfChar(c) != 0)
            c = u' ';
    // A label without text still needs something visible between the mark's open and close codes.
    if (text.empty())
        text = u"?";
    if (prefix)
        AppendRunText(*prefix, text);
    else
        files::LoaderAppendText(m_ctx, text);
}

// Builds three linked objects: a reference in the running text, the note that wraps its own
// paragraphs, and a mark that repeats the citation at the note's start. The body is walked into a
// separate list, with the reader's state set aside, and the finished paragraphs then join the
// footnote or endnote story.
void TOdtReader::ReadNote(const TXML& element)
{
    if (!element.HasAttr("text:note-class"))
        return;
    // Notes inside headers, footers and notes, and in content for another story, are dropped.
    if (m_mode != TOdtMode::Body || m_doc.GetStateFlag(TStateFlag::TargetNotMainText))
        return;
    // Any class other than "footnote" is read as an endnote.
    const bool endnote = element.Attr("text:note-class") != "footnote";
    const TXML& citation = element.FindChild("text:note-citation");
    const bool automatic = !citation.HasAttr("text:label");
    const bool savedInParagraph = m_inParagraph;
    m_inParagraph = false;

    TField* mark = NewFieldOfKind(m_doc, ObjectKind::NoteReference);
    if (automatic)
        mark->Flags |= FieldFlag::AutoNumbered;
    TPar& anchor = *m_ctx.Paragraph;
    anchor.AppendCode(CodeType::ObjectOpen, OdtHandleValue(*mark));
    // The position codes are written only if the text is not raised already. Afterwards m_emitted
    // records position 0, so the next format comparison starts from what the stream really holds
    // and can bring back another position.
    const bool raise = m_emitted[CharAttr::VerticalPosition] != 1;
    if (raise)
        anchor.AppendCode(CharAttr::VerticalPosition, 1);
    AppendCitation(citation, automatic, nullptr);
    if (raise) {
        anchor.AppendCode(CharAttr::VerticalPosition, 0);
        m_emitted[CharAttr::VerticalPosition] = 0;
    }
    anchor.AppendCode(CodeType::ObjectClose, OdtHandleValue(*mark));

    TField* note = NewFieldOfKind(m_doc, ObjectKind::Note);
    TField* ownMark = NewFieldOfKind(m_doc, ObjectKind::NoteMark);
    // The reference and the note point at each other, and both carry the same kind: 1 for an
    // endnote, 0 for a footnote.
    note->Partner = mark;
    mark->Partner = note;
    note->NoteKind = mark->NoteKind = endnote ? 1 : 0;
    // The opening codes are collected before the body is read, because the paragraph that will
    // hold them does not exist yet. The note's object stays open here and is closed in its last
    // paragraph.
    auto prefix = std::make_unique<host::TMemory>();
    AppendRunCode(*prefix, CodeType::ObjectOpen, OdtHandleValue(*note));
    AppendRunCode(*prefix, CodeType::ObjectOpen, OdtHandleValue(*ownMark));
    AppendRunCode(*prefix, CharAttr::VerticalPosition, 1);
    AppendCitation(citation, automatic, prefix.get());
    AppendRunCode(*prefix, CharAttr::VerticalPosition, 0);
    AppendRunCode(*prefix, CodeType::ObjectClose, OdtHandleValue(*ownMark));

    // All of this state belongs to the paragraph around the note. It is saved before the body is
    // walked and put back afterwards, so lists and formatting inside the note do not leak into the
    // text that follows.
    files::TParList* const savedList = m_ctx.List;
    TPar* const savedParagraph = m_ctx.Paragraph;
    const TCharFormat current = m_current, base = m_base, emitted = m_emitted;
    TAutoList* const list = m_list;
    const int32_t depth = m_listDepth;
    const bool firstOfItem = m_firstOfItem;
    const TOdtMode savedMode = m_mode;
    m_list = nullptr;
    m_listDepth = -1;
    m_firstOfItem = false;
    m_mode = endnote ? TOdtMode::Endnote : TOdtMode::Footnote;
    files::TParList paragraphs;
    // The context now points at a local list. It must point back at the saved one before this
    // method returns, or it would refer to a destroyed object.
    m_ctx.List = &paragraphs;
    m_ctx.NewParagraph(m_ctx.DefaultPar);
    m_notePrefix = std::move(prefix);
    Walk(element.FindChild("text:note-body"));
    if (m_notePrefix) {
        // A body without paragraphs: the note's marks, a space and the paragraph end.
        TPar& only = *m_ctx.Paragraph;
        AppendStreamElements(only, *m_notePrefix);
        m_notePrefix.reset();
        files::LoaderAppendChar(m_ctx, u' ');
        files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
        m_ctx.NewParagraph(m_ctx.DefaultPar);
    }
    // A trailing empty paragraph is dropped, but one paragraph is always kept to take the closing
    // code.
    if (paragraphs.size() >= 2 && paragraphs.back()->Length() == 0)
        paragraphs.pop_back();
    TPar& last = *paragraphs.back();
    // The paragraph that closes the note is marked as outside a table, even if the body ended with
    // one.
    last.Format().InTable = 0;
    last.AppendCode(CodeType::ObjectClose, OdtHandleValue(*note));
    m_ctx.List = savedList;
    m_ctx.Paragraph = savedParagraph;
    m_current = current;
    m_base = base;
    m_emitted = emitted;
    m_list = list;
    m_listDepth = depth;
    m_firstOfItem = firstOfItem;
    m_mode = savedMode;
    m_inParagraph = savedInParagraph;
    files::TParList& story = endnote ? m_ctx.Endnotes : m_ctx.Footnotes;
    // Moving the owning pointers leaves the paragraphs themselves at the same addresses.
    for (auto& paragraph : paragraphs)
        story.push_back(std::move(paragraph));
}

// ---- fields

void TOdtReader::CloseObject(TField& field, bool toPreviousWhenEmpty)
{
    TPar* target = m_ctx.Paragraph;
    if (toPreviousWhenEmpty && target->Length() == 0 && m_ctx.List->size() >= 2)
        target = (*m_ctx.List)[m_ctx.List->size() - 2].get();
    target->AppendCode(CodeType::ObjectClose, OdtHandleValue(field));
    for (size_t i = m_ctx.OpenObjects.size(); i-- > 0;)
        if (m_ctx.OpenObjects[i] == &field) {
            // The entry is set to null rather than erased, so the other entries keep their
            // positions; loops over this list have to expect nulls.
            m_ctx.OpenObjects[i] = nullptr;
            break;
        }
}

TField* TOdtReader::BeginField(int code, std::u16string_view instruction)
{
    const files::TFieldPlace place =
        m_mode == TOdtMode::HeaderFooter ? files::TFieldPlace::HeaderFooter : files::TFieldPlace::Body;
    return files::AddImportedField(m_ctx, code, instruction, place);
}

// Reads the element's content as the field's result and closes the field. With a null field the
// content still arrives, as ordinary text.
void TOdtReader::EndField(const TXML& element, TField* field)
{
    const TPar* paragraph = m_ctx.Paragraph;
    const int32_t length = paragraph->Length();
    Walk(element);
    if (!field)
        return;
    // Same paragraph and same length mean that nothing was added, so a space is written to keep
    // the result from being empty.
    if (m_ctx.Paragraph == paragraph && paragraph->Length() == length)
        files::LoaderAppendChar(m_ctx, u' ');
    CloseObject(*field, true);
}

// Turns a field element into an instruction string plus its stored result. The element is looked
// up in the table, its attributes become switches, and BeginField and EndField enclose the
// content. An element without an entry is walked as plain content.
void TOdtReader::ReadField(const TXML& element, int name)
{
    const std::string_view element_ = OdtNameAt(name);
    struct TFieldOfElement {
        std::string_view Element;
        int Code;
        char Switch; // 'n' number format, 'd' date picture, 0 none
    };
    // Dates and times of the same event share a code, for example 21 for both creation entries;
    // what sets them apart is the picture taken from their data style.
    static constexpr TFieldOfElement Table[] = {
        {"text:page-number", FieldCode::Page, 'n'},
        {"text:page-count", 26, 'n'},
        {"text:word-count", 27, 'n'},
        {"text:character-count", 28, 'n'},
        {"text:date", FieldCode::Date, 'd'},
        {"text:time", FieldCode::Time, 'd'},
        {"text:creation-date", 21, 'd'},
        {"text:creation-time", 21, 'd'},
        {"text:modification-date", 22, 'd'},
        {"text:modification-time", 22, 'd'},
        {"text:print-date", 23, 'd'},
        {"text:print-time", 23, 'd'},
        {"text:title", 15, 0},
        {"text:subject", 16, 0},
        {"text:initial-creator", 17, 0},
        {"text:keywords", 18, 0},
        {"text:description", 19, 0},
        {"text:creator", 20, 0},
        {"text:file-name", 29, 0},
        {"text:chapter", FieldCode::StyleRef, 0},
        {"text:table-of-content", FieldCode::Toc, 0},
    };
    const TFieldOfElement* entry = nullptr;
    for (const TFieldOfElement& e : Table)
        if (e.Element == element_)
            entry = &e;
    if (!entry) {
        Walk(element);
        return;
    }
    std::u16string instruction(FieldCodeName(entry->Code));
    if (entry->Switch == 'n' && element.HasAttr("style:num-format")) {
        instruction += u" \\* ";
        instruction += OdtNumberSwitch(OdtNumFormatKind(element.Attr("style:num-format")));
    } else if (entry->Switch == 'd' && element.HasAttr("style:data-style-name")) {
        const std::u16string picture =
            OdtDateStylePicture(*m_content, *m_styles, element.Attr("style:data-style-name"));
        // The picture is escaped because it is placed between quotes in the instruction.
        instruction += u" \\@ \"" + EscapeFieldText(picture) + u"\"";
    } else if (entry->Code == FieldCode::FileName && element.Attr("text:display") == "full") {
        instruction += u" \\p";
    } else if (entry->Code == FieldCode::StyleRef) {
        const std::string_view level = element.Attr("text:outline-level");
        instruction +=
            u" \"Heading " + host::Utf8ToUtf16(level.empty() ? std::string_view("1") : level) + u"\"";
        // The style name written here is provisional: level 2 gives "Heading 2", and
        // ResolveChapterFields later replaces it with the style the document uses for that level.
        m_chapterField = true;
    } else if (entry->Code == FieldCode::Toc) {
        instruction += u" \\h \\o \"1-9\"";
        int64_t limit = 9;
        const std::string_view text =
            element.FindChild("text:table-of-content-source").Attr("text:outline-level");
        // The instruction keeps the range 1-9, while the source's own limit is held separately for
        // LinkTocEntries: "3" gives 3, "12" is clamped to 9, and text that does not parse gives 9.
        if (std::from_chars(text.data(), text.data() + text.size(), limit).ec != std::errc())
            limit = 9;
        m_tocLevelLimit = int32_t(std::clamp<int64_t>(limit, 0, 9));
    }
    TField* field = BeginField(entry->Code, instruction);
    // While this is set, ReadHyperlink leaves out the link colour and underline. The earlier value
    // is restored, not just cleared, so a field inside a table of contents does not end that
    // state.
    const bool savedToc = m_inToc;
    if (entry->Code == FieldCode::Toc)
        m_inToc = true;
    EndField(element, field);
    m_inToc = savedToc;
}

// ---- bookmarks

void TOdtReader::ReadBookmark(const TXML& element, int name)
{
    const std::string_view kind = OdtNameAt(name);
    const std::u16string bookmarkName = host::Utf8ToUtf16(element.Attr("text:name"));
    if (kind == "text:bookmark-end") {
        // Searches from the most recently opened object and skips entries that were set to null on
        // closing.
        for (size_t i = m_ctx.OpenObjects.size(); i-- > 0;) {
            TField* open = m_ctx.OpenObjects[i];
            if (!open || open->Kind != ObjectKind::Bookmark || open->Text != bookmarkName)
                continue;
            TPar* target = m_ctx.Paragraph;
            // In a paragraph that is still empty, the close code goes to the paragraph before,
            // unless the bookmark was opened at the start of this one; then the close has to stay
            // behind its open code.
            if (target->Length() == 0 && m_ctx.List->size() >= 2 &&
                !files::ObjectOpenedAtParStart(m_ctx, *open))
                target = (*m_ctx.List)[m_ctx.List->size() - 2].get();
            target->AppendCode(CodeType::ObjectClose, OdtHandleValue(*open));
            m_ctx.OpenObjects[i] = nullptr;
            return;
        }
        return;
    }
    // Names must be unique, both among those already read and against those of the target
    // document, so a repeated name is dropped. Headers and footers take no bookmarks.
    if (m_mode == TOdtMode::HeaderFooter || m_doc.GetStateFlag(TStateFlag::TargetHeaderFooter) ||
        bookmarkName.empty() || m_bookmarkNames.count(bookmarkName) ||
        std::find(m_ctx.TargetBookmarkNames.begin(), m_ctx.TargetBookmarkNames.end(), bookmarkName) !=
            m_ctx.TargetBookmarkNames.end())
        return;
    m_bookmarkNames.insert(bookmarkName);
    TField* bookmark = NewBookmark(m_doc, bookmarkName);
    // The position is taken before the open code is appended, so it points at that code and not
    // behind it.
    bookmark->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, OdtHandleValue(*bookmark));
    if (kind == "text:bookmark")
        m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, OdtHandleValue(*bookmark));
    else
        m_ctx.OpenObjects.push_back(bookmark);
}

// ---- hyperlinks

void TOdtReader::ReadHyperlink(const TXML& element)
{
    if (!element.HasAttr("xlink:href")) {
        Walk(element);
        return;
    }
    const std::u16string href = host::Utf8ToUtf16(element.Attr("xlink:href"));
    // Splits at the first "#": "a.html#top" gives "a.html" and "top", and "#top" gives an empty
    // target. Without one, substr with npos keeps the whole address as the target.
    const size_t hash = href.find(u'#');
    const std::u16string target = href.substr(0, hash);
    const std::u16string location = hash == std::u16string::npos ? std::u16string() : href.substr(hash + 1);
    TField* field = BeginField(FieldCode::Hyperlink, BuildHyperlinkInstruction(target, location, nullptr));
    // The level limit is stored with the link, because a later table of contents may change
    // m_tocLevelLimit before LinkTocEntries runs.
    if (field)
        m_links.emplace_back(field, m_tocLevelLimit);
    const TCharFormat savedBase = m_base, savedCurrent = m_current;
    if (!m_inToc) {
        editing::TEditingOptions& options = editing::Services().Options();
        m_current[CharAttr::Underline] = options.HyperlinkUnderline();
        m_current[CharAttr::Color] = options.HyperlinkColor();
    }
    // The format codes are written before the length is measured; otherwise they would count as
    // content and an empty link would not get its space.
    EmitCharFormat();
    const TPar* paragraph = m_ctx.Paragraph;
    const int32_t length = paragraph->Length();
    Walk(element);
    if (m_ctx.Paragraph == paragraph && paragraph->Length() == length)
        files::LoaderAppendChar(m_ctx, u' ');
    m_base = savedBase;
    m_current = savedCurrent;
    // The earlier format is restored before the close code, so the change back lies inside the
    // link's object.
    EmitCharFormat();
    if (field)
        CloseObject(*field, false);
}

// ---- after the body

void TOdtReader::LinkTocEntries()
{
    std::vector<std::pair<TField*, int32_t>> links;
    for (const auto& [field, limit] : m_links) {
        std::u16string target, location;
        ParseHyperlinkInstruction(field->Text, target, location, nullptr);
        // "|outline" has 8 characters, so a longer location has some text before it. A location
        // that is itself a bookmark already works and is left alone.
        if (location.size() > 8 && location.ends_with(u"|outline") && !m_bookmarkNames.count(location))
            links.emplace_back(field, limit);
    }
    size_t next = 0;
    int counter = 0;
    files::TParList& main = m_ctx.Main;
    for (size_t p = 0; p < main.size() && next < links.size(); ++p) {
        TPar& paragraph = *main[p];
        // Levels count from 0, so a limit of 3 accepts levels 0, 1 and 2. A heading beyond the
        // limit is passed over without using up the link.
        if (paragraph.Format().OutlineLevel == UnsetByte ||
            paragraph.Format().OutlineLevel >= links[next].second)
            continue;
        std::u16string name;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
        // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
        do
            name = u"h" + host::Utf8ToUtf16(std::to_string(++counter));
        while (m_bookmarkNames.count(name));
#pragma GCC diagnostic pop
        m_bookmarkNames.insert(name);
        TField* bookmark = NewBookmark(m_doc, name);
        bookmark->Start = TDocPosition{int32_t(p), 0};
        // The open and close codes are inserted together at the start of the heading, which makes
        // a bookmark that encloses no text.
        uint8_t codes[2 * CodeBytes];
        WriteCode(codes, CodeType::ObjectOpen, OdtHandleValue(*bookmark));
        WriteCode(codes + CodeBytes, CodeType::ObjectClose, OdtHandleValue(*bookmark));
        (void)paragraph.InsertContent(0, codes, sizeof codes);
        TField& link = *links[next].first;
        std::u16string target, location, tooltip;
        ParseHyperlinkInstruction(link.Text, target, location, &tooltip);
        link.Text = BuildHyperlinkInstruction(target, name, tooltip.empty() ? nullptr : &tooltip);
        ++next;
    }
}

// Points chapter fields at the styles that really serve as headings. It counts the main text's
// paragraphs per style, picks the most used style for each outline level, and rewrites each
// matching STYLEREF instruction.
void TOdtReader::ResolveChapterFields()
{
    const TStyleList& styles = *m_ctx.Styles;
    std::vector<int64_t> counts(size_t(styles.Count()), 0);
    for (const auto& paragraph : m_ctx.Main) {
        const int32_t style = paragraph->Format().Style;
        if (style >= 0 && style < styles.Count() && styles.At(style).ResolvedPar.OutlineLevel != 9)
            ++counts[size_t(style)];
    }
    int32_t chosen[9];
    int64_t best[9];
    std::fill(std::begin(chosen), std::end(chosen), -1);
    std::fill(std::begin(best), std::end(best), 0);
    // Counting down with a strict comparison settles ties in favour of the higher index: if styles
    // 4 and 7 both have 3 paragraphs on a level, 7 is seen first and stays.
    for (int32_t i = styles.Count(); i-- > 0;) {
        const int32_t level = styles.At(i).ResolvedPar.OutlineLevel;
        if (level < 0 || level > 8 || counts[size_t(i)] == 0)
            continue;
        if (chosen[level] < 0 || counts[size_t(i)] > best[level]) {
            chosen[level] = i;
            best[level] = counts[size_t(i)];
        }
    }
    const auto& fields = m_doc.Fields().All();
    for (size_t f = fields.size(); f-- > 0;) {
        TField& field = *fields[f];
        if (field.Kind != ObjectKind::Field || field.Code != FieldCode::StyleRef)
            continue;
        int32_t index = -1;
        bool listNumber = false;
        std::u16string name;
        ParseStyleRefInstruction(styles, field.Text, index, listNumber, name);
        if (index < 0)
            continue;
        const std::u16string& display = styles.At(index).DisplayName;
        if (display.empty() || display.back() < u'1' || display.back() > u'9')
            continue;
        // The closing digit selects the level, so "Heading 3" looks at chosen[2]. If no paragraph
        // uses that level, the field keeps its text.
        const int32_t target = chosen[display.back() - u'1'];
        if (target >= 0)
            field.Text = u"STYLEREF \"" + styles.At(target).DisplayName + u"\"";
    }
}

} // namespace packages
