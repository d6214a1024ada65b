#pragma once

#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"

namespace platform {

class TCheckBox;

/// A list box with a check box in front of every item. Each item's state travels with the item (in
/// its item data, beside the caller's own data), so insertions and sorting never move marks to other
/// items. Shift and Ctrl clicks check ranges; an optional "tout sélectionner" box checks everything.
class TCheckListBox : public TListBox {
public:
    static constexpr TCheckBoxState Unchecked = cbUnchecked, Checked = cbChecked, Grayed = cbGrayed;

    explicit TCheckListBox(TComponent* owner);
    ~TCheckListBox() override;
    const char* ClassName() const override;

    int32_t CheckWidth() const { return m_checkWidth; }
    int32_t CheckHeight() const { return m_checkHeight; }
    /// Greyed draws checked and inactive; unchecked for items that do not exist.
    TCheckBoxState GetChecked(int32_t index);
    /// Stores the state, repaints the item's check column at once and updates the select-all box.
    void SetChecked(int32_t index, TCheckBoxState state);
    /// Checked when unchecked, else unchecked; then OnClickCheck.
    void Toggle(int32_t index);
    /// The user changed check marks.
    TNotifyEvent OnClickCheck;

    /// Adds the "tout sélectionner" box under the list and switches Ctrl+A selection on.
    void AddSelectAllBox();
    TCheckBox* SelectAllBox() const { return m_selectAllBox; }
    void UpdateSelectAllBox();
    /// Every item checked when the first is unchecked, else every item unchecked.
    void SelectAll() override;

    uintptr_t GetItemData(int32_t index) override;
    void SetItemData(int32_t index, uintptr_t data) override;
    void DeleteString(int32_t index) override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void KeyPress(char16_t& key) override;
    /// Draws the check box of a state centred in the check column.
    void DrawCheck(const host::TRect& column, TCheckBoxState state);

private:
    struct TItemRecord;
    TItemRecord* RecordOf(int32_t index);
    TItemRecord& MakeRecord(int32_t index);
    void FreeRecords();
    void PressInList(TMessage& message);
    void RepaintCheck(int32_t index);

    int32_t m_checkWidth = 0, m_checkHeight = 0;
    TCheckBox* m_selectAllBox = nullptr;
    bool m_selectAllActive = false;
};

} // namespace platform
