/*
 * Shares font, pen and brush attributes through three caches of reference-counted nodes, so that
 * objects with equal attributes use one record and one host drawing object. A setter copies the
 * current record, alters the copy and hands it to ChangeResource, which finds or creates the
 * matching node, swaps it in, notifies the object and releases the old node. Records already in a
 * cache are not edited in place, since other objects may share them. Host objects are made on the
 * first Handle call and die with their node, or earlier when system colours are reset.
 */
#include "graphics/GraphicsObjects.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/TCharFormat.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace graphics {

using namespace model;

// A negative value names a system colour by its low byte: 0x80000005 asks for index 5. Other
// values lose their top byte, so 0x02112233 becomes 0x112233.
host::TColorRef ResolveColor(TColor color)
{
    if (color == AutoColor)
        return host::GetSysColor(host::syscolor::WindowText);
    if (color < 0)
        return host::GetSysColor(color & 0xFF);
    return host::TColorRef(color) & 0xFFFFFF;
}

// --- the caches -------------------------------------------------------------------------------

void TResourceNode::FreeObject()
{
    Font.reset();
    Pen.reset();
    Brush.reset();
}

// Deletes the nodes whatever their use counts, so no object may still point at one.
TResourceMan::~TResourceMan()
{
    while (m_head) {
        TResourceNode* next = m_head->Next;
        delete m_head;
        m_head = next;
    }
}

size_t TResourceMan::Count() const
{
    size_t n = 0;
    for (TResourceNode* node = m_head; node; node = node->Next)
        ++n;
    return n;
}

// Rotates the 16-bit hash left by 5 and mixes in each byte: bytes 1, 2 give 1, then 32 ^ 2 = 34.
uint16_t TResourceMan::HashRecord(const void* record, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    uint16_t hash = 0;
    for (size_t i = 0; i < size; ++i) {
        hash = uint16_t((hash << 5) | (hash >> 11));
        hash ^= bytes[i];
    }
    return hash;
}

// The caches are allocated once and not deleted, so objects destroyed during program exit can
// still release their nodes.
TResourceMan& FontCache()
{
    static TResourceMan* cache = new TResourceMan(sizeof(TFontAttributes));
    return *cache;
}
TResourceMan& PenCache()
{
    static TResourceMan* cache = new TResourceMan(sizeof(TPenAttributes));
    return *cache;
}
TResourceMan& BrushCache()
{
    static TResourceMan* cache = new TResourceMan(sizeof(TBrushAttributes));
    return *cache;
}

/// Fonts adopted through TFont::SetHandle, until their node makes them its own.
static std::map<uint32_t, std::unique_ptr<host::TGdiFont>>& AdoptedFonts()
{
    static auto* fonts = new std::map<uint32_t, std::unique_ptr<host::TGdiFont>>;
    return *fonts;
}

TResourceNode* AcquireResource(TResourceMan& cache, const void* record)
{
    const uint16_t hash = TResourceMan::HashRecord(record, cache.m_recordSize);
    for (TResourceNode* node = cache.m_head; node; node = node->Next) {
        // The hash only rules out most nodes cheaply; the byte comparison decides, so records must
        // match in every byte, including those after a face name's end.
        if (node->Hash == hash && std::memcmp(node->Record.data(), record, cache.m_recordSize) == 0) {
            ++node->UseCount;
            return node;
        }
    }
    auto* node = new TResourceNode;
    node->Hash = hash;
    std::memcpy(node->Record.data(), record, cache.m_recordSize);
    uint32_t handle = 0;
    std::memcpy(&handle, record, 4);
    // A record starts with its handle number. A nonzero one in a font record may have an adopted
    // font waiting, which the new node takes over; otherwise TFont::Handle builds one from the
    // attributes.
    if (handle != 0 && &cache == &FontCache()) {
        auto it = AdoptedFonts().find(handle);
        if (it != AdoptedFonts().end()) {
            node->Font = std::move(it->second);
            AdoptedFonts().erase(it);
        }
    }
    node->Next = cache.m_head;
    cache.m_head = node;
    node->UseCount = 1;
    return node;
}

void ReleaseResource(TResourceMan& cache, TResourceNode* node)
{
    if (!node)
        return;
    if (--node->UseCount > 0)
        return;
    // Walking the links rather than the nodes lets the head be unlinked like any other node.
    TResourceNode** link = &cache.m_head;
    while (*link && *link != node)
        link = &(*link)->Next;
    if (*link)
        *link = node->Next;
    delete node;
}

