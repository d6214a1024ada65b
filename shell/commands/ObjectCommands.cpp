// The object commands (15000 to 17999) this group runs so far: the wrapping and placement of the
// selected shapes, splitting a table and its header rows.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandTables.h"

#include "editing/Actions.h"
#include "editing/tables/Tables.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "editing/FormatSearch.h"
#include "editing/ShapeFormatting.h"
#include "editing/sections/Sections.h"
#include "model/TSection.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ProgramState.h"
#include "shell/UiRefresh.h"
#include "dialogs/format/Columns.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/TableDialogs.h"
#include "dialogs/format/TablePropsForm.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "platform/system/AppFolders.h"
#include "shell/documents/TDocDispatcher.h"
#include "panels/BoardPages.h"

#include <algorithm>
#include <span>

namespace shell {

/// The property that puts a shape behind the text ("fBehindDocument").
constexpr int32_t BehindText = 954;

/// The new wrapping of one shape's properties for commands WrapInline to WrapInFrontOfText and PlaceTopLeft
/// to PlaceBottomRight; false for an id that changes nothing on it.
static bool ChangeWrapping(int32_t id, model::TShapeProps& props)
{
    const bool tightOrThrough =
        props.WrapType == model::ShapeWrap::Tight || props.WrapType == model::ShapeWrap::Through;
    switch (TCommandId(id)) {
    case TCommandId::WrapInline:
    case TCommandId::WrapSquare:
    case TCommandId::WrapTopBottom:
    case TCommandId::WrapInFrontOfText:
        props.WrapType = id == TCommandId::WrapInline      ? 0
                         : id == TCommandId::WrapSquare    ? 2
                         : id == TCommandId::WrapTopBottom ? 1
                                                           : 3;
        props.DeleteProp(BehindText);
        return true;
    case TCommandId::WrapBehindText:
        props.WrapType = model::ShapeWrap::None;
        props.SetProp(BehindText, 1);
        return true;
    default:
        if (id < TCommandId::PlaceTopLeft || id > TCommandId::PlaceBottomRight || tightOrThrough)
            return false;
        // Nine positions on the page: rows from the top, columns from the left.
        props.WrapType = model::ShapeWrap::Square;
        props.DeleteProp(BehindText);
        props.SetProp(911, 1 + (id - TCommandId::PlaceTopLeft) / 3);
        props.SetProp(913, 1 + (id - TCommandId::PlaceTopLeft) % 3);
        props.SetProp(912, 0);
        props.SetProp(914, 0);
        return true;
    }
}

static void WrapSelectedShapes(model::TDoc& doc, int32_t id)
{
    std::vector<model::TShape*> shapes;
    std::vector<model::TShapeProps> props;
    for (model::TShape* shape : doc.Select().SelectedShapes()) {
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
    if (!doc.Select().HasSelection()) {
        take(doc.Select().Caret.Paragraph);
        return rows;
    }
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p)
            take(p);
    }
    return rows;
}

/// RepeatHeaderRow: header rows on when the rows follow one another from the table's top (or from below a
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

/// A cell range overlaps a range of the selection, or holds the caret.
static bool CellTouched(model::TDoc& doc, const model::TDocRange& cell)
{
    const auto before = [](const model::TDocPosition& a, const model::TDocPosition& b) {
        return a.Paragraph != b.Paragraph ? a.Paragraph < b.Paragraph : a.Offset < b.Offset;
    };
    if (!doc.Select().HasSelection())
        return !before(doc.Select().Caret, cell.Start) && before(doc.Select().Caret, cell.End);
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        if (before(range.Start, cell.End) && before(cell.Start, range.End))
            return true;
    }
    return false;
}

