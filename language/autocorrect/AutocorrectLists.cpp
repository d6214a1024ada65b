// The built-in lists of autocorrection: the default replacements, the other
// exceptions, the ordinals, and the French words the ligature rule leaves alone.

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectInternal.h"

#include "host/base/Utf.h"

#include <algorithm>
#include <cctype>

namespace language {

// Supplies autocorrection's built-in word lists as UTF-16 lines, looked up by name through
// GetBuiltInList. The tables are constant UTF-8 strings, and host::Utf8ToUtf16 converts an entry
// when it is copied out. A name is first offered to the extracted lists and then compared with the
// names of the tables here; the French ordinals are generated instead of stored. A replacement
// entry holds the typed text, a tab and the new text, so the spaces in "- \t– " belong to both
// halves. The three French word tables further down have no list name and are reached through
// their extern declarations.
static const char* const DefaultReplacements[] = {
    "(c)\t©", "(r)\t®", "(tm)\t™", "- \t– ", "--\t–", "...\t…", "<<\t«", ">>\t»",
};

// Spellings in which the case of each letter matters, as in kHz or pH. German and Spanish share
// these entries, so a change here affects both OTHEREX_7 and OTHEREX_10.
static const char* const OtherExceptionsGermanSpanish[] = {"GHz", "MHz", "dB", "eV", "hW", "kHz",
                                                           "kJ",  "kW",  "mV", "m²", "pH"};
// The German and Spanish entries plus "i.", whose full stop is part of the entry.
static const char* const OtherExceptionsEnglish[] = {"GHz", "MHz", "dB", "eV", "hW", "kHz",
                                                     "kJ",  "kW",  "mV", "m²", "pH", "i."};
// Not an extension of the other two tables: m² has no entry of its own here and occurs only inside
// "sn.s/m²". Entries may contain slashes, brackets, full stops and a degree sign, so code that
// reads them can't assume plain letters.
static const char* const OtherExceptionsFrench[] = {
    "GHz", "GeV", "J/(kg.K)", "KIt", "MHz", "MeV", "n°", "Pa.s", "W/(m.K)", "dB", "daA", "eV",
    "hW",  "kC",  "kHz",      "kJ",  "kV",  "kW",  "mA", "mC",   "mI",      "mV", "pH",  "sn.s/m²"};

// 11th, 12th and 13th are spelled out because English gives them "th", although their last digits
// alone would lead to 1st, 2nd and 3rd. Other numbers are present only by their last digit: 21st
// has no entry, but its ending 1st has.
static const char* const EnglishOrdinals[] = {"0th", "11th", "12th", "13th", "1st", "2nd", "3rd",
                                              "4th", "5th",  "6th",  "7th",  "8th", "9th"};

// Lower-case words in which "ae" or "oe" stays two letters. Inflected forms are listed one by one,
// so a new word needs its plural and its other forms too. The order ignores accents
// ("électroencéphalogramme" stands between "defoe" and "foehn"), which is not byte order, so a
// binary search comparing bytes would miss entries.
const char* const FrenchLigatureExceptions[] = {"autoextinguibilité",
                                                "autoextinguibilités",
                                                "autoextinguible",
                                                "autoextinguibles",
                                                "boer",
                                                "boers",
                                                "caen",
                                                "coempereur",
                                                "coempereurs",
                                                "coemption",
                                                "coemptions",
                                                "coentreprise",
                                                "coentreprises",
                                                "coenzyme",
                                                "coenzymes",
                                                "coercibilité",
                                                "coercibilités",
                                                "coercible",
                                                "coercibles",
                                                "coercitif",
                                                "coercitifs",
                                                "coercition",
                                                "coercitions",
                                                "coercitive",
                                                "coercitives",
                                                "coexista",
                                                "coexistai",
                                                "coexistaient",
                                                "coexistais",
                                                "coexistait",
                                                "coexistâmes",
                                                "coexistant",
                                                "coexistante",
                                                "coexistantes",
                                                "coexistants",
                                                "coexistas",
                                                "coexistasse",
                                                "coexistassent",
                                                "coexistasses",
                                                "coexistassiez",
                                                "coexistassions",
                                                "coexistât",
                                                "coexistâtes",
                                                "coexiste",
                                                "coexisté",
                                                "coexistence",
                                                "coexistences",
                                                "coexistent",
                                                "coexister",
                                                "coexistera",
                                                "coexisterai",
                                                "coexisteraient",
                                                "coexisterais",
                                                "coexisterait",
                                                "coexisteras",
                                                "coexistèrent",
                                                "coexisterez",
                                                "coexisteriez",
                                                "coexisterions",
                                                "coexisterons",
                                                "coexisteront",
                                                "coexistes",
                                                "coexistez",
                                                "coexistiez",
                                                "coexistions",
                                                "coexistons",
                                                "defoe",
                                                "électroencéphalogramme",
                                                "électroencéphalogrammes",
                                                "électroencéphalographie",
                                                "électroencéphalographies",
                                                "foehn",
                                                "foehns",
                                                "gastroentérite",
                                                "gastroentérites",
                                                "gastroentéropathie",
                                                "gastroentéropathies",
                                                "goethe",
                                                "groenland",
                                                "groenlandais",
                                                "groenlandaise",
                                                "groenlandaises",
                                                "hypoesthésie",
                                                "hypoesthésies",
                                                "hypoeutectique",
                                                "hypoeutectiques",
                                                "incoercibilité",
                                                "incoercibilités",
                                                "incoercible",
                                                "incoercibles",
                                                "incoercitif",
                                                "incoercitifs",
                                                "incoercition",
                                                "incoercitions",
                                                "incoercitive",
                                                "incoercitives",
                                                "maelström",
                                                "maerl",
                                                "maestoso",
                                                "maestria",
                                                "maestro",
                                                "maestros",
                                                "minoens",
                                                "neuroendocrinologie",
                                                "neuroendocrinologies",
                                                "paella",
                                                "paellas",
                                                "paléoethnologiste",
                                                "paléoethnologistes",
                                                "reggae",
                                                "roentgen",
                                                "roentgens"};
// The header declares the array without a bound, so std::size works only here, where the
// initializer is visible; other sources need this count. The header's extern declaration also
// gives the constant external linkage, which a const at namespace scope lacks by default.
const size_t FrenchLigatureExceptionCount = std::size(FrenchLigatureExceptions);

// These words contain "oe" as well but are absent from FrenchLigatureExceptions, so a search of
// that table alone doesn't find them.
const char* const FrenchDoubledOe[] = {"loess", "loessique"};
const size_t FrenchDoubledOeCount = std::size(FrenchDoubledOe);

// Apart from "cet" and "cette", each word is one letter followed by "e" or "es", the same endings
// FrenchOrdinals puts after a digit.
const char* const FrenchNonOrdinals[] = {"le", "les", "ce", "ces", "cet", "cette", "de", "des", "me", "mes"};
const size_t FrenchNonOrdinalCount = std::size(FrenchNonOrdinals);

// Taking the array by reference keeps its length N, so no separate count is passed. Existing lines
// stay; the caller clears them first.
template <size_t N> static void Append(const char* const (&table)[N], std::vector<std::u16string>& lines)
{
    for (const char* entry : table)
        lines.push_back(host::Utf8ToUtf16(entry));
}

// Adds 84 forms: 40 for two-digit numbers ending in 1, 36 for the single digits other than 1, and
// 8 for 1 itself.
static void FrenchOrdinals(std::vector<std::u16string>& lines)
{
    // Below, the braces in std::u16string{d, u'1'} make a string of two characters, such as "21",
    // which becomes "21e". Parentheses would select the constructor taking a count and a
    // character, and repeat '1' as many times as the code of d.
    static const char16_t* const Endings[] = {u"e", u"ème", u"èmes", u"es"};
    for (char16_t d = u'0'; d <= u'9'; ++d)
        for (const char16_t* ending : Endings)
            lines.push_back(std::u16string{d, u'1'} + ending);
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        // A lone 1 has its own forms, added last; without this skip "1ème" would be listed and
        // "1e" would appear twice.
        if (d == u'1')
            continue;
        // Here the parentheses are meant: one copy of d, then the ending, as in "2e".
        for (const char16_t* ending : Endings)
            lines.push_back(std::u16string(1, d) + ending);
    }
    for (const char16_t* form : {u"1e", u"1es", u"1er", u"1ère", u"1ères", u"1ers", u"1re", u"1res"})
        lines.push_back(form);
}

