/*
 * Reads the file picked in a file dialog and draws it as flowing text, whole pages, a list of
 * properties or a picture. ShowPreview and SetMode both go through Load, which replaces the loaded
 * data, and then ShowState, which brings the controls into line with it. Pages are laid out only
 * when PagesFor is asked for them, and again when the box changes size. m_valid tells whether the
 * loaded data may be used, and m_busy holds off painting and new requests during a read. Arrange
 * creates the child controls; the other methods find them by name and pass over missing ones.
 */
#include "dialogs/tools/FilePreview.h"

#include "dialogs/tools/FileDialogs.h"
#include "dialogs/tools/ToolDialogs.h"
#include "docwindow/print/DocPreviewer.h"
#include "files/EncryptedFormat.h"
#include "files/Encryption.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/Picture.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/locale/DateTimeFormat.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/Colors.h"
#include "platform/controls/TScrollBar.h"
#include "platform/settings/ColorModes.h"
#include "model/Units.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Input.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/ui/TForm.h"
#include "platform/controls/TLabel.h"
#include "platform/system/MessageBoxes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace dialogs {

using namespace platform;

// The position in this list is cast to and from TPreviewMode by the combo box, so the order must
// follow the values of that type.
const std::vector<std::u16string>& PreviewModeNames()
{
    static const std::vector<std::u16string> names = {u"Pas d'aperçu", u"Contenu", u"Mise en page",
                                                      u"Propriétés du document"};
    return names;
}

// Shrinks but never enlarges. The tighter side decides: 2000x1000 in a box of 400x300 has ratios 5
// and 3.33, so both sides are divided by 5 and give 400x200.
host::TSize FittedPictureSize(host::TSize picture, host::TSize box)
{
    // An empty box would mean a division by zero below.
    if (picture.Cx <= 0 || picture.Cy <= 0 || box.Cx <= 0 || box.Cy <= 0)
        return picture;
    if (picture.Cx <= box.Cx && picture.Cy <= box.Cy)
        return picture;
    const double factor = std::max({double(picture.Cx) / box.Cx, double(picture.Cy) / box.Cy, 1.0});
    // A very long, thin picture keeps at least two pixels: 5000x3 in 100x100 is divided by 50, and
    // its height of 0.06 would otherwise round to 0.
    return {std::max(2, int32_t(std::lround(picture.Cx / factor))),
            std::max(2, int32_t(std::lround(picture.Cy / factor)))};
}

