/*
 * Checks the drop-down menus that toolbar buttons open, from the arithmetic that fits a gallery on
 * the screen to the colours a button remembers. A typical test opens a small RTF document, has a
 * popup menu built in memory for a command id, then reads the items' captions, tags, check marks
 * and column breaks. Other tests paint single items into an off-screen bitmap and count pixels, so
 * that layout and highlighting are checked without showing a window. Clicks are simulated by
 * calling an item's handler or by running its command, and the result is read back from the
 * document. The documents, options and command manager are shared program state, so the fixture
 * sets them up and clears them around each test.
 */
#include "shell/bars/BarDropDowns.h"

#include "editing/Formatting.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/locale/DateTimeFormat.h"
#include "model/Colors.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/TOptionsHolder.h"
#include "model/TAutoList.h"
#include "model/DocumentList.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/DocumentResources.h"
#include "panels/FormatPalette.h"
#include "panels/palette/PaletteTemplates.h"
#include "tests/shell/ShellTestSupport.h"
#include "graphics/Bitmap.h"
#include "host/base/ServiceRegistry.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using namespace shell;

// Gives each test installed services, a new document dispatcher, a reset command manager and a
// temporary folder of its own. Teardown runs the other way round: the manager is reset before the
// dispatcher is freed, and the folder is deleted last.
class BarDropDownsTest : public ::testing::Test {
protected:
    BarDropDownsTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        CreateDocDispatcher();
        ResetCommandManager();
        // mkdtemp replaces the trailing X characters in place, so the path has to sit in a
        // writable string. It returns null on failure; m_folder then stays empty, which the
        // destructor and some tests check for.
        std::string pattern = (fs::temp_directory_path() / "dropdowns-XXXXXX").string();
        m_folder = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~BarDropDownsTest() override
    {
        // The insert history belongs to the shared options holder, not to the fixture. Emptying it
        // keeps paths into the deleted folder from showing up in the next test's menu.
        platform::GetOptionsHolder().InsertDocs.Trim(0);
        ResetCommandManager();
        FreeDocDispatcher();
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }
    static std::vector<std::u16string> Captions(const platform::TMenu& menu)
    {
        // Captions are returned raw, in menu order, with ampersands still doubled as the menu
        // stores them. Comparing the whole vector therefore checks count, order and text at once.
        std::vector<std::u16string> captions;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            captions.push_back(menu.Items()->GetItem(i)->CaptionW());
        return captions;
    }
    static std::vector<int32_t> Commands(const platform::TMenu& menu)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            ids.push_back(MenuItemCommand(*menu.Items()->GetItem(i)));
        return ids;
    }
    model::TDoc& OpenDocument(const char* name, const char* rtf)
    {
        const fs::path file = m_folder / name;
        // The stream is a temporary that ends with this statement, so the text is flushed and the
        // file closed before the dispatcher opens it.
        std::ofstream(file) << rtf;
        EXPECT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file.string())));
        return *GetDocDispatcher()->ActiveDoc();
    }
    /// An item as the menu measures and draws it: its size, and a picture of it.
    struct TDrawn {
        int32_t Width = 0, Height = 0;
        // Pixels are stored row by row from the top: in an item 10 wide, the pixel at x 3, y 2 is
        // number 23. At() does no range check, so callers must stay inside Width and Height.
        std::vector<host::TColorRef> Pixels;
        host::TColorRef At(int32_t x, int32_t y) const { return Pixels[size_t(y * Width + x)]; }
        /// Pixels of row y (or of the whole item with y < 0) that differ from `background`.
        int32_t InkCount(host::TColorRef background, int32_t y = -1) const
        {
            // Each comparison adds 0 or 1. A row number past the bottom matches nothing and gives
            // 0, and only a negative y counts the whole item.
            int32_t count = 0;
            for (int32_t row = 0; row < Height; ++row)
                for (int32_t x = 0; x < Width; ++x)
                    count += (y < 0 || row == y) && At(x, row) != background;
            return count;
        }
    };
    static TDrawn Draw(platform::TMenuItem& item, uint32_t state = 0)
    {
        // The item is measured first and then drawn at exactly that size, as a menu would do it.
        // The bitmap is only the surface to draw on; what the tests see is the measured rectangle
        // in its top left corner.
        host::TDibSection image(600, 400);
        host::TDeviceContext dc(&image);
        graphics::TCanvas canvas;
        canvas.SetHandle(&dc);
        TDrawn drawn;
        item.MeasureItem(canvas, drawn.Width, drawn.Height, false);
        // The limits match the 600 by 400 bitmap, so the read-back below cannot leave it, and the
        // lower limit of 1 leaves at least one pixel to look at.
        drawn.Width = std::clamp(drawn.Width, 1, 600);
        drawn.Height = std::clamp(drawn.Height, 1, 400);
        item.DrawItem(canvas, {0, 0, drawn.Width, drawn.Height}, false, state);
        for (int32_t y = 0; y < drawn.Height; ++y)
            for (int32_t x = 0; x < drawn.Width; ++x)
                drawn.Pixels.push_back(dc.GetPixel(x, y));
        // The canvas was only lent a device context that lives in this function, so it lets go of
        // it before the locals are destroyed.
        canvas.SetHandle(nullptr);
        return drawn;
    }
    fs::path m_folder;
};

