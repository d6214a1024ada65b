#include "panels/styles/StylePanel.h"

#include "editing/Formatting.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Numeric.h"
#include "host/gdi/TDibSection.h"
#include "layout/FontManager.h"
#include "layout/Pagination.h"
#include "layout/PrintPages.h"
#include "model/BorderSets.h"
#include "model/DocumentList.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <memory>

namespace panels {

TStyleSample StyleSample(const model::TStyleList& styles, int32_t style, std::u16string_view keyText)
{
    TStyleSample sample;
    model::ClearCharFormat(sample.Char);
    model::ClearParFormat(sample.Par);
    const model::TStyle* found = styles.Find(style);
    if (!found)
        return sample;
    sample.Text = found->DisplayName;
    if (!keyText.empty())
        sample.Text += u" (" + std::u16string(keyText) + u")";
    model::TParFormat resolved;
    found->ResolveFormat(&sample.Char, &resolved, 0);
    int32_t& size = sample.Char[model::CharAttr::Size];
    size = std::clamp(size, 8, 28);
    // Only what shows in one line of the item: indents, tabs, the list label and the borders.
    for (int attribute : {model::ParAttr::FirstIndent, model::ParAttr::LeftIndent, model::ParAttr::TabTable,
                          model::ParAttr::List, model::ParAttr::ListLevel, model::ParAttr::BorderSet})
        model::CopyParAttr(sample.Par, attribute, resolved);
    const int32_t borders = model::GetParAttr(resolved, model::ParAttr::BorderSet);
    if (borders != model::Unset && borders > 0) {
        // The item is one line high: the borders stand against the text.
        model::TBorderSet set = model::BorderSetAt(borders);
        for (model::TBorder* border : {&set.Left, &set.Top, &set.Right, &set.Bottom})
            border->Spacing = 0;
        model::SetParAttr(sample.Par, model::ParAttr::BorderSet, model::InternBorderSet(set));
    }
    return sample;
}

bool StylePageCommandEnabled(TStylePageCommand command, const TStylePageFacts& facts)
{
    using C = TStylePageCommand;
    if (!facts.HasDocument)
        return false;
    if (facts.ShapesSelected && (command == C::New || command == C::Redefine || command == C::Apply))
        return false;
    if (facts.OnRowEndsOnly && command != C::New && command != C::Import)
        return false;
    const bool needsStyle = command == C::Edit || command == C::Redefine || command == C::Delete ||
                            command == C::Apply || command == C::SelectParagraphs;
    if (needsStyle && facts.Selected < 0)
        return false;
    if (command == C::SelectParagraphs && facts.SelectedParagraphs == 0)
        return false;
    if (command == C::Delete && facts.SelectedIsNormal)
        return false;
    return true;
}

std::vector<model::TDocRange> StyleParagraphRanges(model::TDoc& doc, int32_t style)
{
    std::vector<model::TDocRange> ranges;
    model::TDocRange whole;
    doc.DocumentRange(whole);
    const int32_t last = std::min(whole.End.Paragraph, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(whole.Start.Paragraph, 0); p <= last; ++p) {
        if (doc.Paragraph(p)->Format().Style != style || doc.IsRowEndMarker(p))
            continue;
        model::TDocRange range;
        doc.ParagraphRange(p, range);
        ranges.push_back(range);
    }
    return ranges;
}

bool PaintStyleSample(graphics::TCanvas& canvas, const host::TRect& rect, const TStyleSample& sample)
{
    // Layout measures with the font manager: without one (headless tools) the caller draws instead.
    if (!layout::TFontManager::Instance() || rect.Width() <= 8 || rect.Height() <= 4 || sample.Text.empty())
        return false;
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             model::DestroyDocument);
    if (!doc || doc->Sections().Count() == 0 || doc->ParagraphCount() == 0)
        return false;
    const int32_t dpi = model::ScreenDpi();
    // A wide page without margins: the item shows its left part, from where its text starts.
    model::TPageParams& page = doc->Sections().At(0)->PageParams;
    page.PaperWidth = 31680;
    page.PaperHeight = 2880;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    page.TextWidth = page.PaperWidth;
    constexpr int32_t TextLeftPx = 7;
    model::TPar& paragraph = *doc->Paragraph(0);
    if (!paragraph.InsertText(0, sample.Text).IsOk())
        return false;
    model::TCharFormat shown = sample.Char;
    shown[model::CharAttr::Language] = model::Unset;
    // A style that says nothing of the width scale is at 100 %, not squeezed to nothing.
    if (int32_t& scale = shown[model::CharAttr::Scale]; scale == model::Unset || scale <= 0)
        scale = 100;
    model::TDocRange range;
    model::MakeRangeInParagraph(0, 0, int32_t(sample.Text.size()), range);
    editing::FormatCharactersCommand(*doc, nullptr, &range, 0, shown);
    // The paragraph attributes that show in one line; a large indent still leaves the name in view:
    // the line starts within the item's first 80 %.
    model::TParFormat record;
    model::ClearParFormat(record);
    for (int attribute : {model::ParAttr::FirstIndent, model::ParAttr::LeftIndent, model::ParAttr::TabTable,
                          model::ParAttr::List, model::ParAttr::ListLevel, model::ParAttr::BorderSet})
        if (model::GetParAttr(sample.Par, attribute) != model::Unset)
            model::CopyParAttr(record, attribute, sample.Par);
    // The record's first-line indent is the style's own (none: 0), so that the first line is not
    // kept where the scratch paragraph had it.
    if (model::GetParAttr(record, model::ParAttr::FirstIndent) == model::Unset)
        model::SetParAttr(record, model::ParAttr::FirstIndent, 0);
    const int32_t maxIndent = host::MulDiv(std::max(0, rect.Width() * 8 / 10 - TextLeftPx), 1440, dpi);
    for (int attribute : {model::ParAttr::LeftIndent, model::ParAttr::FirstIndent})
        if (const int32_t value = model::GetParAttr(record, attribute); value != model::Unset)
            model::SetParAttr(record, attribute, std::clamp(value, -maxIndent, maxIndent));
    editing::FormatParagraphs(*doc, nullptr, &range, record);
    // The lines the character formatting laid out are made again with the paragraph's attributes.
    layout::DiscardLayout(*doc);
    bool painted = false;
    const host::TStatus status =
        layout::PaintPagesToBitmaps(*doc, dpi, 1, [&](int32_t, graphics::TBitmap& picture) {
            const host::TDibSection* pixels = picture.PixelsForReading();
            if (!pixels)
                return host::TStatus::Ok();
            // The ink's rows (text, label, borders): the line is placed by them, centred in the item.
            int32_t top = -1, bottom = -1;
            for (int32_t y = 0; y < pixels->Height(); ++y) {
                const uint32_t* row = pixels->Row(y);
                for (int32_t x = 0; x < pixels->Width(); ++x)
                    if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                        top = top < 0 ? y : top;
                        bottom = y + 1;
                        break;
                    }
            }
            if (top < 0)
                return host::TStatus::Ok();
            const int32_t height = rect.Height();
            const int32_t sourceTop = std::max(0, (top + bottom) / 2 - height / 2);
            const int32_t sourceBottom = std::min(pixels->Height(), sourceTop + height);
            const int32_t width = std::min(pixels->Width(), rect.Width() - TextLeftPx);
            canvas.CopyRect({rect.Left + TextLeftPx, rect.Top, rect.Left + TextLeftPx + width,
                             rect.Top + sourceBottom - sourceTop},
                            picture.Canvas(), {0, sourceTop, width, sourceBottom});
            painted = true;
            return host::TStatus::Ok();
        });
    return status.IsOk() && painted;
}

} // namespace panels
