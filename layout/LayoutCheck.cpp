// The box dump and the layout invariant checker.

#include "layout/LayoutCheck.h"

#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/LayoutState.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <cstdio>
#include <set>

namespace layout {

using namespace model;

// Plain leaves the switch by its break and shares the final return, so a value matching no case
// also reads as "box".
static const char* KindName(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Cell:
        return "cell";
    case TBoxKind::Table:
        return "table";
    case TBoxKind::Page:
        return "page";
    case TBoxKind::Plain:
        break;
    }
    return "box";
}

// Writes one line for the box and then recurses into its children one level deeper, so a parent
// comes before its children in the text.
static void Dump(const TBox& box, int depth, std::string& out)
{
    // Used first for the box's own fields and then again for each line, so its content must be
    // appended to `out` before the next snprintf. Longer text is cut to fit, indentation included.
    char text[256];
    // The width argument depth * 2 makes the indentation: a box at depth 3 starts six columns in.
    std::snprintf(text, sizeof text, "%*s%s flags=%x role=%d bounds=(%d,%d,%d,%d) pad=(%d,%d,%d,%d) fill=%d",
                  depth * 2, "", KindName(box.Kind), unsigned(box.Flags), int(box.Role), box.Bounds.Left,
                  box.Bounds.Top, box.Bounds.Right, box.Bounds.Bottom, box.Padding.Left, box.Padding.Top,
                  box.Padding.Right, box.Padding.Bottom, box.FillY);
    out += text;
    if (!box.Lines.empty()) {
        out += " lines=";
        bool first = true;
        for (const TLine* line : box.Lines) {
            if (!first)
                out += ',';
            first = false;
            // An empty slot still takes a place in the list, so the n-th entry is slot n.
            if (!line) {
                out += '-';
                continue;
            }
            // Paragraph index, line index, top and height: p2.0@340+18 is the first line of
            // paragraph 2, at 340 and 18 high. A line without a paragraph shows p-1.
            std::snprintf(text, sizeof text, "p%d.%d@%d+%d",
                          line->Paragraph ? line->Paragraph->GetIndex() : -1, line->LineIndex, line->Top,
                          line->Height);
            out += text;
        }
    }
    out += '\n';
    for (const TBox* child : box.Children())
        Dump(*child, depth + 1, out);
}

std::string DumpBoxes(const TBox& box)
{
    std::string out;
    Dump(box, 0, out);
    return out;
}

namespace {
// Gathers problems instead of stopping at the first. `Boxes` fills while the pages are walked and
// is what the later checks of lines and box counts compare with.
struct TChecker {
    TDoc& Doc;
    std::vector<std::string> Problems;
    std::set<const TBox*> Boxes;

    void Note(const std::string& problem) { Problems.push_back(problem); }

    void CheckBox(const TBox& box, const TPage& page, const TBox* parent)
    {
        // Recorded before the checks, so a box with wrong links still counts as reached from a
        // page.
        Boxes.insert(&box);
        if (box.Doc != &Doc)
            Note("a box names another document");
        if (box.Page != &page)
            Note("a box of page " + std::to_string(page.PageIndex) + " names another page");
        if (box.Parent != parent)
            Note("a box names another parent");
        for (size_t i = 0; i < box.Lines.size(); ++i) {
            const TLine* line = box.Lines[i];
            if (!line)
                continue;
            // The link must hold both ways. A line held by two slots is reported for at least one
            // of them, since it can name only one.
            if (line->Box != &box || line->IndexInBox != int32_t(i))
                Note("slot " + std::to_string(i) + " of a box holds a line that names another slot");
            const TPar* par = line->Paragraph;
            // The order matters: the paragraph must exist and the index be in range before GetLine
            // is called with it.
            if (!par || par->Owner() != &Doc || line->LineIndex < 0 ||
                line->LineIndex >= par->GetLineCount() || par->GetLine(line->LineIndex) != line)
                Note("a box holds a line its paragraph does not own");
        }
        for (const TBox* child : box.Children())
            CheckBox(*child, page, &box);
    }
};
} // namespace

// Checks from the pages down to the lines, then from the paragraphs' lines back to the boxes; the
// second pass needs the set the first one fills. An empty result means no check failed.
std::vector<std::string> CheckLayout(TDoc& doc, bool onlyDocument)
{
    TChecker checker{doc};
    const TDocLayout* layout = FindDocLayout(doc);
    // Without a layout the set stays empty, so any line that still names a box is reported below.
    if (layout) {
        for (int32_t i = 0; i < layout->PageCount(); ++i) {
            const TPage& page = *layout->Page(i);
            if (page.PageIndex != i)
                checker.Note("page " + std::to_string(i) + " says it is page " +
                             std::to_string(page.PageIndex));
            if (!page.LayoutStates.empty())
                checker.Note("page " + std::to_string(i) + " keeps " +
                             std::to_string(page.LayoutStates.size()) + " layout states");
            if (page.HeaderBox && page.HeaderBox->Parent != &page)
                checker.Note("page " + std::to_string(i) + " names a header box it does not hold");
            if (page.FooterBox && page.FooterBox->Parent != &page)
                checker.Note("page " + std::to_string(i) + " names a footer box it does not hold");
            // The page is itself the root box, hence no parent.
            checker.CheckBox(page, page, nullptr);
        }
    }
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const TPar* par = doc.Paragraph(p);
        for (int32_t i = 0; i < par->GetLineCount(); ++i) {
            const TLine* line = par->GetLine(i);
            if (line->LineIndex != i)
                checker.Note("line " + std::to_string(i) + " of paragraph " + std::to_string(p) +
                             " says it is line " + std::to_string(line->LineIndex));
            // A line in no box is accepted.
            if (!line->Box)
                continue;
            const TBox* box = TBox::From(line->Box);
            // Looks the box up by address alone; its slots are read only once it is known to
            // belong to a page.
            if (!checker.Boxes.count(box)) {
                checker.Note("line " + std::to_string(i) + " of paragraph " + std::to_string(p) +
                             " names a box of no page");
                continue;
            }
            // The negative test comes before the cast to size_t. With three slots, index 3 is
            // reported without reading a slot.
            if (line->IndexInBox < 0 || size_t(line->IndexInBox) >= box->Lines.size() ||
                box->Lines[size_t(line->IndexInBox)] != line)
                checker.Note("line " + std::to_string(i) + " of paragraph " + std::to_string(p) +
                             " is not in the slot it names");
        }
    }
    // The live counts are compared with this document's boxes alone, so boxes in use anywhere else
    // would be reported as a mismatch.
    if (onlyDocument) {
        if (LiveBoxCount() != checker.Boxes.size())
            checker.Note(std::to_string(LiveBoxCount()) + " boxes in use, " +
                         std::to_string(checker.Boxes.size()) + " in the document's pages");
        if (LiveLayoutStateCount() != 0)
            checker.Note(std::to_string(LiveLayoutStateCount()) + " layout states not given back");
    }
    return checker.Problems;
}

} // namespace layout