TEST(BarGalleryColumnsTest, AGalleryTooWideForTheScreenEndsWithMore)
{
    struct TCase {
        const char* Name;
        size_t Items;
        int32_t Rows;
        int32_t ScreenWidth;
        TGalleryColumns Fit;
    };
    // When columns have to be dropped, one place goes to the "more" item: 4 columns of 7 give 28
    // places, so 27 are kept. Without dropping, 11 items need 2 columns, and the rows shrink from
    // 7 to 6 so that both are nearly full. Exactly 28 items need no "more" item. At 100 pixels no
    // column of 250 fits, but one is still used, with 7 - 1 = 6 items kept.
    const TCase cases[] = {
        // 60 files and the editing item in 9 columns of 7; 4 columns of 250 fit in 1000 pixels.
        {"sixty files", 61, 7, 1000, {7, 4, 27, true}},
        {"everything fits, rows evened out", 11, 7, 1000, {6, 2, 11, false}},
        {"exactly the columns that fit", 28, 7, 1000, {7, 4, 28, false}},
        {"a narrow screen still shows one column", 20, 7, 100, {7, 1, 6, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGalleryColumns fit = FitGalleryColumns(c.Items, c.Rows, c.ScreenWidth, 250);
        EXPECT_EQ(fit.Rows, c.Fit.Rows);
        EXPECT_EQ(fit.Columns, c.Fit.Columns);
        EXPECT_EQ(fit.Kept, c.Fit.Kept);
        EXPECT_EQ(fit.More, c.Fit.More);
    }
    // (916 - 6) / 130 gives 7 rows. In the next case (5000 - 6) / 130 would give 38, which is cut
    // to 12, and in the last one (20 - 6) / 130 gives 0, which is raised to 1.
    EXPECT_EQ(MenuRowsPerColumn(916, 100, 6, 130), 7) << "the larger room, less the reserve";
    EXPECT_EQ(MenuRowsPerColumn(100, 5000, 6, 130), 12) << "at most 12 rows";
    EXPECT_EQ(MenuRowsPerColumn(20, 10, 6, 130), 1);
}

TEST_F(BarDropDownsTest, ATableGalleryOfSixtyFilesKeepsTwentySevenAndOffersMore)
{
    std::vector<std::u16string> files;
    // The test does not create these files: the captions asked for here need only the paths.
    // Counting from 100 keeps the names equally long and makes position n read as t(100 + n).
    for (int i = 0; i < 60; ++i)
        files.push_back(u"/modèles/Tableaux/t" + host::Utf8ToUtf16(std::to_string(100 + i)) + u".rtf");
    TDropDownPlace place;
    // The button leaves 70 pixels above it and 916 below, so the menu is sized for the space
    // below. Less the reserve of 6, that is seven rows of 130, and the width of 1000 allows four
    // columns.
    place.ButtonTop = 70;
    place.ButtonBottom = 100;
    place.ScreenBottom = 100 + 6 + 7 * 130;
    place.ScreenWidth = 1000;
    platform::TPopupMenu menu(nullptr);
    BuildTableGallery(menu, files, place);
    const auto captions = Captions(menu);
    // 27 files and the "more" item. The item for editing the library is not among them, because
    // "Plus..." takes the last place and leads to the library itself.
    ASSERT_EQ(captions.size(), 28u);
    EXPECT_EQ(captions.front(), u"t100") << "the name without folder and extension";
    EXPECT_EQ(captions[26], u"t126");
    EXPECT_EQ(captions.back(), u"Plus...");
    EXPECT_TRUE(menu.Items()->GetItem(27)->Default());
    EXPECT_EQ(MenuItemCommand(*menu.Items()->GetItem(27)), TCommandId::TableLibrary);
    // A break belongs to the item that starts the new column: item 6 is the last of the first
    // seven, and item 7 opens the second column.
    EXPECT_EQ(menu.Items()->GetItem(7)->BreakKind(), platform::menubreak::BarColumn) << "a column of 7";
    EXPECT_EQ(menu.Items()->GetItem(6)->BreakKind(), platform::menubreak::None);

    platform::TPopupMenu few(nullptr);
    // Three files and the editing item fit in one column of seven, so nothing is dropped and the
    // editing item closes the menu in place of "Plus...".
    BuildTableGallery(few, {files.begin(), files.begin() + 3}, place);
    EXPECT_EQ(Captions(few),
              (std::vector<std::u16string>{u"t100", u"t101", u"t102", u"Modifier la tableauthèque..."}));
    platform::TPopupMenu none(nullptr);
    // With no files even the editing item is left out; the menu holds one disabled placeholder.
    BuildTableGallery(none, {}, place);
    ASSERT_EQ(Captions(none), std::vector<std::u16string>{u"(vide)"});
    EXPECT_FALSE(none.Items()->GetItem(0)->Enabled());
}

TEST_F(BarDropDownsTest, TheTableTemplatesAreTheDocumentsOfTheFolderAndItsSubfolders)
{
    // With an empty m_folder the paths below would be relative, and the files would be written
    // into the current directory.
    ASSERT_FALSE(m_folder.empty());
    // The names are out of order to show that the result is sorted. One sits in a subfolder with
    // an upper-case extension, to show that the search goes down and ignores case, and two have
    // extensions the gallery leaves out.
    for (const char* name : {"b.rtf", "a.docx", "sous/c.DOC", "notes.txt", "d.odt"}) {
        fs::create_directories((m_folder / name).parent_path());
        std::ofstream(m_folder / name) << "x";
    }
    // The link's name ends in .rtf, so its extension alone would let it in; it must be missing
    // from the result because it is a link.
    fs::create_symlink("/etc/hostname", m_folder / "lien.rtf");
    const auto files = TableGalleryFiles(host::Utf8ToUtf16(m_folder.string()));
    std::vector<std::string> names;
    // Made relative to the folder, the names can be compared with fixed ones although the
    // temporary folder's name differs on each run.
    for (const auto& file : files)
        names.push_back(fs::path(host::Utf16ToUtf8(file)).lexically_relative(m_folder).string());
    EXPECT_EQ(names, (std::vector<std::string>{"a.docx", "b.rtf", "sous/c.DOC"})) << "no link is followed";
}

TEST_F(BarDropDownsTest, InsertFileShowsItsHistoryOrSaysThereIsNone)
{
    // Emptied here as well, so the first half of the test does not depend on what the options held
    // before.
    platform::GetOptionsHolder().InsertDocs.Trim(0);
    platform::TPopupMenu empty(nullptr);
    BuildBarDropDown(empty, Id(TCommandId::InsertFile));
    ASSERT_EQ(Captions(empty), std::vector<std::u16string>{u"(pas d'historique)"});
    EXPECT_FALSE(empty.Items()->GetItem(0)->Enabled()) << "and no stored items";

    // Added in this order, "R&D.rtf" is the more recent file and must come first. Its ampersand
    // would otherwise be read as a shortcut mark, hence the doubled one in the caption.
    for (const char* name : {"rapport.rtf", "R&D.rtf"}) {
        std::ofstream(m_folder / name) << "{\\rtf1 x}";
        platform::GetOptionsHolder().InsertDocs.AddRecent(host::Utf8ToUtf16((m_folder / name).string()));
    }
    platform::TPopupMenu recent(nullptr);
    BuildBarDropDown(recent, Id(TCommandId::InsertFile));
    const auto captions = Captions(recent);
    // Stops the test before captions[2] is read if the menu holds nothing beyond the two recent
    // files.
    ASSERT_GT(captions.size(), 2u);
    EXPECT_EQ(captions[0], u"R&&D.rtf") << "the newest first, its ampersand shown as it stands";
    EXPECT_EQ(captions[1], u"rapport.rtf");
    EXPECT_NE(captions[2], u"(pas d'historique)") << "then the stored items";
}

TEST_F(BarDropDownsTest, PasteWithAnEmptyHistoryShowsOnlyThePasteOptions)
{
    platform::TPopupMenu menu(nullptr);
    BuildBarDropDown(menu, Id(TCommandId::EditPaste));
    const auto ids = Commands(menu);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), TCommandId::EditPastePlain);
    // The command that clears the history belongs with the history items, so its absence shows
    // that the whole group was left out and not just its entries.
    for (const int32_t id : ids)
        EXPECT_NE(id, TCommandId::ClearClipboardHistory) << "no history items";

    platform::TPopupMenu nothing(nullptr);
    // A command without a drop-down of its own still yields a menu, with only the placeholder in
    // it.
    BuildBarDropDown(nothing, Id(TCommandId::Bold));
    EXPECT_EQ(Captions(nothing), std::vector<std::u16string>{u"(vide)"});
}

