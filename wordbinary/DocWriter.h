#pragma once

namespace files {
class TSaveContext;
}

namespace wordbinary {

/// Writes the save context's document, or its range, as a Word 97-2003 file through
/// the context's output; 0 when written, 2 when not. Shows no message.
int WriteDocument(files::TSaveContext& context);

} // namespace wordbinary
