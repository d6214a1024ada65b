/*
 * Checks drop caps, which the document stores as a field around the first letters of a paragraph
 * together with a larger, shifted letter format. Tests create them through the SetDropCap action,
 * or build the field by hand when they need a range the action would not produce. They then read
 * back the field list, its data and the character formats. Creating, resizing, typing over,
 * removing and validating must keep field and format in step and leave the text itself alone.
 */
#include "EditingTestSupport.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Notes.h"
#include "editing/Undo.h"
#include "host/gdi/GdiTypes.h"
#include "layout/FontManager.h"
#include "model/ModelHelpers.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <cstring>

using namespace editing;
using namespace model;

namespace {

class TDropCapsTest : public TEditingFixture {
protected:
    // The action works on the paragraph that holds the caret, so the caret is moved there first.
    void MakeDropCap(int32_t paragraph, TDropCapSettings settings = {})
    {
        SetCaret(paragraph, 0);
        actions::SetDropCap(*Doc, settings);
    }
    // Field positions are refreshed before the list is read. The result is a separate vector, so a
    // caller can delete fields while looping over it.
    std::vector<TField*> DropCaps()
    {
        RefreshFieldPositions(*Doc);
        std::vector<TField*> out;
        for (TField* field : FieldList(*Doc))
            if (field->Kind == ObjectKind::DropCap)
                out.push_back(field);
        return out;
    }
    // Subtracts offsets alone, so it is meaningful when the field starts and ends in the same
    // paragraph.
    int32_t Letters(TField& dropCap)
    {
        const TDocRange range = GetFieldRange(*Doc, dropCap);
        return range.End.Offset - range.Start.Offset;
    }
    // The paragraph is normalised in place before its format is read, so this helper is not a
    // plain read.
    TCharFormat FormatAt(int32_t paragraph, int32_t offset)
    {
        TCharFormat format;
        Doc->Paragraph(paragraph)->NormaliseContent();
        Doc->Paragraph(paragraph)->CharFormatAt(offset, format);
        return format;
    }
    // Requires drop cap data on the field; a field without it would be a null dereference.
    static int32_t HeightOf(const TField& dropCap) { return dropCap.DropCapData->Height; }
};

} // namespace

TEST_F(TDropCapsTest, OnlyAParagraphStartingWithALetterGetsANewDropCap)
{
    struct TCase {
        const char* Name;
        const char16_t* Text;
        size_t DropCaps;
    } cases[] = {
        {"a letter", u"Il était une fois", 1},
        {"a leading space", u" Il était une fois", 0},
        {"a leading tab", u"\tIl était une fois", 0},
        {"a single letter", u"I", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Text});
        const std::u16string before = Text();
        MakeDropCap(0);
        EXPECT_EQ(DropCaps().size(), c.DropCaps);
        // Making a drop cap adds a field and formats but no characters, so the text compares
        // equal.
        EXPECT_EQ(Text(), before);
        // Leftover fields are deleted so that the next row starts without a drop cap.
        for (TField* left : DropCaps())
            DeleteField(*Doc, *left);
    }
}

TEST_F(TDropCapsTest, ADropCapSpansItsLinesAndUndoesInOneStep)
{
    SetText({u"Il était une fois un roi"});
    const TCharFormat before = FormatAt(0, 0);
    MakeDropCap(0);
    const std::vector<TField*> dropCaps = DropCaps();
    ASSERT_EQ(dropCaps.size(), 1u);
    TField& dropCap = *dropCaps[0];
    EXPECT_EQ(Letters(dropCap), 1);
    ASSERT_TRUE(dropCap.DropCapData);
    EXPECT_EQ(dropCap.DropCapData->Lines, 3);
    EXPECT_EQ(Doc->Fields().GetDropCap(0), &dropCap);

    // Over three lines of 12-point text a capital's ink spans about 37 points:
    // a letter of about 55 points, lowered to sit on the third line.
    const TCharFormat letter = FormatAt(0, 0);
    const TCharFormat body = FormatAt(0, 1);
    // With the figures above, 55 / 12 is about 4.6, which falls between the two bounds. Comparing
    // ratios keeps the check free of the unit in which sizes are stored.
    EXPECT_GT(letter[CharAttr::Size], 4 * body[CharAttr::Size]);
    EXPECT_LT(letter[CharAttr::Size], 5 * body[CharAttr::Size]);
    EXPECT_LT(HeightOf(dropCap), 0);
    EXPECT_NE(letter[CharAttr::Raise], Unset);
    // The large format must end with the letter; the text after it keeps its former size.
    EXPECT_EQ(body[CharAttr::Size], before[CharAttr::Size]);

    UndoLast(*Doc);
    EXPECT_TRUE(DropCaps().empty());
    EXPECT_EQ(FormatAt(0, 0)[CharAttr::Size], before[CharAttr::Size]);
}

