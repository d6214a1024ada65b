#pragma once

// The dialog "Symboles et caractères" on its stored layout: the character map of a font, the code
// box in decimal or hexadecimal, the favourite characters, a character's shortcut, the typographic
// special characters; "Insérer" puts the character into the document and leaves the dialog open;
// a character is saved as an insert or copied to the clipboard. It runs modally on a document, or
// as the program's one tool window on the active document.

#include "dialogs/format/Symbols.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}

namespace dialogs {

class TStyleHotKeyHolders;
class TSymbolLargePreviewForm;

/// The symbols dialog; owned by ShowInsertSpecialCharacterDialog, or by ShowSymbolDialog for the
/// tool window.
class TInsertSymbolForm : public platform::TStdDlgForm {
public:
    /// The map's grid; its cells share the paint box's size (30 × 32 pixels at 96 dots per inch).
    static constexpr int32_t Columns = 16, VisibleRows = 5;

    /// How the dialog runs: inserting into a document, or choosing a character for another dialog
    /// (with the font list, or on a fixed font).
    enum class TMode : uint8_t { Insert, Chooser, FixedFontChooser };

    /// Without a document the dialog inserts into the active one.
    TInsertSymbolForm(platform::TComponent* owner, model::TDoc* doc, TStyleHotKeyHolders* holders = nullptr,
                      TMode mode = TMode::Insert);
    ~TInsertSymbolForm() override;
    TMode Mode() const { return m_mode; }
    const char* ClassName() const override { return "TInsertSymbolForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TSymbolChooser& Chooser() { return *m_chooser; }
    /// Fills the controls from the chooser.
    void Refresh();
    /// The installed fonts changed: the font list is made again (the font shown stays, added when it
    /// is no longer installed) and the map reads the font's characters again.
    void RefreshFontList();
    /// "Insérer": the character typed in its font, or the message of why not; true when inserted.
    bool InsertCurrent();
    /// The first row of the map shown.
    int32_t FirstRow() const { return m_firstRow; }
    /// The index of the map's cell under a point, -1 for none.
    int32_t CellAt(int32_t x, int32_t y) const;
    void PaintMap(graphics::TCanvas& canvas, int32_t width, int32_t height);
    void PaintFavourites(graphics::TCanvas& canvas, int32_t width, int32_t height);
    void DlgButtonClick(platform::TComponent* sender) override;
    void Dispatch(platform::TMessage& message) override;
    void Deactivate() override;

    /// The page "Caractères spéciaux" is shown.
    bool OnSpecialPage();
    void ShowSpecialPage(bool special);
    /// The text "Raccourci clavier :" shows for the current character ("Aucun(e)" when none).
    std::u16string ShortcutText() const;
    /// The hint over a favourite: its font and its code in the base shown ("Arial (20ac)").
    std::u16string FavouriteHint(int32_t index) const;
    /// "Cha&nger...": the shortcut dialog on the current character; true when its key changed.
    bool ChangeShortcut();
    /// "Enregistrer comme &insert": the current character (or special character) alone in a scratch
    /// document, saved as RTF in the folder "Symboles" of the inserts; the path written, or empty.
    std::u16string SaveAsInsert();
    /// "C&opier dans le Presse-papiers": the same scratch document copied; true when copied.
    bool CopyToClipboard();
    /// "&Sous-ensemble :": the subsets listed (empty while the list is hidden), and a choice of one:
    /// its first code becomes current at the top of the map.
    const std::vector<TSymbolSubset>& Subsets() const { return m_subsets; }
    void ChooseSubset(int32_t index);
    /// The map shows only these codes (a chooser's list): no subsets.
    void RestrictCodes(std::vector<uint16_t> codes);
    /// A key of the map: arrows by one cell (up and down by a row), Origine and Fin to the first and
    /// last code, Pg.préc. and Pg.suiv. by a page from the first row shown. True when the key moved.
    bool MapKey(uint16_t key);
    /// Scrolls the map to show its current code.
    void ScrollToCurrentCode() { ScrollToCurrent(); }

    /// The magnified view of the current character, over its cell: shown while the left button is
    /// held on the map and when the tool window opens on a SYMBOL field, hidden when the map loses
    /// the focus, a key moves in it or the dialog goes.
    void ShowLargePreview(bool shown);
    bool LargePreviewShown() const;
    /// The view, made on first use (null before).
    TSymbolLargePreviewForm* LargePreview() const { return m_preview.get(); }
    /// The map's mouse, in the map's coordinates. A press makes the cell nearest the pointer current,
    /// shows the magnified view and hides the pointer; a move with the button held follows the cell
    /// under it, and above or below the map the map scrolls a row per tick of its timer; the release
    /// ends it and shows the pointer again.
    void MapPress(int32_t x, int32_t y);
    void MapDrag(int32_t x, int32_t y);
    void MapRelease();
    bool MapDragging() const { return m_dragging; }
    /// The same on the favourites' row (x in its coordinates): the favourite under the pointer, the
    /// last one past them, becomes current with its font and is magnified; MapRelease ends it.
    void FavouritePress(int32_t x);
    void FavouriteDrag(int32_t x);
    /// One tick of the timer while the button is held above (-1) or below (1) the map.
    void AutoScrollTick();
    /// The index of the existing visible cell nearest a point clamped into the map (fewest rows plus
    /// columns away), -1 for an empty map.
    int32_t NearestCellAt(int32_t x, int32_t y) const;
    /// The current cell's rectangle on the screen (the favourite's while the button is held on the
    /// favourites); empty when it is scrolled out of the map.
    host::TRect CurrentCellOnScreen() const;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    void FillFontList();
    void ScrollToCurrent();
    bool CheckTypedCode(uint32_t& code);
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> MakeScratch(std::u16string& fileName);
    void RefreshSubsets();
    std::vector<TSymbolSubset> m_subsets;
    std::u16string m_subsetsFont;
    bool m_restricted = false;
    model::TDoc* TargetDoc() const;
    void BecomeChooser();
    model::TDoc* m_doc = nullptr;
    TStyleHotKeyHolders* m_holders = nullptr;
    TMode m_mode = TMode::Insert;
    std::unique_ptr<TSymbolChooser> m_chooser;
    int32_t m_firstRow = 0;
    int32_t m_favourite = -1;
    bool m_refreshing = false;
    void PlaceLargePreview();
    void PressOnLargePreview(host::TPoint screen);
    void StopDragging();
    void SelectFavourite(int32_t index);
    /// The button is held on the favourites' row rather than on the map.
    bool m_onFavourites = false;
    std::unique_ptr<TSymbolLargePreviewForm> m_preview;
    bool m_previewWanted = false;
    bool m_dragging = false;
    /// -1 above the map, 1 below it, 0 inside.
    int32_t m_scrollDirection = 0;
    uint64_t m_lastPress = 0;
};

/// The character inserted by "Insérer", in the document of the dialog (tests replace it).
/// Stays a global: the dialog's own edit of its document, replaced only by tests.
std::function<void(model::TDoc& doc, char16_t code, std::u16string_view font)>& SymbolInserter();
/// A special character inserted, in the document of the dialog (by default the character its command
/// types).
/// Stays a global: the dialog's own edit of its document, replaced only by tests.
std::function<void(model::TDoc& doc, const TSpecialCharacter& special)>& SpecialCharacterInserter();

/// The chooser other dialogs use (bullets, notes, autocorrection): "OK" and "Annuler", no favourites,
/// shortcut, inserts or special characters; `fixedFont` hides the font list. `codes`, when given, are
/// the only codes shown. The chosen code, 0 when cancelled; `font` then names the chosen font.
uint32_t ShowSymbolChooser(std::u16string& font, uint32_t code, const std::vector<uint16_t>* codes,
                           bool fixedFont);

/// The tool window: made on first use on the settings' font and code, shown, or brought to the front;
/// "Fermer" hides it. It inserts into the active document.
TInsertSymbolForm& ShowSymbolDialog(TStyleHotKeyHolders* holders);
/// The tool window on a font and code (a SYMBOL field's), with the map focused.
TInsertSymbolForm& ShowSymbolDialogOn(std::u16string_view font, uint32_t code, TStyleHotKeyHolders* holders);
/// Frees the tool window (the program's end, tests).
void FreeSymbolToolWindow();
bool IsSymbolToolWindowShown();
/// The installed fonts changed: every symbols dialog open (the tool window and a chooser) makes its
/// font list again.
void RefreshSymbolFontLists();

} // namespace dialogs
