/*
 * Packs a tab stop into one 32-bit word, edits tables of such words, and numbers the tables that
 * paragraphs refer to. InternTable gives equal tables one index; PrepareParagraphTabs later turns
 * a paragraph's index into the stops in effect, its own followed by default ones, and leaves them
 * in entry 0 of m_tables. NextTabStop returns the first match, so it needs a table in ascending
 * order.
 */
#include "model/TabStops.h"

#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>

namespace model {

static int32_t g_maxTabStops = 50;

int32_t MaxTabStops()
{
    return g_maxTabStops;
}

TabKind TabKindFromCode(int code)
{
    return code >= 0 && code <= int(TabKind::List) ? TabKind(code) : TabKind::Left;
}

// The position fills the low 24 bits, the kind the next 4 and the leader the top 4: 720 with kind
// 2 and leader 1 gives 0x120002D0. Positions below 15 become 15.
uint32_t PackTabStop(int32_t position, TabKind kind, int leader)
{
    if (position <= 15)
        position = 15;
    return (uint32_t(position) & 0xFFFFFF) | (uint32_t(kind) & 15) << 24 | (uint32_t(leader) & 15) << 28;
}

TTabStop UnpackTabStop(uint32_t packed)
{
    return TTabStop{int32_t(packed & 0xFFFFFF), TabStopKind(packed), uint8_t(packed >> 28 & 15)};
}

void AddTabStop(TTabTable& table, int32_t position, TabKind kind, int leader)
{
    AddPackedTabStop(table, PackTabStop(position, kind, leader));
}

// A full table drops the stop silently. Only an identical word counts as a duplicate, so stops of
// different kind or leader can share a position.
static void AddStop(TTabTable& table, uint32_t packed, int32_t limit)
{
    if (int32_t(table.size()) >= limit)
        return;
    if (TabStopPosition(packed) < 15)
        packed = (packed & 0xFF000000u) | 15;
    if (std::find(table.begin(), table.end(), packed) == table.end())
        table.push_back(packed);
}

void AddPackedTabStop(TTabTable& table, uint32_t packed)
{
    AddStop(table, packed, g_maxTabStops);
}

// Searches from the end, so of several stops at one position the last in the table is found.
int FindTabStopAt(const TTabTable& table, int32_t position)
{
    for (size_t i = table.size(); i-- > 0;)
        if (TabStopPosition(table[i]) == position)
            return int(i);
    return -1;
}

bool HasTabStopAt(const TTabTable& table, int32_t position)
{
    return FindTabStopAt(table, position) >= 0;
}

void RemoveTabStopAt(TTabTable& table, int32_t position)
{
    const int i = FindTabStopAt(table, position);
    if (i >= 0)
        table.erase(table.begin() + i);
}

void SortTabStops(TTabTable& table)
{
    std::stable_sort(table.begin(), table.end(),
                     [](uint32_t a, uint32_t b) { return TabStopPosition(a) < TabStopPosition(b); });
}

uint32_t NextTabStop(const TTabTable& table, int32_t x)
{
    for (uint32_t stop : table)
        if (TabStopKind(stop) != TabKind::Bar && TabStopPosition(stop) > x)
            return stop;
    return uint32_t(NoTabStopPosition);
}

TTabManager::TTabManager() : m_tables(1) {}

TTabManager::~TTabManager() = default;

int32_t TTabManager::InternTable(const TTabTable& table)
{
    if (table.empty())
        return 0;
    for (size_t i = 1; i < m_tables.size(); ++i)
        if (m_tables[i] == table)
            return int32_t(i);
    m_tables.push_back(table);
    return int32_t(m_tables.size() - 1);
}

const TTabTable& TTabManager::Table(int32_t index) const
{
    static const TTabTable empty;
    // Entry 0 means no stops; what it holds is the scratch table, read through Scratch().
    if (index <= 0 || index >= int32_t(m_tables.size()))
        return empty;
    return m_tables[size_t(index)];
}

void TTabManager::PrepareParagraphTabs(const TPar& paragraph)
{
    const TParFormat& format = paragraph.Format();
    const int32_t index = format.TabTable == UnsetWord ? 0 : format.TabTable;
    const int32_t defaultWidth = paragraph.Owner() ? paragraph.Owner()->DefaultTabWidth() : 720;
    const int32_t rightIndent = format.RightIndent == UnsetWord ? 0 : format.RightIndent;
    const int32_t limit = 31680 - rightIndent;
    // The limit is part of the key: paragraphs that share a table but not a
    // right indent get different default stops.
    if (m_cachedIndex == index && m_cachedDefaultWidth == defaultWidth && m_cachedLimit == limit)
        return;
    m_cachedIndex = int16_t(index);
    m_cachedDefaultWidth = defaultWidth;
    m_cachedLimit = limit;

    // The reference holds because nothing below grows m_tables; the push_back in InternTable could
    // move the entries.
    TTabTable& scratch = m_tables[0];
    scratch.clear();
    int32_t last = 0;
    if (index != 0) {
        for (uint32_t stop : Table(index)) {
            if (TabStopKind(stop) == TabKind::Bar)
                continue;
            last = TabStopPosition(stop);
            // A stop at or past the limit ends the copying, but not while scratch is empty, so the
            // first stop that is no Bar is taken however far out it lies.
            if (last >= limit && !scratch.empty())
                break;
            AddStop(scratch, stop, INT32_MAX);
        }
    }
    if (defaultWidth <= 0)
        return;
    for (;;) {
        // The next multiple beyond last: with width 720, last 1000 gives 1440 and last 1440 gives
        // 2160.
        const int32_t next = defaultWidth * ((last + defaultWidth) / defaultWidth);
        if (!scratch.empty() && next > limit)
            break;
        AddStop(scratch, PackTabStop(next, TabKind::Left, 0), INT32_MAX);
        last = next;
    }
}

void TTabManager::Reset()
{
    m_tables.assign(1, TTabTable());
    // Without a new key, a paragraph like the last one would match the cache and get the emptied
    // scratch table. Table indexes handed out before the reset no longer hold.
    m_cachedIndex = int16_t(0x8000);
    m_cachedDefaultWidth = int32_t(0x80000000);
    m_cachedLimit = int32_t(0x80000000);
}

TTabManager& TabManager()
{
    static TTabManager* manager = new TTabManager;
    return *manager;
}

} // namespace model
