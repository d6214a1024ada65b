#pragma once

// The save dispatcher: writes a document or a range of it, to its file or to a
// memory block, through the writer of a format.

#include "files/SaveContext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
class TDoc;
struct TDocRange;
} // namespace model

namespace files {

/// Results of writers and of SaveDocument.
namespace SaveResult {
enum : int { Saved = 0, Failed = 2 };
}

/// Writes what the options ask. A file target replaces the document's file
/// (its FileName) atomically: after any failure the old file is as it was. 0 on
/// success, 2 after a failure the writer or the dispatcher has reported.
int SaveDocument(model::TDoc& doc, const TDocSavingOptions& options);

/// Options for the whole main text in the document's format, to its file.
void InitFileSavingOptions(const model::TDoc& doc, TDocSavingOptions& out);
/// The progress message of a save: a backup, a recovery copy or the document itself.
std::u16string SaveProgressMessage(const model::TDoc& doc, const TDocSavingOptions& options);

/// True when the caller must choose another format: the format cannot be
/// written, or it would lose formatting and the user answered No. `range` is
/// nullptr for the whole document.
bool CheckFormatLoss(model::TDoc& doc, const model::TDocRange* range, int32_t format);

/// The plain-text writer (format 6): 0 or 2.
int WritePlainText(TSaveContext& context);
/// A file name in double quotes, as the save messages show it.
std::string QuotedName(std::u16string_view name);

} // namespace files
