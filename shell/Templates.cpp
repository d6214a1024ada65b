// The templates of new documents: the folder, the built-in templates and
// opening a template as a hidden document.

#include "shell/DocumentResources.h"

#include "editing/EditingServices.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "platform/system/CommandLine.h"
#include "graphics/Resources.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace shell {

static constexpr std::u16string_view NormalTemplateName = u"Normal.rtf";
static constexpr std::u16string_view PlainTemplateName = u"Brouillon.rtf";

// Ignores case for the letters A to Z only: "NORMAL.RTF" equals "Normal.rtf", but "È" and "è"
// differ.
static bool SameTemplateText(std::u16string_view a, std::u16string_view b)
{
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// The closing slash is needed: file names are appended directly, and IsBuiltinTemplatePath
// compares the folder as a plain prefix.
std::u16string TemplatesFolder()
{
    return platform::GetAppFolder(platform::TAppFolder::User) + u"Modèles de document/";
}

// Formats without an entry of their own use the first name. An empty name is allowed, since
// OpenTemplateAt turns it into the normal template.
std::u16string FormatTemplateName(model::DocFormat format)
{
    const auto& names = platform::LiveOptions().DefDocTemplates.Templates;
    switch (format) {
    case model::DocFormat::Doc:
        return names[1];
    case model::DocFormat::Docx:
        return names[2];
    case model::DocFormat::EncryptedRtf:
        return names[3];
    case model::DocFormat::PlainText:
        return names[4];
    default:
        return names[0];
    }
}

// Replaces only the first percent sign; later ones stay, and a text without one comes back
// unchanged.
std::string FillTemplateFont(std::string text)
{
    const size_t placeholder = text.find('%');
    if (placeholder != std::string::npos)
        text.replace(placeholder, 1, "Arial");
    return text;
}

// An empty resource gives an empty string, which OpenBuiltinTemplateDocument treats as a failure.
std::string LoadBuiltinTemplate(std::string_view name)
{
    const std::span<const uint8_t> bytes = graphics::FindResource(name, "DOCTEMPLATE");
    return FillTemplateFont(std::string(bytes.begin(), bytes.end()));
}

// The whole rest after the folder must be one of the two names, so a file of the same name in a
// subfolder does not match.
bool IsBuiltinTemplatePath(std::u16string_view path, std::u16string_view folder)
{
    if (path.size() < folder.size() || !SameTemplateText(path.substr(0, folder.size()), folder))
        return false;
    const std::u16string_view name = path.substr(folder.size());
    return SameTemplateText(name, NormalTemplateName) || SameTemplateText(name, PlainTemplateName);
}

/// A windowless document loaded from the built-in template of the path's
/// file name ("Brouillon.rtf" for the plain one, else the normal one).
static model::TDoc* OpenBuiltinTemplateDocument(std::u16string_view path)
{
    const bool plain = SameTemplateText(platform::ExtractFileName(path), PlainTemplateName);
    const std::string text = LoadBuiltinTemplate(plain ? "PLAIN" : "NORMAL");
    if (text.empty())
        return nullptr;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    // The options receive the text's address and size, so `text` must stay alive until
    // LoadDocument returns.
    model::InitMemoryOpeningOptions(options, text.data(), text.size());
    if (!model::Services().Files().LoadDocument(*doc, options)) {
        model::DestroyDocument(doc);
        return nullptr;
    }
    // The document bears the template's path although its content came from the program's
    // resources.
    doc->FileName = std::u16string(path);
    return doc;
}

/// As OpenTemplateDocument; `open` tells that the document is an open one. Without `fallBack`, a
/// template that cannot be opened gives nullptr instead of the normal template.
static model::TDoc* OpenTemplateAt(std::u16string_view name, std::u16string_view folder, bool& open,
                                   bool fallBack = true)
{
    // Tries in turn an open document, the file on disk and the built-in text. A missing
    // "Lettre.rtf" shows the error; then, with `fallBack`, the path becomes the folder's
    // "Normal.rtf" and the built-in normal text is loaded, without looking for that file on disk.
    std::u16string path(name.empty() ? NormalTemplateName : name);
    if (path.front() != u'/')
        path = std::u16string(folder) + path;
    model::TDoc* openDoc = model::Services().Shell().FindOpenDocument(path);
    // Tells the caller who owns the result: an open document must not be destroyed by whoever
    // asked for the template.
    open = openDoc != nullptr;
    if (openDoc)
        return openDoc;
    if (platform::FileExists(path)) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        if (model::LoadDocumentFile(*doc, path))
            return doc;
        // A file that exists but does not load goes on to the same fallback as a missing one,
        // without the message below.
        model::DestroyDocument(doc);
    } else if (!IsBuiltinTemplatePath(path, folder)) {
        platform::ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", path);
    }
    // The two built-in names get past this even without `fallBack`, since their text is at hand.
    if (!fallBack && !IsBuiltinTemplatePath(path, folder))
        return nullptr;
    if (!IsBuiltinTemplatePath(path, folder))
        path = std::u16string(folder) + std::u16string(NormalTemplateName);
    return OpenBuiltinTemplateDocument(path);
}

