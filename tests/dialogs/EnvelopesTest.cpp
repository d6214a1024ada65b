// "Enveloppes": the sizes recognised, damaged options repaired, where each feed puts the envelope,
// the checks before printing or attaching, the form, and envelopes attached in one undo step.

#include "dialogs/tools/Envelopes.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FontFormat.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TValEdit.h"
#include "model/Units.h"
#include "model/TCharFormat.h"
#include "editing/Services.h"
#include "host/base/Utf.h"
#include "editing/StructureServices.h"
#include "editing/Undo.h"
#include "files/Loader.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TStyle.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string_view>

using namespace dialogs;

namespace {

// Both sides must be within 20 twips of the row, inclusive. For C6, 9204 x 6443 is exactly 20 away
// on both sides and matches, while 9205 is 21 away and gives -1. 6463 x 9184 is the same envelope
// turned round and finds the same row.
TEST(EnvelopeSizesTest, ASizeMatchesItsRowWithin20TwipsEitherWayRound)
{
    const int32_t c6 = 3;
    EXPECT_STREQ(EnvelopeSizes()[c6].Name, "Env. C6 (162 x 114 mm)");
    struct TCase {
        int32_t Width, Height, Row;
    };
    const TCase cases[] = {{9184, 6463, c6}, {9200, 6450, c6}, {6463, 9184, c6}, {9204, 6443, c6},
                           {9205, 6463, -1}, {9300, 6463, -1}, {13680, 5940, 16}};
    for (const TCase& c : cases)
        EXPECT_EQ(FindEnvelopeSize(c.Width, c.Height), c.Row) << c.Width << " x " << c.Height;
    // The form tests below depend on this count: their size list has 22 entries, or 23 while the
    // custom entry shows.
    EXPECT_EQ(EnvelopeSizes().size(), 22u);
}

TEST(EnvelopeOptionsTest, ValuesOutsideTheirRangesGoBackToTheirDefaults)
{
    // The values sit just outside their limits where the limit matters: 3999 is one hundredth of a
    // percent under the recipient's 40 %, and 2001 is one over the sender's 20 %. DaLeft at 8000
    // is in range and shows that a repair leaves good values alone.
    platform::TEnvelopeOptions options;
    options.Width = 100;
    options.Height = 40000;
    options.DaTop = 3999;
    options.RaTop = 2001;
    options.DaLeft = 8000;
    options.Flags = {2, 9, 1, 0};
    RepairEnvelopeOptions(options);
    EXPECT_EQ(options.Width, 9184);
    EXPECT_EQ(options.Height, 6463);
    EXPECT_EQ(options.DaTop, 5000) << "the recipient never starts above 40 %";
    EXPECT_EQ(options.RaTop, 1000) << "the sender never starts below 20 %";
    EXPECT_EQ(options.DaLeft, 8000);
    // Flags[0] is the omit box, Flags[1] the feed counted from 0, and Flags[2] the face up choice.
    // 2 and 9 are out of range and go back to 0 and 5, while the valid 1 is kept.
    EXPECT_EQ(options.Flags[0], 0);
    EXPECT_EQ(options.Flags[1], 5);
    EXPECT_EQ(options.Flags[2], 1);
}

TEST(EnvelopeFeedTest, EachFeedPutsTheEnvelopeInItsPlace)
{
    const host::TSize page{1000, 1400}, envelope{600, 300};
    struct TCase {
        int32_t Feed;
        bool FaceUp;
        host::TPoint At;
    };
    // With a page of 1000 x 1400 and an envelope of 600 x 300, the spare room is 400 across and
    // 1100 down. Feeds 0, 1 and 2 sit at the top at the left, the middle (400 / 2 = 200) and the
    // right. Feeds 3 to 5 sit at the left edge: 4 is halfway down (1100 / 2 = 550), while 3 and 5
    // go to opposite ends and swap them when the face is turned.
    const TCase cases[] = {{0, true, {0, 0}},     {1, true, {200, 0}}, {2, false, {400, 0}},
                           {3, true, {0, 1100}},  {3, false, {0, 0}},  {4, true, {0, 550}},
                           {5, false, {0, 1100}}, {5, true, {0, 0}}};
    for (const TCase& c : cases) {
        const host::TPoint at = EnvelopeFeedOffset(c.Feed, c.FaceUp, page, envelope);
        EXPECT_EQ(at.X, c.At.X) << c.Feed << c.FaceUp;
        EXPECT_EQ(at.Y, c.At.Y) << c.Feed << c.FaceUp;
    }
}

TEST(EnvelopeCheckTest, TheChecksComeInTheirOrder)
{
    TEnvelopeRequest request;
    // Spaces and line ends alone count as no recipient. The sender is missing too at this point,
    // so the control named shows that the recipient is checked first.
    request.Recipient = u" \r\n";
    EXPECT_STREQ(CheckEnvelope(request).Control, "DelivAddrMemo");
    request.Recipient = u"M. Martin\r\n1 rue Basse";
    EXPECT_EQ(CheckEnvelope(request).Message,
              "Veuillez spécifier un expéditeur, ou bien cocher la case \"Omettre\".");
    request.OmitSender = true;
    EXPECT_TRUE(CheckEnvelope(request).Message.empty());
    // In mode 2 the recipients come from the Addresses list, so the recipient still typed in the
    // request does not help and the empty list is refused.
    request.Mode = 2;
    EXPECT_EQ(CheckEnvelope(request).Message,
              "Aucune adresse n'est sélectionnée. Veuillez sélectionner des adresses et recommencer.");
    request.Addresses = {{u"Martin", u"M. Martin"}};
    EXPECT_TRUE(CheckEnvelope(request).Message.empty());
}

class EnvelopeFormTest : public editing::TEditingFixture {
protected:
    void SetUp() override
    {
        // The option records are shared by the whole program, so without the reset a size, feed or
        // sender left by one test would change what the next one opens with.
        platform::ResetOptionRecords();
        // No address book: a recipient offered to the books is asked about, never found elsewhere.
        platform::EnvelopeOptions().AddressBookFolder = host::Utf8ToUtf16(
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/pas-de-carnets/");
    }
    void TearDown() override
    {
        // ShowRun is a global hook and the tests fill it with lambdas that capture their locals by
        // reference. Putting the plain ShowModal runner back keeps a later dialog from calling
        // into variables that are gone.
        dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [](TEnvelopeForm& form) {
            form.ShowModal();
        };
    }
    // Holds the texts of the warnings raised by the form, so that tests can check both their
    // number and their wording.
    dialogstest::TRecordedBoxes Boxes;
};

TEST_F(EnvelopeFormTest, TheFormShowsTheSizeAndTheSenderAndRefusesAnEmptyRecipient)
{
    // The stored sender is one line with "|" between the address lines; the memo shows a line
    // break in its place.
    platform::EnvelopeOptions().RetAddr = u"Claire Dubois|2 place Verte";
    // 9300 is 116 twips away from C6's 9184, well past the 20 allowed, so the form opens on the
    // custom entry.
    platform::EnvelopeOptions().Width = 9300;
    TEnvelopeShell shell;
    int32_t attached = 0;
    // Counts the requests for a document: a refused envelope must stop before the target is even
    // asked for.
    shell.AttachTarget = [&]() -> model::TDoc* {
        ++attached;
        return Doc;
    };
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [&](TEnvelopeForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* combo = form.Find<platform::TComboBox>("SizeCmbBx");
        // The 22 rows of the table plus the custom entry, which is there because the width matches
        // none of them.
        EXPECT_EQ(combo->Items().Count(), 23);
        EXPECT_EQ(combo->Items().GetW(combo->ItemIndex()), u"Taille personnalisée");
        combo->SetItemIndex(3);
        // The handler is called by hand after the index is set, in place of the user's choice. It
        // is what writes the row's size into the options and drops the custom entry.
        combo->OnChange(combo);
        EXPECT_EQ(combo->Items().Count(), 22) << "the custom entry goes once a row matches";
        EXPECT_EQ(platform::EnvelopeOptions().Width, 9184);
        EXPECT_EQ(form.Find<platform::TEdit>("RetAddrMemo")->GetWideCaption(),
                  u"Claire Dubois\n2 place Verte");
        auto* omit = form.Find<platform::TCheckBox>("OmitChkBx");
        omit->SetChecked(true);
        omit->OnClick(omit);
        EXPECT_TRUE(form.Find<platform::TEdit>("RetAddrMemo")->ReadOnly());
        // One handler serves both ways out of the dialog, and the button passed as sender tells
        // attaching from printing. The recipient is still empty here, so the result stays None and
        // the dialog remains open.
        form.OKBtnClick(form.Find<platform::TButton>("AddToDocBtn"));
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::None);
    };
    ShowEnvelopes(shell);
    EXPECT_EQ(attached, 0);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Cette valeur ne peut pas être vide");
    // The omit box reaches the options although the envelope was refused, so this choice does not
    // wait for a successful OK.
    EXPECT_EQ(platform::EnvelopeOptions().Flags[0], 1) << "the omit box is kept";
}

/// The envelope answers of the structure tools as the program gives them; the rest does nothing.
class TEnvelopeTools final : public editing::TStructureTools {
public:
    // Installs itself for the structure tools and the file services for the model, which the
    // styles need to be written and read as RTF. Tests declare this object before the shell and
    // before running the form, so it outlives both.
    TEnvelopeTools()
    {
        editing::Services().Install(this);
        model::Services().Install(&files::FileServices());
    }
    // Uninstalls in the reverse order of the constructor, so that no service stays registered with
    // a pointer to a destroyed object.
    ~TEnvelopeTools() override
    {
        model::Services().Uninstall(&files::FileServices());
        editing::Services().Uninstall(this);
    }
    editing::TEnvelopeSettings EnvelopeSettings() override { return EnvelopeSettingsFromOptions(); }
    model::TDoc* LoadEnvelopeStyleDocument() override { return dialogs::LoadEnvelopeStyleDocument(); }
    int32_t ShowManualHyphenation(std::u16string_view, model::TLanguageId, const std::vector<int32_t>&,
                                  int32_t, int32_t) override
    {
        return editing::ManualHyphenation::Cancel;
    }
    bool ChecksSpellingWhileTyping() override { return false; }
    void SetChecksSpellingWhileTyping(bool) override {}
    bool InsertDroppedFiles(model::TDoc&, const std::vector<std::u16string>&) override { return false; }
    void AddRecentDocument(std::u16string_view) override {}
    void AddRecentPicture(std::u16string_view) override {}
};

// The size and position boxes: what is typed goes into the options when it is a valid number (the
// size in the display unit, the positions in hundredths of a percent within their ranges); a size that
// matches no row shows "Taille personnalisée", a row chosen writes its size into the boxes; each
// position's label gives its length; a number out of range keeps the dialog open on its warning.
TEST_F(EnvelopeFormTest, TheSizeAndPositionBoxesKeepTheOptions)
{
    struct TCase {
        const char* Name;
        const char* Box;
        std::u16string Typed;
        // A function rather than a value, because the option has to be read after the box has been
        // typed in.
        std::function<int32_t()> Option;
        int32_t Expected;
        const char* Label; ///< the label that follows, "" for none
        bool Custom;       ///< "Taille personnalisée" shows afterwards
    };
    // A reference to the shared record, not a copy: the form writes to that record and the cases
    // read the result through it.
    platform::TEnvelopeOptions& options = platform::EnvelopeOptions();
    // The cases run in order on one open form and build on one another. The width typed first
    // already matches no row, so the custom entry still shows in the later cases that touch
    // positions alone. 35,5 typed is kept as 3550 hundredths of a percent. 30 would be 3000, under
    // the recipient's minimum of 4000, so DaTop keeps its default of 5000.
    const TCase cases[] = {
        {"a width of its own", "WidthUpDnEdt", u"15", [&] { return options.Width; },
         model::UnitsToTwips(1500), "", true},
        {"a height of its own", "HeightUpDnEdt", u"10", [&] { return options.Height; },
         model::UnitsToTwips(1000), "", true},
        {"the recipient's left", "DelivAddrLeftUpDnEdt", u"35,5", [&] { return options.DaLeft; }, 3550,
         "DelivAddrLeftLbl2", true},
        {"the recipient's top below 40 % is refused", "DelivAddrTopUpDnEdt", u"30",
         [&] { return options.DaTop; }, 5000, "DelivAddrTopLbl2", true},
        {"the sender's top", "RetAddrTopUpDnEdt", u"15", [&] { return options.RaTop; }, 1500,
         "RetAddrTopLbl2", true},
    };
    TEnvelopeShell shell;
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [&](TEnvelopeForm& form) {
        ASSERT_TRUE(form.LayoutStatus.IsOk());
        auto* combo = form.Find<platform::TComboBox>("SizeCmbBx");
        // After the reset the options hold the default 9184 x 6463, which is the C6 row, so the
        // custom entry shown later comes from the typing.
        EXPECT_EQ(combo->Items().GetW(combo->ItemIndex()), u"Env. C6 (162 x 114 mm)");
        EXPECT_EQ(form.Find<platform::TLabel>("DelivAddrLeftLbl2")->GetWideCaption(),
                  EnvelopePositionText(9184, 4000, true));
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            auto* box = form.Find<platform::TUpDownEdit>(c.Box);
            ASSERT_NE(box, nullptr);
            box->SetWideCaption(c.Typed);
            // Typed sizes are converted to twips, so one twip is allowed for rounding.
            EXPECT_NEAR(c.Option(), c.Expected, 1);
            if (*c.Label) {
                // A left position is a share of the envelope's width and a top position a share of
                // its height. The label's name tells which one applies, and the length is worked
                // out from the size typed in the earlier cases.
                const bool across = std::string_view(c.Label).find("Left") != std::string_view::npos;
                EXPECT_EQ(form.Find<platform::TLabel>(c.Label)->GetWideCaption(),
                          EnvelopePositionText(across ? options.Width : options.Height, c.Option(), across));
            }
            // Compares two truth values, so a custom entry that shows when it should not fails as
            // well as one that is missing.
            EXPECT_EQ(combo->Items().GetW(combo->ItemIndex()) == u"Taille personnalisée", c.Custom);
        }
        // The refused top keeps the dialog open with the range's warning.
        form.Find<platform::TEdit>("DelivAddrMemo")->SetWideCaption(u"M. Martin");
        // With a recipient typed and the sender omitted, the address checks have nothing to
        // refuse. What keeps the dialog open is the 30 still standing in the recipient's top box.
        form.Find<platform::TCheckBox>("OmitChkBx")->SetChecked(true);
        form.OKBtnClick(form.Find<platform::TButton>("AddToDocBtn"));
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::None);
        ASSERT_FALSE(Boxes.Texts.empty());
        // rfind with position 0 tests how the text begins, which leaves the limits named in the
        // message out of the comparison.
        EXPECT_EQ(Boxes.Texts.back().rfind("Le nombre doit être compris entre", 0), 0u);
        // A row chosen: its size in the options and in the boxes.
        combo->SetItemIndex(16);
        // Choosing a row works the other way from typing: the handler fills the options from the
        // table and then the boxes, and the custom entry goes, which brings the list back to 22.
        combo->OnChange(combo);
        EXPECT_EQ(options.Width, 13680);
        EXPECT_EQ(options.Height, 5940);
        // The box holds the size as a number in the display unit, so reading it back in twips can
        // be a few twips off; the option itself is exact.
        EXPECT_NEAR(form.Find<platform::TUpDownEdit>("WidthUpDnEdt")->GetTwips(), 13680, 6);
        EXPECT_NEAR(form.Find<platform::TUpDownEdit>("HeightUpDnEdt")->GetTwips(), 5940, 6);
        EXPECT_EQ(combo->Items().Count(), 22);
    };
    ShowEnvelopes(shell);
}

