/*
 * Checks how stored settings become the live options and how they return to the file. The command
 * line chooses the store; LoadOptions reads and corrects the values, lets the installed peer read
 * its own keys and hands some options on to the model and layout; SaveOptions collects the current
 * state and writes it in the new layout. Holder, options and arguments are global, so the fixture
 * resets them and points the -sfn switch at a file in a scratch folder. A usual test writes text,
 * loads, checks the options, then saves and reads the file again.
 */
#include "platform/settings/TOptionsHolder.h"

#include "platform/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/FileUtils.h"
#include "platform/system/ProgramState.h"
#include "platform/system/SystemHelpers.h"
#include "tests/platform/PlatformTestSupport.h"

#include "graphics/Environment.h"
#include "layout/Caret.h"
#include "layout/Painting.h"
#include "model/Words.h"

#include "host/base/Utf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <typeinfo>
using namespace model;
using namespace graphics;
using namespace platform;

namespace {
// Records what the holder asks of the subsystems above it.
class TRecordingPeer : public TOptionsPeer {
public:
    void OptionsLoaded(TOptionsHolder&) override { Calls.push_back("loaded"); }
    void CollectOptions(TOptionsHolder& holder) override
    {
        Calls.push_back("collect");
        // A rectangle 800 wide and 600 high, so that a later test can find the width 800 in the
        // saved file and knows that collecting came before writing.
        holder.MainWindow.Normal = host::TRect{10, 20, 810, 620};
        holder.MainWindow.State = wsNormal;
    }
    void OptionsApplied(TOptionsHolder&) override { Calls.push_back("applied"); }
    void ReadSettings(TSettingsStorage& store, TSettingsPlace place) override
    {
        // Notes the section that is open at the call, because a peer reads its keys from there
        // without opening it.
        Calls.push_back("read " + std::to_string(int(place)) + " " + store.CurrentKey());
        if (place == TSettingsPlace::GeneralCommandBars)
            Toolbars = store.ReadString("Toolbars", "");
    }
    void WriteSettings(TSettingsStorage& store, TSettingsPlace place) override
    {
        Calls.push_back("write " + std::to_string(int(place)));
        // This key goes into the section the holder has already opened.
        if (place == TSettingsPlace::GeneralCommandBars)
            store.WriteString("Toolbars", "bars");
        // Here the peer opens a section of its own, so the holder cannot count on its earlier
        // section being open after this call.
        if (place == TSettingsPlace::AfterDateTime) {
            store.OpenKey("Sounds");
            store.WriteInteger("Volume", 3);
        }
    }
    void ExecuteCommand(int command) override { Calls.push_back("command " + std::to_string(command)); }
    void ColorModeSelected(const TColorMode&) override {}
    void DocumentPaletteSelected(const TColorMode* mode) override
    {
        Calls.push_back(mode ? "palette" : "default palette");
    }
    void ColorModeApplied() override { Calls.push_back("colours"); }
    void HistoriesTrimmed(bool recentChanged, int clipboard) override
    {
        Calls.push_back("histories " + std::to_string(recentChanged) + " " + std::to_string(clipboard));
    }
    std::optional<uint32_t> LegacyInterfaceColor() override { return std::nullopt; }

    std::vector<std::string> Calls;
    std::string Toolbars;
};
} // namespace

class TOptionsHolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the arguments are set; tests that reset again in their middle
        // also set the arguments again.
        ResetPlatformState();
        m_file = m_folder / u"Corvalen.ini";
        SetCommandLineArguments({u"-sfn", m_file});
    }
    void TearDown() override
    {
        // Takes the peer out before the fixture destroys it, so the services keep no pointer to a
        // dead object. This also runs after tests that did not install it.
        platform::Services().Uninstall(&m_peer);
        ResetPlatformState();
    }

    void WriteSettings(std::string_view text) { m_folder.Write(u"Corvalen.ini", text); }

    /// A fresh start with a settings file of that text, loaded.
    TOptionsHolder& LoadFresh(std::string_view settings)
    {
        // Starting over matters when one test loads several texts: without it, a value missing
        // from the next text could be left from the one before.
        ResetPlatformState();
        SetCommandLineArguments({u"-sfn", m_file});
        WriteSettings(settings);
        return Load();
    }

    TOptionsHolder& Load()
    {
        // The holder is asked for at each call and not kept in the fixture, since tests reset the
        // platform state in between.
        TOptionsHolder& holder = GetOptionsHolder();
        holder.LoadOptions();
        return holder;
    }

    std::unique_ptr<TIniFile> Saved()
    {
        // Saves through the holder and opens the file afresh, so the checks see what is on disk
        // and not what the holder keeps in memory.
        EXPECT_TRUE(GetOptionsHolder().SaveOptions());
        return std::make_unique<TIniFile>(m_file, true, TIniFile::TMode::Read);
    }

    // "section/key" of every key the file holds.
    std::set<std::string> WrittenKeys()
    {
        std::set<std::string> keys;
        std::istringstream lines(ReadFileBytes(m_file));
        std::string line, section;
        while (std::getline(lines, line)) {
            // getline splits at the line feed, so the carriage return of the file's line ends is
            // still there and has to go before the last character is taken for the bracket.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[')
                section = line.substr(1, line.size() - 2);
            else if (line.find('=') != std::string::npos)
                keys.insert(section + "/" + line.substr(0, line.find('=')));
        }
        return keys;
    }

    TScratchFolder m_folder;
    std::u16string m_file;
    // Installed only by the tests that look at the calls; the others run without a peer.
    TRecordingPeer m_peer;
    TRecordingMessageBoxes m_boxes;
};

