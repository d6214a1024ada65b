// The format palette's page: its rows of templates, the move buttons' states, and what clicks and
// double clicks do with and without the format painter.

#include "SectionTestSupport.h"

#include "model/TPar.h"
#include "model/TStyle.h"
#include "panels/FormatPalette.h"
#include "panels/palette/PalettePage.h"
#include "panels/palette/PaletteTemplates.h"
#include "panels/palette/TFormatPalManager.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace panels::palette {
namespace {

/// A painter that records what the palette loads into it.
class TFakePainter final : public TPalettePainter {
public:
    // Being constructed is what makes this the palette's painter, and destruction passes null, so
    // the installed pointer never outlives the object.
    TFakePainter() { InstallPalettePainter(this); }
    ~TFakePainter() override { InstallPalettePainter(nullptr); }
    model::TDoc* Doc = nullptr;
    bool Active = false;
    bool Holds = false;
    model::TCharFormat Character{};
    model::TParFormat Paragraph{};
    int Loads = 0;
    model::TDoc* ActiveDocument() override { return Doc; }
    bool PainterActive() override { return Active; }
    void LoadPainter(const model::TCharFormat& character, const model::TParFormat& paragraph) override
    {
        // Loading also switches the painter on, so after a double click has loaded a template the
        // next plain click meets an active painter.
        Active = Holds = true;
        Character = character;
        Paragraph = paragraph;
        ++Loads;
    }
    bool PainterFormats(model::TCharFormat& character, model::TParFormat& paragraph) override
    {
        character = Character;
        paragraph = Paragraph;
        return Holds;
    }
    void FocusDocument() override {}
};

class TFormatPalManagerTest : public editing::TEditingFixture {
protected:
    // The stored palette text and the option flags are copied in the initializer list, before the
    // body clears the text; the destructor puts both back because they are shared by the whole
    // program.
    TFormatPalManagerTest() : Saved(StoredPaletteText()), Flags(platform::GeneralOptions().Flags)
    {
        StoredPaletteText().clear();
        ResetPaletteTemplates();
        Host.Doc = Doc;
        Painter.Doc = Doc;
        platform::InitControlFramework();
        Owner = std::make_unique<platform::TComponent>(nullptr);
        auto* form = new platform::TForm(Owner.get());
        form->SetBounds(0, 0, 400, 500);
        form->HandleNeeded();
        Page = new TFormatPalManager(Owner.get(), Host);
        Page->SetParent(form);
        Page->SetBounds(0, 0, 240, 400);
        SelectPaletteTemplate(0);
        Page->Refresh(Doc);
    }
    ~TFormatPalManagerTest() override
    {
        // The form and the page were created with Owner as their owner and have no delete of their
        // own. They go first, while the host and the painter still exist and before the templates
        // are reset under them.
        Owner.reset();
        ResetPaletteTemplates();
        StoredPaletteText() = Saved;
        platform::GeneralOptions().Flags = Flags;
    }
    /// The vertical middle of a template's row.
    int32_t RowY(int32_t index)
    {
        // Scans downwards for the first pixel that hits the template, then steps 5 pixels into the
        // row. It finds only rows that are in view; for others it records a failure and returns
        // -1, and the test goes on.
        for (int32_t y = 0; y < Page->ClientHeight(); ++y)
            if (Page->ItemAt(y) == index)
                return y + 5;
        ADD_FAILURE() << "no row " << index;
        return -1;
    }

    std::string Saved;
    uint32_t Flags;
    board::TRecordingBoardHost Host;
    TFakePainter Painter;
    std::unique_ptr<platform::TComponent> Owner;
    TFormatPalManager* Page = nullptr;
};

TEST_F(TFormatPalManagerTest, RowsFollowTheSelectionAndTheButtonsStopAtTheEnds)
{
    EXPECT_EQ(Page->ItemAt(RowY(1)), 1);
    EXPECT_FALSE(Page->UpButton().Enabled());
    EXPECT_TRUE(Page->DownButton().Enabled());
    Page->DownButton().Click();
    // Template 0, "Neutre", was selected. Moving it down gives it index 1, and the selection goes
    // with it instead of staying on index 0.
    EXPECT_EQ(PaletteTemplates().Name(1), u"Neutre");
    EXPECT_EQ(SelectedPaletteTemplate(), 1);
    Page->Refresh(Doc);
    EXPECT_TRUE(Page->UpButton().Enabled());

    // Index 21 is the last template, so there is nowhere further down to move it. The description
    // counts from one, hence "template 22".
    SelectPaletteTemplate(21);
    Page->Refresh(Doc);
    EXPECT_FALSE(Page->DownButton().Enabled());
    EXPECT_GT(Page->TopIndex(), 0) << "the selected template is brought into view";
    EXPECT_NE(Page->DescribeForTests().find("template 22 "), std::string::npos);

    // The bit is read before the toggle and compared afterwards, so the test holds whichever state
    // the options start in.
    const bool hints = (platform::GeneralOptions().Flags & 0x400) != 0;
    Page->HintsBox().Toggle(); // as a click on the box does
    EXPECT_EQ((platform::GeneralOptions().Flags & 0x400) != 0, !hints);
}

TEST_F(TFormatPalManagerTest, ClicksLoadThePainterWhileItIsOnAndDoubleClicksApply)
{
    // Painter off: a click selects, a double click applies to the selection.
    SetText({u"un mot ici"});
    // Offsets 3 to 6 cover "mot", so offset 4, checked after the double click, lies inside the
    // selection.
    Select(0, 3, 0, 6);
    Page->MouseDown(platform::TMouseButton::Left, 0, 20, RowY(1));
    EXPECT_EQ(SelectedPaletteTemplate(), 1);
    EXPECT_EQ(Painter.Loads, 0);
    Page->MouseDown(platform::TMouseButton::Left, platform::shift::Double, 20, RowY(1));
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Bold, 4), 1) << "\"Gras\" applied";
    EXPECT_EQ(Painter.Loads, 0);

    // Without a selection the double click loads the painter; on, a click loads another template.
    SetCaret(0, 1);
    Page->MouseDown(platform::TMouseButton::Left, platform::shift::Double, 20, RowY(2));
    EXPECT_EQ(Painter.Loads, 1);
    EXPECT_EQ(Painter.Character[model::CharAttr::Italic], 1);
    // The painter is still on from the double click, so this plain click loads template 4 instead
    // of only selecting it, and the count goes from 1 to 2.
    Page->MouseDown(platform::TMouseButton::Left, 0, 20, RowY(4));
    EXPECT_EQ(Painter.Loads, 2);
    EXPECT_TRUE(PaletteTemplates().IsLoadedInPainter(4, &Painter.Character, &Painter.Paragraph));
    // The entry is one more than the template's index: template 4 gives 5.
    EXPECT_EQ(FormatPalette().PainterEntry(), 5) << "the menu's entry of the held template";
}

} // namespace
} // namespace panels::palette