bool IsPreviewableFile(std::u16string_view path)
{
    // The name field of a file dialog can also hold a pattern such as "*.rtf", which names no
    // single file.
    if (path.empty() || path.find_first_of(u"*?") != std::u16string_view::npos)
        return false;
    struct stat info;
    // stat follows links, so a link to an ordinary file passes. Folders and pipes do not; opening
    // a pipe to read could block the dialog.
    return ::stat(host::Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The two dialogs number their filters differently. The save filter leaves out formats that cannot
// be written and needs its own mapping, while entry n of the open filter is format code n - 1. An
// open entry beyond the formats leaves the format to be detected.
model::DocFormat PreviewFormat(bool saveDialog, int32_t filterIndex)
{
    if (saveDialog)
        return SaveFilterToFormat(filterIndex);
    if (filterIndex >= 1 && filterIndex <= model::FileFormatCount)
        return model::DocFormat(filterIndex - 1);
    return model::DocFormat::Detect;
}

/// The password an encrypted document was read with serves the opening of that same file.
static void KeepPreviewPassword(const model::TDoc& doc, std::u16string_view fileName)
{
    // Without a stored key there is no password to hand on, and other formats are passed over.
    if (doc.FormatCode != model::DocFormat::EncryptedRtf || doc.EncryptionKey.View().empty())
        return;
    host::TSecret password;
    files::GetEncryptionManager().DecipherFromMemory(doc.EncryptionKey, password);
    files::SetPreviewPassword(fileName, password.View());
    // The readable password is wiped as soon as it has been handed on.
    password.Clear();
}

static std::u16string FormatPropertyDate(double days)
{
    host::TLocalTime time;
    model::DecodeDays(days, time);
    // The locale is fixed, so dates match the French labels whatever the user's own settings are.
    constexpr uint16_t French = 0x040C;
    const std::string picture = host::ShortDatePicture(French) + " " + host::TimePicture(French);
    return host::Utf8ToUtf16(host::FormatDatePicture(picture, time, French));
}

// A plain text file gets the creation line alone.
std::vector<TPropertyLine> PreviewPropertyLines(const model::TDocProperties& properties, bool plainText,
                                                int32_t revision)
{
    std::vector<TPropertyLine> lines;
    if (!plainText) {
        lines = {{u"Titre :", properties.Title},        {u"Sujet :", properties.Subject},
                 {u"Auteur :", properties.Author},      {u"Responsable :", properties.Manager},
                 {u"Compagnie :", properties.Company},  {u"Catégorie :", properties.Category},
                 {u"Mots clés :", properties.Keywords}, {u"Commentaires :", properties.Comments}};
    }
    // The line stays even without a date: 0 stands for no date, and the empty value is drawn as
    // "Aucun(e)".
    lines.push_back({u"Créé le :", properties.Created != 0 ? FormatPropertyDate(properties.Created) : u""});
    // A document never saved since its creation has equal dates and gets no modification lines.
    // The last author appears only below a modification date.
    if (!plainText && properties.LastSaved != 0 && properties.LastSaved != properties.Created) {
        lines.push_back({u"Dernière modif. :", FormatPropertyDate(properties.LastSaved)});
        if (!properties.LastAuthor.empty())
            lines.push_back({u"Dernière modif. par :", properties.LastAuthor});
    }
    if (!plainText && revision > 0)
        lines.push_back({u"Numéro de révision :", host::Utf8ToUtf16(std::to_string(revision))});
    return lines;
}

int32_t ContentsPreviewWidth(int32_t boxWidth)
{
    // Converts pixels to twips, 1440 to the inch, after taking off 20 pixels. At 96 dpi a box of
    // 420 gives 400 * 1440 / 96 = 6000. A box of 100 would give 1200 and is raised to one inch.
    // The product is taken in 64 bits so that it cannot overflow.
    return std::max(1440, int32_t(int64_t(std::max(0, boxWidth - 20)) * 1440 / model::ScreenDpi()));
}

// Changes the document itself, both its pages and its picture scales, so it must be given a copy
// loaded for the preview alone. The enlarged view reads the file again for this reason.
void FitDocumentToContentsPreview(model::TDoc& doc, int32_t width)
{
    for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
        model::TPageParams& page = doc.Sections().At(i)->PageParams;
        page.PaperWidth = width;
        page.PaperHeight = 31680;
        page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
        page.HeaderDistance = page.FooterDistance = 0;
        page.MirrorMargins = 0;
        model::ValidatePageParams(page);
    }
    // A picture wider than the page shrinks to it, keeping its proportions.
    for (const std::unique_ptr<model::TShape>& shape : doc.Shapes().All()) {
        if (!shape)
            continue;
        model::TShapeProps& props = shape->Props();
        // Scales are percentages of the natural size, so the width compared is the one shown and
        // not the stored one.
        const int64_t shown = int64_t(props.NaturalWidth) * std::max(1, props.HorizontalScale) / 100;
        if (shown <= width)
            continue;
        const int32_t scale =
            std::max(1, int32_t(int64_t(width) * 100 / std::max<int32_t>(1, props.NaturalWidth)));
        // The vertical scale follows the change in the horizontal one, which keeps a stretched
        // picture's shape. With a width of 6000, a natural width of 9000 and scales of 200 and
        // 100, the new horizontal scale is 66, the factor 66 * 100 / 200 = 33 and the vertical
        // scale 33.
        const int32_t factor = scale * 100 / std::max(1, props.HorizontalScale);
        props.HorizontalScale = scale;
        props.VerticalScale = std::max(1, props.VerticalScale * factor / 100);
    }
    // The page sizes were changed directly above, so the values derived from them have to be
    // computed again before any layout.
    doc.Sections().UpdatePageMaxima();
    doc.View().UpdatePageGeometry();
}

// ---------------------------------------------------------------------------------------------
// TFilePreviewPanel

/// What one preview holds: the document previewer, the properties read, or the picture and its copy.
struct TFilePreviewPanel::TLoaded {
    // Pages is built on this document. Members are destroyed in reverse order, so Previewer must
    // stay declared before Pages for the document to outlive them.
    docwindow::TDocPreviewer Previewer;
    std::vector<TPropertyLine> Lines;
    graphics::TPicture Picture;
    /// The document's pages as the box shows them, and the box they were laid out for.
    std::unique_ptr<docwindow::TDocPages> Pages;
    host::TSize PagesBox;
    /// The file read again for the enlarged view, at 100 %, on first use.
    docwindow::TDocPreviewer Enlarged;
};

namespace {
constexpr int32_t PreviewComboHeight = 24, PreviewGap = 4;
}

TFilePreviewPanel::TFilePreviewPanel(TComponent* owner, uint8_t& mode, bool pictureMode)
    : TPanel(owner), m_mode(mode), m_pictureMode(pictureMode)
{
    SetBevelOuter(bvNone);
    // A mode above 3 has no row in the combo box and is replaced by the contents mode.
    if (m_mode > 3)
        m_mode = uint8_t(TPreviewMode::Contents);
}

// Defined here because TLoaded is complete only in this file, and destroying the pointer to it
// needs the full type.
TFilePreviewPanel::~TFilePreviewPanel() = default;

// May be called again after each resize: a control is created only when it is not found by name,
// and the bounds are set every time. Picture mode has neither combo box nor scroll bar, hence the
// null tests further down.
void TFilePreviewPanel::Arrange()
{
    const host::TRect client = GetClientRect();
    auto* combo = dynamic_cast<TComboBox*>(FindComponent("ModeCmbBx"));
    if (!combo && !m_pictureMode) {
        combo = new TComboBox(this);
        combo->SetName("ModeCmbBx");
        combo->SetParent(this);
        combo->SetStyle(csDropDownList);
        for (const std::u16string& name : PreviewModeNames())
            combo->Items().AddW(name);
        // Set before OnChange is attached, so that showing the current mode cannot start a load.
        combo->SetItemIndex(int32_t(Mode()));
        combo->OnChange = [this, combo](TComponent*) {
            // With nothing selected the index is -1, which the clamp turns into row 0, no preview.
            SetMode(TPreviewMode(std::clamp(combo->ItemIndex(), 0, 3)));
        };
    }
    auto* caption = dynamic_cast<TLabel*>(FindComponent("CaptionLbl"));
    if (!caption) {
        caption = new TLabel(this);
        caption->SetName("CaptionLbl");
        caption->SetParent(this);
        caption->SetAutoSize(false);
    }
    auto* zoom = dynamic_cast<TButton*>(FindComponent("ZoomBtn"));
    if (!zoom) {
        zoom = new TButton(this);
        zoom->SetName("ZoomBtn");
        zoom->SetParent(this);
        zoom->SetCaption("Zoom");
        zoom->SetHint("Zoom");
        zoom->OnClick = [this](TComponent*) {
            ShowEnlarged();
        };
    }
    auto* bar = dynamic_cast<TScrollBar*>(FindComponent("PreviewScrl"));
    if (!bar && !m_pictureMode) {
        bar = new TScrollBar(this);
        bar->SetName("PreviewScrl");
        bar->SetKind(sbVertical);
        bar->SetParent(this);
        bar->OnChange = [this, bar](TComponent*) {
            // ScrollTo stores the position before it moves the bar, so a change it causes itself
            // ends here instead of calling it again.
            if (bar->Position() != m_scrollTop)
                ScrollTo(bar->Position());
        };
    }
    auto* box = dynamic_cast<TPaintBox*>(FindComponent("PreviewBx"));
    if (!box) {
        box = new TPaintBox(this);
        box->SetName("PreviewBx");
        box->SetParent(this);
        box->OnPaint = [this, box](TComponent*) {
            PaintPreview(box->Canvas(), {0, 0, box->Width(), box->Height()});
        };
        box->OnDblClick = [this](TComponent*) {
            ShowEnlarged();
        };
    }
    // The rows follow from the constants: buttons at 0, the caption at 24 + 4 = 28, the preview at
    // 28 + 18 + 4 = 50.
    int32_t top = 0;
    constexpr int32_t ZoomWidth = 60;
    zoom->SetBounds(std::max(0, client.Width() - ZoomWidth), top, ZoomWidth, PreviewComboHeight);
    if (combo) {
        combo->SetBounds(0, top, std::max(40, std::min(client.Width() - ZoomWidth - PreviewGap, 180)),
                         PreviewComboHeight);
    }
    top += PreviewComboHeight + PreviewGap;
    caption->SetBounds(0, top, client.Width(), 18);
    top += 18 + PreviewGap;
    const int32_t barWidth = bar ? host::SystemMetrics().Metric(host::TSysMetric::VScrollWidth) : 0;
    box->SetBounds(0, top, std::max(0, client.Width() - barWidth), std::max(0, client.Height() - top));
    if (bar)
        bar->SetBounds(std::max(0, client.Width() - barWidth), top, barWidth,
                       std::max(0, client.Height() - top));
    // Comes last because the box has its final size only now; measuring the document for the
    // scroll bar lays the pages out for that size.
    ShowState();
}

host::TSize TFilePreviewPanel::BoxSize() const
{
    auto* box = dynamic_cast<TPaintBox*>(FindComponent("PreviewBx"));
    // Before Arrange has created the box the size is zero, for which PagesFor returns null.
    return box ? host::TSize{box->Width(), box->Height()} : host::TSize{};
}

// Returns the pages laid out for this box, or null when the mode shows no pages or nothing is
// loaded. The result belongs to m_loaded and is lost at the next load or at a call with another
// box size.
docwindow::TDocPages* TFilePreviewPanel::PagesFor(host::TSize box)
{
    if (!m_valid || !m_loaded || m_pictureMode || box.Cx <= 0 || box.Cy <= 0)
        return nullptr;
    const TPreviewMode mode = Mode();
    if (mode != TPreviewMode::Contents && mode != TPreviewMode::Layout)
        return nullptr;
    TLoaded& loaded = *m_loaded;
    // The previewer hands out a const document, but fitting it to the box changes its pages.
    model::TDoc* doc = const_cast<model::TDoc*>(loaded.Previewer.Document());
    if (!doc || doc->Sections().Count() == 0)
        return nullptr;
    if (loaded.Pages && loaded.PagesBox == box)
        return loaded.Pages.get();
    // The old pages go before the document they were laid out from is changed.
    loaded.Pages.reset();
    loaded.PagesBox = box;
    if (mode == TPreviewMode::Contents) {
        // The text flows to the box's width on pages without margins, at 100 %.
        FitDocumentToContentsPreview(*doc, ContentsPreviewWidth(box.Cx));
        loaded.Pages = std::make_unique<docwindow::TDocPages>(*doc, model::ScreenDpi(), 0);
    } else {
        // Each page whole in the box, one under the other.
        constexpr int32_t Gap = 8;
        const model::TPageParams& page = doc->Sections().At(0)->PageParams;
        const int64_t across = int64_t(std::max(1, box.Cx - 2 * Gap)) * 1440 / std::max(1, page.PaperWidth);
        const int64_t down = int64_t(std::max(1, box.Cy - 2 * Gap)) * 1440 / std::max(1, page.PaperHeight);
        // The resolution at which a page fits both ways, never above the screen's own. In a box of
        // 316x416, less the gaps 300x400, an A4 page of 11906x16838 twips allows 36 across and 34
        // down, so 34 is taken. The first section's page sets it for the whole document.
        const int32_t dpi = int32_t(std::clamp<int64_t>(std::min(across, down), 4, model::ScreenDpi()));
        loaded.Pages = std::make_unique<docwindow::TDocPages>(*doc, dpi, Gap);
    }
    // An offset from the former layout would point to another place in the text.
    m_scrollTop = 0;
    return loaded.Pages.get();
}

int32_t TFilePreviewPanel::DocumentHeight() const
{
    // Measuring may have to lay out the pages first. A const call can therefore build a layout and
    // set the scroll position back to 0.
    auto* self = const_cast<TFilePreviewPanel*>(this);
    docwindow::TDocPages* pages = self->PagesFor(BoxSize());
    return pages ? pages->Size().Cy : 0;
}

void TFilePreviewPanel::ScrollTo(int32_t top)
{
    // Measured before the new position is stored, since a fresh layout resets it. A document
    // shorter than the box gives 0 and cannot scroll.
    const int32_t most = std::max(0, DocumentHeight() - BoxSize().Cy);
    m_scrollTop = std::clamp(top, 0, most);
    if (auto* bar = dynamic_cast<TScrollBar*>(FindComponent("PreviewScrl"));
        bar && bar->Position() != m_scrollTop)
        bar->SetPosition(m_scrollTop);
    if (auto* box = dynamic_cast<TPaintBox*>(FindComponent("PreviewBx")))
        box->Invalidate();
}

void TFilePreviewPanel::SetMode(TPreviewMode mode)
{
    if (uint8_t(mode) == m_mode)
        return;
    m_mode = uint8_t(mode);
    m_valid = false;
    // Each mode loads different data, so the file is read again. The new mode must already be
    // stored, as Load chooses by it.
    Load();
    ShowState();
}

void TFilePreviewPanel::Forget()
{
    // Clears the data only; the caller has to run ShowState for the screen to follow.
    m_scrollTop = 0;
    m_loaded.reset();
    m_fileName.clear();
    m_valid = false;
}

void TFilePreviewPanel::ShowPreview(std::u16string_view fileName, model::DocFormat format)
{
    // A request made during a read is dropped, not queued.
    if (m_busy)
        return;
    const bool same = fileName == m_fileName && format == m_format;
    if (fileName.empty()) {
        if (!m_fileName.empty())
            Forget();
        ShowState();
        return;
    }
    // Dialogs may announce the same selection more than once, and a preview already shown is not
    // read again. A file that failed has m_valid false and is tried again.
    if (same && m_valid && IsPreviewableFile(fileName))
        return;
    m_fileName = fileName;
    m_format = format;
    m_valid = false;
    Load();
    ShowState();
}

// The result is told by m_valid alone. The old data goes first, so a failure never leaves the
// previous file's preview under the new name.
void TFilePreviewPanel::Load()
{
    m_loaded.reset();
    m_valid = false;
    m_scrollTop = 0;
    // Picture mode has no combo box to choose a mode with, so a stored mode of no preview does not
    // count there.
    if ((Mode() == TPreviewMode::None && !m_pictureMode) || !IsPreviewableFile(m_fileName))
        return;
    m_busy = true;
    auto loaded = std::make_unique<TLoaded>();
    // A preview reports nothing: a file that cannot be read shows "Aucun(e)".
    const bool wasMuted = MessageBoxesMuted();
    // The former state is put back after the read, so a caller that had already muted the boxes
    // finds them still muted.
    SetMessageBoxesMuted(true);
    if (m_pictureMode) {
        // A picture without a size cannot be scaled or centred, and counts as unreadable.
        m_valid = loaded->Picture.LoadFromFile(m_fileName).IsOk() && loaded->Picture.Graphic() &&
                  loaded->Picture.Width() > 0 && loaded->Picture.Height() > 0;
    } else if (Mode() == TPreviewMode::Properties) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        // The flags have to be set before LoadDocument to have an effect on the loading.
        doc->SetStateFlag(model::TStateFlag::CopySilently, true);
        doc->SetStateFlag(model::TStateFlag::NoFormatQuestions, true);
        doc->SetStateFlag(model::TStateFlag::SkipInitialZoomAndCaret, true);
        model::TDocOpeningOptions options;
        options.FileName = m_fileName;
        options.Format = m_format;
        options.Flags = model::OpeningFlag::ReadOnly;
        if (model::Services().Files().LoadDocument(*doc, options)) {
            loaded->Lines = PreviewPropertyLines(
                doc->Properties, doc->FormatCode == model::DocFormat::PlainText, doc->Settings.Version);
            KeepPreviewPassword(*doc, m_fileName);
            m_valid = true;
        }
        // Runs after a failed load as well. The lines and the password have been taken from the
        // document by then.
        model::DestroyDocument(doc);
    } else {
        m_valid = loaded->Previewer.Load(m_fileName, m_format);
        if (m_valid && loaded->Previewer.Document())
            KeepPreviewPassword(*loaded->Previewer.Document(), m_fileName);
    }
    SetMessageBoxesMuted(wasMuted);
    m_busy = false;
    // Handed over only on success; otherwise m_loaded stays null and the box shows "Aucun(e)".
    if (m_valid)
        m_loaded = std::move(loaded);
}

