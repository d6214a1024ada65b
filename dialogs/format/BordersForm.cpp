/*
 * Runs the dialogs for paragraph borders and for their spacing, and applies the outcome to a
 * document's selection. TBorderForm keeps its borders, line and background in a TBordersEditor:
 * control events change the editor, and Refresh copies its state back into the controls and
 * repaints the sample. The sample is a small RTF table painted as a document, with plain
 * rectangles as the fallback. After OK the editor's Result is read, and FormatParagraphBorders
 * reduces it to the attributes that differ from the selection.
 */
#include "dialogs/format/BordersForm.h"

#include "dialogs/format/ListSamples.h"
#include "platform/ui/ModalRun.h"

#include "dialogs/format/BorderWidth.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/TableBorderPreview.h"
#include "editing/Actions.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Numeric.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDibSection.h"
#include "layout/FontManager.h"
#include "layout/PrintPages.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/dialogs/Menus.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dialogs {

using namespace platform;
using model::Unset;

namespace {

// Entry i must describe BorderWidths[i], because the combo's item index is used directly as the
// index of the width. The assertion below compares only the lengths, so a change of order in one
// list has to be made by hand in the other.
constexpr std::u16string_view WidthTexts[] = {u"¼ pt",   u"½ pt", u"¾ pt",   u"1 pt", u"1 ½ pt",
                                              u"2 ¼ pt", u"3 pt", u"4 ½ pt", u"6 pt"};
static_assert(std::size(WidthTexts) == std::size(BorderWidths));

/// The sample's table: 25 pixels inside each edge, two rows of equal height.
host::TRect TableRect(int32_t width, int32_t height)
{
    // The lower limit of 26 keeps the rectangle at least one pixel wide and high in a tiny sample.
    // A sample of 200 by 100 gives 25, 25, 175, 75.
    return {25, 25, std::max(26, width - 25), std::max(26, height - 25)};
}

/// The strips a click finds each border in, in the order left, top, right, bottom, between.
std::array<host::TRect, 5> HitRects(int32_t width, int32_t height)
{
    const host::TRect t = TableRect(width, height);
    const int32_t middle = (t.Top + t.Bottom) / 2;
    // The outer strips reach 5 pixels to both sides of their line. In a sample of 200 by 100 the
    // left strip covers x from 20 to 29 and the middle one y from 46 to 54. Strips overlap at the
    // corners and where the middle meets the sides, so the order of this list decides which border
    // wins there.
    return {{{t.Left - 5, t.Top, t.Left + 5, t.Bottom},
             {t.Left, t.Top - 5, t.Right, t.Top + 5},
             {t.Right - 5, t.Top, t.Right + 5, t.Bottom},
             {t.Left, t.Bottom - 5, t.Right, t.Bottom + 5},
             {t.Left + 4, middle - 4, t.Right, middle + 5}}};
}

uint32_t ShownColour(int32_t colour)
{
    return colour == Unset || colour == model::AutoColor || colour < 0 ? 0x000000
                                                                       : uint32_t(colour) & 0xFFFFFF;
}

bool HasLine(const model::TBorder& border)
{
    return border.Style >= 1 && border.Style <= 254;
}

/// The sample as RTF: a page as wide and high as the sample with margins of 25 pixels, a table of one
/// column and two rows each exactly half the rest high. The rows' outer edges are the left, top,
/// right and bottom borders and the edge they share the border between paragraphs; both cells have
/// the background and four blanks and a pilcrow. A border not set shows dotted grey.
std::string SampleRtf(const std::array<model::TBorder, 5>& borders, int32_t background, int32_t width,
                      int32_t height, int32_t dotsPerInch)
{
    // The resolution is a divisor below, so it must not be 0.
    const int32_t dpi = std::max(dotsPerInch, 1);
    // The product is formed in 64 bits before the division; 25 pixels at 96 dots per inch give 375
    // twips.
    const auto twips = [dpi](int32_t pixels) {
        return int32_t(int64_t(pixels) * 1440 / dpi);
    };
    std::vector<int32_t> colours;
    // Gives the one-based number of a colour in the RTF colour table and adds the colour on first
    // use. Numbers start at 1 because entry 0 is the automatic colour, the empty entry written
    // after \colortbl; this also leaves 0 free to mean no shading.
    const auto colourIndex = [&colours](int32_t colour) {
        const auto at = std::find(colours.begin(), colours.end(), colour);
        if (at != colours.end())
            return int32_t(at - colours.begin()) + 1;
        colours.push_back(colour);
        return int32_t(colours.size());
    };
    std::string cells;
    const auto border = [&](const model::TBorder& line) -> std::string {
        if (line.Style == Unset)
            return "\\brdrdot\\brdrw10\\brdrcf" + std::to_string(colourIndex(0x808080));
        if (!HasLine(line))
            return "\\brdrnone";
        // The clamp gives a line of width 0 at least one twip, so that it still appears in the
        // sample.
        std::string out = "\\brdrs\\brdrw" + std::to_string(std::clamp(line.Width, 1, 255));
        // Without \brdrcf the line takes the automatic colour, so no table entry is needed for it.
        if (line.Color != model::AutoColor && line.Color != Unset)
            out += "\\brdrcf" + std::to_string(colourIndex(line.Color & 0xFFFFFF));
        return out;
    };
    const int32_t margin = twips(25);
    const int32_t paperWidth = twips(std::max(width, 52));
    // The margins above and below take 50 pixels: a sample 100 pixels high leaves 25 for each row,
    // 375 twips at 96 dots per inch. The minus sign written after \trrh makes this an exact height
    // instead of a minimum.
    const int32_t rowHeight = twips(std::max(1, (height - 50) / 2));
    const int32_t shading = background != Unset && background >= 0 ? colourIndex(background & 0xFFFFFF) : 0;
    const model::TBorder& between = borders[size_t(TBorderSide::Between)];
    // The first row ends with the same border the second one begins with, so both cells describe
    // their shared edge alike.
    for (const auto& [top, bottom] : {std::pair{&borders[size_t(TBorderSide::Top)], &between},
                                      std::pair{&between, &borders[size_t(TBorderSide::Bottom)]}}) {
        cells += "\\trowd\\trgaph0\\trleft0\\trrh-" + std::to_string(rowHeight);
        cells += "\\clbrdrl" + border(borders[size_t(TBorderSide::Left)]) + "\\clbrdrt" + border(*top) +
                 "\\clbrdrr" + border(borders[size_t(TBorderSide::Right)]) + "\\clbrdrb" + border(*bottom);
        if (shading > 0)
            cells += "\\clcbpat" + std::to_string(shading);
        cells += "\\cellx" + std::to_string(paperWidth - 2 * margin) + "\\pard\\intbl    \\'b6\\cell\\row\n";
    }
    // The header is put together after the cells because only building them fills `colours`;
    // written earlier, the table would lack the entries that the cells refer to.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;";
    // The lowest byte of a colour is red, then come green and blue: 0x0000FF is pure red.
    for (int32_t colour : colours)
        rtf += "\\red" + std::to_string(colour & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) +
               "\\blue" + std::to_string((colour >> 16) & 0xFF) + ";";
    rtf += "}\\paperw" + std::to_string(paperWidth) + "\\paperh" +
           std::to_string(twips(std::max(height, 60))) + "\\margl" + std::to_string(margin) + "\\margr" +
           std::to_string(margin) + "\\margt" + std::to_string(margin) + "\\margb0\\fs16 ";
    return rtf + cells + "\\pard\\par}";
}

} // namespace

