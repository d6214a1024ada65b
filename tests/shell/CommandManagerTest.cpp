/*
 * Tests the command manager, its table of command rows and the build tool that compiles id tables.
 * The fixture tests open small RTF files through the document dispatcher, run or query commands
 * through the manager, then read the result back from the document, the refusal reason or the
 * French hint text. The CommandRowsTest cases mostly query the static row and category tables and
 * open no document. The IdTableToolTest cases run the external tool on generated files and compare
 * what it writes. The manager, the dispatcher and the view options are reached through free
 * functions and outlive a single statement, so tests put back what they change or rely on the
 * fixture to reset the manager.
 */
#include "shell/commands/CommandCategories.h"
#include "shell/commands/CommandFunctions.h"
#include "shell/commands/CommandRows.h"
#include "shell/documents/OpenSaveCommands.h"
#include "shell/commands/CommandTables.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandContext.h"
#include "shell/commands/TCommandManager.h"

#include "editing/Formatting.h"
#include "host/base/Exception.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "panels/board/TSectionPanel.h"
#include "panels/lists/DocMapItems.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/OptionRecords.h"
#include "app/ShellServices.h"
#include "shell/ShellState.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/bars/TToolbarSettings.h"
#include "shell/help/THelpManager.h"
#include "shell/hotkeys/THotKeyManager.h"

#include "tests/shell/BoardPageStates.h"
#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>
#include <tuple>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;
using shell::GetCommandManager;
using shell::TCommandManager;

// Gives each test fresh services, a fresh dispatcher, a reset manager and a folder of its own. The
// helpers assume the dispatcher exists, so they may be called only between the constructor and the
// destructor.
class CommandManagerTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so Boxes is already in place while the
    // services are installed.
    CommandManagerTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        // The manager is global and keeps state such as the mouse tool, the full-screen flag and
        // customising. Without this reset, a test could start with the painter still armed by the
        // one before it.
        shell::ResetCommandManager();
        // The process id in the name keeps test processes that run at the same time from writing
        // into, or removing, each other's folder.
        m_folder = fs::temp_directory_path() / ("commands-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    ~CommandManagerTest() override
    {
        // Teardown resets the manager first, then frees the dispatcher, and removes the folder
        // last, once the dispatcher that opened its files is gone.
        shell::ResetCommandManager();
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
    }
    /// Opens an RTF document of the given body and returns it (active).
    model::TDoc& Open(const std::string& name, const std::string& body = "Bonjour")
    {
        // The body goes into the RTF unescaped, so callers can pass control words, groups and even
        // section breaks. The closing \par ends the last paragraph. Reusing a name within one test
        // overwrites the earlier file.
        const fs::path path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the dispatcher opens it.
        std::ofstream(path) << "{\\rtf1\\ansi " << body << "\\par}";
        // This has to be EXPECT rather than ASSERT, because ASSERT returns without a value and
        // this function must return a reference.
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().ActiveDoc();
    }
    /// Selects the text of the first paragraph, its mark left out.
    static void SelectText(model::TDoc& doc)
    {
        // The paragraph's length counts its mark, so the selection ends at Length() - 1. Were the
        // mark selected too, its own format could turn a uniform selection into a mixed one.
        doc.Select().SetSelection(0, 0, 0, doc.Paragraph(0)->Length() - 1, 0);
    }
    // Reads the bold attribute at position 0 of the first paragraph, from the document rather than
    // the selection: 1 when bold, 0 when not.
    static int32_t BoldAtStart(model::TDoc& doc)
    {
        model::TCharFormat format;
        doc.CharFormatInParagraph(0, 0, format);
        return format[model::CharAttr::Bold];
    }
    shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    TCommandManager& Manager() { return GetCommandManager(); }

    fs::path m_folder;
    shell::TBoxLog Boxes{platform::ModalResult::No};
};

// Execute returns whether the command ran, so each false here is paired with a check on something
// observable: the paragraph count or the time stamp.
TEST_F(CommandManagerTest, IdsOutsideTheBlocksDoNothingAndARefusedIdStillStampsTheTime)
{
    model::TDoc& doc = Open("a.rtf");
    // The count is taken before the three refused ids, so an id wrongly routed to an editing
    // command would show up as a change in it.
    const int32_t paragraphs = doc.ParagraphCount();
    EXPECT_FALSE(Manager().Execute(platform::TCommandId(99)));
    EXPECT_FALSE(Manager().Execute(platform::TCommandId(18000)));
    EXPECT_FALSE(Manager().Execute(TCommandId::BoardPageFirstElement));
    EXPECT_EQ(doc.ParagraphCount(), paragraphs);

    EXPECT_TRUE(Manager().Execute(TCommandId::InsertParagraphMark)) << "3000 reaches the editing group";
    EXPECT_EQ(doc.ParagraphCount(), paragraphs + 1);

    // With the document closed there is no target left, so FileSave below has to be refused.
    Dispatcher().CloseDocument(&doc, true);
    // Sleeping at least 30 ms makes the idle time reach 30. The assertion that follows confirms
    // this, so a value below 30 after the refused command can only come from a new stamp.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_GE(shell::CommandIdleFor(), 30);
    EXPECT_FALSE(Manager().Execute(TCommandId::FileSave)) << "no document: refused";
    EXPECT_LT(shell::CommandIdleFor(), 30) << "the refused command stamped the time";
}

// The zoom stays within 10 to 500 percent. A request outside the range is moved to the nearest
// bound and still counts as executed.
TEST_F(CommandManagerTest, ZoomIsClampedAndAStepPastTheLimitChangesNothing)
{
    model::TDoc& doc = Open("a.rtf");
    struct TCase {
        const char* Name;
        int32_t Percent;
        int32_t Expected;
    };
    // A request for 5 gives 10 and one for 900 gives 500, while 150 lies inside the range and
    // passes unchanged.
    const TCase cases[] = {{"below the least", 5, 10}, {"above the most", 900, 500}, {"inside", 150, 150}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(
            Manager().ExecuteParam(TCommandId::ZoomTo, shell::TZoomArg{c.Percent, model::TZoomMode::None}));
        EXPECT_EQ(doc.View().Zoom(), c.Expected);
    }
    // Starts from the upper limit with no fit mode, so the step up that follows has nowhere to go
    // and any side effect on the mode would be visible.
    Manager().ExecuteParam(TCommandId::ZoomTo, shell::TZoomArg{500, model::TZoomMode::None});
    doc.View().SetZoomMode(model::TZoomMode::None);
    // The first field gives the direction and the last the size of the step. Up by 10 from 500
    // stays at 500, and the down step below gives 500 - 10 = 490.
    Manager().ExecuteParam(TCommandId::ZoomStep, shell::TZoomStepArg{true, false, 0, 0, 10});
    EXPECT_EQ(doc.View().Zoom(), 500);
    EXPECT_EQ(doc.View().GetZoomMode(), model::TZoomMode::None);
    Manager().ExecuteParam(TCommandId::ZoomStep, shell::TZoomStepArg{false, false, 0, 0, 10});
    EXPECT_EQ(doc.View().Zoom(), 490);

    // An argument of another kind is not read as a zoom.
    EXPECT_TRUE(Manager().ExecuteParam(TCommandId::ZoomTo, int32_t(200)));
    // ExecuteParam returned true although nothing moved, so its result says that the command was
    // accepted, not that the argument was used.
    EXPECT_EQ(doc.View().Zoom(), 490);
}

// Commands act on the target document, which is the active one unless a TTargetDocScope has put
// another in its place. The scope's destructor undoes this, on normal exit and during stack
// unwinding alike.
TEST_F(CommandManagerTest, APushedDocumentIsTheTargetUntilItsScopeEndsEvenThroughAnException)
{
    // Opening makes a document active, so the order matters: the second one opened is active and
    // the first can only be reached by pushing it.
    model::TDoc& pushed = Open("pushed.rtf", "Bonjour");
    model::TDoc& active = Open("active.rtf", "Salut");
    ASSERT_EQ(Dispatcher().ActiveDoc(), &active);
    // Both documents get a selection, so if Bold went to the wrong one it would leave a trace
    // there instead of doing nothing.
    SelectText(pushed);
    SelectText(active);
    {
        shell::TTargetDocScope scope(&pushed);
        EXPECT_EQ(shell::GetTargetDoc(), &pushed);
        EXPECT_TRUE(Manager().Execute(TCommandId::Bold));
    }
    EXPECT_EQ(BoldAtStart(pushed), 1);
    EXPECT_EQ(BoldAtStart(active), 0);

    // The throw leaves the block before its normal end, so only the scope's destructor can restore
    // the target checked after the catch.
    try {
        shell::TTargetDocScope scope(&pushed);
        throw host::Exception("panne au milieu d'une commande");
    } catch (const host::Exception&) {
    }
    EXPECT_EQ(shell::GetTargetDoc(), &active);
    EXPECT_TRUE(Manager().Execute(TCommandId::Bold));
    EXPECT_EQ(BoldAtStart(active), 1);
    // If the pushed document had still been the target, this second Bold would have acted on its
    // already bold text instead of on the active document.
    EXPECT_EQ(BoldAtStart(pushed), 1) << "the pushed document is left alone";
}

