// The page setup dialog: papers chosen in either orientation, sizes matched within 20 twips, the
// copy buffer, the grayed check boxes of values that differ, margins that leave no text or lie
// outside the printer's reach, the preview, and the record handed back with its scope.

#include "tests/dialogs/AnsweringBoxes.h"
#include "tests/support/DialogRuns.h"
#include "../editing/EditingTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/NoteDialogs.h"
#include "dialogs/format/PageSetup.h"
#include "dialogs/format/PageSetupForm.h"
#include "editing/Undo.h"
#include "editing/sections/Sections.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/gdi/TDibSection.h"
#include "layout/PrinterMargins.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace dialogs {
namespace {

/// A length as a box in the current unit gives it back.
int32_t Shown(int32_t twips)
{
    // A box holds its length in the display unit, so a value set in twips may come back slightly
    // rounded. Expect Shown(x) for values that went through a box, and the exact number for those
    // written directly to the record, such as a chosen paper's size.
    return model::UnitsToTwips(model::TwipsToUnits(twips));
}

model::TPageParams A4Portrait()
{
    // The tests count on 11905 by 16838 twips in portrait, with margins that fit the paper.
    model::TPageParams params;
    model::DefaultPageParams(params);
    return params;
}

TEST(TPageSetupEditorTest, PapersComeInTheOrientationAndTurnWithIt)
{
    struct TCase {
        const char* Name;
        uint8_t Orientation;
        int32_t Width, Height;
    };
    const TCase cases[] = {{"unset orientation takes the paper's shape", UnsetByte, 11905, 16838},
                           {"landscape lays the paper down", 1, 16838, 11905},
                           {"portrait", 0, 11905, 16838}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TPageParams params;
        // Clearing the record first leaves the orientation as the only input of the case, so the
        // size can only come from the chosen paper.
        model::ClearPageParams(params);
        params.Orientation = c.Orientation;
        TPageSetupEditor editor(params);
        editor.ChoosePaper(1); // A4
        EXPECT_EQ(editor.Params().PaperWidth, c.Width);
        EXPECT_EQ(editor.Params().PaperHeight, c.Height);
        // An unset orientation is settled by the paper: A4 is higher than wide, so the byte
        // becomes 0. A set orientation is kept, and the paper is turned to suit it.
        EXPECT_EQ(editor.Params().Orientation, c.Orientation == UnsetByte ? 0 : c.Orientation);
    }

    TPageSetupEditor editor(A4Portrait());
    // Turning swaps width and height, 11905 by 16838 to 16838 by 11905, and turning back must give
    // the first size again without loss.
    editor.ChooseOrientation(1);
    EXPECT_EQ(editor.Params().PaperWidth, 16838);
    EXPECT_EQ(editor.Params().PaperHeight, 11905);
    editor.ChooseOrientation(0);
    EXPECT_EQ(editor.Params().PaperWidth, 11905);
    EXPECT_EQ(editor.Params().PaperHeight, 16838);

    // Already wider than high in portrait: landscape only changes the byte.
    model::TPageParams wide = A4Portrait();
    // The swap makes the paper wide while the orientation byte still says portrait. Choosing
    // landscape must not swap again, or the width would fall back to 11905.
    std::swap(wide.PaperWidth, wide.PaperHeight);
    TPageSetupEditor turned(wide);
    turned.ChooseOrientation(1);
    EXPECT_EQ(turned.Params().PaperWidth, 16838);
    EXPECT_EQ(turned.Params().Orientation, 1);
}

TEST(TPageSetupEditorTest, PaperSizesMatchWithin20TwipsEitherWayRound)
{
    struct TCase {
        const char* Name;
        int32_t Width, Height, Index;
    };
    // A4 is 11905 by 16838. 11900 by 16840 is off by 5 and 2, inside the tolerance; 11880 is off
    // by 25 and so custom. With the width unset there is nothing to compare, and the result is -1
    // and not the custom index.
    const TCase cases[] = {{"A4 5 narrower, 2 taller", 11900, 16840, 1},
                           {"the same sideways", 16840, 11900, 1},
                           {"25 narrower", 11880, 16838, model::CustomPaperSize},
                           {"width unset", model::Unset, 16838, -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The orientation stays portrait in all the cases, so the sideways match depends on the
        // two lengths alone.
        model::TPageParams params = A4Portrait();
        params.PaperWidth = c.Width;
        params.PaperHeight = c.Height;
        EXPECT_EQ(TPageSetupEditor(params).PaperIndex(), c.Index);
    }
}

TEST(TPageSetupEditorTest, OnlyFlagsUnsetAtTheStartOrAfterPastingMayGoBackToGrayed)
{
    // The copy buffer is shared by all editors and outlives them, so it is emptied here for the
    // HasCopy check below not to depend on which tests ran before.
    TPageSetupEditor::ClearCopy();
    model::TPageParams params = A4Portrait();
    params.MirrorMargins = UnsetByte;
    TPageSetupEditor editor(params);
    EXPECT_TRUE(editor.MayBeGrayed(TPageFlag::Mirror));
    EXPECT_FALSE(editor.MayBeGrayed(TPageFlag::OddEven));
    editor.SetFlag(TPageFlag::Mirror, 1);
    // The flag may return to unset even after it was 1, because the permission comes from the
    // record the editor started with and not from the flag's present value.
    editor.SetFlag(TPageFlag::Mirror, UnsetByte);
    EXPECT_EQ(editor.Flag(TPageFlag::Mirror), UnsetByte);
    // The call has no effect: the flag was set at the start, so it keeps its 0.
    editor.SetFlag(TPageFlag::OddEven, UnsetByte);
    EXPECT_EQ(editor.Flag(TPageFlag::OddEven), 0) << "a box that was never grayed cannot become so";

    // "Coller" brings a record with an unset byte: that box may show grayed from then on.
    EXPECT_FALSE(TPageSetupEditor::HasCopy());
    model::TPageParams other = A4Portrait();
    other.OddEvenHeaders = UnsetByte;
    // The editor is a temporary that is gone after this statement, so the copy cannot live in the
    // editor.
    TPageSetupEditor(other).Copy();
    EXPECT_TRUE(TPageSetupEditor::HasCopy()) << "the buffer outlives the dialog";
    // Pasting replaces the record and also allows gray for the flags that are unset in the pasted
    // one; OddEven was refused just above.
    editor.Paste();
    EXPECT_TRUE(editor.MayBeGrayed(TPageFlag::OddEven));
    EXPECT_EQ(editor.Params().OddEvenHeaders, UnsetByte);
    TPageSetupEditor::ClearCopy();
}

TEST(TPageSetupEditorTest, MarginsLeaveTextOnThePaperAndReachThePrintableArea)
{
    model::TPageParams params = A4Portrait();
    params.LeftMargin = 6000;
    // This leaves 11905 - 6000 - 5726 = 179 twips for text, one short of the minimum. Taking 1 off
    // the margin below gives exactly 180, which passes.
    params.RightMargin = 11905 - 6000 - 179;
    EXPECT_EQ(TPageSetupEditor(params).CheckFit(), TMarginCheck::TooLargeAcross);
    params.RightMargin -= 1;
    EXPECT_EQ(TPageSetupEditor(params).CheckFit(), TMarginCheck::Ok) << "180 twips of text are enough";
    // The top margin alone is as high as the paper, so no text fits whatever the bottom margin is.
    // The width still passes from the step before, so the answer names the height.
    params.TopMargin = 16838;
    EXPECT_EQ(TPageSetupEditor(params).CheckFit(), TMarginCheck::TooLargeDown);
    params.BottomMargin = model::Unset;
    EXPECT_EQ(TPageSetupEditor(params).CheckFit(), TMarginCheck::Ok) << "a margin that differs is not judged";

    // The second value is the minimum for the top: it is what the top margin and the header
    // distance are raised to below.
    const host::TRect minima{300, 400, 300, 400};
    model::TPageParams small = A4Portrait();
    small.TopMargin = 200;
    small.HeaderDistance = 100;
    TPageSetupEditor editor(small);
    // The top margin of 200 is under the minimum of 400. The last argument says whether the header
    // distance is judged too; without it the distance of 100 is ignored.
    EXPECT_FALSE(editor.FitsPrintable(minima, false));
    editor.RaiseToPrintable(minima, false);
    EXPECT_EQ(editor.Params().TopMargin, 400);
    EXPECT_EQ(editor.Params().HeaderDistance, 100) << "without headers the distance stays";
    EXPECT_TRUE(editor.FitsPrintable(minima, false));
    // The same record fails once headers count, because only the top margin was raised and the
    // header distance is still 100.
    EXPECT_FALSE(editor.FitsPrintable(minima, true));
    editor.RaiseToPrintable(minima, true);
    EXPECT_EQ(editor.Params().HeaderDistance, 400);
}

/// The default printer's minimum margins, when there is one.
class TFakePrinter final : public layout::TPrinterMargins {
public:
    // The object registers itself for as long as it lives, so declaring one in a test gives that
    // test a printer and leaving the scope takes it away.
    TFakePrinter() { layout::Services().Install(this); }
    ~TFakePrinter() override { layout::Services().Uninstall(this); }
    bool UnprintableMargins(int32_t, int32_t, host::TRect& margins) override
    {
        // The margins are filled in even when Present is false; only the returned value says
        // whether there is a printer.
        margins = Minima;
        return Present;
    }
    // 360 twips are a quarter of an inch, at 1440 to the inch.
    host::TRect Minima{360, 360, 360, 360};
    bool Present = true;
};

/// Records the boxes and answers from a queue (OK when it is empty).
using dialogs::test::TAnsweringBoxes;

// Gives the form tests a document, a queue of message box answers, and helpers that act on the
// form as a user would. A callback that returns true accepts the dialog. To exercise the checks
// behind the OK button, a test calls Ok and looks at the modal result, which stays off Ok when the
// button refuses.
class TPageSetupFormTest : public editing::TEditingFixture {
protected:
    TPageSetupFormTest()
    {
        platform::InitControlFramework();
        // Sets the text height the layouts are made for, so the checks do not depend on the
        // screen's own setting.
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The buffer and the last page shown are kept outside the dialogs, so they are reset
        // before and after each test to make the order of tests irrelevant.
        TPageSetupEditor::ClearCopy();
        PageFormatPageShown() = 0;
    }
    ~TPageSetupFormTest() override
    {
        PageFormatPageShown() = 0;
        // Many callbacks capture locals of their test by reference and must not stay in the hook
        // once it ends.
        dialogruns::AcceptRun<dialogs::TPageFormatForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TLineNumForm>() = nullptr;
        TPageSetupEditor::ClearCopy();
    }
    /// Paragraph `paragraph` ends a new section that runs up to it.
    model::TSection& EndSectionWith(int32_t paragraph, std::u16string_view text)
    {
        model::TSection* section = Doc->Sections().NewSection();
        Doc->Sections().AttachSection(Doc->Sections().DetachSection(section));
        // The paragraph's content is deleted before the new text is built, so callers pass the
        // wanted text again even if the paragraph already had it.
        model::TPar& ending = *Doc->Paragraph(paragraph);
        (void)ending.DeleteContent(0, ending.Content().Size());
        // The text is followed by a section end code that carries the section's handle; this is
        // what ties the paragraph to its section.
        model::TParBuilder(ending).Text(text).Code(model::CodeType::SectionEnd,
                                                   int32_t(uint32_t(section->Handle())));
        Doc->RenumberParagraphs(0);
        // The ranges are marked stale once the paragraph is rebuilt and renumbered, and then
        // updated, so that callers can look up a section by paragraph straight away.
        Doc->SetStateFlag(model::TStateFlag::SectionRangesStale, true);
        Doc->Sections().UpdateSectionRanges();
        return *section;
    }
    static void Click(TPageFormatForm& form, const char* name)
    {
        // Calls the form's handler with the named control but does not change the control's state,
        // so a radio button or check box has to be set first.
        form.ControlChange(form.FindComponent(name));
    }
    static void Ok(TPageFormatForm& form)
    {
        // A callback may press OK several times. Without this reset, a result left by an earlier
        // press could be taken for the answer to this one.
        form.SetModalResult(platform::ModalResult::None);
        form.DlgButtonClick(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok));
    }
    static std::string Caption(TPageFormatForm& form, const char* name)
    {
        return form.Find<platform::TLabel>(name)->Caption();
    }
    /// Pixels of the preview that are not the dialog's colour.
    static int32_t PreviewPixels(TPageFormatForm& form)
    {
        graphics::TBitmap bitmap;
        bitmap.SetSize(120, 120);
        form.PaintPreview(bitmap.Canvas(), 120, 120);
        const host::TDibSection* pixels = bitmap.PixelsForReading();
        const uint32_t face = platform::InterfaceColors().Face & 0xFFFFFF;
        int32_t count = 0;
        // The null check is in the outer loop's condition, so a bitmap without pixels counts as 0.
        for (int32_t y = 0; pixels && y < pixels->Height(); ++y)
            for (int32_t x = 0; x < pixels->Width(); ++x)
                count += (pixels->Row(y)[x] & 0xFFFFFF) != face;
        return count;
    }
    /// The runs of page pixels across the preview's middle row: one page or two facing ones.
    static int32_t PagesAcross(TPageFormatForm& form)
    {
        // A grey dialog colour sets the white pages apart.
        const platform::TInterfaceColors saved = platform::InterfaceColors();
        platform::TInterfaceColors grey = saved;
        grey.Face = 0xC0C0C0;
        // The colours belong to the whole process. They are restored right after painting, before
        // the first return, so that no way out leaves them grey.
        platform::SetInterfaceColors(grey);
        graphics::TBitmap bitmap;
        bitmap.SetSize(160, 160);
        form.PaintPreview(bitmap.Canvas(), 160, 160);
        platform::SetInterfaceColors(saved);
        const host::TDibSection* pixels = bitmap.PixelsForReading();
        if (!pixels)
            return -1;
        const uint32_t face = 0xC0C0C0;
        const uint32_t* row = pixels->Row(80);
        int32_t runs = 0;
        bool inPage = false;
        for (int32_t x = 0; x < pixels->Width(); ++x) {
            const bool page = (row[x] & 0xFFFFFF) != face;
            // A page is counted at its first pixel only: two pages with a strip of grey between
            // them give 2, while pages that touch would give 1.
            runs += page && !inPage ? 1 : 0;
            inPage = page;
        }
        return runs;
    }
    TAnsweringBoxes Boxes;
};

/// The template of new documents as a document of the test: "Par défaut..." applies to it.
class TTemplateHost final : public TFormatDialogHost {
public:
    // Only a reference is kept, so the document must outlive the host.
    explicit TTemplateHost(model::TDoc& doc) : m_doc(doc) {}
    // The three character format members have empty answers because the page setup tests use only
    // ApplyToTemplate.
    bool HasCopiedCharFormat() const override { return false; }
    model::TCharFormat CopiedCharFormat() const override { return {}; }
    void CopyCharFormat(const model::TCharFormat&) override {}
    bool ApplyToTemplate(std::string_view message, const std::function<void(model::TDoc&)>& apply) override
    {
        // The message is recorded and the change applied at once, as if the user had agreed, so a
        // test can check both the question and its effect.
        Messages.emplace_back(message);
        apply(m_doc);
        return true;
    }
    std::vector<std::string> Messages;

private:
    model::TDoc& m_doc;
};

TEST_F(TPageSetupFormTest, ControlsFollowTheRecordAndHandItBackOnOkOnly)
{
    SetText({u"un", u"deux"});
    model::TPageParams params = A4Portrait();
    // Starts from a scope the dialog does not hand back here, so the WholeDocument expected at the
    // end must have been written by the dialog.
    model::TApplyTo scope = model::TApplyTo::FromHere;
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk()) << form.LayoutStatus.Error().Message;
        auto* sizes = form.Find<platform::TComboBox>("SizeBx");
        // The list normally holds entries 0 to CustomPaperSize - 1. The custom entry has the next
        // index and is there only while the size matches no paper.
        EXPECT_EQ(sizes->Items().Count(), model::CustomPaperSize);
        EXPECT_EQ(sizes->ItemIndex(), 1);
        EXPECT_EQ(Caption(form, "LMLbl"), "&Gauche :");
        EXPECT_GT(PreviewPixels(form), 0);

