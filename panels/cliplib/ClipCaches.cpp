/*
 * Makes the images that stand for clips and keeps them in two caches, one of icons shared by
 * extension and one of thumbnails held by exact path. A request searches the entries first and
 * makes a bitmap when none fits, from the desktop theme, the clip's own content or a drawn glyph.
 * Bitmaps are handed out by reference and held through unique_ptr, so a growing cache leaves
 * earlier references valid, while Validate and Clear end those they drop. The full-size view and
 * the drag work straight from the path and store nothing.
 */
#include "panels/cliplib/ClipCaches.h"

#include "dialogs/tools/ToolDialogs.h"
#include "docwindow/dnd/DragDrop.h"
#include "docwindow/print/DocPreviewer.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Picture.h"
#include "host/base/Utf.h"
#include "host/dnd/DragDrop.h"
#include "host/locale/CaseMap.h"
#include "host/shell/Desktop.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Handles.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"

#include <algorithm>
#include <cmath>

namespace panels::cliplib {

namespace {

constexpr graphics::TColor White = 0xFFFFFF;
constexpr graphics::TColor Black = 0x000000;
constexpr int32_t IconSide = 16;
/// The most bytes a picture clip may hold to be read for its thumbnail.
constexpr uint64_t MaxThumbnailPictureBytes = uint64_t(64) << 20;

std::u16string Lower(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower)
        c = host::ToLowerChar(c);
    return lower;
}

// Expects a path already in lower case. The dot is part of the result, and it must come after the
// last slash: "/clips.v2/readme" has no extension, "/a/b.tar.gz" gives ".gz".
std::u16string ExtensionOf(std::u16string_view lowerPath)
{
    const size_t slash = lowerPath.find_last_of(u'/');
    const size_t dot = lowerPath.find_last_of(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return {};
    return std::u16string(lowerPath.substr(dot));
}

std::u16string FileNameOf(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::unique_ptr<graphics::TBitmap> NewSquare(int32_t side, graphics::TColor colour)
{
    std::unique_ptr<graphics::TBitmap> bitmap = graphics::NewBitmap24OfSize(side, side);
    bitmap->Canvas().FillRectColor(colour, host::TRect{0, 0, side, side});
    return bitmap;
}

} // namespace

// The larger of the two ratios is used so that both sides fit. With a limit of 40, 400x100 has
// ratio 10 and becomes 40x10; 1000x10 has ratio 25, and its height of 0.4 is raised to 2. Sides
// below 1 count as 1, and `limit` must be positive.
host::TSize ThumbnailPictureSize(int32_t width, int32_t height, int32_t limit)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width <= limit && height <= limit)
        return {width, height};
    const double ratio = std::max(double(width) / limit, double(height) / limit);
    return {std::max(2, int32_t(std::lround(width / ratio))),
            std::max(2, int32_t(std::lround(height / ratio)))};
}

std::u16string PictureSizeHint(std::u16string_view fileName, int32_t width, int32_t height)
{
    return std::u16string(fileName) + u"\rTaille : " + host::Utf8ToUtf16(std::to_string(width)) + u"x" +
           host::Utf8ToUtf16(std::to_string(height)) + u" pixels";
}

// The proportions come from the square. In a 16-pixel icon the page runs from 2 to 14 across and 1
// to 15 down, with text lines at y = 4, 6, 8 and 10. The step between lines is at least 2, which
// leaves a gap between them and keeps the loop moving in very small squares.
void DrawClipGlyph(graphics::TBitmap& bitmap, const host::TRect& rect, std::u16string_view path)
{
    graphics::TCanvas& canvas = bitmap.Canvas();
    const int32_t w = rect.Width(), h = rect.Height();
    const int32_t left = rect.Left + w / 8, right = rect.Right - w / 8;
    const int32_t top = rect.Top + h / 16, bottom = rect.Bottom - h / 16;
    canvas.FillRectColor(White, host::TRect{left, top, right, bottom});
    canvas.Pen().SetColor(0x606060);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.FrameRect(host::TRect{left, top, right, bottom});
    if (IsPictureClip(path)) {
        // A landscape: a sky, a sun and a hill.
        const host::TRect inner{left + 1, top + 1, right - 1, bottom - 1};
        canvas.FillRectColor(0xF0D0A0, inner);
        // The hill covers the lower third of the sky already painted, so it must come second.
        canvas.FillRectColor(
            0x40A040, host::TRect{inner.Left, inner.Top + inner.Height() * 2 / 3, inner.Right, inner.Bottom});
        const int32_t sun = std::max(2, w / 6);
        canvas.FillRectColor(0x30C0F0, host::TRect{inner.Right - 2 * sun, inner.Top + sun / 2,
                                                   inner.Right - sun, inner.Top + sun / 2 + sun});
    } else {
        // A page with lines of text.
        for (int32_t y = top + h / 5; y + 1 < bottom - h / 8; y += std::max(2, h / 7))
            canvas.FillRectColor(0x909090, host::TRect{left + w / 8, y, right - w / 8, y + 1});
    }
}

