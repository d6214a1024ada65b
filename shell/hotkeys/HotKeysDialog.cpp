/*
 * Puts the hot-key controller on screen in two modal windows: one edits keys, the other lists the
 * assigned ones. The editing form keeps no key data of its own. A click goes to the controller,
 * and the form then refreshes its lists, buttons and capture box from the controller's answer.
 * While it does so a flag mutes the handlers, so that a selection set by code is not taken for the
 * user's. Since changes reach the manager at once, the function that runs the dialog copies the
 * keys first and writes them back unless the result is Ok.
 */
#include "shell/hotkeys/HotKeysDialog.h"

#include "host/base/Utf.h"
#include "platform/ui/ModalRun.h"
#include "host/clipboard/Clipboard.h"
#include "host/window/StdControls.h"
#include "dialogs/format/HotKeyForms.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "model/Units.h"
#include "model/TStyle.h"
#include "panels/palette/PaletteTemplates.h"
#include "platform/controls/TButton.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "shell/ShellLayouts.h"
#include "shell/bars/CommandPicture.h"
#include "shell/bars/ToolbarImages.h"
#include "shell/UiRefresh.h"
#include "shell/commands/CommandMenus.h"
#include "shell/hotkeys/THotKeyManager.h"

#include <array>

namespace shell {

using namespace platform;

THotKeysFrm::THotKeysFrm(TComponent* owner, THotKeysController& controller)
    : TStdDlgForm(owner), m_controller(controller)
{
    // The layout has to be loaded before the lookups below, because they find the controls by
    // name. A control that is not found is skipped, and its handlers are not attached.
    RegisterShellLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(21900);
    if (auto* list = Find<TListBox>("CategoryLstBx")) {
        // "Toutes les commandes" stands twice as high, under a separator line.
        list->SetStyle(lbOwnerDrawVariable);
        // Both owner-draw handlers are set before the rows are added further down, so no row is
        // added without its height rule in place.
        list->OnMeasureItem = [this](TComponent*, int32_t index, int32_t& height) {
            height = model::ScaleByUIFont(13);
            const auto& categories = m_controller.Categories();
            if (index >= 0 && index < int32_t(categories.size()) &&
                categories[size_t(index)].Number == AllCommandsCategory)
                height *= 2;
        };
        list->OnDrawItem = [this, list](TComponent*, int32_t index, const host::TRect& rect,
                                        TOwnerDrawState state) {
            const auto& categories = m_controller.Categories();
            if (index < 0 || index >= int32_t(categories.size()))
                return;
            graphics::TCanvas& canvas = list->Canvas();
            host::TRect item = rect;
            if (categories[size_t(index)].Number == AllCommandsCategory) {
                canvas.FillRectColor(0xFFFFFF,
                                     {rect.Left, rect.Top, rect.Right, rect.Top + rect.Height() / 2});
                const int32_t y = rect.Top + rect.Height() / 4;
                canvas.FillRectColor(0x808080, {rect.Left + 2, y, rect.Right - 2, y + 1});
                item.Top += rect.Height() / 2;
            }
            const bool selected = (state & host::ODS_SELECTED) != 0;
            canvas.FillRectColor(selected ? 0xD77800 : 0xFFFFFF, item);
            canvas.Font().SetColor(selected ? 0xFFFFFF : 0x000000);
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            canvas.TextRect(item, item.Left + 2, item.Top + (item.Height() - canvas.TextHeight()) / 2,
                            categories[size_t(index)].Name);
            // The same canvas serves the other rows, so the brush and the font colour go back to
            // their plain values.
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            canvas.Font().SetColor(0x000000);
        };
        // Rows follow the order of Categories(), so a row number can go to SelectCategory as it
        // is.
        for (const THotKeyCategory& category : m_controller.Categories())
            list->Items().AddW(category.Name);
        list->OnClick = [this, list](TComponent*) {
            // ShowState sets the selection itself. Without this test, a click event raised by that
            // would go back into the controller and start ShowState again.
            if (m_filling)
                return;
            m_controller.SelectCategory(list->ItemIndex());
            ShowState();
        };
    }
    if (auto* list = Find<TListBox>("CommandLstBx")) {
        list->ItemHints = true;
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(model::ScaleByUIFont(24));
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect,
                                  TOwnerDrawState state) {
            DrawItem(index, rect, state);
        };
        list->OnClick = [this, list](TComponent*) {
            if (m_filling)
                return;
            m_controller.SelectItem(list->ItemIndex());
            ShowState();
        };
    }
    // Picking a current key only tells the controller which one Remove would take, so the lists
    // are not refreshed here.
    if (auto* list = Find<TListBox>("CurrentLstBx"))
        list->OnClick = [this, list](TComponent*) {
            if (!m_filling)
                m_controller.SelectCurrentKey(list->ItemIndex());
        };
    // The original keys are for reading only: the list stays disabled and ShowState fills it with
    // no row selected.
    if (auto* list = Find<TListBox>("DefaultLstBx"))
        list->SetEnabled(false);
    if (auto* box = Find<THotKey>("NewKeyEdt"))
        box->OnChange = [this, box](TComponent*) {
            // A box that reports itself pending has no finished code to pass on, so the controller
            // keeps its previous key until a change arrives that is no longer pending.
            if (m_filling || box->Pending())
                return;
            m_controller.SetNewKey(box->HotKey());
            ShowState();
        };
    BindClicks(*this, {{"AssignBtn",
                        [this] {
                            Act(&THotKeysController::Assign);
                        }},
                       {"RemoveBtn",
                        [this] {
                            Act(&THotKeysController::Remove);
                        }},
                       {"ResetBtn",
                        [this] {
                            Act(&THotKeysController::ResetItem);
                        }},
                       {"ResetAllBtn",
                        [this] {
                            Act(&THotKeysController::ResetAll);
                        }},
                       {"FreeKeysBtn",
                        [this] {
                            Act(&THotKeysController::ChooseFreeKey);
                        }},
                       {"ShowAllBtn", [this] {
                            // Listing the keys changes nothing in the controller, so this button
                            // does not go through Act.
                            ShowAssignedHotKeys(GetHotKeyManager());
                        }}});
    ShowState();
}

