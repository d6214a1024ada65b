/*
 * Removes text, paragraph ends and section breaks from a document, then checks the result and what
 * undo and redo bring back. Some tests write a paragraph's content by hand, so that formatting
 * codes, fields or a section end sit exactly at the edge of the deleted range. One test records a
 * TInsDelOperation directly and reads the run that it keeps of the removed content. The last one
 * follows the caret and selection of a second pane while text in front of them comes and goes.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/Undo.h"
#include "layout/SplitView.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

using namespace editing;
using namespace model;

namespace {

using TInsDelTest = TEditingFixture;

/// Deletes start..end through the Delete action.
void Delete(TDoc& doc, TDocPosition start, TDocPosition end, uint32_t flags = 0)
{
    actions::DeleteRange(doc, TDocRange{start, end}, flags);
}

int32_t Bold(TDoc& doc, int32_t paragraph, int32_t offset)
{
    TCharFormat format;
    doc.Paragraph(paragraph)->CharFormatAt(offset, format);
    return format[CharAttr::Bold];
}

} // namespace

TEST(CountRunPositionsTest, CountsCharactersAndPositionCodes)
{
    host::TMemory run;
    AppendRunCode(run, CharAttr::Bold, 1);
    AppendRunText(run, u"ab");
    AppendRunCode(run, CodeType::Special, SpecialChar::Tab);
    // An opened object takes no position, and neither does the bold code above, so the count must
    // pass over both.
    AppendRunCode(run, CodeType::ObjectOpen, 5);
    AppendRunCode(run, CodeType::Special, SpecialChar::ParagraphEnd);
    TParFormat format;
    DefaultParFormat(format);
    AppendParagraphEnd(run, format);
    AppendRunText(run, u"c");
    // a, b, the tab, the paragraph end and c; the mark and its format are separators.
    EXPECT_EQ(CountRunPositions(run.Data(), run.Size()), 5);
}

TEST_F(TInsDelTest, RemovingBoldTextAtAParagraphStartKeepsTheFormats)
{
    SetText({u""});
    // The paragraph's whole content goes, its end included, because the builder below writes a
    // paragraph end of its own.
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Attr(CharAttr::Bold, 1).Text(u"gras").Attr(CharAttr::Bold, 0).Text(u" normal").End();
    // Offsets 0 to 4 cover "gras", and the code that turns bold off sits right at offset 4. The
    // text left over must still read as not bold, although the code that turned bold on stood
    // before the deleted part.
    Delete(*Doc, At(0, 0), At(0, 4));
    EXPECT_EQ(Text(), u" normal");
    EXPECT_EQ(Bold(*Doc, 0, 0), 0);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"gras normal");
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Bold(*Doc, 0, i), 1) << i;
    // The restored text is 11 characters long, 4 bold ones and the 7 of " normal", so the change
    // must fall back exactly between 3 and 4.
    for (int32_t i = 4; i < 11; ++i)
        EXPECT_EQ(Bold(*Doc, 0, i), 0) << i;
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u" normal");
    EXPECT_EQ(Bold(*Doc, 0, 0), 0);
}

TEST_F(TInsDelTest, ARangeJustAfterABookmarkStartKeepsIt)
{
    SetText({u""});
    TField* mark = NewBookmark(*Doc, u"signet");
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Text(u"ab").Open(*mark).Text(u"cdef").Close(*mark).Text(u"gh").End();
    // The bookmark opens at offset 2, after "ab", so the range starts exactly where the bookmark
    // does and removes "cd" from inside it. What remains marked is "ef", offsets 2 to 4; after the
    // undo it is "cdef", 2 to 6.
    Delete(*Doc, At(0, 2), At(0, 4));
    EXPECT_EQ(Text(), u"abefgh");
    TDocRange range = GetFieldRange(*Doc, *mark);
    EXPECT_EQ(range.Start.Offset, 2);
    EXPECT_EQ(range.End.Offset, 4);
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"abcdefgh");
    range = GetFieldRange(*Doc, *mark);
    EXPECT_EQ(range.Start.Offset, 2) << "the bookmark still starts before the text put back";
    EXPECT_EQ(range.End.Offset, 6);
    // The lookup ignores case, and it must still return the same field object after the removal
    // and the undo.
    EXPECT_EQ(FindBookmark(*Doc, u"SIGNET"), mark);
}

TEST_F(TInsDelTest, LastParagraphsRemovedAndPutBackKeepTheirFormats)
{
    SetText({u"un", u"deux", u"trois"});
    Doc->Paragraph(1)->Format().Alignment = ParAlign::Center;
    Doc->Paragraph(2)->Format().Alignment = ParAlign::Center;
    // Paragraph 0 stays and is aligned differently from the two that go. If the undo gave the
    // returning paragraphs their neighbour's format, the checks at the end would show it.
    Doc->Paragraph(0)->Format().Alignment = ParAlign::Right;
    auto op = std::make_unique<TInsDelOperation>(*Doc);
    op->State = 1;
    op->Start = At(1, 0);
    op->End = At(3, 0); // past the last paragraph of the story
    op->ParagraphCount = 2;
    // Ownership moves to the recorded operation below, so a plain pointer is kept to read the run
    // afterwards.
    TInsDelOperation* removal = op.get();
    auto operation = BeginOperation(*Doc, TOperationKind::DeleteText);
    // Recording also carries out the removal: the text is already down to "un" before the
    // operation is committed. It has to happen between BeginOperation and PopOperation.
    RecordSubOperation(std::move(op));
    PopOperation(*Doc);
    EXPECT_EQ(Text(), u"un");
    // Two paragraphs of one format: it is written once, with the first mark.
    int marks = 0;
    int formats = 0;
    // The run mixes units of different widths, so the walk must advance by the right one:
    // CodeBytes for a code, 42 bytes for a format mark, 2 for any other word. A wrong step would
    // read the inside of a format as marks.
    for (size_t at = 0; at + 2 <= removal->Run.Size();) {
        const uint8_t* d = removal->Run.Data() + at;
        if (IsCodeAt(d)) {
            at += CodeBytes;
            continue;
        }
        if (ReadWord(d) == RunFormatMark) {
            ++formats;
            at += 42;
            continue;
        }
        marks += ReadWord(d) == RunParagraphMark;
        at += 2;
    }
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(formats, 1);
    CommitOperation(*Doc, std::move(operation));
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un|deux|trois");
    EXPECT_EQ(Doc->Paragraph(0)->Format().Alignment, ParAlign::Right);
    EXPECT_EQ(Doc->Paragraph(1)->Format().Alignment, ParAlign::Center);
    EXPECT_EQ(Doc->Paragraph(2)->Format().Alignment, ParAlign::Center);
}

TEST_F(TInsDelTest, ARemovedSectionBreakTakesItsSectionAlong)
{
    SetText({u"", u"suite"});
    TSection* section = Doc->Sections().NewSection();
    Doc->Sections().AttachSection(
        Doc->Sections().DetachSection(section)); // a section that ends before the last one
    // The handle is kept because the section object is gone by the end of the test, where only a
    // lookup by handle is still possible.
    const TSectionHandle handle = section->Handle();
    TPar& first = *Doc->Paragraph(0);
    (void)first.DeleteContent(0, first.Content().Size());
    // The section end code takes the place of the usual paragraph end and carries the section's
    // handle as its value.
    TParBuilder(first).Text(u"avant").Code(CodeType::SectionEnd, int32_t(uint32_t(handle)));
    EXPECT_EQ(Doc->Sections().Count(), 2);

    // "avant" is 5 characters long, so the range holds nothing but the section break, and removing
    // it joins the two paragraphs.
    Delete(*Doc, At(0, 5), At(1, 0));
    EXPECT_EQ(Text(), u"avantsuite");
    EXPECT_EQ(Doc->Sections().Count(), 1);
    EXPECT_EQ(TSection::FromHandle(handle), section) << "the run holds it with its handle";
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"avant|suite");
    EXPECT_EQ(Doc->Paragraph(0)->GetEndedSection(), section);
    EXPECT_EQ(Doc->Sections().Count(), 2);
    EXPECT_EQ(Doc->Sections().SectionOfParagraph(0), section);
    // The redo takes the section out of the document again, so that the undo history is what holds
    // it when the history is cleared.
    RedoNext(*Doc);
    ClearUndoHistory(*Doc);
    EXPECT_EQ(TSection::FromHandle(handle), nullptr) << "clearing the history frees it";
}

TEST_F(TInsDelTest, TheOtherPaneKeepsItsCaretAndSelectionOnTheSameText)
{
    SetText({u"un deux trois", u"quatre cinq"});
    layout::TSplitView& split = layout::DocSplitView(*Doc);
    split.On = true;
    TDocRange quatre;
    MakeRangeFromPositions(At(1, 0), At(1, 6), quatre);
    split.Other.Selection = AcquireFragmentOfRange(quatre);
    split.Other.Caret = At(0, 8); // before "trois"
    auto selected = [&] {
        // The selection is read as one range within one paragraph, since its text is cut out by
        // the difference of two offsets.
        const TDocRange& r = split.Other.Selection->GetRange(0);
        EXPECT_EQ(r.Start.Paragraph, r.End.Paragraph);
        return Text(r.Start.Paragraph).substr(size_t(r.Start.Offset), size_t(r.End.Offset - r.Start.Offset));
    };
    auto caretText = [&] {
        return Text(split.Other.Caret.Paragraph).substr(size_t(split.Other.Caret.Offset));
    };

    // Three characters go from in front of the caret, which must move from offset 8 to 5 to stay
    // before "trois".
    Delete(*Doc, At(0, 0), At(0, 3));
    EXPECT_EQ(selected(), u"quatre");
    EXPECT_EQ(caretText(), u"trois");
    // Paragraph 0 is now "deux troisquatre cinq" once its end at offset 10 is removed, so the
    // selected "quatre" moves from the start of paragraph 1 to offset 10 of paragraph 0.
    Delete(*Doc, At(0, 10), At(1, 0)); // joins the two paragraphs
    EXPECT_EQ(Text(0), u"deux troisquatre cinq");
    EXPECT_EQ(selected(), u"quatre");
    EXPECT_EQ(split.Other.Selection->GetCount(), 1);
    // Text put back at the caret goes after it; a caret inside removed text goes to its start.
    UndoLast(*Doc);
    UndoLast(*Doc);
    EXPECT_EQ(caretText(), u"trois");
    // The caret is back at offset 8, inside the range 5 to 13, and therefore falls to 5.
    Delete(*Doc, At(0, 5), At(0, 13));
    EXPECT_EQ(split.Other.Caret.Paragraph, 0);
    EXPECT_EQ(split.Other.Caret.Offset, 5);
    // Without the split nothing moves.
    split.On = false;
    // With the split on, removing three characters before offset 6 would have moved the caret to
    // 3.
    split.Other.Caret = At(0, 6);
    Delete(*Doc, At(0, 0), At(0, 3));
    EXPECT_EQ(split.Other.Caret.Offset, 6);
}
