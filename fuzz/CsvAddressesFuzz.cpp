// Reads any bytes as a CSV contact export and builds the entries of every record with the
// arrangement the dialog would open with, then with every column ticked.

#include "dialogs/tools/CsvAddresses.h"
#include "dialogs/tools/ToolTextFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace dialogs;
    host::TResult<TCsvTable> table =
        ParseCsvAddresses(DecodeToolText({reinterpret_cast<const char*>(data), size}), u"fuzz.csv", u';');
    if (!table)
        return 0;
    const std::vector<std::u16string>& columns = table.Value().Columns;
    TCsvArrangement arrangement = InitialCsvArrangement(columns, columns.empty() ? u"" : columns[0], u"5");
    CsvAddressEntries(table.Value(), arrangement);
    arrangement = TickedCsvArrangement(columns, std::vector<bool>(columns.size(), true));
    for (const TEnvAddress& entry : CsvAddressEntries(table.Value(), arrangement))
        if (entry.Name.size() > MaxAddressNameLength || entry.Address.size() > MaxAddressLength)
            std::abort();
    if (!arrangement.Names.empty()) {
        DropCsvColumn(arrangement, 0, 5, 1);
        if (arrangement.Rows.front() != u'0')
            std::abort();
    }
    return 0;
}