TEST_F(BarDropDownsTest, TheDateAndTimeButtonsOfferEachFormatOfTheLanguageWithItsDefaultInBold)
{
    platform::TPopupMenu none(nullptr);
    BuildBarDropDown(none, Id(TCommandId::InsertDate));
    EXPECT_EQ(Captions(none), std::vector<std::u16string>{u"(vide)"}) << "no document";

    const fs::path file = m_folder / "date.rtf";
    std::ofstream(file) << "{\\rtf1\\ansi Texte\\par}";
    ASSERT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file.string())));
    model::TDoc& doc = *GetDocDispatcher()->ActiveDoc();
    // A fixed moment, 5 March 2026 at 14:07:09, keeps the expected texts independent of the clock.
    const host::TLocalTime now{2026, 3, 5, 14, 7, 9, 0, 4};
    struct TCase {
        int32_t Button;
        const char16_t* Shows;
    };
    // "26" is found in both two-digit and four-digit years, and "07" is the minute with its
    // leading zero. A format may leave either out, so the loop asks only that some item shows it.
    for (const TCase& c :
         {TCase{Id(TCommandId::InsertDate), u"26"}, TCase{Id(TCommandId::InsertTime), u"07"}}) {
        platform::TPopupMenu menu(nullptr);
        AddDateTimeFormats(*menu.Items(), c.Button, &doc, now);
        ASSERT_GT(menu.Items()->GetCount(), 1) << c.Button;
        int32_t defaults = 0, showing = 0;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i) {
            const platform::TMenuItem& item = *menu.Items()->GetItem(i);
            EXPECT_FALSE(item.CaptionW().empty());
            showing += item.CaptionW().find(c.Shows) != std::u16string::npos;
            // The item's command id itself names the format, so each id has to lie between the
            // first and last format commands for the command manager to run it.
            EXPECT_GE(MenuItemCommand(item), Id(TCommandId::InsertDateTimeFormat1));
            EXPECT_LE(MenuItemCommand(item), Id(TCommandId::InsertDateTimeFormat41));
            defaults += item.Default();
        }
        EXPECT_GT(showing, 0) << c.Button << ": the formats show the given moment";
        EXPECT_EQ(defaults, 1) << c.Button << ": the language's default format";
    }
    // An item inserts the date in its format.
    platform::TPopupMenu dates(nullptr);
    // The id carries only the format and not the moment shown in the menu, so this part goes
    // through the command manager and does not look for a particular date.
    AddDateTimeFormats(*dates.Items(), Id(TCommandId::InsertDate), &doc, host::CurrentLocalTime());
    const int32_t chosen = MenuItemCommand(*dates.Items()->GetItem(0));
    const int32_t before = doc.ParagraphLength(0);
    ASSERT_TRUE(GetCommandManager().Execute(platform::TCommandId(chosen)));
    // The length of the typed date depends on the language's first format, so the test asks for at
    // least six more characters and not for an exact text.
    EXPECT_GE(doc.ParagraphLength(0), before + 6) << "the date is typed at the caret";
}

