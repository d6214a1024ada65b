#pragma once

// The Word binary formats as the files library calls them: the DOC and Write
// readers and the DOC writer.

namespace files {
class TWordBinaryFormats;
}

namespace wordbinary {

/// The service the program installs in the files registry.
files::TWordBinaryFormats& WordBinaryFormatsService();

} // namespace wordbinary
