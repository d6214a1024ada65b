// Document projects, and the recovery copies found at start-up.

#include "shell/documents/DocProject.h"

#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/shell/Files.h"
#include "model/TDoc.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/PortablePaths.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/SystemHelpers.h"
#include "docwindow/TDocForm.h"
#include "host/window/Window.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/ShellState.h"
#include "shell/UiRefresh.h"
#include "shell/documents/DocumentsWindow.h"
#include "platform/ui/TForm.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

using model::TDoc;

std::string BuildProjectText(const std::vector<TProjectEntry>& entries)
{
    std::u16string text;
    for (const TProjectEntry& entry : entries) {
        if (!text.empty())
            text += u"\r\n";
        if (entry.Active)
            text += u'*';
        text += platform::EncodePortablePath(entry.Path);
    }
    const std::string bytes = host::Utf16ToUtf8(text);
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; });
    return ascii ? bytes : "\xEF\xBB\xBF" + bytes;
}

bool IsProjectText(std::string_view bytes)
{
    if (bytes.size() > MaxProjectFileSize)
        return false;
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char c) { return uint8_t(c) < 32 && c != '\r' && c != '\n'; });
}

/// UTF-8 after a mark, or when the bytes are valid UTF-8; else code page 1252.
static std::u16string DecodeProjectBytes(std::string_view bytes)
{
    if (bytes.size() > 2 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return host::Utf8ToUtf16(bytes.substr(3));
    const std::u16string utf16 = host::Utf8ToUtf16(bytes);
    if (host::Utf16ToUtf8(utf16) == bytes)
        return utf16;
    return host::DecodeCodePage(bytes, 1252);
}

std::vector<TProjectEntry> ParseProjectText(std::string_view bytes, std::u16string_view folder)
{
    const std::u16string text = DecodeProjectBytes(bytes);
    std::vector<TProjectEntry> entries;
    size_t at = 0;
    for (int line = 0; line < 100 && at <= text.size(); ++line) {
        size_t end = text.find(u'\n', at);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string entry = text.substr(at, end - at);
        at = end + 1;
        if (!entry.empty() && entry.back() == u'\r')
            entry.pop_back();
        if (entry.empty())
            continue;
        TProjectEntry item;
        if (entry.front() == u'*') {
            item.Active = true;
            entry.erase(0, 1);
        }
        item.Path = platform::DecodePortablePath(entry);
        if (item.Path.find(u'/') == std::u16string::npos)
            item.Path = std::u16string(folder) + item.Path;
        entries.push_back(std::move(item));
    }
    return entries;
}

std::u16string TDocProject::DisplayName() const
{
    std::u16string name = platform::ExtractFileName(m_path);
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

bool TDocProject::ReadFile(std::string& bytes) const
{
    const std::string path = host::Utf16ToUtf8(m_path);
    const int fd = host::OpenForReading(path);
    if (fd < 0) {
        platform::ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", m_path);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && uint64_t(info.st_size) > MaxProjectFileSize) {
        // Far too large for a list of 100 paths: not a project file.
        host::CloseDescriptor(fd);
        bytes.assign(MaxProjectFileSize + 1, '\0');
        return true;
    }
    const auto content = host::ReadDescriptorBytes(fd);
    host::CloseDescriptor(fd);
    if (!content) {
        platform::ShowErrorFmtW("Erreur lors de la lecture du fichier \"%s\".", m_path);
        return false;
    }
    bytes.assign(content->begin(), content->end());
    return true;
}

bool TDocProject::WriteFile(const TDocDispatcher& dispatcher) const
{
    std::vector<TProjectEntry> entries;
    model::TDoc* active = dispatcher.ActiveDoc();
    for (model::TDoc* doc : dispatcher.OpenDocuments()) {
        if (doc->GetStateFlag(model::TStateFlag::NeverSaved) ||
            doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument))
            continue;
        if (dispatcher.IsRecoveredCopy(*doc) && !platform::FileExists(doc->FileName))
            continue;
        entries.push_back({doc->FileName, doc == active});
    }
    const std::string bytes = BuildProjectText(entries);
    if (const auto current = host::ReadFileString(host::Utf16ToUtf8(m_path)); current && *current == bytes)
        return true;
    return WriteProjectFile(m_path, bytes);
}

bool WriteProjectFile(const std::u16string& path, std::string_view bytes)
{
    // The file is replaced at once: a failed write leaves the previous file whole.
    while (!host::ReplaceFileContents(host::Utf16ToUtf8(path), bytes).IsOk()) {
        if (platform::ShowMessageBoxFmtW(
                "Erreur lors de l'écriture du fichier \"%s\".", path, platform::TMessageKind::Error,
                platform::MessageButtons::Retry | platform::MessageButtons::Cancel) !=
            platform::ModalResult::Retry)
            return false;
    }
    return true;
}

bool TDocDispatcher::OpenProject(const std::u16string& path)
{
    if ((m_state & DispatcherState::ProjectOpening) ||
        ((m_state & DispatcherState::Startup) && (m_project || !m_open.empty())) ||
        (m_project && m_project->Path() == path))
        return false;
    auto project = std::make_unique<TDocProject>(path);
    std::string bytes;
    if (!project->ReadFile(bytes) || !IsProjectText(bytes))
        return false;
    for (TDoc* doc : m_open)
        if (!doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument) && !MayCloseDocument(*doc))
            return false;
    if (m_project) {
        if (!m_project->WriteFile(*this))
            return false;
        SetProject(nullptr);
    }
    for (TDoc* doc : std::vector<TDoc*>(m_open.rbegin(), m_open.rend()))
        if (!doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument))
            CloseDocument(doc, true);
    const std::u16string folder = path.substr(0, path.rfind(u'/') + 1);
    const std::vector<TProjectEntry> entries = ParseProjectText(bytes, folder);
    SetProject(std::move(project));
    SetState(DispatcherState::ProjectOpening, true);
    std::u16string activate;
    for (const TProjectEntry& entry : entries) {
        if (OpenPath(entry.Path) && entry.Active)
            activate = entry.Path;
    }
    SetState(DispatcherState::ProjectOpening, false);
    if (TDoc* doc = FindOpenDocument(activate, false))
        Activate(*doc);
    if ((m_state & DispatcherState::Startup) && m_open.empty())
        SetProject(nullptr);
    RequestUIUpdate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// What is kept of documents across runs