void THotKeysFrm::DrawItem(int32_t index, const host::TRect& rect, uint32_t state)
{
    auto* list = Find<TListBox>("CommandLstBx");
    const std::vector<THotKeyItem>& items = m_controller.Items();
    // The row is drawn from the controller's items and not from the list's own strings, so the
    // index is checked against the items.
    if (!list || index < 0 || index >= int32_t(items.size()))
        return;
    const THotKeyItem& item = items[size_t(index)];
    graphics::TCanvas& canvas = list->Canvas();
    constexpr uint32_t SelectedItemColour = 0xF1CDA8, Grey = 0x808080;
    canvas.FillRectColor((state & host::ODS_SELECTED) ? SelectedItemColour : 0xFFFFFF, rect);
    const int32_t margin = model::ScaleByUIFont(3);
    // With a row of 24 and a margin of 3 the square is 18 wide, and a name behind a picture or a
    // swatch starts at 3 + 18 + 6 = 27 from the row's left edge.
    const int32_t square = rect.Height() - 2 * margin;
    int32_t textLeft = rect.Left + margin;
    if (item.Command != 0) {
        // A command without a picture still gets the indent below, so that all command names line
        // up.
        if (CommandImageIndex(item.Command) > 0)
            PaintCommandButton(canvas,
                               {textLeft, rect.Top + margin / 2, textLeft + square + margin,
                                rect.Top + margin / 2 + square + margin},
                               item.Command, model::ScaleByUIFont(16), true);
        textLeft += square + 2 * margin;
    } else if (item.List >= 2) {
        const host::TRect swatch{textLeft, rect.Top + margin, textLeft + square, rect.Bottom - margin};
        // The grey square shows as a one-pixel frame around the colour; without it a white swatch
        // would vanish on a white row.
        canvas.FillRectColor(Grey, swatch);
        canvas.FillRectColor(item.Swatch,
                             {swatch.Left + 1, swatch.Top + 1, swatch.Right - 1, swatch.Bottom - 1});
        textLeft += square + 2 * margin;
    }
    canvas.Font().SetColor(0x000000);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextRect({textLeft, rect.Top, rect.Right, rect.Bottom}, textLeft,
                    rect.Top + (rect.Height() - canvas.TextHeight()) / 2, item.Name);
    if (item.List == 0) {
        // The name written in its own font, right-aligned, cut on the left of the name's end.
        const std::u16string uiFont = canvas.Font().NameW();
        const int32_t uiSize = canvas.Font().Size();
        // This has to be measured before the font changes, since it is where the name in the
        // interface font ends.
        const int32_t nameRight = textLeft + canvas.TextWidthW(item.Name) + 2 * margin;
        canvas.Font().SetNameW(item.Name);
        canvas.Font().SetSize(18);
        const int32_t width = canvas.TextWidthW(item.Name);
        // The sample ends at the right margin unless that would cover the plain name. With a right
        // edge of 300, a margin of 3 and a sample 120 wide it starts at 177. If it is 250 wide it
        // would start at 47, so a plain name ending at 90 moves it to 90 and the rectangle cuts
        // its end.
        const int32_t left = std::max(nameRight, rect.Right - margin - width);
        canvas.TextRect({left, rect.Top, rect.Right - margin, rect.Bottom}, left,
                        rect.Top + (rect.Height() - canvas.TextHeight()) / 2, item.Name);
        // The next row measures and writes with whatever font the canvas holds, so the name and
        // size saved above go back.
        canvas.Font().SetNameW(uiFont);
        canvas.Font().SetSize(uiSize);
    }
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

// Any of these actions may change the keys, the enabled buttons or the capture field, so
// everything is shown anew after each one.
void THotKeysFrm::Act(void (THotKeysController::*action)())
{
    (m_controller.*action)();
    ShowState();
}

void THotKeysFrm::FillList(const char* name, const std::vector<std::u16string>& lines, int32_t selected)
{
    auto* list = Find<TListBox>(name);
    if (!list)
        return;
    // The rows are rebuilt only when their number or one of the texts differs; a list that already
    // shows the right lines is not cleared.
    bool same = list->Items().Count() == int32_t(lines.size());
    for (size_t i = 0; same && i < lines.size(); ++i)
        same = list->Items().GetW(int32_t(i)) == lines[i];
    if (!same) {
        list->Items().Clear();
        for (const std::u16string& line : lines)
            list->Items().AddW(line);
    }
    // The selection is compared separately, because it can change while the lines stay the same.
    if (list->ItemIndex() != selected)
        list->SetItemIndex(selected);
}

void THotKeysFrm::ShowState()
{
    // The flag must be cleared again on every way out. A return added between here and the last
    // line would leave the lists and the capture box deaf to the user.
    m_filling = true;
    // Only the selection is synchronised here, as the category rows do not change after the
    // constructor has added them.
    if (auto* list = Find<TListBox>("CategoryLstBx");
        list && list->ItemIndex() != m_controller.SelectedCategory())
        list->SetItemIndex(m_controller.SelectedCategory());
    std::vector<std::u16string> names;
    for (const THotKeyItem& item : m_controller.Items())
        names.push_back(item.Name);
    FillList("CommandLstBx", names, m_controller.SelectedItem());
    if (auto* list = Find<TListBox>("CommandLstBx"))
        list->SetEnabled(!names.empty());
    // One snapshot feeds both key lists, the buttons and the capture box, so they cannot disagree
    // with each other.
    const THotKeysState state = m_controller.State();
    FillList("CurrentLstBx", state.Current, state.CurrentSelected);
    FillList("DefaultLstBx", state.Defaults, -1);
    auto enable = [this](const char* name, bool on) {
        if (auto* control = Find<TWinControl>(name))
            control->SetEnabled(on);
    };
    enable("CurrentLstBx", state.CurrentEnabled);
    enable("RemoveBtn", state.RemoveEnabled);
    enable("ResetBtn", state.ResetEnabled);
    enable("AssignBtn", state.AssignEnabled);
    // A key can only be entered or chosen when there is an item to receive it.
    enable("NewKeyEdt", state.HasItem);
    enable("FreeKeysBtn", state.HasItem);
    // After the user types a key, the box already holds the controller's code and is left alone.
    // It is written only when the controller's code differs, as after a selection that cleared it.
    if (auto* box = Find<THotKey>("NewKeyEdt"); box && box->HotKey() != state.NewKey)
        box->SetHotKey(state.NewKey);
    m_filling = false;
}

void THotKeysFrm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel sets no result here and skips the question about an unassigned key. A sender that is
    // not a TDlgButton takes the OK path below.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(m_controller.CanClose() ? ModalResult::Ok : ModalResult::None);
}

