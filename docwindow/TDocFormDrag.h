#pragma once

#include "host/base/Geometry.h"

#include <cstdint>

namespace model {
struct TDocPosition;
}

namespace docwindow {

class TDocForm;
class TRuler;
struct TDocHitInfo;

/// What the document window does while the mouse drags: selection drags by their unit and
/// rectangular selections (input/DragSelection.cpp), the timer that scrolls while the mouse drags
/// beyond the view, the feedback drawn over the view (inverted in the back buffer, so that drawing
/// twice erases) and the drag status, the middle button's origin mark, hand scrolling and the
/// magnifier (view/DragFeedback.cpp). The form owns it (`TDocForm::Drag()`); what a drag keeps is
/// the form's mouse state, and which feedback shows are bits of its mode word.
class TDocFormDrag {
public:
    explicit TDocFormDrag(TDocForm& form) : m_form(form) {}
    TDocFormDrag(const TDocFormDrag&) = delete;
    TDocFormDrag& operator=(const TDocFormDrag&) = delete;

    // Selection drags
    /// One step of a selection drag at a hit.
    void SelectionStep(const TDocHitInfo& hit, uint32_t keys, host::TPoint point);
    /// Extends the selection from the anchor to a position (Ctrl adds a range).
    void ExtendSelectionTo(const model::TDocPosition& position, bool ctrl);
    /// The rectangular selection follows the mouse.
    void UpdateBlockSelection(const model::TDocPosition& position, int32_t x);
    bool InSameBlockContext(int32_t paragraph);

    // Drag scrolling
    /// Starts or stops the drag-scrolling timer for a mouse point (the ruler's coordinates while
    /// a ruler is dragged, else the window's).
    void StartAutoScroll(host::TPoint point, uint32_t keys, TRuler* ruler = nullptr);
    void StopAutoScroll();
    /// One tick of the drag-scrolling timer.
    void AutoScrollTick();
    void DrawAutoScrollMark();
    void EraseAutoScrollMark();
    void StartHandScroll(host::TPoint point);
    void TrackHandScroll(host::TPoint point);
    /// Zooms around a window point (NoValue: the view's centre) in or out by the keys' step.
    void MagnifierZoom(host::TPoint point, bool zoomIn, uint32_t keys);

    // Feedback
    /// The status of a text drag: the first step's sound and the move, copy or clip message.
    void ShowStatus(bool fromOutside, bool copy, bool clip);
    /// Draws the inverted drop caret at the caret, or erases it where it was drawn (XOR in the back
    /// buffer).
    void InvertDropCaret();
    /// Erases every drag feedback: drop caret, frames, guide line, rulers' drag lines, the
    /// autoscroll mark.
    void ClearFeedback();
    /// XOR feedback over the view: a dotted focus frame, a dotted line (window pixels).
    void InvertFocusRect(const host::TRect& rect);
    void InvertDottedLine(host::TPoint from, host::TPoint to);

private:
    TDocForm& m_form;
};

} // namespace docwindow
