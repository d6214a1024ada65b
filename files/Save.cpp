/*
 * Runs one save from start to finish: it sets the author and date, shows progress, decides whether
 * notes go out, hands a context to the writer of the format and commits the output file. Document
 * fields changed before writing are put back on failure, and after a save to file that is not a
 * copy the document counts as unmodified in the written format. The format-loss check is a
 * separate step for callers to run before a save; it asks the user and writes nothing. Its set of
 * documents already warned about lasts as long as the process.
 */
#include "files/Save.h"

#include "files/FileFormatTable.h"
#include "files/FormatNames.h"
#include "files/Services.h"
#include "files/rtf/RtfWriter.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocTypes.h"
#include "model/IsoDates.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <unordered_set>

namespace files {

using namespace model;

void InitFileSavingOptions(const TDoc& doc, TDocSavingOptions& out)
{
    // Starting from defaults clears what an earlier use left in the struct, so callers set Flags,
    // Purpose and a different Format after this call, not before.
    out = TDocSavingOptions{};
    out.Target = TSaveTarget::File;
    // Indexes start at 0, so five main paragraphs give 4. An empty story gives -1, raised to 0,
    // and the length is asked for only when the document has a paragraph.
    const int32_t last = std::max(0, doc.StoryParagraphCount(TStory::Main) - 1);
    MakePosition(0, 0, out.RangeStart);
    MakePosition(last, doc.ParagraphCount() > 0 ? doc.ParagraphLength(last) : 0, out.RangeEnd);
    out.Format = doc.FormatCode;
    out.CodePage = doc.PlainTextEncoding;
    out.LineEndStyle = doc.PlainTextOption;
    // SaveDocument creates its file from doc.FileName, so changing this field alters the name
    // shown in a message and does not redirect the output.
    out.FileName = doc.FileName;
}

std::u16string SaveProgressMessage(const TDoc& doc, const TDocSavingOptions& options)
{
    // A recovery copy is written while doc.FileName holds a temporary name, so that message must
    // take the user's own name from the options.
    switch (options.Purpose) {
    case TSavePurpose::Backup:
        return u"Création d'une sauvegarde pour \"" + options.FileName + u"\" ...";
    case TSavePurpose::RecoveryCopy:
        return u"Création d'une copie de secours du document \"" + options.FileName + u"\" ...";
    case TSavePurpose::Save:
        break;
    }
    return u"Enregistrement du document \"" + doc.FileName + u"\" ...";
}

// An end offset at or past the last paragraph's length counts as the whole text: with a length of
// 12, 12 and 15 pass and 11 does not. For an empty story `last` is -1, and an end paragraph of 0
// stops the test before ParagraphLength is called.
static bool IsWholeMainText(const TDoc& doc, const TDocSavingOptions& options)
{
    const int32_t last = doc.StoryParagraphCount(TStory::Main) - 1;
    return options.RangeStart.Paragraph == 0 && options.RangeStart.Offset == 0 &&
           options.RangeEnd.Paragraph == last && options.RangeEnd.Offset >= doc.ParagraphLength(last);
}

// Notes are written when the range holds a reference to one.
static void FindNotes(TSaveContext& context)
{
    TDoc& doc = context.Doc();
    // For a save of selected shapes the context's note flags stay as its construction left them.
    const TDocSavingOptions& options = context.Options();
    if (options.Flags & SavingFlag::SelectedShapes)
        return;
    context.Footnotes = doc.StoryParagraphCount(TStory::Footnotes) > 0;
    context.Endnotes = doc.StoryParagraphCount(TStory::Endnotes) > 0;
    if (IsWholeMainText(doc, options))
        return;
    // A partial range starts again from false and must contain a reference itself; notes referred
    // to only outside the range stay out.
    context.Footnotes = context.Endnotes = false;
    for (int32_t index = options.RangeStart.Paragraph;
         index <= options.RangeEnd.Paragraph && index < doc.ParagraphCount(); ++index) {
        for (const TContentItem& item : TContentCursor(*doc.Paragraph(index))) {
            if (item.Kind != TContentKind::ObjectOpen)
                continue;
            const TField* field = TField::FromHandle(item.Field());
            // The kind of note is read from the reference's partner, so a reference without one is
            // passed over. Any kind but Endnote counts as a footnote.
            if (field && field->Kind == ObjectKind::NoteReference && field->Partner) {
                if (field->Partner->NoteKind == model::NoteType::Endnote)
                    context.Endnotes = true;
                else
                    context.Footnotes = true;
            }
        }
    }
}

std::string QuotedName(std::u16string_view name)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
    return "\"" + host::Utf16ToUtf8(name) + "\"";
#pragma GCC diagnostic pop
}