TEST_F(TOptionsHolderTest, AFirstStartWritesOnlyTheKeysThatAlwaysAppear)
{
    // Without the switch the file lies in the user data folder, outside the scratch folder. That
    // is why the test removes it before loading and again at the end.
    SetCommandLineArguments({});
    const std::u16string file = GetOptionsHolder().SettingsFileName();
    std::remove(ToNativePath(file).c_str());
    EXPECT_EQ(file, GetAppFolder(TAppFolder::UserData) + u"Corvalen.ini");
    // Saved and WrittenKeys work on m_file, so it has to name the file used here.
    m_file = file;
    Load();
    // A missing default file is a normal first start and brings no message, unlike a missing file
    // that was named with -sfn.
    EXPECT_TRUE(m_boxes.Texts.empty());
    EXPECT_EQ(GeneralOptions().FontSizes, DefaultFontSizes());
    EXPECT_EQ(GeneralOptions().Measurements, 0) << "the French locale is metric";
    auto saved = Saved();
    saved->OpenKey("General");
    EXPECT_EQ(saved->ReadIntegerDef("RunCount"), 1);
    EXPECT_EQ(saved->ReadIntegerDef("LastRunVer"), 10310001);
    EXPECT_EQ(saved->ReadIntegerDef("LastChkForUpd"), TodayDayNumber());
    const std::string suffix = "_1024x768";
    // The comparison is exact: other keys are left out while they hold their defaults, so a key
    // that starts to be written regardless of its value has to be added here.
    const std::set<std::string> expected = {"General/LastRunVer",
                                            "General/RunCount",
                                            "General/LastChkForUpd",
                                            "General/Flags",
                                            "General/SaveSelAsFmt",
                                            "General/hlpwnd_x1",
                                            "General/hlpwnd_y1",
                                            "General/hlpwnd_x2",
                                            "General/hlpwnd_y2",
                                            "General/hlpwnd_max",
                                            "General/Measurements",
                                            "General/UsrName",
                                            "MainWnd/x" + suffix,
                                            "MainWnd/y" + suffix,
                                            "MainWnd/cx" + suffix,
                                            "MainWnd/cy" + suffix,
                                            "NewDocParams/NewDoc_Index",
                                            "View/Flags",
                                            "View/SBarPanels3",
                                            "View/CBTab",
                                            "View/DisCBTabs",
                                            "View/CBTabs2",
                                            "Edit/Flags",
                                            "LoadSave/Flags",
                                            "LoadSave/kindlegen_cmdline",
                                            "Print/Flags",
                                            "Autocorrect/Flags",
                                            "ClipLib/Flags",
                                            "OverusedWords/Flags"};
    EXPECT_EQ(WrittenKeys(), expected);
    std::remove(ToNativePath(file).c_str());
}

TEST_F(TOptionsHolderTest, TheRunCountGoesUpByOne)
{
    WriteSettings("[General]\r\nRunCount=7\r\n");
    Load();
    auto saved = Saved();
    saved->OpenKey("General");
    EXPECT_EQ(saved->ReadIntegerDef("RunCount"), 8);
    EXPECT_EQ(saved->ReadIntegerDef("LastRunVer"), 10310001);
}