// ---------------------------------------------------------------------------------------------
// Icons

struct TClipIconCache::TEntry {
    // The lowered path of the file the icon was made for; other files of the same extension find
    // the entry through it.
    std::u16string Path;
    std::unique_ptr<graphics::TBitmap> Icon;
};

// Constructor and destructor are defined here because the header just declares TEntry, and the
// vector needs the complete type to destroy its elements.
TClipIconCache::TClipIconCache() = default;
TClipIconCache::~TClipIconCache() = default;

size_t TClipIconCache::IconCount() const
{
    return m_entries.size();
}

const graphics::TBitmap& TClipIconCache::GetIcon(std::u16string_view path)
{
    // Lowered so that paths differing in case alone share an icon. The first search matters for
    // ".ico" files, which skip the search by extension.
    const std::u16string lower = Lower(path);
    for (const TEntry& entry : m_entries)
        if (entry.Path == lower)
            return *entry.Icon;
    // Files without an extension share one icon too, since their empty extensions compare equal.
    // Apart from ".ico", an extension has at most one entry, so the search direction does not
    // change the result.
    const std::u16string extension = ExtensionOf(lower);
    if (extension != u".ico")
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (ExtensionOf(it->Path) == extension)
                return *it->Icon;
    TEntry entry{lower, NewSquare(IconSide, White)};
    // The theme's icon of the type when the desktop has one, laid on white; else a drawn glyph.
    const std::vector<uint32_t> pixels = host::ThemeIconPixels(host::FileTypeIconName(path), IconSide);
    // An answer of another length, such as an empty one, falls back to the drawn glyph; this check
    // also keeps the indexing below in bounds.
    if (pixels.size() == size_t(IconSide * IconSide)) {
        for (int32_t y = 0; y < IconSide; ++y) {
            uint32_t* line = entry.Icon->ScanLine(y);
            for (int32_t x = 0; x < IconSide; ++x) {
                const uint32_t pixel = pixels[size_t(y * IconSide + x)];
                // The top byte is the opacity; the three colour bytes are mixed with white in
                // proportion. Opacity 0 gives 255, opacity 255 gives the channel itself, and a
                // channel of 0 at opacity 128 gives 255 * 127 / 255 = 127.
                const uint32_t alpha = pixel >> 24;
                uint32_t blended = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t channel = (pixel >> shift) & 0xFF;
                    blended |= ((channel * alpha + 0xFF * (255 - alpha)) / 255) << shift;
                }
                line[x] = blended;
            }
        }
    } else {
        DrawClipGlyph(*entry.Icon, host::TRect{0, 0, IconSide, IconSide}, lower);
    }
    m_entries.push_back(std::move(entry));
    // Refers to the bitmap, not to the entry, which may move when the vector grows.
    return *m_entries.back().Icon;
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

struct TInlinePreviewCache::TEntry {
    std::u16string Path;
    // The picture's own size before shrinking. It stays zero for documents and glyphs, which is
    // how GetSizeHint knows to return nothing for them.
    host::TSize Size{};
    // Read before the content, so a file altered while its thumbnail is being made differs from
    // the next scan's stamp and is dropped by Validate.
    TClipStamp Stamp;
    std::unique_ptr<graphics::TBitmap> Bitmap;
};

TInlinePreviewCache::TInlinePreviewCache() = default;
TInlinePreviewCache::~TInlinePreviewCache() = default;

bool TInlinePreviewCache::Has(std::u16string_view path) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const TEntry& e) { return e.Path == path; });
}

