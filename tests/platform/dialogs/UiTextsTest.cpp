/*
 * Looks up the French texts used by dialogs, from colour and paper names to button captions, and
 * compares them with the expected wording. The lookups return a text directly, and an input
 * without an entry gives an empty string or, for paper sizes, a generic name. The tables are
 * checked by size, by first and last entry and, for some, by entries in the middle. The button
 * captions are shared, writable state, so a test that changes one must reset them before it ends.
 */
#include "platform/dialogs/UiTexts.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(UiTextsTest, ColoursAreNamedByExactValue)
{
    EXPECT_EQ(NamedColorName(0x808080), "Gris");
    EXPECT_EQ(NamedColorName(0x000000), "Noir");
    EXPECT_EQ(NamedColorName(0xFFFFFF), "Blanc");
    EXPECT_EQ(NamedColorName(0x808081), "") << "a colour outside the table has no name here";
}

TEST(UiTextsTest, PaperSizesAreNamedInEitherOrientation)
{
    // Width and height are in twips, 1440 to the inch: 12240 is 8 1/2 inches, and 6236 x 12472 is
    // 110 x 220 mm.
    struct TCase {
        const char* Name;
        int32_t Width, Height;
        const char* Text;
    };
    // A match has a tolerance on both sides: 11925 is 19 twips over the A4 width and 16820 is 18
    // under its height, yet both still count as A4. Landscape input swaps the numbers in the name
    // as well, so the text follows the page as it is turned.
    const TCase cases[] = {
        {"A4 portrait", 11906, 16838, "A4 (210 x 297 mm)"},
        {"A4 landscape", 16838, 11906, "A4 (297 x 210 mm)"},
        {"within 20 twips", 11925, 16820, "A4 (210 x 297 mm)"},
        {"fractions in landscape", 15840, 12240, "US Letter (11 x 8 1/2 in.)"},
        {"an envelope", 6236, 12472, "Env. E65 ou DL (110 x 220 mm)"},
        {"no match", 10000, 10000, "Taille personnalisée"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PaperSizeName(c.Width, c.Height), c.Text);
    }
}

TEST(UiTextsTest, UndoOperationsAreNamedByKind)
{
    EXPECT_EQ(UndoOperationName(15), "la saisie de texte");
    EXPECT_EQ(UndoOperationName(17), "l'insertion d'image");
    EXPECT_EQ(UndoOperationName(67), "lettrines");
    // 67 still has a name and 68 has none, which pins the end of the table: a kind past it must
    // give an empty string, not a read beyond the last entry.
    EXPECT_EQ(UndoOperationName(68), "");
    EXPECT_EQ(BuiltInStyleDisplayName(1), "Titre 1");
}

