// The palette editor "Couleurs personnalisées".

#include "platform/dialogs/ColorPalForms.h"

#include "host/base/Utf.h"
#include "graphics/Canvas.h"
#include "model/Colors.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/CommonDialogs.h"

namespace platform {

namespace editcolpal {
// A row of 18 pixels leaves a swatch of 16 in DrawColourItem.
constexpr int32_t ItemHeight = 18;
/// Left, top, width of the controls at the interface font's reference size.
constexpr int32_t ListLeft = 8, ListTop = 24, ListWidth = 200, ListHeight = 234, ButtonLeft = 216,
                  ButtonWidth = 90, ButtonHeight = 23, FormWidth = 316, FormHeight = 300;
} // namespace editcolpal

// The form edits its own copy of the colours; the caller's list changes only in ExecuteEditColPal.
TEditColPalFrm::TEditColPalFrm(TComponent* owner, std::vector<uint32_t> colours)
    : TStdDlgForm(owner), m_list(std::move(colours))
{
    using namespace editcolpal;
    auto scaled = [](int32_t pixels) {
        return model::ScaleByUIFont(pixels);
    };
    SetCaption("Couleurs personnalisées");
    SetClientWidth(scaled(FormWidth));
    SetClientHeight(scaled(FormHeight));
    // The base constructor laid the row out for the earlier client size, so it is built again now
    // that the final size is set.
    Buttons().RebuildButtons();

    m_listBox = new TListBox(this);
    m_listBox->SetParent(this);
    // The rows are painted by DrawColourItem, but the box still holds the names as strings, which
    // the painting reads back.
    m_listBox->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    m_listBox->SetItemHeight(ItemHeight);
    m_listBox->SetBounds(scaled(ListLeft), scaled(ListTop), scaled(ListWidth), scaled(ListHeight));
    m_listBox->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
        DrawColourItem(index, rect);
    };
    m_listBox->OnClick = [this](TComponent*) {
        m_list.Select(m_listBox->ItemIndex());
        Refresh();
    };
    // A double-click does the same as the Modifier button, action 1.
    m_listBox->OnDblClick = [this](TComponent*) {
        Action(1);
    };

    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption("&Couleurs :");
    label->SetBounds(scaled(ListLeft), scaled(6), scaled(ListWidth), scaled(16));
    label->SetFocusControl(m_listBox);

    // The arrows are the text's own triangles, the symbol font's glyphs having no counterpart here.
    static const char* const captions[] = {"&Ajouter...", "&Modifier...", "&Supprimer",
                                           "\u25B2",      "\u25BC",       "Par &défaut"};
    // Tops in the order of the captions; the two arrows share one, as they stand side by side.
    const int32_t tops[] = {ListTop, ListTop + 30, ListTop + 60, ListTop + 100, ListTop + 100, ListTop + 140};
    for (int index = 0; index < 6; ++index) {
        auto* button = new TButton(this);
        button->SetParent(this);
        button->SetCaption(captions[index]);
        int32_t left = ButtonLeft, width = ButtonWidth;
        if (index == 3 || index == 4) {
            // Each arrow is (90 - 6) / 2 = 42 wide, at 216 and 264, so the pair ends at 306 like
            // the full-width buttons.
            width = (ButtonWidth - 6) / 2;
            left = ButtonLeft + (index - 3) * (width + 6);
        }
        button->SetBounds(scaled(left), scaled(tops[index]), scaled(width), scaled(ButtonHeight));
        button->OnClick = [this, index](TComponent*) {
            // The index ties caption, action and m_buttons together: reordering the captions means
            // changing Action and Refresh too.
            Action(index);
        };
        m_buttons[size_t(index)] = button;
    }
    ChooseColour = ChooseColourWithDialog;
    // Comes last because it needs the list box and the buttons to exist.
    Refresh();
}

TEditColPalFrm::~TEditColPalFrm() = default;

const char* TEditColPalFrm::ClassName() const
{
    return "TEditColPalFrm";
}

