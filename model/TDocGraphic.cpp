/*
 * Keeps a shape's picture as an open backing file and decodes it only when something needs its
 * pixels or size. AttachFile replaces the file and drops the old decoded data; the next call to
 * Loaded decodes the new file according to the kind, which must be set by then. Load and Unload
 * keep a program-wide byte total and a list of loaded pictures in step. The methods that use the
 * decoded picture drop it again once the total passes the limit, and KeepPictureLoaded picks from
 * the list which picture gives way when one has been painted.
 */
#include "model/TDocGraphic.h"

#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/PictureServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TShape.h"

#include <algorithm>

namespace model {

TLoadedPicture::~TLoadedPicture() = default;
TPictureServices::~TPictureServices() = default;

// Decoders made for tests need not encode.
std::vector<uint8_t> TPictureServices::EncodePng(const host::TDibSection&)
{
    return {};
}

namespace {
constexpr int64_t PictureMemoryLimit = 0x10000000;
}

// Load adds a picture's m_memorySize and Unload subtracts the same stored number, so the total
// returns to where it was.
static int64_t& TotalPictureMemory()
{
    static int64_t total = 0;
    return total;
}

// Every loaded picture of the program, for choosing one to unload.
static std::vector<TDocGraphic*>& LoadedPictures()
{
    // The vector is never destroyed, so a picture that dies while the program exits can still
    // remove itself from it.
    static auto* pictures = new std::vector<TDocGraphic*>;
    return *pictures;
}

int64_t LoadedPictureMemory()
{
    return TotalPictureMemory();
}

bool PictureMemoryExceeded()
{
    return TotalPictureMemory() > PictureMemoryLimit;
}

// Only files inside the program's temporary folder are ever written over or
// deleted: a file the user named stays as it is.
static bool IsInTempFolder(const std::u16string& path)
{
    const std::u16string folder = Services().Platform().TempFolder();
    // The closing slash is required because the prefix test alone would match a sibling:
    // "/tmp/ab/x" starts with "/tmp/a" but not with "/tmp/a/".
    if (folder.empty() || folder.back() != u'/' || path.size() <= folder.size() ||
        path.compare(0, folder.size(), folder) != 0)
        return false;
    const std::u16string_view rest = std::u16string_view(path).substr(folder.size());
    size_t start = 0;
    // Each part of the remaining path is checked, so "a/../b" is refused at its second part. The
    // loop also runs when start equals the length, which makes the empty part after a closing
    // slash count: "a/" is refused, "a" passes.
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find(u'/', start), rest.size());
        const std::u16string_view part = rest.substr(start, end - start);
        if (part.empty() || part == u"." || part == u"..")
            return false;
        start = end + 1;
    }
    return true;
}

TDocGraphic::TDocGraphic(TShape* shape) : m_shape(shape) {}

TDocGraphic::~TDocGraphic()
{
    // Unloading takes this picture out of the shared list, which would otherwise keep a pointer to
    // a destroyed object.
    Unload();
    ReleaseBackingFile();
}

bool& TDocGraphic::InPlaceAttaching()
{
    static bool inPlace = false;
    return inPlace;
}

void TDocGraphic::ReleaseBackingFile()
{
    host::CloseDescriptor(m_descriptor);
    m_descriptor = -1;
    if (!m_fileName.empty() && IsInTempFolder(m_fileName))
        host::RemoveFile(host::Utf16ToUtf8(m_fileName));
    m_fileName.clear();
}

