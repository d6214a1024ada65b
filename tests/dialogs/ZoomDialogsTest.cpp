// "Zoom" and "Options du spot": the choices each view allows, each choice applied at once and put
// back on Annuler, the buttons that show the document's zoom, and the spotlight's option word.

#include "dialogs/tools/ZoomDialogs.h"

#include "model/DocTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace dialogs {
namespace {

/// The document's zoom as the zoom command leaves it: fits give the fitted percentage.
struct TFakeZoom {
    // 120 matches none of the percentage buttons, so a controller opened on it starts with nothing
    // checked.
    TZoomValue Zoom{120, model::TZoomMode::None};
    std::vector<TZoomValue> Runs;
    // The value returned is what the controller shows next: a plain 100 comes back unchanged,
    // while a fit comes back as 87 with its kind kept.
    TZoomValue Apply(TZoomValue value)
    {
        Runs.push_back(value);
        Zoom = value.Kind == model::TZoomMode::None ? value : TZoomValue{87, value.Kind};
        return Zoom;
    }
};

TEST(ZoomController, DraftViewsOfferOnlyWhatTheyCanShow)
{
    using model::TViewMode;
    const struct {
        TViewMode Mode;
        // Indexed by the number given to Choose: 0 is 200 %, 1 is 100 % and 6 is a fit.
        std::array<bool, ZoomButtonCount> Enabled;
    } cases[] = {
        {TViewMode::PageLayout, {true, true, true, true, true, true, true}},
        {TViewMode::DraftPartial, {true, true, true, false, true, false, false}},
        {TViewMode::Draft, {true, true, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        TFakeZoom zoom;
        TZoomController controller(zoom.Zoom, c.Mode, [&zoom](TZoomValue v) { return zoom.Apply(v); });
        EXPECT_EQ(controller.State().Enabled, c.Enabled) << int(c.Mode);
        // Choice 6 is enabled in page layout alone, so one run is expected there and none in the
        // two draft views.
        controller.Choose(6);
        EXPECT_EQ(zoom.Runs.empty(), !c.Enabled[6]) << "a disabled choice runs nothing";
    }
}

TEST(ZoomController, EachChoiceRunsAtOnceAndAnnulerPutsTheZoomBack)
{
    TFakeZoom zoom;
    // The zoom passed here is also the one Cancel goes back to.
    TZoomController controller(zoom.Zoom, model::TViewMode::PageLayout,
                               [&zoom](TZoomValue v) { return zoom.Apply(v); });
    EXPECT_EQ(controller.State().Checked, -1) << "120 % is none of the buttons";
    controller.Typed(150);
    EXPECT_EQ(controller.State().Checked, -1);
    EXPECT_EQ(controller.State().Percent, 150);
    controller.Choose(1);
    EXPECT_EQ(controller.State().Checked, 1);
    EXPECT_EQ(controller.State().Percent, 100);
    controller.Choose(6);
    EXPECT_EQ(controller.State().Checked, 6);
    EXPECT_EQ(controller.State().Percent, 87) << "the edit shows the fitted percentage";
    // 5 and 501 lie outside the accepted range, so the three runs counted are 150, 100 and the
    // fit.
    controller.Typed(5);
    controller.Typed(501);
    EXPECT_EQ(zoom.Runs.size(), 3u) << "numbers out of range are not applied";
    // Cancel goes through the same callback as a choice, which is why the restored zoom is also
    // the last run recorded.
    controller.Cancel();
    EXPECT_EQ(zoom.Zoom, (TZoomValue{120, model::TZoomMode::None}));
    EXPECT_EQ(zoom.Runs.back(), (TZoomValue{120, model::TZoomMode::None}));

    TFakeZoom kept;
    TZoomController accepted(kept.Zoom, model::TViewMode::PageLayout,
                             [&kept](TZoomValue v) { return kept.Apply(v); });
    accepted.Choose(0);
    EXPECT_FALSE(accepted.Accept(false)) << "an invalid edit keeps the dialog open";
    EXPECT_TRUE(accepted.Accept(true));
    // Accept(true) has closed the matter, so this call must leave the 200 % in place.
    accepted.Cancel();
    EXPECT_EQ(kept.Zoom, (TZoomValue{200, model::TZoomMode::None})) << "after OK the end puts nothing back";
}

TEST(SpotController, TheOptionWordFollowsTheControls)
{
    TSpotController defaults({201, 0}, 72);
    const TSpotState s = defaults.State();
    EXPECT_FALSE(s.Paragraph);
    EXPECT_TRUE(s.Blur);
    EXPECT_TRUE(s.Dim);
    EXPECT_EQ(s.DimLevel, 2) << "forte";
    EXPECT_TRUE(s.Centred);
    EXPECT_FALSE(s.HideCaret);
    EXPECT_FALSE(s.HeightChecked);
    EXPECT_EQ(s.Height, 72);
    EXPECT_EQ(defaults.Activated(),
              u"Avant sa première utilisation, veuillez choisir les options du mode Spot.");
    // Activated has already run here, and it is what takes the first-use bit out; the next call
    // therefore gives an empty text.
    EXPECT_EQ(defaults.Copy().Word, 201 & ~spot::FirstUse);
    EXPECT_EQ(defaults.Activated(), u"") << "once";

    struct TStep {
        const char* Name;
        std::function<void(TSpotController&)> Do;
        uint16_t Word;
        int32_t Height;
    };
    // The steps build on each other, so their order matters. Turning dimming off takes 0x49 to
    // 0x41; turning it on with level 0 gives 0x43, and level 3 replaces 0x02 by 0x10 to give 0x51.
    // The height is 0 while its box is clear, 72 when the box is ticked over an invalid edit, then
    // the number typed.
    const TStep steps[] = {
        {"dimming off clears every level", [](TSpotController& c) { c.SetDim(false); }, 0x41, 0},
        {"a level chosen while off stays unset", [](TSpotController& c) { c.SetDimLevel(0); }, 0x41, 0},
        {"dimming on takes the box's level", [](TSpotController& c) { c.SetDim(true); }, 0x43, 0},
        {"another level replaces it", [](TSpotController& c) { c.SetDimLevel(3); }, 0x51, 0},
        {"paragraph spot, caret hidden",
         [](TSpotController& c) {
             // The two setters together add 0x120, so 0x51 becomes 0x171.
             c.SetParagraph(true);
             c.SetHideCaret(true);
         },
         0x171, 0},
        {"height checked with an invalid edit: the default",
         [](TSpotController& c) { c.SetHeightChecked(true, false, 0); }, 0x171, 72},
        {"a valid number typed is taken", [](TSpotController& c) { c.TypedHeight(120); }, 0x171, 120},
        {"unchecked: no minimum", [](TSpotController& c) { c.SetHeightChecked(false, true, 120); }, 0x171, 0},
    };
    TSpotController controller({0x49, 0}, 72);
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Do(controller);
        EXPECT_EQ(controller.Copy().Word, step.Word);
        EXPECT_EQ(controller.Copy().MinHeight, step.Height);
    }
    // The last step cleared the height box, so an invalid number in the edit does not hold the
    // dialog open; once the box is ticked, it does.
    EXPECT_TRUE(controller.CanAccept(false)) << "the height box is clear";
    controller.SetHeightChecked(true, true, 30);
    EXPECT_FALSE(controller.CanAccept(false));
}

TEST(SpotController, ThePreviewTextHasTheCurrentLineWithTheCaretMark)
{
    // The mark stands at the end of the current line, just before the line break character, and is
    // absent when the argument is false.
    const std::u16string text = SpotPreviewText(true);
    EXPECT_NE(text.find(u"Ceci est la ligne courante.|\v"), std::u16string::npos);
    EXPECT_EQ(SpotPreviewText(false).find(u'|'), std::u16string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), 4);
}

} // namespace
} // namespace dialogs
