/*
 * Lets the user set a drop cap's position, height in lines, distance and font, then applies them
 * to the document. The form works on its own record: a click on a position is written there at
 * once, while the other fields are read when Accept has validated them. Inserting starts from the
 * values last used; formatting starts from what the drop caps in the selection have in common. A
 * value that differs among them travels as "not set" from CommonDropCapValues through the fields
 * to the action. Both ways end in ApplyDropCap.
 */
#include "dialogs/format/DropCap.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "editing/sections/Notes.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Numeric.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TValEdit.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// The index in both arrays is the position value itself, from 0 to 2, so the order must follow
// DropCapPosition.
constexpr const char* PositionBoxes[] = {"NoneBox", "InTextBox", "InMarginBox"};
// The captions under the boxes: their letters choose the position from the keyboard.
constexpr const char* PositionRadios[] = {"NoneRadio", "InTextRadio", "InMarginRadio"};
// Always item 0 of the font list; it stands for an empty FontName.
constexpr const char16_t CurrentFont[] = u"(fonte courante)";

} // namespace

TDropCapRecord CommonDropCapValues(const std::vector<TDropCapRecord>& dropCaps)
{
    // With no drop caps there is no first record to start from, and a default one is returned.
    if (dropCaps.empty())
        return {};
    TDropCapRecord common = dropCaps.front();
    // A field once marked as differing stays so, because later values differ from the mark too.
    // Lines of 2, 3 and 2 end as DropCapLinesNotSet, while 3, 3 and 3 stay 3.
    for (const TDropCapRecord& other : dropCaps) {
        if (other.Position != common.Position)
            common.Position = DropCapPosition::NotSet;
        if (other.Lines != common.Lines)
            common.Lines = DropCapLinesNotSet;
        if (other.Distance != common.Distance)
            common.Distance = model::Unset;
        if (other.FontName != common.FontName)
            common.FontName.clear();
    }
    return common;
}

TDropCapForm::TDropCapForm(TComponent* owner, const TDropCapRecord& record, std::vector<std::u16string> fonts)
    : TStdDlgForm(owner), m_record(record), m_fonts(std::move(fonts))
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(219500);
    for (uint8_t position = 0; position < 3; ++position) {
        auto* box = Find<TPaintBox>(PositionBoxes[position]);
        if (!box)
            continue;
        // The position is captured by value: the handler runs long after the loop has ended.
        box->OnPaint = [this, box, position](TComponent*) {
            PaintPosition(box->Canvas(), position, box->Width(), box->Height());
        };
        box->OnClick = [this, position](TComponent*) {
            ChoosePosition(position);
        };
        // Same as a click followed by OK. If a field fails validation, the result is not set and
        // the form stays open.
        box->OnDblClick = [this, position](TComponent*) {
            ChoosePosition(position);
            if (Accept())
                SetModalResult(ModalResult::Ok);
        };
    }
    for (uint8_t position = 0; position < 3; ++position)
        if (auto* radio = Find<TRadioButton>(PositionRadios[position]))
            radio->OnClick = [this, radio, position](TComponent*) {
                // Refresh checks radio buttons itself, which may raise this event. By then
                // ChoosePosition has already stored the position, so the comparison stops the call
                // from going round again.
                if (radio->Checked() && m_record.Position != position)
                    ChoosePosition(position);
            };
    if (auto* lines = Find<TUpDownEdit>("LinesEdit")) {
        lines->SetSepDigits(0);
        lines->SetMin(1);
        lines->SetMax(10);
        lines->Increment = 1;
        // An undefined field shows that the selected drop caps differ; it can be left that way and
        // still be accepted.
        if (record.Lines == DropCapLinesNotSet)
            lines->SetUndefined(true);
        else
            lines->SetValue(std::clamp<int32_t>(record.Lines, 1, 10));
    }
    if (auto* distance = Find<TUpDownEdit>("DistanceEdit")) {
        distance->SetSepDigits(2);
        distance->SetMin(0);
        // The limit is held in twips and converted, as the field counts in the user's current
        // unit.
        distance->SetMax(model::TwipsToUnits(31680));
        distance->SetUnitTail();
        AcceptOtherUnits(*distance, model::CurrentUnit());
        if (record.Distance == model::Unset)
            distance->SetUndefined(true);
        else
            distance->SetTwips(std::clamp(record.Distance, 0, 31680));
    }
    if (auto* font = Find<TComboBox>("FontCombo")) {
        font->Items().AddW(CurrentFont);
        // Item 0 stays selected when the record has no font or names one that is not in the list.
        int32_t selected = 0;
        for (const std::u16string& name : m_fonts) {
            const int32_t at = font->Items().AddW(name);
            if (name == record.FontName)
                selected = at;
        }
        font->SetItemIndex(selected);
    }
    Refresh();
}

