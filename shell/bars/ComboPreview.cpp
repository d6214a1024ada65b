// The previews of the style, font and size boxes of the command bars.

#include "shell/bars/ComboPreview.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/locale/Language.h"
#include "layout/FontManager.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/ui/ControlHelpers.h"
#include "shell/bars/BarComboBoxes.h"
#include "shell/bars/ComboValues.h"
#include "shell/commands/TCommandManager.h"
#include "shell/hotkeys/THotKeyManager.h"

#include <algorithm>
#include <string>

namespace shell {

namespace {

/// The room around the sample's text, and its left inset.
constexpr int32_t PreviewRoom = 20, PreviewTextInset = 10;
/// The hot-key lists of font names and font sizes.
constexpr int32_t FontKeys = 0, SizeKeys = 1;

/// " (Ctrl+1)" for a code, empty for none.
std::u16string KeySuffix(uint32_t code)
{
    if (code == 0)
        return {};
    return u" (" + host::Utf8ToUtf16(HotKeyToText(code)) + u")";
}

/// The hot key of a value in one of the value lists ("value\tcode" lines); 0 for none.
uint32_t ValueHotKey(int32_t list, std::u16string_view value)
{
    // The lines hold UTF-8, so the value is converted before it is compared. The comparison covers
    // everything before the tab, so "1" does not match a line that starts with "10", and
    // differences in case count.
    const std::string wanted = host::Utf16ToUtf8(value);
    for (const std::string& line : GetHotKeyManager().ComplexHotKeys(list)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(0, tab, wanted) != 0)
            continue;
        // stoul throws when no number follows the tab or when it is too large; caught here, that
        // costs only the suffix and not the whole preview. The first line that matches ends the
        // search either way.
        try {
            return uint32_t(std::stoul(line.substr(tab + 1)));
        } catch (...) {
            return 0; // a damaged line names no key
        }
    }
    return 0;
}

// The name of a font handle, with 0 and Unset both standing for the default format font. Without a
// font manager the handle is passed on unchanged.
std::u16string FontNameOf(int32_t font)
{
    if (font == 0 || font == model::Unset)
        if (const layout::TFontManager* fonts = layout::TFontManager::Instance())
            font = int32_t(uint32_t(fonts->DefaultFormatFont()));
    return model::FontNameOf(model::TFontHandle(uint32_t(font)));
}

/// Bold, italic and underline of a format (unset or mixed counts as off).
void TakeStyle(TComboPreviewSample& sample, const model::TCharFormat& format)
{
    auto on = [&format](int attr) {
        return format[attr] != model::Unset && format[attr] != 0;
    };
    sample.Bold = on(model::CharAttr::Bold);
    sample.Italic = on(model::CharAttr::Italic);
    sample.Underline = on(model::CharAttr::Underline);
}

/// The selection's size in half points, 0 when mixed or unknown.
int32_t SelectionHalfPoints(const model::TDoc* doc)
{
    // The 0 given for no document or a mixed size lets the font box's sample fall back to
    // FontPreviewPoints through std::max.
    if (!doc)
        return 0;
    const int32_t size = doc->Select().CurrentCharFormat[model::CharAttr::Size];
    return size == model::Unset ? 0 : size;
}

// Limits the text in UTF-16 units. It runs after the hot-key suffix is appended, so the suffix
// counts towards the 256 and is the first part to go.
void Cut(std::u16string& text)
{
    if (text.size() > MaxPreviewCharacters)
        text.resize(MaxPreviewCharacters);
}

// Measuring and painting both set the font here, so that the window's size matches the text drawn
// in it. An empty font name leaves the canvas's own font name in place.
void SetUp(graphics::TCanvas& canvas, const TComboPreviewSample& sample)
{
    graphics::TFont& font = canvas.Font();
    if (!sample.Font.empty())
        font.SetNameW(sample.Font);
    font.SetSize(sample.Points);
    font.SetStyle(uint8_t((sample.Bold ? graphics::fontstyle::Bold : 0) |
                          (sample.Italic ? graphics::fontstyle::Italic : 0) |
                          (sample.Underline ? graphics::fontstyle::Underline : 0)));
}

} // namespace

