/*
 * Exercises how a paragraph's content is broken into lines, how those lines are kept, moved or
 * dropped on an edit, and how they go back to the pool. Layout, view and editing are played by
 * fakes whose settings (positions per line, piece width, line height) make the results countable.
 * The usual path builds content with TParBuilder or AddTextParagraph, lays it out through
 * ResetLayout or BreakParagraphIntoLines, and compares the TLine fields. The line pool is reached
 * through free functions rather than the document, so a test that counts it clears it first or
 * measures a difference.
 */
#include "model/TPar.h"

#include "DocTestSupport.h"
#include "host/base/MemoryStatus.h"
#include "ModelTestSupport.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

using namespace model;

// A line holds whatever index the document's format table gives, however many
// formats the table holds.
static_assert(
    std::is_same_v<decltype(TLine::FormatIndex),
                   decltype(InternCharFormat(std::declval<TDoc&>(), std::declval<const TCharFormat&>()))>);

namespace {
// Members are destroyed in reverse order, so Doc goes first, while the three fakes still exist to
// take calls from its paragraphs and lines. Keep Doc last.
struct TLayoutFixture : ::testing::Test {
    TFakeLayout Layout;
    TFakeView View;
    TFakeDocEditing Editing;
    TDoc Doc;
};

// Gives the positions held by each line. The end code counts as one, which is why twelve letters
// come out as 5, 5 and 3.
std::vector<int32_t> Counts(const TPar& par)
{
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < par.GetLineCount(); ++i)
        counts.push_back(par.GetLine(i)->Count);
    return counts;
}
} // namespace

TEST_F(TLayoutFixture, BreaksIntoLinesThatFollowEachOther)
{
    TPar& par = AddParagraph(Doc);
    TParBuilder(par).Text(u"abc").Attr(CharAttr::Bold, 1).Text(u"defghijkl").End();
    par.ResetLayout(true, 6000);
    ASSERT_EQ(Counts(par), (std::vector<int32_t>{5, 5, 3}));
    // First counts positions, StreamOffset counts bytes with the codes included. A character takes
    // 2 bytes and a code 9, so the lines take 19 (abc, the bold code, de), 10 and 13 (kl and the
    // end code), and the sum must reach the content's 42 bytes.
    int32_t offset = 0;
    for (int32_t i = 0; i < par.GetLineCount(); ++i) {
        const TLine* line = par.GetLine(i);
        EXPECT_EQ(line->First, i * 5);
        EXPECT_EQ(line->StreamOffset, offset);
        EXPECT_EQ(line->LineIndex, i);
        EXPECT_EQ(line->Row, i);
        EXPECT_EQ(line->Width, 6000);
        EXPECT_EQ(line->Height, 240);
        EXPECT_TRUE(line->Flags & LineFlag::New);
        offset += line->StreamBytes;
    }
    EXPECT_EQ(size_t(offset), par.Content().Size());
    // The lines are all fitted before the first one is finished, so the order is three fits and
    // then three finishes.
    EXPECT_EQ(Layout.Calls,
              (std::vector<std::string>{"begin", "fit", "fit", "fit", "finish", "finish", "finish"}));
    EXPECT_TRUE(par.HasFlag(ParFlag::LaidOut));

    // Line 1 starts after the bold code: its interned format is bold.
    TCharFormat format;
    Doc.GetInternedCharFormat(format, par.GetLine(1)->FormatIndex);
    EXPECT_EQ(format[CharAttr::Bold], 1);
    Doc.GetInternedCharFormat(format, par.GetLine(0)->FormatIndex);
    EXPECT_EQ(format[CharAttr::Bold], 0);
}

