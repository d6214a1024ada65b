/*
 * Keeps one table of the ^ codes and filters it by box, so the order of the table rows is the
 * order of both menus.
 */
#include "panels/search/CaretCodes.h"

namespace panels::search {

namespace {

// Bits, so that a row can belong to both boxes: Both is 1 | 2 = 3 and passes either test, while a
// Find row gives 1 & 2 = 0 for the replacement box and is left out.
enum TAllowed : uint8_t { Find = 1, Replace = 2, Both = Find | Replace };

struct TEntry {
    TSpecialCode Code;
    uint8_t Allowed;
};

const TEntry Entries[] = {
    {{"Marque de &paragraphe", u'p'}, Both},
    {{"Saut de lig&ne", u'l'}, Both},
    {{"Saut de c&olonne", u'n'}, Both},
    {{"Saut de pa&ge", u'm'}, Both},
    {{"Saut de sec&tion", u'b'}, Find},
    {{"Ta&bulation", u't'}, Both},
    {{"&Image", u'g'}, Find},
    {{"Appel de note &de bas de page", u'f'}, Find},
    {{"Appel de note de &fin", u'e'}, Find},
    {{"Espace blanc", u'w'}, Find},
    {{"&Espace insécable", u's'}, Both},
    {{"Trait d'&union insécable", u'~'}, Both},
    {{"Trait d'union &conditionnel", u'-'}, Both},
    {{"Tiret c&adratin (long)", u'+'}, Both},
    {{"Tiret de&mi-cadratin (court)", u'='}, Both},
    {{"&Signe ^", u'^'}, Both},
    {{"Tout ca&ractère", u'?'}, Find},
    {{"Tout c&hiffre", u'#'}, Find},
    {{"Toute &lettre", u'$'}, Find},
    {{"Toute lettre majuscule", u'U'}, Find},
    {{"Toute lettre minuscule", u'L'}, Find},
    {{"Texte trouvé", u'&'}, Replace},
    {{"Contenu du presse-papiers", u'c'}, Replace},
};

} // namespace

std::vector<TSpecialCode> SpecialCodes(TSearchBox box)
{
    // Anything other than Find counts as the replacement box.
    const uint8_t wanted = box == TSearchBox::Find ? Find : Replace;
    std::vector<TSpecialCode> codes;
    for (const TEntry& entry : Entries)
        if (entry.Allowed & wanted)
            codes.push_back(entry.Code);
    return codes;
}

} // namespace panels::search
