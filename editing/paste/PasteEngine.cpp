// The paste engine: the entry, the mode choice, decoding every source into a
// paste document, the ordinary paste and the adaptation of what it inserted.

#include "editing/paste/Paste.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/lists/Lists.h"
#include "editing/Paragraphs.h"
#include "editing/paste/PasteInternal.h"
#include "editing/Services.h"
#include "editing/ShapePictures.h"
#include "editing/StructureServices.h"
#include "editing/SubOperations.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "editing/LayoutView.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/sections/Sections.h"
#include "graphics/PictureFormats.h"
#include "layout/FontManager.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FieldInstructions.h"
#include "model/Handles.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace editing {

using namespace model;

// Turns one paste request into edits of the target document. PasteData checks the request and
// opens the clipboard where needed, DecodePaste builds a windowless source document,
// GatherModeFacts and ChoosePasteMode settle the mode, and RunPasteMode calls the worker for it.
// The session carries the shared state: decoding writes its source, format, paragraph count and
// table facts, and the mode choice and the workers read them, so decoding has to come first.
// Workers that adapt formats must also note the formats at the target before inserting, because
// AdaptPastedFormat compares the inserted text with them.
uint32_t& PasteModeFlags()
{
    // One word for the whole process, not one per session. A caller that sets a bit has to clear
    // it again, or the bit also steers the next paste into another document.
    static uint32_t flags = 0;
    return flags;
}

// Hands out one shared vector, kept for the document asked about last. Asking for another document
// empties it, so a reference obtained for the first one then shows the second one's lists. The
// pointers are plain ones: clearing forgets the lists without deleting them.
std::vector<TAutoList*>& AddedLists(TDoc& target)
{
    static TDoc* owner = nullptr;
    static std::vector<TAutoList*> lists;
    if (owner != &target) {
        owner = &target;
        lists.clear();
    }
    return lists;
}

// The session is a local of PasteData, so this frees the paste document on its early returns as
// well as at the end.
TPasteSession::~TPasteSession()
{
    FreeSource();
}

// May be called repeatedly, since the pointer is null afterwards. The handed-over field handles go
// too: they name fields of the document just destroyed and would mean nothing for the next source.
void TPasteSession::FreeSource()
{
    if (Source)
        DestroyDocument(Source);
    Source = nullptr;
    HandedFields.clear();
}

// ---- the mode

int32_t ChoosePasteMode(const TPasteModeFacts& f, bool& tableShaped)
{
    // Reset before the early returns, which leave it as it is; the caller's variable may hold
    // anything.
    tableShaped = false;
    // Floating shapes outrank the command and any table at the caret, because the ordinary paste
    // is the worker that hands their anchors over.
    if (f.ShapeSelection)
        return PasteMode::Ordinary;
    // Tested before the command, so a column block on the clipboard wins even when plain text was
    // asked for. Header and footer editing and batch pastes skip it.
    if (f.Kind == TPasteKind::Clipboard && !f.EditingHeaderFooter && !f.BatchPaste && f.ColumnBlockAvailable)
        return PasteMode::ColumnBlock;
    const int32_t k = f.CopiedKind;
    // Taken when nothing is to be replaced and the target lies in a table: either there is no
    // selection, or option bit 0 leaves the selection alone and the caret paragraph decides. An
    // explicit command or plain text falls through to the tests below.
    if (f.Command == PasteMode::Ordinary && !f.PlainText &&
        ((!f.HasSelection && f.SelectionInTable) ||
         (f.HasSelection && f.InsertAtCaret && f.CaretParagraphInTable))) {
        int32_t mode;
        // Copied kind 1 (cells) with the caret in the first row gives NewColumns, in a lower row
        // Cells. Kinds 2 and 3 give NewRows, unless the caret stands on a row end. Kind 255 says
        // nothing, so the content decides: exactly one table becomes NewRows, anything else fills
        // the cell as CellContents.
        switch (k) {
        case 0:
            mode = PasteMode::Cells;
            break;
        case 1:
            mode = f.CaretInFirstRow ? PasteMode::NewColumns : PasteMode::Cells;
            break;
        case 2:
        case 3:
            mode = f.CaretOnRowEnd ? PasteMode::Cells : PasteMode::NewRows;
            break;
        default:
            mode = f.WholeTable ? PasteMode::NewRows : PasteMode::CellContents;
            break;
        }
        // CellContents leaves the grid of the table alone, so it stays out of this test and
        // PasteData does not normalise the table after it.
        tableShaped = mode == PasteMode::NewRows || mode == PasteMode::NewColumns || mode == PasteMode::Cells;
        return mode;
    }
    // From here on the paste replaces a selection. With option bit 0 set the selection is not the
    // target, and the command is returned as given.
    if (f.HasSelection && !f.InsertAtCaret) {
        if (f.SelectionInTable && f.WholeTable) {
            // Whole rows over one range of whole rows is an ordinary replacement, but it still
            // reports a reshaped table so that PasteData normalises it afterwards. Any other whole
            // table over a table selection is spread over the selected cells.
            if ((k == 2 || k == 3) && f.TargetWholeRows && f.RangeCount == 1 && f.SingleRangeEndingAtRowEnd) {
                tableShaped = true;
                return PasteMode::Ordinary;
            }
            return PasteMode::SelectedCells;
        }
        if (f.SelectionInTable)
            return f.CellSelectionAcrossCells ? PasteMode::TextIntoCells : PasteMode::EachRange;
        if (f.RangeCount > 1)
            return PasteMode::EachRange;
    }
    // No special case applies, so the command itself is the mode, for example 3380 for plain text.
    // GatherModeFacts has already turned a command of 0 into Ordinary.
    return f.Command;
}

// ---- decoding

/// Loads a block into the session's paste document; false when it fails.
static bool LoadPasteBlock(TPasteSession& session, const std::string& block, DocFormat format)
{
    if (block.empty())
        return false;
    // The positions are refreshed before the bookmark names are read, and the names are put on the
    // source before loading starts, so that they are there while the content is read.
    RefreshFieldPositions(session.Target);
    session.Source->Settings.TargetBookmarkNames = GetBookmarkList(session.Target);
    TDocOpeningOptions options;
    // The options are given the address and size of the block's own bytes. The block must
    // therefore stay alive and unchanged until LoadDocument returns.
    InitMemoryOpeningOptions(options, block.data(), block.size());
    options.Format = format;
    if (!model::Services().Files().LoadDocument(*session.Source, options))
        return false;
    // This count of whole paragraphs decides later how much of the source keeps its paragraph
    // ends. The content after them is inserted as an open paragraph.
    session.ParagraphCount = options.Result;
    return true;
}

// Puts the little-endian byte order mark before the text, the same mark ChoosePasteFormat adds to
// Unicode text that comes without it. The letter A becomes the four bytes FF FE 41 00.
static std::string Utf16Block(std::u16string_view text)
{
    return std::string("\xFF\xFE", 2) + host::Utf16LeBytes(text);
}

