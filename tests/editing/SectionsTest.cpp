/*
 * Checks header and footer editing, page numbering, section merging and formatting, note
 * separators, document properties and shape stacking against a real document model. The tests
 * build a small text, run one command, read the result back through the fixture's helpers, and
 * mostly undo it to see the old state return. A fake dialog, registered as a service for the life
 * of the fixture, answers the page number command in place of a user. Section ranges and field
 * positions go stale when the document changes, so the helpers refresh them before looking
 * something up. Table-driven tests reuse one document for all their cases and therefore clean up
 * at the end of each pass.
 */
#include "StructureTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "layout/Pagination.h"
#include "editing/LayoutView.h"
#include "editing/ShapePictures.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <cstring>
#include <functional>

using namespace editing;
using namespace model;

namespace {

// Stands in for the page number dialog. Registration is tied to the object's lifetime, so the
// command finds this object through the services from construction until destruction. Set Accept
// and Choice before running the command.
class TFakePageNumberDialog : public TPageNumberDialog {
public:
    TFakePageNumberDialog() { editing::Services().Install(this); }
    ~TFakePageNumberDialog() override { editing::Services().Uninstall(this); }
    bool Accept = true;
    TPageNumberOptions Choice;
    int Shown = 0;
    bool ShowPageNumbersDialog(TDoc&, TPageNumberOptions& options) override
    {
        ++Shown;
        // The caller's options are written only on acceptance, so a cancelled dialog leaves them
        // as they were passed in.
        if (Accept)
            options = Choice;
        return Accept;
    }
};

// Holds what the section tests share. The helpers look sections and slots up afresh on every call
// instead of caching them, because undo and merging can replace or remove the objects behind them.
class TSectionsTest : public TStructureFixture {
protected:
    ~TSectionsTest() override
    {
        // The edited container is a pointer into the document, so it is dropped before the base
        // fixture goes away. The page number options are reached without a document, so they are
        // reset here to keep one test's choice from reaching the next.
        State(*Doc).EditedContainer = nullptr;
        PageNumberOptions() = TPageNumberOptions{};
    }

    TSection& First()
    {
        // The lookup by paragraph depends on the section ranges, which edits leave stale, so they
        // are brought up to date first.
        Doc->Sections().UpdateSectionRanges();
        return *Doc->Sections().SectionOfParagraph(0);
    }
    TField* Slot(int slot) { return First().HeadersFooters[size_t(slot)]; }
    /// The plain text of a container's paragraphs, "|" between them.
    std::u16string ContainerText(TField* container)
    {
        // Works on whole paragraphs from the first to the last one the range touches: a container
        // with one empty paragraph gives "", one with two paragraphs gives "a|b".
        const TDocRange range = GetFieldRange(*Doc, *container);
        std::u16string text;
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p)
            text += (p > range.Start.Paragraph ? u"|" : u"") + Text(p);
        return text;
    }
    /// PAGE fields whose open code lies in the container's range.
    int PageFieldsIn(TField* container)
    {
        // Field starts are compared with the range below, so stored positions must be current
        // before either is read. Both the object kind and the field code are tested because the
        // field list also holds containers.
        RefreshFieldPositions(*Doc);
        const TDocRange range = GetFieldRange(*Doc, *container);
        int count = 0;
        for (const auto& field : Doc->Fields().All())
            if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Page &&
                PositionInRangeInclusive(field->Start, range))
                ++count;
        return count;
    }
    // Reads the first paragraph of the container only, which is enough for the one-paragraph
    // containers used here.
    ParAlign AlignmentOf(TField* container)
    {
        return Doc->Paragraph(GetFieldRange(*Doc, *container).Start.Paragraph)->Format().Alignment;
    }
    /// A second section: paragraph 0 ends the first one.
    TSection& SplitIntoTwoSections()
    {
        // Paragraph 0 starts empty and receives its text together with the section end, giving
        // "avant" in the first section and "suite" in the second. The returned reference is the
        // second section.
        SetText({u"", u"suite"});
        TSection* section = &EndSectionWith(0, u"avant");
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(Doc->Sections().SectionOfParagraph(0), section);
        return *Doc->Sections().SectionOfParagraph(1);
    }
    /// A container holding one paragraph of text, put in a section's slot.
    TField* AddContainer(TSection& section, int slot, std::u16string_view text)
    {
        TField* container = NewFieldOfKind(*Doc, ObjectKind::Container);
        TPar& par = AddParagraph(*Doc, TStory::HeadersFooters);
        TParBuilder(par).Open(*container).Text(text).End().Close(*container);
        // The new paragraph and field codes were put in directly, so paragraph numbers are rebuilt
        // and field positions marked stale before the slot is filled. Without this, a later range
        // lookup could work from old positions. The slot is a plain assignment that undo knows
        // nothing about.
        Doc->RenumberParagraphs(0);
        MarkFieldPositionsStale(*Doc);
        section.HeadersFooters[size_t(slot)] = container;
        return container;
    }

    // Being a member, the fake is installed before the test body runs and removed before the base
    // fixture is destroyed.
    TFakePageNumberDialog Dialog;
};

