#pragma once

// The one renderer of small list pictures: the gallery's and the list manager's items, the list
// dialog's preview and bullet box, the picture size dialog's preview and the bars' list galleries.
// A list shows as a column of items (a number or bullet and grey bars standing for text) at one
// fifth of its real indents, with the names of the styles tied to its levels.

#include "host/base/Geometry.h"
#include "model/TCharFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace graphics {
class TCanvas;
}
namespace platform {
class TControl;
class TForm;
} // namespace platform

namespace model {
class TAutoList;
class TDoc;
class TShape;
class TStyle;
} // namespace model

namespace dialogs {

/// What a caller says of one drawing besides the list.
struct TListPreviewOptions {
    /// The list whose paragraphs in the document give the text's character format.
    const model::TAutoList* List = nullptr;
    /// The style being edited, when a style's list format is edited.
    const model::TStyle* Style = nullptr;
    /// Names of the styles tied to the drawn list, each with its level (0 for a simple list).
    std::vector<std::pair<std::u16string, int32_t>> StyleNames;
    bool NoStyleNames = false;
    /// The edited style is listed at the dialog's initial level rather than its current one.
    bool UseStartLevel = false;
    /// The list of a style-controlled format chosen in the dialog.
    const model::TAutoList* StyleList = nullptr;
};

/// How much room the whole drawing needs, kept per item by callers for the full preview.
struct TListLayoutRecord {
    /// The rectangle was narrower than needed, had room for one item at most, or a multilevel list
    /// shows fewer than nine levels.
    bool Cut = false;
    int32_t NeededWidth = 0; ///< pixels, 20 more when cut
    int32_t NeededHeight = 0;
    int32_t FirstItemOffset = 0; ///< of the first item drawn within the whole drawing
    int32_t ItemIndex = 0;       ///< filled in by list-box callers
};

namespace ListPreviewFlag {
enum : uint32_t {
    DefaultMark = 1, ///< the gallery's default mark "D"
    OneBullet = 2,   ///< one bullet, centred
};
}

/// The level and item count values that mean "none" and "automatic".
constexpr int32_t NoPreviewLevel = int32_t(0x80000000);
constexpr int32_t AutoPreviewItems = int32_t(0x80000000);

/// One drawing's arguments.
struct TListPreviewRequest {
    const model::TAutoList* List = nullptr; ///< nullptr: "(aucune liste)"
    bool SeveralLists = false;              ///< "Aucun(e)"
    int32_t CurrentLevel = NoPreviewLevel;  ///< 0..8
    model::TDoc* Doc = nullptr;
    uint32_t Background = 0x00FFFFFF;
    TListLayoutRecord* Layout = nullptr;
    const TListPreviewOptions* Options = nullptr;
    uint32_t Flags = 0;
    int32_t Items = AutoPreviewItems;
};

/// One item as it is drawn (for tests and callers that hit-test).
struct TListPreviewItem {
    int32_t Level = 0;
    std::u16string Label; ///< as shown (a symbol font's code as the character it shows)
    std::u16string Font;  ///< the face the label is drawn in
    uint32_t LabelColor = 0;
    int32_t HalfPoints = 20; ///< the label's size (drawn at 18 pt at most)
    bool Bold = false, Italic = false;
    host::TRect LabelRect; ///< the label or picture, in the rectangle's coordinates
    host::TRect Bar;       ///< the bar after the label (empty with the one-bullet flag)
    host::TRect TextBar;   ///< the item's second line
    bool CurrentLevel = false;
};

/// Draws the list into the rectangle of the canvas (through an off-screen bitmap, one copy).
void DrawListPreview(graphics::TCanvas& canvas, const host::TRect& rect, const TListPreviewRequest& request);
/// The items DrawListPreview draws for a rectangle of that size; fills the layout record as it does.
std::vector<TListPreviewItem> LayoutListPreview(const host::TSize& size, const TListPreviewRequest& request);

/// The character format of the text that follows a level's label.
model::TCharFormat GetLevelTextFormat(const model::TAutoList& list, int32_t level, model::TDoc* doc,
                                      const TListPreviewOptions* options);
/// The effective format of a level's label: unset attributes take the text's, except that a bullet
/// ignores the text's bold, italic, strikes, capitals, position, spacing and kerning.
model::TCharFormat GetLevelLabelFormat(const model::TAutoList& list, int32_t level,
                                       const model::TCharFormat& textFormat);
/// The size of a picture bullet: 85 % of the pixel height of a font of the label size, the width in
/// proportion, both fitted into `fit` (60 by 60 pixels unless one bullet fills a box), at least 2.
host::TSize GetPictureBulletSize(host::TSize picturePixels, int32_t labelHalfPoints,
                                 host::TSize fit = {60, 60});

/// A box or list whose pictures may be cut, offered to the main window's full preview: asked with
/// the cursor's screen point whether the entry there is cut (then the button's screen place, the
/// entry's origin on the screen and seven values: the whole picture's rectangle from the origin at
/// 1..4 and the first drawn item's offset at 5), and painting the entry whole in the window.
struct TListPreviewPlace {
    platform::TControl* List = nullptr;
    std::function<bool(host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                       std::array<int32_t, 7>& entry)>
        Query;
    std::function<void(platform::TForm& window, const std::array<int32_t, 7>& entry)> Paint;
};

} // namespace dialogs
