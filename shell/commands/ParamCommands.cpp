// The commands with an argument, each reading the argument of its own kind.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "platform/system/Links.h"
#include "dialogs/format/BordersForm.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/TablePropsForm.h"
#include "dialogs/format/TabStopsForm.h"
#include "dialogs/tools/GoToDialog.h"

namespace shell {

/// The font of a typed or chosen name, registered when the document knows none of that name; None
/// for an empty name.
static model::TFontHandle FontOfTypedName(std::u16string_view name)
{
    // Only spaces are trimmed, and only at the ends: " Times New Roman " becomes "Times New
    // Roman". A name made of spaces alone ends up empty and gives None.
    while (!name.empty() && name.front() == u' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == u' ')
        name.remove_suffix(1);
    if (name.empty())
        return model::TFontHandle::None;
    // Registered fonts are tried first, so the font manager is asked only for a name that is still
    // unknown.
    if (const model::TFontHandle known = model::FindRegisteredFont(name); known != model::TFontHandle::None)
        return known;
    layout::TFontManager* manager = layout::TFontManager::Instance();
    layout::TRegFont* font = manager ? manager->FindFont(name, 1) : nullptr;
    // A missing manager and a font it cannot find both end in None, which RunFontName takes as
    // nothing to apply.
    return font ? font->Handle : model::TFontHandle::None;
}

// As in the other commands that require an argument, std::get_if gives null when the variant holds
// another type, and the command then does nothing.
void RunAddToFavoritesFolder(TCommandManager& manager, const TCommandArg& argument)
{
    if (const auto* favorite = std::get_if<TAddToFavoritesArg>(&argument))
        AddToFavorites(manager, *favorite);
}

void RunOpenLink(TCommandManager&, const TCommandArg& argument)
{
    if (const auto* path = std::get_if<std::u16string>(&argument))
        platform::OpenLinkTarget(*path);
}

void RunGoTo(TCommandManager&, const TCommandArg& argument)
{
    if (const auto* kind = std::get_if<int32_t>(&argument))
        dialogs::ShowGoTo(*kind);
}

// An argument of another kind does not stop this command: the null pointer from std::get_if is
// handed on and stands for no path. A path that is given is passed as a pointer into the argument,
// not as a copy.
void RunInsertPictureDialog(TCommandManager&, const TCommandArg& argument)
{
    // Without a path the user chooses the pictures.
    if (model::TDoc* doc = GetTargetDoc())
        InsertChosenPictures(*doc, std::get_if<std::u16string>(&argument));
}

// Needs both a zoom argument and a target document; if either is missing the command is dropped
// without a message.
void RunZoomTo(TCommandManager&, const TCommandArg& argument)
{
    if (const auto* zoom = std::get_if<TZoomArg>(&argument))
        if (model::TDoc* doc = GetTargetDoc())
            SetZoom(*doc, *zoom);
}

void RunZoomStep(TCommandManager&, const TCommandArg& argument)
{
    if (const auto* step = std::get_if<TZoomStepArg>(&argument))
        if (model::TDoc* doc = GetTargetDoc())
            StepZoom(*doc, *step);
}

void RunStyleByName(TCommandManager& manager, const TCommandArg& argument)
{
    if (const auto* name = std::get_if<std::u16string>(&argument))
        if (model::TDoc* doc = GetTargetDoc())
            ApplyStyleByName(manager, *doc, *name);
}

void RunTabStopsDialog(TCommandManager&, const TCommandArg& argument)
{
    // Without a tab stop the dialog selects none.
    if (model::TDoc* doc = GetTargetDoc()) {
        // The argument is optional here: 720 is passed on as 720, a missing one as -1.
        const auto* stop = std::get_if<int32_t>(&argument);
        dialogs::ShowTabStopsDialog(*doc, stop ? *stop : -1);
    }
}

void RunOutlineLevel(TCommandManager&, const TCommandArg& argument)
{
    // Levels 0 to 9 are accepted; -1 or 10 is ignored, not moved to the nearest valid level. The
    // null test must come before the value is read.
    if (const auto* level = std::get_if<int32_t>(&argument); level && *level >= 0 && *level <= 9)
        if (model::TDoc* doc = GetTargetDoc())
            editing::actions::SetOutlineLevel(*doc, *level);
}

// Turns the name into a font handle before applying it, since the character attribute holds a
// number. A name that leads to no font leaves the text as it was. The casts carry the handle's
// bits over into the signed value that attributes use.
void RunFontName(TCommandManager& manager, const TCommandArg& argument)
{
    if (const auto* name = std::get_if<std::u16string>(&argument))
        if (const model::TFontHandle font = FontOfTypedName(*name); font != model::TFontHandle::None)
            ApplyCharacterAttribute(manager, Id(TCommandId::FontName), model::CharAttr::Font,
                                    int32_t(uint32_t(font)));
}

/// A character attribute set to the value the argument carries.
static void ApplyCharacterValue(TCommandManager& manager, TCommandId command, int attribute,
                                const TCommandArg& argument)
{
    // The value is passed on unchanged and has no range check here. The command and the attribute
    // must belong together, as in the four callers below, which differ only in that pair.
    if (const auto* value = std::get_if<int32_t>(&argument))
        ApplyCharacterAttribute(manager, Id(command), attribute, *value);
}

void RunFontSize(TCommandManager& manager, const TCommandArg& argument)
{
    ApplyCharacterValue(manager, TCommandId::FontSize, model::CharAttr::Size, argument);
}

void RunFontColour(TCommandManager& manager, const TCommandArg& argument)
{
    ApplyCharacterValue(manager, TCommandId::FontColour, model::CharAttr::Color, argument);
}

void RunUnderlineKind(TCommandManager& manager, const TCommandArg& argument)
{
    ApplyCharacterValue(manager, TCommandId::UnderlineKind, model::CharAttr::Underline, argument);
}

void RunUnderlineColourValue(TCommandManager& manager, const TCommandArg& argument)
{
    ApplyCharacterValue(manager, TCommandId::UnderlineColourValue, model::CharAttr::UnderlineColor, argument);
}

// The result of ShadeSelectedCells decides: true ends the command, false sends the colour on to
// the paragraphs, so one call never shades both ways. The document is tested first, because both
// calls dereference it.
void RunParagraphShading(TCommandManager&, const TCommandArg& argument)
{
    // In a table the selected cells (or the caret's) take the colour, elsewhere the selected paragraphs.
    if (const auto* colour = std::get_if<int32_t>(&argument))
        if (model::TDoc* doc = GetTargetDoc(); doc && !dialogs::ShadeSelectedCells(*doc, *colour))
            dialogs::ShadeSelectedParagraphs(*doc, *colour);
}

} // namespace shell
