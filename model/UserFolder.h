#pragma once

#include <string>
#include <string_view>

/// The program's user folder as read at start-up ("" until then: the default).
const std::u16string& UserFolder();

/// The path, or when it is empty the documents folder's "Corvalen" subfolder.
std::u16string ResolveUserFolder(std::u16string_view path);

/// At start-up: reads the user folder from the system data, and when a new one
/// was requested (and no other copy of the program runs) offers to leave,
/// copy or move the files, then makes the new folder current. A folder is
/// never copied into itself; sources are deleted only after their copies were
/// checked; on any failure the old folder stays.
void RelocateUserFolder();
