/*
 * Turns PDF objects into a byte stream and keeps the offset of each one for the cross-reference
 * table. Begin opens the file and writes the header, Reserve hands out numbers, the object and
 * stream calls append to one buffer that Flush passes to the file writer, and Finish writes table
 * and trailer before committing. One stream at a time may be compressed on a worker thread; small
 * objects can queue behind it, and other writes first call Settle, so the order of bytes follows
 * the order of calls. The free functions at the top format numbers, names and hexadecimal strings.
 */
#include "host/print/PdfFile.h"

#include "host/base/Zlib.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace host {

void AppendPdfInteger(std::string& out, int64_t value)
{
    // The longest int64_t takes 20 characters with its sign, so to_chars can't run out of room and
    // its error code needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    out.append(digits, size_t(end - digits));
}

// Works in scaled integers: 3.05 at two decimals becomes 305, split into 3 and a fraction of 5,
// which is padded to width two and gives "3.05". 12.5 becomes 1250, and its fraction 50 is cut to
// 5 at width one, giving "12.5".
void AppendPdfNumber(std::string& out, double value, int decimals)
{
    // Whole numbers, the most of a page's (device pixels), as integers: the same digits.
    if (value > -1e12 && value < 1e12 && value == std::trunc(value)) {
        AppendPdfInteger(out, int64_t(value));
        return;
    }
    static constexpr int64_t Scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = std::clamp(decimals, 0, 6);
    const int64_t scale = Scales[decimals];
    if (!std::isfinite(value))
        value = 0;
    // Beyond this a PDF reader's numbers lose their meaning anyway.
    value = std::clamp(value, -1e12, 1e12);
    // At most 1e12 times 1e6, which is 1e18 and fits an int64_t.
    int64_t scaled = std::llround(value * double(scale));
    // Tested after rounding and before the sign is written, so -0.001 at two decimals gives "0".
    if (scaled == 0) {
        out += '0';
        return;
    }
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    AppendPdfInteger(out, scaled / scale);
    int64_t fraction = scaled % scale;
    if (fraction == 0)
        return;
    int width = decimals;
    // The fraction isn't zero here, so the loop ends. Width shrinks with each dropped zero, which
    // keeps the leading zeros right in the padding below.
    while (fraction % 10 == 0) {
        fraction /= 10;
        --width;
    }
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%0*lld", width, static_cast<long long>(fraction));
    out += '.';
    out += digits;
}

void AppendPdfName(std::string& out, std::string_view name)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '/';
    for (const char c : name) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would give negative
        // indexes into Hex.
        const auto b = uint8_t(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '_' || b == '.' || b == '+';
        if (plain) {
            out += c;
        } else {
            // A space becomes "#20". The '#' and '/' bytes aren't in the plain set either, so they
            // can't be mistaken for an escape or a new name.
            out += '#';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
}

void AppendPdfHexString(std::string& out, std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '<';
    for (const char c : bytes) {
        out += Hex[uint8_t(c) >> 4];
        out += Hex[uint8_t(c) & 15];
    }
    out += '>';
}

/// A thread that deflates one buffer at a time, while the file's owner draws the next page.
class TPdfFile::TDeflateWorker {
public:
    TDeflateWorker() : m_compressor(PdfDeflateLevel), m_thread([this] { Run(); }) {}
    ~TDeflateWorker()
    {
        {
            // Set under the mutex, so the thread can't test its condition, miss the change and
            // then sleep through the notification. A compression already running finishes before
            // the join returns.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    TDeflateWorker(const TDeflateWorker&) = delete;
    TDeflateWorker& operator=(const TDeflateWorker&) = delete;

    /// Starts on `data`, whose bytes it takes, leaving it the room of the buffer before. The
    /// worker must be idle (Wait was called since the last Start).
    void Start(std::string& data)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The swap hands the caller the previous input's storage, so two buffers alternate
            // between caller and worker without copying.
            m_input.swap(data);
            m_busy = true;
        }
        data.clear();
        m_wake.notify_all();
    }
    /// Waits for the deflated bytes: empty when they could not be made. The input stays readable
    /// (Input) until the next Start.
    std::string Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [this] { return !m_busy; });
        return std::move(m_packed);
    }
    const std::string& Input() const { return m_input; }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || (m_busy && !m_started); });
            if (m_stop)
                return;
            m_started = true;
            // Compression runs unlocked, so Start's caller isn't held up. m_input may be read
            // without the lock because Start must not be called again before Wait.
            lock.unlock();
            std::string packed = m_compressor.Compress(m_input);
            lock.lock();
            m_packed = std::move(packed);
            m_started = m_busy = false;
            m_finished.notify_all();
        }
    }

    // Used by the worker thread alone; streams compressed on the caller's thread go through the
    // file's own m_deflater.
    TZlibCompressor m_compressor;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::string m_input;
    std::string m_packed;
    bool m_busy = false;
    bool m_started = false;
    bool m_stop = false;
    std::thread m_thread; ///< last: it starts once the members it uses are made
};

