/*
 * Reads the clip folder from disk into a tree of folders and files, and answers questions about
 * that tree. Rescan builds a fresh tree, CompareClipFolders grades how it differs from the kept
 * one, and the grade decides whether nothing, the file lists or the whole tree is replaced. Folder
 * objects survive a change of files, so pointers to them hold until the structure changes or the
 * library is reset. One shared library is made on first use, beside two marks that callers set,
 * read and clear.
 */
#include "panels/cliplib/ClipLibrary.h"

#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "panels/cliplib/ClipCaches.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace panels::cliplib {

namespace fs = std::filesystem;

// Used as the root's Name whatever its directory is called on disk.
const char16_t* const RootFolderName = u"Collections d'inserts";
// Scan creates this folder under the root. Like the two names below, it is matched without regard
// to case.
const char16_t* const ImagesFolderName = u"Images";
const char16_t* const SymbolsFolderName = u"Symboles";
const char16_t* const TablesFolderName = u"Tableaux";

namespace {

fs::path ToPath(std::u16string_view path)
{
    return fs::path(host::Utf16ToUtf8(path));
}

/// The user locale's string sort, ties broken by the code units so that the order is total.
bool LocaleLess(const std::u16string& a, const std::u16string& b)
{
    const int order = host::CompareLocaleText(a, b, host::TCaseRule::Significant);
    // Names the locale ranks as equal would otherwise keep the order the disk gave them.
    // CompareClipFolders pairs entries by index and could then report a change where there was
    // none.
    return order != 0 ? order < 0 : a < b;
}

// An empty `start` matches every text, so an empty search lists everything of its kind.
bool StartsIgnoringCase(std::u16string_view text, std::u16string_view start)
{
    if (start.size() > text.size())
        return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (host::ToLowerChar(text[i]) != host::ToLowerChar(start[i]))
            return false;
    return true;
}

// The dot is included and must follow the last slash: "Photo.JPG" gives ".jpg", "/lib.d/readme"
// gives an empty string.
std::u16string LowerExtension(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    const size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return {};
    std::u16string extension(path.substr(dot));
    for (char16_t& c : extension)
        c = host::ToLowerChar(c);
    return extension;
}

struct TMarks {
    // True from the start, so that a library not yet scanned counts as changed.
    bool Changed = true;
    bool Rebuild = false;
};

TMarks& Marks()
{
    static TMarks marks;
    return marks;
}

// Gives access to the pointer itself, so ClipLibraryMade can test it without creating a library
// and ResetClipLibrary can replace it.
std::unique_ptr<TClipLibrary>& Library()
{
    static std::unique_ptr<TClipLibrary> library;
    return library;
}

} // namespace

TClipStamp ReadClipStamp(std::u16string_view path)
{
    // The error_code overloads report failure without throwing. Time and size are read separately,
    // and one that fails keeps its default value.
    std::error_code error;
    const fs::path file = ToPath(path);
    TClipStamp stamp;
    const auto time = fs::last_write_time(file, error);
    if (!error)
        stamp.Time = int64_t(time.time_since_epoch().count());
    const auto size = fs::file_size(file, error);
    if (!error)
        stamp.Size = size;
    return stamp;
}

int32_t TClipLibFolder::Depth() const
{
    int32_t depth = 0;
    // Counts the parents: 0 for the root, 1 for a folder directly in it.
    for (const TClipLibFolder* folder = Parent; folder; folder = folder->Parent)
        ++depth;
    return depth;
}

