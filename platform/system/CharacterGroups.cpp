/*
 * Classifies UTF-16 code units by Windows code page group and converts Mac Roman bytes to code
 * page 1252, both from constant tables. CharacterGroup answers the low range directly and searches
 * the sorted range table for the rest; MacRomanToAnsi replaces each high byte by a table entry.
 * The two share no state, and neither allocates nor keeps anything between calls.
 */
#include "platform/system/CharacterGroups.h"

namespace platform {

namespace {
// A run of code units with one group. Both ends are inclusive, so a single character has First
// equal to Last.
struct TRange {
    uint16_t First;
    uint16_t Last;
    TCharacterGroup Group;
};
} // namespace

using G = TCharacterGroup;

// Code units above 255 and their groups, in ascending order of code unit.
static const TRange Ranges[] = {
    {256, 257, G::Baltic},          {258, 263, G::CentralEuropean}, {268, 271, G::CentralEuropean},
    {272, 272, G::Western},         {273, 273, G::CentralEuropean}, {274, 275, G::Baltic},
    {278, 279, G::Baltic},          {280, 283, G::CentralEuropean}, {286, 287, G::Turkish},
    {290, 291, G::Baltic},          {298, 299, G::Baltic},          {302, 303, G::Baltic},
    {304, 305, G::Turkish},         {310, 311, G::Baltic},          {313, 314, G::CentralEuropean},
    {315, 316, G::Baltic},          {317, 318, G::CentralEuropean}, {321, 324, G::CentralEuropean},
    {325, 326, G::Baltic},          {327, 328, G::CentralEuropean}, {332, 333, G::Baltic},
    {336, 337, G::CentralEuropean}, {338, 339, G::Western},         {340, 341, G::CentralEuropean},
    {342, 343, G::Baltic},          {344, 347, G::CentralEuropean}, {350, 351, G::CentralEuropean},
    {352, 353, G::Western},         {354, 357, G::CentralEuropean}, {362, 363, G::Baltic},
    {366, 369, G::CentralEuropean}, {370, 371, G::Baltic},          {376, 376, G::Western},
    {377, 380, G::CentralEuropean}, {381, 382, G::Western},         {393, 393, G::Western},
    {401, 402, G::Western},         {699, 699, G::CentralEuropean}, {710, 710, G::Western},
    {711, 711, G::CentralEuropean}, {713, 714, G::Western},         {728, 729, G::CentralEuropean},
    {730, 730, G::Western},         {731, 731, G::CentralEuropean}, {732, 732, G::Western},
    {733, 733, G::CentralEuropean}, {769, 769, G::Western},         {771, 771, G::Turkish},
    {772, 773, G::Western},         {774, 775, G::CentralEuropean}, {776, 776, G::Western},
    {778, 778, G::Western},         {780, 780, G::CentralEuropean}, {781, 781, G::Greek},
    {782, 782, G::Turkish},         {807, 807, G::Western},         {900, 902, G::Greek},
    {904, 906, G::Greek},           {908, 908, G::Greek},           {910, 974, G::Greek},
    {1025, 1036, G::Cyrillic},      {1038, 1103, G::Cyrillic},      {1105, 1116, G::Cyrillic},
    {1118, 1119, G::Cyrillic},      {1168, 1169, G::Cyrillic},      {1456, 1475, G::Hebrew},
    {1488, 1514, G::Hebrew},        {1520, 1524, G::Hebrew},        {1548, 1548, G::Arabic},
    {1563, 1563, G::Arabic},        {1567, 1567, G::Arabic},        {1569, 1594, G::Arabic},
    {1600, 1618, G::Arabic},        {1657, 1657, G::Arabic},        {1662, 1662, G::Arabic},
    {1670, 1670, G::Arabic},        {1672, 1672, G::Arabic},        {1681, 1681, G::Arabic},
    {1688, 1688, G::Arabic},        {1705, 1705, G::Arabic},        {1711, 1711, G::Arabic},
    {1722, 1722, G::Arabic},        {1726, 1726, G::Arabic},        {1729, 1729, G::Arabic},
    {1740, 1740, G::Arabic},        {1746, 1746, G::Arabic},        {8216, 8217, G::Western},
    {8220, 8222, G::Western},       {8230, 8230, G::Western},       {8364, 8364, G::Western},
};

// Binary search over Ranges, which works only while the entries stay in ascending order and do not
// overlap. A code unit gets exactly one group, even if several code pages contain it. Surrogate
// halves lie above the last range and so give None, which means characters outside the basic plane
// are not classified.
TCharacterGroup CharacterGroup(char16_t c)
{
    // The table starts at 256, so without this test the whole low range, ASCII included, would
    // come out as None.
    if (c <= 255)
        return G::Western;
    size_t low = 0;
    size_t high = sizeof(Ranges) / sizeof(Ranges[0]);
    // The candidates are the entries from low up to, but not including, high. For 264, which falls
    // in the gap between 258-263 and 268-271, the two bounds meet without a hit and the loop ends.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (c < Ranges[middle].First)
            high = middle;
        else if (c > Ranges[middle].Last)
            low = middle + 1;
        else
            return Ranges[middle].Group;
    }
    return G::None;
}

// Mac Roman bytes 0x80..0xFF as code page 1252 bytes.
static const uint8_t MacRomanHigh[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0xA0, 0xB0, 0xA2, 0xA3, 0xA7, 0xA5, 0xB6, 0xDF, 0xAE, 0xA9, 0xAA, 0xB4, 0xA8, 0xAD, 0xC6, 0xD8,
    0xB0, 0xB1, 0xB2, 0xB3, 0xA5, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xAA, 0xBA, 0xBD, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xC3, 0xC4, 0xC5, 0xC6, 0xAB, 0xBB, 0xC9, 0xA0, 0xC0, 0xC3, 0xD5, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xF7, 0xD7, 0xFF, 0xD9, 0xDA, 0xA4, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xB7, 0xE2, 0xE3, 0xE4, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xF0, 0xD2, 0xDA, 0xDB, 0xD9, 0xF5, 0xF6, 0xF7, 0xAF, 0xF9, 0xFA, 0xFB, 0xB8, 0xFD, 0xFE, 0xFF,
};

// Each byte yields exactly one byte, so the destination needs room for count bytes and may be the
// same buffer as the source. The translation cannot be undone in general, because different Mac
// Roman bytes can share a result: 0xA1 and 0xB0 both become 0xB0.
void MacRomanToAnsi(const uint8_t* source, uint8_t* destination, size_t count)
{
    // ASCII is the same in both sets and is copied. Subtracting 0x80 maps the other bytes to
    // indexes 0 to 127, exactly the table's size: 0x8E reads entry 14 and becomes 0xE9, "é" in
    // both sets.
    for (size_t i = 0; i < count; ++i)
        destination[i] = source[i] < 0x80 ? source[i] : MacRomanHigh[source[i] - 0x80];
}

} // namespace platform
