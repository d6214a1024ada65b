// The loader: from the file or memory block to a document with its caret and zoom.

#include "files/Loader.h"

#include "files/Encryption.h"
#include "files/FormatNames.h"
#include "files/LoadContext.h"
#include "files/LoaderInternal.h"
#include "files/PostLoad.h"
#include "files/Services.h"
#include "files/EncryptedFormat.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "host/shell/Drives.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FileExtensions.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace model;

namespace {
/// The loader as the model calls it.
class TLoaderService final : public TFileServices {
public:
    host::TStatus LoadDocument(TDoc& doc, TDocOpeningOptions& options) override
    {
        return files::LoadDocument(doc, options);
    }
};
} // namespace

TFileServices& FileServices()
{
    static auto* service = new TLoaderService;
    return *service;
}

static void ShowProgress(uint64_t consumed)
{
    Services().Shell().SetProgress(consumed);
}

/// The load ends without a document: what it opened is closed.
static host::TStatus Abandon(TLoadContext& context, bool progress, host::TError reason)
{
    CloseLoadedFile(context, false);
    if (progress)
        Services().Shell().EndProgress(false);
    return reason;
}

/// The document must end with a closed paragraph unless its content is read to
/// be inserted elsewhere.
static bool WantsClosedLastParagraph(const TDoc& doc)
{
    return !doc.GetStateFlag(TStateFlag::LoadingForInsertion) ||
           doc.GetStateFlag(TStateFlag::CloseLastParagraph);
}

/// The element that ends a paragraph: the code type of its last position
/// element (a special character gives its kind as negative), 0 when it has none.
static int LastElementKind(const TPar& par)
{
    const host::TMemory& content = par.Content();
    const uint8_t* d = content.Data();
    size_t end = content.Size();
    while (end >= CodeBytes && ReadWord(d + end - CharBytes) == 1) {
        const uint8_t* code = d + end - CodeBytes;
        const uint8_t type = CodeTypeAt(code);
        if (type == CodeType::Special)
            return -CodeValueAt(code);
        if (CodeTakesPosition(type))
            return type;
        end -= CodeBytes;
    }
    return 0;
}

/// Removes the last position element when it is of that kind (SectionEnd, or -2
/// for a paragraph end); the codes after it stay.
static bool RemoveLastElement(TPar& par, int kind)
{
    const host::TMemory& content = par.Content();
    const uint8_t* d = content.Data();
    size_t end = content.Size();
    while (end >= CodeBytes && ReadWord(d + end - CharBytes) == 1) {
        const uint8_t* code = d + end - CodeBytes;
        const uint8_t type = CodeTypeAt(code);
        if (CodeTakesPosition(type)) {
            const int found = type == CodeType::Special ? -CodeValueAt(code) : type;
            return found == kind && par.DeleteContent(end - CodeBytes, CodeBytes).IsOk();
        }
        end -= CodeBytes;
    }
    return false;
}

/// The paragraph holds character attributes and nothing else.
static bool HoldsOnlyAttributes(const TPar& par)
{
    for (const TContentItem& item : TContentCursor(par))
        if (!item.IsAttribute())
            return false;
    return true;
}

/// A section break that ends the text starts no page of its own: nothing but character
/// attributes follows it, and the section it opens has neither words of its own nor a header or
/// footer.
static bool EndsWithBareSectionBreak(const TLoadContext& context)
{
    const TDoc& doc = context.Doc;
    const TParList& main = context.Main;
    if (main.size() < 2 || LastElementKind(*main[main.size() - 2]) != CodeType::SectionEnd ||
        !HoldsOnlyAttributes(*main.back()) || doc.Sections().Count() < 2 || context.SectionWordsAfterBreak)
        return false;
    const TSection& opened = *doc.Sections().At(doc.Sections().Count() - 1);
    return std::all_of(opened.HeadersFooters.begin(), opened.HeadersFooters.end(),
                       [](const TField* container) { return container == nullptr; });
}

