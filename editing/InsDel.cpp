// Insertion and removal of transfer runs, within one paragraph and across
// paragraphs, with the objects their codes name.

#include "editing/InsDel.h"

#include "editing/EditActions.h"
#include "editing/EditPositions.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "layout/SplitView.h"
#include "model/TCompoundFragment.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <cstring>

namespace editing {

using namespace model;

namespace {

/// One paragraph of a run: its content bytes and, when a format follows its
/// mark, that format.
struct TRunPart {
    // Byte offsets into the run, End exclusive. End is where the paragraph mark stands, so neither
    // the mark nor a format behind it belongs to the content.
    size_t Begin;
    size_t End;
    // Points into the run's own bytes, so it holds only until the run is changed or cleared. Null
    // when no format follows the mark; FillParagraph then uses the format handed to it.
    const TParFormat* Format;
};

/// The paragraphs of a run and the rest after the last mark.
struct TRunParts {
    // One entry per paragraph mark, in run order; a part may be empty (two marks in a row).
    std::vector<TRunPart> Paragraphs;
    // The whole run when it has no mark, and empty when the run ends with a mark. Its Format stays
    // null.
    TRunPart Rest{};
};

} // namespace

/// Walks a run element by element; returns the bytes of the element at `at`.
static size_t RunElementBytes(const uint8_t* d, size_t at, size_t size)
{
    // A tail shorter than one character counts as a single element. This and the limits below keep
    // `at` plus the result from passing the run's size, so a walk ends exactly there.
    if (at + CharBytes > size)
        return size - at;
    // Codes are tested before the word is read, so that the bytes of a code are not taken for a
    // mark.
    if (IsCodeAt(d + at))
        return std::min(CodeBytes, size - at);
    // The format's raw bytes are stepped over with their mark; read one by one they could look
    // like codes or characters.
    if (ReadWord(d + at) == RunFormatMark)
        return std::min<size_t>(CharBytes + sizeof(TParFormat), size - at);
    return CharBytes;
}

/// The offset of the first whole code of a run at or after `at`; the run's size when none is left.
static size_t NextRunCode(const host::TMemory& run, size_t at)
{
    const uint8_t* d = run.Data();
    // A code cut short by the end of the run is passed over as well, so callers may read the type
    // and value of what they get without another size check.
    while (at < run.Size() && (!IsCodeAt(d + at) || at + CodeBytes > run.Size()))
        at += RunElementBytes(d, at, run.Size());
    return at;
}

// Cuts a run at its paragraph marks. A run of "ab", mark, "cd", mark, "e" gives the paragraphs
// "ab" and "cd" and the rest "e"; the paragraph count is thus the number of paragraphs an
// insertion adds.
static TRunParts SplitRun(const host::TMemory& run)
{
    TRunParts parts;
    const uint8_t* d = run.Data();
    const size_t size = run.Size();
    size_t begin = 0;
    for (size_t at = 0; at < size;) {
        if (!IsCodeAt(d + at) && ReadWord(d + at) == RunParagraphMark) {
            TRunPart part{begin, at, nullptr};
            at += CharBytes;
            // The format is taken only when it lies in the run with its full size, since the
            // pointer set here is later read as a complete TParFormat.
            if (at + CharBytes <= size && ReadWord(d + at) == RunFormatMark &&
                at + CharBytes + sizeof(TParFormat) <= size) {
                part.Format = reinterpret_cast<const TParFormat*>(d + at + CharBytes);
                at += CharBytes + sizeof(TParFormat);
            }
            parts.Paragraphs.push_back(part);
            // The next part starts behind the mark and its format, if there was one.
            begin = at;
            continue;
        }
        at += RunElementBytes(d, at, size);
    }
    parts.Rest = {begin, size, nullptr};
    return parts;
}

// The number of text positions the run takes up once it is in a paragraph: one per character and
// one per code that takes a position, none for marks and formats. "ab", a code without a position
// and "c" give 3. InsertWithin and InsertAcross derive End from it.
int32_t CountRunPositions(const uint8_t* bytes, size_t size)
{
    int32_t count = 0;
    for (size_t at = 0; at < size;) {
        if (IsCodeAt(bytes + at)) {
            // A code cut short by the end of the run counts nothing.
            if (at + CodeBytes <= size && CodeTakesPosition(CodeTypeAt(bytes + at)))
                ++count;
            at += CodeBytes;
        } else {
            const uint16_t c = ReadWord(bytes + at);
            if (c == RunFormatMark)
                at += CharBytes + sizeof(TParFormat);
            else {
                if (c != RunParagraphMark)
                    ++count;
                at += CharBytes;
            }
        }
    }
    return count;
}

// Moves past the unbroken row of object codes at `at` and stops at the first character, other code
// or incomplete code. With no object code there, `at` comes back unchanged.
static size_t StepOverObjectCodes(const host::TMemory& content, size_t at)
{
    const uint8_t* d = content.Data();
    while (at + CodeBytes <= content.Size() && IsCodeAt(d + at) && IsObjectCode(CodeTypeAt(d + at)))
        at += CodeBytes;
    return at;
}

// The code stores the field's handle as its value. The result can be null, which the destructor
// and InsertionOffset check for.
static TField* FieldOfCode(const uint8_t* code)
{
    return TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(code))));
}

