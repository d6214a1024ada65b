// Address books: the file format both ways, the list rules, and the files themselves.

#include "tests/dialogs/AddressTestSupport.h"
#include "dialogs/tools/AddressBooks.h"
#include "dialogs/tools/ToolTextFiles.h"
#include "host/base/Utf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace dialogs {
namespace {

using namespace std::string_literals;

// Checks address books from text to disk: parsing and writing the format, the naming and sorting
// rules in memory, then saving, loading and listing real files, with byte decoding and the
// insertion text beside them. The file tests go through TempPath and WriteBytes, which put exact
// bytes below TMPDIR, and U8, which turns those UTF-8 paths into the UTF-16 the tested functions
// take. The pipe and the folder link cannot be created twice, so TMPDIR has to start without them.
std::u16string U8(std::string_view text)
{
    return host::Utf8ToUtf16(text);
}

std::string TempPath(std::string_view name)
{
    return std::string(std::getenv("TMPDIR")) + "/" + std::string(name);
}

void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps \r\n as written, and the temporary stream is closed when the statement
    // ends, so the file is complete before a test reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(AddressBookFormatTest, EntriesAreSeparatedByAnyNumberOfEmptyLinesAndNeedANameAndAnAddress)
{
    // \r\n, \n and \r each end a line. The first line of a block is the name and the rest the
    // address, rejoined with \r\n, so B, y, z gives the address y\r\nz; Seul has no address and is
    // dropped.
    const TEnvAddressList entries = ParseAddressBook(u"A\r\nx\r\n\r\n\r\nB\ny\rz\r\n\r\nSeul\r\n\r\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TEnvAddress{u"A", u"x"}));
    EXPECT_EQ(entries[1], (TEnvAddress{u"B", u"y\r\nz"}));
}

TEST(AddressBookFormatTest, NamesAndAddressesAreCutToTheirLimits)
{
    const std::u16string longName(200, u'n');
    std::u16string text = longName + u"\r\n";
    for (int i = 0; i < 100; ++i)
        text += u"ligne d'adresse\r\n";
    const TEnvAddressList entries = ParseAddressBook(text);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, longName.substr(0, 128));
    EXPECT_LE(entries[0].Address.size(), MaxAddressLength);
    EXPECT_TRUE(entries[0].Address.starts_with(u"ligne d'adresse\r\nligne"));
    // A surrogate pair at the limit is not cut in two.
    std::u16string emoji = std::u16string(127, u'a') + u"\U0001F600";
    // 127 letters and a pair make 129 units, so the limit of 128 falls between the two halves and
    // the whole pair goes.
    const TEnvAddressList cut = ParseAddressBook(emoji + u"\r\nx");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Name, std::u16string(127, u'a'));
}

TEST(AddressBookFormatTest, WritingPutsAMarkOnlyForNonAsciiTextAndReadsBackTheSame)
{
    const TEnvAddressList ascii{{u"A", u"x"}, {u"B", u"y\r\nz"}};
    EXPECT_EQ(AddressBookBytes(ascii), "A\r\nx\r\n\r\nB\r\ny\r\nz\r\n");
    const TEnvAddressList french{{u"Hélène", u"12 rue de l'Église\r\n75004 Paris"}};
    const std::string bytes = AddressBookBytes(french);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(ParseAddressBook(DecodeToolText(bytes)), french);
}

TEST(AddressBookFormatTest, AnEmptyLineTypedInAnAddressIsKeptAsASpaceAndStaysOneEntry)
{
    const std::u16string stored = KeepEmptyAddressLines(u"Ligne 1\r\n\r\n\r\nLigne 4");
    EXPECT_EQ(stored, u"Ligne 1\r\n \r\n \r\nLigne 4");
    const TEnvAddressList entries{{u"Nom", stored}};
    // Without the spaces the address would end at Ligne 1, and Ligne 4 would be read as a name
    // without an address and lost.
    EXPECT_EQ(ParseAddressBook(DecodeToolText(AddressBookBytes(entries))), entries);
}

TEST(AddressBookRulesTest, NamesStayUniqueDuplicatesGoAndTheListIsSorted)
{
    struct TCase {
        const char* what;
        TEnvAddressList in;
        TEnvAddressList out;
    };
    // The second Marc takes number 2, so an entry already called Marc (2) moves on to 3 instead of
    // becoming Marc (2) (2). In the last row the suffix takes 4 of the 128 characters, leaving 124
    // letters, and the shortened name sorts first because a space comes before n.
    const TCase cases[] = {
        {"same name, other address",
         {{u"Marc", u"a"}, {u"Marc", u"b"}},
         {{u"Marc", u"a"}, {u"Marc (2)", u"b"}}},
        {"a third named as the second's new name",
         {{u"Marc", u"a"}, {u"Marc", u"b"}, {u"Marc (2)", u"c"}},
         {{u"Marc", u"a"}, {u"Marc (2)", u"b"}, {u"Marc (3)", u"c"}}},
        {"same name and address, case aside",
         {{u"Marc", u"Rue A"}, {u"MARC", u"rue a"}},
         {{u"Marc", u"Rue A"}}},
        {"sorted, case ignored",
         {{u"b", u"1"}, {u"A", u"2"}, {u"é", u"3"}},
         {{u"A", u"2"}, {u"b", u"1"}, {u"é", u"3"}}},
        {"a name that only looks numbered keeps its text",
         {{u"x (a)", u"1"}, {u"x (a)", u"2"}},
         {{u"x (a)", u"1"}, {u"x (a) (2)", u"2"}}},
        {"a name at the length limit makes room for its number",
         {{std::u16string(128, u'n'), u"1"}, {std::u16string(128, u'n'), u"2"}},
         {{std::u16string(124, u'n') + u" (2)", u"2"}, {std::u16string(128, u'n'), u"1"}}},
    };
    for (const TCase& c : cases) {
        TEnvAddressList entries = c.in;
        SortAddressEntries(entries);
        EXPECT_EQ(entries, c.out) << c.what;
    }
}