        // Facing pages rename the side margins and show two pages.
        EXPECT_EQ(PagesAcross(form), 1);
        form.Find<platform::TCheckBox>("MirrorBx")->SetChecked(true);
        EXPECT_EQ(PagesAcross(form), 2);
        EXPECT_EQ(Caption(form, "LMLbl"), "&Intérieure :");
        EXPECT_EQ(Caption(form, "RMLbl"), "&Extérieure :");

        // A size off A4 shows "Taille personnalisée" once; going back removes it.
        auto* width = form.Find<platform::TUpDownEdit>("WEdt");
        // 11800 is 105 twips narrower than A4, well past the tolerance of 20, so the size becomes
        // custom.
        width->SetTwips(11800);
        // Compared with what the box gives back and not with 11800, because the display unit may
        // round the length.
        EXPECT_EQ(form.Params().PaperWidth, width->GetTwips());
        EXPECT_EQ(sizes->Items().Count(), model::CustomPaperSize + 1);
        EXPECT_EQ(sizes->ItemIndex(), model::CustomPaperSize);
        EXPECT_EQ(sizes->Items().GetW(model::CustomPaperSize), u"Taille personnalisée");
        sizes->SetItemIndex(1);
        form.ControlChange(sizes);
        // The exact width is expected: choosing a paper writes the paper's own size to the record,
        // not a length read back from a rounded box.
        EXPECT_EQ(form.Params().PaperWidth, 11905);
        EXPECT_EQ(sizes->Items().Count(), model::CustomPaperSize);

