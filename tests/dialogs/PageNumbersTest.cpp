// The page numbers dialog: the choice it starts from and hands back, the facing pages of inside and
// outside numbers, and "Fermer" once the number format changed the document; the number format
// dialog's kinds, continuing or restarting, and the sections it sets.

#include "dialogs/format/PageNumbers.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/PageNumberFormat.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/gdi/TDibSection.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TValEdit.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/ui/InterfaceLook.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dialogs;

// Runs modal dialogs without a user. A test stores a callback in the hook for a form type and
// calls the Show function. The callback then receives the form, works its controls, and returns
// true for OK or false for Cancel. After that the test checks whether the caller's record changed.
// Tests of the preview or of one button build the form themselves and call its methods directly.
// The hooks, like the interface colours, outlast a test and have to be put back.
class PageNumbersTest : public uitest::UiTest {
protected:
    void TearDown() override
    {
        dialogruns::AcceptRun<dialogs::TPageNumForm>() = nullptr;
        // One test stores a runner that captures a local counter by reference, so the runner must
        // be gone before another test can call it.
        PageNumberFormatRunner() = nullptr;
        dialogruns::AcceptRun<dialogs::TPgnFmtForm>() = nullptr;
        uitest::UiTest::TearDown();
    }
    /// The runs of page pixels (anything but the dialog colour) across the picture's middle row.
    static int32_t PagesAcross(TPageNumForm& form)
    {
        graphics::TBitmap bitmap;
        bitmap.SetSize(160, 140);
        form.PaintPreview(bitmap.Canvas(), 160, 140);
        const host::TDibSection* pixels = bitmap.PixelsForReading();
        // With no pixels to read the result is -1, which matches neither of the expected counts, 1
        // and 2.
        if (!pixels)
            return -1;
        // The top byte of a pixel is not part of the colour, so both sides are cut to 24 bits
        // before they are compared.
        const uint32_t face = platform::InterfaceColors().Face & 0xFFFFFF;
        const uint32_t* row = pixels->Row(60);
        int32_t runs = 0;
        bool inPage = false;
        for (int32_t x = 0; x < pixels->Width(); ++x) {
            const bool page = (row[x] & 0xFFFFFF) != face;
            // Counts only the step from dialog colour into a page: face, page, page, face, page
            // gives 2. A picture without any face colour would count as one page, so callers need
            // a face colour that the pages do not use.
            runs += page && !inPage ? 1 : 0;
            inPage = page;
        }
        return runs;
    }
};

TEST_F(PageNumbersTest, StartsFromTheOptionsAndHandsBackTheChoiceOnlyOnOk)
{
    // All three values differ from what the OK run below chooses, so each field proves that it was
    // written back.
    editing::TPageNumberOptions options{layout::TPageNumberPosition::Top, layout::TPageNumberAlign::Outside,
                                        false};
    dialogruns::AcceptRun<dialogs::TPageNumForm>() = [](TPageNumForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        // The combo indexes stand for the enum values: 0 is Top and 1 is Bottom; for the alignment
        // 0 is Left, 3 is Inside and 4 is Outside.
        EXPECT_EQ(form.Find<platform::TComboBox>("PositionCombo")->ItemIndex(), 0);
        EXPECT_EQ(form.Find<platform::TComboBox>("AlignCombo")->ItemIndex(), 4);
        EXPECT_FALSE(form.Find<platform::TCheckBox>("FirstPageCheck")->Checked());
        form.Find<platform::TComboBox>("AlignCombo")->SetItemIndex(1);
        form.Find<platform::TComboBox>("PositionCombo")->SetItemIndex(1);
        // Both combos were changed before this Cancel, so the checks after the call would catch a
        // form that writes straight into the caller's options.
        return false;
    };
    EXPECT_FALSE(ShowPageNumbersDialog(options, nullptr));
    EXPECT_EQ(options.Position, layout::TPageNumberPosition::Top) << "Cancel leaves the options";
    EXPECT_EQ(options.Alignment, layout::TPageNumberAlign::Outside);

    dialogruns::AcceptRun<dialogs::TPageNumForm>() = [](TPageNumForm& form) {
        form.Find<platform::TComboBox>("AlignCombo")->SetItemIndex(3);
        form.Find<platform::TComboBox>("PositionCombo")->SetItemIndex(1);
        form.Find<platform::TCheckBox>("FirstPageCheck")->SetChecked(true);
        return true;
    };
    ASSERT_TRUE(ShowPageNumbersDialog(options, nullptr));
    EXPECT_EQ(options.Position, layout::TPageNumberPosition::Bottom);
    EXPECT_EQ(options.Alignment, layout::TPageNumberAlign::Inside);
    EXPECT_TRUE(options.StartOnFirstPage);
}