// Enabled tests can ask about other commands while they run, so reasons are kept by nesting level
// and TReasonLevel holds one level for its lifetime. An exception must give the level back, or
// later answers would be written at the wrong depth.
TEST_F(CommandManagerTest, AnExceptionInsideAnEnabledTestLeavesTheReasonLevelWhereItWas)
{
    // Repeats the failure six times, so that levels which were not released would add up instead
    // of passing unnoticed.
    for (int i = 0; i < 6; ++i) {
        try {
            shell::TReasonLevel level(Manager());
            level.Set(shell::DisabledReason::PainterArmed);
            throw host::Exception("test en panne");
        } catch (const host::Exception&) {
        }
    }
    // The two questions expect different reasons, 0 with no document and then 1 with an unmodified
    // one. A value left over from the loop, or from the first question, therefore fails.
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::FileSave));
    EXPECT_EQ(Manager().GetDisabledReason(), 0) << "the outermost test writes level 1 again";
    Open("a.rtf");
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::FileSave));
    EXPECT_EQ(Manager().GetDisabledReason(), 1);
}

/// One row of the enabled table: the state is set up by `Arrange`, then each id is asked.
struct TEnabledCase {
    const char* Name;
    int32_t Id;
    bool Enabled;
    // Read only when Enabled is false; rows that expect an enabled command put 0 here as a filler.
    uint8_t Reason;
};

// Asks the rows in order against whatever state the caller has prepared. It changes nothing
// itself, so a test alternates between changing the state and calling this.
void ExpectEnabled(TCommandManager& manager, std::initializer_list<TEnabledCase> cases)
{
    for (const TEnabledCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Id));
        EXPECT_EQ(manager.IsEnabled(platform::TCommandId(c.Id)), c.Enabled);
        // The reason is read straight after the question it belongs to, since the next IsEnabled
        // call replaces it.
        if (!c.Enabled) {
            EXPECT_EQ(manager.GetDisabledReason(), c.Reason);
        }
    }
}

// Walks one manager through successive states: no document, saved, modified, two documents,
// painter armed and customising. Each stage builds on the one before, so moving a block changes
// what the later ones start from.
TEST_F(CommandManagerTest, EnabledStatesAndReasonsFollowTheDocumentAndTheModes)
{
    ExpectEnabled(Manager(), {
                                 {"no document", Id(TCommandId::FileNew), true, 0},
                                 {"no document", Id(TCommandId::FileOpen), true, 0},
                                 {"no document", Id(TCommandId::Options), true, 0},
                                 {"no document", Id(TCommandId::Exit), true, 0},
                                 {"no document", Id(TCommandId::FileSave), false, 0},
                                 {"no document", Id(TCommandId::EditCopy), false, 0},
                             });
    uint32_t topic = 0;
    const std::u16string hint = Manager().GetRichHint(Id(TCommandId::FileSave), topic);
    // Only the end of the hint is compared. The beginning holds the command's own name and
    // description, which this test does not depend on.
    EXPECT_TRUE(hint.ends_with(u"^DCette commande est actuellement indisponible car il n'y a pas de document "
                               u"actif.^A^p^pAppuyez sur ^bF1^d pour plus de précisions."))
        << host::Utf16ToUtf8(hint);

    // A freshly opened document is unmodified and has no selection. That is why saving is refused
    // with reason 1, saving all with 2 and copying with 7, and why asking for a second window
    // gives 101.
    model::TDoc& doc = Open("saved.rtf");
    ExpectEnabled(Manager(), {
                                 {"saved", Id(TCommandId::FileSave), false, 1},
                                 {"saved", Id(TCommandId::FileSaveAll), false, 2},
                                 {"nothing selected", Id(TCommandId::EditCopy), false, 7},
                                 {"one document", Id(TCommandId::Document2), false, 101},
                                 {"one document", Id(TCommandId::Document1), true, 0},
                             });
    doc.SetModified(true);
    ExpectEnabled(Manager(), {{"modified", Id(TCommandId::FileSave), true, 0},
                              {"modified", Id(TCommandId::FileSaveAll), true, 0}});
    // Clears the modified flag, so the stages below again start from documents with nothing to
    // save.
    doc.SetModified(false);

    Open("second.rtf");
    ExpectEnabled(Manager(), {{"two documents", Id(TCommandId::Document3), false, 101},
                              {"two documents", Id(TCommandId::Document2), true, 0}});

    // An armed painter blocks commands that would pick up a format, with reason 21, but not Bold,
    // which then applies to the painter's own format.
    Manager().SetMouseTool(shell::TMouseTool::FormatPainter);
    ExpectEnabled(Manager(), {
                                 {"painter", Id(TCommandId::CopyFontFormat), false, 21},
                                 {"painter", Id(TCommandId::Bold), true, 0},
                                 {"painter", Id(TCommandId::PainterFromTemplate), true, 0},
                                 {"painter", Id(TCommandId::MouseCopyFormat), false, 21},
                             });
    Manager().SetMouseTool(shell::TMouseTool::Normal);

    Manager().SetCustomizing(true);
    ExpectEnabled(Manager(), {{"customising", Id(TCommandId::ReducedButtonSpacing), true, 0},
                              {"customising", Id(TCommandId::BarPreviewsLast), true, 0}});
    // These are asked without ExpectEnabled because no particular reason is expected. The hint
    // below shows that no refusal sentence is added in this mode.
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::FileNew));
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::FileSave));
    const std::u16string customising = Manager().GetRichHint(Id(TCommandId::FileSave), topic);
    EXPECT_EQ(customising.find(u"indisponible"), std::u16string::npos)
        << "no reason sentence while customising";
    Manager().SetCustomizing(false);
}

