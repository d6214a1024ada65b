/*
 * Owns one graphic and passes its change notices on to the owner's `OnChange` through `Changed`.
 * Every replacement goes through `SetGraphic`, which hooks the new graphic up and reports the
 * change itself.
 */
#include "graphics/Picture.h"

#include "graphics/Bitmap.h"
#include "graphics/PictureFormats.h"

#include <string>

namespace graphics {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    m_graphic = std::move(graphic);
    // The hook keeps this object's address, which therefore has to stay where it is.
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
    // A graphic of another kind is destroyed here, so pointers got from `Graphic` go stale, and
    // the owner hears of a change.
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

host::TStatus TPicture::LoadFromFile(const std::u16string& fileName)
{
    const TPictureFormat* format = PictureFormatOf(PictureKindOfExtension(fileName));
    std::unique_ptr<TGraphic> graphic = format ? format->NewGraphic() : nullptr;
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