// "&Police..." runs the font dialog on the recipient's address style; what it gives is kept with both
// styles as one line of RTF, which the next envelope reads.
TEST_F(EnvelopeFormTest, TheAddressFontIsKeptAsOneLineOfRtf)
{
    TEnvelopeTools tools;
    // The fixture's TearDown puts back the ShowRun hook alone, so this test must keep the font
    // dialog's runner and restore it itself once the form has run.
    const auto keptRunner = dialogruns::AcceptRun<dialogs::TFontFormatForm>();
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = [](TFontFormatForm& form) {
        // Sizes are in half points, so 32 is 16 points. Returning true stands for OK in the font
        // dialog.
        form.Editor().SetSizeHalfPoints(32);
        return true;
    };
    TEnvelopeShell shell;
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [](TEnvelopeForm& form) {
        // 36 is the built-in number of the recipient's address style and 37 that of the sender's.
        // The form is not shown modally: the runner calls the edit directly and returns.
        form.EditAddressFont(36);
    };
    ShowEnvelopes(shell);
    dialogruns::AcceptRun<dialogs::TFontFormatForm>() = keptRunner;
    const std::string& stored = platform::EnvelopeOptions().AddrFont;
    ASSERT_FALSE(stored.empty());
    // The value has to stay on one line, so the RTF must be stored without the line breaks an RTF
    // writer may put in.
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
    // Reading the styles back through the loader checks the whole way round, from dialog to option
    // to document. The document belongs to the caller, which destroys it at the end.
    model::TDoc* styles = LoadEnvelopeStyleDocument();
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->Styles().At(styles->Styles().IndexOfBuiltIn(36)).CharFormat[model::CharAttr::Size], 32);
    // 20 half points is 10 points. Both styles travel in the same RTF, so changing one must not
    // disturb the other.
    EXPECT_EQ(styles->Styles().At(styles->Styles().IndexOfBuiltIn(37)).CharFormat[model::CharAttr::Size], 20)
        << "the sender's style stays";
    model::DestroyDocument(styles);
}