// The mode switch is a toggle: the same call enters and leaves. Only the first entry may add to
// the undo list, since later ones find all six containers in place.
TEST_F(TSectionsTest, EnteringCreatesTheSixContainersInOneUndoStep)
{
    SetText({u"texte"});
    SetCaret(0, 3);
    const int32_t before = UndoListCount(*Doc);
    SwitchHeaderFooterMode(*Doc, nullptr, 0);

    ASSERT_EQ(UndoListCount(*Doc), before + 1);
    EXPECT_EQ(OperationAt(*Doc, Doc->UndoIndex)->Kind, TOperationKind::HeaderFooter);
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::HeadersFooters), 6);
    const int32_t header = Doc->Styles().IndexOfBuiltIn(31);
    const int32_t footer = Doc->Styles().IndexOfBuiltIn(32);
    EXPECT_GE(header, 0);
    EXPECT_GE(footer, 0);
    for (int slot = 0; slot < HeaderFooterSlot::Count; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(Slot(slot), nullptr);
        // Slots 0, 1 and 4 are headers and 2, 3 and 5 are footers, so the paragraph style has to
        // follow that split: slot 4 takes the header style, slot 5 the footer style.
        const bool isHeader = slot == 0 || slot == 1 || slot == 4;
        const TDocRange range = GetFieldRange(*Doc, *Slot(slot));
        EXPECT_EQ(Doc->Paragraph(range.Start.Paragraph)->Format().Style, isHeader ? header : footer);
        EXPECT_EQ(ContainerText(Slot(slot)), u"");
    }
    EXPECT_TRUE(IsEditingHeaderFooter(*Doc));
    // With no container passed in, editing starts in the right header, with the caret at the very
    // start of its range.
    EXPECT_EQ(EditedContainer(*Doc), Slot(HeaderFooterSlot::RightHeader));
    EXPECT_EQ(ComparePositions(Doc->Select().Caret,
                               GetFieldRange(*Doc, *Slot(HeaderFooterSlot::RightHeader)).Start),
              0);

    // Leaving gives the text its caret back; entering again creates nothing.
    SwitchHeaderFooterMode(*Doc, nullptr, 0);
    EXPECT_FALSE(IsEditingHeaderFooter(*Doc));
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 0);
    EXPECT_EQ(Doc->Select().Caret.Offset, 3);
    SwitchHeaderFooterMode(*Doc, nullptr, 0);
    EXPECT_EQ(UndoListCount(*Doc), before + 1);
    SwitchHeaderFooterMode(*Doc, nullptr, 0);

    UndoLast(*Doc);
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::HeadersFooters), 0);
    for (int slot = 0; slot < HeaderFooterSlot::Count; ++slot)
        EXPECT_EQ(Slot(slot), nullptr) << slot;

    // Redone, each container holds its own paragraph again.
    RedoNext(*Doc);
    ASSERT_EQ(Doc->StoryParagraphCount(TStory::HeadersFooters), 6);
    for (int slot = 0; slot < HeaderFooterSlot::Count; ++slot) {
        ASSERT_NE(Slot(slot), nullptr);
        // Ranges are looked up again because redo brought the paragraphs back. Start and end in
        // the same paragraph, at offset 0, show that the containers did not end up sharing or
        // spanning paragraphs.
        const TDocRange range = GetFieldRange(*Doc, *Slot(slot));
        EXPECT_EQ(range.Start.Paragraph, range.End.Paragraph) << slot;
        EXPECT_EQ(range.Start.Offset, 0) << slot;
    }
}