TEST(UiTextsTest, TablesHoldEveryEntryInOrder)
{
    struct TCase {
        const char* Name;
        TTextTable Table;
        size_t Size;
        const char* First;
        const char* Last;
    };
    const TCase cases[] = {
        {"formats", DocumentFormatNames(), 7, "Document RTF", "Texte pur"},
        {"extensions", DocumentFormatExtensions(), 7, "rtf", "txt"},
        {"encodings", TextEncodingNames(), 12, "UTF-8 (sans BOM)", "Windows-1257 (Baltique)"},
        {"units", UnitNames(), 5, "Centimètres", "Millimètres"},
        {"interface colours", InterfaceColorItems(), 15, "Texte Auto", "Marge de page"},
        {"reasons", CommandUnavailableReasons(), 110, "il n'y a pas de document actif",
         "aucun des documents sélectionnés ne peut être supprimé"},
        {"find specials", FindSpecialCharacterNames(), 23, "Marque de &paragraphe",
         "Contenu du presse-papiers"},
        {"insert specials", InsertSpecialCharacterNames(), 22, "Tiret cadratin (long)",
         "Guillemet allemand fermant"},
        {"corrections", AutocorrectRuleNames(), 17, "Remplacer\r\"%s\" par\r\"%s\"",
         "Remplacer 3 tirets par une ligne horizontale"},
        {"Unicode blocks", UnicodeBlockNames(), 120, "Latin de base", "Formes de demi et pleine chasse"},
        {"French options", LanguageCorrectionOptions(12), 3, "Ligatures æ et œ",
         "Accepter les MAJUSCULES sans accent (EDITION)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // This has to be an assertion that stops the test, because front() and back() on an empty
        // table are undefined.
        ASSERT_EQ(c.Table.size(), c.Size);
        EXPECT_STREQ(c.Table.front(), c.First);
        EXPECT_STREQ(c.Table.back(), c.Last);
    }
    // A language without correction options gives an empty table, so callers can loop over the
    // result without a special case.
    EXPECT_TRUE(LanguageCorrectionOptions(7).empty());
    // Size, first and last entry would not notice two entries swapped in between. Callers pick
    // these texts by index, so a few inner positions are pinned too.
    EXPECT_STREQ(UnicodeBlockNames()[70], "Symboles \"Dingbats\"");
    EXPECT_STREQ(CommandUnavailableReasons()[57],
                 "ce document ne contient aucun paragraphe associé aux styles "
                 "\"Titre 1\" à \"Titre %d\"");
    // The three reasons of the side panels each say what they mean.
    EXPECT_STREQ(CommandUnavailableReasons()[63],
                 "la première section du document est sélectionnée sur le pupitre de commande ci-dessus");
    EXPECT_STREQ(CommandUnavailableReasons()[64],
                 "la dernière section du document est sélectionnée sur le pupitre de commande ci-dessus");
    EXPECT_STREQ(CommandUnavailableReasons()[67],
                 "aucune liste n'est sélectionnée sur le pupitre de commande ci-dessus");
}

TEST(UiTextsTest, ShortcutAndLinkTextsComeFromTheTable)
{
    struct TKey {
        uint32_t Key;
        const char* Name;
    };
    // Codes 12, 65 and 112 have no text in the table and must give an empty string.
    const TKey keys[] = {{8, "Ret.arr."}, {13, "Entrée"}, {32, "Espace"}, {33, "Page préc."}, {36, "Debut"},
                         {40, "Bas"},     {46, "Suppr"},  {12, ""},       {65, ""},           {112, ""}};
    for (const TKey& k : keys) {
        SCOPED_TRACE(k.Key);
        EXPECT_EQ(ShortcutKeyNameText(k.Key), k.Name);
    }
    // The three indexed reads below are valid only if this holds, so a wrong size ends the test
    // here.
    ASSERT_EQ(ShortcutPrefixes().size(), 3u);
    EXPECT_STREQ(ShortcutPrefixes()[0], "Maj+");
    EXPECT_STREQ(ShortcutPrefixes()[1], "Ctrl+");
    EXPECT_STREQ(ShortcutPrefixes()[2], "Alt+");
    EXPECT_EQ(KeypadKeyPattern(), "%s (pavé num.)");

    // Each message is filled by one argument at most: a second "%s" would read past it.
    struct TMessage {
        TLinkMessage Message;
        size_t Placeholders;
        const char* Start;
    };
    const TMessage messages[] = {
        {TLinkMessage::CannotOpen, 1, "Impossible d'ouvrir \"%s\".\rIl est possible"},
        {TLinkMessage::ProgramRefused, 1, "Impossible d'ouvrir \"%s\" : un lien n'ouvre pas de programme."},
        {TLinkMessage::OpenQuestion, 1, "Ouverture de %s\r\rCertains fichiers"},
        {TLinkMessage::NoBrowser, 1, "Impossible de lancer votre navigateur Internet."},
        {TLinkMessage::NoMailer, 0, "Impossible de lancer votre gestionnaire de courrier électronique."},
    };
    for (const TMessage& m : messages) {
        const std::string_view text = LinkMessageText(m.Message);
        SCOPED_TRACE(std::string(text));
        size_t count = 0;
        // Counts each percent sign, not just "%s", so a placeholder of another type would also
        // raise the count. The search resumes one character after the last hit and ends at npos.
        for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1))
            ++count;
        EXPECT_EQ(count, m.Placeholders);
        // Only the opening words are compared. substr shortens the range when the message is
        // shorter than Start, so a short message fails the comparison instead of throwing.
        EXPECT_EQ(text.substr(0, std::string_view(m.Start).size()), m.Start);
    }
}

TEST(UiTextsTest, AButtonRelabelledForOneBoxComesBack)
{
    EXPECT_EQ(MessageButtonCaption(9), "Ou&i à tous");
    // The lookup returns a reference to the stored caption, so this assignment changes what later
    // calls for button 0 return, until the captions are reset.
    MessageButtonCaption(0) = "&Remplacer";
    EXPECT_EQ(MessageButtonCaption(0), "&Remplacer");
    // Puts the standard captions back; without it "&Remplacer" would stay on the button for
    // whatever runs next in this process.
    ResetMessageButtonCaptions();
    EXPECT_EQ(MessageButtonCaption(0), "&Oui");
    EXPECT_EQ(MessageButtonCaption(11), "") << "no button past &Aide";
    EXPECT_EQ(MessageKindCaption(3), "Confirmation");
    EXPECT_EQ(MessageKindCaption(4), "");
    // The pattern for 3 has three "%s" slots, so the caller must supply exactly three names. A
    // number without a pattern, such as 7, gives an empty string.
    EXPECT_EQ(ButtonNameJoinPattern(3), "^b%s^d, ^b%s^d, ou ^b%s^d");
    EXPECT_EQ(ButtonNameJoinPattern(7), "");
}

} // namespace
