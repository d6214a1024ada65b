#pragma once

// What the borders and background dialog does to the five borders it edits, apart from its controls:
// clicks on the sample, the four buttons, picking a border up, the border clipboard, and the result.

#include "model/BorderSets.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dialogs {

/// The borders in the sample's order: left, top, right, bottom, between paragraphs.
enum class TBorderSide : uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Between = 4 };

/// The widths the width list offers, in twips.
inline constexpr int32_t BorderWidths[] = {5, 10, 15, 20, 30, 45, 60, 90, 120};

/// The borders dialog's working borders and its chosen line.
class TBordersEditor {
public:
    /// `borderSet` is a shared set's index or model::Unset; `background` a colour, negative for none.
    TBordersEditor(int32_t borderSet, int32_t background, bool mayStayUnset);

    const model::TBorder& Border(TBorderSide side) const { return m_borders[size_t(side)]; }
    int32_t Background() const { return m_background; }
    /// Styles, palette entries and search formats: a border may stay not set.
    bool MayStayUnset() const { return m_mayStayUnset; }
    void SetBackground(int32_t colour) { m_background = colour; }
    /// The line a click gives: width in twips and colour.
    int32_t ChosenWidth() const { return m_width; }
    int32_t ChosenColour() const { return m_colour; }
    void ChooseWidth(int32_t twips) { m_width = twips; }
    void ChooseColour(int32_t colour) { m_colour = colour; }

    /// A short click: the same line again removes it; a border not set gives the line to all five.
    void Toggle(TBorderSide side);
    /// A long press: the border's line becomes the chosen one; no border changes.
    void PickUp(TBorderSide side);
    void RemoveAll();
    /// Only the line between paragraphs.
    void InnerOnly();
    /// The four outer lines, none between.
    void OuterOnly();
    void All();
    /// The four spacings left, top, right, bottom in twips; the line between takes the top one.
    void SetSpacings(const std::array<int32_t, 4>& spacings);
    /// "Espacement des bordures..." needs a line and the left border set.
    bool CanEditSpacing() const;

    /// "Copier la bordure" / "Copier toutes les bordures" / "Coller la bordure" / "Coller toutes les
    /// bordures", through the clipboard of the process.
    void CopyBorder(TBorderSide side) const;
    void CopyAll() const;
    bool CanPasteBorder() const;
    bool CanPasteAll() const;
    void PasteBorder(TBorderSide side);
    void PasteAll();

    /// OK: true when a border or the background is set; then `borderSet` takes the interned set (when
    /// a border is set) and `background` the colour.
    bool Result(int32_t& borderSet, int32_t& background) const;

private:
    void SetLine(TBorderSide side);
    void ClearLine(TBorderSide side);
    std::array<model::TBorder, 5> m_borders{};
    int32_t m_background;
    bool m_mayStayUnset;
    int32_t m_width = 10;
    int32_t m_colour = int32_t(0xFF000000);
};

/// Empties the border clipboard (tests).
void ResetBorderClipboard();

} // namespace dialogs
