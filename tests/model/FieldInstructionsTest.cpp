/*
 * Checks field instructions from text to result: splitting into tokens, parsing and building each
 * sort of instruction, then formatting numbers, letter case and dates. The first tests pass
 * literals to free functions and compare the filled options or the rebuilt text. The later ones
 * put real fields in a TDoc, with fakes giving the default date pictures and the lookups of
 * bookmarks and note references. Several tests reuse one output object for many parses, so the
 * order of the calls is part of what they check.
 */
#include "DocTestSupport.h"
#include "ModelTestSupport.h"

#include "model/FieldInstructions.h"
#include "model/IsoDates.h"
#include "model/ModelHelpers.h"
#include "model/NumberText.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <gtest/gtest.h>

using namespace model;

using Tokens = std::vector<std::u16string>;

// The keyword is not among the tokens, so "PAGE" alone gives an empty list. A closing quote ends
// its token even without a space after it, and an empty quoted token is kept because it can be a
// switch's argument.
TEST(FieldInstructionsTest, Tokens)
{
    struct TCase {
        const char* Name;
        std::u16string Instruction;
        Tokens Expected;
    };
    const TCase cases[] = {
        {"spaces split", u"XE  abc   def", {u"abc", u"def"}},
        {"quote followed by text", u"XE \"a b\"c", {u"a b", u"c"}},
        {"typographic quotes", u"XE \u201Cun mot\u201D", {u"un mot"}},
        {"doubled backslash", u"XE \"a\\\\b\"", {u"a\\b"}},
        {"escaped quote stays", u"XE \"dit \\\"oui\\\"\"", {u"dit \"oui\""}},
        {"empty quoted token stays", u"TOC \\p \"\"", {u"\\p", u""}},
        {"keyword alone", u"PAGE", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SplitFieldInstruction(c.Instruction), c.Expected);
    }
    // The reverse of what the splitter undoes: each quote and each backslash gains a backslash, so
    // the five characters become seven.
    EXPECT_EQ(EscapeFieldText(u"a\"b\\c"), u"a\\\"b\\\\c");
}

TEST(FieldInstructionsTest, Hyperlinks)
{
    std::u16string target, location, tooltip;
    // A target beginning with # has no file part; what follows the # becomes the location and the
    // target is left empty.
    ParseHyperlinkInstruction(u"HYPERLINK \"#x\"", target, location, &tooltip);
    EXPECT_EQ(target, u"");
    EXPECT_EQ(location, u"x");
    // The last quoted text belongs to no switch and comes after the target, so it must not replace
    // any of the three results.
    ParseHyperlinkInstruction(u"HYPERLINK \"http://a.fr\" \\l \"sec\" \\o \"aide\" \"ignoré\"", target,
                              location, &tooltip);
    EXPECT_EQ(target, u"http://a.fr");
    EXPECT_EQ(location, u"sec");
    EXPECT_EQ(tooltip, u"aide");

    // A bare mail address gains "mailto:", and the next check makes sure an address that already
    // has it doesn't get it twice.
    EXPECT_EQ(BuildHyperlinkInstruction(u"jean@exemple.fr", u"", nullptr),
              u"HYPERLINK \"mailto:jean@exemple.fr\"");
    EXPECT_EQ(BuildHyperlinkInstruction(u"mailto:jean@exemple.fr", u"", nullptr),
              u"HYPERLINK \"mailto:jean@exemple.fr\"");
    EXPECT_EQ(BuildHyperlinkInstruction(u"", u"sec", nullptr), u"HYPERLINK \\l \"sec\"");
    const std::u16string tip = u"voir";
    EXPECT_EQ(BuildHyperlinkInstruction(u"http://a.fr", u"s", &tip),
              u"HYPERLINK \"http://a.fr\" \\l \"s\" \\o \"voir\"");
    // Round trip with a backslash and quotes in the target, which fails if building and parsing
    // disagree on escaping. The tooltip pointer may be null.
    ParseHyperlinkInstruction(BuildHyperlinkInstruction(u"c:\\\"x\"", u"", nullptr), target, location,
                              nullptr);
    EXPECT_EQ(target, u"c:\\\"x\"");
}

