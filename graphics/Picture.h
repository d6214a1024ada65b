#pragma once

#include "host/base/TResult.h"

#include <functional>
#include <string>
#include <memory>

namespace graphics {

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
    /// Loads a file with the picture class its extension names in the picture format table (any
    /// case); on failure, or for another extension, the picture stays as it was.
    host::TStatus LoadFromFile(const std::u16string& fileName);
    int32_t Width() const;
    int32_t Height() const;
    std::function<void(TPicture*)> OnChange;
    void Changed();

private:
    std::unique_ptr<TGraphic> m_graphic;
};

} // namespace graphics
