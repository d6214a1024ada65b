#include "graphics/Picture.h"

#include "graphics/Bitmap.h"
#include "graphics/GifImage.h"
#include "graphics/JpegImage.h"
#include "graphics/Metafile.h"
#include "graphics/PngImage.h"
#include "graphics/SvgImage.h"

#include <string>

namespace graphics {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    m_graphic = std::move(graphic);
    if (m_graphic)
        m_graphic->OnChange = [this](TGraphic*) {
            Changed();
        };
    Changed();
}

TBitmap* TPicture::GetBitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(m_graphic.get()))
        return bitmap;
    SetGraphic(NewBitmap());
    return static_cast<TBitmap*>(m_graphic.get());
}

int32_t TPicture::Width() const
{
    return m_graphic ? m_graphic->Width() : 0;
}
int32_t TPicture::Height() const
{
    return m_graphic ? m_graphic->Height() : 0;
}

// The picture class of a file name's extension (after the last '.', when no '/' follows it).
static std::unique_ptr<TGraphic> GraphicForFile(const std::u16string& fileName)
{
    const size_t dot = fileName.rfind(u'.');
    if (dot == std::u16string::npos || fileName.find(u'/', dot) != std::u16string::npos)
        return nullptr;
    std::u16string extension = fileName.substr(dot + 1);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    if (extension == u"svg")
        return std::make_unique<TSVGImage>();
    if (extension == u"jpg" || extension == u"jpeg")
        return std::make_unique<TJPEGImage>();
    if (extension == u"png")
        return std::make_unique<TPNGImage>();
    if (extension == u"bmp")
        return NewBitmap();
    if (extension == u"emf" || extension == u"wmf")
        return std::make_unique<TMetafile>();
    if (extension == u"gif")
        return std::make_unique<TGIFImage>();
    return nullptr;
}

host::TStatus TPicture::LoadFromFile(const std::u16string& fileName)
{
    std::unique_ptr<TGraphic> graphic = GraphicForFile(fileName);
    if (!graphic)
        return host::TError{"no picture class reads this file's extension"};
    host::TStatus status = graphic->LoadFromFile(fileName);
    if (!status)
        return status;
    SetGraphic(std::move(graphic));
    return host::TStatus::Ok();
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace graphics
