/*
 * Reads the stored settings into the live options and the holder's own records, section by
 * section, replacing values that are missing or unusable. LoadOptions drives it: it settles the
 * version of the settings first, because OldLayout picks section and key names from it, then runs
 * the section loaders in turn. The store has one current key, so a section is opened before its
 * keys are read, and the peers read their own keys at fixed points in between. Later sections
 * depend on earlier ones: the view needs the run count and the edit section needs the spelling
 * flags, both set by LoadGeneral. The peers are told once everything is in place.
 */
#include "platform/settings/TOptionsHolder.h"

#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"

#include "graphics/Canvas.h"
#include "graphics/Environment.h"

#include "host/base/Utf.h"
#include "model/Units.h"
#include "host/locale/Language.h"

#include <algorithm>

namespace platform {
using namespace model;
using namespace graphics;

using S = TSettingsSection;

// The answer means something once LoadOptions has called SetSettingsVersions. Version 10200003
// itself still counts as old.
static bool OldLayout()
{
    return SettingsVersion() <= 10200003;
}

static void ReadPlaces(TSettingsStorage& store, TSettingsPlace place)
{
    ForEachOptionsPeer([&](TOptionsPeer& peer) { peer.ReadSettings(store, place); });
}

// The 32-bit values of "FontSizes" and "ColPal": 8 digits each, the value's
// bytes low byte first, each byte high digit first.
static std::vector<uint32_t> DecodeHexWords(std::string_view text, bool* complete)
{
    std::vector<uint32_t> words;
    // Digits after the last whole group of 8 are dropped: 19 digits are read as 16, which gives
    // two words. The flag does not report that tail, it tells whether DecodeHex returned a byte
    // for each pair of the digits used. A caller that cares about the tail has to test the length
    // itself, as LoadColors does.
    const std::vector<uint8_t> bytes = DecodeHex(text.substr(0, text.size() / 8 * 8));
    *complete = bytes.size() * 2 == text.size() / 8 * 8;
    for (size_t i = 0; i < text.size() / 8; ++i) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b) {
            const size_t at = i * 4 + b;
            // A byte that was not decoded counts as 0, so the number of words depends on the text
            // length alone. The bytes 0C 00 00 00 give 12, and 00 01 00 00 give 256.
            word |= uint32_t(at < bytes.size() ? bytes[at] : 0) << (8 * b);
        }
        words.push_back(word);
    }
    return words;
}

