// Reads any bytes as vCard contacts; every entry keeps the address books' limits.

#include "dialogs/tools/ToolTextFiles.h"
#include "dialogs/tools/VCardAddresses.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace dialogs;
    host::TResult<TEnvAddressList> entries =
        ParseVCardAddresses(DecodeToolText({reinterpret_cast<const char*>(data), size}), u"fuzz.vcf");
    // A refusal is an accepted outcome, so the run ends there; just the lists that were read are
    // held to the limits.
    if (!entries)
        return 0;
    // A length equal to its limit passes; an empty field or one character more aborts, which the
    // fuzzer reports as a crash.
    for (const TEnvAddress& entry : entries.Value())
        if (entry.Name.empty() || entry.Name.size() > MaxAddressNameLength || entry.Address.empty() ||
            entry.Address.size() > MaxAddressLength)
            std::abort();
    return 0;
}