// Compares field pointers, so a code counts as kept when it names a kept field, wherever the code
// stands.
static bool IsKept(const std::vector<TField*>& kept, const uint8_t* code)
{
    return std::find(kept.begin(), kept.end(), FieldOfCode(code)) != kept.end();
}

/// Appends bytes [from, to) of a paragraph to a run, leaving out the object
/// codes of kept objects, or with `attributesOnly` every object code (those
/// codes stay in the paragraph).
static void AppendToRun(host::TMemory& run, const host::TMemory& content, size_t from, size_t to,
                        const std::vector<TField*>* kept, bool attributesOnly)
{
    const uint8_t* d = content.Data();
    // Start of the stretch not yet copied. Bytes are appended in stretches between the codes left
    // out, not one element at a time.
    size_t copyFrom = from;
    for (size_t at = from; at < to;) {
        const bool code = IsCodeAt(d + at);
        const size_t bytes = code ? CodeBytes : CharBytes;
        if (code && IsObjectCode(CodeTypeAt(d + at)) && (attributesOnly || (kept && IsKept(*kept, d + at)))) {
            run.Append(d + copyFrom, at - copyFrom);
            // The next stretch begins behind the code left out. For "a", kept code, "b" the run
            // gets "a" here and "b" after the loop.
            copyFrom = at + bytes;
        }
        at += bytes;
    }
    run.Append(d + copyFrom, to - copyFrom);
}

/// Removes the object codes in [from, to) of a paragraph whose objects are not kept.
static size_t RemoveUnkeptObjectCodes(TPar& par, size_t from, size_t to, const std::vector<TField*>& kept)
{
    size_t removed = 0;
    // `to` is an offset from before the deletions, so the end moves down by what has been removed
    // so far.
    for (size_t at = from; at < to - removed;) {
        // Fetched anew in each pass, because a deletion changes the content the pointer leads
        // into.
        const uint8_t* d = par.Content().Data() + at;
        if (IsCodeAt(d) && IsObjectCode(CodeTypeAt(d)) && !IsKept(kept, d)) {
            (void)par.DeleteContent(at, CodeBytes);
            removed += CodeBytes;
            // `at` stays where it is: the bytes behind the deleted code have moved down to it.
            continue;
        }
        at += IsCodeAt(d) ? CodeBytes : CharBytes;
    }
    // Callers that hold an offset behind this stretch have to lower it by this amount, as
    // RemoveWithin does with r.
    return removed;
}

// Tells whether a column or page break lies in [from, to). RemoveWithin uses it to choose between
// relaying out the paragraph alone and invalidating from it onwards.
static bool HoldsBreakEnd(const uint8_t* d, size_t from, size_t to)
{
    for (size_t at = from; at + CharBytes <= to;) {
        if (IsCodeAt(d + at)) {
            if (CodeTypeAt(d + at) == CodeType::Special && (CodeValueAt(d + at) == SpecialChar::ColumnBreak ||
                                                            CodeValueAt(d + at) == SpecialChar::PageBreak))
                return true;
            at += CodeBytes;
        } else
            at += CharBytes;
    }
    return false;
}

static bool HasListAndBreak(const TPar& par)
{
    return ListOf(par.Format()) != TListHandle::None && par.HasBreakChar(false);
}

// The flag is read once and kept in the operation, so a later redo picks the same insertion point
// whatever the document's flag says by then.
TInsDelOperation::TInsDelOperation(TDoc& doc)
    : TSubOperation(doc), BeforeLeadingCodes(doc.GetStateFlag(TStateFlag::InsertingAtStoryStart))
{
}