TEST_F(EnvelopeFormTest, TheAddressStylesFallBackToTheBuiltInOnesWhenTheStoredOnesAreDamaged)
{
    TEnvelopeTools tools;
    // The group is never closed and holds no address style, so the loader has nothing it can use.
    platform::EnvelopeOptions().AddrFont = "{\\rtf1 pas de styles";
    model::TDoc* styles = LoadEnvelopeStyleDocument();
    ASSERT_NE(styles, nullptr);
    EXPECT_GE(styles->Styles().IndexOfBuiltIn(36), 0);
    EXPECT_GE(styles->Styles().IndexOfBuiltIn(37), 0);
    // The damaged text is also cleared from the options, so the next load starts from the built-in
    // styles instead of failing on the same text again.
    EXPECT_TRUE(platform::EnvelopeOptions().AddrFont.empty());
    model::DestroyDocument(styles);
}

TEST_F(EnvelopeFormTest, TwoRecipientsMakeTwoSectionsThatOneUndoRemoves)
{
    TEnvelopeTools tools;
    SetText({u"Lettre"});
    // The sections are counted before and compared as a difference, so the test does not depend on
    // how many the fixture's document starts with.
    const int32_t sections = Doc->Sections().Count();
    TEnvelopeRequest request;
    // Mode 2 takes its recipients from the list: two addresses must add two sections, one for each
    // envelope.
    request.Mode = 2;
    request.Addresses = {{u"Martin", u"M. Martin\n1 rue Basse"}, {u"Durand", u"Mme Durand\n3 rue Haute"}};
    request.OmitSender = true;
    BuildEnvelopes(*Doc, request, false);
    EXPECT_EQ(Doc->Sections().Count(), sections + 2);
    // A single undo must remove both sections and give the letter's text back, which holds only if
    // the whole build is recorded as one step.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Sections().Count(), sections);
    EXPECT_EQ(Text(), u"Lettre");
}

