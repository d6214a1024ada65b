// The previews of the table-of-contents and index dialogs, laid out and painted by the program's
// own services: ink on the picture, and every scratch document freed.

#include "app/Startup.h"
#include "dialogs/format/TocIndexPreview.h"
#include "graphics/Bitmap.h"
#include "graphics/Environment.h"
#include "host/gdi/TDibSection.h"
#include "layout/FontManager.h"
#include "model/DocumentList.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "platform/settings/TOptionsHolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Graphics are started once for the whole suite, while the services are installed anew for each
// test. The font manager is created after the services and kept in a member, so it lives until the
// test has ended and not just through the constructor.
class TocIndexPreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        graphics::InitEnvironment({});
        graphics::InitGraphics();
    }
    TocIndexPreviewTest()
    {
        app::InstallServices();
        Fonts = std::make_unique<layout::TFontManager>();
    }
    /// Whether text was painted: dark pixels, neither the background nor the white page.
    static bool HasInk(graphics::TBitmap& picture, uint32_t)
    {
        // A picture without readable pixels counts as unpainted, so the test fails instead of
        // reading through null.
        const host::TDibSection* pixels = picture.PixelsForReading();
        if (!pixels)
            return false;
        // The mask keeps the top bit of each colour channel, so a pixel counts as ink when all
        // three are below 128. The grey C0C0C0 and white FFFFFF have these bits set.
        for (int32_t y = 0; y < pixels->Height(); ++y)
            for (int32_t x = 0; x < pixels->Width(); ++x)
                if ((pixels->Row(y)[x] & 0x808080) == 0)
                    return true;
        return false;
    }
    std::unique_ptr<layout::TFontManager> Fonts;
};

TEST_F(TocIndexPreviewTest, TheSamplesArePaintedAndTheScratchDocumentsFreed)
{
    // The deleter frees the document even when an ASSERT leaves the test early.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> active(model::CreateDocWithoutWindow(),
                                                                model::DestroyDocument);
    ASSERT_NE(active, nullptr);
    // Counted after the active document exists, so one scratch document left behind by a preview
    // would already make the counts differ.
    const size_t documents = model::LiveDocumentCount();
    graphics::TBitmap picture;
    picture.SetSize(240, 300);
    const uint32_t background = 0x00C0C0C0;
    const host::TResult<int32_t> index = dialogs::PaintIndexPreview(
        *active, u"INDEX \\h \"A\" \\e \"\t\" \\y2 \\z \"1036\"", picture, background);
    ASSERT_TRUE(index.IsOk()) << index.Error().Message;
    EXPECT_GT(index.Value(), 0);
    EXPECT_TRUE(HasInk(picture, background));
    EXPECT_EQ(model::LiveDocumentCount(), documents);

    model::TTOC_Options options;
    model::ParseTocInstruction(platform::TOptionsHolder::DefaultTocInstruction(), options);
    const host::TStatus toc = dialogs::PaintTocPreview(*active, options, picture, background);
    ASSERT_TRUE(toc.IsOk()) << toc.Error().Message;
    EXPECT_TRUE(HasInk(picture, background));
    EXPECT_EQ(model::LiveDocumentCount(), documents);
}

} // namespace
