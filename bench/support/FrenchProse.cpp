/*
 * Strings together words from a fixed table, driven by a linear congruential generator whose state
 * is the caller's seed. Each step draws one word and, from other bits of the same value, the
 * punctuation after it.
 */
#include "bench/support/FrenchProse.h"

namespace bench {

std::u16string FrenchProse(uint32_t& seed, size_t length, TProse kind)
{
    // The plain kind uses the words up to "l’été".
    static const char16_t* const words[] = {
        u"le",        u"la",       u"les",       u"un",        u"une",       u"des",       u"de",
        u"du",        u"et",       u"à",         u"en",        u"dans",      u"pour",      u"avec",
        u"sur",       u"par",      u"qui",       u"que",       u"ne",        u"pas",       u"plus",
        u"maison",    u"jardin",   u"soleil",    u"rivière",   u"chemin",    u"matin",     u"soir",
        u"regardait", u"marchait", u"écrivait",  u"pensait",   u"lumière",   u"fenêtre",   u"silence",
        u"longtemps", u"toujours", u"cependant", u"lentement", u"doucement", u"l’enfant",  u"l’été",
        u"qu’il",     u"c’était",  u"été",       u"très",      u"où",        u"déjà",      u"forêt",
        u"élégante",  u"œuvre",    u"cœur",      u"Paris",     u"Marie",     u"après-midi"};
    // Counts the table's first six rows of seven, so a word added among them must raise it.
    constexpr size_t PlainWords = 42;
    const bool rich = kind == TProse::Rich;
    const size_t wordCount = rich ? sizeof(words) / sizeof(words[0]) : PlainWords;
    std::u16string text;
    bool capital = true;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        std::u16string word = words[(seed >> 16) % wordCount];
        // Only unaccented letters are raised: “écrivait” stays lower case even after a full stop.
        if (capital && word[0] >= u'a' && word[0] <= u'z')
            word[0] = char16_t(word[0] - 32);
        capital = false;
        text += word;
        // Seed 1 steps to 1103527590: plain word 16838 % 42 = 38, “Lentement”, and r = 14, a plain
        // space.
        const uint32_t r = (seed >> 8) % 16;
        if (r == 0) {
            text += u". ";
            capital = true;
        } else if (r == 1) {
            text += u", ";
        } else if (r == 2 && rich) {
            text += u" ; ";
        } else {
            text += u' ';
        }
    }
    // Cuts to the exact length, possibly inside a word; the seed keeps its last step.
    text.resize(length);
    return text;
}

} // namespace bench
