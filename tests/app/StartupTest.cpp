/*
 * Checks how the program fills the service registries of its libraries, and that calls made
 * through the filled slots arrive where they should. The tests call app::InstallServices() before
 * they look at a slot; those that need windows then call app::InstallWindowServices() and undo it
 * with app::UninstallWindowServices(). The registries, the option records and the message box
 * presenter are shared by the whole process, so what one test leaves behind is what the next one
 * starts from. The table of slots is compared with the registries in both directions, while the
 * other tests follow questions, kept answers and options through editing's interfaces.
 */
#include "app/Startup.h"

#include "docwindow/TDocFormWindow.h"
#include "layout/PrinterMargins.h"
#include "app/ProgramServices.h"
#include "app/ShellServices.h"
#include "dialogs/DialogServices.h"
#include "dialogs/Services.h"
#include "dialogs/format/BorderWidth.h"

#include "docwindow/Services.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "files/Loader.h"
#include "files/Services.h"
#include "host/base/ServiceRegistry.h"
#include "layout/FontManager.h"
#include "language/Services.h"
#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "panels/Services.h"
#include "platform/Services.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/settings/ModelOptions.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ModelPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

TEST(StartupTest, InstallsWhatTheLibrariesProvide)
{
    app::InstallServices();
    // The checks compare addresses, not values: a slot passes only when it refers to the very
    // object that the provider hands out, so another object of the same type would fail.
    EXPECT_EQ(&model::Services().LineFitting(), &layout::LineFittingService());
    EXPECT_EQ(&model::Services().Fonts(), &layout::FontFactsService());
    EXPECT_EQ(&model::Services().View(), &layout::ViewServices());
    EXPECT_EQ(&model::Services().Editing(), &editing::EditingServices());
    EXPECT_EQ(&model::Services().Files(), &files::FileServices());
    EXPECT_EQ(&model::Services().Platform(), &platform::ModelPlatformServices());
    EXPECT_EQ(&model::Services().Options(), &platform::ModelOptions());
    // Where the right side comes from app, the program itself supplies the service; where it comes
    // from a library, the program only connects one library's object to another library's slot.
    EXPECT_EQ(&editing::Services().ClipboardManager(), &app::SystemClipboardManager());
    EXPECT_EQ(&layout::Services().Printer(), &app::DefaultPrinterMargins());
    EXPECT_EQ(&editing::Services().Options(), &app::EditingOptions());
    EXPECT_EQ(&editing::Services().Messages(), &app::EditingMessages());
    EXPECT_EQ(&editing::Services().Links(), &app::EditingLinks());
    EXPECT_EQ(&editing::Services().Clipboard(), &app::EditingClipboardFacts());
    EXPECT_EQ(&layout::Services().FontQuestions(), &app::FontNameQuestions());
    EXPECT_EQ(&platform::Services().LinkHost(), &app::ShellLinkHost());
    EXPECT_EQ(&platform::Services().InterfaceColourHost(), &app::InterfaceColourHost());
    EXPECT_EQ(&model::Services().FormatDialogs(), &dialogs::BorderWidthTextService());
    EXPECT_EQ(&language::Services().Dialogs(), &dialogs::SpellingDialogsService());
    EXPECT_EQ(&dialogs::Services().Clipboard(), &app::DialogClipboard());
    EXPECT_EQ(&dialogs::Services().Pictures(), &app::DialogCommandPictures());
}

