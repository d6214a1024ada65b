#pragma once

// What the font dialog does to the character format it edits, apart from its controls: each change
// of a control writes its attribute and the rules that tie attributes together, and the whole
// dialog is shown again from the record.

#include "model/TCharFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// Option bits of the font dialog.
namespace FontDialogFlag {
/// Attributes may stay not set (styles, search formats): three-state boxes, empty edits accepted.
constexpr uint32_t MayStayUnset = 1;
/// The highlight list is disabled.
constexpr uint32_t NoHighlight = 4;
/// The highlight list offers "Tout(e)", any highlight (search formats).
constexpr uint32_t AnyHighlight = 8;
} // namespace FontDialogFlag

/// "Tout(e)" in the highlight list: any highlight, for search formats only.
constexpr int32_t AnyHighlightColor = int32_t(0xFE000000);
/// The text colour that emboss and engrave switch automatic text to.
constexpr int32_t WhiteColor = 0x00FFFFFF;

/// The state of a check box: 1 checked, 0 unchecked, model::Unset grayed.
using TTriState = int32_t;

/// What the font dialog asks outside itself about a typed font name. The program's answers come from
/// the font manager and the message boxes; tests answer themselves.
class TFontNameAsker {
public:
    virtual ~TFontNameAsker();
    /// The families the font list offers, in its order.
    virtual std::vector<std::u16string> FontNames() = 0;
    /// True when the family is installed (a substituted name counts as installed).
    virtual bool IsInstalled(std::u16string_view name) = 0;
    /// The registered font of a name, registering it when unknown.
    virtual int32_t FontOfName(std::u16string_view name) = 0;
    /// The family name of a registered font, empty for none.
    virtual std::u16string NameOfFont(int32_t font) = 0;
    /// A yes/no question; true for yes.
    virtual bool Confirm(std::u16string_view text) = 0;
    virtual void ShowError(std::u16string_view text) = 0;
};

/// Which control a font-name check found at fault, for the focus.
enum class TFontCheckFault : uint8_t { None, FontName };

/// The spacing and position lists: normal, raised or expanded, lowered or condensed.
enum class TSignChoice : int8_t { None = -1, Normal = 0, Positive = 1, Negative = 2 };

/// The font dialog's working record and its rules.
class TFontFormatEditor {
public:
    TFontFormatEditor(const model::TCharFormat& format, uint32_t flags, TFontNameAsker& asker);

    const model::TCharFormat& Format() const { return m_format; }
    TFontNameAsker& Asker() const { return m_asker; }
    uint32_t Flags() const { return m_flags; }
    bool MayStayUnset() const { return (m_flags & FontDialogFlag::MayStayUnset) != 0; }
    /// The name typed or chosen; it becomes a font only when the dialog is accepted.
    const std::u16string& TypedName() const { return m_typedName; }
    /// Whether the box of an attribute has three states.
    bool IsThreeState(int attribute) const;

    void TypeFontName(std::u16string_view name);
    void ChooseFont(std::u16string_view name);
    /// `tenths` of a point; model::Unset for an empty box.
    void SetSizeTenths(int32_t tenths);
    void SetSizeHalfPoints(int32_t halfPoints);
    /// Colour lists and the underline list: the attribute's new value.
    void SetValue(int attribute, int32_t value);
    /// A check box: bold to engrave, and the vertical position through `Superscript` and `Subscript`.
    void SetCheck(int box, TTriState state);
    /// The two boxes of the vertical position, given as boxes to SetCheck and CheckState.
    static constexpr int Superscript = 100, Subscript = 101;
    TTriState CheckState(int box) const;

    void SetScale(int32_t percent);
    void ChooseSpacing(TSignChoice choice);
    /// Hundredths of a point, with their sign.
    void SetSpacingHundredths(int32_t hundredths);
    void ChoosePosition(TSignChoice choice);
    void SetPositionPoints(int32_t points);
    void SetKerning(TTriState state);
    void SetKerningTenths(int32_t tenths);
    /// "Valeur non définie": the attribute becomes not set (the font's typed name too).
    void MakeUnset(int attribute);

    TSignChoice SpacingChoice() const { return ChoiceOf(m_format[model::CharAttr::Spacing]); }
    TSignChoice PositionChoice() const { return ChoiceOf(m_format[model::CharAttr::Raise]); }
    /// The kerning box's value in tenths: the threshold when set and not 0, else the font size.
    int32_t KerningTenths() const;

    /// The check of OK, "Copier" and "Par défaut...": a typed name that is not installed is asked about,
    /// an empty one where a font is set refused; a name accepted sets the font.
    bool CheckFontName();
    /// The record handed back: the language never set.
    model::TCharFormat Result() const;
    /// "Coller": the record taken whole and its font's name typed.
    void Paste(const model::TCharFormat& format);

private:
    static TSignChoice ChoiceOf(int32_t value);
    model::TCharFormat m_format;
    uint32_t m_flags;
    TFontNameAsker& m_asker;
    std::u16string m_typedName;
    model::TCharFormat m_entry;
};

/// Reads a font name typed by the user: false, with the reason in French, for a name that a file
/// cannot keep (a ";" ends an entry of a font table, control characters).
bool IsAcceptableFontName(std::u16string_view name, std::u16string* reason = nullptr);

/// The underline kinds in the list's order.
inline constexpr int32_t UnderlineKinds[] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

} // namespace dialogs
