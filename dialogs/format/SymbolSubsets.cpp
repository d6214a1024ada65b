/*
 * Names the Unicode blocks in French and splits a font's character codes into the subsets they
 * fall in. SymbolSubsets asks the layout code for each character's block number, which is also the
 * index into the name table, and starts a new entry where that number changes. Codes whose block
 * has no name in the table are gathered in one last entry.
 */
#include "dialogs/format/Symbols.h"

#include "layout/FontManager.h"

#include <iterator>

namespace dialogs {

/// The French names of the 120 blocks of the BMP, in the order of layout::UnicodeBlockOf.
static const char16_t* const BlockNames[] = {
    u"Latin de base",
    u"Latin-1",
    u"Latin étendu-A",
    u"Latin étendu-B",
    u"Extensions API",
    u"Modificateurs d'espacement",
    u"Diacritiques combinatoires",
    u"Grec et copte",
    u"Cyrillique",
    u"Cyrillique complémentaire",
    u"Arménien",
    u"Hébreu",
    u"Arabe",
    u"Syriaque",
    u"Supplément Arabe",
    u"Thâna",
    u"Dévanâgarî",
    u"Bengali",
    u"Gourmoukhî",
    u"Goudjarati",
    u"Oriya",
    u"Tamoul",
    u"Télougou",
    u"Kannada",
    u"Malayalam",
    u"Singhalais",
    u"Thaï",
    u"Lao",
    u"Tibétain",
    u"Birman",
    u"Géorgien",
    u"Jamos hangûl",
    u"Éthiopien",
    u"Éthiopien étendu",
    u"Chérokî",
    u"Syllabaires autochtones canadiens",
    u"Ogam",
    u"Runes",
    u"Tagalog ou tagal",
    u"Hanounóo",
    u"Bouhid",
    u"Tagbanoua",
    u"Khmer",
    u"Mongol",
    u"Limbu",
    u"Taï-le",
    u"Nouveau taï lü",
    u"Symboles Khmer",
    u"Buginais",
    u"Extensions phonétiques",
    u"Supplément à l'alphabet phonétique",
    u"Supplément aux diacritiques combinatoires",
    u"Latin étendu complémentaire",
    u"Grec étendu",
    u"Ponctuation générale",
    u"Exposants et indices",
    u"Symboles monétaires",
    u"Diacritiques combinatoires pour symboles",
    u"Symboles alphabétiques",
    u"Symboles numéraux",
    u"Flèches",
    u"Opérateurs mathématiques",
    u"Symboles techniques divers",
    u"Pictogrammes de commandes",
    u"Reconnaissance optique de caractères",
    u"Symboles alphanumériques encadrés",
    u"Éléments d'encadrement",
    u"Pavés",
    u"Formes géométriques",
    u"Symboles divers",
    u"Symboles \"Dingbats\"",
    u"Symboles mathématiques divers - A",
    u"Flèches - Supplément A",
    u"Alphabet Braille",
    u"Flèches - Supplément B",
    u"Symboles mathématiques divers - B",
    u"Opérateurs mathématiques complémentaires",
    u"Symboles et flèches (divers)",
    u"Glagolitique",
    u"Copte",
    u"Supplément géorgien",
    u"Tifinaghe",
    u"Éthiopien étendu",
    u"Ponctuation supplémentaire",
    u"Radicaux CJC complémentaires",
    u"Radicaux Kangxi",
    u"Idéogrammes descriptifs",
    u"Symboles et Ponctuation CJC",
    u"Hiragana",
    u"Katakana",
    u"Bopomofo",
    u"Jamos compatible Hangûl",
    u"Kanboun",
    u"Bopomofo étendu",
    u"Traits CJC",
    u"Extensions phonétiques Katakana",
    u"Lettres et mois CJC encadrés",
    u"Caractères de compatibilité CJC",
    u"Idéogrammes CJC unifiés - Supplément A",
    u"Hexagrammes Yi-king",
    u"Idéogrammes CJC unifiés",
    u"Syllabaire Yi",
    u"Radicaux Yi",
    u"Lettres modificatives des tons",
    u"Sylotî nâgrî",
    u"Syllabaire Hangûl",
    u"Codes substitutifs - zone haute",
    u"Codes substitutifs - zone haute (usage privé)",
    u"Codes substitutifs - zone basse",
    u"Zone à usage privé",
    u"Idéogrammes compatibles CJC",
    u"Formes de présentation alphabétiques",
    u"Formes de présentation arabes - A",
    u"Sélecteurs de variantes",
    u"Formes verticales",
    u"Demi-signes combinatoires",
    u"Formes de compatibilité CJC",
    u"Petites variantes de formes",
    u"Formes de présentation arabes - B",
    u"Formes de demi et pleine chasse",
};
// The position in the table is the block number, so a missing or extra name would shift those
// after it. This check catches a wrong count, but not two names swapped.
static_assert(std::size(BlockNames) == 120);

// A block number past the table gives an empty view. The other views point at string literals and
// stay valid for the whole run.
std::u16string_view UnicodeBlockName(uint32_t block)
{
    return block < std::size(BlockNames) ? std::u16string_view(BlockNames[block]) : std::u16string_view();
}

// Expects the codes grouped by block, as in ascending order: only the last entry is compared, so a
// block met again after another one would be listed twice. Codes in blocks 0, 0, 1 give two
// entries, each holding the first code of its run. An empty list gives no subsets.
std::vector<TSymbolSubset> SymbolSubsets(const std::vector<uint16_t>& codes)
{
    std::vector<TSymbolSubset> subsets;
    uint16_t firstOutside = 0;
    // A separate flag, because 0 in firstOutside could also be a real code.
    bool outside = false;
    for (const uint16_t code : codes) {
        const uint32_t block = layout::UnicodeBlockOf(code);
        // Such a code adds no entry yet, so it does not split a run: blocks 5, none, 5 still give
        // one entry for block 5.
        if (block >= std::size(BlockNames)) {
            // Only the first unnamed code is kept, as the place where the last entry starts.
            if (!outside)
                firstOutside = code;
            outside = true;
        } else if (subsets.empty() || subsets.back().Block != block)
            subsets.push_back({UnicodeBlockName(block), code, block});
    }
    // Added after the loop, so this entry comes last even when its first code is lower than those
    // of named blocks. NoUnicodeBlock marks it as belonging to no single block.
    if (outside)
        subsets.push_back({u"Caractères spéciaux", firstOutside, NoUnicodeBlock});
    return subsets;
}

} // namespace dialogs