TEST_F(TOptionsHolderTest, ValuesAreClampedOrReplacedAsTheKeysSay)
{
    struct TCase {
        const char* Name;
        const char* Settings;
        // A function and not a value, because the option may be read only after the text of its
        // case has been loaded.
        int32_t (*Held)();
        int32_t Expected;
    };
    // A booklet size is brought to 4 to 64 and down to a multiple of 4: 30 gives 28, 100 gives 64
    // and 2 gives 4, while a missing key gives 2147483647, outside that range. A zoom of -9 rises
    // to -4, but 5 is replaced by 0 although it lies between -4 and 500. A spotlight height of 10
    // becomes 0, and 5000 is cut to 768. An unknown format name gives 0. The stored document
    // number 5 counts only when its flag is set; otherwise numbering starts at 1.
    const TCase cases[] = {
        {"booklet 30", "[Print]\r\nBookletSize=30", [] { return PrintOptions().BookletSize; }, 28},
        {"booklet 100", "[Print]\r\nBookletSize=100", [] { return PrintOptions().BookletSize; }, 64},
        {"booklet 2", "[Print]\r\nBookletSize=2", [] { return PrintOptions().BookletSize; }, 4},
        {"no booklet", "[Print]\r\n", [] { return PrintOptions().BookletSize; }, 2147483647},
        {"zoom 5", "[View]\r\nDefZoom=5", [] { return ViewOptions().DefZoom; }, 0},
        {"zoom 10", "[View]\r\nDefZoom=10", [] { return ViewOptions().DefZoom; }, 10},
        {"zoom -4", "[View]\r\nDefZoom=-9", [] { return ViewOptions().DefZoom; }, -4},
        {"spotlight 10", "[View]\r\nSpotlightH=10", [] { return ViewOptions().SpotlightH; }, 0},
        {"spotlight 5000", "[View]\r\nSpotlightH=5000", [] { return ViewOptions().SpotlightH; }, 768},
        {"table bytes", "[General]\r\nTblData=0", [] { return int32_t(GeneralOptions().TblData[0]); }, 5},
        {"clipboard formats", "[Edit]\r\nClipFmts=31", [] { return int32_t(EditOptions().ClipFmts); }, 0},
        {"font scale", "[General]\r\nFntScale=0", [] { return GeneralOptions().FntScale; }, 1},
        {"format name", "[General]\r\nSaveSelAsFmt=ODT",
         [] { return int32_t(GeneralOptions().SaveSelAsFmt); }, 0},
        {"format DOCX", "[General]\r\nSaveSelAsFmt=DOCX",
         [] { return int32_t(GeneralOptions().SaveSelAsFmt); }, 2},
        {"new documents", "[DefDocTemplates]\r\nDefDocFmt=WRI",
         [] { return int32_t(LiveOptions().DefDocTemplates.DefDocFmt); }, 0},
        {"document counter off", "[General]\r\nFlags=0\r\n[NewDocParams]\r\nNewDoc_Index=5",
         [] { return LiveOptions().NewDocIndex; }, 1},
        {"document counter on", "[General]\r\nFlags=67108864\r\n[NewDocParams]\r\nNewDoc_Index=5",
         [] { return LiveOptions().NewDocIndex; }, 5},
        {"measurements stored", "[General]\r\nMeasurements=2",
         [] { return int32_t(GeneralOptions().Measurements); }, 2},
        {"measurements locale", "[General]\r\nMeasurements=-1",
         [] { return int32_t(GeneralOptions().Measurements); }, 0},
        {"spelling bit", "[General]\r\nSCFlags=0", [] { return GeneralOptions().SCFlags; }, 0x20},
        {"note kind", "[General]\r\nNoteKind=1", [] { return int32_t(GeneralOptions().NoteKind); }, 2},
        // The typing assistant (0x1000) goes off with checking as you type (0x80), and bit 13 (0x2000)
        // remembers it was on.
        {"assistant off with spelling", "[General]\r\nSCFlags=0\r\n[Edit]\r\nFlags=4096",
         [] { return int32_t(EditOptions().Flags); }, 0x2000},
        {"assistant with spelling on", "[General]\r\nSCFlags=128\r\n[Edit]\r\nFlags=4096",
         [] { return int32_t(EditOptions().Flags); }, 0x1000},
        {"assistant already off", "[General]\r\nSCFlags=0\r\n[Edit]\r\nFlags=1",
         [] { return int32_t(EditOptions().Flags); }, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case begins from reset options, so their order does not matter.
        LoadFresh(c.Settings);
        EXPECT_EQ(c.Held(), c.Expected);
    }
}

TEST_F(TOptionsHolderTest, FormatNamesAreWrittenBackAsTheProgramCanWriteThem)
{
    WriteSettings("[General]\r\nSaveSelAsFmt=ODT\r\n[DefDocTemplates]\r\nDefDocFmt=ODT\r\n");
    Load();
    auto saved = Saved();
    saved->OpenKey("General");
    // ODT was read as 0, and 0 is written as RTF, so the stored name does not survive a load and a
    // save.
    EXPECT_EQ(saved->ReadString("SaveSelAsFmt", ""), "RTF");
    // The format for new documents is left out at 0. It was the only key of its section, so the
    // heading is gone as well.
    EXPECT_FALSE(saved->KeyExists("DefDocTemplates"));

    LiveOptions().DefDocTemplates.DefDocFmt = 2;
    saved = Saved();
    saved->OpenKey("DefDocTemplates");
    EXPECT_EQ(saved->ReadString("DefDocFmt", ""), "DOCX");
}

TEST_F(TOptionsHolderTest, OldSettingsAreReadFromTheirSectionsAndWrittenInTheNewLayout)
{
    WriteSettings("[Internal]\r\nLastRunVer=10200003\r\nFntScale=300\r\nRunCount=4\r\n"
                  "[General]\r\nHistories=20\r\n"
                  "[Internal\\FindReplace]\r\nFindCount=2\r\nF0=abc\r\nF1=\r\n"
                  "[View]\r\nControlBoard=0\r\nCBAlign=2\r\nCBTabs2=4\r\n"
                  "[OpenDoc_Files]\r\nCount=1\r\nA=/srv/docs/\r\n");
    TOptionsHolder& holder = Load();
    // The version stored in the file decides which headings and list forms are read. Here FntScale
    // comes from Internal, while Histories comes from General.
    EXPECT_EQ(StoredSettingsVersion(), 10200003);
    EXPECT_EQ(GeneralOptions().FntScale, 300);
    EXPECT_EQ(GeneralOptions().Histories, 20);
    // FindCount announces two entries, but the empty F1 is dropped.
    EXPECT_EQ(holder.FindReplace.FindHistory, (std::vector<std::u16string>{u"abc"}));
    // Two separate old keys, ControlBoard and CBAlign, end up in the first two bytes of one
    // option.
    EXPECT_EQ(ViewOptions().ControlBoard[0], 0);
    EXPECT_EQ(ViewOptions().ControlBoard[1], 2);
    // The old section OpenDoc_Files, with its letter keys, feeds the list that is now saved as
    // DocPaths under numbers.
    EXPECT_EQ(holder.DocPaths.Entries(), (std::vector<std::u16string>{u"/srv/docs/"}));
    EXPECT_NE(ViewOptions().SBarPanels3 & (1 << 19), 0);

    auto saved = Saved();
    // Saving moves the values and does not keep the old section beside the new one, so a later
    // load finds each of them in one place.
    EXPECT_FALSE(saved->KeyExists("Internal"));
    saved->OpenKey("General");
    EXPECT_EQ(saved->ReadIntegerDef("FntScale"), 300);
    EXPECT_EQ(saved->ReadIntegerDef("RunCount"), 5);
    saved->OpenKey("FindReplace");
    EXPECT_EQ(saved->ReadString("F0", ""), "abc");
    saved->OpenKey("DocPaths");
    EXPECT_EQ(saved->ReadString("1", ""), "/srv/docs/");
}

TEST_F(TOptionsHolderTest, ControlBoardPagesAreStoredByTheirOwnNumbers)
{
    // Stored numbers: 2 the sections page, 7 the index page, 9 reveal formatting, 10 find; 12 is no
    // page's number and reads as the document map.
    WriteSettings("[View]\r\nControlBoard=513\r\nCBTab=589826\r\nDisCBTabs=128\r\nCBTabs2=1536\r\n");
    Load();
    // CBTab packs two pages: 589826 is 9 * 65536 + 2. Stored page 2 is held as 3 and stored page 9
    // as 6.
    EXPECT_EQ(ViewOptions().CBTab & 0xFFFF, 3);
    EXPECT_EQ(ViewOptions().CBTab >> 16, 6);
    // In the masks a page's number is its bit, so the bits are moved as well: 128 is bit 7 and
    // becomes bit 2, and 1536 is bits 9 and 10, which become 6 and 8.
    EXPECT_EQ(ViewOptions().DisCBTabs, 1 << 2);
    EXPECT_EQ(ViewOptions().CBTabs2, (1 << 6) | (1 << 8));
    auto saved = Saved();
    saved->OpenKey("View");
    // Saving turns the held numbers back into the stored ones, so the file ends with the values it
    // began with.
    EXPECT_EQ(saved->ReadIntegerDef("CBTab"), (9 << 16) | 2);
    EXPECT_EQ(saved->ReadIntegerDef("DisCBTabs"), 1 << 7);
    EXPECT_EQ(saved->ReadIntegerDef("CBTabs2"), (1 << 9) | (1 << 10));
    // The conversion must not touch the live options: a second save would otherwise convert
    // numbers that are already converted.
    EXPECT_EQ(ViewOptions().CBTab & 0xFFFF, 3) << "writing leaves the pages as they were";

    LoadFresh("[View]\r\nCBTab=12\r\n");
    EXPECT_EQ(ViewOptions().CBTab & 0xFFFF, 0);
}

TEST_F(TOptionsHolderTest, ListsOfSettingsBeforeUtf8ComeFromTheAnsiCodePage)
{
    // Version 1.1: long strings split into parts, text in code page 1252.
    WriteSettings("[Internal]\r\nLastRunVer=10100000\r\n"
                  "[General\\FontHistory]\r\nCount=1\r\n0=Th\xE9 Sans||Arial\r\n"
                  "[General\\FavSymbols]\r\nCount=2\r\n0=Symbol\t\xE9||Sym\r\n1=bol\t\xE8\r\n");
    Load();
    // The two names come back in another order than they were stored.
    EXPECT_EQ(GeneralOptions().FavFonts, (std::vector<std::u16string>{u"Arial", u"Thé Sans"}));
    // The parts are joined before they are split at the bars: Sym at the end of part 0 and bol at
    // the start of part 1 make one Symbol entry. Splitting each part alone would give two broken
    // ones.
    EXPECT_EQ(GeneralOptions().FavSymbols, (std::vector<std::u16string>{u"Symbol\té", u"Symbol\tè"}));
}

TEST_F(TOptionsHolderTest, ARegistryExportIsReadUnderItsRoot)
{
    WriteSettings(
        "[\\Software\\Corvalen Word Processor\\Internal]\r\nLastRunVer=10200003\r\nFntScale=250\r\n");
    Load();
    // The root is taken from the heading in the file, and Internal is then looked up beneath it.
    // Without the root the file would seem to hold no known section.
    EXPECT_EQ(GetOptionsHolder().GetStorage().RootPath(), "\\Software\\Corvalen Word Processor\\");
    EXPECT_EQ(GeneralOptions().FntScale, 250);
}

TEST_F(TOptionsHolderTest, TheMainWindowKeepsOnePlacementPerScreenSize)
{
    TOptionsHolder& holder = GetOptionsHolder();
    SetScreenSize(1920, 1080);
    WriteSettings("[MainWnd]\r\nState=0\r\nx_1920x1080=100\r\ny_1920x1080=50\r\ncx_1920x1080=900\r\ncy_"
                  "1920x1080=700\r\n"
                  "x_1280x1024=3000\r\ny_1280x1024=3000\r\n");
    holder.LoadOptions();
    EXPECT_EQ(holder.MainWindow.State, wsNormal);
    // The file holds position and size, the rectangle holds edges: 100 + 900 gives 1000 and 50 +
    // 700 gives 750.
    EXPECT_EQ(holder.MainWindow.Normal, (host::TRect{100, 50, 1000, 750}));

    // Another screen size: a sixth of the screen, two thirds of its size.
    SetScreenSize(1200, 900);
    holder.LoadOptions();
    // No keys exist for 1200x900. A sixth is 200 and 150, and the size is 800 by 600, which puts
    // the far corner at 1000, 750.
    EXPECT_EQ(holder.MainWindow.Normal, (host::TRect{200, 150, 1000, 750}));

    // A rectangle no monitor shows falls back to the same default.
    SetScreenSize(1280, 1024);
    holder.LoadOptions();
    // The division drops the remainder: 1280 / 6 is 213 and 1024 / 6 is 170. The size is four of
    // these sixths, 852 by 680, and not two thirds worked out directly, which would give 853 by
    // 682.
    EXPECT_EQ(holder.MainWindow.Normal, (host::TRect{213, 170, 213 + 852, 170 + 680}));

    // The switch decides over the stored state: -m gives a maximized window although the file says
    // 0, and -Restored below gives a normal one although it says 2.
    SetCommandLineArguments({u"-sfn", m_file, u"-m"});
    holder.LoadOptions();
    EXPECT_EQ(holder.MainWindow.State, wsMaximized);
    SetCommandLineArguments({u"-sfn", m_file, u"-Restored"});
    WriteSettings("[MainWnd]\r\nState=2\r\n");
    // Lets go of the store already read, so that the next load opens the rewritten file.
    holder.SetStorage(nullptr);
    holder.LoadOptions();
    EXPECT_EQ(holder.MainWindow.State, wsNormal);
}

TEST_F(TOptionsHolderTest, AStoredMainWindowFarOffTheCoordinateRangeIsClamped)
{
    TOptionsHolder& holder = GetOptionsHolder();
    SetScreenSize(1920, 1080);
    struct TCase {
        const char* Name;
        const char* Position;
        std::vector<host::TRect> Monitors;
        host::TRect Expected;
    };
    // The default placement for 1920x1080: a sixth is 320 and 180, four sixths are 1280 and 720.
    const host::TRect fallback{320, 180, 320 + 1280, 180 + 720};
    // Positions are limited to -32767 to 32767 before the size is added, so the sum cannot
    // overflow: 2147483600 becomes 32767, with its right edge at 33667. The result is kept if a
    // monitor shows it, as the one from 32000 to 33920 does, and otherwise gives way to the
    // default. On the far left, -32767 + 900 is -31867.
    const TCase cases[] = {
        {"largest values", "x_1920x1080=2147483647\r\ny_1920x1080=-2147483648\r\n", {}, fallback},
        {"smallest values", "x_1920x1080=-2147483648\r\ny_1920x1080=2147483647\r\n", {}, fallback},
        {"at the edge of a far monitor",
         "x_1920x1080=2147483600\r\ny_1920x1080=50\r\n",
         {host::TRect{0, 0, 1920, 1080}, host::TRect{32000, 0, 33920, 1080}},
         host::TRect{32767, 50, 33667, 750}},
        {"far left",
         "x_1920x1080=-2147483600\r\ny_1920x1080=50\r\n",
         {host::TRect{-33000, 0, -31080, 1080}},
         host::TRect{-32767, 50, -31867, 750}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before loading, because the load checks the stored rectangle against these monitors.
        // The first two cases leave the list empty.
        holder.Screen.Monitors = c.Monitors;
        WriteSettings(std::string("[MainWnd]\r\nState=0\r\ncx_1920x1080=900\r\ncy_1920x1080=700\r\n") +
                      c.Position);
        holder.SetStorage(nullptr);
        holder.LoadOptions();
        EXPECT_EQ(holder.MainWindow.Normal, c.Expected);
    }
    holder.Screen.Monitors.clear();
}

TEST_F(TOptionsHolderTest, SwitchesChooseTheStore)
{
    WriteSettings("[General]\r\nFntScale=300\r\n");
    SetCommandLineArguments({u"-sfn", m_file, u"-dls"});
    Load();
    // With -dls the stored 300 is not used and the default 200 stands.
    EXPECT_EQ(GeneralOptions().FntScale, 200);

    ResetPlatformState();
    SetCommandLineArguments({u"-sfn", m_file, u"-dss"});
    Load();
    EXPECT_EQ(GeneralOptions().FntScale, 300);
    GeneralOptions().FntScale = 400;
    // With -dss the file is read but not written: saving reports success while the changed 400
    // stays out of the file.
    EXPECT_TRUE(GetOptionsHolder().SaveOptions());
    EXPECT_EQ(ReadFileBytes(m_file), "[General]\r\nFntScale=300\r\n");

    ResetPlatformState();
    SetCommandLineArguments({u"-sfn", m_folder / u"missing.ini"});
    Load();
    // A file named on the command line was asked for, so its absence is reported, once, and
    // loading goes on.
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    EXPECT_NE(m_boxes.Texts[0].find("Impossible d'ouvrir le fichier"), std::string::npos);
    // typeid on a reference gives the type of the object itself, so this requires the plain base
    // store and not one derived from it.
    EXPECT_EQ(typeid(GetOptionsHolder().GetStorage()), typeid(TSettingsStorage)) << "no registry on Linux";
}

TEST_F(TOptionsHolderTest, AFileThatCannotBeWrittenIsReportedOnce)
{
    const std::u16string file = m_folder / u"no/such/folder/Corvalen.ini";
    SetCommandLineArguments({u"-sfn", file});
    Load();
    // Loading has already reported the missing file; that message is cleared so that only those of
    // the save are counted.
    m_boxes.Texts.clear();
    EXPECT_FALSE(GetOptionsHolder().SaveOptions());
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    EXPECT_NE(m_boxes.Texts[0].find("Impossible de créer le fichier"), std::string::npos);
}

TEST_F(TOptionsHolderTest, PeersReadAndWriteTheirKeysAtTheirPlaces)
{
    // Installed before loading, since the peer's keys are read during the load itself.
    platform::Services().Install(&m_peer);
    WriteSettings("[General]\r\nToolbars=stored\r\n");
    TOptionsHolder& holder = Load();
    EXPECT_EQ(m_peer.Toolbars, "stored");
    // Three places lie in General and one each in Print, Autocorrect and DateTime. The loaded call
    // comes last, when the options are complete.
    EXPECT_EQ(m_peer.Calls,
              (std::vector<std::string>{"read 0 General", "read 1 General", "read 2 General", "read 3 Print",
                                        "read 4 Autocorrect", "read 5 DateTime", "loaded"}));
    m_peer.Calls.clear();
    auto saved = Saved();
    // Collecting comes first, so that what the peers put into the holder is part of what is
    // written. The window size checked below shows it.
    EXPECT_EQ(m_peer.Calls, (std::vector<std::string>{"collect", "write 0", "write 1", "write 2", "write 3",
                                                      "write 4", "write 5"}));
    saved->OpenKey("General");
    EXPECT_EQ(saved->ReadString("Toolbars", ""), "bars");
    saved->OpenKey("Sounds");
    EXPECT_EQ(saved->ReadIntegerDef("Volume"), 3);
    saved->OpenKey("MainWnd");
    // The fallback 2 differs from the expected 0, so a missing key would be noticed.
    EXPECT_EQ(saved->ReadIntegerDef("State", 2), 0);
    // The width is 810 - 10, the edges the peer supplied when collecting.
    EXPECT_EQ(saved->ReadIntegerDef("cx" + holder.ScreenSizeSuffix()), 800);
}

TEST_F(TOptionsHolderTest, PackedListsReadAndWriteBack)
{
    WriteSettings("[General]\r\nFontSizes=30000000180000001800000001000000d0070000zz\r\n"
                  "OptMsg=0386300107\r\n"
                  "[ColorScheme]\r\nColPal=?\r\nColDlg_CustCols=0102\r\n");
    TOptionsHolder& holder = Load();
    // Eight hex digits make one number, lowest byte first: 30000000 is 48, 18000000 is 24 and
    // d0070000 is 2000. The list is sorted, the second 24 and the size 1 are dropped, and so is
    // the incomplete rest.
    EXPECT_EQ(GeneralOptions().FontSizes, (std::vector<int32_t>{24, 48, 2000}));
    // An odd blob is ignored whole.
    EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[3], 0);
    // The palette begins with the entry 0xFF000000 even when no colour is stored.
    EXPECT_EQ(holder.Colors.Palette, (std::vector<uint32_t>{0xFF000000}));
    EXPECT_EQ(holder.Colors.CustomColors[0], 1);
    // Custom colours beyond the stored bytes are filled with 0xFF, and saving leaves that filling
    // out again.
    EXPECT_EQ(holder.Colors.CustomColors[2], 0xFF);

    GeneralOptions().OptionalMessageAnswers[3] = 0x86;
    auto saved = Saved();
    saved->OpenKey("General");
    EXPECT_EQ(saved->ReadString("FontSizes", ""), "1800000030000000d0070000");
    // An answer is stored as a pair, the message's index and its value. Index 3 with 0x86 gives
    // 0386; messages without an answer are not written.
    EXPECT_EQ(saved->ReadString("OptMsg", ""), "0386");
    saved->OpenKey("ColorScheme");
    EXPECT_EQ(saved->ReadString("ColPal", ""), "?");
    EXPECT_EQ(saved->ReadString("ColDlg_CustCols", ""), "0102");
}

TEST_F(TOptionsHolderTest, AnswersOfMessagesBeyondTheTableAreIgnored)
{
    WriteSettings("[General]\r\nOptMsg=03863001\r\n[ColorScheme]\r\nColPal=ff000000\r\n");
    TOptionsHolder& holder = Load();
    // The first pair, 03 and 86, is taken. The second names message 0x30, which the table does not
    // have, and must not be written past its end.
    EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[3], 0x86);
    EXPECT_EQ(holder.Colors.Palette, (std::vector<uint32_t>{0xFF000000, 0x0000FF}));

    ResetPlatformState();
    SetCommandLineArguments({u"-sfn", m_file});
    WriteSettings("[ColorScheme]\r\nColPal=ff00000\r\n");
    EXPECT_EQ(Load().Colors.Palette.size(), 73u) << "a length that is no multiple of 8 takes the defaults";
}

