#pragma once

// The preview column of the open and save dialogs: a document's contents reflowed to the column,
// its pages, or its properties, or a picture, for the file the dialog has selected.

#include "host/base/Geometry.h"
#include "model/DocTypes.h"
#include "platform/controls/ExtCtrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}
namespace docwindow {
class TDocPages;
}
namespace graphics {
class TGraphic;
}
namespace platform {
class TForm;
}

namespace dialogs {

/// The preview modes, as the options keep them.
enum class TPreviewMode : uint8_t { None = 0, Contents = 1, Layout = 2, Properties = 3 };
/// The mode combo's entries, in mode order.
const std::vector<std::u16string>& PreviewModeNames();

/// The size of the copy a picture is shown with in a box: the picture's own size when it fits,
/// else shrunk by one factor for both sides (rounded), no side below 2 pixels.
host::TSize FittedPictureSize(host::TSize picture, host::TSize box);

/// Whether a name may be previewed: a regular file (a link is followed), without "*" or "?". A
/// folder, a pipe or a device never is: reading them could block the dialog.
bool IsPreviewableFile(std::u16string_view path);

/// The format a preview loads with: in a save dialog the chosen type's; in an open dialog the type's
/// own format for the first seven entries, detection for the others.
model::DocFormat PreviewFormat(bool saveDialog, int32_t filterIndex);

/// One line of the properties preview; an empty value shows "Aucun(e)".
struct TPropertyLine {
    std::u16string Label;
    std::u16string Value;
};
/// The lines of the properties preview: the eight text properties (not for plain text), the
/// creation date always, the last save and its author when the document was saved after it was
/// made, the revision number when above 0 (those three not for plain text). Dates in the short date
/// and long time of the French locale.
std::vector<TPropertyLine> PreviewPropertyLines(const model::TDocProperties& properties, bool plainText,
                                                int32_t revision = 0);

/// The page width (twips) the contents preview reflows a document to in a box `boxWidth` pixels wide
/// (the scroll bar left out): the box less 20 pixels, at least an inch.
int32_t ContentsPreviewWidth(int32_t boxWidth);
/// Gives every section of a document the contents preview's page: `width` twips wide, 22 inches
/// high, no margins; pictures wider than that shrink to it.
void FitDocumentToContentsPreview(model::TDoc& doc, int32_t width);

/// The panel: the mode combo, a caption and the preview box.
class TFilePreviewPanel : public platform::TPanel {
public:
    /// `mode` is the byte of the options that keeps the mode chosen last.
    TFilePreviewPanel(platform::TComponent* owner, uint8_t& mode, bool pictureMode);
    ~TFilePreviewPanel() override;
    const char* ClassName() const override { return "TFilePreviewPanel"; }

    /// Places the inner controls in the panel's client area.
    void Arrange();
    /// Previews a file (an empty name shows nothing); `format` as PreviewFormat gives it. Only a
    /// new name, a changed format, an invalid preview or a vanished file reloads.
    void ShowPreview(std::u16string_view fileName, model::DocFormat format);
    /// Forgets the file previewed and frees what the preview loaded.
    void Forget();
    /// A new mode from the combo.
    void SetMode(TPreviewMode mode);
    TPreviewMode Mode() const { return TPreviewMode(m_mode <= 3 ? m_mode : 0); }
    bool Valid() const { return m_valid; }
    /// What the caption shows ("" when no preview).
    std::u16string CaptionText() const;
    /// Paints the preview on a canvas of the box's size.
    void PaintPreview(graphics::TCanvas& canvas, const host::TRect& box);
    /// The document modes scroll through the whole document: the height of its pages laid out for
    /// the box (0 without a document preview), and the top shown.
    int32_t DocumentHeight() const;
    int32_t ScrollTop() const { return m_scrollTop; }
    void ScrollTo(int32_t top);
    /// The zoom button and a double click: the picture, or the whole document at 100 %, in a window of
    /// its own that scrolls; nothing without a preview or in the properties mode.
    void ShowEnlarged();

private:
    void Load();
    void ShowState();
    /// The pages of the document previewed, laid out for a box of that size (made again when the
    /// box's size changed); nullptr outside the document modes.
    docwindow::TDocPages* PagesFor(host::TSize box);
    host::TSize BoxSize() const;
    int32_t m_scrollTop = 0;

    uint8_t& m_mode;
    bool m_pictureMode;
    bool m_busy = false;
    bool m_valid = false;
    std::u16string m_fileName;
    model::DocFormat m_format = model::DocFormat::Detect;
    struct TLoaded;
    std::unique_ptr<TLoaded> m_loaded;
};

} // namespace dialogs