TEST_F(BarDropDownsTest, TheColumnPresetsSetTheSectionsColumnsUnequalOnesFromTheTextWidth)
{
    model::TSectionFormat current;
    model::DefaultSectionFormat(current);
    // First and Second are column widths in twips, compared only for presets with unequal columns;
    // the zeros in the other rows are not checked.
    struct TCase {
        size_t Preset;
        const char16_t* Name;
        int32_t Count;
        int32_t Equal;
        int32_t First;
        int32_t Second;
    };
    // A text width of 9360 twips: (9360 - 720) / 3 = 2880 and twice that.
    const TCase cases[] = {
        {0, u"1 colonne", 1, 1, 0, 0},  {1, u"3 colonnes", 3, 1, 0, 0}, {3, u"Gauche", 2, 0, 2880, 5760},
        {4, u"2 colonnes", 2, 1, 0, 0}, {6, u"6 colonnes", 6, 1, 0, 0}, {7, u"Droite", 2, 0, 5760, 2880},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ColumnPresetName(c.Preset), c.Name);
        const model::TSectionFormat format = ColumnPresetFormat(current, 9360, c.Preset);
        EXPECT_EQ(format.ColumnCount, c.Count) << c.Preset;
        EXPECT_EQ(format.EqualColumns, c.Equal) << c.Preset;
        // The gap is 720 twips, half an inch, for each preset tested. With it the unequal columns
        // fill the text width exactly: 2880 + 720 + 5760 = 9360.
        EXPECT_EQ(format.Spacing, 720);
        EXPECT_EQ(format.BreakKind, current.BreakKind) << "the section's break stays";
        if (!c.Equal) {
            EXPECT_EQ(format.Columns[0].Width, c.First) << c.Preset;
            EXPECT_EQ(format.Columns[1].Width, c.Second) << c.Preset;
        }
    }

    const fs::path file = m_folder / "colonnes.rtf";
    std::ofstream(file) << "{\\rtf1\\ansi Texte\\par}";
    ASSERT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file.string())));
    model::TDoc& doc = *GetDocDispatcher()->ActiveDoc();
    platform::TPopupMenu menu(nullptr);
    BuildBarDropDown(menu, Id(TCommandId::Columns));
    ASSERT_EQ(menu.Items()->GetCount(), 8);
    // The eight presets stand in two columns of four, so the break is on the fifth item.
    EXPECT_EQ(menu.Items()->GetItem(4)->BreakKind(), platform::menubreak::Column) << "a second column";
    // The handler expects the item as its sender. Item 1 is the preset with three equal columns,
    // and the result is read from the section that holds the first paragraph.
    menu.Items()->GetItem(1)->OnClick(menu.Items()->GetItem(1));
    EXPECT_EQ(doc.Sections().SectionOfParagraph(0)->Format.ColumnCount, 3);
}

TEST_F(BarDropDownsTest, TheUnderlineMenuDrawsEachKindAsItsSampleLineAndAppliesIt)
{
    platform::TPopupMenu none(nullptr);
    BuildBarDropDown(none, Id(TCommandId::Underline));
    EXPECT_EQ(Captions(none), std::vector<std::u16string>{u"(vide)"}) << "no document";

    model::TDoc& doc = OpenDocument("souligne.rtf", "{\\rtf1\\ansi \\uldb Texte\\par}");
    // The selection serves twice: the check mark is taken from its underline, and the click
    // further down applies a kind to it.
    ASSERT_TRUE(GetCommandManager().Execute(TCommandId::SelectAll));
    platform::TPopupMenu menu(nullptr);
    BuildBarDropDown(menu, Id(TCommandId::Underline));
    const platform::TMenuItem& root = *menu.Items();
    ASSERT_EQ(size_t(root.GetCount()), UnderlineKindCount);
    // Menu position and underline kind are different numbers. Position 2 is kind 1, the single
    // line; position 3 is kind 3, the double one; position 5 is kind 4, the dotted one. The
    // drawings below are indexed by position, the document's values by kind.
    const int32_t kinds[] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};
    for (int32_t i = 0; i < root.GetCount(); ++i) {
        EXPECT_EQ(root.GetItem(i)->Tag(), kinds[i]) << i;
        EXPECT_EQ(root.GetItem(i)->Checked(), kinds[i] == 3)
            << "the double underline at the caret, item " << i;
    }

    // Every item is drawn in full by its sample, the same size for all.
    const host::TColorRef face = platform::MenuHooks().Colors().Background;
    const host::TColorRef light = platform::MenuHooks().Colors().Highlight;
    std::vector<TDrawn> drawn;
    for (int32_t i = 0; i < root.GetCount(); ++i) {
        drawn.push_back(Draw(*root.GetItem(i)));
        EXPECT_EQ(drawn.back().Width, drawn.front().Width);
        EXPECT_EQ(drawn.back().Height, drawn.front().Height);
        EXPECT_GT(drawn.back().Width, 2 * drawn.back().Height) << "a line across the item";
        EXPECT_GT(drawn.back().InkCount(face), 0) << "kind " << kinds[i];
    }
    const TDrawn& single = drawn[2];
    // The thickness and height of the line are not fixed, so the test looks for the row with most
    // ink and compares its length with the item's width.
    const int32_t width = single.Width;
    int32_t longest = 0;
    for (int32_t y = 0; y < single.Height; ++y)
        longest = std::max(longest, single.InkCount(face, y));
    EXPECT_GT(longest, width * 3 / 4) << "the single line runs across the item";
    EXPECT_LT(longest, width) << "with a margin on either side";
    EXPECT_EQ(single.InkCount(face, 0) + single.InkCount(face, single.Height - 1), 0);
    int32_t doubleRows = 0, dottedInk = 0;
    for (int32_t y = 0; y < single.Height; ++y) {
        // A row counts as part of a line when more than half of it is inked, which leaves out
        // short marks. For the dotted kind the fullest row is kept, to be compared with that of
        // the single line.
        doubleRows += drawn[3].InkCount(face, y) > width / 2;
        dottedInk = std::max(dottedInk, drawn[5].InkCount(face, y));
    }
    EXPECT_GE(doubleRows, 2) << "the double line (checked: framed too)";
    EXPECT_GT(dottedInk, 0);
    EXPECT_LT(dottedInk, longest * 3 / 4) << "the dotted line leaves gaps";
    // Row 1 is where the frame's upper edge runs; the unchecked single line has nothing there, so
    // the ink comes from the frame and not from the sample.
    EXPECT_GT(drawn[3].InkCount(face, 1), width / 2) << "the checked kind is framed";
    EXPECT_EQ(drawn[2].InkCount(face, 1), 0);
    // Selection changes the item's background, so its ink is counted against the highlight colour
    // and no longer against the menu's face.
    const TDrawn selected = Draw(*root.GetItem(2), platform::menustate::Selected);
    EXPECT_EQ(selected.At(1, 1), light) << "a selected item is lit";
    EXPECT_GT(selected.InkCount(light), width / 2) << "its sample shows";

    // A click applies the kind to the selection.
    root.GetItem(5)->OnClick(root.GetItem(5));
    model::TCharFormat format;
    // Read from the paragraph's text and not from the selection, which shows that the click
    // changed the document. Item 5 carries kind 4.
    doc.CharFormatInParagraph(0, 2, format);
    EXPECT_EQ(format[model::CharAttr::Underline], 4);

    // With the format painter armed, its kind is the one checked.
    TCommandManager& manager = GetCommandManager();
    // The painter keeps kind 6 until the end of the test. Only the mouse tool decides whether it
    // counts, so back in the normal tool the kind comes from the selection again.
    manager.Painter().CharFormat[model::CharAttr::Underline] = 6;
    manager.SetMouseTool(TMouseTool::FormatPainter);
    EXPECT_EQ(UnderlineKindToCheck(doc), 6);
    manager.SetMouseTool(TMouseTool::Normal);
    EXPECT_EQ(UnderlineKindToCheck(doc), int32_t(doc.Select().CurrentCharFormat[model::CharAttr::Underline]));
}

