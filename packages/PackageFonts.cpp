#include "packages/PackageFonts.h"

#include "files/CodePages.h"

#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"

namespace packages {

int32_t FontAttributeOfName(std::u16string_view name)
{
    if (name.empty())
        return model::Unset;
    if (layout::TFontManager* fonts = layout::TFontManager::Instance())
        if (layout::TRegFont* font = fonts->FindFont(name, uint8_t(files::UserCharSet())))
            return int32_t(uint32_t(font->Handle));
    const model::TFontHandle registered = model::FindRegisteredFont(name);
    return registered == model::TFontHandle::None ? model::Unset : int32_t(uint32_t(registered));
}

} // namespace packages
