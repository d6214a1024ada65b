/*
 * Lets the user choose CSV columns, place them on address lines by dragging boxes, and turn the
 * records into address entries. The arrangement is the shared state: list ticks rebuild it, drops
 * alter it, and both then go through Relayout, which recomputes the boxes, the sample and the OK
 * button. Mouse handlers record the dragged box and its drop target, which Paint reads. Accepting
 * with OK stores the arrangement in the envelope options, from which the next dialog starts.
 */
#include "dialogs/tools/CsvImportDialog.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

namespace dialogs {

using platform::TComponent;

// Takes the table by value and moves it in, so the form owns the records it samples and converts.
// Controls are looked up by name once the stored layout is loaded, and one that is not found is
// skipped.
TImportCSVForm::TImportCSVForm(TComponent* owner, TCsvTable table)
    : TStdDlgForm(owner), m_table(std::move(table))
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    const platform::TEnvelopeOptions& options = platform::EnvelopeOptions();
    std::u16string names;
    // Joins the stored names as InitialCsvArrangement expects them: "Nom" and "Ville" give
    // "Nom|Ville", with no bar before the first.
    for (size_t i = 0; i < options.CsvNames.size(); ++i)
        names += (i ? u"|" : u"") + options.CsvNames[i];
    m_arrangement = InitialCsvArrangement(m_table.Columns, names, host::Utf8ToUtf16(options.CsvTemplate));
    if (auto* list = Find<platform::TCheckListBox>("ValNameLstBx")) {
        // Items are added in column order, so an item's index is also its column's index;
        // TickedCsvArrangement relies on this when it receives the ticks as a plain list.
        for (const std::u16string& column : m_table.Columns) {
            const int32_t index = list->Items().AddW(column);
            const bool chosen = std::find(m_arrangement.Names.begin(), m_arrangement.Names.end(), column) !=
                                m_arrangement.Names.end();
            list->SetChecked(index,
                             chosen ? platform::TCheckListBox::Checked : platform::TCheckListBox::Unchecked);
        }
        list->OnClickCheck = [this, list](TComponent*) {
            std::vector<bool> ticked;
            for (int32_t i = 0; i < list->Items().Count(); ++i)
                ticked.push_back(list->GetChecked(i) == platform::TCheckListBox::Checked);
            // Starts again from the ticks alone, so lines and order set by earlier drags are lost.
            m_arrangement = TickedCsvArrangement(m_table.Columns, ticked);
            Relayout();
        };
        SetActiveControl(list);
    }
    if (auto* memo = Find<platform::TMemo>("SampleMemo"))
        memo->SetReadOnly(true);
    if (auto* box = Find<platform::TPaintBox>("PaintBx")) {
        box->OnPaint = [this](TComponent*) {
            Paint();
        };
        box->OnMouseDown = [this](TComponent*, platform::TMouseButton, platform::TShiftState, int32_t x,
                                  int32_t y) {
            // The right and bottom edges are outside the box: one from 10 to 50 takes x from 10 to
            // 49. A press outside all boxes leaves m_dragged at -1, and later moves and releases
            // do nothing.
            for (size_t i = 0; i < m_boxes.size(); ++i)
                if (x >= m_boxes[i].Left && x < m_boxes[i].Right && y >= m_boxes[i].Top &&
                    y < m_boxes[i].Bottom) {
                    m_dragged = int32_t(i);
                    m_target = CsvDropTargetAt(m_arrangement, m_boxes, x, y, TextHeight());
                    if (auto* paint = Find<platform::TPaintBox>("PaintBx"))
                        paint->Invalidate();
                }
        };
        box->OnMouseMove = [this](TComponent*, platform::TShiftState, int32_t x, int32_t y) {
            if (m_dragged < 0)
                return;
            const TCsvDropTarget target = CsvDropTargetAt(m_arrangement, m_boxes, x, y, TextHeight());
            // Repaints when the drop place changes, not at each pixel moved.
            if (target.Row != m_target.Row || target.Position != m_target.Position) {
                m_target = target;
                if (auto* paint = Find<platform::TPaintBox>("PaintBx"))
                    paint->Invalidate();
            }
        };
        box->OnMouseUp = [this](TComponent*, platform::TMouseButton, platform::TShiftState, int32_t x,
                                int32_t y) {
            if (m_dragged < 0)
                return;
            const size_t dragged = size_t(m_dragged);
            // Cleared before the drop because the dragged index refers to the old order; the
            // repaint that follows then shows no box as dragged and no marker.
            m_dragged = -1;
            DragColumn(dragged, x, y);
        };
    }
    Relayout();
}

// Layout, hit testing and painting all take the height from here, so they agree. Without the paint
// box it falls back to 13 pixels.
int32_t TImportCSVForm::TextHeight()
{
    auto* box = Find<platform::TPaintBox>("PaintBx");
    return box ? box->Canvas().TextHeight() : 13;
}

