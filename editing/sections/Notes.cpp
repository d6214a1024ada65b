// Footnotes and endnotes: inserting, converting, and keeping note text in
// the order of the reference marks.

#include "editing/sections/Notes.h"

#include "editing/BuiltinStyles.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/Insertion.h"
#include "editing/SubOperations.h"
#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>

namespace editing {

using namespace model;

// Builds each note as two fields that point to each other, a reference in the main text and a note
// in the footnote or endnote story. InsertNote writes both runs; ConvertNotes moves note
// paragraphs between the stories. Both add at the start of the target story and leave it to
// ReorderNoteParagraphs to bring the paragraphs into the order of their references. Paragraph
// moves make field positions stale, so these are refreshed before ranges are read. The functions
// in actions run this work, and the drop cap calls, inside an action scope.
TCharFormat NoteMarkFormat(const TDoc& doc, int32_t story)
{
    const TCharFormat& stored =
        story == 2 ? doc.Settings.EndnoteReferenceFormat : doc.Settings.FootnoteReferenceFormat;
    TCharFormat zero{};
    if (!SameCharFormat(stored, zero))
        return stored;
    // A document that never had a mark format sets nothing but superscript.
    TCharFormat format;
    ClearCharFormat(format);
    format[CharAttr::VerticalPosition] = 1;
    return format;
}

/// Appends a note's mark: the custom text (inside a SYMBOL field when it has a
/// font of its own) or the automatic number. Returns the SYMBOL field opened,
/// which the caller closes.
static TField* AppendNoteMarkContent(TDoc& doc, host::TMemory& run, const TInsertNote_Options& options)
{
    // Empty text counts as no text, here as in MarkPositions and InsertNote; the three tests must
    // agree, or the caret and the numbering flag would not fit the mark.
    if (!options.MarkText || options.MarkText->empty()) {
        AppendRunCode(run, CodeType::Special, SpecialChar::AutoNoteNumber);
        return nullptr;
    }
    const std::u16string& text = *options.MarkText;
    if (!options.FontName || options.FontName->empty()) {
        AppendRunText(run, text);
        return nullptr;
    }
    TField* symbol = NewFieldOfCode(doc, FieldCode::Symbol);
    symbol->Text = BuildSymbolInstruction(int32_t(text.front()), *options.FontName);
    AppendRunCode(run, CodeType::ObjectOpen, int32_t(symbol->Handle()));
    AppendRunCode(run, CharAttr::Font, int32_t(FindRegisteredFont(*options.FontName)));
    AppendRunText(run, text);
    // Returns to the font of the typing format after the symbol, so the caller must have set that
    // format to suit the run being built.
    AppendRunCode(run, CharAttr::Font, doc.Select().TypingFormat[CharAttr::Font]);
    return symbol;
}

static int32_t MarkPositions(const TInsertNote_Options& options)
{
    // The automatic number is one special character and so takes one position.
    return options.MarkText && !options.MarkText->empty() ? int32_t(options.MarkText->size()) : 1;
}

void InsertNote(TDoc& doc, const TInsertNote_Options& options)
{
    // Any story number but 2 is treated as a footnote.
    const int32_t storyNumber = options.Story == 2 ? 2 : 1;
    const TStory story = storyNumber == 2 ? TStory::Endnotes : TStory::Footnotes;
    // The note goes to the caret or, with a selection, to the start of the first range, whose text
    // it replaces. The position is read from the caret after the deletion.
    TDocPosition position = doc.Select().Caret;
    if (doc.Select().HasSelection()) {
        const TDocRange first = doc.Select().Ranges().GetRange(0);
        position = first.Start;
        if (!IsRangeEmpty(first)) {
            DeleteRange(doc, nullptr, first.Start, 0, first.End);
            position = doc.Select().Caret;
        }
    }
    // Notes are called from the main text only.
    if (doc.StoryOfParagraph(position.Paragraph) != TStory::Main)
        return;
    TCharFormat atPosition;
    doc.CharFormatAtPosition(position, atPosition);

    TField* reference = NewFieldOfKind(doc, ObjectKind::NoteReference);
    TField* note = NewFieldOfKind(doc, ObjectKind::Note);
    const bool automatic = !options.MarkText || options.MarkText->empty();
    reference->Flags = automatic ? FieldFlag::AutoNumbered : 0;
    note->NoteKind = reference->NoteKind = storyNumber == 2 ? 1 : 0;
    // The link goes both ways: ReorderNoteParagraphs gets from the note to its reference,
    // ConvertNotes from either to the other.
    reference->Partner = note;
    note->Partner = reference;
    const TCharFormat& givenMark = storyNumber == 2 ? options.EndnoteMarkFormat : options.FootnoteMarkFormat;
    // A given format equal to a zeroed one means that none was given, and the document's mark
    // format is used.
    const TCharFormat markFormat =
        SameCharFormat(givenMark, TCharFormat{}) ? NoteMarkFormat(doc, storyNumber) : givenMark;

    host::TMemory text;
    AppendRunCode(text, CodeType::ObjectOpen, int32_t(reference->Handle()));
    // The format of the surrounding text goes first and the mark format over it, since the latter
    // may set nothing but superscript.
    AppendCharFormatCodes(text, atPosition, nullptr);
    AppendCharFormatCodes(text, markFormat, nullptr);
    if (TField* symbol = AppendNoteMarkContent(doc, text, options))
        AppendRunCode(text, CodeType::ObjectClose, int32_t(symbol->Handle()));
    AppendRunCode(text, CodeType::ObjectClose, int32_t(reference->Handle()));
    // Written again behind the mark, so the text that follows doesn't take on the mark's format.
    AppendCharFormatCodes(text, atPosition, nullptr);
    doc.Select().UpdateTypingFormat(position, true);
    {
        TStateFlagScope flag(doc, TStateFlag::KeepCoveringHyperlink);
        InsertRun(doc, text, position, InsertFlag::RunEndsFormatted, TStory::Main, 0);
    }

    // A negative index means that the style can't be had; the note is then built in the default
    // format, and the style steps below are skipped.
    const int32_t styleIndex = EnsureBuiltinStyle(doc, storyNumber == 2 ? BuiltinStyleId::EndnoteText
                                                                        : BuiltinStyleId::FootnoteText);
    TCharFormat styleFormat;
    DefaultCharFormat(styleFormat);
    if (const TStyle* style = doc.Styles().Find(styleIndex))
        style->ResolveFormat(&styleFormat, nullptr, 0);
    // The typing format is lent to the note's run and put back after the insertion, so the user's
    // own typing format in the text survives.
    const TCharFormat typing = doc.Select().TypingFormat;
    doc.Select().TypingFormat = styleFormat;

    // The note's text repeats the mark in a field of its own, which lets the mark be formatted
    // apart from the text behind it.
    TField* ownMark = NewFieldOfKind(doc, ObjectKind::NoteMark);
    host::TMemory noteRun;
    AppendRunCode(noteRun, CodeType::ObjectOpen, int32_t(note->Handle()));
    AppendRunCode(noteRun, CodeType::ObjectOpen, int32_t(ownMark->Handle()));
    AppendCharFormatCodes(noteRun, styleFormat, nullptr);
    if (TField* symbol = AppendNoteMarkContent(doc, noteRun, options))
        AppendRunCode(noteRun, CodeType::ObjectClose, int32_t(symbol->Handle()));
    AppendRunCode(noteRun, CodeType::ObjectClose, int32_t(ownMark->Handle()));
    AppendCharFormatCodes(noteRun, styleFormat, nullptr);
    AppendRunText(noteRun, u" ");
    AppendRunCode(noteRun, CodeType::Special, SpecialChar::ParagraphEnd);
    AppendRunCode(noteRun, CodeType::ObjectClose, int32_t(note->Handle()));
    TParFormat noteFormat;
    DefaultParFormat(noteFormat);
    if (styleIndex >= 0)
        noteFormat.Style = int16_t(styleIndex);
    AppendParagraphEnd(noteRun, noteFormat);
    {
        TDocPosition storyStart;
        MakePosition(doc.FirstParagraphOfStory(story), 0, storyStart);
        // Goes in before the notes already there, wherever its reference stands; the reordering
        // below finds its place.
        TStateFlagScope flag(doc, TStateFlag::InsertingAtStoryStart);
        InsertRun(doc, noteRun, storyStart, InsertFlag::RunEndsFormatted, story, 1);
    }
    doc.Select().TypingFormat = typing;
    ReorderNoteParagraphs(doc);

    RefreshFieldPositions(doc);
    const TDocRange noteRange = GetFieldRange(doc, *note);
    TParFormat plain;
    DefaultParFormat(plain);
    // Default paragraph format, then the style, then the mark's format: each step works over the
    // one before, so the mark keeps its look whatever the style sets.
    FormatParagraphs(doc, nullptr, &noteRange, plain);
    if (styleIndex >= 0)
        ApplyStyle(doc, nullptr, &noteRange, nullptr, nullptr, true, styleIndex);
    RefreshFieldPositions(doc);
    FormatCharacters(doc, *AcquireFragmentOfRange(GetFieldRange(doc, *ownMark)), markFormat);

    RefreshFieldPositions(doc);
    TPostActions& post = doc.CurrentPostActions();
    // The caret goes behind the mark and the space after it. An automatic number gives offset 2, a
    // custom mark "**" gives 3.
    MakePosition(GetFieldStart(doc, *note).Paragraph, MarkPositions(options) + 1, doc.Select().Caret);
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
    doc.Select().Ranges().Reset();
}

void ConvertNotes(TDoc& doc, const std::vector<TField*>& notes)
{
    std::vector<TField*> converted;
    // Runs from last to first because each block goes to the start of the target story: for notes
    // A, B, C, moving C, B, A leaves them as A, B, C.
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        // The selection's lists hold the notes; a reference mark stands for its note too.
        TField* reference = *it && (*it)->Kind == ObjectKind::Note ? (*it)->Partner : *it;
        TField* note = reference ? reference->Partner : nullptr;
        // Anything that isn't a complete pair of reference and note is passed over, null entries
        // too.
        if (!reference || reference->Kind != ObjectKind::NoteReference || !note ||
            note->Kind != ObjectKind::Note)
            continue;
        // The direction comes from each note, so a list that mixes footnotes and endnotes swaps
        // both kinds.
        const bool toEndnote = note->NoteKind == model::NoteType::Footnote;
        const int32_t styleIndex =
            EnsureBuiltinStyle(doc, toEndnote ? BuiltinStyleId::EndnoteText : BuiltinStyleId::FootnoteText);
        RefreshFieldPositions(doc);
        TDocRange range = GetFieldRange(doc, *note);
        if (styleIndex >= 0)
            ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, styleIndex);
        RefreshFieldPositions(doc);
        // Read again after the style has been applied, since the move needs the paragraph numbers
        // as they are now.
        range = GetFieldRange(doc, *note);
        const TStory from = toEndnote ? TStory::Footnotes : TStory::Endnotes;
        const TStory to = toEndnote ? TStory::Endnotes : TStory::Footnotes;
        const int32_t first = range.Start.Paragraph;
        const int32_t count = range.End.Paragraph - range.Start.Paragraph + 1;
        // Moving forward the target counts the block itself, as the move expects.
        const int32_t target = doc.FirstParagraphOfStory(to);
        auto move = std::make_unique<TMoveParsOperation>(doc, first, count, target);
        move->ChangeStory = true;
        move->FromStory = from;
        move->ToStory = to;
        RecordSubOperation(std::move(move));
        converted.push_back(reference);
    }
    // With nothing to convert, the caret, the selection and the post actions stay as they are.
    if (converted.empty())
        return;
    // Brings the references back into the order of the list given, so the front one, where the
    // caret goes, is the first note converted.
    std::reverse(converted.begin(), converted.end());
    RecordSubOperation(std::make_unique<TConvertNotesOperation>(doc, converted));
    ReorderNoteParagraphs(doc);
    RefreshFieldPositions(doc);
    TPostActions& post = doc.CurrentPostActions();
    if (TField* note = converted.front()->Partner)
        doc.Select().Caret = GetFieldStart(doc, *note);
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
    doc.Select().Ranges().Reset();
}

