#pragma once

// What the format palette's page does with its selected template: the page's commands, run from
// the board's bar and from the menu of the template's properties.

#include <cstdint>

namespace dialogs {
class TStyleHotKeyHolders;
}

namespace panels::palette {

/// The template the page has selected (from 0); -1 when the palette is empty.
int32_t SelectedPaletteTemplate();
void SelectPaletteTemplate(int32_t index);

/// A new empty template, selected.
void AddPaletteTemplate();
/// The font, paragraph and name dialogs on the selected template; true when it changed.
bool EditPaletteTemplateFont();
bool EditPaletteTemplateParagraph();
bool RenamePaletteTemplate();
/// The shortcut dialog on the selected template's key (no two-key chords); a key held elsewhere, by
/// `holders` or by another template, is taken from its holder. True when the key changed.
bool EditPaletteTemplateHotKey(dialogs::TStyleHotKeyHolders* holders);
/// Asks, then deletes the selected template; the next one, or the new last, is selected.
bool DeletePaletteTemplate();
/// Asks, then puts the built-in palette back; its first template is selected.
bool RestoreDefaultPalette();
/// The selected template changes places with its neighbour above (-1) or below (+1) and stays
/// selected; false beyond either end.
bool MovePaletteTemplate(int32_t step);
/// With the painter on: a click loads the template; else a double click applies it to a selection
/// or loads it into the painter.
void UsePaletteTemplateOfList(int32_t index, bool doubleClick);

} // namespace panels::palette