namespace {

/// Every slot of every registry, and for the ones the running program leaves to their null objects,
/// why (the slot's default is what the program does). Today the program fills every slot. A slot
/// added to a registry must be added here.
struct TSlotEntry {
    // Has to match the name the registry reports for the slot, because the lookup in the test
    // compares nothing else.
    const char* Slot;
    const char* WhyNull; ///< nullptr: the program installs something
};
// A row with nullptr demands that the slot be filled, and a row with a text demands that it stay
// empty. To leave a slot empty on purpose, replace its nullptr with the reason; removing the row
// makes the test fail instead.
constexpr TSlotEntry ProgramSlots[] = {
    {"model::Services().Options()", nullptr},
    {"model::Services().Platform()", nullptr},
    {"model::Services().DocWindows()", nullptr},
    {"model::Services().Shell()", nullptr},
    {"model::Services().ControlBoard()", nullptr},
    {"model::Services().FormatDialogs()", nullptr},
    {"model::Services().View()", nullptr},
    {"model::Services().Editing()", nullptr},
    {"model::Services().Files()", nullptr},
    {"model::Services().Language()", nullptr},
    {"model::Services().LineFitting()", nullptr},
    {"model::Services().Spellcheck()", nullptr},
    {"model::Services().Fonts()", nullptr},
    {"model::Services().Palette()", nullptr},
    {"model::Services().Pictures()", nullptr},
    {"editing::Services().Options()", nullptr},
    {"editing::Services().Messages()", nullptr},
    {"editing::Services().Links()", nullptr},
    {"editing::Services().MainWindow()", nullptr},
    {"editing::Services().Sounds()", nullptr},
    {"editing::Services().Clipboard()", nullptr},
    {"editing::Services().Window()", nullptr},
    {"editing::Services().FastNavigation()", nullptr},
    {"editing::Services().Language()", nullptr},
    {"editing::Services().Writer()", nullptr},
    {"editing::Services().LayoutDialog()", nullptr},
    {"editing::Services().ClipboardManager()", nullptr},
    {"editing::Services().Tools()", nullptr},
    {"editing::Services().Templates()", nullptr},
    {"editing::Services().PageNumberDialog()", nullptr},
    {"platform::Services().MessageBoxes()", nullptr},
    {"platform::Services().FolderPicker()", nullptr},
    {"platform::Services().ShellHooks()", nullptr},
    {"platform::Services().SpellCheckPause()", nullptr},
    {"platform::Services().LinkHost()", nullptr},
    {"platform::Services().InterfaceColourHost()", nullptr},
    {"layout::Services().Hyphenation()", nullptr},
    {"layout::Services().FontQuestions()", nullptr},
    {"layout::Services().FontChanges()", nullptr},
    {"layout::Services().Spelling()", nullptr},
    {"layout::Services().Printer()", nullptr},
    {"layout::Services().Overlays()", nullptr},
    {"files::Services().Shell()", nullptr},
    {"files::Services().WordBinary()", nullptr},
    {"files::Services().Packages()", nullptr},
    {"files::Services().Dialogs()", nullptr},
    {"files::Services().ClipBanks()", nullptr},
    {"docwindow::Services().Shell()", nullptr},
    {"docwindow::Services().Language()", nullptr},
    {"docwindow::Services().Mouse()", nullptr},
    {"docwindow::Services().DragDrop()", nullptr},
    {"language::Services().Dialogs()", nullptr},
    {"dialogs::Services().Clipboard()", nullptr},
    {"dialogs::Services().Pictures()", nullptr},
    {"dialogs::Services().ListPreviews()", nullptr},
    {"panels::Services().FindWindow()", nullptr},
};

} // namespace

TEST(StartupTest, EverySlotHasAnInstallerInTheRunningProgramOrAReasonToStayEmpty)
{
    // Every library's registry, made as the program's first calls make them.
    model::Services();
    editing::Services();
    platform::Services();
    layout::Services();
    files::Services();
    docwindow::Services();
    language::Services();
    dialogs::Services();
    panels::Services();
    // What the program installs before it shows its first window, and once it shows windows.
    app::InstallServices();
    app::InstallShellServices();
    app::InstallWindowServices();

    // Keeps each reported name, repeats included, so that the loop over the table can count them
    // afterwards.
    std::vector<std::string> seen;
    for (const host::TServiceRegistry::TSlotState& state : host::AllServiceSlotStates()) {
        seen.push_back(state.Name);
        const auto entry = std::find_if(std::begin(ProgramSlots), std::end(ProgramSlots),
                                        [&](const TSlotEntry& slot) { return state.Name == slot.Slot; });
        // An unlisted slot is reported without ending the test, so one run names all of them. The
        // continue is needed because entry is then the end of the table and must not be
        // dereferenced below.
        if (entry == std::end(ProgramSlots)) {
            ADD_FAILURE() << state.Name
                          << " is not listed: list it, with its installer or why it stays empty";
            continue;
        }
        // The reason decides which state is expected, so the list goes stale in neither direction:
        // a slot that gains an installer fails as long as its reason stands, and a slot that loses
        // its installer fails for want of one.
        if (entry->WhyNull)
            EXPECT_FALSE(state.Installed) << state.Name << " is filled now: take its reason off the list";
        else
            EXPECT_TRUE(state.Installed) << state.Name << " has no installer in the running program";
    }
    // The reverse check, from the table to the registries. A count of 0 means a row whose slot was
    // renamed or removed; a count of 2 would mean that two slots report the same name.
    for (const TSlotEntry& slot : ProgramSlots)
        EXPECT_EQ(std::count(seen.begin(), seen.end(), slot.Slot), 1)
            << slot.Slot << " is listed, but no registry has it";
    // The window services must not outlast this test: the one on the message box form expects that
    // app::InstallServices() alone leaves the form's presenter and the document window factory out
    // of their slots.
    app::UninstallWindowServices();
}