/// AlignCellsTopLeft to AlignCellsBottomRight: the vertical alignment (k div 3) of the touched cells and the
/// horizontal alignment (k mod 3) of their paragraphs.
static void AlignCells(model::TDoc& doc, int32_t id)
{
    const int32_t k = id - TCommandId::AlignCellsTopLeft;
    const std::vector<model::TTableRow*> rows = TouchedRows(doc);
    if (rows.empty())
        return;
    editing::TTableFormatRequest request;
    request.Rows = rows;
    for (model::TTableRow* row : rows) {
        model::TTableRowRecord record = row->Record;
        for (int32_t c = 0; c < record.CellCount; ++c) {
            model::TDocRange cell;
            if (doc.CellRangeAt(record.RowRange.Start.Paragraph, c, cell) && CellTouched(doc, cell))
                record.Cells[size_t(c)].VerticalAlignment = uint8_t(k / 3);
        }
        request.Records.push_back(record);
    }
    request.FirstParagraph = rows.front()->Record.RowRange.Start.Paragraph;
    request.Alignment = k % 3;
    editing::actions::FormatTableRows(doc, request);
}

void GetTableCellAlignment(int32_t& vertical, int32_t& horizontal)
{
    vertical = horizontal = -1;
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    constexpr int32_t Mixed = int32_t(0x80000000);
    const auto merge = [](int32_t& into, int32_t value) {
        into = into == -1 || into == value ? value : Mixed;
    };
    for (model::TTableRow* row : TouchedRows(*doc)) {
        const model::TTableRowRecord& record = row->Record;
        for (int32_t c = 0; c < record.CellCount; ++c) {
            model::TDocRange cell;
            if (!doc->CellRangeAt(record.RowRange.Start.Paragraph, c, cell) || !CellTouched(*doc, cell))
                continue;
            merge(vertical, record.Cells[size_t(c)].VerticalAlignment);
            // A range that ends at the start of a paragraph does not hold it.
            const int32_t last = cell.End.Offset == 0 && cell.End.Paragraph > cell.Start.Paragraph
                                     ? cell.End.Paragraph - 1
                                     : cell.End.Paragraph;
            for (int32_t p = cell.Start.Paragraph; p <= last && p < doc->ParagraphCount(); ++p)
                merge(horizontal, int32_t(doc->Paragraph(p)->Format().Alignment));
        }
    }
}

/// SelectCell to SelectTable: the caret's cell, the cells of its column band, its row or its table.
static void SelectTablePart(TCommandManager& manager, model::TDoc& doc, int32_t id)
{
    const int32_t at = doc.Select().SelectionStartOrCaret().Paragraph;
    if (!doc.IsInTable(at))
        return;
    model::TDocRange range;
    if (id == TCommandId::SelectColumn) {
        int32_t left = 0;
        int32_t right = 0;
        doc.CellXRange(at, left, right);
        std::vector<model::TTableRow*> rows;
        doc.TableRows(at, rows, range);
        std::vector<model::TDocRange> cells;
        for (model::TTableRow* row : rows)
            for (int32_t c = 0; c < row->Record.CellCount; ++c) {
                model::TDocRange cell;
                if (!doc.CellRangeAt(row->Record.RowRange.Start.Paragraph, c, cell))
                    continue;
                int32_t cellLeft = 0;
                int32_t cellRight = 0;
                doc.CellXRange(cell.Start.Paragraph, cellLeft, cellRight);
                if (cellLeft < right && left < cellRight)
                    cells.push_back(cell);
            }
        SelectRanges(doc, cells);
    } else {
        if (id == TCommandId::SelectCell)
            doc.CellRange(at, range);
        else if (id == TCommandId::SelectRow)
            doc.RowRange(at, range);
        else
            doc.TableRange(at, range);
        doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                  range.End.Offset, 0);
    }
    if (doc.Select().HasSelection())
        doc.Select().Caret = doc.Select().Ranges().GetRange(0).Start;
    ApplyMouseToolToSelection(manager, doc);
}

