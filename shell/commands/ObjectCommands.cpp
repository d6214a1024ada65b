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

/// The new wrapping of one shape's properties: a wrap type (model::ShapeWrap) in front of the text,
/// or none behind it.
static bool ChangeWrapping(int32_t wrap, bool behindText, model::TShapeProps& props)
{
    // Works on the copy that ChangeSelectedShapes hands over, so nothing in the document changes
    // yet.
    props.WrapType = wrap;
    // Lying in front of the text is expressed by the absence of the property, so it is removed and
    // not set to 0.
    if (behindText)
        props.SetProp(BehindText, 1);
    else
        props.DeleteProp(BehindText);
    // The change applies to any shape. One that already had this wrapping is dropped later, by the
    // comparison in ChangeSelectedShapes.
    return true;
}

/// One of nine positions on the page (rows from the top, columns from the left), square wrapped;
/// false for a shape wrapped tight or through, which stays where it is.
static bool PlaceOnPage(int32_t place, model::TShapeProps& props)
{
    // The refusal comes before the first write, and the caller discards the copy when it gets
    // false.
    if (props.WrapType == model::ShapeWrap::Tight || props.WrapType == model::ShapeWrap::Through)
        return false;
    props.WrapType = model::ShapeWrap::Square;
    // A shape that lay behind the text comes to the front, as it does with the square wrapping
    // command.
    props.DeleteProp(BehindText);
    // Places run from 0 to 8, row by row, and the stored values start at 1. Place 5 is row 1 and
    // column 2, so 911 receives 2 and 913 receives 3.
    props.SetProp(911, 1 + place / 3);
    props.SetProp(913, 1 + place % 3);
    // Both properties are reset explicitly, so that values left from an earlier position do not
    // stay beside the new placement.
    props.SetProp(912, 0);
    props.SetProp(914, 0);
    return true;
}

/// The change applied to each selected shape's properties, as one undo step for those it changes.
template <typename TChange> static void ChangeSelectedShapes(model::TDoc& doc, TChange change)
{
    // The two vectors run in parallel: the properties at an index belong to the shape at the same
    // index, so an entry must be added to both or to neither.
    std::vector<model::TShape*> shapes;
    std::vector<model::TShapeProps> props;
    for (model::TShape* shape : doc.Select().SelectedShapes()) {
        // The change is tried on a copy. The shape itself is left to the editing action, which
        // applies the whole set as one undo step.
        model::TShapeProps copy = shape->Props();
        // A shape is skipped when the change refuses it or when the result equals what it had, so
        // repeating a command on the same shapes collects nothing.
        if (change(copy) && !copy.SameAs(shape->Props())) {
            shapes.push_back(shape);
            props.push_back(std::move(copy));
        }
    }
    // With nothing to change the action is not called, so the command leaves no step to undo.
    if (!shapes.empty())
        editing::actions::SetShapeProperties(doc, shapes, props);
}

