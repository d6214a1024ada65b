#pragma once

#include "platform/controls/TListBox.h"
#include "platform/controls/TWindowStrings.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TWinControl.h"

#include <memory>

namespace platform {

class TComboBox;

/// The items of a combo box, kept in its window (in its list part).
class TComboBoxStrings final : public TWindowStrings {
public:
    TComboBoxStrings(TComboBox& combo, TStringList& saved);
    /// Empties the list and keeps the combo box's text.
    void Clear() override;

private:
    TComboBox& m_combo;
};

enum class TComboBoxStyle : uint8_t {
    csDropDown,
    csSimple,
    csDropDownList,
    csOwnerDrawFixed,
    csOwnerDrawVariable
};
using enum TComboBoxStyle;

/// A combo box of the system's COMBOBOX class. Its edit and list parts are windows of their own whose
/// procedures it hooks: keys go to the program's forms and hot keys, browsing the open list with the
/// keys is told from a real choice (cancelling restores the earlier choice), and searches in the list
/// match exactly unless the user types.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    const char* ClassName() const override;

    TComboBoxStrings& Items() { return *m_items; }
    TControlCanvas& Canvas() { return m_canvas; }
    void Clear();

    int32_t ItemIndex();
    void SetItemIndex(int32_t index);
    std::u16string SelectedTextW();
    std::string SelectedText();
    uintptr_t GetSelectedObject();
    void SetSelectedObject(uintptr_t object);
    bool DroppedDown();
    void SetDroppedDown(bool value);
    void SetSelLength(int32_t length);
    void SetSelTextW(std::u16string_view text);

    TComboBoxStyle Style() const { return m_style; }
    virtual void SetStyle(TComboBoxStyle value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    int32_t ItemHeight();
    void SetItemHeight(int32_t value);
    int32_t DropDownCount = 30;
    /// The width last given to the open list.
    int32_t DroppedWidth() const { return m_droppedWidth; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnPaste;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    /// The hooked procedures of the edit and list parts.
    virtual host::TLResult ComboWndProc(TMessage& message, host::THwnd part, host::TWndProc previous);
    virtual void DrawItem(int32_t index, const host::TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int32_t index, int32_t& height);
    virtual void DropDown();
    virtual void Change();

    host::THwnd EditWindow() const { return m_editWindow; }
    host::THwnd ListWindow() const { return m_listWindow; }
    TWheelKind WheelKind() const override;
    bool IsEditableField() const override { return m_style == csDropDown; }
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void Loaded() override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    static host::TLResult EditHook(void* object, host::THwnd hwnd, uint32_t msg, host::TWParam wParam,
                                   host::TLParam lParam);
    static host::TLResult ListHook(void* object, host::THwnd hwnd, uint32_t msg, host::TWParam wParam,
                                   host::TLParam lParam);
    void Notification(TMessage& message);
    void DrawItemMessage(TMessage& message);

    /// Items waiting for a window (before the first one, or while it is made again).
    TStringList m_saved;
    std::unique_ptr<TComboBoxStrings> m_items;
    TControlCanvas m_canvas;
    int32_t m_savedIndex = -1;
    int32_t m_pendingIndex = -1;
    TComboBoxStyle m_style = csDropDown;
    bool m_sorted = false;
    int32_t m_itemHeight = 16;
    bool m_hasFocus = false;
    bool m_focusChanged = false;
    bool m_keyBrowsing = false;
    bool m_keyPressed = false;
    int32_t m_droppedWidth = 0;
    host::THwnd m_editWindow{};
    host::THwnd m_listWindow{};
    host::TWndProc m_editPrevious;
    host::TWndProc m_listPrevious;
};

} // namespace platform
