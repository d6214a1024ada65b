#pragma once

#include <functional>
#include <memory>

namespace layout {

class TGraphic;
class TBitmap;

/// Holds one picture of any kind and tells its owner when it changes.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return m_graphic.get(); }
    /// Takes the picture (null empties it).
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    /// The picture as a bitmap, made empty when it holds another kind.
    TBitmap* GetBitmap();
    int32_t Width() const;
    int32_t Height() const;
    std::function<void(TPicture*)> OnChange;
    void Changed();

private:
    std::unique_ptr<TGraphic> m_graphic;
};

} // namespace layout
