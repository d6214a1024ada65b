#pragma once

#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TDeviceContext;
class TDibSection;
} // namespace host

namespace model {

class TShape;
class TLoadedPicture;

/// The kinds of picture file. A shape's picture is one of the first four, with the numbers stored
/// state uses; the others are read into one of them (a bitmap or GIF into a PNG, a Windows
/// metafile into an enhanced one) and written from them.
enum class TPictureKind : uint8_t {
    Emf = 0,
    Png = 1,
    Jpeg = 2,
    Svg = 3,
    Bmp = 4,
    Wmf = 5,
    Gif = 6,
    None = 255
};

/// The picture of a shape. Its bytes live in a backing file that it keeps open
/// and deletes with itself when the file lies in the program's temporary
/// folder; the decoded picture is loaded on demand and unloaded when the
/// program holds too much picture data. Owned by its shape.
class TDocGraphic {
public:
    explicit TDocGraphic(TShape* shape);
    ~TDocGraphic();
    TDocGraphic(const TDocGraphic&) = delete;
    TDocGraphic& operator=(const TDocGraphic&) = delete;

    TShape* Shape() const { return m_shape; }
    TPictureKind Kind() const { return m_kind; }
    void SetKind(TPictureKind kind) { m_kind = kind; }
    const std::u16string& BackingFileName() const { return m_fileName; }

    /// A metafile read from a Windows metafile keeps its source records (18-byte header
    /// first, no placeable header) and mapping mode, so that it is written back as it came;
    /// the backing file holds the enhanced metafile they convert into.
    bool FromWindowsMetafile() const { return !m_wmfSource.empty(); }
    int32_t MappingMode() const { return m_mappingMode; }
    const std::vector<uint8_t>& WindowsMetafileSource() const { return m_wmfSource; }
    void SetWindowsMetafileSource(std::vector<uint8_t> records, int32_t mappingMode);
    bool HasBackingFile() const { return m_descriptor >= 0; }

    /// Attaches the backing file. In place (or while `InPlaceAttaching` is on)
    /// the named file itself becomes it; otherwise the named file, or when no
    /// name is given the bytes, are copied to a new owner-only file in the
    /// temporary folder. The previous backing file is released first. False
    /// when nothing could be attached.
    bool AttachFile(std::u16string_view fileName, const uint8_t* data, size_t size, bool inPlace);
    /// While on, every attached file is attached in place (the insertion of
    /// pictures the program made itself turns it on around its call).
    static bool& InPlaceAttaching();
    /// The bytes of the backing file; empty when there is none or it cannot be read.
    std::vector<uint8_t> ReadBackingBytes() const;

    bool IsUnloaded() const { return m_unloaded; }
    /// Loads (false) or unloads (true) the picture; nothing when the state does
    /// not change. A picture that fails to load stays unloaded.
    void SetUnloaded(bool unloaded);
    /// Loads the picture if needed; null when it cannot be loaded.
    TLoadedPicture* Loaded();
    /// The bytes the loaded picture holds (0 while unloaded).
    int64_t MemorySize() const { return m_memorySize; }
    int32_t UseCount() const { return m_useCount; }

    /// The picture's own size in pixels (a metafile's frame on its reference
    /// device); (0, 0) when it has none or cannot be loaded. Loads the picture
    /// and unloads it again when the program holds too much picture data.
    host::TSize GetPixelSize();
    /// A new 24-bit bitmap of the picture (a metafile rendered at the shape's render
    /// size onto white); null when the picture cannot be loaded. Counts the colours
    /// the first time.
    std::unique_ptr<host::TDibSection> CreateBitmap();
    /// The PNG rendering of a metafile or SVG picture at the shape's render size, made once
    /// and kept until the picture is unloaded (writers take such pictures from there).
    /// Empty for other kinds and when the picture cannot be loaded. Unloads the picture
    /// again when the program holds too much picture data.
    std::vector<uint8_t> EnsurePngData();
    /// The number of distinct colours, counted once (readers may set it).
    int32_t ColorCount();
    void SetColorCount(int32_t count) { m_colorCount = count; }

    /// An outline in the 0..21600 space of the shape around the picture's dark parts (cells of
    /// 2 x 2 pixels reached from the border through light ones are outside); the default square
    /// when nothing dark is found or the picture cannot be loaded.
    std::vector<host::TPoint> ComputeWrapContour();

    /// What painting needs besides the device context: the destination in view
    /// pixels (right and bottom excluded) and the flags Selected (1) and Dimmed (2).
    struct TPaintContext {
        host::TDeviceContext* Dc = nullptr;
        host::TRect Rect;
        uint32_t Color = 0xFF000000; ///< automatic
        uint32_t Flags = 0;
        bool Printing = false;
    };
    static constexpr uint32_t PaintSelected = 1;
    static constexpr uint32_t PaintDimmed = 2;
    /// Paints the picture (a horizontal rule as its bar), or the "Image"
    /// placeholder on screen while that option is on, then the selection marks.
    void Paint(const TPaintContext& context);

private:
    /// The frame and word "Image" that stand for a picture not shown.
    void PaintPlaceholderFrame(host::TDeviceContext& dc, const host::TRect& r, uint32_t flags);
    void ReleaseBackingFile();
    void Load();
    void Unload();
    void PaintSelectionMarks(host::TDeviceContext& dc, const host::TRect& rect);

    TShape* m_shape;
    std::u16string m_fileName;
    int m_descriptor = -1;
    int64_t m_memorySize = 0;
    int32_t m_useCount = 0;
    int32_t m_colorCount = 0;
    TPictureKind m_kind = TPictureKind::None;
    /// Anisotropic unless a Windows metafile said otherwise.
    int32_t m_mappingMode = 8;
    std::vector<uint8_t> m_wmfSource;
    bool m_unloaded = true;
    std::unique_ptr<TLoadedPicture> m_loaded;
    std::vector<uint8_t> m_pngData;
};

/// The bytes of all loaded pictures of the program.
int64_t LoadedPictureMemory();
/// More than 256 MB of picture data is loaded: callers unload pictures again.
bool PictureMemoryExceeded();

} // namespace model
