/*
 * Writes ZIP archives front to back into a sink that can also overwrite bytes already sent.
 * BeginEntry sends a local header with zeros for the CRC and sizes, WriteEntryData passes the data
 * on directly or through the deflater, and FinishEntry patches the real values in and adds the
 * entry's record to a directory kept in memory. Close sends that directory and the end record, so
 * an archive is incomplete until Close has succeeded. One entry is open at a time, and the first
 * failure ends the use of a TZipFile. ZipFolder drives these steps for a sorted folder tree.
 */
#include "packages/zip/ZipWriter.h"

#include "files/SaveContext.h"
#include "files/ZipProbe.h"
#include "platform/system/FolderTrees.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "host/locale/DateTimeFormat.h"
#include "host/shell/AtomicFile.h"
#include "model/IsoDates.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace packages {

TZipSink::~TZipSink() = default;

bool TMemoryZipSink::Write(const void* bytes, size_t count)
{
    Bytes.append(static_cast<const char*>(bytes), count);
    return true;
}

bool TMemoryZipSink::PatchAt(uint64_t offset, const void* bytes, size_t count)
{
    // The first test keeps the subtraction in the second from wrapping. With 100 bytes held, a
    // patch of 12 at 90 is refused because 12 > 10.
    if (offset > Bytes.size() || count > Bytes.size() - offset)
        return false;
    std::memcpy(Bytes.data() + offset, bytes, count);
    return true;
}

uint64_t TFileZipSink::Position() const
{
    return m_file.Written();
}

bool TFileZipSink::Write(const void* bytes, size_t count)
{
    return m_file.Write(bytes, count).IsOk();
}

bool TFileZipSink::PatchAt(uint64_t offset, const void* bytes, size_t count)
{
    return m_file.PatchAt(offset, bytes, count).IsOk();
}

uint64_t TSaveZipSink::Position() const
{
    return m_context.Position();
}

bool TSaveZipSink::Write(const void* bytes, size_t count)
{
    m_context.WriteBytes(bytes, count);
    // The outcome is read from the context's Aborted state, so an abort still standing from before
    // fails this write too.
    return !m_context.Aborted();
}

bool TSaveZipSink::PatchAt(uint64_t offset, const void* bytes, size_t count)
{
    return m_context.PatchAt(offset, bytes, count);
}

TZipTime ZipTimeOfDays(double localDays)
{
    TZipTime out;
    // The negated comparison sends NaN, like zero and negative values, to the default date.
    if (!(localDays > 0))
        return out;
    host::TLocalTime t;
    model::DecodeDays(localDays, t);
    if (t.Year < 1980)
        return out;
    // The year has seven bits counted from 1980, so 2107 (offset 127) is the last that fits; 2108
    // would wrap round to 1980.
    if (t.Year > 2107)
        t = host::TLocalTime{2107, 12, 31, 23, 59, 58, 0, 0};
    // Seconds are halved to fit five bits: 13:45:30 gives 13<<11 | 45<<5 | 15 = 0x6DAF. In the
    // same way 15 March 2024 gives the date 44<<9 | 3<<5 | 15 = 0x586F.
    out.Time = uint16_t(t.Hour << 11 | t.Minute << 5 | t.Second / 2);
    out.Date = uint16_t((t.Year - 1980) << 9 | t.Month << 5 | t.Day);
    return out;
}

namespace {
using files::ZipDirectorySignature;
using files::ZipEndSignature;
using files::ZipLocalSignature;
constexpr uint16_t ZipVersion = 20;
constexpr uint16_t ZipDeflatedFlag = 0x0002; // maximum compression
constexpr uint16_t ZipUtf8Flag = 0x0800;
constexpr size_t MaxZipNameBytes = 978;
constexpr uint32_t MaxZipEntries = 65535;
// 0xFFFFFFFF would ask for ZIP64 fields.
constexpr uint64_t MaxZip32 = 0xFFFFFFFEu;
} // namespace

