// The model's view services: the box tree that holds the paragraphs' lines,
// the pages and the view, answered by layout.

#include "layout/Services.h"

#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/PagePreview.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>

namespace layout {

using namespace model;

namespace {

// Walks depth first, a box before its children, and lets the first own line stand for the whole
// box. A box without own lines, or whose first line has no paragraph, adds no entry, but its
// children are still visited.
void CollectLineBoxes(const TBox& box, int32_t page, std::vector<TPageLineBox>& out)
{
    if (const TLine* first = box.FirstOwnLine(); first && first->Paragraph)
        out.push_back(TPageLineBox{page, first->Paragraph->GetIndex()});
    for (const TBox* child : box.Children())
        CollectLineBoxes(*child, page, out);
}

// The laid-out page that shows the caret's line, nullptr when none.
TPage* CaretPage(const TDoc& doc)
{
    // The caret may name a paragraph the document does not have, so the index is tested before the
    // paragraph is fetched.
    const int32_t p = doc.Select().Caret.Paragraph;
    if (p < 0 || p >= doc.ParagraphCount())
        return nullptr;
    const TPar* par = doc.Paragraph(p);
    if (par->GetLineCount() == 0)
        return nullptr;
    // The stored caret line can lie outside the present lines: with 3 lines, 5 becomes 2 and -1
    // becomes 0. A count of 0 has returned above, since the clamp's upper bound would then be
    // below its lower one.
    const int32_t index = std::clamp(doc.Select().Caret.Line, 0, par->GetLineCount() - 1);
    const TLine* line = par->GetLine(index);
    // A line without a box is on no page, so callers must be ready for nullptr.
    return line->Box ? TBox::From(line->Box)->Page : nullptr;
}

// Has no fields: every call works on the document, line or box passed in, or goes on to the
// program's view painter.
class TLayoutViewServices final : public TViewServices {
public:
    int32_t LineWidthFromBox(const TLine& firstLine) override
    {
        if (!firstLine.Box || !firstLine.Paragraph)
            return firstLine.Width;
        TBox* box = TBox::From(firstLine.Box);
        const int32_t paragraph = firstLine.Paragraph->GetIndex();
        int32_t rightIndent = firstLine.Paragraph->Format().RightIndent;
        // A negative right indent widens the line past the text width, except in the draft view,
        // where it counts as 0. With a text width of 9000 and an indent of -300 the result is
        // 9300, but 9000 in draft.
        if (rightIndent < 0 && box->Doc && box->Doc->View().IsDraftView())
            rightIndent = 0;
        return box->TextWidth(paragraph) - rightIndent;
    }

    void LeaveBox(TLine& line) override
    {
        if (!line.Box)
            return;
        TBox* box = TBox::From(line.Box);
        // The slot is emptied only while it still points at this line, so another line that has
        // taken it stays. It is set to null and not erased, because erasing would shift the slots
        // that other lines find through IndexInBox.
        if (line.IndexInBox >= 0 && size_t(line.IndexInBox) < box->Lines.size() &&
            box->Lines[size_t(line.IndexInBox)] == &line)
            box->Lines[size_t(line.IndexInBox)] = nullptr;
        line.Box = nullptr;
    }

    void TakeBoxSlot(TLine& line) override
    {
        if (!line.Box)
            return;
        TBox* box = TBox::From(line.Box);
        if (line.IndexInBox < 0 || size_t(line.IndexInBox) >= box->Lines.size() ||
            box->Lines[size_t(line.IndexInBox)] != nullptr) {
            line.Box = nullptr; // the slot is gone or taken: the line waits for the next placement
            return;
        }
        // Slot and line now point at each other, which LeaveBox relies on when it later empties
        // the slot.
        box->Lines[size_t(line.IndexInBox)] = &line;
        line.Flags |= LineFlag::New;
    }

    bool BoxScalesPictures(const model::TLayoutBox* box) override
    {
        if (!box)
            return false;
        TBox* b = TBox::From(const_cast<model::TLayoutBox*>(box));
        // A box in a cell answers false whatever column encloses it, so this test comes before the
        // column's.
        if (b->EnclosingCell())
            return false;
        const TBox* column = b->EnclosingColumn();
        return column && column->ColumnIndex == 255;
    }

