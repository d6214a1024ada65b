// The list gallery: the built-in lists, picture bullets from the inserts library, the stored
// gallery and its faults, and the operations of the gallery's buttons.

#include "dialogs/format/ListGallery.h"

#include "files/Services.h"
#include "graphics/ShapePictures.h"
#include "host/base/Utf.h"
#include "host/fonts/SymbolEncoding.h"
#include "host/gdi/TDibSection.h"
#include "layout/Services.h"
#include "model/ModelHelpers.h"
#include "tests/model/DocTestSupport.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using dialogs::ListGallery;
using dialogs::TGalleryChange;
using model::TAutoList;
namespace fs = std::filesystem;

// Checks the gallery of list formats through its whole life: loading the built-in or stored lists,
// changing them, collecting them into the options and loading them again. ListGallery() gives one
// shared object, and its stored text, default positions and write flag live in the global
// GeneralOptions(), so the fixture resets both around each test. Stored values and picture files
// have to be in place before Load() builds the gallery. Collect() followed by Reset() and Load()
// stands for closing the program and starting it again. The small helpers make picture files and
// lists of another document to feed in.
std::vector<uint8_t> PngOfSize(int32_t width, int32_t height)
{
    host::TDibSection pixels(width, height);
    // The product is taken in 64 bits so that it cannot overflow. The colour has no bearing on the
    // tests, which look only at the picture's size.
    for (int64_t i = 0; i < int64_t(width) * height; ++i)
        pixels.Bits()[i] = 0x00FF0000;
    return graphics::EncodePngOfPixels(pixels);
}

// Creates the missing parent folders first, because opening a stream does not. The unnamed stream
// closes at the end of its statement, so the file is complete on return.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives each test an untouched gallery, default options and an empty folder tree of its own.
class ListGalleryTest : public ::testing::Test {
protected:
    ListGalleryTest()
    {
        layout::InstallDefaultServices();
        files::InstallDefaultServices();
        platform::ClearQueuedMessageBoxes();
        ListGallery().Reset();
        platform::GeneralOptions() = platform::TGeneralOptions();
        Root = fs::temp_directory_path() / ("corvalen-gallery-" + std::to_string(getpid()));
        // Process ids are reused, so a folder left by an earlier run could otherwise add its
        // pictures to the gallery.
        fs::remove_all(Root);
        // Bullet pictures are looked for below this folder. It starts without any, so the tests
        // that add none can count on exactly twenty lists.
        platform::ClipLibraryOptions().ClipFolder = host::Utf8ToUtf16(Root.string() + "/");
        fs::create_directories(Root / "temp");
        Platform.Temp = host::Utf8ToUtf16((Root / "temp").string() + "/");
    }
    ~ListGalleryTest() override
    {
        ListGallery().Reset();
        platform::GeneralOptions() = platform::TGeneralOptions();
        platform::ClipLibraryOptions().ClipFolder.clear();
        platform::ClearQueuedMessageBoxes();
        fs::remove_all(Root);
    }
    // Tells whether the gallery is marked to be written to the settings, which is a single bit
    // among the general flags.
    static bool Customised()
    {
        return (platform::GeneralOptions().Flags & platform::GeneralFlags::WriteListGallery) != 0;
    }
    /// A new simple numbered list of another document, upper letters from `start`.
    TAutoList& NewLetters(int32_t start)
    {
        // Made in a document other than the gallery's, as a list coming from the user's text would
        // be.
        TAutoList& list = *model::NewAutoList(Other);
        list.SimpleList = 1;
        list.Levels[0].NumberFormat = model::NumberFormat::UpperLetter;
        list.Levels[0].StartValue = start;
        // The NUL stands for the number of level 0, so a start value of 3 shows as "C-".
        list.Levels[0].LevelText = std::u16string(1, char16_t(0)) + u"-";
        list.Levels[0].LevelParFormat.LeftIndent = 720;
        list.Levels[0].LevelParFormat.FirstIndent = -360;
        return list;
    }
    fs::path Root;
    model::TFakePlatform Platform;
    model::TDoc Other;
};

