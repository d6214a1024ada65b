// Linked pictures: the pass after loading that shows what INCLUDEPICTURE fields name, the safe
// reading of local picture files, and the fetching of web pictures the user asks for.

#include "files/LinkedPictures.h"

#include "files/LoadContext.h"
#include "files/LoaderInternal.h"
#include "files/PostLoad.h"
#include "files/PostLoadInternal.h"
#include "files/Services.h"
#include "files/rtf/RtfPictures.h"

#include "editing/ShapePictures.h"
#include "editing/fields/FieldRegistry.h"
#include "graphics/PictureFormats.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace model;

// ---- addresses

/// The scheme of an address ("http", "file"), lower case; empty when it has none.
static std::u16string SchemeOf(std::u16string_view address)
{
    const size_t colon = address.find(u':');
    if (colon == std::u16string::npos || colon == 0)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        const char16_t c = address[i];
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
        if (!ok)
            return {};
    }
    std::u16string scheme(address.substr(0, colon));
    for (char16_t& c : scheme)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    return scheme;
}

bool IsWebAddress(std::u16string_view address)
{
    const std::u16string scheme = SchemeOf(address);
    return scheme == u"http" || scheme == u"https";
}

static std::u16string ResolveAgainst(const std::u16string& base, const std::u16string& address)
{
    if (base.empty() || !SchemeOf(address).empty() || (!address.empty() && address[0] == u'/'))
        return address;
    const size_t slash = base.rfind(u'/');
    return (slash == std::u16string::npos ? base + u"/" : base.substr(0, slash + 1)) + address;
}

std::u16string LinkedPictureAddress(const TField& field)
{
    for (const std::u16string& token : SplitFieldInstruction(field.Text))
        if (!token.empty() && token[0] != u'\\')
            return token;
    return {};
}

/// The field carries the switch "\d": the document keeps only the link, never the picture.
static bool KeepsOnlyTheLink(const TField& field)
{
    for (const std::u16string& token : SplitFieldInstruction(field.Text))
        if (token == u"\\d" || token == u"\\D")
            return true;
    return false;
}

/// The local path a non-web address names: a "file" address loses its host part, a relative
/// path lies in `folder` (the document's own; nothing without one). Empty for other schemes.
static std::string LocalPathOf(const std::u16string& address, const std::u16string& folder)
{
    std::u16string path = address;
    const std::u16string scheme = SchemeOf(address);
    if (scheme == u"file") {
        path = address.substr(5);
        // file://host/path: the host is dropped; file:///path keeps its root.
        if (path.starts_with(u"//")) {
            const size_t slash = path.find(u'/', 2);
            path = slash == std::u16string::npos ? u"" : path.substr(slash);
        }
    } else if (!scheme.empty()) {
        return {};
    }
    for (char16_t& c : path)
        if (c == u'\\')
            c = u'/';
    if (path.empty())
        return {};
    if (path[0] != u'/') {
        if (folder.empty())
            return {};
        path = folder + path;
    }
    return host::Utf16ToUtf8(path);
}

// ---- reading local files

static bool InFolder(const std::string& path, std::string_view folder)
{
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

/// The kernel's own folders: nothing there is a picture file, and reading some of it blocks.
static bool InKernelFolder(const std::string& path)
{
    for (std::string_view folder : {"/proc", "/sys", "/dev"})
        if (InFolder(path, folder))
            return true;
    return false;
}

/// The folders of the system, where a link from a document's folder has no business leading. The
/// user's own folder never counts as one (some systems keep it under /var).
static bool InSystemFolder(const std::string& path)
{
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::error_code error;
        const std::string realHome = std::filesystem::weakly_canonical(home, error).string();
        if (!error && !realHome.empty() && realHome != "/" && InFolder(path, realHome))
            return false;
    }
    for (std::string_view folder : {"/etc", "/boot", "/root", "/run", "/var", "/usr", "/bin", "/sbin", "/lib",
                                    "/lib32", "/lib64", "/libx32", "/opt", "/srv", "/snap", "/tmp/.X11-unix"})
        if (InFolder(path, folder))
            return true;
    return InKernelFolder(path);
}