/// SectionBreakNextPage and SectionBreakEvenPage: the break that ends the caret's section goes. With
/// `keepCaretSection` the following section takes the caret's section's format, else the caret's section
/// takes the following one's; either way the merged section carries the chosen format.
static void MergeSectionAtCaret(model::TDoc& doc, bool keepCaretSection)
{
    doc.UpdateSectionRanges();
    const int32_t paragraph = doc.Select().Caret.Paragraph;
    model::TSection* own = doc.SectionOfParagraph(paragraph);
    if (!own || own->LastParagraph >= doc.LastParagraphOfStory(model::TStory::Main))
        return;
    model::TSection* next = doc.SectionOfParagraph(own->LastParagraph + 1);
    if (!next || next == own)
        return;
    if (keepCaretSection)
        editing::actions::AssignSectionFormat(doc, *next, *own);
    else
        editing::actions::AssignSectionFormat(doc, *own, *next);
}

/// FindSameFontFormat to FindSameFormat: every fragment with the selection's character formats, paragraph
/// formats, or both, becomes the selection.
static void FindSimilarFormats(model::TDoc& doc, int32_t id)
{
    if (const int32_t found = editing::FindSimilarFormatting(doc, id != TCommandId::FindSameParagraphFormat,
                                                             id != TCommandId::FindSameFontFormat))
        platform::ShowInformationFmtInt("Corvalen a trouvé %d fragment(s) à la mise en forme identique.",
                                        found);
    else
        platform::ShowInformation(
            "Ce document ne contient aucun fragment dont la mise en forme serait identique "
            "à celle de la sélection actuelle.");
    RequestUIUpdate();
}

/// The default table file that new tables copy, for the insert-table dialog.
class TShellTableHost final : public dialogs::TTableDialogHost {
public:
    bool IsDefaultTableFile(const model::TDoc& doc) override
    {
        return !doc.FileName.empty() && doc.FileName == platform::GetDefaultTableFileName();
    }
    bool DefaultTableFileExists() override
    {
        return platform::FileExists(platform::GetDefaultTableFileName());
    }
    bool RemoveDefaultTableFile() override
    {
        const std::u16string path = platform::GetDefaultTableFileName();
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            if (model::TDoc* open = dispatcher->FindOpenDocument(path, false))
                dispatcher->CloseDocument(open, true);
        return !platform::FileExists(path) || host::RemoveFile(host::Utf16ToUtf8(path));
    }
    void EditDefaultTableFile() override
    {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        if (!dispatcher)
            return;
        const std::u16string path = platform::GetDefaultTableFileName();
        model::TDoc* doc = dispatcher->FindOpenDocument(path, false);
        if (!doc && platform::FileExists(path) && dispatcher->OpenDocument(path, model::DocFormat::Rtf, 0))
            doc = dispatcher->FindOpenDocument(path, false);
        if (!doc) {
            doc = dispatcher->CreatePlainNewDocument();
            if (!doc)
                return;
            doc->FileName = path;
        }
        dispatcher->Activate(*doc);
        int32_t first = 0;
        while (first < doc->ParagraphCount() && !doc->IsInTable(first))
            ++first;
        if (first == doc->ParagraphCount()) {
            editing::actions::InsertTable(*doc, {10, 10, 0});
            first = 0;
            while (first < doc->ParagraphCount() && !doc->IsInTable(first))
                ++first;
        }
        const std::vector<editing::TRowSpan> rows = editing::TableRowSpans(*doc, first);
        if (!rows.empty())
            doc->Select().SetSelection(rows.front().First, 0, rows.back().Marker,
                                       doc->ParagraphLength(rows.back().Marker), 0);
        platform::ShowInformation(
            "Utilisez la commande \"Tableau | Propriétés du tableau...\" pour spécifier les propriétés par "
            "défaut des nouveaux tableaux (bordures, marges, alignement, arrière-plan, etc.).\r\rUtilisez la "
            "commande \"Fichier | Enregistrer\" pour enregistrer les nouvelles propriétés par défaut des "
            "tableaux.");
    }
};