TEST_F(BarDropDownsTest, TheColumnPresetsShowThePageWithTheirColumnsAndTheirNames)
{
    model::TPageParams portrait{};
    model::DefaultPageParams(portrait);
    const host::TSize tall = ColumnPresetPreviewSize(portrait);
    // The longer side of the page is fixed at 72 pixels at 96 DPI, scaled to the screen, and the
    // other side follows the paper's proportions. Swapping width and height must therefore give
    // the same preview turned on its side.
    EXPECT_EQ(tall.Cy, graphics::ScaleFrom96DPI(72));
    EXPECT_EQ(tall.Cx, graphics::ScaleFrom96DPI(72) * portrait.PaperWidth / portrait.PaperHeight);
    model::TPageParams landscape = portrait;
    std::swap(landscape.PaperWidth, landscape.PaperHeight);
    EXPECT_EQ(ColumnPresetPreviewSize(landscape), (host::TSize{tall.Cy, tall.Cx}));
    // Zeroed page parameters have a paper height of 0, which the proportion above would divide by;
    // the preview must still get a width.
    model::TPageParams empty{};
    EXPECT_GT(ColumnPresetPreviewSize(empty).Cx, 0) << "no division by a zero page";

    OpenDocument("apercu.rtf", "{\\rtf1\\ansi Texte\\par}");
    platform::TPopupMenu menu(nullptr);
    BuildBarDropDown(menu, Id(TCommandId::Columns));
    ASSERT_EQ(menu.Items()->GetCount(), 8);
    const host::TColorRef face = platform::MenuHooks().Colors().Background;
    std::vector<TDrawn> drawn;
    for (int32_t i = 0; i < 8; ++i)
        drawn.push_back(Draw(*menu.Items()->GetItem(i)));
    const TDrawn& one = drawn[0];
    EXPECT_EQ(one.Height, tall.Cy + graphics::ScaleFrom96DPI(33))
        << "the preview, its inset and a caption line";
    EXPECT_GE(one.Width, tall.Cx);
    // The section's text is drawn in the text colour, one run across per column, between the two
    // sides of the page's outline.
    const host::TColorRef text = model::ColorManager().GetDefaultPalette().Color(0);
    // Counts stretches of text colour from left to right in the middle fifth of the preview's
    // height. A pixel column is inked if any pixel of the band has the colour, so gaps between
    // lines of text do not matter. The count starts at -2 because the left and right page edges
    // are stretches too: two columns give 4 stretches, less 2.
    auto runs = [&](const TDrawn& item) {
        int32_t count = -2;
        bool before = false;
        for (int32_t x = 0; x < item.Width; ++x) {
            bool ink = false;
            for (int32_t y = tall.Cy * 2 / 5; y < tall.Cy * 3 / 5 && !ink; ++y)
                ink = item.At(x, y) == text;
            count += ink && !before;
            before = ink;
        }
        return count;
    };
    // In menu order. The left and right presets at 3 and 7 both count 2, like the equal pair at 4,
    // since this looks at the number of columns and not at their widths.
    const int32_t expected[] = {1, 3, 5, 2, 2, 4, 6, 2};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(runs(drawn[i]), expected[i]) << "preset " << i;
    // The name under the preview.
    int32_t captionInk = 0;
    // Starts below the inset of 3 scaled pixels and the preview itself, with two more rows to
    // clear the outline, so that only the caption is counted.
    for (int32_t row = graphics::ScaleFrom96DPI(3) + tall.Cy + 2; row < one.Height; ++row)
        captionInk += one.InkCount(face, row);
    EXPECT_GT(captionInk, 20);
    EXPECT_EQ(one.InkCount(face, 0), 0) << "the preview keeps its inset";
}

} // namespace