static void PutU16(std::string& out, uint16_t v)
{
    // ZIP fields are little-endian whatever the machine, so the low byte goes first: 0x0800
    // becomes 00 08.
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

static void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, uint16_t(v & 0xFFFF));
    PutU16(out, uint16_t(v >> 16));
}

TZipFile::TZipFile(TZipSink& sink) : m_sink(sink) {}

// Defined here, where TRawDeflater is a complete type, because the unique_ptr has to delete one.
TZipFile::~TZipFile() = default;

bool TZipFile::Fail(std::string error)
{
    // Only the first message is kept, so that a later failure which merely follows from it does
    // not hide the cause.
    if (!m_failed)
        m_error = std::move(error);
    m_failed = true;
    m_deflater.reset();
    m_open = false;
    return false;
}

bool TZipFile::Emit(const void* bytes, size_t count)
{
    if (m_failed)
        return false;
    // Tested before the write, so the bytes that would cross the limit never reach the sink.
    // Compressed output passes through here too.
    if (m_sink.Position() + count > MaxZip32)
        return Fail("the archive passes 4 GiB");
    if (!m_sink.Write(bytes, count))
        return Fail("cannot write the archive");
    return true;
}

static std::string LowerAscii(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

std::string TZipFile::UniqueName(std::string_view name) const
{
    auto taken = [&](std::string_view candidate) {
        return m_taken.count(LowerAscii(candidate)) != 0;
    };
    if (!taken(name))
        return std::string(name);
    // The extension starts at the last dot after every folder separator.
    const size_t slash = name.find_last_of("/\\:");
    // A dot in a folder name starts no extension: a second "v1.2/readme" becomes "v1.2/readme
    // (2)", while a second "a/b.txt" becomes "a/b (2).txt".
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        dot = name.size();
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension = name.substr(dot);
    // Each candidate is tested as well, so an entry already named "b (2).txt" moves the next
    // "b.txt" on to (3).
    for (uint32_t n = 2;; ++n) {
        std::string candidate = std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
        if (!taken(candidate))
            return candidate;
    }
}

bool TZipFile::BeginEntry(std::string_view name, TZipMethod method, TZipTime time, uint32_t attributes)
{
    if (m_failed || m_closed)
        return false;
    if (m_open)
        return Fail("an entry is still open");
    if (m_count >= MaxZipEntries)
        return Fail("an archive holds at most 65535 entries");
    // The length is tested with the suffix in place, since " (2)" can take a name over the limit.
    // A bad name fails the whole archive, not just this entry.
    const std::string unique = UniqueName(name);
    if (unique.empty() || unique.size() > MaxZipNameBytes)
        return Fail("entry name of " + std::to_string(unique.size()) + " bytes");
    const bool ascii = std::all_of(unique.begin(), unique.end(), [](char c) { return uint8_t(c) < 0x80; });
    const bool deflated = method == TZipMethod::Deflated;
    const uint16_t flags = uint16_t((deflated ? ZipDeflatedFlag : 0) | (ascii ? 0 : ZipUtf8Flag));
    // Offsets are sink positions, so the archive has to start at position 0 of the sink.
    // FinishEntry uses this one to find the header again.
    m_localOffset = m_sink.Position();
    if (m_localOffset > MaxZip32)
        return Fail("the archive passes 4 GiB");

    std::string local;
    PutU32(local, ZipLocalSignature);
    PutU16(local, ZipVersion);
    PutU16(local, flags);
    PutU16(local, uint16_t(method));
    PutU16(local, time.Time);
    PutU16(local, time.Date);
    PutU32(local, 0); // CRC and sizes, patched when the entry ends
    PutU32(local, 0);
    PutU32(local, 0);
    PutU16(local, uint16_t(unique.size()));
    PutU16(local, 0);
    local += unique;

    // The central record is prepared while name, flags and time are at hand, but stays out of
    // m_directory until FinishEntry has filled in its CRC and sizes.
    m_record.clear();
    PutU32(m_record, ZipDirectorySignature);
    PutU16(m_record, ZipVersion);
    PutU16(m_record, ZipVersion);
    PutU16(m_record, flags);
    PutU16(m_record, uint16_t(method));
    PutU16(m_record, time.Time);
    PutU16(m_record, time.Date);
    PutU32(m_record, 0);
    PutU32(m_record, 0);
    PutU32(m_record, 0);
    PutU16(m_record, uint16_t(unique.size()));
    PutU16(m_record, 0); // extra field
    PutU16(m_record, 0); // comment
    PutU16(m_record, 0); // disk
    PutU16(m_record, 0); // internal attributes
    PutU32(m_record, attributes);
    PutU32(m_record, uint32_t(m_localOffset));
    m_record += unique;

    if (!Emit(local.data(), local.size()))
        return false;
    m_names.push_back(unique);
    m_taken.insert(LowerAscii(unique));
    m_crc = 0;
    m_storedIn = 0;
    // A non-null m_deflater is what marks the open entry as deflated for the calls that follow;
    // for a stored entry it is still null.
    if (deflated)
        m_deflater = std::make_unique<host::TRawDeflater>(
            [this](const uint8_t* bytes, size_t count) { return Emit(bytes, count); });
    m_open = true;
    return true;
}

bool TZipFile::WriteEntryData(const void* bytes, size_t count)
{
    if (m_failed || !m_open)
        return false;
    // The CRC covers the uncompressed bytes and continues from the previous piece, so the way data
    // are split into calls does not change it.
    m_crc = host::Crc32(static_cast<const uint8_t*>(bytes), count, m_crc);
    if (m_deflater) {
        if (!m_deflater->Feed(bytes, count))
            return Fail(m_error.empty() ? "cannot compress an entry" : m_error);
        if (m_deflater->BytesIn() > MaxZip32)
            return Fail("an entry passes 4 GiB");
        return true;
    }
    m_storedIn += count;
    if (m_storedIn > MaxZip32)
        return Fail("an entry passes 4 GiB");
    return Emit(bytes, count);
}

bool TZipFile::FinishEntry()
{
    if (m_failed || !m_open)
        return false;
    uint64_t in = m_storedIn, out = m_storedIn;
    if (m_deflater) {
        // Finish has to come before the counts are read, because it can still send out compressed
        // bytes.
        if (!m_deflater->Finish())
            return Fail(m_error.empty() ? "cannot compress an entry" : m_error);
        in = m_deflater->BytesIn();
        out = m_deflater->BytesOut();
        m_deflater.reset();
    }
    if (in > MaxZip32 || out > MaxZip32)
        return Fail("an entry passes 4 GiB");
    // The order is CRC, compressed size, uncompressed size. The same 12 bytes go to offset 16 of
    // the central record and offset 14 of the local header, so the two agree.
    std::string fields;
    PutU32(fields, m_crc);
    PutU32(fields, uint32_t(out));
    PutU32(fields, uint32_t(in));
    std::memcpy(m_record.data() + 16, fields.data(), 12);
    if (!m_sink.PatchAt(m_localOffset + 14, fields.data(), fields.size()))
        return Fail("cannot complete an entry's header");
    m_directory += m_record;
    ++m_count;
    m_open = false;
    return true;
}

bool TZipFile::AddEntry(std::string_view name, std::string_view data, TZipMethod method, TZipTime time,
                        uint32_t attributes)
{
    return BeginEntry(name, method, time, attributes) && WriteEntryData(data.data(), data.size()) &&
           FinishEntry();
}

bool TZipFile::Close()
{
    if (m_failed)
        return false;
    if (m_closed)
        return true;
    if (m_open)
        return Fail("an entry is still open");
    // The directory starts where the last entry ended, so the position is taken before anything is
    // emitted. With no entries the archive is just the 22-byte end record.
    const uint64_t offset = m_sink.Position();
    if (offset > MaxZip32 || m_directory.size() > MaxZip32)
        return Fail("the archive passes 4 GiB");
    std::string end;
    PutU32(end, ZipEndSignature);
    PutU16(end, 0);
    PutU16(end, 0);
    PutU16(end, uint16_t(m_count));
    PutU16(end, uint16_t(m_count));
    PutU32(end, uint32_t(m_directory.size()));
    PutU32(end, uint32_t(offset));
    PutU16(end, 0);
    if (!Emit(m_directory.data(), m_directory.size()) || !Emit(end.data(), end.size()))
        return false;
    m_closed = true;
    return true;
}

// ---- folders

static bool IsImageName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot + 1);
    return host::EqualIgnoringAsciiCase(extension, "jpg") ||
           host::EqualIgnoringAsciiCase(extension, "jpeg") || host::EqualIgnoringAsciiCase(extension, "png");
}

