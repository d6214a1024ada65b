#pragma once

#include "platform/controls/TWindowStrings.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TWinControl.h"

#include <functional>
#include <memory>

namespace platform {

class TListBox;

/// The items of a list box, kept in its window. Deleting items and their data go through the list
/// box, whose descendants may keep records of their own beside them.
class TListBoxStrings final : public TWindowStrings {
public:
    TListBoxStrings(TListBox& list, TStringList& saved);
    void Delete(int32_t index) override;
    void Clear() override;
    uintptr_t GetObject(int32_t index) const override;
    void PutObject(int32_t index, uintptr_t object) override;

private:
    TListBox& m_list;
};

enum class TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using enum TListBoxStyle;

/// The states of an owner-drawn item (ODS_ bits of the system).
using TOwnerDrawState = uint32_t;
using TDrawItemEvent =
    std::function<void(TComponent* sender, int32_t index, const host::TRect& rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TComponent* sender, int32_t index, int32_t& height)>;

/// A list of the system's LISTBOX class: items in the window, one or several selected, standard or
/// owner-drawn items, columns; the items, top index and selection survive a re-creation of the window.
class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;
    const char* ClassName() const override;

    TListBoxStrings& Items() { return *m_items; }
    TControlCanvas& Canvas() { return m_canvas; }

    int32_t ItemIndex();
    void SetItemIndex(int32_t index);
    int32_t TopIndex();
    void SetTopIndex(int32_t index);
    int32_t ItemHeight();
    void SetItemHeight(int32_t value);
    int32_t Columns() const { return m_columns; }
    void SetColumns(int32_t value);
    TListBoxStyle Style() const { return m_style; }
    void SetStyle(TListBoxStyle value);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    bool NoIntegralHeight() const { return m_noIntegralHeight; }
    void SetNoIntegralHeight(bool value);

    int32_t SelCount();
    bool Selected(int32_t index);
    void SetSelected(int32_t index, bool selected);
    /// Selects every item (Ctrl+A when CtrlASelectsAll).
    virtual void SelectAll();
    /// The list's height for `count` items with its borders.
    int32_t CalcHeightForItems(int32_t count);
    /// The item at a client point; -1 outside the client area or below the last item.
    int32_t ItemAtPos(host::TPoint point);
    host::TRect ItemRect(int32_t index);
    /// The top index that shows `index` with the least scrolling.
    int32_t TopIndexToShow(int32_t index);
    std::u16string SelectedTextW();
    std::string SelectedText();
    uintptr_t SelectedObject();
    void SetSelectedObject(uintptr_t object);

    /// Item data as the list box keeps it; descendants may keep their own beside it.
    virtual uintptr_t GetItemData(int32_t index);
    virtual void SetItemData(int32_t index, uintptr_t data);
    virtual void DeleteString(int32_t index);
    virtual void DrawItem(int32_t index, const host::TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int32_t index, int32_t& height);

    bool CtrlASelectsAll = false;
    bool ItemHints = false;
    bool EnterIsDblClick = false;
    bool NoFocusRect = false;
    /// The item index at the last left press.
    int32_t MouseDownIndex = -1;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    TWheelKind WheelKind() const override { return TWheelKind::SelfScrolling; }
    bool IsEditableField() const override { return true; }
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void Loaded() override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void DrawItemMessage(TMessage& message);
    void MouseDownForDrag(TMessage& message);
    /// Items waiting for a window (before the first one, or while it is made again).
    TStringList m_saved;
    std::unique_ptr<TListBoxStrings> m_items;
    TControlCanvas m_canvas;
    int32_t m_savedTopIndex = 0;
    int32_t m_savedItemIndex = -1;
    int32_t m_columns = 0;
    int32_t m_itemHeight = 16;
    TListBoxStyle m_style = lbStandard;
    bool m_multiSelect = false;
    bool m_extendedSelect = true;
    bool m_sorted = false;
    bool m_noIntegralHeight = false;
};

} // namespace platform
