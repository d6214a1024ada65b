// Reads any bytes as the stored value of the batches (UTF-8, lines joined by "||"). The sound
// lines read are stored and read again unchanged and whole; every batch can be checked against
// a list of saved searches named after the first line's searches without fault of its own.

#include "host/base/Utf.h"
#include "panels/search/BatchFindReplace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace panels::search;
    const std::u16string value =
        host::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const TBatchListRead first = ReadBatchList(value);
    const std::u16string stored = WriteBatchList(first.Lines);
    const TBatchListRead second = ReadBatchList(stored);
    if (!second.Whole || second.Lines != first.Lines || WriteBatchList(second.Lines) != stored)
        std::abort();
    std::vector<TSavedSearch> searches;
    if (!first.Lines.empty())
        for (const std::u16string& name : BatchSearchNames(first.Lines[0]))
            searches.push_back(TSavedSearch{name, false, 8, name, name, {}, {}});
    for (size_t i = 0; i < first.Lines.size(); ++i) {
        const TBatchProblem problem = CheckBatch(first.Lines[i], searches, i);
        if (i == 0 && problem.Kind == TBatchProblem::TKind::MissingSearch)
            std::abort();
    }
    (void)CheckBatchList(first.Lines, searches);
    return 0;
}
