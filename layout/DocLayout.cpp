// The per-document layout record and the small helpers the layout sources share.

#include "layout/DocLayout.h"

#include "layout/Box.h"
#include "layout/Painting.h"
#include "layout/LayoutInternal.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"

namespace layout {

using namespace model;

// Pages holds plain pointers that this record has to release itself; it does so from the last page
// to the first.
TDocLayout::~TDocLayout()
{
    // The paragraphs went first; their lines left their slots.
    for (auto it = Pages.rbegin(); it != Pages.rend(); ++it)
        ReleaseBox(*it);
    Pages.clear();
}

// The cast relies on the document's layout slot holding nothing but a TDocLayout, the type created
// here.
TDocLayout& DocLayout(TDoc& doc)
{
    std::unique_ptr<TDoc::TExtension>& slot = doc.LayoutState();
    if (!slot)
        slot = std::make_unique<TDocLayout>();
    return static_cast<TDocLayout&>(*slot);
}

// Creates nothing, so the result is null until DocLayout has been called; the const_cast serves
// only to reach the slot.
TDocLayout* FindDocLayout(const TDoc& doc)
{
    std::unique_ptr<TDoc::TExtension>& slot = const_cast<TDoc&>(doc).LayoutState();
    return static_cast<TDocLayout*>(slot.get());
}

TLine* AnchorLineOf(const TShape& shape)
{
    const TPar* par = shape.AnchorParagraph();
    if (!par || par->GetLineCount() == 0)
        return nullptr;
    return par->GetLine(par->LineIndexAt(shape.AnchorOffset(), 0, false));
}

// A line can exist without having been placed, so its box is tested as well.
bool IsAnchorLaidOut(const TShape& shape)
{
    const TLine* line = AnchorLineOf(shape);
    return line && line->Box;
}

TDocRange MainTextRange(TDoc& doc)
{
    const int32_t last = doc.LastParagraphOfStory(TStory::Main);
    // The range runs to the full length of the story's last paragraph.
    TDocRange range;
    MakeRange(0, 0, last, doc.ParagraphLength(last), range);
    return range;
}

TDocPosition EndOfParagraph(TDoc& doc, int32_t paragraph)
{
    TDocPosition position;
    MakePosition(paragraph, doc.ParagraphLength(paragraph), position);
    return position;
}

} // namespace layout
