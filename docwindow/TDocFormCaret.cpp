// The document window's caret: where it stands, its shape, and whether it shows.

#include "docwindow/TDocFormCaret.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "host/window/Caret.h"
#include "layout/Caret.h"
#include "model/DocServices.h"
#include "model/TDoc.h"

namespace docwindow {

// Keeps the system caret in step with the document's caret and the window's state. `Update` drops
// the old caret and makes a new one in place, then `NoteVisibility` asks `CanShow` and has `Show`
// or `Hide` carry out the answer. The mode word's shown bit is shared by them all and stops `Show`
// and `Hide` from repeating a call to the host.
bool TDocFormCaret::CanShow() const
{
    model::TDoc* doc = m_form.Doc();
    if (!doc || !m_form.HasWindow() || !m_form.DocWindow().HasFocus())
        return false;
    if (doc->Select().HasSelection() || !doc->Select().SelectedShapes().empty())
        return false;
    if (doc->GetStateFlag(model::TStateFlag::DirectPainting))
        return false;
    // A composition draws its own cursor over the caret's place: one blinking there too would be a
    // second cursor.
    if (!m_form.Composition().Text().empty())
        return false;
    return !m_form.IsTracking(false);
}

void TDocFormCaret::Update()
{
    if (!m_form.IsReady())
        return;
    model::TDoc& doc = *m_form.Doc();
    const bool focused = m_form.DocWindow().HasFocus();
    // The system has one caret, so only the focused window may destroy it. The shown bit goes too:
    // the new caret starts hidden, and `Show` must ask the host again.
    if (focused) {
        host::HideCaret(m_form.Handle());
        host::DestroyCaret();
        m_form.ModeWord &= ~mm::CaretShown;
    }
    if (!layout::ComputeCaretPoint(doc))
        return;
    if (!focused)
        return;
    const layout::TCaretGeometry shape = layout::CaretShape(doc);
    host::CreateCaret(m_form.Handle(), &layout::CaretBitmap(), shape.Width, shape.Height);
    const host::TPoint at = m_form.ViewToWindow(layout::CaretPoint(doc));
    host::SetCaretPos(at.X, at.Y);
    NoteVisibility();
}

void TDocFormCaret::Hide()
{
    if (!(m_form.ModeWord & mm::CaretShown))
        return;
    if (m_form.HasWindow())
        host::HideCaret(m_form.Handle());
    m_form.ModeWord &= ~mm::CaretShown;
}

void TDocFormCaret::Show()
{
    if (Services().Shell().IsCustomizingToolbars() || !m_form.HasWindow())
        return;
    if (!(m_form.ModeWord & mm::CaretShown))
        host::ShowCaret(m_form.Handle());
    // The wish is met and its bit cleared; while toolbars are customised, the return above leaves
    // it set.
    m_form.ModeWord &= ~mm::CaretWanted;
    m_form.ModeWord |= mm::CaretShown;
}

void TDocFormCaret::NoteVisibility()
{
    if (CanShow()) {
        m_form.ModeWord |= mm::CaretWanted;
        Show();
    } else {
        m_form.ModeWord &= ~mm::CaretWanted;
        Hide();
    }
}

} // namespace docwindow
