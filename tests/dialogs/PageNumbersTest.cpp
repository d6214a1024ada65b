// The page numbers dialog: the choice it starts from and hands back, the facing pages of inside and
// outside numbers, and "Fermer" once the number format changed the document.

#include "dialogs/format/PageNumbers.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/gdi/TDibSection.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/ui/InterfaceLook.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dialogs;

class PageNumbersTest : public uitest::UiTest {
protected:
    void TearDown() override
    {
        PageNumbersDialogRunner() = nullptr;
        PageNumberFormatRunner() = nullptr;
        uitest::UiTest::TearDown();
    }
    /// The runs of page pixels (anything but the dialog colour) across the picture's middle row.
    static int32_t PagesAcross(TPageNumForm& form)
    {
        graphics::TBitmap bitmap;
        bitmap.SetSize(160, 140);
        form.PaintPreview(bitmap.Canvas(), 160, 140);
        const host::TDibSection* pixels = bitmap.PixelsForReading();
        if (!pixels)
            return -1;
        const uint32_t face = platform::InterfaceColors().Face & 0xFFFFFF;
        const uint32_t* row = pixels->Row(60);
        int32_t runs = 0;
        bool inPage = false;
        for (int32_t x = 0; x < pixels->Width(); ++x) {
            const bool page = (row[x] & 0xFFFFFF) != face;
            runs += page && !inPage ? 1 : 0;
            inPage = page;
        }
        return runs;
    }
};

TEST_F(PageNumbersTest, StartsFromTheOptionsAndHandsBackTheChoiceOnlyOnOk)
{
    editing::TPageNumberOptions options{0, 4, false};
    PageNumbersDialogRunner() = [](TPageNumForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        EXPECT_EQ(form.Find<platform::TComboBox>("PositionCombo")->ItemIndex(), 0);
        EXPECT_EQ(form.Find<platform::TComboBox>("AlignCombo")->ItemIndex(), 4);
        EXPECT_FALSE(form.Find<platform::TCheckBox>("FirstPageCheck")->Checked());
        form.Find<platform::TComboBox>("AlignCombo")->SetItemIndex(1);
        form.Find<platform::TComboBox>("PositionCombo")->SetItemIndex(1);
        return false;
    };
    EXPECT_FALSE(ShowPageNumbersDialog(options, nullptr));
    EXPECT_EQ(options.Position, 0) << "Cancel leaves the options";
    EXPECT_EQ(options.Alignment, 4);

    PageNumbersDialogRunner() = [](TPageNumForm& form) {
        form.Find<platform::TComboBox>("AlignCombo")->SetItemIndex(3);
        form.Find<platform::TComboBox>("PositionCombo")->SetItemIndex(1);
        form.Find<platform::TCheckBox>("FirstPageCheck")->SetChecked(true);
        return true;
    };
    ASSERT_TRUE(ShowPageNumbersDialog(options, nullptr));
    EXPECT_EQ(options.Position, 1);
    EXPECT_EQ(options.Alignment, 3);
    EXPECT_TRUE(options.StartOnFirstPage);
}

TEST_F(PageNumbersTest, InsideAndOutsideNumbersShowTwoFacingPages)
{
    platform::TInterfaceColors colours = platform::InterfaceColors();
    const platform::TInterfaceColors saved = colours;
    colours.Face = 0x808080;
    platform::SetInterfaceColors(colours);
    auto* form = new TPageNumForm(m_owner.get(), {1, 0, true}, nullptr);
    struct TCase {
        const char* Name;
        int32_t Alignment;
        int32_t Pages;
    };
    const TCase cases[] = {{"à gauche", 0, 1}, {"centré", 1, 1}, {"intérieur", 3, 2}, {"extérieur", 4, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        form->Find<platform::TComboBox>("AlignCombo")->SetItemIndex(c.Alignment);
        EXPECT_EQ(form->ShowsFacingPages(), c.Pages == 2);
        EXPECT_EQ(PagesAcross(*form), c.Pages);
    }
    platform::SetInterfaceColors(saved);
}

TEST_F(PageNumbersTest, AChangedNumberFormatTurnsCancelIntoFermer)
{
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             model::DestroyDocument);
    ASSERT_NE(doc, nullptr);
    auto* form = new TPageNumForm(m_owner.get(), {}, doc.get());
    platform::TDlgButton* cancel = form->Buttons().ButtonCtl(platform::TDlgButtonKind::Cancel);
    ASSERT_NE(cancel, nullptr);
    const std::string before = cancel->Caption();
    int runs = 0;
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
    EXPECT_EQ(cancel->Caption(), "Fermer");
}

} // namespace
