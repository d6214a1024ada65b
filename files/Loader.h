#pragma once

// Loading documents: opening the file, detecting the format, running the reader
// of that format, the passes after it, and placing the caret and the zoom.

#include "host/base/TResult.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <string>

namespace model {
class TDoc;
class TFileServices;
struct TDocOpeningOptions;
} // namespace model

namespace files {

class TLoadContext;

/// Loads a file or a memory block into an empty document (made by
/// CreateDocWithWindow or CreateDocWithoutWindow). The options say where the
/// bytes are and in which format (a code above 6 asks a file's format to be
/// detected); afterwards they hold the format read (-1 when the load was
/// abandoned) and the count of main-text paragraphs read. An error with its
/// reason when nothing was loaded: the loader has told the user why, and the
/// caller frees the document, which may be partly filled.
host::TStatus LoadDocument(model::TDoc& doc, model::TDocOpeningOptions& options);

/// The loader as the model's registry holds it.
model::TFileServices& FileServices();

/// The format the read window's bytes are in: the first of RTF, DOCX, COD,
/// DOC, OpenDocument and Write whose test passes, else plain text.
model::DocFormat DetectFileFormat(TLoadContext& context);
/// True when the bytes pass the test of that format (plain text and any format after it pass).
bool TestFileFormat(model::DocFormat format, TLoadContext& context);

/// The first window holds bytes that are no text: NULs (but for those of 16-bit text), a ZIP
/// record or a compound file's signature anywhere in it, or, in a file named as a Word document,
/// a control character among its first 512 bytes. Such a file is never read as plain text.
bool HoldsBinaryBytes(const TLoadContext& context);

/// The reader of the plain-text format: lines become paragraphs.
host::TStatus ReadPlainText(TLoadContext& context);

} // namespace files