static host::TStatus Dispatch(TSaveContext& context)
{
    const TDocSavingOptions& options = context.Options();
    // The Html flag wins over Format, which is not looked at in that case.
    if (options.Flags & SavingFlag::Html)
        return Services().Packages().WriteHtmlDocument(context);
    return RunWriter(options.Format, context);
}

host::TStatus SaveDocument(TDoc& doc, const TDocSavingOptions& options)
{
    const bool toFile = options.Target == TSaveTarget::File;
    // Tested before any field of the document changes, so this return has nothing to put back.
    if (!toFile && !options.Memory)
        return host::TError{"a save to memory without a memory block"};
    TFileShell& shell = Services().Shell();
    const bool showProgress = toFile && !shell.IsBatchConversionRunning();
    // Kept because the author is replaced before the writer runs. An empty user name leaves the
    // document's author as it is.
    const std::u16string lastAuthor = doc.Properties.LastAuthor;
    const std::u16string user = model::Services().Options().UserName();
    if (!user.empty())
        doc.Properties.LastAuthor = user;
    // Only a save to file that is not a copy stamps a new time; the old one is kept for a failure.
    const double storedDateTime = doc.Settings.StoredDateTime;
    if (toFile && !(options.Flags & SavingFlag::Copy))
        doc.Settings.StoredDateTime = NowAsDays();
    // Paragraphs 3 to 7 give 5 steps, and a reversed range still gives 1. From here to EndProgress
    // the function must not return early, or the progress display would stay open.
    if (showProgress)
        shell.BeginProgress(
            uint64_t(std::max(1, options.RangeEnd.Paragraph - options.RangeStart.Paragraph + 1)),
            SaveProgressMessage(doc, options));

    // This is the result when BeginFile fails on the first pass, before any writer has run. On a
    // retry the failure of the pass before stands instead.
    host::TStatus result = host::TError{"the file could not be created"};
    for (;;) {
        TSaveContext context(doc, options);
        context.ShowsProgress = showProgress;
        FindNotes(context);
        if (toFile && !context.BeginFile(host::Utf16ToUtf8(doc.FileName)))
            break;
        result = Dispatch(context);
        // A save to memory has no file to put in place, and the partial output of a failed writer
        // must not replace the old file. Both leave with the writer's own result.
        if (!toFile || !result) {
            context.AbandonFile();
            break;
        }
        if (context.CommitFile())
            break;
        // Replaces the writer's success, so that leaving the loop by abort or Cancel reports a
        // failure.
        result = host::TError{"the file could not be put in place"};
        if (context.Aborted())
            break;
        // Putting the file in place failed: the old file is as it was, and the
        // whole output is written again when the user asks.
        if (platform::ShowMessageBox("Erreur lors de l'écriture du fichier " + QuotedName(doc.FileName) + ".",
                                     platform::TMessageKind::Error,
                                     platform::MessageButtons::Retry | platform::MessageButtons::Cancel) !=
            platform::ModalResult::Retry)
            break;
    }

    if (!result) {
        doc.Properties.LastAuthor = lastAuthor;
        doc.Settings.StoredDateTime = storedDateTime;
    } else if (toFile && !(options.Flags & SavingFlag::Copy)) {
        // The document takes over the written format only here, so callers can pass a new format
        // in the options and need not undo it on failure. A copy skips this block: the document
        // stays modified and keeps its format.
        doc.FormatCode = options.Format;
        doc.SetModified(false);
        doc.SavedUndoIndex = doc.UndoIndex;
    }
    if (showProgress)
        shell.EndProgress(result.IsOk());
    return result;
}

// ---- format loss

static std::unordered_set<uint32_t>& WarnedDocuments()
{
    // Holds construction numbers; nothing here removes one.
    static std::unordered_set<uint32_t> warned;
    return warned;
}

