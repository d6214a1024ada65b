// The destinations that put content into the document: information, dates,
// the words of recovery copies, bookmarks, fields, index entries, headers and
// footers, notes and their separators, and \upr with \ud.

#include "files/rtf/RtfReader.h"

#include "files/CodePages.h"
#include "files/FormatNames.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"

#include "layout/FontManager.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/FieldInstructions.h"
#include "model/IsoDates.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>

namespace files {

using namespace model;

// The same narrowing to 32 bits serves when a code is written and when RemoveOpenCode or the
// hyperlink case looks for it, so a field's open and close codes compare equal. Change it in one
// place and those searches miss.
static int32_t HandleOf(const TField& field)
{
    return int32_t(uint32_t(field.Handle()));
}

// Leaves the input just past the group's closing brace when the text ends there, so a caller must
// not step over that brace again.
void TRtfReader::ReadTextProperty(std::u16string& target)
{
    target.clear();
    CollectRtfText(target);
    if (m_in.Peek() == '}')
        m_in.Advance(1);
}

// Clears m_date, lets HandleDocumentWord fill it from the six date words, then adds up days and
// the fraction of a day. The clearing matters: without it, a word that this group lacks would keep
// its value from an earlier date group.
double TRtfReader::ReadDateGroup()
{
    m_date.fill(0);
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Skip);
    while (walk.NextWord()) {
        const int id = LookupRtfKeyword(token);
        if (id == RtfWord::Yr || id == RtfWord::Mo || id == RtfWord::Dy || id == RtfWord::Hr ||
            id == RtfWord::Min || id == RtfWord::Sec)
            HandleDocumentWord(token, id);
    }
    // Slots 0 to 2 give the date and 3 to 5 the time. A negative time counts as none, so it cannot
    // pull the date back a day. A sum below 1 is taken as no date at all, and the present moment
    // is returned instead.
    const double date = EncodeDateDays(m_date[0], m_date[1], m_date[2]);
    const double time = EncodeTimeDays(m_date[3], m_date[4], m_date[5], 0);
    const double value = date + (time > 0 ? time : 0);
    return value < 1 ? NowAsDays() : value;
}

void TRtfReader::ReadRecoveryName()
{
    // The text is read before the flag is tested, so the group is consumed whether or not its name
    // is used.
    std::u16string name;
    ReadTextProperty(name);
    // Only a recovery copy names the document it was made from.
    if (!m_doc.GetStateFlag(TStateFlag::RestoringRecoveryCopy))
        return;
    m_doc.FileName = name.empty() ? m_doc.UntitledDocumentName() : name;
}

void TRtfReader::ReadRecoveryFormat()
{
    std::u16string name;
    ReadTextProperty(name);
    if (!m_doc.GetStateFlag(TStateFlag::RestoringRecoveryCopy))
        return;
    // A name that matches no known format leaves StoredFormat as it was.
    if (const std::optional<DocFormat> format = FormatOfDisplayName(host::Utf16ToUtf8(name)))
        m_ctx.StoredFormat = format;
}

// ---- bookmarks

void TRtfReader::ReadBookmarkStart()
{
    std::u16string name;
    ReadTextProperty(name);
    // The first start of a name wins. m_bookmarkNames keeps a name after its bookmark has closed,
    // so a second start with that name is ignored even then, and its end finds nothing to close.
    if (name.empty() || m_bookmarkNames.count(name) || (m_flags & RtfFlag::InHeaderFooter) ||
        m_doc.GetStateFlag(TStateFlag::TargetHeaderFooter))
        return;
    TField* bookmark = NewBookmark(m_doc, name);
    // The place is noted before the push, so it is the index the bookmark is about to take. An
    // index stays good when the vector grows, where a pointer to the element would not.
    m_openBookmarks[name] = m_ctx.OpenObjects.size();
    m_ctx.OpenObjects.push_back(bookmark);
    bookmark->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, HandleOf(*bookmark));
    // The name is moved from here, so this must stay the last use of it.
    m_bookmarkNames.insert(std::move(name));
}

