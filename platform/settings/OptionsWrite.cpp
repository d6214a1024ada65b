/*
 * Writes the options to a settings file, in the same order of sections as LoadOptions reads them
 * and under the names of the new layout. WriteOptionsFile lets the peers put their live state into
 * the records, runs WriteSections over an open file and commits it. Many values are left out when
 * they equal their default, so the defaults given here have to agree with those of the loader, or
 * a value would change between writing and reading. The store has one current key, which the
 * sections and the peers share, so a section's keys have to be written before the next OpenKey.
 */
#include "platform/settings/TOptionsHolder.h"

#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/PortablePaths.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/TIniFile.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/ProgramState.h"
#include "platform/system/SystemHelpers.h"

#include "host/base/Utf.h"

#include <algorithm>

namespace platform {
using namespace model;

using S = TSettingsSection;

static void WritePlaces(TSettingsStorage& store, TSettingsPlace place)
{
    ForEachOptionsPeer([&](TOptionsPeer& peer) { peer.WriteSettings(store, place); });
}

// 32-bit values as 8 digits each: the value's bytes low byte first.
static std::string EncodeHexWords(const std::vector<uint32_t>& words)
{
    // This is the reverse of DecodeHexWords: 12 gives the bytes 12, 0, 0, 0 and 256 gives 0, 1, 0,
    // 0. The order is set by the shifts and does not depend on the machine's own byte order.
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(word >> (8 * b)));
    return EncodeHex(bytes);
}

static void WriteViewControls(TSettingsStorage& store, const TSettingsKey& key, const TViewControls& controls)
{
    // ReadViewControls takes the bytes back in this order. A change here alone would swap the
    // settings of existing files.
    const uint8_t bytes[4] = {controls.HorizontalRuler, controls.VerticalRuler, controls.ScrollBars,
                              controls.StatusBar};
    store.WriteBytes(key.Name, bytes, uint32_t(key.Default));
}

