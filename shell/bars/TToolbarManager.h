#pragma once

// The user's command-bar settings of both toolbar styles: the banded style's and the classic
// style's are kept apart, so that switching style brings back what the user made of that style.
// They are read with the options and written with them, and a change made on the bars refills the
// band that shows them.

#include "shell/bars/TToolbarSettings.h"

#include <string_view>

namespace platform {
class TSettingsStorage;
}

namespace shell {

class TCommandBarBand;

/// The names of the stored values of each style in the "General" section.
constexpr std::string_view BandedSettingsName = "Toolbars";
constexpr std::string_view ClassicSettingsName = "ToolbarsClassic";

class TToolbarManager {
public:
    explicit TToolbarManager(const TBarScreen& screen = {});

    TToolbarSettings& Settings(TToolbarStyle style)
    {
        return style == TToolbarStyle::Classic ? m_classic : m_banded;
    }
    /// The settings of the toolbar style option: 1 classic, any other value banded.
    TToolbarSettings& ActiveSettings(uint8_t styleOption);
    /// The settings of the style the view options choose.
    TToolbarSettings& ActiveSettings();

    /// Both styles from their stored values (defaults first, so that a missing value leaves them).
    void ReadSettings(platform::TSettingsStorage& store);
    /// Both styles, each only when the user changed it.
    void WriteSettings(platform::TSettingsStorage& store) const;

private:
    TToolbarSettings m_banded;
    TToolbarSettings m_classic;
};

/// The program's toolbar manager.
TToolbarManager& GetToolbarManager();

/// The contextual bars (10 to 29): shown while what they work on is at hand.
constexpr uint32_t ContextualBarsMask = ((1u << 30) - 1) & ~((1u << 10) - 1);

/// What the command target holds and shows, for the contextual bars.
struct TBarContext {
    bool LinkHistory = false;  ///< back or forward through followed links can go
    bool Hyperlinks = false;   ///< the selection holds links
    bool Contents = false;     ///< ... a table of contents
    bool Index = false;        ///< ... an index
    bool Project = false;      ///< a document project is open (also without a document)
    bool HeaderFooter = false; ///< a header or footer is being edited
    bool BulletList = false;   ///< the caret's paragraph is at a bullet level of a list
    bool NumberedList = false; ///< ... at a numbered level
    bool SideBySide = false;
    bool Table = false;
    bool Pictures = false;
    bool HorizontalLines = false;
    bool Footnotes = false;
    bool Endnotes = false;
    bool SectionBreak = false; ///< the section-break command can act
    bool Spotlight = false;
    bool Split = false;
    bool DropCaps = false;
    bool PrintPreview = false;
};

/// The contextual bars the context calls for.
uint32_t ContextualBarsFor(const TBarContext& context);

/// The bars shown in a style: the classic bar alone, or the banded style's bars not hidden (the
/// user's bars once they hold commands), with the contextual bars of `contextual`; while the bars
/// are customised every contextual bar shows when the settings list them, none otherwise. A bar
/// the settings switch off never shows.
uint32_t BandVisibleMask(const TToolbarSettings& settings, uint32_t contextual, bool customizing = false);

/// The contextual bars shown or hidden at a refresh.
struct TContextualChange {
    uint32_t Shown = 0;
    uint32_t Hidden = 0;
    /// The highest newly shown bar, to bring into view; -1 for none.
    int32_t Requested = -1;
};
TContextualChange ContextualChange(uint32_t before, uint32_t after);

/// Brings the band's contextual bars to those of `contextual` (or, while customising, those the
/// settings list); the highest bar newly shown scrolls into view. True when the band changed.
bool ShowContextualBars(TCommandBarBand& band, uint32_t contextual, bool customizing);

/// Fills the band again from the settings of the style it shows, at its place (top or side), after
/// they changed.
void RefillBand(TCommandBarBand& band);

} // namespace shell
