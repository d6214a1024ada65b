// Every command a user reaches from the main menu or a default command bar, run on an open document:
// each either does something that shows or says by its own name that it is not available yet.

#include "dialogs/tools/GoToDialog.h"
#include "dialogs/format/SymbolsForm.h"
#include "panels/search/FindReplaceForm.h"
#include "shell/bars/TToolbarSettings.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/TCommandContext.h"
#include "shell/commands/TCommandManager.h"
#include "shell/menus/MenuResources.h"

#include "docwindow/TDocForm.h"
#include "editing/Undo.h"
#include "host/window/Window.h"
#include "layout/ParFormatClipboard.h"
#include "files/Save.h"
#include "host/base/ServiceRegistry.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "host/window/CommonDialogs.h"
#include "host/window/Menu.h"
#include "host/window/MessageQueue.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TAutoList.h"
#include "platform/CommandIds.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"

#include "shell/bars/CustomizeToolbarsForm.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::TCommandId;
namespace fs = std::filesystem;

/// The commands of a menu and its submenus, in order.
void CollectMenuCommands(const platform::TMenuItem& item, std::vector<int32_t>& out)
{
    for (int32_t i = 0; i < item.GetCount(); ++i) {
        const platform::TMenuItem& child = *item.GetItem(i);
        // An item that has children is taken as a submenu and nothing more: its own tag is not
        // collected, only those found below it. Separators and items with tag 0 add nothing, so
        // each value in the result is a nonzero tag of a leaf item.
        if (child.GetCount() > 0)
            CollectMenuCommands(child, out);
        else if (!child.IsSeparator() && child.Tag() != 0)
            out.push_back(int32_t(child.Tag()));
    }
}

/// The main menu's commands, then those of the default command bars that the menu does not hold.
std::vector<int32_t> ReachableCommands()
{
    platform::TMainMenu menu(nullptr);
    shell::LoadMenuResource(menu, "MAIN");
    std::vector<int32_t> ids;
    CollectMenuCommands(*menu.Items(), ids);
    // Both bar styles are walked, so a command that stands on a bar in one style alone is still
    // tested.
    for (const shell::TToolbarStyle style : {shell::TToolbarStyle::Banded, shell::TToolbarStyle::Classic})
        for (int32_t bar = 0; bar < shell::BarCount; ++bar)
            for (const int32_t id : shell::DefaultBarCommands(bar, style))
                ids.push_back(id);
    // The set only answers whether an id was met before; the vector keeps the order of first
    // appearance, which the set would lose by sorting. Ids 5, 3, 5 give 5, 3. The separator and
    // line break marks arrange a bar and are no commands to run.
    std::vector<int32_t> unique;
    std::set<int32_t> seen;
    for (const int32_t id : ids)
        if (id != TCommandId::BarSeparator && id != TCommandId::BarLineBreak && seen.insert(id).second)
            unique.push_back(id);
    return unique;
}

/// What a user can see of the program after a command.
struct TSnapshot {
    // The active document saved as RTF in memory. It stays empty when no document is active or the
    // saving fails.
    std::string Content;
    /// The caret and the ranges of the selection.
    std::string Selection;
    /// Where the document windows are, and the bars' places.
    std::string Windows;
    bool Modified = false;
    int32_t UndoSteps = 0;
    // Compared beside the number of undo steps, so that another last operation counts as a change
    // even when the number stays the same.
    int32_t LastOperation = 0;
    size_t OpenDocuments = 0;
    // Compared as an address and not followed: the document may have been closed between two
    // snapshots.
    const model::TDoc* Active = nullptr;
    // The check mark of the command whose id was given to `Take`, so two snapshots compare well
    // only when taken for the same id.
    shell::TChecked Checked = shell::TChecked::No;
    std::vector<host::TClipboardItem> Clipboard;
    shell::TCommandContext Context;

