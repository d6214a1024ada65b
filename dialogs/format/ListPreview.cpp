/*
 * Draws a thumbnail of a list: sample labels with grey bars standing for the text beside and below
 * them. GetLevelTextFormat and GetLevelLabelFormat merge the formats that apply to a level, LookOf
 * turns the result into concrete font, colour and picture values, and Layout measures these into
 * items with pixel rectangles. DrawListPreview paints those items on an off-screen bitmap and
 * copies it to the target, while LayoutListPreview returns the same items without drawing. Both go
 * through Layout, so geometry given to callers and geometry drawn follow the same rules.
 */
#include "dialogs/format/ListPreview.h"

#include "editing/lists/Lists.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/fonts/SymbolEncoding.h"
#include "host/locale/CaseMap.h"
#include "model/Colors.h"
#include "model/Handles.h"
#include "model/PictureServices.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/Units.h"

#include <algorithm>
#include <array>

namespace dialogs {

namespace {

constexpr int32_t Margin = 7;
// Label text is drawn no larger than this, whatever its real size. Picture bullets are not capped
// here but by the `fit` box given to GetPictureBulletSize.
constexpr int32_t LabelCapHalfPoints = 36; // 18 pt
constexpr uint32_t BarGrey = 0x00C0C0C0, BarBlack = 0;
// Indexed by the list's kind, for the "D" of a default format.
constexpr std::array<uint32_t, 3> MarkColors = {0x000000FF, 0x00008000, 0x00FF0000};
constexpr char16_t BaseFont[] = u"Arial";
/// The face that shows the characters a symbol font's codes stand for.
constexpr char16_t SymbolFallbackFont[] = u"DejaVu Sans";

bool IsOn(int32_t value)
{
    // Unset is ruled out by name, so that an attribute nobody gave never counts as on.
    return value != model::Unset && value != 0;
}

uint32_t TextColor()
{
    return model::ColorManager().ActivePalette().Color(model::ColorEntry::AutoText) & 0x00FFFFFF;
}

/// An indent in pixels; an unset one counts 0.
int32_t PixelsOfTwips(int16_t twips)
{
    return twips == model::UnsetWord ? 0 : model::TwipsToPixels(twips);
}

/// The pixel height of a font of `halfPoints`.
int32_t FontPixels(int32_t halfPoints)
{
    // Only the magnitude is wanted, as a font height may carry a sign.
    return std::abs(model::HalfPointsToFontHeight(halfPoints));
}

// A level's format with the gaps filled: the font is never empty and the size is above zero once
// LookOf has made it. `Format` stays beside the resolved fields because ShownLabel still needs the
// capitals attributes. `Picture` points to the level's own shape and is not owned; when it is set
// it replaces the label text, and only then does `PicturePixels` hold a computed size.
struct TLevelLook {
    model::TCharFormat Format{};
    std::u16string Font;
    int32_t HalfPoints = 20;
    bool Bold = false, Italic = false;
    uint32_t Color = 0;
    model::TShape* Picture = nullptr;
    host::TSize PicturePixels{};
};

// Resolves in two steps, text format first and then the label's, since the label inherits from the
// text what it does not set itself. `fit` bounds a picture bullet only.
TLevelLook LookOf(const model::TAutoList& list, int32_t level, model::TDoc* doc,
                  const TListPreviewOptions* options, host::TSize fit)
{
    TLevelLook look;
    const model::TCharFormat text = GetLevelTextFormat(list, level, doc, options);
    look.Format = GetLevelLabelFormat(list, level, text);
    const int32_t font = look.Format[model::CharAttr::Font];
    if (font != model::Unset && font != 0)
        look.Font = model::FontNameOf(model::TFontHandle(uint32_t(font)));
    if (look.Font.empty())
        look.Font = BaseFont;
    // An unset, zero or negative size becomes 20 half-points, that is 10 pt, so later measurements
    // have a usable font.
    const int32_t size = look.Format[model::CharAttr::Size];
    look.HalfPoints = size == model::Unset || size <= 0 ? 20 : size;
    look.Bold = IsOn(look.Format[model::CharAttr::Bold]);
    look.Italic = IsOn(look.Format[model::CharAttr::Italic]);
    const int32_t color = look.Format[model::CharAttr::Color];
    look.Color =
        color == model::Unset || color == model::AutoColor ? TextColor() : uint32_t(color) & 0x00FFFFFF;
    // A simple list has its one format at level 0, whichever level was asked for.
    const model::TListLevel& own = list.Level(list.IsSimple() ? 0 : level);
    // A picture counts only while the number format is a bullet; a numbered level that still holds
    // a picture shows its number. DrawListPreview makes the same test and must stay in step with
    // it.
    if (own.PictureBullet && model::IsBulletFormat(own.NumberFormat)) {
        look.Picture = own.PictureBullet;
        look.PicturePixels =
            GetPictureBulletSize(own.PictureBullet->Picture().GetPixelSize(), look.HalfPoints, fit);
    }
    return look;
}

/// The label as it shows: symbol fonts' codes become the characters they stand for.
std::u16string ShownLabel(const model::TAutoList& list, int32_t level, int32_t item, TLevelLook& look)
{
    std::u16string text = editing::ListLabelSample(list, level, item, model::FrenchFrance);
    if (host::TSymbolCharMap map = host::SymbolCharMapFor(look.Font)) {
        std::u16string shown;
        for (const char16_t c : text) {
            const char32_t mapped = map(c);
            // Codes without a counterpart, or whose character does not fit in one UTF-16 unit, are
            // dropped from the label.
            if (mapped > 0 && mapped < 0x10000)
                shown += char16_t(mapped);
        }
        text = shown;
        // Changes the caller's look, so the label font has to be selected after this call, and
        // callers pass a copy: a shared look would lose its symbol font and the next label would
        // not be mapped.
        look.Font = SymbolFallbackFont;
    }
    // Small capitals are shown as full capitals of the same size.
    if (IsOn(look.Format[model::CharAttr::AllCaps]) || IsOn(look.Format[model::CharAttr::SmallCaps]))
        for (char16_t& c : text)
            c = host::ToUpperChar(c);
    return text;
}

/// The last fonts the previews drew with stay referenced, so that their faces are not made again for
/// every drawing: making a face costs more than drawing a whole preview. Never freed, as the font
/// cache they refer to is not.
void KeepFont(const graphics::TFont& font)
{
    static auto* kept = new std::array<graphics::TFont, 8>;
    static size_t next = 0;
    for (const graphics::TFont& k : *kept)
        if (k.Node() == font.Node())
            return;
    (*kept)[next].Assign(font);
    // The slots are reused in turn, so a ninth distinct font replaces the oldest one stored. A
    // font found above keeps its slot and does not become newer by being used.
    next = (next + 1) % kept->size();
}

// Used for measuring in Layout and for painting in DrawListPreview, so the size cap applies
// equally to both and the text matches its rectangle.
void SelectLabelFont(graphics::TCanvas& canvas, const TLevelLook& look)
{
    canvas.Font().SetNameW(look.Font);
    canvas.Font().SetHeight(model::HalfPointsToFontHeight(std::min(look.HalfPoints, LabelCapHalfPoints)));
    canvas.Font().SetStyle(uint8_t((look.Bold ? graphics::fontstyle::Bold : 0) |
                                   (look.Italic ? graphics::fontstyle::Italic : 0)));
    KeepFont(canvas.Font());
}

void SelectFont(graphics::TCanvas& canvas, std::u16string_view name, int32_t halfPoints, uint8_t style = 0)
{
    canvas.Font().SetNameW(name);
    canvas.Font().SetHeight(model::HalfPointsToFontHeight(halfPoints));
    canvas.Font().SetStyle(style);
    KeepFont(canvas.Font());
}

// Joins the names tied to one level in their stored order: "A" and "B" both at level 2 give "A,
// B". The result is empty without options or when names are switched off.
std::u16string StyleNamesOf(const TListPreviewOptions* options, int32_t level)
{
    std::u16string names;
    if (!options || options->NoStyleNames)
        return names;
    for (const auto& [name, at] : options->StyleNames) {
        if (at != level)
            continue;
        if (!names.empty())
            names += u", ";
        names += name;
    }
    return names;
}

/// The whole layout, measured on `canvas`.
std::vector<TListPreviewItem> Layout(graphics::TCanvas& canvas, const host::TSize& size,
                                     const TListPreviewRequest& request)
{
    std::vector<TListPreviewItem> items;
    if (request.Layout)
        *request.Layout = {};
    const model::TAutoList* list = request.SeveralLists ? nullptr : request.List;
    if (!list)
        return items;
    const bool simple = list->IsSimple();
    const int32_t levels = simple ? 1 : 9;
    const bool oneBullet = (request.Flags & ListPreviewFlag::OneBullet) != 0;
    // A lone bullet may fill nine tenths of the preview; in rows a picture is held to 60 by 60
    // pixels.
    const host::TSize fit = oneBullet ? host::TSize{size.Cx * 9 / 10, size.Cy * 9 / 10} : host::TSize{60, 60};

    std::array<TLevelLook, 9> looks;
    SelectFont(canvas, BaseFont, 20);
    int32_t lineHeight = canvas.TextHeight();
    // All levels share one line height, the tallest of them, even when only some are shown. Rows
    // therefore keep their spacing when the current level changes.
    for (int32_t l = 0; l < levels; ++l) {
        looks[size_t(l)] = LookOf(*list, l, request.Doc, request.Options, fit);
        SelectLabelFont(canvas, looks[size_t(l)]);
        lineHeight = std::max(lineHeight, canvas.TextHeight());
        if (looks[size_t(l)].Picture)
            lineHeight = std::max(lineHeight, looks[size_t(l)].PicturePixels.Cy);
    }
    // Keeps the divisor below from being zero.
    lineHeight = std::max(lineHeight, 1);

    bool cramped = false;
    int32_t count = request.Items;
    if (count == AutoPreviewItems) {
        // An item takes two lines, one for the label and one for the following text. With a height
        // of 200 and lines of 16, (200 - 14) / 32 gives 5 items.
        const int32_t quotient = (size.Cy - 2 * Margin) / (2 * lineHeight);
        // Set when fewer than two items fit. Two are still laid out then, and the second may run
        // past the bottom edge.
        cramped = quotient <= 1;
        count = std::clamp(quotient, 2, 9);
    }
    // Also bounds a count given by the caller, which protects the division by `count` below and
    // the nine levels.
    count = std::clamp(count, 1, 9);
    // Spare height is shared among the half rows. Continuing with 200, 16 and 5 items: (200 - 160
    // - 14) / 10 is 2, so 1 pixel goes above and 1 below, and a half row is 18. A spare of 1 goes
    // wholly below.
    const int32_t spare = std::max(0, (size.Cy - 2 * lineHeight * count - 2 * Margin) / (2 * count));
    const int32_t above = spare < 2 ? 0 : spare / 2;
    const int32_t below = spare - above;
    const int32_t halfRow = below + lineHeight + above;

    int32_t first = 0;
    const int32_t current = request.CurrentLevel;
    const bool hasCurrent = current != NoPreviewLevel && current >= 0 && current <= 8;
    // The window of levels is centred on the current one and stopped at the last level: with 5
    // items, level 3 shows 1 to 5 and level 6 shows 4 to 8. When cramped, the current level comes
    // first, as the second item may be cut off.
    if (!simple && hasCurrent && current > 0)
        first = cramped ? current : std::min(std::max(0, current - count / 2), 9 - count);
    const int32_t last = std::min(first + count - 1, 8);

    const bool names = request.Options && !request.Options->NoStyleNames;
    // Each item's geometry.
    for (int32_t i = first; i <= last; ++i) {
        // In a simple list the rows are successive items of level 0; in a multilevel one each row
        // is a level of its own.
        const int32_t u = simple ? 0 : i;
        // A copy, because ShownLabel may replace the font in it.
        TLevelLook look = looks[size_t(u)];
        const model::TListLevel& level = list->Level(u);
        TListPreviewItem item;
        item.Level = u;
        item.Label = look.Picture ? std::u16string() : ShownLabel(*list, u, i, look);
        item.Font = look.Font;
        item.LabelColor = look.Color;
        item.HalfPoints = look.HalfPoints;
        item.Bold = look.Bold;
        item.Italic = look.Italic;
        item.CurrentLevel = !simple && hasCurrent && u == current;
        // Indents are drawn at a fifth of their size. The first-line indent is relative to the
        // left one and negative for a hanging label: if the two come to 48 and -24 pixels, the
        // text starts at 48 / 5 + 7 = 16 and the label at 16 - 4 = 12.
        const int32_t textStart = PixelsOfTwips(level.LevelParFormat.LeftIndent) / 5 + Margin;
        const int32_t labelStart = textStart + PixelsOfTwips(level.LevelParFormat.FirstIndent) / 5;
        SelectLabelFont(canvas, look);
        const host::TSize labelSize = look.Picture
                                          ? look.PicturePixels
                                          : host::TSize{canvas.TextWidthW(item.Label), canvas.TextHeight()};
        // With half rows of 18, the second item's top is 7 + 36 = 43, its label line is centred on
        // 52 and its text line on 70.
        const int32_t top = Margin + (i - first) * 2 * halfRow;
        const int32_t lineMiddle = top + halfRow / 2;
        // The bullet is centred and the loop ends after one item. Its bars are left unset, which
        // DrawListPreview recognises by equal top and bottom.
        if (oneBullet) {
            const int32_t left = (size.Cx - labelSize.Cx) / 2, labelTop = (size.Cy - labelSize.Cy) / 2;
            item.LabelRect = {left, labelTop, left + labelSize.Cx, labelTop + labelSize.Cy};
            items.push_back(std::move(item));
            break;
        }
        item.LabelRect = {labelStart, lineMiddle - labelSize.Cy / 2, labelStart + labelSize.Cx,
                          lineMiddle - labelSize.Cy / 2 + labelSize.Cy};
        const int32_t barLeft =
            item.LabelRect.Right + (level.Follower == model::ListFollower::Nothing ? 0 : Margin);
        item.Bar = {barLeft, lineMiddle - 1, size.Cx - Margin, lineMiddle + 2};
        const int32_t secondMiddle = lineMiddle + halfRow;
        item.TextBar = {textStart, secondMiddle - 1, size.Cx - Margin, secondMiddle + 2};
        items.push_back(std::move(item));
    }

    // The record describes the whole list, not just the rows shown: the width is the widest need
    // over all its levels.
    if (request.Layout) {
        TListLayoutRecord& record = *request.Layout;
        int32_t width = 0;
        for (int32_t l = 0; l < levels; ++l) {
            TLevelLook look = looks[size_t(l)];
            const model::TListLevel& level = list->Level(l);
            const int32_t textStart = PixelsOfTwips(level.LevelParFormat.LeftIndent) / 5 + Margin;
            const int32_t labelStart = textStart + PixelsOfTwips(level.LevelParFormat.FirstIndent) / 5;
            int32_t labelWidth = look.PicturePixels.Cx;
            if (!look.Picture) {
                const std::u16string label = ShownLabel(*list, l, 0, look);
                SelectLabelFont(canvas, look);
                labelWidth = canvas.TextWidthW(label);
            }
            int32_t need = labelStart + 2 * Margin + labelWidth;
            const std::u16string styleNames = StyleNamesOf(request.Options, l);
            if (names && !styleNames.empty()) {
                SelectFont(canvas, BaseFont, 16);
                // The 8 pixels are the gaps DrawListPreview leaves around the names, 5 before and
                // 3 after.
                need += canvas.TextWidthW(styleNames) + 8;
            }
            width = std::max(width, need);
        }
        const int32_t all = simple ? std::max(count, 2) : 9;
        // A multilevel list counts as cut as soon as fewer than nine levels are shown, even if the
        // width suffices.
        record.Cut = size.Cx < width || cramped || (!simple && count < 9);
        record.NeededWidth = width + (record.Cut ? 20 : 0);
        // With half rows of 18, nine levels need 14 + 9 * 36 = 338 pixels; if the first one shown
        // is level 4, its offset in that height is 4 * 36 = 144.
        record.NeededHeight = 2 * Margin + all * 2 * halfRow;
        record.FirstItemOffset = first * 2 * halfRow;
    }
    return items;
}

// Paints nothing when the picture is not loaded or the canvas has no device context; the label's
// place then stays blank.
void PaintPicture(graphics::TCanvas& canvas, model::TShape& shape, const host::TRect& rect)
{
    model::TLoadedPicture* picture = shape.Picture().Loaded();
    host::TDeviceContext* dc = canvas.Handle();
    if (picture && dc)
        picture->Paint(*dc, rect, false);
}

} // namespace

// Starts from the default format and lays one source over it: the first style tied to the level
// that can be found, otherwise the document's first matching paragraph. Attributes the source
// leaves unset keep their default.
model::TCharFormat GetLevelTextFormat(const model::TAutoList& list, int32_t level, model::TDoc* doc,
                                      const TListPreviewOptions* options)
{
    model::TCharFormat format = model::DefaultCharFormatRef();
    // Paragraphs are matched by handle against `options->List` when it is given, which may be
    // another object than the `list` being previewed.
    const model::TAutoList* owner = options && options->List ? options->List : &list;
    // A style tied to the level gives its own format.
    if (options) {
        for (const auto& [name, at] : options->StyleNames) {
            if (at != level)
                continue;
            const model::TStyleList* styles = options->Style ? options->Style->Owner
                                              : doc          ? &doc->Styles()
                                                             : nullptr;
            const model::TStyle* style = nullptr;
            // The style in the options is compared first, by either name, so its own object is
            // used rather than the one the style list would give. Other names are searched as
            // display names, then as internal names.
            if (options->Style && (options->Style->DisplayName == name || options->Style->Name == name))
                style = options->Style;
            else if (styles) {
                int32_t index = styles->IndexOfDisplayName(name);
                if (index < 0)
                    index = styles->IndexOfName(name);
                style = styles->Find(index);
            }
            // A name that leads to no style is passed over and the next one for the level is
            // tried.
            if (style) {
                model::TCharFormat resolved;
                style->ResolveFormat(&resolved, nullptr, 0);
                for (int a = 0; a < model::CharAttr::Count; ++a)
                    if (resolved[a] != model::Unset)
                        format[a] = resolved[a];
                return format;
            }
        }
    }
    if (!doc)
        return format;
    // The format at the end of the first paragraph of the list (at the level of a multilevel one).
    for (int32_t p = 0; p < doc->ParagraphCount(); ++p) {
        const model::TParFormat& par = doc->Paragraph(p)->Format();
        if (model::ListOf(par) != owner->Handle())
            continue;
        // A simple list accepts a paragraph at any list level.
        if (!owner->IsSimple() && par.ListLevel != level)
            continue;
        model::TCharFormat end;
        doc->CharFormatInParagraph(p, doc->Paragraph(p)->Length(), end);
        for (int a = 0; a < model::CharAttr::Count; ++a)
            if (end[a] != model::Unset)
                format[a] = end[a];
        break;
    }
    return format;
}

// What the level sets itself wins; the rest comes from `text`, except that a bullet takes 0 for
// the attributes listed below. Beside bold text, a number with no bold setting turns bold while a
// bullet stays plain; both still inherit size and colour.
model::TCharFormat GetLevelLabelFormat(const model::TAutoList& list, int32_t level,
                                       const model::TCharFormat& text)
{
    const model::TListLevel& own = list.Level(list.IsSimple() ? 0 : std::clamp(level, 0, 8));
    model::TCharFormat format = own.NumberCharFormat;
    const bool bullet = model::IsBulletFormat(own.NumberFormat);
    for (int a = 0; a < model::CharAttr::Count; ++a) {
        if (format[a] != model::Unset)
            continue;
        switch (a) {
        case model::CharAttr::Bold:
        case model::CharAttr::Italic:
        case model::CharAttr::Strike:
        case model::CharAttr::DoubleStrike:
        case model::CharAttr::SmallCaps:
        case model::CharAttr::AllCaps:
        case model::CharAttr::VerticalPosition:
        case model::CharAttr::Spacing:
        case model::CharAttr::KerningThreshold:
            format[a] = bullet ? 0 : text[a];
            break;
        default:
            format[a] = text[a];
        }
    }
    return format;
}

// The height is 85 % of the label font's pixel height and the width follows the picture's
// proportions. For a 200 by 100 picture and a 20 pixel font this gives 34 by 17; a `fit` 30 wide
// reduces it to 30 by 15. A picture without height is taken as square, and neither side goes below
// 2 pixels.
host::TSize GetPictureBulletSize(host::TSize picture, int32_t labelHalfPoints, host::TSize fit)
{
    int64_t height = int64_t(FontPixels(labelHalfPoints)) * 85 / 100;
    int64_t width = picture.Cy > 0 ? int64_t(picture.Cx) * height / picture.Cy : height;
    fit.Cx = std::max(fit.Cx, 2);
    fit.Cy = std::max(fit.Cy, 2);
    if (width > fit.Cx) {
        height = height * fit.Cx / std::max<int64_t>(width, 1);
        width = fit.Cx;
    }
    // Tested after the width, on the height already reduced, so a picture too large both ways ends
    // up inside the box.
    if (height > fit.Cy) {
        width = width * fit.Cy / std::max<int64_t>(height, 1);
        height = fit.Cy;
    }
    return {int32_t(std::max<int64_t>(width, 2)), int32_t(std::max<int64_t>(height, 2))};
}

std::vector<TListPreviewItem> LayoutListPreview(const host::TSize& size, const TListPreviewRequest& request)
{
    // The bitmap only supplies a canvas to measure text on, hence a single pixel; nothing is drawn
    // on it.
    graphics::TBitmap scratch;
    scratch.SetSize(1, 1);
    return Layout(scratch.Canvas(), size, request);
}

void DrawListPreview(graphics::TCanvas& canvas, const host::TRect& rect, const TListPreviewRequest& request)
{
    // An empty rectangle still gives a bitmap of at least 1 by 1.
    const host::TSize size{std::max(rect.Width(), 1), std::max(rect.Height(), 1)};
    graphics::TBitmap bitmap;
    bitmap.SetPixelFormat(graphics::TPixelFormat::Bit32);
    bitmap.SetSize(size.Cx, size.Cy);
    graphics::TCanvas& off = bitmap.Canvas();
    off.Brush().SetStyle(graphics::TBrushStyle::Solid);
    off.Brush().SetColor(request.Background);
    off.FillRect({0, 0, size.Cx, size.Cy});
    off.Brush().SetStyle(graphics::TBrushStyle::Clear);

    const model::TAutoList* list = request.SeveralLists ? nullptr : request.List;
    if (!list) {
        // Layout is not called on this path, so the caller's record has to be cleared here.
        if (request.Layout)
            *request.Layout = {};
        SelectFont(off, BaseFont, 20);
        off.Font().SetColor(TextColor());
        const std::u16string text = request.SeveralLists ? u"Aucun(e)" : u"(aucune liste)";
        off.TextOutW((size.Cx - off.TextWidthW(text)) / 2, (size.Cy - off.TextHeight()) / 2, text);
    } else {
        const std::vector<TListPreviewItem> items = Layout(off, size, request);
        const bool names = request.Options && !request.Options->NoStyleNames;
        for (const TListPreviewItem& item : items) {
            const model::TListLevel& level = list->Level(item.Level);
            if (level.PictureBullet && model::IsBulletFormat(level.NumberFormat)) {
                PaintPicture(off, *level.PictureBullet, item.LabelRect);
            } else {
                // Rebuilt from the item, whose label and font have already been through
                // ShownLabel; mapping the symbols a second time would spoil them.
                TLevelLook look;
                look.Font = item.Font;
                look.HalfPoints = item.HalfPoints;
                look.Bold = item.Bold;
                look.Italic = item.Italic;
                SelectLabelFont(off, look);
                off.Font().SetColor(item.LabelColor);
                off.Brush().SetStyle(graphics::TBrushStyle::Clear);
                off.TextOutW(item.LabelRect.Left, item.LabelRect.Top, item.Label);
            }
            if (item.Bar.Top == item.Bar.Bottom)
                continue; // one bullet
            const uint32_t barColor = item.CurrentLevel ? BarBlack : BarGrey;
            host::TRect bar = item.Bar;
            const std::u16string styleNames =
                names ? StyleNamesOf(request.Options, item.Level) : std::u16string();
            if (!styleNames.empty()) {
                SelectFont(off, BaseFont, 16);
                off.Font().SetColor(BarGrey);
                off.Brush().SetStyle(graphics::TBrushStyle::Clear);
                const int32_t x = bar.Left + 5;
                off.TextOutW(x, (bar.Top + bar.Bottom) / 2 - off.TextHeight() / 2, styleNames);
                // The bar gives way to the names and resumes 3 pixels after them. If they reach
                // the right margin, no bar is left and the test below skips it.
                bar.Left = x + off.TextWidthW(styleNames) + 3;
            }
            if (bar.Right > bar.Left)
                off.FillRectColor(barColor, bar);
            if (item.TextBar.Right > item.TextBar.Left)
                off.FillRectColor(BarGrey, item.TextBar);
        }
        // Drawn after the items so that the mark stays on top of any bar or label in the corner.
        if (request.Flags & ListPreviewFlag::DefaultMark) {
            SelectFont(off, u"Times New Roman", size.Cy < 120 ? 14 : 16, graphics::fontstyle::Bold);
            off.Font().SetColor(MarkColors[size_t(std::clamp(int32_t(list->GetKind()), 0, 2))]);
            off.Brush().SetStyle(graphics::TBrushStyle::Clear);
            off.TextOutW(size.Cx - 3 - off.TextWidthW(u"D"), 1, u"D");
        }
    }
    canvas.CopyRect(rect, off, {0, 0, size.Cx, size.Cy});
}

} // namespace dialogs