TEST_F(TLayoutFixture, ReBreakingKeepsEarlierLinesAndResumesTheFormat)
{
    TPar& par = AddParagraph(Doc);
    TParBuilder(par).Text(u"abc").Attr(CharAttr::Bold, 1).Text(u"defghijkl").End();
    par.ResetLayout(true, 6000);
    TLine* first = par.GetLine(0);
    Layout.PositionsPerLine = 3;
    BreakParagraphIntoLines(par, 1, 6000, nullptr);
    EXPECT_EQ(par.GetLine(0), first);
    EXPECT_EQ(Counts(par), (std::vector<int32_t>{5, 3, 3, 2}));
    EXPECT_EQ(RunningCharFormat()[CharAttr::Bold], 1);
    TCharFormat format;
    Doc.GetInternedCharFormat(format, par.GetLine(3)->FormatIndex);
    EXPECT_EQ(format[CharAttr::Bold], 1);
}

TEST_F(TLayoutFixture, OnlyAnEndCodeMakesOneLine)
{
    TPar& par = *Doc.Paragraph(0);
    par.ResetLayout(true, 6000);
    EXPECT_EQ(Counts(par), (std::vector<int32_t>{1}));
}

TEST_F(TLayoutFixture, DropCapLineHoldsOnlyTheDropCap)
{
    TField* dropCap = Doc.Fields().NewField();
    dropCap->Kind = ObjectKind::DropCap;
    TPar& par = AddParagraph(Doc);
    TParBuilder(par).Open(*dropCap).Text(u"Il").Close(*dropCap).Text(u" était une fois").End();
    par.ResetLayout(true, 6000);
    ASSERT_EQ(par.GetLineCount(), 1);
    const TLine* line = par.GetLine(0);
    EXPECT_EQ(line->Count, 2);
    EXPECT_TRUE(line->Flags & LineFlag::DropCap);
    EXPECT_FALSE(Doc.View().IsFixedMeasure());
    BreakParagraphIntoLines(par, 1, 6000, nullptr);
    EXPECT_EQ(Counts(par), (std::vector<int32_t>{2, 5, 5, 5, 1}));
}

TEST_F(TLayoutFixture, CaretAtALineStartStaysOnThePreviousLineUnlessItEndsWithABreak)
{
    TPar& plain = AddTextParagraph(Doc, u"abcdefgh");
    plain.ResetLayout(true, 6000);
    EXPECT_EQ(plain.LineIndexAt(5, 0, false), 0);
    EXPECT_EQ(plain.LineIndexAt(5, 1, false), 1); // remembered on line 1
    EXPECT_EQ(plain.LineIndexAt(6, 0, false), 1);
    EXPECT_EQ(plain.LineIndexAt(99, 0, false), 1);
    EXPECT_EQ(plain.LineIndexAt(0, 0, false), 0);

    TPar& broken = AddParagraph(Doc);
    TParBuilder(broken).Text(u"abcd").Special(SpecialChar::LineBreak).Text(u"efg").End();
    broken.ResetLayout(true, 6000);
    ASSERT_TRUE(broken.GetLine(0)->EndsWithBreak());
    EXPECT_EQ(broken.LineIndexAt(5, 0, false), 1);
    EXPECT_EQ(broken.LineIndexAt(5, 0, true), 0); // the caller prefers the previous line

    TPar& unlaid = AddTextParagraph(Doc, u"x");
    EXPECT_EQ(unlaid.LineIndexAt(0, 0, false), 0);
}

