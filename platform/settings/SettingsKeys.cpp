/*
 * Maps the named values of the settings store to fields in memory through one constant table, and
 * reads or writes them a section at a time. Each row gives a key's section, name, type, default,
 * limits and flags, with a small function that finds its field from a TKeyContext. ReadSectionKeys
 * and WriteSectionKeys walk the table and pass the rows of one section to ReadSettingsKey and
 * WriteSettingsKey, which choose the store call by type. Rows flagged OwnStep are passed over
 * there and are left to the caller, who can look them up with SettingsKey. The store calls get a
 * key name but no section, so the store must already stand at the right section before a walk
 * begins.
 */
#include "platform/settings/SettingsKeys.h"

#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/SystemHelpers.h"

#include "graphics/Canvas.h"
#include "graphics/Environment.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"

#include <algorithm>
#include <cassert>
#include <array>

namespace platform {
using namespace graphics;

using S = TSettingsSection;
using T = TKeyType;
using R = TDefaultRule;
namespace K = KeyFlags;

// Indexed by the numeric value of TSettingsSection, so the order here must follow the enum. The
// first two entries are equal because General and GeneralSecond share one section in the current
// layout.
static const char* const SectionNames[] = {
    "General",      "General",  "DefDocTemplates", "Envelopes",   "MainWnd",
    "NewDocParams", "Preview",  "FindReplace",     "View",        "Edit",
    "LoadSave",     "Print",    "ColorScheme",     "Autocorrect", "SaveAsWeb",
    "ClipLib",      "DateTime", "OverusedWords",
};

// Gives the name under which a section is stored. The old layout differs for three sections; the
// others fall through to the table. The returned text is a literal, so the caller neither frees it
// nor needs to copy it.
const char* SectionName(TSettingsSection section, bool oldLayout)
{
    // GeneralSecond has no case here and stays "General" in the old layout too. That is why the
    // two halves are separate enum values: the old layout keeps the first half under "Internal"
    // and the second under "General".
    if (oldLayout) {
        if (section == S::General)
            return "Internal";
        if (section == S::Envelopes)
            return "Internal\\Envelopes";
        if (section == S::FindReplace)
            return "Internal\\FindReplace";
    }
    // The index is not checked, so the section must be one of the 18 values that have a name in
    // SectionNames.
    return SectionNames[size_t(section)];
}

// Limits for keys that may hold any 32-bit value, such as flag words and colours. They are 64 bits
// wide like the builders' parameters, and ReadSettingsKey narrows them back to int32_t without
// loss.
static constexpr int64_t IntMin = INT32_MIN;
// Also used alone as an upper limit where only negative values are ruled out, as for
// "DocBarWidth", which runs from 0 to IntMax.
static constexpr int64_t IntMax = INT32_MAX;

// Builds a row whose field must be an int32_t, since the read and write steps cast to that type.
// With a rule other than Fixed, KeyDefault computes the default and the def given here is not
// used: "hlpwnd_x1" passes 0 but defaults to a tenth of the screen width.
static constexpr TSettingsKey Int(S section, const char* name, int64_t def, int64_t min, int64_t max,
                                  uint8_t flags, void* (*field)(TKeyContext&), R rule = R::Fixed)
{
    // The values are positional, so their order must match the members of TSettingsKey. The 0
    // after the flags is the byte count, which only Bytes rows fill, and nullptr stands for the
    // text default that a numeric row does not have.
    return {section, name, T::Int, flags, 0, def, min, max, nullptr, rule, field};
}

// Like Int, but the field is a single uint8_t. The value passes through the same integer calls of
// the store and is narrowed afterwards, so min and max must stay within 0 to 255.
static constexpr TSettingsKey Byte(S section, const char* name, int64_t def, int64_t min, int64_t max,
                                   uint8_t flags, void* (*field)(TKeyContext&))
{
    // The rule is set to Fixed, so a byte key cannot have a computed default through this builder.
    return {section, name, T::Byte, flags, 0, def, min, max, nullptr, R::Fixed, field};
}

// Builds a row for a bool field. The default is kept as 1 or 0 in the numeric member and turned
// back with a comparison to zero when the key is read or written.
static constexpr TSettingsKey Bool(S section, const char* name, bool def, uint8_t flags,
                                   void* (*field)(TKeyContext&))
{
    // The limits 0 and 1 only complete the row; reading a Bool key passes the store the default
    // and no limits.
    return {section, name, T::Bool, flags, 0, def ? 1 : 0, 0, 1, nullptr, R::Fixed, field};
}

// Builds a row for up to four small values held together. The field must be a std::array of four
// uint8_t even when count is smaller, and count must not exceed 4, because spans of that length
// are laid over the array. Default and limits are packed with Pack, one byte for each value.
static constexpr TSettingsKey Bytes(S section, const char* name, uint8_t count, uint32_t def, uint32_t min,
                                    uint32_t max, uint8_t flags, void* (*field)(TKeyContext&))
{
    // Widening from uint32_t to the 64-bit members keeps the packed value positive even when its
    // highest byte is 128 or more, and the later cast to uint32_t gives the same bits back.
    return {section, name, T::Bytes, flags, count, def, min, max, nullptr, R::Fixed, field};
}

// Builds a row for the text-like types. The type fixes what the field must be: std::string for
// String and Long, std::u16string for Wide and Path, a vector of std::u16string for Lines, and a
// vector of bytes for Hex. The numeric default and limits are left at 0.
static constexpr TSettingsKey Text(S section, const char* name, TKeyType type, const char* def, uint8_t flags,
                                   void* (*field)(TKeyContext&), R rule = R::Fixed)
{
    return {section, name, type, flags, 0, 0, 0, 0, def, rule, field};
}

// clang-format off
#define FIELD(expr) []([[maybe_unused]] TKeyContext& c) -> void* { return &(expr); }
// The lambda captures nothing, so it converts to the plain function pointer a row holds. The
// expression is evaluated at each call, not when the table is built, so c.Set.General must refer
// to an object whenever such a row is read or written.
#define GEN(member) FIELD(c.Set.General->member)
#define VIEW(member) FIELD(c.Set.View->member)
#define EDIT(member) FIELD(c.Set.Edit->member)
#define LS(member) FIELD(c.Set.LoadSave->member)
// Finds the field through EnvelopeOptions() and not through the context, so these keys act on the
// same options whichever context is passed. The context parameter stays unused here, which FIELD
// allows with maybe_unused.
#define ENV(member) FIELD(EnvelopeOptions().member)
// The null result makes ReadSettingsKey and WriteSettingsKey return without touching the store.
// Such a row still supplies the name, default and limits to the step that handles the key.
#define NONE [](TKeyContext&) -> void* { return nullptr; }
// clang-format on

// Bytes keys give their defaults and ranges packed, byte 0 lowest.
static constexpr uint32_t Pack(uint8_t b0, uint8_t b1 = 0, uint8_t b2 = 0, uint8_t b3 = 0)
{
    // Each byte is widened before its shift, because a uint8_t would otherwise be promoted to a
    // signed int and a high byte of 128 or more would not fit after a shift by 24. Example:
    // Pack(1, 2, 75, 75) gives 0x4B4B0201.
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

// A key whose field is held in another form than the key stores (a format code
// stored by name, a list of sizes, packed answers...) has no field: its own
// read and write steps convert it, and a generic read or write skips it.
static const TSettingsKey Keys[] = {
    // "General", first part ("Internal" in the old layout).
    Int(S::General, "RunCount", 0, IntMin, IntMax, K::Always | K::OwnStep, GEN(RunCount)),
    Int(S::General, "LastChkForUpd", 0, IntMin, IntMax, K::Always, GEN(LastChkForUpd), R::Today),
    Int(S::General, "Flags", 0x250139F0, IntMin, IntMax, K::Always | K::OwnStep, GEN(Flags)),
    Int(S::General, "FlagsDOn", 0x7FFFFFFF, IntMin, IntMax, 0, GEN(FlagsDOn)),
    Int(S::General, "FlagsDOff", 0, IntMin, IntMax, 0, GEN(FlagsDOff)),
    Bytes(S::General, "ODlgData", 4, Pack(1, 2, 75, 75), Pack(0, 0, 0, 0), Pack(3, 3, 95, 95), 0,
          GEN(ODlgData)),
    Text(S::General, "FavSubfolder", T::Wide, "", 0, GEN(FavSubfolder)),
    Text(S::General, "SaveSelAsFmt", T::String, "RTF", K::Always | K::OwnStep, NONE),
    Bytes(S::General, "OSDlgData", 4, Pack(8, 8, 1, 3), Pack(1, 1, 1, 1), Pack(9, 9, 7, 10), 0,
          GEN(OSDlgData)),
    Text(S::General, "SavePicTmplt", T::String, "Image%s%s", 0, GEN(SavePicTmplt)),
    Text(S::General, "DocTemplate", T::Wide, "", 0, GEN(DocTemplate)),
    Text(S::General, "ImportStylesFile", T::Path, "", 0, GEN(ImportStylesFile)),
    Bytes(S::General, "CBCats", 2, Pack(255, 255), Pack(0, 0), Pack(255, 255), 0, GEN(CBCats)),
    Text(S::General, "InsSymbol_Font", T::Wide, "", K::OwnStep, GEN(InsSymbolFont)),
    Int(S::General, "InsSymbol_Char", 32, 32, 65535, 0, GEN(InsSymbolChar)),
    Int(S::General, "FntScale", 200, 1, 1000, 0, GEN(FntScale)),
    Int(S::General, "HiliteCol", 0xFFFF, IntMin, IntMax, 0, GEN(HiliteCol)),
    Int(S::General, "FontCol", 255, IntMin, IntMax, 0, GEN(FontCol)),
    Text(S::General, "INDEX_Instr", T::Wide, "INDEX", 0, GEN(IndexInstr)),
    Int(S::General, "hlpwnd_x1", 0, IntMin, IntMax, K::Always, GEN(HelpWindow.Left), R::ScreenWidthTenth),
    Int(S::General, "hlpwnd_y1", 0, IntMin, IntMax, K::Always, GEN(HelpWindow.Top), R::ScreenHeight18th),
    Int(S::General, "hlpwnd_x2", 0, IntMin, IntMax, K::Always, GEN(HelpWindow.Right), R::ScreenWidth9Tenths),
    Int(S::General, "hlpwnd_y2", 0, IntMin, IntMax, K::Always, GEN(HelpWindow.Bottom),
        R::ScreenHeight17_18ths),
    Bool(S::General, "hlpwnd_max", true, K::Always, GEN(HelpWindowMaximized)),
    Int(S::General, "DefBulList_Fr", 0, 0, IntMax, 0, GEN(DefBulList)),
    Int(S::General, "DefNumList_Fr", 0, 0, IntMax, 0, GEN(DefNumList)),
    Int(S::General, "DefOutlList_Fr", 0, 0, IntMax, 0, GEN(DefOutlList)),
    Text(S::General, "LastBulPic", T::Path, "", 0, GEN(LastBulPic)),
    Bool(S::General, "NoteKind", false, K::OwnStep, NONE),
    Text(S::General, "Ftn_CustomMarkFont", T::Wide, "Wingdings", 0, GEN(FtnCustomMarkFont)),
    Int(S::General, "Ftn_CustMarkSymb", 61569, 32, 65535, 0, GEN(FtnCustMarkSymb)),
    Int(S::General, "SideBySide_Zoom", 100, 10, 500, 0, GEN(SideBySideZoom)),
    Byte(S::General, "SideBySide_ZoomKind", 2, 0, 4, 0, GEN(SideBySideZoomKind)),
    Byte(S::General, "NavObjType", 4, 0, 10, 0, GEN(NavObjType)),
    Bytes(S::General, "TblData", 3, Pack(5, 2, 1), Pack(1, 1, 1), Pack(63, 63, 63), 0, GEN(TblData)),
    Int(S::General, "InsTableRows", 5, 1, 16384, 0, GEN(InsTableRows)),
    Int(S::General, "TableToText_CellSep", 2, 0, 255, 0, GEN(TableToTextCellSep)),
    Int(S::General, "WritingTarget", 500, 10, 1000000, 0, GEN(WritingTarget)),
    Byte(S::General, "WritingTargetType", 2, 0, 2, 0, GEN(WritingTargetType)),
    Text(S::General, "HRProps", T::String, "{\\sp{\\sn fillColor}{\\sv 8421504}}{\\sp{\\sn alignHR}{\\sv 1}}",
         0, GEN(HRProps)),
    Text(S::General, "DropCapProps", T::Hex, "0103000000000000", K::OwnStep, NONE),
    Text(S::General, "DropCapFont", T::Wide, "", 0, GEN(DropCapFont)),
    Text(S::General, "SavedSearches", T::Long, "", 0, GEN(SavedSearches)),
    Text(S::General, "BFR", T::Lines, "", K::Sorted, GEN(BatchFindReplace)),

    // "General", second part.
    Byte(S::GeneralSecond, "Measurements", 255, 0, 4, K::Always | K::OwnStep, GEN(Measurements)),
    Int(S::GeneralSecond, "Histories", 10, 0, 30, 0, GEN(Histories)),
    Text(S::GeneralSecond, "FontSizes", T::Hex, "", K::OwnStep, NONE),
    Text(S::GeneralSecond, "UsrName", T::Wide, "", K::Always, GEN(UserName), R::UserName),
    Int(S::GeneralSecond, "SCFlags", 0x1F0, 0, 65535, K::OwnStep, GEN(SCFlags)),
    Bytes(S::GeneralSecond, "InsPgNum", 3, Pack(1, 2, 1), Pack(0, 0, 0), Pack(1, 4, 1), 0, GEN(InsPgNum)),
    Byte(S::GeneralSecond, "TxtRender", 4, 0, 4, 0, GEN(TxtRender)),
    Byte(S::GeneralSecond, "KAccels", 0, 0, 2, 0, GEN(KAccels)),
    Text(S::GeneralSecond, "TOC", T::Wide, "", 0, GEN(Toc), R::TocInstruction),
    Text(S::GeneralSecond, "TocTempl", T::Wide, "", 0, GEN(TocTempl)),
    Text(S::GeneralSecond, "OptMsg", T::Hex, "", K::OwnStep, NONE),
    Text(S::GeneralSecond, "FavFonts", T::Lines, "Arial||Calibri||Times New Roman||Verdana",
         K::Sorted | K::OwnStep, GEN(FavFonts)),
    Text(S::GeneralSecond, "FavSymbols", T::Lines, "", K::LongLines, GEN(FavSymbols)),
    Text(S::GeneralSecond, "EbookMeta", T::Hex, "", K::OwnStep, NONE),
    Text(S::GeneralSecond, "WritingData", T::Hex, "", K::OwnStep, NONE),
    Text(S::GeneralSecond, "ListGallery_Fr", T::String, "", K::OwnStep, GEN(ListGallery)),

    // "DefDocTemplates".
    Text(S::DefDocTemplates, "DefDocFmt", T::String, "RTF", K::OwnStep, NONE),
    Text(S::DefDocTemplates, "Template_RTF", T::Wide, "Normal.rtf", 0,
         FIELD(c.Set.DefDocTemplates.Templates[0])),
    Text(S::DefDocTemplates, "Template_DOC", T::Wide, "Normal.rtf", 0,
         FIELD(c.Set.DefDocTemplates.Templates[1])),
    Text(S::DefDocTemplates, "Template_DOCX", T::Wide, "Normal.rtf", 0,
         FIELD(c.Set.DefDocTemplates.Templates[2])),
    Text(S::DefDocTemplates, "Template_COD", T::Wide, "Normal.rtf", 0,
         FIELD(c.Set.DefDocTemplates.Templates[3])),
    Text(S::DefDocTemplates, "Template_TXT", T::Wide, "Brouillon.rtf", 0,
         FIELD(c.Set.DefDocTemplates.Templates[4])),

    // "Envelopes" ("Internal\Envelopes" in the old layout); lengths in twips.
    Text(S::Envelopes, "LastAddrBook", T::Path, "", 0, ENV(LastAddrBook)),
    Text(S::Envelopes, "LastAddr", T::Wide, "", 0, ENV(LastAddr)),
    Text(S::Envelopes, "CSVNames", T::Lines, "", 0, ENV(CsvNames)),
    Text(S::Envelopes, "CSVTemplate", T::String, "", 0, ENV(CsvTemplate)),
    Bytes(S::Envelopes, "Flags", 3, Pack(0, 5, 0), Pack(0, 0, 0), Pack(1, 5, 1), 0, ENV(Flags)),
    Text(S::Envelopes, "RetAddr", T::Wide, "", 0, ENV(RetAddr)),
    Int(S::Envelopes, "Width", 9184, 1440, 31680, 0, ENV(Width)),
    Int(S::Envelopes, "Height", 6463, 1440, 31680, 0, ENV(Height)),
    Int(S::Envelopes, "DA_Left", 4000, 0, 8000, 0, ENV(DaLeft)),
    Int(S::Envelopes, "DA_Top", 5000, 4000, 8000, 0, ENV(DaTop)),
    Int(S::Envelopes, "RA_Left", 1000, 0, 8000, 0, ENV(RaLeft)),
    Int(S::Envelopes, "RA_Top", 1000, 0, 2000, 0, ENV(RaTop)),
    Text(S::Envelopes, "AddrFont", T::String, "", 0, ENV(AddrFont)),

    // "MainWnd": "x", "y", "cx", "cy" carry the screen-size suffix (the holder's own step).
    Byte(S::MainWnd, "State", 2, 0, 2, K::OwnStep, FIELD(c.Holder.MainWindow.State)),

    // "NewDocParams".
    Bool(S::NewDocParams, "Maximize", true, 0, FIELD(c.Set.NewDocMaximize)),
    Int(S::NewDocParams, "NewDoc_Index", 1, 1, 99, K::Always | K::OwnStep, FIELD(c.Set.NewDocIndex)),
    Byte(S::NewDocParams, "ViewMode", 0, 0, 2, 0, FIELD(c.Set.ViewMode)),
    Byte(S::NewDocParams, "ViewModeTXT", 2, 0, 2, 0, FIELD(c.Set.ViewModeTXT)),

    // "Preview".
    Int(S::Preview, "Zoom", 100, 10, 500, 0, FIELD(c.Holder.PreviewZoom)),
    Byte(S::Preview, "ZoomKind", 4, 0, 4, 0, FIELD(c.Holder.PreviewZoomKind)),
    Bytes(S::Preview, "Ctrls", 4, Pack(0, 0, 2, 1), Pack(0, 0, 0, 0), Pack(1, 1, 3, 1), K::OwnStep, NONE),
    Byte(S::Preview, "MouseMode", 3, 0, 6, 0, FIELD(c.Holder.ViewControls[1].MouseMode)),

    // "FindReplace" ("Internal\FindReplace" in the old layout).
    Byte(S::FindReplace, "Size", 0, 0, 1, 0, FIELD(c.Holder.FindReplace.Size)),
    Byte(S::FindReplace, "FindTextFlags", 0, 0, 255, 0, FIELD(c.Holder.FindReplace.FindTextFlags)),
    Int(S::FindReplace, "FindCount", 0, 0, 30, K::OwnStep, NONE),
    Int(S::FindReplace, "ReplaceCount", 0, 0, 30, K::OwnStep, NONE),

    // "View".
    Int(S::View, "Flags", 0xA326, IntMin, IntMax, K::Always | K::OwnStep, VIEW(Flags)),
    Byte(S::View, "FldShading", 2, 0, 2, 0, VIEW(FldShading)),
    Bytes(S::View, "Toolbars", 3, Pack(1, 0, 0), Pack(0, 0, 0), Pack(2, 1, 2), 0, VIEW(Toolbars)),
    Bytes(S::View, "DocBar", 3, Pack(1, 2, 1), Pack(0, 0, 1), Pack(1, 4, 5), 0, VIEW(DocBar)),
    Int(S::View, "DocBarWidth", 0, 0, IntMax, K::OwnStep, VIEW(DocBarWidth), R::DocBarWidth),
    Int(S::View, "SBarPanels3", 0xFC075, IntMin, IntMax, K::Always, VIEW(SBarPanels3)),
    Bytes(S::View, "ControlBoard", 2, Pack(1, 0), Pack(0, 0), Pack(1, 2), K::OwnStep, VIEW(ControlBoard)),
    Int(S::View, "CB_cx", DefaultBoardExtraWidths, IntMin, IntMax, 0, VIEW(CBcx)),
    Int(S::View, "CBTab", 0, IntMin, IntMax, K::Always, VIEW(CBTab)),
    Int(S::View, "DisCBTabs", 0, IntMin, IntMax, K::Always, VIEW(DisCBTabs)),
    Int(S::View, "CBTabs2", 0, IntMin, IntMax, K::Always, VIEW(CBTabs2)),
    Int(S::View, "DocMapLvls", 8, 0, 8, 0, VIEW(DocMapLvls)),
    Byte(S::View, "LstManType", 3, 0, 3, 0, VIEW(LstManType)),
    Byte(S::View, "FS_GUI", 128, 0, 255, 0, VIEW(FSGui)),
    Int(S::View, "DefZoom", 0, -4, 500, K::OwnStep, VIEW(DefZoom)),
    Int(S::View, "Spotlight", 201, IntMin, IntMax, 0, VIEW(Spotlight)),
    Int(S::View, "SpotlightH", 0, 0, IntMax, K::OwnStep, VIEW(SpotlightH), R::SpotlightHeight),
    Bytes(S::View, "Ctrls", 4, Pack(0, 0, 3, 1), Pack(0, 0, 0, 0), Pack(1, 1, 3, 1), K::OwnStep, NONE),

    // "Edit".
    Int(S::Edit, "Flags", 0x20D5BF, IntMin, IntMax, K::Always, EDIT(Flags)),
    Int(S::Edit, "HLinkULine", 0, IntMin, IntMax, 0, EDIT(HLinkULine)),
    Int(S::Edit, "HLinkColor", 0xFF0000, IntMin, IntMax, 0, EDIT(HLinkColor)),
    Int(S::Edit, "VazorUzed_SuggAddedLength", 2, 1, 20, 0, EDIT(SuggAddedLength)),
    Bytes(S::Edit, "CaretFlags", 4, Pack(0, 0, 5, 1), Pack(0, 0, 0, 0), Pack(255, 20, 20, 9), 0,
          EDIT(CaretFlags)),
    Int(S::Edit, "CaretCol", 0, IntMin, IntMax, 0, EDIT(CaretCol)),
    Int(S::Edit, "CaretOvrCol", 255, IntMin, IntMax, 0, EDIT(CaretOvrCol)),
    Int(S::Edit, "CaretIndCol", 65280, IntMin, IntMax, 0, EDIT(CaretIndCol)),
    Byte(S::Edit, "ColH", 0, 0, 2, 0, EDIT(ColH)),
    Byte(S::Edit, "ClipFmts", 0, 0, 255, K::OwnStep, EDIT(ClipFmts)),
    Int(S::Edit, "MargBellArea", 720, 0, 15840, 0, EDIT(MargBellArea)),

    // "LoadSave".
    Int(S::LoadSave, "Flags", 0x5AB3, IntMin, IntMax, K::Always, LS(Flags)),
    Text(S::LoadSave, "DocsToReload", T::Wide, "", K::OwnStep, LS(DocsToReload)),
    Text(S::LoadSave, "ReloadDoc_ToActivate", T::Path, "", K::OwnStep, LS(ReloadDocToActivate)),
    Text(S::LoadSave, "DocWndPlacement", T::String, "", K::OwnStep, LS(DocWndPlacement)),
    Text(S::LoadSave, "Paths", T::Lines, "", K::OwnStep, LS(Paths)),
    Text(S::LoadSave, "BackupFolder", T::Path, "", K::OwnStep, LS(BackupFolder), R::BackupFolder),
    Int(S::LoadSave, "Backup_MaxFiles", 5, 0, 9, 0, LS(BackupMaxFiles)),
    Int(S::LoadSave, "Backup_MinDiff", 2, 0, 16, 0, LS(BackupMinDiff)),
    Int(S::LoadSave, "Backup_AutoRemoveAfter", 120, 1, 3650, 0, LS(BackupAutoRemoveAfter)),
    Int(S::LoadSave, "AutoSave", 3, 0, 120, 0, LS(AutoSave)),
    Byte(S::LoadSave, "ReuseEncPass", 0, 0, 3, 0, LS(ReuseEncPass)),
    Byte(S::LoadSave, "EbookMargUnit", 2, 0, 5, 0, LS(EbookMargUnit)),
    Text(S::LoadSave, "EbookMargL", T::String, "0.5", 0, LS(EbookMargins[0])),
    Text(S::LoadSave, "EbookMargR", T::String, "0.5", 0, LS(EbookMargins[1])),
    Text(S::LoadSave, "EbookMargT", T::String, "0.5", 0, LS(EbookMargins[2])),
    Text(S::LoadSave, "EbookMargB", T::String, "0.5", 0, LS(EbookMargins[3])),
    Byte(S::LoadSave, "EbookFntSave", 1, 0, 2, 0, LS(EbookFntSave)),
    Text(S::LoadSave, "EbookFntEmbedEx", T::Wide, "", 0, LS(EbookFntEmbedEx)),
    Text(S::LoadSave, "kindlegen_cmdline", T::String, "\"%1\"", K::Always | K::OwnStep, LS(KindlegenCmdline)),
    Text(S::LoadSave, "Ebook_LastSavedDoc", T::Path, "", 0, LS(EbookLastSavedDoc)),
    Text(S::LoadSave, "BatConv_DestFmt", T::String, "", 0, LS(BatConvDestFmt)),
    Int(S::LoadSave, "TxtEncoding", -1, -1, 11, 0, LS(TxtEncoding)),
    Byte(S::LoadSave, "TxtLineEnd", 2, 0, 3, 0, LS(TxtLineEnd)),

    // "Print".
    Byte(S::Print, "Flags", 5, 0, 255, K::Always, FIELD(PrintOptions().Flags)),
    Text(S::Print, "PrnDuplexInfoEx", T::String, "", 0, FIELD(PrintOptions().PrnDuplexInfoEx)),
    Int(S::Print, "BookletSize", 2147483647, 4, 2147483647, K::OwnStep, FIELD(PrintOptions().BookletSize)),

    // "ColorScheme": the colour modes, then the palette of the colour menus.
    Text(S::ColorScheme, "ColPal", T::String, "", K::OwnStep, NONE),
    Int(S::ColorScheme, "MoreCols", 0, IntMin, IntMax, 0, FIELD(c.Holder.Colors.MoreCols)),
    Text(S::ColorScheme, "ColDlg_CustCols", T::Hex, "", K::OwnStep, NONE),

    // "Autocorrect".
    Int(S::Autocorrect, "Flags", 7167, 0, 65535, K::Always, FIELD(c.Holder.Autocorrect.Flags)),
    Text(S::Autocorrect, "FileExts", T::Lines,
         "avi||bmp||cod||css||dat||dll||doc||docx||emf||exe||gif||htm||html||ini||jpeg||jpg||js||lnk||"
         "log||mp3||mpeg||mpg||pdf||php||png||rtf||tmp||txt||wav||wmf||wmv||wri||xls||xml||zip",
         K::Sorted, FIELD(c.Holder.Autocorrect.FileExts)),

    // "SaveAsWeb".
    Bool(S::SaveAsWeb, "SepFldr", true, 0, FIELD(SaveAsWebOptions().SepFldr)),
    Int(S::SaveAsWeb, "BkClr", int64_t(int32_t(0x80000000)), IntMin, IntMax, 0,
        FIELD(SaveAsWebOptions().BkClr)),
    Text(S::SaveAsWeb, "BkImg", T::Path, "", 0, FIELD(SaveAsWebOptions().BkImg)),

    // "ClipLib".
    Byte(S::ClipLib, "Flags", 3, 0, 255, K::Always, FIELD(ClipLibraryOptions().Flags)),
    Text(S::ClipLib, "RecentClip", T::Path, "", 0, FIELD(ClipLibraryOptions().RecentClip)),
    Text(S::ClipLib, "AddTextClip_RecentFolder", T::Wide, "", 0,
         FIELD(ClipLibraryOptions().AddTextClipRecentFolder)),
    Text(S::ClipLib, "AddGraphicClip_RecentFolder", T::Wide, "Images", 0,
         FIELD(ClipLibraryOptions().AddGraphicClipRecentFolder)),

    // "DateTime": the sections "DateTime\n" are the holder's own step.
    Bytes(S::DateTime, "Flags", 2, Pack(0, 0), Pack(0, 0), Pack(4, 1), 0,
          FIELD(c.Holder.DateTimeFormats.Flags)),
    Int(S::DateTime, "Count", 0, 0, 1024, K::OwnStep, NONE),

    // "OverusedWords".
    Byte(S::OverusedWords, "Flags", 91, 0, 255, K::Always, FIELD(c.Holder.OverusedWords.Flags)),
    Int(S::OverusedWords, "MinDistance", 15, 1, 500, 0, FIELD(c.Holder.OverusedWords.MinDistance)),
    Int(S::OverusedWords, "SentSize", 25, 2, 500, 0, FIELD(c.Holder.OverusedWords.SentSize)),
    Text(S::OverusedWords, "CustomData", T::Hex, "", K::OwnStep, NONE),
};

// The span views the static table itself, so it stays valid while the program runs. It covers the
// OwnStep rows and those without a field as well, so a caller that walks it must check for both.
std::span<const TSettingsKey> SettingsKeys()
{
    return Keys;
}

// Searches the table from the top and returns the first row that matches, or null when there is
// none. Names compare exactly, including case. The pointer refers to the static table and must not
// be freed.
const TSettingsKey* FindSettingsKey(TSettingsSection section, std::string_view name)
{
    for (const TSettingsKey& key : Keys) {
        // The two halves of "General" count as one section here, so a caller need not know which
        // half holds a key: General with "Histories" finds the row listed under GeneralSecond. A
        // name must therefore not occur in both halves, or the later row could not be found.
        const bool sameSection = key.Section == section ||
                                 (section == S::General && key.Section == S::GeneralSecond) ||
                                 (section == S::GeneralSecond && key.Section == S::General);
        if (sameSection && name == key.Name)
            return &key;
    }
    return nullptr;
}

// For names written in the program itself, where a missing row is a programming mistake. The
// assertion checks this in debug builds only, so a name that may be absent belongs with
// FindSettingsKey, which reports it as null.
const TSettingsKey& SettingsKey(TSettingsSection section, std::string_view name)
{
    const TSettingsKey* key = FindSettingsKey(section, name);
    assert(key && "the holder names a key of the table");
    return *key;
}

// Reads the plain keys of one section in table order. The section must match exactly, unlike in
// FindSettingsKey, so General and GeneralSecond each need their own call.
void ReadSectionKeys(TSettingsStorage& store, TSettingsSection section, TKeyContext& context)
{
    // An OwnStep row is skipped even when it has a field. "RunCount", for example, has one, yet it
    // stays unchanged here until the caller's own step reads it.
    for (const TSettingsKey& key : Keys)
        if (key.Section == section && !(key.Flags & K::OwnStep))
            ReadSettingsKey(store, key, context);
}

// Writes the same set of rows that ReadSectionKeys reads. A key newly flagged OwnStep drops out of
// both walks at once, so it needs both a read and a write step elsewhere.
void WriteSectionKeys(TSettingsStorage& store, TSettingsSection section, TKeyContext& context)
{
    for (const TSettingsKey& key : Keys)
        if (key.Section == section && !(key.Flags & K::OwnStep))
            WriteSettingsKey(store, key, context);
}

// Gives the default of a numeric key. Computed rules are evaluated at each call, so the result can
// change with the date or the screen between reading a key and writing it. The context is not
// used.
int32_t KeyDefault(const TSettingsKey& key, const TKeyContext&)
{
    switch (key.Rule) {
    case R::Fixed:
        // The narrowing keeps the value, since the numeric defaults in the table lie in the
        // int32_t range. "BkClr" is the extreme case, with the lowest value, -2147483648.
        return int32_t(key.Default);
    case R::Today:
        return TodayDayNumber();
    case R::ScreenWidthTenth:
        return ScreenWidth() / 10;
    case R::ScreenHeight18th:
        return ScreenHeight() / 18;
    case R::ScreenWidth9Tenths:
        // Multiplying before dividing keeps the precision: for a width of 1366 this gives 1229,
        // whereas 9 * (1366 / 10) would give 1224. With the tenth used for the left edge, a screen
        // 1920 wide gets a window from 192 to 1728.
        return 9 * ScreenWidth() / 10;
    case R::ScreenHeight17_18ths:
        // Pairs with the eighteenth used for the top edge: a screen 1080 high gives 60 and 1020,
        // so equal margins remain above and below.
        return 17 * ScreenHeight() / 18;
    case R::DocBarWidth:
        // Half the width is scaled and then doubled, so the result is always even. At 96 pixels
        // per inch it is 120 and at 144 it is 180; at 100 the half is rounded down to 62, which
        // gives 124.
        return 2 * (60 * ScreenPixelsPerInch() / 96);
    case R::SpotlightHeight:
        // Scales 72 pixels at 96 pixels per inch to the current screen, for example to 108 at 144.
        return 72 * ScreenPixelsPerInch() / 96;
    case R::LocaleMeasurement:
        return host::LocaleUsesMetricSystem() ? 0 : 1;
    case R::UserName:
    case R::TocInstruction:
    case R::BackupFolder:
        // These rules belong to text keys and have no number; KeyDefaultText supplies their value.
        return 0;
    }
    // Each rule named above returns from its own case, so this is reached only by a value outside
    // them.
    return int32_t(key.Default);
}

// The counterpart of KeyDefault for text keys. It is called for writing as well as reading, and
// both must get the same text, or a value left at its default would be taken for a changed one.
std::u16string KeyDefaultText(const TSettingsKey& key)
{
    switch (key.Rule) {
    case R::UserName:
        return GetUserName();
    case R::TocInstruction:
        return TOptionsHolder::DefaultTocInstruction();
    case R::BackupFolder:
        // No separator is put between the parts, so the user folder must already end with one for
        // the name to become a folder inside it.
        return GetAppFolder(TAppFolder::User) + u"Sauvegardes";
    default:
        // DefaultText is null in rows made by the numeric builders, and the check turns that into
        // an empty text. The table holds its texts as UTF-8, hence the conversion.
        return host::Utf8ToUtf16(key.DefaultText ? key.DefaultText : "");
    }
}

// Cuts a stored list at each "||". Empty lines inside the list are kept, so "a||||b" gives "a", ""
// and "b", and a single bar is ordinary text. One empty line at the end is dropped, and an empty
// text gives an empty list.
std::vector<std::u16string> SplitBars(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    if (text.empty())
        return lines;
    size_t start = 0;
    for (;;) {
        // For "a||b" the first search from 0 finds the bars at 1 and yields "a"; the next, from 3,
        // finds none and the rest, "b", becomes the last line.
        const size_t bars = text.find(u"||", start);
        lines.emplace_back(
            text.substr(start, bars == std::u16string_view::npos ? std::u16string_view::npos : bars - start));
        if (bars == std::u16string_view::npos)
            break;
        // Steps over both bars. After a separator at the very end, start equals the length of the
        // text, which find and substr still accept; the empty line this yields is the one removed
        // after the loop.
        start = bars + 2;
    }
    // "a||b||" ends with a separator, not with an empty line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Reverses SplitBars: "a" and "b" become "a||b". Two lists do not come back the same: one empty
// line at the end is lost, and a line that itself contains "||" is cut in two.
std::u16string JoinBars(const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u"||";
        text += lines[i];
    }
    return text;
}

// Reads one key into its field. The field arrives as void* and the casts are unchecked, so the
// row's type must agree with the field's real type. The OwnStep flag is not tested here, so a step
// of its own may still call this for a key that has a field.
void ReadSettingsKey(TSettingsStorage& store, const TSettingsKey& key, TKeyContext& context)
{
    void* field = key.Field(context);
    if (!field)
        return;
    switch (key.Type) {
    // The store takes minimum, default and maximum in this order, while a row lists the default
    // first.
    case T::Int:
        *static_cast<int32_t*>(field) =
            store.ReadInteger(key.Name, int32_t(key.Min), KeyDefault(key, context), int32_t(key.Max));
        break;
    case T::Byte:
        *static_cast<uint8_t*>(field) = uint8_t(
            store.ReadInteger(key.Name, int32_t(key.Min), KeyDefault(key, context), int32_t(key.Max)));
        break;
    case T::Bool:
        *static_cast<bool*>(field) = store.ReadBool(key.Name, key.Default != 0);
        break;
    case T::Bytes: {
        // Only the first ByteCount elements are handed to the store. For a key of two bytes such
        // as "CBCats", the last two elements of the array keep what they held.
        auto& bytes = *static_cast<std::array<uint8_t, 4>*>(field);
        store.ReadBytes(key.Name, std::span<uint8_t>(bytes.data(), key.ByteCount), uint32_t(key.Min),
                        uint32_t(key.Max), uint32_t(key.Default));
        break;
    }
    // The default goes to the store as it stands in the table, without the conversion to UTF-16
    // that the wide types need.
    case T::String:
        *static_cast<std::string*>(field) =
            store.ReadString(key.Name, key.DefaultText ? key.DefaultText : "");
        break;
    case T::Long:
        *static_cast<std::string*>(field) =
            store.ReadLongString(key.Name, key.DefaultText ? key.DefaultText : "");
        break;
    case T::Wide:
        *static_cast<std::u16string*>(field) = store.ReadWideString(key.Name, KeyDefaultText(key));
        break;
    // ReadPath takes no default, so an empty result stands for a missing key and is replaced here.
    // A path stored as empty therefore also reads as the default.
    case T::Path: {
        std::u16string path = store.ReadPath(key.Name);
        *static_cast<std::u16string*>(field) = path.empty() ? KeyDefaultText(key) : path;
        break;
    }
    case T::Lines: {
        // A LongLines key is read as one long string and decoded afterwards. The row's default is
        // not consulted on this way, so a missing key depends on what the store returns for it.
        const std::u16string text = (key.Flags & K::LongLines)
                                        ? DecodeStoredText(store.ReadLongString(key.Name))
                                        : store.ReadWideString(key.Name, KeyDefaultText(key));
        auto& lines = *static_cast<std::vector<std::u16string>*>(field);
        lines = SplitBars(text);
        // Sorts by UTF-16 code unit, so capitals come before small letters, and duplicates stay.
        // The default list of a Sorted row must be in this order too: otherwise an untouched list
        // would no longer equal its default after sorting, and WriteSettingsKey would store it.
        if (key.Flags & K::Sorted)
            std::sort(lines.begin(), lines.end());
        break;
    }
    // No default is passed, so the default text of a Hex row has no effect on a generic read.
    case T::Hex:
        *static_cast<std::vector<uint8_t>*>(field) = store.ReadHexBlob(key.Name);
        break;
    }
}

// Writes one key from its field. Without the Always flag, a value equal to the default is not
// meant to be stored. Where this function skips the write itself, it does not remove an older
// entry, so the store must not still hold one, or the next read would bring the old value back.
void WriteSettingsKey(TSettingsStorage& store, const TSettingsKey& key, TKeyContext& context)
{
    void* field = key.Field(context);
    if (!field)
        return;
    const bool always = (key.Flags & K::Always) != 0;
    switch (key.Type) {
    case T::Int:
    case T::Byte: {
        // The field must be read at its own width: taking a one-byte field as an int32_t would
        // pull in the bytes next to it.
        const int32_t value =
            key.Type == T::Int ? *static_cast<int32_t*>(field) : *static_cast<uint8_t*>(field);
        if (always)
            store.WriteInteger(key.Name, value);
        else
            store.WriteIntegerIfChanged(key.Name, value, KeyDefault(key, context));
        break;
    }
    case T::Bool: {
        const bool value = *static_cast<bool*>(field);
        // The default is compared directly and not through KeyDefault, which suffices because the
        // Bool builder sets the rule to Fixed.
        if (always || value != (key.Default != 0))
            store.WriteBool(key.Name, value);
        break;
    }
    case T::Bytes: {
        const auto& bytes = *static_cast<std::array<uint8_t, 4>*>(field);
        // Limits the write to the bytes the key really has, so the unused end of the array does
        // not reach the store.
        const std::span<const uint8_t> used(bytes.data(), key.ByteCount);
        if (always)
            store.WriteInteger(key.Name, int32_t(PackBytes(used)));
        else
            store.WriteBytes(key.Name, used, uint32_t(key.Default));
        break;
    }
    case T::String:
    case T::Long: {
        const std::string& value = *static_cast<std::string*>(field);
        if (always)
            store.WriteString(key.Name, value);
        else
            store.WriteStringIfChanged(key.Name, value, key.DefaultText ? key.DefaultText : "");
        break;
    }
    // For "UsrName" the Always flag matters: the name is stored even while it equals the computed
    // default, so it stays the same if the system later reports another user name.
    case T::Wide: {
        const std::u16string& value = *static_cast<std::u16string*>(field);
        if (always)
            store.WriteWideString(key.Name, value);
        else
            store.WriteWideStringIfChanged(key.Name, value, KeyDefaultText(key));
        break;
    }
    // The Always flag is not consulted for paths. A path equal to its default is left out, and
    // reading restores it, because a missing path comes back empty and is then replaced by the
    // default.
    case T::Path: {
        const std::u16string& value = *static_cast<std::u16string*>(field);
        if (value != KeyDefaultText(key))
            store.WritePath(key.Name, value);
        break;
    }
    case T::Lines: {
        // The list is compared as joined text, so a different order counts as a change. An emptied
        // "FileExts" list joins to an empty text, which differs from its default and is written.
        const std::u16string text = JoinBars(*static_cast<std::vector<std::u16string>*>(field));
        if (always || text != KeyDefaultText(key))
            store.WriteWideString(key.Name, text);
        break;
    }
    case T::Hex: {
        const auto& bytes = *static_cast<std::vector<uint8_t>*>(field);
        // Emptiness takes the place of a default here, since a generic read has none for this
        // type: an empty block is stored only under the Always flag.
        if (always || !bytes.empty())
            store.WriteHexBlob(key.Name, bytes);
        break;
    }
    }
}

} // namespace platform