/// Puts the read paragraphs in the document: the main text, then the footnote,
/// endnote and header and footer stories. Returns the result of the load.
static int32_t AssembleStories(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    TParList& main = context.Main;
    // A last paragraph left empty by the final \par gives its codes to the one before.
    // In plain text it is the empty line after the last line end, which a save
    // writes back. After a section end it stays, unless the section break ends the text
    // (then that break is dropped below, as is the empty page it would make).
    if (main.size() >= 2 && main.back()->Length() == 0 && context.Options.Format != DocFormat::PlainText &&
        (LastElementKind(*main[main.size() - 2]) != CodeType::SectionEnd ||
         (WantsClosedLastParagraph(doc) && EndsWithBareSectionBreak(context)))) {
        TPar& empty = *main.back();
        TPar& previous = *main[main.size() - 2];
        for (const TContentItem& item : TContentCursor(empty))
            if (item.IsCode())
                previous.AppendCode(item.Type, item.Value);
        main.pop_back();
    }
    int32_t result = int32_t(main.size());
    TPar& last = *main.back();
    const int kind = LastElementKind(last);
    const bool closed = kind == -SpecialChar::ParagraphEnd || kind == CodeType::RowEnd ||
                        (kind == CodeType::CellEnd && doc.GetStateFlag(TStateFlag::KeepCellEnds));
    if (!closed) {
        if (WantsClosedLastParagraph(doc) && kind == CodeType::CellEnd && last.Format().InTable == 1) {
            // The text ends in a table's cell: the tables pass closes its row and puts a
            // paragraph after it.
            doc.SetStateFlag(TStateFlag::TablesRead, true);
        } else if (WantsClosedLastParagraph(doc)) {
            if (kind == CodeType::SectionEnd && RemoveLastElement(last, CodeType::SectionEnd) &&
                doc.Sections().Count() > 1)
                doc.Sections().DeleteSection(doc.Sections().At(doc.Sections().Count() - 1));
            last.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
            last.Format().InTable = 0;
        } else if (kind != CodeType::SectionEnd) {
            --result;
        }
    }
    if (doc.GetStateFlag(TStateFlag::LoadingForInsertion) && !doc.GetStateFlag(TStateFlag::LoadingTemplate) &&
        context.Options.Format != DocFormat::PlainText &&
        LastElementKind(*main.back()) == -SpecialChar::ParagraphEnd &&
        !doc.GetStateFlag(TStateFlag::CloseLastParagraph)) {
        RemoveLastElement(*main.back(), -SpecialChar::ParagraphEnd);
        --result;
    }

    const std::pair<TParList*, TStory> stories[] = {{&main, TStory::Main},
                                                    {&context.Footnotes, TStory::Footnotes},
                                                    {&context.Endnotes, TStory::Endnotes},
                                                    {&context.HeadersFooters, TStory::HeadersFooters}};
    for (auto [list, story] : stories) {
        for (auto& par : *list)
            doc.InsertParagraph(doc.ParagraphCount(), story, std::move(par));
        list->clear();
    }
    context.Paragraph = nullptr;
    return result;
}

/// Mirror margins, facing pages and the place of endnotes as the first section has them
/// in every section, and no negative margins.
static void HarmoniseSections(TDoc& doc)
{
    const TSection& first = *doc.Sections().At(0);
    for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
        TSection& section = *doc.Sections().At(i);
        TPageParams& page = section.PageParams;
        page.MirrorMargins = first.PageParams.MirrorMargins;
        page.OddEvenHeaders = first.PageParams.OddEvenHeaders;
        section.Endnotes.Position = first.Endnotes.Position;
        page.LeftMargin = std::max(page.LeftMargin, 0);
        page.TopMargin = std::max(page.TopMargin, 0);
        page.RightMargin = std::max(page.RightMargin, 0);
        page.BottomMargin = std::max(page.BottomMargin, 0);
    }
}

static bool HasTableParagraphs(TDoc& doc)
{
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        if (doc.Paragraph(p)->Format().InTable == 1)
            return true;
    return false;
}