TEST_F(PageNumbersTest, InsideAndOutsideNumbersShowTwoFacingPages)
{
    platform::TInterfaceColors colours = platform::InterfaceColors();
    const platform::TInterfaceColors saved = colours;
    // The three channels are equal, so the comparison with the bitmap does not depend on the order
    // of red and blue.
    colours.Face = 0x808080;
    platform::SetInterfaceColors(colours);
    auto* form = new TPageNumForm(
        m_owner.get(), {layout::TPageNumberPosition::Bottom, layout::TPageNumberAlign::Left, true}, nullptr);
    struct TCase {
        const char* Name;
        int32_t Alignment;
        int32_t Pages;
    };
    const TCase cases[] = {{"à gauche", 0, 1}, {"centré", 1, 1}, {"intérieur", 3, 2}, {"extérieur", 4, 2}};
    // The loop uses EXPECT and not ASSERT on purpose: a fatal failure would return from the test
    // before the saved colours are restored, and later tests would paint with this grey.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        form->Find<platform::TComboBox>("AlignCombo")->SetItemIndex(c.Alignment);
        // The form's own answer and the painted picture are checked separately, so a preview that
        // disagrees with the flag shows up.
        EXPECT_EQ(form->ShowsFacingPages(), c.Pages == 2);
        EXPECT_EQ(PagesAcross(*form), c.Pages);
    }
    platform::SetInterfaceColors(saved);
}

TEST_F(PageNumbersTest, AChangedNumberFormatTurnsCancelIntoFermer)
{
    // DestroyDocument is the deleter, so the document is released even when an ASSERT below leaves
    // the test early.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             model::DestroyDocument);
    ASSERT_NE(doc, nullptr);
    auto* form = new TPageNumForm(m_owner.get(), {}, doc.get());
    platform::TDlgButton* cancel = form->Buttons().ButtonCtl(platform::TDlgButtonKind::Cancel);
    ASSERT_NE(cancel, nullptr);
    const std::string before = cancel->Caption();
    int runs = 0;
    // The runner stands in for the number format dialog. Its result tells the form whether the
    // document changed: false here, true in the second run.
    PageNumberFormatRunner() = [&runs](model::TDoc&) {
        ++runs;
        return false;
    };
    form->EditFormat();
    EXPECT_EQ(cancel->Caption(), before) << "nothing changed: cancelling still cancels";
    PageNumberFormatRunner() = [&runs](model::TDoc&) {
        ++runs;
        return true;
    };
    form->EditFormat();
    EXPECT_EQ(runs, 2);
    // The format is already in the document by now, and closing this dialog does not take it back,
    // so the button no longer promises to cancel.
    EXPECT_EQ(cancel->Caption(), "Fermer");
}

