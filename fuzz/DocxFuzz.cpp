// Reads any bytes as the main part of a small fixed package, whose other parts
// (styles, lists, notes, a header, settings, pictures and their relationships)
// give the main part's references something to find. A document that loads is
// saved as DOCX, and what that save wrote must load again.

#include "fuzz/PackageFuzzSupport.h"

#include "graphics/Bitmap.h"
#include "graphics/PngImage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Part puts these declarations on each root it builds, since the fixed contents use the w prefix
// without declaring it. The fuzzed main part does not go through Part, so its bytes must bring
// their own declarations.
const char* const Namespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The root name comes without its prefix: "hdr" opens and closes the part as w:hdr. The content is
// inserted without escaping, so it must already be well-formed XML.
std::string Part(const char* root, const std::string& content)
{
    return std::string("<?xml version=\"1.0\"?><w:") + root + " " + Namespaces + ">" + content +
           "</w:" + root + ">";
}

// The picture is encoded at run time by the program's own PNG code, so FixedParts may run only
// after the entry point has called InitPackageFuzzing.
std::string SmallPng()
{
    auto bitmap = graphics::NewBitmap24OfSize(2, 2);
    graphics::TPNGImage png;
    png.Assign(bitmap.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Keys are paths inside the package. A reader goes from the package relationships to
// word/document.xml, and from that part's relationships to the styles, lists, notes, header and
// pictures. The main part is declared and targeted here but has no entry, because the entry point
// adds it for each input.
std::map<std::string, std::string> FixedParts()
{
    const std::string w = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    const std::string relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Extensions settle the type of relationship files and pictures; the XML parts under word get
    // their types by name in the loop below.
    std::string types = "<?xml version=\"1.0\"?><Types "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Default Extension=\"svg\" ContentType=\"image/svg+xml\"/>";
    std::string rels = "<?xml version=\"1.0\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The first value is the file name and, except for header1, also the relationship type. The
    // second is the middle of the content type: "document.main" ends up between the common prefix
    // and "+xml".
    const std::pair<const char*, const char*> parts[] = {
        {"document", "document.main"}, {"styles", "styles"},     {"numbering", "numbering"},
        {"footnotes", "footnotes"},    {"endnotes", "endnotes"}, {"settings", "settings"},
        {"header1", "header"}};
    for (const auto& [name, kind] : parts) {
        types += "<Override PartName=\"/word/" + std::string(name) + ".xml\" ContentType=\"" + w + kind +
                 "+xml\"/>";
        // The main part is the source of these relationships, so it gets none to itself. Ids are
        // "r" plus the file name, so an input reaches the header as "rheader1"; its type drops the
        // digit and becomes "header".
        if (std::string(name) != "document")
            rels += "<Relationship Id=\"r" + std::string(name) + "\" Type=\"" + relationship +
                    (std::string(name) == "header1" ? "header" : name) + "\" Target=\"" + name + ".xml\"/>";
    }
    types += "</Types>";
    // These fixed ids let an input name a raster picture, a vector picture and a link. The link is
    // marked External, so its target is an address and not a path in the package.
    rels += "<Relationship Id=\"rPng\" Type=\"" + relationship +
            "image\" Target=\"media/a.png\"/>"
            "<Relationship Id=\"rSvg\" Type=\"" +
            relationship +
            "image\" Target=\"media/a.svg\"/>"
            "<Relationship Id=\"rOut\" Type=\"" +
            relationship +
            "hyperlink\" Target=\"http://example.org/\" TargetMode=\"External\"/></Relationships>";
    // Footnote 1 and endnote 1 share this body, so id 1 finds text in both note parts.
    const std::string note = "<w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>note</w:t></w:r></w:p>";
    // Ids in these parts depend on each other and must change together. Style H1 is numbered by
    // list 1, and lists 1 and 2 both use abstract list 0. List 2 overrides the start of the first
    // level with 5, so its first item is numbered "5." where list 1 gives "1.".
    return {
        {"[Content_Types].xml", types},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"r1\" Type=\"" +
             relationship +
             "officeDocument\" Target=\"word/document.xml\"/>"
             "</Relationships>"},
        {"word/_rels/document.xml.rels", rels},
        {"word/styles.xml",
         Part("styles",
              "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
              "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
              "<w:name w:val=\"Normal\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"H1\">"
              "<w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/>"
              "<w:pPr><w:keepNext/><w:numPr><w:numId w:val=\"1\"/></w:numPr><w:outlineLvl w:val=\"0\"/>"
              "</w:pPr><w:rPr><w:b/></w:rPr></w:style><w:style w:type=\"character\" w:styleId=\"E\">"
              "<w:name w:val=\"Emphasis\"/><w:rPr><w:i/></w:rPr></w:style><w:style w:type=\"table\" "
              "w:styleId=\"T\"><w:name w:val=\"Table Grid\"/><w:tblPr><w:tblBorders><w:top "
              "w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr><w:tblStylePr w:type=\"firstRow\">"
              "<w:rPr><w:b/></w:rPr></w:tblStylePr></w:style>")},
        {"word/numbering.xml",
         Part("numbering",
              "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
              "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" "
              "w:hanging=\"360\"/></w:pPr></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/>"
              "<w:lvlText w:val=\"o\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\">"
              "<w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId "
              "w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"5\"/>"
              "</w:lvlOverride></w:num>")},
        {"word/footnotes.xml",
         Part("footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p/></w:footnote>"
                           "<w:footnote w:id=\"1\">" +
                               note + "</w:footnote>")},
        {"word/endnotes.xml", Part("endnotes", "<w:endnote w:id=\"1\">" + note + "</w:endnote>")},
        {"word/settings.xml", Part("settings", "<w:defaultTabStop w:val=\"720\"/><w:evenAndOddHeaders/>")},
        {"word/header1.xml",
         Part("hdr", "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>"
                     " PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                     "</w:p>")},
        {"word/media/a.png", SmallPng()},
        {"word/media/a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"},
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    packages::fuzz::InitPackageFuzzing();
    // Built on the first call and kept, so later inputs pay only for the main part and the
    // packing.
    static std::map<std::string, std::string> parts = FixedParts();
    // Assigning to the same key replaces the previous input's main part, so nothing of it reaches
    // this run. The bytes go in as they are, with no root element or XML declaration added.
    parts["word/document.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    const std::string package = packages::fuzz::PackageOf(parts);
    packages::fuzz::LoadSaveAndReload(reinterpret_cast<const uint8_t*>(package.data()), package.size(),
                                      false);
    return 0;
}
