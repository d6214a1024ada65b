// The save dialogs: the chosen type gives the format, and a name typed without extension takes the
// extension of that type.

#include "dialogs/tools/FileDialogs.h"

#include "dialogs/tools/BatchConversion.h"
#include "dialogs/tools/DocProperties.h"
#include "dialogs/tools/OpenDialogs.h"
#include "dialogs/tools/PasswordDialogs.h"
#include "dialogs/tools/TextEncodingDialog.h"
#include "files/FormatNames.h"
#include "files/SaveSelection.h"
#include "files/Services.h"
#include "host/base/Utf.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "model/FileExtensions.h"
#include "model/TDoc.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace dialogs {

// Drops the first character without looking at it, so ".rtf" gives "rtf". The extension must not
// be empty: substr(1) of an empty view throws.
static std::string ExtensionWithoutDot(std::u16string_view extension)
{
    return host::Utf16ToUtf8(extension.substr(1));
}

std::string SaveDocumentFilter()
{
    std::string filter;
    // Writable formats are listed in ascending code order. FormatToSaveFilterIndex and
    // SaveFilterToFormat count the same formats in the same order, so a change to the order or to
    // the test here must be made in all three.
    for (int32_t code = 0; code < model::FileFormatCount; ++code) {
        const model::DocFormat format = model::DocFormat(code);
        if (!model::IsSaveableFormat(format))
            continue;
        const std::string extension = ExtensionWithoutDot(model::FileFormatInfo(format).Extension);
        if (!filter.empty())
            filter += '|';
        filter += std::string(files::FormatDisplayName(format)) + " (*." + extension + ")|*." + extension;
    }
    return filter;
}

// The index is the number of writable formats from code 0 up to and including this one, which
// makes it 1-based. If codes 0 and 2 were writable and 1 not, code 2 would give 1 + 0 + 1 = 2.
int32_t FormatToSaveFilterIndex(model::DocFormat format)
{
    if (!model::IsSaveableFormat(format))
        format = model::DocFormat::Rtf;
    int32_t index = 0;
    for (int32_t code = 0; code <= int32_t(format); ++code)
        index += model::IsSaveableFormat(model::DocFormat(code)) ? 1 : 0;
    return index;
}

model::DocFormat SaveFilterToFormat(int32_t index)
{
    // The index goes down only at writable formats, because && skips the decrement for the others.
    // The format that brings it to 0 is the answer. An index of 0 is already -1 after the first
    // writable format and never meets the test, and one past the last entry outlasts the loop, so
    // both end at RTF.
    for (int32_t code = 0; code < model::FileFormatCount; ++code)
        if (model::IsSaveableFormat(model::DocFormat(code)) && --index == 0)
            return model::DocFormat(code);
    return model::DocFormat::Rtf;
}

namespace {
struct TPictureType {
    const char* Name;
    const char* Patterns;
};
// The row number is the picture format number, and the filter index less one. SVG stands last so
// that a filter without it simply stops one row earlier.
constexpr TPictureType PictureTypes[] = {
    {"Bitmaps", "*.bmp"},      {"Métafichiers étendus", "*.emf"},
    {"Métafichiers", "*.wmf"}, {"Images JPEG", "*.jpg;*.jpeg"},
    {"Images GIF", "*.gif"},   {"Images PNG", "*.png"},
    {"Images SVG", "*.svg"},
};
} // namespace

std::string BuildPictureFilter(bool withSvg, bool withAll)
{
    std::string filter;
    // These counts are tied to the size of PictureTypes, and a new row must change them too.
    const int32_t count = withSvg ? 7 : 6;
    for (int32_t type = 0; type < count; ++type) {
        const std::string patterns = PictureTypes[type].Patterns;
        filter += std::string(PictureTypes[type].Name) + " (" + patterns + ")|" + patterns + "|";
    }
    // Every entry above ends with a "|". It serves as separator when more entries follow, and is
    // taken off when the picture types end the filter.
    if (withAll)
        filter += "Tous les fichiers image |*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.gif;*.png;*.svg||Tous les "
                  "fichiers (*.*)|*.*";
    else
        filter.pop_back();
    return filter;
}

