#pragma once

// The file formats as the loader and the saver handle them, one row each in the order of their
// codes: the test that recognises a file in the format, its reader and its writer. Names,
// extensions and the formats the interface offers for saving are `model::FileFormats()`; a format
// has a writer here exactly when that table calls it saveable.

#include "host/base/TResult.h"
#include "model/DocTypes.h"

#include <span>

namespace files {

class TLoadContext;
class TSaveContext;

/// What reads and writes one file format.
struct TFileFormatHandlers {
    model::DocFormat Format;
    /// The read window's first bytes are in this format.
    bool (*Sniff)(TLoadContext& context);
    host::TStatus (*Read)(TLoadContext& context);
    /// nullptr: the program does not save in this format.
    host::TStatus (*Write)(TSaveContext& context);
};

/// Every file format, Rtf to PlainText.
std::span<const TFileFormatHandlers> FileFormatHandlers();
/// The row of a file format; nullptr for any other format.
const TFileFormatHandlers* HandlersOf(model::DocFormat format);
/// Runs the writer of the save's format; an error when the format has none (the user has been told).
host::TStatus RunWriter(model::DocFormat format, TSaveContext& context);

} // namespace files
