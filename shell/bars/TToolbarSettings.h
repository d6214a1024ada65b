#pragma once

// What the user can configure about the command bars of one toolbar style, the catalogue of the
// 32 bars with their default contents and widths, and the button metrics that follow from size
// and spacing.

#include "platform/CommandIds.h"
#include "shell/bars/TBarHover.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {
class TSettingsStorage;
}

namespace shell {

constexpr int32_t BarCount = 32;
constexpr int32_t ClassicBarIndex = 7;
constexpr int32_t HelpBarIndex = 30;
constexpr int32_t DocumentBarIndex = 31;
constexpr int32_t SeparatorCommand = platform::Id(platform::TCommandId::BarSeparator);
constexpr int32_t LineBreakCommand = platform::Id(platform::TCommandId::BarLineBreak);

enum class TToolbarStyle : uint8_t { Banded = 0, Classic = 1 };

/// The screen the bars are laid out for: every pixel constant of the bars is given at 96 dots per
/// inch and scaled to `Dpi` once.
struct TBarScreen {
    int32_t Dpi = 96;
    int32_t WidthPx = 1920;
    int32_t ScrollBarWidthPx = 17;
};

/// The size of the bars' buttons (the value the toolbar settings store).
enum class TButtonSize : uint8_t { Small = 0, Normal = 1, Large = 2 };

/// Button metrics in screen pixels for a button size and spacing.
struct TButtonMetrics {
    int32_t ImageSize = 0;
    int32_t ButtonWidth = 0; ///< also the button height and the row height
    int32_t Margin = 0;
    int32_t SeparatorWidth = 0; ///< also the width of an arrow part
    int32_t ArrowHeight = 0;
    int32_t BorderWidth = 0;
    int32_t EdgeWidth = 0;
};
TButtonMetrics GetButtonMetrics(TButtonSize buttonSize, bool reducedSpacing, int32_t dpi);

/// A pixel constant given at 96 dots per inch, on a screen of `dpi`.
int32_t ScaleBarPixels(int32_t pixels96, int32_t dpi);

/// The stored id of bar `index` (it never changes when bars are added); the bar index of a stored
/// id, -1 for an id the catalogue does not hold.
int32_t StoredBarId(int32_t index);
int32_t BarIndexOfStoredId(int32_t storedId);
/// The bar's name; a carriage return breaks it on the bar-name label.
std::u16string_view BarName(int32_t index, TToolbarStyle style);
int32_t DefaultSideRows(int32_t index);
/// The bar's default command list (the classic bar's in the classic style).
std::span<const int32_t> DefaultBarCommands(int32_t index, TToolbarStyle style);
/// Commands followed by a narrow arrow part that opens a menu.
bool HasArrowPart(int32_t command);
/// Commands shown on bars as combo boxes.
bool IsComboCommand(int32_t command);

/// One toolbar style's bar configuration; the toolbar manager owns one per style. Its stored form
/// is a stream of tagged records kept as one binary settings value.
class TToolbarSettings {
public:
    struct TComboWidth {
        int32_t StoredBarId = 0; ///< may name a bar the catalogue does not hold: kept, never used
        int32_t Command = 0;
        int32_t WidthPx = 0;
        bool operator==(const TComboWidth&) const = default;
    };

    TToolbarStyle Style = TToolbarStyle::Banded;
    /// Only modified settings are written.
    bool Modified = false;
    bool ContextualBars = false;
    uint8_t Brightness = 1; ///< 0..4
    uint8_t Rows = 3;       ///< 1..5
    bool ReducedSpacing = true;
    TButtonSize ButtonSize = TButtonSize::Normal;
    std::array<bool, BarCount> HiddenBars{};
    bool ShowBarNames = true;
    THintStyle HintStyle = THintStyle::Detailed;
    bool Previews = true;
    std::array<int32_t, BarCount> BarWidths{}; ///< 0 = default
    std::array<int32_t, BarCount> SideRows{};  ///< 0 = default
    /// A bar's own list; absent = its default list. An empty own list shows an empty bar.
    std::array<std::optional<std::vector<int32_t>>, BarCount> BarCommands;
    int32_t LegacyColor = 0xFFFFFF;
    int32_t SideWidth = 0; ///< 0 = default
    std::vector<TComboWidth> ComboWidths;

    TToolbarSettings(TToolbarStyle style, const TBarScreen& screen);

    const TBarScreen& Screen() const { return m_screen; }
    void SetDefaults();
    /// Applies the stored records of value `name` in the store's current key over the fields;
    /// `Modified` becomes true exactly when the value is not empty.
    void Load(platform::TSettingsStorage& store, std::string_view name);
    /// Writes the whole record stream when `Modified`, else nothing.
    void Save(platform::TSettingsStorage& store, std::string_view name) const;
    /// The stored form; reading stops at the first record that runs past the end.
    void ApplyStoredForm(std::span<const uint8_t> bytes);
    std::vector<uint8_t> StoredForm() const;
    /// Copies every field but `LegacyColor`.
    void Assign(const TToolbarSettings& other);

    TButtonMetrics Metrics() const;
    int32_t MinimumBarWidth() const;
    /// The bar's own list, or its default.
    std::span<const int32_t> GetBarCommands(int32_t index) const;
    int32_t DefaultBarWidth(int32_t index) const;
    /// What the widest item of the bar needs; `documentBarWidthPx` is the document bar's own
    /// width, kept with the main window.
    int32_t GetBarNaturalWidth(int32_t index, int32_t documentBarWidthPx) const;
    int32_t GetBarWidth(int32_t index, int32_t documentBarWidthPx) const;
    int32_t GetSideBarWidth() const;
    int32_t GetSideBarRows(int32_t index) const;
    /// 0 for a command that is no combo box.
    int32_t GetComboWidth(int32_t index, int32_t command) const;
    void SetComboWidth(int32_t index, int32_t command, int32_t widthPx);
    /// Every field but `LegacyColor` and the screen.
    bool SameAs(const TToolbarSettings& other) const;

private:
    int32_t SizeColumn() const;

    TBarScreen m_screen;
};

} // namespace shell
