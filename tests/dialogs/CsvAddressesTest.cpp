// Addresses from a CSV export: splitting, the columns' arrangement, the addresses built.

#include "tests/dialogs/AddressTestSupport.h"
#include "dialogs/tools/CsvAddresses.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Follows CSV text to a list of addresses in the order the data takes. Parsing gives a separator,
// column names and records; an arrangement then picks columns by name and gives each a line digit;
// building joins a record's values by those lines. The names and digits of an arrangement run in
// parallel, one digit per name, and the digits never decrease in the expected results. The last
// test covers the boxes that show an arrangement and the place where a dragged one would land. The
// helper below records a parse error as a failure and returns an empty table, so the caller can go
// on to its own checks.
TCsvTable ParseCsv(std::u16string_view text, char16_t listSeparator = u';')
{
    host::TResult<TCsvTable> table = ParseCsvAddresses(text, u"/dossier/contacts.csv", listSeparator);
    EXPECT_TRUE(table) << (table ? "" : table.Error().Message);
    return table ? table.TakeValue() : TCsvTable{};
}

TEST(CsvSplittingTest, QuotedFieldsFollowTheStandardAndOneSeparatorHoldsForTheFile)
{
    // The text mixes CRLF and LF endings, and the blank line after the first record makes no
    // record. A doubled quote inside quotes stands for one quote, and a line break inside quotes
    // belongs to the value, so only two records remain.
    const TCsvTable table = ParseCsv(u"Nom,Rue,Ville\r\n\"Dupont, Jean\",\"12 \"\"bis\"\" rue\",Paris\n\n"
                                     u"Martin;x,\"deux\nlignes\",Lyon\r\n");
    EXPECT_EQ(table.Separator, u',');
    EXPECT_EQ(table.Columns, (std::vector<std::u16string>{u"Nom", u"Rue", u"Ville"}));
    ASSERT_EQ(table.Records.size(), 2u);
    EXPECT_EQ(table.Records[0], (std::vector<std::u16string>{u"Dupont, Jean", u"12 \"bis\" rue", u"Paris"}));
    // The semicolon is not this file's separator: it stays in the value.
    EXPECT_EQ(table.Records[1], (std::vector<std::u16string>{u"Martin;x", u"deux\nlignes", u"Lyon"}));
}

TEST(CsvSplittingTest, TheHeadersCommonestSeparatorWins)
{
    struct TCase {
        std::u16string_view text;
        char16_t listSeparator;
        char16_t separator;
    };
    // Only the header is counted. In the first case the comma of 2,5 lies in a record and has no
    // say; in the second, two commas beat one semicolon even though the semicolon is the list
    // separator passed in.
    const TCase cases[] = {
        {u"a;b;c\n1;2,5;3", u';', u';'},
        {u"a,b;c,d\n1", u';', u','},
        {u"a\tb\tc\n1\t2", u'\t', u'\t'},
        {u"\"a;b\",c\n1", u';', u','}, // a separator inside quotes does not count
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseCsv(c.text, c.listSeparator).Separator, c.separator)
            << std::string(c.text.begin(), c.text.end());
}

TEST(CsvSplittingTest, AFileWithoutSeparatorOrWithoutRecordsIsNotImported)
{
    // Four ways to have nothing to import: empty text, a header followed by blank lines, a header
    // without a separator, and blank lines alone. All give the same error.
    for (std::u16string_view text : {u"", u"Nom,Rue\r\n\r\n", u"Nom\r\nDupont\r\n", u"\r\n\r\n"}) {
        host::TResult<TCsvTable> table = ParseCsvAddresses(text, u"/dossier/contacts.csv", u';');
        ASSERT_FALSE(table);
        // The message quotes the file's name without its folder.
        EXPECT_EQ(table.Error().Message, "Corvalen ne peut pas importer d'adresses depuis \"contacts.csv\" "
                                         "car ce n'est pas un fichier CSV "
                                         "valide, ou bien il ne contient aucune information à importer.");
    }
}

