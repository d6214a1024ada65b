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

/// The word at the position; at a paragraph's end, the word before it.
static bool WordRangeAt(TDoc& doc, const TDocPosition& position, TDocRange& out)
{
    TDocPosition at = position;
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

static bool SentenceRangeAt(TDoc& doc, const TDocPosition& at, TDocRange& out)
{
    doc.GetSentenceAt(at, out);
    return model::ComparePositions(out.Start, out.End) < 0;
}

static bool ParagraphRangeAt(TDoc& doc, const TDocPosition& at, TDocRange& out)
{
    doc.ParagraphRange(at.Paragraph, out);
    return true;
}

/// The laid-out lines of the main text on the position's page.
static bool PageRangeAt(TDoc& doc, const TDocPosition& at, TDocRange& out)
{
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

static bool SectionRangeAt(TDoc& doc, const TDocPosition& at, TDocRange& out)
{
    const model::TSection* section = doc.Sections().SectionOfParagraph(at.Paragraph);
    if (!section)
        return false;
    model::MakeRange(section->FirstParagraph, 0, section->LastParagraph,
                     doc.ParagraphLength(section->LastParagraph), out);
    return true;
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

/// The caret placed after a selection command, the interface brought up to date and the mouse tool
/// applied to the new selection.
static void FinishSelectionCommand(TCommandManager& manager, TDoc& doc)
{
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    editing::PlaceCaret(doc);
    RequestUIUpdate();
    ApplyMouseToolToSelection(manager, doc);
}

/// What a selection command does where it finds nothing to select.
enum class TWithoutRange : uint8_t {
    /// The selection stays as it was.
    Keep,
    /// The selection collapses to its start.
    Collapse,
};

/// Selects the range `rangeAt` finds around the selection's start (or the caret), anchored at its end
/// with the caret at its start.
static void SelectRangeAround(TCommandManager& manager,
                              bool (*rangeAt)(TDoc&, const TDocPosition&, TDocRange&),
                              TWithoutRange withoutRange = TWithoutRange::Keep)
{
    TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    TDocRange range;
    const TDocPosition at = doc->Select().SelectionStartOrCaret();
    if (!rangeAt(*doc, at, range)) {
        if (withoutRange == TWithoutRange::Collapse) {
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
    FinishSelectionCommand(manager, *doc);
}

void RunSelectAll(TCommandManager& manager)
{
    if (TDoc* doc = GetTargetDoc()) {
        doc->Select().SelectAll();
        FinishSelectionCommand(manager, *doc);
    }
}

void RunSelectWord(TCommandManager& manager)
{
    SelectRangeAround(manager, WordRangeAt);
}

void RunSelectLine(TCommandManager& manager)
{
    SelectRangeAround(manager, LineRangeAt);
}

void RunSelectSentence(TCommandManager& manager)
{
    SelectRangeAround(manager, SentenceRangeAt, TWithoutRange::Collapse);
}

void RunSelectParagraph(TCommandManager& manager)
{
    SelectRangeAround(manager, ParagraphRangeAt);
}

void RunSelectPage(TCommandManager& manager)
{
    SelectRangeAround(manager, PageRangeAt);
}

void RunSelectSection(TCommandManager& manager)
{
    SelectRangeAround(manager, SectionRangeAt);
}

} // namespace shell
