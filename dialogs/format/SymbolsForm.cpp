/*
 * Drives the symbols dialog as a floating tool window, a modal dialog on one document, or a
 * chooser that hands back a font and a code. Control events change the TSymbolChooser or the first
 * visible row, and Refresh then writes the state back to the controls with m_refreshing set, so
 * that their own change events are ignored. A press on the map or the favourites starts a drag
 * with a large preview over the current cell. Inserting passes through CheckTypedCode and the
 * replaceable inserter functions; saving and copying run the same functions on a temporary
 * document.
 */
#include "dialogs/format/SymbolsForm.h"

#include "dialogs/Services.h"
#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/HotKeyForms.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/Styles.h"
#include "dialogs/format/SymbolPreview.h"
#include "editing/Actions.h"
#include "files/SaveSelection.h"
#include "files/Services.h"
#include "graphics/Canvas.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "layout/FontManager.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TScrollBar.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace dialogs {

/// The symbols dialogs alive now, in the order they were made.
static std::vector<TInsertSymbolForm*>& OpenSymbolForms()
{
    // Allocated for the life of the process: the static tool window can be destroyed during exit,
    // and its destructor still removes itself from this list.
    static auto* open = new std::vector<TInsertSymbolForm*>();
    return *open;
}

using namespace platform;

namespace {

/// The timer that scrolls the map while the button is held above or below it, and its step.
constexpr uintptr_t AutoScrollTimer = 1;
constexpr uint32_t AutoScrollInterval = 60;

} // namespace

// Returns a reference, so the function can be replaced by a caller. It may also be emptied, which
// is why the callers test it before the call.
std::function<void(model::TDoc&, char16_t, std::u16string_view)>& SymbolInserter()
{
    static std::function<void(model::TDoc&, char16_t, std::u16string_view)> inserter =
        [](model::TDoc& doc, char16_t code, std::u16string_view font) {
            // The character's font is registered first, so that the insertion finds it by name.
            if (layout::TFontManager* fonts = layout::TFontManager::Instance())
                fonts->FindFont(font, 0);
            editing::actions::InsertCharacter(doc, code, font);
        };
    return inserter;
}

std::function<void(model::TDoc&, const TSpecialCharacter&)>& SpecialCharacterInserter()
{
    static std::function<void(model::TDoc&, const TSpecialCharacter&)> inserter =
        [](model::TDoc& doc, const TSpecialCharacter& special) {
            // The view covers one character inside the row itself, which is static, so no copy is
            // needed.
            editing::actions::TypeText(doc, std::u16string_view(&special.Typed, 1));
        };
    return inserter;
}

/// The settings' font when installed, else the default one.
static std::u16string StartingFont()
{
    const std::u16string& stored = GeneralOptions().InsSymbolFont;
    // A stored font that has since been removed would otherwise open the dialog on a name the
    // system cannot resolve.
    if (!stored.empty() && host::MatchFont(stored, 400, false).FamilyFound)
        return stored;
    return u"Arial";
}