void TFilePreviewPanel::ShowEnlarged()
{
    if (!m_valid || !m_loaded || m_busy)
        return;
    if (m_pictureMode) {
        if (graphics::TGraphic* picture = m_loaded->Picture.Graphic())
            ShowImagePreviewWindow(*picture, m_fileName, true);
        return;
    }
    // A list of properties has no enlarged form, and ShowState hides the button, but a double
    // click on the box still arrives here.
    if (Mode() == TPreviewMode::Properties)
        return;
    // The file read again as it is, its pages at 100 %.
    TLoaded& loaded = *m_loaded;
    // The document in Previewer may have been refitted to the box, so its pages are no longer the
    // file's own. The second copy stays in m_loaded and serves later openings until the next load.
    if (!loaded.Enlarged.Loaded()) {
        m_busy = true;
        const bool wasMuted = MessageBoxesMuted();
        SetMessageBoxesMuted(true);
        (void)loaded.Enlarged.Load(m_fileName, m_format);
        SetMessageBoxesMuted(wasMuted);
        m_busy = false;
    }
    if (model::TDoc* doc = const_cast<model::TDoc*>(loaded.Enlarged.Document()))
        ShowDocPreviewWindow(*doc);
}

std::u16string TFilePreviewPanel::CaptionText() const
{
    if (!m_valid || !m_loaded || !m_pictureMode)
        return {};
    struct stat info;
    // A file gone since it was loaded counts as 0 bytes.
    const int64_t size =
        ::stat(host::Utf16ToUtf8(m_fileName).c_str(), &info) == 0 ? int64_t(info.st_size) : 0;
    // Kilobytes are rounded up: 1024 bytes give 2047 / 1024 = 1 Ko, and 1025 give 2048 / 1024 = 2
    // Ko.
    const std::u16string sizeText = size < 1024
                                        ? host::Utf8ToUtf16(std::to_string(size) + " octets")
                                        : host::Utf8ToUtf16(std::to_string((size + 1023) / 1024) + " Ko");
    return host::Utf8ToUtf16(" (" + std::to_string(m_loaded->Picture.Width()) + "x" +
                             std::to_string(m_loaded->Picture.Height()) + "), ") +
           sizeText;
}

