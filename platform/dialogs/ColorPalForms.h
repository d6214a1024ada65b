#pragma once

#include "platform/controls/TColorPal.h"
#include "platform/controls/TComboBox.h"
#include "platform/dialogs/DialogForms.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace graphics {
class TCanvas;
} // namespace graphics

namespace platform {

class TButton;
class TGUIColorPal;
class TListBox;

/// The palette editor "Couleurs personnalisées": the user's colours by name, with Ajouter, Modifier,
/// Supprimer, the two arrows that move the selected colour and "Par défaut".
class TEditColPalFrm : public TStdDlgForm {
public:
    /// Starts with `colours` (the palette without its reserved entry).
    TEditColPalFrm(TComponent* owner, std::vector<uint32_t> colours);
    ~TEditColPalFrm() override;
    const char* ClassName() const override;

    const std::vector<uint32_t>& Colours() const { return m_list.Colours(); }
    TListBox& List() const { return *m_listBox; }
    /// 0 Ajouter, 1 Modifier, 2 Supprimer, 3 up, 4 down, 5 Par défaut.
    TButton& ActionButton(int index) const { return *m_buttons[size_t(index)]; }
    /// Asks the colour dialog, starting at the given colour; false when cancelled (tests replace it).
    std::function<bool(uint32_t& colour)> ChooseColour;

private:
    void Action(int index);
    /// Fills the list from the colours and enables the buttons.
    void Refresh();
    void DrawColourItem(int32_t index, const host::TRect& rect);

    TColorPaletteList m_list;
    TListBox* m_listBox = nullptr;
    std::array<TButton*, 6> m_buttons{};
};

/// Shows the palette editor on `colours`; true with the edited colours on OK.
bool ExecuteEditColPal(std::vector<uint32_t>& colours);
/// The system colour dialog opened on `colour`; true with the choice on OK.
bool ChooseColourWithDialog(uint32_t& colour);

/// What the palette drop-down forms share: no border, on top, never activated by a click (the window
/// that opened them keeps looking active), hidden on Escape or when they lose the focus.
class TPalDropDownForm : public TShadowedForm {
public:
    explicit TPalDropDownForm(TComponent* owner);
    ~TPalDropDownForm() override;

    /// Hides the form and gives the focus back to where it came from.
    virtual void CloseUp() = 0;

    void Deactivate() override;
    void Dispatch(TMessage& message) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
};

/// What the palette combo boxes share: an owner-drawn edit part showing a colour, and a drop-down
/// form opened in place of the list.
class TPalComboBox : public TComboBox {
public:
    explicit TPalComboBox(TComponent* owner);
    ~TPalComboBox() override;

    /// Draws the edit part, with the focus rectangle when `focusFrame`.
    virtual void DrawEditPart(graphics::TCanvas& canvas, const host::TRect& rect, bool focusFrame) = 0;
    /// Opens the drop-down form in place of the list.
    void DropDown() override;
    void DrawItem(int32_t index, const host::TRect& rect, TOwnerDrawState state) override;

protected:
    void CreateWnd() override;
    /// Shows the form at its place below the combo box.
    virtual void ShowDropDownForm() = 0;
    virtual bool DropDownFormVisible() const = 0;
};

/// The drop-down form of a colour palette, under a command-bar button or a colour combo box: it takes
/// the palette's size, never takes the activation by a click, and hides on Escape or when it loses the
/// focus; when the palette closes it, the focus goes back to the component that opened it.
class TColorPalForm : public TPalDropDownForm {
public:
    explicit TColorPalForm(TComponent* owner);
    ~TColorPalForm() override;
    const char* ClassName() const override;

    TColorPal& Palette() const { return *m_palette; }
    /// Where the focus returns when the palette closes the form (not owned); null: the main window.
    TWinControl* Opener = nullptr;
    /// Rebuilds the palette and shows the form with its top left corner at a screen point.
    void DropDownAt(host::TPoint screenPoint);
    /// Hides the form and gives the focus back to the opener, else to the main window.
    void CloseUp() override;

private:
    TColorPal* m_palette; ///< a child, freed with the form
};

/// A combo box that shows the palette's colour in its edit part and opens the palette's drop-down form
/// in place of its list; choosing a colour closes the form and fires OnChange.
class TColorPalComboBox : public TPalComboBox {
public:
    explicit TColorPalComboBox(TComponent* owner);
    ~TColorPalComboBox() override;
    const char* ClassName() const override;

    TColorPalForm& Form() const { return *m_form; }
    TColorPal& Palette() const;
    /// Draws the edit part: the colour's swatch (or the current special entry's, with its caption), and
    /// the focus rectangle when `focusFrame`.
    void DrawEditPart(graphics::TCanvas& canvas, const host::TRect& rect, bool focusFrame) override;

protected:
    void ShowDropDownForm() override;
    bool DropDownFormVisible() const override;

private:
    TColorPalForm* m_form; ///< owned by the combo box as a component
};

/// The drop-down form of the interface colour picker, under its combo box.
class TGUIColorPalForm : public TPalDropDownForm {
public:
    explicit TGUIColorPalForm(TComponent* owner);
    ~TGUIColorPalForm() override;
    const char* ClassName() const override;

    TGUIColorPal& Picker() const { return *m_picker; }
    /// The combo box that opened the form (not owned); it gets the focus back on Escape.
    TWinControl* Combo = nullptr;
    /// Shows the form below `below` (screen coordinates), or above it when it would pass the bottom of
    /// the work area.
    void DropDownAt(const host::TRect& below);
    /// Hides the form and gives the focus back to the combo box.
    void CloseUp() override;

private:
    TGUIColorPal* m_picker; ///< a child, freed with the form
};

/// A combo box that shows the interface colour and opens the picker's drop-down form.
class TGUIColorPalComboBox : public TPalComboBox {
public:
    explicit TGUIColorPalComboBox(TComponent* owner);
    ~TGUIColorPalComboBox() override;
    const char* ClassName() const override;

    TGUIColorPalForm& Form() const { return *m_form; }
    /// Draws the edit part: the interface colour's swatch, and the focus rectangle when `focusFrame`.
    void DrawEditPart(graphics::TCanvas& canvas, const host::TRect& rect, bool focusFrame) override;

protected:
    void ShowDropDownForm() override;
    bool DropDownFormVisible() const override;

private:
    TGUIColorPalForm* m_form; ///< owned by the combo box as a component
};

} // namespace platform