/// Writes picture bytes to a temporary file and makes a shape of it in the
/// paste document; false when no shape could be made.
static bool LoadClipboardPicture(TPasteSession& session, const std::string& bytes, const char* suffix)
{
    if (bytes.empty())
        return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return false;
    // Counts up with each file written, so two pictures pasted in the same process get different
    // names even when their suffix is the same.
    static int serial = 0;
    const std::filesystem::path path =
        folder / ("corvalen-paste-" + std::to_string(reinterpret_cast<uintptr_t>(&serial) & 0xFFFFFF) + "-" +
                  std::to_string(++serial) + suffix);
    {
        // The stream lives in its own block, so it is flushed and closed before the picture loader
        // opens the same path.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    TShape* shape = CreateShapeFromPictureFile(*session.Source, path.u16string(), DetectPictureKind,
                                               PictureFileOption::NoMessage);
    if (!shape)
        return false;
    TPar& last = *session.Source->Paragraph(session.Source->StoryParagraphCount(TStory::Main) - 1);
    host::TMemory code;
    // The run code stores the shape's handle, not the shape. Until this code stands in a paragraph
    // the shape belongs to the document but has no place in its text.
    AppendRunCode(code, CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
    if (!last.InsertContent(0, code.Data(), code.Size()).Ok())
        return false;
    // The limits were measured at the target's caret by DecodePaste. The Picture flag set next
    // keeps DecodeClipboard from judging the document empty, switches smart spacing off and gives
    // the picture the caret's character format.
    shape->ShrinkToFit(session.SpaceWidth, session.SpaceHeight, false);
    session.Picture = true;
    session.Format = ClipFormat::Bitmap;
    return true;
}

/// A BMP file of the clipboard's DIB: its 14-byte file header put back.
static std::string BmpOfDib(const std::string& dib)
{
    // The fields read below reach up to byte 35 of a 40-byte info header. Shorter data gives an
    // empty string, which LoadClipboardPicture turns into a failed paste.
    if (dib.size() < 40)
        return {};
    // Reads four bytes with the lowest first. The step through uint8_t matters where char is
    // signed: a byte such as 0x80 would otherwise spread its sign over the upper bits.
    const auto word = [&](size_t at) {
        return uint32_t(uint8_t(dib[at])) | uint32_t(uint8_t(dib[at + 1])) << 8 |
               uint32_t(uint8_t(dib[at + 2])) << 16 | uint32_t(uint8_t(dib[at + 3])) << 24;
    };
    const uint32_t headerSize = word(0);
    const uint32_t bitCount = uint32_t(uint8_t(dib[14])) | uint32_t(uint8_t(dib[15])) << 8;
    uint32_t colours = word(32);
    // A colour count of zero means a full palette for depths up to 8 bits: 8 bits per pixel give
    // 256 entries, so the pixels start at 14 + 40 + 256 * 4 = 1078. Deeper bitmaps with a zero
    // count have no palette.
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    // Computed in 64 bits, so that damaged header values cannot wrap round to a small offset and
    // pass the size test below.
    uint64_t offset = 14 + uint64_t(headerSize) + uint64_t(colours) * 4;
    // With bit-field compression a 40-byte header is followed by three 4-byte colour masks, so the
    // pixels of a bitmap without palette start at 14 + 40 + 12 = 66. Longer headers hold the masks
    // themselves and need no addition.
    if ((word(16) & 3) == 3 && headerSize == 40)
        offset += 12;
    // The offset counts from the start of the finished file, hence the 14 added to the data's
    // size. Pixels that would start beyond the end make the bitmap unusable.
    if (offset > dib.size() + 14)
        return {};
    std::string bmp = "BM";
    const uint32_t total = uint32_t(dib.size() + 14);
    // File size, reserved zero and pixel offset, lowest byte first. With the two letters before
    // them that is 2 + 3 * 4 = 14 bytes, the header length assumed in the sums above.
    for (uint32_t v : {total, 0u, uint32_t(offset)})
        for (int i = 0; i < 4; ++i)
            bmp.push_back(char((v >> (8 * i)) & 0xFF));
    return bmp + dib;
}

/// The bytes of a collected clip's file; false when it cannot be read.
static bool ReadCollectedClip(const TCollectedClip& clip, std::string& out)
{
    // Clip files are the collector's own; one larger than this is no clip.
    constexpr std::uintmax_t MaxClipBytes = 256u << 20;
    std::error_code error;
    const std::filesystem::path path(clip.File);
    // The size is asked before anything is allocated. A missing file sets the error code instead
    // of throwing and is refused like one above the 256 MB limit.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MaxClipBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(size_t(size), '\0');
    in.read(out.data(), std::streamsize(size));
    // Cut to what was really read, in case the file became shorter after its size was taken. An
    // empty file still returns true here; the empty block is refused by the loading step that
    // follows.
    out.resize(size_t(in.gcount()));
    return true;
}

/// The clipboard's formats turned into a paste document.
static bool ChoosePasteFormat(TPasteSession& session)
{
    // Rich text in memory never touches the clipboard, which PasteData has not opened for this
    // kind.
    if (session.Data.Kind == TPasteKind::RichText) {
        session.Format = ClipFormat::RichText;
        return LoadPasteBlock(session, session.Data.Bytes, DocFormat::Rtf);
    }
    TClipboardManager& clipboard = Services().ClipboardManager();
    const TCollectedClip* clip = clipboard.PastingClip();
    // A clip of the collector states its own format, which overrides the one requested. For the
    // clipboard, a requested format that is not on offer is treated like 0 and chosen anew.
    int32_t format = clip ? clip->Format : session.Data.Format;
    if (!clip && (format == 0 || !HasClipFormat(clipboard, format))) {
        // For plain text a negative answer means that no text format is present. HTML is then
        // taken if it is there and rich text otherwise; PasteOrdinary still reduces the decoded
        // document to its characters.
        if (session.PlainText) {
            format = FirstTextFormat(clipboard);
            if (format < 0)
                format = HasClipFormat(clipboard, ClipFormat::Html) ? ClipFormat::Html : ClipFormat::RichText;
        } else
            format = BestClipboardFormat(clipboard);
    }
    session.Format = format;
    const bool textual = format == ClipFormat::UnicodeText || format == ClipFormat::RichText ||
                         format == ClipFormat::Html || format == ClipFormat::FileGroupDescriptor;
    if (textual) {
        std::string block;
        if (format == ClipFormat::FileGroupDescriptor) {
            std::string contents;
            clipboard.GetData(ClipFormat::FileContents, contents);
            // Walks the shortcut file line by line and takes what follows URL= on the first line
            // starting with it. CR and LF each end a line, so a CR LF pair merely yields an empty
            // line between two others. Without such a line the block stays empty and loading
            // fails.
            for (size_t at = 0; at < contents.size();) {
                size_t end = contents.find_first_of("\r\n", at);
                if (end == std::string::npos)
                    end = contents.size();
                if (contents.compare(at, 4, "URL=") == 0) {
                    block = Utf16Block(host::Utf8ToUtf16(contents.substr(at + 4, end - at - 4)));
                    break;
                }
                at = end + 1;
            }
        } else if (clip) {
            if (!ReadCollectedClip(*clip, block))
                return false;
            // Rich text and HTML end at the first zero byte, and min keeps the full size when find
            // reports none. UTF-16 text is exempt, because its plain Latin letters contain zero
            // bytes themselves.
            if (format != ClipFormat::UnicodeText)
                block.resize(std::min(block.size(), block.find('\0')));
        } else if (!GetClipDataWithFallback(clipboard, format, block))
            return false;
        session.Format = format;
        // A shortcut's address is loaded as plain text, but the session's format still says
        // FileGroupDescriptor. PasteOrdinary relies on that to build a hyperlink instead of
        // inserting the text.
        const DocFormat loaderFormat = format == ClipFormat::RichText ? DocFormat::Rtf
                                       : format == ClipFormat::Html   ? DocFormat::Html
                                                                      : DocFormat::PlainText;
        // Text without a byte order mark gets one, so that the plain-text loader meets the same
        // form from every source. Blocks below two bytes hold no UTF-16 character and are left as
        // they are.
        if (format == ClipFormat::UnicodeText && block.size() >= 2 && block.compare(0, 2, "\xFF\xFE", 2) != 0)
            block.insert(0, "\xFF\xFE", 2);
        bool loaded = LoadPasteBlock(session, block, loaderFormat);
        // Some sources offer an empty text beside a picture. When the text loads but its first
        // paragraph holds no more than its end, a DIB on the clipboard is pasted instead, unless a
        // clip or a requested format settles the choice.
        const bool emptyFirst = loaded && session.Source->ParagraphLength(0) <= 1;
        if (emptyFirst && !clip && HasClipFormat(clipboard, ClipFormat::Dib) && session.Data.Format == 0) {
            std::string dib;
            clipboard.GetData(ClipFormat::Dib, dib);
            // The text has already been read into this document, so the picture gets a fresh one.
            // The old one must be freed first, because the assignment below overwrites the only
            // pointer to it.
            session.FreeSource();
            session.Source = CreateDocWithoutWindow();
            return LoadClipboardPicture(session, BmpOfDib(dib), ".bmp");
        }
        return loaded;
    }
    std::string bytes;
    if (clip ? !ReadCollectedClip(*clip, bytes) : !clipboard.GetData(format, bytes))
        return false;
    // Bitmap data is written out unchanged with a PNG suffix, whereas a DIB lacks its file header
    // and goes through BmpOfDib first.
    if (format == ClipFormat::Bitmap)
        return LoadClipboardPicture(session, bytes, ".png");
    if (format == ClipFormat::Dib)
        return LoadClipboardPicture(session, BmpOfDib(bytes), ".bmp");
    // Metafiles are never offered here.
    return false;
}

// A picture, told by its file extension, becomes one inline shape; any other file goes through the
// document loader. Both routes enter the path in a recent list once they have succeeded, documents
// only outside insert mode.
static bool LoadPasteFile(TPasteSession& session)
{
    const std::u16string& path = session.Data.Text;
    if (graphics::PictureKindOfExtension(path) != model::TPictureKind::None) {
        session.Format = ClipFormat::Dib;
        TShape* shape = CreateShapeFromPictureFile(*session.Source, path, DetectPictureKind, 0);
        if (!shape)
            return false;
        host::TMemory code;
        AppendRunCode(code, CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
        if (!session.Source->Paragraph(0)->InsertContent(0, code.Data(), code.Size()).Ok())
            return false;
        shape->ShrinkToFit(session.SpaceWidth, session.SpaceHeight, false);
        Services().Tools().AddRecentPicture(path);
        session.Picture = true;
        return true;
    }
    // Set just around the load and cleared before the result is tested, so that a file that fails
    // to load does not leave the process-wide bit behind. Keep returns out of the lines between.
    PasteModeFlags() |= PasteModeFlag::LoadingFile;
    RefreshFieldPositions(session.Target);
    session.Source->Settings.TargetBookmarkNames = GetBookmarkList(session.Target);
    TDocOpeningOptions options;
    options.Source = TDocSource::File;
    options.FileName = path;
    options.Format = DocFormatFromCode(session.Data.Value);
    const bool loaded = model::Services().Files().LoadDocument(*session.Source, options).IsOk();
    PasteModeFlags() &= ~uint32_t(PasteModeFlag::LoadingFile);
    if (!loaded)
        return false;
    session.ParagraphCount = options.Result;
    // PastesPlainText answers false for files, so a plain-text file switches the session over
    // here. This works because GatherModeFacts and PasteOrdinary read the flag after decoding.
    if (options.Format == DocFormat::PlainText) {
        session.Format = ClipFormat::UnicodeText;
        session.PlainText = true;
    } else
        session.Format = ClipFormat::RichText;
    if (!(PasteModeFlags() & PasteModeFlag::InsertMode))
        Services().Tools().AddRecentDocument(path);
    return true;
}

// Builds a source of one paragraph holding the character in the target's typing format. The font
// chosen for it is applied later, by AdaptPastedFormat, once the character stands in the target.
static bool BuildSymbolDocument(TPasteSession& session)
{
    TDoc& source = *session.Source;
    TDoc& target = session.Target;
    // Brings the typing format at the caret up to date first, since it is copied into the source
    // and written into the content below.
    target.Select().UpdateTypingFormat(target.Select().Caret, true);
    source.SetStateFlag(TStateFlag::KeepTypingLanguage, true);
    source.Select().TypingFormat = target.Select().TypingFormat;
    source.Select().FormatAfterCaret = target.Select().TypingFormat;
    const std::u16string text(1, session.Data.Character);
    TPar& par = *source.Paragraph(0);
    host::TMemory content;
    AppendCharFormatCodes(content, target.Select().TypingFormat, nullptr);
    AppendRunText(content, text);
    if (!par.InsertContent(0, content.Data(), content.Size()).Ok())
        return false;
    // Zero whole paragraphs means that the character goes in as open text and does not split the
    // caret's paragraph. The length test then checks that the character arrived beside the
    // paragraph end.
    session.ParagraphCount = 0;
    return par.Length() > 1;
}

/// The inline shape the first position of the paste document holds, if any.
static TShape* PasteInlineShapeAtStart(TDoc& source)
{
    if (source.ParagraphCount() == 0)
        return nullptr;
    const TPar& par = *source.Paragraph(0);
    const uint8_t* d = par.Content().Data();
    const size_t size = par.Content().Size();
    // Looks at the codes before the first character and stops there, so a picture further into the
    // text does not count. The size is tested before the code is read, which keeps the scan inside
    // the content.
    for (size_t at = 0; at + CodeBytes <= size && IsCodeAt(d + at); at += CodeBytes) {
        if (CodeTypeAt(d + at) != CodeType::InlineShape)
            continue;
        TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(CodeValueAt(d + at))));
        return shape && shape->Owner() == &source && shape->Props().WrapType == model::ShapeWrap::Inline
                   ? shape
                   : nullptr;
    }
    return nullptr;
}