// A name whose last part has no extension takes the one given.
static std::u16string WithDefaultExtension(const std::u16string& name, std::u16string_view extension)
{
    const size_t slash = name.rfind(u'/');
    const size_t dot = name.rfind(u'.');
    // The dot counts only in the last part of the path and with something after it. "/a.b/photo"
    // therefore gets the extension added, and "photo." loses its dot first so that it becomes
    // "photo.png" and not "photo..png".
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash) &&
        dot + 1 < name.size())
        return name;
    std::u16string result = name;
    if (!result.empty() && result.back() == u'.')
        result.pop_back();
    return result + std::u16string(extension);
}

// Runs twice for one save: when the name is chosen in the dialog, and again on what the dialog
// returns. The second pass must not add another extension, which holds as long as the extension
// added by the first is recognised by FormatOfExtension as a writable format.
TSaveNameChoice ResolveSaveName(std::u16string_view typed, int32_t filterIndex)
{
    TSaveNameChoice choice;
    choice.Format = SaveFilterToFormat(filterIndex);
    choice.FileName = std::u16string(typed);
    const size_t slash = typed.rfind(u'/');
    // Start of the last part of the path. A dot at or before it belongs to a folder or opens a
    // hidden name, so "a.b/rapport" and "a.b/.profil" both count as having no extension.
    const size_t start = slash == std::u16string_view::npos ? 0 : slash + 1;
    const size_t dot = typed.rfind(u'.');
    // A leading dot makes a hidden name, not an extension; a final dot is dropped.
    if (dot == std::u16string_view::npos || dot <= start || dot + 1 >= typed.size()) {
        if (!choice.FileName.empty() && choice.FileName.back() == u'.')
            choice.FileName.pop_back();
        choice.FileName += model::FileFormatInfo(choice.Format).Extension;
        return choice;
    }
    // The extension is passed with its dot. For "M. Dupont" the dot is at 1 and ". Dupont" names
    // no format, so the whole name is kept and the chosen type's extension is added.
    const std::optional<model::DocFormat> named = model::FormatOfExtension(typed.substr(dot));
    if (!named)
        choice.FileName += model::FileFormatInfo(choice.Format).Extension;
    else if (model::IsSaveableFormat(*named))
        choice.Format = *named;
    else
        choice.Refused = true;
    return choice;
}

// May create the proposed folder on disk as a side effect, even if the user then cancels the
// dialog.
std::u16string SaveStartFolder(std::u16string_view proposedName)
{
    const size_t slash = proposedName.rfind(u'/');
    // A slash at position 0 does not count, so "/rapport.rtf" starts in the documents folder and
    // not in the root.
    if (slash != std::u16string_view::npos && slash > 0) {
        const std::u16string folder(proposedName.substr(0, slash + 1));
        if (platform::FolderExists(folder) || platform::ForceFolders(folder))
            return folder;
    }
    std::u16string documents = platform::GetSpecialFolderPath(platform::TSpecialFolder::Documents);
    // The home folder serves when the system gives no documents folder.
    return documents.empty() ? platform::GetSpecialFolderPath(platform::TSpecialFolder::Home) : documents;
}