static void WriteGeneral(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    TGeneralOptions& general = *context.Set.General;
    store.OpenKey("General");
    // The loader picks the layout by this number, so it has to be the version of the program that
    // writes, not the one that was read.
    store.WriteInteger("LastRunVer", ProgramVersionNumber);
    // The count in memory stays as it was loaded, so writing several times in one run still adds
    // one.
    store.WriteInteger("RunCount", general.RunCount + 1);
    // This key is written ahead of the others, and the loop below skips it so that it does not
    // appear twice.
    WriteSettingsKey(store, SettingsKey(S::General, "LastChkForUpd"), context);
    // The mark goes into a copy, so it reaches the file but not the live options.
    uint32_t flags = general.Flags;
    if (HasProgramState(ProgramState::MarkGeneralFlags))
        flags |= GeneralFlags::MarkedByProgram;
    store.WriteInteger("Flags", int32_t(flags));
    for (const TSettingsKey& key : SettingsKeys()) {
        if (key.Section != S::General || std::string_view(key.Name) == "LastChkForUpd")
            continue;
        // Keys without OwnStep are written straight from the table. The others need a branch by
        // name below, and one without a branch is not written by this loop; "RunCount" and "Flags"
        // were already written above.
        if (!(key.Flags & KeyFlags::OwnStep)) {
            WriteSettingsKey(store, key, context);
            continue;
        }
        const std::string_view name = key.Name;
        // The last three branches write a key only when it differs from what the loader assumes
        // without it. A note kind of 1 is left out, for instance, because a missing "NoteKind"
        // reads as false and gives 1. The symbol font is left out both when it is empty and when
        // it is Arial, so both read back as an empty name.
        if (name == "SaveSelAsFmt")
            store.WriteString(name, FormatName(general.SaveSelAsFmt));
        else if (name == "InsSymbol_Font" && !general.InsSymbolFont.empty() &&
                 general.InsSymbolFont != u"Arial")
            store.WriteWideString(name, general.InsSymbolFont);
        else if (name == "NoteKind" && general.NoteKind == 2)
            store.WriteBool(name, true);
        else if (name == "DropCapProps" && general.DropCapProps != TGeneralOptions().DropCapProps)
            store.WriteHexBlob(name, general.DropCapProps);
    }
    // "FavSymbols" is held back here and written further down, after the hot keys and the
    // favourite fonts.
    for (const TSettingsKey& key : SettingsKeys())
        if (key.Section == S::GeneralSecond && !(key.Flags & KeyFlags::OwnStep) &&
            std::string_view(key.Name) != "FavSymbols")
            WriteSettingsKey(store, key, context);
    // The loader has already replaced the locale's choice by a real unit, and that unit is stored.
    // From then on the locale no longer decides.
    store.WriteInteger("Measurements", general.Measurements);
    // The loader fills in the default sizes when the key is missing. A changed list is stored
    // whole, not as a difference.
    if (general.FontSizes != DefaultFontSizes()) {
        std::vector<uint32_t> sizes(general.FontSizes.begin(), general.FontSizes.end());
        store.WriteString("FontSizes", EncodeHexWords(sizes));
    }
    // 0x1F0 is also the loader's default, so a missing key reads back as the same value.
    store.WriteIntegerIfChanged("SCFlags", general.SCFlags, 0x1F0);
    std::vector<uint8_t> answers;
    // Only answers other than 0 are stored, as pairs of number and answer: answer 1 to message 3
    // adds the bytes 3, 1. The loader starts from zeros, so the rest need no entry. The number has
    // to fit in one byte.
    for (size_t number = 0; number < OptionalMessageCount; ++number)
        if (general.OptionalMessageAnswers[number] != 0) {
            answers.push_back(uint8_t(number));
            answers.push_back(general.OptionalMessageAnswers[number]);
        }
    if (!answers.empty())
        store.WriteHexBlob("OptMsg", answers);
    WritePlaces(store, TSettingsPlace::GeneralHotKeys);
    WriteSettingsKey(store, SettingsKey(S::GeneralSecond, "FavFonts"), context);
    WriteSettingsKey(store, SettingsKey(S::GeneralSecond, "FavSymbols"), context);
    // The day is taken once, so both blobs are encoded for the same day even if midnight passes
    // between them.
    const int32_t today = TodayDayNumber();
    const std::vector<uint8_t> ebook = holder.EbookMeta.Encode(today);
    if (!ebook.empty())
        store.WriteHexBlob("EbookMeta", ebook);
    const std::vector<uint8_t> writing = holder.WritingData.Encode(today);
    if (!writing.empty())
        store.WriteHexBlob("WritingData", writing);
    WritePlaces(store, TSettingsPlace::GeneralFormatPalette);
    // The gallery needs both the flag and some content. The loader reads the key without looking
    // at the flag.
    if ((general.Flags & GeneralFlags::WriteListGallery) && !general.ListGallery.empty())
        store.WriteString("ListGallery_Fr", general.ListGallery);
    // The three places in "General" come in the order of TSettingsPlace, and the store is still on
    // that key for the peers.
    WritePlaces(store, TSettingsPlace::GeneralCommandBars);
}

static void WriteMainWindow(TSettingsStorage& store, TOptionsHolder& holder)
{
    store.OpenKey("MainWnd");
    const TMainWindowPlacement& placement = holder.MainWindow;
    // State 2 is left out because the loader takes 2 when the key is missing.
    store.WriteIntegerIfChanged("State", static_cast<int32_t>(placement.State), 2);
    const std::string suffix = holder.ScreenSizeSuffix();
    store.WriteInteger("x" + suffix, placement.Normal.Left);
    store.WriteInteger("y" + suffix, placement.Normal.Top);
    // The file holds sizes, not the right and bottom edges: a window from 320 to 1600 is stored as
    // x 320 and cx 1280. The loader adds the two again.
    store.WriteInteger("cx" + suffix, placement.Normal.Width());
    store.WriteInteger("cy" + suffix, placement.Normal.Height());
}