static void PlaceCaret(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    int32_t paragraph = 0, offset = 0;
    const bool remember =
        (platform::LoadSaveOptions().Flags & platform::LoadSaveFlags::RememberCaretPlace) != 0;
    if (remember || doc.GetStateFlag(TStateFlag::ClipCollectorDocument)) {
        const int32_t lastMain = std::max(doc.StoryParagraphCount(TStory::Main) - 1, 0);
        paragraph = std::clamp(context.CaretParagraph, 0, lastMain);
        offset = std::clamp(context.CaretOffset, 0, std::max(doc.ParagraphLength(paragraph) - 1, 0));
    }
    doc.Settings.StoredCaretParagraph = paragraph;
    doc.Settings.StoredCaretOffset = offset;
}

/// Zoom, page geometry and the caret once the document is read.
static void PlaceDocument(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    // Previews and the render tool lay out windowless documents too: every page
    // setup is made valid whatever the document is for.
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        ValidatePageParams(doc.Sections().At(i)->PageParams);
    if (context.ZoomMode >= 0 && context.ZoomMode <= 4)
        doc.View().SetZoomMode(TZoomMode(context.ZoomMode));
    int32_t zoom = context.Zoom > 0 ? context.Zoom : doc.View().Zoom();
    // Labels are worked out for every document read: previews, printing and the render tool
    // show windowless ones.
    model::Services().Editing().RenumberLists(doc);
    if (!doc.Window()) {
        model::Services().View().ResetPageGeometry(doc);
        doc.View().SetZoom(zoom);
        return;
    }
    model::Services().View().ResetPageGeometry(doc);
    if (!doc.GetStateFlag(TStateFlag::SkipInitialZoomAndCaret)) {
        int32_t defZoom = std::clamp(platform::ViewOptions().DefZoom, -4, 500);
        if (defZoom >= 1 && defZoom <= 9)
            defZoom = 0;
        if (defZoom > 0) {
            zoom = defZoom;
            doc.View().SetZoomMode(TZoomMode::None);
        } else if (defZoom < 0) {
            doc.View().SetZoomMode(TZoomMode(-defZoom));
        }
    }
    doc.View().SetZoom(zoom);
    if (doc.View().GetViewMode() == TViewMode::Draft)
        MakePosition(0, 0, doc.Select().Caret);
    else
        MakePosition(doc.Settings.StoredCaretParagraph, doc.Settings.StoredCaretOffset, doc.Select().Caret);
    doc.Select().SelectionAnchor = doc.Select().Caret;
    doc.Select().Ranges().Reset();
    // What is typed first takes the format found at the caret.
    doc.Select().SelectionChanged();
}

/// A format's template (Write and plain text files): the new document takes its
/// styles, its first section's format and its zoom.
static void ApplyFormatTemplate(TLoadContext& context, DocFormat format)
{
    TDoc& doc = context.Doc;
    if (format != DocFormat::Write && format != DocFormat::PlainText)
        return;
    // A template read as text takes no template of its own.
    if (doc.GetStateFlag(TStateFlag::LoadingTemplate) ||
        model::Services().Shell().IsInTemplatesFolder(context.Options.FileName))
        return;
    // The shell finds the template the options name in the templates folder, or the built-in one
    // when that file is not there.
    editing::TDocumentTemplates& templates = editing::Services().Templates();
    TDoc* templateDoc = templates.OpenFormatTemplate(doc);
    if (!templateDoc)
        return;
    doc.Styles().Assign(templateDoc->Styles());
    doc.Sections().At(0)->AssignFormat(*templateDoc->Sections().At(0));
    doc.View().SetZoomMode(templateDoc->View().GetZoomMode());
    context.Zoom = templateDoc->View().Zoom();
    templates.ReleaseTemplate(templateDoc);
}

static void RunPasses(TLoadContext& context, DocFormat format)
{
    TDoc& doc = context.Doc;
    ApplyPictureBullets(context);
    if (format == DocFormat::Doc)
        ReadStateBookmarks(context);
    FixBookmarkNames(context);
    DeleteMarkedObjects(context);
    NormaliseLoadedStyles(context, doc.GetStateFlag(TStateFlag::KeepStyleLanguage));
    const bool rtfLike =
        format == DocFormat::Rtf || format == DocFormat::EncryptedRtf || format == DocFormat::Doc;
    if (rtfLike && !context.ListTableRead && !doc.Lists().empty())
        MergeLegacyLists(context);
    ClearUnsetListIndents(context);
    ResolveLinkedPictures(context);
    if (doc.GetStateFlag(TStateFlag::RestoringRecoveryCopy) && context.StoredFormat)
        doc.FormatCode = *context.StoredFormat;
    ApplyNoteReferenceStyles(context);
    PlaceCaret(context);
    NormaliseLoadedShapes(context);
    // Cell paragraphs that no row end closes: a Word document holds tables all the same, and they are
    // closed even when the reader built no row.
    if (doc.GetStateFlag(TStateFlag::TablesRead) || doc.Settings.HasTables || HasTableParagraphs(doc))
        NormaliseLoadedTables(context);
}

