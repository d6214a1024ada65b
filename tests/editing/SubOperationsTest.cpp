/*
 * Checks that single sub-operations change the document when recorded and that undo puts the
 * earlier state back. Most tests build a small text, wrap one sub-operation in an operation
 * through Record, compare the result, and then undo it. The section break test goes through the
 * public action instead.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

using namespace editing;
using namespace model;

namespace {

using TSubOperationsTest = TEditingFixture;

/// Records one sub-operation as an operation of its own.
void Record(TDoc& doc, std::unique_ptr<TSubOperation> subOperation)
{
    // The sub-operation has to be recorded between Begin and Pop, while the operation is the
    // current one. Commit then takes ownership and makes it the step that UndoLast reverts.
    auto operation = BeginOperation(doc, TOperationKind::Command);
    RecordSubOperation(std::move(subOperation));
    PopOperation(doc);
    CommitOperation(doc, std::move(operation));
}

} // namespace

TEST_F(TSubOperationsTest, SortingUndoesAndRedoes)
{
    SetText({u"poire", u"abricot", u"melon", u"fin"});
    // The bounds are inclusive paragraph numbers, so "fin" at 3 stays in place. The last argument
    // chooses descending order, as the second sort below shows.
    Record(*Doc, std::make_unique<TSortParsOperation>(*Doc, 0, 2, false));
    EXPECT_EQ(Text(), u"abricot|melon|poire|fin");
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"poire|abricot|melon|fin");
    RedoNext(*Doc);
    EXPECT_EQ(Text(), u"abricot|melon|poire|fin");
    Record(*Doc, std::make_unique<TSortParsOperation>(*Doc, 0, 2, true));
    EXPECT_EQ(Text(), u"poire|melon|abricot|fin");
}

TEST_F(TSubOperationsTest, SortingCellParagraphsKeepsTheCellEnds)
{
    SetText({u"début"});
    TPar& a = AddParagraph(*Doc);
    TableParFormat(a.Format());
    TParBuilder(a).Text(u"zèbre").End();
    TPar& b = AddParagraph(*Doc);
    TableParFormat(b.Format());
    // Both paragraphs form one cell, closed by the second. Sorting must swap the texts but leave
    // the end marks where they stand, or the cell would close after its first paragraph. By code
    // unit "â" (E2) comes after "z" (7A), so the expected order also needs a comparison that knows
    // accents.
    TParBuilder(b).Text(u"âne").Code(CodeType::CellEnd, 0);
    Record(*Doc, std::make_unique<TSortParsOperation>(*Doc, 1, 2, false));
    EXPECT_EQ(Text(1), u"âne");
    EXPECT_EQ(Doc->Paragraph(2)->GetEndChar(), PlainChar::CellEnd);
    EXPECT_EQ(Doc->Paragraph(1)->GetEndChar(), char16_t(SpecialChar::ParagraphEnd));
    UndoLast(*Doc);
    EXPECT_EQ(Text(1), u"zèbre");
    EXPECT_EQ(Doc->Paragraph(2)->GetEndChar(), PlainChar::CellEnd);
}

TEST_F(TSubOperationsTest, ExchangesToggle)
{
    SetText({u"un", u"deux"});
    Record(*Doc, std::make_unique<TFormatParsOperation>(
                     *Doc, std::vector<TParChange>{{1, ParAttr::Alignment, int32_t(ParAlign::Center)}}));
    EXPECT_EQ(Doc->Paragraph(1)->Format().Alignment, ParAlign::Center);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->Paragraph(1)->Format().Alignment, ParAlign::Left);

    TField* reference = NewFieldOfKind(*Doc, ObjectKind::NoteReference);
    TField* note = NewFieldOfKind(*Doc, ObjectKind::Note);
    reference->Partner = note;
    note->Partner = reference;
    // Only the reference is passed; the note has to follow through Partner.
    Record(*Doc, std::make_unique<TConvertNotesOperation>(*Doc, std::vector<TField*>{reference}));
    EXPECT_EQ(reference->NoteKind, 1);
    EXPECT_EQ(note->NoteKind, 1);
    UndoLast(*Doc);
    EXPECT_EQ(note->NoteKind, 0);

    Record(*Doc, std::make_unique<TChangeDefLangOperation>(*Doc, model::LanguageIdOf(0x0407)));
    EXPECT_EQ(Doc->DefaultLanguage, model::LanguageIdOf(0x0407));
    UndoLast(*Doc);
    EXPECT_EQ(Doc->DefaultLanguage, model::TLanguageId{});
}

TEST_F(TSubOperationsTest, CharacterFormattingUndoRestoresTheRunsInside)
{
    SetText({u""});
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // Offsets 0-1 are plain, 2-3 italic and 4-5 plain again.
    TParBuilder(par)
        .Text(u"ab")
        .Attr(CharAttr::Italic, 1)
        .Text(u"cd")
        .Attr(CharAttr::Italic, 0)
        .Text(u"ef")
        .End();
    TCharFormat italic;
    ClearCharFormat(italic);
    italic[CharAttr::Italic] = 0;
    TDocRange range;
    // The range starts inside "ab" and ends inside "ef", so both italic switches lie within it.
    // Formatting flattens them, and undo must bring back the two inner changes, not one value for
    // the whole range.
    MakeRange(0, 1, 0, 5, range);
    Record(*Doc, std::make_unique<TFormatFontOperation>(*Doc, range, italic));
    TCharFormat format;
    for (int32_t i = 0; i < 6; ++i) {
        par.CharFormatAt(i, format);
        EXPECT_EQ(format[CharAttr::Italic], 0) << i;
    }
    UndoLast(*Doc);
    const int32_t expected[] = {0, 0, 1, 1, 0, 0};
    for (int32_t i = 0; i < 6; ++i) {
        par.CharFormatAt(i, format);
        EXPECT_EQ(format[CharAttr::Italic], expected[i]) << i;
    }
}

TEST_F(TSubOperationsTest, SectionBreakKinds)
{
    SetText({u"", u"suite"});
    TSection* section = Doc->Sections().NewSection();
    Doc->Sections().AttachSection(Doc->Sections().DetachSection(section));
    TPar& first = *Doc->Paragraph(0);
    (void)first.DeleteContent(0, first.Content().Size());
    TParBuilder(first).Text(u"avant").Code(CodeType::SectionEnd, int32_t(uint32_t(section->Handle())));
    // Set directly and so not recorded: the single undo below reverts just the action and must
    // land on this value.
    section->Format.BreakKind = TBreakKind::NewPage;
    actions::SetSectionBreakKind(*Doc, 0, TBreakKind::Continuous);
    EXPECT_EQ(section->Format.BreakKind, TBreakKind::Continuous);
    UndoLast(*Doc);
    EXPECT_EQ(section->Format.BreakKind, TBreakKind::NewPage);
}
