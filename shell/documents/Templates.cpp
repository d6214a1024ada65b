// The templates of new documents: the folder, the built-in templates and
// opening a template as a hidden document.

#include "shell/documents/DocumentResources.h"

#include "dialogs/tools/OpenDialogs.h"
#include "editing/EditingServices.h"
#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "platform/system/CommandLine.h"
#include "graphics/Resources.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/FileExtensions.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/dialogs/CommonDialogs.h"
#include "shell/documents/TDocDispatcher.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

namespace shell {

// A path in the templates folder that ends in one of these two names can be opened without a file,
// from the program's own resources.
static constexpr std::u16string_view NormalTemplateName = u"Normal.rtf";
static constexpr std::u16string_view PlainTemplateName = u"Brouillon.rtf";

// Folds only the letters A to Z: "NORMAL.RTF" equals "Normal.rtf", but accented letters, as in the
// templates folder's own name, must match exactly.
static bool SameTemplateText(std::u16string_view a, std::u16string_view b)
{
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// The closing slash is part of the result, because the callers append template names to it
// directly.
std::u16string TemplatesFolder()
{
    return platform::GetAppFolder(platform::TAppFolder::User) + u"Modèles de document/";
}

// Formats without a case of their own, OpenDocument among them, share entry 0. The name may be
// empty; OpenTemplateAt then takes the normal template.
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

// Only the first "%" is replaced, so any later one stays in the text. A text without one comes
// back unchanged.
std::string FillTemplateFont(std::string text)
{
    const size_t placeholder = text.find('%');
    if (placeholder != std::string::npos)
        text.replace(placeholder, 1, "Arial");
    return text;
}

// An empty resource gives an empty string, which OpenBuiltinTemplateDocument takes as failure.
std::string LoadBuiltinTemplate(std::string_view name)
{
    const std::span<const uint8_t> bytes = graphics::FindResource(name, "DOCTEMPLATE");
    return FillTemplateFont(std::string(bytes.begin(), bytes.end()));
}

// The name must follow the folder directly. With the folder "/t/", "/t/normal.RTF" is built in,
// while "/t/sub/Normal.rtf" is not.
bool IsBuiltinTemplatePath(std::u16string_view path, std::u16string_view folder)
{
    // The length test comes first: the later substr throws when its start lies past the end of the
    // path.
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
    // The options are given the address of the text, so the string must live until LoadDocument
    // has returned.
    model::InitMemoryOpeningOptions(options, text.data(), text.size());
    bool loaded = false;
    {
        // Text that names no language is in the user's (a file that names none is otherwise
        // read in the language files have by default): new documents are the user's language.
        model::TStateFlagScope templateText(*doc, model::TStateFlag::LoadingTemplate);
        loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
    }
    // Until it is returned the document belongs to this function, so a failed load must free it
    // here.
    if (!loaded) {
        model::DestroyDocument(doc);
        return nullptr;
    }
    // The document takes the path that was asked for although its content came from a resource.
    // ApplyToDefaultTemplate writes to this name, which creates the file on disk.
    doc->FileName = std::u16string(path);
    return doc;
}

/// As OpenTemplateDocument; `open` tells that the document is an open one. Without `fallBack`, a
/// template that cannot be opened gives nullptr instead of the normal template.
static model::TDoc* OpenTemplateAt(std::u16string_view name, std::u16string_view folder, bool& open,
                                   bool fallBack = true)
{
    // The empty name means the normal template; replacing it here also guarantees that
    // `path.front()` below has a character to read.
    std::u16string path(name.empty() ? NormalTemplateName : name);
    if (path.front() != u'/')
        path = std::u16string(folder) + path;
    // An open document wins over its file, so its unsaved changes count. The caller must not free
    // it, which is what `open` tells.
    model::TDoc* openDoc = model::Services().Shell().FindOpenDocument(path);
    open = openDoc != nullptr;
    if (openDoc)
        return openDoc;
    if (platform::FileExists(path)) {
        model::TDoc* doc = model::CreateDocWithoutWindow();
        bool loaded = false;
        {
            model::TStateFlagScope templateText(*doc, model::TStateFlag::LoadingTemplate);
            loaded = model::LoadDocumentFile(*doc, path).IsOk();
        }
        if (loaded)
            return doc;
        // A file that exists but does not load gets no message here; it goes on to the fallbacks
        // below like a missing one.
        model::DestroyDocument(doc);
    } else if (!IsBuiltinTemplatePath(path, folder)) {
        // A missing built-in template is no error, as its resource can replace it.
        platform::ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", path);
    }
    // Even without `fallBack`, a built-in path still goes on to its resource; only other names end
    // here.
    if (!fallBack && !IsBuiltinTemplatePath(path, folder))
        return nullptr;
    // With "Lettre.rtf" missing, the path becomes the folder plus "Normal.rtf", and the normal
    // resource is loaded under that name.
    if (!IsBuiltinTemplatePath(path, folder))
        path = std::u16string(folder) + std::u16string(NormalTemplateName);
    return OpenBuiltinTemplateDocument(path);
}

// Writes only the files that are missing, so templates the user has changed are kept.
void SeedTemplatesFolder()
{
    const std::u16string folder = TemplatesFolder();
    // The switch is tested first, so with it not even the folder is created.
    if (platform::HasCommandLineSwitch(platform::TSwitch::DontSaveSettings) ||
        !platform::ForceFolders(folder))
        return;
    // The third file starts with the normal template's content, but IsBuiltinTemplatePath does not
    // know its name: once deleted, it cannot be opened from a resource.
    for (auto [file, resource] :
         {std::pair{u"Normal.rtf", "NORMAL"}, {u"Brouillon.rtf", "PLAIN"}, {u"Darir-azave.rtf", "NORMAL"}}) {
        const std::u16string path = folder + file;
        // The result is dropped on purpose: start-up can go on without the file, since
        // OpenTemplateAt loads the built-in ones from the resources.
        if (!platform::FileExists(path))
            (void)host::ReplaceFileContents(host::Utf16ToUtf8(path), LoadBuiltinTemplate(resource));
    }
}

model::TDoc* OpenTemplateDocument(std::u16string_view name, std::u16string_view folder)
{
    bool open = false;
    return OpenTemplateAt(name, folder, open);
}

// `folder` must end with a slash, otherwise a sibling folder whose name begins the same way would
// match. The comparison is exact, case included, and the folder itself does not count as inside.
bool IsInTemplatesFolder(std::u16string_view path, std::u16string_view folder)
{
    const std::u16string full = platform::NormalizeLongPath(std::u16string(path));
    return full.size() > folder.size() && std::u16string_view(full).substr(0, folder.size()) == folder;
}

/// Templates may be in every document format but OpenDocument.
static bool IsTemplateFormat(model::DocFormat format)
{
    return format != model::DocFormat::Odt;
}

/// The files the template dialog lists: the last entry, which it starts on, is the templates'.
static std::string TemplateFilter()
{
    // The extensions bring their own dot, so ".rtf" and ".txt" would give "*.rtf;*.txt". The same
    // list serves as the visible text and as the pattern.
    std::string patterns;
    for (const model::TFileFormatInfo& info : model::FileFormats())
        if (IsTemplateFormat(info.Format))
            patterns += (patterns.empty() ? "*" : ";*") + host::Utf16ToUtf8(info.Extension);
    return "Tous les fichiers (*.*)|*.*|Modèles de document (" + patterns + ")|" + patterns;
}

// `name` goes in and comes out relative to the folder, as OpenTemplateAt expects it, though an
// absolute path is accepted on entry. The dialog returns until a file inside the folder is chosen
// or the user cancels.
bool ChooseTemplateFile(std::u16string& name, std::u16string_view templatesFolder)
{
    const std::u16string folder(templatesFolder);
    if (!platform::ForceFolders(folder)) {
        platform::ShowErrorFmtW("Impossible de créer le dossier \"%s\".", folder);
        return false;
    }
    std::u16string start = name.empty() || name.front() == u'/' ? name : folder + name;
    // A name whose file does not exist is cleared at once, and it stays cleared when the dialog is
    // then cancelled.
    if (start.empty() || !platform::FileExists(start)) {
        name.clear();
        start.clear();
    }
    for (;;) {
        dialogs::TOpenDocumentsRequest dialog;
        dialog.Title = "Choisir un modèle de document";
        dialog.Filter = TemplateFilter();
        dialog.FilterIndex = 2;
        dialog.FileName = start;
        if (start.empty())
            dialog.InitialDir = folder;
        dialog.FolderSlot = 0;
        dialog.MultiSelect = false;
        dialog.OfferReadOnly = false;
        // The templates keep a preview mode of their own.
        dialog.Templates = true;
        if (!dialogs::OpenDocuments(dialog) || dialog.Files.empty() || dialog.Files.front().empty())
            return false;
        const std::u16string chosen = platform::NormalizeLongPath(dialog.Files.front());
        if (IsInTemplatesFolder(chosen, folder)) {
            // Subfolders stay in the name: "/t/Lettres/a.rtf" in "/t/" gives "Lettres/a.rtf".
            name = chosen.substr(folder.size());
            return true;
        }
        platform::ShowInformationFmtW(
            "Les modèles de document doivent être placés dans le dossier suivant (ou "
            "l'un de ses sous-dossiers) :\r\r%s",
            folder);
        // The next round opens on the rejected file, so the user can see where it lies and choose
        // again.
        start = chosen;
    }
}

/// The file's extension is one templates may have (case ignored).
static bool HasTemplateExtension(const std::filesystem::path& file)
{
    const std::optional<model::DocFormat> format =
        model::FormatOfExtension(host::Utf8ToUtf16(file.extension().string()));
    return format && IsTemplateFormat(*format);
}

std::vector<std::u16string> ListTemplates(std::u16string_view templatesFolder)
{
    const std::u16string folder(templatesFolder);
    std::vector<std::u16string> templates;
    // Errors go into this code instead of being thrown. A folder that cannot be read gives no
    // files, and a failure on the way ends the walk but keeps what was found.
    std::error_code error;
    // Links are not followed: a link to a parent folder would list it again and again.
    for (auto it = std::filesystem::recursive_directory_iterator(host::Utf16ToUtf8(folder), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The test for a regular file follows links, so links to files need the second test to be
        // left out.
        if (it->is_regular_file(error) && !it->is_symlink(error) && HasTemplateExtension(it->path()))
            templates.push_back(host::Utf8ToUtf16(it->path().string()));
    }
    // The built-in templates are listed even without a file, because they can be opened all the
    // same.
    for (const std::u16string_view builtin : {NormalTemplateName, PlainTemplateName}) {
        const std::u16string path = folder + std::u16string(builtin);
        if (std::find(templates.begin(), templates.end(), path) == templates.end())
            templates.push_back(path);
    }
    // Sorts by character code: capitals come before small letters, and accented letters after
    // both.
    std::sort(templates.begin(), templates.end());
    return templates;
}

// The templates come first in sorted order, then the open documents in tab order, without those
// already listed as templates.
std::vector<std::u16string> ListTemplatesAndOpenDocuments(std::u16string_view folder)
{
    std::vector<std::u16string> paths = ListTemplates(folder);
    // The count is taken before anything is appended, so each open document is compared with the
    // templates only. The iterators are made anew for each search because push_back may move the
    // elements.
    const size_t templates = paths.size();
    if (const TDocDispatcher* dispatcher = GetDocDispatcher())
        for (const model::TDoc* doc : dispatcher->OpenDocuments())
            if (std::find(paths.begin(), paths.begin() + std::ptrdiff_t(templates), doc->FileName) ==
                paths.begin() + std::ptrdiff_t(templates))
                paths.push_back(doc->FileName);
    return paths;
}

// `message` becomes part of a format string whose one "%s" takes the template's name, so it must
// not contain placeholders of its own. The result is false when the user declines, when no
// template opens or when writing fails.
bool ApplyToDefaultTemplate(std::string_view message, const std::function<void(model::TDoc&)>& apply,
                            std::u16string_view folder)
{
    const model::DocFormat format =
        model::DocFormatFromCode(platform::LiveOptions().DefDocTemplates.DefDocFmt);
    const std::u16string name = FormatTemplateName(format);
    const std::string question =
        std::string(message) +
        "\r\rCes changements affecteront tout nouveau document créé à partir du modèle "
        "de document \"%s\".";
    if (platform::ShowMessageBoxFmtW(
            question, platform::ExtractFileName(name.empty() ? NormalTemplateName : name),
            platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No) != platform::ModalResult::Yes)
        return false;
    bool open = false;
    model::TDoc* templateDoc = OpenTemplateAt(name, folder, open);
    if (!templateDoc)
        return false;
    apply(*templateDoc);
    // A template that is open keeps the change in its document, unsaved, for the user to see and
    // save. One loaded only for this call is written back and freed.
    if (!open) {
        // Copied because the error message needs the path after the document is destroyed.
        const std::u16string path = templateDoc->FileName;
        const bool saved = files::WriteToFile(*templateDoc, path, 0).IsOk();
        model::DestroyDocument(templateDoc);
        if (!saved) {
            platform::ShowErrorFmtW("Erreur lors de l'écriture du fichier \"%s\".", path);
            return false;
        }
    }
    return true;
}

namespace {

/// The format template of a document; the documents it loaded itself are
/// freed on release, an open document given out stays open.
class TShellDocumentTemplates final : public editing::TDocumentTemplates {
public:
    // Falls back to the normal template when the format's own one cannot be opened.
    model::TDoc* OpenFormatTemplate(model::TDoc& doc) override
    {
        bool open = false;
        return Track(OpenTemplateAt(FormatTemplateName(doc.FormatCode), TemplatesFolder(), open), open);
    }
    // A named template has no fallback: the caller gets nullptr rather than the content of another
    // template, except that built-in names still load from their resource.
    model::TDoc* OpenTemplate(model::TDoc&, std::u16string_view name) override
    {
        if (name.empty())
            return nullptr;
        bool open = false;
        return Track(OpenTemplateAt(name, TemplatesFolder(), open, false), open);
    }
    // Safe to call with whatever the two open methods returned: nullptr and documents that were
    // already open are not in the set and are left alone.
    void ReleaseTemplate(model::TDoc* templateDoc) override
    {
        {
            // The lock covers only the set and is given up before the document is destroyed, so
            // that work does not run under it.
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_loaded.erase(templateDoc) == 0)
                return;
        }
        model::DestroyDocument(templateDoc);
    }

private:
    // Records only documents loaded for the caller; membership in the set is what later allows
    // ReleaseTemplate to free them.
    model::TDoc* Track(model::TDoc* templateDoc, bool open)
    {
        if (templateDoc && !open) {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_loaded.insert(templateDoc);
        }
        return templateDoc;
    }

    std::mutex m_lock;
    std::set<model::TDoc*> m_loaded;
};

} // namespace

editing::TDocumentTemplates& ShellDocumentTemplates()
{
    // Never freed, so the reference stays valid even while other static objects are being
    // destroyed at exit.
    static auto* templates = new TShellDocumentTemplates;
    return *templates;
}

} // namespace shell