    // Equality means that the command left no trace here, and the test then looks for one
    // elsewhere. The context is compared member by member: a member added to `TCommandContext` has
    // to be added here too, or a command that changes nothing else is reported as silent.
    bool operator==(const TSnapshot& other) const
    {
        const shell::TCommandContext& a = Context;
        const shell::TCommandContext& b = other.Context;
        // The clipboard sizes are compared before `std::equal`, which is given no end for the
        // second list and would read past it if it were shorter. The two formats are compared byte
        // for byte, which is meaningful only while they are plain data that hold no pointers to
        // their content.
        return Content == other.Content && Selection == other.Selection && Windows == other.Windows &&
               Modified == other.Modified && UndoSteps == other.UndoSteps &&
               LastOperation == other.LastOperation && OpenDocuments == other.OpenDocuments &&
               Active == other.Active && Checked == other.Checked &&
               Clipboard.size() == other.Clipboard.size() &&
               std::equal(Clipboard.begin(), Clipboard.end(), other.Clipboard.begin(),
                          [](const host::TClipboardItem& x, const host::TClipboardItem& y) {
                              return x.MimeType == y.MimeType && x.Data == y.Data;
                          }) &&
               std::memcmp(&a.CharFormat, &b.CharFormat, sizeof a.CharFormat) == 0 &&
               std::memcmp(&a.ParFormat, &b.ParFormat, sizeof a.ParFormat) == 0 &&
               a.PrintPreview == b.PrintPreview && a.ViewMode == b.ViewMode && a.FitMode == b.FitMode &&
               a.Zoom == b.Zoom && a.CollectorShown == b.CollectorShown &&
               a.CollectorTakesAll == b.CollectorTakesAll && a.FullScreen == b.FullScreen &&
               a.MouseTool == b.MouseTool && a.PainterArmed == b.PainterArmed &&
               a.CharFormatCopied == b.CharFormatCopied && a.ParFormatCopied == b.ParFormatCopied &&
               a.ProjectOpen == b.ProjectOpen && a.EditFlags == b.EditFlags && a.ViewFlags == b.ViewFlags &&
               a.GeneralFlags == b.GeneralFlags && a.ControlBoardShown == b.ControlBoardShown &&
               a.BoardPlacement == b.BoardPlacement && a.DocBarPosition == b.DocBarPosition &&
               a.DisabledBoardPages == b.DisabledBoardPages && a.SecondBoardPages == b.SecondBoardPages &&
               a.DocMapLevels == b.DocMapLevels && a.EditingHeaderFooter == b.EditingHeaderFooter;
    }
};

/// The state a command needs to act, made on the open document before it runs; or why it is not run.
enum class TNeed : uint8_t {
    // The order of the values matters: the test skips whatever comes after `TwoDocuments`. A state
    // that the test makes belongs before that value and needs its own case in the switch, unless
    // it is made by `Prepare`; a reason for not running a command belongs after it.
    Nothing,
    /// The first word is selected.
    Word,
    /// Both paragraphs are selected.
    Paragraphs,
    /// The first paragraph is indented, centred, made a list ... by the commands of `Prepare`.
    Prepared,
    /// A second document is open.
    TwoDocuments,
    // States this test does not make: the command is listed with what it works on and not run.
    Hyperlink,
    Contents,
    Index,
    LinkHistory,
    SectionBreak,
    DropCap,
    SideBySide,
    Columns,
    Fields,
    PictureOnClipboard,
    /// The spell checker of the language tools, a layer still to come.
    SpellChecker,
    /// The sound manager the program starts (its dialog has tests of its own).
    SoundManager,
    /// Its whole button drops its colour palette on the bar.
    BarPalette,
    /// Windows not maximised, arranged in the document area (the window manager's tests).
    WindowArrangement,
    // Not run at all.
    /// A placeholder of a generated list of the menu, no command.
    Placeholder,
    /// A box on the bar, which takes the value typed or chosen in it.
    ComboBox,
    /// Ends the program (the main window's tests cover it).
    EndsProgram,
};

// A row of `Needs`. It is filled as an aggregate, and the default of the last member lets rows
// without preparation stop after the need.
struct TNeedRow {
    TCommandId Id;
    TNeed Need;
    /// The commands that make the state, run before it (for TNeed::Prepared).
    std::vector<TCommandId> Prepare = {};
};

using C = TCommandId;