bool TInlinePreviewCache::MakePicture(std::u16string_view path, int32_t limit, graphics::TBitmap& bitmap,
                                      host::TSize& size)
{
    const TClipStamp stamp = ReadClipStamp(path);
    // Refused before the file is opened or counted as a read.
    if (stamp.Size == 0 || stamp.Size > MaxThumbnailPictureBytes)
        return false;
    ++m_reads;
    graphics::TPicture picture;
    if (!picture.LoadFromFile(std::u16string(path)) || !picture.Graphic())
        return false;
    // Filled in even when the picture is then refused, which is harmless because GetThumbnail
    // discards the entry on failure.
    size = {picture.Width(), picture.Height()};
    if (size.Cx <= 0 || size.Cy <= 0)
        return false;
    const host::TSize drawn = ThumbnailPictureSize(size.Cx, size.Cy, limit);
    // Centres the picture in the 40-pixel square: 300x300 with the symbols' limit of 30 is drawn
    // as 30x30 at (5, 5).
    const int32_t x = (ThumbnailSide - drawn.Cx) / 2, y = (ThumbnailSide - drawn.Cy) / 2;
    graphics::TCanvas& canvas = bitmap.Canvas();
    // A picture that fits is drawn unscaled, which keeps its pixels exact.
    if (drawn.Cx == size.Cx && drawn.Cy == size.Cy)
        canvas.Draw(x, y, picture.Graphic());
    else
        canvas.StretchDraw(host::TRect{x, y, x + drawn.Cx, y + drawn.Cy}, picture.Graphic());
    return true;
}

// The thumbnail of a document is one character from its first paragraph, drawn large in the
// document's own font, style and colour.
bool TInlinePreviewCache::MakeDocument(std::u16string_view path, graphics::TBitmap& bitmap)
{
    const TClipStamp stamp = ReadClipStamp(path);
    // GetThumbnail has checked an earlier stamp; this one is read anew, so a file that grew in
    // between is still refused.
    if (stamp.Size > MaxThumbnailDocumentBytes)
        return false;
    ++m_reads;
    // Owned by this method until DestroyDocument below. Failures must fall through to that call,
    // not return early.
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    options.Source = model::TDocSource::File;
    options.FileName = std::u16string(path);
    options.Format = model::DocFormat::Detect;
    options.Flags = model::OpeningFlag::ReadOnly;
    bool made = false;
    if (model::Services().Files().LoadDocument(*doc, options) && doc->ParagraphCount() > 0 &&
        doc->ParagraphLength(0) >= 2) {
        model::TDocRange range;
        model::MakeRangeInParagraph(0, 0, doc->ParagraphLength(0), range);
        const std::u16string text = doc->GetRangeText(range, 0);
        // The first character, codes and paragraph ends aside; a paragraph with none shows the end mark.
        char16_t shown = u'\u00B6';
        // Control codes below 0x20 are passed over and a paragraph end or code 7 stops the search,
        // so a tab followed by "Bonjour" shows "B".
        for (char16_t c : text) {
            if (c == u'\r' || c == 7)
                break;
            if (c >= 0x20) {
                shown = c;
                break;
            }
        }
        model::TCharFormat format;
        doc->CharFormatInParagraph(0, 0, format);
        graphics::TCanvas& canvas = bitmap.Canvas();
        graphics::TFont font;
        // Without a usable handle the font keeps its default name.
        const int32_t fontHandle = format[model::CharAttr::Font];
        if (fontHandle > 0 && fontHandle != model::Unset)
            font.SetNameW(model::FontNameOf(model::TFontHandle(fontHandle)));
        font.SetHeight(-24); // 18 points at 96 dots per inch
        uint8_t style = 0;
        // Bold and italic count when exactly 1. Underline accepts values above 0, so Unset has to
        // be ruled out by name.
        if (format[model::CharAttr::Bold] == 1)
            style |= graphics::fontstyle::Bold;
        if (format[model::CharAttr::Italic] == 1)
            style |= graphics::fontstyle::Italic;
        if (format[model::CharAttr::Underline] > 0 && format[model::CharAttr::Underline] != model::Unset)
            style |= graphics::fontstyle::Underline;
        font.SetStyle(style);
        const int32_t colour = format[model::CharAttr::Color];
        font.SetColor(colour == model::AutoColor || colour == model::Unset ? Black
                                                                           : graphics::TColor(colour));
        // The font must be on the canvas before the character is measured for centring.
        canvas.Font().Assign(font);
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        const std::u16string one(1, shown);
        const int32_t x = (ThumbnailSide - canvas.TextWidthW(one)) / 2;
        const int32_t y = (ThumbnailSide - canvas.TextHeight()) / 2;
        canvas.TextOutW(x, y, one);
        made = true;
    }
    model::DestroyDocument(doc);
    return made;
}

