/*
 * Checks how TToolbarSettings takes its defaults from the style and the screen, reads and writes
 * its stored form, and works out the widths of bars and combo boxes. The stored form is a run of
 * records, each with a 16-bit tag, a 16-bit length and its data, kept in the settings storage as
 * hexadecimal text. Record and Join build such bytes by hand, LoadedBanded sends them through an
 * in-memory store into Load, and the tests then look at the resulting fields. Settings that are
 * not marked Modified are not written by Save, so the round trip sets that flag first.
 */
#include "shell/bars/TToolbarSettings.h"

#include "platform/settings/TIniFile.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace {

using platform::TCommandId;

using namespace shell;

// 96 dpi, 1920 pixels wide, with a scroll bar of 17. The limits for combo widths tested below
// follow from the last two: 2 × 17 = 34 and 1920 / 4 = 480.
const TBarScreen Screen96{96, 1920, 17};

/// Keeps what is written, so that a test sees whether anything was.
class TRecordingStore : public platform::TSettingsStorage {
public:
    void WriteString(std::string_view name, std::string_view value) override
    {
        Values[std::string(name)] = std::string(value);
    }
    // An absent name gives nullopt, which Load can tell apart from a value that is present but
    // cannot be used.
    std::optional<std::string> ReadStringIfPresent(std::string_view name) override
    {
        auto it = Values.find(std::string(name));
        if (it == Values.end())
            return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> Values;
};

/// A stored record: tag, length and the given i32 values; `length` overrides the true length.
std::vector<uint8_t> Record(uint16_t tag, std::initializer_list<int32_t> values, int length = -1)
{
    std::vector<uint8_t> bytes;
    // A negative length means the true one, 4 bytes a value. A given length goes into the header
    // alone and the data is neither padded nor cut: Record(20, {4}, 8) announces 8 bytes and holds
    // 4.
    const auto size = uint16_t(length >= 0 ? length : int(4 * values.size()));
    // Tag and length go low byte first. Record(10, {7}) gives 0A 00 04 00 07 00 00 00.
    bytes = {uint8_t(tag), uint8_t(tag >> 8), uint8_t(size), uint8_t(size >> 8)};
    for (const int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(value) >> shift));
    return bytes;
}

