// Addresses from vCard files of every version.

#include "tests/dialogs/AddressTestSupport.h"
#include "dialogs/tools/VCardAddresses.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Feeds vCard text to ParseVCardAddresses and compares the names and addresses it gives. This
// helper is for texts that must parse: it reports an error with its message and returns an empty
// list, so the comparison after it still runs. The texts that must be refused call the parser
// directly to read the error.
TEnvAddressList ParseCards(std::u16string_view text)
{
    host::TResult<TEnvAddressList> entries = ParseVCardAddresses(text, u"/x/contacts.vcf");
    EXPECT_TRUE(entries) << (entries ? "" : entries.Error().Message);
    return entries ? entries.TakeValue() : TEnvAddressList{};
}

TEST(VCardAddressesTest, EachVersionGivesTheNameAndTheAddressInFrenchOrder)
{
    struct TCase {
        const char* what;
        std::u16string_view text;
        TEnvAddressList entries;
    };
    // Street comes before the address complement, then postcode with town, region and country;
    // empty parts leave no blank line. Unfolding drops the line break and one space, so \"1 ru\"
    // and \"e Haute\" join as \"1 rue Haute\", while the second space before \"Leroy\" stays. The
    // character set decides the bytes: =C3=A9 is one é in UTF-8, =E9 is one in Latin-1. The kind
    // follows the name when a card has two addresses, not in the first case with its single home
    // address.
    const TCase cases[] = {
        {"3.0 with a formatted name",
         u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jeanne Martin\r\nN:Martin;Jeanne;;;\r\n"
         u"ADR;TYPE=home:;Bât. B;12 rue des Lilas;Nantes;;44000;France\r\nEND:VCARD\r\n",
         {{u"Jeanne Martin", u"Jeanne Martin\r\n12 rue des Lilas\r\nBât. B\r\n44000 Nantes\r\nFrance"}}},
        {"4.0, the name from N, escapes",
         u"BEGIN:VCARD\nVERSION:4.0\nN:Durand;Paul;;;\nADR:;;3\\, place d'Armes\\n2e "
         u"étage;Metz;Moselle;57000;\n"
         u"END:VCARD\n",
         {{u"Paul Durand", u"Paul Durand\r\n3, place d'Armes\r\n2e étage\r\n57000 Metz\r\nMoselle"}}},
        {"folded lines",
         u"BEGIN:VCARD\r\nFN:Anne\r\n  Leroy\r\nADR:;;1 ru\r\n e Haute;Tours;;37000;\r\nEND:VCARD\r\n",
         {{u"Anne Leroy", u"Anne Leroy\r\n1 rue Haute\r\n37000 Tours"}}},
        {"2.1 quoted-printable in UTF-8 with a soft break",
         u"BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:H=C3=A9l=C3=A8ne\r\n"
         u"ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;5 all=C3=A9e des =\r\nPins;Caen;;14000;\r\nEND:VCARD\r\n",
         {{u"Hélène", u"Hélène\r\n5 allée des Pins\r\n14000 Caen"}}},
        {"2.1 quoted-printable in Latin-1",
         u"BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Zo=E9\r\n"
         u"ADR:;;1 rue;Albi;;81000;\r\nEND:VCARD\r\n",
         {{u"Zoé", u"Zoé\r\n1 rue\r\n81000 Albi"}}},
        {"two addresses, each named by its kind",
         u"BEGIN:VCARD\nFN:Luc\nADR;TYPE=HOME:;;1 rue A;Pau;;64000;\nADR;TYPE=work,pref:;;2 rue "
         u"B;Pau;;64000;\n"
         u"END:VCARD\n",
         {{u"Luc (domicile)", u"Luc\r\n1 rue A\r\n64000 Pau"},
          {u"Luc (travail)", u"Luc\r\n2 rue B\r\n64000 Pau"}}},
        {"a nested card and a missing END",
         u"BEGIN:VCARD\nFN:Eve\nAGENT:\nBEGIN:VCARD\nFN:Autre\nADR:;;9 rue Z;Nice;;06000;\nEND:VCARD\n"
         u"ADR:;;4 rue C;Brest;;29200;\n",
         {{u"Eve", u"Eve\r\n4 rue C\r\n29200 Brest"}}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseCards(c.text), c.entries) << c.what;
}

TEST(VCardAddressesTest, CardsWithoutAddressesGiveOneMessage)
{
    // Empty text, a card with no address, an address outside a card and an address with empty
    // parts are refused alike.
    for (std::u16string_view text :
         {u"", u"BEGIN:VCARD\nFN:Sans adresse\nEND:VCARD\n", u"ADR:;;1 rue;Pau;;;\n",
          u"BEGIN:VCARD\nFN:Vide\nADR:;;;;;;\nEND:VCARD\n"}) {
        host::TResult<TEnvAddressList> entries = ParseVCardAddresses(text, u"/x/contacts.vcf");
        ASSERT_FALSE(entries);
        // The message shows the last part of the path without its folder.
        EXPECT_EQ(entries.Error().Message, "Aucune adresse postale n'a été trouvée dans \"contacts.vcf\".");
    }
}

TEST(VCardAddressesTest, LongNamesAndAddressesAreCutToTheBooksLimits)
{
    // Both lengths must stay above the book's limits, or the size checks below would no longer
    // show a cut.
    const std::u16string name(300, u'n');
    const std::u16string street(1000, u's');
    const TEnvAddressList entries =
        ParseCards(u"BEGIN:VCARD\nFN:" + name + u"\nADR:;;" + street + u";Pau;;64000;\nEND:VCARD\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name.size(), MaxAddressNameLength);
    EXPECT_EQ(entries[0].Address.size(), MaxAddressLength);
}

} // namespace
} // namespace dialogs