        // Landscape turns the paper and shows the other picture.
        form.Find<platform::TRadioButton>("LandBtn")->SetChecked(true);
        Click(form, "LandBtn");
        EXPECT_EQ(form.Params().PaperWidth, 16838);
        EXPECT_TRUE(form.Find<platform::TControl>("LImg")->Visible());
        EXPECT_FALSE(form.Find<platform::TControl>("PImg")->Visible());
        return true;
    };
    EXPECT_TRUE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    EXPECT_EQ(params.MirrorMargins, 1);
    EXPECT_EQ(params.Orientation, 1);
    EXPECT_EQ(params.PaperWidth, 16838);
    // The FromHere passed in is replaced, since a document with a single section leaves nothing
    // narrower to choose.
    EXPECT_EQ(scope, model::TApplyTo::WholeDocument) << "one section: the whole document";

    const model::TPageParams before = params;
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [](TPageFormatForm& form) {
        form.Find<platform::TUpDownEdit>("TMEdt")->SetTwips(3000);
        return false;
    };
    EXPECT_FALSE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    EXPECT_EQ(params.TopMargin, before.TopMargin);
}

TEST_F(TPageSetupFormTest, MarginsThatDifferStayEmptyAndEachSectionKeepsItsOwnInOneUndoStep)
{
    SetText({u"a", u"b", u"c", u"d"});
    // Starts from one section, so the one added below and the one that remains are the only two.
    while (Doc->Sections().Count() > 1)
        Doc->Sections().DeleteSection(Doc->Sections().At(0));
    Doc->SetStateFlag(model::TStateFlag::SectionRangesStale, true);
    // Paragraphs 0 and 1 now make up the first section, and 2 and 3 the second.
    model::TSection& first = EndSectionWith(1, u"b");
    Doc->Sections().UpdateSectionRanges();
    model::TSection& second = *Doc->Sections().SectionOfParagraph(3);
    ASSERT_NE(&first, &second);
    first.PageParams.LeftMargin = 1000;
    second.PageParams.LeftMargin = 2000;
    // Empties the history so that the single undo below can only take back the page setup.
    editing::ClearUndoHistory(*Doc);

    // What the command hands the dialog over both sections.
    model::TPageParams params = first.PageParams;
    // The sections have 1000 and 2000, so the common record holds Unset for this margin.
    params.LeftMargin = model::Unset;
    // The selection runs from the first paragraph to the last and so touches both sections, which
    // makes SelectedSections the scope offered.
    Select(0, 0, 3, 1);
    model::TApplyTo scope{};
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        EXPECT_TRUE(form.Find<platform::TUpDownEdit>("LMEdt")->Undefined());
        EXPECT_EQ(form.Scope(), model::TApplyTo::SelectedSections);
        form.Find<platform::TUpDownEdit>("TMEdt")->SetTwips(2500);
        // Goes through the OK button to show that an empty margin is accepted and not refused as
        // invalid.
        Ok(form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    ASSERT_TRUE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    EXPECT_EQ(params.LeftMargin, model::Unset);
    // Fields that are Unset are skipped: the left margins stay 1000 and 2000 while both sections
    // get the new top margin.
    EXPECT_TRUE(editing::ApplyPageSetup(*Doc, scope, params));
    EXPECT_EQ(first.PageParams.LeftMargin, 1000);
    EXPECT_EQ(second.PageParams.LeftMargin, 2000);
    EXPECT_EQ(first.PageParams.TopMargin, Shown(2500));
    EXPECT_EQ(second.PageParams.TopMargin, first.PageParams.TopMargin);
    // One undo must restore both sections; a step for each section would leave one of them
    // changed.
    editing::UndoLast(*Doc);
    EXPECT_EQ(first.PageParams.TopMargin, A4Portrait().TopMargin);
    EXPECT_EQ(second.PageParams.TopMargin, A4Portrait().TopMargin);
}

TEST_F(TPageSetupFormTest, PasteWaitsForCopyAndTheBufferOutlivesTheDialog)
{
    SetText({u"un"});
    model::TPageParams params = A4Portrait();
    params.LeftMargin = 2222;
    model::TApplyTo scope{};
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [](TPageFormatForm& form) {
        auto* paste = form.Find<platform::TButton>("PasteBtn");
        EXPECT_FALSE(paste->Enabled());
        // The copy is made before the dialog is cancelled, and the buffer still has it in the next
        // run: cancelling drops the edits but not the copy.
        Click(form, "CopyBtn");
        EXPECT_TRUE(paste->Enabled());
        return false;
    };
    EXPECT_FALSE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    model::TPageParams other = A4Portrait();
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [](TPageFormatForm& form) {
        EXPECT_TRUE(form.Find<platform::TButton>("PasteBtn")->Enabled());
        Click(form, "PasteBtn");
        EXPECT_EQ(form.Find<platform::TUpDownEdit>("LMEdt")->GetTwips(), form.Params().LeftMargin);
        return true;
    };
    EXPECT_TRUE(ShowPageFormatDialog(*Doc, other, scope, LocalFormatDialogHost()));
    // Exactly 2222 and not Shown(2222): pasting sets the record directly, and showing the value in
    // its box must not round it.
    EXPECT_EQ(other.LeftMargin, 2222);
}

TEST_F(TPageSetupFormTest, OkRefusesMarginsTooLargeAndAsksAboutThePrintableArea)
{
    SetText({u"un"});
    TFakePrinter printer;
    model::TPageParams params = A4Portrait();
    model::TApplyTo scope{};
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        // Margins that leave no text: refused, nothing asked about the printer.
        form.Find<platform::TUpDownEdit>("LMEdt")->SetTwips(6000);
        form.Find<platform::TUpDownEdit>("RMEdt")->SetTwips(6000);
        Ok(form);
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);
        // One message only, although a printer is installed: the printable area is not checked
        // until the margins fit the paper.
        EXPECT_EQ(Boxes.Texts,
                  std::vector<std::string>{"Les marges sont trop grandes pour ce format de papier."});
        form.Find<platform::TUpDownEdit>("LMEdt")->SetTwips(1417);
        form.Find<platform::TUpDownEdit>("RMEdt")->SetTwips(1417);

        // A top margin below the printer's minimum: Oui raises it and stays, Annuler stays, Non closes.
        form.Find<platform::TUpDownEdit>("TMEdt")->SetTwips(100);
        // Kept as the box rounded it, to compare with after Annuler.
        const int32_t small = form.Params().TopMargin;
        Boxes.Answers = {platform::ModalResult::Yes};
        Ok(form);
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);
        // The record gets the printer's exact 360, while the box can only give back 360 as rounded
        // by its unit.
        EXPECT_EQ(form.Params().TopMargin, 360);
        EXPECT_EQ(form.Find<platform::TUpDownEdit>("TMEdt")->GetTwips(), Shown(360));
        form.Find<platform::TUpDownEdit>("TMEdt")->SetTwips(100);
        Boxes.Answers = {platform::ModalResult::Cancel};
        Ok(form);
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);
        EXPECT_EQ(form.Params().TopMargin, small);
        // Same small margin as before, but Non accepts it, so this is the press that closes the
        // dialog.
        Boxes.Answers = {platform::ModalResult::No};
        Ok(form);
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
        return true;
    };
    ASSERT_TRUE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    EXPECT_LT(params.TopMargin, 360) << "Non keeps the small margin";
    // One refusal and three printer questions, for Oui, Annuler and Non; index 1 is the first of
    // the questions.
    ASSERT_EQ(Boxes.Texts.size(), 4u);
    EXPECT_NE(Boxes.Texts[1].find("en dehors de la zone imprimable"), std::string::npos);

    // Without a printer the check always passes.
    printer.Present = false;
    // The record still has the small top margin kept by Non, so the printer would be asked about
    // again if it were present.
    Boxes.Texts.clear();
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [](TPageFormatForm& form) {
        Ok(form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    EXPECT_TRUE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(TPageSetupFormTest, AnEmptyMarginLeavesThePreviewBlankAndTheFixedScopeIsTheOnlyOne)
{
    SetText({u"un"});
    model::TPageParams params = A4Portrait();
    params.RightMargin = model::Unset;
    model::TApplyTo scope{};
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [](TPageFormatForm& form) {
        // Without the right margin the page cannot be drawn to scale, so nothing is painted, not
        // even the sheet.
        EXPECT_EQ(PreviewPixels(form), 0);
        auto* scopes = form.Find<platform::TComboBox>("ApplyBx");
        EXPECT_EQ(scopes->Items().Count(), 1);
        EXPECT_FALSE(scopes->Enabled());
        EXPECT_EQ(scopes->Items().GetW(0), u"à cette section");
        return true;
    };
    // The last argument fixes the scope: the list then has that single entry and is disabled, and
    // the same scope is handed back.
    EXPECT_TRUE(
        ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost(), model::TApplyTo::ThisSection));
    EXPECT_EQ(scope, model::TApplyTo::ThisSection);
    EXPECT_EQ(params.RightMargin, model::Unset);
}

TEST_F(TPageSetupFormTest, BoxesReadOtherUnitsAndRefuseJunkKeepingTheRecord)
{
    SetText({u"un"});
    model::TPageParams params = A4Portrait();
    model::TApplyTo scope{};
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        auto* left = form.Find<platform::TUpDownEdit>("LMEdt");
        // A unit written in the text wins over the box's own: one inch is 1440 twips, and the 25,4
        // mm below is the same length with a decimal comma.
        left->SetWideCaption(u"1 po");
        EXPECT_EQ(form.Params().LeftMargin, 1440);
        left->SetWideCaption(u"25,4 mm");
        EXPECT_EQ(form.Params().LeftMargin, 1440);
        struct TCase {
            const char* Name;
            std::u16string Text;
            const char* Message;
        };
        // The first text has a unit the box does not know. The second is readable, but 60 cm is
        // about 34016 twips, above the largest length, so it gets the range message instead.
        const TCase cases[] = {{"junk", u"12 km", "Le nombre spécifié n'est pas valide."},
                               {"past the largest length", u"60 cm", "Le nombre doit être compris entre"}};
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            // Emptied for each case, so the count of 1 below belongs to this press of OK alone.
            Boxes.Texts.clear();
            left->SetWideCaption(c.Text);
            EXPECT_EQ(form.Params().LeftMargin, 1440) << "the record keeps the last valid value";
            // The record is still valid here, yet OK must refuse, because the text in the box does
            // not match it.
            Ok(form);
            EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);
            EXPECT_EQ(Boxes.Texts.size(), 1u);
            const std::string shown = Boxes.Texts.empty() ? std::string() : Boxes.Texts[0];
            // Checks only how the message begins, since the range message goes on after these
            // words.
            EXPECT_EQ(shown.rfind(c.Message, 0), 0u) << shown;
        }
        left->SetWideCaption(u"3 cm");
        Ok(form);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    ASSERT_TRUE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    // 3 cm is 3 / 2.54 × 1440 = 1700.8 twips, rounded to 1701.
    EXPECT_EQ(params.LeftMargin, Shown(1701));
}

