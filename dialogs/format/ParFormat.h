#pragma once

// What the paragraph dialog does to the paragraph format it edits, apart from its controls: the
// hanging-indent rule, spacing and line spacing in their units, and what the dialog shows of them.

#include "model/TParFormat.h"

#include <cstdint>

namespace dialogs {

/// Option bits of the paragraph dialog.
namespace ParDialogFlag {
/// Attributes may stay not set (styles, search formats): three-state boxes, empty edits accepted.
constexpr uint32_t MayStayUnset = 1;
/// The outline level cannot change (heading paragraphs or styles).
constexpr uint32_t OutlineFixed = 2;
} // namespace ParDialogFlag

/// The indents a paragraph can keep: the record holds them in 16 bits.
constexpr int32_t MaxIndentTwips = 31680;

/// "De 1ère ligne :": none chosen, "( Aucun )", "Positif", "Négatif".
enum class TFirstLineKind : int8_t { None = -1, Zero = 0, Positive = 1, Negative = 2 };
/// "Interligne :" in the list's order.
enum class TLineSpacingKind : int8_t {
    None = -1,
    Single = 0,
    OneAndHalf = 1,
    Double = 2,
    AtLeast = 3,
    Exactly = 4,
    Multiple = 5
};

/// The paragraph dialog's working record and its rules. Lengths in twips unless named otherwise.
class TParFormatEditor {
public:
    TParFormatEditor(const model::TParFormat& format, uint32_t flags);

    const model::TParFormat& Format() const { return m_format; }
    uint32_t Flags() const { return m_flags; }
    bool MayStayUnset() const { return (m_flags & ParDialogFlag::MayStayUnset) != 0; }
    int32_t Get(int slot) const { return model::GetParAttr(m_format, slot); }
    bool IsSet(int slot) const { return !model::IsParAttrUnset(m_format, slot); }
    /// Whether the check box of a slot has three states.
    bool IsThreeState(int slot) const;

    void SetAlignment(int32_t index);
    void SetOutlineLevel(int32_t level);
    /// "Gauche :" as shown (the first line's place when it hangs); false, and nothing changed, when the
    /// stored indent would leave the range a paragraph keeps.
    bool SetLeftShown(int32_t twips);
    void SetRight(int32_t twips);
    /// The first-line list; `by` is what "De :" holds when valid, else negative.
    bool ChooseFirstLine(TFirstLineKind kind, int32_t by);
    /// "De :" typed, with the list's current choice.
    bool SetFirstLineBy(int32_t twips, TFirstLineKind chosen);
    /// "Avant :" and "Après :" in hundredths of a point; a small negative amount is automatic.
    void SetSpaceHundredths(int slot, int32_t hundredths);
    void ChooseLineSpacing(TLineSpacingKind kind);
    /// The line-spacing edit: hundredths of a line in multiple mode, hundredths of a point otherwise.
    void SetLineSpacingValue(int32_t value, TLineSpacingKind chosen);
    /// A check box: 1, 0 or model::Unset.
    void SetCheck(int slot, int32_t state);
    /// The shared tab table the format names (0 none).
    void SetTabTable(int32_t index);
    /// The shared border set the format names and its background colour.
    void SetBorders(int32_t borderSet, int32_t background);
    /// "Valeur non définie" on the control of a slot.
    void MakeUnset(int slot);
    /// "Coller": every slot but the style, the outline level and the list's.
    void Paste(const model::TParFormat& clipboard);

    /// What "Gauche :" shows, model::Unset when not set.
    int32_t LeftShown() const;
    TFirstLineKind FirstLineKind() const;
    /// What the line-spacing list and edit show, given the list's current choice; `value` is in the
    /// edit's unit (see SetLineSpacingValue), model::Unset for an empty edit.
    TLineSpacingKind LineSpacingShown(TLineSpacingKind current, int32_t& value) const;
    /// True when the edit is in multiple mode for that choice.
    static bool IsMultipleMode(TLineSpacingKind kind);

private:
    /// Brings a stored hanging left indent back to its shown value.
    void UnhangLeft();
    bool StoreIndents(int32_t first, int32_t left);
    model::TParFormat m_format;
    model::TParFormat m_entry;
    uint32_t m_flags;
};

/// Line spacing of the list entries: value and whether it is a multiple.
void LineSpacingOfKind(TLineSpacingKind kind, int32_t& spacing, int32_t& multiple);

} // namespace dialogs
