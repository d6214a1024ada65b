/*
 * Fills the drop-down menus of the bar buttons just before they show, and runs the colour palette
 * of the colour buttons. BuildBarDropDown either hands the whole menu to a gallery builder or
 * loads the button's stored menu, binds it to the commands and then adds entries from the options,
 * the clipboard history, the language history or the active document. Added entries carry negative
 * values or command ids, and their click handlers look up the dispatcher, manager or target
 * document again when they run. The colour functions read and store the last colour, then apply
 * the choice through the command manager. The remaining functions work out how a gallery is split
 * into columns.
 */
#include "shell/bars/BarDropDowns.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "docwindow/spelling/SpellingTools.h"
#include "language/spell/Spelling.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "panels/FormatPalette.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/DocServices.h"
#include "model/FileExtensions.h"
#include "platform/controls/TColorPal.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/SystemHelpers.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "shell/bars/TCommandBar.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/menus/MenuResources.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {

namespace {

constexpr int32_t PasteButton = Id(TCommandId::EditPaste), OpenButton = Id(TCommandId::FileOpen),
                  PictureButton = Id(TCommandId::InsertPicture), FileButton = Id(TCommandId::InsertFile);
constexpr int32_t LanguageButton = Id(TCommandId::TextLanguage);
/// The shared glyph that marks a language with a spell checker.
constexpr int32_t DictionaryGlyph = 13;
constexpr int32_t ClearClipboardHistory = Id(TCommandId::ClearClipboardHistory),
                  RecentDocumentsPlace = Id(TCommandId::RecentStart);
constexpr int32_t MaxRowsPerColumn = 12;
constexpr int32_t TableGalleryButton = Id(TCommandId::InsertTable),
                  EditTableGallery = Id(TCommandId::TableLibrary), ColumnsButton = Id(TCommandId::Columns),
                  UnderlineButton = Id(TCommandId::Underline),
                  FormatPainterButton = Id(TCommandId::FormatPainter);
/// A table gallery item: its preview and caption line, at 96 dots per inch.
constexpr int32_t TableItemWidth = 250, TableItemHeight = 130, MenuReserve = 6;

// Creates an item that carries `id` as its command value and puts it at `at`, or at the end when
// `at` is negative. The caption is used as given, so text that is not a fixed caption goes through
// Literal first.
platform::TMenuItem* AddItem(platform::TMenuItem& parent, std::u16string_view caption, int32_t id,
                             int32_t at = -1)
{
    auto* item = new platform::TMenuItem(&parent);
    item->SetCaptionW(caption);
    SetMenuItemCommand(*item, id);
    parent.Insert(at < 0 ? parent.GetCount() : at, item);
    return item;
}

/// A caption from a name the user chose: shown as it stands.
std::u16string Literal(std::u16string_view text)
{
    return host::Utf8ToUtf16(platform::EscapeMenuCaption(host::Utf16ToUtf8(text)));
}

/// The file's name, or its whole path when another entry has the same name.
std::u16string FileCaption(const std::vector<std::u16string>& files, size_t index)
{
    const std::filesystem::path own(host::Utf16ToUtf8(files[index]));
    // The count includes the file itself, so only a result above 1 means that another entry shares
    // the name: with a/x.doc and b/x.doc both show their whole path.
    const auto same = std::count_if(files.begin(), files.end(), [&own](const std::u16string& other) {
        return std::filesystem::path(host::Utf16ToUtf8(other)).filename() == own.filename();
    });
    return Literal(same > 1 ? files[index] : host::Utf8ToUtf16(own.filename().string()));
}

/// One item per recent file (picture or document) whose click inserts it into the target document.
void AddRecentInserts(platform::TMenuItem& root, const std::vector<std::u16string>& files)
{
    // Inserting at index i puts the files, in their own order, ahead of the stored items already
    // in the menu. Their values run -1, -2 and so on, apart from the positive command ids.
    for (size_t i = 0; i < files.size(); ++i) {
        // The click keeps its own copy of the path, because the list it came from may have changed
        // by then.
        const std::u16string path = files[i];
        AddItem(root, FileCaption(files, i), -int32_t(i) - 1, int32_t(i))->OnClick =
            [path](platform::TMenuItem*) {
                if (TDocDispatcher* dispatcher = GetDocDispatcher())
                    dispatcher->OpenDroppedFiles({path}, 1);
            };
    }
}

// Adds nothing at all, not even the separator, while the history is empty. Otherwise the entries
// stand between two separators, followed by the command that clears them.
void AddClipboardHistory(platform::TMenuItem& root)
{
    TClipboardManager* clipboard = GetClipboardManager();
    if (!clipboard || clipboard->HistoryCount() == 0)
        return;
    AddItem(root, u"-", 0);
    for (size_t i = 0; i < clipboard->HistoryCount(); ++i)
        AddItem(root, Literal(clipboard->HistoryCaptionAt(i)), -int32_t(i) - 1)->OnClick =
            [i](platform::TMenuItem*) {
                TClipboardManager* manager = GetClipboardManager();
                // The history may have shrunk or the document closed since the menu was built, so
                // the index and both objects are checked again at the click.
                if (model::TDoc* doc = GetTargetDoc(); manager && doc && i < manager->HistoryCount())
                    manager->PasteHistoryItem(i, *doc);
            };
    AddItem(root, u"-", 0);
    AddItem(root, u"&Supprimer toutes les entrées", ClearClipboardHistory);
}

} // namespace