void TRtfReader::ReadBookmarkEnd()
{
    std::u16string name;
    ReadTextProperty(name);
    // With text being skipped the bookmark stays open in both tables; the name has been consumed
    // all the same.
    if (m_flags & RtfFlag::SkipText)
        return;
    const auto found = m_openBookmarks.find(name);
    if (found == m_openBookmarks.end())
        return;
    // A reference into the vector, so that setting it to null below marks the object itself as
    // closed. It is already null when something else closed the bookmark first.
    TField*& entry = m_ctx.OpenObjects[found->second];
    m_openBookmarks.erase(found);
    if (!entry)
        return;
    // An end that stands at the start of a still empty paragraph belongs to the text before it.
    // With "\bkmkstart a", "Text", "\par", "\bkmkend a", the list holds two paragraphs, the last
    // of length 0, and the close code goes to the first one. A bookmark opened at the start of
    // this same paragraph closes here, or its close code would precede its open code.
    TPar* target = m_ctx.Paragraph;
    if (target->Length() == 0 && m_ctx.List->size() >= 2 && !ObjectOpenedAtParStart(m_ctx, *entry))
        target = (*m_ctx.List)[m_ctx.List->size() - 2].get();
    target->AppendCode(CodeType::ObjectClose, HandleOf(*entry));
    entry = nullptr; // closed: the open objects keep their places
}

// ---- fields

void TRtfReader::ReadFieldInstruction()
{
    // Just the InFieldInstruction bit is put back from the saved flags; other bits that change
    // while the text is read keep their new values.
    const uint16_t saved = m_flags;
    m_flags |= RtfFlag::InFieldInstruction;
    std::u16string text;
    ReadTextProperty(text);
    m_flags = uint16_t((m_flags & ~RtfFlag::InFieldInstruction) | (saved & RtfFlag::InFieldInstruction));
    // A field takes one instruction: ReadRtfField clears m_field on entry, so a second instruction
    // group inside the same field is read and dropped.
    if (m_field || (m_flags & RtfFlag::SkipText))
        return;
    const TFieldPlace place =
        (m_flags & RtfFlag::InHeaderFooter) ? TFieldPlace::HeaderFooter : TFieldPlace::Body;
    m_field = AddImportedFieldInstruction(m_ctx, text, FieldCode::Any, place);
    // The index is taken on the understanding that the new field is the last open object.
    // CloseFieldAfterResult compares the entry at this index with the field before it relies on
    // it.
    m_fieldIndex = m_ctx.OpenObjects.size() - 1;
    if (m_field && m_field->Code == FieldCode::Toc)
        m_flags |= RtfFlag::InToc;
}

/// Removes a field's open code from a paragraph; false when it is not there.
static bool RemoveOpenCode(TPar& par, const TField& field)
{
    // The function returns straight after the deletion, so the cursor does not go on over content
    // that has changed under it.
    for (const TContentItem& item : TContentCursor(par))
        if (item.Kind == TContentKind::ObjectOpen && item.Value == HandleOf(field))
            return par.DeleteContent(item.Offset, CodeBytes).IsOk();
    return false;
}

// Reads a whole field group, which may hold other fields in its result. The enclosing field's
// pointer, index and form data are kept in locals meanwhile, so nesting works through recursion.
void TRtfReader::ReadRtfField()
{
    // Inside an instruction, or where text is skipped, no field object is made and the entire
    // group is dropped, result included.
    if (m_flags & (RtfFlag::SkipText | RtfFlag::InFieldInstruction)) {
        SkipGroupRest();
        return;
    }
    TField* const savedField = m_field;
    const size_t savedIndex = m_fieldIndex;
    const TFormField savedForm = m_formField;
    m_field = nullptr;
    m_formField = TFormField();
    // Paragraph count and length before the group: if both are the same afterwards, the result was
    // empty, and CloseFieldAfterResult may supply one.
    const size_t parCount = m_ctx.List->size();
    const int32_t length = m_ctx.Paragraph->Length();
    const bool hadToc = (m_flags & RtfFlag::InToc) != 0;
    PushRtfState();
    ParseLoop(true);
    TField* field = m_field;
    const size_t index = m_fieldIndex;
    // The outer field is put back before the close, but the outer form data after it:
    // CloseFieldAfterResult still needs this field's m_formField to draw a check box.
    m_field = savedField;
    m_fieldIndex = savedIndex;
    CloseFieldAfterResult(field, index, int32_t(parCount), length, hadToc);
    m_formField = savedForm;
}

