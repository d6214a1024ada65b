#pragma once

// The save commands: Save, Save As, Save a Copy, Save as Template, writing to
// another file and the recovery copy. Each says whether it saved, was cancelled
// (or had nothing to do) or failed.

#include "host/base/TResult.h"

#include <cstdint>
#include <string>

namespace model {
class TDoc;
}

namespace files {

/// How a save command ended.
enum class CommandResult : int { Saved = 0, Cancelled = 1, Failed = 2 };

/// Saves the document to its own file (Save As with the dialog when it has none,
/// is read-only or cannot keep its format).
CommandResult SaveCommand(model::TDoc& doc);
/// Saves under a new name, from the save dialog or given.
CommandResult SaveAsCommand(model::TDoc& doc, const std::u16string& fileName, bool withDialog);
/// Writes a copy in a chosen file and format; the document keeps its own.
CommandResult SaveCopyCommand(model::TDoc& doc);
/// Writes a copy into the templates folder.
CommandResult SaveAsTemplateCommand(model::TDoc& doc);
/// Writes the whole document to another file in its format without changing
/// it: the result of the writer. Option 1 writes HTML.
host::TStatus WriteToFile(model::TDoc& doc, const std::u16string& fileName, uint32_t options);
/// Writes the document's recovery copy (".cvb" in the temporary folder); true
/// when one was written.
bool WriteRecoveryCopy(model::TDoc& doc);
/// The document's recovery file, empty when it has none.
std::u16string RecoveryFileOf(const model::TDoc& doc);
/// The file name with its extension (after the last dot of its last part) replaced, or added.
std::u16string WithExtension(std::u16string name, std::u16string_view extension);
/// A document restored from a recovery copy keeps that file as its own recovery
/// copy: later copies rewrite it, and it goes when the document goes.
void AdoptRecoveryFile(const model::TDoc& doc, const std::u16string& file);
/// The document goes: its recovery copy is deleted, or with `keepFile` only let go (it stays for the
/// next start, as when the program's medium went away).
void ReleaseRecoveryFile(model::TDoc& doc, bool keepFile = false);

/// Another open document has this name: the user is told that two documents cannot be saved
/// under one name, and the answer is true.
bool RefusedAsOpenElsewhere(const model::TDoc& doc, const std::u16string& name);

/// Asks the password of a save in the encrypted format and keeps its key in the document; false
/// when the user cancels.
bool AskEncryptionKeyForSaving(model::TDoc& doc);

/// Remembers the identity of the document's file (device, inode, size, time)
/// after a load or a save; Save asks before it writes over a file that another
/// program changed since.
void RecordFileIdentity(const model::TDoc& doc);
/// A document made new has no file of its own yet.
void MarkUntitled(const model::TDoc& doc, bool untitled);

} // namespace files
