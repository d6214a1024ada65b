#pragma once

#include "platform/settings/OptionFlags.h"
#include "platform/ui/WindowState.h"

#include "host/base/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// The number of optional messages whose answers the options keep.
constexpr size_t OptionalMessageCount = 46;

/// The options of section "General".
struct TGeneralOptions {
    int32_t RunCount = 0;
    int32_t LastChkForUpd = 0;
    uint32_t Flags = 0x250139F0;
    uint32_t FlagsDOn = 0x7FFFFFFF;
    uint32_t FlagsDOff = 0;
    std::array<uint8_t, 4> ODlgData{1, 2, 75, 75};
    std::u16string FavSubfolder;
    uint8_t SaveSelAsFmt = 0; ///< a writable format code, stored by name
    std::array<uint8_t, 4> OSDlgData{8, 8, 1, 3};
    std::string SavePicTmplt = "Image%s%s";
    std::u16string DocTemplate;
    std::u16string ImportStylesFile;
    std::array<uint8_t, 4> CBCats{255, 255};
    std::u16string InsSymbolFont;
    int32_t InsSymbolChar = 32;
    int32_t FntScale = 200;
    int32_t HiliteCol = 0xFFFF;
    int32_t FontCol = 255;
    std::u16string IndexInstr = u"INDEX";
    host::TRect HelpWindow; ///< normal rectangle of the help window
    bool HelpWindowMaximized = true;
    int32_t DefBulList = 0;
    int32_t DefNumList = 0;
    int32_t DefOutlList = 0;
    std::u16string LastBulPic;
    uint8_t NoteKind = 1; ///< 1 footnote, 2 endnote (stored one lower)
    std::u16string FtnCustomMarkFont = u"Wingdings";
    int32_t FtnCustMarkSymb = 61569;
    int32_t SideBySideZoom = 100;
    uint8_t SideBySideZoomKind = 2;
    uint8_t NavObjType = 4;
    std::array<uint8_t, 4> TblData{5, 2, 1};
    int32_t InsTableRows = 5;
    int32_t TableToTextCellSep = 2;
    int32_t WritingTarget = 500;
    uint8_t WritingTargetType = 2;
    std::string HRProps = "{\\sp{\\sn fillColor}{\\sv 8421504}}{\\sp{\\sn alignHR}{\\sv 1}}";
    std::array<uint8_t, 8> DropCapProps{1, 3, 0, 0, 0, 0, 0, 0};
    std::u16string DropCapFont;
    std::string SavedSearches;
    std::vector<std::u16string> BatchFindReplace; ///< "BFR", kept sorted

    uint8_t Measurements = 0; ///< a `model::MeasureUnit`
    int32_t Histories = 10;
    std::vector<int32_t> FontSizes; ///< half-points, sorted
    std::u16string UserName;
    int32_t SCFlags = 0x1F0;
    std::array<uint8_t, 4> InsPgNum{1, 2, 1};
    uint8_t TxtRender = 4;
    uint8_t KAccels = 0;
    std::u16string Toc;
    std::u16string TocTempl;
    std::array<uint8_t, OptionalMessageCount> OptionalMessageAnswers{};
    std::vector<std::u16string> FavFonts;   ///< sorted
    std::vector<std::u16string> FavSymbols; ///< "font name, tab, character code" each
    std::string ListGallery;                ///< "ListGallery_Fr" as read
};

/// Section "DefDocTemplates": the format of new documents and a template per writable format.
struct TDefDocTemplates {
    uint8_t DefDocFmt = 0;
    /// RTF, DOC, DOCX, COD, TXT.
    std::array<std::u16string, 5> Templates{u"Normal.rtf", u"Normal.rtf", u"Normal.rtf", u"Normal.rtf",
                                            u"Brouillon.rtf"};
};

/// The control boards' widths beyond their least width ("CB_cx": the first board's in the low 16 bits,
/// the second's in the high ones): room for the find page's scopes in the interface font.
constexpr int32_t DefaultBoardExtraWidths = 72 | (72 << 16);

