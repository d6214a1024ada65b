#include "dialogs/format/SymbolsForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/InsertDialogs.h"
#include "editing/Actions.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "layout/FontManager.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TScrollBar.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

/// The bit of the general flags that shows codes in hexadecimal.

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

std::function<bool(TInsertSymbolForm& form)>& InsertSymbolDialogRunner()
{
    static std::function<bool(TInsertSymbolForm&)> runner;
    return runner;
}

/// The settings' font when installed, else the default one.
static std::u16string StartingFont()
{
    const std::u16string& stored = GeneralOptions().InsSymbolFont;
    if (!stored.empty() && host::MatchFont(stored, 400, false).FamilyFound)
        return stored;
    return u"Arial";
}

TInsertSymbolForm::TInsertSymbolForm(TComponent* owner, model::TDoc* doc) : TStdDlgForm(owner), m_doc(doc)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(7000);
    if (TDlgButton* insert = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        insert->SetCaption("Insérer");
    if (TDlgButton* close = Buttons().ButtonCtl(TDlgButtonKind::Cancel))
        close->SetCaption("Fermer");
    const TGeneralOptions& options = GeneralOptions();
    m_chooser = std::make_unique<TSymbolChooser>(StartingFont(), uint32_t(options.InsSymbolChar),
                                                 (options.Flags & GeneralFlags::SymbolCodesHexadecimal) != 0,
                                                 ReadFavouriteSymbols(options.FavSymbols));
    if (!m_chooser->Favourites().empty())
        m_favourite = 0;
    if (auto* combo = Find<TComboBox>("FontCombo")) {
        if (layout::TFontManager* fonts = layout::TFontManager::Instance())
            for (const auto& [name, font] : fonts->FillFontList())
                combo->Items().AddW(name);
        if (combo->Items().IndexOfW(m_chooser->Font()) < 0)
            combo->Items().AddW(m_chooser->Font());
    }
    if (auto* add = Find<TButton>("AddFavBtn"))
        add->SetHint("Ajouter aux caractères favoris");
    if (auto* remove = Find<TButton>("RemoveFavBtn"))
        remove->SetHint("Retirer des caractères favoris");
    WireEvents();
    ScrollToCurrent();
    Refresh();
}

void TInsertSymbolForm::WireEvents()
{
    if (auto* combo = Find<TComboBox>("FontCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            const int32_t index = combo->ItemIndex();
            if (m_refreshing || index < 0)
                return;
            m_chooser->SetFont(combo->Items().GetW(index));
            ScrollToCurrent();
            Refresh();
        };
    if (auto* edit = Find<TEdit>("CodeEdit"))
        edit->OnChange = [this, edit](TComponent*) {
            if (m_refreshing)
                return;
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
        map->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState, int32_t x, int32_t y) {
            const int32_t index = CellAt(x, y);
            if (button != TMouseButton::Left || index < 0)
                return;
            m_chooser->SelectIndex(index);
            Refresh();
        };
        map->OnDblClick = [this](TComponent*) {
            InsertCurrent();
        };
    }
    if (auto* bar = Find<TScrollBar>("MapScroll"))
        bar->OnChange = [this, bar](TComponent*) {
            if (m_refreshing)
                return;
            m_firstRow = bar->Position();
            if (auto* map = Find<TPaintBox>("CharMap"))
                map->Invalidate();
        };
    if (auto* favourites = Find<TPaintBox>("FavMap")) {
        favourites->OnPaint = [this, favourites](TComponent*) {
            PaintFavourites(favourites->Canvas(), favourites->Width(), favourites->Height());
        };
        favourites->OnMouseDown = [this, favourites](TComponent*, TMouseButton button, TShiftState, int32_t x,
                                                     int32_t) {
            const int32_t index = x / std::max(1, (favourites->Width() - 1) / Columns);
            if (button != TMouseButton::Left || index < 0 || size_t(index) >= m_chooser->Favourites().size())
                return;
            m_favourite = index;
            const TFavouriteSymbol favourite = m_chooser->Favourites()[size_t(index)];
            if (favourite.Font != m_chooser->Font())
                m_chooser->SetFont(favourite.Font);
            m_chooser->SelectCode(favourite.Code);
            ScrollToCurrent();
            Refresh();
        };
        favourites->OnDblClick = [this](TComponent*) {
            InsertCurrent();
        };
    }
    if (auto* add = Find<TButton>("AddFavBtn"))
        add->OnClick = [this](TComponent*) {
            m_favourite = m_chooser->AddFavourite();
            GeneralOptions().FavSymbols = WriteFavouriteSymbols(m_chooser->Favourites());
            Refresh();
        };
    if (auto* remove = Find<TButton>("RemoveFavBtn"))
        remove->OnClick = [this](TComponent*) {
            m_favourite = m_chooser->RemoveFavourite(m_favourite);
            GeneralOptions().FavSymbols = WriteFavouriteSymbols(m_chooser->Favourites());
            Refresh();
        };
}

