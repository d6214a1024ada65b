#pragma once

#include "platform/controls/TStrings.h"

#include <cstdint>

namespace platform {

class TWinControl;

/// The messages of a window that keeps a list of items: list boxes and combo boxes name the same
/// operations with their own numbers.
struct TItemMessages {
    uint32_t GetCount;
    uint32_t GetTextLength;
    uint32_t GetText;
    uint32_t InsertString;
    uint32_t AddString;
    uint32_t DeleteString;
    uint32_t GetItemData;
    uint32_t SetItemData;
};

/// The items of a control, kept in its window: every operation is a message to the window, so the
/// list and the window always agree. Without a window the items wait in the control's plain list,
/// which `SaveItems` fills before the window goes and `RestoreItems` empties into the new one.
class TWindowStrings : public TStrings {
public:
    TWindowStrings(TWinControl& control, TStringList& saved, const TItemMessages& messages)
        : m_control(control), m_saved(saved), m_messages(messages)
    {
    }
    ~TWindowStrings() override;

    int32_t Count() const override;
    std::u16string GetW(int32_t index) const override;
    void InsertW(int32_t index, std::u16string_view text) override;
    int32_t AddW(std::u16string_view text) override;
    void Delete(int32_t index) override { DeleteItem(index); }
    uintptr_t GetObject(int32_t index) const override { return ItemData(index); }
    void PutObject(int32_t index, uintptr_t object) override { SetItemData(index, object); }

    /// The text and the object of the item at a selection's index: empty and 0 for -1, no item.
    std::u16string SelectedTextW(int32_t index) const { return index >= 0 ? GetW(index) : std::u16string(); }
    uintptr_t SelectedObject(int32_t index) const { return index >= 0 ? GetObject(index) : 0; }
    /// The item data as the window keeps it (0 for an index it lacks).
    uintptr_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, uintptr_t data);
    void DeleteItem(int32_t index);
    /// Copies the window's items, texts and data, into the plain list; returns their count.
    int32_t SaveItems();
    /// Adds the items of the plain list to the new window and empties the list.
    void RestoreItems();

protected:
    void SetUpdateState(bool updating) override;

    TWinControl& m_control;
    TStringList& m_saved;

private:
    const TItemMessages& m_messages;
};

} // namespace platform