TInsertSymbolForm::TInsertSymbolForm(TComponent* owner, model::TDoc* doc, TStyleHotKeyHolders* holders,
                                     TMode mode)
    : TStdDlgForm(owner), m_doc(doc), m_holders(holders), m_mode(mode)
{
    // Registered before anything else in the body; the destructor takes the entry out again.
    OpenSymbolForms().push_back(this);
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(7000);
    if (TDlgButton* insert = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        insert->SetCaption("Insérer");
    if (TDlgButton* close = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
        close->SetCaption("Fermer");
    const TGeneralOptions& options = GeneralOptions();
    // Made before FillFontList and Refresh, both of which read the chooser without testing it for
    // null.
    m_chooser = std::make_unique<TSymbolChooser>(StartingFont(), uint32_t(options.InsSymbolChar),
                                                 (options.Flags & GeneralFlags::SymbolCodesHexadecimal) != 0,
                                                 ReadFavouriteSymbols(options.FavSymbols));
    if (!m_chooser->Favourites().empty())
        m_favourite = 0;
    FillFontList();
    if (auto* add = Find<TButton>("AddFavBtn"))
        add->SetHint("Ajouter aux caractères favoris");
    if (auto* remove = Find<TButton>("RemoveFavBtn"))
        remove->SetHint("Retirer des caractères favoris");
    if (auto* list = Find<TListBox>("SpecialList")) {
        // Rows are added in table order, so an item index of the list is also an index into
        // SpecialCharacters(). Drawing, inserting and saving rely on that.
        for (const TSpecialCharacter& special : SpecialCharacters())
            list->Items().AddW(special.Name);
        list->SetItemIndex(0);
    }
    ShowSpecialPage(false);
    // BecomeChooser shifts controls by relative amounts, so it may run just once per form.
    if (m_mode != TMode::Insert)
        BecomeChooser();
    // Handlers are attached after the lists are filled, so the filling cannot trigger them.
    // Scrolling comes before Refresh because Refresh passes m_firstRow to the scroll bar.
    WireEvents();
    ScrollToCurrent();
    Refresh();
}

// Connects the controls to the chooser. Handlers for controls that Refresh writes to return at
// once while m_refreshing is set; without that test a refresh could feed its own values back as
// user input.
void TInsertSymbolForm::WireEvents()
{
    if (auto* combo = Find<TComboBox>("SubsetCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            if (!m_refreshing)
                ChooseSubset(combo->ItemIndex());
        };
    if (auto* combo = Find<TComboBox>("FontCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            const int32_t index = combo->ItemIndex();
            if (m_refreshing || index < 0)
                return;
            // The order matters: the chooser first gets its new codes, then the view is placed on
            // the current one, then the controls are updated.
            m_chooser->SetFont(combo->Items().GetW(index));
            ScrollToCurrent();
            Refresh();
        };
    if (auto* edit = Find<TEdit>("CodeEdit"))
        edit->OnChange = [this, edit](TComponent*) {
            if (m_refreshing)
                return;
            // The chooser takes the text exactly as typed, so Refresh finds the box and the
            // chooser equal and does not write the box again during typing.
            m_chooser->SetCodeText(edit->GetWideCaption());
            ScrollToCurrent();
            Refresh();
        };
    auto base = [this](const char* name, bool hexadecimal) {
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this, hexadecimal](TComponent*) {
                if (m_refreshing)
                    return;
                m_chooser->SetHexadecimal(hexadecimal);
                // A reference into the settings, so the chosen base is stored at once and is used
                // by the next dialog that is built.
                uint32_t& flags = GeneralOptions().Flags;
                flags = hexadecimal ? flags | GeneralFlags::SymbolCodesHexadecimal
                                    : flags & ~GeneralFlags::SymbolCodesHexadecimal;
                Refresh();
            };
    };
    base("DecRadio", false);
    base("HexRadio", true);
    if (auto* map = Find<TPaintBox>("CharMap")) {
        map->OnPaint = [this, map](TComponent*) {
            PaintMap(map->Canvas(), map->Width(), map->Height());
        };
        map->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
            // The second press of a double click inserts (OnDblClick) and starts nothing.
            if (button == TMouseButton::Left && !(shift & shift::Double))
                MapPress(x, y);
        };
        map->OnMouseMove = [this](TComponent*, TShiftState, int32_t x, int32_t y) {
            if (m_dragging)
                MapDrag(x, y);
        };
        map->OnMouseUp = [this](TComponent*, TMouseButton button, TShiftState, int32_t, int32_t) {
            if (button == TMouseButton::Left)
                MapRelease();
        };
        map->OnDblClick = [this](TComponent*) {
            InsertCurrent();
        };
    }
    if (auto* bar = Find<TScrollBar>("MapScroll")) {
        // The map takes no focus of its own: its scroll bar carries its keys.
        bar->OnKeyDown = [this](TComponent*, uint16_t& key, TShiftState) {
            // A zeroed key counts as handled, so the scroll bar does not also act on it. Keys that
            // MapKey turns down keep their value.
            if (MapKey(key))
                key = 0;
        };
        bar->OnExit = [this](TComponent*) {
            StopDragging();
            ShowLargePreview(false);
        };
    }
    if (auto* bar = Find<TScrollBar>("MapScroll"))
        bar->OnChange = [this, bar](TComponent*) {
            if (m_refreshing)
                return;
            // Scrolling moves the view alone; the current code stays and may lie outside the
            // visible rows, so repainting the map is enough.
            m_firstRow = bar->Position();
            if (auto* map = Find<TPaintBox>("CharMap"))
                map->Invalidate();
        };
    if (auto* favourites = Find<TPaintBox>("FavMap")) {
        favourites->OnPaint = [this, favourites](TComponent*) {
            PaintFavourites(favourites->Canvas(), favourites->Width(), favourites->Height());
        };
        favourites->OnMouseMove = [this, favourites](TComponent*, TShiftState, int32_t x, int32_t) {
            if (m_dragging && m_onFavourites) {
                FavouriteDrag(x);
                return;
            }
            // The same cell width as in PaintFavourites, so the hint matches the cell under the
            // pointer. An index past the last favourite gives an empty hint.
            const int32_t index = x / std::max(1, (favourites->Width() - 1) / Columns);
            favourites->SetHint(host::Utf16ToUtf8(FavouriteHint(index)));
        };
        favourites->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState shift, int32_t x,
                                         int32_t) {
            if (button == TMouseButton::Left && !(shift & shift::Double))
                FavouritePress(x);
        };
        favourites->OnMouseUp = [this](TComponent*, TMouseButton button, TShiftState, int32_t, int32_t) {
            if (button == TMouseButton::Left)
                MapRelease();
        };
        favourites->OnDblClick = [this](TComponent*) {
            InsertCurrent();
        };
    }
    if (auto* add = Find<TButton>("AddFavBtn"))
        add->OnClick = [this](TComponent*) {
            // For a pair that is already a favourite this is the index of the existing entry, so
            // the highlight moves there instead of a duplicate appearing. The settings are
            // rewritten straight away.
            m_favourite = m_chooser->AddFavourite();
            GeneralOptions().FavSymbols = WriteFavouriteSymbols(m_chooser->Favourites());
            Refresh();
        };
    if (auto* remove = Find<TButton>("RemoveFavBtn"))
        remove->OnClick = [this](TComponent*) {
            // RemoveFavourite returns the entry to highlight next, or -1 when the row is empty.
            m_favourite = m_chooser->RemoveFavourite(m_favourite);
            GeneralOptions().FavSymbols = WriteFavouriteSymbols(m_chooser->Favourites());
            Refresh();
        };
    if (auto* change = Find<TButton>("ChangeKeyBtn"))
        change->OnClick = [this](TComponent*) {
            ChangeShortcut();
        };
    if (auto* save = Find<TButton>("SaveInsertBtn"))
        save->OnClick = [this](TComponent*) {
            SaveAsInsert();
        };
    if (auto* copy = Find<TButton>("CopyBtn"))
        copy->OnClick = [this](TComponent*) {
            CopyToClipboard();
        };
    if (auto* list = Find<TListBox>("SpecialList")) {
        list->OnDrawItem = [this, list](TComponent*, int32_t index, const host::TRect& rect,
                                        TOwnerDrawState state) {
            const auto rows = SpecialCharacters();
            if (index < 0 || size_t(index) >= rows.size())
                return;
            graphics::TCanvas& canvas = list->Canvas();
            canvas.FillRect(rect);
            const TSpecialCharacter& special = rows[size_t(index)];
            // The glyph column takes a tenth of the row: in a row 300 wide it is 30 wide, and a
            // glyph 10 wide starts 10 in.
            const int32_t glyphWidth = (rect.Right - rect.Left) / 10;
            // A clear brush lets the texts leave the row's background alone; it is set back to
            // solid at the end for the next fill.
            canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
            if (special.Glyph != 0) {
                const std::u16string glyph(1, special.Glyph);
                // The list's own font name is kept and put back, because the name and the shortcut
                // are drawn with it.
                const std::u16string font = canvas.Font().NameW();
                canvas.Font().SetNameW(u"Times New Roman");
                canvas.TextOutW(rect.Left + (glyphWidth - canvas.TextWidthW(glyph)) / 2, rect.Top, glyph);
                canvas.Font().SetNameW(font);
            }
            canvas.TextOutW(rect.Left + glyphWidth, rect.Top, special.Name);
            const std::u16string key =
                m_holders ? m_holders->CommandKeyText(special.Command) : std::u16string();
            if (!key.empty())
                canvas.TextOutW(rect.Right - 4 - canvas.TextWidthW(key), rect.Top, key);
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            (void)state;
        };
        list->OnDblClick = [this](TComponent*) {
            InsertCurrent();
        };
    }
}

// Moves the view by the least amount that shows the current cell, and not at all when it is
// already visible. Without a current cell the view stays.
void TInsertSymbolForm::ScrollToCurrent()
{
    const int32_t index = m_chooser->CurrentIndex();
    if (index < 0)
        return;
    const int32_t row = index / Columns;
    // Rounded up so that a short last row counts: with 20 columns, 41 codes make (41 + 19) / 20 =
    // 3 rows.
    const int32_t rows = int32_t((m_chooser->Codes().size() + Columns - 1) / Columns);
    // With 8 visible rows starting at row 0, a code on row 10 moves the first row to 10 - 8 + 1 =
    // 3, which puts it on the bottom row.
    if (row < m_firstRow)
        m_firstRow = row;
    else if (row >= m_firstRow + VisibleRows)
        m_firstRow = row - VisibleRows + 1;
    // The outer max comes last because rows - VisibleRows is negative when the whole map fits; the
    // first row is then 0.
    m_firstRow = std::max(0, std::min(m_firstRow, rows - VisibleRows));
}

void TInsertSymbolForm::RestrictCodes(std::vector<uint16_t> codes)
{
    // On a fixed font with its own codes neither the font nor the subsets show: their rows close up.
    if (m_mode == TMode::FixedFontChooser && !m_restricted) {
        const int32_t up = model::ScaleByUIFont(60);
        for (const char* name : {"CharMap", "MapScroll", "CodeLabel", "CodeEdit", "DecRadio", "HexRadio"})
            if (auto* control = Find<TControl>(name))
                control->SetTop(control->Top() - up);
        if (auto* pages = Find<TPageControl>("Pages"))
            pages->SetHeight(pages->Height() - up);
        for (const TDlgButtonKind kind : {TDlgButtonKind::Ok, TDlgButtonKind::Cancel})
            if (TDlgButton* button = Buttons().ButtonCtl(kind))
                button->SetTop(button->Top() - up);
        SetClientHeight(ClientHeight() - up);
    }
    // Set after the layout test above, so the controls move up on the first call and not again on
    // later ones, and before Refresh, whose subset list depends on it.
    m_restricted = true;
    // The subsets of the font no longer apply.
    m_subsetsFont.clear();
    m_chooser->RestrictCodes(std::move(codes));
    ScrollToCurrent();
    Refresh();
}

// Moves the current cell for a navigation key and returns whether the key was used. The large
// preview goes away even for a key that does nothing here.
bool TInsertSymbolForm::MapKey(uint16_t key)
{
    namespace vk = host::vk;
    ShowLargePreview(false);
    const int32_t count = int32_t(m_chooser->Codes().size());
    if (count == 0)
        return false;
    // Without a current code the movement starts from the first cell.
    const int32_t index = std::max(0, m_chooser->CurrentIndex());
    const int32_t rows = (count + Columns - 1) / Columns;
    // A page is one row less than the view, so one row of the old page stays visible.
    const int32_t page = std::max(1, VisibleRows - 1);
    // -1 stands for no move and makes the function report the key as unused.
    int32_t target = -1;
    switch (key) {
    case vk::Left:
        target = index > 0 ? index - 1 : -1;
        break;
    case vk::Right:
        target = index + 1 < count ? index + 1 : -1;
        break;
    case vk::Up:
        target = index >= Columns ? index - Columns : -1;
        break;
    // With 20 columns and 45 codes, Down from index 30 would reach 50, which does not exist; row 1
    // is not the last of 3 rows, so the target is 44. From index 42, on the last row, there is no
    // move.
    case vk::Down:
        // Down from the row above a short last row goes to the last code.
        target = index + Columns < count ? index + Columns : index / Columns + 1 < rows ? count - 1 : -1;
        break;
    case vk::Home:
        target = 0;
        break;
    case vk::End:
        target = count - 1;
        break;
    case vk::Prior: {
        const int32_t row = std::max(0, m_firstRow - page);
        // Page keys select the first cell of the new top row and set m_firstRow themselves, since
        // ScrollToCurrent would move the view only as far as needed.
        m_chooser->SelectIndex(row * Columns);
        m_firstRow = row;
        Refresh();
        return true;
    }
    case vk::Next: {
        // Nothing below the view: the last page stays as it is.
        if (m_firstRow + VisibleRows >= rows)
            return false;
        // With 30 rows, 8 visible and a page of 7, the first row goes from 0 to 7, and from 20 to
        // 22 rather than 27. The test above ensures that rows - VisibleRows is positive here.
        const int32_t row = std::min(m_firstRow + page, rows - VisibleRows);
        m_chooser->SelectIndex(row * Columns);
        m_firstRow = row;
        Refresh();
        return true;
    }
    default:
        return false;
    }
    if (target < 0 || target == index)
        return false;
    m_chooser->SelectIndex(target);
    ScrollToCurrent();
    Refresh();
    return true;
}

void TInsertSymbolForm::ChooseSubset(int32_t index)
{
    if (index < 0 || size_t(index) >= m_subsets.size())
        return;
    // FirstCode comes from the font's own codes, so it is normally found and becomes current.
    m_chooser->SelectCode(m_subsets[size_t(index)].FirstCode);
    // The block's first row at the top shows as much of the block as the map can.
    const int32_t rows = int32_t((m_chooser->Codes().size() + Columns - 1) / Columns);
    // The inner max keeps the upper bound from falling below the lower one, which clamp does not
    // allow.
    m_firstRow = std::clamp(m_chooser->CurrentIndex() / Columns, 0, std::max(0, rows - VisibleRows));
    Refresh();
}

void TInsertSymbolForm::RefreshSubsets()
{
    auto* combo = Find<TComboBox>("SubsetCombo");
    auto* label = Find<TLabel>("SubsetLabel");
    if (!combo || !label)
        return;
    // The subsets are kept per font name, so the combo is not rebuilt at each refresh; an empty
    // list is worked out again each time.
    if (m_subsetsFont != m_chooser->Font() || m_subsets.empty()) {
        m_subsetsFont = m_chooser->Font();
        // Blocks are offered just for codes read from the font's map. The fallback range and a
        // restricted list get none.
        m_subsets = m_chooser->CoverageFromMap() && !m_restricted ? SymbolSubsets(m_chooser->Codes())
                                                                  : std::vector<TSymbolSubset>();
        // A single block leaves nothing to choose, so the combo and its label are hidden below.
        if (m_subsets.size() < 2)
            m_subsets.clear();
        combo->Items().Clear();
        for (const TSymbolSubset& subset : m_subsets)
            combo->Items().AddW(subset.Name);
    }
    combo->SetVisible(!m_subsets.empty());
    label->SetVisible(!m_subsets.empty());
    // The combo follows the current code. Block numbers from 120 up count as no block and match
    // the entry whose Block is NoUnicodeBlock; without a match the selection is -1.
    const uint32_t block = layout::UnicodeBlockOf(m_chooser->CurrentCode());
    int32_t current = -1;
    for (size_t i = 0; i < m_subsets.size(); ++i)
        if (m_subsets[i].Block == (block < 120 ? block : NoUnicodeBlock))
            current = int32_t(i);
    combo->SetItemIndex(current);
}

// Writes the chooser's state to the controls and never reads input from them. Callers that move
// the current code have to scroll first, because the scroll bar and the preview use m_firstRow as
// it stands.
void TInsertSymbolForm::Refresh()
{
    m_refreshing = true;
    RefreshSubsets();
    if (auto* combo = Find<TComboBox>("FontCombo"))
        combo->SetItemIndex(combo->Items().IndexOfW(m_chooser->Font()));
    // Written when different and not otherwise, so text being typed is not replaced under the
    // caret.
    if (auto* edit = Find<TEdit>("CodeEdit"); edit && edit->GetWideCaption() != m_chooser->CodeText())
        edit->SetWideCaption(m_chooser->CodeText());
    if (auto* radio = Find<TRadioButton>("HexRadio"))
        radio->SetChecked(m_chooser->Hexadecimal());
    if (auto* radio = Find<TRadioButton>("DecRadio"))
        radio->SetChecked(!m_chooser->Hexadecimal());
    if (auto* bar = Find<TScrollBar>("MapScroll")) {
        const int32_t rows = int32_t((m_chooser->Codes().size() + Columns - 1) / Columns);
        // The position is a row number: 30 rows with 8 visible give a range of 0 to 22. When
        // everything fits the range is 0 and the bar is disabled.
        bar->SetParams(m_firstRow, 0, std::max(0, rows - VisibleRows));
        bar->LargeChange = uint16_t(VisibleRows - 1);
        bar->SetEnabled(rows > VisibleRows);
    }
    if (auto* add = Find<TButton>("AddFavBtn"))
        add->SetEnabled(!m_chooser->Codes().empty());
    if (auto* remove = Find<TButton>("RemoveFavBtn"))
        remove->SetEnabled(!m_chooser->Favourites().empty());
    if (auto* text = Find<TLabel>("ShortcutText"))
        text->SetWideCaption(ShortcutText());
    // A shortcut needs a current code in the map, the holders and a list of symbol keys;
    // ChangeShortcut tests the same three.
    if (auto* change = Find<TButton>("ChangeKeyBtn"))
        change->SetEnabled(m_chooser->CurrentIndex() >= 0 && m_holders && m_holders->SymbolKeys());
    if (auto* map = Find<TPaintBox>("CharMap"))
        map->Invalidate();
    if (auto* favourites = Find<TPaintBox>("FavMap"))
        favourites->Invalidate();
    // The current cell may have moved, so the preview, if wanted, is placed over it again.
    PlaceLargePreview();
    // Has to be reached on each path: left at true, the handlers would ignore all later input.
    m_refreshing = false;
}

// Gives the index of the code under a point, or -1 outside the map and on a blank cell;
// NearestCellAt is the variant that settles for a neighbour.
int32_t TInsertSymbolForm::CellAt(int32_t x, int32_t y) const
{
    auto* map = Find<TPaintBox>("CharMap");
    if (!map || x < 0 || y < 0 || x >= map->Width() || y >= map->Height())
        return -1;
    // One pixel is kept for the closing frame line. A map 403 wide with 20 columns has cells 20
    // wide, and the min below gives the leftover pixels on the right to the last column.
    const int32_t cellWidth = std::max(1, (map->Width() - 1) / Columns);
    const int32_t cellHeight = std::max(1, (map->Height() - 1) / VisibleRows);
    const int32_t column = std::min(Columns - 1, x / cellWidth);
    const int32_t index = column + Columns * (std::min(VisibleRows - 1, y / cellHeight) + m_firstRow);
    return size_t(index) < m_chooser->Codes().size() ? index : -1;
}

// Drags use this one because the pointer may leave the map: the point is clamped to the visible
// cells, and -1 comes back just when the map or its codes are missing.
int32_t TInsertSymbolForm::NearestCellAt(int32_t x, int32_t y) const
{
    auto* map = Find<TPaintBox>("CharMap");
    const int32_t count = int32_t(m_chooser->Codes().size());
    if (!map || count == 0)
        return -1;
    const int32_t cellWidth = std::max(1, (map->Width() - 1) / Columns);
    const int32_t cellHeight = std::max(1, (map->Height() - 1) / VisibleRows);
    const int32_t column = std::clamp(x / cellWidth, 0, Columns - 1);
    const int32_t row = m_firstRow + std::clamp(y / cellHeight, 0, VisibleRows - 1);
    if (row * Columns + column < count)
        return row * Columns + column;
    // Past the last code: the shown cell fewest rows plus columns away, the later one of a tie (the
    // last code rather than the cell above when the pointer runs off the end of the last row).
    int32_t best = -1, bestDistance = 0;
    for (int32_t index = m_firstRow * Columns; index < std::min(count, (m_firstRow + VisibleRows) * Columns);
         ++index) {
        // With 20 columns, 45 codes and all 3 rows shown, a pointer at row 2, column 5 is 1 away
        // from index 44 and 1 away from index 25. The test with <= lets the later one, 44, win.
        const int32_t distance = std::abs(index / Columns - row) + std::abs(index % Columns - column);
        if (best < 0 || distance <= bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

// Gives the current cell in screen coordinates, from the favourites' row while the press came from
// there, else from the map. An empty rectangle means there is nothing to point at, and
// PlaceLargePreview then hides the view.
host::TRect TInsertSymbolForm::CurrentCellOnScreen() const
{
    if (m_onFavourites) {
        auto* favourites = Find<TPaintBox>("FavMap");
        if (!favourites || m_favourite < 0 || size_t(m_favourite) >= m_chooser->Favourites().size())
            return {};
        const int32_t cellWidth = std::max(1, (favourites->Width() - 1) / Columns);
        const host::TPoint topLeft = favourites->ClientToScreen({m_favourite * cellWidth, 0});
        return {topLeft.X, topLeft.Y, topLeft.X + cellWidth, topLeft.Y + favourites->Height() - 1};
    }
    auto* map = Find<TPaintBox>("CharMap");
    const int32_t index = m_chooser->CurrentIndex();
    if (!map || index < 0)
        return {};
    // Counted from the first visible row; a cell scrolled out of view gives no rectangle.
    const int32_t row = index / Columns - m_firstRow;
    if (row < 0 || row >= VisibleRows)
        return {};
    const int32_t cellWidth = std::max(1, (map->Width() - 1) / Columns);
    const int32_t cellHeight = std::max(1, (map->Height() - 1) / VisibleRows);
    const host::TPoint topLeft = map->ClientToScreen({(index % Columns) * cellWidth, row * cellHeight});
    return {topLeft.X, topLeft.Y, topLeft.X + cellWidth, topLeft.Y + cellHeight};
}

bool TInsertSymbolForm::LargePreviewShown() const
{
    return m_preview && m_preview->Shown();
}

void TInsertSymbolForm::ShowLargePreview(bool shown)
{
    // The wish is stored apart from the window, so that a later Refresh can show, move or hide the
    // view as the current cell changes.
    m_previewWanted = shown;
    if (shown && !m_preview) {
        // Built on the first demand and kept afterwards. The form owns it through m_preview, so
        // its handlers can hold this.
        m_preview = std::make_unique<TSymbolLargePreviewForm>(nullptr);
        // What the pointer does over the view it does over the map under it.
        m_preview->OnPress = [this](TShiftState, host::TPoint screen) {
            PressOnLargePreview(screen);
        };
        m_preview->OnMove = [this](TShiftState, host::TPoint screen) {
            // The view covers part of the map and receives the mouse there, so its screen position
            // is turned into a map position before MapDrag sees it.
            if (auto* map = Find<TPaintBox>("CharMap"); map && m_dragging) {
                const host::TPoint point = map->ScreenToClient(screen);
                MapDrag(point.X, point.Y);
            }
        };
        m_preview->OnRelease = [this](TShiftState, host::TPoint) {
            MapRelease();
        };
    }
    PlaceLargePreview();
}

void TInsertSymbolForm::PlaceLargePreview()
{
    if (!m_preview)
        return;
    // A hidden dialog gives the empty rectangle too, so the preview cannot stay on screen without
    // it.
    const host::TRect cell = m_previewWanted && Visible() ? CurrentCellOnScreen() : host::TRect{};
    if (cell.Right <= cell.Left) {
        m_preview->HidePreview();
        return;
    }
    m_preview->ShowOver(cell, m_chooser->Font(), char16_t(m_chooser->CurrentCode()));
}

void TInsertSymbolForm::PressOnLargePreview(host::TPoint screen)
{
    auto* map = Find<TPaintBox>("CharMap");
    if (!map || !m_preview)
        return;
    // A quick second press on the cell itself is the map's double click.
    const host::TPoint inView{screen.X - m_preview->Left(), screen.Y - m_preview->Top()};
    const host::TRect cell = m_preview->CellArea();
    // After the first press the preview lies over the cell, so the second press arrives here and
    // not at the map's OnDblClick. Setting m_lastPress to 0 afterwards keeps a third quick press
    // from inserting again.
    if (m_lastPress != 0 &&
        host::TicksBetween(m_lastPress, host::TickCount64()) <= host::GetDoubleClickTime() &&
        cell.Contains(inView)) {
        m_lastPress = 0;
        InsertCurrent();
        return;
    }
    const host::TPoint point = map->ScreenToClient(screen);
    MapPress(point.X, point.Y);
}

void TInsertSymbolForm::MapPress(int32_t x, int32_t y)
{
    // Taken for a press on either surface, because PressOnLargePreview measures the double-click
    // time from it.
    m_lastPress = host::TickCount64();
    const int32_t index = NearestCellAt(x, y);
    if (index < 0)
        return;
    m_dragging = true;
    m_onFavourites = false;
    m_scrollDirection = 0;
    m_chooser->SelectIndex(index);
    // The focus goes to the scroll bar so that arrow and page keys reach MapKey after a click.
    if (auto* bar = Find<TScrollBar>("MapScroll"); bar && bar->CanTakeFocus())
        bar->SetFocus();
    m_previewWanted = true;
    ShowLargePreview(true);
    Refresh();
    // The pointer hides while the view stands in for it.
    if (auto* map = Find<TPaintBox>("CharMap"))
        map->SetCursor(-1);
    // StopDragging undoes both cursor changes when the drag ends.
    host::SetCursor(0);
}

/// The favourite under a point of the favourites' row, the nearest one past the last.
static int32_t FavouriteAt(const TPaintBox& favourites, int32_t x, size_t count)
{
    // Besides giving the no-entry answer, this keeps clamp from getting an upper bound of -1.
    if (count == 0)
        return -1;
    const int32_t cellWidth = std::max(1, (favourites.Width() - 1) / TInsertSymbolForm::Columns);
    return std::clamp(x / cellWidth, 0, int32_t(count) - 1);
}

void TInsertSymbolForm::SelectFavourite(int32_t index)
{
    if (index < 0 || size_t(index) >= m_chooser->Favourites().size())
        return;
    m_favourite = index;
    const TFavouriteSymbol favourite = m_chooser->Favourites()[size_t(index)];
    // Setting a font reads its characters again, so a favourite in the present font skips it.
    if (favourite.Font != m_chooser->Font())
        m_chooser->SetFont(favourite.Font);
    // A code the font does not have leaves the font's first code current, while m_favourite still
    // marks the entry that was picked.
    m_chooser->SelectCode(favourite.Code);
    ScrollToCurrent();
    Refresh();
}

void TInsertSymbolForm::FavouritePress(int32_t x)
{
    auto* favourites = Find<TPaintBox>("FavMap");
    const int32_t index = favourites ? FavouriteAt(*favourites, x, m_chooser->Favourites().size()) : -1;
    if (index < 0)
        return;
    m_lastPress = host::TickCount64();
    m_dragging = true;
    // Set before the preview is shown, because CurrentCellOnScreen uses it to choose between the
    // favourites' row and the map.
    m_onFavourites = true;
    m_previewWanted = true;
    ShowLargePreview(true);
    // Ends in Refresh, which moves the preview from the former favourite's cell to the one
    // pressed.
    SelectFavourite(index);
    favourites->SetCursor(-1);
    host::SetCursor(0);
}

void TInsertSymbolForm::FavouriteDrag(int32_t x)
{
    auto* favourites = Find<TPaintBox>("FavMap");
    if (!favourites || !m_dragging || !m_onFavourites)
        return;
    const int32_t index = FavouriteAt(*favourites, x, m_chooser->Favourites().size());
    // Moves within the same cell are ignored, so a drag does not refresh the dialog for each
    // pixel.
    if (index >= 0 && index != m_favourite)
        SelectFavourite(index);
}

void TInsertSymbolForm::MapDrag(int32_t x, int32_t y)
{
    auto* map = Find<TPaintBox>("CharMap");
    if (!map || !m_dragging)
        return;
    // Above the map is -1, below it 1 and level with it 0; leaving by the sides does not scroll.
    const int32_t direction = y < 0 ? -1 : y >= map->Height() ? 1 : 0;
    // The timer is touched when the direction changes and not on each move, so mouse movement
    // outside the map does not restart its interval.
    if (direction != m_scrollDirection) {
        m_scrollDirection = direction;
        if (direction != 0)
            StartTimer(AutoScrollTimer, AutoScrollInterval);
        else
            StopTimer(AutoScrollTimer);
    }
    // Outside the map this is a cell on the edge row, so the selection keeps following the pointer
    // sideways while AutoScrollTick moves the rows.
    const int32_t index = NearestCellAt(x, y);
    if (index < 0 || index == m_chooser->CurrentIndex())
        return;
    m_chooser->SelectIndex(index);
    Refresh();
}

void TInsertSymbolForm::AutoScrollTick()
{
    auto* map = Find<TPaintBox>("CharMap");
    if (!map || !m_dragging || m_scrollDirection == 0)
        return;
    const int32_t rows = int32_t((m_chooser->Codes().size() + Columns - 1) / Columns);
    // Moves one row per tick and stops at either end of the map; the max keeps the bounds in order
    // when all rows fit.
    const int32_t first = std::clamp(m_firstRow + m_scrollDirection, 0, std::max(0, rows - VisibleRows));
    if (first == m_firstRow)
        return;
    m_firstRow = first;
    // The current cell keeps its column on the row the map brought in.
    const int32_t column = std::max(0, m_chooser->CurrentIndex()) % Columns;
    const int32_t cellWidth = std::max(1, (map->Width() - 1) / Columns);
    // The left edge of the column on the top or bottom pixel line names the edge row just brought
    // in. On a short last row the nearest code is taken instead.
    const int32_t index = NearestCellAt(column * cellWidth, m_scrollDirection < 0 ? 0 : map->Height() - 1);
    if (index >= 0)
        m_chooser->SelectIndex(index);
    Refresh();
}

void TInsertSymbolForm::StopDragging()
{
    // The timer is stopped even when no drag is on, so the function can be called from any state:
    // release, loss of focus, deactivation or the close button.
    StopTimer(AutoScrollTimer);
    m_scrollDirection = 0;
    // The cursors are put back just when a drag had hidden them.
    if (!m_dragging)
        return;
    m_dragging = false;
    for (const char* name : {"CharMap", "FavMap"})
        if (auto* map = Find<TPaintBox>(name))
            map->SetCursor(0);
    host::SetCursor(host::LoadCursor(host::TSystemCursor::Arrow));
}

void TInsertSymbolForm::MapRelease()
{
    // Remembered because StopDragging clears the flag. A release that ends no drag leaves a
    // preview opened by other means on screen.
    const bool wasDragging = m_dragging;
    StopDragging();
    if (wasDragging)
        ShowLargePreview(false);
    // Cleared after the drag has ended, so the next preview belongs to the map again.
    m_onFavourites = false;
}

void TInsertSymbolForm::Dispatch(TMessage& message)
{
    // The dialog's own timer ends here; other timer messages go on to the base class.
    if (message.Msg == host::WM_TIMER && uintptr_t(message.WParam) == AutoScrollTimer) {
        AutoScrollTick();
        return;
    }
    TStdDlgForm::Dispatch(message);
    // The view follows its cell when the dialog moves.
    if (message.Msg == host::WM_MOVE && LargePreviewShown())
        PlaceLargePreview();
}

void TInsertSymbolForm::Deactivate()
{
    // Once the window is inactive the button's release may not arrive, so the drag ends here
    // instead of leaving the pointer hidden and the timer running.
    StopDragging();
    ShowLargePreview(false);
    TStdDlgForm::Deactivate();
}

TInsertSymbolForm::~TInsertSymbolForm()
{
    std::vector<TInsertSymbolForm*>& open = OpenSymbolForms();
    // Without this RefreshSymbolFontLists would call into a destroyed form.
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void TInsertSymbolForm::FillFontList()
{
    auto* combo = Find<TComboBox>("FontCombo");
    if (!combo)
        return;
    combo->Items().Clear();
    if (layout::TFontManager* fonts = layout::TFontManager::Instance())
        for (const auto& [name, font] : fonts->FillFontList())
            combo->Items().AddW(name);
    // The chooser's font may be missing from the installed list. Refresh selects the combo entry
    // by name and would find none, so the name is added.
    if (combo->Items().IndexOfW(m_chooser->Font()) < 0)
        combo->Items().AddW(m_chooser->Font());
}

void TInsertSymbolForm::RefreshFontList()
{
    FillFontList();
    // The font's characters are read again: a font installed anew may cover more, or another face
    // may now stand for a name that went.
    m_chooser->SetFont(m_chooser->Font());
    ScrollToCurrent();
    Refresh();
}

void RefreshSymbolFontLists()
{
    // A copy: refreshing shows nothing that could open or close a dialog, but stays safe if it did.
    const std::vector<TInsertSymbolForm*> open = OpenSymbolForms();
    for (TInsertSymbolForm* form : open)
        form->RefreshFontList();
}

/// One cell: the glyph centred in a frame shared with the neighbours.
static void PaintCell(graphics::TCanvas& canvas, const host::TRect& cell, std::u16string_view font,
                      char16_t code, bool current)
{
    canvas.FillRectColor(current ? 0x6A240A : 0xFFFFFF, cell);
    canvas.Brush().SetColor(0x000000);
    // Reaches one pixel past the cell to the right and below: a cell from 0 to 20 draws its
    // closing line at 20, where the next cell's first line falls.
    canvas.FrameRect({cell.Left, cell.Top, cell.Right + 1, cell.Bottom + 1});
    // 0 marks a cell without a character; it keeps its background and frame.
    if (code == 0)
        return;
    canvas.Font().SetNameW(font);
    canvas.Font().SetSize(16);
    canvas.Font().SetColor(current ? 0xFFFFFF : 0x000000);
    const std::u16string text(1, code);
    const int32_t width = canvas.TextWidthW(text);
    const int32_t height = canvas.TextHeight();
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // Sums of both edges give the centre: a cell from 40 to 60 with a glyph 12 wide starts it at
    // (100 - 12) / 2 = 44.
    canvas.TextOutW((cell.Left + cell.Right - width) / 2, (cell.Top + cell.Bottom - height) / 2, text);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

void TInsertSymbolForm::PaintMap(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    const std::vector<uint16_t>& codes = m_chooser->Codes();
    const int32_t current = m_chooser->CurrentIndex();
    // The same divisions as in CellAt, NearestCellAt and CurrentCellOnScreen. They have to change
    // together, or a press would select another cell than the one drawn under the pointer.
    const int32_t cellWidth = std::max(1, (width - 1) / Columns);
    const int32_t cellHeight = std::max(1, (height - 1) / VisibleRows);
    for (int32_t row = 0; row < VisibleRows; ++row)
        for (int32_t column = 0; column < Columns; ++column) {
            const int32_t index = (m_firstRow + row) * Columns + column;
            const host::TRect cell{column * cellWidth, row * cellHeight, (column + 1) * cellWidth,
                                   (row + 1) * cellHeight};
            // Positions past the last code are painted as blank cells, so the grid is complete on
            // a short page.
            const char16_t code = size_t(index) < codes.size() ? char16_t(codes[size_t(index)]) : 0;
            PaintCell(canvas, cell, m_chooser->Font(), code, index == current);
        }
}

void TInsertSymbolForm::PaintFavourites(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    const auto& favourites = m_chooser->Favourites();
    const int32_t cellWidth = std::max(1, (width - 1) / Columns);
    // The row has Columns cells; a shorter list is filled up with blank ones.
    for (int32_t column = 0; column < Columns; ++column) {
        const host::TRect cell{column * cellWidth, 0, (column + 1) * cellWidth, height - 1};
        if (size_t(column) < favourites.size())
            PaintCell(canvas, cell, favourites[size_t(column)].Font,
                      char16_t(favourites[size_t(column)].Code), column == m_favourite);
        else
            PaintCell(canvas, cell, u"", 0, false);
    }
}

// Returns true when the typed code is the current one in the map and can be used. In the other
// cases it tells the user what is needed and returns false, having moved the dialog to another
// font where one was found.
bool TInsertSymbolForm::CheckTypedCode(uint32_t& code)
{
    // The box is compared once more, so a text whose change event has not reached the chooser is
    // still taken into account.
    if (auto* edit = Find<TEdit>("CodeEdit"); edit && edit->GetWideCaption() != m_chooser->CodeText())
        m_chooser->SetCodeText(edit->GetWideCaption());
    switch (m_chooser->CheckInsert(code)) {
    case TSymbolInsert::Nothing:
        return false;
    case TSymbolInsert::Invalid:
        ShowWarning("Le nombre spécifié n'est pas valide.");
        if (auto* edit = Find<TEdit>("CodeEdit"); edit && edit->CanTakeFocus())
            edit->SetFocus();
        return false;
    case TSymbolInsert::NotInFont: {
        // With a fixed font no other family can be offered, so the search is left out.
        if (m_mode == TMode::FixedFontChooser) {
            ShowWarningFmtW("Désolé, mais la police sélectionnée ne comprend pas de caractère de code %s.",
                            m_chooser->CodeText());
            return false;
        }
        if (ShowMessageBoxFmtW("Désolé, mais la police sélectionnée ne comprend pas de caractère de code "
                               "%s.\rVoulez-vous que Corvalen recherche un caractère de même code dans vos "
                               "polices installées ?",
                               m_chooser->CodeText(), TMessageKind::Confirmation,
                               MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
            return false;
        const std::u16string family = host::FallbackFamilyFor(code, 400, false);
        auto* combo = Find<TComboBox>("FontCombo");
        // The family also has to be in the combo, since that is where the dialog shows the font it
        // switches to.
        if (family.empty() || !combo || combo->Items().IndexOfW(family) < 0) {
            ShowWarningFmtW("Désolé, mais aucune police installée sur votre système ne comprend de caractère "
                            "de code %s.",
                            m_chooser->CodeText());
            return false;
        }
        m_chooser->SetFont(family);
        // SetFont keeps the former code or falls back to the first one, so the typed code is
        // selected afterwards.
        m_chooser->SelectCode(code);
        ScrollToCurrent();
        Refresh();
        // The switch itself inserts nothing: the user sees the character in the new font and has
        // to confirm again.
        return false;
    }
    case TSymbolInsert::Insert:
        break;
    }
    return true;
}

model::TDoc* TInsertSymbolForm::TargetDoc() const
{
    // Asked for at each insertion, so a form without its own document follows the active one. The
    // result may be null, and InsertCurrent tests it.
    return m_doc ? m_doc : platform::Services().ShellHooks().ActiveDocument();
}

void TInsertSymbolForm::BecomeChooser()
{
    if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetCaption(MessageButtonCaption(2));
    if (TDlgButton* cancel = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
        cancel->SetCaption(MessageButtonCaption(3));
    // A chooser inserts nothing into a document, so favourites, shortcuts, saving and copying are
    // hidden.
    for (const char* name : {"FavLabel", "AddFavBtn", "RemoveFavBtn", "FavMap", "ShortcutLabel",
                             "ShortcutText", "ChangeKeyBtn", "SaveInsertBtn", "CopyBtn"})
        if (auto* control = Find<TControl>(name))
            control->Hide();
    if (m_mode == TMode::FixedFontChooser)
        for (const char* name : {"FontLabel", "FontCombo"})
            if (auto* control = Find<TControl>(name))
                control->Hide();
    // One page without its tabs: the special characters are the document's commands, not characters.
    if (auto* special = Find<TTabSheet>("SpecialPage"))
        special->SetTabVisible(false);
    // The code box moves up where the favourites were.
    const int32_t up = model::ScaleByUIFont(56);
    for (const char* name : {"CodeLabel", "CodeEdit", "DecRadio", "HexRadio"})
        if (auto* control = Find<TControl>(name))
            control->SetTop(control->Top() - up);
    // The rows of the favourites and of the shortcut close up: the page, the buttons and the dialog
    // shorten alike.
    const int32_t shrink = model::ScaleByUIFont(96);
    // The page, the buttons and the client area have to shrink by the same amount to keep their
    // distances.
    if (auto* pages = Find<TPageControl>("Pages"))
        pages->SetHeight(pages->Height() - shrink);
    for (const TDlgButtonKind kind : {TDlgButtonKind::Ok, TDlgButtonKind::Cancel})
        if (TDlgButton* button = Buttons().ButtonCtl(kind))
            button->SetTop(button->Top() - shrink);
    SetClientHeight(ClientHeight() - shrink);
}

bool TInsertSymbolForm::InsertCurrent()
{
    // A chooser just accepts the dialog; ShowSymbolChooser then reads the font and the code from
    // the chooser object.
    if (m_mode != TMode::Insert) {
        uint32_t code = 0;
        if (!CheckTypedCode(code))
            return false;
        SetModalResult(ModalResult::Ok);
        return true;
    }
    model::TDoc* doc = TargetDoc();
    if (OnSpecialPage()) {
        auto* list = Find<TListBox>("SpecialList");
        const auto rows = SpecialCharacters();
        const int32_t index = list ? list->ItemIndex() : -1;
        if (index < 0 || size_t(index) >= rows.size())
            return false;
        // Nothing happens when no document is active or the function has been emptied; the result
        // depends on the document alone.
        if (doc && SpecialCharacterInserter())
            SpecialCharacterInserter()(*doc, rows[size_t(index)]);
        return doc != nullptr;
    }
    uint32_t code = 0;
    if (!CheckTypedCode(code))
        return false;
    // The choice is stored even without a document, and the next form built starts from it. Codes
    // below 32 are stored as 32.
    GeneralOptions().InsSymbolFont = m_chooser->Font();
    GeneralOptions().InsSymbolChar = int32_t(std::max<uint32_t>(32, code));
    if (doc && SymbolInserter())
        SymbolInserter()(*doc, char16_t(code), m_chooser->Font());
    return doc != nullptr;
}

bool TInsertSymbolForm::OnSpecialPage()
{
    auto* pages = Find<TPageControl>("Pages");
    return pages && pages->ActivePage() == Find<TTabSheet>("SpecialPage");
}

void TInsertSymbolForm::ShowSpecialPage(bool special)
{
    if (auto* pages = Find<TPageControl>("Pages"))
        pages->SetActivePage(Find<TTabSheet>(special ? "SpecialPage" : "MapPage"));
}

std::u16string TInsertSymbolForm::FavouriteHint(int32_t index) const
{
    const auto& favourites = m_chooser->Favourites();
    if (index < 0 || size_t(index) >= favourites.size())
        return {};
    const TFavouriteSymbol& favourite = favourites[size_t(index)];
    // The code in the base the code box shows, hexadecimal without leading zeros.
    std::u16string code = CharCodeText(favourite.Code, m_chooser->Hexadecimal());
    // "00e9" is shown as "e9". The min keeps at least one digit, so "0000" would become "0" and
    // not an empty text.
    if (m_chooser->Hexadecimal())
        code.erase(0, std::min(code.find_first_not_of(u'0'), code.size() - 1));
    return favourite.Font + u" (" + code + u")";
}

std::u16string TInsertSymbolForm::ShortcutText() const
{
    std::vector<std::string>* lines = m_holders ? m_holders->SymbolKeys() : nullptr;
    // 0 stands for no shortcut, which covers missing holders, a missing list and a map without a
    // current code.
    const uint32_t key = lines && m_chooser->CurrentIndex() >= 0
                             ? FindSymbolHotKey(*lines, m_chooser->Font(), m_chooser->CurrentCode())
                             : 0;
    // A key other than 0 can come just from the holders' list, so m_holders is not null on the
    // second branch.
    return key == 0 ? u"Aucun(e)" : m_holders->KeyText(key);
}

bool TInsertSymbolForm::ChangeShortcut()
{
    std::vector<std::string>* lines = m_holders ? m_holders->SymbolKeys() : nullptr;
    if (!lines || m_chooser->CurrentIndex() < 0)
        return false;
    // Font and code are copied before the modal dialog opens, so the key is stored for the
    // character that was asked about even if the chooser moves meanwhile.
    const std::u16string font = m_chooser->Font();
    const uint32_t code = m_chooser->CurrentCode();
    const uint32_t before = FindSymbolHotKey(*lines, font, code);
    uint32_t key = before;
    // Cancelling leaves the list untouched. Accepting writes the key even when it is the same, and
    // the result tells whether it changed.
    if (!ShowHotKeyDialog(key, SymbolHotKeyName(font, code), true, m_holders))
        return false;
    SetSymbolHotKey(*lines, font, code, key);
    Refresh();
    return key != before;
}

// Builds a windowless document that holds just the chosen character, selected, and sets the file
// name that suits it. The result is null when nothing is chosen or the typed code is refused.
std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> TInsertSymbolForm::MakeScratch(std::u16string& fileName)
{
    // The empty result needs the same deleter type as the real one; its deleter does nothing.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> none(nullptr, [](model::TDoc*) {});
    const bool special = OnSpecialPage();
    const auto rows = SpecialCharacters();
    int32_t index = -1;
    uint32_t code = 0;
    if (special) {
        auto* list = Find<TListBox>("SpecialList");
        index = list ? list->ItemIndex() : -1;
        if (index < 0 || size_t(index) >= rows.size())
            return none;
    } else if (!CheckTypedCode(code))
        return none;
    // Created after all checks have passed; the deleter destroys the document however the caller
    // leaves.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> scratch(
        model::CreateDocWithoutWindow(), [](model::TDoc* doc) { model::DestroyDocument(doc); });
    if (special) {
        if (SpecialCharacterInserter())
            SpecialCharacterInserter()(*scratch, rows[size_t(index)]);
        fileName = SpecialInsertFileName(rows[size_t(index)].Name);
    } else {
        // The same function that inserts into a real document, so a saved or copied character is
        // made the same way as an inserted one.
        if (SymbolInserter())
            SymbolInserter()(*scratch, char16_t(code), m_chooser->Font());
        fileName = SymbolInsertFileName(m_chooser->Font(), code);
    }
    // Both callers work on the selection, so without this they would have nothing to save or copy.
    scratch->Select().SelectAll();
    return scratch;
}

std::u16string TInsertSymbolForm::SaveAsInsert()
{
    const std::u16string inserts = files::Services().Shell().InsertsFolder();
    if (inserts.empty())
        return {};
    std::u16string fileName;
    auto scratch = MakeScratch(fileName);
    if (!scratch)
        return {};
    // The name is joined without a separator, so the inserts folder has to end in one for this to
    // be a subfolder.
    const std::u16string folder = inserts + u"Symboles";
    std::error_code error;
    // The error_code form does not throw. A folder that could not be made shows up below, when
    // saving fails or the file is not found.
    std::filesystem::create_directories(std::filesystem::path(host::Utf16ToUtf8(folder)), error);
    // Gives an empty path if the file name would leave the folder, and nothing is written then.
    const std::u16string path = InsertPathInside(folder, fileName);
    if (path.empty() || !files::SaveSelectionToFile(*scratch, path, model::DocFormat::Rtf))
        return {};
    if (!std::filesystem::exists(std::filesystem::path(host::Utf16ToUtf8(path)), error))
        return {};
    // Recorded and announced after the file is known to exist, so a failed save changes neither
    // the remembered path nor the inserts.
    files::InsertMemory().LastPath = path;
    files::Services().Shell().InsertsChanged();
    return path;
}

bool TInsertSymbolForm::CopyToClipboard()
{
    std::u16string fileName;
    auto scratch = MakeScratch(fileName);
    // The temporary document lasts until this function returns, and a null one skips the clipboard
    // call.
    return scratch && dialogs::Services().Clipboard().CopySelection(*scratch);
}

void TInsertSymbolForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel) {
        // The tool window is only hidden, to be shown again as it was.
        StopDragging();
        ShowLargePreview(false);
        // A form made for a document keeps the button's modal result; one without is hidden
        // instead, and clearing the result keeps it from closing.
        if (!m_doc) {
            SetModalResult(ModalResult::None);
            SetVisible(false);
        }
        return;
    }
    // "Insérer" leaves the dialog open for the next character; a chooser closes on a character.
    if (!InsertCurrent() || m_mode == TMode::Insert)
        SetModalResult(ModalResult::None);
}

// Runs the dialog as a chooser and returns the code picked, or 0 when it is cancelled or the map
// is empty. The caller's font is changed just when a code is returned.
uint32_t ShowSymbolChooser(std::u16string& font, uint32_t code, const std::vector<uint16_t>* codes,
                           bool fixedFont)
{
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, nullptr, nullptr,
                                                    fixedFont ? TInsertSymbolForm::TMode::FixedFontChooser
                                                              : TInsertSymbolForm::TMode::Chooser);
    TSymbolChooser& chooser = form->Chooser();
    // Restricting comes before SetFont, which then keeps the given codes instead of reading the
    // font's own.
    if (codes)
        form->RestrictCodes(*codes);
    if (!font.empty()) {
        chooser.SetFont(font);
        // The caller's font joins the list when the list does not hold it.
        if (auto* combo = form->Find<TComboBox>("FontCombo"); combo && combo->Items().IndexOfW(font) < 0)
            combo->Items().AddW(font);
    }
    chooser.SelectCode(code);
    // The chooser was changed directly, without the control events, so scrolling and refreshing
    // have to be done here.
    form->ScrollToCurrentCode();
    form->Refresh();
    const bool accepted = platform::RunModalAccepted(*form);
    if (!accepted || chooser.CurrentIndex() < 0)
        return 0;
    font = chooser.Font();
    return chooser.CurrentCode();
}

static std::unique_ptr<TInsertSymbolForm>& ToolWindow()
{
    // Holds the one tool window, empty until ShowSymbolDialog first needs it and again after
    // FreeSymbolToolWindow.
    static std::unique_ptr<TInsertSymbolForm> window;
    return window;
}

TInsertSymbolForm& ShowSymbolDialog(TStyleHotKeyHolders* holders)
{
    std::unique_ptr<TInsertSymbolForm>& window = ToolWindow();
    // Built and placed on the first call. Later calls show the same window with its former state,
    // and their holders argument is not used.
    if (!window) {
        window = std::make_unique<TInsertSymbolForm>(nullptr, nullptr, holders);
        window->SetFormStyle(fsStayOnTop);
        // Centred on the main window, its bottom edge on the main window's.
        platform::Services().ShellHooks().PlaceFloatingForm(*window, 0);
    }
    window->Show();
    return *window;
}

TInsertSymbolForm& ShowSymbolDialogOn(std::u16string_view font, uint32_t code, TStyleHotKeyHolders* holders)
{
    TInsertSymbolForm& window = ShowSymbolDialog(holders);
    const bool installed = host::MatchFont(font, 400, false).FamilyFound;
    window.ShowSpecialPage(false);
    // Falls back to "Symbol" when the requested family is not installed. The code is selected
    // after the font, since it has to be looked up in that font's characters.
    window.Chooser().SetFont(installed ? std::u16string(font) : u"Symbol");
    if (auto* combo = window.Find<TComboBox>("FontCombo");
        combo && combo->Items().IndexOfW(window.Chooser().Font()) < 0)
        combo->Items().AddW(window.Chooser().Font());
    window.Chooser().SelectCode(code);
    window.ScrollToCurrentCode();
    window.Refresh();
    // Taken before the preview opens, so that the keys go to the map; the bar hides the preview
    // again when it loses the focus.
    if (auto* bar = window.Find<TScrollBar>("MapScroll"); bar && bar->CanTakeFocus())
        bar->SetFocus();
    // No drag is running here, so the preview stays until a key, loss of focus or deactivation
    // hides it.
    window.ShowLargePreview(true);
    return window;
}

void FreeSymbolToolWindow()
{
    // References returned by the two show functions are invalid from here on.
    ToolWindow().reset();
}

bool IsSymbolToolWindowShown()
{
    return ToolWindow() && ToolWindow()->Visible();
}

bool ShowInsertSpecialCharacterDialog(model::TDoc& doc)
{
    // Made without holders, so the shortcut column stays blank and the button that changes a
    // shortcut is disabled.
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, &doc);
    // With the seam set the result tells whether the dialog was accepted; on the ordinary path
    // below it is true however the dialog was closed.
    if (platform::ModalRunSeam())
        return platform::RunModalAccepted(*form);
    form->ShowModal();
    return true;
}

} // namespace dialogs