TEST_F(TOptionsHolderTest, ApplyingTrimsHistoriesAndFollowsTheMouseMode)
{
    platform::Services().Install(&m_peer);
    TOptionsHolder& holder = Load();
    m_peer.Calls.clear();
    // The limit of 1 is below the two entries added next, so applying has to shorten the list and
    // report it.
    GeneralOptions().Histories = 1;
    EditOptions().Flags |= EditFlags::ClipboardHistory;
    holder.RecentDocs.Entries() = {u"/a.rtf", u"/b.rtf"};
    holder.ApplyOptions();
    EXPECT_EQ(holder.RecentDocs.Entries().size(), 1u);
    EXPECT_TRUE(HasProgramState(ProgramState::RecentFilesChanged));
    // The colours are announced first and the applied call comes last, so a peer that reacts to it
    // finds trimmed histories. The first 1 says that the recent files changed.
    EXPECT_EQ(m_peer.Calls, (std::vector<std::string>{"colours", "histories 1 1", "applied"}));

    m_peer.Calls.clear();
    holder.ApplyViewModeSettings(true);
    EXPECT_EQ(holder.LiveViewState().ScrollBars, 2);
    EXPECT_EQ(m_peer.Calls, (std::vector<std::string>{"command 703"}));
    holder.SetMouseMode(3);
    // Cleared after the mouse mode is set, so that only calls made by ApplyViewModeSettings are
    // counted: in mode 3 it no longer sends command 703.
    m_peer.Calls.clear();
    holder.ApplyViewModeSettings(true);
    EXPECT_TRUE(m_peer.Calls.empty());
}