TEST(FieldInstructionsTest, TablesOfContents)
{
    struct TCase {
        std::u16string Instruction;
        int Levels;
    };
    // The count is last minus first plus one: 2-4 gives 3, and 1-0 would give 0 but is raised to
    // 1. The range 1-12 is expected to give 2, not 12.
    const TCase cases[] = {
        {u"TOC \\o \"1-5\"", 5}, {u"TOC \\o \"1-0\"", 1}, {u"TOC \\o \"2-4\"", 3}, {u"TOC \\o \"1-12\"", 2}};
    TTOC_Options o;
    for (const TCase& c : cases) {
        ParseTocInstruction(c.Instruction, o);
        EXPECT_EQ(o.Levels, c.Levels);
    }
    // The digit after \r is the leader plus one, held to 0 to 3: 0 gives 0, 9 gives 3, and a
    // leader of 1 is written below as \r2.
    ParseTocInstruction(u"TOC \\r0", o);
    EXPECT_TRUE(o.RightAlignedPageNumbers);
    EXPECT_EQ(o.Leader, 0);
    ParseTocInstruction(u"TOC \\r9 \\n \\e \"Sommaire\" \\b \"marque\"", o);
    EXPECT_EQ(o.Leader, 3);
    EXPECT_FALSE(o.PageNumbers);
    EXPECT_EQ(o.TitleText, u"Sommaire");
    EXPECT_EQ(o.Bookmark, u"marque");

    TTOC_Options built;
    built.UseOutlineLevels = false;
    built.Levels = 4;
    built.RightAlignedPageNumbers = true;
    built.Leader = 1;
    EXPECT_EQ(BuildTocInstruction(built), u"TOC \\h \\o \"1-4\" \\r2");
    ParseTocInstruction(BuildTocInstruction(built), o);
    EXPECT_TRUE(o.UseOutlineLevels); // parsing never turns it off
    EXPECT_EQ(o.Levels, 4);
    EXPECT_EQ(o.Leader, 1);
    // Fresh options, so nothing set above carries over. The result has neither \o nor \r, but a \p
    // with a space.
    built = TTOC_Options{};
    built.StyleList = u"Titre,1";
    EXPECT_EQ(BuildTocInstruction(built), u"TOC \\h \\t \"Titre,1\" \\p \" \"");
}

TEST(FieldInstructionsTest, IndexEntriesAndIndexes)
{
    TXEOptions xe;
    // Spaces at the ends of the entry and of the bookmark are dropped, while the colon between the
    // entry's levels stays in EntryText.
    ParseXeInstruction(u"XE \" Arbre:chêne \" \\b \\f \"t\" \\r \" plage \" \\t \"voir\"", xe);
    EXPECT_EQ(xe.EntryText, u"Arbre:chêne");
    EXPECT_TRUE(xe.Bold);
    EXPECT_FALSE(xe.Italic);
    EXPECT_EQ(xe.EntryType, u"t");
    EXPECT_EQ(xe.PageRangeBookmark, u"plage");
    EXPECT_EQ(xe.CrossReference, u"voir");

    TIndexOptions index;
    // Seven columns are cut to 4, and \y3 gives leader 2, one less than its digit. Here \r asks
    // for a run-in index, whereas in a table of contents it right-aligns the page numbers.
    ParseIndexInstruction(u"INDEX \\c \"7\" \\e \"\t\" \\y3 \\h \"A\" \\r", index);
    EXPECT_EQ(index.Columns, 4);
    EXPECT_TRUE(index.RightAlignedPageNumbers);
    EXPECT_EQ(index.Leader, 2);
    EXPECT_TRUE(index.LetterHeadings);
    EXPECT_TRUE(index.RunIn);
    EXPECT_EQ(index.Language, LanguageIdOf(0x040C)); // absent: the user's language
    ParseIndexInstruction(u"INDEX \\z \"1033\"", index);
    EXPECT_EQ(index.Language, LanguageIdOf(1033));
    // A zero and a character that isn't a digit both end at leader 0; the 9 below stops at 3.
    for (const char16_t* leader : {u"INDEX \\y0", u"INDEX \\yx"}) {
        ParseIndexInstruction(leader, index);
        EXPECT_EQ(index.Leader, 0);
    }
    ParseIndexInstruction(u"INDEX \\y9", index);
    EXPECT_EQ(index.Leader, 3);
}