/// The rows the selection's ranges touch, each once in the table's order, or the caret's row.
static std::vector<model::TTableRow*> TouchedRows(model::TDoc& doc)
{
    std::vector<model::TTableRow*> rows;
    // Called with paragraph after paragraph. A paragraph outside a table is passed over, so a
    // selection may begin in the text before a table and still yield its rows.
    const auto take = [&](int32_t paragraph) {
        if (!doc.IsInTable(paragraph))
            return;
        model::TTableRow* row = doc.TableRowOf(paragraph);
        // A row has several paragraphs and each of them leads to the same row object, so the row
        // is kept only at its first appearance.
        if (row && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    };
    if (!doc.Select().HasSelection()) {
        // With no selection the result holds one row at the most, and none when the caret is
        // outside a table. The callers rely on the empty result to do nothing.
        take(doc.Select().Caret.Paragraph);
        return rows;
    }
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        // The paragraph where a range ends is included whatever its offset. The callers that work
        // on cells narrow this down with CellTouched. The second bound keeps the index inside the
        // document.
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
    // Fetches every row of the table that holds the first touched row, to compare positions
    // against. The range is filled in too but not used here.
    doc.TableRows(rows.front()->Record.RowRange.Start.Paragraph, table, tableRange);
    const auto first = std::find(table.begin(), table.end(), rows.front());
    // The length is tested before the comparison, since std::equal reads as many elements from
    // `first` on as `rows` has. In a table of rows A, B, C and D, touching B and C passes, while
    // touching A and C fails.
    const bool consecutive = first != table.end() && size_t(table.end() - first) >= rows.size() &&
                             std::equal(rows.begin(), rows.end(), first);
    // The row before `first` is read only when `first` is neither the top row nor the end of the
    // vector. Header rows can thus be extended downwards: with row 1 already a header, row 2
    // qualifies.
    const bool fromTop = first == table.begin() || (first != table.end() && (*(first - 1))->Record.HeaderRow);
    const bool allHeaders = std::all_of(rows.begin(), rows.end(),
                                        [](const model::TTableRow* row) { return row->Record.HeaderRow; });
    // One value goes to all the touched rows. Rows 1 and 2 with only row 1 a header both become
    // headers; running the command again finds them all headers and turns both off. A row below an
    // ordinary row gets 0.
    const uint8_t flag = consecutive && fromTop && !allHeaders ? 1 : 0;
    editing::TTableFormatRequest request;
    request.Rows = rows;
    for (model::TTableRow* row : rows) {
        // The record is copied into the request and the flag is set in the copy, so the rows stay
        // as they are until the action runs.
        request.Records.push_back(row->Record);
        request.Records.back().HeaderRow = flag;
    }
    request.FirstParagraph = rows.front()->Record.RowRange.Start.Paragraph;
    editing::actions::FormatTableRows(doc, request);
}

/// A cell range overlaps a range of the selection, or holds the caret.
static bool CellTouched(model::TDoc& doc, const model::TDocRange& cell)
{
    // Orders positions by paragraph first and by offset only within the same paragraph.
    const auto before = [](const model::TDocPosition& a, const model::TDocPosition& b) {
        return a.Paragraph != b.Paragraph ? a.Paragraph < b.Paragraph : a.Offset < b.Offset;
    };
    // The start belongs to the cell and the end does not, so a caret on the border between two
    // cells counts for one of them only.
    if (!doc.Select().HasSelection())
        return !before(doc.Select().Caret, cell.Start) && before(doc.Select().Caret, cell.End);
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange& range = selection.GetRange(i);
        // Both comparisons are strict, so ranges that merely meet do not overlap: a selection that
        // ends exactly where a cell starts leaves that cell out.
        if (before(range.Start, cell.End) && before(cell.Start, range.End))
            return true;
    }
    return false;
}

/// The vertical alignment (k div 3) of the touched cells and the horizontal alignment (k mod 3) of
/// their paragraphs, for the nine alignments from top left to bottom right.
static void AlignCells(model::TDoc& doc, int32_t k)
{
    const std::vector<model::TTableRow*> rows = TouchedRows(doc);
    if (rows.empty())
        return;
    editing::TTableFormatRequest request;
    request.Rows = rows;
    for (model::TTableRow* row : rows) {
        // Changes are made in a copy of the whole row record, so cells that are not touched go
        // into the request with the alignment they had.
        model::TTableRowRecord record = row->Record;
        for (int32_t c = 0; c < record.CellCount; ++c) {
            model::TDocRange cell;
            // Only a cell that exists in the row and is touched gets the new value. The quotient
            // is used directly as the enumeration value, so k = 7 gives vertical 2.
            if (doc.CellRangeAt(record.RowRange.Start.Paragraph, c, cell) && CellTouched(doc, cell))
                record.Cells[size_t(c)].VerticalAlignment = static_cast<model::TCellVAlign>(k / 3);
        }
        // A record is added for each row, even one without a touched cell, because the records
        // must match the request's rows index by index.
        request.Records.push_back(record);
    }
    request.FirstParagraph = rows.front()->Record.RowRange.Start.Paragraph;
    // The horizontal part is given once for the request, while the vertical part sits in the cell
    // records. For k = 7 it is 1.
    request.Alignment = k % 3;
    editing::actions::FormatTableRows(doc, request);
}

