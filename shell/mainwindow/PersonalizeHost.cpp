// What the personalisation wizard asks of the program: its commands, the toolbar settings, the
// main window, documents, the template of new documents and the typing sounds.

#include "shell/mainwindow/PersonalizeHost.h"

#include "dialogs/tools/PersonalizeWizard.h"
#include "docwindow/TDocForm.h"
#include "docwindow/TRuler.h"
#include "panels/board/ControlBoards.h"
#include "panels/board/TControlBoard.h"
#include "platform/ui/InterfaceLook.h"
#include "editing/Actions.h"
#include "host/window/Input.h"
#include "host/window/Window.h"
#include "editing/Formatting.h"
#include "layout/FontManager.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "panels/search/FindReplaceForm.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "files/SaveCommands.h"
#include "platform/system/MessageBoxes.h"
#include "shell/UiRefresh.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/bars/ToolbarCustomisation.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/DocumentResources.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/help/THelpManager.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/sound/SoundManager.h"
#include "shell/tabbar/TDocBar.h"

#include <algorithm>

namespace shell {

namespace {

// The scheme's file name. It is joined straight onto the user folder's path, so that path has to
// end with its separator.
constexpr char16_t TypingSchemeName[] = u"Basic.cvn";
/// The event whose sound tells that typing sounds are on: a key press.
constexpr int32_t KeyPressEvent = 12000;

// Folds only the letters A to Z, by adding 32 ('B', 66, becomes 'b', 98); accented letters have to
// match exactly. The sizes are compared first because `std::equal` is given no end for `b` and
// would read past a shorter one.
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               auto lower = [](char16_t c) {
                   return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
               };
               return lower(x) == lower(y);
           });
}

