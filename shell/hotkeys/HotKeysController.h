#pragma once

// The dialog "Raccourcis clavier" without its widgets: the categories, the items of the chosen one,
// the keys of the chosen item and what each button does to the hot-key manager. Every change goes to
// the manager at once; the caller keeps a copy to put back on Annuler. Questions go through the
// message boxes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace panels::palette {
class TPaletteTemplates;
}

namespace shell {

class THotKeyManager;

/// The category numbers past the 32 command categories: every command, then the four value lists.
constexpr int32_t AllCommandsCategory = 32;
constexpr int32_t FirstValueCategory = 33;

struct THotKeyCategory {
    int32_t Number = 0;
    std::u16string Name;
};

/// An item of the middle list: a command, or a value (`List` 0 font, 1 size in half points,
/// 2 font colour, 3 highlight colour) written as the value lists keep it.
struct THotKeyItem {
    int32_t Command = 0;
    int32_t List = -1;
    std::string Value;
    std::u16string Name;
    /// The colour of a colour item's square.
    uint32_t Swatch = 0;
};

/// What the value categories list: the fonts of the font boxes, the sizes of the size list (half
/// points), the palette's colours after its reserved first entry.
struct THotKeyValues {
    std::vector<std::u16string> Fonts;
    std::vector<int32_t> Sizes;
    std::vector<uint32_t> Colours;
    uint32_t AutomaticColour = 0x000000;
    uint32_t NoHighlightColour = 0xFFFFFF;
};
/// The program's fonts, sizes and colours.
THotKeyValues ProgramHotKeyValues();

/// What the form shows besides the lists.
struct THotKeysState {
    bool HasItem = false;
    /// "Raccourci actuel :" and "Raccourcis originaux :": one text a key, "Aucun(e)" when none.
    std::vector<std::u16string> Current;
    std::vector<std::u16string> Defaults;
    bool CurrentEnabled = false;
    int32_t CurrentSelected = -1;
    bool RemoveEnabled = false;
    bool ResetEnabled = false;
    bool AssignEnabled = false;
    uint32_t NewKey = 0;
};

class THotKeysController {
public:
    /// `palette`: the format palette whose entries may hold keys (nullptr: none).
    THotKeysController(THotKeyManager& manager, THotKeyValues values,
                       panels::palette::TPaletteTemplates* palette);

    const std::vector<THotKeyCategory>& Categories() const { return m_categories; }
    int32_t SelectedCategory() const { return m_category; }
    void SelectCategory(int32_t index);
    const std::vector<THotKeyItem>& Items() const { return m_items; }
    int32_t SelectedItem() const { return m_item; }
    /// Selects an item (-1: none); the capture field is cleared.
    void SelectItem(int32_t index);
    /// Selects "Toutes les commandes" and the command in it; false when it is not listed.
    bool SelectCommand(int32_t command);
    void SelectCurrentKey(int32_t index);

    std::vector<uint32_t> CurrentKeys() const;
    std::vector<uint32_t> DefaultKeys() const;
    THotKeysState State() const;
    /// The name of the selected item as the questions write it.
    std::u16string TargetName() const;

    void SetNewKey(uint32_t code);
    bool CanAssign() const;
    /// "Attribuer": refusals and the question about the key's present holder, then stored.
    void Assign();
    /// "Supprimer": the key selected among the current ones.
    void Remove();
    /// "Rétablir les originaux".
    void ResetItem();
    /// "Rétablir tous les originaux...", after the question; symbol and palette keys stay.
    void ResetAll();
    /// "...": the chooser of free keys (two-stroke keys allowed) fills the capture field.
    void ChooseFreeKey();
    /// OK: false when the user keeps the dialog open rather than leave a key unassigned.
    bool CanClose() const;

    /// Replaces the chooser of "..." (tests); it answers true with a chosen key.
    std::function<bool(uint32_t& code)> FreeKeyChooser;

private:
    const THotKeyItem* Selected() const;
    void FillItems();
    /// The name of the present holder of a code; empty when nobody holds it. Takes the code from it
    /// when `take`.
    std::u16string Holder(uint32_t code, bool take);

    THotKeyManager& m_manager;
    THotKeyValues m_values;
    panels::palette::TPaletteTemplates* m_palette;
    std::vector<THotKeyCategory> m_categories;
    std::vector<THotKeyItem> m_items;
    int32_t m_category = -1;
    int32_t m_item = -1;
    int32_t m_currentKey = 0;
    uint32_t m_newKey = 0;
};

/// A line of "Raccourcis clavier attribués".
struct TAssignedHotKey {
    std::u16string Keys;
    std::u16string Name;
    bool UserDefined = false;
};
/// Every assignment: the commands of every category with their current keys (user-defined when not
/// among the defaults), the value, symbol and palette keys (user-defined); each line once, sorted.
std::vector<TAssignedHotKey> ListAssignedHotKeys(THotKeyManager& manager,
                                                 panels::palette::TPaletteTemplates* palette);
/// The lines as the clipboard takes them: "keys\tname" each ended by a line break.
std::u16string AssignedHotKeysText(const std::vector<TAssignedHotKey>& lines);

} // namespace shell