void TFilePreviewPanel::ShowState()
{
    if (auto* caption = dynamic_cast<TLabel*>(FindComponent("CaptionLbl")))
        caption->SetWideCaption(CaptionText());
    if (auto* zoom = dynamic_cast<TButton*>(FindComponent("ZoomBtn")))
        zoom->SetVisible(m_valid && (m_pictureMode || Mode() != TPreviewMode::Properties));
    if (auto* bar = dynamic_cast<TScrollBar*>(FindComponent("PreviewScrl"))) {
        // The bar scrolls through the whole document in the contents and layout modes.
        const int32_t height = BoxSize().Cy;
        const int32_t most = std::max(0, DocumentHeight() - height);
        bar->SetVisible(m_valid && (Mode() == TPreviewMode::Contents || Mode() == TPreviewMode::Layout));
        // A small step is a twentieth of the box. A large one is nine tenths, so that a strip of
        // the former view stays visible: 20 and 360 for a height of 400. The clamp keeps both
        // within 16 bits and above 0.
        bar->SmallChange = uint16_t(std::clamp(height / 20, 1, 65535));
        bar->LargeChange = uint16_t(std::clamp(height * 9 / 10, 1, 65535));
        // Must follow the call to DocumentHeight, which may have laid out the pages again and
        // reset the position.
        m_scrollTop = std::clamp(m_scrollTop, 0, most);
        bar->SetParams(m_scrollTop, 0, most);
        bar->SetEnabled(most > 0);
    }
    if (auto* box = dynamic_cast<TPaintBox*>(FindComponent("PreviewBx")))
        box->Invalidate();
}