TEST_F(ListGalleryTest, TheBuiltInGalleryHoldsTwentyListsGroupedByKind)
{
    const model::TDoc& doc = ListGallery().Load();
    // Stops the test on a wrong count, since the loops below rely on twenty entries.
    ASSERT_EQ(doc.Lists().size(), 20u);
    EXPECT_EQ(ListGallery().KindList(0).size(), 8u);
    EXPECT_EQ(ListGallery().KindList(1).size(), 7u);
    EXPECT_EQ(ListGallery().KindList(2).size(), 5u);
    EXPECT_FALSE(Customised()) << "the built-in gallery is never written";
    // Grouped by kind, every id once in 65536..65555.
    std::vector<int32_t> ids;
    for (size_t i = 0; i < doc.Lists().size(); ++i) {
        const TAutoList& list = *doc.Lists()[i];
        // The bounds follow from the counts above: bullets take 0 to 7, simple numbers 8 to 14 and
        // multilevel lists 15 to 19.
        EXPECT_EQ(int32_t(list.GetKind()), i < 8 ? 0 : i < 15 ? 1 : 2) << i;
        ids.push_back(list.Number);
    }
    // The ids need not follow the order of the lists. Sorted, they must match 65536 + k one by
    // one, which also rules out duplicates.
    std::sort(ids.begin(), ids.end());
    for (int32_t k = 0; k < 20; ++k)
        EXPECT_EQ(ids[size_t(k)], 65536 + k);
    // Every bullet is a code of a symbol font that shows as a character.
    for (const TAutoList* list : ListGallery().KindList(0)) {
        const model::TListLevel& level = list->Levels[0];
        ASSERT_EQ(level.LevelText.size(), 1u);
        // The code is tried in the Symbol table first and in Wingdings if that gives 0, the answer
        // for a code without a character.
        const char32_t shown = host::SymbolCharToUnicode(level.LevelText[0]) != 0
                                   ? host::SymbolCharToUnicode(level.LevelText[0])
                                   : host::WingdingsCharToUnicode(level.LevelText[0]);
        EXPECT_NE(shown, 0u) << int(level.LevelText[0]);
        EXPECT_EQ(level.LevelParFormat.LeftIndent, 720);
        EXPECT_EQ(level.LevelParFormat.FirstIndent, -360);
    }
    // The level templates: all bullets, and legal numbers repeating every higher level.
    const auto templates = ListGallery().LevelTemplates();
    ASSERT_NE(templates[0], nullptr);
    ASSERT_NE(templates[1], nullptr);
    for (int32_t l = 0; l < 9; ++l) {
        EXPECT_TRUE(templates[0]->IsBulletLevel(l)) << l;
        EXPECT_TRUE(templates[1]->IsNumberLevel(l)) << l;
        // Each level adds two characters to the text, so level 0 has 2, level 2 has 6 and level 8
        // has 18.
        EXPECT_EQ(templates[1]->Levels[size_t(l)].LevelText.size(), size_t(2 * (l + 1))) << l;
    }
}

TEST_F(ListGalleryTest, PicturesOfTheBulletFolderBecomeListsAfterTheLastBulletList)
{
    const fs::path folder = Root / "Images" / "Puces";
    // The files are written out of name order, so that finding a-small first shows that the names
    // decide and not the order of creation.
    WriteFile(folder / "b-large.png", PngOfSize(40, 10));
    WriteFile(folder / "a-small.png", PngOfSize(8, 8));
    WriteFile(folder / "c-not-a-picture.png", {'n', 'o'});
    WriteFile(folder / ".hidden.png", PngOfSize(8, 8));
    // The folder is read while the gallery loads, so the files have to exist by now. Of the four,
    // only the two real, visible pictures add a list: 20 + 2 = 22.
    const model::TDoc& doc = ListGallery().Load();
    ASSERT_EQ(doc.Lists().size(), 22u) << "two pictures, a damaged file and a hidden one";
    EXPECT_EQ(ListGallery().KindList(0).size(), 10u);
    // Lists made from pictures do not count as a change by the user, so they do not cause the
    // gallery to be stored.
    EXPECT_FALSE(Customised());
    const struct {
        size_t Index;
        // A pixel is 15 twips, so the widths are 120 and 600.
        int32_t PictureTwips;
    } cases[] = {{8, 8 * 15}, {9, 40 * 15}}; // in name order; the wide one needs a wider indent
    for (const auto& c : cases) {
        const model::TListLevel& level = doc.Lists()[c.Index]->Levels[0];
        ASSERT_NE(level.PictureBullet, nullptr) << c.Index;
        EXPECT_EQ(level.PictureBullet->Props().NaturalWidth, c.PictureTwips);
        // FirstIndent is negative for a hanging indent; the sign is turned to get a width.
        const int32_t hanging = -level.LevelParFormat.FirstIndent;
        // The indent must hold the picture and 5 % more. For 600 twips that is at least 630.
        EXPECT_GE(hanging * 100, c.PictureTwips * 105) << "the hanging indent holds the picture";
        if (hanging > 360) {
            // The indent may exceed the need by less than 90 twips, so the 600 twip picture gets
            // from 630 to 719. An indent of 360 or less is not held to this, as the small picture
            // needs only 126.
            EXPECT_LT((hanging - 90) * 100, c.PictureTwips * 105) << "and no more than that";
        }
        // The label stays at 360 whatever the picture's width, so a wider hanging indent moves the
        // text and not the bullet.
        EXPECT_EQ(level.LevelParFormat.LeftIndent + level.LevelParFormat.FirstIndent, 360) << c.Index;
    }
    // The two new lists took positions 8 and 9, which pushes the first numbered list from 8 to 10.
    EXPECT_EQ(doc.Lists()[10]->GetKind(), model::ListKind::SimpleNumbers);
}

