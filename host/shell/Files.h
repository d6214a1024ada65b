#pragma once

#include "host/base/TResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Replaces a file's whole content through a temporary file in the same folder,
/// flushed to the disk and renamed over the file: a failure leaves the old file
/// as it was, and no temporary file behind. A replaced file keeps its mode; a
/// symbolic link stays and the file it names is replaced.
TStatus ReplaceFileContents(const std::string& path, std::string_view bytes);

/// The whole content of a file; nullopt when it cannot be opened or read (a
/// folder included).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
/// The same bytes in a string.
std::optional<std::string> ReadFileString(const std::string& path);

/// True when both files can be read and hold the same bytes.
bool SameFileContents(const std::string& first, const std::string& second);

/// True when a file of that name can be made: it is made (exclusively, owner-only)
/// and removed again.
bool CanCreateFile(const std::string& path);

/// Makes a new folder, owner-only; false when the name exists or the folder cannot be made.
bool MakeNewPrivateFolder(const std::string& path);

/// Writes bytes to a new or emptied file that only its owner may read and write;
/// a symbolic link in the last place is refused.
TStatus WritePrivateFile(const std::string& path, const uint8_t* data, size_t size);
/// Gives a file a new name in place; false, with nothing changed, when the new name is taken
/// (an existing file is never replaced) or the rename fails.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
/// Removes a file (never a folder); false when it was not there or stays.
bool RemoveFile(const std::string& path);
/// Opens a file for reading (closed on exec); -1 when it cannot be opened or is no regular file.
int OpenForReading(const std::string& path);
/// The whole content of an open file from its start; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadDescriptorBytes(int fileDescriptor);
void CloseDescriptor(int fileDescriptor);

/// Sets the position of an open file descriptor to its start.
bool RewindFileDescriptor(int fileDescriptor);

/// The process's identifier.
int ProcessId();

} // namespace host