TEST_F(TPageSetupFormTest, OpensOnThePageShownAtTheLastOk)
{
    SetText({u"un"});
    model::TPageParams params = A4Portrait();
    model::TApplyTo scope{};
    const auto activePage = [](TPageFormatForm& form) {
        return form.Find<platform::TPageControl>("Pages")->ActivePage()->PageIndex();
    };
    // A caller (the sections panel's paper link) asks for "Format de page".
    PageFormatPageShown() = 1;
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        EXPECT_EQ(activePage(form), 1);
        auto* pages = form.Find<platform::TPageControl>("Pages");
        // Moves to another tab before OK, so the index 2 expected next can only come from what
        // this run stored.
        pages->SetActivePage(pages->Pages()[2]);
        return true;
    };
    EXPECT_TRUE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        EXPECT_EQ(activePage(form), 2) << "the page of the last OK";
        return false;
    };
    EXPECT_FALSE(ShowPageFormatDialog(*Doc, params, scope, LocalFormatDialogHost()));
}

TEST_F(TPageSetupFormTest, DefaultAsksAboutTheTemplateAndLeavesTheDialogOpen)
{
    SetText({u"un"});
    // The host applies the default to the test's own document, so the change can be read from its
    // section.
    TTemplateHost host(*Doc);
    model::TPageParams params = A4Portrait();
    model::TApplyTo scope{};
    dialogruns::AcceptRun<dialogs::TPageFormatForm>() = [&](TPageFormatForm& form) {
        form.Find<platform::TUpDownEdit>("LMEdt")->SetTwips(3000);
        // Applies the edited record through the host at once. The modal result stays None, and the
        // later Cancel does not take the change back from the document.
        Click(form, "DefBtn");
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::None) << "the dialog stays open";
        return false;
    };
    EXPECT_FALSE(ShowPageFormatDialog(*Doc, params, scope, host));
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0],
              "Voulez-vous que format actuel de mise en page devienne celui de la mise en page par défaut ?");
    EXPECT_EQ(Doc->Sections().At(0)->PageParams.LeftMargin, Shown(3000));
    EXPECT_EQ(params.LeftMargin, A4Portrait().LeftMargin) << "Annuler still leaves the record";
}

