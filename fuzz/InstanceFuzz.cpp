// Reads any bytes as a request that another copy of the program sends over the single-instance
// channel; a request that decodes must encode back to the same bytes.

#include "host/shell/InstanceChannel.h"

#include "host/base/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto request = host::DecodeInstanceRequest(bytes);
    if (!request)
        return 0;
    if (host::EncodeInstanceRequest(request.Value().Code, request.Value().Payload) != bytes)
        std::abort();
    // The receiving copy reads the payload as a file name in UTF-8.
    (void)host::Utf8ToUtf16(request.Value().Payload);
    return 0;
}
