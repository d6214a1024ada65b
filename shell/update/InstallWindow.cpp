/*
 * Runs a step-by-step dialog that copies the program to a removable drive or to a fixed disk. The
 * step in m_step goes from "intro" through Next to "destination", through Install to "copying" and
 * through Poll to "done". Install starts a worker thread that shares m_status with the window, and
 * a timer calls Poll to turn its State into progress, questions or the end of the dialog. State is
 * 1 while copying, 2 while the window holds a question, 3 when finished, 4 when stopped, 5 when
 * the worker has posted a question and 6 when that is answered.
 */
#include "shell/update/InstallWindow.h"

#include "shell/ShellLayouts.h"
#include "host/base/Utf.h"
#include "host/shell/Drives.h"
#include "host/shell/Folders.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Bitmap.h"
#include "platform/controls/DriveLists.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TTrackBar.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/AppFolders.h"
#include "shell/update/WindowPictures.h"

#include <algorithm>
#include <chrono>

namespace shell {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Dispatch tells the two timers apart by these ids in WParam, so they must differ.
constexpr uintptr_t CopyTimerId = 1, VolumeTimerId = 2;

// Indexed by size_t(TCopyDirection), like the tables below: the text for a removable drive comes
// first and the one for a fixed disk second, so the enum's values must keep that order.
const char* const Captions[] = {"Installer sur lecteur amovible", "Installer sur PC"};
const char* const Introductions[] = {
    "Installé sur un lecteur amovible (clé USB, disque dur externe, etc.), le traitement de texte Corvalen "
    "devient nomade et voyage avec vous.\r\r\rCette copie nomade de Corvalen peut alors être exécutée sur "
    "n'importe quel ordinateur, directement depuis le lecteur amovible. Aucune installation n'est "
    "nécessaire. "
    "Tout ce que vous avez à faire est de brancher le lecteur amovible sur le PC hôte, puis de lancer "
    "Corvalen depuis le lecteur amovible lui-même : Corvalen utilisera automatiquement les paramètres de "
    "configuration stockés sur le lecteur amovible. Si vous modifiez ces paramètres de configuration, ils "
    "seront automatiquement sauvegardés sur le lecteur amovible. En conséquence, vous ne laisserez aucune "
    "trace du passage de Corvalen sur le PC hôte.\r\r\rCliquez sur \"Suite\" pour continuer.",
    "Cette procédure installera une copie non nomade du traitement de texte Corvalen sur l'actuel ordinateur "
    "hôte.\r\rCliquez sur \"Suite\" pour continuer."};
const char* const DestinationLabels[] = {
    "Veuillez choisir le lecteur amovible et le dossier où vous voulez installer Corvalen :",
    "Veuillez choisir le lecteur de disque fixe et le dossier où vous voulez installer Corvalen :"};
const char* const Notes[] = {
    "Tous les fichiers et les paramètres de configuration de votre version standard de Corvalen seront "
    "automatiquement copiés sur ce lecteur amovible. En fait, un clone nomade de votre exemplaire standard "
    "de "
    "Corvalen sera créé sur le lecteur amovible.\r\rNotez que tous les fichiers de Corvalen qui se "
    "trouveraient déjà sur le lecteur amovible seront alors remplacés par les fichiers correspondants de "
    "votre exemplaire standard de Corvalen.",
    "Tous les fichiers et les paramètres de configuration de votre version nomade de Corvalen seront "
    "automatiquement copiés sur ce lecteur fixe. En fait, un clone non nomade de votre exemplaire nomade de "
    "Corvalen sera créé sur votre PC.\r\rNotez que tous les fichiers de Corvalen qui se trouveraient déjà "
    "sur votre PC seront alors remplacés par les fichiers correspondants de votre exemplaire nomade de "
    "Corvalen."};

// Strips spaces and tabs only. Text made of nothing else comes back empty: the first loop runs up
// to last, which leaves the second nothing to do.
std::u16string Trim(std::u16string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return std::u16string(text.substr(first, last - first));
}

} // namespace