// The new node is acquired before the old one is released. With an unchanged record both are the
// same node, whose count goes from 1 to 2 and back, so its host object survives and no change is
// reported.
void ChangeResource(TResourceMan& cache, TGraphicsObject& object, const void* record)
{
    TResourceNode* old = object.m_node;
    TResourceNode* node = AcquireResource(cache, record);
    object.m_node = node;
    if (node != old)
        object.Changed();
    ReleaseResource(cache, old);
}

// Shares a node directly, without a search; it must not be null. The old node is released after
// Changed, so its host object still exists while the handler runs.
void AssignResource(TResourceMan& cache, TGraphicsObject& object, TResourceNode* node)
{
    if (object.m_node == node)
        return;
    TResourceNode* old = object.m_node;
    ++node->UseCount;
    object.m_node = node;
    object.Changed();
    ReleaseResource(cache, old);
}

// Works only for records with the colour at byte 4, right after the handle, as pens and brushes
// have. The nodes stay in use, and the next Handle call resolves the system colour afresh.
void FreeSystemColorHandles(TResourceMan& cache)
{
    for (TResourceNode* node = cache.Head(); node; node = node->Next) {
        TColor color = 0;
        std::memcpy(&color, node->Record.data() + 4, 4);
        if (color < 0)
            node->FreeObject();
    }
}

void ResetSystemColorObjects()
{
    // Canvases let go first, because the pens and brushes freed below may still be selected in
    // them.
    for (TCanvas* canvas : CanvasList())
        canvas->DropSelections();
    FreeSystemColorHandles(PenCache());
    FreeSystemColorHandles(BrushCache());
}

// --- attribute objects ------------------------------------------------------------------------

TGraphicsObject::~TGraphicsObject() = default;

void TGraphicsObject::Changed()
{
    if (OnChange)
        OnChange(this);
}

static TFontAttributes g_defaultFont;

const TFontAttributes& DefaultFontAttributes()
{
    return g_defaultFont;
}

// Fonts that already exist keep their nodes; only those constructed or reset later start from the
// new record. Faces are cut to 31 units to leave room for the terminator.
void SetDefaultFontAttributes(int32_t height, std::u16string_view face)
{
    g_defaultFont = TFontAttributes();
    g_defaultFont.Height = height;
    const size_t n = std::min<size_t>(face.size(), 31);
    std::copy_n(face.data(), n, g_defaultFont.FaceName);
}

TFont::TFont()
{
    m_node = AcquireResource(FontCache(), &g_defaultFont);
}

TFont::~TFont()
{
    ReleaseResource(FontCache(), m_node);
}

const TFontAttributes& TFont::Attributes() const
{
    return *reinterpret_cast<const TFontAttributes*>(m_node->Record.data());
}

// The node owns the returned font, which is shared by every TFont with the same record. Changing
// this font can release the node, so the pointer should be fetched again after a setter.
host::TGdiFont* TFont::Handle()
{
    if (!m_node->Font) {
        const TFontAttributes& a = Attributes();
        host::TLogFont lf;
        lf.Height = a.Height;
        lf.Weight = (a.Style & fontstyle::Bold) ? 700 : 400;
        lf.Italic = (a.Style & fontstyle::Italic) != 0;
        lf.Underline = (a.Style & fontstyle::Underline) != 0;
        lf.StrikeOut = (a.Style & fontstyle::StrikeOut) != 0;
        lf.FaceName = NameW();
        // The name is replaced only in the host font; the record keeps "Default", and NameW still
        // returns it.
        if (lf.FaceName == u"Default")
            lf.FaceName = g_defaultFont.FaceName;
        m_node->Font = std::make_unique<host::TGdiFont>(lf);
    }
    return m_node->Font.get();
}

void TFont::SetHandle(std::unique_ptr<host::TGdiFont> font)
{
    if (!font) {
        ChangeResource(FontCache(), *this, &g_defaultFont);
        return;
    }
    static uint32_t nextHandle = 0;
    const host::TLogFont& lf = font->LogFont();
    TFontAttributes a;
    // A fresh number makes the record differ from all others, so it gets its own node instead of
    // joining one with equal attributes. Counting starts at 1 because 0 means no adopted font.
    a.Handle = ++nextHandle;
    a.Height = lf.Height;
    a.Style = uint8_t((lf.Weight >= 700 ? fontstyle::Bold : 0) | (lf.Italic ? fontstyle::Italic : 0) |
                      (lf.Underline ? fontstyle::Underline : 0) | (lf.StrikeOut ? fontstyle::StrikeOut : 0));
    const size_t n = std::min<size_t>(lf.FaceName.size(), 31);
    std::copy_n(lf.FaceName.data(), n, a.FaceName);
    // The font must be waiting in the map before ChangeResource runs, as the new node collects it
    // from there.
    AdoptedFonts()[a.Handle] = std::move(font);
    ChangeResource(FontCache(), *this, &a);
}