TEST(FieldInstructionsTest, SymbolsAndReferences)
{
    TFakeFonts fonts;
    fonts.Add(true, u"Symbol");
    fonts.Add(false, u"Arial");
    std::u16string font;
    // 61623 is 0xF0B7. For Symbol the 0xF000 part is taken off, leaving 0xB7, which is 183; for
    // Arial the code stays whole. An instruction without a code gives 63, the question mark.
    EXPECT_EQ(ParseSymbolInstruction(u"SYMBOL 61623 \\f \"Symbol\" \\s 10", font), 183);
    EXPECT_EQ(font, u"Symbol");
    EXPECT_EQ(ParseSymbolInstruction(u"SYMBOL 61623 \\f \"Arial\"", font), 61623);
    EXPECT_EQ(ParseSymbolInstruction(u"SYMBOL", font), 63);
    EXPECT_EQ(BuildSymbolInstruction(183, u"Symbol"), u"SYMBOL 183 \\f \"Symbol\" \\u");
    EXPECT_EQ(BuildSymbolInstruction(65, u"Arial"), u"SYMBOL 65 \\f \"Arial\"");

    bool hyperlink = false;
    bool other = false;
    std::u16string bookmark;
    ParsePageRefInstruction(u"PAGEREF _Toc1 \\h \\p", &hyperlink, &other, bookmark);
    EXPECT_TRUE(hyperlink);
    EXPECT_TRUE(other);
    EXPECT_EQ(bookmark, u"_Toc1");
    // Both flags are cleared so that a true left by the first parse can't pass for a result of the
    // second.
    hyperlink = other = false;
    ParseNoteRefInstruction(u"NOTEREF note \\f", &hyperlink, &other, bookmark);
    EXPECT_FALSE(hyperlink);
    EXPECT_TRUE(other);
    EXPECT_EQ(bookmark, u"note");

    TDoc doc;
    // The style has to exist before the lookup. "normal,x" then finds it despite the different
    // case and the part after the comma, and the name comes back in the document's own spelling.
    StyleManager().EnsureNormalStyle(doc.Styles());
    int32_t index = 0;
    bool listNumber = false;
    std::u16string name;
    EXPECT_TRUE(
        ParseStyleRefInstruction(doc.Styles(), u"STYLEREF \"normal,x\" \\l \\n", index, listNumber, name));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(listNumber);
    EXPECT_EQ(name, u"Normal");
    // MERGEFORMAT belongs to the \* switch and must not be taken for the style. An unknown style
    // gives false and index -1, but its name is still returned.
    EXPECT_FALSE(
        ParseStyleRefInstruction(doc.Styles(), u"STYLEREF \\* MERGEFORMAT Inconnu", index, listNumber, name));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(name, u"Inconnu");
}

