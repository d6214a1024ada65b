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

const std::vector<std::u16string>& PreviewModeNames()
{
    static const std::vector<std::u16string> names = {u"Pas d'aperçu", u"Contenu", u"Mise en page",
                                                      u"Propriétés du document"};
    return names;
}

host::TSize FittedPictureSize(host::TSize picture, host::TSize box)
{
    if (picture.Cx <= 0 || picture.Cy <= 0 || box.Cx <= 0 || box.Cy <= 0)
        return picture;
    if (picture.Cx <= box.Cx && picture.Cy <= box.Cy)
        return picture;
    const double factor = std::max({double(picture.Cx) / box.Cx, double(picture.Cy) / box.Cy, 1.0});
    return {std::max(2, int32_t(std::lround(picture.Cx / factor))),
            std::max(2, int32_t(std::lround(picture.Cy / factor)))};
}

bool IsPreviewableFile(std::u16string_view path)
{
    if (path.empty() || path.find_first_of(u"*?") != std::u16string_view::npos)
        return false;
    struct stat info;
    return ::stat(host::Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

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
    if (doc.FormatCode != model::DocFormat::EncryptedRtf || doc.EncryptionKey.View().empty())
        return;
    host::TSecret password;
    files::GetEncryptionManager().DecipherFromMemory(doc.EncryptionKey, password);
    files::SetPreviewPassword(fileName, password.View());
    password.Clear();
}

static std::u16string FormatPropertyDate(double days)
{
    host::TLocalTime time;
    model::DecodeDays(days, time);
    constexpr uint16_t French = 0x040C;
    const std::string picture = host::ShortDatePicture(French) + " " + host::TimePicture(French);
    return host::Utf8ToUtf16(host::FormatDatePicture(picture, time, French));
}

std::vector<TPropertyLine> PreviewPropertyLines(const model::TDocProperties& properties, bool plainText)
{
    std::vector<TPropertyLine> lines;
    if (!plainText) {
        lines = {{u"Titre :", properties.Title},        {u"Sujet :", properties.Subject},
                 {u"Auteur :", properties.Author},      {u"Responsable :", properties.Manager},
                 {u"Compagnie :", properties.Company},  {u"Catégorie :", properties.Category},
                 {u"Mots clés :", properties.Keywords}, {u"Commentaires :", properties.Comments}};
    }
    lines.push_back({u"Créé le :", properties.Created != 0 ? FormatPropertyDate(properties.Created) : u""});
    if (!plainText && properties.LastSaved != 0 && properties.LastSaved != properties.Created) {
        lines.push_back({u"Dernière modif. :", FormatPropertyDate(properties.LastSaved)});
        if (!properties.LastAuthor.empty())
            lines.push_back({u"Dernière modif. par :", properties.LastAuthor});
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// TFilePreviewPanel

/// What one preview holds: the document previewer, the properties read, or the picture and its copy.
struct TFilePreviewPanel::TLoaded {
    docwindow::TDocPreviewer Previewer;
    std::vector<TPropertyLine> Lines;
    graphics::TPicture Picture;
    graphics::TBitmap Page;
    host::TSize PageBox;
};

namespace {
constexpr int32_t PreviewComboHeight = 24, PreviewGap = 4;
}

TFilePreviewPanel::TFilePreviewPanel(TComponent* owner, uint8_t& mode, bool pictureMode)
    : TPanel(owner), m_mode(mode), m_pictureMode(pictureMode)
{
    SetBevelOuter(bvNone);
    if (m_mode > 3)
        m_mode = uint8_t(TPreviewMode::Contents);
}

TFilePreviewPanel::~TFilePreviewPanel() = default;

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
        combo->SetItemIndex(int32_t(Mode()));
        combo->OnChange = [this, combo](TComponent*) {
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
    box->SetBounds(0, top, client.Width(), std::max(0, client.Height() - top));
    ShowState();
}

void TFilePreviewPanel::SetMode(TPreviewMode mode)
{
    if (uint8_t(mode) == m_mode)
        return;
    m_mode = uint8_t(mode);
    m_valid = false;
    Load();
    ShowState();
}

void TFilePreviewPanel::Forget()
{
    m_loaded.reset();
    m_fileName.clear();
    m_valid = false;
}

void TFilePreviewPanel::ShowPreview(std::u16string_view fileName, model::DocFormat format)
{
    if (m_busy)
        return;
    const bool same = fileName == m_fileName && format == m_format;
    if (fileName.empty()) {
        if (!m_fileName.empty())
            Forget();
        ShowState();
        return;
    }
    if (same && m_valid && IsPreviewableFile(fileName))
        return;
    m_fileName = fileName;
    m_format = format;
    m_valid = false;
    Load();
    ShowState();
}

void TFilePreviewPanel::Load()
{
    m_loaded.reset();
    m_valid = false;
    if ((Mode() == TPreviewMode::None && !m_pictureMode) || !IsPreviewableFile(m_fileName))
        return;
    m_busy = true;
    auto loaded = std::make_unique<TLoaded>();
    // A preview reports nothing: a file that cannot be read shows "Aucun(e)".
    const bool wasMuted = MessageBoxesMuted();
    SetMessageBoxesMuted(true);
    if (m_pictureMode) {
        m_valid = loaded->Picture.LoadFromFile(m_fileName).IsOk() && loaded->Picture.Graphic() &&
                  loaded->Picture.Width() > 0 && loaded->Picture.Height() > 0;
    } else if (Mode() == TPreviewMode::Properties) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        doc->SetStateFlag(model::TStateFlag::CopySilently, true);
        doc->SetStateFlag(model::TStateFlag::NoFormatQuestions, true);
        doc->SetStateFlag(model::TStateFlag::SkipInitialZoomAndCaret, true);
        model::TDocOpeningOptions options;
        options.FileName = m_fileName;
        options.Format = m_format;
        options.Flags = model::OpeningFlag::ReadOnly;
        if (model::Services().Files().LoadDocument(*doc, options)) {
            loaded->Lines =
                PreviewPropertyLines(doc->Properties, doc->FormatCode == model::DocFormat::PlainText);
            KeepPreviewPassword(*doc, m_fileName);
            m_valid = true;
        }
        model::DestroyDocument(doc);
    } else {
        m_valid = loaded->Previewer.Load(m_fileName, m_format);
        if (m_valid && loaded->Previewer.Document())
            KeepPreviewPassword(*loaded->Previewer.Document(), m_fileName);
    }
    SetMessageBoxesMuted(wasMuted);
    m_busy = false;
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
    if (Mode() == TPreviewMode::Properties)
        return;
    graphics::TBitmap page;
    m_loaded->Previewer.RenderFirstPage(page, false);
    if (!page.Empty())
        ShowImagePreviewWindow(page, m_fileName, false);
}

std::u16string TFilePreviewPanel::CaptionText() const
{
    if (!m_valid || !m_loaded || !m_pictureMode)
        return {};
    struct stat info;
    const int64_t size =
        ::stat(host::Utf16ToUtf8(m_fileName).c_str(), &info) == 0 ? int64_t(info.st_size) : 0;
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
    if (auto* box = dynamic_cast<TPaintBox*>(FindComponent("PreviewBx")))
        box->Invalidate();
}

void TFilePreviewPanel::PaintPreview(graphics::TCanvas& canvas, const host::TRect& box)
{
    if (m_busy)
        return;
    const graphics::TColor face = graphics::TColor(host::GetSysColor(host::syscolor::BtnFace));
    const graphics::TColor white = graphics::TColor(0xFFFFFF);
    if (!m_valid || !m_loaded) {
        canvas.FillRectColor(face, box);
        const std::u16string none = u"Aucun(e)";
        canvas.Brush().SetColor(face);
        canvas.TextOutW(box.Left + (box.Width() - canvas.TextWidthW(none)) / 2,
                        box.Top + box.Height() / 2 - 8, none);
        return;
    }
    TLoaded& loaded = *m_loaded;
    if (m_pictureMode) {
        canvas.FillRectColor(face, box);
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
        const int32_t valueLeft = box.Left + 7 + 130;
        for (const TPropertyLine& line : loaded.Lines) {
            canvas.Font().SetStyle(graphics::fontstyle::Bold);
            canvas.Font().SetColor(graphics::TColor(0x800000));
            canvas.TextOutW(box.Left + 7, y, line.Label);
            canvas.Font().SetStyle(0);
            canvas.Font().SetColor(graphics::TColor(line.Value.empty() ? 0xC0C0C0 : 0));
            canvas.TextOutW(valueLeft, y, line.Value.empty() ? u"Aucun(e)" : line.Value);
            y += 2 * 16;
            if (y > box.Bottom)
                break;
        }
        canvas.Font().SetColor(graphics::TColor(0));
        return;
    }
    // The first page: fitted to the box for the layout, at its own size from its top-left corner for
    // the contents. Painted once per box size.
    const host::TSize boxSize{box.Width(), box.Height()};
    if (loaded.Page.Empty() || !(loaded.PageBox == boxSize)) {
        loaded.PageBox = boxSize;
        const bool fit = Mode() == TPreviewMode::Layout;
        if (fit)
            loaded.Page.SetSize(std::max(1, box.Width()), std::max(1, box.Height()));
        loaded.Previewer.RenderFirstPage(loaded.Page, fit);
    }
    canvas.FillRectColor(Mode() == TPreviewMode::Layout ? face : white, box);
    // The contents start where the text does: the page's border and margins less 7 pixels are skipped.
    int32_t left = 0, top = 0;
    if (Mode() != TPreviewMode::Layout) {
        left = top = 10;
        if (const model::TDoc* doc = loaded.Previewer.Document(); doc && doc->SectionCount() > 0) {
            const model::TPageParams& page = doc->Section(0)->PageParams;
            left += std::max(0, int32_t(int64_t(page.LeftMargin) * model::ScreenDpi() / 1440) - 7);
            top += std::max(0, int32_t(int64_t(page.TopMargin) * model::ScreenDpi() / 1440) - 7);
        }
    }
    const int32_t width = std::max(0, std::min(box.Width(), loaded.Page.Width() - left));
    const int32_t height = std::max(0, std::min(box.Height(), loaded.Page.Height() - top));
    canvas.CopyRect({box.Left, box.Top, box.Left + width, box.Top + height}, loaded.Page.Canvas(),
                    {left, top, left + width, top + height});
}

} // namespace dialogs