TEST(StartupTest, EditingsQuestionsAndMessagesReachTheMessageBoxes)
{
    // Records each box in place of showing it, and gives back whatever Answer holds at that
    // moment, so the test can change the user's reply between two questions.
    struct TBoxes final : platform::TMessageBoxPresenter {
        platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind kind,
                                             uint16_t buttons) override
        {
            // The caption is no argument of the call: it waits in the shared MessageDlgInfo() and
            // has to be read here. Clearing it on the next line keeps one box's caption from
            // appearing on the box after it.
            Shown.push_back({std::string(text), kind, buttons, platform::MessageDlgInfo().CustomCaption});
            platform::MessageDlgInfo().CustomCaption.clear();
            return Answer;
        }
        // The members stand in the order in which ShowMessageBox lists them between its braces;
        // reordering them here means reordering them there.
        struct TBox {
            std::string Text;
            platform::TMessageKind Kind;
            uint16_t Buttons;
            std::string Caption;
        };
        std::vector<TBox> Shown;
        platform::ModalResult Answer = platform::ModalResult::Yes;
    } boxes;
    app::InstallServices();
    // Installed after app::InstallServices(), so that this presenter is the one in the slot when
    // the messages below go out.
    platform::Services().Install(&boxes);
    editing::TUserMessages& messages = editing::Services().Messages();
    constexpr uint16_t yesNo = platform::MessageButtons::Yes | platform::MessageButtons::No;

    // An optional message of Oui and Non is asked with its number; the user's answer comes back.
    EXPECT_EQ(messages.Confirm(28, u"Voulez-vous chercher ?"), model::ModalResult::Yes);
    // Switching the reply to No shows that Confirm passes on the box's result and does not merely
    // return Yes.
    boxes.Answer = platform::ModalResult::No;
    EXPECT_EQ(messages.Confirm(36, u"Voulez-vous sélectionner ?"), model::ModalResult::No);
    // A number whose message has other buttons is still a question of Oui and Non.
    EXPECT_EQ(platform::OptionalMessageButtons(21), platform::MessageButtons::Ok);
    boxes.Answer = platform::ModalResult::Yes;
    EXPECT_EQ(messages.Confirm(21, u"Voulez-vous ?"), model::ModalResult::Yes);
    messages.ShowInformation(u"Rien trouvé.");
    messages.ShowError(u"Erreur lors du calcul.");
    messages.ShowMessage(u"Statistiques", u"12 mots");
    // Three questions and three notices make six boxes. This is an ASSERT because the lines below
    // index up to Shown[5] and would read past the end of a shorter list.
    ASSERT_EQ(boxes.Shown.size(), 6u);
    EXPECT_EQ(boxes.Shown[0].Text, "Voulez-vous chercher ?");
    EXPECT_EQ(boxes.Shown[0].Kind, platform::TMessageKind::Confirmation);
    EXPECT_EQ(boxes.Shown[0].Buttons, yesNo);
    EXPECT_EQ(boxes.Shown[1].Text, "Voulez-vous sélectionner ?");
    EXPECT_EQ(boxes.Shown[2].Buttons, yesNo);
    EXPECT_EQ(boxes.Shown[3].Kind, platform::TMessageKind::Information);
    EXPECT_EQ(boxes.Shown[4].Kind, platform::TMessageKind::Error);
    // ShowMessage takes the heading first and the text second. The heading arrives as the caption,
    // and the box is of the Plain kind with the Ok button only.
    EXPECT_EQ(boxes.Shown[5].Kind, platform::TMessageKind::Plain);
    EXPECT_EQ(boxes.Shown[5].Caption, "Statistiques");
    EXPECT_EQ(boxes.Shown[5].Buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(host::UninstalledCallCount(), 0u);
}

TEST(StartupTest, AnsweringOnceForAllIsKeptForEditingsQuestions)
{
    app::InstallServices();
    // The user ticked "Ne plus poser la question" and answered Oui (button 0) to message 12.
    platform::TGeneralOptions kept = platform::GeneralOptions();
    // A kept answer is 0x80 combined with the number of the button, so Oui, button 0, is stored as
    // 0x80.
    platform::GeneralOptions().OptionalMessageAnswers[12] = 0x80 | 0;
    // Answers No, the opposite of the kept answer, so a box shown by mistake would spoil the
    // result as well as the count.
    struct TNoBox final : platform::TMessageBoxPresenter {
        platform::ModalResult ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
        {
            ++Shown;
            return platform::ModalResult::No;
        }
        int Shown = 0;
    } boxes;
    platform::Services().Install(&boxes);
    EXPECT_EQ(editing::Services().Messages().Confirm(12, u"Supprimer les signets ?"),
              model::ModalResult::Yes);
    EXPECT_EQ(boxes.Shown, 0) << "the kept answer is given without a box";
    // Puts the whole record back; otherwise message 12 would go on being answered without a box in
    // later tests.
    platform::GeneralOptions() = kept;
}