// The part after the last '/': "sounds/Basic.cvn" has its slash at 6 and gives "Basic.cvn" from 7
// on. Without a slash the whole path is the name, and a path that ends in one gives an empty name.
std::u16string FileNameOf(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// The wizard's calls, turned into commands and changes of the program's live settings. The object
// also holds what has to be put back later, so the saving calls (SaveCopies, PrepareMainWindow,
// SuspendBackups(true)) must come before their restoring counterparts on the same object.
class TShellPersonalizeHost final : public dialogs::TPersonalizeHost {
public:
    void RunCommand(int32_t command) override { GetCommandManager().Execute(TCommandId(command)); }
    bool IsCommandChecked(int32_t command) override
    {
        // Any state other than Yes counts as unchecked.
        return GetCommandManager().GetChecked(TCommandId(command)) == TChecked::Yes;
    }
    uint8_t ButtonSize() override { return uint8_t(GetToolbarManager().ActiveSettings().ButtonSize); }
    bool CompactSpacing() override { return GetToolbarManager().ActiveSettings().ReducedSpacing; }
    void SetButtons(uint8_t size, bool compact) override
    {
        // A reference to the manager's own record, so the change is live at once; the bars are
        // rebuilt after all three fields are set.
        TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
        settings.ButtonSize = TButtonSize(size);
        settings.ReducedSpacing = compact;
        settings.Modified = true;
        RebuildCommandBars();
    }
    void Refresh() override { RebuildCommandBars(); }
    // Copies the settings of both styles, not just the active one, so that RestoreCopies can bring
    // back either even if the style was switched in between. A second call replaces the earlier
    // copies.
    void SaveCopies() override
    {
        m_banded = std::make_unique<TToolbarSettings>(GetToolbarManager().Settings(TToolbarStyle::Banded));
        m_classic = std::make_unique<TToolbarSettings>(GetToolbarManager().Settings(TToolbarStyle::Classic));
        if (TSoundManager* sounds = GetSoundManager())
            m_sounds = sounds->Settings();
    }
    // Needs SaveCopies first. A style that was never copied is left as it is, but the sound
    // settings are overwritten with whatever `m_sounds` holds.
    void RestoreCopies() override
    {
        if (m_banded)
            GetToolbarManager().Settings(TToolbarStyle::Banded).Assign(*m_banded);
        if (m_classic)
            GetToolbarManager().Settings(TToolbarStyle::Classic).Assign(*m_classic);
        if (TSoundManager* sounds = GetSoundManager()) {
            sounds->Settings() = m_sounds;
            // The settings only name the scheme and its exceptions; it is loaded again after they
            // are back, so that the sounds in use follow them.
            sounds->LoadScheme();
        }
        RebuildCommandBars();
    }
    void PrepareMainWindow() override
    {
        panels::search::FreeFindReplaceForm();
        if (TMainForm* main = GetMainForm()) {
            // Read before maximising, otherwise RestoreMainWindow would have nothing but the
            // maximised state to return to.
            m_windowState = main->WindowState();
            main->SetWindowState(platform::TWindowState::wsMaximized);
        }
    }
    void RestoreMainWindow() override
    {
        if (TMainForm* main = GetMainForm())
            main->SetWindowState(m_windowState);
    }
    // Calls come in pairs, first true and then false, since each suspension stores the interval it
    // finds. With an interval of 10, suspending keeps 10 in `m_autoSave` and sets the option to 0;
    // resuming writes the 10 back.
    void SuspendBackups(bool suspended) override
    {
        // The timed backups and recovery copies run from the options' interval: none while suspended.
        int32_t& interval = platform::LoadSaveOptions().AutoSave;
        if (suspended) {
            m_autoSave = interval;
            interval = 0;
        } else {
            interval = m_autoSave;
        }
    }
    bool TypingHelpersOn() override { return false; }
    void SetTypingHelpers(bool) override {}
    int32_t OpenDocumentCount() override
    {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        return dispatcher ? int32_t(dispatcher->OpenDocuments().size()) : 0;
    }
    // Runs the ordinary New command and returns the document as an opaque number that
    // CloseDocument takes back, or 0 when none was made.
    uintptr_t NewDocument() override
    {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        if (!dispatcher)
            return 0;
        // The command's result is not used here: a document count that is the same afterwards
        // tells that no document was made.
        const size_t before = dispatcher->OpenDocuments().size();
        // The new document activates the main window; the wizard, modal over it, takes the
        // activation back so that it stays in front.
        const host::THwnd wizard = host::GetActiveWindow();
        GetCommandManager().Execute(TCommandId::FileNew);
        if (wizard != host::NullHwnd && host::GetActiveWindow() != wizard) {
            host::SetActiveWindow(wizard);
            host::BringWindowToTop(wizard);
        }
        if (dispatcher->OpenDocuments().size() == before)
            return 0;
        // Relies on the new document being the active one once the command has run.
        return reinterpret_cast<uintptr_t>(dispatcher->ActiveDoc());
    }
    void CloseDocument(uintptr_t document) override
    {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        auto* doc = reinterpret_cast<model::TDoc*>(document);
        if (!dispatcher || !doc)
            return;
        // The pointer is only compared, not dereferenced, until it is found among the open
        // documents. A document that was closed in the meantime is therefore ignored.
        const auto& open = dispatcher->OpenDocuments();
        if (std::find(open.begin(), open.end(), doc) != open.end())
            dispatcher->CloseDocument(doc, true);
    }
    std::optional<model::TViewMode> ActiveViewMode() override
    {
        model::TDoc* doc = GetActiveDoc();
        return doc ? std::optional(doc->View().GetViewMode()) : std::nullopt;
    }
    // Returns false when the template can't be opened, has no font name or has a size of zero or
    // less. The two output values may have been written even then, so callers should use them only
    // on true.
    bool ReadTemplateFont(std::u16string& font, int32_t& halfPoints) override
    {
        bool read = false;
        WithTemplate(
            [&](model::TDoc& doc) {
                model::TCharFormat format{};
                doc.CharFormatAtPosition({}, format);
                font = model::FontNameOf(model::TFontHandle(format[model::CharAttr::Font]));
                // Sizes count in half points: 24 stands for 12 points.
                halfPoints = format[model::CharAttr::Size];
                read = !font.empty() && halfPoints > 0;
            },
            false);
        return read;
    }
    void WriteTemplateFont(const std::u16string& font, int32_t halfPoints) override
    {
        // Saving applies only to a template opened for this call; one that is already open as a
        // document is changed but not written.
        WithTemplate([&](model::TDoc& doc) { ApplyFont(doc, font, halfPoints); }, true);
    }
    void ApplyFontToActiveDocument(const std::u16string& font, int32_t halfPoints) override
    {
        if (model::TDoc* doc = GetActiveDoc())
            ApplyFont(*doc, font, halfPoints);
    }
    void TypeDemonstration(char16_t character) override
    {
        // The view is given its length of 1 because a single character has no terminating zero. It
        // points at the parameter, so it is valid only during this call.
        if (model::TDoc* doc = GetActiveDoc())
            editing::actions::TypeText(*doc, std::u16string_view(&character, 1));
    }
    // Undoes until the Undo command is disabled, at most 1000 times so that the loop ends in any
    // case. It doesn't count what TypeDemonstration typed: earlier steps that can still be undone
    // go too.
    void UndoDemonstration() override
    {
        TCommandManager& manager = GetCommandManager();
        for (int step = 0; step < 1000 && manager.IsEnabled(TCommandId::Undo); ++step)
            manager.Execute(TCommandId::Undo);
    }
    // Offered only when the scheme file exists and the user has no scheme of another name, because
    // SetTypingSounds replaces the scheme path and drops the user's exceptions.
    bool TypingSoundsOffered() override
    {
        const std::u16string file = platform::GetAppFolder(platform::TAppFolder::User) + TypingSchemeName;
        TSoundManager* sounds = GetSoundManager();
        if (!sounds || !platform::FileExists(file))
            return false;
        const std::u16string& scheme = sounds->Settings().SchemePath;
        // An empty path means no scheme is chosen, which is also what SetTypingSounds(false)
        // leaves, so the sounds stay on offer after being switched off.
        return scheme.empty() || SameNameIgnoringCase(FileNameOf(scheme), TypingSchemeName);
    }
    bool TypingSoundsOn() override
    {
        TSoundManager* sounds = GetSoundManager();
        return sounds && sounds->HasEventSound(KeyPressEvent);
    }
    // Switches by scheme: on selects the typing scheme, off selects none.
    void SetTypingSounds(bool on) override
    {
        TSoundManager* sounds = GetSoundManager();
        if (!sounds)
            return;
        TSoundSettings& settings = sounds->Settings();
        settings.SchemePath =
            on ? platform::GetAppFolder(platform::TAppFolder::User) + TypingSchemeName : u"";
        // Exceptions for single events are cleared in both directions, so the scheme alone decides
        // which sounds play. Only RestoreCopies brings the former ones back.
        settings.Overrides.clear();
        settings.Disabled.clear();
        sounds->LoadScheme();
    }
    void SetHighlight(uint32_t bits) override { SetPersonalizeHighlight(bits); }
    void ShowHelp(uint32_t topic) override { GetHelpManager().ShowTopic(topic); }
    // Keeps the order of the font manager's list; without a font manager the result is empty.
    std::vector<std::u16string> FontNames() override
    {
        std::vector<std::u16string> names;
        if (const layout::TFontManager* fonts = layout::TFontManager::Instance())
            for (const auto& [name, font] : fonts->FillFontList())
                names.push_back(name);
        return names;
    }
    // The desktop's colour scheme is read through the window layer.
    bool SystemReportsColourScheme() override { return true; }

private:
    /// The template of new documents of the default format, given to `use`; saved afterwards when
    /// `save` (a template open as a document keeps the change unsaved).
    static void WithTemplate(const std::function<void(model::TDoc&)>& use, bool save)
    {
        const model::DocFormat format =
            model::DocFormatFromCode(platform::LiveOptions().DefDocTemplates.DefDocFmt);
        const std::u16string folder = TemplatesFolder();
        model::TDoc* doc = OpenTemplateDocument(FormatTemplateName(format), folder);
        if (!doc)
            return;
        TDocDispatcher* dispatcher = GetDocDispatcher();
        // Opening may hand back a template the user already has open. That one belongs to the
        // dispatcher, so it must be neither written nor destroyed below.
        const bool open =
            dispatcher && std::find(dispatcher->OpenDocuments().begin(), dispatcher->OpenDocuments().end(),
                                    doc) != dispatcher->OpenDocuments().end();
        use(*doc);
        if (open)
            return;
        // A failed write is reported, and the document is destroyed all the same, so the change is
        // then lost.
        if (save && !files::WriteToFile(*doc, doc->FileName, 0).IsOk())
            platform::ShowErrorFmtW("Erreur lors de l'écriture du fichier \"%s\".", doc->FileName);
        // A template opened just for this call is released here; `use` must not keep a pointer to
        // it.
        model::DestroyDocument(doc);
    }
    /// The document's main text takes the font and size as one step; the caret stays.
    static void ApplyFont(model::TDoc& doc, const std::u16string& font, int32_t halfPoints)
    {
        const layout::TFontManager* fonts = layout::TFontManager::Instance();
        editing::TCharFormatChange change;
        // Cleared first, so that the change carries only the attributes set below and leaves the
        // text's other formatting alone.
        model::ClearCharFormat(change.Format);
        // Without a font manager the name can't be turned into a handle, and only the size is
        // applied.
        if (fonts)
            change.Format[model::CharAttr::Font] = int32_t(fonts->FontOfName(font));
        change.Format[model::CharAttr::Size] = halfPoints;
        // Taken before SelectAll, which replaces the selection, and put back last. Formatting
        // leaves the text's length alone, so the position still holds.
        const model::TDocPosition caret = doc.Select().Caret;
        doc.Select().SelectAll();
        editing::actions::ApplyCharFormat(doc, {}, change);
        doc.Select().ClearSelection(0);
        doc.Select().Caret = caret;
    }

    // Null until SaveCopies has run, which is how RestoreCopies knows whether there is anything to
    // put back.
    std::unique_ptr<TToolbarSettings> m_banded, m_classic;
    TSoundSettings m_sounds;
    platform::TWindowState m_windowState = platform::TWindowState::wsNormal;
    // The interval that a resume writes if no suspension came before it.
    int32_t m_autoSave = 3;
};

} // namespace