TEST_F(TPageSetupFormTest, LineNumberingEditsItsFieldsAndReadsAuto)
{
    model::TPageParams params = A4Portrait();
    // A count of 0 means that lines are not numbered, which is why the distance box starts
    // disabled.
    params.LineNumberCountBy = 0;
    params.LineNumberDistance = 360;
    dialogruns::AcceptRun<dialogs::TLineNumForm>() = [](TLineNumForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk()) << form.LayoutStatus.Error().Message;
        auto* enable = form.Find<platform::TCheckBox>("EnableChkBx");
        auto* distance = form.Find<platform::TUpDownEdit>("DistEdt");
        EXPECT_FALSE(distance->Enabled());
        enable->SetChecked(true);
        form.ControlChange(enable);
        // Ticking the box needs a count other than 0 to turn numbering on, so it starts at 1.
        EXPECT_EQ(form.Params().LineNumberCountBy, 1);
        EXPECT_TRUE(distance->Enabled());
        // The word stands for a distance of 0. The handler call below refreshes the box, which
        // then shows 0 as "Auto" and not as a number.
        distance->SetWideCaption(u"auto");
        EXPECT_EQ(form.Params().LineNumberDistance, 0);
        form.ControlChange(enable);
        EXPECT_EQ(distance->GetWideCaption(), u"Auto");
        form.Find<platform::TUpDownEdit>("ModEdt")->SetValue(5);
        EXPECT_EQ(form.Params().LineNumberCountBy, 5);
        return true;
    };
    ASSERT_TRUE(ShowLineNumberingDialog(params));
    EXPECT_EQ(params.LineNumberCountBy, 5);
    EXPECT_EQ(params.LineNumberDistance, 0);

    dialogruns::AcceptRun<dialogs::TLineNumForm>() = [](TLineNumForm& form) {
        auto* enable = form.Find<platform::TCheckBox>("EnableChkBx");
        enable->SetChecked(false);
        form.ControlChange(enable);
        EXPECT_FALSE(form.Find<platform::TUpDownEdit>("StartEdt")->Enabled());
        return true;
    };
    ASSERT_TRUE(ShowLineNumberingDialog(params));
    // Unticking writes 0 over the count of 5 from the first run, since the count itself says
    // whether numbering is on.
    EXPECT_EQ(params.LineNumberCountBy, 0);
}

} // namespace
} // namespace dialogs
