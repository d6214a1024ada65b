/*
 * Runs two commands that both begin with the same document open dialog. One pastes the chosen
 * files into the document through the ordinary paste action, with an insert-mode flag raised
 * around each paste. The other reads a two-column table, from a document already open or from one
 * loaded for the moment, into two parallel lists of texts and field instructions, and passes them
 * on to mark index entries. Leaving the dialog without a file ends either command before the
 * document is touched.
 */
#include "shell/commands/FileInsertionCommands.h"

#include "dialogs/tools/OpenDialogs.h"
#include "editing/Actions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/paste/Paste.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FieldInstructions.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/OpenSaveCommands.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"

#include <algorithm>

namespace shell {

/// The documents' folder history of the open dialogs.
constexpr int8_t InsertDialogFolderSlot = 1;

/// Restores the paste-mode flags as they were, whatever the paste did.
class TInsertModeScope {
public:
    TInsertModeScope() : m_saved(editing::PasteModeFlags())
    {
        // The bit is added to the flags already set, so the paste still sees the others, and the
        // destructor puts back the whole saved word.
        editing::PasteModeFlags() |= editing::PasteModeFlag::InsertMode;
    }
    ~TInsertModeScope() { editing::PasteModeFlags() = m_saved; }
    // A copy would write the saved flags back a second time, possibly over changes made since.
    TInsertModeScope(const TInsertModeScope&) = delete;
    TInsertModeScope& operator=(const TInsertModeScope&) = delete;

private:
    uint32_t m_saved;
};

/// The document open dialog, titled after the command, without its read-only box; it starts in
/// the documents' last folder, or their default one.
static dialogs::TOpenDocumentsRequest DocumentRequest(const char* title)
{
    dialogs::TOpenDocumentsRequest request;
    request.Title = title;
    request.Filter = OpenDocumentFilter();
    request.FilterIndex = OpenFilterAllDocuments;
    request.FolderSlot = InsertDialogFolderSlot;
    request.OfferReadOnly = false;
    // The start folder is filled in just for a slot without history; otherwise the request relies
    // on the slot number.
    if (platform::LastFolder(InsertDialogFolderSlot).empty())
        request.InitialDir = platform::DefaultFolderFor(InsertDialogFolderSlot);
    return request;
}

void InsertFileCommand(model::TDoc& doc)
{
    dialogs::TOpenDocumentsRequest request = DocumentRequest("Insérer un fichier");
    if (!dialogs::OpenDocuments(request) || request.Files.empty())
        return;
    // Pasting into several ranges at once is one paste: a second file would replace the first.
    const bool severalRanges = doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 1;
    // The list is not empty here, so this can only shorten it. The files dropped are neither
    // pasted nor recorded as inserted.
    if (severalRanges)
        request.Files.resize(1);
    // The filter index is read back after the dialog, and the format it gives is used for every
    // file of the batch.
    const model::DocFormat format = OpenFilterToFormat(request.FilterIndex);
    platform::TFileList& inserted = platform::GetOptionsHolder().InsertDocs;
    for (const std::u16string& path : request.Files) {
        editing::TPasteData data;
        data.Kind = editing::TPasteKind::File;
        data.Command = editing::PasteMode::Ordinary;
        data.Value = int32_t(format);
        data.Text = path;
        // Declared outside the inner block so that the result outlives the scope object; the flags
        // are restored before the recent list is touched.
        bool pasted = false;
        {
            // A file inserted takes the document's format; it is no recent document of its own.
            const TInsertModeScope insertMode;
            pasted = editing::actions::Paste(doc, data);
        }
        // A paste that fails keeps its file out of the recent list but does not stop the loop, so
        // the next file is still tried.
        if (pasted)
            inserted.AddRecent(path);
    }
    RequestUIUpdate();
}

/// The text trimmed of spaces, tabs and no-break spaces at both ends.
static std::u16string Trimmed(std::u16string_view text)
{
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\u00A0';
    };
    // The text kept is [first, last). For " a" followed by a tab, first becomes 1 and last 2,
    // which leaves "a"; for blanks alone the two meet and the result is empty.
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

/// The first paragraph of the main text's first table whose first row has two cells, -1 when none.
static int32_t FirstTwoCellTable(model::TDoc& doc)
{
    const int32_t first = doc.FirstParagraphOfStory(model::TStory::Main);
    // One past the story's last paragraph, so an empty story skips the loop.
    const int32_t end = first + doc.StoryParagraphCount(model::TStory::Main);
    for (int32_t paragraph = first; paragraph < end; ++paragraph) {
        if (!doc.IsInTable(paragraph))
            continue;
        model::TDocRange table;
        doc.TableRange(paragraph, table);
        const model::TTableRow* row = doc.TableRowOf(paragraph);
        if (row && row->Record.CellCount == 2)
            return paragraph;
        // Jumps to the table's last paragraph, and the loop's increment then leaves the table: one
        // spanning 4 to 12 continues at 13. The max keeps the walk from going backwards, which
        // could repeat it without end.
        paragraph = std::max(paragraph, table.End.Paragraph);
    }
    return -1;
}

bool ReadConcordance(model::TDoc& concordance, TConcordance& out)
{
    // Cleared first, so a caller that gets false also gets empty lists.
    out = {};
    const int32_t start = FirstTwoCellTable(concordance);
    if (start < 0)
        return false;
    model::TDocRange table;
    concordance.TableRange(start, table);
    int32_t rowStart = start;
    for (int32_t paragraph = start; paragraph <= table.End.Paragraph; ++paragraph) {
        if (!concordance.IsRowEndMarker(paragraph))
            continue;
        const model::TTableRow* row = concordance.TableRowOf(rowStart);
        // Two cells of one paragraph each, then the row's end.
        if (row && row->Record.CellCount == 2 && paragraph - rowStart == 2) {
            const auto cellText = [&concordance](int32_t cell) {
                model::TDocRange range;
                range.Start = {cell, 0};
                // Leaves out the paragraph's last character, its closing mark; the max keeps the
                // end at 0 when the length is 0.
                range.End = {cell, std::max(0, concordance.Paragraph(cell)->Length() - 1)};
                return Trimmed(concordance.GetRangeText(range, 1));
            };
            const std::u16string text = cellText(rowStart);
            const std::u16string entry = cellText(rowStart + 1);
            // Duplicates are compared after trimming and by exact characters, so texts that differ
            // in case are separate entries.
            if (!text.empty() && !entry.empty() &&
                std::find(out.Texts.begin(), out.Texts.end(), text) == out.Texts.end()) {
                out.Texts.push_back(text);
                // An entry cell with Paris gives XE "Paris". Both lists grow together, so the same
                // index must always refer to the same row.
                out.Instructions.push_back(u"XE \"" + model::EscapeFieldText(entry) + u"\"");
            }
        }
        // Runs for skipped rows too; without it the next row would be measured from the wrong
        // paragraph.
        rowStart = paragraph + 1;
    }
    // True even when no row was usable: the table exists, and the caller then reports 0 new
    // entries.
    return true;
}

/// A document loaded for one command, freed when the command ends.
class TTemporaryDocument {
public:
    explicit TTemporaryDocument(const std::u16string& path) : m_doc(model::CreateDocWithoutWindow())
    {
        model::TDocOpeningOptions options;
        options.FileName = path;
        options.Flags = model::OpeningFlag::ReadOnly;
        m_loaded = model::Services().Files().LoadDocument(*m_doc, options).IsOk();
    }
    // Frees the document whether or not it loaded. The pointer is owned here, so a copy of this
    // object would free it twice.
    ~TTemporaryDocument() { model::DestroyDocument(m_doc); }
    TTemporaryDocument(const TTemporaryDocument&) = delete;
    TTemporaryDocument& operator=(const TTemporaryDocument&) = delete;
    model::TDoc* Get() const { return m_loaded ? m_doc : nullptr; }

private:
    model::TDoc* m_doc;
    bool m_loaded = false;
};

void AutoIndexFromConcordance(model::TDoc& doc)
{
    dialogs::TOpenDocumentsRequest request = DocumentRequest("Indexation automatique");
    request.MultiSelect = false;
    if (!dialogs::OpenDocuments(request) || request.Files.empty())
        return;
    const std::u16string& path = request.Files.front();
    TConcordance concordance;
    bool found = false;
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    if (model::TDoc* open = dispatcher ? dispatcher->FindOpenDocument(path, true) : nullptr) {
        found = ReadConcordance(*open, concordance);
    } else {
        // The document is freed at the end of this branch; the concordance holds strings of its
        // own and stays valid.
        const TTemporaryDocument loaded(path);
        // A concordance that cannot be read has been reported by the loader.
        if (!loaded.Get())
            return;
        found = ReadConcordance(*loaded.Get(), concordance);
    }
    if (!found) {
        // Shows the part after the last slash: "/a/b.doc" gives "b.doc". Without a slash, rfind
        // returns npos, which plus 1 wraps to 0 and gives the whole path.
        platform::ShowInformationFmtW("Ce document (%s) ne contient pas de tableau à 2 colonnes.",
                                      path.substr(path.rfind(u'/') + 1));
        return;
    }
    // The number reported is the difference between two counts of the document's index fields, so
    // this one must come before the marking.
    const size_t before = editing::GetIndexEntryFields(doc).size();
    if (!concordance.Texts.empty())
        editing::actions::MarkIndexEntries(doc, concordance.Texts, concordance.Instructions);
    const size_t after = editing::GetIndexEntryFields(doc).size();
    // The sizes are unsigned, so a lower count afterwards would wrap to a huge number; the test
    // gives 0 instead. With 12 before and 15 after, the message says 3.
    platform::ShowInformationFmtInt("Nouvelles entrées ajoutées : %d",
                                    int64_t(after > before ? after - before : 0));
    RequestUIUpdate();
}

} // namespace shell