bool ZipNameLess(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto lower = [](char c) {
            // Unsigned bytes make UTF-8 bytes from 0x80 up sort after ASCII even where char is
            // signed.
            return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : uint8_t(c);
        };
        const uint8_t ca = lower(a[i]);
        const uint8_t cb = lower(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    // Reached when one name begins with the other, case ignored: the shorter goes first. Names
    // that differ only in case are ordered by their raw bytes, "A.txt" before "a.txt", so the
    // order is definite.
    return a.size() < b.size() || (a.size() == b.size() && a < b);
}

/// Streams a file into the open entry in chunks; false when it cannot be read
/// whole (a file that shrinks while it is read ends the entry as a failure).
static bool CopyFileIntoEntry(TZipFile& zip, int fd, uint64_t size)
{
    uint64_t left = size;
    std::vector<uint8_t> buffer(16384);
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())));
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 means the file ended before the expected size. Bytes added to the file
        // beyond that size are not read, and a size of 0 skips the loop and succeeds.
        ok = n > 0 && zip.WriteEntryData(buffer.data(), size_t(n));
        if (ok)
            left -= uint64_t(n);
    }
    return ok;
}

bool AddFileEntry(TZipFile& zip, std::string_view name, const std::string& path, TZipMethod method)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        // 25569 is 1 January 1970 counted in days from 30 December 1899, so a time of 86400
        // seconds gives 25570.0 before the shift to local time.
        const TZipTime time = ZipTimeOfDays(model::UtcDaysToLocal(25569.0 + double(info.st_mtime) / 86400.0));
        // If the copy stops short, FinishEntry is skipped and the entry stays open; a further
        // BeginEntry or Close then fails the archive.
        ok = zip.BeginEntry(name, method, time) && CopyFileIntoEntry(zip, fd, uint64_t(info.st_size)) &&
             zip.FinishEntry();
    }
    ::close(fd);
    return ok;
}

