#include "shell/hotkeys/HotKeysDialog.h"

#include "shell/ShellLayouts.h"
#include "host/base/Utf.h"
#include "model/Colors.h"
#include "platform/controls/TButton.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/TApp.h"
#include "shell/UiRefresh.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "shell/menus/MenuResources.h"

#include <algorithm>
#include <array>

namespace shell {

using namespace platform;

namespace {

// The colours offered for value hot keys, beside those the user already gave a key.
constexpr std::array<uint32_t, 16> OfferedColours = {
    0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
    0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF};

// The command ids of interface elements start here: they are no commands.
constexpr int32_t FirstElementId = platform::Id(platform::TCommandId::InterfaceElementsFirst);

std::u16string WithoutAccelerator(std::u16string text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size() && text[i + 1] != u'&')
            continue;
        if (text[i] == u'&')
            ++i;
        out += text[i];
    }
    return out;
}

void CollectCommands(const TMenuItem& item, std::vector<THotKeyItem>& items, std::vector<int32_t>& seen)
{
    for (int32_t i = 0; i < item.GetCount(); ++i) {
        const TMenuItem& child = *item.GetItem(i);
        const int32_t id = MenuItemCommand(child);
        if (id > 0 && id < FirstElementId && std::find(seen.begin(), seen.end(), id) == seen.end()) {
            seen.push_back(id);
            THotKeyItem entry;
            entry.Command = id;
            entry.Name = WithoutAccelerator(GetCommandManager().GetCommandHint(id));
            items.push_back(std::move(entry));
        }
        CollectCommands(child, items, seen);
    }
}

// "value\tcode": the code of a value-list line; false for a line that does not read so.
bool LineOf(const std::string& line, std::string& value, uint32_t& code)
{
    const size_t tab = line.rfind('\t');
    if (tab == std::string::npos || tab + 1 >= line.size() || line.size() - tab > 11)
        return false;
    uint64_t number = 0;
    for (size_t i = tab + 1; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        number = number * 10 + uint64_t(line[i] - '0');
    }
    if (number > 0xFFFFFFFFu)
        return false;
    value = line.substr(0, tab);
    code = uint32_t(number);
    return true;
}

bool ReadColour(const std::string& value, uint32_t& colour)
{
    if (value.empty() || value.size() > 10)
        return false;
    uint64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + uint64_t(c - '0');
    }
    if (number > 0xFFFFFF)
        return false;
    colour = uint32_t(number);
    return true;
}

std::u16string ColourItemName(int32_t list, uint32_t colour)
{
    return (list == 2 ? u"Couleur de police : " : u"Couleur de surlignage : ") +
           model::TColorManager::ColorName(colour);
}

} // namespace

template <typename T> T* THotKeysFrm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

THotKeysFrm::THotKeysFrm(TComponent* owner, THotKeyManager& manager) : TFormEx(owner), m_manager(manager)
{
    RegisterShellLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(21900);
    if (auto* list = Find<TListBox>("CategoryLstBx"))
        list->OnClick = [this, list](TComponent*) {
            SelectCategory(list->ItemIndex());
        };
    if (auto* list = Find<TListBox>("CommandLstBx"))
        list->OnClick = [this, list](TComponent*) {
            SelectItem(list->ItemIndex());
        };
    if (auto* list = Find<TListBox>("KeysLstBx"))
        list->OnClick = [this](TComponent*) {
            ShowNewKey();
        };
    if (auto* box = Find<THotKey>("NewKeyEdt"))
        box->OnChange = [this, box](TComponent*) {
            if (!box->Pending() && box->HotKey() != m_newKey)
                SetNewKey(box->HotKey());
        };
    BindClicks(*this, {{"AssignBtn",
                        [this] {
                            Assign();
                        }},
                       {"RemoveBtn",
                        [this] {
                            RemoveKey();
                        }},
                       {"ResetBtn",
                        [this] {
                            ResetItem();
                        }},
                       {"ResetAllBtn", [this] {
                            ResetAll();
                        }}});
    BuildCategories();
    if (auto* list = Find<TListBox>("CategoryLstBx"))
        for (const TCategory& category : m_categories)
            list->Items().AddW(category.Name);
    SelectCategory(m_categories.empty() ? -1 : 0);
}