// The cast gives nullptr for a component of another type too, so callers test the result and skip
// a control they do not get.
template <typename T> T* TInstallToForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TInstallToForm::TInstallToForm(TComponent* owner, TCopyDirection direction)
    : TFormEx(owner), m_direction(direction)
{
    RegisterShellLayouts();
    // The Find calls below look up the layout's controls by name, so loading must come first.
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(232000);
    const size_t index = size_t(direction);
    SetCaption(Captions[index]);
    if (auto* label = Find<TLabel>("IntroLbl"))
        label->SetCaption(Introductions[index]);
    if (auto* image = Find<TImage>("Img")) {
        image->Picture().SetGraphic(InstallPicture(direction, image->Width(), image->Height()));
        image->PictureChanged();
    }
    // The form reaches volumes, target folders, message boxes and the closing work through these
    // function members. They are read at each use, so one assigned after construction takes
    // effect.
    VolumeSource = host::ListVolumes;
    Folders = [direction](const fs::path& destination) {
        return ProgramCopyFolders(direction, destination);
    };
    Ask = [](const std::string& text, TMessageKind kind, uint16_t buttons) {
        return ShowMessageBox(text, kind, buttons);
    };
    Finish = [direction](const TPortableCopyFolders& folders) {
        FinishPortableCopy(direction, folders);
    };
    BindClicks(*this, {{"NextBtn",
                        [this] {
                            Next();
                        }},
                       {"InstallBtn", [this] {
                            Install();
                        }}});
    if (auto* combo = Find<TDriveComboBox>("DestDirCmbBx")) {
        combo->DriveFilter = direction == TCopyDirection::ToRemovable ? platform::TDriveFilter::RemovableOnly
                                                                      : platform::TDriveFilter::FixedOnly;
        // Reads the form's VolumeSource on each call instead of copying it, and leaves out CD-ROM
        // volumes whatever the drive filter is.
        combo->VolumeSource = [this] {
            std::vector<host::TVolume> volumes;
            for (const host::TVolume& volume : VolumeSource())
                if (volume.Type != host::TDriveType::CdRom)
                    volumes.push_back(volume);
            return volumes;
        };
        if (auto* list = Find<TDirectoryListBox>("DestDirLstBx")) {
            combo->SetDirList(list);
            list->OnClick = [this, list](TComponent*) {
                // The text is set twice because NormalisedDestination reads it back from the edit
                // field: the clicked folder goes in first, then its normalised form. Clicking the
                // root of the drive thus yields the "Corvalen" folder below it.
                SetDestinationText(list->Directory());
                SetDestinationText(NormalisedDestination());
            };
        }
    }
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        CloseQueryHandler(canClose);
    };
}

TInstallToForm::~TInstallToForm()
{
    // The worker uses this form's members, and destroying a std::thread that is still joinable
    // ends the process, so the thread must be joined first.
    StopThread();
}

// Ends a running copy and waits for the worker; does nothing when no thread was started or it is
// already joined. Must be called on the window's thread, since the worker cannot join itself.
void TInstallToForm::StopThread()
{
    if (!m_thread.joinable())
        return;
    uint8_t state = m_status.State;
    // A finished (3) or already stopped (4) copy keeps its state. In the others, 4 also releases a
    // worker waiting for an answer, which then takes Abort.
    if (state == 1 || state == 2 || state == 5 || state == 6) {
        m_status.Answer = ModalResult::Abort;
        m_status.State = 4;
    }
    m_thread.join();
}

void TInstallToForm::Next()
{
    if (m_step != "intro")
        return;
    m_step = "destination";
    if (auto* label = Find<TLabel>("PSLbl"))
        label->SetCaption(Notes[size_t(m_direction)]);
    if (auto* combo = Find<TDriveComboBox>("DestDirCmbBx"))
        combo->BuildList();
    // The starting list that WatchVolumes compares with to notice a drive plugged in or removed.
    m_volumes = ListedVolumes();
    // Text already in the field is kept; a destination is proposed only for an empty one.
    if (DestinationText().empty()) {
        const fs::path home = host::HomeFolder();
        if (m_direction == TCopyDirection::ToComputer) {
            SelectVolume(host::Utf8ToUtf16(host::MountRootOf(home.string())));
            SetDestinationText(host::Utf8ToUtf16((home / "Corvalen").string()));
        } else if (!m_volumes.empty()) {
            // The drive must be selected before the text is normalised, because
            // NormalisedDestination builds the path from the combo's drive. With the field empty
            // the result is the "Corvalen" folder on that drive.
            SelectVolume(m_volumes.front());
            SetDestinationText(NormalisedDestination());
        }
    }
    ShowStep();
    if (m_direction == TCopyDirection::ToRemovable && HasWindow())
        host::SetTimer(Handle(), VolumeTimerId, 1000);
}

