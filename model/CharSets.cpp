/*
 * Defines the program's fixed character sets and the class that answers whether a UTF-16 code unit
 * belongs to one. Each set is written as a list of inclusive ranges, sometimes joined with sets
 * defined earlier; Members expands these into a plain list, and the TCharSetW constructor sorts
 * it, drops duplicates and fills a bitmap for the units below 256. A set is built when its
 * function is first called and does not change afterwards, so the bitmap and the sorted list stay
 * in step.
 */
#include "model/CharSets.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace model {

// Accepts the units in any order and with repeats, as Members delivers them. Units below 256 are
// recorded twice, in the list and in m_low, where the upper two bits of the byte pick one of four
// words and the lower six the bit: 0x00A0 is 160, so it sets bit 32 of m_low[2].
TCharSetW::TCharSetW(std::vector<char16_t> members) : m_members(std::move(members))
{
    std::sort(m_members.begin(), m_members.end());
    // std::unique removes only neighbouring repeats, so the sort has to come first. Size() then
    // counts distinct members.
    m_members.erase(std::unique(m_members.begin(), m_members.end()), m_members.end());
    for (const char16_t c : m_members)
        if (c < 256)
            m_low[c >> 6] |= uint64_t(1) << (c & 63);
}

// Units below 256 are answered from the bitmap alone, without touching the list; the others need
// the list sorted, which the constructor sees to. A default-constructed set contains nothing.
bool TCharSetW::Contains(char16_t c) const
{
    if (c < 256)
        return (m_low[c >> 6] >> (c & 63)) & 1;
    return std::binary_search(m_members.begin(), m_members.end(), c);
}

using TRanges = std::initializer_list<std::pair<char16_t, char16_t>>;

static std::vector<char16_t> Members(TRanges ranges, const TCharSetW* also = nullptr,
                                     const TCharSetW* andAlso = nullptr)
{
    std::vector<char16_t> out;
    // Both ends belong to the range, so {0x2013, 0x2015} gives three units. The counter is wider
    // than char16_t so that a range ending at 0xFFFF would stop instead of wrapping round to 0.
    for (auto [first, last] : ranges)
        for (unsigned c = first; c <= last; ++c)
            out.push_back(char16_t(c));
    // Either set may be null, which adds nothing. Overlaps are left for the constructor:
    // PathDelimiterChars receives 0x000B both from the control range and from SpaceChars.
    for (const TCharSetW* set : {also, andAlso})
        if (set)
            out.insert(out.end(), set->Members().begin(), set->Members().end());
    return out;
}

// Building on first call lets one set use another, as SpaceOrTabChars does with SpaceChars,
// whatever is asked for first; two sets must not refer to each other. The object is never deleted,
// so references to it hold until the program ends.
#define CORVALEN_CHAR_SET(Name, ...)                                                                         \
    const TCharSetW& Name()                                                                                  \
    {                                                                                                        \
        static const TCharSetW* set = new TCharSetW(__VA_ARGS__);                                            \
        return *set;                                                                                         \
    }

// The tab is not a member; sets that want it add unit 9 themselves. A change here also reaches
// SpaceOrTabChars, SpaceOrControlChars, PunctuationChars and PathDelimiterChars, which are built
// from this set, but not NonBreakingSpaceChars or FormattingMarkChars, which list their own units.
CORVALEN_CHAR_SET(SpaceChars, Members({{0x000B, 0x000B},
                                       {0x0020, 0x0020},
                                       {0x00A0, 0x00A0},
                                       {0x1680, 0x1680},
                                       {0x2000, 0x200B},
                                       {0x202F, 0x202F},
                                       {0x205F, 0x205F},
                                       {0x3000, 0x3000},
                                       {0xFEFF, 0xFEFF}}))