// Runs the commands through their normal, cancelled and refused exits and checks that the critical
// change depth is the same afterwards. A path that returned early without ending its change would
// leave the depth one higher.
TEST_F(TSectionsTest, EveryPathEndsTheChangesItMarks)
{
    struct TCase {
        const char* Name;
        std::function<void()> Run;
    };
    const TCase cases[] = {
        {"entering and leaving the mode",
         [this] {
             SwitchHeaderFooterMode(*Doc, nullptr, 0);
             SwitchHeaderFooterMode(*Doc, nullptr, 0);
         }},
        {"page numbers inserted",
         [this] {
             InsertPageNumbers(*Doc);
         }},
        {"page numbers cancelled",
         [this] {
             Dialog.Accept = false;
             InsertPageNumbers(*Doc);
         }},
        {"page numbers refused",
         [this] {
             AddContainer(First(), HeaderFooterSlot::RightFooter, u"pied");
             InsertPageNumbers(*Doc);
         }},
        {"page numbers while editing",
         [this] {
             SwitchHeaderFooterMode(*Doc, nullptr, 0);
             InsertPageNumbers(*Doc);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"texte"});
        // The depth is compared with its value before the run rather than with zero, so only what
        // the run itself begins and fails to end is counted.
        const int depth = CriticalChangeDepth();
        c.Run();
        EXPECT_EQ(CriticalChangeDepth(), depth);
        // Cleanup order matters: the edited container is forgotten first, because undoing can
        // remove the container it points to.
        State(*Doc).EditedContainer = nullptr;
        UndoEverything(*Doc);
        ClearUndoHistory(*Doc);
        // Undo does not cover containers that AddContainer put straight into a slot, so the slots
        // are emptied by hand. The loop variable is a reference to the pointer, so the assignment
        // reaches the section's own array. The paragraphs go afterwards, when no slot refers to
        // them any more.
        for (TField*& container : First().HeadersFooters)
            container = nullptr;
        while (Doc->StoryParagraphCount(TStory::HeadersFooters) > 0)
            Doc->RemoveParagraph(Doc->FirstParagraphOfStory(TStory::HeadersFooters));
        // One case switches acceptance off, and the fake is shared by all of them, so it is
        // switched on again for the next.
        Dialog.Accept = true;
    }
}

