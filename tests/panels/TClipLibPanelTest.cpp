/*
 * Checks the page of the clip library against a real folder tree written to the temporary
 * directory for each test. The fixture points the library at that tree and puts the page on a
 * form; a test then chooses a folder, refreshes and looks at the list, the bottom area and the
 * current clip. The display options and the current clip are shared by the whole program, so the
 * fixture sets them before the page is built and puts the flags back afterwards. Commands go to a
 * recording host, which does not carry them out.
 */
#include "panels/cliplib/TClipLibPanel.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"

#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TListBoxEx.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "tests/support/RecordingBoardHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace panels::cliplib {
namespace {

namespace fs = std::filesystem;
using platform::TCommandId;

using TFakeBoardHost = testsupport::TRecordingBoardHost;

/// The page on a form over a library with two pictures, two symbols, a text and an empty folder.
class TClipLibPanelTest : public ::testing::Test {
protected:
    TClipLibPanelTest()
    {
        platform::InitControlFramework();
        // Kept before anything is changed, for the destructor. Both sets of flags are global, and
        // one test switches thumbnails off while another changes drag and drop.
        m_flags = platform::ClipLibraryOptions().Flags;
        m_editFlags = platform::EditOptions().Flags;
        platform::ClipLibraryOptions().Flags = ClipFlag::Thumbnails | ClipFlag::Preview;
        platform::ClipLibraryOptions().RecentClip.clear();
        // The clock's count makes the folder name differ from one test to the next, so no test
        // finds the files of another.
        m_root = fs::temp_directory_path() /
                 ("clippanel-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        // One letter of content is enough, as the tests look at names, counts and display modes
        // and not at the clips themselves.
        for (const char* file : {"Images/a.png", "Images/b.png", "Symboles/alpha.rtf", "Symboles/beta.rtf",
                                 "Textes/lettre.rtf"}) {
            fs::create_directories((m_root / file).parent_path());
            std::ofstream(m_root / file) << "x";
        }
        fs::create_directories(m_root / "Vide");
        // Must follow the creation of the files and come before the page, which starts out on this
        // library's root.
        ResetClipLibrary(Folder());
        m_owner = std::make_unique<platform::TComponent>(nullptr);
        m_form = new platform::TForm(m_owner.get());
        m_form->SetBounds(0, 0, 400, 800);
        m_form->HandleNeeded();
        Page = std::make_unique<TClipLibPanel>(nullptr, Host);
        Page->SetParent(m_form);
        Page->SetBounds(0, 0, 300, 700);
        Page->Refresh(nullptr);
    }
    ~TClipLibPanelTest() override
    {
        // The order matters: the page sits on the form, which belongs to m_owner. Left to the
        // members' own order of destruction, m_owner would go first, being declared after Page.
        Page.reset();
        m_owner.reset();
        platform::ClipLibraryOptions().Flags = m_flags;
        platform::ClipLibraryOptions().RecentClip.clear();
        platform::EditOptions().Flags = m_editFlags;
        std::error_code error;
        // The form with an error code does not throw, so a file that can't be removed does not end
        // the test program from within a destructor.
        fs::remove_all(m_root, error);
    }
    std::u16string Folder() const { return host::Utf8ToUtf16(m_root.string()) + u"/"; }
    // Finds the folder by its full path with a closing slash and refreshes, so the list is filled
    // on return. A failed assertion leaves this helper alone; the calling test goes on.
    void Choose(const char16_t* name)
    {
        TClipLibFolder* folder = FindClipFolder(ClipLibrary().Root(), Folder() + name + u"/");
        ASSERT_NE(folder, nullptr);
        Page->ChooseFolder(folder);
        Page->Refresh(nullptr);
    }

    TFakeBoardHost Host;
    std::unique_ptr<TClipLibPanel> Page;
    fs::path m_root;
    std::unique_ptr<platform::TComponent> m_owner;
    platform::TForm* m_form = nullptr;
    uint8_t m_flags = 0;
    uint32_t m_editFlags = 0;
};

TEST_F(TClipLibPanelTest, AFolderWithoutClipsShowsNoneAndClearsTheCurrentClip)
{
    ASSERT_NE(Page->CurrentFolder(), nullptr);
    EXPECT_EQ(Page->CurrentFolder(), ClipLibrary().Root());
    Choose(u"Vide");
    EXPECT_EQ(platform::ClipLibraryOptions().RecentClip, u"");
    // An empty folder still gives the list one line, and the list is disabled so that this line
    // can't be used as a clip.
    EXPECT_EQ(Page->List().Items().Count(), 1);
    EXPECT_FALSE(Page->List().Enabled());
    EXPECT_FALSE(Page->PreviewShown());

    Choose(u"Textes");
    // Entering a folder makes a clip of it current, here the single one. Texts show as a plain
    // list although the thumbnail option is on.
    EXPECT_EQ(platform::ClipLibraryOptions().RecentClip, Folder() + u"Textes/lettre.rtf");
    EXPECT_FALSE(Page->ThumbnailMode());
    EXPECT_TRUE(Page->BottomAreaShown());
}

TEST_F(TClipLibPanelTest, PicturesShowAsThumbnailsAndSymbolsInNarrowColumnsWithoutTheBottomArea)
{
    Choose(u"Images");
    EXPECT_TRUE(Page->ThumbnailMode());
    EXPECT_TRUE(Page->BottomAreaShown());
    EXPECT_EQ(Page->ListColumns(), 6); // 300 / 50
    // The places an end-to-end test clicks: one line per insert shown.
    const std::string places = Page->DescribeForTests();
    // A search from the end limited to position 0 finds the text at the very start or not at all,
    // so "a.png" must be on the first line.
    EXPECT_EQ(places.rfind("clip\ta.png\t", 0), 0u) << places;
    EXPECT_NE(places.find("\nclip\tb.png\t"), std::string::npos) << places;
    Choose(u"Symboles");
    EXPECT_TRUE(Page->ThumbnailMode());
    EXPECT_FALSE(Page->BottomAreaShown());
    // 300 / 35 is 8.57, which gives 9 columns, so the count is rounded to the nearest and not cut
    // down.
    EXPECT_EQ(Page->ListColumns(), 9); // 300 / 35, rounded
    // Choosing the plain list also clears the global option, and the bottom area comes back for
    // the symbols.
    Page->SetThumbnails(false);
    EXPECT_FALSE(Page->ThumbnailMode());
    EXPECT_TRUE(Page->BottomAreaShown());
    EXPECT_EQ(platform::ClipLibraryOptions().Flags & ClipFlag::Thumbnails, 0);
}

TEST_F(TClipLibPanelTest, TheBottomAreaGoesWhenTooLittleRoomIsLeftBelowTheTree)
{
    Choose(u"Textes");
    Page->SetBounds(0, 0, 300, 200);
    // The page is told to arrange itself after each change of size. With the same folder and
    // width, the height alone decides: 200 leaves out the bottom area and 700 brings it back.
    Page->ArrangeControls();
    EXPECT_FALSE(Page->BottomAreaShown());
    Page->SetBounds(0, 0, 300, 700);
    Page->ArrangeControls();
    EXPECT_TRUE(Page->BottomAreaShown());
}

TEST_F(TClipLibPanelTest, DeleteRunsTheDeleteCommandAndADragWaitsForTheThreshold)
{
    Choose(u"Textes");
    uint16_t key = host::vk::Delete;
    // The key hands the delete command to the host instead of deleting by itself, so the file
    // remains here.
    Page->ListKeyDown(key);
    ASSERT_EQ(Host.Ran.size(), 1u);
    EXPECT_EQ(Host.Ran[0], TCommandId::DeleteInsert);

    // The drag's start is heard.
    class TSounds final : public editing::TSoundEvents {
    public:
        TSounds() { editing::Services().Install(this); }
        ~TSounds() override { editing::Services().Uninstall(this); }
        void PlaySoundEvent(int32_t event) override { Played.push_back(event); }
        std::vector<int32_t> Played;
    } sounds;
    platform::EditOptions().Flags |= platform::EditFlags::DragAndDrop;
    // The distance counts from the point where the button went down. From (10, 5) to (12, 6) is
    // too little for a drag, and 30 pixels across, at x 40, starts one with its sound.
    Page->ListMouseDown(true, 10, 5);
    Page->ListMouseMove(true, 12, 6);
    EXPECT_EQ(Page->Drags(), 0);
    EXPECT_TRUE(sounds.Played.empty());
    Page->ListMouseMove(true, 40, 6);
    EXPECT_EQ(Page->Drags(), 1);
    EXPECT_EQ(sounds.Played, std::vector<int32_t>{editing::Id(editing::TSoundId::DragStart)});
    // Without the option no drag starts.
    platform::EditOptions().Flags &= ~platform::EditFlags::DragAndDrop;
    Page->ListMouseDown(true, 10, 5);
    Page->ListMouseMove(true, 40, 6);
    // Drags counts from the page's creation, so 1 is still the drag from before.
    EXPECT_EQ(Page->Drags(), 1);
}

TEST_F(TClipLibPanelTest, AFileAddedOnDiskShowsAfterTheLibraryIsMarkedChanged)
{
    Choose(u"Textes");
    TClipLibFolder* texts = Page->CurrentFolder();
    std::ofstream(m_root / "Textes/avis.rtf") << "x";
    SetClipLibraryChanged();
    Page->Refresh(nullptr);
    // The same pointer is expected: reading the library again keeps the folder object and adds to
    // it. The current clip stays "lettre.rtf" although "avis.rtf" comes before it by name.
    EXPECT_EQ(Page->CurrentFolder(), texts);
    EXPECT_EQ(Page->List().Items().Count(), 2);
    EXPECT_EQ(platform::ClipLibraryOptions().RecentClip, Folder() + u"Textes/lettre.rtf");
}

} // namespace
} // namespace panels::cliplib