TEST_F(TDropCapsTest, MoreLinesMakeALargerLetter)
{
    int32_t sizes[2] = {};
    const uint8_t lines[2] = {2, 4};
    for (int i = 0; i < 2; ++i) {
        SetText({u"Il était une fois"});
        TDropCapSettings settings;
        settings.Lines = lines[i];
        MakeDropCap(0, settings);
        sizes[i] = FormatAt(0, 0)[CharAttr::Size];
        // Undoing brings the paragraph back to normal before the second round, so the two letters
        // are sized from the same starting format.
        UndoLast(*Doc);
    }
    EXPECT_GT(sizes[1], sizes[0]);
}

TEST_F(TDropCapsTest, ChangingOnlyTheLinesKeepsTheOtherData)
{
    SetText({u"Il était une fois"});
    TDropCapSettings first;
    first.Kind = 2;
    first.Distance = 144;
    MakeDropCap(0, first);
    ASSERT_EQ(DropCaps().size(), 1u);
    // No line count was set, so this is the size for the default of three lines.
    const int32_t threeLines = FormatAt(0, 0)[CharAttr::Size];

    TDropCapSettings linesOnly;
    // These values for kind and distance mean "leave as it is": the earlier 2 and 144 must survive
    // while the line count changes. The existing drop cap is altered, not joined by a second one.
    linesOnly.Kind = 0x80;
    linesOnly.Lines = 2;
    linesOnly.Distance = 0x8000;
    MakeDropCap(0, linesOnly);
    const std::vector<TField*> dropCaps = DropCaps();
    ASSERT_EQ(dropCaps.size(), 1u);
    const TDropCapData& data = *dropCaps[0]->DropCapData;
    EXPECT_EQ(data.Kind, 2);
    EXPECT_EQ(data.Lines, 2);
    EXPECT_EQ(data.Distance, 144);
    EXPECT_LT(FormatAt(0, 0)[CharAttr::Size], threeLines);
}

TEST_F(TDropCapsTest, TypingOverTheLettersKeepsADropCapOfAsManyLetters)
{
    SetText({u"Il était une fois"});
    MakeDropCap(0);
    ASSERT_EQ(DropCaps().size(), 1u);
    const int32_t size = FormatAt(0, 0)[CharAttr::Size];
    // The selection covers "Il " and so reaches past the single letter of the drop cap. The typed
    // C has to become its new letter, at the same size, although the old one was deleted.
    Select(0, 0, 0, 3);
    Type(u"C");
    EXPECT_EQ(Text(0), u"Cétait une fois");
    const std::vector<TField*> dropCaps = DropCaps();
    ASSERT_EQ(dropCaps.size(), 1u);
    EXPECT_EQ(Letters(*dropCaps[0]), 1);
    EXPECT_EQ(FormatAt(0, 0)[CharAttr::Size], size);
}

TEST_F(TDropCapsTest, RemovingGivesTheLettersTheFormatOfTheTextAfterThem)
{
    SetText({u"Il était une fois"});
    // Taken before the drop cap exists, from the second letter, which the action leaves alone.
    const int32_t bodySize = FormatAt(0, 1)[CharAttr::Size];
    MakeDropCap(0);
    ASSERT_EQ(DropCaps().size(), 1u);
    SetCaret(0, 0);
    actions::RemoveDropCaps(*Doc);
    EXPECT_TRUE(DropCaps().empty());
    EXPECT_EQ(FormatAt(0, 0)[CharAttr::Size], bodySize);
    EXPECT_EQ(FormatAt(0, 0)[CharAttr::Raise], FormatAt(0, 1)[CharAttr::Raise]);
}

TEST_F(TDropCapsTest, RemovingKeepsTheCaretAndTheColumnItMovesUpAndDownIn)
{
    SetText({u"Il était une fois", u"un roi"});
    MakeDropCap(0);
    ASSERT_EQ(DropCaps().size(), 1u);
    SetCaret(0, 4);
    // This has to come after SetCaret, because placing the caret discards the remembered column.
    Doc->Select().VerticalMoveX = 1234;
    actions::RemoveDropCaps(*Doc);
    EXPECT_TRUE(DropCaps().empty());
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 0);
    EXPECT_EQ(Doc->Select().Caret.Offset, 4);
    EXPECT_EQ(Doc->Select().VerticalMoveX, 1234);
    // Another action that sets the caret forgets the column as before.
    SetCaret(1, 0);
    // The largest int32_t stands for no remembered column.
    EXPECT_EQ(Doc->Select().VerticalMoveX, 0x7FFFFFFF);
}