std::vector<std::u16string> TInstallToForm::ListedVolumes() const
{
    auto* combo = Find<TDriveComboBox>("DestDirCmbBx");
    return combo ? combo->Roots() : std::vector<std::u16string>();
}

void TInstallToForm::SelectVolume(std::u16string_view root)
{
    auto* combo = Find<TDriveComboBox>("DestDirCmbBx");
    const std::vector<std::u16string> roots = ListedVolumes();
    // A root that is not listed leaves the selection as it was; the controls are refreshed either
    // way.
    if (combo && std::find(roots.begin(), roots.end(), root) != roots.end())
        combo->SetDrive(root);
    RefreshDestination();
}

void TInstallToForm::SetDestinationText(std::u16string_view text)
{
    if (auto* edit = Find<TEdit>("DestDirEdt"))
        edit->SetWideCaption(text);
}

std::u16string TInstallToForm::DestinationText() const
{
    auto* edit = Find<TEdit>("DestDirEdt");
    return edit ? edit->GetWideCaption() : std::u16string();
}

// Turns the typed text into the full path to install in, or an empty string when no drive is
// selected. Relative text goes below the selected drive. With "/media/usb" selected, empty text
// becomes "/media/usb/", loses its trailing slash, equals the root and so ends as
// "/media/usb/Corvalen".
std::u16string TInstallToForm::NormalisedDestination() const
{
    auto* combo = Find<TDriveComboBox>("DestDirCmbBx");
    const std::string selected = combo ? host::Utf16ToUtf8(combo->Drive()) : std::string();
    if (selected.empty())
        return {};
    const fs::path root(selected);
    fs::path typed(host::Utf16ToUtf8(Trim(DestinationText())));
    if (typed.is_relative()) {
        typed = root / typed;
    } else {
        // A folder on a volume of the kind the program runs from moves to the chosen volume (the
        // volume that holds a path is the listed one with the longest root above it).
        const fs::path normal = typed.lexically_normal();
        std::string mount;
        bool fromKind = false;
        for (const host::TVolume& volume : VolumeSource()) {
            const fs::path relative = normal.lexically_relative(volume.Root);
            // Skips volumes that do not hold the path, and those with a shorter root than the best
            // match so far. For "/media/usb/Docs", "/media/usb" wins over "/" in whichever order
            // they are listed.
            if (volume.Root.size() < mount.size() || relative.empty() || *relative.begin() == "..")
                continue;
            mount = volume.Root;
            // True when the volume is of the source's kind: removable when copying to the
            // computer, not removable when copying to a removable drive.
            fromKind =
                (volume.Type == host::TDriveType::Removable) == (m_direction == TCopyDirection::ToComputer);
        }
        if (fromKind && mount != selected) {
            // The part below the old root is kept. Copying to a removable drive at "/media/usb",
            // "/home/Docs" on a fixed volume "/" becomes "/media/usb/home/Docs". A path that is
            // the old root itself gives "." and maps to the new root.
            const fs::path rest = normal.lexically_relative(mount);
            typed = rest.empty() || rest == "." ? root : root / rest;
        }
    }
    typed = typed.lexically_normal();
    // A trailing separator leaves an empty file name after normalising. It is dropped so that the
    // comparisons with the root and the home folder below can match.
    if (typed.filename().empty() && typed.has_parent_path() && typed != typed.root_path())
        typed = typed.parent_path();
    // The program never goes straight into a drive's root or the home folder; it gets a folder of
    // its own there.
    if (typed == root || typed == fs::path(host::HomeFolder()).lexically_normal() ||
        typed == typed.root_path())
        typed /= "Corvalen";
    return host::Utf8ToUtf16(typed.string());
}