// Can run again on the same menu: it first removes the entries of its last run, recognised by
// their negative values at the top, then inserts the current history at positions 0, 1, 2 and so
// on. This depends on the entries staying together at the top, since the removal stops at the
// first value that is not negative.
void FillLanguageHistory(platform::TMenuItem& root)
{
    // The languages shown last time go first: they carry the only negative values of the menu.
    while (root.GetCount() > 0 && MenuItemCommand(*root.GetItem(0)) < 0)
        delete root.GetItem(0);
    const std::vector<model::TLanguageId> history = model::GetLangManager().History();
    for (size_t i = 0; i < history.size(); ++i) {
        const model::TLanguageId language = history[i];
        // The negated language attribute is what marks the entry as one of these for the next
        // refill.
        platform::TMenuItem* item =
            AddItem(root, Literal(model::LanguageName(language)), -model::AttributeOf(language), int32_t(i));
        // The dictionary mark for a language a spell checker serves.
        if (language::HasDictionaryFor(language))
            item->SetSharedGlyph(DictionaryGlyph);
        item->OnClick = [language](platform::TMenuItem*) {
            if (model::TDoc* doc = GetTargetDoc())
                docwindow::SetTextLanguage(*doc, language, nullptr);
            RequestUIUpdate();
        };
    }
}

namespace {

void AddRecentDocuments(platform::TMenuItem& root)
{
    const std::vector<std::u16string>& recent = platform::GetOptionsHolder().RecentDocs.Entries();
    // The documents go right after the placeholder item when the menu has one, else at the end;
    // `at` then advances with each insertion to keep the list's order.
    int32_t at = root.GetCount();
    for (int32_t i = 0; i < root.GetCount(); ++i)
        if (MenuItemCommand(*root.GetItem(i)) == RecentDocumentsPlace)
            at = i + 1;
    for (size_t i = 0; i < recent.size(); ++i) {
        const std::u16string path = recent[i];
        AddItem(root, FileCaption(recent, i), -int32_t(i) - 1, at++)->OnClick = [path](platform::TMenuItem*) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                dispatcher->OpenDocument(path, model::DocFormat::Detect, 0);
        };
    }
}

/// A table template's item: its picture 8 pixels from the left and 2 from the top, the name in bold
/// centred at the bottom, a 2-pixel frame in the selection colour when selected, and a line under
/// it unless the next item starts a column.
void DrawTableGalleryItem(platform::TMenuItem& item, std::shared_ptr<graphics::TBitmap> picture,
                          const std::u16string& name, bool lineBelow)
{
    // The item is 16 units wider than the picture and caption area, which leaves 8 on each side of
    // a picture of that width.
    item.OnCustomMeasure = [](platform::TMenuItem*, graphics::TCanvas&, int32_t& height, int32_t& width) {
        width = graphics::ScaleFrom96DPI(TableItemWidth + 16);
        height = graphics::ScaleFrom96DPI(TableItemHeight);
    };
    // The handler holds its own share of the picture and copies of the name and flag, since it
    // draws long after this function has returned.
    item.OnCustomDraw = [picture, name, lineBelow](platform::TMenuItem*, graphics::TCanvas& canvas,
                                                   bool selected, const host::TRect& rect) {
        const platform::TMenuHooks::TColors colours = platform::MenuHooks().Colors();
        canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
        canvas.Brush().SetColor(colours.Background);
        canvas.FillRect(rect);
        if (picture)
            canvas.Draw(rect.Left + graphics::ScaleFrom96DPI(8), rect.Top + graphics::ScaleFrom96DPI(2),
                        picture.get());
        canvas.Font().SetStyle(graphics::fontstyle::Bold);
        canvas.Font().SetColor(graphics::TColor(colours.Text));
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        const int32_t captionTop = rect.Bottom - graphics::ScaleFrom96DPI(28);
        canvas.TextOutW(rect.Left + (rect.Width() - canvas.TextWidthW(name)) / 2, captionTop, name);
        // An unselected item draws its frame in the background colour, so the frame has no visible
        // edge.
        const host::TColorRef frame = selected ? colours.Highlight : colours.Background;
        canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
        canvas.Brush().SetColor(frame);
        canvas.FrameRect(rect);
        // A second frame one pixel further in makes the frame two pixels thick.
        canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
        // Drawn last, because the frame covers the same bottom row of pixels and would hide the
        // line.
        if (lineBelow)
            canvas.FillRectColor(colours.Text, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
    };
}

} // namespace

