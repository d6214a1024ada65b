#include "shell/bars/BarDropDowns.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "shell/TDocDispatcher.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace shell;

class BarDropDownsTest : public ::testing::Test {
protected:
    BarDropDownsTest()
    {
        InstallServices();
        InstallShellServices();
        CreateDocDispatcher();
        ResetCommandManager();
        std::string pattern = (fs::temp_directory_path() / "dropdowns-XXXXXX").string();
        m_folder = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~BarDropDownsTest() override
    {
        platform::GetOptionsHolder().InsertDocs.Trim(0);
        ResetCommandManager();
        FreeDocDispatcher();
        if (!m_folder.empty())
            fs::remove_all(m_folder);
    }
    static std::vector<std::u16string> Captions(const platform::TMenu& menu)
    {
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
    EXPECT_EQ(MenuRowsPerColumn(916, 100, 6, 130), 7) << "the larger room, less the reserve";
    EXPECT_EQ(MenuRowsPerColumn(100, 5000, 6, 130), 12) << "at most 12 rows";
    EXPECT_EQ(MenuRowsPerColumn(20, 10, 6, 130), 1);
}

TEST_F(BarDropDownsTest, ATableGalleryOfSixtyFilesKeepsTwentySevenAndOffersMore)
{
    std::vector<std::u16string> files;
    for (int i = 0; i < 60; ++i)
        files.push_back(u"/modèles/Tableaux/t" + host::Utf8ToUtf16(std::to_string(100 + i)) + u".rtf");
    TDropDownPlace place;
    place.ButtonTop = 70;
    place.ButtonBottom = 100;
    place.ScreenBottom = 100 + 6 + 7 * 130;
    place.ScreenWidth = 1000;
    platform::TPopupMenu menu(nullptr);
    BuildTableGallery(menu, files, place);
    const auto captions = Captions(menu);
    ASSERT_EQ(captions.size(), 28u);
    EXPECT_EQ(captions.front(), u"t100") << "the name without folder and extension";
    EXPECT_EQ(captions[26], u"t126");
    EXPECT_EQ(captions.back(), u"Plus...");
    EXPECT_TRUE(menu.Items()->GetItem(27)->Default());
    EXPECT_EQ(MenuItemCommand(*menu.Items()->GetItem(27)), 5260);
    EXPECT_EQ(menu.Items()->GetItem(7)->BreakKind(), platform::menubreak::BarColumn) << "a column of 7";
    EXPECT_EQ(menu.Items()->GetItem(6)->BreakKind(), platform::menubreak::None);

    platform::TPopupMenu few(nullptr);
    BuildTableGallery(few, {files.begin(), files.begin() + 3}, place);
    EXPECT_EQ(Captions(few),
              (std::vector<std::u16string>{u"t100", u"t101", u"t102", u"Modifier la tableauthèque..."}));
    platform::TPopupMenu none(nullptr);
    BuildTableGallery(none, {}, place);
    ASSERT_EQ(Captions(none), std::vector<std::u16string>{u"(vide)"});
    EXPECT_FALSE(none.Items()->GetItem(0)->Enabled());
}

TEST_F(BarDropDownsTest, TheTableTemplatesAreTheDocumentsOfTheFolderAndItsSubfolders)
{
    ASSERT_FALSE(m_folder.empty());
    for (const char* name : {"b.rtf", "a.docx", "sous/c.DOC", "notes.txt", "d.odt"}) {
        fs::create_directories((m_folder / name).parent_path());
        std::ofstream(m_folder / name) << "x";
    }
    fs::create_symlink("/etc/hostname", m_folder / "lien.rtf");
    const auto files = TableGalleryFiles(host::Utf8ToUtf16(m_folder.string()));
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(fs::path(host::Utf16ToUtf8(file)).lexically_relative(m_folder).string());
    EXPECT_EQ(names, (std::vector<std::string>{"a.docx", "b.rtf", "sous/c.DOC"})) << "no link is followed";
}

TEST_F(BarDropDownsTest, InsertFileShowsItsHistoryOrSaysThereIsNone)
{
    platform::GetOptionsHolder().InsertDocs.Trim(0);
    platform::TPopupMenu empty(nullptr);
    BuildBarDropDown(empty, 3620);
    ASSERT_EQ(Captions(empty), std::vector<std::u16string>{u"(pas d'historique)"});
    EXPECT_FALSE(empty.Items()->GetItem(0)->Enabled()) << "and no stored items";

    for (const char* name : {"rapport.rtf", "R&D.rtf"}) {
        std::ofstream(m_folder / name) << "{\\rtf1 x}";
        platform::GetOptionsHolder().InsertDocs.AddRecent(host::Utf8ToUtf16((m_folder / name).string()));
    }
    platform::TPopupMenu recent(nullptr);
    BuildBarDropDown(recent, 3620);
    const auto captions = Captions(recent);
    ASSERT_GT(captions.size(), 2u);
    EXPECT_EQ(captions[0], u"R&&D.rtf") << "the newest first, its ampersand shown as it stands";
    EXPECT_EQ(captions[1], u"rapport.rtf");
    EXPECT_NE(captions[2], u"(pas d'historique)") << "then the stored items";
}

TEST_F(BarDropDownsTest, PasteWithAnEmptyHistoryShowsOnlyThePasteOptions)
{
    platform::TPopupMenu menu(nullptr);
    BuildBarDropDown(menu, 3360);
    const auto ids = Commands(menu);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 3380);
    for (const int32_t id : ids)
        EXPECT_NE(id, 355) << "no history items";

    platform::TPopupMenu nothing(nullptr);
    BuildBarDropDown(nothing, 12120);
    EXPECT_EQ(Captions(nothing), std::vector<std::u16string>{u"(vide)"});
}

TEST_F(BarDropDownsTest, TheDateAndTimeButtonsOfferEachFormatOfTheLanguageWithItsDefaultInBold)
{
    platform::TPopupMenu none(nullptr);
    BuildBarDropDown(none, 3540);
    EXPECT_EQ(Captions(none), std::vector<std::u16string>{u"(vide)"}) << "no document";

    const fs::path file = m_folder / "date.rtf";
    std::ofstream(file) << "{\\rtf1\\ansi Texte\\par}";
    ASSERT_TRUE(GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(file.string())));
    model::TDoc& doc = *GetDocDispatcher()->ActiveDoc();
    const host::TLocalTime now{2026, 3, 5, 14, 7, 9, 0, 4};
    struct TCase {
        int32_t Button;
        const char16_t* Shows;
    };
    for (const TCase& c : {TCase{3540, u"26"}, TCase{3560, u"07"}}) {
        platform::TPopupMenu menu(nullptr);
        AddDateTimeFormats(*menu.Items(), c.Button, &doc, now);
        ASSERT_GT(menu.Items()->GetCount(), 1) << c.Button;
        int32_t defaults = 0, showing = 0;
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i) {
            const platform::TMenuItem& item = *menu.Items()->GetItem(i);
            EXPECT_FALSE(item.CaptionW().empty());
            showing += item.CaptionW().find(c.Shows) != std::u16string::npos;
            EXPECT_GE(MenuItemCommand(item), 4260);
            EXPECT_LE(MenuItemCommand(item), 4300);
            defaults += item.Default();
        }
        EXPECT_GT(showing, 0) << c.Button << ": the formats show the given moment";
        EXPECT_EQ(defaults, 1) << c.Button << ": the language's default format";
    }
    // An item inserts the date in its format.
    platform::TPopupMenu dates(nullptr);
    AddDateTimeFormats(*dates.Items(), 3540, &doc, host::CurrentLocalTime());
    const int32_t chosen = MenuItemCommand(*dates.Items()->GetItem(0));
    const int32_t before = doc.ParagraphLength(0);
    ASSERT_TRUE(GetCommandManager().Execute(chosen));
    EXPECT_GE(doc.ParagraphLength(0), before + 6) << "the date is typed at the caret";
}

TEST_F(BarDropDownsTest, TheColumnPresetsSetTheSectionsColumnsUnequalOnesFromTheTextWidth)
{
    model::TSectionFormat current;
    model::DefaultSectionFormat(current);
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
    BuildBarDropDown(menu, 15600);
    ASSERT_EQ(menu.Items()->GetCount(), 8);
    EXPECT_EQ(menu.Items()->GetItem(4)->BreakKind(), platform::menubreak::Column) << "a second column";
    menu.Items()->GetItem(1)->OnClick(menu.Items()->GetItem(1));
    EXPECT_EQ(doc.SectionOfParagraph(0)->Format.ColumnCount, 3);
}

} // namespace