void TDropCapForm::ChoosePosition(uint8_t position)
{
    m_record.Position = position;
    Refresh();
}

void TDropCapForm::Refresh()
{
    // Without a drop cap the other fields have no meaning and are greyed out. A mixed position
    // leaves them enabled.
    const bool enabled = m_record.Position != DropCapPosition::None;
    for (const char* name :
         {"LinesEdit", "LinesLabel", "DistanceEdit", "DistanceLabel", "FontCombo", "FontLabel"})
        if (auto* control = Find<TControl>(name))
            control->SetEnabled(enabled);
    // The frame around the chosen box is part of its painting, so all three are repainted to
    // remove it from one and draw it on another.
    for (const char* name : PositionBoxes)
        if (auto* box = Find<TPaintBox>(name))
            box->Invalidate();
    // Writes to a button only where its state is wrong, which avoids needless click events.
    for (uint8_t position = 0; position < 3; ++position)
        if (auto* radio = Find<TRadioButton>(PositionRadios[position]);
            radio && radio->Checked() != (position == m_record.Position))
            radio->SetChecked(position == m_record.Position);
}

bool TDropCapForm::Accept()
{
    // For no drop cap, the disabled fields are neither validated nor read, and the record keeps
    // their earlier values.
    if (m_record.Position != DropCapPosition::None) {
        auto* lines = Find<TUpDownEdit>("LinesEdit");
        auto* distance = Find<TUpDownEdit>("DistanceEdit");
        // Both numbers are validated before any of them is stored, so a failure leaves the
        // record's lines, distance and font unchanged.
        if (lines && !lines->ValidateAllowUndefined())
            return false;
        if (distance && !distance->ValidateAllowUndefined())
            return false;
        if (lines)
            m_record.Lines = lines->Undefined() ? DropCapLinesNotSet : uint8_t(lines->Value());
        // A distance left as shown keeps its twips: the unit's rounding must not move it.
        if (distance && (distance->Undefined() || m_record.Distance == model::Unset ||
                         distance->Value() != model::TwipsToUnits(m_record.Distance)))
            m_record.Distance = distance->Undefined() ? model::Unset : distance->GetTwips();
        // The first item, or no selection at all, gives an empty name, which ApplyDropCap passes
        // on as no font.
        if (auto* font = Find<TComboBox>("FontCombo"))
            m_record.FontName = font->ItemIndex() > 0 ? font->SelectedTextW() : std::u16string();
    }
    return true;
}

void TDropCapForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // ModalResult::None keeps the form open when a field was refused.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

void TDropCapForm::PaintPosition(graphics::TCanvas& canvas, uint8_t position, int32_t width, int32_t height)
{
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    // All measures derive from the box, with minimums for very small ones. A box 60 wide and 66
    // high has a margin of 6 and bars of 6, with their tops at 6, 18, 30, 42 and 54.
    const int32_t margin = std::max(2, width / 10);
    const int32_t bar = std::max(1, height / 11);
    graphics::TFont font;
    font.SetNameW(u"Times New Roman");
    font.SetStyle(graphics::fontstyle::Bold);
    // The letter is small as plain text and tall as a drop cap: at a height of 66, 11 against 40
    // pixels.
    font.SetHeight(-std::max(4, position == DropCapPosition::None ? height / 6 : height * 11 / 18));
    font.SetColor(graphics::TColor(0));
    canvas.SetFont(font);
    // Measured once the font is set on the canvas, since the bars are shifted by this width.
    const int32_t capWidth = canvas.TextWidthW(u"A");
    // Five grey bars stand for lines of text; those beside the letter start after it.
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t top = margin + i * 2 * bar;
        int32_t left = margin;
        // In the text, the first three bars make room and the last two run the full width under
        // the letter. In the margin, all five are shifted.
        if ((position == DropCapPosition::InText && i < 3) || position == DropCapPosition::InMargin)
            left += capWidth + bar;
        canvas.FillRectColor(0xE0E0E0, {left, top, width - margin, top + bar});
    }
    // A clear brush keeps the letter's background from covering the bars; the solid one is
    // restored afterwards.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // With a margin of 6, the letter starts at x = 6 in the text and at x = 3 in the margin.
    canvas.TextOutW(margin / 2 + (position == DropCapPosition::InText ? margin / 2 : 0),
                    position == DropCapPosition::None ? margin + margin / 3 : margin / 2, u"A");
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    // Drawn last so that nothing covers the frame.
    if (position == m_record.Position) {
        const int32_t frame = 2;
        canvas.FillRectColor(0xFF0000, {0, 0, width, frame});
        canvas.FillRectColor(0xFF0000, {0, height - frame, width, height});
        canvas.FillRectColor(0xFF0000, {0, 0, frame, height});
        canvas.FillRectColor(0xFF0000, {width - frame, 0, width, height});
    }
}