// Commands without a row run on the freshly opened document as it is. Preparing commands run in
// the order written, and each must itself change the snapshot or the test fails. Many rows first
// create the state that the command undoes: the sample paragraphs begin with "Bonjour" and
// "Deuxième", already in ascending order, so `SortAscending` would change nothing unless
// `SortDescending` had turned them round first.
const TNeedRow Needs[] = {
    {C::EditCopy, TNeed::Word},
    {C::EditCut, TNeed::Word},
    {C::SentenceCase, TNeed::Paragraphs},
    {C::TitleCase, TNeed::Paragraphs},
    {C::SplitParagraphs, TNeed::Paragraphs},
    {C::SortAscending, TNeed::Prepared, {C::SelectAll, C::SortDescending, C::SelectAll}},
    {C::SortDescending, TNeed::Paragraphs},
    {C::LineSpacingSingle, TNeed::Prepared, {C::LineSpacingDouble}},
    {C::DecreaseLeftIndent, TNeed::Prepared, {C::IncreaseLeftIndent}},
    {C::ResetParagraphFormat, TNeed::Prepared, {C::AlignCentre}},
    {C::CopyParagraphFormat, TNeed::Prepared, {C::AlignCentre}},
    {C::PasteParagraphFormat, TNeed::Prepared, {C::AlignCentre, C::CopyParagraphFormat, C::SelectAll}},
    {C::CopyFontFormat, TNeed::Prepared, {C::SelectAll, C::Bold}},
    {C::PasteFontFormat, TNeed::Prepared, {C::SelectWord, C::Bold, C::CopyFontFormat, C::SelectAll}},
    {C::PasteAllFormat, TNeed::Prepared, {C::AlignCentre, C::CopyAllFormat, C::SelectAll}},
    {C::BulletFormat, TNeed::Prepared, {C::Bullets}},
    {C::RestartBulletList, TNeed::Prepared, {C::Bullets}},
    {C::ShrinkBullets, TNeed::Prepared, {C::Bullets}},
    {C::GrowBullets, TNeed::Prepared, {C::Bullets}},
    {C::RemoveList, TNeed::Prepared, {C::Bullets}},
    {C::IncreaseListLevel, TNeed::Prepared, {C::Bullets, C::DecreaseListLevel}},
    {C::DecreaseListLevel, TNeed::Prepared, {C::Bullets}},
    {C::RemoveBullets, TNeed::Prepared, {C::Bullets}},
    {C::BulletSymbol, TNeed::Prepared, {C::Bullets}},
    {C::BulletPicture, TNeed::Prepared, {C::Bullets}},
    {C::CopyBulletPicture, TNeed::Prepared, {C::Bullets}},
    {C::SelectList, TNeed::Prepared, {C::Numbering}},
    {C::SelectListLevel, TNeed::Prepared, {C::Numbering}},
    {C::ShrinkNumbers, TNeed::Prepared, {C::Numbering}},
    {C::GrowNumbers, TNeed::Prepared, {C::Numbering}},
    {C::ConvertToManualList, TNeed::Prepared, {C::Numbering}},
    {C::ListLevelUp, TNeed::Prepared, {C::Numbering, C::ListLevelDown}},
    {C::ListLevelDown, TNeed::Prepared, {C::Numbering}},
    {C::RemoveNumbers, TNeed::Prepared, {C::Numbering}},
    {C::StartNewList, TNeed::Prepared, {C::Numbering}},
    {C::ContinuePreviousList, TNeed::Prepared, {C::Numbering}},
    {C::ShowFootnote, TNeed::Prepared, {C::InsertFootnote}},
    {C::SelectFootnoteReference, TNeed::Prepared, {C::InsertFootnote, C::ShowFootnote, C::SelectAll}},
    {C::SelectFootnote, TNeed::Prepared, {C::InsertFootnote, C::ShowFootnote, C::SelectAll}},
    {C::ConvertToEndnote, TNeed::Prepared, {C::InsertFootnote, C::ShowFootnote, C::SelectAll}},
    {C::DeleteFootnote, TNeed::Prepared, {C::InsertFootnote, C::ShowFootnote, C::SelectAll}},
    {C::ShowEndnote, TNeed::Prepared, {C::InsertEndnote}},
    {C::SelectEndnoteReference, TNeed::Prepared, {C::InsertEndnote, C::ShowEndnote, C::SelectAll}},
    {C::SelectEndnote, TNeed::Prepared, {C::InsertEndnote, C::ShowEndnote, C::SelectAll}},
    {C::ConvertToFootnote, TNeed::Prepared, {C::InsertEndnote, C::ShowEndnote, C::SelectAll}},
    {C::DeleteEndnote, TNeed::Prepared, {C::InsertEndnote, C::ShowEndnote, C::SelectAll}},
    {C::SwapNotes, TNeed::Prepared, {C::InsertFootnote, C::SelectAll, C::InsertEndnote}},
    {C::DeleteNotes, TNeed::Prepared, {C::InsertFootnote, C::SelectAll, C::InsertEndnote}},
    {C::Cascade, TNeed::WindowArrangement},
    {C::TileHorizontally, TNeed::WindowArrangement},
    {C::TileVertically, TNeed::WindowArrangement},
    {C::OpenHyperlink, TNeed::Hyperlink},
    {C::SelectHyperlink, TNeed::Hyperlink},
    {C::CopyHyperlink, TNeed::Hyperlink},
    {C::DisableHyperlink, TNeed::Hyperlink},
    {C::DeleteHyperlink, TNeed::Hyperlink},
    {C::HyperlinkToUrl, TNeed::Hyperlink},
    {C::DisableContents, TNeed::Contents},
    {C::SelectContents, TNeed::Contents},
    {C::CopyContents, TNeed::Contents},
    {C::UpdateContents, TNeed::Contents},
    {C::DeleteContents, TNeed::Contents},
    {C::UpdateContentsPageNumbers, TNeed::Contents},
    {C::EditContents, TNeed::Contents},
    {C::DisableIndex, TNeed::Index},
    {C::SelectIndex, TNeed::Index},
    {C::CopyIndex, TNeed::Index},
    {C::UpdateIndex, TNeed::Index},
    {C::DeleteIndex, TNeed::Index},
    {C::EditIndex, TNeed::Index},
    {C::LinkHistoryBack, TNeed::LinkHistory},
    {C::LinkHistoryForward, TNeed::LinkHistory},
    {C::CloseLinkHistory, TNeed::LinkHistory},
    {C::ChangeSectionBreak, TNeed::SectionBreak},
    {C::SectionBreakNextPage, TNeed::SectionBreak},
    {C::SectionBreakEvenPage, TNeed::SectionBreak},
    {C::SelectDropCap, TNeed::DropCap},
    {C::DeleteDropCap, TNeed::DropCap},
    {C::SideBySideVertical, TNeed::SideBySide},
    {C::ResetSideBySide, TNeed::SideBySide},
    {C::SwapSideBySide, TNeed::SideBySide},
    {C::InsertColumnBreak, TNeed::Columns},
    {C::UpdateFields, TNeed::Fields},
    {C::PastePicture, TNeed::PictureOnClipboard},
    {C::NextMisspelling, TNeed::SpellChecker},
    {C::SoundSettings, TNeed::SoundManager},
    {C::UnderlineColour, TNeed::BarPalette},
    {C::FavoritesStart, TNeed::Placeholder},
    {C::FavoritesEnd, TNeed::Placeholder},
    {C::RecentStart, TNeed::Placeholder},
    {C::RecentEnd, TNeed::Placeholder},
    {C::WindowsStart, TNeed::Placeholder},
    {C::WindowsEnd, TNeed::Placeholder},
    {C::FontName, TNeed::ComboBox},
    {C::FontSize, TNeed::ComboBox},
    {C::StyleByName, TNeed::ComboBox},
    {C::ZoomTo, TNeed::ComboBox},
    {C::OutlineLevel, TNeed::ComboBox},
    {C::Exit, TNeed::EndsProgram},
};