TEST_F(TLayoutFixture, RowsSplitAroundAFloatingShape)
{
    TPar& par = AddTextParagraph(Doc, u"abcdefghijklmnopqrstuvwxyz");
    TWrapRecord wrap;
    wrap.RightLimit = 6000;
    wrap.Y = 0;
    wrap.Exclusions.push_back(host::TRect{2000, 0, 3000, 240}); // one row high
    // Pieces also take five positions, so the 27 positions make six lines: three pieces in row 0
    // and three plain lines below.
    Layout.PieceWidth = 2000;
    par.NormaliseContent();
    BreakParagraphIntoLines(par, 0, 6000, &wrap);
    // Row 0 has three pieces (0..2000, 3000..5000, 5000..7000), then plain lines follow.
    ASSERT_EQ(par.GetLineCount(), 6);
    const TLine* first = par.GetLine(0);
    EXPECT_TRUE(first->Flags & LineFlag::FirstPieceOfRow);
    EXPECT_TRUE(first->Flags & LineFlag::WrappedPiece);
    EXPECT_TRUE(first->Flags & LineFlag::FirstWrappedRow);
    EXPECT_EQ(first->Width, 2000); // cut back to the shape's left edge
    EXPECT_EQ(par.GetLine(1)->Row, 0);
    EXPECT_FALSE(par.GetLine(1)->Flags & LineFlag::FirstPieceOfRow);
    // Once past the shape the rest is plain lines.
    const TLine* last = par.GetLine(par.GetLineCount() - 1);
    EXPECT_FALSE(last->Flags & LineFlag::WrappedPiece);
    // Splitting a row must neither lose nor repeat a position, so the counts still add up to the
    // length.
    int32_t total = 0;
    for (int32_t i = 0; i < par.GetLineCount(); ++i)
        total += par.GetLine(i)->Count;
    EXPECT_EQ(total, par.Length());
    // The last wrapped row is marked.
    bool lastRowMarked = false;
    for (int32_t i = 0; i < par.GetLineCount(); ++i)
        lastRowMarked |= (par.GetLine(i)->Flags & LineFlag::LastWrappedRow) != 0;
    EXPECT_TRUE(lastRowMarked);
}

TEST_F(TLayoutFixture, APieceThatTakesNothingIsDroppedWithItsSegment)
{
    TPar& par = AddTextParagraph(Doc, u"abcdefghijklmnopqrstuvwxyz");
    TWrapRecord wrap;
    wrap.RightLimit = 6000;
    wrap.Exclusions.push_back(host::TRect{5000, 0, 5500, 240});
    Layout.PieceWidth = 2000;
    Layout.RefusedPieceAt = 0; // the row's first try fits nothing; the next starts at 2000
    par.NormaliseContent();
    BreakParagraphIntoLines(par, 0, 6000, &wrap);
    ASSERT_GE(par.GetLineCount(), 2);
    const TLine* first = par.GetLine(0);
    EXPECT_TRUE(first->Flags & LineFlag::FirstPieceOfRow);
    EXPECT_EQ(first->Row, 0);
    EXPECT_EQ(first->Width, 5000); // up to the shape of its band
    EXPECT_EQ(par.GetLine(1)->Row, 0);
    EXPECT_EQ(par.GetLine(1)->Width, 5000);
    // The caller's record is updated in place: Y ends at 240, the height of one line and also the
    // bottom edge of the shape.
    EXPECT_EQ(wrap.Y, 240);
}

TEST_F(TLayoutFixture, RowWithoutRoomMovesBelowTheShape)
{
    TPar& par = AddTextParagraph(Doc, u"abcdefgh");
    TWrapRecord wrap;
    wrap.RightLimit = 6000;
    wrap.Exclusions.push_back(host::TRect{0, 0, 6000, 720}); // covers the whole width
    par.NormaliseContent();
    BreakParagraphIntoLines(par, 0, 6000, &wrap);
    // Nothing fits beside a shape that spans 0 to 6000, so the row drops to its bottom edge at
    // 720. The paragraph and the line are flagged even though the line stands clear of the shape.
    EXPECT_TRUE(par.HasFlag(ParFlag::WrapsShapes));
    ASSERT_GE(par.GetLineCount(), 1);
    EXPECT_EQ(par.GetLine(0)->Top, 720);
    EXPECT_TRUE(par.GetLine(0)->Flags & LineFlag::MadeWhileWrapping);
}