bool ZipFolder(const std::string& folder, TZipSink& sink, const TZipFolderOptions& options)
{
    TZipFile zip(sink);
    if (!options.Mimetype.empty() &&
        !zip.AddEntry("mimetype", options.Mimetype, TZipMethod::Stored, ZipTimeOfDays(model::NowAsDays())))
        return false;
    std::vector<std::u16string> listed;
    platform::ListFilesRecursive(host::Utf8ToUtf16(folder), u"*", listed, false);
    std::vector<std::string> files;
    files.reserve(listed.size());
    for (const std::u16string& path : listed)
        files.push_back(host::Utf16ToUtf8(path));
    // Sorting whole paths gives the order of the relative names, because the paths kept below
    // share the folder prefix.
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return ZipNameLess(a, b); });
    for (const std::string& path : files) {
        if (path.compare(0, folder.size(), folder) != 0)
            continue;
        const std::string name = path.substr(folder.size());
        // The lookup uses the full path. A replacement supplies the content and modification time,
        // while the entry name and method still follow the listed file.
        const auto placeholder = options.Placeholders.find(path);
        const std::string& source = placeholder != options.Placeholders.end() ? placeholder->second : path;
        const TZipMethod method =
            options.StoreImagesUncompressed && IsImageName(name) ? TZipMethod::Stored : TZipMethod::Deflated;
        if (!AddFileEntry(zip, name, source, method))
            return false;
    }
    return zip.Close();
}

} // namespace packages
