// The contextual command bars: each interface refresh shows the bars of what the selection holds,
// hides those whose context went, and brings the highest newly shown bar into view.

#include "app/ShellServices.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/commands/TCommandManager.h"

#include "docwindow/Services.h"
#include "host/base/Utf.h"
#include "layout/FontManager.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

#include "tests/shell/MainWindowTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using shell::TBarContext;
using shell::TToolbarSettings;
using shell::TToolbarStyle;

// Checks the contextual bars first as plain mask arithmetic, then in a real main window. The first
// three tests follow the path of a refresh: facts about the selection become a mask, settings
// merge that mask with the ordinary bars, and two masks are compared to find what appeared and
// what went. The window tests open small RTF documents, place the selection, call UpdateUINow and
// only then read the band, since the refresh is what updates it. A bar is known throughout by its
// index, held as one bit of a 32-bit mask.
uint32_t Bit(int32_t bar)
{
    // The index must lie between 0 and 31, and the unsigned 1 keeps a shift into the top bit well
    // defined. Bit(11) is 2048.
    return 1u << bar;
}

TEST(ContextualBars, EachFactCallsForItsBarAndTheNotesShareThreeBars)
{
    struct TCase {
        const char* Name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*Set)(TBarContext&);
        uint32_t Bars;
    };
    const TCase cases[] = {
        {"nothing", [](TBarContext&) {}, 0},
        {"link history", [](TBarContext& c) { c.LinkHistory = true; }, Bit(10)},
        {"links", [](TBarContext& c) { c.Hyperlinks = true; }, Bit(11)},
        {"contents", [](TBarContext& c) { c.Contents = true; }, Bit(12)},
        {"index", [](TBarContext& c) { c.Index = true; }, Bit(13)},
        {"project", [](TBarContext& c) { c.Project = true; }, Bit(14)},
        {"header", [](TBarContext& c) { c.HeaderFooter = true; }, Bit(15)},
        {"bullets", [](TBarContext& c) { c.BulletList = true; }, Bit(16)},
        {"numbers", [](TBarContext& c) { c.NumberedList = true; }, Bit(17)},
        {"side by side", [](TBarContext& c) { c.SideBySide = true; }, Bit(18)},
        {"table", [](TBarContext& c) { c.Table = true; }, Bit(19)},
        {"pictures", [](TBarContext& c) { c.Pictures = true; }, Bit(20)},
        {"rules", [](TBarContext& c) { c.HorizontalLines = true; }, Bit(21)},
        {"footnotes alone", [](TBarContext& c) { c.Footnotes = true; }, Bit(22)},
        {"endnotes alone", [](TBarContext& c) { c.Endnotes = true; }, Bit(23)},
        {"both kinds of notes",
         [](TBarContext& c) {
             // The two notes do not add up: both facts together give bar 24 in place of bars 22
             // and 23, so the mask is not a simple sum of facts.
             c.Footnotes = true;
             c.Endnotes = true;
         },
         Bit(24)},
        {"section break", [](TBarContext& c) { c.SectionBreak = true; }, Bit(25)},
        {"spotlight", [](TBarContext& c) { c.Spotlight = true; }, Bit(26)},
        {"split", [](TBarContext& c) { c.Split = true; }, Bit(27)},
        {"drop caps", [](TBarContext& c) { c.DropCaps = true; }, Bit(28)},
        {"print preview", [](TBarContext& c) { c.PrintPreview = true; }, Bit(29)},
        {"a table of links",
         [](TBarContext& c) {
             // Unrelated facts do add up, here to 2048 + 524288 = 526336.
             c.Table = true;
             c.Hyperlinks = true;
         },
         Bit(11) | Bit(19)},
    };
    for (const TCase& c : cases) {
        // A fresh context for each case keeps the facts of the previous one out of the result.
        TBarContext context;
        c.Set(context);
        EXPECT_EQ(shell::ContextualBarsFor(context), c.Bars) << c.Name;
    }
}

