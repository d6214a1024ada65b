#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace host {
class TAtomicFileWriter;
class TRawDeflater;
} // namespace host
namespace files {
class TSaveContext;
}

namespace packages {

/// Where an archive's bytes go: written in order, and rewritten in place once
/// an entry's CRC and sizes are known (the three fields at offset 14 of its
/// local header).
class TZipSink {
public:
    virtual ~TZipSink();
    /// Bytes written so far.
    virtual uint64_t Position() const = 0;
    virtual bool Write(const void* bytes, size_t count) = 0;
    virtual bool PatchAt(uint64_t offset, const void* bytes, size_t count) = 0;
};

/// An archive built in memory.
class TMemoryZipSink final : public TZipSink {
public:
    uint64_t Position() const override { return Bytes.size(); }
    bool Write(const void* bytes, size_t count) override;
    bool PatchAt(uint64_t offset, const void* bytes, size_t count) override;
    std::string Bytes;
};

/// An archive written through an atomic file writer (Begin called, Commit left to the caller).
class TFileZipSink final : public TZipSink {
public:
    explicit TFileZipSink(host::TAtomicFileWriter& file) : m_file(file) {}
    uint64_t Position() const override;
    bool Write(const void* bytes, size_t count) override;
    bool PatchAt(uint64_t offset, const void* bytes, size_t count) override;

private:
    host::TAtomicFileWriter& m_file;
};

/// An archive written through a save's output layer: the document's file
/// (replaced atomically when the save commits) or a memory block.
class TSaveZipSink final : public TZipSink {
public:
    explicit TSaveZipSink(files::TSaveContext& context) : m_context(context) {}
    uint64_t Position() const override;
    bool Write(const void* bytes, size_t count) override;
    bool PatchAt(uint64_t offset, const void* bytes, size_t count) override;

private:
    files::TSaveContext& m_context;
};

/// An MS-DOS time and date, two-second resolution.
struct TZipTime {
    uint16_t Time = 0;
    uint16_t Date = 0x21; // 1980-01-01
};
/// A local date-time value (days since 30 December 1899) as MS-DOS time; years
/// before 1980 give 1980-01-01 and after 2107 the last day of 2107.
TZipTime ZipTimeOfDays(double localDays);

/// How an entry's data are kept.
enum class TZipMethod : uint16_t { Stored = 0, Deflated = 8 };

/// Writes a ZIP archive (version 2.0 features: stored or deflated entries, no
/// data descriptors, no ZIP64) to a sink. Names are UTF-8; one that is not
/// ASCII is flagged as UTF-8. Nothing throws: a failure of the sink or a limit
/// of the format (65,535 entries, 4 GiB per entry and per archive, names of 978
/// bytes) makes the call false, and every call after it, Close included.
class TZipFile {
public:
    explicit TZipFile(TZipSink& sink);
    ~TZipFile();
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;

    /// The name under which an entry of that name would go: taken names (letter
    /// case ignored) become "stem (2).ext", "stem (3).ext" ...
    std::string UniqueName(std::string_view name) const;

    /// Adds an entry holding `data` under UniqueName(name).
    bool AddEntry(std::string_view name, std::string_view data, TZipMethod method, TZipTime time,
                  uint32_t attributes = 0x20);
    /// The same in steps, for data that come in pieces.
    bool BeginEntry(std::string_view name, TZipMethod method, TZipTime time, uint32_t attributes = 0x20);
    bool WriteEntryData(const void* bytes, size_t count);
    bool FinishEntry();

    /// Writes the central directory and the end record.
    bool Close();

    bool Failed() const { return m_failed; }
    /// What failed, lower case.
    const std::string& Error() const { return m_error; }
    uint32_t EntryCount() const { return m_count; }
    /// The names written, in order.
    const std::vector<std::string>& Names() const { return m_names; }

private:
    bool Fail(std::string error);
    bool Emit(const void* bytes, size_t count);

    TZipSink& m_sink;
    std::string m_directory;
    std::vector<std::string> m_names;
    /// The names in lower case (ASCII), to find a taken name at once.
    std::unordered_set<std::string> m_taken;
    uint32_t m_count = 0;
    bool m_failed = false;
    bool m_closed = false;
    std::string m_error;
    // The entry being written.
    bool m_open = false;
    std::string m_record; // its central record, CRC and sizes still 0
    uint64_t m_localOffset = 0;
    uint32_t m_crc = 0;
    uint64_t m_storedIn = 0;
    std::unique_ptr<host::TRawDeflater> m_deflater;
};

/// Adds an entry holding the file at `path` (with its modification time) under
/// zip.UniqueName(name); false when the file cannot be read whole.
bool AddFileEntry(TZipFile& zip, std::string_view name, const std::string& path, TZipMethod method);

/// The order a package's entries are written in: by name, letter case ignored
/// (ASCII), then byte by byte.
bool ZipNameLess(std::string_view a, std::string_view b);

/// Options of ZipFolder, given by its caller (nothing is kept between calls).
struct TZipFolderOptions {
    /// When not empty: a first entry "mimetype" holding exactly these bytes, stored.
    std::string Mimetype;
    /// Files ending in ".jpg", ".jpeg" or ".png" (case ignored) are stored, not deflated.
    bool StoreImagesUncompressed = false;
    /// Files of the folder whose content is taken from another file: path in
    /// the folder to path of the source.
    std::map<std::string, std::string> Placeholders;
};

/// Packs every file below `folder` (ending with "/") into an archive, entry
/// names relative to the folder, in name order (ASCII case ignored); each takes
/// its file's modification time. False when a file cannot be read or the
/// archive cannot be written; the caller then drops what the sink holds.
bool ZipFolder(const std::string& folder, TZipSink& sink, const TZipFolderOptions& options);

} // namespace packages