// Reports the alignment shared by the touched cells, as the grid of nine choices in the menu needs
// it. Each output is -1 when there is nothing to read, a large negative number when the values
// differ, and otherwise the common value.
void GetTableCellAlignment(int32_t& vertical, int32_t& horizontal)
{
    // Set before the first return, so the caller gets defined values even without a document.
    vertical = horizontal = -1;
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // It differs from -1, which means that no value has been seen yet, so the two states cannot be
    // confused while merging.
    constexpr int32_t Mixed = int32_t(0x80000000);
    const auto merge = [](int32_t& into, int32_t value) {
        // The first value is taken as it is, an equal one changes nothing and a different one
        // gives Mixed, which then stays because no alignment equals it. The values 0, 0, 2, 0 lead
        // to 0, 0, Mixed, Mixed.
        into = into == -1 || into == value ? value : Mixed;
    };
    for (model::TTableRow* row : TouchedRows(*doc)) {
        const model::TTableRowRecord& record = row->Record;
        for (int32_t c = 0; c < record.CellCount; ++c) {
            model::TDocRange cell;
            if (!doc->CellRangeAt(record.RowRange.Start.Paragraph, c, cell) || !CellTouched(*doc, cell))
                continue;
            // The vertical alignment belongs to the cell and is merged once for each, while the
            // horizontal one is merged for each paragraph in it.
            merge(vertical, static_cast<int32_t>(record.Cells[size_t(c)].VerticalAlignment));
            // A range that ends at the start of a paragraph does not hold it.
            const int32_t last = cell.End.Offset == 0 && cell.End.Paragraph > cell.Start.Paragraph
                                     ? cell.End.Paragraph - 1
                                     : cell.End.Paragraph;
            // `last` may be one less than the end paragraph, so that the first paragraph of the
            // next cell is not counted with this one.
            for (int32_t p = cell.Start.Paragraph; p <= last && p < doc->ParagraphCount(); ++p)
                merge(horizontal, int32_t(doc->Paragraph(p)->Format().Alignment));
        }
    }
}

/// The parts of a table a selection command takes, in the order of their commands.
enum class TTablePart : uint8_t { Cell, Column, Row, Table };

/// The caret's cell, the cells of its column band, its row or its table.
static void SelectTablePart(TCommandManager& manager, model::TDoc& doc, TTablePart part)
{
    // The start of the selection stands for the whole of it, so a selection across several cells
    // is reduced to the part around its first one.
    const int32_t at = doc.Select().SelectionStartOrCaret().Paragraph;
    if (!doc.IsInTable(at))
        return;
    model::TDocRange range;
    if (part == TTablePart::Column) {
        // A column is found by its horizontal extent and not by cell number, since rows can have
        // different numbers of cells and a number would then point to different places.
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
                // Overlap is strict. For a band from 1000 to 2000, a cell from 500 to 1500 is
                // taken, and one from 2000 to 3000, which only shares the edge, is not.
                if (cellLeft < right && left < cellRight)
                    cells.push_back(cell);
            }
        // The cells of a column lie apart in the text, one or more in each row, so they are
        // selected as separate ranges.
        SelectRanges(doc, cells);
    } else {
        if (part == TTablePart::Cell)
            doc.CellRange(at, range);
        else if (part == TTablePart::Row)
            doc.RowRange(at, range);
        else
            doc.TableRange(at, range);
        doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                  range.End.Offset, 0);
    }
    // The caret goes to the start of the first range, so that commands working from the caret act
    // inside the selected part.
    if (doc.Select().HasSelection())
        doc.Select().Caret = doc.Select().Ranges().GetRange(0).Start;
    // Comes last, when both the selection and the caret have their final place.
    ApplyMouseToolToSelection(manager, doc);
}

/// The break that ends the caret's section goes. With
/// `keepCaretSection` the following section takes the caret's section's format, else the caret's section
/// takes the following one's; either way the merged section carries the chosen format.
static void MergeSectionAtCaret(model::TDoc& doc, bool keepCaretSection)
{
    // The tests below rely on the sections' paragraph ranges, so these are brought up to date
    // first.
    doc.Sections().UpdateSectionRanges();
    const int32_t paragraph = doc.Select().Caret.Paragraph;
    model::TSection* own = doc.Sections().SectionOfParagraph(paragraph);
    // The section that reaches the end of the main story has no following section to merge with,
    // so the command does nothing there.
    if (!own || own->LastParagraph >= doc.LastParagraphOfStory(model::TStory::Main))
        return;
    model::TSection* next = doc.Sections().SectionOfParagraph(own->LastParagraph + 1);
    if (!next || next == own)
        return;
    // The section named first receives the format of the second, so the two branches differ only
    // in the order of these arguments.
    if (keepCaretSection)
        editing::actions::AssignSectionFormat(doc, *next, *own);
    else
        editing::actions::AssignSectionFormat(doc, *own, *next);
}

