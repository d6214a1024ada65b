#pragma once

// The save dispatcher: writes a document or a range of it, to its file or to a
// memory block, through the writer of a format.

#include "files/SaveContext.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
class TDoc;
struct TDocRange;
} // namespace model

namespace files {

/// Writes what the options ask. A file target replaces the document's file
/// (its FileName) atomically: after any failure the old file is as it was. A
/// failure carries its reason; the writer or the dispatcher has told the user.
host::TStatus SaveDocument(model::TDoc& doc, const TDocSavingOptions& options);

/// Options for the whole main text in the document's format, to its file.
void InitFileSavingOptions(const model::TDoc& doc, TDocSavingOptions& out);
/// The progress message of a save: a backup, a recovery copy or the document itself.
std::u16string SaveProgressMessage(const model::TDoc& doc, const TDocSavingOptions& options);

/// True when the caller must choose another format: the format cannot be
/// written, or it would lose formatting and the user answered No. `range` is
/// nullptr for the whole document.
bool CheckFormatLoss(model::TDoc& doc, const model::TDocRange* range, model::DocFormat format);

/// The plain-text writer (format 6).
host::TStatus WritePlainText(TSaveContext& context);
/// A file name in double quotes, as the save messages show it.
std::string QuotedName(std::u16string_view name);

} // namespace files
