// The commands above 199999, each reading the argument of its own kind.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "platform/system/Links.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/TabStopsForm.h"
#include "dialogs/tools/GoToDialog.h"

namespace shell {

/// The font of a typed or chosen name, registered when the document knows none of that name; None
/// for an empty name.
static model::TFontHandle FontOfTypedName(std::u16string_view name)
{
    while (!name.empty() && name.front() == u' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);
    if (name.empty())
        return model::TFontHandle::None;
    if (const model::TFontHandle known = model::FindRegisteredFont(name); known != model::TFontHandle::None)
        return known;
    layout::TFontManager* manager = layout::TFontManager::Instance();
    layout::TRegFont* font = manager ? manager->FindFont(name, 1) : nullptr;
    return font ? font->Handle : model::TFontHandle::None;
}

void ExecuteParamCommand(TCommandManager& manager, int32_t id, const TCommandArg& argument)
{
    model::TDoc* doc = GetTargetDoc();
    switch (TCommandId(id)) {
    case TCommandId::AddToFavoritesFolder:
        if (const auto* favorite = std::get_if<TAddToFavoritesArg>(&argument))
            AddToFavorites(manager, *favorite);
        break;
    case TCommandId::OpenLink:
        if (const auto* path = std::get_if<std::u16string>(&argument))
            platform::OpenLinkTarget(*path);
        break;
    case TCommandId::GoTo:
        if (const auto* kind = std::get_if<int32_t>(&argument))
            dialogs::ShowGoTo(*kind);
        break;
    case TCommandId::ZoomTo:
        if (const auto* zoom = std::get_if<TZoomArg>(&argument); zoom && doc)
            SetZoom(*doc, *zoom);
        break;
    case TCommandId::ZoomStep:
        if (const auto* step = std::get_if<TZoomStepArg>(&argument); step && doc)
            StepZoom(*doc, *step);
        break;
    case TCommandId::StyleByName:
        if (const auto* name = std::get_if<std::u16string>(&argument); name && doc)
            ApplyStyleByName(manager, *doc, *name);
        break;
    case TCommandId::InsertPictureDialog:
        if (doc)
            InsertChosenPictures(*doc, std::get_if<std::u16string>(&argument));
        break;
    case TCommandId::TabStopsDialog:
        if (doc) {
            const auto* stop = std::get_if<int32_t>(&argument);
            dialogs::ShowTabStopsDialog(*doc, stop ? *stop : -1);
        }
        break;
    case TCommandId::OutlineLevel:
        if (const auto* level = std::get_if<int32_t>(&argument); level && doc && *level >= 0 && *level <= 9)
            editing::actions::SetOutlineLevel(*doc, *level);
        break;
    case TCommandId::FontName:
        if (const auto* name = std::get_if<std::u16string>(&argument))
            if (const model::TFontHandle font = FontOfTypedName(*name); font != model::TFontHandle::None)
                ApplyCharacterAttribute(manager, id, model::CharAttr::Font, int32_t(uint32_t(font)));
        break;
    case TCommandId::FontSize:
        if (const auto* size = std::get_if<int32_t>(&argument))
            ApplyCharacterAttribute(manager, id, model::CharAttr::Size, *size);
        break;
    case TCommandId::FontColour:
        if (const auto* colour = std::get_if<int32_t>(&argument))
            ApplyCharacterAttribute(manager, id, model::CharAttr::Color, *colour);
        break;
    case TCommandId::UnderlineKind:
        if (const auto* kind = std::get_if<int32_t>(&argument))
            ApplyCharacterAttribute(manager, id, model::CharAttr::Underline, *kind);
        break;
    case TCommandId::UnderlineColourValue:
        if (const auto* colour = std::get_if<int32_t>(&argument))
            ApplyCharacterAttribute(manager, id, model::CharAttr::UnderlineColor, *colour);
        break;
    default:
        break;
    }
}

} // namespace shell
