/*
 * Checks how installed hyphenation and thesaurus files are turned into the program's own and put
 * into the user's folder. The converters replace the character set line by a UTF-8 mark and recode
 * the text. SeedLanguageFiles converts each source not yet seeded and remembers it in a list file,
 * so that its later calls leave a removed file alone. ThesaurusSeedFile goes the other way, from a
 * thesaurus file name to the package it comes from.
 */
#include "language/data/LanguageFiles.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace language;

TEST(LanguageFilesTest, HyphenDictionariesKeepOnlyWhatThePatternReaderUses)
{
    struct TCase {
        const char* Name;
        std::string Dic;
        std::string Expected; // empty: refused
    };
    // The first line names the character set and is not copied. Of the keyword lines in the first
    // case only LEFTHYPHENMIN stays, and line ends become CR LF. In the ISO 8859-1 case the single
    // byte E9 becomes the two bytes C3 A9.
    const TCase cases[] = {
        {"UTF-8", "UTF-8\nLEFTHYPHENMIN 2\nNEXTLEVEL\nCOMPOUNDLEFTHYPHENMIN 2\nNOHYPHEN -\n.\xC3\xA9\x32t\n",
         "\xEF\xBB\xBFLEFTHYPHENMIN 2\r\n.\xC3\xA9\x32t\r\n"},
        {"ISO 8859-1 with CR LF", "ISO8859-1\r\n\xE9\x31t\r\n", "\xEF\xBB\xBF\xC3\xA9\x31t\r\n"},
        {"unknown character set", "KOI8-R\na1b\n", ""},
        {"nothing after the character set", "UTF-8", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        host::TResult<std::string> converted = ConvertHyphenDictionary(c.Dic);
        // A refusal carries an error and no text, which this maps to the empty string of the
        // table.
        EXPECT_EQ(converted ? converted.Value() : std::string(), c.Expected);
    }
    host::TResult<std::string> thesaurus = ConvertThesaurusData("UTF-8\nmot|1\n(Nom)|terme\n");
    ASSERT_TRUE(thesaurus);
    // Unlike the patterns, thesaurus text keeps its LF line ends.
    EXPECT_EQ(thesaurus.Value(), "\xEF\xBB\xBFmot|1\n(Nom)|terme\n");
}

TEST(LanguageFilesTest, FilesAreSeededOnceAndARemovedOneStaysRemoved)
{
    const std::u16string root = host::Utf8ToUtf16(::testing::TempDir()) + u"seeding/";
    const std::u16string source = root + u"hyph_xx.dic";
    const std::u16string folder = root + u"Orthographe/";
    const std::u16string list = root + u"seeded.txt";
    ASSERT_TRUE(platform::ForceFolders(root));
    ASSERT_TRUE(platform::WriteFileAtomically(source, "UTF-8\na1b\n"));
    // The second source does not exist yet; it must be passed over without being noted as seeded,
    // or the last step could not succeed.
    const std::vector<TSeedFile> files = {{source, u"Français.hyph", false},
                                          {root + u"absent.dat", u"Français.thes", true}};

    // Returns the names written by this call. The test does not create the target folder, so
    // seeding has to.
    EXPECT_EQ(SeedLanguageFiles(files, folder, list), std::vector<std::u16string>{u"Français.hyph"});
    EXPECT_EQ(platform::ReadWholeFile(folder + u"Français.hyph").value_or(""), "\xEF\xBB\xBF"
                                                                               "a1b\r\n");
    // The user removes the file: it is not seeded again.
    ASSERT_TRUE(host::RemoveFile(platform::ToNativePath(folder + u"Français.hyph")));
    // The list file is what remembers the first seeding, so every call must get the same one.
    EXPECT_TRUE(SeedLanguageFiles(files, folder, list).empty());
    EXPECT_FALSE(platform::FileExists(folder + u"Français.hyph"));
    // A system file installed later is seeded at the next start.
    ASSERT_TRUE(platform::WriteFileAtomically(root + u"absent.dat", "UTF-8\nmot|1\nx|y\n"));
    // The removed hyphenation file is still absent here, yet only the thesaurus is named.
    EXPECT_EQ(SeedLanguageFiles(files, folder, list), std::vector<std::u16string>{u"Français.thes"});
}

// A missing thesaurus names the package it is seeded from, for the languages that have one.
TEST(LanguageFilesTest, ThesauriKnowTheirPackage)
{
    struct TCase {
        std::u16string File;
        std::string Package; // "" for none
    };
    // The match is on the file name, with or without a folder before it. The extension counts too:
    // Français.hyph gives no thesaurus package, and Allemand.thes shows that a thesaurus may have
    // none.
    const TCase cases[] = {
        {u"/home/u/.local/share/Corvalen/Orthographe/Français.thes", "mythes-fr"},
        {u"Anglais (États-Unis).thes", "mythes-en-us"},
        {u"/x/Français.hyph", ""},
        {u"/x/Allemand.thes", ""},
        {u"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.File));
        const std::optional<TSeedFile> seed = ThesaurusSeedFile(c.File);
        EXPECT_EQ(seed ? seed->Package : "", c.Package);
        EXPECT_TRUE(!seed || seed->Thesaurus);
    }
}