TEST(CsvArrangementTest, TheFirstChoiceComesFromTheRememberedNamesThenTheKnownExports)
{
    const std::vector<std::u16string> english{
        u"Name",       u"Home Street",         u"Home City", u"Home Postal Code",
        u"Home State", u"Home Country/Region", u"E-mail"};
    const std::vector<std::u16string> french{u"Nom",
                                             u"Rue (domicile)",
                                             u"Ville (domicile)",
                                             u"Code postal (domicile)",
                                             u"Département (domicile)",
                                             u"Pays/région (domicile)"};
    struct TCase {
        const char* what;
        const std::vector<std::u16string>* columns;
        std::u16string_view names;
        std::u16string_view rows;
        TCsvArrangement expected;
    };
    const TCase cases[] = {
        {"remembered", &english, u"E-mail|Name", u"01", {{u"E-mail", u"Name"}, u"01"}},
        {"remembered, rows that decrease",
         &english,
         u"E-mail|Name|Home City",
         u"100",
         {{u"E-mail", u"Name", u"Home City"}, u"001"}},
        {"remembered, a digit too many", &english, u"Name", u"00", {{u"Name"}, u"0"}},
        {"remembered name gone",
         &english,
         u"Téléphone",
         u"0",
         {{u"Name", u"Home Street", u"Home City", u"Home Postal Code", u"Home State", u"Home Country/Region"},
          u"011223"}},
        {"French export",
         &french,
         u"",
         u"",
         {{u"Nom", u"Rue (domicile)", u"Code postal (domicile)", u"Ville (domicile)",
           u"Pays/région (domicile)"},
          u"01223"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InitialCsvArrangement(*c.columns, c.names, c.rows), c.expected) << c.what;
    // With nothing remembered and no known column names, the arrangement starts empty.
    EXPECT_EQ(InitialCsvArrangement({u"a", u"b"}, u"", u""), TCsvArrangement{});
    EXPECT_EQ(StoredCsvNames({{u"a", u"b"}, u"01"}), u"a|b");
}

TEST(CsvArrangementTest, TickingLaysTheColumnsOutTwoByTwoWithTheLastOnItsOwnLine)
{
    std::vector<std::u16string> columns;
    for (int i = 0; i < 12; ++i)
        columns.push_back(std::u16string(1, char16_t(u'a' + i)));
    // The first column stands alone and the others go in pairs, but lines stop at 5, so the
    // twelfth column joins the tenth and eleventh there. With three columns the last leaves its
    // pair: 012 and not 011.
    EXPECT_EQ(TickedCsvArrangement(columns, std::vector<bool>(12, true)).Rows, u"011223344555");
    std::vector<bool> two(12, false);
    two[3] = two[7] = true;
    EXPECT_EQ(TickedCsvArrangement(columns, two), (TCsvArrangement{{u"d", u"h"}, u"01"}));
    EXPECT_EQ(TickedCsvArrangement(columns, std::vector<bool>(3, true)).Rows, u"012");
}

TEST(CsvArrangementTest, DroppingMovesAColumnAndLiftsTheLinesToTheTop)
{
    struct TCase {
        const char* what;
        TCsvArrangement before;
        size_t dragged;
        int row;
        int position;
        TCsvArrangement after;
    };
    // The position counts the columns on the target line with the dragged one still in place:
    // moving a to position 2 of a, b, c puts it between b and c. Emptied lines at the top are
    // closed, so 1, 2, 2 becomes 0, 1, 1, but a gap further down stays, as in 03.
    const TCase cases[] = {
        {"the only column of line 0 onto line 2",
         {{u"a", u"b", u"c"}, u"012"},
         0,
         2,
         1,
         {{u"b", u"c", u"a"}, u"011"}},
        {"onto an empty line below every other", {{u"a", u"b"}, u"00"}, 0, 3, 0, {{u"b", u"a"}, u"03"}},
        {"to the front of its own line", {{u"a", u"b", u"c"}, u"000"}, 2, 0, 0, {{u"c", u"a", u"b"}, u"000"}},
        {"further along its own line", {{u"a", u"b", u"c"}, u"000"}, 0, 0, 2, {{u"b", u"a", u"c"}, u"000"}},
        {"between two lines", {{u"a", u"b", u"c"}, u"012"}, 2, 1, 0, {{u"a", u"c", u"b"}, u"011"}},
    };
    for (const TCase& c : cases) {
        TCsvArrangement arrangement = c.before;
        DropCsvColumn(arrangement, c.dragged, c.row, c.position);
        EXPECT_EQ(arrangement, c.after) << c.what;
    }
}

TEST(CsvAddressTest, AddressesJoinValuesOnALineAndKeepSkippedLines)
{
    const TCsvTable table = ParseCsv(u"A,B,C\nx,y,z\n\"\",y,\n");
    struct TCase {
        TCsvArrangement arrangement;
        size_t record;
        std::u16string_view address;
    };
    const TCase cases[] = {
        {{{u"A", u"B"}, u"00"}, 0, u"x y"},         {{{u"A", u"B"}, u"01"}, 0, u"x\r\ny"},
        {{{u"A", u"C"}, u"02"}, 0, u"x\r\n \r\nz"}, {{{u"A", u"B", u"C"}, u"001"}, 1, u"y"},
        {{{u"B", u"A"}, u"00"}, 1, u"y"},           {{{u"A", u"Absente"}, u"01"}, 0, u"x"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BuildCsvAddress(table, table.Records[c.record], c.arrangement), c.address)
            << std::string(c.address.begin(), c.address.end());
}

TEST(CsvAddressTest, EntriesAreNamedAfterTheirFirstLineAndQuotesInValuesStay)
{
    // The apostrophes are ordinary characters, not CSV quotes. The second record has only empty
    // values and gives no entry, so three records make two entries.
    const TCsvTable table = ParseCsv(u"A,B\n'x',y\n,\n,z\n");
    const TEnvAddressList oneLine = CsvAddressEntries(table, {{u"A", u"B"}, u"00"});
    ASSERT_EQ(oneLine.size(), 2u);
    EXPECT_EQ(oneLine[0], (TEnvAddress{u"'x' y", u"'x' y"}));
    EXPECT_EQ(oneLine[1], (TEnvAddress{u"z", u"z"}));
    const TEnvAddressList twoLines = CsvAddressEntries(table, {{u"A", u"B"}, u"01"});
    ASSERT_EQ(twoLines.size(), 2u);
    EXPECT_EQ(twoLines[0], (TEnvAddress{u"'x'", u"'x'\r\ny"}));
    // The empty first line leaves no leading line break behind.
    EXPECT_EQ(twoLines[1].Address, u"z");
}

TEST(CsvAddressTest, WithMoreThanThreeColumnsRecordsWithOnlyTheirFirstFieldAreSkipped)
{
    const TCsvTable table = ParseCsv(u"A,B,C,D,E\nseul,,,,\nDupont,1 rue,75001,Paris,France\n");
    const TCsvArrangement five{{u"A", u"B", u"C", u"D", u"E"}, u"01223"};
    EXPECT_EQ(CsvSampleRecord(table, five), 1u);
    const TEnvAddressList entries = CsvAddressEntries(table, five);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, u"Dupont");
    EXPECT_EQ(entries[0].Address, u"Dupont\r\n1 rue\r\n75001 Paris\r\nFrance");
    // Three columns or fewer: every record counts and the sample is the first.
    EXPECT_EQ(CsvSampleRecord(table, {{u"A", u"B", u"C"}, u"012"}), 0u);
    EXPECT_EQ(CsvAddressEntries(table, {{u"A", u"B", u"C"}, u"012"}).size(), 2u);
}

TEST(CsvLayoutTest, BoxesFollowEachOtherOnTheirLineAndTheDropTargetCountsCentres)
{
    const TCsvArrangement arrangement{{u"a", u"b", u"c"}, u"001"};
    const std::vector<TCsvBox> boxes = LayoutCsvBoxes(arrangement, {20, 30, 40}, 14);
    // h = 16: line 0 at 10, line 1 at 30.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (TCsvBox{10, 10, 34, 26}));
    EXPECT_EQ(boxes[1], (TCsvBox{38, 10, 72, 26}));
    EXPECT_EQ(boxes[2], (TCsvBox{10, 30, 54, 46}));
    struct TCase {
        int x;
        int y;
        TCsvDropTarget target;
    };
    const TCase cases[] = {
        {5, 15, {0, 0, {8, 7, 10, 29}}},     {30, 15, {0, 1, {36, 7, 38, 29}}},
        {100, 20, {0, 2, {74, 7, 76, 29}}},  {100, 35, {1, 1, {56, 27, 58, 49}}},
        {0, 500, {5, 0, {8, 107, 10, 129}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CsvDropTargetAt(arrangement, boxes, c.x, c.y, 14), c.target) << c.x << "," << c.y;
}

} // namespace
} // namespace dialogs
