#pragma once

#include "host/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host {
class TGdiFont;
struct TGdiPen;
struct TGdiBrush;
} // namespace host

namespace graphics {

/// A colour value: RGB with red in the low byte, or 0x80000000 plus a system colour index,
/// or the automatic colour (the model's AutoColor).
using TColor = int32_t;
constexpr TColor SystemColor(int32_t index)
{
    return int32_t(0x80000000u | uint32_t(index));
}
constexpr TColor ClWindowText = SystemColor(8);
constexpr TColor ClBtnShadow = SystemColor(16);
constexpr TColor ClBtnHighlight = SystemColor(20);

/// The RGB value of a colour: a system colour gives the desktop's colour of its index; the
/// automatic colour gives the window text colour.
host::TColorRef ResolveColor(TColor color);

/// Font style bits.
namespace fontstyle {
constexpr uint8_t Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8;
}

/// The shared part of a font: compared byte for byte by the font cache.
struct TFontAttributes {
    uint32_t Handle = 0; ///< an adopted font (see TFont::SetHandle), else 0
    int32_t Height = 0;  ///< pixels; negative is the character height
    uint8_t Style = 0;
    uint8_t Reserved[3] = {};
    char16_t FaceName[32] = {};
};
static_assert(sizeof(TFontAttributes) == 76);

struct TPenAttributes {
    uint32_t Handle = 0;
    TColor Color = 0;
    int32_t Width = 1;
};
static_assert(sizeof(TPenAttributes) == 12);

enum class TBrushStyle : uint8_t { Solid = 0, Clear = 1 };

struct TBrushAttributes {
    uint32_t Handle = 0;
    TColor Color = 0xFFFFFF;
    uint32_t Pattern = 0; ///< always empty
    TBrushStyle Style = TBrushStyle::Solid;
    uint8_t Reserved[3] = {};
};
static_assert(sizeof(TBrushAttributes) == 16);

/// One shared record of a cache with its drawing object, made on first use.
struct TResourceNode {
    TResourceNode* Next = nullptr;
    int32_t UseCount = 0;
    uint16_t Hash = 0;
    std::unique_ptr<host::TGdiFont> Font;
    std::unique_ptr<host::TGdiPen> Pen;
    std::unique_ptr<host::TGdiBrush> Brush;
    std::array<uint8_t, sizeof(TFontAttributes)> Record{};
    bool HasObject() const { return Font || Pen || Brush; }
    void FreeObject();
};

/// A program-wide, reference-counted cache of attribute records: equal records share one node
/// and so one drawing object, which is freed at the last release.
class TResourceMan {
public:
    explicit TResourceMan(size_t recordSize) : m_recordSize(recordSize) {}
    ~TResourceMan();
    TResourceMan(const TResourceMan&) = delete;
    TResourceMan& operator=(const TResourceMan&) = delete;

    size_t RecordSize() const { return m_recordSize; }
    TResourceNode* Head() const { return m_head; }
    /// Number of nodes, for tests.
    size_t Count() const;

    static uint16_t HashRecord(const void* record, size_t size);

private:
    size_t m_recordSize;
    TResourceNode* m_head = nullptr;
    friend TResourceNode* AcquireResource(TResourceMan& cache, const void* record);
    friend void ReleaseResource(TResourceMan& cache, TResourceNode* node);
};

TResourceMan& FontCache();
TResourceMan& PenCache();
TResourceMan& BrushCache();

TResourceNode* AcquireResource(TResourceMan& cache, const void* record);
void ReleaseResource(TResourceMan& cache, TResourceNode* node);

class TGraphicsObject;
void ChangeResource(TResourceMan& cache, TGraphicsObject& object, const void* record);
void AssignResource(TResourceMan& cache, TGraphicsObject& object, TResourceNode* node);
/// Frees the drawing object of every node whose colour is a system colour, so that it is made again.
void FreeSystemColorHandles(TResourceMan& cache);
/// After the desktop's colours changed: every canvas drops its selections, then pens and brushes of
/// system colours are made again on next use.
void ResetSystemColorObjects();

/// A font, pen or brush whose attributes live in a shared cache node.
class TGraphicsObject {
public:
    virtual ~TGraphicsObject();
    std::function<void(TGraphicsObject*)> OnChange;
    TResourceNode* Node() const { return m_node; }
    virtual void Changed();

protected:
    TResourceNode* m_node = nullptr;
    friend void ChangeResource(TResourceMan&, TGraphicsObject&, const void*);
    friend void AssignResource(TResourceMan&, TGraphicsObject&, TResourceNode*);
};

class TFont final : public TGraphicsObject {
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    const TFontAttributes& Attributes() const;
    /// The drawing font, made on first use.
    host::TGdiFont* Handle();
    /// Adopts a font made elsewhere: the cache owns it from now on. nullptr gives the default record.
    void SetHandle(std::unique_ptr<host::TGdiFont> font);
    int32_t Height() const { return Attributes().Height; }
    void SetHeight(int32_t height);
    /// Points at the screen's pixels per inch.
    int32_t Size() const;
    void SetSize(int32_t points);
    std::string Name() const;
    void SetName(std::string_view utf8);
    std::u16string NameW() const;
    void SetNameW(std::u16string_view name);
    uint8_t Style() const { return Attributes().Style; }
    void SetStyle(uint8_t style);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    void Assign(const TFont& other);

private:
    TColor m_color = ClWindowText;
};

class TPen final : public TGraphicsObject {
public:
    TPen();
    ~TPen() override;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    const TPenAttributes& Attributes() const;
    host::TGdiPen* Handle();
    TColor Color() const { return Attributes().Color; }
    void SetColor(TColor color);
    int32_t Width() const { return Attributes().Width; }
    /// A negative width is ignored.
    void SetWidth(int32_t width);
    void Assign(const TPen& other);
};

class TBrush final : public TGraphicsObject {
public:
    TBrush();
    ~TBrush() override;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    const TBrushAttributes& Attributes() const;
    host::TGdiBrush* Handle();
    TColor Color() const { return Attributes().Color; }
    /// Sets the colour; a clear brush becomes solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return Attributes().Style; }
    /// Clear also sets the colour to white.
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& other);
};

/// The default font record: the message font's height and face.
const TFontAttributes& DefaultFontAttributes();
/// Sets the default record from the message font (InitGraphics); the face keeps 31 units.
void SetDefaultFontAttributes(int32_t height, std::u16string_view face);

} // namespace graphics
