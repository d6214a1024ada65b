/*
 * Implements the common list operations on top of a few virtual primitives, and an in-memory list
 * that stores each text together with its object. The 8-bit calls convert and forward to the
 * UTF-16 ones, so a derived list overrides only the latter. Bulk changes run inside a nestable
 * update count, which tells the list through SetUpdateState when the outermost batch starts and
 * ends.
 */
#include "platform/controls/TStrings.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"

#include <algorithm>

namespace platform {
using namespace host;

TStrings::~TStrings() = default;

// A list that stores no objects inherits this pair: each object reads as 0 and writes are dropped.
uintptr_t TStrings::GetObject(int32_t) const
{
    return 0;
}
void TStrings::PutObject(int32_t, uintptr_t) {}

void TStrings::PutW(int32_t index, std::u16string_view text)
{
    // Read before the delete, which takes the object away with the item.
    const uintptr_t object = GetObject(index);
    Delete(index);
    InsertW(index, text);
    PutObject(index, object);
}

int32_t TStrings::AddW(std::u16string_view text)
{
    const int32_t index = Count();
    InsertW(index, text);
    return index;
}

std::string TStrings::Get(int32_t index) const
{
    return Utf16ToUtf8(GetW(index));
}
void TStrings::Put(int32_t index, std::string_view text)
{
    PutW(index, Utf8ToUtf16(text));
}
int32_t TStrings::Add(std::string_view text)
{
    return AddW(Utf8ToUtf16(text));
}

int32_t TStrings::AddObject(std::string_view text, uintptr_t object)
{
    const int32_t index = Add(text);
    // The index comes from Add because a sorted list may place the text anywhere; a negative one
    // means there is no item to attach to.
    if (index >= 0)
        PutObject(index, object);
    return index;
}

void TStrings::Insert(int32_t index, std::string_view text)
{
    InsertW(index, Utf8ToUtf16(text));
}

int32_t TStrings::IndexOfW(std::u16string_view text) const
{
    for (int32_t i = 0, n = Count(); i < n; ++i) {
        const std::u16string item = GetW(i);
        if (CaseSensitive ? item == text : SameTextIgnoringCase(item, text))
            return i;
    }
    return -1;
}

int32_t TStrings::IndexOf(std::string_view text) const
{
    return IndexOfW(Utf8ToUtf16(text));
}

int32_t TStrings::IndexOfObject(uintptr_t object) const
{
    for (int32_t i = 0, n = Count(); i < n; ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

void TStrings::Assign(const TStrings& source)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&source == this)
        return;
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

void TStrings::AddStrings(const TStrings& source)
{
    BeginUpdate();
    // The count is taken once, so adding a list to itself stops after the original items.
    for (int32_t i = 0, n = source.Count(); i < n; ++i) {
        const int32_t index = AddW(source.GetW(i));
        if (index >= 0)
            PutObject(index, source.GetObject(i));
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    // Only the step from 0 to 1 notifies. Assign holds one level while AddStrings adds a second,
    // yet the list is told once.
    if (m_updateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // A surplus EndUpdate is ignored, so the count never goes below zero.
    if (m_updateCount > 0 && --m_updateCount == 0)
        SetUpdateState(false);
}

std::u16string TStringList::GetW(int32_t index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].first : std::u16string();
}

void TStringList::InsertW(int32_t index, std::u16string_view text)
{
    // Out-of-range positions are pulled in: with 3 items, 10 appends at 3 and -1 inserts at 0.
    index = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + index, {std::u16string(text), 0});
}

void TStringList::Delete(int32_t index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

uintptr_t TStringList::GetObject(int32_t index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].second : 0;
}

void TStringList::PutObject(int32_t index, uintptr_t object)
{
    if (index >= 0 && index < Count())
        m_items[size_t(index)].second = object;
}

void TStringList::PutW(int32_t index, std::u16string_view text)
{
    if (index >= 0 && index < Count())
        m_items[size_t(index)].first = std::u16string(text);
}

int32_t TStringList::AddW(std::u16string_view text)
{
    if (!Sorted)
        return TStrings::AddW(text);
    // The binary search needs the items to be in order already. Equal texts go after the existing
    // ones: "b" added to a, B, c lands at index 2.
    auto it =
        std::upper_bound(m_items.begin(), m_items.end(), text, [](std::u16string_view t, const auto& item) {
            return CompareLocaleText(t, item.first, TCaseRule::Ignore) < 0;
        });
    // Worked out before the insert, which invalidates the iterator.
    const int32_t index = int32_t(it - m_items.begin());
    m_items.insert(it, {std::u16string(text), 0});
    return index;
}

} // namespace platform