CORVALEN_CHAR_SET(SpaceOrTabChars, Members({{0x0009, 0x0009}}, &SpaceChars()))
CORVALEN_CHAR_SET(QuoteChars, Members({{0x0022, 0x0022},
                                       {0x0027, 0x0027},
                                       {0x0060, 0x0060},
                                       {0x00AB, 0x00AB},
                                       {0x00BB, 0x00BB},
                                       {0x2018, 0x2019},
                                       {0x201C, 0x201E}}))
CORVALEN_CHAR_SET(
    DashChars,
    Members({{0x000C, 0x000C}, {0x000F, 0x000F}, {0x002D, 0x002D}, {0x2010, 0x2011}, {0x2013, 0x2015}}))
CORVALEN_CHAR_SET(BreakChars, Members({{2, 8}}))
CORVALEN_CHAR_SET(SpaceOrControlChars, Members({{2, 9}}, &SpaceChars()))
CORVALEN_CHAR_SET(PunctuationChars,
                  Members({{0x0002, 0x000A}, {0x000C, 0x000C}, {0x0010, 0x0010}, {0x0021, 0x0025},
                           {0x0028, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x005F}, {0x007B, 0x007E},
                           {0x00A1, 0x00A1}, {0x00A3, 0x00A3}, {0x00A9, 0x00A9}, {0x00AB, 0x00AB},
                           {0x00AE, 0x00AE}, {0x00B0, 0x00B0}, {0x00BB, 0x00BB}, {0x00BF, 0x00BF},
                           {0x2011, 0x2011}, {0x2013, 0x2014}, {0x201C, 0x201E}, {0x2026, 0x2026},
                           {0x20AC, 0x20AC}, {0x2122, 0x2122}},
                          &SpaceChars()))
CORVALEN_CHAR_SET(FileNameInvalidChars, Members({{0x0000, 0x001F},
                                                 {0x0022, 0x0022},
                                                 {0x002A, 0x002A},
                                                 {0x002F, 0x002F},
                                                 {0x003A, 0x003A},
                                                 {0x003C, 0x003C},
                                                 {0x003E, 0x003F},
                                                 {0x005B, 0x005D},
                                                 {0x007B, 0x007D}}))
CORVALEN_CHAR_SET(PathDelimiterChars, Members({}, &FileNameInvalidChars(), &SpaceChars()))
CORVALEN_CHAR_SET(UrlChars, Members({{0x0021, 0x002F},
                                     {0x003A, 0x0040},
                                     {0x005C, 0x005C},
                                     {0x005F, 0x005F},
                                     {0x007E, 0x007E},
                                     {u'0', u'9'},
                                     {u'A', u'Z'},
                                     {u'a', u'z'}}))
CORVALEN_CHAR_SET(UrlTrimChars, Members({{0x0021, 0x0022},
                                         {0x0025, 0x0026},
                                         {0x0028, 0x0029},
                                         {0x002B, 0x002E},
                                         {0x003A, 0x003C},
                                         {0x003E, 0x0040}}))

CORVALEN_CHAR_SET(NonBreakingSpaceChars,
                  Members({{0x000B, 0x000B}, {0x00A0, 0x00A0}, {0x202F, 0x202F}, {0xFEFF, 0xFEFF}}))
CORVALEN_CHAR_SET(FormattingMarkChars, Members({{0x0002, 0x0002},
                                                {0x0004, 0x0005},
                                                {0x000B, 0x000C},
                                                {0x000F, 0x000F},
                                                {0x0020, 0x0020},
                                                {0x00A0, 0x00A0}}))
CORVALEN_CHAR_SET(SpellTrimChars, Members({{0x0021, 0x0022},
                                           {0x0027, 0x0029},
                                           {0x002C, 0x002C},
                                           {0x002E, 0x002E},
                                           {0x003A, 0x003B},
                                           {0x003F, 0x003F},
                                           {0x0060, 0x0060},
                                           {0x00AB, 0x00AB},
                                           {0x00BB, 0x00BB},
                                           {0x2018, 0x2019},
                                           {0x201C, 0x201E}}))

#undef CORVALEN_CHAR_SET

} // namespace model