// Decodes every kind of source, not just the clipboard. It resets its results and frees an earlier
// source at the start, so DecodePaste can run it a second time for the plain-text fallback. After
// a failure it returns early, and the table facts and field codes stay at their reset values.
void DecodeClipboard(TPasteSession& session, int32_t caretParagraph, bool keepTables)
{
    session.Failed = session.Picture = session.ContainsTable = session.WholeTable = false;
    session.ParagraphCount = 0;
    session.FieldCodes.reset();
    session.FreeSource();
    session.Source = CreateDocWithoutWindow();
    TDoc& source = *session.Source;
    source.SetStateFlag(TStateFlag::LoadingForInsertion, true);
    const TStory story =
        session.Target.StoryOfParagraph(std::clamp(caretParagraph, 0, session.Target.ParagraphCount() - 1));
    // These flags describe the destination on the source document. They are set before a decoder
    // runs, so that they are in place while the content is being read.
    source.SetStateFlag(TStateFlag::TargetNotMainText, story != TStory::Main);
    source.SetStateFlag(TStateFlag::TargetHeaderFooter, story == TStory::HeadersFooters);
    source.SetStateFlag(TStateFlag::TargetNote, story == TStory::Footnotes || story == TStory::Endnotes);
    source.SetStateFlag(TStateFlag::TablesNotAllowed, !keepTables);
    bool inTable =
        session.Target.IsInTable(std::clamp(caretParagraph, 0, session.Target.ParagraphCount() - 1));
    // A paste that replaces a selection counts as going into a table as soon as one range starts
    // in one, even if the caret paragraph does not. Option bit 0 keeps the selection, so then the
    // caret alone decides.
    if (session.Target.Select().HasSelection() && !(session.Data.Options & 1))
        for (int32_t i = 0; i < session.Target.Select().Ranges().GetCount(); ++i)
            inTable = inTable ||
                      session.Target.IsInTable(session.Target.Select().Ranges().GetRange(i).Start.Paragraph);
    source.SetStateFlag(TStateFlag::TargetInTable, inTable);

    bool ok = false;
    if (session.Data.Kind == TPasteKind::File)
        ok = LoadPasteFile(session);
    else if (session.Data.Kind == TPasteKind::Character)
        ok = BuildSymbolDocument(session);
    else
        ok = ChoosePasteFormat(session);
    // Fetched anew from the session: ChoosePasteFormat may have destroyed the document that source
    // refers to and put a fresh one in its place. Using source from here on could touch freed
    // memory.
    TDoc& loaded = *session.Source;
    // Nothing to paste is one paragraph with at most its end; a lone element without the end (a
    // picture or a rule read for insertion) is something.
    const TPar& first = *loaded.Paragraph(0);
    const bool emptyFirst =
        first.Length() == 0 || (first.Length() == 1 && first.GetCharAt(0) == SpecialChar::ParagraphEnd);
    // One empty paragraph with a count of 0 is nothing to paste, but with a count of 1 it is a
    // real paragraph break and goes on. Pictures and single characters are exempt from this test.
    session.Failed =
        !ok || (loaded.StoryParagraphCount(TStory::Main) == 1 && emptyFirst && !session.Picture &&
                session.ParagraphCount == 0 && session.Data.Kind != TPasteKind::Character);
    if (session.Failed)
        return;
    if (session.Target.DefaultLanguage != model::TLanguageId{} || session.Picture) {
        // Outside any operation of the paste document: nothing is recorded there.
        TDocRange all;
        loaded.MainTextRange(all);
        // The record is cleared and then given a language alone, so the formatting leaves the
        // other attributes of the pasted text as loaded. The target's default language is used; if
        // it has none, a picture takes the language at the caret.
        TCharFormat language;
        ClearCharFormat(language);
        const TDocPosition at = session.Target.Select().Caret;
        language[CharAttr::Language] =
            model::AttributeOf(session.Target.DefaultLanguage != model::TLanguageId{}
                                   ? session.Target.DefaultLanguage
                                   : session.Target.LanguageAt(at.Paragraph, at.Offset));
        if (!IsRangeEmpty(all))
            RecordSubOperation(std::make_unique<TFormatFontOperation>(loaded, all, language));
    }
    // A lone inline picture (or every one, once one was fitted) is made to
    // fit the space at the caret.
    if (session.ShapeCounter > 0 || (session.ShapeCounter == int32_t(0x80000000) &&
                                     session.ParagraphCount == 0 && loaded.ParagraphLength(0) == 2)) {
        // DecodePaste starts the counter at the lowest int32_t, meaning that nothing was tried
        // yet. A lone picture is a first paragraph of length 2, the shape and the paragraph end.
        // Afterwards the counter is 1 if a shape was fitted and 0 if not, and 0 satisfies neither
        // condition, so a further decode would skip the fitting.
        session.ShapeCounter = 0;
        if (TShape* shape = PasteInlineShapeAtStart(loaded)) {
            shape->ShrinkToFit(session.SpaceWidth, session.SpaceHeight, false);
            ++session.ShapeCounter;
        }
    }
    const int32_t mainCount = loaded.StoryParagraphCount(TStory::Main);
    if (session.ParagraphCount > 1 || mainCount > 1) {
        // One row-end marker is enough, so the search stops at the first.
        for (int32_t p = 0; p < mainCount && !session.ContainsTable; ++p)
            session.ContainsTable = loaded.IsRowEndMarker(p);
        if (loaded.IsInTable(0)) {
            TDocRange table;
            loaded.TableRange(0, table);
            const int32_t last = loaded.LastParagraphOfStory(TStory::Main);
            // An empty paragraph after the table is tolerated: with the last paragraph at index 8,
            // a table from 0 to 7 still counts as the whole content when paragraph 8 has a length
            // of 1 at most.
            session.WholeTable = table.Start.Paragraph == 0 &&
                                 (table.End.Paragraph == last ||
                                  (table.End.Paragraph == last - 1 && loaded.ParagraphLength(last) <= 1));
        }
    }
    // Notes which of the listed field codes the content brings along. PasteData later updates
    // fields of exactly these codes in the current story; outside insert mode the set stays empty
    // and no update runs.
    if (PasteModeFlags() & PasteModeFlag::InsertMode)
        for (const auto& field : loaded.Fields().All())
            if (field->Kind == ObjectKind::Field && field->Code < 96) {
                static const uint8_t updated[] = {10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 26,
                                                  27, 28, 29, 31, 32, 33, 37, 65, 66, 69, 72};
                if (std::find(std::begin(updated), std::end(updated), field->Code) != std::end(updated))
                    session.FieldCodes.set(field->Code);
            }
}