// Nothing separates or counts the records, so a reader finds the next header by the length of the
// one before. Loose bytes can be joined too, which is how a header cut short is made.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> records)
{
    std::vector<uint8_t> bytes;
    for (const auto& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

// Starts from the banded defaults, so a field whose record is skipped shows its default:
// brightness 1, 3 rows, normal buttons. Going through Load and the hexadecimal text, rather than
// ApplyStoredForm, lets the tests check the Modified flag as well.
TToolbarSettings LoadedBanded(const std::vector<uint8_t>& stored)
{
    TRecordingStore store;
    store.Values["Toolbars"] = platform::EncodeHex(stored);
    TToolbarSettings settings(TToolbarStyle::Banded, Screen96);
    settings.Load(store, "Toolbars");
    return settings;
}

TEST(TToolbarSettingsTest, NoStoredValueKeepsTheDefaultsAndWritesNothing)
{
    // "zz" is not hexadecimal and nullptr means that the name is missing from the store. Every
    // case must end in untouched defaults.
    for (const char* stored : std::initializer_list<const char*>{"", "zz", nullptr}) {
        SCOPED_TRACE(stored ? stored : "absent");
        TRecordingStore store;
        if (stored)
            store.Values["Toolbars"] = stored;
        TToolbarSettings settings(TToolbarStyle::Banded, Screen96);
        settings.Load(store, "Toolbars");
        EXPECT_FALSE(settings.Modified);
        EXPECT_TRUE(settings.SameAs(TToolbarSettings(TToolbarStyle::Banded, Screen96)));
        // Emptied first, so that anything found afterwards can only have come from Save.
        store.Values.clear();
        settings.Save(store, "Toolbars");
        EXPECT_TRUE(store.Values.empty());
    }
}

TEST(TToolbarSettingsTest, DefaultsDependOnTheStyleAndTheScreen)
{
    const TToolbarSettings banded(TToolbarStyle::Banded, Screen96);
    EXPECT_EQ(banded.Brightness, 1);
    EXPECT_EQ(banded.Rows, 3);
    EXPECT_EQ(banded.ButtonSize, TButtonSize::Normal) << "1920 px at 96 dpi is wider than 1300";
    EXPECT_TRUE(banded.HiddenBars[7] && banded.HiddenBars[8] && banded.HiddenBars[9]);
    // Together with the line above, the count shows that no bar besides 7, 8 and 9 is hidden.
    EXPECT_EQ(std::count(banded.HiddenBars.begin(), banded.HiddenBars.end(), true), 3);

    const TToolbarSettings highDpi(TToolbarStyle::Banded, {192, 1920, 34});
    EXPECT_EQ(highDpi.ButtonSize, TButtonSize::Small) << "1920 px at 192 dpi is 960 logical";

    const TToolbarSettings classic(TToolbarStyle::Classic, Screen96);
    EXPECT_EQ(classic.Brightness, 4);
    EXPECT_EQ(classic.Rows, 2);
    EXPECT_EQ(classic.ButtonSize, TButtonSize::Small);
    EXPECT_EQ(std::count(classic.HiddenBars.begin(), classic.HiddenBars.end(), true), 0);
    EXPECT_EQ(classic.GetBarCommands(ClassicBarIndex).size(), 46u);
    EXPECT_EQ(BarName(ClassicBarIndex, TToolbarStyle::Classic), u"Barres d'outils classiques");
    // Both styles share the index. In the banded style the same place belongs to one of the user's
    // own bars, so a name cannot be looked up without the style.
    EXPECT_EQ(BarName(ClassicBarIndex, TToolbarStyle::Banded), u"Perso 1");
}

TEST(TToolbarSettingsTest, RecordsAreReadAsStoredWithOutOfRangeValuesRepaired)
{
    // One stored form and the condition the loaded settings must meet. Each case is loaded into
    // fresh settings, so none depends on the one before.
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Stored;
        std::function<bool(const TToolbarSettings&)> Holds;
    };
    const TCase cases[] = {
        {"an empty hidden list shows the user bars", Record(40, {}),
         [](const auto& s) {
             // A hidden list that is present replaces the default one, even without entries: the
             // three bars hidden by default become visible.
             return std::count(s.HiddenBars.begin(), s.HiddenBars.end(), true) == 0;
         }},
        {"hidden bars by stored id; unknown ids and the document bar skipped", Record(40, {13, 40, 27, 28}),
         [](const auto& s) {
             // Stored id 13 is index 12 and stored id 28 is index 13. 40 belongs to no bar and 27
             // is the document bar, so two of the four ids count.
             return std::count(s.HiddenBars.begin(), s.HiddenBars.end(), true) == 2 && s.HiddenBars[12] &&
                    s.HiddenBars[13];
         }},
        {"an own list of length 4 is an empty bar", Record(80, {1}),
         [](const auto& s) {
             // The 4 bytes hold just the bar's id. A list that is present but empty means a bar
             // without buttons, whereas a missing list leaves the bar its default commands.
             return s.BarCommands[0] && s.GetBarCommands(0).empty();
         }},
        {"the first own list of a bar wins",
         Join({Record(80, {2, Id(TCommandId::Undo)}), Record(80, {2, Id(TCommandId::Redo)})}),
         [](const auto& s) {
             // The first value is the stored bar id, here 2 for index 1, and the commands follow.
             // Own lists keep the first record, unlike the scalars further down, where the last
             // one counts.
             return s.GetBarCommands(1).size() == 1 && s.GetBarCommands(1)[0] == TCommandId::Undo;
         }},
        {"an own list for an unknown bar is skipped", Record(80, {40, Id(TCommandId::FileNew)}),
         [](const auto& s) {
             // Looks at every bar, since a wrongly translated id could put the list in any place.
             return std::none_of(s.BarCommands.begin(), s.BarCommands.end(),
                                 [](const auto& l) { return l.has_value(); });
         }},
        {"brightness 7 gives the default", Record(10, {7}),
         [](const auto& s) {
             return s.Brightness == 1;
         }},
        {"brightness reads its low byte", Record(10, {0x103}),
         [](const auto& s) {
             // The whole value, 259, would be out of range and give the default 1. The low byte
             // alone is 3.
             return s.Brightness == 3;
         }},
        {"rows 0 gives the default", Record(20, {0}),
         [](const auto& s) {
             return s.Rows == 3;
         }},
        {"rows 6 gives the default", Record(20, {6}),
         [](const auto& s) {
             return s.Rows == 3;
         }},
        {"button size 9 gives large", Record(35, {9}),
         [](const auto& s) {
             // An unknown size does not go back to the style's default, which is Normal here.
             return s.ButtonSize == TButtonSize::Large;
         }},
        {"hint style above 2 reads as detailed", Record(60, {7}),
         [](const auto& s) {
             return s.HintStyle == THintStyle::Detailed;
         }},
        {"a later scalar wins", Join({Record(10, {0}), Record(10, {2})}),
         [](const auto& s) {
             return s.Brightness == 2;
         }},
        {"a scalar shorter than 4 bytes is skipped", Join({Record(10, {}, 0), Record(20, {4})}),
         [](const auto& s) {
             // The empty brightness record still moves the reading on by its header, so the rows
             // record behind it is found.
             return s.Brightness == 1 && s.Rows == 4;
         }},
        {"widths below 36 and the help bar's are ignored", Record(70, {1, 20, 26, 300, 2, 36}),
         [](const auto& s) {
             // The values are pairs of stored bar id and width. 20 is too small for bar 0, 26 is
             // the help bar at index 30, and 36 is just wide enough for bar 1.
             return s.BarWidths[0] == 0 && s.BarWidths[30] == 0 && s.BarWidths[1] == 36;
         }},
        {"side rows above 0 are taken", Record(75, {3, 4, 5, 0, 26, 3}),
         [](const auto& s) {
             // Pairs of stored bar id and rows. Id 3 gives index 2 its 4 rows, the 0 for id 5
             // changes nothing, and the help bar's 3 is not taken although it is above 0.
             return s.SideRows[2] == 4 && s.SideRows[4] == 0 && s.SideRows[30] == 0;
         }},
        {"a side width below the minimum is raised", Record(100, {10}),
         [](const auto& s) {
             // Unlike the width of a single bar, which is ignored when it is too small, the side
             // width is brought up to the minimum of 36.
             return s.SideWidth == 36;
         }},
        {"combo widths of a multiple of 12 are appended, unknown bars kept",
         Record(110, {3, Id(TCommandId::FontName), 120, 40, Id(TCommandId::FontSize), 60}),
         [](const auto& s) {
             // Each entry is a bar id, a command and a width, 12 bytes in all, so 24 bytes give
             // two. The entry for bar 40 is kept under its stored id because it has no index.
             return s.ComboWidths.size() == 2 && s.ComboWidths[1].StoredBarId == 40;
         }},
        {"combo widths not a multiple of 12 are ignored", Record(110, {3, Id(TCommandId::FontName), 120, 5}),
         [](const auto& s) {
             // 16 bytes hold one complete entry and a rest. The whole record is dropped, not just
             // the rest.
             return s.ComboWidths.empty();
         }},
        {"the legacy colour is read", Record(90, {0x123456}),
         [](const auto& s) {
             return s.LegacyColor == 0x123456;
         }},
        {"an unknown tag is skipped by its length", Join({Record(999, {1, 2, 3}), Record(10, {0})}),
         [](const auto& s) {
             // Brightness 0 is not the default, so this holds only if the reading passes exactly
             // 12 bytes and lands on the next header.
             return s.Brightness == 0;
         }},
        {"a record past the end stops the reading; earlier ones stay",
         Join({Record(10, {3}), Record(35, {0}), Record(20, {4}, 8)}),
         [](const auto& s) {
             // The last record announces 8 bytes where 4 are left. Its value 4 would be a valid
             // number of rows, but is not used, so the default 3 remains.
             return s.Brightness == 3 && s.ButtonSize == TButtonSize::Small && s.Rows == 3;
         }},
        {"fewer than 4 bytes left end the reading", Join({Record(10, {2}), {5, 0, 4}}),
         [](const auto& s) {
             return s.Brightness == 2;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TToolbarSettings settings = LoadedBanded(c.Stored);
        // Loading readable bytes sets Modified even when the record itself was skipped or
        // repaired, as with the own list for the unknown bar 40.
        EXPECT_TRUE(settings.Modified);
        EXPECT_TRUE(c.Holds(settings));
    }
}

TEST(TToolbarSettingsTest, SaveThenLoadGivesEqualSettings)
{
    for (const TToolbarStyle style : {TToolbarStyle::Banded, TToolbarStyle::Classic}) {
        TToolbarSettings settings(style, Screen96);
        // Without the flag Save would write nothing and the store would stay empty.
        settings.Modified = true;
        settings.ContextualBars = true;
        // Brightness 0 and 5 rows are the default of neither style, so losing either field on the
        // way would make SameAs fail.
        settings.Brightness = 0;
        settings.Rows = 5;
        settings.ReducedSpacing = false;
        settings.ButtonSize = TButtonSize::Large;
        // Clears the bars hidden by default before two others are chosen, so the stored list must
        // replace the defaults and not add to them.
        settings.HiddenBars = {};
        settings.HiddenBars[20] = settings.HiddenBars[3] = true;
        settings.ShowBarNames = false;
        settings.HintStyle = THintStyle::ConciseThenDetailed;
        settings.Previews = false;
        settings.BarWidths[13] = 120;
        settings.BarWidths[0] = 400;
        settings.SideRows[5] = 4;
        // An own list without commands must come back as an empty list, not as a missing one,
        // which would bring the default buttons back.
        settings.BarCommands[9] = std::vector<int32_t>{};
        settings.BarCommands[2] =
            std::vector<int32_t>{Id(TCommandId::Bold), SeparatorCommand, Id(TCommandId::Italic),
                                 LineBreakCommand, Id(TCommandId::FormatPainter)};
        settings.SideWidth = 200;
        settings.SetComboWidth(2, Id(TCommandId::FontName), 150);
        // Added directly because bar 40 has no index to pass to SetComboWidth. An entry for an
        // unknown bar has to survive being saved and loaded.
        settings.ComboWidths.push_back({40, Id(TCommandId::ZoomTo), 70});

        TRecordingStore store;
        settings.Save(store, "Toolbars");
        ASSERT_EQ(store.Values.size(), 1u);
        TToolbarSettings loaded(style, Screen96);
        loaded.Load(store, "Toolbars");
        EXPECT_TRUE(loaded.SameAs(settings));

        // Through a real settings file as well.
        auto ini =
            platform::TIniFile::FromText("[General]\r\nToolbars=" + store.Values["Toolbars"] + "\r\n", true);
        // The value lies in the [General] section, so that key is opened before Load asks for the
        // name.
        ini->OpenKey("General");
        TToolbarSettings fromFile(style, Screen96);
        fromFile.Load(*ini, "Toolbars");
        EXPECT_TRUE(fromFile.SameAs(settings));
    }
}

TEST(TToolbarSettingsTest, TheStoredFormIsLittleEndianRecordsInTagOrder)
{
    TToolbarSettings settings(TToolbarStyle::Banded, Screen96);
    // Bars with default widths, side rows and commands have no record: tags 70, 75, 80, 100 and
    // 110 are absent. The hidden bars 7, 8 and 9 appear as stored ids 8, 9 and 10. Modified is not
    // set here, so StoredForm, unlike Save, does not depend on it.
    const std::vector<uint8_t> expected =
        Join({Record(5, {0}), Record(10, {1}), Record(20, {3}), Record(30, {1}), Record(35, {1}),
              Record(40, {8, 9, 10}), Record(50, {1}), Record(60, {1}), Record(62, {1})});
    EXPECT_EQ(settings.StoredForm(), expected);
}

TEST(TToolbarSettingsTest, WidthsFollowSizeSpacingAndScreen)
{
    TToolbarSettings settings(TToolbarStyle::Banded, Screen96);
    struct TCase {
        const char* Name;
        TButtonSize Size;
        bool Reduced;
        int32_t Bar;
        int32_t Width;
    };
    const TCase cases[] = {
        {"files, small", TButtonSize::Small, false, 0, 138},
        {"files, normal reduced", TButtonSize::Normal, true, 0, 134},
        {"help, large reduced", TButtonSize::Large, true, 30, 53},
        {"document bar", TButtonSize::Normal, false, 31, 270},
        {"user bar, normal", TButtonSize::Normal, true, 8, 150},
    };
    // One object serves every case, so the widths must follow the current size and spacing and not
    // those of its construction.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        settings.ButtonSize = c.Size;
        settings.ReducedSpacing = c.Reduced;
        EXPECT_EQ(settings.DefaultBarWidth(c.Bar), c.Width);
    }

    // The classic bar: 20 buttons, 15 separators, 26 margins and 2, small reduced: W 26, S 9, M 2.
    TToolbarSettings classic(TToolbarStyle::Classic, Screen96);
    // That is 520 + 135 + 52 + 2 = 709 pixels.
    EXPECT_EQ(classic.DefaultBarWidth(ClassicBarIndex), 20 * 26 + 15 * 9 + 26 * 2 + 2);

    // A stored width is kept unless the bar's widest item needs more.
    settings.ButtonSize = TButtonSize::Normal;
    settings.ReducedSpacing = true;
    // 40 is above the general minimum of 36, so it is the font box that raises the width, to 143 +
    // 4 + 2 = 149.
    settings.BarWidths[2] = 40;
    EXPECT_EQ(settings.GetBarNaturalWidth(2, 270), 143 + 2 * 2 + 2) << "the font box is the widest item";
    EXPECT_EQ(settings.GetBarWidth(2, 270), 149);
    settings.BarWidths[2] = 300;
    EXPECT_EQ(settings.GetBarWidth(2, 270), 300);

    const TToolbarSettings doubled(TToolbarStyle::Banded, {192, 3840, 34});
    EXPECT_EQ(doubled.DefaultBarWidth(5), 2 * 68) << "normal buttons, reduced spacing at 192 dpi";
    // Twice the 36 pixels that apply at 96 dpi.
    EXPECT_EQ(doubled.MinimumBarWidth(), 72);
}

TEST(TToolbarSettingsTest, ComboWidthsAreClampedAndReplaced)
{
    TToolbarSettings settings(TToolbarStyle::Banded, Screen96);
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::FontName)), 143);
    // A command that is not a combo box has width 0, which differs from every clamped width.
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::Bold)), 0);
    settings.SetComboWidth(2, Id(TCommandId::FontName), 10);
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::FontName)), 34) << "at least twice the scroll bar";
    settings.SetComboWidth(2, Id(TCommandId::FontName), 5000);
    // The second call replaced the entry of the first. A duplicate would leave it unclear which
    // width holds.
    EXPECT_EQ(settings.ComboWidths.size(), 1u);
    EXPECT_EQ(settings.GetComboWidth(2, Id(TCommandId::FontName)), 480) << "at most a quarter of the screen";
    // 0 is not raised to 34 like other small widths: it removes the entry.
    settings.SetComboWidth(2, Id(TCommandId::FontName), 0);
    EXPECT_TRUE(settings.ComboWidths.empty());
}