/// A letter on page 0 and two envelopes on pages 1 and 2, as the view lists their pages.
class EnvelopePagesTest : public EnvelopeFormTest {
protected:
    void SetUp() override
    {
        EnvelopeFormTest::SetUp();
        SetText({u"Lettre", u"M. Martin", u"1 rue Basse", u"Mme Durand", u"3 rue Haute"});
        // A plain style on the letter and an envelope address style on paragraphs 1 to 4.
        model::TStyleList& styles = Doc->Styles();
        // -1 makes a style with no built-in number, so the letter's paragraph cannot be taken for
        // an envelope; 36 is the recipient's address style by which envelopes are recognised.
        for (int32_t id : {-1, 36}) {
            auto style = std::make_unique<model::TStyle>(&styles);
            style->BuiltInId = id;
            style->Name = id < 0 ? u"Lettre simple" : u"envelope address";
            styles.Add(std::move(style));
        }
        // Paragraph formats refer to a style by its index in the list. The indexes are looked up
        // after both styles are added, because the document may already hold styles of its own.
        int32_t plain = -1, address = -1;
        for (int32_t i = 0; i < styles.Count(); ++i) {
            if (styles.At(i).Name == u"Lettre simple")
                plain = i;
            if (styles.At(i).BuiltInId == 36)
                address = i;
        }
        ASSERT_GE(plain, 0);
        ASSERT_GE(address, 0);
        // Paragraph 0 is the letter. Paragraphs 1 and 2 make the first envelope, 3 and 4 the
        // second.
        for (int32_t p = 0; p < 5; ++p)
            Doc->Paragraph(p)->Format().Style = p == 0 ? plain : address;
        ModelView.Pages = 3;
        // Each pair is a page and the first paragraph on it: page 1 starts at paragraph 1 and page
        // 2 at paragraph 3. Paragraphs 2 and 4 are therefore on pages 1 and 2. These pairs must
        // stay in step with the text set above.
        ModelView.Boxes = {{0, 0}, {1, 1}, {2, 3}};
        Secondenvelope = 3;
    }
    int32_t Secondenvelope = -1;
    // A member rather than a local, so the services are installed before SetUp runs and stay so
    // until TearDown is over.
    TEnvelopeTools Tools;
};

