// The galleries of the bullets (Bullets), numbers (Numbering) and multilevel-list (OutlineList) buttons: one
// owner-drawn item per list of the gallery of that kind, drawn as a small picture of the list, and
// the gallery entry of each kind that the list commands apply.

#include "shell/bars/BarDropDowns.h"
#include "shell/bars/BarMenuDrawing.h"

#include "dialogs/format/ListGallery.h"
#include "dialogs/format/ListPreview.h"
#include "editing/lists/Lists.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "model/Colors.h"
#include "model/DocumentList.h"
#include "model/Handles.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/DocumentResources.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <array>
#include <memory>

namespace shell {

namespace {

// GalleryKinds bounds the range of the buttons, the preview sizes and the overrides alike, so a
// further kind needs a row in each of those tables.
constexpr int32_t FirstGalleryButton = Id(TCommandId::Bullets), GalleryKinds = 3;
/// The preview of an entry at 96 dots per inch, by kind, and the room around it.
constexpr std::array<host::TSize, GalleryKinds> PreviewSizes = {{{70, 50}, {90, 120}, {120, 200}}};
// In plain pixels, not scaled with the screen as the previews are: an item measures 6 pixels more
// than its preview each way, and drawing takes the same 3 pixels off each side again.
constexpr int32_t GalleryInset = 3;
/// Frames: the selected item, the others, and the entry that is the list at the selection.
constexpr host::TColorRef SelectedFrame = 0x00FF0000, ItemFrame = 0x00C0C0C0, CurrentFrame = 0x00FFFF00;
/// Entries picked in the menu replace the kind's default for the time of one command.
std::array<int32_t, GalleryKinds> g_override = {-2, -2, -2};

// A kind that is neither of the two simple ones reads the outline option. The number comes back as
// stored, so the caller brings it into the range of the entries.
int32_t StoredDefault(model::ListKind kind)
{
    const platform::TGeneralOptions& options = platform::GeneralOptions();
    return kind == model::ListKind::SimpleBullets   ? options.DefBulList
           : kind == model::ListKind::SimpleNumbers ? options.DefNumList
                                                    : options.DefOutlList;
}

} // namespace

// The kind is the distance from the first button's command, so the three commands must keep
// consecutive numbers in the order of ListKind.
std::optional<model::ListKind> GalleryKindOfButton(int32_t command)
{
    // The buttons follow one another in the order of the kinds.
    if (command >= FirstGalleryButton && command < FirstGalleryButton + GalleryKinds)
        return model::ListKind(command - FirstGalleryButton);
    return std::nullopt;
}

// An entry's number is its position in this result, and the menu tags, the overrides and the
// stored defaults are all used as such positions, so the order of the gallery's lists must be
// kept. The pointers are borrowed from `gallery` and hold only while its lists exist.
std::vector<const model::TAutoList*> GalleryEntries(const model::TDoc& gallery, model::ListKind kind)
{
    std::vector<const model::TAutoList*> entries;
    for (const auto& list : gallery.Lists())
        if (list->GetKind() == kind)
            entries.push_back(list.get());
    return entries;
}

// The entry in force for a kind: the override while one is set, else the stored default. -1 stands
// for no list, and also answers an unknown kind or an empty gallery.
int32_t CurrentGalleryEntry(model::ListKind kind, size_t entries)
{
    if (int32_t(kind) < 0 || int32_t(kind) >= GalleryKinds || entries == 0)
        return -1;
    // -2 means that no override is set, while -1 is a real pick of "no list". With 5 entries an
    // override of 7 gives -1, but a stored default of 7 gives 4, the last entry.
    const int32_t chosen = g_override[size_t(kind)];
    if (chosen >= -1)
        return chosen < int32_t(entries) ? chosen : -1;
    // The check for zero entries above keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    return std::clamp(StoredDefault(kind), 0, int32_t(entries) - 1);
}

// The result is compared with the menu tags: -1 checks the "no list" item, and -2, for a list that
// equals no entry, checks nothing. Of several equal entries the first wins.
int32_t GalleryEntryAtSelection(const std::vector<const model::TAutoList*>& entries, model::ListKind kind,
                                const model::TDoc& doc)
{
    const model::TParFormat& format = doc.Select().CurrentParFormat;
    const model::TListHandle handle = model::ListOf(format);
    if (handle == model::TListHandle::None)
        return -1;
    const model::TAutoList* list = model::TAutoList::FromHandle(handle);
    if (!list)
        return -2;
    const int32_t level = std::clamp(int32_t(format.ListLevel), 0, 8);
    for (size_t i = 0; i < entries.size(); ++i) {
        const model::TAutoList& entry = *entries[i];
        // An outline entry has to equal the whole list from its first level on, and a simple list
        // at the selection matches none of them.
        if (kind == model::ListKind::Multilevel) {
            if (!list->IsSimple() && entry.SameLevels(*list, 0))
                return int32_t(i);
            continue;
        }
        // A simple entry matches the level of the selection.
        const model::TListLevel& mine = list->Level(level);
        // The entry's only relevant level is its first, whatever the level at the selection: text
        // on level 2 of an outline can match a simple bullet entry. Number format, text, alignment
        // and font decide; other differences between the levels are ignored.
        const model::TListLevel& theirs = entry.Level(0);
        if (mine.NumberFormat == theirs.NumberFormat && mine.LevelText == theirs.LevelText &&
            mine.Alignment == theirs.Alignment &&
            mine.NumberCharFormat[model::CharAttr::Font] == theirs.NumberCharFormat[model::CharAttr::Font])
            return int32_t(i);
    }
    return -2;
}

// Runs the button's own command with `entry` as the override, so CurrentGalleryEntry returns the
// pick instead of the stored default until Execute is back.
void ApplyGalleryEntry(int32_t command, int32_t entry)
{
    const std::optional<model::ListKind> kind = GalleryKindOfButton(command);
    if (!kind)
        return;
    TCommandManager& manager = GetCommandManager();
    // The former value is kept and put back rather than -2, so a call made inside another one
    // leaves the outer pick in force.
    const int32_t previous = std::exchange(g_override[size_t(*kind)], entry);
    manager.SetStateBits(ShellState::GalleryPick, true);
    manager.Execute(TCommandId(command));
    manager.SetStateBits(ShellState::GalleryPick, false);
    g_override[size_t(*kind)] = previous;
}

// An unknown kind takes the size of the nearest known one instead of reading past the table. At
// 192 dots per inch the bullets' 70 by 50 becomes 140 by 100.
host::TSize GalleryPreviewSize(model::ListKind kind)
{
    const host::TSize size = PreviewSizes[size_t(std::clamp(int32_t(kind), 0, GalleryKinds - 1))];
    return {graphics::ScaleFrom96DPI(size.Cx), graphics::ScaleFrom96DPI(size.Cy)};
}

void AddListGallery(platform::TMenuItem& root, int32_t command, model::TDoc* doc, const TDropDownPlace& place)
{
    const std::optional<model::ListKind> kind = GalleryKindOfButton(command);
    model::TDoc* gallery = LoadListGalleryDocument();
    // A disabled item stands in when there is nothing to offer, so the drop-down still has
    // something to show.
    if (!kind || !gallery) {
        auto* empty = new platform::TMenuItem(&root);
        empty->SetCaptionW(u"(vide)");
        empty->SetEnabled(false);
        root.Insert(root.GetCount(), empty);
        return;
    }
    const std::vector<const model::TAutoList*> entries = GalleryEntries(*gallery, *kind);
    // Without a document the value is -2, which no item has as its tag, so nothing is checked.
    const int32_t atSelection = doc ? GalleryEntryAtSelection(entries, *kind, *doc) : -2;
    const host::TSize preview = GalleryPreviewSize(*kind);
    const int32_t itemHeight = preview.Cy + 2 * GalleryInset;
    // Starts at -1 for the "no list" item, so 7 entries make 8 items.
    for (int32_t value = -1; value < int32_t(entries.size()); ++value) {
        auto* item = new platform::TMenuItem(&root);
        item->SetTag(value);
        item->SetChecked(value == atSelection);
        const model::TAutoList* list = value < 0 ? nullptr : entries[size_t(value)];
        // The handlers run after this function has returned, so they capture copies and never the
        // locals by reference.
        item->OnCustomMeasure = [preview](platform::TMenuItem*, graphics::TCanvas&, int32_t& height,
                                          int32_t& width) {
            width = preview.Cx + 2 * GalleryInset;
            height = preview.Cy + 2 * GalleryInset;
        };
        // `list` is captured as a bare pointer into the gallery document, which must therefore
        // outlive the menu.
        item->OnCustomDraw = [list, kind](platform::TMenuItem* sender, graphics::TCanvas& canvas,
                                          bool selected, const host::TRect& rect) {
            const platform::TMenuHooks::TColors colours = platform::MenuHooks().Colors();
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            canvas.Brush().SetColor(colours.Background);
            canvas.FillRect(rect);
            const host::TRect inner{rect.Left + GalleryInset, rect.Top + GalleryInset,
                                    rect.Right - GalleryInset, rect.Bottom - GalleryInset};
            const model::TColorPalette& palette = model::ColorManager().ActivePalette();
            dialogs::TListPreviewRequest request;
            request.List = list;
            // The mask drops the top byte and keeps the 24 bits of red, green and blue.
            request.Background = palette.Color(model::ColorEntry::PageBackground) & 0xFFFFFF;
            // The gallery's default of the kind carries its mark.
            if (list && list == dialogs::ListGallery().DefaultList(int32_t(*kind)))
                request.Flags = dialogs::ListPreviewFlag::DefaultMark;
            dialogs::DrawListPreview(canvas, inner, request);
            FrameBarMenuItem(canvas, inner, selected ? SelectedFrame : ItemFrame);
            // This frame lies 1 pixel inside the item and the other one 3 pixels, so an item that
            // is both selected and current shows both.
            if (sender->Checked())
                FrameBarMenuItem(canvas, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1},
                                 CurrentFrame);
        };
        item->OnClick = [command, value](platform::TMenuItem*) {
            ApplyGalleryEntry(command, value);
        };
        root.Insert(root.GetCount(), item);
    }
    // The rows are worked out from the room below and above the button. `itemHeight` must equal
    // the height that OnCustomMeasure reports, or the columns would be broken at the wrong item.
    const int32_t rows =
        MenuRowsPerColumn(place.ScreenBottom - place.ButtonBottom, place.ButtonTop - place.ScreenTop,
                          graphics::ScaleFrom96DPI(6), itemHeight);
    // Comes after the loop because the breaks are set on items that are already in the menu.
    BreakIntoColumns(root, rows);
}

} // namespace shell
