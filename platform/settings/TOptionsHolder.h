#pragma once

#include "platform/settings/DateTimeFormats.h"
#include "platform/settings/DocumentMemory.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TFileList.h"

#include "host/base/Geometry.h"
#include "host/base/TResult.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace layout {
struct TCaretOptions;
}

namespace platform {

class TSettingsStorage;
struct TKeyContext;

/// What the options need to know of the desktop besides the screen size and
/// resolution of the environment (ScreenWidth, ScreenHeight, ScreenPixelsPerInch):
/// the monitors' rectangles and the main window's least size. The application
/// shell keeps them current.
struct TScreenFacts {
    std::vector<host::TRect> Monitors; ///< empty: one monitor of the screen size
    int32_t MainWindowMinWidth = 400;
    int32_t MainWindowMinHeight = 300;
};

/// An open document as the settings remember it at exit.
struct TOpenDocumentState {
    std::u16string Path;
    host::TRect Window;
    bool Active = false;
};

/// The one object that holds the options and the store they come from. It
/// chooses the store, loads every option at start-up, hands the values to the
/// subsystems that use them (through the installed option peers) and writes all
/// options into a fresh settings file in one pass at exit.
class TOptionsHolder {
public:
    TOptionsHolder();
    ~TOptionsHolder();
    TOptionsHolder(const TOptionsHolder&) = delete;
    TOptionsHolder& operator=(const TOptionsHolder&) = delete;

    /// The store chosen on the first call: the null store with "DontLoadSettings";
    /// the settings file (the switch "SettingsFileName" or "Corvalen.ini") when it
    /// exists; else the registry store of an older installation when its key
    /// exists (never on Linux), else the null store.
    TSettingsStorage& GetStorage();
    /// Replaces the store (tests, and a fresh start after importing settings).
    void SetStorage(std::unique_ptr<TSettingsStorage> storage);
    /// The settings file of this run: the value of "SettingsFileName", else
    /// "Corvalen.ini", resolved in the application-data folder.
    std::u16string SettingsFileName() const;

    /// Reads every option from the store (once, at start-up), then tells the peers.
    void LoadOptions();
    /// At exit, unless "DontSaveSettings": writes the live options to the settings
    /// file. A failure is reported to the user once and returned.
    host::TStatus SaveOptions();
    /// Writes a whole settings file from an option set (also for an exported copy).
    host::TStatus WriteOptionsFile(TGlobalDynamicOptions& set, const std::u16string& fileName);

    /// After a dialog copied its working set back: colour mode, history lengths,
    /// and the peers refresh what shows the options.
    void ApplyOptions();
    /// Trims the five file lists to the history length.
    void ApplyHistoryLengths();
    /// Copies rulers, scroll bars and status bar into the live view state, and
    /// runs the mouse tool command MouseNormal + n when the mouse mode changes.
    void ApplyViewControls(const TViewControls& controls);
    /// The view controls that apply to a document: those of print preview while
    /// it is previewed, else those of normal editing.
    const TViewControls& GetViewControlsFor(bool printPreview) const;
    void ApplyViewModeSettings(bool printPreview) { ApplyViewControls(GetViewControlsFor(printPreview)); }
    /// The live view state (what the rulers, bars and mouse show now).
    const TViewControls& LiveViewState() const { return m_liveView; }
    /// The mouse tool changed (the command of the tool tells it).
    void SetMouseMode(uint8_t mode) { m_liveView.MouseMode = mode; }
    /// Before saving: when the active document is laid out in pages, bit 12 of
    /// the view flags takes that document's own page-view choice.
    void SyncPageViewFlag(bool activeDocumentInPages, bool pageViewChoice);

    /// "_<W>x<H>": the key suffix of the main window placement for the current
    /// screen size (the size of the monitor that holds the main window).
    std::string ScreenSizeSuffix() const;
    /// The table-of-contents instruction of new tables of contents.
    static std::u16string DefaultTocInstruction();

    TScreenFacts Screen;
    /// Set once imported settings replaced the settings file: the options of this run are not
    /// written over it at exit.
    bool KeepSettingsFile = false;
    /// Bit 0 while the settings file is written; bit 1 once the overused-word data were unpacked.
    uint8_t HolderFlags = 0;
    int32_t PreviewZoom = 100;
    uint8_t PreviewZoomKind = 4;
    /// 0 normal editing ("Ctrls" of "View"), 1 print preview ("Ctrls" and "MouseMode" of "Preview").
    std::array<TViewControls, 2> ViewControls;
    TMainWindowPlacement MainWindow;
    TFindReplaceOptions FindReplace;
    TColorOptions Colors;
    TAutocorrectOptions Autocorrect;
    TOverusedWordsOptions OverusedWords;
    TDateTimeFormatInfo DateTimeFormats;
    TDocumentMemoryList EbookMeta{TDocumentMemoryList::TKind::EbookMeta};
    TDocumentMemoryList WritingData{TDocumentMemoryList::TKind::WritingData};
    /// Known endings of internet domains, sorted.
    std::vector<std::u16string> DomainEndings;
    TFileList DocPaths{TFileList::TKind::Folders};
    TFileList PicPaths{TFileList::TKind::Folders};
    TFileList RecentDocs{TFileList::TKind::Files};
    TFileList InsertDocs{TFileList::TKind::Files};
    TFileList InsertPics{TFileList::TKind::Files};
    /// Filled by the application shell before writing: the open documents, and
    /// whether their windows are shown maximised or side by side.
    std::vector<TOpenDocumentState> OpenDocuments;
    bool DocumentsSideBySide = false;

private:
    void ChooseStorage();
    /// Hands the options that the model and the drawing layer keep to them.
    void PushOptionsDown();
    void LoadSection(TSettingsStorage& store, TKeyContext& context, int section);
    void WriteSections(TSettingsStorage& store, TKeyContext& context);

    std::unique_ptr<TSettingsStorage> m_storage;
    TViewControls m_liveView;
};

/// The caret options as the caret is drawn with them: widths, colours (0 and white stored give the
/// inverting caret), the dots and their size, and whether the caret slants in italic text.
void PushCaretOptions(const TEditOptions& edit, bool italic, layout::TCaretOptions& caret);

/// Builds the built-in colour modes and the holder with its lists (once, at start-up).
void CreateOptionsHolder();
/// Frees the holder and its store at exit.
void FreeOptionsHolder();
/// The holder; made on first use when CreateOptionsHolder was not called.
TOptionsHolder& GetOptionsHolder();

} // namespace platform
