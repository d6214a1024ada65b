/*
 * Builds real folders in the temporary directory and checks what the clip library and its caches
 * make of them. One fixture points the shared library at a fresh folder; its tests write files,
 * call Rescan and then look folders up, match names or ask for thumbnails. The second fixture does
 * without the library: it hands document paths straight to a cache and judges thumbnails by their
 * pixels. Reads() tells an answer kept in a cache from one made again. The size and icon tests use
 * no fixture.
 */
#include "panels/cliplib/ClipCaches.h"
#include "panels/cliplib/ClipLibrary.h"

#include "../editing/EditingTestSupport.h"
#include "files/Services.h"
#include "graphics/Bitmap.h"
#include "host/base/Utf.h"
#include "layout/Services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace panels::cliplib {
namespace {

namespace fs = std::filesystem;

/// A 24-bit BMP of the given size, every pixel red.
std::string BmpBytes(int32_t width, int32_t height)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes, and (15 + 3) &
    // ~3 makes 16.
    const int32_t row = (width * 3 + 3) & ~3;
    const uint32_t image = uint32_t(row * height);
    std::string out;
    // Appends the low byte first whatever the machine's byte order, as BMP fields are
    // little-endian: put(54, 4) gives 36 00 00 00 in hex.
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    out += "BM";
    // The pixels start after a 14-byte file header and a 40-byte info header, hence 54. A 4x4
    // picture has 4 rows of 12 bytes, so 48 bytes of pixels and a file of 102.
    put(54 + image, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(image, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int32_t y = 0; y < height; ++y) {
        // Pixels are stored blue, green, red. The explicit length of 3 is needed: without it the
        // string would stop at its first zero byte and be empty.
        for (int32_t x = 0; x < width; ++x)
            out += std::string("\x00\x00\xFF", 3);
        out += std::string(size_t(row - width * 3), '\0');
    }
    return out;
}

/// A library folder of its own with "Images/a.png"-like files written on demand.
class ClipLibraryTest : public ::testing::Test {
protected:
    ClipLibraryTest()
    {
        // The clock value gives each test a folder name of its own, so files of another run do not
        // turn up in the scan. It must be set before Folder() is used below.
        m_root = fs::temp_directory_path() /
                 ("cliplib-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_root);
        // ClipLibrary() hands out one shared library, so each test has to point it at its own
        // folder before scanning.
        ResetClipLibrary(Folder());
    }
    ~ClipLibraryTest() override
    {
        // With an error code, remove_all does not throw on a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    // The closing slash belongs to the folder paths the tests compare, and lets them append
    // "Textes/" or "Images/a.bmp" directly.
    std::u16string Folder() const { return host::Utf8ToUtf16(m_root.string()) + u"/"; }
    // Makes missing parent folders and overwrites a file already there. The stream is a temporary
    // that closes at the end of its statement, so a Rescan right after it sees the full content.
    fs::path Write(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::u16string Path16(const std::string& relative) const
    {
        return host::Utf8ToUtf16((m_root / relative).string());
    }
    fs::path m_root;
};

TEST_F(ClipLibraryTest, ScanListsClipsInOrderLeavesHiddenOnesOutAndRecreatesImages)
{
    Write("Textes/b.rtf", "{\\rtf1 b}");
    // Written after b.rtf but expected before it, so the order checked below is not the order of
    // writing.
    Write("Textes/A.rtf", "{\\rtf1 a}");
    Write("Textes/.cache", "x");
    Write(".cachés/x.rtf", "x");
    Write("Bizarres/deux\nlignes.rtf", "x");
    Write("Bizarres/pas utf8 \xff\xfe.rtf", "x");
    TClipLibrary& library = ClipLibrary();
    EXPECT_EQ(library.Rescan(), TClipChange::Structure);
    TClipLibFolder* root = library.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, RootFolderName);
    // The test made two visible folders, "Textes" and "Bizarres"; the third, "Images", was created
    // by Rescan itself, and ".cachés" is left out.
    ASSERT_EQ(root->Subfolders.size(), 3u);
    EXPECT_EQ(root->Subfolders[0]->Name, u"Bizarres");
    EXPECT_EQ(root->Subfolders[1]->Name, u"Images");
    // Odd names are listed all the same; a name that is no UTF-8 reads no stamp and no thumbnail.
    TClipLibFolder* odd = root->Subfolders[0].get();
    ASSERT_EQ(odd->Files.size(), 2u);
    // No expectation follows: the calls only have to return, for a line break in a name as for
    // bytes that are not UTF-8.
    for (size_t i = 0; i < odd->Files.size(); ++i)
        PreviewCache().GetThumbnail(odd->ClipPath(i), odd);
    TClipLibFolder* texts = root->Subfolders[2].get();
    EXPECT_EQ(texts->Path, Folder() + u"Textes/");
    ASSERT_EQ(texts->Files.size(), 2u);
    EXPECT_EQ(texts->Files[0].Name, u"A.rtf");
    EXPECT_EQ(texts->Files[1].Name, u"b.rtf");

    // The user deleted "Images": the next scan makes it again, before it looks.
    fs::remove_all(m_root / "Images");
    EXPECT_EQ(library.Rescan(), TClipChange::None);
    EXPECT_TRUE(fs::is_directory(m_root / "Images"));
}

TEST_F(ClipLibraryTest, RescanTellsFileChangesFromStructureChangesAndKeepsFoldersOnFileChanges)
{
    Write("Images/a.bmp", BmpBytes(4, 4));
    Write("Textes/Un.rtf", "{\\rtf1 un}");
    TClipLibrary& library = ClipLibrary();
    // Sets the starting point: the changes below are measured against this scan, and the second
    // one shows that an untouched folder reports nothing.
    ASSERT_EQ(library.Rescan(), TClipChange::Structure);
    EXPECT_EQ(library.Rescan(), TClipChange::None);

    struct TCase {
        const char* Name;
        std::function<void()> Change;
        TClipChange Expected;
    };
    // The cases build on each other and must keep their order: "file grows" rewrites the UN.rtf
    // made by the rename before it, from 10 to 13 bytes, and "SOUS" needs the folder added just
    // above. The last case mixes both kinds of change, and Structure wins.
    const TCase cases[] = {
        {"file added", [this] { Write("Textes/Deux.rtf", "{\\rtf1 deux}"); }, TClipChange::Files},
        {"file renamed by case", [this] { fs::rename(m_root / "Textes/Un.rtf", m_root / "Textes/UN.rtf"); },
         TClipChange::Files},
        {"file grows", [this] { Write("Textes/UN.rtf", "{\\rtf1 un un}"); }, TClipChange::Files},
        {"folder added", [this] { fs::create_directories(m_root / "Textes/Sous"); }, TClipChange::Structure},
        {"folder renamed by case", [this] { fs::rename(m_root / "Textes/Sous", m_root / "Textes/SOUS"); },
         TClipChange::Structure},
        {"folder and file added",
         [this] {
             fs::create_directories(m_root / "Autres");
             Write("Textes/Trois.rtf", "x");
         },
         TClipChange::Structure},
    };
    for (const TCase& c : cases) {
        // Looked up afresh in each round, because only a change of files is checked to keep the
        // folder objects; a pointer from before a structure change may be stale.
        TClipLibFolder* texts = FindClipFolder(library.Root(), Folder() + u"Textes/");
        ASSERT_NE(texts, nullptr) << c.Name;
        c.Change();
        EXPECT_EQ(library.Rescan(), c.Expected) << c.Name;
        // A change is reported once: the scan that found it becomes the new state to compare with.
        EXPECT_EQ(library.Rescan(), TClipChange::None) << c.Name;
        if (c.Expected == TClipChange::Files) {
            // Compares addresses, not contents: code holding a folder pointer can go on using it
            // after a scan that answered Files.
            EXPECT_EQ(FindClipFolder(library.Root(), Folder() + u"Textes/"), texts) << c.Name;
        }
    }
}

TEST_F(ClipLibraryTest, ATouchedClipLosesItsThumbnailEvenOnAnotherDayAtTheSameHour)
{
    const fs::path file = Write("Images/a.bmp", BmpBytes(8, 8));
    TClipLibrary& library = ClipLibrary();
    library.Rescan();
    TClipLibFolder* images = FindClipFolder(library.Root(), Folder() + u"Images/");
    ASSERT_NE(images, nullptr);
    // A copy of the path, so it does not depend on the folder object after the next scan.
    const std::u16string path = images->ClipPath(0);
    PreviewCache().GetThumbnail(path, images);
    // Without this check the last expectation would also pass if no thumbnail had ever been kept.
    ASSERT_TRUE(PreviewCache().Has(path));
    // Exactly 24 hours back leaves the size and the time of day as they were and changes only the
    // date, so a stamp holding just the hour would miss it.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
    EXPECT_EQ(library.Rescan(), TClipChange::Files);
    EXPECT_FALSE(PreviewCache().Has(path));
}

TEST_F(ClipLibraryTest, LinksToFoldersAreNeverFollowedSoALoopEnds)
{
    Write("Boucle/a.rtf", "x");
    // Two kinds of loop: "retour" leads back to the library root, "soi" to the very folder it lies
    // in.
    fs::create_directory_symlink(m_root, m_root / "Boucle/retour");
    fs::create_directory_symlink(m_root / "Boucle", m_root / "Boucle/soi");
    TClipLibrary& library = ClipLibrary();
    EXPECT_EQ(library.Rescan(), TClipChange::Structure);
    TClipLibFolder* loop = FindClipFolder(library.Root(), Folder() + u"Boucle/");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->Subfolders.empty());
    // The links are not listed as clips either: a.rtf is the one entry.
    ASSERT_EQ(loop->Files.size(), 1u);
}

TEST_F(ClipLibraryTest, TopFoldersAreFoundByWalkingUpAndTheRootIsInNone)
{
    fs::create_directories(m_root / "Symboles/Grecs");
    Write("Tableaux/t.rtf", "x");
    ClipLibrary().Rescan();
    TClipLibFolder* root = ClipLibrary().Root();
    TClipLibFolder* greek = FindClipFolder(root, Folder() + u"Symboles/Grecs/");
    ASSERT_NE(greek, nullptr);
    // "Grecs" is no special name; the answer comes from its parent "Symboles".
    EXPECT_TRUE(IsInSymbolsFolder(greek));
    EXPECT_FALSE(IsInImagesFolder(greek));
    EXPECT_TRUE(IsInTablesFolder(FindClipFolder(root, Folder() + u"Tableaux/")));
    EXPECT_FALSE(IsInImagesFolder(root));
    // A null folder is accepted and lies in no top folder, so callers may pass on a failed lookup.
    EXPECT_FALSE(IsInImagesFolder(nullptr));
    EXPECT_EQ(FindClipFolder(root, Folder() + u"Absent/"), nullptr);
}

TEST_F(ClipLibraryTest, MatchesFindClipsAnywhereFoldersByNameAndOneFolderAlone)
{
    Write("Images/logo.png", "x");
    Write("Textes/Logiciel.rtf", "x");
    Write("Textes/lettre.rtf", "x");
    fs::create_directories(m_root / "Images/Imagettes");
    ClipLibrary().Rescan();
    TClipLibFolder* root = ClipLibrary().Root();
    // Keeps the path of each match, in the order found, so whole lists can be compared at once.
    auto paths = [](const std::vector<TClipMatch>& matches) {
        std::vector<std::u16string> out;
        for (const TClipMatch& match : matches)
            out.push_back(match.Path);
        return out;
    };
    std::vector<TClipMatch> found;
    // Case is ignored and folders below the starting one are searched: "LOG" finds logo.png and
    // Logiciel.rtf, while lettre.rtf does not match.
    CollectClipMatches(*root, u"LOG", TClipMatchKind::Clips, found);
    EXPECT_EQ(paths(found), (std::vector<std::u16string>{Folder() + u"Images/logo.png",
                                                         Folder() + u"Textes/Logiciel.rtf"}));
    found.clear();
    CollectClipMatches(*root, u"ima", TClipMatchKind::Folders, found);
    EXPECT_EQ(paths(found),
              (std::vector<std::u16string>{Folder() + u"Images/", Folder() + u"Images/Imagettes/"}));
    found.clear();
    // With an empty text the folder lists all its clips, here the two in "Textes".
    CollectClipMatches(*FindClipFolder(root, Folder() + u"Textes/"), u"", TClipMatchKind::CurrentFolder,
                       found);
    EXPECT_EQ(found.size(), 2u);
}

TEST(ClipCaches, ThumbnailSizesKeepTheShapeAndNeverGoBelowTwo)
{
    struct TCase {
        int32_t Width, Height, Limit, ExpectedWidth, ExpectedHeight;
    };
    // The longer side is brought down to the limit and the other follows: 41x10 gives 10 * 40 / 41
    // = 9.76, expected as 10 and not cut to 9. For 300x1 the height would be 0.13 and is raised to
    // 2. The last case has an area of 10,000,000,000, more than 32 bits hold.
    const TCase cases[] = {
        {40, 40, 40, 40, 40}, {41, 10, 40, 40, 10}, {300, 1, 40, 40, 2},
        {35, 35, 30, 30, 30}, {10, 400, 40, 2, 40}, {100000, 100000, 40, 40, 40},
    };
    for (const TCase& c : cases) {
        const host::TSize size = ThumbnailPictureSize(c.Width, c.Height, c.Limit);
        EXPECT_EQ(size.Cx, c.ExpectedWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(size.Cy, c.ExpectedHeight) << c.Width << "x" << c.Height;
    }
    EXPECT_EQ(PictureSizeHint(u"Logo.png", 120, 80), u"Logo.png\rTaille : 120x80 pixels");
}

TEST(ClipCaches, OneIconPerExtensionButEachIcoFileItsOwn)
{
    TClipIconCache icons;
    const graphics::TBitmap& a = icons.GetIcon(u"/c/a.png");
    // Equal addresses mean one shared icon: the extension decides, without regard to case.
    EXPECT_EQ(&icons.GetIcon(u"/c/b.PNG"), &a);
    EXPECT_EQ(icons.IconCount(), 1u);
    const graphics::TBitmap& x = icons.GetIcon(u"/c/x.ico");
    const graphics::TBitmap& y = icons.GetIcon(u"/c/y.ico");
    EXPECT_NE(&x, &y);
    // For .ico files the whole path is the key, again without regard to case.
    EXPECT_EQ(&icons.GetIcon(u"/c/X.ICO"), &x);
    EXPECT_EQ(icons.IconCount(), 3u);
    // The reference was taken before two more icons were added, so adding icons must not move
    // those already handed out.
    EXPECT_EQ(a.Width(), 16);
}

TEST_F(ClipLibraryTest, PictureThumbnailsAreMadeOnceAndUnreadableClipsStayOutOfTheCache)
{
    Write("Images/grand.bmp", BmpBytes(80, 20));
    // Has the first two letters of a bitmap file but no header after them, so decoding it fails.
    Write("Images/abîmé.bmp", "BM pas une image");
    Write("Images/vide.rtf", "");
    Write("Images/programme.exe", std::string(10, 'x'));
    ClipLibrary().Rescan();
    TClipLibFolder* images = FindClipFolder(ClipLibrary().Root(), Folder() + u"Images/");
    ASSERT_NE(images, nullptr);
    // A cache of its own keeps the read counts apart from what other tests did with the shared
    // one.
    TInlinePreviewCache cache;
    const std::u16string big = Folder() + u"Images/grand.bmp";
    const graphics::TBitmap& thumbnail = cache.GetThumbnail(big, images);
    // The thumbnail is a full square even for an 80x20 picture.
    EXPECT_EQ(thumbnail.Width(), ThumbnailSide);
    EXPECT_EQ(thumbnail.Height(), ThumbnailSide);
    const int32_t reads = cache.Reads();
    // The same object comes back and the read count stands still, so the second call did not open
    // the file again.
    EXPECT_EQ(&cache.GetThumbnail(big, images), &thumbnail);
    EXPECT_EQ(cache.Reads(), reads);
    // The width comes first: 80 wide, 20 high.
    EXPECT_EQ(cache.GetSizeHint(big), u"grand.bmp\rTaille : 80x20 pixels");

    const std::u16string broken = Folder() + u"Images/abîmé.bmp";
    cache.GetThumbnail(broken, images);
    // A failed picture is not remembered, so a file repaired later gets a new attempt.
    EXPECT_FALSE(cache.Has(broken));
    EXPECT_EQ(cache.GetSizeHint(broken), u"");
    // A file of no known kind shows its type, without being read.
    const std::u16string program = Folder() + u"Images/programme.exe";
    const int32_t before = cache.Reads();
    cache.GetThumbnail(program, images);
    EXPECT_TRUE(cache.Has(program));
    EXPECT_EQ(cache.Reads(), before);
}

} // namespace
} // namespace panels::cliplib

namespace panels::cliplib {
namespace {

/// Documents read by the real loader; thumbnails checked by their pixels.
class DocumentThumbnailTest : public editing::TEditingFixture {
protected:
    // Both sets of default services are installed before a test asks for a thumbnail, as the
    // documents go through the real loader.
    DocumentThumbnailTest()
    {
        layout::InstallDefaultServices();
        files::InstallDefaultServices();
        m_root = std::filesystem::temp_directory_path() /
                 ("clipdocs-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(m_root);
    }
    ~DocumentThumbnailTest() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    std::u16string Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
        return host::Utf8ToUtf16((m_root / name).string());
    }
    // Counts the pixels whose lowest byte is under 0x80: black counts, white does not, and the
    // other bytes are not looked at. The cast is for reading only; no pixel is changed.
    static int32_t DarkPixels(const graphics::TBitmap& bitmap)
    {
        auto& drawn = const_cast<graphics::TBitmap&>(bitmap);
        int32_t dark = 0;
        for (int32_t y = 0; y < drawn.Height(); ++y) {
            const uint32_t* line = drawn.ScanLine(y);
            for (int32_t x = 0; x < drawn.Width(); ++x)
                dark += (line[x] & 0xFF) < 0x80 ? 1 : 0;
        }
        return dark;
    }
    std::filesystem::path m_root;
};

TEST_F(DocumentThumbnailTest, TheFirstCharacterIsDrawnAndAnEmptyFirstParagraphIsTriedAgain)
{
    TInlinePreviewCache cache;
    const std::u16string letter = Write("lettre.rtf", "{\\rtf1\\ansi {\\b W}ord\\par}");
    const graphics::TBitmap& drawn = cache.GetThumbnail(letter, nullptr);
    EXPECT_GT(DarkPixels(drawn), 10);
    EXPECT_TRUE(cache.Has(letter));

    const std::u16string empty = Write("vide.rtf", "{\\rtf1\\ansi \\par suite\\par}");
    const int32_t reads = cache.Reads();
    // The first paragraph holds no character, so the picture stays blank, and a blank one is not
    // kept.
    EXPECT_EQ(DarkPixels(cache.GetThumbnail(empty, nullptr)), 0);
    EXPECT_FALSE(cache.Has(empty));
    cache.GetThumbnail(empty, nullptr);
    // Two calls, two reads: a thumbnail that is not kept is made again on each request.
    EXPECT_EQ(cache.Reads(), reads + 2);

    // A document past the size limit is not read: it shows its type.
    const std::u16string big =
        Write("grand.rtf", "{\\rtf1 " + std::string(MaxThumbnailDocumentBytes, 'a') + "}");
    // The file holds 7 bytes before the run of letters and 1 after it, so it passes the limit by
    // 8.
    const int32_t before = cache.Reads();
    cache.GetThumbnail(big, nullptr);
    EXPECT_EQ(cache.Reads(), before);
    // Unlike the blank thumbnail, the one showing the type is kept.
    EXPECT_TRUE(cache.Has(big));
}

} // namespace
} // namespace panels::cliplib