/// The name the writing data of a document is stored under.
static std::u16string WritingDataName(const TDoc& doc)
{
    if (doc.GetStateFlag(model::TStateFlag::ClipCollectorDocument))
        return std::u16string(platform::TDocumentMemoryList::KeptEntryName);
    return doc.FileName;
}

void RestoreWritingData(TDoc& doc)
{
    const platform::TDocumentMemoryList::TEntry* entry =
        platform::GetOptionsHolder().WritingData.Find(WritingDataName(doc));
    if (!entry || entry->Data.size() < 8)
        return;
    int32_t seconds = 0, typed = 0;
    std::memcpy(&seconds, entry->Data.data(), 4);
    std::memcpy(&typed, entry->Data.data() + 4, 4);
    doc.TypingTimeMs = double(std::max(seconds, 0)) * 1000.0;
    doc.TypedCharacters = std::max(typed, 0);
}

void StoreWritingData(const TDoc& doc)
{
    if (doc.GetStateFlag(model::TStateFlag::NeverSaved) || doc.FileName.empty())
        return;
    const auto seconds = int32_t(std::clamp(doc.TypingTimeMs / 1000.0, 0.0, 2147483647.0));
    if (seconds == 0 && doc.TypedCharacters <= 0)
        return;
    const int32_t words[3] = {seconds, std::max(doc.TypedCharacters, 0), platform::TodayDayNumber()};
    std::vector<uint8_t> record(platform::TDocumentMemoryList::WritingRecordSize);
    std::memcpy(record.data(), words, sizeof words);
    platform::GetOptionsHolder().WritingData.Set(WritingDataName(doc), std::move(record));
}