// Builds the sample by the kind of box. Each early return leaves Text empty, for which
// MeasureComboPreview gives an empty size and PaintComboPreview draws nothing. A document is
// required for styles only; font and size samples do without one and then stay plain.
TComboPreviewSample ComboPreviewSample(int32_t command, std::u16string_view value, int32_t halfPoints,
                                       const model::TDoc* doc)
{
    TComboPreviewSample sample;
    if (value.empty())
        return sample;
    switch (BarComboKind(command)) {
    case TBarComboKind::Style: {
        if (!doc)
            return sample;
        // The value may be a name still being typed, so a style that is not found simply has no
        // preview.
        const int32_t index = doc->Styles().Find(value);
        if (index < 0)
            return sample;
        const model::TStyle& style = doc->Styles().At(index);
        model::TCharFormat format;
        style.ResolveFormat(&format, nullptr, 0);
        sample.Text = std::u16string(value) + KeySuffix(style.HotKey);
        sample.Font = FontNameOf(format[model::CharAttr::Font]);
        const int32_t size = format[model::CharAttr::Size];
        // The limits apply in half points, before the division: 2 to 144 becomes 1 to 72 points.
        // An unset size counts as 24, thus 12 points, and an odd size loses its half: 21 gives 10.
        sample.Points = std::clamp(size == model::Unset ? 24 : size, 2, 2 * MaxSizePreviewPoints) / 2;
        TakeStyle(sample, format);
        break;
    }
    case TBarComboKind::Font:
        if (!host::MatchFont(value, 400, false).FamilyFound) {
            // The interface font says the name is unknown; the name itself is shown as typed.
            sample.Text = u"La police \"" + std::u16string(value) + u"\" est indisponible sur ce système";
            // Font stays empty here, which makes SetUp keep the canvas's own font for the message.
            sample.Points = FontPreviewPoints;
            break;
        }
        sample.Text = std::u16string(value) + KeySuffix(ValueHotKey(FontKeys, value));
        sample.Font = std::u16string(value);
        // The selection can only enlarge the sample: 48 half points give 24 points, while 20 give
        // 10 and are raised to 14. There is no upper limit here; ComboPreviewSize bounds the
        // window instead.
        sample.Points = std::max(FontPreviewPoints, SelectionHalfPoints(doc) / 2);
        if (doc)
            TakeStyle(sample, doc->Select().CurrentCharFormat);
        break;
    case TBarComboKind::Size: {
        // A positive halfPoints is taken as it is; otherwise the text is read by the same rules as
        // a typed size, and text that is no valid size gives no preview.
        int32_t size = halfPoints;
        if (size <= 0) {
            const TComboValue typed =
                ReadTypedFontSize(host::Utf16ToUtf8(value), char(host::DecimalSeparator()));
            if (!typed.Valid)
                return sample;
            size = typed.Value;
        }
        sample.Text = std::u16string(value) + KeySuffix(ValueHotKey(SizeKeys, value));
        // Without a document the handle 0 makes FontNameOf choose the default font.
        sample.Font = FontNameOf(doc ? doc->Select().CurrentCharFormat[model::CharAttr::Font] : 0);
        // Only the drawn size is limited, not the text: an item of 200 points arrives as 400 half
        // points, still reads "200" and is drawn at 72.
        sample.Points = std::clamp(size / 2, 1, MaxSizePreviewPoints);
        if (doc)
            TakeStyle(sample, doc->Select().CurrentCharFormat);
        break;
    }
    default:
        break;
    }
    Cut(sample.Text);
    return sample;
}

