// "Conversion de fichier": the preview of each encoding, reading and writing, and the choice handed back.

#include "dialogs/tools/TextEncodingDialog.h"
#include "tests/support/DialogRuns.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

using namespace std::string_literals;

TEST(EncodingPreviewTest, ReadingDecodesTheBytesAsChosen)
{
    // "Мир" in Windows-1251.
    const std::string cyrillic = "\xCC\xE8\xF0";
    struct TCase {
        std::string bytes;
        int32_t encoding;
        std::u16string preview;
    };
    // The first two cases read the same bytes through two code pages. The cases with zero bytes
    // need the `s` literals, since a plain literal would end at the first zero. In the last one
    // \n, \r, \r\n and \n\r each count as one line end, while \n\n is two and leaves an empty
    // line.
    const TCase cases[] = {
        {cyrillic, 6, u"Ìèð"},
        {cyrillic, 5, u"Мир"},
        {"caf\xC3\xA9", 0, u"café"},
        {"a\0b\0"s, 2, u"ab"},
        {"\0a\0b"s, 3, u"ab"},
        {"un\ndeux\rtrois\r\nquatre\n\rcinq\n\nsix", 6, u"un\r\ndeux\r\ntrois\r\nquatre\r\ncinq\r\n\r\nsix"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(EncodingPreview(false, c.bytes, {}, c.encoding), c.preview) << c.encoding;
    // The preview stops at 64000 characters, however long the input is.
    EXPECT_EQ(EncodingPreview(false, std::string(100000, 'x'), {}, 6).size(), 64000u);
}

TEST(EncodingPreviewTest, WritingShowsWhatACodePageCannotHold)
{
    // Each character the code page lacks becomes one question mark: encoding 6 has € and é but no
    // Cyrillic letters, and encoding 5 has the Cyrillic letters and € but no é.
    EXPECT_EQ(EncodingPreview(true, {}, u"Мир € é", 6), u"??? € é");
    EXPECT_EQ(EncodingPreview(true, {}, u"Мир € é", 5), u"Мир € ?");
    EXPECT_EQ(EncodingPreview(true, {}, u"Мир\r€", 0), u"Мир\r\n€");
}

class TextEncodingDialogTest : public editing::TEditingFixture {
protected:
    // Empties the slot, so that no later test runs this one's function.
    ~TextEncodingDialogTest() override { dialogruns::AcceptRun<dialogs::TTextConvForm>() = nullptr; }
};

TEST_F(TextEncodingDialogTest, SavingPreviewsTheTextAndHandsBackTheEncodingAndLineEnds)
{
    SetText({u"Première ligne", u"Вторая"});
    // With -1 no encoding is fixed in the options, so the dialog is shown.
    platform::LoadSaveOptions().TxtEncoding = -1;
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = [](TTextConvForm& form) {
        EXPECT_TRUE(form.LayoutStatus);
        auto* memo = form.Find<platform::TMemo>("PreviewMemo");
        EXPECT_EQ(memo->GetWideCaption(), u"Première ligne\r\nВторая");
        EXPECT_TRUE(form.Find<platform::TComboBox>("LineEndCmb")->Visible());
        auto* list = form.Find<platform::TListBox>("LstBx");
        list->SetItemIndex(6);
        // The test calls the handler itself after setting the index, and that call refreshes the
        // preview.
        list->OnClick(list);
        EXPECT_EQ(memo->GetWideCaption(), u"Première ligne\r\n??????");
        auto* ends = form.Find<platform::TComboBox>("LineEndCmb");
        ends->SetItemIndex(2);
        ends->OnChange(ends);
        return true;
    };
    int32_t encoding = 0;
    uint8_t lineEnds = 0;
    ASSERT_TRUE(ChooseTextEncoding(*Doc, encoding, lineEnds));
    EXPECT_EQ(encoding, 6);
    EXPECT_EQ(lineEnds, 2);

    // Cancel keeps the values; an encoding fixed by the options is taken without a question.
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = [](TTextConvForm&) {
        return false;
    };
    EXPECT_FALSE(ChooseTextEncoding(*Doc, encoding, lineEnds));
    EXPECT_EQ(encoding, 6);
    // The function left in place still answers Cancel, so a true result with encoding 5 shows that
    // the form was not asked.
    platform::LoadSaveOptions().TxtEncoding = 5;
    EXPECT_TRUE(ChooseTextEncoding(*Doc, encoding, lineEnds));
    EXPECT_EQ(encoding, 5);
}

TEST_F(TextEncodingDialogTest, ReadingHidesTheLineEndsAndStartsFromTheGuess)
{
    dialogruns::AcceptRun<dialogs::TTextConvForm>() = [](TTextConvForm& form) {
        EXPECT_FALSE(form.Find<platform::TComboBox>("LineEndCmb")->Visible());
        // The position in the list is the encoding's number, and the guess passed in selects the
        // first one shown.
        EXPECT_EQ(form.Find<platform::TListBox>("LstBx")->ItemIndex(), 6);
        EXPECT_EQ(form.Find<platform::TMemo>("PreviewMemo")->GetWideCaption(), u"Ìèð");
        form.ChooseEncoding(5);
        return true;
    };
    int32_t encoding = 6;
    ASSERT_TRUE(ConfirmTextEncoding("\xCC\xE8\xF0", encoding));
    EXPECT_EQ(encoding, 5);
}

} // namespace
} // namespace dialogs