// Searches the table from the top, so if an id had two rows the first would count. The row
// returned lives as long as the program, for the fallback is static as well; callers may keep the
// reference.
const TNeedRow& NeedOf(int32_t id)
{
    static const TNeedRow nothing{TCommandId{}, TNeed::Nothing};
    for (const TNeedRow& row : Needs)
        if (row.Id == id)
            return row;
    return nothing;
}

class EveryCommandTest : public ::testing::Test {
protected:
    EveryCommandTest()
        : m_folder(shell::MakeTestFolder("corvalen-every-command")),
          m_path("PATH", ((m_folder / "bin").string() + ":" + std::getenv("PATH")).c_str())
    {
        // The desktop's programs only note that they were asked.
        for (const char* program : {"xdg-email", "xdg-open"}) {
            const fs::path path = m_folder / "bin" / program;
            // Each call appends a line with the script's path and its arguments to the file that
            // `DesktopCalls` reads. Appending keeps the earlier lines, so two calls by the same
            // command both remain.
            shell::WriteFileText(path,
                                 "#!/bin/sh\necho \"$0 $*\" >> '" + (m_folder / "desktop").string() + "'\n");
            // Without the execute permission the search along PATH would pass over the script and
            // go on to the desktop's real program.
            fs::permissions(path, fs::perms::owner_all);
        }
        // The default result chooses no file, so the command goes on as after a cancelled dialog.
        // The title is kept as the sign that it did open one.
        host::SetFileDialogRunner([this](const host::TFileDialogRequest& request) {
            FileDialogs.push_back(request.Title);
            return host::TFileDialogResult{};
        });
        // A dialog or a menu that a command opens is noted and closed at once.
        m_closer = host::SetTimer(host::NullHwnd, 0, 20, &CloseWhatOpened, this);
    }
    // The timer calls this while a modal dialog or a menu is waiting for input inside `Execute`;
    // without it the command would not return. It is static because the timer takes a plain
    // function, and the fixture comes back through `object`.
    static void CloseWhatOpened(void* object, host::THwnd, uintptr_t, uint32_t)
    {
        auto& test = *static_cast<EveryCommandTest*>(object);
        if (host::EndMenu())
            test.Forms.push_back("menu");
        // The main window is left alone, and so is a form that already has a result. The insertion
        // stands last in the condition, so that only a form passing the other tests is remembered;
        // it makes sure a form is noted once even if the timer fires again before it has gone.
        platform::TForm* form = platform::App().ActiveForm();
        if (form && form != test.m_main && form->ModalResult() == platform::ModalResult::None &&
            test.m_formsClosed.insert(form).second) {
            test.Forms.push_back(form->ClassName());
            form->SetModalResult(platform::ModalResult::Cancel);
        }
    }
    // The timer and the dialog runner both hold a pointer to this fixture, so they are removed
    // before its members are destroyed.
    ~EveryCommandTest() override
    {
        host::KillTimer(host::NullHwnd, m_closer);
        host::SetFileDialogRunner({});
        fs::remove_all(m_folder);
    }