TEST(FieldInstructionsTest, NumbersAndCase)
{
    // The case of the switch's word picks the variant: "roman" gives the lower-case kind 3 and
    // "ALPHABETIC" the upper-case kind 2. Without a switch the second argument decides, with 255
    // giving 0.
    EXPECT_EQ(FieldNumberingKind(u"PAGE \\* roman", 255), 3);
    EXPECT_EQ(FieldNumberingKind(u"PAGE \\* ALPHABETIC", 0), 2);
    EXPECT_EQ(FieldNumberingKind(u"PAGE", 255), 0);
    EXPECT_EQ(FieldNumberingKind(u"PAGE", 4), 4);
    // Past 26 the letters repeat: 28 is 26 + 2, so the second letter is written twice.
    EXPECT_EQ(NumberToTextByKind(28, 1), u"bb");
    EXPECT_EQ(NumberToTextByKind(14, 4), u"XIV");
    // Four symbols take turns, and each full round adds a repeat. For 6, (6 - 1) % 4 = 1 picks the
    // dagger and (6 - 1) / 4 + 1 = 2 writes it twice; 9 starts the third round, giving three
    // asterisks.
    EXPECT_EQ(NumberToTextByFormat(6, 9), u"††");
    EXPECT_EQ(NumberToTextByFormat(1, 9), u"*");
    EXPECT_EQ(NumberToTextByFormat(4, 9), u"§");
    EXPECT_EQ(NumberToTextByFormat(9, 9), u"***");
    EXPECT_EQ(NumberToTextByFormat(0, 9), u"");
    // The largest number still written in symbols, with the last symbol repeated
    // MaxRepeatedSymbols times. Far larger numbers fall back to digits, which keeps the text from
    // growing without bound.
    EXPECT_EQ(NumberToTextByFormat(4 * MaxRepeatedSymbols, 9),
              std::u16string(size_t(MaxRepeatedSymbols), u'§'));
    EXPECT_EQ(NumberToTextByFormat(INT32_MAX, 9), u"2147483647");
    EXPECT_EQ(NumberToTextByKind(INT32_MAX, 1), u"2147483647");
    // Formats and kinds are numbered differently: format 2 is lower-case roman, while that is kind
    // 3 above.
    EXPECT_EQ(NumberToTextByFormat(3, 2), u"iii");
    // Mode 1 raises all letters, 3 raises the first and lowers the rest, and 4 does this for each
    // word, with a hyphen starting a new one. An unknown mode leaves the text as it is.
    EXPECT_EQ(ApplyCaseFormat(u"éLAN vital-ok", 1), u"ÉLAN VITAL-OK");
    EXPECT_EQ(ApplyCaseFormat(u"éLAN vital-ok", 3), u"Élan vital-ok");
    EXPECT_EQ(ApplyCaseFormat(u"éLAN vital-ok", 4), u"Élan Vital-Ok");
    EXPECT_EQ(ApplyCaseFormat(u"éLAN", 9), u"éLAN");

    TDoc doc;
    TField& field = *NewFieldOfCode(doc, FieldCode::Page);
    // Two \* switches work together: one chooses roman numerals, the other raises the letters, so
    // 14 becomes XIV.
    field.Text = u"PAGE \\* roman \\* Upper";
    EXPECT_EQ(field.FormatNumber(14, 0), u"XIV");
    EXPECT_EQ(field.GetTypeName(), "Numéro de page courante");
    field.Code = 60;
    field.Text = u"USERNAME \\* Caps";
    EXPECT_EQ(field.GetTypeName(), "USERNAME");
}

TEST(FieldInstructionsTest, DatePictures)
{
    // Dates are counted in days with the time as a fraction, so the two parts can simply be added.
    const double first = EncodeDateDays(2024, 3, 1) + EncodeTimeDays(14, 7, 9, 0);
    const double second = EncodeDateDays(2024, 3, 2);
    // French writes the first of the month as "1er", but only for a single d: the 2nd stays "2",
    // dd gives "01", and English keeps "1".
    EXPECT_EQ(FormatDateByPicture(u"d MMMM yyyy", LanguageIdOf(0x040C), first), u"1er mars 2024");
    EXPECT_EQ(FormatDateByPicture(u"d MMMM yyyy", LanguageIdOf(0x040C), second), u"2 mars 2024");
    EXPECT_EQ(FormatDateByPicture(u"dd/MM/yy", LanguageIdOf(0x040C), first), u"01/03/24");
    EXPECT_EQ(FormatDateByPicture(u"d MMMM", LanguageIdOf(0x0409), first), u"1 March");
    EXPECT_EQ(FormatDateByPicture(u"HH:mm", LanguageIdOf(0x040C), first), u"14:07");
    // hh counts in twelve hours, so 14 becomes 02, and the quoted h is copied as text.
    EXPECT_EQ(FormatDateByPicture(u"hh 'h' mm", LanguageIdOf(0x040C), first), u"02 h 07");
    EXPECT_EQ(FormatDateByPicture(u"dddd d MMMM yyyy, HH:mm:ss", LanguageIdOf(0x040C), first),
              u"vendredi 1er mars 2024, 14:07:09");
    EXPECT_EQ(FormatDateByPicture(u"", LanguageIdOf(0x040C), first), u"01/03/2024");
    EXPECT_EQ(FormatDateByPicture(u"dddddd", LanguageIdOf(0x040C), second), u"samedi 2 mars 2024");
}