// ---- inserting ranges of the paste document

/// The plain text of a range of the paste document: paragraph ends as CR,
/// the range's last paragraph end left out.
static std::u16string PlainTextOfRange(TDoc& source, const TDocRange& range)
{
    std::u16string text;
    // A CR goes between paragraphs but not after the last one, so two full paragraphs ab and cd
    // give ab, CR, cd. Callers that need the last end as well add it themselves, as PasteOrdinary
    // does.
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < source.ParagraphCount(); ++p) {
        const int32_t length = source.ParagraphLength(p);
        const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
        // The last position is left out only when it is the paragraph's end: a pasted text's last
        // paragraph stays open and ends with a character of the text.
        const char16_t end = source.Paragraph(p)->GetEndChar();
        const bool closed = end >= 2 && end <= 5;
        // For a paragraph of 5 positions closed by an end character, a range reaching to 5 is cut
        // at 4. An open paragraph of 5 keeps all of them.
        const int32_t to =
            std::min(p == range.End.Paragraph ? range.End.Offset : length, closed ? length - 1 : length);
        if (to > from) {
            TDocRange part;
            MakeRangeInParagraph(p, from, to, part);
            text += source.GetRangeText(part, 0);
        }
        if (p < range.End.Paragraph)
            text += u'\r';
    }
    return text;
}

/// A run of part of the paste document: its start's format, then the content
/// with paragraph marks. Fields already handed over lose their codes here.
static host::TMemory RunOfSourceRange(TPasteSession& session, const TDocRange& range, int32_t& paragraphs,
                                      TRunObjects& objects)
{
    TDoc& source = *session.Source;
    host::TMemory run;
    TCharFormat start;
    // The codes before the start of the range are not copied, so the format in force there is
    // written out first. Otherwise the first characters would take on whatever format the target
    // has at that point.
    source.CharFormatInParagraph(range.Start.Paragraph, range.Start.Offset, start);
    AppendCharFormatCodes(run, start, nullptr);
    TParFormat last;
    ClearParFormat(last);
    paragraphs = 0;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < source.ParagraphCount(); ++p) {
        const TPar& par = *source.Paragraph(p);
        const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
        const int32_t to = p == range.End.Paragraph ? std::min(range.End.Offset, par.Length()) : par.Length();
        // Offsets count characters while the stream also holds codes, hence the conversion. A
        // start at 0 keeps byte 0, and an end at the paragraph's length takes the full content, so
        // codes at either edge come along.
        const size_t begin = from > 0 ? par.StreamOffsetOf(from) : 0;
        const size_t end = to >= par.Length() ? par.Content().Size() : par.StreamOffsetOf(to);
        const uint8_t* d = par.Content().Data();
        for (size_t at = begin; at < end;) {
            if (IsCodeAt(d + at) && at + CodeBytes <= end) {
                const uint8_t type = CodeTypeAt(d + at);
                const uint32_t value = uint32_t(CodeValueAt(d + at));
                bool keep = true;
                if (type == CodeType::ObjectOpen || type == CodeType::ObjectClose) {
                    // The field changes owner at its close code, not at its open code, so that
                    // within one range both codes are still kept. Its handle is then remembered,
                    // and a later range over the same field copies the text without the codes.
                    TField* field = TField::FromHandle(TFieldHandle(value));
                    keep = field && field->Owner() == &source && !session.HandedFields.count(value);
                    if (keep && type == CodeType::ObjectClose)
                        if (auto owned = source.Fields().HandOverField(field, session.Target)) {
                            session.HandedFields.insert(value);
                            objects.Fields.push_back(std::move(owned));
                        }
                    if (!keep && field && field->Owner() == &session.Target && type == CodeType::ObjectClose)
                        keep = false;
                } else if (type == CodeType::InlineShape) {
                    // The picture goes with its code; a range copied again gets a copy of it.
                    keep = false;
                    TShape* shape = TShape::FromHandle(TShapeHandle(value));
                    // The first range that contains a picture hands over the shape itself. When
                    // the same source is inserted again, as for several target ranges, the shape
                    // already belongs to the target, so a copy is made and its own code is written
                    // in place of this one.
                    if (shape && shape->Owner() == &source)
                        keep = source.Shapes().HandOverShape(shape, session.Target);
                    else if (shape && shape->Owner() == &session.Target)
                        if (TShape* copy = CopyShape(session.Target, *shape))
                            AppendRunCode(run, CodeType::InlineShape, int32_t(uint32_t(copy->Handle())));
                } else if (type == CodeType::RowEnd || type == CodeType::SectionEnd)
                    keep = false;
                // Row-end and section-end codes have been refused above, so a run made here brings
                // text and paragraphs but no table rows or sections.
                if (keep)
                    run.Append(d + at, CodeBytes);
                at += CodeBytes;
            } else {
                run.Append(d + at, CharBytes);
                at += CharBytes;
            }
        }
        // A paragraph mark is written for paragraphs copied to their end, except the last one of
        // the range, whose text joins the target paragraph. The full format is stored when it
        // differs from the previous one; otherwise the short mark stands for the same format
        // again.
        if (to >= par.Length() && p < range.End.Paragraph) {
            if (!SameParFormat(par.Format(), last)) {
                AppendParagraphEnd(run, par.Format());
                last = par.Format();
            } else
                run.AppendU16(RunParagraphMark);
            ++paragraphs;
        }
    }
    return run;
}

