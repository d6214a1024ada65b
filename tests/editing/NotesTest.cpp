/*
 * Exercises footnotes and endnotes through the public actions and checks the document they leave
 * behind: body text, note stories, linked fields, styles, formats and undo. Tests set the text and
 * caret, run one or more actions, then read the result back through the fixture's helpers. A note
 * is a pair of fields joined by Partner, the reference in the body and the mark opening the note's
 * text, so many checks start at one and follow the link to the other. The field objects stay in
 * the document, and their positions must be refreshed before ranges are read.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Notes.h"
#include "editing/sections/Sections.h"
#include "editing/Undo.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

using namespace editing;
using namespace model;

namespace {

/// The editing fixture with the real note editing in place of the fake.
class TNotesTest : public TEditingFixture {
protected:
    // Story 1 makes a footnote and 2 an endnote, which differs from the fields' NoteKind, where 0
    // is a footnote and 1 an endnote. A null mark asks for automatic numbering; a given one is
    // inserted as literal text. The options keep only the pointers, so the strings must outlive
    // the call.
    void InsertNote(int32_t story, const std::u16string* mark = nullptr, const std::u16string* font = nullptr)
    {
        TInsertNote_Options options;
        options.Story = story;
        options.MarkText = mark;
        options.FontName = font;
        actions::InsertNote(*Doc, options);
    }
    /// The plain text of each paragraph of a story.
    std::vector<std::u16string> StoryTexts(TStory story)
    {
        std::vector<std::u16string> texts;
        // The last paragraph index is inclusive, hence the <= in the loop.
        for (int32_t p = Doc->FirstParagraphOfStory(story); p <= Doc->LastParagraphOfStory(story); ++p)
            texts.push_back(Text(p));
        return texts;
    }
    std::vector<TField*> FieldsOfKind(ObjectKind kind)
    {
        // Positions are refreshed before the fields are handed out, so a caller can pass a result
        // straight to GetFieldStart or GetFieldRange after an edit. The vector holds plain
        // pointers to the document's fields and owns none of them.
        RefreshFieldPositions(*Doc);
        std::vector<TField*> out;
        for (TField* field : FieldList(*Doc))
            if (field->Kind == kind)
                out.push_back(field);
        return out;
    }
    /// The format of the character at an offset (the mark at a note's reference).
    TCharFormat FormatOfCharAt(int32_t paragraph, int32_t offset)
    {
        TCharFormat format;
        Doc->Paragraph(paragraph)->NormaliseContent();
        Doc->Paragraph(paragraph)->CharFormatAt(offset, format);
        return format;
    }
    std::u16string StyleNameOf(int32_t paragraph)
    {
        // A paragraph without a style gives an empty name, so a comparison with an expected name
        // fails cleanly instead of dereferencing null.
        const TStyle* style = Doc->Paragraph(paragraph)->GetStyle();
        return style ? style->Name : u"";
    }
};

// Marks are named objects because InsertNote takes their address. With one character each, a mark
// adds one position to the text, which keeps the expected offsets easy to count.
const std::u16string MarkA = u"A";
const std::u16string MarkB = u"B";

} // namespace

TEST_F(TNotesTest, AnAutomaticFootnoteLinksItsMarkToItsTextAndUndoesInOneStep)
{
    SetText({u"abc def"});
    SetCaret(0, 3);
    InsertNote(1);

    ASSERT_EQ(Doc->StoryParagraphCount(TStory::Footnotes), 1);
    const std::vector<TField*> references = FieldsOfKind(ObjectKind::NoteReference);
    ASSERT_EQ(references.size(), 1u);
    TField& reference = *references[0];
    EXPECT_TRUE(reference.Flags & FieldFlag::AutoNumbered);
    // The link must hold in both directions, since code may reach the note from its reference or
    // the reference from its note.
    ASSERT_NE(reference.Partner, nullptr);
    EXPECT_EQ(reference.Partner->Partner, &reference);
    EXPECT_EQ(reference.Partner->NoteKind, 0);
    // The mark holds one position, where the number is shown.
    const TDocRange markRange = GetFieldRange(*Doc, reference);
    EXPECT_EQ(markRange.Start.Offset, 3);
    EXPECT_EQ(markRange.End.Offset, 4);
    // Seven characters of text, one position for the mark and one for the paragraph end make 9.
    EXPECT_EQ(Doc->ParagraphLength(0), 9);

    const int32_t noteParagraph = Doc->FirstParagraphOfStory(TStory::Footnotes);
    EXPECT_EQ(GetFieldStart(*Doc, *reference.Partner).Paragraph, noteParagraph);
    EXPECT_EQ(StyleNameOf(noteParagraph), u"Footnote Text");
    EXPECT_EQ(FieldsOfKind(ObjectKind::NoteMark).size(), 1u);
    // The caret waits after the note's own mark and its space.
    EXPECT_EQ(Doc->Select().Caret.Paragraph, noteParagraph);
    EXPECT_EQ(Doc->Select().Caret.Offset, 2);

    // A single undo must take away both the reference in the body and the note's paragraph, and a
    // single redo must bring both back.
    UndoLast(*Doc);
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::Footnotes), 0);
    EXPECT_EQ(Text(), u"abc def");
    RedoNext(*Doc);
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::Footnotes), 1);
    EXPECT_EQ(Doc->ParagraphLength(0), 9);
}

TEST_F(TNotesTest, ANewFootnoteBeforeAnOlderOneComesFirst)
{
    // The later note goes in first, at offset 7 after "deux". The second goes in at offset 2,
    // ahead of it, so its text must be placed before the existing note paragraph and not appended.
    SetText({u"un deux trois"});
    SetCaret(0, 7);
    InsertNote(1, &MarkB);
    SetCaret(0, 2);
    InsertNote(1, &MarkA);

    EXPECT_EQ(StoryTexts(TStory::Footnotes), (std::vector<std::u16string>{u"A ", u"B "}));
    EXPECT_EQ(Text(0), u"unA deuxB trois");
    // Each note's text still follows its own mark.
    for (TField* reference : FieldsOfKind(ObjectKind::NoteReference)) {
        const TDocPosition note = GetFieldStart(*Doc, *reference->Partner);
        EXPECT_EQ(Text(note.Paragraph).substr(0, 1), Doc->GetRangeText(GetFieldRange(*Doc, *reference), 0));
    }

    // Only the newer note goes; the older one keeps its text and its place in the body.
    UndoLast(*Doc);
    EXPECT_EQ(StoryTexts(TStory::Footnotes), (std::vector<std::u16string>{u"B "}));
    EXPECT_EQ(Text(0), u"un deuxB trois");
}

TEST_F(TNotesTest, AFootnoteReplacesTheSelectionAndTakesItsStart)
{
    SetText({u"abcdef"});
    // The selection covers "bcd", so the mark lands at offset 1 between "a" and "ef". A custom
    // mark also leaves the AutoNumbered flag unset.
    Select(0, 1, 0, 4);
    InsertNote(1, &MarkA);
    EXPECT_EQ(Text(0), u"aAef");
    const std::vector<TField*> references = FieldsOfKind(ObjectKind::NoteReference);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(GetFieldStart(*Doc, *references[0]).Offset, 1);
    EXPECT_FALSE(references[0]->Flags & FieldFlag::AutoNumbered);
}

TEST_F(TNotesTest, AMarkInASymbolFontIsASymbolFieldAroundTheText)
{
    SetText({u"abc"});
    SetCaret(0, 3);
    const std::u16string star = u"*";
    const std::u16string font = u"Symbol";
    InsertNote(1, &star, &font);
    std::vector<TField*> symbols;
    for (TField* field : FieldsOfKind(ObjectKind::Field))
        if (field->Code == FieldCode::Symbol)
            symbols.push_back(field);
    // One in the text, one in the note's own mark.
    ASSERT_EQ(symbols.size(), 2u);
    for (TField* symbol : symbols) {
        // The field's instruction names the character and font, while its range still reads as the
        // plain character.
        EXPECT_EQ(symbol->Text, BuildSymbolInstruction(u'*', font));
        EXPECT_EQ(Doc->GetRangeText(GetFieldRange(*Doc, *symbol), 0), u"*");
    }
}

TEST_F(TNotesTest, ConvertingAnEndnoteMovesItIntoTheFootnotesInReferenceOrder)
{
    SetText({u"un deux trois"});
    SetCaret(0, 13);
    InsertNote(1, &MarkB);
    SetCaret(0, 2);
    InsertNote(2, &MarkA);
    ASSERT_EQ(Doc->StoryParagraphCount(TStory::Endnotes), 1);

    TField* endnoteMark = nullptr;
    // The kind is read from the partner, the field on the note's side. The pointer found here is
    // used again after the conversion and after the undo, so both must keep the same field object.
    for (TField* reference : FieldsOfKind(ObjectKind::NoteReference))
        if (reference->Partner->NoteKind == 1)
            endnoteMark = reference;
    ASSERT_NE(endnoteMark, nullptr);
    // The command passes the notes of the selection, as the field registry lists them.
    Select(0, 0, 0, 4);
    // This must follow the selection, because it fills the lists from it. The body now reads "unA
    // deux troisB", so offsets 0 to 4 take in the endnote mark at 2 and leave out the footnote
    // mark at 14.
    CollectSelectionObjects(*Doc);
    // The list is copied, so the command works on its own vector and not on the one held in the
    // editing state.
    std::vector<TField*> list = State(*Doc).FieldLists.Endnotes;
    ASSERT_EQ(list.size(), 1u);
    actions::ConvertNotes(*Doc, list);

    EXPECT_EQ(Doc->StoryParagraphCount(TStory::Endnotes), 0);
    // The converted note comes first because its reference at offset 2 precedes the footnote's,
    // although the footnote was there earlier.
    EXPECT_EQ(StoryTexts(TStory::Footnotes), (std::vector<std::u16string>{u"A ", u"B "}));
    EXPECT_EQ(endnoteMark->Partner->NoteKind, 0);
    EXPECT_EQ(StyleNameOf(Doc->FirstParagraphOfStory(TStory::Footnotes)), u"Footnote Text");

    // Undo has to restore the kind, the story and the paragraph style together.
    UndoLast(*Doc);
    EXPECT_EQ(endnoteMark->Partner->NoteKind, 1);
    EXPECT_EQ(StoryTexts(TStory::Endnotes), (std::vector<std::u16string>{u"A "}));
    EXPECT_EQ(StoryTexts(TStory::Footnotes), (std::vector<std::u16string>{u"B "}));
    EXPECT_EQ(StyleNameOf(Doc->FirstParagraphOfStory(TStory::Endnotes)), u"Endnote Text");
}

TEST_F(TNotesTest, MovingTextKeepsTheNotesInReferenceOrder)
{
    SetText({u"premier", u"second"});
    SetCaret(1, 6);
    InsertNote(1, &MarkB);
    SetCaret(0, 7);
    InsertNote(1, &MarkA);
    ASSERT_EQ(StoryTexts(TStory::Footnotes), (std::vector<std::u16string>{u"A ", u"B "}));
    // The second paragraph goes up: its note must go first too.
    SetCaret(1, 0);
    actions::MoveParagraphs(*Doc, -1);
    // Only the first six characters are compared, since the moved paragraph also carries its mark
    // "B" after them.
    ASSERT_EQ(Text(0).substr(0, 6), u"second");
    EXPECT_EQ(StoryTexts(TStory::Footnotes), (std::vector<std::u16string>{u"B ", u"A "}));
}

namespace {

/// Notes with the section editing, which changes the settings of notes.
class TNoteMarksTest : public TNotesTest {
protected:
    int32_t AttrAt(const TDocPosition& position, int attribute)
    {
        return FormatOfCharAt(position.Paragraph, position.Offset)[attribute];
    }
    static TCharFormat With(int attribute, int32_t value)
    {
        // Clearing first leaves the given attribute as the one deliberate setting in the format.
        TCharFormat format;
        ClearCharFormat(format);
        format[attribute] = value;
        return format;
    }
};

} // namespace

TEST_F(TNoteMarksTest, ANewMarkFormatReachesEveryMarkOfItsKindAndComesBackOnUndo)
{
    SetText({u"un deux"});
    SetCaret(0, 2);
    InsertNote(1);
    // The paragraph length counts the paragraph end, so one less is the end of the text: with the
    // first mark in place the length is 9 and the caret goes to 8.
    SetCaret(0, Doc->ParagraphLength(0) - 1);
    InsertNote(2);
    RefreshFieldPositions(*Doc);
    TField* footnoteRef = nullptr;
    TField* endnoteRef = nullptr;
    // The conditional yields a reference to one of the two pointers, so the assignment stores each
    // field under its own kind.
    for (TField* reference : FieldsOfKind(ObjectKind::NoteReference))
        (reference->NoteKind == 0 ? footnoteRef : endnoteRef) = reference;
    ASSERT_TRUE(footnoteRef && endnoteRef);
    TField* footnoteMark = nullptr;
    // Both notes have a mark field of the same object kind, so the story holding the mark tells
    // them apart.
    for (TField* mark : FieldsOfKind(ObjectKind::NoteMark))
        if (Doc->StoryOfParagraph(GetFieldStart(*Doc, *mark).Paragraph) == TStory::Footnotes)
            footnoteMark = mark;
    ASSERT_NE(footnoteMark, nullptr);
    // The range is looked up on each call, so the same lambda serves before the change, after it,
    // and after undo and redo.
    const auto boldAt = [&](TField& field) {
        return AttrAt(GetFieldRange(*Doc, field).Start, CharAttr::Bold);
    };
    ASSERT_EQ(boldAt(*footnoteRef), 0);

    // Bold footnote marks; an all-zero endnote format leaves endnote marks as they are.
    TNoteMarkFormats marks;
    marks.Footnote = With(CharAttr::Bold, 1);
    // The vertical position is set along with bold because the format is stored as a whole, as the
    // comparison with the document's settings below shows.
    marks.Footnote[CharAttr::VerticalPosition] = 1;
    const TCharFormat endnoteBefore = Doc->Settings.EndnoteReferenceFormat;
    ASSERT_TRUE(ApplyNoteSettings(*Doc, TApplyTo::WholeDocument, *Doc->Sections().At(0), &marks));
    EXPECT_EQ(boldAt(*footnoteRef), 1);
    EXPECT_EQ(boldAt(*footnoteMark), 1);
    EXPECT_EQ(boldAt(*endnoteRef), 0);
    EXPECT_TRUE(SameCharFormat(Doc->Settings.FootnoteReferenceFormat, marks.Footnote));
    EXPECT_TRUE(SameCharFormat(Doc->Settings.EndnoteReferenceFormat, endnoteBefore));

    UndoLast(*Doc);
    EXPECT_EQ(boldAt(*footnoteRef), 0);
    EXPECT_EQ(boldAt(*footnoteMark), 0);
    EXPECT_TRUE(SameCharFormat(Doc->Settings.FootnoteReferenceFormat, TCharFormat{}));
    RedoNext(*Doc);
    EXPECT_EQ(boldAt(*footnoteRef), 1);
    EXPECT_TRUE(SameCharFormat(Doc->Settings.FootnoteReferenceFormat, marks.Footnote));

    // The same formats again change nothing.
    const int32_t operations = UndoListCount(*Doc);
    // An unchanged count shows that no undo entry was recorded for a call without effect.
    ApplyNoteSettings(*Doc, TApplyTo::WholeDocument, *Doc->Sections().At(0), &marks);
    EXPECT_EQ(UndoListCount(*Doc), operations);
}

TEST_F(TNotesTest, TheOptionsMarkFormatOfTheKindFormatsTheNewReference)
{
    SetText({u"un deux"});
    // Each pair is a story and whether its own format is given; the last case covers a footnote
    // that falls back to the default.
    const std::pair<int32_t, bool> cases[] = {{1, true}, {2, true}, {1, false}};
    for (const auto& [story, given] : cases) {
        SetCaret(0, 2);
        TInsertNote_Options options;
        options.Story = story;
        TCharFormat italic;
        ClearCharFormat(italic);
        italic[CharAttr::Italic] = 1;
        if (given)
            (story == 2 ? options.EndnoteMarkFormat : options.FootnoteMarkFormat) = italic;
        // The other kind's format never applies.
        (story == 2 ? options.FootnoteMarkFormat : options.EndnoteMarkFormat)[CharAttr::Bold] = 1;
        actions::InsertNote(*Doc, options);
        const TCharFormat format = FormatOfCharAt(0, 2);
        EXPECT_EQ(format[CharAttr::Italic], given ? 1 : 0) << story;
        EXPECT_EQ(format[CharAttr::Bold], 0) << story;
        // A given format replaces the default instead of adding to it: italic alone leaves the
        // vertical position at 0, while no format gives 1.
        EXPECT_EQ(format[CharAttr::VerticalPosition], given ? 0 : 1) << story << " superscript by default";
        // Undoing returns the text to "un deux", so the next case inserts at offset 2 again and
        // reads its own mark there.
        UndoLast(*Doc);
    }
}