// Must follow every change of m_arrangement: m_boxes runs parallel to its names, and hit testing
// uses the boxes' indexes as column indexes.
void TImportCSVForm::Relayout()
{
    std::vector<int32_t> widths;
    auto* box = Find<platform::TPaintBox>("PaintBx");
    // Without a paint box, a name counts 7 pixels per character: "Ville" is 35 wide.
    for (const std::u16string& name : m_arrangement.Names)
        widths.push_back(box ? box->Canvas().TextWidthW(name) : int32_t(name.size() * 7));
    m_boxes = LayoutCsvBoxes(m_arrangement, widths, TextHeight());
    if (box)
        box->Invalidate();
    if (auto* memo = Find<platform::TMemo>("SampleMemo"))
        memo->SetWideCaption(Sample());
    // At least one column must be chosen before OK can be used.
    if (auto* ok = Buttons().ButtonCtl(platform::TDlgButtonKind::Ok))
        ok->SetEnabled(!m_arrangement.Names.empty());
}

std::u16string TImportCSVForm::Sample() const
{
    // With no record or no column there is nothing to index, so the sample is empty.
    if (m_table.Records.empty() || m_arrangement.Names.empty())
        return {};
    return BuildCsvAddress(m_table, m_table.Records[CsvSampleRecord(m_table, m_arrangement)], m_arrangement);
}

void TImportCSVForm::TickColumn(size_t column, bool ticked)
{
    auto* list = Find<platform::TCheckListBox>("ValNameLstBx");
    if (!list || column >= size_t(list->Items().Count()))
        return;
    // The handler is run below just as for a click in the list, so the arrangement and the sample
    // follow the new tick.
    list->SetChecked(int32_t(column),
                     ticked ? platform::TCheckListBox::Checked : platform::TCheckListBox::Unchecked);
    if (list->OnClickCheck)
        list->OnClickCheck(list);
}

void TImportCSVForm::DragColumn(size_t index, int32_t x, int32_t y)
{
    // The target comes from the release point and the boxes as they stood before the move, which
    // is how DropCsvColumn counts the position. Relayout must come after both.
    const TCsvDropTarget target = CsvDropTargetAt(m_arrangement, m_boxes, x, y, TextHeight());
    DropCsvColumn(m_arrangement, index, target.Row, target.Position);
    Relayout();
}

void TImportCSVForm::Paint()
{
    auto* box = Find<platform::TPaintBox>("PaintBx");
    if (!box)
        return;
    graphics::TCanvas& canvas = box->Canvas();
    const int32_t h = TextHeight() + 2;
    canvas.FillRectColor(graphics::SystemColor(5), {0, 0, box->Width(), box->Height()});
    canvas.Brush().SetColor(graphics::ClBtnShadow);
    // The frame holds six lines plus 34 pixels: with a text height of 13, h is 15 and the bottom
    // edge is 6 + 90 + 34 = 130.
    canvas.FrameRect({6, 6, box->Width() - 6, 6 + 6 * h + 34});
    for (size_t i = 0; i < m_boxes.size() && i < m_arrangement.Names.size(); ++i) {
        const TCsvBox& b = m_boxes[i];
        const bool dragged = int32_t(i) == m_dragged;
        canvas.FillRectColor(graphics::SystemColor(dragged ? 13 : 5), {b.Left, b.Top, b.Right, b.Bottom});
        canvas.Brush().SetColor(graphics::ClBtnShadow);
        canvas.FrameRect({b.Left, b.Top, b.Right, b.Bottom});
        canvas.Font().SetColor(graphics::SystemColor(dragged ? 14 : 8));
        // A clear brush keeps the text from painting its own background over the box; solid is set
        // again for the next fills and frames.
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        canvas.TextOutW(b.Left + 2, b.Top + 1, m_arrangement.Names[i]);
        canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    }
    // Drawn last so that the marker lies over the boxes.
    if (m_dragged >= 0) {
        const TCsvBox& m = m_target.Marker;
        canvas.FillRectColor(graphics::ClWindowText, {m.Left, m.Top, m.Right, m.Bottom});
    }
}

void TImportCSVForm::DlgButtonClick(TComponent* sender)
{
    // The base class goes first because ModalResult is read after it; any result but OK leaves the
    // remembered choice as it was.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != platform::ModalResult::Ok)
        return;
    platform::TEnvelopeOptions& options = platform::EnvelopeOptions();
    options.CsvNames = m_arrangement.Names;
    options.CsvTemplate = host::Utf16ToUtf8(m_arrangement.Rows);
}

std::optional<TEnvAddressList> ImportCsvAddresses(std::u16string_view fileName)
{
    // French settings separate decimals with a comma, so lists use the semicolon.
    host::TResult<TCsvTable> table = ReadCsvAddressFile(fileName, u';');
    if (!table) {
        platform::ShowInformation(table.Error().Message);
        return std::nullopt;
    }
    TImportCSVForm form(nullptr, table.TakeValue());
    if (!platform::RunModalAccepted(form))
        return std::nullopt;
    // The entries are built while the form still exists, since they come from the table it owns.
    return form.Entries();
}

} // namespace dialogs