// The new file is written and opened before the old one is released, so every failure returns with
// the former picture still attached. The data and size arguments count only when a new file is
// made and no name is given.
bool TDocGraphic::AttachFile(std::u16string_view fileName, const uint8_t* data, size_t size, bool inPlace)
{
    std::u16string target;
    bool made = false;
    if ((inPlace || InPlaceAttaching()) && !fileName.empty()) {
        target = fileName;
    } else {
        target = Services().Platform().NewTempFileNameFor(0);
        if (target.empty())
            return false;
        std::optional<std::vector<uint8_t>> copied;
        if (!fileName.empty()) {
            copied = host::ReadFileBytes(host::Utf16ToUtf8(fileName));
            if (!copied)
                return false;
            data = copied->data();
            size = copied->size();
        }
        if (!host::WritePrivateFile(host::Utf16ToUtf8(target), data, size))
            return false;
        made = true;
    }
    const int descriptor = host::OpenForReading(host::Utf16ToUtf8(target));
    if (descriptor < 0) {
        // Only a copy made by this call is removed; a file attached in place belongs to someone
        // else.
        if (made)
            host::RemoveFile(host::Utf16ToUtf8(target));
        return false;
    }
    if (target == m_fileName) {
        // The same file again (a picture rewritten in place): only the handle changes.
        host::CloseDescriptor(m_descriptor);
        m_descriptor = -1;
        // With the name emptied, ReleaseBackingFile below cannot delete the file that was just
        // opened again.
        m_fileName.clear();
    }
    Unload();
    ReleaseBackingFile();
    m_fileName = std::move(target);
    m_descriptor = descriptor;
    // Zero means not counted yet, so the next CreateBitmap counts the new picture's colours.
    m_colorCount = 0;
    // A new picture: the source a former one came from no longer applies.
    m_wmfSource.clear();
    m_mappingMode = 8;
    return true;
}

void TDocGraphic::SetWindowsMetafileSource(std::vector<uint8_t> records, int32_t mappingMode)
{
    m_wmfSource = std::move(records);
    m_mappingMode = mappingMode;
}