TBorderForm::TBorderForm(TComponent* owner, int32_t borderSet, int32_t background, bool mayStayUnset)
    : TStdDlgForm(owner), m_editor(borderSet, background, mayStayUnset)
{
    // The layouts are registered before the stored one is loaded, and the controls are looked up
    // only after that. The result stays in LayoutStatus and construction goes on, which is why
    // every lookup here and in the other methods allows for a missing control.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(226100);
    if (auto* combo = Find<TComboBox>("WidthCombo")) {
        for (std::u16string_view text : WidthTexts)
            combo->Items().AddW(text);
        combo->SetStyle(csOwnerDrawFixed);
        // The item is drawn from its width in twips, not from its text, so the index is checked
        // before it reaches into BorderWidths.
        combo->OnDrawItem = [combo](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            if (index >= 0 && size_t(index) < std::size(BorderWidths))
                DrawBorderWidthItem(combo->Canvas(), rect, BorderWidths[size_t(index)]);
        };
    }
    if (auto* combo = Find<TColorPalComboBox>("ColorCombo"))
        combo->Palette().Specials[0] = {uint32_t(model::AutoColor), 0x000000, "Automatique", true};
    // "Aucun(e)" carries the same value as "Automatique" in the line's palette. The handler in
    // WireEvents turns it into -1, and Refresh turns a negative background back into it.
    if (auto* combo = Find<TColorPalComboBox>("BackgroundCombo"))
        combo->Palette().Specials[0] = {uint32_t(model::AutoColor), 0xFFFFFF, "Aucun(e)", true};
    WireEvents();
    Refresh();
}