TEST_F(TDropCapsTest, ValidationRemovesDropCapsThatEditsBroke)
{
    // The field is built by hand here, since these ranges include ones that SetDropCap would not
    // create. A range is kept when it starts at offset 0 and covers neither a line break nor the
    // paragraph's end mark.
    struct TCase {
        const char* Name;
        const char16_t* Text;
        int32_t Start;
        int32_t End; // -1: through the paragraph's end mark
        bool Kept;
    } cases[] = {
        {"one letter at the start", u"Abc", 0, 1, true},  {"two letters at the start", u"Abc", 0, 2, true},
        {"not at the start", u"Abc", 1, 2, false},        {"through the end mark", u"Abc", 0, -1, false},
        {"over a line break", u"A\u0007bc", 0, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Text});
        TField* dropCap = NewFieldOfKind(*Doc, ObjectKind::DropCap);
        // The data is attached before the codes go into the paragraph, so the field is complete
        // when validation sees it.
        dropCap->DropCapData = std::make_unique<TDropCapData>();
        TDocPosition start;
        TDocPosition end;
        MakePosition(0, c.Start, start);
        MakePosition(0, c.End < 0 ? Doc->ParagraphLength(0) : c.End, end);
        InsertFieldCodes(*Doc, *dropCap, start, end);
        ValidateDropCaps(*Doc, 0);
        EXPECT_EQ(DropCaps().size(), c.Kept ? 1u : 0u);
        for (TField* left : DropCaps())
            DeleteField(*Doc, *left);
    }
}

TEST_F(TDropCapsTest, ABreakTypedInsideTheLettersRemovesTheDropCap)
{
    SetText({u"Abc def"});
    TField* dropCap = NewFieldOfKind(*Doc, ObjectKind::DropCap);
    dropCap->DropCapData = std::make_unique<TDropCapData>();
    TDocPosition start;
    TDocPosition end;
    MakePosition(0, 0, start);
    // The drop cap covers "Ab", so a break typed at offset 1 falls between its letters and would
    // leave its two ends in different paragraphs.
    MakePosition(0, 2, end);
    InsertFieldCodes(*Doc, *dropCap, start, end);
    Doc->Paragraph(0)->NormaliseContent();
    // Confirms that the paragraph's drop cap is registered before the edit; otherwise an empty
    // list at the end would prove nothing.
    ASSERT_EQ(Doc->Fields().GetDropCap(0), dropCap);

    SetCaret(0, 1);
    Type(u"\r");
    EXPECT_EQ(Text(), u"A|bc def");
    EXPECT_TRUE(DropCaps().empty());
}

TEST_F(TDropCapsTest, AFaceNotInstalledIsMeasuredInTheFaceShownForIt)
{
    // The letter is sized by the outlines of the face the layout draws: for a face not installed,
    // the one its description chooses, not the face used when nothing is said.
    graphics::InitGraphicsForTests();
    auto manager = std::make_unique<layout::TFontManager>();
    host::TFaceTraits monospace;
    monospace.PitchAndFamily = host::pitchfamily::Modern | host::pitchfamily::FixedPitch;
    struct TCase {
        const char* Name;
        TFontHandle Font;
    };
    // The first and third faces are both absent and differ in what is said about them: one comes
    // with monospace traits, the other with none.
    const TCase cases[] = {
        {"described as monospace", manager->FindFont(u"Police Absente Fixe", 0, monospace)->Handle},
        {"the face shown for it", manager->FindFont(u"Liberation Mono", 0)->Handle},
        {"nothing said", manager->FindFont(u"Police Absente Muette", 0)->Handle},
    };
    int32_t sizes[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].Name);
        SetText({u""});
        // The paragraph is emptied so that the font attribute comes before the first letter, the
        // one that gets measured.
        TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par)
            .Attr(CharAttr::Font, int32_t(uint32_t(cases[i].Font)))
            .Text(u"Quelle histoire")
            .End();
        MakeDropCap(0);
        ASSERT_EQ(DropCaps().size(), 1u);
        sizes[i] = FormatAt(0, 0)[CharAttr::Size];
        UndoLast(*Doc);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    // Without this check the test would also pass if every missing face fell back to the same font
    // and the description were ignored.
    EXPECT_NE(sizes[0], sizes[2]);
    // The document belongs to the fixture and would outlive the local font manager that issued its
    // font handles, so it is released first.
    DocPtr.reset();
}
