/*
 * Covers what a paragraph derives from its surroundings: its style, the text of its list number,
 * the space above it for a border, and the numbers of its notes. Note numbering runs in two
 * passes. NumberNoteReferences goes through the references in the text with running counters, then
 * SyncNoteMarks brings the number to the mark inside the note, using the Partner link between note
 * and reference. Both return whether something changed, so a repeat with the same input gives
 * false.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <gtest/gtest.h>

using namespace model;

TEST(TParNotesTest, StyleOfAParagraph)
{
    TDoc doc;
    StyleManager().EnsureNormalStyle(doc.Styles());
    TPar& par = AddTextParagraph(doc, u"a");
    par.Format().Style = 0;
    ASSERT_NE(par.GetStyle(), nullptr);
    EXPECT_EQ(par.GetStyle()->Name, u"Normal");
    // The format holds an index, not a pointer. One with no style behind it gives null, which
    // callers have to check for.
    par.Format().Style = 7;
    EXPECT_EQ(par.GetStyle(), nullptr);
}

// Builds a paragraph at level 1 of the list, so the tests steer it through list.Levels[1]. The
// label is a paragraph of its own, flagged ListLabel, and its ownership passes to the paragraph it
// labels.
static TPar& NumberedParagraph(TDoc& doc, TAutoList& list, std::u16string_view text,
                               std::u16string_view label)
{
    TPar& par = AddTextParagraph(doc, text);
    par.Format().List = uint32_t(list.Handle());
    par.Format().ListLevel = 1;
    auto labelPar = doc.CreateParagraph();
    labelPar->SetFlag(ParFlag::ListLabel);
    labelPar->AppendText(label);
    par.SetListLabel(std::move(labelPar));
    return par;
}

TEST(TParNotesTest, ListNumberText)
{
    TFakeDocEditing editing;
    TDoc doc;
    TAutoList& list = *doc.NewList();
    TPar& par = NumberedParagraph(doc, list, u"texte", u"1.2.\t");
    EXPECT_TRUE(par.HasNumberedLevel());
    // The tab that ends the label comes back as a single space.
    EXPECT_EQ(par.GetListNumberText(), u"1.2. ");
    list.Levels[1].Follower = ListFollower::Nothing;
    EXPECT_EQ(par.GetListNumberText(), u"1.2.\t"); // the whole label, no space

    list.Levels[1].Follower = ListFollower::Space;
    TPar& empty = NumberedParagraph(doc, list, u"", u"3 ");
    EXPECT_EQ(empty.GetListNumberText(), u"3"); // nothing but the mark: no space

    doc.SetStateFlag(TStateFlag::ListsStale, true);
    // Called for its side effect. Stale lists are renumbered before the label is read, and the
    // flag is cleared so that this happens once.
    par.GetListNumberText();
    EXPECT_EQ(editing.Renumbered, 1);
    EXPECT_FALSE(doc.GetStateFlag(TStateFlag::ListsStale));

    list.Levels[1].NumberFormat = NumberFormat::Bullet;
    // The label paragraph is still there, but a bullet is not a number, so the text is empty.
    EXPECT_FALSE(par.HasNumberedLevel());
    EXPECT_EQ(par.GetListNumberText(), u"");
}

TEST(TParNotesTest, TopBorderSpace)
{
    TFakeDocEditing editing;
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"a");
    EXPECT_EQ(par.TopBorderSpace(), 0);
    TBorderSet set;
    InitBorderSet(set);
    set.Top.Style = 1;
    set.Top.Width = 20;
    set.Top.Spacing = 40;
    // Between starts as a copy of Top, spacing of 40 included, and is then made 10 wide. The first
    // paragraph of a group therefore gets 20 + 40 = 60 and a later one 10 + 40 = 50.
    set.Between = set.Top;
    set.Between.Width = 10;
    par.Format().BorderSet = int16_t(InternBorderSet(set));
    EXPECT_EQ(par.TopBorderSpace(), 60);
    editing.FirstOfGroup = false;
    EXPECT_EQ(par.TopBorderSpace(), 50); // the between border, with the top's spacing
    par.SetFlag(ParFlag::ListLabel);
    EXPECT_EQ(par.TopBorderSpace(), 0);
}

// A paragraph with two footnote reference marks, their notes in the note story.
struct TNotesFixture {
    TFakeDocEditing Editing;
    TDoc Doc;
    TField* Marks[2];
    TField* Notes[2];
    TField* NoteMarks[2];

    TNotesFixture()
    {
        TPar& text = AddParagraph(Doc);
        TParBuilder builder(text);
        // The references and their notes are created here, before the second loop opens the notes
        // in their own paragraphs.
        for (int i = 0; i < 2; ++i) {
            Marks[i] = NewFieldOfKind(Doc, ObjectKind::NoteReference);
            Notes[i] = NewFieldOfKind(Doc, ObjectKind::Note);
            NoteMarks[i] = NewFieldOfKind(Doc, ObjectKind::NoteMark);
            Marks[i]->Partner = Notes[i];
            Notes[i]->Partner = Marks[i];
            Marks[i]->Flags = FieldFlag::AutoNumbered;
            builder.Text(u"mot").Open(*Marks[i]).Special(SpecialChar::AutoNoteNumber).Close(*Marks[i]);
        }
        builder.End();
        for (int i = 0; i < 2; ++i) {
            TPar& note = AddParagraph(Doc, TStory::Footnotes);
            TParBuilder(note)
                .Open(*Notes[i])
                .Open(*NoteMarks[i])
                .Special(SpecialChar::AutoNoteNumber)
                .Close(*NoteMarks[i])
                .Text(u" note")
                .End()
                .Close(*Notes[i]);
            const int32_t index = Doc.FirstParagraphOfStory(TStory::Footnotes) + i;
            // The note's positions are set by hand. Its mark takes offset 0 and the five
            // characters of the text take 1 to 5, so the note ends at 6, where the end code
            // stands.
            MakePosition(index, 0, Notes[i]->Start);
            MakePosition(index, 6, Notes[i]->End);
        }
    }
};

TEST(TParNotesTest, NoteReferencesAreNumbered)
{
    TNotesFixture f;
    TPar& text = *f.Doc.Paragraph(1);
    int32_t footnotes = 1;
    int32_t endnotes = 1;
    // The counters hold the next number to give and are moved on for the caller: two references
    // starting from 1 leave 3.
    EXPECT_TRUE(text.NumberNoteReferences(0, footnotes, endnotes));
    EXPECT_EQ(footnotes, 3);
    EXPECT_EQ(endnotes, 1);
    EXPECT_EQ(f.Marks[0]->NumberText, u"1");
    EXPECT_EQ(f.Marks[1]->NumberText, u"2");
    footnotes = 1;
    EXPECT_FALSE(text.NumberNoteReferences(0, footnotes, endnotes)); // nothing changed

    f.Doc.Sections().At(0)->Footnotes.NumberFormat = 9;
    f.Marks[0]->Flags = 0; // a custom mark records the counter less one and does not count
    footnotes = 5;
    // The custom mark records 5 - 1 = 4 and leaves the counter at 5, so the second reference takes
    // 5.
    EXPECT_TRUE(text.NumberNoteReferences(0, footnotes, endnotes));
    EXPECT_EQ(f.Marks[0]->Number, 4);
    EXPECT_EQ(f.Marks[1]->NumberText, u"**"); // 5 in symbols

    f.Notes[1]->NoteKind = 1;
    footnotes = endnotes = 1;
    // A note of kind 1 draws on the endnote counter: it takes 1, written as i in the endnotes' own
    // format, and leaves 2.
    text.NumberNoteReferences(0, footnotes, endnotes);
    EXPECT_EQ(endnotes, 2);
    EXPECT_EQ(f.Marks[1]->NumberText, u"i");
}

TEST(TParNotesTest, NoteMarksFollowTheirReference)
{
    TNotesFixture f;
    TPar& text = *f.Doc.Paragraph(1);
    int32_t footnotes = 1;
    int32_t endnotes = 1;
    // This pass comes first, because the marks in the notes take over the text it stores on the
    // references.
    text.NumberNoteReferences(0, footnotes, endnotes);
    TPar& second = *f.Doc.Paragraph(f.Doc.FirstParagraphOfStory(TStory::Footnotes) + 1);
    EXPECT_TRUE(second.SyncNoteMarks());
    EXPECT_EQ(f.NoteMarks[1]->NumberText, u"2");
    // A call handles the marks of its own paragraph, so the first note's mark is still empty.
    EXPECT_EQ(f.NoteMarks[0]->NumberText, u"");
    EXPECT_FALSE(second.SyncNoteMarks());
    f.Marks[0]->Flags = 0;
    TPar& first = *f.Doc.Paragraph(f.Doc.FirstParagraphOfStory(TStory::Footnotes));
    EXPECT_FALSE(first.SyncNoteMarks()); // a custom reference leaves the note's mark alone
}
