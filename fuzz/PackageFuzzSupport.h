#pragma once

// What the package fuzz targets share: the services a load and a save need
// (over those of DocumentFuzzSupport.h), and the load, save and second load of
// a document.

#include "model/DocTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace packages::fuzz {

/// Installs the services once; later calls do nothing.
void InitPackageFuzzing();

/// A package of the given parts (name to bytes), written by our own ZIP writer.
std::string PackageOf(const std::map<std::string, std::string>& parts);

/// Loads the bytes as a document of that format (DOCX unless said) from memory and,
/// with `alsoFromFile`, from a file whose format is found by what it holds; a document
/// that loads is saved as DOCX, and what that save wrote must load again.
void LoadSaveAndReload(const uint8_t* data, size_t size, bool alsoFromFile,
                       model::DocFormat format = model::DocFormat::Docx);

} // namespace packages::fuzz