// Checks which slots receive a number, how it is aligned, and which page setup flags the choice
// turns on. All six containers must exist afterwards, including those that stay without a number.
TEST_F(TSectionsTest, PageNumbersFillTheSlotsTheOptionsAsk)
{
    using namespace HeaderFooterSlot;
    constexpr ParAlign None = ParAlign::Unset;
    struct TCase {
        const char* Name;
        TPageNumberOptions Options;
        // Alignment of the page number in each slot, None where there is none.
        std::array<ParAlign, 6> Want;
        uint8_t OddEven;
        uint8_t TitlePage;
    };
    // Outside and inside differ between odd and even pages, so they need OddEvenHeaders: bottom
    // outside puts a left-aligned number in slot 2 and a right-aligned one in slot 3. Centre and
    // right look the same on both, so the flag stays 0 and both slots get the same alignment.
    // Leaving out the first page sets TitlePage to 1 and keeps slot 4 without a number.
    const TCase cases[] = {
        {"bottom outside: odd right, even left",
         {layout::TPageNumberPosition::Bottom, layout::TPageNumberAlign::Outside, true},
         {None, None, ParAlign::Left, ParAlign::Right, None, None},
         1,
         0},
        {"top inside: odd left, even right",
         {layout::TPageNumberPosition::Top, layout::TPageNumberAlign::Inside, true},
         {ParAlign::Right, ParAlign::Left, None, None, None, None},
         1,
         0},
        {"bottom centred from the first page",
         {layout::TPageNumberPosition::Bottom, layout::TPageNumberAlign::Center, true},
         {None, None, ParAlign::Center, ParAlign::Center, None, ParAlign::Center},
         0,
         0},
        {"top right without the first page",
         {layout::TPageNumberPosition::Top, layout::TPageNumberAlign::Right, false},
         {ParAlign::Right, ParAlign::Right, None, None, None, None},
         0,
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"texte"});
        Dialog.Choice = c.Options;
        const int32_t undoIndex = Doc->UndoIndex;
        InsertPageNumbers(*Doc);
        ASSERT_GT(Dialog.Shown, 0);
        for (int slot = 0; slot < Count; ++slot) {
            SCOPED_TRACE(slot);
            ASSERT_NE(Slot(slot), nullptr);
            // Exactly one PAGE field is expected where an alignment is listed and none elsewhere,
            // so both a missing number and a doubled one fail. Alignment is checked only where a
            // number belongs.
            EXPECT_EQ(PageFieldsIn(Slot(slot)), c.Want[size_t(slot)] == None ? 0 : 1);
            if (c.Want[size_t(slot)] != None) {
                EXPECT_EQ(AlignmentOf(Slot(slot)), c.Want[size_t(slot)]);
            }
        }
        EXPECT_EQ(First().PageParams.OddEvenHeaders, c.OddEven);
        EXPECT_EQ(First().PageParams.TitlePage, c.TitlePage);

        // One undo takes back the containers, the page setup and the numbers.
        State(*Doc).EditedContainer = nullptr;
        UndoLast(*Doc);
        // A single undo has to bring the index back to its value before the command, which proves
        // that everything was grouped in one step. If the containers had been recorded separately,
        // the index would still be higher.
        EXPECT_EQ(Doc->UndoIndex, undoIndex);
        for (int slot = 0; slot < Count; ++slot)
            EXPECT_EQ(Slot(slot), nullptr) << slot;
        EXPECT_EQ(First().PageParams.OddEvenHeaders, 0);
        EXPECT_EQ(First().PageParams.TitlePage, 0);
        ClearUndoHistory(*Doc);
    }
}

// A footer that holds nothing but a page number does not count as occupied: the second run raises
// no message, and the count stays at 1 while the alignment moves from right to left.
TEST_F(TSectionsTest, PageNumbersReplaceOnlyPageNumbers)
{
    Dialog.Choice = {layout::TPageNumberPosition::Bottom, layout::TPageNumberAlign::Right, true};
    SetText({u"texte"});
    InsertPageNumbers(*Doc);
    ASSERT_EQ(PageFieldsIn(Slot(HeaderFooterSlot::RightFooter)), 1);
    EXPECT_TRUE(Messages.Shown.empty());

    // A second run replaces the numbers it put there.
    Dialog.Choice = {layout::TPageNumberPosition::Bottom, layout::TPageNumberAlign::Left, true};
    InsertPageNumbers(*Doc);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(PageFieldsIn(Slot(HeaderFooterSlot::RightFooter)), 1);
    EXPECT_EQ(AlignmentOf(Slot(HeaderFooterSlot::RightFooter)), ParAlign::Left);
}

TEST_F(TSectionsTest, AFooterWithTextRefusesPageNumbers)
{
    SetText({u"texte"});
    TField* footer = AddContainer(First(), HeaderFooterSlot::RightFooter, u"pied");
    // Taken after the footer is in place, so the comparison below covers the refused command
    // alone.
    const int32_t before = UndoListCount(*Doc);
    const TPageParams params = First().PageParams;
    // Outside is chosen on purpose: accepted, it would turn on OddEvenHeaders, so the comparison
    // of the page parameters below shows that the refusal came before the page setup was touched.
    Dialog.Choice = {layout::TPageNumberPosition::Bottom, layout::TPageNumberAlign::Outside, true};
    InsertPageNumbers(*Doc);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0], NonEmptyHeaderFooterMessage);
    EXPECT_EQ(UndoListCount(*Doc), before);
    EXPECT_EQ(ContainerText(footer), u"pied");
    EXPECT_EQ(std::memcmp(&params, &First().PageParams, sizeof params), 0);
    EXPECT_FALSE(IsEditingHeaderFooter(*Doc));

    // Headers are not the target of numbers at the bottom... but are at the top.
    Messages.Shown.clear();
    Dialog.Choice = {layout::TPageNumberPosition::Top, layout::TPageNumberAlign::Center, true};
    InsertPageNumbers(*Doc);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(ContainerText(footer), u"pied");
}