TAssignedHotKeysForm::TAssignedHotKeysForm(TComponent* owner, std::vector<TAssignedHotKey> lines)
    : TFormEx(owner), m_lines(std::move(lines))
{
    RegisterShellLayouts();
    LayoutStatus = LoadStoredLayout();
    if (auto* list = dynamic_cast<TListBox*>(FindComponent("HotKeysLstBx"))) {
        list->SetStyle(lbOwnerDrawFixed);
        // Rows and m_lines share their numbering, which DrawLine relies on. It takes its text from
        // m_lines, not from this tabbed string.
        for (const TAssignedHotKey& line : m_lines)
            list->Items().AddW(line.Keys + u"\t" + line.Name);
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect,
                                  TOwnerDrawState state) {
            DrawLine(index, rect, state);
        };
    }
    BindClicks(*this, {{"CopyBtn", [this] {
                            CopyToClipboard();
                        }}});
}

void TAssignedHotKeysForm::DrawLine(int32_t index, const host::TRect& rect, uint32_t)
{
    auto* list = dynamic_cast<TListBox*>(FindComponent("HotKeysLstBx"));
    auto* label = dynamic_cast<TLabel*>(FindComponent("CommandsLbl"));
    if (!list || index < 0 || index >= int32_t(m_lines.size()))
        return;
    graphics::TCanvas& canvas = list->Canvas();
    canvas.FillRect(rect);
    const TAssignedHotKey& line = m_lines[size_t(index)];
    // The style is set before the text height is read below, so that bold lines are centred by
    // their own height.
    canvas.Font().SetStyle(line.UserDefined ? graphics::fontstyle::Bold : 0);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    const int32_t margin = model::ScaleByUIFont(2);
    // The names start under their label, whatever the list's own left edge.
    const int32_t nameLeft = label ? label->Left() - list->Left() : rect.Width() / 3;
    // The name column was just derived from the label: with the label at 150 and the list at 10,
    // names start 140 from the row's left edge. Without a label they start at a third of its
    // width.
    const int32_t top = rect.Top + (rect.Height() - canvas.TextHeight()) / 2;
    canvas.TextOutW(rect.Left + margin, top, line.Keys);
    canvas.TextOutW(rect.Left + nameLeft, top, line.Name);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    canvas.Font().SetStyle(0);
}