/// A refusal gives the reason its failing condition owns, and the sentence of that reason.
TEST_F(CommandManagerTest, ARefusalGivesTheReasonOfTheConditionThatFailed)
{
    using enum shell::TEnableCondition;
    namespace R = shell::DisabledReason;
    // Each state is set up once and shared by the rows that name it, so a row may not change the
    // state for those after it.
    enum class TState { NoDocument, ShapesSelected, PainterArmed };
    // Failing is the condition in the command's row that should refuse, and Reason is what that
    // condition should report. The rows about two documents run with no document open at all,
    // which falls short of two as well.
    const struct {
        const char* Name;
        TState State;
        TCommandId Command;
        shell::TEnableCondition Failing;
        shell::TDisabledReason Reason;
    } cases[] = {
        {"closing without a document", TState::NoDocument, TCommandId::FileClose, HasDoc,
         R::NoActiveDocument},
        {"a format without a document", TState::NoDocument, TCommandId::Bold, HasDoc, R::NoActiveDocument},
        {"a page never enabled", TState::NoDocument, TCommandId::SocialPage, NeverNoDocument,
         R::NoActiveDocument},
        {"the map without a document", TState::NoDocument, TCommandId::OutlineExpandAll, HasDocSilent,
         R::None},
        {"side by side, one document", TState::NoDocument, TCommandId::SideBySideWith, TwoDocuments,
         R::FewerThanTwoDocuments},
        {"the document bar, one document", TState::NoDocument, TCommandId::SelectAllDocuments,
         TwoDocumentsSilent, R::None},
        {"a window not open", TState::NoDocument, TCommandId::Document2, DocumentOfNumber,
         R::NoDocumentOfNumber},
        {"a format on shapes", TState::ShapesSelected, TCommandId::Bold, NoShapes, R::ShapesSelected},
        {"copying all formats from shapes", TState::ShapesSelected, TCommandId::CopyAllFormat, NoShapes,
         R::ShapesSelected},
        {"too few colours to reduce", TState::ShapesSelected, TCommandId::ReduceTo2Colours,
         MoreColorsThanCommandKeeps, R::TooFewColours},
        {"copying a format with the painter armed", TState::PainterArmed, TCommandId::CopyFontFormat,
         NotPainter, R::PainterArmed},
        {"all formats with the painter armed", TState::PainterArmed, TCommandId::CopyAllFormat, NotPainter,
         R::PainterArmed},
        {"a palette template with the painter armed", TState::PainterArmed, TCommandId::NewFormatTemplate,
         NotPainter, R::PainterArmed},
    };
    // The sentences are indexed by reason number, so the text the manager returns can be compared
    // with entry c.Reason.
    const platform::TTextTable sentences = platform::CommandUnavailableReasons();
    // NoDocument has to come first, because documents opened in the later passes stay open until
    // the fixture is destroyed.
    for (const TState state : {TState::NoDocument, TState::ShapesSelected, TState::PainterArmed}) {
        model::TDoc* doc = nullptr;
        model::TShape* shape = nullptr;
        // In the NoDocument pass both pointers stay null, which the clean-up at the end of the
        // loop body checks before it touches the selection.
        if (state != TState::NoDocument) {
            doc = &Open(state == TState::ShapesSelected ? "shapes.rtf" : "painter.rtf");
            if (state == TState::ShapesSelected) {
                shape = doc->Shapes().NewShape();
                // Two colours is the boundary case: reducing to 2 needs a picture with more than
                // 2, so ReduceTo2Colours must refuse here.
                shape->Picture().SetColorCount(2);
                doc->Select().SelectedShapes() = {shape};
            } else {
                Manager().SetMouseTool(shell::TMouseTool::FormatPainter);
            }
        }
        for (const auto& c : cases) {
            if (c.State != state)
                continue;
            SCOPED_TRACE(c.Name);
            const shell::TEnableConditions conditions = shell::CommandRowOf(Id(c.Command)).Enabled;
            // Checks that the condition is really listed in the command's row, so a refusal that
            // comes from elsewhere with the same reason does not count as a pass.
            EXPECT_NE(std::find(conditions.begin(), conditions.end(), c.Failing), conditions.end())
                << "the command's row lists the condition";
            // The reason is compared twice, once from the condition itself and once from the
            // manager's answer. This ties the table of reasons to what a refused command reports.
            EXPECT_EQ(shell::ConditionReason(c.Failing), c.Reason);
            EXPECT_FALSE(Manager().IsEnabled(c.Command));
            EXPECT_EQ(Manager().GetDisabledReason(), c.Reason);
            const std::u16string text = Manager().GetDisabledReasonText();
            // R::None means a refusal without a sentence, so it must give an empty text and must
            // not be used as an index into the sentences.
            if (c.Reason == R::None)
                EXPECT_TRUE(text.empty()) << host::Utf16ToUtf8(text);
            else
                EXPECT_EQ(host::Utf16ToUtf8(text), sentences[c.Reason]);
        }
        // Disarms the painter and empties the shape selection, so the next pass sees only its own
        // state. The manager call does no harm in passes that never armed the painter.
        Manager().SetMouseTool(shell::TMouseTool::Normal);
        if (doc)
            doc->Select().SelectedShapes().clear();
    }
}

/// Every condition names a sentence of the refusals, or refuses without one.
TEST(EnableConditionsTest, EveryConditionOwnsASentenceOrNone)
{
    namespace R = shell::DisabledReason;
    // One sentence for each reason below Count keeps the text table and the numbering in step.
    // Adding a reason without its sentence fails here.
    EXPECT_EQ(platform::CommandUnavailableReasons().size(), size_t(R::Count));
    // The loop includes SearchesSaved and stops there, so a condition declared after it would go
    // unchecked unless this bound moves too.
    for (uint8_t i = 0; i <= uint8_t(shell::TEnableCondition::SearchesSaved); ++i) {
        // The cast to int makes the trace show a number; a uint8_t would be printed as a
        // character.
        SCOPED_TRACE(int(i));
        const shell::TDisabledReason reason = shell::ConditionReason(shell::TEnableCondition(i));
        EXPECT_TRUE(reason < R::Count || reason == R::None);
    }
}

// Covers commands whose state depends on a board panel as well as on the document: the heading map
// and the highlighted section. The board's document is set by hand through TBoardOfDocument, so it
// can differ from the active one.
TEST_F(CommandManagerTest, DocumentMapAndSectionsPageCommandsFollowThePanelsAndTheHeadings)
{
    // No board at first: no map, no section.
    shell::TBoardOfDocument board;
    platform::TViewOptions& view = platform::ViewOptions();
    // The number of levels shown is a shared option rather than document state, so it is saved
    // here and put back at the end.
    const int32_t levels = view.DocMapLvls;
    // The \sect control word splits the text into two sections, "Un" and "Deux" in the first and
    // "Trois" in the second. The first and last section can then be told apart below.
    model::TDoc& plain = Open("plain.rtf", "Un\\par Deux\\sect Trois");
    ExpectEnabled(Manager(),
                  {{"map not shown", Id(TCommandId::OutlineDeleteHeadings), false, shell::NoDisabledReason},
                   {"map not shown", Id(TCommandId::OutlineExpandAll), false, shell::NoDisabledReason},
                   {"no section selected", Id(TCommandId::GoToSection), false, 62},
                   {"no section selected", Id(TCommandId::DeleteSection), false, 62}});
    // A board shows the document's map; its sections page then highlights the first section, then the
    // second.
    board.Doc = &plain;
    board.ShowMap();
    // Each tuple holds the map's level setting, the expected reason and the heading number its
    // sentence should name. The setting counts from 0, so 2 goes with "Titre 3" and 7 with "Titre
    // 8". Settings 0 and 1 have reasons of their own, and their number is not read.
    for (const auto& [setting, reason, number] : {std::tuple{0, 55, u"1"}, std::tuple{1, 56, u"2"},
                                                  std::tuple{2, 57, u"3"}, std::tuple{7, 57, u"8"}}) {
        view.DocMapLvls = setting;
        SCOPED_TRACE(setting);
        EXPECT_FALSE(Manager().IsEnabled(TCommandId::OutlineDeleteHeadings));
        EXPECT_EQ(Manager().GetDisabledReason(), reason);
        // Reason 57 is one sentence shared by several levels, so the level has to be filled in.
        // The quoted heading name is searched for, not the whole text.
        if (reason == 57) {
            EXPECT_NE(Manager().GetDisabledReasonText().find(std::u16string(u"\"Titre ") + number + u"\""),
                      std::u16string::npos)
                << host::Utf16ToUtf8(Manager().GetDisabledReasonText());
        }
    }
    // Index 0 is the first of two sections: there is nothing before it to merge with, hence 63,
    // but a section follows it.
    panels::board::HighlightSection(plain, 0);
    ExpectEnabled(Manager(), {{"first section", Id(TCommandId::GoToSection), true, 0},
                              {"first section", Id(TCommandId::MergeSectionWithPrevious), false, 63},
                              {"first section", Id(TCommandId::MergeSectionWithNext), true, 0},
                              {"first section", Id(TCommandId::DeleteSection), true, 0}});
    // Index 1 is the last section, so the two merge answers swap and merging with the next one is
    // refused with 64.
    panels::board::HighlightSection(plain, 1);
    ExpectEnabled(Manager(), {{"last section", Id(TCommandId::MergeSectionWithPrevious), true, 0},
                              {"last section", Id(TCommandId::MergeSectionWithNext), false, 64}});

    // Setting 2 lets the map go three levels deep, enough for the first- and second-level headings
    // used below.
    view.DocMapLvls = 2;
    // The board stays on another document: its second section highlighted, its first-level heading
    // selected on the map (it can go down a level, not up).
    model::TDoc& outline = Open("outline.rtf", "{\\outlinelevel0 Chapitre\\par} Texte\\sect Suite");
    board.Doc = &outline;
    panels::board::HighlightSection(outline, 1);
    panels::lists::TDocMapItems& map = panels::lists::HeadingListOf(outline);
    // Selecting entry 0 needs at least one heading in the map, so an empty list ends the test
    // here.
    ASSERT_FALSE(map.Items.empty());
    map.SetSelected(0, true);
    // This document becomes the active one while the board stays on the outline document. It has a
    // single section, which is why merging now gives 61, not the 63 or 64 seen above.
    Open("headings.rtf", "{\\outlinelevel1 Titre\\par} Corps");
    ExpectEnabled(Manager(), {{"headings", Id(TCommandId::OutlineDeleteHeadings), true, 0},
                              {"headings", Id(TCommandId::OutlineExpandAll), true, 0},
                              {"headings", Id(TCommandId::OutlinePromote), false, 58},
                              {"headings", Id(TCommandId::OutlineDemote), true, 0},
                              {"one section", Id(TCommandId::MergeSectionWithPrevious), false, 61},
                              {"one section", Id(TCommandId::GoToSection), false, 62}});
    // With only the first level shown there is nothing to expand, so OutlineExpandAll is refused
    // without a reason, while deleting headings again gives 55, as in the first tuple above.
    view.DocMapLvls = 0;
    ExpectEnabled(Manager(),
                  {{"level 1 only", Id(TCommandId::OutlineExpandAll), false, shell::NoDisabledReason},
                   {"level 2 not shown", Id(TCommandId::OutlineDeleteHeadings), false, 55}});
    // Puts back the shared option and drops the outline document's heading list, so neither the
    // level setting nor the selected heading carries over into later tests.
    view.DocMapLvls = levels;
    panels::lists::ForgetHeadingList(outline);
}

