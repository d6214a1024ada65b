/*
 * Builds and serves the combo boxes of the command bars for zoom, style, outline level, font and
 * size. The command's number gives the kind, which decides the list in BarComboItems, the shown
 * text in BarComboText and the executed command in ApplyComboValue. A choice comes back as an
 * index into the item list, so filling and applying have to use the same one. The box itself
 * reports mouse presses to its bar's handler and offers keys it does not edit with to the
 * program's hot keys.
 */
#include "shell/bars/BarComboBoxes.h"

#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "shell/bars/ComboValues.h"
#include "shell/commands/CommandArgs.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/THotKeyManager.h"

#include <algorithm>
#include <cstdio>

namespace shell {

namespace {

/// The name of a font, the default font's for a format that names none.
std::u16string FontName(int32_t font)
{
    // Without a font manager 0 stays and is looked up as it is.
    if (font == 0)
        if (const layout::TFontManager* fonts = layout::TFontManager::Instance())
            font = int32_t(uint32_t(fonts->DefaultFormatFont()));
    return model::FontNameOf(model::TFontHandle(uint32_t(font)));
}

// Compile-time numbers, so that BarComboKind can use them as case labels.
constexpr int32_t ZoomBox = Id(TCommandId::ZoomTo), StyleBox = Id(TCommandId::StyleByName),
                  LevelBox = Id(TCommandId::OutlineLevel), FontBox = Id(TCommandId::FontName),
                  SizeBox = Id(TCommandId::FontSize);
constexpr int32_t ZoomFactors[] = {500, 250, 200, 150, 100, 75, 50, 25, 10};
// Ordered by zoom mode: entry 0 belongs to mode 1 and entry 3 to mode 4, which BarComboItems
// relies on when it casts the counter.
constexpr const char16_t* FitNames[] = {u"Largeur de page", u"Largeur du texte", u"Pages entières",
                                        u"Deux pages"};

std::u16string Percent(int32_t value)
{
    // Enough for the longest number: a sign, ten digits, the percent sign and the closing zero
    // take 13 characters.
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", value);
    return host::Utf8ToUtf16(text);
}

std::u16string StyleName(const model::TStyle& style)
{
    return style.DisplayName.empty() ? style.Name : style.DisplayName;
}

void Warn(const std::string& text)
{
    platform::ShowMessageBox(text, platform::TMessageKind::Warning, platform::MessageButtons::Ok);
}

bool IsLeftPress(uint32_t message)
{
    return message == host::WM_LBUTTONDOWN || message == host::WM_LBUTTONDBLCLK;
}

/// The hot-key modifiers held with a key message (Alt from the message's context bit or the key's
/// state).
uint32_t HeldModifiers(const platform::TMessage& message)
{
    const bool alt = (uint32_t(message.LParam) & (1u << 29)) != 0 || host::GetKeyState(host::vk::Menu) < 0;
    return (host::GetKeyState(host::vk::Shift) < 0 ? HotKeyModifier::Shift : 0) |
           (alt ? HotKeyModifier::Alt : 0) |
           (host::GetKeyState(host::vk::Control) < 0 ? HotKeyModifier::Ctrl : 0);
}

/// The combo box of a bar. Its edit field is a window of its own that the box hooks: a press there
/// is seen as well as one on the frame.
class TBarComboBox final : public platform::TAdvComboBox {
public:
    TBarComboBox(platform::TWinControl& bar, TComboPress press)
        : TAdvComboBox(&bar), m_press(std::move(press))
    {
    }

    void WndProc(platform::TMessage& message) override
    {
        // When the handler takes the press, the base class does not see it, so its own reaction to
        // a click does not happen.
        if (IsLeftPress(message.Msg) && Pressed(message))
            return;
        // Items dragged over the box are dragged over its bar.
        if (message.Msg == host::XM_DRAG &&
            platform::TDragMessage(message.WParam) == platform::TDragMessage::FindTarget && Parent()) {
            // The cast to TControl comes first because the receiver reads a bare address, and that
            // of a base class can differ from the derived object's.
            message.Result = reinterpret_cast<host::TLResult>(static_cast<platform::TControl*>(Parent()));
            return;
        }
        // Handling the message can destroy this box. Afterwards the local watch has to be asked
        // before any member is touched, which is why Alive comes first in the test below.
        platform::TControlWatch watch(this);
        TAdvComboBox::WndProc(message);
        // A key that neither the box, its bar nor the main window's menu took goes on to the
        // program's hot keys unless the box edits with it.
        if (watch.Alive() && message.Result == 0 && IsKeyNotification(message.Msg) && platform::HasApp())
            message.Result = OfferHotKey(message) ? 1 : 0;
    }

