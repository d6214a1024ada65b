// The object commands (15000 to 17999) this group runs so far: the wrapping and placement of the
// selected shapes, splitting a table and its header rows.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/tables/Tables.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "shell/TMainForm.h"

#include <algorithm>

namespace shell {

/// The property that puts a shape behind the text ("fBehindDocument").
constexpr int32_t BehindText = 954;

/// The new wrapping of one shape's properties for commands 15081 to 15085 and 15097 to 15105;
/// false for an id that changes nothing on it.
static bool ChangeWrapping(int32_t id, model::TShapeProps& props)
{
    const bool tightOrThrough = props.WrapType == 4 || props.WrapType == 5;
    switch (id) {
    case 15081:
    case 15082:
    case 15083:
    case 15085:
        props.WrapType = id == 15081 ? 0 : id == 15082 ? 2 : id == 15083 ? 1 : 3;
        props.DeleteProp(BehindText);
        return true;
    case 15084:
        props.WrapType = 3;
        props.SetProp(BehindText, 1);
        return true;
    default:
        if (id < 15097 || id > 15105 || tightOrThrough)
            return false;
        // Nine positions on the page: rows from the top, columns from the left.
        props.WrapType = 2;
        props.DeleteProp(BehindText);
        props.SetProp(911, 1 + (id - 15097) / 3);
        props.SetProp(913, 1 + (id - 15097) % 3);
        props.SetProp(912, 0);
        props.SetProp(914, 0);
        return true;
    }
}

static void WrapSelectedShapes(model::TDoc& doc, int32_t id)
{
    std::vector<model::TShape*> shapes;
    std::vector<model::TShapeProps> props;
    for (model::TShape* shape : doc.SelectedShapes()) {
        model::TShapeProps copy = shape->Props();
        if (ChangeWrapping(id, copy) && !copy.SameAs(shape->Props())) {
            shapes.push_back(shape);
            props.push_back(std::move(copy));
        }
    }
    if (!shapes.empty())
        editing::actions::SetShapeProperties(doc, shapes, props);
}

/// The rows the selection's ranges touch, each once in the table's order, or the caret's row.
static std::vector<model::TTableRow*> TouchedRows(model::TDoc& doc)
{
    std::vector<model::TTableRow*> rows;
    const auto take = [&](int32_t paragraph) {
        if (!doc.IsInTable(paragraph))
            return;
        model::TTableRow* row = doc.TableRowOf(paragraph);
        if (row && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    };
    if (!doc.HasSelection()) {
        take(doc.Caret.Paragraph);
        return rows;
    }
    const model::TCompoundFragment& selection = doc.Selection();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p)
            take(p);
    }
    return rows;
}

/// 16190: header rows on when the rows follow one another from the table's top (or from below a
/// header row) and are not all header rows already; else off.
static void ToggleHeaderRows(model::TDoc& doc)
{
    std::vector<model::TTableRow*> rows = TouchedRows(doc);
    if (rows.empty())
        return;
    std::vector<model::TTableRow*> table;
    model::TDocRange tableRange;
    doc.TableRows(rows.front()->Record.RowRange.Start.Paragraph, table, tableRange);
    const auto first = std::find(table.begin(), table.end(), rows.front());
    const bool consecutive = first != table.end() && size_t(table.end() - first) >= rows.size() &&
                             std::equal(rows.begin(), rows.end(), first);
    const bool fromTop = first == table.begin() || (first != table.end() && (*(first - 1))->Record.HeaderRow);
    const bool allHeaders = std::all_of(rows.begin(), rows.end(),
                                        [](const model::TTableRow* row) { return row->Record.HeaderRow; });
    const uint8_t flag = consecutive && fromTop && !allHeaders ? 1 : 0;
    editing::TTableFormatRequest request;
    request.Rows = rows;
    for (model::TTableRow* row : rows) {
        request.Records.push_back(row->Record);
        request.Records.back().HeaderRow = flag;
    }
    request.FirstParagraph = rows.front()->Record.RowRange.Start.Paragraph;
    editing::actions::FormatTableRows(doc, request);
}

void ExecuteObjectGroup(TCommandManager&, int32_t id)
{
    model::TDoc* doc = GetTargetDoc();
    if (doc) {
        if ((id >= 15081 && id <= 15085) || (id >= 15097 && id <= 15105))
            WrapSelectedShapes(*doc, id);
        else if (id == 16112)
            editing::actions::SplitTable(*doc);
        else if (id == 16190)
            ToggleHeaderRows(*doc);
    }
    RequestUIUpdate();
}

} // namespace shell