TEST_F(CommandManagerTest, ASelectionOfRowEndsOnlyRefusesCopyAndBold)
{
    // Defines one table row of two cells, which ends in a row-end marker that the document stores
    // as a paragraph of its own.
    model::TDoc& doc = Open("table.rtf", "\\trowd\\cellx2000\\cellx4000 a\\cell b\\cell\\row");
    int32_t rowEnd = -1;
    // Stops at the first row-end marker, because the loop condition fails once rowEnd is no longer
    // -1. If none is found, the assertion below ends the test before the index is used.
    for (int32_t p = 0; p < doc.ParagraphCount() && rowEnd < 0; ++p)
        if (doc.IsRowEndMarker(p))
            rowEnd = p;
    ASSERT_GE(rowEnd, 0);
    // Unlike SelectText, this takes the full length, so the marker paragraph is selected whole and
    // nothing else is.
    doc.Select().SetSelection(rowEnd, 0, rowEnd, doc.Paragraph(rowEnd)->Length(), 0);
    // Without this check, an empty selection would also refuse copying, but with reason 7 instead
    // of the 8 tested here.
    ASSERT_TRUE(doc.Select().HasSelection());
    ExpectEnabled(Manager(), {{"row ends", Id(TCommandId::EditCopy), false, 8},
                              {"row ends", Id(TCommandId::Bold), false, 8}});
}

// One command's enabled test may ask about another command. The inner refusal must not leak into
// the outer answer, and neither may a reason left from an earlier question.
TEST_F(CommandManagerTest, AQuestionInsideATestKeepsTheOuterReason)
{
    Open("a.rtf");
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::FileSave));
    // Leaves a known reason, 1, behind. The later check for NoDisabledReason then proves that the
    // new refusal replaced it.
    ASSERT_EQ(Manager().GetDisabledReason(), 1);
    Manager().SetFullScreen(true);
    // ToolbarsTop asks ShowToolbars, which is refused in full screen at the inner level.
    EXPECT_FALSE(Manager().IsEnabled(TCommandId::ToolbarsTop));
    EXPECT_EQ(Manager().GetDisabledReason(), shell::NoDisabledReason);
    EXPECT_TRUE(Manager().GetDisabledReasonText().empty()) << "a refusal without a reason shows no sentence";
}

// A checked state has three values, and Mixed is for selections that hold both. The source is the
// selection, except while the painter is armed, when the painter's own format answers.
TEST_F(CommandManagerTest, CheckedStatesComeFromTheSelectionOrThePainter)
{
    EXPECT_EQ(Manager().GetChecked(TCommandId::Bold), shell::TChecked::No)
        << "no document: unchecked, not mixed";
    EXPECT_EQ(Manager().GetChecked(TCommandId::AlignLeft), shell::TChecked::No);

    // Only the second word is bold, so selecting the paragraph's text covers both values.
    model::TDoc& doc = Open("mixed.rtf", "maigre {\\b gras}");
    SelectText(doc);
    EXPECT_EQ(Manager().GetChecked(TCommandId::Bold), shell::TChecked::Mixed);
    // The selection is still mixed at this point, so the Yes expected below can only come from the
    // painter's format.
    Manager().SetMouseTool(shell::TMouseTool::FormatPainter);
    Manager().Painter().CharFormat[model::CharAttr::Bold] = 1;
    EXPECT_EQ(Manager().GetChecked(TCommandId::Bold), shell::TChecked::Yes)
        << "the painter's bold, whatever is selected";
    // Disarms the painter, since the checks that follow must read the selection again.
    Manager().SetMouseTool(shell::TMouseTool::Normal);

    // In RTF a negative \sl value with \slmult0 is an exact line height. Here it is 480 twips, or
    // 24 points, whereas double spacing is a multiple of the single line.
    model::TDoc& exact = Open("exact.rtf", "\\sl-480\\slmult0 double exact");
    SelectText(exact);
    EXPECT_EQ(Manager().GetChecked(TCommandId::LineSpacingDouble), shell::TChecked::No)
        << "480 twips exact is not double spacing";

    // The underline commands exclude one another: wavy text checks UnderlineWave and leaves the
    // plain Underline unchecked, although the text is underlined.
    model::TDoc& wave = Open("wave.rtf", "{\\ulwave ondul\\'e9}");
    SelectText(wave);
    EXPECT_EQ(Manager().GetChecked(TCommandId::UnderlineWave), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::Underline), shell::TChecked::No);
}

TEST_F(CommandManagerTest, ObjectsOfDifferentWrapsAreMixedForEveryWrapCommand)
{
    model::TDoc& doc = Open("shapes.rtf");
    // These shapes live on the stack and the selection holds plain pointers to them. The selection
    // is therefore emptied at the end of the test, before they go out of scope, because the
    // document outlives them.
    model::TShape square(&doc);
    model::TShape through(&doc);
    square.Props().WrapType = 2;
    through.Props().WrapType = 5;
    doc.Select().SelectedShapes() = {&square, &through};
    // Covers the whole run of wrap ids, including kinds that neither shape has. Once the shapes
    // differ, each command answers Mixed, not No for the kinds that are absent.
    for (int32_t id = Id(TCommandId::WrapInline); id <= Id(TCommandId::WrapThrough); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(id)), shell::TChecked::Mixed);
    }
    // With one shape left there is a single wrap kind, so its own command answers Yes and the
    // others can answer No.
    doc.Select().SelectedShapes() = {&square};
    EXPECT_EQ(Manager().GetChecked(TCommandId::WrapSquare), shell::TChecked::Yes);
    EXPECT_EQ(Manager().GetChecked(TCommandId::WrapThrough), shell::TChecked::No);
    doc.Select().SelectedShapes().clear();
}

TEST_F(CommandManagerTest, NamesCategoriesAndRichHints)
{
    // A command opened from a list has no separate wording: it shows the name of the command it
    // stands for.
    EXPECT_EQ(Manager().GetCommandHint(TCommandId::NewBookmarkFromList),
              Manager().GetCommandHint(TCommandId::NewBookmark));
    // An unknown id gives a fixed sentence by default and an empty string with EmptyWhenUnknown.
    // The tests that check that commands have names use the second form, where a missing name is
    // easy to detect.
    EXPECT_EQ(Manager().GetCommandHint(platform::TCommandId(99999)), u"Commande inconnue");
    // The format palette's page names its buttons.
    EXPECT_EQ(Manager().GetCommandHint(TCommandId::MouseCopyFormat), u"Copier un format du document");
    EXPECT_EQ(Manager().GetCommandHint(TCommandId::EditFormatTemplate),
              u"Modifier les propriétés du modèle sélectionné");
    EXPECT_EQ(Manager().GetCommandHint(platform::TCommandId(99999), shell::HintFlag::EmptyWhenUnknown), u"");
    EXPECT_EQ(Manager().GetCommandHint(TCommandId::EditCopy, shell::HintFlag::Category),
              u"Copier (Catégorie : Édition)");
    // Magnifier is listed under both View and Preview. The hint can show only one category and
    // takes the first in category order, so "Affichage" wins.
    EXPECT_TRUE(Manager()
                    .GetCommandHint(TCommandId::Magnifier, shell::HintFlag::Category)
                    .ends_with(u"(Catégorie : Affichage)"))
        << "the first category that lists the id";
    EXPECT_TRUE(Manager()
                    .GetCommandHint(TCommandId::LinkHistoryBack, shell::HintFlag::Category)
                    .ends_with(u"(Catégorie : Historique des hyperliens)"));

    uint32_t topic = 0;
    const std::u16string hint = Manager().GetRichHint(Id(TCommandId::FileNew), topic);
    // The help topic comes back through the reference argument. The next line checks that its
    // number is not left in the text shown to the user.
    EXPECT_EQ(topic, 200000u);
    EXPECT_EQ(hint.find(u"#200000"), std::u16string::npos);
    // The ^ codes are inline markup. The hint opens with the name in bold, then the shortcut, then
    // an empty line before the longer description.
    EXPECT_TRUE(hint.starts_with(u"^bCréer un nouveau document^d     ^b^CCtrl+N^d^p^p"))
        << host::Utf16ToUtf8(hint);
    EXPECT_TRUE(hint.ends_with(u"^p^pAppuyez sur ^bF1^d pour plus de précisions."));
}

