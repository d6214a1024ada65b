// The dialog "Imprimer" from its stored layout, headless: how its choices depend on each other and
// what OK accepts.

#include "docwindow/print/DesktopPrintHost.h"
#include "docwindow/print/PrintDialog.h"
#include "docwindow/print/TwoSidedDialogs.h"
#include "docwindow/print/TwoSidedPictures.h"

#include "graphics/Bitmap.h"

#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace docwindow;
using namespace platform;

// Each test builds its dialog with Dialog() first, since the other helpers look controls up in
// m_dialog by their numeric ids. Setting a check box in code already runs the dialog's reaction to
// it; the combo boxes get theirs by an explicit call, as in ChoosePerSheet.
class PrintDialogTest : public uitest::UiTest {
protected:
    // May be called again within a test: Item() then looks in the newer dialog, while references
    // taken earlier still point into the former one. Messages is not emptied in between.
    TPrintDlg& Dialog(int32_t pages = 5, bool selection = false)
    {
        m_dialog = new TPrintDlg(m_owner.get());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // must return a reference.
        EXPECT_TRUE(m_dialog->LayoutStatus.IsOk());
        TPrintDialogInput input;
        input.Pages = pages;
        input.FirstPaper = {11906, 16838};
        host::TPrinterInfo queue;
        queue.Name = u"CorvalenTest";
        queue.State = u"Prête";
        // The order matters to the tests: the PDF printer is chosen by its index, 1, and the queue
        // at index 0 is the one selected at the start.
        input.Printers = {queue, host::PdfFilePrinter()};
        input.Printer = u"CorvalenTest";
        input.HasSelection = selection;
        m_dialog->Init(input);
        // What the dialog has to say ends up in Messages, so a test can compare the exact text, or
        // check that nothing was said.
        m_dialog->Message = [this](std::u16string_view text, bool) {
            Messages.emplace_back(text);
        };
        return *m_dialog;
    }
    // The id must belong to a control of type T. A missing control or another type gives a null
    // pointer, which the check reports with the id but does not stop at.
    template <typename T> T& Item(int32_t id)
    {
        auto* control = dynamic_cast<T*>(m_dialog->Item(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // Reads the list afresh at each call, because the booklet choice changes its entries.
    std::vector<std::u16string> PerSheetItems()
    {
        std::vector<std::u16string> items;
        TComboBox& combo = Item<TComboBox>(1151);
        for (int32_t i = 0; i < combo.Items().Count(); ++i)
            items.push_back(combo.Items().GetW(i));
        return items;
    }
    // The name must match an entry of the current list exactly, so "1 page" cannot be used while
    // booklets are on.
    void ChoosePerSheet(std::u16string_view name)
    {
        TComboBox& combo = Item<TComboBox>(1151);
        combo.SetItemIndex(combo.Items().IndexOfW(name));
        m_dialog->PerSheetChanged();
    }

    TPrintDlg* m_dialog = nullptr;
    std::vector<std::u16string> Messages;
};

TEST_F(PrintDialogTest, BookletsForceTwoSidedAndKeepOnlyEvenPagesPerSide)
{
    Dialog();
    TCheckBox& twoSided = Item<TCheckBox>(1051);
    ASSERT_FALSE(twoSided.Checked());
    EXPECT_EQ(PerSheetItems().size(), 6u);
    // Ticking the booklet box ticks the two-sided box and locks it, as a booklet cannot be printed
    // on one side only. The entry "1 page" leaves the list too, and the label now counts pages on
    // a face instead of on a sheet.
    Item<TCheckBox>(1050).SetChecked(true);
    EXPECT_TRUE(twoSided.Checked());
    EXPECT_FALSE(twoSided.Enabled());
    EXPECT_TRUE(Item<TCheckBox>(1053).Enabled());
    EXPECT_EQ(PerSheetItems(),
              (std::vector<std::u16string>{u"2 pages", u"4 pages", u"8 pages", u"16 pages"}));
    EXPECT_EQ(Item<TLabel>(1103).GetWideCaption(), u"Pages sur une fa&ce :");
    Item<TCheckBox>(1050).SetChecked(false);
    // The box was clear before the booklet choice, so clearing that choice has to bring the clear
    // state back, not just unlock the box.
    EXPECT_FALSE(twoSided.Checked());
    EXPECT_TRUE(twoSided.Enabled());
    EXPECT_EQ(PerSheetItems().size(), 6u);
    EXPECT_EQ(Item<TLabel>(1103).GetWideCaption(), u"Pages par &feuille :");
}

TEST_F(PrintDialogTest, SeveralPagesPerSheetCollateUntilOnePageAgain)
{
    Dialog();
    TCheckBox& collate = Item<TCheckBox>(1041);
    collate.SetChecked(false);
    ChoosePerSheet(u"4 pages");
    EXPECT_TRUE(collate.Checked());
    EXPECT_FALSE(collate.Enabled());
    // Going from 4 pages to 2 must not store the forced tick as if the user had set it. The state
    // to bring back at one page is the one from before the first change, which was clear.
    ChoosePerSheet(u"2 pages");
    ChoosePerSheet(u"1 page");
    EXPECT_FALSE(collate.Checked());
    EXPECT_TRUE(collate.Enabled());
}

TEST_F(PrintDialogTest, OkRefusesABadPageListAndReadsAGoodOne)
{
    TPrintDlg& dialog = Dialog();
    EXPECT_EQ(Item<TRadioButton>(1056).GetWideCaption(), u"&Toutes les pages (5)");
    Item<TRadioButton>(1066).SetChecked(true);
    // A range running backwards is refused with one message, and the dialog stays usable: the same
    // instance accepts a corrected list below.
    Item<TEdit>(1161).SetWideCaption(u"5-3");
    EXPECT_FALSE(dialog.Accept());
    EXPECT_EQ(Messages, (std::vector<std::u16string>{u"Le choix de pages n'est pas correct."}));
    Item<TEdit>(1161).SetWideCaption(u"2, 4-5");
    // Unlike a bad page list, a number of copies that is too large, here beyond 32 bits, does not
    // stop OK. It is cut down to MaxCopies.
    Item<TEdit>(1154).SetWideCaption(u"99999999999");
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.Choices().Ranges, (std::vector<TPageRange>{{1, 1}, {3, 4}}));
    EXPECT_EQ(dialog.Choices().Copies, MaxCopies);
    EXPECT_EQ(dialog.Choices().Printer.Name, u"CorvalenTest");
}

TEST_F(PrintDialogTest, ShownItPrintsEveryPageOnEnterWithTheKeyboardInTheCopies)
{
    TPrintDlg& dialog = Dialog();
    dialog.Show();
    // The activation is delivered by hand, and only after it is the focus checked. Focus arriving
    // in the dialog must not switch the choice from all pages to the page list.
    dialog.Perform(host::WM_ACTIVATE, host::WA_ACTIVE, 0);
    EXPECT_EQ(dialog.ActiveControl(), &Item<TEdit>(1154));
    EXPECT_TRUE(Item<TRadioButton>(1056).Checked()) << "all pages stay chosen";
    EXPECT_FALSE(Item<TRadioButton>(1066).Checked());
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.Choices().Ranges, (std::vector<TPageRange>{{0, 4}}));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(PrintDialogTest, TheSelectionIsChosenOnlyWhenThereIsOne)
{
    Dialog(5, false);
    EXPECT_FALSE(Item<TRadioButton>(1057).Enabled());
    // From here on Item() reaches the second dialog, the one that has a selection.
    TPrintDlg& dialog = Dialog(5, true);
    EXPECT_TRUE(Item<TRadioButton>(1057).Enabled());
    Item<TRadioButton>(1057).SetChecked(true);
    ASSERT_TRUE(dialog.Accept());
    EXPECT_TRUE(dialog.Choices().Selection);
    // Every page of the selection's own document.
    EXPECT_TRUE(dialog.Choices().Ranges.empty());
    // The same dialog is accepted a second time with another choice, so the selection flag must be
    // cleared and the ranges filled again: five pages give {0, 4}.
    Item<TRadioButton>(1056).SetChecked(true);
    ASSERT_TRUE(dialog.Accept());
    EXPECT_FALSE(dialog.Choices().Selection);
    EXPECT_EQ(dialog.Choices().Ranges, (std::vector<TPageRange>{{0, 4}}));
}

TEST_F(PrintDialogTest, TwoSidedAsksThePrinterSettingsOnceAndCancelKeepsTheDialog)
{
    TPrintDlg& dialog = Dialog();
    int32_t asked = 0;
    bool confirm = false;
    // Stands in for the wizard. It fills in the settings even when it then reports a cancel, so
    // the dialog has to go by the returned value and not by changed settings.
    dialog.RunWizard = [&](const std::u16string&, TDuplexSettings& settings) {
        ++asked;
        settings = {false, TBinding::Book, 2};
        return confirm;
    };
    Item<TCheckBox>(1051).SetChecked(true);
    EXPECT_FALSE(dialog.Accept());
    confirm = true;
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.Choices().Duplex, (TDuplexSettings{false, TBinding::Book, 2}));
    // The confirmed answers are now listed under the printer's name.
    EXPECT_EQ(dialog.DuplexList(), "CorvalenTest||002||");
    ASSERT_TRUE(dialog.Accept());
    // Three calls of Accept make two questions: the cancelled one, the confirmed one, and none for
    // the third, which uses the answers already given.
    EXPECT_EQ(asked, 2);
}

TEST_F(PrintDialogTest, ThePdfPrinterAsksForItsFileAndACancelledNameKeepsTheDialog)
{
    TPrintDlg& dialog = Dialog();
    TComboBox& printers = Item<TComboBox>(1139);
    printers.SetItemIndex(1);
    dialog.PrinterChanged();
    std::string name;
    // The lambda reads name at each call, so the test changes the answer between two calls of
    // Accept. Giving up on the name is no error, hence no message.
    dialog.AskPdfName = [&] {
        return name;
    };
    EXPECT_FALSE(dialog.Accept());
    EXPECT_TRUE(Messages.empty());
    name = "/tmp/out.pdf";
    ASSERT_TRUE(dialog.Accept());
    EXPECT_TRUE(dialog.Choices().Printer.IsPdfFile);
    EXPECT_EQ(dialog.Choices().FilePath, "/tmp/out.pdf");
    Item<TCheckBox>(1051).SetChecked(true);
    ASSERT_TRUE(dialog.Accept());
    // The PDF printer prints both sides itself, without a wizard.
    EXPECT_TRUE(dialog.Choices().Duplex.DuplexUnit);
    dynamic_cast<TButton*>(dialog.FindComponent("PropertiesBtn"))->Click();
    // A fatal check, since the next lines index into the vector. A count of one also shows that
    // none of the earlier steps produced a message.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].substr(0, 12), u"Papier : A4,");
    EXPECT_NE(Messages[0].find(u"Recto verso : oui"), std::u16string::npos);
}

} // namespace

