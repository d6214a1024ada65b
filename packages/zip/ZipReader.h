#pragma once

#include "files/ZipProbe.h"

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace packages {

/// The most one entry may hold once inflated, and all the entries of one package together.
constexpr size_t MaxZipEntryBytes = size_t(256) << 20;
constexpr uint64_t MaxZipPackageBytes = uint64_t(1) << 30;

/// An entry name as a package names its parts: "\" read as "/", no leading "/".
/// Empty for a name that is refused: one holding NUL, a ".." segment, a drive
/// letter or an absolute path. Names that are not marked as UTF-8 are read in
/// code page 437, as the format says.
std::string NormalisePackageName(std::string_view rawName, bool utf8);

/// An entry's MS-DOS time and date as a local date-time value (days since 30
/// December 1899); 0 when the fields hold no possible date.
double DaysOfZipTime(uint16_t time, uint16_t date);

/// A ZIP archive opened for reading: its file entries listed from the central
/// directory (folders, empty entries and refused names left out), their bytes
/// read on demand from the source by offset. The source (its file descriptor or
/// memory block) belongs to the caller and must outlive the reader. Pictures that
/// must be files are extracted into a private folder (owner-only) that the reader
/// removes with everything in it when it goes.
class TUnpackedZip {
public:
    struct TEntry {
        std::string Name; // normalised package name, UTF-8
        files::TZipDirectoryEntry Directory;
    };

    TUnpackedZip() = default;
    ~TUnpackedZip();
    TUnpackedZip(const TUnpackedZip&) = delete;
    TUnpackedZip& operator=(const TUnpackedZip&) = delete;

    /// Lists the entries of the archive; fails when it has no readable directory.
    host::TStatus Open(const files::TRandomSource& source);

    /// The entries, sorted by name.
    const std::vector<TEntry>& Entries() const { return m_entries; }
    /// The entry of that name (exact bytes), nullptr when none.
    const TEntry* Find(std::string_view name) const;
    /// The same, letter case ignored (ASCII), for names that other programs write in another case.
    const TEntry* FindIgnoringCase(std::string_view name) const;
    /// The bytes of an entry, within the per-entry and per-package budgets; fails
    /// when the entry is missing, damaged or over budget.
    host::TResult<std::string> Read(std::string_view name);
    /// Writes an entry into the private folder as a file of its own (same
    /// extension) and gives its path; each call writes a new file.
    host::TResult<std::string> ExtractToFile(std::string_view name);
    /// The bytes inflated so far.
    uint64_t BytesRead() const { return m_bytesRead; }
    /// The archive is damaged but was read: its directory was found moved, or an entry read so
    /// far had lost its local header.
    bool WasRepaired() const { return m_repaired; }
    /// The private folder, empty until something was extracted.
    const std::string& PrivateFolder() const { return m_folder; }

private:
    files::TRandomSource m_source;
    std::vector<TEntry> m_entries;
    uint64_t m_bytesRead = 0;
    bool m_repaired = false;
    std::string m_folder;
    uint32_t m_extracted = 0;
};

} // namespace packages