std::optional<host::TRect> FindStoredPlacement(std::string_view placements, std::u16string_view path)
{
    std::vector<std::string_view> items;
    for (size_t at = 0; at < placements.size();) {
        size_t end = placements.find("||", at);
        if (end == std::string_view::npos)
            end = placements.size();
        items.push_back(placements.substr(at, end - at));
        at = end + 2;
    }
    const std::string wanted = host::Utf16ToUtf8(path);
    for (size_t i = 0; i + 4 < items.size(); ++i) {
        if (items[i] != wanted)
            continue;
        int32_t numbers[4];
        for (size_t n = 0; n < 4; ++n) {
            const std::string_view item = items[i + 1 + n];
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), numbers[n]);
            if (error != std::errc() || end != item.data() + item.size() || item.empty())
                return std::nullopt;
        }
        if (numbers[2] <= 0 || numbers[3] <= 0)
            return std::nullopt;
        return host::TRect{numbers[0], numbers[1], numbers[0] + numbers[2], numbers[1] + numbers[3]};
    }
    return std::nullopt;
}

host::TRect KeepInside(host::TRect rect, const host::TRect& area)
{
    const int32_t width = std::min(rect.Width(), area.Width());
    const int32_t height = std::min(rect.Height(), area.Height());
    const int32_t left = std::clamp(rect.Left, area.Left, area.Right - width);
    const int32_t top = std::clamp(rect.Top, area.Top, area.Bottom - height);
    return {left, top, left + width, top + height};
}

void RestorePlacement(TDoc& doc)
{
    const std::optional<host::TRect> placement =
        FindStoredPlacement(platform::LoadSaveOptions().DocWndPlacement, doc.FileName);
    docwindow::TDocForm* form = docwindow::DocFormOf(doc);
    // A maximised or minimised window keeps its state; the placement is that of a normal window.
    if (!placement || !form || form->WindowState() != platform::wsNormal)
        return;
    host::TRect area{};
    if (TDocumentsWindow* main = DocumentsWindow(); main && main->Form().ClientWindow() != host::NullHwnd)
        host::GetClientRect(main->Form().ClientWindow(), area);
    // A window left where the document area no longer reaches (a smaller screen) is brought back.
    const host::TRect rect = area.IsEmpty() ? *placement : KeepInside(*placement, area);
    form->SetBoundsRect(rect);
}

// ---------------------------------------------------------------------------------------------
// The project commands

static constexpr const char* ProjectFilter = "Projet de documents (*.cvdp)|*.cvdp";

/// Runs one of the project dialogs on `path`; a saved name without extension takes ".cvdp".
static bool AskProjectPath(platform::TOpenDialog& dialog, const char* title, std::u16string& path)
{
    dialog.Title = title;
    dialog.Filter = ProjectFilter;
    dialog.FilterIndex = 1;
    dialog.FileName = path;
    if (!dialog.Execute() || dialog.FileName.empty())
        return false;
    path = dialog.FileName;
    return true;
}

bool AskOpenProjectPath(std::u16string& path)
{
    platform::TOpenDialog dialog(nullptr);
    dialog.Options |= platform::openoption::ofFileMustExist;
    return AskProjectPath(dialog, "Ouvrir un projet de documents", path);
}

bool AskSaveProjectPath(std::u16string& path)
{
    platform::TSaveDialog dialog(nullptr);
    dialog.Options |= platform::openoption::ofOverwritePrompt;
    if (!AskProjectPath(dialog, "Enregistrer le projet de documents sous...", path))
        return false;
    const size_t slash = path.rfind(u'/');
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        path += u".cvdp";
    return true;
}

bool SaveProjectDocuments(TDocDispatcher& dispatcher, bool withCollector)
{
    for (TDoc* doc : std::vector<TDoc*>(dispatcher.OpenDocuments())) {
        if (!withCollector && doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument))
            continue;
        if (dispatcher.IsOpen(*doc) && doc->NeedsSaving() &&
            files::SaveCommand(*doc) != files::CommandResult::Saved)
            return false;
    }
    const TDocProject* project = dispatcher.Project();
    return !project || project->WriteFile(dispatcher);
}

bool SaveProjectAs(TDocDispatcher& dispatcher, const std::u16string& path)
{
    if (!dispatcher.Project())
        return false;
    if (dispatcher.Project()->Path() != path)
        dispatcher.SetProject(std::make_unique<TDocProject>(path));
    return SaveProjectDocuments(dispatcher, false);
}