// Shortcut texts use French key names and include two-stroke keys, such as "Ctrl+K, Y". A command
// without keys and an unknown id both give an empty text.
TEST_F(CommandManagerTest, HotKeyTextsComeFromTheKeysOfTheCommandOrOfTheOneItStandsFor)
{
    struct TCase {
        int32_t Id;
        std::u16string Text;
    };
    const TCase cases[] = {
        {Id(TCommandId::Bold), u"Ctrl+G"},
        {Id(TCommandId::DeleteLine), u"Ctrl+K, Y"},
        {Id(TCommandId::FileSave), u"Ctrl+S"},
        {Id(TCommandId::SelectAll), u"Ctrl+A"},
        {Id(TCommandId::FontName), u"Ctrl+Maj+F"},
        {Id(TCommandId::Help), u"F1"},
        {Id(TCommandId::About), u""},
        {99999, u""},
        {Id(TCommandId::Undo), u"Ctrl+Z"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Manager().GetHotKeyText(platform::TCommandId(c.Id)), c.Text) << c.Id;
    EXPECT_EQ(Manager().GetCommandHint(TCommandId::Bold, shell::HintFlag::HotKey), u"Gras (Ctrl+G)");

    // The user's keys replace the defaults in the texts; without keys the text is empty.
    shell::THotKeyManager& keys = shell::GetHotKeyManager();
    // Takes a copy of the user's key changes, so the final SetOverrides can bring back the state
    // from before the test whatever it contained.
    const std::vector<uint8_t> overrides = keys.Overrides();
    // A key is packed into one integer with the modifier bits at the bottom and the character from
    // bit 8 up. 'G' is 0x47, so it contributes 0x4700.
    const uint32_t ctrlShiftG = shell::HotKeyModifier::Ctrl | shell::HotKeyModifier::Shift | ('G' << 8);
    keys.SetCommandKeys(Id(TCommandId::Bold), std::vector<uint32_t>{ctrlShiftG});
    EXPECT_EQ(Manager().GetHotKeyText(TCommandId::Bold), u"Ctrl+Maj+G");
    // An empty list means the command has no key at all. It does not fall back to the default
    // Ctrl+G.
    keys.SetCommandKeys(Id(TCommandId::Bold), {});
    EXPECT_EQ(Manager().GetHotKeyText(TCommandId::Bold), u"");
    keys.SetOverrides(overrides);
    EXPECT_EQ(Manager().GetHotKeyText(TCommandId::Bold), u"Ctrl+G");
}

TEST_F(CommandManagerTest, EveryDefaultBarCommandHasANameAnExtendedHintAndAHelpPageWhenItNamesOne)
{
    std::vector<int32_t> ids;
    // Collects the ids of each default bar in both styles and leaves out those in the
    // interface-element range. An id found on several bars is kept more than once and simply
    // checked again.
    for (int32_t bar = 0; bar < shell::BarCount; ++bar)
        for (const shell::TToolbarStyle style : {shell::TToolbarStyle::Banded, shell::TToolbarStyle::Classic})
            for (const int32_t id : shell::DefaultBarCommands(bar, style))
                if (id < TCommandId::InterfaceElementsFirst || id > TCommandId::InterfaceElementsLast)
                    ids.push_back(id);
    // Guards against a pass on an empty or nearly empty list, which would make the loop below
    // meaningless.
    ASSERT_GT(ids.size(), 200u);
    for (const int32_t id : ids) {
        SCOPED_TRACE(id);
        const std::u16string name =
            Manager().GetCommandHint(platform::TCommandId(id), shell::HintFlag::EmptyWhenUnknown);
        EXPECT_NE(name, u"");
        uint32_t topic = 0;
        const std::u16string hint = Manager().GetRichHint(id, topic);
        // The name in bold, perhaps its key, then the extended hint after an empty line.
        EXPECT_NE(hint.find(u"^p^p"), std::u16string::npos) << host::Utf16ToUtf8(hint);
        // A '#' left in the text would mean that the topic mark had not been taken out of the
        // hint.
        EXPECT_EQ(hint.find(u'#'), std::u16string::npos) << host::Utf16ToUtf8(hint);
        // Topic 0 means the hint names no help page. Any other number must lead to one.
        if (topic != 0) {
            EXPECT_NE(shell::GetHelpManager().PageOf(topic), "") << topic;
        }
    }
}

TEST_F(CommandManagerTest, EveryCategoryIdHasAName)
{
    // Covers ids that are on no default bar, which the bar test above does not reach. An id listed
    // by several categories is checked once for each.
    for (int32_t category = 0; category < shell::CategoryCount; ++category)
        for (int32_t id : shell::CommandCategory(category).Ids) {
            SCOPED_TRACE(id);
            EXPECT_NE(Manager().GetCommandHint(platform::TCommandId(id), shell::HintFlag::EmptyWhenUnknown),
                      u"");
        }
}

TEST_F(CommandManagerTest, BarNumbersMapToTheirCategories)
{
    // The mapping follows no simple offset: bar 28 gives category 13 while bar 27 gives 31. Bar 40
    // gives 255, which the loops over categories elsewhere do not use as an index.
    EXPECT_EQ(shell::CommandBarCategory(1), 0);
    EXPECT_EQ(shell::CommandBarCategory(28), 13);
    EXPECT_EQ(shell::CommandBarCategory(27), 31);
    EXPECT_EQ(shell::CommandBarCategory(40), 255);
    EXPECT_EQ(shell::FormatPainterCommands().size(), 44u);
}

TEST(CommandRowsTest, EveryCommandOfTheCommandTableHasARowOfItsOwn)
{
    const char* source = std::getenv("CORVALEN_SOURCE_DIR");
    // Must come before the path is built, since constructing a std::string from a null pointer is
    // undefined. The variable has to point at the root of the source tree.
    ASSERT_NE(source, nullptr);
    std::ifstream table(std::string(source) + "/resources/commands/COMMANDHINTS.txt");
    ASSERT_TRUE(table.is_open());
    const std::span<const shell::TCommandRow> rows = shell::CommandRows();
    std::string line;
    int32_t commands = 0;
    while (std::getline(table, line)) {
        // Empty lines and lines that start with '#' carry no command. They must be skipped,
        // because std::stoi throws on text that does not begin with a number.
        if (line.empty() || line[0] == '#')
            continue;
        // Parsing stops at the first character that is not a digit, so a line such as "100", a tab
        // and "FileNew" gives 100 and the rest is ignored.
        const int32_t id = std::stoi(line);
        ++commands;
        // Searches the rows directly instead of calling CommandRowOf, which would also answer with
        // a family's or a block's row and so hide a missing one.
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [id](const shell::TCommandRow& row) { return row.Id == id; }))
            << "command " << id << " has no row";
    }
    // Fails if the table holds nothing but comments, in which case the loop would have checked no
    // command at all.
    EXPECT_GT(commands, 0);
}

