#pragma once

#include "model/DocServices.h"

namespace docwindow {

class TDocForm;

/// What the document sees of its window: the view's size, the caret, the scroll bars, the back
/// buffer and repainting. Owned by the form.
class TDocFormWindow final : public model::TDocWindow {
public:
    explicit TDocFormWindow(TDocForm& form) : m_form(form) {}
    ~TDocFormWindow() override;
    TDocForm& Form() const { return m_form; }

    int32_t ViewWidth() const override;
    int32_t ViewHeight() const override;
    void LayoutControls() override;
    void HideCaret() override;
    void UpdateCaret() override;
    void UpdateScrollRanges() override;
    void ScrollContents(int32_t dx, int32_t dy) override;
    void Activate() override;
    void Release(model::TWindowRelease how) override;
    host::TRect PageArea() const override;
    int32_t RulerMarkerWidth() const override;
    void SetScrollBars(int32_t horizontalRange, int32_t horizontalPage, int32_t verticalRange,
                       int32_t verticalPage) override;
    void RulersFollowScroll(bool vertical) override;
    void UpdateNow() override;
    bool HasFocus() const override;
    bool DraggedAnchor(int32_t& paragraph, int32_t& page) const override;
    model::TTableInteraction TableInteraction() const override;
    host::TDeviceContext* DeviceContext() override;
    void UpdateCaretShown() override;
    void EraseTrackingMarks() override;
    void Repaint() override;
    void RepaintArea(const host::TRect& area) override;
    bool MoveRows(const host::TRect& area, int32_t dy) override;
    void RepaintRegion(const host::TRegion& region) override;
    void RefreshFrame() override;

private:
    TDocForm& m_form;
};

/// Makes the window of every document that asks for one: a child of the main window's
/// multiple-document client when there is one, else a hidden form of its own.
class TDocFormFactory final : public model::TDocWindowFactory {
public:
    ~TDocFormFactory() override;
    model::TDocWindow* CreateWindow(model::TDoc& doc) override;
};

TDocFormFactory& DocFormFactory();

} // namespace docwindow
