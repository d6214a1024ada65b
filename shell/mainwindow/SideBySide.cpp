// Two documents compared side by side: their windows share the document area, one beside or above
// the other, and what the comparison changed of them is given back when it ends.

#include "shell/documents/TDocDispatcher.h"

#include "docwindow/TDocForm.h"
#include "host/window/Window.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TControl.h"
#include "shell/ShellState.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/commands/CommandArgs.h"
#include "shell/commands/TCommandManager.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>

namespace shell {

namespace {

// ZoomTo acts on the command target, so the document is made the target for the length of this
// call.
void SetZoomOf(model::TDoc& doc, int32_t percent, model::TZoomMode fitMode)
{
    TTargetDocScope target(&doc);
    GetCommandManager().ExecuteParam(TCommandId::ZoomTo, TZoomArg{percent, fitMode});
}

} // namespace

// The active document comes first and no document appears twice. With the pair A and B, an active
// A gives A, B, and an active C gives C, A, B.
std::vector<model::TDoc*> TDocDispatcher::DocumentsInView() const
{
    std::vector<model::TDoc*> docs;
    if (model::TDoc* active = ActiveDoc())
        docs.push_back(active);
    if (IsSideBySide())
        for (model::TDoc* doc : {m_pair.First, m_pair.Second})
            if (doc && IsOpen(*doc) && std::find(docs.begin(), docs.end(), doc) == docs.end())
                docs.push_back(doc);
    return docs;
}

// A null document ends the comparison. The same document twice, or one that isn't open, changes
// nothing, and a running comparison goes on.
void TDocDispatcher::SideBySide(model::TDoc* a, model::TDoc* b)
{
    if (!a || !b) {
        EndSideBySide();
        return;
    }
    if (a == b || !IsOpen(*a) || !IsOpen(*b))
        return;
    const bool wasOn = IsSideBySide();
    if (b->View().GetViewMode() != a->View().GetViewMode())
        b->View().SetViewMode(a->View().GetViewMode());
    // Calling again with the same pair only arranges it anew. Saving again would overwrite the
    // users' window places with those of the comparison.
    if (!wasOn || m_pair.First != a || m_pair.Second != b) {
        // A pair that changes keeps what was saved of a window that stays in it.
        const TSideBySidePair old = m_pair;
        m_pair.First = a;
        m_pair.Second = b;
        if (!wasOn)
            m_pair.WasActive = ActiveDoc();
        auto save = [&](model::TDoc& doc, TSavedSide& side) {
            // When the pair A, B becomes B, C, B's window already has its comparison size, so its
            // earlier record moves from second to first; only C is measured afresh.
            if (wasOn && (&doc == old.First || &doc == old.Second)) {
                side = &doc == old.First ? old.SavedFirst : old.SavedSecond;
                return;
            }
            side.Zoom = doc.View().Zoom();
            side.ZoomMode = doc.View().GetZoomMode();
            doc.View().PartnerScrollOffset = 0;
            docwindow::TDocForm* form = docwindow::DocFormOf(doc);
            if (!form)
                return;
            // Recorded before the window is made normal below, so that EndSideBySide can maximise
            // it again.
            side.WindowState = uint8_t(form->WindowState());
            // The normal place is what a normal window occupies.
            if (form->WindowState() != platform::wsNormal)
                form->SetWindowState(platform::wsNormal);
            side.Left = form->Left();
            side.Top = form->Top();
            side.Width = form->Width();
            side.Height = form->Height();
        };
        save(*a, m_pair.SavedFirst);
        save(*b, m_pair.SavedSecond);
        // The second comes back maximised when the first was.
        if (!wasOn && m_pair.SavedFirst.WindowState == uint8_t(platform::wsMaximized))
            m_pair.SavedSecond.WindowState = uint8_t(platform::wsMaximized);
    }
    SetState(DispatcherState::SideBySide, true);
    ArrangeSideBySide();
    // Only at the start of a comparison, and after arranging, since that sets the windows' sizes
    // and zoom.
    if (!wasOn && (platform::GeneralOptions().Flags & platform::GeneralFlags::SynchronousScrolling))
        b->View().ScrollTo(a->View().ScrollOrigin());
    RequestUIUpdate();
}

// Both documents of the pair must be set, as they are dereferenced without a check.
void TDocDispatcher::ArrangeSideBySide()
{
    model::TDoc* a = m_pair.First;
    model::TDoc* b = m_pair.Second;
    TQuietSounds quiet;
    // The active document is included even when it is outside the pair, because its maximised
    // window would cover the two.
    for (model::TDoc* doc : {ActiveDoc(), a, b})
        if (docwindow::TDocForm* form = doc ? docwindow::DocFormOf(*doc) : nullptr;
            form && form->WindowState() != platform::wsNormal)
            form->SetWindowState(platform::wsNormal);
    host::TRect area{};
    if (TMainForm* main = GetMainForm(); main && main->ClientWindow() != host::NullHwnd)
        host::GetClientRect(main->ClientWindow(), area);
    // Never below zero. A client area of 1204 by 804 gives 1200 by 800: two windows of 600 by 800
    // at left 0 and 600, or of 1200 by 400 at top 0 and 400.
    const int32_t width = std::max(0, area.Width() - 4);
    const int32_t height = std::max(0, area.Height() - 4);
    docwindow::TDocForm* first = docwindow::DocFormOf(*a);
    docwindow::TDocForm* second = docwindow::DocFormOf(*b);
    if (width > 0 && height > 0 && first && second) {
        if (platform::GeneralOptions().Flags & platform::GeneralFlags::SideBySideOneAboveTheOther) {
            first->SetBounds(0, 0, width, height / 2);
            second->SetBounds(0, height / 2, width, height / 2);
        } else {
            first->SetBounds(0, 0, width / 2, height);
            second->SetBounds(width / 2, 0, width / 2, height);
        }
    }
    const platform::TGeneralOptions& options = platform::GeneralOptions();
    const auto fitMode = model::TZoomMode(options.SideBySideZoomKind);
    // Set after the bounds, so that a fit mode meets the windows at their new size.
    SetZoomOf(*a, options.SideBySideZoom, fitMode);
    SetZoomOf(*b, options.SideBySideZoom, fitMode);
    // Raised before the first is activated, which brings both above the other windows and leaves
    // the first active.
    if (second)
        second->BringToFront();
    Activate(*a);
}

void TDocDispatcher::SwapSideBySide()
{
    if (!IsSideBySide() || !m_pair.First || !m_pair.Second)
        return;
    docwindow::TDocForm* first = docwindow::DocFormOf(*m_pair.First);
    docwindow::TDocForm* second = docwindow::DocFormOf(*m_pair.Second);
    if (first && second) {
        // The first window's rectangle is kept before SetBounds overwrites it; the second window
        // needs it next.
        const host::TRect a{first->Left(), first->Top(), first->Left() + first->Width(),
                            first->Top() + first->Height()};
        first->SetBounds(second->Left(), second->Top(), second->Width(), second->Height());
        second->SetBounds(a.Left, a.Top, a.Width(), a.Height());
    }
    std::swap(m_pair.First, m_pair.Second);
    // The saved records move along with their documents, so each window still gets its own place
    // back at the end.
    std::swap(m_pair.SavedFirst, m_pair.SavedSecond);
    RequestUIUpdate();
}

void TDocDispatcher::EndSideBySide()
{
    if (!IsSideBySide())
        return;
    SetState(DispatcherState::SideBySide, false);
    TQuietSounds quiet;
    // The pair is copied and cleared before anything is restored, so code called during the
    // restoring finds the comparison already over.
    const TSideBySidePair pair = m_pair;
    m_pair = {};
    auto restore = [&](model::TDoc* doc, const TSavedSide& side) {
        // Either document may have been closed during the comparison.
        if (!doc || !IsOpen(*doc))
            return;
        if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc)) {
            // The bounds have to reach a normal window; only then is it maximised or minimised
            // again, so its normal place is right too.
            if (form->WindowState() != platform::wsNormal)
                form->SetWindowState(platform::wsNormal);
            // A record without a size holds no window place, and the window stays where it is.
            if (side.Width > 0 && side.Height > 0)
                form->SetBounds(side.Left, side.Top, side.Width, side.Height);
            if (side.WindowState != uint8_t(platform::wsNormal))
                form->SetWindowState(platform::TWindowState(side.WindowState));
        }
        SetZoomOf(*doc, side.Zoom, side.ZoomMode);
    };
    restore(pair.Second, pair.SavedSecond);
    restore(pair.First, pair.SavedFirst);
    // Comes last, because restoring the windows may change which one is active.
    if (pair.WasActive && IsOpen(*pair.WasActive))
        Activate(*pair.WasActive);
    RequestUIUpdate();
}

} // namespace shell
