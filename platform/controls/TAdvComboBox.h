#pragma once

#include "platform/controls/TComboBox.h"
#include "platform/ui/THintWindow.h"

#include <functional>

namespace platform {

/// The combo box of the command bars and dialogs: moving the highlight in the open list is no choice, a
/// cancelled list changes nothing (not even the typed text), Up and Down open a closed list, and opening
/// the list plays its sound.
class TAdvComboBox : public TComboBox {
public:
    explicit TAdvComboBox(TComponent* owner);
    ~TAdvComboBox() override;
    const char* ClassName() const override;

    bool Cancelled() const { return m_cancel; }
    TNotifyEvent OnCloseUp;
    /// Told when the list opens and closes, for a preview that follows it.
    std::function<void()> OnListOpened;
    std::function<void()> OnListClosed;

    host::TLResult ComboWndProc(TMessage& message, host::THwnd part, host::TWndProc previous) override;
    void Dispatch(TMessage& message) override;

private:
    bool m_cancel = false;
};

/// The preview of the highlighted item of an open combo-box list, shown beside the list and repainted by
/// the owner's callback whenever the highlight moves. Created once by the owner, it lives as long as the
/// owner and takes part in the idle work only while the list is open.
class TComboBoxHint : public THintWindow {
public:
    using TPaintCallback = std::function<void(TComboBoxHint* sender, int32_t item, void* data)>;
    TComboBoxHint(TAdvComboBox* combo, TPaintCallback paint, void* data, int32_t height, int32_t width);
    ~TComboBoxHint() override;
    const char* ClassName() const override;

    /// Where the preview goes: right of the open list, or left of the combo box when that passes the
    /// screen's right edge and the combo box lies in the right half of the screen.
    static host::TRect PlacePreview(const host::TRect& comboOnScreen, int32_t droppedWidth, int32_t width,
                                    int32_t height, const host::TRect& screen);
    void ShowPreview();
    void HidePreview();
    /// Sizes the preview to its content: the size the item's preview needs, asked whenever the
    /// highlighted item changes and when the list opens (an empty size hides the window). Without
    /// it the preview keeps the size it was made with.
    std::function<host::TSize(int32_t item)> OnMeasure;
    host::TSize PreviewSize() const { return {m_width, m_height}; }
    bool InIdleChain() const { return m_inChain; }
    int32_t LastItem() const { return m_lastItem; }
    /// One idle pass: repaints when the combo box's current item changed.
    void IdlePass();
    /// Every preview in the idle chain takes its idle pass (the application's idle work calls it).
    static void RunIdleChain();
    static size_t IdleChainLength();

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    /// Asks the size for the current item and puts the window beside the list at that size.
    void Place();

    TAdvComboBox* m_combo;
    TPaintCallback m_paint;
    void* m_data;
    int32_t m_height;
    int32_t m_width;
    int32_t m_lastItem = -1;
    bool m_inChain = false;
};

} // namespace platform