void TInstallToForm::RefreshDestination()
{
    const bool none = ListedVolumes().empty();
    if (auto* label = Find<TLabel>("DestLbl")) {
        // The request to plug a medium in stands out in bold; the label of the choice does not.
        const bool request = none && m_direction == TCopyDirection::ToRemovable;
        label->Font().SetStyle(request ? graphics::fontstyle::Bold : 0);
        label->SetCaption(request ? "\r\rVeuillez brancher un lecteur amovible sur cet ordinateur."
                                  : DestinationLabels[size_t(m_direction)]);
    }
    // With no drive listed, the choice is hidden and only the label stays. Other steps are left
    // alone, since ShowStep has already hidden these controls there.
    if (m_step == "destination")
        for (const char* name : {"DestDirCmbBx", "DestDirEdt", "DestDirLstBx", "PSLbl"})
            if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
                control->SetVisible(!none);
    if (auto* button = Find<TButton>("InstallBtn"))
        button->SetEnabled(CanInstall());
}

bool TInstallToForm::CanInstall() const
{
    return m_step == "destination" && !ListedVolumes().empty();
}

void TInstallToForm::ShowStep()
{
    const bool destination = m_step == "destination", copying = m_step == "copying";
    auto show = [&](const char* name, bool visible) {
        if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
            control->SetVisible(visible);
    };
    show("IntroLbl", m_step == "intro");
    show("NextBtn", m_step == "intro");
    for (const char* name : {"DestLbl", "DestDirCmbBx", "DestDirEdt", "DestDirLstBx", "PSLbl"})
        show(name, destination);
    show("InstallBtn", destination || copying);
    show("ProgressLbl", copying);
    show("ProgressBar", copying);
    if (auto* button = Find<TButton>("NextBtn"))
        button->SetDefault(m_step == "intro");
    if (auto* button = Find<TButton>("InstallBtn"))
        button->SetDefault(destination);
    // Must follow the show calls: it hides the destination controls again when no drive is listed.
    RefreshDestination();
    if (copying)
        if (auto* button = Find<TButton>("InstallBtn"))
            button->SetEnabled(false);
}

// Called by the volume timer, which Next starts only for a copy to a removable drive. Rebuilds the
// drive list and, when it changed, picks a drive and proposes a new destination.
void TInstallToForm::WatchVolumes()
{
    if (m_step != "destination")
        return;
    const std::vector<std::u16string> before = m_volumes;
    auto* combo = Find<TDriveComboBox>("DestDirCmbBx");
    if (!combo)
        return;
    // Saved before BuildList, so that the choice below does not depend on what the rebuild does to
    // the selection.
    const std::u16string selected = combo->Drive();
    combo->BuildList();
    m_volumes = ListedVolumes();
    if (m_volumes == before)
        return;
    // A newly appeared drive wins, then the previous selection if still listed, then the first in
    // the list. If A was listed and B is plugged in, B is chosen; when B is removed, the choice
    // falls back to A.
    std::u16string choose = selected;
    for (const std::u16string& root : m_volumes)
        if (std::find(before.begin(), before.end(), root) == before.end()) {
            choose = root;
            break;
        }
    if (std::find(m_volumes.begin(), m_volumes.end(), choose) == m_volumes.end())
        choose = m_volumes.empty() ? std::u16string() : m_volumes.front();
    if (!choose.empty()) {
        combo->SetDrive(choose);
        // Replaces whatever was typed, even if the selected drive stays the same.
        SetDestinationText(host::Utf8ToUtf16((fs::path(host::Utf16ToUtf8(choose)) / "Corvalen").string()));
    }
    ShowStep();
}