TEST(FieldInstructionsTest, FieldResults)
{
    // Provides the pictures for fields without a \@ switch: DATE comes out as day/month/year and
    // TIME as hours and minutes.
    TFakeOptions options;
    TDoc doc;
    const double value = EncodeDateDays(2024, 3, 1) + EncodeTimeDays(9, 5, 0, 0);
    TField& date = *NewFieldOfCode(doc, FieldCode::Date);
    date.Text = u"DATE";
    EXPECT_EQ(date.FormatDateTime(LanguageIdOf(0x040C), value), u"01/03/2024");
    // A value of 0 means there is no date, and the result is empty text rather than the date of
    // day zero.
    EXPECT_EQ(date.FormatDateTime(LanguageIdOf(0x040C), 0), u"");
    date.Text = u"DATE \\@ \"d MMMM\" \\* Upper";
    // The case switch works on the finished text, so the ending of "1er" is raised as well.
    EXPECT_EQ(date.FormatDateTime(LanguageIdOf(0x040C), value), u"1ER MARS");
    TField& time = *NewFieldOfCode(doc, FieldCode::Time);
    time.Text = u"TIME";
    EXPECT_EQ(time.FormatDateTime(LanguageIdOf(0x040C), value), u"09:05");
}

TEST(FieldInstructionsTest, NoteNumbersAndReferences)
{
    TFakeDocEditing editing;
    TDoc doc;
    TSection& section = *doc.Sections().At(0);
    section.Footnotes.NumberFormat = 4;
    TField& mark = *NewFieldOfKind(doc, ObjectKind::NoteReference);
    TField& note = *NewFieldOfKind(doc, ObjectKind::Note);
    // The mark and its note are linked both ways. Changing NoteKind on the note below changes the
    // number text of the mark, so numbering depends on this link.
    mark.Partner = &note;
    note.Partner = &mark;
    EXPECT_TRUE(mark.SetNoteNumber(section, 2));
    EXPECT_EQ(mark.NumberText, u"b");
    // The result tells whether the text changed: the same number again gives false. After the
    // switch to endnotes, number 2 gives true because "b" becomes "ii".
    EXPECT_FALSE(mark.SetNoteNumber(section, 2));
    note.NoteKind = 1; // endnotes use lower roman
    EXPECT_TRUE(mark.SetNoteNumber(section, 2));
    EXPECT_EQ(mark.NumberText, u"ii");

    TField& ref = *NewFieldOfCode(doc, FieldCode::NoteRef);
    ref.Text = u"NOTEREF renvoi \\h";
    EXPECT_TRUE(ref.IsHyperlinkedRef());
    // No bookmark of that name is registered yet, so there is no note to find.
    EXPECT_EQ(ref.GetReferencedNote(doc), nullptr);
    TField& bookmark = *NewBookmark(doc, u"renvoi");
    MakePosition(0, 2, bookmark.Start);
    MakePosition(0, 4, bookmark.End);
    editing.Bookmarks[u"renvoi"] = &bookmark;
    // The bookmark covers offsets 2 to 4 and the fake answers for exact positions only, so the
    // reference at 3 is found only if the search moves on from the bookmark's start.
    editing.FieldsAt[{0, 3, ObjectKind::NoteReference}] = &mark;
    EXPECT_EQ(ref.GetReferencedNote(doc), &mark);
    // With a second entry at offset 2, the earlier position wins over the one at 3.
    editing.FieldsAt[{0, 2, ObjectKind::NoteReference}] = &note;
    EXPECT_EQ(ref.GetReferencedNote(doc), &note);
}
