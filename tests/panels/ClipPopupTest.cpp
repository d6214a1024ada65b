/*
 * Types star markers into a document and checks the popup that lists matching clips or folders.
 * FindClipMarker reads the text before the caret; its table test comes first and needs no
 * document. The popup tests then type text, call ShowForTyping, and use Enter, Escape or the arrow
 * keys on what is shown. Placing a clip is replaced by a callback that types the clip's name, so
 * the results can be read from the document's text.
 */
#include "panels/cliplib/ClipPopup.h"

#include "../editing/EditingTestSupport.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/controls/ControlClasses.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace panels::cliplib {
namespace {

namespace fs = std::filesystem;

TEST(ClipMarker, TheStarsBeforeTheCaretTellWhatIsListed)
{
    struct TCase {
        const char16_t* Before;
        bool Found;
        int32_t Kind;
        const char16_t* Text;
    };
    // The number of stars is the kind. One or two stars need at least three characters after them,
    // so "*lo" finds nothing and "*log" does; three stars need none, and four are no marker. The
    // last run of stars counts, as in "*un *deux", and a space typed after the text stays part of
    // it.
    const TCase cases[] = {
        {u"voir *log", true, 1, u"log"},  {u"voir *lo", false, 0, u""},
        {u"**Ima", true, 2, u"Ima"},      {u"**Im", false, 0, u""},
        {u"***", true, 3, u""},           {u"***l", true, 3, u"l"},
        {u"****log", false, 0, u""},      {u"pas de marque", false, 0, u""},
        {u"*un *deux", true, 1, u"deux"}, {u"*log ", true, 1, u"log "},
    };
    for (const TCase& c : cases) {
        const TClipMarker marker = FindClipMarker(c.Before);
        EXPECT_EQ(marker.Found, c.Found) << host::Utf16ToUtf8(c.Before);
        // The other fields are compared only for a marker that was found.
        if (c.Found) {
            EXPECT_EQ(int32_t(marker.Kind), c.Kind) << host::Utf16ToUtf8(c.Before);
            EXPECT_EQ(marker.Text, c.Text) << host::Utf16ToUtf8(c.Before);
            EXPECT_EQ(marker.Stars, c.Kind) << host::Utf16ToUtf8(c.Before);
        }
    }
    // A run of 260 stars is no marker, nor is a star more than 260 characters back.
    EXPECT_FALSE(FindClipMarker(std::u16string(260, u'*')).Found);
    // The star sits one character beyond the reach, with MaxMarkerReach letters after it.
    EXPECT_FALSE(FindClipMarker(u"*" + std::u16string(MaxMarkerReach, u'a')).Found);
}

// Stands in for the message boxes: it keeps each text and answers Ok at once, so no test waits for
// a user. It is in force for as long as the object lives.
class TBoxes final : public platform::TMessageBoxPresenter {
public:
    TBoxes() { platform::Services().Install(this); }
    ~TBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

/// A library with "Images/logo.bmp", "Textes/Logiciel.rtf" and an empty "Vide" folder; placing a
/// clip types its name in brackets.
class ClipPopupTest : public editing::TEditingFixture {
protected:
    ClipPopupTest()
    {
        // The control framework has to be ready before the popup is created below.
        platform::InitControlFramework();
        m_root = fs::temp_directory_path() /
                 ("clippopup-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        // The files hold a single letter: these tests go by names and never need a readable clip.
        for (const char* file : {"Images/logo.bmp", "Textes/Logiciel.rtf"}) {
            fs::create_directories((m_root / file).parent_path());
            std::ofstream(m_root / file) << "x";
        }
        fs::create_directories(m_root / "Vide");
        ResetClipLibrary(host::Utf8ToUtf16(m_root.string()) + u"/");
        Popup = std::make_unique<TClipPopup>();
        // A fixed area makes the popup's placing independent of the screen the tests run on.
        Popup->WorkArea = [] {
            return host::TRect{0, 0, 1000, 800};
        };
        // Reads RecentClip at the moment of the call, so the popup must have set it to the chosen
        // clip by then. Placed records what was seen.
        Popup->PlaceRecentClip = [this] {
            Placed.push_back(platform::ClipLibraryOptions().RecentClip);
            editing::actions::TypeText(*Doc,
                                       u"[" + ClipTitle(platform::ClipLibraryOptions().RecentClip) + u"]");
        };
        // A recognisable earlier value, so a test can check that placing a clip puts it back.
        platform::ClipLibraryOptions().RecentClip = u"/ailleurs/avant.rtf";
    }
    ~ClipPopupTest() override
    {
        // The popup goes first, while the options and the folder it was working with are still
        // there.
        Popup.reset();
        platform::ClipLibraryOptions().RecentClip.clear();
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    // The popup is asked explicitly after each piece of text; a test that types in several pieces
    // gets one call for each.
    void TypeAndShow(std::u16string_view text)
    {
        Type(text);
        Popup->ShowForTyping(*Doc, {});
    }
    fs::path m_root;
    std::unique_ptr<TClipPopup> Popup;
    std::vector<std::u16string> Placed;
    // As a member it is installed before the constructor's body runs and removed after the
    // destructor's body.
    TBoxes Boxes;
};

TEST_F(ClipPopupTest, EnterReplacesExactlyTheMarkerAndOneUndoBringsItBack)
{
    SetText({u""});
    TypeAndShow(u"voir *lo");
    EXPECT_FALSE(Popup->IsShown());
    TypeAndShow(u"g");
    ASSERT_TRUE(Popup->IsShown());
    ASSERT_EQ(Popup->Items().size(), 2u);
    EXPECT_TRUE(Popup->ThumbnailMode());
    // "voir " takes offsets 0 to 4, so the marker "*log" runs from 5 up to, but not including, 9.
    EXPECT_EQ(Popup->MarkerStart(), 5);
    EXPECT_EQ(Popup->MarkerEnd(), 9);
    // Up from the first item goes round to the last: "Textes/Logiciel.rtf".
    EXPECT_TRUE(Popup->MoveSelection(host::vk::Up));
    EXPECT_EQ(Popup->Selected(), 1);
    EXPECT_TRUE(Popup->MoveSelection(host::vk::Home));
    ASSERT_TRUE(Popup->Enter(*Doc));
    EXPECT_FALSE(Popup->IsShown());
    EXPECT_EQ(Text(), u"voir [logo]");
    ASSERT_EQ(Placed.size(), 1u);
    EXPECT_EQ(ClipTitle(Placed[0]), u"logo");
    // The callback saw the path of logo, yet the setting has its old value again afterwards.
    EXPECT_EQ(platform::ClipLibraryOptions().RecentClip, u"/ailleurs/avant.rtf");
    // A single undo brings the marker back and takes the clip out, so removing the one and placing
    // the other form one step.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"voir *log");
}

TEST_F(ClipPopupTest, EscapeRemovesTheMarkerAndFoldersListTheirClips)
{
    SetText({u""});
    TypeAndShow(u"a **Ima");
    ASSERT_TRUE(Popup->IsShown());
    EXPECT_TRUE(Popup->FolderList());
    // Enter on a folder places nothing: the popup stays open and lists the clips of "Images".
    ASSERT_TRUE(Popup->Enter(*Doc));
    ASSERT_TRUE(Popup->IsShown());
    EXPECT_FALSE(Popup->FolderList());
    ASSERT_EQ(Popup->Items().size(), 1u);
    EXPECT_EQ(ClipTitle(Popup->Items()[0].Path), u"logo");
    // The marker stays the one typed.
    EXPECT_EQ(Popup->MarkerStart(), 2);
    Popup->Escape(*Doc);
    EXPECT_FALSE(Popup->IsShown());
    EXPECT_EQ(Text(), u"a ");

    // Typed after the "a " that Escape left. "Vide" has no clips, so Enter closes the popup and
    // shows a message instead of an empty list.
    TypeAndShow(u"**Vid");
    ASSERT_TRUE(Popup->IsShown());
    ASSERT_TRUE(Popup->Enter(*Doc));
    EXPECT_FALSE(Popup->IsShown());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Désolé mais ce dossier est vide.");
}

TEST_F(ClipPopupTest, FourStarsShowNothingAndTypingRescansOncePerMarker)
{
    SetText({u""});
    TypeAndShow(u"****log");
    EXPECT_FALSE(Popup->IsShown());
    // Taken after the four stars, so the count below covers the next marker only.
    const int32_t rescans = Popup->Rescans();
    // Empties the document, or the four stars would still stand before the caret.
    SetText({u""});
    TypeAndShow(u"*Log");
    TypeAndShow(u"i");
    TypeAndShow(u"c");
    EXPECT_TRUE(Popup->IsShown());
    // The popup was asked three times, for "*Log", "*Logi" and "*Logic", but the disk was scanned
    // once.
    EXPECT_EQ(Popup->Rescans(), rescans + 1);
    // Three stars list the folder of the current clip.
    platform::ClipLibraryOptions().RecentClip = host::Utf8ToUtf16((m_root / "Textes/Logiciel.rtf").string());
    // The text is now "*Logic ***"; the later run of stars is the marker.
    TypeAndShow(u" ***");
    ASSERT_TRUE(Popup->IsShown());
    ASSERT_EQ(Popup->Items().size(), 1u);
    EXPECT_EQ(ClipTitle(Popup->Items()[0].Path), u"Logiciel");
}

} // namespace
} // namespace panels::cliplib
