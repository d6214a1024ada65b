/*
 * Shows the palette's templates as a list of fixed-height rows, with a check box and two move
 * buttons beneath. Refresh carries the control flow: it lays the children out again when the
 * client size changed, scrolls the selected template into view and enables the buttons. Painting,
 * hit testing and the test description derive their rows from the same list rectangle, row height
 * and top index, so a change to one of these must suit all three. The templates and the selection
 * live outside the control and are read again at each use.
 */
#include "panels/palette/TFormatPalManager.h"

#include "graphics/Canvas.h"
#include "model/TStyle.h"
#include "model/Units.h"
#include "panels/FormatPalette.h"
#include "panels/palette/PalettePage.h"
#include "panels/palette/PaletteTemplates.h"
#include "platform/controls/TButton.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>

namespace panels::palette {

static constexpr int32_t PaletteGap = 3;
static constexpr int32_t PaletteButtonSide = 22;
static constexpr int32_t PaletteRowHeight = 28;
/// "Infobulles": bit 0x400 of the general flags.
static constexpr uint32_t PaletteHintsFlag = 0x400;

TFormatPalManager::TFormatPalManager(platform::TComponent* owner, board::TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    SetNoEraseBackground(true);
    SetName("FormatPalManager");
    m_hints = new platform::TColorCheckBox(this);
    m_hints->SetName("PaletteHints");
    m_hints->SetParent(this);
    m_hints->SetCaption("Infobulles");
    m_hints->SetChecked((platform::GeneralOptions().Flags & PaletteHintsFlag) != 0);
    m_hints->OnClick = [this](platform::TComponent*) {
        platform::TGeneralOptions& general = platform::GeneralOptions();
        general.Flags =
            m_hints->Checked() ? general.Flags | PaletteHintsFlag : general.Flags & ~PaletteHintsFlag;
        Invalidate();
    };
    m_up = new platform::TButton(this);
    m_up->SetName("PaletteUp");
    m_up->SetParent(this);
    m_up->SetCaption("▲");
    m_up->SetHint("Déplacer le modèle sélectionné vers le haut");
    m_up->OnClick = [this](platform::TComponent*) {
        if (MovePaletteTemplate(-1))
            m_host.RequestInterfaceUpdate();
    };
    m_down = new platform::TButton(this);
    m_down->SetName("PaletteDown");
    m_down->SetParent(this);
    m_down->SetCaption("▼");
    m_down->SetHint("Déplacer le modèle sélectionné vers le bas");
    m_down->OnClick = [this](platform::TComponent*) {
        if (MovePaletteTemplate(+1))
            m_host.RequestInterfaceUpdate();
    };
    // The handler captures this page, so the destructor has to take it back; otherwise a later
    // palette change would call into a destroyed object.
    SetPaletteChangedHandler([this] { Invalidate(); });
}

TFormatPalManager::~TFormatPalManager()
{
    SetPaletteChangedHandler(nullptr);
    // The buttons and the check box are freed with the page, after this body has run, so their
    // captures of the page are dropped first.
    m_hints->OnClick = nullptr;
    m_up->OnClick = nullptr;
    m_down->OnClick = nullptr;
}

const char* TFormatPalManager::ClassName() const
{
    return "TFormatPalManager";
}

int32_t TFormatPalManager::ItemHeight() const
{
    return graphics::ScaleFrom96DPI(PaletteRowHeight);
}

host::TRect TFormatPalManager::ListRect() const
{
    const int32_t top = model::PanelHeaderHeight();
    // Only the button side is scaled; the gaps stay at 3 pixels. At 96 DPI a client height of 300
    // gives 300 - 22 - 6 = 272. In a very low window the maximum leaves an empty list instead of a
    // negative height.
    const int32_t bottom =
        std::max(top, ClientHeight() - graphics::ScaleFrom96DPI(PaletteButtonSide) - 2 * PaletteGap);
    return {0, top, ClientWidth(), bottom};
}

void TFormatPalManager::Arrange()
{
    // The size is recorded so that Refresh can tell when this layout is out of date. At 96 DPI and
    // a width of 200, the check box runs from 3 to 150, the up button starts at 150 and the down
    // button at 175.
    m_arrangedWidth = ClientWidth();
    m_arrangedHeight = ClientHeight();
    const int32_t side = graphics::ScaleFrom96DPI(PaletteButtonSide);
    const int32_t rowTop = ListRect().Bottom + PaletteGap;
    m_hints->SetBounds(PaletteGap, rowTop, std::max(0, m_arrangedWidth - 2 * side - 3 * PaletteGap), side);
    m_down->SetBounds(std::max(0, m_arrangedWidth - PaletteGap - side), rowTop, side, side);
    m_up->SetBounds(std::max(0, m_arrangedWidth - 2 * PaletteGap - 2 * side), rowTop, side, side);
    Invalidate();
}

void TFormatPalManager::Refresh(model::TDoc*)
{
    // The recorded sizes start at -1, which makes the first refresh lay out the children.
    if (ClientWidth() != m_arrangedWidth || ClientHeight() != m_arrangedHeight)
        Arrange();
    const int32_t count = PaletteTemplates().Count();
    const int32_t selected = SelectedPaletteTemplate();
    // Counts whole rows, at least one. With 10 templates and 7 rows the top index is held to 0..3;
    // if template 9 is selected while the top is 0, the top becomes 9 - 7 + 1 = 3.
    const int32_t rows = std::max(1, ListRect().Height() / std::max(1, ItemHeight()));
    int32_t top = std::clamp(m_topIndex, 0, std::max(0, count - rows));
    if (selected >= 0 && selected < top)
        top = selected;
    else if (selected >= top + rows)
        top = selected - rows + 1;
    if (top != m_topIndex) {
        m_topIndex = top;
        Invalidate();
    }
    // With nothing selected (-1) both buttons are disabled; the first template cannot go up, nor
    // the last one down.
    m_up->SetEnabled(selected > 0);
    m_down->SetEnabled(selected >= 0 && selected < count - 1);
    const bool hints = (platform::GeneralOptions().Flags & PaletteHintsFlag) != 0;
    if (m_hints->Checked() != hints)
        m_hints->SetChecked(hints);
}

void TFormatPalManager::ApplyColours()
{
    m_hints->Font().SetColor(graphics::TColor(platform::InterfaceColors().Ui[0]));
    Invalidate();
}

int32_t TFormatPalManager::ItemAt(int32_t y) const
{
    const host::TRect list = ListRect();
    // The bottom edge is excluded. With the list at 24 and rows of 28, y = 85 falls in the third
    // visible row, (85 - 24) / 28 = 2.
    if (y < list.Top || y >= list.Bottom)
        return -1;
    const int32_t item = m_topIndex + (y - list.Top) / std::max(1, ItemHeight());
    return item < PaletteTemplates().Count() ? item : -1;
}

void TFormatPalManager::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x,
                                  int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    if (button != platform::TMouseButton::Left)
        return;
    const int32_t item = ItemAt(y);
    // A click below the last template keeps the selection, but -1 is still passed on. Selecting
    // comes first so that the use of the template finds the new selection.
    if (item >= 0)
        SelectPaletteTemplate(item);
    UsePaletteTemplateOfList(item, (shift & platform::shift::Double) != 0);
    m_host.RequestInterfaceUpdate();
}