// The paste, open, picture, insert-file and language buttons are not in this list, although
// BuildBarDropDown adds entries to their menus too.
bool HasBuiltDropDown(int32_t command)
{
    return command == TableGalleryButton || command == ColumnsButton || command == UnderlineButton ||
           IsDateTimeButton(command) || GalleryKindOfButton(command) || command == FormatPainterButton;
}

// The three galleries return early and so skip both the stored menu and the shared placeholder at
// the end. For the other buttons the stored items must be loaded first, because several helpers
// place their entries relative to what is already there.
void BuildBarDropDown(platform::TMenu& menu, int32_t command, const TDropDownPlace& place)
{
    platform::TMenuItem& root = *menu.Items();
    if (command == TableGalleryButton) {
        BuildTableGallery(menu, TableGalleryFiles(model::Services().Platform().UserFolder() + u"Tableaux"),
                          place);
        return;
    }
    if (command == FormatPainterButton) {
        AddFormatPaletteEntries(root, place, panels::FormatPalette());
        return;
    }
    if (GalleryKindOfButton(command)) {
        AddListGallery(root, command, GetTargetDoc(), place);
        return;
    }
    const platform::TOptionsHolder& options = platform::GetOptionsHolder();
    // Without recently inserted files the insert-file button shows no stored items either.
    const bool stored = command != FileButton || !options.InsertDocs.Entries().empty();
    const std::string_view name = DropDownMenuName(command);
    if (stored && !name.empty()) {
        LoadMenuResource(menu, name);
        BindMenu(GetCommandManager(), root);
        RefreshMenu(GetCommandManager(), root, false);
    }
    if (command == PictureButton)
        AddRecentInserts(root, options.InsertPics.Entries());
    else if (command == FileButton)
        AddRecentInserts(root, options.InsertDocs.Entries());
    else if (command == PasteButton)
        AddClipboardHistory(root);
    else if (command == LanguageButton)
        FillLanguageHistory(root);
    else if (command == OpenButton)
        AddRecentDocuments(root);
    else if (command == ColumnsButton)
        AddColumnPresets(root, GetActiveDoc());
    else if (command == UnderlineButton)
        AddUnderlineKinds(root, GetActiveDoc());
    else if (IsDateTimeButton(command))
        AddDateTimeFormats(root, command, GetActiveDoc(), host::CurrentLocalTime());
    // A menu that got neither stored nor added items still shows one disabled line, which explains
    // why there is nothing to choose.
    if (root.GetCount() == 0)
        AddItem(root, command == FileButton ? u"(pas d'historique)" : u"(vide)", 0)->SetEnabled(false);
}

namespace {
constexpr int32_t HighlightButton = Id(TCommandId::Highlighting),
                  FontColourButton = Id(TCommandId::FontColourMode),
                  UnderlineColourButton = Id(TCommandId::UnderlineColour),
                  ShadingButton = Id(TCommandId::CellShading);
} // namespace

bool IsColourButton(int32_t command)
{
    return command == HighlightButton || command == FontColourButton || command == UnderlineColourButton ||
           command == ShadingButton;
}

