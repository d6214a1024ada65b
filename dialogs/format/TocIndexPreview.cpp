/*
 * Draws the sample pictures for a table of contents and for an index. A scratch document is loaded
 * from RTF, takes over the active document's styles, gets a page sized from the picture, and then
 * has the table or index built in it at its caret. The laid-out page is copied into the caller's
 * picture as a bitmap, and the scratch document is freed on return. The order matters: styles come
 * before anything that refers to them by index, and page size and caret before the build. The
 * background is filled first, so an early failure still leaves a plain picture.
 */
#include "dialogs/format/TocIndexPreview.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Resources.h"
#include "host/base/Geometry.h"
#include "host/base/Numeric.h"
#include "layout/FontManager.h"
#include "layout/PrintPages.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FieldInstructions.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TParFormat.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/Units.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dialogs {

namespace {

using TScratch = std::unique_ptr<model::TDoc, void (*)(model::TDoc*)>;

/// Frees a scratch document on every path.
TScratch NewScratch(model::TDoc* doc)
{
    // A unique_ptr does not call its deleter for a null pointer, so NewScratch(nullptr) is a valid
    // empty result and FreeTempDoc is not reached with null from here.
    return TScratch(doc, model::FreeTempDoc);
}

/// Loads RTF bytes into a new windowless document without a word to the user; null when they do not load.
TScratch LoadScratch(const void* bytes, size_t length)
{
    TScratch doc = NewScratch(model::CreateDocWithoutWindow());
    // Zero bytes count as a failed load, so an empty resource ends in the same null as RTF that
    // cannot be read.
    if (!doc || length == 0)
        return NewScratch(nullptr);
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, bytes, length);
    // The earlier state is put back afterwards instead of plain "not muted", so a caller that had
    // already muted the boxes keeps them muted.
    const bool muted = platform::MessageBoxesMuted();
    platform::SetMessageBoxesMuted(true);
    const bool loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
    platform::SetMessageBoxesMuted(muted);
    // After a failed load the document stays in the local `doc`, which frees it on leaving.
    return loaded ? std::move(doc) : NewScratch(nullptr);
}

/// Text written into RTF: every unit outside printable ASCII as \uN, the specials escaped.
std::string RtfText(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else
            out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
    return out;
}

/// The page of a preview: as wide as `widthPx`, with the given height and margins (twips).
void SetPreviewPage(model::TDoc& doc, int32_t widthPx, int32_t height, int32_t side, int32_t top,
                    int32_t bottom)
{
    // Pixels to twips at 1440 per inch: 300 pixels at 96 dpi give 4500. The minimum of 16 pixels
    // keeps the width positive for a tiny or negative request.
    const int32_t width = host::MulDiv(std::max(widthPx, 16), 1440, model::ScreenDpi());
    for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
        model::TPageParams& page = doc.Sections().At(i)->PageParams;
        page.PaperWidth = width;
        page.PaperHeight = height;
        page.LeftMargin = page.RightMargin = side;
        page.TopMargin = top;
        page.BottomMargin = bottom;
        // The margins can use up a narrow page: 16 pixels at 96 dpi are 240 twips, less twice 144
        // is -48, so 144 is used.
        page.TextWidth = std::max<int32_t>(width - 2 * side, 144);
    }
}

} // namespace

