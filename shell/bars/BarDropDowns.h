#pragma once

// What the drop-down menus of the command-bar buttons hold when they open: the stored menus, the
// recent documents, pictures and inserted files, the clipboard history under the paste options, and
// the table gallery split into columns that fit the screen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {
struct TPoint;
struct TRect;
struct TSize;
struct TLocalTime;
class TDibSection;
} // namespace host
namespace graphics {
class TBitmap;
class TCanvas;
} // namespace graphics
namespace model {
class TAutoList;
enum class ListKind : int;
class TDoc;
struct TSectionFormat;
struct TPageParams;
} // namespace model
namespace panels {
class TFormatPalette;
}
namespace platform {
class TMenu;
class TMenuItem;
class TColorPalForm;
} // namespace platform

namespace shell {

/// Where a drop-down opens: the button and the screen (screen coordinates), for the menus that
/// split into columns.
struct TDropDownPlace {
    int32_t ButtonTop = 0;
    int32_t ButtonBottom = 0;
    int32_t ScreenTop = 0;
    int32_t ScreenBottom = 768;
    int32_t ScreenWidth = 1024;
};

/// Drop-downs built from live state rather than a stored menu (the table gallery).
bool HasBuiltDropDown(int32_t command);

/// Fills a new `menu` for the button of `command`. A menu that would stay empty gets one disabled
/// item: "(pas d'historique)" for the inserted files, "(vide)" for the others.
void BuildBarDropDown(platform::TMenu& menu, int32_t command, const TDropDownPlace& place = {});

/// The language menu's first items: one per recently used language, most recent first (those of
/// an earlier showing replaced); a click gives the selection, else the typing, that language.
void FillLanguageHistory(platform::TMenuItem& root);

/// The date (InsertDate) and time (InsertTime) buttons.
bool IsDateTimeButton(int32_t command);
/// One item per date (InsertDate) or time (InsertTime) format of the language at the document's selection,
/// showing `now` in that format; a click inserts it in that format. The language's default format
/// is the default item. Nothing without a document.
void AddDateTimeFormats(platform::TMenuItem& root, int32_t command, model::TDoc* doc,
                        const host::TLocalTime& now);

/// The column presets of the columns button (Columns), in menu order: "1 colonne", "3 colonnes",
/// "5 colonnes", "Gauche", then "2 colonnes", "4 colonnes", "6 colonnes", "Droite".
constexpr size_t ColumnPresetCount = 8;
std::u16string_view ColumnPresetName(size_t preset);
/// `current` with the columns of a preset: equal columns 720 twips apart, or for "Gauche" and
/// "Droite" two columns of a third and two thirds of `textWidth` less the spacing.
model::TSectionFormat ColumnPresetFormat(const model::TSectionFormat& current, int32_t textWidth,
                                         size_t preset);
/// The preview of a preset in its menu item: 72 pixels (at 96 dots per inch) on the page's longer
/// side, the other side in the page's proportion.
host::TSize ColumnPresetPreviewSize(const model::TPageParams& setup);
/// The presets as owner-drawn items (a preview of the page with the preset's columns over the
/// preset's name in bold; the fifth starts the second column); a click sets the columns of the
/// section at the active document's selection. Nothing without a document.
void AddColumnPresets(platform::TMenuItem& root, model::TDoc* doc);

/// The underline kinds of the underline button's menu (Underline), in menu order (-1 past the end).
constexpr size_t UnderlineKindCount = 18;
int32_t UnderlineMenuKind(size_t index);
/// The kind the menu checks: the selection's, or the armed format painter's.
int32_t UnderlineKindToCheck(const model::TDoc& doc);
/// One owner-drawn item per underline kind (its tag), drawn as a sample line of the kind across the
/// item; the kind to check is checked; a click applies the kind. Nothing without a document.
void AddUnderlineKinds(platform::TMenuItem& root, model::TDoc* doc);

/// The buttons that drop down the colour palette: highlight (Highlighting), font colour
/// (FontColourMode), underline colour (UnderlineColour) and cell shading (CellShading).
bool IsColourButton(int32_t command);
/// The colour a button last applied (the palette's current colour when it opens next).
uint32_t LastButtonColour(int32_t command);
/// Applies a colour chosen in the palette of a colour button: the highlight or font colour of the
/// selection (each becomes the button's last colour), the underline colour (with a single underline
/// when the selection has none), or the shading of the selected cells.
void ApplyPaletteColour(int32_t command, uint32_t colour);
/// Drops the palette of a colour button down in `form` at a screen point.
void DropDownColourPalette(platform::TColorPalForm& form, int32_t command, host::TPoint at);

/// Rows of a menu column: as many items as the larger room (below or above the button, less
/// `reserve`) holds, at most 12, at least 1.
int32_t MenuRowsPerColumn(int32_t roomBelow, int32_t roomAbove, int32_t reserve, int32_t itemHeight);

/// How a gallery of `items` menu items (its last one the editing command) is split into columns
/// of `columnWidth` on a screen `screenWidth` wide. When more columns are needed than fit, only
/// `Kept` items stay (one less than the columns that fit hold) and "Plus..." ends the menu.
struct TGalleryColumns {
    int32_t Rows = 0;
    int32_t Columns = 0;
    size_t Kept = 0;
    bool More = false;
};
TGalleryColumns FitGalleryColumns(size_t items, int32_t rowsPerColumn, int32_t screenWidth,
                                  int32_t columnWidth);

/// Every `rows`-th item of a menu starts a new column with a bar.
void BreakIntoColumns(platform::TMenuItem& root, int32_t rows);

/// The list gallery kind of a button: simple bulleted lists for Bullets, simple numbered ones for
/// Numbering, multilevel lists for OutlineList; none for other commands.
std::optional<model::ListKind> GalleryKindOfButton(int32_t command);
/// The lists of the gallery document of one kind, in gallery order.
std::vector<const model::TAutoList*> GalleryEntries(const model::TDoc& gallery, model::ListKind kind);
/// The gallery entry of a kind that its list command applies: the one picked in the button's menu
/// while its command runs, else the stored default (kept inside the gallery); -1 for none.
int32_t CurrentGalleryEntry(model::ListKind kind, size_t entries);
/// The entry that is the list at the document's selection (for bullets and numbers at its level):
/// its index, -1 when the selection has no list, -2 when no entry is that list.
int32_t GalleryEntryAtSelection(const std::vector<const model::TAutoList*>& entries, model::ListKind kind,
                                const model::TDoc& doc);
/// Runs a gallery button's command with `entry` (-1: no list) as the kind's current entry and the
/// shell's gallery-pick bit set; both are put back afterwards.
void ApplyGalleryEntry(int32_t command, int32_t entry);
/// The size of an entry's picture in the menu of a kind.
host::TSize GalleryPreviewSize(model::ListKind kind);
/// The gallery of a list button: the no-list item (tag -1), then one owner-drawn item per entry of
/// the kind (tag its index) framed blue when selected and silver otherwise, the list at the
/// selection framed cyan; in columns that fit the screen. A click applies the entry.
void AddListGallery(platform::TMenuItem& root, int32_t command, model::TDoc* doc,
                    const TDropDownPlace& place);

/// The item of a format palette entry: its own size, the width kept between 50 and 300 pixels (at
/// 96 dots per inch).
host::TSize FormatPaletteItemSize(host::TSize entry);
/// The format painter's menu (FormatPainter): one owner-drawn item per format palette entry from the second
/// on (tag minus its index), drawn by the palette (the entry the armed painter holds marked), in
/// columns; a click applies the entry. "(vide)" without entries. The palette outlives the menu.
void AddFormatPaletteEntries(platform::TMenuItem& root, const TDropDownPlace& place,
                             panels::TFormatPalette& palette);

/// The table gallery of the files: one item per file (its name without folder and extension; a
/// click inserts it), then "Modifier la tableauthèque...", in columns; "Plus..." when they do not all
/// fit across the screen.
void BuildTableGallery(platform::TMenu& menu, const std::vector<std::u16string>& files,
                       const TDropDownPlace& place);

/// The size of a table template's picture in the gallery.
host::TSize TableGalleryPreviewSize();
/// The picture of a table template: the top left of what its first page shows, its bottom 40 rows
/// fading into `background` (row k from the bottom keeps k / 40 of its colour); kept until the
/// file changes. nullptr when the file does not load.
std::shared_ptr<graphics::TBitmap> TableGalleryPreview(const std::u16string& path, uint32_t background);
/// The fade of a picture's bottom rows into `background`.
void FadeTableGalleryPreview(host::TDibSection& picture, uint32_t background);

/// The table templates under `folder` (subfolders included): ".rtf", ".doc" and ".docx" files,
/// sorted by name; never follows links out of the folder.
std::vector<std::u16string> TableGalleryFiles(const std::u16string& folder);

} // namespace shell
