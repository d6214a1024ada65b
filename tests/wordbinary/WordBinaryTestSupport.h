#pragma once

// What the Word binary tests share: the files fakes with the Word binary formats
// installed, loading from files and the corpus, and a builder of small DOC files.

#include "tests/files/FilesTestSupport.h"

#include "model/DocTypes.h"
#include "model/TField.h"

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

namespace model {
class TField;
}

namespace wordbinary {

/// The files fixture with the Word binary formats installed.
class TWordBinaryTest : public files::TFilesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads a file read-only (format detected); nullptr when the load failed.
    model::TDoc* LoadPath(const std::string& path, model::DocFormat* format = nullptr);
    /// Writes the bytes into the test's folder under `name` and loads them.
    model::TDoc* LoadBytes(const std::string& name, const std::vector<uint8_t>& bytes,
                           model::DocFormat* format = nullptr);
    /// A corpus file's path; empty when the corpus is missing.
    std::string Corpus(const std::string& relative) const;
    /// The document (its main text) written as DOC into memory, keeping its stored date.
    std::vector<uint8_t> SaveDoc(model::TDoc& doc);
    /// Reads DOC bytes (or those of another format) from memory; nullptr when the load failed.
    model::TDoc* LoadDoc(const std::vector<uint8_t>& bytes, model::DocFormat format = model::DocFormat::Doc);
};

/// The text of every story, stories on lines of their own, paragraphs joined by "|".
std::u16string AllText(const model::TDoc& doc);
/// The text an object spans, from its open code to its close code ("|" between paragraphs).
std::u16string ObjectText(const model::TDoc& doc, const model::TField& field);
/// A PNG picture of one grey.
std::vector<uint8_t> SolidPng(int32_t width, int32_t height, uint8_t grey = 0);
/// Bytes as lower-case hexadecimal digits (RTF picture data).
std::string HexBytes(const std::vector<uint8_t>& bytes);
/// The objects of a kind (and, for fields, a code; 255 any).
std::vector<model::TField*> ObjectsOf(const model::TDoc& doc, model::ObjectKind kind, uint8_t code = 255);

} // namespace wordbinary
