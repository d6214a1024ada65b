/*
 * Lets the user edit the web-page options and a document's title, keywords and author, and preview
 * the result. Controls are found by name in a stored layout, and their handlers change Options,
 * which RefreshControls shows again with events muted. InitControls has to run first, because it
 * supplies the document that Validate fills and SavePage writes. Both preview and Save pass
 * through Validate. Preview then writes the page into a temporary folder and opens it, while Save
 * only ends the dialog with Ok.
 */
#include "packages/html/WebPageDialog.h"

#include "host/base/Utf.h"
#include "platform/ui/ModalRun.h"
#include "host/gdi/SystemMetrics.h"
#include "graphics/Canvas.h"
#include "graphics/DrawHelpers.h"
#include "model/DocNaming.h"
#include "model/TDoc.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"

#include <filesystem>

void RegisterPackageDialogLayouts();

namespace packages {

using namespace platform;

namespace {

constexpr int32_t NoColor = int32_t(0x80000000);
constexpr int32_t ColorWindow = 5, ColorWindowText = 8;

// The error_code overload returns false instead of throwing, so a missing path, a folder and a
// path that cannot be queried all count as no file.
bool BackgroundFileExists(const std::u16string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(host::Utf16ToUtf8(path), error);
}

std::u16string AskBackgroundPicture(const std::u16string& current)
{
    TOpenDialog dialog(nullptr);
    dialog.Title = "Image d'arrière-plan";
    dialog.Filter = "Images|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg|Tous les fichiers|*";
    dialog.FolderSlot = 5;
    dialog.FileName = current;
    return dialog.Execute() && !dialog.Files.empty() ? dialog.Files.front() : std::u16string();
}

// Red is the lowest byte, so 0x0080FF gives "#FF8000". BkColorCmbBxChange parses this text back
// and RefreshControls searches the list for it, so the format has to stay the same in all three.
std::u16string ColorName(int32_t color)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF),
                  unsigned((color >> 16) & 0xFF));
    return host::Utf8ToUtf16(text);
}

model::TDocRange SentenceAt(model::TDoc& doc, const model::TDocPosition& position)
{
    model::TDocRange range;
    doc.GetSentenceAt(position, range);
    return range;
}

} // namespace

void RegisterPackageLayouts()
{
    // The initialiser of a function-local static runs once, so later dialogs do not register the
    // layouts again.
    static const bool registered = [] {
        RegisterPackageDialogLayouts();
        return true;
    }();
    (void)registered;
}

// Gives null both when the name is absent and when the control has another type, which is why
// callers test the result and a layout may lack a control.
template <typename T> T* TSaveAsWebForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TSaveAsWebForm::TSaveAsWebForm(TComponent* owner) : TFormEx(owner)
{
    RegisterPackageLayouts();
    LayoutStatus = LoadStoredLayout();
    AskPictureFile = AskBackgroundPicture;
    OpenPreview = [](const std::u16string& file) {
        OpenLinkTarget(file);
    };
    if (auto* box = Find<TCheckBox>("SepFldrChkBx"))
        box->OnClick = [this](TComponent*) {
            SepFldrChkBxClick();
        };
    if (auto* combo = Find<TComboBox>("BkColorCmbBx"))
        combo->OnChange = [this](TComponent*) {
            BkColorCmbBxChange();
        };
    const std::pair<const char*, void (TSaveAsWebForm::*)()> buttons[] = {
        {"BrowsePictBtn", &TSaveAsWebForm::BrowsePictBtnClick},
        {"ClearPictBtn", &TSaveAsWebForm::ClearPictBtnClick},
        {"PagePreviewBtn", &TSaveAsWebForm::PagePreviewBtnClick},
        {"SaveBtn", &TSaveAsWebForm::SaveBtnClick}};
    for (const auto& entry : buttons)
        if (auto* button = Find<TButton>(entry.first)) {
            // The member pointer is copied into the lambda, because the button table is gone once
            // the constructor returns.
            const auto handler = entry.second;
            button->OnClick = [this, handler](TComponent*) {
                (this->*handler)();
            };
        }
    if (auto* preview = Find<TPaintBox>("BkPreviewImage"))
        preview->OnPaint = [this](TComponent*) {
            PaintBackgroundPreview();
        };
}