// Inserts one range of the paste document at a given position, as bare text or as a run with its
// formats. The bounds of the inserted part are taken from the caret, which InsertRun must leave at
// the end of what it inserted.
void InsertTempRange(TPasteSession& session, const TDocRange& given, const TDocPosition& givenTarget,
                     bool exactTarget)
{
    TDoc& source = *session.Source;
    TDoc& doc = session.Target;
    TDocRange range = given;
    if (source.IsRowEndMarker(range.Start.Paragraph) && range.Start.Paragraph > 0)
        source.EndOfParagraph(range.End, range.Start.Paragraph - 1);
    TDocPosition target = givenTarget;
    // A row-end marker belongs to no cell's text. The target moves back into the last cell of that
    // row, just before the cell's final position, unless the caller insists on the exact place.
    if (!exactTarget && doc.IsRowEndMarker(target.Paragraph) && target.Paragraph > 0) {
        TDocRange cell;
        doc.CellRange(target.Paragraph - 1, cell);
        target = cell.End;
        target.Offset = std::max(0, target.Offset - 1);
    }
    if (session.PlainText) {
        const std::u16string text = PlainTextOfRange(source, range);
        doc.Select().UpdateTypingFormat(target, true);
        // The clipboard-language flag is pushed for clipboard text alone, and the scope object
        // holds it until this function returns.
        TStateFlagScope language(doc);
        if (session.Data.Kind == TPasteKind::Clipboard)
            language.Push(TStateFlag::ClipboardLanguage);
        InsertPlainText(doc, text, target, 0);
        return;
    }
    int32_t paragraphs = 0;
    TRunObjects objects;
    host::TMemory run = RunOfSourceRange(session, range, paragraphs, objects);
    doc.Select().UpdateTypingFormat(target, true);
    // Both formats are copied before InsertRun, because the insertion can change the paragraph and
    // moves the caret. AdaptPastedFormat needs the state from before the paste.
    const TParFormat before = doc.Paragraph(target.Paragraph)->Format();
    const TCharFormat charBefore = doc.Select().TypingFormat;
    InsertRun(doc, run, target, 0, doc.StoryOfParagraph(target.Paragraph), paragraphs, &objects);
    TDocRange inserted;
    MakeRangeFromPositions(target, doc.Select().Caret, inserted);
    AdaptPastedFormat(session, inserted, before, charBefore);
}

// ---- adapting the pasted format

void AdaptPastedFormat(TPasteSession& session, const TDocRange& givenRange, const TParFormat& before,
                       const TCharFormat& charBefore)
{
    TDoc& doc = session.Target;
    // The formatting steps below may alter the selection the operation is to leave behind. It is
    // cloned here and assigned back in the last line, so a new early return in between would lose
    // it.
    TFragmentPtr kept = CloneFragment(*doc.CurrentPostActions().Selection);
    TDocRange range = givenRange;
    // A range that ends at offset 0 only touches its last paragraph. Pulling the end back to the
    // paragraph before keeps the formatting off text that was not pasted.
    auto endBack = [&](TDocRange& r) {
        if (r.End.Offset == 0 && r.End.Paragraph > r.Start.Paragraph)
            doc.EndOfParagraph(r.End, r.End.Paragraph - 1);
    };
    if (session.Picture)
        RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, range, charBefore));
    if (session.Data.Kind == TPasteKind::Character) {
        TCharFormat format = charBefore;
        // The caret's font is the fallback: it stays when no font name was given or when the name
        // can neither be found nor registered.
        TFontHandle font = TFontHandle(uint32_t(charBefore[CharAttr::Font]));
        if (!session.Data.FontName.empty()) {
            // A font chosen in a dialog may not be in use anywhere yet: it is registered now.
            TFontHandle named = FindRegisteredFont(session.Data.FontName);
            if (named == TFontHandle::None)
                if (layout::TFontManager* manager = layout::TFontManager::Instance())
                    if (const layout::TRegFont* reg = manager->FindFont(session.Data.FontName, 1))
                        named = reg->Handle;
            if (named != TFontHandle::None)
                font = named;
        }
        format[CharAttr::Font] = int32_t(uint32_t(font));
        endBack(range);
        if (!IsRangeEmpty(range))
            RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, range, format));
        // In a symbol font the character code alone does not say which glyph is meant, so the
        // character is also wrapped in a SYMBOL field naming code and font.
        if (!session.Data.FontName.empty() && IsSymbolFont(font) && !IsRangeEmpty(range)) {
            TField* field = NewFieldOfKind(doc, ObjectKind::Field);
            field->Code = FieldCode::Symbol;
            field->Text = BuildSymbolInstruction(int32_t(session.Data.Character), session.Data.FontName);
            InsertFieldCodes(doc, *field, range.Start, range.End);
        }
    }
    // Blending into the target's formats is for insert mode and can be switched off by
    // KeepSourceFormat. A normal paste keeps the source's formats and goes straight to the last
    // line.
    if ((PasteModeFlags() & PasteModeFlag::InsertMode) &&
        !(PasteModeFlags() & PasteModeFlag::KeepSourceFormat) && !IsRangeEmpty(range) && session.Source) {
        TDoc& source = *session.Source;
        TDocRange all;
        source.MainTextRange(all);
        // Paragraph formats are adapted when the insertion spans several paragraphs. Text that
        // stays inside one paragraph simply has the format of the paragraph it joined.
        if (range.End.Paragraph > range.Start.Paragraph) {
            TParFormat common;
            source.CommonParagraphFormat(nullptr, &all, common);
            TParFormat defaults;
            DefaultParFormat(defaults);
            // Attributes on which the source's paragraphs disagree are unset and skipped. In the
            // general case a value still at its default gives way to the target's, while one the
            // source set itself stays: a default alignment becomes the caret paragraph's, a
            // centred one remains centred. Style and tab table are left out of the formatting
            // altogether.
            for (int a = ParAttr::Count - 1; a >= 0; --a) {
                if (IsParAttrUnset(common, a))
                    continue;
                const bool differs = GetParAttr(common, a) != GetParAttr(defaults, a);
                if (a == ParAttr::FirstIndent || a == ParAttr::LeftIndent) {
                    if (differs) {
                        CopyParAttr(common, ParAttr::FirstIndent, before);
                        CopyParAttr(common, ParAttr::LeftIndent, before);
                    }
                } else if (a == ParAttr::LineSpacing || a == ParAttr::LineSpacingMultiple) {
                    if (differs) {
                        CopyParAttr(common, ParAttr::LineSpacing, before);
                        CopyParAttr(common, ParAttr::LineSpacingMultiple, before);
                    }
                } else if (a == ParAttr::Style || a == ParAttr::TabTable)
                    UnsetParAttr(common, a);
                else if (!differs)
                    CopyParAttr(common, a, before);
            }
            // Whether a paragraph belongs to a table follows from where it was inserted. Applying
            // the source's value would contradict the target's structure.
            UnsetParAttr(common, ParAttr::InTable);
            FormatParagraphs(doc, nullptr, &range, common);
        }
        TCharFormat common;
        source.CommonCharacterFormat(nullptr, &all, common);
        const TCharFormat& defaults = DefaultCharFormatRef();
        TCharFormat record;
        ClearCharFormat(record);
        for (int a = 0; a < CharAttr::Count; ++a) {
            if (common[a] == Unset || charBefore[a] == Unset)
                continue;
            // The target's font replaces the source's unless KeepSourceFont is set or the caret
            // stands in a symbol font, which would turn ordinary letters into signs. Size and
            // language come from the target as well. Other attributes do so where the source has
            // the default: plain text pasted into bold becomes bold, text that is italic
            // throughout stays italic.
            if (a == CharAttr::Font) {
                if (!(PasteModeFlags() & PasteModeFlag::KeepSourceFont) &&
                    !IsSymbolFont(TFontHandle(uint32_t(charBefore[a]))))
                    record[a] = charBefore[a];
            } else if (a == CharAttr::Size || a == CharAttr::Language || common[a] == defaults[a])
                record[a] = charBefore[a];
        }
        // Done after the paragraph formatting, which works on the range as given; the character
        // record should not reach into the paragraph after the paste.
        endBack(range);
        if (!IsCharFormatClear(record) && !IsRangeEmpty(range))
            RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, range, record));
    }
    doc.CurrentPostActions().Selection->Assign(*kept);
}

// ---- the ordinary paste