// The bytes of a picture file; a file whose first bytes are no picture's is read no further.
static std::optional<std::vector<uint8_t>> ReadPictureFile(const std::string& path)
{
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return std::nullopt;
    struct stat named;
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_size <= 0 ||
        uint64_t(named.st_size) > MaxPictureFileBytes)
        return std::nullopt;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    const std::string resolved = real;
    std::free(real);
    const std::string given = std::filesystem::path(path).lexically_normal().string();
    if (InKernelFolder(resolved) || (resolved != given && InSystemFolder(resolved)))
        return std::nullopt;
    // The file opened is the one examined: a name swapped meanwhile for another file fails.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat opened;
    std::optional<std::vector<uint8_t>> bytes;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
        std::vector<uint8_t> data(size_t(std::min<uint64_t>(uint64_t(opened.st_size), MaxPictureFileBytes)));
        size_t got = 0;
        // The signature first: a file that is no picture is read no further.
        const size_t head = std::min<size_t>(data.size(), 64);
        while (got < data.size()) {
            const size_t want = got < head ? head - got : data.size() - got;
            const ssize_t n = ::read(fd, data.data() + got, want);
            if (n <= 0)
                break;
            got += size_t(n);
            if (got == head &&
                graphics::SniffPictureKind(data.data(), got, TPictureKind::None) == TPictureKind::None)
                break;
        }
        data.resize(got);
        if (!data.empty() &&
            graphics::SniffPictureKind(data.data(), data.size(), TPictureKind::None) != TPictureKind::None &&
            got == size_t(opened.st_size))
            bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadLinkedPictureFile(const std::string& path)
{
    // A name that is no picture's is never opened: a linked file's bytes stay unread.
    if (graphics::PictureKindOfExtension(host::Utf8ToUtf16(path)) == TPictureKind::None)
        return std::nullopt;
    return ReadPictureFile(path);
}

// ---- the field's result

namespace {
/// Where a linked picture's field stands in its paragraph: its open and close codes, and the first
/// element of its result that takes a position.
struct TFieldResult {
    TPar* Par = nullptr;
    std::vector<TElement> Elements;
    size_t Open = SIZE_MAX;
    size_t Close = SIZE_MAX;
    size_t First = SIZE_MAX;

    /// The shape the result starts with, when it starts with one.
    TShape* Shape() const
    {
        if (First == SIZE_MAX || !Elements[First].IsCode || Elements[First].Type != CodeType::InlineShape)
            return nullptr;
        return TShape::FromHandle(TShapeHandle(uint32_t(Elements[First].Value)));
    }
};
} // namespace

static TFieldResult FindResult(TDoc& doc, const TField& field, int32_t paragraph)
{
    TFieldResult result;
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return result;
    result.Par = doc.Paragraph(paragraph);
    result.Elements = ReadElements(*result.Par);
    const int32_t value = ValueOfField(field);
    for (size_t k = 0; k < result.Elements.size(); ++k) {
        const TElement& e = result.Elements[k];
        if (e.IsCode && e.Type == CodeType::ObjectOpen && e.Value == value) {
            result.Open = k;
            continue;
        }
        if (result.Open == SIZE_MAX)
            continue;
        if (e.IsCode && e.Type == CodeType::ObjectClose && e.Value == value) {
            result.Close = k;
            break;
        }
        if (result.First == SIZE_MAX && e.TakesPosition())
            result.First = k;
    }
    return result;
}

/// Puts a picture's code at the start of the field's result, before what the file gave as its result
/// (a text a save keeps as it came): before its first character, else before its close code (an
/// empty result), else right after its open code.
static void PutInResult(TFieldResult& result, TShape& shape)
{
    const TElement code = TElement::Code(CodeType::InlineShape, int32_t(uint32_t(shape.Handle())));
    if (result.First != SIZE_MAX)
        result.Elements.insert(result.Elements.begin() + std::ptrdiff_t(result.First), code);
    else if (result.Close != SIZE_MAX)
        result.Elements.insert(result.Elements.begin() + std::ptrdiff_t(result.Close), code);
    else if (result.Open != SIZE_MAX)
        result.Elements.insert(result.Elements.begin() + std::ptrdiff_t(result.Open) + 1, code);
    else
        return;
    // Paragraph indexes stay as they were, so the objects still name their paragraphs.
    WriteElements(*result.Par, result.Elements);
}