void TFont::SetHeight(int32_t height)
{
    TFontAttributes a = Attributes();
    a.Height = height;
    ChangeResource(FontCache(), *this, &a);
}

int32_t TFont::Size() const
{
    return -host::MulDiv(Height(), 72, ScreenPixelsPerInch());
}

// Heights set from points are negative: 12 points at 96 dots per inch give -16, and Size turns
// that back into 12.
void TFont::SetSize(int32_t points)
{
    SetHeight(-host::MulDiv(points, ScreenPixelsPerInch(), 72));
}

std::string TFont::Name() const
{
    return host::Utf16ToUtf8(NameW());
}

void TFont::SetName(std::string_view utf8)
{
    SetNameW(host::Utf8ToUtf16(utf8));
}

std::u16string TFont::NameW() const
{
    const TFontAttributes& a = Attributes();
    return std::u16string(a.FaceName, std::find(a.FaceName, a.FaceName + 32, u'\0'));
}

void TFont::SetNameW(std::u16string_view name)
{
    TFontAttributes a = Attributes();
    // Clearing the whole array removes the tail of a longer old name, which would otherwise make
    // equal names compare as different records.
    std::fill(std::begin(a.FaceName), std::end(a.FaceName), u'\0');
    std::copy_n(name.data(), std::min<size_t>(name.size(), 31), a.FaceName);
    ChangeResource(FontCache(), *this, &a);
}

void TFont::SetStyle(uint8_t style)
{
    TFontAttributes a = Attributes();
    a.Style = style;
    ChangeResource(FontCache(), *this, &a);
}

// The colour lives in the TFont, outside the shared record, so changing it keeps the node and its
// host font.
void TFont::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    Changed();
}

void TFont::Assign(const TFont& other)
{
    m_color = other.m_color;
    AssignResource(FontCache(), *this, other.m_node);
}

static const TPenAttributes DefaultPen{0, 0, 1};
static const TBrushAttributes DefaultBrush{0, 0xFFFFFF, 0, TBrushStyle::Solid, {}};

TPen::TPen()
{
    m_node = AcquireResource(PenCache(), &DefaultPen);
}
TPen::~TPen()
{
    ReleaseResource(PenCache(), m_node);
}

const TPenAttributes& TPen::Attributes() const
{
    return *reinterpret_cast<const TPenAttributes*>(m_node->Record.data());
}

host::TGdiPen* TPen::Handle()
{
    if (!m_node->Pen)
        m_node->Pen = std::make_unique<host::TGdiPen>(
            host::TGdiPen{ResolveColor(Color()), Width(), false, host::TPenStyle::Solid});
    return m_node->Pen.get();
}

void TPen::SetColor(TColor color)
{
    TPenAttributes a = Attributes();
    a.Color = color;
    ChangeResource(PenCache(), *this, &a);
}

void TPen::SetWidth(int32_t width)
{
    if (width < 0)
        return;
    TPenAttributes a = Attributes();
    a.Width = width;
    ChangeResource(PenCache(), *this, &a);
}

void TPen::Assign(const TPen& other)
{
    AssignResource(PenCache(), *this, other.m_node);
}

TBrush::TBrush()
{
    m_node = AcquireResource(BrushCache(), &DefaultBrush);
}
TBrush::~TBrush()
{
    ReleaseResource(BrushCache(), m_node);
}

const TBrushAttributes& TBrush::Attributes() const
{
    return *reinterpret_cast<const TBrushAttributes*>(m_node->Record.data());
}

host::TGdiBrush* TBrush::Handle()
{
    if (!m_node->Brush)
        m_node->Brush = std::make_unique<host::TGdiBrush>(
            host::TGdiBrush{ResolveColor(Color()), Style() == TBrushStyle::Clear, host::THatch::None});
    return m_node->Brush.get();
}

// Setting a colour also makes the brush solid, so a clear brush must have its style set after its
// colour.
void TBrush::SetColor(TColor color)
{
    TBrushAttributes a = Attributes();
    a.Color = color;
    a.Style = TBrushStyle::Solid;
    ChangeResource(BrushCache(), *this, &a);
}

void TBrush::SetStyle(TBrushStyle style)
{
    TBrushAttributes a = Attributes();
    a.Style = style;
    // Clear brushes all take white, so their former colours do not split them into separate nodes.
    if (style == TBrushStyle::Clear)
        a.Color = 0xFFFFFF;
    ChangeResource(BrushCache(), *this, &a);
}

void TBrush::Assign(const TBrush& other)
{
    AssignResource(BrushCache(), *this, other.m_node);
}

} // namespace graphics