const graphics::TBitmap& TInlinePreviewCache::GetThumbnail(std::u16string_view path,
                                                           const TClipLibFolder* folder)
{
    // A hit does not look at the file, which keeps repaints cheap; changes on disk are noticed by
    // Validate.
    for (const TEntry& entry : m_entries)
        if (entry.Path == path)
            return *entry.Bitmap;
    TEntry entry{std::u16string(path), {}, ReadClipStamp(path), NewSquare(ThumbnailSide, White)};
    bool made = false;
    if (IsPictureClip(path)) {
        // The folder affects the size just when the thumbnail is made; later requests for the same
        // path get the stored one.
        made = MakePicture(path, IsInSymbolsFolder(folder) ? SymbolThumbnailSide : ThumbnailSide,
                           *entry.Bitmap, entry.Size);
    } else if (IsDocumentClip(path) && entry.Stamp.Size <= MaxThumbnailDocumentBytes) {
        made = MakeDocument(path, *entry.Bitmap);
    } else {
        // Files the program does not read show the glyph of their type; nothing is read of them.
        constexpr int32_t side = 24, at = (ThumbnailSide - side) / 2;
        // The 24-pixel glyph is centred in the 40-pixel square, at (40 - 24) / 2 = 8.
        DrawClipGlyph(*entry.Bitmap, host::TRect{at, at, at + side, at + side}, path);
        made = true;
    }
    // The entry, with whatever was drawn on it, is dropped here. The shared blank is returned in
    // its place, so the next request tries the file again.
    if (!made) {
        if (!m_blank)
            m_blank = NewSquare(ThumbnailSide, White);
        return *m_blank;
    }
    m_entries.push_back(std::move(entry));
    return *m_entries.back().Bitmap;
}

std::u16string TInlinePreviewCache::GetSizeHint(std::u16string_view path) const
{
    for (const TEntry& entry : m_entries)
        if (entry.Path == path)
            return entry.Size.Cx > 0 ? PictureSizeHint(FileNameOf(path), entry.Size.Cx, entry.Size.Cy)
                                     : std::u16string();
    return {};
}

// Compares stored stamps with those of the scan, without touching the disk. Entries whose path is
// not in the tree are kept. References to a dropped thumbnail must not be used afterwards.
void TInlinePreviewCache::Validate(const TClipLibFolder& root)
{
    for (const auto& sub : root.Subfolders)
        Validate(*sub);
    for (size_t i = 0; i < root.Files.size(); ++i) {
        const std::u16string path = root.ClipPath(i);
        // One search is enough, as GetThumbnail adds a path just once.
        const auto found =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const TEntry& e) { return e.Path == path; });
        if (found != m_entries.end() && !(found->Stamp == root.Files[i].Stamp))
            m_entries.erase(found);
    }
}

void TInlinePreviewCache::Clear()
{
    // The shared blank and the read count are kept.
    m_entries.clear();
}

TInlinePreviewCache& PreviewCache()
{
    // Allocated and not deleted, so its bitmaps are not destroyed among the other statics at exit.
    static auto* cache = new TInlinePreviewCache;
    return *cache;
}

// ---------------------------------------------------------------------------------------------
// Full-size view and drag

void ShowClipFullSize(std::u16string_view path)
{
    // Pictures are opened whatever their size; the limit below concerns documents.
    if (IsPictureClip(path)) {
        graphics::TPicture picture;
        if (!picture.LoadFromFile(std::u16string(path)) || !picture.Graphic())
            return;
        dialogs::ShowImagePreviewWindow(*picture.Graphic(), path, true);
        return;
    }
    // Only the document types go through the loader, and not one of many mebibytes.
    if (!IsDocumentClip(path) || ReadClipStamp(path).Size > MaxPreviewDocumentBytes)
        return;
    docwindow::TDocPreviewer previewer;
    if (!previewer.Load(path, model::DocFormat::Detect))
        return;
    graphics::TBitmap page;
    previewer.RenderFirstPage(page, false);
    // A page left without a size means there is nothing to show, and no window opens.
    if (page.Width() > 0 && page.Height() > 0)
        dialogs::ShowImagePreviewWindow(page, path, false);
}

namespace {

/// The clip under the library's private type: its path in UTF-8.
class TClipDragData final : public host::TDragSourceData {
public:
    // The path is copied, so the view passed in need not outlive the constructor.
    explicit TClipDragData(std::u16string_view path) : m_path(host::Utf16ToUtf8(path)) {}
    std::vector<std::string> Types() override { return {docwindow::ClipLibraryMime}; }
    bool Render(std::string_view type, std::string& out) override
    {
        // Other types are turned down with `out` untouched, matching the single type that Types
        // offers.
        if (type != docwindow::ClipLibraryMime)
            return false;
        out = m_path;
        return true;
    }

private:
    std::string m_path;
};

} // namespace

uint32_t DragClip(host::THwnd sourceWindow, std::u16string_view path)
{
    // Lives on the stack, so it must not be needed after DoDragDrop returns.
    TClipDragData data(path);
    return host::DoDragDrop(sourceWindow, data, host::DropEffect::Copy);
}

} // namespace panels::cliplib