void TBorderForm::WireEvents()
{
    if (auto* combo = Find<TComboBox>("WidthCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            const int32_t index = combo->ItemIndex();
            // Refresh shows a width missing from the list as entry 1. Without the flag, a change
            // event raised by that would replace the chosen width with 10 twips.
            if (m_refreshing || index < 0 || index >= int32_t(std::size(BorderWidths)))
                return;
            m_editor.ChooseWidth(BorderWidths[index]);
        };
    if (auto* combo = Find<TColorPalComboBox>("ColorCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            // No Refresh is needed: the chosen colour, like the chosen width, affects only lines
            // drawn by later clicks, so the sample stays the same.
            if (!m_refreshing)
                m_editor.ChooseColour(int32_t(combo->Palette().Color));
        };
    if (auto* combo = Find<TColorPalComboBox>("BackgroundCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            if (m_refreshing)
                return;
            // "Aucun(e)" is no background.
            const int32_t colour = int32_t(combo->Palette().Color);
            m_editor.SetBackground(colour == model::AutoColor ? -1 : colour);
            Refresh();
        };
    // Connects a button to an editor method without parameters, passed as a member pointer, and
    // refreshes the dialog after each click.
    auto button = [this](const char* name, void (TBordersEditor::*act)()) {
        if (auto* b = Find<TButton>(name))
            b->OnClick = [this, act](TComponent*) {
                (m_editor.*act)();
                Refresh();
            };
    };
    button("NoneBtn", &TBordersEditor::RemoveAll);
    button("InnerBtn", &TBordersEditor::InnerOnly);
    button("OuterBtn", &TBordersEditor::OuterOnly);
    button("AllBtn", &TBordersEditor::All);
    if (auto* sample = Find<TPaintBox>("Sample")) {
        sample->OnPaint = [this, sample](TComponent*) {
            PaintSample(sample->Canvas(), sample->Width(), sample->Height());
        };
        // Only the time of the press is kept. The border is looked up where the button is
        // released, so moving the mouse between the two changes which one is clicked.
        sample->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState, int32_t, int32_t) {
            if (button == TMouseButton::Left)
                m_pressedAt = host::TickCount64();
        };
        sample->OnMouseUp = [this, sample](TComponent*, TMouseButton button, TShiftState, int32_t x,
                                           int32_t y) {
            if (button == TMouseButton::Left)
                ClickSample(x, y, host::TickCount64() - m_pressedAt);
            else if (button == TMouseButton::Right) {
                // The mouse position is relative to the sample, so it is converted to screen
                // coordinates for the menu, while BorderAt needs the original ones.
                const host::TPoint at = sample->ClientToScreen({x, y});
                MakeSampleMenu(BorderAt(x, y))->Popup(at.X, at.Y);
            }
        };
        sample->OnMouseMove = [this](TComponent*, TShiftState, int32_t x, int32_t y) {
            HoverSample(x, y);
        };
    }
    if (auto* b = Find<TButton>("SpacingBtn"))
        b->OnClick = [this](TComponent*) {
            std::array<int32_t, 4> spacings;
            // TBorderSide numbers the outer borders left, top, right, bottom, the same order the
            // spacing dialog and SetSpacings use. The border between paragraphs is left out, since
            // SetSpacings derives its value.
            for (size_t i = 0; i < 4; ++i)
                spacings[i] = m_editor.Border(TBorderSide(i)).Spacing;
            if (ShowBorderSpacingDialog(spacings)) {
                m_editor.SetSpacings(spacings);
                Refresh();
            }
        };
}

void TBorderForm::Refresh()
{
    // The flag covers the whole update so that the combos' change handlers ignore values set from
    // here and the editor stays the source of the state.
    m_refreshing = true;
    if (auto* combo = Find<TComboBox>("WidthCombo")) {
        const auto* at = std::find(std::begin(BorderWidths), std::end(BorderWidths), m_editor.ChosenWidth());
        combo->SetItemIndex(at == std::end(BorderWidths) ? 1 : int32_t(at - std::begin(BorderWidths)));
    }
    if (auto* combo = Find<TColorPalComboBox>("ColorCombo")) {
        combo->Palette().Color = uint32_t(m_editor.ChosenColour());
        combo->Invalidate();
    }
    if (auto* combo = Find<TColorPalComboBox>("BackgroundCombo")) {
        const int32_t background = m_editor.Background();
        // Three states have to stay apart: not set, none (negative) and a real colour. Unset is
        // tested first so that it cannot be taken for one of the others.
        combo->Palette().Color = background == Unset ? 0x80000000u
                                 : background < 0    ? uint32_t(model::AutoColor)
                                                     : uint32_t(background);
        combo->Invalidate();
    }
    if (auto* spacing = Find<TButton>("SpacingBtn"))
        spacing->SetEnabled(m_editor.CanEditSpacing());
    if (auto* sample = Find<TPaintBox>("Sample"))
        sample->Invalidate();
    m_refreshing = false;
}

int32_t TBorderForm::BorderAt(int32_t x, int32_t y) const
{
    auto* sample = Find<TPaintBox>("Sample");
    if (!sample)
        return -1;
    const std::array<host::TRect, 5> rects = HitRects(sample->Width(), sample->Height());
    // The first strip that holds the point wins, so the left border takes the corners it shares
    // with the top and bottom ones. Right and bottom limits are exclusive.
    for (size_t i = 0; i < rects.size(); ++i)
        if (x >= rects[i].Left && x < rects[i].Right && y >= rects[i].Top && y < rects[i].Bottom)
            return int32_t(i);
    return -1;
}

void TBorderForm::ClickSample(int32_t x, int32_t y, uint64_t heldMs)
{
    const int32_t side = BorderAt(x, y);
    if (side < 0)
        return;
    // Exactly 1000 ms still counts as a short click; from 1001 ms on the line is picked up. Both
    // ways need the refresh, since picking up changes the width and colour combos.
    if (heldMs > 1000)
        m_editor.PickUp(TBorderSide(side));
    else
        m_editor.Toggle(TBorderSide(side));
    Refresh();
}

void TBorderForm::PaintSample(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    std::array<model::TBorder, 5> borders;
    for (size_t i = 0; i < borders.size(); ++i)
        borders[i] = m_editor.Border(TBorderSide(i));
    const int32_t background = m_editor.Background();
    // With no border under the mouse the rectangle stays empty, and m_hot is not used as an index.
    const host::TRect hot = m_hot >= 0 ? HitRects(width, height)[size_t(m_hot)] : host::TRect{};
    canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::Window)), {0, 0, width, height});
    // At 52 pixels or less in either direction the condition stops before any RTF is built, and
    // the sample is drawn with rectangles instead.
    const bool painted =
        width > 52 && height > 52 &&
        PaintSampleDocument(canvas, SampleRtf(borders, background, width, height, model::ScreenDpi()), width,
                            height, hot);
    if (!painted) {
        // Without the document engine's fonts: the lines drawn straight, the pointed strip highlighted.
        const host::TRect t = TableRect(width, height);
        const int32_t middle = (t.Top + t.Bottom) / 2;
        canvas.FillRectColor(0xFFFFFF, t);
        if (background != Unset && background >= 0)
            canvas.FillRectColor(uint32_t(background) & 0xFFFFFF, t);
        // The strip is filled after the background and before the lines, so it covers the first
        // and leaves the others visible.
        if (m_hot >= 0)
            canvas.FillRectColor(graphics::TColor(host::GetSysColor(host::syscolor::Highlight)), hot);
        auto line = [&](TBorderSide side, host::TRect along) {
            const model::TBorder& border = m_editor.Border(side);
            if (!HasLine(border))
                return;
            // The width is scaled from twips to screen pixels and is never less than one pixel:
            // 120 twips at 96 dots per inch give 8, while 5 twips come to less than one and are
            // drawn as 1.
            const int32_t thickness = std::max(1, host::MulDiv(border.Width, model::ScreenDpi(), 1440));
            host::TRect r = along;
            // Each rectangle passed in is one pixel thick, and its height tells the direction: one
            // pixel high means a horizontal line that grows downwards, otherwise the line is
            // vertical and grows to the right.
            if (r.Bottom - r.Top <= 1)
                r.Bottom = r.Top + thickness;
            else
                r.Right = r.Left + thickness;
            canvas.FillRectColor(ShownColour(border.Color), r);
        };
        line(TBorderSide::Left, {t.Left, t.Top, t.Left + 1, t.Bottom});
        line(TBorderSide::Top, {t.Left, t.Top, t.Right, t.Top + 1});
        line(TBorderSide::Right, {t.Right - 1, t.Top, t.Right, t.Bottom});
        line(TBorderSide::Bottom, {t.Left, t.Bottom - 1, t.Right, t.Bottom});
        line(TBorderSide::Between, {t.Left, middle, t.Right, middle + 1});
    }
    // The frame comes last so that neither the painted document nor the rectangles cover it.
    canvas.Brush().SetColor(graphics::TColor(host::GetSysColor(host::syscolor::GrayText)));
    canvas.FrameRect({0, 0, width, height});
}