TEST_F(ListGalleryTest, AnAddedListIsWrittenAtExitAndReadBackWhileARestoredGalleryIsNot)
{
    TAutoList& letters = NewLetters(3);
    TAutoList* added = ListGallery().Add(letters);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(Customised());
    // Inserted after the last numbered list, before the multilevel ones.
    const model::TDoc& doc = ListGallery().Load();
    // Eight bullet lists and seven numbered ones come before it, hence position 15.
    EXPECT_EQ(doc.Lists()[15].get(), added);
    EXPECT_EQ(ListGallery().KindList(1).back(), added);

    // Has to run before the reset below, because the added list exists only in memory until it is
    // collected into the options.
    ListGallery().Collect();
    const std::string stored = platform::GeneralOptions().ListGallery;
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find('\n'), std::string::npos) << "one line in the settings";

    // The next start.
    ListGallery().Reset();
    const model::TDoc& again = ListGallery().Load();
    EXPECT_EQ(again.Lists().size(), 21u);
    EXPECT_TRUE(Customised());
    // The original in the other document still matches the list read back, so its levels came
    // through the stored text unchanged.
    EXPECT_EQ(ListGallery().Find(letters), 15);
    const model::TListLevel& level = again.Lists()[15]->Levels[0];
    EXPECT_EQ(level.NumberFormat, model::NumberFormat::UpperLetter);
    EXPECT_EQ(level.StartValue, 3);

    // Restoring: the built-in gallery, nothing written at the following exit.
    ListGallery().Restore();
    EXPECT_EQ(ListGallery().Load().Lists().size(), 20u);
    // Restoring takes the write flag away again, although the gallery had been read from a stored
    // one.
    EXPECT_FALSE(Customised());
}

TEST_F(ListGalleryTest, ADamagedStoredGalleryGivesWayOnceAndIsKeptUntilTheUserChangesTheGallery)
{
    const std::string damaged = "{\\rtf1\\ansi{\\*\\listtable{\\list\\listsimple{\\listlevel";
    const struct {
        const char* Name;
        // The length is given because the value begins with a NUL, and without it the string would
        // be empty.
        std::string Value;
    } cases[] = {{"truncated", damaged}, {"not rtf", std::string("\0\1\2\3", 4)}};
    for (const auto& c : cases) {
        // Each case starts with a gallery not yet loaded and an empty queue; otherwise the second
        // would see the first one's lists and message.
        ListGallery().Reset();
        platform::ClearQueuedMessageBoxes();
        platform::GeneralOptions().ListGallery = c.Value;
        // Set as it would be after an earlier session had stored a gallery.
        platform::GeneralOptions().Flags |= platform::GeneralFlags::WriteListGallery;
        EXPECT_EQ(ListGallery().Load().Lists().size(), 20u) << c.Name;
        EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u) << c.Name;
        ListGallery().Load();
        EXPECT_EQ(platform::QueuedMessageBoxCount(), 1u) << c.Name << ": said once";
        ListGallery().Collect();
        // The built-in lists stand in only for this session. Collecting them must not overwrite
        // the stored text while the user has changed nothing.
        EXPECT_EQ(platform::GeneralOptions().ListGallery, c.Value) << c.Name;
        EXPECT_TRUE(Customised()) << c.Name << ": written back as it was";
    }
    // A change by the user replaces it.
    ListGallery().SetDefault(*ListGallery().KindList(0)[1]);
    // The gallery is still the one from the last case, so the text to be replaced is cases[1].
    ListGallery().Collect();
    EXPECT_NE(platform::GeneralOptions().ListGallery, cases[1].Value);
    ListGallery().Reset();
    ListGallery().Load();
    EXPECT_EQ(ListGallery().DefaultIndex(0), 1);
}