TEST_F(EnvelopePagesTest, TheEnvelopesToPrintAreTheSelectionsOrTheCaretsOrThoseAtTheEnd)
{
    // The caret in the letter, no selection: the caret goes to the envelopes at the end.
    Doc->Select().ClearSelection(0);
    Doc->Select().Caret = {};
    // The arguments after the boxes are the number of pages and the page the caret is on. The
    // search goes to the end of the document, so it finds page 2 alone although page 1 holds an
    // envelope too.
    TEnvelopePrintRange found = FindEnvelopesToPrint(*Doc, ModelView.Boxes, 3, 0);
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.FirstPage, 2);
    EXPECT_EQ(found.LastPage, 2);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, Doc->LastParagraphOfStory(model::TStory::Main));

    // On an envelope's page: that page.
    found = FindEnvelopesToPrint(*Doc, ModelView.Boxes, 3, 1);
    // The search before moved the caret to the last paragraph, on page 2, yet the answer is page
    // 1: the page passed in decides here, not the caret's paragraph.
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.FirstPage, 1);

    // A selection from the letter to the second envelope: every page it touches.
    Doc->Select().SetSelection(0, 0, Secondenvelope, 1, 0);
    // The selection runs from paragraph 0 to paragraph 3, so it covers pages 0 to 2. The letter's
    // page is included although it holds no envelope, since one touched envelope is enough for the
    // whole range to be taken.
    found = FindEnvelopesToPrint(*Doc, ModelView.Boxes, 3, 0);
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.FirstPage, 0);
    EXPECT_EQ(found.LastPage, 2);

    // A selection within the letter holds no envelope, and the caret stays.
    Doc->Select().SetSelection(0, 0, 0, 3, 0);
    // With a selection there is no falling back to the envelopes at the end, which is what moved
    // the caret in the first case.
    const int32_t caret = Doc->Select().Caret.Paragraph;
    found = FindEnvelopesToPrint(*Doc, ModelView.Boxes, 3, 0);
    EXPECT_FALSE(found.Found);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, caret);
}