/// A frame standing for a web picture until it is fetched: the size of the placeholder the RTF
/// readers of other programs make, with a blank picture behind it.
static TShape* NewWebPlaceholder(TDoc& doc)
{
    TShape* shape = doc.Shapes().NewShape();
    shape->Props().NaturalWidth = 1440;
    shape->Props().NaturalHeight = 1440;
    MakePlaceholderPicture(*shape);
    shape->Flags |= ShapeFlag::LinkPlaceholder;
    return shape;
}

void ResolveLinkedPictures(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    TFileShell& shell = Services().Shell();
    std::vector<TField*> linked;
    for (const auto& field : doc.Fields().All())
        if (field->IsLinkedPicture())
            linked.push_back(field.get());
    std::u16string base;
    bool baseRead = false;
    auto baseAddress = [&]() -> const std::u16string& {
        if (!baseRead)
            base = shell.ClipboardBaseAddress();
        baseRead = true;
        return base;
    };
    // A relative file name lies beside the document.
    std::u16string folder;
    if (context.Options.Source == TDocSource::File) {
        const size_t slash = context.Options.FileName.rfind(u'/');
        if (slash != std::u16string::npos)
            folder = context.Options.FileName.substr(0, slash + 1);
    }
    for (TField* field : linked) {
        TFieldResult result = FindResult(doc, *field, field->Start.Paragraph);
        if (!result.Par)
            continue;
        TShape* shown = result.Shape();
        if (shown && !IsBlankPlaceholderPicture(*shown)) {
            // The file carries the picture: it is the document's own, unless the field's switch
            // says that the document keeps only the link.
            if (!KeepsOnlyTheLink(*field))
                UnlinkLoadedField(doc, *field);
            continue;
        }
        std::u16string address = LinkedPictureAddress(*field);
        if (!address.empty()) {
            address = ResolveAgainst(baseAddress(), address);
            field->Text = u"INCLUDEPICTURE \"" + EscapeFieldText(address) + u"\"" +
                          (KeepsOnlyTheLink(*field) ? u" \\d" : u"");
        }
        if (!address.empty() && IsWebAddress(address)) {
            // Nothing is fetched while a document opens: a frame stands for the picture until the
            // user asks for the document's web pictures.
            if (!shown) {
                shown = NewWebPlaceholder(doc);
                PutInResult(result, *shown);
            }
            shown->Flags |= ShapeFlag::LinkPlaceholder;
            continue;
        }
        std::optional<std::vector<uint8_t>> bytes;
        if (!address.empty())
            bytes = ReadLinkedPictureFile(LocalPathOf(address, folder));
        if (bytes && shown && editing::SetShapePictureFromBytes(*shown, *bytes, TPictureKind::None))
            continue;
        TShape* picture =
            bytes ? editing::CreateShapeFromPictureBytes(doc, *bytes, TPictureKind::None, 0) : nullptr;
        if (picture) {
            PutInResult(result, *picture);
        } else if (shown) {
            // No picture to show: the field stays, with its empty result.
            result.Elements.erase(result.Elements.begin() + std::ptrdiff_t(result.First));
            WriteElements(*result.Par, result.Elements);
            doc.Shapes().DeleteShape(shown);
        }
        // A picture that replaced a placeholder leaves it unused.
        if (picture && shown)
            doc.Shapes().DeleteShape(shown);
    }
    RefreshObjectPositions(doc);
    if (!baseAddress().empty()) {
        for (const auto& field : doc.Fields().All()) {
            if (field->Kind != ObjectKind::Field || field->Code != FieldCode::Hyperlink)
                continue;
            std::u16string target, location, tooltip;
            ParseHyperlinkInstruction(field->Text, target, location, &tooltip);
            if (!target.empty())
                field->Text = BuildHyperlinkInstruction(ResolveAgainst(base, target), location,
                                                        tooltip.empty() ? nullptr : &tooltip);
        }
    }
}