bool CloseProject(TDocDispatcher& dispatcher, bool closeDocuments)
{
    const TDocProject* project = dispatcher.Project();
    if (!project)
        return true;
    const platform::ModalResult answer = platform::ShowMessageBoxFmtW(
        "Voulez-vous enregistrer le projet de documents actif \"%s\" avant de le fermer ?",
        project->DisplayName(), platform::TMessageKind::Confirmation,
        platform::MessageButtons::Yes | platform::MessageButtons::No | platform::MessageButtons::Cancel);
    if (answer != platform::ModalResult::Yes && answer != platform::ModalResult::No)
        return false;
    if (answer == platform::ModalResult::Yes && !SaveProjectDocuments(dispatcher, true))
        return false;
    if (closeDocuments) {
        // Each document is asked first (its own save question when No left it modified): one
        // refusal keeps the project and every document.
        std::vector<TDoc*> closing;
        for (TDoc* doc : dispatcher.OpenDocuments())
            if (!doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument))
                closing.push_back(doc);
        for (TDoc* doc : closing)
            if (!MayCloseDocument(*doc))
                return false;
        dispatcher.SetProject(nullptr);
        for (auto it = closing.rbegin(); it != closing.rend(); ++it)
            if (dispatcher.IsOpen(**it))
                dispatcher.CloseDocument(*it, true);
    } else {
        dispatcher.SetProject(nullptr);
    }
    RequestUIUpdate();
    return true;
}

bool NewProject(TDocDispatcher& dispatcher, const std::u16string& path)
{
    if (!CloseProject(dispatcher, true) || dispatcher.Project())
        return false;
    dispatcher.SetProject(std::make_unique<TDocProject>(path));
    RequestUIUpdate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Recovery copies

/// Whether another running copy holds the recovery copy (its lock), without keeping a lock here.
static bool HeldByAnotherCopy(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return false;
    return errno == EAGAIN || errno == EACCES;
}

/// Adds the unheld recovery copies of a folder; deletes the empty ones.
static void FindRecoveryCopiesIn(const std::u16string& folder, std::vector<std::u16string>& copies)
{
    DIR* dir = ::opendir(host::Utf16ToUtf8(folder).c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".cvb") != 0 || name[0] == '.')
            continue;
        const std::string path = host::Utf16ToUtf8(folder) + name;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info;
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        const bool held = !regular || HeldByAnotherCopy(fd);
        if (!held && info.st_size == 0)
            ::unlink(path.c_str());
        else if (!held)
            copies.push_back(host::Utf8ToUtf16(path));
        ::close(fd);
    }
    ::closedir(dir);
}

std::vector<std::u16string> FindRecoveryCopies()
{
    std::vector<std::u16string> copies;
    const std::u16string folder = platform::GetTempFolder();
    FindRecoveryCopiesIn(folder, copies);
    // Copies a portable run left on this computer when its medium went away.
    if (platform::LocalTempFolder() != folder)
        FindRecoveryCopiesIn(platform::LocalTempFolder(), copies);
    std::sort(copies.begin(), copies.end());
    return copies;
}

bool TDocDispatcher::HasRecoveryCopies()
{
    m_recoveryCopies = FindRecoveryCopies();
    return !m_recoveryCopies.empty();
}

void OfferFoundRecoveryCopies(TDocDispatcher& dispatcher)
{
    std::vector<std::u16string> copies = dispatcher.RecoveryCopies();
    if (copies.empty())
        return;
    PlaySoundEvent(TSoundId::BackupsFound);
    // The question's own sounds stay quiet: the event above announced it.
    platform::ModalResult answer;
    {
        TQuietSounds quiet;
        UpdateUINow();
        answer = platform::AskConfirmation(
            platform::FormatMessageInt(
                "Corvalen a trouvé des copies de secours de documents (%d). Voulez-vous "
                "récupérer ces documents ?",
                int64_t(copies.size())),
            platform::TMessageKind::Confirmation, 4);
    }
    if (answer == platform::ModalResult::Yes) {
        bool lastOpened = false;
        for (const std::u16string& copy : copies)
            lastOpened = dispatcher.OpenDocument(copy, model::DocFormat::Detect, OpenFlag::RecoveryCopy);
        if (lastOpened)
            PlaySoundEvent(TSoundId::BackupsRestored);
    } else if (answer == platform::ModalResult::No) {
        // Only a plain No gives the copies up: closing the question keeps them for the next start.
        for (const std::u16string& copy : copies)
            ::unlink(host::Utf16ToUtf8(copy).c_str());
    }
}

} // namespace shell