static void LoadGeneral(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    TGeneralOptions& general = *context.Set.General;
    store.OpenKey(SectionName(S::General, OldLayout()));
    ReadSectionKeys(store, S::General, context);
    // 0 stands for a first run. LoadView tests for it, so this has to be read before the view
    // section.
    general.RunCount = store.ReadIntegerDef("RunCount", 0);
    general.Flags = uint32_t(store.ReadIntegerDef("Flags", int32_t(0x250139F0))) | GeneralFlags::Loaded;
    const int saveSelAs = FormatCodeOf(store.ReadString("SaveSelAsFmt", "RTF"));
    // The sign is tested before the cast, since a code of -1 would turn into 255 as a uint8_t. A
    // name with no code and a format that cannot be written both end as 0.
    general.SaveSelAsFmt = saveSelAs >= 0 && IsWritableFormat(uint8_t(saveSelAs)) ? uint8_t(saveSelAs) : 0;
    general.InsSymbolFont = store.ReadWideString("InsSymbol_Font", u"");
    general.NoteKind = store.ReadBool("NoteKind", false) ? 2 : 1;
    // WriteGeneral leaves the key out when the value equals the one a new TGeneralOptions starts
    // with. This table has to match that starting value, or a key left out would read back as
    // something else.
    static const uint8_t DropCapDefault[8] = {1, 3, 0, 0, 0, 0, 0, 0};
    store.ReadHexFixed("DropCapProps", general.DropCapProps, DropCapDefault);

    if (OldLayout())
        store.OpenKey("General");
    ReadSectionKeys(store, S::GeneralSecond, context);
    // Both 255, which a missing key gives too, and -1 leave the choice to the locale. Other values
    // are forced into 0 to 4, so 9 becomes 4.
    const int32_t measurements = store.ReadIntegerDef("Measurements", 255);
    if (measurements == 255 || measurements == -1)
        general.Measurements = host::LocaleUsesMetricSystem() ? MeasureUnit::Centimetre : MeasureUnit::Inch;
    else
        general.Measurements = uint8_t(std::clamp(measurements, 0, 4));

    bool complete = false;
    std::vector<uint32_t> sizes = DecodeHexWords(store.ReadLongString("FontSizes"), &complete);
    general.FontSizes.clear();
    // Sorting puts equal sizes next to each other, so comparing with the last one kept is enough
    // to drop duplicates: 12, 10, 12 becomes 10, 12. Sizes outside 2 to 2000 are skipped, which
    // also removes a 0 made from undecoded digits. That is why the complete flag is not looked at
    // here.
    std::sort(sizes.begin(), sizes.end());
    for (uint32_t size : sizes)
        if (size >= 2 && size <= 2000 &&
            (general.FontSizes.empty() || general.FontSizes.back() != int32_t(size)))
            general.FontSizes.push_back(int32_t(size));
    if (general.FontSizes.empty())
        general.FontSizes = DefaultFontSizes();

    // Bit 0x20 is set whatever the file holds. The default 0x1F0 contains it already, so a missing
    // key is not changed by this.
    general.SCFlags = store.ReadInteger("SCFlags", 0, 0x1F0, 65535) | 0x20;

    general.OptionalMessageAnswers.fill(0);
    // The blob is a row of pairs, message number then answer, and one of odd length is ignored as
    // a whole. The pairs are taken from the end, so the first pair for a number wins: with 3, 1,
    // 3, 2 message 3 gets 2 and then 1. Numbers outside the array are skipped, and messages
    // without a pair keep the 0 filled in above.
    const std::vector<uint8_t> answers = store.ReadHexBlob("OptMsg");
    if (answers.size() % 2 == 0)
        for (size_t i = answers.size(); i >= 2; i -= 2)
            if (answers[i - 2] < OptionalMessageCount)
                general.OptionalMessageAnswers[answers[i - 2]] = answers[i - 1];

    // The old layout kept the favourite fonts under another name, as one encoded text divided by
    // bars. They are sorted here because this path does not go through the key table.
    if (OldLayout()) {
        general.FavFonts = SplitBars(DecodeStoredText(store.ReadLongString("FontHistory")));
        std::sort(general.FavFonts.begin(), general.FavFonts.end());
    } else {
        ReadSettingsKey(store, SettingsKey(S::GeneralSecond, "FavFonts"), context);
    }
    const std::vector<uint8_t> ebook = store.ReadHexBlob("EbookMeta");
    holder.EbookMeta.Decode(ebook);
    const std::vector<uint8_t> writing = store.ReadHexBlob("WritingData");
    holder.WritingData.Decode(writing);
    general.ListGallery = store.ReadString("ListGallery_Fr", "");
    // The peers read under the key that is current now, so these three calls have to come before
    // another section is opened.
    ReadPlaces(store, TSettingsPlace::GeneralHotKeys);
    ReadPlaces(store, TSettingsPlace::GeneralFormatPalette);
    ReadPlaces(store, TSettingsPlace::GeneralCommandBars);
}

constexpr int32_t MaxWindowCoordinate = 32767;

