#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class TOptionsHolder;
class TSettingsStorage;
struct TColorMode;

/// Places in the settings file where another subsystem reads or writes keys of
/// its own, in file order.
enum class TSettingsPlace : uint8_t {
    GeneralHotKeys,       ///< "General": the hot-key data and favourite symbols (application shell)
    GeneralFormatPalette, ///< "General": the format palette (search and clip library)
    GeneralCommandBars,   ///< "General": "Toolbars", "ToolbarsClassic" (application shell)
    AfterPrint,           ///< the language manager's own sections (language tools)
    AfterAutocorrect,     ///< the autocorrection manager's own sections (language tools)
    AfterDateTime,        ///< hyphenation (language tools), then the sound settings (application shell)
};

/// A subsystem above the options that keeps state in the options or in the
/// settings file: the application shell (main window, document dispatcher,
/// command bars, hot keys, sounds), the language tools and the search and clip
/// library install one each in the platform layer's registry at start-up. Every
/// peer hears every call and acts on what belongs to it; tests install fakes
/// that record the calls.
class TOptionsPeer {
public:
    virtual ~TOptionsPeer();

    /// Every option was read: take over the values that the peer's objects use.
    /// The application shell: the main window's placement (`MainWindow`), its
    /// file dialogs' filter indexes ("OSDlgData"), dropped files (edit flag bit 0),
    /// the find and replace window (`FindReplace`), the documents to reopen
    /// (load-save flag bit 6), the favourite symbols. The model's word delimiters
    /// and the font manager's favourites are set by the holder itself.
    virtual void OptionsLoaded(TOptionsHolder& holder) = 0;
    /// The options are about to be written: put the live state into the records.
    /// The application shell: `MainWindow` (the normal rectangle in screen
    /// coordinates and the state at exit), whether new documents are maximised,
    /// the clip collector's bit of the view flags (ViewFlags::CollectorShown), `OpenDocuments` and
    /// `DocumentsSideBySide`, the find and replace histories, the symbol window's
    /// font and character, the favourite symbols, the list gallery as RTF; the
    /// language tools: the overused-word data when they unpacked it.
    virtual void CollectOptions(TOptionsHolder& holder) = 0;
    /// A dialog changed the options: refresh what shows them.
    virtual void OptionsApplied(TOptionsHolder& holder) = 0;
    /// Reads the peer's own keys at a place while the options load (the store's
    /// current key is that of the place).
    virtual void ReadSettings(TSettingsStorage& store, TSettingsPlace place) = 0;
    /// Writes the peer's own keys at a place of the new settings file.
    virtual void WriteSettings(TSettingsStorage& store, TSettingsPlace place) = 0;
    /// Runs a command (the mouse tools: MouseNormal + n).
    virtual void ExecuteCommand(int command) = 0;
    /// A colour mode became current: its scheme feeds the interface palette.
    virtual void ColorModeSelected(const TColorMode& mode) = 0;
    /// A document's pages are painted with this mode's palette, or with the fixed
    /// default palette when `mode` is null (print preview).
    virtual void DocumentPaletteSelected(const TColorMode* mode) = 0;
    /// The colour mode was applied: everything painted with it is refreshed.
    virtual void ColorModeApplied() = 0;
    /// The history lengths were applied: the recent-file menu (when it changed)
    /// and the clipboard collector's history (trimmed to `length`, or cleared when
    /// `length` is 0) follow.
    virtual void HistoriesTrimmed(bool recentFilesChanged, int clipboardHistoryLength) = 0;
    /// The command bars' stored custom colour, for settings of 1.3.6.999 or older.
    virtual std::optional<uint32_t> LegacyInterfaceColor() = 0;
};

/// Calls `call` on every installed peer, in installation order.
template <typename TCall> void ForEachOptionsPeer(TCall&& call);

namespace options_detail {
TOptionsPeer* const* Peers(size_t* count);
}

template <typename TCall> void ForEachOptionsPeer(TCall&& call)
{
    size_t count = 0;
    TOptionsPeer* const* peers = options_detail::Peers(&count);
    for (size_t i = 0; i < count; ++i)
        call(*peers[i]);
}

} // namespace platform