/// Section "View".
struct TViewOptions {
    uint32_t Flags = 0xA326;
    uint8_t FldShading = 2;
    std::array<uint8_t, 4> Toolbars{1, 0, 0};
    std::array<uint8_t, 4> DocBar{1, 2, 1};
    int32_t DocBarWidth = 120;
    int32_t SBarPanels3 = 0xFC075;
    std::array<uint8_t, 4> ControlBoard{1, 0}; ///< shown, alignment (2: two boards)
    int32_t CBcx = DefaultBoardExtraWidths;
    int32_t CBTab = 0;
    int32_t DisCBTabs = 0;
    int32_t CBTabs2 = 0;
    int32_t DocMapLvls = 8;
    uint8_t LstManType = 3;
    uint8_t FSGui = 128;
    int32_t DefZoom = 0;
    int32_t Spotlight = 201;
    int32_t SpotlightH = 72;
};

/// Section "Edit".
struct TEditOptions {
    uint32_t Flags = 0x20D5BF;
    int32_t HLinkULine = 0;
    int32_t HLinkColor = 0xFF0000;
    int32_t SuggAddedLength = 2;
    std::array<uint8_t, 4> CaretFlags{0, 0, 5, 1};
    int32_t CaretCol = 0;
    int32_t CaretOvrCol = 255;
    int32_t CaretIndCol = 65280;
    uint8_t ColH = 0;
    uint8_t ClipFmts = 0;
    int32_t MargBellArea = 720;
};

/// Section "LoadSave".
struct TLoadSaveOptions {
    uint32_t Flags = 0x5AB3;
    std::u16string DocsToReload;
    std::u16string ReloadDocToActivate;
    std::string DocWndPlacement;
    std::vector<std::u16string> Paths; ///< default folder per purpose (empty: the built-in one)
    std::u16string BackupFolder;
    int32_t BackupMaxFiles = 5;
    int32_t BackupMinDiff = 2;
    int32_t BackupAutoRemoveAfter = 120;
    int32_t AutoSave = 3;
    uint8_t ReuseEncPass = 0;
    uint8_t EbookMargUnit = 2;
    std::array<std::string, 4> EbookMargins{"0.5", "0.5", "0.5", "0.5"}; ///< left, right, top, bottom
    uint8_t EbookFntSave = 1;
    std::u16string EbookFntEmbedEx;
    std::string KindlegenCmdline = "\"%1\"";
    std::u16string EbookLastSavedDoc;
    std::string BatConvDestFmt;
    int32_t TxtEncoding = -1;
    uint8_t TxtLineEnd = 2; ///< LF, the line end of the desktop's text files
};

/// Section "Envelopes"; lengths in twips.
struct TEnvelopeOptions {
    std::u16string LastAddrBook;
    std::u16string LastAddr;
    std::vector<std::u16string> CsvNames;
    std::string CsvTemplate;
    std::array<uint8_t, 4> Flags{0, 5, 0};
    std::u16string RetAddr;
    int32_t Width = 9184;
    int32_t Height = 6463;
    int32_t DaLeft = 4000;
    int32_t DaTop = 5000;
    int32_t RaLeft = 1000;
    int32_t RaTop = 1000;
    std::string AddrFont;
    std::u16string AddressBookFolder; ///< computed: the user folder + "Carnets d'adresses/"
};

/// Section "Print".
struct TPrintOptions {
    uint8_t Flags = 5;
    std::string PrnDuplexInfoEx;
    int32_t BookletSize = 2147483647; ///< 2147483647: no booklet
};

/// Section "SaveAsWeb".
struct TSaveAsWebOptions {
    bool SepFldr = true;
    int32_t BkClr = int32_t(0x80000000);
    std::u16string BkImg;
};

/// Section "ClipLib".
struct TClipLibraryOptions {
    uint8_t Flags = 3;
    std::u16string RecentClip;
    std::u16string AddTextClipRecentFolder;
    std::u16string AddGraphicClipRecentFolder = u"Images";
    std::u16string ClipFolder; ///< computed: the user folder + "Collections d'inserts/"
};

