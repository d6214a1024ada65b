// The null objects of the structured commands' interfaces, and the
// clipboard manager's classification of what the clipboard offers.

#include "editing/StructureServices.h"

#include "editing/Services.h"
#include "host/base/ServiceRegistry.h"

#include <algorithm>

namespace editing {

// Gives the clipboard and structure-tool interfaces inert implementations and decides what a paste
// takes from a clipboard. ClassifyClipboard reads a manager's format list and picks a class,
// BestClipboardFormat turns that class into a format number, and GetClipDataWithFallback reads the
// bytes, changing the format when another one has to serve. The inert objects answer with empty,
// false, null or cancel values and report some of the calls by name. They are created on first use
// and shared by later callers.
TClipboardManager::~TClipboardManager() = default;
TStructureTools::~TStructureTools() = default;

// Returns nothing, so callers put it before their own result with the comma operator and stay one
// return statement.
static void MissingStructureCall(const char* call)
{
    host::ReportUninstalledCall(call);
}

namespace {

class TNullClipboardManager final : public TClipboardManager {
public:
    bool Open() override { return MissingStructureCall("editing::TClipboardManager::Open"), false; }
    void Close() override {}
    // With no formats listed, ClassifyClipboard gives Nothing and FirstTextFormat gives -1.
    std::vector<int32_t> Formats() const override { return {}; }
    bool GetData(int32_t, std::string&) const override { return false; }
    bool HasPendingDataObject() const override { return false; }
    void SetText(std::u16string_view) override
    {
        MissingStructureCall("editing::TClipboardManager::SetText");
    }
};

class TNullStructureTools final : public TStructureTools {
public:
    TEnvelopeSettings EnvelopeSettings() override
    {
        MissingStructureCall("editing::TStructureTools::EnvelopeSettings");
        // The default member values make this an envelope of 13680 by 6236 twips, so a caller gets
        // sizes that are not zero.
        return {};
    }
    model::TDoc* LoadEnvelopeStyleDocument() override
    {
        return MissingStructureCall("editing::TStructureTools::LoadEnvelopeStyleDocument"), nullptr;
    }
    int32_t ShowManualHyphenation(std::u16string_view, model::TLanguageId, const std::vector<int32_t>&,
                                  int32_t, int32_t) override
    {
        // Cancel differs from NoCut (-1), so the caller sees a dismissed dialog and not a decision
        // to leave the word whole.
        return MissingStructureCall("editing::TStructureTools::ShowManualHyphenation"),
               ManualHyphenation::Cancel;
    }
    bool ChecksSpellingWhileTyping() override { return false; }
    // The value is dropped: the getter goes on answering false after a call with true.
    void SetChecksSpellingWhileTyping(bool) override {}
    bool InsertDroppedFiles(model::TDoc&, const std::vector<std::u16string>&) override
    {
        return MissingStructureCall("editing::TStructureTools::InsertDroppedFiles"), false;
    }
    void AddRecentDocument(std::u16string_view) override {}
    void AddRecentPicture(std::u16string_view) override {}
};

} // namespace

// Not pure in the interface, so an implementation that does not override it reports the call and
// yields no gallery.
model::TDoc* TStructureTools::LoadListGalleryDocument()
{
    return MissingStructureCall("editing::TStructureTools::LoadListGalleryDocument"), nullptr;
}

bool TStructureTools::ShowListFormatDialog(model::TDoc&, model::TAutoList*&, int32_t&, std::u16string_view)
{
    // `list` and `level` are left as the caller passed them, which matches a dialog closed without
    // OK.
    return MissingStructureCall("editing::TStructureTools::ShowListFormatDialog"), false;
}

TClipboardManager& NullClipboardManager()
{
    // Held by pointer and not deleted, so references to it stay valid while other static objects
    // are destroyed at exit.
    static auto* null = new TNullClipboardManager;
    return *null;
}

TStructureTools& NullStructureTools()
{
    static auto* null = new TNullStructureTools;
    return *null;
}

// ---- classification

bool HasClipFormat(const TClipboardManager& clipboard, int32_t format)
{
    // Formats returns a vector by value; the local copy makes begin and end belong to the same
    // one.
    const std::vector<int32_t> formats = clipboard.Formats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

static bool IsPictureClipFormat(int32_t format)
{
    return format == ClipFormat::Bitmap || format == ClipFormat::MetafilePict || format == ClipFormat::Dib ||
           format == ClipFormat::EnhMetafile;
}

// Rich text and HTML win wherever they stand in the list; the other formats compete in the order
// offered. Bitmap, UnicodeText, Html gives Html, while UnicodeText, Bitmap gives Picture.
TClipboardClass ClassifyClipboard(const TClipboardManager& clipboard)
{
    if (HasClipFormat(clipboard, ClipFormat::RichText))
        return TClipboardClass::RichText;
    if (HasClipFormat(clipboard, ClipFormat::Html))
        return TClipboardClass::Html;
    bool text = false;
    for (int32_t format : clipboard.Formats()) {
        if (IsPictureClipFormat(format))
            return TClipboardClass::Picture;
        if (format == ClipFormat::Files)
            return TClipboardClass::Files;
        // Without a pending data object the descriptor is passed over and the search goes on.
        if (format == ClipFormat::FileGroupDescriptor && clipboard.HasPendingDataObject())
            return TClipboardClass::Text;
        // Text is only noted here, because a picture or files later in the list still take
        // precedence.
        if (format == ClipFormat::UnicodeText)
            text = true;
    }
    return text ? TClipboardClass::Text : TClipboardClass::Nothing;
}

int32_t FirstTextFormat(const TClipboardManager& clipboard)
{
    for (int32_t format : clipboard.Formats()) {
        if (format == ClipFormat::UnicodeText)
            return format;
        if (format == ClipFormat::FileGroupDescriptor && clipboard.HasPendingDataObject())
            return format;
    }
    return -1;
}

// Pictures follow the fixed preference below, not the offered order. Nothing also reaches the last
// line, so a result of MetafilePict does not show that the format is listed.
int32_t BestClipboardFormat(const TClipboardManager& clipboard)
{
    switch (ClassifyClipboard(clipboard)) {
    case TClipboardClass::Text:
        return FirstTextFormat(clipboard);
    case TClipboardClass::RichText:
        return ClipFormat::RichText;
    case TClipboardClass::Html:
        return ClipFormat::Html;
    case TClipboardClass::Files:
        return ClipFormat::Files;
    case TClipboardClass::Nothing:
    case TClipboardClass::Picture:
        break;
    }
    if (HasClipFormat(clipboard, ClipFormat::Bitmap))
        return ClipFormat::Bitmap;
    // No clipboard here renders a metafile on request: a metafile counts only when listed.
    if (HasClipFormat(clipboard, ClipFormat::EnhMetafile))
        return ClipFormat::EnhMetafile;
    if (HasClipFormat(clipboard, ClipFormat::Dib))
        return ClipFormat::Dib;
    return ClipFormat::MetafilePict;
}

bool GetClipDataWithFallback(const TClipboardManager& clipboard, int32_t& format, std::string& out)
{
    // Empty data counts as a failure, so a format that is listed but has no bytes leads to the
    // fallbacks.
    if (clipboard.GetData(format, out) && !out.empty())
        return true;
    for (int32_t other :
         {int32_t(ClipFormat::UnicodeText), int32_t(ClipFormat::RichText), int32_t(ClipFormat::Html),
          int32_t(ClipFormat::EnhMetafile), int32_t(ClipFormat::Dib)}) {
        if (HasClipFormat(clipboard, other) && clipboard.GetData(other, out) && !out.empty()) {
            // Changed on success only; when no fallback works the caller keeps the format it asked
            // for and gets an empty `out`.
            format = other;
            return true;
        }
    }
    out.clear();
    return false;
}

} // namespace editing
