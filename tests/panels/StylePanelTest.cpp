// The styles page's samples, command states and paragraph ranges, and the style dialogs run on a
// document: one step that can be undone on OK, nothing on Cancel, hot keys taken only then.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/StylesForm.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "host/gdi/TDibSection.h"
#include "layout/FontManager.h"
#include "model/BorderSets.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "panels/styles/StylePanel.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

namespace {

using namespace panels;
using model::TStyle;

// Runs the page's functions and the real dialog forms on a document. The AcceptRun function of a
// form class plays the user when that form is run.
class TStylePanelTest : public editing::TEditingFixture {
protected:
    TStylePanelTest()
    {
        // The framework is set up before a test makes its forms, and the text height is fixed so
        // that it does not vary with the machine.
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    ~TStylePanelTest() override
    {
        // These functions outlive the test and may hold references to its locals, as the one
        // capturing apply does; left in place, a later dialog would call into a frame that is
        // gone.
        dialogruns::AcceptRun<dialogs::TEditStyleListForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TEditStyleForm>() = nullptr;
    }
    /// A user style based on "Normal" (made first when the document has none).
    int32_t AddStyle(std::u16string name, int attribute, int32_t value)
    {
        // Normal has to exist first, because BasedOn = 0 below refers to a style by its index.
        model::StyleManager().EnsureNormalStyle(Doc->Styles());
        auto style = std::make_unique<TStyle>(&Doc->Styles());
        // The assignment runs from right to left: the name is moved into DisplayName and copied
        // from there to Name.
        style->Name = style->DisplayName = std::move(name);
        style->BasedOn = 0;
        style->CharFormat[attribute] = value;
        // The stored style carries its own index in ParFormat.Style; callers pass it to
        // Styles().At. Names may repeat, so the index is what identifies a style.
        return Doc->Styles().Add(std::move(style)).ParFormat.Style;
    }
};

TEST_F(TStylePanelTest, SamplesAreClampedAndShowOneLine)
{
    SetText({u"x"});
    struct TCase {
        const char* Name;
        int32_t HalfPoints;
        int32_t WantHalfPoints;
    };
    // Sizes are in half points and are held between 8 and 28: 144 (72 points) becomes 28, 6 (3
    // points) becomes 8, and 22 passes unchanged.
    for (const TCase& c : {TCase{"72 points show at 14", 144, 28}, TCase{"3 points show at 4", 6, 8},
                           TCase{"11 points stay", 22, 22}}) {
        SCOPED_TRACE(c.Name);
        const int32_t style = AddStyle(u"Taille", model::CharAttr::Size, c.HalfPoints);
        EXPECT_EQ(StyleSample(Doc->Styles(), style, u"").Char[model::CharAttr::Size], c.WantHalfPoints);
    }
    model::TBorderSet set;
    model::InitBorderSet(set);
    // The wide spacing, the background and the space before are set so that the sample has
    // something to remove; the border's style must survive.
    set.Top.Style = 1;
    set.Top.Width = 15;
    set.Top.Spacing = 200;
    const int32_t boxed = AddStyle(u"Encadré", model::CharAttr::Bold, 1);
    TStyle& style = Doc->Styles().At(boxed);
    // The attribute holds a reference to an interned border set, not the set itself, which is why
    // the sample's set is read back through BorderSetAt.
    model::SetParAttr(style.ParFormat, model::ParAttr::BorderSet, model::InternBorderSet(set));
    model::SetParAttr(style.ParFormat, model::ParAttr::Background, 0x00C0C0C0);
    model::SetParAttr(style.ParFormat, model::ParAttr::SpaceBefore, 480);
    const TStyleSample sample = StyleSample(Doc->Styles(), boxed, u"Ctrl+Maj+E");
    EXPECT_EQ(sample.Text, u"Encadré (Ctrl+Maj+E)");
    EXPECT_TRUE(model::IsParAttrUnset(sample.Par, model::ParAttr::Background));
    EXPECT_TRUE(model::IsParAttrUnset(sample.Par, model::ParAttr::SpaceBefore));
    const model::TBorderSet& shown =
        model::BorderSetAt(model::GetParAttr(sample.Par, model::ParAttr::BorderSet));
    EXPECT_EQ(shown.Top.Style, 1);
    EXPECT_EQ(shown.Top.Spacing, 0) << "the border stands against the one-line sample";
}

TEST_F(TStylePanelTest, ASampleIsLaidOutWithItsBordersAndIndent)
{
    graphics::InitGraphicsForTests();
    // Both styles keep a font handle from this manager, so it lives until the test ends.
    auto fonts = std::make_unique<layout::TFontManager>();
    SetText({u"x"});
    // plain and boxed share their name, weight and, further down, font, so a difference between
    // the painted columns comes from the border and the indent.
    const int32_t plain = AddStyle(u"Simple", model::CharAttr::Bold, 0);
    model::TBorderSet set;
    model::InitBorderSet(set);
    set.Left.Style = 1;
    set.Left.Width = 30;
    const int32_t boxed = AddStyle(u"Simple", model::CharAttr::Bold, 0);
    model::SetParAttr(Doc->Styles().At(boxed).ParFormat, model::ParAttr::BorderSet,
                      model::InternBorderSet(set));
    model::SetParAttr(Doc->Styles().At(boxed).ParFormat, model::ParAttr::LeftIndent, 1440);
    // Samples are measured by the program's fonts.
    const int32_t sans = int32_t(fonts->FindFont(u"Liberation Sans", 0)->Handle);
    for (const int32_t style : {plain, boxed})
        Doc->Styles().At(style).CharFormat[model::CharAttr::Font] = sans;
    // The columns right of the text's start (x 40 and on) that hold a vertical line of ink at least
    // 14 rows tall, in a 300 × 34 item.
    auto tallColumns = [&](int32_t style) {
        graphics::TBitmap bitmap;
        bitmap.SetSize(300, 34);
        bitmap.Canvas().FillRectColor(0xFFFFFF, {0, 0, 300, 34});
        std::vector<int32_t> columns;
        EXPECT_TRUE(
            PaintStyleSample(bitmap.Canvas(), {0, 0, 300, 34}, StyleSample(Doc->Styles(), style, u"")));
        const host::TDibSection* pixels = bitmap.PixelsForReading();
        if (!pixels)
            return columns;
        for (int32_t x = 40; x < pixels->Width(); ++x) {
            int32_t rows = 0;
            // The mask drops the top byte, so a pixel counts as ink by its colour alone.
            for (int32_t y = 0; y < pixels->Height(); ++y)
                rows += (pixels->Row(y)[x] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
            // The limit must lie above the height of the sample's letters, or the plain style
            // would give columns too, and below the length of the painted border.
            if (rows >= 14)
                columns.push_back(x);
        }
        return columns;
    };
    EXPECT_TRUE(tallColumns(plain).empty());
    // The left border stands where the indent of an inch (96 pixels) puts the text.
    const std::vector<int32_t> border = tallColumns(boxed);
    // This guards front(), which an empty list does not allow. It also fails when no pixels could
    // be read, a case the plain check alone would accept.
    ASSERT_FALSE(border.empty());
    // The range around 96 leaves room for the border standing a little off the text's edge.
    EXPECT_GE(border.front(), 80);
    EXPECT_LE(border.front(), 110);
}

TEST(StylePageCommandsTest, EnablingFollowsTheSelectionAndTheDocument)
{
    using C = TStylePageCommand;
    // The facts are given by position: a document is there, shapes are selected, just row ends are
    // selected, the index of the selected style with -1 for none, a mark set here for Normal
    // alone, and the number of paragraphs with that style.
    TStylePageFacts normal{true, false, false, 0, true, 3};
    TStylePageFacts unused{true, false, false, 4, false, 0};
    TStylePageFacts none{true, false, false, -1, false, 0};
    TStylePageFacts shapes{true, true, false, 4, false, 2};
    TStylePageFacts rowEnds{true, false, true, 4, false, 2};
    TStylePageFacts noDoc{};
    struct TCase {
        const char* Name;
        TStylePageFacts Facts;
        C Command;
        bool Want;
    };
    // Apart from the missing document, each state is tried with one command that works and one
    // that does not, so a rule that switches everything on or off would fail.
    const TCase cases[] = {
        {"Normal cannot be deleted", normal, C::Delete, false},
        {"Normal can be edited", normal, C::Edit, true},
        {"a style no paragraph uses: nothing to select", unused, C::SelectParagraphs, false},
        {"a style no paragraph uses can be deleted", unused, C::Delete, true},
        {"without a selected style, new works", none, C::New, true},
        {"without a selected style, apply does not", none, C::Apply, false},
        {"shapes selected: no new style", shapes, C::New, false},
        {"shapes selected: edit still works", shapes, C::Edit, true},
        {"row ends only: import works", rowEnds, C::Import, true},
        {"row ends only: apply does not", rowEnds, C::Apply, false},
        {"no document", noDoc, C::New, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(StylePageCommandEnabled(c.Command, c.Facts), c.Want);
    }
}

TEST_F(TStylePanelTest, TheParagraphsOfAStyle)
{
    SetText({u"un", u"deux", u"trois"});
    const int32_t bold = AddStyle(u"Gras", model::CharAttr::Bold, 1);
    for (int32_t p : {0, 2}) {
        model::TDocRange range;
        // Each range covers a whole paragraph. Paragraph 1 between them stays without the style,
        // so two separate ranges are expected rather than one.
        model::MakeRangeInParagraph(p, 0, Doc->Paragraph(p)->Length(), range);
        editing::TApplyStyleArgs args;
        args.Style = bold;
        editing::actions::ApplyStyle(*Doc, {nullptr, &range}, args);
    }
    const std::vector<model::TDocRange> ranges = StyleParagraphRanges(*Doc, bold);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].Start.Paragraph, 0);
    EXPECT_EQ(ranges[1].Start.Paragraph, 2);
    // No style was added after bold, so no paragraph uses this index; the answer is an empty list.
    EXPECT_TRUE(StyleParagraphRanges(*Doc, bold + 1).empty());
}

/// Ctrl+Maj+K held by a command; records what was taken.
class TFakeHolders final : public dialogs::TStyleHotKeyHolders {
public:
    bool IsReserved(uint32_t) override { return false; }
    std::u16string HolderOf(uint32_t code) override { return code == Key ? u"Petites majuscules" : u""; }
    void TakeAway(uint32_t code) override { Taken.push_back(code); }
    std::u16string KeyText(uint32_t) override { return u"Ctrl+Maj+K"; }
    // The code of the letter K, 0x4B, stands in the second byte and the modifiers in the lowest,
    // giving 0x4B05.
    static constexpr uint32_t Key = (0x4Bu << 8) | 5;
    std::vector<uint32_t> Taken;
};

/// Answers every question with Oui.
class TYesBoxes final : public platform::TMessageBoxPresenter {
public:
    // The object answers from its construction to its destruction, so it has to be declared before
    // the dialogs run and stay in scope until they are done.
    TYesBoxes() { platform::Services().Install(this); }
    ~TYesBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return platform::ModalResult::Yes;
    }
};

TEST_F(TStylePanelTest, ANewStyleAppliedIsOneStepAndCancelIsNone)
{
    SetText({u"Bonjour le monde"});
    // Normal is made before the counts are taken, so that they change by the new style alone.
    model::StyleManager().EnsureNormalStyle(Doc->Styles());
    TYesBoxes boxes;
    TFakeHolders holders;
    const int32_t stylesBefore = Doc->Styles().Count();
    const int32_t operationsBefore = editing::OperationsAfterId(*Doc, 0);
    bool apply = true;
    // Plays the style form: it names the style, makes it italic, gives it the key that another
    // command holds, and accepts.
    dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [](dialogs::TEditStyleForm& form) {
        form.Find<platform::TEdit>("NameEdit")->SetWideCaption(u"Citation");
        form.Editor().Style().CharFormat[model::CharAttr::Italic] = 1;
        form.Find<platform::THotKey>("HotKeyBox")->SetHotKey(TFakeHolders::Key);
        return form.Accept();
    };
    // Plays the list form. Clicking New runs the style form through the function above, so a style
    // has been accepted there even when the list is then cancelled. apply is captured by
    // reference, which lets one function serve both runs.
    dialogruns::AcceptRun<dialogs::TEditStyleListForm>() = [&apply](dialogs::TEditStyleListForm& form) {
        form.Find<platform::TButton>("NewBtn")->OnClick(nullptr);
        if (!apply)
            return false;
        form.DlgButtonClick(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Apply));
        return form.Applied();
    };