TEST(StartupTest, EditingReadsItsOptionsFromTheOptionsHolder)
{
    app::InstallServices();
    const platform::TGeneralOptions keptGeneral = platform::GeneralOptions();
    const platform::TEditOptions keptEdit = platform::EditOptions();
    // Fetched once, before the records change. Each answer below must therefore be read from the
    // records at the time of the call, not from a copy made earlier.
    editing::TEditingOptions& options = editing::Services().Options();

    // Sets one bit named by the platform and one named by editing in the same word, to show that
    // both sets of names describe the same Flags.
    platform::EditOptions().Flags =
        platform::EditFlags::UndoWholeWords | editing::EditingBit::FormatWithoutSelection;
    platform::EditOptions().HLinkULine = 1;
    platform::EditOptions().HLinkColor = 0x00FF00;
    EXPECT_TRUE(options.UndoesWholeWords());
    EXPECT_EQ(options.EditingBits() & editing::EditingBit::FormatWithoutSelection,
              uint32_t(editing::EditingBit::FormatWithoutSelection));
    // Writes the whole word, not just editing's own bit: the undo bit set above goes with it,
    // which is why UndoesWholeWords() turns false.
    options.SetEditingBits(0);
    EXPECT_EQ(platform::EditOptions().Flags, 0u) << "editing's bits are the options' own word";
    EXPECT_FALSE(options.UndoesWholeWords());
    // The hyperlink settings are fields of their own, so clearing Flags leaves them as they were
    // set.
    EXPECT_EQ(options.HyperlinkUnderline(), 1);
    EXPECT_EQ(options.HyperlinkColor(), 0x00FF00);

    // Bookmarks are given their sorting bit and index marks are not, so the two questions below
    // must answer differently.
    platform::GeneralOptions().Flags =
        platform::GeneralFlags::SortBookmarksByName | platform::GeneralFlags::UpdateFieldsWhenPrinting;
    // This option lives in a second word, FlagsDOff, and not in Flags.
    platform::GeneralOptions().FlagsDOff = platform::FlagsDOff::CalculatorReplacesSelection;
    platform::GeneralOptions().FavFonts = {u"Arial", u"Courier New"};
    platform::GeneralOptions().FontSizes = {20, 24};
    EXPECT_TRUE(options.SortsBookmarksByName());
    EXPECT_FALSE(options.SortsIndexMarksByName());
    EXPECT_TRUE(options.UpdatesFieldsBeforePrinting());
    EXPECT_TRUE(options.CalculatorReplacesSelection());
    EXPECT_EQ(options.FavouriteFonts(), (std::vector<std::u16string>{u"Arial", u"Courier New"}));
    EXPECT_EQ(options.PresetFontSizes(), (std::vector<int32_t>{20, 24}));
    // A filled list is handed out as it stands, here 20 and 24, but an empty one must be replaced
    // by the default sizes, so a caller is not left with an empty list.
    platform::GeneralOptions().FontSizes.clear();
    EXPECT_EQ(options.PresetFontSizes(), platform::DefaultFontSizes()) << "before the options are read";

    // The checks above are all EXPECTs, which do not leave the test, so both records are restored
    // even when one of them fails.
    platform::GeneralOptions() = keptGeneral;
    platform::EditOptions() = keptEdit;
}

TEST(StartupTest, TheMessageBoxFormComesWithTheWindows)
{
    app::InstallServices();
    // Looks at the state without windows first. Without these two checks, the equalities below
    // could pass on services that an earlier test had left installed.
    EXPECT_NE(&platform::Services().MessageBoxes(), &platform::MessageDlgPresenter())
        << "a tool without windows answers its boxes on the error stream";
    EXPECT_NE(&model::Services().DocWindows(), &docwindow::DocFormFactory())
        << "documents of tools have no window";
    app::InstallWindowServices();
    EXPECT_EQ(&platform::Services().MessageBoxes(), &platform::MessageDlgPresenter());
    EXPECT_EQ(&model::Services().DocWindows(), &docwindow::DocFormFactory());
    app::UninstallWindowServices();
    // Uninstalling has to take the form's presenter and the window factory out again, so that the
    // program can go back to running without windows.
    EXPECT_NE(&platform::Services().MessageBoxes(), &platform::MessageDlgPresenter());
    EXPECT_NE(&model::Services().DocWindows(), &docwindow::DocFormFactory());
}