void TClipLibFolder::Scan(std::u16string_view path, int32_t depth)
{
    Subfolders.clear();
    Files.clear();
    std::u16string folder(path);
    // "/home/a//" becomes "/home/a", which gives the Name "a" and the Path "/home/a/". The size
    // test keeps a lone "/" from being emptied.
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    std::error_code error;
    // Creates the root directory as well when it is missing. A failure is not reported here; the
    // listing below then finds what it can.
    if (!Parent)
        fs::create_directories(ToPath(folder + u"/" + ImagesFolderName), error);
    const size_t slash = folder.find_last_of(u'/');
    Name = slash == std::u16string::npos ? folder : folder.substr(slash + 1);
    if (!Parent)
        Name = RootFolderName;
    // The closing slash is part of Path: file names are appended to it directly, and
    // FindClipFolder compares against it.
    Path = folder + u"/";

    std::vector<std::pair<std::u16string, std::unique_ptr<TClipLibFolder>>> subfolders;
    fs::directory_iterator it(ToPath(Path), fs::directory_options::skip_permission_denied, error);
    // Advancing with an error code ends the loop on failure and keeps the entries read so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::u16string name = host::Utf8ToUtf16(entry.path().filename().string());
        if (name.empty() || name.front() == u'.')
            continue;
        std::error_code statError;
        // Links to folders are never followed: a loop of them would never end.
        const fs::file_status own = entry.symlink_status(statError);
        if (statError)
            continue;
        // Links to files are accepted by what they point to. A link whose target is gone is
        // neither folder nor file and is left out.
        const fs::file_status target = fs::is_symlink(own) ? entry.status(statError) : own;
        if (statError)
            continue;
        if (fs::is_directory(target)) {
            if (fs::is_symlink(own) || depth >= MaxScanDepth)
                continue;
            // The new folder keeps a raw pointer to this one as its Parent. Holding folders by
            // unique_ptr keeps their addresses fixed while the lists are sorted and moved.
            auto sub = std::make_unique<TClipLibFolder>(this);
            sub->Scan(Path + name, depth + 1);
            subfolders.emplace_back(name, std::move(sub));
        } else if (fs::is_regular_file(target)) {
            Files.push_back({name, ReadClipStamp(Path + name)});
        }
    }
    // Sorting gives both lists an order that does not depend on the disk, which the comparison by
    // index relies on.
    std::stable_sort(subfolders.begin(), subfolders.end(),
                     [](const auto& a, const auto& b) { return LocaleLess(a.first, b.first); });
    for (auto& [name, sub] : subfolders)
        Subfolders.push_back(std::move(sub));
    std::stable_sort(Files.begin(), Files.end(),
                     [](const TClipFile& a, const TClipFile& b) { return LocaleLess(a.Name, b.Name); });
}

TClipChange CompareClipFolders(const TClipLibFolder& fresh, const TClipLibFolder& kept)
{
    if (fresh.Name != kept.Name || fresh.Subfolders.size() != kept.Subfolders.size())
        return TClipChange::Structure;
    TClipChange result = TClipChange::None;
    // Subfolders are examined before this folder's files, so a Structure change deeper down is
    // found even when the files here differ as well.
    for (size_t i = fresh.Subfolders.size(); i-- > 0;) {
        const TClipChange sub = CompareClipFolders(*fresh.Subfolders[i], *kept.Subfolders[i]);
        if (sub == TClipChange::Structure)
            return TClipChange::Structure;
        // Needs the enumerators of TClipChange to rise in weight, with None below Files.
        result = std::max(result, sub);
    }
    if (fresh.Files.size() != kept.Files.size())
        return TClipChange::Files;
    // The counts match at this point, so the index is valid in both lists. A file with the same
    // name but another stamp also counts as changed.
    for (size_t i = 0; i < fresh.Files.size(); ++i)
        if (fresh.Files[i].Name != kept.Files[i].Name || !(fresh.Files[i].Stamp == kept.Files[i].Stamp))
            return TClipChange::Files;
    return result;
}

// Meant for two trees of the same shape, as Rescan ensures by calling it for TClipChange::Files
// alone. The kept folder objects stay, and just their file lists are exchanged.
void TakeOverClipFileLists(TClipLibFolder& fresh, TClipLibFolder& kept)
{
    kept.Files = std::move(fresh.Files);
    fresh.Files.clear();
    const size_t count = std::min(fresh.Subfolders.size(), kept.Subfolders.size());
    for (size_t i = 0; i < count; ++i)
        TakeOverClipFileLists(*fresh.Subfolders[i], *kept.Subfolders[i]);
}

TClipLibFolder* FindClipFolder(TClipLibFolder* folder, std::u16string_view path)
{
    if (!folder)
        return nullptr;
    // An exact comparison: case and the closing slash must match.
    if (folder->Path == path)
        return folder;
    for (size_t i = folder->Subfolders.size(); i-- > 0;)
        if (TClipLibFolder* found = FindClipFolder(folder->Subfolders[i].get(), path))
            return found;
    return nullptr;
}

bool IsInTopClipFolder(const TClipLibFolder* folder, std::u16string_view name)
{
    if (!folder || !folder->Parent)
        return false;
    // Climbs to the folder directly under the root, so a clip folder at Images/Fleurs/Roses is
    // judged by "Images". The root itself was turned away above.
    while (folder->Parent->Parent)
        folder = folder->Parent;
    // Equal lengths turn the prefix test into equality without regard to case.
    return folder->Name.size() == name.size() && StartsIgnoringCase(folder->Name, name);
}

bool IsInImagesFolder(const TClipLibFolder* folder)
{
    return IsInTopClipFolder(folder, ImagesFolderName);
}

bool IsInSymbolsFolder(const TClipLibFolder* folder)
{
    return IsInTopClipFolder(folder, SymbolsFolderName);
}

