// The entry points of the table actions: each refuses what does not fit the
// document, as the callers (dialogs, the document window, autocorrection)
// may ask anything.

#include "editing/Actions.h"

#include "editing/EditActions.h"
#include "editing/tables/Tables.h"

#include "model/TDoc.h"

#include <vector>

namespace editing {

using model::TDoc;

bool actions::InsertTable(TDoc& doc, const TInsertTableArgs& table,
                          const std::vector<model::TTableRowRecord>* rows)
{
    // The scope object comes first in each entry point and lives until the return, so the argument
    // checks, the edit and the call to Result all run while it exists.
    TEditActionScope action(doc, TEditAction::InsertTable);
    // The qualified name is needed: inside this function, plain InsertTable finds the action
    // itself and hides the worker. Where both take the same arguments, as in MergeCells, dropping
    // the qualifier would compile and recurse without end.
    return action.Result(editing::InsertTable(doc, table.Rows, table.Columns, table.JoinAbove != 0, rows)) !=
           0;
}

void actions::TableTab(TDoc& doc, TTabDirection direction)
{
    TEditActionScope action(doc, TEditAction::TableTab);
    const int32_t paragraph = doc.Select().Caret.Paragraph;
    // With five paragraphs, 0 to 4 pass; with none, every index is refused.
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    if (direction == TTabDirection::Backward)
        TableShiftTab(doc, paragraph);
    else
        editing::TableTab(doc, paragraph);
}

void actions::FormatTableRows(TDoc& doc, TTableFormatRequest& request)
{
    TEditActionScope action(doc, TEditAction::TableProperties);
    editing::FormatTableRows(doc, request);
}

void actions::MergeCells(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::MergeCells);
    editing::MergeCells(doc);
}

bool actions::SplitCells(TDoc& doc, const TSplitCellsArgs& split)
{
    TEditActionScope action(doc, TEditAction::SplitCells);
    return action.Result(editing::SplitCells(doc, split.Rows, split.Columns)) != 0;
}

void actions::SplitTable(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::SplitTable);
    editing::SplitTable(doc);
}

void actions::DeleteCells(TDoc& doc, TCellDeletion how)
{
    TEditActionScope action(doc, TEditAction::DeleteCells);
    // The enum is a plain byte underneath, so a cast caller value may lie past the last
    // enumerator. The test holds only while WholeTable stays the highest value.
    if (uint8_t(how) <= uint8_t(TCellDeletion::WholeTable))
        editing::DeleteCells(doc, how);
}

void actions::EqualizeRowHeights(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::EqualizeRowHeights);
    editing::EqualizeRowHeights(doc);
}

bool actions::EqualizeColumnWidths(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::EqualizeColumnWidths);
    return action.Result(editing::EqualizeColumnWidths(doc)) != 0;
}

bool actions::InsertAtTableEdge(TDoc& doc, const TInsertionMarker& marker)
{
    TEditActionScope action(doc, TEditAction::DragTableEdges);
    return action.Result(editing::InsertAtTableEdge(doc, marker)) != 0;
}

void actions::InsertRowsAbove(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::InsertRowsAbove);
    InsertRows(doc, true);
}

void actions::InsertRowsBelow(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::InsertRowsBelow);
    InsertRows(doc, false);
}

bool actions::InsertColumnsLeft(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::InsertColumnsLeft);
    // The null cell list sets no limit on the rows, and the final false asks for the insertion
    // itself, not just the column-limit check.
    return action.Result(InsertColumns(doc, true, nullptr, false)) != 0;
}

bool actions::InsertColumnsRight(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::InsertColumnsRight);
    return action.Result(InsertColumns(doc, false, nullptr, false)) != 0;
}

bool actions::InsertCells(TDoc& doc, TCellInsertion how)
{
    TEditActionScope action(doc, TEditAction::InsertCells);
    // An out-of-range value short-circuits to false, so neither the worker nor Result is called.
    return uint8_t(how) <= uint8_t(TCellInsertion::ShiftDown) &&
           action.Result(editing::InsertCells(doc, how)) != 0;
}

void actions::AlignWithTableAbove(TDoc& doc, int32_t paragraph)
{
    TEditActionScope action(doc, TEditAction::AlignWithTableAbove);
    // Paragraph 0 is refused too, as nothing lies above it to align with.
    if (paragraph > 0 && paragraph < doc.ParagraphCount())
        editing::AlignWithTableAbove(doc, paragraph);
}

void actions::TableToText(TDoc& doc, char16_t separator)
{
    TEditActionScope action(doc, TEditAction::TableToText);
    if (separator != 0)
        editing::TableToText(doc, separator);
}

bool actions::TextToTable(TDoc& doc, const TTextToTableArgs& text)
{
    TEditActionScope action(doc, TEditAction::TextToTable);
    // The range is tested on the 32-bit value before it is narrowed: 0x10009 would otherwise be
    // cut to 9 and pass as a tab.
    if (text.Separator <= 0 || text.Separator > 0xFFFF)
        return false;
    // Columns go before rows here, the reverse of SplitCells; both are int32_t, so a swap would
    // compile unnoticed.
    return action.Result(editing::TextToTable(doc, text.Columns, text.Rows, char16_t(text.Separator))) != 0;
}

} // namespace editing