std::string TFormatPalManager::DescribeForTests()
{
    std::string out;
    const host::TRect list = ListRect();
    const host::TPoint origin = ClientToScreen({0, 0});
    TPaletteTemplates& templates = PaletteTemplates();
    for (int32_t i = m_topIndex; i < templates.Count(); ++i) {
        const int32_t top = list.Top + (i - m_topIndex) * ItemHeight();
        if (top + ItemHeight() > list.Bottom)
            break;
        // The number counts from 1; the point is in screen coordinates, 20 pixels from the left
        // edge and halfway down the row.
        out += "template " + std::to_string(i + 1) + " " + std::to_string(origin.X + 20) + " " +
               std::to_string(origin.Y + top + ItemHeight() / 2) + "\n";
    }
    return out;
}

void TFormatPalManager::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    // Assigning the font replaces its style and colour, so both are set afterwards.
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    const host::TRect list = ListRect();
    canvas.TextOutW(PaletteGap, canvas.CenteredTextTop({0, 0, client.Right, list.Top}),
                    u"Modèles de format :");
    TPaletteTemplates& templates = PaletteTemplates();
    TPalettePainter* painter = PalettePainter();
    const bool painting = painter && painter->PainterActive();
    model::TCharFormat character;
    model::TParFormat paragraph;
    // False unless an active painter supplied its formats; the two local formats are then not
    // compared with any template.
    const bool held = painting && painter->PainterFormats(character, paragraph);
    const int32_t selected = SelectedPaletteTemplate();
    const int32_t height = ItemHeight();
    for (int32_t i = m_topIndex; i < templates.Count(); ++i) {
        const int32_t top = list.Top + (i - m_topIndex) * height;
        if (top + height > list.Bottom)
            break;
        const host::TRect row{0, top, client.Right, top + height};
        const bool loaded = held && templates.IsLoadedInPainter(i, &character, &paragraph);
        // While the painter is active, no row is drawn as the selected one.
        DrawTemplate(canvas, templates, i, row, i == selected && !painting ? 1 : -1, loaded);
    }
}

} // namespace panels::palette
