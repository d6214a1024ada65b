// Copying a selection to the system clipboard: the selection goes into a clip bank, which is
// written as HTML, RTF and text, each offered under its MIME types.

#include "shell/clipboard/ClipboardManager.h"

#include "files/Save.h"
#include "files/SaveContext.h"
#include "files/Services.h"
#include "host/base/TMemory.h"
#include "host/clipboard/Clipboard.h"
#include "host/gdi/TDibSection.h"
#include "graphics/ShapePictures.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "packages/html/WebPage.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "shell/clipboard/ClipBanks.h"

namespace shell {

namespace {

/// The clip bank's main text without its closing paragraph mark, in a format; empty when it could
/// not be written.
std::string WriteBank(model::TDoc& bank, model::DocFormat format, bool shapesOnly)
{
    model::TDocRange main;
    bank.MainTextRange(main);
    files::TDocSavingOptions saving;
    files::InitFileSavingOptions(bank, saving);
    saving.Target = files::TSaveTarget::Memory;
    saving.Format = format;
    saving.Flags = files::SavingFlag::Copy;
    saving.RangeStart = main.Start;
    saving.RangeEnd = main.End;
    if (!shapesOnly)
        bank.LastCharOfParagraph(saving.RangeEnd, main.End.Paragraph);
    if (format == model::DocFormat::PlainText) {
        saving.CodePage = 0;
        saving.LineEndStyle = 2;
    }
    host::TMemory out;
    saving.Memory = &out;
    if (!files::SaveDocument(bank, saving))
        return {};
    return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

/// A shape's picture as PNG; empty when it has none that loads.
std::string PictureAsPng(model::TShape& shape)
{
    model::TDocGraphic& picture = shape.Picture();
    std::vector<uint8_t> png;
    switch (picture.Kind()) {
    case model::TPictureKind::Png:
        png = picture.ReadBackingBytes();
        break;
    case model::TPictureKind::Emf:
    case model::TPictureKind::Svg:
        png = picture.EnsurePngData();
        break;
    case model::TPictureKind::Jpeg:
        if (const std::unique_ptr<host::TDibSection> pixels = picture.CreateBitmap())
            png = graphics::EncodePngOfPixels(*pixels);
        break;
    default:
        break;
    }
    return std::string(png.begin(), png.end());
}

} // namespace

std::vector<host::TClipboardItem> SelectionClipboardItems(model::TDoc& doc, uint8_t clipFormats)
{
    const bool shapesOnly = !doc.Select().HasSelection() && !doc.Select().SelectedShapes().empty();
    files::TClipBanks& banks = ShellClipBanks();
    model::TDoc* bank = banks.CopySelection(doc);
    if (!bank)
        return {};
    std::vector<host::TClipboardItem> items;
    const auto add = [&items](std::initializer_list<const char*> types, const std::string& bytes) {
        if (!bytes.empty())
            for (const char* type : types)
                items.push_back({type, bytes});
    };
    if (!(clipFormats & platform::ClipFormatBit::NoHtml))
        add({"text/html"}, packages::CopyAsHtml(*bank));
    if (!(clipFormats & platform::ClipFormatBit::NoRtf))
        add({"text/rtf", "application/rtf"}, WriteBank(*bank, model::DocFormat::Rtf, shapesOnly));
    // A single picture goes as a picture too; text goes unless only shapes are selected.
    const std::string text =
        shapesOnly ? std::string() : WriteBank(*bank, model::DocFormat::PlainText, false);
    model::TShape* picture = nullptr;
    if (shapesOnly)
        picture = doc.Select().SelectedShapes().front();
    else if (bank->Shapes().All().size() == 1 && text.find_first_not_of(" \t\r\n\x01") == std::string::npos &&
             !bank->Shapes().All().front()->IsHorizontalRule())
        picture = bank->Shapes().All().front().get();
    if (!picture && !(clipFormats & platform::ClipFormatBit::NoText))
        add({"text/plain;charset=utf-8"}, text);
    if (picture && !(clipFormats & platform::ClipFormatBit::NoPicture))
        add({"image/png"}, PictureAsPng(*picture));
    banks.Free(bank);
    return items;
}

namespace {

/// The option bit that leaves a MIME type out; 0 for a type a copy never offers.
uint8_t FormatBitOf(std::string_view mimeType)
{
    if (mimeType == "text/html")
        return platform::ClipFormatBit::NoHtml;
    if (mimeType == "text/rtf" || mimeType == "application/rtf")
        return platform::ClipFormatBit::NoRtf;
    if (mimeType == "text/plain;charset=utf-8")
        return platform::ClipFormatBit::NoText;
    if (mimeType == "image/png")
        return platform::ClipFormatBit::NoPicture;
    return 0;
}

constexpr uint8_t AllFormatBits = platform::ClipFormatBit::All;

} // namespace

std::vector<std::string> SelectionDragTypes(model::TDoc& doc, uint8_t clipFormats)
{
    // Text and pictures are cheap to make and tell which of the two goes; HTML and RTF are only
    // listed.
    const std::vector<host::TClipboardItem> cheap = SelectionClipboardItems(
        doc, clipFormats | platform::ClipFormatBit::NoHtml | platform::ClipFormatBit::NoRtf);
    std::vector<std::string> types;
    if (cheap.empty() && !doc.Select().HasSelection())
        return types;
    if (!(clipFormats & platform::ClipFormatBit::NoHtml))
        types.push_back("text/html");
    if (!(clipFormats & platform::ClipFormatBit::NoRtf)) {
        types.push_back("text/rtf");
        types.push_back("application/rtf");
    }
    for (const host::TClipboardItem& item : cheap)
        types.push_back(item.MimeType);
    return types;
}

bool RenderSelectionAs(model::TDoc& doc, std::string_view mimeType, uint8_t clipFormats, std::string& out)
{
    out.clear();
    const uint8_t bit = FormatBitOf(mimeType);
    if (bit == 0 || (clipFormats & bit))
        return false;
    for (host::TClipboardItem& item : SelectionClipboardItems(doc, uint8_t(AllFormatBits & ~bit)))
        if (item.MimeType == mimeType) {
            out = std::move(item.Data);
            return true;
        }
    return false;
}

bool CopySelectionToClipboard(model::TDoc& doc)
{
    std::vector<host::TClipboardItem> items =
        SelectionClipboardItems(doc, uint8_t(platform::EditOptions().ClipFmts));
    if (items.empty())
        return false;
    host::WriteSystemClipboard(items);
    return true;
}

} // namespace shell