namespace {

class TwoSidedDialogsTest : public uitest::UiTest {};

TEST_F(TwoSidedDialogsTest, TheWizardWalksItsPagesAndReturnsTheSettings)
{
    struct TCase {
        const char* Choice;
        std::vector<std::string> Pages; // after each Next
        TDuplexSettings Settings;
    };
    // The first path goes from the main page to the binding page and ends there; the second passes
    // through two pages about how the printer handles paper.
    const TCase cases[] = {
        {"DuplexRadBtn", {"DuplexTabSheet"}, {true, TBinding::Tablet, 0}},
        {"NonDuplexRadBtn", {"NonDuplexTabSheet1", "NonDuplexTabSheet2"}, {false, TBinding::Book, 3}},
    };
    for (const TCase& c : cases) {
        auto* form = new TTwoSidePrnOptFrm(m_owner.get());
        ASSERT_TRUE(form->LayoutStatus.IsOk());
        form->Init(u"Bureau", {});
        EXPECT_EQ(form->Caption(), "\"Bureau\" : options d'impression recto verso");
        EXPECT_FALSE(dynamic_cast<TControl*>(form->FindComponent("BackBtn"))->Enabled());
        dynamic_cast<TRadioButton*>(form->FindComponent(c.Choice))->SetChecked(true);
        // Answers are ticked on all the pages, also on those the path does not visit. The settings
        // must take only the visited ones: the first case ignores the paper answers and gives 0,
        // the second ignores the tablet binding and gives Book.
        for (const char* radio : {"TabletRadBtn", "PrintsToTopRadBtn", "OutputTopPrintedRadBtn"})
            dynamic_cast<TRadioButton*>(form->FindComponent(radio))->SetChecked(true);
        for (const std::string& page : c.Pages) {
            form->Next();
            EXPECT_EQ(form->PageName(), page);
        }
        // On the last page of a path the button reads OK, and the next call of Next() closes the
        // form with a result instead of turning the page.
        EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("NextBtn"))->Caption(), "OK");
        form->Next();
        EXPECT_EQ(form->ModalResult(), ModalResult::Ok);
        EXPECT_EQ(form->Settings(), c.Settings) << c.Choice;
        form->Back();
        // Back() follows the path actually taken: the two-page path returns to its first paper
        // page, the short one to the main page.
        EXPECT_EQ(form->PageName(), c.Pages.size() == 2 ? "NonDuplexTabSheet1" : "MainTabSheet");
    }
}