TEST(AddressBookFilesTest, SavingReplacesTheBookWholeAndAFailureKeepsItAndSaysSo)
{
    const std::string folder = TempPath("books");
    const std::string book = folder + "/Amis.txt";
    WriteBytes(book, "Ancien\r\nadresse\r\n");
    const TEnvAddressList entries{{u"Lucie", u"3 place du Marché\r\n69001 Lyon"}};
    ASSERT_TRUE(SaveAddressBook(U8(book), entries));
    TEnvAddressList read;
    ASSERT_TRUE(LoadAddressBook(U8(book), read));
    EXPECT_EQ(read, entries);

    // A folder the user cannot write to: the book stays as it was and the error names it.
    ::chmod(folder.c_str(), 0500);
    // Amis.txt itself stays writable, but nothing can be created or renamed in its folder, and
    // that alone has to make the save fail.
    const host::TStatus failed = SaveAddressBook(U8(book), {{u"Autre", u"x"}});
    ::chmod(folder.c_str(), 0700);
    // Root is not held back by the mode bits, so the failure is checked for other users.
    if (::geteuid() != 0) {
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.Error().Message, "Impossible d'enregistrer le carnet d'adresses \"Amis\".");
        read.clear();
        ASSERT_TRUE(LoadAddressBook(U8(book), read));
        EXPECT_EQ(read, entries);
    }
}

TEST(AddressBookFilesTest, BooksAreListedSubfoldersFirstWithoutFollowingFolderLinks)
{
    const std::string folder = TempPath("carnets");
    WriteBytes(folder + "/b.txt", "");
    WriteBytes(folder + "/a.TXT", "");
    WriteBytes(folder + "/notes.csv", "");
    WriteBytes(folder + "/Travail/c.txt", "");
    // The link leads back to its own parent: following it would list the same books again below
    // boucle.
    std::filesystem::create_directory_symlink(folder, folder + "/boucle");
    const std::vector<std::u16string> books = ListAddressBooks(U8(folder));
    const std::vector<std::u16string> expected{U8(folder + "/Travail/c.txt"), U8(folder + "/a.TXT"),
                                               U8(folder + "/b.txt")};
    EXPECT_EQ(books, expected);
    EXPECT_EQ(AddressBookDisplayName(books[0]), u"c");
    // Numbers are tried from 1, and the result is a full path; once file 1 exists the next call
    // gives 2.
    EXPECT_EQ(FirstFreeAddressBookName(U8(folder)), U8(folder + "/Mon carnet d'adresses 1.txt"));
    WriteBytes(folder + "/Mon carnet d'adresses 1.txt", "");
    EXPECT_EQ(FirstFreeAddressBookName(U8(folder)), U8(folder + "/Mon carnet d'adresses 2.txt"));
}

TEST(AddressBookFilesTest, APipeOrAFolderNamedLikeABookIsRefusedWithoutBlocking)
{
    const std::string pipe = TempPath("tube.txt");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain open
    // would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TEnvAddressList entries;
    const host::TStatus status = LoadAddressBook(U8(pipe), entries);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Error().Message.find("Impossible de lire"), std::string::npos);
    std::filesystem::create_directory(TempPath("dossier.txt"));
    EXPECT_FALSE(LoadAddressBook(U8(TempPath("dossier.txt")), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ToolTextFilesTest, TheMarkDecidesElseUtf8ElseWindows1252)
{
    struct TCase {
        std::string bytes;
        std::u16string text;
    };
    // The s suffix keeps the zero bytes inside the literals. Without a mark, bytes that are not
    // valid UTF-8 are read as Windows-1252: E9 gives é and 80 gives €.
    const TCase cases[] = {
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9"s,
         u"café"},
        {"\xFF\xFE"
         "c\0a\0f\0\xE9\0"s,
         u"café"},
        {"\xFE\xFF"
         "\0c\0a\0f\0\xE9"
         "\0"s,
         u"café"}, // the odd last byte goes
        {"caf\xC3\xA9"s, u"café"},
        {"caf\xE9 \x80"s, u"café €"},
        {"a\0b"s, u"ab"},
        {"\xED\xA0\x80"s, u"\u00ED\u00A0\u20AC"}, // an encoded surrogate is not UTF-8
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodeToolText(c.bytes), c.text) << c.bytes;
}

TEST(AddressInsertionTest, AddressesAreSeparatedByAnEmptyLine)
{
    // Names are left out; each address line ends with one \r, and one more \r stands between two
    // addresses.
    EXPECT_EQ(AddressesInsertionText({{u"1", u"a\r\nb"}, {u"2", u"c"}}), u"a\rb\r\rc\r");
    EXPECT_TRUE(HoldsAddress({{u"1", u"Rue A"}}, u"RUE a"));
    EXPECT_FALSE(HoldsAddress({{u"1", u"Rue A"}}, u"Rue B"));
}

} // namespace
} // namespace dialogs