TInsDelOperation::~TInsDelOperation()
{
    // The run holds content only for an undone insertion or a done removal: its
    // objects are released with it. Detached sections, rows and fields go with
    // the lists below; shapes the run names are the document's to free.
    if (!HoldsObjects || Run.IsEmpty())
        return;
    const uint8_t* d = Run.Data();
    for (size_t at = NextRunCode(Run, 0); at < Run.Size(); at = NextRunCode(Run, at + CodeBytes)) {
        const uint8_t type = CodeTypeAt(d + at);
        // An inline shape is named by the code itself, a floating one only through its anchor
        // field. The owner check in both cases leaves alone a shape that belongs to another
        // document.
        if (type == CodeType::InlineShape) {
            if (TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(CodeValueAt(d + at)))))
                if (shape->Owner() == &m_doc)
                    m_doc.Shapes().DeleteShape(shape);
        } else if (type == CodeType::ObjectOpen) {
            // The member lists are destroyed only after this body has run, so fields held in
            // m_fields still exist here and can lead to their shapes.
            TField* field = FieldOfCode(d + at);
            if (field && field->Kind == ObjectKind::ShapeAnchor && field->Shape &&
                field->Shape->Owner() == &m_doc)
                m_doc.Shapes().DeleteShape(field->Shape);
        }
    }
}

// The operation owns the section from here on: PutObjectsBack hands it to the document when the
// run holds a code with its handle, otherwise it is freed with the operation. AdoptRow and
// AdoptField follow the same rule.
void TInsDelOperation::AdoptSection(std::unique_ptr<TSection> section)
{
    m_sections.push_back(std::move(section));
}

void TInsDelOperation::AdoptRow(std::unique_ptr<TTableRow> row)
{
    m_rows.push_back(std::move(row));
}

void TInsDelOperation::AdoptField(std::unique_ptr<TField> field)
{
    m_fields.push_back(std::move(field));
}

void TInsDelOperation::Adopt(TRunObjects& objects)
{
    for (auto& section : objects.Sections)
        m_sections.push_back(std::move(section));
    for (auto& row : objects.Rows)
        m_rows.push_back(std::move(row));
    for (auto& field : objects.Fields)
        m_fields.push_back(std::move(field));
    // Moving the pointers out leaves null entries behind, so the source lists are emptied too.
    objects.Sections.clear();
    objects.Rows.clear();
    objects.Fields.clear();
}

size_t TInsDelOperation::HeldBytes() const
{
    return sizeof(TInsDelOperation) + Run.Capacity() + KeptObjects.capacity() * sizeof(TField*);
}

// State 1 means the text is in the document, and the edit position is then behind it; otherwise
// the text is out and only Start is left of it.
TDocPosition TInsDelOperation::EditPosition() const
{
    return State == 1 ? End : Start;
}

/// Puts the run's objects back into the document's lists; true when an
/// anchor of a floating shape or a drop cap came back.
bool TInsDelOperation::PutObjectsBack()
{
    // Without the objects in its care the operation inserts the codes alone and leaves the
    // document's lists as they are. TakeObjectsOut has the same test.
    if (!HoldsObjects)
        return false;
    bool wraps = false;
    bool sections = false;
    const uint8_t* d = Run.Data();
    for (size_t at = NextRunCode(Run, 0); at < Run.Size(); at = NextRunCode(Run, at + CodeBytes)) {
        const uint32_t value = uint32_t(CodeValueAt(d + at));
        switch (CodeTypeAt(d + at)) {
        case CodeType::SectionEnd:
            // The owned lists are searched by handle; when nothing matches, the code goes into the
            // text without an object being attached.
            for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
                if ((*it)->Handle() == TSectionHandle(value)) {
                    m_doc.Sections().AttachSection(std::move(*it));
                    m_sections.erase(it);
                    sections = true;
                    // The loop has to end here, as erasing makes the iterator invalid.
                    break;
                }
            }
            break;
        case CodeType::RowEnd:
            for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
                if ((*it)->Handle() == TRowHandle(value)) {
                    m_doc.AttachTableRow(std::move(*it));
                    m_rows.erase(it);
                    break;
                }
            }
            break;
        case CodeType::InlineShape:
            // A shape stays in the document's list while its text is out; only the Removed flag
            // changes. That is why the destructor has to delete shapes explicitly.
            if (TShape* shape = TShape::FromHandle(TShapeHandle(value)))
                shape->Flags &= uint8_t(~ShapeFlag::Removed);
            break;
        case CodeType::ObjectOpen:
            for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
                if ((*it)->Handle() == TFieldHandle(value)) {
                    // Taken before the move, which leaves `*it` empty; the field list below still
                    // needs the pointer.
                    TField* field = it->get();
                    if (field->Kind == ObjectKind::ShapeAnchor && field->Shape)
                        field->Shape->Flags &= uint8_t(~ShapeFlag::Removed);
                    wraps =
                        wraps || field->Kind == ObjectKind::ShapeAnchor || field->Kind == ObjectKind::DropCap;
                    m_doc.Fields().AttachField(std::move(*it));
                    m_fields.erase(it);
                    AddToFieldList(m_doc, field);
                    break;
                }
            }
            break;
        default:
            break;
        }
    }
    // Done once after the whole run has been walked, and only when a section came back.
    if (sections)
        m_doc.View().UpdatePageGeometry();
    return wraps;
}

