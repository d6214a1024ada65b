#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace model {

class TPar;

/// Kinds of tab stops (the codes the packed form and Word files store). Clear
/// and List are only marks while a Word file is read or written: a stop that
/// removes an inherited one, and the stop a hanging list paragraph keeps.
enum class TabKind : uint8_t { Left = 0, Center = 1, Right = 2, Decimal = 3, Bar = 4, Clear = 5, List = 6 };

/// The kind of a stored code; a code out of range gives a left stop.
TabKind TabKindFromCode(int code);
/// Centre, right and decimal stops align the text that follows the tab.
inline bool AlignsFollowingText(TabKind kind)
{
    return kind == TabKind::Center || kind == TabKind::Right || kind == TabKind::Decimal;
}

/// A tab stop unpacked: position in twips, kind and leader (the Word leader
/// codes: 0 none, 1 dots, 2 hyphens, 3 underline, 4 heavy line, 5 middle dots).
struct TTabStop {
    int32_t Position;
    TabKind Kind;
    uint8_t Leader;
};

/// Packed stops (position in bits 0-23, kind 24-27, leader 28-31), normally
/// sorted by position. Two stops are equal when their packed values are.
using TTabTable = std::vector<uint32_t>;

/// The most stops a table takes (50); AddPackedTabStop adds nothing beyond it.
int32_t MaxTabStops();
/// The position that stands for "no further stop".
constexpr int32_t NoTabStopPosition = 0xFFFFFF;

/// Positions of 15 twips or less become 15; kind and leader keep 4 bits each.
uint32_t PackTabStop(int32_t position, TabKind kind, int leader);
TTabStop UnpackTabStop(uint32_t packed);
inline int32_t TabStopPosition(uint32_t packed)
{
    return int32_t(packed & 0xFFFFFF);
}
inline TabKind TabStopKind(uint32_t packed)
{
    return TabKindFromCode(int(packed >> 24 & 15));
}

void AddTabStop(TTabTable& table, int32_t position, TabKind kind, int leader);
/// Appends unless the table is full or already holds the same packed value.
void AddPackedTabStop(TTabTable& table, uint32_t packed);
/// Index of the last stop at exactly that position, -1 when none.
int FindTabStopAt(const TTabTable& table, int32_t position);
bool HasTabStopAt(const TTabTable& table, int32_t position);
void RemoveTabStopAt(TTabTable& table, int32_t position);
/// Sorts by position only; stops at one position keep their order.
void SortTabStops(TTabTable& table);
/// The first stop in table order that is not a bar stop and lies beyond x;
/// a left stop at NoTabStopPosition when there is none.
uint32_t NextTabStop(const TTabTable& table, int32_t x);

/// The program's shared tab tables. Paragraph formats name a table by index;
/// index 0 is no stops, and also the scratch table that holds the effective
/// stops of the paragraph prepared last. Tables are never removed.
class TTabManager {
public:
    TTabManager();
    ~TTabManager();

    /// The index of an equal table (same stops in the same order), appended when
    /// new; 0 for an empty table. The caller keeps its table.
    int32_t InternTable(const TTabTable& table);
    /// The table of an index; index 0 and an index out of range give an empty table.
    const TTabTable& Table(int32_t index) const;
    int32_t Count() const { return int32_t(m_tables.size()); }

    /// Fills the scratch table (entry 0) with the paragraph's own stops, bar stops
    /// left out, followed by default stops at the document's default tab width,
    /// up to 31680 twips less the right indent.
    void PrepareParagraphTabs(const TPar& paragraph);
    const TTabTable& Scratch() const { return m_tables[0]; }

    /// Forgets every table and the cache (tests).
    void Reset();

private:
    std::vector<TTabTable> m_tables;
    int16_t m_cachedIndex = int16_t(0x8000);
    int32_t m_cachedDefaultWidth = int32_t(0x80000000);
    int32_t m_cachedLimit = int32_t(0x80000000);
};

/// The one tab manager of the program.
TTabManager& TabManager();

} // namespace model
