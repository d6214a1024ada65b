// What the shell gives the libraries below it: the clipboard manager over the
// system clipboard, read once when a paste opens it, and the default printer's
// unprintable margins for print preview.

#include "shell/ProgramServices.h"

#include "editing/StructureServices.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "host/print/PrinterMargins.h"
#include "layout/PrinterMargins.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shell {

namespace {

class TSystemClipboardManager final : public editing::TClipboardManager {
public:
    bool Open() override
    {
        m_formats = editing::MapClipboardItems(host::ReadSystemClipboard());
        return true;
    }
    void Close() override { m_formats.clear(); }
    std::vector<int32_t> Formats() const override
    {
        std::vector<int32_t> formats;
        for (const auto& entry : m_formats)
            formats.push_back(entry.first);
        return formats;
    }
    bool GetData(int32_t format, std::string& out) const override
    {
        for (const auto& entry : m_formats)
            if (entry.first == format) {
                out = entry.second;
                return true;
            }
        out.clear();
        return false;
    }
    bool HasPendingDataObject() const override
    {
        // A dragged link counts as a pending drop's file group.
        for (const auto& entry : m_formats)
            if (entry.first == editing::ClipFormat::FileGroupDescriptor)
                return true;
        return false;
    }
    void SetText(std::u16string_view text) override
    {
        host::WriteSystemClipboard({{"text/plain;charset=utf-8", host::Utf16ToUtf8(text)}});
    }

private:
    std::vector<std::pair<int32_t, std::string>> m_formats;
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

} // namespace shell