TEST_F(TLayoutFixture, EditInPlaceKeepsThePagesWhenNoHeightChanges)
{
    TPar& par = AddTextParagraph(Doc, u"abcdefgh");
    const int32_t index = par.GetIndex();
    par.ResetLayout(true, 9000);
    // Boxes, slots and tops are set by hand in place of a pagination. Slots 10 and 11 are unlikely
    // values, so finding them later shows that they were carried over to the new layout.
    for (int32_t i = 0; i < par.GetLineCount(); ++i) {
        par.GetLine(i)->Box = FakeBox(0);
        par.GetLine(i)->IndexInBox = 10 + i;
        par.GetLine(i)->Top = 100 * i;
    }
    // Nine positions become ten, and lines of 5 and 4 become 5 and 5. Line count and heights stay
    // the same, so the new lines can take the old places on the page.
    ASSERT_TRUE(par.InsertText(2, u"X").IsOk());
    // A page still waiting in FirstPage would make the relayout drop the lines, as the next test
    // shows, so the post actions are cleared first.
    Doc.CurrentPostActions().Reset();
    Doc.RelayoutParagraph(index);
    EXPECT_EQ(Editing.Invalidated, (std::vector<int32_t>{index}));
    ASSERT_EQ(par.GetLineCount(), 2);
    EXPECT_EQ(par.GetLine(1)->Box, FakeBox(0));
    EXPECT_EQ(par.GetLine(1)->IndexInBox, 11);
    EXPECT_EQ(par.GetLine(1)->Top, 100);
    EXPECT_EQ(View.TookSlots.size(), 2u);
    EXPECT_EQ(Doc.CurrentPostActions().FirstPage, TPostActions::NoPage);
    EXPECT_EQ(Doc.CurrentPostActions().RepaintRange.End.Offset, par.Length());

    // A new line height needs pagination again.
    Layout.NextHeight = 300;
    ASSERT_TRUE(par.InsertText(2, u"Y").IsOk());
    Doc.CurrentPostActions().Reset();
    Doc.RelayoutParagraph(index);
    // FirstPage now names the page to paginate from, and the lines hold no box until that is done.
    EXPECT_EQ(Doc.CurrentPostActions().FirstPage, 0);
    EXPECT_EQ(par.GetLine(0)->Box, nullptr);
}

TEST_F(TLayoutFixture, EditWithPendingPaginationDropsTheLayout)
{
    TPar& par = AddTextParagraph(Doc, u"abcdefgh");
    par.ResetLayout(true, 9000);
    par.GetLine(0)->Box = FakeBox(1);
    // With a page already waiting for pagination the old places cannot be reused, so the relayout
    // drops the lines instead of updating them in place.
    Doc.CurrentPostActions().FirstPage = 4;
    Doc.RelayoutParagraph(par.GetIndex());
    EXPECT_EQ(par.GetLineCount(), 0);
    EXPECT_FALSE(par.HasFlag(ParFlag::LaidOut));
}

TEST_F(TLayoutFixture, DiscardRenumberAndPageRectangles)
{
    TPar& a = AddTextParagraph(Doc, u"a");
    TPar& note = AddTextParagraph(Doc, u"note", TStory::Footnotes);
    a.ResetLayout(true, 9000);
    Doc.DiscardLineLayouts();
    EXPECT_EQ(a.GetLineCount(), 0);

    // Paragraphs stand at 0 (the document's own), 1 (a) and 2 (the note). Inserting at 0 moves a
    // to 2 and the note to 3, but the renumbering reaches only the note's field.
    Doc.InsertParagraph(0, TStory::Main, Doc.CreateParagraph());
    Doc.RenumberParagraphs(0);
    EXPECT_EQ(note.IndexField(), 3);
    EXPECT_EQ(a.IndexField(), 1); // main text waits for placement

    host::TRect rect;
    View.PageRects[0] = host::TRect{1, 2, 3, 4};
    Doc.View().GetPageViewRect(0, rect);
    EXPECT_EQ(rect, (host::TRect{1, 2, 3, 4}));
    // Once the cache has entries they are used, and a page past its end gets the last one: page 7
    // of two gives the second rectangle.
    Doc.View().PageRectCache() = {{0, 0, 10, 10}, {0, 20, 10, 30}};
    Doc.View().GetPageViewRect(7, rect);
    EXPECT_EQ(rect, (host::TRect{0, 20, 10, 30}));
}