void TInsertSymbolForm::ScrollToCurrent()
{
    const int32_t index = m_chooser->CurrentIndex();
    if (index < 0)
        return;
    const int32_t row = index / Columns;
    const int32_t rows = int32_t((m_chooser->Codes().size() + Columns - 1) / Columns);
    if (row < m_firstRow)
        m_firstRow = row;
    else if (row >= m_firstRow + VisibleRows)
        m_firstRow = row - VisibleRows + 1;
    m_firstRow = std::max(0, std::min(m_firstRow, rows - VisibleRows));
}

void TInsertSymbolForm::Refresh()
{
    m_refreshing = true;
    if (auto* combo = Find<TComboBox>("FontCombo"))
        combo->SetItemIndex(combo->Items().IndexOfW(m_chooser->Font()));
    if (auto* edit = Find<TEdit>("CodeEdit"); edit && edit->GetWideCaption() != m_chooser->CodeText())
        edit->SetWideCaption(m_chooser->CodeText());
    if (auto* radio = Find<TRadioButton>("HexRadio"))
        radio->SetChecked(m_chooser->Hexadecimal());
    if (auto* radio = Find<TRadioButton>("DecRadio"))
        radio->SetChecked(!m_chooser->Hexadecimal());
    if (auto* bar = Find<TScrollBar>("MapScroll")) {
        const int32_t rows = int32_t((m_chooser->Codes().size() + Columns - 1) / Columns);
        bar->SetParams(m_firstRow, 0, std::max(0, rows - VisibleRows));
        bar->LargeChange = uint16_t(VisibleRows - 1);
        bar->SetEnabled(rows > VisibleRows);
    }
    if (auto* add = Find<TButton>("AddFavBtn"))
        add->SetEnabled(!m_chooser->Codes().empty());
    if (auto* remove = Find<TButton>("RemoveFavBtn"))
        remove->SetEnabled(!m_chooser->Favourites().empty());
    if (auto* map = Find<TPaintBox>("CharMap"))
        map->Invalidate();
    if (auto* favourites = Find<TPaintBox>("FavMap"))
        favourites->Invalidate();
    m_refreshing = false;
}

int32_t TInsertSymbolForm::CellAt(int32_t x, int32_t y) const
{
    auto* map = Find<TPaintBox>("CharMap");
    if (!map || x < 0 || y < 0 || x >= map->Width() || y >= map->Height())
        return -1;
    const int32_t cellWidth = std::max(1, (map->Width() - 1) / Columns);
    const int32_t cellHeight = std::max(1, (map->Height() - 1) / VisibleRows);
    const int32_t column = std::min(Columns - 1, x / cellWidth);
    const int32_t index = column + Columns * (std::min(VisibleRows - 1, y / cellHeight) + m_firstRow);
    return size_t(index) < m_chooser->Codes().size() ? index : -1;
}