// Formatting counts as lost only where it varies: a range with the same attributes throughout
// returns false, whatever they are. Only the paragraph numbers of `range` are used, so a selection
// inside a paragraph is judged by the whole paragraph.
static bool RangeLosesFormatting(TDoc& doc, const TDocRange* range)
{
    int32_t first = 0;
    int32_t last = doc.ParagraphCount() - 1;
    if (range) {
        first = range->Start.Paragraph;
        last = std::min(range->End.Paragraph, last);
    }
    const TPar* firstParagraph = first <= last ? doc.Paragraph(first) : nullptr;
    if (!firstParagraph)
        return false;
    TCharFormat common;
    firstParagraph->CharFormatAt(0, common);
    for (int32_t index = first; index <= last; ++index) {
        const TPar& paragraph = *doc.Paragraph(index);
        // A difference in widow control alone is not worth a question.
        for (int slot = 0; slot < ParAttr::Count; ++slot)
            if (slot != ParAttr::WidowControl &&
                GetParAttr(paragraph.Format(), slot) != GetParAttr(firstParagraph->Format(), slot))
                return true;
        TCharFormat format;
        paragraph.CharFormatAt(0, format);
        // Reads `format` by reference, so the same test serves for the paragraph's start and again
        // after each attribute code applied to it.
        const auto differs = [&] {
            for (int a = 0; a <= CharAttr::KerningThreshold; ++a)
                if (format[a] != common[a])
                    return true;
            return false;
        };
        if (differs())
            return true;
        // Only attribute codes change the format; any other code but the paragraph end is lost.
        for (const TContentItem& item : TContentCursor(paragraph)) {
            switch (item.Kind) {
            case TContentKind::Attribute:
                // A code that sets the value already in `common` changes nothing and passes.
                format[item.Attribute()] = item.Value;
                if (differs())
                    return true;
                break;
            case TContentKind::Special:
                if (item.SpecialKind() != SpecialChar::ParagraphEnd)
                    return true;
                break;
            case TContentKind::SectionEnd:
            case TContentKind::CellEnd:
            case TContentKind::RowEnd:
            case TContentKind::InlineShape:
            case TContentKind::ObjectOpen:
            case TContentKind::ObjectClose:
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

bool CheckFormatLoss(TDoc& doc, const TDocRange* range, DocFormat format)
{
    const TFileFormatHandlers* handlers = HandlersOf(format);
    if (!handlers || !handlers->Write) {
        platform::ShowInformation("Corvalen ne peut pas pour le moment enregistrer de document au format " +
                                  QuotedName(host::Utf8ToUtf16(FormatDisplayName(format))) +
                                  ". Veuillez, s'il vous plaît, choisir un autre format.");
        // True without a question to the user: no answer could make this format writable.
        return true;
    }
    // Formats numbered below PlainText pass without a question.
    if (format != DocFormat::PlainText && format < DocFormat::PlainText)
        return false;
    if (!range && WarnedDocuments().count(doc.ConstructionNumber()))
        return false;
    if (!RangeLosesFormatting(doc, range))
        return false;
    // Recorded before the question, so either answer silences later whole-document checks, for
    // other formats too. A range is asked about each time.
    if (!range)
        WarnedDocuments().insert(doc.ConstructionNumber());
    std::u16string name = doc.FileName;
    // "/docs/note.txt" becomes "note.txt"; a name without a slash is kept whole.
    if (const size_t slash = name.rfind(u'/'); slash != std::u16string::npos)
        name.erase(0, slash + 1);
    const std::string formatName = std::string(FormatDisplayName(format));
    const std::string text =
        QuotedName(name) +
        " contient des attributs de mise en forme qui seront perdus si l'enregistrement se fait "
        "dans le format \"" +
        formatName + "\".\r\rAppuyez sur \"Oui\" pour enregistrer au format \"" + formatName +
        "\".\r\rAppuyez sur \"Non\" pour choisir un autre format.";
    // Only No sends the caller back to choose a format; any other answer lets the save go on.
    return platform::AskConfirmation(text, platform::TMessageKind::Warning, 2) == platform::ModalResult::No;
}

} // namespace files