// The colour to preselect in the palette. Underline takes it from the current character format of
// the target document; shading, and underline without a document, give the unset value.
uint32_t LastButtonColour(int32_t command)
{
    // The last highlight and font colours are kept with the options, shared with the colour hot
    // keys, and so come back at the next start.
    if (command == HighlightButton)
        return uint32_t(platform::GeneralOptions().HiliteCol);
    if (command == FontColourButton)
        return uint32_t(platform::GeneralOptions().FontCol);
    model::TDoc* doc = GetTargetDoc();
    if (command == UnderlineColourButton && doc)
        return uint32_t(doc->Select().CurrentCharFormat[model::CharAttr::UnderlineColor]);
    return platform::ColorPalUnset;
}

// Highlight and font colours are stored in the options before they are applied, so
// LastButtonColour returns them next time even if no document takes the colour. The interface
// refresh at the end runs for an unknown command as well.
void ApplyPaletteColour(int32_t command, uint32_t colour)
{
    TCommandManager& manager = GetCommandManager();
    switch (command) {
    case HighlightButton:
        platform::GeneralOptions().HiliteCol = int32_t(colour);
        ApplyCharacterAttribute(manager, command, model::CharAttr::Highlight, int32_t(colour));
        break;
    case FontColourButton:
        platform::GeneralOptions().FontCol = int32_t(colour);
        manager.ExecuteParam(TCommandId::FontColour, int32_t(colour));
        break;
    case UnderlineColourButton: {
        manager.ExecuteParam(TCommandId::UnderlineColourValue, int32_t(colour));
        const model::TDoc* doc = GetTargetDoc();
        // A colour alone would show nothing on text without an underline, so kind 1 is switched on
        // as well. This is left out while the format painter is the mouse tool.
        if (doc && manager.MouseTool() != TMouseTool::FormatPainter &&
            doc->Select().CurrentCharFormat[model::CharAttr::Underline] == 0)
            manager.ExecuteParam(TCommandId::UnderlineKind, 1);
        break;
    }
    case ShadingButton:
        manager.ExecuteParam(TCommandId::ParagraphShading, int32_t(colour));
        break;
    default:
        break;
    }
    RequestUIUpdate();
}

// Prepares the palette for one button and shows it at `at`. The selection handler refers to `form`
// and replaces the one set for the previous button, so the form has to outlive its palette's use.
void DropDownColourPalette(platform::TColorPalForm& form, int32_t command, host::TPoint at)
{
    platform::TColorPal& palette = form.Palette();
    // The automatic colour, or no highlight or shading.
    const bool automatic = command == FontColourButton || command == UnderlineColourButton;
    palette.Specials[0] = {uint32_t(model::AutoColor), automatic ? 0x000000u : 0xFFFFFFu,
                           automatic ? "Automatique" : "Aucun(e)", true};
    palette.Specials[1].Shown = false;
    palette.Color = LastButtonColour(command);
    palette.CommandKind = command == HighlightButton || command == FontColourButton ? command : 0;
    palette.OnSelect = [command, &form](platform::TComponent*) {
        // The colour is read before the form closes, so the choice does not depend on the
        // palette's state afterwards.
        const uint32_t chosen = form.Palette().Color;
        form.CloseUp();
        ApplyPaletteColour(command, chosen);
    };
    form.DropDownAt(at);
}

// Lays out one item per template, plus a last item that opens the editing command. The room around
// the button gives the rows, FitGalleryColumns decides how many templates stay, and the column
// breaks are set at the end, when the item indexes are final.
void BuildTableGallery(platform::TMenu& menu, const std::vector<std::u16string>& files,
                       const TDropDownPlace& place)
{
    platform::TMenuItem& root = *menu.Items();
    if (files.empty()) {
        AddItem(root, u"(vide)", 0)->SetEnabled(false);
        return;
    }
    const int32_t rows = MenuRowsPerColumn(place.ScreenBottom - place.ButtonBottom,
                                           place.ButtonTop - place.ScreenTop, MenuReserve, TableItemHeight);
    // The extra item counted here is the editing command; when everything fits, Kept is therefore
    // one more than the number of files, and the loop below stops at the files.
    const TGalleryColumns fit = FitGalleryColumns(files.size() + 1, rows, place.ScreenWidth, TableItemWidth);
    for (size_t i = 0; i < files.size() && i < fit.Kept; ++i) {
        const std::u16string path = files[i];
        const std::u16string name =
            host::Utf8ToUtf16(std::filesystem::path(host::Utf16ToUtf8(path)).stem().string());
        platform::TMenuItem* item = AddItem(root, Literal(name), -int32_t(i) - 1);
        // With 4 rows, the items at index 3 and 7 end their columns and get no line under them.
        DrawTableGalleryItem(*item, TableGalleryPreview(path, platform::MenuHooks().Colors().Background),
                             name, i + 1 < fit.Kept && fit.Rows > 0 && int32_t(i + 1) % fit.Rows != 0);
        item->OnClick = [path](platform::TMenuItem*) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                dispatcher->OpenDroppedFiles({path}, 1);
        };
    }
    // Both captions run the same command; "Plus..." tells the user that some templates were left
    // out.
    platform::TMenuItem* last = fit.More ? AddItem(root, u"Plus...", EditTableGallery)
                                         : AddItem(root, u"Modifier la tableauthèque...", EditTableGallery);
    last->SetDefault(true);
    // Only this item is bound to the commands, as the templates have click handlers of their own.
    BindMenu(GetCommandManager(), *last);
    BreakIntoColumns(root, fit.Rows);
}

