#pragma once

#include "platform/ui/TCustomControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// The current colour of a palette that has none.
constexpr uint32_t ColorPalUnset = 0x80000000;
/// A special entry with this colour shows no swatch.
constexpr uint32_t ColorPalNoSwatch = 0xFE000000;
/// A palette shows at most this many colours; the rest of an oversized stored palette is left out.
constexpr size_t MaxPaletteColors = 256;

/// A special button above the grid, such as the automatic colour or no colour.
struct TColorPalSpecial {
    uint32_t Colour = 0;
    uint32_t DisplayColour = 0;
    std::string Caption;
    bool Shown = false;
};

/// One cell of the palette: a button the palette draws and hit-tests itself.
struct TColorPalCell {
    enum class TKind : uint8_t { Special, Grid, Custom, Add, More, Edit, Separator, AddLabel };
    TKind Kind = TKind::Grid;
    host::TRect Rect;
    uint32_t Colour = 0;
    std::string Caption;
    std::string Hint;
    bool Pressed = false;
    int32_t Index = 0; ///< the special entry or grid place
};

/// The program's colour picker: up to two special buttons, the user's palette eight to a row, a row for
/// a current colour that is not in the palette (with a button that adds it), and the buttons "Autre
/// couleur..." and "Modifier...". Shown in a drop-down form under command-bar buttons and combo boxes.
class TColorPal : public TCustomControl {
public:
    explicit TColorPal(TComponent* owner);
    ~TColorPal() override;
    const char* ClassName() const override;

    uint32_t Color = ColorPalUnset;
    std::array<TColorPalSpecial, 2> Specials;
    /// Highlighting the highlight command, FontColourMode the font-colour command; any other value gives no
    /// hot-key hints.
    int32_t CommandKind = 0;
    TNotifyEvent OnSelect;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnPaletteChanged;
    TNotifyEvent OnResize;
    /// Asks the system colour dialog for a colour, starting at the given one; false when cancelled.
    std::function<bool(uint32_t& colour)> OnChooseColour;
    /// Edits the palette ("Couleurs personnalisées"): gets the colours after the reserved entry and
    /// returns true with the new ones on OK.
    std::function<bool(std::vector<uint32_t>& colours)> OnEditColours;
    /// Repainted after a colour was chosen (not owned).
    TControl* LinkedControl = nullptr;

    /// Rebuilds every cell for the current palette and colour, sizes the palette and fires OnResize.
    void BuildButtons();
    /// Every cell is pressed exactly when its colour is `Color`.
    void UpdatePressed();
    const std::vector<TColorPalCell>& Cells() const { return m_cells; }
    /// The grid colours: the user palette without its reserved first entry.
    std::vector<uint32_t> GridColours() const;
    int32_t GridRows() const { return m_rows; }
    bool HasCustomRow() const { return m_customRow; }
    /// Acts as a click on the cell.
    void ClickCell(size_t index);
    /// The cell under a client point, or -1.
    int32_t CellAt(int32_t x, int32_t y) const;
    /// The colour "Autre couleur..." last gave, for the whole run.
    static uint32_t& LastCustomColour();

    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

protected:
    void Paint() override;

private:
    std::vector<TColorPalCell> m_cells;
    int32_t m_rows = 0;
    bool m_customRow = false;
};

/// The palette editor's list and its rules, apart from its form: add, modify, delete, move and the
/// default colours, with the selection and which buttons are enabled.
class TColorPaletteList {
public:
    explicit TColorPaletteList(std::vector<uint32_t> colours) : m_colours(std::move(colours)) {}
    const std::vector<uint32_t>& Colours() const { return m_colours; }
    int32_t Selected() const { return m_selected; }
    void Select(int32_t index) { m_selected = index >= 0 && index < int32_t(m_colours.size()) ? index : -1; }
    /// Appends the colour unless the list holds it already, then selects it.
    void Add(uint32_t colour);
    void ModifySelected(uint32_t colour);
    /// Deletes the selection and selects the colour that took its place (the previous one at the end).
    void DeleteSelected();
    void MoveSelected(int32_t direction);
    /// The 72 default colours, the first selected.
    void SetDefault();
    bool CanModify() const { return !m_colours.empty(); }
    bool CanMoveUp() const { return m_selected > 0; }
    bool CanMoveDown() const { return m_selected >= 0 && m_selected + 1 < int32_t(m_colours.size()); }

private:
    std::vector<uint32_t> m_colours;
    int32_t m_selected = -1;
};

/// Shows the palette editor on the user palette (the entries after the reserved first) and, on OK, keeps
/// the reserved entry followed by the edited colours. False when cancelled or when no editor is set.
bool EditCustomColours(TColorPal& palette);

} // namespace platform