TEST(ContextualBars, TheStyleCustomisationAndSwitchedOffBarsDecideWhatShows)
{
    const shell::TBarScreen screen{1920, 96};
    TToolbarSettings banded(TToolbarStyle::Banded, screen);
    TToolbarSettings classic(TToolbarStyle::Classic, screen);
    banded.SetDefaults();
    classic.SetDefaults();
    const uint32_t table = Bit(19);
    // The ordinary bars are asked for rather than written out, so a change of the default set does
    // not break these checks.
    const uint32_t standard = shell::TCommandBarBand::DefaultVisibleMask(banded);

    EXPECT_EQ(shell::BandVisibleMask(banded, table), standard | table);
    EXPECT_EQ(shell::BandVisibleMask(classic, table), Bit(shell::ClassicBarIndex) | table)
        << "the classic style shows its bar and the contextual bars alone";
    // Bits 3 and 30 are passed in as if they were contextual, and neither may change the result:
    // the function has to filter its argument.
    EXPECT_EQ(shell::BandVisibleMask(banded, Bit(3) | Bit(30)), standard) << "only contextual bars are added";
    // The third argument says that the bars are being customised. ContextualBars still has its
    // default here, so this check must come before the line that sets it; the table bar stays away
    // although it is asked for.
    EXPECT_EQ(shell::BandVisibleMask(banded, table, true), standard) << "customising without them listed";
    banded.ContextualBars = true;
    // The wanted mask is 0, so the contextual bars come from the setting alone.
    EXPECT_EQ(shell::BandVisibleMask(banded, 0, true), standard | shell::ContextualBarsMask)
        << "customising with them listed shows every one";
    // Comes after the customising check, which expects every contextual bar. ContextualBars is
    // still true below, yet without customising it adds nothing: of bars 19 and 11 only 11
    // remains.
    banded.HiddenBars[19] = true;
    EXPECT_EQ(shell::BandVisibleMask(banded, table | Bit(11)), standard | Bit(11)) << "switched off";
}

// Only contextual bits count, and Requested is the highest bit of Shown, or -1 when nothing new
// appeared. Going from bar 19 to bars 11, 19 and 22 shows 11 and 22 and requests 22. In the last
// case bars 2 and 5 change too, but only the hiding of 19 is reported.
TEST(ContextualBars, TheHighestNewlyShownBarIsBroughtIntoView)
{
    struct TCase {
        uint32_t Before, After;
        uint32_t Shown, Hidden;
        int32_t Requested;
    };
    const TCase cases[] = {
        {0, Bit(19), Bit(19), 0, 19},
        {Bit(19), Bit(11) | Bit(19) | Bit(22), Bit(11) | Bit(22), 0, 22},
        {Bit(19) | Bit(28), Bit(11), Bit(11), Bit(19) | Bit(28), 11},
        {Bit(19), Bit(19), 0, 0, -1},
        {Bit(2) | Bit(19), Bit(5), 0, Bit(19), -1},
    };
    for (const TCase& c : cases) {
        const shell::TContextualChange change = shell::ContextualChange(c.Before, c.After);
        EXPECT_EQ(change.Shown, c.Shown) << c.Before << " -> " << c.After;
        EXPECT_EQ(change.Hidden, c.Hidden) << c.Before << " -> " << c.After;
        EXPECT_EQ(change.Requested, c.Requested) << c.Before << " -> " << c.After;
    }
}

class ContextualBarsWindow : public shell::MainWindowTest {
protected:
    ContextualBarsWindow() : MainWindowTest("corvalen-contextual-bars") {}
    // Ordinary bars are masked out, so expectations need not know which of them the window shows.
    uint32_t ContextualShown() const { return m_main->Band()->VisibleMask() & shell::ContextualBarsMask; }
};