void ReorderNoteParagraphs(TDoc& doc)
{
    // Does nothing while a field lift is in progress.
    if (State(doc).FieldLists.LiftNesting > 0)
        return;
    for (TStory story : {TStory::Footnotes, TStory::Endnotes}) {
        if (doc.StoryParagraphCount(story) == 0)
            continue;
        RefreshFieldPositions(doc);
        const int32_t storyFirst = doc.FirstParagraphOfStory(story);
        const int32_t storyLast = doc.LastParagraphOfStory(story);
        struct TNoteBlock {
            TDocPosition Reference;
            // A pointer and not an index, because every move shifts the paragraph numbers of other
            // blocks.
            TPar* First;
            int32_t Count;
        };
        std::vector<TNoteBlock> blocks;
        for (int32_t p = storyFirst; p <= storyLast;) {
            TDocPosition start;
            MakePosition(p, 0, start);
            TField* note = FieldOfKindAt(doc, start, ObjectKind::Note);
            // Counts a note only at the paragraph where it starts. A paragraph without one, or a
            // note without a reference, is stepped over and forms no block.
            if (!note || !note->Partner || GetFieldStart(doc, *note).Paragraph != p) {
                ++p;
                continue;
            }
            const TDocRange range = GetFieldRange(doc, *note);
            const int32_t last = std::clamp(range.End.Paragraph, p, storyLast);
            blocks.push_back({GetFieldStart(doc, *note->Partner), doc.Paragraph(p), last - p + 1});
            p = last + 1;
        }
        // Stable, so notes whose references compare equal keep their present order.
        std::stable_sort(blocks.begin(), blocks.end(), [](const TNoteBlock& a, const TNoteBlock& b) {
            return ComparePositions(a.Reference, b.Reference) < 0;
        });
        int32_t target = storyFirst;
        for (const TNoteBlock& block : blocks) {
            // Sorted blocks are put in place from the front, so a block can only stand at its
            // target or behind it. With A in paragraph 10, B in 11 and 12, and B's reference
            // first, B moves to 10 and the target becomes 12, where A now stands; A is not moved.
            const int32_t current = block.First->GetIndex();
            if (current > target)
                RecordSubOperation(std::make_unique<TMoveParsOperation>(doc, current, block.Count, target));
            target += block.Count;
        }
    }
}

// ---- the actions

void actions::InsertNote(TDoc& doc, const TInsertNote_Options& options)
{
    TEditActionScope action(doc, TEditAction::InsertNote);
    // The qualifier is needed: the plain name would be looked up in actions first and find this
    // wrapper.
    editing::InsertNote(doc, options);
}

void actions::ConvertNotes(TDoc& doc, const std::vector<TField*>& notes)
{
    // The scope is a local, so it closes only after the conversion has returned.
    TEditActionScope action(doc, TEditAction::ConvertNotes);
    editing::ConvertNotes(doc, notes);
}

void actions::SetDropCap(TDoc& doc, const TDropCapSettings& settings, const std::vector<TField*>* dropCaps)
{
    TEditActionScope action(doc, TEditAction::DropCap);
    // A null list is passed on as it is; the settings are never null here, which sets this call
    // apart from RemoveDropCaps.
    editing::SetDropCap(doc, dropCaps, &settings);
}

void actions::RemoveDropCaps(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::DropCap);
    // Uses the same action kind as setting a drop cap; the null settings alone tell the removal
    // from it.
    editing::SetDropCap(doc, nullptr, nullptr);
}

} // namespace editing
