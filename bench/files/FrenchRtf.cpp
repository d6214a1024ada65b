/*
 * Builds one long RTF string from a seed: a fixed preamble, then nested loops over chapters,
 * sections and paragraphs whose text is drawn word by word. One TSequence passes by reference
 * through the whole build, so the place of each draw in the order is part of the output; adding,
 * dropping or moving one changes the text after it. The words are stored in UTF-8, decoded to code
 * points and written out as plain ASCII RTF.
 */
#include "bench/files/FrenchRtf.h"

#include <cstdio>

namespace files {

namespace {

/// A linear congruential sequence: the same numbers on every machine.
struct TSequence {
    uint32_t Seed;
    uint32_t Next(uint32_t range)
    {
        // The product wraps modulo 2^32. The result comes from the upper 16 bits, because the low
        // bits of such a sequence repeat after short periods; range must therefore lie between 1
        // and 65536. Seed 1 becomes 1103527590, whose upper half is 16838, so Next(240) gives 38.
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % range;
    }
};

// Words in UTF-8; the writer escapes what lies beyond ASCII.
const char* const Words[] = {
    "le",       "la",       "les",     "un",        "une",       "des",       "de",         "du",
    "et",       "à",        "en",      "dans",      "pour",      "avec",      "sur",        "par",
    "qui",      "que",      "ne",      "pas",       "plus",      "maison",    "jardin",     "soleil",
    "rivière",  "chemin",   "matin",   "soir",      "regardait", "marchait",  "écrivait",   "pensait",
    "lumière",  "fenêtre",  "silence", "longtemps", "toujours",  "cependant", "lentement",  "doucement",
    "l’enfant", "l’été",    "qu’il",   "c’était",   "été",       "très",      "où",         "déjà",
    "forêt",    "élégante", "œuvre",   "cœur",      "Paris",     "Marie",     "après-midi", "château",
};

/// The code point of the UTF-8 sequence at `p`, which moves past it.
uint32_t NextCodePoint(const char*& p)
{
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80)
        return b;
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    // The lead byte keeps 5, 4 or 3 payload bits and each further byte adds 6: C3 A9 gives 3, then
    // 3 << 6 | 0x29 = 0xE9, which is é. The input must be well-formed, as the continuation bytes
    // are not checked.
    uint32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i)
        c = c << 6 | (static_cast<unsigned char>(*p++) & 0x3F);
    return c;
}

/// The byte of a character in code page 1252, 0 when it has none.
int Cp1252(uint32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    switch (c) {
    case 0x2019:
        return 0x92;
    case 0x0153:
        return 0x9C;
    case 0x0152:
        return 0x8C;
    case 0x20AC:
        return 0x80;
    default:
        return 0;
    }
}

void AppendEscaped(std::string& out, const char* text)
{
    for (const char* p = text; *p;) {
        const uint32_t c = NextCodePoint(p);
        const int byte = Cp1252(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (byte >= 0x80) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\'%02x", byte);
            out += escape;
        } else if (byte) {
            out += char(byte);
        } else {
            out += "\\u" + std::to_string(int16_t(c)) + "?";
        }
    }
}

void AppendProse(std::string& out, TSequence& random, size_t length)
{
    // The length counts output bytes, markup and escapes included, and the last word may run past
    // it.
    const size_t end = out.size() + length;
    bool capital = true;
    while (out.size() < end) {
        std::string word = Words[random.Next(sizeof Words / sizeof Words[0])];
        // Only ASCII letters are raised: a word opening with é or œ starts with a byte outside a-z
        // and stays as it is.
        if (capital && word[0] >= 'a' && word[0] <= 'z')
            word[0] = char(word[0] - 32);
        capital = false;
        const uint32_t run = random.Next(24);
        if (run == 0)
            out += "{\\b ";
        else if (run == 1)
            out += "{\\i ";
        AppendEscaped(out, word.c_str());
        if (run <= 1)
            out += '}';
        const uint32_t r = random.Next(16);
        out += r == 0 ? ". " : r == 1 ? ", " : r == 2 ? " ; " : " ";
        capital = r == 0;
    }
}

} // namespace

std::string GenerateFrenchRtf(uint32_t seed)
{
    TSequence random{seed};
    std::string out;
    out.reserve(1300000);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036\n"
           "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;}\n"
           "{\\stylesheet{\\s0\\ql\\widctlpar\\f0\\fs24\\lang1036 Normal;}"
           "{\\s1\\sbasedon0\\snext0\\keepn\\sb240\\sa120\\b\\f1\\fs32 heading 1;}"
           "{\\s2\\sbasedon0\\snext0\\keepn\\sb180\\sa60\\b\\i\\f1\\fs28 heading 2;}}\n"
           "{\\info{\\title Le long voyage}{\\author Camille Martin}}\n"
           "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1417\\widowctrl\\titlepg\n"
           "{\\footerf\\pard\\qc\\i\\f0\\fs20 Le long voyage\\par}\n"
           "{\\footer\\pard\\qc\\f0\\fs20 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
    for (int chapter = 1; chapter <= 42; ++chapter) {
        // \pard\plain drops the formatting of the paragraph before. A style number alone does not
        // apply the style's look in RTF, so its properties are repeated here.
        out += "\\pard\\plain\\s1\\keepn\\sb240\\sa120";
        if (chapter > 1)
            out += "\\pagebb";
        out += "\\b\\f1\\fs32 Chapitre " + std::to_string(chapter) + "\\par\n";
        for (int section = 1; section <= 4; ++section) {
            out += "\\pard\\plain\\s2\\keepn\\sb180\\sa60\\b\\i\\f1\\fs28 Partie " + std::to_string(chapter) +
                   "." + std::to_string(section) + "\\par\n";
            for (int paragraph = 0; paragraph < 10; ++paragraph) {
                out += "\\pard\\plain\\s0\\qj\\fi284\\sa120\\f0\\fs24 ";
                AppendProse(out, random, 560 + random.Next(240));
                out += "\\par\n";
            }
        }
    }
    out += "}\n";
    return out;
}

} // namespace files
