#pragma once

namespace files {
class TSaveContext;
}

namespace packages {

/// Writes the range of a save as a DOCX package through the save's output
/// (the document's file, replaced atomically, or a memory block). 0 on
/// success, 2 when the package could not be written. The document is not
/// changed.
int WriteDocxPackage(files::TSaveContext& context);

} // namespace packages