TEST_F(TOptionsHolderTest, PreviewedDocumentsUseTheDefaultPalette)
{
    platform::Services().Install(&m_peer);
    SelectDocColorPalette(false, true);
    SelectDocColorPalette(true, true);
    SelectDocColorPalette(true, false);
    // Three calls leave two records, so one of them tells the peer nothing. The default palette
    // comes first and the mode's own palette last.
    EXPECT_EQ(m_peer.Calls, (std::vector<std::string>{"default palette", "palette"}));
}

TEST_F(TOptionsHolderTest, DialogsWorkOnACopyOfTheOptions)
{
    Load();
    TGlobalDynamicOptions working;
    CopyOptionSet(LiveOptions(), working);
    // CopyOptionSet copies the contents behind the pointer. If both sets shared one record, edits
    // in a dialog would take effect at once and could not be cancelled.
    ASSERT_NE(working.General, LiveOptions().General);
    working.General->FntScale = 321;
    working.General->FontSizes = {10};
    working.NewDocIndex = 9;
    EXPECT_EQ(GeneralOptions().FntScale, 200);
    CopyOptionSet(working, LiveOptions());
    EXPECT_EQ(GeneralOptions().FntScale, 321);
    EXPECT_EQ(GeneralOptions().FontSizes, (std::vector<int32_t>{10}));
    EXPECT_EQ(LiveOptions().NewDocIndex, 9);
    // Copying back fills the existing record and does not replace the pointer, so GeneralOptions
    // and LiveOptions still speak of the same object.
    EXPECT_EQ(LiveOptions().General, &GeneralOptions());
}