/// Every fragment with the selection's character formats, paragraph formats, or both, becomes the
/// selection.
static void FindSimilarFormats(model::TDoc& doc, bool font, bool paragraph)
{
    // The number found serves as the test too: 0 leads to the message that nothing matches.
    if (const int32_t found = editing::FindSimilarFormatting(doc, font, paragraph))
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
        // A document not yet saved has an empty name. It is ruled out first, so it cannot match
        // even if the default name were empty.
        return !doc.FileName.empty() && doc.FileName == platform::GetDefaultTableFileName();
    }
    bool DefaultTableFileExists() override
    {
        return platform::FileExists(platform::GetDefaultTableFileName());
    }
    bool RemoveDefaultTableFile() override
    {
        const std::u16string path = platform::GetDefaultTableFileName();
        // A copy open in the program is closed before the file is deleted, so that no document
        // stays open on a file that is gone.
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            if (model::TDoc* open = dispatcher->FindOpenDocument(path, false))
                dispatcher->CloseDocument(open, true);
        // A file that does not exist counts as removed, and deletion is then not tried. The result
        // is false only when an existing file could not be deleted.
        return !platform::FileExists(path) || host::RemoveFile(host::Utf16ToUtf8(path));
    }
    void EditDefaultTableFile() override
    {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        if (!dispatcher)
            return;
        const std::u16string path = platform::GetDefaultTableFileName();
        // The document is looked for in three steps: one already open, then the file on disk, and
        // last a new document. This avoids opening the same file twice.
        model::TDoc* doc = dispatcher->FindOpenDocument(path, false);
        // Opening reports only success or failure here, so the document itself is fetched by a
        // second search for the same path.
        if (!doc && platform::FileExists(path) && dispatcher->OpenDocument(path, model::DocFormat::Rtf, 0))
            doc = dispatcher->FindOpenDocument(path, false);
        if (!doc) {
            doc = dispatcher->CreatePlainNewDocument();
            if (!doc)
                return;
            // The new document gets the path without being written to disk, so the file appears
            // only once the user saves. The name also lets IsDefaultTableFile recognise it.
            doc->FileName = path;
        }
        dispatcher->Activate(*doc);
        int32_t first = 0;
        // Stops at the first paragraph inside a table. Reaching the paragraph count means that the
        // document holds none.
        while (first < doc->ParagraphCount() && !doc->IsInTable(first))
            ++first;
        if (first == doc->ParagraphCount()) {
            // A document without a table gets one, since the properties the user is asked to set
            // need a table to belong to.
            editing::actions::InsertTable(*doc, {10, 10, 0});
            // The search starts again from the top, because the insertion changes the paragraphs
            // and the earlier result was only the end mark.
            first = 0;
            while (first < doc->ParagraphCount() && !doc->IsInTable(first))
                ++first;
        }
        const std::vector<editing::TRowSpan> rows = editing::TableRowSpans(*doc, first);
        // Selects from the first paragraph of the first row to the end of the last row's marker,
        // the whole table, so that the properties command named in the message applies to all of
        // it.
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
    // The dialog is tied to the current section only while this program state is set. An empty
    // result passes no scope, as RunColumns shows.
    if (platform::HasProgramState(platform::ProgramState::SectionPanelScope))
        return model::TApplyTo::ThisSection;
    return std::nullopt;
}

/// Runs the action on the target document when there is one, then brings the interface up to date.
template <typename TAction> static void OnTargetDoc(TAction action)
{
    // The document is looked up when the command runs, and the action gets it as a reference, so
    // the actions need no null test of their own.
    if (model::TDoc* doc = GetTargetDoc())
        action(*doc);
    // Runs even when there was no document, and after the action, so the interface reflects what
    // the action did.
    RequestUIUpdate();
}

/// The selected shapes wrapped in a way (model::ShapeWrap), in front of the text or behind it.
static void WrapSelectedShapes(int32_t wrap, bool behindText)
{
    // The arguments are captured by value, and the inner function answers for one shape at a time.
    // ChangeSelectedShapes gathers the results into a single step.
    OnTargetDoc([wrap, behindText](model::TDoc& doc) {
        ChangeSelectedShapes(doc, [wrap, behindText](model::TShapeProps& props) {
            return ChangeWrapping(wrap, behindText, props);
        });
    });
}

