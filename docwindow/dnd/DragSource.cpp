// The selection dragged out of the window to another program.

#include "docwindow/TDocForm.h"

namespace docwindow {

void TDocForm::StartOleDrag()
{
    // FIXME: the drag to other programs; until then the drag stays the window's own.
}

} // namespace docwindow