bool IsInTablesFolder(const TClipLibFolder* folder)
{
    return IsInTopClipFolder(folder, TablesFolderName);
}

std::u16string ClipTitle(std::u16string_view fileName)
{
    const size_t slash = fileName.find_last_of(u'/');
    if (slash != std::u16string_view::npos)
        fileName = fileName.substr(slash + 1);
    const size_t dot = fileName.find_last_of(u'.');
    // Cuts at the last dot, so "Logo.v2.png" gives "Logo.v2"; a name whose one dot comes first,
    // such as ".profile", stays whole.
    return std::u16string(dot == std::u16string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

bool IsPictureClip(std::u16string_view path)
{
    // Entries must be in lower case with their dot, because they are compared with the result of
    // LowerExtension.
    static constexpr std::u16string_view pictures[] = {u".bmp",  u".emf", u".wmf", u".jpg",
                                                       u".jpeg", u".gif", u".png", u".svg"};
    const std::u16string extension = LowerExtension(path);
    return std::find(std::begin(pictures), std::end(pictures), extension) != std::end(pictures);
}

bool IsDocumentClip(std::u16string_view path)
{
    // GetThumbnail and ShowClipFullSize load a file as a document just when its extension is here,
    // so a new entry also opens that type to the loader.
    static constexpr std::u16string_view documents[] = {u".rtf", u".doc", u".docx", u".odt",
                                                        u".cod", u".wri", u".txt"};
    const std::u16string extension = LowerExtension(path);
    return std::find(std::begin(documents), std::end(documents), extension) != std::end(documents);
}

// Appends to `out` without clearing it, a folder's own matches before those of its subfolders. The
// matches hold pointers into the tree and must not outlive it.
void CollectClipMatches(TClipLibFolder& folder, std::u16string_view text, TClipMatchKind kind,
                        std::vector<TClipMatch>& out)
{
    switch (kind) {
    case TClipMatchKind::Folders:
        // The root has no Parent and is not offered as a match.
        if (folder.Parent && StartsIgnoringCase(folder.Name, text))
            out.push_back({folder.Path, &folder});
        break;
    case TClipMatchKind::Clips:
    case TClipMatchKind::CurrentFolder:
        for (size_t i = 0; i < folder.Files.size(); ++i)
            if (StartsIgnoringCase(ClipTitle(folder.Files[i].Name), text))
                out.push_back({folder.ClipPath(i), &folder});
        break;
    }
    if (kind == TClipMatchKind::CurrentFolder)
        return;
    for (const auto& sub : folder.Subfolders)
        CollectClipMatches(*sub, text, kind, out);
}

TClipChange TClipLibrary::Rescan()
{
    auto fresh = std::make_unique<TClipLibFolder>();
    fresh->Scan(m_folder);
    // Stays Structure on the first scan, when there is no earlier tree to compare with.
    TClipChange result = TClipChange::Structure;
    if (!m_root) {
        m_root = std::move(fresh);
    } else {
        result = CompareClipFolders(*fresh, *m_root);
        if (result == TClipChange::Files)
            TakeOverClipFileLists(*fresh, *m_root);
        else if (result == TClipChange::Structure)
            m_root = std::move(fresh);
    }
    // Must follow the update of m_root, whose stamps Validate compares with those of the
    // thumbnails.
    if (result != TClipChange::None)
        PreviewCache().Validate(*m_root);
    return result;
}

TClipLibrary& ClipLibrary()
{
    std::unique_ptr<TClipLibrary>& library = Library();
    // The folder is taken from the options on this first call; a later change of folder has to go
    // through ResetClipLibrary.
    if (!library)
        library = std::make_unique<TClipLibrary>(platform::ClipLibraryOptions().ClipFolder);
    return *library;
}

bool ClipLibraryMade()
{
    return Library() != nullptr;
}

void ResetClipLibrary(std::u16string folder)
{
    // The old library and its tree are destroyed here, so references and folder pointers obtained
    // earlier become invalid.
    Library() = std::make_unique<TClipLibrary>(std::move(folder));
    // Back to the defaults, which means changed but with no rebuild asked.
    Marks() = {};
}

void SetClipLibraryChanged(bool rebuildTree)
{
    Marks().Changed = true;
    // Once asked for, a rebuild stays asked for: a later call with false does not cancel it before
    // ClearClipLibraryMarks.
    Marks().Rebuild = Marks().Rebuild || rebuildTree;
}

bool ClipLibraryChanged()
{
    return Marks().Changed;
}

bool ClipTreeRebuildAsked()
{
    return Marks().Rebuild;
}

void ClearClipLibraryMarks()
{
    // Both values are written out because an empty initialiser would set Changed to true.
    Marks() = {false, false};
}

} // namespace panels::cliplib
