/*
 * Shows a colour in the edit part of a combo box and opens a form with a palette or picker where
 * the list would be. The two base classes hold the shared behaviour: the combo box draws its edit
 * part through `DrawEditPart` and opens its form through `ShowDropDownForm`, while the form hides
 * when deactivated and calls `CloseUp` on Escape. Each combo box creates its form once, as an
 * owned component, and links itself to it, so the form can hand the focus back. Closing by
 * `CloseUp` returns the focus; plain hiding does not.
 */
#include "platform/dialogs/ColorPalForms.h"

#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/StdControls.h"
#include "graphics/Canvas.h"
#include "platform/controls/TColorPal.h"
#include "platform/controls/TGUIColorPal.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TThemeServices.h"

#include <algorithm>

namespace platform {

namespace colorpalforms {
/// The answer to WM_MOUSEACTIVATE that keeps a click from activating the window.
constexpr host::TLResult MouseNoActivate = 3;

/// A colour framed in the button-shadow colour.
static void DrawFramedSwatch(graphics::TCanvas& canvas, const host::TRect& swatch, uint32_t colour)
{
    // The frame takes the outermost pixel on each side, so the fill is inset by 1 to leave it
    // visible. The mask drops the top byte, leaving a plain 24-bit colour.
    canvas.Brush().SetColor(graphics::ClBtnShadow);
    canvas.FrameRect(swatch);
    canvas.FillRectColor(graphics::TColor(int32_t(colour & 0xFFFFFF)),
                         {swatch.Left + 1, swatch.Top + 1, swatch.Right - 1, swatch.Bottom - 1});
}

/// The main window's active document window, else the main window, takes the focus.
static void FocusMainForm()
{
    // Without an application, or with a main form that has no window or is hidden, the focus stays
    // where it is.
    TForm* main = HasApp() ? App().MainForm() : nullptr;
    if (!main || !main->HasWindow() || !main->Visible())
        return;
    TForm* document = main->GetActiveMDIChild();
    if (document && document->HasWindow() && document->Visible())
        document->SetFocus();
    else
        main->SetFocus();
}
} // namespace colorpalforms

// ---------------------------------------------------------------------------------------------
// TPalDropDownForm

TPalDropDownForm::TPalDropDownForm(TComponent* owner) : TShadowedForm(owner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    // Key preview lets the form's `KeyDown` see Escape before the child control that has the
    // focus.
    SetKeyPreview(true);
    SetShowTopMostInactive(true);
    SetVisible(false);
}

TPalDropDownForm::~TPalDropDownForm() = default;

// Only hides, without `CloseUp`: the user has already gone to another window, and giving the focus
// back would pull them away from it.
void TPalDropDownForm::Deactivate()
{
    TShadowedForm::Deactivate();
    Hide();
}

void TPalDropDownForm::Dispatch(TMessage& message)
{
    // Answered here without the inherited handling, which could give another result.
    if (message.Msg == host::WM_MOUSEACTIVATE) {
        message.Result = colorpalforms::MouseNoActivate;
        return;
    }
    // The window that opened the form keeps looking active while the form is up.
    if (message.Msg == host::WM_NCACTIVATE)
        message.WParam = 1;
    TShadowedForm::Dispatch(message);
}

void TPalDropDownForm::KeyDown(uint16_t& key, TShiftState shift)
{
    if (key == host::vk::Escape) {
        // A zeroed key counts as handled, so Escape goes no further.
        key = 0;
        CloseUp();
        return;
    }
    TShadowedForm::KeyDown(key, shift);
}

// ---------------------------------------------------------------------------------------------
// TPalComboBox

TPalComboBox::TPalComboBox(TComponent* owner) : TComboBox(owner)
{
    SetStyle(csOwnerDrawFixed);
}

TPalComboBox::~TPalComboBox() = default;

void TPalComboBox::CreateWnd()
{
    TComboBox::CreateWnd();
    // An owner-drawn combo box draws its edit part only for a selected item: it keeps one empty item.
    if (Items().Count() == 0)
        Items().Add("");
    // Selects the one empty item, which makes the edit part get its draw request; the item's text
    // is not what `DrawEditPart` shows.
    SetItemIndex(0);
}

void TPalComboBox::DropDown()
{
    // The form opens first. The cancel message is posted, not sent, so it is handled only after
    // this call has returned, and it ends the combo box's own drop-down mode. The repaint then
    // lets `DrawItem` see the form as visible and frame the edit part.
    ShowDropDownForm();
    if (HasWindow())
        host::PostMessage(Handle(), host::WM_CANCELMODE, 0, 0);
    Invalidate();
}

void TPalComboBox::DrawItem(int32_t index, const host::TRect& rect, TOwnerDrawState state)
{
    // Only the edit part is drawn specially; items of the list go to the inherited painting.
    if ((state & host::ODS_COMBOBOXEDIT) == 0) {
        TComboBox::DrawItem(index, rect, state);
        return;
    }
    // The combo box's item painting frames a focused edit part; the open form is framed here.
    DrawEditPart(Canvas(), rect, (state & host::ODS_FOCUS) == 0 && DropDownFormVisible());
}

// ---------------------------------------------------------------------------------------------
// TColorPalForm

TColorPalForm::TColorPalForm(TComponent* owner) : TPalDropDownForm(owner), m_palette(nullptr)
{
    // The form is both owner and parent of the palette: the first decides its lifetime, the second
    // where it shows.
    m_palette = new TColorPal(this);
    m_palette->SetParent(this);
    // Keeps the form exactly as large as the palette whenever the palette changes its size.
    m_palette->OnResize = [this](TComponent*) {
        SetClientWidth(m_palette->Width());
        SetClientHeight(m_palette->Height());
    };
    m_palette->OnCloseUp = [this](TComponent*) {
        CloseUp();
    };
    m_palette->OnChooseColour = ChooseColourWithDialog;
    m_palette->OnEditColours = ExecuteEditColPal;
}

TColorPalForm::~TColorPalForm() = default;

const char* TColorPalForm::ClassName() const
{
    return "TColorPalForm";
}

void TColorPalForm::DropDownAt(host::TPoint screenPoint)
{
    // The buttons are rebuilt before the size is read, since the palette's size may change with
    // them. `SetBounds` only moves the form here; the client size is fitted afterwards, and the
    // form is shown last, in its final place.
    m_palette->BuildButtons();
    SetBounds(screenPoint.X, screenPoint.Y, Width(), Height());
    SetClientWidth(m_palette->Width());
    SetClientHeight(m_palette->Height());
    Show();
}

void TColorPalForm::CloseUp()
{
    // A second call on a hidden form must not move the focus again.
    if (!Visible())
        return;
    Hide();
    // The opener can have lost its window or been hidden meanwhile; then the main form gets the
    // focus.
    if (Opener && Opener->HasWindow() && Opener->Visible())
        Opener->SetFocus();
    else
        colorpalforms::FocusMainForm();
}

// ---------------------------------------------------------------------------------------------
// TColorPalComboBox

TColorPalComboBox::TColorPalComboBox(TComponent* owner) : TPalComboBox(owner), m_form(nullptr)
{
    m_form = new TColorPalForm(this);
    m_form->Opener = this;
    m_form->Palette().LinkedControl = this;
    // The form is hidden before `OnChange` runs, so the handler does not work beneath an open
    // drop-down. The handler may destroy this combo box; the watch, made beforehand, tells whether
    // `this` may still be used afterwards.
    m_form->Palette().OnSelect = [this](TComponent*) {
        TControlWatch watch(this);
        m_form->Hide();
        Invalidate();
        if (OnChange)
            OnChange(this);
        if (watch.Alive() && HasWindow() && Visible())
            SetFocus();
    };
}

TColorPalComboBox::~TColorPalComboBox() = default;

const char* TColorPalComboBox::ClassName() const
{
    return "TColorPalComboBox";
}

TColorPal& TColorPalComboBox::Palette() const
{
    return m_form->Palette();
}

void TColorPalComboBox::ShowDropDownForm()
{
    // Without visual styles the list of a combo box opens 2 pixels to the right; the form does too.
    const int32_t shift = ThemeServices().GetThemesEnabled() ? 0 : 2;
    // The client point just under the combo box, turned into screen coordinates as `DropDownAt`
    // expects.
    m_form->DropDownAt(ClientToScreen({shift, Height()}));
}

bool TColorPalComboBox::DropDownFormVisible() const
{
    return m_form->Visible();
}

void TColorPalComboBox::DrawEditPart(graphics::TCanvas& canvas, const host::TRect& rect, bool focusFrame)
{
    canvas.FillRectColor(Color(), rect);
    const TColorPal& palette = Palette();
    const TColorPalSpecial* special = nullptr;
    // The loop runs to the end, so if several shown entries have the current colour, the last one
    // wins.
    for (const TColorPalSpecial& entry : palette.Specials)
        if (entry.Shown && entry.Colour == palette.Color)
            special = &entry;
    // The swatch is a square with 2 pixels free above and below: an edit part 18 high gives a side
    // of 14.
    const int32_t side = rect.Height() - 4;
    // An unset colour that matches no special entry leaves just the background.
    if (special || palette.Color != ColorPalUnset) {
        uint32_t shown = special ? special->DisplayColour : palette.Color;
        const host::TRect swatch{rect.Left + 2, rect.Top + 2, rect.Left + 2 + side, rect.Top + 2 + side};
        // A special entry without a swatch still gets its caption at the same distance, so
        // captions line up.
        if (!special || special->Colour != ColorPalNoSwatch)
            colorpalforms::DrawFramedSwatch(canvas, swatch, shown);
        if (special) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.Font().SetColor(graphics::ClWindowText);
            const int32_t textTop = rect.Top + (rect.Height() - canvas.TextHeight()) / 2;
            canvas.TextOut(swatch.Right + 7, textTop, special->Caption);
        }
    }
    if (focusFrame)
        canvas.DrawFocusRect(rect);
}