/// Object commands whose whole work is a dialog on the document.
std::optional<model::TApplyTo> SectionPanelScope()
{
    if (platform::HasProgramState(platform::ProgramState::SectionPanelScope))
        return model::TApplyTo::ThisSection;
    return std::nullopt;
}

static bool OpenObjectDialog(model::TDoc& doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::PictureFormat:
        dialogs::ShowPictureFormatDialog(doc);
        return true;
    case TCommandId::RuleFormat:
        dialogs::ShowRuleFormatDialog(doc);
        return true;
    case TCommandId::DropCapFormat:
        dialogs::ShowDropCapFormatDialog(doc);
        return true;
    case TCommandId::Columns:
        dialogs::ShowColumnsDialog(doc, SectionPanelScope());
        return true;
    case TCommandId::PageNumberFormat:
        dialogs::ShowPageNumberFormatDialog(doc);
        return true;
    case TCommandId::InsertTable: {
        TShellTableHost host;
        dialogs::ShowInsertTableDialog(doc, host);
        return true;
    }
    case TCommandId::InsertCells:
        dialogs::ShowInsertCellsDialog(doc);
        return true;
    case TCommandId::TableProperties:
        dialogs::ShowTablePropertiesDialog(doc);
        return true;
    case TCommandId::SplitCells:
        dialogs::ShowSplitCellsDialog(doc);
        return true;
    case TCommandId::TableToText:
        dialogs::ShowTableToTextDialog(doc);
        return true;
    default:
        return false;
    }
}

/// The commands of the format palette, the sections page and the format comparison.
static bool RunObjectPageCommand(int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::SectionProperties:
        panels::SectionProperties();
        return true;
    case TCommandId::GoToSection:
        panels::GoToSection();
        return true;
    case TCommandId::SelectSectionInDocument:
        panels::SelectSectionInDocument();
        return true;
    case TCommandId::GoToSection2:
        panels::GoToSection();
        return true;
    case TCommandId::NewFormatTemplate:
        panels::NewFormatTemplate();
        return true;
    case TCommandId::FormatTemplateFont:
        panels::FormatTemplateFont();
        return true;
    case TCommandId::FormatTemplateParagraph:
        panels::FormatTemplateParagraph();
        return true;
    case TCommandId::FormatTemplateName:
        panels::FormatTemplateName();
        return true;
    case TCommandId::FormatTemplateHotKey:
        panels::FormatTemplateHotKey(&ShellHotKeyHolders());
        return true;
    case TCommandId::DeleteFormatTemplate:
        panels::DeleteFormatTemplate();
        return true;
    case TCommandId::ResetFormatPalette:
        panels::ResetFormatPalette();
        return true;
    case TCommandId::PainterFromTemplate:
        panels::PainterFromTemplate();
        return true;
    case TCommandId::ApplyFormatTemplate:
        panels::ApplyFormatTemplate();
        return true;
    case TCommandId::CompareFormats:
        panels::CompareFormats();
        return true;
    default:
        return false;
    }
}

/// Runs the action on the target document when there is one, then brings the interface up to date.
template <typename TAction> static void OnTargetDoc(TAction action)
{
    if (model::TDoc* doc = GetTargetDoc())
        action(*doc);
    RequestUIUpdate();
}

static bool InRange(TCommandId id, TCommandId first, TCommandId last)
{
    return id >= first && id <= last;
}

void WrapShapesCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (InRange(id, TCommandId::WrapInline, TCommandId::WrapInFrontOfText) ||
            InRange(id, TCommandId::PlaceTopLeft, TCommandId::PlaceBottomRight))
            WrapSelectedShapes(doc, Id(id));
    });
}

void ReducePictureColours(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (InRange(id, TCommandId::ReduceTo2Colours, TCommandId::ReduceTo256Colours))
            editing::actions::ProcessPictures(doc, id - TCommandId::ReduceTo2Colours);
    });
}

void SetSectionBreakKindCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (InRange(id, TCommandId::SectionBreakContinuousKind, TCommandId::SectionBreakOddPageKind))
            editing::actions::SetSectionBreakKind(
                doc, doc.Select().Caret.Paragraph,
                model::TBreakKind(id - TCommandId::SectionBreakContinuousKind));
    });
}

void FindSimilarFormatsCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (InRange(id, TCommandId::FindSameFontFormat, TCommandId::FindSameFormat))
            FindSimilarFormats(doc, Id(id));
    });
}

void MergeSectionCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::SectionBreakNextPage || id == TCommandId::SectionBreakEvenPage)
            MergeSectionAtCaret(doc, id == TCommandId::SectionBreakNextPage);
    });
}

void SelectTablePartCommand(TCommandManager& manager, TCommandId id)
{
    OnTargetDoc([&manager, id](model::TDoc& doc) {
        if (InRange(id, TCommandId::SelectCell, TCommandId::SelectTable))
            SelectTablePart(manager, doc, Id(id));
    });
}

void AlignCellsCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (InRange(id, TCommandId::AlignCellsTopLeft, TCommandId::AlignCellsBottomRight))
            AlignCells(doc, Id(id));
    });
}

void SelectDropCapCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) { (void)ExecuteDropCapCommand(doc, Id(id)); });
}

void ChangeShapeOrder(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        // One step forward or back, to the front or to the back.
        if (InRange(id, TCommandId::BringForward, TCommandId::SendToBack))
            editing::actions::ChangeShapesZOrder(doc, doc.Select().SelectedShapes(),
                                                 editing::TZOrderChange(id - TCommandId::BringForward));
    });
}

void RemoveDropCapsCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::DeleteDropCap)
            editing::actions::RemoveDropCaps(doc);
    });
}

void InsertPageNumbersCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::InsertPageNumbers)
            editing::InsertPageNumbers(doc);
    });
}

void InsertTableRowsOrColumns(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::InsertRowsAbove)
            editing::actions::InsertRowsAbove(doc);
        else if (id == TCommandId::InsertRowsBelow)
            editing::actions::InsertRowsBelow(doc);
        else if (id == TCommandId::InsertColumnsLeft)
            editing::actions::InsertColumnsLeft(doc);
        else if (id == TCommandId::InsertColumnsRight)
            editing::actions::InsertColumnsRight(doc);
    });
}

void ToggleGridlines(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc&) {
        if (id == TCommandId::Gridlines)
            platform::ViewOptions().Flags ^= platform::ViewFlags::TableGridlines;
    });
}

void MergeCellsCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::MergeCells)
            editing::actions::MergeCells(doc);
    });
}

void SplitTableCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::SplitTable)
            editing::actions::SplitTable(doc);
    });
}

void DeleteCellsCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id != TCommandId::DeleteCells)
            return;
        const uint8_t kind = editing::TableSelectionKind(doc);
        if (kind == 2 || kind == 3)
            editing::actions::DeleteCells(doc, editing::TCellDeletion(kind));
        else
            dialogs::ShowDeleteCellsDialog(doc);
    });
}

void EqualiseTableCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::EqualizeRows)
            editing::actions::EqualizeRowHeights(doc);
        else if (id == TCommandId::EqualizeColumns)
            editing::actions::EqualizeColumnWidths(doc);
    });
}

void ToggleHeaderRowsCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) {
        if (id == TCommandId::RepeatHeaderRow)
            ToggleHeaderRows(doc);
    });
}

void SectionPageCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) { (void)ExecuteSectionPageCommand(doc, Id(id)); });
}

void ObjectDialogCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc& doc) { (void)OpenObjectDialog(doc, Id(id)); });
}

void ObjectPageCommand(TCommandManager&, TCommandId id)
{
    OnTargetDoc([id](model::TDoc&) { (void)RunObjectPageCommand(Id(id)); });
}

void PictureCommand(TCommandManager& manager, TCommandId id)
{
    OnTargetDoc([&manager, id](model::TDoc& doc) { (void)ExecutePictureCommand(manager, doc, Id(id)); });
}

} // namespace shell
