#pragma once

namespace files {
class TPackageFormats;
}

namespace packages {

/// The package formats as the files library calls them: the DOCX reader and
/// writer; OpenDocument and HTML are refused until their readers and writers exist.
files::TPackageFormats& PackageFormatsService();

/// Installs into the files registry what this library provides it: the package formats.
void InstallDefaultServices();

} // namespace packages