void MoveOffNearShapes(host::TRect& r, const std::vector<host::TRect>& placed)
{
    // Each move is 180 twips; a rectangle cannot stay near a finite set of
    // edges longer than this many moves.
    const size_t limit = 4 * placed.size() + 4;
    // The bound ends the search even if moves keep meeting new edges; with two placed shapes it
    // allows 12 steps. A rectangle still too near after that stays where it is.
    for (size_t step = 0; step < limit; ++step) {
        bool moved = false;
        for (const host::TRect& other : placed) {
            // Left, top, right and bottom edges, tested in that order.
            if (std::abs(r.Left - other.Left) < 36 ||
                (std::abs(r.Top - other.Top) >= 36 && std::abs(r.Right - other.Right) < 36)) {
                // Both sides move, so the width is kept. A left edge at 1000 beside one at 1010 is
                // 10 away and goes to 1180, then 170 away and clear of that edge.
                r.Left += 180;
                r.Right += 180;
                moved = true;
            } else if (std::abs(r.Top - other.Top) < 36 || std::abs(r.Bottom - other.Bottom) < 36) {
                r.Top += 180;
                r.Bottom += 180;
                moved = true;
            }
            // After a move the comparison starts over with the first shape, since the new place
            // may be near one that was already passed.
            if (moved)
                break;
        }
        if (!moved)
            return;
    }
}

/// Floating shapes of the paste document move off the shapes of the caret's
/// page whose edges they would nearly touch.
static void OffsetPastedShapes(TPasteSession& session)
{
    TDoc& doc = session.Target;
    std::vector<host::TRect> placed;
    const int32_t page = PageOfPosition(doc, doc.Select().Caret);
    for (const auto& shape : doc.Shapes().All()) {
        if (!shape->AnchorObject() || !shape->AnchorParagraph())
            continue;
        const int32_t index = shape->AnchorParagraph()->GetIndex();
        // A negative page means that the caret's page is not known; the anchored shapes of the
        // whole document then count as neighbours.
        if (page < 0 || PageOfParagraph(doc, index) == page)
            placed.push_back(shape->LaidOutRect);
    }
    const bool inTable = doc.IsInTable(doc.Select().Caret.Paragraph);
    for (const auto& shape : session.Source->Shapes().All()) {
        if (!shape->AnchorObject())
            continue;
        host::TRect& r = shape->Props().Rect;
        // In a table the rectangle is cleared instead of shifted, so the position from the source
        // document does not carry over into the cell.
        if (inTable) {
            r = host::TRect{};
            continue;
        }
        if (r.Left == r.Right && r.Top == r.Bottom)
            continue;
        // Compared with the target's shapes alone. The list is not extended by the pasted ones, so
        // these are not moved away from each other.
        MoveOffNearShapes(r, placed);
    }
}

/// A selection of floating shapes: each shape goes on top of the target's and
/// its anchor is inserted at the caret; the pasted shapes become the selected
/// ones. False when the paste document holds no anchored shape.
static bool PasteFloatingShapes(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TDoc& source = *session.Source;
    std::vector<TShape*> shapes;
    // The shapes are gathered in a list of their own first, because handing one over changes the
    // collection this loop walks through.
    for (const auto& shape : source.Shapes().All())
        if (shape->AnchorObject() && shape->AnchorObject()->Owner() == &source &&
            shape->Props().WrapType != model::ShapeWrap::Inline)
            shapes.push_back(shape.get());
    if (shapes.empty())
        return false;
    // The shape selection is recorded here and again after the loop, so the operation knows both
    // the state before the paste and the one after it.
    RecordShapeSelection(doc);
    doc.Select().SelectedShapes().clear();
    TDocPosition at = doc.Select().Caret;
    at.Paragraph = std::clamp(at.Paragraph, 0, doc.ParagraphCount() - 1);
    // The offset stays in front of the paragraph's last position, so an anchor is not placed
    // behind the paragraph end. In an empty paragraph it is 0.
    at.Offset = std::clamp(at.Offset, 0, std::max(0, doc.ParagraphLength(at.Paragraph) - 1));
    for (TShape* shape : shapes) {
        TField* anchor = shape->AnchorObject();
        // Read before the shape changes hands, so the shape's own order from the source cannot
        // influence the number. Each further shape then lands above the one before.
        const int32_t z = NextZOrder(doc);
        if (!source.Shapes().HandOverShape(shape, doc))
            continue;
        shape->Props().ZOrder = z;
        std::unique_ptr<TField> owned = source.Fields().HandOverField(anchor, doc);
        // The shape already belongs to the target at this point. Without its anchor it would have
        // no place in the text, so it is deleted there and the loop goes on.
        if (!owned) {
            doc.Shapes().DeleteShape(shape);
            continue;
        }
        // The field has to be attached to the target before its codes are inserted, because the
        // codes name it by its handle.
        doc.Fields().AttachField(std::move(owned));
        // Undone, the anchor leaves and its shape counts as removed.
        InsertFieldCodes(doc, *anchor, at, at, 0, AfterAllCodes, 2);
        doc.Select().SelectedShapes().push_back(shape);
    }
    RecordShapeSelection(doc);
    doc.SetStateFlag(TStateFlag::KeepSelectedShapes, true); // the post-actions keep them selected
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
    return true;
}

/// Deletes the selection (its first range) and inserts a run at the caret.
static void TypeRunAtCaret(TDoc& doc, const host::TMemory& run, int32_t paragraphs, uint32_t flags,
                           TRunObjects& objects)
{
    if (doc.Select().HasSelection()) {
        // Copied, not referenced, because the ranges are reset a few lines below. The deletion
        // starts at range.Start, so that position is still valid afterwards and becomes the caret.
        const TDocRange range = doc.Select().Ranges().GetRange(0);
        DeleteRange(doc, nullptr, range.Start, flags & InsertFlag::SmartSpacing, range.End);
        doc.Select().Caret = range.Start;
        doc.Select().Ranges().Reset();
    }
    doc.Select().CaretOffRowEnd();
    InsertRun(doc, run, doc.Select().Caret, flags, doc.StoryOfParagraph(doc.Select().Caret.Paragraph),
              paragraphs, &objects);
}

// Tries three routes in order: floating shapes, bare text, then a run with all the content of the
// source. A shape selection without any anchored shape falls through to the other two.
void PasteOrdinary(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TDoc& source = *session.Source;
    if (doc.GetStateFlag(TStateFlag::InPasteAction))
        OffsetPastedShapes(session);
    if (source.Settings.SelectedShapesOnly && PasteFloatingShapes(session))
        return;
    uint32_t flags = 0;
    const uint32_t bits = Services().Options().EditingBits();
    // Smart spacing suits content made of whole words. The clipboard says otherwise through the
    // NonWholeWords format, rich text in memory through option bit 1; files always count as whole
    // words.
    const bool wholeWordsSource =
        session.Data.Kind == TPasteKind::File ||
        (session.Data.Kind == TPasteKind::Clipboard &&
         !HasClipFormat(Services().ClipboardManager(), ClipFormat::NonWholeWords)) ||
        (session.Data.Kind == TPasteKind::RichText && !(session.Data.Options & 2));
    const bool ordinaryMode = session.Mode == PasteMode::Ordinary || session.Mode == PasteMode::PlainText;
    if ((bits & EditingBit::SmartSpacing) && session.Data.Kind != TPasteKind::Character && wholeWordsSource &&
        !session.Picture && !doc.GetStateFlag(TStateFlag::BatchPaste) && ordinaryMode)
        flags |= InsertFlag::SmartSpacing;
    if (session.Data.SelectInserted && ordinaryMode)
        flags |= InsertFlag::SelectInserted;
    if (session.PlainText) {
        // The paragraphs the loader counted keep their ends; the last one stays open.
        const int32_t last = source.LastParagraphOfStory(TStory::Main);
        // The count is also the index of the paragraph left open. With a count of 2 and a last
        // index of 2, paragraphs 0 and 1 get their CR and paragraph 2 stays open. With a count of
        // 2 and a last index of 1 both are closed, so the missing CR is added below.
        const int32_t open = std::clamp(session.ParagraphCount, 0, last);
        TDocRange main;
        MakeRange(0, 0, open, source.ParagraphLength(open), main);
        std::u16string text = PlainTextOfRange(source, main);
        if (session.ParagraphCount > last)
            text += u'\r';
        if (text.empty())
            return;
        TStateFlagScope language(doc);
        if (session.Data.Kind == TPasteKind::Clipboard)
            language.Push(TStateFlag::ClipboardLanguage);
        // Replacing goes through one call that gets the bounds and the new text together. Without
        // a selection the typing format at the caret is brought up to date first, because the text
        // takes it on.
        if (doc.Select().HasSelection()) {
            const TDocRange range = doc.Select().Ranges().GetRange(0);
            ReplaceSelectionWithRun(doc, range.Start, range.End, flags, text);
        } else {
            doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
            InsertPlainText(doc, text, doc.Select().Caret, flags);
        }
        return;
    }
    host::TMemory run;
    TRunObjects objects;
    int32_t paragraphs = session.ParagraphCount;
    // Moves styles, notes, shapes and fields into the target at once and returns the main text as
    // a run. The target has thus changed even if the run turns out empty and the function returns
    // below.
    InsertDocumentContent(doc, source, paragraphs, run, objects);
    const TDocPosition start = doc.Select().SelectionStartOrCaret();
    // A table cannot begin in the middle of a paragraph. With text before the insertion point, a
    // paragraph end in that paragraph's own format goes in front of the run, so the text stays
    // outside the first cell, and the paragraph count rises by one to match.
    if (source.IsInTable(0) && start.Offset >= 1) {
        host::TMemory head;
        AppendRunCode(head, CodeType::Special, SpecialChar::ParagraphEnd);
        AppendParagraphEnd(head, doc.Paragraph(start.Paragraph)->Format());
        head.Append(run.Data(), run.Size());
        run = std::move(head);
        ++paragraphs;
    }
    // The first paragraph holds the address found after URL=. It serves both as the link's target
    // and as its visible text, and the prepared run is not inserted.
    if (session.Format == ClipFormat::FileGroupDescriptor) {
        TDocRange first;
        MakeRangeInParagraph(0, 0, std::max(0, source.ParagraphLength(0) - 1), first);
        const std::u16string address = source.GetRangeText(first, 0);
        std::u16string instruction = u"HYPERLINK \"" + address + u"\"";
        InsertHyperlink(doc, instruction, &address);
        return;
    }
    if (run.Size() == 0)
        return;
    doc.Select().SelectionChanged();
    doc.Select().UpdateTypingFormat(start, true);
    // Noted before the run goes in, which may also delete the selection. The start position
    // remains valid, because the deletion begins there and the insertion follows it.
    const TParFormat before = doc.Paragraph(start.Paragraph)->Format();
    const TCharFormat charBefore = doc.Select().TypingFormat;
    TypeRunAtCaret(doc, run, paragraphs, flags, objects);
    TDocRange inserted;
    MakeRangeFromPositions(start, doc.Select().Caret, inserted);
    AdaptPastedFormat(session, inserted, before, charBefore);
    doc.SetStateFlag(TStateFlag::KeepCurrentFormat, false);
}