void TEditColPalFrm::Action(int index)
{
    // The list box holds what the user sees selected, so the model takes its index before it acts.
    m_list.Select(m_listBox->ItemIndex());
    switch (index) {
    case 0: {
        // The dialog starts on the selected colour, or on white when none is selected. A cancelled
        // choice returns without touching the list.
        uint32_t colour = m_list.Selected() >= 0 ? m_list.Colours()[size_t(m_list.Selected())] : 0xFFFFFF;
        if (!ChooseColour || !ChooseColour(colour))
            return;
        m_list.Add(colour);
        break;
    }
    case 1: {
        if (m_list.Selected() < 0)
            return;
        uint32_t colour = m_list.Colours()[size_t(m_list.Selected())];
        if (!ChooseColour || !ChooseColour(colour))
            return;
        m_list.ModifySelected(colour);
        break;
    }
    case 2:
        m_list.DeleteSelected();
        break;
    case 3:
        m_list.MoveSelected(-1);
        break;
    case 4:
        m_list.MoveSelected(1);
        break;
    case 5:
        m_list.SetDefault();
        break;
    default:
        return;
    }
    Refresh();
}

// Rebuilds every row from the model, so that row i always names colour i, as DrawColourItem
// expects. The selection is read first and put back afterwards, since clearing the box loses its
// own.
void TEditColPalFrm::Refresh()
{
    const int32_t selected = m_list.Selected();
    TListBoxStrings& items = m_listBox->Items();
    items.Clear();
    for (uint32_t colour : m_list.Colours())
        items.AddW(model::TColorManager::ColorName(colour));
    m_listBox->SetItemIndex(selected);
    m_list.Select(selected);
    m_buttons[1]->SetEnabled(m_list.CanModify());
    m_buttons[2]->SetEnabled(m_list.CanModify());
    m_buttons[3]->SetEnabled(m_list.CanMoveUp());
    m_buttons[4]->SetEnabled(m_list.CanMoveDown());
}

void TEditColPalFrm::DrawColourItem(int32_t index, const host::TRect& rect)
{
    graphics::TCanvas& canvas = m_listBox->Canvas();
    // The background is painted even for an index outside the list, so that such a row is left
    // blank.
    canvas.FillRect(rect);
    if (index < 0 || index >= int32_t(m_list.Colours().size()))
        return;
    uint32_t colour = m_list.Colours()[size_t(index)];
    // The automatic colour is shown as the text colour it stands for.
    if (colour == 0xFF000000)
        colour = 0x000000;
    const int32_t side = rect.Height() - 2;
    // The black square is covered by the colour one pixel further in on each side, which leaves a
    // thin frame: 16 pixels outside, 14 inside.
    const host::TRect swatch{rect.Left + 1, rect.Top + 1, rect.Left + 1 + side, rect.Top + 1 + side};
    canvas.FillRectColor(graphics::TColor(0x000000), swatch);
    canvas.FillRectColor(graphics::TColor(int32_t(colour & 0xFFFFFF)),
                         {swatch.Left + 1, swatch.Top + 1, swatch.Right - 1, swatch.Bottom - 1});
    // With a clear brush the text does not paint a box over the row's background; solid is
    // restored for the next fill.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(swatch.Right + 7, rect.Top + (rect.Height() - canvas.TextHeight()) / 2,
                    m_listBox->Items().GetW(index));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

// `colours` is replaced only when the form was accepted. The form lives on the stack, so its list
// can still be read after it has closed.
bool ExecuteEditColPal(std::vector<uint32_t>& colours)
{
    TEditColPalFrm form(nullptr, colours);
    if (form.ShowModal() != ModalResult::Ok)
        return false;
    colours = form.Colours();
    return true;
}

// On a cancel `colour` keeps its value, which Action relies on when it returns early.
bool ChooseColourWithDialog(uint32_t& colour)
{
    TColorDialog dialog(nullptr);
    dialog.Color = colour;
    if (!dialog.Execute())
        return false;
    colour = dialog.Color;
    return true;
}

} // namespace platform