    // Accepting the inner form must not reach the document by itself: after Cancel there is no new
    // style, no operation and no key taken.
    apply = false;
    EXPECT_FALSE(dialogs::ShowDocumentStylesDialog(*Doc, dialogs::LocalFormatDialogHost(), &holders));
    EXPECT_EQ(Doc->Styles().Count(), stylesBefore);
    EXPECT_EQ(editing::OperationsAfterId(*Doc, 0), operationsBefore);
    EXPECT_TRUE(holders.Taken.empty()) << "a cancelled dialog takes no key from its holder";

    apply = true;
    ASSERT_TRUE(dialogs::ShowDocumentStylesDialog(*Doc, dialogs::LocalFormatDialogHost(), &holders));
    ASSERT_EQ(Doc->Styles().Count(), stylesBefore + 1);
    EXPECT_EQ(editing::OperationsAfterId(*Doc, 0), operationsBefore + 1) << "one step";
    const int32_t citation = Doc->Styles().IndexOfName(u"Citation");
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, citation);
    // Italic was set in the style and not on the text, so reading it at character 3 shows that the
    // style was applied to the paragraph.
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Italic, 3), 1);
    EXPECT_EQ(Doc->Styles().At(citation).HotKey, TFakeHolders::Key);
    EXPECT_EQ(holders.Taken, std::vector<uint32_t>{TFakeHolders::Key});

    // The new style and its use on the paragraph went in as one operation, so a single undo takes
    // both back.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Styles().Count(), stylesBefore);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Italic, 3), 0);
}

} // namespace
