// The window group: the document windows arranged inside the main window (cascade, tiles, all
// minimised and back, the active window's state), brought to the front, and compared side by side;
// and the help group: help pages, the program's web pages, the update check and the about box.

#include "shell/commands/CommandsInternal.h"

#include "dialogs/tools/AboutBox.h"
#include "dialogs/tools/DocumentList.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/help/THelpManager.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/UpdateCheck.h"

#include <algorithm>
#include <map>

namespace shell {

namespace {

/// The windows 90060 minimised, with the state each had before; 90080 gives it back.
std::map<model::TDoc*, platform::TWindowState>& MinimisedByCommand()
{
    static std::map<model::TDoc*, platform::TWindowState> windows;
    return windows;
}

/// The open documents' windows, in the dispatcher's order.
std::vector<std::pair<model::TDoc*, docwindow::TDocForm*>> DocumentWindows()
{
    std::vector<std::pair<model::TDoc*, docwindow::TDocForm*>> windows;
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* doc : dispatcher->OpenDocuments())
            if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc))
                windows.emplace_back(doc, form);
    return windows;
}

void MinimiseAll()
{
    auto& marked = MinimisedByCommand();
    auto windows = DocumentWindows();
    for (const auto& [doc, form] : windows)
        if (form->WindowState() != platform::wsMinimized)
            marked[doc] = form->WindowState();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (marked.count(it->first) && it->second->WindowState() != platform::wsMinimized)
            it->second->SetWindowState(platform::wsMinimized);
    RequestUIUpdate();
}

void UndoMinimiseAll()
{
    auto& marked = MinimisedByCommand();
    auto windows = DocumentWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto found = marked.find(it->first);
        if (found == marked.end())
            continue;
        if (it->second->WindowState() != found->second)
            it->second->SetWindowState(found->second);
    }
    marked.clear();
    RequestUIUpdate();
}

/// SideBySideWith and CloseSideBySide: ends the comparison, or starts it with the other of two documents or
/// with the one the user chooses.
// The open documents listed by their files, in the dispatcher's order, for the user to pick one.
static model::TDoc* ChooseOpenDocument(TDocDispatcher& dispatcher, std::u16string_view caption,
                                       const model::TDoc* leaveOut, uint32_t helpTopic)
{
    std::vector<dialogs::TOpenDocumentEntry> entries;
    for (model::TDoc* doc : dispatcher.OpenDocuments())
        entries.push_back({doc, doc->FileName});
    return dialogs::ChooseOpenDocument(caption, entries, leaveOut, dispatcher.ActiveDoc(), helpTopic);
}

void ToggleSideBySide(TDocDispatcher& dispatcher, model::TDoc* target)
{
    if (dispatcher.IsSideBySide()) {
        dispatcher.SideBySide(nullptr, nullptr);
        return;
    }
    if (!target)
        return;
    model::TDoc* partner = nullptr;
    const std::vector<model::TDoc*>& open = dispatcher.OpenDocuments();
    if (open.size() == 2)
        partner = open[0] == target ? open[1] : open[0];
    else
        partner = ChooseOpenDocument(dispatcher, u"Côte à côte avec ...", target, 0);
    if (partner && partner != target)
        dispatcher.SideBySide(target, partner);
}

/// SynchronousScrolling: synchronous scrolling on or off; each document of the pair keeps how far the other
/// one's view stands below its own.
void ToggleSynchronousScrolling(TDocDispatcher& dispatcher)
{
    platform::GeneralOptions().Flags ^= platform::GeneralFlags::SynchronousScrolling;
    model::TDoc* first = dispatcher.SideBySideFirst();
    model::TDoc* second = dispatcher.SideBySideSecond();
    if (first && second) {
        first->View().PartnerScrollOffset = second->View().ScrollOrigin().Y - first->View().ScrollOrigin().Y;
        second->View().PartnerScrollOffset = -first->View().PartnerScrollOffset;
    }
    RequestUIUpdate();
}

void ArrangeSideBySideAgain(TDocDispatcher& dispatcher)
{
    if (model::TDoc* first = dispatcher.SideBySideFirst())
        dispatcher.SideBySide(first, dispatcher.SideBySideSecond());
}

/// The address of one of the program's web pages on its site ("General", "UpdateHost"); empty
/// while no site is set.
std::u16string WebPage(std::string_view path)
{
    const std::string& host = UpdateHost();
    if (!IsValidUpdateHost(host))
        return {};
    return host::Utf8ToUtf16("https://" + host + std::string(path));
}

} // namespace

bool SomeWindowNotMinimised()
{
    const auto windows = DocumentWindows();
    return std::any_of(windows.begin(), windows.end(), [](const auto& window) {
        return window.second->WindowState() != platform::wsMinimized;
    });
}