TEST_F(TwoSidedDialogsTest, ThePromptNamesTheSheetsAndTheFaceToTurn)
{
    auto* form = new TTwoSidePrintFrm(m_owner.get());
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    // The arguments after the printer's name are the number of sheets and the pass: 1 asks for
    // blank paper, 2 for the printed sheets to be put back.
    form->Init(u"Bureau", 3, 1, {});
    EXPECT_EQ(form->Text(),
              u"Veuillez placer 3 feuille(s) vierge(s) dans le bac d'alimentation de votre imprimante, "
              u"puis appuyez sur OK.");
    form->Init(u"Bureau", 3, 2, {false, TBinding::Book, 1});
    EXPECT_EQ(form->Text(), u"Quand le lot de 3 page(s) aura été imprimé, veuillez le replacer dans le bac "
                            u"d'alimentation, côté non imprimé dirigé vers le HAUT. Puis, appuyez sur OK.");
    // A single sheet has its own wording in the second pass, so only fragments are compared. With
    // default settings the blank side goes down, where the 1 above turned it up.
    form->Init(u"Bureau", 1, 2, {});
    EXPECT_NE(form->Text().find(u"premier côté sera achevée"), std::u16string::npos);
    EXPECT_NE(form->Text().find(u"vers le BAS."), std::u16string::npos);
}

