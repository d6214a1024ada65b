/*
 * Exercises the style panel on a real form, with a recording host standing in for the board around
 * it. The panel takes its content from Refresh, which rebuilds the lines from a document's styles
 * and follows the caret, so the tests change the document first and refresh before they look up a
 * line. Clicks are sent straight to MouseDown and MouseUp at positions found by probing the panel.
 * The view choice lives in the program-wide general options, which the fixture saves and puts
 * back.
 */
#include "panels/styles/TStylePanel.h"

#include "../editing/EditingTestSupport.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "platform/controls/ControlClasses.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Paint.h"
#include "tests/support/RecordingBoardHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace panels::styles {
namespace {

using platform::TCommandId;

using TFakeBoardHost = testsupport::TRecordingBoardHost;

/// "Normal", "Titre" and "Citation" based on it, "Sous-titre" based on "Titre"; a panel on a form.
class TStylePanelPageTest : public editing::TEditingFixture {
protected:
    // Both option bits are cleared, so the panel starts as a tree whatever an earlier test left
    // behind. The form belongs to Owner, while the panel is created without an owner and belongs
    // to PanelPtr. "Normal" must come first: the styles added after it use index 0 as their
    // parent.
    TStylePanelPageTest()
    {
        platform::InitControlFramework();
        Flags = platform::GeneralOptions().Flags;
        platform::GeneralOptions().Flags &= ~(ListViewFlag | StyleHintsFlag);
        Owner = std::make_unique<platform::TComponent>(nullptr);
        Main = new platform::TForm(Owner.get());
        Main->SetBounds(0, 0, 400, 600);
        Main->HandleNeeded();
        PanelPtr = std::make_unique<TStylePanel>(nullptr, Host);
        Panel = PanelPtr.get();
        Panel->SetParent(Main);
        Panel->SetBounds(0, 0, 300, 500);
        Host.Doc = Doc;
        SetText({u"un", u"deux", u"trois"});
        model::StyleManager().EnsureNormalStyle(Doc->Styles());
        Title = AddStyle(Doc->Styles(), u"Titre", 0);
        Quote = AddStyle(Doc->Styles(), u"Citation", 0);
        Subtitle = AddStyle(Doc->Styles(), u"Sous-titre", Title);
    }
    // The order matters: the panel forgets the document while Doc is still there, then leaves the
    // form and is freed before Owner destroys that form. This way the form's destruction can't
    // reach a panel that PanelPtr also owns.
    ~TStylePanelPageTest() override
    {
        Panel->DocumentDestroyed(*Doc);
        Panel->SetParent(nullptr);
        PanelPtr.reset();
        Owner.reset();
        platform::GeneralOptions().Flags = Flags;
    }
    // Returns the style's index as the list recorded it in the paragraph format. The same number
    // serves for Styles().At, for BasedOn and for the Style of a panel line.
    static int32_t AddStyle(model::TStyleList& styles, std::u16string name, int32_t basedOn)
    {
        auto style = std::make_unique<model::TStyle>(&styles);
        style->Name = style->DisplayName = std::move(name);
        style->BasedOn = basedOn;
        return styles.Add(std::move(style)).ParFormat.Style;
    }
    /// The names of the page's lines, each indented by its depth.
    std::vector<std::u16string> Shown(model::TDoc& doc)
    {
        std::vector<std::u16string> names;
        for (const dialogs::TStyleLine& line : Panel->Lines())
            names.push_back(std::u16string(size_t(line.Depth), u' ') +
                            doc.Styles().At(line.Style).DisplayName);
        return names;
    }
    /// A client y inside a line.
    int32_t YOf(int32_t line)
    {
        // Probes downwards for the first pixel row that belongs to the line and goes two pixels
        // further in, so a click doesn't land on the border between two lines. No row height has
        // to be known here.
        for (int32_t y = 0; y < Panel->ClientHeight(); ++y)
            if (Panel->LineAt(y) == line)
                return y + 2;
        ADD_FAILURE() << "line " << line << " not shown";
        return -1;
    }
    // Gives -1 for a style without a line, which is how a test sees that a child is hidden under a
    // collapsed node.
    int32_t LineOf(int32_t style)
    {
        for (size_t i = 0; i < Panel->Lines().size(); ++i)
            if (Panel->Lines()[i].Style == style)
                return int32_t(i);
        return -1;
    }
    // Passes an explicit range over the whole paragraph, so the style is applied without moving
    // the caret or the selection that the panel follows.
    void ApplyTo(int32_t paragraph, int32_t style)
    {
        model::TDocRange range;
        model::MakeRangeInParagraph(paragraph, 0, Doc->Paragraph(paragraph)->Length(), range);
        editing::TApplyStyleArgs args;
        args.Style = style;
        editing::actions::ApplyStyle(*Doc, {nullptr, &range}, args);
    }