void TRtfReader::ReadFormFieldOrSkip()
{
    // At "\*" just inside the group's brace.
    m_in.Advance(2);
    // Blanks and line ends may stand between the star and the control word.
    while (m_in.Ensure(1) && (m_in.Peek() == ' ' || m_in.Peek() == '\r' || m_in.Peek() == '\n'))
        m_in.Advance(1);
    TRtfToken token;
    // The comma first has two bytes buffered, ignoring the answer, and then tests them; the test
    // alone could look past what has been read.
    if (!(m_in.Ensure(2), IsRtfControlWordAt(m_in))) {
        SkipGroupRest();
        return;
    }
    m_in.Advance(1);
    ScanRtfControlWord(m_in, token);
    if (token.Word() != "formfield") {
        SkipGroupRest();
        return;
    }
    // Nested groups are entered, so the two words count at any depth, and a later one replaces an
    // earlier. The values wait in m_formField until the field closes.
    TRtfGroupWalk walk(*this, token, TRtfNested::Enter);
    while (walk.NextWord()) {
        if (token.Word() == "ffres")
            m_formField.Result = token.Param;
        else if (token.Word() == "ffdefres")
            m_formField.Default = token.Param;
    }
}

/// The character that shows a form check box: a box, crossed when it is checked.
static char16_t CheckBoxChar(int32_t result, int32_t defaultResult)
{
    // A negative result or 25 yields to the default. Result 25 with default 1 gives state 1, a
    // crossed box; result 0 with default 1 gives state 0, an empty one.
    const int32_t state = result >= 0 && result != 25 ? result : defaultResult;
    return state == 1 ? CheckedBoxChar : UncheckedBoxChar;
}