void TAssignedHotKeysForm::CopyToClipboard()
{
    host::WriteSystemClipboard(
        {{"text/plain;charset=utf-8", host::Utf16ToUtf8(AssignedHotKeysText(m_lines))}});
}

void ShowAssignedHotKeys(THotKeyManager& manager)
{
    TAssignedHotKeysForm form(nullptr, ListAssignedHotKeys(manager, &panels::palette::PaletteTemplates()));
    platform::RunModal(form);
}

bool ShowHotKeysDialog()
{
    // The copies below must be taken before the controller exists, because its actions write
    // straight to this manager and to the palette.
    THotKeyManager& manager = GetHotKeyManager();
    const std::vector<uint8_t> overrides = manager.Overrides();
    std::array<std::vector<std::string>, 4> lists;
    for (int32_t list = 0; list < 4; ++list)
        lists[size_t(list)] = manager.ComplexHotKeys(list);
    // A key taken from a symbol or a palette entry comes back on Annuler too.
    const std::vector<std::string> symbols = manager.SymbolHotKeys();
    panels::palette::TPaletteTemplates& palette = panels::palette::PaletteTemplates();
    std::vector<uint32_t> paletteKeys;
    for (int32_t entry = 0; entry < palette.Count(); ++entry)
        paletteKeys.push_back(palette.Template(entry).HotKey);
    // Any end that does not report Ok counts as a cancel and restores the copies.
    ModalResult result = ModalResult::Cancel;
    {
        // The form holds a reference to the controller, so the controller is declared first and
        // destroyed last. Both are gone before any key is put back.
        THotKeysController controller(manager, ProgramHotKeyValues(), &palette);
        controller.FreeKeyChooser = [](uint32_t& code) {
            return dialogs::ShowFreeHotKeyChooser(code, true, nullptr);
        };
        THotKeysFrm form(nullptr, controller);
        result = platform::RunModal(form);
    }
    if (result == ModalResult::Ok) {
        RebindMainMenu();
        RequestUIUpdate();
        return true;
    }
    manager.SetOverrides(overrides);
    // ComplexHotKeys gives access to the stored list itself, so assigning to it replaces the
    // user's lines with the copy.
    for (int32_t list = 0; list < 4; ++list)
        manager.ComplexHotKeys(list) = lists[size_t(list)];
    manager.SymbolHotKeys() = symbols;
    // Both counts limit the loop, in case the palette no longer has as many entries as were
    // copied. Entries whose key did not change are not written.
    for (int32_t entry = 0; entry < palette.Count() && entry < int32_t(paletteKeys.size()); ++entry)
        if (palette.Template(entry).HotKey != paletteKeys[size_t(entry)])
            palette.SetHotKey(entry, paletteKeys[size_t(entry)]);
    return false;
}

} // namespace shell