void RunWrapInline(TCommandManager&)
{
    WrapSelectedShapes(model::ShapeWrap::Inline, false);
}

void RunWrapSquare(TCommandManager&)
{
    WrapSelectedShapes(model::ShapeWrap::Square, false);
}

void RunWrapTopBottom(TCommandManager&)
{
    WrapSelectedShapes(model::ShapeWrap::TopAndBottom, false);
}

void RunWrapInFrontOfText(TCommandManager&)
{
    // This command and RunWrapBehindText use the same wrap type; only the property for lying
    // behind the text tells them apart.
    WrapSelectedShapes(model::ShapeWrap::None, false);
}

void RunWrapBehindText(TCommandManager&)
{
    WrapSelectedShapes(model::ShapeWrap::None, true);
}

void PlaceShapesCommand(TCommandManager&, int32_t place)
{
    OnTargetDoc([place](model::TDoc& doc) {
        // The value returned by PlaceOnPage matters here: tight and through shapes in a mixed
        // selection are skipped while the others move.
        ChangeSelectedShapes(doc, [place](model::TShapeProps& props) { return PlaceOnPage(place, props); });
    });
}

void ReducePictureColours(TCommandManager&, int32_t index)
{
    OnTargetDoc([index](model::TDoc& doc) { editing::actions::ProcessPictures(doc, index); });
}

void SetSectionBreakKindCommand(TCommandManager&, int32_t kind)
{
    OnTargetDoc([kind](model::TDoc& doc) {
        // The number is used directly as the break kind, so the commands must follow the order of
        // the enumeration, as the checked items of the menu also require.
        editing::actions::SetSectionBreakKind(doc, doc.Select().Caret.Paragraph, model::TBreakKind(kind));
    });
}

void RunFindSameFontFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { FindSimilarFormats(doc, true, false); });
}

void RunFindSameParagraphFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { FindSimilarFormats(doc, false, true); });
}

void RunFindSameFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { FindSimilarFormats(doc, true, true); });
}

void RunSectionBreakNextPage(TCommandManager&)
{
    // Removes the break after the caret's section and keeps the format of the caret's section for
    // the merged one. No break is inserted.
    OnTargetDoc([](model::TDoc& doc) { MergeSectionAtCaret(doc, true); });
}

void RunSectionBreakEvenPage(TCommandManager&)
{
    // The same merge as in RunSectionBreakNextPage, but the merged section takes the format of the
    // following section.
    OnTargetDoc([](model::TDoc& doc) { MergeSectionAtCaret(doc, false); });
}

void SelectTablePartCommand(TCommandManager& manager, int32_t part)
{
    // The number follows TTablePart: 0 is the cell, 1 the column, 2 the row and 3 the table.
    OnTargetDoc([&manager, part](model::TDoc& doc) { SelectTablePart(manager, doc, TTablePart(part)); });
}

void AlignCellsCommand(TCommandManager&, int32_t alignment)
{
    // Expects 0 to 8, row by row from top left, the same numbering the menu uses to check the
    // current alignment.
    OnTargetDoc([alignment](model::TDoc& doc) { AlignCells(doc, alignment); });
}

void RunSelectDropCap(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { SelectDropCaps(doc); });
}

void ChangeShapeOrder(TCommandManager&, int32_t change)
{
    // One step forward or back, to the front or to the back.
    OnTargetDoc([change](model::TDoc& doc) {
        // The change number is used as the enumeration value, so the order of the commands must
        // match TZOrderChange.
        editing::actions::ChangeShapesZOrder(doc, doc.Select().SelectedShapes(),
                                             editing::TZOrderChange(change));
    });
}

void RunDeleteDropCap(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::RemoveDropCaps(doc); });
}

void RunInsertPageNumbers(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::InsertPageNumbers(doc); });
}

void RunInsertRowsAbove(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::InsertRowsAbove(doc); });
}

void RunInsertRowsBelow(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::InsertRowsBelow(doc); });
}

void RunInsertColumnsLeft(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::InsertColumnsLeft(doc); });
}

void RunInsertColumnsRight(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::InsertColumnsRight(doc); });
}