    host::TLResult ComboWndProc(platform::TMessage& message, host::THwnd part,
                                host::TWndProc previous) override
    {
        // The edit field's messages arrive here and not in WndProc, so the press is tested a
        // second time, for that part alone.
        if (part == EditWindow() && IsLeftPress(message.Msg) && Pressed(message))
            return 0;
        return TAdvComboBox::ComboWndProc(message, part, previous);
    }

private:
    static bool IsKeyNotification(uint32_t msg)
    {
        return msg == host::XN_KEYDOWN || msg == host::XN_SYSKEYDOWN || msg == host::XN_SYSCHAR;
    }
    // Returns whether a hot key took the message; the caller turns that into the message's result.
    bool OfferHotKey(platform::TMessage& message)
    {
        platform::TShellHooks& hooks = platform::Services().ShellHooks();
        const bool altGr = host::GetKeyState(host::vk::RMenu) < 0;
        // Handled before the key test because a character message carries a character code, which
        // BarComboKeepsKey would misread as a key code. Characters typed with AltGr belong to the
        // text, and an open list keeps its input.
        if (message.Msg == host::XN_SYSCHAR)
            return !altGr && !DroppedDown() && hooks.SysCharNotify(message);
        const uint32_t key = uint32_t(message.WParam) & 0xFFFF;
        if (BarComboKeepsKey(HeldModifiers(message), key, altGr, DroppedDown()))
            return false;
        return message.Msg == host::XN_KEYDOWN ? hooks.KeyDownNotify(message)
                                               : hooks.SysKeyDownNotify(message);
    }
    // Without a handler the press counts as not taken and runs its normal course.
    bool Pressed(const platform::TMessage& message)
    {
        return m_press && m_press(*this, platform::MouseKeysToShiftState(message.WParam));
    }