// Ends a field once its group has been read: it either supplies a missing result and writes the
// close code, or removes the field and leaves its surroundings in the text. The count and length
// come from before the group.
void TRtfReader::CloseFieldAfterResult(TField* field, size_t openIndex, int32_t parCount, int32_t length,
                                       bool hadToc)
{
    // The InToc bit returns to its value from before the field, so a table of contents nested in
    // another does not end the outer one's state.
    if (hadToc)
        m_flags |= RtfFlag::InToc;
    else
        m_flags &= uint16_t(~RtfFlag::InToc);
    if (!field)
        return;
    auto& open = m_ctx.OpenObjects;
    if (openIndex >= open.size() || open[openIndex] != field)
        return; // closed already (the stream's end)
    // Set to null and not erased, since m_openBookmarks and the saved field indexes refer to later
    // entries by their place.
    open[openIndex] = nullptr;
    TPar& par = *m_ctx.Paragraph;
    bool drop = false;
    // Nothing was added since the field began, so the result is empty. A field with a result skips
    // the whole switch and is closed below.
    if (int32_t(m_ctx.List->size()) == parCount && par.Length() == length) {
        switch (field->Code) {
        case FieldCode::IndexEntry:
            break;
        // The symbol is written as one character in its own font. If there is no font manager or
        // it does not know the name, the current font stands in.
        case FieldCode::Symbol: {
            std::u16string fontName;
            const int32_t code = ParseSymbolInstruction(field->Text, fontName);
            int32_t font = m_char[CharAttr::Font];
            if (layout::TFontManager* manager = layout::TFontManager::Instance()) {
                if (layout::TRegFont* found = manager->FindFont(fontName, uint8_t(UserCharSet())))
                    font = int32_t(uint32_t(found->Handle));
            }
            par.AppendCode(CharAttr::Font, font);
            // The code is held to one UTF-16 unit from 32 up: 7 becomes 32, a space, and 70000
            // becomes 65535. The font code after it gives the following text its former font back.
            LoaderAppendChar(m_ctx, char16_t(std::clamp(code, 32, 0xFFFF)));
            par.AppendCode(CharAttr::Font, m_char[CharAttr::Font]);
            break;
        }
        case 77: // PRIVATE
        case 95: // SHAPE, whose shape floats (or was dropped): its anchor stays without the field
            drop = true;
            break;
        case FieldCode::FormCheckBox:
            // Other programs draw the box themselves and leave the result empty.
            LoaderAppendChar(m_ctx, CheckBoxChar(m_formField.Result, m_formField.Default));
            break;
        case FieldCode::Equation:
            // A ruby drawn by an equation: its base text stays in the line, as text (the model
            // has no place for the reading, and other programs would draw the base twice).
            if (const std::u16string base = RubyBaseOfEquation(field->Text); !base.empty()) {
                LoaderAppendText(m_ctx, base);
                drop = true;
            }
            break;
        case FieldCode::Hyperlink: {
            // A picture just before the link becomes its result.
            drop = true;
            const host::TMemory& content = par.Content();
            size_t open = SIZE_MAX, picture = SIZE_MAX;
            // Looks for the inline picture directly before this field's open code. Anything that
            // takes a position in between forgets the picture, and so does the close of another
            // hyperlink, whose own result the picture would be. The walk stops at the open code.
            for (const TContentItem& item : TContentCursor(par)) {
                if (item.Kind == TContentKind::InlineShape) {
                    picture = item.Offset;
                } else if (item.Kind == TContentKind::ObjectOpen && item.Value == HandleOf(*field)) {
                    open = item.Offset;
                    break;
                } else if (item.Kind == TContentKind::ObjectClose) {
                    const TField* closed = TField::FromHandle(item.Field());
                    if (closed && closed->Code == FieldCode::Hyperlink)
                        picture = SIZE_MAX;
                } else if (item.TakesPosition()) {
                    picture = SIZE_MAX;
                }
            }
            if (open != SIZE_MAX && picture != SIZE_MAX) {
                // The code is copied out first because the deletion shifts the bytes it is read
                // from.
                uint8_t code[CodeBytes];
                std::copy_n(content.Data() + picture, CodeBytes, code);
                // Appending puts the picture behind the open code: "picture, open" turns into
                // "open, picture", and the close code written below completes the link. If no
                // picture was found or the deletion fails, the link is dropped.
                if (par.DeleteContent(picture, CodeBytes).IsOk()) {
                    par.AppendCode(CodeType::InlineShape, CodeValueAt(code));
                    drop = false;
                }
            }
            break;
        }
        default:
            // An empty result stays empty, as the other readers keep it: nothing shows that
            // the file does not hold.
            break;
        }
    }
    if (drop) {
        // The open code goes first, as the search needs the field's handle, then the pointer in
        // ShapeFields, and last the field itself. A pointer or code left behind would refer to a
        // deleted field.
        RemoveOpenCode(par, *field);
        std::erase(m_ctx.ShapeFields, field);
        m_doc.Fields().DeleteField(field);
        return;
    }
    TPar* target = &par;
    if (par.Length() == 0 && m_ctx.List->size() >= 2 && field->Code != FieldCode::IndexEntry)
        target = (*m_ctx.List)[m_ctx.List->size() - 2].get();
    target->AppendCode(CodeType::ObjectClose, HandleOf(*field));
}

// ---- index entries