    // Leaves `out` untouched when it returns false, which covers both a document without a layout
    // and an index past the laid-out pages.
    bool LaidOutPageRect(TDoc& doc, int32_t pageIndex, host::TRect& out) override
    {
        const TDocLayout* layout = FindDocLayout(doc);
        if (!layout || pageIndex < 0 || pageIndex >= layout->PageCount())
            return false;
        out = layout->Page(pageIndex)->PixelBounds;
        return true;
    }

    // The layout:: qualifier is needed here and in the other forwarders of the same name: without
    // it the call would find this member and recurse without end.
    void ArrangePages(TDoc& doc) override { layout::ArrangePages(doc); }
    void RelayoutAll(TDoc& doc) override { ProgramViewPainter().RelayoutAll(doc); }
    void FreePages(TDoc& doc) override { layout::FreePages(doc); }
    void PaginateToEnd(TDoc& doc) override { PaginateAll(doc); }
    void EnsureLayoutAtCaret(TDoc& doc) override { ProgramViewPainter().EnsureLayoutAtCaret(doc); }
    void ResetPageGeometry(TDoc& doc) override { layout::ResetPageGeometry(doc); }
    void RepaintView(TDoc& doc) override { ProgramViewPainter().RepaintView(doc); }
    void ScrollContents(TDoc& doc, host::TPoint previousOrigin) override
    {
        // The view already holds the new origin, so the caller passes the old one. Equal origins
        // scroll nothing.
        const host::TPoint now = doc.View().ScrollOrigin();
        if (now.Y != previousOrigin.Y)
            ScrollContentsY(doc, previousOrigin.Y);
        else if (now.X != previousOrigin.X)
            ScrollContentsX(doc, previousOrigin.X);
    }
    void FitColumnWidths(TSectionFormat& format, int32_t textWidth) override
    {
        layout::FitColumnWidths(format, textWidth);
    }
    void CloseSplitView(TDoc& doc) override { ProgramViewPainter().CloseSplitView(doc); }

    int32_t LaidOutPageCount(const TDoc& doc) const override
    {
        const TDocLayout* layout = FindDocLayout(doc);
        return layout ? layout->PageCount() : 0;
    }

    TSection* SectionOfLaidOutPage(const TDoc& doc, int32_t page) const override
    {
        const TDocLayout* layout = FindDocLayout(doc);
        if (!layout || page < 0 || page >= layout->PageCount())
            return nullptr;
        return layout->Page(page)->Section;
    }

    // Entries come out by ascending page, and within a page in the order of the box tree. A
    // document without a layout gives an empty list.
    std::vector<TPageLineBox> PageLineBoxes(const TDoc& doc) const override
    {
        std::vector<TPageLineBox> boxes;
        if (const TDocLayout* layout = FindDocLayout(doc))
            for (int32_t i = 0; i < layout->PageCount(); ++i)
                CollectLineBoxes(*layout->Page(i), i, boxes);
        return boxes;
    }

    bool CurrentPageTop(const TDoc& doc, int32_t& y) const override
    {
        const TPage* page = CaretPage(doc);
        if (!page)
            return false;
        y = page->PixelBounds.Top;
        return true;
    }

    bool CurrentPageTextLeft(const TDoc& doc, int32_t& x) const override
    {
        const TPage* page = CaretPage(doc);
        // The margins are computed from the section's page parameters, so a page without a section
        // has no answer and `x` keeps its value.
        if (!page || !page->Section)
            return false;
        TSideMargins margins;
        GetPageSideMargins(doc, page->Section->PageParams, page->PageIndex, margins);
        x = page->PixelBounds.Left + margins.LeftPixels;
        return true;
    }

    int32_t DraftStyleAreaWidth(const TDoc& doc) const override
    {
        return ProgramViewPainter().DraftStyleAreaWidth(doc);
    }
};

} // namespace

TViewServices& ViewServices()
{
    // Made at the first call and never deleted, so the reference stays valid while other static
    // objects are being destroyed.
    static auto* services = new TLayoutViewServices;
    return *services;
}

} // namespace layout
