/*
 * Checks the placement arithmetic of the full-entry pop-up on plain numbers, then drives the real
 * button and preview over a list box on a shown form. The fixture's list holds one entry that fits
 * and one too long for it, and TListTextPreview registers that list. StepFullListPreviews is
 * handed a mouse position on the screen and decides whether the button shows; OpenPreview swaps
 * the button for the preview. Both forms are looked up through free functions, so they are shared
 * state that has to be freed before the form with the list goes.
 */
#include "shell/galleries/FullListPreview.h"
#include "shell/galleries/ListTextPreview.h"

#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TWinControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using host::TPoint;
using host::TRect;

TEST(FullListPreviewTest, ThePopUpFramesTheWholeEntryAndStaysInsideTheWorkArea)
{
    const TRect work{0, 0, 800, 600};
    auto entry = [](int32_t width, int32_t height, int32_t visibleTop) {
        shell::TFullListEntry e;
        e.Values = {7, 0, 0, width, height, visibleTop, 9};
        return e;
    };
    struct TCase {
        const char* Name;
        TPoint Origin;
        shell::TFullListEntry Entry;
        TRect Bounds;
    };
    // The frame adds one pixel on each side, so a 200 by 40 entry at (100, 50) gives 99, 49, 301,
    // 91. Scrolled by 15, the top is 50 - 15 - 1 = 34. From x = 700 the right edge would be 901,
    // so the box slides left to 598 and keeps its width of 202; it is moved, not cut.
    const TCase cases[] = {
        {"room enough: one pixel of frame round the entry", {100, 50}, entry(200, 40, 0), {99, 49, 301, 91}},
        {"a scrolled entry starts above its visible part", {100, 50}, entry(200, 40, 15), {99, 34, 301, 76}},
        {"past the right edge: moved left to end there", {700, 50}, entry(200, 40, 0), {598, 49, 800, 91}},
        {"past the bottom: moved up", {100, 580}, entry(200, 40, 0), {99, 558, 301, 600}},
        {"left of the work area: moved right", {-30, 50}, entry(200, 40, 0), {0, 49, 202, 91}},
        {"above the work area: moved down", {100, 10}, entry(200, 40, 30), {99, 0, 301, 42}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRect bounds = shell::FullPreviewBounds(c.Origin, c.Entry, work);
        EXPECT_EQ(bounds.Left, c.Bounds.Left);
        EXPECT_EQ(bounds.Top, c.Bounds.Top);
        EXPECT_EQ(bounds.Right, c.Bounds.Right);
        EXPECT_EQ(bounds.Bottom, c.Bounds.Bottom);
    }
}

class FullListPreviewFormsTest : public ::testing::Test {
protected:
    FullListPreviewFormsTest()
    {
        platform::InitControlFramework();
        m_form = std::make_unique<platform::TForm>(nullptr);
        m_form->SetBorderStyle(platform::bsNone);
        m_form->SetBounds(100, 100, 200, 160);
        m_list = new platform::TListBox(m_form.get());
        m_list->SetParent(m_form.get());
        m_list->SetBounds(0, 0, 120, 160);
        m_form->Show();
        m_list->Items().Add("Court");
        m_list->Items().Add("Un titre bien plus long que la liste n'est large");
        Pump();
    }
    ~FullListPreviewFormsTest() override
    {
        // The preview holds on to the list, so it goes first, then the shared button and preview
        // forms, and last the form, which takes the list with it.
        m_preview.reset();
        shell::FreeFullListPreviews();
        m_form.reset();
        Pump();
    }
    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            platform::App().ProcessMessages();
    }
    /// The middle of an entry on the screen.
    TPoint EntryPoint(int32_t index)
    {
        // Ten pixels in from the left and halfway down, well inside the row so that rounding at
        // its borders cannot pick a neighbour.
        const TRect item = m_list->ItemRect(index);
        return m_list->ClientToScreen({item.Left + 10, (item.Top + item.Bottom) / 2});
    }
    static bool ButtonShows()
    {
        return shell::FullListPreviewButton() && shell::FullListPreviewButton()->IsShowing();
    }

    std::unique_ptr<platform::TForm> m_form;
    // Owned by the form through its constructor argument; deleting it here would free it twice.
    platform::TListBox* m_list = nullptr;
    std::unique_ptr<shell::TListTextPreview> m_preview;
};

TEST_F(FullListPreviewFormsTest, TheButtonShowsOnACutEntryStaysUnderTheMouseAndOpensTheWholeEntry)
{
    m_preview = std::make_unique<shell::TListTextPreview>(*m_list);
    shell::StepFullListPreviews(EntryPoint(0));
    EXPECT_FALSE(ButtonShows()) << "an entry that fits has no preview";

    shell::StepFullListPreviews(EntryPoint(1));
    ASSERT_TRUE(ButtonShows());
    shell::TFullListPreviewButtonForm& button = *shell::FullListPreviewButton();
    const TRect item = m_list->ItemRect(1);
    const TPoint itemTop = m_list->ClientToScreen({item.Left, item.Top});
    EXPECT_EQ(button.Top(), itemTop.Y) << "in the entry's row";
    // The button may reach past the client area by up to 26 pixels, so the check is an upper limit
    // and not an exact position.
    EXPECT_LE(button.Left() + button.Width(), m_list->ClientToScreen({m_list->ClientWidth(), 0}).X + 26)
        << "at the list's right edge";
    EXPECT_EQ(button.Registration(), &m_preview->Registration());

    // The mouse moves onto the button: it stays; off both: it goes.
    shell::StepFullListPreviews({button.Left() + 3, button.Top() + 3});
    EXPECT_TRUE(ButtonShows());
    shell::StepFullListPreviews({m_form->Left() + 180, m_form->Top() + 150});
    EXPECT_FALSE(ButtonShows());

    shell::StepFullListPreviews(EntryPoint(1));
    ASSERT_TRUE(ButtonShows());
    // The reference dates from the button's first showing, so this relies on the button form being
    // hidden and shown again rather than destroyed in between.
    button.OpenPreview();
    shell::TFullListPreviewForm* preview = shell::OpenFullListPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(ButtonShows());
    EXPECT_EQ(preview->Left(), itemTop.X - 1);
    EXPECT_EQ(preview->Top(), itemTop.Y - 1);
    EXPECT_GT(preview->Width(), m_list->ClientWidth()) << "the whole title";
    preview->Repaint();

    shell::StepFullListPreviews(EntryPoint(1));
    EXPECT_FALSE(ButtonShows()) << "not while the full preview is open";

    // Any key closes it.
    platform::TControl::Perform(preview, host::WM_KEYDOWN, 27);
    // The preview no longer counts as open as soon as the key is handled, before messages are
    // pumped.
    EXPECT_EQ(shell::OpenFullListPreview(), nullptr);
    Pump();
    shell::StepFullListPreviews(EntryPoint(1));
    EXPECT_TRUE(ButtonShows()) << "back once the preview went";

    // A list that goes takes its button and its preview along.
    m_preview.reset();
    EXPECT_FALSE(ButtonShows());
    shell::StepFullListPreviews(EntryPoint(1));
    EXPECT_FALSE(ButtonShows()) << "no longer registered";
}

} // namespace