// The reverse of PutObjectsBack: objects named by the run's codes leave the document's lists and
// become the operation's. It reads the run, so the removal must have filled it completely first.
void TInsDelOperation::TakeObjectsOut()
{
    if (!HoldsObjects)
        return;
    const uint8_t* d = Run.Data();
    for (size_t at = NextRunCode(Run, 0); at < Run.Size(); at = NextRunCode(Run, at + CodeBytes)) {
        const uint32_t value = uint32_t(CodeValueAt(d + at));
        switch (CodeTypeAt(d + at)) {
        case CodeType::SectionEnd:
            // The section is kept only when DetachSection hands over ownership, so m_sections
            // never gets a null entry from here.
            if (TSection* section = TSection::FromHandle(TSectionHandle(value)))
                if (auto owned = m_doc.Sections().DetachSection(section))
                    m_sections.push_back(std::move(owned));
            break;
        case CodeType::RowEnd:
            if (TTableRow* row = TTableRow::FromHandle(TRowHandle(value)))
                if (auto owned = m_doc.DetachTableRow(row))
                    m_rows.push_back(std::move(owned));
            break;
        case CodeType::InlineShape:
            if (TShape* shape = TShape::FromHandle(TShapeHandle(value)))
                shape->Flags |= ShapeFlag::Removed;
            break;
        case CodeType::ObjectOpen:
            if (TField* field = TField::FromHandle(TFieldHandle(value))) {
                if (field->Kind == ObjectKind::ShapeAnchor && field->Shape)
                    field->Shape->Flags |= ShapeFlag::Removed;
                // The field leaves the field list first and is detached afterwards, the opposite
                // order to PutObjectsBack.
                RemoveFromFieldList(m_doc, field);
                if (auto owned = m_doc.Fields().DetachField(field))
                    m_fields.push_back(std::move(owned));
            }
            break;
        default:
            break;
        }
    }
}

// Turns a text position into a byte offset and records in KeptObjects the fields whose object
// codes lie between the previous position and that offset. Those codes were there before the
// insertion, so a later removal must leave them. For position 3 with one object code behind the
// third character, `before` is in front of the code, the result behind it, and its field is kept.
size_t TInsDelOperation::InsertionOffset(TPar& par, int32_t position)
{
    const host::TMemory& content = par.Content();
    const size_t before = position > 0 ? par.StreamOffsetAfter(position - 1) : 0;
    size_t at = position > 0 ? before : par.StreamOffsetOf(0);
    if (position >= par.Length() && position > 0)
        at = before;
    // At the start of a story the new paragraphs go before everything, the
    // codes opening the story's first object included: they belong to the
    // paragraph that moves down.
    if (position == 0 && BeforeLeadingCodes)
        at = 0;
    else
        at = StepOverObjectCodes(content, at);
    // Rebuilt at each insertion. When the new text goes before the leading codes, `before` and
    // `at` are both 0 and the list stays empty.
    KeptObjects.clear();
    const uint8_t* d = content.Data();
    for (size_t p = before; p < at; p += IsCodeAt(d + p) ? CodeBytes : CharBytes)
        if (IsCodeAt(d + p) && IsObjectCode(CodeTypeAt(d + p)))
            if (TField* field = FieldOfCode(d + p))
                KeptObjects.push_back(field);
    return at;
}

// `listBreak` is what the caller found before its change; the paragraph is tested again here, so a
// break that went and one that came both make the lists stale.
void TInsDelOperation::AfterChange(int32_t paragraph, bool listBreak)
{
    const TPar* par = m_doc.Paragraph(std::min(paragraph, m_doc.ParagraphCount() - 1));
    if (listBreak || HasListAndBreak(*par))
        m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    // A paragraph at outline level 9 leaves the document map valid; at another level its text
    // change makes the map stale.
    if (par->Format().OutlineLevel != 9)
        m_doc.SetStateFlag(TStateFlag::DocumentMapStale, true);
}

void TInsDelOperation::InsertWithin()
{
    // The objects return before their codes enter the paragraph, so that the layout below finds
    // them in the document.
    const bool wraps = PutObjectsBack();
    const int32_t p = Start.Paragraph;
    TPar& par = *m_doc.Paragraph(p);
    // Comes before the offset is worked out, since a later change of the content would shift it.
    par.NormaliseContent();
    const size_t at = InsertionOffset(par, Start.Offset);
    const int32_t positions = CountRunPositions(Run.Data(), Run.Size());
    (void)par.InsertContent(at, Run.Data(), Run.Size());
    // Start at offset 4 and a run of three characters put End at offset 7. Codes without a
    // position lengthen the content but do not move End.
    MakePosition(p, Start.Offset + positions, End);
    if (wraps)
        par.SetFlag(ParFlag::WrapsShapes);
    const TTextChange change{Start.Offset, 0, positions};
    m_doc.RelayoutParagraph(p, &change);
    // The objects now belong to the document. The empty run also tells the destructor that there
    // are no shapes to delete.
    Run.Clear();
    AfterChange(p, false);
}