    TComboPress m_press;
};

} // namespace

// True leaves the key to the box, false offers it to the hot keys. Ctrl+C stays while Ctrl+B goes
// on; F4 stays while F5 goes on; Alt+Down stays while Alt+F4 goes on. The order matters: the Ctrl
// branch can count on Alt being up, and the last line on both being up.
bool BarComboKeepsKey(uint32_t modifiers, uint32_t key, bool altGr, bool droppedDown)
{
    using namespace host::vk;
    // These stay whatever else is held. AltGr has to be caught here, since Windows reports it as
    // Ctrl together with Alt and the tests below would take it for a hot key.
    if (droppedDown || altGr || key == Shift || key == Control || key == Menu || key == Return ||
        key == Escape)
        return true;
    const bool shift = modifiers & HotKeyModifier::Shift, alt = modifiers & HotKeyModifier::Alt,
               ctrl = modifiers & HotKeyModifier::Ctrl;
    // Alt with an arrow opens or closes the list; Alt with keypad digits types a character.
    if (alt)
        return !ctrl && (key == Up || key == Down || (key >= Numpad0 && key <= Numpad0 + 9));
    if (ctrl) {
        // Moving and deleting by words, to the ends, and copying with Ctrl+Insert.
        if (key == Left || key == Right || key == Home || key == End || key == Back || key == Delete ||
            key == Insert)
            return true;
        // Selecting all, copying, cutting, pasting and undoing within the text.
        return !shift && (key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Z');
    }
    // Without Ctrl or Alt only the function keys are the program's, but F4, which opens the list.
    return key < F1 || key > F24 || key == F(4);
}

platform::TAdvComboBox* MakeBarComboBox(platform::TWinControl& bar, TComboPress press)
{
    return new TBarComboBox(bar, std::move(press));
}

// Takes a copy of the list, choice and text that ShowInCombo can put back later or into another
// box.
TComboShown ComboShown(platform::TAdvComboBox& box)
{
    TComboShown shown;
    for (int32_t i = 0; i < box.Items().Count(); ++i)
        shown.Items.push_back(box.Items().GetW(i));
    shown.Index = box.ItemIndex();
    shown.Text = box.GetWideCaption();
    return shown;
}

void ShowInCombo(platform::TAdvComboBox& box, const TComboShown& shown)
{
    box.Items().Clear();
    for (const std::u16string& item : shown.Items)
        box.Items().AddW(item);
    // The index needs the items in place, so it follows them. The text comes last, because
    // choosing an item in a Windows combo box replaces the text of its field.
    box.SetItemIndex(shown.Index);
    if (box.Style() == platform::csDropDown)
        box.SetWideCaption(shown.Text);
}

// Background and text change as a pair to keep the text readable. Calling it with false sets the
// normal pair; colours the box had before are not remembered.
void ShowComboDragged(platform::TAdvComboBox& box, bool dragged)
{
    box.SetColor(graphics::SystemColor(dragged ? 13 : 5));
    box.Font().SetColor(graphics::SystemColor(dragged ? 14 : 8));
}

// Commands without a box give None, for which the functions below return an empty list, an empty
// text or false.
TBarComboKind BarComboKind(int32_t command)
{
    switch (command) {
    case ZoomBox:
        return TBarComboKind::Zoom;
    case StyleBox:
        return TBarComboKind::Style;
    case LevelBox:
        return TBarComboKind::Level;
    case FontBox:
        return TBarComboKind::Font;
    case SizeBox:
        return TBarComboKind::Size;
    default:
        return TBarComboKind::None;
    }
}

bool IsListOnlyCombo(int32_t command)
{
    return command == LevelBox;
}

// Sizes are counted in half points: 24 gives "12", and 21 gives "10" with the separator and a 5.
std::u16string FontSizeText(int32_t halfPoints, char16_t decimalSeparator)
{
    std::u16string text = host::Utf8ToUtf16(std::to_string(halfPoints / 2));
    if (halfPoints % 2 != 0) {
        text += decimalSeparator;
        text += u'5';
    }
    return text;
}

// What an item's Value means depends on the kind: a percentage for zoom, an index among the
// document's styles, the stored outline level, or half points for a size. Fonts leave it at 0, as
// they are applied by name.
std::vector<TBarComboItem> BarComboItems(int32_t command, const model::TDoc* doc)
{
    std::vector<TBarComboItem> items;
    switch (BarComboKind(command)) {
    case TBarComboKind::Zoom:
        for (const int32_t factor : ZoomFactors)
            items.push_back({Percent(factor), factor, {}});
        // The fit entries depend on the view: page layout offers four, the partial draft just the
        // text width, other views none. Their Value of 0 sets them apart from percentages.
        if (doc && doc->View().GetViewMode() == model::TViewMode::PageLayout) {
            for (uint8_t kind = 1; kind <= 4; ++kind)
                items.push_back({FitNames[kind - 1], 0, model::TZoomMode(kind)});
        } else if (doc && doc->View().GetViewMode() == model::TViewMode::DraftPartial) {
            items.push_back({FitNames[1], 0, model::TZoomMode::TextWidth});
        }
        break;
    case TBarComboKind::Style:
        if (doc)
            for (int32_t i = 0; i < doc->Styles().Count(); ++i)
                if (doc->Styles().At(i).Kind == model::StyleKind::Paragraph)
                    items.push_back({StyleName(doc->Styles().At(i)), i, {}});
        break;
    case TBarComboKind::Level:
        // Body text is stored as 9 but listed first; "Niveau 1" is stored as 0 and "Niveau 9" as
        // 8.
        items.push_back({u"Corps de texte", 9, {}});
        for (int32_t level = 1; level <= 9; ++level)
            items.push_back({u"Niveau " + host::Utf8ToUtf16(std::to_string(level)), level - 1, {}});
        break;
    case TBarComboKind::Font:
        if (const layout::TFontManager* fonts = layout::TFontManager::Instance())
            for (const auto& [name, font] : fonts->FillFontList())
                items.push_back({name, 0, {}});
        break;
    case TBarComboKind::Size:
        for (const int32_t size : platform::DefaultFontSizes())
            items.push_back({FontSizeText(size, host::DecimalSeparator()), size, {}});
        break;
    case TBarComboKind::None:
        break;
    }
    return items;
}

// A painter holding a character format goes before the document for style, font and size, and
// works without one. Zoom and level are still read from the document.
std::u16string BarComboText(int32_t command, const model::TDoc* doc, const TBarComboPainter* painter)
{
    const TBarComboKind kind = BarComboKind(command);
    if (painter && painter->CharFormat) {
        if (kind == TBarComboKind::Style)
            return std::u16string(painter->StyleName);
        if (kind == TBarComboKind::Font || kind == TBarComboKind::Size) {
            const int32_t value = (*painter->CharFormat)[kind == TBarComboKind::Font ? model::CharAttr::Font
                                                                                     : model::CharAttr::Size];
            // An attribute the painter does not set shows as blank, which matches ApplyComboValue
            // reading a blank size as Unset.
            if (value == model::Unset)
                return {};
            return kind == TBarComboKind::Font ? FontName(value)
                                               : FontSizeText(value, host::DecimalSeparator());
        }
    }
    if (!doc)
        return {};
    switch (kind) {
    case TBarComboKind::Zoom:
        return Percent(doc->View().Zoom());
    case TBarComboKind::Style: {
        const int32_t style = model::GetParAttr(doc->Select().CurrentParFormat, model::ParAttr::Style);
        // A style number the document does not know gives an empty text, like an unset one.
        const model::TStyle* found = style == model::Unset ? nullptr : doc->Styles().Find(style);
        return found ? StyleName(*found) : std::u16string();
    }
    case TBarComboKind::Level: {
        const int32_t level = model::GetParAttr(doc->Select().CurrentParFormat, model::ParAttr::OutlineLevel);
        // Checked before the text is built, so a value outside 0 to 9 shows nothing instead of a
        // level that does not exist.
        if (level == model::Unset || level < 0 || level > 9)
            return {};
        return level == 9 ? u"Corps de texte" : u"Niveau " + host::Utf8ToUtf16(std::to_string(level + 1));
    }
    case TBarComboKind::Font: {
        const int32_t font = doc->Select().CurrentCharFormat[model::CharAttr::Font];
        return font == model::Unset ? std::u16string() : FontName(font);
    }
    case TBarComboKind::Size: {
        const int32_t size = doc->Select().CurrentCharFormat[model::CharAttr::Size];
        return size == model::Unset || size <= 0 ? std::u16string()
                                                 : FontSizeText(size, host::DecimalSeparator());
    }
    case TBarComboKind::None:
        break;
    }
    return {};
}

// An index inside the list picks that item; any other, such as -1, makes the typed text count.
// False means that nothing was executed or that the command itself returned false.
bool ApplyComboValue(int32_t command, const std::vector<TBarComboItem>& items, int32_t chosen,
                     std::u16string_view typed)
{
    TCommandManager& manager = GetCommandManager();
    const TBarComboItem* item =
        chosen >= 0 && size_t(chosen) < items.size() ? &items[size_t(chosen)] : nullptr;
    switch (BarComboKind(command)) {
    case TBarComboKind::Zoom: {
        // A fit entry has no percentage, so 100 goes along with its mode; an entry for 150 is
        // passed on as 150.
        if (item)
            return manager.ExecuteParam(TCommandId(command),
                                        TZoomArg{item->Value != 0 ? item->Value : 100, item->ZoomKind});
        const TComboValue value = ReadTypedZoom(host::Utf16ToUtf8(typed));
        if (!value.Valid) {
            Warn(value.Warning);
            return false;
        }
        return manager.ExecuteParam(TCommandId(command), TZoomArg{value.Value, model::TZoomMode::None});
    }
    case TBarComboKind::Style:
        // A typed name goes to the command as it stands, without being looked up in the list.
        return manager.ExecuteParam(TCommandId(command),
                                    std::u16string(item ? std::u16string_view(item->Text) : typed));
    case TBarComboKind::Level:
        // This box offers a list alone, so without a chosen item nothing is executed.
        return item && manager.ExecuteParam(TCommandId(command), item->Value);
    case TBarComboKind::Font:
        return manager.ExecuteParam(TCommandId(command),
                                    std::u16string(item ? std::u16string_view(item->Text) : typed));
    case TBarComboKind::Size: {
        if (item)
            return manager.ExecuteParam(TCommandId(command), item->Value);
        // An empty text counts as blank too, since the search then finds nothing either.
        const bool blank = typed.find_first_not_of(u' ') == std::u16string_view::npos;
        if (blank) {
            // While the format painter is the mouse tool, a blank size means that it sets none.
            // Otherwise a blank field is ignored without a warning.
            if (manager.MouseTool() == TMouseTool::FormatPainter)
                return manager.ExecuteParam(TCommandId(command), model::Unset);
            return false;
        }
        const char16_t separator = host::DecimalSeparator();
        // The reader takes a single byte, so a separator outside ASCII is replaced by a comma
        // instead of being cut to a wrong character.
        const TComboValue value =
            ReadTypedFontSize(host::Utf16ToUtf8(typed), separator < 0x80 ? char(separator) : ',');
        if (!value.Valid) {
            Warn(value.Warning);
            return false;
        }
        return manager.ExecuteParam(TCommandId(command), value.Value);
    }
    case TBarComboKind::None:
        break;
    }
    return false;
}

} // namespace shell
