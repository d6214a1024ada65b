#pragma once

// The system clipboard as a list of MIME types and their bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace host {

/// One format the clipboard offers: its MIME type and its bytes.
struct TClipboardItem {
    std::string MimeType;
    std::string Data;
};

/// A format larger than this is left out when the clipboard is read.
constexpr size_t MaxClipboardItemBytes = size_t(256) << 20;

/// Everything the system clipboard offers now, in its own order, read at
/// once (nothing waits for an owner that does not answer); empty when it holds
/// nothing or cannot be read. Formats larger than MaxClipboardItemBytes are left out.
std::vector<TClipboardItem> ReadSystemClipboard();
/// Replaces the clipboard's content with these items, and the run's private
/// type (PrivateClipboardType) with them.
void WriteSystemClipboard(const std::vector<TClipboardItem>& items);

/// True when the program that put the content there marked it secret (password
/// managers offer "x-kde-passwordManagerHint" holding "secret"): such content is
/// pasted on request but never kept.
bool IsSecretClipboard(const std::vector<TClipboardItem>& items);

/// A private MIME type, unique to this run of the program (a random token):
/// what this run put on the clipboard carries it.
const std::string& PrivateClipboardType();
/// This run put the clipboard's current content there.
bool ProgramOwnsClipboard();

/// Calls `handler` on the user-interface thread each time the clipboard's
/// content changes (any program's copy); nullptr stops the calls.
void SetClipboardChangeHandler(std::function<void()> handler);

} // namespace host