// Moves the text from Start to End back into the run. Undo must have set RemovedFirstFormat and
// RemovedFollowingFormat beforehand, while the text was still in place.
void TInsDelOperation::RemoveWithin()
{
    const int32_t p = Start.Paragraph;
    TPar& par = *m_doc.Paragraph(p);
    par.NormaliseContent();
    // Asked before the deletion, which may take the break away.
    const bool listBreak = HasListAndBreak(par);
    const host::TMemory& content = par.Content();
    // Four offsets divide the content: s to r are codes before the first removed position, r to e
    // is what goes, with the object codes directly behind it, and e to t are codes before the next
    // position that stays.
    const size_t r = par.StreamOffsetOf(Start.Offset);
    const size_t e = StepOverObjectCodes(content, End.Offset > 0 ? par.StreamOffsetAfter(End.Offset - 1) : r);
    const size_t s = Start.Offset > 0 ? par.StreamOffsetAfter(Start.Offset - 1) : 0;
    const size_t t = End.Offset >= par.Length() ? content.Size() : par.StreamOffsetOf(End.Offset);
    const TCharFormat& a = m_doc.RemovedFirstFormat;
    const TCharFormat& b = m_doc.RemovedFollowingFormat;

    Run.Clear();
    // At offset 0 there is no earlier character to carry the format, so the run starts with the
    // format codes itself.
    if (Start.Offset == 0)
        AppendCharFormatCodes(Run, a, &b);
    AppendToRun(Run, content, s, r, &KeptObjects, false);
    AppendToRun(Run, content, r, std::max(e, r), nullptr, false);
    // These codes are only copied: the deletion below ends at e, so they also stay in the
    // paragraph.
    if (t > e)
        AppendToRun(Run, content, e, t, nullptr, true);
    // Has to look before the deletion, while r to e still holds the text.
    const bool breakEnd = HoldsBreakEnd(content.Data(), r, e);

    (void)par.DeleteContent(r, e - r);
    // s and r are still valid, because the deletion above began at r. Only codes of objects that
    // came with the insertion go; those in KeptObjects stay.
    const size_t removed = RemoveUnkeptObjectCodes(par, s, r, KeptObjects);
    // What followed the removed text now stands behind the text before it. These codes lead from
    // the first format to the following one, so that it keeps its look.
    host::TMemory restore;
    AppendCharFormatCodes(restore, b, &a);
    // The join has moved down by the codes just removed: with r at 40 and 8 bytes removed, the
    // codes go in at 32.
    if (!restore.IsEmpty())
        (void)par.InsertContent(r - removed, restore.Data(), restore.Size());

    if (!breakEnd && !par.HasAutoNoteNumber()) {
        const TTextChange change{Start.Offset, End.Offset - Start.Offset, 0};
        m_doc.RelayoutParagraph(p, &change);
    } else {
        // With a break gone or an automatic note number in the paragraph, the change is not
        // confined to its own lines, so the layout is invalidated from here on.
        InvalidateFromParagraph(m_doc, p);
        par.ResetLayout(false, 0);
        par.ClearFlag(ParFlag::Normalised);
    }
    AfterChange(p, listBreak);
    // Comes last, when the run is complete and its codes have left the paragraph.
    TakeObjectsOut();
}

/// Fills a new paragraph from a part of a run.
static void FillParagraph(TPar& par, const host::TMemory& run, const TRunPart& part, const TParFormat& format)
{
    // The part's own format wins over the one handed in. The content is appended, so text already
    // in the paragraph stays in front of it.
    par.Format() = part.Format ? *part.Format : format;
    (void)par.InsertContent(par.Content().Size(), run.Data() + part.Begin, part.End - part.Begin);
}

