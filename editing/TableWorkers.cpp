// The workers of the table actions: each reads its arguments as the callers
// (dialogs, the document window, autocorrection) pass them and refuses what
// does not fit the document.

#include "editing/EditActions.h"
#include "editing/Tables.h"

#include "model/TDoc.h"

#include <vector>

namespace editing {

using model::TDoc;

/// An int32 argument, or `fallback` when absent.
static int32_t TableWorkersInt(void* p, int32_t fallback)
{
    // A present argument is returned as it is, even when zero or negative. The range check belongs
    // to the worker that asked.
    return p ? *static_cast<const int32_t*>(p) : fallback;
}

static int32_t InsertTableWorker(TDoc& doc, const TEditArgs& args)
{
    // Without arguments there is nothing to insert, and 0 tells the caller that the document was
    // left alone.
    if (!args.Target)
        return 0;
    // Target is untyped, so the cast is right only if the caller passed exactly this struct for
    // this action; nothing checks it at run time.
    const auto& table = *static_cast<const TInsertTableArgs*>(args.Target);
    // Second is optional: a null pointer stays null through the cast and reaches InsertTable as a
    // null records argument.
    const auto* records = static_cast<const std::vector<model::TTableRowRecord>*>(args.Second);
    return InsertTable(doc, table.Rows, table.Columns, table.JoinAbove != 0, records) ? 1 : 0;
}

static int32_t TableTabWorker(TDoc& doc, const TEditArgs& args)
{
    // An explicit paragraph wins over the caret's. Both go through the same check, whose valid
    // range is 0 to ParagraphCount() - 1.
    const int32_t paragraph = TableWorkersInt(args.Target, doc.Caret.Paragraph);
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return 0;
    // Any non-zero mode byte selects TableShiftTab, so 2 acts like 1.
    if (args.ModeByte() != 0)
        TableShiftTab(doc, paragraph);
    else
        TableTab(doc, paragraph);
    return 0;
}

static int32_t TablePropertiesWorker(TDoc& doc, const TEditArgs& args)
{
    // Cast without const, unlike the argument structs of the other workers, so the caller must
    // pass a request that may be written to.
    if (args.Target)
        FormatTableRows(doc, *static_cast<TTableFormatRequest*>(args.Target));
    return 0;
}

static int32_t MergeCellsWorker(TDoc& doc, const TEditArgs&)
{
    MergeCells(doc);
    return 0;
}

static int32_t SplitCellsWorker(TDoc& doc, const TEditArgs& args)
{
    if (!args.Target)
        return 0;
    const auto& split = *static_cast<const TSplitCellsArgs*>(args.Target);
    return SplitCells(doc, split.Rows, split.Columns) ? 1 : 0;
}

static int32_t SplitTableWorker(TDoc& doc, const TEditArgs&)
{
    SplitTable(doc);
    return 0;
}

static int32_t DeleteCellsWorker(TDoc& doc, const TEditArgs& args)
{
    const uint8_t mode = args.ModeByte();
    // The mode is unsigned, so the upper bound alone is enough: 0 to 3 go through, 4 to 255 do
    // nothing.
    if (mode <= 3)
        DeleteCells(doc, mode);
    return 0;
}

static int32_t EqualizeRowHeightsWorker(TDoc& doc, const TEditArgs&)
{
    EqualizeRowHeights(doc);
    return 0;
}

static int32_t EqualizeColumnWidthsWorker(TDoc& doc, const TEditArgs&)
{
    return EqualizeColumnWidths(doc) ? 1 : 0;
}

static int32_t DragTableEdgesWorker(TDoc& doc, const TEditArgs& args)
{
    if (!args.Target)
        return 0;
    return InsertAtTableEdge(doc, *static_cast<const TInsertionMarker*>(args.Target)) ? 1 : 0;
}

static int32_t InsertRowsAboveWorker(TDoc& doc, const TEditArgs&)
{
    InsertRows(doc, true);
    return 0;
}

static int32_t InsertRowsBelowWorker(TDoc& doc, const TEditArgs&)
{
    InsertRows(doc, false);
    return 0;
}

static int32_t InsertColumnsLeftWorker(TDoc& doc, const TEditArgs&)
{
    // Only the first flag differs from InsertColumnsRightWorker: true here, false there.
    return InsertColumns(doc, true, nullptr, false) ? 1 : 0;
}

static int32_t InsertColumnsRightWorker(TDoc& doc, const TEditArgs&)
{
    return InsertColumns(doc, false, nullptr, false) ? 1 : 0;
}

static int32_t InsertCellsWorker(TDoc& doc, const TEditArgs& args)
{
    const uint8_t mode = args.ModeByte();
    // The && binds tighter than the ?:, so a mode above 1 gives 0 without InsertCells being
    // called, and otherwise its success decides.
    return mode <= 1 && InsertCells(doc, mode) ? 1 : 0;
}

static int32_t AlignWithTableAboveWorker(TDoc& doc, const TEditArgs& args)
{
    // The fallback -1 fails the check below, so a missing argument does nothing.
    const int32_t paragraph = TableWorkersInt(args.Target, -1);
    // Paragraph 0 is refused as well, since nothing can stand above it.
    if (paragraph > 0 && paragraph < doc.ParagraphCount())
        AlignWithTableAbove(doc, paragraph);
    return 0;
}

static int32_t TableToTextWorker(TDoc& doc, const TEditArgs& args)
{
    // 2 is the separator when Value is not given.
    const int32_t separator = args.Value ? args.ValueInt() : 2;
    // The upper bound keeps the narrowing to char16_t exact: 0x10009 would otherwise turn into 9,
    // a different separator.
    if (separator > 0 && separator <= 0xFFFF)
        TableToText(doc, char16_t(separator));
    return 0;
}

static int32_t TextToTableWorker(TDoc& doc, const TEditArgs& args)
{
    if (!args.Target)
        return 0;
    const auto& text = *static_cast<const TTextToTableArgs*>(args.Target);
    // The same range as in TableToTextWorker, checked before the cast below can cut off high bits.
    if (text.Separator <= 0 || text.Separator > 0xFFFF)
        return 0;
    return TextToTable(doc, text.Columns, text.Rows, char16_t(text.Separator)) ? 1 : 0;
}

// Ties each action to its worker. The workers are static, so this table is the only way to reach
// them from outside: a new worker needs a line here as well as the common signature.
void RegisterTableWorkers()
{
    RegisterEditWorker(TEditAction::InsertTable, InsertTableWorker);
    RegisterEditWorker(TEditAction::TableTab, TableTabWorker);
    RegisterEditWorker(TEditAction::TableProperties, TablePropertiesWorker);
    RegisterEditWorker(TEditAction::MergeCells, MergeCellsWorker);
    RegisterEditWorker(TEditAction::SplitCells, SplitCellsWorker);
    RegisterEditWorker(TEditAction::SplitTable, SplitTableWorker);
    RegisterEditWorker(TEditAction::DeleteCells, DeleteCellsWorker);
    RegisterEditWorker(TEditAction::EqualizeRowHeights, EqualizeRowHeightsWorker);
    RegisterEditWorker(TEditAction::EqualizeColumnWidths, EqualizeColumnWidthsWorker);
    RegisterEditWorker(TEditAction::DragTableEdges, DragTableEdgesWorker);
    RegisterEditWorker(TEditAction::InsertRowsAbove, InsertRowsAboveWorker);
    RegisterEditWorker(TEditAction::InsertRowsBelow, InsertRowsBelowWorker);
    RegisterEditWorker(TEditAction::InsertColumnsLeft, InsertColumnsLeftWorker);
    RegisterEditWorker(TEditAction::InsertColumnsRight, InsertColumnsRightWorker);
    RegisterEditWorker(TEditAction::InsertCells, InsertCellsWorker);
    RegisterEditWorker(TEditAction::AlignWithTableAbove, AlignWithTableAboveWorker);
    RegisterEditWorker(TEditAction::TableToText, TableToTextWorker);
    RegisterEditWorker(TEditAction::TextToTable, TextToTableWorker);
}

} // namespace editing