// A null slot in the second section means that it shows the first section's container. The toggle
// replaces that with a copy of its own, and toggling again removes the copy and restores the null.
TEST_F(TSectionsTest, SameAsPreviousCopiesAndLinksBack)
{
    TSection& second = SplitIntoTwoSections();
    TField* shared = AddContainer(First(), HeaderFooterSlot::RightFooter, u"pied commun");
    ASSERT_EQ(second.HeadersFooters[HeaderFooterSlot::RightFooter], nullptr);
    // Edited from a page of the second section, it shows the first section's footer.
    layout::PaginateAll(*Doc);
    const int32_t page = PageOfParagraph(*Doc, 1);
    ASSERT_GE(page, 0);
    SetCaret(1, 0);
    SwitchHeaderFooterMode(*Doc, shared, page);
    ASSERT_EQ(EditedContainer(*Doc), shared);
    EXPECT_TRUE(IsSameAsPrevious(*Doc));
    // Counted after the mode is entered, so containers created on entry are already included.
    // Linking back must return to this number, which shows that the copy's paragraph was removed
    // and not just detached from the slot.
    const int32_t stories = Doc->StoryParagraphCount(TStory::HeadersFooters);

    actions::ToggleSameAsPrevious(*Doc);
    TField* copy = second.HeadersFooters[HeaderFooterSlot::RightFooter];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(EditedContainer(*Doc), copy);
    EXPECT_EQ(ContainerText(copy), u"pied commun");
    EXPECT_EQ(ContainerText(shared), u"pied commun");
    EXPECT_FALSE(IsSameAsPrevious(*Doc));
    EXPECT_EQ(OperationAt(*Doc, Doc->UndoIndex)->Kind, TOperationKind::SameAsPrevious);

    actions::ToggleSameAsPrevious(*Doc);
    EXPECT_EQ(second.HeadersFooters[HeaderFooterSlot::RightFooter], nullptr);
    EXPECT_EQ(EditedContainer(*Doc), shared);
    EXPECT_EQ(Doc->StoryParagraphCount(TStory::HeadersFooters), stories);
    EXPECT_TRUE(IsSameAsPrevious(*Doc));
    EXPECT_EQ(ContainerText(shared), u"pied commun");
}

// The section passed first takes over the settings of the one passed second, and the two become
// one. Margin and column count are set directly beforehand, so undo leads back to two sections
// with the first one's own margin.
TEST_F(TSectionsTest, MergingASectionKeepsTheTextAndTheSecondsFormat)
{
    TSection& second = SplitIntoTwoSections();
    second.PageParams.LeftMargin = 2000;
    second.Format.ColumnCount = 3;
    TSection* first = &First();
    ASSERT_NE(first, &second);
    actions::AssignSectionFormat(*Doc, *first, second);
    Doc->Sections().UpdateSectionRanges();
    ASSERT_EQ(Doc->Sections().Count(), 1);
    EXPECT_EQ(Text(), u"avant|suite");
    // The section is looked up again instead of using the earlier pointers, since one of the two
    // objects has left the document.
    EXPECT_EQ(First().PageParams.LeftMargin, 2000);
    EXPECT_EQ(First().Format.ColumnCount, 3);

    UndoLast(*Doc);
    Doc->Sections().UpdateSectionRanges();
    EXPECT_EQ(Doc->Sections().Count(), 2);
    EXPECT_NE(First().PageParams.LeftMargin, 2000);
}