static void LoadMainWindow(TSettingsStorage& store, TOptionsHolder& holder)
{
    store.OpenKey("MainWnd");
    TMainWindowPlacement& placement = holder.MainWindow;
    // The switch for a maximised window wins over both the stored state and the switch for a
    // restored one, as neither is looked at in this branch. In the other branch a stored minimised
    // state becomes normal, so the program does not start minimised from its settings.
    if (HasCommandLineSwitch(TSwitch::Maximized)) {
        placement.State = TWindowState::wsMaximized;
    } else {
        placement.State = static_cast<TWindowState>(store.ReadInteger("State", 0, 2, 2));
        if (placement.State == TWindowState::wsMinimized || HasCommandLineSwitch(TSwitch::Restored))
            placement.State = TWindowState::wsNormal;
    }
    const TScreenFacts& screen = holder.Screen;
    const int32_t width = ScreenWidth();
    const int32_t height = ScreenHeight();
    // The default rectangle starts one sixth in and covers four sixths, which leaves about the
    // same margin on both sides. On a width of 1920 the sixth is 320, so the window runs from 320
    // to 1600.
    const int32_t w6 = width / 6;
    const int32_t h6 = height / 6;
    // WriteMainWindow adds the same suffix to the four keys. Bounds saved under a different suffix
    // are not found, and the defaults below apply.
    const std::string suffix = holder.ScreenSizeSuffix();
    // Window positions travel in 16-bit halves of message parameters (and X keeps them in 16 bits):
    // a stored position beyond that is damage, clamped before the edges below are computed.
    const int32_t x =
        std::clamp(store.ReadIntegerDef("x" + suffix, w6), -MaxWindowCoordinate, MaxWindowCoordinate);
    const int32_t y =
        std::clamp(store.ReadIntegerDef("y" + suffix, h6), -MaxWindowCoordinate, MaxWindowCoordinate);
    // The minimum is cut to the screen so that it cannot exceed the maximum: std::clamp needs its
    // lower bound to be no greater than its upper one. With a minimum of 800 on a screen 640 wide,
    // both bounds are 640.
    const int32_t minWidth = std::min(screen.MainWindowMinWidth, width);
    const int32_t minHeight = std::min(screen.MainWindowMinHeight, height);
    const int32_t cx = store.ReadInteger("cx" + suffix, minWidth, std::clamp(4 * w6, minWidth, width), width);
    const int32_t cy =
        store.ReadInteger("cy" + suffix, minHeight, std::clamp(4 * h6, minHeight, height), height);
    // A rectangle that no monitor shows (a detached screen) is not restored.
    const host::TRect probe{x + 100, y + 100, x + cx - 100, y + cy - 100};
    // Without a monitor list the whole screen serves as the one monitor.
    std::vector<host::TRect> monitors = screen.Monitors;
    if (monitors.empty())
        monitors.push_back(host::TRect{0, 0, width, height});
    // The probe is the window shrunk by 100 on each side, so a window that only shows a narrow
    // strip counts as lost. On a monitor from 0 to 1920 a window at x = 1850 has its probe start
    // at 1950, which misses the monitor, and the default rectangle is used. Overlap with one
    // monitor is enough.
    bool visible = false;
    for (const host::TRect& monitor : monitors)
        visible = visible || (probe.Left < monitor.Right && monitor.Left < probe.Right &&
                              probe.Top < monitor.Bottom && monitor.Top < probe.Bottom);
    if (visible)
        placement.Normal = host::TRect{x, y, x + cx, y + cy};
    else
        placement.Normal = host::TRect{w6, h6, w6 + 4 * w6, h6 + 4 * h6};
}

static void LoadFindReplace(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    store.OpenKey(SectionName(S::FindReplace, OldLayout()));
    ReadSectionKeys(store, S::FindReplace, context);
    for (int box = 0; box < 2; ++box) {
        std::vector<std::u16string>& history =
            box == 0 ? holder.FindReplace.FindHistory : holder.FindReplace.ReplaceHistory;
        history.clear();
        // The limit of 30 is the one WriteFindReplace writes by, so the two have to change
        // together.
        const int32_t count = store.ReadInteger(box == 0 ? "FindCount" : "ReplaceCount", 0, 0, 30);
        for (int32_t i = 0; i < count; ++i) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
            // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
            // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
            std::u16string item = store.ReadWideString((box == 0 ? "F" : "R") + std::to_string(i), u"");
#pragma GCC diagnostic pop
            // An empty or missing item is skipped, so the history can be shorter than the stored
            // count but holds no blanks.
            if (!item.empty())
                history.push_back(std::move(item));
        }
    }
}

static void ReadViewControls(TSettingsStorage& store, const TSettingsKey& key, TViewControls& controls)
{
    // The order of the four bytes is the stored format and has to match WriteViewControls. The
    // array starts with the current values, and the same four fields are then set from it.
    uint8_t bytes[4] = {controls.HorizontalRuler, controls.VerticalRuler, controls.ScrollBars,
                        controls.StatusBar};
    store.ReadBytes(key.Name, bytes, uint32_t(key.Min), uint32_t(key.Max), uint32_t(key.Default));
    controls.HorizontalRuler = bytes[0];
    controls.VerticalRuler = bytes[1];
    controls.ScrollBars = bytes[2];
    controls.StatusBar = bytes[3];
}