TEST_F(BarDropDownsTest, TheListGalleriesShowEachEntryOfTheirKindFramedAndTheListAtTheSelection)
{
    model::TDoc& doc = OpenDocument("liste.rtf", "{\\rtf1\\ansi Texte\\par}");
    // The gallery is a document of its own, which this test must destroy. The entries found below
    // are pointers to lists, so it stays alive until the last of them has been used.
    model::TDoc* gallery = LoadListGalleryDocument();
    ASSERT_NE(gallery, nullptr);
    // Blue is in the high byte of these values and red in the low one, so cyan, green with blue,
    // is 0x00FFFF00.
    const host::TColorRef blue = 0x00FF0000, silver = 0x00C0C0C0, cyan = 0x00FFFF00;
    const struct {
        int32_t Command;
        size_t Entries; // the program's built-in gallery's lists of the kind
        int32_t Width, Height;
    } cases[] = {{Id(TCommandId::Bullets), 8, 70, 50},
                 {Id(TCommandId::Numbering), 7, 90, 120},
                 {Id(TCommandId::OutlineList), 5, 120, 200}};
    for (const auto& c : cases) {
        const std::optional<model::ListKind> kind = GalleryKindOfButton(c.Command);
        ASSERT_TRUE(kind) << c.Command;
        const std::vector<const model::TAutoList*> entries = GalleryEntries(*gallery, *kind);
        ASSERT_EQ(entries.size(), c.Entries) << c.Command;
        EXPECT_TRUE(HasBuiltDropDown(c.Command));

        // The list of one entry at the selection (an entry inside the list for the simple kinds).
        const size_t chosen = c.Entries - 2;
        // Only the selection's current format is set; the text gets no list. This is enough
        // because the check mark is worked out by comparing that format with the gallery's
        // entries.
        doc.Select().CurrentParFormat.List = uint32_t(entries[chosen]->Handle());
        doc.Select().CurrentParFormat.ListLevel = 0;
        EXPECT_EQ(GalleryEntryAtSelection(entries, *kind, doc), int32_t(chosen)) << c.Command;

        platform::TPopupMenu menu(nullptr);
        // A screen tall enough for the gallery's every entry of the kind.
        BuildBarDropDown(menu, c.Command, {100, 130, 0, 1440, 1920});
        const platform::TMenuItem& root = *menu.Items();
        ASSERT_EQ(size_t(root.GetCount()), c.Entries + 1) << "the no-list item first";
        for (int32_t i = 0; i < root.GetCount(); ++i) {
            // The tag is the entry's index, and the no-list item in front carries -1. An item's
            // position is thus always its tag plus 1, which is why the chosen entry is drawn from
            // chosen + 1 below.
            EXPECT_EQ(root.GetItem(i)->Tag(), i - 1) << c.Command;
            EXPECT_EQ(root.GetItem(i)->Checked(), i - 1 == int32_t(chosen)) << c.Command << " item " << i;
        }
        // Each item is its picture inset by 3, framed silver, blue when selected, the list at the
        // selection framed cyan around it.
        const TDrawn plain = Draw(*root.GetItem(1));
        EXPECT_EQ(plain.Width, c.Width + 6) << c.Command;
        EXPECT_EQ(plain.Height, c.Height + 6) << c.Command;
        // The picture begins at (3, 3) and ends at (Width + 2, Height + 2), so both checks fall on
        // opposite corners of its frame. For bullets, 70 by 50, the second is (72, 52).
        EXPECT_EQ(plain.At(3, 3), silver) << c.Command;
        EXPECT_EQ(plain.At(c.Width + 2, c.Height + 2), silver) << c.Command;
        // (1, 1) lies in the inset outside the picture, where only the entry at the selection gets
        // its second frame. Item 1 is the first entry, which is not the chosen one for any of the
        // three kinds.
        EXPECT_NE(plain.At(1, 1), cyan);
        const TDrawn lit = Draw(*root.GetItem(1), platform::menustate::Selected);
        EXPECT_EQ(lit.At(3, 3), blue) << c.Command;
        const TDrawn current = Draw(*root.GetItem(int32_t(chosen) + 1));
        EXPECT_EQ(current.At(1, 1), cyan) << c.Command;
        // The picture: labels and text bars on the page.
        const host::TColorRef page = current.At(c.Width / 2, 4 + 1);
        int32_t ink = 0;
        for (int32_t y = 4; y < c.Height + 2; ++y)
            ink += current.InkCount(page, y);
        EXPECT_GT(ink, c.Width) << c.Command;
        // A whole column fits on the screen: no column break.
        for (int32_t i = 0; i < root.GetCount(); ++i)
            EXPECT_EQ(root.GetItem(i)->BreakKind(), platform::menubreak::None) << c.Command;
    }

    // Without a list at the selection the no-list item is the one marked.
    doc.Select().CurrentParFormat.List = 0x80000000u;
    const std::vector<const model::TAutoList*> bullets =
        GalleryEntries(*gallery, model::ListKind::SimpleBullets);
    // -1 is also the tag of the no-list item, so the same comparison that marks an entry marks
    // that item here.
    EXPECT_EQ(GalleryEntryAtSelection(bullets, model::ListKind::SimpleBullets, doc), -1);
    platform::TPopupMenu menu(nullptr);
    // Below the button there are 400 - 130 = 270 pixels and above it 100. The eight bullet entries
    // alone, 56 pixels high each, need 448, so one column cannot hold them.
    BuildBarDropDown(menu, Id(TCommandId::Bullets), {100, 130, 0, 400, 1920});
    EXPECT_TRUE(menu.Items()->GetItem(0)->Checked());
    // A short screen splits the gallery into columns of whole rows.
    int32_t breaks = 0;
    for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
        breaks += menu.Items()->GetItem(i)->BreakKind() != platform::menubreak::None;
    EXPECT_GT(breaks, 0);

    // The current entry of a kind: the stored default, kept inside the gallery.
    platform::TGeneralOptions& options = platform::GeneralOptions();
    // The options are shared by the whole program, so the value is saved here and put back after
    // the loop.
    const int32_t stored = options.DefBulList;
    // A stored index past the end falls back to the last entry, so 99 of 4 gives 3. An empty
    // gallery has no entry to fall back to and gives -1.
    const struct {
        int32_t Stored;
        size_t Entries;
        int32_t Current;
    } defaults[] = {{3, 4, 3}, {99, 4, 3}, {1, 4, 1}, {3, 0, -1}};
    for (const auto& d : defaults) {
        options.DefBulList = d.Stored;
        EXPECT_EQ(CurrentGalleryEntry(model::ListKind::SimpleBullets, d.Entries), d.Current)
            << d.Stored << " of " << d.Entries;
    }
    options.DefBulList = stored;
    // Comes last because the entry lists above point into this document.
    model::DestroyDocument(gallery);
}

