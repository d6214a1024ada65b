#pragma once

// What the shell gives the libraries below it, installed by its start-up.

namespace editing {
class TClipboardManager;
}
namespace layout {
class TPrinterMargins;
}

namespace shell {

/// The clipboard manager over the system clipboard (editing/StructureServices.h).
editing::TClipboardManager& SystemClipboardManager();
/// The default printer's unprintable margins, asked once per paper size.
layout::TPrinterMargins& DefaultPrinterMargins();

} // namespace shell