void SeedTemplatesFolder()
{
    const std::u16string folder = TemplatesFolder();
    // Nothing is written when the run must not save settings or the folder cannot be made.
    if (platform::HasCommandLineSwitch(platform::TSwitch::DontSaveSettings) ||
        !platform::ForceFolders(folder))
        return;
    for (auto [file, resource] :
         {std::pair{u"Normal.rtf", "NORMAL"}, {u"Brouillon.rtf", "PLAIN"}, {u"Darir-azave.rtf", "NORMAL"}}) {
        const std::u16string path = folder + file;
        // Existing files are left alone, so the user's changes to a template survive. A failed
        // write is ignored; for the two built-in names, OpenTemplateAt can still use the resource.
        if (!platform::FileExists(path))
            (void)host::ReplaceFileContents(host::Utf16ToUtf8(path), LoadBuiltinTemplate(resource));
    }
}

model::TDoc* OpenTemplateDocument(std::u16string_view name, std::u16string_view folder)
{
    bool open = false;
    return OpenTemplateAt(name, folder, open);
}

namespace {

/// The format template of a document; the documents it loaded itself are
/// freed on release, an open document given out stays open.
class TShellDocumentTemplates final : public editing::TDocumentTemplates {
public:
    model::TDoc* OpenFormatTemplate(model::TDoc& doc) override
    {
        bool open = false;
        return Track(OpenTemplateAt(FormatTemplateName(doc.FormatCode), TemplatesFolder(), open), open);
    }
    // An empty name gives nullptr here, whereas OpenFormatTemplate lets it stand for the normal
    // template.
    model::TDoc* OpenTemplate(model::TDoc&, std::u16string_view name) override
    {
        if (name.empty())
            return nullptr;
        bool open = false;
        return Track(OpenTemplateAt(name, TemplatesFolder(), open, false), open);
    }
    void ReleaseTemplate(model::TDoc* templateDoc) override
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            // Erasing doubles as the ownership test: an open document, a null pointer or one
            // already released is not in the set, and nothing happens. The inner block ends the
            // lock before the document is destroyed.
            if (m_loaded.erase(templateDoc) == 0)
                return;
        }
        model::DestroyDocument(templateDoc);
    }

private:
    // Records only documents loaded for this request, so that ReleaseTemplate destroys those and
    // no others.
    model::TDoc* Track(model::TDoc* templateDoc, bool open)
    {
        if (templateDoc && !open) {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_loaded.insert(templateDoc);
        }
        return templateDoc;
    }

    // Guards m_loaded alone; loading and destroying documents happen outside it.
    std::mutex m_lock;
    std::set<model::TDoc*> m_loaded;
};

} // namespace

editing::TDocumentTemplates& ShellDocumentTemplates()
{
    // Never deleted, so references to it stay valid even while other statics are destroyed at
    // exit.
    static auto* templates = new TShellDocumentTemplates;
    return *templates;
}

} // namespace shell