void RunGridlines(TCommandManager&)
{
    // The gridlines are a view option and not part of the document, yet the option is flipped only
    // when there is a target document.
    OnTargetDoc([](model::TDoc&) { platform::ViewOptions().Flags ^= platform::ViewFlags::TableGridlines; });
}

void RunMergeCells(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::MergeCells(doc); });
}

void RunSplitTable(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::SplitTable(doc); });
}

void RunDeleteCells(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) {
        const editing::TTableSelection kind = editing::TableSelectionKind(doc);
        // Whole rows and the whole table leave nothing to ask, so they are deleted at once. The
        // cast needs these two kinds to have the same numbers in both enumerations.
        if (kind == editing::TTableSelection::WholeRows || kind == editing::TTableSelection::WholeTable)
            editing::actions::DeleteCells(doc, editing::TCellDeletion(kind));
        else
            dialogs::ShowDeleteCellsDialog(doc);
    });
}

void RunEqualizeRows(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::EqualizeRowHeights(doc); });
}

void RunEqualizeColumns(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { editing::actions::EqualizeColumnWidths(doc); });
}

void RunRepeatHeaderRow(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { ToggleHeaderRows(doc); });
}

void RunMergeSectionWithPrevious(TCommandManager&)
{
    // The sign gives the direction: -1 for the section before the highlighted one, 1 for the one
    // after it.
    OnTargetDoc([](model::TDoc& doc) { MergeHighlightedSection(doc, -1); });
}

void RunMergeSectionWithNext(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { MergeHighlightedSection(doc, 1); });
}

void RunDeleteSection(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { DeleteHighlightedSection(doc); });
}

void RunPictureFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowPictureFormatDialog(doc); });
}

void RunRuleFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowRuleFormatDialog(doc); });
}

void RunDropCapFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowDropCapFormatDialog(doc); });
}

void RunColumns(TCommandManager&)
{
    // The scope is worked out at the moment the dialog opens, so it follows the program state at
    // that time.
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowColumnsDialog(doc, SectionPanelScope()); });
}

void RunPageNumberFormat(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowPageNumberFormatDialog(doc); });
}

void RunInsertTable(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) {
        // The host lives only until this call ends, so the dialog can use it while it is shown but
        // must not keep a reference to it.
        TShellTableHost host;
        dialogs::ShowInsertTableDialog(doc, host);
    });
}

void RunInsertCells(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowInsertCellsDialog(doc); });
}

void RunTableProperties(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowTablePropertiesDialog(doc); });
}

void RunSplitCells(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowSplitCellsDialog(doc); });
}

void RunTableToText(TCommandManager&)
{
    OnTargetDoc([](model::TDoc& doc) { dialogs::ShowTableToTextDialog(doc); });
}

void RunSectionProperties(TCommandManager&)
{
    // The section panel works out its own target. The document is needed only as a condition, here
    // and in the other panel commands below.
    OnTargetDoc([](model::TDoc&) { panels::SectionProperties(); });
}

void RunGoToSection(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::GoToSection(); });
}

void RunSelectSectionInDocument(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::SelectSectionInDocument(); });
}

void RunGoToSection2(TCommandManager&)
{
    // Does the same as RunGoToSection, so a change to one has to be made in the other to keep them
    // alike.
    OnTargetDoc([](model::TDoc&) { panels::GoToSection(); });
}

void RunNewFormatTemplate(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::NewFormatTemplate(); });
}

void RunFormatTemplateFont(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::FormatTemplateFont(); });
}

void RunFormatTemplateParagraph(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::FormatTemplateParagraph(); });
}

void RunFormatTemplateName(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::FormatTemplateName(); });
}

void RunFormatTemplateHotKey(TCommandManager&)
{
    // The shell's own holders of shortcuts are passed along, since the panel has no other access
    // to them through this call.
    OnTargetDoc([](model::TDoc&) { panels::FormatTemplateHotKey(&ShellHotKeyHolders()); });
}

void RunDeleteFormatTemplate(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::DeleteFormatTemplate(); });
}

void RunResetFormatPalette(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::ResetFormatPalette(); });
}

void RunPainterFromTemplate(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::PainterFromTemplate(); });
}

void RunApplyFormatTemplate(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::ApplyFormatTemplate(); });
}

void RunCompareFormats(TCommandManager&)
{
    OnTargetDoc([](model::TDoc&) { panels::CompareFormats(); });
}

} // namespace shell
