// Background pagination of the active document.

#include "shell/mainwindow/BackgroundPagination.h"

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "shell/ShellState.h"
#include "shell/UiRefresh.h"

namespace shell {

using model::TStateFlag;

bool InputWaiting()
{
    host::TMsg msg;
    // A mouse that only moves does not count: it would stop every slice while the pointer rests
    // over a window that tracks it.
    return host::PeekMessage(msg, host::NullHwnd, host::WM_KEYFIRST, host::WM_KEYLAST,
                             host::PM_NOREMOVE | host::PM_NOYIELD) ||
           host::PeekMessage(msg, host::NullHwnd, host::WM_MOUSEFIRST + 1, host::WM_MOUSELAST,
                             host::PM_NOREMOVE | host::PM_NOYIELD);
}

static bool HasFloatingShapes(const model::TDoc& doc)
{
    for (const auto& shape : doc.Shapes().All())
        if (shape->Props().WrapType != model::ShapeWrap::Inline &&
            !(shape->Flags & model::ShapeFlag::Removed))
            return true;
    return false;
}

bool PaginateInBackground(model::TDoc& doc)
{
    if (doc.GetStateFlag(TStateFlag::FullyPaginated) || doc.GetStateFlag(TStateFlag::PaginationAtLimit) ||
        CommandIdleFor() < PaginationQuietMs)
        return false;
    model::TViewServices& view = model::Services().View();
    const int32_t before = view.LaidOutPageCount(doc);
    // Floating shapes in a draft view are placed page by page.
    const int32_t step = doc.View().IsDraftView() && HasFloatingShapes(doc) ? 0 : 5;
    const int64_t start = ShellTicks();
    for (;;) {
        const int32_t pages = view.LaidOutPageCount(doc);
        if (pages >= BackgroundPageLimit) {
            doc.SetStateFlag(TStateFlag::PaginationAtLimit, true);
            RequestUIUpdate();
            break;
        }
        layout::Paginate(doc, pages, pages + step);
        if (doc.GetStateFlag(TStateFlag::FullyPaginated) || ShellTicks() - start >= PaginationSliceMs ||
            InputWaiting())
            break;
        // A step that built nothing would build nothing the next time either.
        if (view.LaidOutPageCount(doc) == pages)
            break;
    }
    return view.LaidOutPageCount(doc) != before;
}

} // namespace shell
