#pragma once

// The styles page of the control board apart from its controls: the sample each style is drawn as,
// which of the page's commands can run, and the paragraphs of a style for "Sélectionner les
// paragraphes associés à ce style".

#include "model/TCharFormat.h"
#include "model/TDocPosition.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {
class TCanvas;
}
namespace host {
struct TRect;
}
namespace model {
class TDoc;
class TStyleList;
} // namespace model

namespace panels {

/// A style as the page draws it: its display name (with its hot key in parentheses) in the formats
/// it resolves to, at 4 to 14 points, with only the paragraph attributes that show in one line.
struct TStyleSample {
    std::u16string Text;
    model::TCharFormat Char;
    model::TParFormat Par;
};
/// `keyText` is the style's hot key as text, empty without one.
TStyleSample StyleSample(const model::TStyleList& styles, int32_t style, std::u16string_view keyText);

/// The sample laid out by the document engine as one paragraph of the sample's formats (its indents,
/// list label and borders shown), its line painted into `rect` of the canvas; false when it could not
/// be laid out or painted (the caller then draws the text itself).
bool PaintStyleSample(graphics::TCanvas& canvas, const host::TRect& rect, const TStyleSample& sample);

/// What the page's commands depend on.
struct TStylePageFacts {
    bool HasDocument = false;
    bool ShapesSelected = false;
    bool OnRowEndsOnly = false;
    int32_t Selected = -1;          // the page's selected style, -1 none
    bool SelectedIsNormal = false;  // the selected style has built-in id 0
    int32_t SelectedParagraphs = 0; // paragraphs of the document with that style
};

/// The page's commands, by what they do.
enum class TStylePageCommand { New, Edit, Redefine, Delete, Apply, SelectParagraphs, Import };
bool StylePageCommandEnabled(TStylePageCommand command, const TStylePageFacts& facts);

/// The paragraphs of the document range (main text and notes, or the header or footer being edited)
/// with the style, each from its start to its end; row-end markers left out.
std::vector<model::TDocRange> StyleParagraphRanges(model::TDoc& doc, int32_t style);

} // namespace panels