static void LoadView(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    TViewOptions& view = *context.Set.View;
    const int32_t width = ScreenWidth();
    const int32_t height = ScreenHeight();
    const int32_t dpi = ScreenPixelsPerInch();
    store.OpenKey("View");
    ReadSectionKeys(store, S::View, context);
    view.Flags = uint32_t(store.ReadIntegerDef("Flags", 0xA326));
    // On a first run a wide screen turns this flag on. The ratio is in whole tenths: 1920 by 1080
    // gives 17 and passes, 1280 by 1024 gives 12 and does not. The test on the height comes first
    // to keep the division from a zero divisor. The flag is added after "Flags" is read, which
    // would otherwise overwrite it.
    if (context.Set.General->RunCount == 0 && height > 0 && width * 10 / height > 14)
        view.Flags |= ViewFlags::WideScreenLayout;
    if (SettingsVersion() < 10307000)
        view.SBarPanels3 |= 1 << 19;
    // Sizes are given for 96 pixels per inch and scaled: at 144 the least width is 90 and the
    // default 180. The maximum is a third of the screen but not below the least width, so the
    // range is not empty.
    const int32_t leastDocBar = 60 * dpi / 96;
    view.DocBarWidth =
        store.ReadInteger("DocBarWidth", leastDocBar, 2 * leastDocBar, std::max(leastDocBar, width / 3));
    // The old layout kept these two bytes as separate keys, a switch and an alignment from 0 to 2.
    if (OldLayout()) {
        view.ControlBoard[0] = store.ReadBool("ControlBoard", true) ? 1 : 0;
        view.ControlBoard[1] = uint8_t(store.ReadInteger("CBAlign", 0, 0, 2));
    } else {
        ReadSettingsKey(store, SettingsKey(S::View, "ControlBoard"), context);
    }
    view.DefZoom = store.ReadInteger("DefZoom", -4, 0, 500);
    // Values from 1 to 9 become 0, while those from -4 to 0 are kept as they are.
    if (view.DefZoom >= 1 && view.DefZoom <= 9)
        view.DefZoom = 0;
    // The default is 72 at 96 pixels per inch and 108 at 144. Heights from 1 to 15 become 0.
    view.SpotlightH = store.ReadInteger("SpotlightH", 0, 72 * dpi / 96, std::max(0, height));
    if (view.SpotlightH >= 1 && view.SpotlightH <= 15)
        view.SpotlightH = 0;
    // The settings hold pages by their stored numbers, so they are converted once the keys are
    // read and before they are validated. WriteView relies on valid sets to convert there and back
    // without a change.
    ControlBoardPagesFromStored(view);
    ValidateControlBoardPages(view);
    ReadViewControls(store, SettingsKey(S::View, "Ctrls"), holder.ViewControls[0]);
    holder.ApplyViewControls(holder.ViewControls[0]);
}

static void LoadLoadSave(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    TLoadSaveOptions& loadSave = *context.Set.LoadSave;
    store.OpenKey("LoadSave");
    ReadSectionKeys(store, S::LoadSave, context);
    for (const char* name : {"DocsToReload", "ReloadDoc_ToActivate", "DocWndPlacement", "Paths"})
        ReadSettingsKey(store, SettingsKey(S::LoadSave, name), context);
    ReadSettingsKey(store, SettingsKey(S::LoadSave, "BackupFolder"), context);
    ForceFolders(loadSave.BackupFolder);
    loadSave.KindlegenCmdline = store.ReadString("kindlegen_cmdline", "");
    // A missing or empty command line gets this text, so the field is not empty after loading.
    if (loadSave.KindlegenCmdline.empty())
        loadSave.KindlegenCmdline = "\"%1\"";
    // The old layout used other names for four of the five lists. WriteLoadSave writes the new
    // names, so a history moves to them at the next write.
    const bool old = OldLayout();
    holder.DocPaths.Load(old ? "OpenDoc_Files" : "DocPaths", store);
    holder.PicPaths.Load(old ? "InsertPicture_Folders" : "PicPaths", store);
    holder.RecentDocs.Load("RecentDocs", store);
    holder.InsertDocs.Load(old ? "InsertDoc_Files" : "InsertDocs", store);
    holder.InsertPics.Load(old ? "InsertPicture_Files" : "InsertPics", store);
}