TEST(CommandRowsTest, CategoriesListTheirCommandsInDisplayOrderWithTheirDefaultBars)
{
    using shell::TCategory;
    // Commands is the size of the whole category, FirstCommands only its beginning, and Bar the
    // complete default bar in order. A command added to a category therefore changes the count
    // even if it comes last.
    struct TCase {
        TCategory Category;
        size_t Commands;
        std::vector<TCommandId> FirstCommands;
        std::vector<TCommandId> Bar;
    };
    const TCase cases[] = {
        {TCategory::File,
         42,
         {TCommandId::FileNew, TCommandId::FileNewFromTemplate, TCommandId::NewRtfDocument},
         {TCommandId::FileNew,
          TCommandId::FileOpen,
          TCommandId::FileSave,
          TCommandId::AddToFavorites,
          TCommandId::FileSaveAs,
          TCommandId::SendByEmail,
          TCommandId::DocumentProperties,
          TCommandId::PageSetup,
          TCommandId::PrintPreview,
          TCommandId::FilePrint,
          TCommandId::OpenTemplate,
          TCommandId::ToggleOrientation,
          TCommandId::ShrinkToFewerPages,
          TCommandId::BackupOptions,
          TCommandId::SaveAsEbook,
          TCommandId::SaveAsWebPage,
          TCommandId::ZipDocument,
          TCommandId::FileSaveAll,
          TCommandId::ProjectNew,
          TCommandId::ProjectOpen,
          TCommandId::BatchConversion,
          TCommandId::FileCloseAll}},
        // The rows' id order differs from the display order: a rule's row comes after its picture's.
        {TCategory::Rule,
         3,
         {TCommandId::RuleFormat, TCommandId::SelectRule, TCommandId::DeleteRule},
         {TCommandId::RuleFormat, TCommandId::SelectRule, TCommandId::DeleteRule}},
        {TCategory::Preview,
         2,
         {TCommandId::Magnifier},
         {TCommandId::Magnifier, TCommandId::ClosePrintPreview}},
        {TCategory::Help,
         7,
         {TCommandId::Help, TCommandId::HelpContents, TCommandId::CheckForUpdates, TCommandId::WebSite},
         {TCommandId::Help, TCommandId::WebSite, TCommandId::Options}},
        {TCategory::Notes,
         7,
         {TCommandId::NoteOptions},
         {TCommandId::NoteOptions, TCommandId::SwapNotes, TCommandId::SelectFootnoteReference,
          TCommandId::SelectFootnote, TCommandId::SelectEndnoteReference, TCommandId::SelectEndnote,
          TCommandId::DeleteNotes}},
        // The user's own categories and the document bar list nothing of their own.
        {TCategory::Custom1, 0, {}, {}},
        {TCategory::DocumentBar, 0, {}, {}},
    };
    // The tables store plain integers while the cases use enumerators, so the expected lists are
    // converted before they are compared.
    const auto ids = [](const std::vector<TCommandId>& commands) {
        std::vector<int32_t> numbers;
        for (const TCommandId command : commands)
            numbers.push_back(Id(command));
        return numbers;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Category));
        const shell::TCommandCategory& category = shell::CommandCategory(int32_t(c.Category));
        // Has to stop the test on a mismatch. The next line copies FirstCommands.size() entries
        // and would read past the end of a category shorter than that.
        ASSERT_EQ(category.Ids.size(), c.Commands);
        EXPECT_EQ(std::vector<int32_t>(category.Ids.begin(), category.Ids.begin() + c.FirstCommands.size()),
                  ids(c.FirstCommands));
        EXPECT_EQ(std::vector<int32_t>(category.DefaultBar.begin(), category.DefaultBar.end()), ids(c.Bar));
    }
}

TEST(CommandRowsTest, ACommandListedByMoreThanOneCategoryIsInEachAndTakesTheFirstForItsHint)
{
    using shell::TCategory;
    struct TCase {
        TCommandId Command;
        std::vector<TCategory> Categories;
    };
    // Categories must be written in ascending category order, because the search below visits them
    // by number and compares the lists element by element.
    const TCase cases[] = {
        {TCommandId::CopyAllFormat, {TCategory::Font, TCategory::Paragraph}},
        {TCommandId::ProjectNew, {TCategory::File, TCategory::Project}},
        {TCommandId::Options, {TCategory::Tools, TCategory::Help}},
        {TCommandId::NoteOptions, {TCategory::Footnote, TCategory::Endnote, TCategory::Notes}},
        {TCommandId::Magnifier, {TCategory::View, TCategory::Preview}},
        {TCommandId::Bold, {TCategory::Font}},
        {TCommandId::ClosePrintPreview, {TCategory::Preview}},
        // A menu-only command that no category lists.
        {TCommandId::RecentDocsClear, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Id(c.Command));
        std::vector<TCategory> listing;
        for (int32_t category = 0; category < shell::CategoryCount; ++category) {
            const auto commands = shell::CommandCategory(category).Ids;
            if (std::find(commands.begin(), commands.end(), Id(c.Command)) != commands.end())
                listing.push_back(TCategory(category));
        }
        EXPECT_EQ(listing, c.Categories);
        // The hint's category is the first that lists the command, or -1 if none does. Options,
        // for example, is in Tools and Help and answers Tools.
        EXPECT_EQ(shell::CategoryOfCommand(Id(c.Command)),
                  c.Categories.empty() ? -1 : int32_t(c.Categories.front()));
    }
    EXPECT_EQ(shell::CategoryOfCommand(Id(TCommandId::NewDocxDocument) + 1), -1)
        << "a family's members other than the first are listed by no category";
}

TEST(CommandRowsTest, AnIdWithoutARowTakesItsFamilysRowOrItsBlocksDefault)
{
    using enum shell::TEnableCondition;
    using shell::TMenuRule;
    // CommandRowOf has an answer for any number: the id's own row, else its family's row, else a
    // default for its block, else an empty row. The cases take these in turn.
    const struct {
        int32_t Id;
        std::vector<shell::TEnableCondition> Enabled;
        TMenuRule Menu;
    } cases[] = {
        // Document kinds without a name of their own are new-document commands like the named ones.
        {Id(TCommandId::NewDocxDocument) + 1, {}, TMenuRule::NewDocumentDefault},
        {Id(TCommandId::NewTextDocument) + 40, {}, TMenuRule::NewDocumentDefault},
        // An id of the file block that is no command needs a document, as the block's commands do.
        {Id(TCommandId::FileNew) + 1, {HasDoc}, TMenuRule::None},
        {Id(TCommandId::ToggleRightBoardPage11) + 5, {HasDoc}, TMenuRule::None},
        {Id(TCommandId::OpenLink) + 501, {HasDoc, NoShapes}, TMenuRule::None},
        // Outside the blocks, before the first row and past the last one.
        {99, {}, TMenuRule::None},
        {18000, {}, TMenuRule::None},
        {250000, {}, TMenuRule::None},
        // Named commands keep their own row.
        {Id(TCommandId::FileSave), {HasDoc, NeedsSaving}, TMenuRule::None},
        {Id(TCommandId::NewRtfDocument), {}, TMenuRule::NewDocumentDefault},
    };
    for (const auto& c : cases) {
        const shell::TCommandRow row = shell::CommandRowOf(c.Id);
        // The vectors are compared element by element, so the order of the conditions counts as
        // well as which ones are present.
        EXPECT_EQ(std::vector(row.Enabled.begin(), row.Enabled.end()), c.Enabled) << c.Id;
        EXPECT_EQ(row.Menu, c.Menu) << c.Id;
    }
    // The returned row carries the id of the family's first member, not the id that was asked for.
    // Code that needs the actual command must keep its own copy of the id.
    EXPECT_EQ(shell::CommandRowOf(Id(TCommandId::NewDocxDocument) + 1).Id, TCommandId::NewDocxDocument)
        << "a family member answers with its family's row";
    EXPECT_EQ(shell::CommandRowOf(Id(TCommandId::Bold)).Checked, shell::TCheckRule::Format);
    EXPECT_EQ(shell::CommandRowOf(Id(TCommandId::Bold) + 1).Checked, shell::TCheckRule::Format)
        << "an id inside the run of format commands answers as a format command";
}