void BreakIntoColumns(platform::TMenuItem& root, int32_t rows)
{
    // With 4 rows, items 4, 8, 12 and so on start new columns. A row count of 0 or less adds no
    // break, and testing it in the condition also keeps the loop from running forever.
    for (int32_t i = rows; rows > 0 && i < root.GetCount(); i += rows)
        root.GetItem(i)->SetBreak(platform::menubreak::BarColumn);
}

// Uses the larger of the two rooms, as the menu may open on either side of the button: with 700
// below, 100 above, a reserve of 6 and items 130 high, 694 / 130 gives 5 rows. The result stays
// between 1 and MaxRowsPerColumn.
int32_t MenuRowsPerColumn(int32_t roomBelow, int32_t roomAbove, int32_t reserve, int32_t itemHeight)
{
    if (itemHeight <= 0)
        return 1;
    return std::clamp((std::max(roomBelow, roomAbove) - reserve) / itemHeight, 1, MaxRowsPerColumn);
}

// Finds the fewest columns that hold the items, then evens out their length: 13 items at 12 rows
// need 2 columns, which become 7 rows each instead of 12 and 1. Zero items return the default
// result with nothing kept.
TGalleryColumns FitGalleryColumns(size_t items, int32_t rowsPerColumn, int32_t screenWidth,
                                  int32_t columnWidth)
{
    TGalleryColumns fit;
    rowsPerColumn = std::max(1, rowsPerColumn);
    fit.Kept = items;
    if (items == 0)
        return fit;
    fit.Columns = int32_t((items + size_t(rowsPerColumn) - 1) / size_t(rowsPerColumn));
    fit.Rows = int32_t((items + size_t(fit.Columns) - 1) / size_t(fit.Columns));
    // A column width of 0 or less means no limit on the columns; otherwise at least one is
    // allowed, even on a screen narrower than that.
    const int32_t fitting = columnWidth > 0 ? std::max(1, screenWidth / columnWidth) : fit.Columns;
    if (fit.Columns > fitting) {
        // Items leave from the end (the editing command first) until "Plus..." fills the last place.
        fit.Kept = size_t(fitting) * size_t(rowsPerColumn) - 1;
        // For example, 30 items at 5 rows need 6 columns; if only 4 fit, 4 * 5 - 1 = 19 items stay
        // and "Plus..." takes the twentieth place.
        fit.More = true;
        fit.Columns = fitting;
        fit.Rows = rowsPerColumn;
    }
    return fit;
}

// Searches the folder and its subfolders. A folder that is missing or cannot be opened sets
// `error`, so the loop does not start and the list is empty; an error while moving on ends the
// search with the files found so far.
std::vector<std::u16string> TableGalleryFiles(const std::u16string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::u16string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(host::Utf16ToUtf8(folder), fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // An error from these tests does not end the search: the increment that follows sets
        // `error` anew.
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        // Table templates are in the formats that keep tables whole: RTF, DOC and DOCX.
        const std::optional<model::DocFormat> format =
            model::FormatOfExtension(host::Utf8ToUtf16(it->path().extension().string()));
        // An extension with no known format gives an empty optional, which equals none of these
        // and is skipped.
        if (format == model::DocFormat::Rtf || format == model::DocFormat::Doc ||
            format == model::DocFormat::Docx)
            files.push_back(host::Utf8ToUtf16(it->path().string()));
    }
    // Directory iteration has no defined order, so sorting by whole path keeps the gallery's order
    // the same each time.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace shell
