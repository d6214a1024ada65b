/*
 * Answers the default printer's unprintable margins by paper size, asking the host once for a size
 * and keeping the answer in a map.
 */
#include "layout/PrinterMargins.h"

#include "host/print/PrinterMargins.h"

#include <map>
#include <utility>

namespace layout {

TPrinterMargins::~TPrinterMargins() = default;

namespace {

/// Asking the printing system is slow: the answer for each paper size is kept for the run.
class TDefaultPrinterMargins final : public TPrinterMargins {
public:
    bool UnprintableMargins(int32_t paperWidth, int32_t paperHeight, host::TRect& margins) override
    {
        // Order matters: 12240 by 15840 and 15840 by 12240 are separate entries.
        const auto key = std::make_pair(paperWidth, paperHeight);
        auto it = m_cache.find(key);
        if (it == m_cache.end()) {
            TEntry entry;
            // A negative answer is cached too, so a missing printer is not asked for again.
            entry.Known = host::DefaultPrinterMinimumMargins(paperWidth, paperHeight, entry.Margins);
            it = m_cache.emplace(key, entry).first;
        }
        // Written even when the result is false.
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

TPrinterMargins& DefaultPrinterMarginsService()
{
    static auto* service = new TDefaultPrinterMargins;
    return *service;
}

} // namespace layout
