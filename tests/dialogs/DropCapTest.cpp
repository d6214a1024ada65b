// The drop cap dialog: common values of several drop caps, the edits that "Aucune" switches off, and
// what OK hands back.

#include "dialogs/format/DropCap.h"

#include "model/TCharFormat.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace dialogs;

// A field the records share keeps its value and a field that differs becomes not set, each field
// on its own: heights 3 and 4 give DropCapLinesNotSet while the common position 1 and distance 120
// stay.
TEST(DropCapValuesTest, WhatDiffersAmongDropCapsIsNotSet)
{
    struct TCase {
        const char* Name;
        std::vector<TDropCapRecord> DropCaps;
        uint8_t WantPosition, WantLines;
        int32_t WantDistance;
    };
    const TCase cases[] = {
        {"one drop cap", {{1, 3, 120, {}}}, 1, 3, 120},
        {"two heights", {{1, 3, 120, {}}, {1, 4, 120, {}}}, 1, DropCapLinesNotSet, 120},
        {"two positions and distances",
         {{1, 3, 0, {}}, {2, 3, 60, {}}},
         DropCapPosition::NotSet,
         3,
         model::Unset},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDropCapRecord common = CommonDropCapValues(c.DropCaps);
        EXPECT_EQ(common.Position, c.WantPosition);
        EXPECT_EQ(common.Lines, c.WantLines);
        EXPECT_EQ(common.Distance, c.WantDistance);
    }
}

class DropCapFormTest : public uitest::UiTest {
protected:
    // Keeps the texts of the message boxes shown, so a refusal can be counted and read.
    dialogstest::TRecordedBoxes Boxes;
};

TEST_F(DropCapFormTest, NoneSwitchesTheEditsOffAndOkKeepsWhatIsNotSet)
{
    TDropCapRecord mixed{1, DropCapLinesNotSet, 120, {}};
    // The two font names land at rows 1 and 2 of FontCombo, because row 0 is the entry for the
    // paragraph's own font.
    auto* form = new TDropCapForm(m_owner.get(), mixed, {u"Arial", u"Liberation Serif"});
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    auto* lines = form->Find<platform::TUpDownEdit>("LinesEdit");
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->Undefined()) << "heights that differ show an empty box";
    EXPECT_TRUE(form->Find<platform::TRadioButton>("InTextRadio")->Checked());
    // An undefined height must pass the 1 to 10 check, or several drop caps of different heights
    // could not be given a new distance or font together.
    ASSERT_TRUE(form->Accept());
    EXPECT_EQ(form->Record().Lines, DropCapLinesNotSet) << "OK keeps each drop cap's height";
    EXPECT_EQ(form->Record().Distance, 120);

    form->Find<platform::TRadioButton>("NoneRadio")->SetChecked(true);
    EXPECT_EQ(form->Position(), DropCapPosition::None);
    EXPECT_FALSE(lines->Enabled());
    EXPECT_FALSE(form->Find<platform::TComboBox>("FontCombo")->Enabled());
    EXPECT_TRUE(form->Accept());

    // Choosing a position from code has to switch the edits back on just as a click would, since
    // "NoneRadio" has left them disabled.
    form->ChoosePosition(DropCapPosition::InMargin);
    EXPECT_TRUE(lines->Enabled());
    // 11 is the first height above the range. The single box counted below also shows that the two
    // earlier calls to Accept warned about nothing.
    lines->SetWideCaption(u"11");
    EXPECT_FALSE(form->Accept()) << "1 to 10 lines";
    EXPECT_EQ(Boxes.Texts.size(), 1u);
    lines->SetWideCaption(u"4");
    form->Find<platform::TComboBox>("FontCombo")->SetItemIndex(2);
    ASSERT_TRUE(form->Accept());
    EXPECT_EQ(form->Record().Position, DropCapPosition::InMargin);
    EXPECT_EQ(form->Record().Lines, 4);
    EXPECT_EQ(form->Record().FontName, u"Liberation Serif");
    // Row 0 is stored as an empty name, so the "Liberation Serif" accepted just before must be
    // cleared from the record.
    form->Find<platform::TComboBox>("FontCombo")->SetItemIndex(0);
    ASSERT_TRUE(form->Accept());
    EXPECT_TRUE(form->Record().FontName.empty()) << "\"(fonte courante)\": the paragraph's font";
}

} // namespace