// Compares the function stored for an id without running it, so no dialog opens and no document is
// needed.
TEST(CommandRowsTest, EachCommandReachesItsFunctionThroughItsRow)
{
    // Run takes three forms: a bare function, a function with a command id that starts a family,
    // and a function with a fixed value. IgnoreCommand marks an id inside a block that does
    // nothing, while a null run marks ids outside the blocks and commands such as ZoomTo, which
    // are run with an argument through ExecuteParam.
    const struct {
        const char* Name;
        int32_t Id;
        shell::TRowRun Run;
    } cases[] = {
        {"opening through the file dialog", Id(TCommandId::FileOpen), shell::OpenDocumentsCommand},
        {"an id in the run after opening, which is no command", Id(TCommandId::FileOpen) + 1,
         shell::IgnoreCommand},
        {"a tool dialog", Id(TCommandId::HotKeySettings), shell::RunHotKeySettings},
        {"a language tool on the target", Id(TCommandId::AutoHyphenation), shell::RunAutoHyphenation},
        {"a spelling command", Id(TCommandId::NextMisspelling), shell::RunNextMisspelling},
        {"a document tool", Id(TCommandId::PageSetup), shell::RunPageSetup},
        {"an id of a block without a row", Id(TCommandId::FileNew) + 1, shell::RunFileTool},
        {"saving", Id(TCommandId::FileSave), shell::SaveDocumentCommand},
        {"the clipboard history from the file block", Id(TCommandId::ClearClipboardHistory),
         shell::RunClearClipboardHistory},
        {"a kind of new document in the run after a named one",
         Id(TCommandId::NewTextDocument) + 1,
         {shell::NewDocumentOfKind, TCommandId::NewRtfDocument}},
        {"a named kind of new document",
         Id(TCommandId::NewDocumentKindLast),
         {shell::NewDocumentOfKind, TCommandId::NewRtfDocument}},
        {"a mouse tool", Id(TCommandId::Magnifier), {shell::MouseToolCommand, TCommandId::MouseNormal}},
        {"an id in the run after a mail command", Id(TCommandId::SendSelectedZippedByEmail) + 1,
         shell::IgnoreCommand},
        {"a mail command", Id(TCommandId::SendSelectedZippedByEmail), shell::RunSendSelectedZippedByEmail},
        {"the last id of the editing block", 5999, shell::IgnoreCommand},
        {"a character typed by command",
         Id(TCommandId::InsertEllipsis),
         {shell::TypeCharacterCommand, u'\u2026'}},
        {"a break typed by command", Id(TCommandId::InsertColumnBreak), {shell::InsertBreak, 0x0E}},
        {"an id in the run after a collector command", Id(TCommandId::CollectorCopy) + 1,
         shell::IgnoreCommand},
        {"an editing dialog", Id(TCommandId::InsertHyperlink), shell::RunInsertHyperlink},
        {"an operation of the find window", Id(TCommandId::FindWholeWord), shell::RunFindWholeWord},
        {"a table paste", Id(TCommandId::PasteCells), shell::RunPasteCells},
        {"a section break",
         Id(TCommandId::InsertSectionBreakEvenPage),
         {shell::SectionBreakInsertionCommand, TCommandId::InsertSectionBreakContinuous}},
        {"an object to browse by",
         Id(TCommandId::BrowseTable),
         {shell::BrowseByCommand, TCommandId::BrowseFind}},
        {"moving between notes", Id(TCommandId::NextEndnote), shell::RunNextEndnote},
        {"a date format of the list",
         Id(TCommandId::InsertDateTimeFormat1) + 7,
         {shell::InsertDateTimeFormatCommand, TCommandId::InsertDateTimeFormat1}},
        {"updating the table of contents", Id(TCommandId::UpdateContents), shell::RunUpdateContents},
        {"an editing tool", Id(TCommandId::UpdateFields), shell::RunUpdateFields},
        {"a window command", Id(TCommandId::Cascade), shell::CascadeWindows},
        {"a document by its number",
         Id(TCommandId::Document4),
         {shell::ActivateDocumentOfNumber, TCommandId::Document1}},
        {"a window state",
         Id(TCommandId::WindowStateMaximised),
         {shell::SetTargetWindowState, TCommandId::WindowStateNormal}},
        {"an id of the window block that is no command", Id(TCommandId::WindowsStart), shell::IgnoreCommand},
        {"a command with a handler of its own", Id(TCommandId::Help), shell::ShowHelpContents},
        {"the program's news page", Id(TCommandId::LatestNews), shell::RunLatestNews},
        {"a help topic by its number",
         Id(TCommandId::HelpContents),
         {shell::ShowHelpTopic, TCommandId::HelpTopicsFirst}},
        {"a help topic without a row of its own",
         Id(TCommandId::HelpTopicsFirst) + 5,
         {shell::ShowHelpTopic, TCommandId::HelpTopicsFirst}},
        {"the last help topic",
         Id(TCommandId::HelpTopicsLast),
         {shell::ShowHelpTopic, TCommandId::HelpTopicsFirst}},
        {"an id after the last help topic", Id(TCommandId::HelpTopicsLast) + 1, shell::IgnoreCommand},
        {"a help-block id without a handler of its own", Id(TCommandId::HiddenWebPage1),
         shell::IgnoreCommand},
        {"the paragraph dialog", Id(TCommandId::ParagraphFormat), shell::RunParagraphFormat},
        {"a paragraph attribute",
         Id(TCommandId::KeepLinesTogether),
         {shell::ToggleParagraphFlag, model::ParAttr::KeepTogether}},
        {"an alignment",
         Id(TCommandId::AlignRight),
         {shell::SetParagraphAlignment, int32_t(model::ParAlign::Right)}},
        {"a list button", Id(TCommandId::OutlineList), {shell::ToggleListButton, TCommandId::Bullets}},
        {"a list command", Id(TCommandId::CopyBulletPicture), shell::RunCopyBulletPicture},
        {"a paragraph dialog", Id(TCommandId::ParagraphBorders), shell::RunParagraphBorders},
        {"an operation of the list page", Id(TCommandId::DeleteListFormat), shell::RunDeleteListFormat},
        {"a style command", Id(TCommandId::RedefineStyleFromSelection), shell::RunRedefineStyleFromSelection},
        {"a paragraph step", Id(TCommandId::IncreaseLeftIndent), shell::RunIncreaseLeftIndent},
        {"an id in the run after a paragraph step", Id(TCommandId::IncreaseLeftIndent) + 1,
         shell::IgnoreCommand},
        {"an id of the paragraph block without a row", 11999, shell::IgnoreCommand},
        {"a character attribute",
         Id(TCommandId::Italic),
         {shell::ToggleCharacterFlag, model::CharAttr::Italic}},
        {"an underline kind",
         Id(TCommandId::UnderlineHeavyWave),
         {shell::ToggleUnderlineKind, TCommandId::Underline}},
        {"an id in the run after a character attribute", Id(TCommandId::Bold) + 1, shell::IgnoreCommand},
        {"a character dialog", Id(TCommandId::ScaleFont), shell::RunScaleFont},
        {"a character step", Id(TCommandId::GrowFont), shell::RunGrowFont},
        {"an id of the character block without a row", 14999, shell::IgnoreCommand},
        {"the text's language", Id(TCommandId::TextLanguage), shell::ChooseTextLanguageCommand},
        {"a zoom to fit",
         Id(TCommandId::ZoomWholePage),
         {shell::ZoomToFitCommand, TCommandId::ZoomPageWidth}},
        {"the clip collector's window from the view block", Id(TCommandId::ToggleClipCollector),
         shell::RunToggleClipCollector},
        {"an id in the run after closing the headers", Id(TCommandId::CloseHeaderFooter) + 1,
         shell::IgnoreCommand},
        {"closing the headers", Id(TCommandId::CloseHeaderFooter), shell::HeaderFooterModeCommand},
        {"a command of the split panes", Id(TCommandId::SplitHorizontal), shell::RunSplitHorizontal},
        {"a style of the command bars",
         Id(TCommandId::ToolbarsClassic),
         {shell::ToolbarsStyleCommand, TCommandId::ToolbarsPartitioned}},
        {"a header and footer tool", Id(TCommandId::SwitchHeaderFooter), shell::RunSwitchHeaderFooter},
        {"an id in the run after a header and footer tool", Id(TCommandId::SameAsPrevious) + 1,
         shell::IgnoreCommand},
        {"an id of the view block without a row", 8999, shell::IgnoreCommand},
        {"a shape placement",
         Id(TCommandId::PlaceCentre),
         {shell::PlaceShapesCommand, TCommandId::PlaceTopLeft}},
        {"a table insertion", Id(TCommandId::InsertColumnsLeft), shell::RunInsertColumnsLeft},
        {"an id in the run after a table command", Id(TCommandId::SplitTable) + 1, shell::IgnoreCommand},
        {"a table part selected",
         Id(TCommandId::SelectRow),
         {shell::SelectTablePartCommand, TCommandId::SelectCell}},
        {"the last table part, before ids of no command",
         Id(TCommandId::SelectTable),
         {shell::SelectTablePartCommand, TCommandId::SelectCell}},
        {"an id after the table parts", Id(TCommandId::SelectTable) + 1, shell::IgnoreCommand},
        {"an object dialog", Id(TCommandId::TableProperties), shell::RunTableProperties},
        {"a command of the sections page", Id(TCommandId::GoToSection2), shell::RunGoToSection2},
        {"an id in the run after a format palette command", Id(TCommandId::FormatTemplateHotKey) + 1,
         shell::IgnoreCommand},
        {"the sections page's deletion", Id(TCommandId::DeleteSection), shell::RunDeleteSection},
        {"a picture command", Id(TCommandId::CopyPicture), shell::RunCopyPicture},
        {"the id after deleting the pictures, which is no command", Id(TCommandId::DeletePicture) + 1,
         shell::IgnoreCommand},
        {"an id of the object block without a row", 17999, shell::IgnoreCommand},
        {"a command with an argument", Id(TCommandId::ZoomTo), nullptr},
        {"between the blocks", 18000, nullptr},
        {"before the first block", 99, nullptr},
        {"past the last block", 250000, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shell::CommandRunOf(c.Id), c.Run);
    }
}

