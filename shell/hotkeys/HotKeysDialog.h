#pragma once

// The dialog "Raccourcis clavier": the keys of every command of the menus, and the keys that
// apply a font colour or a highlight colour, changed by the user. Cancel gives every key back.

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

class THotKeyManager;

/// One line of the middle list: a command, or a colour of the font-colour (2) or highlight (3)
/// value list.
struct THotKeyItem {
    int32_t Command = 0;
    int32_t List = -1;
    uint32_t Colour = 0;
    std::u16string Name;
};

class THotKeysFrm : public platform::TFormEx {
public:
    THotKeysFrm(platform::TComponent* owner, THotKeyManager& manager);
    const char* ClassName() const override { return "THotKeysFrm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// The categories: the menus of the menu bar, then the two colour lists.
    int32_t CategoryCount() const { return int32_t(m_categories.size()); }
    const std::u16string& CategoryName(int32_t index) const { return m_categories.at(size_t(index)).Name; }
    void SelectCategory(int32_t index);
    const std::vector<THotKeyItem>& Items() const;
    /// Selects the item of the current category (-1: none) and shows its keys.
    void SelectItem(int32_t index);
    /// Selects the category and item of a command; false when no menu holds it.
    bool SelectCommand(int32_t command);
    /// The keys of the selected item, in the order the list shows them.
    std::vector<uint32_t> ItemKeys() const;

    /// The key typed into the new-key box: what it does now is told, and whether it can be given.
    void SetNewKey(uint32_t code);
    std::u16string AssignedText() const;
    bool CanAssign() const;
    /// Gives the new key to the selected item, taking it from the command or colour that had it.
    void Assign();
    /// Takes the key selected in the keys list (-1: the first) from the item.
    void RemoveKey(int32_t index = -1);
    /// The item's keys go back to the built-in ones (a colour loses its keys).
    void ResetItem();
    /// Every command's keys go back to the built-in ones; the value hot keys go.
    void ResetAll();

private:
    struct TCategory {
        std::u16string Name;
        std::vector<THotKeyItem> Items;
    };
    template <typename T> T* Find(const char* name) const;
    void BuildCategories();
    const THotKeyItem* Selected() const;
    void ShowItems();
    void ShowKeys();
    void ShowNewKey();
    void RemoveColourLines(const THotKeyItem& item, uint32_t code, bool everyCode);
    std::u16string Describe(uint32_t code) const;

    THotKeyManager& m_manager;
    std::vector<TCategory> m_categories;
    int32_t m_category = -1;
    int32_t m_item = -1;
    uint32_t m_newKey = 0;
};

/// Runs the dialog on the program's hot-key manager (`run` stands in for the modal loop in tests).
/// OK keeps the changes, rebinds the main menu so that its key texts follow and asks for a refresh;
/// Cancel puts back the user's keys and the four value lists as they were.
bool ShowHotKeysDialog(const std::function<platform::ModalResult(THotKeysFrm&)>& run = {});

} // namespace shell
