// Reads any bytes as CSS of clipboard HTML: as a style sheet, as the style of a
// paragraph, a span, a list, a table cell, a rule and a picture. A document that
// loads is saved as DOCX, and what that save wrote must load again.

#include "fuzz/PackageFuzzSupport.h"

#include "packages/html/HtmlWriter.h"

#include "model/DocTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string css(reinterpret_cast<const char*>(data), size);
    std::string attribute;
    for (char c : css)
        attribute += c == '"' ? std::string("&quot;") : std::string(1, c);
    const std::string style = " style=\"" + attribute + "\"";
    const std::string page =
        "<html><head><style>" + css + "</style></head><body><div" + style + "><p class=\"c\"" + style +
        ">x<span" + style + ">y<small>z</small></span><q" + style + ">q<q>r</q></q></p></div><ul" + style +
        "><li" + style + ">a<ol><li>b</ol></ul><table" + style + "><tr><td" + style +
        " rowspan=\"2\">c</td><th" + style + ">d</th></tr><tr><td>e</td></tr></table><hr" + style + "><img" +
        style + " src=\"data:image/png;base64,iVBORw0KGgo=\"></body></html>";
    const std::string block = packages::ClipboardHtmlWithHeader(page);
    packages::fuzz::LoadSaveAndReload(reinterpret_cast<const uint8_t*>(block.data()), block.size(), false,
                                      model::DocFormat::Html);
    return 0;
}