// A family's function gets the member's place counted from the family's first id, a command whose
// row gives a value gets that value, whatever the id it runs for.
TEST(CommandRowsTest, ARowsFunctionGetsTheFamilyIndexOrTheValueItsRowGives)
{
    // It is static so that the lambda can write to it without a capture.
    static int32_t received = -1;
    const shell::TIndexedRun record = [](shell::TCommandManager&, int32_t value) {
        received = value;
    };
    constexpr auto Family = shell::TRowRun::TKind::Family, Valued = shell::TRowRun::TKind::Valued;
    // For a family, the value is the command's id less the family's first id: Document7 less
    // Document1 is 6, and the first member gives 0. For a valued row it is the stored number, here
    // 0x2026, whatever the command's id.
    const struct {
        const char* Name;
        shell::TRowRun Run;
        TCommandId Command;
        shell::TRowRun::TKind Kind;
        int32_t Expected;
    } cases[] = {
        {"the first member of a family", {record, TCommandId::Document1}, TCommandId::Document1, Family, 0},
        {"a later member", {record, TCommandId::Document1}, TCommandId::Document7, Family, 6},
        {"a member without a name of its own",
         {record, TCommandId::NewRtfDocument},
         TCommandId(Id(TCommandId::NewTextDocument) + 40),
         Family,
         Id(TCommandId::NewTextDocument) + 40 - Id(TCommandId::NewRtfDocument)},
        {"a value the row gives", {record, int32_t(u'\u2026')}, TCommandId::InsertEllipsis, Valued, 0x2026},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // None of the cases expects -1, so a run that never calls the function cannot pass on the
        // value left by the previous case.
        received = -1;
        EXPECT_EQ(c.Run.Kind(), c.Kind);
        c.Run(shell::GetCommandManager(), c.Command);
        EXPECT_EQ(received, c.Expected);
    }
    // This test has no fixture to tidy up after it, so it resets the global manager it has used
    // itself.
    shell::ResetCommandManager();
}

TEST_F(CommandManagerTest, ANamedCommandKeepsItsNameAndASymbolWithoutOneStaysUnknown)
{
    struct TCase {
        TCommandId Command;
        std::u16string Hint;
    };
    // The last three have an enumerator but no text, so they give the same sentence as an id
    // nobody knows. Having a symbol does not give a command a name.
    const TCase cases[] = {
        {TCommandId::FileNew, u"Créer un nouveau document"},
        {TCommandId::EditCopy, u"Copier"},
        {TCommandId::AlignCentre, u"Centrer"},
        {TCommandId::ZoomTo, u"Zoom"},
        {TCommandId::ZoomStep, u"Commande inconnue"},
        {TCommandId::BarSeparator, u"Commande inconnue"},
        {TCommandId::SpellingOptions, u"Commande inconnue"},
    };
    // Both sides are converted to UTF-8 so that a failure prints readable text instead of lists of
    // 16-bit units.
    for (const TCase& c : cases)
        EXPECT_EQ(host::Utf16ToUtf8(Manager().GetCommandHint(c.Command)), host::Utf16ToUtf8(c.Hint))
            << Id(c.Command);
}

/// Runs the build's id-table compiler on a source, writing the symbols' header when `symbols`, else
/// the text table; its exit code and the output without its first line (which names the source).
std::pair<int, std::string> CompileIdTable(const std::string& source, bool symbols)
{
    static int count = 0;
    // The process id and the counter together give each call its own pair of files, within one run
    // and between runs at the same time.
    const std::string in =
        testing::TempDir() + "ids_" + std::to_string(getpid()) + "_" + std::to_string(++count) + ".txt";
    const std::string out = in + (symbols ? ".h" : ".cpp");
    // The temporary stream is closed at the end of this line, so the tool finds a complete file
    // when it starts.
    std::ofstream(in, std::ios::binary) << source;
    // The tool's error messages are discarded, since several cases make it fail on purpose.
    // Callers judge by the code alone.
    const std::string command = std::string(CORVALEN_MAKE_ID_TABLE) + (symbols ? " --enum " : " ") + in +
                                " " + out + " x TFoo 2>/dev/null";
    // This is the status returned by std::system, which callers compare only with zero. Zero means
    // the tool ran and succeeded.
    const int code = std::system(command.c_str());
    // When the tool fails it may leave no output file. The read then yields an empty string, and
    // the caller still gets the code.
    std::ifstream written(out, std::ios::binary);
    std::stringstream text;
    text << written.rdbuf();
    std::remove(in.c_str());
    std::remove(out.c_str());
    const std::string all = text.str();
    // Drops everything up to and including the first newline. With no newline, find returns npos,
    // npos + 1 wraps round to 0 and the text is returned whole, so an empty output stays empty.
    return {code, all.substr(std::min(all.size(), all.find('\n') + 1))};
}

TEST(IdTableToolTest, SymbolsBecomeEnumeratorsAndLeaveTheTextTableAsItWas)
{
    // Holds one of each kind: a comment, lines with a symbol and a text, and a symbol alone. The
    // ids are not in ascending order, so the checks below look for each enumerator separately and
    // not for a fixed sequence.
    const std::string named = "# a comment\n100\tFileNew\tCréer\n206200\tZoomStep\n3340\tEditCopy\tCopier\n";
    const auto [enumCode, header] = CompileIdTable(named, true);
    ASSERT_EQ(enumCode, 0);
    EXPECT_NE(header.find("enum class TFoo : int32_t {"), std::string::npos) << header;
    for (const char* enumerator : {"FileNew = 100,", "EditCopy = 3340,", "ZoomStep = 206200,"})
        EXPECT_NE(header.find(enumerator), std::string::npos) << enumerator;

    // The symbols stay out of the texts, and a symbol without a text gives no entry.
    const auto [namedCode, namedTable] = CompileIdTable(named, false);
    // The same table without symbols, and without the 206200 line, which has no text. The two
    // outputs can be equal only if symbols are ignored in this mode. The first line, which names
    // the input file, has already been removed.
    const auto [plainCode, plainTable] = CompileIdTable("100\tCréer\n3340\tCopier\n", false);
    ASSERT_EQ(namedCode, 0);
    ASSERT_EQ(plainCode, 0);
    EXPECT_EQ(namedTable, plainTable);
}

TEST(IdTableToolTest, ABadSymbolFailsTheBuild)
{
    // A well-formed source must succeed first; otherwise a tool that fails on any input would pass
    // the cases below. It also shows that a symbol without a text is accepted.
    EXPECT_EQ(CompileIdTable("100\tFileNew\tCréer\n120\tFileOpen\n", true).first, 0);
    for (const char* source : {
             "100\tFileNew\tCréer\n120\tFileNew\tOuvrir\n",  // a symbol given twice
             "100\tfileNew\tCréer\n",                        // not UpperCamelCase
             "100\tFile-New\tCréer\n",                       // not a name
             "100\t\tCréer\n",                               // no symbol
             "100\tFileNew\tCréer\n100\tFileOpen\tOuvrir\n", // an id given twice
         })
        EXPECT_NE(CompileIdTable(source, true).first, 0) << source;
}

} // namespace