    uint32_t Flags = 0;
    TFakeBoardHost Host;
    std::unique_ptr<platform::TComponent> Owner;
    platform::TForm* Main = nullptr;
    std::unique_ptr<TStylePanel> PanelPtr;
    TStylePanel* Panel = nullptr;
    int32_t Title = -1, Quote = -1, Subtitle = -1;
};

// The "Arbre" and "Liste" buttons show their captions on the page's face: their circles were drawn
// with a brush that then filled the captions' background in the ink's colour.
TEST_F(TStylePanelPageTest, TheViewButtonsShowTheirCaptionsOnThePagesFace)
{
    Panel->Refresh(Doc);
    // The form has to be visible and the panel painted at once by Update, since the pixels are
    // read back from the window right after.
    Main->Show();
    Panel->Invalidate();
    Panel->Update();
    const auto shown = host::GrabWindow(Panel->Handle());
    ASSERT_TRUE(shown);
    ASSERT_GE(shown->Width(), Panel->Width());
    ASSERT_GE(shown->Height(), Panel->Height());
    for (const host::TRect& rect : {Panel->TreeButtonRect(), Panel->ListButtonRect()}) {
        // Starting 14 pixels in leaves out the circle at the button's left, so the counts cover
        // the caption and its ground.
        int32_t dark = 0, all = 0;
        for (int32_t y = rect.Top; y < rect.Bottom; ++y)
            for (int32_t x = rect.Left + 14; x < rect.Right; ++x) {
                const host::TColorRef c = host::PixelToColor(shown->Row(y)[x]);
                ++all;
                // A pixel counts as dark when its three channels add up to less than 200: a grey
                // of 60 gives 180 and counts, a grey of 70 gives 210 and doesn't.
                dark += host::RedOf(c) + host::GreenOf(c) + host::BlueOf(c) < 200 ? 1 : 0;
            }
        ASSERT_GT(all, 0);
        // Text covers a small part of its rectangle, so a third or more of dark pixels means a
        // filled ground. No dark pixel at all would mean a missing caption, hence the second
        // check.
        EXPECT_LT(dark * 3, all) << "the caption at " << rect.Left << " shows on a dark ground";
        EXPECT_GT(dark, 0) << "and it shows";
    }
}

TEST_F(TStylePanelPageTest, TreeByBasedOnStyleAndSortedList)
{
    // "Citation" comes before "Titre" although it was added later: siblings are sorted by name,
    // and a child follows its parent one level deeper.
    Panel->Refresh(Doc);
    EXPECT_EQ(Shown(*Doc),
              (std::vector<std::u16string>{u"Normal", u" Citation", u" Titre", u"  Sous-titre"}));
    Panel->ToggleCollapsed(LineOf(Title));
    EXPECT_EQ(Shown(*Doc), (std::vector<std::u16string>{u"Normal", u" Citation", u" Titre"}));

    // The option buttons sit at the header's right: "Liste" last.
    Panel->MouseDown(platform::TMouseButton::Left, 0, Panel->ClientWidth() - 10, 10);
    EXPECT_TRUE(Panel->ListView());
    EXPECT_NE(platform::GeneralOptions().Flags & ListViewFlag, 0u);
    // The flat list shows "Sous-titre" again although its parent was collapsed in the tree, as
    // collapsing has no effect on this view.
    EXPECT_EQ(Shown(*Doc), (std::vector<std::u16string>{u"Citation", u"Normal", u"Sous-titre", u"Titre"}));
    // 70 pixels from the right edge falls on "Arbre", the button to the left of "Liste".
    Panel->MouseDown(platform::TMouseButton::Left, 0, Panel->ClientWidth() - 70, 10);
    EXPECT_FALSE(Panel->ListView());
    Panel->Repaint();
}

TEST_F(TStylePanelPageTest, APickLastsUntilTheCaretMovesAndEachDocumentKeepsItsOwn)
{
    ApplyTo(1, Title);
    SetCaret(1, 0);
    Panel->Refresh(Doc);
    EXPECT_EQ(Panel->SelectedStyle(), Title) << "the caret's style";

    // Clicks the line of a style the caret's paragraph doesn't have, so the pick and the caret's
    // style can be told apart.
    Panel->MouseDown(platform::TMouseButton::Left, 0, 60, YOf(LineOf(Quote)));
    Panel->Refresh(Doc);
    EXPECT_EQ(Panel->SelectedStyle(), Quote) << "the pick holds while the caret stays";
    Panel->ToggleCollapsed(LineOf(Title));

    // A second document with its own styles. Host.Doc and the argument of Refresh are switched
    // together, so that the host and the panel agree on the current document.
    model::TDoc other(model::TDocKind::WithWindow);
    model::StyleManager().EnsureNormalStyle(other.Styles());
    AddStyle(other.Styles(), u"Autre", 0);
    Host.Doc = &other;
    Panel->Refresh(&other);
    EXPECT_EQ(Shown(other), (std::vector<std::u16string>{u"Normal", u" Autre"}));

    Host.Doc = Doc;
    Panel->Refresh(Doc);
    EXPECT_EQ(Panel->SelectedStyle(), Quote) << "back to the first document: its pick";
    EXPECT_EQ(LineOf(Subtitle), -1) << "and its collapsed node";
    // The panel keeps a state per document, so it must be told before the local document goes out
    // of scope.
    Panel->DocumentDestroyed(other);

    // Moves from 1:0 to 0:1. Returning to the document kept the pick; a new caret place drops it.
    SetCaret(0, 1);
    Panel->Refresh(Doc);
    EXPECT_NE(Panel->SelectedStyle(), Quote) << "the caret moved: the pick is forgotten";
}

TEST_F(TStylePanelPageTest, ApplyingSelectingAndDoubleClicking)
{
    ApplyTo(2, Quote);
    SetCaret(0, 0);
    Panel->Refresh(Doc);
    Panel->Pick(LineOf(Quote));
    // The result is the number of paragraphs found with the picked style: just paragraph 2 here.
    // The host's focus count shows that the focus was handed on once.
    EXPECT_EQ(Panel->SelectParagraphs(), 1);
    ASSERT_TRUE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 2);
    EXPECT_EQ(Host.Focused, 1);

