// Reads any bytes as an add-on module file (the sound schemes): its elements are listed, looked up by
// name and read whole. The same bytes are also read as an internet shortcut's text.

#include "platform/system/AddOnModules.h"
#include "platform/system/Links.h"

#include "host/base/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace platform;

namespace {

const std::string& ModulePath()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-fuzz-module-" +
               std::to_string(::getpid()) + ".cvn";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ReadInternetShortcutURL(u"", bytes);

    if (std::FILE* file = std::fopen(ModulePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    TDataPlugin module;
    if (module.Open(host::Utf8ToUtf16(ModulePath()), SoundSchemeMagic)) {
        const TDPElementList& elements = module.Elements();
        for (size_t i = 0; i < elements.Count() && i < 64; ++i) {
            (void)elements[i].ReadText();
            (void)elements.Find(elements[i].Name());
        }
        (void)elements.ReadText("NAME", "");
    }
    std::remove(ModulePath().c_str());
    return 0;
}
