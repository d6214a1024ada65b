/*
 * Reads, decodes and writes JPEG pictures through libjpeg. Loading parses the header for the size
 * and keeps the compressed bytes; the first GetBitmap runs the same decoder over those bytes, with
 * a callback that makes the bitmap once the size and the greys are known. Saving hands back the
 * kept bytes, or compresses the bitmap when there are none. Library errors leave by longjmp to
 * RunDecoder or RunEncoder, so these two work on plain structs while the owning objects stay with
 * their callers.
 */
#include "graphics/JpegImage.h"

#include "host/gdi/TDibSection.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace graphics {

namespace {

constexpr int MaxProgressiveScans = 500;
constexpr int GreyLevels = 236;

/// The error manager: an error jumps back to the function that set `Jump`; warnings say nothing.
struct TErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to it as info->err, and the
    // handlers cast that pointer to the whole TErrorManager.
    jpeg_error_mgr Public;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// Takes the place of the library's default handler, which would end the process. It must not
// return, and the jump runs no destructors in the frames it leaves.
void ErrorExit(j_common_ptr info)
{
    TErrorManager* errors = reinterpret_cast<TErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

void SilentMessage(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

void InitErrors(TErrorManager& errors)
{
    jpeg_std_error(&errors.Public);
    errors.Public.error_exit = ErrorExit;
    errors.Public.emit_message = SilentMessage;
    errors.Public.output_message = SilentOutput;
    errors.Message[0] = 0;
}

/// Progressive files may hold any number of scans; a hostile one is stopped after 500.
void CountScans(j_common_ptr info)
{
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxProgressiveScans) {
        // The library has no message for this stop, so the text is written here. The jump value 2
        // is handled like the 1 of ErrorExit, since the landing place tests only for nonzero.
        std::snprintf(reinterpret_cast<TErrorManager*>(info->err)->Message, JMSG_LENGTH_MAX,
                      "more than %d scans", MaxProgressiveScans);
        std::longjmp(reinterpret_cast<TErrorManager*>(info->err)->Jump, 2);
    }
}

/// What decoding fills in; plain data, so that nothing with a destructor lives across a jump.
struct TDecodeTarget {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Grey = false;
    // Grey level of each palette index, copied because the library's own colour map goes away with
    // the decompressor.
    uint8_t GreyMap[256] = {};
    int GreyMapSize = 0;
    /// Called once the size is known: the rows to decode into (nullptr refuses the picture).
    uint32_t* (*Allocate)(TDecodeTarget&) = nullptr;
    // The TBitmapSink of GetBitmap, untyped here; AllocateBitmap casts it back.
    void* Owner = nullptr;
    uint8_t* Row = nullptr; ///< scratch row of width x 4 bytes
    int32_t RowsDone = 0;
};

/// Reads the header only, or the whole picture into the target. Holds no object with a
/// destructor: an error jumps back here and the decompressor is destroyed here.
bool RunDecoder(const uint8_t* data, size_t size, TDecodeTarget* target, bool decode, char* message)
{
    jpeg_decompress_struct info;
    TErrorManager errors;
    jpeg_progress_mgr progress;
    InitErrors(errors);
    // Set before jpeg_create_decompress, which can already report an error and which clears most
    // of the struct. The progress hook is attached after that call for the same reason.
    info.err = &errors.Public;
    // Both kinds of jump land here. The caller's message buffer must hold JMSG_LENGTH_MAX bytes. A
    // failure after at least one finished row still returns true; the row count lives in the
    // caller's target, so the jump leaves it intact.
    if (setjmp(errors.Jump)) {
        std::memcpy(message, errors.Message, JMSG_LENGTH_MAX);
        const bool partial = decode && target->RowsDone > 0;
        jpeg_destroy_decompress(&info);
        return partial;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = CountScans;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    target->Width = int32_t(info.image_width);
    target->Height = int32_t(info.image_height);
    // The product is taken in 64 bits: 65500 x 65500 is 4290250000, more than an int32_t holds.
    // The check comes before the decode test, so LoadFromBytes refuses an oversized picture too.
    if (int64_t(info.image_width) * int64_t(info.image_height) > MaxPicturePixels()) {
        std::snprintf(message, JMSG_LENGTH_MAX, "jpeg of %u x %u pixels", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!decode) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    target->Grey = info.num_components == 1;
    // The library can turn YCCK into CMYK but neither into RGB, so it is asked for CMYK and the
    // row loop does the rest.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && info.saw_Adobe_marker;
    if (target->Grey) {
        info.out_color_space = JCS_GRAYSCALE;
        // With quantizing on, a decoded row holds palette indices instead of grey values. This has
        // to be chosen before jpeg_start_decompress, which builds the colour map.
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = GreyLevels;
    } else if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = JCS_EXT_BGRX; // straight into the 32-bit rows
    }
    jpeg_start_decompress(&info);
    if (target->Grey && info.colormap) {
        target->GreyMapSize = info.actual_number_of_colors;
        for (int i = 0; i < info.actual_number_of_colors && i < 256; ++i)
            target->GreyMap[i] = info.colormap[0][i];
    }
    // Comes after jpeg_start_decompress because the bitmap's palette is made from GreyMap.
    uint32_t* pixels = target->Allocate(*target);
    if (!pixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for the picture");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        const int32_t y = int32_t(info.output_scanline);
        uint32_t* out = pixels + size_t(y) * size_t(target->Width);
        // Grey rows have 1 byte per pixel and CMYK rows hold inks, so both pass through the
        // scratch row; other pictures are decoded in place.
        JSAMPROW row = target->Grey || cmyk ? target->Row : reinterpret_cast<JSAMPROW>(out);
        // Leaving the loop early makes jpeg_finish_decompress raise an error for the missing rows,
        // which ends in the setjmp branch above.
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
        if (target->Grey) {
            for (int32_t x = 0; x < target->Width; ++x) {
                // An index outside the map gives black.
                const uint8_t v = target->Row[x] < target->GreyMapSize ? target->GreyMap[target->Row[x]] : 0;
                out[x] = uint32_t(v) << 16 | uint32_t(v) << 8 | v;
            }
        } else if (cmyk) {
            // Adobe writes the inks inverted: 255 is no ink.
            for (int32_t x = 0; x < target->Width; ++x) {
                const uint8_t* p = target->Row + 4 * x;
                // k and c measure light, not ink. With inverted inks a cyan byte of 200 and a
                // black byte of 128 give red 200 * 128 / 255 = 100; the same bytes not inverted
                // give 55 * 127 / 255 = 27.
                const int k = inverted ? p[3] : 255 - p[3];
                int c[3];
                for (int j = 0; j < 3; ++j)
                    c[j] = (inverted ? p[j] : 255 - p[j]) * k / 255;
                out[x] = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
            }
        } else {
            // The fourth byte of JCS_EXT_BGRX is filler; clearing it gives the same 0x00RRGGBB
            // value as the other two branches.
            for (int32_t x = 0; x < target->Width; ++x)
                out[x] &= 0xFFFFFF;
        }
        target->RowsDone = y + 1;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

/// Compresses 32-bit top-down rows; the compressor is released in every case.
bool RunEncoder(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* row, unsigned char** out,
                unsigned long* outSize)
{
    jpeg_compress_struct info;
    TErrorManager errors;
    InitErrors(errors);
    info.err = &errors.Public;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // The caller passes a null buffer, so the library allocates one with malloc; its final address
    // and length are stored by jpeg_finish_compress.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set first, and resets the sampling factors, so the changes below have
    // to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Two by two luma samples for each chroma sample is 4:2:0.
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.optimize_coding = FALSE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint32_t* p = pixels + size_t(info.next_scanline) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            // The library wants the bytes in the order red, green, blue: the pixel 0x00112233
            // becomes 0x11, 0x22, 0x33.
            row[3 * x] = uint8_t(p[x] >> 16);
            row[3 * x + 1] = uint8_t(p[x] >> 8);
            row[3 * x + 2] = uint8_t(p[x]);
        }
        JSAMPROW rows = row;
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

/// Where decoded rows go: a bitmap of the right size and format, made when the size is known.
struct TBitmapSink {
    std::unique_ptr<TBitmap> Bitmap;
    std::vector<uint8_t> Scratch;
};

// Makes the bitmap and the scratch row, both owned by the sink so that they outlive the decoder
// and any jump. A bitmap without pixels returns nullptr, which RunDecoder reports as lack of
// memory.
uint32_t* AllocateBitmap(TDecodeTarget& target)
{
    TBitmapSink& sink = *static_cast<TBitmapSink*>(target.Owner);
    if (target.Grey) {
        // Made grey before it has pixels: the format and the palette set on a bitmap with pixels
        // would each fit every blank pixel to the palette first. The greys run from black to white.
        sink.Bitmap = NewBitmap();
        sink.Bitmap->SetPixelFormat(TPixelFormat::Bit8);
        std::vector<host::TColorRef> greys;
        for (int i = 0; i < target.GreyMapSize; ++i)
            greys.push_back(host::Rgb(target.GreyMap[i], target.GreyMap[i], target.GreyMap[i]));
        sink.Bitmap->SetPalette(greys);
        sink.Bitmap->SetSize(target.Width, target.Height);
    } else {
        sink.Bitmap = NewBitmap24OfSize(target.Width, target.Height);
    }
    host::TDibSection* pixels = sink.Bitmap->Pixels();
    if (!pixels || pixels->IsEmpty())
        return nullptr;
    // Rows the decoder never reaches (a cut file) stay white.
    sink.Scratch.assign(size_t(target.Width) * 4, 0);
    // Four bytes per pixel fit a CMYK row, the widest that uses the scratch row.
    target.Row = sink.Scratch.data();
    return pixels->Bits();
}

} // namespace

bool HasJpegSignature(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

TJPEGImage::TJPEGImage() : m_data(host::MakeRef<TJPEGData>()) {}
TJPEGImage::~TJPEGImage() = default;

std::unique_ptr<TJPEGImage> CreateJPEGImage()
{
    return std::make_unique<TJPEGImage>();
}

// Zero bytes are accepted and give an empty picture. The new data is built aside and swapped in
// only after the header has been read, so a failure changes nothing and copies sharing the old
// data keep it.
host::TStatus TJPEGImage::LoadFromBytes(const uint8_t* data, size_t size)
{
    try {
        auto fresh = host::MakeRef<TJPEGData>();
        if (size > 0) {
            TDecodeTarget target;
            char message[JMSG_LENGTH_MAX] = {};
            if (!RunDecoder(data, size, &target, false, message))
                return host::TError{std::string("jpeg header: ") + message};
            fresh->Width = target.Width;
            fresh->Height = target.Height;
            fresh->Bytes.assign(data, data + size);
        }
        m_data = std::move(fresh);
        m_bitmap.reset();
        m_paletteModified = true;
        Changed();
        return host::TStatus::Ok();
    } catch (const std::bad_alloc&) {
        return host::TError{"out of memory reading a jpeg"};
    }
}

// Decodes once and keeps the result; afterwards Width and Height come from this bitmap instead of
// the header.
TBitmap& TJPEGImage::GetBitmap()
{
    if (m_bitmap)
        return *m_bitmap;
    TBitmapSink sink;
    if (!m_data->Bytes.empty()) {
        TDecodeTarget target;
        target.Allocate = AllocateBitmap;
        target.Owner = &sink;
        char message[JMSG_LENGTH_MAX] = {};
        // The result is ignored on purpose: the sink holds a bitmap if decoding got as far as
        // Allocate, and otherwise an empty one is made below.
        RunDecoder(m_data->Bytes.data(), m_data->Bytes.size(), &target, true, message);
    }
    m_bitmap = sink.Bitmap ? std::move(sink.Bitmap) : NewBitmap();
    return *m_bitmap;
}

// Kept bytes win over the bitmap, so drawing on the result of GetBitmap does not alter what is
// saved while they are held.
void TJPEGImage::SaveToBytes(std::vector<uint8_t>& out) const
{
    if (!m_data->Bytes.empty()) {
        out = m_data->Bytes;
        return;
    }
    out.clear();
    if (!m_bitmap || m_bitmap->Empty())
        return;
    const host::TDibSection* pixels = m_bitmap->PixelsForReading();
    if (!pixels)
        return;
    std::vector<uint8_t> row(size_t(pixels->Width()) * 3);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // The row buffer is allocated out here because a jump inside RunEncoder would not free it.
    if (RunEncoder(pixels->Bits(), pixels->Width(), pixels->Height(), row.data(), &buffer, &length))
        out.assign(buffer, buffer + length);
    std::free(buffer);
}

void TJPEGImage::Draw(TCanvas& canvas, const host::TRect& rect)
{
    canvas.StretchDraw(rect, &GetBitmap());
}

const std::vector<host::TColorRef>* TJPEGImage::GetPalette()
{
    return m_bitmap ? m_bitmap->GetPalette() : nullptr;
}

bool TJPEGImage::Empty() const
{
    return m_data->Bytes.empty() && (!m_bitmap || m_bitmap->Empty());
}

int32_t TJPEGImage::Width() const
{
    return m_bitmap ? m_bitmap->Width() : m_data->Width;
}

int32_t TJPEGImage::Height() const
{
    return m_bitmap ? m_bitmap->Height() : m_data->Height;
}

void TJPEGImage::Assign(const TJPEGImage& source)
{
    // Sharing works because loading and AssignBitmap put a new TJPEGData in place instead of
    // writing to the shared one.
    m_data = source.m_data;
    m_bitmap.reset();
    if (source.m_bitmap) {
        m_bitmap = NewBitmap();
        m_bitmap->Assign(source.m_bitmap.get());
    }
    Changed();
}

void TJPEGImage::AssignBitmap(const TBitmap& source)
{
    // Fresh data with no bytes is what makes SaveToBytes compress the bitmap.
    m_data = host::MakeRef<TJPEGData>();
    m_bitmap = NewBitmap();
    m_bitmap->Assign(&source);
    m_data->Width = source.Width();
    m_data->Height = source.Height();
    Changed();
}

} // namespace graphics