    /// The program as it starts, for one command: the main window shown, the clipboard manager and
    /// a command manager of its own.
    void MakeProgram()
    {
        shell::ResetCommandManager();
        // This clipboard is shared by the whole process and outlives the main window. If it stayed
        // filled, a paragraph format copied for one command would still be there for the next.
        layout::ParFormatClipboard().Filled = false;
        m_main = shell::MakeMainForm();
        m_main->SetBounds(0, 0, 1000, 700);
        m_main->Show();
        shell::CreateClipboardManager();
        // The path lies in the test's folder, which the destructor removes with all its content.
        shell::GetClipboardManager()->SetClippyBankPath((m_folder / "Darir-azave.rtf").u16string());
    }
    // Takes down what `MakeProgram` built and what commands opened. The documents go first, while
    // the main window and the managers they were opened with still exist; the command manager is
    // reset last.
    void PutProgramAway()
    {
        shell::TDocDispatcher& dispatcher = *shell::GetDocDispatcher();
        // The list is asked for again at each turn because closing a document changes it; an
        // iterator kept across the call could not be relied on.
        while (!dispatcher.OpenDocuments().empty())
            dispatcher.CloseDocument(dispatcher.OpenDocuments().back(), true);
        shell::FreeClipboardManager();
        panels::search::FreeFindReplaceForm();
        dialogs::FreeSymbolToolWindow();
        dialogs::FreeToolWindows();
        shell::PutAwayMainForm(m_main);
        shell::ResetCommandManager();
    }