// An empty text gives an empty size, without the added room. On a screen of 1920 × 1080 a text of
// 300 × 40 gives 320 × 60, and one 400 high is held to 360. The inner std::max keeps the limits at
// 20 or more even when the screen's size comes as zero.
host::TSize ComboPreviewSize(host::TSize text, const host::TRect& screen)
{
    if (text.Cx <= 0 || text.Cy <= 0)
        return {};
    return {std::min(text.Cx + PreviewRoom, std::max(screen.Width(), PreviewRoom)),
            std::min(text.Cy + PreviewRoom, std::max(screen.Height() / 3, PreviewRoom))};
}

// Leaves the sample's font set on the canvas, so the caller should pass one whose font it does not
// need afterwards.
host::TSize MeasureComboPreview(graphics::TCanvas& canvas, const TComboPreviewSample& sample)
{
    if (sample.Text.empty())
        return {};
    SetUp(canvas, sample);
    return {canvas.TextWidthW(sample.Text), canvas.TextHeight()};
}

void PaintComboPreview(graphics::TCanvas& canvas, const host::TRect& rect, const TComboPreviewSample& sample)
{
    if (sample.Text.empty())
        return;
    SetUp(canvas, sample);
    // With a clear brush the text is drawn without filling the background behind it.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // A text wider than the room left on the screen ends with an ellipsis.
    const std::u16string shown = canvas.TruncateText(sample.Text, rect.Width() - PreviewRoom);
    // The width passed to TruncateText was reduced by 20, which leaves 10 pixels on the right to
    // match the inset on the left.
    canvas.TextRect(rect, rect.Left + PreviewTextInset, canvas.CenteredTextTop(rect), shown);
}

// Read each time a preview is measured, so a change also reaches boxes that already have their
// preview window.
static bool g_previewsOn = true;

void SetComboPreviewsOn(bool on)
{
    g_previewsOn = on;
}

bool ComboPreviewsOn()
{
    return g_previewsOn;
}

// The callbacks hold the box by reference, which is sound because the box owns the hint that holds
// them. The sample is built anew for each measuring and each painting, so it follows the target
// document and its selection at that moment.
void AttachComboPreview(platform::TAdvComboBox& box, int32_t command)
{
    const TBarComboKind kind = BarComboKind(command);
    if (kind != TBarComboKind::Style && kind != TBarComboKind::Font && kind != TBarComboKind::Size)
        return;
    // The item's text, or what was typed when no item is highlighted; a size item gives its size.
    auto sampleOf = [&box, command](int32_t item) {
        const bool listed = item >= 0 && item < box.Items().Count();
        const std::u16string value = listed ? box.Items().GetW(item) : box.GetWideCaption();
        int32_t halfPoints = 0;
        // An item that cannot be read leaves 0 here; ComboPreviewSample then tries the text once
        // more and returns an empty sample.
        if (listed && BarComboKind(command) == TBarComboKind::Size)
            halfPoints = ReadTypedFontSize(host::Utf16ToUtf8(value), char(host::DecimalSeparator())).Value;
        return ComboPreviewSample(command, value, halfPoints, GetTargetDoc());
    };
    auto* hint = new platform::TComboBoxHint(
        &box,
        [sampleOf](platform::TComboBoxHint* sender, int32_t item, void*) {
            PaintComboPreview(sender->Canvas(), sender->GetClientRect(), sampleOf(item));
        },
        nullptr, 0, 0);
    hint->OnMeasure = [sampleOf](int32_t item) -> host::TSize {
        // No preview while customising: the box lists only its command's name.
        if (!g_previewsOn || GetCommandManager().IsCustomizing())
            return {};
        // The bitmap only provides a canvas to measure on; nothing is drawn in it, so one pixel is
        // enough.
        graphics::TBitmap scratch;
        scratch.SetSize(1, 1);
        return ComboPreviewSize(MeasureComboPreview(scratch.Canvas(), sampleOf(item)),
                                platform::ScreenArea());
    };
}

} // namespace shell
