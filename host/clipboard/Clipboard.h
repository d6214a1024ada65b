#pragma once

// The system clipboard as a list of MIME types and their bytes.

#include <string>
#include <vector>

namespace host {

/// One format the clipboard offers: its MIME type and its bytes.
struct TClipboardItem {
    std::string MimeType;
    std::string Data;
};

/// Everything the system clipboard offers now, in its own order, read at
/// once (nothing waits for an owner that does not answer); empty when it holds
/// nothing or cannot be read.
std::vector<TClipboardItem> ReadSystemClipboard();
/// Replaces the clipboard's content with these items.
void WriteSystemClipboard(const std::vector<TClipboardItem>& items);

} // namespace host
