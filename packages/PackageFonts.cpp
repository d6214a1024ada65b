/*
 * Turns font names and generic family words from packages into the values the model stores. The
 * shorter lookups hand default traits and an empty classification down to the longest one, which
 * asks the font manager first and the model's registered fonts second. A separate function packs a
 * family and a pitch into one byte.
 */
#include "packages/PackageFonts.h"

#include "files/CodePages.h"

#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"

namespace packages {

int32_t FontAttributeOfName(std::u16string_view name)
{
    return FontAttributeOfName(name, host::TFaceTraits{});
}

int32_t FontAttributeOfName(std::u16string_view name, const host::TFaceTraits& face)
{
    return FontAttributeOfName(name, face, {});
}

int32_t FontAttributeOfName(std::u16string_view name, const host::TFaceTraits& face,
                            const std::array<uint8_t, 10>& panose)
{
    if (name.empty())
        return model::Unset;
    // With no font manager, or when it finds no font, control falls through to the lookup by name
    // below.
    if (layout::TFontManager* fonts = layout::TFontManager::Instance())
        if (layout::TRegFont* font = fonts->FindFont(name, uint8_t(files::UserCharSet()), face, panose))
            return int32_t(uint32_t(font->Handle));
    const model::TFontHandle registered = model::FindRegisteredFont(name);
    return registered == model::TFontHandle::None ? model::Unset : int32_t(uint32_t(registered));
}

uint8_t PitchAndFamilyOfNames(std::string_view family, std::string_view pitch)
{
    namespace pf = host::pitchfamily;
    const uint8_t kind = family == "roman"        ? pf::Roman
                         : family == "swiss"      ? pf::Swiss
                         : family == "modern"     ? pf::Modern
                         : family == "script"     ? pf::Script
                         : family == "decorative" ? pf::Decorative
                                                  : pf::DontCare;
    const uint8_t spacing = pitch == "fixed"      ? pf::FixedPitch
                            : pitch == "variable" ? pf::VariablePitch
                                                  : pf::DefaultPitch;
    // Words are compared exactly, so "Roman" or an unlisted word gives DontCare, while a known
    // pitch beside it still counts.
    return uint8_t(kind | spacing);
}

} // namespace packages