/// Tells the user, once for the load, what the reader had to leave out and whether it accepted
/// the file's tracked changes (only for a file: pasted content holds no document of its own).
static void ReportLeftOut(const TLoadContext& context)
{
    const bool revisions =
        (context.LeftOut & LeftOut::AcceptedRevisions) && context.Options.Source == TDocSource::File;
    std::string parts;
    const std::pair<uint8_t, const char*> kinds[] = {
        {LeftOut::DeepGroups, LoaderText::DeepGroupsLeftOut},
        {LeftOut::DeepElements, LoaderText::DeepElementsLeftOut},
        {LeftOut::LargePictures, LoaderText::LargePicturesLeftOut},
        {LeftOut::CutBinaryData, LoaderText::CutBinaryDataLeftOut},
        {LeftOut::DamagedParts, LoaderText::DamagedPartsLeftOut},
        {LeftOut::CutText, LoaderText::CutTextLeftOut}};
    for (const auto& [bit, text] : kinds) {
        if (!(context.LeftOut & bit))
            continue;
        if (!parts.empty())
            parts += ", ";
        parts += text;
    }
    if (parts.empty() && !revisions)
        return;
    std::string message;
    if (!parts.empty()) {
        const std::u16string& name = context.Options.FileName;
        message =
            name.empty()
                ? platform::FormatMessageText(LoaderText::PartsLeftOutOfContent, parts)
                : platform::FormatMessageText(
                      platform::FormatMessageText(LoaderText::PartsLeftOut, DisplayFileName(name)), parts);
    }
    if (revisions)
        message += (message.empty() ? "" : "\r\r") + std::string(LoaderText::RevisionsAccepted);
    if (parts.empty())
        platform::ShowInformation(message);
    else
        platform::ShowWarning(message);
}

/// A file read with losses: parts left out or tracked changes accepted, or a file named as
/// another format read as plain text. Saving it under its own name would lose what it held.
static bool ReadWithLosses(const TLoadContext& context, DocFormat format)
{
    if (context.LeftOut != 0)
        return true;
    if (format != DocFormat::PlainText)
        return false;
    const std::optional<DocFormat> named = model::FormatOfFileName(context.Options.FileName);
    return named && *named != DocFormat::PlainText;
}

/// The bytes fail the test of the format asked for: unless the document forbids questions, the
/// user is asked whether to detect the real one. False when the load is abandoned.
static bool AskToDetect(TLoadContext& context, DocFormat& format)
{
    TDoc& doc = context.Doc;
    TDocOpeningOptions& options = context.Options;
    bool detect = false;
    if (!doc.GetStateFlag(TStateFlag::NoFormatQuestions)) {
        std::string text =
            platform::FormatMessageText(LoaderText::WrongFormat, DisplayFileName(options.FileName));
        text = platform::FormatMessageText(text, FormatDisplayName(format));
        detect = platform::ShowMessageBox(text, platform::TMessageKind::Warning,
                                          platform::MessageButtons::Yes | platform::MessageButtons::No) ==
                 platform::ModalResult::Yes;
    }
    if (!detect) {
        options.Format = DocFormat::None;
        return false;
    }
    format = DetectFileFormat(context);
    return true;
}