std::vector<uint8_t> TDocGraphic::ReadBackingBytes() const
{
    std::optional<std::vector<uint8_t>> bytes = host::ReadDescriptorBytes(m_descriptor);
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

void TDocGraphic::SetUnloaded(bool unloaded)
{
    if (unloaded)
        Unload();
    else
        Load();
}

void TDocGraphic::Load()
{
    // Each failure below leaves m_unloaded set and the total untouched, so the next call to Loaded
    // simply tries again.
    if (!m_unloaded || m_descriptor < 0 || m_kind == TPictureKind::None)
        return;
    std::optional<std::vector<uint8_t>> bytes = host::ReadDescriptorBytes(m_descriptor);
    if (!bytes)
        return;
    m_loaded = Services().Pictures().LoadPicture(m_kind, *bytes);
    if (!m_loaded)
        return;
    m_unloaded = false;
    // A negative size counts as 0, so that loading can never lower the total.
    m_memorySize = std::max<int64_t>(m_loaded->MemorySize(), 0);
    TotalPictureMemory() += m_memorySize;
    LoadedPictures().push_back(this);
}

void TDocGraphic::Unload()
{
    if (m_unloaded)
        return;
    TotalPictureMemory() -= m_memorySize;
    m_memorySize = 0;
    m_loaded.reset();
    m_pngData.clear();
    // Clearing alone would keep the buffer's memory allocated.
    m_pngData.shrink_to_fit();
    std::erase(LoadedPictures(), this);
    m_unloaded = true;
}

// The pointer is good only until the next Unload, so fetch it afresh for each use and do not store
// it.
TLoadedPicture* TDocGraphic::Loaded()
{
    Load();
    return m_loaded.get();
}

host::TSize TDocGraphic::GetPixelSize()
{
    TLoadedPicture* picture = Loaded();
    // The size is copied out because the Unload below destroys the picture it came from.
    const host::TSize size = picture ? picture->PixelSize() : host::TSize{0, 0};
    if (PictureMemoryExceeded())
        Unload();
    return size;
}

std::vector<uint8_t> TDocGraphic::EnsurePngData()
{
    if (!m_pngData.empty() || (m_kind != TPictureKind::Emf && m_kind != TPictureKind::Svg))
        return m_pngData;
    TLoadedPicture* picture = Loaded();
    if (!picture)
        return {};
    if (std::unique_ptr<host::TDibSection> bitmap = picture->CreateBitmap(m_shape->GetRenderSize()))
        m_pngData = Services().Pictures().EncodePng(*bitmap);
    // Unload empties m_pngData, so the result is copied first. If no PNG could be made it stays
    // empty, and the next call renders again.
    std::vector<uint8_t> png = m_pngData;
    if (PictureMemoryExceeded())
        Unload();
    return png;
}

std::unique_ptr<host::TDibSection> TDocGraphic::CreateBitmap()
{
    TLoadedPicture* picture = Loaded();
    if (!picture)
        return nullptr;
    std::unique_ptr<host::TDibSection> bitmap = picture->CreateBitmap(m_shape->GetRenderSize());
    // Distinct colours are counted by sorting the pixels and dropping equal neighbours. The top
    // byte is masked off first, so 0xFF000000 and 0x00000000 are one colour.
    if (bitmap && m_colorCount == 0) {
        std::vector<uint32_t> colors;
        colors.reserve(size_t(bitmap->Width()) * size_t(bitmap->Height()));
        for (int32_t y = 0; y < bitmap->Height(); ++y)
            for (int32_t x = 0; x < bitmap->Width(); ++x)
                colors.push_back(bitmap->Row(y)[x] & 0xFFFFFF);
        std::sort(colors.begin(), colors.end());
        m_colorCount = int32_t(std::unique(colors.begin(), colors.end()) - colors.begin());
    }
    if (PictureMemoryExceeded())
        Unload();
    return bitmap;
}

int32_t TDocGraphic::ColorCount()
{
    // The bitmap is made just for the count it leaves behind; when the picture cannot be loaded
    // the result stays 0.
    if (m_colorCount == 0)
        CreateBitmap();
    return m_colorCount;
}

void TDocGraphic::Paint(const TPaintContext& context)
{
    if (!context.Dc)
        return;
    host::TDeviceContext& dc = *context.Dc;
    const host::TRect& r = context.Rect;
    TDoc* doc = m_shape->Owner();
    const bool dimmed = (context.Flags & PaintDimmed) != 0;
    const bool printing = context.Printing || (doc && doc->View().IsPrintPreview());
    // Rules and link placeholders are settled first, so neither of them decodes a picture.
    if (m_shape->IsHorizontalRule()) {
        const TShapeProps& props = m_shape->Props();
        uint32_t color =
            props.HasProp(ShapeProp::FillColor) ? uint32_t(props.GetProp(ShapeProp::FillColor)) : 0;
        color &= 0xFFFFFF;
        if (dimmed)
            color = host::LightenColor(color, 7); // the program's lightening factor at start
        // The bar leaves 50 twips free above and 50 below: a natural height of 130 gives a bar of
        // 30 twips, or 1.5 points. It never gets thinner than one pixel.
        const int32_t top = r.Top + (doc ? doc->View().TwipsToPixelsY(50) : 3);
        const int32_t height = std::max(1, doc ? doc->View().TwipsToPixelsY(props.NaturalHeight - 100) : 1);
        host::TGdiBrush brush{color, false, host::THatch::None};
        dc.FillRect({r.Left, top, r.Right, top + height}, &brush);
    } else if (m_shape->Flags & ShapeFlag::LinkPlaceholder) {
        // A linked picture not fetched: its frame shows where it goes; print leaves the place blank.
        if (!printing)
            PaintPlaceholderFrame(dc, r, context.Flags);
    } else if (!Services().Options().ShowsPicturePlaceholders() || printing) {
        // Printing shows the real picture even while the placeholder option is on, and never dims
        // it.
        TLoadedPicture* picture = Loaded();
        if (!picture)
            return;
        picture->Paint(dc, r, dimmed && !printing);
        // KeepPictureLoaded compares these counts, so pictures painted more often stay loaded
        // longer.
        ++m_useCount;
        if (!Services().Shell().KeepPictureLoaded(*m_shape))
            Unload();
    } else {
        PaintPlaceholderFrame(dc, r, context.Flags);
    }
    if (context.Flags & PaintSelected)
        PaintSelectionMarks(dc, r);
}

void TDocGraphic::PaintPlaceholderFrame(host::TDeviceContext& dc, const host::TRect& r, uint32_t flags)
{
    TDoc* doc = m_shape->Owner();
    // A selected picture gets its frame from PaintSelectionMarks.
    if (!(flags & PaintSelected)) {
        constexpr int SysWindowFrame = 6;
        host::TGdiBrush frame{Services().Palette().SystemColor(SysWindowFrame) & 0xFFFFFF, false,
                              host::THatch::None};
        dc.FrameRect(r, &frame);
    }
    host::TLogFont log;
    // A negative height asks GDI for the character height without internal leading.
    log.Height = -(doc ? doc->View().FontHeightToPixels(16) : 11);
    log.Weight = 700;
    log.FaceName = u"Arial";
    host::TGdiFont font(log);
    host::TGdiFont* old = dc.SelectFont(&font);
    const std::u16string text = u"Image";
    int32_t width = 0;
    for (char16_t c : text)
        width += dc.CharAdvance(c);
    const host::TTextMetrics metrics = dc.TextMetrics();
    const uint32_t oldAlign = dc.SetTextAlign(0);
    const host::TBkMode oldMode = dc.SetBkMode(host::TBkMode::Transparent);
    // The text is centred by its measured width: 40 pixels of text in a frame from 0 to 100 start
    // at 30. Text larger than the frame is clipped.
    dc.ExtTextOut((r.Left + r.Right - width) / 2, (r.Top + r.Bottom - metrics.Height) / 2, host::eto::Clipped,
                  &r, text, nullptr);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    // The old font must go back before the local one is destroyed, as the device context would
    // otherwise still refer to it.
    dc.SelectFont(old);
}

void TDocGraphic::PaintSelectionMarks(host::TDeviceContext& dc, const host::TRect& r)
{
    host::TGdiBrush black{0, false, host::THatch::None};
    const bool bars = m_shape->IsHorizontalRule() || m_shape->Props().FitToWidth;
    if (bars) {
        // A thicker border is made of nested frames, each one pixel further in than the last.
        const int32_t thickness = m_shape->Props().FitToWidth ? 3 : 1;
        for (int32_t i = 0; i < thickness; ++i)
            dc.FrameRect({r.Left + i, r.Top + i, r.Right - i, r.Bottom - i}, &black);
        return;
    }
    host::TRect handles[8];
    TShape::GetSizingHandles(r, handles);
    for (const host::TRect& handle : handles)
        if (!handle.IsEmpty())
            dc.FillRect(handle, &black);
    dc.FrameRect(r, &black);
}

// Answers whether the shape's picture may stay loaded, if need be by unloading the least used
// other one. With counts of 5 here and 2 there, the other goes; with 3 and 3 the answer is no,
// unless this shape was the last painted, which wins whatever the counts. One call unloads at most
// one picture, so the total may still be over the limit afterwards.
bool KeepPictureLoaded(TShape& shape, const TShape* lastPainted)
{
    TDocGraphic& picture = shape.Picture();
    if (picture.IsUnloaded() || !PictureMemoryExceeded())
        return true;
    TDocGraphic* least = nullptr;
    for (TDocGraphic* other : LoadedPictures())
        if (other != &picture && (!least || other->UseCount() < least->UseCount()))
            least = other;
    if (!least)
        return false;
    if (&shape != lastPainted && least->UseCount() >= picture.UseCount())
        return false;
    // Unloading erases from the shared list, so it has to wait until the loop over that list is
    // done.
    least->SetUnloaded(true);
    return true;
}

} // namespace model