uint32_t PersonalizeHighlight()
{
    return platform::InterfaceHighlight();
}

// Stores the new bits before invalidating anything, so that the repainting reads them. Calling it
// with the bits already set does nothing.
void SetPersonalizeHighlight(uint32_t bits)
{
    const uint32_t before = platform::InterfaceHighlight();
    if (bits == before)
        return;
    platform::SetInterfaceHighlight(bits);
    // The parts whose frame comes or goes paint again.
    const uint32_t changed = bits ^ before;
    // Exclusive or leaves just the bits that differ: from 0011 to 0110 gives 0101, so the part of
    // the middle bit, lit before and after, isn't painted again for it.
    TMainForm* main = GetMainForm();
    if (main && main->Band() && (changed & PersonalizeHighlightBits::Toolbars)) {
        main->Band()->Invalidate();
        main->Band()->RefreshAllBars();
    }
    if (main && main->DocBar() && (changed & PersonalizeHighlightBits::DocumentBar))
        main->DocBar()->Invalidate();
    if (changed & PersonalizeHighlightBits::ControlBoards)
        for (panels::board::TControlBoard* board :
             {panels::GetControlBoard(), panels::GetSecondControlBoard()})
            if (board)
                board->Invalidate();
    // Only the active document's window is refreshed, and either of its rulers may be null.
    if (changed & PersonalizeHighlightBits::Rulers)
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            if (model::TDoc* doc = dispatcher->ActiveDoc())
                if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc))
                    for (docwindow::TRuler* ruler : {form->Ruler, form->VerRuler})
                        if (ruler)
                            ruler->Invalidate();
}