/// Opens the file of a load, starts the progress bar when it shows, and settles the format to
/// read: the one detected when the options ask for detection, the one asked for when the bytes
/// pass its test, or the one detected after the user agreed.
static host::TStatus OpenSourceFile(TLoadContext& context, bool& progress, DocFormat& format)
{
    TDoc& doc = context.Doc;
    TDocOpeningOptions& options = context.Options;
    TFileShell& shell = Services().Shell();
    if (!OpenDocumentFile(context)) {
        options.Format = DocFormat::None;
        return host::TError{"the file could not be opened"};
    }
    struct stat info;
    const uint64_t size = ::fstat(doc.FileHandle, &info) == 0 ? uint64_t(info.st_size) : 0;
    progress = !shell.IsBatchConversionRunning();
    if (progress) {
        shell.BeginProgress(size, host::Utf8ToUtf16(platform::FormatMessageText(
                                      LoaderText::Loading, DisplayFileName(options.FileName))));
        context.Window.SetProgressSink(ShowProgress);
    }
    if (!context.Window.OpenFile(doc.FileHandle, size)) {
        ReportFileError(LoaderText::ReadError, options.FileName);
        return Abandon(context, progress, {"the file could not be read"});
    }
    if (format > DocFormat::PlainText)
        format = DetectFileFormat(context);
    else if (!TestFileFormat(format, context) && !AskToDetect(context, format))
        return Abandon(context, progress, {"the file is not in the format it was opened as"});
    // Bytes that are no text are never shown as text, whatever the file's name.
    if (format == DocFormat::PlainText && HoldsBinaryBytes(context)) {
        ReportFileError(LoaderText::NotAKnownFormat, options.FileName);
        options.Format = DocFormat::None;
        return Abandon(context, progress, {"the file's bytes are not text"});
    }
    return host::TStatus::Ok();
}

/// The loader's message for a reader that failed, with the reader's reason when it gave one.
static void ReportReaderFailure(const TLoadContext& context)
{
    if (context.FailureReason.empty()) {
        ReportFileError(LoaderText::ReaderFailed, context.Options.FileName);
        return;
    }
    platform::ShowError(
        platform::FormatMessageText(platform::FormatMessageText(LoaderText::ReaderFailedBecause,
                                                                DisplayFileName(context.Options.FileName)),
                                    context.FailureReason));
}

/// An encrypted file: the password asked and checked, and the decryptor put on the read window.
static host::TStatus DecipherFile(TLoadContext& context, bool progress)
{
    TDoc& doc = context.Doc;
    host::TStatus deciphered = host::TError{"the encrypted file could not be read"};
    if (::lseek(doc.FileHandle, 0, SEEK_SET) == 0)
        deciphered = BeginDecryption(context);
    if (deciphered.IsOk())
        return deciphered;
    if (!doc.GetStateFlag(TStateFlag::ErrorReported))
        ReportReaderFailure(context);
    doc.SetStateFlag(TStateFlag::ErrorReported, false);
    return Abandon(context, progress, deciphered.Error());
}

/// Runs the reader from an empty paragraph. A failure of the reader, or of a read under it, is
/// told to the user once; what was read then goes into the document so that its caller can free it.
static host::TStatus ReadContent(TLoadContext& context, DocFormat format)
{
    TDoc& doc = context.Doc;
    while (doc.ParagraphCount() > 0)
        doc.RemoveParagraph(doc.ParagraphCount() - 1);
    TParFormat first = context.DefaultPar;
    first.WidowControl = 0;
    context.NewParagraph(first);

    host::TStatus read = RunReader(format, context);
    if (read.IsOk() && context.Window.Failed()) {
        ReportFileError(LoaderText::ReadError, context.Options.FileName);
        doc.SetStateFlag(TStateFlag::ErrorReported, true);
        read = host::TError{"the file could not be read to its end"};
    }
    if (read.IsOk())
        return read;
    if (!doc.GetStateFlag(TStateFlag::ErrorReported))
        ReportReaderFailure(context);
    doc.SetStateFlag(TStateFlag::ErrorReported, false);
    // The document keeps a closed paragraph so that its caller can free it safely.
    if (context.Main.empty())
        context.NewParagraph(context.DefaultPar);
    AssembleStories(context);
    return read;
}