TEST_F(PageNumbersTest, NumberFormatItemsShowTheirKindAndTheNumberingContinuesOrRestarts)
{
    EXPECT_EQ(PageNumberKindSample(0), u"1, 2, 3, 4, 5, 6, 7, ...");
    EXPECT_EQ(PageNumberKindSample(3), u"i, ii, iii, iv, v, vi, vii, ...");
    EXPECT_EQ(PageNumberKindSample(2), u"A, B, C, D, E, F, G, ...");

    editing::TPageNumberSettings settings;
    settings.Format = 1;
    // A start of -1 means the numbering continues from the section before. The box shows it as
    // empty and not as a number.
    settings.Start = -1;
    dialogruns::AcceptRun<dialogs::TPgnFmtForm>() = [](TPgnFmtForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* combo = form.Find<platform::TComboBox>("CmbBx");
        auto* box = form.Find<platform::TUpDownEdit>("InitNumUpDnEdt");
        auto* continueButton = form.Find<platform::TRadioButton>("ContBtn");
        auto* restartButton = form.Find<platform::TRadioButton>("RestartBtn");
        // ASSERT cannot be used in a lambda that returns bool, so the pointers are checked with
        // EXPECT and then tested again before they are used.
        EXPECT_TRUE(combo && box && continueButton && restartButton);
        if (!combo || !box || !continueButton || !restartButton)
            return false;
        EXPECT_EQ(combo->Items().Count(), 5);
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_TRUE(continueButton->Checked());
        EXPECT_TRUE(box->Undefined());

        // A number stepped while continuing restarts at it.
        box->SetValue(12);
        EXPECT_TRUE(restartButton->Checked());
        EXPECT_EQ(form.Settings().Start, 12);
        // Choosing to restart always starts at 1; continuing empties the box.
        form.BtnsClick(continueButton);
        EXPECT_TRUE(box->Undefined());
        EXPECT_EQ(form.Settings().Start, -1);
        // The 12 entered earlier is not remembered: going from continuing back to restarting gives
        // 1.
        form.BtnsClick(restartButton);
        EXPECT_EQ(form.Settings().Start, 1);
        EXPECT_EQ(box->Value(), 1);
        // The box holds 7 and the combo 4 when the callback returns, and these are the values
        // expected in the record after OK.
        box->SetValue(7);
        combo->SetItemIndex(4);
        return true;
    };
    EXPECT_TRUE(ShowPageNumberFormatDialog(settings));
    EXPECT_EQ(settings.Format, 4);
    EXPECT_EQ(settings.Start, 7);

    // OK without a change keeps the record; Annuler leaves it.
    dialogruns::AcceptRun<dialogs::TPgnFmtForm>() = [](TPgnFmtForm&) {
        return true;
    };
    // The second run opens on 4 and 7 and touches nothing, so a control that loads or stores its
    // value wrongly would change the record here.
    EXPECT_TRUE(ShowPageNumberFormatDialog(settings));
    EXPECT_EQ(settings.Format, 4);
    EXPECT_EQ(settings.Start, 7);
    dialogruns::AcceptRun<dialogs::TPgnFmtForm>() = [](TPgnFmtForm& form) {
        form.Find<platform::TComboBox>("CmbBx")->SetItemIndex(0);
        return false;
    };
    EXPECT_FALSE(ShowPageNumberFormatDialog(settings));
    EXPECT_EQ(settings.Format, 4);
}

TEST_F(PageNumbersTest, TheNumberFormatCommandSetsTheCaretsSection)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    dialogruns::AcceptRun<dialogs::TPgnFmtForm>() = [](TPgnFmtForm& form) {
        form.Find<platform::TComboBox>("CmbBx")->SetItemIndex(4);
        form.BtnsClick(form.Find<platform::TRadioButton>("RestartBtn"));
        return true;
    };
    // This overload takes the document and writes to a section itself, so the result is read from
    // the section that holds the caret's paragraph.
    EXPECT_TRUE(ShowPageNumberFormatDialog(*doc));
    const model::TSection* section =
        doc->Sections().SectionOfParagraph(doc->Select().CurrentParagraphIndex());
    ASSERT_NE(section, nullptr);
    // Index 4 in the combo is UpperRoman, and the click on the restart button alone gives the
    // start of 1.
    EXPECT_EQ(section->PageNumberFormat, model::PageNumberFormat::UpperRoman);
    EXPECT_EQ(section->PageNumberStart, 1);
    dialogruns::AcceptRun<dialogs::TPgnFmtForm>() = [](TPgnFmtForm& form) {
        form.Find<platform::TComboBox>("CmbBx")->SetItemIndex(0);
        return false;
    };
    EXPECT_FALSE(ShowPageNumberFormatDialog(*doc));
    EXPECT_EQ(section->PageNumberFormat, model::PageNumberFormat::UpperRoman);
    model::DestroyDocument(doc);
}

} // namespace
