#pragma once

namespace editing {
class TTransferWriter;
}

namespace files {

/// The RTF writer as the editing layer's transfer writer (moves and copies of ranges).
editing::TTransferWriter& RtfTransferWriter();

} // namespace files