void TBorderForm::HoverSample(int32_t x, int32_t y)
{
    auto* sample = Find<TPaintBox>("Sample");
    if (!sample)
        return;
    int32_t side = -1;
    // The extra pixel keeps the highlight from flickering between neighbouring strips. A left
    // strip covering x from 20 to 29 is first entered there, but is left only below 19 or above
    // 30.
    if (m_hot >= 0) {
        // The pointed border keeps the mouse while it stays within a pixel of its strip.
        const host::TRect strip = HitRects(sample->Width(), sample->Height())[size_t(m_hot)];
        if (x >= strip.Left - 1 && x < strip.Right + 1 && y >= strip.Top - 1 && y < strip.Bottom + 1)
            side = m_hot;
    }
    if (side < 0)
        side = BorderAt(x, y);
    // Mouse moves within the same border end here, so the sample is laid out and painted again
    // only when the pointed border changes.
    if (side == m_hot)
        return;
    m_hot = side;
    sample->SetHint(side < 0 ? std::string() : host::Utf16ToUtf8(BorderHint(side)));
    sample->Invalidate();
}

std::u16string TBorderForm::BorderHint(int32_t side) const
{
    if (side < 0 || side > 4)
        return {};
    const model::TBorder& border = m_editor.Border(TBorderSide(side));
    // Unset has two meanings: in a style or search format the border is simply not specified,
    // while for a selection it stands for differing borders. MayStayUnset tells them apart.
    if (border.Style == Unset)
        return m_editor.MayStayUnset() ? u"Pas de bordure" : u"Mélange de différentes bordures";
    if (!HasLine(border))
        return u"Sans bordure";
    // The \r starts the second line of the hint. A black border of 15 twips reads "Largeur : 3/4
    // pt" above the name of its colour.
    return u"Largeur : " + FormatBorderWidth(border.Width) + u" pt\rCouleur : " +
           model::TColorManager::ColorName(uint32_t(border.Color));
}