// Replaces the contents of `lines` with the named list, ignoring the case of ASCII letters in the
// name. An unknown name returns false and leaves `lines` empty, so the earlier contents are lost
// either way.
bool GetBuiltInList(std::string_view name, std::vector<std::u16string>& lines)
{
    // The copy can be changed to capitals and ends in a null character, which a string_view
    // doesn't promise and ExtractedListText needs.
    std::string upper(name);
    // The cast keeps a byte above 127 from reaching toupper as a negative value, for which its
    // behaviour is undefined.
    for (char& c : upper)
        c = char(std::toupper(uint8_t(c)));
    lines.clear();
    // Extracted text takes precedence over a table of the same name below. Null means an unknown
    // name, while an empty text is a known list without entries and returns true.
    if (const char* extracted = ExtractedListText(upper.c_str())) {
        std::string_view text(extracted);
        while (!text.empty()) {
            // Without a further LF, find gives npos and min turns it into the remaining length.
            // For "a\nbc", end is 1 and two characters go; then end is 2, and the second min
            // removes 2 instead of 3. A final LF adds no empty line, but two LFs in a row do.
            const size_t end = std::min(text.find('\n'), text.size());
            lines.push_back(host::Utf8ToUtf16(text.substr(0, end)));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        return true;
    }
    // Names must be written in capitals here, since `upper` is what they are compared with.
    if (upper == "RPLCTXT_DEF")
        Append(DefaultReplacements, lines);
    else if (upper == "OTHEREX_7" || upper == "OTHEREX_10")
        Append(OtherExceptionsGermanSpanish, lines);
    else if (upper == "OTHEREX_9")
        Append(OtherExceptionsEnglish, lines);
    else if (upper == "OTHEREX_12")
        Append(OtherExceptionsFrench, lines);
    else if (upper == "ORDINALS_9")
        Append(EnglishOrdinals, lines);
    else if (upper == "ORDINALS_12")
        FrenchOrdinals(lines);
    else
        return false;
    return true;
}

} // namespace language