// ---------------------------------------------------------------------------------------------
// TGUIColorPalForm

TGUIColorPalForm::TGUIColorPalForm(TComponent* owner) : TPalDropDownForm(owner), m_picker(nullptr)
{
    m_picker = new TGUIColorPal(this);
    m_picker->SetParent(this);
    SetClientWidth(m_picker->Width());
    SetClientHeight(m_picker->Height());
}

TGUIColorPalForm::~TGUIColorPalForm() = default;

const char* TGUIColorPalForm::ClassName() const
{
    return "TGUIColorPalForm";
}

// Example: for a combo box from 700 to 721, a form 100 high and a work area ending at 800, 821
// passes the end, so the form opens at 700 - 100 = 600.
void TGUIColorPalForm::DropDownAt(const host::TRect& below)
{
    // Brings the picker up to date before it becomes visible.
    m_picker->RefreshControls();
    const host::TRect work = GetWorkArea();
    int32_t top = below.Bottom;
    if (top + Height() > work.Bottom)
        top = below.Top - Height();
    SetBounds(below.Left, top, Width(), Height());
    Show();
}

void TGUIColorPalForm::CloseUp()
{
    if (!Visible())
        return;
    Hide();
    if (Combo && Combo->HasWindow() && Combo->Visible())
        Combo->SetFocus();
    // The edit part may still show the frame drawn for the open form, so it is repainted even if
    // the focus could not return.
    if (Combo)
        Combo->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TGUIColorPalComboBox

TGUIColorPalComboBox::TGUIColorPalComboBox(TComponent* owner) : TPalComboBox(owner), m_form(nullptr)
{
    // The form is owned by the combo box; the links back to it are plain pointers without
    // ownership.
    m_form = new TGUIColorPalForm(this);
    m_form->Combo = this;
    m_form->Picker().LinkedControl = this;
}

TGUIColorPalComboBox::~TGUIColorPalComboBox() = default;

const char* TGUIColorPalComboBox::ClassName() const
{
    return "TGUIColorPalComboBox";
}

void TGUIColorPalComboBox::ShowDropDownForm()
{
    // Passes the combo box's full screen rectangle, not just a point, because the form may have to
    // open above it.
    const host::TPoint topLeft = ClientToScreen({0, 0});
    m_form->DropDownAt({topLeft.X, topLeft.Y, topLeft.X + Width(), topLeft.Y + Height()});
}

bool TGUIColorPalComboBox::DropDownFormVisible() const
{
    return m_form->Visible();
}

void TGUIColorPalComboBox::DrawEditPart(graphics::TCanvas& canvas, const host::TRect& rect, bool focusFrame)
{
    canvas.FillRectColor(Color(), rect);
    // Leaves 4 pixels free on the right, and the swatch 2 more on each side: in a part 100 wide
    // and 20 high it spans 2 to 94 across and 2 to 18 down.
    const host::TRect area{rect.Left, rect.Top, rect.Right - 4, rect.Bottom};
    colorpalforms::DrawFramedSwatch(canvas, {area.Left + 2, area.Top + 2, area.Right - 2, area.Bottom - 2},
                                    FaceColourOf(TGUIColorPal::InterfaceColour()));
    if (focusFrame)
        canvas.DrawFocusRect(rect);
}

} // namespace platform
