// Memory given back under pressure.

#include "layout/MemoryRelief.h"

#include "layout/Box.h"
#include "layout/LayoutState.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

namespace layout {

void FreeZoomedWidths(model::TPar& paragraph)
{
    // The cache and the line flags go together: a line still marked current would claim widths
    // that have just been freed.
    paragraph.ScreenPositionCache().Free();
    for (const model::TLinePtr& line : paragraph.Lines())
        line->Flags &= ~model::LineFlag::ZoomedWidthsCurrent;
}

bool RelieveMemory(uint64_t bytesHeld, const std::vector<model::TDoc*>& documents)
{
    // Holding exactly the limit frees nothing: 1073741824 bytes answer false, one byte more
    // empties the pools and every listed document's width caches.
    if (bytesHeld <= MemoryReliefBytes)
        return false;
    model::ClearLinePool();
    model::ClearFragmentPool();
    ClearBoxPools();
    ClearLayoutStatePool();
    for (model::TDoc* doc : documents)
        for (int32_t i = 0; i < doc->ParagraphCount(); ++i)
            FreeZoomedWidths(*doc->Paragraph(i));
    return true;
}

} // namespace layout
