// Parses any bytes as XML in one of the reader's modes (the first byte chooses)
// and writes the tree; the written text, parsed and written again, gives the
// same bytes (but for mixed content, whose text runs are written as elements).

#include "packages/xml/Xml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    packages::TXmlParseOptions options;
    switch (data[0] % 4) {
    case 1:
        options.TrimText = true;
        break;
    case 2:
        options.MixedContent = true;
        break;
    case 3:
        options.OdfMode = true;
        break;
    default:
        break;
    }
    if (data[0] & 4)
        options.Namespaces = {{"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
                              {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", "text"}};
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    packages::TXmlDocument document;
    const packages::TXML& root = document.Parse(text, options);
    const std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string first = packages::TXmlDocument::Write(root, prolog);
    packages::TXmlDocument again;
    const std::string second = packages::TXmlDocument::Write(again.Parse(first, options), prolog);
    // Mixed content is a reading form only: its runs are written back as elements.
    if (!root.IsNull() && !options.MixedContent && second != first)
        __builtin_trap();
    return 0;
}