static void LoadColors(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    // The colour starts as that of built-in mode 2, and a peer that has a stored colour replaces
    // it. If several have one, the last installed wins. It has to be known before LoadColorModes,
    // which takes it.
    uint32_t legacy = BuiltInColorMode(2).UIColor;
    ForEachOptionsPeer([&](TOptionsPeer& peer) {
        if (std::optional<uint32_t> color = peer.LegacyInterfaceColor())
            legacy = *color;
    });
    LoadColorModes(store, legacy);
    store.OpenKey("ColorScheme");
    ReadSectionKeys(store, S::ColorScheme, context);
    // A missing key has to stay distinct from a stored empty palette: the first means the default
    // colours, the second no colours.
    const std::optional<std::string> palette = store.ReadStringIfPresent("ColPal");
    TColorOptions& colors = holder.Colors;
    colors.Palette.clear();
    if (palette && palette->size() == 1) {
        // One character (written "?"): an empty palette.
    } else {
        // The default colours replace the whole palette when the key is missing, its length is no
        // multiple of 8 or a digit pair was not decoded. A damaged palette is not used in part.
        bool complete = false;
        std::vector<uint32_t> words = palette ? DecodeHexWords(*palette, &complete) : std::vector<uint32_t>();
        if (!palette || palette->size() % 8 != 0 || !complete)
            words = DefaultPaletteColors();
        colors.Palette = std::move(words);
    }
    // This entry comes first in memory but is not stored: WriteColors takes it off again. A stored
    // palette of 16 colours therefore has 17 entries here.
    colors.Palette.insert(colors.Palette.begin(), 0xFF000000);
    colors.CustomColors.fill(0xFF);
    const std::string custom = store.ReadString("ColDlg_CustCols", "");
    // std::copy does not check the room at its target, so the limit of 128 digits, which is 64
    // bytes, has to fit CustomColors. Bytes that are not stored keep the 0xFF filled in above.
    if (!custom.empty() && custom.size() % 2 == 0 && custom.size() <= 128) {
        const std::vector<uint8_t> bytes = DecodeHex(custom);
        std::copy(bytes.begin(), bytes.end(), colors.CustomColors.begin());
    }
}

static void LoadDateTime(TSettingsStorage& store, TKeyContext& context, TOptionsHolder& holder)
{
    store.OpenKey("DateTime");
    ReadSectionKeys(store, S::DateTime, context);
    // The count has to be read before the loop, which moves the store away from "DateTime" to the
    // numbered keys.
    const int32_t count = store.ReadInteger("Count", 0, 0, 1024);
    holder.DateTimeFormats.Clear();
    // The entries are added from the highest number down, so entry 0 is added last.
    for (int32_t n = count - 1; n >= 0; --n) {
        store.OpenKey("DateTime\\" + std::to_string(n));
        const uint16_t lang = uint16_t(store.ReadIntegerDef("Lang", 0));
        const int32_t date = store.ReadIntegerDef("DefDateFmt", -1);
        const int32_t time = store.ReadIntegerDef("DefTimeFmt", -1);
        const std::vector<std::u16string> overrides = SplitBars(store.ReadWideString("Overrides", u""));
        // The time format goes before the date format here. Both are int32_t, so the compiler
        // would not notice them swapped.
        holder.DateTimeFormats.Add(
            std::make_unique<TLangDateTimeFormatInfo>(lang, overrides, -1, time, date));
    }
}