bool WindowsMinimisedByCommand()
{
    auto& marked = MinimisedByCommand();
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    // A document closed since is forgotten.
    for (auto it = marked.begin(); it != marked.end();)
        it = dispatcher && dispatcher->IsOpen(*it->first) ? std::next(it) : marked.erase(it);
    return !marked.empty();
}

bool WindowStateDiffers(model::TDoc* target, platform::TWindowState state)
{
    docwindow::TDocForm* form = target ? docwindow::DocFormOf(*target) : nullptr;
    return form && form->WindowState() != state;
}

// The window commands do nothing while the program has no documents' dispatcher.

void CascadeWindows(TCommandManager&)
{
    TMainForm* main = GetMainForm();
    if (GetDocDispatcher() && main && main->ClientWindow() != host::NullHwnd)
        host::SendMessage(main->ClientWindow(), host::WM_MDICASCADE, 0, 0);
}

/// The document windows tiled one above the other (`horizontally`) or side by side.
static void TileWindows(bool horizontally)
{
    TMainForm* main = GetMainForm();
    if (GetDocDispatcher() && main && main->ClientWindow() != host::NullHwnd)
        host::SendMessage(main->ClientWindow(), host::WM_MDITILE, horizontally ? 1 : 0, 0);
}

void RunTileHorizontally(TCommandManager&)
{
    TileWindows(true);
}

void RunTileVertically(TCommandManager&)
{
    TileWindows(false);
}

void MinimiseAllWindows(TCommandManager&)
{
    if (GetDocDispatcher())
        MinimiseAll();
}

void RestoreMinimisedWindows(TCommandManager&)
{
    if (GetDocDispatcher())
        UndoMinimiseAll();
}

void ChooseDocumentWindow(TCommandManager&)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    if (model::TDoc* chosen =
            ChooseOpenDocument(*dispatcher, u"Fenêtre de document à activer", nullptr, 35000))
        dispatcher->Activate(*chosen);
}

void SideBySideCommand(TCommandManager&)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        ToggleSideBySide(*dispatcher, GetTargetDoc());
}

void SynchronousScrollingCommand(TCommandManager&)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        ToggleSynchronousScrolling(*dispatcher);
}

/// The documents compared side by side are arranged one above the other (`horizontal`) or side by side.
static void SideBySideDirection(bool horizontal)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    if (horizontal)
        platform::GeneralOptions().Flags |= platform::GeneralFlags::SideBySideOneAboveTheOther;
    else
        platform::GeneralOptions().Flags &= ~platform::GeneralFlags::SideBySideOneAboveTheOther;
    ArrangeSideBySideAgain(*dispatcher);
}

void RunSideBySideHorizontal(TCommandManager&)
{
    SideBySideDirection(true);
}

void RunSideBySideVertical(TCommandManager&)
{
    SideBySideDirection(false);
}

void ResetSideBySide(TCommandManager&)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        ArrangeSideBySideAgain(*dispatcher);
}

void SwapSideBySide(TCommandManager&)
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        dispatcher->SwapSideBySide();
}

void ActivateDocumentOfNumber(TCommandManager&, int32_t index)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher && size_t(index) < dispatcher->OpenDocuments().size())
        dispatcher->Activate(*dispatcher->OpenDocuments()[size_t(index)]);
}

void SetTargetWindowState(TCommandManager&, int32_t state)
{
    if (!GetDocDispatcher())
        return;
    if (model::TDoc* target = GetTargetDoc())
        if (docwindow::TDocForm* form = docwindow::DocFormOf(*target))
            form->SetWindowState(platform::TWindowState(state));
    RequestUIUpdate();
}

void IgnoreCommand(TCommandManager&) {}

void ShowHelpContents(TCommandManager&)
{
    GetHelpManager().ShowContents();
}

void ShowHelpTopic(TCommandManager&, int32_t index)
{
    // The help block's ids from the first help topic's to the last's are the topics' own numbers.
    GetHelpManager().ShowTopic(uint32_t(Id(TCommandId::HelpTopicsFirst) + index));
}

/// Opens the page of the program's site at `path`, when the site is known.
static void OpenProgramWebPage(const char* path)
{
    if (const std::u16string page = WebPage(path); !page.empty())
        platform::OpenLinkTarget(page);
}

void RunWebSite(TCommandManager&)
{
    OpenProgramWebPage("/fr");
}

void RunLatestNews(TCommandManager&)
{
    OpenProgramWebPage("/fr/news");
}

void ShowAboutBox(TCommandManager&)
{
    PlaySoundEvent(TSoundId::About);
    dialogs::ShowAboutBox();
}

void CheckForUpdatesCommand(TCommandManager&)
{
    RunUpdateCheck();
}

} // namespace shell