void TRtfReader::ReadRtfIndexEntry()
{
    if (m_flags & (RtfFlag::SkipText | RtfFlag::InFieldInstruction | RtfFlag::InHeaderFooter)) {
        SkipGroupRest();
        return;
    }
    std::u16string entry, reading, bookmark, crossReference;
    // Where plain text goes. \yxe turns it to the reading, and nothing turns it back, so all later
    // text of the group is part of the reading.
    std::u16string* target = &entry;
    bool bold = false, italic = false;
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Report);
    for (TRtfItem item; (item = walk.Next()) != TRtfItem::End;) {
        if (item == TRtfItem::Group) {
            // Star groups and other destinations are skipped; plain groups are walked into.
            m_in.Ensure(3);
            const bool star = IsRtfStarGroupAt(m_in);
            // Bytes before a possible control word: three for a brace with "\*", one for a brace
            // alone. Without a backslash after them just the brace is passed, and the rest is read
            // as content.
            const size_t skip = star ? 3 : 1;
            const bool backslash = m_in.Peek(skip) == '\\';
            m_in.Advance(backslash ? skip : 1);
            int id = RtfWord::Unknown;
            if (backslash && (m_in.Ensure(2), IsRtfControlWordAt(m_in))) {
                m_in.Advance(1);
                ScanRtfControlWord(m_in, token);
                id = LookupRtfKeyword(token);
            }
            // These two groups hold their own text, and ReadTextProperty takes it up to the
            // closing brace. Unknown words without a star do not hide a group's text: it is walked
            // into and joins the current target.
            if (id == RtfWord::Rxe || id == RtfWord::Txe)
                ReadTextProperty(id == RtfWord::Rxe ? bookmark : crossReference);
            else if (backslash && (star || IsRtfDestinationWord(id)))
                SkipGroupRest();
            else
                walk.EnterGroup();
            continue;
        }
        if (item == TRtfItem::Word) {
            switch (LookupRtfKeyword(token)) {
            case RtfWord::Bxe:
                bold = true;
                break;
            case RtfWord::Ixe:
                italic = true;
                break;
            case RtfWord::Yxe:
                target = &reading;
                break;
            case RtfWord::U:
                CollectUnicode(token.Param, *target);
                break;
            default:
                break;
            }
            continue;
        }
        const int c = m_in.Peek();
        if (c == '\\') {
            CollectControlSymbol(*target, ":\\{}");
            continue;
        }
        // Raw control bytes, such as the line ends that break up RTF source, are not part of the
        // entry.
        if (c < 32) {
            m_in.Advance(1);
            continue;
        }
        const uint8_t* data = m_in.Data();
        const size_t start = m_in.Position();
        // When no plain run starts here, one byte is taken as text anyway; otherwise the position
        // would not move and the loop would not end.
        size_t p = PlainTextEnd();
        if (p == start)
            ++p;
        target->append(DecodeBytes(data + start, p - start, m_docCodePage));
        m_in.SetPosition(p);
    }
    // Tested after the group has been consumed. An entry without text makes no field, even if it
    // has a reading, bookmark or cross-reference.
    if (entry.empty())
        return;
    // Builds the entry as a field instruction. The entry Cats with the cross-reference See Pets,
    // in bold, gives: XE "Cats" \t "See Pets" \b
    std::u16string instruction = u"XE \"" + EscapeFieldText(entry) + u"\"";
    if (!bookmark.empty())
        instruction += u" \\r \"" + EscapeFieldText(bookmark) + u"\"";
    if (!crossReference.empty())
        instruction += u" \\t \"" + EscapeFieldText(crossReference) + u"\"";
    if (!reading.empty())
        instruction += u" \\y \"" + EscapeFieldText(reading) + u"\"";
    if (bold)
        instruction += u" \\b";
    if (italic)
        instruction += u" \\i";
    TField* field = NewFieldOfCode(m_doc, FieldCode::IndexEntry);
    field->Text = std::move(instruction);
    field->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
    // An index entry has no result, so it opens and closes at one spot and needs no place among
    // the open objects.
    m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, HandleOf(*field));
    m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, HandleOf(*field));
}

// ---- headers, footers and notes

namespace {
/// The row, cell and closed-cell count of the main text, set aside while a
/// header, footer or note is read, and put back after it.
class TRowAside {
public:
    // The old row is moved out before the body runs, and the reader then gets a fresh record, so
    // m_row is not null while the story is read. The cell is copied but not cleared; the callers
    // do that with InitImportedCell.
    TRowAside(std::unique_ptr<TTableRowRecord>& row, TTableCell& cell, int32_t& closed)
        : m_row(row), m_cell(cell), m_closed(closed), m_savedRow(std::move(row)), m_savedCell(cell),
          m_savedClosed(closed)
    {
        m_row = std::make_unique<TTableRowRecord>();
        m_closed = 0;
    }
    ~TRowAside()
    {
        m_row = std::move(m_savedRow);
        m_cell = m_savedCell;
        m_closed = m_savedClosed;
    }
    TRowAside(const TRowAside&) = delete;
    TRowAside& operator=(const TRowAside&) = delete;

private:
    std::unique_ptr<TTableRowRecord>& m_row;
    TTableCell& m_cell;
    int32_t& m_closed;
    std::unique_ptr<TTableRowRecord> m_savedRow;
    TTableCell m_savedCell;
    int32_t m_savedClosed;
};
} // namespace