TEST_F(TOptionsHolderTest, TheModelLearnsWhetherApostrophesEndWords)
{
    WriteSettings("[General]\r\nFlagsDOff=1\r\n");
    Load();
    // Loading alone has told the model. After the direct change below, ApplyOptions is needed to
    // pass the new value on.
    EXPECT_TRUE(IsWordDelimiter(u'\''));
    GeneralOptions().FlagsDOff = 0;
    GetOptionsHolder().ApplyOptions();
    EXPECT_FALSE(IsWordDelimiter(u'\''));
}

// The caret options of the settings as the caret takes them: a stored colour 0 (black, or white
// chosen in the dialog) is the default caret that inverts the page; widths, dots and their size and
// colour pass as stored, within their ranges; the italic caret follows its option.
TEST(CaretOptionsTest, TheStoredCaretOptionsBecomeTheCaretsOwn)
{
    struct TCase {
        const char* Name;
        // The four bytes are the flags, the insert width, the overtype width and the dot size, in
        // that order.
        std::array<uint8_t, 4> Flags;
        int32_t Insert, Overtype, Dots;
        bool Italic;
        layout::TCaretOptions Expected;
    };
    const auto expected = [](uint8_t flags, int32_t insertWidth, host::TColorRef insert,
                             int32_t overtypeWidth, host::TColorRef overtype, int32_t dotSize,
                             host::TColorRef dots, bool italic) {
        layout::TCaretOptions caret;
        caret.Flags = flags;
        caret.InsertWidth = insertWidth;
        caret.InsertColor = insert;
        caret.OvertypeWidth = overtypeWidth;
        caret.OvertypeColor = overtype;
        caret.DotSize = dotSize;
        caret.DotColor = dots;
        caret.ItalicCaret = italic;
        return caret;
    };
    // Colour 0 becomes 0xFFFFFF for the two carets, but stays 0 for the dots. In the last case the
    // widths 40 and 25 are cut to 20, the dot size 0 rises to 1 and the flags 3 are reduced to 1.
    const TCase cases[] = {
        {"the defaults",
         {0, 0, 5, 1},
         0,
         255,
         65280,
         true,
         expected(0, 0, 0xFFFFFF, 5, 0x0000FF, 1, 0x00FF00, true)},
        {"a red caret with dots",
         {1, 3, 0, 4},
         0x0000FF,
         0,
         0xFF0000,
         true,
         expected(1, 3, 0x0000FF, 0, 0xFFFFFF, 4, 0xFF0000, true)},
        {"sizes out of range kept in it",
         {3, 40, 25, 0},
         0x112233,
         0x445566,
         0,
         false,
         expected(1, 20, 0x112233, 20, 0x445566, 1, 0, false)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditOptions edit;
        edit.CaretFlags = c.Flags;
        edit.CaretCol = c.Insert;
        edit.CaretOvrCol = c.Overtype;
        edit.CaretIndCol = c.Dots;
        layout::TCaretOptions caret;
        PushCaretOptions(edit, c.Italic, caret);
        // Compared field by field, so a failure names the field that differs.
        EXPECT_EQ(caret.Flags, c.Expected.Flags);
        EXPECT_EQ(caret.InsertWidth, c.Expected.InsertWidth);
        EXPECT_EQ(caret.InsertColor, c.Expected.InsertColor);
        EXPECT_EQ(caret.OvertypeWidth, c.Expected.OvertypeWidth);
        EXPECT_EQ(caret.OvertypeColor, c.Expected.OvertypeColor);
        EXPECT_EQ(caret.DotSize, c.Expected.DotSize);
        EXPECT_EQ(caret.DotColor, c.Expected.DotColor);
        EXPECT_EQ(caret.ItalicCaret, c.Expected.ItalicCaret);
    }
}

TEST_F(TOptionsHolderTest, ApplyingHandsTheCaretAndFieldShadingToLayout)
{
    Load();
    EditOptions().CaretCol = 0x0000FF;
    ViewOptions().FldShading = 1;
    GetOptionsHolder().ApplyOptions();
    EXPECT_EQ(layout::CaretOptions().InsertColor, 0x0000FFu);
    EXPECT_EQ(layout::PaintSettings().FieldShading, 1);
    // The second round uses other values, so the checks cannot pass on settings that were already
    // in layout. Colour 0 brings back the inverting caret.
    EditOptions().CaretCol = 0;
    ViewOptions().FldShading = 2;
    GetOptionsHolder().ApplyOptions();
    EXPECT_EQ(layout::CaretOptions().InsertColor, 0xFFFFFFu);
    EXPECT_EQ(layout::PaintSettings().FieldShading, 2);
}

TEST_F(TOptionsHolderTest, AWideScreenStartsWithTheWideLayoutOnTheFirstRun)
{
    SetScreenSize(1920, 1080);
    // No file has been written, so this counts as the first run and the wide screen switches the
    // layout on.
    Load();
    EXPECT_NE(ViewOptions().Flags & ViewFlags::WideScreenLayout, 0u);
    ResetPlatformState();
    SetCommandLineArguments({u"-sfn", m_file});
    WriteSettings("[General]\r\nRunCount=3\r\n");
    // The reset also affects the screen, so the size is set again. With a stored run count of 3,
    // the same wide screen must not change the view flags.
    SetScreenSize(1920, 1080);
    Load();
    EXPECT_EQ(ViewOptions().Flags & ViewFlags::WideScreenLayout, 0u);
}

TEST_F(TOptionsHolderTest, TheTableOfContentsDefault)
{
    Load();
    // With nothing stored, the option holds the same instruction that DefaultTocInstruction gives
    // to other callers.
    EXPECT_EQ(GeneralOptions().Toc, TOptionsHolder::DefaultTocInstruction());
}
