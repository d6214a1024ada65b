#pragma once

// What the DOCX tests share: the files fakes with the package formats, pictures
// and shapes installed, packages built from XML texts, and loads and saves in memory.

#include "tests/files/FilesTestSupport.h"

#include <map>
#include <string>
#include <string_view>

namespace model {
class TDoc;
}

namespace packages {

/// A package of the given parts (name to bytes); "[Content_Types].xml" and the
/// relationships of the main part are added when the map lacks them.
std::string MakeDocx(std::map<std::string, std::string> parts);
/// A package whose main part holds `body` inside w:body, with the namespaces declared.
std::string DocxOfBody(std::string_view body, std::map<std::string, std::string> extraParts = {});
/// The namespace declarations a test part's root carries.
std::string DocxNamespaces();
/// The package with the checksum its directory gives for one entry made wrong: that entry no
/// longer reads, as in a damaged file.
std::string WithWrongChecksum(std::string package, std::string_view entry);

/// A paragraph's elements as text: characters as they are, codes as "{type:value}";
/// attribute codes only with `attributes`.
std::string Elements(const model::TDoc& doc, int32_t paragraph, bool attributes = false);
/// A black PNG picture and a metafile with a red line, as bytes.
std::string PngBytes(int32_t width, int32_t height);
std::string EmfBytes();

class TDocxTest : public files::TFilesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads DOCX bytes from memory; nullptr (and a failed expectation unless `mayFail`) when refused.
    model::TDoc* LoadDocx(std::string_view bytes, bool mayFail = false);
    /// The main text saved as DOCX into memory; empty when the save failed.
    std::string SaveDocx(model::TDoc& doc, uint8_t flags = 0);
    /// The bytes of one part of a package, empty when it has none.
    static std::string PartOf(const std::string& package, const std::string& name);
    /// Every part of a package, by name; empty when it does not open.
    static std::map<std::string, std::string> PartsOf(const std::string& package);
    /// What unzip says of a package and xmllint of each of its XML parts; empty when
    /// they accept all, or when the tools are missing.
    std::string OutsideToolsComplaints(const std::string& package);
};

} // namespace packages