// Here the target is the later section and the source the earlier one: the merged section ends up
// with margin 1500, and undo gives 1500 and 2000 back to their own sections.
TEST_F(TSectionsTest, MergingIntoTheFollowingSectionKeepsTheFirstsFormatAndTheLastBreak)
{
    TSection& second = SplitIntoTwoSections();
    TSection* first = &First();
    first->PageParams.LeftMargin = 1500;
    second.PageParams.LeftMargin = 2000;
    // The target comes after the source: the break between them goes, not the document's last one.
    actions::AssignSectionFormat(*Doc, second, *first);
    Doc->Sections().UpdateSectionRanges();
    ASSERT_EQ(Doc->Sections().Count(), 1);
    EXPECT_EQ(Text(), u"avant|suite");
    EXPECT_EQ(First().PageParams.LeftMargin, 1500);
    UndoLast(*Doc);
    Doc->Sections().UpdateSectionRanges();
    ASSERT_EQ(Doc->Sections().Count(), 2);
    EXPECT_EQ(First().PageParams.LeftMargin, 1500);
    EXPECT_EQ(Doc->Sections().SectionOfParagraph(1)->PageParams.LeftMargin, 2000);
}

// Fields that carry an unset value must leave the section as it is. With two equal columns to
// start from, an unset count and an unset equal flag still give 2 and 1, while a line value of 1
// in the same record is applied.
TEST_F(TSectionsTest, SectionFormatsKeepWhatTheRecordLeavesUnset)
{
    constexpr int32_t Unset = int32_t(0x80000000);
    struct TCase {
        const char* Name;
        int32_t Count;
        int32_t Equal;
        // The break kind travels as a plain integer so that a case can pass -1, which stands for
        // keeping the section's NewPage. The count, equal and line values use the smallest 32-bit
        // integer for the same purpose.
        int32_t Break;
        int32_t Line;
        int32_t WantCount;
        int32_t WantEqual;
        TBreakKind WantBreak;
        int32_t WantLine;
    };
    // The section starts with two equal columns, a new-page break and no line.
    const TCase cases[] = {
        {"everything given", 3, 1, int32_t(TBreakKind::Continuous), 1, 3, 1, TBreakKind::Continuous, 1},
        {"count unset keeps the columns", Unset, Unset, -1, 1, 2, 1, TBreakKind::NewPage, 1},
        {"equal -1 on equal columns stays equal", Unset, -1, -1, Unset, 2, 1, TBreakKind::NewPage, 0},
        {"equal off starts from equal widths", Unset, 0, -1, Unset, 2, 0, TBreakKind::NewPage, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"texte"});
        TSection& section = First();
        section.Format.ColumnCount = 2;
        section.Format.EqualColumns = 1;
        section.Format.BreakKind = TBreakKind::NewPage;
        section.Format.LineBetween = 0;
        // The width starts at 0 so that the case turning equal columns off can show that a real
        // width was worked out from the equal layout.
        section.Format.Columns[0].Width = 0;
        TSectionFormat format;
        DefaultSectionFormat(format);
        format.ColumnCount = c.Count;
        format.EqualColumns = c.Equal;
        format.BreakKind = TBreakKind(c.Break);
        format.LineBetween = c.Line;
        TDocRange range;
        MakeRange(0, 0, 0, 1, range);
        // The range covers one character, yet the format belongs to the section containing it. The
        // reference taken above is read again afterwards, so the test also relies on the section
        // being changed in place.
        actions::FormatSections(*Doc, format, &range);
        EXPECT_EQ(section.Format.ColumnCount, c.WantCount);
        EXPECT_EQ(section.Format.EqualColumns, c.WantEqual);
        EXPECT_EQ(section.Format.BreakKind, c.WantBreak);
        EXPECT_EQ(section.Format.LineBetween, c.WantLine);
        if (c.Equal == 0) {
            EXPECT_GT(section.Format.Columns[0].Width, 0);
        }
        EXPECT_EQ(OperationAt(*Doc, Doc->UndoIndex)->Kind, TOperationKind::SectionFormat);
        UndoLast(*Doc);
        EXPECT_EQ(section.Format.ColumnCount, 2);
        ClearUndoHistory(*Doc);
    }
}