namespace {

/// A palette of four entries, each measured at its own width; it notes what it was asked to do.
class TFakeFormatPalette final : public panels::TFormatPalette {
public:
    int32_t EntryCount() override { return 4; }
    host::TSize MeasureEntry(int32_t index, graphics::TCanvas&) override
    {
        // Entry 0 is the default one and does not reach the menu. Of the others, 20 lies below the
        // menu's smallest width, 120 within its limits and 400 above its largest, so each limit is
        // tried once.
        constexpr int32_t widths[] = {100, 20, 120, 400};
        return {widths[index], 24};
    }
    void PaintEntry(int32_t index, graphics::TCanvas&, const host::TRect&, bool, bool marked) override
    {
        // Nothing is painted. The calls are noted in order, with the flag that tells whether the
        // entry was to be drawn as the painter's.
        Painted.push_back({index, marked});
    }
    // A fixed answer, so the test can tell the painter's entry from the others without setting up
    // a real format.
    int32_t PainterEntry() override { return 2; }
    void ApplyEntry(int32_t index) override { Applied.push_back(index); }
    void AddPickedFormat(const model::TCharFormat&) override {}
    std::vector<std::pair<int32_t, bool>> Painted;
    std::vector<int32_t> Applied;
};

} // namespace

TEST_F(BarDropDownsTest, TheFormatPaintersMenuOffersThePalettesEntriesAfterTheDefaultOne)
{
    // The program's palette starts as its 22 built-in templates: entries 1 to 22, after the default one.
    panels::palette::ResetPaletteTemplates();
    EXPECT_TRUE(HasBuiltDropDown(Id(TCommandId::FormatPainter)));
    platform::TPopupMenu builtin(nullptr);
    BuildBarDropDown(builtin, Id(TCommandId::FormatPainter));
    ASSERT_EQ(builtin.Items()->GetCount(), 22);
    // Entry n is tagged -n, so the 22 entries run from -1 to -22.
    EXPECT_EQ(builtin.Items()->GetItem(0)->Tag(), -1);
    EXPECT_EQ(builtin.Items()->GetItem(21)->Tag(), -22);

    // Declared before the menu and so destroyed after it, which keeps the palette alive as long as
    // the items that measure, paint and apply through it.
    TFakeFormatPalette palette;
    OpenDocument("palette.rtf", "{\\rtf1\\ansi Texte\\par}");
    platform::TPopupMenu menu(nullptr);
    AddFormatPaletteEntries(*menu.Items(), {100, 130, 0, 1080, 1920}, palette);
    const platform::TMenuItem& root = *menu.Items();
    ASSERT_EQ(root.GetCount(), 3) << "entries 1 to 3";
    // Widths kept between 50 and 300 pixels.
    const struct {
        int32_t Tag, Width;
    } items[] = {{-1, 50}, {-2, 120}, {-3, 300}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(root.GetItem(i)->Tag(), items[i].Tag);
        EXPECT_EQ(Draw(*root.GetItem(i)).Width, items[i].Width) << i;
    }
    // The entry the armed painter holds is drawn marked, and only then.
    palette.Painted.clear();
    // Entry 2 is the one the fake reports for the painter. It is drawn once before the painter is
    // armed and once after, then entry 1 is drawn while the painter is still armed: only the
    // middle drawing may be marked.
    Draw(*root.GetItem(1));
    GetCommandManager().SetMouseTool(TMouseTool::FormatPainter);
    Draw(*root.GetItem(1));
    Draw(*root.GetItem(0));
    GetCommandManager().SetMouseTool(TMouseTool::Normal);
    EXPECT_EQ(palette.Painted, (std::vector<std::pair<int32_t, bool>>{{2, false}, {2, true}, {1, false}}));
    // A click applies its entry.
    root.GetItem(2)->OnClick(root.GetItem(2));
    EXPECT_EQ(palette.Applied, std::vector<int32_t>{3});
}

TEST(TableGalleryFadeTest, TheBottomFortyRowsFadeIntoTheMenu)
{
    // 50 rows, ten more than the fade covers, so the test also sees rows that must stay as they
    // were.
    host::TDibSection picture(4, 50);
    std::fill(picture.Bits(), picture.Bits() + 4 * 50, 0u); // black
    FadeTableGalleryPreview(picture, 0x00FFFFFF);
    // The menu colour's share falls evenly from the last row upwards: 255 * (40 - n) / 40, rounded
    // down, for the row n above the bottom. Row 10 gives 255 * 30 / 40 = 191, row 39 gives 6, and
    // from row 40 on the black is untouched.
    const struct {
        int32_t FromBottom;
        uint32_t Grey; // each channel
    } rows[] = {{0, 255}, {10, 191}, {20, 127}, {39, 6}, {40, 0}, {49, 0}};
    for (const auto& r : rows) {
        // Rows are counted from the top in the bitmap, hence 49 - n. The mask drops the highest
        // byte, which holds no colour, and multiplying the grey by 0x010101 repeats it in the
        // three channels.
        const uint32_t pixel = picture.Bits()[size_t(49 - r.FromBottom) * 4 + 1] & 0xFFFFFF;
        EXPECT_EQ(pixel, r.Grey * 0x010101u) << "row " << r.FromBottom << " from the bottom";
    }
}