TPopupMenu* TBorderForm::MakeSampleMenu(int32_t side)
{
    auto* menu = new TPopupMenu(this);
    // Adds an entry whose action is followed by a refresh, so the sample and the spacing button
    // show the effect of a paste at once. The action is held by value because the entry outlives
    // this call.
    const auto item = [this, menu](std::u16string_view caption, bool enabled, std::function<void()> act) {
        auto* entry = new TMenuItem(menu);
        entry->SetCaptionW(caption);
        entry->SetEnabled(enabled);
        entry->OnClick = [this, act](TMenuItem*) {
            act();
            Refresh();
        };
        menu->Items()->Add(entry);
    };
    const bool onBorder = side >= 0 && side <= 4;
    // Away from the borders the index falls back to 0 just to stay valid; the entries that use it
    // are disabled in that case.
    const TBorderSide at = TBorderSide(onBorder ? side : 0);
    item(u"Copier la bordure", onBorder && m_editor.Border(at).Style != Unset,
         [this, at] { m_editor.CopyBorder(at); });
    item(u"Copier toutes les bordures", true, [this] { m_editor.CopyAll(); });
    auto* separator = new TMenuItem(menu);
    separator->SetCaption("-");
    menu->Items()->Add(separator);
    item(u"Coller la bordure", onBorder && m_editor.CanPasteBorder(),
         [this, at] { m_editor.PasteBorder(at); });
    // The enabled states are worked out while the menu is built, so a menu reflects the clipboard
    // and the borders of that moment. That is why each right click asks for a new one.
    item(u"Coller toutes les bordures", m_editor.CanPasteAll(), [this] { m_editor.PasteAll(); });
    return menu;
}