// Inserts a run with paragraph marks by splitting the paragraph at Start. With "abcd" split at
// offset 2 and the run "x", mark, "y", mark, "z", n is 2 and the result is "abx", "y", "zcd".
void TInsDelOperation::InsertAcross()
{
    PutObjectsBack();
    const int32_t sectionsBefore = m_doc.Sections().Count();
    // One past the story's last paragraph; RemoveAcross and Undo work it out in the same way.
    const int32_t storyEnd = m_doc.FirstParagraphOfStory(Story) + m_doc.StoryParagraphCount(Story);
    const TRunParts parts = SplitRun(Run);
    const int32_t n = int32_t(parts.Paragraphs.size());
    const int32_t p = Start.Paragraph;
    // Start lies behind the story's last paragraph, so there is nothing to split and whole
    // paragraphs are added at the end.
    if (p >= storyEnd) {
        InvalidateFromParagraph(m_doc, std::max(0, storyEnd - 1));
        TParFormat format = storyEnd > 0 ? m_doc.Paragraph(storyEnd - 1)->Format() : TParFormat{};
        for (int32_t i = 0; i < n; ++i) {
            std::unique_ptr<TPar> par = m_doc.CreateParagraph();
            FillParagraph(*par, Run, parts.Paragraphs[size_t(i)], format);
            // A part without a format takes that of the paragraph before it, matching
            // AppendWholeParagraph, which leaves out a repeated format.
            format = par->Format();
            m_doc.InsertParagraph(storyEnd + i, Story, std::move(par));
        }
        // End lies one paragraph past the new story end. Undo and RemoveAcross recognise this case
        // by it and take whole paragraphs away again.
        MakePosition(storyEnd + n, 0, End);
    } else {
        InvalidateFromParagraph(m_doc, p);
        TPar& first = *m_doc.Paragraph(p);
        first.NormaliseContent();
        first.ResetLayout(false, 0);
        first.ClearFlag(ParFlag::Normalised);
        const size_t at = InsertionOffset(first, Start.Offset);
        // The empty paragraphs are made first, so that the last one exists to receive the
        // split-off tail.
        for (int32_t i = 1; i <= n; ++i)
            m_doc.InsertParagraph(p + i, Story, m_doc.CreateParagraph());
        TPar& last = *m_doc.Paragraph(p + n);
        // The original paragraph mark moves down with the tail, and its format with it. The upper
        // part then takes the first format of the run.
        last.Format() = first.Format();
        SetParAttr(first.Format(), ParAttr::Collapsed, 0);
        // A reference to the live content, so the tail must be copied to the last paragraph before
        // it is cut from the first.
        const host::TMemory& content = first.Content();
        (void)last.InsertContent(0, content.Data() + at, content.Size() - at);
        (void)first.DeleteContent(at, content.Size() - at);
        FillParagraph(first, Run, parts.Paragraphs[0], first.Format());
        for (int32_t i = 1; i < n; ++i)
            FillParagraph(*m_doc.Paragraph(p + i), Run, parts.Paragraphs[size_t(i)],
                          m_doc.Paragraph(p + i - 1)->Format());
        // Put in front of the tail moved here before, which gives "zcd" in the example above.
        const TRunPart& rest = parts.Rest;
        (void)last.InsertContent(0, Run.Data() + rest.Begin, rest.End - rest.Begin);
        MakePosition(p + n, CountRunPositions(Run.Data() + rest.Begin, rest.End - rest.Begin), End);
        last.ClearFlag(ParFlag::Normalised);
    }
    // A fresh insertion ending at the start of a paragraph, such as a single paragraph mark, has
    // no new text before the caret to take a format from, so the typing format is carried over.
    if (!m_doc.GetStateFlag(TStateFlag::UndoingOrRedoing) && End.Offset == 0) {
        m_doc.Select().CurrentCharFormat = m_doc.Select().TypingFormat;
        m_doc.SetStateFlag(TStateFlag::FormatPending, true);
        m_doc.SetStateFlag(TStateFlag::KeepCurrentFormat, true);
    }
    // Only possible now, as the parts and their format pointers refer to the run's bytes.
    Run.Clear();
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    if (Story == TStory::Main && m_doc.Sections().Count() != sectionsBefore) {
        const TSection* section =
            m_doc.Sections().SectionOfParagraph(std::min(p, m_doc.ParagraphCount() - 1));
        InvalidateFromParagraph(m_doc, section ? section->FirstParagraph : 0);
    }
    // The limit is needed after adding at the end, where p + n can lie past the document's last
    // paragraph.
    for (int32_t i = p; i <= std::min(p + n, m_doc.ParagraphCount() - 1); ++i)
        if (!m_doc.Lists().empty() && ListOf(m_doc.Paragraph(i)->Format()) != TListHandle::None)
            m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    m_doc.RenumberParagraphs(p);
    m_doc.SetStateFlag(TStateFlag::DocumentMapStale, true);
    m_doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
}

/// Appends a whole paragraph to a run: content, mark and, when it differs from
/// the last format written, the format.
static void AppendWholeParagraph(host::TMemory& run, const TPar& par, TParFormat& lastFormat,
                                 bool alwaysFormat)
{
    run.Append(par.Content().Data(), par.Content().Size());
    // For formats A, A, B in a row, the second paragraph gets only its mark. `lastFormat` must be
    // handed on from call to call for this to work.
    if (alwaysFormat || !SameParFormat(par.Format(), lastFormat)) {
        AppendParagraphEnd(run, par.Format());
        lastFormat = par.Format();
    } else
        run.AppendU16(RunParagraphMark);
}

