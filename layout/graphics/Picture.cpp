/*
 * Owns a single graphic and passes its change notices on to the picture's own listener, so that
 * both replacing the graphic and editing it end in Changed().
 */
#include "layout/graphics/Picture.h"

#include "layout/graphics/Bitmap.h"

namespace layout {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    m_graphic = std::move(graphic);
    if (m_graphic)
        m_graphic->OnChange = [this](TGraphic*) { Changed(); };
    Changed();
}

TBitmap* TPicture::GetBitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(m_graphic.get()))
        return bitmap;
    // The previous graphic is destroyed here, so pointers obtained from Graphic() end with it.
    SetGraphic(NewBitmap());
    return static_cast<TBitmap*>(m_graphic.get());
}

int32_t TPicture::Width() const { return m_graphic ? m_graphic->Width() : 0; }
int32_t TPicture::Height() const { return m_graphic ? m_graphic->Height() : 0; }

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace layout