static void WriteFindReplace(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    store.OpenKey("FindReplace");
    WriteSectionKeys(store, S::FindReplace, context);
    // The section's own keys are already written at this point; only the two histories stay out of
    // the file. Without a count the loader reads them as empty.
    if (context.Set.General->FlagsDOff & FlagsDOff::ForgetSearchHistories)
        return;
    for (int box = 0; box < 2; ++box) {
        const std::vector<std::u16string>& history =
            box == 0 ? holder.FindReplace.FindHistory : holder.FindReplace.ReplaceHistory;
        // The first 30 items are written and the rest are dropped. The loader accepts no higher
        // count.
        const size_t count = std::min<size_t>(history.size(), 30);
        store.WriteIntegerIfChanged(box == 0 ? "FindCount" : "ReplaceCount", int32_t(count), 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
        // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
        for (size_t i = 0; i < count; ++i)
            store.WriteWideString((box == 0 ? "F" : "R") + std::to_string(i), history[i]);
#pragma GCC diagnostic pop
    }
}

static void WriteView(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    TViewOptions& view = *context.Set.View;
    store.OpenKey("View");
    // The flags are written whatever their value, since the loader's default for them is not 0.
    store.WriteInteger("Flags", int32_t(view.Flags));
    // The keys name pages by their stored numbers while they are written; the sets are valid, so the
    // way back gives the same pages.
    ControlBoardPagesToStored(view);
    // OwnStep in this section mostly marks keys that need extra work when they are read. Four of
    // them can be written from the table like the plain ones, and "Ctrls" is packed from the
    // holder's first set of view controls. An OwnStep key that no branch names, such as one
    // written above the loop, is passed over.
    for (const TSettingsKey& key : SettingsKeys()) {
        if (key.Section != S::View)
            continue;
        const std::string_view name = key.Name;
        if (!(key.Flags & KeyFlags::OwnStep))
            WriteSettingsKey(store, key, context);
        else if (name == "DocBarWidth" || name == "ControlBoard" || name == "DefZoom" || name == "SpotlightH")
            WriteSettingsKey(store, key, context);
        else if (name == "Ctrls")
            WriteViewControls(store, key, holder.ViewControls[0]);
    }
    // The conversion above changed the options themselves, not a copy. The pages have to be turned
    // back before the function is left, so a return added between the two calls would leave stored
    // numbers in memory.
    ControlBoardPagesFromStored(view);
}

// A run started by one of the two print switches does not store its documents for reopening.
static bool StartedToPrint()
{
    return HasCommandLineSwitch(TSwitch::Print) || HasCommandLineSwitch(TSwitch::PrintTo);
}

static void WriteLoadSave(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    TLoadSaveOptions& loadSave = *context.Set.LoadSave;
    store.OpenKey("LoadSave");
    WriteSectionKeys(store, S::LoadSave, context);
    if ((loadSave.Flags & LoadSaveFlags::ReopenDocuments) && !StartedToPrint()) {
        std::u16string reload;
        std::u16string active;
        std::string placements;
        // The three texts are built side by side. Two documents give ";first;second", with a
        // separator before each path, the first one too. For the placements a window at 10, 20
        // that is 800 wide and 600 high adds its path and then "||10||20||800||600||". Documents
        // without a path, which cannot be reopened, are skipped. If several are marked active, the
        // last one counts.
        for (const TOpenDocumentState& document : holder.OpenDocuments) {
            if (document.Path.empty())
                continue;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
            // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
            // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
            reload += u";" + EncodePortablePath(document.Path);
#pragma GCC diagnostic pop
            if (document.Active)
                active = document.Path;
            placements += host::Utf16ToUtf8(document.Path) + "||" + std::to_string(document.Window.Left) +
                          "||" + std::to_string(document.Window.Top) + "||" +
                          std::to_string(document.Window.Width()) + "||" +
                          std::to_string(document.Window.Height()) + "||";
        }
        store.WriteWideStringNonEmpty("DocsToReload", reload);
        store.WritePath("ReloadDoc_ToActivate", active);
        // Single window positions are stored only when new documents are not maximised and the
        // documents do not lie side by side.
        if (!context.Set.NewDocMaximize && !holder.DocumentsSideBySide)
            store.WriteStringNonEmpty("DocWndPlacement", placements);
    }
    std::vector<std::u16string> paths;
    // The place in the list tells which purpose a folder belongs to, so a folder that is not kept
    // leaves an empty entry and does not close the gap. A default folder is not kept, and neither
    // is one on a removable drive unless the program runs in portable mode.
    for (size_t purpose = 0; purpose < loadSave.Paths.size(); ++purpose) {
        const std::u16string& folder = loadSave.Paths[purpose];
        const bool keep = !folder.empty() && folder != DefaultFolderFor(int(purpose)) &&
                          (IsPortableMode() || !IsRemovableDrive(folder));
        paths.push_back(keep ? EncodePortablePath(folder) : std::u16string());
    }
    // Empty entries at the end carry no position for a later one and are cut. If just the second
    // folder is kept, the list is an empty entry and that folder. With none kept, the key is not
    // written.
    while (!paths.empty() && paths.back().empty())
        paths.pop_back();
    if (!paths.empty())
        store.WriteWideString("Paths", JoinBars(paths));
    // The default is taken from the key table, so a folder that was not changed follows the table
    // and not the file.
    if (loadSave.BackupFolder != KeyDefaultText(SettingsKey(S::LoadSave, "BackupFolder")))
        store.WritePath("BackupFolder", loadSave.BackupFolder);
    store.WriteString("kindlegen_cmdline", loadSave.KindlegenCmdline);

    const uint32_t off = context.Set.General->FlagsDOff;
    // With one of these flags set, its lists are left out of the file but stay in memory for the
    // rest of the run.
    if (!(off & FlagsDOff::ForgetFolderHistories)) {
        holder.DocPaths.Save("DocPaths", store);
        holder.PicPaths.Save("PicPaths", store);
    }
    if (!(off & FlagsDOff::ForgetFileHistories)) {
        holder.RecentDocs.Save("RecentDocs", store);
        holder.InsertDocs.Save("InsertDocs", store);
        holder.InsertPics.Save("InsertPics", store);
    }
}

static void WriteColors(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    store.OpenKey("ColorScheme");
    SaveColorModes(store);
    const TColorOptions& colors = holder.Colors;
    // A copy is used because the leading 0xFF000000, which LoadColors puts in front, is taken off
    // before writing. Leaving it in would add one more such entry with each load, and the
    // comparison with the default palette would fail.
    std::vector<uint32_t> palette = colors.Palette;
    if (!palette.empty() && palette.front() == 0xFF000000)
        palette.erase(palette.begin());
    // An empty palette needs a mark of its own, because a missing key means the default colours.
    // One character is enough: the loader tests for a length of 1.
    if (palette.empty())
        store.WriteString("ColPal", "?");
    else if (palette != DefaultPaletteColors())
        store.WriteString("ColPal", EncodeHexWords(palette));
    WriteSectionKeys(store, S::ColorScheme, context);
    // Trailing bytes of 0xFF are cut, since the loader fills the array with 0xFF before it copies.
    // The bytes 10 20 FF 30 FF FF are stored as 10 20 FF 30: the one in the middle stays because a
    // byte's position matters.
    size_t used = colors.CustomColors.size();
    while (used > 0 && colors.CustomColors[used - 1] == 0xFF)
        --used;
    if (used > 0)
        store.WriteHexBlob("ColDlg_CustCols", std::span<const uint8_t>(colors.CustomColors.data(), used));
}

static void WriteDateTime(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    store.OpenKey("DateTime");
    WriteSectionKeys(store, S::DateTime, context);
    // The entries are gathered first because the count is written before them and they are
    // numbered without gaps. The pointers belong to the holder's list, which must not change until
    // the loop is done.
    std::vector<const TLangDateTimeFormatInfo*> customized;
    for (const auto& entry : holder.DateTimeFormats.Entries())
        if (entry->IsCustomized())
            customized.push_back(entry.get());
    store.WriteIntegerIfChanged("Count", int32_t(customized.size()), 0);
    for (size_t n = 0; n < customized.size(); ++n) {
        const TLangDateTimeFormatInfo& info = *customized[n];
        // Each entry has a numbered key below "DateTime", so the count had to be written while
        // "DateTime" itself was current.
        store.OpenKey("DateTime\\" + std::to_string(n));
        store.WriteInteger("Lang", info.Lang());
        store.WriteInteger("DefDateFmt", info.DefDateFmt());
        store.WriteInteger("DefTimeFmt", info.DefTimeFmt());
        // A list in which every override is empty is not written. Otherwise the empty ones at the
        // end are cut and those in the middle are kept, because the position tells which format is
        // replaced. The cut is made on a copy.
        const bool any = std::any_of(info.Overrides().begin(), info.Overrides().end(),
                                     [](const std::u16string& format) { return !format.empty(); });
        if (any) {
            std::vector<std::u16string> overrides = info.Overrides();
            while (!overrides.empty() && overrides.back().empty())
                overrides.pop_back();
            store.WriteWideString("Overrides", JoinBars(overrides));
        }
    }
}

// Values come from two sources: the options in the context, and the holder's own records such as
// the window placement, the colours and the histories. A section that is added here has to be read
// in LoadOptions too.
void TOptionsHolder::WriteSections(TSettingsStorage& store, TKeyContext& context)
{
    TGlobalDynamicOptions& set = context.Set;
    WriteGeneral(store, context, *this);

    store.OpenKey("DefDocTemplates");
    // Format 0 is left out; it is also what the loader falls back to for a name it cannot use.
    if (set.DefDocTemplates.DefDocFmt != 0)
        store.WriteString("DefDocFmt", FormatName(set.DefDocTemplates.DefDocFmt));
    WriteSectionKeys(store, S::DefDocTemplates, context);

    store.OpenKey("Envelopes");
    WriteSectionKeys(store, S::Envelopes, context);
    WriteMainWindow(store, *this);

    store.OpenKey("NewDocParams");
    WriteSectionKeys(store, S::NewDocParams, context);
    // The index is written even when the loader will ignore it, which depends on a flag in
    // "General".
    store.WriteInteger("NewDoc_Index", set.NewDocIndex);

    store.OpenKey("Preview");
    WriteSectionKeys(store, S::Preview, context);
    WriteViewControls(store, SettingsKey(S::Preview, "Ctrls"), ViewControls[1]);

    WriteFindReplace(store, context, *this);
    WriteView(store, context, *this);

    store.OpenKey("Edit");
    WriteSectionKeys(store, S::Edit, context);
    store.WriteIntegerIfChanged("ClipFmts", set.Edit->ClipFmts, 0);

    WriteLoadSave(store, context, *this);

    store.OpenKey("Print");
    WriteSectionKeys(store, S::Print, context);
    // 2147483647 is the loader's default. Smaller sizes that were loaded are already multiples of
    // 4 up to 64.
    store.WriteIntegerIfChanged("BookletSize", PrintOptions().BookletSize, 2147483647);
    WritePlaces(store, TSettingsPlace::AfterPrint);

    WriteColors(store, context, *this);

    store.OpenKey("Autocorrect");
    WriteSectionKeys(store, S::Autocorrect, context);
    WritePlaces(store, TSettingsPlace::AfterAutocorrect);

    store.OpenKey("SaveAsWeb");
    WriteSectionKeys(store, S::SaveAsWeb, context);
    store.OpenKey("ClipLib");
    WriteSectionKeys(store, S::ClipLib, context);

    WriteDateTime(store, context, *this);
    WritePlaces(store, TSettingsPlace::AfterDateTime);

    store.OpenKey("OverusedWords");
    WriteSectionKeys(store, S::OverusedWords, context);
    // The data goes under the new name, also when it was read from "LangCustomData".
    if (!OverusedWords.CustomData.empty())
        store.WriteHexBlob("CustomData", OverusedWords.CustomData);
}

// The peers write into this holder, while the section options come from the set that is passed in.
// That set is not constant because WriteView converts its pages for a moment and then turns them
// back.
host::TStatus TOptionsHolder::WriteOptionsFile(TGlobalDynamicOptions& set, const std::u16string& fileName)
{
    ForEachOptionsPeer([this](TOptionsPeer& peer) { peer.CollectOptions(*this); });
    // Bit 0 is set while the file is written and is cleared again after the commit. The status is
    // kept in a variable so that the bit is cleared when the commit fails as well, and the caller
    // still gets the failure.
    HolderFlags |= 1;
    TIniFile store(fileName, false, TIniFile::TMode::Write);
    TKeyContext context{set, *this};
    WriteSections(store, context);
    host::TStatus status = store.Commit();
    HolderFlags &= uint8_t(~1u);
    return status;
}

} // namespace platform
