#pragma once

// Shared by the PDF device's sources only: the objects of a PDF file, written front to back.

#include "host/base/TResult.h"
#include "host/base/Zlib.h"
#include "host/shell/AtomicFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Appends a number as PDF writes it: at most `decimals` decimals, no trailing zeros, no
/// exponent, never "-0".
void AppendPdfNumber(std::string& out, double value, int decimals);
void AppendPdfInteger(std::string& out, int64_t value);
/// Appends a name ("/Name"), its bytes outside the printable ASCII letters escaped as "#xx".
void AppendPdfName(std::string& out, std::string_view name);
/// Appends bytes as a hexadecimal string "<...>".
void AppendPdfHexString(std::string& out, std::string_view bytes);
/// Writes one byte of a literal string "(...)" at `to`, the delimiters, the backslash and a
/// carriage return (which a reader would take for a line end) escaped; returns the end (at most
/// two bytes on).
inline char* WritePdfStringByte(char* to, uint8_t b)
{
    if (b == '(' || b == ')' || b == '\\') {
        *to++ = '\\';
    } else if (b == '\r') {
        *to++ = '\\';
        b = 'r';
    }
    *to++ = char(b);
    return to;
}

/// How a stream's data is stored.
enum class TPdfFilter : uint8_t { None, Deflate, Dct };

/// The deflate level of page contents, fonts and pictures, libdeflate's (see docs/decisions.md).
constexpr int PdfDeflateLevel = 2;

/// A PDF file written front to back into a temporary file beside its target. Objects get their
/// numbers when reserved and are written in any order; Finish writes the cross-reference table
/// and the trailer and renames the file over the target. The first write error sticks: later
/// writes do nothing and Finish reports it, leaving the target as it was.
class TPdfFile {
public:
    TPdfFile();
    ~TPdfFile();
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    /// Makes the temporary file and writes the header.
    TStatus Begin(const std::string& path);
    bool IsOpen() const { return m_file.IsOpen(); }

    /// A new object number.
    uint32_t Reserve();
    /// Writes object `id` (reserved, not written yet) with the value `body`.
    void Object(uint32_t id, std::string_view body);
    /// Writes object `id` as a stream: `entries` are the dictionary's entries besides the length
    /// and the filter; the data is stored as `filter` says (Deflate compresses it here, Dct names
    /// JPEG bytes stored as they are).
    void Stream(uint32_t id, std::string_view entries, std::string_view data, TPdfFilter filter);
    /// Writes object `id` as a deflated stream without other entries, the compression done on
    /// the file's worker thread while the caller goes on. Takes `data`'s bytes and leaves it
    /// empty, with the room of an earlier stream's data. Writes asked for until the stream is
    /// written wait for it or, with DeferObject, queue behind it: the file's bytes are those
    /// the same calls would give one after the other.
    void DeferDeflatedStream(uint32_t id, std::string& data);
    /// Object, written after the deferred stream when one is waiting.
    void DeferObject(uint32_t id, std::string body);

    /// Writes the cross-reference table and the trailer naming the catalogue and the information
    /// dictionary, and puts the file in place. Every reserved object must have been written.
    TStatus Finish(uint32_t catalog, uint32_t info);
    /// Deletes the temporary file.
    void Abandon();

private:
    class TDeflateWorker;
    struct TQueued {
        uint32_t Id;
        std::string Body;
    };
    /// Waits for the deferred stream and writes it and what queued behind it.
    void Settle();
    void WriteObject(uint32_t id, std::string_view body);
    void WriteStream(uint32_t id, std::string_view entries, std::string_view data, TPdfFilter filter);
    /// Notes where object `id` starts and writes its head; false for a number never reserved.
    bool BeginObject(uint32_t id);
    void Write(std::string_view bytes);
    void Flush();

    TAtomicFileWriter m_file;
    std::string m_buffer;
    uint64_t m_offset = 0;
    std::vector<uint64_t> m_offsets; ///< per object number from 1; UINT64_MAX until written
    TStatus m_error;
    /// Made at the first deflated stream, used for every one after it.
    std::unique_ptr<TZlibCompressor> m_deflater;
    /// Made at the first deferred stream; null when no thread could be started.
    std::unique_ptr<TDeflateWorker> m_worker;
    bool m_workerTried = false;
    /// The deferred stream's object (0: none) and the objects queued behind it.
    uint32_t m_deferredId = 0;
    std::vector<TQueued> m_queued;
};

} // namespace host