TEST_F(TLayoutFixture, LinesComeBackFromThePool)
{
    // Lines left by earlier tests would spoil the exact counts of 2 and 0 below.
    ClearLinePool();
    TPar& par = AddTextParagraph(Doc, u"abcdefgh");
    par.ResetLayout(true, 9000);
    TLine* line = par.GetLine(0);
    // Marks the line before it is released. Reading 0 after reuse shows that a pooled line comes
    // back cleared, not with its old fields.
    line->LineNumber = 12;
    par.ResetLayout(false, 0);
    EXPECT_EQ(PooledLineCount(), 2u);
    par.ResetLayout(true, 9000);
    EXPECT_EQ(PooledLineCount(), 0u);
    EXPECT_EQ(par.GetLine(0)->LineNumber, 0);
}

TEST_F(TLayoutFixture, LineHelpers)
{
    TPar& par = AddParagraph(Doc);
    TParBuilder(par).Special(SpecialChar::PageBreak).Text(u"abcdefgh").End();
    Layout.PositionsPerLine = 1;
    par.ResetLayout(true, 9000);
    EXPECT_FALSE(par.GetLine(0)->StartsParagraphText()); // a lone page break
    EXPECT_TRUE(par.GetLine(1)->StartsParagraphText());
    EXPECT_FALSE(par.GetLine(2)->StartsParagraphText());
    const TDocRange range = par.GetLine(2)->GetRange();
    EXPECT_EQ(range.Start.Paragraph, par.GetIndex());
    EXPECT_EQ(range.Start.Offset, 2);
    EXPECT_EQ(range.End.Offset, 3);

    TFragmentPtr selection = AcquireFragment();
    selection->SetCount(0);
    TDocRange r;
    MakeRange(0, 0, 0, 1, r);
    selection->InsertRangeAt(0, r);
    MakeRange(par.GetIndex(), 2, par.GetIndex(), 3, r);
    selection->InsertRangeAt(1, r);
    MakeRange(par.GetIndex(), 5, par.GetIndex() + 1, 0, r);
    selection->InsertRangeAt(2, r);
    int32_t first = -1, last = -1;
    EXPECT_TRUE(par.GetLine(2)->FindSelectionRanges(*selection, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(par.GetLine(3)->FindSelectionRanges(*selection, first, last));
    EXPECT_TRUE(par.GetLine(6)->FindSelectionRanges(*selection, first, last));
    EXPECT_EQ(first, 2);
}

TEST_F(TLayoutFixture, NoteRangesOfTheLine)
{
    TField* note = Doc.Fields().NewField();
    note->Kind = ObjectKind::Note;
    TField* mark = Doc.Fields().NewField();
    mark->Kind = ObjectKind::NoteReference;
    mark->Partner = note;
    note->Partner = mark;
    // This document has no paragraph 5, so a result that names it must come from the note's stored
    // Start and End, reached from the mark through Partner.
    MakePosition(5, 0, note->Start);
    MakePosition(5, 4, note->End);
    TPar& par = AddParagraph(Doc);
    TParBuilder(par)
        .Text(u"ab")
        .Open(*mark)
        .Special(SpecialChar::AutoNoteNumber)
        .Close(*mark)
        .Text(u"cd")
        .End();
    Layout.PositionsPerLine = 10;
    par.ResetLayout(true, 9000);
    TFragmentPtr ranges = AcquireFragment();
    par.GetLine(0)->CollectNoteRanges(0, *ranges);
    ASSERT_EQ(ranges->GetCount(), 1);
    EXPECT_EQ(ranges->GetRange(0).Start.Paragraph, 5);
    EXPECT_EQ(ranges->GetRange(0).End.Offset, 4);
    TFragmentPtr endnotes = AcquireFragment();
    par.GetLine(0)->CollectNoteRanges(1, *endnotes);
    EXPECT_TRUE(IsFragmentEmpty(endnotes.get()));
}

namespace {
/// Records what a line still holds when the box tree is told it leaves.
struct TLeaveRecorder : TFakeView {
    void LeaveBox(TLine& line) override
    {
        // The line is read after the base class has handled it, so the record shows whether box
        // and paragraph are still set at that point.
        TFakeView::LeaveBox(line);
        Seen.push_back({line.Box, line.Paragraph});
    }
    std::vector<std::pair<TLayoutBox*, TPar*>> Seen;
};

/// Holds an untouched gigabyte and a half, so that the pools free what they are given.
struct TLargeHeap {
    TLargeHeap() : Block(new char[size_t(3) << 29])
    {
        // The block escapes, so that the compiler keeps the allocation.
        asm volatile("" : : "r"(Block.get()) : "memory");
        // The answer may not change at once, so it is polled. The bound ends the loop where the
        // allocator never reports the block.
        for (int i = 0; i < 4096 && !host::IsHeapLarge(); ++i) {
        }
    }
    // Waits until the heap no longer counts as large, so that lines released later are pooled
    // again.
    ~TLargeHeap()
    {
        Block.reset();
        for (int i = 0; i < 4096 && host::IsHeapLarge(); ++i) {
        }
    }
    std::unique_ptr<char[]> Block;
};
} // namespace

TEST(TLineTest, AReleasedLineLeavesItsBoxOnceWhetherPooledOrFreed)
{
    TFakeLayout layout;
    TLeaveRecorder view;
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"abcdefgh");
    // Places the paragraph's lines in boxes and lets them go; how many more the pool holds then.
    auto placeAndClear = [&] {
        par.ResetLayout(true, 5000);
        EXPECT_EQ(par.GetLineCount(), 2);
        for (int32_t i = 0; i < par.GetLineCount(); ++i)
            par.GetLine(i)->Box = FakeBox(i);
        view.Seen.clear();
        // Counted after the layout has taken its lines. Counted earlier, lines taken from the pool
        // and then returned would cancel out to 0.
        const size_t pooled = PooledLineCount();
        par.ResetLayout(false, 0);
        // Each line left its box once, still whole.
        EXPECT_EQ(view.Seen,
                  (std::vector<std::pair<TLayoutBox*, TPar*>>{{FakeBox(0), &par}, {FakeBox(1), &par}}));
        return PooledLineCount() - pooled;
    };

    // This check stands before the skips, because GTEST_SKIP returns from the test.
    EXPECT_EQ(placeAndClear(), 2u);
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator does not report to the heap statistics";
#endif
    const TLargeHeap heap;
    if (!host::IsHeapLarge())
        GTEST_SKIP() << "the allocator does not report the heap it holds";
    EXPECT_EQ(placeAndClear(), 0u); // freed, not pooled
}

TEST(TLineTest, ASnapshotDroppedWithoutRestoreGivesItsLinesBack)
{
    TFakeLayout layout;
    TLeaveRecorder view;
    TDoc doc;
    TPar& par = AddTextParagraph(doc, u"abcdefgh");
    par.ResetLayout(true, 5000);
    ASSERT_EQ(par.GetLineCount(), 2);
    par.GetLine(0)->Box = FakeBox(0);
    const size_t pooled = PooledLineCount();
    {
        // SaveContent moves the lines into the snapshot. Nothing restores them, so the end of this
        // block has to release them.
        TParSnapshot snapshot;
        par.SaveContent(snapshot);
    }
    EXPECT_EQ(PooledLineCount(), pooled + 2);
    ASSERT_EQ(view.Seen.size(), 1u);
    EXPECT_EQ(view.Seen[0].first, FakeBox(0));
}