// The reverse of InsertAcross: "abx", "y", "zcd" with Start at offset 2 and End at offset 1 of the
// third paragraph become "abcd", and the run holds "x", mark, "y", mark, "z".
void TInsDelOperation::RemoveAcross()
{
    const int32_t storyEnd = m_doc.FirstParagraphOfStory(Story) + m_doc.StoryParagraphCount(Story);
    const int32_t p = Start.Paragraph;
    const int32_t sectionsBefore = m_doc.Sections().Count();
    int32_t invalidFrom = p;
    if (Story == TStory::Main) {
        const TSection* section = m_doc.Sections().SectionOfParagraph(p);
        // The removal reaches past the section's end, so paragraphs of two sections come together
        // and the layout is invalid from the section's start. With a section of paragraphs 3 to 8
        // and a removal from 6 to 10, this gives 3.
        if (section && section->LastParagraph < std::min(End.Paragraph, storyEnd - 1))
            invalidFrom = section->FirstParagraph;
    }
    InvalidateFromParagraph(m_doc, invalidFrom);
    // Collected before the removal, since the paragraphs that carry the list formats may be gone
    // afterwards.
    bool lists = false;
    if (!m_doc.Lists().empty())
        for (int32_t i = p; i <= std::min(End.Paragraph, storyEnd - 1); ++i)
            lists = lists || ListOf(m_doc.Paragraph(i)->Format()) != TListHandle::None;

    Run.Clear();
    TParFormat lastFormat;
    ClearParFormat(lastFormat);
    if (End.Paragraph >= storyEnd) {
        for (int32_t i = p; i < storyEnd; ++i)
            AppendWholeParagraph(Run, *m_doc.Paragraph(i), lastFormat, false);
        // Runs backwards, so that the indices still to be removed do not shift.
        for (int32_t i = storyEnd - 1; i >= p; --i)
            m_doc.RemoveParagraph(i);
    } else {
        TPar& first = *m_doc.Paragraph(p);
        TPar& last = *m_doc.Paragraph(End.Paragraph);
        first.NormaliseContent();
        last.NormaliseContent();
        const TCharFormat& a = m_doc.RemovedFirstFormat;
        const TCharFormat& b = m_doc.RemovedFollowingFormat;
        if (Start.Offset == 0)
            AppendCharFormatCodes(Run, a, &b);
        const host::TMemory& content = first.Content();
        const size_t s = Start.Offset > 0 ? first.StreamOffsetAfter(Start.Offset - 1) : 0;
        const size_t r = first.StreamOffsetOf(Start.Offset);
        AppendToRun(Run, content, s, r, &KeptObjects, false);
        AppendToRun(Run, content, r, content.Size(), nullptr, false);
        (void)first.DeleteContent(r, content.Size() - r);
        RemoveUnkeptObjectCodes(first, s, r, KeptObjects);
        // The first mark is written with its format in each case, because the joined paragraph
        // takes another format below and this one would be lost.
        AppendParagraphEnd(Run, first.Format());
        lastFormat = first.Format();
        for (int32_t i = p + 1; i < End.Paragraph; ++i)
            AppendWholeParagraph(Run, *m_doc.Paragraph(i), lastFormat, false);
        // Goes to the end of the shortened first paragraph, which is the join, before the tail of
        // the last one follows.
        host::TMemory restore;
        AppendCharFormatCodes(restore, b, &a);
        (void)first.InsertContent(first.Content().Size(), restore.Data(), restore.Size());

        const host::TMemory& tail = last.Content();
        const size_t t = End.Offset >= last.Length() ? tail.Size() : last.StreamOffsetOf(End.Offset);
        // With End at offset 0 nothing is taken from the last paragraph, and its leading object
        // codes move up with its text.
        const size_t e =
            End.Offset > 0 ? StepOverObjectCodes(tail, last.StreamOffsetAfter(End.Offset - 1)) : 0;
        AppendToRun(Run, tail, 0, e, nullptr, false);
        if (t > e)
            AppendToRun(Run, tail, e, t, nullptr, true);
        (void)first.InsertContent(first.Content().Size(), tail.Data() + e, tail.Size() - e);
        // The mark that survives is the last paragraph's, so its format applies to the joined
        // paragraph, just as InsertAcross handed it down.
        first.Format() = last.Format();
        SetParAttr(first.Format(), ParAttr::Collapsed, 0);
        // Only now, after the tail has been copied, may the last paragraph go. With p at 4 and End
        // in 6, paragraphs 6 and 5 are removed.
        for (int32_t i = End.Paragraph; i > p; --i)
            m_doc.RemoveParagraph(i);
        first.ResetLayout(false, 0);
        first.ClearFlag(ParFlag::Normalised);
    }
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    if (lists)
        m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    m_doc.RenumberParagraphs(p);
    // Follows the count taken at the start, so the comparison below shows whether sections were
    // detached.
    TakeObjectsOut();
    if (m_doc.Sections().Count() != sectionsBefore)
        m_doc.View().UpdatePageGeometry();
    m_doc.SetStateFlag(TStateFlag::DocumentMapStale, true);
    m_doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
}