void THotKeysFrm::BuildCategories()
{
    m_categories.clear();
    TMenu menu(nullptr);
    LoadMenuResource(menu, "MAIN");
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < menu.Items()->GetCount(); ++i) {
        const TMenuItem& top = *menu.Items()->GetItem(i);
        TCategory category;
        category.Name = WithoutAccelerator(top.CaptionW());
        CollectCommands(top, category.Items, seen);
        if (!category.Items.empty())
            m_categories.push_back(std::move(category));
    }
    for (int32_t list : {2, 3}) {
        TCategory category;
        category.Name = list == 2 ? u"Couleurs de police" : u"Couleurs de surlignage";
        std::vector<uint32_t> colours(OfferedColours.begin(), OfferedColours.end());
        for (const std::string& line : m_manager.ComplexHotKeys(list)) {
            std::string value;
            uint32_t code = 0, colour = 0;
            if (LineOf(line, value, code) && ReadColour(value, colour) &&
                std::find(colours.begin(), colours.end(), colour) == colours.end())
                colours.push_back(colour);
        }
        for (uint32_t colour : colours)
            category.Items.push_back({0, list, colour, ColourItemName(list, colour)});
        m_categories.push_back(std::move(category));
    }
}

const std::vector<THotKeyItem>& THotKeysFrm::Items() const
{
    static const std::vector<THotKeyItem> none;
    return m_category >= 0 ? m_categories[size_t(m_category)].Items : none;
}

const THotKeyItem* THotKeysFrm::Selected() const
{
    const std::vector<THotKeyItem>& items = Items();
    return m_item >= 0 && m_item < int32_t(items.size()) ? &items[size_t(m_item)] : nullptr;
}

void THotKeysFrm::SelectCategory(int32_t index)
{
    m_category = index >= 0 && index < CategoryCount() ? index : -1;
    if (auto* list = Find<TListBox>("CategoryLstBx"); list && list->ItemIndex() != m_category)
        list->SetItemIndex(m_category);
    ShowItems();
    SelectItem(Items().empty() ? -1 : 0);
}

void THotKeysFrm::ShowItems()
{
    auto* list = Find<TListBox>("CommandLstBx");
    if (!list)
        return;
    list->Items().Clear();
    for (const THotKeyItem& item : Items())
        list->Items().AddW(item.Name);
}

void THotKeysFrm::SelectItem(int32_t index)
{
    m_item = index >= 0 && index < int32_t(Items().size()) ? index : -1;
    if (auto* list = Find<TListBox>("CommandLstBx"); list && list->ItemIndex() != m_item)
        list->SetItemIndex(m_item);
    std::u16string description;
    if (const THotKeyItem* item = Selected())
        description = item->Command != 0
                          ? GetCommandManager().GetCommandHint(item->Command, HintFlag::Category)
                          : item->Name;
    if (auto* label = Find<TLabel>("DescriptionLbl"))
        label->SetWideCaption(description);
    ShowKeys();
}

bool THotKeysFrm::SelectCommand(int32_t command)
{
    for (size_t c = 0; c < m_categories.size(); ++c)
        for (size_t i = 0; i < m_categories[c].Items.size(); ++i)
            if (m_categories[c].Items[i].Command == command) {
                SelectCategory(int32_t(c));
                SelectItem(int32_t(i));
                return true;
            }
    return false;
}

std::vector<uint32_t> THotKeysFrm::ItemKeys() const
{
    const THotKeyItem* item = Selected();
    if (!item)
        return {};
    if (item->Command != 0)
        return m_manager.GetCommandKeys(item->Command);
    std::vector<uint32_t> keys;
    for (const std::string& line : m_manager.ComplexHotKeys(item->List)) {
        std::string value;
        uint32_t code = 0, colour = 0;
        if (LineOf(line, value, code) && ReadColour(value, colour) && colour == item->Colour && code != 0)
            keys.push_back(code);
    }
    return keys;
}

void THotKeysFrm::ShowKeys()
{
    const std::vector<uint32_t> keys = ItemKeys();
    if (auto* list = Find<TListBox>("KeysLstBx")) {
        list->Items().Clear();
        for (uint32_t code : keys)
            list->Items().Add(HotKeyToText(code));
        list->SetItemIndex(keys.empty() ? -1 : 0);
    }
    if (auto* button = Find<TButton>("RemoveBtn"))
        button->SetEnabled(!keys.empty());
    if (auto* button = Find<TButton>("ResetBtn"))
        button->SetEnabled(Selected() != nullptr);
    ShowNewKey();
}

std::u16string THotKeysFrm::Describe(uint32_t code) const
{
    if (IsReservedHotKey(code) || m_manager.IsChordPrefix(code))
        return u"Ce raccourci est réservé.";
    const int32_t command = m_manager.FindCommand(code);
    if (command > 0)
        return u"Actuellement attribué à : " +
               WithoutAccelerator(GetCommandManager().GetCommandHint(command));
    int32_t list = 0;
    std::string value;
    if (m_manager.FindComplexCommand(code, list, value) >= 0) {
        uint32_t colour = 0;
        if ((list == 2 || list == 3) && ReadColour(value, colour))
            return u"Actuellement attribué à : " + ColourItemName(list, colour);
        return u"Actuellement attribué à : " + (list == 0 ? u"la police " + host::Utf8ToUtf16(value)
                                                          : u"la taille " + host::Utf8ToUtf16(value));
    }
    uint32_t character = 0;
    std::string font;
    if (const_cast<THotKeyManager&>(m_manager).FindSymbol(code, character, font) >= 0)
        return u"Actuellement attribué à : un symbole de la police " + host::Utf8ToUtf16(font);
    return u"Actuellement non attribué.";
}