void RunPersonalizeWizard(bool firstStart)
{
    // Lives on the stack for one run of the wizard, which is modal, so the copies kept in it last
    // exactly as long as they can be restored.
    TShellPersonalizeHost host;
    dialogs::ShowPersonalizeWizard(host, firstStart);
}

bool IsFirstRun()
{
    // The run counter is written, one up, with the settings at every exit.
    return platform::GeneralOptions().RunCount == 0;
}

void OfferPersonalizationAtFirstRun()
{
    using platform::TSwitch;
    // A start that only prints or shuts the program down must not stop at a question.
    if (!IsFirstRun() || platform::HasCommandLineSwitch(TSwitch::Print) ||
        platform::HasCommandLineSwitch(TSwitch::PrintTo) || platform::HasCommandLineSwitch(TSwitch::ShutDown))
        return;
    // References to the captions that message boxes share. The new texts apply to the next box, so
    // the old ones are copied by value and put back right after the answer, before any other box
    // is shown.
    std::string& yes = platform::MessageButtonCaption(0);
    std::string& no = platform::MessageButtonCaption(1);
    const std::string oldYes = yes, oldNo = no;
    yes = "Oui, faisons-le maintenant";
    no = "Non, je le ferai plus tard";
    platform::SetWideMessageButtons(true);
    const platform::ModalResult answer = platform::ShowMessageBox(
        "Merci d'installer le traitement de texte Corvalen.\r\rVoulez-vous configurer "
        "Corvalen à votre convenance tout de suite ? Ça se fera très rapidement.\r",
        platform::TMessageKind::Confirmation, platform::MessageButtons::Yes | platform::MessageButtons::No);
    platform::SetWideMessageButtons(false);
    yes = oldYes;
    no = oldNo;
    // Any answer other than Yes counts as "later" and leads to the hint.
    if (answer == platform::ModalResult::Yes)
        RunPersonalizeWizard(true);
    else
        platform::ShowInformation(
            "Vous pourrez toujours personnaliser Corvalen à votre guise plus tard en utilisant les commandes "
            "des "
            "menus principaux \"Affichage\" et \"Outils\". Un clic droit sur la plupart des composants de "
            "l'interface de Corvalen vous offrira des options supplémentaires.");
}

} // namespace shell