/// Section "Autocorrect": the options the holder keeps.
struct TAutocorrectOptions {
    int32_t Flags = 7167;
    std::vector<std::u16string> FileExts; ///< sorted
};

/// Section "OverusedWords".
struct TOverusedWordsOptions {
    uint8_t Flags = 91;
    int32_t MinDistance = 15;
    int32_t SentSize = 25;
    std::vector<uint8_t> CustomData; ///< kept packed until the language tools unpack it
};

/// Section "FindReplace": state of the find and replace window.
struct TFindReplaceOptions {
    uint8_t Size = 0;
    uint8_t FindTextFlags = 0;
    std::vector<std::u16string> FindHistory;
    std::vector<std::u16string> ReplaceHistory;
};

/// Section "ColorScheme" besides the colour modes.
struct TColorOptions {
    std::vector<uint32_t> Palette; ///< the automatic colour 0xFF000000 first
    int32_t MoreCols = 0;
    std::array<uint8_t, 64> CustomColors; ///< 16 colours of the colour dialog, 0xFF where unset
    TColorOptions() { CustomColors.fill(0xFF); }
};

/// One set of view controls: rulers, scroll bars, status bar, mouse mode.
struct TViewControls {
    uint8_t HorizontalRuler = 0;
    uint8_t VerticalRuler = 0;
    uint8_t ScrollBars = 3; ///< bit 0 horizontal, bit 1 vertical
    uint8_t StatusBar = 1;
    uint8_t MouseMode = 0;
    friend bool operator==(const TViewControls&, const TViewControls&) = default;
};

/// The main window's placement: its normal rectangle and its state.
struct TMainWindowPlacement {
    TWindowState State = TWindowState::wsMaximized;
    host::TRect Normal;
};

/// The options that dialogs copy and copy back: references to the global
/// General, View, Edit and LoadSave records in the live set; owned copies in a
/// working set.
struct TGlobalDynamicOptions {
    TGeneralOptions* General = nullptr;
    TDefDocTemplates DefDocTemplates;
    bool NewDocMaximize = true;
    int32_t NewDocIndex = 1;
    uint8_t ViewMode = 0;
    uint8_t ViewModeTXT = 2;
    TViewOptions* View = nullptr;
    TEditOptions* Edit = nullptr;
    TLoadSaveOptions* LoadSave = nullptr;

    /// The records of a working set (empty in the live set).
    std::unique_ptr<TGeneralOptions> OwnedGeneral;
    std::unique_ptr<TViewOptions> OwnedView;
    std::unique_ptr<TEditOptions> OwnedEdit;
    std::unique_ptr<TLoadSaveOptions> OwnedLoadSave;
};

/// Deep copy; the first copy into an empty set gives it records of its own.
void CopyOptionSet(const TGlobalDynamicOptions& from, TGlobalDynamicOptions& to);

/// The global records (one each, for the whole run).
TGeneralOptions& GeneralOptions();
TViewOptions& ViewOptions();
TEditOptions& EditOptions();
TLoadSaveOptions& LoadSaveOptions();
TEnvelopeOptions& EnvelopeOptions();
TPrintOptions& PrintOptions();
TSaveAsWebOptions& SaveAsWebOptions();
TClipLibraryOptions& ClipLibraryOptions();
/// The live option set: its references point at the global records.
TGlobalDynamicOptions& LiveOptions();
/// Puts every global record back to its built-in values (tests, and before loading).
void ResetOptionRecords();

/// The names of the document formats by code, and the formats the program can write.
const char* FormatName(uint8_t formatCode);
/// The code of a format name, or -1.
int FormatCodeOf(std::string_view name);
bool IsWritableFormat(uint8_t formatCode);

/// The 72 colours of the colour menus' default palette (red in the low byte).
const std::vector<uint32_t>& DefaultPaletteColors();

/// The 16 default font sizes in half-points.
const std::vector<int32_t>& DefaultFontSizes();

} // namespace platform