bool ShowBordersDialog(int32_t& borderSet, int32_t& background, bool mayStayUnset)
{
    auto form = std::make_unique<TBorderForm>(nullptr, borderSet, background, mayStayUnset);
    const bool accepted = platform::RunModalAccepted(*form);
    // Result runs only after OK, so cancelling leaves both arguments as they were. OK with nothing
    // set returns false too, and the caller then has nothing to apply.
    return accepted && form->Editor().Result(borderSet, background);
}

bool ShowParagraphBordersDialog(model::TDoc& doc)
{
    const model::TParFormat& current = doc.Select().CurrentParFormat;
    int32_t borderSet = model::GetParAttr(current, model::ParAttr::BorderSet);
    int32_t background = model::GetParAttr(current, model::ParAttr::Background);
    // The last argument is false because an unset border here comes from the selection, which
    // makes its hint speak of mixed borders.
    if (!ShowBordersDialog(borderSet, background, false))
        return false;
    FormatParagraphBorders(doc, borderSet, background);
    return true;
}

void ShadeSelectedParagraphs(model::TDoc& doc, int32_t colour)
{
    // "Aucun(e)" of a palette is no background, as in the dialog; the borders stay as they are.
    FormatParagraphBorders(doc, model::Unset, colour == model::AutoColor ? -1 : colour);
}

void FormatParagraphBorders(model::TDoc& doc, int32_t borderSet, int32_t background)
{
    const model::TParFormat& current = doc.Select().CurrentParFormat;
    model::TParFormat record;
    model::ClearParFormat(record);
    model::SetParAttr(record, model::ParAttr::BorderSet, borderSet);
    model::SetParAttr(record, model::ParAttr::Background, background);
    // Attributes that equal the selection's are removed from the record. If only the background
    // was changed, the border set drops out and just the background is applied.
    model::UnsetEqualParAttrs(record, current);
    // An OK without any real change leaves the record clear, and the formatting action is not run.
    if (!model::IsParFormatClear(record))
        editing::actions::FormatParagraphs(doc, {}, record);
}

// ---- the spacing dialog

namespace {
// The order matches the spacings array, as both the constructor and Accept pair name i with value
// i.
constexpr const char* SpacingEdits[] = {"LeftEdit", "TopEdit", "RightEdit", "BottomEdit"};
}

TBorderSpacingForm::TBorderSpacingForm(TComponent* owner, const std::array<int32_t, 4>& spacings)
    : TStdDlgForm(owner), m_spacings(spacings)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    for (size_t i = 0; i < 4; ++i)
        if (auto* box = Find<TUpDownEdit>(SpacingEdits[i])) {
            // Hundredths of a point: a twip is 5 of them.
            box->SetSepDigits(2);
            box->SetMin(0);
            box->SetMax(3100);
            box->SetTailString(u" pt");
            box->Increment = 100;
            // The clamp to 620 twips matches the maximum of 3100 hundredths, 31 points. A spacing
            // of 80 twips becomes 400 and shows as 4 points with two decimals, and one step of the
            // arrows changes it by a whole point.
            box->SetValue(std::clamp(spacings[i], 0, 620) * 5);
        }
}

bool TBorderSpacingForm::Accept()
{
    // The edits go into a copy, so a box that fails its check leaves m_spacings unchanged, even
    // when earlier boxes were valid.
    std::array<int32_t, 4> spacings = m_spacings;
    for (size_t i = 0; i < 4; ++i) {
        auto* box = Find<TUpDownEdit>(SpacingEdits[i]);
        if (!box)
            continue;
        if (!box->Validate())
            return false;
        // Comparing with the value first shown protects spacings outside the range: 700 twips
        // appear as 31 points and stay 700 if the box is not changed. A changed value is rounded
        // to the nearest twip, so 402 hundredths give 80 and 403 give 81.
        if (box->Value() != std::clamp(m_spacings[i], 0, 620) * 5)
            spacings[i] = (box->Value() + 2) / 5;
    }
    m_spacings = spacings;
    return true;
}

void TBorderSpacingForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // ModalResult::None keeps the dialog open after a failed check, so the user can correct the
    // box.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowBorderSpacingDialog(std::array<int32_t, 4>& spacings)
{
    auto form = std::make_unique<TBorderSpacingForm>(nullptr, spacings);
    const bool accepted = platform::RunModalAccepted(*form);
    // The caller's array is written only on OK, so after a cancel it still holds the old spacings.
    if (accepted)
        spacings = form->Spacings();
    return accepted;
}

} // namespace dialogs