/// The other pane of a split view keeps its selection and caret on the same text: the caret
/// rides along as one more range of the pane's selection while the ranges are remapped.
static void MoveOtherPaneAfterReplace(TDoc& doc, const TDocRange& oldRange, const TDocRange& newRange)
{
    if (!layout::IsSplitOn(doc))
        return;
    layout::TSplitPaneData& pane = layout::DocSplitView(doc).Other;
    // Without a selection there is no list for the caret to ride along in, so the caret is left as
    // it is.
    if (!pane.Selection)
        return;
    TCompoundFragment& selection = *pane.Selection;
    TDocRange caret;
    MakeRangeFromPositions(pane.Caret, pane.Caret, caret);
    // Added as the last range, where it is read back and removed again below; the pane's own
    // ranges keep their indices.
    selection.InsertRangeAt(selection.GetCount(), caret);
    selection.AdjustForReplace(oldRange, newRange);
    const TDocRange moved = selection.LastRange();
    selection.RemoveRangeAt(selection.GetCount() - 1);
    // The caret stays before what was inserted at its place.
    MakePosition(moved.Start.Paragraph, moved.Start.Offset, pane.Caret);
}

// Serves undo and redo alike: State 1 takes the text out, otherwise it is put in, and State is
// flipped at the end. Calling it twice brings the text back to where it was.
void TInsDelOperation::Undo()
{
    // Compared at the end to see whether the change brought or took fields.
    const size_t fieldsBefore = m_doc.Fields().All().size();
    if (State == 1) {
        // The formats on both sides of what goes: the first position's and the next one's.
        const int32_t storyEnd = m_doc.FirstParagraphOfStory(Story) + m_doc.StoryParagraphCount(Story);
        const TPar& first = *m_doc.Paragraph(Start.Paragraph);
        // Both formats must be read before the removal, which uses them for its format codes and
        // destroys the text they come from.
        first.CharFormatAt(Start.Offset, m_doc.RemovedFirstFormat);
        if (End.Paragraph >= storyEnd) {
            const TPar& last = *m_doc.Paragraph(storyEnd - 1);
            last.CharFormatAt(last.Length(), m_doc.RemovedFollowingFormat);
        } else
            m_doc.Paragraph(End.Paragraph)->CharFormatAt(End.Offset, m_doc.RemovedFollowingFormat);
        // Paragraph marks in the run decide the path; the two ways of inserting below are chosen
        // by the same count, so each removal matches its insertion.
        if (ParagraphCount > 0)
            RemoveAcross();
        else
            RemoveWithin();
    } else {
        if (ParagraphCount > 0)
            InsertAcross();
        else
            InsertWithin();
    }
    {
        TDocRange changed, empty;
        // Built only after the change, because an insertion sets End anew.
        MakeRangeFromPositions(Start, End, changed);
        MakeRangeFromPositions(Start, Start, empty);
        // State still has its old value here: 1 means the text has just been removed, so the full
        // range shrinks to the empty one.
        if (State == 1)
            MoveOtherPaneAfterReplace(m_doc, changed, empty);
        else
            MoveOtherPaneAfterReplace(m_doc, empty, changed);
    }
    // From here on State describes the new situation, which the calls below and EditPosition rely
    // on.
    State = State == 1 ? 0 : 1;
    RemapEditPositions(m_doc, Start, End, State == 1);
    if (TracksEditPosition) {
        // The position recorded for the former state is replaced: after an insertion from offset 4
        // to 7, 4 is forgotten and 7 recorded; after its removal it is the other way round.
        ForgetEditPosition(m_doc, State == 1 ? Start : End);
        RecordEditPosition(m_doc, EditPosition());
    }
    if (!m_doc.GetStateFlag(TStateFlag::FieldPositionsStale)) {
        m_doc.SetStateFlag(TStateFlag::FieldPositionsStale, true);
        // With no paragraph added or removed and the same number of fields, only positions in this
        // paragraph can have shifted, so refreshing it alone is enough.
        if (ParagraphCount == 0 && m_doc.Fields().All().size() == fieldsBefore)
            RefreshFieldPositionsOfParagraph(m_doc, Start.Paragraph);
    }
    Services().Language().RestartSpellcheck(m_doc);
    m_doc.ClearTableCaches();
}

} // namespace editing
