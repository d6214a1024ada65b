// The selection commands of the editing group (SelectAll to SelectSection) and the mouse tool that follows a
// selection made by a command.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/LayoutView.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "shell/UiRefresh.h"

#include <algorithm>

namespace shell {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;

void ApplyMouseToolToSelection(TCommandManager& manager, TDoc& doc)
{
    if (!doc.Select().HasSelection())
        return;
    switch (manager.MouseTool()) {
    case TMouseTool::FormatPainter:
        manager.Execute(TCommandId::ApplyFormatPainter);
        break;
    case TMouseTool::Highlighting:
    case TMouseTool::FontColour:
        // The pens' own commands (Highlighter, FontColourPen) apply them, as ApplyFormatPainter applies the
        // painter.
        manager.Execute(manager.MouseTool() == TMouseTool::Highlighting ? TCommandId::Highlighter
                                                                        : TCommandId::FontColourPen);
        break;
    default:
        break;
    }
}

// The range of a laid-out line of a paragraph.
static void LineRange(TDoc& doc, int32_t paragraph, const model::TLine& line, TDocRange& out)
{
    const int32_t end = std::min(line.First + line.Count, doc.ParagraphLength(paragraph));
    model::MakeRangeInParagraph(paragraph, line.First, end, out);
}

bool LineRangeAt(TDoc& doc, const TDocPosition& position, TDocRange& out)
{
    editing::EnsureLayoutAtPosition(doc, position);
    model::TPar* par = doc.Paragraph(position.Paragraph);
    const int32_t count = par->GetLineCount();
    if (count == 0)
        return false;
    LineRange(doc, position.Paragraph,
              *par->GetLine(std::clamp(par->LineIndexAt(position.Offset, -1, false), 0, count - 1)), out);
    return true;
}

// The range command `id` selects around the position; false when there is none.
static bool SelectionRangeFor(TDoc& doc, int32_t id, TDocPosition at, TDocRange& out)
{
    switch (TCommandId(id)) {
    case TCommandId::SelectWord: {
        if (at.Offset >= doc.ParagraphLength(at.Paragraph) && at.Offset > 0)
            --at.Offset;
        model::TDocSpan word = doc.GetWordAt(at);
        if (word.Length == 0 && at.Offset > 0 && at.Offset == doc.ParagraphLength(at.Paragraph) - 1) {
            --at.Offset;
            word = doc.GetWordAt(at);
        }
        model::MakeWordRange(word, out);
        return word.Length > 0;
    }
    case TCommandId::SelectLine:
        return LineRangeAt(doc, at, out);
    case TCommandId::SelectSentence:
        doc.GetSentenceAt(at, out);
        return model::ComparePositions(out.Start, out.End) < 0;
    case TCommandId::SelectParagraph:
        doc.ParagraphRange(at.Paragraph, out);
        return true;
    case TCommandId::SelectPage: {
        editing::EnsureLayoutAtPosition(doc, at);
        const int32_t page = editing::PageOfPosition(doc, at);
        if (page < 0)
            return false;
        bool found = false;
        const int32_t first = doc.FirstParagraphOfStory(model::TStory::Main);
        const int32_t last = first + doc.StoryParagraphCount(model::TStory::Main);
        for (int32_t p = first; p < last; ++p) {
            model::TPar* par = doc.Paragraph(p);
            if (editing::PageOfParagraph(doc, p) > page)
                break;
            for (int32_t l = 0; l < par->GetLineCount(); ++l) {
                TDocPosition lineStart;
                model::MakePosition(p, par->GetLine(l)->First, lineStart);
                if (editing::PageOfPosition(doc, lineStart) != page)
                    continue;
                TDocRange line;
                LineRange(doc, p, *par->GetLine(l), line);
                if (!found)
                    out.Start = line.Start;
                out.End = line.End;
                found = true;
            }
        }
        return found;
    }
    case TCommandId::SelectSection: {
        const model::TSection* section = doc.Sections().SectionOfParagraph(at.Paragraph);
        if (!section)
            return false;
        model::MakeRange(section->FirstParagraph, 0, section->LastParagraph,
                         doc.ParagraphLength(section->LastParagraph), out);
        return true;
    }
    default:
        return false;
    }
}

void SelectRanges(TDoc& doc, const std::vector<TDocRange>& ranges)
{
    if (ranges.empty())
        return;
    doc.Select().SetSelection(ranges[0].Start.Paragraph, ranges[0].Start.Offset, ranges[0].End.Paragraph,
                              ranges[0].End.Offset, 8);
    for (size_t i = 1; i < ranges.size(); ++i)
        doc.Select().Ranges().InsertRangeAt(doc.Select().Ranges().GetCount(), ranges[i]);
    doc.NormaliseFragment(doc.Select().Ranges());
    doc.Select().SelectionChanged();
    doc.Select().Caret = doc.Select().Ranges().GetRange(0).Start;
    RequestUIUpdate();
}

void ExecuteSelectionCommand(TCommandManager& manager, TCommandId id)
{
    TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    if (id == TCommandId::SelectAll) {
        doc->Select().SelectAll();
    } else {
        TDocRange range;
        const TDocPosition at = doc->Select().SelectionStartOrCaret();
        if (!SelectionRangeFor(*doc, Id(id), at, range)) {
            if (id == TCommandId::SelectSentence) {
                doc->Select().ClearSelection(0);
                doc->Select().Caret = at;
                doc->Select().SelectionAnchor = at;
            }
            return;
        }
        doc->Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                   range.End.Offset, 0);
        doc->Select().SelectionAnchor = range.End;
        doc->Select().Caret = range.Start;
    }
    doc->Select().UpdateTypingFormat(doc->Select().Caret, false);
    editing::PlaceCaret(*doc);
    RequestUIUpdate();
    ApplyMouseToolToSelection(manager, *doc);
}

} // namespace shell