    // The file is written anew on each call, so whatever an earlier command saved under that name
    // is replaced. The text serves the needs above: a first word of seven letters and two
    // paragraphs that sort differently up and down. The reference returned is good until the
    // document is closed.
    model::TDoc& OpenDocument(const char* name = "lettre.rtf")
    {
        const fs::path path = m_folder / name;
        shell::WriteFileText(path, "{\\rtf1\\ansi Bonjour le monde.\\par Deuxième paragraphe.\\par}");
        EXPECT_TRUE(shell::GetDocDispatcher()->OpenPath(host::Utf8ToUtf16(path.string())));
        return *shell::GetDocDispatcher()->ActiveDoc();
    }

    // Gathers the state in one pass. The id matters for the check mark alone; the rest describes
    // the program whatever the command. The test calls it immediately before and after `Execute`,
    // and around each preparing command.
    static TSnapshot Take(int32_t id)
    {
        TSnapshot shot;
        shell::TDocDispatcher& dispatcher = *shell::GetDocDispatcher();
        shot.OpenDocuments = dispatcher.OpenDocuments().size();
        shot.Active = dispatcher.ActiveDoc();
        shell::TCommandManager& manager = shell::GetCommandManager();
        shell::BuildCommandContext(manager, shot.Context);
        shot.Checked = manager.GetChecked(platform::TCommandId(id));
        shot.Clipboard = host::ReadSystemClipboard();
        // Documents without a window of their own are passed over; they still count in
        // `OpenDocuments`.
        for (const model::TDoc* open : dispatcher.OpenDocuments())
            if (const docwindow::TDocForm* form = docwindow::DocFormOf(*open); form && form->HasWindow()) {
                // A maximised window at 0,0 of 800 by 600 is written "0,0,800,600 max ; " and the
                // same rectangle in its normal state "0,0,800,600 ; ", so a change of state shows
                // even when the rectangle does not move.
                host::TRect rect;
                host::GetWindowRect(form->Handle(), rect);
                shot.Windows += std::to_string(rect.Left) + "," + std::to_string(rect.Top) + "," +
                                std::to_string(rect.Right) + "," + std::to_string(rect.Bottom) +
                                (host::IsZoomed(form->Handle()) ? " max " : " ") +
                                (host::IsIconic(form->Handle()) ? "min; " : "; ");
            }
        // These options are bytes, and `std::to_string` writes them as numbers: a value of 2
        // becomes "2 " and not an unprintable character.
        const platform::TViewOptions& view = platform::ViewOptions();
        for (const uint8_t value : view.DocBar)
            shot.Windows += std::to_string(value) + " ";
        for (const uint8_t value : view.Toolbars)
            shot.Windows += std::to_string(value) + " ";
        // The control board and the page it shows.
        shot.Windows +=
            "board " + std::to_string(view.ControlBoard[0]) + " " + std::to_string(view.CBTab) + "; ";
        // These windows can remain open after the command returns. Naming them here lets a command
        // count as having acted when all it does is show or hide one.
        if (panels::search::IsFindReplaceFormShown())
            shot.Windows += "find and replace window; ";
        if (dialogs::IsSymbolToolWindowShown())
            shot.Windows += "symbols window; ";
        if (shell::CustomizeToolbarsForm())
            shot.Windows += "toolbar customisation; ";
        if (dialogs::IsGoToWindowShown())
            shot.Windows += "go-to window; ";
        // Without an active document the members below keep their defaults. Closing the last
        // document is still seen, through `OpenDocuments` and `Active`.
        if (model::TDoc* doc = dispatcher.ActiveDoc()) {
            host::TMemory memory;
            files::TDocSavingOptions saving;
            files::InitFileSavingOptions(*doc, saving);
            saving.Target = files::TSaveTarget::Memory;
            saving.Format = model::DocFormat::Rtf;
            // The options only point to the buffer, which therefore has to stay alive until
            // `SaveDocument` has returned and its bytes have been copied into `Content`.
            saving.Memory = &memory;
            if (files::SaveDocument(*doc, saving).IsOk())
                shot.Content.assign(reinterpret_cast<const char*>(memory.Data()), memory.Size());
            // Caret and ranges are written as paragraph:offset. A selection of the first seven
            // characters adds the range " 0:0-0:7", so moving the caret and changing a range are
            // both noticed.
            shot.Selection = std::to_string(doc->Select().Caret.Paragraph) + ":" +
                             std::to_string(doc->Select().Caret.Offset);
            for (int32_t i = 0; i < doc->Select().Ranges().GetCount(); ++i) {
                const model::TDocRange& range = doc->Select().Ranges().GetRange(i);
                shot.Selection +=
                    " " + std::to_string(range.Start.Paragraph) + ":" + std::to_string(range.Start.Offset) +
                    "-" + std::to_string(range.End.Paragraph) + ":" + std::to_string(range.End.Offset);
            }
            shot.Modified = doc->IsModified();
            shot.UndoSteps = editing::UndoListCount(*doc);
            shot.LastOperation = editing::LastOperationId(*doc);
        }
        return shot;
    }