TEST_F(ListGalleryTest, AStoredGalleryWithoutAKindGivesWayToTheBuiltIn)
{
    // Well-formed RTF with a single bullet list, so the other two kinds are missing. The whole
    // stored gallery is then dropped: the result is the twenty built-in lists, not this one with
    // the gaps filled.
    platform::GeneralOptions().ListGallery =
        "{\\rtf1\\ansi{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}"
        "\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\pard\\par}";
    EXPECT_EQ(ListGallery().Load().Lists().size(), 20u);
}

TEST_F(ListGalleryTest, DefaultsStayOnTheirFormatThroughDeletionsAndMoves)
{
    // Set before loading, as a stored setting would be. There are only seven numbered lists, so 99
    // falls back to the first.
    platform::GeneralOptions().DefNumList = 99;
    ListGallery().Load();
    EXPECT_EQ(ListGallery().DefaultIndex(1), 0) << "out of range";
    // A copy of the list pointers, which keeps the original positions at hand while the gallery
    // changes. Its entry 0 must not be used once that list has been removed.
    const std::vector<TAutoList*> bullets = ListGallery().KindList(0);
    ListGallery().SetDefault(*bullets[2]);
    EXPECT_TRUE(ListGallery().IsDefault(*bullets[2]));

    // The default cannot go; deleting before it keeps the same format.
    EXPECT_EQ(ListGallery().Remove(*bullets[2]), TGalleryChange::Refused);
    EXPECT_EQ(ListGallery().Remove(*bullets[0]), TGalleryChange::Done);
    EXPECT_EQ(ListGallery().DefaultList(0), bullets[2]);
    // The default is kept by position within its kind, so removing a list before it has to lower
    // the position from 2 to 1. Left at 2, it would point to the next format.
    EXPECT_EQ(ListGallery().DefaultIndex(0), 1);
    EXPECT_EQ(platform::GeneralOptions().DefBulList, 1);

    // The first of a kind does not move left, the last not right; the default follows its format.
    const std::vector<TAutoList*> now = ListGallery().KindList(0);
    EXPECT_EQ(ListGallery().Move(*now.front(), -1), TGalleryChange::Refused);
    EXPECT_EQ(ListGallery().Move(*now.back(), 1), TGalleryChange::Refused);
    // now[1] is the default list, so the move swaps it with its left neighbour and its position
    // must go from 1 to 0.
    EXPECT_EQ(ListGallery().Move(*now[1], -1), TGalleryChange::Done);
    EXPECT_EQ(ListGallery().KindList(0)[0], now[1]);
    EXPECT_EQ(ListGallery().DefaultList(0), now[1]);
    EXPECT_EQ(ListGallery().Load().Lists()[0].get(), now[1]) << "the gallery's order follows";
    EXPECT_TRUE(Customised());
}

TEST_F(ListGalleryTest, FindLooksForTheSameLevels)
{
    const model::TDoc& doc = ListGallery().Load();
    // Find answers with a position in the whole gallery, not within a kind: 17 is the third
    // multilevel list.
    EXPECT_EQ(ListGallery().Find(*doc.Lists()[17]), 17);
    TAutoList& letters = NewLetters(1);
    EXPECT_EQ(ListGallery().Find(letters), -1);
    TAutoList* added = ListGallery().Add(letters);
    EXPECT_EQ(ListGallery().Find(letters), 15);
    EXPECT_EQ(ListGallery().Load().Lists()[15].get(), added);
    // Only the list in the other document changes. The gallery holds its own copy, still starting
    // at 1, so the two no longer match.
    letters.Levels[0].StartValue = 2;
    EXPECT_EQ(ListGallery().Find(letters), -1) << "the start value counts";
}

} // namespace