TEST_F(TwoSidedDialogsTest, EachPageShowsThePictureOfItsCheckedAnswer)
{
    namespace pic = twosidedpicture;
    auto* form = new TTwoSidePrnOptFrm(m_owner.get());
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    form->Init(u"Bureau", {});
    const auto check = [&](const char* radio) {
        dynamic_cast<TRadioButton*>(form->FindComponent(radio))->SetChecked(true);
    };
    struct TCase {
        const char* Page;
        const char* Radio;
        uint32_t Bits;
    };
    // Next() is not called in this test: the form stays on its first page and the other pages are
    // asked for by name. As the cases share one form, a newly ticked answer must also remove the
    // bits of the one before it.
    const TCase cases[] = {
        {"MainTabSheet", "NonDuplexRadBtn", pic::UpperFace},
        {"MainTabSheet", "DuplexRadBtn", pic::UpperFace | pic::LowerFace},
        {"NonDuplexTabSheet1", "PrintsToTopRadBtn", pic::UpperFace},
        {"NonDuplexTabSheet1", "PrintsToBtmRadBtn", pic::LowerFace},
        {"NonDuplexTabSheet2", "OutputTopPrintedRadBtn", pic::OutputFaceUp | pic::OutputSheets},
        {"NonDuplexTabSheet2", "OutputTopBlankRadBtn", pic::OutputSheets},
        {"DuplexTabSheet", "BookRadBtn", pic::BookBinding},
        {"DuplexTabSheet", "TabletRadBtn", pic::TabletBinding},
    };
    for (const TCase& c : cases) {
        check(c.Radio);
        EXPECT_EQ(form->PictureBits(c.Page), c.Bits) << c.Radio;
    }
    auto* prompt = new TTwoSidePrintFrm(m_owner.get());
    prompt->Init(u"Bureau", 2, 1, {});
    EXPECT_EQ(prompt->PictureBits(), pic::BlankSheets);
    // The picture agrees with the text of the prompt: the value 1 shows the blank side up, 0 shows
    // it down. The first pass shows neither.
    prompt->Init(u"Bureau", 2, 2, {false, TBinding::Book, 1});
    EXPECT_EQ(prompt->PictureBits(), pic::BlankSheets | pic::BlankSideUp);
    prompt->Init(u"Bureau", 2, 2, {false, TBinding::Book, 0});
    EXPECT_EQ(prompt->PictureBits(), pic::BlankSheets | pic::BlankSideDown);
}