TEST_F(ContextualBarsWindow, WhatTheSelectionHoldsShowsItsBar)
{
    const std::string link = "{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt lien}}";
    // Builds a one-level list and the start of a paragraph using it. The paragraph's ls1 finds the
    // override, whose listid7 finds the list, so these numbers must stay in step. The text begins
    // with its length byte: \'02 covers the level placeholder and the full stop.
    const auto list = [](int format, const char* text) {
        return std::string("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc") +
               std::to_string(format) + "\\levelstartat1{\\leveltext" + text +
               ";}{\\levelnumbers\\'01;}}\\listid7}}"
               "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\\pard\\ls1 un";
    };
    struct TCase {
        const char* Name;
        std::string Body;
        bool SelectAll; // else the caret stands at the start of the first paragraph
        uint32_t Bars;
    };
    const TCase cases[] = {
        {"plain text", "Bonjour", true, 0},
        {"a link", "a " + link + " b", true, Bit(11)},
        {"the caret in a table", "\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard Fin", false, Bit(19)},
        {"a footnote", "y{\\super\\chftn{\\footnote\\pard{\\super\\chftn} note}}", true, Bit(22)},
        {"an endnote", "y{\\super\\chftn{\\footnote\\ftnalt\\pard{\\super\\chftn} note}}", true, Bit(23)},
        {"a numbered list", list(0, "\\'02\\'00."), false, Bit(17)},
        {"a bulleted list", list(23, "\\'01\\u8226 ?"), false, Bit(16)},
        {"a drop cap", "\\pard\\dropcapli3\\dropcapt1 L\\par\\pard ettre", true, Bit(28)},
        {"the caret before a section break", "Un\\sect Deux", false, Bit(25)},
        {"a table of contents", "{\\field{\\*\\fldinst TOC \\\\o \"1-3\"}{\\fldrslt Titre 1}}", false,
         Bit(12)},
        {"an index", "{\\field{\\*\\fldinst INDEX}{\\fldrslt Mot, 1}}", false, Bit(13)},
    };
    for (const TCase& c : cases) {
        model::TDoc& doc = Open("contexte.rtf", "{\\rtf1\\ansi " + c.Body + "\\par}");
        // A footnote mark stands behind the letter y, so those cases select everything; the table
        // and list cases show that a bare caret is enough.
        if (c.SelectAll)
            shell::GetCommandManager().Execute(TCommandId::SelectAll);
        else
            CaretAt(doc, 0);
        shell::UpdateUINow();
        EXPECT_EQ(ContextualShown(), c.Bars) << c.Name;
        shell::GetDocDispatcher()->CloseDocument(&doc, true);
        // Closing needs a refresh of its own before the band is read. It also makes each case
        // start with no contextual bar, so a bar left over cannot pass for the next result.
        shell::UpdateUINow();
        EXPECT_EQ(ContextualShown(), 0u) << c.Name << ": without a document no contextual bar shows";
    }
}

TEST_F(ContextualBarsWindow, TheTableBarComesIntoViewAndGoesWhenTheCaretLeavesTheTable)
{
    model::TDoc& doc =
        Open("tableau.rtf", "{\\rtf1\\ansi\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard Fin\\par}");
    // So narrow that the band scrolls: the table bar lies far past its end.
    m_main->SetClientWidth(400);
    // The last paragraph lies behind the table, whose cell is paragraph 0.
    const int32_t after = doc.ParagraphCount() - 1;
    CaretAt(doc, after);
    shell::UpdateUINow();
    // The table bar must be absent first, because only a newly shown bar is brought into view.
    ASSERT_EQ(ContextualShown(), 0u);
    const shell::TCommandBarBand& band = *m_main->Band();
    // Without scrolling the bar would be in view anyway, and the position checks below would prove
    // nothing.
    ASSERT_TRUE(band.Scrolling());

    CaretAt(doc, 0);
    shell::UpdateUINow();
    EXPECT_EQ(ContextualShown(), Bit(19));
    const shell::TCommandBar& bar = *band.Bar(19);
    EXPECT_TRUE(bar.Visible()) << "brought into view";
    // Together with the next check this demands the whole bar, not just an edge of it, within the
    // band.
    EXPECT_GE(bar.Left(), 0);
    EXPECT_LE(bar.Left() + bar.Width(), band.Width());

    CaretAt(doc, after);
    shell::UpdateUINow();
    EXPECT_EQ(ContextualShown(), 0u) << "the caret left the table";
    // The bar itself must be hidden as well, not only its bit cleared in the mask.
    EXPECT_FALSE(bar.Visible());
}

} // namespace