void TFilePreviewPanel::PaintPreview(graphics::TCanvas& canvas, const host::TRect& box)
{
    // Load has already dropped the former data at this point, and the new data is not ready.
    if (m_busy)
        return;
    const graphics::TColor face = graphics::TColor(host::GetSysColor(host::syscolor::BtnFace));
    const graphics::TColor white = graphics::TColor(0xFFFFFF);
    if (!m_valid || !m_loaded) {
        canvas.FillRectColor(face, box);
        const std::u16string none = u"Aucun(e)";
        // The text is drawn on the brush colour, which has to match the area just filled.
        canvas.Brush().SetColor(face);
        canvas.TextOutW(box.Left + (box.Width() - canvas.TextWidthW(none)) / 2,
                        box.Top + box.Height() / 2 - 8, none);
        return;
    }
    TLoaded& loaded = *m_loaded;
    if (m_pictureMode) {
        canvas.FillRectColor(face, box);
        // The picture is scaled down to the box if need be and centred in what is left.
        const host::TSize size =
            FittedPictureSize({loaded.Picture.Width(), loaded.Picture.Height()}, {box.Width(), box.Height()});
        const int32_t left = box.Left + (box.Width() - size.Cx) / 2,
                      top = box.Top + (box.Height() - size.Cy) / 2;
        canvas.StretchDraw({left, top, left + size.Cx, top + size.Cy}, loaded.Picture.Graphic());
        return;
    }
    if (Mode() == TPreviewMode::Properties) {
        canvas.FillRectColor(white, box);
        canvas.Brush().SetColor(white);
        int32_t y = box.Top + 7;
        // Values start in a column of their own, 137 pixels from the box's edge, whatever the
        // length of the label.
        const int32_t valueLeft = box.Left + 7 + 130;
        for (const TPropertyLine& line : loaded.Lines) {
            canvas.Font().SetStyle(graphics::fontstyle::Bold);
            canvas.Font().SetColor(graphics::TColor(0x800000));
            canvas.TextOutW(box.Left + 7, y, line.Label);
            canvas.Font().SetStyle(0);
            // A missing value is drawn in grey to set it apart from a real one.
            canvas.Font().SetColor(graphics::TColor(line.Value.empty() ? 0xC0C0C0 : 0));
            canvas.TextOutW(valueLeft, y, line.Value.empty() ? u"Aucun(e)" : line.Value);
            // Lines are 32 pixels apart, and those starting below the box are not drawn. This list
            // does not scroll.
            y += 2 * 16;
            if (y > box.Bottom)
                break;
        }
        // The canvas keeps its font between calls, so the black is restored for whatever is drawn
        // next.
        canvas.Font().SetColor(graphics::TColor(0));
        return;
    }
    // The document's pages one under the other, from the top the scroll bar gives: the contents on
    // the page colour, their text two pixels from the box's edge; the layout's pages centred and
    // framed on the colour between pages.
    docwindow::TDocPages* pages = PagesFor({box.Width(), box.Height()});
    if (!pages)
        return;
    const model::TColorScheme& scheme = platform::CurrentColorMode().Scheme;
    const bool layout = Mode() == TPreviewMode::Layout;
    const graphics::TColor gap = graphics::TColor(
        model::SchemeColor(scheme, layout ? model::ColorEntry::PageGap : model::ColorEntry::PageBackground));
    const graphics::TColor frame =
        layout ? graphics::TColor(model::SchemeColor(scheme, model::ColorEntry::PageOutline))
               : graphics::TColor(-1);
    // Clamped again because PagesFor may just have laid out pages of another height.
    const int32_t top = std::clamp(m_scrollTop, 0, std::max(0, pages->Size().Cy - box.Height()));
    const int32_t left = layout ? std::max(0, (box.Width() - pages->Size().Cx) / 2) : 2;
    canvas.FillRectColor(gap, box);
    // The first pair places the pages' origin on the canvas, the rectangle is the visible part in
    // the pages' own coordinates. With a box of 300x400 at 0,0, pages 200 wide and a scroll of
    // 500, left is 50: the origin lies at 50,-500 and the visible part runs from -50,500 to
    // 250,900. Both must shift together, or the wrong part is drawn.
    pages->Paint(canvas, {box.Left + left, box.Top - top},
                 {-left, top, -left + box.Width(), top + box.Height()}, gap, frame);
}

} // namespace dialogs
