// Reads any bytes as the system-data file, then writes a record: what is read back must be what
// was written, whatever the file held.

#include "platform/system/TSysData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::TSysData sysData;
    sysData.Append(data, size);
    sysData.Repair();
    (void)sysData.InterfaceScale();
    for (uint8_t tag = 0; tag < 16; ++tag)
        (void)sysData.ReadTag(tag);
    // The record written takes its tag and its length from the first bytes, so that it meets the
    // file's own records.
    const uint8_t tag = size > 0 ? data[0] & 15 : 0;
    const std::string text(size > 1 ? data[1] & 31 : 0, 'x');
    sysData.WriteTag(tag, text);
    if (sysData.ReadTag(tag) != text)
        std::abort();
    sysData.WriteTag(tag, "150");
    if (sysData.ReadTag(tag) != "150")
        std::abort();
    return 0;
}