// ---- the entry

static TPasteModeFacts GatherModeFacts(TPasteSession& session)
{
    TDoc& doc = session.Target;
    TPasteModeFacts f;
    f.Command = session.Data.Command ? session.Data.Command : PasteMode::Ordinary;
    f.Kind = session.Data.Kind;
    f.PlainText = session.PlainText;
    f.ShapeSelection = session.Source->Settings.SelectedShapesOnly;
    f.EditingHeaderFooter = IsEditingHeaderFooter(doc);
    f.BatchPaste = doc.GetStateFlag(TStateFlag::BatchPaste);
    f.ColumnBlockAvailable = session.Data.Kind == TPasteKind::Clipboard &&
                             HasClipFormat(Services().ClipboardManager(), ClipFormat::ColumnBlock);
    f.HasSelection = doc.Select().HasSelection();
    f.InsertAtCaret = session.Data.Options & 1;
    f.SelectionInTable = doc.Select().IsSelectionInTable();
    f.CaretParagraphInTable = doc.IsInTable(doc.Select().Caret.Paragraph);
    f.CopiedKind = session.Source->Settings.TableSelectionType;
    // Outside a table the row facts keep their defaults of false, and no table or row range is
    // asked for.
    if (f.CaretParagraphInTable) {
        TTableRow* row = doc.TableRowOf(doc.Select().Caret.Paragraph);
        TDocRange table;
        doc.TableRange(doc.Select().Caret.Paragraph, table);
        TDocRange firstRow;
        doc.RowRange(doc.Select().Caret.Paragraph, firstRow);
        f.CaretInFirstRow = row && firstRow.Start.Paragraph == table.Start.Paragraph;
        f.CaretOnRowEnd = doc.IsRowEndMarker(doc.Select().Caret.Paragraph);
    }
    f.WholeTable = session.WholeTable;
    f.RangeCount = doc.Select().Ranges().GetCount();
    if (f.HasSelection && f.SelectionInTable) {
        const TDocRange& range = doc.Select().Ranges().GetRange(0);
        TDocRange row;
        // An end at offset 0 lies just past the last selected paragraph, so the row is looked up
        // one paragraph earlier. Otherwise the row after the selection would be compared.
        doc.RowRange(range.End.Paragraph > 0 && range.End.Offset == 0 ? range.End.Paragraph - 1
                                                                      : range.End.Paragraph,
                     row);
        f.SingleRangeEndingAtRowEnd = f.RangeCount == 1 && SamePosition(range.End, row.End);
        TDocRange startRow;
        doc.RowRange(range.Start.Paragraph, startRow);
        f.TargetWholeRows = SamePosition(range.Start, startRow.Start) && f.SingleRangeEndingAtRowEnd;
        // Compares the start of the first range with the end of the last one. A cell selection
        // within a single cell stays false, so text goes into the ranges and not cell by cell.
        f.CellSelectionAcrossCells =
            doc.IsCellSelection(doc.Select().Ranges()) &&
            !doc.InSameCell(range.Start.Paragraph, doc.Select().Ranges().LastRange().End.Paragraph);
    }
    return f;
}

/// The width a picture may take at the caret: the box of the caret
/// paragraph's first line (its second after a drop cap), else the page's text
/// width, which the draft view without layout keeps outside tables.
static int32_t PasteSpaceWidthAtCaret(TDoc& doc, int32_t textWidth)
{
    const int32_t index = std::clamp(doc.Select().Caret.Paragraph, 0, doc.ParagraphCount() - 1);
    TPar& par = *doc.Paragraph(index);
    if (!par.IsLaidOut() || (doc.View().GetViewMode() == TViewMode::Draft && !doc.IsInTable(index)))
        return textWidth;
    const int32_t line = par.HasFlag(ParFlag::DropCap) && par.GetLineCount() > 1 ? 1 : 0;
    const int32_t width = model::Services().View().LineWidthFromBox(*par.GetLine(line));
    return width > 0 ? width : textWidth;
}

/// The file names of the clipboard's file list, one per line.
static std::vector<std::u16string> ClipboardFileList(TClipboardManager& clipboard)
{
    std::string list;
    clipboard.GetData(ClipFormat::Files, list);
    std::vector<std::u16string> files;
    const std::u16string all = host::Utf8ToUtf16(list);
    // Accepts LF and CR LF alike: a CR at the end of a line is dropped, and empty lines give no
    // file name.
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find(u'\n', at);
        if (end == std::u16string::npos)
            end = all.size();
        std::u16string line = all.substr(at, end - at);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        if (!line.empty())
            files.push_back(line);
        at = end + 1;
    }
    return files;
}

/// Files on the clipboard go in as dropped files. True when that decided the paste, its answer in
/// `result`; a bitmap offered beside files that went nowhere pastes as the bitmap instead.
static bool PasteClipboardFiles(TPasteSession& session, TClipboardManager& clipboard, bool& result)
{
    TDoc& doc = session.Target;
    const bool bitmap = session.Data.Format == 0 && HasClipFormat(clipboard, ClipFormat::Bitmap);
    // Remembered to see whether the dropped files recorded an operation; being handled does not by
    // itself mean that the document changed.
    const int32_t before = LastOperationId(doc);
    const bool handled = Services().Tools().InsertDroppedFiles(doc, ClipboardFileList(clipboard));
    // Without a bitmap the answer of the drop is final, even when it is false. With one, the paste
    // goes on if the drop was refused or recorded nothing, and the format set below makes
    // ChoosePasteFormat take the bitmap.
    if (!(bitmap && (!handled || LastOperationId(doc) == before))) {
        result = handled;
        return true;
    }
    session.Data.Format = ClipFormat::Bitmap;
    return false;
}