void TInstallToForm::Install()
{
    if (!CanInstall())
        return;
    if (HasWindow())
        host::KillTimer(Handle(), VolumeTimerId);
    // The normalised path is written back, so the field shows the folder that is really used.
    const std::u16string destination = NormalisedDestination();
    SetDestinationText(destination);
    const fs::path folder(host::Utf16ToUtf8(destination));
    std::error_code error;
    fs::create_directories(folder, error);
    // The folder is tested itself rather than through the result of create_directories, which
    // returns false for a folder that already exists. The error code overloads keep a failure from
    // throwing.
    if (destination.empty() || !fs::is_directory(folder, error)) {
        Ask("Impossible de créer le dossier \"" + folder.string() + "\".", TMessageKind::Error,
            MessageButtons::Ok);
        return;
    }
    if (!CanRunProgramsFrom(folder))
        return;
    m_folders = Folders(folder);
    m_list = BuildCopyList(m_direction, m_folders);
    m_step = "copying";
    ShowStep();
    if (auto* bar = Find<TProgressBar>("ProgressBar"))
        bar->SetRange(0, int32_t(m_list.size() * 110 / 100));
    m_status.FilesCopied = 0;
    // The folders, the list and the state must be set before the thread starts, because it works
    // on them directly.
    m_status.State = 1;
    if (HasWindow())
        host::SetTimer(Handle(), CopyTimerId, 50);
    m_thread = std::thread([this] {
        // The first callback runs on the worker thread and must not touch the window: it posts its
        // question through m_status and sleeps until Poll has answered (6) or the copy is stopped
        // (4).
        RunCopyList(
            m_list, m_status,
            [this](const std::string& message) {
                // The window's timer shows the question; the thread waits for the answer.
                m_status.Message = message;
                m_status.State = 5;
                while (m_status.State != 6 && m_status.State != 4)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const platform::ModalResult answer =
                    m_status.State == 4 ? ModalResult::Abort : m_status.Answer.load();
                // Only an answered question returns to copying; a stop stays at 4 for Poll to see.
                if (m_status.State == 6)
                    m_status.State = 1;
                return answer;
            },
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    });
}

// Runs on the window's thread at each tick of the copy timer. States not handled here, such as 2
// while a question is open, leave things as they are.
void TInstallToForm::Poll()
{
    switch (m_status.State.load()) {
    case 1:
        if (auto* bar = Find<TProgressBar>("ProgressBar"))
            bar->SetPosition(m_status.FilesCopied);
        break;
    case 3:
        if (HasWindow())
            host::KillTimer(Handle(), CopyTimerId);
        // The worker is joined before Finish, so the closing work starts only once the thread has
        // ended.
        if (m_thread.joinable())
            m_thread.join();
        if (auto* bar = Find<TProgressBar>("ProgressBar"))
            bar->SetPosition(bar->Max());
        m_step = "done";
        m_status.State = 0;
        Finish(m_folders);
        SetModalResult(ModalResult::Ok);
        break;
    case 4:
        if (HasWindow())
            host::KillTimer(Handle(), CopyTimerId);
        StopThread();
        SetModalResult(ModalResult::Cancel);
        break;
    case 5:
        // The message box handles messages while it is open, so the timer can call Poll again;
        // state 2 keeps it from asking the same question twice.
        m_status.State = 2;
        m_status.Answer = Ask(m_status.Message, TMessageKind::Error,
                              MessageButtons::Abort | MessageButtons::Retry | MessageButtons::Ignore);
        // Set after Answer, because the worker reads the answer as soon as it sees 6.
        m_status.State = 6;
        break;
    default:
        break;
    }
}

// Asks before a running copy is interrupted; in any other state canClose is left as the caller set
// it. Agreeing sets State to 4, and the next Poll joins the worker and ends the dialog with
// Cancel.
void TInstallToForm::CloseQueryHandler(bool& canClose)
{
    if (m_status.State != 1)
        return;
    m_status.State = 2;
    if (!m_agreedToStop &&
        Ask("Voulez-vous vraiment interrompre cette installation ?", TMessageKind::Confirmation,
            MessageButtons::No | MessageButtons::Abort) != ModalResult::Abort) {
        canClose = false;
        m_status.State = 1;
        return;
    }
    m_agreedToStop = true;
    m_status.State = 4;
    canClose = true;
}

void TInstallToForm::Dispatch(TMessage& message)
{
    // Only the form's own two timers are handled here; other timers and messages go on to the base
    // class.
    if (message.Msg == host::WM_TIMER && (message.WParam == CopyTimerId || message.WParam == VolumeTimerId)) {
        if (message.WParam == CopyTimerId)
            Poll();
        else
            WatchVolumes();
        return;
    }
    TFormEx::Dispatch(message);
}

// Copies away from where the program runs: a portable one to the computer, a standard one to a
// removable drive. A given run stands in for ShowModal, and only an Ok result counts as installed.
bool RunInstallTo(const std::function<platform::ModalResult(TInstallToForm&)>& run)
{
    const TCopyDirection direction =
        IsPortableMode() ? TCopyDirection::ToComputer : TCopyDirection::ToRemovable;
    TInstallToForm form(nullptr, direction);
    const platform::ModalResult result = run ? run(form) : form.ShowModal();
    return result == ModalResult::Ok;
}

} // namespace shell