// Turns the context to the story's own list and opens its container in a first paragraph. The
// caller must have saved List and Paragraph, since both are still needed for the main text
// afterwards.
TField* TRtfReader::BeginStory(TParList& list, ObjectKind kind)
{
    m_ctx.List = &list;
    TParFormat format = m_ctx.DefaultPar;
    format.WidowControl = int8_t(m_doc.Settings.DefaultWidowControl);
    TPar& first = *m_ctx.NewParagraph(format);
    TField* container = NewFieldOfKind(m_doc, kind);
    first.AppendCode(CodeType::ObjectOpen, HandleOf(*container));
    // Formatting in force at this point carries into the story: each attribute that differs from
    // the default is written as a code ahead of the text.
    for (int a = CharAttr::Count - 1; a >= 0; --a)
        if (m_char[a] != m_ctx.DefaultChar[a])
            first.AppendCode(uint8_t(a), m_char[a]);
    return container;
}

/// Closes a story of its own: its last paragraph leaves any table, ends with a
/// paragraph end and closes the story's container.
static void EndStory(TPar& last, const TField& container)
{
    last.Format().InTable = 0;
    // The paragraph end is added if missing, and before the close code, so that the container
    // encloses it.
    if (last.Length() == 0 || last.GetEndChar() != SpecialChar::ParagraphEnd)
        last.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    last.AppendCode(CodeType::ObjectClose, HandleOf(container));
}

void TRtfReader::ReadRtfHeaderFooter(int slot)
{
    // A header group inside a note, another header, a table or any target but the main text is
    // passed over whole.
    if (!TargetIsMainText() || TargetInTable() || (m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter))) {
        SkipGroupRest();
        return;
    }
    m_flags |= RtfFlag::InHeaderFooter;
    PushRtfState();
    TParList list;
    {
        TRowAside aside(m_row, m_cell, m_closedCells);
        ResetRow();
        InitImportedCell(m_cell);
        TParList* const savedList = m_ctx.List;
        TPar* const savedParagraph = m_ctx.Paragraph;
        TField* container = BeginStory(list, ObjectKind::Container);
        ParseLoop(false);
        // The empty paragraph that a final \par leaves is removed, but kept after a table row, so
        // that the table is not the last thing in the story.
        if (list.size() >= 2 && list[list.size() - 2]->Format().InTable != 1 && list.back()->Length() == 0)
            list.pop_back();
        if (!list.empty()) {
            EndStory(*list.back(), *container);
            // A repeated header of the same slot replaces the earlier one. That container is
            // deleted after the load, because paragraphs already moved to m_ctx.HeadersFooters can
            // still hold codes with its handle.
            if (TField* old = m_section->HeadersFooters[size_t(slot)]; old && old != container)
                m_ctx.DeleteAfterLoad.push_back(old);
            m_section->HeadersFooters[size_t(slot)] = container;
            for (auto& par : list)
                m_ctx.HeadersFooters.push_back(std::move(par));
        } else {
            m_doc.Fields().DeleteField(container);
        }
        m_ctx.List = savedList;
        m_ctx.Paragraph = savedParagraph;
    }
    PopRtfState();
    m_flags &= uint16_t(~RtfFlag::InHeaderFooter);
}