TEST_F(EnvelopePagesTest, ModeThreeIsChosenWhenEnvelopesAreFoundAndPrintsThemWithTheFeedAndFaceClicked)
{
    // With no selection and the caret in the letter, the form finds the envelope on page 2 when it
    // opens. That is why mode 3 is enabled and already chosen.
    Doc->Select().ClearSelection(0);
    Doc->Select().Caret = {};
    TEnvelopeShell shell;
    shell.ActiveDocument = [this] {
        return Doc;
    };
    std::vector<int32_t> painted;
    // Records the picture numbers instead of drawing, so the test can tell which feed and face a
    // box was painted for.
    shell.PaintPicture = [&](graphics::TCanvas&, const host::TRect&, int32_t picture) {
        painted.push_back(picture);
    };
    std::vector<TEnvelopePrint> printed;
    // Mode 3 prints pages of the open document itself, so the document received must be the
    // fixture's own.
    shell.Print = [&](model::TDoc& doc, const TEnvelopePrint& print) {
        EXPECT_EQ(&doc, Doc);
        printed.push_back(print);
        return true;
    };
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [&](TEnvelopeForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* third = form.Find<platform::TRadioButton>("AddresseeRadBtn3");
        EXPECT_TRUE(third->Enabled());
        EXPECT_TRUE(third->Checked());
        // The compact arrangement: no addresses, no size, no attaching; the feeds under the modes.
        EXPECT_FALSE(form.Find<platform::TControl>("RetAddrMemo")->Visible());
        EXPECT_FALSE(form.Find<platform::TControl>("AddToDocBtn")->Visible());
        auto* group = form.Find<platform::TControl>("FeedGrpBx");
        EXPECT_EQ(group->Left(), third->Left());
        EXPECT_GT(group->Top(), third->BoundsRect().Bottom);
        // Taken while the compact arrangement is in place, to be compared once the full one is
        // back.
        const int32_t compactHeight = form.ClientHeight();
        // The fifth feed and the face up chosen by a click.
        auto* feed5 = form.Find<platform::TPaintBox>("Feed5LstBx");
        // The boxes are numbered from 1 and the feeds from 0, so "Feed5LstBx" stands for feed 4 in
        // the options and in what is printed.
        feed5->OnClick(feed5);
        auto* up = form.Find<platform::TRadioButton>("FaceUpRadBtn");
        up->SetChecked(true);
        EXPECT_TRUE(form.Find<platform::TRadioButton>("AddresseeRadBtn3")->Checked()) << "a group of its own";
        // Painting is asked for by hand after the face has changed, so the last picture recorded
        // must be the one for feed 4 with the face up.
        feed5->OnPaint(feed5);
        // Back to one recipient: the design-time arrangement.
        auto* first = form.Find<platform::TRadioButton>("AddresseeRadBtn1");
        first->SetChecked(true);
        EXPECT_TRUE(form.Find<platform::TControl>("AddToDocBtn")->Visible());
        EXPECT_GT(group->Left(), first->BoundsRect().Left + first->Width() / 2);
        EXPECT_GT(form.ClientHeight(), compactHeight + 100);
        // Mode 3 has to be chosen again before printing: in mode 1 the empty recipient would be
        // refused and the dialog would stay open.
        third->SetChecked(true);
        form.OKBtnClick(form.Find<platform::TButton>("PrintBtn"));
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
    };
    ShowEnvelopes(shell);
    EXPECT_EQ(platform::EnvelopeOptions().Flags[1], 4);
    EXPECT_EQ(platform::EnvelopeOptions().Flags[2], 1);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), EnvelopeFeedPicture(4, true));
    ASSERT_EQ(printed.size(), 1u);
    // The same page 2 that FindEnvelopesToPrint gives for a caret in the letter, so the range
    // found on opening reaches the printer unchanged.
    EXPECT_EQ(printed[0].FirstPage, 2);
    EXPECT_EQ(printed[0].LastPage, 2);
    EXPECT_EQ(printed[0].Feed, 4);
    EXPECT_TRUE(printed[0].FaceUp);
    EXPECT_TRUE(Boxes.Texts.empty()) << "mode 3 checks no address";
}

