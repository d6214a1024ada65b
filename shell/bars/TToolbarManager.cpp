/*
 * Keeps one settings object per toolbar style and works out from it which bars a band shows. Sets
 * of bars travel as 32-bit masks in which bit i stands for bar i. Context facts become a mask of
 * contextual bars, the settings add the fixed bars and strike out the hidden ones, and the
 * difference from what the band shows now decides which bars to show or hide. The functions that
 * change a band take the settings of the style it was filled with, not of the current option.
 */
#include "shell/bars/TToolbarManager.h"

#include "platform/settings/OptionRecords.h"
#include "shell/bars/TCommandBarBand.h"

#include <iterator>

namespace shell {

TToolbarManager::TToolbarManager(const TBarScreen& screen)
    : m_banded(TToolbarStyle::Banded, screen), m_classic(TToolbarStyle::Classic, screen)
{
}

TToolbarSettings& TToolbarManager::ActiveSettings(uint8_t styleOption)
{
    return Settings(styleOption == 1 ? TToolbarStyle::Classic : TToolbarStyle::Banded);
}

TToolbarSettings& TToolbarManager::ActiveSettings()
{
    return ActiveSettings(platform::ViewOptions().Toolbars[1]);
}

void TToolbarManager::ReadSettings(platform::TSettingsStorage& store)
{
    // Setting the defaults also clears Modified, so a style without a stored value is not written
    // back, even when the settings are read a second time.
    m_banded.SetDefaults();
    m_banded.Load(store, BandedSettingsName);
    m_classic.SetDefaults();
    m_classic.Load(store, ClassicSettingsName);
}

void TToolbarManager::WriteSettings(platform::TSettingsStorage& store) const
{
    m_banded.Save(store, BandedSettingsName);
    m_classic.Save(store, ClassicSettingsName);
}

TToolbarManager& GetToolbarManager()
{
    // Created at the first call with the default screen values and shared by all callers.
    static TToolbarManager manager;
    return manager;
}

uint32_t ContextualBarsFor(const TBarContext& c)
{
    // The position in this array is the bar's index less 10, so the order matters: Table, at
    // position 9, gives bar 19. Footnotes and endnotes fill three positions of which at most one
    // is true: bar 22 for footnotes alone, 23 for endnotes alone, 24 for both.
    const bool facts[] = {c.LinkHistory,
                          c.Hyperlinks,
                          c.Contents,
                          c.Index,
                          c.Project,
                          c.HeaderFooter,
                          c.BulletList,
                          c.NumberedList,
                          c.SideBySide,
                          c.Table,
                          c.Pictures,
                          c.HorizontalLines,
                          c.Footnotes && !c.Endnotes,
                          c.Endnotes && !c.Footnotes,
                          c.Footnotes && c.Endnotes,
                          c.SectionBreak,
                          c.Spotlight,
                          c.Split,
                          c.DropCaps,
                          c.PrintPreview};
    static_assert(std::size(facts) == 20, "one fact per contextual bar");
    uint32_t mask = 0;
    for (size_t i = 0; i < std::size(facts); ++i)
        if (facts[i])
            mask |= 1u << (10 + i);
    return mask;
}

uint32_t BandVisibleMask(const TToolbarSettings& settings, uint32_t contextual, bool customizing)
{
    uint32_t mask = settings.Style == TToolbarStyle::Classic ? 1u << ClassicBarIndex
                                                             : TCommandBarBand::DefaultVisibleMask(settings);
    if (customizing)
        contextual = settings.ContextualBars ? ContextualBarsMask : 0;
    // The mask keeps stray bits of the argument from switching on bars outside 10 to 29.
    mask |= contextual & ContextualBarsMask;
    // The hidden flags come last so that they also overrule contextual bars; the document bar is
    // exempt.
    for (int32_t i = 0; i < BarCount; ++i)
        if (i != DocumentBarIndex && settings.HiddenBars[size_t(i)])
            mask &= ~(1u << i);
    return mask;
}

TContextualChange ContextualChange(uint32_t before, uint32_t after)
{
    TContextualChange change;
    before &= ContextualBarsMask;
    after &= ContextualBarsMask;
    // With bars 12 and 19 before and 19 and 21 after, Shown holds 21, Hidden holds 12 and
    // Requested becomes 21.
    change.Shown = after & ~before;
    change.Hidden = before & ~after;
    for (int32_t i = 29; i >= 10 && change.Requested < 0; --i)
        if (change.Shown & (1u << i))
            change.Requested = i;
    return change;
}

bool ShowContextualBars(TCommandBarBand& band, uint32_t contextual, bool customizing)
{
    const TToolbarSettings& settings = GetToolbarManager().Settings(band.FilledStyle());
    const TContextualChange change =
        ContextualChange(band.VisibleMask(), BandVisibleMask(settings, contextual, customizing));
    for (int32_t i = 10; i < 30; ++i)
        if (change.Hidden & (1u << i))
            band.ShowBar(i, false);
    // In rising order: the last bar shown, the highest, is the one the band brings into view.
    for (int32_t i = 10; i < 30; ++i)
        if (change.Shown & (1u << i))
            band.ShowBar(i, true);
    return change.Shown != 0 || change.Hidden != 0;
}

void RefillBand(TCommandBarBand& band)
{
    const TToolbarSettings& settings = GetToolbarManager().Settings(band.FilledStyle());
    // The contextual bars now showing are carried over, since the settings alone cannot tell the
    // context.
    const uint32_t visible = BandVisibleMask(settings, band.VisibleMask() & ContextualBarsMask);
    if (band.AtSide())
        band.FillSide(settings, visible);
    else
        band.Fill(settings, visible, band.Width());
}

} // namespace shell