TSaveAsWebForm::~TSaveAsWebForm() = default;

void TSaveAsWebForm::InitControls(model::TDoc& doc)
{
    m_doc = &doc;
    SetHelpContext(3100);
    // This is a reference, so defaults chosen below are stored in the document itself. The title
    // falls back from the document's properties to a suggested file name.
    TSaveAsWebInfo& info = doc.WebInfo;
    if (!info.IsSet()) {
        info.Title = doc.Properties.Title;
        if (info.Title.empty())
            info.Title = model::SuggestFileName(doc, u"", false, SentenceAt);
        info.Keywords = doc.Properties.Keywords;
        info.Author = doc.Properties.Author;
    }
    if (auto* edit = Find<TEdit>("TitleEdt"))
        edit->SetWideCaption(info.Title);
    if (auto* edit = Find<TEdit>("KeywordsEdt"))
        edit->SetWideCaption(info.Keywords);
    if (auto* edit = Find<TEdit>("AuthorEdt"))
        edit->SetWideCaption(info.Author);
    if (auto* combo = Find<TComboBox>("BkColorCmbBx")) {
        m_muted = true;
        combo->Items().Clear();
        combo->Items().AddW(u"Aucun(e)");
        for (uint32_t color : DefaultPaletteColors())
            if (color != 0xFF000000u)
                combo->Items().AddW(ColorName(int32_t(color)));
        // Muting is a plain flag, not a counter: RefreshControls sets and clears it on its own, so
        // it is released here before that call.
        m_muted = false;
    }
    RefreshControls();
}

void TSaveAsWebForm::RefreshControls()
{
    m_muted = true;
    if (auto* box = Find<TCheckBox>("SepFldrChkBx"))
        box->SetChecked(Options.SeparateFolder);
    if (auto* combo = Find<TComboBox>("BkColorCmbBx")) {
        int32_t index = 0;
        if (Options.BackgroundColor != NoColor) {
            // Entry 0 stands for no colour. A colour outside the palette is not in the list yet,
            // so it is appended and then selected.
            index = combo->Items().IndexOfW(ColorName(Options.BackgroundColor));
            if (index < 0)
                index = combo->Items().AddW(ColorName(Options.BackgroundColor));
        }
        combo->SetItemIndex(index);
    }
    if (auto* edit = Find<TEdit>("PictEdit"))
        edit->SetWideCaption(Options.BackgroundPicture.empty() ? u"Aucun(e)" : Options.BackgroundPicture);
    if (auto* button = Find<TButton>("ClearPictBtn"))
        button->SetEnabled(!Options.BackgroundPicture.empty());
    if (auto* preview = Find<TPaintBox>("BkPreviewImage"))
        preview->Invalidate();
    m_muted = false;
}

void TSaveAsWebForm::PaintBackgroundPreview()
{
    auto* preview = Find<TPaintBox>("BkPreviewImage");
    if (!preview)
        return;
    graphics::TCanvas& canvas = preview->Canvas();
    const host::TRect area{0, 0, preview->Width(), preview->Height()};
    const uint32_t window = host::GetSysColor(ColorWindow);
    const uint32_t background =
        Options.BackgroundColor == NoColor ? window : uint32_t(Options.BackgroundColor);
    canvas.FillRectColor(background, area);
    // The text colour is adapted to the background colour only when no picture is set; the picture
    // itself is not drawn here.
    const uint32_t text =
        Options.BackgroundPicture.empty()
            ? graphics::AdaptColorToBackground(host::GetSysColor(ColorWindowText), background)
            : host::GetSysColor(ColorWindowText);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetColor(text);
    const std::u16string word = u"Aperçu";
    const int32_t width = canvas.TextWidthW(word);
    // Six rows, 15 apart, with odd rows shifted by 5: in an area 200 wide, a word 40 wide starts
    // at 80, then 85, then 80 again.
    for (int line = 0; line < 6; ++line)
        canvas.TextOutW((area.Right - width) / 2 + (line % 2 ? 5 : 0), 5 + line * 15, word);
    canvas.Brush().SetColor(text);
    canvas.FrameRect(area);
}