TEST(TToolbarSettingsTest, AssignCopiesAllButTheLegacyColour)
{
    TToolbarSettings source(TToolbarStyle::Banded, Screen96);
    // Applies the bytes directly, without a store. The colour is set as well, so that the copy has
    // something to leave out.
    source.ApplyStoredForm(Join(
        {Record(90, {0x00FF00}), Record(80, {5, Id(TCommandId::InsertSpecialCharacter)}), Record(10, {3})}));
    TToolbarSettings copy(TToolbarStyle::Banded, Screen96);
    copy.Assign(source);
    // The two objects differ in LegacyColor at this point, so SameAs must leave that field out of
    // the comparison.
    EXPECT_TRUE(copy.SameAs(source));
    EXPECT_EQ(copy.LegacyColor, 0xFFFFFF);
}

TEST(TToolbarSettingsTest, TheCatalogueTranslatesStoredIds)
{
    // Translating there and back must be exact for every index, or saved settings would come back
    // on another bar.
    for (int32_t index = 0; index < BarCount; ++index)
        EXPECT_EQ(BarIndexOfStoredId(StoredBarId(index)), index);
    // 28 and not 14: stored ids 26 and 27 belong to the help bar and the document bar, so the ids
    // do not simply follow the index.
    EXPECT_EQ(StoredBarId(13), 28);
    // An id without a bar gives -1, which has to be tested before it is used as an index.
    EXPECT_EQ(BarIndexOfStoredId(40), -1);
    EXPECT_EQ(BarIndexOfStoredId(0), -1);
    EXPECT_EQ(DefaultSideRows(0), 3);
    EXPECT_EQ(DefaultBarCommands(30, TToolbarStyle::Banded).size(), 3u);
}

} // namespace