// "&Joindre au document": the size the boxes or the list give is the paper of the envelope's own
// section at the document's end, the long side across, without margins.
TEST_F(EnvelopeFormTest, TheSizeChosenIsThePaperOfTheEnvelopeAttached)
{
    struct TCase {
        const char* Name;
        std::u16string Width, Height; ///< typed in the boxes; empty: the list's row
        int32_t Row;
        int32_t PaperWidth, PaperHeight;
    };
    const TCase cases[] = {
        {"a size of the user's own", u"15", u"10", -1, model::UnitsToTwips(1500), model::UnitsToTwips(1000)},
        {"a row of the list", u"", u"", 11, 12472, 6236},
    };
    TEnvelopeTools tools;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the default options, otherwise the size and the omit box of the
        // case before would still be in place when the form opens.
        platform::ResetOptionRecords();
        SetText({u"Une lettre"});
        // The section ranges are brought up to date after the text is replaced, and again after
        // attaching, so that both counts and the search by paragraph see the current document.
        Doc->Sections().UpdateSectionRanges();
        const int32_t sections = Doc->Sections().Count();
        TEnvelopeShell shell;
        shell.AttachTarget = [this] {
            return Doc;
        };
        dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [&](TEnvelopeForm& form) {
            ASSERT_TRUE(form.LayoutStatus.IsOk());
            form.Find<platform::TEdit>("DelivAddrMemo")->SetWideCaption(u"M. Martin\n1 rue Basse");
            form.Find<platform::TCheckBox>("OmitChkBx")->SetChecked(true);
            // Row -1 stands for a size typed in the boxes; otherwise the row is chosen and its
            // handler called, as the user's choice would do.
            if (c.Row >= 0) {
                auto* combo = form.Find<platform::TComboBox>("SizeCmbBx");
                combo->SetItemIndex(c.Row);
                combo->OnChange(combo);
            } else {
                form.Find<platform::TUpDownEdit>("WidthUpDnEdt")->SetWideCaption(c.Width);
                form.Find<platform::TUpDownEdit>("HeightUpDnEdt")->SetWideCaption(c.Height);
            }
            form.OKBtnClick(form.Find<platform::TButton>("AddToDocBtn"));
            EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
        };
        ShowEnvelopes(shell);
        Doc->Sections().UpdateSectionRanges();
        ASSERT_EQ(Doc->Sections().Count(), sections + 1);
        // The envelope is attached at the end, so the section that holds the last paragraph of the
        // main text is the new one.
        const model::TSection* envelope =
            Doc->Sections().PageSectionOfParagraph(Doc->LastParagraphOfStory(model::TStory::Main));
        ASSERT_NE(envelope, nullptr);
        // Row 11 gives 12472 x 6236, with the width the longer side. One twip is allowed for the
        // sizes that were converted from the display unit.
        EXPECT_NEAR(envelope->PageParams.PaperWidth, c.PaperWidth, 1);
        EXPECT_NEAR(envelope->PageParams.PaperHeight, c.PaperHeight, 1);
        EXPECT_EQ(envelope->PageParams.LeftMargin, 0);
        EXPECT_EQ(envelope->PageParams.TopMargin, 0);
    }
}