TEST_F(BarDropDownsTest, TheTableGalleryShowsEachTemplatesTopAndKeepsItWhileTheFileStays)
{
    const fs::path table = m_folder / "Grille.rtf";
    // One table row with two bordered cells: the borders give the preview lines that can be
    // counted.
    std::ofstream(table)
        << "{\\rtf1\\ansi\\trowd\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs"
           "\\cellx2000\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx4000"
           "\\intbl Un\\cell Deux\\cell\\row\\pard\\par}";
    const fs::path broken = m_folder / "Abime.docx";
    // The first bytes are those of a zip archive, as a .docx has, but what follows is not one. The
    // length is given because the bytes include zeros, at which a plain C string would end.
    std::ofstream(broken, std::ios::binary) << std::string("PK\x03\x04\x14\0\0\0", 8) << "pas une archive";
    const host::TColorRef face = platform::MenuHooks().Colors().Background;
    const std::u16string tablePath = host::Utf8ToUtf16(table.string());
    const std::shared_ptr<graphics::TBitmap> picture = TableGalleryPreview(tablePath, face);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 250);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_EQ(TableGalleryPreview(host::Utf8ToUtf16(broken.string()), face), nullptr) << "an empty place";
    // Compares the pointers and not the pixels: the second call must hand out the very same
    // bitmap.
    EXPECT_EQ(TableGalleryPreview(tablePath, face), picture) << "kept while the file stays";

    platform::TPopupMenu menu(nullptr);
    BuildTableGallery(menu, {host::Utf8ToUtf16(broken.string()), tablePath}, {100, 130, 0, 1080, 1920});
    ASSERT_EQ(menu.Items()->GetCount(), 3);
    EXPECT_EQ(menu.Items()->GetItem(1)->CaptionW(), u"Grille");
    const TDrawn drawn = Draw(*menu.Items()->GetItem(1));
    // The picture's width of 250 with 8 pixels on either side; the height of 130 holds the 100
    // rows of the picture and the name under it.
    EXPECT_EQ(drawn.Width, 266);
    EXPECT_EQ(drawn.Height, 130);
    // The table's borders show in the picture; its last row has faded into the menu.
    int32_t ink = 0;
    for (int32_t y = 2; y < 60; ++y)
        ink += drawn.InkCount(face, y);
    EXPECT_GT(ink, 100);
    int32_t lastRow = 0;
    // Covers exactly the 250 columns of the picture, from 8 to 257. With the picture starting at
    // row 2, row 101 is its last, where the fade has fully reached the menu's colour.
    for (int32_t x = 8; x < 258; ++x)
        lastRow += drawn.At(x, 101) != face;
    EXPECT_EQ(lastRow, 0);
    EXPECT_GT(drawn.InkCount(face, -1) - ink, 0) << "the name below";
    // An item that did not load keeps its name and an empty place.
    const TDrawn empty = Draw(*menu.Items()->GetItem(0));
    // Compared with the face colour over the rows where a picture would stand, so even a frame or
    // an error mark would make the test fail.
    int32_t emptyInk = 0;
    for (int32_t y = 2; y < 90; ++y)
        emptyInk += empty.InkCount(face, y);
    EXPECT_EQ(emptyInk, 0);

    // A changed file gets a new picture.
    fs::last_write_time(table, fs::last_write_time(table) + std::chrono::seconds(5));
    // Only the file's time was moved, not its content, so the new picture comes from the time
    // check. The old bitmap is still held by this test, so a new one cannot have the same address
    // and the comparison is reliable.
    EXPECT_NE(TableGalleryPreview(tablePath, face), picture);
}

TEST_F(BarDropDownsTest, TheColourButtonsKeepTheirLastColoursInTheOptionsSharedWithTheColourHotKeys)
{
    // A copy of the whole record, put back at the end, because the calls below write to the
    // options shared by the program.
    const platform::TGeneralOptions kept = platform::GeneralOptions();
    OpenDocument("couleurs.rtf", "{\\rtf1\\ansi Texte\\par}");
    // A reference to the live options, not a copy, so the checks further down see what the colour
    // commands write.
    platform::TGeneralOptions& general = platform::GeneralOptions();
    // As the options read them from the stored "HiliteCol" and "FontCol" at start-up.
    general.HiliteCol = 0x00FF00;
    general.FontCol = 0x800000;
    EXPECT_EQ(LastButtonColour(Id(TCommandId::Highlighting)), 0x00FF00u);
    EXPECT_EQ(LastButtonColour(Id(TCommandId::FontColourMode)), 0x800000u);

    ApplyPaletteColour(Id(TCommandId::Highlighting), 0xFF00FF);
    ApplyPaletteColour(Id(TCommandId::FontColourMode), 0x008080);
    EXPECT_EQ(general.HiliteCol, 0xFF00FF) << "kept to be written with the options";
    EXPECT_EQ(general.FontCol, 0x008080);

    // Kind 3 stands for the highlighting button and kind 2 for the font colour button. Both ways
    // of choosing a colour end in the same two options, so the last one used decides what the
    // button offers.
    ApplyColourHotKey(3, 0x123456);
    ApplyColourHotKey(2, 0x654321);
    EXPECT_EQ(LastButtonColour(Id(TCommandId::Highlighting)), 0x123456u)
        << "a colour hot key changes the button's colour";
    EXPECT_EQ(LastButtonColour(Id(TCommandId::FontColourMode)), 0x654321u);
    platform::GeneralOptions() = kept;
}
