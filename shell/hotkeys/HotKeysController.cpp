/*
 * Holds the state behind the dialog that assigns keys, and lists the keys in use. A category fills
 * the item list, the chosen item gives its current and default keys, and a new key waits in
 * m_newKey until Assign gives it to the item. Items come in two kinds, commands (Command not 0)
 * and values such as a font or colour (Command 0, found by List and Value), and most methods
 * branch on that. Changes go straight to the hot-key manager and the palette, so there is no later
 * step that applies or undoes them.
 */
#include "shell/hotkeys/HotKeysController.h"

#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "host/locale/Language.h"
#include "layout/FontManager.h"
#include "model/Colors.h"
#include "model/TStyle.h"
#include "panels/palette/PaletteTemplates.h"
#include "platform/CommandIds.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "shell/commands/CommandTables.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/THotKeyManager.h"

#include <algorithm>
#include <cstdlib>

namespace shell {

/// The commands a key runs as they are end with the interface elements; those after them take a value (a
/// style, a font, a zoom) and the lists show them by their values.
constexpr int32_t LastInterfaceCommand = int32_t(platform::TCommandId::InterfaceElementsLast);

using platform::TCommandId;

namespace {

// Stands both for an empty key list and for the highlight entry without a colour.
constexpr char16_t NoneText[] = u"Aucun(e)";
// Lies above 0xFFFFFF, so it cannot be mistaken for a 24-bit RGB colour. Both colour lists use it
// for their first entry.
constexpr uint32_t AutomaticValue = 0xFF000000u;

} // namespace

// The format's "%s" and "%d" replaced in order by the arguments; no argument is read as a format.
static std::string FormatArguments(std::string_view format, std::initializer_list<std::string> arguments)
{
    // "'%s' symbole #%d" with "Symbol" and "74" gives "'Symbol' symbole #74". The output is never
    // scanned again, so a "%s" inside a name stays as it is. Placeholders left over after the last
    // argument are copied unchanged.
    std::string out;
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
            next != arguments.end()) {
            out += *next++;
            // Skips the letter after the percent sign; the loop's own step skips the sign.
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

static std::string Text8(std::u16string_view text)
{
    return host::Utf16ToUtf8(text);
}

static std::u16string CommandName(int32_t command)
{
    return GetCommandManager().GetCommandHint(TCommandId(command));
}

// Turns half points into points: 24 gives "12", and 21 gives "10", the decimal separator of the
// locale and "5".
static std::u16string SizeText(int32_t halfPoints)
{
    std::u16string text = host::Utf8ToUtf16(std::to_string(halfPoints / 2));
    if (halfPoints % 2)
        text += std::u16string(1, host::DecimalSeparator()) + u"5";
    return text;
}

static std::u16string PaletteEntryName(const std::u16string& name)
{
    return host::Utf8ToUtf16(FormatArguments("Format de la palette (%s)", {Text8(name)}));
}

static std::u16string SymbolName(const std::string& font, uint32_t character)
{
    return host::Utf8ToUtf16(FormatArguments("'%s' symbole #%d", {font, std::to_string(character)}));
}

THotKeyValues ProgramHotKeyValues()
{
    THotKeyValues values;
    // Without a font manager the font list simply stays empty.
    if (const layout::TFontManager* fonts = layout::TFontManager::Instance())
        for (const auto& [name, font] : fonts->FillFontList())
            values.Fonts.push_back(name);
    values.Sizes = platform::DefaultFontSizes();
    const std::vector<uint32_t>& palette = platform::GetOptionsHolder().Colors.Palette;
    // The first palette entry is left out. The size test also keeps begin() + 1 valid when the
    // palette is empty.
    if (palette.size() > 1)
        values.Colours.assign(palette.begin() + 1, palette.end());
    return values;
}

// The manager is held by reference and must outlive the controller. The palette may be null; its
// templates are then left out of the search for a key's holder.
THotKeysController::THotKeysController(THotKeyManager& manager, THotKeyValues values,
                                       panels::palette::TPaletteTemplates* palette)
    : m_manager(manager), m_values(std::move(values)), m_palette(palette)
{
    for (int32_t index = 0; index < CategoryCount; ++index) {
        // Because of this gap a position in m_categories isn't a category number: position 7 holds
        // category 10. Code that needs the category must read Number.
        if ((index >= 7 && index <= 9) || index == 31)
            continue; // the three custom bars and the document bar
        std::u16string name(CommandCategory(index).Name);
        std::replace(name.begin(), name.end(), u'\r', u' ');
        std::replace(name.begin(), name.end(), u'\n', u' ');
        m_categories.push_back({index, std::move(name)});
    }
    m_categories.push_back({AllCommandsCategory, u"Toutes les commandes"});
    // The order is that of the list numbers 0 to 3, which FillItems, the manager's complex keys
    // and the hot-key actions share.
    const char16_t* valueNames[] = {u"Polices", u"Tailles de police", u"Couleurs de police",
                                    u"Couleurs de surlignage"};
    for (int32_t list = 0; list < 4; ++list)
        m_categories.push_back({FirstValueCategory + list, valueNames[list]});
    // Comes last because it reads m_categories; it leaves the first item of the first category
    // selected.
    SelectCategory(0);
}

// Rebuilds the items, so pointers from Selected() taken before the call are no longer valid. The
// branches rely on the numbering: command categories lie below AllCommandsCategory and the value
// lists start at FirstValueCategory.
void THotKeysController::FillItems()
{
    m_items.clear();
    if (m_category < 0)
        return;
    const int32_t number = m_categories[size_t(m_category)].Number;
    if (number < AllCommandsCategory) {
        // Ids of 0 or less are passed over, which also keeps Command 0 free as the sign of a value
        // item.
        for (const int32_t id : CommandCategory(number).Ids)
            if (id > 0 && id <= LastInterfaceCommand)
                m_items.push_back({id, -1, {}, CommandName(id), 0});
    } else if (number == AllCommandsCategory) {
        std::vector<int32_t> ids;
        // Runs over all categories, including those the constructor leaves out of the category
        // list, so their commands can still be found here.
        for (int32_t index = 0; index < CategoryCount; ++index)
            for (const int32_t id : CommandCategory(index).Ids)
                if (id > 0 && id <= LastInterfaceCommand)
                    ids.push_back(id);
        // A command may stand in several categories. Sorting first puts equal ids side by side, as
        // std::unique removes only neighbours.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (const int32_t id : ids)
            m_items.push_back({id, -1, {}, CommandName(id), 0});
        // Stable, so commands with equal names stay in the order of their ids.
        std::stable_sort(m_items.begin(), m_items.end(), [](const THotKeyItem& a, const THotKeyItem& b) {
            return host::CompareLocaleText(a.Name, b.Name, host::TCaseRule::Ignore) < 0;
        });
    } else {
        const int32_t list = number - FirstValueCategory;
        if (list == 0) {
            for (const std::u16string& font : m_values.Fonts)
                m_items.push_back({0, 0, Text8(font), font, 0});
        } else if (list == 1) {
            // The value keeps the half points, while the name shows points: 24 is stored as "24"
            // and shown as "12 pt".
            for (const int32_t size : m_values.Sizes)
                m_items.push_back({0, 1, std::to_string(size), SizeText(size) + u" pt", 0});
        } else {
            const bool fontColour = list == 2;
            // The special entry comes before the palette colours. Its stored value is the same in
            // both lists; only its name and the colour shown differ.
            m_items.push_back({0, list, std::to_string(AutomaticValue),
                               fontColour ? u"Automatique" : NoneText,
                               fontColour ? m_values.AutomaticColour : m_values.NoHighlightColour});
            for (const uint32_t colour : m_values.Colours)
                m_items.push_back(
                    {0, list, std::to_string(colour), model::TColorManager::ColorName(colour), colour});
        }
    }
}

// An index out of range selects no category, which empties the items and leaves no item selected.
void THotKeysController::SelectCategory(int32_t index)
{
    m_category = index >= 0 && index < int32_t(m_categories.size()) ? index : -1;
    FillItems();
    SelectItem(m_items.empty() ? -1 : 0);
}

// A new key belongs to the item it was entered for, so changing the item drops it, along with the
// choice among the current keys.
void THotKeysController::SelectItem(int32_t index)
{
    m_item = index >= 0 && index < int32_t(m_items.size()) ? index : -1;
    m_currentKey = 0;
    m_newKey = 0;
}

// Searches the list of all commands, since a command may be missing from the single categories
// shown. When the command isn't there the result is false, but the category has already changed
// and its first item is selected.
bool THotKeysController::SelectCommand(int32_t command)
{
    for (size_t c = 0; c < m_categories.size(); ++c)
        if (m_categories[c].Number == AllCommandsCategory) {
            SelectCategory(int32_t(c));
            for (size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i].Command == command) {
                    SelectItem(int32_t(i));
                    return true;
                }
        }
    return false;
}

// The index is brought into the range of the item's keys; with no keys it is 0.
void THotKeysController::SelectCurrentKey(int32_t index)
{
    const int32_t count = int32_t(CurrentKeys().size());
    m_currentKey = count == 0 ? 0 : std::clamp(index, 0, count - 1);
}

// The pointer goes into m_items and lasts only until the items are filled again.
const THotKeyItem* THotKeysController::Selected() const
{
    return m_item >= 0 ? &m_items[size_t(m_item)] : nullptr;
}

// A command can have several keys, a value at most one. Code 0 from the manager means that the
// value has none.
std::vector<uint32_t> THotKeysController::CurrentKeys() const
{
    const THotKeyItem* item = Selected();
    if (!item)
        return {};
    if (item->Command != 0)
        return m_manager.GetCommandKeys(item->Command);
    int32_t line = -1;
    const uint32_t code = m_manager.FindComplexHotKey(item->List, item->Value, line);
    return code != 0 ? std::vector<uint32_t>{code} : std::vector<uint32_t>{};
}

// Value items have no default keys, so for them resetting means removing the key.
std::vector<uint32_t> THotKeysController::DefaultKeys() const
{
    const THotKeyItem* item = Selected();
    return item && item->Command != 0 ? m_manager.GetDefaultKeys(item->Command) : std::vector<uint32_t>{};
}

THotKeysState THotKeysController::State() const
{
    THotKeysState state;
    state.HasItem = Selected() != nullptr;
    const std::vector<uint32_t> current = CurrentKeys(), defaults = DefaultKeys();
    for (const uint32_t code : current)
        state.Current.push_back(host::Utf8ToUtf16(HotKeyToText(code)));
    for (const uint32_t code : defaults)
        state.Defaults.push_back(host::Utf8ToUtf16(HotKeyToText(code)));
    // The placeholder goes only into the texts. The flags below are taken from the code lists, so
    // a row that says "none" can't be removed or selected.
    if (state.Current.empty())
        state.Current.push_back(NoneText);
    if (state.Defaults.empty())
        state.Defaults.push_back(NoneText);
    state.CurrentEnabled = !current.empty();
    state.CurrentSelected = current.empty() ? -1 : m_currentKey;
    state.RemoveEnabled = !current.empty();
    // The vectors are compared in order, so the same keys in a different order also count as
    // changed.
    state.ResetEnabled = state.HasItem && current != defaults;
    state.AssignEnabled = CanAssign();
    state.NewKey = m_newKey;
    return state;
}

std::u16string THotKeysController::TargetName() const
{
    const THotKeyItem* item = Selected();
    if (!item)
        return {};
    return item->Command != 0 ? CommandName(item->Command) : DescribeComplexCommand(item->List, item->Value);
}

void THotKeysController::SetNewKey(uint32_t code)
{
    m_newKey = code;
}

// A key the item already has can't be assigned again. Assign, CanClose and the button state all
// rest on this test.
bool THotKeysController::CanAssign() const
{
    if (!Selected() || m_newKey == 0)
        return false;
    const std::vector<uint32_t> current = CurrentKeys();
    return std::find(current.begin(), current.end(), m_newKey) == current.end();
}

// Finds who has a key, looking at commands, then values, then palette templates, then symbols, and
// stops at the first. With `take` it also removes the key there. An empty result means that the
// key is free, and Assign relies on that.
std::u16string THotKeysController::Holder(uint32_t code, bool take)
{
    if (const int32_t command = m_manager.FindCommand(code); command > 0) {
        if (take)
            m_manager.RemoveCommandKey(command, code);
        return CommandName(command);
    }
    int32_t list = 0;
    std::string value;
    if (const int32_t line = m_manager.FindComplexCommand(code, list, value); line >= 0) {
        if (take) {
            auto& lines = m_manager.ComplexHotKeys(list);
            // `line` is an index into this same list, so nothing may change the list between the
            // search and the erase. The list number and value were copied out by the search and
            // still serve for the description below.
            lines.erase(lines.begin() + line);
        }
        return DescribeComplexCommand(list, value);
    }
    if (m_palette)
        if (const int32_t entry = m_palette->FindByHotKey(code); entry >= 0) {
            const std::u16string name = PaletteEntryName(m_palette->Name(entry));
            if (take)
                m_palette->SetHotKey(entry, 0);
            return name;
        }
    uint32_t character = 0;
    std::string font;
    if (const int32_t line = m_manager.FindSymbol(code, character, font); line >= 0) {
        if (take) {
            auto& lines = m_manager.SymbolHotKeys();
            lines.erase(lines.begin() + line);
        }
        return SymbolName(font, character);
    }
    return {};
}

void THotKeysController::Assign()
{
    if (!CanAssign())
        return;
    // A copy, so the item stays the same through the message boxes and key changes below.
    const THotKeyItem item = *Selected();
    const uint32_t code = m_newKey;
    const std::string target = Text8(TargetName());
    const std::string keyText = HotKeyToText(code);
    // A code with anything in its upper 16 bits is a two-stroke key, for example 0x00410042, where
    // the shift leaves 0x41. This command refuses such keys; the message lists the known first
    // strokes, one to a line.
    if ((code >> 16) != 0 && item.Command == platform::Id(TCommandId::NextMisspelling)) {
        std::string prefixes;
        for (const uint32_t prefix : m_manager.ChordPrefixes()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
            // GCC 12 at -O3 misreads a literal added to a fresh string as an overlapping copy of 2^63 bytes.
            prefixes += (prefixes.empty() ? "" : "\r") + HotKeyToText(prefix);
#pragma GCC diagnostic pop
        }
        platform::ShowInformation(
            FormatArguments("L'opération \"%s\" ne peut pas être associée à un raccourci "
                            "clavier contenant l'un des éléments suivants :\r\r%s",
                            {target, prefixes}));
        m_newKey = 0;
        return;
    }
    // The first key of a two-stroke key cannot run anything itself.
    if (IsReservedHotKey(code) || m_manager.IsChordPrefix(code)) {
        // Unlike the refusal above, this one keeps the new key, so it stays on display and
        // CanClose will still ask about it.
        platform::ShowInformation(FormatArguments(
            "Le raccourci clavier \"%s\" est réservé. Veuillez choisir un autre raccourci.", {keyText}));
        return;
    }
    // This first call only names the holder. Nothing is taken away until the user has agreed, and
    // a No leaves the old assignment and the new key as they were.
    const std::u16string holder = Holder(code, false);
    if (!holder.empty()) {
        const platform::ModalResult answer = platform::ShowMessageBox(
            FormatArguments(
                "Le raccourci clavier \"%s\" est déjà attribué à la commande \"%s\".\rVoulez-vous "
                "attribuer ce raccourci clavier à la commande \"%s\" ?",
                {keyText, Text8(holder), target}),
            platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No);
        if (answer != platform::ModalResult::Yes)
            return;
        // The key is taken from its holder before it is given to the item. In the other order the
        // search could find the new assignment and remove that instead.
        Holder(code, true);
    }
    // For a command the key joins those it already has; for a value it replaces the single key.
    if (item.Command != 0)
        m_manager.AddCommandKey(item.Command, code);
    else
        m_manager.SetComplexHotKey(item.List, item.Value, code);
    m_newKey = 0;
}

void THotKeysController::Remove()
{
    const THotKeyItem* item = Selected();
    const std::vector<uint32_t> current = CurrentKeys();
    if (!item || current.empty())
        return;
    // The stored choice may lie beyond the list if the keys have changed since: with choice 2 and
    // two keys left, the key at index 1 is removed. The list isn't empty here, so the index can't
    // go below 0.
    if (item->Command != 0)
        m_manager.RemoveCommandKey(
            item->Command, current[size_t(std::min<int32_t>(m_currentKey, int32_t(current.size()) - 1))]);
    else
        m_manager.SetComplexHotKey(item->List, item->Value, 0);
    m_currentKey = 0;
}

// Works on the selected item only and doesn't ask. A value has no default to restore, so code 0
// clears its key.
void THotKeysController::ResetItem()
{
    const THotKeyItem* item = Selected();
    if (!item)
        return;
    if (item->Command != 0)
        m_manager.RestoreCommandKeys(item->Command);
    else
        m_manager.SetComplexHotKey(item->List, item->Value, 0);
    m_currentKey = 0;
}

// Asks first, since the user's own keys are lost at once. The four value lists are cleared one by
// one; there is no step here for the palette's templates, which keep their keys.
void THotKeysController::ResetAll()
{
    if (platform::ShowMessageBox("Voulez-vous rétablir les raccourcis clavier originaux de Corvalen ?",
                                 platform::TMessageKind::Confirmation,
                                 platform::MessageButtons::Yes | platform::MessageButtons::No) !=
        platform::ModalResult::Yes)
        return;
    m_manager.SetOverrides({0, 0, 0, 0});
    for (int32_t list = 0; list < 4; ++list)
        m_manager.ComplexHotKeys(list).clear();
    m_currentKey = 0;
}

void THotKeysController::ChooseFreeKey()
{
    uint32_t code = 0;
    // The chooser is optional. If it is missing, is cancelled or gives 0, the new key already
    // entered stays.
    if (FreeKeyChooser && FreeKeyChooser(code) && code != 0)
        m_newKey = code;
}

// Asks only while a key that could be assigned is still waiting; otherwise the dialog may close at
// once. Yes means closing without assigning it.
bool THotKeysController::CanClose() const
{
    if (!CanAssign())
        return true;
    return platform::ShowMessageBox(
               FormatArguments(
                   "Voulez-vous vraiment fermer cette boîte de dialogue sans attribuer le raccourci "
                   "clavier \"%s\" à la commande \"%s\" ?",
                   {HotKeyToText(m_newKey), Text8(TargetName())}),
               platform::TMessageKind::Confirmation,
               platform::MessageButtons::Yes | platform::MessageButtons::No) == platform::ModalResult::Yes;
}

// Gathers the keys of commands, values, symbols and palette templates into one list sorted by key.
// `palette` may be null, and its templates are then left out.
std::vector<TAssignedHotKey> ListAssignedHotKeys(THotKeyManager& manager,
                                                 panels::palette::TPaletteTemplates* palette)
{
    std::vector<TAssignedHotKey> lines;
    auto add = [&lines](uint32_t code, std::u16string name, bool user) {
        TAssignedHotKey line{host::Utf8ToUtf16(HotKeyToText(code)), std::move(name), user};
        // Lines with the same key text and name are shown once. The first one stays, and with it
        // its user flag.
        for (const TAssignedHotKey& other : lines)
            if (other.Keys == line.Keys && other.Name == line.Name)
                return;
        lines.push_back(std::move(line));
    };
    // Commands that stand in several categories are handled only the first time they turn up.
    std::vector<int32_t> seen;
    for (int32_t index = 0; index < CategoryCount; ++index)
        for (const int32_t id : CommandCategory(index).Ids) {
            if (id <= 0 || id > LastInterfaceCommand || std::find(seen.begin(), seen.end(), id) != seen.end())
                continue;
            seen.push_back(id);
            const std::vector<uint32_t> defaults = manager.GetDefaultKeys(id);
            // A key counts as the user's when it isn't among the command's defaults, so a command
            // with one default key and one added key gives one line of each kind.
            for (const uint32_t code : manager.GetCommandKeys(id))
                add(code, CommandName(id),
                    std::find(defaults.begin(), defaults.end(), code) == defaults.end());
        }
    for (int32_t list = 0; list < 4; ++list)
        for (const std::string& line : manager.ComplexHotKeys(list)) {
            // A line holds the value, a tab and the key code, so "24" before the last tab is the
            // value. Searching from the end allows a tab inside the value. The code itself is
            // asked of the manager by value, not read from the line.
            const size_t tab = line.rfind('\t');
            if (tab == std::string::npos)
                continue;
            int32_t at = -1;
            const std::string value = line.substr(0, tab);
            if (const uint32_t code = manager.FindComplexHotKey(list, value, at); code != 0)
                add(code, DescribeComplexCommand(list, value), true);
        }
    // Goes from the last line to the first. The size is read again at each step and the line is
    // copied, so the loop stays within bounds even if the list gets shorter on the way.
    for (size_t i = manager.SymbolHotKeys().size(); i-- > 0;) {
        if (i >= manager.SymbolHotKeys().size())
            continue;
        const std::string line = manager.SymbolHotKeys()[i];
        const size_t tab = line.rfind('\t');
        if (tab == std::string::npos)
            continue;
        uint32_t character = 0;
        std::string font;
        // Text that isn't a number gives 0 and is skipped like a missing key. The name comes from
        // the manager's search by code, so two lines with the same code give the same name and are
        // shown once.
        const uint32_t code = uint32_t(std::strtoul(line.c_str() + tab + 1, nullptr, 10));
        if (code != 0 && manager.FindSymbol(code, character, font) >= 0)
            add(code, SymbolName(font, character), true);
    }
    if (palette)
        for (int32_t entry = 0; entry < palette->Count(); ++entry)
            if (const uint32_t code = palette->Template(entry).HotKey; code != 0)
                add(code, PaletteEntryName(palette->Name(entry)), true);
    // Sorted by key text and then by name, both without regard to case, so the different uses of
    // one key stand together.
    std::stable_sort(lines.begin(), lines.end(), [](const TAssignedHotKey& a, const TAssignedHotKey& b) {
        const int keys = host::CompareLocaleText(a.Keys, b.Keys, host::TCaseRule::Ignore);
        return keys != 0 ? keys < 0 : host::CompareLocaleText(a.Name, b.Name, host::TCaseRule::Ignore) < 0;
    });
    return lines;
}

// Each line ends with a line break, the last one too; an empty list gives an empty text.
std::u16string AssignedHotKeysText(const std::vector<TAssignedHotKey>& lines)
{
    std::u16string text;
    for (const TAssignedHotKey& line : lines)
        text += line.Keys + u"\t" + line.Name + u"\r\n";
    return text;
}

} // namespace shell