host::TStatus PaintTocPreview(model::TDoc& active, const model::TTOC_Options& options,
                              graphics::TBitmap& picture, uint32_t background)
{
    picture.Canvas().FillRectColor(graphics::TColor(background), {0, 0, picture.Width(), picture.Height()});
    if (!layout::TFontManager::Instance())
        return host::TError{"no font manager to lay the preview out"};
    // The samples: one paragraph per level, named after its styles and in the first of them.
    const model::TStyleList& styles = active.Styles();
    // Each sample is its text with a style index in the active document; a negative index means no
    // style to apply.
    std::vector<std::pair<std::u16string, int32_t>> samples;
    if (!options.StyleList.empty()) {
        std::vector<std::u16string> items;
        size_t start = 0;
        // StyleList alternates style names and levels, as in "Titre 1,1,Note,2". The loop goes one
        // step past the end so that the last item, which no comma follows, is stored as well.
        for (size_t i = 0; i <= options.StyleList.size(); ++i)
            if (i == options.StyleList.size() || options.StyleList[i] == u',') {
                items.push_back(options.StyleList.substr(start, i - start));
                start = i + 1;
            }
        // Levels are gathered in order 1 to 9, whatever their order in the list. A level is
        // matched as a single character, and a last name without a level is ignored.
        for (char16_t level = u'1'; level <= u'9'; ++level) {
            std::u16string names;
            int32_t first = -1;
            for (size_t i = 0; i + 1 < items.size(); i += 2)
                if (items[i + 1] == std::u16string(1, level)) {
                    const int32_t style = styles.IndexOfName(items[i]);
                    // A name the document does not know is passed over; a level left with no known
                    // style gets no sample.
                    if (style < 0)
                        continue;
                    const model::TStyle& found = styles.At(style);
                    names += (names.empty() ? u"" : u", ") +
                             (found.DisplayName.empty() ? found.Name : found.DisplayName);
                    // The paragraph lists all the styles of its level but can wear only one, the
                    // first found.
                    first = first < 0 ? style : first;
                }
            if (first >= 0)
                samples.emplace_back(names, first);
        }
    } else {
        for (int32_t level = 1; level <= std::clamp<int32_t>(options.Levels, 1, 9); ++level) {
            const int32_t style = styles.IndexOfBuiltIn(level);
            // A missing style or an empty display name falls back to "Titre 3" for level 3, so
            // each level still shows a line.
            const std::u16string name = style >= 0 && !styles.At(style).DisplayName.empty()
                                            ? styles.At(style).DisplayName
                                            : u"Titre " + std::u16string(1, char16_t(u'0' + level));
            samples.emplace_back(name, style);
        }
    }
    // The text opens with an empty paragraph 0, where the table will be built; sample i is
    // therefore paragraph i + 1.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\par";
    for (const auto& [text, style] : samples)
        rtf += "\\pard\\plain " + RtfText(text) + "\\par";
    rtf += "}";
    TScratch doc = LoadScratch(rtf.data(), rtf.size());
    if (!doc)
        return host::TError{"the sample of the table of contents does not load"};
    // The indices in `samples` were looked up in this list, so the scratch document has to take it
    // over before they are applied.
    doc->Styles().Assign(styles);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].second < 0)
            continue;
        model::TDocRange range;
        doc->ParagraphRange(int32_t(i + 1), range);
        editing::TApplyStyleArgs args;
        args.Style = samples[i].second;
        editing::actions::ApplyStyle(*doc, {nullptr, &range}, args);
    }
    model::TPageParams caretPage;
    active.Sections().GetPageParamsAtCaret(caretPage);
    // The 14 pixels are the inset of 7 on the left and as much on the right. The paper height
    // follows the page at the active caret, but is at least 2880 twips, two inches.
    SetPreviewPage(*doc, picture.Width() - 14, std::max<int32_t>(caretPage.PaperHeight, 2880), 0, 0, 0);
    model::TTOC_Options sample = options;
    // The scratch document has neither the bookmark the options may name nor an earlier table
    // whose settings could be kept.
    sample.Bookmark.clear();
    sample.KeepExistingSettings = false;
    doc->Select().ClearSelection(1);
    doc->Select().Caret = {0, 0};
    editing::actions::BuildTableOfContents(*doc, sample);
    return layout::PaintPagesToBitmaps(*doc, model::ScreenDpi(), 1, [&](int32_t, graphics::TBitmap& page) {
        // Only what fits is copied, from the page's top-left corner. A picture of 7 pixels or less
        // in either direction gives no positive size and keeps its background.
        const int32_t width = std::min(page.Width(), picture.Width() - 7);
        const int32_t height = std::min(page.Height(), picture.Height() - 7);
        if (width > 0 && height > 0)
            picture.Canvas().CopyRect({7, 7, 7 + width, 7 + height}, page.Canvas(), {0, 0, width, height});
        return host::TStatus::Ok();
    });
}

host::TResult<int32_t> PaintIndexPreview(model::TDoc& active, std::u16string_view instruction,
                                         graphics::TBitmap& picture, uint32_t background)
{
    picture.Canvas().FillRectColor(graphics::TColor(background), {0, 0, picture.Width(), picture.Height()});
    if (!layout::TFontManager::Instance())
        return host::TError{"no font manager to lay the preview out"};
    const std::span<const uint8_t> sample = graphics::FindResource("INDEXPREVIEW", "DOCTEMPLATE");
    TScratch doc = LoadScratch(sample.data(), sample.size());
    if (!doc)
        return host::TError{"the sample of the index does not load"};
    doc->Styles().Assign(active.Styles());
    // A page 22 inches tall (31680 twips) leaves room for a long index on one page.
    SetPreviewPage(*doc, picture.Width() - 20, 31680, 144, 0, 144);
    // The index goes at the end, after the entries' pages.
    model::TDocRange whole;
    doc->DocumentRange(whole);
    doc->Select().ClearSelection(1);
    doc->Select().Caret = whole.End;
    editing::actions::BuildIndex(*doc, instruction);
    // The index stands on the last page: the entries before it are not shown.
    int32_t used = 0;
    std::unique_ptr<graphics::TBitmap> last;
    const host::TStatus status =
        layout::PaintPagesToBitmaps(*doc, model::ScreenDpi(), 0, [&](int32_t, graphics::TBitmap& page) {
            // The callback runs once per painted page and replaces `last` each time, so the final
            // page remains once painting ends.
            last = std::make_unique<graphics::TBitmap>();
            last->SetSize(page.Width(), page.Height());
            last->Canvas().CopyRect({0, 0, page.Width(), page.Height()}, page.Canvas(),
                                    {0, 0, page.Width(), page.Height()});
            return host::TStatus::Ok();
        });
    if (!status.IsOk())
        return status.Error();
    // No page painted is not an error: the picture stays plain and the height used is 0.
    if (!last)
        return used;
    const int32_t width = std::min(last->Width(), picture.Width());
    const int32_t height = std::min(last->Height(), picture.Height());
    if (width > 0 && height > 0)
        picture.Canvas().CopyRect({0, 0, width, height}, last->Canvas(), {0, 0, width, height});
    used = height;
    return used;
}

} // namespace dialogs
