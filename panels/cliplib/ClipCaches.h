#pragma once

// What the inserts page and the clip pop-up draw clips with: a small icon per file type, a
// 40-pixel thumbnail per clip (made once, dropped when its file changes), the full-size view of a
// clip, and the drag of a clip into a document.

#include "host/base/Geometry.h"
#include "host/window/WindowTypes.h"
#include "panels/cliplib/ClipLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {
class TBitmap;
}

namespace panels::cliplib {

/// The side of a thumbnail, pixels (not scaled to the screen).
constexpr int32_t ThumbnailSide = 40;
/// The most a picture of the symbols folder takes in its thumbnail.
constexpr int32_t SymbolThumbnailSide = 30;
/// Documents larger than this show their icon rather than a thumbnail read from them.
constexpr uint64_t MaxThumbnailDocumentBytes = uint64_t(4) << 20;
/// Documents larger than this get no preview and no full-size view.
constexpr uint64_t MaxPreviewDocumentBytes = uint64_t(16) << 20;

/// The size a picture is drawn at in a thumbnail whose limit is `limit`: its own when it fits, else
/// shrunk keeping its shape, neither side below 2.
host::TSize ThumbnailPictureSize(int32_t width, int32_t height, int32_t limit);
/// The hint of a picture clip: its file name and "Taille : <width>x<height> pixels".
std::u16string PictureSizeHint(std::u16string_view fileName, int32_t width, int32_t height);

/// The small icons of the files, one per extension (each ".ico" file its own). Owned by the inserts
/// page.
class TClipIconCache {
public:
    TClipIconCache();
    ~TClipIconCache();
    /// The 16-pixel icon of the file; owned by the cache.
    const graphics::TBitmap& GetIcon(std::u16string_view path);
    /// How many icons were made (one per extension).
    size_t IconCount() const;

private:
    struct TEntry;
    std::vector<TEntry> m_entries;
};

/// The thumbnails of the clips, made at first request and kept until their file changes.
class TInlinePreviewCache {
public:
    TInlinePreviewCache();
    ~TInlinePreviewCache();
    /// The clip's thumbnail; `folder` is the clip's folder (a symbol's picture is drawn smaller). A clip
    /// that cannot be read gives a blank square, not kept, so that it is tried again.
    const graphics::TBitmap& GetThumbnail(std::u16string_view path, const TClipLibFolder* folder);
    /// "<name>\rTaille : <width>x<height> pixels" for a picture in the cache; empty otherwise.
    std::u16string GetSizeHint(std::u16string_view path) const;
    /// Drops the thumbnails of the clips of the tree whose file changed since.
    void Validate(const TClipLibFolder& root);
    /// Drops them all (the colour mode changed).
    void Clear();
    bool Has(std::u16string_view path) const;
    /// How many times a file was read for a thumbnail (tests check that a repaint reads none).
    int32_t Reads() const { return m_reads; }

private:
    struct TEntry;
    bool MakePicture(std::u16string_view path, int32_t limit, graphics::TBitmap& bitmap, host::TSize& size);
    bool MakeDocument(std::u16string_view path, graphics::TBitmap& bitmap);
    std::vector<TEntry> m_entries;
    std::unique_ptr<graphics::TBitmap> m_blank;
    int32_t m_reads = 0;
};

/// The program's thumbnail cache.
TInlinePreviewCache& PreviewCache();

/// Draws the type glyph of a file (a picture or a page) in a square.
void DrawClipGlyph(graphics::TBitmap& bitmap, const host::TRect& rect, std::u16string_view path);

/// Shows the clip at full size: a picture as it is, a document's first page; nothing for a file that
/// cannot be read.
void ShowClipFullSize(std::u16string_view path);

/// Drags the clip out of the window (its path under the library's private type, copy allowed); the
/// effect the target chose.
uint32_t DragClip(host::THwnd sourceWindow, std::u16string_view path);

} // namespace panels::cliplib