std::u16string THotKeysFrm::AssignedText() const
{
    return m_newKey == 0 ? std::u16string() : Describe(m_newKey);
}

bool THotKeysFrm::CanAssign() const
{
    if (!Selected() || m_newKey == 0 || IsReservedHotKey(m_newKey) || m_manager.IsChordPrefix(m_newKey))
        return false;
    const std::vector<uint32_t> keys = ItemKeys();
    return std::find(keys.begin(), keys.end(), m_newKey) == keys.end();
}

void THotKeysFrm::ShowNewKey()
{
    if (auto* label = Find<TLabel>("AssignedLbl"))
        label->SetWideCaption(AssignedText());
    if (auto* button = Find<TButton>("AssignBtn"))
        button->SetEnabled(CanAssign());
}

void THotKeysFrm::SetNewKey(uint32_t code)
{
    m_newKey = code;
    if (auto* box = Find<THotKey>("NewKeyEdt"); box && box->HotKey() != code)
        box->SetHotKey(code);
    ShowNewKey();
}

void THotKeysFrm::RemoveColourLines(const THotKeyItem& item, uint32_t code, bool everyCode)
{
    std::vector<std::string>& lines = m_manager.ComplexHotKeys(item.List);
    std::erase_if(lines, [&](const std::string& line) {
        std::string value;
        uint32_t lineCode = 0, colour = 0;
        return LineOf(line, value, lineCode) && ReadColour(value, colour) && colour == item.Colour &&
               (everyCode || lineCode == code);
    });
}

void THotKeysFrm::Assign()
{
    if (!CanAssign())
        return;
    const THotKeyItem item = *Selected();
    const uint32_t code = m_newKey;
    // A key runs one thing: the command or value that had it loses it.
    const int32_t owner = m_manager.FindCommand(code);
    if (owner > 0)
        m_manager.RemoveCommandKey(owner, code);
    int32_t list = 0;
    std::string value;
    while (m_manager.FindComplexCommand(code, list, value) >= 0) {
        std::erase_if(m_manager.ComplexHotKeys(list), [&](const std::string& line) {
            std::string lineValue;
            uint32_t lineCode = 0;
            return LineOf(line, lineValue, lineCode) && lineCode == code;
        });
    }
    if (item.Command != 0)
        m_manager.AddCommandKey(item.Command, code);
    else
        m_manager.AddComplexHotKey(item.List, std::to_string(item.Colour), code);
    SetNewKey(0);
    ShowKeys();
}

void THotKeysFrm::RemoveKey(int32_t index)
{
    const THotKeyItem* item = Selected();
    const std::vector<uint32_t> keys = ItemKeys();
    if (!item || keys.empty())
        return;
    if (index < 0) {
        auto* list = Find<TListBox>("KeysLstBx");
        index = list && list->ItemIndex() >= 0 ? list->ItemIndex() : 0;
    }
    if (index >= int32_t(keys.size()))
        return;
    const uint32_t code = keys[size_t(index)];
    if (item->Command != 0)
        m_manager.RemoveCommandKey(item->Command, code);
    else
        RemoveColourLines(*item, code, false);
    ShowKeys();
}

void THotKeysFrm::ResetItem()
{
    const THotKeyItem* item = Selected();
    if (!item)
        return;
    if (item->Command != 0)
        m_manager.DeleteOverride(item->Command);
    else
        RemoveColourLines(*item, 0, true);
    ShowKeys();
}

void THotKeysFrm::ResetAll()
{
    m_manager.SetOverrides({});
    for (int32_t list = 0; list < 4; ++list)
        m_manager.ComplexHotKeys(list).clear();
    ShowKeys();
}

bool ShowHotKeysDialog(const std::function<platform::ModalResult(THotKeysFrm&)>& run)
{
    THotKeyManager& manager = GetHotKeyManager();
    const std::vector<uint8_t> overrides = manager.Overrides();
    std::array<std::vector<std::string>, 4> lists;
    for (int32_t list = 0; list < 4; ++list)
        lists[size_t(list)] = manager.ComplexHotKeys(list);
    platform::ModalResult result = ModalResult::Cancel;
    {
        THotKeysFrm form(nullptr, manager);
        result = run ? run(form) : form.ShowModal();
    }
    if (result == ModalResult::Ok) {
        RebindMainMenu();
        RequestUIUpdate();
        return true;
    }
    manager.SetOverrides(overrides);
    for (int32_t list = 0; list < 4; ++list)
        manager.ComplexHotKeys(list) = lists[size_t(list)];
    return false;
}

} // namespace shell