TEST_F(TwoSidedDialogsTest, EveryAnswerDrawsAPictureOfItsOwn)
{
    namespace pic = twosidedpicture;
    // These are the ten distinct combinations that the test above expects from the wizard and the
    // prompt.
    const uint32_t sets[] = {pic::UpperFace,
                             pic::UpperFace | pic::LowerFace,
                             pic::LowerFace,
                             pic::OutputFaceUp | pic::OutputSheets,
                             pic::OutputSheets,
                             pic::BookBinding,
                             pic::TabletBinding,
                             pic::BlankSheets,
                             pic::BlankSheets | pic::BlankSideUp,
                             pic::BlankSheets | pic::BlankSideDown};
    // Maps the complete pixels of a picture to the bits that drew it, so that two sets drawing the
    // same picture meet at one key.
    std::map<std::vector<uint32_t>, uint32_t> seen;
    for (const uint32_t bits : sets) {
        graphics::TBitmap bitmap;
        bitmap.SetSize(120, 80);
        DrawTwoSidedPicture(bitmap.Canvas(), host::TRect{0, 0, 120, 80}, bits);
        std::vector<uint32_t> pixels;
        size_t inked = 0;
        for (int32_t y = 0; y < 80; ++y)
            for (int32_t x = 0; x < 120; ++x) {
                // Drops the top byte, which is not part of the colour, so it counts neither as ink
                // nor as a difference between pictures.
                const uint32_t pixel = bitmap.ScanLine(y)[x] & 0xFFFFFF;
                pixels.push_back(pixel);
                inked += pixel != 0xFFFFFF;
            }
        EXPECT_GT(inked, 300u) << bits;
        // The upper limit is 120 * 80 * 3 / 4 = 7200 of 9600 pixels; with the lower one it catches
        // both an empty picture and one filled all over.
        EXPECT_LT(inked, 120u * 80u * 3 / 4) << bits << ": the ground stays white";
        // emplace leaves an existing entry alone, so on a clash the iterator still gives the
        // earlier bits and the message can name both sets.
        const auto [it, fresh] = seen.emplace(pixels, bits);
        EXPECT_TRUE(fresh) << bits << " draws as " << it->second;
    }
}

} // namespace

namespace {

// The PDF file is first offered under the document's own name, beside it.
TEST(ProposedPdfNameTest, TheDocumentsNameWithTheExtensionPdf)
{
    struct TCase {
        const char* Name;
        std::u16string Document, Proposed;
    };
    // Only the last dot of the file name counts. Cutting at the last dot of the whole path would
    // turn /tmp/v1.0/notes into /tmp/v1.pdf, and cutting at the first dot of the name would lose
    // the 2026.
    const TCase cases[] = {
        {"a saved letter", u"/home/anne/Documents/lettre.docx", u"/home/anne/Documents/lettre.pdf"},
        {"two dots", u"/tmp/devis.2026.rtf", u"/tmp/devis.2026.pdf"},
        {"no extension", u"/tmp/notes", u"/tmp/notes.pdf"},
        {"a dot in the folder only", u"/tmp/v1.0/notes", u"/tmp/v1.0/notes.pdf"},
        {"a new document", u"", u"Document.pdf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(docwindow::ProposedPdfName(c.Document), c.Proposed);
    }
}

} // namespace