void TRtfReader::ReadRtfNote()
{
    // Unlike a header, a note may stand in a table cell; the row kept by TRowAside is what lets
    // the cell go on afterwards.
    if (!TargetIsMainText() || (m_flags & (RtfFlag::InNote | RtfFlag::InHeaderFooter | RtfFlag::SkipText))) {
        SkipGroupRest();
        return;
    }
    m_flags |= RtfFlag::InNote;
    PushRtfState();
    {
        TRowAside aside(m_row, m_cell, m_closedCells);
        ResetRow();
        InitImportedCell(m_cell);
        TPar& par = *m_ctx.Paragraph;
        TField* mark = NewFieldOfKind(m_doc, ObjectKind::NoteReference);
        // The mark encloses the character before the note. An empty paragraph has none, so an
        // automatic number is added; this also keeps the Length() - 1 below from going negative.
        if (par.Length() == 0)
            par.AppendCode(CodeType::Special, SpecialChar::AutoNoteNumber);
        if (par.GetEndChar() == SpecialChar::AutoNoteNumber)
            mark->Flags |= FieldFlag::AutoNumbered;
        uint8_t code[CodeBytes];
        // The open code goes before the last character and the close code behind it. With "word*"
        // and then a note, the reference holds just the "*".
        WriteCode(code, CodeType::ObjectOpen, HandleOf(*mark));
        (void)par.InsertContent(par.StreamOffsetOf(par.Length() - 1), code, CodeBytes);
        par.AppendCode(CodeType::ObjectClose, HandleOf(*mark));

        TParList list;
        TParList* const savedList = m_ctx.List;
        TPar* const savedParagraph = m_ctx.Paragraph;
        TField* container = BeginStory(list, ObjectKind::Note);
        // Mark and note text point at each other, which is how one is found from the other.
        container->Partner = mark;
        mark->Partner = container;
        ParseLoop(false);
        // A note that ends with \par leaves an empty paragraph behind it.
        if (list.size() >= 2 && list.back()->Length() == 0 && list[list.size() - 2]->Format().InTable != 1)
            list.pop_back();
        EndStory(*list.back(), *container);
        m_ctx.List = savedList;
        m_ctx.Paragraph = savedParagraph;
        // Read after the note's content, so that a word within the group can still make it an
        // endnote, and before the flag is cleared below for the next note.
        const bool endnote = (m_flags & RtfFlag::Endnote) != 0;
        container->NoteKind = mark->NoteKind = endnote ? 1 : 0;
        TParList& story = endnote ? m_ctx.Endnotes : m_ctx.Footnotes;
        for (auto& p : list)
            story.push_back(std::move(p));
    }
    m_flags &= uint16_t(~(RtfFlag::Endnote | RtfFlag::InNote));
    PopRtfState();
}

void TRtfReader::ReadNoteSeparator(int id)
{
    // The separator's content is not kept. The walk just looks, at any depth, for one of the two
    // separator words; if neither occurs, the document's flag for that kind of note is cleared.
    bool hasSeparator = false;
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Enter);
    while (walk.NextWord()) {
        const int word = LookupRtfKeyword(token);
        hasSeparator |= word == RtfWord::Chftnsep || word == RtfWord::Chftnsepc;
    }
    if (!hasSeparator)
        m_doc.Settings.NoteSeparators &=
            uint8_t(~(id == RtfWord::Ftnsep ? NoteSeparator::Footnotes : NoteSeparator::Endnotes));
}

// ---- Unicode alternatives

void TRtfReader::ReadUpr()
{
    int groups = 0;
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::Report);
    for (TRtfItem item; (item = walk.Next()) != TRtfItem::End;) {
        if (item == TRtfItem::Other) {
            walk.PassOther();
        } else if (item == TRtfItem::Group) {
            if (groups++ == 0) {
                m_in.Advance(1);
                SkipGroupRest(); // the 8-bit alternative
            } else {
                // The brace has not been passed here, unlike in the branch above.
                HandleOpenBraceAsDestination();
            }
        }
    }
}

void TRtfReader::ReadUd()
{
    // Formatting set within the group ends with it, while its words act on the document as they
    // would in the body.
    PushRtfState();
    TRtfGroupWalk walk(*this, m_token, TRtfNested::AsDestinations);
    while (walk.NextWord())
        HandleRtfBodyWord(m_token, LookupRtfKeyword(m_token));
    PopRtfState();
}

} // namespace files