    SetCaret(0, 0);
    Panel->Refresh(Doc);
    Panel->Pick(LineOf(Subtitle));
    EXPECT_EQ(Panel->SelectParagraphs(), 0) << "no paragraph has the style";
    // Counting the operations before and after shows that applying is a single undo step, which
    // the one UndoLast below then takes back.
    const int32_t before = editing::OperationsAfterId(*Doc, 0);
    Panel->ApplySelected();
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, Subtitle);
    EXPECT_EQ(editing::OperationsAfterId(*Doc, 0), before + 1) << "one step";
    editing::UndoLast(*Doc);
    EXPECT_NE(Doc->Paragraph(0)->Format().Style, Subtitle);

    Panel->Refresh(Doc);
    Panel->MouseDown(platform::TMouseButton::Left, platform::shift::Double, 60, YOf(LineOf(Quote)));
    // Ran holds exactly one command, so the double click goes through the host, while
    // ApplySelected above changed the document without it.
    EXPECT_EQ(Host.Ran, std::vector<TCommandId>{TCommandId::ApplyStyle});
    EXPECT_EQ(Panel->SelectedStyle(), Quote);
}

TEST_F(TStylePanelPageTest, DroppingAStyleOnAnotherBasesItThere)
{
    Panel->Refresh(Doc);
    // The cases run on one document, and the first three must leave it unchanged for the later
    // ones. "Titre" on "Sous-titre" would make a loop, since "Sous-titre" is already based on
    // "Titre".
    struct TCase {
        const char* Name;
        int32_t Style, Onto;
        bool Done;
    };
    const TCase cases[] = {
        {"on its own descendant", Title, Subtitle, false},
        {"on its current parent", Subtitle, Title, false},
        {"the first style", 0, Quote, false},
        {"on a sibling", Subtitle, Quote, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int32_t basedOn = Doc->Styles().At(c.Style).BasedOn;
        const int32_t before = editing::OperationsAfterId(*Doc, 0);
        EXPECT_EQ(Panel->Rebase(c.Style, c.Onto), c.Done);
        // A refused move keeps the parent read before the call and adds no undo step; an accepted
        // one adds exactly one.
        EXPECT_EQ(Doc->Styles().At(c.Style).BasedOn, c.Done ? c.Onto : basedOn);
        EXPECT_EQ(editing::OperationsAfterId(*Doc, 0), before + (c.Done ? 1 : 0));
    }
    // The same by the mouse: press on "Titre", release on "Citation".
    Panel->Refresh(Doc);
    // The last case has put "Sous-titre" under "Citation", so "Titre" no longer has a child. After
    // the drop both are children of "Citation", sorted by name.
    Panel->MouseDown(platform::TMouseButton::Left, 0, 60, YOf(LineOf(Title)));
    Panel->MouseUp(platform::TMouseButton::Left, 0, 60, YOf(LineOf(Quote)));
    EXPECT_EQ(Doc->Styles().At(Title).BasedOn, Quote);
    Panel->Refresh(Doc);
    EXPECT_EQ(Shown(*Doc),
              (std::vector<std::u16string>{u"Normal", u" Citation", u"  Sous-titre", u"  Titre"}));
}

} // namespace
} // namespace panels::styles
