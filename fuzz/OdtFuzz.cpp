// Reads any bytes as the content part of a small fixed OpenDocument package,
// whose other parts (styles with a master page, a header and lists, settings,
// a picture) give the content's references something to find. A document that
// loads is saved as DOCX, and what that save wrote must load again.

#include "fuzz/PackageFuzzSupport.h"

#include "model/DocTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

// Wraps the input in an otherwise valid-looking package, so that changed bytes reach the content
// reader directly instead of first having to survive as a zip archive. The fixed parts are made
// once and kept for the life of the process; each run replaces the content part, packs the whole
// map into a string and hands that to the shared load, save and reload check. The prefixes below
// are spliced into the root element of the styles part only, so the input has to bring its own
// declarations.
const char* const Namespaces = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                               "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";

// Returns the parts that are the same for every input, keyed by their path in the package. There
// is no content.xml among them, since the caller adds it. Content finds its targets by the names
// used here, such as Standard, Heading_20_1, Em, L1, MP1 and Pictures/a.png; renaming one leaves
// stored inputs that use it pointing at nothing.
std::map<std::string, std::string> FixedParts()
{
    // Some values must be worked out from others: the heading's 130% applies to the 12pt that
    // reaches it through Standard from the default style, giving 15.6pt, and the columns 1* and 2*
    // share the width one to two. List level 2 displays two levels although level 1 is a bullet.
    // The master page Other names no page layout, and the picture part holds plain text, so a
    // reference to it is found but yields no image.
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"styles.xml",
         std::string("<?xml version=\"1.0\"?><office:document-styles ") + Namespaces +
             "><office:font-face-decls><style:font-face style:name=\"F\" svg:font-family=\"'Liberation "
             "Serif', serif\"/></office:font-face-decls><office:styles><style:default-style "
             "style:family=\"paragraph\"><style:paragraph-properties style:tab-stop-distance=\"1.25cm\"/>"
             "<style:text-properties fo:font-size=\"12pt\" style:font-name=\"F\"/></style:default-style>"
             "<style:style style:name=\"Standard\" style:family=\"paragraph\"/><style:style "
             "style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
             "style:parent-style-name=\"Standard\" style:default-outline-level=\"1\"><style:text-properties "
             "fo:font-size=\"130%\" fo:font-weight=\"bold\"/></style:style><style:style style:name=\"Em\" "
             "style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
             "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" "
             "style:num-format=\"1\"/></text:outline-style><text:list-style style:name=\"L1\">"
             "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/>"
             "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
             "text:display-levels=\"2\"/></text:list-style><text:notes-configuration "
             "text:note-class=\"footnote\" style:num-format=\"i\" text:start-value=\"0\"/>"
             "</office:styles><office:automatic-styles><style:page-layout style:name=\"pm1\">"
             "<style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" "
             "fo:margin-top=\"2cm\"><style:columns fo:column-count=\"2\"><style:column "
             "style:rel-width=\"1*\"/><style:column style:rel-width=\"2*\"/></style:columns>"
             "</style:page-layout-properties><style:header-style><style:header-footer-properties "
             "fo:min-height=\"1cm\" fo:margin-bottom=\"0.5cm\"/></style:header-style></style:page-layout>"
             "<style:style style:name=\"MP1\" style:family=\"paragraph\"><style:text-properties "
             "fo:color=\"#ff0000\"/></style:style></office:automatic-styles><office:master-styles>"
             "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header>"
             "<text:p text:style-name=\"MP1\"><text:page-number style:num-format=\"i\">1</text:page-number>"
             "</text:p></style:header></style:master-page><style:master-page style:name=\"Other\"/>"
             "</office:master-styles></office:document-styles>"},
        {"settings.xml",
         "<?xml version=\"1.0\"?><office:document-settings><office:settings><config:config-item-set "
         "config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
         "<config:config-item-map-entry><config:config-item config:name=\"ZoomType\">2</config:config-item>"
         "<config:config-item "
         "config:name=\"ZoomFactor\">120</config:config-item></config:config-item-map-entry>"
         "</config:config-item-map-indexed></config:config-item-set></office:settings>"
         "</office:document-settings>"},
        {"meta.xml", "<?xml version=\"1.0\"?><office:document-meta><office:meta><dc:title>t</dc:title>"
                     "<meta:keyword>a</meta:keyword><meta:keyword>b</meta:keyword></office:meta>"
                     "</office:document-meta>"},
        {"Pictures/a.png", "not a picture"},
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    packages::fuzz::InitPackageFuzzing();
    // Static, so the map outlives the run; only the content entry may change, or one input would
    // affect the next and a failure would not repeat from its own bytes.
    static std::map<std::string, std::string> parts = FixedParts();
    // Inserts the part on the first run and replaces it afterwards. The explicit size keeps zero
    // bytes in the text, and an empty input still leaves an empty part in place.
    parts["content.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    const std::string package = packages::fuzz::PackageOf(parts);
    // The package stays in a local string because the call gets only a pointer and a size. False
    // leaves out the load from a file, which the target for whole OpenDocument files asks for with
    // true.
    packages::fuzz::LoadSaveAndReload(reinterpret_cast<const uint8_t*>(package.data()), package.size(), false,
                                      model::DocFormat::Odt);
    return 0;
}