// A command whose values match the current ones must not add an undo step. The count is taken
// before the split, so the setup has to leave it unchanged too.
TEST_F(TSectionsTest, UnchangedSettingsRecordNothing)
{
    SetText({u"texte"});
    const int32_t before = UndoListCount(*Doc);
    // The break kind the section has, the separators the document has, the
    // note settings its sections have.
    TSection& second = SplitIntoTwoSections();
    // The two sections get different break kinds, so a command that reached the wrong one would
    // find a difference and record it.
    second.Format.BreakKind = TBreakKind::NewPage;
    First().Format.BreakKind = TBreakKind::OddPage;
    actions::SetSectionBreakKind(*Doc, 0, TBreakKind::OddPage);
    uint8_t separators = Doc->Settings.NoteSeparators;
    actions::SetNoteSeparator(*Doc, separators);
    TDocRange range;
    MakeRange(0, 0, 1, 1, range);
    // The first section's own note settings are applied across both sections, which changes
    // nothing because the two have the same ones.
    FormatNotes(*Doc, range, First());
    EXPECT_EQ(UndoListCount(*Doc), before);

    // The counterpart: 0 differs from the document's value, so this time a step is recorded, and
    // undo brings the nonzero value back.
    separators = 0;
    actions::SetNoteSeparator(*Doc, separators);
    EXPECT_EQ(Doc->Settings.NoteSeparators, 0);
    UndoLast(*Doc);
    EXPECT_NE(Doc->Settings.NoteSeparators, 0);
}

// The creation time is not taken from the new properties: 5 is passed in, but the document keeps
// 100, while the title changes in the same call.
TEST_F(TSectionsTest, DocumentPropertiesChangeAndComeBack)
{
    Doc->Properties.Title = u"avant";
    Doc->Properties.Created = 100;
    TDocProperties properties = Doc->Properties;
    properties.Title = u"après";
    properties.Created = 5;
    actions::ChangeDocumentProperties(*Doc, properties);
    EXPECT_EQ(Doc->Properties.Title, u"après");
    EXPECT_EQ(Doc->Properties.Created, 100);
    EXPECT_EQ(OperationAt(*Doc, Doc->UndoIndex)->Kind, TOperationKind::DocumentProperties);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Properties.Title, u"avant");
}

} // namespace

namespace {

// Stacking order is counted separately for the main text and for headers and footers. The highest
// value is 2 in the text and 5 in the header, so the next ones are 3 and 6; one shared count would
// give 6 for both.
TEST_F(TSectionsTest, HeaderShapesAreNumberedInTheirOwnStory)
{
    SetText({u"texte"});
    TField* header = AddContainer(First(), HeaderFooterSlot::RightHeader, u"en-tête");
    const int32_t headerParagraph = GetFieldRange(*Doc, *header).Start.Paragraph;
    TShape& inHeader = *Doc->Shapes().NewShape();
    inHeader.Props().WrapType = 2;
    inHeader.Props().ZOrder = 5;
    inHeader.SetAnchor(Doc->Paragraph(headerParagraph), 0, nullptr);
    TShape& inText = *Doc->Shapes().NewShape();
    inText.Props().WrapType = 2;
    inText.Props().ZOrder = 2;
    inText.SetAnchor(Doc->Paragraph(0), 0, nullptr);

    EXPECT_EQ(StoryOfShape(*Doc, inHeader), TStory::HeadersFooters);
    EXPECT_EQ(StoryOfShape(*Doc, inText), TStory::Main);
    EXPECT_EQ(NextZOrder(*Doc, TStory::Main), 3);
    EXPECT_EQ(NextZOrder(*Doc, TStory::HeadersFooters), 6);

    // A new shape goes on top of the story being edited.
    TShape& added = *Doc->Shapes().NewShape();
    added.Props().WrapType = 2;
    // The new shape has no anchor yet, so its story comes from what is being edited: the main text
    // here, giving 3, and the header after the mode switch below, giving 6.
    PlaceShapeOnTop(*Doc, added);
    EXPECT_EQ(added.Props().ZOrder, 3);
    SwitchHeaderFooterMode(*Doc, header, 0);
    ASSERT_TRUE(IsEditingHeaderFooter(*Doc));
    TShape& addedInHeader = *Doc->Shapes().NewShape();
    addedInHeader.Props().WrapType = 2;
    PlaceShapeOnTop(*Doc, addedInHeader);
    EXPECT_EQ(addedInHeader.Props().ZOrder, 6);
}

} // namespace