// The order of the sections matters: the version comes before anything that asks OldLayout, and
// LoadGeneral before the steps that test its flags. GetStorage's store is shared by them all, and
// its current key moves with each OpenKey.
void TOptionsHolder::LoadOptions()
{
    TSettingsStorage& store = GetStorage();
    // The layout of the settings follows the version that wrote them.
    store.OpenKey("General");
    // The version is looked for in "General" and then in "Internal". If neither has it, 0 is
    // passed on.
    int32_t lastRun = store.ReadIntegerDef("LastRunVer", 0);
    if (lastRun == 0) {
        store.OpenKey("Internal");
        lastRun = store.ReadIntegerDef("LastRunVer", 0);
    }
    SetSettingsVersions(lastRun);

    TGlobalDynamicOptions& set = LiveOptions();
    TKeyContext context{set, *this};
    LoadGeneral(store, context, *this);

    store.OpenKey("DefDocTemplates");
    ReadSectionKeys(store, S::DefDocTemplates, context);
    const int defaultFormat = FormatCodeOf(store.ReadString("DefDocFmt", "RTF"));
    set.DefDocTemplates.DefDocFmt =
        defaultFormat >= 0 && IsWritableFormat(uint8_t(defaultFormat)) ? uint8_t(defaultFormat) : 0;

    store.OpenKey(SectionName(S::Envelopes, OldLayout()));
    ReadSectionKeys(store, S::Envelopes, context);
    // The folder is set after the section's keys are read, so this fixed place under the user
    // folder stands whatever they held.
    EnvelopeOptions().AddressBookFolder = GetAppFolder(TAppFolder::User) + u"Carnets d'adresses/";

    LoadMainWindow(store, *this);

    store.OpenKey("NewDocParams");
    ReadSectionKeys(store, S::NewDocParams, context);
    // The counter goes on from the last run only with this flag, which LoadGeneral has read.
    // Otherwise numbering restarts at 1, although WriteSections stores the index either way.
    set.NewDocIndex = (set.General->Flags & GeneralFlags::KeepNewDocumentCounter)
                          ? store.ReadInteger("NewDoc_Index", 1, 1, 99)
                          : 1;

    store.OpenKey("Preview");
    ReadSectionKeys(store, S::Preview, context);
    ReadViewControls(store, SettingsKey(S::Preview, "Ctrls"), ViewControls[1]);

    LoadFindReplace(store, context, *this);
    LoadView(store, context, *this);

    store.OpenKey("Edit");
    ReadSectionKeys(store, S::Edit, context);
    set.Edit->ClipFmts = uint8_t(store.ReadInteger("ClipFmts", 0, 0, 255));
    // A full set of formats is turned into 0, the value a missing key gives, so the two are the
    // same from here on.
    if ((set.Edit->ClipFmts & ClipFormatBit::All) == ClipFormatBit::All)
        set.Edit->ClipFmts = 0;
    // The typing assistant works with checking as you type: with that off it is off too, and
    // remembers it was on so that it comes back with it.
    if (!(set.General->SCFlags & SpellFlags::AsYouType) && (set.Edit->Flags & EditFlags::WordCompletion))
        set.Edit->Flags =
            (set.Edit->Flags & ~EditFlags::WordCompletion) | EditFlags::TypingAssistantOffWithSpelling;

    LoadLoadSave(store, context, *this);

    store.OpenKey("Print");
    ReadSectionKeys(store, S::Print, context);
    int32_t booklet = store.ReadInteger("BookletSize", 4, 2147483647, 2147483647);
    // 2147483647 is the default and is kept as it is. Other sizes are cut to 64 and rounded down
    // to a multiple of 4: 30 becomes 28 and 70 becomes 64.
    if (booklet != 2147483647)
        booklet = booklet > 64 ? 64 : booklet - booklet % 4;
    PrintOptions().BookletSize = booklet;
    ReadPlaces(store, TSettingsPlace::AfterPrint);

    LoadColors(store, context, *this);

    store.OpenKey("Autocorrect");
    ReadSectionKeys(store, S::Autocorrect, context);
    // An empty list is not kept: the key's default text is split and sorted in its place.
    if (Autocorrect.FileExts.empty()) {
        Autocorrect.FileExts = SplitBars(KeyDefaultText(SettingsKey(S::Autocorrect, "FileExts")));
        std::sort(Autocorrect.FileExts.begin(), Autocorrect.FileExts.end());
    }
    ReadPlaces(store, TSettingsPlace::AfterAutocorrect);

    store.OpenKey("SaveAsWeb");
    ReadSectionKeys(store, S::SaveAsWeb, context);
    store.OpenKey("ClipLib");
    ReadSectionKeys(store, S::ClipLib, context);
    ClipLibraryOptions().ClipFolder = GetAppFolder(TAppFolder::User) + u"Collections d'inserts/";

    LoadDateTime(store, context, *this);
    ReadPlaces(store, TSettingsPlace::AfterDateTime);

    store.OpenKey("OverusedWords");
    ReadSectionKeys(store, S::OverusedWords, context);
    OverusedWords.CustomData = store.ReadHexBlob(OldLayout() ? "LangCustomData" : "CustomData");
    // Clears bit 1 and keeps the others, among them bit 0, which WriteOptionsFile uses while it
    // writes.
    HolderFlags &= uint8_t(~2u);

    // The holder passes its values on before the peers are called, and the peers come last because
    // OptionsLoaded may look at any option.
    PushOptionsDown();
    ForEachOptionsPeer([this](TOptionsPeer& peer) { peer.OptionsLoaded(*this); });
}

} // namespace platform