TEST_F(EnvelopeFormTest, WithoutEnvelopesInTheDocumentModeThreeIsOffAndPrintingMakesTheirOwnDocument)
{
    TEnvelopeTools tools;
    TEnvelopeShell shell;
    shell.ActiveDocument = [this] {
        return Doc;
    };
    std::vector<TEnvelopePrint> printed;
    int32_t sections = 0;
    shell.Print = [&](model::TDoc& doc, const TEnvelopePrint& print) {
        // Printing in mode 1 must not touch the letter, so the document handed over has to be
        // another one than the fixture's.
        EXPECT_NE(&doc, Doc);
        // The count is taken during the call, so the test keeps no pointer to a document it does
        // not own.
        sections = doc.Sections().Count();
        printed.push_back(print);
        return true;
    };
    // Sets a feed other than the default of 5, to show that the form opens with the stored feed
    // and passes it on to the printer.
    platform::EnvelopeOptions().Flags[1] = 2;
    dialogruns::ShowRun<dialogs::TEnvelopeForm>() = [&](TEnvelopeForm& form) {
        EXPECT_FALSE(form.Find<platform::TRadioButton>("AddresseeRadBtn3")->Enabled());
        EXPECT_TRUE(form.Find<platform::TRadioButton>("AddresseeRadBtn1")->Checked());
        EXPECT_TRUE(form.Find<platform::TRadioButton>("FaceDnRadBtn")->Checked());
        form.Find<platform::TEdit>("DelivAddrMemo")->SetWideCaption(u"M. Martin\n1 rue Basse");
        form.Find<platform::TCheckBox>("OmitChkBx")->SetChecked(true);
        form.OKBtnClick(form.Find<platform::TButton>("PrintBtn"));
    };
    ShowEnvelopes(shell);
    ASSERT_EQ(printed.size(), 1u);
    // -1 means that no page range was set, in contrast to mode 3, which names the pages found in
    // the open document.
    EXPECT_EQ(printed[0].FirstPage, -1);
    EXPECT_EQ(printed[0].Feed, 2);
    EXPECT_FALSE(printed[0].FaceUp);
    EXPECT_GE(sections, 1);
}

} // namespace