bool TSaveAsWebForm::Validate()
{
    // The picture is checked before anything is stored, so a failed check leaves the document's
    // web information as it was.
    if (!Options.BackgroundPicture.empty() && !BackgroundFileExists(Options.BackgroundPicture)) {
        ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", Options.BackgroundPicture);
        if (auto* edit = Find<TEdit>("PictEdit"))
            edit->SetFocus();
        return false;
    }
    if (m_doc) {
        auto text = [&](const char* name) {
            auto* edit = Find<TEdit>(name);
            return edit ? edit->GetWideCaption() : std::u16string();
        };
        m_doc->WebInfo = TSaveAsWebInfo{text("TitleEdt"), text("KeywordsEdt"), text("AuthorEdt")};
    }
    return true;
}

host::TStatus TSaveAsWebForm::SavePage(const std::u16string& fileName)
{
    if (!m_doc)
        return host::TError{"no document to save as a page"};
    return SaveWebPage(*m_doc, fileName, Options);
}

void TSaveAsWebForm::SepFldrChkBxClick()
{
    if (m_muted)
        return;
    if (auto* box = Find<TCheckBox>("SepFldrChkBx"))
        Options.SeparateFolder = box->Checked();
}

void TSaveAsWebForm::BkColorCmbBxChange()
{
    if (m_muted)
        return;
    auto* combo = Find<TComboBox>("BkColorCmbBx");
    if (!combo)
        return;
    const int32_t index = combo->ItemIndex();
    Options.BackgroundColor = NoColor;
    // Both "no selection" (-1) and entry 0 leave NoColor in place.
    if (index > 0) {
        const std::string name = host::Utf16ToUtf8(combo->Items().GetW(index));
        const uint32_t rgb = uint32_t(std::strtoul(name.c_str() + 1, nullptr, 16));
        // Skips the "#", then swaps the outer bytes to undo ColorName: "#FF8000" parses as
        // 0xFF8000 and is stored as 0x0080FF.
        Options.BackgroundColor = int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    RefreshControls();
}

void TSaveAsWebForm::BrowsePictBtnClick()
{
    const std::u16string file = AskPictureFile ? AskPictureFile(Options.BackgroundPicture) : std::u16string();
    // An empty answer means the choice was cancelled, so the present picture stays.
    if (!file.empty())
        Options.BackgroundPicture = file;
    RefreshControls();
}

void TSaveAsWebForm::ClearPictBtnClick()
{
    Options.BackgroundPicture.clear();
    RefreshControls();
}

// The string is allocated once and not destroyed at exit. It remembers the last preview folder
// across dialogs, so the next preview can delete it.
static std::u16string& PreviewFolder()
{
    static std::u16string* folder = new std::u16string;
    return *folder;
}

void TSaveAsWebForm::PagePreviewBtnClick()
{
    if (!Validate())
        return;
    if (!PreviewFolder().empty())
        DeleteFolderTree(PreviewFolder());
    PreviewFolder() = CreateTempSubfolder();
    if (PreviewFolder().empty())
        return;
    std::u16string folder = PreviewFolder();
    if (folder.back() != u'/')
        folder.push_back(u'/');
    // Keeps only the part after the last slash: "/home/docs/page.html" gives "page.html". Without
    // a slash, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::u16string file = folder + FileName.substr(FileName.rfind(u'/') + 1);
    if (SavePage(file) && OpenPreview)
        OpenPreview(file);
}

void TSaveAsWebForm::SaveBtnClick()
{
    if (Validate())
        SetModalResult(ModalResult::Ok);
}

} // namespace packages