// ---- web pictures

/// A web picture's field and the placeholder it shows.
struct TWaitingPicture {
    TField* Field = nullptr;
    TShape* Placeholder = nullptr;
};

static std::vector<TWaitingPicture> WaitingPictures(TDoc& doc)
{
    std::vector<TWaitingPicture> waiting;
    for (const auto& field : doc.Fields().All()) {
        if (!field->IsLinkedPicture() || !IsWebAddress(LinkedPictureAddress(*field)))
            continue;
        const TDocPosition start = editing::GetFieldStart(doc, *field);
        const TFieldResult result = FindResult(doc, *field, start.Paragraph);
        TShape* shape = result.Shape();
        if (shape && (shape->Flags & ShapeFlag::LinkPlaceholder))
            waiting.push_back({field.get(), shape});
    }
    return waiting;
}

TField* LinkOfPicture(TDoc& doc, const TShape& shape)
{
    const int32_t code = int32_t(uint32_t(shape.Handle()));
    for (const auto& field : doc.Fields().All()) {
        if (!field->IsLinkedPicture())
            continue;
        const TDocPosition start = editing::GetFieldStart(doc, *field);
        const TFieldResult result = FindResult(doc, *field, start.Paragraph);
        if (result.Open == SIZE_MAX)
            continue;
        // The result lies between the two codes; it starts the paragraph after when the close is
        // not in this one (a result over several paragraphs holds no picture of its own).
        const size_t end = result.Close == SIZE_MAX ? result.Elements.size() : result.Close;
        for (size_t k = result.Open + 1; k < end; ++k)
            if (result.Elements[k].IsCode && result.Elements[k].Type == CodeType::InlineShape &&
                result.Elements[k].Value == code)
                return field.get();
    }
    return nullptr;
}

std::vector<TField*> WebPicturesWaiting(TDoc& doc)
{
    std::vector<TField*> fields;
    for (const TWaitingPicture& picture : WaitingPictures(doc))
        fields.push_back(picture.Field);
    return fields;
}

TFetchOutcome FetchWebPictures(TDoc& doc)
{
    TFetchOutcome outcome;
    TFileShell& shell = Services().Shell();
    // Each address once: its bytes, or nothing when it gave no picture.
    std::map<std::u16string, std::optional<std::vector<uint8_t>>> fetched;
    for (const TWaitingPicture& picture : WaitingPictures(doc)) {
        const std::u16string address = LinkedPictureAddress(*picture.Field);
        auto [entry, added] = fetched.try_emplace(address);
        if (added) {
            const std::string target =
                host::Utf16ToUtf8(platform::NewTempFileNameFor(platform::TTempPurpose::Scratch));
            const bool progress = !shell.IsBatchConversionRunning();
            if (progress)
                shell.BeginProgress(0, host::Utf8ToUtf16(platform::FormatMessageText(
                                           LoaderText::Fetching, host::Utf16ToUtf8(address))));
            // The downloaded file (named by the program) holds a picture when its bytes say so.
            if (shell.DownloadUrlToFile(address, target))
                entry->second = ReadPictureFile(target);
            ::unlink(target.c_str());
            if (progress)
                shell.EndProgress(false);
        }
        const std::optional<std::vector<uint8_t>>& bytes = entry->second;
        if (bytes && editing::SetShapePictureFromBytes(*picture.Placeholder, *bytes, TPictureKind::None)) {
            picture.Placeholder->Flags &= uint8_t(~ShapeFlag::LinkPlaceholder);
            ++outcome.Fetched;
        } else {
            ++outcome.Failed;
        }
    }
    if (outcome.Fetched > 0)
        model::Services().View().RelayoutAll(doc);
    return outcome;
}

} // namespace files