namespace {

class TToolFileDialogs final : public files::TFileDialogs {
public:
    bool AskOpenPassword(std::u16string_view, host::TSecret& password, bool& rememberForAll) override
    {
        return dialogs::AskPasswordForOpening(password, rememberForAll);
    }
    bool AskPasswordForSaving(model::TDoc&, host::TSecret& password) override
    {
        // The qualifier is needed: inside the class the bare name finds this method and not the
        // function of the namespace.
        return dialogs::AskPasswordForSaving(password);
    }
    // The request carries the proposal in and the answer out. A cancelled dialog leaves it
    // unchanged.
    bool AskSaveFileName(model::TDoc&, files::TSaveDialogRequest& request) override
    {
        TExSaveDialog dialog(nullptr);
        dialog.PictureMode = request.PictureFormats;
        // The document's own file is not loaded for a preview as the dialog opens.
        dialog.SkipNextSelectionPreview = !request.PreviewFile.empty();
        dialog.CheckBoxWanted = request.OfferMove && !request.PictureFormats;
        dialog.Options |= platform::openoption::ofOverwritePrompt | platform::openoption::ofPathMustExist |
                          platform::openoption::ofNoReadOnlyReturn;
        dialog.Title = host::Utf16ToUtf8(request.Title);
        // The dialog starts where it can save: the proposed name's folder, made when missing.
        const std::u16string folder = SaveStartFolder(request.FileName);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken.
        const std::u16string shortName = request.FileName.substr(request.FileName.rfind(u'/') + 1);
        // With no name proposed the field stays empty instead of showing a bare folder.
        dialog.FileName = shortName.empty() ? std::u16string() : folder + shortName;
        dialog.InitialDir = folder;
        // The folder chosen is where the next open dialog of documents (or pictures) starts.
        dialog.FolderSlot = request.PictureFormats ? 5 : 1;
        if (request.PictureFormats) {
            dialog.Filter = BuildPictureFilter(false, false);
            // The filter index is 1-based: format 2 selects entry 3. A format outside 0 to 5
            // selects entry 6, PNG.
            dialog.FilterIndex =
                (request.PictureFormat >= 0 && request.PictureFormat < 6 ? request.PictureFormat : 5) + 1;
        } else {
            dialog.Filter = SaveDocumentFilter();
            dialog.FilterIndex = FormatToSaveFilterIndex(request.Format);
            // The name decides before the dialog asks about replacing a file: the name then
            // carries the extension of the format written.
            dialog.OnNameChosen = [](platform::TComponent*, std::u16string& name, int32_t& index) {
                const TSaveNameChoice choice = ResolveSaveName(name, index);
                if (choice.Refused) {
                    // A refusal comes only after a dot with an extension was found, so the dot
                    // exists and substr cannot throw.
                    const size_t dot = name.rfind(u'.');
                    platform::ShowInformationFmtW(
                        "Corvalen peut lire les fichiers \"%s\" mais pas les enregistrer. Choisissez un "
                        "autre type de fichier.",
                        name.substr(dot));
                    return false;
                }
                // Name and type are both written back so that they agree: "lettre.doc" typed under
                // the RTF type moves the index to the DOC entry.
                name = choice.FileName;
                index = FormatToSaveFilterIndex(choice.Format);
                return true;
            };
        }
        if (!dialog.Execute())
            return false;
        // CheckBoxWanted goes in as the offer of the box and is read back here as the answer.
        // OfferMove is tested again so that a move never results where none was offered.
        request.Move = request.OfferMove && dialog.CheckBoxWanted;
        if (request.PictureFormats) {
            request.PictureFormat = std::clamp(dialog.FilterIndex - 1, 0, 5);
            request.FileName =
                WithDefaultExtension(dialog.FileName, files::PictureExtension(request.PictureFormat));
        } else {
            // Whoever answers the dialog (a test's runner too) is held to the same rule.
            const TSaveNameChoice choice = ResolveSaveName(dialog.FileName, dialog.FilterIndex);
            if (choice.Refused)
                return false;
            request.Format = choice.Format;
            request.FileName = choice.FileName;
        }
        return true;
    }
    bool AskDocumentProperties(model::TDoc& doc) override
    {
        return dialogs::AskPropertiesBeforeFirstSave(doc);
    }
    bool AskSelectionProperties(model::TDoc& doc) override { return EditDocProperties(doc.Properties); }
    bool ChooseTextEncoding(model::TDoc& doc, int32_t& encoding, uint8_t& lineEnds) override
    {
        // A batch run asks nothing: the run's encoding when it asked one, else each document's own.
        if (IsBatchConversionRunning()) {
            // A negative encoding means the run has none of its own, and both references then keep
            // what the caller put in them.
            if (BatchTextEncoding().Encoding >= 0) {
                encoding = BatchTextEncoding().Encoding;
                lineEnds = BatchTextEncoding().LineEnds;
            }
            return true;
        }
        return dialogs::ChooseTextEncoding(doc, encoding, lineEnds);
    }
    bool ConfirmTextEncoding(std::u16string_view, std::string_view bytes, int32_t& encoding) override
    {
        return dialogs::ConfirmTextEncoding(bytes, encoding);
    }
};

} // namespace

files::TFileDialogs& FileDialogs()
{
    // Created at the first call and kept until the program ends, so the reference may be stored.
    // The object has no state of its own.
    static TToolFileDialogs dialogs;
    return dialogs;
}

} // namespace dialogs
