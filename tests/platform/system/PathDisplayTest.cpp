/*
 * Checks how a path is shortened to a given width: folders give way to an ellipsis, and a long
 * file name loses its middle. The last argument chooses between the full path and the bare name,
 * but ShowFullPaths in the general options forces the full path even when it is false. The
 * measuring function counts characters, so each width in these tests is a text length.
 */
#include "platform/system/PathDisplay.h"

#include "platform/settings/OptionRecords.h"
#include "tests/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
using namespace platform;

class PathDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
    // One pixel per character.
    TTextWidth m_measure = [](std::u16string_view text) {
        return int(text.size());
    };
};

TEST_F(PathDisplayTest, PathsThatFitAreShownWhole)
{
    EXPECT_EQ(ShortenPathForDisplay(u"/home/u/a.rtf", m_measure, 100, false), u"a.rtf");
    EXPECT_EQ(ShortenPathForDisplay(u"/home/u/a.rtf", m_measure, 100, true), u"/home/u/a.rtf");
    // A path that ends in a slash has no file name to show, so it is displayed whole even when
    // only the name is wanted.
    EXPECT_EQ(ShortenPathForDisplay(u"/home/u/", m_measure, 100, false), u"/home/u/");
    GeneralOptions().Flags |= GeneralFlags::ShowFullPaths;
    EXPECT_EQ(ShortenPathForDisplay(u"/home/u/a.rtf", m_measure, 100, false), u"/home/u/a.rtf");
}

TEST_F(PathDisplayTest, FoldersGiveWayFromTheSecondOn)
{
    const std::u16string path = u"/home/utilisateur/Documents/Lettres/a.rtf";
    struct TCase {
        int Width;
        const char16_t* Shown;
    };
    // The full path has 41 characters and fits exactly at 41. At 40 one folder goes, leaving 33
    // characters; 25 leaves 23, 18 leaves 15 and 14 leaves 10. At 3 the same 10 characters are
    // returned although they do not fit.
    const TCase cases[] = {
        {41, u"/home/utilisateur/Documents/Lettres/a.rtf"},
        {40, u"/home/.../Documents/Lettres/a.rtf"},
        {25, u"/home/.../Lettres/a.rtf"},
        {18, u"/home/.../a.rtf"},
        {14, u"/.../a.rtf"},
        {3, u"/.../a.rtf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(ShortenPathForDisplay(path, m_measure, c.Width, true), c.Shown);
    }
}

TEST_F(PathDisplayTest, LongFileNamesLoseTheirMiddle)
{
    const std::u16string shown =
        ShortenPathForDisplay(u"/d/un-tres-long-nom-de-fichier.rtf", m_measure, 20, false);
    // The name has 31 characters and must shrink to 20 or fewer while keeping its first three and
    // its extension.
    EXPECT_LE(int(shown.size()), 20);
    EXPECT_NE(shown.find(u"..."), std::u16string::npos);
    EXPECT_EQ(shown.substr(0, 3), u"un-");
    EXPECT_EQ(shown.substr(shown.size() - 4), u".rtf");
    // A name of ten characters or fewer is never cut.
    EXPECT_EQ(ShortenPathForDisplay(u"/d/abcdef.rtf", m_measure, 3, false), u"abcdef.rtf");
}