TPdfFile::TPdfFile() = default;

TPdfFile::~TPdfFile()
{
    Abandon();
}

TStatus TPdfFile::Begin(const std::string& path)
{
    if (TStatus status = m_file.Begin(path); !status)
        return status;
    m_error = TStatus::Ok();
    m_offset = 0;
    m_offsets.clear();
    m_buffer.clear();
    // The binary comment tells transfer programs that the file is not text.
    Write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    return TStatus::Ok();
}

uint32_t TPdfFile::Reserve()
{
    // The number is the index plus one, since entry 0 of the table is the head of the free list.
    m_offsets.push_back(UINT64_MAX);
    return uint32_t(m_offsets.size());
}

void TPdfFile::Write(std::string_view bytes)
{
    m_buffer.append(bytes);
    // Counts bytes accepted, not bytes flushed, so an object's offset is right while earlier data
    // still sits in the buffer.
    m_offset += bytes.size();
    if (m_buffer.size() >= (size_t(1) << 20))
        Flush();
}

void TPdfFile::Flush()
{
    // m_error tests true while all is well. After a failure the buffer is still emptied, so it
    // doesn't grow.
    if (m_error && !m_buffer.empty())
        m_error = m_file.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

bool TPdfFile::BeginObject(uint32_t id)
{
    if (id == 0 || id > m_offsets.size())
        return false;
    m_offsets[id - 1] = m_offset;
    std::string head;
    AppendPdfInteger(head, id);
    head += " 0 obj\n";
    Write(head);
    return true;
}

void TPdfFile::Object(uint32_t id, std::string_view body)
{
    Settle();
    WriteObject(id, body);
}

// Doesn't settle, unlike Object: Settle and DeferObject call it when the order is already decided.
void TPdfFile::WriteObject(uint32_t id, std::string_view body)
{
    if (!BeginObject(id))
        return;
    Write(body);
    Write("\nendobj\n");
}

void TPdfFile::Stream(uint32_t id, std::string_view entries, std::string_view data, TPdfFilter filter)
{
    Settle();
    if (id == 0 || id > m_offsets.size())
        return;
    std::string packed;
    if (filter == TPdfFilter::Deflate) {
        if (!m_deflater)
            m_deflater = std::make_unique<TZlibCompressor>(PdfDeflateLevel);
        packed = m_deflater->Compress(data);
        // An empty result for non-empty input means compression failed; the raw bytes are then
        // stored and no filter is named.
        if (packed.empty() && !data.empty())
            filter = TPdfFilter::None;
        else
            data = packed;
    }
    WriteStream(id, entries, data, filter);
}

void TPdfFile::DeferDeflatedStream(uint32_t id, std::string& data)
{
    // There is one deferred slot, so the previous stream must be written before the worker gets
    // new input.
    Settle();
    if (!m_workerTried) {
        // Set before the attempt, so a thread that couldn't be started isn't tried again for each
        // stream.
        m_workerTried = true;
        try {
            m_worker = std::make_unique<TDeflateWorker>();
        } catch (const std::system_error&) {
            // No thread to be had: the streams are deflated here, one after the other.
        }
    }
    if (!m_worker || id == 0 || id > m_offsets.size()) {
        Stream(id, "", data, TPdfFilter::Deflate);
        data.clear();
        return;
    }
    m_worker->Start(data);
    m_deferredId = id;
}

// Never waits for the worker. With stream 5 deferred, object 6 is queued and lands in the file
// right after 5.
void TPdfFile::DeferObject(uint32_t id, std::string body)
{
    if (m_deferredId == 0)
        WriteObject(id, body);
    else
        m_queued.push_back(TQueued{id, std::move(body)});
}

void TPdfFile::Settle()
{
    if (m_deferredId == 0)
        return;
    const uint32_t id = m_deferredId;
    m_deferredId = 0;
    const std::string packed = m_worker->Wait();
    // As Stream does: bytes that could not be deflated are stored as they are.
    if (packed.empty() && !m_worker->Input().empty())
        WriteStream(id, "", m_worker->Input(), TPdfFilter::None);
    else
        WriteStream(id, "", packed, TPdfFilter::Deflate);
    std::vector<TQueued> queued;
    queued.swap(m_queued);
    for (const TQueued& object : queued)
        WriteObject(object.Id, object.Body);
}

// Length counts the stored bytes, without the newline before "endstream": 120 deflated bytes and
// no entries give "<</Length 120/Filter/FlateDecode>>". Callers must have checked the id, as
// BeginObject's answer isn't looked at here.
void TPdfFile::WriteStream(uint32_t id, std::string_view entries, std::string_view data, TPdfFilter filter)
{
    std::string head;
    head += "<<";
    head += entries;
    head += "/Length ";
    AppendPdfInteger(head, int64_t(data.size()));
    if (filter == TPdfFilter::Deflate)
        head += "/Filter/FlateDecode";
    else if (filter == TPdfFilter::Dct)
        head += "/Filter/DCTDecode";
    head += ">>\nstream\n";
    BeginObject(id);
    Write(head);
    Write(data);
    Write("\nendstream\nendobj\n");
}

TStatus TPdfFile::Finish(uint32_t catalog, uint32_t info)
{
    Settle();
    // Taken after Settle, so it is where "xref" begins; startxref repeats it at the end for
    // readers to find the table.
    const uint64_t start = m_offset;
    std::string table = "xref\n0 ";
    AppendPdfInteger(table, int64_t(m_offsets.size()) + 1);
    table += "\n0000000000 65535 f \n";
    for (const uint64_t offset : m_offsets) {
        if (offset == UINT64_MAX) {
            Abandon();
            return TError{"the PDF file has an object that was never written"};
        }
        // Ten digits, the generation and the kind: twenty bytes an entry.
        char digits[24];
        // The header takes 15 bytes, so an object written first gets "0000000015".
        std::snprintf(digits, sizeof(digits), "%010llu",
                      static_cast<unsigned long long>(offset % 10000000000ull));
        table += digits;
        table += " 00000 n \n";
    }
    table += "trailer\n<</Size ";
    AppendPdfInteger(table, int64_t(m_offsets.size()) + 1);
    table += "/Root ";
    AppendPdfInteger(table, catalog);
    table += " 0 R/Info ";
    AppendPdfInteger(table, info);
    table += " 0 R>>\nstartxref\n";
    AppendPdfInteger(table, int64_t(start));
    table += "\n%%EOF\n";
    Write(table);
    // Pushes out the last partial buffer, so that its write error is also seen by the test below.
    Flush();
    if (!m_error) {
        const TStatus error = m_error;
        Abandon();
        return error;
    }
    return m_file.Commit();
}

void TPdfFile::Abandon()
{
    // Waits for the worker and drops its result, leaving it idle so a later Begin can use it
    // again.
    if (m_deferredId != 0) {
        m_deferredId = 0;
        m_worker->Wait();
    }
    m_queued.clear();
    m_buffer.clear();
    m_file.Abandon();
}

} // namespace host
