/*
 * Checks which neighbouring paragraphs share one frame or one shading. The tests build small
 * documents whose paragraphs have equal borders and indents, change one property or put a boundary
 * between them, and compare the first and last paragraph index reported for the group. Because the
 * paragraphs start out equal, a split can only come from what the test changed.
 */
#include "EditingTestSupport.h"

#include "editing/BorderGroups.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TPar.h"
#include "model/TSection.h"

using namespace editing;
using namespace model;

namespace {

class TBorderGroupsTest : public TEditingFixture {
protected:
    /// Paragraphs with one border set and no background.
    void Bordered(int count)
    {
        SetText(std::vector<std::u16string>(size_t(count), u"texte"));
        for (int32_t p = 0; p < count; ++p) {
            TParFormat& format = Doc->Paragraph(p)->Format();
            format.BorderSet = 3;
            format.Background = int32_t(0xFF000000);
            format.LeftIndent = 0;
            format.RightIndent = 0;
            format.FirstIndent = 0;
        }
    }
    std::pair<int32_t, int32_t> Group(int32_t paragraph, uint8_t kind = GroupKind::Borders)
    {
        // Both ends are inclusive: two paragraphs in one group give {0, 1}, a paragraph alone
        // gives {0, 0}.
        int32_t first = -1;
        int32_t last = -1;
        ParagraphGroupRange(*Doc, paragraph, kind, first, last);
        return {first, last};
    }
};

} // namespace

TEST_F(TBorderGroupsTest, IndentsAndBorderSetsDecideTheGroup)
{
    // The indents start at 0, so 3 and 4 twips lie on either side of the tolerance: 3 still joins,
    // 4 splits.
    struct TCase {
        const char* Name;
        void (*Change)(TParFormat& second);
        bool OneGroup;
    } cases[] = {
        {"same", [](TParFormat&) {}, true},
        {"left indent 3 twips away", [](TParFormat& f) { f.LeftIndent = 3; }, true},
        {"left indent 4 twips away", [](TParFormat& f) { f.LeftIndent = 4; }, false},
        {"right indent 4 twips away", [](TParFormat& f) { f.RightIndent = -4; }, false},
        {"both first lines positive", [](TParFormat& f) { f.FirstIndent = 700; }, true},
        {"hanging against positive", [](TParFormat& f) { f.FirstIndent = -700; }, false},
        {"another border set", [](TParFormat& f) { f.BorderSet = 4; }, false},
    };
    for (const TCase& c : cases) {
        // Builds the text and formats anew, so that no change leaks into the next case.
        Bordered(2);
        c.Change(Doc->Paragraph(1)->Format());
        if (std::string(c.Name) == "hanging against positive")
            Doc->Paragraph(0)->Format().FirstIndent = 300;
        const auto group = Group(0);
        EXPECT_EQ(group.second, c.OneGroup ? 1 : 0) << c.Name;
        EXPECT_EQ(IsFirstOfBorderGroup(*Doc, 1), !c.OneGroup) << c.Name;
    }
}

TEST_F(TBorderGroupsTest, AParagraphWithoutBackgroundEndsAShadingGroup)
{
    Bordered(3);
    // Paragraph 2 keeps no background, so shading stops at 1 while the borders run on to 2.
    Doc->Paragraph(0)->Format().Background = 0x00FFFF;
    Doc->Paragraph(1)->Format().Background = 0x00FFFF;
    EXPECT_EQ(Group(0, GroupKind::Shading), std::make_pair(0, 1));
    EXPECT_EQ(Group(0, GroupKind::Borders), std::make_pair(0, 2));
}

TEST_F(TBorderGroupsTest, ASectionBreakSeparatesTheGroups)
{
    Bordered(3);
    TSection* section = Doc->Sections().NewSection();
    Doc->Sections().AttachSection(Doc->Sections().DetachSection(section));
    TPar& first = *Doc->Paragraph(0);
    // Saved before the content is replaced and put back afterwards, so that paragraph 0 still
    // matches the others and the section end alone separates them.
    const TParFormat format = first.Format();
    (void)first.DeleteContent(0, first.Content().Size());
    TParBuilder(first).Text(u"avant").Code(CodeType::SectionEnd, int32_t(uint32_t(section->Handle())));
    first.Format() = format;
    EXPECT_EQ(Group(0), std::make_pair(0, 0));
    EXPECT_EQ(Group(1), std::make_pair(1, 2));
    // Layout asks through the model's editing services.
    EXPECT_TRUE(model::Services().Editing().IsFirstOfBorderGroup(*Doc, 1));
    EXPECT_FALSE(model::Services().Editing().IsFirstOfBorderGroup(*Doc, 2));
}

TEST_F(TBorderGroupsTest, AGroupStaysInItsTableCell)
{
    SetText({u"avant"});
    AddTable(*Doc, 1, 2, 2);
    // The text before the table and the row's marker get the same borders too, so equal formats
    // alone would join them with the cells.
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p) {
        TParFormat& format = Doc->Paragraph(p)->Format();
        format.BorderSet = 3;
        format.LeftIndent = format.RightIndent = format.FirstIndent = 0;
    }
    // 0 the text before, 1-2 cell 0.0, 3-4 cell 0.1, 5 the row's marker.
    EXPECT_EQ(Group(1), std::make_pair(1, 2));
    // Asked from the cell's last paragraph, the range must also be found backwards, to 3.
    EXPECT_EQ(Group(4), std::make_pair(3, 4));
}
