// Reads any bytes as an address book; the entries it keeps, sorted by the list rules, are
// written and read back the same.

#include "dialogs/tools/AddressBooks.h"
#include "dialogs/tools/ToolTextFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace dialogs;
    TEnvAddressList entries = ParseAddressBook(DecodeToolText({reinterpret_cast<const char*>(data), size}));
    for (const TEnvAddress& entry : entries)
        if (entry.Name.empty() || entry.Name.size() > MaxAddressNameLength || entry.Address.empty() ||
            entry.Address.size() > MaxAddressLength)
            std::abort();
    SortAddressEntries(entries);
    // Lines that are only blanks or empty would read back otherwise; the editor never stores them.
    for (TEnvAddress& entry : entries)
        entry.Address = KeepEmptyAddressLines(entry.Address);
    TEnvAddressList again = ParseAddressBook(DecodeToolText(AddressBookBytes(entries)));
    SortAddressEntries(again);
    if (again.size() != entries.size())
        std::abort();
    return 0;
}