/// A document read from a file takes its name, size and date, and keeps the file open as a lock
/// when it is edited there (not read-only, not a copy, not on a removable drive, not a recovery
/// copy). Returns whether it keeps the file.
static bool TakeFileFacts(TLoadContext& context)
{
    TDoc& doc = context.Doc;
    const std::u16string& fileName = context.Options.FileName;
    const bool restoring = doc.GetStateFlag(TStateFlag::RestoringRecoveryCopy);
    if (!restoring)
        doc.FileName = fileName;
    doc.Settings.FileSize = context.Window.FileSize();
    // The drive is asked last: finding it reads the system's list of mounts, for nothing when the
    // document is read-only (as every file of a batch conversion is).
    const bool keepHandle = !doc.GetStateFlag(TStateFlag::ReadOnly) &&
                            !doc.GetStateFlag(TStateFlag::OpenedFromCopy) && !restoring &&
                            host::DriveTypeOf(host::Utf16ToUtf8(fileName)) != host::TDriveType::Removable;
    if (doc.GetStateFlag(TStateFlag::OpenedFromCopy) || restoring)
        doc.Settings.FileSize = 0;
    if (doc.Settings.StoredDateTime == 0) {
        struct stat info;
        if (::stat(host::Utf16ToUtf8(fileName).c_str(), &info) == 0)
            doc.Settings.StoredDateTime = UtcDaysToLocal(25569.0 + double(info.st_mtime) / 86400.0);
    }
    if (restoring)
        doc.SetModified(true);
    return keepHandle;
}

static host::TStatus Load(TDoc& doc, TDocOpeningOptions& options)
{
    TStateFlagScope loading(doc, TStateFlag::Loading);
    TLoadContext context(doc, options);
    context.TargetBookmarkNames = doc.Settings.TargetBookmarkNames;
    const bool fromFile = options.Source == TDocSource::File;
    bool progress = false;
    DocFormat format = options.Format;

    if (fromFile) {
        if (host::TStatus opened = OpenSourceFile(context, progress, format); !opened.IsOk())
            return opened;
    } else {
        // Ciphertext never comes from memory: a block of format 4 would be read as RTF.
        if (format == DocFormat::EncryptedRtf) {
            ReportFileError(LoaderText::ReaderFailed, options.FileName);
            options.Format = DocFormat::None;
            return host::TError{"an encrypted document is read only from a file"};
        }
        context.Window.OpenMemory(options.Block, options.Block ? options.Length : 0);
    }
    // The signature of an encrypted document without room for its header and check value is a
    // damaged one, never text.
    if (fromFile && format == DocFormat::EncryptedRtf && context.Window.FileSize() <= MinEncryptedFileSize) {
        ReportFileError(LoaderText::DamagedEncrypted, options.FileName);
        options.Format = DocFormat::None;
        return Abandon(context, progress, {"the encrypted file is too short to hold a document"});
    }
    options.Format = format;
    doc.FormatCode = format;
    if (fromFile && format == DocFormat::EncryptedRtf) {
        if (host::TStatus deciphered = DecipherFile(context, progress); !deciphered.IsOk())
            return deciphered;
    }
    if (fromFile)
        ApplyFormatTemplate(context, format);

    if (host::TStatus read = ReadContent(context, format); !read.IsOk())
        return Abandon(context, progress, read.Error());

    const bool keepHandle = fromFile && TakeFileFacts(context);
    HarmoniseSections(doc);
    options.Result = AssembleStories(context);
    if (format != DocFormat::Doc && context.Styles->Count() > 0)
        doc.Styles().Assign(*context.Styles);
    RefreshObjectPositions(doc);
    RunPasses(context, format);
    CloseLoadedFile(context, keepHandle);
    if (fromFile && ReadWithLosses(context, format))
        doc.SetStateFlag(TStateFlag::OpenedWithLosses, true);
    ReportLeftOut(context);
    PlaceDocument(context);
    if (progress)
        Services().Shell().EndProgress(true);
    return host::TStatus::Ok();
}

host::TStatus LoadDocument(TDoc& doc, TDocOpeningOptions& options)
{
    // Running out of memory on a hostile file fails the load; nothing leaves the loader.
    try {
        return Load(doc, options);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    if (doc.FileHandle >= 0) {
        ::close(doc.FileHandle);
        doc.FileHandle = -1;
    }
    ReportFileError(LoaderText::ReaderFailed, options.FileName);
    options.Format = DocFormat::None;
    return host::TError{"out of memory loading the document"};
}

} // namespace files