bool ShowDropCapDialog(TDropCapRecord& record)
{
    auto form = std::make_unique<TDropCapForm>(nullptr, record, ProgramFontNameAsker().FontNames());
    const bool accepted = platform::RunModalAccepted(*form);
    // The caller's record is left alone on Cancel.
    if (accepted)
        record = form->Record();
    return accepted;
}

namespace {

/// The drop cap action with the record's values; "Aucune" removes the drop caps.
void ApplyDropCap(model::TDoc& doc, const TDropCapRecord& record)
{
    // Choosing no position on existing drop caps is how they are removed; the other values are
    // then ignored.
    if (record.Position == DropCapPosition::None) {
        editing::actions::RemoveDropCaps(doc);
        return;
    }
    editing::TDropCapSettings settings;
    settings.Kind = record.Position;
    settings.Lines = record.Lines;
    // 0x8000 marks a distance left mixed. It is 32768, above the 31680 twips the field allows, so
    // it cannot be mistaken for an entered distance.
    settings.Distance = record.Distance == model::Unset ? uint16_t(0x8000) : uint16_t(record.Distance);
    // Points into the record, which therefore has to outlive the call to SetDropCap.
    settings.FontName = record.FontName.empty() ? nullptr : &record.FontName;
    editing::actions::SetDropCap(doc, settings);
}

} // namespace

bool ShowInsertDropCapDialog(model::TDoc& doc)
{
    // The values last used, for the program's run.
    static TDropCapRecord last;
    // The dialog edits a copy, so cancelling does not change the values offered next time.
    TDropCapRecord record = last;
    if (!ShowDropCapDialog(record))
        return false;
    last = record;
    ApplyDropCap(doc, record);
    return true;
}

bool ShowDropCapFormatDialog(model::TDoc& doc)
{
    // Without a selection, the caret's paragraph alone is searched. With several ranges, the
    // search runs from the start of the first to the end of the last, including paragraphs between
    // them.
    int32_t first = doc.Select().Caret.Paragraph, last = doc.Select().Caret.Paragraph;
    if (doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 0) {
        first = doc.Select().Ranges().GetRange(0).Start.Paragraph;
        last = doc.Select().Ranges().GetRange(doc.Select().Ranges().GetCount() - 1).End.Paragraph;
    }
    std::vector<TDropCapRecord> found;
    // The bounds are held within the document's paragraphs. A paragraph without a drop cap, or
    // whose field carries no data, is skipped.
    for (int32_t p = std::max(first, 0); p <= std::min(last, doc.ParagraphCount() - 1); ++p)
        if (model::TField* dropCap = doc.Fields().GetDropCap(p); dropCap && dropCap->DropCapData) {
            const model::TDropCapData& data = *dropCap->DropCapData;
            // The font is left empty, so the dialog opens on the current font whatever the drop
            // caps use.
            found.push_back({data.Kind, data.Lines, data.Distance, {}});
        }
    // Tested before the values are merged, because an empty list would yield a default record and
    // open the dialog with nothing to format.
    if (found.empty()) {
        ShowMessageBox("La sélection ne comprend aucune lettrine.", TMessageKind::Information,
                       MessageButtons::Ok);
        return false;
    }
    // Two drop caps of 3 lines with distances 0 and 100 open the dialog with 3 lines and an
    // undefined distance; if it is left so, ApplyDropCap sends 0x8000.
    TDropCapRecord record = CommonDropCapValues(found);
    if (!ShowDropCapDialog(record))
        return false;
    ApplyDropCap(doc, record);
    return true;
}

} // namespace dialogs