    // Gives the whole log since the start of the test. It is not emptied between commands, so the
    // text has to be compared with the one read before the command.
    std::string DesktopCalls() const { return shell::ReadFileText(m_folder / "desktop"); }

    /// The files of the user's home and data folders (favourites, backups, templates), with their sizes.
    static std::string UserFiles()
    {
        // A file that is created, removed or changed in size alters the listing.
        std::string listing;
        // The two folders are looked for beside each other, under the parent of HOME.
        const fs::path own = fs::path(std::getenv("HOME")).parent_path();
        for (const char* folder : {"home", "data"}) {
            // With an error code the iterator does not throw: a folder that does not exist gives
            // an empty walk, and an error on the way ends the listing of that folder alone.
            std::error_code error;
            for (fs::recursive_directory_iterator it(own / folder, error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file())
                    listing += it->path().string() + " " + std::to_string(it->file_size()) + "\n";
        }
        return listing;
    }

    // Declared before `m_path`, whose value is built from it: members are initialised in the order
    // of their declaration.
    fs::path m_folder;
    TScopedEnvironment m_path;
    // Set by `MakeProgram` for each command. `CloseWhatOpened` compares the active form with it so
    // as not to close the main window.
    shell::TMainForm* m_main = nullptr;
    uintptr_t m_closer = 0;
    // Emptied before each command, because a new form may be given the address of one already
    // destroyed and would then go unnoticed.
    std::set<platform::TForm*> m_formsClosed;
    std::vector<std::u16string> FileDialogs;
    // The class names of the forms that the timer closed, and "menu" for each menu it ended.
    std::vector<std::string> Forms;
};

// Each command gets a new program and document, then its preparation, then a snapshot on either
// side of `Execute`. Failures are gathered in three lists and reported together at the end, so
// that one bad command does not hide the others.
TEST_F(EveryCommandTest, EachCommandActsOpensSomethingOrIsGreyed)
{
    // Message boxes are answered with Cancel and their texts kept, both to show that the command
    // spoke and to recognise the two refusals looked for below.
    shell::TBoxLog boxes(platform::ModalResult::Cancel);
    shell::TLinkRecorder links;
    const std::vector<int32_t> ids = ReachableCommands();
    // Guards against an empty pass: if the menu or the bars gave no commands, the loop would test
    // nothing and the test would succeed.
    ASSERT_GT(ids.size(), 200u);
    // These three are copies, not references, since the options themselves are changed by the
    // commands and are set back from here after each one.
    const platform::TGeneralOptions general = platform::GeneralOptions();
    const platform::TViewOptions view = platform::ViewOptions();
    const platform::TEditOptions edit = platform::EditOptions();
    std::vector<std::string> silent, unknown, notBuilt;
    for (const int32_t id : ids) {
        SCOPED_TRACE(id);
        MakeProgram();
        shell::TCommandManager& manager = shell::GetCommandManager();
        const std::string name = host::Utf16ToUtf8(manager.GetCommandHint(platform::TCommandId(id), 0));
        model::TDoc& doc = OpenDocument();
        const TNeedRow& need = NeedOf(id);
        // The comparison relies on the order of `TNeed`. The program has already been built at
        // this point, so it must be put away before going on to the next command.
        if (need.Need > TNeed::TwoDocuments) {
            PutProgramAway();
            continue;
        }
        switch (need.Need) {
        case TNeed::Word:
            // Offsets 0 to 7 of the first paragraph cover "Bonjour", the end being exclusive.
            doc.Select().SetSelection(0, 0, 0, 7, 0);
            break;
        case TNeed::Paragraphs:
            doc.Select().SelectAll();
            break;
        case TNeed::TwoDocuments:
            OpenDocument("autre.rtf");
            break;
        // Also reached for `Nothing`, whose row has an empty `Prepare`, so the loop then does
        // nothing.
        default:
            for (const TCommandId prepare : need.Prepare) {
                // Taken with the id of the preparing command, so that a preparation whose only
                // visible effect is its own check mark is accepted.
                const TSnapshot unprepared = Take(platform::Id(prepare));
                manager.Execute(prepare);
                // Between two clicks the program handles what is queued and refreshes itself.
                platform::App().ProcessMessages();
                platform::App().Idle();
                EXPECT_FALSE(Take(platform::Id(prepare)) == unprepared)
                    << "preparing " << id << ": " << platform::Id(prepare) << " made no state";
            }
            break;
        }
        // Emptied after the preparation and before the first snapshot. Otherwise a copy that put
        // there what was already on the clipboard would look like no change.
        host::WriteSystemClipboard({});
        // The logs are emptied only now, so that a box or a dialog opened by a preparing command
        // is not credited to the command under test.
        boxes.Texts.clear();
        links.Opened.clear();
        host::ClearUninstalledCalls();
        FileDialogs.clear();
        Forms.clear();
        m_formsClosed.clear();
        // Read before the command runs, because running it may change whether it applies. A
        // disabled command is executed all the same: it may do nothing, but it must not be
        // unknown.
        const bool enabled = manager.IsEnabled(platform::TCommandId(id));
        const std::string desktop = DesktopCalls();
        const std::string files = UserFiles();
        const TSnapshot before = Take(id);
        manager.Execute(platform::TCommandId(id));
        const TSnapshot after = Take(id);
        // Signs of life that the comparison of snapshots does not hold: boxes, dialogs, desktop
        // programs, links and files. A command that ends checked counts as well, since choosing a
        // setting that is already on changes nothing and yet shows its state.
        const bool said = !boxes.Texts.empty() || !FileDialogs.empty() || !Forms.empty() ||
                          DesktopCalls() != desktop || !links.Opened.empty() || UserFiles() != files ||
                          after.Checked == shell::TChecked::Yes;
        bool saidUnknown = false;
        for (const std::string& text : boxes.Texts)
            if (text.find("Commande inconnue") != std::string::npos)
                saidUnknown = true;
            // Every command is built: none answers that it is not available yet (other texts use the
            // same words about something else, the synonyms of a language without a thesaurus).
            else if (text.rfind("La fonction ", 0) == 0 &&
                     text.find("n'est pas encore disponible") != std::string::npos)
                notBuilt.push_back(std::to_string(id) + " " + name + ": " + text);
        const std::string entry = std::to_string(id) + (enabled ? " " : " (disabled) ") + name;
        // An unknown command is reported whether enabled or not; silence is held only against an
        // enabled one.
        if (saidUnknown)
            unknown.push_back(entry);
        // A command disabled where it stands is greyed: the user sees that it does not apply.
        else if (enabled && !said && before == after)
            silent.push_back(entry);
        // The next command starts from the program as it starts, with the options as they were.
        PutProgramAway();
        // Set back after the program has been put away, so that anything written to the options
        // while it closes is undone too.
        platform::GeneralOptions() = general;
        platform::ViewOptions() = view;
        platform::EditOptions() = edit;
    }
    std::string report;
    for (const std::string& entry : silent)
        report += "silent: " + entry + "\n";
    for (const std::string& entry : unknown)
        report += "unknown: " + entry + "\n";
    for (const std::string& entry : notBuilt)
        report += "not built: " + entry + "\n";
    // A single check with the full report, which names each failing command by its id and its
    // hint.
    EXPECT_TRUE(silent.empty() && unknown.empty() && notBuilt.empty()) << report;
}

} // namespace
