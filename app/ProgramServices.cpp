// What the shell gives the libraries below it: the clipboard manager over the
// system clipboard, read once when a paste opens it, and the default printer's
// unprintable margins for print preview.

#include "app/ProgramServices.h"

#include "editing/StructureServices.h"
#include "host/clipboard/Clipboard.h"
#include "host/print/PrinterMargins.h"
#include "layout/PrinterMargins.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

class TSystemClipboardManager final : public editing::TClipboardSnapshot {
public:
    bool Open() override
    {
        Take(host::ReadSystemClipboard());
        return true;
    }
    void Close() override { m_formats.clear(); }
};

/// Asking the printing system is slow: the answer for each paper size is kept for the run.
class TDefaultPrinterMargins final : public layout::TPrinterMargins {
public:
    bool UnprintableMargins(int32_t paperWidth, int32_t paperHeight, host::TRect& margins) override
    {
        const auto key = std::make_pair(paperWidth, paperHeight);
        auto it = m_cache.find(key);
        if (it == m_cache.end()) {
            TEntry entry;
            entry.Known = host::DefaultPrinterMinimumMargins(paperWidth, paperHeight, entry.Margins);
            it = m_cache.emplace(key, entry).first;
        }
        margins = it->second.Margins;
        return it->second.Known;
    }

private:
    struct TEntry {
        bool Known = false;
        host::TRect Margins{};
    };
    std::map<std::pair<int32_t, int32_t>, TEntry> m_cache;
};

} // namespace

editing::TClipboardManager& SystemClipboardManager()
{
    static auto* manager = new TSystemClipboardManager;
    return *manager;
}

layout::TPrinterMargins& DefaultPrinterMargins()
{
    static auto* service = new TDefaultPrinterMargins;
    return *service;
}

} // namespace app
