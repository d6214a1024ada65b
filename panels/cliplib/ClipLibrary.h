#pragma once

// The collections of inserts: a tree of folders on disk whose files (the clips) are put into
// documents. The tree is scanned again on request; a rescan that finds only file changes keeps the
// folder objects, so that what points at them (the inserts page's tree) stays valid.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace panels::cliplib {

/// The name the library's root folder shows.
extern const char16_t* const RootFolderName;
/// The three top-level folders with a meaning of their own.
extern const char16_t* const ImagesFolderName;
extern const char16_t* const SymbolsFolderName;
extern const char16_t* const TablesFolderName;
/// Folders deeper than this below the root are not scanned.
constexpr int32_t MaxScanDepth = 32;

/// What tells a changed file: its last write (nanoseconds of the file clock) and its size.
struct TClipStamp {
    int64_t Time = 0;
    uint64_t Size = 0;
    friend bool operator==(const TClipStamp&, const TClipStamp&) = default;
};

/// The stamp of a file on disk now; a zero stamp when it cannot be read.
TClipStamp ReadClipStamp(std::u16string_view path);

struct TClipFile {
    /// The name with its extension, no folder.
    std::u16string Name;
    TClipStamp Stamp;
};

/// One folder of the library and what lies in it.
class TClipLibFolder {
public:
    explicit TClipLibFolder(TClipLibFolder* parent = nullptr) : Parent(parent) {}
    TClipLibFolder(const TClipLibFolder&) = delete;
    TClipLibFolder& operator=(const TClipLibFolder&) = delete;

    /// Fills the folder from disk (`path` with or without its final slash): its clips and, below
    /// `MaxScanDepth`, its subfolders. Hidden entries (a dot name), links to folders and anything
    /// that is neither a file nor a folder are left out; a folder that cannot be listed is empty.
    /// The root (no parent) first makes its "Images" folder.
    void Scan(std::u16string_view path, int32_t depth = 0);

    /// The full path of one of its clips.
    std::u16string ClipPath(size_t index) const { return Path + Files[index].Name; }
    int32_t Depth() const;

    std::u16string Name;
    /// The full path, ending with a slash.
    std::u16string Path;
    TClipLibFolder* Parent = nullptr;
    std::vector<std::unique_ptr<TClipLibFolder>> Subfolders;
    /// In the order of their names.
    std::vector<TClipFile> Files;
};

/// How much of a clip folder's tree changed, in increasing order.
enum class TClipChange : uint8_t {
    None = 0,
    /// Only files or their stamps.
    Files = 1,
    /// The folder structure (names compared exactly), or the first scan.
    Structure = 2,
};

/// What differs between two scans of a folder.
TClipChange CompareClipFolders(const TClipLibFolder& fresh, const TClipLibFolder& kept);
/// Moves every fresh folder's file list into the kept folder at the same place (same structure).
void TakeOverClipFileLists(TClipLibFolder& fresh, TClipLibFolder& kept);
/// The folder at or below `folder` whose path is `path` (exact, with its final slash); nullptr.
TClipLibFolder* FindClipFolder(TClipLibFolder* folder, std::u16string_view path);
/// The folder is the top-level folder `name` or lies below it (the root is in none).
bool IsInTopClipFolder(const TClipLibFolder* folder, std::u16string_view name);
bool IsInImagesFolder(const TClipLibFolder* folder);
bool IsInSymbolsFolder(const TClipLibFolder* folder);
bool IsInTablesFolder(const TClipLibFolder* folder);

/// A clip's file name without its extension.
std::u16string ClipTitle(std::u16string_view fileName);
/// The clip is read as a picture (by its extension, any case).
bool IsPictureClip(std::u16string_view path);
/// The clip is a document the loader reads (by its extension, any case).
bool IsDocumentClip(std::u16string_view path);

/// What the clip pop-up lists.
enum class TClipMatchKind : uint8_t { Clips = 1, Folders = 2, CurrentFolder = 3 };

struct TClipMatch {
    /// A clip's full path, or a folder's path ending with a slash.
    std::u16string Path;
    TClipLibFolder* Folder = nullptr;
};
/// Appends the entries of `folder` and its subfolders that start with `text` (case ignored): the
/// folders by name, or the clips by their name without extension. `CurrentFolder` looks at `folder`
/// alone, where an empty text matches every clip.
void CollectClipMatches(TClipLibFolder& folder, std::u16string_view text, TClipMatchKind kind,
                        std::vector<TClipMatch>& out);

/// The library: its folder and the tree scanned from it.
class TClipLibrary {
public:
    /// `folder` ends with a slash.
    explicit TClipLibrary(std::u16string folder) : m_folder(std::move(folder)) {}
    const std::u16string& Folder() const { return m_folder; }
    /// nullptr before the first scan.
    TClipLibFolder* Root() const { return m_root.get(); }
    /// Scans again: on a change of files the folder objects stay, on a change of the structure (or
    /// the first scan) the tree is new. A change drops the outdated thumbnails.
    TClipChange Rescan();

private:
    std::u16string m_folder;
    std::unique_ptr<TClipLibFolder> m_root;
};

/// The program's library, made on first use in the collections folder of the options.
TClipLibrary& ClipLibrary();
bool ClipLibraryMade();
/// Makes the library anew in another folder (tests).
void ResetClipLibrary(std::u16string folder);

/// The library changed on disk: the inserts page rescans at its next refresh; `rebuildTree` also
/// rebuilds its folder tree when the rescan finds nothing new (someone else rescanned).
void SetClipLibraryChanged(bool rebuildTree = false);
bool ClipLibraryChanged();
bool ClipTreeRebuildAsked();
void ClearClipLibraryMarks();

} // namespace panels::cliplib