/// One cell: the glyph centred in a frame shared with the neighbours.
static void PaintCell(graphics::TCanvas& canvas, const host::TRect& cell, std::u16string_view font,
                      char16_t code, bool current)
{
    canvas.FillRectColor(current ? 0x6A240A : 0xFFFFFF, cell);
    canvas.Brush().SetColor(0x000000);
    canvas.FrameRect({cell.Left, cell.Top, cell.Right + 1, cell.Bottom + 1});
    if (code == 0)
        return;
    canvas.Font().SetNameW(font);
    canvas.Font().SetSize(16);
    canvas.Font().SetColor(current ? 0xFFFFFF : 0x000000);
    const std::u16string text(1, code);
    const int32_t width = canvas.TextWidthW(text);
    const int32_t height = canvas.TextHeight();
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW((cell.Left + cell.Right - width) / 2, (cell.Top + cell.Bottom - height) / 2, text);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

void TInsertSymbolForm::PaintMap(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    const std::vector<uint16_t>& codes = m_chooser->Codes();
    const int32_t current = m_chooser->CurrentIndex();
    const int32_t cellWidth = std::max(1, (width - 1) / Columns);
    const int32_t cellHeight = std::max(1, (height - 1) / VisibleRows);
    for (int32_t row = 0; row < VisibleRows; ++row)
        for (int32_t column = 0; column < Columns; ++column) {
            const int32_t index = (m_firstRow + row) * Columns + column;
            const host::TRect cell{column * cellWidth, row * cellHeight, (column + 1) * cellWidth,
                                   (row + 1) * cellHeight};
            const char16_t code = size_t(index) < codes.size() ? char16_t(codes[size_t(index)]) : 0;
            PaintCell(canvas, cell, m_chooser->Font(), code, index == current);
        }
}

void TInsertSymbolForm::PaintFavourites(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    const auto& favourites = m_chooser->Favourites();
    const int32_t cellWidth = std::max(1, (width - 1) / Columns);
    for (int32_t column = 0; column < Columns; ++column) {
        const host::TRect cell{column * cellWidth, 0, (column + 1) * cellWidth, height - 1};
        if (size_t(column) < favourites.size())
            PaintCell(canvas, cell, favourites[size_t(column)].Font,
                      char16_t(favourites[size_t(column)].Code), column == m_favourite);
        else
            PaintCell(canvas, cell, u"", 0, false);
    }
}

bool TInsertSymbolForm::InsertCurrent()
{
    if (auto* edit = Find<TEdit>("CodeEdit"); edit && edit->GetWideCaption() != m_chooser->CodeText())
        m_chooser->SetCodeText(edit->GetWideCaption());
    uint32_t code = 0;
    switch (m_chooser->CheckInsert(code)) {
    case TSymbolInsert::Nothing:
        return false;
    case TSymbolInsert::Invalid:
        ShowWarning("Le nombre spécifié n'est pas valide.");
        if (auto* edit = Find<TEdit>("CodeEdit"); edit && edit->CanTakeFocus())
            edit->SetFocus();
        return false;
    case TSymbolInsert::NotInFont: {
        if (ShowMessageBoxFmtW("Désolé, mais la police sélectionnée ne comprend pas de caractère de code "
                               "%s.\rVoulez-vous que Corvalen recherche un caractère de même code dans vos "
                               "polices installées ?",
                               m_chooser->CodeText(), TMessageKind::Confirmation,
                               MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes)
            return false;
        const std::u16string family = host::FallbackFamilyFor(code, 400, false);
        auto* combo = Find<TComboBox>("FontCombo");
        if (family.empty() || !combo || combo->Items().IndexOfW(family) < 0) {
            ShowWarningFmtW("Désolé, mais aucune police installée sur votre système ne comprend de caractère "
                            "de code %s.",
                            m_chooser->CodeText());
            return false;
        }
        m_chooser->SetFont(family);
        m_chooser->SelectCode(code);
        ScrollToCurrent();
        Refresh();
        return false;
    }
    case TSymbolInsert::Insert:
        break;
    }
    GeneralOptions().InsSymbolFont = m_chooser->Font();
    GeneralOptions().InsSymbolChar = int32_t(std::max<uint32_t>(32, code));
    if (m_doc && SymbolInserter())
        SymbolInserter()(*m_doc, char16_t(code), m_chooser->Font());
    return true;
}

void TInsertSymbolForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // "Insérer" leaves the dialog open for the next character.
    InsertCurrent();
    SetModalResult(ModalResult::None);
}

bool ShowInsertSpecialCharacterDialog(model::TDoc& doc)
{
    auto form = std::make_unique<TInsertSymbolForm>(nullptr, &doc);
    if (InsertSymbolDialogRunner())
        return InsertSymbolDialogRunner()(*form);
    form->ShowModal();
    return true;
}

} // namespace dialogs
