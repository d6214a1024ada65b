#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// True when a file name matches a mask of '*' and '?' (case ignored). A mask
/// that does not end in '*' also needs the same extension, so "*.doc" does not
/// match "a.docx"; "*" and "*.*" match every name.
bool MatchesFileMask(std::u16string_view fileName, std::u16string_view mask);

/// Appends the full names of the files under `folder` (and its subfolders) that
/// match the mask, each folder's subfolders before its own files, names in
/// order; with `addLeafFolders`, also each subfolder that holds neither a
/// subfolder nor a matching file.
void ListFilesRecursive(std::u16string_view folder, std::u16string_view mask,
                        std::vector<std::u16string>& list, bool addLeafFolders);
/// Every file and subfolder, then the folder itself; what the system refuses is skipped.
void DeleteFolderTree(std::u16string_view folder);
/// Removes each direct subfolder that is empty.
void RemoveEmptySubfolders(std::u16string_view folder);
/// Moves a file or folder to the user's trash.
bool DeleteToRecycleBin(std::u16string_view path);

/// Copies the tree under `source` into `destination` (created when missing). A
/// file whose target exists is skipped unless `overwrite`. A file that cannot be
/// copied asks "Impossible de créer le fichier ..." with Réessayer and Annuler.
/// With `move`, and unless the user cancelled, the source files that were copied
/// are deleted and the source subfolders left empty removed; the source folder
/// itself stays. False when the user cancelled.
bool CopyFolderTree(std::u16string_view source, std::u16string_view destination, bool overwrite, bool move);

/// A folder the program may take as one of its own folders (the backups): an absolute path that
/// is not the root, the home folder or a system folder (/proc, /sys, /dev, /usr, /etc and what
/// lies under them), and that can be written (or made) there.
bool IsAllowedFolder(std::u16string_view folder);

/// Bytes the tree takes on disk: each file's size rounded up to the allocation unit.
uint64_t FolderSizeOnDisk(std::u16string_view folder);
/// Bytes of one allocation unit of the folder's file system.
uint32_t DriveClusterSize(std::u16string_view folder);
/// `FormatByteSize` of the tree's size on disk.
std::u16string FolderSizeText(std::u16string_view folder);

} // namespace platform
