// "Enveloppes": the sizes recognised, damaged options repaired, where each feed puts the envelope,
// the checks before printing or attaching, the form, and envelopes attached in one undo step.

#include "dialogs/tools/Envelopes.h"

#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "editing/Undo.h"
#include "files/Loader.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TStyle.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

using namespace dialogs;

namespace {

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
    EXPECT_EQ(EnvelopeSizes().size(), 22u);
}

TEST(EnvelopeOptionsTest, ValuesOutsideTheirRangesGoBackToTheirDefaults)
{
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
    request.Recipient = u" \r\n";
    EXPECT_STREQ(CheckEnvelope(request).Control, "DelivAddrMemo");
    request.Recipient = u"M. Martin\r\n1 rue Basse";
    EXPECT_EQ(CheckEnvelope(request).Message,
              "Veuillez spécifier un expéditeur, ou bien cocher la case \"Omettre\".");
    request.OmitSender = true;
    EXPECT_TRUE(CheckEnvelope(request).Message.empty());
    request.Mode = 2;
    EXPECT_EQ(CheckEnvelope(request).Message,
              "Aucune adresse n'est sélectionnée. Veuillez sélectionner des adresses et recommencer.");
    request.Addresses = {{u"Martin", u"M. Martin"}};
    EXPECT_TRUE(CheckEnvelope(request).Message.empty());
}

class EnvelopeFormTest : public editing::TEditingFixture {
protected:
    void SetUp() override { platform::ResetOptionRecords(); }
    void TearDown() override
    {
        EnvelopeFormRunner() = [](TEnvelopeForm& form) {
            form.ShowModal();
        };
    }
    dialogstest::TRecordedBoxes Boxes;
};

TEST_F(EnvelopeFormTest, TheFormShowsTheSizeAndTheSenderAndRefusesAnEmptyRecipient)
{
    platform::EnvelopeOptions().RetAddr = u"Claire Dubois|2 place Verte";
    platform::EnvelopeOptions().Width = 9300;
    TEnvelopeShell shell;
    int32_t attached = 0;
    shell.AttachTarget = [&]() -> model::TDoc* {
        ++attached;
        return Doc;
    };
    EnvelopeFormRunner() = [&](TEnvelopeForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* combo = form.Find<platform::TComboBox>("SizeCmbBx");
        EXPECT_EQ(combo->Items().Count(), 23);
        EXPECT_EQ(combo->Items().GetW(combo->ItemIndex()), u"Taille personnalisée");
        combo->SetItemIndex(3);
        combo->OnChange(combo);
        EXPECT_EQ(combo->Items().Count(), 22) << "the custom entry goes once a row matches";
        EXPECT_EQ(platform::EnvelopeOptions().Width, 9184);
        EXPECT_EQ(form.Find<platform::TEdit>("RetAddrMemo")->GetWideCaption(),
                  u"Claire Dubois\n2 place Verte");
        auto* omit = form.Find<platform::TCheckBox>("OmitChkBx");
        omit->SetChecked(true);
        omit->OnClick(omit);
        EXPECT_TRUE(form.Find<platform::TEdit>("RetAddrMemo")->ReadOnly());
        form.OKBtnClick(form.Find<platform::TButton>("AddToDocBtn"));
        EXPECT_EQ(form.ModalResult(), platform::ModalResult::None);
    };
    ShowEnvelopes(shell);
    EXPECT_EQ(attached, 0);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Cette valeur ne peut pas être vide");
    EXPECT_EQ(platform::EnvelopeOptions().Flags[0], 1) << "the omit box is kept";
}

/// The envelope answers of the structure tools as the program gives them; the rest does nothing.
class TEnvelopeTools final : public editing::TStructureTools {
public:
    TEnvelopeTools()
    {
        editing::Services().Install(this);
        model::Services().Install(&files::FileServices());
    }
    ~TEnvelopeTools() override
    {
        model::Services().Uninstall(&files::FileServices());
        editing::Services().Uninstall(this);
    }
    editing::TEnvelopeSettings EnvelopeSettings() override { return EnvelopeSettingsFromOptions(); }
    model::TDoc* LoadEnvelopeStyleDocument() override { return dialogs::LoadEnvelopeStyleDocument(); }
    int32_t ShowManualHyphenation(std::u16string_view, int32_t, const std::vector<int32_t>&, int32_t,
                                  int32_t) override
    {
        return editing::ManualHyphenation::Cancel;
    }
    bool ChecksSpellingWhileTyping() override { return false; }
    void SetChecksSpellingWhileTyping(bool) override {}
    bool InsertDroppedFiles(model::TDoc&, const std::vector<std::u16string>&) override { return false; }
    void AddRecentDocument(std::u16string_view) override {}
    void AddRecentPicture(std::u16string_view) override {}
};

TEST_F(EnvelopeFormTest, TheAddressStylesFallBackToTheBuiltInOnesWhenTheStoredOnesAreDamaged)
{
    TEnvelopeTools tools;
    platform::EnvelopeOptions().AddrFont = "{\\rtf1 pas de styles";
    model::TDoc* styles = LoadEnvelopeStyleDocument();
    ASSERT_NE(styles, nullptr);
    EXPECT_GE(styles->Styles().IndexOfBuiltIn(36), 0);
    EXPECT_GE(styles->Styles().IndexOfBuiltIn(37), 0);
    EXPECT_TRUE(platform::EnvelopeOptions().AddrFont.empty());
    model::DestroyDocument(styles);
}

TEST_F(EnvelopeFormTest, TwoRecipientsMakeTwoSectionsThatOneUndoRemoves)
{
    TEnvelopeTools tools;
    SetText({u"Lettre"});
    const int32_t sections = Doc->SectionCount();
    TEnvelopeRequest request;
    request.Mode = 2;
    request.Addresses = {{u"Martin", u"M. Martin\n1 rue Basse"}, {u"Durand", u"Mme Durand\n3 rue Haute"}};
    request.OmitSender = true;
    BuildEnvelopes(*Doc, request, false);
    EXPECT_EQ(Doc->SectionCount(), sections + 2);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->SectionCount(), sections);
    EXPECT_EQ(Text(), u"Lettre");
}

} // namespace