/// Whether the paste takes plain text: a clip of the collector says so itself; from the
/// clipboard, the command or the format chosen, or what the clipboard holds.
static bool PastesPlainText(const TPasteSession& session, const TPasteData& data, const TCollectedClip* clip,
                            TClipboardManager& clipboard)
{
    if (data.Kind != TPasteKind::Clipboard)
        return false;
    if (clip)
        return clip->Format == ClipFormat::UnicodeText;
    // The plain-text command counts only when some text format is on offer. With just a picture on
    // the clipboard it stays false, and the picture is pasted as a picture.
    return (data.Command == PasteMode::PlainText &&
            (HasClipFormat(clipboard, ClipFormat::UnicodeText) ||
             HasClipFormat(clipboard, ClipFormat::RichText) || HasClipFormat(clipboard, ClipFormat::Html))) ||
           session.Data.Format == ClipFormat::UnicodeText ||
           (session.Data.Format == 0 && ClassifyClipboard(clipboard) == TClipboardClass::Text);
}

/// The room at the caret that pasted pictures are fitted to, then the clip decoded; rich text or
/// HTML that fails to decode falls back to the plain text beside it. False when nothing decoded.
static bool DecodePaste(TPasteSession& session, const TPasteData& data)
{
    TDoc& doc = session.Target;
    // Taken before the target is changed. PasteData resets the live ranges for the table modes,
    // and this copy still knows what was selected.
    session.SelectionClone = CloneFragment(doc.Select().Ranges());
    const TSection* section = doc.Sections().PageSectionOfParagraph(doc.Select().Caret.Paragraph);
    session.SpaceWidth = PasteSpaceWidthAtCaret(doc, section ? section->PageParams.TextWidth : 0);
    // Paper height less both margins: 15840 with margins of 1440 each leaves 12960. Without a
    // section both limits are 0, unless the caret's line supplies a width.
    session.SpaceHeight = section ? section->PageParams.PaperHeight - section->PageParams.TopMargin -
                                        section->PageParams.BottomMargin
                                  : 0;
    session.ShapeCounter = int32_t(0x80000000);
    DecodeClipboard(session, doc.Select().Caret.Paragraph, true);
    // The fallback needs a free choice of format: a caller that asked for one gets the failure.
    // Changing the session's copy to Unicode text steers the second decode, while data itself
    // stays untouched.
    if (session.Failed && data.Kind == TPasteKind::Clipboard && data.Format == 0 &&
        (session.Format == ClipFormat::RichText || session.Format == ClipFormat::Html)) {
        session.PlainText = true;
        session.Data.Format = ClipFormat::UnicodeText;
        DecodeClipboard(session, doc.Select().Caret.Paragraph, true);
    }
    return !session.Failed;
}

static void RunPasteMode(TPasteSession& session)
{
    // The flag covers the worker alone; merging lists, normalising tables and updating fields in
    // PasteData run after it has ended.
    TStateFlagScope pasting(session.Target, TStateFlag::PastedText);
    switch (session.Mode) {
    case PasteMode::NewRows:
        return PasteAsNewRows(session);
    case PasteMode::NewColumns:
        return PasteAsNewColumns(session);
    case PasteMode::Cells:
        return PasteCells(session);
    case PasteMode::CellContents:
        return PasteAsCellContents(session);
    case PasteMode::SelectedCells:
        return PasteIntoSelectedCells(session);
    case PasteMode::TextIntoCells:
        return PasteTextIntoCells(session);
    case PasteMode::EachRange:
        return PasteIntoEachRange(session);
    case PasteMode::ColumnBlock:
        return PasteColumnBlock(session);
    // Takes Ordinary and PlainText, and also any other command that ChoosePasteMode passed through
    // unchanged.
    default:
        return PasteOrdinary(session);
    }
}

// Must run inside an operation the caller has open, because success is measured by the
// sub-operations it gained. The early returns come before the worker, so a failed decode leaves
// the target's text alone.
bool PasteData(TDoc& doc, const TPasteData& data)
{
    TPasteSession session(doc, data);
    // The message refuses a paste over a selection that includes the last paragraph mark of a
    // note. Option bit 0 leaves the selection in place, so nothing would be replaced and the test
    // is skipped.
    if (!(data.Options & 1) && doc.Select().SelectionCrossesNoteEnd()) {
        Services().Messages().ShowInformation(
            u"Désolé, mais cette action n'est pas possible quand la sélection comprend la dernière marque de "
            u"paragraphe d'une note de bas de page ou de fin.");
        return false;
    }
    TClipboardManager& clipboard = Services().ClipboardManager();
    // Closes the clipboard on every return from here on. The pointer is set after Open has
    // succeeded, so a failed Open, or a paste from another kind of source, is not followed by a
    // Close.
    struct TCloser {
        TClipboardManager* Clipboard = nullptr;
        ~TCloser()
        {
            if (Clipboard)
                Clipboard->Close();
        }
    } closer;
    const TCollectedClip* clip = nullptr;
    if (data.Kind == TPasteKind::Clipboard) {
        if (!clipboard.Open())
            return false;
        closer.Clipboard = &clipboard;
        clip = clipboard.PastingClip();
        const bool asFiles = data.Format == ClipFormat::Files ||
                             (data.Format == 0 && ClassifyClipboard(clipboard) == TClipboardClass::Files);
        bool result = false;
        if (asFiles && !clip && !doc.GetStateFlag(TStateFlag::BatchPaste) &&
            PasteClipboardFiles(session, clipboard, result))
            return result;
    }
    // Comes after the file attempt, which may have changed the session's format to Bitmap and so
    // settles that this is no plain text.
    session.PlainText = PastesPlainText(session, data, clip, clipboard);
    if (data.Kind == TPasteKind::Clipboard && !clip &&
        ClassifyClipboard(clipboard) == TClipboardClass::Nothing)
        return false;
    if (!DecodePaste(session, data))
        return false;

    bool tableShaped = false;
    session.Mode = ChoosePasteMode(GatherModeFacts(session), tableShaped);
    // Workers that look at the command see the mode actually chosen, for example NewRows where the
    // request said Ordinary.
    session.Data.Command = session.Mode;
    int32_t tableStart = -1;
    // The table's first paragraph is noted now, because the worker moves the caret. Rows or cells
    // added behind it do not shift this index.
    if (tableShaped && doc.IsInTable(doc.Select().Caret.Paragraph)) {
        TDocRange table;
        doc.TableRange(doc.Select().Caret.Paragraph, table);
        tableStart = table.Start.Paragraph;
    }
    // The table modes find their targets themselves, so the live selection is dropped first.
    // Ordinary, plain-text and column-block pastes keep it, unless option bit 0 asks for insertion
    // at the caret; dropping it then stops the worker from deleting the selected text. Batch
    // pastes leave it as it is.
    if (!doc.GetStateFlag(TStateFlag::BatchPaste) &&
        ((data.Options & 1) || (session.Mode != PasteMode::Ordinary && session.Mode != PasteMode::PlainText &&
                                session.Mode != PasteMode::ColumnBlock))) {
        doc.Select().Ranges().Reset();
        doc.Select().SelectionChanged();
    }
    const int32_t before = CurrentOperation(doc) ? CurrentOperation(doc)->SubOperationCount() : 0;
    RunPasteMode(session);
    // Runs before the second count, so sub-operations recorded while merging lists are part of the
    // answer too.
    MergePastedLists(doc);
    const int32_t after = CurrentOperation(doc) ? CurrentOperation(doc)->SubOperationCount() : 0;
    if (!doc.GetStateFlag(TStateFlag::BatchPaste)) {
        // The worker may have shortened the document, so the remembered index is checked before it
        // is used.
        if (tableStart >= 0 && tableStart < doc.ParagraphCount())
            NormaliseTables(doc, tableStart);
        if (session.FieldCodes.any() && doc.Window() && after > 0) {
            TDocRange story;
            doc.CurrentStoryRange(story);
            TStateFlagScope caret(doc);
            // Keeps the caret from following the field updates, which may change text anywhere in
            // the story. The flag's former state returns when the scope ends.
            caret.PushCleared(TStateFlag::CaretFollows);
            // Only the codes the paste brought: other fields keep their results.
            UpdateFieldsInRange(doc, nullptr, &story, session.FieldCodes);
        }
    }
    // A worker that recorded nothing counts as no paste: 3 sub-operations before and 3 after give
    // false, whatever the mode was.
    return after > before;
}

// Opens the operation that PasteData expects and passes its answer through the scope. Code that
// already runs inside an operation calls PasteData directly.
bool actions::Paste(model::TDoc& doc, const TPasteData& data)
{
    TEditActionScope action(doc, TEditAction::Paste);
    return action.Result(PasteData(doc, data)) != 0;
}

} // namespace editing
