// Characters of symbol fonts on a web page: each drawn once into a small PNG
// file beside the page's pictures and shown as an image, since a browser may
// not have the font.

#include "packages/html/HtmlText.h"
#include "packages/html/HtmlWriterInternal.h"

#include "host/base/Utf.h"
#include "graphics/ColorReduction.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/PngImage.h"
#include "model/Handles.h"

#include <algorithm>
#include <cstring>

namespace packages {

using namespace model;

bool THtmlWriter::IsSymbolFontNow() const
{
    const int32_t font =
        m_format[CharAttr::Font] != Unset ? m_format[CharAttr::Font] : m_baseChar[CharAttr::Font];
    return font != Unset && font != 0 && IsSymbolFont(TFontHandle(uint32_t(font)));
}

/// Draws one character in the format into a PNG file; false when it could not be written.
static bool DrawGlyph(const TCharFormat& format, char16_t character, const std::u16string& path)
{
    std::unique_ptr<graphics::TPNGImage> image = graphics::CreatePNGImage();
    graphics::TCanvas& canvas = image->Canvas();
    canvas.Font().SetNameW(FontNameOf(TFontHandle(uint32_t(format[CharAttr::Font]))));
    canvas.Font().SetSize(std::max(1, format[CharAttr::Size] / 2));
    uint8_t style = 0;
    if (format[CharAttr::Bold] == 1)
        style |= graphics::fontstyle::Bold;
    if (format[CharAttr::Italic] == 1)
        style |= graphics::fontstyle::Italic;
    canvas.Font().SetStyle(style);
    const int32_t color = format[CharAttr::Color];
    canvas.Font().SetColor(color == Unset || color == AutoColor ? 0 : color);
    const std::u16string text(1, character);
    const int32_t width = std::clamp(canvas.TextWidthW(text), 1, 2000);
    const int32_t height = std::clamp(canvas.TextHeight(), 1, 2000);
    image->SetSize(width, height);
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(0, 0, text);
    graphics::ReduceBitmapColorDepth(*image);
    std::vector<uint8_t> bytes;
    image->SaveToBytes(bytes);
    return WritePageFile(path, bytes);
}

void THtmlWriter::WriteSymbolGlyphs(std::u16string_view text)
{
    TCharFormat resolved = m_format;
    FillUnsetCharAttrs(resolved, m_baseChar);
    TCharFormat reduced;
    ClearCharFormat(reduced);
    for (int attribute : {CharAttr::Font, CharAttr::Size, CharAttr::Bold, CharAttr::Italic, CharAttr::Color})
        reduced[attribute] = resolved[attribute];
    for (char16_t character : text) {
        const TSymbolGlyph* glyph = nullptr;
        for (auto it = m_glyphs.rbegin(); it != m_glyphs.rend() && !glyph; ++it)
            if (it->Character == character && std::memcmp(&it->Format, &reduced, sizeof reduced) == 0)
                glyph = &*it;
        if (!glyph) {
            ++m_glyphCounter;
            const std::u16string path = m_page.PicturesFolder + u"symbol" +
                                        host::Utf8ToUtf16(std::to_string(m_glyphCounter)) + u".png";
            // A glyph that cannot be written leaves its character as text, not a reference to a missing file.
            if (!DrawGlyph(reduced, character, PageFolder() + path)) {
                AppendHtmlText(m_pending, std::u16string_view(&character, 1), true);
                continue;
            }
            m_glyphs.push_back(TSymbolGlyph{reduced, character, path});
            glyph = &m_glyphs.back();
        }
        FlushPendingText();
        Out("<img alt=\"\" src=\"" +
            (m_page.Clipboard ? "file://" + HtmlAddress(PageFolder() + glyph->Path, false)
                              : HtmlAddress(glyph->Path, false)) +
            "\">");
    }
}

} // namespace packages
